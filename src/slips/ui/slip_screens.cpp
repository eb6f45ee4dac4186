#include "slip_screens.h"

#include "uden.h"

void registerSlipScreens()
{
    ScreenRegistry::registerScreen(QString::fromUtf16(kUdenName), [] { return new SalesSlipScreen; });
}

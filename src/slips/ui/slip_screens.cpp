#include "slip_screens.h"

#include "uden.h"

void registerSlipScreens()
{
    ScreenRegistry::registerScreen(ScreenName::Uden, [] { return new SalesSlipScreen; });
}

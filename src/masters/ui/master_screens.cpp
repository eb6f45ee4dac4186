#include "master_screens.h"

#include "code_screen.h"
#include "product_screen.h"

void registerMasterScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("syohin"), [] { return new ProductScreen; });
    ScreenRegistry::registerScreen(QStringLiteral("CodeMaster"), [] { return new CodeScreen; });
}

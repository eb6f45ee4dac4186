#include "master_screens.h"

#include "code_screen.h"
#include "customer_screen.h"
#include "product_list.h"
#include "product_screen.h"

void registerMasterScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("syohin"), [] { return new ProductScreen; });
    ScreenRegistry::registerScreen(QStringLiteral("CodeMaster"), [] { return new CodeScreen; });
    ScreenRegistry::registerScreen(QStringLiteral("Kokyaku"), [] { return new CustomerScreen; });
    ProductScreen::setListPrinter([](bool preview) { Print商品リスト(preview); });
}

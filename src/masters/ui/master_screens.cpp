#include "master_screens.h"

#include "code_screen.h"
#include "customer_screen.h"
#include "product_list.h"
#include "product_screen.h"
#include "screen_kit.h"

void registerMasterScreens()
{
    installScreenKit();
    ScreenRegistry::registerScreen(ScreenName::syohin, [] { return new ProductScreen; });
    ScreenRegistry::registerScreen(ScreenName::CodeMaster, [] { return new CodeScreen; });
    ScreenRegistry::registerScreen(ScreenName::Kokyaku, [] { return new CustomerScreen; });
    ProductScreen::setListPrinter([](bool preview) { Print商品リスト(preview); });
}

#include "master_screens.h"

#include "code_screen.h"
#include "customer_reports.h"
#include "customer_screen.h"
#include "product_list.h"
#include "product_screen.h"
#include "tack_form.h"

void registerMasterScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("syohin"), [] { return new ProductScreen; });
    ScreenRegistry::registerScreen(QStringLiteral("CodeMaster"), [] { return new CodeScreen; });
    ScreenRegistry::registerScreen(QStringLiteral("Kokyaku"), [] { return new CustomerScreen; });
    ProductScreen::setListPrinter([](bool preview) { Print商品リスト(preview); });

    CustomerScreen::Services services;
    services.print = [](int option, bool preview) {
        switch (option) {
        case 0: ExecTackPrn(preview); break;
        case 1: Prn顧客一覧(preview); break;
        default: Prn顧客詳細(preview); break;
        }
    };
    services.showLabelPositions = [](QWidget* owner) { ShowTackForm2601(owner); };
    CustomerScreen::setServices(services);
}

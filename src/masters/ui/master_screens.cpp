#include "master_screens.h"

#include "bound_grid.h"
#include "message_seam.h"
#include "messages.h"
#include "pelsa.h"
#include "sansyo.h"
#include "shared_state.h"
#include "torvo.h"

#include "code_screen.h"
#include "customer_reports.h"
#include "customer_screen.h"
#include "product_list.h"
#include "product_screen.h"
#include "tack_form.h"

namespace {

// A lookup component that cannot be made or shown is reported and treated
// as closed without a choice.
void reportComponentFailure(const QString& what)
{
    ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), what);
}

QString pickCustomerByReference()
{
    try {
        auto c = createObject<_ClsKokyakuSansyo>(QString::fromLatin1(kClsid_ClsKokyakuSansyo));
        c->setPcSansyoData(G.gDataFile);
        c->setPcSansyoWork(G.gWorkFile);
        if (c->SansyoShow() == kComponentFailed) {
            reportComponentFailure(c->errorText());
            return {};
        }
        return c->SansyoRetVal();
    } catch (const ComponentError& e) {
        reportComponentFailure(e.message());
        return {};
    }
}

QString pickCustomerByKana()
{
    try {
        auto p = createObject<_ClsPelsa>(QString::fromLatin1(kClsid_ClsPelsa));
        p->setPcDataFile(G.gDataFile);
        p->setPcWorkFile(G.gWorkFile);
        if (p->FormShow() == kComponentFailed) {
            reportComponentFailure(p->errorText());
            return {};
        }
        return p->SetRetVal().toString();
    } catch (const ComponentError& e) {
        reportComponentFailure(e.message());
        return {};
    }
}

std::optional<std::pair<QString, QString>> pickPostalAddress()
{
    try {
        auto t = createObject<_ClsTorvo>(QString::fromLatin1(kClsid_ClsTorvo));
        t->setPcYubin(G.gYubinFile);
        t->setPcData(G.gDataFile);
        t->setPcWork(G.gWorkFile);
        if (t->FormShow() == kComponentFailed) {
            reportComponentFailure(t->errorText());
            return std::nullopt;
        }
        t->SetRetVal();
        if (t->pc郵便番号().isEmpty() && t->pc住所().isEmpty()) return std::nullopt;
        return std::make_pair(t->pc郵便番号(), t->pc住所());
    } catch (const ComponentError& e) {
        reportComponentFailure(e.message());
        return std::nullopt;
    }
}

}  // namespace

bool AskOverwriteChangedElsewhere(const QString& subject)
{
    MsgRequest r;
    r.title = QStringLiteral("確認");
    r.text = subject + QStringLiteral(" は他の画面で変更されています。この画面の内容で上書きします。よろしいですか");
    r.icon = MsgIcon::Question;
    r.buttons = MsgButtons::YesNo;
    r.defaultYes = false;
    return showMessage(r) == MsgAnswer::Yes;
}

void registerMasterScreens()
{
    // The grids of these screens tell the operator when their rows cannot be read.
    BoundGrid::setReadFailureReporter([](const QString& what, const DbError& e) { ShowMsg読込失敗(what, e); });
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
    services.pickCustomer = [] { return pickCustomerByReference(); };
    services.pickCustomerByKana = [] { return pickCustomerByKana(); };
    services.pickPostal = [] { return pickPostalAddress(); };
    CustomerScreen::setServices(services);
}

#include "lookups.h"

#include "customer.h"
#include "inputs.h"
#include "messages.h"
#include "pelsa.h"
#include "sansyo.h"
#include "shared_state.h"
#include "torvo.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

// A lookup component that cannot be made or shown: the operator is told why.
void reportComponentFailure(const QString& what)
{
    ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), what);
}

// Gives the activation back to the screen that opened a lookup once its
// dialog has closed (a desktop without a window manager leaves no window
// active; the screen then takes the keys again at once).
class GiveActivationBack {
public:
    GiveActivationBack() : window_(QApplication::activeWindow()) {}
    ~GiveActivationBack()
    {
        if (window_ && window_->isVisible() && !QApplication::activeModalWidget()) window_->activateWindow();
    }
    GiveActivationBack(const GiveActivationBack&) = delete;
    GiveActivationBack& operator=(const GiveActivationBack&) = delete;

private:
    QPointer<QWidget> window_;
};

// Creates the component, lets `use` run it; a failure is reported and gives nothing.
template <class I, class Use>
auto runComponent(const char* classId, Use use) -> decltype(use(std::declval<I*>()))
{
    GiveActivationBack back;
    try {
        auto c = createObject<I>(QString::fromLatin1(classId));
        return use(c.get());
    } catch (const ComponentError& e) {
        reportComponentFailure(e.message());
        return {};
    }
}

// Shows the dialog; false (reported) when the component could not show it.
bool shown(ComponentObject* c, int status)
{
    if (status != kComponentFailed) return true;
    reportComponentFailure(c->errorText());
    return false;
}

// A customer code as the components hand it back: a decimal number, read whole.
std::optional<CustomerCode> pickedCustomer(const QString& text)
{
    bool ok = false;
    const CustomerCode code = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    G.g顧客コード = code;
    Read顧客情報(QStringLiteral("code"));
    return code;
}

}  // namespace

std::optional<CustomerCode> PickCustomer()
{
    return runComponent<_ClsKokyakuSansyo>(kClsid_ClsKokyakuSansyo, [](_ClsKokyakuSansyo* c) -> std::optional<CustomerCode> {
        c->setPcSansyoData(G.gDataFile);
        c->setPcSansyoWork(G.gWorkFile);
        if (!shown(c, c->SansyoShow())) return std::nullopt;
        return pickedCustomer(c->SansyoRetVal());
    });
}

std::optional<CustomerCode> PickCustomerByKana()
{
    return runComponent<_ClsPelsa>(kClsid_ClsPelsa, [](_ClsPelsa* p) -> std::optional<CustomerCode> {
        p->setPcDataFile(G.gDataFile);
        p->setPcWorkFile(G.gWorkFile);
        if (!shown(p, p->FormShow())) return std::nullopt;
        return pickedCustomer(p->SetRetVal().toString());
    });
}

std::optional<PostalPick> PickPostal()
{
    if (!QFileInfo::exists(G.gYubinFile)) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("ファイルなし"), QStringLiteral("郵便番号辞書"));
        return std::nullopt;
    }
    return runComponent<_ClsTorvo>(kClsid_ClsTorvo, [](_ClsTorvo* t) -> std::optional<PostalPick> {
        t->setPcYubin(G.gYubinFile);
        t->setPcData(G.gDataFile);
        t->setPcWork(G.gWorkFile);
        if (!shown(t, t->FormShow())) return std::nullopt;
        t->SetRetVal();
        if (t->pc郵便番号().isEmpty() && t->pc住所().isEmpty()) return std::nullopt;
        return PostalPick{t->pc郵便番号(), t->pc住所()};
    });
}

bool PickPostalInto(TextBox* postalCodeBox, TextBox* addressBox)
{
    const std::optional<PostalPick> p = PickPostal();
    if (!p) return false;
    postalCodeBox->enterText(p->郵便番号);
    addressBox->enterText(p->住所);
    return true;
}

std::optional<QString> PickMemo()
{
    return runComponent<_ClsMemoSansyo>(kClsid_ClsMemoSansyo, [](_ClsMemoSansyo* m) -> std::optional<QString> {
        m->setPcSansyoData(G.gDataFile);
        m->setPcSansyoWork(G.gWorkFile);
        if (!shown(m, m->SansyoShow())) return std::nullopt;
        const QVariant memo = m->SansyoRetVal();
        if (memo.isNull() || memo.toString().isEmpty()) return std::nullopt;
        return memo.toString();
    });
}

std::optional<ProductPick> PickProduct()
{
    return runComponent<_ClsSyohinSansyo>(kClsid_ClsSyohinSansyo, [](_ClsSyohinSansyo* s) -> std::optional<ProductPick> {
        s->setPcSansyoData(G.gDataFile);
        s->setPcSansyoWork(G.gWorkFile);
        if (!shown(s, s->SansyoShow())) return std::nullopt;
        s->SansyoRetVal();  // the pick is read from the properties
        const QVariant code = s->pc商品コード();
        bool ok = false;
        const ProductCode n = code.toLongLong(&ok);
        if (code.isNull() || !ok) return std::nullopt;
        ProductPick p;
        p.code = n;
        p.名称 = s->pc商品名();
        p.単位 = s->pc単位();
        p.単価 = s->pc単価();
        p.非課税 = s->pc非課税().toBool();
        return p;
    });
}

// The slip screen's side of an estimate: taking over an estimate the
// estimate screen handed over (見積転記) at the activation, and the 見積
// button that opens the estimate the slip was made from.
#include "uden.h"

#include "bound_grid.h"
#include "code_helpers.h"
#include "customer.h"
#include "customer_table.h"
#include "inputs.h"
#include "navigation.h"
#include "shared_state.h"
#include "slip_from_estimate.h"
#include "write_guard.h"

namespace {

// Where the new slip's customer fields came from: those the estimate hands
// over as the estimate's block had them, unless the company's settings
// filled one it left empty; the others read with the customer of the code,
// or the company's settings.
CustomerOrigins transferredOrigins(const CustomerOrigins& handed, const TakenFields& taken)
{
    namespace F = CustomerField;
    constexpr unsigned handedOver = F::ふりがな | F::電話番号 | F::郵便番号 | F::住所1 | F::住所2 | F::敬称 | F::税区分 | F::税端数;
    const unsigned estimates = handedOver & ~taken.fromCompany;
    CustomerOrigins o;
    o.read = (handed.read & estimates) | taken.fromCustomer;
    o.typed = handed.typed & estimates;
    o.company = (handed.company & estimates) | taken.fromCompany;
    o.unread = handed.unread;
    return o;
}

}  // namespace

// The new slip starts from a cleared screen: nothing of a slip shown before
// (payment, time, closing day, lines) carries into it.
void SalesSlipScreen::Read見積転記()
{
    Clear売上伝票(true);
    const QString number = G.g見積転記売伝番号;
    const QString estimate = G.g見積転記見積番号;
    const CustomerOrigins handed = G.g見積転記顧客;
    Clear見積転記();
    売上伝票 s;
    TakenFields taken;
    const bool read = RunWrite(QStringLiteral("見積書の転記"), [&] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        Db data = Db::open(G.gDataFile, DbKind::Data);
        s = ::Read見積転記(work, data, G, number, estimate, &taken);
    });
    Grid明細->refresh();
    if (!read) {
        // Nothing was taken over: a new slip as the clear button gives it.
        setNewNumber();
        txt伝票番号->setFocus();
        return;
    }
    txt伝票番号->setText(s.伝票番号);
    heldNumber_ = s.伝票番号;
    txt見積番号->setText(s.見積番号 ? QString::number(*s.見積番号) : QString());
    customer_->showCode(s.顧客コード);
    cmb顧客名->setText(s.顧客名, false);
    txtふりがな->setText(s.ふりがな);
    cmb担当->setText(s.担当者, false);
    txt郵便番号->setText(s.郵便番号);
    txt住所1->setText(s.住所1);
    txt住所2->setText(s.住所2);
    txt電話番号->setText(s.電話番号);
    cmb敬称->setText(s.敬称, false);
    cmb税区分->setText(s.税区分, false);
    cmb税端数->setText(s.税端数, false);
    cmb税処理->setText(s.税処理, false);
    cmbQC->setText(s.クイック読込, false);
    txt締日->setValue(s.締日 ? std::optional<Currency>(Currency::fromInt(*s.締日)) : std::nullopt);
    block_->shownFrom(transferredOrigins(handed, taken));
    // The customer the block came from stays while its name does.
    if (s.顧客コード) customer_->hold(*s.顧客コード, s.顧客名);
    recalcTotals();
    dirty_ = true;
    cmb担当->setFocus();
}

void SalesSlipScreen::openEstimate()
{
    if (!ScreenRegistry::isRegistered(ScreenName::Mitumori)) return;
    // The estimate screen reads the estimate at its activation.
    const QString estimate = txt見積番号->text().trimmed();
    if (!estimate.isEmpty()) G.gOpen見積書番号 = estimate;
    OpenForm(this, ScreenName::Mitumori);
}

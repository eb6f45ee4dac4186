/*
 * Screens pass hand-overs to each other through fields of the shared state G. The Set functions
 * write those fields, and the matching Take functions read them and clear them, so each hand-over
 * is used only once. Set伝票HandOver fills either gOpen売伝番号 or gOpen入金日, and Take入金日HandOver later
 * takes gOpen入金日. SetListHandOver fills the gList fields, which Take入金一覧HandOver reads into a
 * query. Take入金一覧HandOver clears only the code and the base date.
 */
#include "payment_handover.h"

#include "calc.h"
#include "customer.h"
#include "dates.h"
#include "shared_state.h"


std::optional<QDate> Take入金日HandOver()
{
    if (!G.gOpen入金日.isValid()) return std::nullopt;
    const QDate d = G.gOpen入金日;
    // Clearing the date stops a later activation from finding the same date again.
    G.gOpen入金日 = QDate();
    return d;
}

bool SetListHandOver(std::optional<CustomerCode> customer, const QString& rowName, const QDate& date)
{
    if (customer) {
        // Read顧客情報 works on G.g顧客コード, so the old code is kept. If the read fails, it is put back
        // and the current customer stays unchanged.
        const CustomerCode before = G.g顧客コード;
        G.g顧客コード = *customer;
        if (!Read顧客情報(QStringLiteral("code"))) {
            G.g顧客コード = before;
            return false;
        }
        // Per this check, a successful read leaves G.g顧客コード at 0 when no customer bears the code.
        // The row's name and a closing day of 0 are then used instead.
        const bool found = G.g顧客コード != 0;
        G.gList顧客コード = QString::number(*customer);
        G.gList顧客名 = found ? G.g顧客名称 : rowName;
        G.gList締日 = found ? G.g顧客締日 : std::int16_t(0);
    } else {
        G.gList顧客コード.clear();
        G.gList顧客名.clear();
    }
    G.gList基準日 = date;
    return true;
}

std::optional<PaymentListHandOver> Take入金一覧HandOver()
{
    if (G.gList顧客コード.isEmpty()) return std::nullopt;
    PaymentListHandOver h;
    bool ok = false;
    // Surrounding blanks are ignored, so " 42" gives 42. A text such as "abc" or "-3" gives 0.
    const qlonglong code = G.gList顧客コード.trimmed().toLongLong(&ok);
    // A text that is no customer code lists nothing (code 0 holds no customer).
    h.query.顧客コード = ok && code > 0 ? code : 0;
    h.顧客名 = G.gList顧客名;
    if (G.gList基準日.isValid()) {
        // The period comes from the base date and the customer's closing day. gList開始日/終了日 are
        // used only when no base date was handed over.
        const BillingPeriod p = BillingPeriodOf(G.gList基準日, int(G.gList締日));
        h.query.開始日 = p.from;
        h.query.終了日 = p.to;
    } else {
        h.query.開始日 = G.gList開始日;
        h.query.終了日 = G.gList終了日;
    }
    // handOverWaiting tests only this code. Emptying it ends the hand-over, while the name and
    // closing day stay behind.
    G.gList顧客コード.clear();
    G.gList基準日 = QDate();
    return h;
}

ListSlipTarget Set伝票HandOver(const QString& kind, std::optional<std::int32_t> number, const QString& when)
{
    if (kind == QString::fromUtf16(入金一覧区分::売上伝票)) {
        if (!number) return ListSlipTarget::None;
        G.gOpen売伝番号 = QString::number(*number);
        G.gOpen入金日 = QDate();
        return ListSlipTarget::SalesSlip;
    }
    if (kind == QString::fromUtf16(入金一覧区分::入金伝票)) {
        const auto d = dateFromText(when);
        if (!d) return ListSlipTarget::None;
        G.gOpen売伝番号.clear();
        G.gOpen入金日 = *d;
        return ListSlipTarget::PaymentSlip;
    }
    return ListSlipTarget::None;
}

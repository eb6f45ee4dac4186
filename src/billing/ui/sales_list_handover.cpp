/*
 * Builds the sales list's hand-over from the shared state, consuming a non-empty customer code and
 * the base date; a missing, unparsable or non-positive code yields none.
 */
#include "sales_list_handover.h"

#include "calc.h"
#include "shared_state.h"


std::optional<SalesListHandOver> Take売上一覧HandOver()
{
    if (G.gList顧客コード.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong code = G.gList顧客コード.trimmed().toLongLong(&ok);
    SalesListHandOver h;
    h.顧客名 = G.gList顧客名;
    h.締日 = G.gList締日;
    // A valid base date replaces the stored start and end dates with its closing-day billing
    // period.
    if (G.gList基準日.isValid()) {
        const BillingPeriod p = BillingPeriodOf(G.gList基準日, h.締日);
        h.開始日 = p.from;
        h.終了日 = p.to;
    } else {
        h.開始日 = G.gList開始日;
        h.終了日 = G.gList終了日;
    }
    G.gList顧客コード.clear();
    G.gList基準日 = QDate();
    // Checked only after clearing, so a bad code is consumed too.
    if (!ok || code <= 0) return std::nullopt;
    h.顧客コード = code;
    return h;
}

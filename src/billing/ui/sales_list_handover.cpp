#include "sales_list_handover.h"

#include "calc.h"
#include "shared_state.h"

#include <limits>

std::optional<SalesListHandOver> Take売上一覧HandOver()
{
    if (G.gList顧客コード.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong code = G.gList顧客コード.trimmed().toLongLong(&ok);
    SalesListHandOver h;
    h.顧客名 = G.gList顧客名;
    h.締日 = G.gList締日;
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
    if (!ok || code <= 0 || code > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    h.顧客コード = static_cast<std::int32_t>(code);
    return h;
}

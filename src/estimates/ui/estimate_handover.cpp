/*
 * Links the transfer command and the estimate list to the shared state G. A finished transfer
 * leaves the transfer values there for the sales-slip screen, and the list hand-over is taken out
 * of G once.
 */
#include "estimate_handover.h"

#include "shared_state.h"

TransferResult Trans売上伝票(const 見積書& e, const CustomerOrigins& origins)
{
    TransferResult result = Trans売上伝票(bookOf(G), G, e);
    // A refused, cancelled or failed transfer leaves G unchanged.
    if (result.done) {
        G.g見積転記Flag = true;
        G.g見積転記売伝番号 = result.slipNumber;
        G.g見積転記見積番号 = result.estimateNumber;
        G.g見積転記顧客 = origins;
    }
    return result;
}

std::optional<EstimateListHandOver> Take見積一覧HandOver()
{
    // The hand-over needs both a customer code and a valid base date; clearing both afterwards
    // means a second call returns nothing.
    if (G.gList顧客コード.isEmpty() || !G.gList基準日.isValid()) return std::nullopt;
    const QDate base = G.gList基準日;
    EstimateListHandOver h;
    h.顧客名 = G.gList顧客名;
    h.period = EstimateListMonth(base);
    G.gList顧客コード.clear();
    G.gList基準日 = QDate();
    return h;
}

#pragma once
// The estimate screens' hand-overs through the shared state.
#include "estimate_list.h"
#include "estimate_transfer.h"
#include "shared_state.h"

#include <optional>

// The transfer command on the current book (Trans売上伝票,
// estimate_transfer.h); once done, the transfer values (g見積転記Flag,
// g見積転記売伝番号, g見積転記見積番号) tell the sales-slip screen, at its
// next activation, to take the estimate over, and g見積転記顧客 where each
// value of the estimate's customer block came from (`origins`).
TransferResult Trans売上伝票(const 見積書& e, const CustomerOrigins& origins);

// What the estimate list receives at its activation (EstimateListHandOver,
// estimate_list.h), taken from the shared state.
std::optional<EstimateListHandOver> Take見積一覧HandOver();

#pragma once
// The sales list's hand-over through the shared state.
#include "sales_list.h"

#include <optional>

// What the sales list receives at its activation (SalesListHandOver,
// sales_list.h), taken from the shared state.
std::optional<SalesListHandOver> Take売上一覧HandOver();

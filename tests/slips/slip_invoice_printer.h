#pragma once
// The slip screen's invoice choices print as the program does: the program
// hands this same printer over at start.
#include "invoice_report.h"
#include "shared_state.h"

inline void printSlipInvoice(const 売上伝票& slip, bool dated, bool preview, QWidget* parent)
{
    Exec請求書印刷_売上伝票(G, bookOf(G), slip, dated, preview, parent);
}

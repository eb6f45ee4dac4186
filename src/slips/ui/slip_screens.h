#pragma once
#include <functional>

class QWidget;
struct 売上伝票;

// Prints the invoice of the slip on the screen (dated: with the slip's date;
// preview: shown in the preview instead of printed), parent the slip screen.
// The invoices are the billing printouts', a layer above the slips: the
// program hands the printer in when it assembles the screens.
using SlipInvoicePrinter = std::function<void(const 売上伝票& slip, bool dated, bool preview, QWidget* parent)>;

// Registers the sales-slip screens the program has (the slip screen "Uden");
// its 請求書 choices print through printInvoice (none: they print nothing).
void registerSlipScreens(SlipInvoicePrinter printInvoice = {});

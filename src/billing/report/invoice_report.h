#pragma once
// The three invoice layouts and running them.
//
//   rpt請求書         plain A4 paper, from the header of the invoice hand-over
//                     (G.gPrn請求書…) and the lines of w請求明細;
//   rpt請求明細101     the pre-printed form "専用101", from w請求明細印刷;
//   rpt請求明細102     the pre-printed form "専用102", from w請求明細印刷.
//
// A writer of invoice_data.h (or of the sales-slip screen) fills the
// hand-over first; the layouts read only it, the work file and the company
// settings.
#include "invoice_data.h"
#include "report.h"

#include <memory>

class QWidget;

class rpt請求書 : public Report {
public:
    rpt請求書();
};

class rpt請求明細101 : public Report {
public:
    rpt請求明細101();
};

class rpt請求明細102 : public Report {
public:
    rpt請求明細102();
};

// The layout of the paper.
std::unique_ptr<Report> Make請求書Layout(InvoicePaper paper);

// Runs the invoice the hand-over holds on the paper's layout, then shows it
// in its preview window (preview) or prints it after the printer dialog.
// Lines that cannot be read are told to the operator and nothing is shown
// (no pages come back). Returns the run's pages.
std::shared_ptr<const ReportDocument> Print請求書(InvoicePaper paper, bool preview, QWidget* parent = nullptr);

#include "invoice_report.h"

rpt請求書::rpt請求書() = default;
rpt請求明細101::rpt請求明細101() = default;
rpt請求明細102::rpt請求明細102() = default;

std::unique_ptr<Report> Make請求書Layout(InvoicePaper paper)
{
    switch (paper) {
    case InvoicePaper::Form101:
        return std::make_unique<rpt請求明細101>();
    case InvoicePaper::Form102:
        return std::make_unique<rpt請求明細102>();
    case InvoicePaper::A4:
        break;
    }
    return std::make_unique<rpt請求書>();
}

std::shared_ptr<const ReportDocument> Print請求書(InvoicePaper paper, bool preview, QWidget* parent)
{
    auto layout = Make請求書Layout(paper);
    layout->run();
    if (preview)
        layout->showPreview(parent);
    else
        layout->print(true, parent);
    return layout->sharedDocument();
}

#include "bulk_invoice.h"

#include "db.h"
#include "invoice_report.h"
#include "messages.h"
#include "report_preview.h"
#include "sales_list.h"

#include <algorithm>

namespace {

const QString kInvoice = QStringLiteral("請求書");

// The invoice of one customer: its lines into the work tables, its header
// back. Throws DbError.
InvoiceHeader prepare(Db& work, qint64 customer, const BulkInvoiceRequest& r)
{
    const int lines = Fill請求明細_一括請求(work, r.company, customer, r.開始日, r.終了日);
    InvoiceHeader h = r.paper == InvoicePaper::A4
        ? SetPrnData請求書A4_一括請求(work, customer, r.開始日, r.終了日)
        : SetPrnData請求書専用伝票_一括請求(work, r.company, customer, r.開始日, r.終了日);
    h.行数 = static_cast<std::int16_t>(std::min(lines, 32767));
    return h;
}

}  // namespace

BulkInvoiceResult Prn一括請求書(const BulkInvoiceRequest& request, BulkInvoiceOutput output, QWidget* parent,
                               const BulkInvoiceObserver& observer)
{
    BulkInvoiceResult result;
    if (request.customers.empty()) return result;
    std::optional<Db> work;
    try {
        work.emplace(OpenSalesListWork(request.book));
    } catch (const DbError& e) {
        ShowMsg読込失敗(kInvoice, e);
        result.failed = true;
        return result;
    }
    const std::unique_ptr<InvoiceLayout> layout = Make請求書Layout(request.paper, request.company, request.book);
    bool first = true;
    for (const qint64 customer : request.customers) {
        InvoiceHeader header;
        try {
            header = prepare(*work, customer, request);
        } catch (const DbError& e) {
            ShowMsg読込失敗(kInvoice, e);
            result.failed = true;
            break;
        }
        layout->setHeader(header);
        layout->run();
        if (!layout->dataError().isEmpty()) {
            ShowMsg読込失敗(kInvoice, DbError(layout->dataError()));
            result.failed = true;
            break;
        }
        if (observer) observer(customer, header, *layout);
        if (output == BulkInvoiceOutput::Print) {
            if (!layout->print(first, parent)) {
                // A cancelled dialog, or a printer that does not start: the rest is not printed either.
                result.cancelled = first;
                break;
            }
        } else {
            const ReportDocument& doc = layout->document();
            if (!result.pages) {
                result.pages = std::make_shared<ReportDocument>(doc);
            } else {
                result.pages->pages.insert(result.pages->pages.end(), doc.pages.begin(), doc.pages.end());
            }
        }
        first = false;
        ++result.invoices;
    }
    if (output == BulkInvoiceOutput::Preview && result.pages && result.pages->pageCount() > 0) {
        auto* w = new ReportPreview(result.pages, parent);
        w->show();
    }
    return result;
}

#include "bulk_invoice.h"

#include "db.h"
#include "invoice_report.h"
#include "messages.h"
#include "report_preview.h"
#include "sales_list.h"

#include <QPrinter>
#include <QStringList>

#include <algorithm>
#include <optional>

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
    const int total = static_cast<int>(request.customers.size());
    const bool printing = output == BulkInvoiceOutput::Print;
    std::optional<Db> work;
    try {
        work.emplace(OpenSalesListWork(request.book));
    } catch (const DbError& e) {
        result.failed = true;
        if (printing) ShowMsg印刷失敗(kInvoice, total, total, e.explained());
        else ShowMsg読込失敗(kInvoice, e);
        return result;
    }
    const std::unique_ptr<InvoiceLayout> layout = Make請求書Layout(request.paper, request.company, request.book);
    // Every invoice's pages, in the run's order: one print job, or one preview.
    auto pages = std::make_shared<ReportDocument>();
    QPrinter printer(QPrinter::HighResolution);
    // A read that fails ends the run; printing, the invoices made before it
    // still print, and the operator learns how many did not.
    std::optional<DbError> failure;
    int made = 0;
    for (const qint64 customer : request.customers) {
        InvoiceHeader header;
        try {
            header = prepare(*work, customer, request);
        } catch (const DbError& e) {
            failure = e;
            break;
        }
        layout->setHeader(header);
        layout->run();
        if (!layout->dataError().isEmpty()) {
            failure = DbError(DbFault::Other, layout->dataError());  // already explained by the run
            break;
        }
        if (observer) observer(customer, header, *layout);
        if (made == 0) {
            // The printer dialog once, on the paper of the first invoice; a
            // cancelled dialog prints nothing and makes no further invoice.
            if (printing && !askReportPrinter(printer, layout->document(), parent)) {
                result.cancelled = true;
                return result;
            }
            *pages = layout->document();
        } else {
            pages->append(layout->document());
        }
        ++made;
    }
    work.reset();

    if (made > 0) result.pages = pages;
    if (!printing) {
        result.invoices = made;
        if (failure) {
            result.failed = true;
            ShowMsg読込失敗(kInvoice, *failure);
        }
        if (output == BulkInvoiceOutput::Preview && pages->pageCount() > 0) (new ReportPreview(pages, parent))->show();
        return result;
    }
    QStringList reasons;
    // An invoice counts as printed only when the printer or the file took it
    // whole; a page range that holds none of the pages prints none.
    if (made > 0) {
        if (const ReportPrintResult printed = pages->print(printer); printed.printed()) result.invoices = made;
        else reasons << printed.reason;
    }
    if (failure) reasons << failure->explained();
    if (!reasons.isEmpty()) {
        result.failed = true;
        ShowMsg印刷失敗(kInvoice, total - result.invoices, total, reasons.join(QStringLiteral("\r\n")));
    }
    return result;
}

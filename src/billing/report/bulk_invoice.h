#pragma once
// The bulk invoice run `Prn一括請求書` of the billing list: for every ticked
// customer, in list order, the customer's ledger rows of the period into
// w請求明細 (Fill請求明細_一括請求), the bulk-run writer of the paper
// (SetPrnData請求書A4_一括請求, or SetPrnData請求書専用伝票_一括請求 for the
// pre-printed forms) for its header, then the paper's layout. One layout object
// serves the whole run; each invoice is its own run of it and paginates on
// its own.
//
// Printing: every invoice's pages, in list order, go to the printer as one
// print job (a printer gets one job, a PDF file every invoice); the printer
// dialog comes once, after the first invoice is made. A cancelled dialog
// prints nothing and ends the run. A run that cannot print every invoice
// tells the operator how many were not printed and why: a job the printer
// or the PDF file did not take whole, or a page range that holds none of
// the pages, prints none of them. Preview: the pages of every
// invoice are collected into one document, shown in one preview window;
// Collect collects them only (the caller exports or shows them).
#include "book.h"
#include "invoice_data.h"
#include "report_document.h"
#include "shared_state.h"

#include <QDate>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class Report;

struct BulkInvoiceRequest {
    CompanySettings company;              // the settings the invoices print by
    Book book;                            // the book whose ledger is billed
    std::vector<qint64> customers;        // the ticked codes, in list order
    QDate 開始日;
    QDate 終了日;
    InvoicePaper paper = InvoicePaper::A4;
};

enum class BulkInvoiceOutput { Print, Preview, Collect };

struct BulkInvoiceResult {
    int invoices = 0;          // invoices printed (Print) or collected
    bool cancelled = false;    // the printer dialog was cancelled: nothing printed
    bool failed = false;       // a read, write or the print failed; the operator has been told
    std::shared_ptr<ReportDocument> pages;  // every invoice's pages that were made, in order
};

// Called after each invoice's layout has run, before it is printed or
// collected, with the customer's code, the invoice's header (行数: the
// customer's rows of the period) and the layout (its document holds the
// invoice's pages). The work tables hold that invoice.
using BulkInvoiceObserver =
    std::function<void(qint64 customer, const InvoiceHeader& header, const Report& layout)>;

// The run over the work file and the data file of the request's book, both
// open for the whole run. Nothing ticked: nothing is done. A failed read or
// write ends the run; the operator is told (printing: with how many
// invoices were not printed; those made before it still print).
BulkInvoiceResult Prn一括請求書(const BulkInvoiceRequest& request, BulkInvoiceOutput output, QWidget* parent = nullptr,
                               const BulkInvoiceObserver& observer = {});

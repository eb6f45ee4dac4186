#pragma once
// The three invoice layouts and running them.
//
//   rpt請求書         plain A4 paper, from the invoice's header (InvoiceHeader)
//                     and the lines of w請求明細;
//   rpt請求明細101     the pre-printed form "専用101", from w請求明細印刷;
//   rpt請求明細102     the pre-printed form "専用102", from w請求明細印刷.
//
// A writer of invoice_data.h (or slip_invoice.h) fills the line table and
// returns the header; the layouts read only the header they are given, the
// work file of the book they are made with and the company settings.
//
// rpt請求書 prints a page header on every page (title, "Page k / N", the
// invoice date, the addressee, the company's name and block, the amounts
// box and the column heads) and 33 lines of w請求明細 a page, every row of
// the table in stored order: N = ceil(rows / 33), at least one page. Dates
// of the lines are stored "yyyy/mm/dd" and printed "yy/mm/dd" (Western) or
// "ee/mm/dd" (era), none at all on an undated invoice.
//
// The pre-printed forms print only the variable texts into the places of
// the form, moved by the company's invoice offsets; their rows flow down the
// page under the header (40 a page with no top offset) and go on under a new
// header on the next page.
#include "invoice_data.h"
#include "book.h"
#include "report.h"
#include "sales_slip.h"
#include "shared_state.h"

#include <memory>

class QWidget;

// What the three layouts share: the company settings and the book they are
// made with, and the header of the invoice of the next run (setHeader before
// each run; one layout may run for several invoices).
class InvoiceLayout : public Report {
public:
    InvoiceLayout(const CompanySettings& company, const Book& book);
    void setHeader(const InvoiceHeader& header) { header_ = header; }

protected:
    // Builds the pre-printed form "専用101", or "専用102" (invoice_forms.cpp).
    void buildForm(bool f102);

    CompanySettings company_;
    Book book_;
    InvoiceHeader header_;
};

class rpt請求書 : public InvoiceLayout {
public:
    rpt請求書(const CompanySettings& company, const Book& book);
    static constexpr int kPageLines = 33;

private:
    int pageLines_ = 0;  // lines on the current page
};

class rpt請求明細101 : public InvoiceLayout {
public:
    rpt請求明細101(const CompanySettings& company, const Book& book);
};

class rpt請求明細102 : public InvoiceLayout {
public:
    rpt請求明細102(const CompanySettings& company, const Book& book);
};

// The layout of the paper.
std::unique_ptr<InvoiceLayout> Make請求書Layout(InvoicePaper paper, const CompanySettings& company, const Book& book);

// Runs the invoice of the header on the paper's layout, without output (for
// the file and the tests). Lines that cannot be read are told to the
// operator and nothing comes back (nullptr).
std::shared_ptr<const ReportDocument> Make請求書(InvoicePaper paper, const CompanySettings& company, const Book& book,
                                               const InvoiceHeader& header);

// Runs the invoice of the header on the paper's layout, then shows it in
// its preview window (preview) or prints it after the printer dialog. Lines
// that cannot be read are told to the operator and nothing is shown (an
// empty document, no pages, comes back). Returns the run's pages.
std::shared_ptr<const ReportDocument> Print請求書(InvoicePaper paper, const CompanySettings& company, const Book& book,
                                                const InvoiceHeader& header, bool preview, QWidget* parent = nullptr);

// The invoice of the slip on the sales-slip screen on the company's paper
// (CurrentInvoicePaper): fills the line table and makes the header
// (slip_invoice.h), then Print請求書. When the work table cannot be written
// the operator is told and nothing is printed (an empty document comes
// back).
std::shared_ptr<const ReportDocument> Exec請求書印刷_売上伝票(const CompanySettings& company, const Book& book,
                                                             const 売上伝票& slip, bool dated, bool preview,
                                                             QWidget* parent = nullptr);

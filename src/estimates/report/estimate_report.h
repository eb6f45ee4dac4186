#pragma once
// The A4 estimate `Rpt見積書A401`: the estimate on the screen on plain A4
// paper, 30 ruled rows a page. The header values come from the print values
// (EstimatePrint, made by SetPrn見積書 from the estimate on the screen); the rows
// are the estimate's named lines in line order from the work table
// w見積明細, then empty ruled rows to the foot of the last page. Each page
// footer shows "Page n / N" and the subtotal of that page's amounts.
#include "book.h"
#include "currency.h"
#include "document_print.h"
#include "report.h"
#include "shared_state.h"

#include <memory>

class QWidget;
struct 見積書;

// What the estimate prints besides its lines and the company's values: the
// texts of its header and totals, and the number of its named lines.
struct EstimatePrint : DocumentPrint {
    QString 有効期限;
    QString 支払条件;
    QString 受渡場所;
    QString 納期;
    std::int16_t 明細数 = 0;
};

class Rpt見積書A401 : public Report {
public:
    Rpt見積書A401(const CompanySettings& company, const Book& book, const EstimatePrint& values);
    // The print values of the next run.
    void setValues(const EstimatePrint& values) { values_ = values; }

    static constexpr int kRowsPerPage = 30;

private:
    CompanySettings company_;
    Book book_;
    EstimatePrint values_;
    int rowsOnPage_ = 0;  // rows laid out on the current page
    Currency subtotal_;   // of the current page's amounts
};

// The print values of an estimate: number, date as the date box shows
// it ("yy/mm/dd" under "西暦", else "ggg ee年mm月dd日"), the customer block,
// honorific, staff, the conditions, the delivery date ("yyyy/mm/dd" under
// "西暦", else the era form; empty without one), the totals as
// "###,###,###,###" (empty for none or 0), and the number of named lines of
// w見積明細 (lines). The company's values are read by the layout itself.
EstimatePrint SetPrn見積書(const CompanySettings& company, const 見積書& e, int lines);

// Runs the layout over the print values and the book's w見積明細, then
// shows it in its preview window (preview) or prints it after the printer
// dialog. Returns the run's pages.
std::shared_ptr<const ReportDocument> Exec見積印刷(const CompanySettings& company, const Book& book,
                                                const EstimatePrint& values, bool preview,
                                                QWidget* parent = nullptr);

#pragma once
// Printing the delivery note of the slip on the sales-slip screen, on the
// paper the company chooses (g自社売上伝票用紙):
//
//   "専用伝票"      the three-part pre-printed form, six lines to a sheet:
//                   rpt売上伝票 with its three rpt売上伝票明細 copies (slip_form.h);
//   anything else   plain A4 paper, 30 lines to a page: rpt納品書A401
//                   (delivery_note_a4.h).
//
// The screen gathers the slip as it would be saved and the texts its boxes
// show into a DeliveryNote; nothing here reads a widget. The lines printed
// are the lines saved: every line with a name (blanks alone are none), in
// line order, blank lines between them skipped; a memo line prints its text
// alone, as the ledger keeps it.
//
// A print fills the work table w売伝明細印刷 and makes the print values of
// the note (DeliveryNotePrint), then runs the layout on them, the company
// settings and the book's work file. When the work table cannot be
// written or read back, the operator gets the failure message and nothing
// is printed or shown.
#include "book.h"
#include "document_print.h"
#include "report.h"
#include "sales_slip.h"
#include "shared_state.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <span>
#include <vector>

class QWidget;

// What a delivery note prints: the slip and the texts of its boxes as the
// screen shows them.
struct DeliveryNote {
    売上伝票 slip;
    QString dateText;  // txt日付 as shown ("24/05/10", "令和 06年05月10日")
    QString 税抜計;     // txt税抜計, txt税計, txt合計, txt入金 as shown
    QString 税計;
    QString 合計;
    QString 入金;
};

// What the layouts print besides the lines: the header and totals of the
// note as texts, and the counts of its lines and sheets.
struct DeliveryNotePrint : DocumentPrint {
    QString 自社顧客名;
    QString 自社名称2;
    QString 入金;
    std::int16_t 明細数 = 0;  // printed lines (A4)
    std::int16_t 総枚数 = 0;  // sheets of the print (form)
    std::int16_t 枚目 = 0;    // the sheet being printed, from 1 (form)
    std::int16_t 枚行数 = 0;  // lines on that sheet (form)
};

// What the delivery note layouts share: the company settings and the book
// they are made with, and the print values of the next run (setValues
// before each run).
class DeliveryNoteLayout : public Report {
public:
    DeliveryNoteLayout(const CompanySettings& company, const Book& book) : company_(company), book_(book) {}
    void setValues(const DeliveryNotePrint& values) { values_ = values; }
    const CompanySettings& company() const { return company_; }
    const Book& book() const { return book_; }

protected:
    CompanySettings company_;
    Book book_;
    DeliveryNotePrint values_;
};

// One printed line: its place in the slip's lines (from 1) and the line.
struct PrintedLine {
    int 行番号 = 0;
    売上明細 line;
};
// The lines of the slip that print, in line order; a memo line without its
// product code, quantity, unit, price and amount.
std::vector<PrintedLine> PrintedLines(const 売上伝票& slip);

// Lines to a page or a sheet, and the pages and sheets of n lines.
inline constexpr int kA4PageLines = 30;
inline constexpr int kFormSheetLines = 6;
// ceil(n / 30), at least one page.
int A4Pages(int lines);
// ceil(n / 6): no sheet for no line.
int FormSheets(int lines);

// The split of a quantity or unit price on the pre-printed form, both parts
// with the value's sign:
//   whole part: the value cut toward zero, grouped ("#,###": 0 prints
//   nothing), "-0" for a value between -1 and 0;
//   decimal digits: two blanks for a whole number, else the first two digits
//   of its fraction without trailing zeros (0.25 "25", 0.5 "5", 0.05 "05",
//   0.125 "12", -0.5 "5").
QString WholePartText(const Currency& v);
QString DecimalDigits(const Currency& v);

// Bytes of a text in Shift-JIS: half-width characters (ASCII, ¥, ‾ and
// half-width kana) count 1, every other character 2.
int SjisBytes(QStringView text);
// The longest start of the text within maxBytes Shift-JIS bytes (a
// double-byte character that would straddle the limit is left out).
QString CutToSjisBytes(const QString& text, int maxBytes);

// The company's own blocks of the printed headers: each line only when its
// value is not empty and its switch is on. Postal code "〒123-4567", address,
// "TEL n" with "  FAX n" on the same line, "取引銀行 bank1", and the second
// and third bank under the first.
struct CompanyBlockSwitches {
    bool 郵便番号 = false;
    bool 住所1 = false;
    bool 電話番号 = false;
    bool FAX = false;
    bool 取引銀行1 = false;
    bool 取引銀行2 = false;
    bool 取引銀行3 = false;
};
QString CompanyBlock(const CompanySettings& company, const CompanyBlockSwitches& on);

// The print values of the A4 paper (日付 the date as shown, empty when
// undated; the company's names by its slip switches; 明細数 the number of
// printed lines).
DeliveryNotePrint SetPrn納品書A4(const CompanySettings& company, const DeliveryNote& note, bool dated);
// The print values of the pre-printed form for a print of `sheets` sheets
// (日付 the slip date "yyyy/mm/dd", empty when undated; the postal code
// with its hyphen).
DeliveryNotePrint SetPrn売上伝票(const DeliveryNote& note, bool dated, int sheets);
// Replaces the rows of w売伝明細印刷 by the lines, in one transaction of the
// book's work file (decimal digits when the company prints them). Throws
// DbError (nothing changed then).
void Fill売伝明細印刷(const Book& book, const CompanySettings& company, std::span<const PrintedLine> lines);

// Runs the layouts without printing: the A4 pages, or one document per
// sheet of the pre-printed form. Nothing (nullptr, no sheet) when the work
// table could not be filled or read (the operator has been told).
std::shared_ptr<const ReportDocument> Make納品書A4(const CompanySettings& company, const Book& book,
                                                 const DeliveryNote& note, bool dated);
std::vector<std::shared_ptr<const ReportDocument>> Make売上伝票(const CompanySettings& company, const Book& book,
                                                               const DeliveryNote& note, bool dated);

// The sheets of a print one after the other in one document (for one
// preview window).
std::shared_ptr<const ReportDocument> JoinSheets(const std::vector<std::shared_ptr<const ReportDocument>>& sheets);

// The printing procedures: preview shows the pages in a preview window;
// otherwise they print after the printer dialog (the pre-printed form asks
// on the first sheet only and prints every sheet in one print job; a
// cancelled dialog prints no sheet).
// Return what was run: the A4 pages, or the sheets (the caller may ignore
// them).
std::vector<std::shared_ptr<const ReportDocument>> Exec納品書印刷(const CompanySettings& company, const Book& book,
                                                                  const DeliveryNote& note, bool dated, bool preview,
                                                                  QWidget* parent = nullptr);
std::vector<std::shared_ptr<const ReportDocument>> Exec納品書印刷A4白紙(const CompanySettings& company, const Book& book,
                                                                       const DeliveryNote& note, bool dated,
                                                                       bool preview, QWidget* parent = nullptr);
std::vector<std::shared_ptr<const ReportDocument>> Exec納品書印刷専用(const CompanySettings& company, const Book& book,
                                                                    const DeliveryNote& note, bool dated, bool preview,
                                                                    QWidget* parent = nullptr);

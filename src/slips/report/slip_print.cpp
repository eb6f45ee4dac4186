/*
 * Turns a DeliveryNote into a printed delivery note on A4 paper or on the pre-printed form.
 * PrintedLines picks the lines that print. Fill売伝明細印刷 rewrites the work table w売伝明細印刷 from them,
 * and SetPrn納品書A4 or SetPrn売上伝票 makes the print values the layout reads while it runs. The A4
 * layout runs once over all lines. The form refills the table and reruns one page object for each
 * six-line sheet, changing 枚目 and 枚行数 each time. The Exec procedures choose the paper from the
 * company setting, then preview or print.
 */
#include "slip_print.h"

#include "code_helpers.h"
#include "dates.h"
#include "db.h"
#include "delivery_note_a4.h"
#include "messages.h"
#include "numfmt.h"
#include "report_preview.h"
#include "slip_form.h"
#include "write_guard.h"

#include <QPrinter>

#include <algorithm>
#include <cstdlib>

namespace {

// The name under which RunWrite and the failure message report the work table's data.
const QString kPrintData = QStringLiteral("納品書の印刷データ");
// The paper setting that chooses the pre-printed form.
const QString k専用伝票 = QStringLiteral("専用伝票");


// The decimal digits of a value, or Null when the company prints none or
// the line has no value.
QVariant decimalsOrNull(const CompanySettings& company, const std::optional<Currency>& v)
{
    // Null leaves the decimal column empty on the form when the company prints no decimals or the
    // line has no quantity or price.
    if (!company.g自社chk小数点 || !v) return dbNullText();
    return DecimalDigits(*v);
}


// Runs the A4 layout over the printed lines; nullptr after a failure (told).
std::shared_ptr<const ReportDocument> runA4(rpt納品書A401& r, const DeliveryNote& note, bool dated)
{
    const std::vector<PrintedLine> lines = PrintedLines(note.slip);
    // A failed fill leaves the table's earlier rows in place, so the layout must not run after it.
    if (!RunWrite(kPrintData, [&] { Fill売伝明細印刷(r.book(), r.company(), lines); })) return nullptr;
    r.setValues(SetPrn納品書A4(r.company(), note, dated));
    r.run();
    // A run that could not read the table back shows no pages, only the message.
    if (!r.dataError().isEmpty()) {
        ShowMsg書込失敗(kPrintData, r.dataError());
        return nullptr;
    }
    return r.sharedDocument();
}

// Runs the pre-printed form sheet by sheet: fills the sheet's lines, runs
// the page and hands it to `each` (false: no further sheet). False after a
// failure (told).
template <class Each>
bool runSheets(rpt売上伝票& r, const DeliveryNote& note, bool dated, Each each)
{
    const std::vector<PrintedLine> lines = PrintedLines(note.slip);
    // 13 lines give (13 + 5) / 6 = 3 sheets; no line gives 0 sheets, so the loop never runs and
    // the result is true with nothing handed on.
    const int sheets = FormSheets(static_cast<int>(lines.size()));
    DeliveryNotePrint values = SetPrn売上伝票(note, dated, sheets);
    const std::span<const PrintedLine> all(lines);
    for (int k = 1; k <= sheets; ++k) {
        const size_t from = static_cast<size_t>((k - 1) * kFormSheetLines);
        // Sheet k starts at line (k - 1) * 6; for 13 lines, sheet 3 starts at 12 and holds min(6,
        // 1) = 1 line.
        const std::span<const PrintedLine> sheet = all.subspan(from, std::min<size_t>(kFormSheetLines, all.size() - from));
        if (!RunWrite(kPrintData, [&] { Fill売伝明細印刷(r.book(), r.company(), sheet); })) return false;
        values.枚目 = static_cast<std::int16_t>(k);
        // The copies' footer lowers the totals by 290 twips per empty line place, 1,450 for one
        // line, and prints them only where 枚目 equals 総枚数.
        values.枚行数 = static_cast<std::int16_t>(sheet.size());
        // Must come before run: the page's onStart makes its three copies from values_ as it
        // stands then.
        r.setValues(values);
        r.run();
        if (!r.copyDataError().isEmpty()) {
            ShowMsg書込失敗(kPrintData, r.copyDataError());
            return false;
        }
        // A sheet refused by `each` ends the loop without a failure, so the result stays true.
        if (!each(r, k)) break;
    }
    return true;
}

}  // namespace

std::vector<PrintedLine> PrintedLines(const 売上伝票& slip)
{
    std::vector<PrintedLine> out;
    int number = 0;
    for (const 売上明細& l : slip.明細) {
        // The count runs over blank lines too, so 行番号 is the line's place in the slip: after a
        // blank second line, the third line prints with 3.
        ++number;
        if (l.isBlank()) continue;
        PrintedLine p{number, l};
        if (l.メモ) {
            // A memo line is its text alone.
            p.line.商品コード.reset();
            p.line.数量.reset();
            p.line.単位.clear();
            p.line.単価.reset();
            p.line.金額.reset();
        }
        out.push_back(std::move(p));
    }
    return out;
}

// 0 lines give max(1, 0) = 1 page; 31 give (31 + 29) / 30 = 2.
int A4Pages(int lines) { return std::max(1, (lines + kA4PageLines - 1) / kA4PageLines); }

int FormSheets(int lines) { return std::max(0, (lines + kFormSheetLines - 1) / kFormSheetLines); }

QString WholePartText(const Currency& v)
{
    const std::int64_t whole = v.wholePart();
    // The cut toward zero makes -0.5 a whole part of 0, and "#,###" prints 0 as nothing; "-0"
    // keeps the sign on the form.
    if (whole == 0 && v.raw() < 0) return QStringLiteral("-0");
    return formatNumber(whole, u"#,###");
}

QString DecimalDigits(const Currency& v)
{
    // Two blanks hold the decimal place of a whole number.
    if (v.isWhole()) return QStringLiteral("  ");
    // The four decimals of the fraction without trailing zeros, then the
    // first two of them.
    QString digits = QStringLiteral("%1").arg(std::llabs(v.raw() % Currency::kScale), 4, 10, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    return digits.left(2);
}

namespace {

int sjisWidth(char32_t c)
{
    if (c < 0x80) return 1;                       // ASCII
    if (c == 0xA5 || c == 0x203E) return 1;       // ¥ and ‾ of JIS X 0201
    if (c >= 0xFF61 && c <= 0xFF9F) return 1;     // half-width kana
    // Any other character counts two, a character outside the Basic Multilingual Plane included.
    return 2;
}

}  // namespace

int SjisBytes(QStringView text)
{
    int n = 0;
    // toUcs4 turns a surrogate pair into one character, so it counts once.
    for (char32_t c : text.toUcs4()) n += sjisWidth(c);
    return n;
}

QString CutToSjisBytes(const QString& text, int maxBytes)
{
    int n = 0;
    qsizetype end = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        n += sjisWidth(c);
        // The end moves only after a character fits: "アイ" within 3 bytes reaches 4 on "イ" and
        // returns "ア".
        if (n > maxBytes) break;
        // A surrogate pair is stepped over whole, so a cut never splits it.
        i += pair ? 2 : 1;
        end = i;
    }
    return text.left(end);
}

QString CompanyBlock(const CompanySettings& company, const CompanyBlockSwitches& on)
{
    QString s;
    auto add = [&s](bool shown, const QString& value, const QString& lead, bool lineBreak) {
        if (!shown || value.isEmpty()) return;
        s += lead + value;
        if (lineBreak) s += QLatin1Char('\n');
    };
    // The postal line is skipped when PostalCodeWithMark gives an empty text.
    if (const QString postal = PostalCodeWithMark(company.g自社郵便番号); on.郵便番号 && !postal.isEmpty()) s += postal + QLatin1Char('\n');
    add(on.住所1, company.g自社住所1, QString(), true);
    // The telephone has no line break of its own: the fax follows it.
    add(on.電話番号, company.g自社電話番号, QStringLiteral("TEL "), false);
    add(on.FAX, company.g自社fax, QStringLiteral("  FAX "), true);
    add(on.取引銀行1, company.g自社取引銀行1, QStringLiteral("取引銀行 "), true);
    // The further banks stand under the first bank's name.
    const QString indent = QStringLiteral("　　　　　　 ");
    add(on.取引銀行2, company.g自社取引銀行2, indent, true);
    add(on.取引銀行3, company.g自社取引銀行3, indent, true);
    return s;
}

namespace {

// The values both papers print alike.
DeliveryNotePrint commonPrn(const DeliveryNote& note)
{
    DeliveryNotePrint p;
    // The totals are the texts the screen shows, not sums recomputed from the lines.
    p.setDocument(note.slip.伝票番号, note.slip.担当者, note.slip);
    p.税抜計 = note.税抜計;
    p.税計 = note.税計;
    p.合計 = note.合計;
    return p;
}

}  // namespace

DeliveryNotePrint SetPrn納品書A4(const CompanySettings& company, const DeliveryNote& note, bool dated)
{
    DeliveryNotePrint p = commonPrn(note);
    // The A4 date is the screen's date text as shown; the form (below) formats the slip's date
    // instead.
    p.日付 = dated ? note.dateText : QString();
    p.郵便番号 = note.slip.郵便番号;
    // An empty name prints nothing, so a switched-off name never reaches the page.
    p.自社顧客名 = company.g自社売伝顧客名 ? company.g自社顧客名 : QString();
    p.自社名称2 = company.g自社売伝名称2 ? company.g自社名称2 : QString();
    // Counted by the same PrintedLines that fills the table, so the page count matches the rows.
    p.明細数 = static_cast<std::int16_t>(PrintedLines(note.slip).size());
    return p;
}

DeliveryNotePrint SetPrn売上伝票(const DeliveryNote& note, bool dated, int sheets)
{
    DeliveryNotePrint p = commonPrn(note);
    p.日付 = dated ? dateText(note.slip.日付) : QString();
    p.郵便番号 = Format郵便番号(note.slip.郵便番号);
    p.入金 = note.入金;
    // The copies print "k / 総枚数" and test for the last sheet against this count.
    p.総枚数 = static_cast<std::int16_t>(sheets);
    return p;
}

void Fill売伝明細印刷(const Book& book, const CompanySettings& company, std::span<const PrintedLine> lines)
{
    Db work = book.openWork();
    work.transaction([&] {
        // The delete and the inserts share one transaction: a throw leaves the old rows and none
        // of the new.
        work.exec(QStringLiteral(R"(DELETE FROM "w売伝明細印刷")"));
        static const QString sql = QStringLiteral(
            R"(INSERT INTO "w売伝明細印刷" ("行番号", "商品コード", "商品名", "数量", "数量小数部", "単位", "単価",
                                           "単価小数部", "金額", "メモ", "Bold")
               VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
        for (const PrintedLine& p : lines) {
            const 売上明細& l = p.line;
            // Absent values go in as Null; Bold and メモ go in as database booleans.
            work.exec(sql, {p.行番号, l.商品コード ? QVariant(qlonglong(*l.商品コード)) : dbNullInt(), textOrNull(l.商品名),
                            toDb(l.数量), decimalsOrNull(company, l.数量), textOrNull(l.単位), toDb(l.単価), decimalsOrNull(company, l.単価),
                            toDb(l.金額), dbBool(l.メモ), dbBool(l.Bold)});
        }
    });
}

std::shared_ptr<const ReportDocument> Make納品書A4(const CompanySettings& company, const Book& book,
                                                 const DeliveryNote& note, bool dated)
{
    rpt納品書A401 r(company, book);
    return runA4(r, note, dated);
}

std::vector<std::shared_ptr<const ReportDocument>> Make売上伝票(const CompanySettings& company, const Book& book,
                                                               const DeliveryNote& note, bool dated)
{
    std::vector<std::shared_ptr<const ReportDocument>> sheets;
    rpt売上伝票 r(company, book);
    const bool ok = runSheets(r, note, dated, [&](rpt売上伝票& page, int) {
        sheets.push_back(page.sharedDocument());
        return true;
    });
    // A failure on any sheet drops the sheets already run, so a caller never gets part of a print.
    if (!ok) sheets.clear();
    return sheets;
}

std::shared_ptr<const ReportDocument> JoinSheets(const std::vector<std::shared_ptr<const ReportDocument>>& sheets)
{
    auto joined = std::make_shared<ReportDocument>();
    // No sheet gives an empty document with no title or paper.
    if (sheets.empty()) return joined;
    const ReportDocument& first = *sheets.front();
    joined->title = first.title;
    joined->pageSize = first.pageSize;
    joined->orientation = first.orientation;
    joined->paperFromLayout = first.paperFromLayout;
    for (const auto& s : sheets)
        for (const ReportPage& p : s->pages) {
            joined->pages.push_back(p);
            // Pages are renumbered in order, so the page of sheet 2 becomes page 2 of the joined
            // document.
            joined->pages.back().number = joined->pageCount();
        }
    return joined;
}

std::vector<std::shared_ptr<const ReportDocument>> Exec納品書印刷(const CompanySettings& company, const Book& book,
                                                                  const DeliveryNote& note, bool dated, bool preview,
                                                                  QWidget* parent)
{
    // Only the exact text "専用伝票" chooses the form; any other value, empty included, prints on A4.
    if (company.g自社売上伝票用紙 == k専用伝票) return Exec納品書印刷専用(company, book, note, dated, preview, parent);
    return Exec納品書印刷A4白紙(company, book, note, dated, preview, parent);
}

std::vector<std::shared_ptr<const ReportDocument>> Exec納品書印刷A4白紙(const CompanySettings& company, const Book& book,
                                                                       const DeliveryNote& note, bool dated,
                                                                       bool preview, QWidget* parent)
{
    rpt納品書A401 r(company, book);
    auto doc = runA4(r, note, dated);
    if (!doc) return {};
    // Output comes only after runA4 has filled the table and read it back.
    r.output(preview, parent);
    return {doc};
}

std::vector<std::shared_ptr<const ReportDocument>> Exec納品書印刷専用(const CompanySettings& company, const Book& book,
                                                                    const DeliveryNote& note, bool dated, bool preview,
                                                                    QWidget* parent)
{
    std::vector<std::shared_ptr<const ReportDocument>> sheets;
    rpt売上伝票 r(company, book);
    // One printer for the whole print: the choices made in the first sheet's dialog serve the
    // single job of every sheet.
    QPrinter printer(QPrinter::HighResolution);
    bool cancelled = false;
    const bool ok = runSheets(r, note, dated, [&](rpt売上伝票& page, int k) {
        sheets.push_back(page.sharedDocument());
        // Preview asks nothing, and later sheets are only collected, so the dialog opens once.
        if (preview || k > 1) return true;
        // The printer dialog on the first sheet only; a cancelled dialog
        // prints no sheet.
        cancelled = !askReportPrinter(printer, page.document(), parent);
        return !cancelled;
    });
    // After a cancel nothing is shown or printed, but the first sheet is still returned.
    if (!ok || sheets.empty() || cancelled) return sheets;
    // Every sheet, one page each, in one preview window or one print job
    // (printed to a PDF file, the file holds them all).
    const auto joined = JoinSheets(sheets);
    if (preview) (new ReportPreview(joined, parent))->show();
    else printOrTellWhyNot(*joined, printer);
    return sheets;
}

/*
 * Builds the customer screen's three printouts (address labels, a two-line list and a detail
 * sheet) and fills the work table each one reads. Each Make, Prn and Exec function constructs its
 * layout and passes it to produce. produce runs the matching Fill function through RunWrite, runs
 * the layout and returns its pages, or nullptr after a failure message. All three fills take only
 * rows of w顧客一覧 whose tick is not kUnticked. The label and list fills keep the list's rowid order;
 * the detail fill orders by code. Each layout's onStart names the table it reads, so the fill must
 * be finished before run, as produce ensures.
 */
#include "customer_reports.h"

#include "clock.h"
#include "code_helpers.h"
#include "dates.h"
#include "db.h"
#include "messages.h"
#include "write_guard.h"

#include <algorithm>
#include <functional>

namespace {

// The list's head over its two lines per customer, spaced out to stand over
// the columns of the list.
const QString kListHeads = QStringLiteral(
    "コード　　　　名　称　/　住所1　　　　　　　　　　　　　　　　　電話番号　/　住所2　　郵便番号");

// The print date of the list and the detail sheet, by the company's year setting.
QString printDate(const CompanySettings& company)
{
    // A setting of exactly 西暦 takes the first pattern; any other value, empty included, takes the
    // second.
    const QDate today = Clock::today();
    return company.g自社年号 == QStringLiteral("西暦") ? formatDate(today, u"yyyy/mm/dd") : formatDate(today, u"gee/mm/dd");
}

// "Page n / N" at the right of the header, the same on both lists.
void addPageCounter(ReportSection& s, int top)
{
    // The four pieces abut: the label ends at 8370 + 630 = 9000, where the number starts; the
    // number ends at 9360, where the slash starts; the slash ends at 9630, where the page count
    // starts.
    s.addLabel(QStringLiteral("lblPage"), QStringLiteral("Page"), 8370, top, 630, 270);
    s.addField(QStringLiteral("txtPage"), 9000, top, 360, 270).align(ReportAlign::Right).pageNumber();
    s.addLabel(QStringLiteral("lblSlash"), QStringLiteral("/"), 9360, top, 270, 270);
    s.addField(QStringLiteral("txtPages"), 9630, top, 720, 270).pageCount();
}

// The ticked rows of the list: its tick holds 0 or, ticked, any other value.
constexpr int kUnticked = 0;

}  // namespace

// ---------------------------------------------------------------- layouts

rptTack2601::rptTack2601(const Book& book) : book_(book)
{
    setDefaultFont(ReportFont{kMincho, 12.0});
    // No header or footer, so the page holds nothing but the label grid.
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // One label, 2408 twips high; two labels across, then the next row.
    ReportSection& d = detail();
    d.setHeight(2408);
    // Two columns of 4895 make 9790, the print width set in onStart.
    d.setColumns(2, 4895, ReportSection::ColumnOrder::AcrossThenDown);
    d.addLabel(QStringLiteral("lbl郵便マーク"), QStringLiteral("〒"), 270, 90, 270, 270).font(kMincho, 10);
    d.addField(QStringLiteral("txt郵便番号"), 540, 90, 1440, 270).bind(QStringLiteral("郵便番号")).font(kMincho, 10);
    d.addField(QStringLiteral("txt住所1"), 270, 360, 4530, 450).bind(QStringLiteral("住所1")).font(kMincho, 11.5);
    d.addField(QStringLiteral("txt住所2"), 270, 810, 4590, 450)
        .bind(QStringLiteral("住所2"))
        .font(kMincho, 11.5)
        .align(ReportAlign::Center);
    d.addField(QStringLiteral("txt名称"), 270, 1260, 4545, 885)
        .bind(QStringLiteral("名称"))
        .font(kMincho, 14.5)
        .align(ReportAlign::Center);
    // The postal mark only on labels with a postal code (so never on the
    // blank labels before the start position), by the rule of every printout.
    d.onFormat = [&d] {
        d.field(QStringLiteral("lbl郵便マーク")).setVisible(!PostalCodeWithMark(d.field(QStringLiteral("txt郵便番号")).text()).isEmpty());
    };

    // book_ is a member copy, so the lambda can still read it when the report runs, after the
    // constructor's argument is gone.
    onStart = [this] {
        setOrientation(ReportOrientation::Portrait);
        setPaper(QPageSize::A4);
        // With left and right margins of 1059 and the 9790 print width, the page is 11908 twips
        // across, about the width of A4.
        setMargins(1059, 1207, 1059, 400);
        setPrintWidth(9790);
        setTitle(QStringLiteral("A4 2x6 (42.3mm x 86.4mm) "));
        // The table filled by FillTackPrn: the blank rows come first, so labels before the start
        // position stay empty.
        setDataTable(book_.workFile, QStringLiteral("wタックシール印刷"));
    };
}

rpt顧客一覧::rpt顧客一覧(const CompanySettings& company, const Book& book) : company_(company), book_(book)
{
    setDefaultFont(ReportFont{kMincho, 12.0});

    ReportSection& ph = pageHeader();
    ph.setHeight(1410);
    ph.addLabel(QStringLiteral("lbl表題"), QStringLiteral("顧客一覧"), 180, 90, 1530, 360).font(kMincho, 16, true);
    ph.addLabel(QStringLiteral("lbl印刷日"), QStringLiteral("印刷日"), 4860, 90, 900, 270);
    // Left unbound; the header's onFormat writes the date into it.
    ph.addField(QStringLiteral("txt印刷日"), 5760, 90, 2160, 270);
    addPageCounter(ph, 90);
    ph.addBox(QStringLiteral("shp見出し"), 90, 720, 9990, 450);
    // 9.5 point: the head then fits its box and stands over the columns.
    ph.addLabel(QStringLiteral("lbl見出し"), kListHeads, 180, 810, 9900, 270).font(kMincho, 9.5).wordWrap(false);
    // Runs on each header format, so every page shows the date.
    ph.onFormat = [&ph, this] { ph.field(QStringLiteral("txt印刷日")).setText(printDate(company_)); };

    // Two lines per customer and a rule under them.
    ReportSection& d = detail();
    // Two 270-high lines, with the rule at 540 inside the 555 height.
    d.setHeight(555);
    d.addField(QStringLiteral("txtCode"), 120, 0, 780, 270).bind(QStringLiteral("code"));
    d.addField(QStringLiteral("txt名称"), 990, 0, 4950, 270).bind(QStringLiteral("名称")).setBold(true);
    d.addField(QStringLiteral("txt電話番号"), 6030, 0, 1800, 270).bind(QStringLiteral("電話番号"));
    d.addField(QStringLiteral("txt郵便番号"), 8280, 0, 1710, 270).bind(QStringLiteral("郵便番号"));
    d.addField(QStringLiteral("txt住所1"), 990, 270, 4920, 270).bind(QStringLiteral("住所1"));
    d.addField(QStringLiteral("txt住所2"), 6030, 240, 3960, 270).bind(QStringLiteral("住所2"));
    d.addLine(QStringLiteral("lin区切り"), 90, 540, 9990, 540);

    pageFooter().setHeight(0);

    onStart = [this] {
        setOrientation(ReportOrientation::Portrait);
        // Uses the printer's paper, unlike the label sheet, which is fixed to A4.
        setPrinterPaper();
        setMargins(1000, 1440, 500, 500);
        setPrintWidth(10365);
        setTitle(QStringLiteral("顧客一覧"));
        setDataTable(book_.workFile, QStringLiteral("w顧客一覧印刷"));
    };
}

rpt顧客詳細::rpt顧客詳細(const CompanySettings& company, const Book& book) : company_(company), book_(book)
{
    setDefaultFont(ReportFont{kMincho, 12.0});

    ReportSection& ph = pageHeader();
    ph.setHeight(840);
    ph.addLabel(QStringLiteral("lbl表題"), QStringLiteral("顧客一覧(詳細)"), 180, 90, 3600, 360).font(kMincho, 16, true);
    addPageCounter(ph, 90);
    ph.addLabel(QStringLiteral("lbl印刷日"), QStringLiteral("印刷日"), 7650, 450, 900, 270);
    ph.addField(QStringLiteral("txt印刷日"), 8550, 450, 1530, 270);
    ph.addLine(QStringLiteral("lin見出し"), 180, 810, 10080, 810);
    ph.onFormat = [&ph, this] { ph.field(QStringLiteral("txt印刷日")).setText(printDate(company_)); };

    // Every field of one customer: the caption plain, the value bold beside it.
    ReportSection& d = detail();
    d.setHeight(1485);
    // The caption spans from captionLeft to the value's left edge, so it ends where the value
    // begins. For example, コード runs from 180 with width 990 − 180 = 810. Control names are lbl or
    // txt followed by the column name.
    auto item = [&d](const QString& caption, int captionLeft, const QString& column, int left, int width, int top) {
        d.addLabel(QStringLiteral("lbl") + column, caption, captionLeft, top, left - captionLeft, 270);
        d.addField(QStringLiteral("txt") + column, left, top, width, 270).bind(column).setBold(true);
    };
    item(QStringLiteral("コード"), 180, QStringLiteral("code"), 990, 720, 0);
    item(QStringLiteral("名称"), 1710, QStringLiteral("名称"), 2520, 4140, 0);
    item(QStringLiteral("ふりがな"), 6750, QStringLiteral("ふりがな"), 7740, 2520, 0);
    item(QStringLiteral("郵便番号"), 1260, QStringLiteral("郵便番号"), 2520, 1080, 270);
    item(QStringLiteral("住所1"), 3690, QStringLiteral("住所1"), 4410, 5040, 270);
    item(QStringLiteral("住所2"), 3690, QStringLiteral("住所2"), 4410, 5040, 540);
    item(QStringLiteral("電話番号"), 1260, QStringLiteral("電話番号"), 2520, 1620, 810);
    item(QStringLiteral("敬称"), 4200, QStringLiteral("敬称"), 4860, 630, 810);
    item(QStringLiteral("税区分"), 5670, QStringLiteral("税区分"), 6570, 1080, 810);
    item(QStringLiteral("税端数"), 7740, QStringLiteral("税端数"), 8640, 1080, 810);
    // Rows sit at tops 0, 270, 540, 810 and 1080, and the rule is at 1440, inside the 1485 height.
    item(QStringLiteral("税処理"), 1260, QStringLiteral("税処理"), 2520, 990, 1080);
    item(QStringLiteral("締日"), 4230, QStringLiteral("締日"), 4860, 540, 1080);
    item(QStringLiteral("支払月"), 5670, QStringLiteral("支払月"), 6570, 1080, 1080);
    item(QStringLiteral("支払日"), 7740, QStringLiteral("支払日"), 8640, 540, 1080);
    d.addLine(QStringLiteral("lin区切り"), 180, 1440, 10080, 1440);

    pageFooter().setHeight(0);

    onStart = [this] {
        setOrientation(ReportOrientation::Portrait);
        setPrinterPaper();
        setMargins(1000, 1440, 500, 500);
        setPrintWidth(10350);
        setTitle(QStringLiteral("顧客一覧"));
        // rowid only orders rows that share a code, keeping them in insertion order.
        setDataSource(book_.workFile, QStringLiteral("SELECT * FROM \"w顧客マスタ\" ORDER BY \"code\", rowid"));
    };
}

// ---------------------------------------------------------------- work tables

void FillTackPrn(const Book& book, int start)
{
    // The start position names a label of the sheet, 0 to 11.
    const int blanks = std::clamp<int>(start, 0, 11);
    // start is clamped to 0..11 first, so −2 gives no blank labels and 15 gives eleven.
    Db work = book.openWork();
    // The delete and both inserts commit together; if one throws, the table keeps its old rows.
    work.transaction([&] {
        work.exec(QStringLiteral("DELETE FROM \"wタックシール印刷\""));
        // The labels already used on the first sheet: blank rows.
        work.exec(QStringLiteral("INSERT INTO \"wタックシール印刷\" (\"code\") "
                                 "WITH RECURSIVE \"n\"(\"i\") AS (SELECT 1 WHERE ? > 0 "
                                 "UNION ALL SELECT \"i\" + 1 FROM \"n\" WHERE \"i\" < ?) "
                                 "SELECT NULL FROM \"n\""),
                  {blanks, blanks});
        // The ticked customers in the list's order: seven characters without
        // a hyphen get one after the third; the name line is the name, a
        // full-width blank and the honorific without outer blanks.
        work.exec(QStringLiteral("INSERT INTO \"wタックシール印刷\" (\"code\", \"郵便番号\", \"名称\", \"住所1\", \"住所2\") "
                                 "SELECT \"code\", "
                                 "CASE WHEN length(\"郵便番号\") = 7 AND instr(\"郵便番号\", ?) = 0 "
                                 "THEN substr(\"郵便番号\", 1, 3) || ? || substr(\"郵便番号\", 4) ELSE \"郵便番号\" END, "
                                 "coalesce(\"名称\", ?) || ? || trim(coalesce(\"敬称\", ?), ?), "
                                 "\"住所1\", \"住所2\" "
                                 "FROM \"w顧客一覧\" WHERE \"チェック\" <> ? ORDER BY rowid"),
                  {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral(""), QStringLiteral("　"), QStringLiteral(""),
                   QStringLiteral(" 　"), kUnticked});
    });
}

void Fill顧客一覧印刷(const Book& book)
{
    Db work = book.openWork();
    work.transaction([&] {
        work.exec(QStringLiteral("DELETE FROM \"w顧客一覧印刷\""));
        // Every shown column is copied from the ticked rows, inserted in the list's rowid order.
        work.exec(QStringLiteral("INSERT INTO \"w顧客一覧印刷\" "
                                 "(\"チェック\", \"code\", \"名称\", \"ふりがな\", \"郵便番号\", \"住所1\", \"住所2\", \"電話番号\", \"敬称\") "
                                 "SELECT \"チェック\", \"code\", \"名称\", \"ふりがな\", \"郵便番号\", \"住所1\", \"住所2\", \"電話番号\", \"敬称\" "
                                 "FROM \"w顧客一覧\" WHERE \"チェック\" <> ? ORDER BY rowid"),
                  {kUnticked});
    });
}

void Fill顧客詳細印刷(const Book& book)
{
    Db work = book.openWork();
    // Attached as ozkdata so that one statement can read the data file's 顧客マスタ together with
    // main's w顧客一覧.
    work.attach(book.dataFile, QStringLiteral("ozkdata"), DbKind::Data);
    work.transaction([&] {
        work.exec(QStringLiteral("DELETE FROM \"w顧客マスタ\""));
        // The IN test drops ticked codes that are no longer in the master. A code ticked twice in
        // the list still matches its master row only once.
        work.exec(QStringLiteral("INSERT INTO \"w顧客マスタ\" "
                                 "(\"code\", \"名称\", \"ふりがな\", \"郵便番号\", \"住所1\", \"住所2\", \"電話番号\", \"敬称\", "
                                 "\"税区分\", \"税端数\", \"税処理\", \"クイック読込\", \"締日\", \"支払日\", \"支払月\") "
                                 "SELECT m.\"code\", m.\"名称\", m.\"ふりがな\", m.\"郵便番号\", m.\"住所1\", m.\"住所2\", "
                                 "m.\"電話番号\", m.\"敬称\", m.\"税区分\", m.\"税端数\", m.\"税処理\", m.\"クイック読込\", "
                                 "m.\"締日\", m.\"支払日\", m.\"支払月\" "
                                 "FROM \"ozkdata\".\"顧客マスタ\" AS m "
                                 "WHERE m.\"code\" IN (SELECT \"code\" FROM \"main\".\"w顧客一覧\" WHERE \"チェック\" <> ?) "
                                 "ORDER BY m.\"code\""),
                  {kUnticked});
    });
}

// ---------------------------------------------------------------- printing

namespace {

// Fills the printout's work table and runs its layout. On a failure the
// operator is told and no pages come back.
std::shared_ptr<const ReportDocument> produce(Report& r, const QString& what, const std::function<void()>& fill)
{
    // When RunWrite reports false, the layout is never run.
    if (!RunWrite(what, fill)) return nullptr;
    r.run();
    // A failure while reading the filled table during the run gets the same subject as a failed
    // fill.
    if (!r.dataError().isEmpty()) {
        ShowMsg書込失敗(what, r.dataError());
        return nullptr;
    }
    return r.sharedDocument();
}

// These subjects name the data in the failure messages.
const QString kTackData = QStringLiteral("タックシールの印刷データ");
const QString kListData = QStringLiteral("顧客リストの印刷データ");
const QString kDetailData = QStringLiteral("顧客リスト詳細の印刷データ");

void output(Report& r, bool preview, QWidget* parent)
{
    // Otherwise the printout goes to the printer, with the printer dialog asked for by true.
    if (preview) r.showPreview(parent);
    else r.print(true, parent);
}

}  // namespace

std::shared_ptr<const ReportDocument> MakeTackPrn(const Book& book, int start)
{
    // r lives only for this call; the pages come back through the shared pointer.
    rptTack2601 r(book);
    return produce(r, kTackData, [&] { FillTackPrn(book, start); });
}

std::shared_ptr<const ReportDocument> Make顧客一覧(const CompanySettings& company, const Book& book)
{
    rpt顧客一覧 r(company, book);
    return produce(r, kListData, [&] { Fill顧客一覧印刷(book); });
}

std::shared_ptr<const ReportDocument> Make顧客詳細(const CompanySettings& company, const Book& book)
{
    rpt顧客詳細 r(company, book);
    return produce(r, kDetailData, [&] { Fill顧客詳細印刷(book); });
}

void ExecTackPrn(const Book& book, int start, bool preview, QWidget* parent)
{
    rptTack2601 r(book);
    // produce's result serves only as the success test; output then uses r, which still holds the
    // run.
    if (produce(r, kTackData, [&] { FillTackPrn(book, start); })) output(r, preview, parent);
}

void Prn顧客一覧(const CompanySettings& company, const Book& book, bool preview, QWidget* parent)
{
    rpt顧客一覧 r(company, book);
    if (produce(r, kListData, [&] { Fill顧客一覧印刷(book); })) output(r, preview, parent);
}

void Prn顧客詳細(const CompanySettings& company, const Book& book, bool preview, QWidget* parent)
{
    rpt顧客詳細 r(company, book);
    if (produce(r, kDetailData, [&] { Fill顧客詳細印刷(book); })) output(r, preview, parent);
}

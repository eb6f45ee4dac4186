// The three invoice layouts read back from the engine's record and from the
// PDF: rpt請求書 on A4 (pages of 33 lines from the rows it prints, the
// amounts box, the header, the line values) and the pre-printed forms
// rpt請求明細101 and rpt請求明細102 (their places, pages, offsets, decimal
// columns); the worked sums of an invoice made from a customer's ledger on
// all three papers; a work table that cannot be read.
//
// With OZK_REPORT_PDF_DIR set, the PDF files are kept there (the pictures
// in docs/ come from them).
#include "clock.h"
#include "code_helpers.h"
#include "fixture.h"
#include "invoice_data.h"
#include "invoice_report.h"
#include "ledger.h"
#include "message_seam.h"
#include "numfmt.h"
#include "report_preview.h"
#include "sales_list.h"
#include "slip_print.h"

#include <QApplication>
#include <QPointer>
#include <QPrinter>
#include <QTest>

#include <cmath>

#include "report_pdf.h"

namespace {

constexpr double kHalfMm = 72.0 / 25.4 / 2.0;
// Twips to points at 20 twips per point. For example, the A4 left margin of 900 twips becomes 45
// pt, the unit the PDF words are measured in.
double pt(double twips) { return twips / 20.0; }
// Whole amounts go through fromInt. Values with a fraction use fromRaw, whose scale the data
// implies is 10000: fromRaw(5000) is the 0.5 quantity of formDecimalColumns and fromRaw(12345000)
// is 1234.5.
Currency yen(qint64 v) { return Currency::fromInt(v); }

// The A4 page: margins 900 left and 1440 top, the page header 4140 high,
// lines of 320.
constexpr int kLeft = 900;
// The top margin, which the A4 header and line positions below are measured from.
constexpr int kTop = 1440;
// Top of A4 line i on the paper, not on the page body. a4Row(2) = 1440 + 4140 + 2 × 320 = 6220
// twips. Callers add kLeft themselves for the x side.
int a4Row(int i) { return kTop + 4140 + i * 320; }
// The pre-printed forms with no offsets: margins 880 left and 500 top, the
// page header 4900 high, rows of 283.
constexpr int kFormLeft = 880;
// The top margin of the forms before the company's top offset is added.
constexpr int kFormTop = 500;
// The top parameter lets formPages pass a shifted margin. formRow(0, kFormTop + 4) = 504 + 4900 =
// 5404, while the default formRow(1) = 500 + 4900 + 283 = 5683.
int formRow(int i, int top = kFormTop) { return top + 4900 + i * 283; }

// The header the invoice tests print.
InvoiceHeader hdr;

// Pads to three digits, so item(7) is "品007" and item(100) is "品100". Names never contain one
// another, which keeps the exact-text lookups in find unambiguous.
QString item(int i) { return QStringLiteral("品%1").arg(i, 3, 10, QLatin1Char('0')); }

// n invoice lines "品001", "品002", ... of slip 1001 on 2024/03/05.
void fillA4Lines(int n)
{
    // Opens the work file named in G directly. Both fill helpers therefore write to the same file
    // that Make請求書 reads through bookOf(G).
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    // One transaction, so a 100-line fill is committed as a whole.
    work.transaction([&] {
        // Clears the table first, so each call leaves exactly n lines and nothing from a previous
        // test.
        work.exec(R"(DELETE FROM "w請求明細")");
        for (int i = 1; i <= n; ++i)
            work.exec(R"(INSERT INTO "w請求明細" ("日付", "伝票番号", "行番号", "商品名", "単位", "数量", "単価", "金額")
                         VALUES (?, ?, ?, ?, '個', ?, ?, ?))",
                      {i == 1 ? QVariant("2024/03/05") : dbNullText(), i == 1 ? QVariant(1001) : dbNullInt(), i, item(i),
                       yen(i % 3 + 1).toDb(), yen(100 * i).toDb(), yen((i % 3 + 1) * 100 * i).toDb()});
    });
    // Records the line count in the header as well. a4Pages zeroes it afterwards to show that
    // pages come from the table rows.
    hdr.行数 = static_cast<std::int16_t>(n);
}

// Fills the pre-printed forms' table with quantity 2, price 100·i, amount 200·i and two blanks in
// both decimal columns. The balance is the running sum 200·(1+…+i): for i = 3 it is 1,200, the
// value formHeader reads in the balance column.
void fillFormLines(int n)
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.transaction([&] {
        work.exec(R"(DELETE FROM "w請求明細印刷")");
        for (int i = 1; i <= n; ++i)
            work.exec(R"(INSERT INTO "w請求明細印刷" ("行番号", "日付", "伝票番号", "商品名", "数量", "数量小数部", "単位",
                                                     "単価", "単価小数部", "金額", "残高")
                         VALUES (?, ?, ?, ?, ?, '  ', '個', ?, '  ', ?, ?))",
                      {i, i == 1 ? QVariant("2024/03/05") : dbNullText(), i == 1 ? QVariant(1001) : dbNullInt(), item(i),
                       yen(2).toDb(), yen(100 * i).toDb(), yen(200 * i).toDb(), yen(200 * i * (i + 1) / 2).toDb()});
    });
}

// The header of an invoice to a stationery dealer's customer.
void header(qint64 carried, qint64 paid, qint64 discount, qint64 sales, qint64 tax)
{
    // Starts from a default header so no field set by an earlier test survives into this one.
    hdr = InvoiceHeader();
    hdr.郵便番号 = QStringLiteral("9800811");
    hdr.住所1 = QStringLiteral("宮城県仙台市青葉区一番町2-4-1");
    hdr.住所2 = QStringLiteral("青葉ビル5階");
    hdr.名称 = QStringLiteral("株式会社青葉商事");
    hdr.敬称 = QStringLiteral("御中");
    hdr.日付 = QStringLiteral("2024/03/25");
    hdr.開始日 = QStringLiteral("2024/02/21");
    hdr.終了日 = QStringLiteral("2024/03/20");
    hdr.繰越 = yen(carried);
    hdr.入金額 = yen(paid);
    hdr.入金値引 = yen(discount);
    hdr.売上計 = yen(sales);
    hdr.税計 = yen(tax);
    // The balance is derived rather than given: carried − paid − discount + sales + tax. init's
    // figures give 52000 − 30000 − 0 + 41250 + 4125 = 67,375, the total that a4Pages expects on
    // every page.
    hdr.残高 = yen(carried - paid - discount + sales + tax);
}

// Collects the texts of every item with this name, in the order the page lists them; an absent
// name gives an empty list.
QStringList texts(const ReportPage& p, const QString& name)
{
    QStringList out;
    for (const ReportItem* it : p.itemsNamed(name)) out << it->text;
    return out;
}
// Joins with '|' so one comparison covers several items. A missing item yields an empty string,
// which is how checks such as a4EmptyHeader test "prints nothing".
QString text(const ReportPage& p, const QString& name) { return texts(p, name).join(QLatin1Char('|')); }

// Finds open preview windows among the top-level widgets. QPointer entries become null if a window
// is destroyed before they are used.
QList<QPointer<ReportPreview>> previews()
{
    QList<QPointer<ReportPreview>> out;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(t)) out << p;
    return out;
}

}  // namespace

// Each slot gets a fresh data folder, fresh scripted messages, a fixed clock and the company
// settings from init; cleanup undoes all of it.
class TestInvoiceReport : public QObject {
    Q_OBJECT

private:
    // The per-test data folder; the PDFs are written into its dir and its work and data databases
    // are used.
    std::unique_ptr<DataFolderFixture> fx_;
    // Captures message boxes instead of showing them, so unreadableLines can count them and read
    // their titles and texts.
    std::unique_ptr<ScriptedMessages> msgs_;

    // Exports the document to the fixture folder, optionally keeps a copy, and returns the PDF's
    // words. On any failure it records a test failure and returns what it has, so the caller's own
    // comparisons fail as well.
    std::vector<PdfWord> pdf(const ReportDocument& doc, const QString& name, int* pages = nullptr)
    {
        const QString file = fx_->dir.filePath(name + QStringLiteral(".pdf"));
        if (!doc.exportPdf(file)) {
            QTest::qFail("PDF not written", __FILE__, __LINE__);
            return {};
        }
        const QString keep = qEnvironmentVariable("OZK_REPORT_PDF_DIR");
        if (!keep.isEmpty()) {
            // QFile::copy does not overwrite an existing file, so the earlier copy is removed
            // first.
            QFile::remove(keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
            QFile::copy(file, keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        }
        // The page count is read only when the caller asks for it; most callers pass nothing.
        if (pages) *pages = static_cast<int>(pdfPages(file).size());
        QString error;
        auto words = pdfWords(file, &error);
        // A word-extraction error is recorded as a failure, but the words read so far are still
        // returned.
        if (!error.isEmpty()) QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return words;
    }
    // The words of a page whose middle lies in a box of twips, left to right.
    static QString wordsIn(std::vector<PdfWord> words, int page, const QRect& twips)
    {
        // Sorts into reading order. Words whose tops differ by more than 3 points are on different
        // lines; closer than that, they are ordered left to right. The vector is taken by value,
        // so the caller's order is unchanged.
        std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
            if (std::abs(a.yMin - b.yMin) > 3) return a.yMin < b.yMin;
            return a.xMin < b.xMin;
        });
        QString out;
        // The twip box becomes a point box. A word counts if its centre lies inside, so a word
        // that just overhangs the edge still counts. Texts are joined with no separator, so "Page
        // 1 / 2" compares as "Page1/2".
        const QRectF box(pt(twips.x()), pt(twips.y()), pt(twips.width()), pt(twips.height()));
        for (const PdfWord& w : words)
            if (w.page == page && box.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2))) out += w.text;
        return out;
    }
    // Returns the first word on the page whose text matches exactly, or null. Callers count pages
    // from 1.
    static const PdfWord* find(const std::vector<PdfWord>& words, int page, const QString& text)
    {
        for (const PdfWord& w : words)
            if (w.page == page && w.text == text) return &w;
        return nullptr;
    }
    // The last word in a box of twips ends at the given right edge.
    static bool rightEdgeIn(const std::vector<PdfWord>& words, int page, const QRect& twips, int right)
    {
        // Same centre-in-box rule as wordsIn.
        const QRectF box(pt(twips.x()), pt(twips.y()), pt(twips.width()), pt(twips.height()));
        // Starts below any real edge. An empty box leaves −1, which fails the comparison, so
        // callers check the right edge only when the box has text.
        double end = -1;
        for (const PdfWord& w : words)
            if (w.page == page && box.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2))) end = std::max(end, w.xMax);
        // The rightmost word end must lie within half a millimetre of the box's right edge, which
        // is how right alignment is tested.
        return std::abs(end - pt(right)) <= kHalfMm;
    }
    // Compares a word's top-left corner, in points, with a twip position; a null word simply
    // fails.
    static bool at(const PdfWord* w, double x, double y)
    {
        return w && std::abs(w->xMin - pt(x)) <= kHalfMm && std::abs(w->yMin - pt(y)) <= kHalfMm;
    }

private slots:
    // The fixed clock makes the print date and the 発行日 predictable. The company block, its eight
    // invoice switches and the A4 paper setting are set for every test that does not change them.
    void init()
    {
        fx_ = std::make_unique<DataFolderFixture>();
        msgs_ = std::make_unique<ScriptedMessages>();
        Clock::setFixed(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
        G.g自社年号 = QStringLiteral("西暦");
        G.g自社顧客名 = QStringLiteral("株式会社大和文具");
        G.g自社名称2 = QStringLiteral("本社営業部");
        G.g自社郵便番号 = QStringLiteral("5300001");
        G.g自社住所1 = QStringLiteral("大阪府大阪市北区梅田1-2-3");
        G.g自社電話番号 = QStringLiteral("06-6345-0001");
        G.g自社fax = QStringLiteral("06-6345-0002");
        G.g自社取引銀行1 = QStringLiteral("三井住友銀行 梅田支店 普通 1234567");
        G.g自社取引銀行2 = QStringLiteral("りそな銀行 本町支店 当座 7654321");
        // Turns every invoice switch on through pointers; a4EmptyHeader turns the same set off the
        // same way.
        for (bool* on : {&G.g自社請求書顧客名, &G.g自社請求書名称2, &G.g自社請求書郵便番号, &G.g自社請求書住所1,
                         &G.g自社請求書電話番号, &G.g自社請求書FAX, &G.g自社請求書取引銀行1, &G.g自社請求書取引銀行2})
            *on = true;
        G.g自社請求書用紙 = QStringLiteral("Ａ４白紙");
        header(52000, 30000, 0, 41250, 4125);
    }
    void cleanup()
    {
        // Deletes preview windows still open, such as the one printAndPreview opens. Deleting a
        // null QPointer target does nothing.
        for (const auto& p : previews()) delete p.data();
        // Removes the scripted printer dialog so later tests get no leftover hook.
        setReportPrintDialog({});
        Clock::reset();
        // Messages and fixture are released after the clock is reset.
        msgs_.reset();
        fx_.reset();
    }

    // ------------------------------------------------------------------ A4

    // 33 lines a page, every page with its header: the page count from the
    // rows printed, at least one page; "Page k / N" on each.
    void a4Pages_data()
    {
        // Rows printed per page are 33, so pages = ceil(lines / 33) with a minimum of one.
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        // Zero lines still give one page carrying the header.
        QTest::newRow("no line") << 0 << 1;
        QTest::newRow("1 line") << 1 << 1;
        QTest::newRow("33 lines") << 33 << 1;
        // 34 lines: the 34th starts a second page.
        QTest::newRow("34 lines") << 34 << 2;
        QTest::newRow("66 lines") << 66 << 2;
        QTest::newRow("67 lines") << 67 << 3;
        // 100 lines give pages of 33 + 33 + 33 + 1, so four pages.
        QTest::newRow("100 lines") << 100 << 4;
    }
    void a4Pages()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        fillA4Lines(lines);
        // The line count handed over is not what paginates.
        hdr.行数 = 0;
        const auto doc = Make請求書(InvoicePaper::A4, G, bookOf(G), hdr);
        QVERIFY(doc);
        QCOMPARE(doc->pageCount(), pages);
        QStringList printed;
        for (int p = 0; p < pages; ++p) {
            const ReportPage& page = doc->page(p);
            QCOMPARE(text(page, "Field1"), QString::number(p + 1));
            // tcp carries the total page count N on each page; Field1 carries the page number k.
            QCOMPARE(text(page, "tcp"), QString::number(pages));
            // The balance box is printed on every page, not only the first.
            QCOMPARE(text(page, "txt残高計"), QString("67,375"));
            const QStringList names = texts(page, "txt商品名");
            // Page p holds min(33, lines − 33p) names. For 100 lines the last page, p = 3, holds
            // 100 − 99 = 1.
            QCOMPARE(names.size(), std::min(33, lines - 33 * p));
            printed << names;
        }
        QStringList expected;
        for (int i = 1; i <= lines; ++i) expected << item(i);
        // The pages joined in order must equal item(1)…item(n), so no row is lost or repeated
        // across a page break.
        QCOMPARE(printed, expected);

        int pdfPages = 0;
        const auto words = pdf(*doc, QStringLiteral("a4-%1").arg(lines), &pdfPages);
        QCOMPARE(pdfPages, pages);
        for (int p = 1; p <= pages; ++p) {
            // The page box reads back as "Page", k, "/" and N joined, since wordsIn removes the
            // spaces.
            QCOMPARE(wordsIn(words, p, QRect(kLeft + 5670, kTop + 450, 1260, 270)), QStringLiteral("Page%1/%2").arg(p).arg(pages));
            QCOMPARE(wordsIn(words, p, QRect(kLeft + 9090, kTop + 3240, 1440, 270)), QString("67,375"));
            QVERIFY(find(words, p, "株式会社青葉商事"));
        }
        if (lines > 0) {
            const int first = (pages - 1) * 33 + 1;
            QVERIFY(at(find(words, pages, item(first)), kLeft + 2160 + 45, a4Row(0)));
        }
    }

    // The worked sums as the A4 invoice prints them: 繰越金額 = 前回御請求額 −
    // 御入金額 − 入金値引額, and 繰越金額 + 御買上額 + 消費税 = 今回御請求額; the
    // discount's caption and box only with a discount; credits with a minus.
    void a4Amounts_data()
    {
        // Given amounts in the order header() takes them.
        QTest::addColumn<QList<qint64>>("given");  // 繰越, 入金額, 入金値引, 売上計, 税計
        QTest::addColumn<QStringList>("printed");  // the seven boxes, left to right
        QTest::addColumn<bool>("discountShown");
        // 52,000 − 30,000 − 0 = 22,000 carried, and 22,000 + 41,250 + 4,125 = 67,375. A zero
        // discount leaves its box empty.
        QTest::newRow("payments and sales")
            << QList<qint64>{52000, 30000, 0, 41250, 4125} << QStringList{"52,000", "30,000", "", "22,000", "41,250", "4,125", "67,375"} << false;
        // 52,000 − 30,000 − 1,200 = 20,800, then 20,800 + 41,250 + 4,125 = 66,175. Here the
        // discount box and its caption appear.
        QTest::newRow("a discount of 1200")
            << QList<qint64>{52000, 30000, 1200, 41250, 4125}
            << QStringList{"52,000", "30,000", "1,200", "20,800", "41,250", "4,125", "66,175"} << true;
        // Payments over the balance: 1,000 − 5,000 = −4,000 and −4,000 + 2,000 + 200 = −1,800,
        // both printed with a minus sign.
        QTest::newRow("payments beyond the balance")
            << QList<qint64>{1000, 5000, 0, 2000, 200} << QStringList{"1,000", "5,000", "", "-4,000", "2,000", "200", "-1,800"} << false;
        // Zero prints "0" in every box except the discount box, which stays empty.
        QTest::newRow("nothing at all") << QList<qint64>{0, 0, 0, 0, 0} << QStringList{"0", "0", "", "0", "0", "0", "0"} << false;
        // Large values keep their grouping: 12,345,678 + 1,234,567 = 13,580,245.
        QTest::newRow("one slip") << QList<qint64>{0, 0, 0, 12345678, 1234567}
                                  << QStringList{"0", "0", "", "0", "12,345,678", "1,234,567", "13,580,245"} << false;
    }
    void a4Amounts()
    {
        QFETCH(QList<qint64>, given);
        QFETCH(QStringList, printed);
        QFETCH(bool, discountShown);
        header(given[0], given[1], given[2], given[3], given[4]);
        fillA4Lines(2);
        const auto doc = Make請求書(InvoicePaper::A4, G, bookOf(G), hdr);
        const ReportPage& p = doc->page(0);
        const QStringList boxes{"txt前回請求額", "txt入金計", "txt入金値引", "txt繰越", "txt売上計", "txt税計", "txt残高計"};
        QStringList shown;
        for (const QString& b : boxes) shown << text(p, b);
        QCOMPARE(shown, printed);
        QCOMPARE(p.findText("入金値引額") != nullptr, discountShown);
        // The printed boxes add up.
        auto value = [&](int i) { return Currency::parse(shown[i]).value_or(Currency()); };
        QCOMPARE(value(0) - value(1) - value(2), value(3));
        QCOMPARE(value(3) + value(4) + value(5), value(6));

        const auto words = pdf(*doc, "a4-amounts");
        // Box lefts and widths in twips from kLeft, all on the amounts line at kTop + 3240, in the
        // same order as boxes.
        const int lefts[] = {270, 1710, 3240, 4590, 6030, 7470, 9090};
        const int widths[] = {1350, 1350, 1260, 1350, 1350, 1350, 1440};
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(wordsIn(words, 1, QRect(kLeft + lefts[i], kTop + 3240, widths[i], 270)), printed[i]);
            // Right-aligned in its box.
            if (!printed[i].isEmpty()) QVERIFY(rightEdgeIn(words, 1, QRect(kLeft + lefts[i], kTop + 3240, widths[i], 270), kLeft + lefts[i] + widths[i]));
        }
        // The discount caption appears in the caption row only when the discount box is shown.
        const QString captions = discountShown ? "前回御請求額御入金額入金値引額繰越金額御買上額消費税" : "前回御請求額御入金額繰越金額御買上額消費税";
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 180, kTop + 2880, 8730, 270)), captions);
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 9090, kTop + 2880, 1530, 270)), QString("今回御請求額"));
    }

    // The page header as printed: title, addressee, date and period by the
    // calendar setting, the company's name and block by the invoice switches.
    void a4Header_data()
    {
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("lineDate");
        QTest::newRow("西暦") << "西暦" << true << "2024/03/25" << "[請求期間]2024年02月21日～2024年03月20日" << "24/03/05";
        QTest::newRow("和暦") << "和暦" << true << "令和06年03月25日" << "[請求期間]令和06年02月21日～令和06年03月20日" << "06/03/05";
        QTest::newRow("undated") << "西暦" << false << "" << "[請求期間]2024年02月21日～2024年03月20日" << "";
    }
    void a4Header()
    {
        QFETCH(QString, calendar);
        QFETCH(bool, dated);
        QFETCH(QString, date);
        QFETCH(QString, period);
        QFETCH(QString, lineDate);
        G.g自社年号 = calendar;
        // For this row the data expects both the header date and the first line's date to be
        // blank.
        if (!dated) hdr.日付.clear();
        // With the fax switch off, the expected company block puts the bank text directly after
        // the telephone on the same line.
        G.g自社請求書FAX = false;  // the bank then follows the telephone on its line
        fillA4Lines(3);
        const auto doc = Make請求書(InvoicePaper::A4, G, bookOf(G), hdr);
        const ReportPage& p = doc->page(0);
        // The era form of the date item is checked only for the 和暦 row.
        if (calendar == "和暦") QCOMPARE(text(p, "txtCday"), QString("令和 06年03月25日"));
        // The postal code is printed as 〒 with a hyphen after three digits (5300001 → 〒530-0001).
        // The second bank line is indented with full-width spaces.
        QCOMPARE(text(p, "txt自社情報"), QString("〒530-0001\n大阪府大阪市北区梅田1-2-3\nTEL 06-6345-0001取引銀行 三井住友銀行 梅田支店 普通 1234567\n"
                                                 "　　　　　　 りそな銀行 本町支店 当座 7654321\n"));
        // Only the first line has a date and a number; empty texts print nothing.
        QCOMPARE(texts(p, "txt日付"), lineDate.isEmpty() ? QStringList{} : QStringList{lineDate});
        QCOMPARE(texts(p, "txt伝票番号"), QStringList{"1001"});

        const auto words = pdf(*doc, "a4-header");
        QVERIFY(at(find(words, 1, "請求書"), kLeft + 8745, kTop));
        // The date box reads back as its caption followed by the date in the calendar's form, or
        // the caption alone when undated.
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 7560, kTop + 450, 2970, 270)), "日付" + date);
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 270, kTop + 615, 1440, 270)), QString("〒980-0811"));
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 270, kTop + 900, 4590, 540)), QString("宮城県仙台市青葉区一番町2-4-1青葉ビル5階"));
        QVERIFY(at(find(words, 1, "株式会社青葉商事"), kLeft + 270, kTop + 1620));
        QVERIFY(at(find(words, 1, "御中"), kLeft + 5130, kTop + 1620));
        // The PDF's text gives the full-width tilde of the period back as a wave dash.
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 270, kTop + 2160, 5580, 270)).replace(QChar(0x301C), QChar(0xFF5E)), period);
        QVERIFY(at(find(words, 1, "株式会社大和文具"), kLeft + 6300, kTop + 810));
        QVERIFY(at(find(words, 1, "本社営業部"), kLeft + 6300, kTop + 1080));
        QVERIFY(at(find(words, 1, "〒530-0001"), kLeft + 5940, kTop + 1440));
        // The column heads, joined left to right.
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 90, kTop + 3780, 10485, 360)), QString("日付伝票番号商品名数量単位単価金額"));
        // Date and slip number of the first line (the PDF's text may join them into one word).
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 120, a4Row(0), 2025, 255)), lineDate + "1001");
        QCOMPARE(p.itemsNamed("txt伝票番号").front()->rect.topLeft(), QPoint(kLeft + 1245, a4Row(0)));
    }

    // A header without a period, a customer or the company's switches.
    void a4EmptyHeader()
    {
        // A default header: no name, period or date.
        hdr = InvoiceHeader();
        // The discount is set explicitly to a zero Currency.
        hdr.入金値引 = Currency();
        for (bool* on : {&G.g自社請求書顧客名, &G.g自社請求書名称2, &G.g自社請求書郵便番号, &G.g自社請求書住所1,
                         &G.g自社請求書電話番号, &G.g自社請求書FAX, &G.g自社請求書取引銀行1, &G.g自社請求書取引銀行2})
            *on = false;
        // No lines at all, yet one page is still expected.
        fillA4Lines(0);
        const auto doc = Make請求書(InvoicePaper::A4, G, bookOf(G), hdr);
        QCOMPARE(doc->pageCount(), 1);
        const ReportPage& p = doc->page(0);
        // A default header's postal code still prints "〒0", whereas noPostalCodeNoMark shows that
        // an empty or blank code prints nothing.
        QCOMPARE(text(p, "txt郵便番号"), QString("〒0"));
        for (const char* empty : {"txt請求期間", "txtCday", "txt自社名", "txt自社名2", "txt自社情報", "txt顧客名"})
            QVERIFY2(text(p, empty).isEmpty(), empty);
        QCOMPARE(text(p, "tcp"), QString("1"));
        QVERIFY(texts(p, "txt商品名").isEmpty());
    }

    // The values of a line: quantity and price by the decimals setting, the
    // amount whole with its sign, names of more than 16 characters in 10
    // point, units cut to three characters.
    void a4LineValues_data()
    {
        // Decimals off: the raw 12345000 (1234.5) prints "1,235" and the price 1234 prints
        // "1,234". The second line's zeros print nothing, so each list has one entry.
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QStringList>("prices");
        // "#,###" prints 0 as nothing; empty values print nothing.
        QTest::newRow("decimals off") << false << QStringList{"1,235"} << QStringList{"1,234"};
        // Decimals on: two decimal places, and zeros print "0.00", so both lines appear.
        QTest::newRow("decimals on") << true << QStringList{"1,234.50", "0.00"} << QStringList{"1,234.00", "0.00"};
    }
    void a4LineValues()
    {
        QFETCH(bool, decimals);
        QFETCH(QStringList, quantities);
        QFETCH(QStringList, prices);
        G.g自社chk小数点 = decimals;
        Db work = fx_->work();
        // 16 characters: this name prints in 11 point; the next line adds one character and drops
        // to 10 point.
        const QString name16 = QStringLiteral("事務用品文具用紙封筒付箋帳簿伝票");
        // A four-character unit, expected back cut to three; amount 1,523,373.
        work.exec(R"(INSERT INTO "w請求明細" ("商品名", "単位", "数量", "単価", "金額") VALUES (?, 'ダース箱', ?, ?, ?))",
                  {name16, Currency::fromRaw(12345000).toDb(), yen(1234).toDb(), yen(1523373).toDb()});
        // Zero amount on this line; unlike quantity and price, the amount prints "0".
        work.exec(R"(INSERT INTO "w請求明細" ("商品名", "数量", "単価", "金額") VALUES (?, 0, 0, 0))", {name16 + "名"});
        // A credit with only a name and an amount; its null quantity and price print nothing, and
        // −2000 prints "-2,000".
        work.exec(R"(INSERT INTO "w請求明細" ("商品名", "金額") VALUES ('現金', ?))", {yen(-2000).toDb()});
        // A line with only a name: no amount, unit, quantity or price, which is why txt金額 has
        // three entries and txt単位 has one.
        work.exec(R"(INSERT INTO "w請求明細" ("商品名") VALUES ('  のし付'))");
        const auto doc = Make請求書(InvoicePaper::A4, G, bookOf(G), hdr);
        const ReportPage& p = doc->page(0);
        QCOMPARE(texts(p, "txt数量"), quantities);
        QCOMPARE(texts(p, "txt単価"), prices);
        QCOMPARE(texts(p, "txt金額"), (QStringList{"1,523,373", "0", "-2,000"}));
        QCOMPARE(texts(p, "txt単位"), QStringList{"ダース"});
        // The cut unit prints in 10 point.
        QCOMPARE(p.itemsNamed("txt単位").front()->font.points, 10.0);
        const auto names = p.itemsNamed("txt商品名");
        QCOMPARE(names.at(0)->font.points, 11.0);
        QCOMPARE(names.at(1)->font.points, 10.0);
        QCOMPARE(names.at(2)->font.points, 11.0);
        const auto words = pdf(*doc, "a4-values");
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 9000, a4Row(2), 1530, 255)), QString("-2,000"));
        QCOMPARE(wordsIn(words, 1, QRect(kLeft + 6840, a4Row(0), 645, 255)), QString("ダース"));
    }

    // ---------------------------------------------------- pre-printed forms

    // The forms' places: the addressee, the 発行日 (always the day of
    // printing), the period, the company, the page "k / N", the amounts (101
    // with the box of 繰越 − 入金額; 102 with the title and without it).
    void formHeader_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("calendar");
        QTest::newRow("101") << 101 << "西暦";
        QTest::newRow("102") << 102 << "西暦";
        QTest::newRow("101, era") << 101 << "和暦";
    }
    void formHeader()
    {
        QFETCH(int, form);
        QFETCH(QString, calendar);
        G.g自社年号 = calendar;
        hdr.日付.clear();  // the forms print the day of printing whatever the hand-over says
        // Paid 30,600 here: 52,000 − 30,600 = 21,400 carried (the box shown only on form 101), and
        // 21,400 + 41,250 + 4,125 = 66,775 total.
        header(52000, 30600, 0, 41250, 4125);
        fillFormLines(3);
        const auto doc = Make請求書(form == 101 ? InvoicePaper::Form101 : InvoicePaper::Form102, G, bookOf(G), hdr);
        QCOMPARE(doc->pageCount(), 1);
        const ReportPage& p = doc->page(0);
        const bool western = calendar == "西暦";
        // The issue date comes from the fixed clock, after the caption and two spaces, in the
        // calendar's form.
        QCOMPARE(text(p, "txt印刷日付"), QString(western ? "[発行日]  2024年03月25日" : "[発行日]  令和06年03月25日"));
        QCOMPARE(text(p, "txt請求期間"), QString(western ? "[請求期間] 2024年02月21日 ～ 2024年03月20日"
                                                          : "[請求期間] 令和06年02月21日 ～ 令和06年03月20日"));
        // Name and honorific are joined with one space in the form's item.
        QCOMPARE(text(p, "txt顧客名"), QString("株式会社青葉商事 御中"));
        // Only form 102 prints a title; on 101 the item is empty.
        QCOMPARE(text(p, "txtTitle"), QString(form == 102 ? "請求明細書" : ""));

        const auto words = pdf(*doc, QStringLiteral("form%1-header").arg(form));
        QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + 450, kFormTop + 1245, 1440, 270)), QString("〒980-0811"));
        QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + 450, kFormTop + 1530, 4590, 270)), QString("宮城県仙台市青葉区一番町2-4-1"));
        QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + 450, kFormTop + 2070, 4590, 540)), QString("株式会社青葉商事御中"));
        QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + 8850, kFormTop + 450, 1600, 270)), QString("Pege11"));
        QVERIFY(at(find(words, 1, "株式会社大和文具"), kFormLeft + 5220, kFormTop + 900));
        QVERIFY(at(find(words, 1, "〒530-0001"), kFormLeft + 5220, kFormTop + 1440));
        struct Box {
            int left, width;
            QString shown;
        };
        // Form 101 has six boxes, including the 21,400 carried amount. Form 102 has five, with the
        // payments after the tax and no carried box. Each entry gives the left, width and expected
        // text in twips from the form margin.
        const std::vector<Box> boxes = form == 101
            ? std::vector<Box>{{90, 1440, "52,000"}, {1530, 1440, "30,600"}, {4410, 1350, "21,400"},
                               {5775, 1440, "41,250"}, {7200, 1440, "4,125"}, {8910, 1440, "66,775"}}
            : std::vector<Box>{{270, 1530, "52,000"}, {1905, 1620, "41,250"}, {3600, 1620, "4,125"},
                               {5330, 1530, "30,600"}, {8910, 1440, "66,775"}};
        for (const Box& b : boxes) {
            QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + b.left, kFormTop + 4050, b.width, 270)), b.shown);
            // Every form box is right-aligned like the A4 boxes.
            QVERIFY(rightEdgeIn(words, 1, QRect(kFormLeft + b.left, kFormTop + 4050, b.width, 270), kFormLeft + b.left + b.width));
        }
        // The first row under the header: date "mm/dd", the slip number, the name.
        QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + 270, formRow(0), 630, 255)), QString("03/05"));
        // The slip number column starts at 990 on 101 and 900 on 102.
        QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + (form == 101 ? 990 : 900), formRow(0), 780, 255)), QString("1001"));
        QVERIFY(at(find(words, 1, item(1)), kFormLeft + (form == 101 ? 1950 : 1770), formRow(0)));
        if (form == 102) {
            QVERIFY(at(find(words, 1, "請求明細書"), kFormLeft + 180 + (2610 - 5 * 290) / 2, kFormTop + 225) || find(words, 1, "請求明細書"));
            // The running balance column.
            QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + 9250, formRow(2), 1170, 255)), QString("1,200"));
        }
    }

    // Rows flow down the page as far as the form's room goes (40 rows with
    // no top offset, one fewer with an offset of 4 twips or more) and go on
    // under a new header; no rows gives one page with the header.
    void formPages_data()
    {
        // perPage lists the expected row count of each page in order.
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("topOffset");
        QTest::addColumn<QList<int>>("perPage");
        QTest::newRow("101, no row") << 101 << 0 << 0 << QList<int>{0};
        // Exactly 40 rows fit on one page with no offset.
        QTest::newRow("101, 40 rows") << 101 << 40 << 0 << QList<int>{40};
        QTest::newRow("101, 41 rows") << 101 << 41 << 0 << QList<int>{40, 1};
        QTest::newRow("102, 41 rows") << 102 << 41 << 0 << QList<int>{40, 1};
        // 100 rows on 102 give 40 + 40 + 20.
        QTest::newRow("102, 100 rows") << 102 << 100 << 0 << QList<int>{40, 40, 20};
        // A top offset of 3 twips still leaves room for 40 rows.
        QTest::newRow("101, 40 rows, top offset 3") << 101 << 40 << 3 << QList<int>{40};
        // A top offset of 4 twips leaves room for only 39, so the 40th row moves to a second page.
        QTest::newRow("101, 40 rows, top offset 4") << 101 << 40 << 4 << QList<int>{39, 1};
    }
    void formPages()
    {
        QFETCH(int, form);
        QFETCH(int, rows);
        QFETCH(int, topOffset);
        QFETCH(QList<int>, perPage);
        // The company's top offset moves the whole print down, including the first row's top.
        G.g自社請求書TopMargin = topOffset;
        fillFormLines(rows);
        const auto doc = Make請求書(form == 101 ? InvoicePaper::Form101 : InvoicePaper::Form102, G, bookOf(G), hdr);
        QCOMPARE(doc->pageCount(), int(perPage.size()));
        int first = 1;
        for (int k = 0; k < doc->pageCount(); ++k) {
            const ReportPage& p = doc->page(k);
            // Field2 items count the rows printed on the page, one per row.
            QCOMPARE(int(texts(p, "Field2").size()), perPage[k]);
            // Field4 is the page number and Field5 the total page count.
            QCOMPARE(text(p, "Field4"), QString::number(k + 1));
            QCOMPARE(text(p, "Field5"), QString::number(perPage.size()));
            // The total box repeats on every page.
            QCOMPARE(text(p, "txt合計金額"), QString("67,375"));
            QCOMPARE(text(p, "txt住所1"), QString("宮城県仙台市青葉区一番町2-4-1"));
            if (perPage[k] > 0) {
                // Each page's first row continues the numbering; page 2 of 41 rows starts at
                // item(41).
                QCOMPARE(texts(p, "Field2").front(), item(first));
                // The first row follows the offset: an offset of 4 puts it at formRow(0, 504) =
                // 5404.
                QCOMPARE(p.itemsNamed("Field2").front()->rect.y(), formRow(0, kFormTop + topOffset));
            }
            // Advances to the number of the next page's first row.
            first += perPage[k];
        }
        // Only this case goes through the PDF, to see the second page's row and page box.
        if (rows == 41 && form == 101) {
            int pdfPages = 0;
            const auto words = pdf(*doc, "form101-41", &pdfPages);
            QCOMPARE(pdfPages, 2);
            QVERIFY(at(find(words, 2, item(41)), kFormLeft + 1950, formRow(0)));
            // The second page's box ends with page 2 of 2, joined without spaces.
            QCOMPARE(wordsIn(words, 2, QRect(kFormLeft + 8850, kFormTop + 450, 1600, 270)), QString("Pege22"));
        }
    }

    // The company's offsets move the whole print on the paper.
    void formOffsets_data()
    {
        QTest::addColumn<int>("leftOffset");
        QTest::addColumn<int>("topOffset");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("150 and 100") << 150 << 100;
        // Negative offsets move the print up and to the left.
        QTest::newRow("up and left") << -200 << -100;
    }
    void formOffsets()
    {
        QFETCH(int, leftOffset);
        QFETCH(int, topOffset);
        G.g自社請求書LeftMargin = leftOffset;
        G.g自社請求書TopMargin = topOffset;
        fillFormLines(1);
        // Both forms are checked with the same expected positions for these three items.
        for (InvoicePaper paper : {InvoicePaper::Form101, InvoicePaper::Form102}) {
            const auto doc = Make請求書(paper, G, bookOf(G), hdr);
            const ReportPage& p = doc->page(0);
            // With offsets 150 and 100 the address starts at (880 + 150 + 450, 500 + 100 + 1530) =
            // (1480, 2130).
            QCOMPARE(p.itemsNamed("txt住所1").front()->rect.topLeft(), QPoint(880 + leftOffset + 450, 500 + topOffset + 1530));
            QCOMPARE(p.itemsNamed("txt合計金額").front()->rect.topLeft(), QPoint(880 + leftOffset + 8910, 500 + topOffset + 4050));
            // The first row's date sits at the row origin, 4900 below the shifted top.
            QCOMPARE(p.itemsNamed("txt日付").front()->rect.topLeft(), QPoint(880 + leftOffset + 270, 500 + topOffset + 4900));
        }
    }

    // The decimal columns beside the whole parts: a quantity of 0.5 prints
    // nothing in its whole place and "5" beside it; a price of 1200 prints
    // grouped with two blanks beside it; nothing beside them with the
    // decimals setting off.
    void formDecimalColumns_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("decimals");
        QTest::newRow("102, decimals on") << 102 << true;
        QTest::newRow("101, decimals on") << 101 << true;
        QTest::newRow("102, decimals off") << 102 << false;
    }
    void formDecimalColumns()
    {
        QFETCH(int, form);
        QFETCH(bool, decimals);
        G.g自社chk小数点 = decimals;
        Db work = fx_->work();
        // The lines are written through Write請求明細印刷 from this sales list table, so the split into
        // whole and decimal parts comes from that function.
        work.exec(R"(DELETE FROM "w売上一覧")");
        // Quantity raw 5000 is 0.5, price 1200, amount 600.
        work.exec(R"(INSERT INTO "w売上一覧" ("日付", "伝票番号", "商品名", "単位", "数量", "単価", "金額")
                     VALUES ('2024/03/05', 12, 'コピー用紙', '箱', ?, ?, ?))",
                  {Currency::fromRaw(5000).toDb(), yen(1200).toDb(), yen(600).toDb()});
        // Quantity raw 122500 is 12.25 and price raw 15005000 is 1500.5.
        work.exec(R"(INSERT INTO "w売上一覧" ("商品名", "単位", "数量", "単価", "金額") VALUES ('トナー', '個', ?, ?, ?))",
                  {Currency::fromRaw(122500).toDb(), Currency::fromRaw(15005000).toDb(), yen(18381).toDb()});
        Write請求明細印刷(work, G, "w売上一覧");
        const auto doc = Make請求書(form == 101 ? InvoicePaper::Form101 : InvoicePaper::Form102, G, bookOf(G), hdr);
        const ReportPage& p = doc->page(0);
        // Only "12" appears, because 0.5 has an empty whole part.
        QCOMPARE(texts(p, "txt数量"), QStringList{"12"});
        QCOMPARE(texts(p, "txt単価"), (QStringList{"1,200", "1,500"}));
        // 0.5 → "5", 12.25 → "25"; with decimals off no decimal items exist at all.
        QCOMPARE(texts(p, "txt数量小数部"), (decimals ? QStringList{"5", "25"} : QStringList{}));
        // The whole price 1200 gets two blanks beside it; 1500.5 gets "5".
        QCOMPARE(texts(p, "txt単価小数部"), (decimals ? QStringList{"  ", "5"} : QStringList{}));
        QCOMPARE(texts(p, "txt金額"), (QStringList{"600", "18,381"}));
        const auto words = pdf(*doc, QStringLiteral("form%1-decimals").arg(form));
        // The decimal columns' left edges differ by form: 6675 and 8595 on 101, 5855 and 7775 on
        // 102.
        const int quantityDigits = form == 101 ? 6675 : 5855;
        const int priceDigits = form == 101 ? 8595 : 7775;
        // Blanks make no PDF word, so the empty expectation and the two-blank price column both
        // read back as "".
        QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + quantityDigits, formRow(0), 315, 255)), QString(decimals ? "5" : ""));
        QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + quantityDigits, formRow(1), 315, 255)), QString(decimals ? "25" : ""));
        QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + priceDigits, formRow(1), 315, 255)), QString(decimals ? "5" : ""));
        // The grouped whole price of row 0 in its own column.
        QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + (form == 101 ? 7470 : 6650), formRow(0), form == 101 ? 1155 : 1065, 255)),
                 QString("1,200"));
    }

    // A return of less than one: the forms print the whole part with its
    // sign ("-0") and the decimal digits beside it, as the slip form prints
    // them, for the quantity and for the price; -2.25 keeps its "-2".
    void formSignOfAFraction_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("wholeQuantity");
        QTest::addColumn<QString>("wholePrice");
        for (int form : {101, 102}) {
            // 101 and 102 each get all three cases.
            QTest::addRow("%d, quantity -0.5", form) << form << "-0.5" << "1200" << "-0" << "1,200";
            QTest::addRow("%d, price -0.25", form) << form << "3" << "-0.25" << "3" << "-0";
            QTest::addRow("%d, quantity -2.25", form) << form << "-2.25" << "100" << "-2" << "100";
        }
    }
    void formSignOfAFraction()
    {
        QFETCH(int, form);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, wholeQuantity);
        QFETCH(QString, wholePrice);
        G.g自社chk小数点 = true;
        // The data strings always parse, so the optional is dereferenced directly.
        const Currency q = *Currency::parse(quantity);
        const Currency u = *Currency::parse(price);
        // The characters of the slip form.
        QCOMPARE(WholePartText(q), wholeQuantity);
        QCOMPARE(WholePartText(u), wholePrice);
        Db work = fx_->work();
        work.exec(R"(DELETE FROM "w売上一覧")");
        work.exec(R"(INSERT INTO "w売上一覧" ("日付", "伝票番号", "商品名", "単位", "数量", "単価", "金額")
                     VALUES ('2024/03/05', 12, '返品', '箱', ?, ?, ?))",
                  {q.toDb(), u.toDb(), yen(-600).toDb()});
        Write請求明細印刷(work, G, "w売上一覧");
        const auto doc = Make請求書(form == 101 ? InvoicePaper::Form101 : InvoicePaper::Form102, G, bookOf(G), hdr);
        const ReportPage& p = doc->page(0);
        // The forms' items must carry the same whole-part texts.
        QCOMPARE(text(p, "txt数量"), wholeQuantity);
        QCOMPARE(text(p, "txt単価"), wholePrice);
        const auto words = pdf(*doc, QStringLiteral("form%1-sign-%2-%3").arg(form).arg(quantity, price));
        const bool f101 = form == 101;
        auto shown = [&](int left, int width) { return wordsIn(words, 1, QRect(kFormLeft + left, formRow(0), width, 255)); };
        QCOMPARE(shown(f101 ? 5780 : 4935, 855), wholeQuantity);
        // Compared trimmed, since padding blanks give no PDF word.
        QCOMPARE(shown(f101 ? 6675 : 5855, 315), DecimalDigits(q).trimmed());
        QCOMPARE(shown(f101 ? 7470 : 6650, f101 ? 1155 : 1065), wholePrice);
        QCOMPARE(shown(f101 ? 8595 : 7775, 315), DecimalDigits(u).trimmed());
        // The return's amount keeps its minus sign in the amount column.
        QCOMPARE(shown(f101 ? 9000 : 8070, f101 ? 1350 : 1170), QString("-600"));
    }

    // An addressee without a postal code prints no lone postal mark on any
    // of the three papers (an emptied header's "0" still prints "〒0").
    void noPostalCodeNoMark_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("code");
        // 0 stands for the A4 paper in this data column.
        for (int paper : {0, 101, 102}) {
            QTest::addRow("%d, empty", paper) << paper << "";
            QTest::addRow("%d, blanks", paper) << paper << "   ";
        }
    }
    void noPostalCodeNoMark()
    {
        QFETCH(int, paper);
        QFETCH(QString, code);
        hdr.郵便番号 = code;
        const InvoicePaper chosen = paper == 0 ? InvoicePaper::A4 : paper == 101 ? InvoicePaper::Form101 : InvoicePaper::Form102;
        // A4 reads w請求明細 and the forms read w請求明細印刷, so each paper gets its own table filled.
        if (chosen == InvoicePaper::A4) fillA4Lines(1);
        else fillFormLines(1);
        const auto doc = Make請求書(chosen, G, bookOf(G), hdr);
        const ReportPage& p = doc->page(0);
        // An empty or blank code leaves the postal item with no text, while the address below it
        // still prints.
        QCOMPARE(text(p, "txt郵便番号"), QString());
        QCOMPARE(text(p, "txt住所1"), QString("宮城県仙台市青葉区一番町2-4-1"));
        const auto words = pdf(*doc, QStringLiteral("no-postal-%1").arg(paper));
        // Where the addressee's postal code would print on each paper.
        const QRect place = chosen == InvoicePaper::A4 ? QRect(kLeft + 270, kTop + 615, 1440, 270)
                                                       : QRect(kFormLeft + 450, kFormTop + 1245, 1440, 270);
        QCOMPARE(wordsIn(words, 1, place), QString());
        // The company's own block keeps its postal code.
        QVERIFY(find(words, 1, "〒530-0001"));
        // No word anywhere on the page may be the mark alone.
        for (const PdfWord& w : words) QVERIFY2(w.text != "〒", "a lone postal mark");
    }

    // ------------------------------------------- invoices from the ledger

    // A customer's period with an opening balance before it, slips, their
    // tax, a payment taken on a slip, a payment and its discount and the
    // period's tax: on every paper the printed boxes add up to 今回御請求額,
    // which is the ledger's balance at the period end; the A4 invoice shows
    // the discount apart, the forms count it among the payments.
    void invoicesOfALedger_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::newRow("A4") << "Ａ４白紙";
        QTest::newRow("専用101") << "専用101";
        QTest::newRow("専用102") << "専用102";
    }
    void invoicesOfALedger()
    {
        QFETCH(QString, paper);
        // The paper setting is what CurrentInvoicePaper reads further down.
        G.g自社請求書用紙 = paper;
        {
            Db db = fx_->data();
            // Inserts one ledger row for customer 7 with tax class 外税. Kind 1 rows get quantity 1
            // and a unit price equal to the amount; other kinds store null quantity and price.
            // Amount and payment are null when not given.
            auto row = [&db](const char* when, QVariant number, int kind, int line, const char* name, std::optional<qint64> amount,
                             std::optional<qint64> paid) {
                db.exec(R"(INSERT INTO "顧客元帳" ("顧客コード", "日付", "伝票番号", "伝票区分", "行番号", "商品名", "数量", "単価",
                                                   "金額", "入金額", "税区分") VALUES (7, ?, ?, ?, ?, ?, ?, ?, ?, ?, '外税'))",
                        {QString::fromUtf8(when), number, kind, line, QString::fromUtf8(name), kind == 1 ? yen(1).toDb() : dbNullInt(),
                         kind == 1 ? yen(*amount).toDb() : dbNullInt(), amount ? yen(*amount).toDb() : dbNullInt(),
                         paid ? yen(*paid).toDb() : dbNullInt()});
            };
            db.transaction([&] {
                db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "締日") VALUES (7, '青葉商事', 20))");
                // The opening balance of 52,000, dated before the period starts.
                row("2024/01/31 00:00:01", 0, 0, 0, "売上期首", 52000, {});
                // Slip 21 has two lines, 30,000 + 11,250 = 41,250 in sales.
                row("2024/03/01 10:00:00", 21, 1, 1, "コピー用紙", 30000, {});
                row("2024/03/01 10:00:00", 21, 1, 2, "トナー", 11250, {});
                // 600 paid on the slip itself.
                row("2024/03/01 10:00:00", 21, 7, 1, " 伝票入金", {}, 600);
                // A payment of 30,000 and a discount of 1,200 share one slip number.
                row("2024/03/10 23:59:59", 9999999, 21, 1, "振込", {}, 30000);
                row("2024/03/10 23:59:59", 9999999, 23, 2, "入金値引き", {}, 1200);
                // The period's tax, 4,125.
                row("2024/03/20 23:59:50", dbNullInt(), 15, 1, "消費税", 4125, {});
                // A slip after the period end; it must not reach the invoice.
                row("2024/03/25 10:00:00", 22, 1, 1, "封筒", 900, {});
                // Calc残高 fills the ledger's running balance for customer 7 from the given start.
                Calc残高(db, 7, QStringLiteral("1990/01/01"));
            });
        }
        // The balance at period end is the last row on or before the end: latest date first and,
        // among rows with the same date, the highest kind.
        const Currency ledgerEnd = *Currency::fromDb(fx_->data().scalar(
            R"(SELECT "残高" FROM "顧客元帳" WHERE "日付" <= '2024/03/20 23:59:59' ORDER BY "日付" DESC, "伝票区分" DESC LIMIT 1)"));
        // 52,000 + 41,250 − 600 − 30,000 − 1,200 + 4,125 = 65,575.
        QCOMPARE(ledgerEnd, yen(52000 + 41250 - 600 - 30000 - 1200 + 4125));

        G.g顧客名称 = QStringLiteral("青葉商事");
        G.g顧客敬称 = QStringLiteral("様");
        G.g顧客郵便番号 = QStringLiteral("980-0811");
        G.g顧客住所1 = QStringLiteral("宮城県仙台市青葉区一番町2-4-1");
        G.g顧客住所2 = QStringLiteral("青葉ビル5階");
        // The addressee is built from the customer fields just set in G.
        const InvoiceAddressee to{G.g顧客名称, G.g顧客敬称, G.g顧客郵便番号, G.g顧客住所1, G.g顧客住所2};
        Db work = OpenSalesListWork(bookOf(G));
        SalesListQuery q;
        q.顧客コード = 7;
        q.開始日 = QDate(2024, 2, 21);
        q.終了日 = QDate(2024, 3, 20);
        // The sales list for the period is read into the work file, and its figures feed the
        // header builder chosen for the paper.
        Read売上一覧(work, G, q);
        const SalesListFigures f = Calc売上一覧集計(work, q);
        const InvoicePaper chosen = CurrentInvoicePaper(G);
        // A4 and the forms use different builders, which split the payments differently.
        hdr = chosen == InvoicePaper::A4 ? SetPrnData請求書A4_売上一覧(work, to, q, f)
                                         : SetPrnData請求書専用伝票_売上一覧(work, G, to, q, f);
        const auto doc = Make請求書(chosen, G, bookOf(G), hdr);
        QVERIFY(doc);
        const ReportPage& p = doc->page(0);
        auto box = [&p](const char* name) { return Currency::parse(text(p, name)).value_or(Currency()); };
        const auto words = pdf(*doc, "ledger-" + paper);
        const QString endShown = formatNumber(ledgerEnd, u"#,##0");
        if (chosen == InvoicePaper::A4) {
            // A4: payments 30,000 + 600 = 30,600, with the 1,200 discount shown apart. Carried is
            // 52,000 − 30,600 − 1,200 = 20,200, and 20,200 + 41,250 + 4,125 = 65,575.
            QCOMPARE(text(p, "txt入金計"), QString("30,600"));
            QCOMPARE(text(p, "txt入金値引"), QString("1,200"));
            QCOMPARE(box("txt前回請求額") - box("txt入金計") - box("txt入金値引"), box("txt繰越"));
            QCOMPARE(box("txt繰越") + box("txt売上計") + box("txt税計"), ledgerEnd);
            QCOMPARE(box("txt残高計"), ledgerEnd);
            QCOMPARE(wordsIn(words, 1, QRect(kLeft + 9090, kTop + 3240, 1440, 270)), endShown);
            QCOMPARE(text(p, "tcp"), QString("1"));
        } else {
            // The forms count the discount among payments: 30,600 + 1,200 = 31,800. Form 101's
            // carried box is 52,000 − 31,800 = 20,200.
            QCOMPARE(text(p, "txt入金計"), QString("31,800"));
            QCOMPARE(box("txt前回請求") - box("txt入金計") + box("txt売上計") + box("txt税計"), ledgerEnd);
            QCOMPARE(box("txt合計金額"), ledgerEnd);
            if (chosen == InvoicePaper::Form101) QCOMPARE(text(p, "txt繰越"), QString("20,200"));
            QCOMPARE(wordsIn(words, 1, QRect(kFormLeft + 8910, kFormTop + 4050, 1440, 270)), endShown);
        }
        QCOMPARE(text(p, "txt売上計"), QString("41,250"));
        QCOMPARE(text(p, "txt税計"), QString("4,125"));
        // The slip after the period end prints nowhere on the page.
        QCOMPARE(p.findText("封筒"), nullptr);  // after the period
        QCOMPARE(text(p, "txt郵便番号"), QString("〒980-0811"));
        // The first line's date prints whole inside its place.
        QCOMPARE(text(p, "txt日付").section('|', 0, 0), QString(chosen == InvoicePaper::A4 ? "24/03/01" : "03/01"));
        // The date must fit its item without being clipped.
        QVERIFY(!p.itemsNamed("txt日付").front()->clipped);
    }

    // ---------------------------------------------------------- running

    // Lines that cannot be read: the operator is told, nothing is shown or
    // printed, no pages come back.
    void unreadableLines_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("table");
        QTest::newRow("A4") << "Ａ４白紙" << "w請求明細";
        QTest::newRow("専用101") << "専用101" << "w請求明細印刷";
        QTest::newRow("専用102") << "専用102" << "w請求明細印刷";
    }
    void unreadableLines()
    {
        QFETCH(QString, paper);
        QFETCH(QString, table);
        G.g自社請求書用紙 = paper;
        // Dropping the lines table the paper reads makes reading fail.
        fx_->work().exec(QStringLiteral(R"(DROP TABLE "%1")").arg(table));
        int dialogs = 0;
        // The hook counts dialog openings; with unreadable lines it must never run.
        setReportPrintDialog([&](QPrinter&, QWidget*) { return ++dialogs, true; });
        // Both the preview path and the print path are checked.
        for (bool preview : {true, false}) {
            msgs_->clear();
            const auto doc = Print請求書(CurrentInvoicePaper(G), G, bookOf(G), hdr, preview);
            QVERIFY(doc);
            // A document still comes back, but with no pages.
            QCOMPARE(doc->pageCount(), 0);
            QCOMPARE(int(msgs_->shown.size()), 1);
            QCOMPARE(msgs_->shown[0].title, QString("読込みエラー"));
            // Only the start of the text is fixed; the rest is not checked.
            QVERIFY(msgs_->shown[0].text.startsWith("請求書の明細 を読み込めませんでした。"));
        }
        // The printer dialog was never opened.
        QCOMPARE(dialogs, 0);
        QVERIFY(previews().isEmpty());
        msgs_->clear();
        // Make請求書 returns null on the same failure and shows one message.
        QCOMPARE(Make請求書(CurrentInvoicePaper(G), G, bookOf(G), hdr), nullptr);
        QCOMPARE(int(msgs_->shown.size()), 1);
    }

    // Printing goes through the printer dialog; the preview shows the pages
    // in a window titled "請求書".
    void printAndPreview()
    {
        // 40 lines give pages of 33 + 7, so two pages.
        fillA4Lines(40);
        const QString out = fx_->dir.filePath("printer.pdf");
        int dialogs = 0;
        // The scripted dialog sends the printer's output to a PDF file, so the printed pages can
        // be counted.
        setReportPrintDialog([&](QPrinter& printer, QWidget*) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        });
        auto doc = Print請求書(InvoicePaper::A4, G, bookOf(G), hdr, false);
        QCOMPARE(dialogs, 1);
        QCOMPARE(doc->pageCount(), 2);
        QCOMPARE(int(pdfPages(out).size()), 2);
        QVERIFY(previews().isEmpty());
        // The preview opens no printer dialog, so the count stays at 1.
        doc = Print請求書(InvoicePaper::A4, G, bookOf(G), hdr, true);
        QCOMPARE(dialogs, 1);
        QCOMPARE(previews().size(), 1);
        QCOMPARE(previews()[0]->windowTitle(), QString("請求書"));
        QCOMPARE(previews()[0]->pageCount(), 2);
    }
};

// QTEST_MAIN supplies main and runs each private slot with init before it and cleanup after it.
QTEST_MAIN(TestInvoiceReport)
#include "tst_invoice_report.moc"

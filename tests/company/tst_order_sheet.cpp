// The order sheets rpt伝票発注用紙 and rptピコット伝票発注用紙 over the order
// work table: the layout the edition chooses, its addressee, the ordering
// company's block, the total as the screen shows it, every product line
// (ordered or not), the bands and rules of each layout, read back from the
// PDF and from the engine's record; printing through the printer dialog.
//
// With OZK_SCREENSHOT_DIR set, the first page of each layout is saved there
// as a picture (docs/report-order-sheet-*.png come from it).
#include "clock.h"
#include "company_fixture.h"
#include "fixture.h"
#include "message_seam.h"
#include "order_sheet.h"
#include "report_pdf.h"
#include "slip_paper.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTest>

#include <cmath>

namespace {

// Tests the order sheet, built from the order work table, under each edition's layout. The checks
// cover the addressee, the ordering company's block, the date, the total and every catalogue line.
// Each test fills the work table through fillOrder, builds the sheet with Make伝票発注用紙 or
// Print伝票発注用紙, and checks the positioned items of the page in twips. The exported PDF's words are
// then checked in points. init and cleanup reset the shared G settings, the clock, the print
// dialog hook and the message seam around every test.
constexpr double kHalfMm = 72.0 / 25.4 / 2.0;
// Twips to points at 20 per point. With kHalfMm, half a millimetre in points (about 1.42), the
// total's right edge 1400+4590-120 = 5870 twips = 293.5 pt may be off by about 3.8 pt.
double pt(double twips) { return twips / 20.0; }

// What the company screen hands over: its edition, its folder and the total.
OrderSheetValues order(const QString& total) { return {G.gEdition, G.gAppDir, total}; }

}  // namespace

class TestOrderSheet : public QObject {
    Q_OBJECT

private:
    // Recreated in init and released in cleanup, so each test starts from a fresh data folder and
    // an empty message log.
    std::unique_ptr<DataFolderFixture> fx;
    std::unique_ptr<ScriptedMessages> msgs;

    // The template's catalogue in the order table, with 3 of KT-101 and 10 of KT-201.
    void fillOrder()
    {
        // Read価格表 loads the catalogue rows; the amounts are then written directly, not computed.
        // KT-201's 34,000 stands beside a unit price of 3,900 in the PDF check, so the sheet
        // prints the stored amount. The two amounts sum to the 48,400 passed as total.
        Db work = fx->work();
        Read価格表(work, G.gDataFile);
        work.exec(R"(UPDATE "w専用伝票発注明細" SET "数量" = ?, "金額" = ? WHERE "型番" = 'KT-101')",
                  {Currency::fromInt(3).toDb(), Currency::fromInt(14400).toDb()});
        work.exec(R"(UPDATE "w専用伝票発注明細" SET "数量" = ?, "金額" = ? WHERE "型番" = 'KT-201')",
                  {Currency::fromInt(10).toDb(), Currency::fromInt(34000).toDb()});
    }
    QString pdf(const ReportDocument& doc, const QString& name)
    {
        const QString path = fx->dir.filePath(name + ".pdf");
        // qFail records the failure but the path is still returned, so later reads report their
        // own error.
        if (!doc.exportPdf(path)) QTest::qFail("PDF not written", __FILE__, __LINE__);
        return path;
    }
    // Groups words by rounded yMax in ascending order, keeping each row's words in arrival order;
    // 100.4 and 100.6 fall into separate rows 100 and 101.
    static QStringList lineTexts(const std::vector<PdfWord>& words)
    {
        // The words of each printed line, joined, top to bottom.
        std::map<int, QStringList> rows;
        for (const PdfWord& w : words) rows[int(std::lround(w.yMax))] << w.text;
        QStringList out;
        for (auto& [y, l] : rows) out << l.join(' ');
        return out;
    }

private slots:
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        msgs = std::make_unique<ScriptedMessages>();
        // The trailing slash matters because dealersAddressee appends the file name directly.
        G.gAppDir = fx->dir.path() + "/";
        G.g自社顧客名 = "株式会社みなと商会";
        G.g自社郵便番号 = "1000001";
        G.g自社住所1 = "東京都千代田区千代田1-1";
        G.g自社電話番号 = "03-1111-2222";
        G.g自社fax = "03-1111-3333";
        G.g自社年号 = "西暦";
        // Fixed so the printed date is always 2024/05/01, or R06/05/01 in the era style.
        Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
    }
    void cleanup()
    {
        Clock::reset();
        // Clears the dialog hook so a lambda capturing a finished test's locals is never called
        // later.
        setReportPrintDialog({});
        msgs.reset();
        fx.reset();
    }

    void layoutByEdition_data();
    void layoutByEdition();
    void eraDate();
    void dealersAddressee();
    void printThroughTheDialog();
    void unreadableOrderIsTold();
};

void TestOrderSheet::layoutByEdition_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("addressee");
    QTest::addColumn<QStringList>("contact");
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("rules");
    QTest::addColumn<int>("printWidth");

    const SlipPaperTexts t = builtInSlipPaperTexts();
    // Per edition: addressee and contact from the built-in texts, the first line's offset below
    // the top margin, the line pitch, whether each line has a Line2 rule, and the print width, all
    // in twips.
    QTest::newRow("standard edition") << "KT" << t.distributor.name << t.distributor.contact << 5520 << 330 << true << 8880;
    QTest::newRow("ピコット edition") << "ピコット" << t.seller.name << t.seller.contact << 5490 << 315 << false << 9360;
}

void TestOrderSheet::layoutByEdition()
{
    QFETCH(QString, edition);
    QFETCH(QString, addressee);
    QFETCH(QStringList, contact);
    QFETCH(int, header);
    QFETCH(int, row);
    QFETCH(bool, rules);
    QFETCH(int, printWidth);
    G.gEdition = edition;
    fillOrder();

    // Built with an empty total only to read the layout's print width.
    const auto layout = OrderSheetLayout(G, bookOf(G), order({}));
    QCOMPARE(layout->printWidth(), printWidth);
    const auto doc = Make伝票発注用紙(G, bookOf(G), order("48,400"));
    QVERIFY(doc);
    QCOMPARE(doc->pageCount(), 1);
    QCOMPARE(doc->title, QString("伝票発注書"));
    const ReportPage& page = doc->page(0);

    // Addressee and contact block.
    QCOMPARE(page.itemsNamed("Label2").at(0)->text, addressee + "　御中");
    QCOMPARE(page.itemsNamed("Label3").at(0)->text, contact.join("\r\n"));
    // The page header starts at the top and left margins; the lines follow it.
    QCOMPARE(page.itemsNamed("Label1").at(0)->rect.topLeft(), QPoint(1400 + 3420, 1440 + 180));
    const auto names = page.itemsNamed("txt品名");
    QCOMPARE(int(names.size()), 5);  // every product of the catalogue
    // Standard edition: 1440 + 5520 = 6960 twips for the first product line, the next one 330
    // lower.
    QCOMPARE(names[0]->rect.top(), 1440 + header);
    QCOMPARE(names[1]->rect.top() - names[0]->rect.top(), row);
    int ruleCount = 0;
    // The bool adds 1 for each Line2 rule; the standard layout draws one per product line.
    for (const ReportItem& it : page.items) ruleCount += it.kind == ReportItem::Kind::Line && it.name == "Line2";
    QCOMPARE(ruleCount, rules ? 5 : 0);

    // What the PDF shows.
    const QString path = pdf(*doc, edition == "KT" ? "standard" : "picot");
    const auto pages = pdfPages(path);
    QCOMPARE(int(pages.size()), 1);
    // A4 portrait in points, within a point.
    QVERIFY(std::abs(pages[0].width() - 595.3) < 1 && std::abs(pages[0].height() - 841.9) < 1);  // A4 portrait
    QString error;
    const auto words = pdfWords(path, &error);
    QVERIFY2(!words.empty(), qPrintable(error));
    const QStringList lines = lineTexts(words);
    // PDF words are joined with ASCII spaces, so the full-width spaces in the expected texts are
    // replaced before searching.
    const QString all = lines.join('\n');
    for (const QString& expected :
         {QString("伝票発注書"), addressee + " 御中", QString(contact[0]).replace("　", " "), QString(contact[2]).replace("　", " "),
          QString("日付 2024/05/01"), QString("品 名 数 量 単 価 金 額"),
          QString("ユーザー名 株式会社みなと商会"), QString("郵便番号 1000001"), QString("電話番号 03-1111-2222"),
          QString("合計金額 48,400"), QString("窓付き封筒 長3 (500枚) 3,500"), QString("納品書 3枚複写 (100組) 3 4,800 14,400"),
          QString("請求書 単票 (500枚) 10 3,900 34,000")})
        QVERIFY2(all.contains(expected), qPrintable(expected + "\n---\n" + all));
    // Lines in table order: model codes descending.
    QVERIFY(all.indexOf("窓付き封筒") < all.indexOf("請求明細書") && all.indexOf("請求明細書") < all.indexOf("納品書 3枚複写"));
    // The total stands right-aligned in its box (1800 to 4590, padding 120).
    for (const PdfWord& w : words)
        if (w.text == "48,400") QVERIFY(std::abs(w.xMax - pt(1400 + 4590 - 120)) < 2 * kHalfMm + 1);

    if (const QString dir = qEnvironmentVariable("OZK_SCREENSHOT_DIR"); !dir.isEmpty()) {
        const QSize paper = doc->paperTwips();
        // 14.4 twips per pixel is 1440 / 14.4 = 100 pixels per inch.
        QImage img(qRound(paper.width() / 14.4), qRound(paper.height() / 14.4), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(1 / 14.4, 1 / 14.4);
        doc->renderPage(p, 0);
        p.end();
        QVERIFY(img.save(dir + (edition == "KT" ? "/report-order-sheet.png" : "/report-order-sheet-picot.png")));
    }
}

void TestOrderSheet::eraDate()
{
    // Era style: 2024 prints as R06.
    G.g自社年号 = "和暦";
    fillOrder();
    const auto doc = Make伝票発注用紙(G, bookOf(G), order("0"));
    QVERIFY(doc);
    QCOMPARE(doc->page(0).itemsNamed("txt日付").at(0)->text, QString("R06/05/01"));
    // With nothing ordered every product still prints, with an empty quantity and amount.
    Db work = fx->work();
    // Clears every quantity and amount, leaving nothing ordered.
    work.exec(R"(UPDATE "w専用伝票発注明細" SET "数量" = NULL, "金額" = NULL)");
    const auto empty = Make伝票発注用紙(G, bookOf(G), order("0"));
    QCOMPARE(int(empty->page(0).itemsNamed("txt品名").size()), 5);
    for (const ReportItem* it : empty->page(0).itemsNamed("txt数量")) QCOMPARE(it->text, QString());
    for (const ReportItem* it : empty->page(0).itemsNamed("txt金額")) QCOMPARE(it->text, QString());
    // The first line is 窓付き封筒, whose unit price still prints while its quantity and amount stay
    // empty.
    QCOMPARE(empty->page(0).itemsNamed("txt単価").at(0)->text, QString("3,500"));
    QCOMPARE(empty->page(0).itemsNamed("txt合計").at(0)->text, QString("0"));
}

void TestOrderSheet::dealersAddressee()
{
    // A slip-paper.json in the app folder replaces the built-in distributor name and contact
    // lines.
    QFile f(G.gAppDir + "slip-paper.json");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"addressee": {"distributor": {"name": "山本紙業株式会社", "contact": ["FAX 06-0000-1111", "振込先 なにわ銀行", "大阪市北区"]}}})");
    f.close();
    fillOrder();
    // Set after fillOrder; the KT edition addresses the distributor, so the file's name and its
    // three contact lines, joined by CRLF, appear.
    G.gEdition = "KT";
    const auto doc = Make伝票発注用紙(G, bookOf(G), order("48,400"));
    QCOMPARE(doc->page(0).itemsNamed("Label2").at(0)->text, QString("山本紙業株式会社　御中"));
    QCOMPARE(doc->page(0).itemsNamed("Label3").at(0)->text, QString("FAX 06-0000-1111\r\n振込先 なにわ銀行\r\n大阪市北区"));
}

void TestOrderSheet::printThroughTheDialog()
{
    fillOrder();
    const QString out = fx->dir.filePath("printed.pdf");
    bool accept = false;
    int dialogs = 0;
    // Counts each dialog, redirects output to a PDF file and answers with accept, which the test
    // flips between calls.
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return accept;
    });
    // Cancelled: nothing printed.
    QVERIFY(!Print伝票発注用紙(G, bookOf(G), order("48,400")));
    // The cancelled dialog makes printing return false and leaves no file.
    QCOMPARE(dialogs, 1);
    QVERIFY(!QFile::exists(out));
    accept = true;
    QVERIFY(Print伝票発注用紙(G, bookOf(G), order("48,400")));
    QCOMPARE(dialogs, 2);
    QString error;
    const auto words = pdfWords(out, &error);
    QVERIFY2(!words.empty(), qPrintable(error));
    QVERIFY(std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "48,400"; }));
    // A successful print shows no message.
    QVERIFY(msgs->shown.empty());
}

void TestOrderSheet::unreadableOrderIsTold()
{
    // A missing work file makes the data read fail.
    G.gWorkFile = fx->dir.filePath("missing.mdb");
    int dialogs = 0;
    // The comma operator counts the call and still accepts.
    setReportPrintDialog([&](QPrinter&, QWidget*) { return ++dialogs, true; });
    QVERIFY(!Print伝票発注用紙(G, bookOf(G), order("0")));
    // The failure is reported before any dialog opens, with exactly one message naming the order
    // sheet's data.
    QCOMPARE(dialogs, 0);
    QCOMPARE(msgs->shown.size(), size_t(1));
    QVERIFY(msgs->shown[0].text.startsWith("伝票発注書の印刷データ を読み込めませんでした。"));
}

QTEST_MAIN(TestOrderSheet)
#include "tst_order_sheet.moc"

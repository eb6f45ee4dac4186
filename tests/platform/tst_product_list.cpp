// The product list rpt商品リスト over the product screen's work table:
// pages, header, ruling, columns and formats, read back from the PDF and
// from the engine's record; preview and printing as the screen calls them.
#include "clock.h"
#include "fixture.h"
#include "message_seam.h"
#include "product_list.h"
#include "report_preview.h"
#include "spoiled_page.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPrinter>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "report_pdf.h"

namespace {

// Half a millimetre in points: 72 points to the inch, 25.4 mm to the inch, halved, about 1.417 pt.
// Every position read back from the PDF may be off from its twips by this much.
constexpr double kHalfMm = 72.0 / 25.4 / 2.0;
// Twips are twentieths of a point, so 1440 twips give 72 pt, one inch.
double pt(double twips) { return twips / 20.0; }

// The layout's page: A4 portrait, left margin 1400, top 1440.
constexpr int kLeft = 1400;
constexpr int kTop = 1440;
// Height of the page header band in twips; the first product row starts this far below the top
// margin, at 1440 + 1215 = 2655.
constexpr int kHeader = 1215;
// Height of one product row in twips; each further row starts this much lower.
constexpr int kRow = 285;
// Worked: 16838 is the A4 height in twips; 16838 - 1440 - 300 - 1215 = 13883, and 13883 / 285 =
// 48.7, so 48 whole rows fit.
constexpr int kRowsPerPage = 48;  // (16838 - 1440 - 300 - 1215) / 285

// One row of test data; the price is whole yen and goes into the table through Currency::fromInt.
struct Product {
    const char16_t* name;
    const char16_t* unit;
    qint64 price;  // yen
};

// Sixty products of an office-supplies dealer.
const Product kProducts[] = {
    {u"ボールペン　黒", u"本", 120},         {u"ボールペン　赤", u"本", 120},
    {u"シャープペンシル　0.5mm", u"本", 350}, {u"消しゴム", u"個", 80},
    {u"コピー用紙　A4　500枚", u"冊", 480},  {u"コピー用紙　A3　500枚", u"冊", 980},
    {u"クリアファイル　A4", u"枚", 30},      {u"ホッチキス", u"個", 860},
    {u"ホッチキス針　No.10", u"箱", 110},    {u"セロハンテープ　18mm", u"巻", 150},
    {u"布ガムテープ　50mm", u"巻", 420},     {u"封筒　長3　白", u"袋", 540},
    {u"封筒　角2　クラフト", u"袋", 1250},   {u"付箋　75×75", u"冊", 260},
    {u"大学ノート　B5", u"冊", 150},         {u"油性マーカー　黒", u"本", 180},
    {u"蛍光ペン　黄", u"本", 100},           {u"修正テープ", u"個", 380},
    {u"電卓　12桁", u"台", 2980},            {u"ファイルボックス　A4", u"個", 650},
    {u"リングバインダー　A4", u"冊", 520},   {u"名刺印刷　100枚", u"箱", 1800},
    {u"納品書　3枚複写", u"冊", 780},        {u"請求書用紙", u"冊", 690},
    {u"トナーカートリッジ　黒", u"個", 12800}, {u"インクカートリッジ　4色", u"箱", 5480},
    {u"USBメモリ　32GB", u"個", 1580},       {u"光学式マウス", u"台", 1980},
    {u"テンキー付キーボード", u"台", 3480},  {u"LANケーブル　3m", u"本", 680},
    {u"延長コード　5m", u"本", 1480},        {u"アルカリ乾電池　単3　4本", u"パック", 420},
    {u"ごみ袋　45L　10枚", u"袋", 250},      {u"ティッシュペーパー　5箱", u"パック", 398},
    {u"トイレットペーパー　12ロール", u"パック", 598}, {u"ハンドソープ　詰替", u"個", 298},
    {u"ペーパータオル", u"ケース", 3600},    {u"紙コップ　100個", u"袋", 450},
    {u"ミネラルウォーター　2L", u"ケース", 1280}, {u"緑茶　500ml", u"ケース", 2640},
    {u"コーヒー豆　500g", u"袋", 1680},      {u"段ボール箱　100サイズ", u"枚", 210},
    {u"OPPテープ　48mm", u"巻", 160},        {u"気泡緩衝材　1200mm", u"巻", 3200},
    {u"宅配伝票", u"冊", 0},                 {u"事務机　W1200", u"台", 45800},
    {u"事務椅子　肘付", u"台", 19800},       {u"書庫　両開き", u"台", 38500},
    {u"ホワイトボード　900×600", u"台", 8900}, {u"ホワイトボードマーカー", u"本", 140},
    {u"ラミネートフィルム　A4", u"箱", 1980}, {u"シュレッダー", u"台", 24800},
    {u"複合機保守料", u"式", 1234567},       {u"設置作業費", u"式", 15000},
    {u"配送料", u"式", 800},                 {u"カッターナイフ", u"本", 220},
    {u"はさみ", u"本", 380},                 {u"スティックのり", u"本", 130},
    {u"輪ゴム　500g", u"袋", 690},           {u"ゼムクリップ　100本", u"箱", 120},
};
// fillProducts wraps at 60 with i % 60, and twoPagesAsPrinted counts on products 25, 45 and 53
// being where they are, so the table must keep exactly sixty entries.
static_assert(std::size(kProducts) == 60);

}  // namespace

// Each test function gets a fresh data folder, the 西暦 date setting and a clock fixed at 2024-05-01
// 09:30 from init; cleanup undoes all three and clears any printer dialog a test put in place.
class TestProductList : public QObject {
    Q_OBJECT

private:
    // The first n products into the screen's work table, numbered 1, 2, ...
    void fillProducts(int n)
    {
        // The fixture's work file, where the product screen's table lives.
        Db db = fx_->work();
        // Deleting and inserting in one transaction replaces the table's rows in one step.
        db.transaction([&] {
            // Earlier rows go first, so the table holds exactly n rows afterwards.
            db.exec(QStringLiteral("DELETE FROM \"w商品マスタ\""));
            for (int i = 0; i < n; ++i) {
                // Past 60 rows the products repeat: row 96 takes product 36 again.
                const Product& p = kProducts[i % 60];
                QString name = QString::fromUtf16(p.name);
                if (i >= 60) name += QStringLiteral("　%1").arg(i / 60 + 1);
                // code is i + 1, so codes 1..n follow the order of insertion; 非課税 is true for rows
                // 0, 7, 14, and so on.
                db.exec(QStringLiteral("INSERT INTO \"w商品マスタ\" (code, \"名称\", \"単位\", \"単価\", \"非課税\") VALUES (?, ?, ?, ?, ?)"),
                        {i + 1, name, QString::fromUtf16(p.unit), Currency::fromInt(p.price).toDb(), i % 7 == 0});
            }
        });
    }

    // Writes the report as name.pdf into the fixture's folder; if the export fails, the running
    // test is marked failed, and the path is returned either way.
    QString pdf(rpt商品リスト& r, const QString& name)
    {
        const QString path = fx_->dir.filePath(name + QStringLiteral(".pdf"));
        // qFail records the failure at this file and line; the caller still gets the path back.
        if (!r.exportPdf(path)) QTest::qFail("PDF not written", __FILE__, __LINE__);
        return path;
    }

    // Created in init and dropped in cleanup, so no test function sees another's tables or files.
    std::unique_ptr<DataFolderFixture> fx_;

private slots:
    void init()
    {
        fx_ = std::make_unique<DataFolderFixture>();
        // 西暦 gives the yyyy/mm/dd print date that twoPagesAsPrinted reads back.
        G.g自社年号 = QStringLiteral("西暦");
        // A fixed clock makes the print date 2024/05/01 on every run.
        Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
    }
    void cleanup()
    {
        // The clock goes back to real time before the next test function.
        Clock::reset();
        // The dialog lambdas of the screen tests capture their locals by reference; clearing the
        // hook here keeps a later print from calling one whose locals are gone.
        setReportPrintDialog({});
        fx_.reset();
    }

    // 48 products fill an A4 page under the header; each further 48 a page.
    void pagesByProducts_data()
    {
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("pages");
        // An empty table still makes one page: the header alone.
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("45 products") << 45 << 1;
        QTest::newRow("a full page") << 48 << 1;
        // The first product past a full page opens page 2.
        QTest::newRow("one more") << 49 << 2;
        QTest::newRow("60 products") << 60 << 2;
        QTest::newRow("two full pages") << 96 << 2;
        // 97 = 2 × 48 + 1, the first product of page 3.
        QTest::newRow("three pages") << 97 << 3;
    }
    void pagesByProducts()
    {
        QFETCH(int, products);
        QFETCH(int, pages);
        fillProducts(products);
        rpt商品リスト r(G, bookOf(G));
        // run() lays the pages out in the engine's record; no PDF is written here.
        r.run();
        // An empty dataError means the whole work table was read.
        QVERIFY(r.dataError().isEmpty());
        QCOMPARE(r.producedPages(), pages);
        int rows = 0;
        for (const ReportPage& p : r.document().pages) {
            // One txt名称 item per product printed on the page.
            const int onPage = int(p.itemsNamed(QStringLiteral("txt名称")).size());
            QVERIFY(onPage <= kRowsPerPage);
            rows += onPage;
            // Header on every page.
            QVERIFY(p.findText(QStringLiteral("商品マスタ")));
            // The page count is already the final total on page 1, so it is known when each page
            // header is made.
            QCOMPARE(p.itemsNamed(QStringLiteral("txtPages")).at(0)->text, QString::number(pages));
        }
        // The per-page counts add up to the table: no product is lost or repeated at a page break.
        QCOMPARE(rows, products);
    }

    // The two-page list as printed: header with title, print date and
    // "Page n / N", the column heads in their ruled box, one ruled line per
    // product, prices grouped and right-aligned; the second page continues
    // under the same header.
    void twoPagesAsPrinted()
    {
        // 60 products: 48 on page 1, 12 on page 2.
        fillProducts(60);
        rpt商品リスト r(G, bookOf(G));
        r.run();
        QCOMPARE(r.producedPages(), 2);
        QCOMPARE(r.document().title, QStringLiteral("商品リスト"));
        const QString path = pdf(r, QStringLiteral("list"));
        // Page sizes in points; A4 portrait is 595.3 × 841.9 pt (210 × 297 mm).
        const auto sizes = pdfPages(path);
        QCOMPARE(sizes.size(), size_t(2));
        QVERIFY(std::abs(sizes[0].width() - 595.3) < 1 && std::abs(sizes[0].height() - 841.9) < 1);  // A4 portrait

        QString error;
        // Words as pdftotext reads them, each with its page and box in points; error is set when
        // reading fails.
        const auto words = pdfWords(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // First word on the page with this exact text; nearX and nearY, in points, narrow the
        // search to within 5 pt, and a negative value means anywhere.
        auto find = [&](int page, const QString& text, double nearX = -1, double nearY = -1) -> const PdfWord* {
            for (const PdfWord& w : words)
                if (w.page == page && w.text == text && (nearX < 0 || std::abs(w.xMin - nearX) < 5) &&
                    (nearY < 0 || std::abs(w.yMin - nearY) < 5))
                    return &w;
            return nullptr;
        };
        // True when the word exists and its top-left corner lies within half a millimetre of the
        // twips position: kLeft + 360, kTop + 180 is 88 pt, 81 pt.
        auto at = [&](const PdfWord* w, double x, double y) {
            return w && std::abs(w->xMin - pt(x)) <= kHalfMm && std::abs(w->yMin - pt(y)) <= kHalfMm;
        };
        for (int page = 1; page <= 2; ++page) {
            QVERIFY(at(find(page, QStringLiteral("商品")), kLeft + 360, kTop + 180));  // "商品" "マスタ": two words to pdftotext
            QVERIFY(at(find(page, QStringLiteral("印刷日")), kLeft + 4320, kTop + 180));
            QVERIFY(at(find(page, QStringLiteral("2024/05/01")), kLeft + 5130, kTop + 180));
            QVERIFY(at(find(page, QStringLiteral("Page")), kLeft + 7470, kTop + 180));
            // The page number, right-aligned against "/ ", reads as one word with it.
            QVERIFY(find(page, QStringLiteral("%1/").arg(page), -1, pt(kTop + 180)));
            // The engine's record of the page number: its line's origin plus width is the right
            // edge, which must meet kLeft + 8280 twips to within one twip.
            const ReportTextLine& n = r.document().page(page - 1).itemsNamed(QStringLiteral("txtPage")).at(0)->lines.at(0);
            QVERIFY(std::abs(n.origin.x() + n.width - (kLeft + 8280)) < 1);
            // The page count "2" on both pages, starting at kLeft + 8460.
            QVERIFY(at(find(page, QStringLiteral("2"), pt(kLeft + 8460), pt(kTop + 180)), kLeft + 8460, kTop + 180));
            // Column heads centred in their columns.
            const PdfWord* code = find(page, QStringLiteral("コード"));
            // The head's centre, halfway between xMin and xMax, must be the column's centre at
            // kLeft + 855 twips.
            QVERIFY(code && std::abs((code->xMin + code->xMax) / 2 - pt(kLeft + 855)) <= kHalfMm);
            QVERIFY(std::abs(code->yMin - pt(kTop + 630)) <= kHalfMm);
            const PdfWord* unit = find(page, QStringLiteral("単位"), -1, pt(kTop + 630));
            QVERIFY(unit && std::abs((unit->xMin + unit->xMax) / 2 - pt(kLeft + 6660)) <= kHalfMm);
        }
        // Rows: codes at the left of their column, prices ending at the right.
        auto rowTop = [](int indexOnPage) { return kTop + kHeader + indexOnPage * kRow; };
        // The code "1" is looked for near the code column, since a "1" may also stand elsewhere on
        // the page.
        QVERIFY(at(find(1, QStringLiteral("1"), pt(kLeft + 360), pt(rowTop(0))), kLeft + 360, rowTop(0)));
        QVERIFY(at(find(1, QStringLiteral("ボールペン")), kLeft + 1530, rowTop(0)));
        // Product 48 is the last row of page 1, at index 47.
        QVERIFY(at(find(1, QStringLiteral("48"), pt(kLeft + 360), pt(rowTop(47))), kLeft + 360, rowTop(47)));
        // Page 2 starts again at the first row position with product 49.
        QVERIFY(at(find(2, QStringLiteral("49"), pt(kLeft + 360), pt(rowTop(0))), kLeft + 360, rowTop(0)));
        // Product 60 is the twelfth row of page 2, index 11.
        QVERIFY(at(find(2, QStringLiteral("60"), pt(kLeft + 360), pt(rowTop(11))), kLeft + 360, rowTop(11)));
        // Product 25 is row index 24 on page 1; a right-aligned price ends at kLeft + 8640.
        const PdfWord* price = find(1, QStringLiteral("12,800"));  // product 25
        QVERIFY(price && std::abs(price->xMax - pt(kLeft + 8640)) <= kHalfMm && std::abs(price->yMin - pt(rowTop(24))) <= kHalfMm);
        // Product 53 is index 52 overall, so index 52 - 48 = 4 on page 2.
        QVERIFY(find(2, QStringLiteral("1,234,567"), -1, pt(rowTop(4))));  // product 53
        // Product 45 (index 44) has price 0; the price column prints it, unlike a field formatted
        // "#,###", which leaves a zero out.
        const PdfWord* zero = find(1, QStringLiteral("0"), -1, pt(rowTop(44)));  // product 45: price 0 prints "0"
        QVERIFY(zero && std::abs(zero->xMax - pt(kLeft + 8640)) <= kHalfMm);

        // The ruling, from the engine's record.
        for (int p = 0; p < 2; ++p) {
            const ReportPage& page = r.document().page(p);
            const auto box = page.itemsNamed(QStringLiteral("Shape1"));
            QCOMPARE(box.size(), size_t(1));
            // One box around the head row per page: 8460 wide from kLeft + 270, so it ends at
            // kLeft + 8730, and 270 high from kTop + 630.
            QCOMPARE(box[0]->rect, QRect(kLeft + 270, kTop + 630, 8460, 270));
            QList<int> headRules;
            // Line1 to Line3 divide the heads; each runs the box's height, from kTop + 630 to kTop
            // + 900.
            for (const QString& n : {QStringLiteral("Line1"), QStringLiteral("Line2"), QStringLiteral("Line3")}) {
                const ReportItem* l = page.itemsNamed(n).at(0);
                QCOMPARE(l->line.y1(), kTop + 630);
                QCOMPARE(l->line.y2(), kTop + 900);
                headRules << l->line.x1() - kLeft;
            }
            // Their x offsets from the left margin are three of the column edges the row rules use
            // below.
            QCOMPARE(headRules, (QList<int>{1440, 6210, 7110}));
            // A rule under the head box, 50 twips below its bottom, reaching to kLeft + 8760.
            QCOMPARE(page.itemsNamed(QStringLiteral("Line4")).at(0)->line, QLine(kLeft + 270, kTop + 950, kLeft + 8760, kTop + 950));
            // 48 rows on page 1, and 60 - 48 = 12 on page 2.
            const int rows = p == 0 ? 48 : 12;
            // Line5 is the rule under each row, one per product.
            const auto under = page.itemsNamed(QStringLiteral("Line5"));
            QCOMPARE(int(under.size()), rows);
            // The last row's rule lies 270 below that row's top and ends at kLeft + 8730, the
            // right edge of the box.
            QCOMPARE(under.back()->line, QLine(kLeft + 270, rowTop(rows - 1) + 270, kLeft + 8730, rowTop(rows - 1) + 270));
            // The five column edges, as offsets from kLeft: the box's left side, the three head
            // dividers and the box's right side.
            const int columnRules[] = {270, 1440, 6210, 7110, 8730};
            for (int k = 0; k < 5; ++k) {
                // Line6 to Line10 are the vertical rules at these edges, repeated on every row.
                const auto v = page.itemsNamed(QStringLiteral("Line%1").arg(6 + k));
                QCOMPARE(int(v.size()), rows);
                // Each runs a row's full height of 285 twips, so the rules of one row meet those
                // of the next.
                QCOMPARE(v.front()->line, QLine(kLeft + columnRules[k], rowTop(0), kLeft + columnRules[k], rowTop(0) + kRow));
            }
        }
    }

    // The print date follows the company's date setting when each page
    // header is made.
    void printDate_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("shown");
        // 西暦 prints yyyy/mm/dd.
        QTest::newRow("西暦") << QStringLiteral("西暦") << QStringLiteral("2024/05/01");
        QTest::newRow("和暦") << QStringLiteral("和暦") << QStringLiteral("令和 06年05月01日");
        // An empty setting prints the era form too: only 西暦 chooses the yyyy/mm/dd date.
        QTest::newRow("any other word is the era") << QString() << QStringLiteral("令和 06年05月01日");
    }
    void printDate()
    {
        QFETCH(QString, setting);
        QFETCH(QString, shown);
        // Set before the run, since the page headers are made during it.
        G.g自社年号 = setting;
        fillProducts(60);
        rpt商品リスト r(G, bookOf(G));
        r.run();
        // Checked on both pages, as each page header formats its own date.
        for (const ReportPage& p : r.document().pages)
            QCOMPARE(p.itemsNamed(QStringLiteral("txt印刷日")).at(0)->text, shown);
    }

    // Every row of the work table prints in the grid's order, blank rows
    // included (a row appended on the screen has code 0 and nothing else);
    // a name too long for its column keeps to one line.
    void everyRowInTheGridsOrder()
    {
        {
            // The inner block ends db before the report reads the table.
            Db db = fx_->work();
            db.exec(QStringLiteral("DELETE FROM \"w商品マスタ\""));
            // Code 7 goes in before code 2, so the order of insertion differs from the order of
            // codes.
            db.exec(QStringLiteral("INSERT INTO \"w商品マスタ\" (code, \"名称\", \"単位\", \"単価\") VALUES (7, 'はさみ', '本', ?)"),
                    {Currency::fromInt(380).toDb()});
            // Currency::fromRaw(15000) is the 1.5 that the price column rounds to 2.
            db.exec(QStringLiteral("INSERT INTO \"w商品マスタ\" (code, \"名称\", \"単位\", \"単価\") VALUES (2, ?, '個', ?)"),
                    {QStringLiteral("とても長い商品名が一行に収まらない場合の表示を確かめるための名前"), Currency::fromRaw(15000).toDb()});
            // A row with only the table's defaults, as the screen appends one.
            db.exec(QStringLiteral("INSERT INTO \"w商品マスタ\" DEFAULT VALUES"));
        }
        rpt商品リスト r(G, bookOf(G));
        r.run();
        const ReportPage& p = r.document().page(0);
        QStringList codes;
        for (const ReportItem* it : p.itemsNamed(QStringLiteral("txtCode"))) codes << it->text;
        // Codes come in insertion order, 7, 2, then the blank row's 0.
        QCOMPARE(codes, (QStringList{QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("0")}));
        QStringList prices;
        for (const ReportItem* it : p.itemsNamed(QStringLiteral("txt単価"))) prices << it->text;
        QCOMPARE(prices, (QStringList{QStringLiteral("380"), QStringLiteral("2")}));  // 1.5 rounds to 2; NULL prints nothing
        QCOMPARE(int(p.itemsNamed(QStringLiteral("Line5")).size()), 3);           // the blank row is ruled too
        // The second row is the long name.
        const ReportItem* longName = p.itemsNamed(QStringLiteral("txt名称")).at(1);
        QCOMPARE(longName->lines.size(), size_t(1));
        // The one line kept fits in the field's width.
        QVERIFY(longName->lines[0].width <= longName->rect.width());
    }

    // 印刷 and F7 of the product screen: the preview window, titled
    // "商品リスト", or the printer after its dialog.
    void screenEntryPoint_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("accept");
        QTest::newRow("印刷プレビュー") << true << true;
        QTest::newRow("印刷開始") << false << true;
        QTest::newRow("印刷開始, dialog cancelled") << false << false;
    }
    void screenEntryPoint()
    {
        QFETCH(bool, preview);
        QFETCH(bool, accept);
        fillProducts(60);
        // The stub dialog sends the printer's output into this file.
        const QString out = fx_->dir.filePath(QStringLiteral("printer.pdf"));
        int dialogs = 0;
        // Stands in for the printer dialog: counts its calls, points the printer at out and
        // answers accept.
        setReportPrintDialog([&](QPrinter& printer, QWidget*) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return accept;
        });
        // The screen's entry point: preview true opens the preview window, false goes through the
        // printer dialog.
        const auto doc = Print商品リスト(G, bookOf(G), preview);
        // The document is returned with its two pages even when the dialog is cancelled.
        QCOMPARE(doc->pageCount(), 2);
        if (preview) {
            // The preview never asks for the printer dialog.
            QCOMPARE(dialogs, 0);
            QPointer<ReportPreview> w;
            // The preview is looked up among the top-level widgets.
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* pw = qobject_cast<ReportPreview*>(t)) w = pw;
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QStringLiteral("商品リスト"));
            QCOMPARE(w->pageCount(), 2);
            w->close();
            // QPointer turns null once the window is deleted, so closing it deletes it;
            // QTRY_VERIFY waits for that.
            QTRY_VERIFY(w.isNull());
        } else {
            QCOMPARE(dialogs, 1);
            // A cancelled dialog writes no file.
            QCOMPARE(QFile::exists(out), accept);
            if (accept) QCOMPARE(pdfPages(out).size(), size_t(2));
        }
    }

    // The work table damaged in the middle of its rows (the first pages
    // read well): the list is not printed cut short; the read error is
    // told, and neither the preview nor the printer dialog comes.
    void listDamagedPartwayIsToldNotPrinted_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("印刷プレビュー") << true;
        QTest::newRow("印刷開始") << false;
    }
    void listDamagedPartwayIsToldNotPrinted()
    {
        QFETCH(bool, preview);
        // 3000 rows fill many pages of the database file, so one in the middle can be spoiled
        // while the first rows still read well.
        fillProducts(3000);
        QVERIFY(spoilMiddleLeaf(G.gWorkFile, DbKind::Work, QStringLiteral("w商品マスタ")));
        // Records the messages that would be shown, so the test can read the one that is told.
        ScriptedMessages messages;
        int dialogs = 0;
        // The dialog answers no, but must not be asked at all: dialogs has to stay 0.
        setReportPrintDialog([&](QPrinter&, QWidget*) {
            ++dialogs;
            return false;
        });
        const auto doc = Print商品リスト(G, bookOf(G), preview);
        // No document comes back when the table cannot be read whole.
        QVERIFY(!doc);
        QCOMPARE(dialogs, 0);
        // A preview widget may exist, but none may be visible.
        for (QWidget* t : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<ReportPreview*>(t) || !t->isVisible());
        // Exactly one message: the read error.
        QCOMPARE(messages.shown.size(), size_t(1));
        const QString told = messages.shown[0].text;
        QVERIFY2(told.startsWith(QStringLiteral("商品リスト を読み込めませんでした。")), qPrintable(told));
        // The message names the work file by its native path.
        QVERIFY2(told.contains(QStringLiteral("ワークファイル「") + QDir::toNativeSeparators(G.gWorkFile)
                               + QStringLiteral("」が壊れています。")),
                 qPrintable(told));
    }
};

// QTEST_MAIN supplies main() and the application object the preview window needs.
QTEST_MAIN(TestProductList)
#include "tst_product_list.moc"

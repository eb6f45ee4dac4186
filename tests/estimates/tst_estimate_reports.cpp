// The A4 estimate Rpt見積書A401 and the estimate list rpt見積一覧: pages,
// header, rows, formats and page subtotals, read back from the PDF and from
// the engine's record.
//
// With OZK_SHOTS set to a folder, the PDFs of a two-page estimate and of
// the list are written there (the PNG pages in docs/ are made from them).
#include "clock.h"
#include "estimate_fixture.h"
#include "estimate_list.h"
#include "estimate_list_report.h"
#include "estimate_report.h"
#include "estimate_work.h"
#include "shared_state.h"

#include <QTest>

#include <cmath>

#include "report_pdf.h"

using namespace estfx;

namespace {

constexpr double kHalfMm = 72.0 / 25.4 / 2.0;
double pt(double twips) { return twips / 20.0; }

// The estimate's page: A4 portrait, left margin 1200, top 1440; the rows
// under a header of 4860.
constexpr int kLeft = 1200;
constexpr int kTop = 1440;
constexpr int kRowTop = kTop + 4860;
constexpr int kRow = 285;

// The texts drawn from a control (a field with an empty text draws nothing).
QStringList textsOf(const ReportPage& p, const QString& name)
{
    QStringList t;
    for (const ReportItem* it : p.itemsNamed(name)) t << it->text;
    return t;
}

// A detail column of a page, row by row from the first row's top, rows
// rows of `height`: the text of each row, empty where nothing was drawn.
QStringList column(const ReportPage& p, const QString& name, int firstTop, int height, int rows)
{
    QStringList t(rows);
    for (const ReportItem* it : p.itemsNamed(name)) {
        const int row = (it->rect.top() - firstTop) / height;
        if (row >= 0 && row < rows) t[row] = it->text;
    }
    return t;
}

struct Words {
    std::vector<PdfWord> all;
    const PdfWord* find(int page, const QString& text, double nearY = -1) const
    {
        for (const PdfWord& w : all)
            if (w.page == page && w.text == text && (nearY < 0 || std::abs(w.yMin - nearY) < 5)) return &w;
        return nullptr;
    }
    // A word that begins with text (pdftotext joins texts that touch).
    const PdfWord* starting(int page, const QString& text, double nearY) const
    {
        for (const PdfWord& w : all)
            if (w.page == page && w.text.startsWith(text) && std::abs(w.yMin - nearY) < 5) return &w;
        return nullptr;
    }
};

bool at(const PdfWord* w, double x, double y)
{
    return w && std::abs(w->xMin - pt(x)) <= kHalfMm && std::abs(w->yMin - pt(y)) <= kHalfMm;
}
bool endsAt(const PdfWord* w, double x, double y)
{
    return w && std::abs(w->xMax - pt(x)) <= kHalfMm && std::abs(w->yMin - pt(y)) <= kHalfMm;
}

// What the estimate screen and the list screen hand over.
EstimatePrint printed;
ListPrintHeader listHeader;

}  // namespace

class TestEstimateReports : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        printed = {};
        listHeader = {};
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(9, 30)));
        G.g自社年号 = QStringLiteral("西暦");
        G.g自社税計算 = true;
        G.g自社顧客名 = QStringLiteral("株式会社オズケー商事");
        G.g自社名称2 = QStringLiteral("営業部");
        G.g自社郵便番号 = QStringLiteral("1500001");
        G.g自社住所1 = QStringLiteral("東京都渋谷区神宮前1-1-1");
        G.g自社電話番号 = QStringLiteral("03-1234-5678");
        G.g自社fax = QStringLiteral("03-1234-5679");
    }
    void cleanup()
    {
        Clock::reset();
        fx.reset();
    }

    void estimateOfTwoPagesAsPrinted();
    void pagesByLines_data();
    void pagesByLines();
    void formatsBoldAndLongNames_data();
    void formatsBoldAndLongNames();
    void withoutTaxCalculation();
    void noPostalCodeNoMark();
    void listAsPrinted();
    void listDates_data();
    void listDates();

private:
    // An estimate of `named` product lines with a blank line after the
    // tenth, written to the line table and the print values.
    見積書 prepare(int named)
    {
        std::vector<見積明細> lines;
        for (int i = 0; i < named; ++i) {
            if (i == 10) lines.push_back(bare(""));
            lines.push_back(item(QStringLiteral("商品%1").arg(i + 1), i + 1, 1000));
        }
        見積書 e = estimate(12, "2024/05/10", "山田商店", lines);
        e.郵便番号 = "1000001";
        e.住所1 = "東京都千代田区千代田1-1";
        e.住所2 = "山田ビル3階";
        e.電話番号 = "03-1111-2222";
        e.敬称 = "様";
        e.担当者 = "鈴木";
        e.有効期限 = "1ヶ月";
        e.支払条件 = "月末締翌月末払";
        e.受渡場所 = "貴社指定場所";
        e.納期 = QDate(2024, 6, 1);
        Write見積明細(bookOf(G), e.明細);
        printed = SetPrn見積書(G, e, GetLineNum見積明細(bookOf(G)));
        return e;
    }
    QString pdf(const Report& r, const QString& name)
    {
        const QByteArray shots = qgetenv("OZK_SHOTS");
        const QString path = shots.isEmpty() ? fx->dir.filePath(name + ".pdf") : QString::fromLocal8Bit(shots) + "/" + name + ".pdf";
        if (!r.exportPdf(path)) QTest::qFail("PDF not written", __FILE__, __LINE__);
        return path;
    }
    std::unique_ptr<DataFolderFixture> fx;
};

// 31 named lines (a blank line among them is skipped): 30 on page 1, the
// 31st and 29 empty ruled rows on page 2; the header on both pages, each
// footer with its own page's subtotal.
void TestEstimateReports::estimateOfTwoPagesAsPrinted()
{
    const 見積書 e = prepare(31);
    QCOMPARE(printed.明細数, std::int16_t(31));
    Rpt見積書A401 r(G, bookOf(G), printed);
    r.run();
    QVERIFY(r.dataError().isEmpty());
    QCOMPARE(r.producedPages(), 2);
    const QString path = pdf(r, "estimate");
    const auto sizes = pdfPages(path);
    QCOMPARE(sizes.size(), size_t(2));
    QVERIFY(std::abs(sizes[0].width() - 595.3) < 1 && std::abs(sizes[0].height() - 841.9) < 1);

    QString error;
    Words w{pdfWords(path, &error)};
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // pdftotext cuts Japanese texts into words where the script changes:
    // their first word stands at the field's place.
    for (int page = 1; page <= 2; ++page) {
        QVERIFY(at(w.find(page, "お"), kLeft + 4155, kTop));
        QVERIFY(at(w.find(page, "〒100-0001"), kLeft + 360, kTop + 450));
        QVERIFY(at(w.find(page, "東京都千代田区千代田1-1"), kLeft + 360, kTop + 720));
        QVERIFY(at(w.find(page, "山田ビル3階"), kLeft + 360, kTop + 990));
        QVERIFY(at(w.find(page, "03-1111-2222"), kLeft + 1620, kTop + 1260));
        QVERIFY(at(w.find(page, "山田商店"), kLeft + 270, kTop + 1620));
        QVERIFY(at(w.find(page, "様"), kLeft + 5130, kTop + 1620));
        QVERIFY(at(w.find(page, "下記"), kLeft + 1630, kTop + 2055));
        QVERIFY(at(w.find(page, "月末締翌月末払"), kLeft + 1630, kTop + 2622));
        QVERIFY(at(w.find(page, "貴社指定場所"), kLeft + 1630, kTop + 2906));
        QVERIFY(at(w.find(page, "2024/06/01"), kLeft + 1630, kTop + 3160));
        QVERIFY(at(w.find(page, "24/05/10"), kLeft + 7830, kTop + 630));
        QVERIFY(at(w.find(page, "12", pt(kTop + 950)), kLeft + 7830, kTop + 950));
        QVERIFY(at(w.find(page, "株式会社"), kLeft + 6236, kTop + 1630));
        QVERIFY(at(w.find(page, "営業部"), kLeft + 6236, kTop + 1913));
        QVERIFY(at(w.find(page, "鈴木"), kLeft + 8646, kTop + 2268));
        QVERIFY(at(w.find(page, "〒150-0001"), kLeft + 6240, kTop + 2550));
        QVERIFY(w.find(page, "東京都渋谷区神宮前1-1-1"));
        QVERIFY(w.find(page, "03-1234-5679"));
        // The totals right-aligned: 496,000 and 5 % tax (no switch date set).
        QVERIFY(endsAt(w.find(page, "496,000"), kLeft + 1772 + 2197, kTop + 3430));
        QVERIFY(endsAt(w.find(page, "24,800"), kLeft + 1772 + 2197, kTop + 3750));
        QVERIFY(endsAt(w.find(page, "¥520,800"), kLeft + 1772 + 2197, kTop + 4020));
        QVERIFY(!w.find(page, "但"));
        QCOMPARE(textsOf(r.document().page(page - 1), "txt有効期限"), QStringList{"1ヶ月"});
        QCOMPARE(textsOf(r.document().page(page - 1), "txt自社情報"),
                 QStringList{"〒150-0001\n東京都渋谷区神宮前1-1-1\nTEL 03-1234-5678  FAX 03-1234-5679\n"});
    }
    QCOMPARE(e.合計, std::optional<Currency>(yen(520800)));
    // Rows: names at the left of their column, amounts ending at the right.
    QVERIFY(at(w.find(1, "商品1"), kLeft + 180, kRowTop));
    QVERIFY(at(w.find(1, "商品11"), kLeft + 180, kRowTop + 10 * kRow));  // the blank line skipped
    QVERIFY(endsAt(w.find(1, "30,000"), kLeft + 8385 + 1440, kRowTop + 29 * kRow));
    QVERIFY(at(w.find(2, "商品31"), kLeft + 180, kRowTop));
    QVERIFY(endsAt(w.find(2, "31", pt(kRowTop)), kLeft + 4695 + 1170, kRowTop));

    // Every page: 30 ruled rows, "Page n / N" and its own subtotal.
    for (int p = 0; p < 2; ++p) {
        const ReportPage& page = r.document().page(p);
        int rules = 0;
        for (const ReportItem& it : page.items) rules += it.name == "Line30" ? 1 : 0;
        QCOMPARE(rules, 30);
        QCOMPARE(int(page.itemsNamed("txt商品名").size()), p == 0 ? 30 : 1);
        QCOMPARE(textsOf(page, "txtPage"), QStringList{QString::number(p + 1)});
        QCOMPARE(textsOf(page, "tcp"), QStringList{"2"});
    }
    QCOMPARE(textsOf(r.document().page(0), "txt小計"), QStringList{"465,000"});  // 1 to 30 thousand
    QCOMPARE(textsOf(r.document().page(1), "txt小計"), QStringList{"31,000"});
    QCOMPARE(column(r.document().page(1), "txt商品名", kRowTop, kRow, 2), (QStringList{"商品31", ""}));
}

void TestEstimateReports::pagesByLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("a full page") << 30 << 1;
    QTest::newRow("two full pages") << 60 << 2;
    QTest::newRow("a third page") << 61 << 3;
}

// Pages of exactly 30 rows each: the named lines, then empty rows.
void TestEstimateReports::pagesByLines()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    std::vector<見積明細> l;
    for (int i = 0; i < lines; ++i) l.push_back(item(QStringLiteral("品%1").arg(i + 1), 1, 10));
    if (l.size() < 100) Write見積明細(bookOf(G), l);
    else QFAIL("too many lines");
    printed = SetPrn見積書(G, estimate(1, "2024/05/10", "山田商店", l), GetLineNum見積明細(bookOf(G)));
    Rpt見積書A401 r(G, bookOf(G), printed);
    r.run();
    QCOMPARE(r.producedPages(), pages);
    int named = 0;
    for (const ReportPage& p : r.document().pages) {
        int rules = 0;
        for (const ReportItem& it : p.items) rules += it.name == "Line30" ? 1 : 0;
        QCOMPARE(rules, 30);  // every row ruled
        named += int(p.itemsNamed("txt商品名").size());
    }
    QCOMPARE(named, lines);
}

void TestEstimateReports::formatsBoldAndLongNames_data()
{
    QTest::addColumn<bool>("decimals");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QStringList>("quantities");
    QTest::addColumn<QStringList>("prices");
    QTest::newRow("whole numbers") << false << false << QStringList{"2", "", "", "1,500"} << QStringList{"1,235", "", "", "10"};
    QTest::newRow("decimals, bold memo") << true << true << QStringList{"1.50", "", "", "1,500.00"}
                                          << QStringList{"1,234.50", "", "0.00", "10.00"};
}

// Quantities and prices by the decimals switch ("#,###" shows no zero);
// amounts "#,##0"; a memo line bold only with the company's switch; a name
// longer than 20 characters cut to 20.
void TestEstimateReports::formatsBoldAndLongNames()
{
    QFETCH(bool, decimals);
    QFETCH(bool, bold);
    QFETCH(QStringList, quantities);
    QFETCH(QStringList, prices);
    G.g自社chk小数点 = decimals;
    G.g自社メモ太字 = bold;
    見積明細 a = item("一二三四五六七八九十一二三四五六七八九十一二三四五", 1, 1);
    a.数量 = Currency::fromRaw(15000);  // 1.5
    a.単価 = Currency::fromRaw(12345000);
    a.金額 = yen(1852);
    見積明細 m = memo("  お届け物");
    見積明細 z = bare("無償品");
    z.単価 = yen(0);
    z.金額 = yen(0);
    見積明細 big = item("大口", 1500, 10);
    Write見積明細(bookOf(G), {a, m, z, big});
    printed = SetPrn見積書(G, estimate(1, "2024/05/10", "山田商店", {a, m, z, big}), GetLineNum見積明細(bookOf(G)));
    Rpt見積書A401 r(G, bookOf(G), printed);
    r.run();
    const ReportPage& p = r.document().page(0);
    QCOMPARE(column(p, "txt商品名", kRowTop, kRow, 4),
             (QStringList{"一二三四五六七八九十一二三四五六七八九十", "  お届け物", "無償品", "大口"}));
    QCOMPARE(column(p, "txt数量", kRowTop, kRow, 4), quantities);
    QCOMPARE(column(p, "txt単価", kRowTop, kRow, 4), prices);
    QCOMPARE(column(p, "txt金額", kRowTop, kRow, 4), (QStringList{"1,852", "", "0", "15,000"}));
    const auto names = p.itemsNamed("txt商品名");
    QCOMPARE(names[1]->font.bold, bold);
    QVERIFY(!names[0]->font.bold);
    QCOMPARE(textsOf(p, "txt小計"), QStringList{"16,852"});
}

// Without tax calculation the tax labels give way to the note, the total
// moves up, and no tax or total before tax is printed.
void TestEstimateReports::withoutTaxCalculation()
{
    G.g自社税計算 = false;
    prepare(3);
    printed.合計 = "6,000";
    Rpt見積書A401 r(G, bookOf(G), printed);
    r.run();
    const ReportPage& p = r.document().page(0);
    QVERIFY(p.findText("但し消費税は含まれていません。"));
    QVERIFY(!p.findText("税　抜　計"));
    QVERIFY(!p.findText("税　　  額"));
    QCOMPARE(textsOf(p, "txt税抜計"), QStringList{});
    QCOMPARE(p.itemsNamed("txt合計金額").at(0)->rect.top(), kTop + 3600);
    QCOMPARE(p.itemsNamed("txt合計金額").at(0)->text, QString("¥6,000"));
    const ReportItem* rule = nullptr;
    for (const ReportItem& it : p.items)
        if (it.name == "Line合計") rule = &it;
    QCOMPARE(rule->line, QLine(kLeft + 283, kTop + 3910, kLeft + 4039, kTop + 3910));
    // A total of 0 prints no yen sign.
    printed.合計.clear();
    r.setValues(printed);
    r.run();
    QCOMPARE(textsOf(r.document().page(0), "txt合計金額"), QStringList{});
}

// The list as printed: every listed row in the list's order under the
// header with the customer, the period and the print date.
void TestEstimateReports::listAsPrinted()
{
    G.g自社単価数量ゼロ表示 = false;
    {
        Db data = fx->data();
        data.transaction([&] {
            for (int i = 1; i <= 60; ++i)
                data.exec(R"(INSERT INTO "見積書ヘッダ" ("伝票番号", "日付", "名称", "担当者", "金額", "ランク")
                             VALUES (?, ?, '山田商店', '鈴木', ?, ?))",
                          {i, dateText(QDate(2024, 5, 1).addDays(i / 3)), i == 2 ? QVariant(0) : yen(i * 1000).toDb(),
                           i % 2 ? "A" : "B"});
        });
        Db work = OpenEstimateListWork(bookOf(G));
        EstimateListQuery q;
        q.名称 = "山田商店";
        q.開始日 = QDate(2024, 5, 1);
        q.終了日 = QDate(2024, 5, 31);
        q.表示順 = "日付順";
        QCOMPARE(Read見積一覧(work, G, q), 60);
        work.exec(R"(UPDATE "w見積一覧" SET "チェック" = 1 WHERE "伝票番号" = 3)");
        work.exec(R"(UPDATE "w見積一覧" SET "金額" = NULL WHERE "伝票番号" = 4)");
    }
    listHeader.顧客名 = "山田商店";
    listHeader.開始日 = "2024/05/01";
    listHeader.終了日 = "2024/05/31";
    rpt見積一覧 r(G, bookOf(G), listHeader);
    r.run();
    QVERIFY(r.dataError().isEmpty());
    QVERIFY(r.producedPages() >= 2);
    const QString path = pdf(r, "estimate-list");
    QString error;
    Words w{pdfWords(path, &error)};
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The list's page: the printer's paper, left margin 1000, top 1440.
    const int left = 1000, top = 1440;
    for (int page = 1; page <= r.producedPages(); ++page) {
        QVERIFY(at(w.find(page, "見積一覧"), left + 180, top + 90));
        QVERIFY(at(w.find(page, "山田商店", pt(top + 90)), left + 2880, top + 90));
        QVERIFY(at(w.starting(page, "2024/05/01", pt(top + 450)), left + 2880, top + 450));
        QVERIFY(at(w.find(page, "2024/05/31", pt(top + 450)), left + 4590, top + 450));
        QVERIFY(at(w.find(page, "2024/05/10", pt(top + 450)), left + 8460, top + 450));
        QVERIFY(r.document().page(page - 1).itemsNamed("Label6").at(0)->text.contains("伝票番号"));
        QCOMPARE(textsOf(r.document().page(page - 1), "Field3"), QStringList{QString::number(r.producedPages())});
    }
    const int rowTop = top + 1575;
    QVERIFY(at(w.find(1, "24/05/01", pt(rowTop)), left, rowTop));
    QVERIFY(at(w.find(1, "1", pt(rowTop)), left + 1410, rowTop));
    QVERIFY(endsAt(w.find(1, "1,000", pt(rowTop)), left + 7830 + 1530, rowTop));
    const ReportPage& first = r.document().page(0);
    QCOMPARE(column(first, "txt伝票番号", rowTop, 300, 4), (QStringList{"1", "2", "3", "4"}));  // ticked or not alike
    QCOMPARE(column(first, "txt金額", rowTop, 300, 4), (QStringList{"1,000", "0", "3,000", ""}));
    QCOMPARE(column(first, "txtランク", rowTop, 300, 2), (QStringList{"A", "B"}));
    int rows = 0;
    for (const ReportPage& p : r.document().pages) rows += int(p.itemsNamed("txt伝票番号").size());
    QCOMPARE(rows, 60);
}

void TestEstimateReports::listDates_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("row");
    QTest::newRow("西暦") << "西暦" << "2024/05/01" << "24/05/03";
    QTest::newRow("和暦") << "和暦" << "R06/05/01" << "R06/05/03";
    QTest::newRow("empty: era header, Western rows") << "" << "R06/05/01" << "24/05/03";
}

void TestEstimateReports::listDates()
{
    QFETCH(QString, setting);
    QFETCH(QString, header);
    QFETCH(QString, row);
    G.g自社年号 = setting;
    {
        Db work = fx->work();
        work.exec(R"(INSERT INTO "w見積一覧" ("日付", "伝票番号", "名称") VALUES ('2024/05/03', 1, '山田商店'))");
    }
    listHeader.開始日 = "2024/05/01";
    listHeader.終了日.clear();
    rpt見積一覧 r(G, bookOf(G), listHeader);
    r.run();
    const ReportPage& p = r.document().page(0);
    QCOMPARE(textsOf(p, "txt開始日付"), QStringList{header});
    QCOMPARE(textsOf(p, "txt終了日付"), QStringList{});
    QCOMPARE(textsOf(p, "txt日付"), QStringList{row});
}

// A customer without a postal code, and a company whose code is blank,
// print no lone postal mark: the address lines stand alone.
void TestEstimateReports::noPostalCodeNoMark()
{
    prepare(1);
    printed.郵便番号.clear();
    G.g自社郵便番号 = QStringLiteral("   ");
    Rpt見積書A401 r(G, bookOf(G), printed);
    r.run();
    QVERIFY(r.dataError().isEmpty());
    const ReportPage& page = r.document().page(0);
    QCOMPARE(textsOf(page, "txt郵便番号"), QStringList{});
    QCOMPARE(textsOf(page, "txt自社情報"), QStringList{"東京都渋谷区神宮前1-1-1\nTEL 03-1234-5678  FAX 03-1234-5679\n"});
    QString error;
    Words w{pdfWords(pdf(r, "estimate-no-postal"), &error)};
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(at(w.find(1, "東京都千代田区千代田1-1"), kLeft + 360, kTop + 720));
    for (const PdfWord& word : w.all) QVERIFY2(!word.text.startsWith("〒"), qPrintable(word.text));
}

QTEST_MAIN(TestEstimateReports)
#include "tst_estimate_reports.moc"

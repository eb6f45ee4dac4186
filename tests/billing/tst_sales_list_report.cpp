// The sales list report rpt売上一覧 over w売上一覧: the page header with the
// customer, period and figures handed over in the list header, one
// ruled line per listed row in the list's order with its date, number,
// item, amounts and balance, read back from the PDF; the quantity and price
// forms of the decimals setting, the smaller font of long item names, the
// era dates, the pages of a long list, and a list that cannot be read.
//
// With OZK_DOCS_DIR set, the May list of the worked book is exported there
// as UriageList-report.pdf (made into a PNG page with pdftoppm).
#include "clock.h"
#include "message_seam.h"
#include "payment_fixture.h"
#include "report_pdf.h"
#include "sales_list.h"
#include "sales_list_report.h"

#include <QTest>

using namespace payfx;

namespace {

// The worked book's May payments, customer 1's list of 04/21 to 05/20
// read, and its figures handed over as the screen shows them.
// The header the list screen hands over.
ListPrintHeader listHeader;

void readWorkedList(DataFolderFixture& fx)
{
    buildBook(fx);
    {
        Db db = fx.data();
        for (const 入金伝票& d : {day("2004/05/10", {pay(1, "現金", 5000), carried("振込", 2000)}),
                                  day("2004/05/11", {pay(1, "現金", 700)})})
            QCOMPARE(Entry入金伝票(db, G, d).why, PaymentRefusal::None);
    }
    Db work = OpenSalesListWork(bookOf(G));
    QCOMPARE(Read売上一覧(work, G, {QDate(2004, 4, 21), QDate(2004, 5, 20), 1}), 8);
    listHeader.顧客名 = "山田商店";
    listHeader.開始日 = "2004/04/21";
    listHeader.終了日 = "2004/05/20";
    listHeader.繰越 = "10,000";
    listHeader.合計 = "2,000";
    listHeader.税計 = "100";
    listHeader.入金額 = "8,000";
    listHeader.残高 = "4,100";
    listHeader.伝票枚数 = "2";
}

// Rows into w売上一覧 with a name, quantity and price only.
void fillNamed(Db& work, const std::vector<std::tuple<QString, std::optional<QString>>>& rows)
{
    work.transaction([&] {
        work.exec(R"(DELETE FROM "w売上一覧")");
        for (const auto& [name, qty] : rows) {
            const QVariant v = qty ? Currency::parse(*qty)->toDb() : dbNullInt();
            work.exec(R"(INSERT INTO "w売上一覧" ("日付", "商品名", "数量", "単価", "金額") VALUES ('2004/05/10', ?, ?, ?, 0))",
                      {name, v, v});
        }
    });
}

}  // namespace

class TestSalesListReport : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        G.g自社年号 = "西暦";
        G.g自社chk小数点 = false;
        Clock::setFixed(QDateTime(QDate(2004, 5, 25), QTime(9, 30)));
    }
    void cleanup()
    {
        Clock::reset();
        fx.reset();
    }

    void listAsPrinted();
    void quantitiesAndNames_data();
    void quantitiesAndNames();
    void eraDates();
    void pagesOfALongList();
    void unreadableListIsTold();

private:
    QStringList texts(const Report& r, const QString& control, int page = 0)
    {
        QStringList out;
        for (const ReportItem* it : r.document().page(page).itemsNamed(control)) out << it->text;
        return out;
    }

    // A detail column row by row (an empty field draws nothing: ""),
    // the rows found by their item names.
    QStringList column(const Report& r, const QString& control, int page = 0)
    {
        QStringList out;
        const auto cells = r.document().page(page).itemsNamed(control);
        for (const ReportItem* name : r.document().page(page).itemsNamed("txt商品名")) {
            QString text;
            for (const ReportItem* c : cells)
                if (c->rect.top() == name->rect.top()) text = c->text;
            out << text;
        }
        return out;
    }

    std::unique_ptr<DataFolderFixture> fx;
};

// Customer 1's list: landscape on the printer's paper, the header's
// customer, period, figures and print date, and the rows in the list's
// order, each ruled, read back from the PDF.
void TestSalesListReport::listAsPrinted()
{
    readWorkedList(*fx);
    rpt売上一覧 r(G, bookOf(G), listHeader);
    r.run();
    QVERIFY(r.dataError().isEmpty());
    QCOMPARE(r.producedPages(), 1);
    QCOMPARE(r.document().title, QString("売上一覧"));
    QCOMPARE(r.document().orientation, ReportOrientation::Landscape);
    QVERIFY(!r.document().paperFromLayout);
    QCOMPARE(column(r, "txt日付"), (QStringList{"04/05/01", "04/05/10", "", "04/05/10", "", "04/05/11", "04/05/12", "04/05/20"}));
    QCOMPARE(column(r, "txt伝票番号"), (QStringList{"", "1", "", "", "", "", "4", ""}));
    QCOMPARE(column(r, "txt金額"), (QStringList{"10,000", "1,000", "-300", "-5,000", "-2,000", "-700", "1,000", "100"}));
    QCOMPARE(column(r, "txt残高"), (QStringList{"10,000", "11,000", "10,700", "5,700", "3,700", "3,000", "4,000", "4,100"}));
    const auto rules = r.document().page(0).itemsNamed("Line2");
    QCOMPARE(int(rules.size()), 8);
    QCOMPARE(rules.back()->line.dx(), 14400);

    const QString path = fx->dir.filePath("list.pdf");
    QVERIFY(r.exportPdf(path));
    QString error;
    const auto words = pdfWords(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList all;
    for (const PdfWord& w : words) all << w.text;
    const QString text = all.join(' ');
    for (const char* want : {"売上一覧", "顧客名", "山田商店", "2004/04/21", "2004/05/20", "印刷日", "2004/05/25", "10,000",
                             "2,000", "8,000", "4,100", "売上期首", "伝票入金", "振込", "消費税", "-5,000"})
        QVERIFY2(text.contains(QString::fromUtf8(want)), want);
    QVERIFY(all.join(QString()).contains("Page1/1"));
    // The figures stand under their heads, right-aligned in their boxes.
    const ReportItem* carried = r.document().page(0).itemsNamed("txt繰越").at(0);
    QCOMPARE(carried->text, QString("10,000"));
    QCOMPARE(carried->align, ReportAlign::Right);
    QCOMPARE(texts(r, "txt残高計"), QStringList{"4,100"});
    QCOMPARE(texts(r, "txt伝票枚数"), QStringList{"2"});

    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty())
        QVERIFY(r.exportPdf(dir + "/UriageList-report.pdf"));
}

void TestSalesListReport::quantitiesAndNames_data()
{
    QTest::addColumn<bool>("decimals");
    QTest::addColumn<QStringList>("quantities");
    QTest::newRow("whole") << false << QStringList{"1,234", "", ""};
    QTest::newRow("decimals") << true << QStringList{"1,234.25", "0.00", ""};
}

// Quantities and prices whole (a 0 printing nothing) or with two decimals;
// an item name of 21 characters, indentation counted, prints in 11 points,
// one of 20 in 12.
void TestSalesListReport::quantitiesAndNames()
{
    QFETCH(bool, decimals);
    G.g自社chk小数点 = decimals;
    {
        Db work = fx->work();
        fillNamed(work, {{" 12345678901234567890", QString("1234.25")},
                         {" 1234567890123456789", QString("0")},
                         {"品", std::nullopt}});
    }
    rpt売上一覧 r(G, bookOf(G), listHeader);
    r.run();
    QTEST(column(r, "txt数量"), "quantities");
    QTEST(column(r, "txt単価"), "quantities");
    const auto names = r.document().page(0).itemsNamed("txt商品名");
    QCOMPARE(names.at(0)->font.points, 11.0);
    QCOMPARE(names.at(1)->font.points, 12.0);
    QCOMPARE(names.at(2)->font.points, 12.0);
}

// Era dates: the period and the print date "gee/mm/dd" in the header, the
// rows' dates likewise.
void TestSalesListReport::eraDates()
{
    readWorkedList(*fx);
    G.g自社年号 = "和暦";
    rpt売上一覧 r(G, bookOf(G), listHeader);
    r.run();
    QCOMPARE(texts(r, "txt開始日付"), QStringList{"H16/04/21"});
    QCOMPARE(texts(r, "txt終了日付"), QStringList{"H16/05/20"});
    QCOMPARE(texts(r, "txt印刷日"), QStringList{"H16/05/25"});
    QCOMPARE(texts(r, "txt日付").first(), QString("H16/05/01"));
}

// 70 rows: three pages of 31, 31 and 8 rows, each with the header and
// "Page n / 3"; the rows continue in order.
void TestSalesListReport::pagesOfALongList()
{
    {
        Db work = fx->work();
        std::vector<std::tuple<QString, std::optional<QString>>> rows;
        for (int i = 1; i <= 70; ++i) rows.emplace_back(QStringLiteral("品%1").arg(i), QString::number(i));
        fillNamed(work, rows);
    }
    listHeader.顧客名 = "山田商店";
    rpt売上一覧 r(G, bookOf(G), listHeader);
    r.run();
    QCOMPARE(r.producedPages(), 3);
    const QList<int> perPage{31, 31, 8};
    int next = 1;
    for (int p = 0; p < 3; ++p) {
        const QStringList names = texts(r, "txt商品名", p);
        QCOMPARE(names.size(), perPage[p]);
        QCOMPARE(names.first(), QStringLiteral("品%1").arg(next));
        next += names.size();
        QCOMPARE(texts(r, "Field2", p), QStringList{QString::number(p + 1)});
        QCOMPARE(texts(r, "Field3", p), QStringList{"3"});
        QCOMPARE(texts(r, "txt顧客名", p), QStringList{"山田商店"});
    }
    QString error;
    const QString path = fx->dir.filePath("long.pdf");
    QVERIFY(r.exportPdf(path));
    QCOMPARE(int(pdfPages(path).size()), 3);
}

// A work table that cannot be read: the operator is told, nothing is shown.
void TestSalesListReport::unreadableListIsTold()
{
    {
        Db work = fx->work();
        work.exec(R"(DROP TABLE "w売上一覧")");
    }
    ScriptedMessages msgs;
    QVERIFY(!Print売上一覧(G, bookOf(G), listHeader, true));
    QCOMPARE(msgs.shown.size(), size_t(1));
    QVERIFY(msgs.shown[0].text.startsWith("売上一覧 を読み込めませんでした。"));
}

QTEST_MAIN(TestSalesListReport)
#include "tst_sales_list_report.moc"

// The payment list report rpt入金一覧 over w入金一覧: the page header with the
// customer, period, total and print date handed over in the list header,
// the column heads in their box, one ruled line per listed payment, the
// date forms of the company's year setting, zero and empty amounts, page
// numbers over several pages, read back from the PDF and from the engine's
// record; the list the payment list's reading leaves printed in its order;
// a list that cannot be read told to the operator.
//
// With OZK_DOCS_DIR set, the first page of the May list is saved there as
// report-payment-list-p1.png.
#include "clock.h"
#include "message_seam.h"
#include "payment_fixture.h"
#include "payment_list_report.h"
#include "report_pdf.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace payfx;

namespace {

constexpr double kHalfMm = 72.0 / 25.4 / 2.0;
double pt(double twips) { return twips / 20.0; }

// The layout's page: the printer's paper (A4 without a printer), left
// margin 1300, top 1440, bottom 500; a header of 1695 and rows of 285.
constexpr int kLeft = 1300;
constexpr int kTop = 1440;
constexpr int kHeader = 1695;
constexpr int kRow = 285;
constexpr int kRowsPerPage = 46;  // (16838 - 1440 - 500 - 1695) / 285

int rowTop(int indexOnPage) { return kTop + kHeader + indexOnPage * kRow; }

struct Listed {
    QString when;  // ledger time
    QString name;
    std::optional<qint64> paid;
    QString kind;  // 伝票区分
};

// Rows into w入金一覧 as a reading leaves them.
void fill(Db& work, const std::vector<Listed>& rows)
{
    work.transaction([&] {
        work.exec(R"(DELETE FROM "w入金一覧")");
        for (const Listed& r : rows)
            work.exec(R"(INSERT INTO "w入金一覧" ("日付", "表示日付", "顧客コード", "名称", "金種", "入金額", "残高", "伝票番号", "伝票区分")
                         VALUES (?, '', 1, ?, '現金', ?, 0, 9999999, ?))",
                      {r.when, r.name, r.paid ? yen(*r.paid).toDb() : dbNullInt(), r.kind});
    });
}

}  // namespace

namespace {
// The header the payment list screen hands over.
ListPrintHeader listHeader;
}  // namespace

class TestPaymentListReport : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        G.g自社年号 = "西暦";
        Clock::setFixed(QDateTime(QDate(2004, 5, 20), QTime(9, 30)));
        listHeader.顧客名 = "山田商店";
        listHeader.開始日 = "2004/05/01";
        listHeader.終了日 = "2004/05/31";
        listHeader.合計 = "8,000";
    }
    void cleanup()
    {
        Clock::reset();
        fx.reset();
    }

    void pageAsPrinted();
    void dateForms_data();
    void dateForms();
    void totalsAndAmounts();
    void pageNumbersOverPages_data();
    void pageNumbersOverPages();
    void listOfAReadingInItsOrder();
    void unreadableListIsTold();

private:
    QString pdf(Report& r, const QString& name)
    {
        const QString path = fx->dir.filePath(name + ".pdf");
        if (!r.exportPdf(path)) QTest::qFail("PDF not written", __FILE__, __LINE__);
        return path;
    }
    QStringList texts(const Report& r, const QString& control, int page = 0)
    {
        QStringList out;
        for (const ReportItem* it : r.document().page(page).itemsNamed(control)) out << it->text;
        return out;
    }

    std::unique_ptr<DataFolderFixture> fx;
};

// One page as printed: every header control at its place, the heads in
// their box, rows with dates, names, amounts ending at the right of their
// column and slip kinds centred, each ruled.
void TestPaymentListReport::pageAsPrinted()
{
    {
        Db work = fx->work();
        fill(work, {{"2004/05/10 10:00:00", "山田商店", 300, "売上伝票"},
                    {"2004/05/10 23:59:59", "山田商店", 5000, "入金伝票"},
                    {"2004/05/11 23:59:59", "山田商店", 12345678, "入金伝票"}});
    }
    rpt入金一覧 r(G, bookOf(G), listHeader);
    r.run();
    QVERIFY(r.dataError().isEmpty());
    QCOMPARE(r.producedPages(), 1);
    QCOMPARE(r.document().title, QString("入金一覧"));
    QVERIFY(!r.document().paperFromLayout);  // the printer's paper
    const QString path = pdf(r, "list");
    QString error;
    const auto words = pdfWords(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    auto find = [&](const QString& text, double nearY = -1) -> const PdfWord* {
        for (const PdfWord& w : words)
            if (w.text == text && (nearY < 0 || std::abs(w.yMin - nearY) < 5)) return &w;
        return nullptr;
    };
    auto at = [&](const PdfWord* w, double x, double y) {
        return w && std::abs(w->xMin - pt(x)) <= kHalfMm && std::abs(w->yMin - pt(y)) <= kHalfMm;
    };
    auto endsAt = [&](const PdfWord* w, double x, double y) {
        return w && std::abs(w->xMax - pt(x)) <= kHalfMm && std::abs(w->yMin - pt(y)) <= kHalfMm;
    };
    QVERIFY(at(find("入金一覧"), kLeft + 180, kTop + 90));
    QVERIFY(at(find("顧客名"), kLeft + 1980, kTop + 90));
    QVERIFY(at(find("山田商店", pt(kTop + 90)), kLeft + 2880, kTop + 90));
    // The page number, right-aligned against "/", reads as one word with them.
    QVERIFY(at(find("Page1/"), kLeft + 7920, kTop + 90));
    const ReportTextLine& n = r.document().page(0).itemsNamed("Field2").at(0)->lines.at(0);
    QVERIFY(std::abs(n.origin.x() + n.width - (kLeft + 8640)) < 1);
    QVERIFY(at(find("1", pt(kTop + 90)), kLeft + 8910, kTop + 90));
    QVERIFY(at(find("期"), kLeft + 2250, kTop + 450));
    QVERIFY(find("間", pt(kTop + 450))->xMax < pt(kLeft + 3420));  // on one line, before the date
    const PdfWord* start = find("2004/05/01");
    QVERIFY(at(start, kLeft + 3420, kTop + 450));
    QVERIFY(start->xMax < pt(kLeft + 4680));  // clear of "～"
    // The wave dash, which the font's table reads back as U+301C.
    QVERIFY(at(find("～") ? find("～") : find("〜"), kLeft + 4680, kTop + 450));
    QVERIFY(at(find("2004/05/31"), kLeft + 4950, kTop + 450));
    QVERIFY(at(find("印刷日"), kLeft + 6930, kTop + 450));
    QVERIFY(at(find("2004/05/20"), kLeft + 7740, kTop + 450));
    QVERIFY(at(find("入金合計"), kLeft + 2250, kTop + 720));
    QVERIFY(endsAt(find("¥8,000"), kLeft + 3420 + 1440, kTop + 720));
    // The heads stand over their columns and inside their box.
    for (const char* head : {"日", "付", "名", "称", "金", "額", "伝票区分"}) QVERIFY2(find(head, pt(kTop + 1170)), head);
    QVERIFY(find("日", pt(kTop + 1170))->xMin < pt(kLeft + 1425));
    const PdfWord* money = find("金", pt(kTop + 1170));
    QVERIFY(money->xMin > pt(kLeft + 6210) && money->xMax < pt(kLeft + 7650));
    const PdfWord* kinds = find("伝票区分", pt(kTop + 1170));
    QVERIFY(kinds->xMin > pt(kLeft + 7650) && kinds->xMax <= pt(kLeft + 90 + 9180));
    QCOMPARE(r.document().page(0).itemsNamed("Label6").at(0)->text,
             QString("    日　付　　　　　　　　　　名　　　　称       　　　　　　　　            金　　額　　伝票区分"));
    const ReportItem* box = r.document().page(0).itemsNamed("Shape1").at(0);
    QCOMPARE(box->rect, QRect(kLeft + 71, kTop + 1080, 9354, 425));

    QVERIFY(at(find("04/05/10", pt(rowTop(0))), kLeft + 180, rowTop(0)));
    QVERIFY(at(find("山田商店", pt(rowTop(0))), kLeft + 1425, rowTop(0)));
    QVERIFY(endsAt(find("300", pt(rowTop(0))), kLeft + 6210 + 1440, rowTop(0)));
    const PdfWord* kind = find("売上伝票", pt(rowTop(0)));
    QVERIFY(kind && std::abs((kind->xMin + kind->xMax) / 2 - pt(kLeft + 7740 + 720)) <= kHalfMm);
    QVERIFY(at(find("04/05/10", pt(rowTop(1))), kLeft + 180, rowTop(1)));  // every row prints its date
    QVERIFY(endsAt(find("12,345,678", pt(rowTop(2))), kLeft + 6210 + 1440, rowTop(2)));
    const auto rules = r.document().page(0).itemsNamed("Line1");
    QCOMPARE(int(rules.size()), 3);
    QCOMPARE(rules.back()->line, QLine(kLeft + 90, rowTop(2) + 270, kLeft + 9270, rowTop(2) + 270));

    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty()) {
        buildBook(*fx);
        {
            Db db = fx->data();
            for (const 入金伝票& d : {day("2004/05/10", {pay(1, "現金", 5000), carried("振込", 2000), pay(2, "現金", 10000),
                                                          discount(std::nullopt, 100), pay(3, "振込", 3000)}),
                                      day("2004/05/11", {pay(1, "現金", 700)})})
                QCOMPARE(Entry入金伝票(db, G, d).why, PaymentRefusal::None);
            Db work = OpenPaymentWork(bookOf(G));
            Read入金一覧(work, G, {QDate(2004, 5, 1), QDate(2004, 5, 31), std::nullopt, PaymentListOrder::ByDate});
        }
        listHeader.顧客名.clear();
        listHeader.合計 = "21,100";
        rpt入金一覧 shown(G, bookOf(G), listHeader);
        shown.run();
        const QSize paper = shown.document().paperTwips();
        const double dpi = 110;
        QImage image(int(paper.width() * dpi / 1440), int(paper.height() * dpi / 1440), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(dpi / 1440, dpi / 1440);
        shown.document().renderPage(p, 0);
        p.end();
        QVERIFY(image.save(dir + "/report-payment-list-p1.png"));
    }
}

void TestPaymentListReport::dateForms_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("row");
    QTest::newRow("西暦") << "西暦" << "2004/05/01" << "2004/05/20" << "04/05/10";
    QTest::newRow("和暦") << "和暦" << "H16/05/01" << "H16/05/20" << "H16/05/10";
    QTest::newRow("和暦, a date of 令和") << "和暦" << "H16/05/01" << "H16/05/20" << "R01/05/01";
}

// The period and the print date: "yyyy/mm/dd", or "gee/mm/dd" under the era
// setting; the rows: "yy/mm/dd", or "gee/mm/dd" under the era setting.
void TestPaymentListReport::dateForms()
{
    QFETCH(QString, setting);
    QFETCH(QString, start);
    QFETCH(QString, printed);
    QFETCH(QString, row);
    G.g自社年号 = setting;
    {
        Db work = fx->work();
        const bool reiwa = row.startsWith('R');
        fill(work, {{reiwa ? "2019/05/01 23:59:59" : "2004/05/10 23:59:59", "山田商店", 100, "入金伝票"}});
    }
    rpt入金一覧 r(G, bookOf(G), listHeader);
    r.run();
    QCOMPARE(texts(r, "txt開始日付"), QStringList{start});
    QCOMPARE(texts(r, "txt印刷日"), QStringList{printed});
    QCOMPARE(texts(r, "txt日付"), QStringList{row});
}

// The header's total is the yen sign and the screen's total, the sign alone
// for an empty total; an empty customer and period print nothing; an
// amount listed empty prints nothing, one listed as 0 prints 0; an empty
// list prints the header alone.
void TestPaymentListReport::totalsAndAmounts()
{
    {
        Db work = fx->work();
        fill(work, {{"2004/05/10 23:59:59", "山田商店", std::nullopt, "入金伝票"},
                    {"2004/05/10 23:59:59", "佐藤商会", 0, "入金伝票"}});
    }
    listHeader.顧客名.clear();
    listHeader.開始日.clear();
    listHeader.終了日.clear();
    listHeader.合計.clear();
    rpt入金一覧 r(G, bookOf(G), listHeader);
    r.run();
    QCOMPARE(texts(r, "txt合計"), QStringList{"¥"});
    QVERIFY(texts(r, "txt顧客名").isEmpty());  // nothing drawn
    QVERIFY(texts(r, "txt開始日付").isEmpty());
    const auto amounts = r.document().page(0).itemsNamed("txt入金額");  // an empty amount draws nothing
    QCOMPARE(amounts.size(), size_t(1));
    QCOMPARE(amounts[0]->text, QString("0"));
    QCOMPARE(amounts[0]->rect.top(), rowTop(1));

    {
        Db work = fx->work();
        fill(work, {});
    }
    r.run();
    QCOMPARE(r.producedPages(), 1);
    QVERIFY(r.document().page(0).findText("入金一覧"));
    QVERIFY(texts(r, "txt日付").isEmpty());
}

void TestPaymentListReport::pageNumbersOverPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("a full page") << kRowsPerPage << 1;
    QTest::newRow("one more") << kRowsPerPage + 1 << 2;
    QTest::newRow("three pages") << 2 * kRowsPerPage + 8 << 3;
}

// Each page carries the header, "Page n / N" with its own number and the
// count, and at most 46 rows.
void TestPaymentListReport::pageNumbersOverPages()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    {
        Db work = fx->work();
        std::vector<Listed> list;
        for (int i = 0; i < rows; ++i)
            list.push_back({dateText(QDate(2004, 1, 1).addDays(i)) + " 23:59:59", "山田商店", i + 1, "入金伝票"});
        fill(work, list);
    }
    rpt入金一覧 r(G, bookOf(G), listHeader);
    r.run();
    QCOMPARE(r.producedPages(), pages);
    int printed = 0;
    for (int p = 0; p < pages; ++p) {
        QCOMPARE(texts(r, "Field2", p), QStringList{QString::number(p + 1)});
        QCOMPARE(texts(r, "Field3", p), QStringList{QString::number(pages)});
        QVERIFY(r.document().page(p).findText("入金一覧"));
        const int onPage = int(texts(r, "txt日付", p).size());
        QVERIFY(onPage <= kRowsPerPage);
        printed += onPage;
    }
    QCOMPARE(printed, rows);
    QCOMPARE(texts(r, "txt日付", pages - 1).last(), formatDate(QDate(2004, 1, 1).addDays(rows - 1), u"yy/mm/dd"));
}

// The payment list's reading, in customer order, is printed as it left the
// rows: the same order, the same amounts.
void TestPaymentListReport::listOfAReadingInItsOrder()
{
    buildBook(*fx);
    {
        Db db = fx->data();
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/10", {pay(1, "現金", 5000), pay(2, "現金", 10000), pay(3, "振込", 3000)})).why,
                 PaymentRefusal::None);
        Db work = OpenPaymentWork(bookOf(G));
        Read入金一覧(work, G, {QDate(2004, 5, 1), QDate(2004, 5, 31), std::nullopt, PaymentListOrder::ByCustomer});
    }
    rpt入金一覧 r(G, bookOf(G), listHeader);
    r.run();
    QCOMPARE(texts(r, "txt名称"), (QStringList{"佐藤商会", "鈴木工業", "山田商店", "山田商店"}));
    QCOMPARE(texts(r, "txt入金額"), (QStringList{"10,000", "3,000", "300", "5,000"}));
    QCOMPARE(texts(r, "txt伝票区分"), (QStringList{"入金伝票", "入金伝票", "売上伝票", "入金伝票"}));
}

// A work file whose list cannot be read: the operator is told, nothing is
// shown or printed.
void TestPaymentListReport::unreadableListIsTold()
{
    {
        Db work = fx->work();
        work.exec(R"(DROP TABLE "w入金一覧")");
    }
    ScriptedMessages msgs;
    QCOMPARE(Print入金一覧(G, bookOf(G), listHeader, true), nullptr);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QVERIFY2(msgs.shown[0].text.contains("入金一覧"), qPrintable(msgs.shown[0].text));
}

QTEST_MAIN(TestPaymentListReport)
#include "tst_payment_list_report.moc"

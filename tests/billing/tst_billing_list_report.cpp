// The billing list report rpt請求一覧 over w請求一覧 as a reading leaves it:
// the page header with the period handed over in the list header's 開始日
// and 終了日 and the print date, in the forms of the company's year
// setting (an empty period date prints nothing), the column heads in their
// box, one ruled line per customer, ticked or not, with the balance in
// "#,##0" (a credit with its minus sign), and page numbers over several
// pages; read back from the PDF and from the engine's record.
//
// With OZK_DOCS_DIR set, the first page of the March list is saved there as
// rpt請求一覧-p1.png.
#include "billing_fixture.h"
#include "billing_list.h"
#include "billing_list_report.h"
#include "clock.h"
#include "report_pdf.h"
#include "sales_list.h"
#include "shared_state.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace billfx;

namespace {

// The header the billing list screen hands over.
ListPrintHeader listHeader;

constexpr double kHalfMm = 72.0 / 25.4 / 2.0;
double pt(double twips) { return twips / 20.0; }

// Left margin 900, top 600, no bottom margin; a header of 1110 and rows of 330.
constexpr int kLeft = 900;
constexpr int kTop = 600;
constexpr int kHeader = 1110;
constexpr int kRow = 330;
constexpr int kRowsPerPage = 45;  // (16838 - 600 - 1110) / 330

int rowTop(int indexOnPage) { return kTop + kHeader + indexOnPage * kRow + 30; }

}  // namespace

class TestBillingListReport : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        buildBook(*fx);
        companySettings();
        Clock::setFixed(QDateTime(QDate(2024, 4, 5), QTime(9, 0)));
        listHeader.開始日 = "2024/03/01";
        listHeader.終了日 = "2024/03/31";
        Db work = OpenSalesListWork(bookOf(G));
        BillingListQuery q;
        q.終了日 = QDate(2024, 3, 31);
        Calc請求一覧(work, q);
        // Ticks do not choose what prints.
        work.exec(R"(UPDATE "w請求一覧" SET "prn" = 1 WHERE "code" IN (2, 11))");
    }
    void cleanup()
    {
        Clock::reset();
        fx.reset();
    }

    void pageAsPrinted();
    void dateForms_data();
    void dateForms();
    void pageNumbersOverPages();

private:
    std::unique_ptr<DataFolderFixture> fx;
};

void TestBillingListReport::pageAsPrinted()
{
    rpt請求一覧 r(G, bookOf(G), listHeader);
    r.run();
    QVERIFY(r.dataError().isEmpty());
    QCOMPARE(r.producedPages(), 1);
    QCOMPARE(r.document().title, QString("請求一覧"));
    QVERIFY(!r.document().paperFromLayout);  // the printer's paper
    QCOMPARE(r.document().orientation, ReportOrientation::Portrait);
    const QString path = fx->dir.filePath("list.pdf");
    QVERIFY(r.exportPdf(path));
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
    QVERIFY(at(find("請求一覧"), kLeft + 90, kTop + 90));
    QVERIFY(at(find("期間"), kLeft + 1800, kTop + 150));
    QVERIFY(at(find("2024/03/01"), kLeft + 2430, kTop + 150));
    const PdfWord* tilde = find("～") ? find("～") : find("〜");  // the font's table reads it back as U+301C
    QVERIFY(tilde && tilde->xMin > pt(kLeft + 3600) && tilde->xMax < pt(kLeft + 3960));
    QVERIFY(find("2024/03/01")->xMax < pt(kLeft + 3600));
    QVERIFY(at(find("2024/03/31"), kLeft + 3960, kTop + 150));
    QVERIFY(at(find("印刷日"), kLeft + 5850, kTop + 150));
    QVERIFY(at(find("2024/04/05"), kLeft + 6660, kTop + 150));
    QCOMPARE(r.document().page(0).itemsNamed("Field1").at(0)->text, QString("1"));
    QCOMPARE(r.document().page(0).itemsNamed("Field2").at(0)->text, QString("1"));
    QCOMPARE(r.document().page(0).itemsNamed("Shape1").at(0)->rect, QRect(kLeft + 90, kTop + 555, 10350, 435));
    for (const char* head : {"名", "称", "金", "額", "住", "所", "電話番号"}) QVERIFY2(find(head, pt(kTop + 640)), head);
    QVERIFY(at(find("電話番号", pt(kTop + 640)), kLeft + 9000, kTop + 640));

    // Every listed customer, ticked or not, in code order.
    const QStringList names{"山田商店", "佐藤商会", "鈴木工業", "田中物産", "高橋商事", "伊藤電機", "小林書店", "加藤薬局", "吉田工務店"};
    const QStringList amounts{"13,100", "2,050", "5,000", "8,000", "7,000", "6,000", "1,000", "300", "-3,000"};
    const int codes[] = {1, 2, 3, 4, 5, 6, 9, 10, 11};
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(at(find(names[i], pt(rowTop(i))), kLeft + 90, rowTop(i)), qPrintable(names[i]));
        QVERIFY2(endsAt(find(amounts[i], pt(rowTop(i))), kLeft + 2880 + 1620, rowTop(i)), qPrintable(amounts[i]));
        const QString address = QStringLiteral("東京都千代田区丸の内%1-1").arg(codes[i]);
        QVERIFY2(at(find(address, pt(rowTop(i))), kLeft + 4605, rowTop(i)), qPrintable(address));
        const QString phone = QStringLiteral("03-0000-%1").arg(codes[i], 4, 10, QLatin1Char('0'));
        QVERIFY2(at(find(phone, pt(rowTop(i))), kLeft + 8820, rowTop(i)), qPrintable(phone));
    }
    const auto rules = r.document().page(0).itemsNamed("Line1");
    QCOMPARE(int(rules.size()), 9);
    QCOMPARE(rules.back()->line, QLine(kLeft, rowTop(8) + 285, kLeft + 10440, rowTop(8) + 285));

    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty()) {
        const QSize paper = r.document().paperTwips();
        const double dpi = 110;
        QImage image(int(paper.width() * dpi / 1440), int(paper.height() * dpi / 1440), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(dpi / 1440, dpi / 1440);
        r.document().renderPage(p, 0);
        p.end();
        QVERIFY(image.save(dir + "/rpt請求一覧-p1.png"));
    }
}

void TestBillingListReport::dateForms_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("header");  // start, end, print date
    QTest::newRow("西暦") << "西暦" << "2024/03/01" << "2024/03/31" << QStringList{"2024/03/01", "2024/03/31", "2024/04/05"};
    QTest::newRow("和暦") << "和暦" << "2024/03/01" << "2024/03/31" << QStringList{"R06/03/01", "R06/03/31", "R06/04/05"};
    QTest::newRow("an empty start") << "西暦" << "" << "2024/03/31" << QStringList{"", "2024/03/31", "2024/04/05"};
}

void TestBillingListReport::dateForms()
{
    QFETCH(QString, setting);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, header);
    G.g自社年号 = setting;
    listHeader.開始日 = start;
    listHeader.終了日 = end;
    rpt請求一覧 r(G, bookOf(G), listHeader);
    r.run();
    const ReportPage& page = r.document().page(0);
    // An empty text draws nothing.
    auto shown = [&](const QString& name) {
        const auto items = page.itemsNamed(name);
        return items.empty() ? QString() : items.at(0)->text;
    };
    QCOMPARE((QStringList{shown("txt開始日付"), shown("txt終了日付"), shown("txt印刷日")}), header);
}

// Past one page: the header on every page, "Page n / N", rows in order.
void TestBillingListReport::pageNumbersOverPages()
{
    {
        Db work = fx->work();
        work.transaction([&] {
            work.exec(R"(DELETE FROM "w請求一覧")");
            for (int i = 1; i <= kRowsPerPage + 5; ++i)
                work.exec(R"(INSERT INTO "w請求一覧" ("prn", "code", "名称", "住所1", "電話番号", "金額") VALUES (0, ?, ?, '', '', ?))",
                          {i, QStringLiteral("顧客%1").arg(i), yen(i * 1000).toDb()});
        });
    }
    rpt請求一覧 r(G, bookOf(G), listHeader);
    r.run();
    QCOMPARE(r.producedPages(), 2);
    for (int p = 0; p < 2; ++p) {
        const ReportPage& page = r.document().page(p);
        QCOMPARE(page.itemsNamed("Field1").at(0)->text, QString::number(p + 1));
        QCOMPARE(page.itemsNamed("Field2").at(0)->text, QString("2"));
        QCOMPARE(page.itemsNamed("txt開始日付").at(0)->text, QString("2024/03/01"));
    }
    QCOMPARE(int(r.document().page(0).itemsNamed("txt名称").size()), kRowsPerPage);
    QCOMPARE(r.document().page(1).itemsNamed("txt名称").at(0)->text, QStringLiteral("顧客%1").arg(kRowsPerPage + 1));
    QCOMPARE(r.document().page(1).itemsNamed("txt金額").back()->text, QString("50,000"));
}

QTEST_MAIN(TestBillingListReport)
#include "tst_billing_list_report.moc"

// The invoice of one slip: the writers that fill the invoice hand-over from
// the slip (header, A4 lines, pre-printed lines with their decimal columns),
// and the sales-slip screen's 請求書 button (F4) with its panel Sel請求書,
// driven with the keys, printing through the printer dialog into a PDF file
// that is read back.
//
// With OZK_SCREENSHOT set to a file name, the screen with the invoice panel
// is saved there as a picture (docs/sales-slip-invoice-panel.png).
#include "invoice_report.h"
#include "report_preview.h"
#include "slip_fixture.h"
#include "slip_invoice.h"
#include "slip_invoice_printer.h"
#include "uden_driver.h"

#include <QPointer>
#include <QPrinter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "report_pdf.h"

using namespace uden;

namespace {

double pt(double twips) { return twips / 20.0; }

// The words of the first page on one line of a box of twips, left to right.
QString wordsIn(std::vector<PdfWord> words, const QRect& twips)
{
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    QString out;
    const QRectF box(pt(twips.x()), pt(twips.y()), pt(twips.width()), pt(twips.height()));
    for (const PdfWord& w : words)
        if (w.page == 1 && box.contains(QPointF((w.xMin + w.xMax) / 2, (w.yMin + w.yMax) / 2))) out += w.text;
    return out;
}

QList<QPointer<ReportPreview>> previews()
{
    QList<QPointer<ReportPreview>> out;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(t)) out << p;
    return out;
}

// A slip of five line places: two products, a blank line, a memo line and
// a line of blanks; a payment of 5000 taken on it.
売上伝票 slipOfFive(const QString& taxPlace = 税処理::伝票.toString())
{
    using namespace slipfx;
    売上伝票 s = slip(1234, "2024/05/10", "株式会社青葉商事",
                     {item("コピー用紙", 3, 100), 売上明細{}, memo("  5月分"), item("トナー", 2, 150), bare("   ")},
                     税区分::外税.toString(), taxPlace);
    s.敬称 = "御中";
    s.郵便番号 = "9800811";
    s.住所1 = "宮城県仙台市青葉区一番町2-4-1";
    s.住所2 = "青葉ビル5階";
    s.入金 = yen(5000);
    return s;
}

// The rows of a work table as "column|column|…", Null as "-".
QStringList rows(Db& work, const QString& sql)
{
    QStringList out;
    QSqlQuery q = work.exec(sql);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) cells << (q.value(i).isNull() ? QString("-") : q.value(i).toString());
        out << cells.join('|');
    }
    return out;
}

}  // namespace

class TestUdenInvoice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerSlipScreens(printSlipInvoice); }
    void init() { d = std::make_unique<Driver>(); }
    void cleanup()
    {
        for (const auto& p : previews()) delete p.data();
        setReportPrintDialog({});
        d.reset();
    }

    // ------------------------------------------------------------ writers

    // The A4 hand-over: the slip's named lines with its date (when dated) and
    // number on every line, the header from the slip's boxes; nothing brought
    // forward, no payment and no discount whatever was there before.
    void a4Writer_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("taxPlace");
        QTest::addColumn<QString>("totals");  // 売上計/税計/残高
        QTest::newRow("dated") << true << 税処理::伝票.toString() << "600/60/660";
        QTest::newRow("undated") << false << 税処理::伝票.toString() << "600/60/660";
        QTest::newRow("tax on the invoice") << true << 税処理::請求書.toString() << "600/0/600";
    }
    void a4Writer()
    {
        QFETCH(bool, dated);
        QFETCH(QString, taxPlace);
        QFETCH(QString, totals);
        Db work = d->fx->work();
        const InvoiceHeader h = SetPrnData請求書A4(work, slipOfFive(taxPlace), dated);
        const QString date = dated ? "2024/05/10" : "-";
        QCOMPARE(rows(work, R"(SELECT "日付", "伝票番号", "行番号", "商品名", "単位", "数量", "単価", "金額" FROM "w請求明細" ORDER BY rowid)"),
                 (QStringList{date + "|1234|1|コピー用紙|個|30000|1000000|3000000", date + "|1234|3|  5月分|-|-|-|-",
                              date + "|1234|4|トナー|個|20000|1500000|3000000"}));
        QCOMPARE(h.行数, std::int16_t(3));
        QCOMPARE(h.日付, QString(dated ? "2024/05/10" : ""));
        QCOMPARE(h.名称, QString("株式会社青葉商事"));
        QCOMPARE(h.敬称, QString("御中"));
        QCOMPARE(h.郵便番号, QString("9800811"));
        QCOMPARE(h.住所1 + h.住所2, QString("宮城県仙台市青葉区一番町2-4-1青葉ビル5階"));
        QCOMPARE(QStringList({h.売上計.toString(), h.税計.toString(), h.残高.toString()}).join('/'), totals);
        for (const Currency& zero : {h.繰越, h.入金額, h.入金値引}) QCOMPARE(zero, Currency());
        QVERIFY(h.開始日.isEmpty() && h.終了日.isEmpty());
    }

    // The pre-printed hand-over: the date (when dated) and the slip number on
    // the first line only; the 発行日 is today's.
    void formWriter_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::newRow("dated") << true;
        QTest::newRow("undated") << false;
    }
    void formWriter()
    {
        QFETCH(bool, dated);
        G.g自社請求書用紙 = "専用101";
        G.g自社chk小数点 = false;
        Db work = d->fx->work();
        const InvoiceHeader h = SetPrnData請求書専用伝票(work, G, slipOfFive(), dated);
        QCOMPARE(rows(work, R"(SELECT "行番号", "日付", "伝票番号", "商品名", "数量", "数量小数部", "単価", "単価小数部", "金額", "残高"
                               FROM "w請求明細印刷" ORDER BY rowid)"),
                 (QStringList{QString("1|%1|1234|コピー用紙|30000|-|1000000|-|3000000|-").arg(dated ? "2024/05/10" : "-"),
                              "3|-|-|  5月分|-|-|-|-|-|-", "4|-|-|トナー|20000|-|1500000|-|3000000|-"}));
        QCOMPARE(h.日付, QString(dated ? "2024/05/10" : ""));  // the clock's day (the driver's)
        QCOMPARE(h.残高, slipfx::yen(660));
        QCOMPARE(h.入金額, Currency());
    }

    // The decimal columns of the pre-printed lines: the whole part cut
    // toward zero and up to two decimal digits when the company prints
    // decimals, else Null.
    void formDecimalColumns_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("digits");
        const struct {
            const char *value, *whole, *digits;
        } cases[] = {{"12.25", "12", "25"}, {"1500.5", "1500", "5"}, {"7", "7", "  "}, {"-2.25", "-2", "25"}, {"0.5", "0", "5"}};
        for (const auto& c : cases) {
            QTest::addRow("%s on", c.value) << c.value << true << c.whole << c.digits;
            QTest::addRow("%s off", c.value) << c.value << false << c.whole << "-";
        }
    }
    void formDecimalColumns()
    {
        QFETCH(QString, value);
        QFETCH(bool, decimals);
        QFETCH(QString, whole);
        QFETCH(QString, digits);
        G.g自社請求書用紙 = "専用102";
        G.g自社chk小数点 = decimals;
        売上伝票 s = slipOfFive();
        s.明細[0].数量 = Currency::parse(value);
        s.明細[0].単価 = Currency::parse(value);
        Db work = d->fx->work();
        SetPrnData請求書専用伝票(work, G, s, true);
        QSqlQuery q = work.exec(R"(SELECT "数量", "数量小数部", "単価", "単価小数部" FROM "w請求明細印刷" ORDER BY rowid LIMIT 1)");
        QVERIFY(q.next());
        for (int i : {0, 2}) {
            QCOMPARE(Currency::fromDb(q.value(i))->toString(), whole);
            QCOMPARE(q.value(i + 1).isNull() ? QString("-") : q.value(i + 1).toString(), digits);
        }
    }

    // ------------------------------------------------------------ screen

    // F4 shows the invoice panel with the focus on its first choice; one of
    // the two panels at a time; Esc hides it and leaves the screen open.
    void panelWithKeys()
    {
        SalesSlipScreen* s = d->open();
        QVERIFY(s->button("cmd請求書")->isEnabled());
        QVERIFY(!s->invoicePanel()->isVisible());
        key(Qt::Key_F4);
        QVERIFY(s->invoicePanel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), s->button("CmdPrn請求書_0"));
        QStringList captions;
        for (int i = 0; i < 4; ++i) captions << s->button(QString("CmdPrn請求書_%1").arg(i))->text();
        QCOMPARE(captions, (QStringList{"印　　　刷", "日付なし印刷", "印刷プレビュー", "キャンセル"}));
        if (const QString shot = qEnvironmentVariable("OZK_SCREENSHOT"); !shot.isEmpty()) QVERIFY(s->grab().save(shot));
        key(Qt::Key_F5);
        QVERIFY(s->savePanel()->isVisible());
        QVERIFY(!s->invoicePanel()->isVisible());
        key(Qt::Key_F4);
        QVERIFY(!s->savePanel()->isVisible());
        QVERIFY(s->invoicePanel()->isVisible());
        key(Qt::Key_Escape);
        QVERIFY(!s->invoicePanel()->isVisible());
        QVERIFY(s->isVisible());
        QCOMPARE(QApplication::focusWidget(), s->numberBox());
    }

    // The panel's choices on each paper: printed through the printer dialog
    // (read back from the PDF), previewed, or cancelled; nothing is saved and
    // the panel is hidden with the focus on the slip number.
    void choices_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("printed");  // 1 through the dialog, -1 previewed, 0 nothing
        const QString a4 = "Ａ４白紙";
        QTest::newRow("印刷, A4") << 0 << a4 << 1;
        QTest::newRow("日付なし印刷, A4") << 1 << a4 << 1;
        QTest::newRow("印刷プレビュー, A4") << 2 << a4 << -1;
        QTest::newRow("キャンセル") << 3 << a4 << 0;
        QTest::newRow("印刷, 専用101") << 0 << "専用101" << 1;
        QTest::newRow("日付なし印刷, 専用102") << 1 << "専用102" << 1;
        QTest::newRow("印刷プレビュー, 専用102") << 2 << "専用102" << -1;
    }
    void choices()
    {
        QFETCH(int, choice);
        QFETCH(QString, paper);
        QFETCH(int, printed);
        G.g自社請求書用紙 = paper;
        const QString out = d->fx->dir.filePath("printer.pdf");
        int dialogs = 0;
        setReportPrintDialog([&](QPrinter& printer, QWidget*) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        });

        SalesSlipScreen* s = d->openAppleSlip({{"住所1", "東京都千代田区"}, {"敬称", "様"}, {"郵便番号", "1000001"}});
        QCOMPARE(d->totals(), QString("300/30/330"));

        key(Qt::Key_F4);
        for (int i = 0; i < choice; ++i) key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->button(QString("CmdPrn請求書_%1").arg(choice)));
        key(Qt::Key_Return);

        QVERIFY(!s->invoicePanel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), s->numberBox());
        QVERIFY(d->msgs->shown.empty());
        QCOMPARE(d->fx->data().scalar(R"(SELECT count(*) FROM "顧客元帳")").toInt(), 0);
        QCOMPARE(d->cellText(0, k商品名), QString("りんご"));  // the slip stays on the screen
        QCOMPARE(dialogs, printed > 0 ? 1 : 0);
        QCOMPARE(previews().size(), printed < 0 ? 1 : 0);
        if (printed < 0) QCOMPARE(previews()[0]->windowTitle(), QString("請求書"));
        QCOMPARE(QFile::exists(out), printed > 0);
        if (printed <= 0) return;

        QString error;
        const auto words = pdfWords(out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const bool dated = choice == 0;
        if (paper == "Ａ４白紙") {
            constexpr int left = 900, top = 1440;
            QCOMPARE(wordsIn(words, QRect(left + 7560, top + 450, 2970, 270)), QString(dated ? "日付2024/05/10" : "日付"));
            QCOMPARE(wordsIn(words, QRect(left + 270, top + 1620, 5580, 360)), QString("山田商店様"));
            QCOMPARE(wordsIn(words, QRect(left + 270, top + 615, 1440, 270)), QString("〒100-0001"));
            // The line under the heads: date, number, name, quantity, unit, price, amount.
            QCOMPARE(wordsIn(words, QRect(left + 120, top + 4140, 10440, 255)),
                     QString(dated ? "24/05/101りんご3個100300" : "1りんご3個100300"));
            // Nothing brought forward, no payment, no discount box: 0, 0, 0, then the slip's totals.
            QCOMPARE(wordsIn(words, QRect(left + 270, top + 3240, 10260, 270)), QString("0" "0" "0" "300" "30" "330"));
            QCOMPARE(wordsIn(words, QRect(left + 270, top + 2160, 5580, 270)), QString());  // no period
        } else {
            constexpr int left = 880, top = 500;
            QCOMPARE(wordsIn(words, QRect(left + 5220, top + 450, 3510, 255)), QString("[発行日]2024年05月10日"));
            QCOMPARE(wordsIn(words, QRect(left + 450, top + 2070, 4590, 540)), QString("山田商店様"));
            QCOMPARE(wordsIn(words, QRect(left + 270, top + 4900, 630, 255)), QString(dated ? "05/10" : ""));
            QCOMPARE(wordsIn(words, QRect(left + 8910, top + 4050, 1440, 270)), QString("330"));
            QVERIFY(std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "りんご"; }));
        }
    }

    // A work table that cannot be written: the operator is told, nothing is
    // printed, the panel is hidden.
    void workTableFails()
    {
        int dialogs = 0;
        setReportPrintDialog([&](QPrinter&, QWidget*) { return ++dialogs, true; });
        SalesSlipScreen* s = d->open();
        d->cell(0, k商品名, "りんご", true);
        d->fx->work().exec(R"(DROP TABLE "w請求明細")");
        d->msgs->clear();
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        QCOMPARE(dialogs, 0);
        QVERIFY(previews().isEmpty());
        QCOMPARE(d->msgs->shown.size(), size_t(1));
        QCOMPARE(d->msgs->shown[0].title, QString("書込みエラー"));
        QVERIFY(d->msgs->shown[0].text.startsWith("請求書の印刷データ を保存できませんでした。"));
        QVERIFY(!s->invoicePanel()->isVisible());
    }

private:
    std::unique_ptr<Driver> d;
};

QTEST_MAIN(TestUdenInvoice)
#include "tst_uden_invoice.moc"

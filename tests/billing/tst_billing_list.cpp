// The billing list and the bulk invoice run on the book of billing_fixture.h:
// the customers a closing day selects with their balances at the end of the
// period (ledger order with the slip number, rows without a balance passed
// over, zero balances left out, credit listed), the closing-day box and the
// period defaults, the ticks, and the bulk run over ticked customers: each
// invoice's lines, header and 今回御請求額 equal to the listed balance, one
// layout for the run, one printer dialog and one print job, a cancelled
// dialog stopping the whole run, a failed print or read telling how many
// invoices were not printed, and the pre-printed forms' lines.
#include "billing_fixture.h"
#include "billing_list.h"
#include "bulk_invoice.h"
#include "clock.h"
#include "customer.h"
#include "dates.h"
#include "invoice_data.h"
#include "message_seam.h"
#include "report.h"
#include "report_pdf.h"
#include "report_preview.h"
#include "sales_list.h"
#include "shared_state.h"

#include <QApplication>
#include <QPrinter>
#include <QSqlQuery>
#include <QTest>

using namespace billfx;

namespace {

// The list as "code 名称 金額" per row, 金額 as stored.
QStringList listed(Db& work)
{
    QStringList out;
    for (const BillingListRow& r : Read請求一覧Work(work))
        out << QStringLiteral("%1 %2 %3%4").arg(r.code).arg(r.名称, r.金額.toString(), r.prn ? QStringLiteral(" ✓") : QString());
    return out;
}

// w請求明細 as "日付|伝票番号|区分|商品名|数量|単価|金額|残高" per row.
QStringList invoiceLines(Db& work)
{
    QStringList out;
    QSqlQuery q = work.exec(QStringLiteral(
        R"(SELECT "日付", "伝票番号", "伝票区分", "商品名", "数量", "単価", "金額", "残高" FROM "w請求明細" ORDER BY rowid)"));
    auto money = [&](int i) {
        const auto c = Currency::fromDb(q.value(i));
        return c ? c->toString() : QStringLiteral("-");
    };
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(q.value(0).toString(), q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString(),
                        q.value(2).toString(), q.value(3).toString(), money(4), money(5), money(6), money(7));
    return out;
}

BillingListQuery query(std::optional<int> day, QDate end)
{
    BillingListQuery q;
    q.締日 = day;
    q.終了日 = end;
    return q;
}

struct Invoice {
    qint64 customer = 0;
    QString name, postal, from, to, date;
    Currency carried, sales, tax, paid, discount, billed;
    int lines = 0;
    QStringList rows;
    int pages = 0;
    int formRows = 0;
};

}  // namespace

class TestBillingList : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        buildBook(*fx);
        companySettings();
        Clock::setFixed(QDateTime(QDate(2024, 4, 5), QTime(9, 0)));
    }
    void cleanup()
    {
        setReportPrintDialog({});
        // The previews of the runs.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportPreview*>(w)) delete w;
        Clock::reset();
        fx.reset();
    }

    void customersOfAClosingDay_data();
    void customersOfAClosingDay();
    void closingDayBox_data();
    void closingDayBox();
    void periodDefaults_data();
    void periodDefaults();
    void ticks();
    void bulkRunBillsTheListedAmounts();
    void bulkRunPrintsWithOneDialog();
    void printFailureTellsHowManyWereNotPrinted_data();
    void printFailureTellsHowManyWereNotPrinted();
    void cancelledDialogStopsTheRun();
    void bulkRunOnThePrePrintedForm();
    void failedWriteEndsTheRun();

private:
    // Runs the bulk run and records every invoice as the layout saw it.
    BulkInvoiceResult run(const std::vector<qint64>& codes, QDate from, QDate to, InvoicePaper paper,
                          BulkInvoiceOutput output, std::vector<Invoice>& seen)
    {
        BulkInvoiceRequest r;
        r.customers = codes;
        r.開始日 = from;
        r.終了日 = to;
        r.paper = paper;
        r.company = G;
        r.book = bookOf(G);
        const Report* layout = nullptr;
        return Prn一括請求書(r, output, nullptr, [&](qint64 customer, const InvoiceHeader& h, const Report& l) {
            // One layout object serves the whole run.
            if (layout) QCOMPARE(&l, layout);
            layout = &l;
            Invoice i;
            i.customer = customer;
            i.name = h.名称;
            i.postal = h.郵便番号;
            i.from = h.開始日;
            i.to = h.終了日;
            i.date = h.日付;
            i.carried = h.繰越;
            i.sales = h.売上計;
            i.tax = h.税計;
            i.paid = h.入金額;
            i.discount = h.入金値引;
            i.billed = h.残高;
            i.lines = h.行数;
            Db work = fx->work();
            i.rows = invoiceLines(work);
            i.formRows = work.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "w請求明細印刷")")).toInt();
            i.pages = l.producedPages();
            seen.push_back(i);
        });
    }

    std::unique_ptr<DataFolderFixture> fx;
};

void TestBillingList::customersOfAClosingDay_data()
{
    QTest::addColumn<std::optional<int>>("day");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("rows");
    // 2 is listed with the balance after slip 11, the later of two slips of
    // one second by number; 1's end day counts up to 23:59:59; 7 (zero), 8
    // (no rows) and 9 (rows after the end) are left out.
    QTest::newRow("20") << std::optional(20) << QDate(2024, 3, 20)
                        << QStringList{"1 山田商店 12000", "2 佐藤商会 2050"};
    QTest::newRow("30 up to 23:59:59") << std::optional(30) << QDate(2024, 3, 30) << QStringList{"3 鈴木工業 5000"};
    QTest::newRow("30 the day before") << std::optional(30) << QDate(2024, 3, 29) << QStringList{"3 鈴木工業 5500"};
    // The month's end: 31 and no closing day; a stored 0 only in the 0
    // list; a customer in credit is listed.
    QTest::newRow("31") << std::optional(31) << QDate(2024, 3, 31)
                        << QStringList{"4 田中物産 8000", "6 伊藤電機 6000", "11 吉田工務店 -3000"};
    QTest::newRow("0") << std::optional(0) << QDate(2024, 3, 31) << QStringList{"5 高橋商事 7000"};
    QTest::newRow("5") << std::optional(5) << QDate(2024, 3, 31) << QStringList{"10 加藤薬局 300"};
    QTest::newRow("none") << std::optional<int>() << QDate(2024, 3, 31)
                          << QStringList{"1 山田商店 13100", "2 佐藤商会 2050", "3 鈴木工業 5000", "4 田中物産 8000",
                                         "5 高橋商事 7000",  "6 伊藤電機 6000", "9 小林書店 1000", "10 加藤薬局 300",
                                         "11 吉田工務店 -3000"};
    QTest::newRow("a day nobody closes on") << std::optional(12) << QDate(2024, 3, 31) << QStringList{};
    QTest::newRow("before every row") << std::optional<int>() << QDate(2024, 1, 31) << QStringList{};
}

// The balance of each selected customer at the end date, which is the
// balance the ledger carries into the next day.
void TestBillingList::customersOfAClosingDay()
{
    QFETCH(std::optional<int>, day);
    QFETCH(QDate, end);
    QFETCH(QStringList, rows);
    Db work = OpenSalesListWork(bookOf(G));
    // A list shown before is replaced, also by an empty one.
    QCOMPARE(Calc請求一覧(work, query(std::nullopt, QDate(2024, 3, 31))), 9);
    QCOMPARE(Calc請求一覧(work, query(day, end)), int(rows.size()));
    QCOMPARE(listed(work), rows);
    Db data = fx->data();
    for (const BillingListRow& r : Read請求一覧Work(work)) {
        QVERIFY(!r.prn);
        QCOMPARE(r.金額, Get前回残高(data, r.code, QDateTime(end.addDays(1), QTime(0, 0))));
        QCOMPARE(r.住所1, QStringLiteral("東京都千代田区丸の内%1-1").arg(r.code));
        QCOMPARE(r.電話番号, QStringLiteral("03-0000-%1").arg(r.code, 4, 10, QLatin1Char('0')));
    }
}

void TestBillingList::closingDayBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<std::optional<int>>("day");
    QTest::newRow("empty") << "" << true << std::optional<int>();
    QTest::newRow("blanks") << "  " << true << std::optional<int>();
    QTest::newRow("0") << "0" << true << std::optional(0);
    QTest::newRow("05") << "05" << true << std::optional(5);
    QTest::newRow("31") << "31" << true << std::optional(31);
    QTest::newRow("20.7 rounds down") << "20.7" << true << std::optional(20);
    QTest::newRow("32") << "32" << false << std::optional<int>();
    QTest::newRow("-1") << "-1" << false << std::optional<int>();
    QTest::newRow("-0.5") << "-0.5" << false << std::optional<int>();
    QTest::newRow("abc") << "abc" << false << std::optional<int>();
    QTest::newRow("1e1") << "1e1" << true << std::optional(10);
    QTest::newRow("20; drop") << "20;" << false << std::optional<int>();
}

void TestBillingList::closingDayBox()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(std::optional<int>, day);
    const ClosingDayInput in = Parse締日(text);
    QCOMPARE(in.valid, valid);
    QCOMPARE(in.day, day);
}

void TestBillingList::periodDefaults_data()
{
    QTest::addColumn<std::optional<int>>("day");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("wantFrom");
    QTest::addColumn<QString>("wantTo");
    // Today is 2024/04/05.
    QTest::newRow("no day, both empty") << std::optional<int>() << "" << "" << "2024/04/01" << "2024/04/30";
    QTest::newRow("no day, end empty") << std::optional<int>() << "2024/02/10" << "" << "2024/02/10" << "2024/04/30";
    QTest::newRow("20, last completed") << std::optional(20) << "" << "" << "2024/02/21" << "2024/03/20";
    QTest::newRow("31, the month before") << std::optional(31) << "" << "" << "2024/03/01" << "2024/03/31";
    QTest::newRow("0, the month before") << std::optional(0) << "" << "" << "2024/03/01" << "2024/03/31";
    QTest::newRow("30 before a short month") << std::optional(30) << "" << "" << "2024/03/01" << "2024/03/30";
    QTest::newRow("20, one date given") << std::optional(20) << "" << "2024/03/20" << "" << "2024/03/20";
}

void TestBillingList::periodDefaults()
{
    QFETCH(std::optional<int>, day);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, wantFrom);
    QFETCH(QString, wantTo);
    std::optional<QDate> f = from.isEmpty() ? std::nullopt : dateFromText(from);
    std::optional<QDate> t = to.isEmpty() ? std::nullopt : dateFromText(to);
    Fill請求期間(day, f, t);
    QCOMPARE(f ? dateText(*f) : QString(), wantFrom);
    QCOMPARE(t ? dateText(*t) : QString(), wantTo);
}

void TestBillingList::ticks()
{
    Db work = OpenSalesListWork(bookOf(G));
    Calc請求一覧(work, query(31, QDate(2024, 3, 31)));
    QVERIFY(Ticked請求一覧(work).empty());
    OnOff請求一覧Work(work, true);
    QCOMPARE(Ticked請求一覧(work), (std::vector<qint64>{4, 6, 11}));
    work.exec(QStringLiteral(R"(UPDATE "w請求一覧" SET "prn" = 0 WHERE "code" = 6)"));
    QCOMPARE(Ticked請求一覧(work), (std::vector<qint64>{4, 11}));
    OnOff請求一覧Work(work, false);
    QVERIFY(Ticked請求一覧(work).empty());
    Clear請求一覧Work(work);
    QVERIFY(listed(work).isEmpty());
}

// Three ticked customers of the March list of every customer: three
// invoices in code order, each billing what the list shows, with the
// period's ledger rows as its lines.
void TestBillingList::bulkRunBillsTheListedAmounts()
{
    std::vector<BillingListRow> rows;
    {
        Db work = OpenSalesListWork(bookOf(G));
        Calc請求一覧(work, query(std::nullopt, QDate(2024, 3, 31)));
        work.exec(QStringLiteral(R"(UPDATE "w請求一覧" SET "prn" = 1 WHERE "code" IN (1, 2, 11))"));
        rows = Read請求一覧Work(work);
    }
    std::vector<qint64> ticked;
    {
        Db work = fx->work();
        ticked = Ticked請求一覧(work);
    }
    QCOMPARE(ticked, (std::vector<qint64>{1, 2, 11}));
    std::vector<Invoice> seen;
    const BulkInvoiceResult r =
        run(ticked, QDate(2024, 3, 1), QDate(2024, 3, 31), InvoicePaper::A4, BulkInvoiceOutput::Preview, seen);
    QCOMPARE(r.invoices, 3);
    QVERIFY(!r.cancelled && !r.failed);
    QCOMPARE(int(seen.size()), 3);
    for (int i = 0; i < 3; ++i) {
        const Invoice& inv = seen[size_t(i)];
        QCOMPARE(inv.customer, ticked[size_t(i)]);
        const auto listedRow = std::find_if(rows.begin(), rows.end(), [&](const BillingListRow& b) { return b.code == inv.customer; });
        QCOMPARE(inv.billed, listedRow->金額);
        QCOMPARE(inv.carried + inv.sales + inv.tax - inv.paid, inv.billed);
        QCOMPARE(inv.discount, Currency());
        QCOMPARE(inv.name, listedRow->名称);
        QCOMPARE(inv.from, QString("2024/03/01"));
        QCOMPARE(inv.to, QString("2024/03/31"));
        QCOMPARE(inv.date, QString("2024/04/05"));
        QCOMPARE(inv.lines, int(inv.rows.size()));
        QVERIFY(inv.pages >= 1);
    }
    // Customer 1: the opening balance of 02/25 is carried, the discount is a
    // payment, the tax of the slip with tax in its prices is neither listed
    // nor added.
    const Invoice& yamada = seen[0];
    QCOMPARE(yamada.postal, QString("100-0001"));
    QCOMPARE(yamada.carried, yen(13300));
    QCOMPARE(yamada.sales, yen(3100));
    QCOMPARE(yamada.tax, yen(250));
    QCOMPARE(yamada.paid, yen(3550));
    QCOMPARE(yamada.billed, yen(13100));
    QCOMPARE(yamada.rows, (QStringList{
                              "2024/03/05 10:15:00|2|1|みかん|2|500|1000|14300",
                              "2024/03/05 10:15:00|2|1|のし付|-|-|-|14300",
                              "2024/03/05 10:15:00|2|5|　消費税|-|-|100|14400",
                              "2024/03/05 10:15:00|2|7| 伝票入金|-|-|-500|13900",
                              "2024/03/05 23:59:59|-|21|現金|-|-|-2000|11900",
                              "2024/03/05 23:59:59|-|23|入金値引き|-|-|-100|11800",
                              "2024/03/10 11:00:00|3|1|ぶどう|1|1100|1100|12900",
                              "2024/03/20 23:59:50|-|15|消費税|-|-|50|12950",
                              "2024/03/20 23:59:59|-|21|振込|-|-|-950|12000",
                              "2024/03/21 10:00:00|4|1|もも|1|1000|1000|13000",
                              "2024/03/21 10:00:00|4|5|　消費税|-|-|100|13100",
                          }));
    // Customer 2: the two slips of one second in number order.
    QCOMPARE(seen[1].rows.at(0), QString("2024/03/01 09:00:00|10|1|鉛筆|10|100|1000|1000"));
    QCOMPARE(seen[1].rows.at(3), QString("2024/03/01 09:00:00|11|1|消しゴム|4|100|400|2050"));
    // Customer 11: in credit.
    QCOMPARE(seen[2].billed, yen(-3000));
    QCOMPARE(seen[2].rows, QStringList{"2024/03/05 23:59:59|-|21|振込|-|-|-3000|-3000"});
    // The preview collects every invoice's pages, each invoice numbered from 1.
    QVERIFY(r.pages);
    QCOMPARE(r.pages->pageCount(), seen[0].pages + seen[1].pages + seen[2].pages);
    QCOMPARE(r.pages->page(seen[0].pages).number, 1);
    // The A4 lines carry the ledger's date and time; the invoice prints the date alone.
    {
        const ReportPage& first = r.pages->page(0);
        const auto dates = first.itemsNamed(QStringLiteral("txt日付"));
        QVERIFY(!dates.empty());
        QCOMPARE(dates.front()->text, QString("24/03/05"));
        for (const ReportItem* d : dates) QVERIFY2(!d->text.contains(u':'), qPrintable(d->text));
    }

    // An invoice over the period that opens with the opening balance lists
    // it without a number, and still bills the ledger's balance.
    seen.clear();
    run({1}, QDate(2024, 2, 21), QDate(2024, 3, 20), InvoicePaper::A4, BulkInvoiceOutput::Preview, seen);
    QCOMPARE(seen.at(0).rows.at(0), QString("2024/02/25 00:00:01|-|0|売上期首|-|-|10000|13300"));
    QCOMPARE(seen.at(0).carried, yen(13300));
    QCOMPARE(seen.at(0).billed, yen(12000));
    // Zeros shown when the company wants them.
    G.g自社単価数量ゼロ表示 = true;
    seen.clear();
    run({1}, QDate(2024, 3, 5), QDate(2024, 3, 5), InvoicePaper::A4, BulkInvoiceOutput::Preview, seen);
    QCOMPARE(seen.at(0).rows.at(1), QString("2024/03/05 10:15:00|2|1|のし付|-|-|-|14300"));
    QCOMPARE(seen.at(0).rows.at(0), QString("2024/03/05 10:15:00|2|1|みかん|2|500|1000|14300"));
    // A customer no longer in the file: no name, postal code "0", no date.
    seen.clear();
    run({99}, QDate(2024, 3, 1), QDate(2024, 3, 31), InvoicePaper::A4, BulkInvoiceOutput::Preview, seen);
    QCOMPARE(seen.at(0).name, QString());
    QCOMPARE(seen.at(0).postal, QString("0"));
    QCOMPARE(seen.at(0).date, QString());
    QCOMPARE(seen.at(0).billed, Currency());
    QCOMPARE(seen.at(0).lines, 0);
}

// Printing: the printer dialog once, after the first invoice is made, and
// every invoice in one print job: the PDF file holds them all, in order.
void TestBillingList::bulkRunPrintsWithOneDialog()
{
    int dialogs = 0;
    const QString out = fx->dir.filePath("invoices.pdf");
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    std::vector<Invoice> seen;
    const BulkInvoiceResult r =
        run({1, 2, 11}, QDate(2024, 3, 1), QDate(2024, 3, 31), InvoicePaper::A4, BulkInvoiceOutput::Print, seen);
    QCOMPARE(r.invoices, 3);
    QVERIFY(!r.failed && !r.cancelled);
    QCOMPARE(dialogs, 1);
    QCOMPARE(int(pdfPages(out).size()), 3);
    QVERIFY(r.pages);
    QCOMPARE(r.pages->pageCount(), 3);
    QCOMPARE(r.pages->page(2).itemsNamed("txt顧客名").at(0)->text, QString("吉田工務店"));
    // Nothing ticked: nothing at all.
    QCOMPARE(run({}, QDate(2024, 3, 1), QDate(2024, 3, 31), InvoicePaper::A4, BulkInvoiceOutput::Print, seen).invoices, 0);
    QCOMPARE(dialogs, 1);
}

void TestBillingList::printFailureTellsHowManyWereNotPrinted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readFailsAtTheSecond");
    QTest::addColumn<int>("printed");
    QTest::addColumn<QString>("message");
    QTest::newRow("the file cannot be written") << "missing/invoices.pdf" << false << 0
                                                << "請求書 3件のうち 3件を印刷できませんでした。";
    QTest::newRow("a read fails at the second invoice")
        << "invoices.pdf" << true << 1 << "請求書 3件のうち 2件を印刷できませんでした。\r\n印刷したのは、最初から 1件です。";
}

// A run that cannot print every invoice tells the operator, once, how many
// were not printed; the invoices made before a failed read still print.
void TestBillingList::printFailureTellsHowManyWereNotPrinted()
{
    QFETCH(QString, file);
    QFETCH(bool, readFailsAtTheSecond);
    QFETCH(int, printed);
    QFETCH(QString, message);
    ScriptedMessages msgs;
    const QString out = fx->dir.filePath(file);
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    BulkInvoiceRequest request;
    request.company = G;
    request.book = bookOf(G);
    request.customers = {1, 2, 11};
    request.開始日 = QDate(2024, 3, 1);
    request.終了日 = QDate(2024, 3, 31);
    const BulkInvoiceResult r = Prn一括請求書(request, BulkInvoiceOutput::Print, nullptr, [&](qint64, const InvoiceHeader&, const Report&) {
        if (readFailsAtTheSecond) fx->work().exec(QStringLiteral(R"(DROP TABLE IF EXISTS "w請求明細")"));
    });
    QVERIFY(r.failed);
    QCOMPARE(r.invoices, printed);
    QCOMPARE(int(msgs.shown.size()), 1);
    QVERIFY2(msgs.shown.back().text.startsWith(message), qPrintable(msgs.shown.back().text));
    QCOMPARE(int(pdfPages(out).size()), printed);
}

// A cancelled printer dialog prints nothing, and no later invoice is made.
void TestBillingList::cancelledDialogStopsTheRun()
{
    int dialogs = 0;
    setReportPrintDialog([&](QPrinter&, QWidget*) {
        ++dialogs;
        return false;
    });
    std::vector<Invoice> seen;
    const BulkInvoiceResult r =
        run({1, 2, 11}, QDate(2024, 3, 1), QDate(2024, 3, 31), InvoicePaper::A4, BulkInvoiceOutput::Print, seen);
    QVERIFY(r.cancelled);
    QCOMPARE(r.invoices, 0);
    QCOMPARE(dialogs, 1);
    QCOMPARE(int(seen.size()), 1);
}

// On the pre-printed forms every invoice's lines are turned into
// w請求明細印刷 after its own lines were read; the amounts are the same.
void TestBillingList::bulkRunOnThePrePrintedForm()
{
    G.g自社請求書用紙 = QStringLiteral("専用102");
    QCOMPARE(CurrentInvoicePaper(G), InvoicePaper::Form102);
    std::vector<Invoice> seen;
    run({1, 2, 11}, QDate(2024, 3, 1), QDate(2024, 3, 31), CurrentInvoicePaper(G), BulkInvoiceOutput::Preview, seen);
    QCOMPARE(int(seen.size()), 3);
    QCOMPARE(seen[0].formRows, 11);
    QCOMPARE(seen[1].formRows, 4);
    QCOMPARE(seen[2].formRows, 1);
    QCOMPARE(seen[0].billed, yen(13100));
    QCOMPARE(seen[0].paid, yen(3550));
    Db work = fx->work();
    {
        // The last invoice's lines: dates and numbers on the first row of a run.
        QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "日付", "伝票番号", "金額" FROM "w請求明細印刷" ORDER BY rowid)"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("2024/03/05 23:59:59"));
        QVERIFY(q.value(1).isNull());
        QCOMPARE(Currency::fromDb(q.value(2)), std::optional(yen(-3000)));
    }
    // Two slips of one day each show their date and number again.
    seen.clear();
    run({1}, QDate(2024, 3, 1), QDate(2024, 3, 31), CurrentInvoicePaper(G), BulkInvoiceOutput::Preview, seen);
    QStringList shown;
    QSqlQuery p = work.exec(QStringLiteral(R"(SELECT "日付", "伝票番号" FROM "w請求明細印刷" ORDER BY rowid)"));
    while (p.next()) shown << p.value(0).toString() + "|" + (p.value(1).isNull() ? QString("-") : p.value(1).toString());
    QCOMPARE(shown, (QStringList{"2024/03/05 10:15:00|2", "|-", "|-", "|-", "2024/03/05 23:59:59|-", "|-",
                                 "2024/03/10 11:00:00|3", "2024/03/20 23:59:50|-", "2024/03/20 23:59:59|-",
                                 "2024/03/21 10:00:00|4", "|-"}));
}

// A work table that cannot be written: the operator is told once, no
// invoice is made and the run ends.
void TestBillingList::failedWriteEndsTheRun()
{
    ScriptedMessages msgs;
    {
        Db work = fx->work();
        work.exec(QStringLiteral(R"(DROP TABLE "w請求明細")"));
    }
    std::vector<Invoice> seen;
    const BulkInvoiceResult r =
        run({1, 2, 11}, QDate(2024, 3, 1), QDate(2024, 3, 31), InvoicePaper::A4, BulkInvoiceOutput::Collect, seen);
    QVERIFY(r.failed);
    QCOMPARE(r.invoices, 0);
    QVERIFY(seen.empty());
    QCOMPARE(int(msgs.shown.size()), 1);
    QVERIFY(msgs.shown.back().text.contains("請求書"));
}

QTEST_MAIN(TestBillingList)
#include "tst_billing_list.moc"

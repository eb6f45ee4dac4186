// The payment list: the rows of a period in date and in customer order, the
// dates it shows, its period bounds, zero amounts, the customer by code, the
// 1,000-row bound, the period buttons and the hand-overs to and from it.
#include "clock.h"
#include "customer_table.h"
#include "message_seam.h"
#include "payment_fixture.h"
#include "payment_handover.h"

#include <QTest>

using namespace payfx;

namespace {

// The worked book with the worked day of 2004/05/10 saved, a payment of
// customer 1 on 05/11, and payments of 1 yen on 04/30 (customer 2) and
// 06/01 (customer 3), outside May.
void buildPaidBook(DataFolderFixture& fx)
{
    buildBook(fx);
    Db db = fx.data();
    const 入金伝票 days[] = {
        day("2004/05/10", {pay(1, "現金", 5000), carried("振込", 2000), pay(2, "現金", 10000),
                           discount(std::nullopt, 100), pay(3, "振込", 3000)}),
        day("2004/05/11", {pay(1, "現金", 700)}),
        day("2004/04/30", {pay(2, "現金", 1)}),
        day("2004/06/01", {pay(3, "現金", 1)}),
    };
    for (const 入金伝票& d : days) QCOMPARE(Entry入金伝票(db, G, d).why, PaymentRefusal::None);
}

// A listed row as "shown date|name|kind|amount|balance|slip kind|number".
QStringList listed(Db& work)
{
    QStringList out;
    for (const PaymentListRow& r : Read入金一覧Work(work))
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(r.表示日付, r.名称, r.金種, r.入金額 ? r.入金額->toString() : "-",
                        r.残高 ? r.残高->toString() : "-", r.伝票区分,
                        r.伝票番号 ? QString::number(*r.伝票番号) : "-");
    return out;
}

PaymentListQuery may(std::optional<int> customer = std::nullopt, PaymentListOrder order = PaymentListOrder::ByDate)
{
    PaymentListQuery q;
    q.開始日 = QDate(2004, 5, 1);
    q.終了日 = QDate(2004, 5, 31);
    if (customer) q.顧客コード = *customer;
    q.order = order;
    return q;
}

void addPayment(Db& db, int customer, const QString& when, int kind, std::optional<qint64> paid, int line = 0)
{
    addRow(db, customer, when, kind == 伝票区分::伝票入金 ? QVariant(5) : QVariant(入金伝票番号), kind, line,
           kind == 伝票区分::伝票入金 ? " 伝票入金" : "現金", {}, paid ? std::optional(yen(*paid)) : std::nullopt);
}

}  // namespace

class TestPaymentList : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2004, 5, 10), QTime(17, 0, 0))); }
    void cleanup() { Clock::reset(); }

    void bothOrders();
    void oneCustomerByCode();
    void shownDates_data();
    void shownDates();
    void periodBounds_data();
    void periodBounds();
    void zeroAmounts_data();
    void zeroAmounts();
    void cutAtTheBound_data();
    void cutAtTheBound();
    void periodDefaults();
    void handOverFromPaymentScreen_data();
    void handOverFromPaymentScreen();
    void openingARowsSlip();
    void readUnreadableTellsOperator();
    void customersOfTheNameChoice();
};

// May of the worked book for all customers, by date and by the customers'
// readings (さとう, すずき, やまだ): payments taken on sales slips and payment
// rows with their balances; a date shown only where it changes.
void TestPaymentList::bothOrders()
{
    DataFolderFixture fx;
    buildPaidBook(fx);
    G.g自社年号 = "西暦";
    Db work = OpenPaymentWork(bookOf(G));
    PaymentListResult r = Read入金一覧(work, G, may());
    QCOMPARE(r.件数, 7);
    QVERIFY(!r.cut);
    QCOMPARE(r.合計, yen(300 + 20100 + 700));
    QCOMPARE(listed(work), (QStringList{
                               "2004/05/10|山田商店| 伝票入金|300|10700|売上伝票|1",
                               "2004/05/10|山田商店|現金|5000|5700|入金伝票|9999999",
                               "|山田商店|振込|2000|3700|入金伝票|9999999",
                               "|佐藤商会|現金|10000|12099|入金伝票|9999999",
                               "|佐藤商会|入金値引き|100|11999|入金伝票|9999999",
                               "|鈴木工業|振込|3000|30150|入金伝票|9999999",
                               "2004/05/11|山田商店|現金|700|3000|入金伝票|9999999",
                           }));

    r = Read入金一覧(work, G, may(std::nullopt, PaymentListOrder::ByCustomer));
    QCOMPARE(r.件数, 7);
    QCOMPARE(listed(work), (QStringList{
                               "2004/05/10|佐藤商会|現金|10000|12099|入金伝票|9999999",
                               "|佐藤商会|入金値引き|100|11999|入金伝票|9999999",
                               "|鈴木工業|振込|3000|30150|入金伝票|9999999",
                               "2004/05/10|山田商店| 伝票入金|300|10700|売上伝票|1",
                               "2004/05/10|山田商店|現金|5000|5700|入金伝票|9999999",
                               "|山田商店|振込|2000|3700|入金伝票|9999999",
                               "2004/05/11|山田商店|現金|700|3000|入金伝票|9999999",
                           }));

    Clear入金一覧Work(work);
    QVERIFY(listed(work).isEmpty());
}

// The customer is chosen by code: another customer of the same name is not
// listed; code 0 lists nothing and totals 0.
void TestPaymentList::oneCustomerByCode()
{
    DataFolderFixture fx;
    buildPaidBook(fx);
    {
        Db db = fx.data();
        addCustomer(db, 4, "山田商店", "やまだ");
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/11", {pay(1, "現金", 700), pay(4, "振込", 40)})).why,
                 PaymentRefusal::None);
    }
    Db work = OpenPaymentWork(bookOf(G));
    PaymentListResult r = Read入金一覧(work, G, may(1));
    QCOMPARE(r.件数, 4);
    QCOMPARE(r.合計, yen(8000));
    r = Read入金一覧(work, G, may(4));
    QCOMPARE(r.件数, 1);
    QCOMPARE(r.合計, yen(40));
    r = Read入金一覧(work, G, may(0));
    QCOMPARE(r.件数, 0);
    QCOMPARE(r.合計, yen(0));
    QVERIFY(listed(work).isEmpty());
}

void TestPaymentList::shownDates_data()
{
    QTest::addColumn<QString>("yearSetting");
    QTest::addColumn<QString>("form");  // formatDate's pattern of the same dates
    QTest::newRow("西暦") << "西暦" << "yyyy/mm/dd";
    QTest::newRow("和暦") << "和暦" << "ee/mm/dd";
    QTest::newRow("no setting") << "" << "ee/mm/dd";
}

// The shown date of every row is the date in the company's form, as
// formatDate gives it, across the era changes; a customer 顧客マスタ lacks
// shows no name.
void TestPaymentList::shownDates()
{
    QFETCH(QString, yearSetting);
    QFETCH(QString, form);
    DataFolderFixture fx;
    const QList<QDate> days{QDate(1989, 1, 7), QDate(1989, 1, 8), QDate(1990, 1, 1), QDate(2004, 5, 10),
                            QDate(2019, 4, 30), QDate(2019, 5, 1), QDate(2099, 12, 31), QDate(9998, 12, 31)};
    {
        Db db = fx.data();
        for (const QDate& d : days) addPayment(db, 9, dateText(d) + " 23:59:59", 伝票区分::入金, 1);
    }
    G.g自社年号 = yearSetting;
    Db work = OpenPaymentWork(bookOf(G));
    QCOMPARE(Read入金一覧(work, G, {}).件数, days.size());
    const auto rows = Read入金一覧Work(work);
    for (qsizetype i = 0; i < days.size(); ++i) {
        QCOMPARE(rows[i].表示日付, formatDate(days[i], form));
        QCOMPARE(rows[i].名称, QString());
        QCOMPARE(rows[i].顧客コード, 9);
    }
    QCOMPARE(rows[1].表示日付, yearSetting == "西暦" ? QString("1989/01/08") : QString("01/01/08"));
}

void TestPaymentList::periodBounds_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("listedAmounts");
    // Payments: 1 on 04/30 at 23:59:59, 2 taken on a slip of 05/01 at
    // 00:00:01, 3 on 05/31 at 23:59:59, 4 taken on a slip of 06/01 at 00:00:00.
    QTest::newRow("May") << "2004/05/01" << "2004/05/31" << "2,3";
    QTest::newRow("one day") << "2004/05/31" << "2004/05/31" << "3";
    QTest::newRow("no start") << "" << "2004/05/31" << "1,2,3";
    QTest::newRow("no end") << "2004/05/01" << "" << "2,3,4";
    QTest::newRow("no period") << "" << "" << "1,2,3,4";
}

// The period covers whole days: the first day from 00:00:00, the last to
// 23:59:59 (a payment slip's time).
void TestPaymentList::periodBounds()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, listedAmounts);
    DataFolderFixture fx;
    {
        Db db = fx.data();
        addPayment(db, 1, "2004/04/30 23:59:59", 伝票区分::入金, 1);
        addPayment(db, 1, "2004/05/01 00:00:01", 伝票区分::伝票入金, 2);
        addPayment(db, 1, "2004/05/31 23:59:59", 伝票区分::入金値引, 3);
        addPayment(db, 1, "2004/06/01 00:00:00", 伝票区分::伝票入金, 4);
        addRow(db, 1, "2004/05/15 10:00:00", 1, 伝票区分::売上明細, 0, "りんご", yen(100), {});  // not a payment
    }
    PaymentListQuery q;
    q.開始日 = from.isEmpty() ? QDate() : *dateFromText(from);
    q.終了日 = to.isEmpty() ? QDate() : *dateFromText(to);
    Db work = OpenPaymentWork(bookOf(G));
    Read入金一覧(work, G, q);
    QStringList amounts;
    for (const PaymentListRow& r : Read入金一覧Work(work)) amounts << r.入金額->toString();
    QCOMPARE(amounts.join(','), listedAmounts);
}

void TestPaymentList::zeroAmounts_data()
{
    QTest::addColumn<bool>("zeroShownEmpty");
    QTest::addColumn<QString>("amounts");
    QTest::newRow("setting on") << true << "-,5";
    QTest::newRow("setting off") << false << "0,5";
}

// A payment of 0 is listed with an empty amount when the company's setting
// is on, as 0 when it is off.
void TestPaymentList::zeroAmounts()
{
    QFETCH(bool, zeroShownEmpty);
    QFETCH(QString, amounts);
    DataFolderFixture fx;
    {
        Db db = fx.data();
        addPayment(db, 1, "2004/05/10 23:59:59", 伝票区分::入金, 0, 0);
        addPayment(db, 1, "2004/05/10 23:59:59", 伝票区分::入金, 5, 1);
    }
    G.g自社単価数量ゼロ表示 = zeroShownEmpty;
    Db work = OpenPaymentWork(bookOf(G));
    QCOMPARE(Read入金一覧(work, G, may()).合計, yen(5));
    QStringList got;
    for (const PaymentListRow& r : Read入金一覧Work(work)) got << (r.入金額 ? r.入金額->toString() : "-");
    QCOMPARE(got.join(','), amounts);
}

void TestPaymentList::cutAtTheBound_data()
{
    QTest::addColumn<int>("payments");
    QTest::addColumn<bool>("cut");
    QTest::newRow("1000") << 1000 << false;
    QTest::newRow("1001") << 1001 << true;
}

// At most 1000 rows in the list's order; the total is theirs; when rows
// were left out the list says so and the command tells the operator.
void TestPaymentList::cutAtTheBound()
{
    QFETCH(int, payments);
    QFETCH(bool, cut);
    DataFolderFixture fx;
    {
        Db db = fx.data();
        // Payment n (1 yen each, n yen for the last) on successive days from 2001/01/01.
        db.exec(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
                   INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "入金額")
                   SELECT ?, 1, strftime('%Y/%m/%d 23:59:59', '2001-01-01', '+' || (i - 1) || ' days'), 0, 21, '現金',
                          CASE WHEN i = ? THEN i ELSE 1 END * 10000
                   FROM n)",
                {payments, 入金伝票番号, payments});
    }
    Db work = OpenPaymentWork(bookOf(G));
    const PaymentListResult r = Read入金一覧(work, G, {});
    QCOMPARE(r.件数, 1000);
    QCOMPARE(r.cut, cut);
    QCOMPARE(r.合計, yen(cut ? 1000 : 999 + 1000));
    const auto rows = Read入金一覧Work(work);
    QCOMPARE(rows.back().日付, dateText(QDate(2001, 1, 1).addDays(999)) + " 23:59:59");

    ScriptedMessages msgs;
    const auto viaCommand = Read入金一覧(bookOf(G), G, PaymentListQuery{});
    QVERIFY(viaCommand);
    QCOMPARE(viaCommand->cut, cut);
    QCOMPARE(msgs.shown.size(), size_t(cut ? 1 : 0));
    if (cut) QVERIFY2(msgs.shown[0].text.contains("1000 件"), qPrintable(msgs.shown[0].text));
}

// The period the screen completes before reading, and its month buttons.
void TestPaymentList::periodDefaults()
{
    using P = PaymentListPeriod;
    QCOMPARE(Fill入金一覧期間({}, {}), (P{QDate(2004, 5, 1), QDate(2004, 5, 31)}));
    QCOMPARE(Fill入金一覧期間(QDate(2004, 2, 10), {}), (P{QDate(2004, 2, 10), QDate(2004, 2, 29)}));
    QCOMPARE(Fill入金一覧期間({}, QDate(2004, 2, 20)), (P{QDate(), QDate(2004, 2, 20)}));
    QCOMPARE(Fill入金一覧期間(QDate(2004, 3, 15), QDate(2004, 4, 14)), (P{QDate(2004, 3, 15), QDate(2004, 4, 14)}));

    QCOMPARE(Step入金一覧期間(QDate(2004, 3, 15), -1), std::optional(P{QDate(2004, 2, 1), QDate(2004, 2, 29)}));
    QCOMPARE(Step入金一覧期間(QDate(2004, 2, 1), 1), std::optional(P{QDate(2004, 3, 1), QDate(2004, 3, 31)}));
    QCOMPARE(Step入金一覧期間(QDate(2004, 1, 31), 1), std::optional(P{QDate(2004, 2, 1), QDate(2004, 2, 29)}));
    QCOMPARE(Step入金一覧期間(QDate(2004, 12, 31), 1), std::optional(P{QDate(2005, 1, 1), QDate(2005, 1, 31)}));
    QVERIFY(!Step入金一覧期間(QDate(), 1));
}

void TestPaymentList::handOverFromPaymentScreen_data()
{
    QTest::addColumn<int>("customer");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("rows");
    QTest::newRow("closing day 20") << 1 << "2004/04/21" << "2004/05/20" << 4;
    QTest::newRow("no closing day") << 2 << "2004/05/01" << "2004/05/31" << 2;
}

// The payment screen hands a customer and the slip's date over; the list
// takes the customer by code and the billing period around the date, reads
// it, and consumes the code and the date.
void TestPaymentList::handOverFromPaymentScreen()
{
    QFETCH(int, customer);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, rows);
    DataFolderFixture fx;
    buildPaidBook(fx);
    QVERIFY(!Take入金一覧HandOver());
    QVERIFY(SetListHandOver(customer, QString(), QDate(2004, 5, 10)));
    const auto h = Take入金一覧HandOver();
    QVERIFY(h);
    QCOMPARE(h->query.顧客コード, std::optional<CustomerCode>(customer));
    QCOMPARE(dateText(h->query.開始日), from);
    QCOMPARE(dateText(h->query.終了日), to);
    QCOMPARE(h->顧客名, customer == 1 ? QString("山田商店") : QString("佐藤商会"));
    QVERIFY(G.gList顧客コード.isEmpty());
    QVERIFY(!G.gList基準日.isValid());
    QVERIFY(!Take入金一覧HandOver());
    Db work = OpenPaymentWork(bookOf(G));
    QCOMPARE(Read入金一覧(work, G, h->query).件数, rows);

    // Without a 基準日 the handed period stands; a code that is no number lists nothing.
    G.gList顧客コード = "abc";
    G.gList開始日 = QDate(2004, 1, 1);
    G.gList終了日 = QDate(2004, 1, 31);
    const auto odd = Take入金一覧HandOver();
    QVERIFY(odd);
    QCOMPARE(odd->query.顧客コード, std::optional<CustomerCode>(0));
    QCOMPARE(odd->query.開始日, QDate(2004, 1, 1));
    QCOMPARE(odd->query.終了日, QDate(2004, 1, 31));
}

// A listed row opens its slip: a sales slip by number, a payment slip by date.
void TestPaymentList::openingARowsSlip()
{
    DataFolderFixture fx;
    QCOMPARE(Set伝票HandOver("売上伝票", 5, "2004/05/10 10:00:00"), ListSlipTarget::SalesSlip);
    QCOMPARE(G.gOpen売伝番号, QString("5"));
    QVERIFY(!G.gOpen入金日.isValid());
    QCOMPARE(Set伝票HandOver("入金伝票", 入金伝票番号, "2004/05/10 23:59:59"), ListSlipTarget::PaymentSlip);
    QVERIFY(G.gOpen売伝番号.isEmpty());
    QCOMPARE(G.gOpen入金日, QDate(2004, 5, 10));
    G.gOpen入金日 = QDate();
    QCOMPARE(Set伝票HandOver("", 5, "2004/05/10 10:00:00"), ListSlipTarget::None);
    QCOMPARE(Set伝票HandOver("売上伝票", std::nullopt, "2004/05/10 10:00:00"), ListSlipTarget::None);
    QCOMPARE(Set伝票HandOver("入金伝票", 入金伝票番号, ""), ListSlipTarget::None);
    QVERIFY(G.gOpen売伝番号.isEmpty());
    QVERIFY(!G.gOpen入金日.isValid());
}

// A data file that cannot be read is no empty list: the operator is told
// and the list keeps what it held.
void TestPaymentList::readUnreadableTellsOperator()
{
    DataFolderFixture fx;
    buildPaidBook(fx);
    {
        Db work = OpenPaymentWork(bookOf(G));
        QCOMPARE(Read入金一覧(work, G, may()).件数, 7);
    }
    G.gDataFile = fx.dataDir + "壊れた.mdb";
    QFile f(G.gDataFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just some bytes that fill the header and more of it");
    f.close();
    ScriptedMessages msgs;
    QVERIFY(!Read入金一覧(bookOf(G), G, may()));
    QCOMPARE(msgs.shown.size(), size_t(1));
    QVERIFY2(msgs.shown[0].text.startsWith("入金一覧 を読み込めませんでした。"), qPrintable(msgs.shown[0].text));
    Db work = fx.work();
    QCOMPARE(Read入金一覧Work(work).size(), size_t(7));
}

// The list's name choice: every customer with a name, by reading (kana
// order, katakana with hiragana), then code; codes kept for namesakes.
void TestPaymentList::customersOfTheNameChoice()
{
    DataFolderFixture fx;
    Db db = fx.data();
    addCustomer(db, 1, "山田商店", "やまだ");
    addCustomer(db, 2, "佐藤商会", "サトウ");
    addCustomer(db, 3, "", "あ");
    addCustomer(db, 4, "山田商店", "やまだ");
    addCustomer(db, 5, "青木", "あおき");
    QStringList got;
    for (const NamedCustomer& c : ReadNamedCustomers(db)) got << QString::number(c.code) + ":" + c.name;
    QCOMPARE(got, (QStringList{"5:青木", "2:佐藤商会", "1:山田商店", "4:山田商店"}));
}

QTEST_GUILESS_MAIN(TestPaymentList)
#include "tst_payment_list.moc"

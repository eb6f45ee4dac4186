// The payment slip of a day: the ledger rows a save writes, the customer
// carried from the row above, reading the day back, deleting it, the
// balances of every customer touched, the payment kinds' registration, the
// refusals and messages, and a save or delete that fails leaving the file as
// it was.
#include "clock.h"
#include "message_seam.h"
#include "payment_fixture.h"
#include "payment_handover.h"

#include <QTest>

using namespace payfx;

Q_DECLARE_METATYPE(PaymentRefusal)
Q_DECLARE_METATYPE(PaymentField)

namespace {

// The worked day, 2004/05/10: customer 1 pays cash and a transfer on a row
// that carries it; customer 2 pays with a discount on a carried row;
// customer 3 pays by transfer; a row with a kind but no amount and a blank
// row follow.
入金伝票 workedDay()
{
    return day("2004/05/10", {pay(1, "現金", 5000), carried("振込", 2000), pay(2, "現金", 10000),
                              discount(std::nullopt, 100), pay(3, "振込", 3000), carried("小切手", std::nullopt),
                              入金明細{}});
}

const QStringList kWorkedRows{
    "1|0|21|現金|5000", "1|1|21|振込|2000", "2|2|21|現金|10000", "2|3|23|入金値引き|100", "3|4|21|振込|3000"};

// What a row of the grid reads back as: code, name, kind, amount, tick.
QString shown(const 入金明細& r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(r.行番号 ? QString::number(*r.行番号) : "-", r.顧客コード ? QString::number(*r.顧客コード) : "-", r.名称,
             r.金種, r.入金額 ? r.入金額->toString() : "-", r.値引き ? "値引" : "");
}
QStringList shownRows(const std::vector<入金明細>& rows)
{
    QStringList out;
    for (const 入金明細& r : rows) out << shown(r);
    return out;
}

// A data file that is no database: reading it fails.
void breakDataFile(DataFolderFixture& fx)
{
    G.gDataFile = fx.dataDir + "壊れた.mdb";
    QFile f(G.gDataFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just some bytes that fill the header and more of it");
}

}  // namespace

class TestPaymentSlip : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2004, 5, 10), QTime(17, 0, 0))); }
    void cleanup() { Clock::reset(); }

    void workedDaySavedAndReadBack();
    void resaveUnchanged();
    void resaveWithoutACustomer();
    void carriedCustomer_data();
    void carriedCustomer();
    void refusals_data();
    void refusals();
    void commandMessages_data();
    void commandMessages();
    void deleteDay();
    void longCustomerCodeIsNeverCut();
    void deleteCommand();
    void balanceBeyondTheLimit();
    void failureLeavesFileAsItWas_data();
    void failureLeavesFileAsItWas();
    void paymentKindsRegistered_data();
    void paymentKindsRegistered();
    void readUnreadableTellsOperator();
    void workTables();
    void workRowDeletion_data();
    void workRowDeletion();
    void saveWaitsForTheCompanySettings();
    void balanceBeforeAndNameLookup();
    void handOvers();
};

// The worked day: its rows in the ledger, the balances of the three
// customers from the day on (the next day's slips and customer 1's period
// tax included) and the grid it reads back as.
void TestPaymentSlip::workedDaySavedAndReadBack()
{
    DataFolderFixture fx;
    buildBook(fx);
    Db db = fx.data();
    const QStringList others = otherRows(db);
    QCOMPARE(Entry入金伝票(db, G, workedDay()).why, PaymentRefusal::None);

    QCOMPARE(dayRows(db, "2004/05/10"), kWorkedRows);
    QCOMPARE(otherRows(db), others);
    QString why;
    QVERIFY2(bookFollowsRule(db, &why), qPrintable(why));
    // 10,700 after the slip and its payment, less 7,000; 1,000 on 05/12; 100
    // tax of the period closing 05/20.
    QCOMPARE(lastBalance(db, 1), yen(10700 - 7000 + 1000 + 100));
    QCOMPARE(lastBalance(db, 2), yen(22100 - 10100 + 2100));
    QCOMPARE(lastBalance(db, 3), yen(33150 - 3000 + 3150));

    // Read back: the customer shown where it changes; names from 顧客マスタ.
    const QStringList expected{"0|1|山田商店|現金|5000|", "1|-||振込|2000|", "2|2|佐藤商会|現金|10000|",
                               "3|-||入金値引き|100|値引", "4|3|鈴木工業|振込|3000|"};
    QCOMPARE(shownRows(Read入金伝票(db, QDate(2004, 5, 10))), expected);
    QVERIFY(Read入金伝票(db, QDate(2004, 5, 11)).empty());
    QVERIFY(Read入金伝票(db, QDate()).empty());

    // The command puts them into the grid's table too.
    const auto viaCommand = Read入金伝票(bookOf(G), QDate(2004, 5, 10));
    QVERIFY(viaCommand);
    Db work = fx.work();
    QCOMPARE(shownRows(Read入金伝票Work(work)), expected);
    const PaymentTotals t = Calc入金伝票(work);
    QCOMPARE(t.合計, yen(20100));
    QCOMPARE(t.件数, 5);
}

// A day read and saved again unchanged holds the same rows, discount rows
// included, numbered again from 0; the balances stay.
void TestPaymentSlip::resaveUnchanged()
{
    DataFolderFixture fx;
    buildBook(fx);
    Db db = fx.data();
    QCOMPARE(Entry入金伝票(db, G, workedDay()).why, PaymentRefusal::None);
    const QByteArray balances = db.scalar(R"(SELECT group_concat("残高", ',') FROM "顧客元帳")").toByteArray();
    for (int i = 0; i < 2; ++i) {
        入金伝票 again;
        again.日付 = QDate(2004, 5, 10);
        again.明細 = Read入金伝票(db, again.日付);
        QCOMPARE(Entry入金伝票(db, G, again).why, PaymentRefusal::None);
        QCOMPARE(dayRows(db, "2004/05/10"), kWorkedRows);
    }
    QCOMPARE(db.scalar(R"(SELECT group_concat("残高", ',') FROM "顧客元帳")").toByteArray(), balances);
}

// Saving the day again without customer 3's payment removes it and walks
// customer 3 too, though the grid no longer names it: its later rows go
// back to what they were before any payment.
void TestPaymentSlip::resaveWithoutACustomer()
{
    DataFolderFixture fx;
    buildBook(fx);
    Db db = fx.data();
    QCOMPARE(lastBalance(db, 3), yen(36300));
    QCOMPARE(Entry入金伝票(db, G, workedDay()).why, PaymentRefusal::None);
    QCOMPARE(lastBalance(db, 3), yen(33300));

    入金伝票 edited = workedDay();
    edited.明細.erase(edited.明細.begin() + 4);  // customer 3's row
    QCOMPARE(Entry入金伝票(db, G, edited).why, PaymentRefusal::None);
    QCOMPARE(dayRows(db, "2004/05/10"), kWorkedRows.mid(0, 4));
    QCOMPARE(lastBalance(db, 3), yen(36300));
    QString why;
    QVERIFY2(bookFollowsRule(db, &why), qPrintable(why));

    // Customer 1 moved to customer 2: both walked.
    edited.明細[0].顧客コード = 2;
    QCOMPARE(Entry入金伝票(db, G, edited).why, PaymentRefusal::None);
    QCOMPARE(dayRows(db, "2004/05/10"),
             (QStringList{"2|0|21|現金|5000", "2|1|21|振込|2000", "2|2|21|現金|10000", "2|3|23|入金値引き|100"}));
    QCOMPARE(lastBalance(db, 1), yen(11800));
    QCOMPARE(lastBalance(db, 2), yen(24200 - 17100));
    QVERIFY2(bookFollowsRule(db, &why), qPrintable(why));
}

void TestPaymentSlip::carriedCustomer_data()
{
    // Rows as "customer:amount" with "-" for none and a trailing "*" for a
    // discount; the rows written as "customer|line|kind"; or the refusal.
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<PaymentRefusal>("refusal");
    QTest::addColumn<int>("row");
    const auto none = PaymentRefusal::None;
    QTest::newRow("carried over a row without amount")
        << QStringList{"1:100", "2:-", "-:300"} << QStringList{"1|0|21", "2|1|21"} << none << -1;
    QTest::newRow("a row of amount 0 is written and carries")
        << QStringList{"1:100", "2:0", "-:300*"} << QStringList{"1|0|21", "2|1|21", "2|2|23"} << none << -1;
    QTest::newRow("blank rows between are ignored")
        << QStringList{"", "1:100", "", "-:50*", ""} << QStringList{"1|0|21", "1|1|23"} << none << -1;
    QTest::newRow("rows without amount only: the day is emptied")
        << QStringList{"1:-", "-:-"} << QStringList{} << none << -1;
    QTest::newRow("a negative amount is a payment all the same")
        << QStringList{"1:-500"} << QStringList{"1|0|21"} << none << -1;
    QTest::newRow("the first row without customer")
        << QStringList{"-:100", "1:200"} << QStringList{} << PaymentRefusal::NoCustomer << 0;
    QTest::newRow("a kind without customer above every customer")
        << QStringList{"", "-:-", "1:200"} << QStringList{} << PaymentRefusal::NoCustomer << 1;
    QTest::newRow("nothing but blank rows") << QStringList{"", ""} << QStringList{} << PaymentRefusal::NoRows << -1;
    QTest::newRow("no rows") << QStringList{} << QStringList{} << PaymentRefusal::NoRows << -1;
}

// The customer of a row is its own or that of the nearest row above that
// has one, whatever the amounts; only rows with an amount are written,
// numbered over both kinds.
void TestPaymentSlip::carriedCustomer()
{
    QFETCH(QStringList, grid);
    QFETCH(QStringList, written);
    QFETCH(PaymentRefusal, refusal);
    QFETCH(int, row);
    DataFolderFixture fx;
    buildBook(fx);
    入金伝票 s = day("2004/05/10", {});
    for (const QString& cellText : grid) {
        if (cellText.isEmpty()) {
            s.明細.push_back({});
            continue;
        }
        const QStringList parts = cellText.split(':');
        const bool isDiscount = parts[1].endsWith('*');
        const QString amount = QString(parts[1]).remove('*');
        s.明細.push_back(pay(parts[0] == "-" ? std::nullopt : std::optional(parts[0].toInt()), "現金",
                            amount == "-" ? std::nullopt : std::optional(amount.toLongLong()), isDiscount));
    }
    Db db = fx.data();
    QCOMPARE(Entry入金伝票(db, G, workedDay()).why, PaymentRefusal::None);
    const PaymentCheck c = Entry入金伝票(db, G, s);
    QCOMPARE(c.why, refusal);
    QCOMPARE(c.row, row);
    if (refusal != PaymentRefusal::None) {
        QCOMPARE(dayRows(db, "2004/05/10"), kWorkedRows);
        return;
    }
    QStringList got;
    for (const QString& r : dayRows(db, "2004/05/10")) got << r.section('|', 0, 2);
    QCOMPARE(got, written);
    QString why;
    QVERIFY2(bookFollowsRule(db, &why), qPrintable(why));
}

void TestPaymentSlip::refusals_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<PaymentRefusal>("refusal");
    QTest::addColumn<PaymentField>("focus");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");  // empty: none shown
    QTest::newRow("before 1990") << "1989/12/31" << PaymentRefusal::DateOutOfRange << PaymentField::Date << -1
                                 << "日付が指定範囲外です。確認してください";
    QTest::newRow("after 9998") << "9999/01/01" << PaymentRefusal::DateOutOfRange << PaymentField::Date << -1
                                << "日付が指定範囲外です。確認してください";
    QTest::newRow("empty grid") << "empty" << PaymentRefusal::NoRows << PaymentField::Grid << -1 << "";
    QTest::newRow("first row without customer") << "nocustomer" << PaymentRefusal::NoCustomer
                                                << PaymentField::CustomerName << 0
                                                << "１行目の顧客が指定されていません。確認してください";
    QTest::newRow("a name never found") << "name" << PaymentRefusal::NameWithoutCode << PaymentField::CustomerName
                                        << 1 << "登録済みの顧客名が指定されていません。確認してください";
    QTest::newRow("a code 顧客マスタ lacks") << "unknown" << PaymentRefusal::UnknownCustomer
                                             << PaymentField::CustomerName << 1
                                             << "登録済みの顧客名が指定されていません。確認してください";
    QTest::newRow("1000000000") << "big" << PaymentRefusal::AmountOutOfRange << PaymentField::Amount << 1
                                << "入金額が指定範囲外です。確認してください";
    QTest::newRow("-1000000000") << "-big" << PaymentRefusal::AmountOutOfRange << PaymentField::Amount << 1
                                 << "入金額が指定範囲外です。確認してください";
}

// A refused slip writes nothing: the file stays byte for byte, the message
// names the fault, the result the field and row to focus; no question is
// asked.
void TestPaymentSlip::refusals()
{
    QFETCH(QString, case_);
    QFETCH(PaymentRefusal, refusal);
    QFETCH(PaymentField, focus);
    QFETCH(int, row);
    QFETCH(QString, message);
    DataFolderFixture fx;
    buildBook(fx);
    入金伝票 s = day("2004/05/10", {pay(1, "現金", 100), pay(2, "現金", 200)});
    if (case_.contains('/')) s.日付 = *dateFromText(case_);
    if (case_ == "empty") s.明細 = {{}, {}};
    if (case_ == "nocustomer") s.明細[0].顧客コード.reset();
    if (case_ == "name") {
        s.明細[1].顧客コード.reset();
        s.明細[1].名称 = "山田商会";
    }
    if (case_ == "unknown") s.明細[1].顧客コード = 44;
    if (case_ == "big") s.明細[1].入金額 = yen(1000000000);
    if (case_ == "-big") s.明細[1].入金額 = yen(-1000000000);
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    {
        Db db = fx.data();
        const PaymentCheck c = Entry入金伝票(db, G, s);
        QCOMPARE(c.why, refusal);
        QCOMPARE(c.row, row);
    }
    ScriptedMessages msgs;
    const PaymentResult r = Entry入金伝票(bookOf(G), G, s);
    QVERIFY(!r.done);
    QCOMPARE(r.focus, focus);
    QCOMPARE(r.row, row);
    if (message.isEmpty()) {
        QVERIFY(msgs.shown.empty());
    } else {
        QCOMPARE(msgs.shown.size(), size_t(1));
        QCOMPARE(msgs.shown[0].text, message);
    }
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);

    // The bounds themselves are taken.
    if (case_.endsWith("big")) {
        s.明細[1].入金額 = yen(case_ == "big" ? 999999999 : -999999999);
        Db db = fx.data();
        QCOMPARE(Entry入金伝票(db, G, s).why, PaymentRefusal::None);
    }
}

void TestPaymentSlip::commandMessages_data()
{
    QTest::addColumn<QString>("yearSetting");
    QTest::addColumn<QString>("shownDate");
    QTest::newRow("西暦") << "西暦" << "04/05/10";
    QTest::newRow("和暦") << "和暦" << "平成 16年05月10日";
}

// The save command asks with the day as the date box shows it; No writes
// nothing; Yes writes and reports after the commit. An empty date does
// nothing at all.
void TestPaymentSlip::commandMessages()
{
    QFETCH(QString, yearSetting);
    QFETCH(QString, shownDate);
    DataFolderFixture fx;
    buildBook(fx);
    G.g自社年号 = yearSetting;
    ScriptedMessages msgs;
    入金伝票 empty = workedDay();
    empty.日付 = QDate();
    QCOMPARE(Entry入金伝票(bookOf(G), G, empty).focus, PaymentField::None);
    QVERIFY(Delete入金伝票(bookOf(G), G, empty).focus == PaymentField::None);
    QVERIFY(msgs.shown.empty());

    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    msgs.queue(MsgAnswer::No);
    QVERIFY(!Entry入金伝票(bookOf(G), G, workedDay()).done);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown[0].text, " " + shownDate + " の入金伝票 を登録します。よろしいですか");
    QCOMPARE(msgs.shown[0].title, QString("登録の確認"));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);

    msgs.clear();
    msgs.queue(MsgAnswer::Yes);
    const PaymentResult r = Entry入金伝票(bookOf(G), G, workedDay());
    QVERIFY(r.done);
    QCOMPARE(r.focus, PaymentField::Date);
    QCOMPARE(msgs.shown.size(), size_t(2));
    QCOMPARE(msgs.shown[1].text, QString("データ  入金伝票 を登録しました。"));
    Db db = fx.data();
    QCOMPARE(dayRows(db, "2004/05/10"), kWorkedRows);
}

// Deleting a day removes its payment rows only and walks every customer
// they belonged to; another day, the sales rows and the period tax stay.
void TestPaymentSlip::deleteDay()
{
    DataFolderFixture fx;
    buildBook(fx);
    Db db = fx.data();
    const QStringList others = otherRows(db);
    QCOMPARE(Entry入金伝票(db, G, workedDay()).why, PaymentRefusal::None);
    QCOMPARE(Entry入金伝票(db, G, day("2004/05/11", {pay(1, "現金", 700)})).why, PaymentRefusal::None);
    QCOMPARE(Delete入金伝票(db, QDate(2004, 5, 10)), 5);
    QVERIFY(dayRows(db, "2004/05/10").isEmpty());
    QCOMPARE(dayRows(db, "2004/05/11"), QStringList{"1|0|21|現金|700"});
    QCOMPARE(otherRows(db), others);
    QString why;
    QVERIFY2(bookFollowsRule(db, &why), qPrintable(why));
    QCOMPARE(lastBalance(db, 1), yen(11800 - 700));
    QCOMPARE(lastBalance(db, 2), yen(24200));
    QCOMPARE(lastBalance(db, 3), yen(36300));
    QCOMPARE(Delete入金伝票(db, QDate(2004, 5, 10)), 0);
}

// A day holding a payment under a customer code past 32 bits (a file
// written elsewhere) is never read as the customer its low bits name
// (4294967297 is not 1): reading the day and deleting it fail, naming the
// code, and the file is left as it was.
void TestPaymentSlip::longCustomerCodeIsNeverCut()
{
    DataFolderFixture fx;
    buildBook(fx);
    {
        Db db = fx.data();
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/11", {pay(1, "現金", 700)})).why, PaymentRefusal::None);
        db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (4294967297, '遠方商事'))");
        db.exec(R"(UPDATE "顧客元帳" SET "顧客コード" = 4294967297 WHERE "日付" = '2004/05/11 23:59:59')");
    }
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    Db db = fx.data();
    for (const auto& act : std::vector<std::function<void()>>{[&] { Read入金伝票(db, QDate(2004, 5, 11)); },
                                                             [&] { Delete入金伝票(db, QDate(2004, 5, 11)); }}) {
        try {
            act();
            QFAIL("the day was read");
        } catch (const DbError& e) {
            QVERIFY(e.explained().contains("顧客コード 4294967297 は上限の 2147483647 を超えているため"));
        }
    }
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

// The delete command: nothing for an empty grid; the question names the
// day; the stored day goes, whatever the grid holds now.
void TestPaymentSlip::deleteCommand()
{
    DataFolderFixture fx;
    buildBook(fx);
    G.g自社年号 = "西暦";
    {
        Db db = fx.data();
        QCOMPARE(Entry入金伝票(db, G, workedDay()).why, PaymentRefusal::None);
    }
    ScriptedMessages msgs;
    QVERIFY(!Delete入金伝票(bookOf(G), G, day("2004/05/10", {})).done);
    QVERIFY(!Delete入金伝票(bookOf(G), G, day("2004/05/10", {{}})).done);
    QVERIFY(msgs.shown.empty());

    const PaymentResult refused = Delete入金伝票(bookOf(G), G, day("2004/05/10", {carried("現金", 100)}));
    QVERIFY(!refused.done);
    QCOMPARE(refused.focus, PaymentField::CustomerName);
    QCOMPARE(msgs.shown.back().text, QString("１行目の顧客が指定されていません。確認してください"));

    msgs.clear();
    msgs.queue(MsgAnswer::No);
    const 入金伝票 shownNow = day("2004/05/10", {pay(1, "現金", 5000)});
    QVERIFY(!Delete入金伝票(bookOf(G), G, shownNow).done);
    QCOMPARE(msgs.shown[0].text, QString("伝票 04/05/10 を削除します。よろしいですか"));
    QCOMPARE(fx.data().scalar(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "伝票区分" IN (21, 23))").toInt(), 5);

    msgs.clear();
    msgs.queue(MsgAnswer::Yes);
    const PaymentResult r = Delete入金伝票(bookOf(G), G, shownNow);
    QVERIFY(r.done);
    QCOMPARE(r.focus, PaymentField::Date);
    QCOMPARE(msgs.shown[1].text, QString("データ 入金伝票 を削除しました。"));
    Db db = fx.data();
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "伝票区分" IN (21, 23))").toInt(), 0);
    QCOMPARE(lastBalance(db, 3), yen(36300));
}

// A payment saved or deleted that would leave a running balance beyond
// ±999,999,999,999 is refused: the operator is told whose balance, the
// file stays as it was.
void TestPaymentSlip::balanceBeyondTheLimit()
{
    DataFolderFixture fx;
    G.g自社年号 = "西暦";
    {
        Db db = fx.data();
        addCustomer(db, 1, "山田商店");
        addRow(db, 1, "2004/05/01 00:00:01", 0, 0, 0, "売上期首", yen(999'999'999'000), {});
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/10", {pay(1, "現金", 1000)})).why, PaymentRefusal::None);
        addRow(db, 1, "2004/05/11 10:00:00", 1, 1, 0, "りんご", yen(1500), {});
        Calc残高(db, 1, "2004/05/11 10:00:00");
        QCOMPARE(lastBalance(db, 1), yen(999'999'999'500));
    }
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    const QString told = "顧客コード 1 の残高が ±999,999,999,999 円の範囲を超えます。";
    ScriptedMessages msgs;
    // A refund of 500 on the 12th.
    msgs.queue(MsgAnswer::Yes);
    QVERIFY(!Entry入金伝票(bookOf(G), G, day("2004/05/12", {pay(1, "返金", -500)})).done);
    QCOMPARE(msgs.shown.size(), size_t(2));
    QCOMPARE(msgs.shown[1].title, QString("書込みエラー"));
    QVERIFY2(msgs.shown[1].text.startsWith("入金伝票 を保存できませんでした。"), qPrintable(msgs.shown[1].text));
    QVERIFY2(msgs.shown[1].text.contains(told), qPrintable(msgs.shown[1].text));
    // Deleting the 10th's payment: the 11th's sale would then pass the limit.
    msgs.clear();
    msgs.queue(MsgAnswer::Yes);
    QVERIFY(!Delete入金伝票(bookOf(G), G, day("2004/05/10", {pay(1, "現金", 1000)})).done);
    QCOMPARE(msgs.shown.size(), size_t(2));
    QVERIFY2(msgs.shown[1].text.contains(told), qPrintable(msgs.shown[1].text));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

void TestPaymentSlip::failureLeavesFileAsItWas_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("remove");
    QTest::newRow("writing a payment row") << R"(BEFORE INSERT ON "顧客元帳")" << false;
    QTest::newRow("walking the balances") << R"(BEFORE UPDATE OF "残高" ON "顧客元帳")" << false;
    QTest::newRow("registering a payment kind") << R"(BEFORE UPDATE ON "コードマスタ")" << false;
    QTest::newRow("removing the day's rows") << R"(BEFORE DELETE ON "顧客元帳")" << false;
    QTest::newRow("deleting, the rows") << R"(BEFORE DELETE ON "顧客元帳")" << true;
    QTest::newRow("deleting, walking the balances") << R"(BEFORE UPDATE OF "残高" ON "顧客元帳")" << true;
}

// A save or delete that fails at any step leaves the data file byte for
// byte as it was, shows the failed-write message and no completion message.
void TestPaymentSlip::failureLeavesFileAsItWas()
{
    QFETCH(QString, trigger);
    QFETCH(bool, remove);
    DataFolderFixture fx;
    buildBook(fx);
    G.g自社入金金種 = true;
    {
        Db db = fx.data();
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/10", {pay(1, "現金", 100), pay(2, "現金", 100)})).why,
                 PaymentRefusal::None);
        db.exec("CREATE TRIGGER \"試験用の失敗\" " + trigger + " BEGIN SELECT RAISE(ABORT, '試験用の失敗'); END");
    }
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    ScriptedMessages msgs;
    msgs.queue(MsgAnswer::Yes);
    入金伝票 s = workedDay();
    s.明細[4].金種 = "手形";  // a kind the code list lacks
    const PaymentResult r = remove ? Delete入金伝票(bookOf(G), G, s) : Entry入金伝票(bookOf(G), G, s);
    QVERIFY(!r.done);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QCOMPARE(msgs.shown.back().title, QString("書込みエラー"));
    QVERIFY2(msgs.shown.back().text.contains("試験用の失敗"), qPrintable(msgs.shown.back().text));
    for (const MsgRequest& m : msgs.shown) QVERIFY(!m.title.contains("完了"));
}

void TestPaymentSlip::paymentKindsRegistered_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QString>("kinds");  // the named slots of 入金金種 after the save, in code order
    QTest::newRow("on") << true << "現金,振込,入金値引き,小切手,手形";
    QTest::newRow("off") << false << "現金,振込,入金値引き";
}

// With the company's switch on, every kind of the grid the code list lacks
// takes a free slot once, the discount text and kinds of rows without an
// amount included; with it off the code list stays.
void TestPaymentSlip::paymentKindsRegistered()
{
    QFETCH(bool, switchOn);
    QFETCH(QString, kinds);
    DataFolderFixture fx;
    buildBook(fx);
    G.g自社入金金種 = switchOn;
    入金伝票 s = workedDay();
    s.明細.push_back(pay(3, "手形", 10));
    s.明細.push_back(pay(3, "手形", 20));
    Db db = fx.data();
    QCOMPARE(Entry入金伝票(db, G, s).why, PaymentRefusal::None);
    QCOMPARE(db.scalar(R"(SELECT group_concat("sname", ',') FROM
                           (SELECT "sname" FROM "コードマスタ" WHERE "kcode" = '入金金種' AND "sname" IS NOT NULL
                            ORDER BY "code"))").toString(),
             kinds);
}

// A data file that cannot be read is no "day without payments": the operator
// is told, no rows come back and the grid's table keeps what it showed.
void TestPaymentSlip::readUnreadableTellsOperator()
{
    DataFolderFixture fx;
    {
        Db work = fx.work();
        Write入金伝票Work(work, {pay(1, "現金", 100)});
    }
    breakDataFile(fx);
    ScriptedMessages msgs;
    QVERIFY(!Read入金伝票(bookOf(G), QDate(2004, 5, 10)));
    QCOMPARE(msgs.shown.size(), size_t(1));
    QVERIFY2(msgs.shown[0].text.startsWith("入金伝票 を読み込めませんでした。"), qPrintable(msgs.shown[0].text));
    Db work = fx.work();
    QCOMPARE(Read入金伝票Work(work).size(), size_t(1));

    msgs.clear();
    QVERIFY(!Seek顧客in入金伝票(bookOf(G), QStringLiteral("山田商店")));
    QCOMPARE(msgs.shown.size(), size_t(1));
}

// The grid's table keeps every field of a row; its totals count the rows
// with an amount; the choice lists hold the names in kana order and the 30
// kind slots, free ones as empty texts.
void TestPaymentSlip::workTables()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        addCustomer(db, 1, "山田商店", "やまだ");
        addCustomer(db, 2, "佐藤商会", "サトウ");  // katakana reading sorts with hiragana
        addCustomer(db, 3, "", "あ");
        addCustomer(db, 4, "青木", "あおき");
    }
    Db work = OpenPaymentWork(bookOf(G));
    QCOMPARE(Calc入金伝票(work).件数, 0);
    QVERIFY(!Calc入金伝票(work).合計);

    入金明細 read = pay(1, "現金", 1000);
    read.行番号 = 3;
    read.名称 = "山田商店";
    const std::vector<入金明細> rows{read, carried("振込", std::nullopt), discount(std::nullopt, -50), {}};
    Write入金伝票Work(work, rows);
    QCOMPARE(shownRows(Read入金伝票Work(work)), shownRows(rows));
    const PaymentTotals t = Calc入金伝票(work);
    QCOMPARE(t.合計, yen(950));
    QCOMPARE(t.件数, 2);

    AddCmdin入金伝票(work);
    QCOMPARE(work.scalar(R"(SELECT group_concat("名称", ',') FROM "w入金名称")").toString(),
             QString("青木,佐藤商会,山田商店"));
    QCOMPARE(work.scalar(R"(SELECT COUNT(*) FROM "w入金金種")").toInt(), 30);
    QCOMPARE(work.scalar(R"(SELECT group_concat("sname", ',') FROM (SELECT "sname" FROM "w入金金種" LIMIT 4))")
                 .toString(),
             QString("現金,振込,入金値引き,"));
}

// The balance before a moment, and the customer of a typed name.
void TestPaymentSlip::balanceBeforeAndNameLookup()
{
    DataFolderFixture fx;
    buildBook(fx);
    Db db = fx.data();
    addCustomer(db, 5, "山田商店", "やまだ");  // a second customer of the same name
    QCOMPARE(Entry入金伝票(db, G, workedDay()).why, PaymentRefusal::None);
    QVERIFY(!Get顧客残高(db, std::nullopt, "2004/05/10 23:59:59"));
    QVERIFY(!Get顧客残高(db, 1, ""));
    QCOMPARE(Get顧客残高(db, 1, "2004/04/30 23:59:59"), yen(0));
    QCOMPARE(Get顧客残高(db, 1, "2004/05/10 23:59:59"), yen(10700));
    QCOMPARE(Get顧客残高(db, 1, "2004/05/11"), yen(3700));
    QCOMPARE(Get顧客残高(db, 2, "2004/05/11"), yen(12000));

    QCOMPARE(Seek顧客in入金伝票(db, "山田商店"), std::optional<CustomerCode>(1));
    QVERIFY(!Seek顧客in入金伝票(db, "山田"));
    QVERIFY(!Seek顧客in入金伝票(db, "山田'商店"));
    QVERIFY(!Seek顧客in入金伝票(db, ""));
}

// The payment screen's hand-overs: the date handed to it, and a customer and
// date handed to the lists, by code.
void TestPaymentSlip::handOvers()
{
    DataFolderFixture fx;
    buildBook(fx);
    ScriptedMessages msgs;
    QVERIFY(!Take入金日HandOver());
    G.gOpen入金日 = QDate(2004, 5, 10);
    QCOMPARE(Take入金日HandOver(), std::optional(QDate(2004, 5, 10)));
    QVERIFY(!G.gOpen入金日.isValid());

    QVERIFY(SetListHandOver(1, "山田", QDate(2004, 5, 10)));
    QCOMPARE(G.gList顧客コード, QString("1"));
    QCOMPARE(G.gList顧客名, QString("山田商店"));
    QCOMPARE(int(G.gList締日), 20);
    QCOMPARE(G.gList基準日, QDate(2004, 5, 10));
    QCOMPARE(G.g顧客コード, 1);

    QVERIFY(SetListHandOver(2, "佐藤商会", QDate(2004, 5, 11)));
    QCOMPARE(int(G.gList締日), 0);
    QVERIFY(SetListHandOver(44, "消えた顧客", QDate(2004, 5, 11)));
    QCOMPARE(G.gList顧客コード, QString("44"));
    QCOMPARE(G.gList顧客名, QString("消えた顧客"));
    QCOMPARE(int(G.gList締日), 0);

    QVERIFY(SetListHandOver(std::nullopt, "", QDate()));
    QVERIFY(G.gList顧客コード.isEmpty());
    QVERIFY(G.gList顧客名.isEmpty());
    QVERIFY(!G.gList基準日.isValid());
    QVERIFY(msgs.shown.empty());

    breakDataFile(fx);
    G.g顧客コード = 7;
    QVERIFY(!SetListHandOver(1, "山田商店", QDate(2004, 5, 10)));
    QCOMPARE(G.g顧客コード, 7);
    QVERIFY(G.gList顧客コード.isEmpty());
    QCOMPARE(msgs.shown.size(), size_t(1));
}

void TestPaymentSlip::workRowDeletion_data()
{
    // The grid's rows as "code:name:kind:amount" ("-" for none); the row
    // deleted; the rows after it as "code|name|kind|amount".
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("the customer passes to the row carrying it")
        << QStringList{"1:山田商店:現金:5000", "-:-:振込:2000", "-:-:現金:300"} << 0
        << QStringList{"1|山田商店|振込|2000", "-||現金|300"};
    QTest::newRow("a row of its own customer keeps it")
        << QStringList{"1:山田商店:現金:5000", "2:佐藤商会:振込:2000"} << 0 << QStringList{"2|佐藤商会|振込|2000"};
    QTest::newRow("a blank row below takes nothing")
        << QStringList{"1:山田商店:現金:5000", "-:-:-:-"} << 0 << QStringList{"-|||-"};
    QTest::newRow("a carried row goes alone")
        << QStringList{"1:山田商店:現金:5000", "-:-:振込:2000", "-:-:現金:300"} << 1
        << QStringList{"1|山田商店|現金|5000", "-||現金|300"};
    QTest::newRow("the last row") << QStringList{"1:山田商店:現金:5000"} << 0 << QStringList{};
}

// 行削除 removes a row with a customer, a kind or an amount (0 too), and the
// rows that carried its customer keep it.
void TestPaymentSlip::workRowDeletion()
{
    QFETCH(QStringList, grid);
    QFETCH(int, deleted);
    QFETCH(QStringList, after);
    DataFolderFixture fx;
    std::vector<入金明細> rows;
    for (const QString& text : grid) {
        const QStringList f = text.split(':');
        入金明細 r;
        if (f[0] != "-") r.顧客コード = f[0].toInt();
        if (f[1] != "-") r.名称 = f[1];
        if (f[2] != "-") r.金種 = f[2];
        if (f[3] != "-") r.入金額 = yen(f[3].toLongLong());
        rows.push_back(r);
    }
    Db work = fx.work();
    Write入金伝票Work(work, rows);
    const qint64 id = work.scalar(R"(SELECT rowid FROM "w入金伝票" ORDER BY rowid LIMIT 1 OFFSET ?)", {deleted}).toLongLong();
    Delete入金伝票WorkRow(work, id);
    QStringList got;
    for (const 入金明細& r : Read入金伝票Work(work))
        got << QStringLiteral("%1|%2|%3|%4").arg(r.顧客コード ? QString::number(*r.顧客コード) : "-", r.名称, r.金種,
                                                 r.入金額 ? r.入金額->toString() : "-");
    QCOMPARE(got, after);

    // Which rows 行削除 takes.
    QVERIFY(IsDeletableRow(pay(1, {}, std::nullopt)));
    QVERIFY(IsDeletableRow(carried("振込", std::nullopt)));
    QVERIFY(IsDeletableRow(carried({}, 0)));
    入金明細 named;
    named.名称 = "山田商店";
    QVERIFY(IsDeletableRow(named));
    入金明細 ticked;
    ticked.値引き = true;
    QVERIFY(!IsDeletableRow(ticked));
    QVERIFY(!IsDeletableRow(入金明細{}));

    // The kind Enter puts in: the first slot, none when it is free.
    Db listWork = OpenPaymentWork(bookOf(G));
    AddCmdin入金伝票(listWork);
    QCOMPARE(First入金金種(listWork), QString("現金"));
    listWork.exec(R"(UPDATE "w入金金種" SET "sname" = '' WHERE rowid = (SELECT MIN(rowid) FROM "w入金金種"))");
    QCOMPARE(First入金金種(listWork), QString());
}

// While the company settings are not loaded (whose 入金金種 switch and date
// form a save follows) the save is refused, the operator told, nothing
// written.
void TestPaymentSlip::saveWaitsForTheCompanySettings()
{
    DataFolderFixture fx;
    buildBook(fx);
    G.g自社情報Loaded = false;
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    ScriptedMessages msgs;
    const PaymentResult r = Entry入金伝票(bookOf(G), G, workedDay());
    QVERIFY(!r.done);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QVERIFY2(msgs.shown[0].text.startsWith("入金伝票 を保存できません。"), qPrintable(msgs.shown[0].text));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

QTEST_GUILESS_MAIN(TestPaymentSlip)
#include "tst_payment_slip.moc"

// Saving, deleting and opening a sales slip: the rows and header written,
// registrations, refusals, the estimate link, the counter, the messages, and
// a save or delete that fails leaving the file as it was.
#include "clock.h"
#include "counters.h"
#include "message_seam.h"
#include "slip_fixture.h"
#include "uden_tables.h"

#include <QTest>

using namespace slipfx;

// Registering SlipField and the vector of lines as metatypes lets QTest data columns hold them, so
// the *_data functions can add them and QFETCH can read them back.
Q_DECLARE_METATYPE(SlipField)
Q_DECLARE_METATYPE(std::vector<売上明細>)

namespace {

// Null is rendered as the word NULL, so an expected row tells a Null column apart from an empty
// text: an empty 単位 shows as nothing between two bars, a Null one as NULL.
QString text(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

// Every column of the slip's ledger rows, one text per row, in ledger order.
QStringList slipRows(Db& db, int number)
{
    QStringList rows;
    QSqlQuery q = db.exec(R"(SELECT "伝票番号", "顧客コード", "担当者", "日付", "行番号", "伝票区分", "商品コード", "単位",
                                    "単価", "数量", "金額", "商品名", "メモ", "非課税", "税区分", "税処理", "入金額", "残高"
                             FROM "顧客元帳" WHERE "伝票番号" = ? ORDER BY "伝票区分", "行番号")",
                          {number});
    while (q.next()) {
        QStringList cols;
        // The bound of 18 matches the 18 columns named in the SELECT; indices 8–10 are 単価, 数量, 金額
        // and 16–17 are 入金額, 残高, the money columns passed through Currency.
        for (int i = 0; i < 18; ++i) {
            const QVariant v = q.value(i);
            // Money columns as amounts.
            if ((i >= 8 && i <= 10) || i >= 16) cols << (v.isNull() ? "NULL" : Currency::fromDb(v)->toString());
            else cols << text(v);
        }
        // Each ledger row becomes one bar-joined string, so a test compares whole rows and a wrong
        // column shows in the failure output.
        rows << cols.join('|');
    }
    return rows;
}

// SELECT * ties the result to the header table's own column order; the last three of its 20
// columns (indices 17–19) are money, as in the expected "15|500|515" of tax, payment and total,
// and a slip without a header gives "none".
QString headerRow(Db& db, int number)
{
    QSqlQuery q = db.exec(R"(SELECT * FROM "顧客元帳ヘッダ" WHERE "伝票番号" = ?)", {number});
    if (!q.next()) return "none";
    QStringList cols;
    for (int i = 0; i < 20; ++i) {
        const QVariant v = q.value(i);
        cols << (i >= 17 && !v.isNull() ? Currency::fromDb(v)->toString() : text(v));
    }
    return cols.join('|');
}

// A full slip of customer "山田商店": a product line, a memo line, a blank
// line, a tax-exempt line; tax, payment, estimate number.
売上伝票 fullSlip()
{
    // The leading spaces on the names test that a save strips the indent, and the blank line
    // between the memo and the exempt line tests that a blank line is skipped while the lines
    // after it are kept.
    auto s = slip(5, "2001/03/05", "山田商店",
                  {item("  りんご", 3, 100), memo("   お届け物"), bare(""), item(" 箱", 1, 200, true)});
    s.ふりがな = "やまだ";
    s.郵便番号 = "123-4567";
    s.住所1 = "東京都";
    s.電話番号 = "03-1234-5678";
    s.敬称 = "様";
    s.担当者 = "鈴木";
    // A payment of 500 makes the save write a kind-7 payment row, and estimate 12 is the number
    // the save writes its own slip number back into.
    s.入金 = yen(500);
    s.見積番号 = 12;
    return s;
}

}  // namespace

class TestSalesSlip : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before every test function and every data row, so each starts at 2001-03-05
    // 10:15:30 and the ledger stamps are predictable; cleanup returns the clock to real time.
    void init() { Clock::setFixed(QDateTime(QDate(2001, 3, 5), QTime(10, 15, 30))); }
    void cleanup() { Clock::reset(); }

    void saveWritesRowsAndHeader();
    void resaveReplacesAndKeepsTime();
    void lateSaveStampedBeforeClosing();
    void refusals_data();
    void refusals();
    void entryCheck_data();
    void entryCheck();
    void valuesBeyondLimits_data();
    void valuesBeyondLimits();
    void paymentNumberRefusedNoPaymentLost();
    void failureLeavesFileAsItWas_data();
    void failureLeavesFileAsItWas();
    void customerRegistration_data();
    void customerRegistration();
    void productRegistration();
    void noNewCodeLeft_data();
    void noNewCodeLeft();
    void nameUnderALongCodeIsRefused_data();
    void nameUnderALongCodeIsRefused();
    void openSlip();
    void openHeaderDefaults();
    void openUnreadableTellsOperator();
    void longCustomerCodeIsNeverCut();
    void deleteCommand();
    void totals_data();
    void totals();
};

void TestSalesSlip::saveWritesRowsAndHeader()
{
    DataFolderFixture fx;
    ScriptedMessages msgs;
    // With customer registration on, the unknown name "山田商店" is registered as a new customer; in
    // the empty master it receives code 1.
    G.g自社顧客登録 = true;
    {
        Db db = fx.data();
        // The estimate header must exist for the save to write slip number 5 into its 売上伝票番号
        // column.
        db.exec(R"(INSERT INTO "見積書ヘッダ" ("伝票番号", "日付", "名称") VALUES (12, '2001/03/01', '山田商店'))");
        // The counter is set to 3, below the slip number, so that reading 6 afterwards shows the
        // counter moves to the saved number plus one rather than to 3 plus one.
        Exec採番(db, G, "売伝番号", "Set", 3);
    }
    auto s = fullSlip();
    // The bookOf(G) form returns a SlipResult and talks to the operator through the scripted
    // messages; the form that takes a Db, used elsewhere, returns only a SlipRefusal.
    const SlipResult r = Entry売上伝票(bookOf(G), G, s);
    QVERIFY(r.done);
    QCOMPARE(r.focus, SlipField::None);
    QCOMPARE(r.nextNumber, QString("6"));
    // Exactly one message is shown on success: the completion notice, with no confirmation asked.
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown[0].title, QString("登録完了"));
    QCOMPARE(msgs.shown[0].text, QString("データ   山田商店 を登録しました。"));
    // The save writes the new customer's code back into the slip.
    QCOMPARE(*s.顧客コード, 1);
    // The slip's time is taken from the fixed clock.
    QCOMPARE(s.時刻, QTime(10, 15, 30));

    Db db = fx.data();
    // Lines with a name in grid order numbered 0, 1, 2 (the blank one
    // skipped, the one after it kept), names without their indent, a memo
    // without amounts; the tax "　消費税" (U+3000) and the payment " 伝票入金".
    const QStringList expected{
        "5|1|鈴木|2001/03/05 10:15:30|0|1|NULL|個|100|3|300|りんご|0|0|外税|伝票|NULL|300",
        "5|1|鈴木|2001/03/05 10:15:30|1|1|NULL|NULL|NULL|NULL|NULL|お届け物|1|0|外税|伝票|NULL|300",
        "5|1|鈴木|2001/03/05 10:15:30|2|1|NULL|個|200|1|200|箱|0|1|外税|伝票|NULL|500",
        "5|1|NULL|2001/03/05 10:15:30|1|5|NULL|NULL|NULL|NULL|15|\u3000消費税|0|0|外税|伝票|NULL|515",
        "5|1|NULL|2001/03/05 10:15:30|1|7|NULL|NULL|NULL|NULL|NULL| 伝票入金|0|0|NULL|NULL|500|15",
    };
    // The balance column runs through the rows: 300 after the apples, unchanged by the memo, 500
    // after the 200 exempt box, 515 after the tax of 15 (5 percent of the 300 taxable), and 15
    // after the payment of 500.
    QCOMPARE(slipRows(db, 5), expected);
    // The header holds the tax, payment and total of the slip (15, 500, 515) in its last three
    // columns, with the address and the honorific taken from the slip.
    QCOMPARE(headerRow(db, 5), QString("5|2001/03/05|1|山田商店|やまだ|鈴木|12|123-4567|東京都|NULL|外税|伝票|切り捨て|"
                                       "03-1234-5678|する|NULL|様|15|500|515"));
    // The link runs both ways: the estimate's header now names sales slip 5.
    QCOMPARE(db.scalar(R"(SELECT "売上伝票番号" FROM "見積書ヘッダ" WHERE "伝票番号" = 12)").toInt(), 5);
    // Worked through: the counter was set to 3, slip 5 was saved, and the counter reads 6.
    QCOMPARE(Exec採番(db, G, "売伝番号", "Get").toInt(), 6);
    // The customer was registered from the slip's block.
    QCOMPARE(db.scalar(R"(SELECT "名称" || '/' || "ふりがな" || '/' || "住所1" || '/' || "敬称" FROM "顧客マスタ" WHERE "code" = 1)")
                 .toString(),
             QString("山田商店/やまだ/東京都/様"));

    // A slip whose estimate no longer exists is saved all the same.
    auto other = slip(7, "2001/03/06", "山田商店", {item("りんご", 1, 100)});
    other.見積番号 = 99;
    // The Db form reports success as SlipRefusal::None; the missing estimate 99 neither refuses
    // the slip nor stops the header from keeping the number.
    QCOMPARE(Entry売上伝票(db, G, other), SlipRefusal::None);
    QCOMPARE(db.scalar(R"(SELECT "見積番号" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 7)").toInt(), 99);
}

void TestSalesSlip::resaveReplacesAndKeepsTime()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    Db db = fx.data();
    auto s = fullSlip();
    // Slip 40 is saved only to push the counter to 41, so that the resave of the lower slip 5 can
    // be checked for leaving the counter alone.
    QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
    auto big = slip(40, "2001/03/07", "山田商店", {item("りんご", 1, 100)});
    QCOMPARE(Entry売上伝票(db, G, big), SlipRefusal::None);

    // The clock moves four days on before the resave; the expected rows still carry 10:15:30 of
    // 3/5, so a resave keeps the first save's stamp.
    Clock::setFixed(QDateTime(QDate(2001, 3, 9), QTime(16, 0, 0)));
    auto again = *Read売上伝票(db, G, 5);
    again.明細 = {item("みかん", 2, 50)};
    // Dropping the payment means the rewrite must remove the old kind-7 row, which is absent from
    // the expected list.
    again.入金.reset();
    // Calc明細 recomputes the totals from the single new line: 100 taxable, tax 5, total 105, the
    // figures in the expected rows.
    Calc明細(again, G);
    QCOMPARE(Entry売上伝票(db, G, again), SlipRefusal::None);
    const QStringList expected{
        "5|1|鈴木|2001/03/05 10:15:30|0|1|NULL|個|50|2|100|みかん|0|0|外税|伝票|NULL|100",
        "5|1|NULL|2001/03/05 10:15:30|1|5|NULL|NULL|NULL|NULL|5|\u3000消費税|0|0|外税|伝票|NULL|105",
    };
    QCOMPARE(slipRows(db, 5), expected);
    // A single header row shows the resave replaced the header rather than adding a second one.
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 5)").toInt(), 1);
    QCOMPARE(Exec採番(db, G, "売伝番号", "Get").toInt(), 41);  // never lowered
    QString why;
    // The helper checks customer 1's running balances after the rows were replaced, and prints its
    // reason on failure.
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
}

// A slip first saved after 23:59:49 is stamped 23:59:49, before its closing
// date's tax row, so that its tax falls in that period.
void TestSalesSlip::lateSaveStampedBeforeClosing()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    // 23:59:55 on the closing day is past 23:59:49, so the save must move the stamp back; the
    // trailing arguments of slip() give 外税, tax on the invoice (請求書) and closing day 20.
    Clock::setFixed(QDateTime(QDate(2001, 3, 20), QTime(23, 59, 55)));
    Db db = fx.data();
    auto s = slip(1, "2001/03/20", "山田商店", {item("りんご", 1, 1000)}, "外税", "請求書", 20);
    QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
    // Worked through: the slip is stamped 23:59:49, one second before the period tax row at
    // 23:59:50, which holds 50, 5 percent of the 1000.
    QCOMPARE(s.時刻, QTime(23, 59, 49));
    const std::map<QString, QString> taxes{{"2001/03/20 23:59:50", "50"}};
    QCOMPARE(periodTaxRows(db, 1), taxes);
    QString why;
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
    // The period tax row (kind 15) is the last row of the period, so its balance of 1050 is the
    // 1000 sale plus the 50 tax.
    QCOMPARE(*Currency::fromDb(db.scalar(R"(SELECT "残高" FROM "顧客元帳" WHERE "伝票区分" = 15)")), yen(1050));
}

void TestSalesSlip::refusals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<bool>("registration");
    QTest::addColumn<QString>("message");
    QTest::addColumn<SlipField>("focus");
    const QString empty = "入力必須項目が空白です。";
    const QString range = "伝票番号が指定範囲外です。確認してください";
    // A number of spaces counts as blank and gets the required-field message, not the range
    // message.
    QTest::newRow("empty number") << " " << "2001/03/05" << "山田商店" << true << true << empty << SlipField::Number;
    QTest::newRow("number 0") << "0" << "2001/03/05" << "山田商店" << true << true << range << SlipField::Number;
    // 9999999 is refused as out of range because it is the number the payment rows carry.
    QTest::newRow("payment number") << "9999999" << "2001/03/05" << "山田商店" << true << true << range << SlipField::Number;
    QTest::newRow("too large") << "10000000" << "2001/03/05" << "山田商店" << true << true << range << SlipField::Number;
    QTest::newRow("negative") << "-5" << "2001/03/05" << "山田商店" << true << true << range << SlipField::Number;
    // A number with trailing letters is refused as out of range, not read as 5.
    QTest::newRow("not a number") << "5a" << "2001/03/05" << "山田商店" << true << true << range << SlipField::Number;
    QTest::newRow("no date") << "5" << "" << "山田商店" << true << true << empty << SlipField::Date;
    const QString dateRange = "日付が指定範囲外です。確認してください";
    QTest::newRow("date before 1990") << "5" << "1989/12/31" << "山田商店" << true << true << dateRange << SlipField::Date;
    // Year 999 and year 9999 both parse to valid dates, so they reach the range check rather than
    // the blank check.
    QTest::newRow("date before year 1000") << "5" << "0999/05/01" << "山田商店" << true << true << dateRange << SlipField::Date;
    QTest::newRow("date in 9999") << "5" << "9999/01/01" << "山田商店" << true << true << dateRange << SlipField::Date;
    QTest::newRow("no name") << "5" << "2001/03/05" << "" << true << true << empty << SlipField::CustomerName;
    // With lines false the slip holds only a line named by a single space, which counts as no
    // named line.
    QTest::newRow("no named line") << "5" << "2001/03/05" << "山田商店" << false << true
                                   << "登録商品データがありません。" << SlipField::Lines;
    // With registration off, a name absent from the master cannot be saved: no customer would
    // receive the slip.
    QTest::newRow("unknown customer, registration off")
        << "5" << "2001/03/05" << "新しい顧客" << true << false
        << "登録済みの顧客名が指定されていません。確認してください" << SlipField::CustomerName;
}

// A refused slip writes nothing and points the operator to the field.
void TestSalesSlip::refusals()
{
    QFETCH(QString, number);
    QFETCH(QString, date);
    QFETCH(QString, name);
    QFETCH(bool, lines);
    QFETCH(bool, registration);
    QFETCH(QString, message);
    QFETCH(SlipField, focus);
    DataFolderFixture fx;
    ScriptedMessages msgs;
    G.g自社顧客登録 = registration;
    // Product registration is on so that the unknown "新商品" on the line never causes a refusal of
    // its own.
    G.g自社商品登録 = true;
    {
        Db db = fx.data();
        // Customer 1 makes "山田商店" a known name, so the only refusal in each row is the one under
        // test.
        addCustomer(db, 1, "山田商店");
    }
    // The file bytes are taken before the save so the test can prove that a refusal writes nothing
    // at all.
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    // When lines is true, a blank first line followed by a named one still passes the save, unlike
    // the check before printing in entryCheck.
    auto s = slip(5, "2001/03/05", name, lines ? std::vector{bare(""), item("新商品", 1, 100)} : std::vector{bare(" ")});
    s.伝票番号 = number;
    // An empty date becomes an invalid QDate; the next line makes sure every other date in the
    // table parsed to a valid one, so the refusal comes from its range.
    s.日付 = date.isEmpty() ? QDate() : QDate::fromString(date, "yyyy/MM/dd");
    QCOMPARE(s.日付.isValid(), !date.isEmpty());
    // The copy lets the test check that a refused save leaves the slip's customer code and time
    // unchanged.
    const 売上伝票 copy = s;
    const SlipResult r = Entry売上伝票(bookOf(G), G, s);
    QVERIFY(!r.done);
    QCOMPARE(r.focus, focus);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown[0].text, message);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QCOMPARE(s.顧客コード, copy.顧客コード);
    QCOMPARE(s.時刻, copy.時刻);
}

void TestSalesSlip::entryCheck_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("firstLineNamed");
    QTest::addColumn<SlipField>("focus");
    QTest::addColumn<QString>("message");
    QTest::newRow("passes") << "5" << true << SlipField::None << "";
    QTest::newRow("first line blank") << "5" << false << SlipField::Lines << "登録商品データがありません。";
    // The number and the first line are both at fault here, and only the number is reported, so
    // the number is checked first.
    QTest::newRow("out of range first") << "9999999" << false << SlipField::Number
                                        << "伝票番号が指定範囲外です。確認してください";
}

// The check before printing or saving refuses a first line without a name,
// though a save stores every named line.
void TestSalesSlip::entryCheck()
{
    QFETCH(QString, number);
    QFETCH(bool, firstLineNamed);
    QFETCH(SlipField, focus);
    QFETCH(QString, message);
    ScriptedMessages msgs;
    auto s = slip(5, "2001/03/05", "山田商店", {firstLineNamed ? item("りんご", 1, 100) : bare(""), item("みかん", 1, 100)});
    s.伝票番号 = number;
    // EntryCheck returns the field to focus, None when the slip passes, and shows a message only
    // when it refuses.
    QCOMPARE(EntryCheck(s), focus);
    QCOMPARE(msgs.shown.size(), size_t(message.isEmpty() ? 0 : 1));
    if (!message.isEmpty()) QCOMPARE(msgs.shown[0].text, message);
}

void TestSalesSlip::valuesBeyondLimits_data()
{
    QTest::addColumn<std::vector<売上明細>>("lines");
    QTest::addColumn<qint64>("payment");
    QTest::addColumn<QString>("subject");  // "" when the slip is saved
    QTest::addColumn<int>("line");         // the line pointed to, -1 for none
    QTest::addColumn<QString>("kind");     // 税区分
    auto amount = [](const QString& name, const QString& yen, bool exempt = false) {
        売上明細 l = bare(name);
        l.金額 = Currency::parse(yen);
        l.非課税 = exempt;
        return l;
    };
    // 9,999,999,999 is the largest amount allowed; the rows put lines, sums or the payment just
    // past it or exactly on it.
    const QString top = "9999999999";
    const QString gai = 税区分::外税.toString(), uchi = 税区分::内税.toString();
    // Eleven lines at the amount's limit: 税抜計 beyond ±9,999,999,999, where
    // a tax of 10 percent would no longer round (it was stored as 0).
    QTest::newRow("eleven lines at the limit") << std::vector<売上明細>(11, amount("箱", top)) << qint64(0) << "税抜計" << -1 << gai;
    // Two lines at the limit make 税抜計 19,999,999,998, beyond the limit although each line is
    // within it.
    QTest::newRow("two lines at the limit") << std::vector{amount("箱", top), amount("箱", top)} << qint64(0) << "税抜計" << -1 << gai;
    // Two exempt discounts cancel the two taxable lines, so 税抜計 is 0, while the taxable sum alone
    // is 19,999,999,998 and is named.
    QTest::newRow("taxable sum beyond, total 0")
        << std::vector{amount("箱", top), amount("箱", top), amount("値引", "-" + top, true), amount("値引", "-" + top, true)}
        << qint64(0) << "課税対象の合計" << -1 << gai;
    // 9,090,909,091 plus 10 percent tax gives a total of about 10,000,000,000.1, one past the
    // limit.
    QTest::newRow("total with tax beyond") << std::vector{amount("箱", "9090909091")} << qint64(0) << "合計" << -1 << gai;
    // The message counts lines from 1 ("2行目"), while the line column counts from 0 (1).
    QTest::newRow("a line's amount beyond") << std::vector{item("りんご", 1, 100), amount("箱", "10000000000")} << qint64(0)
                                            << "2行目の金額" << 1 << gai;
    QTest::newRow("a quantity beyond") << std::vector{item("りんご", 1000000, 1)} << qint64(0) << "1行目の数量" << 0 << gai;
    QTest::newRow("a price beyond") << std::vector{item("りんご", 1, 100000000)} << qint64(0) << "1行目の単価" << 0 << gai;
    // A payment of 10,000,000,000 is one past the limit and is named 入金.
    QTest::newRow("payment beyond") << std::vector{item("りんご", 1, 100)} << qint64(10000000000) << "入金" << -1 << gai;
    // Under 内税 the lines' sum is 合計; 税抜計, less the tax, stays within.
    QTest::newRow("内税, lines' sum beyond") << std::vector{amount("箱", top), amount("箱", "1")} << qint64(0) << "合計" << -1
                                          << uchi;
    // Under 内税 one line at the limit is the total itself and is saved, because 税抜計 stays below it.
    QTest::newRow("内税 at the limit") << std::vector{amount("箱", top)} << qint64(0) << "" << -1 << uchi;
    // At the limits: 9,090,909,090 and 10 percent tax make 9,999,999,999.
    QTest::newRow("at the limits") << std::vector{amount("箱", "9090909090")} << qint64(-9999999999) << "" << -1 << gai;
}

// A line, a sum or the payment beyond the limits where the arithmetic is
// exact is refused, naming it, before anything is written.
void TestSalesSlip::valuesBeyondLimits()
{
    QFETCH(std::vector<売上明細>, lines);
    QFETCH(qint64, payment);
    QFETCH(QString, subject);
    QFETCH(int, line);
    QFETCH(QString, kind);
    DataFolderFixture fx;
    ScriptedMessages msgs;
    G.g自社顧客登録 = true;
    // Both rates are 10 percent from 2000-01-01, so the 2001 slips are taxed at 10 percent
    // whichever rate the date selects.
    G.g自社税率 = G.g自社税率2 = yen(10);
    G.g自社税実施 = QDate(2000, 1, 1);
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    auto s = slip(5, "2001/03/05", "山田商店", lines, kind);
    // A payment of 0 leaves 入金 unset, so no payment row is involved in that case.
    if (payment) s.入金 = yen(payment);
    {
        Db db = fx.data();
        // Only the copy goes through the Db form, so s stays untouched for the bookOf(G) attempt
        // that follows.
        auto copy = s;
        QCOMPARE(Entry売上伝票(db, G, copy), subject.isEmpty() ? SlipRefusal::None : SlipRefusal::AmountOutOfRange);
    }
    if (subject.isEmpty()) {
        // Both saved rows end with a total of exactly 9,999,999,999: 9,090,909,090 plus
        // 909,090,909 tax, or the 内税 line itself.
        QCOMPARE(*s.合計, yen(9999999999));
        return;
    }
    // The Db form's refusal must also have left the file untouched before the second attempt.
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    const SlipResult r = Entry売上伝票(bookOf(G), G, s);
    QVERIFY(!r.done);
    QVERIFY(r.beyond);
    QCOMPARE(r.beyond->subject, subject);
    QCOMPARE(r.beyond->line, line);
    // Only a payment beyond the limit points to the payment box; every other subject points to the
    // lines.
    QCOMPARE(r.focus, subject == "入金" ? SlipField::Payment : SlipField::Lines);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown[0].text, subject + "が指定範囲外です。確認してください");
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

// 9999999 is the number of every payment row: neither a save nor a delete
// under it reaches them. A slip's delete removes its kinds 1, 5 and 7 only.
void TestSalesSlip::paymentNumberRefusedNoPaymentLost()
{
    DataFolderFixture fx;
    ScriptedMessages msgs;
    G.g自社顧客登録 = true;
    {
        Db db = fx.data();
        addCustomer(db, 1, "山田商店");
        // The two payment rows carry the payment number 入金伝票番号 with kinds 21 and 23, and the
        // opening balance carries number 0 with kind 0; these are the rows that must survive.
        addRow(db, 1, "2001/03/05 23:59:59", 入金伝票番号, 21, 0, "現金", {}, yen(3000));
        addRow(db, 1, "2001/03/05 23:59:59", 入金伝票番号, 23, 1, "入金値引き", {}, yen(100));
        addRow(db, 1, "2001/03/01 00:00:01", 0, 0, 0, "売上期首", yen(5000), {});
    }
    auto s = slip(5, "2001/03/05", "山田商店", {item("りんご", 1, 100)});
    s.伝票番号 = "9999999";
    QVERIFY(!Entry売上伝票(bookOf(G), G, s).done);
    // The Yes is queued in case the delete asks for confirmation; the range check refuses 9999999
    // all the same.
    msgs.queue(MsgAnswer::Yes);
    const SlipResult r = DeleteUden(bookOf(G), G, QStringLiteral("9999999"));
    QVERIFY(!r.done);
    QCOMPARE(r.focus, SlipField::Number);
    QCOMPARE(msgs.shown.back().text, QString("伝票番号が指定範囲外です。確認してください"));
    msgs.queue(MsgAnswer::Yes);
    // Number 0 is refused too, so deleting it cannot remove the opening balance.
    QVERIFY(!DeleteUden(bookOf(G), G, QStringLiteral("0")).done);  // opening balances carry 0

    Db db = fx.data();
    // All three rows of kinds 0, 21 and 23 are still present after the refused save and the two
    // refused deletes.
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "伝票区分" IN (0, 21, 23))").toInt(), 3);
    // A stray row of another kind under a slip's number survives its delete.
    s.伝票番号 = "5";
    QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
    // A stray payment-kind row filed under slip 5 shows that the delete selects by kind and not by
    // number alone.
    addRow(db, 1, "2001/03/06 23:59:59", 5, 21, 0, "現金", {}, yen(1));
    DeleteUden(db, G, 5);
    // Of slip 5's rows only the stray kind-21 row remains, and it raises the count of kinds 0, 21
    // and 23 to 4.
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "伝票番号" = 5)").toInt(), 1);
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "伝票区分" IN (0, 21, 23))").toInt(), 4);
}

void TestSalesSlip::failureLeavesFileAsItWas_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("resave");
    QTest::addColumn<bool>("remove");
    // Each trigger text follows "CREATE TRIGGER name", and its RAISE(ABORT) fails the statement of
    // the step named in the row.
    QTest::newRow("registering the customer") << R"(BEFORE INSERT ON "顧客マスタ")" << false << false;
    QTest::newRow("registering a product") << R"(BEFORE INSERT ON "商品マスタ")" << false << false;
    // When resave is set, slips are saved before the trigger exists and slip 5 is then saved
    // again; when remove is set, slip 5 is deleted instead.
    QTest::newRow("writing the header") << R"(BEFORE INSERT ON "顧客元帳ヘッダ")" << true << false;
    QTest::newRow("writing the period tax") << R"(BEFORE UPDATE OF "金額" ON "顧客元帳")" << true << false;
    QTest::newRow("walking the balances") << R"(BEFORE UPDATE OF "残高" ON "顧客元帳")" << true << false;
    QTest::newRow("raising the counter") << R"(BEFORE UPDATE ON "自社情報")" << false << false;
    QTest::newRow("deleting, walking the balances") << R"(BEFORE UPDATE OF "残高" ON "顧客元帳")" << false << true;
    // The WHEN clause fails only the removal of the kind-15 period tax row, so the delete gets
    // partway before it fails.
    QTest::newRow("deleting, the period tax") << R"(BEFORE DELETE ON "顧客元帳" WHEN OLD."伝票区分" = 15)" << false << true;
}

// A write that fails at any step leaves the data file byte for byte as it
// was, shows the failed-write message and no completion message.
void TestSalesSlip::failureLeavesFileAsItWas()
{
    QFETCH(QString, trigger);
    QFETCH(bool, resave);
    QFETCH(bool, remove);
    DataFolderFixture fx;
    ScriptedMessages msgs;
    G.g自社顧客登録 = true;
    G.g自社商品登録 = true;
    // Both slips put their tax on the invoice with closing day 20, so each one creates a period
    // tax row.
    auto first = slip(5, "2001/03/05", "山田商店", {item("りんご", 1, 1000)}, "外税", "請求書", 20);
    auto later = slip(6, "2001/03/25", "山田商店", {item("りんご", 1, 1000)}, "外税", "請求書", 20);
    {
        Db db = fx.data();
        if (resave || remove) {
            QCOMPARE(Entry売上伝票(db, G, first), SlipRefusal::None);
            QCOMPARE(Entry売上伝票(db, G, later), SlipRefusal::None);
            // Moving slip 5 to 3/25 takes it out of the period closing on 3/20 and into the later
            // slip's period, so a resave has to touch two period tax rows and the balances between
            // them.
            first.日付 = QDate(2001, 3, 25);  // moves into the next period
            first.明細.push_back(item("みかん", 2, 300));
            Calc明細(first, G);
        }
        // The trigger is created only after the setup saves, so they succeed and only the attempt
        // under test meets it.
        db.exec("CREATE TRIGGER \"試験用の失敗\" " + trigger + " BEGIN SELECT RAISE(ABORT, '試験用の失敗'); END");
    }
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    const 売上伝票 copy = first;
    // The Yes answers the delete's confirmation; a save asks nothing and leaves it unused.
    msgs.queue(MsgAnswer::Yes);
    const SlipResult r = remove ? DeleteUden(bookOf(G), G, QStringLiteral("5")) : Entry売上伝票(bookOf(G), G, first);
    QVERIFY(!r.done);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    // The last message is the write error, whose text carries the trigger's abort message, and no
    // earlier message is a completion notice.
    QCOMPARE(msgs.shown.back().title, QString("書込みエラー"));
    QVERIFY2(msgs.shown.back().text.contains("試験用の失敗"), qPrintable(msgs.shown.back().text));
    for (const MsgRequest& m : msgs.shown) QVERIFY(!m.title.contains("完了"));
    // The slip keeps its customer code, time and last line's product code, so nothing from the
    // failed write is left in it.
    QCOMPARE(first.顧客コード, copy.顧客コード);
    QCOMPARE(first.時刻, copy.時刻);
    QCOMPARE(first.明細.back().商品コード, copy.明細.back().商品コード);
}

void TestSalesSlip::customerRegistration_data()
{
    QTest::addColumn<bool>("registration");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("carried");  // 0: no code on the slip
    QTest::addColumn<int>("postedTo");
    QTest::addColumn<QString>("master");  // 名称/住所1/締日 of every customer after the save
    // Codes 1 and 7 share the name 山田商店, which is the case the shared-name rows need.
    const QString stored = "1:山田商店/旧住所/10 2:佐藤商会/旧住所/10 7:山田商店/旧住所/10";
    // Worked through: the highest stored code is 7, so the new customer becomes 8.
    QTest::newRow("new name: highest code plus one")
        << true << "新井商店" << 0 << 8 << stored + " 8:新井商店/新住所/NULL";
    // Overwriting takes 住所1 from the slip and stores 締日 as Null, while the code stays 2.
    QTest::newRow("known name: overwritten, code kept")
        << true << "佐藤商会" << 0 << 2 << "1:山田商店/旧住所/10 2:佐藤商会/新住所/NULL 7:山田商店/旧住所/10";
    QTest::newRow("shared name: the customer the slip carries")
        << true << "山田商店" << 7 << 7 << "1:山田商店/旧住所/10 2:佐藤商会/旧住所/10 7:山田商店/新住所/NULL";
    // The slip carries code 2, whose name differs, so the save falls back to the first customer of
    // the name, code 1.
    QTest::newRow("shared name, slip carries another customer: the first of the name")
        << true << "山田商店" << 2 << 1 << "1:山田商店/新住所/NULL 2:佐藤商会/旧住所/10 7:山田商店/旧住所/10";
    QTest::newRow("registration off: the customer of the name, nothing written")
        << false << "山田商店" << 7 << 7 << stored;
}

void TestSalesSlip::customerRegistration()
{
    QFETCH(bool, registration);
    QFETCH(QString, name);
    QFETCH(int, carried);
    QFETCH(int, postedTo);
    QFETCH(QString, master);
    DataFolderFixture fx;
    G.g自社顧客登録 = registration;
    Db db = fx.data();
    // Every stored customer is given 支払日 25, so the loop can show that a save never writes that
    // column.
    for (auto [code, n] : {std::pair{1, "山田商店"}, {2, "佐藤商会"}, {7, "山田商店"}})
        db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "住所1", "締日", "支払日") VALUES (?, ?, '旧住所', 10, 25))",
                {code, QString(n)});
    auto s = slip(5, "2001/03/05", name, {item("りんご", 1, 100)});
    s.住所1 = "新住所";
    if (carried) s.顧客コード = carried;
    QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
    QCOMPARE(*s.顧客コード, postedTo);
    QCOMPARE(db.scalar(R"(SELECT DISTINCT "顧客コード" FROM "顧客元帳" WHERE "伝票番号" = 5)").toInt(), postedTo);
    QCOMPARE(db.scalar(R"(SELECT "顧客コード" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 5)").toInt(), postedTo);
    QStringList got;
    QSqlQuery q = db.exec(R"(SELECT "code", "名称", "住所1", "締日", "支払日" FROM "顧客マスタ" ORDER BY "code")");
    while (q.next()) {
        got << QStringLiteral("%1:%2/%3/%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                 text(q.value(3)));
        // Code 8 is the newly registered customer and has no 支払日 25 to check.
        if (q.value(0).toInt() != 8) QCOMPARE(q.value(4).toInt(), 25);  // never written
    }
    QCOMPARE(got.join(' '), master);
    // With registration on, the slip's empty ふりがな is stored as an empty text; the check uses the
    // code the slip was posted to.
    if (registration) {
        // An empty box is stored as an empty text, not as Null.
        const QVariant reading = db.scalar(R"(SELECT "ふりがな" FROM "顧客マスタ" WHERE "code" = ?)", {postedTo});
        QVERIFY(!reading.isNull());
        QCOMPARE(reading.toString(), s.ふりがな);
    }
}

void TestSalesSlip::productRegistration()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    G.g自社商品登録 = true;
    Db db = fx.data();
    // Stored prices are in the Currency storage scale: 1000000 reads back as 100 and 500000 as 50,
    // as the expected list shows.
    db.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価", "非課税") VALUES
               (3, 'りんご', '個', 1000000, 0), (4, 'みかん', '箱', 2000000, 1), (9, '梨', '個', 500000, 0))");
    // A line with a quantity but no price leaves みかん's stored unit, price and exemption as they
    // were (箱, 200, exempt).
    auto noPrice = bare("  みかん");  // a quantity alone: unit and price kept
    noPrice.数量 = yen(2);
    auto newOne = item("ぶどう", 1, 300);
    newOne.単位 = "房";
    // After its indent is stripped, " ぶどう" names the product just registered, so its price of 350
    // replaces 300 while its empty unit leaves 房 in place.
    auto twice = item(" ぶどう", 2, 350);
    twice.単位.clear();
    // A memo line, even one with a quantity, and the line with a name alone both register nothing.
    auto memoWithQty = memo("メモ行");
    memoWithQty.数量 = yen(1);
    auto s = slip(5, "2001/03/05", "山田商店",
                  {item("  りんご", 1, 120), noPrice, newOne, twice, memoWithQty, bare("名前だけ")});
    QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);

    QStringList got;
    QSqlQuery q = db.exec(R"(SELECT "code", "名称", "単位", "単価", "非課税" FROM "商品マスタ" ORDER BY "code")");
    while (q.next())
        got << QStringLiteral("%1:%2/%3/%4/%5").arg(q.value(0).toString(), q.value(1).toString(), text(q.value(2)),
                                                    Currency::fromDb(q.value(3))->toString(), q.value(4).toString());
    // Worked through: りんご's price becomes 120, and the new ぶどう takes code 10, one past the highest
    // code 9.
    QCOMPARE(got, (QStringList{"3:りんご/個/120/0", "4:みかん/箱/200/1", "9:梨/個/50/0", "10:ぶどう/房/350/0"}));
    // The new product's code reaches its line and the ledger; a known
    // product's line keeps its own code.
    QCOMPARE(s.明細[2].商品コード, std::optional<ProductCode>(10));
    QCOMPARE(s.明細[3].商品コード, std::optional<ProductCode>());
    QCOMPARE(s.明細[0].商品コード, std::optional<ProductCode>());
    QCOMPARE(db.scalar(R"(SELECT "商品コード" FROM "顧客元帳" WHERE "伝票番号" = 5 AND "行番号" = 2)").toInt(), 10);

    // With product registration off, 柿 is saved on the slip but not added, so the master keeps its
    // 4 products.
    G.g自社商品登録 = false;
    auto off = slip(6, "2001/03/05", "山田商店", {item("柿", 1, 100)});
    QCOMPARE(Entry売上伝票(db, G, off), SlipRefusal::None);
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "商品マスタ")").toInt(), 4);
}

void TestSalesSlip::noNewCodeLeft_data()
{
    QTest::addColumn<bool>("customerFull");
    QTest::addColumn<bool>("productFull");
    QTest::addColumn<QString>("message");
    QTest::addColumn<SlipField>("focus");
    QTest::newRow("customer codes used up") << true << false
        << "顧客コードが上限の 2147483647 に達しているため、新しい顧客を登録できません。" << SlipField::CustomerName;
    // The customer is registered first: its registration is undone as well.
    QTest::newRow("product codes used up") << false << true
        << "商品コードが上限の 2147483647 に達しているため、新しい商品を登録できません。" << SlipField::Lines;
}

// After code 2147483647 a new customer or product is refused with a
// message: no code wraps round and nothing is written.
void TestSalesSlip::noNewCodeLeft()
{
    QFETCH(bool, customerFull);
    QFETCH(bool, productFull);
    QFETCH(QString, message);
    QFETCH(SlipField, focus);
    DataFolderFixture fx;
    ScriptedMessages msgs;
    G.g自社顧客登録 = true;
    G.g自社商品登録 = true;
    {
        Db db = fx.data();
        // Placing the only customer at 2147483647 leaves no code for a new customer; otherwise the
        // customer at 5 leaves 6 free.
        addCustomer(db, customerFull ? 2147483647 : 5, "山田商店");
        db.exec(R"(INSERT INTO "商品マスタ" ("code", "名称") VALUES (?, 'りんご'))", {productFull ? 2147483647 : 5});
    }
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    // The slip needs both a new customer and a new product, so the product-full row shows the
    // customer registered first being undone.
    auto s = slip(5, "2001/03/05", "新しい顧客", {item("りんご", 1, 100), item("新しい商品", 1, 100)});
    const SlipResult r = Entry売上伝票(bookOf(G), G, s);
    QVERIFY(!r.done);
    QCOMPARE(r.focus, focus);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown[0].text, message);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    // The refused slip receives neither a customer code nor a product code for its new line.
    QVERIFY(!s.顧客コード);
    QVERIFY(!s.明細[1].商品コード);

    // A known name still registers: no new code is needed.
    Db db = fx.data();
    // When customers are full, the known name at 2147483647 needs no new code; when products are
    // full, only the known product りんご is on the line.
    auto known = slip(6, "2001/03/05", customerFull ? "山田商店" : "新しい顧客", {item("りんご", 1, 100)});
    QCOMPARE(Entry売上伝票(db, G, known), SlipRefusal::None);
}

void TestSalesSlip::nameUnderALongCodeIsRefused_data()
{
    QTest::addColumn<bool>("registration");
    QTest::newRow("registration on") << true;
    QTest::newRow("registration off") << false;
}

// The name of a customer stored only under a code past 2147483647 (a file
// written elsewhere) is that customer, which a slip cannot take: the save
// is refused naming the code, registration on or off, and nothing is
// written (no second customer of the name).
void TestSalesSlip::nameUnderALongCodeIsRefused()
{
    QFETCH(bool, registration);
    DataFolderFixture fx;
    ScriptedMessages msgs;
    G.g自社顧客登録 = registration;
    {
        Db db = fx.data();
        // 4294967297 is 2^32 + 1, past the 32-bit range, and is stored directly to stand for a
        // customer saved by another program.
        addCustomer(db, 4294967297, "遠方商事");
    }
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    auto s = slip(5, "2001/03/05", "遠方商事", {item("りんご", 1, 100)});
    const SlipResult r = Entry売上伝票(bookOf(G), G, s);
    QVERIFY(!r.done);
    QCOMPARE(r.focus, SlipField::CustomerName);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown[0].text, QString("顧客コード 4294967297 は上限の 2147483647 を超えているため、この画面では使えません。"));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    // The refused slip is not given the long code or a code of its own.
    QVERIFY(!s.顧客コード);
}

// Opening a saved slip gives what the screen shows: the date, time and
// customer of the ledger rows, the lines with the company's indents, the
// payment, and a tax recomputed by the present rate; the current customer
// is loaded.
void TestSalesSlip::openSlip()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    // The company's indents are 3 spaces for memos and 1 for products; the opened lines carry
    // them, as the checks on 商品名 below show.
    G.g自社メモインデント数 = 3;
    G.g自社商品インデント数 = 1;
    auto s = fullSlip();
    s.締日 = 20;
    {
        Db db = fx.data();
        QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
    }
    G.g自社税率 = yen(5);
    G.g自社税率2 = yen(10);
    // With the 10 percent rate in force from 2001-01-01, the slip of 3/5 now takes 10 percent; the
    // figures saved were computed at 5 percent.
    G.g自社税実施 = QDate(2001, 1, 1);  // the slip's date now takes 10%
    Clock::setFixed(QDateTime(QDate(2001, 5, 1), QTime(8, 0, 0)));

    // The number is given with spaces around it and is read as slip 5; this form reads the data
    // file named in G and loads the customer into G.
    const auto r = Read売上伝票(QStringLiteral(" 5 "));
    QVERIFY(r);
    QCOMPARE(r->伝票番号, QString("5"));
    QCOMPARE(r->日付, QDate(2001, 3, 5));
    QCOMPARE(r->時刻, QTime(10, 15, 30));
    QCOMPARE(*r->顧客コード, 1);
    QCOMPARE(r->顧客名, QString("山田商店"));
    QCOMPARE(r->担当者, QString("鈴木"));
    QCOMPARE(r->見積番号, std::optional<std::int32_t>(12));
    QCOMPARE(r->締日, std::optional<int>(20));
    // 住所2, never filled in, opens as an empty text.
    QCOMPARE(r->住所2, QString(""));
    QCOMPARE(r->入金, std::optional(yen(500)));
    // Three lines open, because the saved rows hold three lines and the blank line was never
    // stored.
    QCOMPARE(r->明細.size(), size_t(3));
    QCOMPARE(r->明細[0].商品名, QString(" りんご"));
    QCOMPARE(r->明細[0].数量, std::optional(yen(3)));
    QCOMPARE(r->明細[0].単位, QString("個"));
    QCOMPARE(r->明細[1].商品名, QString("   お届け物"));
    QVERIFY(r->明細[1].メモ);
    QVERIFY(!r->明細[1].Bold);
    QVERIFY(!r->明細[1].金額);
    QCOMPARE(r->明細[2].商品名, QString(" 箱"));
    QVERIFY(r->明細[2].非課税);
    // Worked through: 10 percent of the 300 taxable is 30, 税抜計 is 300 plus the exempt 200, and the
    // total is 530.
    QCOMPARE(r->税計, std::optional(yen(30)));  // stored 15 at 5%, shown 10% of 300
    QCOMPARE(r->税抜計, std::optional(yen(500)));
    QCOMPARE(r->合計, std::optional(yen(530)));
    // Opening the slip also makes its customer, code 1, the current customer in G.
    QCOMPARE(G.g顧客コード, 1);
    QCOMPARE(G.g顧客ふりがな, QString("やまだ"));

    QVERIFY(!Read売上伝票(QStringLiteral("6")));        // nothing stored
    QVERIFY(!Read売上伝票(QStringLiteral("9999999")));  // no slip number
    // A number that does not parse opens nothing.
    QVERIFY(!Read売上伝票(QStringLiteral("abc")));
}

void TestSalesSlip::openHeaderDefaults()
{
    DataFolderFixture fx;
    G.g自社税区分 = "内税";
    G.g自社税処理 = "請求書";
    G.g自社税端数 = "四捨五入";
    G.g自社クイック読込 = "しない";
    Clock::setFixed(QDateTime(QDate(2001, 5, 1), QTime(8, 0, 0)));
    Db db = fx.data();
    // The header has an empty 税区分, Null 税処理 and 敬称, and no 税端数 or クイック読込, and no ledger rows exist
    // for number 8.
    db.exec(R"(INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード", "名称", "税区分", "税処理", "敬称")
               VALUES (8, '2001/03/05', 1, '山田商店', '', NULL, NULL))");
    const auto r = Read売上伝票(db, G, 8);
    QVERIFY(r);
    // An empty text falls back to the company default just as Null does: 内税 comes from G, not from
    // the stored empty text.
    QCOMPARE(r->税区分, QString("内税"));
    QCOMPARE(r->税処理, QString("請求書"));
    QCOMPARE(r->税端数, QString("四捨五入"));
    QCOMPARE(r->クイック読込, QString("しない"));
    QCOMPARE(r->敬称, QString(""));
    // A header without ledger rows: today's date, no time, no customer, no lines.
    QCOMPARE(r->日付, QDate(2001, 5, 1));
    QVERIFY(r->時刻.isNull());
    QVERIFY(!r->顧客コード);
    QVERIFY(r->明細.empty());
}

void TestSalesSlip::deleteCommand()
{
    DataFolderFixture fx;
    ScriptedMessages msgs;
    G.g自社顧客登録 = true;
    {
        Db db = fx.data();
        // Slip 5 puts its tax on the invoice for the period closing 3/20, while slip 6 puts its
        // tax on the slip; the delete of slip 5 must then remove the period tax row.
        auto invoiced = slip(5, "2001/03/05", "山田商店", {item("りんご", 1, 1000)}, "外税", "請求書", 20);
        auto later = slip(6, "2001/03/25", "山田商店", {item("みかん", 1, 100)}, "外税", "伝票", 20);
        QCOMPARE(Entry売上伝票(db, G, invoiced), SlipRefusal::None);
        QCOMPARE(Entry売上伝票(db, G, later), SlipRefusal::None);
    }
    // An empty number is refused without asking and without any message.
    QVERIFY(!DeleteUden(bookOf(G), G, QStringLiteral("")).done);  // nothing asked
    QVERIFY(msgs.shown.empty());

    msgs.queue(MsgAnswer::No);
    // Answering No leaves slip 5's single ledger row in place; its tax sits on the period row, not
    // under its number.
    QVERIFY(!DeleteUden(bookOf(G), G, QStringLiteral("5")).done);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown[0].text, QString("伝票 5 を削除します。よろしいですか"));
    QCOMPARE(fx.data().scalar(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "伝票番号" = 5)").toInt(), 1);

    msgs.clear();
    msgs.queue(MsgAnswer::Yes);
    const SlipResult r = DeleteUden(bookOf(G), G, QStringLiteral("5"));
    QVERIFY(r.done);
    // The next number offered is 7, the counter left by saving slip 6, not 5.
    QCOMPARE(r.nextNumber, QString("7"));
    QCOMPARE(msgs.shown.size(), size_t(2));
    QCOMPARE(msgs.shown[1].text, QString("データ 5 を削除しました。"));
    Db db = fx.data();
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "伝票番号" = 5)").toInt(), 0);
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 5)").toInt(), 0);
    // Deleting the only invoice-taxed slip leaves no period tax row for customer 1.
    QCOMPARE(periodTaxRows(db, 1), (std::map<QString, QString>{}));
    QString why;
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
    // The highest remaining balance is 105: slip 6's 100 plus its 5 percent tax.
    QCOMPARE(*Currency::fromDb(db.scalar(R"(SELECT MAX("残高") FROM "顧客元帳")")), yen(105));
}

void TestSalesSlip::totals_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<qint64>("taxable");
    QTest::addColumn<qint64>("exempt");
    QTest::addColumn<QString>("expected");  // 税抜計/税計/合計
    QTest::newRow("外税") << "外税" << "伝票" << "切り捨て" << qint64(1000) << qint64(500) << "1500/50/1550";
    // Under 内税 the 1000 includes the tax: 1000 × 5/105 = 47.6, cut down to 47, which leaves 953.
    QTest::newRow("内税 切り捨て") << "内税" << "伝票" << "切り捨て" << qint64(1000) << qint64(0) << "953/47/1000";
    QTest::newRow("内税 四捨五入") << "内税" << "伝票" << "四捨五入" << qint64(1000) << qint64(0) << "952/48/1000";
    // Rounding up gives 48, the same as rounding half up, because 47.6 is past one half.
    QTest::newRow("内税 切り上げ") << "内税" << "伝票" << "切り上げ" << qint64(1000) << qint64(0) << "952/48/1000";
    // The exempt 500 is added to 税抜計 and to the total but adds no tax.
    QTest::newRow("内税 with exempt") << "内税" << "伝票" << "切り捨て" << qint64(1000) << qint64(500) << "1453/47/1500";
    // With tax on the invoice the slip shows no tax, and the total is the 1500 of the lines.
    QTest::newRow("on the invoice") << "外税" << "請求書" << "切り捨て" << qint64(1000) << qint64(500) << "1500/-/1500";
    QTest::newRow("非課税") << "非課税" << "伝票" << "切り捨て" << qint64(1000) << qint64(0) << "1000/-/1000";
    // With no amounts at all, 税抜計 is 0 but no tax and no total are shown.
    QTest::newRow("nothing") << "外税" << "伝票" << "切り捨て" << qint64(0) << qint64(0) << "0/-/-";
}

void TestSalesSlip::totals()
{
    QFETCH(QString, mode);
    QFETCH(QString, place);
    QFETCH(QString, rounding);
    QFETCH(qint64, taxable);
    QFETCH(qint64, exempt);
    QFETCH(QString, expected);
    resetSharedState();  // 5 percent without rates
    // The memo line is always present, so the "nothing" row still has a slip with one line and no
    // amounts.
    std::vector<売上明細> lines{memo("メモ")};
    if (taxable) lines.push_back(item("りんご", 1, taxable));
    if (exempt) lines.push_back(item("箱", 1, exempt, true));
    auto s = slip(1, "2001/03/05", "山田商店", lines, mode, place);
    s.税端数 = rounding;
    Calc明細(s, G);
    // An unset amount prints as "-", which keeps an unset tax apart from a tax of 0.
    auto t = [](const std::optional<Currency>& v) { return v ? v->toString() : QString("-"); };
    QCOMPARE(t(s.税抜計) + "/" + t(s.税計) + "/" + t(s.合計), expected);
}

// A data file that cannot be read is no "no such slip": the operator is
// told why, and nothing is opened.
void TestSalesSlip::openUnreadableTellsOperator()
{
    DataFolderFixture fx;
    ScriptedMessages msgs;
    G.gDataFile = fx.dataDir + "壊れた.mdb";
    QFile f(G.gDataFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The bytes only need to fill the file's opening so that the open fails on its contents rather
    // than on a missing file.
    f.write("not a database at all, just some bytes that fill the header and more of it");
    f.close();
    // The current customer is set beforehand to show that a failed open leaves it at 7.
    G.g顧客コード = 7;
    QVERIFY(!Read売上伝票(QStringLiteral("5")));
    QCOMPARE(msgs.shown.size(), size_t(1));
    QVERIFY(msgs.shown[0].text.startsWith("売上伝票 を読み込めませんでした。"));
    QCOMPARE(G.g顧客コード, 7);
}

// A slip stored under a customer code past 32 bits (a file written
// elsewhere) is never taken for the customer its low bits name
// (4294967297 is not 1): reading it tells the code, and deleting it
// changes nothing.
void TestSalesSlip::longCustomerCodeIsNeverCut()
{
    DataFolderFixture fx;
    ScriptedMessages msgs;
    G.g自社顧客登録 = true;
    {
        Db db = fx.data();
        auto s = slip(5, "2001/03/05", "山田商店", {item("りんご", 1, 1000)}, "外税", "伝票", 20);
        QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
        // The slip is saved normally and then moved under 4294967297 in both ledger and header, so
        // it can be read only through the long code.
        db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (4294967297, '遠方商事'))");
        db.exec(R"(UPDATE "顧客元帳" SET "顧客コード" = 4294967297 WHERE "伝票番号" = 5)");
        db.exec(R"(UPDATE "顧客元帳ヘッダ" SET "顧客コード" = 4294967297 WHERE "伝票番号" = 5)");
    }
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    // The read is refused with a message naming the code, rather than opening the slip as customer
    // 1, whose code is the low 32 bits of 4294967297.
    QVERIFY(!Read売上伝票(QStringLiteral("5")));
    QCOMPARE(msgs.shown.size(), size_t(1));
    QVERIFY(msgs.shown[0].text.startsWith("売上伝票 を読み込めませんでした。"));
    QVERIFY(msgs.shown[0].text.contains("顧客コード 4294967297 は上限の 2147483647 を超えているため"));

    msgs.clear();
    msgs.queue(MsgAnswer::Yes);
    // The delete is refused even after the Yes, and the file bytes stay as they were.
    QVERIFY(!DeleteUden(bookOf(G), G, QStringLiteral("5")).done);
    QVERIFY(msgs.shown.back().text.contains("顧客コード 4294967297"));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

// QTEST_GUILESS_MAIN supplies main and runs the slots without a GUI application, and the moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSalesSlip)
#include "tst_sales_slip.moc"

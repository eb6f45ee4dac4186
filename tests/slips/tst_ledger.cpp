// The customer ledger: running balances, closing dates and the tax of a
// billing period, also when a saved slip moves between periods and customers.
#include "clock.h"
#include "customer_table.h"
#include "data_upkeep.h"
#include "message_seam.h"
#include "payment_slip.h"
#include "slip_fixture.h"

#include <QTest>
#include <functional>
#include <limits>
#include <random>

using namespace slipfx;

namespace {

// The worked book of customer 1 ("山田商店", closing day 20, 5 percent):
// an opening balance, a per-slip 外税 slip with a product line, a memo line,
// a line without amount, a tax-exempt line, its tax and a payment; a 内税
// slip; an invoice-taxed slip whose last line has no amount; the period's
// tax; a payment and a payment discount. Customer 2 has a slip on the same
// day. The slips are saved out of order; the opening balance and the
// payments are written as their own screens write them.
void buildBook(DataFolderFixture& fx)
{
    G.g自社顧客登録 = true;
    Db db = fx.data();
    addCustomer(db, 1, QStringLiteral("山田商店"), 20);
    addCustomer(db, 2, QStringLiteral("佐藤商会"), 20);

    auto s3 = slip(3, "2001/03/15", "山田商店", {item("ぶどう", 1, 2000), bare("備考")}, "外税", "請求書", 20);
    s3.時刻 = QTime(9, 0);
    auto s1 = slip(1, "2001/03/05", "山田商店",
                   {item("りんご", 3, 100), memo("お届け物"), bare("値札"), item("箱", 1, 200, true)}, "外税", "伝票", 20);
    s1.時刻 = QTime(10, 0);
    s1.入金 = yen(500);
    auto s2 = slip(2, "2001/03/10", "山田商店", {item("みかん", 2, 525)}, "内税", "伝票", 20);
    s2.時刻 = QTime(11, 0);
    auto s4 = slip(4, "2001/03/10", "佐藤商会", {item("りんご", 1, 100)}, "外税", "伝票", 20);
    s4.時刻 = QTime(11, 0);
    for (売上伝票* s : {&s3, &s1, &s2, &s4}) QCOMPARE(Entry売上伝票(db, G, *s), SlipRefusal::None);

    db.transaction([&] {
        addRow(db, 1, "2001/03/01 00:00:01", 0, 0, 0, "売上期首", yen(10000), {});
        Calc残高(db, 1, "2001/03/01 00:00:01", Currency());
        addRow(db, 1, "2001/03/25 23:59:59", 入金伝票番号, 21, 0, "現金", {}, yen(3000));
        addRow(db, 1, "2001/03/25 23:59:59", 入金伝票番号, 23, 1, "入金値引き", {}, yen(165));
        Calc残高(db, 1, "2001/03/25 23:59:59");
    });
}

struct Expected {
    const char* when;
    int kind;
    const char* name;
    qint64 balance;  // -1: empty
};

// Customer 1's rows in ledger order with their balances.
const Expected kBook[] = {
    {"2001/03/01 00:00:01", 0, "売上期首", 10000},
    {"2001/03/05 10:00:00", 1, "りんご", 10300},
    {"2001/03/05 10:00:00", 1, "お届け物", 10300},  // memo: carries
    {"2001/03/05 10:00:00", 1, "値札", -1},         // no amount: no balance
    {"2001/03/05 10:00:00", 1, "箱", 10500},        // tax-exempt still owed
    {"2001/03/05 10:00:00", 5, "　消費税", 10515},  // 外税: 5% of 300
    {"2001/03/05 10:00:00", 7, " 伝票入金", 10015},
    {"2001/03/10 11:00:00", 1, "みかん", 11065},
    {"2001/03/10 11:00:00", 5, "　消費税", 11065},  // 内税: already in the line
    {"2001/03/15 09:00:00", 1, "ぶどう", 13065},
    {"2001/03/15 09:00:00", 1, "備考", -1},
    {"2001/03/20 23:59:50", 15, "消費税", 13165},   // 5% of 2000, on the invoice
    {"2001/03/25 23:59:59", 21, "現金", 10165},
    {"2001/03/25 23:59:59", 23, "入金値引き", 10000},
};

void compareWithBook(Db& db)
{
    const auto rows = customerRows(db, 1);
    QCOMPARE(rows.size(), std::size(kBook));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Expected& e = kBook[i];
        const QString at = QStringLiteral("row %1 (%2)").arg(i).arg(QString::fromUtf8(e.name));
        QVERIFY2(rows[i].when == QString::fromUtf8(e.when), qPrintable(at + " " + rows[i].when));
        QVERIFY2(rows[i].kind == e.kind, qPrintable(at));
        QVERIFY2(rows[i].name == QString::fromUtf8(e.name), qPrintable(at + " " + rows[i].name));
        const std::optional<Currency> want = e.balance < 0 ? std::nullopt : std::optional(yen(e.balance));
        QVERIFY2(rows[i].balance == want, qPrintable(at + ": " + show(rows[i].balance) + " != " + show(want)));
    }
}

// The closing dates of the billing periods, for the direct test and for the
// test through a save.
void closingDateRows()
{
    QTest::addColumn<int>("closingDay");  // 0: the box is empty
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("closing");
    QTest::newRow("20, after the closing day") << 20 << "2001/03/25" << "2001/04/20";
    QTest::newRow("20, on the closing day") << 20 << "2001/03/20" << "2001/03/20";
    QTest::newRow("31 in February") << 31 << "2001/02/10" << "2001/02/28";
    QTest::newRow("empty in February") << 0 << "2001/02/10" << "2001/02/28";
    QTest::newRow("30 on January 31") << 30 << "2001/01/31" << "2001/02/28";
    QTest::newRow("15 into the next year") << 15 << "2001/12/20" << "2002/01/15";
    QTest::newRow("29 in a common February") << 29 << "2001/02/10" << "2001/02/28";
    QTest::newRow("29 in a leap February") << 29 << "2004/02/10" << "2004/02/29";
    QTest::newRow("31 on the month's last day") << 31 << "2001/04/30" << "2001/04/30";
    // The closing day 30 closes March on the 30th: its 31st belongs to April's period.
    QTest::newRow("30 on March 31") << 30 << "2024/03/31" << "2024/04/30";
    QTest::newRow("30 on April 30") << 30 << "2024/04/30" << "2024/04/30";
    QTest::newRow("30 on March 30") << 30 << "2024/03/30" << "2024/03/30";
    QTest::newRow("29 on March 1 after a common February") << 29 << "2023/03/01" << "2023/03/29";
}

// One tax rate for every date, in percent.
void flatRate(qint64 percent)
{
    G.g自社税率 = G.g自社税率2 = yen(percent);
    G.g自社税実施 = QDate(2000, 1, 1);
}

// Saves one invoice-taxed slip of the customer (1,000 yen a line unless
// given) at 09:00 and checks that the save went through.
void saveInvoiceSlip(Db& db, int number, const QString& date, const QString& customer, std::optional<int> closingDay,
                     qint64 amount = 1000)
{
    auto s = slip(number, date, customer, {item("ぶどう", 1, amount)}, "外税", "請求書", closingDay);
    s.時刻 = QTime(9, 0);
    QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
}

}  // namespace

class TestLedger : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2001, 6, 1), QTime(12, 0, 0))); }
    void cleanup() { Clock::reset(); }

    void bookBalances_data();
    void bookBalances();
    void walkMatchesRowByRow_data();
    void walkMatchesRowByRow();
    void closingDates_data() { closingDateRows(); }
    void closingDates();
    void periodTaxClosing_data() { closingDateRows(); }
    void periodTaxClosing();
    void periodTaxAcrossRateChange_data();
    void periodTaxAcrossRateChange();
    void slipMovedBetweenPeriodsAndCustomers();
    void partitionEveryDay();
    void periodsOfClosingDay30();
    void zeroTaxPeriodNotReachedOver();
    void resaveWithinOnePeriod();
    void closingDayIsTheStoredOne_data();
    void closingDayIsTheStoredOne();
    void closingDayChangeThroughSlip();
    void ledgerDateRange();
    void balanceLimit();
    void balanceBeyondToldInJapanese_data();
    void balanceBeyondToldInJapanese();
    void walkPast64Bits();
    void periodTaxBeyondRounding();
};

void TestLedger::bookBalances_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("from the beginning") << "1990/01/01 00:00:00";
    QTest::newRow("from a slip's time") << "2001/03/05 10:00:00";
    QTest::newRow("from a date alone") << "2001/03/15";
    QTest::newRow("right after a row without balance") << "2001/03/20 23:59:50";
    QTest::newRow("from the payments") << "2001/03/25 23:59:59";
    QTest::newRow("after the last row") << "2001/12/31 00:00:00";
}

void TestLedger::bookBalances()
{
    QFETCH(QString, from);
    DataFolderFixture fx;
    buildBook(fx);
    Db db = fx.data();
    compareWithBook(db);

    // Whatever the rows from there on held, the walk restores them from the
    // balance before that moment; the other customer is not touched.
    db.exec(R"(UPDATE "顧客元帳" SET "残高" = 77770000 WHERE "顧客コード" = 1 AND "日付" >= ?)", {from});
    db.exec(R"(UPDATE "顧客元帳" SET "残高" = 55550000 WHERE "顧客コード" = 2)");
    Calc残高(db, 1, from);
    compareWithBook(db);
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "顧客コード" = 2 AND "残高" = 55550000)").toInt(), 2);
}

void TestLedger::walkMatchesRowByRow_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("startAtZero");
    QTest::newRow("whole book") << 1u << "1990/01/01 00:00:00" << false;
    QTest::newRow("from the middle") << 2u << "2000/07/15 10:00:00" << false;
    QTest::newRow("from a closing moment") << 3u << "2000/05/20 23:59:50" << false;
    QTest::newRow("from a date, starting at 0") << 4u << "2000/03/01" << true;
}

// A generated book with every row kind, shared times, empty amounts, memo
// lines, both tax modes and stale balances: the set-based walk gives every
// row the balance of the rule applied one row at a time.
void TestLedger::walkMatchesRowByRow()
{
    QFETCH(unsigned, seed);
    QFETCH(QString, from);
    QFETCH(bool, startAtZero);
    DataFolderFixture fx;
    Db db = fx.data();
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const QString times[] = {"00:00:01", "09:30:00", "09:30:00", "14:00:00", "23:59:50", "23:59:59"};
    const int kinds[] = {0, 1, 1, 1, 1, 1, 5, 5, 7, 15, 21, 23};
    db.transaction([&] {
        for (int i = 0; i < 3000; ++i) {
            const int kind = kinds[pick(std::size(kinds))];
            const QDate day = QDate(2000, 1, 1).addDays(pick(300));
            const QVariant number = kind == 15 ? dbNullInt() : kind >= 21 ? QVariant(入金伝票番号)
                                  : kind == 0 ? QVariant(0) : QVariant(1 + pick(40));
            const bool emptyAmount = pick(10) == 0;
            const Currency amount = Currency::fromRaw((pick(2000000) - 400000) * 100);
            db.exec(R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "金額", "入金額",
                                               "メモ", "税区分", "残高")
                       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
                    {number, 1 + pick(3), dateText(day) + " " + times[pick(std::size(times))], pick(4), kind,
                     emptyAmount || kind >= 21 || kind == 7 ? dbNullInt() : amount.toDb(),
                     emptyAmount || !(kind >= 21 || kind == 7) ? dbNullInt() : amount.toDb(),
                     dbBool(kind == 1 && pick(5) == 0), pick(2) ? QVariant("外税") : QVariant("内税"),
                     pick(3) == 0 ? dbNullInt() : QVariant(qlonglong(pick(1000000)) * 10000)});
        }
    });
    for (int customer = 1; customer <= 3; ++customer) {
        const auto before = customerRows(db, customer);
        const std::optional<Currency> start = startAtZero ? std::optional(Currency()) : std::nullopt;
        const auto expected = rowByRow(before, dateTimeText(*dateTimeFromText(from)), start);
        db.transaction([&] { Calc残高(db, customer, from, start); });
        int checked = 0;
        for (const Row& r : customerRows(db, customer)) {
            QVERIFY2(expected.at(r.rowid) == r.balance,
                     qPrintable(QStringLiteral("customer %1, %2 kind %3: %4 != %5")
                                    .arg(customer).arg(r.when).arg(r.kind).arg(show(r.balance), show(expected.at(r.rowid)))));
            ++checked;
        }
        QVERIFY(checked > 800);
    }
}

void TestLedger::closingDates()
{
    QFETCH(int, closingDay);
    QFETCH(QString, date);
    QFETCH(QString, closing);
    QCOMPARE(Get次回締日(date, closingDay), closing);
    QCOMPARE(Get次回締日(date + " 10:00:00", closingDay), closing);
    QCOMPARE(Get次回締日(QString(), closingDay), QString());
}

// Through a save: the invoice-taxed slip's tax lands in one kind-15 row at
// the closing date's 23:59:50, without a slip number, and in the balance.
void TestLedger::periodTaxClosing()
{
    QFETCH(int, closingDay);
    QFETCH(QString, date);
    QFETCH(QString, closing);
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    Db db = fx.data();
    auto s = slip(1, date, "山田商店", {item("ぶどう", 1, 1000)}, "外税", "請求書",
                  closingDay ? std::optional(closingDay) : std::nullopt);
    QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
    const std::map<QString, QString> expected{{closing + " 23:59:50", "50"}};
    QCOMPARE(periodTaxRows(db, 1), expected);
    QSqlQuery q = db.exec(R"(SELECT "行番号", "税区分", "税処理", "残高" FROM "顧客元帳" WHERE "伝票区分" = 15)");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QString("外税"));
    QCOMPARE(q.value(2).toString(), QString("請求書"));
    QCOMPARE(*Currency::fromDb(q.value(3)), yen(1050));
}

void TestLedger::periodTaxAcrossRateChange_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("laterSlipFirst");
    QTest::addColumn<qint64>("tax");
    // 1010 at 5% (50.5) and 1010 at 8% (80.8) make 131.3, rounded once.
    QTest::newRow("切り捨て") << "切り捨て" << false << qint64(131);
    QTest::newRow("切り捨て, saved the other way round") << "切り捨て" << true << qint64(131);
    QTest::newRow("四捨五入") << "四捨五入" << false << qint64(131);
    QTest::newRow("切り上げ") << "切り上げ" << true << qint64(132);
}

void TestLedger::periodTaxAcrossRateChange()
{
    QFETCH(QString, mode);
    QFETCH(bool, laterSlipFirst);
    QFETCH(qint64, tax);
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    G.g自社税率 = yen(5);
    G.g自社税率2 = yen(8);
    G.g自社税実施 = QDate(2014, 4, 1);
    Db db = fx.data();
    auto before = slip(1, "2014/03/25", "山田商店", {item("ぶどう", 1, 1010)}, "外税", "請求書", 20);
    auto after = slip(2, "2014/04/05", "山田商店", {item("ぶどう", 1, 1010)}, "外税", "請求書", 20);
    before.税端数 = after.税端数 = mode;
    if (laterSlipFirst) std::swap(before, after);
    QCOMPARE(Entry売上伝票(db, G, before), SlipRefusal::None);
    QCOMPARE(Entry売上伝票(db, G, after), SlipRefusal::None);
    const std::map<QString, QString> expected{{"2014/04/20 23:59:50", QString::number(tax)}};
    QCOMPARE(periodTaxRows(db, 1), expected);
}

// A slip re-saved under a later date, then under another customer, then
// deleted: both periods' tax rows and every balance of both customers follow.
void TestLedger::slipMovedBetweenPeriodsAndCustomers()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    Db db = fx.data();
    addCustomer(db, 1, "山田商店", 20);
    addCustomer(db, 2, "佐藤商会", 20);
    auto a = slip(1, "2001/03/10", "山田商店", {item("りんご", 1, 1000)}, "外税", "請求書", 20);
    auto b = slip(2, "2001/03/15", "山田商店", {item("ぶどう", 1, 2000)}, "外税", "請求書", 20);
    auto c = slip(3, "2001/03/25", "山田商店", {item("みかん", 1, 400)}, "外税", "請求書", 20);
    for (売上伝票* s : {&a, &b, &c}) {
        s->時刻 = QTime(9, 0);
        QCOMPARE(Entry売上伝票(db, G, *s), SlipRefusal::None);
    }
    db.transaction([&] {
        addRow(db, 1, "2001/03/31 23:59:59", 入金伝票番号, 21, 0, "現金", {}, yen(1000));
        Calc残高(db, 1, "2001/03/31 23:59:59");
    });
    using Taxes = std::map<QString, QString>;
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2001/03/20 23:59:50", "150"}, {"2001/04/20 23:59:50", "20"}}));
    QString why;
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));

    // Into the next period: the earlier period shrinks, the later one grows.
    auto moved = *Read売上伝票(db, G, 2);
    QCOMPARE(moved.時刻, QTime(9, 0));
    moved.日付 = QDate(2001, 4, 5);
    QCOMPARE(Entry売上伝票(db, G, moved), SlipRefusal::None);
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2001/03/20 23:59:50", "50"}, {"2001/04/20 23:59:50", "120"}}));
    QCOMPARE(db.scalar(R"(SELECT DISTINCT "日付" FROM "顧客元帳" WHERE "伝票番号" = 2)").toString(),
             QString("2001/04/05 09:00:00"));
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));

    // To another customer: posted to the customer the slip names.
    moved = *Read売上伝票(db, G, 2);
    moved.顧客名 = "佐藤商会";
    QCOMPARE(Entry売上伝票(db, G, moved), SlipRefusal::None);
    QCOMPARE(*moved.顧客コード, 2);
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2001/03/20 23:59:50", "50"}, {"2001/04/20 23:59:50", "20"}}));
    QCOMPARE(periodTaxRows(db, 2), (Taxes{{"2001/04/20 23:59:50", "100"}}));
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
    QVERIFY2(balancesFollowRule(db, 2, &why), qPrintable(why));

    // Deleted: the customer, date and closing day come from what is stored.
    DeleteUden(db, G, 2);
    QCOMPARE(periodTaxRows(db, 2), Taxes{});
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "顧客コード" = 2)").toInt(), 0);
    DeleteUden(db, G, 1);  // the only invoice-taxed slip of its period
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2001/04/20 23:59:50", "20"}}));
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
    QCOMPARE(*Currency::fromDb(db.scalar(
                 R"(SELECT "残高" FROM "顧客元帳" WHERE "顧客コード" = 1 ORDER BY "日付" DESC LIMIT 1)")),
             yen(400 + 20 - 1000));
}

// One partition of the calendar for every closing day: every date of
// 2000-2030 lies in the period Get締日期間 gives, the next period starts the
// day after it ends, and Get次回締日 is its end.
void TestLedger::partitionEveryDay()
{
    std::vector<std::optional<int>> closingDays{std::nullopt, -1, 32, 99};
    for (int k = 0; k <= 31; ++k) closingDays.push_back(k);
    for (const auto& k : closingDays) {
        const int asInt = k.value_or(0);
        for (QDate d(2000, 1, 1); d <= QDate(2030, 12, 31); d = d.addDays(1)) {
            const BillingPeriod p = BillingPeriodOf(d, k);
            if (!(p.from <= d && d <= p.to))
                QFAIL(qPrintable(QStringLiteral("closing day %1: %2 outside %3-%4")
                                     .arg(asInt).arg(dateText(d), dateText(p.from), dateText(p.to))));
            if (BillingPeriodOf(p.to.addDays(1), k).from != p.to.addDays(1))
                QFAIL(qPrintable(QStringLiteral("closing day %1: the period after %2 does not start the next day")
                                     .arg(asInt).arg(dateText(p.to))));
            if (Get次回締日(d, asInt) != p.to && k)
                QFAIL(qPrintable(QStringLiteral("closing day %1, %2: Get次回締日 %3, period end %4")
                                     .arg(asInt).arg(dateText(d), dateText(Get次回締日(d, asInt)), dateText(p.to))));
            QString from, to;
            Get締日期間(dateText(d), from, to, asInt);
            if (from != dateText(p.from) || to != dateText(p.to))
                QFAIL(qPrintable(QStringLiteral("closing day %1, %2: Get締日期間 %3-%4")
                                     .arg(asInt).arg(dateText(d), from, to)));
        }
    }
}

// Closing day 30, invoice-taxed slips of 1,000 yen on 02/15, 03/15, 03/31
// and 04/15: the period rows hold the tax of all four (200), 03/31 lying in
// the period that closes 04/30.
void TestLedger::periodsOfClosingDay30()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    Db db = fx.data();
    for (const auto& [number, date] : {std::pair{1, "2024/02/15"}, {2, "2024/03/15"}, {3, "2024/03/31"}, {4, "2024/04/15"}})
        saveInvoiceSlip(db, number, date, "山田商店", 30);
    using Taxes = std::map<QString, QString>;
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2024/02/29 23:59:50", "50"},
                                          {"2024/03/30 23:59:50", "50"},
                                          {"2024/04/30 23:59:50", "100"}}));
    QString why;
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
}

// A period whose tax rounds to 0 leaves no row; the next period does not
// reach back over it. Closing day 20, 10 percent, 切り捨て: 5 yen on 11/05,
// 1,005 on 12/05, 1,000 on 11/06, then the 5 yen slip deleted.
void TestLedger::zeroTaxPeriodNotReachedOver()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    flatRate(10);
    Db db = fx.data();
    saveInvoiceSlip(db, 1, "2019/11/05", "山田商店", 20, 5);
    saveInvoiceSlip(db, 2, "2019/12/05", "山田商店", 20, 1005);
    saveInvoiceSlip(db, 3, "2019/11/06", "山田商店", 20, 1000);
    using Taxes = std::map<QString, QString>;
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2019/11/20 23:59:50", "100"}, {"2019/12/20 23:59:50", "100"}}));
    DeleteUden(db, G, 1);
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2019/11/20 23:59:50", "100"}, {"2019/12/20 23:59:50", "100"}}));
    QString why;
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
}

// A re-save that moves a slip within its period computes that period once,
// over its own bounds. Closing day 30, 8 percent: 1,000 yen on 2019/08/30
// and on 08/31, the second moved to 09/16.
void TestLedger::resaveWithinOnePeriod()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    flatRate(8);
    Db db = fx.data();
    saveInvoiceSlip(db, 1, "2019/08/30", "山田商店", 30);
    saveInvoiceSlip(db, 2, "2019/08/31", "山田商店", 30);
    using Taxes = std::map<QString, QString>;
    const Taxes expected{{"2019/08/30 23:59:50", "80"}, {"2019/09/30 23:59:50", "80"}};
    QCOMPARE(periodTaxRows(db, 1), expected);
    auto moved = *Read売上伝票(db, G, 2);
    moved.日付 = QDate(2019, 9, 16);
    QCOMPARE(Entry売上伝票(db, G, moved), SlipRefusal::None);
    QCOMPARE(periodTaxRows(db, 1), expected);
    QString why;
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
}

void TestLedger::closingDayIsTheStoredOne_data()
{
    QTest::addColumn<bool>("registration");
    QTest::addColumn<QVariant>("stored");     // 締日 of 顧客マスタ before the save
    QTest::addColumn<int>("onSlip");          // the slip's box; 0: empty
    QTest::addColumn<QString>("closing");
    // Registration off: the slip's box plays no part.
    QTest::newRow("stored 20, box empty") << false << QVariant(20) << 0 << "2001/04/20";
    QTest::newRow("stored 20, box 10") << false << QVariant(20) << 10 << "2001/04/20";
    QTest::newRow("stored Null") << false << QVariant() << 10 << "2001/03/31";
    QTest::newRow("stored 45 counts as month end") << false << QVariant(45) << 0 << "2001/03/31";
    QTest::newRow("stored -3 counts as month end") << false << QVariant(-3) << 0 << "2001/03/31";
    // Registration on: what the registration stored (the slip's box).
    QTest::newRow("registered 10") << true << QVariant(20) << 10 << "2001/04/10";
    QTest::newRow("registered empty") << true << QVariant(20) << 0 << "2001/03/31";
}

// The period tax follows the closing day stored for the customer, read
// after the slip's registration.
void TestLedger::closingDayIsTheStoredOne()
{
    QFETCH(bool, registration);
    QFETCH(QVariant, stored);
    QFETCH(int, onSlip);
    QFETCH(QString, closing);
    DataFolderFixture fx;
    G.g自社顧客登録 = registration;
    Db db = fx.data();
    db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "締日") VALUES (1, '山田商店', ?))",
            {stored.isValid() ? stored : dbNullInt()});
    auto s = slip(1, "2001/03/25", "山田商店", {item("ぶどう", 1, 1000)}, "外税", "請求書",
                  onSlip ? std::optional(onSlip) : std::nullopt);
    QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
    QCOMPARE(periodTaxRows(db, 1), (std::map<QString, QString>{{closing + " 23:59:50", "50"}}));
}

// A slip whose registration changes the closing day of a customer with
// ledger rows needs the operator's yes; confirmed, every period-tax row of
// the customer follows the new closing day.
void TestLedger::closingDayChangeThroughSlip()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    {
        Db db = fx.data();
        saveInvoiceSlip(db, 1, "2001/03/10", "山田商店", 20);
        saveInvoiceSlip(db, 2, "2001/03/25", "山田商店", 20);
        saveInvoiceSlip(db, 3, "2001/04/25", "山田商店", 20);
    }
    using Taxes = std::map<QString, QString>;
    {
        Db db = fx.data();
        QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2001/03/20 23:59:50", "50"},
                                              {"2001/04/20 23:59:50", "50"},
                                              {"2001/05/20 23:59:50", "50"}}));
    }
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    ScriptedMessages msgs;
    auto s = slip(4, "2001/05/05", "山田商店", {item("ぶどう", 1, 1000)}, "外税", "請求書", std::nullopt);
    s.時刻 = QTime(9, 0);
    // The same partition under another number is no change.
    {
        Db db = fx.data();
        QVERIFY(!ClosingDayChangeTouchesLedger(db, 1, 20));
        QVERIFY(ClosingDayChangeTouchesLedger(db, 1, std::nullopt));
    }
    SlipResult r = Entry売上伝票(bookOf(G), G, s);
    QVERIFY(!r.done);
    QVERIFY(r.needsConfirmation);
    QCOMPARE(r.question, QString("締日を変更すると、この顧客の請求期間ごとの消費税をすべて計算し直します。よろしいですか"));
    QVERIFY(msgs.shown.empty());
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QVERIFY(!s.顧客コード);

    r = Entry売上伝票(bookOf(G), G, s, SlipConfirmed::ClosingDayChange);
    QVERIFY(r.done);
    QVERIFY(!r.needsConfirmation);
    Db db = fx.data();
    QCOMPARE(db.scalar(R"(SELECT "締日" FROM "顧客マスタ" WHERE "code" = 1)").isNull(), true);
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2001/03/31 23:59:50", "100"},
                                          {"2001/04/30 23:59:50", "50"},
                                          {"2001/05/31 23:59:50", "50"}}));
    QString why;
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));

    // A later slip under the same closing day asks nothing.
    auto again = slip(5, "2001/05/06", "山田商店", {item("ぶどう", 1, 1000)}, "外税", "請求書", 31);
    QCOMPARE(Entry売上伝票(db, G, again), SlipRefusal::None);
    QCOMPARE(periodTaxRows(db, 1).at("2001/05/31 23:59:50"), QString("100"));
}

// Ledger dates run from 1990/01/01 to 9998/12/31: the ends are saved with
// their period tax; a date outside is refused before anything is written.
void TestLedger::ledgerDateRange()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    Db db = fx.data();
    saveInvoiceSlip(db, 1, "1990/01/01", "山田商店", 20);
    saveInvoiceSlip(db, 2, "9998/12/31", "山田商店", 20);
    using Taxes = std::map<QString, QString>;
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"1990/01/20 23:59:50", "50"}, {"9999/01/20 23:59:50", "50"}}));
    QString why;
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    for (const QDate d : {QDate(1989, 12, 31), QDate(999, 5, 1), QDate(9999, 1, 1), QDate(9999, 12, 31)}) {
        auto s = slip(3, "2001/01/01", "山田商店", {item("ぶどう", 1, 1000)}, "外税", "請求書", 20);
        s.日付 = d;
        QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::DateOutOfRange);
    }
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

namespace {

// Runs a write that must be refused for an amount beyond its limit.
void expectOutOfRange(const std::function<void()>& write, const QString& reason)
{
    try {
        write();
        QFAIL("written");
    } catch (const DbError& e) {
        QCOMPARE(e.fault(), DbFault::OutOfRange);
        QVERIFY2(e.reason().contains(reason), qPrintable(e.reason()));
        QVERIFY(e.explained().startsWith("金額または合計が、このプログラムで正確に計算できる範囲を超えます。"));
    }
}

}  // namespace

// A running balance stays within ±999,999,999,999: a save that would leave
// one beyond it, on any row of the walk, is refused with the file as it
// was; one that reaches the limit exactly is saved.
void TestLedger::balanceLimit()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    flatRate(10);
    Db db = fx.data();
    addCustomer(db, 1, QStringLiteral("山田商店"));
    addCustomer(db, 2, QStringLiteral("佐藤商会"));
    addRow(db, 1, "2001/03/01 00:00:01", 0, 0, 0, "売上期首", yen(999'999'999'998), {});
    addRow(db, 2, "2001/03/01 00:00:01", 0, 0, 0, "売上期首", yen(-999'999'999'999), {});
    addRow(db, 2, "2001/03/20 23:59:59", 入金伝票番号, 21, 0, "現金", {}, yen(-5));  // a refund, later
    Calc残高(db, 2, "2001/03/01 00:00:01", Currency());
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);

    // 2 yen (no tax on it) past 999,999,999,998.
    auto over = slip(1, "2001/03/05", "山田商店", {item("りんご", 1, 2)});
    expectOutOfRange([&] { Entry売上伝票(db, G, over); }, "顧客コード 1 の残高が ±999,999,999,999 円の範囲を超えます。");
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    // A credit note of 1 yen takes customer 2 below the limit before its refund.
    auto credit = slip(2, "2001/03/05", "佐藤商会", {item("返品", -1, 1)});
    expectOutOfRange([&] { Entry売上伝票(db, G, credit); }, "顧客コード 2 の残高");
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    // Exactly at the limit: saved.
    auto at = slip(1, "2001/03/05", "山田商店", {item("りんご", 1, 1)});
    QCOMPARE(Entry売上伝票(db, G, at), SlipRefusal::None);
    QCOMPARE(*Currency::fromDb(db.scalar(R"(SELECT "残高" FROM "顧客元帳" WHERE "伝票番号" = 1 AND "伝票区分" = 1)")),
             yen(999'999'999'999));
    QString why;
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
}

void TestLedger::balanceBeyondToldInJapanese_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("saving a slip") << "slip";
    QTest::newRow("deleting a slip") << "slip deleted";
    QTest::newRow("saving a payment") << "payment";
    QTest::newRow("saving an opening balance") << "opening";
}

// Every write that would take a running balance past its limit is refused
// with the program's own reason alone, as the failed-write message's last
// line "詳細: …" shows it: nothing of the database driver's words after it.
void TestLedger::balanceBeyondToldInJapanese()
{
    QFETCH(QString, write);
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    flatRate(10);
    Db db = fx.data();
    addCustomer(db, 1, QStringLiteral("山田商店"));
    const QString exempt = 税区分::非課税.toString();
    // A sale of 999,999,999,000 on the 10th; for the deletion a credit note
    // before it and a sale after it that takes the balance to the limit.
    addRow(db, 1, "2001/03/10 10:00:00", 1, 1, 0, "機械", yen(999'999'999'000), {});
    Calc残高(db, 1, "2001/03/01 00:00:01", Currency());
    if (write == "slip deleted") {
        auto credit = slip(7, "2001/03/05", "山田商店", {item("返品", -1, 1000)}, exempt);
        auto sale = slip(8, "2001/03/15", "山田商店", {item("部品", 1, 1999)}, exempt);
        for (売上伝票* s : {&credit, &sale}) QCOMPARE(Entry売上伝票(db, G, *s), SlipRefusal::None);
    }
    const QString told = "顧客コード 1 の残高が ±999,999,999,999 円の範囲を超えます。";
    try {
        db.transaction([&] {
            if (write == "slip") {
                auto s = slip(9, "2001/03/15", "山田商店", {item("部品", 1, 1000)}, exempt);
                Entry売上伝票(db, G, s);
            } else if (write == "slip deleted") {
                DeleteUden(db, G, 7);
            } else if (write == "payment") {
                入金明細 refund;
                refund.顧客コード = 1;
                refund.名称 = "山田商店";
                refund.金種 = "返金";
                refund.入金額 = yen(-1000);
                Entry入金伝票(db, G, 入金伝票{QDate(2001, 3, 15), {refund}});
            } else {
                const OpeningSet loaded = Read売上期首(db);
                Entry売上期首(db, G, QDate(2001, 3, 1), {OpeningRow{1, "山田商店", yen(1000)}}, loaded);
            }
        });
        QFAIL("written");
    } catch (const DbError& e) {
        QCOMPARE(e.fault(), DbFault::OutOfRange);
        QCOMPARE(e.reason(), told);
        QVERIFY2(e.explained().endsWith("\r\n詳細: " + told), qPrintable(e.explained()));
    }
}

// A walk whose sum would leave the 64-bit stored form (a book written
// before the limits) fails whole: no balance is ever stored as a floating
// value, none wraps around.
void TestLedger::walkPast64Bits()
{
    DataFolderFixture fx;
    Db db = fx.data();
    addCustomer(db, 1, QStringLiteral("山田商店"));
    addRow(db, 1, "2001/03/01 00:00:01", 0, 0, 0, "売上期首", Currency::fromRaw(std::numeric_limits<qint64>::max() - 10), {});
    addRow(db, 1, "2001/03/05 10:00:00", 1, 1, 0, "りんご", Currency::fromRaw(100), {});
    expectOutOfRange([&] { Calc残高(db, 1, "2001/03/05 10:00:00"); }, "顧客コード 1 の残高");
    QCOMPARE(db.scalar(R"(SELECT count(*) FROM "顧客元帳" WHERE typeof("残高") = 'real')").toInt(), 0);
    QVERIFY(db.scalar(R"(SELECT "残高" FROM "顧客元帳" WHERE "伝票区分" = 1)").isNull());
    // The sum of the changes alone past 64 bits: refused as well.
    addRow(db, 1, "2001/03/06 10:00:00", 2, 1, 0, "みかん", Currency::fromRaw(std::numeric_limits<qint64>::max() - 10), {});
    expectOutOfRange([&] { Calc残高(db, 1, "2001/03/01 00:00:01", Currency()); }, "");
    QCOMPARE(db.scalar(R"(SELECT count(*) FROM "顧客元帳" WHERE typeof("残高") = 'real')").toInt(), 0);
}

// The tax of a billing period is rounded exactly or not at all: a period
// whose tax lies beyond the rounding's range (where it would be 0) refuses
// the write, and its tax row stays as it was.
void TestLedger::periodTaxBeyondRounding()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    flatRate(10);
    Db db = fx.data();
    addCustomer(db, 1, QStringLiteral("山田商店"), 20);
    saveInvoiceSlip(db, 1, "2001/03/05", "山田商店", 20);
    using Taxes = std::map<QString, QString>;
    const Taxes taxes{{"2001/03/20 23:59:50", "100"}};
    QCOMPARE(periodTaxRows(db, 1), taxes);
    // Eleven lines of 9,999,999,999 taxed on the invoice, as a book written
    // before the slip limits may hold them.
    for (int i = 0; i < 11; ++i)
        db.exec(R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "金額", "メモ",
                                           "非課税", "税区分", "税処理")
                   VALUES (2, 1, '2001/03/06 10:00:00', ?, 1, '箱', ?, 0, 0, '外税', '請求書'))",
                {i, yen(9'999'999'999).toDb()});
    expectOutOfRange([&] { Calc消費税(db, G, 1, "2001/03/06 10:00:00", 20, "切り捨て"); },
                     "顧客コード 1 の請求期間 2001/02/21～2001/03/20 の消費税");
    QCOMPARE(periodTaxRows(db, 1), taxes);
}

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"

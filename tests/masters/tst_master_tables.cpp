// The master tables' gateway: reading and saving a customer (new or
// update, a taken code refused inside the transaction), the closing-day
// change that computes every period tax again, new codes up to 2147483647,
// and the registration of customers and products from a document.
#include "clock.h"
#include "counters.h"
#include "customer_table.h"
#include "product_table.h"
#include "../slips/slip_fixture.h"

#include <QTest>

using namespace slipfx;

namespace {

// Returns "none" when no customer has the code; otherwise it returns the first 15 columns joined
// by '|', with SQL null spelled "NULL". An empty text shows as nothing between two bars, so the
// expected strings can tell an empty text from a null.
QString customerRow(Db& db, int code)
{
    QSqlQuery q = db.exec(R"(SELECT * FROM "顧客マスタ" WHERE "code" = ?)", {code});
    if (!q.next()) return "none";
    QStringList cols;
    // Columns are taken by position from SELECT *, so every expected row string below follows the
    // table's column order.
    for (int i = 0; i < 15; ++i) cols << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
    return cols.join('|');
}

// Builds a customer with fixed reading, address, tax settings, payment day 25 and month 翌月; 締日
// stays empty unless closingDay is given.
CustomerRecord record(int code, const QString& name, std::optional<int> closingDay = std::nullopt)
{
    CustomerRecord c;
    c.code = code;
    c.名称 = name;
    c.ふりがな = "やまだ";
    c.住所1 = "東京都";
    c.税区分 = 税区分::外税.toString();
    c.税端数 = 税端数::切り捨て.toString();
    c.税処理 = 税処理::請求書.toString();
    c.クイック読込 = "";  // empty, not Null
    c.締日 = closingDay;
    c.支払日 = 25;
    c.支払月 = "翌月";
    return c;
}

}  // namespace

class TestMasterTables : public QObject {
    Q_OBJECT
private slots:
    // Every test runs with the clock fixed at 2001-06-01 12:00, so anything dated from "now"
    // repeats. cleanup puts the clock back so the fixed time cannot leak into other tests.
    void init() { Clock::setFixed(QDateTime(QDate(2001, 6, 1), QTime(12, 0, 0))); }
    void cleanup() { Clock::reset(); }

    void readAndSaveCustomer();
    void takenCodeRefused();
    void closingDayChangeTouchesLedger_data();
    void closingDayChangeTouchesLedger();
    void closingDayChangeRecomputesPeriods();
    void newCodes_data();
    void newCodes();
    void registerCustomerWritesItsFields();
    void nameUnderALongCode_data();
    void nameUnderALongCode();
    void registerProduct();
};

void TestMasterTables::readAndSaveCustomer()
{
    DataFolderFixture fx;
    Db db = fx.data();
    QVERIFY(!ReadCustomer(db, 3));
    CustomerRecord c = record(3, "山田商店", 20);
    c.税端数 = QString();  // the screen stores an empty box as an empty text
    QCOMPARE(SaveCustomer(db, G, c, true), CustomerSaveOutcome::Saved);
    // The bars in this string show which columns are empty text; compare with the NULLs the update
    // below expects for the cleared 締日 and 支払月.
    QCOMPARE(customerRow(db, 3), QString("3|山田商店|やまだ||東京都||||外税||請求書||20|25|翌月"));
    // After a new customer at code 3, the "顧客コード" counter read with "Get" answers 4.
    QCOMPARE(Exec採番(db, G, "顧客コード", "Get").toInt(), 4);
    const auto read = ReadCustomer(db, 3);
    QVERIFY(read);
    // An empty クイック読込 comes back as empty, non-null text, while a column stored as null reads back
    // as a null text.
    QVERIFY(!read->クイック読込.isNull() && read->クイック読込.isEmpty());
    addCustomer(db, 4, "佐藤商会");  // Null settings read back as null texts
    QVERIFY(ReadCustomer(db, 4)->税端数.isNull());
    QCOMPARE(read->締日, std::optional(20));

    // An update writes every field of the record under its code.
    c.名称 = "山田商事";
    c.締日.reset();
    c.支払月 = QString();
    QCOMPARE(SaveCustomer(db, G, c, false), CustomerSaveOutcome::Saved);
    QCOMPARE(customerRow(db, 3), QString("3|山田商事|やまだ||東京都||||外税||請求書||NULL|25|NULL"));
    // The update rewrote the existing row instead of adding a second row under code 3.
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客マスタ" WHERE "code" = 3)").toInt(), 1);

    // The wrappers on the current data file.
    c.名称 = "山田商店";
    // bookOf(G) reaches the current data file, so the same save and read also work through the
    // globals.
    QCOMPARE(SaveCustomer(bookOf(G), G, c, false), CustomerSaveOutcome::Saved);
    QCOMPARE(ReadCustomer(bookOf(G), 3)->名称, QString("山田商店"));
}

// A new customer under a code another customer took meanwhile writes nothing.
void TestMasterTables::takenCodeRefused()
{
    DataFolderFixture fx;
    {
        // The connection lives only in this block, so it is closed before the file's bytes are
        // taken.
        Db db = fx.data();
        QCOMPARE(SaveCustomer(db, G, record(3, "佐藤商会"), true), CustomerSaveOutcome::Saved);
    }
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    QCOMPARE(SaveCustomer(bookOf(G), G, record(3, "山田商店"), true), CustomerSaveOutcome::CodeTaken);
    // The refused save leaves the file byte for byte as it was, not merely its rows.
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    Db db = fx.data();
    QCOMPARE(ReadCustomer(db, 3)->名称, QString("佐藤商会"));
}

void TestMasterTables::closingDayChangeTouchesLedger_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("ledger");
    QTest::addColumn<int>("newDay");  // -1: empty
    QTest::addColumn<bool>("touches");
    // The ledger is touched only when the customer has ledger rows and the effective closing day
    // changes. Null, 31 and 45 all count as month end, and 0 counts the same as empty.
    QTest::newRow("20 to 25 with ledger rows") << QVariant(20) << true << 25 << true;
    QTest::newRow("20 to 25 without ledger rows") << QVariant(20) << false << 25 << false;
    QTest::newRow("20 kept") << QVariant(20) << true << 20 << false;
    QTest::newRow("20 to empty") << QVariant(20) << true << -1 << true;
    QTest::newRow("Null to 31: both month end") << QVariant() << true << 31 << false;
    QTest::newRow("0 to empty") << QVariant(0) << true << -1 << false;
    QTest::newRow("45 to 31: both month end") << QVariant(45) << true << 31 << false;
    // Beyond the range of int: not wrapped round into day 20.
    QTest::newRow("4294967316 to 31: both month end") << QVariant(qlonglong(4294967316)) << true << 31 << false;
    // 31 is month end and 30 a fixed day, so they differ even in months of 30 days.
    QTest::newRow("31 to 30") << QVariant(31) << true << 30 << true;
}

void TestMasterTables::closingDayChangeTouchesLedger()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, ledger);
    QFETCH(int, newDay);
    QFETCH(bool, touches);
    DataFolderFixture fx;
    Db db = fx.data();
    // An invalid QVariant stands for a null 締日, written through dbNullInt().
    db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "締日") VALUES (1, '山田商店', ?))",
            {stored.isValid() ? stored : dbNullInt()});
    // One opening-balance row dated 2001/03/05 is enough to count as ledger rows.
    if (ledger) addRow(db, 1, "2001/03/05 00:00:01", 0, 伝票区分::期首残高, 0, "売上期首", yen(100), {});
    const std::optional<int> day = newDay < 0 ? std::nullopt : std::optional(newDay);
    QCOMPARE(ClosingDayChangeTouchesLedger(db, 1, day), touches);
    QCOMPARE(ClosingDayChangeTouchesLedger(bookOf(G), 1, day), touches);
    // Code 2 has no customer, so there is nothing to touch whatever the day.
    QVERIFY(!ClosingDayChangeTouchesLedger(db, 2, day));  // no such customer
}

// Saving a new closing day computes every period tax of the customer again
// under it, in the same save, and walks the balances.
void TestMasterTables::closingDayChangeRecomputesPeriods()
{
    DataFolderFixture fx;
    G.g自社顧客登録 = true;
    Db db = fx.data();
    // Under closing day 20, each of these slips falls in its own period: 03/10 in the period
    // closing 03/20, 03/25 in 04/20, and 04/25 in 05/20. Each slip is 1000 with outside tax,
    // giving a tax of 50.
    for (const auto& [number, date] : {std::pair{1, "2001/03/10"}, {2, "2001/03/25"}, {3, "2001/04/25"}}) {
        auto s = slip(number, date, "山田商店", {item("ぶどう", 1, 1000)}, "外税", "請求書", 20);
        QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
    }
    // A payment of 500 at the end of April, with the balances walked from it, so the check below
    // has balances on both sides of the closing change.
    db.transaction([&] {
        addRow(db, 1, "2001/04/30 23:59:59", 入金伝票番号, 伝票区分::入金, 0, "現金", {}, yen(500));
        Calc残高(db, 1, "2001/04/30 23:59:59");
    });
    using Taxes = std::map<QString, QString>;
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2001/03/20 23:59:50", "50"},
                                          {"2001/04/20 23:59:50", "50"},
                                          {"2001/05/20 23:59:50", "50"}}));
    CustomerRecord c = *ReadCustomer(db, 1);
    c.締日 = 31;
    QVERIFY(ClosingDayChangeTouchesLedger(db, 1, c.締日));
    QCOMPARE(SaveCustomer(db, G, c, false), CustomerSaveOutcome::Saved);
    // Under month end, 03/10 and 03/25 share March, giving 50 + 50 = 100 on 03/31; 04/25 gives 50
    // on 04/30. The May row disappears.
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2001/03/31 23:59:50", "100"}, {"2001/04/30 23:59:50", "50"}}));
    QString why;
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));

    // Back to 20: the rows of month end go, those of the 20th come back.
    c.締日 = 20;
    QCOMPARE(SaveCustomer(db, G, c, false), CustomerSaveOutcome::Saved);
    QCOMPARE(periodTaxRows(db, 1), (Taxes{{"2001/03/20 23:59:50", "50"},
                                          {"2001/04/20 23:59:50", "50"},
                                          {"2001/05/20 23:59:50", "50"}}));
    QVERIFY2(balancesFollowRule(db, 1, &why), qPrintable(why));
}

void TestMasterTables::newCodes_data()
{
    QTest::addColumn<QList<qint64>>("codes");
    QTest::addColumn<qint64>("next");  // 0: none left
    QTest::newRow("none") << QList<qint64>{} << qint64(1);
    // Gaps are not reused: the next code is the highest stored code plus one, here 7 + 1 = 8.
    QTest::newRow("1, 2 and 7") << QList<qint64>{1, 2, 7} << qint64(8);
    QTest::newRow("past 32767") << QList<qint64>{40000} << qint64(40001);
    // Negative codes do not count, so the first code is 1.
    QTest::newRow("negative codes only") << QList<qint64>{-5} << qint64(1);
    QTest::newRow("one below the top") << QList<qint64>{2147483646} << qint64(2147483647);
    // Once 2147483647 is used no code is left, even though 4 to 2147483646 are free.
    QTest::newRow("the top") << QList<qint64>{3, 2147483647} << qint64(0);
    // Codes past the top (a file written elsewhere) are passed over.
    QTest::newRow("1 and one past 32 bits") << QList<qint64>{1, 4294967297} << qint64(2);
    QTest::newRow("only past the top") << QList<qint64>{2147483648} << qint64(1);
    QTest::newRow("the top and past it") << QList<qint64>{2147483647, 4294967297} << qint64(0);
}

void TestMasterTables::newCodes()
{
    QFETCH(QList<qint64>, codes);
    QFETCH(qint64, next);
    DataFolderFixture fx;
    Db db = fx.data();
    // Both tables get the same codes, so customer and product numbering are checked against one
    // expectation.
    for (qint64 code : codes) {
        addCustomer(db, code, "顧客");
        db.exec(R"(INSERT INTO "商品マスタ" ("code", "名称") VALUES (?, '商品'))", {code});
    }
    const std::optional<qint64> expected = next ? std::optional<qint64>(next) : std::nullopt;
    QCOMPARE(GetNew顧客コード(db), expected);
    QCOMPARE(GetNew商品コード(db), expected);
}

// A document registers the fields it may write; others keep what is stored.
void TestMasterTables::registerCustomerWritesItsFields()
{
    DataFolderFixture fx;
    Db db = fx.data();
    QCOMPARE(SaveCustomer(db, G, record(1, "山田商店", 20), true), CustomerSaveOutcome::Saved);
    CustomerRecord fromSlip;
    fromSlip.名称 = "山田商店";
    fromSlip.住所1 = "大阪府";
    fromSlip.ふりがな = "ヤマダ";
    fromSlip.締日 = 20;
    // The slip's customer carries no code; the name finds code 1. Only 住所1 is written, so the
    // stored reading やまだ and the tax settings stay.
    CustomerRegistration r = RegisterCustomer(db, G, fromSlip, CustomerField::住所1);
    QCOMPARE(r.outcome, CustomerRegistrationOutcome::Updated);
    QCOMPARE(r.code, 1);
    QCOMPARE(customerRow(db, 1), QString("1|山田商店|やまだ||大阪府||||外税|切り捨て|請求書||20|25|翌月"));

    // The 売上伝票 set writes the reading and the three tax settings; those are empty in fromSlip and
    // so stored empty. 締日, payment day and payment month keep their stored values.
    r = RegisterCustomer(db, G, fromSlip, CustomerField::売上伝票);
    QCOMPARE(customerRow(db, 1), QString("1|山田商店|ヤマダ||大阪府||||||||20|25|翌月"));

    fromSlip.名称 = "新井商店";
    // An unknown name adds a customer under the next code, 2. Only 名称 and the listed fields are
    // written, and every other column stays null.
    r = RegisterCustomer(db, G, fromSlip, CustomerField::住所1 | CustomerField::締日);
    QCOMPARE(r.outcome, CustomerRegistrationOutcome::Added);
    QCOMPARE(r.code, 2);
    QCOMPARE(customerRow(db, 2), QString("2|新井商店|NULL|NULL|大阪府|NULL|NULL|NULL|NULL|NULL|NULL|NULL|20|NULL|NULL"));

    // No code left: nothing is written.
    addCustomer(db, 2147483647, "最後");
    fromSlip.名称 = "三番目";
    r = RegisterCustomer(db, G, fromSlip, CustomerField::売上伝票);
    QCOMPARE(r.outcome, CustomerRegistrationOutcome::NoCodeLeft);
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客マスタ" WHERE "名称" = '三番目')").toInt(), 0);
}

void TestMasterTables::nameUnderALongCode_data()
{
    QTest::addColumn<QList<qint64>>("codes");  // the customers named 山田商店
    QTest::addColumn<qint64>("found");         // FindCustomerByName; 0 for none
    QTest::addColumn<qint64>("longCode");      // FindLongCodeCustomerByName; 0 for none
    QTest::addColumn<CustomerRegistrationOutcome>("outcome");
    QTest::addColumn<qint64>("registered");
    // 4294967297 is 2^32 + 1, a code above 2147483647. The plain name lookup skips it and the
    // long-code lookup finds it.
    QTest::newRow("only past 32 bits") << QList<qint64>{4294967297} << 0LL << 4294967297LL
                                       << CustomerRegistrationOutcome::LongCode << 4294967297LL;
    // Of two long codes with the name, the lower one, -4294967297, is the one reported.
    QTest::newRow("lowest of two past 32 bits") << QList<qint64>{4294967297, -4294967297} << 0LL << -4294967297LL
                                                << CustomerRegistrationOutcome::LongCode << -4294967297LL;
    QTest::newRow("also under a typed code") << QList<qint64>{4294967297, 7} << 7LL << 0LL
                                             << CustomerRegistrationOutcome::Updated << 7LL;
    // 甲商店 holds code 5, so the added customer gets 6.
    QTest::newRow("no such name") << QList<qint64>{} << 0LL << 0LL << CustomerRegistrationOutcome::Added << 6LL;
}

// A name that only a customer of a code past 2147483647 has (a file written
// elsewhere) is that customer's: a document's registration refuses it and
// adds no second customer of the name; a customer of the name under a code
// a document takes is found first.
void TestMasterTables::nameUnderALongCode()
{
    QFETCH(QList<qint64>, codes);
    QFETCH(qint64, found);
    QFETCH(qint64, longCode);
    QFETCH(CustomerRegistrationOutcome, outcome);
    QFETCH(qint64, registered);
    DataFolderFixture fx;
    Db db = fx.data();
    addCustomer(db, 5, "甲商店");
    for (qint64 code : codes) addCustomer(db, code, "山田商店");
    // Maps the table's 0 to "no customer" for comparison with the finders.
    auto orNone = [](qint64 c) { return c ? std::optional<CustomerCode>(c) : std::nullopt; };
    QCOMPARE(FindCustomerByName(db, "山田商店"), orNone(found));
    QCOMPARE(FindLongCodeCustomerByName(db, "山田商店"), orNone(longCode));
    CustomerRecord c;
    c.名称 = "山田商店";
    c.住所1 = "大阪府";
    const CustomerRegistration r = RegisterCustomer(db, G, c, CustomerField::住所1);
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(r.code, registered);
    // Only an addition creates another 山田商店; an update or a long-code refusal leaves the count at
    // the codes inserted.
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客マスタ" WHERE "名称" = '山田商店')").toInt(),
             int(codes.size()) + (outcome == CustomerRegistrationOutcome::Added ? 1 : 0));
    // A refusal under a long code writes no address anywhere; any other outcome writes it to
    // exactly one row.
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客マスタ" WHERE "住所1" = '大阪府')").toInt(),
             outcome == CustomerRegistrationOutcome::LongCode ? 0 : 1);
}

void TestMasterTables::registerProduct()
{
    DataFolderFixture fx;
    Db db = fx.data();
    // Product 4 starts with unit 箱 and 非課税 set to 1, so the checks below show which columns each
    // registration overwrites.
    db.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価", "非課税") VALUES (4, 'みかん', '箱', 2000000, 1))");
    ProductRegistration r = RegisterProduct(db, {"みかん", "", yen(250)}, ProductField::売上明細);
    QCOMPARE(r.outcome, ProductRegistrationOutcome::Updated);
    QCOMPARE(r.code, std::optional<ProductCode>(4));
    // 単位 alone writes 袋; the price 300 on this line is not stored, and the final row keeps 250.
    r = RegisterProduct(db, {"みかん", "袋", yen(300)}, ProductField::単位);
    r = RegisterProduct(db, {"ぶどう", "房", yen(350)}, ProductField::売上明細);
    QCOMPARE(r.outcome, ProductRegistrationOutcome::Added);
    QCOMPARE(r.code, std::optional<ProductCode>(5));
    QStringList got;
    QSqlQuery q = db.exec(R"(SELECT "code", "名称", "単位", "単価", "非課税" FROM "商品マスタ" ORDER BY "code")");
    while (q.next())
        got << QStringLiteral("%1:%2/%3/%4/%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                    Currency::fromDb(q.value(3))->toString(), q.value(4).toString());
    // 非課税 stays 1 on the updated product, and the added one gets 0.
    QCOMPARE(got, (QStringList{"4:みかん/袋/250/1", "5:ぶどう/房/350/0"}));

    // A product whose code passes 32 bits (a file written elsewhere) keeps
    // it whole, and a new one is numbered below it.
    db.exec(R"(INSERT INTO "商品マスタ" ("code", "名称") VALUES (4294967297, 'メロン'))");
    r = RegisterProduct(db, {"メロン", "玉", yen(800)}, ProductField::売上明細);
    QCOMPARE(r.outcome, ProductRegistrationOutcome::Updated);
    QCOMPARE(r.code, std::optional<ProductCode>(4294967297));
    r = RegisterProduct(db, {"桃", "個", yen(300)}, ProductField::売上明細);
    QCOMPARE(r.outcome, ProductRegistrationOutcome::Added);
    QCOMPARE(r.code, std::optional<ProductCode>(6));

    // With 2147483647 used, RegisterProduct refuses new names and writes nothing.
    db.exec(R"(INSERT INTO "商品マスタ" ("code", "名称") VALUES (2147483647, '最後'))");
    r = RegisterProduct(db, {"柿", "個", yen(100)}, ProductField::売上明細);
    QCOMPARE(r.outcome, ProductRegistrationOutcome::NoCodeLeft);
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "商品マスタ" WHERE "名称" = '柿')").toInt(), 0);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestMasterTables)
#include "tst_master_tables.moc"

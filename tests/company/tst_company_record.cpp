// The company record and the slip-paper order without the screen: the
// record read and written as a value, the counter checks against the
// numbers stored, the reset record of 削除, the order's tier prices and
// total, and the words of the program folder.
#include "company.h"
#include "company_fixture.h"
#include "company_record.h"
#include "counters.h"
#include "fixture.h"
#include "message_seam.h"
#include "slip_paper.h"
#include "slip_paper_texts.h"

#include <QTest>

using namespace companyfx;

// Each test works on a data folder made fresh in init and on a scripted message seam, and calls
// the company functions directly, with no screen. Stored rows therefore never carry over from one
// test to the next.
class TestCompanyRecord : public QObject {
    Q_OBJECT

private:
    // Made anew before every test, so each test starts from the template's single company row.
    // Each Db taken from it through data() is a separate connection to that folder's data file.
    std::unique_ptr<DataFolderFixture> fx;
    std::unique_ptr<ScriptedMessages> msgs;

private slots:
    // Both objects are rebuilt here rather than once per run, so a row written or deleted by one
    // test cannot change what the next one reads.
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        msgs = std::make_unique<ScriptedMessages>();
    }
    // Resets in the reverse order of init: the messages go first, then the data folder they were
    // made beside.
    void cleanup()
    {
        msgs.reset();
        fx.reset();
    }

    void templateRecordAndEmptyTable();
    void everyFieldWrittenAndReadBack();
    void emptyBoxesAreStoredEmpty();
    void oneUpdateKeepsTheOtherCountersAndOneRow();
    void counterChecks_data();
    void counterChecks();
    void otherChecks_data();
    void otherChecks();
    void refusedRecordWritesNothing();
    void deleteSetsCountersToTheHighestStored();
    void deleteWithoutDocumentsEmptiesTheCounters();
    void deleteRefusedWhileSettingsAreNotLoaded();
    void tierPricing_data();
    void tierPricing();
    void priceListRefillsTheOrder();
    void orderTotal();
    void priceTierText();
    void wordsOfTheProgramFolder();
};

// Read自社情報 maps stored empties to off switches and empty optionals. On a table with no row it
// still fills the three slip titles, but not the invoice title.
void TestCompanyRecord::templateRecordAndEmptyTable()
{
    Db db = fx->data();
    // The template's record: the rates around 2019/10/01, every switch on.
    CompanyRecord r = Read自社情報(db);
    QCOMPARE(r.税率, Currency::fromInt(8));
    QCOMPARE(r.税実施, QDate(2019, 10, 1));
    QCOMPARE(r.税率2, Currency::fromInt(10));
    QVERIFY(r.請求書顧客名 && r.売伝取引銀行3 && r.単価数量ゼロ表示);
    QVERIFY(!r.入金金種 && !r.chk小数点);  // stored empty: off for the screen too
    QCOMPARE(r.売伝タイトル1, QString("売上伝票"));
    QCOMPARE(r.売伝タイトル3, QString("売上伝票(控)"));
    QCOMPARE(r.請求書タイトル, QString());
    // A stored 0 reads back as an optional holding 0, while the empty slip counter on the next
    // line reads as nullopt. Zero and empty are two different values.
    QCOMPARE(r.メモインデント数, std::optional<std::int64_t>(0));
    QCOMPARE(r.売上伝票番号MAX, std::nullopt);

    // No row: the defaults of the screen, with the slip titles.
    db.exec(R"(DELETE FROM "自社情報")");
    // With no row, the only fields that differ from CompanyDefaults are the three slip titles set
    // below. The invoice title stays empty, as on the template row.
    CompanyRecord expected = CompanyDefaults();
    expected.売伝タイトル1 = "売上伝票";
    expected.売伝タイトル2 = "請求書";
    expected.売伝タイトル3 = "売上伝票(控)";
    QCOMPARE(Read自社情報(db), expected);
}

// Entry自社情報 returns a refusal that tests false when the row was written. Reading the row back must
// then give a record equal field for field to the one written.
void TestCompanyRecord::everyFieldWrittenAndReadBack()
{
    const CompanyRecord r = everyField();
    {
        Db db = fx->data();
        QVERIFY(!Entry自社情報(db, r));
        QCOMPARE(Read自社情報(db), r);
    }
    // The settings loader reads what was written.
    QVERIFY(Load自社情報());
    QCOMPARE(G.g自社顧客名, r.顧客名);
    // The settings hold plain values, so the record's optional is dereferenced. everyField sets
    // raw 35000, which its own comment gives as 3.5.
    QCOMPARE(G.g自社税率, *r.税率);
    QCOMPARE(G.g自社税実施, *r.税実施);
    QCOMPARE(G.g自社年号, QString("和暦"));
    QCOMPARE(G.g自社売伝LeftMargin, 120);
    QCOMPARE(G.g自社売伝TopMargin, -60);
    QCOMPARE(G.g自社請求書タイトル, QString("御請求書"));
    QCOMPARE(G.g自社請求書顧客名, r.請求書顧客名);
    QCOMPARE(G.g自社売伝顧客名, r.売伝顧客名);
}

// Clearing an optional or leaving a text empty must store NULL, not 0 or an empty string. A switch
// that is on is stored as 1.
void TestCompanyRecord::emptyBoxesAreStoredEmpty()
{
    CompanyRecord r = CompanyDefaults();
    r.税率 = std::nullopt;
    r.メモインデント数 = std::nullopt;
    r.YubinLocalEriaSw = true;  // on, with no area name
    Db db = fx->data();
    QVERIFY(!Entry自社情報(db, r));
    // Every field named here holds nullopt or an empty text in the record written above, and each
    // must come back as a database NULL.
    for (const char* f : {"顧客名", "税率", "税実施", "YubinLocalEria", "売伝タイトル1", "請求書タイトル", "メモインデント数", "見積書番号MAX"})
        QVERIFY2(storedField(db, f).isNull(), f);
    // The default product indent is stored as 0, while the memo indent, cleared above, is stored
    // as NULL.
    QCOMPARE(storedField(db, "商品インデント数").toInt(), 0);
    QCOMPARE(storedField(db, "YubinLocalEriaSw").toInt(), 1);
    // Empty slip titles read back as the default titles; the loader gives the same.
    QCOMPARE(Read自社情報(db).売伝タイトル2, QString("請求書"));
    // The loader turns the empty invoice title into 請求明細書. Read自社情報 leaves that title empty, as
    // the first test shows, so that default comes only from the loader.
    QVERIFY(Load自社情報());
    QCOMPARE(G.g自社売伝タイトル2, QString("請求書"));
    QCOMPARE(G.g自社請求書タイトル, QString("請求明細書"));
}

// Entry自社情報 writes only the record's own fields. The other counters must survive a save, and any
// extra rows must be removed.
void TestCompanyRecord::oneUpdateKeepsTheOtherCountersAndOneRow()
{
    Db db = fx->data();
    setCounter(db, "顧客番号MAX", 41);
    setCounter(db, "仕入先番号MAX", 7);
    setCounter(db, "支払伺番号MAX", 3);
    // A second row left by an older program.
    db.exec(R"(INSERT INTO "自社情報" ("顧客名", "顧客番号MAX") VALUES ('二行目', 999))");
    QVERIFY(!Entry自社情報(db, everyField()));
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "自社情報")").toInt(), 1);
    QCOMPARE(storedField(db, "顧客名").toString(), QString("株式会社みなと商会"));
    QCOMPARE(storedField(db, "顧客番号MAX").toInt(), 41);
    QCOMPARE(storedField(db, "仕入先番号MAX").toInt(), 7);
    // This counter was never set, so it stays NULL. Entry does not invent a value for counters
    // outside the record.
    QVERIFY(storedField(db, "発注伺番号MAX").isNull());
    QCOMPARE(storedField(db, "支払伺番号MAX").toInt(), 3);

    // A table without a row gets one.
    db.exec(R"(DELETE FROM "自社情報")");
    QVERIFY(!Entry自社情報(db, everyField()));
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "自社情報")").toInt(), 1);
    QCOMPARE(Read自社情報(db), everyField());
}

// Each row gives the stored slip and estimate numbers, the two counters in the record, the field
// expected in the refusal, and the range that refusal reports.
void TestCompanyRecord::counterChecks_data()
{
    QTest::addColumn<QList<int>>("slips");
    QTest::addColumn<QList<int>>("estimates");
    QTest::addColumn<QVariant>("slipCounter");      // invalid: empty box
    QTest::addColumn<QVariant>("estimateCounter");
    QTest::addColumn<int>("field");                 // CompanyField
    QTest::addColumn<qlonglong>("lowest");
    QTest::addColumn<qlonglong>("highest");

    const QVariant empty;
    // The enum is carried as int because the data table compares plain columns.
    const int none = int(CompanyField::None), slip = int(CompanyField::SlipCounter), est = int(CompanyField::EstimateCounter);
    QTest::newRow("nothing stored, boxes empty") << QList<int>{} << QList<int>{} << empty << empty << none << 0LL << 0LL;
    QTest::newRow("nothing stored, zero") << QList<int>{} << QList<int>{} << QVariant(0) << QVariant(0) << none << 0LL << 0LL;
    // A counter equal to the highest stored slip is accepted. The next number handed out would
    // then be 121, above every stored slip.
    QTest::newRow("at the highest slip") << QList<int>{3, 120, 7} << QList<int>{} << QVariant(120) << empty << none << 0LL << 0LL;
    QTest::newRow("above it") << QList<int>{3, 120} << QList<int>{} << QVariant(500) << empty << none << 0LL << 0LL;
    // The reported lowest value is the highest stored slip. The highest value, 9999997, keeps the
    // next number at 9999998 at most, clear of the payment slip number 9999999.
    QTest::newRow("one below the highest slip")
        << QList<int>{3, 120} << QList<int>{} << QVariant(119) << empty << slip << 120LL << 9999997LL;
    QTest::newRow("slip box emptied") << QList<int>{3, 120} << QList<int>{} << empty << empty << slip << 120LL << 9999997LL;
    // With 9999998 the next slip would be 9999999, the number the ledger's payment row uses, so it
    // is refused even though no slips are stored.
    QTest::newRow("slip counter would hand out the payment number")
        << QList<int>{} << QList<int>{} << QVariant(9999998) << empty << slip << 0LL << 9999997LL;
    QTest::newRow("negative") << QList<int>{} << QList<int>{} << QVariant(-1) << empty << slip << 0LL << 9999997LL;
    // For estimates the upper bound 2147483646 is one below the largest 32-bit int, so the next
    // estimate number, the counter plus one, still fits.
    QTest::newRow("one below the highest estimate")
        << QList<int>{} << QList<int>{40, 12} << empty << QVariant(39) << est << 40LL << 2147483646LL;
    QTest::newRow("estimate box emptied") << QList<int>{} << QList<int>{40} << empty << empty << est << 40LL << 2147483646LL;
    QTest::newRow("at the highest estimate") << QList<int>{} << QList<int>{40} << empty << QVariant(40) << none << 0LL << 0LL;
    // Both counters are wrong here, and the refusal names the slip counter: slips are checked
    // before estimates.
    QTest::newRow("slip checked before estimate")
        << QList<int>{9} << QList<int>{40} << QVariant(8) << QVariant(39) << slip << 9LL << 9999997LL;
}

// Every case also stores the payment row. This shows that 9999999 in the ledger never raises the
// lowest value a slip counter may take.
void TestCompanyRecord::counterChecks()
{
    QFETCH(QList<int>, slips);
    QFETCH(QList<int>, estimates);
    QFETCH(QVariant, slipCounter);
    QFETCH(QVariant, estimateCounter);
    QFETCH(int, field);
    QFETCH(qlonglong, lowest);
    QFETCH(qlonglong, highest);
    Db db = fx->data();
    storeSlips(db, slips);
    storePayment(db);  // 9999999 in the ledger is no slip number
    storeEstimates(db, estimates);
    CompanyRecord r = CompanyDefaults();
    // An invalid variant leaves the default counter in place. The "slip box emptied" row shows
    // that this empty value counts as below any stored slip.
    if (slipCounter.isValid()) r.売上伝票番号MAX = slipCounter.toLongLong();
    if (estimateCounter.isValid()) r.見積書番号MAX = estimateCounter.toLongLong();
    const CompanyRefusal refusal = CheckCompanyRecord(db, r);
    QCOMPARE(int(refusal.field), field);
    // The range is compared only when the refusal tests true; when the record is accepted, its
    // bounds are not meant to be read.
    if (refusal) {
        QCOMPARE(refusal.lowest, lowest);
        QCOMPARE(refusal.highest, highest);
    }
}

// case_ picks the branch of the switch in otherChecks. The rows pin the edges of each range: tax
// dates from 1900/01/01 to 9998/12/31, a rate of 100 accepted and 100.01 refused, a negative
// second rate refused, indents 0 to 6, a margin of 14401 refused and -14400 accepted.
void TestCompanyRecord::otherChecks_data()
{
    QTest::addColumn<int>("case_");
    QTest::addColumn<int>("field");
    const int tax = int(CompanyField::TaxDate), rate = int(CompanyField::Rate), rate2 = int(CompanyField::Rate2),
              memo = int(CompanyField::MemoIndent), product = int(CompanyField::ProductIndent), margin = int(CompanyField::Margin);
    QTest::newRow("1900/01/01") << 0 << int(CompanyField::None);
    QTest::newRow("1899/12/31") << 1 << tax;
    QTest::newRow("9998/12/31") << 2 << int(CompanyField::None);
    QTest::newRow("9999/01/01") << 3 << tax;
    QTest::newRow("rate 100") << 4 << int(CompanyField::None);
    QTest::newRow("rate 100.01") << 5 << rate;
    QTest::newRow("second rate negative") << 6 << rate2;
    QTest::newRow("memo indent 7") << 7 << memo;
    QTest::newRow("product indent -1") << 8 << product;
    QTest::newRow("indents 0 and 6") << 9 << int(CompanyField::None);
    QTest::newRow("margin 14401") << 10 << margin;
    QTest::newRow("margin -14400") << 11 << int(CompanyField::None);
}

// Each case changes one field of the defaults (case 9 changes two, both in range), so the field
// named in the refusal can only come from that change.
void TestCompanyRecord::otherChecks()
{
    QFETCH(int, case_);
    QFETCH(int, field);
    CompanyRecord r = CompanyDefaults();
    switch (case_) {
    case 0: r.税実施 = QDate(1900, 1, 1); break;
    case 1: r.税実施 = QDate(1899, 12, 31); break;
    case 2: r.税実施 = QDate(9998, 12, 31); break;
    case 3: r.税実施 = QDate(9999, 1, 1); break;
    case 4: r.税率 = Currency::fromInt(100); break;
    // At the scale where raw 35000 is 3.5, raw 1000100 is 100.01. That is one step above the
    // highest rate accepted.
    case 5: r.税率 = Currency::fromRaw(1000100); break;
    case 6: r.税率2 = Currency::fromInt(-1); break;
    case 7: r.メモインデント数 = 7; break;
    case 8: r.商品インデント数 = -1; break;
    case 9: r.メモインデント数 = 0; r.商品インデント数 = 6; break;
    case 10: r.請求書TopMargin = 14401; break;
    case 11: r.売伝LeftMargin = -14400; break;
    }
    Db db = fx->data();
    QCOMPARE(int(CheckCompanyRecord(db, r).field), field);
}

// The slip counter check must run before anything is written: comparing the file's bytes before
// and after catches even a partial write.
void TestCompanyRecord::refusedRecordWritesNothing()
{
    {
        // The block closes the connection that stored slip 50 before the file's bytes are read as
        // the baseline.
        Db db = fx->data();
        storeSlips(db, {50});
    }
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    CompanyRecord r = everyField();
    r.売上伝票番号MAX = 49;
    Db db = fx->data();
    QCOMPARE(Entry自社情報(db, r).field, CompanyField::SlipCounter);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

// Delete自社情報 replaces the row with a reset record. It sets the slip, estimate and customer
// counters to the highest number stored for each, and leaves the other counters as they were.
void TestCompanyRecord::deleteSetsCountersToTheHighestStored()
{
    {
        Db db = fx->data();
        QVERIFY(!Entry自社情報(db, everyField()));
        storeSlips(db, {5, 17, 2});
        storePayment(db);
        storeEstimates(db, {3, 1});
        storeCustomers(db, {1, 42});
        setCounter(db, "売上伝票番号MAX", 30);
        setCounter(db, "見積書番号MAX", 10);
        setCounter(db, "顧客番号MAX", 50);
        setCounter(db, "仕入先番号MAX", 7);
        setCounter(db, "発注伺番号MAX", 8);
        // The stored counter 30 drops to 17, the highest slip. The payment row's 9999999 does not
        // count as a slip. Estimates go from 10 to 3, and customers from 50 to 42.
        Delete自社情報(db, G);
        QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "自社情報")").toInt(), 1);
        QCOMPARE(storedField(db, "売上伝票番号MAX").toInt(), 17);
        QCOMPARE(storedField(db, "見積書番号MAX").toInt(), 3);
        QCOMPARE(storedField(db, "顧客番号MAX").toInt(), 42);
        QCOMPARE(storedField(db, "仕入先番号MAX").toInt(), 7);
        QCOMPARE(storedField(db, "発注伺番号MAX").toInt(), 8);
        QVERIFY(storedField(db, "支払伺番号MAX").isNull());
        // The reset record.
        QCOMPARE(storedField(db, "年号").toString(), QString("西暦"));
        QCOMPARE(storedField(db, "請求書用紙").toString(), QString("Ａ４白紙"));
        QCOMPARE(storedField(db, "税端数").toString(), QString("切り捨て"));
        // The reset record differs from the screen's defaults: these switches are stored on as 1,
        // while the fields in the next list are stored NULL.
        for (const char* on : {"顧客登録", "売伝郵便番号", "請求書名称2", "単価数量ゼロ表示"}) QCOMPARE(storedField(db, on).toInt(), 1);
        for (const char* empty : {"顧客名", "入金金種", "chk小数点", "税率", "税実施", "クイック読込", "売伝タイトル1", "メモ太字",
                                  "請求書LeftMargin", "YubinLocalEria"})
            QVERIFY2(storedField(db, empty).isNull(), empty);
    }
    // The next slip and estimate numbers lie above those in use.
    QCOMPARE(Exec採番(bookOf(G), G, "売伝番号", "Get").toLongLong(), 18);
    QCOMPARE(Exec採番(bookOf(G), G, "見積書番号", "Get").toLongLong(), 4);
}

// With no documents stored, the counter of 30 becomes NULL rather than 0, and numbering restarts
// at 1.
void TestCompanyRecord::deleteWithoutDocumentsEmptiesTheCounters()
{
    Db db = fx->data();
    setCounter(db, "売上伝票番号MAX", 30);
    Delete自社情報(db, G);
    QVERIFY(storedField(db, "売上伝票番号MAX").isNull());
    QVERIFY(storedField(db, "顧客番号MAX").isNull());
    QCOMPARE(Exec採番(db, G, "売伝番号", "Get").toLongLong(), 1);
}

void TestCompanyRecord::deleteRefusedWhileSettingsAreNotLoaded()
{
    {
        Db db = fx->data();
        storeSlips(db, {5});
    }
    // With the settings marked as not loaded, Delete自社情報 must throw DbError before touching the
    // file, which the byte comparison confirms.
    G.g自社情報Loaded = false;
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    Db db = fx->data();
    QVERIFY_THROWS_EXCEPTION(DbError, Delete自社情報(db, G));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

// Each row is written as strings: an empty quantity or base price parses to no value, an empty
// price means Get単価 found no tier, and an empty amount means OrderLineAmount gave none.
void TestCompanyRecord::tierPricing_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("quantity");   // empty: none
    QTest::addColumn<QString>("basePrice");  // empty: none
    QTest::addColumn<QString>("price");      // Get単価; empty: no price
    QTest::addColumn<QString>("amount");     // empty: none

    QTest::newRow("9 at the tier from 1") << "TIER" << "9" << "100" << "100" << "900";
    // The tier price drops to 90 from 10 pieces on, and the amount follows it: 10 × 90 = 900, the
    // same as 9 × 100 in the row above.
    QTest::newRow("10 at the tier from 10") << "TIER" << "10" << "100" << "90" << "900";
    QTest::newRow("25 at the tier from 10") << "TIER" << "25" << "100" << "90" << "2250";
    QTest::newRow("1") << "TIER" << "1" << "100" << "100" << "100";
    QTest::newRow("2.5 at the base tier, exactly") << "TIER" << "2.5" << "100" << "100" << "250";
    // KT-101 changes tier at 5 and at 10: 4 × 4800 = 19200, 5 × 4500 = 22500 and 12 × 4200 =
    // 50400.
    QTest::newRow("three tiers: 4") << "KT-101" << "4" << "4800" << "4800" << "19200";
    QTest::newRow("three tiers: 5") << "KT-101" << "5" << "4800" << "4500" << "22500";
    QTest::newRow("three tiers: 12") << "KT-101" << "12" << "4800" << "4200" << "50400";
    // Quantities below the lowest tier, which starts at 1, find no tier price, and so give no
    // amount either.
    QTest::newRow("0: no price, no amount") << "TIER" << "0" << "100" << "" << "";
    QTest::newRow("0.5: no price, no amount") << "TIER" << "0.5" << "100" << "" << "";
    QTest::newRow("no quantity") << "TIER" << "" << "100" << "" << "";
    // The tier price is still found without a base price, but no amount is worked out: the amount
    // needs both.
    QTest::newRow("no base price") << "TIER" << "9" << "" << "100" << "";
    QTest::newRow("model not in the catalogue") << "XX-999" << "9" << "100" << "" << "";
    QTest::newRow("empty model") << "" << "9" << "100" << "" << "";
    // NOBASE's only tier starts at 5, so 4 pieces find no price.
    QTest::newRow("below the lowest tier") << "NOBASE" << "4" << "300" << "" << "";
    // A quote in the model code is looked up like any other text. It matches no catalogue row, so
    // no price is found.
    QTest::newRow("model with a quote") << "T'IER" << "9" << "100" << "" << "";
}

// The quantity is parsed once and given to both lookups, and the show lambda maps an empty
// optional to an empty string, so each result compares directly with its column.
void TestCompanyRecord::tierPricing()
{
    QFETCH(QString, model);
    QFETCH(QString, quantity);
    QFETCH(QString, basePrice);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    Db db = fx->data();
    storeCatalogue(db);
    const auto q = Currency::parse(quantity);
    const auto show = [](const std::optional<Currency>& v) { return v ? v->toString() : QString(); };
    QCOMPARE(show(Get単価(db, model, q)), price);
    QCOMPARE(show(OrderLineAmount(db, model, q, Currency::parse(basePrice))), amount);
}

// Read価格表 fills the work table from the catalogue in the data file. It first drops any earlier
// order lines, then writes one line per model that has a base tier.
void TestCompanyRecord::priceListRefillsTheOrder()
{
    {
        Db data = fx->data();
        storeCatalogue(data);
    }
    Db work = fx->work();
    work.exec(R"(INSERT INTO "w専用伝票発注明細" ("型番", "品名", "数量", "金額") VALUES ('OLD', '前の注文', 50000, 10000))");
    Read価格表(work, G.gDataFile);
    // The columns are reduced to '-' for NULL and '?' otherwise; only the price is printed. The
    // check is therefore about which cells are empty, not their values.
    QSqlQuery q = work.exec(R"(SELECT "型番", "品名", "数量", "単位", "単価", "金額" FROM "w専用伝票発注明細" ORDER BY rowid)");
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).isNull() ? "-" : "?",
                            q.value(3).isNull() ? "-" : "?", q.value(4).isNull() ? "-" : Currency::fromDb(q.value(4))->toString(),
                            q.value(5).isNull() ? "-" : "?"}
                    .join(' ');
    // One row per product with a base tier, model codes descending; the
    // earlier order is gone.
    QCOMPARE(rows, (QStringList{"TIER 二段価格の伝票 - - 100 -", "NOPRICE 価格なし - - - -", "KT-101 納品書 3枚複写 - - 4800 -"}));

    // A data file that cannot be read leaves the table as it was.
    QVERIFY_THROWS_EXCEPTION(DbError, Read価格表(work, fx->dir.filePath("missing.mdb")));
    // The failed read must leave the three lines loaded just before. The table is not emptied
    // before the new file is known to be readable.
    QCOMPARE(work.scalar(R"(SELECT COUNT(*) FROM "w専用伝票発注明細")").toInt(), 3);
}

// Calc明細 sums the amount column. An empty table and a table with only NULL amounts both give a
// default Currency.
void TestCompanyRecord::orderTotal()
{
    Db work = fx->work();
    QCOMPARE(Calc明細(work), Currency());
    work.exec(R"(INSERT INTO "w専用伝票発注明細" ("型番", "金額") VALUES ('A', NULL), ('B', NULL))");
    QCOMPARE(Calc明細(work), Currency());
    work.exec(R"(INSERT INTO "w専用伝票発注明細" ("型番", "金額") VALUES ('C', ?), ('D', ?))",
              {Currency::fromInt(22500).toDb(), Currency::fromRaw(2500).toDb()});
    // 22500 plus raw 2500, which is 0.25, gives 22500.25. Raw 225000000 + 2500 = 225002500.
    QCOMPARE(Calc明細(work), Currency::fromRaw(225002500));
}

// Each tier runs from its quantity to one below the next tier's quantity, and the last has no
// upper end: 1 ～ 4, 5 ～ 9, 10 ～. Prices carry thousands separators and 円.
void TestCompanyRecord::priceTierText()
{
    QCOMPARE(PriceTierText({}), QString());
    QCOMPARE(PriceTierText({{Currency::fromInt(1), Currency::fromInt(4800)},
                            {Currency::fromInt(5), Currency::fromInt(4500)},
                            {Currency::fromInt(10), Currency::fromInt(4200)}}),
             QString("1 ～ 4　4,800円\n5 ～ 9　4,500円\n10 ～　4,200円"));
    Db db = fx->data();
    storeCatalogue(db);
    // PriceTiers returns one entry per catalogue row of the model, in ascending quantity order:
    // TIER's last entry is the tier from 10, at 90.
    QCOMPARE(PriceTiers(db, "TIER").size(), 2);
    QCOMPARE(PriceTiers(db, "TIER").last().price, Currency::fromInt(90));
}

// loadSlipPaperTexts reads slip-paper.json from the given folder. Keys present in the file replace
// the built-in words and keys left out keep them. With no file there is no error; a broken file
// gives the built-in words and an error text.
void TestCompanyRecord::wordsOfTheProgramFolder()
{
    const QString appDir = fx->dir.path();
    QString error;
    // No file: the program's own words, no error.
    SlipPaperTexts t = loadSlipPaperTexts(appDir, &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(t.products.size(), builtInSlipPaperTexts().products.size());
    // A model not in the texts falls back to the KT-101 entry.
    QCOMPARE(t.product("unknown").model, QString("KT-101"));
    QCOMPARE(t.distributor.contact.size(), 3);

    // The file the build writes reads back as the same words.
    const QString file = appDir + "/slip-paper.json";
    // Truncate makes each write replace the whole file, so a shorter content leaves nothing from
    // the one before.
    auto write = [&](const QByteArray& content) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    write(slipPaperTextsJson(builtInSlipPaperTexts()));
    t = loadSlipPaperTexts(appDir, &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(t.products.last().description, builtInSlipPaperTexts().products.last().description);

    // A dealer's own addressee; what the file leaves out stays the program's.
    write(R"({"addressee": {"distributor": {"name": "山本紙業株式会社", "contact": ["FAX 06-0000-1111", "振込先 ○○銀行", "大阪市"]}}})");
    t = loadSlipPaperTexts(appDir, &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(t.distributor.name, QString("山本紙業株式会社"));
    QCOMPARE(t.seller.name, builtInSlipPaperTexts().seller.name);
    QCOMPARE(t.notes, builtInSlipPaperTexts().notes);

    // A broken file: the program's words, and why.
    write("{ not json");
    t = loadSlipPaperTexts(appDir, &error);
    // The error text names the file, so the operator can tell which file was ignored.
    QVERIFY(error.contains("slip-paper.json"));
    QCOMPARE(t.distributor.name, builtInSlipPaperTexts().distributor.name);

    // Picture files lie in the program folder and nowhere else.
    QCOMPARE(paperPictureFile(appDir, "KT-201"), QDir(appDir).filePath("KT-201D.png"));
    QCOMPARE(paperPictureFile(appDir, "../KT-201"), QString());
    QCOMPARE(paperPictureFile(appDir, ""), QString());
}

QTEST_GUILESS_MAIN(TestCompanyRecord)
#include "tst_company_record.moc"

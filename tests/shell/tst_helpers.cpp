// Counters, the current customer, the ledger balance before a time, the code
// list and input helpers, and loading the company settings.
#include "code_helpers.h"
#include "counters.h"
#include "customer.h"
#include "dates.h"
#include "fixture.h"
#include "message_seam.h"
#include "text_control.h"
#include "write_guard.h"

#include <QTest>

namespace {

// Appends the assignments to an UPDATE that has no WHERE, so every row of 自社情報 changes; each "?"
// in the assignments takes the next entry of values, in order.
void setCompany(Db& db, const QString& assignments, const QVariantList& values = {})
{
    db.exec(QStringLiteral(R"(UPDATE "自社情報" SET )") + assignments, values);
}

// Always writes code and 名称, then one column per map entry, quoted by Db::ident; a QVariantMap
// iterates in key order, so the extra columns follow their names' sort order.
void addCustomer(Db& db, int code, const QString& name, const QVariantMap& more = {})
{
    QStringList cols{QStringLiteral("\"code\""), QStringLiteral("\"名称\"")};
    QVariantList vals{code, name};
    for (auto it = more.begin(); it != more.end(); ++it) {
        cols << Db::ident(it.key());
        vals << it.value();
    }
    // Builds one "?" per collected value, so placeholders and bound values always match in count;
    // with no extra columns the statement has two of each.
    db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" (%1) VALUES (%2))")
                .arg(cols.join(','), QStringList(vals.size(), QStringLiteral("?")).join(',')),
            vals);
}

// An invalid balance is written through dbNullInt(), which gives the row with no amount that the
// ledger test needs; any other balance is read as a whole number and stored as
// Currency::fromInt(n).toDb().
void addLedger(Db& db, int customer, const QString& when, int slip, int kind, int line, const QVariant& balance)
{
    db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳" ("顧客コード", "日付", "伝票番号", "伝票区分", "行番号", "残高")
                              VALUES (?, ?, ?, ?, ?, ?))"),
            {customer, when, slip, kind, line,
             balance.isNull() ? dbNullInt() : Currency::fromInt(balance.toLongLong()).toDb()});
}

// A TextControl that keeps its text in t and counts beep and takeFocus calls, so inputLength can
// check the text ChkInputLen leaves and whether it beeped and moved focus.
class FakeBox : public TextControl {
public:
    QString t;
    int beeps = 0, focus = 0;
    QString text() const override { return t; }
    void setText(const QString& s) override { t = s; }
    void beep() override { ++beeps; }
    void takeFocus() override { ++focus; }
};

}  // namespace

// Each _data slot feeds the slot that follows it with QTest rows; most tests build a fresh
// DataFolderFixture and then read and set shared settings before calling the helpers.
class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    void counters_data();
    void counters();
    void countersWithoutCompanyRow();
    void failedSaveLeavesFileAndTellsOperator();
    void readCustomer();
    void balanceBefore_data();
    void balanceBefore();
    void codeListRegistration();
    void newCodes();
    void postalAddress();
    void formatPostalCode_data();
    void formatPostalCode();
    void cutStr_data();
    void cutStr();
    void inputLength_data();
    void inputLength();
    void tickedRow();
    void clearHandOvers();
    void companySettings();
    void companySettingsDoNotLeakBetweenFiles();
};

// An empty QString marks "no number returned", and none (dbNullInt) marks an empty counter column;
// "get next" reads stored 120, returns qint64 121, and leaves 120 stored.
void TestHelpers::counters_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QVariant>("storedAfter");
    const QVariant none = dbNullInt();
    const QVariant empty = QStringLiteral("");
    QTest::newRow("get next") << QVariant(120) << "売伝番号" << "Get" << empty << QVariant(qint64(121)) << QVariant(120);
    QTest::newRow("get without stored") << none << "見積書番号" << "Get" << empty << QVariant(qint64(1)) << none;
    QTest::newRow("set higher") << QVariant(120) << "売伝番号" << "Set" << QVariant(121) << empty << QVariant(121);
    QTest::newRow("set lower") << QVariant(120) << "売伝番号" << "Set" << QVariant(57) << empty << QVariant(120);
    QTest::newRow("set equal") << QVariant(120) << "売伝番号" << "Set" << QVariant(120) << empty << QVariant(120);
    QTest::newRow("set text") << QVariant(120) << "売伝番号" << "Set" << QVariant("130") << empty << QVariant(130);
    // With nothing stored the saved number itself is kept, so that later
    // numbers never collide with it.
    QTest::newRow("set on none") << none << "見積書番号" << "Set" << QVariant(15) << empty << QVariant(15);
    QTest::newRow("set empty") << QVariant(120) << "売伝番号" << "Set" << empty << empty << QVariant(120);
    QTest::newRow("set non-number") << QVariant(120) << "売伝番号" << "Set" << QVariant("12a") << empty << QVariant(120);
    QTest::newRow("unlisted kind") << QVariant(120) << "伝票番号" << "Get" << empty << empty << QVariant(120);
    QTest::newRow("lower-case op") << QVariant(120) << "売伝番号" << "get" << empty << empty << QVariant(120);
    QTest::newRow("customer code") << QVariant(7) << "顧客コード" << "Set" << QVariant(8) << empty << QVariant(8);
}

void TestHelpers::counters()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, kind);
    QFETCH(QString, op);
    QFETCH(QVariant, value);
    QFETCH(QVariant, result);
    QFETCH(QVariant, storedAfter);
    DataFolderFixture fx;
    // 顧客コード and 見積書番号 have their own columns, and every other kind falls to 売上伝票番号MAX; so the
    // "unlisted kind" row checks that asking for 伝票番号 leaves 売上伝票番号MAX at 120.
    const QString field = kind == "顧客コード" ? "顧客番号MAX" : kind == "見積書番号" ? "見積書番号MAX" : "売上伝票番号MAX";
    {
        Db db = fx.data();
        // The braces end this Db before Exec採番 runs against the same data file.
        setCompany(db, Db::ident(field) + " = ?", {stored});
    }
    const QVariant got = Exec採番(bookOf(G), G, kind, op, value);
    QCOMPARE(got.toString(), result.toString());
    // Comparing the text alone would not tell an empty-string result from a number, so the test
    // also checks that a string comes back exactly where the row expects one.
    QCOMPARE(got.typeId() == QMetaType::QString, result.typeId() == QMetaType::QString);
    const QVariant after = fx.data().scalar(QStringLiteral(R"(SELECT %1 FROM "自社情報")").arg(Db::ident(field)));
    // A null column and a stored 0 both read as 0 through toLongLong, so nullness is compared on
    // its own first.
    QCOMPARE(after.isNull(), storedAfter.isNull());
    QCOMPARE(after.toLongLong(), storedAfter.toLongLong());
    // "Get" never reserves: asking again gives the same number.
    if (op == "Get") QCOMPARE(Exec採番(bookOf(G), G, kind, op, value).toString(), result.toString());
}

// With no company row, Get and Set both give an empty string; pointing gDataFile at a file that
// does not exist gives the same.
void TestHelpers::countersWithoutCompanyRow()
{
    DataFolderFixture fx;
    fx.data().exec(R"(DELETE FROM "自社情報")");
    QCOMPARE(Exec採番(bookOf(G), G, "売伝番号", "Get").toString(), QString(""));
    QCOMPARE(Exec採番(bookOf(G), G, "売伝番号", "Set", 5).toString(), QString(""));
    G.gDataFile = fx.dataDir + "ない.mdb";
    QCOMPARE(Exec採番(bookOf(G), G, "売伝番号", "Get").toString(), QString(""));
}

// The counter raise to 500 and the duplicate insert share one transaction inside RunWrite; because
// the second insert fails, the data file's bytes must match the copy taken before, and exactly one
// exclamation message names the slip.
void TestHelpers::failedSaveLeavesFileAndTellsOperator()
{
    DataFolderFixture fx;
    ScriptedMessages msgs;
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    const bool saved = RunWrite(QStringLiteral("売上伝票"), [&] {
        Db db = fx.data();
        db.transaction([&] {
            Exec採番(db, G, "売伝番号", "Set", 500);
            db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (1, 'A'))");
            db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (1, 'B'))");  // duplicate key
        });
    });
    QVERIFY(!saved);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown[0].icon, MsgIcon::Exclamation);
    QVERIFY(msgs.shown[0].text.startsWith(QStringLiteral("売上伝票 を保存できませんでした。")));
    // The reason in Japanese; SQLite's words ("UNIQUE constraint failed") say no more.
    QVERIFY2(msgs.shown[0].text.contains(dbFaultText(DbFault::Duplicate)) && !msgs.shown[0].text.contains(QStringLiteral("UNIQUE")),
             qPrintable(msgs.shown[0].text));
}

void TestHelpers::readCustomer()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        // 税区分 and クイック読込 are stored as empty text, while 税処理 is left out, so one customer covers
        // the empty, the given and the Null cases below.
        addCustomer(db, 3, "山田商店", {{"ふりがな", "やまだ"}, {"税区分", ""}, {"税端数", "四捨五入"},
                                       {"クイック読込", ""}, {"締日", 20}, {"敬称", "様"}});
        addCustomer(db, 5, "O'Brien商会", {{"税処理", "請求書"}});
        addCustomer(db, 9, "山田商店", {{"ふりがな", "二番目"}});
    }
    // The company values are set before any read, so the customer fields that fall back to them
    // show which value they came from.
    G.g自社税区分 = "内税";
    G.g自社税処理 = "伝票";
    G.g自社税端数 = "切り上げ";
    G.g自社クイック読込 = "しない";

    G.g顧客名称 = "山田商店";  // shared by 3 and 9: the first row is taken
    Read顧客情報("名称");
    QCOMPARE(G.g顧客コード, 3);
    QCOMPARE(G.g顧客ふりがな, QString("やまだ"));
    QCOMPARE(G.g顧客税区分, QString("内税"));  // empty text: company's setting
    QCOMPARE(G.g顧客税端数, QString("四捨五入"));
    QCOMPARE(G.g顧客税処理, QString("伝票"));  // Null: company's setting
    QCOMPARE(G.g顧客クイック読込, QString(""));  // empty stays empty
    QCOMPARE(G.g顧客締日, std::int16_t(20));

    G.g顧客名称 = "O'Brien商会";  // a quote is found like any other character
    Read顧客情報("名称");
    QCOMPARE(G.g顧客コード, 5);
    QCOMPARE(G.g顧客税処理, QString("請求書"));
    QCOMPARE(G.g顧客クイック読込, QString("しない"));  // Null: company's setting
    QCOMPARE(G.g顧客締日, std::int16_t(0));

    // With no customer 15, only the code is reset to 0; the name from the previous read is kept.
    G.g顧客コード = 15;  // no such customer: code 0, the rest stays
    Read顧客情報("code");
    QCOMPARE(G.g顧客コード, 0);
    QCOMPARE(G.g顧客名称, QString("O'Brien商会"));

    G.g顧客コード = 3;
    // "Code" matches no key, so nothing is read and the name stays O'Brien商会; the exact "code"
    // then reads customer 3.
    Read顧客情報("Code");  // keys are exact
    QCOMPARE(G.g顧客名称, QString("O'Brien商会"));
    Read顧客情報("code");
    QCOMPARE(G.g顧客名称, QString("山田商店"));

    G.g顧客名称 = "名無し";
    Read顧客情報("名称");
    QCOMPARE(G.g顧客コード, 0);

    // G.g顧客コード is 0 here after the failed name lookup; a readable file with no matching row still
    // gives true.
    QVERIFY(Read顧客情報("code"));

    // Unreadable: the operator is told, nothing changes, and the caller learns it.
    ScriptedMessages msgs;
    G.gDataFile = fx.dataDir + "ない.mdb";
    G.g顧客コード = 3;
    // Reading from a missing file gives false and leaves the code and name as they were, unlike a
    // missing customer, which resets the code to 0.
    QVERIFY(!Read顧客情報("code"));
    QCOMPARE(G.g顧客コード, 3);
    QCOMPARE(G.g顧客名称, QString("名無し"));
    QCOMPARE(msgs.shown.size(), size_t(1));
    QVERIFY(msgs.shown[0].text.startsWith("顧客マスタ を読み込めませんでした。"));
    // Get前回残高 also reports an unreadable file, with an empty optional and a second message naming
    // 顧客元帳.
    QCOMPARE(Get前回残高(3, QDateTime(QDate(2024, 5, 1), QTime(0, 0))), std::optional<Currency>());
    QCOMPARE(msgs.shown.size(), size_t(2));
    QVERIFY(msgs.shown[1].text.startsWith("顧客元帳 を読み込めませんでした。"));
}

// At 10:00:05 the rows at that same second are excluded, leaving 1000; at 10:00:06 the last of the
// three 10:00:05 rows is slip 11 kind 5, giving 1500; the 12:00 row has no balance and is passed
// over; customer 2's row never counts.
void TestHelpers::balanceBefore_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("before every row") << "2024/05/01 00:00:00" << qint64(0);
    QTest::newRow("strictly before") << "2024/05/01 10:00:05" << qint64(1000);
    QTest::newRow("after same-second rows") << "2024/05/01 10:00:06" << qint64(1500);
    QTest::newRow("skips empty balance") << "2024/05/02 00:00:00" << qint64(1500);
    QTest::newRow("payment day end") << "2024/05/03 00:00:00" << qint64(700);
}

void TestHelpers::balanceBefore()
{
    QFETCH(QString, moment);
    QFETCH(qint64, expected);
    DataFolderFixture fx;
    {
        Db db = fx.data();
        addLedger(db, 1, "2024/05/01 10:00:00", 10, 1, 0, 1000);
        // Same moment: kind 5 after kind 1; a later slip number after an earlier one.
        addLedger(db, 1, "2024/05/01 10:00:05", 11, 1, 0, 1400);
        addLedger(db, 1, "2024/05/01 10:00:05", 11, 5, 1, 1500);
        addLedger(db, 1, "2024/05/01 10:00:05", 3, 1, 0, 1200);
        addLedger(db, 1, "2024/05/01 12:00:00", 12, 1, 0, QVariant());  // a line without amount
        addLedger(db, 1, "2024/05/02 23:59:59", 9999999, 21, 0, 700);
        addLedger(db, 2, "2024/04/01 10:00:00", 1, 1, 0, 99999);  // another customer
    }
    // dateTimeFromText parses the "yyyy/MM/dd hh:mm:ss" text of each row; the result is
    // dereferenced, so every moment in the table must parse.
    QCOMPARE(Get前回残高(1, *dateTimeFromText(moment)), std::optional<Currency>(Currency::fromInt(expected)));
}

void TestHelpers::codeListRegistration()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        // Names 単位 codes up to "05", compared as text, so the first unnamed slot is "06", where 箱
        // lands.
        db.exec(R"(UPDATE "コードマスタ" SET "sname" = 'u' || "code" WHERE "kcode" = '単位' AND "code" <= '05')");
        // Names every 担当 slot, so a new 担当 has nowhere to go and the call returns false.
        db.exec(R"(UPDATE "コードマスタ" SET "sname" = 'p' || "code" WHERE "kcode" = '担当')");
        db.exec(R"(DELETE FROM "コードマスタ" WHERE "kcode" = '見積ランク')");
    }
    auto slot = [&](const QString& kind, const QString& name) {
        return fx.data().scalar(R"(SELECT "code" FROM "コードマスタ" WHERE "kcode" = ? AND "sname" = ?)", {kind, name}).toString();
    };
    // With the company's 単位 flag off the call returns an empty optional and writes nothing; with
    // it on, the first call adds the name (true), and the repeat finds it already listed (false).
    G.g自社単位登録 = false;
    QCOMPARE(AutoEntryコードマスタ(bookOf(G), G, "単位", "箱"), std::optional<bool>());
    QCOMPARE(slot("単位", "箱"), QString());
    G.g自社単位登録 = true;
    QCOMPARE(AutoEntryコードマスタ(bookOf(G), G, "単位", "箱"), std::optional<bool>(true));
    QCOMPARE(slot("単位", "箱"), QString("06"));
    QCOMPARE(AutoEntryコードマスタ(bookOf(G), G, "単位", "箱"), std::optional<bool>(false));
    // Width counts: half-width katakana is another name.
    QCOMPARE(AutoEntryコードマスタ(bookOf(G), G, "単位", "ｹｰｽ"), std::optional<bool>(true));
    QCOMPARE(AutoEntryコードマスタ(bookOf(G), G, "単位", "ケース"), std::optional<bool>(true));
    G.g自社担当登録 = true;
    QCOMPARE(AutoEntryコードマスタ(bookOf(G), G, "担当", "新人"), std::optional<bool>(false));  // 30 slots full
    QCOMPARE(AutoEntryコードマスタ(bookOf(G), G, "見積ランク", "A"), std::optional<bool>(false));  // kind without rows
    // メモ is not gated by any company flag in this test, so it registers while only the 単位 and 担当
    // flags are set.
    QCOMPARE(AutoEntryコードマスタ(bookOf(G), G, "メモ", "ungated"), std::optional<bool>(true));
    {
        Db db = fx.data();
        // AutoEntry入金金種 takes an open Db rather than the settings, and 手形 lands in slot "04".
        AutoEntry入金金種(db, "手形");
    }
    QCOMPARE(slot("入金金種", "手形"), QString("04"));
}

void TestHelpers::newCodes()
{
    // An empty product table starts codes at 1.
    DataFolderFixture fx;
    // New customer codes come from the customer table (its own tests).
    QCOMPARE(GetNew商品コード(bookOf(G)), std::optional<ProductCode>(1));
    {
        // A code past 32 bits (loaded from a file written elsewhere) is passed over.
        Db work = fx.work();
        // The largest usable code among 4, 0 and 2 is 4, so the next code is 5; 4294967297 does
        // not fit 32 bits and is skipped.
        for (qint64 c : {4LL, 0LL, 4294967297LL, 2LL}) work.exec(R"(INSERT INTO "w商品マスタ" ("code") VALUES (?))", {c});
    }
    QCOMPARE(GetNew商品コード(bookOf(G)), std::optional<ProductCode>(5));
    ScriptedMessages msgs;
    // The last code there can be: no new product code, and the operator is told why.
    fx.work().exec(R"(INSERT INTO "w商品マスタ" ("code") VALUES (2147483647))");
    QCOMPARE(GetNew商品コード(bookOf(G)), std::optional<ProductCode>());
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown[0].text, QString("商品コードが上限の 2147483647 に達しているため、新しい商品を登録できません。"));
    // An unreadable work file is no empty table: no code, and a message.
    G.gWorkFile = fx.dataDir + "ない.mdb";
    QCOMPARE(GetNew商品コード(bookOf(G)), std::optional<ProductCode>());
    QCOMPARE(msgs.shown.size(), size_t(2));
    QVERIFY(msgs.shown[1].text.startsWith("商品マスタ を読み込めませんでした。"));
}

void TestHelpers::postalAddress()
{
    DataFolderFixture fx;
    // With the postal file missing the lookup gives an empty optional.
    QCOMPARE(Seek住所with郵便番号(G.gYubinFile, "1000001"), std::optional<QString>());
    QVERIFY(!QFile::exists(G.gYubinFile));  // looking never creates the file
    {
        Db y = Db::create(G.gYubinFile, DbKind::Postal);
        // Two rows share 1000001, and 0600000 has a NULL town name, so the lookups below show
        // which row wins and how a NULL joins the address.
        y.exec(R"(INSERT INTO "郵便番号" ("番号", "県漢字", "市町村漢字", "町名漢字") VALUES
                  ('1000001', '東京都', '千代田区', '千代田'), ('1000001', '東京都', '千代田区', '二行目'),
                  ('0600000', '北海道', '札幌市中央区', NULL))");
    }
    // The first 1000001 row is used; for 0600000 the NULL town adds nothing to 北海道札幌市中央区.
    QCOMPARE(Seek住所with郵便番号(G.gYubinFile, "1000001"), std::optional<QString>("東京都千代田区千代田"));
    QCOMPARE(Seek住所with郵便番号(G.gYubinFile, "0600000"), std::optional<QString>("北海道札幌市中央区"));
    // The lookup matches the stored seven digits exactly, so the hyphenated form and an unknown
    // code both find nothing.
    QCOMPARE(Seek住所with郵便番号(G.gYubinFile, "100-0001"), std::optional<QString>());
    QCOMPARE(Seek住所with郵便番号(G.gYubinFile, "9999999"), std::optional<QString>());
}

// Only seven characters without a hyphen gain one after the third digit; hyphenated, shorter and
// empty text come back unchanged.
void TestHelpers::formatPostalCode_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("seven digits") << "1234567" << "123-4567";
    QTest::newRow("has hyphen") << "123-4567" << "123-4567";
    QTest::newRow("five digits") << "12345" << "12345";
    QTest::newRow("empty") << "" << "";
}

void TestHelpers::formatPostalCode()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(Format郵便番号(in), out);
}

// The rows show mode 1 dropping the delimiter, mode 2 taking the text before the first delimiter
// (empty when it leads), and mode 0 the text after it; mode 3 gives nothing, unless the delimiter
// is absent, in which case the whole text is returned.
void TestHelpers::cutStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("postal without hyphen") << "123-4567" << "-" << 1 << QVariant("1234567");
    QTest::newRow("screen words of caption") << "売上伝票  New Data" << " " << 2 << QVariant("売上伝票");
    QTest::newRow("after delimiter") << "123-4567" << "-" << 0 << QVariant("4567");
    QTest::newRow("unknown mode") << "123-4567" << "-" << 3 << QVariant();
    QTest::newRow("no delimiter, mode 2") << "売上伝票" << " " << 2 << QVariant("売上伝票");
    QTest::newRow("no delimiter, mode 3") << "売上伝票" << " " << 3 << QVariant("売上伝票");
    QTest::newRow("menu caption") << "  メインメニュー" << " " << 2 << QVariant("");
}

void TestHelpers::cutStr()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(int, mode);
    QFETCH(QVariant, expected);
    const auto got = CutStr(text, delimiter, mode);
    QCOMPARE(got.has_value(), expected.isValid());
    if (got) QCOMPARE(*got, expected.toString());
}

// ChkInputLen is called with a limit of 40 characters; each character counts one whatever its
// width, over-long text is cut back to 40, and the box beeps and takes focus once.
void TestHelpers::inputLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QString>("after");
    QTest::newRow("40 kanji fit 40") << QString(40, QChar(u'漢')) << true << QString(40, QChar(u'漢'));
    QTest::newRow("41 kanji do not") << QString(41, QChar(u'漢')) << false << QString(40, QChar(u'漢'));
    QTest::newRow("half-width counts one") << QString(41, QChar('a')) << false << QString(40, QChar('a'));
    QTest::newRow("wave dash counts one") << QString(45, QChar(u'〜')) << false << QString(40, QChar(u'〜'));
    // 40 kanji plus one surrogate pair is 41 characters in 42 UTF-16 units; the cut keeps the 40
    // kanji and does not split the pair.
    QTest::newRow("a surrogate pair counts one") << QString(40, QChar(u'漢')) + QString::fromUcs4(U"𠮷") << false
                                                 << QString(40, QChar(u'漢'));
    // 39 kanji plus the pair is 40 characters though 41 QChars, so it fits untouched.
    QTest::newRow("40 with a surrogate pair fit") << QString(39, QChar(u'漢')) + QString::fromUcs4(U"𠮷") << true
                                                  << QString(39, QChar(u'漢')) + QString::fromUcs4(U"𠮷");
    QTest::newRow("empty") << QString() << true << QString();
}

void TestHelpers::inputLength()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(QString, after);
    FakeBox box;
    box.t = text;
    QCOMPARE(ChkInputLen(box, 40), fits);
    QCOMPARE(box.t, after);
    QCOMPARE(box.beeps, fits ? 0 : 1);
    QCOMPARE(box.focus, fits ? 0 : 1);
}

// Of the ticks 0, 0, 1 and 1, the first ticked row is the third inserted, so SeekTrueRow returns 1
// and sets row to 3.
void TestHelpers::tickedRow()
{
    DataFolderFixture fx;
    Db work = fx.work();
    for (int tick : {0, 0, 1, 1}) work.exec(R"(INSERT INTO "w商品マスタ" ("チェック") VALUES (?))", {tick});
    std::int64_t row = 0;
    QCOMPARE(SeekTrueRow(work, "w商品マスタ", "チェック", &row), 1);
    QCOMPARE(row, 3);
    work.exec(R"(UPDATE "w商品マスタ" SET "チェック" = 0)");
    QCOMPARE(SeekTrueRow(work, "w商品マスタ", "チェック", &row), 0);
    // A failed read is no "nothing ticked".
    QVERIFY_THROWS_EXCEPTION(DbError, SeekTrueRow(work, "w商品マスタ", "ない列"));
}

void TestHelpers::clearHandOvers()
{
    // Starts from reset shared state so the three hand-over fields set next are the only ones in
    // play.
    resetSharedState();
    G.g見積転記Flag = true;
    G.g見積転記売伝番号 = "12";
    G.g見積転記見積番号 = "3";
    Clear見積転記();
    QVERIFY(!G.g見積転記Flag);
    QVERIFY(G.g見積転記売伝番号.isEmpty() && G.g見積転記見積番号.isEmpty());

}

// Unlisted columns take their defaults (外税, 切り捨て, 伝票, the slip titles, する); the stored rates 80000
// and 100000 load as 8 and 10, and 0 in 敬称登録 loads as false.
void TestHelpers::companySettings()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        db.exec(R"(DELETE FROM "自社情報")");
        db.exec(R"(INSERT INTO "自社情報" ("顧客名", "税率", "税実施", "税率2", "メモインデント数", "顧客登録",
                   "年号", "請求書LeftMargin", "敬称登録") VALUES ('自社', 80000, '2019/10/01', 100000, 3, 1, '和暦', 250, 0))");
    }
    // Set beforehand so the loaded 2019/10/01 is seen to replace it.
    G.g自社税実施 = QDate(2000, 1, 1);
    QVERIFY(Load自社情報());
    QCOMPARE(G.g自社顧客名, QString("自社"));
    QCOMPARE(G.g自社税区分, QString("外税"));
    QCOMPARE(G.g自社税端数, QString("切り捨て"));
    QCOMPARE(G.g自社税処理, QString("伝票"));
    QCOMPARE(G.g自社税率, Currency::fromInt(8));
    QCOMPARE(G.g自社税率2, Currency::fromInt(10));
    QCOMPARE(G.g自社税実施, QDate(2019, 10, 1));
    QCOMPARE(G.g自社メモインデント数, std::int16_t(3));
    QCOMPARE(G.g自社商品インデント数, std::int16_t(0));
    QVERIFY(G.g自社顧客登録);
    QVERIFY(!G.g自社敬称登録);
    QVERIFY(!G.g自社商品登録);
    QCOMPARE(G.g自社年号, QString("和暦"));
    QCOMPARE(G.g自社請求書LeftMargin, 250);
    QCOMPARE(G.g自社売伝タイトル1, QString("売上伝票"));
    QCOMPARE(G.g自社売伝タイトル2, QString("請求書"));
    QCOMPARE(G.g自社売伝タイトル3, QString("売上伝票(控)"));
    QCOMPARE(G.g自社請求書タイトル, QString("請求明細書"));
    QCOMPARE(G.g自社クイック読込, QString("する"));

    // A NULL 税実施 loads as a null QDate, an empty 年号 as 西暦, and a NULL indent as 0.
    fx.data().exec(R"(UPDATE "自社情報" SET "税実施" = NULL, "年号" = '', "商品インデント数" = 2, "メモインデント数" = NULL)");
    QVERIFY(Load自社情報());
    QVERIFY(G.g自社税実施.isNull());
    QCOMPARE(G.g自社年号, QString("西暦"));
    QCOMPARE(G.g自社商品インデント数, std::int16_t(2));
    QCOMPARE(G.g自社メモインデント数, std::int16_t(0));

    // An empty table changes nothing but the defaults.
    fx.data().exec(R"(DELETE FROM "自社情報")");
    QVERIFY(Load自社情報());
    QCOMPARE(G.g自社顧客名, QString());
    QCOMPARE(G.g自社税区分, QString("外税"));
}

// The second file is made from the template, so nothing set in the first may show through once
// gDataFile points to it; 税率2 comes from the template as 10.
void TestHelpers::companySettingsDoNotLeakBetweenFiles()
{
    DataFolderFixture fx;
    fx.data().exec(R"(UPDATE "自社情報" SET "顧客名" = '一社目', "取引銀行1" = '銀行', "単位登録" = 1)");
    const QString second = fx.dataDir + "OzkData2.mdb";
    createDataFileFromTemplate(G.gOrgDataFile, second);
    QVERIFY(Load自社情報());
    QCOMPARE(G.g自社顧客名, QString("一社目"));
    G.gDataFile = second;
    QVERIFY(Load自社情報());
    QCOMPARE(G.g自社顧客名, QString());
    QCOMPARE(G.g自社取引銀行1, QString());
    QCOMPARE(G.g自社税率2, Currency::fromInt(10));
    // A missing file gives false and resets 税率2 to an empty Currency, while 税区分 keeps its default
    // 外税.
    G.gDataFile = fx.dataDir + "ない.mdb";
    QVERIFY(!Load自社情報());
    QCOMPARE(G.g自社税率2, Currency());
    QCOMPARE(G.g自社税区分, QString("外税"));
}

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"

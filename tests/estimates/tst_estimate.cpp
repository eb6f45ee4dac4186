// Estimates without a screen: the totals under both tax rates, saving (the
// lines, the tax line, the header, the counter), reading back, deleting,
// the automatic registration of customers and products, the refusals, and
// the hand-over of an estimate to the sales slip with the link a saved slip
// writes back.
#include "clock.h"
#include "company.h"
#include "counters.h"
#include "estimate_fixture.h"
#include "estimate_handover.h"
#include "estimate_work.h"
#include "message_seam.h"
#include "sales_slip.h"
#include "shared_state.h"
#include "slip_from_estimate.h"

#include <QTest>

using namespace estfx;

Q_DECLARE_METATYPE(EstimateRefusal)

namespace {

QString shown(const std::optional<Currency>& v) { return v ? v->toString() : QStringLiteral("空"); }
QString totalsOf(const 見積書& e) { return QStringList{shown(e.税抜計), shown(e.税計), shown(e.合計)}.join('/'); }

int rowCount(Db& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Db::ident(table))).toInt();
}

// The columns of a table as "name type", in order.
QStringList columnsOf(Db& db, const QString& table)
{
    QStringList cols;
    QSqlQuery q = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Db::ident(table)));
    while (q.next()) cols << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
    return cols;
}

// Every row of a line table, every column, in row order.
QStringList tableRows(Db& db, const QString& table)
{
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Db::ident(table)));
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < q.record().count(); ++i) c << text(q.value(i));
        rows << c.join('|');
    }
    return rows;
}

}  // namespace

class TestEstimate : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        msgs = std::make_unique<ScriptedMessages>();
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
        QVERIFY(Load自社情報());  // 8 % before 2019/10/01, 10 % from it; registration on
        G.g自社税計算 = true;
        G.g自社クイック読込 = QStringLiteral("する");
    }
    void cleanup()
    {
        Clock::reset();
        msgs.reset();
        fx.reset();
    }

    void totals_data();
    void totals();
    void savedLinesTaxLineAndHeader();
    void readBackShowsWhatWasSaved();
    void noTaxLineWithoutTax_data();
    void noTaxLineWithoutTax();
    void customerRegistrationKeepsTaxPlaceAndClosingDay();
    void registrationOffStoresTheCodeOfTheName();
    void nameUnderALongCodeIsRefused_data();
    void nameUnderALongCodeIsRefused();
    void productRegistration();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void valuesBeyondLimitsWriteNothing();
    void entryCheckNamesTheField_data();
    void entryCheckNamesTheField();
    void deleteAndTheCounter();
    void failureLeavesFileAsItWas_data();
    void failureLeavesFileAsItWas();
    void resaveKeepsTheSlipLink();
    void workLineTablesMatchByPosition();
    void transferHandsOverHeaderAndLines();
    void transferAnsweredNoChangesNothing();
    void savedSlipLinksTheEstimate();

private:
    std::unique_ptr<DataFolderFixture> fx;
    std::unique_ptr<ScriptedMessages> msgs;
};

// The totals of Calc明細 by the rate of the date: 8 % before 税実施
// (2019/10/01), 10 % from it on.
void TestEstimate::totals_data()
{
    QTest::addColumn<bool>("taxOn");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<qint64>("taxable");
    QTest::addColumn<qint64>("exempt");
    QTest::addColumn<QString>("expected");  // 税抜計/税計/合計

    QTest::newRow("外税 8% before 税実施") << true << "2019/09/30" << "外税" << "切り捨て" << 10000LL << 2000LL << "12000/800/12800";
    QTest::newRow("外税 10% on 税実施") << true << "2019/10/01" << "外税" << "切り捨て" << 10000LL << 2000LL << "12000/1000/13000";
    QTest::newRow("内税 10%") << true << "2024/05/10" << "内税" << "切り捨て" << 11000LL << 2000LL << "12000/1000/13000";
    QTest::newRow("内税 8% truncated") << true << "2019/09/30" << "内税" << "切り捨て" << 1000LL << 0LL << "926/74/1000";
    QTest::newRow("外税 8% 四捨五入") << true << "2019/09/30" << "外税" << "四捨五入" << 1010LL << 0LL << "1010/81/1091";
    QTest::newRow("外税 8% 切り上げ") << true << "2019/09/30" << "外税" << "切り上げ" << 1001LL << 0LL << "1001/81/1082";
    QTest::newRow("every line exempt") << true << "2024/05/10" << "外税" << "切り捨て" << 0LL << 3000LL << "3000/0/3000";
    QTest::newRow("非課税 kind") << true << "2024/05/10" << "非課税" << "切り捨て" << 5000LL << 0LL << "5000/空/5000";
    QTest::newRow("sum 0") << true << "2024/05/10" << "外税" << "切り捨て" << 0LL << 0LL << "空/空/0";
    QTest::newRow("tax calculation off") << false << "2024/05/10" << "外税" << "切り捨て" << 10000LL << 2000LL << "空/空/12000";
}

void TestEstimate::totals()
{
    QFETCH(bool, taxOn);
    QFETCH(QString, date);
    QFETCH(QString, kind);
    QFETCH(QString, rounding);
    QFETCH(qint64, taxable);
    QFETCH(qint64, exempt);
    QFETCH(QString, expected);
    G.g自社税計算 = taxOn;
    std::vector<見積明細> lines;
    if (taxable) lines.push_back(item("品物", 1, taxable));
    if (exempt) lines.push_back(item("運賃", 1, exempt, true));
    lines.push_back(memo("  ご注文ありがとうございます"));
    見積書 e = estimate(1, date, "山田商店", lines, kind);
    e.税端数 = rounding;
    Calc明細(e, G);
    QCOMPARE(totalsOf(e), expected);
}

// Named lines in grid order numbered from 0 (the blank line between them
// skipped, the indent dropped), the tax line " 消費税" last, the header, and
// the counter raised.
void TestEstimate::savedLinesTaxLineAndHeader()
{
    Db db = fx->data();
    addCustomer(db, 1, "山田商店", {{"税処理", "伝票"}});
    見積書 e = estimate(12, "2024/05/10", "山田商店",
                        {item("  りんご", 3, 100), memo("   お届け物"), bare(""), item(" 箱", 1, 200, true)});
    e.顧客コード = 1;
    e.担当者 = "鈴木";
    e.ふりがな = "やまだ";
    e.郵便番号 = "1000001";
    e.住所1 = "東京都千代田区";
    e.電話番号 = "03-1111-2222";
    e.敬称 = "様";
    e.ランク = "A";
    e.納期 = QDate(2024, 6, 1);
    e.支払条件 = "月末締翌月末払";
    e.受渡場所 = "貴社指定場所";
    e.有効期限 = "1ヶ月";
    QCOMPARE(Entry見積書(db, G, e), EstimateRefusal::None);
    QCOMPARE(estimateRows(db, 12),
             (QStringList{"1|0|1|2024/05/10|鈴木|1|りんご|個|100|3|300|0|0",
                          "1|1|1|2024/05/10|鈴木|NULL|お届け物|NULL|NULL|NULL|NULL|0|1",
                          "1|2|1|2024/05/10|鈴木|2|箱|個|200|1|200|1|0",
                          "5|1|1|2024/05/10|NULL|NULL| 消費税|NULL|NULL|NULL|30|0|0"}));
    QCOMPARE(headerOf(db, 12, R"("日付", "顧客コード", "名称", "ふりがな", "担当者", "郵便番号", "住所1", "住所2", "税区分",
                                  "税端数", "電話番号", "敬称", "クイック読込", "ランク", "消費税", "税抜計", "金額", "納期",
                                  "売上伝票番号", "支払条件", "受渡場所", "有効期限")"),
             QString("2024/05/10|1|山田商店|やまだ|鈴木|1000001|東京都千代田区|NULL|外税|切り捨て|03-1111-2222|様|する|A|30|500|"
                     "530|2024/06/01|NULL|月末締翌月末払|貴社指定場所|1ヶ月"));
    QCOMPARE(db.scalar(R"(SELECT "見積書番号MAX" FROM "自社情報")").toInt(), 12);
    QCOMPARE(totalsOf(e), QString("500/30/530"));
}

void TestEstimate::readBackShowsWhatWasSaved()
{
    Db db = fx->data();
    G.g自社商品インデント数 = 1;
    G.g自社メモインデント数 = 2;
    G.g自社メモ太字 = true;
    G.g自社顧客登録 = false;
    見積書 e = estimate(3, "2019/09/30", "見込客", {item("りんご", 10, 100), memo("お届け物")});
    QCOMPARE(Entry見積書(db, G, e), EstimateRefusal::None);
    // The stored tax line is not read: the tax is computed again, under the
    // rate of the stored date, from the header's tax kind.
    db.exec(R"(UPDATE "見積書" SET "金額" = 99990000 WHERE "伝票区分" = 5)");
    const auto back = Read見積書(db, G, 3);
    QVERIFY(back);
    QCOMPARE(back->日付, QDate(2019, 9, 30));
    QVERIFY(!back->顧客コード);
    QCOMPARE(back->顧客名, QString("見込客"));
    QCOMPARE(back->明細.size(), size_t(2));
    QCOMPARE(back->明細[0].商品名, QString(" りんご"));
    QCOMPARE(back->明細[1].商品名, QString("  お届け物"));
    QVERIFY(back->明細[1].メモ && back->明細[1].Bold);
    QCOMPARE(totalsOf(*back), QString("1000/80/1080"));
    // Fields stored Null come back null: the screen keeps its first entries.
    QVERIFY(back->支払条件.isNull() && back->受渡場所.isNull() && back->有効期限.isNull());
    QVERIFY(back->ランク.isNull());
    QVERIFY(!back->納期.isValid());
    QVERIFY(!back->売上伝票番号);
    QVERIFY(!Read見積書(db, G, 4));
}

void TestEstimate::noTaxLineWithoutTax_data()
{
    QTest::addColumn<bool>("taxOn");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("total");
    QTest::newRow("tax calculation off") << false << "外税" << "1000";
    QTest::newRow("非課税 kind") << true << "非課税" << "1000";
}

void TestEstimate::noTaxLineWithoutTax()
{
    QFETCH(bool, taxOn);
    QFETCH(QString, kind);
    QFETCH(QString, total);
    G.g自社税計算 = taxOn;
    Db db = fx->data();
    見積書 e = estimate(5, "2024/05/10", "山田商店", {item("りんご", 10, 100)}, kind);
    QCOMPARE(Entry見積書(db, G, e), EstimateRefusal::None);
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "見積書" WHERE "伝票区分" = 5)").toInt(), 0);
    QCOMPARE(headerOf(db, 5, R"("消費税", "金額")"), "NULL|" + total);
}

// Registration writes the estimate's customer block into the customer of
// the name but never its 税処理 or 締日; a new name is a new customer under
// the highest code plus one, with 税処理 and 締日 Null.
void TestEstimate::customerRegistrationKeepsTaxPlaceAndClosingDay()
{
    Db db = fx->data();
    addCustomer(db, 3, "山田商店",
                {{"ふりがな", "やまだ"}, {"税処理", "請求書"}, {"締日", 20}, {"支払日", 10}, {"支払月", "翌月"},
                 {"クイック読込", "しない"}, {"税区分", "内税"}});
    見積書 e = estimate(1, "2024/05/10", "山田商店", {item("りんご", 1, 100)});
    e.ふりがな = "やまだしょうてん";
    e.住所1 = "大阪府";
    e.電話番号 = "06-0000-0000";
    e.郵便番号 = "5300001";
    e.敬称 = "御中";
    e.クイック読込 = "する";
    QCOMPARE(Entry見積書(db, G, e), EstimateRefusal::None);
    QCOMPARE(e.顧客コード, std::optional<CustomerCode>(3));
    QCOMPARE(customerOf(db, 3, R"("名称", "ふりがな", "住所1", "電話番号", "郵便番号", "敬称", "クイック読込", "税区分", "税端数",
                                  "税処理", "締日", "支払日", "支払月")"),
             QString("山田商店|やまだしょうてん|大阪府|06-0000-0000|5300001|御中|する|外税|切り捨て|請求書|20|10|翌月"));

    見積書 fresh = estimate(2, "2024/05/10", "新規商事", {item("みかん", 1, 50)});
    QCOMPARE(Entry見積書(db, G, fresh), EstimateRefusal::None);
    QCOMPARE(fresh.顧客コード, std::optional<CustomerCode>(4));
    QCOMPARE(customerOf(db, 4, R"("名称", "税区分", "税処理", "締日")"), QString("新規商事|外税|NULL|NULL"));
    QCOMPARE(headerOf(db, 2, R"("顧客コード")"), QString("4"));
    QCOMPARE(estimateRows(db, 2).first().section('|', 2, 2), QString("4"));
}

// With registration off nothing is written; the code follows the name: the
// customer of the name, or none for a prospect, whatever code the screen held.
void TestEstimate::registrationOffStoresTheCodeOfTheName()
{
    G.g自社顧客登録 = false;
    G.g自社商品登録 = false;
    Db db = fx->data();
    addCustomer(db, 7, "山田商店");
    見積書 known = estimate(1, "2024/05/10", "山田商店", {item("新製品", 2, 500)});
    QCOMPARE(Entry見積書(db, G, known), EstimateRefusal::None);
    QCOMPARE(headerOf(db, 1, R"("顧客コード")"), QString("7"));

    見積書 prospect = estimate(2, "2024/05/10", "見込客", {item("新製品", 2, 500)});
    prospect.顧客コード = 7;  // the customer shown before the name was typed
    QCOMPARE(Entry見積書(db, G, prospect), EstimateRefusal::None);
    QCOMPARE(headerOf(db, 2, R"("顧客コード", "名称")"), QString("NULL|見込客"));
    QCOMPARE(estimateRows(db, 2),
             (QStringList{"1|0|NULL|2024/05/10|NULL|NULL|新製品|個|500|2|1000|0|0",
                          "5|1|NULL|2024/05/10|NULL|NULL| 消費税|NULL|NULL|NULL|100|0|0"}));
    QCOMPARE(rowCount(db, "顧客マスタ"), 1);
    QCOMPARE(rowCount(db, "商品マスタ"), 0);
}

void TestEstimate::nameUnderALongCodeIsRefused_data()
{
    QTest::addColumn<bool>("registration");
    QTest::newRow("registration on") << true;
    QTest::newRow("registration off") << false;
}

// The name of a customer stored only under a code past 2147483647 (a file
// written elsewhere) is that customer, which an estimate cannot take: the
// save is refused naming the code, registration on or off, and nothing is
// written (no second customer of the name, no estimate without it).
void TestEstimate::nameUnderALongCodeIsRefused()
{
    QFETCH(bool, registration);
    G.g自社顧客登録 = registration;
    fx->data().exec(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (4294967297, '遠方商事'))");
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    見積書 e = estimate(1, "2024/05/10", "遠方商事", {item("新製品", 2, 500)});
    const EstimateResult r = Entry見積書(bookOf(G), G, e);
    QVERIFY(!r.done);
    QCOMPARE(r.focus, EstimateField::CustomerName);
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown[0].text, QString("顧客コード 4294967297 は上限の 2147483647 を超えているため、この画面では使えません。"));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QVERIFY(!e.顧客コード);
}

// A line registers a product when it has a name, is not a memo line and
// has a 単価 or a 数量; lines after a blank line too; 非課税 is never written.
void TestEstimate::productRegistration()
{
    Db db = fx->data();
    addProduct(db, 5, "りんご", "kg", 90, true);
    見積書 e = estimate(1, "2024/05/10", "山田商店",
                        {item(" りんご", 2, 120), memo("みかん"), bare("ぶどう"), bare(""), item("新品種", 1, 300, true)});
    e.明細[4].単位 = "房";
    QCOMPARE(Entry見積書(db, G, e), EstimateRefusal::None);
    QSqlQuery q = db.exec(R"(SELECT "code", "名称", "単位", "単価", "非課税" FROM "商品マスタ" ORDER BY "code")");
    QStringList products;
    while (q.next()) products << QStringList{text(q.value(0)), text(q.value(1)), text(q.value(2)), money(q.value(3)), text(q.value(4))}.join('|');
    QCOMPARE(products, (QStringList{"5|りんご|個|120|1", "6|新品種|房|300|0"}));
    QCOMPARE(e.明細[4].商品コード, std::optional<ProductCode>(6));
    QVERIFY(!e.明細[0].商品コード);  // found by name: the line keeps its code
    QCOMPARE(estimateRows(db, 1).at(3).section('|', 5, 6), QString("6|新品種"));
}

void TestEstimate::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("named");
    QTest::addColumn<EstimateRefusal>("why");
    QTest::newRow("no number") << " " << true << "山田商店" << true << EstimateRefusal::NoNumber;
    QTest::newRow("number 0") << "0" << true << "山田商店" << true << EstimateRefusal::NumberOutOfRange;
    QTest::newRow("number 9999999") << "9999999" << true << "山田商店" << true << EstimateRefusal::NumberOutOfRange;
    QTest::newRow("number not whole") << "1.5" << true << "山田商店" << true << EstimateRefusal::NumberOutOfRange;
    QTest::newRow("no date") << "1" << false << "山田商店" << true << EstimateRefusal::NoDate;
    QTest::newRow("no name") << "1" << true << "" << true << EstimateRefusal::NoCustomerName;
    QTest::newRow("no named line") << "1" << true << "山田商店" << false << EstimateRefusal::NoLines;
}

void TestEstimate::refusalsWriteNothing()
{
    QFETCH(QString, number);
    QFETCH(bool, dated);
    QFETCH(QString, name);
    QFETCH(bool, named);
    QFETCH(EstimateRefusal, why);
    Db db = fx->data();
    見積書 e = estimate(1, "2024/05/10", name, {named ? item("新製品", 1, 100) : bare("  ")});
    e.伝票番号 = number;
    if (!dated) e.日付 = QDate();
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    QCOMPARE(Entry見積書(db, G, e), why);
    QCOMPARE(rowCount(db, "見積書ヘッダ"), 0);
    QCOMPARE(rowCount(db, "顧客マスタ"), 0);
    QCOMPARE(rowCount(db, "商品マスタ"), 0);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

// An estimate whose line or sums lie beyond the limits where its
// arithmetic is exact is refused, naming what lies beyond, before anything
// is written.
void TestEstimate::valuesBeyondLimitsWriteNothing()
{
    Db db = fx->data();
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    const std::pair<std::vector<見積明細>, QString> cases[] = {
        {{item("箱", 100, 99999999), item("箱", 100, 99999999)}, "税抜計"},
        {{item("りんご", 1, 100), item("箱", 1000000, 1)}, "2行目の数量"},
    };
    for (const auto& [lines, subject] : cases) {
        見積書 e = estimate(1, "2024/05/10", "山田商店", lines);
        QCOMPARE(CheckEstimateLimits(e, G)->subject, subject);
        QCOMPARE(Entry見積書(db, G, e), EstimateRefusal::AmountOutOfRange);
        msgs->clear();
        const EstimateResult r = Entry見積書(bookOf(G), G, e);
        QVERIFY(!r.done);
        QCOMPARE(r.beyond->subject, subject);
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(msgs->shown[0].text, subject + "が指定範囲外です。確認してください");
    }
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    // One line of 9,999,999,900 with its tax is beyond as well (合計).
    見積書 taxed = estimate(1, "2024/05/10", "山田商店", {item("箱", 100, 99999999)});
    QCOMPARE(CheckEstimateLimits(taxed, G)->subject, QString("合計"));
    // Under 内税, and without the tax computed, the lines' sum is 合計.
    const std::vector<見積明細> twoLines{item("箱", 100, 99999999), item("箱", 1, 100)};
    QCOMPARE(CheckEstimateLimits(estimate(1, "2024/05/10", "山田商店", twoLines, 税区分::内税.toString()), G)->subject,
             QString("合計"));
    G.g自社税計算 = false;
    QCOMPARE(CheckEstimateLimits(estimate(1, "2024/05/10", "山田商店", twoLines), G)->subject, QString("合計"));
}

void TestEstimate::entryCheckNamesTheField_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("number") << "" << "山田商店" << "りんご" << int(EstimateField::Number) << "入力必須項目が空白です。";
    QTest::newRow("range") << "10000000" << "山田商店" << "りんご" << int(EstimateField::Number)
                           << "見積番号が指定範囲外です。確認してください";
    QTest::newRow("name") << "1" << "" << "りんご" << int(EstimateField::CustomerName) << "入力必須項目が空白です。";
    QTest::newRow("first line blank") << "1" << "山田商店" << "" << int(EstimateField::Lines) << "登録商品データがありません。";
}

// The check looks at the first line only: a second line with a name does
// not make up for a blank first line.
void TestEstimate::entryCheckNamesTheField()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, firstLine);
    QFETCH(int, field);
    QFETCH(QString, message);
    見積書 e = estimate(1, "2024/05/10", name, {bare(firstLine), item("二行目", 1, 100)});
    e.伝票番号 = number;
    QCOMPARE(int(見積書EntryCheck(e, G).focus), field);
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown.back().text, message);
}

void TestEstimate::deleteAndTheCounter()
{
    Db db = fx->data();
    見積書 a = estimate(8, "2024/05/10", "山田商店", {item("りんご", 1, 100)});
    見積書 b = estimate(3, "2024/05/10", "山田商店", {item("みかん", 1, 100)});
    QCOMPARE(Entry見積書(db, G, a), EstimateRefusal::None);
    QCOMPARE(Entry見積書(db, G, b), EstimateRefusal::None);
    // A lower number leaves the counter as it was.
    QCOMPARE(Exec採番(db, G, "見積書番号", "Get").toInt(), 9);
    Delete見積書(db, 8);
    QCOMPARE(estimateRows(db, 8), QStringList());
    QCOMPARE(headerOf(db, 8, "\"名称\""), QString("none"));
    QCOMPARE(headerOf(db, 3, "\"名称\""), QString("山田商店"));
    QCOMPARE(Exec採番(db, G, "見積書番号", "Get").toInt(), 9);  // not lowered

    // The command asks "n  を削除します。よろしいですか" and does nothing on No.
    msgs->queue(MsgAnswer::No);
    QVERIFY(!Delete見積書(bookOf(G), G, QStringLiteral("3")).done);
    QCOMPARE(msgs->shown.back().text, QString("3  を削除します。よろしいですか"));
    QCOMPARE(headerOf(db, 3, "\"名称\""), QString("山田商店"));
    msgs->queue(MsgAnswer::Yes);
    const EstimateResult done = Delete見積書(bookOf(G), G, QStringLiteral("3"));
    QVERIFY(done.done);
    QCOMPARE(done.nextNumber, QString("9"));
    QCOMPARE(headerOf(db, 3, "\"名称\""), QString("none"));
}

void TestEstimate::failureLeavesFileAsItWas_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("remove");
    QTest::newRow("registering the customer") << R"(BEFORE INSERT ON "顧客マスタ")" << false;
    QTest::newRow("registering a product") << R"(BEFORE INSERT ON "商品マスタ")" << false;
    QTest::newRow("writing a line") << R"(BEFORE INSERT ON "見積書" WHEN NEW."行番号" = 1)" << false;
    QTest::newRow("writing the tax line") << R"(BEFORE INSERT ON "見積書" WHEN NEW."伝票区分" = 5)" << false;
    QTest::newRow("writing the header") << R"(BEFORE INSERT ON "見積書ヘッダ")" << false;
    QTest::newRow("raising the counter") << R"(BEFORE UPDATE ON "自社情報")" << false;
    QTest::newRow("deleting the header") << R"(BEFORE DELETE ON "見積書ヘッダ")" << true;
}

// A save or delete that fails at any step leaves the data file byte for
// byte as it was (the old estimate under the number included), shows the
// failed-write message and no completion message.
void TestEstimate::failureLeavesFileAsItWas()
{
    QFETCH(QString, trigger);
    QFETCH(bool, remove);
    {
        Db db = fx->data();
        見積書 old = estimate(5, "2024/05/01", "前の顧客", {item("前の品", 1, 100)});
        QCOMPARE(Entry見積書(db, G, old), EstimateRefusal::None);
        db.exec(R"(UPDATE "自社情報" SET "見積書番号MAX" = 1)");  // so that the save raises it
        db.exec("CREATE TRIGGER \"試験用の失敗\" " + trigger + " BEGIN SELECT RAISE(ABORT, '試験用の失敗'); END");
    }
    見積書 e = estimate(5, "2024/05/10", "新井商店", {item("りんご", 1, 1000), item("みかん", 2, 300)});
    const 見積書 copy = e;
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    msgs->queue(MsgAnswer::Yes);
    const EstimateResult r = remove ? Delete見積書(bookOf(G), G, QStringLiteral("5")) : Entry見積書(bookOf(G), G, e);
    QVERIFY(!r.done);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QCOMPARE(msgs->shown.back().title, QString("書込みエラー"));
    QVERIFY2(msgs->shown.back().text.contains("試験用の失敗"), qPrintable(msgs->shown.back().text));
    for (const MsgRequest& m : msgs->shown) QVERIFY(!m.title.contains("完了"));
    QCOMPARE(e.顧客コード, copy.顧客コード);
    QCOMPARE(e.明細.back().商品コード, copy.明細.back().商品コード);
}

// The slip made from an estimate stays linked when the estimate is read
// and saved again.
void TestEstimate::resaveKeepsTheSlipLink()
{
    Db db = fx->data();
    見積書 e = estimate(4, "2024/05/10", "山田商店", {item("りんご", 1, 100)});
    QCOMPARE(Entry見積書(db, G, e), EstimateRefusal::None);
    db.exec(R"(UPDATE "見積書ヘッダ" SET "売上伝票番号" = 31 WHERE "伝票番号" = 4)");
    auto back = Read見積書(db, G, 4);
    QCOMPARE(back->売上伝票番号, std::optional<std::int32_t>(31));
    QCOMPARE(Entry見積書(db, G, *back), EstimateRefusal::None);
    QCOMPARE(headerOf(db, 4, "\"売上伝票番号\""), QString("31"));
    QCOMPARE(estimateRows(db, 4).first().section('|', 6, 6), QString("りんご"));  // the indent is not stored
}

// The transfer copies the estimate's lines into the slip's by position.
void TestEstimate::workLineTablesMatchByPosition()
{
    Db work = fx->work();
    QCOMPARE(columnsOf(work, "w見積明細"), columnsOf(work, "w売伝明細"));
    QCOMPARE(columnsOf(work, "w見積明細").size(), 10);
}

// The header row, and the lines copied whole; the slip takes 締日, 税処理
// and クイック読込 from the customer of the code.
void TestEstimate::transferHandsOverHeaderAndLines()
{
    Db data = fx->data();
    addCustomer(data, 2, "山田商店", {{"締日", 20}, {"税処理", "請求書"}, {"クイック読込", "しない"}});
    見積明細 bold = memo("  お届け物");
    Write見積明細(bookOf(G), {item(" りんご", 3, 100), bare(""), bold, item("箱", 1, 200, true)});
    見積書 e = estimate(9, "2024/05/01", "山田商店", Read見積明細(bookOf(G)));
    e.顧客コード = 2;
    e.担当者 = "鈴木";
    e.住所1 = "東京都";
    e.敬称 = "";
    e.税区分 = "";  // the company's
    Db work = fx->work();
    Write見積転記ヘッダ(work, e, 15);
    work.exec(R"(INSERT INTO "w売伝明細" ("行番号", "商品名") VALUES (1, '前の伝票'))");
    QCOMPARE(tableRows(work, "w見積転記ヘッダ"),
             QStringList{"15|2024/05/01|2|山田商店|鈴木|||東京都|||切り捨て|||NULL|NULL"});

    G.g自社税処理 = "伝票";
    const 売上伝票 s = Read見積転記(work, data, G, "15", "9");
    QCOMPARE(tableRows(work, "w売伝明細"), tableRows(work, "w見積明細"));
    QCOMPARE(tableRows(work, "w売伝明細").size(), 100);
    QCOMPARE(tableRows(work, "w売伝明細").at(2).section('|', 2, 2), QString("  お届け物"));
    QCOMPARE(s.伝票番号, QString("15"));
    QCOMPARE(s.見積番号, std::optional<std::int32_t>(9));
    QCOMPARE(s.顧客コード, std::optional<CustomerCode>(2));
    QCOMPARE(QStringList({s.顧客名, s.担当者, s.住所1, s.敬称, s.税区分, s.税端数, s.税処理, s.クイック読込}).join('|'),
             QString("山田商店|鈴木|東京都||外税|切り捨て|請求書|しない"));
    QCOMPARE(s.締日, std::optional<int>(20));
    QCOMPARE(s.日付, QDate(2024, 5, 10));  // today, not the estimate's date

    // A prospect: the company's settings, no closing day.
    e.顧客コード.reset();
    e.顧客名 = "見込客";
    Write見積転記ヘッダ(work, e, 16);
    const 売上伝票 p = Read見積転記(work, data, G, "16", "9");
    QVERIFY(!p.顧客コード);
    QVERIFY(!p.締日);
    QCOMPARE(p.税処理 + "|" + p.クイック読込, QString("伝票|する"));
    QCOMPARE(rowCount(work, "w見積転記ヘッダ"), 1);
}

void TestEstimate::transferAnsweredNoChangesNothing()
{
    Db data = fx->data();
    data.exec(R"(UPDATE "自社情報" SET "売上伝票番号MAX" = 40)");
    Write見積明細(bookOf(G), {item("りんご", 1, 100)});
    見積書 e = estimate(9, "2024/05/01", "山田商店", Read見積明細(bookOf(G)));
    msgs->queue(MsgAnswer::No);
    QVERIFY(!Trans売上伝票(e, {}).done);
    QCOMPARE(msgs->shown.back().text, QString("見積書を売上伝票 に転記します。よろしいですか"));
    QVERIFY(!msgs->shown.back().defaultYes);
    QVERIFY(!G.g見積転記Flag);
    QVERIFY(G.g見積転記売伝番号.isEmpty());
    Db work = fx->work();
    QCOMPARE(rowCount(work, "w見積転記ヘッダ"), 0);

    // Yes twice before a slip is saved: the same slip number both times; the
    // estimate itself is not saved.
    for (int i = 0; i < 2; ++i) {
        msgs->queue(MsgAnswer::Yes);
        QVERIFY(Trans売上伝票(e, {}).done);
        QVERIFY(G.g見積転記Flag);
        QCOMPARE(G.g見積転記売伝番号, QString("41"));
        QCOMPARE(G.g見積転記見積番号, QString("9"));
        QCOMPARE(rowCount(work, "w見積転記ヘッダ"), 1);
    }
    QCOMPARE(data.scalar(R"(SELECT "売上伝票番号MAX" FROM "自社情報")").toInt(), 40);
    QCOMPARE(rowCount(data, "見積書ヘッダ"), 0);

    // A blank first line stops it before the question.
    msgs->clear();
    e.明細.front().商品名.clear();
    QCOMPARE(Trans売上伝票(e, {}).focus, EstimateField::Lines);
    QCOMPARE(msgs->shown.back().text, QString("登録商品データがありません。"));
}

void TestEstimate::savedSlipLinksTheEstimate()
{
    Db data = fx->data();
    見積書 e = estimate(6, "2024/05/01", "山田商店", {item("りんご", 3, 100)});
    QCOMPARE(Entry見積書(data, G, e), EstimateRefusal::None);
    Write見積明細(bookOf(G), e.明細);
    Db work = fx->work();
    Write見積転記ヘッダ(work, e, 1);
    売上伝票 s = Read見積転記(work, data, G, "1", "6");
    売上明細 l;
    l.商品名 = e.明細[0].商品名;
    l.数量 = e.明細[0].数量;
    l.単価 = e.明細[0].単価;
    l.金額 = e.明細[0].金額;
    s.明細.push_back(l);
    Calc明細(s, G);
    QCOMPARE(Entry売上伝票(data, G, s), SlipRefusal::None);
    QCOMPARE(headerOf(data, 6, "\"売上伝票番号\""), QString("1"));
    QCOMPARE(data.scalar(R"(SELECT "見積番号" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 1)").toInt(), 6);
}

QTEST_GUILESS_MAIN(TestEstimate)
#include "tst_estimate.moc"

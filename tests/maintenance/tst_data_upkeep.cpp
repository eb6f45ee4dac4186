// The upkeep of the data file: bulk deletions with their counters, the
// opening balances saved and reloaded, and the recalculation of every
// running balance against a walk computed here row by row.
#include "data_upkeep.h"
#include "fixture.h"
#include "ledger.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <algorithm>
#include <limits>
#include <map>
#include <random>

namespace {

Currency yen(qint64 v) { return Currency::fromInt(v); }

qint64 count(Db& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toLongLong();
}

void addCustomer(Db& db, CustomerCode code, const QString& name)
{
    db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな") VALUES (?, ?, ?))"),
            {code, name, name});
}

// A ledger row; 残高 is left as given (often wrong, for the walk to mend).
void addRow(Db& db, CustomerCode customer, const QString& when, int number, int kind, int line, std::optional<qint64> amount,
            std::optional<qint64> paid = std::nullopt, std::optional<qint64> stored = std::nullopt,
            bool memo = false, const QString& taxKind = QStringLiteral("外税"))
{
    auto v = [](std::optional<qint64> x) { return x ? Currency::fromInt(*x).toDb() : dbNullInt(); };
    db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名",
                                                      "金額", "入金額", "残高", "メモ", "税区分")
                              VALUES (?, ?, ?, ?, ?, 'x', ?, ?, ?, ?, ?))"),
            {number, customer, when, line, kind, v(amount), v(paid), v(stored), memo ? 1 : 0, taxKind});
}

void addSlip(Db& db, int number, int customer)
{
    db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード") VALUES (?, '2001/03/01', ?))"),
            {number, customer});
    addRow(db, customer, QStringLiteral("2001/03/01 10:00:00"), number, 1, 1, 1000, {}, 1000);  // one slip a customer
}

void addEstimate(Db& db, int number, int customer)
{
    db.exec(QStringLiteral(R"(INSERT INTO "見積書ヘッダ" ("伝票番号", "日付", "顧客コード", "名称") VALUES (?, '2001/03/01', ?, 'x'))"),
            {number, customer});
    db.exec(QStringLiteral(R"(INSERT INTO "見積書" ("伝票番号", "顧客コード", "伝票区分", "日付", "行番号", "商品名")
                              VALUES (?, ?, 1, '2001/03/01', 1, 'x'))"),
            {number, customer});
}

// Each customer's rows in ledger order with the balance every row should
// carry, computed row by row: the walk's rule written out plainly.
std::map<qint64, qint64> expectedBalances(Db& db)
{
    std::map<qint64, qint64> out;
    QSqlQuery q = db.exec(QStringLiteral(
        R"(SELECT rowid, "顧客コード", "伝票区分", "金額", "入金額", "メモ", "税区分" FROM "顧客元帳"
           ORDER BY "顧客コード", "日付", "伝票番号", "伝票区分", "行番号", rowid)"));
    qint64 customer = -1, balance = 0;
    while (q.next()) {
        if (q.value(1).toLongLong() != customer) {
            customer = q.value(1).toLongLong();
            balance = 0;
        }
        const int kind = q.value(2).toInt();
        const QVariant amount = q.value(3), paid = q.value(4);
        std::optional<qint64> change;
        switch (kind) {
        case 0: case 15: if (!amount.isNull()) change = amount.toLongLong(); break;
        case 1:
            if (q.value(5).toInt() != 0) change = 0;
            else if (!amount.isNull()) change = amount.toLongLong();
            break;
        case 5:
            if (q.value(6).toString() != QStringLiteral("外税")) change = 0;
            else if (!amount.isNull()) change = amount.toLongLong();
            break;
        case 7: case 21: case 23: if (!paid.isNull()) change = -paid.toLongLong(); break;
        default: change = 0;
        }
        if (change) {
            balance += *change;
            out[q.value(0).toLongLong()] = balance;
        } else {
            out[q.value(0).toLongLong()] = std::numeric_limits<qint64>::min();
        }
    }
    return out;
}

std::map<qint64, qint64> storedBalances(Db& db)
{
    std::map<qint64, qint64> out;
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT rowid, "残高" FROM "顧客元帳")"));
    while (q.next())
        out[q.value(0).toLongLong()] = q.value(1).isNull() ? std::numeric_limits<qint64>::min() : q.value(1).toLongLong();
    return out;
}

qint64 totalChanges(Db& db) { return count(db, QStringLiteral("SELECT total_changes()")); }

}  // namespace

class TestDataUpkeep : public QObject {
    Q_OBJECT
private slots:
    void bulkDeletion_data();
    void bulkDeletion();
    void deleteOneCustomer();
    void failedDeletionChangesNothing();
    void openingBalances();
    void openingAddsToEarlierRows();
    void openingRefusals_data();
    void openingRefusals();
    void recalculationMatchesWalk();
    void recalculationBeyondTheLimit_data();
    void recalculationBeyondTheLimit();
    void recalculationKeepsCodesApart_data();
    void recalculationKeepsCodesApart();
};

void TestDataUpkeep::bulkDeletion_data()
{
    QTest::addColumn<int>("what");
    // Rows left: ledger, slip headers, estimates, estimate headers, customers, products, code texts;
    // counters left (1 = kept): slip, estimate, customer; company name kept.
    QTest::addColumn<QList<int>>("left");
    QTest::addColumn<QList<int>>("counters");
    QTest::addColumn<bool>("companyKept");
    QTest::newRow("売上伝票") << int(BulkDeletion::売上伝票) << QList<int>{0, 0, 2, 2, 2, 1, 1} << QList<int>{0, 1, 1} << true;
    QTest::newRow("見積書") << int(BulkDeletion::見積書) << QList<int>{2, 2, 0, 0, 2, 1, 1} << QList<int>{1, 0, 1} << true;
    QTest::newRow("商品") << int(BulkDeletion::商品) << QList<int>{2, 2, 2, 2, 2, 0, 1} << QList<int>{1, 1, 1} << true;
    QTest::newRow("コード表") << int(BulkDeletion::コード表) << QList<int>{2, 2, 2, 2, 2, 1, 0} << QList<int>{1, 1, 1} << true;
    QTest::newRow("顧客") << int(BulkDeletion::顧客) << QList<int>{0, 0, 0, 0, 0, 1, 1} << QList<int>{0, 0, 0} << true;
    QTest::newRow("全データ") << int(BulkDeletion::全データ) << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{0, 0, 0} << false;
}

void TestDataUpkeep::bulkDeletion()
{
    QFETCH(int, what);
    QFETCH(QList<int>, left);
    QFETCH(QList<int>, counters);
    QFETCH(bool, companyKept);
    DataFolderFixture fx;
    Db db = fx.data();
    const qint64 codeSlots = count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "コードマスタ")"));
    db.transaction([&] {
        addCustomer(db, 1, QStringLiteral("山田商店"));
        addCustomer(db, 2, QStringLiteral("佐藤商会"));
        addSlip(db, 1, 1);
        addSlip(db, 2, 2);
        addEstimate(db, 1, 1);
        addEstimate(db, 2, 2);
        db.exec(QStringLiteral(R"(INSERT INTO "商品マスタ" ("code", "名称") VALUES (1, 'りんご'))"));
        db.exec(QStringLiteral(R"(UPDATE "コードマスタ" SET "sname" = 'x' WHERE "code" = '01')"));
        db.exec(QStringLiteral(R"(UPDATE "自社情報" SET "売上伝票番号MAX" = 2, "見積書番号MAX" = 2, "顧客番号MAX" = 2,
                                  "顧客名" = '小池商店')"));
    });
    const qint64 codeTexts = count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "コードマスタ" WHERE "sname" IS NOT NULL)"));
    QVERIFY(codeTexts > 0);

    RunBulkDeletion(db, BulkDeletion(what));

    const QStringList tables = {QStringLiteral("顧客元帳"), QStringLiteral("顧客元帳ヘッダ"), QStringLiteral("見積書"),
                                QStringLiteral("見積書ヘッダ"), QStringLiteral("顧客マスタ"), QStringLiteral("商品マスタ")};
    for (int i = 0; i < tables.size(); ++i)
        QVERIFY2(count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(Db::ident(tables[i]))) == left[i],
                 qPrintable(tables[i]));
    QCOMPARE(count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "コードマスタ" WHERE "sname" IS NOT NULL)")),
             left[6] ? codeTexts : 0);
    QCOMPARE(count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "コードマスタ")")), codeSlots);  // the slots stay

    QCOMPARE(count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "自社情報")")), 1);
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "売上伝票番号MAX", "見積書番号MAX", "顧客番号MAX", "顧客名", "年号" FROM "自社情報")"));
    QVERIFY(q.next());
    for (int i = 0; i < 3; ++i) QCOMPARE(q.value(i).isNull(), counters[i] == 0);
    QCOMPARE(q.value(3).toString() == QStringLiteral("小池商店"), companyKept);
    if (companyKept) return;
    // The reset record of the bulk deletion, field by field: its texts, its
    // switches on (入金金種 among them), and nothing else written.
    const std::map<QString, QVariant> reset = {
        {QStringLiteral("年号"), QStringLiteral("西暦")},          {QStringLiteral("売上伝票用紙"), QStringLiteral("Ａ４白紙")},
        {QStringLiteral("請求書用紙"), QStringLiteral("Ａ４白紙")}, {QStringLiteral("税区分"), QStringLiteral("外税")},
        {QStringLiteral("税端数"), QStringLiteral("切り捨て")},     {QStringLiteral("税処理"), QStringLiteral("伝票")},
    };
    const QStringList on = {"顧客登録", "商品登録", "単位登録", "担当登録", "敬称登録", "入金金種",
                            "請求書FAX", "請求書顧客名", "請求書取引銀行1", "請求書取引銀行2", "請求書取引銀行3",
                            "請求書住所1", "請求書電話番号", "請求書郵便番号", "売伝FAX", "売伝顧客名", "売伝取引銀行1",
                            "売伝取引銀行2", "売伝取引銀行3", "売伝住所1", "売伝電話番号", "売伝郵便番号",
                            "単価数量ゼロ表示", "請求書名称2", "売伝名称2"};
    QSqlQuery all = db.exec(QStringLiteral(R"(SELECT * FROM "自社情報")"));
    QVERIFY(all.next());
    const QSqlRecord record = all.record();
    for (int i = 0; i < record.count(); ++i) {
        const QString field = record.fieldName(i);
        const QVariant v = record.value(i);
        if (reset.count(field)) QVERIFY2(v.toString() == reset.at(field).toString(), qPrintable(field));
        else if (on.contains(field)) QVERIFY2(dbOn(v), qPrintable(field));
        else QVERIFY2(v.isNull(), qPrintable(field));
    }
}

void TestDataUpkeep::deleteOneCustomer()
{
    DataFolderFixture fx;
    Db db = fx.data();
    db.transaction([&] {
        addCustomer(db, 1, QStringLiteral("山田商店"));
        addCustomer(db, 2, QStringLiteral("山田商店"));  // the same name: chosen by code
        addSlip(db, 1, 1);
        addSlip(db, 2, 2);
        addEstimate(db, 1, 1);
        addEstimate(db, 2, 2);
        db.exec(QStringLiteral(R"(UPDATE "自社情報" SET "売上伝票番号MAX" = 2, "顧客番号MAX" = 2)"));
    });
    QVERIFY(!DelSiteiKokyaku(db, 7));
    QVERIFY(DelSiteiKokyaku(db, 2));
    for (const char* table : {"顧客元帳", "顧客元帳ヘッダ", "見積書", "見積書ヘッダ"}) {
        const QString t = Db::ident(QString::fromUtf8(table));
        QCOMPARE(count(db, QStringLiteral(R"(SELECT COUNT(*) FROM %1 WHERE "顧客コード" = 2)").arg(t)), 0);
        QCOMPARE(count(db, QStringLiteral(R"(SELECT COUNT(*) FROM %1 WHERE "顧客コード" = 1)").arg(t)), 1);
    }
    QCOMPARE(count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "顧客マスタ")")), 1);
    QCOMPARE(count(db, QStringLiteral(R"(SELECT "売上伝票番号MAX" FROM "自社情報")")), 2);
}

// A deletion that fails half way leaves every table as it was.
void TestDataUpkeep::failedDeletionChangesNothing()
{
    DataFolderFixture fx;
    Db db = fx.data();
    db.transaction([&] {
        addCustomer(db, 1, QStringLiteral("山田商店"));
        addSlip(db, 1, 1);
        db.exec(QStringLiteral(R"(CREATE TRIGGER "止め" BEFORE DELETE ON "顧客マスタ" BEGIN SELECT RAISE(ABORT, 'x'); END)"));
    });
    QVERIFY_THROWS_EXCEPTION(DbError, RunBulkDeletion(db, BulkDeletion::顧客));
    QCOMPARE(count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "顧客元帳")")), 1);
    QCOMPARE(count(db, QStringLiteral(R"(SELECT COUNT(*) FROM "顧客元帳ヘッダ")")), 1);
}

void TestDataUpkeep::openingBalances()
{
    DataFolderFixture fx;
    Db db = fx.data();
    db.transaction([&] {
        addCustomer(db, 1, QStringLiteral("山田商店"));
        addCustomer(db, 2, QStringLiteral("佐藤商会"));
        addSlip(db, 1, 1);
        addSlip(db, 2, 2);
    });
    QVERIFY(Read売上期首(db).rows.empty());

    const QDate day(2001, 2, 1);
    std::vector<OpeningRow> rows = {
        {1, QStringLiteral("山田商店"), yen(5000)},
        {std::nullopt, QStringLiteral("新顧客"), yen(-300)},  // registered under the next code
        {2, QStringLiteral("佐藤商会"), yen(0)},              // 0: not saved
        {std::nullopt, QString(), yen(7)},                    // no name: not saved
    };
    QCOMPARE(Chk売上期首(day, rows).refusal, OpeningRefusal::None);
    const auto walked = Entry売上期首(db, G, day, rows, {});
    QCOMPARE(walked, (std::vector<CustomerCode>{1, 3}));
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = 3)")).toString(),
             QStringLiteral("新顧客"));
    QCOMPARE(storedBalances(db), expectedBalances(db));

    OpeningSet loaded = Read売上期首(db);
    QCOMPARE(loaded.date, day);
    const std::vector<OpeningRow> stored = {{1, QStringLiteral("山田商店"), yen(5000)},
                                            {3, QStringLiteral("新顧客"), yen(-300)}};
    QCOMPARE(loaded.rows, stored);

    // Saved again unchanged: nothing walked, and a recalculation then writes no row.
    QVERIFY(Entry売上期首(db, G, day, loaded.rows, loaded).empty());
    qint64 before = totalChanges(db);
    Recalc残高(db);
    QCOMPARE(totalChanges(db), before);
    QCOMPARE(Read売上期首(db).rows, stored);

    // The operator removes 新顧客's row and changes 山田商店's: both walked.
    std::vector<OpeningRow> edited = {{1, QStringLiteral("山田商店"), yen(6000)}};
    QCOMPARE(Entry売上期首(db, G, day, edited, loaded), (std::vector<CustomerCode>{1, 3}));
    QCOMPARE(Read売上期首(db).rows, edited);
    QCOMPARE(storedBalances(db), expectedBalances(db));
    before = totalChanges(db);
    Recalc残高(db);
    QCOMPARE(totalChanges(db), before);

    // A save from an empty grid without a loaded set removes nothing stored.
    QVERIFY(Entry売上期首(db, G, day, {}, {}).empty());
    QCOMPARE(Read売上期首(db).rows, edited);

    // 行削除: the opening rows go, the customer's rows are walked from 0.
    DeleteOpenings(db, {1});
    QVERIFY(Read売上期首(db).rows.empty());
    QCOMPARE(storedBalances(db), expectedBalances(db));
}

// An opening amount adds to the balance of the rows before it, in the save's
// walk as in the recalculation; moving the date earlier walks from there.
void TestDataUpkeep::openingAddsToEarlierRows()
{
    DataFolderFixture fx;
    Db db = fx.data();
    db.transaction([&] {
        addCustomer(db, 1, QStringLiteral("山田商店"));
        addRow(db, 1, QStringLiteral("2001/01/10 10:00:00"), 1, 1, 1, 1000, {}, 1000);
        addRow(db, 1, QStringLiteral("2001/03/10 10:00:00"), 2, 1, 1, 200, {}, 1200);
    });
    Entry売上期首(db, G, QDate(2001, 2, 1), {{1, QStringLiteral("山田商店"), yen(500)}}, {});
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT "残高" FROM "顧客元帳" WHERE "伝票区分" = 0)")), yen(1500).toDb());
    QCOMPARE(storedBalances(db), expectedBalances(db));

    const OpeningSet loaded = Read売上期首(db);
    Entry売上期首(db, G, QDate(2000, 12, 1), loaded.rows, loaded);
    QCOMPARE(storedBalances(db), expectedBalances(db));
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT "残高" FROM "顧客元帳" WHERE "伝票番号" = 2)")), yen(1700).toDb());
    const qint64 before = totalChanges(db);
    Recalc残高(db);
    QCOMPARE(totalChanges(db), before);

    // The row renamed to a name that is no customer loses its old code: the
    // name is registered and takes the balance; the old customer's goes.
    const OpeningSet again = Read売上期首(db);
    Entry売上期首(db, G, QDate(2000, 12, 1), {{1, QStringLiteral("改名商店"), yen(500)}}, again);
    const std::vector<OpeningRow> renamed = {{2, QStringLiteral("改名商店"), yen(500)}};
    QCOMPARE(Read売上期首(db).rows, renamed);
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT "残高" FROM "顧客元帳" WHERE "伝票番号" = 2)")), yen(1200).toDb());
    QCOMPARE(storedBalances(db), expectedBalances(db));

    // A name that only a customer of a code past 2147483647 bears (a file
    // written elsewhere) is that customer, which an opening row cannot take:
    // the save fails naming the code, and nothing is written (no second
    // customer of the name).
    addCustomer(db, 4294967297, QStringLiteral("遠方商事"));
    const OpeningSet last = Read売上期首(db);
    std::vector<OpeningRow> far = last.rows;
    far.push_back({std::nullopt, QStringLiteral("遠方商事"), yen(800)});
    try {
        Entry売上期首(db, G, QDate(2000, 12, 1), far, last);
        QFAIL("saved");
    } catch (const DbError& e) {
        QVERIFY(e.explained().contains(QStringLiteral("顧客コード 4294967297 は上限の 2147483647 を超えている")));
    }
    QCOMPARE(Read売上期首(db).rows, renamed);
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT group_concat("code") FROM "顧客マスタ" WHERE "名称" = '遠方商事')")).toString(),
             QStringLiteral("4294967297"));
}

void TestDataUpkeep::openingRefusals_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QList<QVariantList>>("rows");  // code (or null), name, amount (or null)
    QTest::addColumn<int>("refusal");
    QTest::addColumn<int>("row");
    const QVariant none;
    QTest::newRow("日付なし") << QDate() << QList<QVariantList>{} << int(OpeningRefusal::NoDate) << -1;
    QTest::newRow("日付範囲外") << QDate(1989, 12, 31) << QList<QVariantList>{} << int(OpeningRefusal::DateOutOfRange) << -1;
    QTest::newRow("名称重複") << QDate(2001, 1, 1)
                           << QList<QVariantList>{{1, "甲", 1}, {2, "乙", 1}, {none, "乙", 1}}
                           << int(OpeningRefusal::DuplicateName) << 1;
    QTest::newRow("名前なし二行") << QDate(2001, 1, 1) << QList<QVariantList>{{none, "", 1}, {none, "", 1}}
                             << int(OpeningRefusal::None) << -1;
    QTest::newRow("コード重複") << QDate(2001, 1, 1) << QList<QVariantList>{{1, "甲", 1}, {1, "乙", 1}}
                            << int(OpeningRefusal::DuplicateCode) << 0;
    QTest::newRow("上限") << QDate(2001, 1, 1)
                        << QList<QVariantList>{{1, "甲", 999999999}, {2, "乙", -999999999}}
                        << int(OpeningRefusal::None) << -1;
    QTest::newRow("上限超え") << QDate(2001, 1, 1) << QList<QVariantList>{{1, "甲", 1}, {2, "乙", 1000000000}}
                          << int(OpeningRefusal::AmountOutOfRange) << 1;
}

void TestDataUpkeep::openingRefusals()
{
    QFETCH(QDate, date);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(int, refusal);
    QFETCH(int, row);
    std::vector<OpeningRow> grid;
    for (const QVariantList& r : rows) {
        OpeningRow o;
        if (!r[0].isNull()) o.code = r[0].toInt();
        o.name = r[1].toString();
        if (!r[2].isNull()) o.amount = yen(r[2].toLongLong());
        grid.push_back(o);
    }
    const OpeningCheck check = Chk売上期首(date, grid);
    QCOMPARE(int(check.refusal), refusal);
    QCOMPARE(check.row, row);
}

// A generated book with every kind of row, wrong balances and rows before
// 1990: the recalculation gives each row the balance of the walk computed
// here, for customers with and without slip headers alike.
void TestDataUpkeep::recalculationMatchesWalk()
{
    DataFolderFixture fx;
    Db db = fx.data();
    std::mt19937 rng(19);
    db.transaction([&] {
        for (int c = 1; c <= 30; ++c) {
            addCustomer(db, c, QStringLiteral("顧客%1").arg(c));
            if (c % 3) db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード") VALUES (?, '2001/01/01', ?))"), {c, c});
            const int n = int(rng() % 40);
            for (int i = 0; i < n; ++i) {
                const int kinds[] = {0, 1, 1, 1, 5, 7, 15, 21, 23, 9};
                const int kind = kinds[rng() % 10];
                const QString when = QStringLiteral("%1/%2/%3 %4:00:00")
                                         .arg(1985 + int(rng() % 20))
                                         .arg(1 + int(rng() % 12), 2, 10, QLatin1Char('0'))
                                         .arg(1 + int(rng() % 28), 2, 10, QLatin1Char('0'))
                                         .arg(int(rng() % 24), 2, 10, QLatin1Char('0'));
                // One row in ten without an amount, one in ten without a payment amount.
                const qint64 a = qint64(rng() % 100000) - 20000, p = qint64(rng() % 50000);
                const bool hasAmount = rng() % 10 != 0, hasPaid = rng() % 10 != 0;
                const auto amount = hasAmount ? std::make_optional(a) : std::nullopt;
                const auto paid = hasPaid ? std::make_optional(p) : std::nullopt;
                // Some rows share every ledger key; kind 15 rows carry no slip number.
                addRow(db, c, when, int(rng() % 5), kind, int(rng() % 3), amount, paid, qint64(rng() % 777),
                       rng() % 7 == 0, rng() % 3 ? QStringLiteral("外税") : QStringLiteral("内税"));
                if (rng() % 8 == 0)
                    addRow(db, c, when, int(rng() % 5), kind, 0, amount, paid, std::nullopt, false,
                           QStringLiteral("外税"));
                if (kind == 15)
                    db.exec(QStringLiteral(R"(UPDATE "顧客元帳" SET "伝票番号" = NULL WHERE rowid = ?)"),
                            {db.lastRowId()});
            }
        }
    });
    // What the per-customer walks give, each customer from its first row at
    // 0; rolled back so that the recalculation starts from the same book.
    std::map<qint64, qint64> walks;
    struct RolledBack {};
    try {
        db.transaction([&] {
            QSqlQuery q = db.exec(QStringLiteral(
                R"(SELECT "顧客コード", MIN("日付") FROM "顧客元帳" GROUP BY "顧客コード")"));
            std::vector<std::pair<int, QString>> firsts;
            while (q.next()) firsts.emplace_back(q.value(0).toInt(), q.value(1).toString());
            q.finish();
            for (const auto& [code, first] : firsts) Calc残高(db, code, first, Currency());
            walks = storedBalances(db);
            throw RolledBack{};
        });
    } catch (const RolledBack&) {
    }
    QVERIFY(storedBalances(db) != walks);

    int reported = 0, total = 0;
    std::vector<CustomerCode> order;
    const int walked = Recalc残高(db, [&](int done, int all, CustomerCode customer) {
        QCOMPARE(done, reported + 1);
        reported = done;
        total = all;
        order.push_back(customer);
    });
    QCOMPARE(walked, total);
    QCOMPARE(reported, total);
    QVERIFY(std::is_sorted(order.begin(), order.end()));
    QCOMPARE(storedBalances(db), walks);
    QCOMPARE(storedBalances(db), expectedBalances(db));
    const qint64 before = totalChanges(db);
    Recalc残高(db);
    QCOMPARE(totalChanges(db), before);
}

void TestDataUpkeep::recalculationBeyondTheLimit_data()
{
    QTest::addColumn<qint64>("first");   // raw amounts of the second customer's two sales lines
    QTest::addColumn<qint64>("second");
    QTest::addColumn<CustomerCode>("customer");  // its code
    const qint64 top = std::numeric_limits<qint64>::max();
    // Just past ±999,999,999,999 yen, and past what 64 bits hold (where the
    // sum wrapped around to a large negative balance).
    QTest::newRow("past the limit") << qint64(yen(999'999'999'999).raw()) << qint64(yen(1).raw()) << CustomerCode(2);
    QTest::newRow("below the limit") << qint64(yen(-999'999'999'999).raw()) << qint64(yen(-1).raw()) << CustomerCode(2);
    QTest::newRow("past 64 bits") << top - 10 << top - 10 << CustomerCode(2);
    // A code past 32 bits is named whole.
    QTest::newRow("customer past 32 bits") << qint64(yen(999'999'999'999).raw()) << qint64(yen(1).raw())
                                           << CustomerCode(4294967298);
}

// The recalculation sums exactly: a balance beyond the limit is refused
// whole, naming the customer, and no balance is written (none wraps).
void TestDataUpkeep::recalculationBeyondTheLimit()
{
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(CustomerCode, customer);
    DataFolderFixture fx;
    Db db = fx.data();
    addCustomer(db, 1, QStringLiteral("甲"));
    addCustomer(db, customer, QStringLiteral("乙"));
    addRow(db, 1, QStringLiteral("2001/03/01 10:00:00"), 1, 1, 0, 1000, {}, 5);
    for (const auto& [line, raw] : {std::pair{0, first}, std::pair{1, second}})
        db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "金額")
                                  VALUES (2, ?, '2001/03/02 10:00:00', ?, 1, 'x', ?))"),
                {customer, line, raw});
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    try {
        Recalc残高(db);
        QFAIL("recalculated");
    } catch (const DbError& e) {
        QCOMPARE(e.fault(), DbFault::OutOfRange);
        QCOMPARE(e.reason(), QString("顧客コード %1 の残高が ±999,999,999,999 円の範囲を超えます。").arg(customer));
    }
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

void TestDataUpkeep::recalculationKeepsCodesApart_data()
{
    // Two customers whose codes share their low 32 bits, each with one sale
    // (1,000 and 500) and wrong balances; the first comes first in ledger order.
    QTest::addColumn<CustomerCode>("first");
    QTest::addColumn<CustomerCode>("second");
    QTest::newRow("1 and 4294967297") << CustomerCode(1) << CustomerCode(4294967297);
    QTest::newRow("-1 and 4294967295") << CustomerCode(-1) << CustomerCode(4294967295);
    QTest::newRow("-2147483648 and 2147483648") << CustomerCode(-2147483648LL) << CustomerCode(2147483648);
}

// Codes past 32 bits (a file written elsewhere) are customers of their own:
// the recalculation gives each the balance of its own walk, counts both and
// reports each by its whole code.
void TestDataUpkeep::recalculationKeepsCodesApart()
{
    QFETCH(CustomerCode, first);
    QFETCH(CustomerCode, second);
    DataFolderFixture fx;
    Db db = fx.data();
    addCustomer(db, first, QStringLiteral("甲"));
    addCustomer(db, second, QStringLiteral("乙"));
    addRow(db, first, QStringLiteral("2001/03/01 10:00:00"), 1, 1, 0, 1000, {}, 7);
    addRow(db, second, QStringLiteral("2001/03/02 10:00:00"), 2, 1, 0, 500, {}, 7);
    std::vector<std::tuple<int, int, CustomerCode>> reports;
    QCOMPARE(Recalc残高(db, [&](int done, int all, CustomerCode c) { reports.emplace_back(done, all, c); }), 2);
    QCOMPARE(reports, (std::vector<std::tuple<int, int, CustomerCode>>{{1, 2, first}, {2, 2, second}}));
    QCOMPARE(storedBalances(db), expectedBalances(db));
    QCOMPARE(db.scalar(R"(SELECT "残高" FROM "顧客元帳" WHERE "顧客コード" = ?)", {second}).toLongLong(), yen(500).raw());
    // Each customer's own walk leaves the book as it is.
    const qint64 before = totalChanges(db);
    for (CustomerCode c : {first, second}) Calc残高(db, c, QStringLiteral("1990/01/01"), Currency());
    QCOMPARE(totalChanges(db), before);
}

QTEST_GUILESS_MAIN(TestDataUpkeep)
#include "tst_data_upkeep.moc"

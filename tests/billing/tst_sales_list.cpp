// The sales list: the rows of one customer's or of all customers' ledger
// over a period with the list's display rules, and the figures beside it,
// checked against a worked ledger whose balances the ledger library keeps.
#include "calc.h"
#include "customer.h"
#include "dates.h"
#include "db.h"
#include "fixture.h"
#include "invoice_data.h"
#include "clock.h"
#include "ledger.h"
#include "sales_list.h"
#include "shared_state.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {

Currency yen(qint64 v) { return Currency::fromInt(v); }

struct L {
    int customer;
    const char* when;
    QVariant number;  // null: no slip number
    int kind;
    int line;
    const char* name;
    std::optional<qint64> qty, price, amount, paid;
    const char* tax = "外税";
    bool memo = false;
};

void add(Db& db, const L& r)
{
    auto money = [](std::optional<qint64> v) { return v ? yen(*v).toDb() : dbNullInt(); };
    db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳" ("顧客コード", "日付", "伝票番号", "伝票区分", "行番号", "商品名",
                                                      "単位", "数量", "単価", "金額", "入金額", "税区分", "メモ")
                              VALUES (?, ?, ?, ?, ?, ?, '個', ?, ?, ?, ?, ?, ?))"),
            {r.customer, QString::fromUtf8(r.when), r.number, r.kind, r.line, QString::fromUtf8(r.name),
             money(r.qty), money(r.price), money(r.amount), money(r.paid), QString::fromUtf8(r.tax),
             dbBool(r.memo)});
}

const QVariant none = dbNullInt();

// The worked ledger. Customer 1 (closing day 20): a slip before the period
// 2024/02/21–03/20, an opening balance inside it, a slip with two lines, a
// memo line, a line of no quantity, its tax and a payment taken on it, two
// payment rows in the evening, a slip with tax in its prices and the
// period's tax row; a slip after the period. Customer 2: one slip on 03/05.
void buildLedger(Db& db)
{
    const L rows[] = {
        {1, "2024/02/10 10:00:00", 1, 1, 1, "りんご", 3, 1000, 3000, {}},
        {1, "2024/02/10 10:00:00", 1, 5, 1, "　消費税", {}, {}, 300, {}},
        {1, "2024/02/25 00:00:01", 0, 0, 1, "売上期首", {}, {}, 10000, {}},
        {1, "2024/03/05 10:15:00", 2, 1, 1, "みかん", 2, 500, 1000, {}},
        {1, "2024/03/05 10:15:00", 2, 1, 2, "のし付", {}, {}, {}, {}, "外税", true},
        {1, "2024/03/05 10:15:00", 2, 1, 3, "箱", 0, 0, 0, {}},
        {1, "2024/03/05 10:15:00", 2, 5, 1, "　消費税", {}, {}, 100, {}},
        {1, "2024/03/05 10:15:00", 2, 7, 1, " 伝票入金", {}, {}, {}, 500},
        {1, "2024/03/05 23:59:59", 9999999, 21, 1, "現金", {}, {}, {}, 2000},
        {1, "2024/03/05 23:59:59", 9999999, 23, 2, "入金値引き", {}, {}, {}, 100},
        {1, "2024/03/10 11:00:00", 3, 1, 1, "ぶどう", 1, 1100, 1100, {}, "内税"},
        {1, "2024/03/10 11:00:00", 3, 1, 2, "送料", {}, {}, {}, {}, "内税"},
        {1, "2024/03/10 11:00:00", 3, 5, 1, "　消費税", {}, {}, 100, {}, "内税"},
        {1, "2024/03/20 23:59:50", none, 15, 1, "消費税", {}, {}, 50, {}},
        {1, "2024/03/21 10:00:00", 4, 1, 1, "もも", 1, 1000, 1000, {}},
        {1, "2024/03/21 10:00:00", 4, 5, 1, "　消費税", {}, {}, 100, {}},
        {1, "2024/04/20 23:59:50", none, 15, 1, "消費税", {}, {}, 30, {}},
        {2, "2024/03/05 09:00:00", 5, 1, 1, "鉛筆", 2, 100, 200, {}},
        {2, "2024/03/05 09:00:00", 5, 5, 1, "　消費税", {}, {}, 20, {}},
    };
    db.transaction([&] {
        for (const L& r : rows) add(db, r);
        Calc残高(db, 1, QStringLiteral("1990/01/01"));
        Calc残高(db, 2, QStringLiteral("1990/01/01"));
    });
}

QString num(const std::optional<Currency>& v) { return v ? v->toString() : QStringLiteral("-"); }

// A listed row as "date|number|name|qty|price|amount|balance|伝票名".
QStringList listed(Db& work)
{
    QStringList out;
    for (const SalesListRow& r : Read売上一覧Work(work))
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(r.日付, r.伝票番号 ? QString::number(*r.伝票番号) : QStringLiteral("-"), r.商品名,
                        num(r.数量), num(r.単価), num(r.金額), num(r.残高), r.伝票名);
    return out;
}

SalesListQuery query(std::optional<int> customer, QDate from, QDate to)
{
    SalesListQuery q;
    q.顧客コード = customer;
    q.開始日 = from;
    q.終了日 = to;
    return q;
}

// The company's list settings the tests read with (set after the data
// folder has loaded its own).
void companySettings()
{
    G.g自社年号 = QStringLiteral("西暦");
    G.g自社メモインデント数 = 2;
    G.g自社商品インデント数 = 1;
    G.g自社単価数量ゼロ表示 = false;
}

}  // namespace

class TestSalesList : public QObject {
    Q_OBJECT

private slots:
    void oneCustomer();
    void eraDatesAndZeros();
    void allCustomers();
    void periodsMeetTheLedger();
    void emptyPeriod();
    void tenThousandRows();
    void olderDataFileLosesTheListIndex_data();
    void olderDataFileLosesTheListIndex();
    void invoiceOfTheList();
    void formLines_data();
    void formLines();
};

// One customer's billing period: ledger order, dates and slip numbers once,
// the slip with tax in its prices without its tax row, payments negative;
// 繰越 holds the opening balance inside the period and the closing figure
// equals the ledger's balance at the period end.
void TestSalesList::oneCustomer()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        buildLedger(db);
    }
    companySettings();
    Db work = OpenSalesListWork(bookOf(G));
    const SalesListQuery q = query(1, QDate(2024, 2, 21), QDate(2024, 3, 20));
    QCOMPARE(Read売上一覧(work, G, q), 11);
    QCOMPARE(listed(work), (QStringList{
                               "2024/02/25|-|売上期首|-|-|10000|13300|入金伝票",
                               "2024/03/05|2| みかん|2|500|1000|14300|売上伝票",
                               "|-|  のし付|-|-|-|14300|売上伝票",
                               "|-| 箱|-|-|0|14300|売上伝票",
                               "|-|　消費税|-|-|100|14400|売上伝票",
                               "|-| 伝票入金|-|-|-500|13900|売上伝票",
                               "2024/03/05|-|現金|-|-|-2000|11900|入金伝票",
                               "|-|入金値引き|-|-|-100|11800|入金伝票",
                               "2024/03/10|3| ぶどう|1|1100|1100|12900|売上伝票",
                               "|-| 送料|-|-|-|0|売上伝票",
                               "2024/03/20|-|消費税|-|-|50|12950|入金伝票",
                           }));

    SalesListFigures want;
    want.繰越 = yen(13300);
    want.売上計 = yen(2100);
    want.税計 = yen(150);
    want.入金額 = yen(2500);
    want.入金値引 = yen(100);
    want.残高 = yen(12950);
    want.売伝数 = 2;
    QCOMPARE(Calc売上一覧集計(work, q), want);
    Db data = fx.data();
    QCOMPARE(Get前回残高(data, 1, QDateTime(QDate(2024, 3, 21), QTime(0, 0))), want.残高);

    // Another customer's rows never enter, whatever their name.
    QCOMPARE(Read売上一覧(work, G, query(2, QDate(2024, 2, 21), QDate(2024, 3, 20))), 2);
    Clear売上一覧Work(work);
    QVERIFY(listed(work).isEmpty());
}

// Stored dates shown in the era ("R06/03/05"), and zero quantities and prices shown when the
// company wants them.
void TestSalesList::eraDatesAndZeros()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        buildLedger(db);
    }
    companySettings();
    G.g自社年号 = QStringLiteral("和暦");
    G.g自社単価数量ゼロ表示 = true;
    G.g自社商品インデント数 = 0;
    Db work = OpenSalesListWork(bookOf(G));
    QCOMPARE(Read売上一覧(work, G, query(1, QDate(2024, 3, 5), QDate(2024, 3, 5))), 7);
    const QStringList rows = listed(work);
    QCOMPARE(rows.at(0), QString("2024/03/05|2|みかん|2|500|1000|14300|売上伝票"));
    QCOMPARE(rows.at(2), QString("|-|箱|0|0|0|14300|売上伝票"));
    QCOMPARE(Show売上一覧日付("2024/03/05", G), QString("R06/03/05"));
    QCOMPARE(Show売上一覧日付("1989/01/07", G), QString("S64/01/07"));
    QCOMPARE(Show売上一覧日付("", G), QString());
    G.g自社年号 = QStringLiteral("西暦");
    QCOMPARE(Show売上一覧日付("2024/03/05", G), QString("2024/03/05"));
}

// All customers: rows of both interleaved in ledger order, no balance, no
// 繰越 (the closing figure counts it as 0).
void TestSalesList::allCustomers()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        buildLedger(db);
    }
    companySettings();
    Db work = OpenSalesListWork(bookOf(G));
    const SalesListQuery q = query(std::nullopt, QDate(2024, 3, 5), QDate(2024, 3, 5));
    QCOMPARE(Read売上一覧(work, G, q), 9);
    QCOMPARE(listed(work), (QStringList{
                               "2024/03/05|5| 鉛筆|2|100|200|-|売上伝票",
                               "|-|　消費税|-|-|20|-|売上伝票",
                               "2024/03/05|2| みかん|2|500|1000|-|売上伝票",
                               "|-|  のし付|-|-|-|-|売上伝票",
                               "|-| 箱|-|-|0|-|売上伝票",
                               "|-|　消費税|-|-|100|-|売上伝票",
                               "|-| 伝票入金|-|-|-500|-|売上伝票",
                               "2024/03/05|-|現金|-|-|-2000|-|入金伝票",
                               "|-|入金値引き|-|-|-100|-|入金伝票",
                           }));
    SalesListFigures want;
    want.売上計 = yen(1200);
    want.税計 = yen(120);
    want.入金額 = yen(2500);
    want.入金値引 = yen(100);
    want.残高 = yen(-1280);
    want.売伝数 = 2;
    QCOMPARE(Calc売上一覧集計(work, q), want);
}

// Stepping period by period with the month buttons' rule: each period's
// 繰越 is the closing figure of the one before, each closing figure is the
// ledger's balance, and every period tax row is counted in exactly one
// period.
void TestSalesList::periodsMeetTheLedger()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        buildLedger(db);
    }
    companySettings();
    Db work = OpenSalesListWork(bookOf(G));
    Db data = fx.data();
    QString from = QStringLiteral("2024/01/21"), to = QStringLiteral("2024/02/20");
    std::optional<Currency> before = yen(0);
    Currency periodTax;
    for (int i = 0; i < 4; ++i) {
        const SalesListQuery q = query(1, *dateFromText(from), *dateFromText(to));
        const SalesListFigures f = Calc売上一覧集計(work, q);
        QCOMPARE(f.繰越.value_or(yen(-1)) - (i == 1 ? yen(10000) : yen(0)), *before);
        QCOMPARE(f.残高, Get前回残高(data, 1, QDateTime(q.終了日.addDays(1), QTime(0, 0))));
        periodTax += Currency::fromDb(data.scalar(QStringLiteral(R"(SELECT SUM("金額") FROM "顧客元帳"
            WHERE "顧客コード" = 1 AND "伝票区分" = 15 AND "日付" >= ? AND "日付" <= ?)"),
                                                  {from + " 00:00:00", to + " 23:59:59"}))
                         .value_or(Currency());
        before = f.残高;
        const auto next = StepPeriod(from, to, 20, 1);
        QVERIFY(next);
        from = next->from;
        to = next->to;
    }
    QCOMPARE(periodTax, yen(80));
}

// No row in the period: an empty list, zero figures, 繰越 the balance before.
void TestSalesList::emptyPeriod()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        buildLedger(db);
    }
    companySettings();
    Db work = OpenSalesListWork(bookOf(G));
    const SalesListQuery q = query(1, QDate(2024, 2, 11), QDate(2024, 2, 20));
    QCOMPARE(Read売上一覧(work, G, q), 0);
    const SalesListFigures f = Calc売上一覧集計(work, q);
    QCOMPARE(f.繰越, std::optional(yen(3300)));
    QCOMPARE(f.残高, yen(3300));
    QCOMPARE(f.売伝数, 0);
}

// One customer's list of 10,000 rows in a period, among 40,000 rows of
// other customers, with its figures summed whole.
void TestSalesList::tenThousandRows()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        db.transaction([&] {
            for (int i = 0; i < 50000; ++i) {
                const int customer = i % 5 + 1;
                const QString when =
                    QDate(2024, 3, 1).addDays(i % 20).toString("yyyy/MM/dd") + QStringLiteral(" 10:00:00");
                add(db, {customer, "", i / 5 + 1, 1, 1, "品", 1, 100, 100, {}});
                db.exec(QStringLiteral(R"(UPDATE "顧客元帳" SET "日付" = ? WHERE rowid = last_insert_rowid())"), {when});
            }
            Calc残高(db, 1, QStringLiteral("1990/01/01"));
        });
    }
    companySettings();
    Db work = OpenSalesListWork(bookOf(G));
    const SalesListQuery q = query(1, QDate(2024, 3, 1), QDate(2024, 3, 31));
    QCOMPARE(Read売上一覧(work, G, q), 10000);
    const SalesListFigures f = Calc売上一覧集計(work, q);
    QCOMPARE(f.売上計, yen(1000000));
    QCOMPARE(f.残高, yen(1000000));
}

void TestSalesList::olderDataFileLosesTheListIndex_data()
{
    QTest::addColumn<int>("step");         // the schema step the file was left at
    QTest::addColumn<bool>("listIndex");   // whether it holds the wide list index
    QTest::newRow("before the list index") << 4 << false;
    QTest::newRow("with the list index") << 5 << true;
}

// A data file written before the ledger had its list index, or with the
// wide list index "顧客元帳_一覧" that a later step drops again: its lists
// read as they did; opened, it is brought up to date without that index,
// passes integrity_check, and the lists read the same.
void TestSalesList::olderDataFileLosesTheListIndex()
{
    QFETCH(int, step);
    QFETCH(bool, listIndex);
    DataFolderFixture fx;
    int current = 0;
    {
        Db db = fx.data();
        buildLedger(db);
        current = db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        if (listIndex) {
            // The wide list index as an earlier program made it.
            db.exec(QStringLiteral(R"(CREATE INDEX "顧客元帳_一覧" ON "顧客元帳" (
                "顧客コード", "日付", "伝票番号", "伝票区分", "行番号",
                "残高", "金額", "入金額", "税区分", "メモ", "商品コード", "商品名", "単位", "数量", "単価")
                WHERE "行番号" IS NOT NULL)"));
        }
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(step));
    }
    auto indexed = [&] {
        Db db = Db::openReadOnly(G.gDataFile, DbKind::Data);
        return db.scalar(QStringLiteral(R"(SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = '顧客元帳_一覧')"))
            .isValid();
    };
    companySettings();
    const SalesListQuery q = query(1, QDate(2024, 2, 21), QDate(2024, 3, 20));
    QStringList before;
    SalesListFigures figures;
    {
        Db work = OpenSalesListWork(bookOf(G));
        QCOMPARE(Read売上一覧(work, G, q), 11);
        before = listed(work);
        figures = Calc売上一覧集計(work, q);
        QCOMPARE(figures.残高, yen(12950));
    }
    QCOMPARE(indexed(), listIndex);

    {
        Db db = fx.data();
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), current);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    QVERIFY(!indexed());
    Db work = OpenSalesListWork(bookOf(G));
    QCOMPARE(Read売上一覧(work, G, q), 11);
    QCOMPARE(listed(work), before);
    QCOMPARE(Calc売上一覧集計(work, q), figures);
}

// The invoices of one customer's list: the A4 lines are the list whole, its
// line count the named rows; on both papers 繰越 − payments − discounts +
// sales + tax = 今回御請求額 = the ledger balance at the period end, the
// pre-printed forms carrying the discounts in the payments. On a form the
// date and slip number show where they change.
void TestSalesList::invoiceOfTheList()
{
    DataFolderFixture fx;
    {
        Db db = fx.data();
        buildLedger(db);
    }
    companySettings();
    Clock::setFixed(QDateTime(QDate(2024, 3, 25), QTime(9, 0)));
    G.g顧客名称 = QStringLiteral("山田商店");
    Db work = OpenSalesListWork(bookOf(G));
    const SalesListQuery q = query(1, QDate(2024, 2, 21), QDate(2024, 3, 20));
    QCOMPARE(Read売上一覧(work, G, q), 11);
    const SalesListFigures f = Calc売上一覧集計(work, q);

    // A fresh header is the empty one.
    const InvoiceHeader fresh;
    QCOMPARE(fresh.名称, QString(""));
    QCOMPARE(fresh.郵便番号, QString("0"));
    QCOMPARE(fresh.残高, Currency());
    QCOMPARE(fresh.入金値引, Currency());
    const InvoiceAddressee to{G.g顧客名称, G.g顧客敬称, G.g顧客郵便番号, G.g顧客住所1, G.g顧客住所2};
    InvoiceHeader h = SetPrnData請求書A4_売上一覧(work, to, q, f);
    QCOMPARE(h.名称, QString("山田商店"));
    QCOMPARE(h.日付, QString("2024/03/25"));
    QCOMPARE(h.開始日, QString("2024/02/21"));
    QCOMPARE(h.終了日, QString("2024/03/20"));
    QCOMPARE(h.行数, std::int16_t(11));
    QCOMPARE(h.入金額, yen(2500));
    QCOMPARE(h.入金値引, yen(100));
    QCOMPARE(h.繰越 - h.入金額 - h.入金値引 + h.売上計 + h.税計,
             h.残高);
    QCOMPARE(h.残高, yen(12950));
    QCOMPARE(work.scalar(R"(SELECT COUNT(*) FROM "w請求明細" AS i JOIN "w売上一覧" AS l ON i.rowid = l.rowid
                            WHERE i."日付" IS l."日付" AND i."伝票番号" IS l."伝票番号" AND i."商品名" IS l."商品名"
                              AND i."金額" IS l."金額" AND i."残高" IS l."残高")")
                 .toInt(),
             11);

    h = SetPrnData請求書専用伝票_売上一覧(work, G, to, q, f);
    QCOMPARE(h.入金額, yen(2600));
    QCOMPARE(h.入金値引, yen(0));
    QCOMPARE(h.繰越 - h.入金額 + h.売上計 + h.税計, h.残高);
    QStringList lines;
    QSqlQuery r = work.exec(R"(SELECT "日付", "伝票番号", "商品名" FROM "w請求明細印刷" ORDER BY rowid)");
    while (r.next())
        lines << QStringLiteral("%1|%2|%3").arg(r.value(0).isNull() ? "-" : r.value(0).toString(),
                                               r.value(1).isNull() ? "-" : r.value(1).toString(), r.value(2).toString());
    QCOMPARE(lines, (QStringList{
                        "2024/02/25|-|売上期首",
                        "2024/03/05|2| みかん",
                        "-|-|  のし付",
                        "-|-| 箱",
                        "-|-|　消費税",
                        "-|-| 伝票入金",
                        "2024/03/05|-|現金",
                        "-|-|入金値引き",
                        "2024/03/10|3| ぶどう",
                        "-|-| 送料",
                        "2024/03/20|-|消費税",
                    }));
    Clock::reset();
}

// The pre-printed lines' quantities and prices: the whole part cut toward
// zero and up to two decimal digits when the company prints decimals.
void TestSalesList::formLines_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("decimals");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("digits");
    const struct {
        const char *value, *whole, *digits;
    } cases[] = {{"12.25", "12", "25"}, {"1500.5", "1500", "5"}, {"7", "7", "  "},  {"-2.25", "-2", "25"},
                 {"0.5", "0", "5"},     {"3.05", "3", "05"},     {"1.125", "1", "12"}};
    for (const auto& c : cases) {
        QTest::addRow("%s on", c.value) << c.value << true << c.whole << c.digits;
        QTest::addRow("%s off", c.value) << c.value << false << c.whole << "NULL";
    }
}

void TestSalesList::formLines()
{
    QFETCH(QString, value);
    QFETCH(bool, decimals);
    QFETCH(QString, whole);
    QFETCH(QString, digits);
    DataFolderFixture fx;
    companySettings();
    G.g自社chk小数点 = decimals;
    Db work = fx.work();
    const Currency v = *Currency::parse(value);
    work.exec(R"(INSERT INTO "w売上一覧" ("商品名", "数量", "単価") VALUES ('品', ?, ?))", {v.toDb(), v.toDb()});
    Write請求明細印刷(work, G, "w売上一覧");
    QSqlQuery r = work.exec(R"(SELECT "数量", "数量小数部", "単価", "単価小数部" FROM "w請求明細印刷")");
    QVERIFY(r.next());
    for (int i : {0, 2}) {
        QCOMPARE(Currency::fromDb(r.value(i))->toString(), whole);
        QCOMPARE(r.value(i + 1).isNull() ? QString("NULL") : r.value(i + 1).toString(), digits);
    }
}

QTEST_GUILESS_MAIN(TestSalesList)
#include "tst_sales_list.moc"

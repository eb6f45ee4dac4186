// The customer ledger on a book of 5,000 customers and 1,000,000 ledger rows:
// saving a 100-line slip (with its period tax and balance walk), re-saving it
// a year back, deleting it, opening it, and walking the balances of one
// customer of 10,000 rows from its start, and changing that customer's
// closing day (every period tax again); and building that customer's sales
// list.
//
// The book is made once per process in a temporary folder, set-based in one
// transaction. Customer 1 ("顧客00001", closing day 20, tax on the invoice)
// has 10,000 rows from 2015 to 2024: slips of five to seven lines, slip
// payments, payments, payment discounts, an opening balance and a period-tax
// row every month. The other customers share the remaining rows; every tenth
// is taxed on the invoice, the others per slip.
#include "clock.h"
#include "company.h"
#include "counters.h"
#include "customer_table.h"
#include "data_folder.h"
#include "db.h"
#include "ledger.h"
#include "sales_list.h"
#include "sales_slip.h"
#include "shared_state.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kCustomers = 5000;
constexpr int kBigRows = 9880;         // customer 1's rows besides its 120 period-tax rows
constexpr int kOtherRows = 186;        // rows of each other customer besides period tax
constexpr int kMainRows = 940000;      // all rows besides period tax
constexpr int kSlipNumber = 9000001;

// The generated rows: i in 0 .. kMainRows-1 gives customer c, its row p of n.
const char* const kRowsSql = R"(
WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < ? - 1),
"r" AS (
  SELECT "i",
    CASE WHEN "i" < ? THEN 1 ELSE MIN(2 + ("i" - ?) / ?, ?) END AS "c"
  FROM "n"
),
"q" AS (
  SELECT "i", "c",
    CASE WHEN "c" = 1 THEN "i" ELSE "i" - ? - ("c" - 2) * ? END AS "p",
    CASE WHEN "c" = 1 THEN ? WHEN "c" = ? THEN ? - ? - (? - 2) * ? ELSE ? END AS "cnt",
    "c" % 10 = 1 AS "inv"
  FROM "r"
),
"k" AS (
  SELECT *, "p" % 10 AS "slot",
    CASE WHEN "p" = 0 THEN 0
         WHEN "p" % 10 = 5 THEN CASE WHEN "inv" THEN 1 ELSE 5 END
         WHEN "p" % 10 = 6 THEN 7
         WHEN "p" % 10 = 8 THEN 21
         WHEN "p" % 10 = 9 THEN 23
         ELSE 1 END AS "kind",
    replace(date('2015-01-01', '+' || (("p" / 10) * 10 * 3650 / "cnt") || ' days'), '-', '/') AS "day"
  FROM "q"
)
INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品コード", "単位", "単価", "数量",
                        "金額", "商品名", "メモ", "非課税", "税区分", "税処理", "入金額")
SELECT
  CASE "kind" WHEN 0 THEN 0 WHEN 21 THEN 9999999 WHEN 23 THEN 9999999 ELSE "c" * 1000 + "p" / 10 END,
  "c",
  "day" || CASE "kind" WHEN 0 THEN ' 00:00:01' WHEN 21 THEN ' 23:59:59' WHEN 23 THEN ' 23:59:59' ELSE ' 10:00:00' END,
  CASE "kind" WHEN 1 THEN "slot" WHEN 21 THEN 0 ELSE 1 END,
  "kind",
  CASE WHEN "kind" = 1 AND "slot" <> 7 THEN "i" % 2000 + 1 END,
  CASE WHEN "kind" = 1 AND "slot" <> 7 THEN '個' END,
  CASE WHEN "kind" = 1 AND "slot" <> 7 THEN (100 + "i" % 50 * 10) * 10000 END,
  CASE WHEN "kind" = 1 AND "slot" <> 7 THEN 10000 END,
  CASE WHEN "kind" = 1 AND "slot" <> 7 THEN (100 + "i" % 50 * 10) * 10000
       WHEN "kind" = 5 THEN 500000 WHEN "kind" = 0 THEN 1000000000 END,
  CASE "kind" WHEN 0 THEN '売上期首' WHEN 5 THEN '　消費税' WHEN 7 THEN ' 伝票入金' WHEN 21 THEN '現金'
              WHEN 23 THEN '入金値引き'
              ELSE CASE WHEN "slot" = 7 THEN 'メモ' ELSE printf('商品%04d', "i" % 2000 + 1) END END,
  "kind" = 1 AND "slot" = 7,
  0,
  CASE WHEN "kind" IN (1, 5) THEN '外税' END,
  CASE WHEN "kind" IN (1, 5) THEN CASE WHEN "inv" THEN '請求書' ELSE '伝票' END END,
  CASE "kind" WHEN 7 THEN 3000000 WHEN 21 THEN 10000000 WHEN 23 THEN 100000 END
FROM "k" ORDER BY "i"
)";

struct Book {
    QTemporaryDir dir;
    QString dataFile;
    double seconds = 0;
    qint64 rows = 0;
    qint64 bigRows = 0;
};

Book& book()
{
    static Book* b = [] {
        auto* bk = new Book;
        QElapsedTimer timer;
        timer.start();
        const QString dataDir = bk->dir.path() + QStringLiteral("/data/");
        prepareDataFolder(dataDir);
        bk->dataFile = dataDir + QStringLiteral("OzkData1.mdb");
        G.gDataFile = bk->dataFile;
        G.gWorkFile = dataDir + QStringLiteral("OzkWork.mdb");
        // Saves take numbers and tax from the company settings, as in the program.
        if (!Load自社情報()) throw std::runtime_error("company settings not loaded");
        Db db = Db::open(bk->dataFile, DbKind::Data);
        db.transaction([&] {
            db.exec(QStringLiteral(R"(
                WITH RECURSIVE "n"("c") AS (SELECT 1 UNION ALL SELECT "c" + 1 FROM "n" WHERE "c" < ?)
                INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "税区分", "税端数", "税処理", "クイック読込", "締日")
                SELECT "c", printf('顧客%05d', "c"), printf('こきゃく%05d', "c"), '外税', '切り捨て',
                       CASE WHEN "c" % 10 = 1 THEN '請求書' ELSE '伝票' END, 'する',
                       CASE WHEN "c" % 10 = 1 THEN 20 END
                FROM "n")"),
                    {kCustomers});
            db.exec(QStringLiteral(R"(
                WITH RECURSIVE "n"("c") AS (SELECT 1 UNION ALL SELECT "c" + 1 FROM "n" WHERE "c" < 2000)
                INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価")
                SELECT "c", printf('商品%04d', "c"), '個', (100 + "c" % 50 * 10) * 10000 FROM "n")"));
            db.exec(QString::fromUtf8(kRowsSql),
                    {kMainRows, kBigRows, kBigRows, kOtherRows, kCustomers, kBigRows, kOtherRows, kBigRows,
                     kCustomers, kMainRows, kBigRows, kCustomers, kOtherRows, kOtherRows});
            // A period-tax row on every 20th for the customers taxed on the invoice.
            db.exec(QStringLiteral(R"(
                WITH RECURSIVE "m"("k") AS (SELECT 0 UNION ALL SELECT "k" + 1 FROM "m" WHERE "k" < 119)
                INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "金額", "商品名",
                                        "メモ", "非課税", "税区分", "税処理")
                SELECT NULL, "code", replace(date('2015-01-20', '+' || "k" || ' months'), '-', '/') || ' 23:59:50',
                       1, 15, 1000000, '消費税', 0, 0, '外税', '請求書'
                FROM "顧客マスタ", "m" WHERE "code" % 10 = 1)"));
            db.exec(QStringLiteral(R"(
                INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード", "名称", "税区分", "税処理", "税端数",
                                              "クイック読込", "締日")
                SELECT "伝票番号", substr(MIN("日付"), 1, 10), MIN("顧客コード"), printf('顧客%05d', MIN("顧客コード")),
                       '外税', MIN("税処理"), '切り捨て', 'する', CASE WHEN MIN("顧客コード") % 10 = 1 THEN 20 END
                FROM "顧客元帳" WHERE "伝票区分" = 1 GROUP BY "伝票番号")"));
            for (int c = 1; c <= kCustomers; ++c) Calc残高(db, c, QStringLiteral("1990/01/01 00:00:00"), Currency());
            Exec採番(db, QStringLiteral("売伝番号"), QStringLiteral("Set"), 5000999);
        });
        bk->rows = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客元帳")")).toLongLong();
        bk->bigRows = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "顧客コード" = 1)")).toLongLong();
        bk->seconds = timer.elapsed() / 1000.0;
        std::fprintf(stderr, "book: %lld ledger rows, customer 1 has %lld, made in %.1f s\n",
                     static_cast<long long>(bk->rows), static_cast<long long>(bk->bigRows), bk->seconds);
        return bk;
    }();
    G.gDataFile = b->dataFile;
    G.g自社顧客登録 = true;
    G.g自社商品登録 = true;
    return *b;
}

// The 100-line slip of customer 1, taxed on the invoice.
売上伝票 hundredLines(const QDate& date)
{
    売上伝票 s;
    s.伝票番号 = QString::number(kSlipNumber);
    s.日付 = date;
    s.時刻 = QTime(10, 30, 0);
    s.顧客名 = QStringLiteral("顧客00001");
    s.ふりがな = QStringLiteral("こきゃく00001");
    s.クイック読込 = クイック読込::する.toString();
    s.締日 = 20;
    s.担当者 = QStringLiteral("鈴木");
    s.税区分 = 税区分::外税.toString();
    s.税処理 = 税処理::請求書.toString();
    s.税端数 = 税端数::切り捨て.toString();
    s.入金 = Currency::fromInt(1000);
    for (int i = 1; i <= 100; ++i) {
        売上明細 l;
        if (i % 10 == 0) {
            l.商品名 = QStringLiteral("   メモ %1").arg(i);
            l.メモ = true;
        } else {
            l.商品名 = QStringLiteral(" 商品%1").arg(i, 4, 10, QLatin1Char('0'));
            l.数量 = Currency::fromInt(2);
            l.単位 = QStringLiteral("個");
            l.単価 = Currency::fromInt(150 + i);
            l.金額 = Currency::fromInt(2 * (150 + i));
        }
        s.明細.push_back(l);
    }
    Calc明細(s);
    return s;
}

const QDate kRecent(2024, 12, 10);
const QDate kYearBack(2023, 12, 10);

void save(const QDate& date)
{
    auto s = hundredLines(date);
    if (!Entry売上伝票(s).done) throw std::runtime_error("save failed");
}

void BM_Save100Lines(benchmark::State& state)
{
    book();
    for (auto _ : state) save(kRecent);
}
BENCHMARK(BM_Save100Lines)->Iterations(1)->Repetitions(30)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ResaveBackdatedYear(benchmark::State& state)
{
    book();
    for (auto _ : state) {
        state.PauseTiming();
        save(kRecent);
        state.ResumeTiming();
        save(kYearBack);
    }
}
BENCHMARK(BM_ResaveBackdatedYear)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Delete(benchmark::State& state)
{
    book();
    for (auto _ : state) {
        state.PauseTiming();
        save(kRecent);
        state.ResumeTiming();
        Db db = Db::open(G.gDataFile, DbKind::Data);
        DeleteUden(db, kSlipNumber);
    }
}
BENCHMARK(BM_Delete)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state)
{
    book();
    save(kRecent);
    const QString number = QString::number(kSlipNumber);
    for (auto _ : state) {
        auto s = Read売上伝票(number);
        if (!s || s->明細.size() != 100) throw std::runtime_error("open failed");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Open)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

// The customer's closing day changed on the customer screen: the tax of
// every one of its 120 periods is computed again and its 10,000 balances
// walked, in the save.
void BM_ClosingDayChange(benchmark::State& state)
{
    book();
    Db db = Db::open(G.gDataFile, DbKind::Data);
    auto c = *ReadCustomer(db, 1);
    for (auto _ : state) {
        c.締日 = c.締日 == 20 ? 25 : 20;
        SaveCustomer(db, c, false);
    }
}
BENCHMARK(BM_ClosingDayChange)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

// Every one of the 10,000 rows gets a new balance: the opening balance
// changes by one yen before each walk.
void BM_Walk10000Rows(benchmark::State& state)
{
    book();
    Db db = Db::open(G.gDataFile, DbKind::Data);
    qint64 step = 10000;
    for (auto _ : state) {
        db.transaction([&] {
            db.exec(QStringLiteral(R"(UPDATE "顧客元帳" SET "金額" = "金額" + ? WHERE "顧客コード" = 1 AND "伝票区分" = 0)"),
                    {step});
            Calc残高(db, 1, QStringLiteral("1990/01/01 00:00:00"), Currency());
        });
        step = -step;
    }
}
BENCHMARK(BM_Walk10000Rows)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same walk when every balance is right already: read and compare only.
void BM_Walk10000RowsUnchanged(benchmark::State& state)
{
    book();
    Db db = Db::open(G.gDataFile, DbKind::Data);
    for (auto _ : state)
        db.transaction([&] { Calc残高(db, 1, QStringLiteral("1990/01/01 00:00:00"), Currency()); });
}
BENCHMARK(BM_Walk10000RowsUnchanged)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The sales list of customer 1 over its ten years (about 10,000 rows) with
// its figures, as the sales-list screen builds it.
void BM_SalesList10000Rows(benchmark::State& state)
{
    book();
    const SalesListQuery q{QDate(2015, 1, 1), QDate(2024, 12, 31), 1};
    for (auto _ : state) {
        Db work = OpenSalesListWork();
        const int rows = Read売上一覧(work, q);
        if (rows < 9000) throw std::runtime_error("sales list too short");
        benchmark::DoNotOptimize(Calc売上一覧集計(work, q));
    }
}
BENCHMARK(BM_SalesList10000Rows)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

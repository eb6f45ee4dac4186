// The recalculation of every running balance (残高再計算) on a book of 5,000
// customers and 1,000,000 ledger rows written in date order, as a book grows
// day by day: each customer's rows lie scattered over the whole file.
//
// Each customer has 200 rows over ten years: an opening balance, slips of
// six lines (one of them a memo line) with their tax and a slip payment, a
// payment and a payment discount every ten rows. Measured: the recalculation
// when every balance changes (each opening balance moved by one yen first),
// when nothing changes, and, for comparison, the walk customer by customer.
#include "data_folder.h"
#include "data_upkeep.h"
#include "db.h"
#include "ledger.h"
#include "shared_state.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kCustomers = 5000;
constexpr int kRowsPerCustomer = 200;

const char* const kRowsSql = R"(
WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < ? * ? - 1),
"q" AS (SELECT "i", "i" % ? + 1 AS "c", "i" / ? AS "p" FROM "n"),
"k" AS (
  SELECT *, "p" % 10 AS "slot",
    CASE WHEN "p" = 0 THEN 0
         WHEN "p" % 10 = 5 THEN 5
         WHEN "p" % 10 = 6 THEN 7
         WHEN "p" % 10 = 8 THEN 21
         WHEN "p" % 10 = 9 THEN 23
         ELSE 1 END AS "kind",
    replace(date('2015-01-01', '+' || ("p" * 3650 / ?) || ' days'), '-', '/') AS "day"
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
  CASE WHEN "kind" IN (1, 5) THEN '伝票' END,
  CASE "kind" WHEN 7 THEN 3000000 WHEN 21 THEN 10000000 WHEN 23 THEN 100000 END
FROM "k" ORDER BY "p", "c"
)";

struct Book {
    QTemporaryDir dir;
    QString dataFile;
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
        Db db = Db::open(bk->dataFile, DbKind::Data);
        db.transaction([&] {
            db.exec(QStringLiteral(R"(
                WITH RECURSIVE "n"("c") AS (SELECT 1 UNION ALL SELECT "c" + 1 FROM "n" WHERE "c" < ?)
                INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな")
                SELECT "c", printf('顧客%05d', "c"), printf('こきゃく%05d', "c") FROM "n")"),
                    {kCustomers});
            db.exec(QString::fromUtf8(kRowsSql),
                    {kCustomers, kRowsPerCustomer, kCustomers, kCustomers, kRowsPerCustomer});
            Recalc残高(db);
        });
        const qint64 rows = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客元帳")")).toLongLong();
        std::fprintf(stderr, "book: %lld ledger rows in date order, made in %.1f s\n", static_cast<long long>(rows),
                     timer.elapsed() / 1000.0);
        return bk;
    }();
    G.gDataFile = b->dataFile;
    return *b;
}

// Moves every opening balance by step yen: every balance after it changes.
void moveOpenings(Db& db, qint64 step)
{
    db.transaction([&] {
        db.exec(QStringLiteral(R"(UPDATE "顧客元帳" SET "金額" = "金額" + ? WHERE "伝票区分" = 0)"), {step * 10000});
    });
}

void BM_RecalcEveryBalanceChanged(benchmark::State& state)
{
    book();
    Db db = Db::open(G.gDataFile, DbKind::Data);
    qint64 step = 1;
    for (auto _ : state) {
        state.PauseTiming();
        moveOpenings(db, step);
        step = -step;
        state.ResumeTiming();
        const int customers = Recalc残高(db, [](int, int, CustomerCode) {});
        if (customers != kCustomers) throw std::runtime_error("customers missed");
    }
}
BENCHMARK(BM_RecalcEveryBalanceChanged)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RecalcNothingChanged(benchmark::State& state)
{
    book();
    Db db = Db::open(G.gDataFile, DbKind::Data);
    for (auto _ : state) {
        const int customers = Recalc残高(db, [](int, int, CustomerCode) {});
        if (customers != kCustomers) throw std::runtime_error("customers missed");
    }
}
BENCHMARK(BM_RecalcNothingChanged)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

// For comparison: the one walk run customer by customer, every balance changed.
void BM_WalkEachCustomerEveryBalanceChanged(benchmark::State& state)
{
    book();
    Db db = Db::open(G.gDataFile, DbKind::Data);
    qint64 step = 1;
    for (auto _ : state) {
        state.PauseTiming();
        moveOpenings(db, step);
        step = -step;
        state.ResumeTiming();
        db.transaction([&] {
            for (int c = 1; c <= kCustomers; ++c) Calc残高(db, c, QStringLiteral("1990/01/01 00:00:00"), Currency());
        });
    }
}
BENCHMARK(BM_WalkEachCustomerEveryBalanceChanged)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

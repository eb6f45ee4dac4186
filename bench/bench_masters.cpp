// The product screen's work on a table of 20,000 products: loading the copy
// into the work file (with the grid reading its first page), and saving it
// back: with nothing edited, with a typical session's edits (200 prices
// changed, 20 rows removed, 20 added) and with every price changed.
#include "bound_grid.h"
#include "data_folder.h"
#include "db.h"
#include "products.h"
#include "shared_state.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProducts = 20000;

struct Book {
    Book()
    {
        const QString dataDir = dir.path() + QStringLiteral("/data/");
        prepareDataFolder(dataDir);
        G.gDataFile = dataDir + QStringLiteral("OzkData1.mdb");
        G.gWorkFile = dataDir + QStringLiteral("OzkWork.mdb");
        Db d = Db::open(G.gDataFile, DbKind::Data);
        d.transaction([&] {
            d.exec(QStringLiteral(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価", "非課税")
                                     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
                                     SELECT i, '商品' || i, '個', i * 10000, i % 7 = 0 FROM n)")
                       .arg(kProducts));
        });
    }
    QTemporaryDir dir;
};

Book& book()
{
    static Book b;
    return b;
}

// The screen's save: what is stored now, then the save in one transaction.
// Kept out of line, so that a profiler can count one save (callgrind
// --toggle-collect='*save(ProductCopy*').
[[gnu::noinline]] void save(ProductCopy& copy)
{
    Db data = OpenDataWithWork(bookOf(G));
    const qint64 counter = ProductsCounter(data);
    ProductCopy after = copy;
    const SaveOutcome outcome = data.transaction([&] { return SaveProducts(data, after, SaveMode::Overwrite, counter); });
    if (outcome != SaveOutcome::Saved) throw DbError(QStringLiteral("changed meanwhile"));
    copy = after;
}

// Edits of the work table as the grid writes them, one statement per cell
// (i bound as the statement's value).
void edit(const QString& sql, int n)
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    for (int i = 0; i < n; ++i) work.exec(sql, {i});
}

void BM_OpenProducts(benchmark::State& state)
{
    book();
    BoundGrid grid;
    grid.bind(G.gWorkFile, DbKind::Work, QStringLiteral("w商品マスタ"));
    grid.setColumns({GridColumn::of(QStringLiteral("code"), QStringLiteral("コード"), 900),
                     GridColumn::of(QStringLiteral("名称"), QStringLiteral("名称"), 3000)});
    for (auto _ : state) {
        ProductCopy copy;
        benchmark::DoNotOptimize(Read商品マスタ(bookOf(G), copy));
        grid.refresh();
        benchmark::DoNotOptimize(grid.value(0, QStringLiteral("名称")));
    }
}
BENCHMARK(BM_OpenProducts)->Unit(benchmark::kMillisecond);

void BM_SaveProductsUnedited(benchmark::State& state)
{
    book();
    ProductCopy copy;
    Read商品マスタ(bookOf(G), copy);
    for (auto _ : state) save(copy);
}
BENCHMARK(BM_SaveProductsUnedited)->Unit(benchmark::kMillisecond);

void BM_SaveProductsTypicalEdits(benchmark::State& state)
{
    book();
    ProductCopy copy;
    Read商品マスタ(bookOf(G), copy);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        edit(QStringLiteral(R"(UPDATE "w商品マスタ" SET "単価" = "単価" + %1 WHERE rowid = 1 + ? * 97)").arg(round), 200);
        edit(QStringLiteral(R"(DELETE FROM "w商品マスタ" WHERE rowid = (SELECT rowid FROM "w商品マスタ" ORDER BY rowid LIMIT 1 OFFSET 500 + ?))"), 20);
        edit(QStringLiteral(R"(INSERT INTO "w商品マスタ" ("code", "名称", "単価") VALUES (0, '新%1-' || ?, 10000))").arg(round), 20);
        state.ResumeTiming();
        save(copy);
    }
}
BENCHMARK(BM_SaveProductsTypicalEdits)->Unit(benchmark::kMillisecond);

void BM_SaveProductsAllPricesChanged(benchmark::State& state)
{
    book();
    ProductCopy copy;
    Read商品マスタ(bookOf(G), copy);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        edit(QStringLiteral(R"(UPDATE "w商品マスタ" SET "単価" = "単価" + %1 + ?)").arg(round), 1);
        state.ResumeTiming();
        save(copy);
    }
}
BENCHMARK(BM_SaveProductsAllPricesChanged)->Unit(benchmark::kMillisecond);

void BM_ScrollProducts(benchmark::State& state)
{
    book();
    ProductCopy copy;
    Read商品マスタ(bookOf(G), copy);
    BoundGrid grid;
    grid.bind(G.gWorkFile, DbKind::Work, QStringLiteral("w商品マスタ"));
    grid.setColumns({GridColumn::of(QStringLiteral("名称"), QStringLiteral("名称"), 3000)});
    for (auto _ : state) {
        grid.refresh();
        // Reading every row once, a page at a time, as scrolling to the end does.
        for (int r = 0; r < grid.rowCount(); r += 40) benchmark::DoNotOptimize(grid.value(r, QStringLiteral("名称")));
    }
}
BENCHMARK(BM_ScrollProducts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

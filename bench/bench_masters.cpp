// The product screen's work on a table of 20,000 products: loading the copy
// into the work file (with the grid reading its first page), and saving it
// back as a whole.
#include "bound_grid.h"
#include "data_folder.h"
#include "db.h"
#include "products.h"
#include "shared_state.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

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
                                     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
                                     SELECT i, '商品' || i, '個', i * 10000, i % 7 = 0 FROM n)"));
        });
    }
    QTemporaryDir dir;
};

Book& book()
{
    static Book b;
    return b;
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
        benchmark::DoNotOptimize(Read商品マスタ(copy));
        grid.refresh();
        benchmark::DoNotOptimize(grid.value(0, QStringLiteral("名称")));
    }
}
BENCHMARK(BM_OpenProducts)->Unit(benchmark::kMillisecond);

void BM_SaveProducts(benchmark::State& state)
{
    book();
    ProductCopy copy;
    Read商品マスタ(copy);
    for (auto _ : state) SaveProductsOverwrite(copy);
}
BENCHMARK(BM_SaveProducts)->Unit(benchmark::kMillisecond);

void BM_ScrollProducts(benchmark::State& state)
{
    book();
    ProductCopy copy;
    Read商品マスタ(copy);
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

// Cost of a long printout: the product list of 2400 products (50 A4 pages)
// laid out and written to a PDF file, as printing to a file or the preview
// does it. "per_page" is the time for one page.
#include "currency.h"
#include "data_folder.h"
#include "db.h"
#include "product_list.h"
#include "shared_state.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The list is expected to fill exactly kPages pages of kRowsPerPage rows each, so 50 × 48 = 2400
// products are inserted, and the benchmark rejects any other page count.
constexpr int kPages = 50;
constexpr int kRowsPerPage = 48;

// Points the shared state's work file at a fresh temporary data folder and fills its product table
// before any timing starts.
struct Folder {
    Folder()
    {
        const QString dataDir = dir.path() + QStringLiteral("/data/");
        prepareDataFolder(dataDir);
        G.gWorkFile = dataDir + QStringLiteral("OzkWork.mdb");
        G.g自社年号 = QStringLiteral("西暦");
        Db db = Db::open(G.gWorkFile, DbKind::Work);
        db.transaction([&] {
            // Emptied first so the table holds exactly the generated rows, whatever
            // prepareDataFolder left in it.
            db.exec(QStringLiteral("DELETE FROM \"w商品マスタ\""));
            for (int i = 1; i <= kPages * kRowsPerPage; ++i)
                db.exec(QStringLiteral("INSERT INTO \"w商品マスタ\" (code, \"名称\", \"単位\", \"単価\") VALUES (?, ?, ?, ?)"),
                        {i, QStringLiteral("事務用品　サンプル商品　第%1号").arg(i), QStringLiteral("個"), Currency::fromInt(i * 37).toDb()});
        });
    }
    QTemporaryDir dir;
};

void BM_ProductListToPdf(benchmark::State& state)
{
    // Built once per run, outside the timed loop, so only layout and PDF writing are measured.
    Folder f;
    const QString out = f.dir.filePath(QStringLiteral("list.pdf"));
    for (auto _ : state) {
        rpt商品リスト r(G, bookOf(G));
        r.run();
        if (r.producedPages() != kPages) state.SkipWithError("unexpected page count");
        if (!r.exportPdf(out)) state.SkipWithError("PDF not written");
    }
    // Inverting the per-iteration rate of 50 pages gives seconds per page; for example, 500 ms per
    // iteration reports 10 ms per page.
    state.counters["per_page"] = benchmark::Counter(kPages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProductListToPdf)->Unit(benchmark::kMillisecond);

void BM_ProductListLayoutOnly(benchmark::State& state)
{
    Folder f;
    for (auto _ : state) {
        rpt商品リスト r(G, bookOf(G));
        r.run();
        benchmark::DoNotOptimize(r.producedPages());
    }
    state.counters["per_page"] = benchmark::Counter(kPages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProductListLayoutOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the benchmark runs without a display unless the caller
    // chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

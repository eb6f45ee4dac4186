// Cost of the per-operation pattern: every procedure opens its data file,
// runs its statements and closes it again.
#include "code_helpers.h"
#include "data_folder.h"
#include "db.h"
#include "shared_state.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Folder {
    Folder()
    {
        dataDir = dir.path() + QStringLiteral("/data/");
        prepareDataFolder(dataDir);
        G.gDataFile = dataDir + QStringLiteral("OzkData1.mdb");
    }
    QTemporaryDir dir;
    QString dataDir;
};

void BM_OpenDataFile(benchmark::State& state)
{
    Folder f;
    for (auto _ : state) {
        Db db = Db::open(G.gDataFile, DbKind::Data);
        benchmark::DoNotOptimize(db.path());
    }
}
BENCHMARK(BM_OpenDataFile)->Unit(benchmark::kMicrosecond);

void BM_CodeListRegistration(benchmark::State& state)
{
    Folder f;
    G.g自社単位登録 = true;
    for (auto _ : state) benchmark::DoNotOptimize(AutoEntryコードマスタ(bookOf(G), G, QStringLiteral("単位"), QStringLiteral("箱")));
}
BENCHMARK(BM_CodeListRegistration)->Unit(benchmark::kMicrosecond);

// The start's check of the work file (prepareDataFolder on a folder that is
// set up, with the work file the run before left). Arg: products copied into
// the work file: 0 is what a start finds after a run that ended (it left a
// new work file); 20,000 shows what reading through the product screen's
// copy would cost.
void BM_StartChecksTheWorkFile(benchmark::State& state)
{
    Folder f;
    {
        Db work = Db::open(f.dataDir + QString::fromUtf16(kWorkFileName), DbKind::Work);
        // As the product screen loads its copy: not entered as edits.
        work.setTriggersEnabled(false);
        work.transaction([&] {
            work.exec(QStringLiteral(R"(INSERT INTO "w商品マスタ" (rowid, "code", "名称", "単位", "単価")
                                        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
                                        SELECT i, i, '商品' || i, '個', i * 10000 FROM n)"),
                      {qlonglong(state.range(0))});
        });
    }
    for (auto _ : state) prepareDataFolder(f.dataDir);
}
BENCHMARK(BM_StartChecksTheWorkFile)->Arg(0)->Arg(20000)->Unit(benchmark::kMicrosecond);

// A start after a run that did not end (its mark left): the work file is made again.
void BM_StartAfterARunThatDidNotEnd(benchmark::State& state)
{
    Folder f;
    const QString mark = f.dataDir + QString::fromUtf16(kWorkInUseName);
    for (auto _ : state) {
        state.PauseTiming();
        QFile(mark).open(QIODevice::WriteOnly);
        state.ResumeTiming();
        prepareDataFolder(f.dataDir);
    }
}
BENCHMARK(BM_StartAfterARunThatDidNotEnd)->Unit(benchmark::kMicrosecond);

// A run marked and ended: it leaves a new work file for the next start.
void BM_RunEnds(benchmark::State& state)
{
    Folder f;
    for (auto _ : state) WorkFileInUse run(f.dataDir);
}
BENCHMARK(BM_RunEnds)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

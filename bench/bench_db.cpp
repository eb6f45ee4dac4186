// Cost of the per-operation pattern: every procedure opens its data file,
// runs its statements and closes it again.
#include "code_helpers.h"
#include "data_folder.h"
#include "db.h"
#include "shared_state.h"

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

}  // namespace

BENCHMARK_MAIN();

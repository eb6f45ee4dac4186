// The postal-code dialog's searches on the full postal database, each as the
// dialog runs it: open the work file, attach the postal database, empty
// "w郵便番号" and fill it in one transaction.
//   OZK_YUBIN_MDB=/path/to/yubin.mdb bench_postal
// Without a postal database the benchmark says so and runs nothing (build
// one with tools/yubin/build-yubin.sh).
#include "db.h"
#include "postal_search.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

QString yubinPath()
{
    const char* env = std::getenv("OZK_YUBIN_MDB");
    return env && *env ? QString::fromLocal8Bit(env) : QStringLiteral(OZK_BENCH_DEFAULT_YUBIN);
}

struct Files {
    Files()
    {
        work = dir.path() + QStringLiteral("/OzkWork.mdb");
        Db::create(work, DbKind::Work);
    }
    PostalFiles files() const { return PostalFiles{work, yubinPath()}; }
    QTemporaryDir dir;
    QString work;
};

// Runs a search; false when it failed.
template <class F>
bool searched(F search)
{
    try {
        search();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

qint64 hits(const QString& work)
{
    Db db = Db::open(work, DbKind::Work);
    return db.scalar(QStringLiteral(R"(SELECT count(*) FROM "w郵便番号")")).toLongLong();
}

void BM_CodeExact(benchmark::State& state)
{
    Files f;
    for (auto _ : state)
        if (!searched([&] { Seek郵便番号(f.files(), QStringLiteral("1000001")); })) state.SkipWithError("search failed");
    state.counters["rows"] = static_cast<double>(hits(f.work));
}
BENCHMARK(BM_CodeExact)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CodePartial(benchmark::State& state)
{
    Files f;
    for (auto _ : state)
        if (!searched([&] { Seek郵便番号(f.files(), QStringLiteral("06000")); })) state.SkipWithError("search failed");
    state.counters["rows"] = static_cast<double>(hits(f.work));
}
BENCHMARK(BM_CodePartial)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading prefixes: one city, and the widest first letters of city and town.
void BM_ReadingPrefix(benchmark::State& state, int kind, const char* reading)
{
    Files f;
    const QString k = QString::fromUtf8(reading);
    for (auto _ : state)
        if (!searched([&] { Seek市町村かな(f.files(), kind, k); })) state.SkipWithError("search failed");
    state.counters["rows"] = static_cast<double>(hits(f.work));
}
BENCHMARK_CAPTURE(BM_ReadingPrefix, city_ﾁﾖﾀﾞｸ, 0, "ﾁﾖﾀﾞｸ")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadingPrefix, city_ｻ, 0, "ｻ")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadingPrefix, town_ｶ, 1, "ｶ")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CityRows(benchmark::State& state)
{
    Files f;
    for (auto _ : state)
        if (!searched([&] { read町名(f.files(), QStringLiteral("北海道"), QStringLiteral("札幌市中央区")); })) state.SkipWithError("search failed");
    state.counters["rows"] = static_cast<double>(hits(f.work));
}
BENCHMARK(BM_CityRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const QString path = yubinPath();
    if (!QFileInfo::exists(path)) {
        std::printf("bench_postal: skipped, no postal database at %s (set OZK_YUBIN_MDB or run tools/yubin/build-yubin.sh)\n",
                    qPrintable(path));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

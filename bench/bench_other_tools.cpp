// The copy-in of a small data file whose table of the operator's own
// carries many indexes (1,000 and 10,000), against as many plain indexes:
//   kind 0  plain indexes ("a");
//   kind 1  each of a collation of its own that only another tool defines;
//   kind 2  each of a function of its own that only another tool defines.
// What the names are needed by is asked of SQLite, one failed prepare per
// name, once: the copy-in of a file naming many collations or functions
// takes about the time of one with as many plain indexes. The medians and
// their ratios to the plain indexes are printed at the end.
#include "backup.h"
#include "data_folder.h"
#include "db.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

const char* const kKinds[] = {"plain", "collations", "functions"};

struct Folder {
    QTemporaryDir dir;
    QString dataFile;
};

// The data folder of the copies-in, removed when the program ends.
Folder& folder()
{
    static Folder f;
    if (f.dataFile.isEmpty()) {
        const QString dataDir = f.dir.path() + QStringLiteral("/data/");
        prepareDataFolder(dataDir);
        f.dataFile = dataDir + QStringLiteral("OzkData1.mdb");
    }
    return f;
}

// A new data file with 100 customers and the operator's table "多数" of 100
// rows with count indexes of the kind, made once per count and kind.
QString source(int count, int kind)
{
    static std::map<std::pair<int, int>, QString> made;
    const auto key = std::make_pair(count, kind);
    const auto it = made.find(key);
    if (it != made.end()) return it->second;
    const QString path = folder().dir.path() + QStringLiteral("/多数_%1_%2.mdb").arg(count).arg(kind);
    {
        Db db = Db::create(path, DbKind::Data);
        db.transaction([&] {
            db.execScript(QStringLiteral(R"(
                WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 100)
                INSERT INTO "顧客マスタ" ("code", "名称") SELECT "i", '顧客' || "i" FROM "n";
                CREATE TABLE "多数" ("a" TEXT);
                WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 100)
                INSERT INTO "多数" SELECT 'a' || "i" FROM "n";)"));
            for (int i = 1; i <= count; ++i)
                db.exec(QStringLiteral(R"(CREATE INDEX "多数_%1" ON "多数" (%2))")
                            .arg(i)
                            .arg(kind == 2 ? QStringLiteral(R"(lower("a"))") : QStringLiteral(R"("a")")));
        });
        if (kind != 0) {
            // Each index made again of a name of its own, as a tool that defines them would write it.
            db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
            db.exec(kind == 1 ? QStringLiteral(R"(UPDATE sqlite_schema SET sql = replace(sql, '("a")', '("a" COLLATE c' || substr(name, 4) || ')') WHERE tbl_name = '多数')")
                              : QStringLiteral(R"(UPDATE sqlite_schema SET sql = replace(sql, 'lower(', 'f' || substr(name, 4) || '(') WHERE tbl_name = '多数')"));
        }
    }
    return made.emplace(key, path).first->second;
}

std::map<std::pair<int, int>, std::vector<double>>& times()
{
    static std::map<std::pair<int, int>, std::vector<double>> m;
    return m;
}

void BM_CopyInOfManyIndexes(benchmark::State& state)
{
    const int count = int(state.range(0)), kind = int(state.range(1));
    const QString from = source(count, kind);
    QList<BackupQuestion> asked;
    BackupCallbacks cb;
    cb.ask = [&asked](BackupAsk& q) {
        asked << q.kind;
        return true;
    };
    for (auto _ : state) {
        asked.clear();
        QElapsedTimer t;
        t.start();
        const BackupResult r = ReadDataFileFromHdd(from, DbKind::Data, folder().dataFile, cb);
        const double seconds = t.nsecsElapsed() / 1e9;
        if (!r.done()) {
            state.SkipWithError(qPrintable(r.message));
            return;
        }
        // The file is asked about once, as one whose indexes cannot be checked, never as a damaged one.
        QList<BackupQuestion> due{BackupQuestion::ReplaceFile};
        if (kind != 0) due.prepend(BackupQuestion::UncheckedIndex);
        if (asked != due) {
            state.SkipWithError("the copy-in asked otherwise");
            return;
        }
        times()[{count, kind}].push_back(seconds);
    }
}
BENCHMARK(BM_CopyInOfManyIndexes)
    ->ArgNames({"indexes", "kind"})
    ->ArgsProduct({{1000, 10000}, {0, 1, 2}})
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const int count : {1000, 10000}) {
        const auto it = times().find({count, 0});
        if (it == times().end()) continue;
        const double plain = median(it->second);
        for (const int kind : {1, 2}) {
            const auto k = times().find({count, kind});
            if (k == times().end() || plain <= 0) continue;
            std::fprintf(stderr, "%d indexes of %s: median %.2f s, plain %.2f s: %.2f times\n", count, kKinds[kind], median(k->second), plain,
                         median(k->second) / plain);
        }
    }
    return 0;
}

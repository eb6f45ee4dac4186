// Backup and restore of the ledger book of 5,000 customers and 1,000,000
// rows (ledger_book.h), written customer by customer and in date order,
// against gzip on the same data file in the same run:
//   BM_BookBackup    the whole save into a folder (the check of the book,
//                    SQLite's online copy, the lh5 archive, the parts);
//   BM_BookGzip6     gzip -6 of the data file into a file;
//   BM_BookRestore   the whole restore from that folder (the parts joined,
//                    unpacked with the CRC checked, the file checked, brought
//                    up to date, synced and put in the book's place);
//   BM_BookGunzipD   gzip -d of the data file's .gz into a file;
//   BM_BookCheck     SQLite's checks alone on the data file: 0 the quick
//                    check, 1 the full integrity check.
// The goals: the backup within twice gzip -6, the restore within twice
// gzip -d. The medians and their ratios are printed at the end.
#include "backup.h"
#include "backup_timing.h"
#include "ledger_book.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace {

using ledgerbook::Order;

ledgerbook::Order orderOf(const benchmark::State& state) { return state.range(0) == 0 ? Order::Customer : Order::Date; }

struct Files {
    QString folder;  // the backup's folder
    QString gz;      // the data file gzipped
};

Files& files(Order order)
{
    static std::map<Order, Files> all;
    auto it = all.find(order);
    if (it == all.end()) {
        const ledgerbook::Book& b = ledgerbook::book(order);
        Files f;
        f.folder = b.dir.path() + QStringLiteral("/backup");
        f.gz = b.dir.path() + QStringLiteral("/book.mdb.gz");
        QDir().mkpath(f.folder);
        it = all.emplace(order, f).first;
    }
    ledgerbook::book(order);
    return it->second;
}

// Every repetition's seconds, by figure and order, for the medians at the end.
std::map<std::string, std::vector<double>>& times()
{
    static std::map<std::string, std::vector<double>> m;
    return m;
}

void note(const char* figure, Order order, double seconds)
{
    times()[std::string(figure) + " " + ledgerbook::orderName(order)].push_back(seconds);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

BackupCallbacks timed(StageClock& stages)
{
    BackupCallbacks cb;
    cb.ask = [](BackupAsk&) { return true; };
    cb.progress = [&stages](const BackupProgress& p) { return stages.report(p); };
    return cb;
}

void BM_BookBackup(benchmark::State& state)
{
    const Order order = orderOf(state);
    Files& f = files(order);
    const QString dataFile = ledgerbook::book(order).dataFile;
    for (auto _ : state) {
        StageClock stages;
        stages.clock.start();
        const BackupResult r = FDDBuckUp(dataFile, f.folder, false, timed(stages));
        if (!r.done()) {
            state.SkipWithError(qPrintable(r.message));
            return;
        }
        note("backup", order, stages.clock.nsecsElapsed() / 1e9);
        state.counters["check_s"] = stages.seconds(QStringLiteral("データファイルを検査中"));
        state.counters["parts"] = r.media;
    }
    state.counters["MB"] = QFileInfo(dataFile).size() / 1e6;
}
BENCHMARK(BM_BookBackup)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BookGzip6(benchmark::State& state)
{
    const Order order = orderOf(state);
    Files& f = files(order);
    const QString dataFile = ledgerbook::book(order).dataFile;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        gzip({QStringLiteral("-6"), QStringLiteral("-c")}, dataFile, f.gz);
        note("gzip -6", order, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_BookGzip6)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BookRestore(benchmark::State& state)
{
    const Order order = orderOf(state);
    Files& f = files(order);
    const QString dataFile = ledgerbook::book(order).dataFile;
    if (!QFileInfo::exists(QDir(f.folder).filePath(QStringLiteral("ktctl")))) FDDBuckUp(dataFile, f.folder, false, {});
    for (auto _ : state) {
        StageClock stages;
        stages.clock.start();
        const BackupResult r = RestoreKT(dataFile, f.folder, false, timed(stages));
        if (!r.done()) {
            state.SkipWithError(qPrintable(r.message));
            return;
        }
        note("restore", order, stages.clock.nsecsElapsed() / 1e9);
        state.counters["join_s"] = stages.seconds(QStringLiteral("バックアップファイルを読込中"));
        state.counters["unpack_s"] = stages.seconds(QStringLiteral("書庫ファイルを解凍中"));
        state.counters["check_s"] = stages.seconds(QStringLiteral("データファイルを検査中"));
        state.counters["replace_s"] = stages.seconds(QStringLiteral("データファイルを置き換え中"));
    }
}
BENCHMARK(BM_BookRestore)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BookGunzipD(benchmark::State& state)
{
    const Order order = orderOf(state);
    Files& f = files(order);
    const QString dataFile = ledgerbook::book(order).dataFile;
    if (!QFileInfo::exists(f.gz)) gzip({QStringLiteral("-6"), QStringLiteral("-c")}, dataFile, f.gz);
    const QString out = QFileInfo(f.gz).path() + QStringLiteral("/gunzipped.mdb");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        gzip({QStringLiteral("-d"), QStringLiteral("-c")}, f.gz, out);
        note("gzip -d", order, t.nsecsElapsed() / 1e9);
    }
    QFile::remove(out);
}
BENCHMARK(BM_BookGunzipD)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BookCheck(benchmark::State& state)
{
    const Order order = state.range(0) == 0 ? Order::Customer : Order::Date;
    const QString dataFile = ledgerbook::book(order).dataFile;
    const bool full = state.range(1) == 1;
    for (auto _ : state) {
        Db db = Db::openReadOnly(dataFile, DbKind::Data);
        QSqlQuery q = db.exec(full ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check"));
        if (!q.next() || q.value(0).toString() != QLatin1String("ok")) state.SkipWithError("check failed");
    }
}
BENCHMARK(BM_BookCheck)
    ->ArgNames({"order", "check"})
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& t = times();
    for (const Order order : {Order::Customer, Order::Date}) {
        const std::string o = ledgerbook::orderName(order);
        const auto ratio = [&](const char* ours, const char* theirs) {
            const std::string a = std::string(ours) + " " + o, b = std::string(theirs) + " " + o;
            if (!t.count(a) || !t.count(b)) return;
            const double x = median(t[a]), y = median(t[b]);
            std::fprintf(stderr, "%s, %s: median %.2f s, %s %.2f s: %.2f times (goal: at most 2)\n", o.c_str(), ours, x,
                         theirs, y, x / y);
        };
        ratio("backup", "gzip -6");
        ratio("restore", "gzip -d");
    }
    return 0;
}

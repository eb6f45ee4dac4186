// Backup, restore and copy-in of the ledger book of 5,000 customers and
// 1,000,000 rows (ledger_book.h), written customer by customer and in date
// order, against gzip and a plain copy on the same data file in the same run:
//   BM_BookBackup    the whole save into a folder (SQLite's online copy of the
//                    book, the lh5 archive with the check of the copy beside
//                    it, the parts);
//   BM_BookGzip6     gzip -6 of the data file into a file;
//   BM_BookRestore   the whole restore from that folder (the parts joined,
//                    unpacked with the CRC checked, the file checked, brought
//                    up to date, synced and put in the book's place);
//   BM_BookGunzipD   gzip -d of the data file's .gz into a file;
//   BM_BookCopyIn    the whole copy-in of a copy of the book (copied, checked,
//                    synced and put in the book's place);
//   BM_BookPlainCopy cp of that copy, synced;
//   BM_BookCopyOut   the whole copy-out of the data file to another folder
//                    (SQLite's online copy beside the data file, written
//                    beside the target, the check of that copy, synced and
//                    put in place), run in a process of its own
//                    (this program with --copy-out), whose peak memory is
//                    taken with the time;
//   BM_BookPlainCopyOut cp of the data file to that folder, synced;
//   BM_BookCheck     the checks alone on the data file: 0 SQLite's quick
//                    check, 1 SQLite's full integrity check as it comes, 2
//                    the check of an own copy, 3 the definitions alone.
// The goals: the backup within twice gzip -6, the restore within three times
// gzip -d, the copy-out within a plain copy of the data file and SQLite's
// full check of it on a connection as it comes (check 1). The medians and
// their ratios are printed at the end, with the copy-in beside a plain copy
// and the check, the copy-out's peak memory, and each check alone.
#include "backup.h"
#include "backup_timing.h"
#include "file_check.h"
#include "ledger_book.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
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

// Every repetition's figure (seconds, or MB where the name says so), by
// figure and order, for the medians at the end.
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

// A copy of the book on another disk, for the copy-in; made once.
QString sourceCopy(Order order)
{
    static std::map<Order, QString> made;
    auto it = made.find(order);
    if (it == made.end()) {
        const ledgerbook::Book& b = ledgerbook::book(order);
        const QString copy = b.dir.path() + QStringLiteral("/他のディスク.mdb");
        QFile::remove(copy);
        if (!QFile::copy(b.dataFile, copy)) throw std::runtime_error("cannot copy the book");
        it = made.emplace(order, copy).first;
    }
    return it->second;
}

void BM_BookCopyIn(benchmark::State& state)
{
    const Order order = orderOf(state);
    const QString source = sourceCopy(order);
    const QString dataFile = ledgerbook::book(order).dataFile;
    for (auto _ : state) {
        StageClock stages;
        stages.clock.start();
        const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, dataFile, timed(stages));
        if (!r.done()) {
            state.SkipWithError(qPrintable(r.message));
            return;
        }
        note("copy-in", order, stages.clock.nsecsElapsed() / 1e9);
        state.counters["check_s"] = stages.seconds(QStringLiteral("データファイルを検査中"));
    }
}
BENCHMARK(BM_BookCopyIn)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// cp of source to target (replaced), synced to the disk; false when cp fails.
bool plainCopy(const QString& source, const QString& target)
{
    QFile::remove(target);
    QProcess cp;
    cp.start(QStringLiteral("cp"), {source, target});
    if (!cp.waitForFinished(-1) || cp.exitCode() != 0) return false;
    QFile f(target);
    f.open(QIODevice::ReadWrite);
    ::fsync(f.handle());
    return true;
}

// A plain copy of the book's file, written to the disk, for the copy-in.
void BM_BookPlainCopy(benchmark::State& state)
{
    const Order order = orderOf(state);
    const QString source = sourceCopy(order);
    const QString target = QFileInfo(source).path() + QStringLiteral("/plain.mdb");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!plainCopy(source, target)) {
            state.SkipWithError("cp failed");
            return;
        }
        note("plain copy", order, t.nsecsElapsed() / 1e9);
    }
    QFile::remove(target);
}
BENCHMARK(BM_BookPlainCopy)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Where the copy-out puts the book's data file: a folder of its own, as on
// another disk.
QString copyOutTarget(Order order)
{
    const QString folder = ledgerbook::book(order).dir.path() + QStringLiteral("/他のディスク");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/OzkData1.mdb");
}

// What a copy-out run in a process of its own gives on its standard output:
// the seconds of the whole run and of its check, then its peak memory and
// its memory before the run, in KiB.
struct CopyOutRun {
    double seconds = 0;
    double checkSeconds = 0;
    qint64 peakKib = 0;
    qint64 startKib = 0;
};

// The copy-out of source to target in this process (run with --copy-out):
// prints a CopyOutRun; 1 when it fails.
int copyOutHere(const QString& source, const QString& target)
{
    CopyOutRun r;
    r.startKib = memoryKib("VmRSS");
    StageClock stages;
    stages.clock.start();
    const BackupResult done = SaveDataFileToHdd(source, DbKind::Data, target, timed(stages));
    r.seconds = stages.clock.nsecsElapsed() / 1e9;
    if (!done.done()) {
        std::fprintf(stderr, "copy-out: %s\n", qPrintable(done.message));
        return 1;
    }
    r.checkSeconds = stages.seconds(QStringLiteral("データファイルを検査中"));
    r.peakKib = memoryKib("VmHWM");
    std::printf("%.6f %.6f %lld %lld\n", r.seconds, r.checkSeconds, static_cast<long long>(r.peakKib),
                static_cast<long long>(r.startKib));
    return 0;
}

// The same in a process of its own, so that its peak memory is the copy-out's.
std::optional<CopyOutRun> copyOutAlone(const QString& source, const QString& target)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), {QStringLiteral("--copy-out"), source, target});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) return std::nullopt;
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 4) return std::nullopt;
    return CopyOutRun{f[0].toDouble(), f[1].toDouble(), f[2].toLongLong(), f[3].toLongLong()};
}

void BM_BookCopyOut(benchmark::State& state)
{
    const Order order = orderOf(state);
    const QString dataFile = ledgerbook::book(order).dataFile;
    const QString target = copyOutTarget(order);
    for (auto _ : state) {
        QFile::remove(target);
        const std::optional<CopyOutRun> r = copyOutAlone(dataFile, target);
        if (!r) {
            state.SkipWithError("copy-out failed");
            return;
        }
        state.SetIterationTime(r->seconds);
        note("copy-out", order, r->seconds);
        note("copy-out peak MB", order, r->peakKib * 1024 / 1e6);
        note("copy-out memory at start MB", order, r->startKib * 1024 / 1e6);
        state.counters["check_s"] = r->checkSeconds;
        state.counters["peak_MB"] = r->peakKib * 1024 / 1e6;
    }
    state.counters["MB"] = QFileInfo(dataFile).size() / 1e6;
    QFile::remove(target);
}
BENCHMARK(BM_BookCopyOut)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A plain copy of the data file to the copy-out's folder, for the copy-out.
void BM_BookPlainCopyOut(benchmark::State& state)
{
    const Order order = orderOf(state);
    const QString dataFile = ledgerbook::book(order).dataFile;
    const QString target = copyOutTarget(order);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!plainCopy(dataFile, target)) {
            state.SkipWithError("cp failed");
            return;
        }
        note("plain copy out", order, t.nsecsElapsed() / 1e9);
    }
    QFile::remove(target);
}
BENCHMARK(BM_BookPlainCopyOut)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The checks alone on the data file: 0 SQLite's quick check, 1 SQLite's full
// integrity check as it comes, 2 the check of an own copy (the passes side by
// side, through SQLite's reads), 3 the definitions against the schema steps.
void BM_BookCheck(benchmark::State& state)
{
    const Order order = state.range(0) == 0 ? Order::Customer : Order::Date;
    const QString dataFile = ledgerbook::book(order).dataFile;
    const int check = int(state.range(1));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        bool whole = false;
        if (check <= 1) {
            Db db = Db::openReadOnly(dataFile, DbKind::Data);
            QSqlQuery q = db.exec(check == 0 ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check"));
            whole = q.next() && q.value(0).toString() == QLatin1String("ok");
        } else if (check == 2) {
            whole = integrityFindings(dataFile, DbKind::Data).isEmpty();
        } else {
            Db db = Db::openReadOnly(dataFile, DbKind::Data);
            whole = schemaFindings(db, DbKind::Data).isEmpty();
        }
        if (!whole) state.SkipWithError("check failed");
        static const char* const names[] = {"quick check", "SQLite's full check", "full check, own file", "definitions"};
        note(names[check], order, t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_BookCheck)
    ->ArgNames({"order", "check"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--copy-out") == 0)
        return copyOutHere(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& t = times();
    const auto median_of = [&](const std::string& figure, const std::string& order) {
        const auto it = t.find(figure + " " + order);
        return it == t.end() ? -1.0 : median(it->second);
    };
    for (const Order order : {Order::Customer, Order::Date}) {
        const std::string o = ledgerbook::orderName(order);
        const auto ratio = [&](const char* ours, const char* theirs, double goal) {
            const double x = median_of(ours, o), y = median_of(theirs, o);
            if (x < 0 || y <= 0) return;
            std::fprintf(stderr, "%s, %s: median %.2f s, %s %.2f s: %.2f times (goal: at most %g)\n", o.c_str(), ours, x,
                         theirs, y, x / y, goal);
        };
        ratio("backup", "gzip -6", 2);
        ratio("restore", "gzip -d", 3);
        const double copyIn = median_of("copy-in", o), plain = median_of("plain copy", o), check = median_of("full check, own file", o);
        if (copyIn >= 0 && plain >= 0 && check >= 0)
            std::fprintf(stderr, "%s, copy-in: median %.2f s, a plain copy %.2f s and the check %.2f s: %.2f s together\n",
                         o.c_str(), copyIn, plain, check, plain + check);
        const double copyOut = median_of("copy-out", o), plainOut = median_of("plain copy out", o),
                     full = median_of("SQLite's full check", o);
        if (copyOut >= 0 && plainOut >= 0 && full >= 0)
            std::fprintf(stderr,
                         "%s, copy-out: median %.2f s, a plain copy %.2f s and SQLite's full check %.2f s: %.2f s together: "
                         "%.2f times (goal: at most 1)\n",
                         o.c_str(), copyOut, plainOut, full, plainOut + full, copyOut / (plainOut + full));
        if (const double peak = median_of("copy-out peak MB", o); peak >= 0)
            std::fprintf(stderr, "%s, copy-out: peak memory median %.0f MB, %.0f MB over its start\n", o.c_str(), peak,
                         peak - median_of("copy-out memory at start MB", o));
        for (const char* c : {"quick check", "SQLite's full check", "full check, own file", "definitions"})
            if (const double x = median_of(c, o); x >= 0) std::fprintf(stderr, "%s, %s alone: median %.2f s\n", o.c_str(), c, x);
    }
    return 0;
}

// A small book beside a table of the operator's own of 1,000,000 rows, kept
// WITHOUT ROWID, in two layouts of the same rows: its key declared first
// (SQLite 3.40's checks read every column of it and find nothing), and its
// three NOT NULL columns declared before the key (SQLite 3.40's checks read
// those as NULL in every row: three million lines that tell nothing); for
// the copy-in also the second with an index of its own beside the key; and
// tables of 120 and 300 typed columns (of 50,000 rows), the check's read of
// whose rows takes each column's value.
//   BM_OperatorTableCopyIn  the whole copy-in of a copy of the book on
//                           another folder (copied, checked, synced and put
//                           in the book's place), and the longest time
//                           the check's bar stood at one share of a
//                           thousand;
//   BM_OperatorTableCheck   the checks alone on that copy: 0 SQLite's quick
//                           check, 1 SQLite's full integrity check, 2 the
//                           check of an own copy (the passes through a
//                           memory map).
// The goal: the copy-in of the second layout within 1.5 times that of the
// first. The medians and their ratios are printed at the end.
#include "backup.h"
#include "data_folder.h"
#include "db.h"
#include "file_check.h"
#include "shared_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000000;

const char* const kLayouts[] = {
    // The key first: SQLite's checks read each column where it is stored.
    R"(CREATE TABLE "外在庫" ("商品" INTEGER, "名称" TEXT NOT NULL, "数量" INTEGER NOT NULL, "倉庫" TEXT NOT NULL,
         PRIMARY KEY ("商品")) WITHOUT ROWID;
       WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < %1)
       INSERT INTO "外在庫" SELECT "i", '商品' || "i", "i" * 10, '倉庫' || ("i" % 100) FROM "n";)",
    // The key last: SQLite 3.40's checks read the three NOT NULL columns as NULL.
    R"(CREATE TABLE "外在庫" ("名称" TEXT NOT NULL, "数量" INTEGER NOT NULL, "倉庫" TEXT NOT NULL, "商品" INTEGER,
         PRIMARY KEY ("商品")) WITHOUT ROWID;
       WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < %1)
       INSERT INTO "外在庫" SELECT '商品' || "i", "i" * 10, '倉庫' || ("i" % 100), "i" FROM "n";)",
    // The same with an index of its own beside the key, which SQLite's check of the table reads.
    R"(CREATE TABLE "外在庫" ("名称" TEXT NOT NULL, "数量" INTEGER NOT NULL, "倉庫" TEXT NOT NULL, "商品" INTEGER,
         PRIMARY KEY ("商品")) WITHOUT ROWID;
       WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < %1)
       INSERT INTO "外在庫" SELECT '商品' || "i", "i" * 10, '倉庫' || ("i" % 100), "i" FROM "n";
       CREATE INDEX "外在庫_倉庫" ON "外在庫" ("倉庫");)",
};
const char* const kLayoutNames[] = {"key first", "key last", "key last, an index beside", "120 columns", "300 columns"};

// The wide layouts: a table of typed NOT NULL columns (INTEGER and TEXT in
// turn), keyed by its first, of kWideRows rows; 120 columns are read by one
// call of the check's function, 300 by three.
constexpr int kWideColumns[] = {120, 300};
constexpr int kWideRows = 50000;

QString layoutScript(int layout)
{
    if (layout < 3) return QString::fromUtf8(kLayouts[layout]).arg(kRows);
    QStringList columns, values;
    for (int c = 1; c <= kWideColumns[layout - 3]; ++c) {
        columns << QStringLiteral(R"("c%1" %2 NOT NULL)").arg(c).arg(c % 2 ? QStringLiteral("INTEGER") : QStringLiteral("TEXT"));
        values << (c % 2 ? QStringLiteral(R"("i" * %1)").arg(c) : QStringLiteral(R"('値' || "i")"));
    }
    return QStringLiteral(R"(CREATE TABLE "外在庫" (%1, PRIMARY KEY ("c1")) WITHOUT ROWID;
       WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < %2)
       INSERT INTO "外在庫" SELECT %3 FROM "n";)")
        .arg(columns.join(QStringLiteral(", ")))
        .arg(kWideRows)
        .arg(values.join(QStringLiteral(", ")));
}

struct Book {
    QTemporaryDir dir;
    QString dataFile;  // the book's data file, replaced by each copy-in
    QString source;    // the copy read in, in a folder of its own
};

// The book of the layout, made once.
Book& book(int layout)
{
    static std::map<int, Book*> books;
    Book*& b = books[layout];
    if (!b) {
        b = new Book;
        const QString dataDir = b->dir.path() + QStringLiteral("/data/");
        prepareDataFolder(dataDir);
        b->dataFile = dataDir + QStringLiteral("OzkData1.mdb");
        QDir().mkpath(b->dir.path() + QStringLiteral("/other"));
        b->source = b->dir.path() + QStringLiteral("/other/OzkData1.mdb");
        {
            Db db = Db::create(b->source, DbKind::Data);
            db.transaction([&] {
                db.exec(QStringLiteral(R"(
                    WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 200)
                    INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな") SELECT "i", '顧客' || "i", 'こきゃく' || "i" FROM "n")"));
                db.execScript(layoutScript(layout));
            });
        }
        std::fprintf(stderr, "book (%s): %.1f MB\n", kLayoutNames[layout], double(QFileInfo(b->source).size()) / 1e6);
    }
    G.gDataFile = b->dataFile;
    G.gWorkFile = QFileInfo(b->dataFile).path() + QStringLiteral("/OzkWork.mdb");
    return *b;
}

std::map<std::string, std::vector<double>>& times()
{
    static std::map<std::string, std::vector<double>> m;
    return m;
}

void note(const std::string& figure, int layout, double seconds) { times()[figure + ", " + kLayoutNames[layout]].push_back(seconds); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? -1 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_OperatorTableCopyIn(benchmark::State& state)
{
    const int layout = int(state.range(0));
    Book& b = book(layout);
    for (auto _ : state) {
        QElapsedTimer t;
        // The longest the check's bar stood at one share (of a thousand).
        qint64 share = -1, since = 0, longest = 0;
        BackupCallbacks cb;
        cb.ask = [](BackupAsk&) { return true; };
        cb.progress = [&](const BackupProgress& p) {
            if (!p.stage.contains(QStringLiteral("検査中")) || p.total <= 0) return true;
            const qint64 now = t.nsecsElapsed(), at = p.done * 1000 / p.total;
            if (at != share) {
                if (share >= 0) longest = std::max(longest, now - since);
                share = at;
                since = now;
            }
            return true;
        };
        t.start();
        const BackupResult r = ReadDataFileFromHdd(b.source, DbKind::Data, b.dataFile, cb);
        if (!r.done()) {
            state.SkipWithError(qPrintable(r.message));
            return;
        }
        note("copy-in", layout, t.nsecsElapsed() / 1e9);
        note("copy-in, the longest stand of the bar", layout, longest / 1e9);
        state.counters["bar_stands_s"] = longest / 1e9;
    }
}
BENCHMARK(BM_OperatorTableCopyIn)->ArgName("layout")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OperatorTableCheck(benchmark::State& state)
{
    const int layout = int(state.range(0));
    const int check = int(state.range(1));
    Book& b = book(layout);
    static const char* const names[] = {"SQLite's quick check", "SQLite's full check", "the check of an own copy"};
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        qint64 lines = 0;
        if (check <= 1) {
            Db db = Db::openReadOnly(b.source, DbKind::Data);
            QSqlQuery q = db.exec(check == 0 ? QStringLiteral("PRAGMA quick_check(2147483647)") : QStringLiteral("PRAGMA integrity_check(2147483647)"));
            while (q.next()) ++lines;
        } else if (!integrityFindings(b.source, DbKind::Data).isEmpty()) {
            state.SkipWithError("the check refused the book");
            return;
        }
        note(names[check], layout, t.nsecsElapsed() / 1e9);
        state.counters["lines"] = double(lines);
    }
}
BENCHMARK(BM_OperatorTableCheck)
    ->ArgNames({"layout", "check"})
    ->ArgsProduct({{0, 1, 3, 4}, {0, 1, 2}})
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [figure, seconds] : times()) std::fprintf(stderr, "%s: median %.3f s\n", figure.c_str(), median(seconds));
    const double first = median(times()["copy-in, key first"]), last = median(times()["copy-in, key last"]);
    if (first > 0 && last > 0)
        std::fprintf(stderr, "copy-in, key last against key first: %.3f s against %.3f s: %.2f times (goal: at most 1.5)\n", last, first,
                     last / first);
    return 0;
}

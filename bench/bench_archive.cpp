// Backup and restore of a book of 1,000,000 ledger rows (about 200 MB),
// measured in the same run against gzip on the same file:
//   BM_Backup     the whole save into a folder: SQLite's online backup of the
//                 book, the lh5 archive, the parts of 1.44 MB and the
//                 control file, each synced to the disk;
//   BM_Gzip6      gzip -6 of the book into a file;
//   BM_Restore    the whole restore from that folder: the parts joined, the
//                 archive unpacked by our lh5 decoder with its CRC checked,
//                 the file checked as a data file (definitions and SQLite's
//                 full check), synced and put in the book's place;
//   BM_GunzipD    gzip -d of the book's .gz into a file;
//   BM_DecodeOurs, BM_DecodeLiblhasa
//                 the lh5 data of the joined archive decoded in memory (no
//                 file written) by our decoder (with the CRC) and by liblhasa.
// The goals: the backup within twice the time of gzip -6, the restore within
// three times the time of gzip -d (it ends with SQLite's full check of the
// file, or the passes that find the same). The ratios are printed at the end.
//
// The book is made once per process in a temporary folder: 5,000 customers,
// 2,000 products, 1,000,000 ledger rows of six-line slips over ten years with
// their running balances, and a header row for each slip.
#include "backup.h"
#include "backup_timing.h"
#include "crc16.h"
#include "lh5_decoder.h"
#include "lha_reader.h"
#include "lha_volumes.h"
#include "data_folder.h"
#include "db.h"
#include "shared_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <lhasa.h>
#include <cstdio>
#include <map>
#include <vector>
#include <string>

namespace {

constexpr int kRows = 1000000;

struct Book {
    QTemporaryDir dir;
    QString dataFile;
    QString folder;   // the backup's folder
    QString gz;       // the book gzipped
    qint64 size = 0;
};

Book& book()
{
    static Book* b = [] {
        auto* bk = new Book;
        QElapsedTimer timer;
        timer.start();
        const QString dataDir = bk->dir.path() + QStringLiteral("/data/");
        prepareDataFolder(dataDir);
        bk->dataFile = dataDir + QStringLiteral("OzkData1.mdb");
        bk->folder = bk->dir.path() + QStringLiteral("/backup");
        bk->gz = bk->dir.path() + QStringLiteral("/book.mdb.gz");
        QDir().mkpath(bk->folder);
        Db db = Db::open(bk->dataFile, DbKind::Data);
        db.transaction([&] {
            db.exec(QStringLiteral(R"(
                WITH RECURSIVE "n"("c") AS (SELECT 1 UNION ALL SELECT "c" + 1 FROM "n" WHERE "c" < 5000)
                INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "住所1", "電話番号", "税区分", "税端数", "税処理", "クイック読込", "締日")
                SELECT "c", printf('顧客%05d', "c"), printf('こきゃく%05d', "c"), printf('東京都千代田区丸の内%d-%d', "c" % 9 + 1, "c" % 30),
                       printf('03-%04d-%04d', "c" % 9999, "c" * 7 % 9999), '外税', '切り捨て',
                       CASE WHEN "c" % 10 = 1 THEN '請求書' ELSE '伝票' END, 'する', CASE WHEN "c" % 10 = 1 THEN 20 END
                FROM "n")"));
            db.exec(QStringLiteral(R"(
                WITH RECURSIVE "n"("c") AS (SELECT 1 UNION ALL SELECT "c" + 1 FROM "n" WHERE "c" < 2000)
                INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価")
                SELECT "c", printf('商品%04d', "c"), '個', (100 + "c" % 50 * 10) * 10000 FROM "n")"));
            // Six lines a slip; slip s belongs to a customer spread by a multiplicative step.
            db.exec(QStringLiteral(R"(
                WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < ? - 1)
                INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "担当者", "日付", "行番号", "伝票区分", "商品コード", "単位",
                                        "単価", "数量", "金額", "商品名", "メモ", "非課税", "税区分", "税処理", "残高")
                SELECT 5000000 + "i" / 6, 1 + ("i" / 6 * 7919) % 5000, CASE "i" / 6 % 3 WHEN 0 THEN '鈴木' WHEN 1 THEN '佐藤' ELSE '高橋' END,
                       replace(date('2015-01-01', '+' || ("i" / 6 * 3650 / (? / 6)) || ' days'), '-', '/') || ' 10:00:00',
                       "i" % 6 + 1, 1, ("i" * 37) % 2000 + 1, '個', (100 + ("i" * 37) % 50 * 10) * 10000, (1 + "i" % 9) * 10000,
                       (100 + ("i" * 37) % 50 * 10) * (1 + "i" % 9) * 10000, printf('商品%04d', ("i" * 37) % 2000 + 1), 0, 0,
                       '外税', '伝票', ("i" * 104729) % 100000000 * 100
                FROM "n")"),
                    {kRows, kRows});
            db.exec(QStringLiteral(R"(
                INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード", "名称", "ふりがな", "担当者", "税区分", "税処理",
                                              "税端数", "クイック読込", "金額")
                SELECT "伝票番号", substr(MIN("日付"), 1, 10), MIN("顧客コード"), printf('顧客%05d', MIN("顧客コード")),
                       printf('こきゃく%05d', MIN("顧客コード")), MIN("担当者"), '外税', '伝票', '切り捨て', 'する', SUM("金額")
                FROM "顧客元帳" GROUP BY "伝票番号")"));
        });
        bk->size = QFileInfo(bk->dataFile).size();
        std::fprintf(stderr, "book: %lld ledger rows, %.1f MB, made in %.1f s\n",
                     db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客元帳")")).toLongLong(), bk->size / 1e6,
                     timer.elapsed() / 1000.0);
        return bk;
    }();
    return *b;
}

// The fastest repetition of each benchmark, for the ratios at the end.
std::map<std::string, double>& best()
{
    static std::map<std::string, double> m;
    return m;
}

void note(const char* name, double seconds)
{
    auto& b = best();
    auto it = b.find(name);
    if (it == b.end() || seconds < it->second) b[name] = seconds;
}

void BM_Backup(benchmark::State& state)
{
    Book& b = book();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const BackupResult r = FDDBuckUp(b.dataFile, b.folder, false, {});
        if (!r.done()) {
            state.SkipWithError(qPrintable(r.message));
            return;
        }
        note("backup", t.nsecsElapsed() / 1e9);
        state.counters["parts"] = r.media;
    }
    qint64 archived = 0;
    for (const QFileInfo& f : QDir(b.folder).entryInfoList(QDir::Files)) archived += f.size();
    state.counters["MB"] = b.size / 1e6;
    state.counters["ratio"] = double(archived) / double(b.size);
}
BENCHMARK(BM_Backup)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Gzip6(benchmark::State& state)
{
    Book& b = book();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        gzip({QStringLiteral("-6"), QStringLiteral("-c")}, b.dataFile, b.gz);
        note("gzip -6", t.nsecsElapsed() / 1e9);
    }
    state.counters["ratio"] = double(QFileInfo(b.gz).size()) / double(b.size);
}
BENCHMARK(BM_Gzip6)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State& state)
{
    Book& b = book();
    for (auto _ : state) {
        StageClock stages;
        BackupCallbacks cb;
        cb.ask = [](BackupAsk&) { return true; };
        cb.progress = [&](const BackupProgress& p) { return stages.report(p); };
        stages.clock.start();
        const BackupResult r = RestoreKT(b.dataFile, b.folder, false, cb);
        if (!r.done()) {
            state.SkipWithError(qPrintable(r.message));
            return;
        }
        note("restore", stages.clock.nsecsElapsed() / 1e9);
        state.counters["join_s"] = stages.seconds(QStringLiteral("バックアップファイルを読込中"));
        state.counters["unpack_s"] = stages.seconds(QStringLiteral("書庫ファイルを解凍中"));
        state.counters["check_s"] = stages.seconds(QStringLiteral("データファイルを検査中"));
        state.counters["replace_s"] = stages.seconds(QStringLiteral("データファイルを置き換え中"));
    }
}
BENCHMARK(BM_Restore)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_GunzipD(benchmark::State& state)
{
    Book& b = book();
    const QString out = b.dir.path() + QStringLiteral("/gunzipped.mdb");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        gzip({QStringLiteral("-d"), QStringLiteral("-c")}, b.gz, out);
        note("gzip -d", t.nsecsElapsed() / 1e9);
    }
    QFile::remove(out);
}
BENCHMARK(BM_GunzipD)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The backup's parts joined into one archive (once), and where its one entry's data begins.
struct Joined {
    QString path;
    qint64 dataStart = 0;
    qint64 packed = 0;
    qint64 size = 0;
};

const Joined& joined()
{
    static Joined j = [] {
        Book& b = book();
        if (!QFileInfo::exists(QDir(b.folder).filePath(QStringLiteral("ktctl")))) FDDBuckUp(b.dataFile, b.folder, false, {});
        Joined r;
        r.path = b.dir.path() + QStringLiteral("/joined.lzh");
        const int n = readVolumeControl(QDir(b.folder).filePath(QStringLiteral("ktctl")));
        QFile out(r.path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot join");
        for (int k = 1; k <= n; ++k)
            appendVolumePart(QDir(b.folder).filePath(n == 1 ? QStringLiteral("ozkdata.lzh") : volumePartName(k)), k, n, out);
        out.close();
        LhaReader reader(r.path);
        reader.next();
        r.packed = reader.entry().packedSize;
        r.size = reader.entry().size;
        // A level-2 header begins with its whole length (two bytes, low byte first).
        QFile in(r.path);
        in.open(QIODevice::ReadOnly);
        const QByteArray head = in.read(2);
        r.dataStart = static_cast<quint8>(head[0]) | (static_cast<quint8>(head[1]) << 8);
        return r;
    }();
    return j;
}

void BM_DecodeOurs(benchmark::State& state)
{
    const Joined& j = joined();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QFile f(j.path);
        f.open(QIODevice::ReadOnly);
        f.seek(j.dataStart);
        qint64 left = j.packed;
        Lh5Decoder d(
            [&](char* buf, std::size_t cap) {
                const qint64 n = f.read(buf, std::min<qint64>(static_cast<qint64>(cap), left));
                if (n <= 0) return std::size_t(0);
                left -= n;
                return static_cast<std::size_t>(n);
            },
            static_cast<std::uint64_t>(j.size));
        Crc16 crc;
        qint64 out = 0;
        for (std::string_view c = d.next(); !c.empty(); c = d.next()) {
            crc.update(c.data(), c.size());
            out += static_cast<qint64>(c.size());
        }
        benchmark::DoNotOptimize(crc.value());
        note("decode ours", t.nsecsElapsed() / 1e9);
        state.counters["MB"] = out / 1e6;
    }
}
BENCHMARK(BM_DecodeOurs)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DecodeLiblhasa(benchmark::State& state)
{
    const Joined& j = joined();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        FILE* f = std::fopen(QFile::encodeName(j.path).constData(), "rb");
        LHAInputStream* s = lha_input_stream_from_FILE(f);
        LHAReader* r = lha_reader_new(s);
        lha_reader_next_file(r);
        std::vector<char> buf(1 << 16);
        qint64 out = 0;
        while (size_t n = lha_reader_read(r, buf.data(), buf.size())) out += static_cast<qint64>(n);
        lha_reader_free(r);
        lha_input_stream_free(s);
        std::fclose(f);
        note("decode liblhasa", t.nsecsElapsed() / 1e9);
        state.counters["MB"] = out / 1e6;
    }
}
BENCHMARK(BM_DecodeLiblhasa)->Iterations(1)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& b = best();
    if (b.count("backup") && b.count("gzip -6"))
        std::fprintf(stderr, "backup %.2f s, gzip -6 %.2f s: %.2f times (goal: at most 2)\n", b["backup"], b["gzip -6"],
                     b["backup"] / b["gzip -6"]);
    if (b.count("restore") && b.count("gzip -d"))
        std::fprintf(stderr, "restore %.2f s, gzip -d %.2f s: %.2f times (goal: at most 3)\n", b["restore"], b["gzip -d"],
                     b["restore"] / b["gzip -d"]);
    if (b.count("decode ours") && b.count("decode liblhasa") && b.count("gzip -d"))
        std::fprintf(stderr, "lh5 decoding alone: ours %.2f s (%.2f times gzip -d), liblhasa %.2f s (%.2f times gzip -d)\n",
                     b["decode ours"], b["decode ours"] / b["gzip -d"], b["decode liblhasa"], b["decode liblhasa"] / b["gzip -d"]);
    return 0;
}

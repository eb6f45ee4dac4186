// Media that fail in the kernel, as a USB stick or a disk going bad fails:
// a read of one page that fails once (a bad sector), a first page that
// cannot be read, writes and syncs that fail or find the disk full. SQLite's
// own unix VFS turns EIO on a read into "database disk image is malformed",
// and inside its checks into lines about the page; the program must still
// tell a read or write error of the disk that holds the folder concerned,
// never a damaged file, never the advice to restore a backup, and leave
// the current data file as it was with nothing left behind.
#include "backup_fixture.h"
#include "failing_media.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <sys/vfs.h>
#include <unistd.h>

enum class RunKind { Backup, CopyOut, Restore, CopyIn };
Q_DECLARE_METATYPE(RunKind)
// The fault to set once the files are in place, given the data file.
using FaultOf = std::function<QString(const QString& dataFile)>;
Q_DECLARE_METATYPE(FaultOf)
Q_DECLARE_METATYPE(FailingMedia::Reading)

namespace {

qint64 pageSizeOf(const QString& file)
{
    Db db = Db::openReadOnly(file, DbKind::Data);
    return db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
}

// A byte inside the page in the middle of a database file.
qint64 middleOf(const QString& file)
{
    const qint64 page = pageSizeOf(file);
    return QFileInfo(file).size() / page / 2 * page + 200;
}

// A byte inside the first page of the free list of a database file (a copy
// through SQLite's backup keeps its pages where they are): only SQLite's
// check reads it.
qint64 freeListPageOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray head = f.read(100);
    const quint32 trunk = quint32(quint8(head[32])) << 24 | quint32(quint8(head[33])) << 16 | quint32(quint8(head[34])) << 8
                          | quint32(quint8(head[35]));
    return trunk == 0 ? -1 : (trunk - 1) * pageSizeOf(file) + 200;
}

// A byte inside a page in the middle of the customers' table itself (not
// of an index).
qint64 customerPageOf(const QString& file)
{
    Db db = Db::openReadOnly(file, DbKind::Data);
    const qint64 pages = db.scalar(QStringLiteral(R"(SELECT count(*) FROM "dbstat" WHERE "name" = '顧客マスタ' AND "pagetype" = 'leaf')")).toLongLong();
    const qint64 page = db.scalar(QStringLiteral(R"(SELECT "pageno" FROM "dbstat" WHERE "name" = '顧客マスタ' AND "pagetype" = 'leaf' LIMIT 1 OFFSET ?)"),
                                  {pages / 2})
                            .toLongLong();
    return (page - 1) * pageSizeOf(file) + 200;
}

}  // namespace

class TestFailingMedia : public QObject {
    Q_OBJECT

private slots:
    void diskErrorIsToldWhereItHappened_data();
    void diskErrorIsToldWhereItHappened();
    void dailyWorkTellsAReadErrorOfTheDataFolder();
    void backupWhoseFolderSyncFailsOnceIsInPlaceAndTheNextOneWorks();
    void mediaEndWithATestThatDies();
};

void TestFailingMedia::diskErrorIsToldWhereItHappened_data()
{
    QTest::addColumn<RunKind>("run");
    // Whether the data folder lies on the failing media, else the folder the
    // run copies to or from (the backup folder, the target's, the source's).
    QTest::addColumn<bool>("dataOnMedia");
    QTest::addColumn<FaultOf>("fault");
    QTest::addColumn<QString>("error");
    // How the media's files are read: directly, or through the page cache,
    // where SQLite may read a file through a memory map.
    QTest::addColumn<FailingMedia::Reading>("reading");
    const auto direct = FailingMedia::Reading::Direct;
    const auto cached = FailingMedia::Reading::ThroughPageCache;
    const QString read = QStringLiteral("読み込みエラー");
    const QString write = QStringLiteral("書き込みエラー");
    const auto dataFile = [](qint64 (*at)(const QString&), const QString& how) {
        return FaultOf([at, how](const QString& data) {
            return QStringLiteral("read /data/OzkData1.mdb %1 %2").arg(at ? at(data) : 0).arg(how);
        });
    };
    QTest::newRow("copy-out: a free-list page of its copy, read once by the check")
        << RunKind::CopyOut << false << FaultOf([](const QString& data) {
               return QStringLiteral("read .ozkcopy- %1 once").arg(freeListPageOf(data));
           })
        << read << direct;
    QTest::newRow("copy-out: the data file's first page") << RunKind::CopyOut << true << dataFile(nullptr, QStringLiteral("always")) << read << direct;
    QTest::newRow("copy-out: a page of the data file, read once while it is copied")
        << RunKind::CopyOut << true << dataFile(middleOf, QStringLiteral("once")) << read << direct;
    QTest::newRow("backup: the data file's first page") << RunKind::Backup << true << dataFile(nullptr, QStringLiteral("always")) << read << direct;
    QTest::newRow("backup: a page of the data file, read once while it is copied")
        << RunKind::Backup << true << dataFile(middleOf, QStringLiteral("once")) << read << direct;
    QTest::newRow("backup: every write in the backup folder fails")
        << RunKind::Backup << false << FaultOf([](const QString&) { return QStringLiteral("write .ozkwork- EIO"); }) << write << direct;
    QTest::newRow("backup: the backup folder's disk is full")
        << RunKind::Backup << false << FaultOf([](const QString&) { return QStringLiteral("write .ozkwork- ENOSPC"); })
        << QStringLiteral("空き容量") << direct;
    QTest::newRow("backup: every sync in the backup folder fails")
        << RunKind::Backup << false << FaultOf([](const QString&) { return QStringLiteral("fsync .ozkwork-"); }) << write << direct;
    QTest::newRow("restore: a page of the restored file, read once by its check")
        << RunKind::Restore << true << FaultOf([](const QString& data) {
               return QStringLiteral("read restored.mdb %1 once").arg(middleOf(data));
           })
        << read << direct;
    QTest::newRow("copy-in: a page of its copy, read once by the check")
        << RunKind::CopyIn << true << FaultOf([](const QString& data) {
               return QStringLiteral("read .ozkwork- %1 once").arg(middleOf(data));
           })
        << read << direct;
    QTest::newRow("copy-in: a page of the file chosen, read once while it is copied")
        << RunKind::CopyIn << false << FaultOf([](const QString& data) {
               return QStringLiteral("read 持ち込んだ.mdb %1 once").arg(middleOf(data));
           })
        << read << direct;
    // A page the check reads first, failing at every read as a bad sector
    // does, on media read through the page cache: SQLite may read the run's
    // own copies there through a memory map, where the system ends the
    // program with a signal for a read that fails.
    QTest::newRow("restore: a page of the restored file, read through the page cache by its check")
        << RunKind::Restore << true << FaultOf([](const QString& data) {
               return QStringLiteral("read restored.mdb %1 always").arg(customerPageOf(data));
           })
        << read << cached;
    QTest::newRow("copy-in: a page of its copy, read through the page cache by the check")
        << RunKind::CopyIn << true << FaultOf([](const QString& data) {
               return QStringLiteral("read .ozkwork- %1 always").arg(customerPageOf(data));
           })
        << read << cached;
}

void TestFailingMedia::diskErrorIsToldWhereItHappened()
{
    QFETCH(RunKind, run);
    QFETCH(bool, dataOnMedia);
    QFETCH(FaultOf, fault);
    QFETCH(QString, error);
    QFETCH(FailingMedia::Reading, reading);
    DataFolderFixture fx;
    const FailingMedia media(fx.dir.filePath(QStringLiteral("media")), reading);
    if (!media.mounted()) QSKIP(qPrintable(media.whyNot()));
    const QString local = madeFolder(fx.dir.filePath(QStringLiteral("local")));
    if (dataOnMedia) fx.useDataFolder(media.folder() + QStringLiteral("/data/"));
    const QString other = dataOnMedia ? local : media.folder();
    // A book with a free list: deleted customers leave their pages free.
    fillText(G.gDataFile, 3000);
    {
        Db db = Db::open(G.gDataFile, DbKind::Data);
        db.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" > 1500)"));
    }
    const QString target = other + QStringLiteral("/OzkData1.mdb");
    const QString source = other + QStringLiteral("/持ち込んだ.mdb");
    if (run == RunKind::CopyIn) QVERIFY(QFile::copy(G.gDataFile, source));
    if (run == RunKind::Restore) {
        ScriptedOperator saving;
        const BackupResult saved = FDDBuckUp(G.gDataFile, other, false, saving.callbacks());
        QVERIFY2(saved.done(), qPrintable(saved.message));
    }
    const QByteArray current = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(G.gDataDir);
    const QMap<QString, QByteArray> otherFolder = contentsOf(other);

    media.fail(fault(G.gDataFile));
    ScriptedOperator op;
    const BackupResult r = run == RunKind::Backup    ? FDDBuckUp(G.gDataFile, other, false, op.callbacks())
                           : run == RunKind::CopyOut ? SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, op.callbacks())
                           : run == RunKind::Restore ? RestoreKT(G.gDataFile, other, false, op.callbacks())
                                                     : ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
    const int failed = media.failures();
    media.heal();

    QVERIFY2(failed > 0, "the media failed nothing: the row tests nothing");
    QCOMPARE(r.status, BackupStatus::Failed);
    const QString folder = dataOnMedia ? G.gDataDir : other;
    const QString named = QStringLiteral("フォルダ「%1」").arg(QDir::toNativeSeparators(QDir::cleanPath(folder)));
    QVERIFY2(r.message.contains(named) && r.message.contains(error), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("変更されていません")), qPrintable(r.message));
    for (const char* never : {"壊れ", "復元", ".ozkwork", ".ozkcopy", "malformed"})
        QVERIFY2(!r.message.contains(QString::fromUtf8(never)), qPrintable(r.message));
    QVERIFY(op.asked.empty());
    QVERIFY(bytesOf(G.gDataFile) == current);
    QCOMPARE(filesIn(G.gDataDir), dataFolder);
    QCOMPARE(contentsOf(other), otherFolder);
}

void TestFailingMedia::dailyWorkTellsAReadErrorOfTheDataFolder()
{
    DataFolderFixture fx;
    const FailingMedia media(fx.dir.filePath(QStringLiteral("media")));
    if (!media.mounted()) QSKIP(qPrintable(media.whyNot()));
    fx.useDataFolder(media.folder() + QStringLiteral("/data/"));
    fillText(G.gDataFile, 3000);
    Db db = Db::open(G.gDataFile, DbKind::Data);
    media.fail(QStringLiteral("read /data/OzkData1.mdb %1 always").arg(customerPageOf(G.gDataFile)));
    try {
        int rows = 0;
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "住所1" FROM "顧客マスタ")"));
        while (db.next(q)) ++rows;
        QFAIL(qPrintable(QStringLiteral("%1 rows read past a page that cannot be read").arg(rows)));
    } catch (const DbError& e) {
        media.heal();
        QCOMPARE(e.fault(), DbFault::DiskError);
        const QString named = QStringLiteral("フォルダ「%1」").arg(QDir::toNativeSeparators(QDir::cleanPath(G.gDataDir)));
        QVERIFY2(e.explained().contains(named) && e.explained().contains(QStringLiteral("読み込みエラー")), qPrintable(e.explained()));
        QVERIFY2(!e.explained().contains(QStringLiteral("壊れ")) && !e.explained().contains(QStringLiteral("復元")), qPrintable(e.explained()));
    }
}

// The disk of the backup folder fails the one sync of the folder that
// follows the removal of the previous set's control file, and works again
// after it. The new set goes in place all the same, and the operator is told
// that the disk did not confirm it; the next backup into the folder works,
// and the set there reads back whole.
void TestFailingMedia::backupWhoseFolderSyncFailsOnceIsInPlaceAndTheNextOneWorks()
{
    DataFolderFixture fx;
    const FailingMedia media(fx.dir.filePath(QStringLiteral("media")));
    if (!media.mounted()) QSKIP(qPrintable(media.whyNot()));
    const QString folder = madeFolder(media.folder() + QStringLiteral("/backup"));
    fillText(G.gDataFile, 300);
    {
        ScriptedOperator op;
        const BackupResult first = FDDBuckUp(G.gDataFile, folder, false, op.callbacks());
        QVERIFY2(first.done(), qPrintable(first.message));
    }
    fillText(G.gDataFile, 200, 1000);
    const int second = customerCount(G.gDataFile);

    ScriptedOperator op;
    QStringList steps;
    op.checkpoint = [&](const QString& step) {
        steps << step;
        if (step == QStringLiteral("remove the previous control file")) media.fail(QStringLiteral("fsync /backup"));
        else if (step.startsWith(QStringLiteral("move in"))) media.heal();
    };
    const BackupResult unsynced = FDDBuckUp(G.gDataFile, folder, false, op.callbacks());
    media.heal();
    QVERIFY2(steps.contains(QStringLiteral("remove the previous control file")), qPrintable(steps.join(QStringLiteral(", "))));
    QCOMPARE(media.failures(), 1);
    QCOMPARE(unsynced.status, BackupStatus::Failed);
    QVERIFY2(unsynced.message.contains(QStringLiteral("前回のバックアップと置き換えましたが、ディスクに書き込まれたことを確認できませんでした")),
             qPrintable(unsynced.message));
    QVERIFY2(unsynced.message.contains(QStringLiteral("入出力エラー")), qPrintable(unsynced.message));
    QCOMPARE(filesIn(folder), (QStringList{QStringLiteral("ktctl"), QStringLiteral("ozkdata.lzh")}));

    // The set in place is the new one, whole.
    {
        ScriptedOperator reading;
        const BackupResult r = RestoreKT(G.gDataFile, folder, false, reading.callbacks());
        QVERIFY2(r.done(), qPrintable(r.message));
    }
    QCOMPARE(customerCount(G.gDataFile), second);

    // The next backup works, and its set reads back.
    fillText(G.gDataFile, 100, 2000);
    const int third = customerCount(G.gDataFile);
    {
        ScriptedOperator saving;
        const BackupResult r = FDDBuckUp(G.gDataFile, folder, false, saving.callbacks());
        QVERIFY2(r.done(), qPrintable(r.message));
    }
    QCOMPARE(filesIn(folder), (QStringList{QStringLiteral("ktctl"), QStringLiteral("ozkdata.lzh")}));
    fillText(G.gDataFile, 10, 3000);
    {
        ScriptedOperator reading;
        const BackupResult r = RestoreKT(G.gDataFile, folder, false, reading.callbacks());
        QVERIFY2(r.done(), qPrintable(r.message));
    }
    QCOMPARE(customerCount(G.gDataFile), third);
}

namespace {

bool onFuse(const QString& path)
{
    struct statfs st {};
    return ::statfs(QFile::encodeName(path).constData(), &st) == 0 && st.f_type == 0x65735546;  // FUSE_SUPER_MAGIC
}

// Reads fd until its end or until ms have passed: what was read, and whether
// the end came (every writer of the pipe closed it).
QByteArray readUntilEnd(int fd, int ms, bool& ended, const QByteArray& stopAt = {})
{
    QByteArray got;
    ended = false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) {
            ended = true;
            break;
        }
        if (n > 0) got.append(buf, n);
        if (!stopAt.isEmpty() && got.contains(stopAt)) break;
    }
    return got;
}

// The program a test kills (--hold-media <folder>): it mounts failing media
// at folder as a test does, says so, and waits to be killed.
int holdMedia(const char* folder)
{
    const FailingMedia media(QString::fromLocal8Bit(folder));
    if (!media.mounted()) {
        std::printf("not mounted: %s\n", qPrintable(media.whyNot()));
        return 3;
    }
    std::printf("mounted\n");
    std::fflush(stdout);
    for (;;) ::pause();
}

}  // namespace

// A test that dies by a signal, its failing media mounted: the file system
// ends with it, so that no mount is left, and the test's output (which the
// file system writes to) ends, as ctest waits for it to.
void TestFailingMedia::mediaEndWithATestThatDies()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("media"));
    int out[2];
    QVERIFY(::pipe2(out, O_CLOEXEC) == 0);
    QProcess test;
    test.setProgram(QCoreApplication::applicationFilePath());
    test.setArguments({QStringLiteral("--hold-media"), folder});
    const int writer = out[1];
    test.setChildProcessModifier([writer] {
        ::dup2(writer, STDOUT_FILENO);
        ::dup2(writer, STDERR_FILENO);
    });
    test.start();
    ::close(out[1]);
    const auto cleanUp = qScopeGuard([&] {
        ::close(out[0]);
        // Whatever the test found, nothing of it stays mounted.
        if (onFuse(folder)) QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), folder});
    });
    QVERIFY(test.waitForStarted());
    bool ended = false;
    const QByteArray said = readUntilEnd(out[0], 30000, ended, "mounted\n");
    if (said.startsWith("not mounted")) QSKIP(said.constData());
    QVERIFY2(said.contains("mounted\n") && onFuse(folder), said.constData());

    ::kill(pid_t(test.processId()), SIGKILL);
    QVERIFY(test.waitForFinished(10000));
    readUntilEnd(out[0], 10000, ended);
    QVERIFY2(ended, "the file system outlived the test: its output is still open");
    QVERIFY2(!onFuse(folder), "the media are still mounted after the test died");
}

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--hold-media") == 0) return holdMedia(argv[2]);
    QCoreApplication app(argc, argv);
    TestFailingMedia test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_failing_media.moc"

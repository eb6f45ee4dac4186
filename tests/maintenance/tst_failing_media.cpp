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

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <functional>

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

QTEST_GUILESS_MAIN(TestFailingMedia)
#include "tst_failing_media.moc"

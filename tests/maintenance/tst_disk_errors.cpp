// A disk that fails under a backup, a copy-out or a copy-in (EIO from a
// write or a sync, as a USB stick going bad gives) is told as a read or
// write error of the disk that holds the folder being written, never as a
// damaged file to restore from a backup: the operator's files are whole,
// the current file stays byte for byte as it was, and the run leaves
// nothing behind. The disk fails through a VFS of the test's
// (failing_disk.h) under the program's own connections.
#include "backup_fixture.h"
#include "failing_disk.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

enum class RunKind { Backup, CopyOut, CopyIn };
Q_DECLARE_METATYPE(RunKind)
Q_DECLARE_METATYPE(FailingDisk::Op)

namespace {

// A copy at left of a data file as a save left it midway: the file with some
// of the save's pages in it and the journal holding the old ones beside it,
// so that SQLite opening it for writing rolls the save back (writes the old
// pages back and syncs the file).
void copyLeftMidSave(const QString& dataFile, const QString& left)
{
    Db db = Db::open(dataFile, DbKind::Data);
    db.exec(QStringLiteral("PRAGMA cache_size = 8"));
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    db.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "住所1" = '書きかけの保存' || "code")"));
    QVERIFY(QFileInfo(dataFile + QStringLiteral("-journal")).size() > 0);
    QVERIFY(QFile::copy(dataFile, left));
    QVERIFY(QFile::copy(dataFile + QStringLiteral("-journal"), left + QStringLiteral("-journal")));
    db.exec(QStringLiteral("ROLLBACK"));
}

}  // namespace

class TestDiskErrors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FailingDisk::install(); }
    void diskErrorIsToldAsSuchAndChangesNothing_data();
    void diskErrorIsToldAsSuchAndChangesNothing();
};

void TestDiskErrors::diskErrorIsToldAsSuchAndChangesNothing_data()
{
    // The run, the op of the disk that fails, the files it fails for (a
    // fragment of their path), and what the operator is told it failed at:
    // "folder" for the folder the run writes its copy in (the data folder for
    // the backup and the copy-in, the target's folder for the copy-out),
    // "data file" for the data file itself.
    QTest::addColumn<RunKind>("run");
    QTest::addColumn<FailingDisk::Op>("failing");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("error");
    // The first op that fails, counted over the files the fragment names.
    QTest::addColumn<int>("nth");
    const QString write = QStringLiteral("書き込みエラー");
    QTest::newRow("backup, writing its copy of the data file")
        << RunKind::Backup << FailingDisk::Op::Write << ".ozkwork-" << "folder" << write << 1;
    QTest::newRow("backup, reading the data file")
        << RunKind::Backup << FailingDisk::Op::Read << "data/OzkData1.mdb" << "data file" << QStringLiteral("読み込みエラー") << 1;
    // The new copy is read at its opening and before its first page is
    // written: a disk that fails those reads fails the copy.
    QTest::newRow("backup, reading its copy of the data file as it begins it")
        << RunKind::Backup << FailingDisk::Op::Read << ".ozkwork-" << "folder" << QStringLiteral("読み") << 1;
    QTest::newRow("backup, reading its copy of the data file before it writes it")
        << RunKind::Backup << FailingDisk::Op::Read << ".ozkwork-" << "folder" << QStringLiteral("読み") << 2;
    QTest::newRow("copy-out, reading its copy beside the target before it writes it")
        << RunKind::CopyOut << FailingDisk::Op::Read << ".ozkcopy-" << "folder" << QStringLiteral("読み") << 2;
    // Past the reads of the copy itself: the check of the copy.
    QTest::newRow("backup, reading its copy of the data file while it is checked")
        << RunKind::Backup << FailingDisk::Op::Read << ".ozkwork-" << "folder" << QStringLiteral("読み込みエラー") << 10;
    QTest::newRow("copy-out, reading its copy beside the target while it is checked")
        << RunKind::CopyOut << FailingDisk::Op::Read << ".ozkcopy-" << "folder" << QStringLiteral("読み込みエラー") << 10;
    QTest::newRow("copy-out, reading the data file")
        << RunKind::CopyOut << FailingDisk::Op::Read << "data/OzkData1.mdb" << "data file" << QStringLiteral("読み込みエラー") << 1;
    QTest::newRow("copy-out, writing the copy beside the target")
        << RunKind::CopyOut << FailingDisk::Op::Write << ".ozkcopy-" << "folder" << write << 1;
    QTest::newRow("copy-in, writing its copy while the journal is rolled back")
        << RunKind::CopyIn << FailingDisk::Op::Write << ".ozkwork-" << "folder" << write << 1;
    QTest::newRow("copy-in, syncing its copy while the journal is rolled back")
        << RunKind::CopyIn << FailingDisk::Op::Sync << ".ozkwork-" << "folder" << write << 1;
}

void TestDiskErrors::diskErrorIsToldAsSuchAndChangesNothing()
{
    QFETCH(RunKind, run);
    QFETCH(FailingDisk::Op, failing);
    QFETCH(QString, fragment);
    QFETCH(QString, place);
    QFETCH(QString, error);
    QFETCH(int, nth);
    DataFolderFixture fx;
    fillText(G.gDataFile, 3000);
    const QString backups = madeFolder(fx.dir.filePath(QStringLiteral("バックアップ")));
    const QString usb = madeFolder(fx.dir.filePath(QStringLiteral("USB")));
    const QString target = usb + QStringLiteral("/OzkData1.mdb");
    const QString source = usb + QStringLiteral("/持ち込んだ.mdb");
    if (run == RunKind::CopyIn) copyLeftMidSave(G.gDataFile, source);
    if (QTest::currentTestFailed()) return;
    const QByteArray current = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);
    const QMap<QString, QByteArray> usbFolder = contentsOf(usb);

    ScriptedOperator op;
    BackupResult r;
    {
        const FailingDisk disk(failing, fragment, nth);
        r = run == RunKind::Backup    ? FDDBuckUp(G.gDataFile, backups, false, op.callbacks())
            : run == RunKind::CopyOut ? SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, op.callbacks())
                                      : ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
        QVERIFY(disk.failed() > 0);
    }

    QCOMPARE(r.status, BackupStatus::Failed);
    const QString folder = QDir::toNativeSeparators(QFileInfo(run == RunKind::CopyOut ? target : G.gDataFile).absolutePath());
    const QString named = place == QLatin1String("folder") ? QStringLiteral("フォルダ「%1」").arg(folder)
                                                            : QStringLiteral("「%1」").arg(QDir::toNativeSeparators(G.gDataFile));
    QVERIFY2(r.message.contains(named + QStringLiteral("のあるディスクで") + error), qPrintable(r.message));
    const QString kept = run == RunKind::CopyIn ? QStringLiteral("「%1」は変更されていません。")
                                                : QStringLiteral("データファイル「%1」は変更されていません。");
    QVERIFY2(r.message.contains(kept.arg(QDir::toNativeSeparators(G.gDataFile))), qPrintable(r.message));
    QVERIFY2(!r.message.contains(QStringLiteral("壊れ")) && !r.message.contains(QStringLiteral("復元")), qPrintable(r.message));
    QVERIFY(op.asked.empty());

    QVERIFY(bytesOf(G.gDataFile) == current);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);  // no work folder, no journal
    QCOMPARE(contentsOf(usb), usbFolder);       // no copy beside the target, the source as it was
    QCOMPARE(filesIn(backups), QStringList());
}

QTEST_GUILESS_MAIN(TestDiskErrors)
#include "tst_disk_errors.moc"

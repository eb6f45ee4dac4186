// A disk that fails under a backup, a restore, a copy-out or a copy-in (EIO
// from a read, a write or a sync, as a USB stick or a disk going bad gives)
// is told as a read or write error of the disk that holds a folder the
// operator knows, never as a damaged file to restore from a backup: the
// operator's files are whole, the current file stays byte for byte as it
// was, and the run leaves nothing behind. The disk fails through a VFS of the
// test's (failing_disk.h) under the program's own, as SQLite's unix VFS
// fails: a read of EIO reaches SQLite's callers as "database disk image is
// malformed", and a page SQLite's check cannot read is a line of its result.
// The runs' own steps on files (packing, writing and joining a set's parts,
// the copy-in's copy, syncs) meet the system's calls failing as a failing or
// full disk fails them (failing_calls.h), and are told by the error's number.
#include "backup_fixture.h"
#include "failing_calls.h"
#include "failing_disk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTest>
#include <QTranslator>
#include <QtEndian>
#include <clocale>

enum class RunKind { Backup, CopyOut, CopyIn, Restore };
Q_DECLARE_METATYPE(RunKind)
Q_DECLARE_METATYPE(FailingCalls::Call)

// What the disk fails: from the nth read, write or sync of the files whose
// path holds fragment on, every one; or one read of one page of such a
// database file, once (a bad sector), the page found in the data file (a copy
// holds the data file's pages at the same places).
struct DiskFault {
    enum class Page { None, First, Middle, FreeListTrunk };
    FailingDisk::Op op = FailingDisk::Op::Read;
    QString fragment;
    int nth = 1;
    Page page = Page::None;
};
Q_DECLARE_METATYPE(DiskFault)

namespace {

DiskFault everyOp(FailingDisk::Op op, const QString& fragment, int nth = 1) { return {op, fragment, nth, DiskFault::Page::None}; }
DiskFault oneRead(DiskFault::Page page, const QString& fragment) { return {FailingDisk::Op::Read, fragment, 1, page}; }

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

// The byte offset of a page of the database file, read from its header.
qint64 offsetOf(DiskFault::Page page, const QString& dataFile)
{
    const QByteArray head = bytesOf(dataFile).left(100);
    const qint64 pageSize = qFromBigEndian<quint16>(head.constData() + 16);
    const qint64 pages = qFromBigEndian<quint32>(head.constData() + 28);
    switch (page) {
    case DiskFault::Page::First: return 0;
    case DiskFault::Page::Middle: return pages / 2 * pageSize;
    case DiskFault::Page::FreeListTrunk: return (qFromBigEndian<quint32>(head.constData() + 32) - 1) * pageSize;
    case DiskFault::Page::None: break;
    }
    return -1;
}

}  // namespace

class TestDiskErrors : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Under the program's own VFS, before the first connection.
        FailingDisk::install();
        // The system's words in Japanese, as the program gives them on the
        // operator's machine (Qt's words for some errors, "デバイスに空き容量が
        // ありません", the C library's for the others), where this machine
        // has them.
        static QTranslator qtWords;
        if (qtWords.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtWords);
        std::setlocale(LC_CTYPE, "C.UTF-8");
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        qputenv("LANGUAGE", "ja");
    }
    void diskErrorIsToldAsSuchAndChangesNothing_data();
    void diskErrorIsToldAsSuchAndChangesNothing();
    void failedFileStepIsToldByItsErrorNumber_data();
    void failedFileStepIsToldByItsErrorNumber();
    void backupWhoseFolderIsNotConfirmedOnTheDiskSaysWhatIsThere_data();
    void backupWhoseFolderIsNotConfirmedOnTheDiskSaysWhatIsThere();
};

void TestDiskErrors::diskErrorIsToldAsSuchAndChangesNothing_data()
{
    // The run, what the disk fails, and what the operator is told it failed
    // at: the folder that holds the file the disk failed under, as the
    // operator knows it ("data" for the data file's folder, which holds the
    // run's own copies of the backup, the restore and the copy-in too;
    // "target" for the copy-out's target folder, where its copy lies).
    QTest::addColumn<RunKind>("run");
    QTest::addColumn<DiskFault>("fault");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("error");
    using Op = FailingDisk::Op;
    using Page = DiskFault::Page;
    const QString read = QStringLiteral("読み込みエラー");
    const QString write = QStringLiteral("書き込みエラー");
    const QString dataFile = QStringLiteral("data/OzkData1.mdb");
    QTest::newRow("backup, writing its copy of the data file") << RunKind::Backup << everyOp(Op::Write, ".ozkwork-") << "data" << write;
    QTest::newRow("backup, reading the data file") << RunKind::Backup << everyOp(Op::Read, dataFile) << "data" << read;
    QTest::newRow("backup, the data file's first page")
        << RunKind::Backup << oneRead(Page::First, dataFile) << "data" << read;
    QTest::newRow("backup, a page of the data file in the middle of SQLite's copy")
        << RunKind::Backup << oneRead(Page::Middle, dataFile) << "data" << read;
    // The new copy is read at its opening and before its first page is
    // written: a disk that fails those reads fails the copy.
    QTest::newRow("backup, reading its copy of the data file as it begins it")
        << RunKind::Backup << everyOp(Op::Read, ".ozkwork-") << "data" << read;
    QTest::newRow("backup, reading its copy of the data file before it writes it")
        << RunKind::Backup << everyOp(Op::Read, ".ozkwork-", 2) << "data" << read;
    // Past the reads of the copy itself: the check of the copy.
    QTest::newRow("backup, reading its copy of the data file while it is checked")
        << RunKind::Backup << everyOp(Op::Read, ".ozkwork-", 10) << "data" << read;
    QTest::newRow("copy-out, reading the data file") << RunKind::CopyOut << everyOp(Op::Read, dataFile) << "data" << read;
    QTest::newRow("copy-out, the data file's first page")
        << RunKind::CopyOut << oneRead(Page::First, dataFile) << "data" << read;
    QTest::newRow("copy-out, a page of the data file in the middle of SQLite's copy")
        << RunKind::CopyOut << oneRead(Page::Middle, dataFile) << "data" << read;
    // SQLite's copy of the data file goes beside it first, then beside the target (failedFileStepIsToldByItsErrorNumber).
    QTest::newRow("copy-out, writing its copy beside the data file") << RunKind::CopyOut << everyOp(Op::Write, ".ozkwork-") << "data" << write;
    QTest::newRow("copy-out, reading its copy beside the target as its check begins")
        << RunKind::CopyOut << everyOp(Op::Read, ".ozkcopy-", 2) << "target" << read;
    QTest::newRow("copy-out, reading its copy beside the target while it is checked")
        << RunKind::CopyOut << everyOp(Op::Read, ".ozkcopy-", 10) << "target" << read;
    // A bad sector of the target's disk under a page of the copy that only
    // SQLite's check reads: its line "failed to get page" is the disk's.
    QTest::newRow("copy-out, a free-list page of its copy that only SQLite's check reads")
        << RunKind::CopyOut << oneRead(Page::FreeListTrunk, ".ozkcopy-") << "target" << read;
    QTest::newRow("copy-in, writing its copy while the journal is rolled back")
        << RunKind::CopyIn << everyOp(Op::Write, ".ozkwork-") << "data" << write;
    QTest::newRow("copy-in, syncing its copy while the journal is rolled back")
        << RunKind::CopyIn << everyOp(Op::Sync, ".ozkwork-") << "data" << write;
    QTest::newRow("copy-in, the first page of its own copy") << RunKind::CopyIn << oneRead(Page::First, ".ozkwork-") << "data" << read;
    QTest::newRow("restore, the first page of its own copy") << RunKind::Restore << oneRead(Page::First, "restored.mdb") << "data" << read;
}

void TestDiskErrors::diskErrorIsToldAsSuchAndChangesNothing()
{
    QFETCH(RunKind, run);
    QFETCH(DiskFault, fault);
    QFETCH(QString, folder);
    QFETCH(QString, error);
    DataFolderFixture fx;
    fillText(G.gDataFile, 3000);
    {
        // Pages on the free list: customers added and removed again.
        fillRandom(G.gDataFile, 200000, 100000);
        Db db = fx.data();
        db.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" >= 100000)"));
        QVERIFY(db.scalar(QStringLiteral("PRAGMA freelist_count")).toInt() > 10);
    }
    const QString backups = madeFolder(fx.dir.filePath(QStringLiteral("バックアップ")));
    const QString usb = madeFolder(fx.dir.filePath(QStringLiteral("USB")));
    const QString target = usb + QStringLiteral("/OzkData1.mdb");
    const QString source = usb + QStringLiteral("/持ち込んだ.mdb");
    if (run == RunKind::CopyIn) copyLeftMidSave(G.gDataFile, source);
    if (run == RunKind::Restore) QVERIFY(FDDBuckUp(G.gDataFile, backups, false, ScriptedOperator().callbacks()).done());
    if (QTest::currentTestFailed()) return;
    const QByteArray current = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);
    const QMap<QString, QByteArray> usbFolder = contentsOf(usb);
    const QMap<QString, QByteArray> backupFolder = contentsOf(backups);
    const qint64 offset = offsetOf(fault.page, G.gDataFile);

    ScriptedOperator op;
    // How far SQLite's copy of the data file went.
    qint64 copied = 0, pages = 0;
    op.progress = [&](const BackupProgress& p) {
        if (p.stage.contains(QStringLiteral("コピー中")) && p.total > 1) {
            copied = p.done;
            pages = p.total;
        }
        return true;
    };
    BackupResult r;
    {
        const FailingDisk disk = fault.page == DiskFault::Page::None ? FailingDisk(fault.op, fault.fragment, fault.nth)
                                                                     : FailingDisk(FailingDisk::OneRead{fault.fragment, offset});
        r = run == RunKind::Backup    ? FDDBuckUp(G.gDataFile, backups, false, op.callbacks())
            : run == RunKind::CopyOut ? SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, op.callbacks())
            : run == RunKind::CopyIn  ? ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks())
                                      : RestoreKT(G.gDataFile, backups, false, op.callbacks());
        QVERIFY(disk.failed() > 0);
    }
    if (fault.page == DiskFault::Page::Middle) QVERIFY2(copied > 0 && copied < pages, qPrintable(QStringLiteral("%1 of %2").arg(copied).arg(pages)));

    QCOMPARE(r.status, BackupStatus::Failed);
    const QString place = QDir::toNativeSeparators(folder == QLatin1String("target") ? usb : QFileInfo(G.gDataFile).absolutePath());
    QVERIFY2(r.message.contains(QStringLiteral("フォルダ「%1」のあるディスクで").arg(place) + error), qPrintable(r.message));
    const QString kept = run == RunKind::CopyIn    ? QStringLiteral("「%1」は変更されていません。").arg(QDir::toNativeSeparators(G.gDataFile))
                         : run == RunKind::Restore ? QStringLiteral("現在のデータファイルは変更されていません。")
                                                   : QStringLiteral("データファイル「%1」は変更されていません。").arg(QDir::toNativeSeparators(G.gDataFile));
    QVERIFY2(r.message.contains(kept), qPrintable(r.message));
    QVERIFY2(!r.message.contains(QStringLiteral("壊れ")) && !r.message.contains(QStringLiteral("復元")), qPrintable(r.message));
    QVERIFY2(!r.message.contains(QStringLiteral(".ozkwork-")) && !r.message.contains(QStringLiteral(".ozkcopy-")), qPrintable(r.message));
    QVERIFY(op.asked.empty());

    QVERIFY(bytesOf(G.gDataFile) == current);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);      // no work folder, no journal
    QCOMPARE(contentsOf(usb), usbFolder);           // no copy beside the target, the source as it was
    QCOMPARE(contentsOf(backups), backupFolder);    // no new set, the one restored from as it was
}

void TestDiskErrors::failedFileStepIsToldByItsErrorNumber_data()
{
    // The run, the call that fails, the files it fails on (a pattern of their
    // path), its error, and what the operator is told: of which folder ("data"
    // for the data folder, where the runs pack, join and copy; "backup" for the
    // backup folder; "usb" for the folder the copy-in reads from or the
    // copy-out writes to), and what the disk did.
    QTest::addColumn<RunKind>("run");
    QTest::addColumn<FailingCalls::Call>("call");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("told");
    using Call = FailingCalls::Call;
    const QString read = QStringLiteral("のあるディスクで読み込みエラーが発生しました。");
    const QString write = QStringLiteral("のあるディスクで書き込みエラーが発生しました。");
    const QString full = QStringLiteral("のあるディスクの空き容量が足りません。");
    const QString inWork = QStringLiteral("/data/\\.ozkwork-[^/]+/");
    const QString inBackupWork = QStringLiteral("/バックアップ/\\.ozkwork-[^/]+/");
    QTest::newRow("backup, reading its copy of the data file as it packs it")
        << RunKind::Backup << Call::Read << inWork + "OzkData1\\.mdb$" << EIO << "data" << read;
    QTest::newRow("backup, packing onto a full disk") << RunKind::Backup << Call::Write << inWork + "ozkdata\\.lzh$" << ENOSPC << "data" << full;
    QTest::newRow("backup, writing a part of the set onto a full disk")
        << RunKind::Backup << Call::Write << inBackupWork + "ozkdata\\.lzh$" << ENOSPC << "backup" << full;
    QTest::newRow("backup, writing a part of the set") << RunKind::Backup << Call::Write << inBackupWork + "ozkdata\\.lzh$" << EIO << "backup" << write;
    QTest::newRow("backup, syncing a part of the set") << RunKind::Backup << Call::Fsync << inBackupWork + "ozkdata\\.lzh$" << EIO << "backup" << write;
    QTest::newRow("backup, a folder that may not be written")
        << RunKind::Backup << Call::Write << inBackupWork + "ozkdata\\.lzh$" << EROFS << "backup"
        << QStringLiteral("に書き込めません。ディスクやフォルダが書き込み禁止になっていないか確認してください。");
    QTest::newRow("restore, reading a part of the set") << RunKind::Restore << Call::Read << "/バックアップ/ozkdata\\.lzh$" << EIO << "backup" << read;
    QTest::newRow("restore, joining the parts onto a full disk") << RunKind::Restore << Call::Write << inWork + "ozkdata\\.lzh$" << ENOSPC << "data" << full;
    QTest::newRow("restore, unpacking onto a full disk") << RunKind::Restore << Call::Write << inWork + "restored\\.mdb$" << ENOSPC << "data" << full;
    QTest::newRow("copy-in, reading the file chosen") << RunKind::CopyIn << Call::Read << "/USB/持ち込んだ\\.mdb$" << EIO << "usb" << read;
    QTest::newRow("copy-in, copying onto a full disk") << RunKind::CopyIn << Call::Write << inWork + "OzkData1\\.mdb$" << ENOSPC << "data" << full;
    QTest::newRow("copy-out, reading its copy beside the data file") << RunKind::CopyOut << Call::Read << inWork + "OzkData1\\.mdb$" << EIO << "data" << read;
    QTest::newRow("copy-out, writing its copy beside the target") << RunKind::CopyOut << Call::Write << "/USB/\\.OzkData1\\.mdb\\.ozkcopy-" << EIO << "usb" << write;
    QTest::newRow("copy-out, writing its copy beside the target onto a full disk")
        << RunKind::CopyOut << Call::Write << "/USB/\\.OzkData1\\.mdb\\.ozkcopy-" << ENOSPC << "usb" << full;
    QTest::newRow("copy-out, syncing its copy beside the target") << RunKind::CopyOut << Call::Fsync << "/USB/\\.OzkData1\\.mdb\\.ozkcopy-" << EIO << "usb" << write;
}

// A step of a run on its own files that the system fails (a read, a write,
// a sync; EIO, a full disk, a folder that may not be written) is told by the
// error's number, not by the words of the system's reason (which are in the
// operator's language): what the disk did in the folder the operator knows
// (never a hidden work path such as ".ozkwork-…/kt_d001"), that the data
// file (and, for a backup, the previous set) is as it was; no heading of the
// archiver's own. Nothing is left behind and nothing changes.
void TestDiskErrors::failedFileStepIsToldByItsErrorNumber()
{
    QFETCH(RunKind, run);
    QFETCH(FailingCalls::Call, call);
    QFETCH(QString, pattern);
    QFETCH(int, error);
    QFETCH(QString, folder);
    QFETCH(QString, told);
    DataFolderFixture fx;
    fillText(G.gDataFile, 3000);
    const QString backups = madeFolder(fx.dir.filePath(QStringLiteral("バックアップ")));
    const QString usb = madeFolder(fx.dir.filePath(QStringLiteral("USB")));
    const QString target = usb + QStringLiteral("/OzkData1.mdb");
    const QString source = usb + QStringLiteral("/持ち込んだ.mdb");
    QVERIFY(QFile::copy(G.gDataFile, source));
    // A previous set in the backup folder.
    QVERIFY(FDDBuckUp(G.gDataFile, backups, false, ScriptedOperator().callbacks()).done());
    const QByteArray current = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);
    const QMap<QString, QByteArray> usbFolder = contentsOf(usb);
    const QMap<QString, QByteArray> backupFolder = contentsOf(backups);

    ScriptedOperator op;
    BackupResult r;
    {
        const FailingCalls calls(call, pattern, error);
        r = run == RunKind::Backup    ? FDDBuckUp(G.gDataFile, backups, false, op.callbacks())
            : run == RunKind::CopyOut ? SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, op.callbacks())
            : run == RunKind::CopyIn  ? ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks())
                                      : RestoreKT(G.gDataFile, backups, false, op.callbacks());
        QVERIFY(calls.failed() > 0);
    }

    QCOMPARE(r.status, BackupStatus::Failed);
    const QString place = QDir::toNativeSeparators(folder == QLatin1String("backup") ? backups
                                                   : folder == QLatin1String("usb") ? usb
                                                                                     : QFileInfo(G.gDataFile).absolutePath());
    QVERIFY2(r.message.contains(QStringLiteral("フォルダ「%1」").arg(place) + told), qPrintable(r.message));
    const QString dataFile = QDir::toNativeSeparators(G.gDataFile);
    const QString kept = run == RunKind::Backup    ? QStringLiteral("データファイル「%1」と前回のバックアップは変更されていません。").arg(dataFile)
                         : run == RunKind::CopyOut ? QStringLiteral("データファイル「%1」は変更されていません。").arg(dataFile)
                         : run == RunKind::CopyIn  ? QStringLiteral("「%1」は変更されていません。").arg(dataFile)
                                                   : QStringLiteral("現在のデータファイルは変更されていません。");
    QVERIFY2(r.message.contains(kept), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("詳細: ") + systemErrorText(error)), qPrintable(r.message));
    QVERIFY2(!r.message.contains(QStringLiteral(".ozkwork-")) && !r.message.contains(QStringLiteral(".ozkcopy-")), qPrintable(r.message));
    QVERIFY2(!r.message.contains(QStringLiteral("[書庫")), qPrintable(r.message));
    QVERIFY2(!r.message.contains(QStringLiteral("壊れ")) && !r.message.contains(QStringLiteral("復元")), qPrintable(r.message));
    QVERIFY(op.asked.empty());

    QVERIFY(bytesOf(G.gDataFile) == current);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
    QCOMPARE(contentsOf(usb), usbFolder);
    QCOMPARE(contentsOf(backups), backupFolder);
}

void TestDiskErrors::backupWhoseFolderIsNotConfirmedOnTheDiskSaysWhatIsThere_data()
{
    // The folder's first sync follows the previous control file's removal; the second, the new set's moving in.
    QTest::addColumn<int>("firstFailing");
    QTest::newRow("every sync of the folder, from the one after the previous control file went") << 1;
    QTest::newRow("the sync of the folder once the new set moved in") << 2;
}

// The backup folder's own sync, once the previous control file went or once
// the new set has taken the previous one's place, fails (EIO): the operator
// is told that the new set is in the folder in place of the previous one
// and that the disk did not confirm it (not that the save failed with the
// previous set kept), to check the disk. The folder holds the new set whole
// and nothing of the run's own.
void TestDiskErrors::backupWhoseFolderIsNotConfirmedOnTheDiskSaysWhatIsThere()
{
    QFETCH(int, firstFailing);
    DataFolderFixture fx;
    fillText(G.gDataFile, 300);
    const QString backups = madeFolder(fx.dir.filePath(QStringLiteral("バックアップ")));
    QVERIFY(FDDBuckUp(G.gDataFile, backups, false, ScriptedOperator().callbacks()).done());
    fillText(G.gDataFile, 100, 1000);

    ScriptedOperator op;
    BackupResult r;
    {
        const FailingCalls calls(FailingCalls::Call::Fsync, QStringLiteral("/バックアップ$"), EIO, firstFailing);
        r = FDDBuckUp(G.gDataFile, backups, false, op.callbacks());
        QVERIFY(calls.failed() > 0);
    }
    QCOMPARE(r.status, BackupStatus::Failed);
    QVERIFY2(r.message.startsWith(QStringLiteral("新しいバックアップをフォルダ「%1」に保存して前回のバックアップと置き換えましたが、"
                                                 "ディスクに書き込まれたことを確認できませんでした。")
                                      .arg(QDir::toNativeSeparators(backups))),
             qPrintable(r.message));
    QVERIFY2(!r.message.contains(QStringLiteral("前回のバックアップは変更されていません")), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("詳細: ") + systemErrorText(EIO)), qPrintable(r.message));
    QCOMPARE(filesIn(backups), (QStringList{QStringLiteral("ktctl"), QStringLiteral("ozkdata.lzh")}));

    // The set in the folder is the new one: restored, it holds the customers added since the previous.
    ScriptedOperator restoring;
    const BackupResult restored = RestoreKT(G.gDataFile, backups, false, restoring.callbacks());
    QVERIFY2(restored.done(), qPrintable(restored.message));
    QCOMPARE(customerCount(G.gDataFile), 400);
}

QTEST_GUILESS_MAIN(TestDiskErrors)
#include "tst_disk_errors.moc"

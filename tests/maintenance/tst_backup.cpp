// Saving the data file into "ozkdata.lzh" parts and reading it back: a large
// incompressible book in many parts restored bit for bit (and read by
// Debian's lhasa), one part per removable medium with the questions in
// order, damaged or foreign backups refused with the current file untouched,
// a damaged data file never restored and saved only on the operator's word,
// a backup of another data file, an older backup brought up to date, the
// event loop served while the work runs, a save or restore cut short
// (failing, or killed as by kill -9) at every point leaving a usable backup
// and book, and what such a run leaves cleared at the next start.
#include "backup_fixture.h"
#include "lha_volumes.h"
#include "lha_writer.h"
#include "media.h"
#include "older_file.h"
#include "schema_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#ifndef OZK_EXE
#error "OZK_EXE names the program under test"
#endif

namespace {

const QString kDone = QStringLiteral("読込が終了しました。");

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The parts in a folder joined as the restore joins them.
QString joinParts(const QString& folder, const QString& joinedPath)
{
    const int n = readVolumeControl(QDir(folder).filePath(QStringLiteral("ktctl")));
    QFile joined(joinedPath);
    if (!joined.open(QIODevice::WriteOnly)) return {};
    for (int k = 1; k <= n; ++k)
        appendVolumePart(QDir(folder).filePath(n == 1 ? QStringLiteral("ozkdata.lzh") : volumePartName(k)), k, n, joined);
    return joinedPath;
}

QByteArray lhasa(const QStringList& args, bool* ok)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStandardPaths::findExecutable(QStringLiteral("lhasa")), args);
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAll();
}


// How long this thread has waited for a processor while it could run, in
// ms (the second figure of the kernel's schedstat); 0 where it is not known.
qint64 runQueueWaitMs()
{
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields[1].toLongLong() / 1000000 : 0;
}


// Callbacks that answer every question OK and call cut at the point-th
// point the run passes (counted from 0): each step that changes a file (the
// checkpoints) and, with progressPoints, the start and the end of each stage
// of its progress. passed (when given) gets every point passed.
BackupCallbacks cutAt(int point, const std::function<void()>& cut, bool progressPoints, QStringList* passed = nullptr)
{
    auto seen = std::make_shared<int>(0);
    auto stage = std::make_shared<QString>();
    const auto pass = [=](const QString& name) {
        if (passed) *passed << name;
        if ((*seen)++ == point) cut();
    };
    BackupCallbacks cb;
    cb.ask = [](BackupAsk&) { return true; };
    cb.checkpoint = pass;
    cb.progress = [=](const BackupProgress& p) {
        if (progressPoints && (p.stage != *stage || (p.total > 0 && p.done == p.total))) {
            *stage = p.stage;
            pass(QStringLiteral("%1 %2/%3").arg(p.stage).arg(p.done).arg(p.total));
        }
        return true;
    };
    return cb;
}

// Runs work in a child process that is killed (SIGKILL, as kill -9 does) at
// the point-th point of the run; false when the run ended before it.
bool killedAt(int point, const std::function<void(const BackupCallbacks&)>& work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        work(cutAt(point, [] { ::raise(SIGKILL); }, true));
        ::_exit(0);
    }
    if (pid < 0) qFatal("fork failed");
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The entries of a folder whose name begins with a dot (what a run keeps aside).
QStringList hiddenIn(const QString& folder) { return filesIn(folder).filter(QRegularExpression(QStringLiteral("^\\."))); }

// The files of a folder but its hidden ones.
QMap<QString, QByteArray> visibleIn(const QString& folder)
{
    QMap<QString, QByteArray> m = contentsOf(folder);
    for (const QString& h : hiddenIn(folder)) m.remove(h);
    return m;
}

// Makes a folder hold exactly these files.
void resetFolder(const QString& folder, const QMap<QString, QByteArray>& files)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (auto it = files.begin(); it != files.end(); ++it) putFile(QDir(folder).filePath(it.key()), it.value());
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void largeBookIsSavedInPartsAndRestoredBitForBit();
    void eachPartGoesOnItsOwnMedium();
    void restoreAsksForEachMediumAndChecksIt();
    void operatorCancelStopsTheRun();
    void stopWhileMediaAreWrittenSaysWhatIsLost();
    void damagedBackupLeavesTheCurrentFileUntouched_data();
    void damagedBackupLeavesTheCurrentFileUntouched();
    void backupOfAnotherDataFileNeedsTheOperatorsWord();
    void archiveThatHoldsNoDataFileIsRefused_data();
    void archiveThatHoldsNoDataFileIsRefused();
    void olderBackupIsBroughtUpToDate();
    void fileOfEveryEarlierStepIsRestored_data();
    void fileOfEveryEarlierStepIsRestored();
    void spoiledDataFileIsNeverRestored_data();
    void spoiledDataFileIsNeverRestored();
    void damagedBookIsSavedOnlyWhenTheOperatorSaysSo_data();
    void damagedBookIsSavedOnlyWhenTheOperatorSaysSo();
    void eventLoopIsServedWhileWorkRuns();
    void saveCutShortAtEveryPointLeavesAUsableBackup();
    void restoreKilledAtEveryPointLeavesTheBookWhole();
    void leftoversOfARunCutShortAreRemoved();
    void startUpClearsWhatARunCutShortLeft();
    void workFolderIsNotRemovableMedia();

private:
    // A backup of four parts of a book of 4.5 MB, made once: the source of
    // the damaged copies.
    QTemporaryDir shared_;
    QString fourParts_;
};

void TestBackup::initTestCase()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 4500000);
    fourParts_ = madeFolder(shared_.filePath(QStringLiteral("four")));
    ScriptedOperator op;
    const BackupResult r = FDDBuckUp(G.gDataFile, fourParts_, false, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(r.media, 4);
}

void TestBackup::largeBookIsSavedInPartsAndRestoredBitForBit()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 15500000);
    const QByteArray before = bytesOf(G.gDataFile);
    QVERIFY(before.size() >= 15 * 1000 * 1000);
    const QStringList dataFolder = filesIn(fx.dataDir);

    // A medium with files of others, and of an older backup of more parts.
    const QString medium = madeFolder(fx.dir.filePath(QStringLiteral("USB メモリ")));
    putFile(medium + QStringLiteral("/readme.txt"), "mine");
    putFile(medium + QStringLiteral("/kt_d1.txt"), "mine too");
    putFile(medium + QStringLiteral("/kt_d099"), "old part");
    putFile(medium + QStringLiteral("/OZKDATA.LZH"), "old archive");

    ScriptedOperator op;
    const BackupResult saved = FDDBuckUp(G.gDataFile, medium, false, op.callbacks());
    QVERIFY2(saved.done(), qPrintable(saved.message));
    QCOMPARE(saved.message, QStringLiteral("保存が終了しました。"));
    QCOMPARE(saved.title, QStringLiteral("フロッピーディスクへの保存"));
    QVERIFY(op.asked.empty());  // one folder for every medium: nothing to ask
    const int n = saved.media;
    QVERIFY2(n >= 11, qPrintable(QString::number(n)));  // incompressible: the archive is as large as the book

    QStringList expected = {QStringLiteral("kt_d1.txt"), QStringLiteral("ktctl"), QStringLiteral("readme.txt")};
    for (int k = 1; k <= n; ++k) expected << volumePartName(k);
    expected.sort();
    QCOMPARE(filesIn(medium), expected);
    QCOMPARE(bytesOf(medium + QStringLiteral("/readme.txt")), QByteArray("mine"));
    QCOMPARE(bytesOf(medium + QStringLiteral("/ktctl")), QByteArray("OZKFddNum = ") + QByteArray::number(n));
    for (int k = 1; k < n; ++k) QCOMPARE(QFileInfo(medium + QLatin1Char('/') + volumePartName(k)).size(), kVolumePartLength);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);  // the work folder is gone
    QCOMPARE(bytesOf(G.gDataFile), before);      // saving reads the book only

    // Debian's lhasa lists, tests and extracts the joined archive.
    const QString joined = joinParts(medium, fx.dir.filePath(QStringLiteral("joined.lzh")));
    QVERIFY(!joined.isEmpty());
    bool ok = false;
    const QByteArray list = lhasa({QStringLiteral("v"), joined}, &ok);
    QVERIFY2(ok && list.contains("OzkData1.mdb"), list.constData());
    const QByteArray test = lhasa({QStringLiteral("t"), joined}, &ok);
    QVERIFY2(ok && test.contains("OzkData1.mdb") && !test.contains("CRC error"), test.constData());
    const QString out = madeFolder(fx.dir.filePath(QStringLiteral("lhasa")));
    const QByteArray extract = lhasa({QStringLiteral("xw=") + out, joined}, &ok);
    QVERIFY2(ok, extract.constData());
    const QByteArray archived = bytesOf(out + QStringLiteral("/OzkData1.mdb"));
    QVERIFY2(databaseDifferences(archived, before).isEmpty(), qPrintable(databaseDifferences(archived, before)));

    // The book changes; the restore brings back what was saved.
    {
        Db db = fx.data();
        db.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" % 2 = 0)"));
    }
    QVERIFY(bytesOf(G.gDataFile) != before);
    const BackupResult restored = RestoreKT(G.gDataFile, medium, false, op.callbacks());
    QVERIFY2(restored.done(), qPrintable(restored.message));
    QCOMPARE(restored.message, kDone);
    QCOMPARE(restored.title, QStringLiteral("フロッピーディスクの読込"));
    QCOMPARE(restored.media, n);
    QVERIFY(op.asked.empty());
    const QByteArray after = bytesOf(G.gDataFile);
    QCOMPARE(after, archived);  // bit for bit what the archive holds
    QVERIFY2(databaseDifferences(after, before).isEmpty(), qPrintable(databaseDifferences(after, before)));
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
    QCOMPARE(filesIn(medium), expected);  // reading leaves the medium as it was
}

void TestBackup::eachPartGoesOnItsOwnMedium()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 4500000);
    QStringList media;
    for (int i = 1; i <= 4; ++i) media << madeFolder(fx.dir.filePath(QStringLiteral("media/%1").arg(i)));
    putFile(media[1] + QStringLiteral("/photo.jpg"), "not ours");
    putFile(media[2] + QStringLiteral("/kt_d009"), "older set");
    putFile(media[2] + QStringLiteral("/ktctl"), "OZKFddNum = 9");

    ScriptedOperator op;
    bool missingShown = false;
    QStringList notWholeBeforeNext;
    op.answer = [&](BackupAsk& q) {
        if (q.kind != BackupQuestion::InsertMedium) return true;
        // The part before is whole on its medium when the next is asked for.
        if (q.medium > 1 && QFileInfo(media[q.medium - 2] + QLatin1Char('/') + volumePartName(q.medium - 1)).size() != kVolumePartLength)
            notWholeBeforeNext << volumePartName(q.medium - 1);
        if (q.medium == 2 && !missingShown) {
            missingShown = true;
            q.folder = fx.dir.filePath(QStringLiteral("media/none"));  // no medium in the drive
            return true;
        }
        q.folder = media[q.medium - 1];
        return true;
    };
    const BackupResult r = FDDBuckUp(G.gDataFile, media[0], true, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(r.media, 4);
    QVERIFY2(notWholeBeforeNext.isEmpty(), qPrintable(notWholeBeforeNext.join(u' ')));
    using Q = BackupQuestion;
    QCOMPARE(op.kinds(), (QList<Q>{Q::PrepareMedia, Q::InsertMedium, Q::InsertMedium, Q::NoMedium, Q::InsertMedium,
                                   Q::InsertMedium, Q::InsertMedium}));
    QCOMPARE(op.asked[0].text, QStringLiteral("4 枚のフロッピーディスクを準備してださい。"));
    QCOMPARE(op.asked[0].title, QStringLiteral("フロッピーディスクへの保存"));
    // Each medium takes one part: the question says its previous backup is replaced.
    QCOMPARE(op.asked[2].text, QStringLiteral("2/ 4枚目のフロッピーディスクをセットしてください。\r\n"
                                              "セットしたディスクの前回のバックアップは、このバックアップで置き換えられます。"));
    QCOMPARE(op.asked[3].text, QStringLiteral("フロッピーディスクがセットされていません。確認してください。"));
    QCOMPARE(op.asked[3].title, QStringLiteral("フロッピーディスクのチェック"));
    QCOMPARE(op.asked[4].medium, 2);  // the same medium asked for again

    QCOMPARE(filesIn(media[0]), (QStringList{QStringLiteral("kt_d001"), QStringLiteral("ktctl")}));
    QCOMPARE(filesIn(media[1]), (QStringList{QStringLiteral("kt_d002"), QStringLiteral("photo.jpg")}));
    QCOMPARE(filesIn(media[2]), (QStringList{QStringLiteral("kt_d003")}));
    QCOMPARE(filesIn(media[3]), (QStringList{QStringLiteral("kt_d004")}));
    QCOMPARE(bytesOf(media[0] + QStringLiteral("/ktctl")), QByteArray("OZKFddNum = 4"));
}

void TestBackup::restoreAsksForEachMediumAndChecksIt()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 4500000);
    const QByteArray saved = bytesOf(G.gDataFile);
    QStringList media;
    for (int i = 1; i <= 4; ++i) media << madeFolder(fx.dir.filePath(QStringLiteral("media/%1").arg(i)));
    ScriptedOperator op;
    op.answer = [&](BackupAsk& q) {
        if (q.kind == BackupQuestion::InsertMedium) q.folder = media[q.medium - 1];
        return true;
    };
    QVERIFY(FDDBuckUp(G.gDataFile, media[0], true, op.callbacks()).done());
    fillText(G.gDataFile, 100, 900000);
    QVERIFY(bytesOf(G.gDataFile) != saved);

    // The operator first puts in the second medium, then the right one; later
    // the third medium where the second is wanted.
    ScriptedOperator reader;
    bool wrongGiven = false;
    reader.answer = [&](BackupAsk& q) {
        switch (q.kind) {
        case BackupQuestion::InsertFirstMedium: q.folder = media[1]; break;
        case BackupQuestion::NotABackupMedium: q.folder = media[0]; break;
        case BackupQuestion::InsertMedium:
            q.folder = media[q.medium - 1];
            if (q.medium == 2 && !wrongGiven) {
                wrongGiven = true;
                q.folder = media[2];
            }
            break;
        default: break;
        }
        return true;
    };
    const BackupResult r = RestoreKT(G.gDataFile, media[0], true, reader.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(r.message, kDone);
    using Q = BackupQuestion;
    QCOMPARE(reader.kinds(), (QList<Q>{Q::InsertFirstMedium, Q::NotABackupMedium, Q::ConfirmMediaCount, Q::InsertMedium,
                                       Q::InsertMedium, Q::WrongMedium, Q::InsertMedium, Q::InsertMedium, Q::InsertMedium}));
    QCOMPARE(reader.asked[0].text, QStringLiteral("販売管理OZKをバックアップしたフロッピーディスクの「1」をセットしてださい。"));
    QCOMPARE(reader.asked[0].title, QStringLiteral("フロッピーディスクの読込"));
    QCOMPARE(reader.asked[1].text, QStringLiteral("フロッピーディスクが違います。確認してください。"));
    QCOMPARE(reader.asked[2].text, QStringLiteral("フロッピーディスクは 4 枚です。よろしいですか。"));
    QCOMPARE(reader.asked[5].text, QStringLiteral("これは 2 枚目のフロッピーディスクではありません。確認してください。"));
    QCOMPARE(reader.asked[6].medium, 2);
    const QByteArray after = bytesOf(G.gDataFile);
    QVERIFY2(databaseDifferences(after, saved).isEmpty(), qPrintable(databaseDifferences(after, saved)));
}

void TestBackup::operatorCancelStopsTheRun()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 3000000);
    QStringList media;
    for (int i = 1; i <= 3; ++i) media << madeFolder(fx.dir.filePath(QStringLiteral("media/%1").arg(i)));
    const QStringList dataFolder = filesIn(fx.dataDir);

    // Cancel where the third medium is asked for: two parts were written, nothing else.
    ScriptedOperator op;
    op.answer = [&](BackupAsk& q) {
        if (q.kind != BackupQuestion::InsertMedium) return true;
        q.folder = media[q.medium - 1];
        return q.medium < 3;
    };
    BackupResult r = FDDBuckUp(G.gDataFile, media[0], true, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QVERIFY(r.message.isEmpty());
    QCOMPARE(filesIn(media[2]), QStringList());
    QCOMPARE(filesIn(fx.dataDir), dataFolder);

    // Stopping through the progress in the middle of the compression.
    ScriptedOperator stopper;
    stopper.progress = [](const BackupProgress& p) { return !(p.stage.contains(QStringLiteral("書庫")) && p.done > p.total / 2); };
    r = FDDBuckUp(G.gDataFile, media[0], false, stopper.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);

    // A restore cancelled at the count of media leaves the book as it was.
    const QByteArray before = bytesOf(G.gDataFile);
    ScriptedOperator reader;
    reader.answer = [&](BackupAsk& q) {
        if (q.kind == BackupQuestion::InsertFirstMedium) q.folder = media[0];
        return q.kind != BackupQuestion::ConfirmMediaCount;
    };
    putFile(media[0] + QStringLiteral("/ktctl"), "OZKFddNum = 3");
    r = RestoreKT(G.gDataFile, media[0], true, reader.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(bytesOf(G.gDataFile), before);
    // No one to ask: nothing is done.
    r = RestoreKT(G.gDataFile, media[0], true, BackupCallbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(bytesOf(G.gDataFile), before);
}

// 中止 while the second of three media is written: the run says it was
// stopped, that the data file is as it was, and that the media written so
// far hold neither the previous backup nor a whole new one.
void TestBackup::stopWhileMediaAreWrittenSaysWhatIsLost()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 3000000);
    QStringList media;
    for (int i = 1; i <= 3; ++i) media << madeFolder(fx.dir.filePath(QStringLiteral("media/%1").arg(i)));
    const QByteArray before = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);
    ScriptedOperator op;
    op.answer = [&](BackupAsk& q) {
        if (q.kind == BackupQuestion::InsertMedium) q.folder = media[q.medium - 1];
        return true;
    };
    op.progress = [](const BackupProgress& p) { return !(p.stage.startsWith(QStringLiteral("2/ 3 枚目")) && p.done > 0); };
    const BackupResult r = FDDBuckUp(G.gDataFile, media[0], true, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(r.title, QStringLiteral("フロッピーディスクへの保存"));
    QCOMPARE(r.message, QStringLiteral("保存を中止しました。\r\nデータファイル「%1」は変更されていません。\r\n"
                                       "1～2 枚目のフロッピーディスクは書き換えたため、前回のバックアップは残っていません。"
                                       "このバックアップもそろっていないため、読込には使えません。もう一度保存してください。")
                            .arg(QDir::toNativeSeparators(G.gDataFile)));
    QVERIFY(bytesOf(G.gDataFile) == before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
    QCOMPARE(filesIn(media[2]), QStringList());
}

void TestBackup::damagedBackupLeavesTheCurrentFileUntouched_data()
{
    using Damage = std::function<void(const QString&)>;
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("says");
    const auto flip = [](const QString& path, qint64 at) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(at));
        char c = 0;
        QVERIFY(f.getChar(&c));
        QVERIFY(f.seek(at));
        QVERIFY(f.putChar(static_cast<char>(c ^ 0x20)));
    };
    const auto cut = [](const QString& path, qint64 size) { QVERIFY(QFile::resize(path, size)); };
    // The reader finds the changed byte either as compressed data it cannot
    // decode or by the entry's CRC, as the random book happens to fall:
    // both name the entry as damaged.
    QTest::newRow("a byte changed in part 2") << Damage([=](const QString& d) { flip(d + QStringLiteral("/kt_d002"), 700000); })
                                            << QStringLiteral("「OzkData1.mdb」が壊れています");
    QTest::newRow("a byte changed in the header") << Damage([=](const QString& d) { flip(d + QStringLiteral("/kt_d001"), 10); })
                                                << QStringLiteral("書庫");
    QTest::newRow("part 2 cut short") << Damage([=](const QString& d) { cut(d + QStringLiteral("/kt_d002"), 1000000); })
                                    << QStringLiteral("2 枚目");
    QTest::newRow("last part cut short") << Damage([=](const QString& d) { cut(d + QStringLiteral("/kt_d004"), 1000); })
                                       << QStringLiteral("途中で終わって");
    QTest::newRow("part 3 missing") << Damage([](const QString& d) { QFile::remove(d + QStringLiteral("/kt_d003")); })
                                  << QStringLiteral("kt_d003");
    // The set has four parts, its last one short; the missing fifth is what is wrong.
    QTest::newRow("control file names a part that is missing")
        << Damage([](const QString& d) { putFile(d + QStringLiteral("/ktctl"), "OZKFddNum = 5"); })
        << QStringLiteral("5 枚目のファイル「kt_d005」がフォルダ");
    QTest::newRow("control file counts one part less") << Damage([](const QString& d) { putFile(d + QStringLiteral("/ktctl"), "OZKFddNum = 3"); })
                                                     << QStringLiteral("書庫");
    QTest::newRow("control file without a count") << Damage([](const QString& d) { putFile(d + QStringLiteral("/ktctl"), "OZKFddNum = "); })
                                                << QStringLiteral("枚数");
    QTest::newRow("no control file") << Damage([](const QString& d) { QFile::remove(d + QStringLiteral("/ktctl")); })
                                   << QStringLiteral("ktctl");
}

void TestBackup::damagedBackupLeavesTheCurrentFileUntouched()
{
    QFETCH(std::function<void(const QString&)>, damage);
    QFETCH(QString, says);
    DataFolderFixture fx;
    fillText(G.gDataFile, 200);
    const QByteArray before = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);
    const QString medium = madeFolder(fx.dir.filePath(QStringLiteral("medium")));
    for (const QString& f : filesIn(fourParts_)) QVERIFY(QFile::copy(fourParts_ + QLatin1Char('/') + f, medium + QLatin1Char('/') + f));
    damage(medium);

    ScriptedOperator op;
    const BackupResult r = RestoreKT(G.gDataFile, medium, false, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QVERIFY2(r.message.contains(says), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("現在のデータファイルは変更されていません。")), qPrintable(r.message));
    QVERIFY(!r.message.contains(kDone));
    QCOMPARE(r.title, QStringLiteral("フロッピーディスクの読込"));
    QCOMPARE(bytesOf(G.gDataFile), before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
}

void TestBackup::backupOfAnotherDataFileNeedsTheOperatorsWord()
{
    DataFolderFixture fx;
    const QString other = fx.dataDir + QStringLiteral("OzkData2.mdb");
    createDataFileFromTemplate(G.gOrgDataFile, other);
    fillText(other, 500);
    fillText(G.gDataFile, 20);
    const QString medium = madeFolder(fx.dir.filePath(QStringLiteral("medium")));
    ScriptedOperator op;
    QVERIFY(FDDBuckUp(other, medium, false, op.callbacks()).done());
    const QByteArray current = bytesOf(G.gDataFile);
    const QByteArray otherBytes = bytesOf(other);
    const QStringList dataFolder = filesIn(fx.dataDir);

    ScriptedOperator declines;
    declines.answer = [](BackupAsk&) { return false; };
    BackupResult r = RestoreKT(G.gDataFile, medium, false, declines.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(declines.kinds(), QList<BackupQuestion>{BackupQuestion::OtherDataFile});
    QVERIFY2(declines.asked[0].text.contains(QStringLiteral("「OzkData2.mdb」")) && declines.asked[0].text.contains(QStringLiteral("「OzkData1.mdb」")),
             qPrintable(declines.asked[0].text));
    QCOMPARE(bytesOf(G.gDataFile), current);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);

    ScriptedOperator agrees;
    r = RestoreKT(G.gDataFile, medium, false, agrees.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(r.message, kDone);
    QCOMPARE(agrees.kinds(), QList<BackupQuestion>{BackupQuestion::OtherDataFile});
    QCOMPARE(customerCount(G.gDataFile), 500);
    QVERIFY(databaseDifferences(bytesOf(G.gDataFile), otherBytes).isEmpty());
    QCOMPARE(bytesOf(other), otherBytes);  // read under the current file's name only
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
}

void TestBackup::archiveThatHoldsNoDataFileIsRefused_data()
{
    QTest::addColumn<QString>("content");  // what goes into the archive under the data file's name
    QTest::addColumn<QString>("says");
    QTest::newRow("the main file") << QStringLiteral("main") << QStringLiteral("データファイルではありません");
    QTest::newRow("a text") << QStringLiteral("text") << QStringLiteral("データファイルではありません");
    QTest::newRow("two files") << QStringLiteral("two") << QStringLiteral("2 個");
    QTest::newRow("not an archive") << QStringLiteral("garbage") << QStringLiteral("書庫");
}

void TestBackup::archiveThatHoldsNoDataFileIsRefused()
{
    QFETCH(QString, content);
    QFETCH(QString, says);
    DataFolderFixture fx;
    const QByteArray before = bytesOf(G.gDataFile);
    const QString medium = madeFolder(fx.dir.filePath(QStringLiteral("medium")));
    const QString archive = medium + QStringLiteral("/ozkdata.lzh");
    putFile(medium + QStringLiteral("/ktctl"), "OZKFddNum = 1");
    if (content == QLatin1String("garbage")) {
        putFile(archive, QByteArray("this is no archive at all").repeated(100));
    } else {
        const QString text = fx.dir.filePath(QStringLiteral("text"));
        putFile(text, "顧客一覧\r\n");
        LhaWriter w(archive);
        w.addFile(content == QLatin1String("text") ? text : G.gMainFile, QStringLiteral("OzkData1.mdb"), QDateTime::currentDateTime());
        if (content == QLatin1String("two")) w.addFile(G.gDataFile, QStringLiteral("OzkData2.mdb"), QDateTime::currentDateTime());
        w.finish();
    }
    ScriptedOperator op;
    const BackupResult r = RestoreKT(G.gDataFile, medium, false, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QVERIFY2(r.message.contains(says), qPrintable(r.message));
    QVERIFY(!r.message.contains(kDone));
    QCOMPARE(bytesOf(G.gDataFile), before);
}

void TestBackup::olderBackupIsBroughtUpToDate()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 50);
    makeOlder(G.gDataFile);
    QCOMPARE(schemaVersion(G.gDataFile), 1);
    const QString medium = madeFolder(fx.dir.filePath(QStringLiteral("medium")));
    ScriptedOperator op;
    QVERIFY(FDDBuckUp(G.gDataFile, medium, false, op.callbacks()).done());
    QCOMPARE(schemaVersion(G.gDataFile), 1);  // saving changes nothing in the book
    {
        Db db = fx.data();  // the program opens it and brings it up
    }
    QCOMPARE(schemaVersion(G.gDataFile), schemaVersion(G.gOrgDataFile));
    const BackupResult r = RestoreKT(G.gDataFile, medium, false, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(schemaVersion(G.gDataFile), schemaVersion(G.gOrgDataFile));
    Db db = fx.data();
    QCOMPARE(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM sqlite_master WHERE "name" = '顧客元帳_期間消費税')")).toInt(), 1);
    QCOMPARE(customerCount(G.gDataFile), 50);
}

void TestBackup::fileOfEveryEarlierStepIsRestored_data() { addEarlierStepRows(); }

// A backup of a file written by each earlier version of the program is
// restored: checked against what its own step made, then brought up to date.
void TestBackup::fileOfEveryEarlierStepIsRestored()
{
    QFETCH(int, steps);
    QFETCH(bool, releasedStep5);
    DataFolderFixture fx;
    const QString older = fx.dir.filePath(QStringLiteral("older.mdb"));
    makeEarlierStepFile(older, steps, releasedStep5);
    const QString medium = madeFolder(fx.dir.filePath(QStringLiteral("medium")));
    {
        LhaWriter w(medium + QStringLiteral("/ozkdata.lzh"));
        w.addFile(older, QStringLiteral("OzkData1.mdb"), QDateTime::currentDateTime());
        w.finish();
    }
    putFile(medium + QStringLiteral("/ktctl"), "OZKFddNum = 1");
    ScriptedOperator op;
    const BackupResult r = RestoreKT(G.gDataFile, medium, false, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QVERIFY(op.asked.empty());
    QCOMPARE(schemaVersion(G.gDataFile), schemaVersion(G.gOrgDataFile));
    QCOMPARE(customerCount(G.gDataFile), 40);
}

void TestBackup::spoiledDataFileIsNeverRestored_data() { addSpoiledFileRows(); }

void TestBackup::spoiledDataFileIsNeverRestored()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, why);
    QFETCH(QString, named);
    DataFolderFixture fx;
    fillText(G.gDataFile, 3000);
    // A one-part backup on disk of the book, spoiled.
    const QString spoiled = fx.dir.filePath(QStringLiteral("spoiled.mdb"));
    QVERIFY(QFile::copy(G.gDataFile, spoiled));
    spoil(spoiled);
    const QString medium = madeFolder(fx.dir.filePath(QStringLiteral("medium")));
    {
        LhaWriter w(medium + QStringLiteral("/ozkdata.lzh"));
        w.addFile(spoiled, QStringLiteral("OzkData1.mdb"), QDateTime::currentDateTime());
        w.finish();
    }
    putFile(medium + QStringLiteral("/ktctl"), "OZKFddNum = 1");
    fillText(G.gDataFile, 10, 500000);
    const QByteArray before = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);

    ScriptedOperator op;
    const BackupResult r = RestoreKT(G.gDataFile, medium, false, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QCOMPARE(r.title, QStringLiteral("フロッピーディスクの読込"));
    QVERIFY2(r.message.contains(QStringLiteral("「OzkData1.mdb」は壊れています")), qPrintable(r.message));
    QVERIFY2(r.message.contains(QRegularExpression(QStringLiteral("（[^）]*%1[^）]*）").arg(why))), qPrintable(r.message));
    QVERIFY2(r.message.contains(named), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("現在のデータファイルは変更されていません。")), qPrintable(r.message));
    QVERIFY(!r.message.contains(kDone));
    QVERIFY(op.asked.empty());
    QCOMPARE(bytesOf(G.gDataFile), before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
    QCOMPARE(integrityOf(G.gDataFile), QStringLiteral("ok"));
}

void TestBackup::damagedBookIsSavedOnlyWhenTheOperatorSaysSo_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("named");
    QTest::newRow("garbage over a page") << Spoil(writeGarbageInTheMiddle) << QStringLiteral("データベースの検査で異常が見つかりました");
    QTest::newRow("slip header 1 renumbered 77 behind its unique index")
        << Spoil(renumberHeaderBehindItsIndex) << QStringLiteral("索引「顧客元帳ヘッダ_伝票番号」が表「顧客元帳ヘッダ」の行と一致しません");
}

void TestBackup::damagedBookIsSavedOnlyWhenTheOperatorSaysSo()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, named);
    DataFolderFixture fx;
    fillText(G.gDataFile, 3000);
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    ScriptedOperator op;
    QVERIFY(FDDBuckUp(G.gDataFile, folder, false, op.callbacks()).done());
    QVERIFY(op.asked.empty());
    const QMap<QString, QByteArray> previous = contentsOf(folder);
    spoil(G.gDataFile);
    QVERIFY(integrityOf(G.gDataFile) != QLatin1String("ok"));
    const QStringList dataFolder = filesIn(fx.dataDir);

    // いいえ: nothing is written, the previous backup stays.
    ScriptedOperator declines;
    declines.answer = [](BackupAsk&) { return false; };
    BackupResult r = FDDBuckUp(G.gDataFile, folder, false, declines.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(declines.kinds(), QList<BackupQuestion>{BackupQuestion::DamagedFile});
    const BackupAsk& q = declines.asked[0];
    QCOMPARE(q.title, QStringLiteral("フロッピーディスクへの保存"));
    QVERIFY2(q.text.startsWith(QStringLiteral("データファイル「%1」は壊れています").arg(QDir::toNativeSeparators(G.gDataFile)))
                 && q.text.contains(QStringLiteral("続けてよろしいですか。")) && q.text.contains(named),
             qPrintable(q.text));
    QCOMPARE(contentsOf(folder), previous);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);

    // はい: the operator's choice, the damaged book is saved as it is.
    ScriptedOperator agrees;
    r = FDDBuckUp(G.gDataFile, folder, false, agrees.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(agrees.kinds(), QList<BackupQuestion>{BackupQuestion::DamagedFile});
    QVERIFY(contentsOf(folder) != previous);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
}

void TestBackup::eventLoopIsServedWhileWorkRuns()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 4000000);
    fillText(G.gDataFile, 40000, 100000);  // a compressible half: the lh5 coder runs too
    const QString medium = madeFolder(fx.dir.filePath(QStringLiteral("medium")));

    // A timer of the screen's event loop and the longest wait between its
    // ticks. The time the system kept this thread waiting for a processor
    // while it could run is not the run's doing (other programs share the
    // machine while tests run): it is left out of the waits.
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, lastQueued = runQueueWaitMs();
    qint64 longest = 0, longestRaw = 0;
    int ticks = 0;
    const auto tick = [&] {
        const qint64 now = clock.elapsed();
        const qint64 queued = runQueueWaitMs();
        longestRaw = std::max(longestRaw, now - last);
        longest = std::max(longest, now - last - (queued - lastQueued));
        last = now;
        lastQueued = queued;
        ++ticks;
    };
    QObject::connect(&timer, &QTimer::timeout, tick);
    QStringList stages;
    ScriptedOperator op;
    op.progress = [&](const BackupProgress& p) {
        if (stages.isEmpty() || stages.last() != p.stage) stages << p.stage;
        QCoreApplication::processEvents();
        return true;
    };
    timer.start(5);
    clock.start();
    const BackupResult saved = FDDBuckUp(G.gDataFile, medium, false, op.callbacks());
    const BackupResult restored = RestoreKT(G.gDataFile, medium, false, op.callbacks());
    tick();
    timer.stop();
    QVERIFY2(saved.done(), qPrintable(saved.message));
    QVERIFY2(restored.done(), qPrintable(restored.message));
    qInfo("longest wait of the event loop: %lld ms (%lld ms with the time spent waiting for a processor), %d ticks in %lld ms",
          longest, longestRaw, ticks, clock.elapsed());
    QVERIFY2(longest <= 100, qPrintable(QStringLiteral("the event loop waited %1 ms").arg(longest)));
    QVERIFY2(stages.contains(QStringLiteral("書庫ファイルを作成中です･･･")) && stages.contains(QStringLiteral("書庫ファイルを解凍中です･･･")),
             qPrintable(stages.join(u'|')));
}

void TestBackup::saveCutShortAtEveryPointLeavesAUsableBackup()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 1600000);
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    ScriptedOperator op;
    BackupResult r = FDDBuckUp(G.gDataFile, folder, false, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(r.media, 2);
    const QMap<QString, QByteArray> previous = contentsOf(folder);
    const int oldCount = customerCount(G.gDataFile);
    // The book shrinks: the next backup is one archive where the previous one had two parts.
    {
        Db db = fx.data();
        db.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" % 2 = 0)"));
        db.exec(QStringLiteral("VACUUM"));
    }
    const int newCount = customerCount(G.gDataFile);
    const QByteArray book = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);

    // After each cut the previous set is there as it was, or the new set is
    // whole; what the run left goes at the next start (the data folder) and
    // the next backup or restore (the backup folder).
    const auto check = [&](const QString& how) {
        RemoveBackupLeftovers(fx.dataDir);
        QCOMPARE(filesIn(fx.dataDir), dataFolder);
        const bool previousKept = visibleIn(folder) == previous;
        ScriptedOperator reader;
        const BackupResult restored = RestoreKT(G.gDataFile, folder, false, reader.callbacks());
        QVERIFY2(restored.done(), qPrintable(how + QStringLiteral(": ") + restored.message));
        QCOMPARE(customerCount(G.gDataFile), previousKept ? oldCount : newCount);
        if (!previousKept) QCOMPARE(visibleIn(folder).keys(), (QList<QString>{QStringLiteral("ktctl"), QStringLiteral("ozkdata.lzh")}));
        QCOMPARE(hiddenIn(folder), QStringList());
        QCOMPARE(filesIn(fx.dataDir), dataFolder);
        putFile(G.gDataFile, book);
        resetFolder(folder, previous);
    };

    // Killed at every point of the run, until one runs to its end.
    int killed = 0;
    for (int point = 0;; ++point) {
        const bool cut = killedAt(point, [&](const BackupCallbacks& cb) { FDDBuckUp(G.gDataFile, folder, false, cb); });
        const QString how = QStringLiteral("killed at point %1").arg(point);
        check(how);
        if (QTest::currentTestFailed()) return;
        if (!cut) break;
        ++killed;
    }
    // Failing at every step that changes a file.
    QStringList steps;
    const QString stepsFolder = fx.dir.filePath(QStringLiteral("steps"));
    resetFolder(stepsFolder, previous);
    QVERIFY(FDDBuckUp(G.gDataFile, stepsFolder, false, cutAt(-1, [] {}, false, &steps)).done());
    for (int point = 0; point < steps.size(); ++point) {
        const QString how = QStringLiteral("failing at %1").arg(steps[point]);
        r = FDDBuckUp(G.gDataFile, folder, false, cutAt(point, [] { throw std::runtime_error("injected"); }, false));
        QVERIFY2(r.status == BackupStatus::Failed, qPrintable(how));
        QVERIFY2(!r.message.contains(QStringLiteral("保存が終了しました。")), qPrintable(how));
        if (steps[point].startsWith(QLatin1String("write"))) QVERIFY2(visibleIn(folder) == previous, qPrintable(how));
        check(how);
        if (QTest::currentTestFailed()) return;
    }
    qInfo("a save killed at %d points and failing at %d steps (%s)", killed, int(steps.size()), qPrintable(steps.join(QStringLiteral(", "))));
    QVERIFY(killed >= steps.size());
}

void TestBackup::restoreKilledAtEveryPointLeavesTheBookWhole()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 2000);
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    ScriptedOperator op;
    QVERIFY(FDDBuckUp(G.gDataFile, folder, false, op.callbacks()).done());
    const int savedCount = customerCount(G.gDataFile);
    fillText(G.gDataFile, 100, 500000);
    const QByteArray book = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);
    int killed = 0;
    for (int point = 0;; ++point) {
        // A journal SQLite left beside the book goes aside with it.
        putFile(G.gDataFile + QStringLiteral("-journal"), QByteArray(512, '\0'));
        const bool cut = killedAt(point, [&](const BackupCallbacks& cb) { RestoreKT(G.gDataFile, folder, false, cb); });
        // The next start: the book is the old one or the restored one, whole, and nothing else is left.
        RemoveBackupLeftovers(fx.dataDir);
        QFile::remove(G.gDataFile + QStringLiteral("-journal"));
        const QString how = QStringLiteral("killed at point %1").arg(point);
        QVERIFY2(QFileInfo::exists(G.gDataFile), qPrintable(how));
        QCOMPARE(integrityOf(G.gDataFile), QStringLiteral("ok"));
        QVERIFY2(bytesOf(G.gDataFile) == book || customerCount(G.gDataFile) == savedCount, qPrintable(how));
        QVERIFY2(filesIn(fx.dataDir) == dataFolder, qPrintable(how + QStringLiteral(": ") + filesIn(fx.dataDir).join(u' ')));
        if (!cut) break;
        ++killed;
        putFile(G.gDataFile, book);
    }
    qInfo("a restore killed at %d points", killed);
    QVERIFY(killed >= 4);
}

void TestBackup::leftoversOfARunCutShortAreRemoved()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 20);
    const QByteArray book = bytesOf(G.gDataFile);
    const QByteArray mainFile = bytesOf(G.gMainFile);
    const QStringList dataFolder = filesIn(fx.dataDir);
    const QString stale = madeFolder(fx.dataDir + QStringLiteral(".ozkwork-Ab12Cd"));
    putFile(stale + QStringLiteral("/OzkData1.mdb"), QByteArray(100000, 'x'));
    // A copy read in over the main file, killed while the old one was linked aside.
    QCOMPARE(::link(QFile::encodeName(G.gMainFile).constData(), QFile::encodeName(fx.dataDir + QStringLiteral(".OzkMain.mdb.ozkold-00c0ffee")).constData()), 0);
    putFile(fx.dataDir + QStringLiteral(".OzkMain.mdb.ozkcopy-0badf00d"), QByteArray(4096, 'y'));
    // A restore killed while the book was moved aside (a disk without links).
    QVERIFY(QFile::rename(G.gDataFile, fx.dataDir + QStringLiteral(".OzkData1.mdb.ozkold-12345678")));

    // A backup folder where the new set was whole and the previous control file
    // had gone when the save was killed: the next save finishes the replacing.
    const QString medium = madeFolder(fx.dir.filePath(QStringLiteral("medium")));
    putFile(medium + QStringLiteral("/kt_d001"), "previous part");
    putFile(medium + QStringLiteral("/readme.txt"), "mine");
    const QString work = madeFolder(medium + QStringLiteral("/.ozkwork-Zz9Yy8"));
    putFile(work + QStringLiteral("/ozkdata.lzh"), "new archive");
    putFile(work + QStringLiteral("/ktctl"), "OZKFddNum = 1");
    RemoveBackupLeftovers(medium);
    QCOMPARE(filesIn(medium), (QStringList{QStringLiteral("ktctl"), QStringLiteral("ozkdata.lzh"), QStringLiteral("readme.txt")}));
    QCOMPARE(bytesOf(medium + QStringLiteral("/ozkdata.lzh")), QByteArray("new archive"));
    // One that was not whole goes, and the previous set stays.
    const QMap<QString, QByteArray> set = contentsOf(medium);
    putFile(madeFolder(medium + QStringLiteral("/.ozkwork-Aa1Bb2")) + QStringLiteral("/kt_d001"), "half");

    // The next backup clears the data folder: the book comes back, the main file stays.
    ScriptedOperator op;
    const BackupResult saved = FDDBuckUp(G.gDataFile, madeFolder(fx.dir.filePath(QStringLiteral("elsewhere"))), false, op.callbacks());
    QVERIFY2(saved.done(), qPrintable(saved.message));
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
    QCOMPARE(bytesOf(G.gDataFile), book);
    QCOMPARE(bytesOf(G.gMainFile), mainFile);
    // The next restore from the medium clears it before it reads (its archive is no archive).
    QCOMPARE(RestoreKT(G.gDataFile, medium, false, op.callbacks()).status, BackupStatus::Failed);
    QCOMPARE(contentsOf(medium), set);
    QCOMPARE(bytesOf(G.gDataFile), book);
}

void TestBackup::startUpClearsWhatARunCutShortLeft()
{
    // The program folder is the fixture's: its data folder is the fixture's data folder.
    DataFolderFixture fx;
    const QString exe = fx.dir.filePath(QStringLiteral("ozk"));
    if (::link(OZK_EXE, QFile::encodeName(exe).constData()) != 0) QVERIFY(QFile::copy(QStringLiteral(OZK_EXE), exe));
    fillText(G.gDataFile, 20);
    const QByteArray book = bytesOf(G.gDataFile);
    putFile(madeFolder(fx.dataDir + QStringLiteral(".ozkwork-Ab12Cd")) + QStringLiteral("/ozkdata.lzh"), QByteArray(100000, 'x'));
    QVERIFY(QFile::rename(G.gDataFile, fx.dataDir + QStringLiteral(".OzkData1.mdb.ozkold-12345678")));
    putFile(fx.dataDir + QStringLiteral(".OzkMain.mdb.ozkcopy-0badf00d"), QByteArray(4096, 'y'));

    QTemporaryDir runtime;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    program.setProcessEnvironment(env);
    program.start(exe, {});
    QVERIFY(program.waitForStarted());
    const auto cleared = [&] {
        return filesIn(fx.dataDir).filter(QRegularExpression(QStringLiteral("\\.ozk(work|old|copy)-"))).isEmpty() && QFileInfo::exists(G.gDataFile);
    };
    QTRY_VERIFY_WITH_TIMEOUT(cleared() || program.state() == QProcess::NotRunning, 20000);
    const bool ran = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(5000);
    QVERIFY2(ran, program.readAllStandardError().constData());
    QVERIFY2(cleared(), qPrintable(filesIn(fx.dataDir).join(u' ')));
    QCOMPARE(bytesOf(G.gDataFile), book);
}

void TestBackup::workFolderIsNotRemovableMedia()
{
    QTemporaryDir dir;
    QVERIFY(!isRemovableFolder(dir.path()));
    QVERIFY(!isRemovableFolder(dir.filePath(QStringLiteral("none"))));
    for (const QString& f : removableMediaFolders()) QVERIFY2(isRemovableFolder(f), qPrintable(f));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"

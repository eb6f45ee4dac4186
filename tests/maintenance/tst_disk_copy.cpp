// The copy of the data file or the main file to and from another disk: only
// files of this program of the right kind are read, a damaged file is never
// read in and copied out only on the operator's word, an existing file is
// replaced only when the operator agrees and only once the new one is whole,
// the copy is made through SQLite's backup, and an older file read in is
// brought up to date. Also SQLite's backup itself (Db::backupTo). A file
// that another program saves into meanwhile is read in as one of its saves
// or refused as in use, saying whether it held the file locked or changed
// it; that other program is a thread of the test, or this test program
// started again in another process (main, at the end). The copy as one
// moment itself leaves a file that was at one of its names as it was.
#include "backup_fixture.h"
#include "file_copy.h"
#include "older_file.h"
#include "schema_steps.h"
#include "small_disk.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QStorageInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// An SQLite file that belongs to no program of ours.
void foreignDatabase(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO t VALUES ('家計簿')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

// ---- Another program that saves into a file while it is read in ----------
// This test program started again with "--save-into <file> <mode>" (see
// saveAgainAndAgain). Save i gives every customer the name "保存i" and
// leaves kSavedCustomers + i % 5 customers (rows go and come), so that a
// file that is one moment of the saves has one name in all its rows and the
// number of rows that name tells.
constexpr int kSavedCustomers = 2000;
const QString kSaveInto = QStringLiteral("--save-into");

void saveMoment(Db& db, int i, bool longSave)
{
    const QString name = QStringLiteral("保存%1").arg(i);
    db.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" > ?)"), {kSavedCustomers});
    db.exec(QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < ?)
        INSERT INTO "顧客マスタ" ("code", "名称") SELECT ? + "i", ? FROM "n" WHERE ? > 0)"),
            {i % 5, kSavedCustomers, name, i % 5});
    if (!longSave) {
        db.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = ?)"), {name});
        return;
    }
    // A long save: the customers named 100 at a time with pauses between,
    // the transaction open for some 50 ms.
    for (int first = 1; first <= kSavedCustomers; first += 100) {
        db.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = ? WHERE "code" BETWEEN ? AND ?)"), {name, first, first + 99});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The other program. It saves into the data file at path until its standard
// input closes (the test closes its end of the pipe, or ends), or for 20
// seconds at most:
// - "short": short saves in bursts, again and again (20000 at most);
// - "long": long saves, one after another, with a cache too small for them,
//   so that their pages reach the file (or the log) before they commit;
// - "held": save 1, held open until the end, its pages in its cache;
// - "held-spilled": the same with its pages in the file (or the log).
// Says "saving" once its first save is made (or under way when held) and
// "saved <i>" with its last one when it ends; a failure's reason goes to
// standard error.
int saveAgainAndAgain(const QString& path, const QString& mode)
{
    static std::atomic<bool> stop{false};
    std::thread([] {
        while (std::fgetc(stdin) != EOF) {
        }
        stop = true;
    }).detach();
    QElapsedTimer clock;
    clock.start();
    const auto goOn = [&] { return !stop && clock.elapsed() < 20000; };
    const bool held = mode.startsWith(QLatin1String("held"));
    const bool longSaves = mode == QLatin1String("long");
    int saved = 0;
    try {
        Db db = Db::open(path, DbKind::Data);
        // Saves that do not wait for the disk: many of them while one copy-in runs.
        db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        if (longSaves || mode == QLatin1String("held-spilled")) db.exec(QStringLiteral("PRAGMA cache_size = 10"));
        if (held) {
            db.transaction([&] {
                saveMoment(db, 1, false);
                say("saving");
                while (goOn()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            });
            saved = 1;
        }
        while (!held && goOn() && saved < 20000) {
            const int i = saved + 1;
            try {
                db.transaction([&] { saveMoment(db, i, longSaves); });
            } catch (const DbError& e) {
                if (e.fault() != DbFault::Locked) throw;
                continue;  // held past the busy timeout: the same save again
            }
            saved = i;
            if (saved == 1) say("saving");
            // Short saves in bursts, a long one after another: with pauses in which a copy-in may go through.
            if (longSaves) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            else if (saved % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(saved % 20 == 0 ? 30 : 3));
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.reason()));
        return 1;
    }
    say(qPrintable(QStringLiteral("saved %1").arg(saved)));
    return 0;
}

// The other program when asked: one save for each line on its standard
// input, answered on a line of its own with "saved <i>", or "refused"
// and what it tells the operator, until its input closes.
int saveWhenAsked(const QString& path)
{
    try {
        Db db = Db::open(path, DbKind::Data);
        char line[64];
        for (int i = 1; std::fgets(line, sizeof line, stdin); ++i) {
            try {
                db.transaction([&] { saveMoment(db, i, false); });
                say(qPrintable(QStringLiteral("saved %1").arg(i)));
            } catch (const DbError& e) {
                say(qPrintable(QStringLiteral("refused ") + e.explained().replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
            }
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.reason()));
        return 1;
    }
    return 0;
}

// The file the other program saves into, in a folder of its own: the
// customers as a first save left them ("保存0"), and a megabyte of products
// besides (a copy takes a while).
void makeSharedFile(const QString& source, bool wal)
{
    QDir().mkpath(QFileInfo(source).absolutePath());
    createDataFileFromTemplate(G.gOrgDataFile, source);
    fillText(source, kSavedCustomers);
    Db db = Db::open(source, DbKind::Data);
    if (wal) QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode = WAL")).toString(), QStringLiteral("wal"));
    db.transaction([&] {
        db.exec(QStringLiteral(R"(
            WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 300)
            INSERT INTO "商品マスタ" ("code", "名称", "単位") SELECT "i", '商品' || "i", randomblob(3800) FROM "n")"));
        db.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = '保存0')"));
    });
}

// The other program, told to end and waited for (killed past a while) on
// every way out of a test.
struct SavingProgram : QProcess {
    ~SavingProgram() override
    {
        closeWriteChannel();
        if (!waitForFinished(5000)) kill();
    }
};

// Starts the other program on source and waits until it saves.
void startSaving(QProcess& writer, const QString& source, const QString& mode)
{
    writer.start(QCoreApplication::applicationFilePath(), {kSaveInto, source, mode});
    QVERIFY2(writer.waitForReadyRead(10000), qPrintable(writer.readAllStandardError()));
    QCOMPARE(writer.readLine().trimmed(), QByteArray("saving"));
}

// Tells the other program to end and waits for it: its last save in saved.
void stopSaving(QProcess& writer, int& saved)
{
    writer.closeWriteChannel();
    QVERIFY(writer.waitForFinished(10000));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
    const QRegularExpressionMatch end = QRegularExpression(QStringLiteral("saved (\\d+)")).match(QString::fromLatin1(writer.readAllStandardOutput()));
    QVERIFY(end.hasMatch());
    saved = end.captured(1).toInt();
}

// The save whose name all customers of the data file bear, in save; what
// shows that the file is no one save, or empty.
QString saveIn(const QString& dataFile, int& save)
{
    Db db = Db::open(dataFile, DbKind::Data);
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "名称", COUNT(*) FROM "顧客マスタ" GROUP BY "名称")"));
    QStringList names;
    int rows = 0;
    while (q.next()) {
        names << q.value(0).toString();
        rows = q.value(1).toInt();
    }
    bool number = false;
    save = names.size() == 1 && names[0].startsWith(QStringLiteral("保存")) ? names[0].mid(2).toInt(&number) : -1;
    if (!number || rows != kSavedCustomers + save % 5) return QStringLiteral("names %1 in %2 rows").arg(names.join(u'|')).arg(rows);
    return {};
}

// What a copy-in of source that is in use answers, the current file (target)
// untouched: another program held the file locked for writing at every try
// (Locked), or the file changed while it was read (InUse).
QString inUseRefusal(const QString& source, const QString& target, MomentCopy why = MomentCopy::InUse)
{
    const QString detail = why == MomentCopy::Locked ? QStringLiteral("他のプログラムが書き込みのためにファイルをロックしています。")
                                                     : QStringLiteral("読み込む間に、ファイルが書き換えられています。");
    return QStringLiteral("「%1」を読み込めません。\r\n").arg(QDir::toNativeSeparators(source)) + dbFaultText(DbFault::Locked)
           + QStringLiteral("\r\n詳細: ") + detail
           + QStringLiteral("\r\n「%1」は変更されていません。").arg(QDir::toNativeSeparators(target));
}

}  // namespace

class TestDiskCopy : public QObject {
    Q_OBJECT

private slots:
    void readingRefusesWhatIsNotAFileOfTheKind_data();
    void readingRefusesWhatIsNotAFileOfTheKind();
    void readingInReplacesTheCurrentFileOnlyWhenTheOperatorAgrees();
    void savingWritesAWholeCopyAndAsksBeforeReplacing();
    void theMainFileIsCopiedAsAMainFile();
    void olderFileReadInIsBroughtUpToDate();
    void fileOfEveryEarlierStepIsReadIn_data();
    void fileOfEveryEarlierStepIsReadIn();
    void aFileIsNotCopiedOntoItself();
    void spoiledFileIsNeverReadIn_data();
    void spoiledFileIsNeverReadIn();
    void fileLeftMidSaveIsReadInRolledBack();
    void damagedFileIsCopiedOutOnlyWhenTheOperatorSaysSo_data();
    void damagedFileIsCopiedOutOnlyWhenTheOperatorSaysSo();
    void backupToCopiesEveryPageAndCanBeStopped();
    void fileSavedMeanwhileIsReadInAsOneSaveOrRefusedAsInUse();
    void fileSavedByAnotherProgramIsReadInAsOneSaveOrRefusedAsInUse_data();
    void fileSavedByAnotherProgramIsReadInAsOneSaveOrRefusedAsInUse();
    void saveUnderWayInAnotherProgram_data();
    void saveUnderWayInAnotherProgram();
    void copyOutAndBackupOfAFileSavedIntoMeanwhileAreOneSave_data();
    void copyOutAndBackupOfAFileSavedIntoMeanwhileAreOneSave();
    void backupOfAFileHeldLockedIsRefusedAsLocked();
    void anotherProgramSavesWhileTheCopyOutWritesItsTarget();
    void copyOutOfAFileWithALogLeavesNothingBesideTheTarget();
    void changeDuringTheCopyIsCopiedAgainOrRefusedAsInUse_data();
    void changeDuringTheCopyIsCopiedAgainOrRefusedAsInUse();
    void fileAtACopysNameIsLeftAsItWas_data();
    void fileAtACopysNameIsLeftAsItWas();
    void copyOutNeedsRoomOnlyAtTheTarget();
    void aLogsLengthIsNoRoomNeeded();
};

void TestDiskCopy::readingRefusesWhatIsNotAFileOfTheKind_data()
{
    QTest::addColumn<QString>("source");  // what the operator chose
    QTest::addColumn<int>("kind");         // read in as the data file (0) or the main file (1)
    QTest::newRow("a text named .mdb") << QStringLiteral("text") << 0;
    QTest::newRow("an empty file") << QStringLiteral("empty") << 0;
    QTest::newRow("the main file as the data file") << QStringLiteral("main") << 0;
    QTest::newRow("the work file as the data file") << QStringLiteral("work") << 0;
    QTest::newRow("another program's database") << QStringLiteral("foreign") << 0;
    QTest::newRow("a file that is gone") << QStringLiteral("gone") << 0;
    QTest::newRow("a data file as the main file") << QStringLiteral("data") << 1;
}

void TestDiskCopy::readingRefusesWhatIsNotAFileOfTheKind()
{
    QFETCH(QString, source);
    QFETCH(int, kind);
    DataFolderFixture fx;
    const QString disk = fx.dir.filePath(QStringLiteral("disk"));
    QDir().mkpath(disk);
    QString path = disk + QStringLiteral("/選んだファイル.mdb");
    if (source == QLatin1String("text")) putFile(path, "顧客コード,名称\r\n1,山田商店\r\n");
    else if (source == QLatin1String("empty")) putFile(path, QByteArray());
    else if (source == QLatin1String("main")) path = G.gMainFile;
    else if (source == QLatin1String("work")) path = G.gWorkFile;
    else if (source == QLatin1String("foreign")) foreignDatabase(path);
    else if (source == QLatin1String("data")) path = G.gDataFile;
    const QString target = kind == 0 ? G.gDataFile : G.gMainFile;
    const DbKind dbKind = kind == 0 ? DbKind::Data : DbKind::Main;
    const QByteArray before = bytesOf(target);
    const QStringList dataFolder = filesIn(fx.dataDir);

    ScriptedOperator op;
    const BackupResult r = ReadDataFileFromHdd(path, dbKind, target, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QVERIFY2(r.message.contains(QStringLiteral("読み込めません")), qPrintable(r.message));
    QVERIFY2(r.message.contains(kind == 0 ? QStringLiteral("データファイル") : QStringLiteral("管理データ")), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("変更されていません")), qPrintable(r.message));
    QCOMPARE(r.title, QStringLiteral("データコピー"));
    QVERIFY(op.asked.empty());  // refused before anything is asked
    QCOMPARE(bytesOf(target), before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
}

void TestDiskCopy::readingInReplacesTheCurrentFileOnlyWhenTheOperatorAgrees()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 10);
    const QString disk = fx.dir.filePath(QStringLiteral("外部 ディスク"));
    QDir().mkpath(disk);
    const QString source = disk + QStringLiteral("/バックアップ 1.mdb");
    createDataFileFromTemplate(G.gOrgDataFile, source);
    fillText(source, 300);
    const QByteArray sourceBytes = bytesOf(source);
    const QByteArray before = bytesOf(G.gDataFile);
    // A journal SQLite left beside the current file belongs to the old book.
    putFile(G.gDataFile + QStringLiteral("-journal"), QByteArray(512, '\0'));
    const QStringList dataFolder = filesIn(fx.dataDir);

    ScriptedOperator declines;
    declines.answer = [](BackupAsk&) { return false; };
    BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, declines.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(declines.kinds(), QList<BackupQuestion>{BackupQuestion::ReplaceFile});
    QVERIFY2(declines.asked[0].text.contains(QDir::toNativeSeparators(G.gDataFile)), qPrintable(declines.asked[0].text));
    QCOMPARE(bytesOf(G.gDataFile), before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);

    ScriptedOperator agrees;
    QStringList stages;
    agrees.progress = [&](const BackupProgress& p) {
        stages << p.stage;
        return true;
    };
    r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, agrees.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(r.title, QStringLiteral("読込完了"));
    QCOMPARE(r.message, QDir::toNativeSeparators(G.gDataFile) + QStringLiteral(" に読込みしました。"));
    QVERIFY(stages.contains(QStringLiteral("コピー中です･･･")));
    QCOMPARE(customerCount(G.gDataFile), 300);
    QVERIFY2(databaseDifferences(bytesOf(G.gDataFile), sourceBytes).isEmpty(),
             qPrintable(databaseDifferences(bytesOf(G.gDataFile), sourceBytes)));
    QCOMPARE(bytesOf(source), sourceBytes);
    QStringList withoutJournal = dataFolder;
    withoutJournal.removeAll(QStringLiteral("OzkData1.mdb-journal"));
    QCOMPARE(filesIn(fx.dataDir), withoutJournal);
}

void TestDiskCopy::savingWritesAWholeCopyAndAsksBeforeReplacing()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 120);
    const QString disk = fx.dir.filePath(QStringLiteral("USB"));
    QDir().mkpath(disk);
    const QString target = disk + QStringLiteral("/OzkData1.mdb");
    const QByteArray current = bytesOf(G.gDataFile);

    ScriptedOperator op;
    BackupResult r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(r.title, QStringLiteral("コピー完了"));
    QCOMPARE(r.message, QDir::toNativeSeparators(target) + QStringLiteral(" にコピーしました。"));
    QVERIFY(op.asked.empty());  // a new file: nothing to ask
    QVERIFY2(databaseDifferences(bytesOf(target), current).isEmpty(), qPrintable(databaseDifferences(bytesOf(target), current)));
    QCOMPARE(filesIn(disk), QStringList{QStringLiteral("OzkData1.mdb")});
    QCOMPARE(bytesOf(G.gDataFile), current);

    // Saving again over it: asked first; Cancel leaves the old copy.
    fillText(G.gDataFile, 5, 5000);
    const QByteArray firstCopy = bytesOf(target);
    ScriptedOperator declines;
    declines.answer = [](BackupAsk&) { return false; };
    r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, declines.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(declines.kinds(), QList<BackupQuestion>{BackupQuestion::ReplaceFile});
    QCOMPARE(declines.asked[0].text, QStringLiteral("「%1」は既にあります。上書きしてよろしいですか。").arg(QDir::toNativeSeparators(target)));
    QCOMPARE(bytesOf(target), firstCopy);
    QCOMPARE(filesIn(disk), QStringList{QStringLiteral("OzkData1.mdb")});

    // Stopped in the middle: the old copy stays whole.
    ScriptedOperator stops;
    stops.progress = [](const BackupProgress&) { return false; };
    r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, stops.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(bytesOf(target), firstCopy);
    QCOMPARE(filesIn(disk), QStringList{QStringLiteral("OzkData1.mdb")});

    r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(customerCount(target), 125);
}

void TestDiskCopy::theMainFileIsCopiedAsAMainFile()
{
    DataFolderFixture fx;
    const QString disk = fx.dir.filePath(QStringLiteral("USB"));
    QDir().mkpath(disk);
    const QString target = disk + QStringLiteral("/OzkMain.mdb");
    ScriptedOperator op;
    BackupResult r = SaveDataFileToHdd(G.gMainFile, DbKind::Main, target, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    checkDbFile(target, DbKind::Main);
    // The data file is not a main file: it is refused as the source of a main-file copy.
    r = SaveDataFileToHdd(G.gDataFile, DbKind::Main, disk + QStringLiteral("/x.mdb"), op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QVERIFY(!QFile::exists(disk + QStringLiteral("/x.mdb")));
    // Read back over the main file.
    const QByteArray before = bytesOf(G.gMainFile);
    r = ReadDataFileFromHdd(target, DbKind::Main, G.gMainFile, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QVERIFY(databaseDifferences(bytesOf(G.gMainFile), before).isEmpty());
}

void TestDiskCopy::olderFileReadInIsBroughtUpToDate()
{
    DataFolderFixture fx;
    const QString source = fx.dir.filePath(QStringLiteral("older.mdb"));
    createDataFileFromTemplate(G.gOrgDataFile, source);
    fillText(source, 30);
    makeOlder(source);
    ScriptedOperator op;
    const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(schemaVersion(G.gDataFile), schemaVersion(G.gOrgDataFile));
    QCOMPARE(schemaVersion(source), 1);  // the chosen file is only read
    QCOMPARE(customerCount(G.gDataFile), 30);
}

void TestDiskCopy::fileOfEveryEarlierStepIsReadIn_data() { addEarlierStepRows(); }

// A file written by each earlier version of the program is read in as it is,
// checked against what its own step made, and brought up to date.
void TestDiskCopy::fileOfEveryEarlierStepIsReadIn()
{
    QFETCH(int, steps);
    QFETCH(bool, releasedStep5);
    DataFolderFixture fx;
    const QString source = fx.dir.filePath(QStringLiteral("older.mdb"));
    makeEarlierStepFile(source, steps, releasedStep5);
    const QByteArray chosen = bytesOf(source);
    ScriptedOperator op;
    const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(op.kinds(), QList<BackupQuestion>{BackupQuestion::ReplaceFile});
    QCOMPARE(schemaVersion(G.gDataFile), schemaVersion(G.gOrgDataFile));
    QCOMPARE(customerCount(G.gDataFile), 40);
    QCOMPARE(bytesOf(source), chosen);  // the chosen file is only read
}

void TestDiskCopy::aFileIsNotCopiedOntoItself()
{
    DataFolderFixture fx;
    const QByteArray before = bytesOf(G.gDataFile);
    ScriptedOperator op;
    const BackupResult r = ReadDataFileFromHdd(G.gDataFile, DbKind::Data, G.gDataFile, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QVERIFY2(r.message.contains(QStringLiteral("同じファイル")), qPrintable(r.message));
    QVERIFY(op.asked.empty());
    QCOMPARE(bytesOf(G.gDataFile), before);
}

void TestDiskCopy::spoiledFileIsNeverReadIn_data() { addSpoiledFileRows(); }

void TestDiskCopy::spoiledFileIsNeverReadIn()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, why);
    QFETCH(QString, named);
    DataFolderFixture fx;
    fillText(G.gDataFile, 3000);
    const QString disk = fx.dir.filePath(QStringLiteral("disk"));
    QDir().mkpath(disk);
    const QString source = disk + QStringLiteral("/OzkData1.mdb");
    QVERIFY(QFile::copy(G.gDataFile, source));
    spoil(source);
    const QMap<QString, QByteArray> sourceFolder = contentsOf(disk);
    fillText(G.gDataFile, 10, 500000);
    const QByteArray before = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);

    ScriptedOperator op;
    const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QCOMPARE(r.title, QStringLiteral("データコピー"));
    QVERIFY2(r.message.contains(QStringLiteral("は壊れているため読み込めません")), qPrintable(r.message));
    QVERIFY2(r.message.contains(QRegularExpression(QStringLiteral("（[^）]*%1[^）]*）").arg(why))), qPrintable(r.message));
    QVERIFY2(r.message.contains(named), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("「%1」は変更されていません。").arg(QDir::toNativeSeparators(G.gDataFile))), qPrintable(r.message));
    QVERIFY(op.asked.empty());  // refused before anything is asked
    QCOMPARE(bytesOf(G.gDataFile), before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
    QCOMPARE(contentsOf(disk), sourceFolder);
}

// A folder copied from a machine where the program was killed during a save:
// the data file holds pages of the unfinished save, its journal the pages as
// they were. It is read in as the program would open it there: the save
// rolled back. The folder it came from stays as it is.
void TestDiskCopy::fileLeftMidSaveIsReadInRolledBack()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 10);
    const QString other = fx.dir.filePath(QStringLiteral("別のパソコン"));
    const QString left = fx.dir.filePath(QStringLiteral("持ち込んだフォルダ"));
    QDir().mkpath(other);
    QDir().mkpath(left);
    const QString source = other + QStringLiteral("/OzkData1.mdb");
    createDataFileFromTemplate(G.gOrgDataFile, source);
    fillText(source, 3000);
    const QByteArray saved = bytesOf(source);  // as the last whole save left it
    {
        // The save under way: the cache is kept small, so that its pages
        // are written into the file before it ends, the old ones into the journal.
        Db db = Db::open(source, DbKind::Data);
        db.exec(QStringLiteral("PRAGMA cache_size = 8"));
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        db.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "住所1" = '書きかけの保存' || "code")"));
        db.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" > 1500)"));
        QVERIFY(QFileInfo(source + QStringLiteral("-journal")).size() > 0);
        QVERIFY(bytesOf(source) != saved);
        QVERIFY(QFile::copy(source, left + QStringLiteral("/OzkData1.mdb")));
        QVERIFY(QFile::copy(source + QStringLiteral("-journal"), left + QStringLiteral("/OzkData1.mdb-journal")));
        db.exec(QStringLiteral("ROLLBACK"));
    }
    QCOMPARE(bytesOf(source), saved);
    const QMap<QString, QByteArray> leftFolder = contentsOf(left);
    const QStringList dataFolder = filesIn(fx.dataDir);

    ScriptedOperator op;
    const BackupResult r = ReadDataFileFromHdd(left + QStringLiteral("/OzkData1.mdb"), DbKind::Data, G.gDataFile, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(op.kinds(), QList<BackupQuestion>{BackupQuestion::ReplaceFile});
    const QByteArray readIn = bytesOf(G.gDataFile);
    QVERIFY2(readIn == saved, qPrintable(differences(readIn, saved)));
    QCOMPARE(customerCount(G.gDataFile), 3000);
    QCOMPARE(integrityOf(G.gDataFile), QStringLiteral("ok"));
    QCOMPARE(contentsOf(left), leftFolder);  // the journal is still beside the file there
    QCOMPARE(filesIn(fx.dataDir), dataFolder);  // no journal beside the current file, no work folder
}

void TestDiskCopy::damagedFileIsCopiedOutOnlyWhenTheOperatorSaysSo_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("named");
    QTest::newRow("garbage over a page") << Spoil(writeGarbageInTheMiddle) << QStringLiteral("データベースの検査で異常が見つかりました");
    QTest::newRow("slip header 1 renumbered 77 behind its unique index")
        << Spoil(renumberHeaderBehindItsIndex) << QStringLiteral("索引「顧客元帳ヘッダ_伝票番号」が表「顧客元帳ヘッダ」の行と一致しません");
}

void TestDiskCopy::damagedFileIsCopiedOutOnlyWhenTheOperatorSaysSo()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, named);
    DataFolderFixture fx;
    fillText(G.gDataFile, 3000);
    spoil(G.gDataFile);
    const QString disk = fx.dir.filePath(QStringLiteral("USB"));
    QDir().mkpath(disk);
    const QString target = disk + QStringLiteral("/OzkData1.mdb");

    ScriptedOperator declines;
    declines.answer = [](BackupAsk&) { return false; };
    BackupResult r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, declines.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(declines.kinds(), QList<BackupQuestion>{BackupQuestion::DamagedFile});
    QCOMPARE(declines.asked[0].title, QStringLiteral("ファイルの保存..."));
    QVERIFY2(declines.asked[0].text.contains(QStringLiteral("は壊れています")) && declines.asked[0].text.contains(named),
             qPrintable(declines.asked[0].text));
    QCOMPARE(filesIn(disk), QStringList());

    ScriptedOperator agrees;
    r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, agrees.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(agrees.kinds(), QList<BackupQuestion>{BackupQuestion::DamagedFile});
    QCOMPARE(filesIn(disk), QStringList{QStringLiteral("OzkData1.mdb")});
}

void TestDiskCopy::backupToCopiesEveryPageAndCanBeStopped()
{
    DataFolderFixture fx;
    fillRandom(G.gDataFile, 3000000);
    const QByteArray before = bytesOf(G.gDataFile);
    const QString copy = fx.dir.filePath(QStringLiteral("copy.mdb"));
    Db db = fx.data();
    qint64 calls = 0, lastDone = -1, lastTotal = 0;
    QVERIFY(db.backupTo(copy, [&](qint64 done, qint64 total) {
        ++calls;
        lastDone = done;
        lastTotal = total;
        return true;
    }, 100));
    QVERIFY(calls >= before.size() / 4096 / 100);  // every step reports
    QCOMPARE(lastDone, lastTotal);
    QVERIFY2(databaseDifferences(bytesOf(copy), before).isEmpty(), qPrintable(databaseDifferences(bytesOf(copy), before)));
    checkDbFile(copy, DbKind::Data);
    // An existing file is never overwritten.
    QVERIFY_THROWS_EXCEPTION(DbError, db.backupTo(copy));
    QVERIFY(databaseDifferences(bytesOf(copy), before).isEmpty());
    // Stopped after the first step: no file is left.
    const QString stopped = fx.dir.filePath(QStringLiteral("stopped.mdb"));
    QVERIFY(!db.backupTo(stopped, [](qint64, qint64) { return false; }));
    QVERIFY(!QFile::exists(stopped));
    QVERIFY(!QFile::exists(stopped + QStringLiteral("-journal")));
    // A folder that does not exist: the database's reason, and no file.
    const QString nowhere = fx.dir.filePath(QStringLiteral("none/copy.mdb"));
    QVERIFY_THROWS_EXCEPTION(DbError, db.backupTo(nowhere));
}

// Another program saves the chosen file again and again while it is read in:
// each save writes its number into every customer's name, so that a file
// that is one moment of the source has one name in all its rows. Every run
// either reads in such a file, whole by SQLite's full check, or refuses the
// source as in use with the current file as it was.
void TestDiskCopy::fileSavedMeanwhileIsReadInAsOneSaveOrRefusedAsInUse()
{
    DataFolderFixture fx;
    const QString disk = fx.dir.filePath(QStringLiteral("共有フォルダ"));
    QDir().mkpath(disk);
    const QString source = disk + QStringLiteral("/OzkData1.mdb");
    createDataFileFromTemplate(G.gOrgDataFile, source);
    fillText(source, 300);
    {
        // Some megabytes of products besides (a copy takes a while), and the customers as a first save left them.
        Db db = Db::open(source, DbKind::Data);
        db.exec(QStringLiteral(R"(
            WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 800)
            INSERT INTO "商品マスタ" ("code", "名称", "単位") SELECT "i", '商品' || "i", randomblob(3800) FROM "n")"));
        db.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = '保存0')"));
    }
    const QStringList dataFolder = filesIn(fx.dataDir);
    const auto oneSave = [&]() -> QString {
        Db db = fx.data();
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT DISTINCT "名称" FROM "顧客マスタ")"));
        QStringList names;
        while (q.next()) names << q.value(0).toString();
        return names.join(u'|');
    };
    std::atomic<int> saved{0};
    QString writerError;
    int readIn = 0, refused = 0;
    {
        std::jthread writer([&](std::stop_token stop) {
            try {
                Db db = Db::open(source, DbKind::Data);
                // Saves that do not wait for the disk: many of them while one copy-in runs.
                db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
                for (int i = 1; !stop.stop_requested(); ++i) {
                    db.transaction([&] { db.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = ?)"), {QStringLiteral("保存%1").arg(i)}); });
                    saved = i;
                    // Saves in bursts, with pauses in which a copy-in may go through.
                    if (i % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(i % 40 == 0 ? 40 : 2));
                }
            } catch (const DbError& e) {
                writerError = e.reason();
            }
        });
        for (int run = 0; run < 30; ++run) {
            const QByteArray before = bytesOf(G.gDataFile);
            ScriptedOperator op;
            const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
            if (r.done()) {
                ++readIn;
                QCOMPARE(integrityOf(G.gDataFile), QStringLiteral("ok"));
                QVERIFY2(!oneSave().contains(u'|'), qPrintable(oneSave()));
                QCOMPARE(customerCount(G.gDataFile), 300);
            } else {
                ++refused;
                QCOMPARE(r.status, BackupStatus::Failed);
                QVERIFY2(r.message.contains(QStringLiteral("「%1」を読み込めません。").arg(QDir::toNativeSeparators(source))), qPrintable(r.message));
                QVERIFY2(r.message.contains(QStringLiteral("他のプログラムが使用中です")), qPrintable(r.message));
                QCOMPARE(bytesOf(G.gDataFile), before);
            }
            QCOMPARE(filesIn(fx.dataDir), dataFolder);
        }
    }
    QVERIFY2(writerError.isEmpty(), qPrintable(writerError));
    qInfo("%d read in, %d refused as in use, %d saves meanwhile", readIn, refused, saved.load());
    // With the saves over, the file is read in as the last one left it.
    ScriptedOperator op;
    const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(oneSave(), QStringLiteral("保存%1").arg(saved.load()));
}

void TestDiskCopy::fileSavedByAnotherProgramIsReadInAsOneSaveOrRefusedAsInUse_data()
{
    QTest::addColumn<bool>("wal");       // the other program keeps the file with a write-ahead log
    QTest::addColumn<QString>("saves");  // its saves: "short" or "long" (saveAgainAndAgain)
    QTest::newRow("rollback journal, short saves") << false << QStringLiteral("short");
    QTest::newRow("rollback journal, long saves") << false << QStringLiteral("long");
    QTest::newRow("write-ahead log, short saves") << true << QStringLiteral("short");
    QTest::newRow("write-ahead log, long saves") << true << QStringLiteral("long");
}

// The same with the saves made by another process, as another program on the
// machine makes them: SQLite's lock, which the copy takes, keeps its saves out
// of the file while it is copied (the writer above is a thread of this
// process, whose locks the copy's own close of the file ends). Every run
// either reads in one save (one name in all rows, as many rows as that save
// left, never a save older than the one read in before) or refuses the source
// as in use with the current file as it was (held locked at every try, or
// changed while it was read; with a log, only changed).
void TestDiskCopy::fileSavedByAnotherProgramIsReadInAsOneSaveOrRefusedAsInUse()
{
    QFETCH(bool, wal);
    QFETCH(QString, saves);
    constexpr int kRuns = 8;
    DataFolderFixture fx;
    const QString source = fx.dir.filePath(QStringLiteral("共有フォルダ/OzkData1.mdb"));
    makeSharedFile(source, wal);
    if (QTest::currentTestFailed()) return;
    const QStringList dataFolder = filesIn(fx.dataDir);

    SavingProgram writer;
    startSaving(writer, source, saves);
    if (QTest::currentTestFailed()) return;
    QElapsedTimer clock;
    clock.start();
    int readIn = 0, refused = 0, copies = 0, last = 0;
    for (int run = 0; run < kRuns; ++run) {
        const QByteArray before = bytesOf(G.gDataFile);
        ScriptedOperator op;
        op.progress = [&](const BackupProgress& p) {
            // The first report of each try of the copy.
            if (p.stage == QStringLiteral("コピー中です･･･") && p.total > 1 && p.done == 0) ++copies;
            return true;
        };
        const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
        if (r.done()) {
            ++readIn;
            QCOMPARE(integrityOf(G.gDataFile), QStringLiteral("ok"));
            int save = -1;
            const QString torn = saveIn(G.gDataFile, save);
            QVERIFY2(torn.isEmpty(), qPrintable(torn));
            QVERIFY2(save >= last, qPrintable(QStringLiteral("save %1 read in after save %2").arg(save).arg(last)));
            last = save;
            QCOMPARE(Db(fx.data()).scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        } else {
            ++refused;
            // A save into the log takes no lock on the file: it is only ever seen as a change.
            if (wal || r.message != inUseRefusal(source, G.gDataFile, MomentCopy::Locked))
                QCOMPARE(r.message, inUseRefusal(source, G.gDataFile, MomentCopy::InUse));
            QCOMPARE(bytesOf(G.gDataFile), before);
        }
        QCOMPARE(filesIn(fx.dataDir), dataFolder);
    }
    const qint64 elapsed = clock.elapsed();
    int saved = -1;
    stopSaving(writer, saved);
    if (QTest::currentTestFailed()) return;
    qInfo("%d runs in %lld ms: %d read in, %d refused as in use; %d copies made; %d saves, the last read in %d", kRuns, elapsed,
          readIn, refused, copies, saved, last);
    QVERIFY(last <= saved);
    // With the saves over, the file is read in as the last one left it.
    ScriptedOperator op;
    const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    int save = -1;
    QCOMPARE(saveIn(G.gDataFile, save), QString());
    QCOMPARE(save, saved);
}

void TestDiskCopy::saveUnderWayInAnotherProgram_data()
{
    QTest::addColumn<bool>("wal");
    QTest::addColumn<QString>("save");   // "held" or "held-spilled" (saveAgainAndAgain)
    QTest::addColumn<bool>("refused");   // refused as in use without a byte copied; else the last save is read in
    QTest::newRow("rollback journal, the save's pages in its cache") << false << QStringLiteral("held") << false;
    QTest::newRow("rollback journal, the save's pages in the file") << false << QStringLiteral("held-spilled") << true;
    QTest::newRow("write-ahead log, the save's pages in the log") << true << QStringLiteral("held-spilled") << false;
}

// Another program holds a save open in the file. While its pages are in its
// own cache, or in the log, the file holds the last save whole and is read in
// as that. Once they are written into the file, SQLite's exclusive lock
// keeps readers out: the copy, which takes SQLite's shared lock, reads
// nothing and refuses the file as held locked by another program (not as
// changed: nothing of it was read). The save is read in once it is made.
void TestDiskCopy::saveUnderWayInAnotherProgram()
{
    QFETCH(bool, wal);
    QFETCH(QString, save);
    QFETCH(bool, refused);
    DataFolderFixture fx;
    const QString source = fx.dir.filePath(QStringLiteral("共有フォルダ/OzkData1.mdb"));
    makeSharedFile(source, wal);
    if (QTest::currentTestFailed()) return;
    const QByteArray before = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);

    SavingProgram writer;
    startSaving(writer, source, save);
    if (QTest::currentTestFailed()) return;
    // The save under way has begun its journal, or written into the log.
    QVERIFY(QFileInfo(source + (wal ? QStringLiteral("-wal") : QStringLiteral("-journal"))).size() > 0);
    int copies = 0;
    ScriptedOperator op;
    op.progress = [&](const BackupProgress& p) {
        if (p.stage == QStringLiteral("コピー中です･･･") && p.total > 1 && p.done == 0) ++copies;
        return true;
    };
    BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
    if (refused) {
        QCOMPARE(r.message, inUseRefusal(source, G.gDataFile, MomentCopy::Locked));
        QCOMPARE(copies, 0);
        QCOMPARE(bytesOf(G.gDataFile), before);
    } else {
        QVERIFY2(r.done(), qPrintable(r.message));
        QCOMPARE(copies, 1);
        int moment = -1;
        QCOMPARE(saveIn(G.gDataFile, moment), QString());
        QCOMPARE(moment, 0);
    }
    QCOMPARE(filesIn(fx.dataDir), dataFolder);

    int saved = -1;
    stopSaving(writer, saved);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(saved, 1);
    r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    int moment = -1;
    QCOMPARE(saveIn(G.gDataFile, moment), QString());
    QCOMPARE(moment, 1);
}

void TestDiskCopy::copyOutAndBackupOfAFileSavedIntoMeanwhileAreOneSave_data()
{
    QTest::addColumn<bool>("backup");  // a backup into a folder; else a copy-out
    QTest::addColumn<bool>("wal");     // the other program keeps the file with a write-ahead log
    QTest::newRow("backup, rollback journal") << true << false;
    QTest::newRow("backup, write-ahead log") << true << true;
    QTest::newRow("copy-out, rollback journal") << false << false;
    QTest::newRow("copy-out, write-ahead log") << false << true;
}

// A backup or a copy-out of a data file that another program saves into
// again and again (another process, saves in bursts): SQLite's copy is one
// moment of the file and never starts again (its progress never goes back),
// and the run either saves one save whole (one name in all rows, as many
// rows as that save left) or refuses the data file as held locked by
// another program, in copy-in's words, naming the data file.
void TestDiskCopy::copyOutAndBackupOfAFileSavedIntoMeanwhileAreOneSave()
{
    QFETCH(bool, backup);
    QFETCH(bool, wal);
    constexpr int kRuns = 3;
    DataFolderFixture fx;
    const QString source = fx.dir.filePath(QStringLiteral("共有フォルダ/OzkData1.mdb"));
    makeSharedFile(source, wal);
    if (QTest::currentTestFailed()) return;
    const QString backups = madeFolder(fx.dir.filePath(QStringLiteral("バックアップ")));
    const QString target = madeFolder(fx.dir.filePath(QStringLiteral("USB"))) + QStringLiteral("/OzkData1.mdb");

    SavingProgram writer;
    startSaving(writer, source, QStringLiteral("short"));
    if (QTest::currentTestFailed()) return;
    int taken = 0, refused = 0;
    for (int run = 0; run < kRuns; ++run) {
        ScriptedOperator op;
        qint64 lastDone = -1;
        bool startedAgain = false;
        op.progress = [&](const BackupProgress& p) {
            // SQLite's copy reports its pages; back to fewer is a copy begun again.
            if (!p.stage.contains(QStringLiteral("コピー中です")) || p.total <= 1) return true;
            startedAgain = startedAgain || p.done < lastDone;
            lastDone = p.done;
            return !startedAgain;
        };
        const BackupResult r = backup ? FDDBuckUp(source, backups, false, op.callbacks())
                                      : SaveDataFileToHdd(source, DbKind::Data, target, op.callbacks());
        QVERIFY2(!startedAgain, "SQLite's copy began again");
        if (r.done()) {
            ++taken;
            if (backup) {
                ScriptedOperator restoring;
                const BackupResult restored = RestoreKT(G.gDataFile, backups, false, restoring.callbacks());
                QVERIFY2(restored.done(), qPrintable(restored.message));
            }
            int save = -1;
            const QString torn = saveIn(backup ? G.gDataFile : target, save);
            QVERIFY2(torn.isEmpty(), qPrintable(torn));
        } else {
            ++refused;
            const QString name = QDir::toNativeSeparators(source);
            QCOMPARE(r.message, (backup ? QStringLiteral("データファイル「%1」を読み込めません。\r\n") : QStringLiteral("「%1」を読み込めません。\r\n")).arg(name)
                                    + dbFaultText(DbFault::Locked)
                                    + QStringLiteral("\r\n詳細: 他のプログラムが書き込みのためにファイルをロックしています。"));
        }
    }
    int saved = -1;
    stopSaving(writer, saved);
    qInfo("%d saved whole, %d refused as locked; %d saves meanwhile", taken, refused, saved);
}

// Another program holds a save open in the data file, its pages written
// into the file (SQLite's exclusive lock): a backup waits for it as long as
// any reader does, then refuses the data file as held locked by another
// program, in copy-in's words, and writes nothing.
void TestDiskCopy::backupOfAFileHeldLockedIsRefusedAsLocked()
{
    DataFolderFixture fx;
    const QString source = fx.dir.filePath(QStringLiteral("共有フォルダ/OzkData1.mdb"));
    makeSharedFile(source, false);
    if (QTest::currentTestFailed()) return;
    const QString backups = madeFolder(fx.dir.filePath(QStringLiteral("バックアップ")));
    SavingProgram writer;
    startSaving(writer, source, QStringLiteral("held-spilled"));
    if (QTest::currentTestFailed()) return;
    const QStringList sourceFolder = filesIn(QFileInfo(source).absolutePath());

    ScriptedOperator op;
    const BackupResult r = FDDBuckUp(source, backups, false, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QCOMPARE(r.message, QStringLiteral("データファイル「%1」を読み込めません。\r\n").arg(QDir::toNativeSeparators(source)) + dbFaultText(DbFault::Locked)
                            + QStringLiteral("\r\n詳細: 他のプログラムが書き込みのためにファイルをロックしています。"));
    QCOMPARE(filesIn(backups), QStringList());
    QCOMPARE(filesIn(QFileInfo(source).absolutePath()), sourceFolder);
}

// A copy-out takes one moment of the data file through SQLite's backup onto
// the data file's own disk, which is fast, and only then writes it to the
// target (often a slow USB stick): another program asked to save while the
// target is written saves at once, never waiting for the copy-out nor
// refused as locked, and the copy is the moment before that save.
void TestDiskCopy::anotherProgramSavesWhileTheCopyOutWritesItsTarget()
{
    DataFolderFixture fx;
    const QString source = fx.dir.filePath(QStringLiteral("共有フォルダ/OzkData1.mdb"));
    makeSharedFile(source, false);
    if (QTest::currentTestFailed()) return;
    const QString usb = madeFolder(fx.dir.filePath(QStringLiteral("USB")));
    const QString target = usb + QStringLiteral("/OzkData1.mdb");
    SavingProgram writer;
    writer.start(QCoreApplication::applicationFilePath(), {kSaveInto, source, QStringLiteral("asked")});
    QVERIFY(writer.waitForStarted());

    QString answer;
    ScriptedOperator op;
    op.progress = [&](const BackupProgress&) {
        // Once the target's copy has begun to be written.
        const QFileInfoList copies = QDir(usb).entryInfoList({QStringLiteral(".*.ozkcopy-*")}, QDir::Files | QDir::Hidden);
        if (!answer.isEmpty() || copies.isEmpty() || copies[0].size() == 0) return true;
        writer.write("save\n");
        writer.waitForBytesWritten(10000);
        if (!writer.canReadLine()) writer.waitForReadyRead(20000);
        answer = QString::fromUtf8(writer.readLine()).trimmed();
        return true;
    };
    const BackupResult r = SaveDataFileToHdd(source, DbKind::Data, target, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(answer, QStringLiteral("saved 1"));
    int moment = -1;
    QCOMPARE(saveIn(target, moment), QString());
    QCOMPARE(moment, 0);
    QCOMPARE(filesIn(usb), QStringList{QStringLiteral("OzkData1.mdb")});
    QCOMPARE(filesIn(QFileInfo(source).absolutePath()), QStringList{QStringLiteral("OzkData1.mdb")});
}

// A copy-out of a data file that keeps a write-ahead log (another tool set
// it so): what the log holds is in the copy, which is a file with a rollback
// journal, and nothing is left beside the target (no log, no index of it).
void TestDiskCopy::copyOutOfAFileWithALogLeavesNothingBesideTheTarget()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 50);
    Db other = fx.data();
    QCOMPARE(other.scalar(QStringLiteral("PRAGMA journal_mode = WAL")).toString(), QStringLiteral("wal"));
    other.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = 'ログにある名前')"));
    QVERIFY(QFileInfo(G.gDataFile + QStringLiteral("-wal")).size() > 0);
    const QString usb = madeFolder(fx.dir.filePath(QStringLiteral("USB")));
    const QString target = usb + QStringLiteral("/控え.mdb");

    ScriptedOperator op;
    const BackupResult r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QCOMPARE(filesIn(usb), QStringList{QStringLiteral("控え.mdb")});
    Db copy = Db::openReadOnly(target, DbKind::Data);
    QCOMPARE(copy.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    QCOMPARE(copy.scalar(QStringLiteral(R"(SELECT group_concat(DISTINCT "名称") FROM "顧客マスタ")")).toString(), QStringLiteral("ログにある名前"));
    QCOMPARE(filesIn(usb), QStringList{QStringLiteral("控え.mdb")});
}

void TestDiskCopy::changeDuringTheCopyIsCopiedAgainOrRefusedAsInUse_data()
{
    QTest::addColumn<bool>("wal");         // the other program keeps the source with a write-ahead log
    QTest::addColumn<QString>("change");   // what it does once the copy has begun
    QTest::addColumn<bool>("everyTry");    // at every try, or at the first only
    QTest::addColumn<QString>("readIn");   // the customers' name read in; empty: refused as in use
    QTest::newRow("a journal appears") << false << QStringLiteral("journal appears") << false << QStringLiteral("保存0");
    QTest::newRow("the journal goes") << false << QStringLiteral("journal goes") << false << QStringLiteral("保存0");
    QTest::newRow("the change counter moves at every try") << false << QStringLiteral("counter") << true << QString();
    QTest::newRow("another file takes its place") << false << QStringLiteral("replaced") << false << QStringLiteral("保存1");
    QTest::newRow("a save into the log") << true << QStringLiteral("save") << false << QStringLiteral("保存1");
    QTest::newRow("saves into the log at every try") << true << QStringLiteral("save") << true << QString();
}

// A program that does not wait for SQLite's shared lock (a raw write, or a
// save in write-ahead-log mode, which takes no lock on the file itself)
// changes the source once the copy has begun: the copy is made again, and a
// source that changes at every try is refused as in use, never read in torn.
void TestDiskCopy::changeDuringTheCopyIsCopiedAgainOrRefusedAsInUse()
{
    QFETCH(bool, wal);
    QFETCH(QString, change);
    QFETCH(bool, everyTry);
    QFETCH(QString, readIn);
    DataFolderFixture fx;
    const QString disk = fx.dir.filePath(QStringLiteral("共有フォルダ"));
    QDir().mkpath(disk);
    const QString source = disk + QStringLiteral("/OzkData1.mdb");
    const QString journal = source + QStringLiteral("-journal");
    createDataFileFromTemplate(G.gOrgDataFile, source);
    fillText(source, 300);
    Db other = Db::open(source, DbKind::Data);
    if (wal) QCOMPARE(other.scalar(QStringLiteral("PRAGMA journal_mode = WAL")).toString(), QStringLiteral("wal"));
    other.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = '保存0')"));
    if (change == QLatin1String("journal goes")) putFile(journal, QByteArray(512, '\0'));  // as a save in persist mode leaves it
    const QByteArray before = bytesOf(G.gDataFile);

    int tries = 0, saves = 0;
    ScriptedOperator op;
    op.progress = [&](const BackupProgress& p) {
        // The first report of a try of the copy, once it has looked at the source.
        if (p.stage != QStringLiteral("コピー中です･･･") || p.total <= 1 || p.done != 0) return true;
        if (++tries > 1 && !everyTry) return true;
        if (change == QLatin1String("journal appears")) putFile(journal, QByteArray(512, '\0'));
        else if (change == QLatin1String("journal goes")) QFile::remove(journal);
        else if (change == QLatin1String("save"))
            other.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = ?)"), {QStringLiteral("保存%1").arg(++saves)});
        else if (change == QLatin1String("replaced")) {
            const QString next = disk + QStringLiteral("/next.mdb");
            QFile::copy(source, next);
            Db(Db::open(next, DbKind::Data)).exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = '保存1')"));
            std::rename(QFile::encodeName(next).constData(), QFile::encodeName(source).constData());
        } else if (change == QLatin1String("counter")) {
            QFile f(source);
            if (!f.open(QIODevice::ReadWrite) || !f.seek(27)) return true;
            char c = 0;
            f.getChar(&c);
            f.seek(27);
            f.putChar(static_cast<char>(c + 1));
        }
        return true;
    };
    const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, op.callbacks());
    if (readIn.isEmpty()) {
        QCOMPARE(r.status, BackupStatus::Failed);
        QCOMPARE(r.message, QStringLiteral("「%1」を読み込めません。\r\n").arg(QDir::toNativeSeparators(source))
                                + dbFaultText(DbFault::Locked)
                                + QStringLiteral("\r\n詳細: 読み込む間に、ファイルが書き換えられています。\r\n「%1」は変更されていません。")
                                      .arg(QDir::toNativeSeparators(G.gDataFile)));
        QCOMPARE(bytesOf(G.gDataFile), before);
    } else {
        QVERIFY2(r.done(), qPrintable(r.message));
        QCOMPARE(integrityOf(G.gDataFile), QStringLiteral("ok"));
        Db db = fx.data();
        QCOMPARE(db.scalar(QStringLiteral(R"(SELECT group_concat(DISTINCT "名称") FROM "顧客マスタ")")).toString(), readIn);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    }
    QVERIFY(tries > 1);  // the change was seen, and the copy made again
}

void TestDiskCopy::fileAtACopysNameIsLeftAsItWas_data()
{
    QTest::addColumn<QString>("name");       // the name taken: the copy's, or it with "-journal" or "-wal"
    QTest::addColumn<bool>("companions");   // the source has a journal and a log beside it
    QTest::addColumn<bool>("meanwhile");    // the name is taken once the copy has begun, not before
    QTest::newRow("the copy's name") << QString() << false << false;
    QTest::newRow("the journal's name, the source without one") << QStringLiteral("-journal") << false << false;
    QTest::newRow("the log's name, the source with one") << QStringLiteral("-wal") << true << false;
    QTest::newRow("the copy's name, taken meanwhile") << QString() << true << true;
    QTest::newRow("the journal's name, taken meanwhile") << QStringLiteral("-journal") << true << true;
    QTest::newRow("the log's name, taken meanwhile") << QStringLiteral("-wal") << true << true;
}

// A file at one of the copy's names, there before the copy or put there while
// it runs, is not the copy's: the copy fails on it, naming it, removes only
// the files it made itself and leaves that one as it was.
void TestDiskCopy::fileAtACopysNameIsLeftAsItWas()
{
    QFETCH(QString, name);
    QFETCH(bool, companions);
    QFETCH(bool, meanwhile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = madeFolder(dir.filePath(QStringLiteral("from"))) + QStringLiteral("/OzkData1.mdb");
    const QString copyFolder = madeFolder(dir.filePath(QStringLiteral("to")));
    const QString copyPath = copyFolder + QStringLiteral("/OzkData1.mdb");
    const QString taken = copyPath + name;
    const QByteArray theirs("a file of someone else's, not the copy's");
    putFile(source, QByteArray(200000, 'd'));
    if (companions) {
        putFile(source + QStringLiteral("-journal"), QByteArray(3000, 'j'));
        putFile(source + QStringLiteral("-wal"), QByteArray(3000, 'w'));
    }
    if (!meanwhile) putFile(taken, theirs);
    const ProgressFn progress = [&](qint64 done, qint64 total) {
        // The first report of the try, once it has looked at the source.
        if (meanwhile && done == 0 && total > 1 && !QFileInfo::exists(taken)) putFile(taken, theirs);
        return true;
    };
    try {
        const MomentCopy copied = copyAsOneMoment(source, copyPath, progress);
        QFAIL(qPrintable(QStringLiteral("copied (%1) over %2").arg(int(copied)).arg(taken)));
    } catch (const FileCopyError& e) {
        QCOMPARE(e.action(), QStringLiteral("作成できません"));
        QCOMPARE(e.path(), taken);
    }
    QCOMPARE(bytesOf(taken), theirs);
    QCOMPARE(filesIn(copyFolder), QStringList{QFileInfo(taken).fileName()});
}

// The tests, or, started again by one of them with "--save-into", the other
// program that saves into a file.
// A data folder whose disk has less room left than the data file takes: the
// copy-out still copies the file out to a target with room (writing it there
// straight from the data file, and saying so), the backup, which makes its
// copy and archive in the data folder, says where and how much room it needs,
// and so does a copy-out to a target without room. Nothing is left behind.
void TestDiskCopy::copyOutNeedsRoomOnlyAtTheTarget()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 3000);
    const qint64 size = QFileInfo(G.gDataFile).size();
    const QString need = QLocale(QLocale::Japanese).toString((size + 1023) / 1024);
    SmallDisk dataDisk(int(size * 3 / 2 / 1024));
    if (!dataDisk.mounted()) QSKIP(qPrintable(dataDisk.refusal()));
    const QString source = dataDisk.filePath(QStringLiteral("OzkData1.mdb"));
    QVERIFY(QFile::copy(G.gDataFile, source));
    QVERIFY(QStorageInfo(dataDisk.path()).bytesAvailable() < size);
    const QByteArray current = bytesOf(source);
    const QString dataFolder = QDir::toNativeSeparators(dataDisk.path());

    const QString usb = madeFolder(fx.dir.filePath(QStringLiteral("USB")));
    const QString target = usb + QStringLiteral("/持ち出し.mdb");
    ScriptedOperator op;
    BackupResult r = SaveDataFileToHdd(source, DbKind::Data, target, op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("データのフォルダ「%1」に空き容量が足りないため、コピー先に直接書き込みました").arg(dataFolder)),
             qPrintable(r.message));
    QVERIFY2(databaseDifferences(bytesOf(target), current).isEmpty(), qPrintable(databaseDifferences(bytesOf(target), current)));
    QCOMPARE(filesIn(usb), QStringList{QStringLiteral("持ち出し.mdb")});
    QVERIFY(bytesOf(source) == current);
    QCOMPARE(filesIn(dataDisk.path()), QStringList{QStringLiteral("OzkData1.mdb")});

    // The backup makes its copy in the data folder: it tells where, and how much room it needs.
    const QString backups = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    r = FDDBuckUp(source, backups, false, op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QVERIFY2(r.message.contains(QStringLiteral("フォルダ「%1」のあるディスクの空き容量が足りません").arg(dataFolder))
                 && r.message.contains(QStringLiteral("少なくとも %1 KB の空きが必要です").arg(need)),
             qPrintable(r.message));
    QCOMPARE(filesIn(backups), QStringList());
    QCOMPARE(filesIn(dataDisk.path()), QStringList{QStringLiteral("OzkData1.mdb")});

    // A target without room: where, and how much; nothing is left there.
    SmallDisk small(int(size / 2 / 1024));
    QVERIFY(small.mounted());
    r = SaveDataFileToHdd(source, DbKind::Data, small.filePath(QStringLiteral("持ち出し.mdb")), op.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QVERIFY2(r.message.contains(QStringLiteral("フォルダ「%1」のあるディスクの空き容量が足りません").arg(QDir::toNativeSeparators(small.path())))
                 && r.message.contains(QStringLiteral("少なくとも %1 KB の空きが必要です").arg(need)),
             qPrintable(r.message));
    QCOMPARE(filesIn(small.path()), QStringList());
    QVERIFY(bytesOf(source) == current);

    // A target on the data folder's own disk, which has room for one more
    // copy of the file but not for two: the copy goes straight there.
    SmallDisk oneDisk(int(size * 5 / 2 / 1024));
    QVERIFY(oneDisk.mounted());
    const QString alone = oneDisk.filePath(QStringLiteral("OzkData1.mdb"));
    QVERIFY(QFile::copy(source, alone));
    const QString there = madeFolder(oneDisk.filePath(QStringLiteral("持ち出し")));
    r = SaveDataFileToHdd(alone, DbKind::Data, there + QStringLiteral("/持ち出し.mdb"), op.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("コピー先に直接書き込みました")), qPrintable(r.message));
    QVERIFY2(databaseDifferences(bytesOf(there + QStringLiteral("/持ち出し.mdb")), current).isEmpty(), "the copy differs");
    QCOMPARE(filesIn(oneDisk.path()), (QStringList{QStringLiteral("OzkData1.mdb"), QStringLiteral("持ち出し")}));
    QVERIFY(op.asked.empty());
}

// Another tool keeps the data file open in WAL mode: its log keeps the
// length it once had after its pages went into the file. The copy holds the
// file's pages only, so a target with room for the file takes it, though not
// for the file and the log together.
void TestDiskCopy::aLogsLengthIsNoRoomNeeded()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 300);
    const QString source = madeFolder(fx.dir.filePath(QStringLiteral("他のツール"))) + QStringLiteral("/OzkData1.mdb");
    QVERIFY(QFile::copy(G.gDataFile, source));
    const QString other = QStringLiteral("other tool");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(source);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
        // A long save and its undoing: the log grows past the file's own size.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(q.exec(QStringLiteral("UPDATE \"顧客マスタ\" SET \"住所1\" = \"住所1\" || 'x'")));
            QVERIFY(q.exec(QStringLiteral("UPDATE \"顧客マスタ\" SET \"住所1\" = substr(\"住所1\", 1, length(\"住所1\") - 1)")));
        }
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")));
        q.finish();
        const qint64 file = QFileInfo(source).size();
        const qint64 log = QFileInfo(source + QStringLiteral("-wal")).size();
        QVERIFY2(log > file, qPrintable(QStringLiteral("log %1, file %2").arg(log).arg(file)));

        SmallDisk stick(int((file + log / 2) / 1024));
        if (!stick.mounted()) QSKIP(qPrintable(stick.refusal()));
        QVERIFY(QStorageInfo(stick.path()).bytesAvailable() < file + log);
        const QString target = stick.filePath(QStringLiteral("持ち出し.mdb"));
        ScriptedOperator op;
        const BackupResult r = SaveDataFileToHdd(source, DbKind::Data, target, op.callbacks());
        QVERIFY2(r.done(), qPrintable(r.message));
        QCOMPARE(filesIn(stick.path()), QStringList{QStringLiteral("持ち出し.mdb")});
        Db copy = Db::openReadOnly(target, DbKind::Data);
        QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM \"顧客マスタ\"")).toInt(), 300);
        db.close();
    }
    QSqlDatabase::removeDatabase(other);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == kSaveInto)
        return args[3] == QLatin1String("asked") ? saveWhenAsked(args[2]) : saveAgainAndAgain(args[2], args[3]);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDiskCopy tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_disk_copy.moc"

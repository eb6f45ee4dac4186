// The copy of the data file or the main file to and from another disk: only
// files of this program of the right kind are read, a damaged file is never
// read in and copied out only on the operator's word, an existing file is
// replaced only when the operator agrees and only once the new one is whole,
// the copy is made through SQLite's backup, and an older file read in is
// brought up to date. Also SQLite's backup itself (Db::backupTo).
#include "backup_fixture.h"
#include "older_file.h"
#include "schema_steps.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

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

QTEST_GUILESS_MAIN(TestDiskCopy)
#include "tst_disk_copy.moc"

// Data files an operator's own tools made: indexes of shapes the program never
// makes but SQLite takes go through a copy-in, a backup and the restore of
// that backup; a partial index holding entries its condition leaves out is
// refused by each with the fault named; a file kept in UTF-16 is refused by a
// copy-in and a restore with the current file as it was; a file another
// program cuts short while it is copied out is told of, never
// the end of the program; an index the program cannot check, for it needs
// another tool's collation or function, is named and asked about by every
// run, and No leaves every file as it was.
#include "backup_fixture.h"
#include "operator_indexes.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

namespace {

// The data file at source made again at target in UTF-16 by another tool:
// the statements of its schema (tables first, in the order they were made),
// its application id and step, no rows.
void remakeInUtf16(const QString& source, const QString& target)
{
    QStringList script{QStringLiteral("PRAGMA encoding = 'UTF-16le';")};
    {
        Db db = Db::openReadOnly(source, DbKind::Data);
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY type <> 'table', rowid"));
        while (db.next(q)) script << q.value(0).toString() + QLatin1Char(';');
        script << QStringLiteral("PRAGMA application_id = %1;").arg(db.scalar(QStringLiteral("PRAGMA application_id")).toLongLong())
               << QStringLiteral("PRAGMA user_version = %1;").arg(db.scalar(QStringLiteral("PRAGMA user_version")).toLongLong());
    }
    QFile made(target);
    QVERIFY(made.open(QIODevice::WriteOnly));  // an empty file: SQLite makes a database in it
    made.close();
    runAsAnotherTool(target, script.join(QLatin1Char('\n')));
    Db db = Db::openReadOnly(target, DbKind::Data);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA encoding")).toString(), QStringLiteral("UTF-16le"));
}

// A book of 3,000 customers and a copy of it in a folder of its own, which
// another tool changed by add: the copy's path.
QString changedByAnotherTool(const DataFolderFixture& fx, const Spoil& add)
{
    fillText(G.gDataFile, 3000);
    const QString source = madeFolder(fx.dir.filePath(QStringLiteral("disk"))) + QStringLiteral("/手を入れたファイル.mdb");
    if (!QFile::copy(G.gDataFile, source)) qFatal("the book could not be copied");
    add(source);
    return source;
}

}  // namespace

class TestOperatorFiles : public QObject {
    Q_OBJECT

private slots:
    void indexesOfTheOperatorsOwnGoThroughCopyInBackupAndRestore_data() { addOperatorIndexRows<Spoil>(); }
    void indexesOfTheOperatorsOwnGoThroughCopyInBackupAndRestore();
    void indexNeedingAnotherToolIsAskedAboutByEveryRun_data();
    void indexNeedingAnotherToolIsAskedAboutByEveryRun();
    void fileInUtf16IsNeverReadIn();
    void fileCutShortWhileCopiedOutIsTold();
};

void TestOperatorFiles::indexesOfTheOperatorsOwnGoThroughCopyInBackupAndRestore()
{
    QFETCH(Spoil, add);
    QFETCH(QString, named);
    DataFolderFixture fx;
    const QString source = changedByAnotherTool(fx, add);
    QCOMPARE(integrityOf(source) == QLatin1String("ok"), named.isEmpty());
    fillText(G.gDataFile, 10, 500000);
    const QByteArray before = bytesOf(G.gDataFile);

    // Copy-in.
    ScriptedOperator reading;
    BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, reading.callbacks());
    if (named.isEmpty()) {
        QVERIFY2(r.done(), qPrintable(r.message));
        QCOMPARE(bytesOf(G.gDataFile), bytesOf(source));
    } else {
        QCOMPARE(r.status, BackupStatus::Failed);
        QVERIFY2(r.message.contains(QStringLiteral("は壊れているため読み込めません")) && r.message.contains(named), qPrintable(r.message));
        QVERIFY(reading.asked.empty());
        QCOMPARE(bytesOf(G.gDataFile), before);
        // The book itself carries the index from here on, as if the operator had added it there.
        QVERIFY(QFile::remove(G.gDataFile));
        QVERIFY(QFile::copy(source, G.gDataFile));
    }

    // Backup: a sound book is saved without a question; the spoiled one only
    // on the operator's word, after the question that names the fault.
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    ScriptedOperator saving;
    r = FDDBuckUp(G.gDataFile, folder, false, saving.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    if (named.isEmpty()) {
        QVERIFY(saving.asked.empty());
    } else {
        QCOMPARE(saving.kinds(), QList<BackupQuestion>{BackupQuestion::DamagedFile});
        QVERIFY2(saving.asked[0].text.contains(named), qPrintable(saving.asked[0].text));
    }

    // The restore of that backup over a book changed since.
    fillText(G.gDataFile, 10, 600000);
    const QByteArray changed = bytesOf(G.gDataFile);
    ScriptedOperator restoring;
    r = RestoreKT(G.gDataFile, folder, false, restoring.callbacks());
    if (named.isEmpty()) {
        QVERIFY2(r.done() && r.message.contains(QString::fromUtf16(kBackupReadDone)), qPrintable(r.message));
        QCOMPARE(integrityOf(G.gDataFile), QStringLiteral("ok"));
        QCOMPARE(customerCount(G.gDataFile), customerCount(source));
    } else {
        QCOMPARE(r.status, BackupStatus::Failed);
        QVERIFY2(r.message.contains(QStringLiteral("は壊れています")) && r.message.contains(named), qPrintable(r.message));
        QCOMPARE(bytesOf(G.gDataFile), changed);
    }
    QVERIFY(restoring.asked.empty());
}

void TestOperatorFiles::indexNeedingAnotherToolIsAskedAboutByEveryRun_data()
{
    QTest::addColumn<Spoil>("add");
    QTest::addColumn<QString>("named");
    QTest::newRow("the sqlite3 shell's collation uint")
        << Spoil(addIndexOfAnotherToolsCollation) << QStringLiteral("表「番号」の索引「番号_u」は、ほかのツールの照合順序「uint」が必要なため検査できません");
    QTest::newRow("a function of another tool")
        << Spoil(addIndexOfAnotherToolsFunction) << QStringLiteral("表「番号」の索引「番号_f」は、ほかのツールの関数「myfn」が必要なため検査できません");
}

void TestOperatorFiles::indexNeedingAnotherToolIsAskedAboutByEveryRun()
{
    QFETCH(Spoil, add);
    QFETCH(QString, named);
    DataFolderFixture fx;
    const QString source = changedByAnotherTool(fx, add);
    fillText(G.gDataFile, 10, 500000);
    const auto no = [](BackupAsk&) { return false; };
    // Each run asks one question that names the index in Japanese; No cancels it.
    const auto askedOnce = [&](const ScriptedOperator& op, QList<BackupQuestion> kinds) {
        QCOMPARE(op.kinds(), kinds);
        const QString& text = op.asked[0].text;
        QVERIFY2(text.contains(named) && !text.contains(QStringLiteral("no such")) && !text.contains(QStringLiteral("unknown")), qPrintable(text));
    };

    // Copy-in.
    const QByteArray before = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);
    ScriptedOperator declining;
    declining.answer = no;
    BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, declining.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    askedOnce(declining, {BackupQuestion::UncheckedIndex});
    QCOMPARE(bytesOf(G.gDataFile), before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
    ScriptedOperator reading;
    r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, reading.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    askedOnce(reading, {BackupQuestion::UncheckedIndex, BackupQuestion::ReplaceFile});
    QCOMPARE(bytesOf(G.gDataFile), bytesOf(source));

    // Backup of the book that carries the index from here on.
    const QString folder = madeFolder(fx.dir.filePath(QStringLiteral("backup")));
    ScriptedOperator notSaving;
    notSaving.answer = no;
    r = FDDBuckUp(G.gDataFile, folder, false, notSaving.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    askedOnce(notSaving, {BackupQuestion::UncheckedIndex});
    QVERIFY(filesIn(folder).isEmpty());
    ScriptedOperator saving;
    r = FDDBuckUp(G.gDataFile, folder, false, saving.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    askedOnce(saving, {BackupQuestion::UncheckedIndex});

    // The restore of that backup over a book changed since.
    fillText(G.gDataFile, 10, 600000);
    const QByteArray changed = bytesOf(G.gDataFile);
    ScriptedOperator notRestoring;
    notRestoring.answer = no;
    r = RestoreKT(G.gDataFile, folder, false, notRestoring.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    askedOnce(notRestoring, {BackupQuestion::UncheckedIndex});
    QCOMPARE(bytesOf(G.gDataFile), changed);
    ScriptedOperator restoring;
    r = RestoreKT(G.gDataFile, folder, false, restoring.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    askedOnce(restoring, {BackupQuestion::UncheckedIndex});
    QCOMPARE(customerCount(G.gDataFile), customerCount(source));

    // Copy-out.
    const QString target = QFileInfo(source).absolutePath() + QStringLiteral("/持ち出し.mdb");
    ScriptedOperator notCopying;
    notCopying.answer = no;
    r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, notCopying.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    askedOnce(notCopying, {BackupQuestion::UncheckedIndex});
    QVERIFY(!QFileInfo::exists(target));
    ScriptedOperator copying;
    r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, copying.callbacks());
    QVERIFY2(r.done(), qPrintable(r.message));
    askedOnce(copying, {BackupQuestion::UncheckedIndex});
    QCOMPARE(customerCount(target), customerCount(G.gDataFile));
}

void TestOperatorFiles::fileInUtf16IsNeverReadIn()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 10);
    const QString disk = madeFolder(fx.dir.filePath(QStringLiteral("disk")));
    const QString source = disk + QStringLiteral("/UTF16のファイル.mdb");
    remakeInUtf16(G.gDataFile, source);
    const QByteArray before = bytesOf(G.gDataFile);
    const QStringList dataFolder = filesIn(fx.dataDir);

    // Refused before the file is checked: the encoding is read first.
    QStringList stages;
    const auto noted = [&stages](const BackupProgress& p) {
        if (!stages.contains(p.stage)) stages << p.stage;
        return true;
    };
    ScriptedOperator reading;
    reading.progress = noted;
    BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, reading.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QVERIFY2(stages.filter(QStringLiteral("検査中")).isEmpty(), qPrintable(stages.join(u',')));
    QCOMPARE(r.message, QStringLiteral("「%1」は文字コードが UTF-16le のため読み込めません。販売管理OZKのファイルの文字コードは UTF-8 です。\r\n"
                                       "「%2」は変更されていません。")
                            .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(G.gDataFile)));
    QVERIFY(reading.asked.empty());
    QCOMPARE(bytesOf(G.gDataFile), before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);

    const QString medium = madeFolder(fx.dir.filePath(QStringLiteral("medium")));
    putOneFileBackup(source, medium);
    ScriptedOperator restoring;
    stages.clear();
    restoring.progress = noted;
    r = RestoreKT(G.gDataFile, medium, false, restoring.callbacks());
    QCOMPARE(r.status, BackupStatus::Failed);
    QVERIFY2(stages.filter(QStringLiteral("検査中")).isEmpty(), qPrintable(stages.join(u',')));
    QVERIFY2(r.message.startsWith(QStringLiteral("バックアップのファイル「OzkData1.mdb」は文字コードが UTF-16le のため使用できません。"
                                                 "販売管理OZKのファイルの文字コードは UTF-8 です。別のバックアップを使用してください。")),
             qPrintable(r.message));
    QVERIFY(restoring.asked.empty());
    QCOMPARE(bytesOf(G.gDataFile), before);
    QCOMPARE(filesIn(fx.dataDir), dataFolder);
}

// The operator's file is read as it lies while it is copied out; another
// program cuts it to half its length meanwhile (as a disk that fails a read
// leaves the copy without the rest of the file). The run ends with words
// for the operator, and what was copied is never put in place; a memory map
// of the file would end the program by a signal here.
void TestOperatorFiles::fileCutShortWhileCopiedOutIsTold()
{
    DataFolderFixture fx;
    fillText(G.gDataFile, 400000);
    const qint64 length = QFileInfo(G.gDataFile).size();
    const QString target = fx.dir.filePath(QStringLiteral("持ち出し.mdb"));
    bool cut = false;
    ScriptedOperator op;
    op.answer = [](BackupAsk&) { return false; };
    op.progress = [&](const BackupProgress& p) {
        if (!cut && p.stage.contains(QStringLiteral("コピー中")) && p.total > 0 && p.done > p.total / 4 && p.done < p.total / 2)
            cut = ::truncate(QFile::encodeName(G.gDataFile).constData(), length / 2) == 0;
        return true;
    };
    const BackupResult r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, op.callbacks());
    QVERIFY2(cut, "the copy ended before the file was cut");
    QVERIFY2(r.status != BackupStatus::Done, qPrintable(r.message));
    // SQLite's copy meets the cut as damage of the file it reads, or the copy's check does.
    if (r.status == BackupStatus::Failed)
        QVERIFY2(r.message.contains(QStringLiteral("「%1」をコピーできません。").arg(QDir::toNativeSeparators(G.gDataFile)))
                     && r.message.contains(QStringLiteral("壊れています")) && !r.message.contains(QStringLiteral("ozkcopy")),
                 qPrintable(r.message));
    else QCOMPARE(op.kinds(), QList<BackupQuestion>{BackupQuestion::DamagedFile});
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(filesIn(fx.dir.path()).filter(QStringLiteral("ozkcopy")), QStringList());
}

QTEST_GUILESS_MAIN(TestOperatorFiles)
#include "tst_operator_files.moc"

// Data files an operator's own tools made: indexes of shapes the program never
// makes but SQLite takes, and tables of as many columns as SQLite allows, go
// through a copy-in, a backup and the restore of that backup; a partial
// index holding entries its condition leaves out is refused by each with the
// fault named; a file kept in UTF-16 is refused by a
// copy-in and a restore with the current file as it was; a file another
// program cuts short while it is copied out is told of, never
// the end of the program; an index the program cannot check, for it needs
// another tool's collation or function, is named and asked about by every
// run, and No leaves every file as it was.
#include "backup_fixture.h"
#include "customer_table.h"
#include "operator_indexes.h"
#include "wide_table.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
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

// Changes the book without writing a customer (an operator's index or
// trigger on the customers may be in the way of that): a code row added.
void changeTheBook(const QString& dataFile, int code)
{
    Db db = Db::open(dataFile, DbKind::Data);
    db.exec(QStringLiteral(R"(INSERT INTO "コードマスタ" ("kcode", "code", "sname") VALUES ('99', ?, '変更'))"), {QString::number(code)});
}

// Whether SQLite's own check of the file finds nothing but NULL values
// that its tables, read directly, do not hold (SQLite 3.40 finds those in
// some WITHOUT ROWID tables).
bool soundButForNullsNotThere(const QString& dataFile)
{
    static const QRegularExpression nullLine(QStringLiteral("^NULL value in ([^.]+)\\.(.+)$"));
    Db db = Db::openReadOnly(dataFile, DbKind::Data);
    for (const QString& line : integrityOf(dataFile).split(u'|')) {
        if (line == QLatin1String("ok")) continue;
        const QRegularExpressionMatch m = nullLine.match(line);
        if (!m.hasMatch()) return false;
        if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE typeof(%2) = 'null'").arg(Db::ident(m.captured(1)), Db::ident(m.captured(2))))
                .toLongLong()
            > 0)
            return false;
    }
    return true;
}

// The indexes of a file that is a trap for a check that looks for other
// tools' names one at a time.
constexpr int kManyIndexes = 1000;

}  // namespace

class TestOperatorFiles : public QObject {
    Q_OBJECT

private slots:
    void filesOfTheOperatorsOwnGoThroughEveryRun_data() { addOperatorIndexRows<Spoil>(); }
    void filesOfTheOperatorsOwnGoThroughEveryRun() { goesThroughEveryRun(true); }
    void damageSQLiteMissesIsRefusedByEveryRun_data();
    void damageSQLiteMissesIsRefusedByEveryRun() { goesThroughEveryRun(false); }
    void wideTablesGoThroughEveryRun_data();
    void wideTablesGoThroughEveryRun() { goesThroughEveryRun(true); }
    void indexNeedingAnotherToolIsAskedAboutByEveryRun_data();
    void indexNeedingAnotherToolIsAskedAboutByEveryRun();
    void saveKeptFromByAnotherToolsPartIsToldInJapanese_data();
    void saveKeptFromByAnotherToolsPartIsToldInJapanese();
    void fileOfAThousandCollationsIsAskedAboutInAScreenful();
    void whatKeepsFromSavingIsAskedAboutFirst();
    void fileInUtf16IsNeverReadIn();
    void fileCutShortWhileCopiedOutIsTold();

private:
    // A copy-in of the file that add makes, a backup, the restore of that
    // backup and a copy-out: a sound file goes through, one with the fault
    // named is refused by each. sqliteSees: SQLite's own check finds that
    // fault (else it finds nothing but NULL values that are not there).
    void goesThroughEveryRun(bool sqliteSees);
};

// Damage that SQLite 3.40's checks do not see in a WITHOUT ROWID table
// keyed by its last column, which they read as the defaults of its other columns.
void TestOperatorFiles::damageSQLiteMissesIsRefusedByEveryRun_data()
{
    QTest::addColumn<Spoil>("add");
    QTest::addColumn<QString>("named");
    QTest::newRow("a NULL in a NOT NULL column with a default before the key")
        << Spoil([](const QString& dataFile) { addTableWithDefaultBeforeItsKey(dataFile, true); }) << QStringLiteral("NULL value in 担当.名前");
    QTest::newRow("a text in an INTEGER column of a STRICT table")
        << Spoil([](const QString& dataFile) { addStrictTableKeyedLast(dataFile, true); }) << QStringLiteral("non-INTEGER value in 単価表.単価");
}

// A table of the operator's of any width SQLite allows: a sound one goes
// through every run, a NULL in its last column is refused by each.
void TestOperatorFiles::wideTablesGoThroughEveryRun_data()
{
    QTest::addColumn<Spoil>("add");
    QTest::addColumn<QString>("named");
    for (int columns : {126, 200, 1000}) {
        QTest::addRow("a WITHOUT ROWID table of %d columns", columns)
            << Spoil([columns](const QString& dataFile) { addWideTable(dataFile, columns, WideFault::None); }) << QString();
        QTest::addRow("a NULL in the last of its %d columns", columns)
            << Spoil([columns](const QString& dataFile) { addWideTable(dataFile, columns, WideFault::Null); })
            << QStringLiteral("NULL value in 広表.c%1").arg(columns);
    }
}

void TestOperatorFiles::goesThroughEveryRun(bool sqliteSees)
{
    QFETCH(Spoil, add);
    QFETCH(QString, named);
    DataFolderFixture fx;
    const QString source = changedByAnotherTool(fx, add);
    QCOMPARE(soundButForNullsNotThere(source), !sqliteSees || named.isEmpty());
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
        QVERIFY2(saving.asked[0].text.contains(named) && !saving.asked[0].text.contains(QStringLiteral("異常はありませんでした")),
                 qPrintable(saving.asked[0].text));
    }

    // The restore of that backup over a book changed since.
    changeTheBook(G.gDataFile, 1);
    const QByteArray changed = bytesOf(G.gDataFile);
    ScriptedOperator restoring;
    r = RestoreKT(G.gDataFile, folder, false, restoring.callbacks());
    if (named.isEmpty()) {
        QVERIFY2(r.done() && r.message.contains(QString::fromUtf16(kBackupReadDone)), qPrintable(r.message));
        QVERIFY(soundButForNullsNotThere(G.gDataFile));
        QCOMPARE(customerCount(G.gDataFile), customerCount(source));
    } else {
        QCOMPARE(r.status, BackupStatus::Failed);
        QVERIFY2(r.message.contains(QStringLiteral("は壊れています")) && r.message.contains(named), qPrintable(r.message));
        QCOMPARE(bytesOf(G.gDataFile), changed);
    }
    QVERIFY(restoring.asked.empty());

    // The copy-out of the book: a sound one without a question, the spoiled
    // one only after the question that names the fault.
    const QString target = fx.dir.filePath(QStringLiteral("持ち出し.mdb"));
    ScriptedOperator copying;
    copying.answer = [](BackupAsk&) { return false; };
    r = SaveDataFileToHdd(G.gDataFile, DbKind::Data, target, copying.callbacks());
    if (named.isEmpty()) {
        QVERIFY2(r.done(), qPrintable(r.message));
        QVERIFY(copying.asked.empty());
        QCOMPARE(customerCount(target), customerCount(G.gDataFile));
    } else {
        QCOMPARE(r.status, BackupStatus::Cancelled);
        QCOMPARE(copying.kinds(), QList<BackupQuestion>{BackupQuestion::DamagedFile});
        QVERIFY2(copying.asked[0].text.contains(named) && !copying.asked[0].text.contains(QStringLiteral("異常はありませんでした")),
                 qPrintable(copying.asked[0].text));
        QVERIFY(!QFileInfo::exists(target));
    }
}

void TestOperatorFiles::indexNeedingAnotherToolIsAskedAboutByEveryRun_data()
{
    QTest::addColumn<Spoil>("add");
    QTest::addColumn<QString>("named");
    QTest::newRow("the sqlite3 shell's collation uint")
        << Spoil(addIndexOfAnotherToolsCollation) << QStringLiteral("表「番号」の索引「番号_u」は、ほかのツールの照合順序「uint」が必要なため検査できません");
    QTest::newRow("a function of another tool")
        << Spoil(addIndexOfAnotherToolsFunction) << QStringLiteral("表「番号」の索引「番号_f」は、ほかのツールの関数「myfn」が必要なため検査できません");
    const auto byAnotherTool = [](const QString& sql) { return Spoil([sql](const QString& dataFile) { runAsAnotherTool(dataFile, sql); }); };
    QTest::newRow("a table keyed WITHOUT ROWID by the collation uint") << byAnotherTool(QStringLiteral(R"(
        CREATE TABLE "鍵" ("k" TEXT COLLATE uint PRIMARY KEY, "v") WITHOUT ROWID;
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 300) INSERT INTO "鍵" SELECT 'k' || "i", "i" FROM "n";)"))
        << QStringLiteral("表「鍵」の主キー（k）は、ほかのツールの照合順序「uint」が必要なため検査できません");
    QTest::newRow("a partial index whose condition takes the collation uint") << byAnotherTool(QStringLiteral(R"(
        CREATE TABLE "札" ("a" TEXT, "b" TEXT);
        INSERT INTO "札" VALUES ('1', 'x'), ('2', 'X'), ('3', 'y');
        CREATE INDEX "札_条件" ON "札" ("a") WHERE "b" = 'x' COLLATE uint;)"))
        << QStringLiteral("表「札」の索引「札_条件」は、ほかのツールの照合順序「uint」が必要なため検査できません");
    QTest::newRow("a partial index whose condition names the collation uint as a string") << byAnotherTool(QStringLiteral(R"(
        CREATE TABLE "札" ("a" TEXT, "b" TEXT);
        INSERT INTO "札" VALUES ('1', 'x'), ('2', 'X'), ('3', 'y');
        CREATE INDEX "札_条件" ON "札" ("a") WHERE "b" = 'x' COLLATE 'uint';)"))
        << QStringLiteral("表「札」の索引「札_条件」は、ほかのツールの照合順序「uint」が必要なため検査できません");
    QTest::newRow("the sqlite3 shell's partial index by REGEXP") << byAnotherTool(QStringLiteral(R"(
        CREATE TABLE "札" ("a" TEXT, "b" TEXT);
        INSERT INTO "札" VALUES ('1', 'xa'), ('2', 'ya'), ('3', 'xb');
        CREATE INDEX "札_正規" ON "札" ("a") WHERE "b" REGEXP '^x';)"))
        << QStringLiteral("表「札」の索引「札_正規」は、ほかのツールの関数「REGEXP」が必要なため検査できません");
    QTest::newRow("an index of a generated column of a function of another tool") << byAnotherTool(QStringLiteral(R"(
        CREATE TABLE "長さ" ("a" TEXT, "n" INTEGER GENERATED ALWAYS AS (myfn("a")) VIRTUAL);
        INSERT INTO "長さ" ("a") VALUES ('a'), ('bbb'), ('cc');
        CREATE INDEX "長さ_n" ON "長さ" ("n");)"))
        << QStringLiteral("表「長さ」の索引「長さ_n」は、ほかのツールの関数「myfn」が必要なため検査できません");
    QTest::newRow("a NOT NULL generated column of a function of another tool") << byAnotherTool(QStringLiteral(R"(
        CREATE TABLE "長さ" ("a" TEXT, "n" INTEGER GENERATED ALWAYS AS (myfn("a")) VIRTUAL NOT NULL);
        INSERT INTO "長さ" ("a") VALUES ('a'), ('bbb');)"))
        << QStringLiteral("表「長さ」の項目「n」は、ほかのツールの関数「myfn」が必要なため検査できません");
    QTest::newRow("an index of a function whose name is past 255 characters") << Spoil([](const QString& dataFile) {
        runAsAnotherTool(dataFile, QStringLiteral(R"(
            CREATE TABLE "長名" ("a" TEXT); INSERT INTO "長名" VALUES ('a'), ('bb');
            CREATE INDEX "長名_f" ON "長名" (myfn("a"));)"));
        // No tool can make such a function: the statement is written past SQLite.
        rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("長名_f"),
                               QStringLiteral(R"(CREATE INDEX "長名_f" ON "長名" (%1("a")))").arg(QString(300, u'f')));
    }) << QStringLiteral("表「長名」の索引「長名_f」は、ほかのツールの関数「%1…（300文字）」が必要なため検査できません").arg(QString(40, u'f'));
    // On a table of the program's: the program cannot save into it while it stays.
    QTest::newRow("an index of the collation uint on the customers")
        << byAnotherTool(QStringLiteral(R"(CREATE INDEX "顧客マスタ_uint" ON "顧客マスタ" ("名称" COLLATE uint);)"))
        << QStringLiteral("表「顧客マスタ」の索引「顧客マスタ_uint」は、ほかのツールの照合順序「uint」が必要なため検査できません。"
                          "この索引がある間は、このプログラムから表「顧客マスタ」に保存できず、読み込めないこともあります（索引を作ったツールで削除してください）");
    QTest::newRow("a trigger of a function of another tool on the customers")
        << byAnotherTool(QStringLiteral(R"(CREATE TRIGGER "顧客マスタ_外" AFTER UPDATE ON "顧客マスタ" BEGIN SELECT myfn(new."名称"); END;)"))
        << QStringLiteral("表「顧客マスタ」のトリガー「顧客マスタ_外」は、ほかのツールの関数「myfn」を使います。"
                          "このトリガーがある間は、このプログラムから表「顧客マスタ」に保存できません（トリガーを作ったツールで削除してください）");
    const auto trigger = [](const QString& name, const QString& needs) {
        return QStringLiteral("表「顧客マスタ」のトリガー「%1」は、ほかのツールの%2を使います。"
                              "このトリガーがある間は、このプログラムから表「顧客マスタ」に保存できません（トリガーを作ったツールで削除してください）")
            .arg(name, needs);
    };
    QTest::newRow("a trigger on the customers calling a function of another tool after JOIN … ON")
        << Spoil(addTriggerJoiningOnAFunction) << trigger(QStringLiteral("顧客マスタ_結合"), QStringLiteral("関数「myfn」"));
    QTest::newRow("a trigger on the customers naming the collation uint as a string")
        << Spoil(addTriggerComparingByACollationString) << trigger(QStringLiteral("顧客マスタ_照合"), QStringLiteral("照合順序「uint」"));
    QTest::newRow("a CHECK constraint of the customers calling a function of another tool")
        << Spoil(addCheckCallingAFunction)
        << QStringLiteral("表「顧客マスタ」の定義（CHECK 制約など）は、ほかのツールの関数「myfn」を使います。"
                          "この定義がある間は、このプログラムから表「顧客マスタ」に保存できません（定義を変えたツールで元に戻してください）");
    const auto column = [](const QString& needs) {
        return QStringLiteral("表「顧客マスタ」の項目「外」は、ほかのツールの%1が必要なため検査できません。"
                              "この項目がある間は、このプログラムから表「顧客マスタ」に保存できず、読み込めないこともあります（項目を作ったツールで削除してください）")
            .arg(needs);
    };
    QTest::newRow("a nullable generated column of the customers calling a function of another tool")
        << Spoil([](const QString& dataFile) { addGeneratedColumnOfAnotherTool(dataFile, QStringLiteral(R"(myfn("名称"))")); })
        << column(QStringLiteral("関数「myfn」"));
    QTest::newRow("a nullable generated column of the customers comparing by the collation uint")
        << Spoil([](const QString& dataFile) { addGeneratedColumnOfAnotherTool(dataFile, QStringLiteral(R"("名称" < 'M' COLLATE uint)")); })
        << column(QStringLiteral("照合順序「uint」"));
    QTest::newRow("a trigger on the customers inserting into a virtual table of another tool's module")
        << Spoil([](const QString& dataFile) { addTriggerWritingAVirtualTable(dataFile, QStringLiteral(R"(INSERT INTO "書庫" ("name", "data") VALUES (new."名称", new."住所1"))")); })
        << trigger(QStringLiteral("顧客マスタ_書庫"), QStringLiteral("モジュール「zipfile」"));
    QTest::newRow("a trigger on the customers deleting from a virtual table of another tool's module")
        << Spoil([](const QString& dataFile) { addTriggerWritingAVirtualTable(dataFile, QStringLiteral(R"(DELETE FROM "書庫" WHERE "name" = old."名称")")); })
        << QStringLiteral("仮想表「書庫」は、ほかのツールのモジュール「zipfile」を使います。"
                          "この仮想表を使うトリガーがある間は、このプログラムから表「顧客マスタ」に保存できません（仮想表とトリガーを作ったツールで削除してください）");
    QTest::newRow("the customers' ふりがな declared with the collation uint")
        << Spoil([](const QString& dataFile) { collateCustomersKana(dataFile, QStringLiteral("uint")); })
        << QStringLiteral("表「顧客マスタ」の項目「ふりがな」は、ほかのツールの照合順序「uint」を使います。"
                          "この項目の照合順序がある間は、このプログラムで表「顧客マスタ」を読み込めないことがあります（照合順序を変えたツールで元に戻してください）");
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
        QVERIFY2(text.contains(named) && !text.contains(QStringLiteral("no such")) && !text.contains(QStringLiteral("unknown"))
                     && !text.contains(QStringLiteral("sqlite_autoindex")) && !text.contains(QStringLiteral("壊れ")),
                 qPrintable(text));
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
    changeTheBook(G.gDataFile, 2);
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

// An index, a generated column or a trigger another tool made on the
// customers, with its own collation, function or module of virtual tables,
// keeps every save of a customer from being prepared: the save fails whole,
// told in Japanese with the name it needs.
void TestOperatorFiles::saveKeptFromByAnotherToolsPartIsToldInJapanese_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("made");
    const QString indexOrTrigger = QStringLiteral("索引、トリガーまたは項目");
    QTest::newRow("an index of the collation uint")
        << QStringLiteral(R"(CREATE INDEX "顧客マスタ_uint" ON "顧客マスタ" ("名称" COLLATE uint);)") << QStringLiteral("照合順序「uint」") << indexOrTrigger;
    QTest::newRow("an index of a function of another tool")
        << QStringLiteral(R"(CREATE INDEX "顧客マスタ_myfn" ON "顧客マスタ" (myfn("名称"));)") << QStringLiteral("関数「myfn」") << indexOrTrigger;
    QTest::newRow("a trigger of a function of another tool")
        << QStringLiteral(R"(CREATE TRIGGER "顧客マスタ_外" AFTER INSERT ON "顧客マスタ" BEGIN SELECT myfn(new."名称"); END;)")
        << QStringLiteral("関数「myfn」") << indexOrTrigger;
    QTest::newRow("a nullable generated column of a function of another tool")
        << QStringLiteral(R"(ALTER TABLE "顧客マスタ" ADD COLUMN "外" INTEGER GENERATED ALWAYS AS (myfn("名称")) VIRTUAL;)") << QStringLiteral("関数「myfn」")
        << indexOrTrigger;
    QTest::newRow("a trigger inserting into a virtual table of another tool's module") << QStringLiteral(R"(
        CREATE VIRTUAL TABLE "書庫" USING zipfile;
        CREATE TRIGGER "顧客マスタ_書庫" AFTER INSERT ON "顧客マスタ" BEGIN INSERT INTO "書庫" ("name") VALUES (new."名称"); END;)")
        << QStringLiteral("モジュール「zipfile」") << QStringLiteral("仮想表");
}

void TestOperatorFiles::saveKeptFromByAnotherToolsPartIsToldInJapanese()
{
    QFETCH(QString, sql);
    QFETCH(QString, named);
    QFETCH(QString, made);
    DataFolderFixture fx;
    fillText(G.gDataFile, 10);
    runAsAnotherTool(G.gDataFile, sql);
    const int customers = customerCount(G.gDataFile);
    const QByteArray before = bytesOf(G.gDataFile);
    Db db = Db::open(G.gDataFile, DbKind::Data);
    CustomerRecord c;
    c.code = 900001;
    c.名称 = QStringLiteral("新しい顧客");
    try {
        SaveCustomer(db, G, c, true);
        QFAIL("the customer was saved");
    } catch (const DbError& e) {
        QCOMPARE(e.fault(), DbFault::OtherTool);
        const QString told = e.explained();
        QVERIFY2(told.startsWith(QStringLiteral("ファイルには、ほかのツール（sqlite3 など）で作られた%2があり、ほかのツールの%1を使います。").arg(named, made))
                     && told.contains(QStringLiteral("作ったツールで削除してください")),
                 qPrintable(told));
    }
    QCOMPARE(customerCount(G.gDataFile), customers);
    QCOMPARE(bytesOf(G.gDataFile), before);
}

// A file whose table of the operator's has 1,000 indexes, each of another
// collation that only another tool defined: every run asks one question
// that names a screenful of them and says how many more there are.
void TestOperatorFiles::fileOfAThousandCollationsIsAskedAboutInAScreenful()
{
    DataFolderFixture fx;
    const QString source = changedByAnotherTool(fx, [](const QString& dataFile) {
        QStringList made{QStringLiteral(R"(CREATE TABLE "多数" ("a" TEXT); INSERT INTO "多数" VALUES ('a'), ('B'), ('c');)")};
        for (int i = 1; i <= kManyIndexes; ++i)
            made << QStringLiteral(R"(CREATE INDEX "多数_%1" ON "多数" ("a" COLLATE NOCASE);)").arg(i);
        runAsAnotherTool(dataFile, made.join(QLatin1Char('\n')));
        // Each index made again of a collation of its own, as a tool that defines them would write it.
        Db db = Db::openAsIs(dataFile, DbKind::Data);
        db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
        db.exec(QStringLiteral("UPDATE sqlite_schema SET sql = replace(sql, 'COLLATE NOCASE', 'COLLATE c' || substr(name, 4)) WHERE tbl_name = '多数'"));
    });
    ScriptedOperator declining;
    declining.answer = [](BackupAsk&) { return false; };
    const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, declining.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(declining.kinds(), QList<BackupQuestion>{BackupQuestion::UncheckedIndex});
    const QStringList lines = declining.asked[0].text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.filter(QStringLiteral("が必要なため検査できません")).size(), 10);
    QVERIFY2(lines.contains(QStringLiteral("（ほか %1 件）").arg(kManyIndexes - 10)), qPrintable(declining.asked[0].text));
    QVERIFY2(lines.contains(QStringLiteral("表「多数」の索引「多数_1」は、ほかのツールの照合順序「c1」が必要なため検査できません。")), qPrintable(declining.asked[0].text));
}

// A file with 25 indexes of other tools' collations on a table of the
// operator's and one of the collation uint on the customers: the question
// names first what keeps the program from saving into the customers, never
// among those folded into how many more, then the rest up to a screenful.
void TestOperatorFiles::whatKeepsFromSavingIsAskedAboutFirst()
{
    DataFolderFixture fx;
    const QString source = changedByAnotherTool(fx, [](const QString& dataFile) {
        QStringList made{QStringLiteral(R"(CREATE TABLE "多数" ("a" TEXT); INSERT INTO "多数" VALUES ('a'), ('B'), ('c');)")};
        for (int i = 1; i <= 25; ++i) made << QStringLiteral(R"(CREATE INDEX "多数_%1" ON "多数" ("a" COLLATE NOCASE);)").arg(i);
        runAsAnotherTool(dataFile, made.join(QLatin1Char('\n')));
        {
            Db db = Db::openAsIs(dataFile, DbKind::Data);
            db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
            db.exec(QStringLiteral("UPDATE sqlite_schema SET sql = replace(sql, 'COLLATE NOCASE', 'COLLATE c' || substr(name, 4)) WHERE tbl_name = '多数'"));
        }
        runAsAnotherTool(dataFile, QStringLiteral(R"(CREATE INDEX "顧客マスタ_uint" ON "顧客マスタ" ("名称" COLLATE uint);)"));
    });
    ScriptedOperator declining;
    declining.answer = [](BackupAsk&) { return false; };
    const BackupResult r = ReadDataFileFromHdd(source, DbKind::Data, G.gDataFile, declining.callbacks());
    QCOMPARE(r.status, BackupStatus::Cancelled);
    QCOMPARE(declining.kinds(), QList<BackupQuestion>{BackupQuestion::UncheckedIndex});
    const QString& text = declining.asked[0].text;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QVERIFY2(lines.size() > 1
                 && lines[1] == QStringLiteral("表「顧客マスタ」の索引「顧客マスタ_uint」は、ほかのツールの照合順序「uint」が必要なため検査できません。"
                                               "この索引がある間は、このプログラムから表「顧客マスタ」に保存できず、読み込めないこともあります（索引を作ったツールで削除してください）。"),
             qPrintable(text));
    QCOMPARE(lines.filter(QStringLiteral("が必要なため検査できません")).size(), 10);
    QVERIFY2(lines.contains(QStringLiteral("（ほか 16 件）")), qPrintable(text));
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

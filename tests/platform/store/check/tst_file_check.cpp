// The check of a database file before it becomes the current one or leaves
// the program: its definitions against what the schema steps make (the same
// statement written otherwise passes, another statement, column, key or
// constraint is named), and its indexes against their rows, found wherever
// SQLite's full integrity check finds them, by the passes over an own copy,
// read through a memory map or through SQLite's reads.
#include "check_functions.h"
#include "check_plan.h"
#include "file_check.h"
#include "operator_indexes.h"
#include "spoiled_index.h"
#include "sql_tokens.h"
#include "wide_table.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <mutex>
#include <set>
#include <sqlite3.h>

namespace {

// Spoils the data file at the path it is given.
using Spoil = std::function<void(const QString& dataFile)>;

Spoil script(const QString& sql)
{
    return [sql](const QString& dataFile) {
        Db db = Db::openAsIs(dataFile, DbKind::Data);
        db.execScript(sql);
    };
}

// The schema's statement of an object with one part of it written otherwise.
Spoil rewrite(const QString& name, const QString& from, const QString& to)
{
    return [=](const QString& dataFile) {
        const QString sql = schemaStatement(dataFile, DbKind::Data, name);
        QVERIFY2(sql.contains(from), qPrintable(sql));
        rewriteSchemaStatement(dataFile, DbKind::Data, name, QString(sql).replace(from, to));
    };
}

Spoil behindIndex(const QString& index, const QString& sql)
{
    return [=](const QString& dataFile) { changeRowsBehindIndex(dataFile, DbKind::Data, index, sql); };
}

QStringList wordsOf(const FileFindings& found)
{
    QStringList words;
    for (const FileFinding& f : found) words << f.words;
    return words;
}

// A new data file with rows in every table the checks read, and indexes of
// every kind beside the program's own (an older program or the operator may
// have left them): descending, on an expression, with a collation, partial,
// on a WITHOUT ROWID table, on numbers of every storage class.
void makeBook(const QString& path)
{
    Db db = Db::create(path, DbKind::Data);
    db.execScript(QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 200)
        INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "住所1", "電話番号")
          SELECT "i", '顧客' || "i", 'こきゃく' || "i", '東京都', printf('03-%04d', "i") FROM "n";
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 300)
        INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "金額", "非課税", "税区分", "税処理", "入金額")
          SELECT "i" / 3 + 1, "i" % 200 + 1, printf('2026/01/%02d 10:00:00', "i" % 28 + 1), "i" % 3 + 1,
                 CASE WHEN "i" % 10 = 0 THEN 15 ELSE 1 END, "i" * 10000, 0, '外税', '請求書',
                 CASE WHEN "i" % 7 = 0 THEN "i" * 100 END FROM "n";
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 50)
        INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード") SELECT "i", '2026/01/05', "i" FROM "n";
        INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価") VALUES (1, 'Mikan', 'kg', 200000), (2, 'Ringo', 'KG', 300000), (NULL, 'なし', '個', 0);
        INSERT INTO "コードマスタ" ("kcode", "code", "sname") VALUES ('01', '01', '様'), ('01', '02', '御中');

        CREATE INDEX "顧客マスタ_電話_逆" ON "顧客マスタ" ("電話番号" DESC);
        CREATE INDEX "顧客マスタ_住所" ON "顧客マスタ" ("住所1");
        CREATE INDEX "顧客元帳_入金" ON "顧客元帳" ("入金額") WHERE /* 入金の行だけ */ "入金額" IS NOT NULL -- 入金
        ;
        CREATE INDEX "商品マスタ_名称_小文字" ON "商品マスタ" (lower("名称"));
        CREATE INDEX "商品マスタ_単位_nocase" ON "商品マスタ" ("単位" COLLATE NOCASE);
        CREATE TABLE "外の表" ("k" TEXT PRIMARY KEY, "v" TEXT) WITHOUT ROWID;
        CREATE INDEX "外の表_v" ON "外の表" ("v");
        INSERT INTO "外の表" VALUES ('a', 'い'), ('b', 'ろ'), ('c', 'は');
        CREATE TABLE "数の表" ("x" REAL, "y" NUMERIC);
        CREATE INDEX "数の表_xy" ON "数の表" ("x", "y" DESC);
        INSERT INTO "数の表" VALUES (1, 1), (2.5, 'a'), (-3, NULL), (1e300, x'00'), (NULL, 2.0), (1, 1.5), (2, '2');
    )"));
}


// ---- Generated books for comparing the passes with SQLite's own check -----

// A value of any storage class, as rows written by this program, an older one
// or another tool may hold: whole numbers, reals, texts, blobs, NULL.
QVariant anyValue(QRandomGenerator& r)
{
    switch (r.bounded(9)) {
    case 0: return QVariant();
    case 1: return qint64(r.bounded(20));
    case 2: return qint64(15);
    case 3: return r.bounded(2) ? 2.5 : -7.0;
    case 4: return QStringLiteral("2026/01/%1").arg(r.bounded(1, 29), 2, 10, QLatin1Char('0'));
    case 5: return QStringLiteral("顧客%1").arg(r.bounded(30));
    case 6: return QByteArray(1 + r.bounded(3), char('a' + r.bounded(3)));
    case 7: return qint64(r.bounded(2) ? 4294967297LL : -1);
    default: return QString::number(r.bounded(10));
    }
}

// Inserts rows into table, every column given a value of anyValue (rows that
// break a constraint are left out, as the program would refuse them).
void insertRows(Db& db, QRandomGenerator& r, const QString& table, const QStringList& columns, int rows)
{
    QStringList quoted, marks;
    for (const QString& c : columns) {
        quoted << Db::ident(c);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)").arg(Db::ident(table), quoted.join(u','), marks.join(u','));
    for (int i = 0; i < rows; ++i) {
        QVariantList values;
        for (int c = 0; c < columns.size(); ++c) values << anyValue(r);
        try {
            db.exec(sql, values);
        } catch (const DbError&) {
            // A value the column's type refuses (a text as a rowid): a row left out.
        }
    }
}

// Tables, a view and a trigger an operator may add with another tool, none
// of which spoils the book: a WITHOUT ROWID table whose primary key takes its
// columns in one of several orders (the first two in another order than the
// table declares them, where SQLite 3.40's checks find NULL values that are
// not there in its NOT NULL column, when it has one), with an index of its
// own, rows of every kind, a trigger that writes a table of its own, and a
// view, their names beginning with 外; and a table whose name SQLite reads as
// a number, with an index of its own.
void addOperatorTables(Db& db, QRandomGenerator& r)
{
    static const char* const keys[] = {R"("商品", "倉庫")", R"("数量", "商品", "倉庫")", R"("倉庫", "商品")", R"("倉庫")"};
    db.execScript(QStringLiteral(R"(
        CREATE TABLE "外在庫" ("倉庫" TEXT, "数量" INTEGER%1, "商品" INTEGER, PRIMARY KEY (%2)) WITHOUT ROWID;
        CREATE INDEX "外在庫_数量" ON "外在庫" ("数量" DESC);
        CREATE TABLE "外履歴" ("商品" INTEGER, "数量" INTEGER);
        CREATE TRIGGER "外在庫_履歴" AFTER INSERT ON "外在庫" BEGIN INSERT INTO "外履歴" VALUES (new."商品", new."数量"); END;
        CREATE VIEW "外在庫一覧" AS SELECT "商品", sum("数量") AS "数量" FROM "外在庫" GROUP BY "商品";
        CREATE TABLE "1月" ("日付" TEXT, "金額" INTEGER);
        CREATE INDEX "1月_金額" ON "1月" ("金額", "日付");)")
                      .arg(r.bounded(2) ? QStringLiteral(" NOT NULL") : QString(), QString::fromUtf8(keys[r.bounded(4)])));
    insertRows(db, r, QStringLiteral("外在庫"), {QStringLiteral("倉庫"), QStringLiteral("数量"), QStringLiteral("商品")}, 40);
    insertRows(db, r, QStringLiteral("1月"), {QStringLiteral("日付"), QStringLiteral("金額")}, 30);
}

// Indexes another tool may add with its own collation or function, after
// the rows they index were written: none on a third of the books, one of
// the collation uint on the customers (a table of the program's) on
// another, one of a function and one of REGEXP on the operator's own table
// on the last.
void addIndexesOfAnotherTool(const QString& path, QRandomGenerator& r)
{
    switch (r.bounded(3)) {
    case 1: runAsAnotherTool(path, QStringLiteral(R"(CREATE INDEX "顧客マスタ_uint" ON "顧客マスタ" ("名称" COLLATE uint, "code");)")); break;
    case 2:
        runAsAnotherTool(path, QStringLiteral(R"(
            CREATE INDEX "外履歴_myfn" ON "外履歴" (myfn("商品"));
            CREATE INDEX "外履歴_正規" ON "外履歴" ("数量") WHERE "商品" REGEXP '1';)"));
        break;
    default: break;
    }
}

// A new data file of rows of every kind in the tables the program indexes,
// with tables of an operator's own beside them.
void makeGeneratedBook(const QString& path, QRandomGenerator& r)
{
    Db db = Db::create(path, DbKind::Data);
    db.transaction([&] {
        insertRows(db, r, QStringLiteral("顧客マスタ"), {QStringLiteral("code"), QStringLiteral("名称"), QStringLiteral("電話番号")}, 120);
        insertRows(db, r, QStringLiteral("商品マスタ"), {QStringLiteral("code"), QStringLiteral("名称"), QStringLiteral("単価")}, 80);
        insertRows(db, r, QStringLiteral("コードマスタ"), {QStringLiteral("kcode"), QStringLiteral("code"), QStringLiteral("sname")}, 40);
        insertRows(db, r, QStringLiteral("顧客元帳"),
                   {QStringLiteral("伝票番号"), QStringLiteral("顧客コード"), QStringLiteral("日付"), QStringLiteral("行番号"),
                    QStringLiteral("伝票区分"), QStringLiteral("金額")},
                   300);
        insertRows(db, r, QStringLiteral("顧客元帳ヘッダ"), {QStringLiteral("伝票番号"), QStringLiteral("日付"), QStringLiteral("顧客コード")}, 80);
        insertRows(db, r, QStringLiteral("見積書"),
                   {QStringLiteral("伝票番号"), QStringLiteral("顧客コード"), QStringLiteral("伝票区分"), QStringLiteral("日付"),
                    QStringLiteral("行番号"), QStringLiteral("商品名")},
                   150);
        insertRows(db, r, QStringLiteral("見積書ヘッダ"),
                   {QStringLiteral("伝票番号"), QStringLiteral("日付"), QStringLiteral("顧客コード"), QStringLiteral("名称")}, 60);
        insertRows(db, r, QStringLiteral("伝票価格表"), {QStringLiteral("型番"), QStringLiteral("数量"), QStringLiteral("単価")}, 60);
        insertRows(db, r, QStringLiteral("KtHint"), {QStringLiteral("FormName"), QStringLiteral("CtlName")}, 40);
        addOperatorTables(db, r);
    });
}

// Changes one row behind one of the program's indexes: a value of a column
// the index reads (its key, or the condition of a partial index) set to
// another value, possibly that of another row; a row deleted; a row added.
void spoilBehindAnIndex(const QString& path, QRandomGenerator& r)
{
    QString index, table;
    QStringList columns;
    qint64 rows = 0;
    {
        Db db = Db::openReadOnly(path, DbKind::Data);
        std::vector<std::pair<QString, QString>> indexes;
        QSqlQuery q = db.exec(QStringLiteral("SELECT name, tbl_name FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL AND tbl_name NOT LIKE '外%' ORDER BY name"));
        while (db.next(q)) indexes.emplace_back(q.value(0).toString(), q.value(1).toString());
        std::tie(index, table) = indexes[size_t(r.bounded(int(indexes.size())))];
        QSqlQuery c = db.exec(QStringLiteral("SELECT name FROM pragma_index_info(?)"), {index});
        while (db.next(c)) columns << c.value(0).toString();
        if (db.scalar(QStringLiteral("SELECT partial FROM pragma_index_list(?) WHERE name = ?"), {table, index}).toBool())
            columns << QStringLiteral("伝票区分");
        rows = db.scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(Db::ident(table))).toLongLong();
    }
    const QString t = Db::ident(table);
    const QString column = Db::ident(columns[r.bounded(int(columns.size()))]);
    const qint64 row = 1 + r.bounded(qMax<qint64>(rows, 1)), other = 1 + r.bounded(qMax<qint64>(rows, 1));
    QString sql;
    switch (r.bounded(4)) {
    case 0:
        sql = QStringLiteral("UPDATE OR IGNORE %1 SET %2 = (SELECT %2 FROM %1 WHERE rowid = %3) WHERE rowid = %4").arg(t, column).arg(other).arg(row);
        break;
    case 1: sql = QStringLiteral("DELETE FROM %1 WHERE rowid = %2").arg(t).arg(row); break;
    case 2: sql = QStringLiteral("INSERT OR IGNORE INTO %1 SELECT * FROM %1 WHERE rowid = %2").arg(t).arg(row); break;
    default: {
        const QVariant v = anyValue(r);
        const QString literal = v.isNull()                               ? QStringLiteral("NULL")
                                : v.typeId() == QMetaType::QString       ? QStringLiteral("'%1'").arg(v.toString())
                                : v.typeId() == QMetaType::QByteArray    ? QStringLiteral("x'%1'").arg(QString::fromLatin1(v.toByteArray().toHex()))
                                                                         : v.toString();
        sql = QStringLiteral("UPDATE OR IGNORE %1 SET %2 = %3 WHERE rowid = %4").arg(t, column, literal).arg(row);
        break;
    }
    }
    changeRowsBehindIndex(path, DbKind::Data, index, sql);
}

// The indexes SQLite's full check names, with the other tool's collation
// and functions, or its other lines as they are; but for the NULL values it
// finds where the table, read directly, holds none.
std::set<QString> namedBySQLite(const QString& path)
{
    static const QRegularExpression indexLine(QStringLiteral("^(?:row \\d+ missing from|wrong # of entries in|non-unique entry in) index (.+)$"));
    static const QRegularExpression nullLine(QStringLiteral("^NULL value in ([^.]+)\\.(.+)$"));
    Db db = Db::openReadOnly(path, DbKind::Data);
    std::set<QString> named;
    for (const QString& line : integrityAsAnotherTool(path)) {
        if (line == QLatin1String("ok") || line.startsWith(QLatin1String("*** in database"))) continue;
        if (const QRegularExpressionMatch n = nullLine.match(line); n.hasMatch()) {
            const QString held = QStringLiteral("SELECT count(*) FROM %1 WHERE typeof(%2) = 'null'").arg(Db::ident(n.captured(1)), Db::ident(n.captured(2)));
            if (db.scalar(held).toLongLong() == 0) continue;
        }
        const QRegularExpressionMatch m = indexLine.match(line);
        named.insert(m.hasMatch() ? m.captured(1) : line);
    }
    return named;
}

// The indexes the passes name, or the words of their other findings; the
// what they could not check left out.
std::set<QString> namedByThePasses(const QString& path)
{
    static const QRegularExpression indexWords(QStringLiteral("索引「([^」]+)」"));
    std::set<QString> named;
    for (const FileFinding& f : integrityFindings(path, DbKind::Data, 100)) {
        if (f.kind == FileFinding::Kind::Unchecked) continue;
        const QRegularExpressionMatch m = indexWords.match(f.words);
        named.insert(f.kind == FileFinding::Kind::IndexRows && m.hasMatch() ? m.captured(1) : f.words);
    }
    return named;
}

}  // namespace

Q_DECLARE_METATYPE(Spoil)

class TestFileCheck : public QObject {
    Q_OBJECT

private slots:
    void definitionsAreComparedAsSQLiteReadsThem_data();
    void definitionsAreComparedAsSQLiteReadsThem();
    void indexesAreCheckedAgainstTheirRows_data();
    void indexesAreCheckedAgainstTheirRows();
    void passesAgreeWithSQLitesCheckOnGeneratedBooks();
    void noLimitOfSQLitesHidesAFinding_data();
    void noLimitOfSQLitesHidesAFinding();
    void whatSQLiteMisreadsOrCannotCheckIsToldAsWhatItIs_data();
    void whatSQLiteMisreadsOrCannotCheckIsToldAsWhatItIs();
    void rowsOfWithoutRowidTablesAreReadByTheCheck_data();
    void rowsOfWithoutRowidTablesAreReadByTheCheck();
    void linesAreMatchedWithWholeNames_data();
    void linesAreMatchedWithWholeNames();
    void readsOfATablesRowsScanItsOwnBTree();
    void rowsOfAWideTableCountOnceTowardTheProgress();
};

void TestFileCheck::definitionsAreComparedAsSQLiteReadsThem_data()
{
    QTest::addColumn<Spoil>("change");
    QTest::addColumn<QStringList>("found");

    // The same definitions written otherwise, and what the file holds beyond them.
    QTest::newRow("a trigger in other words") << script(QStringLiteral(R"(
        DROP TRIGGER "商品マスタ_count_update";
        create trigger 商品マスタ_count_update after update on [商品マスタ]
        when not exists (select 1 from ChangeCounterHold where subject = '商品マスタ')
        begin /* counted once */ insert into `ChangeCounter` (subject, counter) values ('商品マスタ', 1)
            on conflict (subject) do update set counter=counter+1; -- as before
        end;)")) << QStringList();
    QTest::newRow("an index in other words") << script(QStringLiteral(R"(
        DROP INDEX "顧客元帳ヘッダ_伝票番号";
        create unique index 顧客元帳ヘッダ_伝票番号 on `顧客元帳ヘッダ`([伝票番号]);)")) << QStringList();
    QTest::newRow("names in other case") << script(QStringLiteral(R"(
        DROP INDEX "KtHint_key"; CREATE INDEX kthint_KEY ON KTHINT (formname, CTLNAME);)")) << QStringList();
    QTest::newRow("a partial index with == for =") << script(QStringLiteral(R"(
        DROP INDEX "顧客元帳_期間消費税";
        CREATE INDEX "顧客元帳_期間消費税" ON "顧客元帳" ("顧客コード", "日付") WHERE "伝票区分" == 15;)")) << QStringList();
    QTest::newRow("what an older program left beside") << script(QStringLiteral(R"(
        CREATE TABLE "古い表" ("x");
        CREATE TRIGGER "古いトリガー" AFTER DELETE ON "顧客マスタ" BEGIN SELECT 1; END;
        ALTER TABLE "顧客マスタ" ADD COLUMN "FAX" TEXT;
        CREATE UNIQUE INDEX "顧客元帳ヘッダ_伝票番号_2" ON "顧客元帳ヘッダ" ("伝票番号", "日付");)")) << QStringList();

    // Other definitions under the same names.
    QTest::newRow("a trigger counting another subject") << script(QStringLiteral(R"(
        DROP TRIGGER "商品マスタ_count_insert";
        CREATE TRIGGER "商品マスタ_count_insert" AFTER INSERT ON "商品マスタ"
          WHEN NOT EXISTS (SELECT 1 FROM "ChangeCounterHold" WHERE "subject" = '商品マスタ') BEGIN
          INSERT INTO "ChangeCounter" ("subject", "counter") VALUES ('商品', 1)
            ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
        END;)")) << QStringList{QStringLiteral("トリガー「商品マスタ_count_insert」の定義が異なります")};
    QTest::newRow("an index on other columns") << script(QStringLiteral(R"(
        DROP INDEX "顧客元帳_伝票区分"; CREATE INDEX "顧客元帳_伝票区分" ON "顧客元帳" ("伝票区分");)"))
                                               << QStringList{QStringLiteral("索引「顧客元帳_伝票区分」の定義が異なります")};
    QTest::newRow("a partial index taking other rows") << script(QStringLiteral(R"(
        DROP INDEX "顧客元帳_期間消費税";
        CREATE INDEX "顧客元帳_期間消費税" ON "顧客元帳" ("顧客コード", "日付") WHERE "伝票区分" = 16;)"))
        << QStringList{QStringLiteral("索引「顧客元帳_期間消費税」の定義が異なります")};
    QTest::newRow("a unique index where the steps make none") << script(QStringLiteral(R"(
        DROP INDEX "顧客マスタ_名称"; CREATE UNIQUE INDEX "顧客マスタ_名称" ON "顧客マスタ" ("名称");)"))
        << QStringList{QStringLiteral("索引「顧客マスタ_名称」の定義が異なります（一意の索引になっています）")};
    QTest::newRow("a column without NOT NULL and its default")
        << rewrite(QStringLiteral("商品マスタ"), QStringLiteral(R"("非課税" INTEGER NOT NULL DEFAULT 0)"), QStringLiteral(R"("非課税" INTEGER)"))
        << QStringList{QStringLiteral("表「商品マスタ」の項目「非課税」の定義が異なります（このプログラム: INTEGER NOT NULL DEFAULT 0、ファイル: INTEGER）")};
    QTest::newRow("a column of another type")
        << rewrite(QStringLiteral("顧客元帳"), QStringLiteral(R"("残高" INTEGER)"), QStringLiteral(R"("残高" TEXT)"))
        << QStringList{QStringLiteral("表「顧客元帳」の項目「残高」の定義が異なります（このプログラム: INTEGER、ファイル: TEXT）")};
    QTest::newRow("another default")
        << rewrite(QStringLiteral("見積書"), QStringLiteral(R"("メモ" INTEGER NOT NULL DEFAULT 0)"), QStringLiteral(R"("メモ" INTEGER NOT NULL DEFAULT 1)"))
        << QStringList{QStringLiteral("表「見積書」の項目「メモ」の定義が異なります（このプログラム: INTEGER NOT NULL DEFAULT 0、ファイル: INTEGER NOT NULL DEFAULT 1）")};
    QTest::newRow("the customer code no longer the key")
        << rewrite(QStringLiteral("顧客マスタ"), QStringLiteral(R"("code" INTEGER NOT NULL PRIMARY KEY)"), QStringLiteral(R"("code" INTEGER NOT NULL)"))
        << QStringList{QStringLiteral("表「顧客マスタ」の主キーが異なります（このプログラム: code、ファイル: なし）")};
    QTest::newRow("the counters' table with rowids")
        << rewrite(QStringLiteral("ChangeCounter"), QStringLiteral(") WITHOUT ROWID"), QStringLiteral(")"))
        << QStringList{QStringLiteral("表「ChangeCounter」の定義が異なります（このプログラム: WITHOUT ROWID、ファイル: なし）")};
    QTest::newRow("missing things are named as what they are") << script(QStringLiteral(R"(
        DROP INDEX "顧客元帳_伝票番号"; DROP TRIGGER "コードマスタ_count_delete"; DROP TABLE "KtHint";
        ALTER TABLE "顧客元帳" DROP COLUMN "残高";)"))
        << QStringList{QStringLiteral("表「顧客元帳」に項目「残高」がありません"), QStringLiteral("索引「顧客元帳_伝票番号」がありません"),
                       QStringLiteral("表「KtHint」がありません"), QStringLiteral("索引「KtHint_key」がありません"),
                       QStringLiteral("トリガー「コードマスタ_count_delete」がありません")};
}

void TestFileCheck::definitionsAreComparedAsSQLiteReadsThem()
{
    QFETCH(Spoil, change);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OzkData1.mdb"));
    makeBook(path);
    change(path);
    Db db = Db::openAsIs(path, DbKind::Data);
    QCOMPARE(wordsOf(schemaFindings(db, DbKind::Data)), found);
}

void TestFileCheck::indexesAreCheckedAgainstTheirRows_data()
{
    QTest::addColumn<Spoil>("spoil");
    // What the passes over an own copy find, read through a memory map or not.
    QTest::addColumn<QStringList>("own");
    const auto same = [](const QString& words) { return QStringList{words}; };

    QTest::newRow("whole") << Spoil([](const QString&) {}) << QStringList();
    const QString header = QStringLiteral("索引「顧客元帳ヘッダ_伝票番号」が表「顧客元帳ヘッダ」の行と一致しません");
    QTest::newRow("slip header 1 renumbered 77 behind its unique index")
        << behindIndex(QStringLiteral("顧客元帳ヘッダ_伝票番号"), QStringLiteral(R"(UPDATE "顧客元帳ヘッダ" SET "伝票番号" = 77 WHERE "伝票番号" = 1)"))
        << same(header);
    const QString names = QStringLiteral("索引「顧客マスタ_名称」が表「顧客マスタ」の行と一致しません");
    QTest::newRow("a row its index lacks")
        << behindIndex(QStringLiteral("顧客マスタ_名称"), QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (900, '新顧客'))"))
        << same(names);
    QTest::newRow("an index entry without its row")
        << behindIndex(QStringLiteral("顧客マスタ_名称"), QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" = 7)")) << same(names);
    const QString taxed = QStringLiteral("索引「顧客元帳_期間消費税」が表「顧客元帳」の行と一致しません");
    QTest::newRow("a partial index holding a row it no longer takes")
        << behindIndex(QStringLiteral("顧客元帳_期間消費税"), QStringLiteral(R"(UPDATE "顧客元帳" SET "伝票区分" = 1 WHERE rowid = 10)"))
        << same(taxed);
    QTest::newRow("a partial index lacking a row it takes")
        << behindIndex(QStringLiteral("顧客元帳_期間消費税"), QStringLiteral(R"(UPDATE "顧客元帳" SET "伝票区分" = 15 WHERE rowid = 11)"))
        << same(taxed);
    QTest::newRow("a partial index, its condition with comments, holding a row it no longer takes")
        << behindIndex(QStringLiteral("顧客元帳_入金"), QStringLiteral(R"(UPDATE "顧客元帳" SET "入金額" = NULL WHERE rowid = 14)"))
        << same(QStringLiteral("索引「顧客元帳_入金」が表「顧客元帳」の行と一致しません"));
    QTest::newRow("a value changed behind an index of numbers")
        << behindIndex(QStringLiteral("数の表_xy"), QStringLiteral(R"(UPDATE "数の表" SET "y" = 3 WHERE "x" = 2.5)"))
        << same(QStringLiteral("索引「数の表_xy」が表「数の表」の行と一致しません"));
    // An index the program makes is read by the passes; one of the
    // operator's own with its table by SQLite's check.
    QTest::newRow("an index of the program's out of order")
        << Spoil([](const QString& dataFile) {
               // Made in descending order, then its statement given back as the program makes it.
               const QString made = schemaStatement(dataFile, DbKind::Data, QStringLiteral("顧客元帳ヘッダ_顧客コード"));
               script(QStringLiteral(R"(DROP INDEX "顧客元帳ヘッダ_顧客コード";
                   CREATE INDEX "顧客元帳ヘッダ_顧客コード" ON "顧客元帳ヘッダ" ("顧客コード" DESC);)"))(dataFile);
               rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("顧客元帳ヘッダ_顧客コード"), made);
           })
        << same(QStringLiteral("索引「顧客元帳ヘッダ_顧客コード」の並び順が壊れています（表「顧客元帳ヘッダ」）"));
    QTest::newRow("an index of the operator's out of order")
        << rewrite(QStringLiteral("顧客マスタ_電話_逆"), QStringLiteral(R"("電話番号" DESC)"), QStringLiteral(R"("電話番号")"))
        << same(QStringLiteral("索引「顧客マスタ_電話_逆」が表「顧客マスタ」の行と一致しません"));
    const QString twice = QStringLiteral("一意の索引「顧客マスタ_住所」に同じ値の行が複数あります（表「顧客マスタ」）");
    QTest::newRow("one value twice in a unique index")
        << rewrite(QStringLiteral("顧客マスタ_住所"), QStringLiteral("CREATE INDEX"), QStringLiteral("CREATE UNIQUE INDEX")) << same(twice);
    const QString lowered = QStringLiteral("索引「商品マスタ_名称_小文字」が表「商品マスタ」の行と一致しません");
    QTest::newRow("an index on an expression")
        << behindIndex(QStringLiteral("商品マスタ_名称_小文字"), QStringLiteral(R"(UPDATE "商品マスタ" SET "名称" = 'Nashi' WHERE "code" = 1)"))
        << same(lowered);
    const QString folded = QStringLiteral("索引「商品マスタ_単位_nocase」が表「商品マスタ」の行と一致しません");
    QTest::newRow("an index with a collation")
        << behindIndex(QStringLiteral("商品マスタ_単位_nocase"), QStringLiteral(R"(UPDATE "商品マスタ" SET "単位" = 'Ton' WHERE "code" = 2)"))
        << same(folded);
    // An index that needs another tool's collation or function is named as
    // not checked; the rest of its table, the program's own indexes of it
    // among them, is checked as always.
    // On a table of the program's, it is in the way of every save into the table too.
    const QString noSaving = QStringLiteral("。この索引がある間は、このプログラムから表「顧客マスタ」に保存できず、読み込めないこともあります（索引を作ったツールで削除してください）");
    const QString needsCollation = QStringLiteral("表「顧客マスタ」の索引「顧客マスタ_uint」は、ほかのツールの照合順序「uint」が必要なため検査できません") + noSaving;
    const QString needsFunction = QStringLiteral("表「顧客マスタ」の索引「顧客マスタ_myfn」は、ほかのツールの関数「myfn」が必要なため検査できません") + noSaving;
    const auto withIndexOfAnotherTool = [](const QString& sql, const Spoil& spoil) {
        return Spoil([=](const QString& dataFile) {
            spoil(dataFile);
            runAsAnotherTool(dataFile, sql);
        });
    };
    const QString uintIndex = QStringLiteral(R"(CREATE INDEX "顧客マスタ_uint" ON "顧客マスタ" ("住所1" COLLATE uint, "名称");)");
    const QString fnIndex = QStringLiteral(R"(CREATE INDEX "顧客マスタ_myfn" ON "顧客マスタ" (myfn("名称")) WHERE myfn("電話番号") > 3;)");
    QTest::newRow("an index of another tool's collation on a program table")
        << withIndexOfAnotherTool(uintIndex, [](const QString&) {}) << same(needsCollation);
    QTest::newRow("an index of another tool's function on a program table")
        << withIndexOfAnotherTool(fnIndex, [](const QString&) {}) << same(needsFunction);
    QTest::newRow("an index of another tool's collation beside a program index of the table out of step")
        << withIndexOfAnotherTool(uintIndex, behindIndex(QStringLiteral("顧客マスタ_名称"), QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" = 7)")))
        << QStringList{names, needsCollation};
    QTest::newRow("an index of another tool's function beside a row a program index lacks")
        << withIndexOfAnotherTool(fnIndex, behindIndex(QStringLiteral("顧客マスタ_名称"), QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (901, '新顧客'))")))
        << QStringList{names, needsFunction};
    const QString outside = QStringLiteral("索引「外の表_v」が表「外の表」の行と一致しません");
    QTest::newRow("an index of a WITHOUT ROWID table")
        << behindIndex(QStringLiteral("外の表_v"), QStringLiteral(R"(INSERT INTO "外の表" VALUES ('d', 'に'))")) << same(outside);
}

void TestFileCheck::indexesAreCheckedAgainstTheirRows()
{
    QFETCH(Spoil, spoil);
    QFETCH(QStringList, own);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OzkData1.mdb"));
    makeBook(path);
    spoil(path);
    // What SQLite's full check says of the file.
    QCOMPARE(integrityOf(path) == QLatin1String("ok"), own.isEmpty());
    QCOMPARE(wordsOf(integrityFindings(path, DbKind::Data)), own);
}

// Books of rows of every storage class, with tables of an operator's own, a
// third whole and the others with one to three rows changed behind the
// program's indexes (and the index of the table whose name SQLite reads as a
// number), then indexes of another tool's collation or function added, from
// a fixed seed: the passes name the same indexes as SQLite's full check (run
// with the other tool's definitions, its NULL values that are not there left
// aside), on every book.
void TestFileCheck::passesAgreeWithSQLitesCheckOnGeneratedBooks()
{
    QRandomGenerator r(20261215);
    QTemporaryDir dir;
    int spoiled = 0;
    for (int book = 0; book < 45; ++book) {
        const QString path = dir.filePath(QStringLiteral("book%1.mdb").arg(book));
        makeGeneratedBook(path, r);
        for (int k = book % 3 == 0 ? 0 : r.bounded(1, 4); k > 0; --k) spoilBehindAnIndex(path, r);
        addIndexesOfAnotherTool(path, r);
        const std::set<QString> sqlite = namedBySQLite(path);
        spoiled += sqlite.empty() ? 0 : 1;
        const std::set<QString> passes = namedByThePasses(path);
        QVERIFY2(passes == sqlite, qPrintable(QStringLiteral("book %1: SQLite: %2; the passes: %3")
                                                  .arg(book)
                                                  .arg(QStringList(sqlite.begin(), sqlite.end()).join(u','),
                                                       QStringList(passes.begin(), passes.end()).join(u','))));
    }
    // Most changes leave their index wrong (some change a row to what it was).
    QVERIFY2(spoiled >= 20, qPrintable(QString::number(spoiled)));
}

// Runs sql as another tool does (operator_indexes.h).
Spoil asAnotherTool(const QString& sql)
{
    return [sql](const QString& dataFile) { runAsAnotherTool(dataFile, sql); };
}

Spoil both(const Spoil& first, const Spoil& second)
{
    return [=](const QString& dataFile) {
        first(dataFile);
        second(dataFile);
    };
}

// The check compared with what it must find.
void compareFindings(const Spoil& spoil, const QStringList& expected)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OzkData1.mdb"));
    makeBook(path);
    spoil(path);
    QCOMPARE(wordsOf(integrityFindings(path, DbKind::Data)), expected);
}

// Lines SQLite gives about what is not damage (NULL values that are not
// there, what the stand-ins of other tools' names say) fill its limits of
// lines: each finding behind them is found all the same.
void TestFileCheck::noLimitOfSQLitesHidesAFinding_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QStringList>("found");

    // The quick check's NULL values that are not there come first when
    // SQLite's order of tables takes the operator's table first.
    for (const char* table : {"外在庫", "在庫", "棚卸", "a", "zz", "倉庫別在庫"})
        QTest::addRow("a NULL in a product beside 30 rows of NULL values that are not there in %s", table)
            << both([table](const QString& dataFile) { addTableOfFalseNulls(dataFile, QString::fromUtf8(table), 30); }, writeNullProductFlag)
            << QStringList{QStringLiteral("NULL value in 商品マスタ.非課税")};
    // 150 rows of them give 300 lines, past the 100 that SQLite's checks
    // give unless told otherwise, before a NULL in a table of the
    // operator's own that only the quick check reads (no index, no pass).
    const Spoil nullInOperatorsTable = [](const QString& dataFile) {
        script(QStringLiteral(R"(CREATE TABLE "記録" ("a" INTEGER NOT NULL); INSERT INTO "記録" VALUES (1), (2);)"))(dataFile);
        writeNullBehindNotNull(dataFile, QStringLiteral("記録"), QStringLiteral(R"("a" INTEGER NOT NULL)"),
                               QStringLiteral(R"(INSERT INTO "記録" VALUES (NULL))"));
    };
    for (const char* table : {"外在庫", "a"})
        QTest::addRow("a NULL in a table of the operator's beside 150 rows of NULL values that are not there in %s", table)
            << both([table](const QString& dataFile) { addTableOfFalseNulls(dataFile, QString::fromUtf8(table), 150); }, nullInOperatorsTable)
            << QStringList{QStringLiteral("NULL value in 記録.a")};

    // SQLite's check of the table stops after 100 lines about the index it
    // cannot check (its stand-in orders otherwise) before the last row.
    const QString names = QStringLiteral("索引「顧客マスタ_名称」が表「顧客マスタ」の行と一致しません");
    const Spoil lastCustomerRenamed = behindIndex(QStringLiteral("顧客マスタ_名称"),
                                                  QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = '改名' WHERE "code" = (SELECT max("code") FROM "顧客マスタ"))"));
    QTest::newRow("an index of another tool's function beside the program's index stale at its last row")
        << both(lastCustomerRenamed, asAnotherTool(QStringLiteral(R"(CREATE INDEX "顧客マスタ_myfn" ON "顧客マスタ" (myfn("名称"));)")))
        << QStringList{names, QStringLiteral("表「顧客マスタ」の索引「顧客マスタ_myfn」は、ほかのツールの関数「myfn」が必要なため検査できません。"
                                             "この索引がある間は、このプログラムから表「顧客マスタ」に保存できず、読み込めないこともあります（索引を作ったツールで削除してください）")};
    // A table of 150 rows with an index of an expression whose last row
    // changed behind it, then an index of another tool's collation.
    const auto staleBesideCollation = [](const QString& table) {
        return Spoil([table](const QString& dataFile) {
            const QString t = Db::ident(table);
            script(QStringLiteral(R"(
                CREATE TABLE %1 ("a" TEXT);
                WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 150) INSERT INTO %1 SELECT 'a' || "i" FROM "n";
                CREATE INDEX %2 ON %1 (lower("a"));)")
                       .arg(t, Db::ident(table + QStringLiteral("_小文字"))))(dataFile);
            changeRowsBehindIndex(dataFile, DbKind::Data, table + QStringLiteral("_小文字"), QStringLiteral(R"(UPDATE %1 SET "a" = 'Z' WHERE rowid = 150)").arg(t));
            runAsAnotherTool(dataFile, QStringLiteral(R"(CREATE INDEX %1 ON %2 ("a" COLLATE uint);)").arg(Db::ident(table + QStringLiteral("_u")), t));
        });
    };
    const auto staleAndNotChecked = [](const QString& table) {
        return QStringList{QStringLiteral("索引「%1_小文字」が表「%1」の行と一致しません").arg(table),
                           QStringLiteral("表「%1」の索引「%1_u」は、ほかのツールの照合順序「uint」が必要なため検査できません").arg(table)};
    };
    QTest::newRow("an index of the operator's stale at the last row behind 100 lines of an index of another tool's collation")
        << staleBesideCollation(QStringLiteral("番号")) << staleAndNotChecked(QStringLiteral("番号"));
    // SQLite reads a table's name that begins with digits as the number of
    // lines its check gives, and checks the whole file with it.
    for (const char* table : {"1月", "2024年度売上", "-1期"})
        QTest::addRow("a table named %s, its index stale beside an index of another tool's collation", table)
            << staleBesideCollation(QString::fromUtf8(table)) << staleAndNotChecked(QString::fromUtf8(table));
}

void TestFileCheck::noLimitOfSQLitesHidesAFinding()
{
    QFETCH(Spoil, spoil);
    QFETCH(QStringList, found);
    compareFindings(spoil, found);
}

// SQLite 3.40 finds NULL values in a WITHOUT ROWID table where none are: a
// file with nothing else is sound, and a real one is found. What needs
// another tool's collation or function, wherever it stands, is named as not
// checked, as the operator wrote it; names that are no calls (a column's
// type, a table's name before its columns) are never taken for any.
void TestFileCheck::whatSQLiteMisreadsOrCannotCheckIsToldAsWhatItIs_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("a table keyed by its id after its NOT NULL name") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "担当" ("名前" TEXT NOT NULL, "id" INTEGER PRIMARY KEY) WITHOUT ROWID;
        INSERT INTO "担当" VALUES ('山田', 1), ('佐藤', 2);)")) << QStringList();
    QTest::newRow("a table keyed by its last column first, a NOT NULL column after")
        << Spoil([](const QString& dataFile) { addTableOfFalseNulls(dataFile, QStringLiteral("在庫"), 300); }) << QStringList();
    QTest::newRow("the same with a NULL in the NOT NULL column") << Spoil([](const QString& dataFile) {
        addTableOfFalseNulls(dataFile, QStringLiteral("在庫"), 300);
        writeNullBehindNotNull(dataFile, QStringLiteral("在庫"), QStringLiteral(R"("数量" INTEGER NOT NULL)"),
                               QStringLiteral(R"(UPDATE "在庫" SET "数量" = NULL WHERE "商品" = 299)"));
    }) << QStringList{QStringLiteral("NULL value in 在庫.数量")};

    const auto notChecked = [](const QString& what, const QString& needs) {
        return QStringList{QStringLiteral("%1は、ほかのツールの%2が必要なため検査できません").arg(what, needs)};
    };
    QTest::newRow("a table keyed WITHOUT ROWID by another tool's collation") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "鍵" ("k" TEXT COLLATE uint PRIMARY KEY, "v") WITHOUT ROWID;
        CREATE INDEX "鍵_v" ON "鍵" ("v");
        INSERT INTO "鍵" VALUES ('b', 1), ('a', 2), ('c', 3);)"))
        << QStringList{QStringLiteral("表「鍵」の主キー（k）は、ほかのツールの照合順序「uint」が必要なため検査できません"),
                       QStringLiteral("表「鍵」の索引「鍵_v」は、ほかのツールの照合順序「uint」が必要なため検査できません")};
    QTest::newRow("a UNIQUE constraint by another tool's collation") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "符号" ("a" TEXT, UNIQUE ("a" COLLATE uint));
        INSERT INTO "符号" VALUES ('b'), ('a');)")) << notChecked(QStringLiteral("表「符号」の一意の制約（a）"), QStringLiteral("照合順序「uint」"));
    QTest::newRow("a partial index whose condition takes another tool's collation") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "札" ("a" TEXT, "b" TEXT);
        INSERT INTO "札" VALUES ('1', 'x'), ('2', 'X'), ('3', 'y');
        CREATE INDEX "札_条件" ON "札" ("a") WHERE "b" = 'x' COLLATE uint;)"))
        << notChecked(QStringLiteral("表「札」の索引「札_条件」"), QStringLiteral("照合順序「uint」"));
    QTest::newRow("a partial index whose condition names another tool's collation as a string") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "札" ("a" TEXT, "b" TEXT);
        INSERT INTO "札" VALUES ('1', 'x'), ('2', 'X'), ('3', 'y');
        CREATE INDEX "札_条件" ON "札" ("a") WHERE "b" = 'x' COLLATE 'uint';)"))
        << notChecked(QStringLiteral("表「札」の索引「札_条件」"), QStringLiteral("照合順序「uint」"));
    QTest::newRow("two partial indexes whose conditions take the same collation of another tool") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "札" ("a" TEXT, "b" TEXT);
        INSERT INTO "札" VALUES ('1', 'x'), ('2', 'X'), ('3', 'y');
        CREATE INDEX "札_条件" ON "札" ("a") WHERE "b" = 'x' COLLATE uint;
        CREATE INDEX "札_条件2" ON "札" ("b") WHERE "a" > '1' COLLATE uint;)"))
        << QStringList{notChecked(QStringLiteral("表「札」の索引「札_条件」"), QStringLiteral("照合順序「uint」"))[0],
                       notChecked(QStringLiteral("表「札」の索引「札_条件2」"), QStringLiteral("照合順序「uint」"))[0]};
    // A collation named inside a column's CHECK or DEFAULT is not the column's:
    // its plain indexes are checked as always.
    QTest::newRow("a collation inside columns' CHECK and DEFAULT, each column indexed")
        << Spoil(addTableNamingACollationInsideItsColumns) << QStringList();
    for (const char* column : {"a", "b"})
        QTest::addRow("the same with the index of its column %s stale", column)
            << Spoil([column](const QString& dataFile) { addTableNamingACollationInsideItsColumnsStale(dataFile, QString::fromUtf8(column)); })
            << QStringList{QStringLiteral("索引「品目_%1」が表「品目」の行と一致しません").arg(QString::fromUtf8(column))};
    QTest::newRow("a partial index by REGEXP, as the sqlite3 shell makes one") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "札" ("a" TEXT, "b" TEXT);
        INSERT INTO "札" VALUES ('1', 'xa'), ('2', 'ya'), ('3', 'xb');
        CREATE INDEX "札_正規" ON "札" ("a") WHERE "b" REGEXP '^x';)"))
        << notChecked(QStringLiteral("表「札」の索引「札_正規」"), QStringLiteral("関数「REGEXP」"));
    QTest::newRow("an index of a generated column of another tool's function") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "長さ" ("a" TEXT, "n" INTEGER GENERATED ALWAYS AS (myfn("a")) VIRTUAL);
        INSERT INTO "長さ" ("a") VALUES ('a'), ('bbb'), ('cc');
        CREATE INDEX "長さ_n" ON "長さ" ("n");)")) << notChecked(QStringLiteral("表「長さ」の索引「長さ_n」"), QStringLiteral("関数「myfn」"));
    QTest::newRow("a NOT NULL generated column of another tool's function") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "長さ" ("a" TEXT, "n" INTEGER GENERATED ALWAYS AS (myfn("a")) VIRTUAL NOT NULL);
        INSERT INTO "長さ" ("a") VALUES ('a'), ('bbb');)")) << notChecked(QStringLiteral("表「長さ」の項目「n」"), QStringLiteral("関数「myfn」"));
    const QString longName = QString(300, u'f');
    QTest::newRow("an index of a function whose name is past 255 characters") << Spoil([longName](const QString& dataFile) {
        runAsAnotherTool(dataFile, QStringLiteral(R"(
            CREATE TABLE "長名" ("a" TEXT); INSERT INTO "長名" VALUES ('a'), ('bb');
            CREATE INDEX "長名_f" ON "長名" (myfn("a"));)"));
        // No tool can make such a function: the statement is written past SQLite.
        rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("長名_f"),
                               QStringLiteral(R"(CREATE INDEX "長名_f" ON "長名" (%1("a")))").arg(longName));
    }) << notChecked(QStringLiteral("表「長名」の索引「長名_f」"), QStringLiteral("関数「%1…（300文字）」").arg(QString(40, u'f')));
    QTest::newRow("a NOT NULL generated column of a function whose name is past 255 characters") << Spoil([longName](const QString& dataFile) {
        runAsAnotherTool(dataFile, QStringLiteral(R"(
            CREATE TABLE "長名" ("a" TEXT, "n" INTEGER GENERATED ALWAYS AS (myfn("a")) VIRTUAL NOT NULL);
            INSERT INTO "長名" ("a") VALUES ('a'), ('bb');)"));
        rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("長名"),
                               QStringLiteral(R"(CREATE TABLE "長名" ("a" TEXT, "n" INTEGER GENERATED ALWAYS AS (%1("a")) VIRTUAL NOT NULL))").arg(longName));
    }) << QStringList{QStringLiteral("表「長名」の項目「n」は、ほかのツールの関数「%1…（300文字）」が必要なため検査できません").arg(QString(40, u'f')),
                      QStringLiteral("ファイルのページとレコードは、検査にほかのツールの関数「%1…（300文字）」が必要なため検査できません").arg(QString(40, u'f'))};
    QTest::newRow("a trigger of another tool's function on a program table")
        << asAnotherTool(QStringLiteral(R"(CREATE TRIGGER "顧客マスタ_外" AFTER INSERT ON "顧客マスタ" BEGIN SELECT myfn(new."名称"); END;)"))
        << QStringList{QStringLiteral("表「顧客マスタ」のトリガー「顧客マスタ_外」は、ほかのツールの関数「myfn」を使います。"
                                      "このトリガーがある間は、このプログラムから表「顧客マスタ」に保存できません（トリガーを作ったツールで削除してください）")};
    const auto trigger = [](const QString& name, const QString& needs) {
        return QStringList{QStringLiteral("表「顧客マスタ」のトリガー「%1」は、ほかのツールの%2を使います。"
                                          "このトリガーがある間は、このプログラムから表「顧客マスタ」に保存できません（トリガーを作ったツールで削除してください）")
                               .arg(name, needs)};
    };
    QTest::newRow("a trigger on a program table calling another tool's function after JOIN … ON")
        << Spoil(addTriggerJoiningOnAFunction) << trigger(QStringLiteral("顧客マスタ_結合"), QStringLiteral("関数「myfn」"));
    QTest::newRow("a trigger on a program table naming another tool's collation as a string")
        << Spoil(addTriggerComparingByACollationString) << trigger(QStringLiteral("顧客マスタ_照合"), QStringLiteral("照合順序「uint」"));
    QTest::newRow("a CHECK constraint of a program table calling another tool's function")
        << Spoil(addCheckCallingAFunction)
        << QStringList{QStringLiteral("表「顧客マスタ」の定義（CHECK 制約など）は、ほかのツールの関数「myfn」を使います。"
                                      "この定義がある間は、このプログラムから表「顧客マスタ」に保存できません（定義を変えたツールで元に戻してください）")};
    // What every save of a customer computes or runs is in the way of it,
    // whatever its column takes; the same made of what the program has is not.
    const auto column = [](const QString& needs) {
        return QStringList{QStringLiteral("表「顧客マスタ」の項目「外」は、ほかのツールの%1が必要なため検査できません。"
                                          "この項目がある間は、このプログラムから表「顧客マスタ」に保存できず、読み込めないこともあります（項目を作ったツールで削除してください）")
                               .arg(needs)};
    };
    QTest::newRow("a nullable generated column of a program table calling another tool's function")
        << Spoil([](const QString& dataFile) { addGeneratedColumnOfAnotherTool(dataFile, QStringLiteral(R"(myfn("名称"))")); })
        << column(QStringLiteral("関数「myfn」"));
    QTest::newRow("a nullable generated column of a program table comparing by another tool's collation")
        << Spoil([](const QString& dataFile) { addGeneratedColumnOfAnotherTool(dataFile, QStringLiteral(R"("名称" < 'M' COLLATE uint)")); })
        << column(QStringLiteral("照合順序「uint」"));
    QTest::newRow("a nullable generated column of a program table of SQLite's own function and collation")
        << Spoil([](const QString& dataFile) { addGeneratedColumnOfAnotherTool(dataFile, QStringLiteral(R"(length("名称") + ("名称" < 'M' COLLATE NOCASE))")); })
        << QStringList();
    QTest::newRow("a trigger on a program table inserting into a virtual table of another tool's module")
        << Spoil([](const QString& dataFile) { addTriggerWritingAVirtualTable(dataFile, QStringLiteral(R"(INSERT INTO "書庫" ("name", "data") VALUES (new."名称", new."住所1"))")); })
        << trigger(QStringLiteral("顧客マスタ_書庫"), QStringLiteral("モジュール「zipfile」"));
    for (const char* write : {R"(DELETE FROM "書庫" WHERE "name" = old."名称")", R"(UPDATE "書庫" SET "data" = new."住所1" WHERE "name" = new."名称")",
                              R"(INSERT INTO "記録" SELECT "name", "data" FROM "書庫" WHERE "name" = new."名称")"})
        QTest::addRow("a trigger on a program table running %s", write)
            << Spoil([write](const QString& dataFile) { addTriggerWritingAVirtualTable(dataFile, QString::fromUtf8(write)); })
            << QStringList{QStringLiteral("仮想表「書庫」は、ほかのツールのモジュール「zipfile」を使います。"
                                          "この仮想表を使うトリガーがある間は、このプログラムから表「顧客マスタ」に保存できません（仮想表とトリガーを作ったツールで削除してください）")};
    QTest::newRow("a trigger on a program table writing an ordinary table beside a virtual table of another tool's module")
        << Spoil([](const QString& dataFile) { addTriggerWritingAVirtualTable(dataFile, QStringLiteral(R"(INSERT INTO "記録" VALUES (new."名称", new."住所1"))")); })
        << QStringList();
    QTest::newRow("triggers on a program table writing a virtual table of SQLite's own module") << asAnotherTool(QStringLiteral(R"(
        CREATE VIRTUAL TABLE "全文" USING fts5("名称");
        CREATE TRIGGER "顧客マスタ_全文" AFTER INSERT ON "顧客マスタ" BEGIN INSERT INTO "全文" ("rowid", "名称") VALUES (new."code", new."名称"); END;
        CREATE TRIGGER "顧客マスタ_全文消去" AFTER DELETE ON "顧客マスタ" BEGIN DELETE FROM "全文" WHERE "rowid" = old."code"; END;)"))
        << QStringList();
    // A trigger naming a table the file lacks is the operator's own to mend: not asked about here.
    QTest::newRow("a trigger on a program table writing a table the file lacks")
        << asAnotherTool(QStringLiteral(R"(CREATE TRIGGER "顧客マスタ_無" AFTER UPDATE ON "顧客マスタ" BEGIN INSERT INTO "無い表" VALUES (new."名称"); END;)"))
        << QStringList();
    // A column of the program's declared with another tool's collation: reads that order by it fail.
    QTest::newRow("the customers' ふりがな declared with another tool's collation")
        << Spoil([](const QString& dataFile) { collateCustomersKana(dataFile, QStringLiteral("uint")); })
        << QStringList{QStringLiteral("表「顧客マスタ」の項目「ふりがな」は、ほかのツールの照合順序「uint」を使います。"
                                      "この項目の照合順序がある間は、このプログラムで表「顧客マスタ」を読み込めないことがあります（照合順序を変えたツールで元に戻してください）")};
    for (const char* collation : {"KANA", "NOCASE", "\"binary\""})
        QTest::addRow("the customers' ふりがな declared with the collation %s the program has", collation)
            << Spoil([collation](const QString& dataFile) { collateCustomersKana(dataFile, QString::fromUtf8(collation)); }) << QStringList();
    // An index of the operator's table that a trigger on a program table
    // writes is in the way of saving into the program table, not the trigger.
    QTest::newRow("a trigger on a program table writing a table with an index of another tool's function") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "記録" ("x" TEXT);
        CREATE INDEX "記録_f" ON "記録" (myfn("x"));
        CREATE TRIGGER "顧客マスタ_記録" AFTER INSERT ON "顧客マスタ" BEGIN INSERT INTO "記録" VALUES (new."名称"); END;)"))
        << QStringList{QStringLiteral("表「記録」の索引「記録_f」は、ほかのツールの関数「myfn」が必要なため検査できません。"
                                      "この索引がある間は、このプログラムから表「顧客マスタ」に保存できません（索引を作ったツールで削除してください）")};
    QTest::newRow("a trigger of another tool's function on the operator's own table") << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "記録" ("a" TEXT);
        CREATE TRIGGER "記録_外" AFTER INSERT ON "記録" BEGIN SELECT myfn(new."a"); END;)")) << QStringList();
    // Names of collations and functions are compared as SQLite compares
    // them, whatever their case: the program's own and SQLite's are none of
    // another tool's, and another tool's is named as the operator wrote it.
    QTest::newRow("collations and functions named in another case than they are defined in")
        << both(script(QStringLiteral(R"(
        CREATE TABLE "大小" ("a" TEXT, "b" TEXT);
        INSERT INTO "大小" VALUES ('b', 'x'), ('A', 'y'), ('c', 'X'), ('あ', 'z'), ('ア', 'Y');
        CREATE INDEX "大小_nocase" ON "大小" ("a" COLLATE nocase);
        CREATE INDEX "大小_kana" ON "大小" ("a" COLLATE kana);
        CREATE INDEX "大小_fold" ON "大小" (kana_fold("a"));)")),
                asAnotherTool(QStringLiteral(R"(CREATE INDEX "大小_u" ON "大小" ("a" COLLATE UINT, "b" COLLATE uint);)")))
        << notChecked(QStringLiteral("表「大小」の索引「大小_u」"), QStringLiteral("照合順序「UINT」"));
    // Names before "(" that are no calls, in a file that needs another tool's collation elsewhere.
    QTest::newRow("a column's type, a cast's type, a table's and a common table expression's name are no calls")
        << asAnotherTool(QStringLiteral(R"(
        CREATE TABLE "価格" ("額" NUMERIC(10,2) NOT NULL, "名" VARCHAR(20), "符" CHAR(3) COLLATE NOCASE);
        INSERT INTO "価格" VALUES (1.5, 'a', 'x'), (2, 'b', 'y');
        CREATE INDEX "価格_文字" ON "価格" (CAST("額" AS VARCHAR(10)), "符");
        CREATE TABLE "価格記録"("額" DECIMAL(10, 2));
        CREATE TRIGGER "価格_記録" AFTER INSERT ON "価格" BEGIN
          INSERT INTO "価格記録"("額") WITH "c"("x") AS (SELECT new."額") SELECT "x" FROM "c";
        END;
        CREATE TRIGGER "顧客マスタ_記録" AFTER INSERT ON "顧客マスタ" BEGIN
          INSERT INTO "価格記録"("額") SELECT CAST(new."code" AS NUMERIC(10, 2));
        END;
        CREATE TABLE "番号" ("a" TEXT); CREATE INDEX "番号_u" ON "番号" ("a" COLLATE uint);)"))
        << notChecked(QStringLiteral("表「番号」の索引「番号_u」"), QStringLiteral("照合順序「uint」"));
}

void TestFileCheck::whatSQLiteMisreadsOrCannotCheckIsToldAsWhatItIs()
{
    QFETCH(Spoil, spoil);
    QFETCH(QStringList, found);
    compareFindings(spoil, found);
}

// A table of the operator's own kept WITHOUT ROWID, its key first, with an
// index of its NOT NULL column made by indexSql (as another tool writes
// it): a NULL written into that column behind SQLite's back and behind the
// index, which still holds the value the row had (and covers every column
// SQLite's NOT NULL check of the table reads).
Spoil nullBehindCoveringIndex(const QString& index, const QString& indexSql)
{
    return [=](const QString& dataFile) {
        const QString table = QStringLiteral("外表");
        runAsAnotherTool(dataFile, QStringLiteral(R"(
            CREATE TABLE "外表" ("k" INTEGER PRIMARY KEY, "b" TEXT NOT NULL, "c" TEXT) WITHOUT ROWID;
            WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 30) INSERT INTO "外表" SELECT "i", 'b' || "i", 'c' FROM "n";)")
                                       + indexSql);
        const QString made = schemaStatement(dataFile, DbKind::Data, table);
        rewriteSchemaStatement(dataFile, DbKind::Data, table, QString(made).replace(QStringLiteral(" NOT NULL"), QString()));
        changeRowsBehindIndex(dataFile, DbKind::Data, index, QStringLiteral(R"(UPDATE "外表" SET "b" = NULL WHERE "k" = 2)"));
        rewriteSchemaStatement(dataFile, DbKind::Data, table, made);
    };
}

// SQLite 3.40's checks misread the columns of a WITHOUT ROWID table stored
// after the one they read first (the last declared): they take each for its
// default, NULL without one. The check reads every NOT NULL column and every
// column of a STRICT table itself, from the table's own rows (never an index
// that covers the columns), and finds what SQLite does not see; a sound file
// is taken.
void TestFileCheck::rowsOfWithoutRowidTablesAreReadByTheCheck_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("a NOT NULL column with a default before the key")
        << Spoil([](const QString& dataFile) { addTableWithDefaultBeforeItsKey(dataFile, false); }) << QStringList();
    QTest::newRow("a NULL in a NOT NULL column with a default before the key, which SQLite reads as its default")
        << Spoil([](const QString& dataFile) { addTableWithDefaultBeforeItsKey(dataFile, true); }) << QStringList{QStringLiteral("NULL value in 担当.名前")};
    QTest::newRow("a STRICT table keyed by its last column")
        << Spoil([](const QString& dataFile) { addStrictTableKeyedLast(dataFile, false); }) << QStringList();
    QTest::newRow("a text in an INTEGER column of a STRICT table keyed by its last column, which SQLite reads as NULL")
        << Spoil([](const QString& dataFile) { addStrictTableKeyedLast(dataFile, true); })
        << QStringList{QStringLiteral("non-INTEGER value in 単価表.単価")};
    QTest::newRow("a NULL behind an index of the column")
        << nullBehindCoveringIndex(QStringLiteral("外表_b"), QStringLiteral(R"(CREATE INDEX "外表_b" ON "外表" ("b");)"))
        << QStringList{QStringLiteral("NULL value in 外表.b"), QStringLiteral("索引「外表_b」が表「外表」の行と一致しません")};
    QTest::newRow("a NULL behind an index of the column of another tool's collation")
        << nullBehindCoveringIndex(QStringLiteral("外表_u"), QStringLiteral(R"(CREATE INDEX "外表_u" ON "外表" ("b" COLLATE uint);)"))
        << QStringList{QStringLiteral("NULL value in 外表.b"),
                       QStringLiteral("表「外表」の索引「外表_u」は、ほかのツールの照合順序「uint」が必要なため検査できません")};
    // SQLite's quick check is left at its first line about such a table (here
    // at its first row); the check reads the rows of the tables after it.
    QTest::newRow("a NULL in an estimate, whose rows SQLite's quick check reads after a WITHOUT ROWID table's it leaves")
        << both([](const QString& dataFile) { addTableOfFalseNulls(dataFile, QStringLiteral("a"), 30); },
                [](const QString& dataFile) {
                    writeNullBehindNotNull(dataFile, QStringLiteral("見積書"), QStringLiteral(R"("メモ" INTEGER NOT NULL DEFAULT 0)"),
                                           QStringLiteral(R"(INSERT INTO "見積書" ("伝票番号", "伝票区分", "日付", "行番号", "商品名", "メモ")
                                                             VALUES (1, 1, '2026/01/05', 1, '品', NULL))"));
                })
        << QStringList{QStringLiteral("NULL value in 見積書.メモ")};
    // The order of the rows of a table that has no index beside its key.
    QTest::newRow("rows in the order of another key than the table's")
        << Spoil([](const QString& dataFile) {
               runAsAnotherTool(dataFile, QStringLiteral(R"(
                   CREATE TABLE "順" ("k" INTEGER, "v" TEXT NOT NULL, PRIMARY KEY ("k" DESC)) WITHOUT ROWID;
                   WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 30) INSERT INTO "順" SELECT "i", 'v' FROM "n";)"));
               rewrite(QStringLiteral("順"), QStringLiteral(R"(PRIMARY KEY ("k" DESC))"), QStringLiteral(R"(PRIMARY KEY ("k"))"))(dataFile);
           })
        << QStringList{QStringLiteral("row not in PRIMARY KEY order for 順")};
    QTest::newRow("two rows of one key") << Spoil([](const QString& dataFile) {
        runAsAnotherTool(dataFile, QStringLiteral(R"(
            CREATE TABLE "重複" ("k" INTEGER PRIMARY KEY, "v" TEXT NOT NULL) WITHOUT ROWID;
            WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 10) INSERT INTO "重複" SELECT "i", 'v' FROM "n";)"));
        // Keyed by both columns while the second row of key 3 is written.
        const QString made = schemaStatement(dataFile, DbKind::Data, QStringLiteral("重複"));
        rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("重複"),
                               QString(made).replace(QStringLiteral(R"("k" INTEGER PRIMARY KEY, "v" TEXT NOT NULL))"),
                                                     QStringLiteral(R"("k" INTEGER, "v" TEXT NOT NULL, PRIMARY KEY ("k", "v")))")));
        runAsAnotherTool(dataFile, QStringLiteral(R"(INSERT INTO "重複" VALUES (3, 'w'))"));
        rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("重複"), made);
    }) << QStringList{QStringLiteral("row not in PRIMARY KEY order for 重複")};
    // The order compares a key's values as they are stored: a number written
    // as text into an INTEGER key stands after every number, and is told as
    // its type alone.
    QTest::newRow("a number as text in an INTEGER key") << Spoil([](const QString& dataFile) {
        runAsAnotherTool(dataFile, QStringLiteral(R"(
            CREATE TABLE "番号" ("k" INTEGER PRIMARY KEY, "v" TEXT) WITHOUT ROWID;
            WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 10) INSERT INTO "番号" SELECT "i", 'v' FROM "n";)"));
        const QString made = schemaStatement(dataFile, DbKind::Data, QStringLiteral("番号"));
        rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("番号"),
                               QString(made).replace(QStringLiteral(R"("k" INTEGER)"), QStringLiteral(R"("k" TEXT)")));
        runAsAnotherTool(dataFile, QStringLiteral(R"(INSERT INTO "番号" VALUES ('5', '五'))"));
        rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("番号"), made);
    }) << QStringList{QStringLiteral("TEXT value in 番号.k")};
    // A NOT NULL column that takes any value: of no type, ANY in a STRICT table.
    for (const char* strict : {"", " STRICT,"})
        QTest::addRow("a NULL in a NOT NULL column of %s", *strict ? "type ANY in a STRICT table" : "no type") << Spoil([strict](const QString& dataFile) {
            const QString column = *strict ? QStringLiteral(R"("v" ANY NOT NULL)") : QStringLiteral(R"("v" NOT NULL)");
            runAsAnotherTool(dataFile, QStringLiteral(R"(
                CREATE TABLE "無型" ("k" INTEGER PRIMARY KEY, %1)%2 WITHOUT ROWID;
                WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 10) INSERT INTO "無型" SELECT "i", x'00' FROM "n";)")
                                           .arg(column, QString::fromUtf8(strict)));
            writeNullBehindNotNull(dataFile, QStringLiteral("無型"), column, QStringLiteral(R"(UPDATE "無型" SET "v" = NULL WHERE "k" = 4)"));
        }) << QStringList{QStringLiteral("NULL value in 無型.v")};
    // A table of any width SQLite allows is read whole, every column's value at once.
    for (int columns : {126, 200, 1000, 2000}) {
        const auto wide = [columns](WideFault fault, int keyColumns = 1) {
            return Spoil([=](const QString& dataFile) { addWideTable(dataFile, columns, fault, keyColumns); });
        };
        QTest::addRow("a table of %d columns", columns) << wide(WideFault::None) << QStringList();
        QTest::addRow("a NULL in the last of %d columns", columns) << wide(WideFault::Null)
                                                                  << QStringList{QStringLiteral("NULL value in 広表.c%1").arg(columns)};
        const int lastInteger = columns % 2 ? columns : columns - 1;
        QTest::addRow("a number as text in the last INTEGER column of %d", columns)
            << wide(WideFault::NumberAsText) << QStringList{QStringLiteral("TEXT value in 広表.c%1").arg(lastInteger)};
        QTest::addRow("a table of %d columns keyed by all of them", columns) << wide(WideFault::None, columns) << QStringList();
        QTest::addRow("a table of %d columns in the order of another key of all of them", columns)
            << wide(WideFault::KeyOrder, columns) << QStringList{QStringLiteral("row not in PRIMARY KEY order for 広表")};
        // SQLite 3.40's checks read every other column as NULL in every row.
        const auto keyedByLast = [columns](WideFault fault) {
            return Spoil([=](const QString& dataFile) { addWideTable(dataFile, columns, fault, 1, true); });
        };
        QTest::addRow("a table of %d columns keyed by its last", columns) << keyedByLast(WideFault::None) << QStringList();
        QTest::addRow("a NULL in the column before the key of a table of %d columns keyed by its last", columns)
            << keyedByLast(WideFault::Null) << QStringList{QStringLiteral("NULL value in 広表.c%1").arg(columns - 1)};
    }
}

void TestFileCheck::rowsOfWithoutRowidTablesAreReadByTheCheck()
{
    QFETCH(Spoil, spoil);
    QFETCH(QStringList, found);
    compareFindings(spoil, found);
}

// Names that are not words: a line of SQLite's is matched against every
// table, index and column of the file, a name taken whole whatever it holds
// (a dot, a line break); a line that fits none, or more than one but for
// each of them a NULL that is not there, stands as damage.
void TestFileCheck::linesAreMatchedWithWholeNames_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("a NULL in a's column b.c beside a WITHOUT ROWID table a.b whose NULL values in c are not there")
        << Spoil([](const QString& dataFile) { addTablesWhoseColumnsReadAlike(dataFile, true); }) << QStringList{QStringLiteral("NULL value in a.b.c")};
    QTest::newRow("a WITHOUT ROWID table a.b whose NULL values in c are not there beside a's column b.c")
        << Spoil([](const QString& dataFile) { addTablesWhoseColumnsReadAlike(dataFile, false); }) << QStringList();
    QTest::newRow("a WITHOUT ROWID table named over two lines, its NULL values not there")
        << Spoil([](const QString& dataFile) { addTableNamedOverTwoLines(dataFile, false); }) << QStringList();
    QTest::newRow("a NULL in a WITHOUT ROWID table named over two lines")
        << Spoil([](const QString& dataFile) { addTableNamedOverTwoLines(dataFile, true); }) << QStringList{QStringLiteral("NULL value in 在庫\n一覧.数量")};
    QTest::newRow("a stale index named over two lines on a table named with digits")
        << Spoil(addStaleIndexNamedOverTwoLines) << QStringList{QStringLiteral("索引「1月の\n金額」が表「1月」の行と一致しません")};
}

void TestFileCheck::linesAreMatchedWithWholeNames()
{
    QFETCH(Spoil, spoil);
    QFETCH(QStringList, found);
    compareFindings(spoil, found);
}

namespace {

// Every statement prepared on every connection while the check runs.
struct Traced {
    std::mutex mutex;
    QStringList statements;
};
Traced& traced()
{
    static Traced t;
    return t;
}

int traceStatement(unsigned, void*, void*, void* sql)
{
    const std::lock_guard<std::mutex> lock(traced().mutex);
    traced().statements << QString::fromUtf8(static_cast<const char*>(sql));
    return 0;
}

int traceConnection(sqlite3* h, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

void noFunction(sqlite3_context*, int, sqlite3_value**) {}
void noFinal(sqlite3_context*) {}

// SQLite's plan of sql on the file at path, line by line ("SCAN t USING
// COVERING INDEX i"); the functions of the check's passes given as they are
// named, for the plan.
QStringList planOf(const QString& path, const QString& sql)
{
    sqlite3* h = nullptr;
    QStringList plan;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* aggregate : {"ozk_row_faults", "ozk_entries", "ozk_index_walk"})
            sqlite3_create_function_v2(h, aggregate, -1, SQLITE_UTF8, nullptr, nullptr, noFunction, noFinal, nullptr);
        sqlite3_create_function_v2(h, "ozk_numeric_text", 1, SQLITE_UTF8, nullptr, noFunction, nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        else plan << QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return plan;
}

}  // namespace

// Every read of the check meant to be of a table's own rows ("NOT INDEXED",
// or by the index that is a WITHOUT ROWID table's primary key) is, by
// SQLite's plan, a scan of the table itself, never of an index that covers
// the columns it reads; a read of an index is one of that index. The file
// holds WITHOUT ROWID tables with such indexes, one whose NULL values in
// SQLite's check are not there, one of 300 columns, and a real NULL in a
// table with rowids.
void TestFileCheck::readsOfATablesRowsScanItsOwnBTree()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OzkData1.mdb"));
    makeBook(path);
    addTableOfFalseNulls(path, QStringLiteral("在庫"), 30);
    runAsAnotherTool(path, QStringLiteral(R"(CREATE INDEX "在庫_数量" ON "在庫" ("数量");)"));
    nullBehindCoveringIndex(QStringLiteral("外表_u"), QStringLiteral(R"(CREATE INDEX "外表_u" ON "外表" ("b" COLLATE uint);)"))(path);
    writeNullProductFlag(path);
    runAsAnotherTool(path, QStringLiteral(R"(CREATE INDEX "商品マスタ_非課税" ON "商品マスタ" ("非課税", "code");)"));
    // Read by several calls over the same rows, one per share of its values.
    addWideTable(path, 300, WideFault::None);

    traced().statements.clear();
    QCOMPARE(sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection)), SQLITE_OK);
    FileFindings found;
    try {
        found = integrityFindings(path, DbKind::Data);
    } catch (...) {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(traceConnection));
        throw;
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(traceConnection));
    static const QRegularExpression tableRead(QStringLiteral(R"(FROM ("(?:[^"]|"")+") (NOT INDEXED|INDEXED BY ("(?:[^"]|"")+")))"));
    const auto unquoted = [](const QString& name) { return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")); };
    std::set<QString> ownRowsRead;
    int reads = 0;
    Db db = Db::openReadOnly(path, DbKind::Data);
    for (const QString& sql : std::set<QString>(traced().statements.begin(), traced().statements.end())) {
        const QRegularExpressionMatch m = tableRead.match(sql);
        if (!m.hasMatch()) continue;
        ++reads;
        const QString table = unquoted(m.captured(1));
        const QString index = m.capturedLength(3) ? unquoted(m.captured(3)) : QString();
        const bool ownRows = index.isEmpty()
                             || db.scalar(QStringLiteral("SELECT origin = 'pk' FROM pragma_index_list(?) WHERE name = ?"), {table, index}).toBool();
        const QStringList plan = planOf(path, sql);
        const QString why = QStringLiteral("%1\n%2").arg(sql, plan.join(u'\n'));
        if (ownRows) {
            ownRowsRead.insert(table);
            QVERIFY2(plan == QStringList{QStringLiteral("SCAN ") + table}, qPrintable(why));
        } else {
            QVERIFY2(plan.size() == 1 && plan[0].startsWith(QStringLiteral("SCAN %1 USING ").arg(table)) && plan[0].endsWith(QStringLiteral("INDEX ") + index),
                     qPrintable(why));
        }
    }
    QVERIFY(reads > 0);
    // Every WITHOUT ROWID table's rows are read by the check itself.
    for (const char* table : {"在庫", "外表", "ChangeCounter", "ChangeCounterHold", "外の表", "広表"})
        QVERIFY2(ownRowsRead.count(QString::fromUtf8(table)), table);
    const QStringList words = wordsOf(found);
    QVERIFY2(words.contains(QStringLiteral("NULL value in 外表.b")) && words.contains(QStringLiteral("NULL value in 商品マスタ.非課税")),
             qPrintable(words.join(u'\n')));
}

// The values of a table of 1,000 columns are read by several calls over the
// same rows: each row counts once toward the check's progress, which never
// passes its end.
void TestFileCheck::rowsOfAWideTableCountOnceTowardTheProgress()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OzkData1.mdb"));
    makeBook(path);
    addWideTable(path, 1000, WideFault::None);
    Db db = Db::openAsIs(path, DbKind::Data);
    const integrity::Plan plan = integrity::planOf(db, DbKind::Data, nullptr);
    const integrity::RowsPlan& r = plan.rows.at(sqlNameKey(QStringLiteral("広表")));
    QVERIFY2(r.sql.count(QStringLiteral("ozk_row_faults(")) > 1, qPrintable(r.sql));
    QCOMPARE(r.rows, 30);
    integrity::PassContext context;
    integrity::addCheckFunctions(db.handle(), &context);
    QSqlQuery q = db.exec(r.sql);
    QVERIFY(db.next(q));
    QCOMPARE(context.inPass, r.rows);
}

QTEST_GUILESS_MAIN(TestFileCheck)
#include "tst_file_check.moc"

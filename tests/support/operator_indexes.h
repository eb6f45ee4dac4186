#pragma once
// Indexes an operator may add to a data file with another tool (the sqlite3
// shell, a script): shapes SQLite takes and writes through, which the
// program's own schema never makes, and tables it never makes either. Those
// of the rows below but the last leave the file sound; the last is a file
// spoiled behind SQLite's back, a partial index holding entries of rows its
// condition leaves out. Indexes that need another tool's collation or
// function come last: the program cannot check them.
#include "db.h"
#include "spoiled_index.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <sqlite3.h>

// The collation "uint" another tool defines (the sqlite3 shell has one of the
// name): here an order of its own, the reverse of BINARY.
inline int anotherToolsCollation(void*, int n1, const void* s1, int n2, const void* s2)
{
    const int c = std::memcmp(s1, s2, static_cast<size_t>(std::min(n1, n2)));
    return -(c != 0 ? c : n1 - n2);
}

// The function "myfn(x)" another tool defines: the length of x's text.
inline void anotherToolsFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
}

// The function "regexp(pattern, text)" behind REGEXP, as the sqlite3 shell defines it.
inline void anotherToolsRegexp(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QRegularExpression pattern(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
    sqlite3_result_int(ctx, pattern.match(text).hasMatch() ? 1 : 0);
}

// The module of virtual tables "zipfile" another tool defines (the sqlite3
// shell has one of the name): here a table of the columns "name" and
// "data" that takes every write and keeps nothing.
namespace another_tools_module {
struct Cursor : sqlite3_vtab_cursor {};
inline int connect(sqlite3* h, void*, int, const char* const*, sqlite3_vtab** made, char**)
{
    const int rc = sqlite3_declare_vtab(h, "CREATE TABLE x(name TEXT, data BLOB)");
    if (rc != SQLITE_OK) return rc;
    *made = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    std::memset(*made, 0, sizeof(sqlite3_vtab));
    return SQLITE_OK;
}
inline int disconnect(sqlite3_vtab* t)
{
    sqlite3_free(t);
    return SQLITE_OK;
}
inline int bestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    info->estimatedCost = 1;
    return SQLITE_OK;
}
inline int open(sqlite3_vtab*, sqlite3_vtab_cursor** c)
{
    *c = static_cast<sqlite3_vtab_cursor*>(sqlite3_malloc(sizeof(Cursor)));
    std::memset(*c, 0, sizeof(Cursor));
    return SQLITE_OK;
}
inline int close(sqlite3_vtab_cursor* c)
{
    sqlite3_free(c);
    return SQLITE_OK;
}
inline int filter(sqlite3_vtab_cursor*, int, const char*, int, sqlite3_value**) { return SQLITE_OK; }
inline int next(sqlite3_vtab_cursor*) { return SQLITE_OK; }
inline int eof(sqlite3_vtab_cursor*) { return 1; }
inline int column(sqlite3_vtab_cursor*, sqlite3_context* ctx, int)
{
    sqlite3_result_null(ctx);
    return SQLITE_OK;
}
inline int rowid(sqlite3_vtab_cursor*, sqlite3_int64* id)
{
    *id = 0;
    return SQLITE_OK;
}
inline int update(sqlite3_vtab*, int, sqlite3_value**, sqlite3_int64* id)
{
    *id = 1;
    return SQLITE_OK;
}
inline const sqlite3_module* module()
{
    static sqlite3_module m = [] {
        sqlite3_module made{};
        made.xCreate = connect;
        made.xConnect = connect;
        made.xBestIndex = bestIndex;
        made.xDisconnect = disconnect;
        made.xDestroy = disconnect;
        made.xOpen = open;
        made.xClose = close;
        made.xFilter = filter;
        made.xNext = next;
        made.xEof = eof;
        made.xColumn = column;
        made.xRowid = rowid;
        made.xUpdate = update;
        return made;
    }();
    return &m;
}
}  // namespace another_tools_module

// Runs sql on the file at path through a plain SQLite connection, as another
// tool does: double-quoted texts are taken as texts where no column has the
// name (SQLite's old default, which the program's own connections refuse),
// and the tool's own collation "uint", functions "myfn" and "regexp" and
// module of virtual tables "zipfile" are defined.
inline void runAsAnotherTool(const QString& path, const QString& sql)
{
    sqlite3* h = nullptr;
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_create_collation_v2(h, "uint", SQLITE_UTF8, nullptr, anotherToolsCollation, nullptr);
    sqlite3_create_function_v2(h, "myfn", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, anotherToolsFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "regexp", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, anotherToolsRegexp, nullptr, nullptr, nullptr);
    sqlite3_create_module_v2(h, "zipfile", another_tools_module::module(), nullptr, nullptr);
    char* error = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString words = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
    QVERIFY2(rc == SQLITE_OK, qPrintable(words));
}

// The lines of SQLite's full integrity check of the file at path on a plain
// connection of another tool, with the tool's own collation and functions
// ("ok" alone when whole).
inline QStringList integrityAsAnotherTool(const QString& path)
{
    sqlite3* h = nullptr;
    QStringList lines;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_create_collation_v2(h, "uint", SQLITE_UTF8, nullptr, anotherToolsCollation, nullptr);
        sqlite3_create_function_v2(h, "myfn", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, anotherToolsFunction, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "regexp", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, anotherToolsRegexp, nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA integrity_check(2147483647)", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).split(QLatin1Char('\n'));
        else lines << QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return lines;
}

// A partial index whose condition compares with a double-quoted text.
inline void addIndexWithDoubleQuotedText(const QString& dataFile)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        INSERT OR IGNORE INTO "顧客マスタ" ("code", "名称", "電話番号") VALUES (990001, '済', '03-0000-0001');
        CREATE INDEX "顧客マスタ_済" ON "顧客マスタ" ("電話番号") WHERE "名称" = "済";)"));
    // The program writes through it.
    Db db = Db::open(dataFile, DbKind::Data);
    db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称", "電話番号") VALUES (990002, '済', '03-0000-0002'))"));
}

// A partial index whose condition is an OR of ranges of its key, over more
// than 2,000 rows: SQLite reads it as two range scans.
inline void addIndexOnRangesJoinedByOr(const QString& dataFile)
{
    Db db = Db::open(dataFile, DbKind::Data);
    db.execScript(QStringLiteral(R"(
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 2500)
        INSERT OR IGNORE INTO "顧客マスタ" ("code", "名称") SELECT "i", '範囲' || "i" FROM "n";
        CREATE INDEX "顧客マスタ_範囲" ON "顧客マスタ" ("code") WHERE "code" > 500 OR "code" = 3;
        INSERT INTO "顧客マスタ" ("code", "名称") VALUES (990003, '範囲の外から');)"));
}

// An index of 130 columns, on a table of the operator's own.
inline void addIndexOf130Columns(const QString& dataFile)
{
    QStringList columns, values;
    for (int i = 1; i <= 130; ++i) {
        columns << QStringLiteral("\"c%1\"").arg(i);
        values << QString::number(i);
    }
    const QString list = columns.join(QStringLiteral(", "));
    Db db = Db::open(dataFile, DbKind::Data);
    db.execScript(QStringLiteral(R"(
        CREATE TABLE "控え" (%1);
        CREATE INDEX "控え_全項目" ON "控え" (%1);
        INSERT INTO "控え" VALUES (%2);
        INSERT INTO "控え" VALUES (%2);)")
                      .arg(list, values.join(QStringLiteral(", "))));
}

// A full index of the customer codes whose statement was given a condition
// afterwards: it still holds an entry for every row, also for those the
// condition leaves out (SQLite: "wrong # of entries in index").
inline void narrowIndexBehindItsEntries(const QString& dataFile)
{
    {
        Db db = Db::open(dataFile, DbKind::Data);
        db.execScript(QStringLiteral(R"(
            WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 300)
            INSERT OR IGNORE INTO "顧客マスタ" ("code", "名称") SELECT "i", '顧客' || "i" FROM "n";
            CREATE INDEX "顧客マスタ_コード順" ON "顧客マスタ" ("code");)"));
    }
    rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("顧客マスタ_コード順"),
                           QStringLiteral(R"(CREATE INDEX "顧客マスタ_コード順" ON "顧客マスタ" ("code") WHERE "code" > 100)"));
}

// A table of the operator's own, keyed WITHOUT ROWID by its columns in
// another order than it declares them: the last column declared is first in
// the key (SQLite 3.40's quick check finds NULL values in it that are not there).
inline void addTableKeyedInAnotherOrder(const QString& dataFile)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "在庫" ("倉庫" TEXT, "数量" INTEGER, "商品" INTEGER, PRIMARY KEY ("商品", "倉庫")) WITHOUT ROWID;
        INSERT INTO "在庫" VALUES ('本店', 10, 1), ('支店', 5, 2);)"));
}

// Indexes of the operator's own that need what another tool defines: its
// collation "uint", or its function "myfn" in an expression or a condition.
inline void addIndexOfAnotherToolsCollation(const QString& dataFile)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "番号" (a TEXT);
        CREATE INDEX "番号_u" ON "番号" (a COLLATE uint);
        INSERT INTO "番号" VALUES ('a10'), ('a9'), ('a100');)"));
}

inline void addIndexOfAnotherToolsFunction(const QString& dataFile)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "番号" (a TEXT, b TEXT);
        CREATE INDEX "番号_f" ON "番号" (myfn(a)) WHERE myfn(b) > 1;
        INSERT INTO "番号" VALUES ('a10', 'xx'), ('a9', 'x'), ('a100', 'xyz');)"));
}

// A table of the operator's own whose columns name the collation "uint"
// only inside a CHECK and a DEFAULT, each column with a plain index: SQLite
// orders both indexes by BINARY, and no check of the file needs "uint".
inline void addTableNamingACollationInsideItsColumns(const QString& dataFile)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "品目" ("a" TEXT CHECK ("a" <> 'x' COLLATE uint), "b" TEXT DEFAULT ('b' COLLATE uint), "c" TEXT);
        CREATE INDEX "品目_a" ON "品目" ("a");
        CREATE INDEX "品目_b" ON "品目" ("b", "c");
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 20)
        INSERT INTO "品目" ("a", "c") SELECT 'p' || "i", 'r' FROM "n";)"));
}

// The same with one row's value of column ("a" or "b") changed behind the
// column's index, which keeps its old entry.
inline void addTableNamingACollationInsideItsColumnsStale(const QString& dataFile, const QString& column)
{
    addTableNamingACollationInsideItsColumns(dataFile);
    changeRowsBehindIndex(dataFile, DbKind::Data, QStringLiteral("品目_") + column,
                          QStringLiteral(R"(PRAGMA ignore_check_constraints = ON; UPDATE "品目" SET %1 = 'z' WHERE rowid = 3;)").arg(Db::ident(column)));
}

// What another tool may put on the customers, a table of the program's,
// that calls its function or compares by its collation where a reading of
// the words takes none: a trigger calling the function after JOIN … ON, a
// trigger naming the collation as a string, a CHECK constraint of the table
// calling the function.
inline void addTriggerJoiningOnAFunction(const QString& dataFile)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "記録" ("x" TEXT);
        CREATE TRIGGER "顧客マスタ_結合" AFTER INSERT ON "顧客マスタ" BEGIN
          INSERT INTO "記録" SELECT "a"."x" FROM "記録" AS "a" JOIN "記録" AS "b" ON myfn("a"."x") AND "b"."x" = new."名称";
        END;)"));
}

inline void addTriggerComparingByACollationString(const QString& dataFile)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "記録" ("x" TEXT);
        CREATE TRIGGER "顧客マスタ_照合" AFTER UPDATE ON "顧客マスタ" BEGIN
          INSERT INTO "記録" SELECT "x" FROM "記録" WHERE "x" = new."名称" COLLATE 'uint';
        END;)"));
}

inline void addCheckCallingAFunction(const QString& dataFile)
{
    const QString made = schemaStatement(dataFile, DbKind::Data, QStringLiteral("顧客マスタ"));
    QVERIFY2(made.endsWith(QLatin1Char(')')), qPrintable(made));
    rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("顧客マスタ"),
                           made.left(made.size() - 1) + QStringLiteral(R"(, CHECK (myfn("名称") < 1000)))"));
}

// What another tool may put on the customers that every save of a customer
// computes or runs: a nullable generated column calling its function or
// comparing by its collation, a trigger writing into a virtual table of its
// module. With sound, the same made of what the program has: a generated
// column of SQLite's own function, a trigger writing an ordinary table.
inline void addGeneratedColumnOfAnotherTool(const QString& dataFile, const QString& computed)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(ALTER TABLE "顧客マスタ" ADD COLUMN "外" INTEGER GENERATED ALWAYS AS (%1) VIRTUAL;)").arg(computed));
}

inline void addTriggerWritingAVirtualTable(const QString& dataFile, const QString& write)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE VIRTUAL TABLE "書庫" USING zipfile;
        CREATE TABLE "記録" ("name" TEXT, "data" BLOB);
        CREATE TRIGGER "顧客マスタ_書庫" AFTER UPDATE ON "顧客マスタ" BEGIN %1; END;)")
                                   .arg(write));
}

// The customers' column ふりがな declared with collation, as a tool that
// rewrites the table's statement leaves it.
inline void collateCustomersKana(const QString& dataFile, const QString& collation)
{
    const QString made = schemaStatement(dataFile, DbKind::Data, QStringLiteral("顧客マスタ"));
    const QString column = QStringLiteral(R"("ふりがな" TEXT,)");
    QVERIFY2(made.count(column) == 1, qPrintable(made));
    rewriteSchemaStatement(dataFile, DbKind::Data, QStringLiteral("顧客マスタ"),
                           QString(made).replace(column, QStringLiteral(R"("ふりがな" TEXT COLLATE %1,)").arg(collation)));
}

// A table of the operator's own keyed WITHOUT ROWID by its last column
// first, with a NOT NULL column stored after the key: SQLite 3.40's checks
// find a NULL in that column in every row where none is ("NULL value in
// table.数量"). rows rows.
inline void addTableOfFalseNulls(const QString& dataFile, const QString& table, int rows)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE %1 ("倉庫" TEXT, "数量" INTEGER NOT NULL, "商品" INTEGER, PRIMARY KEY ("商品", "倉庫")) WITHOUT ROWID;
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < %2)
        INSERT INTO %1 SELECT '本店', "i" * 10, "i" FROM "n";)")
                                   .arg(Db::ident(table))
                                   .arg(rows));
}

// A NULL written behind SQLite's back into a NOT NULL column: the column's
// definition (as the table's statement writes it) loses its NOT NULL while
// script runs, then has it again.
inline void writeNullBehindNotNull(const QString& dataFile, const QString& table, const QString& definition, const QString& script)
{
    const QString made = schemaStatement(dataFile, DbKind::Data, table);
    QVERIFY2(made.contains(definition), qPrintable(made));
    rewriteSchemaStatement(dataFile, DbKind::Data, table, QString(made).replace(definition, QString(definition).remove(QStringLiteral(" NOT NULL"))));
    {
        Db db = Db::openAsIs(dataFile, DbKind::Data);
        db.execScript(script);
    }
    rewriteSchemaStatement(dataFile, DbKind::Data, table, made);
}

// A product whose 非課税 is NULL, where the table takes none.
inline void writeNullProductFlag(const QString& dataFile)
{
    writeNullBehindNotNull(dataFile, QStringLiteral("商品マスタ"), QStringLiteral(R"("非課税" INTEGER NOT NULL DEFAULT 0)"),
                           QStringLiteral(R"(INSERT INTO "商品マスタ" ("code", "名称", "非課税") VALUES (880001, '課税不明', NULL))"));
}

// A table of the operator's own keyed WITHOUT ROWID by its last column, its
// NOT NULL column with a default before the key: SQLite 3.40's checks read
// that column as its default in every row, and see no NULL in it. With
// spoiled, a NULL written into it behind SQLite's back.
inline void addTableWithDefaultBeforeItsKey(const QString& dataFile, bool spoiled)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "担当" ("名前" TEXT NOT NULL DEFAULT '未定', "id" INTEGER PRIMARY KEY) WITHOUT ROWID;
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 30) INSERT INTO "担当" SELECT '担当' || "i", "i" FROM "n";)"));
    if (spoiled)
        writeNullBehindNotNull(dataFile, QStringLiteral("担当"), QStringLiteral(R"("名前" TEXT NOT NULL DEFAULT '未定')"),
                               QStringLiteral(R"(UPDATE "担当" SET "名前" = NULL WHERE "id" = 20)"));
}

// A STRICT table of the operator's own keyed WITHOUT ROWID by its last
// column: SQLite 3.40's checks read its other columns as NULL in every row
// (and find a NULL in its NOT NULL column where there is none). With
// spoiled, a text written into its INTEGER column behind SQLite's back.
inline void addStrictTableKeyedLast(const QString& dataFile, bool spoiled)
{
    const QString table = QStringLiteral("単価表");
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "単価表" ("単価" INTEGER, "数量" INTEGER NOT NULL, "品番" TEXT PRIMARY KEY) STRICT, WITHOUT ROWID;
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 30)
        INSERT INTO "単価表" SELECT "i" * 100, "i", 'P' || "i" FROM "n";)"));
    if (!spoiled) return;
    const QString made = schemaStatement(dataFile, DbKind::Data, table);
    QVERIFY2(made.contains(QStringLiteral(") STRICT, WITHOUT ROWID")), qPrintable(made));
    rewriteSchemaStatement(dataFile, DbKind::Data, table, QString(made).replace(QStringLiteral(") STRICT, WITHOUT ROWID"), QStringLiteral(") WITHOUT ROWID")));
    {
        Db db = Db::openAsIs(dataFile, DbKind::Data);
        db.exec(QStringLiteral(R"(UPDATE "単価表" SET "単価" = '百円' WHERE "品番" = 'P7')"));
    }
    rewriteSchemaStatement(dataFile, DbKind::Data, table, made);
}

// A table "a" with a NOT NULL column "b.c" beside a table "a.b" kept WITHOUT
// ROWID and keyed by its last column, with a NOT NULL column "c": SQLite
// 3.40's checks find a NULL in a.b's "c" in every row where there is none,
// and each of its lines "NULL value in a.b.c" fits both tables. With
// spoiled, a NULL written into a's "b.c" behind SQLite's back.
inline void addTablesWhoseColumnsReadAlike(const QString& dataFile, bool spoiled)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "a" ("b.c" TEXT NOT NULL, "d" INTEGER);
        CREATE TABLE "a.b" ("c" TEXT NOT NULL, "k" INTEGER PRIMARY KEY) WITHOUT ROWID;
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 30)
        INSERT INTO "a" SELECT 'x' || "i", "i" FROM "n";
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 30)
        INSERT INTO "a.b" SELECT 'y' || "i", "i" FROM "n";)"));
    if (spoiled)
        writeNullBehindNotNull(dataFile, QStringLiteral("a"), QStringLiteral(R"("b.c" TEXT NOT NULL)"), QStringLiteral(R"(UPDATE "a" SET "b.c" = NULL WHERE "d" = 5)"));
}

// A table of the operator's own kept WITHOUT ROWID and keyed by its last
// column, named over two lines (SQLite 3.40's checks find a NULL in its NOT
// NULL column in every row where there is none). With spoiled, a NULL
// written into it behind SQLite's back.
inline void addTableNamedOverTwoLines(const QString& dataFile, bool spoiled)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "在庫
一覧" ("数量" INTEGER NOT NULL, "商品" INTEGER PRIMARY KEY) WITHOUT ROWID;
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 30) INSERT INTO "在庫
一覧" SELECT "i" * 10, "i" FROM "n";)"));
    if (spoiled)
        writeNullBehindNotNull(dataFile, QStringLiteral("在庫\n一覧"), QStringLiteral(R"("数量" INTEGER NOT NULL)"),
                               QStringLiteral("UPDATE \"在庫\n一覧\" SET \"数量\" = NULL WHERE \"商品\" = 4"));
}

// A table of the operator's own whose name SQLite reads as a number, with
// an index of its own named over two lines whose entry of one row was left
// as it was when the row changed.
inline void addStaleIndexNamedOverTwoLines(const QString& dataFile)
{
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "1月" ("日付" TEXT, "金額" INTEGER);
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 30)
        INSERT INTO "1月" SELECT printf('2026/01/%02d', "i" % 28 + 1), "i" * 1000 FROM "n";
        CREATE INDEX "1月の
金額" ON "1月" ("金額");)"));
    changeRowsBehindIndex(dataFile, DbKind::Data, QStringLiteral("1月の\n金額"), QStringLiteral(R"(UPDATE "1月" SET "金額" = 7 WHERE rowid = 3)"));
}

// What a copy-in, a backup, a restore and a copy-out make of a data file
// with each of these indexes and tables, as rows of a data-driven test:
// "add" adds them, "named" is what a refusal names (empty: the file is sound
// and taken).
// Add: std::function<void(const QString&)>, declared a meta type by the test.
template <class Add>
inline void addOperatorIndexRows()
{
    QTest::addColumn<Add>("add");
    QTest::addColumn<QString>("named");
    QTest::newRow("a partial index comparing with a double-quoted text") << Add(addIndexWithDoubleQuotedText) << QString();
    QTest::newRow("a partial index on ranges of its key joined by OR") << Add(addIndexOnRangesJoinedByOr) << QString();
    QTest::newRow("an index of 130 columns") << Add(addIndexOf130Columns) << QString();
    QTest::newRow("a WITHOUT ROWID table keyed in another order than its columns") << Add(addTableKeyedInAnotherOrder) << QString();
    // SQLite 3.40's checks find NULL values in these where there are none.
    QTest::newRow("a WITHOUT ROWID table keyed by its id after its NOT NULL name") << Add([](const QString& dataFile) {
        runAsAnotherTool(dataFile, QStringLiteral(R"(
            CREATE TABLE "担当" ("名前" TEXT NOT NULL, "id" INTEGER PRIMARY KEY) WITHOUT ROWID;
            INSERT INTO "担当" VALUES ('山田', 1), ('佐藤', 2);)"));
    }) << QString();
    QTest::newRow("a WITHOUT ROWID table keyed by its last column first, a NOT NULL column after")
        << Add([](const QString& dataFile) { addTableOfFalseNulls(dataFile, QStringLiteral("在庫"), 30); }) << QString();
    // "uint" inside a column's CHECK and DEFAULT is no collation of the column.
    QTest::newRow("a table naming a collation inside its columns' CHECK and DEFAULT, each column indexed")
        << Add(addTableNamingACollationInsideItsColumns) << QString();
    for (const char* column : {"a", "b"})
        QTest::addRow("the same with the index of its column %s stale", column)
            << Add([column](const QString& dataFile) { addTableNamingACollationInsideItsColumnsStale(dataFile, QString::fromUtf8(column)); })
            << QStringLiteral("索引「品目_%1」が表「品目」の行と一致しません").arg(QString::fromUtf8(column));
    // On the customers, made of what the program has: every save computes or runs them.
    QTest::newRow("a generated column on the customers of SQLite's own functions") << Add([](const QString& dataFile) {
        addGeneratedColumnOfAnotherTool(dataFile, QStringLiteral(R"(length("名称") + ("名称" < 'M' COLLATE NOCASE))"));
    }) << QString();
    QTest::newRow("a trigger on the customers writing an ordinary table beside a virtual table of another tool's module")
        << Add([](const QString& dataFile) { addTriggerWritingAVirtualTable(dataFile, QStringLiteral(R"(INSERT INTO "記録" VALUES (new."名称", new."住所1"))")); })
        << QString();
    QTest::newRow("the customers' ふりがな declared with the program's own collation KANA")
        << Add([](const QString& dataFile) { collateCustomersKana(dataFile, QStringLiteral("KANA")); }) << QString();
    QTest::newRow("a partial index holding entries its condition leaves out")
        << Add(narrowIndexBehindItsEntries) << QStringLiteral("索引「顧客マスタ_コード順」が表「顧客マスタ」の行と一致しません");
    // Names that are not words: SQLite's lines are matched against every
    // table, index and column, each name whole.
    QTest::newRow("a NULL in a's column b.c beside a WITHOUT ROWID table a.b whose NULL values in c are not there")
        << Add([](const QString& dataFile) { addTablesWhoseColumnsReadAlike(dataFile, true); }) << QStringLiteral("NULL value in a.b.c");
    QTest::newRow("a WITHOUT ROWID table a.b whose NULL values in c are not there beside a's column b.c")
        << Add([](const QString& dataFile) { addTablesWhoseColumnsReadAlike(dataFile, false); }) << QString();
    QTest::newRow("a WITHOUT ROWID table named over two lines, its NULL values not there")
        << Add([](const QString& dataFile) { addTableNamedOverTwoLines(dataFile, false); }) << QString();
    QTest::newRow("a stale index named over two lines on a table named with digits")
        << Add(addStaleIndexNamedOverTwoLines) << QStringLiteral("索引「1月の\n金額」が表「1月」の行と一致しません");
    // Damage behind lines of SQLite's checks that tell nothing: NULL values
    // that are not there, lines about an index that cannot be checked.
    for (const char* table : {"外在庫", "在庫", "a"})
        QTest::addRow("a NULL in a product beside 30 rows of NULL values that are not there in %s", table)
            << Add([table](const QString& dataFile) {
                   addTableOfFalseNulls(dataFile, QString::fromUtf8(table), 30);
                   writeNullProductFlag(dataFile);
               })
            << QStringLiteral("NULL value in 商品マスタ.非課税");
    QTest::newRow("an index of another tool's function beside the program's index stale at its last row")
        << Add([](const QString& dataFile) {
               changeRowsBehindIndex(dataFile, DbKind::Data, QStringLiteral("顧客マスタ_名称"),
                                     QStringLiteral(R"(UPDATE "顧客マスタ" SET "名称" = '改名' WHERE "code" = (SELECT max("code") FROM "顧客マスタ"))"));
               runAsAnotherTool(dataFile, QStringLiteral(R"(CREATE INDEX "顧客マスタ_myfn" ON "顧客マスタ" (myfn("名称"));)"));
           })
        << QStringLiteral("索引「顧客マスタ_名称」が表「顧客マスタ」の行と一致しません");
}

#pragma once
// Indexes an operator may add to a data file with another tool (the sqlite3
// shell, a script): shapes SQLite takes and writes through, which the
// program's own schema never makes. Three leave the file sound; the last is
// a file spoiled behind SQLite's back, a partial index holding entries of
// rows its condition leaves out.
#include "db.h"
#include "spoiled_index.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <sqlite3.h>

// Runs sql on the file at path through a plain SQLite connection, as another
// tool does: double-quoted texts are taken as texts where no column has the
// name (SQLite's old default, which the program's own connections refuse).
inline void runAsAnotherTool(const QString& path, const QString& sql)
{
    sqlite3* h = nullptr;
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(sqlite3_open_v2(name.constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    char* error = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString words = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
    QVERIFY2(rc == SQLITE_OK, qPrintable(words));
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

// What a copy-in, a backup and a restore make of a data file with each of
// these indexes, as rows of a data-driven test: "add" adds the index,
// "named" is what a refusal names (empty: the file is sound and taken).
// Add: std::function<void(const QString&)>, declared a meta type by the test.
template <class Add>
inline void addOperatorIndexRows()
{
    QTest::addColumn<Add>("add");
    QTest::addColumn<QString>("named");
    QTest::newRow("a partial index comparing with a double-quoted text") << Add(addIndexWithDoubleQuotedText) << QString();
    QTest::newRow("a partial index on ranges of its key joined by OR") << Add(addIndexOnRangesJoinedByOr) << QString();
    QTest::newRow("an index of 130 columns") << Add(addIndexOf130Columns) << QString();
    QTest::newRow("a partial index holding entries its condition leaves out")
        << Add(narrowIndexBehindItsEntries) << QStringLiteral("索引「顧客マスタ_コード順」が表「顧客マスタ」の行と一致しません");
}

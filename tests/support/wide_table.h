#pragma once
// A wide table of the operator's own kept WITHOUT ROWID, as another tool
// makes one: as many typed columns as SQLite allows, each read by the
// file check for its NULL values and its type.
#include "operator_indexes.h"
#include "spoiled_index.h"

#include <QStringList>

// What is wrong with the wide table: nothing; a NULL in its last column,
// which is NOT NULL; a number written as text into its last INTEGER
// column; its rows in the order of another key than the table's.
enum class WideFault { None, Null, NumberAsText, KeyOrder };
// (With keyedByLast, the NULL goes into the column before the last.)

// A table "広表" of columns columns "c1" … "cN", INTEGER and TEXT in turn,
// each NOT NULL, keyed by its first keyColumns columns (by its last alone
// with keyedByLast: SQLite 3.40's checks then read the others as NULL in
// every row), of 30 rows, with fault written behind SQLite's back.
inline void addWideTable(const QString& dataFile, int columns, WideFault fault, int keyColumns = 1, bool keyedByLast = false)
{
    const QString table = QStringLiteral("広表");
    const auto name = [](int c) { return QStringLiteral("\"c%1\"").arg(c); };
    const auto type = [](int c) { return c % 2 ? QStringLiteral("INTEGER") : QStringLiteral("TEXT"); };
    const auto definition = [&](int c) { return QStringLiteral("%1 %2 NOT NULL").arg(name(c), type(c)); };
    QStringList defined, keys, values;
    for (int c = 1; c <= columns; ++c) {
        defined << definition(c);
        values << (c % 2 ? QStringLiteral(R"("i" * %1)").arg(c) : QStringLiteral(R"('値' || "i")"));
    }
    for (int c = 1; c <= keyColumns; ++c) keys << name(keyedByLast ? columns : c);
    const QString key = QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", ")));
    runAsAnotherTool(dataFile, QStringLiteral(R"(
        CREATE TABLE "広表" (%1, %2) WITHOUT ROWID;
        WITH RECURSIVE "n"("i") AS (SELECT 1 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < 30) INSERT INTO "広表" SELECT %3 FROM "n";)")
                                   .arg(defined.join(QStringLiteral(", ")), key, values.join(QStringLiteral(", "))));
    const QString made = schemaStatement(dataFile, DbKind::Data, table);
    switch (fault) {
    case WideFault::None: break;
    case WideFault::Null:
        writeNullBehindNotNull(dataFile, table, definition(columns - (keyedByLast ? 1 : 0)),
                               QStringLiteral(R"(UPDATE "広表" SET %1 = NULL WHERE "c1" = 7)").arg(name(columns - (keyedByLast ? 1 : 0))));
        break;
    case WideFault::NumberAsText: {
        // The column made TEXT while '5' is written, then INTEGER again.
        const int last = columns % 2 ? columns : columns - 1;
        rewriteSchemaStatement(dataFile, DbKind::Data, table, QString(made).replace(definition(last), QStringLiteral("%1 TEXT NOT NULL").arg(name(last))));
        {
            Db db = Db::openAsIs(dataFile, DbKind::Data);
            db.exec(QStringLiteral(R"(UPDATE "広表" SET %1 = '5' WHERE "c1" = 7)").arg(name(last)));
        }
        rewriteSchemaStatement(dataFile, DbKind::Data, table, made);
        break;
    }
    case WideFault::KeyOrder:
        // The key's first column descending: the rows stand in ascending order.
        rewriteSchemaStatement(dataFile, DbKind::Data, table, QString(made).replace(key, QString(key).replace(QStringLiteral("(\"c1\""), QStringLiteral("(\"c1\" DESC"))));
        break;
    }
}

#pragma once
// Where a table's rows lie in a database file: a byte inside one of its leaf
// pages, for a fault of the failing media (failing_media.h) that fails the
// reads of that table alone. The middle leaf, or the first (where the rows
// stored first lie).
#include "db.h"

enum class Leaf { First, Middle };

inline qint64 byteInTable(const QString& file, DbKind kind, const QString& table, Leaf leaf = Leaf::Middle)
{
    Db db = Db::openReadOnly(file, kind);
    const QString leaves = QStringLiteral(R"(FROM "dbstat" WHERE "name" = ? AND "pagetype" = 'leaf')");
    const qint64 pages = db.scalar(QStringLiteral("SELECT count(*) ") + leaves, {table}).toLongLong();
    const qint64 page = db.scalar(QStringLiteral(R"(SELECT "pageno" )") + leaves + QStringLiteral(" ORDER BY \"path\" LIMIT 1 OFFSET ?"),
                                  {table, leaf == Leaf::First ? 0 : pages / 2})
                            .toLongLong();
    return (page - 1) * db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong() + 200;
}

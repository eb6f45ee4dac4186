#pragma once
// A database file damaged as a failing disk damages it: one page
// overwritten, while the rest of the file stays as it was.
#include "db.h"

#include <QFile>
#include <QSqlQuery>
#include <QString>

#include <vector>

// Overwrites page `page` (counted from 1) of the file at path with 0xff bytes.
inline bool spoilPage(const QString& path, qint64 page, qint64 pageSize = 4096)
{
    QFile f(path);
    if (page < 1 || !f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * pageSize)) return false;
    return f.write(QByteArray(int(pageSize), '\xff')) == pageSize;
}

// Overwrites the root page of table in the file at path. False when the
// table or the page cannot be found or written.
inline bool spoilTablePage(const QString& path, DbKind kind, const QString& table)
{
    qint64 page = 0, pageSize = 0;
    {
        Db db = Db::open(path, kind);
        page = db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toLongLong();
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    return page >= 2 && spoilPage(path, page, pageSize);
}

// Overwrites the leaf page in the middle of table's b-tree (in key order)
// in the file at path: a read of the table in rowid order gets its first
// rows whole and meets the damage partway. False when the table has fewer
// than three leaf pages or the page cannot be written.
inline bool spoilMiddleLeaf(const QString& path, DbKind kind, const QString& table)
{
    std::vector<qint64> leaves;
    qint64 pageSize = 0;
    {
        Db db = Db::open(path, kind);
        QSqlQuery q = db.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY path"), {table});
        while (db.next(q)) leaves.push_back(q.value(0).toLongLong());
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    return leaves.size() >= 3 && spoilPage(path, leaves[leaves.size() / 2], pageSize);
}

// Overwrites the schema's first page (page 1) of the file at path after
// the file's 100-byte header: the file still opens as a database of its
// kind, and the first statement that reads its schema meets the damage.
inline bool spoilSchemaPage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    const QByteArray header = f.read(100);
    if (header.size() != 100) return false;
    // The page size, big-endian at offset 16 (1 stands for 65536).
    qint64 pageSize = (qint64(uchar(header[16])) << 8) | uchar(header[17]);
    if (pageSize == 1) pageSize = 65536;
    return pageSize > 100 && f.write(QByteArray(int(pageSize - 100), '\xff')) == pageSize - 100;
}

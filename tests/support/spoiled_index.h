#pragma once
// Database files whose schema or indexes were changed past SQLite, as a
// program that writes the schema itself or a failing disk leaves them: rows
// changed while an index was left out of the schema (its entries stay as
// they were), and statements of the schema rewritten without touching the
// pages they describe.
#include "db.h"

#include <QSqlQuery>
#include <QTest>

// Runs script on the file at path while the index is left out of its schema,
// so that the index keeps the entries it had; then puts the index back.
inline void changeRowsBehindIndex(const QString& path, DbKind kind, const QString& index, const QString& script)
{
    QVariantList entry;
    {
        Db db = Db::openAsIs(path, kind);
        QSqlQuery q = db.exec(QStringLiteral("SELECT type, name, tbl_name, rootpage, sql FROM sqlite_schema WHERE name = ?"), {index});
        QVERIFY(q.next());
        for (int i = 0; i < 5; ++i) entry << q.value(i);
        q.finish();
        db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
        db.exec(QStringLiteral("DELETE FROM sqlite_schema WHERE name = ?"), {index});
    }
    {
        Db db = Db::openAsIs(path, kind);
        db.execScript(script);
    }
    Db db = Db::openAsIs(path, kind);
    db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    db.exec(QStringLiteral("INSERT INTO sqlite_schema (type, name, tbl_name, rootpage, sql) VALUES (?, ?, ?, ?, ?)"), entry);
}

// Makes the schema of the file at path say sql for the object name; its
// pages stay as they are.
inline void rewriteSchemaStatement(const QString& path, DbKind kind, const QString& name, const QString& sql)
{
    Db db = Db::openAsIs(path, kind);
    db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    db.exec(QStringLiteral("UPDATE sqlite_schema SET sql = ? WHERE name = ?"), {sql, name});
}

// The statement the schema of the file at path holds for the object name.
inline QString schemaStatement(const QString& path, DbKind kind, const QString& name)
{
    Db db = Db::openAsIs(path, kind);
    return db.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = ?"), {name}).toString();
}

// What SQLite's full integrity check says of a data file ("ok" when whole).
inline QString integrityOf(const QString& dbFile)
{
    try {
        Db db = Db::openReadOnly(dbFile, DbKind::Data);
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
        QStringList found;
        while (q.next()) found << q.value(0).toString();
        return found.join(u'|');
    } catch (const DbError& e) {
        return e.reason();
    }
}

#pragma once
// A statement prepared on a Db's own SQLite connection, stepped without Qt's
// value conversions (passes over very many rows, the file check's passes),
// and finalized on every way out. For the platform's own sources: it needs
// SQLite's header.
#include "db.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <vector>

struct RawStatement {
    RawStatement(Db& owner, const QString& text) : db(owner), h(owner.handle()), sql(text.toUtf8())
    {
        check(sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &s, nullptr));
    }
    ~RawStatement() { sqlite3_finalize(s); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Throws the connection's DbError (Db::failure: a disk failure met since
    // the statement was made, or the fault by SQLite's result code, the
    // damaged file named) for a result code that is a failure.
    void check(int rc) const
    {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw db.failure(rc, QString::fromUtf8(sqlite3_errmsg(h)), QString::fromUtf8(sql), watch);
    }
    // Throws the DbError of a disk failure met since the statement was made,
    // also when the statement succeeded: SQLite's integrity and quick checks
    // give a page they could not read as a line of their result.
    void checkDisk() const
    {
        if (const std::optional<DiskFailure> failed = watch.failure()) throw db.diskFailure(*failed, QString::fromUtf8(sql));
    }
    void bind(const std::vector<std::optional<std::int64_t>>& params)
    {
        sqlite3_reset(s);
        for (size_t i = 0; i < params.size(); ++i) {
            const int at = int(i) + 1;
            check(params[i] ? sqlite3_bind_int64(s, at, *params[i]) : sqlite3_bind_null(s, at));
        }
    }
    // Runs a statement that returns no rows.
    void run()
    {
        const int rc = sqlite3_step(s);
        check(rc);
        sqlite3_reset(s);
    }
    // The first column of the current row as a text.
    QString text(int column = 0) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)), sqlite3_column_bytes(s, column));
    }

    Db& db;
    // Marked before the statement is prepared (and so before any read of it).
    DiskWatch watch;
    sqlite3* h;
    QByteArray sql;
    sqlite3_stmt* s = nullptr;
};

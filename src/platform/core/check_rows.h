#pragma once
// The rows of the file check's reads (file_check.h).
#include "db.h"

#include <QSqlError>
#include <QSqlQuery>

// Steps q, a query of db, to its next row: false after its last row. A step
// that fails (a damaged page met partway) throws DbError as a failed
// statement does: a read cut short is never taken for the end of the rows.
inline bool nextRow(Db& db, QSqlQuery& q)
{
    if (q.next()) return true;
    if (q.lastError().type() != QSqlError::NoError) throw db.failure(q.lastError(), q.lastQuery());
    return false;
}

/*
 * Prepares sql once, forward-only, on db's connection; each run binds new params, executes, and
 * throws DbError naming the statement.
 */
#include "prepared_query.h"

#include <QSqlError>

PreparedQuery::PreparedQuery(Db& db, const QString& sql) : q_(db.connection()), sql_(sql)
{
    q_.setForwardOnly(true);
    if (!q_.prepare(sql)) throw DbError(q_.lastError(), sql);
}

QSqlQuery& PreparedQuery::run(const QVariantList& params)
{
    Db::bind(q_, params);
    if (!q_.exec()) throw DbError(q_.lastError(), sql_);
    return q_;
}

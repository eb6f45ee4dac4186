/*
 * Prepares the statement once, forward-only, then rebinds and reruns it; each failure becomes the
 * Db's error, timed from the watch.
 */
#include "prepared_query.h"

#include <QSqlError>

PreparedQuery::PreparedQuery(Db& db, const QString& sql) : db_(db), q_(db.connection()), sql_(sql)
{
    q_.setForwardOnly(true);
    if (!q_.prepare(sql)) throw db_.failure(q_.lastError(), sql, watch_);
}

QSqlQuery& PreparedQuery::run(const QVariantList& params)
{
    Db::bind(q_, params);
    watch_.restart();
    if (!q_.exec()) throw db_.failure(q_.lastError(), sql_, watch_);
    return q_;
}

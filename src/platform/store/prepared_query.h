#pragma once
// Writing the rows of a document: a statement prepared once and run for
// each of its lines, and the whole numbers it binds.
#include "db.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class PreparedQuery {
public:
    // Throws DbError when the statement cannot be prepared.
    PreparedQuery(Db& db, const QString& sql);
    // Runs it with the values bound as Db::exec binds them; the query is
    // positioned before its first row. Throws DbError.
    QSqlQuery& run(const QVariantList& params);

private:
    Db& db_;
    // Where the statement was prepared, then where its last run began.
    DiskWatch watch_;
    QSqlQuery q_;
    QString sql_;
};

// A whole number, or NULL for none, for binding.
template <class T>
QVariant intOrNull(const std::optional<T>& v) { return v ? QVariant(qlonglong(*v)) : dbNullInt(); }

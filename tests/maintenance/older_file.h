#pragma once
// A data file as an older program left it, and the schema step of a file.
#include "db.h"

// The schema step a data file is at (its user_version).
inline int schemaVersion(const QString& dataFile)
{
    Db db = Db::openReadOnly(dataFile, DbKind::Data);
    return db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

// Makes a data file look as the program's first step left it: without the
// ledger's indexes and without the change counters of the later steps.
inline void makeOlder(const QString& dataFile)
{
    Db db = Db::open(dataFile, DbKind::Data);
    db.exec(QStringLiteral(R"(DROP INDEX "顧客元帳_期間消費税")"));
    db.exec(QStringLiteral(R"(DROP INDEX "顧客元帳_請求書課税")"));
    for (const char* trigger : {"商品マスタ_count_insert", "商品マスタ_count_update", "商品マスタ_count_delete",
                                "コードマスタ_count_insert", "コードマスタ_count_update", "コードマスタ_count_delete"})
        db.exec(QStringLiteral("DROP TRIGGER %1").arg(Db::ident(QString::fromUtf8(trigger))));
    db.exec(QStringLiteral(R"(DROP TABLE "ChangeCounter")"));
    db.exec(QStringLiteral("PRAGMA user_version = 1"));
}

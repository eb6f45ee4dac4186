/*
 * Reads, replaces and deletes the hint text stored for a form and control pair in the KtHint table
 * of a data file. Each call opens the file itself, and both writing functions run inside one
 * transaction.
 */
#include "hints.h"

#include "db.h"

std::optional<QString> ReadHintText(const QString& dataFile, const QString& formName, const QString& ctlName)
{
    Db db = Db::open(dataFile, DbKind::Data);
    QSqlQuery q = db.exec(QStringLiteral(
        R"(SELECT "Contents" FROM "KtHint" WHERE "FormName" = ? AND "CtlName" = ? ORDER BY rowid LIMIT 1)"),
        {formName, ctlName});
    // No matching row, or a row whose Contents is NULL, gives no value; if a pair has several
    // rows, the first stored one is used.
    if (!db.next(q) || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toString();
}

void StoreHintText(const QString& dataFile, const QString& formName, const QString& ctlName,
                   const QString& formTitle, const QString& contents)
{
    Db db = Db::open(dataFile, DbKind::Data);
    db.transaction([&] {
        // Every existing row of the pair is removed first, so storing replaces the text instead of
        // adding a second row.
        db.exec(QStringLiteral(R"(DELETE FROM "KtHint" WHERE "FormName" = ? AND "CtlName" = ?)"), {formName, ctlName});
        db.exec(QStringLiteral(R"(INSERT INTO "KtHint" ("FormName", "CtlName", "FormTitle", "Contents") VALUES (?, ?, ?, ?))"),
                {dbStr(formName), dbStr(ctlName), dbStr(formTitle), dbStr(contents)});
    });
}

void DeleteHintText(const QString& dataFile, const QString& formName, const QString& ctlName)
{
    Db db = Db::open(dataFile, DbKind::Data);
    db.transaction([&] {
        db.exec(QStringLiteral(R"(DELETE FROM "KtHint" WHERE "FormName" = ? AND "CtlName" = ?)"), {formName, ctlName});
    });
}

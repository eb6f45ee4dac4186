/*
 * Each call opens the main file again. ReadDataFileListing lists the DbName slots that have a file
 * name, together with the CurrentMDB choice; FindDataFileByTitle maps a title to a slot's file;
 * RecordCurrentDataFile stores a new choice.
 */
#include "registry.h"

#include "db.h"

DataFileListing ReadDataFileListing(const QString& mainFile)
{
    Db db = Db::open(mainFile, DbKind::Main);
    DataFileListing out;
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "fno", "Title", "MDBName" FROM "DbName" ORDER BY "fno", rowid)"));
    while (db.next(q)) {
        const QString file = q.value(2).toString();
        // A slot with an empty file name is free and is left out of the listing.
        if (file.isEmpty()) continue;
        // A null Title stays a null QString, so a row without a title can be told apart from one
        // with an empty title.
        out.files.append({q.value(0).toInt(), q.value(1).isNull() ? QString() : q.value(1).toString(), file});
    }
    QSqlQuery c = db.exec(QStringLiteral(R"(SELECT "CurrentDbName", "currentDbTitle" FROM "CurrentMDB" ORDER BY rowid LIMIT 1)"));
    // Only the first row by rowid is read; a table with no row leaves current without a value.
    if (db.next(c)) out.current = std::make_pair(c.value(0).toString(), c.value(1).toString());
    return out;
}

std::optional<QString> FindDataFileByTitle(const QString& mainFile, const QString& title)
{
    Db db = Db::open(mainFile, DbKind::Main);
    // A free slot never matches: a NULL file name fails the <> '' test as well. An invalid result
    // means no row matched.
    const QVariant v = db.scalar(QStringLiteral(R"(SELECT "MDBName" FROM "DbName" WHERE "Title" = ? AND "MDBName" <> '' ORDER BY rowid LIMIT 1)"), {title});
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

void RecordCurrentDataFile(const QString& mainFile, const QString& fileName, const QString& title)
{
    Db db = Db::open(mainFile, DbKind::Main);
    db.transaction([&] {
        // With no CurrentMDB row, the subquery yields NULL and the UPDATE changes nothing.
        db.exec(QStringLiteral(R"(UPDATE "CurrentMDB" SET "CurrentDbName" = ?, "currentDbTitle" = ?
                                  WHERE rowid = (SELECT rowid FROM "CurrentMDB" ORDER BY rowid LIMIT 1))"),
                {fileName, title});
    });
}

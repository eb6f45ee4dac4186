/*
 * Fills and reads back the work tables that the maintenance grids edit: the opening-balance rows
 * and their list of names in the work file, and the registry copy wDbName in the main file. Each
 * fill empties its table and inserts again inside one transaction. The reads return rows by rowid,
 * or by fno and then rowid, so a fill followed by a read keeps the caller's order. The customer
 * choices are read straight from the data file with no work table.
 */
#include "maintenance_work.h"

#include "code_helpers.h"
#include "db.h"

#include <QSqlQuery>

void FillOpeningWork(Db& work, const std::vector<OpeningRow>& rows)
{
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w売上期首")"));
        // Each row goes in unticked (チェック 0); a missing code or amount is written as a NULL
        // integer, and an empty name is passed as a null QString.
        for (const OpeningRow& r : rows)
            work.exec(QStringLiteral(R"(INSERT INTO "w売上期首" ("チェック", "顧客コード", "顧客名", "残高") VALUES (0, ?, ?, ?))"),
                      {r.code ? QVariant(*r.code) : dbNullInt(), dbText(r.name.isEmpty() ? QString() : r.name),
                       r.amount ? r.amount->toDb() : dbNullInt()});
    });
}

std::vector<OpeningGridRow> ReadOpeningWork(Db& work)
{
    std::vector<OpeningGridRow> out;
    // rowid follows insertion order, so blank rows appended later by AddNewRec売上期首 come after the
    // filled ones.
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "チェック", "顧客コード", "顧客名", "残高" FROM "w売上期首" ORDER BY rowid)"));
    while (work.next(q)) {
        OpeningGridRow r;
        r.ticked = dbOn(q.value(0));
        r.row.code = int64Of(q.value(1));
        r.row.name = q.value(2).toString();
        r.row.amount = Currency::fromDb(q.value(3));
        out.push_back(r);
    }
    return out;
}

qint64 AddNewRec売上期首(Db& work)
{
    // lastRowId is read inside the same transaction as the insert, so it is this row's id.
    return work.transaction([&] {
        work.exec(QStringLiteral(R"(INSERT INTO "w売上期首" ("チェック") VALUES (0))"));
        return work.lastRowId();
    });
}

void RemoveTickedOpeningRows(Db& work)
{
    work.transaction([&] { work.exec(QStringLiteral(R"(DELETE FROM "w売上期首" WHERE "チェック" <> 0)")); });
}

std::optional<Currency> SumOpeningWork(Db& work)
{
    // SQL SUM skips NULL amounts and gives NULL when the table is empty or every amount is NULL.
    return Currency::fromDb(work.scalar(QStringLiteral(R"(SELECT SUM("残高") FROM "w売上期首")")));
}

void FillOpeningNames(Db& work, const QString& dataFile)
{
    // The attachment is declared before the transaction so schema d stays in place for the whole
    // copy.
    const DbAttachment data(work, dataFile, QStringLiteral("d"), DbKind::Data);
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w売上期首名称")"));
        // Empty and NULL names are skipped, but repeated names are not merged (there is no
        // DISTINCT); equal readings fall back to code order.
        work.exec(QStringLiteral(
            R"(INSERT INTO "w売上期首名称" ("名称")
               SELECT "名称" FROM d."顧客マスタ" WHERE ifnull("名称", '') <> ''
               ORDER BY "ふりがな" COLLATE KANA, "code")"));
    });
}

// A customer whose code passes 最大コード (a file written elsewhere) is left
// out, as the opening balances leave it out.
std::vector<CustomerChoice> ReadCustomerChoices(Db& data)
{
    std::vector<CustomerChoice> out;
    // The range is -最大コード-1 to 最大コード; for a 最大コード of N, codes from -N-1 to N are offered.
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "code", "名称" FROM "顧客マスタ" WHERE ifnull("名称", '') <> '' AND "code" BETWEEN ? AND ?
           ORDER BY "ふりがな" COLLATE KANA, "code")"),
        {-最大コード - 1, 最大コード});
    while (data.next(q)) out.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

void FillRegistryWork(Db& main, const std::vector<RegistrySlot>& registry)
{
    main.transaction([&] {
        main.exec(QStringLiteral(R"(DELETE FROM "wDbName")"));
        // A free slot gets a NULL file name instead of its fileName.
        for (const RegistrySlot& s : registry)
            main.exec(QStringLiteral(R"(INSERT INTO "wDbName" ("fno", "check", "Title", "MDBName") VALUES (?, 0, ?, ?))"),
                      {s.fno, dbText(s.title), s.free() ? dbNullText() : QVariant(s.fileName)});
    });
}

std::vector<RegistryGridRow> ReadRegistryWork(Db& main)
{
    std::vector<RegistryGridRow> out;
    QSqlQuery q = main.exec(QStringLiteral(R"(SELECT "check", "fno", "Title", "MDBName" FROM "wDbName" ORDER BY "fno", rowid)"));
    while (main.next(q)) {
        RegistryGridRow r;
        r.ticked = dbOn(q.value(0));
        r.slot.fno = q.value(1).toInt();
        r.slot.title = q.value(2).toString();
        r.slot.fileName = q.value(3).toString();
        out.push_back(r);
    }
    return out;
}

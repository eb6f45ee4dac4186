/*
 * Registers a product named on a document line. Inside one transaction, the first 商品マスタ row with
 * that exact name gets the line's unit and price. Without such a row, the product is added under
 * the next free code.
 */
#include "product_table.h"

#include "code_helpers.h"
#include "db.h"

#include <QSqlQuery>

std::optional<ProductCode> GetNew商品コード(Db& db) { return NewCodeIn(db, QStringLiteral("商品マスタ")); }

ProductRegistration RegisterProduct(Db& db, const ProductLine& line, unsigned fields)
{
    // An unset or empty unit, or an unset price, becomes Null. The update's COALESCE then keeps
    // the stored value, while an insert stores the Null.
    const QVariant unit = (fields & ProductField::単位) && !line.単位.isEmpty() ? QVariant(line.単位) : dbNullText();
    const QVariant price = (fields & ProductField::単価) ? toDb(line.単価) : dbNullInt();
    return db.transaction([&]() -> ProductRegistration {
        QSqlQuery found = db.exec(
            QStringLiteral(R"(SELECT rowid, "code" FROM "商品マスタ" WHERE "名称" = ? ORDER BY rowid LIMIT 1)"), {line.名称});
        if (db.next(found)) {
            const qlonglong row = found.value(0).toLongLong();
            // The code may hold no value, because a stored product may have none.
            const std::optional<ProductCode> code = int64Of(found.value(1));
            // The select is finished before the update runs on the same connection.
            found.finish();
            db.exec(QStringLiteral(
                R"(UPDATE "商品マスタ" SET "単位" = COALESCE(?, "単位"), "単価" = COALESCE(?, "単価") WHERE rowid = ?)"),
                {unit, price, row});
            return {ProductRegistrationOutcome::Updated, code};
        }
        found.finish();
        const auto code = GetNew商品コード(db);
        // With no code left, the transaction ends without a write.
        if (!code) return {ProductRegistrationOutcome::NoCodeLeft, std::nullopt};
        db.exec(QStringLiteral(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価") VALUES (?, ?, ?, ?))"),
                {*code, line.名称, unit, price});
        return {ProductRegistrationOutcome::Added, code};
    });
}

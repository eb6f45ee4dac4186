/*
 * Keeps the customer screen's list and deletes from it. Read顧客一覧 copies the list fields of 顧客マスタ
 * into the work table w顧客一覧, and the tick functions and Clear顧客一覧Work change only that copy.
 * DeleteTickedCustomers reads the ticks back through the attached work file and deletes the ticked
 * customers from the data file.
 */
#include "customers.h"

#include "db.h"
#include "shared_state.h"

namespace {
// One list serves as both the insert's columns and the select's, so w顧客一覧 and 顧客マスタ must name
// these fields alike.
const QString kListFields = QStringLiteral(R"("code", "名称", "ふりがな", "郵便番号", "住所1", "住所2", "電話番号", "敬称")");
}  // namespace

int Read顧客一覧(const Book& book, const QString& order)
{
    Db work = book.openWorkWithData();
    const bool byReading = order == QStringLiteral("ふりがな");
    // With "ふりがな", rowid breaks ties, so customers with the same reading keep their stored order.
    // Any other order text lists by code.
    const QString orderBy = byReading ? QStringLiteral(R"("ふりがな" COLLATE KANA, rowid)") : QStringLiteral(R"("code")");
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w顧客一覧")"));
        // Emptying and refilling share one transaction, so a failed copy leaves the previous list
        // in place rather than an empty one.
        work.exec(QStringLiteral(R"(INSERT INTO "w顧客一覧" (%1) SELECT %1 FROM d."顧客マスタ" ORDER BY %2)").arg(kListFields, orderBy));
    });
    // The count is read after the commit, from the work table alone.
    return work.scalar(QStringLiteral(R"(SELECT count(*) FROM "w顧客一覧")")).toInt();
}

void Clear顧客一覧Work(const Book& book)
{
    Db work = book.openWork();
    work.transaction([&] { work.exec(QStringLiteral(R"(DELETE FROM "w顧客一覧")")); });
}

void OnOff顧客リスト(const Book& book, bool on)
{
    Db work = book.openWork();
    work.transaction([&] { work.exec(QStringLiteral(R"(UPDATE "w顧客一覧" SET "チェック" = ?)"), {dbBool(on)}); });
}

void SaveCustomer(const Book& book, const CompanySettings& company, const CustomerRecord& c)
{
    SaveCustomer(book, company, c, false);
}

CustomerDeletion DeleteTickedCustomers(const Book& book)
{
    Db data = book.openDataWithWork();
    CustomerDeletion out;
    data.transaction([&] {
        QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "code", "名称" FROM w."w顧客一覧" WHERE "チェック" <> 0 ORDER BY rowid)"));
        QList<std::pair<CustomerCode, QString>> ticked;
        while (data.next(q)) ticked.append({q.value(0).toLongLong(), q.value(1).toString()});
        for (const auto& [code, name] : ticked) {
            // A customer the ledger or an estimate still names stays: the
            // next new customer (highest code plus one) would inherit them.
            const bool used =
                data.scalar(QStringLiteral(R"(SELECT 1 FROM "顧客元帳" WHERE "顧客コード" = ? LIMIT 1)"), {code}).isValid()
                || data.scalar(QStringLiteral(R"(SELECT 1 FROM "見積書ヘッダ" WHERE "顧客コード" = ? LIMIT 1)"), {code}).isValid()
                || data.scalar(QStringLiteral(R"(SELECT 1 FROM "見積書" WHERE "顧客コード" = ? LIMIT 1)"), {code}).isValid();
            if (used) {
                out.refused << name;
                continue;
            }
            // The delete goes by code, so every stored row with that code is removed.
            data.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" = ?)"), {code});
            out.deleted << name;
        }
    });
    return out;
}

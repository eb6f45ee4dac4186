/*
 * Deletes the book's data in bulk or for one customer, and enters the opening balances (売上期首) into
 * the customer ledger. Each public function does its work in one db.transaction, so a throw rolls
 * back everything it wrote. The opening grid is read with Read売上期首, checked with Chk売上期首 and
 * written with Entry売上期首. Entry rewrites only the customers whose opening rows differ and then
 * walks their balances through Calc残高. DeleteOpenings removes opening rows and walks what remains.
 */
#include "data_upkeep.h"

#include "code_helpers.h"
#include "company_record.h"
#include "customer_table.h"
#include "dates.h"
#include "db.h"
#include "ledger.h"

#include <QSet>
#include <QSqlQuery>
#include <map>

namespace {

void deleteSlips(Db& db)
{
    // Lines go before headers; the number counter is set NULL in every 自社情報 row.
    db.exec(QStringLiteral(R"(DELETE FROM "顧客元帳")"));
    db.exec(QStringLiteral(R"(DELETE FROM "顧客元帳ヘッダ")"));
    db.exec(QStringLiteral(R"(UPDATE "自社情報" SET "売上伝票番号MAX" = NULL)"));
}

void deleteEstimates(Db& db)
{
    db.exec(QStringLiteral(R"(DELETE FROM "見積書")"));
    db.exec(QStringLiteral(R"(DELETE FROM "見積書ヘッダ")"));
    db.exec(QStringLiteral(R"(UPDATE "自社情報" SET "見積書番号MAX" = NULL)"));
}

void deleteProducts(Db& db) { db.exec(QStringLiteral(R"(DELETE FROM "商品マスタ")")); }

// The code rows stay; only their sname text is cleared.
void deleteCodeTexts(Db& db) { db.exec(QStringLiteral(R"(UPDATE "コードマスタ" SET "sname" = NULL)")); }

void deleteCustomers(Db& db)
{
    db.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ")"));
    db.exec(QStringLiteral(R"(UPDATE "自社情報" SET "顧客番号MAX" = NULL)"));
}

// Every opening row a run writes carries this same time on the chosen date.
QString openingTime(const QDate& date) { return dateText(date) + QStringLiteral(" 00:00:01"); }

// The first ledger time of a customer; empty when it has no rows.
QString firstRowTime(Db& db, CustomerCode customer)
{
    // MIN works on the text, so the earliest time is the smallest string; with no rows the result
    // is NULL, which reads as empty.
    return db.scalar(QStringLiteral(R"(SELECT MIN("日付") FROM "顧客元帳" WHERE "顧客コード" = ?)"), {customer})
        .toString();
}

}  // namespace

QString bulkDeletionSubject(BulkDeletion what)
{
    switch (what) {
    case BulkDeletion::売上伝票: return QStringLiteral("すべての売上伝票");
    case BulkDeletion::見積書: return QStringLiteral("すべての見積書");
    case BulkDeletion::商品: return QStringLiteral("すべての商品情報");
    case BulkDeletion::コード表: return QStringLiteral("すべてのコード表");
    case BulkDeletion::顧客: return QStringLiteral("すべての顧客情報、売上伝票、見積書");
    case BulkDeletion::全データ: return QStringLiteral("すべてのデータ");
    }
    // Reached only for a value outside the enum, which gives an empty subject.
    return {};
}

void RunBulkDeletion(Db& db, BulkDeletion what)
{
    db.transaction([&] {
        switch (what) {
        case BulkDeletion::売上伝票: deleteSlips(db); break;
        case BulkDeletion::見積書: deleteEstimates(db); break;
        case BulkDeletion::商品: deleteProducts(db); break;
        case BulkDeletion::コード表: deleteCodeTexts(db); break;
        // A customer's slips and estimates are deleted before the customers themselves.
        case BulkDeletion::顧客:
            deleteSlips(db);
            deleteEstimates(db);
            deleteCustomers(db);
            break;
        case BulkDeletion::全データ:
            deleteSlips(db);
            deleteEstimates(db);
            deleteCustomers(db);
            deleteProducts(db);
            deleteCodeTexts(db);
            // Only 全データ also resets the company record; every other choice keeps it.
            ResetCompanyRecordForNewBook(db);
            break;
        }
    });
}

bool DelSiteiKokyaku(Db& db, CustomerCode customer)
{
    return db.transaction([&] {
        const bool known = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客マスタ" WHERE "code" = ?)"), {customer})
                               .toLongLong() > 0;
        // An unknown code deletes nothing, and the false passes out through the transaction.
        if (!known) return false;
        for (const char* table : {"顧客元帳", "顧客元帳ヘッダ", "見積書", "見積書ヘッダ"})
            db.exec(QStringLiteral(R"(DELETE FROM %1 WHERE "顧客コード" = ?)").arg(Db::ident(QString::fromUtf8(table))),
                    {customer});
        db.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" = ?)"), {customer});
        return true;
    });
}

OpeningSet Read売上期首(Db& db)
{
    OpeningSet set;
    QSqlQuery q = db.exec(QStringLiteral(
        R"(SELECT l."顧客コード", l."日付", l."金額",
                  (SELECT c."名称" FROM "顧客マスタ" c WHERE c."code" = l."顧客コード")
           FROM "顧客元帳" l WHERE l."伝票区分" = ? ORDER BY l.rowid)"),
        {伝票区分::期首残高});
    while (db.next(q)) {
        // The set's date comes from the first row whose first ten characters parse as a date.
        if (!set.date.isValid()) {
            if (auto d = dateFromText(q.value(1).toString().left(10))) set.date = *d;
        }
        OpeningRow row;
        // A row whose stored customer cannot be read gets code 0, and a customer missing from
        // 顧客マスタ gives an empty name.
        row.code = StoredDocumentCustomer(q.value(0)).value_or(0);
        row.name = q.value(3).toString();
        row.amount = Currency::fromDb(q.value(2));
        set.rows.push_back(row);
    }
    return set;
}

OpeningCheck Chk売上期首(const QDate& date, const std::vector<OpeningRow>& rows)
{
    // Date refusals carry row -1; after that the rows are checked in order and the first fault
    // found is returned.
    if (!date.isValid()) return {OpeningRefusal::NoDate, -1, {}};
    if (!isLedgerDate(date)) return {OpeningRefusal::DateOutOfRange, -1, {}};
    QSet<QString> names;
    QSet<CustomerCode> codes;
    const Currency limit = Currency::fromInt(最大期首残高);
    for (int i = 0; i < int(rows.size()); ++i) {
        const OpeningRow& r = rows[size_t(i)];
        if (!r.name.isEmpty()) {
            // The set only shows that the name came before; the loop then finds the earliest row
            // with it. Example: names A, B, A give DuplicateName at row 0 with A.
            if (names.contains(r.name)) {
                for (int j = 0; j < i; ++j)
                    if (rows[size_t(j)].name == r.name) return {OpeningRefusal::DuplicateName, j, r.name};
            }
            names.insert(r.name);
        }
        // Codes count only on rows that have a name and a code other than 0, so blank rows and
        // rows without a code never clash.
        if (r.code && *r.code != 0 && !r.name.isEmpty()) {
            if (codes.contains(*r.code)) {
                for (int j = 0; j < i; ++j)
                    if (rows[size_t(j)].code == r.code && !rows[size_t(j)].name.isEmpty())
                        return {OpeningRefusal::DuplicateCode, j, QString::number(*r.code)};
            }
            codes.insert(*r.code);
        }
        // An amount of exactly plus or minus 最大期首残高 passes.
        if (r.amount && (*r.amount > limit || *r.amount < -limit))
            return {OpeningRefusal::AmountOutOfRange, i, {}};
    }
    return {};
}

std::vector<CustomerCode> Entry売上期首(Db& db, const CompanySettings& company, const QDate& date,
                                        const std::vector<OpeningRow>& rows, const OpeningSet& loaded)
{
    return db.transaction([&] {
        const QString at = openingTime(date);
        // Customer → the earliest time its opening rows changed.
        std::map<CustomerCode, QString> touched;
        auto touch = [&](CustomerCode code, const QString& when) {
            auto it = touched.find(code);
            if (it == touched.end() || when < it->second) touched[code] = when;
        };

        // The old opening rows of every customer of the loaded set or of the grid.
        QSet<CustomerCode> replaced;
        // Customers of the loaded set are included, so one whose row was cleared from the grid
        // loses its old opening rows.
        for (const OpeningRow& r : loaded.rows)
            if (r.code) replaced.insert(*r.code);

        // The grid's rows posted to their customers.
        struct Posting { CustomerCode code; Currency amount; };
        std::vector<Posting> postings;
        for (const OpeningRow& r : rows) {
            // Rows with no name, or with a missing or zero amount, post nothing.
            if (r.name.isEmpty() || !r.amount || r.amount->isZero()) continue;
            std::optional<CustomerCode> preferred;
            if (r.code && *r.code != 0) preferred = r.code;
            // A non-zero grid code is the preferred match for the name. A name with no customer
            // becomes a new customer holding only the name, and running out of codes or getting a
            // code too long throws, which rolls back the whole entry.
            auto code = FindCustomerByName(db, r.name, preferred);
            if (!code) {
                CustomerRecord c;
                c.名称 = r.name;
                const CustomerRegistration reg = RegisterCustomer(db, company, c, 0);
                if (reg.outcome == CustomerRegistrationOutcome::NoCodeLeft)
                    throw DbError(QStringLiteral("顧客コードに空きがありません"));
                if (reg.outcome == CustomerRegistrationOutcome::LongCode)
                    throw DbError(DbFault::Other, LongCustomerCodeMessage(reg.code));
                code = reg.code;
            }
            postings.push_back({*code, *r.amount});
            replaced.insert(*code);
        }

        // What stands now and what the grid posts, per customer: a customer
        // whose opening rows are the same keeps them as they are, with the
        // balances the walk gave them.
        std::map<CustomerCode, std::vector<std::pair<QString, qint64>>> before, after;
        for (CustomerCode code : replaced) {
            // The rows are read in date and then rowid order. Rows written here all carry at and
            // go in in grid order, so an unchanged set reads back equal to after.
            QSqlQuery q = db.exec(QStringLiteral(
                R"(SELECT "日付", "金額" FROM "顧客元帳" WHERE "顧客コード" = ? AND "伝票区分" = ? ORDER BY "日付", rowid)"),
                {code, 伝票区分::期首残高});
            while (db.next(q)) before[code].emplace_back(q.value(0).toString(), q.value(1).toLongLong());
        }
        for (const Posting& p : postings) after[p.code].emplace_back(at, p.amount.raw());
        QSet<CustomerCode> changed;
        for (CustomerCode code : replaced) {
            const auto& b = before[code];
            const auto& a = after[code];
            // Example: a stored opening row of 5000 at this run's time, posted as 5000 again, is
            // equal and is left alone. The same amount on another date differs, and the earlier of
            // the two times becomes where its walk starts.
            if (b == a) continue;
            changed.insert(code);
            if (!b.empty()) touch(code, b.front().first);
            if (!a.empty()) touch(code, a.front().first);
            db.exec(QStringLiteral(R"(DELETE FROM "顧客元帳" WHERE "顧客コード" = ? AND "伝票区分" = ?)"), {code, 伝票区分::期首残高});
        }
        for (const Posting& p : postings) {
            if (!changed.contains(p.code)) continue;
            // 残高 starts as the amount itself until the walk below sets it.
            db.exec(QStringLiteral(
                R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "金額", "残高")
                   VALUES (0, ?, ?, 0, ?, ?, ?, ?))"),
                {p.code, at, 伝票区分::期首残高, QStringLiteral("売上期首"), p.amount.toDb(), p.amount.toDb()});
        }
        // Each changed customer walked from its earliest change, from the
        // balance before it: every opening row written carries that balance
        // plus its amount, and the rows after it follow.
        std::vector<CustomerCode> walked;
        // touched is ordered by code, so one code per changed customer comes back, in ascending
        // order.
        for (const auto& [code, from] : touched) {
            Calc残高(db, code, from);
            walked.push_back(code);
        }
        return walked;
    });
}

void DeleteOpenings(Db& db, const std::vector<CustomerCode>& codes)
{
    db.transaction([&] {
        for (CustomerCode code : codes) {
            db.exec(QStringLiteral(R"(DELETE FROM "顧客元帳" WHERE "顧客コード" = ? AND "伝票区分" = ?)"), {code, 伝票区分::期首残高});
            const QString first = firstRowTime(db, code);
            // A customer with no ledger rows left is not walked; otherwise the walk starts at its
            // first remaining row, from a default Currency.
            if (!first.isEmpty()) Calc残高(db, code, first, Currency());
        }
    });
}

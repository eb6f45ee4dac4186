#include "data_upkeep.h"

#include "code_helpers.h"
#include "company_record.h"
#include "customer_table.h"
#include "dates.h"
#include "db.h"
#include "ledger.h"
#include "money_limits.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <map>

namespace {

void deleteSlips(Db& db)
{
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

void deleteCodeTexts(Db& db) { db.exec(QStringLiteral(R"(UPDATE "コードマスタ" SET "sname" = NULL)")); }

void deleteCustomers(Db& db)
{
    db.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ")"));
    db.exec(QStringLiteral(R"(UPDATE "自社情報" SET "顧客番号MAX" = NULL)"));
}

// What the balance rule reads of each row, read in file order (one
// sequential pass, however the rows of a customer lie scattered).
struct RecalcRow {
    std::int64_t rowid;
    std::int64_t amount;   // 金額 or 入金額, as the kind reads it
    std::int64_t stored;   // 残高
    std::int32_t customer;
    bool hasChange;        // false: the row gets an empty 残高
    bool storedNull;
    bool changed;          // the walk gives 残高 another value
};

// The walk's results for the statement that writes them, asked in
// increasing rowid order: found by a position that only moves on.
struct WriteBack {
    std::vector<RecalcRow>& rows;
    size_t pos = 0;

    const RecalcRow* find(std::int64_t rowid)
    {
        while (pos < rows.size() && rows[pos].rowid < rowid) ++pos;
        if (pos < rows.size() && rows[pos].rowid == rowid) return &rows[pos];
        auto it = std::lower_bound(rows.begin(), rows.end(), rowid,
                                   [](const RecalcRow& r, std::int64_t id) { return r.rowid < id; });
        return it != rows.end() && it->rowid == rowid ? &*it : nullptr;
    }
};

QString openingTime(const QDate& date) { return dateText(date) + QStringLiteral(" 00:00:01"); }

// The first ledger time of a customer; empty when it has no rows.
QString firstRowTime(Db& db, std::int32_t customer)
{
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
            ResetCompanyRecordForNewBook(db);
            break;
        }
    });
}

bool DelSiteiKokyaku(Db& db, std::int32_t customer)
{
    return db.transaction([&] {
        const bool known = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客マスタ" WHERE "code" = ?)"), {customer})
                               .toLongLong() > 0;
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
           FROM "顧客元帳" l WHERE l."伝票区分" = 0 ORDER BY l.rowid)"));
    while (q.next()) {
        if (!set.date.isValid()) {
            if (auto d = dateFromText(q.value(1).toString().left(10))) set.date = *d;
        }
        OpeningRow row;
        row.code = StoredDocumentCustomer(q.value(0)).value_or(0);
        row.name = q.value(3).toString();
        row.amount = Currency::fromDb(q.value(2));
        set.rows.push_back(row);
    }
    return set;
}

OpeningCheck Chk売上期首(const QDate& date, const std::vector<OpeningRow>& rows)
{
    if (!date.isValid()) return {OpeningRefusal::NoDate, -1, {}};
    if (!isLedgerDate(date)) return {OpeningRefusal::DateOutOfRange, -1, {}};
    QSet<QString> names;
    QSet<std::int32_t> codes;
    const Currency limit = Currency::fromInt(最大期首残高);
    for (int i = 0; i < int(rows.size()); ++i) {
        const OpeningRow& r = rows[size_t(i)];
        if (!r.name.isEmpty()) {
            if (names.contains(r.name)) {
                for (int j = 0; j < i; ++j)
                    if (rows[size_t(j)].name == r.name) return {OpeningRefusal::DuplicateName, j, r.name};
            }
            names.insert(r.name);
        }
        if (r.code && *r.code != 0 && !r.name.isEmpty()) {
            if (codes.contains(*r.code)) {
                for (int j = 0; j < i; ++j)
                    if (rows[size_t(j)].code == r.code && !rows[size_t(j)].name.isEmpty())
                        return {OpeningRefusal::DuplicateCode, j, QString::number(*r.code)};
            }
            codes.insert(*r.code);
        }
        if (r.amount && (*r.amount > limit || *r.amount < -limit))
            return {OpeningRefusal::AmountOutOfRange, i, {}};
    }
    return {};
}

std::vector<std::int32_t> Entry売上期首(Db& db, const CompanySettings& company, const QDate& date,
                                        const std::vector<OpeningRow>& rows, const OpeningSet& loaded)
{
    return db.transaction([&] {
        const QString at = openingTime(date);
        // Customer → the earliest time its opening rows changed.
        std::map<std::int32_t, QString> touched;
        auto touch = [&](std::int32_t code, const QString& when) {
            auto it = touched.find(code);
            if (it == touched.end() || when < it->second) touched[code] = when;
        };

        // The old opening rows of every customer of the loaded set or of the grid.
        QSet<std::int32_t> replaced;
        for (const OpeningRow& r : loaded.rows)
            if (r.code) replaced.insert(*r.code);

        // The grid's rows posted to their customers.
        struct Posting { std::int32_t code; Currency amount; };
        std::vector<Posting> postings;
        for (const OpeningRow& r : rows) {
            if (r.name.isEmpty() || !r.amount || r.amount->isZero()) continue;
            std::optional<std::int32_t> preferred;
            if (r.code && *r.code != 0) preferred = r.code;
            auto code = FindCustomerByName(db, r.name, preferred);
            if (!code) {
                CustomerRecord c;
                c.名称 = r.name;
                const CustomerRegistration reg = RegisterCustomer(db, company, c, 0);
                if (reg.outcome == CustomerRegistrationOutcome::NoCodeLeft)
                    throw DbError(QStringLiteral("顧客コードに空きがありません"));
                code = reg.code;
            }
            postings.push_back({*code, *r.amount});
            replaced.insert(*code);
        }

        // What stands now and what the grid posts, per customer: a customer
        // whose opening rows are the same keeps them as they are, with the
        // balances the walk gave them.
        std::map<std::int32_t, std::vector<std::pair<QString, qint64>>> before, after;
        for (std::int32_t code : replaced) {
            QSqlQuery q = db.exec(QStringLiteral(
                R"(SELECT "日付", "金額" FROM "顧客元帳" WHERE "顧客コード" = ? AND "伝票区分" = 0 ORDER BY "日付", rowid)"),
                {code});
            while (q.next()) before[code].emplace_back(q.value(0).toString(), q.value(1).toLongLong());
        }
        for (const Posting& p : postings) after[p.code].emplace_back(at, p.amount.raw());
        QSet<std::int32_t> changed;
        for (std::int32_t code : replaced) {
            const auto& b = before[code];
            const auto& a = after[code];
            if (b == a) continue;
            changed.insert(code);
            if (!b.empty()) touch(code, b.front().first);
            if (!a.empty()) touch(code, a.front().first);
            db.exec(QStringLiteral(R"(DELETE FROM "顧客元帳" WHERE "顧客コード" = ? AND "伝票区分" = 0)"), {code});
        }
        for (const Posting& p : postings) {
            if (!changed.contains(p.code)) continue;
            db.exec(QStringLiteral(
                R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "金額", "残高")
                   VALUES (0, ?, ?, 0, 0, ?, ?, ?))"),
                {p.code, at, QStringLiteral("売上期首"), p.amount.toDb(), p.amount.toDb()});
        }
        // Each changed customer walked from its earliest change, from the
        // balance before it: every opening row written carries that balance
        // plus its amount, and the rows after it follow.
        std::vector<std::int32_t> walked;
        for (const auto& [code, from] : touched) {
            Calc残高(db, code, from);
            walked.push_back(code);
        }
        return walked;
    });
}

void DeleteOpenings(Db& db, const std::vector<std::int32_t>& codes)
{
    db.transaction([&] {
        for (std::int32_t code : codes) {
            db.exec(QStringLiteral(R"(DELETE FROM "顧客元帳" WHERE "顧客コード" = ? AND "伝票区分" = 0)"), {code});
            const QString first = firstRowTime(db, code);
            if (!first.isEmpty()) Calc残高(db, code, first, Currency());
        }
    });
}

int Recalc残高(Db& db, const RecalcProgress& progress)
{
    return db.transaction([&] {
        // Three passes, each in the order the file serves best: every row's
        // amounts in file order, the ledger order from its index, and the
        // changed balances written back in file order again.
        std::vector<RecalcRow> rows;
        rows.reserve(size_t(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客元帳")")).toLongLong()));
        db.forEachRow(QStringLiteral(R"(
                SELECT rowid, "顧客コード", "伝票区分", "メモ", "税区分" = ?, "金額", "入金額", "残高"
                FROM "顧客元帳" ORDER BY rowid)"),
                      [&](const Db::Row& row) {
                          RecalcRow r{};
                          r.rowid = row.int64(0);
                          r.customer = std::int32_t(row.int64(1));
                          // The change of the balance by the row's kind (the rule of Calc残高).
                          auto take = [&](int col, bool negate) {
                              r.hasChange = !row.isNull(col);
                              const std::int64_t v = row.int64(col);
                              if (negate && v == std::numeric_limits<std::int64_t>::min())
                                  throw DbError(DbFault::OutOfRange, MoneyLimits::balanceBeyondReason(r.customer));
                              r.amount = negate ? -v : v;
                          };
                          switch (row.int64(2)) {
                          case 伝票区分::期首残高:
                          case 伝票区分::期間消費税: take(5, false); break;
                          case 伝票区分::売上明細:
                              if (row.int64(3) != 0) r.hasChange = true;  // a memo line: carries
                              else take(5, false);
                              break;
                          case 伝票区分::伝票消費税:
                              if (row.int64(4) == 1) take(5, false);
                              else r.hasChange = true;  // tax included or none: carries
                              break;
                          case 伝票区分::伝票入金:
                          case 伝票区分::入金:
                          case 伝票区分::入金値引: take(6, true); break;
                          default: r.hasChange = true; break;  // carries
                          }
                          r.storedNull = row.isNull(7);
                          r.stored = row.int64(7);
                          rows.push_back(r);
                      },
                      {税区分::外税.toString()});
        // Ledger order from the index alone (its entries end in rowid), and
        // every customer counted for the progress.
        std::vector<std::int64_t> order;
        order.reserve(rows.size());
        int total = 0;
        {
            bool any = false;
            std::int64_t last = 0;
            db.forEachRow(QStringLiteral(R"(
                SELECT rowid, "顧客コード" FROM "顧客元帳" INDEXED BY "顧客元帳_顧客順"
                ORDER BY "顧客コード", "日付", "伝票番号", "伝票区分", "行番号", rowid)"),
                          [&](const Db::Row& row) {
                              order.push_back(row.int64(0));
                              const std::int64_t code = row.int64(1);
                              if (!any || code != last) ++total;
                              any = true;
                              last = code;
                          });
        }
        if (order.size() != rows.size()) throw DbError(QStringLiteral("元帳が読込中に変わりました"));
        // Each position of the walk as an index into rows: a table by rowid
        // when the rowids are dense (as a book that only grows has them),
        // else a search.
        std::vector<std::uint32_t> at(order.size());
        {
            const std::int64_t first = rows.empty() ? 0 : rows.front().rowid;
            const std::int64_t span = rows.empty() ? 0 : rows.back().rowid - first + 1;
            if (span <= std::int64_t(rows.size()) * 4) {
                std::vector<std::uint32_t> byRowid(size_t(span), UINT32_MAX);
                for (size_t k = 0; k < rows.size(); ++k) byRowid[size_t(rows[k].rowid - first)] = std::uint32_t(k);
                for (size_t i = 0; i < order.size(); ++i) {
                    const std::int64_t off = order[i] - first;
                    at[i] = off >= 0 && off < span ? byRowid[size_t(off)] : UINT32_MAX;
                }
            } else {
                for (size_t i = 0; i < order.size(); ++i) {
                    auto it = std::lower_bound(rows.begin(), rows.end(), order[i],
                                               [](const RecalcRow& r, std::int64_t id) { return r.rowid < id; });
                    at[i] = it != rows.end() && it->rowid == order[i] ? std::uint32_t(it - rows.begin()) : UINT32_MAX;
                }
            }
            for (std::uint32_t k : at)
                if (k == UINT32_MAX) throw DbError(QStringLiteral("元帳が読込中に変わりました"));
        }

        // The walk, customer by customer from 0; the rows whose 残高 changes
        // are kept to be written in file order afterwards.
        int done = 0;
        size_t changed = 0;
        std::int64_t balance = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            RecalcRow& r = rows[at[i]];
            if (i == 0 || r.customer != rows[at[i - 1]].customer) balance = 0;
            std::optional<std::int64_t> now;
            if (r.hasChange) {
                // Exact: a balance beyond the limit (or past 64 bits) refuses
                // the whole recalculation instead of wrapping around.
                if (__builtin_add_overflow(balance, r.amount, &balance) || balance > MoneyLimits::kBalance.raw()
                    || balance < -MoneyLimits::kBalance.raw())
                    throw DbError(DbFault::OutOfRange, MoneyLimits::balanceBeyondReason(r.customer));
                now = balance;
            }
            const std::optional<std::int64_t> stored = r.storedNull ? std::nullopt : std::optional(r.stored);
            if (now != stored) {
                // From here on the row holds what its 残高 is to be.
                r.changed = true;
                r.storedNull = !now;
                r.stored = now.value_or(0);
                ++changed;
            }
            const bool lastOfCustomer = i + 1 == order.size() || rows[at[i + 1]].customer != r.customer;
            if (lastOfCustomer) {
                ++done;
                if (progress) progress(done, total, r.customer);
            }
        }
        if (changed * 20 < rows.size()) {
            // A few rows: each written by its rowid.
            std::vector<std::vector<std::optional<std::int64_t>>> writes;
            writes.reserve(changed);
            for (const RecalcRow& r : rows)
                if (r.changed) writes.push_back({r.storedNull ? std::nullopt : std::optional(r.stored), r.rowid});
            db.execForEach(QStringLiteral(R"(UPDATE "顧客元帳" SET "残高" = ? WHERE rowid = ?)"), writes);
        } else if (changed > 0) {
            // Many rows: one statement passes over the table in file order
            // and takes each changed row's balance from the walk.
            WriteBack back{rows};
            db.execWithFunctions(
                QStringLiteral(R"(UPDATE "顧客元帳" SET "残高" = ozk_recalc_balance(rowid) WHERE ozk_recalc_changed(rowid))"),
                {{"ozk_recalc_changed",
                  [&](std::int64_t rowid) -> std::optional<std::int64_t> {
                      const RecalcRow* r = back.find(rowid);
                      return r && r->changed ? 1 : 0;
                  }},
                 {"ozk_recalc_balance", [&](std::int64_t rowid) -> std::optional<std::int64_t> {
                      const RecalcRow* r = back.find(rowid);
                      if (!r || r->storedNull) return std::nullopt;
                      return r->stored;
                  }}});
        }
        return done;
    });
}

#include "ledger.h"

#include "db.h"
#include "money_limits.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// What the balance rule reads of each row, read in file order (one
// sequential pass, however the rows of a customer lie scattered). The
// customer is the ledger order's (one entry per customer, not per row).
struct RecalcRow {
    std::int64_t rowid;
    std::int64_t amount;   // 金額 or 入金額, as the kind reads it
    std::int64_t stored;   // 残高
    bool hasChange;        // false: the row gets an empty 残高
    bool storedNull;
    bool changed;          // the walk gives 残高 another value
    bool beyond;           // 入金額 is the lowest 64-bit value: its negation is past 64 bits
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

}  // namespace

int Recalc残高(Db& db, const RecalcProgress& progress)
{
    return db.transaction([&] {
        // Three passes, each in the order the file serves best: every row's
        // amounts in file order, the ledger order from its index, and the
        // changed balances written back in file order again.
        std::vector<RecalcRow> rows;
        rows.reserve(size_t(db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客元帳")")).toLongLong()));
        db.forEachRow(QStringLiteral(R"(
                SELECT rowid, "伝票区分", "メモ", "税区分" = ?, "金額", "入金額", "残高"
                FROM "顧客元帳" ORDER BY rowid)"),
                      [&](const Db::Row& row) {
                          RecalcRow r{};
                          r.rowid = row.int64(0);
                          // The change of the balance by the row's kind (kBalanceRule).
                          auto take = [&](int col, bool negate) {
                              r.hasChange = !row.isNull(col);
                              const std::int64_t v = row.int64(col);
                              r.beyond = negate && v == std::numeric_limits<std::int64_t>::min();
                              r.amount = negate && !r.beyond ? -v : v;
                          };
                          switch (balanceEffectOf(row.int64(1))) {
                          case BalanceEffect::Carries: r.hasChange = true; break;
                          case BalanceEffect::AddsAmount: take(4, false); break;
                          case BalanceEffect::AddsAmountUnlessMemo:
                              if (row.int64(2) != 0) r.hasChange = true;
                              else take(4, false);
                              break;
                          case BalanceEffect::AddsAmountWhenTaxAdded:
                              if (row.int64(3) == 1) take(4, false);
                              else r.hasChange = true;
                              break;
                          case BalanceEffect::SubtractsPaid: take(5, true); break;
                          }
                          r.storedNull = row.isNull(6);
                          r.stored = row.int64(6);
                          rows.push_back(r);
                      },
                      {税区分::外税.toString()});
        // Ledger order from the index alone (its entries end in rowid), and
        // every customer (its whole code) with the position of its first row.
        std::vector<std::int64_t> order;
        order.reserve(rows.size());
        std::vector<CustomerCode> customers;
        std::vector<size_t> starts;
        db.forEachRow(QStringLiteral(R"(
            SELECT rowid, "顧客コード" FROM "顧客元帳" INDEXED BY "顧客元帳_顧客順"
            ORDER BY "顧客コード", "日付", "伝票番号", "伝票区分", "行番号", rowid)"),
                      [&](const Db::Row& row) {
                          const CustomerCode code = row.int64(1);
                          if (customers.empty() || code != customers.back()) {
                              customers.push_back(code);
                              starts.push_back(order.size());
                          }
                          order.push_back(row.int64(0));
                      });
        starts.push_back(order.size());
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
        const int total = int(customers.size());
        int done = 0;
        size_t changed = 0;
        for (size_t c = 0; c < customers.size(); ++c) {
            std::int64_t balance = 0;
            for (size_t i = starts[c]; i < starts[c + 1]; ++i) {
                RecalcRow& r = rows[at[i]];
                std::optional<std::int64_t> now;
                if (r.hasChange) {
                    // Exact: a balance beyond the limit (or past 64 bits)
                    // refuses the whole recalculation instead of wrapping around.
                    if (r.beyond || __builtin_add_overflow(balance, r.amount, &balance)
                        || balance > MoneyLimits::kBalance.raw() || balance < -MoneyLimits::kBalance.raw())
                        throw DbError(DbFault::OutOfRange, MoneyLimits::balanceBeyondReason(customers[c]));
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
            }
            ++done;
            if (progress) progress(done, total, customers[c]);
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

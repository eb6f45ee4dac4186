#pragma once
// The upkeep of the current data file behind the maintenance screen: the
// bulk deletions of the tab "データの一括削除" and the opening balances of
// the tab "売掛期首登録" (its 残高再計算 is the ledger's Recalc残高, ledger.h).
// Nothing here shows a window. Every function that writes takes the open
// data file and runs inside the caller's transaction when there is one,
// else in one of its own: whole or nothing. Throws DbError.
#include "currency.h"
#include "master_codes.h"
#include "money_limits.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct CompanySettings;

// What one bulk deletion empties. Clearing slips, estimates or customers
// also empties the matching counter of the company record, so that
// numbering starts again at 1.
enum class BulkDeletion {
    売上伝票,   // every ledger row and slip header; 売上伝票番号MAX
    見積書,     // every estimate line and header; 見積書番号MAX
    商品,       // every product
    コード表,   // every text of the code table (the slots stay)
    顧客,       // slips, estimates and every customer; 顧客番号MAX
    全データ,   // all of the above, and a fresh company record (ResetCompanyRecordForNewBook)
};

// The subject of the question and of the completion message.
QString bulkDeletionSubject(BulkDeletion what);

void RunBulkDeletion(Db& db, BulkDeletion what);

// One customer with its ledger rows, slip headers, estimate lines and
// estimate headers. No counter changes. False when no customer has the code
// (nothing deleted).
bool DelSiteiKokyaku(Db& db, CustomerCode customer);

// ---- Opening balances ---------------------------------------------------

// The largest opening amount the grid takes, either sign.
inline constexpr std::int64_t 最大期首残高 = MoneyLimits::kOpeningBalance.wholePart();

// One row of the opening-balance grid.
struct OpeningRow {
    std::optional<CustomerCode> code;  // 顧客コード; empty or 0 before registration
    QString name;                      // 顧客名; a row without a name is not saved
    std::optional<Currency> amount;    // the opening amount (金額)
    bool operator==(const OpeningRow&) const = default;
};

struct OpeningSet {
    QDate date;                     // the date of the first stored row; invalid when none
    std::vector<OpeningRow> rows;   // every stored opening row, in stored order
};

// The stored opening balances (ledger rows of kind 0): code, the customer's
// name (empty when no customer has the code) and the amount 金額.
OpeningSet Read売上期首(Db& db);

enum class OpeningRefusal { None, NoDate, DateOutOfRange, DuplicateName, DuplicateCode, AmountOutOfRange };
struct OpeningCheck {
    OpeningRefusal refusal = OpeningRefusal::None;
    int row = -1;           // the first row concerned
    QString subject;        // the name or code that repeats
};
// Whether rows may be saved at date: a ledger date, no name and no code on
// two rows (empty ones aside), every amount within ±最大期首残高.
OpeningCheck Chk売上期首(const QDate& date, const std::vector<OpeningRow>& rows);

// Saves the grid (Chk売上期首 must have passed): the stored opening rows of
// a customer that stands in loaded or in rows are replaced by the rows' own
// (at date 00:00:01, 伝票番号 0, 行番号 0, 商品名 "売上期首", 金額 the amount)
// when they differ in date or amount; a customer whose opening rows are the
// same is not written, and opening rows of other customers stay. A row
// without a name, or with an amount that is empty or 0, is not saved. A
// name is posted to its customer (the row's code preferred among equal
// names); a name that is no customer is registered as a new one under the
// next code; a name that only a customer of a code past 最大コード has is
// refused: DbError naming the code (LongCustomerCodeMessage), nothing
// written. Every customer whose opening rows changed is walked (Calc残高)
// from the earlier of its old and new opening time, from the balance before
// it. Returns the codes walked.
std::vector<CustomerCode> Entry売上期首(Db& db, const CompanySettings& company, const QDate& date,
                                        const std::vector<OpeningRow>& rows, const OpeningSet& loaded);

// Removes every opening row of each code and walks that customer's rows
// from their start at 0.
void DeleteOpenings(Db& db, const std::vector<CustomerCode>& codes);

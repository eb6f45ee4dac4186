#pragma once
// The customer ledger 顧客元帳: row kinds, the running balance every writer
// keeps up to date (and its recalculation over the whole book), the tax of a
// billing period, and the small date and rate helpers of the sales slip.
//
// Ledger order: the rows of one customer are ordered by 日付 (text
// "yyyy/mm/dd hh:mm:ss"), 伝票番号 (an empty number first), 伝票区分,
// 行番号. Every row carries in 残高 the customer's balance after it; a row
// whose amount is empty carries an empty 残高.
#include "calc.h"
#include "code_words.h"
#include "currency.h"
#include "master_codes.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class Db;

// Row kinds (伝票区分コード). The code-list words the ledger tests (税区分,
// 税処理, 税端数) are in code_words.h.
namespace 伝票区分 {
inline constexpr int 期首残高 = 0;    // opening balance, 伝票番号 0, "00:00:01"
inline constexpr int 売上明細 = 1;    // a sales-slip line (memo lines too)
inline constexpr int 伝票消費税 = 5;  // the tax of one slip, "　消費税"
inline constexpr int 伝票入金 = 7;    // a payment taken on a slip, " 伝票入金"
inline constexpr int 期間消費税 = 15; // the tax of a billing period, "消費税", no slip number
inline constexpr int 入金 = 21;       // a payment, 伝票番号 9999999, "23:59:59"
inline constexpr int 入金値引 = 23;   // a payment discount, as a payment
}  // namespace 伝票区分

// The slip number of every payment row, and the range of sales-slip numbers.
inline constexpr std::int32_t 入金伝票番号 = 9999999;
inline constexpr std::int32_t 最小売上伝票番号 = 1;
inline constexpr std::int32_t 最大売上伝票番号 = 9999998;

// The time of a billing period's tax row on its closing date, and the
// latest time a slip is stamped with, so that every slip of a closing date
// lies inside that date's period.
inline constexpr const char16_t* 期間消費税時刻 = u"23:59:50";
inline constexpr const char16_t* 最終伝票時刻 = u"23:59:49";

// The dates a ledger row may carry (slips, payments, opening balances):
// 1990/01/01, where every balance recalculation starts, to 9998/12/31, whose
// billing period still closes within year 9999.
QDate firstLedgerDate();
QDate lastLedgerDate();
bool isLedgerDate(const QDate& date);

// How a row changes the running balance before it, by its kind. Both walks
// of the ledger (Calc残高 as one statement, Recalc残高 over the whole book)
// take the rule from kBalanceRule and nowhere else.
enum class BalanceEffect {
    Carries,                 // the balance goes on unchanged
    AddsAmount,              // + 金額
    AddsAmountUnlessMemo,    // + 金額; a memo line (メモ on) carries
    AddsAmountWhenTaxAdded,  // + 金額 under 税区分 "外税"; else the tax is in the lines: carries
    SubtractsPaid,           // − 入金額
};
struct KindBalanceEffect {
    int kind;  // 伝票区分
    BalanceEffect effect;
};
inline constexpr KindBalanceEffect kBalanceRule[] = {
    {伝票区分::期首残高, BalanceEffect::AddsAmount},
    {伝票区分::売上明細, BalanceEffect::AddsAmountUnlessMemo},
    {伝票区分::伝票消費税, BalanceEffect::AddsAmountWhenTaxAdded},
    {伝票区分::伝票入金, BalanceEffect::SubtractsPaid},
    {伝票区分::期間消費税, BalanceEffect::AddsAmount},
    {伝票区分::入金, BalanceEffect::SubtractsPaid},
    {伝票区分::入金値引, BalanceEffect::SubtractsPaid},
};
// The effect of a kind; a kind the rule does not name carries.
constexpr BalanceEffect balanceEffectOf(std::int64_t kind)
{
    for (const KindBalanceEffect& k : kBalanceRule)
        if (k.kind == kind) return k.effect;
    return BalanceEffect::Carries;
}
// The rule as an SQL expression over a row of 顧客元帳: the row's change of
// the balance, 0 where it carries, Null where the amount it reads is empty.
QString balanceChangeSql();

// The running-balance rule. Recomputes 残高 of every row of the customer
// dated at or after from (a ledger time "yyyy/mm/dd hh:mm:ss"; a date alone
// stands for its 00:00:00), walking them in ledger order from a start
// balance: by default the balance before from (the 残高 of the latest
// earlier row that has one, 0 when none), or the given start (data
// maintenance starts at 0). Each row changes the balance by kBalanceRule.
// A row whose amount is empty gets an empty 残高 and the balance goes on
// past it unchanged. Balances are exact 64-bit sums. Only rows whose 残高
// changes are written. Runs as one statement on the caller's open data file
// (inside the caller's transaction); throws DbError, with the fault
// DbFault::OutOfRange when a balance of the walk would lie beyond
// MoneyLimits::kBalance (money_limits.h): the caller's write is then refused.
void Calc残高(Db& db, CustomerCode customer, const QString& from,
             std::optional<Currency> start = std::nullopt);

// Called after each customer walked (done of total, and its code); the
// maintenance screen serves its event loop there.
using RecalcProgress = std::function<void(int done, int total, CustomerCode customer)>;

// 残高再計算: walks every customer of the ledger from the start of its rows
// at 0 by the rule of Calc残高, in one pass over the whole ledger in ledger
// order (customer by customer), summing in 64 bits and writing only the rows
// whose 残高 changes. Returns the number of customers walked. A balance
// beyond MoneyLimits::kBalance (money_limits.h) throws DbError
// (DbFault::OutOfRange) naming the customer, and nothing is written. Runs in
// the caller's transaction when there is one, else in one of its own.
int Recalc残高(Db& db, const RecalcProgress& progress = {});

// The tax of one billing period of a customer (BillingPeriodOf, calc.h):
// the sum, over the period's invoice-taxed lines (kind 1, not tax-exempt,
// 税区分 "外税", 税処理 "請求書") dated from period.from 00:00:00 to
// period.to 23:59:50, of each line's 金額 at the rate of the line's date,
// rounded once by mode ("切り捨て", "四捨五入", other: away from zero); the
// rates are the company's (GetZeiPer). A tax
// of 0 deletes the period's kind-15 row; any other tax writes it (added or
// updated) at period.to 23:59:50: 伝票番号 empty, 行番号 1, 商品名 "消費税",
// 税区分 "外税", 税処理 "請求書", 金額 the tax. 残高 is left to Calc残高.
// Works on the caller's open data file; throws DbError (DbFault::OutOfRange
// when the tax lies beyond the range Calc端数 rounds, where it would be 0).
void Calc期間消費税(Db& db, const CompanySettings& company, CustomerCode customer, const BillingPeriod& period,
                   const QString& mode);
// The same for the period of closing day closingDay that holds the moment at
// (a ledger time or a date). Returns the period's end as a ledger time
// ("yyyy/mm/dd 23:59:50"); an empty text for an unreadable moment.
QString Calc消費税(Db& db, const CompanySettings& company, CustomerCode customer, const QString& at,
                  std::optional<int> closingDay, const QString& mode);
// After the customer's closing day changed: deletes every period-tax row of
// the customer, computes the tax of every period of closingDay that holds
// an invoice-taxed line, and walks the balances from the earliest row
// deleted or written. Throws DbError.
void Recalc全期間消費税(Db& db, const CompanySettings& company, CustomerCode customer, std::optional<int> closingDay,
                      const QString& mode);

// The consumption-tax rate of a date (or ledger time) as a fraction: the
// program's one rate rule (Get税率) on the company's rates.
Exact GetZeiPer(const QString& date, const CompanySettings& company);

// The closing date of the billing period of closing day k that holds date:
// BillingPeriodOf(date, k).to (calc.h). "yyyy/mm/dd"; an empty or
// unreadable date gives an empty text.
QString Get次回締日(const QString& date, int k);
QDate Get次回締日(const QDate& date, int k);

// "yyyy/mm/dd hh:mm:ss" for a date and a time (seconds kept, milliseconds dropped).
QString ledgerTime(const QDate& date, const QTime& time);

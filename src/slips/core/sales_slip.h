#pragma once
// A sales slip as the slip screen shows it, and what happens to it: the
// input check, saving it into the customer ledger (with the automatic
// registration of its customer and products, the tax of its billing period,
// the running balances and the slip counter), deleting it, and opening a
// saved slip again.
//
// The screen gathers its fields into a 売上伝票 value and hands it over; an
// opened slip comes back as such a value for the screen to show. Nothing
// here reads or writes a widget.
//
// Every save and every delete is one transaction on the book's data file:
// the registrations, the ledger rows, the header, the estimate link, the
// period tax, the balances and the counter are written whole or not at all.
// The completion message follows the commit; a failure shows the failed-write
// message and leaves the file as it was.
#include "currency.h"
#include "line_work.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct Book;
struct CompanySettings;

// One line of the slip's grid.
using 売上明細 = EntryLine;

// The slip on the screen. Texts are the boxes' texts (an empty text: an
// empty box); optional values are empty when the box is. The customer
// block is EntryCustomer's (line_work.h).
struct 売上伝票 : EntryCustomer {
    QString 伝票番号;                          // txt伝票番号, digits
    QDate 日付;                                // txt日付; null: no date
    QTime 時刻;                                // txtTime: the first-save time; null on a new slip
    std::optional<int> 締日;                   // txt締日, 1 to 31
    QString 担当者;                            // cmb担当
    QString 税区分;                            // cmb税区分 ("外税", "内税", "非課税")
    QString 税処理;                            // cmb税処理 ("伝票", "請求書")
    QString 税端数;                            // cmb税端数 ("切り捨て", "四捨五入", "切り上げ")
    std::optional<Currency> 税抜計;            // txt税抜計
    std::optional<Currency> 税計;              // txt税計
    std::optional<Currency> 合計;              // txt合計
    std::optional<Currency> 入金;              // txt入金
    std::optional<std::int32_t> 見積番号;      // txt見積番号
    std::vector<売上明細> 明細;                // the grid's lines in grid order
    // The customer of 顧客コード came with the slip (read, picked, handed
    // over) and the name box still shows the name it came with: the slip
    // stays that customer's, whatever the customer is called now.
    bool customerHeld = false;
};

// The field a refused slip points the operator to.
// NamelessLine: the first line without a name that holds a quantity, price
// or amount (FirstNamelessLineWithNumbers, line_work.h).
enum class SlipField { None, Number, Date, CustomerName, Lines, NamelessLine, Payment };

// Why the domain refused a slip before writing anything.
enum class SlipRefusal {
    None,
    NoNumber,          // 伝票番号 empty
    NumberOutOfRange,  // not a whole number from 1 to 9999998
    NoDate,
    DateOutOfRange,    // not a ledger date (1990/01/01 to 9998/12/31)
    NoCustomerName,
    NoLines,           // no line has a name
    NamelessLine,      // a line without a name holds a quantity, price or amount
    UnknownCustomer,   // the name is not in 顧客マスタ and automatic registration is off
    NoCustomerCodeLeft,  // a new customer would need a code past 2147483647
    // The name is only a customer's of a code past 2147483647 (a file written
    // elsewhere), which a slip cannot take: no new customer of the name either.
    LongCustomerCode,
    NoProductCodeLeft,   // a new product would need a code past 2147483647
    AmountOutOfRange,    // a line, a sum or the payment beyond its limit (CheckSlipLimits)
    // The automatic registration would change the billing periods of a
    // customer who has ledger rows: the operator must confirm first
    // (ClosingDayChangeQuestion(), customer_table.h), then the save is called
    // again with SlipConfirmed::ClosingDayChange.
    ClosingDayChangeUnconfirmed,
    // The customer the slip holds is no longer stored (deleted since the
    // screen read it): the slip would go to another customer of its name,
    // or its name be registered again under a new code. The operator must
    // confirm first, then the save is called again with
    // SlipConfirmed::CustomerGone.
    CustomerGoneUnconfirmed,
};

// What the operator confirmed of a save that asked first (bits).
namespace SlipConfirmed {
inline constexpr unsigned ClosingDayChange = 1u << 0;
inline constexpr unsigned CustomerGone = 1u << 1;
}  // namespace SlipConfirmed

// The outcome of a command for the screen.
struct SlipResult {
    bool done = false;                   // written and committed
    SlipField focus = SlipField::None;   // where the focus goes after a refusal
    QString nextNumber;                  // after a save or delete: the next free slip number
    // Nothing was written: the screen asks this question (No preselected)
    // and, on Yes, calls the save again with `confirms` added to what was
    // confirmed before.
    bool needsConfirmation = false;
    QString question;
    unsigned confirms = 0;
    // A value beyond its limit: the line (and its column) to focus.
    std::optional<LimitBreach> beyond;
};

// The slip number of a text: a whole number from 1 to 9999998, blanks
// around it ignored; no value otherwise.
std::optional<std::int32_t> slipNumber(const QString& text);

// The totals of the slip from its lines, its tax settings and the tax rate
// of its date: 税抜計 the sum of the amounts; with a total of 0 no tax and no
// 合計; tax on the invoice (税処理 other than "伝票"): no tax, 合計 = 税抜計;
// "外税": the tax on the taxable lines rounded by 税端数, 合計 = 税抜計 +
// tax; "内税": the tax included in the taxable lines (their sum less that
// sum divided by 1 + rate, to four decimals), 税抜計 = sum − tax, 合計 =
// sum; otherwise no tax and 合計 = 税抜計.
void Calc明細(売上伝票& slip, const CompanySettings& company);

// The first value of the slip beyond the limits where its arithmetic is
// exact (money_limits.h): a line's number or a sum (CheckLineLimits), then
// the payment 入金 (±9,999,999,999; subject "入金", no line).
std::optional<LimitBreach> CheckSlipLimits(const 売上伝票& slip);

// The input check before printing or saving. Shows the message of the first
// fault and names the field to focus: an empty slip number, date or customer
// name ("入力必須項目が空白です。"), a slip number outside 1 to 9999998
// ("伝票番号が指定範囲外です。確認してください"), a first line without a
// name ("登録商品データがありません。"), a date outside 1990/01/01 to
// 9998/12/31 ("範囲外" on the date), a line without a name that holds a
// quantity, price or amount ("商品名が指定されていません。確認してください").
// SlipField::None when it may be saved.
SlipField EntryCheck(const 売上伝票& slip);
// The check before printing without saving: only a line without a name that
// holds a quantity, price or amount is refused (its totals would not be
// what a save stores), with the message of EntryCheck.
SlipField PrintCheck(const 売上伝票& slip);

// Automatic registration on saving, inside the caller's transaction,
// through the customer and product tables' gateway (customer_table.h,
// product_table.h).
// The customer: with registration on, the customer of the slip's name (the
// one whose code the slip carries when several share the name, else the
// first) is overwritten with the slip's customer block (the fields of its
// registers: what the screen read or the operator gave), or a new customer
// is added under the highest code plus one. A customer the slip holds
// (customerHeld) and that is still stored is the slip's whatever its name:
// it gets the block but keeps its stored name. With registration off the
// customer is found the same way and nothing is written. The slip's
// 顧客コード becomes that customer's. Returns UnknownCustomer when there is
// none with registration off, NoCustomerCodeLeft when no code is left for a
// new one (nothing written then), LongCustomerCode, registration on or off,
// when the name is only a customer's of a code past 2147483647
// (FindLongCodeCustomerByName; nothing written, the slip's 顧客コード becomes
// that code, which the refusal names), None otherwise.
SlipRefusal AutoEntry顧客マスタ(Db& db, const CompanySettings& company, 売上伝票& slip);
// The products: with registration on, each line that has a name, is not a
// memo line and has a 単価 or a 数量 is looked up by its name without the
// surrounding blanks; a product found gets the line's 単位 and 単価 where
// the line has them; a new name is added under the highest code plus one
// and the line takes that code. NoProductCodeLeft when a new product would
// need a code past 2147483647 (the products before it are written: the
// caller's transaction is rolled back).
SlipRefusal AutoEntry商品(Db& db, const CompanySettings& company, 売上伝票& slip);

// Deletes the slip's ledger rows (kinds 1, 5 and 7 only) and its header row.
void Del売上伝票(Db& db, std::int32_t number);
void Del顧客元帳ヘッダ(Db& db, std::int32_t number);

// Saves the slip in one transaction on the open data file (a savepoint when
// the caller has one open): registrations, the slip's rows in place of what
// the number held (lines with a name in grid order numbered 0, 1, 2 ..., the
// slip tax "　消費税" when 税計 has a value, the payment " 伝票入金" when 入金
// is not 0), the header, the estimate link, the period tax and balances of
// every customer and period the slip left or entered, and the counter.
// The period tax of a customer follows the customer's stored 締日, read
// after the registration (outside 1 to 30: the month's end); each period
// touched is computed once over its own bounds.
// When the customer the slip holds (customerHeld) is no longer stored and
// the save would post the slip to another customer of its name or register
// the name again (registration on), and `confirmed` lacks
// SlipConfirmed::CustomerGone, nothing is written and
// CustomerGoneUnconfirmed comes back.
// When the registration would change the billing periods of a customer who
// has ledger rows (its 締日 among the slip's registers) and `confirmed`
// lacks SlipConfirmed::ClosingDayChange, nothing is written and
// ClosingDayChangeUnconfirmed comes back; called again with it, the save
// also computes every period-tax row of that customer again under the new
// closing day. A line, a sum or the payment beyond its limit
// (CheckSlipLimits) is refused with AmountOutOfRange; a running balance the
// save would leave beyond MoneyLimits::kBalance throws DbError
// (DbFault::OutOfRange). Refusals write nothing. On success the slip carries its
// customer code, the new product codes and its first-save time (never later
// than 23:59:49). Throws DbError when the file cannot be written (nothing
// written).
SlipRefusal Entry売上伝票(Db& db, const CompanySettings& company, 売上伝票& slip, unsigned confirmed = 0);
// The save command: the same on the book's data file, then "データ  " +
// " " + name + " を登録しました。" after the commit and the next free
// number in the result; a refusal shows its message, a failure the
// failed-write message. ClosingDayChangeUnconfirmed and
// CustomerGoneUnconfirmed show nothing: the result carries needsConfirmation,
// the question for the screen to ask and what a Yes confirms (the customer
// gone: "顧客「name」（コード n）は顧客マスタから削除されています。…よろしいですか",
// saying where the slip would go, the focus on the customer's name).
// A value beyond its limit shows "範囲外" naming it ("3行目の金額", "税抜計",
// "入金") and comes back in beyond; a running balance beyond its limit shows
// the failed-write message naming the customer's balance.
SlipResult Entry売上伝票(const Book& book, const CompanySettings& company, 売上伝票& slip, unsigned confirmed = 0);

// Deletes the stored slip of the number in one transaction: its rows, its
// header, and the period tax and balances of its customer from the stored
// slip's time (the customer and date come from what is stored, the closing
// day from the customer's stored 締日).
// A number that holds nothing changes nothing. Throws DbError.
void DeleteUden(Db& db, const CompanySettings& company, std::int32_t number);
// The delete command: nothing for an empty number; a number outside 1 to
// 9999998 is refused with "伝票番号が指定範囲外です。確認してください";
// asks "伝票 n を削除します。よろしいですか" (No: nothing); deletes; reports
// "データ n を削除しました。" after the commit, or the failed-write message.
SlipResult DeleteUden(const Book& book, const CompanySettings& company, const QString& number);

// The stored slip of the number as the screen shows it after opening it:
// the header's customer block and tax settings (an empty 税区分, 税処理,
// 税端数 or クイック読込 shows the company's setting, an empty 敬称 an empty
// text), the date, time and customer of its ledger rows, its lines in line
// order with the company's indent before each name (not bold), its payment
// and its stored tax, and the totals recomputed (Calc明細). No value when
// the number holds no header. A header without ledger rows gives today's
// date, no time and no lines. Throws DbError.
std::optional<売上伝票> Read売上伝票(Db& db, const CompanySettings& company, std::int32_t number);
// The same for the text of the number box on the book's data file. No value
// also for a text that is no slip number; a file that cannot be read tells
// the operator (the failed-read message) and gives no value.
std::optional<売上伝票> Read売上伝票(const Book& book, const CompanySettings& company, const QString& number);

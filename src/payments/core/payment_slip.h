#pragma once
// The payment slip of a day: every payment and payment discount received on
// one date, as the payment screen shows them in its grid, and what happens
// to them: reading the day back, saving the grid as the day's slip,
// deleting the day's slip, and the customers' running balances.
//
// A payment slip has no table of its own. Its rows are customer-ledger rows
// (ledger.h) of kind 伝票区分::入金 (21) or 伝票区分::入金値引 (23), all with
// the slip number 入金伝票番号 (9999999) and the same time, the date at
// 23:59:59, numbered 0, 1, 2 ... over both kinds in grid order. Stamped at
// the day's last moment, they follow every sales slip and the period tax of
// the day in the ledger.
//
// The screen gathers its grid into a 入金伝票 value (the grid is bound to
// the work table w入金伝票; Read入金伝票Work gives its rows) and hands it
// over; a day read back comes back as rows for the grid. Nothing here reads
// or writes a widget.
//
// Every save and every delete is one transaction on the current data file:
// the payment kinds' registration, the rows and the balance walks are
// written whole or not at all. The completion message follows the commit; a
// failure shows the failed-write message and leaves the file as it was.
#include "currency.h"
#include "master_codes.h"
#include "money_limits.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct Book;
struct CompanySettings;

// The payment kind a ticked discount row carries (the grid puts it there).
inline constexpr const char16_t* 入金値引き金種 = u"入金値引き";
// The largest amount a grid row takes, either way.
inline constexpr std::int64_t 最大入金額 = MoneyLimits::kPayment.wholePart();

// One row of the grid (w入金伝票).
struct 入金明細 {
    std::optional<int> 行番号;                // the ledger 行番号 of a row read back; empty on new rows
    std::optional<CustomerCode> 顧客コード;   // empty: the customer of the nearest row above that has one
    QString 名称;                             // the customer's name as shown
    QString 金種;                             // the payment kind (入金金種), "入金値引き" on discounts
    std::optional<Currency> 入金額;           // empty: the row is not saved
    bool 値引き = false;                      // a payment discount (kind 23)

    // Neither a customer nor a name, kind, amount or tick: a row the grid
    // appended and the operator left alone.
    bool isBlank() const;
};

// The slip on the screen: the date box and the grid's rows in grid order.
struct 入金伝票 {
    QDate 日付;  // null: the box is empty
    std::vector<入金明細> 明細;
};

// The customer a row is posted to: its own, or that of the nearest row above
// it that has one, whatever the amounts of the rows between. No value when
// no row from the top down to it has a customer.
std::optional<CustomerCode> effectiveCustomer(const std::vector<入金明細>& rows, std::size_t index);

// The ledger time of a day's payments: "yyyy/mm/dd 23:59:59".
QString 入金時刻(const QDate& date);
// The date as the payment screen's date box shows it: "yy/mm/dd" under the
// company's "西暦" setting, else the era form "ggg ee年mm月dd日". The
// confirmation questions name the day this way.
QString 入金日表示(const QDate& date, const CompanySettings& company);

// The field a refused command points the operator to.
enum class PaymentField { None, Date, Grid, CustomerName, Amount };

// Why a slip was refused before anything was written.
enum class PaymentRefusal {
    None,
    NoDate,
    DateOutOfRange,    // not a ledger date (1990/01/01 to 9998/12/31)
    NoRows,            // the grid holds no row but blank ones (no message: the focus goes to the grid)
    NoCustomer,        // a row above every customer: "１行目の顧客が指定されていません。"
    NameWithoutCode,   // a name that was never found in 顧客マスタ (the grid empties such names)
    UnknownCustomer,   // a customer code that 顧客マスタ does not hold
    AmountOutOfRange,  // an amount beyond ±999999999
};

// A refusal and the grid row (index into 明細) it points at; -1 for none.
struct PaymentCheck {
    PaymentRefusal why = PaymentRefusal::None;
    int row = -1;
};

// The outcome of a command for the screen.
struct PaymentResult {
    bool done = false;                        // written and committed
    PaymentField focus = PaymentField::None;  // where the focus goes
    int row = -1;                             // the grid row to make current, or -1
};

// The check before saving or deleting, without the database and without a
// message: a date within the ledger's dates; at least one row that is not
// blank; every row that is not blank has a customer of its own or above it
// (effectiveCustomer); no row with a name but no code; amounts within
// ±999999999.
PaymentCheck Check入金伝票(const 入金伝票& slip);

// The rows of the day's slip in line order as the grid shows them: 行番号,
// 金種 (the ledger row's 商品名), 入金額, 値引き for kind 23; the customer's
// code and name only where the customer differs from the row before
// (the name read through the customer table; empty when the code holds no
// customer). A day without payments gives no rows. Throws DbError.
std::vector<入金明細> Read入金伝票(Db& data, const QDate& date);
// The same on the current data file, the rows also put into w入金伝票 of the
// work file for the grid. A file that cannot be read tells the operator (the
// failed-read message) and gives no value; w入金伝票 then stays as it was.
std::optional<std::vector<入金明細>> Read入金伝票(const Book& book, const QDate& date);

// Saves the slip as the payments of its date, on the caller's open data
// file inside its transaction (a savepoint when one is open):
//   - when the company's 入金金種 switch is on, every payment kind of the
//     grid that the code list 入金金種 lacks takes its first free slot
//     (AutoEntry入金金種);
//   - the day's payment rows (both kinds) are deleted;
//   - every row that has an amount (0 included) is written, in grid order,
//     numbered from 0, under its customer (effectiveCustomer): kind 23 when
//     値引き is ticked, else 21; 商品名 the kind; 入金額 the amount; no other
//     field;
//   - the balances of every customer whose rows were removed or written are
//     walked once each from the day's 23:59:59 (Calc残高 of ledger.h).
// A refusal (Check入金伝票, or a customer code 顧客マスタ does not hold)
// writes nothing. Throws DbError (nothing written).
PaymentCheck Entry入金伝票(Db& data, const CompanySettings& company, const 入金伝票& slip);
// The save command. Nothing for an empty date; nothing, with the operator
// told, while the company settings are not loaded (the 入金金種 switch and
// the date form come from them). A refusal shows its message
// (none for NoRows) and names the field and row to focus. Otherwise asks
// " <date> の入金伝票 を登録します。よろしいですか" (No: nothing), saves on the
// current data file, and after the commit reports "データ  入金伝票 を登録
// しました。"; done, focus on the date (the screen clears the slip). A
// failure shows the failed-write message.
PaymentResult Entry入金伝票(const Book& book, const CompanySettings& company, const 入金伝票& slip);

// Deletes the day's payment rows (both kinds) and walks the balances of
// every customer they belonged to from the day's 23:59:59, inside the
// caller's transaction. Returns the number of rows deleted. Throws DbError.
int Delete入金伝票(Db& data, const QDate& date);
// The delete command. Nothing for an empty date or a grid without rows
// (no message); the check's other refusals show their message. Asks
// "伝票 <date> を削除します。よろしいですか" (No: nothing), deletes the
// stored day (whatever the grid holds now), and after the commit reports
// "データ 入金伝票 を削除しました。"; done, focus on the date.
PaymentResult Delete入金伝票(const Book& book, const CompanySettings& company, const 入金伝票& slip);

// The balance a customer had just before the ledger time at (a date alone
// stands for its 00:00:00): Get前回残高 (customer.h). No value when the
// customer or the time is empty or the time unreadable. Throws DbError.
std::optional<Currency> Get顧客残高(Db& data, std::optional<CustomerCode> customer, const QString& at);

// The customer a name typed into the grid stands for: the customer of that
// exact name with the lowest code (FindCustomerByName); no value when no
// customer bears it. Throws DbError.
std::optional<CustomerCode> Seek顧客in入金伝票(Db& data, const QString& name);
// The same on the current data file; a file that cannot be read tells the
// operator and gives no value.
std::optional<CustomerCode> Seek顧客in入金伝票(const Book& book, const QString& name);

// ---- The work tables of the payment screen (work file) ----

// The work file with the current data file attached as "d", for the
// statements that fill work tables from the data file. Throws DbError.
Db OpenPaymentWork(const Book& book);

// Replaces the rows of w入金伝票 by rows, in their order. Throws DbError.
void Write入金伝票Work(Db& work, const std::vector<入金明細>& rows);
// The rows of w入金伝票 in the order the grid shows them. Throws DbError.
std::vector<入金明細> Read入金伝票Work(Db& work);

// Whether 行削除 removes the row: one with a customer (code or name), a
// payment kind, or an amount, 0 included. A blank row, or one holding only
// a tick, stays.
bool IsDeletableRow(const 入金明細& row);
// Deletes one row of w入金伝票 (by rowid). When that row had a customer of
// its own and the row right below it is not blank and has none, the row
// below takes the customer (code and name): the rows that carried the
// customer stay posted to it instead of falling to the customer above.
// Throws DbError.
void Delete入金伝票WorkRow(Db& work, qint64 rowId);

// The payment kind Enter puts into an empty kind cell: the first slot of
// w入金金種 in code order; empty when that slot is free or the list is
// empty. Throws DbError.
QString First入金金種(Db& work);

// The slip's total and count as the screen shows them above the grid.
struct PaymentTotals {
    std::optional<Currency> 合計;  // payments and discounts alike; empty for no amounts
    int 件数 = 0;                  // rows with an amount
};
// From w入金伝票. Throws DbError.
PaymentTotals Calc入金伝票(Db& work);

// Refills the grid's two choice lists on work (the data file attached as
// "d", OpenPaymentWork): w入金名称 the customers' names by reading (kana
// order; customers without a name left out), w入金金種 the slots of the
// code list 入金金種 in code order, a free slot as an empty text.
// Throws DbError.
void AddCmdin入金伝票(Db& work);

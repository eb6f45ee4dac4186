#pragma once
// The sales list: every customer-ledger row of a period, of one customer or
// of all customers, in ledger order, built in the work table w売上一覧 that
// the list screen shows, its report prints and the list's invoice copies;
// and the seven figures beside it. Nothing here reads or writes a widget,
// and nothing writes into the data file.
#include "currency.h"
#include "master_codes.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct Book;
struct CompanySettings;

// The list's 伝票名 column: the slip a row opens.
namespace 売上一覧伝票名 {
inline constexpr const char16_t* 売上伝票 = u"売上伝票";  // a row with a sales-slip number
inline constexpr const char16_t* 入金伝票 = u"入金伝票";  // every other row
}  // namespace 売上一覧伝票名

// What the list is read for: both dates set (whole days, 00:00:00 of the
// start to 23:59:59 of the end); the customer always a code, none for all
// customers.
struct SalesListQuery {
    QDate 開始日;
    QDate 終了日;
    std::optional<CustomerCode> 顧客コード;
};

// A stored list date as the list and its printouts show it: "yyyy/mm/dd"
// under the company's "西暦" setting, else the era initial, the two-digit
// era year, month and day ("R06/03/05"). An empty text stays empty.
QString Show売上一覧日付(const QString& stored, const CompanySettings& company);

// The work file with the data file attached as "d".
Db OpenSalesListWork(const Book& book);

// Fills w売上一覧 on work (data file attached as "d"), replacing what it
// held, with the ledger rows of the period in ledger order (日付, 伝票番号
// with an empty number first, 伝票区分, 行番号), leaving out the tax row of
// a slip whose tax is in its prices (kind 5, 税区分 "内税"):
//   日付      the date "yyyy/mm/dd" (Show売上一覧日付 formats it), only on the
//             first row of a date and time and on the first row after a
//             change between 売上伝票 and 入金伝票 rows;
//   伝票番号  the slip number on the first row of a slip; empty on rows
//             with no slip number (empty, 0 or 9999999);
//   伝票名    "売上伝票" for a row with a slip number, else "入金伝票";
//   商品名    indented by the company's memo or product indent (memo rows,
//             sales lines), else as stored;
//   数量, 単価 empty for 0 unless the company shows zeros;
//   金額      a payment (kinds 7, 21, 23) as its negative 入金額, else 金額;
//   残高      the running balance (0 when empty) in one customer's list,
//             empty in the all-customers list.
// Returns the number of rows. One statement; throws DbError.
int Read売上一覧(Db& work, const CompanySettings& company, const SalesListQuery& query);

// The seven figures beside the list.
struct SalesListFigures {
    // The balance before the period start plus an opening balance dated
    // inside the period; none in the all-customers list (counted as 0).
    std::optional<Currency> 繰越;
    Currency 売上計;   // sales lines (kind 1)
    Currency 税計;     // slip and period tax rows under "外税" (kinds 5, 15)
    Currency 入金額;   // payments (kinds 21 and 7)
    Currency 入金値引; // payment discounts (kind 23)
    Currency 残高;     // 繰越 + 売上計 + 税計 - 入金額 - 入金値引
    int 売伝数 = 0;    // distinct slip numbers of kinds 1, 5 and 7
    bool operator==(const SalesListFigures&) const = default;
};
// Computes the figures from the ledger (data file attached to work as "d",
// or work being the data file itself) in one pass over the period's rows of
// the customer's index. Throws DbError; with the fault DbFault::OutOfRange
// when a figure cannot be formed exactly (a sum past the stored form).
SalesListFigures Calc売上一覧集計(Db& db, const SalesListQuery& query);

// Empties w売上一覧. Throws DbError.
void Clear売上一覧Work(Db& work);

// One row of w売上一覧 as stored.
struct SalesListRow {
    QString 日付;
    std::optional<std::int32_t> 伝票番号;
    int 行番号 = 0;
    std::optional<ProductCode> 商品コード;
    QString 商品名;
    QString 単位;
    std::optional<Currency> 数量, 単価, 金額, 残高;
    QString 伝票名;
};
// The rows of w売上一覧 in list order. Throws DbError.
std::vector<SalesListRow> Read売上一覧Work(Db& work);

// ---- Hand-over value (the screen takes it: sales_list_handover.h) ----

// What the sales list receives at its activation (Open売上一覧) from the
// sales-slip screen, the payment screen or the billing list: the customer's
// code (gList顧客コード) and name (gList顧客名), the closing day (gList締日),
// and the period: the billing period of that closing day holding
// gList基準日 (the calendar month for closing day 0 or 31), or gList開始日
// to gList終了日 when no 基準日 is set. The code and the 基準日 are
// consumed. No value when no customer waits, or when the handed text is no
// customer code (a list of all customers is never made from it).
struct SalesListHandOver {
    CustomerCode 顧客コード = 0;
    QString 顧客名;
    int 締日 = 0;
    QDate 開始日, 終了日;
};

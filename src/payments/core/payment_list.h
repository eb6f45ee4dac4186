#pragma once
// The payment list: the payments received over a period, of one customer or
// of all, built in the work table w入金一覧 that the list screen shows and
// its report prints. One list row per ledger row of kind 伝票区分::入金 (21),
// 伝票区分::入金値引 (23) or 伝票区分::伝票入金 (7, a payment taken on a
// sales slip), with the customer's running balance after it.
//
// The list is filled by one statement from the data file (attached to the
// work file as "d", OpenPaymentWork in payment_slip.h). Nothing here reads
// or writes a widget.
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

// The most rows one list holds.
inline constexpr int 入金一覧上限 = 1000;

// The list's 伝票区分 column: the slip a row belongs to.
namespace 入金一覧区分 {
inline constexpr const char16_t* 売上伝票 = u"売上伝票";  // kind 7, opened on the sales-slip screen
inline constexpr const char16_t* 入金伝票 = u"入金伝票";  // kinds 21 and 23, opened on the payment screen
}  // namespace 入金一覧区分

// The list's two orders (the screen's choice "日付順" / "顧客順").
enum class PaymentListOrder {
    ByDate,      // 日付, 行番号
    ByCustomer,  // the customer's reading (ふりがな, kana order), then 日付, 行番号
};

// What the list is read for. The customer is always a code: two customers
// may share a name.
struct PaymentListQuery {
    QDate 開始日;                             // null: no lower bound
    QDate 終了日;                             // null: no upper bound
    std::optional<CustomerCode> 顧客コード;   // none: all customers
    PaymentListOrder order = PaymentListOrder::ByDate;
};

struct PaymentListResult {
    int 件数 = 0;          // rows listed
    bool cut = false;      // more rows matched than 入金一覧上限: the rest are not listed
    Currency 合計;         // the sum of the listed amounts (0 for an empty list)
};

// The list's period as the screen completes it before reading: both dates
// empty, the current month (the Clock's); only the end empty, the end of the
// start's calendar month; only the start empty, it stays empty.
struct PaymentListPeriod {
    QDate 開始日, 終了日;
    bool operator==(const PaymentListPeriod&) const = default;
};
PaymentListPeriod Fill入金一覧期間(const QDate& from, const QDate& to);
// The month buttons: the calendar month before (n = -1) or after (n = 1)
// the month of from, whatever the end was. No value for a null from.
std::optional<PaymentListPeriod> Step入金一覧期間(const QDate& from, int n);

// Fills w入金一覧 on work (the data file attached as "d"), replacing what it
// held, in the list's order, at most 入金一覧上限 rows:
//   日付      the ledger time; 表示日付 the date as the list shows it
//             ("yyyy/mm/dd" under the company's "西暦" setting, else the era
//             year, month and day "ee/mm/dd"), empty when the row before it
//             in the list has the same 日付;
//   顧客コード, 名称 (from 顧客マスタ; empty when the code holds none);
//   金種      the ledger row's 商品名 (" 伝票入金" on a sales slip's payment);
//   入金額    the amount; empty for 0 when the company's 単価数量ゼロ表示
//             setting is on;
//   残高      the running balance after the row;
//   伝票番号  the ledger row's slip number;
//   伝票区分  "売上伝票" for kind 7, "入金伝票" for 21 and 23.
// The period covers whole days (from 00:00:00 of the start to 23:59:59 of
// the end). Throws DbError.
PaymentListResult Read入金一覧(Db& work, const CompanySettings& company, const PaymentListQuery& query);
// The same on the current work and data files. When rows were cut the
// operator is told that the list and its total hold the first 1000 only. A
// file that cannot be read tells the operator and gives no value.
std::optional<PaymentListResult> Read入金一覧(const Book& book, const CompanySettings& company,
                                              const PaymentListQuery& query);

// Empties w入金一覧. Throws DbError.
void Clear入金一覧Work(Db& work);

// One row of w入金一覧 as stored.
struct PaymentListRow {
    QString 日付;   // ledger time "yyyy/mm/dd hh:mm:ss"
    QString 表示日付;
    CustomerCode 顧客コード = 0;
    QString 名称;
    QString 金種;
    std::optional<Currency> 入金額;
    std::optional<Currency> 残高;
    std::optional<std::int32_t> 伝票番号;
    QString 伝票区分;
};
// The rows of w入金一覧 in list order (for the report and the tests).
// Throws DbError.
std::vector<PaymentListRow> Read入金一覧Work(Db& work);

// ---- Hand-over values (the screens take and set them: payment_handover.h) ----

// What the payment list receives at its activation from the payment screen
// or the sales list (gList顧客コード, gList顧客名, gList基準日, gList締日,
// gList開始日, gList終了日): the customer's code and name and the period, the
// billing period of gList締日 that holds gList基準日 (the calendar month for
// no closing day), or gList開始日 to gList終了日 when no 基準日 is set. The
// code and the 基準日 are consumed. No value when no customer was handed
// over (the list keeps what it shows). The order is the screen's.
struct PaymentListHandOver {
    PaymentListQuery query;
    QString 顧客名;
};

// Which screen opens the slip of a list row (Set伝票HandOver).
enum class ListSlipTarget { None, SalesSlip, PaymentSlip };

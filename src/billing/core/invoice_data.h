#pragma once
// What an invoice prints: its header (InvoiceHeader, a value the writers
// below return) and the line tables of the work file that the invoice
// layouts read. w請求明細 holds the lines of the A4 invoice, w請求明細印刷
// those of the pre-printed forms. Nothing here reads or writes a widget.
#include "currency.h"
#include "sales_list.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

class Db;
struct CompanySettings;

// The header of an invoice: the addressee, the invoice date and the
// billing period as stored texts ("yyyy/mm/dd", empty for none), the
// amounts of the amounts box and the number of lines the A4 writers found.
// A fresh header is the empty one: no texts, a postal code "0" and every
// amount 0.
struct InvoiceHeader {
    QString 日付;
    QString 住所1;
    QString 住所2;
    QString 名称;
    QString 敬称;
    QString 開始日;
    QString 終了日;
    QString 郵便番号 = QStringLiteral("0");
    Currency 繰越;
    Currency 売上計;
    Currency 税計;
    Currency 入金額;
    Currency 入金値引;
    Currency 残高;
    std::int16_t 行数 = 0;
};

// The addressee of an invoice: the customer the screen has loaded.
struct InvoiceAddressee {
    QString 名称;
    QString 敬称;
    QString 郵便番号;
    QString 住所1;
    QString 住所2;
};

// The paper the company prints invoices on (g自社請求書用紙): one of the two
// pre-printed forms, else plain A4.
enum class InvoicePaper { A4, Form101, Form102 };
InvoicePaper CurrentInvoicePaper(const CompanySettings& company);

// The header of a sales-list invoice: the customer the list loaded, today's
// date (the Clock's), the period and the list's figures. 繰越 none counts
// as 0; withDiscount puts the payment discounts into 入金値引 (A4),
// otherwise it stays 0.
InvoiceHeader SetPrnHeader請求書_売上一覧(const InvoiceAddressee& to, const SalesListQuery& period,
                                          const SalesListFigures& figures, bool withDiscount);

// The A4 invoice of the sales list: the header (discount apart), then
// w売上一覧 copied whole into w請求明細, and 行数 set from the lines that
// have a name. Throws DbError.
InvoiceHeader SetPrnData請求書A4_売上一覧(Db& work, const InvoiceAddressee& to, const SalesListQuery& period,
                                          const SalesListFigures& figures);
// The pre-printed invoice of the sales list: the header (discount 0), then
// w売上一覧 converted into w請求明細印刷. Throws DbError.
InvoiceHeader SetPrnData請求書専用伝票_売上一覧(Db& work, const CompanySettings& company, const InvoiceAddressee& to,
                                                const SalesListQuery& period, const SalesListFigures& figures);

// Converts the rows of source (a work table with the columns of
// w売上一覧, in stored order) whose 商品名 is not Null into w請求明細印刷,
// replacing what it held: 日付 only where it differs from the row before
// (a Null equals nothing), 伝票番号 likewise (a first number 0 shows
// nothing), 数量 and 単価 cut toward zero to whole numbers (a value between
// -1 and 0 kept as it is, so that the forms print its sign: "-0") with
// their decimal digits (at most two, trailing zeros dropped, two blanks for
// none) in 数量小数部 and 単価小数部 when the company prints decimals,
// else Null. Throws DbError.
void Write請求明細印刷(Db& work, const CompanySettings& company, const QString& source);

// The bulk invoice run of the billing list, one customer at a time.
//
// Fill請求明細_一括請求 fills w請求明細 (replacing what it held) with the
// customer's ledger rows of the period (00:00:00 of start to 23:59:59 of
// end) in ledger order (日付, 伝票番号 with an empty number first, 伝票区分,
// 行番号), leaving out the tax row of a slip whose tax is in its prices
// (kind 5, 税区分 "内税"):
//   日付      the ledger's date and time "yyyy/mm/dd hh:mm:ss" (two slips of
//             one day differ; the layouts show the date);
//   伝票番号  empty for no number, 0 (opening balance) and 9999999 (payments);
//   単価, 数量 empty for 0 unless the company shows zeros;
//   金額      a payment (kinds 7, 21, 23) as its negative 入金額, else 金額;
//   顧客コード, 伝票区分, 行番号, 商品コード, 商品名, 単位, 残高 as stored.
// work is the work file with the data file attached as "d"
// (OpenSalesListWork). Returns the number of rows; one statement in one
// transaction. Throws DbError.
int Fill請求明細_一括請求(Db& work, const CompanySettings& company, CustomerCode customer, const QDate& start,
                        const QDate& end);

// The header of a bulk-run invoice: the customer's address, name, honorific
// and postal code from 顧客マスタ with today's date (the Clock's), left empty
// with the postal code "0" when no customer has the code; the period as
// "yyyy/mm/dd" texts (empty for a null date); and, when the code and both
// dates are given, the amounts over the ledger's customer index
// (Calc売上一覧集計): 繰越 the balance before the start plus an opening
// balance dated inside the period, 売上計, 税計 (slip and period tax under
// "外税"), 入金額 every payment of the period with the discounts (the bulk
// run shows no discount apart: 入金値引 0), and 残高 = 繰越 + 売上計 + 税計 −
// 入金額, which is the ledger's balance at the period end. Otherwise the
// amounts are 0. 行数 is left 0 for the run to set. db is the work file
// with the data file attached as "d", or the data file itself.
// Throws DbError.
InvoiceHeader SetPrnData請求書A4_一括請求(Db& db, std::optional<CustomerCode> customer, const QDate& start,
                                          const QDate& end);
// The same header, then w請求明細 (as Fill請求明細_一括請求 left it)
// converted into w請求明細印刷 (Write請求明細印刷). work is the work file with
// the data file attached as "d". Throws DbError.
InvoiceHeader SetPrnData請求書専用伝票_一括請求(Db& work, const CompanySettings& company,
                                                std::optional<CustomerCode> customer, const QDate& start,
                                                const QDate& end);

// The lines of w請求明細 that have a name. Throws DbError.
int GetLine請求書(Db& work);

#pragma once
// The invoice hand-over: the header values of the shared state
// (G.gPrn請求書…) and the line tables of the work file that the invoice
// layouts read. w請求明細 holds the lines of the A4 invoice, w請求明細印刷
// those of the pre-printed forms. Nothing here reads or writes a widget.
#include "sales_list.h"

#include <QString>

class Db;

// The paper the company prints invoices on (g自社請求書用紙): one of the two
// pre-printed forms, else plain A4.
enum class InvoicePaper { A4, Form101, Form102 };
InvoicePaper CurrentInvoicePaper();

// The header of a sales-list invoice: the current customer (G.g顧客…, the
// list loads it by code), today's date (the Clock's), the period and the
// list's figures. 繰越 none counts as 0; withDiscount puts the payment
// discounts into gPrn請求書入金値引 (A4), otherwise it stays 0.
void SetPrnHeader請求書_売上一覧(const SalesListQuery& period, const SalesListFigures& figures, bool withDiscount);

// The A4 invoice of the sales list: the header (discount apart), then
// w売上一覧 copied whole into w請求明細, and gPrn請求書行数 set from the
// lines that have a name. Throws DbError.
void SetPrnData請求書A4_売上一覧(Db& work, const SalesListQuery& period, const SalesListFigures& figures);
// The pre-printed invoice of the sales list: the header (discount 0), then
// w売上一覧 converted into w請求明細印刷. Throws DbError.
void SetPrnData請求書専用伝票_売上一覧(Db& work, const SalesListQuery& period, const SalesListFigures& figures);

// Converts the rows of source (a work table with the columns of
// w売上一覧, in stored order) whose 商品名 is not Null into w請求明細印刷,
// replacing what it held: 日付 only where it differs from the row before
// (a Null equals nothing), 伝票番号 likewise (a first number 0 shows
// nothing), 数量 and 単価 cut toward zero to whole numbers with their
// decimal digits (at most two, trailing zeros dropped, two blanks for
// none) in 数量小数部 and 単価小数部 when the company prints decimals,
// else Null. Throws DbError.
void Write請求明細印刷(Db& work, const QString& source);

// The lines of w請求明細 that have a name. Throws DbError.
int GetLine請求書(Db& work);

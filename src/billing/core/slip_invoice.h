#pragma once
// The invoice of the one slip on the sales-slip screen: the slip stands for
// a billing period with nothing brought forward and no payments; its totals
// before tax, of tax and in all are the period's sales, tax and the amount
// billed. The screen gathers the slip as it shows it (sales_slip.h) and
// hands it over; nothing here reads a widget, and nothing is saved.
//
// The lines are the lines the slip prints: every line with a name (blanks
// alone are none), in line order; a memo line is its text alone.
#include "invoice_data.h"
#include "sales_slip.h"

class Db;
struct CompanySettings;

// The invoice header of the slip: the customer's
// block as typed; the date (the slip's date "yyyy/mm/dd" on A4, today's on
// the pre-printed forms) only when dated; 売上計, 税計 and 残高 from the
// slip's 税抜計, 税計 and 合計 (0 for an empty box); 繰越, 入金額 and
// 入金値引 0; no period. 行数 is left to the A4 writer.
InvoiceHeader SetPrnHeader請求書_売上伝票(const 売上伝票& slip, bool dated, InvoicePaper paper);

// Replaces the rows of w請求明細 by the slip's printed lines: 日付 the
// slip's date "yyyy/mm/dd" when dated (else Null), 伝票番号 the slip's
// number, 行番号 the line's place in the slip (from 1), 商品コード, 商品名,
// 単位, 数量, 単価 and 金額. Returns the number of rows. One transaction
// on work; throws DbError.
int Write請求明細_売上伝票(Db& work, const 売上伝票& slip, bool dated);

// The A4 invoice of the slip: the lines in w請求明細 and the header with
// 行数. Throws DbError.
InvoiceHeader SetPrnData請求書A4(Db& work, const 売上伝票& slip, bool dated);
// The pre-printed invoice of the slip: the header and the lines in
// w請求明細印刷 (by Write請求明細印刷, so the date and the slip number
// stand on the first line only, quantities and prices split into their
// whole part and decimal digits, by the company's settings), and the
// header on the company's paper. Throws DbError.
InvoiceHeader SetPrnData請求書専用伝票(Db& work, const CompanySettings& company, const 売上伝票& slip, bool dated);

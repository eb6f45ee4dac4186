#pragma once
// The sales-slip side of an estimate transfer: the new slip the estimate
// screen handed over in the work file (the one row of w見積転記ヘッダ and the
// estimate's lines in w見積明細, written by the estimate screen's 転記).
// Nothing here reads or writes a widget.
#include "sales_slip.h"

class Db;

// Copies every row of w見積明細 into w売伝明細 by position, in place of what
// it held (both tables have the same columns in the same order, so the
// lines keep their numbers, memo and bold flags, blank rows included), and
// gives the new slip's header as the slip screen shows it:
//   伝票番号 and 見積番号 as handed over, the date today (the Clock's);
//   from the row, when there is one: the customer's name, reading, postal
//   code, addresses, telephone and code, the staff, the tax kind and
//   rounding (the company's when empty) and the honorific;
//   税処理 and クイック読込 the company's, no 締日, no payment, no time;
//   when the row's customer code names a customer: that customer's 締日,
//   税処理 and クイック読込 (the company's where the customer leaves them open).
// One transaction on the work file. Throws DbError.
// `taken`, when given, says which customer fields (CustomerField bits,
// customer_table.h) came from the customer of the code and which from the
// company's settings; the others are the estimate's block as handed over.
struct TakenFields {
    unsigned fromCustomer = 0;
    unsigned fromCompany = 0;
};
売上伝票 Read見積転記(Db& work, Db& data, const CompanySettings& company, const QString& slipNumber, const QString& estimateNumber,
                    TakenFields* taken = nullptr);

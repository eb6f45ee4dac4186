#pragma once
// The sales list report `rpt売上一覧`, landscape: every row of the sales
// list's work table w売上一覧 as the last reading left it (date, slip
// number, item, unit, quantity, price, amount, balance), under a page
// header with the customer, the period, six of the list's figures, the
// print date and "Page n / N", all handed over by the list screen in the
// gPrnList values: gPrnList顧客名; gPrnList開始日 and gPrnList終了日 as
// "yyyy/mm/dd" or empty; gPrnList繰越, gPrnList合計, gPrnList税計,
// gPrnList入金額, gPrnList残高 and gPrnList伝票枚数 as the boxes show them.
#include "report.h"

class QWidget;

class rpt売上一覧 : public Report {
public:
    rpt売上一覧();
};

// 印刷開始 and 印刷プレビュー of the sales list: runs the layout, then shows
// it in its preview window (preview) or prints it after the printer dialog.
// A list that cannot be read is told to the operator and nothing is shown
// (no pages come back). Returns the run's pages.
std::shared_ptr<const ReportDocument> Print売上一覧(bool preview, QWidget* parent = nullptr);

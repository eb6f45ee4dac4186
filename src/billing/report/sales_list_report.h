#pragma once
// The sales list report `rpt売上一覧`, landscape: every row of the sales
// list's work table w売上一覧 as the last reading left it (date, slip
// number, item, unit, quantity, price, amount, balance), under a page
// header with the customer, the period, six of the list's figures, the
// print date and "Page n / N", all handed over by the list screen in the
// list header: 顧客名; 開始日 and 終了日 as "yyyy/mm/dd" or empty; 繰越,
// 合計, 税計, 入金額, 残高 and 伝票枚数 as the boxes show them.
#include "book.h"
#include "list_print.h"
#include "list_report.h"
#include "report.h"
#include "shared_state.h"

class QWidget;

class rpt売上一覧 : public ListLayout {
public:
    rpt売上一覧(const CompanySettings& company, const Book& book, const ListPrintHeader& header);
};

// 印刷開始 and 印刷プレビュー of the sales list: runs the layout, then shows
// it in its preview window (preview) or prints it after the printer dialog.
// A list that cannot be read is told to the operator and nothing is shown
// (no pages come back). Returns the run's pages.
std::shared_ptr<const ReportDocument> Print売上一覧(const CompanySettings& company, const Book& book,
                                                  const ListPrintHeader& header, bool preview,
                                                  QWidget* parent = nullptr);

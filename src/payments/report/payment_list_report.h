#pragma once
// The payment list report `rpt入金一覧`: every row of the payment list's
// work table w入金一覧 as the last reading left it (date, customer, amount,
// slip kind), under a page header with the customer, the period, the total
// and the print date that the list screen hands over in the list header
// (顧客名, 開始日 and 終了日 as "yyyy/mm/dd" or empty, 合計 as the total box
// shows it), and "Page n / N".
#include "book.h"
#include "list_print.h"
#include "list_report.h"
#include "report.h"
#include "shared_state.h"

class QWidget;

class rpt入金一覧 : public ListLayout {
public:
    rpt入金一覧(const CompanySettings& company, const Book& book, const ListPrintHeader& header);
};

// 印刷開始 and 印刷プレビュー of the payment list: runs the layout, then shows
// it in its preview window (preview) or prints it after the printer dialog.
// A list that cannot be read is told to the operator and nothing is shown
// (no pages come back). Returns the run's pages.
std::shared_ptr<const ReportDocument> Print入金一覧(const CompanySettings& company, const Book& book,
                                                  const ListPrintHeader& header, bool preview,
                                                  QWidget* parent = nullptr);

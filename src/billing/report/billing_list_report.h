#pragma once
// The billing list report `rpt請求一覧`: every row of w請求一覧 as the last
// reading left it, ticked or not, one ruled line per customer (name,
// balance, address, telephone), under a page header with the period the
// screen hands over (開始日 and 終了日 of the list header, "yyyy/mm/dd" or
// empty), the print date and "Page n / N". Dates print "yyyy/mm/dd" under
// the company's "西暦" setting, else in the era form "gee/mm/dd". The
// printer's paper, portrait.
#include "book.h"
#include "list_print.h"
#include "list_report.h"
#include "report.h"
#include "shared_state.h"

class QWidget;

class rpt請求一覧 : public ListLayout {
public:
    rpt請求一覧(const CompanySettings& company, const Book& book, const ListPrintHeader& header);
};

// 請求リスト and 請求リストプレビュー of the billing list: runs the layout,
// then shows it in its preview window (preview) or prints it after the
// printer dialog. A list that cannot be read is told to the operator and
// nothing is shown (no pages come back). Returns the run's pages.
std::shared_ptr<const ReportDocument> Print請求一覧(const CompanySettings& company, const Book& book,
                                                  const ListPrintHeader& header, bool preview,
                                                  QWidget* parent = nullptr);

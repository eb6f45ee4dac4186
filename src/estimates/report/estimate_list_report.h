#pragma once
// The estimate list report `rpt見積一覧`: every row of the list screen's
// work table w見積一覧 (ticked or not, in the list's order) under a page
// header with the customer name, the period, the date of printing and
// "Page n / N". The header texts come from the list header the screen hands
// over (顧客名, 開始日, 終了日 "yyyy/mm/dd" or empty).
#include "book.h"
#include "list_print.h"
#include "list_report.h"
#include "report.h"
#include "shared_state.h"

#include <memory>

class QWidget;

class rpt見積一覧 : public ListLayout {
public:
    rpt見積一覧(const CompanySettings& company, const Book& book, const ListPrintHeader& header);
};

// Runs the list, then shows it in its preview window (preview) or prints
// it after the printer dialog. A list that cannot be read is told to the
// operator, and nothing is shown or printed (no pages come back). Returns
// the run's pages.
std::shared_ptr<const ReportDocument> Prn見積一覧Report(const CompanySettings& company, const Book& book,
                                                      const ListPrintHeader& header, bool preview,
                                                      QWidget* parent = nullptr);

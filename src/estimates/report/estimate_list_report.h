#pragma once
// The estimate list report `rpt見積一覧`: every row of the list screen's
// work table w見積一覧 (ticked or not, in the list's order) under a page
// header with the customer name, the period, the date of printing and
// "Page n / N". The header texts come from the list print values
// (gPrnList顧客名, gPrnList開始日, gPrnList終了日 "yyyy/mm/dd" or empty).
#include "report.h"

#include <memory>

class QWidget;

class rpt見積一覧 : public Report {
public:
    rpt見積一覧();
};

// Runs the list, then shows it in its preview window (preview) or prints
// it after the printer dialog. Returns the run's pages.
std::shared_ptr<const ReportDocument> Prn見積一覧Report(bool preview, QWidget* parent = nullptr);

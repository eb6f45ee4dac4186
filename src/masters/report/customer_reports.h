#pragma once
// The customer screen's printouts of the customers ticked in its list
// (work table w顧客一覧):
//
//   rptTack2601  address labels, A4 sheets of 2 × 6 labels, starting at the
//                label G.gTackStart of the first sheet (0 top left, 1 top
//                right, ... 11 bottom right);
//   rpt顧客一覧  the customer list, two lines per customer, in the list's order;
//   rpt顧客詳細  the detail sheet, every field of each customer, by code.
//
// Each printout first copies what it needs into a work table of its own
// (wタックシール印刷, w顧客一覧印刷, w顧客マスタ), in one transaction, and
// then runs its layout over that table. When the data cannot be read or the
// work table cannot be written, the operator gets the failure message and
// nothing is printed or shown.
#include "report.h"

#include <memory>

class QWidget;

class rptTack2601 : public Report {
public:
    rptTack2601();
};

class rpt顧客一覧 : public Report {
public:
    rpt顧客一覧();
};

class rpt顧客詳細 : public Report {
public:
    rpt顧客詳細();
};

// Fill the work tables from the ticked rows of w顧客一覧, each in one
// transaction of the work file. Throw DbError (nothing changed then).
//   wタックシール印刷: G.gTackStart blank rows, then one row per ticked
//     customer in the list's order: postal code "1234567" as "123-4567",
//     name "名称　敬称" (the honorific without leading and trailing blanks).
//   w顧客一覧印刷: the ticked rows, every field, in the list's order.
//   w顧客マスタ: the full record of every ticked customer from 顧客マスタ of
//     the data file (G.gDataFile); customers no longer there are left out.
void FillTackPrn();
void Fill顧客一覧印刷();
void Fill顧客詳細印刷();

// Fill the work table and run the layout; the run's pages, or nullptr when
// the data could not be read (the failure message has been shown then).
std::shared_ptr<const ReportDocument> MakeTackPrn();
std::shared_ptr<const ReportDocument> Make顧客一覧();
std::shared_ptr<const ReportDocument> Make顧客詳細();

// The customer screen's print commands: the printout in its preview window
// (preview), or on the printer after the printer dialog.
void ExecTackPrn(bool preview, QWidget* parent = nullptr);
void Prn顧客一覧(bool preview, QWidget* parent = nullptr);
void Prn顧客詳細(bool preview, QWidget* parent = nullptr);

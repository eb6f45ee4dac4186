#pragma once
// The customer screen's printouts of the customers ticked in its list
// (work table w顧客一覧):
//
//   rptTack2601  address labels, A4 sheets of 2 × 6 labels, starting at the
//                label `start` of the first sheet (0 top left, 1 top
//                right, ... 11 bottom right);
//   rpt顧客一覧  the customer list, two lines per customer, in the list's order;
//   rpt顧客詳細  the detail sheet, every field of each customer, by code.
//
// Each printout first copies what it needs into a work table of its own
// (wタックシール印刷, w顧客一覧印刷, w顧客マスタ), in one transaction, and
// then runs its layout over that table. When the data cannot be read or the
// work table cannot be written, the operator gets the failure message and
// nothing is printed or shown.
#include "book.h"
#include "report.h"
#include "shared_state.h"

#include <memory>

class QWidget;

// The layouts read the book's work file and, for the print date, the
// company settings.
class rptTack2601 : public Report {
public:
    explicit rptTack2601(const Book& book);

private:
    Book book_;
};

class rpt顧客一覧 : public Report {
public:
    rpt顧客一覧(const CompanySettings& company, const Book& book);

private:
    CompanySettings company_;
    Book book_;
};

class rpt顧客詳細 : public Report {
public:
    rpt顧客詳細(const CompanySettings& company, const Book& book);

private:
    CompanySettings company_;
    Book book_;
};

// Fill the work tables from the ticked rows of w顧客一覧, each in one
// transaction of the book's work file. Throw DbError (nothing changed then).
//   wタックシール印刷: `start` blank rows (0 to 11), then one row per ticked
//     customer in the list's order: postal code "1234567" as "123-4567",
//     name "名称　敬称" (the honorific without leading and trailing blanks).
//   w顧客一覧印刷: the ticked rows, every field, in the list's order.
//   w顧客マスタ: the full record of every ticked customer from 顧客マスタ of
//     the book's data file; customers no longer there are left out.
void FillTackPrn(const Book& book, int start);
void Fill顧客一覧印刷(const Book& book);
void Fill顧客詳細印刷(const Book& book);

// Fill the work table and run the layout; the run's pages, or nullptr when
// the data could not be read (the failure message has been shown then).
std::shared_ptr<const ReportDocument> MakeTackPrn(const Book& book, int start);
std::shared_ptr<const ReportDocument> Make顧客一覧(const CompanySettings& company, const Book& book);
std::shared_ptr<const ReportDocument> Make顧客詳細(const CompanySettings& company, const Book& book);

// The customer screen's print commands: the printout in its preview window
// (preview), or on the printer after the printer dialog.
void ExecTackPrn(const Book& book, int start, bool preview, QWidget* parent = nullptr);
void Prn顧客一覧(const CompanySettings& company, const Book& book, bool preview, QWidget* parent = nullptr);
void Prn顧客詳細(const CompanySettings& company, const Book& book, bool preview, QWidget* parent = nullptr);

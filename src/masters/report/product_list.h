#pragma once
// The product list `rpt商品リスト`: every row of the product screen's work
// table w商品マスタ, in the grid's order, under a header with the print date
// and "Page n / N", in a ruled table of code, name, unit and unit price.
#include "book.h"
#include "report.h"
#include "shared_state.h"

class QWidget;

class rpt商品リスト : public Report {
public:
    rpt商品リスト(const CompanySettings& company, const Book& book);

private:
    CompanySettings company_;
    Book book_;
};

// 印刷 and F7 of the product screen: runs the list, then shows it in its
// preview window (preview) or prints it after the printer dialog. A list
// that cannot be read is told to the operator, and nothing is shown or
// printed (no pages come back). Returns the run's pages (the caller may
// ignore them).
std::shared_ptr<const ReportDocument> Print商品リスト(const CompanySettings& company, const Book& book, bool preview,
                                                   QWidget* parent = nullptr);

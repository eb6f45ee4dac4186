#pragma once
// What the list printouts (売上一覧, 請求一覧, 入金一覧, 見積一覧) share: the
// parts of their page header, each at the printout's own place and under the
// control names it has always had, and the run that prints or previews one.
#include "book.h"
#include "list_print.h"
#include "report.h"
#include "shared_state.h"

#include <QString>
#include <memory>

class QWidget;

// The base of the list layouts: the company settings, the book and the list
// header a layout prints, kept as it was handed them.
class ListLayout : public Report {
protected:
    ListLayout(const CompanySettings& company, const Book& book, const ListPrintHeader& header)
        : company_(company), book_(book), header_(header)
    {
    }

    // The list header's parts that the page header has fields for: the
    // customer "txt顧客名", the period "txt開始日付" and "txt終了日付", and
    // the print date "txt印刷日" (today), the dates in the header's form.
    void showListHeader(ReportSection& header) const;

    CompanySettings company_;
    Book book_;
    ListPrintHeader header_;
};

// The title "Label1" at (x, 90): 16-point bold Mincho.
void addListTitle(ReportSection& header, const QString& title, int x);

// The customer on line y: the label "顧客名" ("Label2") at labelX and the
// name "txt顧客名" after it, 14.5-point Mincho on one line.
void addListCustomer(ReportSection& header, int labelX, int y);

// "Page n / N" on line y: the label "Page" at labelX, the page number
// right-aligned in 360 twips at numberX, "/" after it and the page count.
struct ListPageCountShape {
    int y = 0;
    int labelX = 0, labelWidth = 630;
    int numberX = 0;
    int countWidth = 360;
    // The controls' names: the label, the number, the slash, the count.
    QString label = QStringLiteral("Label7"), number = QStringLiteral("Field2"), slash = QStringLiteral("Label8"),
            count = QStringLiteral("Field3");
};
void addListPageCount(ReportSection& header, const ListPageCountShape& shape);

// The period on line y: its label, the start "txt開始日付", "～" and the end
// "txt終了日付" (1350 twips wide); the dates come back for their fonts.
struct ListPeriodShape {
    int y = 0;
    QString labelName = QStringLiteral("Label3"), label = QStringLiteral("期間");
    int labelX = 0, labelWidth = 0;
    int startX = 0, startWidth = 1260;
    QString tildeName = QStringLiteral("Label4");
    int tildeX = 0, tildeWidth = 270;
    int endX = 0;
};
struct ListPeriodFields {
    ReportField& label;
    ReportField& start;
    ReportField& tilde;
    ReportField& end;
};
ListPeriodFields addListPeriod(ReportSection& header, const ListPeriodShape& shape);

// The print date "txt印刷日" on line y after its label "印刷日" (labelName);
// the date comes back for its font.
ReportField& addListPrintDate(ReportSection& header, const QString& labelName, int labelX, int labelWidth, int dateX,
                              int dateWidth, int y);

// An amount of the list's rows: the exact number of a column of the work
// table, "#,##0", right-aligned.
ReportField& addListAmount(ReportSection& detail, const QString& name, const QString& column, int left, int top, int width);

// Runs a list printout (one of the four above, or another list such as the
// product list), then shows it in its preview window (preview) or prints it
// after the printer dialog. A list that cannot be read is told to
// the operator as a failed read of `what`, and nothing is shown (no pages
// come back). Returns the run's pages.
std::shared_ptr<const ReportDocument> PrintListReport(Report& report, const QString& what, bool preview, QWidget* parent);

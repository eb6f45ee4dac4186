/*
 * Places the page-header controls that the list printouts share, and runs one printout. The add
 * functions create controls under fixed names. showListHeader later fills fields by those same
 * names, so a header only shows the customer, period and print date if its fields were made under
 * them. PrintListReport runs the report, stops with a read-failure message when the run reports a
 * data error, and otherwise previews or prints the result.
 */
#include "list_report.h"

#include "clock.h"
#include "dates.h"
#include "db.h"
#include "list_dates.h"
#include "messages.h"

#include <utility>

void ListLayout::showListHeader(ReportSection& header) const
{
    // One date pattern, taken from the company settings, serves all three dates.
    const QString pattern = ListHeaderDatePattern(company_);
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("txt顧客名"), header_.顧客名},
        {QStringLiteral("txt開始日付"), ListDateText(header_.開始日, pattern)},
        {QStringLiteral("txt終了日付"), ListDateText(header_.終了日, pattern)},
        {QStringLiteral("txt印刷日"), formatDate(Clock::today(), pattern)},
    };
    // Only Field controls are filled: a label that shares one of these names is skipped. A field
    // whose name is not in the table keeps its text.
    for (const auto& control : header.controls()) {
        if (control->kind() != ReportControl::Kind::Field) continue;
        for (const auto& [name, text] : texts)
            if (control->name() == name) static_cast<ReportField&>(*control).setText(text);
    }
}

void addListTitle(ReportSection& header, const QString& title, int x)
{
    header.addLabel(QStringLiteral("Label1"), title, x, 90, 1530, 360).font(kMincho, 16, true);
}

void addListCustomer(ReportSection& header, int labelX, int y)
{
    header.addLabel(QStringLiteral("Label2"), QStringLiteral("顧客名"), labelX, y, 810, 270);
    header.addField(QStringLiteral("txt顧客名"), labelX + 900, y, 4410, 270).font(kMincho, 14.5).wordWrap(false);
}

void addListPageCount(ReportSection& header, const ListPageCountShape& s)
{
    // For numberX = 1000, the number spans 1000–1360, the slash 1360–1630 and the count starts at
    // 1630.
    header.addLabel(s.label, QStringLiteral("Page"), s.labelX, s.y, s.labelWidth, 270);
    header.addField(s.number, s.numberX, s.y, 360, 270).align(ReportAlign::Right).pageNumber();
    header.addLabel(s.slash, QStringLiteral("/"), s.numberX + 360, s.y, 270, 270);
    header.addField(s.count, s.numberX + 630, s.y, s.countWidth, 270).pageCount();
}

ListPeriodFields addListPeriod(ReportSection& header, const ListPeriodShape& s)
{
    ReportField& label = header.addLabel(s.labelName, s.label, s.labelX, s.y, s.labelWidth, 270);
    ReportField& start = header.addField(QStringLiteral("txt開始日付"), s.startX, s.y, s.startWidth, 270);
    ReportField& tilde = header.addLabel(s.tildeName, QStringLiteral("～"), s.tildeX, s.y, s.tildeWidth, 270);
    // The end date's width is fixed, while the start date's comes from the shape.
    ReportField& end = header.addField(QStringLiteral("txt終了日付"), s.endX, s.y, 1350, 270);
    return {label, start, tilde, end};
}

ReportField& addListPrintDate(ReportSection& header, const QString& labelName, int labelX, int labelWidth, int dateX,
                              int dateWidth, int y)
{
    header.addLabel(labelName, QStringLiteral("印刷日"), labelX, y, labelWidth, 270);
    return header.addField(QStringLiteral("txt印刷日"), dateX, y, dateWidth, 270);
}

ReportField& addListAmount(ReportSection& detail, const QString& name, const QString& column, int left, int top, int width)
{
    // The column is bound as a money value, so "#,##0" prints it with thousands separators and no
    // decimals.
    return detail.addField(name, left, top, width, 270)
        .bind(column, ReportValue::Money)
        .format(QStringLiteral("#,##0"))
        .align(ReportAlign::Right);
}

std::shared_ptr<const ReportDocument> PrintListReport(Report& report, const QString& what, bool preview, QWidget* parent)
{
    report.run();
    // An empty dataError means the run read its rows.
    if (!report.dataError().isEmpty()) {
        // The run's error is already explained for the operator: told once.
        ShowMsg読込失敗(what, DbError(DbFault::Other, report.dataError()));
        // A null result tells the caller nothing was shown or printed.
        return nullptr;
    }
    if (preview) report.showPreview(parent);
    else report.print(true, parent);
    // The document is returned whether it was previewed or printed.
    return report.sharedDocument();
}

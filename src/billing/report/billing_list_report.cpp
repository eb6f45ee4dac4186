/*
 * Lays out the billing list on the ListLayout helpers. A page header carries the title, the
 * period, the print date, the page count and the boxed column heads. A 330-twip detail prints one
 * ruled line per w請求一覧 row, binding each field by column name, and there is no page footer. The
 * layout fixes its sections when it is constructed, while onStart sets the orientation, the
 * printer's paper, the margins and the data table only when the report runs. Print請求一覧 builds the
 * layout for a single call and hands it to PrintListReport, which runs it and shows or prints it.
 */
#include "billing_list_report.h"

#include "list_report.h"
#include "shared_state.h"

rpt請求一覧::rpt請求一覧(const CompanySettings& company, const Book& book, const ListPrintHeader& header)
    : ListLayout(company, book, header)
{
    setDefaultFont(ReportFont{kMincho, 11.0});

    // Page header: title, period, print date, page n / N; the column heads in
    // a box. The installed Mincho is wider than the one the dates were laid
    // out for: at 9.5 points "yyyy/mm/dd" keeps inside its field.
    ReportSection& ph = pageHeader();
    ph.setHeight(1110);
    addListTitle(ph, QStringLiteral("請求一覧"), 90);
    // The period's fields come back by reference, so later lines can restyle them. Label2 is the
    // caption, start and end are the dates, and Label3 is the tilde.
    const ListPeriodFields period = addListPeriod(ph, {.y = 150, .labelName = QStringLiteral("Label2"), .labelX = 1800,
                                                       .labelWidth = 600, .startX = 2430, .startWidth = 1170,
                                                       .tildeName = QStringLiteral("Label3"), .tildeX = 3600,
                                                       .tildeWidth = 360, .endX = 3960});
    // Centred in its box, so that the start date stays clear of it.
    period.tilde.align(ReportAlign::Center);
    ReportField& printed = addListPrintDate(ph, QStringLiteral("Label4"), 5850, 780, 6660, 1530, 150);
    for (ReportField* date : {&period.start, &period.end, &printed}) date->font(kMincho, 9.5).wordWrap(false);
    addListPageCount(ph, {.y = 150, .labelX = 8820, .labelWidth = 540, .numberX = 9360, .countWidth = 450,
                          .label = QStringLiteral("Label5"), .number = QStringLiteral("Field1"),
                          .slash = QStringLiteral("Label6"), .count = QStringLiteral("Field2")});
    ph.addBox(QStringLiteral("Shape1"), 90, 555, 10350, 435);
    ph.addLabel(QStringLiteral("Label7"), QStringLiteral("名　　　　　称"), 540, 640, 1800, 270).wordWrap(false);
    ph.addLabel(QStringLiteral("Label8"), QStringLiteral("金　　額"), 3510, 640, 1100, 270).wordWrap(false);
    ph.addLabel(QStringLiteral("Label9"), QStringLiteral("住　　　　　所"), 5580, 640, 1800, 270).wordWrap(false);
    ph.addLabel(QStringLiteral("Label10"), QStringLiteral("電話番号"), 9000, 640, 1200, 270).wordWrap(false);
    // The header's texts are filled in by showListHeader each time a page header is formatted, not
    // when the layout is built.
    ph.onFormat = [&ph, this] { showListHeader(ph); };

    // One ruled line per listed customer.
    ReportSection& d = detail();
    d.setHeight(330);
    d.addField(QStringLiteral("txt名称"), 90, 30, 2715, 270).bind(QStringLiteral("名称")).wordWrap(false);
    // The amount goes through the shared list helper rather than addField, so its number form is
    // whatever addListAmount gives bound amounts.
    addListAmount(d, QStringLiteral("txt金額"), QStringLiteral("金額"), 2880, 30, 1620);
    d.addField(QStringLiteral("txt住所1"), 4605, 30, 4125, 270).bind(QStringLiteral("住所1")).wordWrap(false);
    d.addField(QStringLiteral("txt電話番号"), 8820, 30, 1620, 270).bind(QStringLiteral("電話番号")).wordWrap(false);
    d.addLine(QStringLiteral("Line1"), 0, 315, 10440, 315);

    // A height of 0 means no page footer is printed.
    pageFooter().setHeight(0);

    // The table is read when the run starts, so the list prints w請求一覧 as the work file holds it at
    // that moment.
    onStart = [this] {
        setOrientation(ReportOrientation::Portrait);
        setPrinterPaper();
        setMargins(900, 600, 400, 0);
        setTitle(QStringLiteral("請求一覧"));
        setDataTable(book_.workFile, QStringLiteral("w請求一覧"));
    };
}

std::shared_ptr<const ReportDocument> Print請求一覧(const CompanySettings& company, const Book& book,
                                                  const ListPrintHeader& header, bool preview, QWidget* parent)
{
    // The layout exists only for this call, and the caller receives the pages that PrintListReport
    // returns.
    rpt請求一覧 r(company, book, header);
    return PrintListReport(r, QStringLiteral("請求一覧"), preview, parent);
}

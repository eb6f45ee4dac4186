/*
 * Lays out the product list over w商品マスタ: a page header with title, print date and page counter
 * above a boxed row of column heads, and one ruled line per row. The detail line's vertical rules
 * match the header's dividers, so the cells line up under the heads. Print商品リスト builds the layout
 * and leaves running, showing and printing to PrintListReport.
 */
#include "product_list.h"

#include "clock.h"
#include "dates.h"
#include "list_report.h"

rpt商品リスト::rpt商品リスト(const CompanySettings& company, const Book& book) : company_(company), book_(book)
{
    setDefaultFont(ReportFont{kMincho, 12.0});
    // The ruled table, 270 to 8730, fits inside this width.
    setPrintWidth(9360);

    // Page header: title, print date, page n / N, the column heads in a
    // ruled box and a second rule under it.
    ReportSection& ph = pageHeader();
    ph.setHeight(1215);
    ph.addLabel(QStringLiteral("Label1"), QStringLiteral("商品マスタ"), 360, 180, 1800, 360).font(kMincho, 16, true);
    ph.addLabel(QStringLiteral("Label2"), QStringLiteral("印刷日"), 4320, 180, 810, 270);
    ph.addField(QStringLiteral("txt印刷日"), 5130, 180, 2250, 270);
    ph.addLabel(QStringLiteral("Label3"), QStringLiteral("Page  "), 7470, 180, 540, 270);
    ph.addField(QStringLiteral("txtPage"), 8010, 180, 270, 270).align(ReportAlign::Right).pageNumber();
    ph.addLabel(QStringLiteral("Label4"), QStringLiteral("/ "), 8280, 180, 180, 270);
    ph.addField(QStringLiteral("txtPages"), 8460, 180, 270, 270).pageCount();
    ph.addBox(QStringLiteral("Shape1"), 270, 630, 8460, 270);
    // The dividers at 1440, 6210 and 7110 match the detail verticals below; together with the
    // edges at 270 and 8730, they make four cells.
    ph.addLine(QStringLiteral("Line1"), 1440, 630, 1440, 900);
    ph.addLine(QStringLiteral("Line2"), 6210, 630, 6210, 900);
    ph.addLine(QStringLiteral("Line3"), 7110, 630, 7110, 900);
    ph.addLine(QStringLiteral("Line4"), 270, 950, 8760, 950);
    ph.addLabel(QStringLiteral("Label5"), QStringLiteral("コード"), 450, 630, 810, 270).align(ReportAlign::Center);
    ph.addLabel(QStringLiteral("Label6"), QStringLiteral("商　品　名"), 2610, 630, 2430, 270).align(ReportAlign::Center);
    ph.addLabel(QStringLiteral("Label7"), QStringLiteral("単位"), 6300, 630, 720, 270).align(ReportAlign::Center);
    ph.addLabel(QStringLiteral("Label8"), QStringLiteral("単　　価"), 7470, 630, 1080, 270).align(ReportAlign::Center);
    // Formatted on each page header from the company's year setting.
    ph.onFormat = [&ph, this] { ph.field(QStringLiteral("txt印刷日")).setText(displayDate(Clock::today(), company_.g自社年号)); };

    // One ruled line per product.
    ReportSection& d = detail();
    d.setHeight(285);
    // Read as a number and inset 90 from the cell's left rule.
    d.addField(QStringLiteral("txtCode"), 270, 0, 1140, 270).bind(QStringLiteral("code"), ReportValue::Number).padding(90, 0);
    d.addField(QStringLiteral("txt名称"), 1530, 0, 4620, 270).bind(QStringLiteral("名称"));
    d.addField(QStringLiteral("txt単位"), 6300, 0, 780, 270).bind(QStringLiteral("単位"));
    d.addField(QStringLiteral("txt単価"), 7110, 0, 1530, 270)
        .bind(QStringLiteral("単価"), ReportValue::Money)
        .format(QStringLiteral("#,##0"))
        .align(ReportAlign::Right);
    d.addLine(QStringLiteral("Line5"), 270, 270, 8730, 270);
    // The five verticals are named Line6 to Line10, continuing from Line5. They are 285 high, so
    // they run the full line, past the rule at 270.
    int n = 6;
    for (int x : {270, 1440, 6210, 7110, 8730}) d.addLine(QStringLiteral("Line%1").arg(n++), x, 0, x, 285);

    pageFooter().setHeight(0);

    onStart = [this] {
        setOrientation(ReportOrientation::Portrait);
        setPaper(QPageSize::A4);
        setLeftMargin(1400);
        setBottomMargin(300);
        setTitle(QStringLiteral("商品リスト"));
        setDataTable(book_.workFile, QStringLiteral("w商品マスタ"));
    };
}

std::shared_ptr<const ReportDocument> Print商品リスト(const CompanySettings& company, const Book& book, bool preview,
                                                   QWidget* parent)
{
    rpt商品リスト r(company, book);
    // The title is also the subject of PrintListReport's messages.
    return PrintListReport(r, QStringLiteral("商品リスト"), preview, parent);
}

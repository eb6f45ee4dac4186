#include "payment_list_report.h"

#include "list_dates.h"
#include "list_report.h"
#include "shared_state.h"

namespace {

// The column heads, spaced out over the detail's fields as they always were.
QString columnHeads()
{
    const QChar w(0x3000);  // ideographic space
    auto blanks = [](int n) { return QString(n, QLatin1Char(' ')); };
    auto wide = [&](int n) { return QString(n, w); };
    return blanks(4) + QStringLiteral("日") + wide(1) + QStringLiteral("付") + wide(10) + QStringLiteral("名") + wide(4)
           + QStringLiteral("称") + blanks(7) + wide(8) + blanks(12) + QStringLiteral("金") + wide(2) + QStringLiteral("額")
           + wide(2) + QStringLiteral("伝票区分");
}

}  // namespace

rpt入金一覧::rpt入金一覧(const CompanySettings& company, const Book& book, const ListPrintHeader& header)
    : ListLayout(company, book, header)
{
    setDefaultFont(ReportFont{kMincho, 12.0});

    // Page header: title, customer, page n / N; the period and the print
    // date; the total; the column heads in a box.
    ReportSection& ph = pageHeader();
    ph.setHeight(1695);
    addListTitle(ph, QStringLiteral("入金一覧"), 180);
    addListCustomer(ph, 1980, 90);
    addListPageCount(ph, {.y = 90, .labelX = 7920, .numberX = 8280});
    const ListPeriodFields period = addListPeriod(ph, {.y = 450, .label = QStringLiteral("期　　　間"), .labelX = 2250,
                                                       .labelWidth = 1080, .startX = 3420, .tildeX = 4680, .endX = 4950});
    // The installed Mincho is wider than the one the period was laid out
    // for: at 12 points "期　　　間" would break and a date run into "～".
    period.label.font(kMincho, 11).wordWrap(false);
    for (ReportField* date : {&period.start, &period.end}) date->font(kMincho, 10.5).wordWrap(false);
    addListPrintDate(ph, QStringLiteral("Label10"), 6930, 810, 7740, 1530, 450);
    ph.addLabel(QStringLiteral("Label11"), QStringLiteral("入金合計"), 2250, 720, 1080, 270);
    ph.addField(QStringLiteral("txt合計"), 3420, 720, 1440, 270).align(ReportAlign::Right);
    ph.addBox(QStringLiteral("Shape1"), 71, 1080, 9354, 425);
    // 10.5 points keep the heads inside their box and over their columns
    // (at 12 points they would run off the paper's right edge).
    ph.addLabel(QStringLiteral("Label6"), columnHeads(), 90, 1170, 9180, 270).font(kMincho, 10.5, true).wordWrap(false);
    ph.onFormat = [&ph, this] {
        showListHeader(ph);
        // The yen sign before the total as the screen shows it; alone when the total is empty.
        ph.field(QStringLiteral("txt合計")).setText(QStringLiteral("¥") + header_.合計);
    };

    // One ruled line per listed payment; every row prints its own date.
    ReportSection& d = detail();
    d.setHeight(285);
    d.addField(QStringLiteral("txt日付"), 180, 0, 1170, 270).bind(QStringLiteral("日付"), ReportValue::Date);
    d.addField(QStringLiteral("txt名称"), 1425, 0, 4695, 270).bind(QStringLiteral("名称")).wordWrap(false);
    addListAmount(d, QStringLiteral("txt入金額"), QStringLiteral("入金額"), 6210, 0, 1440);
    d.addField(QStringLiteral("txt伝票区分"), 7740, 0, 1440, 270).bind(QStringLiteral("伝票区分")).align(ReportAlign::Center);
    d.addLine(QStringLiteral("Line1"), 90, 270, 9270, 270);

    pageFooter().setHeight(0);

    onStart = [this, &d] {
        setOrientation(ReportOrientation::Portrait);
        setPrinterPaper();
        setMargins(1300, 1440, 700, 500);
        setTitle(QStringLiteral("入金一覧"));
        d.field(QStringLiteral("txt日付")).format(ListRowDatePattern(company_));
        setDataTable(book_.workFile, QStringLiteral("w入金一覧"));
    };
}

std::shared_ptr<const ReportDocument> Print入金一覧(const CompanySettings& company, const Book& book,
                                                  const ListPrintHeader& header, bool preview, QWidget* parent)
{
    rpt入金一覧 r(company, book, header);
    return PrintListReport(r, QStringLiteral("入金一覧"), preview, parent);
}

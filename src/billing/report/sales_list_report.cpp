#include "sales_list_report.h"

#include "list_dates.h"
#include "list_report.h"
#include "shared_state.h"

rpt売上一覧::rpt売上一覧(const CompanySettings& company, const Book& book, const ListPrintHeader& header)
    : ListLayout(company, book, header)
{
    setDefaultFont(ReportFont{kMincho, 12.0});

    // Page header: title, customer, period, page n / N; the figure heads,
    // the print date and the six figures; the column heads in a box.
    ReportSection& ph = pageHeader();
    ph.setHeight(1890);
    addListTitle(ph, QStringLiteral("売上一覧"), 450);
    addListCustomer(ph, 2610, 180);
    const ListPeriodFields period =
        addListPeriod(ph, {.y = 180, .labelX = 8190, .labelWidth = 630, .startX = 8910, .tildeX = 10170, .endX = 10440});
    // The installed Mincho is wider than the one the header was laid out
    // for: at 12 points a date would not fit its field.
    for (ReportField* date : {&period.start, &period.end}) date->setFontSize(10.5).wordWrap(false);
    addListPageCount(ph, {.y = 180, .labelX = 12690, .numberX = 13320});
    addListPrintDate(ph, QStringLiteral("Label10"), 11430, 810, 12330, 2070, 540);
    // The six figures, each under its head (one head per figure: spaced
    // out in one text, the heads would drift off their figures in the
    // installed fonts).
    const struct {
        const char16_t* head;
        const char16_t* name;
        int left, width;
    } figures[] = {{u"繰　越", u"txt繰越", 630, 1800},     {u"売 上 計", u"txt売上計", 2520, 1800},
                   {u"税　計", u"txt税計", 4410, 1440},     {u"入 金 計", u"txt入金計", 5940, 1710},
                   {u"残　高", u"txt残高計", 7740, 1710},   {u"伝票枚数", u"txt伝票枚数", 9540, 990}};
    int head = 0;
    for (const auto& f : figures) {
        ph.addLabel(QStringLiteral("Label9_%1").arg(head++), QString::fromUtf16(f.head), f.left, 540, f.width, 270)
            .align(ReportAlign::Center)
            .setBold(true);
        ph.addField(QString::fromUtf16(f.name), f.left, 810, f.width, 270).align(ReportAlign::Right);
    }
    ph.addBox(QStringLiteral("Shape1"), 0, 1150, 14598, 425);
    // The column heads, each over its column.
    const struct {
        const char16_t* text;
        int left, width;
    } heads[] = {{u"日　付", 60, 1440},   {u"伝票番号", 1575, 1080}, {u"商　品　名", 2760, 4530}, {u"単位", 7380, 630},
                 {u"数　量", 8100, 1350}, {u"単　価", 9540, 1620},   {u"金　額", 11250, 1530},    {u"残　高", 12870, 1530}};
    head = 0;
    for (const auto& h : heads)
        ph.addLabel(QStringLiteral("Label5_%1").arg(head++), QString::fromUtf16(h.text), h.left, 1260, h.width, 270)
            .align(ReportAlign::Center)
            .setBold(true)
            .wordWrap(false);
    ph.onFormat = [&ph, this] {
        showListHeader(ph);
        ph.field(QStringLiteral("txt繰越")).setText(header_.繰越);
        ph.field(QStringLiteral("txt売上計")).setText(header_.合計);
        ph.field(QStringLiteral("txt税計")).setText(header_.税計);
        ph.field(QStringLiteral("txt入金計")).setText(header_.入金額);
        ph.field(QStringLiteral("txt残高計")).setText(header_.残高);
        ph.field(QStringLiteral("txt伝票枚数")).setText(header_.伝票枚数);
    };

    // One ruled line per listed row, in the list's order.
    ReportSection& d = detail();
    d.setHeight(285);
    d.addField(QStringLiteral("txt日付"), 60, 0, 1440, 270).bind(QStringLiteral("日付"), ReportValue::Date);
    d.addField(QStringLiteral("txt伝票番号"), 1575, 0, 1080, 270).bind(QStringLiteral("伝票番号"));
    d.addField(QStringLiteral("txt商品名"), 2760, 0, 4530, 270).bind(QStringLiteral("商品名")).wordWrap(false);
    d.addField(QStringLiteral("txt単位"), 7380, 0, 630, 270).bind(QStringLiteral("単位")).wordWrap(false);
    const struct {
        const char16_t* name;
        const char16_t* column;
        int left, width;
    } amounts[] = {{u"txt数量", u"数量", 8100, 1350},
                   {u"txt単価", u"単価", 9540, 1620},
                   {u"txt金額", u"金額", 11250, 1530},
                   {u"txt残高", u"残高", 12870, 1530}};
    for (const auto& a : amounts) addListAmount(d, QString::fromUtf16(a.name), QString::fromUtf16(a.column), a.left, 0, a.width);
    d.addLine(QStringLiteral("Line2"), 0, 270, 14400, 270);
    // A long item name (its indentation counted) prints a point smaller.
    d.onFormat = [&d] {
        ReportField& name = d.field(QStringLiteral("txt商品名"));
        name.setFontSize(name.text().size() > 20 ? 11 : 12);
    };

    pageFooter().setHeight(0);

    onStart = [this, &d] {
        setOrientation(ReportOrientation::Landscape);
        setPrinterPaper();
        setMargins(1200, 1000, 700, 100);
        setTitle(QStringLiteral("売上一覧"));
        d.field(QStringLiteral("txt日付")).format(ListRowDatePattern(company_));
        // Quantities and prices with their decimals when the company prints
        // them; otherwise whole, a 0 printing nothing.
        const QString amount = company_.g自社chk小数点 ? QStringLiteral("#,##0.00") : QStringLiteral("#,###");
        d.field(QStringLiteral("txt数量")).format(amount);
        d.field(QStringLiteral("txt単価")).format(amount);
        setDataTable(book_.workFile, QStringLiteral("w売上一覧"));
    };
}

std::shared_ptr<const ReportDocument> Print売上一覧(const CompanySettings& company, const Book& book,
                                                  const ListPrintHeader& header, bool preview, QWidget* parent)
{
    rpt売上一覧 r(company, book, header);
    return PrintListReport(r, QStringLiteral("売上一覧"), preview, parent);
}

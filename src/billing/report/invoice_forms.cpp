// The two pre-printed invoice forms, rpt請求明細101 and rpt請求明細102. The
// forms carry their own captions, boxes and rules: the layouts print only
// the variable texts into the form's places. rpt請求明細102 adds a title and
// a running-balance column, drops the carried-over box and moves the
// amounts and most columns.
#include "invoice_report.h"

#include "invoice_parts.h"

#include "clock.h"
#include "code_helpers.h"
#include "dates.h"
#include "shared_state.h"
#include "slip_print.h"

#include <algorithm>

namespace {

// Room between a whole part and the decimal digits beside it.
constexpr int kDigitGap = 30;

// A place on the form: left and width in twips.
struct Place {
    int left;
    int width;
};

// The detail columns of each form.
struct Columns {
    Place 伝票番号, 商品名, 数量, 数量小数部, 単位, 単価, 単価小数部, 金額;
};
constexpr Columns kColumns101{{990, 780}, {1950, 3585}, {5780, 855}, {6675, 315},
                              {7020, 450}, {7470, 1155}, {8595, 315}, {9000, 1350}};
constexpr Columns kColumns102{{900, 780}, {1770, 3135}, {4935, 855}, {5855, 315},
                              {6200, 420}, {6650, 1065}, {7775, 315}, {8070, 1170}};
constexpr Place k残高102{9250, 1170};

// The 発行日 and the period dates in the long form of the company's calendar.
QStringView longDate(const CompanySettings& company)
{
    return company.g自社年号 == QStringLiteral("西暦") ? u"yyyy年mm月dd日" : u"gggee年mm月dd日";
}

}  // namespace

void InvoiceLayout::buildForm(bool f102)
{
    InvoiceLayout& r = *this;
    r.setDefaultFont(ReportFont{kMincho, 11.5});
    r.setPrintWidth(f102 ? 10680 : 10755);

    // ---- Page header: the addressee, the 発行日, the company, the amounts
    ReportSection& ph = r.pageHeader();
    ph.setHeight(4900);
    if (f102) ph.addField(QStringLiteral("txtTitle"), 180, 225, 2610, 360).font(kMincho, 14.5).align(ReportAlign::Center);
    ph.addField(QStringLiteral("txt印刷日付"), 5220, 450, 3510, 255).font(kMincho, 12);
    ph.addLabel(QStringLiteral("Label1"), QStringLiteral("Pege"), 8850, 450, 510, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("Field4"), 9405, 450, 390, 270).align(ReportAlign::Right).pageNumber();
    ph.addLine(QStringLiteral("Line1"), 9975, 480, 9825, 705);
    ph.addField(QStringLiteral("Field5"), 10055, 450, 390, 270).pageCount();
    ph.addField(QStringLiteral("txt自社名"), 5220, 900, 5130, 270).font(kMincho, 12);
    ph.addField(QStringLiteral("txt自社名2"), 5220, 1170, 5130, 270).font(kMincho, 11).align(ReportAlign::Center);
    if (f102)
        ph.addField(QStringLiteral("txt自社情報"), 5220, 1440, 5310, 1530);
    else
        ph.addField(QStringLiteral("txt自社情報"), 5220, 1440, 5130, 1260);
    ph.addField(QStringLiteral("txt郵便番号"), 450, 1245, 1440, 270);
    ph.addField(QStringLiteral("txt住所1"), 450, 1530, 4590, 270).font(kMincho, 12);
    ph.addField(QStringLiteral("txt住所2"), 450, 1800, 4590, 270).font(kMincho, 12);
    ph.addField(QStringLiteral("txt顧客名"), 450, 2070, 4590, 540).font(kMincho, 14.5);
    ph.addField(QStringLiteral("txt請求期間"), 450, 3060, 6030, 255).font(kMincho, 12);
    auto amountBox = [&ph](const char* name, int left, int width) {
        ph.addField(QString::fromUtf8(name), left, 4050, width, 270).font(kMincho, 12).align(ReportAlign::Right);
    };
    if (f102) {
        amountBox("txt前回請求", 270, 1530);
        amountBox("txt売上計", 1905, 1620);
        amountBox("txt税計", 3600, 1620);
        amountBox("txt入金計", 5330, 1530);
    } else {
        amountBox("txt前回請求", 90, 1440);
        amountBox("txt入金計", 1530, 1440);
        amountBox("txt繰越", 4410, 1350);
        amountBox("txt売上計", 5775, 1440);
        amountBox("txt税計", 7200, 1440);
    }
    amountBox("txt合計金額", 8910, 1440);

    ph.onFormat = [&ph, f102, this] {
        if (f102) ph.field(QStringLiteral("txtTitle")).setText(company_.g自社請求書タイトル.isEmpty() ? QStringLiteral("請求明細書") : company_.g自社請求書タイトル);
        ph.field(QStringLiteral("txt住所1")).setText(header_.住所1);
        ph.field(QStringLiteral("txt住所2")).setText(header_.住所2);
        ph.field(QStringLiteral("txt顧客名")).setText(header_.名称 + QLatin1Char(' ') + header_.敬称);
        ph.field(QStringLiteral("txt郵便番号")).setText(PostalCodeWithMark(header_.郵便番号));
        // The 発行日 is always the day of printing.
        ph.field(QStringLiteral("txt印刷日付")).setText(QStringLiteral("[発行日]  ") + formatDate(Clock::today(), longDate(company_)));
        ph.field(QStringLiteral("txt請求期間")).setText(InvoicePeriodText(header_, company_));
        ph.field(QStringLiteral("txt自社情報")).setText(InvoiceCompanyBlock(company_));
        ph.field(QStringLiteral("txt自社名")).setText(InvoiceCompanyName(company_));
        ph.field(QStringLiteral("txt自社名2")).setText(InvoiceCompanyName2(company_));
        ph.field(QStringLiteral("txt前回請求")).setText(InvoiceAmount(header_.繰越));
        ph.field(QStringLiteral("txt入金計")).setText(InvoiceAmount(header_.入金額));
        if (!f102) ph.field(QStringLiteral("txt繰越")).setText(InvoiceAmount(header_.繰越 - header_.入金額));
        ph.field(QStringLiteral("txt売上計")).setText(InvoiceAmount(header_.売上計));
        ph.field(QStringLiteral("txt税計")).setText(InvoiceAmount(header_.税計));
        ph.field(QStringLiteral("txt合計金額")).setText(InvoiceAmount(header_.残高));
    };

    // ---- One row of w請求明細印刷 -----------------------------------------
    // Zero prints nothing ("#,###", "###"), but a whole part that carries a
    // sign ("-0"); the decimal digits are texts of their own beside the
    // whole part (two blanks for a whole number).
    const Columns& c = f102 ? kColumns102 : kColumns101;
    ReportSection& d = r.detail();
    d.setHeight(283);
    auto column = [&d](const char* name, Place p, const char* bound) -> ReportField& {
        return d.addField(QString::fromUtf8(name), p.left, 0, p.width, 255).bind(QString::fromUtf8(bound)).wordWrap(false);
    };
    // "mm/dd" in 11.5 point is wider than its place in the installed face:
    // 10.5 point keeps it whole.
    column("txt日付", {270, 630}, "日付").valueKind(ReportValue::Date).format(QStringLiteral("mm/dd")).setFontSize(10.5);
    column("Field3", c.伝票番号, "伝票番号").valueKind(ReportValue::Number).format(QStringLiteral("###")).align(ReportAlign::Right);
    column("Field2", c.商品名, "商品名");
    column("txt数量", c.数量, "数量").valueKind(ReportValue::Money).format(QStringLiteral("#,###")).align(ReportAlign::Right);
    column("txt数量小数部", c.数量小数部, "数量小数部");
    column("txt単位", c.単位, "単位").align(ReportAlign::Center);
    // On the 101 form the price's place reaches 30 twips into the place of
    // its decimal digits: the price ends short of them.
    column("txt単価", c.単価, "単価").valueKind(ReportValue::Money).format(QStringLiteral("#,###")).align(ReportAlign::Right)
        .padding(0, std::max(0, c.単価.left + c.単価.width - c.単価小数部.left) + kDigitGap);
    column("txt単価小数部", c.単価小数部, "単価小数部");
    column("txt金額", c.金額, "金額").valueKind(ReportValue::Money).format(QStringLiteral("#,###")).align(ReportAlign::Right);
    if (f102)
        column("txt残高", k残高102, "残高").valueKind(ReportValue::Money).format(QStringLiteral("#,###")).align(ReportAlign::Right);
    // Quantity and price print their whole part with its sign, as the slip
    // form does: a return of -0.5 prints "-0" with "5" beside it.
    d.onFormat = [&d, &r] {
        for (const char16_t* name : {u"数量", u"単価"}) {
            const QString column = QString::fromUtf16(name);
            if (const auto v = Currency::fromDb(r.value(column))) d.field(QStringLiteral("txt") + column).setText(WholePartText(*v));
        }
    };

    r.pageFooter().setHeight(15);

    r.onStart = [&r, this] {
        r.setPaper(QPageSize::A4);
        r.setOrientation(ReportOrientation::Portrait);
        // The company's offsets move the whole print to meet the form.
        r.setMargins(company_.g自社請求書LeftMargin + 880, company_.g自社請求書TopMargin + 500, 200, 100);
        r.setTitle(QStringLiteral("請求書"));
        r.setDataTable(book_.workFile, QStringLiteral("w請求明細印刷"));
    };
}

rpt請求明細101::rpt請求明細101(const CompanySettings& company, const Book& book) : InvoiceLayout(company, book)
{
    buildForm(false);
}

rpt請求明細102::rpt請求明細102(const CompanySettings& company, const Book& book) : InvoiceLayout(company, book)
{
    buildForm(true);
}

/*
 * Builds the A4 estimate and the values it prints. SetPrn見積書 turns a 見積書 into the EstimatePrint
 * texts, and Exec見積印刷 runs Rpt見積書A401 over them. The layout's handlers share rowsOnPage_ and
 * subtotal_. The page header's format resets both and fills the header texts. Each detail row
 * starts a new page after kRowsPerPage rows, counts itself and adds its amount. onNoMoreData pads
 * the last page with empty rows, and the page footer prints the page's subtotal.
 */
#include "estimate_report.h"

#include "code_helpers.h"
#include "dates.h"
#include "estimate.h"
#include "estimate_work.h"
#include "numfmt.h"

namespace {

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kTotalFormat = QStringLiteral("###,###,###,###");

// The longest product name printed, in characters.
constexpr int kNameChars = 20;

// No value gives an empty text; a value is grouped by thousands, so 1234567 prints as "1,234,567".
QString total(const std::optional<Currency>& v) { return v ? formatNumber(*v, kTotalFormat) : QString(); }

// The company block under the company's name: postal code, address,
// telephone and fax, each only when the company has it.
QString companyBlock(const CompanySettings& company)
{
    QString s;
    // PostalCodeWithMark gives an empty text when there is no postal code, and then the line is
    // skipped.
    if (const QString postal = PostalCodeWithMark(company.g自社郵便番号); !postal.isEmpty()) s += postal + QLatin1Char('\n');
    if (!company.g自社住所1.isEmpty()) s += company.g自社住所1 + QLatin1Char('\n');
    // No line break follows the telephone, so the fax joins it on the same line; with a telephone
    // but no fax, the block ends without a break.
    if (!company.g自社電話番号.isEmpty()) s += QStringLiteral("TEL ") + company.g自社電話番号;
    if (!company.g自社fax.isEmpty()) s += QStringLiteral("  FAX ") + company.g自社fax + QLatin1Char('\n');
    return s;
}

}  // namespace

Rpt見積書A401::Rpt見積書A401(const CompanySettings& company, const Book& book, const EstimatePrint& values)
    : company_(company), book_(book), values_(values)
{
    setDefaultFont(ReportFont{kMincho, 11.5});
    setPrintWidth(10080);

    ReportSection& ph = pageHeader();
    ph.setHeight(4860);
    ph.addLabel(QStringLiteral("Label1"), QStringLiteral("お見積書"), 4155, 0, 1710, 360).font(kMincho, 18, true);
    ph.addLine(QStringLiteral("Line1"), 90, 360, 10080, 360);
    ph.addField(QStringLiteral("txt郵便番号"), 360, 450, 1830, 270).font(kMincho, 10);
    ph.addField(QStringLiteral("txt住所1"), 360, 720, 4950, 270);
    ph.addField(QStringLiteral("txt住所2"), 360, 990, 4950, 270);
    ph.addLabel(QStringLiteral("Label22"), QStringLiteral("TEL"), 1080, 1260, 450, 270);
    ph.addField(QStringLiteral("txt電話番号"), 1620, 1260, 1620, 270);
    ph.addField(QStringLiteral("txt顧客名"), 270, 1620, 4860, 360).font(kMincho, 16).wordWrap(false);
    ph.addField(QStringLiteral("txt敬称"), 5130, 1620, 720, 360).font(kMincho, 16);
    ph.addLine(QStringLiteral("Line2"), 270, 1980, 5850, 1980);
    ph.addLabel(QStringLiteral("Label2"), QStringLiteral("下記のとおりお見積り申し上げます"), 1630, 2055, 3614, 284)
        .font(kMincho, 10, true);
    // The four condition rows stand about 283 units apart; label names run from Label10 to
    // Label13.
    const int tops[] = {2339, 2622, 2906, 3160};
    const QString conditionLabels[] = {QStringLiteral("有効期限"), QStringLiteral("支払条件"), QStringLiteral("受渡場所"),
                                       QStringLiteral("納　　　期")};
    const QString conditionFields[] = {QStringLiteral("txt有効期限"), QStringLiteral("txt支払条件"),
                                       QStringLiteral("txt受渡場所"), QStringLiteral("txt納期")};
    for (int i = 0; i < 4; ++i) {
        ph.addLabel(QStringLiteral("Label%1").arg(10 + i), conditionLabels[i], 354, tops[i], 1205, 270);
        ph.addField(conditionFields[i], 1630, tops[i], 4110, 270);
    }
    // The installed face draws these labels wider than the old one did: they
    // reach under the right-aligned amounts instead of being cut.
    ph.addLabel(QStringLiteral("lbl税抜計"), QStringLiteral("税　抜　計"), 354, 3430, 1600, 284).font(kMincho, 14.5, true).wordWrap(false);
    ph.addLabel(QStringLiteral("lbl税"), QStringLiteral("税　　  額"), 354, 3750, 1600, 284).font(kMincho, 14.5, true).wordWrap(false);
    // The tops given here for the total label and field are placeholders: the page header's format
    // moves both to 4050/4020 with tax or 3600 without.
    ph.addLabel(QStringLiteral("lbl合計"), QStringLiteral("合計金額"), 354, 3685, 1600, 284).font(kMincho, 14.5, true).wordWrap(false);
    ph.addField(QStringLiteral("txt税抜計"), 1772, 3430, 2197, 283).font(kMincho, 14.5, true).align(ReportAlign::Right);
    ph.addField(QStringLiteral("txt税額"), 1772, 3750, 2197, 283).font(kMincho, 14.5, true).align(ReportAlign::Right);
    ph.addField(QStringLiteral("txt合計金額"), 1772, 3614, 2197, 284).font(kMincho, 16, true).align(ReportAlign::Right);
    ph.addLabel(QStringLiteral("Lbl税メッセージ"), QStringLiteral("但し消費税は含まれていません。"), 709, 4080, 3401, 284);
    ph.addLine(QStringLiteral("Line合計"), 283, 4334, 4039, 4334);

    ph.addBox(QStringLiteral("Shape1"), 6930, 540, 3150, 720);
    ph.addLine(QStringLiteral("Line3"), 6930, 900, 10080, 900);
    ph.addLine(QStringLiteral("Line4"), 7654, 550, 7654, 1240);
    ph.addLabel(QStringLiteral("Label9"), QStringLiteral("日付"), 7020, 630, 630, 270);
    ph.addField(QStringLiteral("txtCday"), 7830, 630, 2070, 270);
    ph.addLabel(QStringLiteral("Label14"), QStringLiteral("番号"), 7020, 950, 630, 270);
    ph.addField(QStringLiteral("txtNo"), 7830, 950, 1170, 270);
    ph.addField(QStringLiteral("txt自社名"), 6236, 1630, 3898, 283).font(kMincho, 14, true);
    ph.addField(QStringLiteral("txt自社名2"), 6236, 1913, 3898, 284).font(kMincho, 12);
    ph.addLabel(QStringLiteral("Label29"), QStringLiteral("担当"), 8008, 2268, 567, 283);
    ph.addField(QStringLiteral("txt担当"), 8646, 2268, 1417, 283);
    ph.addField(QStringLiteral("txt自社情報"), 6240, 2550, 3855, 780).font(kMincho, 10);

    ph.addBox(QStringLiteral("Shape2"), 6661, 3402, 3260, 779);
    // n carries on through the following loops, so each line gets its own name: Line5 to Line8 for
    // the stamp box, then Line9 to Line17 for the column titles' rules.
    int n = 5;
    // Three dividers split the stamp box into four columns; the horizontal line at 3614 closes the
    // strip that holds the four txt印鑑 fields.
    for (int x : {7512, 8291, 9071}) ph.addLine(QStringLiteral("Line%1").arg(n++), x, 3402, x, 4181);
    ph.addLine(QStringLiteral("Line%1").arg(n++), 6661, 3614, 9920, 3614);
    int stamp = 1;
    for (int x : {6732, 7540, 8362, 9142})
        ph.addField(QStringLiteral("txt印鑑%1").arg(stamp++), x, 3440, 700, 180).font(kGothic, 9).align(ReportAlign::Center);

    ph.addLabel(QStringLiteral("Label3"), QStringLiteral("商　　品　　名"), 1080, 4500, 2340, 270)
        .font(kMincho, 12, true)
        .align(ReportAlign::Center);
    ph.addLabel(QStringLiteral("Label15"), QStringLiteral("数　量"), 4770, 4500, 990, 270).font(kMincho, 12, true).align(ReportAlign::Center);
    ph.addLabel(QStringLiteral("Label16"), QStringLiteral("単位"), 5940, 4500, 720, 270).font(kMincho, 12, true).align(ReportAlign::Center);
    ph.addLabel(QStringLiteral("Label17"), QStringLiteral("単　　価"), 7020, 4500, 1080, 270).font(kMincho, 12, true).align(ReportAlign::Center);
    ph.addLabel(QStringLiteral("Label18"), QStringLiteral("金　  額"), 8640, 4500, 1080, 270).font(kMincho, 12, true).align(ReportAlign::Center);
    for (int y : {4410, 4770, 4800}) ph.addLine(QStringLiteral("Line%1").arg(n++), 90, y, 9900, y);
    for (int x : {90, 4590, 5940, 6750, 8460}) ph.addLine(QStringLiteral("Line%1").arg(n++), x, 4410, x, 4770);
    ph.addLine(QStringLiteral("Line%1").arg(n++), 9900, 4410, 9900, 4860);

    // Runs at each page's head, so the row count and subtotal the detail handlers build up start
    // again from zero on every page.
    ph.onFormat = [this, &ph] {
        // A new page: its rows and its subtotal start again.
        rowsOnPage_ = 0;
        subtotal_ = Currency();
        ph.field(QStringLiteral("txtNo")).setText(values_.伝票番号);
        ph.field(QStringLiteral("txtCday")).setText(values_.日付);
        ph.field(QStringLiteral("txt自社情報")).setText(companyBlock(company_));
        ph.field(QStringLiteral("txt自社名")).setText(company_.g自社顧客名);
        ph.field(QStringLiteral("txt自社名2")).setText(company_.g自社名称2);
        ph.field(QStringLiteral("txt担当")).setText(values_.担当);
        ph.field(QStringLiteral("txt郵便番号")).setText(PostalCodeWithMark(values_.郵便番号));
        ph.field(QStringLiteral("txt住所1")).setText(values_.住所1);
        ph.field(QStringLiteral("txt住所2")).setText(values_.住所2);
        ph.field(QStringLiteral("txt電話番号")).setText(values_.電話番号);
        ph.field(QStringLiteral("txt顧客名")).setText(values_.顧客名);
        ph.field(QStringLiteral("txt敬称")).setText(values_.敬称);
        ph.field(QStringLiteral("txt有効期限")).setText(values_.有効期限);
        ph.field(QStringLiteral("txt支払条件")).setText(values_.支払条件);
        ph.field(QStringLiteral("txt受渡場所")).setText(values_.受渡場所);
        ph.field(QStringLiteral("txt納期")).setText(values_.納期);
        ph.field(QStringLiteral("txt合計金額"))
            .setText(values_.合計.isEmpty() ? QString() : QStringLiteral("¥") + values_.合計);
        // With tax calculation the pre-tax total, tax and total are stacked and the rule sits at
        // 4334. Without it both tax labels are hidden, their fields emptied, the note shown, and
        // the total and its rule move up to 3600 and 3910.
        const bool tax = company_.g自社税計算;
        ph.field(QStringLiteral("lbl税抜計")).setVisible(tax);
        ph.field(QStringLiteral("lbl税")).setVisible(tax);
        ph.field(QStringLiteral("Lbl税メッセージ")).setVisible(!tax);
        ph.field(QStringLiteral("txt税抜計")).setText(tax ? values_.税抜計 : QString());
        ph.field(QStringLiteral("txt税額")).setText(tax ? values_.税計 : QString());
        ph.field(QStringLiteral("txt合計金額")).setTop(tax ? 4020 : 3600);
        ph.field(QStringLiteral("lbl合計")).setTop(tax ? 4050 : 3600);
        const int rule = tax ? 4334 : 3910;
        ph.line(QStringLiteral("Line合計")).from(283, rule, 4039, rule);
    };

    ReportSection& d = detail();
    d.setHeight(285);
    d.addField(QStringLiteral("txt商品名"), 180, 0, 4410, 270).font(kMincho, 12).bind(QStringLiteral("商品名")).wordWrap(false);
    d.addField(QStringLiteral("txt数量"), 4695, 0, 1170, 270)
        .font(kMincho, 12)
        .bind(QStringLiteral("数量"), ReportValue::Money)
        .align(ReportAlign::Right);
    d.addField(QStringLiteral("txt単位"), 6030, 0, 690, 270).font(kMincho, 12).bind(QStringLiteral("単位")).wordWrap(false);
    d.addField(QStringLiteral("txt単価"), 6855, 0, 1530, 270)
        .font(kMincho, 12)
        .bind(QStringLiteral("単価"), ReportValue::Money)
        .align(ReportAlign::Right);
    d.addField(QStringLiteral("txt金額"), 8385, 0, 1440, 270)
        .font(kMincho, 12)
        .bind(QStringLiteral("金額"), ReportValue::Money)
        .format(QStringLiteral("#,##0"))
        .align(ReportAlign::Right);
    d.addLine(QStringLiteral("Line30"), 90, 270, 9900, 270);
    n = 31;
    for (int x : {90, 4590, 5940, 6750, 8460, 9900}) d.addLine(QStringLiteral("Line%1").arg(n++), x, 0, x, 270);

    d.onFormat = [this, &d] {
        // At 30 rows the next row opens a new page; the page header's format then sets the count
        // back to 0.
        if (rowsOnPage_ == kRowsPerPage) newPage();
        ReportField& name = d.field(QStringLiteral("txt商品名"));
        // hasRow() is checked before メモ is read; memo lines print bold only when the company's
        // setting asks for it.
        name.setBold(company_.g自社メモ太字 && hasRow() && value(QStringLiteral("メモ")).toLongLong() != 0);
        // Characters of any width count one each.
        if (name.text().size() > kNameChars) name.setText(name.text().left(kNameChars));
    };
    d.onBeforePrint = [this] {
        // Padding rows are counted too, which is what lets onNoMoreData fill the page to exactly
        // 30.
        ++rowsOnPage_;
        // An amount that yields no Currency adds nothing to the page's subtotal.
        if (const auto amount = Currency::fromDb(value(QStringLiteral("金額")))) subtotal_ += *amount;
    };
    // The last page is filled with empty ruled rows.
    onNoMoreData = [this] {
        // true asks for one more empty row until the page holds 30. With 45 named lines, page 2
        // holds 15 and gets 15 empty rows; with exactly 30 lines, the count is already 30 and the
        // run stops after one page.
        if (rowsOnPage_ < kRowsPerPage) return true;
        stop();
        return false;
    };

    ReportSection& pf = pageFooter();
    pf.setHeight(435);
    pf.addLabel(QStringLiteral("Label19"), QStringLiteral("Page  "), 180, 90, 540, 270);
    pf.addField(QStringLiteral("txtPage"), 720, 90, 270, 270).align(ReportAlign::Right).pageNumber();
    pf.addLabel(QStringLiteral("Label20"), QStringLiteral("/ "), 990, 90, 180, 270);
    pf.addField(QStringLiteral("tcp"), 1170, 90, 270, 270).pageCount();
    pf.addLabel(QStringLiteral("Label27"), QStringLiteral("小　計"), 7380, 0, 990, 270).font(kMincho, 12, true).align(ReportAlign::Center);
    pf.addField(QStringLiteral("txt小計"), 8460, 0, 1440, 270).font(kMincho, 12, true).align(ReportAlign::Right);
    pf.addLine(QStringLiteral("Line40"), 7380, 270, 9900, 270);
    // Prints only the amounts of this page's rows, since the page header resets subtotal_ at each
    // page.
    pf.onFormat = [this, &pf] { pf.field(QStringLiteral("txt小計")).setText(formatNumber(subtotal_, kTotalFormat)); };

    // The run's start resets the counters again because setValues lets the same layout be run more
    // than once.
    onStart = [this, &d] {
        setPaper(QPageSize::A4);
        setOrientation(ReportOrientation::Portrait);
        setMargins(1200, 1440, 1440, 200);
        setTitle(QStringLiteral("見積書"));
        // Quantity and unit price share one format: with decimals on, 1234.5 prints "1,234.50";
        // otherwise whole numbers are grouped by thousands. The amount keeps its own "#,##0".
        const QString quantityFormat = company_.g自社chk小数点 ? QStringLiteral("#,##0.00") : QStringLiteral("#,###");
        d.field(QStringLiteral("txt数量")).format(quantityFormat);
        d.field(QStringLiteral("txt単価")).format(quantityFormat);
        rowsOnPage_ = 0;
        subtotal_ = Currency();
        // The source is the named-lines query, so blank grid lines never print; the padding comes
        // from onNoMoreData instead.
        setDataSource(book_.workFile, NamedEstimateLinesQuery());
    };
}

EstimatePrint SetPrn見積書(const CompanySettings& company, const 見積書& e, int lines)
{
    EstimatePrint p;
    // Only the exact text "西暦" selects western dates; any other setting gives the era form.
    const bool western = company.g自社年号 == QStringLiteral("西暦");
    p.setDocument(e.伝票番号, e.担当者, e);
    // An invalid date prints as an empty text; the date uses "yy/mm/dd" under western, while the
    // delivery date below uses kWesternForm.
    p.日付 = e.日付.isValid() ? formatDate(e.日付, western ? u"yy/mm/dd" : kEraLongForm) : QString();
    p.有効期限 = e.有効期限;
    p.支払条件 = e.支払条件;
    p.受渡場所 = e.受渡場所;
    p.納期 = e.納期.isValid() ? formatDate(e.納期, western ? kWesternForm : kEraLongForm) : QString();
    p.税抜計 = total(e.税抜計);
    p.税計 = total(e.税計);
    p.合計 = total(e.合計);
    p.明細数 = static_cast<std::int16_t>(lines);
    return p;
}

std::shared_ptr<const ReportDocument> Exec見積印刷(const CompanySettings& company, const Book& book,
                                                const EstimatePrint& values, bool preview, QWidget* parent)
{
    // The layout exists only for this call; runAndOutput previews or prints it and returns the
    // pages.
    Rpt見積書A401 r(company, book, values);
    return r.runAndOutput(preview, parent);
}

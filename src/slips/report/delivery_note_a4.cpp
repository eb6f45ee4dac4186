/*
 * Lays out and runs an A4 delivery note with three parts: a page header (customer block,
 * date/number/staff box, company block, ruled column heads), one ruled detail row per line of the
 * work file's w売伝明細印刷, and a footer with the page count and totals. onStart fixes the paper, the
 * number formats and pages_ from the line count. The header resets pageLines_ on each page, and
 * the detail counts rows into pageLines_ and lines_. Those counts decide when a row opens a new
 * page or ends the run, and how many rows come after the data. onEnd then trims the document to
 * pages_.
 */
#include "delivery_note_a4.h"

#include "code_helpers.h"
#include "slip_print.h"

namespace {

// Names longer than this many Shift-JIS bytes are cut and set smaller.
constexpr int kNameBytes = 40;
// A name is set at 12 points, or at 9 points once it has been cut to kNameBytes.
constexpr double kNamePoints = 12.0;
constexpr double kCutNamePoints = 9.0;

// Room between a right-aligned number and the rule its field ends on.
constexpr int kRulePadding = 60;

// The column rules of the heads and of every line.
constexpr int kColumnRules[] = {90, 4590, 5940, 6750, 8460, 9900};

// The customer's address block: each line only when it has a value.
QString customerBlock(const DeliveryNotePrint& v)
{
    // The postal code and both addresses each end in a newline, and the telephone, coming last,
    // does not.
    QString s;
    if (const QString postal = PostalCodeWithMark(v.郵便番号); !postal.isEmpty()) s += postal + QLatin1Char('\n');
    if (!v.住所1.isEmpty()) s += v.住所1 + QLatin1Char('\n');
    if (!v.住所2.isEmpty()) s += v.住所2 + QLatin1Char('\n');
    if (!v.電話番号.isEmpty()) s += QStringLiteral(" TEL ") + v.電話番号;
    return s;
}

}  // namespace

// The section callbacks capture this and the sections by reference, so they read values_, company_
// and the counters as they stand when the report runs.
rpt納品書A401::rpt納品書A401(const CompanySettings& company, const Book& book) : DeliveryNoteLayout(company, book)
{
    setDefaultFont(ReportFont{kMincho, 12.0});

    // ---- Page header --------------------------------------------------
    ReportSection& ph = pageHeader();
    ph.setHeight(4290);
    ph.addLabel(QStringLiteral("Label1"), QStringLiteral("納品書"), 8100, 0, 1440, 360).font(kMincho, 20.5, true);
    ph.addLine(QStringLiteral("Line1"), 270, 450, 10260, 450);
    ph.addField(QStringLiteral("txt顧客情報"), 283, 567, 5528, 1205).font(kMincho, 11.5);
    // The date, number and staff box.
    ph.addBox(QStringLiteral("Shape1"), 7110, 540, 2970, 900);
    ph.addLine(QStringLiteral("Line2"), 7110, 870, 10080, 870);
    ph.addLine(QStringLiteral("Line3"), 7110, 1155, 10080, 1155);
    ph.addLine(QStringLiteral("Line4"), 7830, 540, 7830, 1440);
    ph.addLabel(QStringLiteral("Label2"), QStringLiteral("日付"), 7200, 615, 630, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("txtCday"), 7920, 615, 2070, 255).font(kMincho, 11.5);
    ph.addLabel(QStringLiteral("Label3"), QStringLiteral("番号"), 7200, 900, 630, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("txtNo"), 7920, 900, 1170, 270).font(kMincho, 11.5);
    ph.addLabel(QStringLiteral("Label4"), QStringLiteral("担当"), 7200, 1170, 540, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("txt担当"), 7920, 1170, 1440, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("txt自社名"), 5953, 1488, 4393, 320).font(kMincho, 16);
    ph.addField(QStringLiteral("txt顧客名"), 270, 1800, 4770, 540).font(kMincho, 16);
    ph.addField(QStringLiteral("txt敬称"), 5040, 1800, 720, 360).font(kMincho, 16);
    ph.addField(QStringLiteral("txt自社名2"), 6024, 1843, 4181, 260).font(kMincho, 12).align(ReportAlign::Center);
    ph.addLine(QStringLiteral("Line5"), 270, 2200, 5760, 2200);
    ph.addField(QStringLiteral("txt自社情報"), 5805, 2130, 4515, 1695).font(kMincho, 10);
    // The column heads in their ruled frame.
    ph.addBox(QStringLiteral("Shape2"), 90, 3870, 9810, 360);
    ph.addLine(QStringLiteral("Line6"), 90, 4260, 9900, 4260);
    int rule = 7;
    // The rules are named Line7 to Line12 in kColumnRules order. The one at 9900 reaches 4320,
    // below Line6 at 4260, while the others stop at the frame's bottom at 4230.
    for (int x : kColumnRules) ph.addLine(QStringLiteral("Line%1").arg(rule++), x, 3870, x, x == 9900 ? 4320 : 4230);
    struct Head {
        const char16_t* text;
        int left;
        int width;
    };
    // The blanks inside the heads are ideographic ones (U+3000), and two
    // plain blanks after the one in "金　  額".
    const Head heads[] = {
        {u"商　　品　　名", 1080, 2340}, {u"数　量", 4770, 990}, {u"単位", 5940, 720}, {u"単　　価", 7020, 1080}, {u"金　  額", 8640, 1080},
    };
    // The five heads become Label5 to Label9.
    int label = 5;
    for (const Head& h : heads)
        ph.addLabel(QStringLiteral("Label%1").arg(label++), QString::fromUtf16(h.text), h.left, 3960, h.width, 270)
            .font(kMincho, 12, true)
            .align(ReportAlign::Center);

    // This runs for each page, so resetting pageLines_ here makes every page count its own rows
    // from zero.
    ph.onFormat = [&ph, this] {
        ph.field(QStringLiteral("txtNo")).setText(values_.伝票番号);
        ph.field(QStringLiteral("txtCday")).setText(values_.日付);
        // The company block follows the invoice print switches.
        ph.field(QStringLiteral("txt自社情報"))
            .setText(CompanyBlock(company_, {company_.g自社請求書郵便番号, company_.g自社請求書住所1, company_.g自社請求書電話番号, company_.g自社請求書FAX,
                                   company_.g自社請求書取引銀行1, company_.g自社請求書取引銀行2, company_.g自社請求書取引銀行3}));
        ph.field(QStringLiteral("txt自社名")).setText(values_.自社顧客名);
        ph.field(QStringLiteral("txt自社名2")).setText(values_.自社名称2);
        ph.field(QStringLiteral("txt担当")).setText(values_.担当);
        ph.field(QStringLiteral("txt顧客情報")).setText(customerBlock(values_));
        ph.field(QStringLiteral("txt顧客名")).setText(values_.顧客名);
        ph.field(QStringLiteral("txt敬称")).setText(values_.敬称);
        pageLines_ = 0;
    };

    // ---- One ruled line per row ------------------------------------------
    ReportSection& d = detail();
    d.setHeight(285);
    // There is no wrapping, so a long name stays on its row; onFormat cuts it instead.
    d.addField(QStringLiteral("txt商品名"), 195, 0, 4305, 270).bind(QStringLiteral("商品名")).wordWrap(false);
    d.addField(QStringLiteral("txt数量"), 4620, 0, 1260, 270).bind(QStringLiteral("数量"), ReportValue::Money).align(ReportAlign::Right);
    d.addField(QStringLiteral("txt単位"), 6030, 0, 660, 270).bind(QStringLiteral("単位"));
    d.addField(QStringLiteral("txt単価"), 6840, 0, 1530, 270).bind(QStringLiteral("単価"), ReportValue::Money).align(ReportAlign::Right);
    d.addField(QStringLiteral("txt金額"), 8550, 0, 1350, 270)
        .bind(QStringLiteral("金額"), ReportValue::Money)
        .format(QStringLiteral("#,##0"))
        .align(ReportAlign::Right)
        .padding(0, kRulePadding);
    d.addField(QStringLiteral("txtBold"), 0, 0, 0, 0).bind(QStringLiteral("Bold")).setVisible(false);
    // This zero-size hidden field carries the row's メモ flag so that onFormat can read it.
    d.addField(QStringLiteral("txtメモ"), 0, 0, 0, 0).bind(QStringLiteral("メモ")).setVisible(false);
    d.addLine(QStringLiteral("Line13"), 90, 270, 9900, 270);
    rule = 14;
    // Line14 to Line19 span the row's full 285 height, so the rules of consecutive rows join.
    for (int x : kColumnRules) d.addLine(QStringLiteral("Line%1").arg(rule++), x, 0, x, 285);

    d.onFormat = [&d, this] {
        ReportField& name = d.field(QStringLiteral("txt商品名"));
        // Bold only when the company's memo-bold switch is on and the row is a memo. The size goes
        // back to 12 points on every row, so a cut name's 9 points does not carry over.
        name.setBold(company_.g自社メモ太字 && dbOn(d.field(QStringLiteral("txtメモ")).value()));
        name.setFontSize(kNamePoints);
        // A name of 25 full-width characters is 50 Shift-JIS bytes, more than 40, so it is cut by
        // CutToSjisBytes and set at 9 points.
        if (SjisBytes(name.text()) > kNameBytes) {
            name.setText(CutToSjisBytes(name.text(), kNameBytes));
            name.setFontSize(kCutNamePoints);
        }
        // A full page: the line opens the next page, or, past the last
        // page, the run ends.
        if (pageLines_ >= kA4PageLines) {
            if (pageNumber() < pages_) {
                newPage();
            } else {
                stop();
            }
        }
    };
    d.onBeforePrint = [this] {
        ++pageLines_;
        ++lines_;
    };
    // Blank ruled lines fill the last page up to its 30th line.
    onNoMoreData = [this] { return lines_ < pages_ * kA4PageLines; };

    // ---- Page footer ------------------------------------------------------
    ReportSection& pf = pageFooter();
    pf.setHeight(885);
    pf.addLabel(QStringLiteral("Label10"), QStringLiteral("Page  "), 180, 180, 540, 270).font(kMincho, 11.5);
    pf.addField(QStringLiteral("Cp"), 720, 180, 270, 270).font(kMincho, 11.5).pageNumber();
    pf.addLabel(QStringLiteral("Label11"), QStringLiteral("/ "), 990, 180, 180, 270).font(kMincho, 11.5);
    // Filled from pages_ in the footer's onFormat, not from the document's own page count.
    pf.addField(QStringLiteral("Tcp"), 1170, 180, 270, 270).font(kMincho, 11.5);
    pf.addBox(QStringLiteral("Shape3"), 2430, 180, 7480, 270);
    rule = 20;
    // The footer rules are named Line20 to Line26.
    for (int x : {2430, 3420, 5130, 5790, 7230, 8130, 9900}) pf.addLine(QStringLiteral("Line%1").arg(rule++), x, 180, x, 450);
    pf.addLabel(QStringLiteral("Label12"), QStringLiteral("税抜計"), 2520, 210, 990, 270).font(kMincho, 12, true).align(ReportAlign::Center);
    pf.addField(QStringLiteral("txt税抜計"), 3420, 210, 1710, 270).font(kMincho, 12, true).align(ReportAlign::Right).padding(0, kRulePadding);
    pf.addLabel(QStringLiteral("Label13"), QStringLiteral("税計"), 5220, 210, 630, 270).font(kMincho, 12, true).align(ReportAlign::Center);
    pf.addField(QStringLiteral("txt税計"), 5850, 210, 1350, 270).font(kMincho, 12, true).align(ReportAlign::Right);
    pf.addLabel(QStringLiteral("Label14"), QStringLiteral("合　計"), 7290, 210, 810, 270).font(kMincho, 12, true).align(ReportAlign::Center);
    pf.addField(QStringLiteral("txt合計"), 8190, 210, 1710, 270).font(kMincho, 12, true).align(ReportAlign::Right).padding(0, kRulePadding);
    pf.onFormat = [&pf, this] {
        pf.field(QStringLiteral("Tcp")).setText(QString::number(pages_));
        // The totals on the last page only.
        const bool last = pageNumber() == pages_;
        pf.field(QStringLiteral("txt税抜計")).setText(last ? values_.税抜計 : QString());
        pf.field(QStringLiteral("txt税計")).setText(last ? values_.税計 : QString());
        pf.field(QStringLiteral("txt合計")).setText(last ? values_.合計 : QString());
    };

    onStart = [this, &d] {
        setOrientation(ReportOrientation::Portrait);
        setPaper(QPageSize::A4);
        setLeftMargin(1200);
        setBottomMargin(200);
        setTitle(QStringLiteral("納品書"));
        setDataTable(book_.workFile, QStringLiteral("w売伝明細印刷"));
        // With the company's decimal switch on, quantities and prices show two decimals; otherwise
        // they are whole numbers with grouping.
        const QString numbers = company_.g自社chk小数点 ? QStringLiteral("#,##0.00") : QStringLiteral("#,###");
        d.field(QStringLiteral("txt数量")).format(numbers);
        d.field(QStringLiteral("txt単価")).format(numbers);
        // The counters are reset here so that each run starts from zero, whatever an earlier run
        // left.
        pages_ = A4Pages(values_.明細数);
        pageLines_ = 0;
        lines_ = 0;
    };
    // Only the pages of the page count are kept.
    onEnd = [this] {
        while (document().pageCount() > pages_) document().removePage(document().pageCount() - 1);
    };
}

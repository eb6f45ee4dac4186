/*
 * Provides the helpers that all three invoice layouts share: header amounts, dates, the billing
 * period and the company's block and names. It also holds the A4 layout rpt請求書, the factory that
 * picks a layout by paper, and the entry points that run one. rpt請求書 paginates by itself. Its page
 * header resets pageLines_, each printed detail line raises it, and a detail line that finds
 * kPageLines already on the page starts a new one. Make請求書 returns the run's document or null, and
 * Print請求書 previews or prints it. Exec請求書印刷_売上伝票 first writes the slip's work rows under RunWrite
 * and only then prints.
 */
#include "invoice_report.h"

#include "invoice_parts.h"

#include "code_helpers.h"
#include "dates.h"
#include "db.h"
#include "messages.h"
#include "numfmt.h"
#include "shared_state.h"
#include "slip_invoice.h"
#include "slip_print.h"
#include "write_guard.h"

namespace {

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
// The company's calendar setting is compared with this exact text, and any other value selects the
// era forms.
const QString kWestern = QStringLiteral("西暦");

// Names up to this many characters print at 11 point, longer ones at 10.
constexpr int kShortName = 16;
// Units print their first three characters; more than two double-byte
// characters' worth print in 10 point, so that they fit their column.
constexpr int kUnitChars = 3;
constexpr int kUnitBytes = 4;
// Room between a right-aligned number and the rule its column ends on.
constexpr int kRulePadding = 60;

// The column rules of the heads and of every line.
constexpr int kColumnRules[] = {1170, 2160, 5670, 6840, 7470, 9030};

}  // namespace

// The pattern "#,##0" prints 1234567 as "1,234,567" and prints 0 as "0", not as a blank.
QString InvoiceAmount(const Currency& v) { return formatNumber(v, u"#,##0"); }

QString InvoiceDate(const QString& stored, QStringView pattern)
{
    if (stored.isEmpty()) return stored;
    const auto d = dateFromText(stored);
    // A text that dateFromText cannot read is returned unchanged rather than dropped.
    return d ? formatDate(*d, pattern) : stored;
}

QString InvoicePeriodText(const InvoiceHeader& header, const CompanySettings& company)
{
    // If either date is empty, the whole period text is empty and the header field stays blank.
    if (header.開始日.isEmpty() || header.終了日.isEmpty()) return {};
    const QStringView pattern = company.g自社年号 == kWestern ? u"yyyy年mm月dd日" : u"gggee年mm月dd日";
    return QStringLiteral("[請求期間] ") + InvoiceDate(header.開始日, pattern) + QStringLiteral(" ～ ")
        + InvoiceDate(header.終了日, pattern);
}

QString InvoiceCompanyBlock(const CompanySettings& c)
{
    // CompanyBlock receives the invoice's own postal code, address, telephone, fax and three bank
    // texts, not the company's general ones.
    return CompanyBlock(c, {c.g自社請求書郵便番号, c.g自社請求書住所1, c.g自社請求書電話番号, c.g自社請求書FAX,
                            c.g自社請求書取引銀行1, c.g自社請求書取引銀行2, c.g自社請求書取引銀行3});
}

// When a switch is off the name is an empty text, which leaves its field blank.
QString InvoiceCompanyName(const CompanySettings& c) { return c.g自社請求書顧客名 ? c.g自社顧客名 : QString(); }
QString InvoiceCompanyName2(const CompanySettings& c) { return c.g自社請求書名称2 ? c.g自社名称2 : QString(); }

InvoiceLayout::InvoiceLayout(const CompanySettings& company, const Book& book) : company_(company), book_(book) {}

rpt請求書::rpt請求書(const CompanySettings& company, const Book& book) : InvoiceLayout(company, book)
{
    setDefaultFont(ReportFont{kMincho, 12.0});
    setPrintWidth(10845);

    // ---- Page header --------------------------------------------------
    ReportSection& ph = pageHeader();
    ph.setHeight(4140);
    ph.addLabel(QStringLiteral("Label1"), QStringLiteral("請求書"), 8745, 0, 1260, 360).font(kGothic, 18, true).wordWrap(false);
    ph.addLine(QStringLiteral("Line1"), 0, 360, 10530, 360);
    ph.addLabel(QStringLiteral("Label19"), QStringLiteral("Page  "), 5670, 450, 540, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("Field1"), 6210, 450, 270, 270).font(kMincho, 11.5).align(ReportAlign::Right).pageNumber();
    ph.addLabel(QStringLiteral("Label20"), QStringLiteral("/ "), 6480, 450, 180, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("tcp"), 6660, 450, 270, 270).font(kMincho, 11.5).pageCount();
    ph.addLabel(QStringLiteral("Label10"), QStringLiteral("日付"), 7560, 450, 630, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("txtCday"), 8280, 450, 2250, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("txt郵便番号"), 270, 615, 1440, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("txt住所1"), 270, 900, 4590, 270).font(kMincho, 12);
    ph.addField(QStringLiteral("txt住所2"), 270, 1170, 4590, 270).font(kMincho, 12);
    ph.addField(QStringLiteral("txt顧客名"), 270, 1620, 4860, 360).font(kMincho, 16).wordWrap(false);
    ph.addField(QStringLiteral("txt敬称"), 5130, 1620, 720, 360).font(kMincho, 16);
    ph.addLine(QStringLiteral("Line2"), 270, 1980, 5850, 1980);
    ph.addField(QStringLiteral("txt請求期間"), 270, 2160, 5580, 270).font(kMincho, 11.5);
    ph.addField(QStringLiteral("txt自社名"), 6300, 810, 4230, 270).font(kMincho, 14);
    ph.addField(QStringLiteral("txt自社名2"), 6300, 1080, 4230, 270).font(kMincho, 12);
    ph.addField(QStringLiteral("txt自社情報"), 5940, 1440, 4380, 1260).font(kMincho, 10);

    // The amounts box: six amounts under their captions, the amount billed apart.
    ph.addBox(QStringLiteral("Shape1"), 180, 2790, 8730, 810);
    ph.addLine(QStringLiteral("Line3"), 180, 3150, 8910, 3150);
    // The rule numbering runs on through the header. The five dividers are Line4 to Line8,
    // Shape2's rule is Line9, and the six column rules become Line10 to Line15.
    int rule = 4;
    for (int x : {1710, 3150, 4590, 6030, 7470}) ph.addLine(QStringLiteral("Line%1").arg(rule++), x, 2790, x, 3600);
    ph.addBox(QStringLiteral("Shape2"), 9090, 2790, 1530, 810);
    ph.addLine(QStringLiteral("Line%1").arg(rule++), 9090, 3150, 10620, 3150);
    struct Caption {
        const char16_t* name;
        const char16_t* text;
        int left;
        int width;
    };
    // lbl入金値引 is the only caption whose visibility onFormat switches, so it can hide when there is
    // no discount.
    const Caption captions[] = {
        {u"Label36", u"前回御請求額", 180, 1530}, {u"Label37", u"御入金額", 1890, 1080}, {u"lbl入金値引", u"入金値引額", 3240, 1260},
        {u"Label38", u"繰越金額", 4590, 1440},    {u"Label39", u"御買上額", 6030, 1440}, {u"Label40", u"消費税", 7470, 1440},
        {u"Label41", u"今回御請求額", 9090, 1530},
    };
    for (const Caption& c : captions)
        ph.addLabel(QString::fromUtf16(c.name), QString::fromUtf16(c.text), c.left, 2880, c.width, 270)
            .font(kMincho, 11.5, true)
            .align(ReportAlign::Center)
            .wordWrap(false);
    struct Box {
        const char16_t* name;
        int left;
        int width;
    };
    const Box amounts[] = {
        {u"txt前回請求額", 270, 1350}, {u"txt入金計", 1710, 1350}, {u"txt入金値引", 3240, 1260}, {u"txt繰越", 4590, 1350},
        {u"txt売上計", 6030, 1350},    {u"txt税計", 7470, 1350},   {u"txt残高計", 9090, 1440},
    };
    for (const Box& b : amounts)
        ph.addField(QString::fromUtf16(b.name), b.left, 3240, b.width, 270).font(kMincho, 12).align(ReportAlign::Right);

    // The column heads in their ruled band.
    ph.addBox(QStringLiteral("Shape3"), 90, 3780, 10485, 360);
    ph.addLabel(QStringLiteral("Label43"), QStringLiteral("日　付"), 270, 3870, 720, 255).font(kMincho, 12, true).align(ReportAlign::Center);
    ph.addLabel(QStringLiteral("Label42"), QStringLiteral("伝票番号"), 1140, 3870, 1080, 255).font(kMincho, 12, true).align(ReportAlign::Center);
    ph.addLabel(QStringLiteral("Label44"), QStringLiteral("商　品　名"), 3060, 3870, 1710, 255).font(kMincho, 12, true).align(ReportAlign::Center);
    // The heads of the four right-hand columns, each centred over its
    // column (as one spaced text they would not fit the installed face).
    const Caption heads[] = {
        {u"Label6", u"数　量", 5670, 1170}, {u"Label7", u"単位", 6840, 630}, {u"Label8", u"単　価", 7470, 1560}, {u"Label9", u"金　額", 9030, 1530},
    };
    for (const Caption& h : heads)
        ph.addLabel(QString::fromUtf16(h.name), QString::fromUtf16(h.text), h.left, 3870, h.width, 255)
            .font(kMincho, 12, true)
            .align(ReportAlign::Center)
            .wordWrap(false);
    for (int x : kColumnRules) ph.addLine(QStringLiteral("Line%1").arg(rule++), x, 3780, x, 4140);

    ph.onFormat = [&ph, this] {
        // A new page: its lines count from nought.
        pageLines_ = 0;
        // The 発行日 box uses kWesternForm under "西暦" and kEraLongForm otherwise; an empty header
        // date stays empty.
        const bool western = company_.g自社年号 == kWestern;
        ph.field(QStringLiteral("txt顧客名")).setText(header_.名称);
        ph.field(QStringLiteral("txtCday")).setText(InvoiceDate(header_.日付, western ? kWesternForm : kEraLongForm));
        ph.field(QStringLiteral("txt郵便番号")).setText(PostalCodeWithMark(header_.郵便番号));
        ph.field(QStringLiteral("txt住所1")).setText(header_.住所1);
        ph.field(QStringLiteral("txt住所2")).setText(header_.住所2);
        ph.field(QStringLiteral("txt敬称")).setText(header_.敬称);
        ph.field(QStringLiteral("txt前回請求額")).setText(InvoiceAmount(header_.繰越));
        ph.field(QStringLiteral("txt入金計")).setText(InvoiceAmount(header_.入金額));
        // The discount's caption and amount only when there is a discount.
        const bool discount = !header_.入金値引.isZero();
        ph.field(QStringLiteral("lbl入金値引")).setVisible(discount);
        ph.field(QStringLiteral("txt入金値引")).setText(discount ? InvoiceAmount(header_.入金値引) : QString());
        // What is left of the last invoice after this period's payments.
        ph.field(QStringLiteral("txt繰越")).setText(InvoiceAmount(header_.繰越 - header_.入金額 - header_.入金値引));
        ph.field(QStringLiteral("txt売上計")).setText(InvoiceAmount(header_.売上計));
        ph.field(QStringLiteral("txt税計")).setText(InvoiceAmount(header_.税計));
        // The amount billed is printed as the header gives it and is not recomputed from the other
        // boxes.
        ph.field(QStringLiteral("txt残高計")).setText(InvoiceAmount(header_.残高));
        ph.field(QStringLiteral("txt請求期間")).setText(InvoicePeriodText(header_, company_));
        ph.field(QStringLiteral("txt自社情報")).setText(InvoiceCompanyBlock(company_));
        ph.field(QStringLiteral("txt自社名")).setText(InvoiceCompanyName(company_));
        ph.field(QStringLiteral("txt自社名2")).setText(InvoiceCompanyName2(company_));
    };

    // ---- One ruled line per row of w請求明細 -----------------------------
    ReportSection& d = detail();
    d.setHeight(320);
    // "yy/mm/dd" in 12 point is wider than its column in the installed
    // face: 11 point keeps it inside its rule.
    d.addField(QStringLiteral("txt日付"), 120, 0, 1080, 255).font(kMincho, 11).bind(QStringLiteral("日付"), ReportValue::Date).wordWrap(false);
    d.addField(QStringLiteral("txt伝票番号"), 1245, 0, 900, 255).bind(QStringLiteral("伝票番号")).wordWrap(false);
    // The name's place begins on its column's rule: a little room after it.
    d.addField(QStringLiteral("txt商品名"), 2160, 0, 3510, 255).font(kMincho, 11.5).bind(QStringLiteral("商品名")).padding(45, 0).wordWrap(false);
    d.addField(QStringLiteral("txt数量"), 5670, 0, 1170, 255)
        .bind(QStringLiteral("数量"), ReportValue::Money)
        .align(ReportAlign::Right)
        .padding(0, kRulePadding)
        .wordWrap(false);
    d.addField(QStringLiteral("txt単位"), 6840, 0, 645, 255).bind(QStringLiteral("単位")).align(ReportAlign::Center).wordWrap(false);
    d.addField(QStringLiteral("txt単価"), 7470, 0, 1530, 255)
        .bind(QStringLiteral("単価"), ReportValue::Money)
        .align(ReportAlign::Right)
        .padding(0, kRulePadding)
        .wordWrap(false);
    d.addField(QStringLiteral("txt金額"), 9000, 0, 1530, 255)
        .bind(QStringLiteral("金額"), ReportValue::Money)
        .format(QStringLiteral("#,##0"))
        .align(ReportAlign::Right)
        .padding(0, kRulePadding)
        .wordWrap(false);
    d.addLine(QStringLiteral("Line20"), 90, 315, 10565, 315);
    // The detail's rules are numbered from 21: the left edge is Line21, the six column rules are
    // Line22 to Line27, and the right edge is Line28.
    rule = 21;
    d.addLine(QStringLiteral("Line%1").arg(rule++), 90, 0, 90, 320);
    for (int x : kColumnRules) d.addLine(QStringLiteral("Line%1").arg(rule++), x, 0, x, 320);
    d.addLine(QStringLiteral("Line%1").arg(rule++), 10560, 0, 10560, 315);

    d.onFormat = [&d, this] {
        // A full page: the line begins the next one.
        if (pageLines_ >= kPageLines) newPage();
        // An undated invoice shows no dates in its lines.
        if (header_.日付.isEmpty()) d.field(QStringLiteral("txt日付")).clear();
        ReportField& name = d.field(QStringLiteral("txt商品名"));
        // For example, a 16-character name prints at 11 point and a 17-character name at 10 point.
        name.setFontSize(name.text().size() <= kShortName ? 11 : 10);
        ReportField& unit = d.field(QStringLiteral("txt単位"));
        // A unit such as "ダンボール" is cut to its first three characters, "ダンボ", before its size is
        // chosen.
        unit.setText(unit.text().left(kUnitChars));
        // "ケース" counts six Shift-JIS bytes, more than 4, so it prints at 10 point; "kg" counts two
        // bytes and prints at 12.
        unit.setFontSize(SjisBytes(unit.text()) > kUnitBytes ? 10 : 12);
    };
    // The count rises only for lines that actually print, and the page header sets it back to zero
    // on each new page.
    d.onBeforePrint = [this] { ++pageLines_; };

    pageFooter().setHeight(105);

    // The date and number formats are set when the run starts, from the company's settings.
    // "#,##0.00" shows two decimals, while "#,###" leaves a 0 blank. The counter is reset too,
    // because the bulk run uses the same layout again for every invoice.
    onStart = [this, &d] {
        setPaper(QPageSize::A4);
        setOrientation(ReportOrientation::Portrait);
        setMargins(900, 1440, 300, 0);
        setTitle(QStringLiteral("請求書"));
        setDataTable(book_.workFile, QStringLiteral("w請求明細"));
        const bool western = company_.g自社年号 == kWestern;
        d.field(QStringLiteral("txt日付")).format(western ? QStringLiteral("yy/mm/dd") : QStringLiteral("ee/mm/dd"));
        const QString numbers = company_.g自社chk小数点 ? QStringLiteral("#,##0.00") : QStringLiteral("#,###");
        d.field(QStringLiteral("txt数量")).format(numbers);
        d.field(QStringLiteral("txt単価")).format(numbers);
        pageLines_ = 0;
    };
}

// Only Form101 and Form102 get the pre-printed layouts; every other case gets the A4 layout
// rpt請求書.
std::unique_ptr<InvoiceLayout> Make請求書Layout(InvoicePaper paper, const CompanySettings& company, const Book& book)
{
    switch (paper) {
    case InvoicePaper::Form101:
        return std::make_unique<rpt請求明細101>(company, book);
    case InvoicePaper::Form102:
        return std::make_unique<rpt請求明細102>(company, book);
    case InvoicePaper::A4:
        break;
    }
    return std::make_unique<rpt請求書>(company, book);
}

namespace {

const QString kInvoiceLines = QStringLiteral("請求書の明細");

// Runs the layout; false after telling the operator that its lines could
// not be read.
bool runChecked(Report& layout)
{
    // The run reports a read failure through dataError() rather than by throwing, so the text is
    // checked after every run.
    layout.run();
    if (layout.dataError().isEmpty()) return true;
    ShowMsg読込失敗(kInvoiceLines, DbError(DbFault::Other, layout.dataError()));  // already explained by the run
    return false;
}

}  // namespace

std::shared_ptr<const ReportDocument> Make請求書(InvoicePaper paper, const CompanySettings& company, const Book& book,
                                               const InvoiceHeader& header)
{
    auto layout = Make請求書Layout(paper, company, book);
    layout->setHeader(header);
    // On a failed read this returns null, while Print請求書 returns an empty document instead.
    if (!runChecked(*layout)) return nullptr;
    return layout->sharedDocument();
}

std::shared_ptr<const ReportDocument> Print請求書(InvoicePaper paper, const CompanySettings& company, const Book& book,
                                                const InvoiceHeader& header, bool preview, QWidget* parent)
{
    auto layout = Make請求書Layout(paper, company, book);
    layout->setHeader(header);
    if (!runChecked(*layout)) return std::make_shared<ReportDocument>();
    if (preview)
        layout->showPreview(parent);
    else
        layout->print(true, parent);
    return layout->sharedDocument();
}

std::shared_ptr<const ReportDocument> Exec請求書印刷_売上伝票(const CompanySettings& company, const Book& book,
                                                             const 売上伝票& slip, bool dated, bool preview,
                                                             QWidget* parent)
{
    // The paper is read once and used both for writing and for printing. This keeps the rows in
    // step with the layout: the A4 layout reads w請求明細, and the forms read w請求明細印刷.
    const InvoicePaper paper = CurrentInvoicePaper(company);
    InvoiceHeader header;
    // The work Db is local to the lambda, so it is out of scope before the layout reads the work
    // file through book_.workFile.
    const bool written = RunWrite(QStringLiteral("請求書の印刷データ"), [&] {
        Db work = book.openWork();
        if (paper == InvoicePaper::A4)
            header = SetPrnData請求書A4(work, slip, dated);
        else
            header = SetPrnData請求書専用伝票(work, company, slip, dated);
    });
    // If the rows were not written, nothing is printed and the returned document has no pages.
    if (!written) return std::make_shared<ReportDocument>();
    return Print請求書(paper, company, book, header, preview, parent);
}

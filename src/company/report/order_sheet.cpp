/*
 * Lays out and runs the slip-paper order sheet. The constructor builds the sections once from
 * Settings. The page header's onFormat fills in the company fields, the screen's total, the
 * addressee and today's date. onStart sets up the page, loads the addressee words into texts_ and
 * binds the data table. onFormat reads texts_, so the header depends on onStart having run first.
 * The ピコット layout is the same class built with other Settings, and OrderSheetLayout chooses
 * between the two by edition. Make伝票発注用紙 and Print伝票発注用紙 share runOrderSheet, which reports a
 * failed data read and then returns nothing.
 */
#include "order_sheet.h"

#include "clock.h"
#include "dates.h"
#include "db.h"
#include "messages.h"
#include "slip_paper.h"

namespace {

const QString kFixedMincho = QStringLiteral("ＭＳ 明朝");
const QString kPMincho = QStringLiteral("ＭＳ Ｐ明朝");
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// The honorific after a company's name.
const QString kCompanyHonorific = QStringLiteral("　御中");

}  // namespace

// Delegates with default Settings, which hold the distributor layout's values.
rpt伝票発注用紙::rpt伝票発注用紙(const CompanySettings& company, const Book& book, const OrderSheetValues& values)
    : rpt伝票発注用紙(company, book, values, Settings{})
{
}

rpt伝票発注用紙::rpt伝票発注用紙(const CompanySettings& company, const Book& book, const OrderSheetValues& values,
                                 const Settings& s)
    : company_(company), book_(book), values_(values)
{
    // build captures this in the section handlers, so they stay bound to this object.
    build(s);
}

void rpt伝票発注用紙::build(const Settings& s)
{
    setDefaultFont(ReportFont{kPGothic, 12.0});
    setPrintWidth(s.printWidth);

    ReportSection& ph = pageHeader();
    ph.setHeight(s.headerHeight);
    ph.addLabel(QStringLiteral("Label1"), QStringLiteral("伝票発注書"), 3420, 180, 2520, 450).font(kPMincho, 22);
    ph.addLine(QStringLiteral("Line5"), 3330, 630, 5760, 630);
    ph.addLabel(QStringLiteral("Label14"), QStringLiteral("日付"), 5940, 900, 630, 270).font(kPGothic, 12);
    ph.addField(QStringLiteral("txt日付"), 6750, 900, 1800, 270).font(kPGothic, 12);
    // Label2 and Label3 start empty. onFormat sets them from texts_, and Label3 is 990 high so
    // that it holds the contact lines.
    ph.addLabel(QStringLiteral("Label2"), QString(), 360, 900, 3240, 270).font(kPGothic, 12).wordWrap(false);
    ph.addLabel(QStringLiteral("Label3"), QString(), 900, 1350, 5580, 990).font(kPGothic, 11.5);
    ph.addBox(QStringLiteral("Shape1"), 213, 2480, 8574, 2055);
    const int gothic14 = 14;
    ph.addLabel(QStringLiteral("Label4"), QStringLiteral("ユーザー名"), 360, 2880, 1440, 270).font(kPGothic, gothic14);
    ph.addField(QStringLiteral("txtName"), 1890, 2880, 4320, 270).font(kPGothic, gothic14);
    ph.addLabel(QStringLiteral("Label5"), QStringLiteral("郵便番号"), 360, 3240, 1440, 270).font(kPGothic, gothic14);
    ph.addField(QStringLiteral("txt郵便番号"), 1890, 3240, 2520, 270).font(kPGothic, gothic14);
    ph.addLabel(QStringLiteral("Label6"), QStringLiteral("住　  　所"), 360, 3600, 1350, 270).font(kPGothic, gothic14);
    ph.addField(QStringLiteral("txt住所"), 1890, 3600, 4770, 270).font(kPGothic, gothic14);
    ph.addLabel(QStringLiteral("Label7"), QStringLiteral("電話番号"), 360, 3960, 1260, 270).font(kPGothic, gothic14);
    ph.addField(QStringLiteral("txt電話番号"), 1890, 3960, 2520, 270).font(kPGothic, gothic14);
    ph.addLabel(QStringLiteral("Label8"), QStringLiteral("Ｆ   Ａ   Ｘ"), 4606, 3969, 1205, 283).font(kPGothic, gothic14);
    ph.addField(QStringLiteral("txtFAX"), 5955, 3975, 2655, 270).font(kPGothic, gothic14);
    ph.addBox(QStringLiteral("Shape2"), 180, 4590, 4590, 540);
    ph.addLabel(QStringLiteral("Label9"), QStringLiteral("合計金額"), 450, 4680, 1260, 360).font(kPGothic, 14.5);
    ph.addLine(QStringLiteral("Line4"), 1800, 4590, 1800, 5130);
    ph.addField(QStringLiteral("txt合計"), 1800, 4680, 2790, 360)
        .font(kPGothic, 14.5)
        .format(QStringLiteral("#,##0"))
        .align(ReportAlign::Right)
        .padding(0, 120);
    ph.addLine(QStringLiteral("Line3"), 180, 5220, 8820, 5220);
    ph.addLabel(QStringLiteral("Label11"), QStringLiteral("品　　　　　名"), 630, 5220, 3060, 270).font(kPGothic, gothic14);
    // Four full-width characters at 14 points take 1120 twips: the three
    // captions are as wide, so that they print whole on one line.
    ph.addLabel(QStringLiteral("Label10"), QStringLiteral("数　　量"), 4500, 5220, 1140, 270).font(kPGothic, gothic14);
    ph.addLabel(QStringLiteral("Label13"), QStringLiteral("単　　価"), 6030, 5220, 1140, 270).font(kPGothic, gothic14);
    ph.addLabel(QStringLiteral("Label12"), QStringLiteral("金　　額"), 7560, 5220, 1140, 270).font(kPGothic, gothic14);
    ph.addLine(QStringLiteral("Line1"), 180, 5490, 8820, 5490);

    const bool seller = s.seller;
    // seller is copied into the handler because s is a reference to the caller's Settings, which
    // may be a temporary gone after construction. ph is a section of this report, so the reference
    // shares the report's life.
    ph.onFormat = [this, &ph, seller] {
        ph.field(QStringLiteral("txtName")).setText(company_.g自社顧客名);
        ph.field(QStringLiteral("txt郵便番号")).setText(company_.g自社郵便番号);  // as stored, no hyphen put in
        ph.field(QStringLiteral("txt住所")).setText(company_.g自社住所1);
        ph.field(QStringLiteral("txt電話番号")).setText(company_.g自社電話番号);
        ph.field(QStringLiteral("txtFAX")).setText(company_.g自社fax);
        // The total prints as the screen shows it.
        ph.field(QStringLiteral("txt合計")).setText(values_.total);
        const OrderAddressee& to = seller ? texts_.seller : texts_.distributor;
        ph.field(QStringLiteral("Label2")).setText(to.name + kCompanyHonorific);
        // The contact lines are joined with CR LF, so each one prints on its own line of the
        // label.
        ph.field(QStringLiteral("Label3")).setText(to.contact.join(QStringLiteral("\r\n")));
        // The era format applies to any setting other than exactly 西暦, including an empty one.
        const bool western = company_.g自社年号 == QStringLiteral("西暦");
        ph.field(QStringLiteral("txt日付")).setText(formatDate(Clock::today(), western ? u"yyyy/mm/dd" : u"gee/mm/dd"));
    };

    ReportSection& d = detail();
    d.setHeight(s.detailHeight);
    const ReportFont mincho{kFixedMincho, 12.0};
    // The name prints in fixed-pitch Mincho and does not wrap onto a second line.
    d.addField(QStringLiteral("txt品名"), 360, 0, 3600, 270).bind(QStringLiteral("品名")).setFont(mincho).wordWrap(false);
    // The three money columns differ only in field name, bound column and left edge. Each is 1440
    // wide, bound as Money, formatted #,##0 and right-aligned.
    for (const auto& [name, column, left] : {std::tuple{u"txt数量", u"数量", 4050}, std::tuple{u"txt単価", u"単価", 5580},
                                             std::tuple{u"txt金額", u"金額", 7110}})
        d.addField(QString::fromUtf16(name), left, 0, 1440, 270)
            .bind(QString::fromUtf16(column), ReportValue::Money)
            .format(QStringLiteral("#,##0"))
            .align(ReportAlign::Right)
            .setFont(mincho);
    // Only the distributor layout draws a rule under each line, at its 270 mark.
    if (s.lineRules) d.addLine(QStringLiteral("Line2"), 180, 270, 8820, 270);

    pageFooter().setHeight(0);

    // Loading texts_ here, before the run, is what makes the addressee available when onFormat
    // fills in the header.
    onStart = [this] {
        setOrientation(ReportOrientation::Portrait);
        setBottomMargin(300);
        setLeftMargin(1400);
        setPaper(QPageSize::A4);
        setTitle(QStringLiteral("伝票発注書"));
        // The screen has told the operator when the folder's words could
        // not be read; the sheet then carries the program's own.
        texts_ = loadSlipPaperTexts(values_.appDir);
        // The lines come from the book's work file, from the order table in its stored order.
        setDataTable(book_.workFile, QString::fromUtf16(kOrderTable));
    };
}

rptピコット伝票発注用紙::rptピコット伝票発注用紙(const CompanySettings& company, const Book& book,
                                             const OrderSheetValues& values)
    : rpt伝票発注用紙(company, book, values, Settings{.seller = true, .headerHeight = 5490, .detailHeight = 315, .lineRules = false, .printWidth = 9360})
{
}

std::unique_ptr<Report> OrderSheetLayout(const CompanySettings& company, const Book& book,
                                         const OrderSheetValues& values)
{
    // Any edition other than exactly ピコット, including an empty one, gets the distributor layout.
    if (values.edition == QStringLiteral("ピコット"))
        return std::make_unique<rptピコット伝票発注用紙>(company, book, values);
    return std::make_unique<rpt伝票発注用紙>(company, book, values);
}

namespace {

// A non-empty dataError means the work table could not be read. The operator is told here, so
// callers only need to check for nullptr.
std::unique_ptr<Report> runOrderSheet(const CompanySettings& company, const Book& book, const OrderSheetValues& values)
{
    std::unique_ptr<Report> r = OrderSheetLayout(company, book, values);
    r->run();
    if (!r->dataError().isEmpty()) {
        ShowMsg読込失敗(QStringLiteral("伝票発注書の印刷データ"), DbError(r->dataError()));
        return nullptr;
    }
    return r;
}

}  // namespace

std::shared_ptr<const ReportDocument> Make伝票発注用紙(const CompanySettings& company, const Book& book,
                                                    const OrderSheetValues& values)
{
    const std::unique_ptr<Report> r = runOrderSheet(company, book, values);
    // The document is handed out through a shared pointer, so it stays alive after r is destroyed
    // on return.
    return r ? r->sharedDocument() : nullptr;
}

bool Print伝票発注用紙(const CompanySettings& company, const Book& book, const OrderSheetValues& values,
                      QWidget* parent)
{
    const std::unique_ptr<Report> r = runOrderSheet(company, book, values);
    // Returns false both when the run failed and when print returns false.
    return r && r->print(true, parent);
}

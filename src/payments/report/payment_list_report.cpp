#include "payment_list_report.h"

#include "clock.h"
#include "dates.h"
#include "db.h"
#include "list_dates.h"
#include "messages.h"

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
    : company_(company), book_(book), header_(header)
{
    setDefaultFont(ReportFont{kMincho, 12.0});

    // Page header: title, customer, page n / N; the period and the print
    // date; the total; the column heads in a box.
    ReportSection& ph = pageHeader();
    ph.setHeight(1695);
    ph.addLabel(QStringLiteral("Label1"), QStringLiteral("入金一覧"), 180, 90, 1530, 360).font(kMincho, 16, true);
    ph.addLabel(QStringLiteral("Label2"), QStringLiteral("顧客名"), 1980, 90, 810, 270);
    ph.addField(QStringLiteral("txt顧客名"), 2880, 90, 4410, 270).font(kMincho, 14.5).wordWrap(false);
    ph.addLabel(QStringLiteral("Label7"), QStringLiteral("Page"), 7920, 90, 630, 270);
    ph.addField(QStringLiteral("Field2"), 8280, 90, 360, 270).align(ReportAlign::Right).pageNumber();
    ph.addLabel(QStringLiteral("Label8"), QStringLiteral("/"), 8640, 90, 270, 270);
    ph.addField(QStringLiteral("Field3"), 8910, 90, 360, 270).pageCount();
    // The installed Mincho is wider than the one the period was laid out
    // for: at 12 points "期　　　間" would break and a date run into "～".
    ph.addLabel(QStringLiteral("Label3"), QStringLiteral("期　　　間"), 2250, 450, 1080, 270).font(kMincho, 11).wordWrap(false);
    ph.addField(QStringLiteral("txt開始日付"), 3420, 450, 1260, 270).font(kMincho, 10.5).wordWrap(false);
    ph.addLabel(QStringLiteral("Label4"), QStringLiteral("～"), 4680, 450, 270, 270);
    ph.addField(QStringLiteral("txt終了日付"), 4950, 450, 1350, 270).font(kMincho, 10.5).wordWrap(false);
    ph.addLabel(QStringLiteral("Label10"), QStringLiteral("印刷日"), 6930, 450, 810, 270);
    ph.addField(QStringLiteral("txt印刷日"), 7740, 450, 1530, 270);
    ph.addLabel(QStringLiteral("Label11"), QStringLiteral("入金合計"), 2250, 720, 1080, 270);
    ph.addField(QStringLiteral("txt合計"), 3420, 720, 1440, 270).align(ReportAlign::Right);
    ph.addBox(QStringLiteral("Shape1"), 71, 1080, 9354, 425);
    // 10.5 points keep the heads inside their box and over their columns
    // (at 12 points they would run off the paper's right edge).
    ph.addLabel(QStringLiteral("Label6"), columnHeads(), 90, 1170, 9180, 270).font(kMincho, 10.5, true).wordWrap(false);
    ph.onFormat = [&ph, this] {
        ph.field(QStringLiteral("txt顧客名")).setText(header_.顧客名);
        ph.field(QStringLiteral("txt開始日付")).setText(ListHeaderDate(header_.開始日, company_));
        ph.field(QStringLiteral("txt終了日付")).setText(ListHeaderDate(header_.終了日, company_));
        // The yen sign before the total as the screen shows it; alone when the total is empty.
        ph.field(QStringLiteral("txt合計")).setText(QStringLiteral("¥") + header_.合計);
        ph.field(QStringLiteral("txt印刷日")).setText(formatDate(Clock::today(), ListHeaderDatePattern(company_)));
    };

    // One ruled line per listed payment; every row prints its own date.
    ReportSection& d = detail();
    d.setHeight(285);
    d.addField(QStringLiteral("txt日付"), 180, 0, 1170, 270).bind(QStringLiteral("日付"), ReportValue::Date);
    d.addField(QStringLiteral("txt名称"), 1425, 0, 4695, 270).bind(QStringLiteral("名称")).wordWrap(false);
    d.addField(QStringLiteral("txt入金額"), 6210, 0, 1440, 270)
        .bind(QStringLiteral("入金額"), ReportValue::Money)
        .format(QStringLiteral("#,##0"))
        .align(ReportAlign::Right);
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
    r.run();
    if (!r.dataError().isEmpty()) {
        ShowMsg読込失敗(QStringLiteral("入金一覧"), DbError(r.dataError()));
        return nullptr;
    }
    if (preview) r.showPreview(parent);
    else r.print(true, parent);
    return r.sharedDocument();
}

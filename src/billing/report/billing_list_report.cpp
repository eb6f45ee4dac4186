#include "billing_list_report.h"

#include "clock.h"
#include "dates.h"
#include "db.h"
#include "list_dates.h"
#include "messages.h"

rpt請求一覧::rpt請求一覧(const CompanySettings& company, const Book& book, const ListPrintHeader& header)
    : company_(company), book_(book), header_(header)
{
    setDefaultFont(ReportFont{kMincho, 11.0});

    // Page header: title, period, print date, page n / N; the column heads in
    // a box. The installed Mincho is wider than the one the dates were laid
    // out for: at 9.5 points "yyyy/mm/dd" keeps inside its field.
    ReportSection& ph = pageHeader();
    ph.setHeight(1110);
    ph.addLabel(QStringLiteral("Label1"), QStringLiteral("請求一覧"), 90, 90, 1530, 360).font(kMincho, 16, true);
    ph.addLabel(QStringLiteral("Label2"), QStringLiteral("期間"), 1800, 150, 600, 270);
    ph.addField(QStringLiteral("txt開始日付"), 2430, 150, 1170, 270).font(kMincho, 9.5).wordWrap(false);
    // Centred in its box, so that the start date stays clear of it.
    ph.addLabel(QStringLiteral("Label3"), QStringLiteral("～"), 3600, 150, 360, 270).align(ReportAlign::Center);
    ph.addField(QStringLiteral("txt終了日付"), 3960, 150, 1350, 270).font(kMincho, 9.5).wordWrap(false);
    ph.addLabel(QStringLiteral("Label4"), QStringLiteral("印刷日"), 5850, 150, 780, 270);
    ph.addField(QStringLiteral("txt印刷日"), 6660, 150, 1530, 270).font(kMincho, 9.5).wordWrap(false);
    ph.addLabel(QStringLiteral("Label5"), QStringLiteral("Page"), 8820, 150, 540, 270);
    ph.addField(QStringLiteral("Field1"), 9360, 150, 360, 270).align(ReportAlign::Right).pageNumber();
    ph.addLabel(QStringLiteral("Label6"), QStringLiteral("/"), 9720, 150, 270, 270);
    ph.addField(QStringLiteral("Field2"), 9990, 150, 450, 270).pageCount();
    ph.addBox(QStringLiteral("Shape1"), 90, 555, 10350, 435);
    ph.addLabel(QStringLiteral("Label7"), QStringLiteral("名　　　　　称"), 540, 640, 1800, 270).wordWrap(false);
    ph.addLabel(QStringLiteral("Label8"), QStringLiteral("金　　額"), 3510, 640, 1100, 270).wordWrap(false);
    ph.addLabel(QStringLiteral("Label9"), QStringLiteral("住　　　　　所"), 5580, 640, 1800, 270).wordWrap(false);
    ph.addLabel(QStringLiteral("Label10"), QStringLiteral("電話番号"), 9000, 640, 1200, 270).wordWrap(false);
    ph.onFormat = [&ph, this] {
        ph.field(QStringLiteral("txt開始日付")).setText(ListHeaderDate(header_.開始日, company_));
        ph.field(QStringLiteral("txt終了日付")).setText(ListHeaderDate(header_.終了日, company_));
        ph.field(QStringLiteral("txt印刷日")).setText(formatDate(Clock::today(), ListHeaderDatePattern(company_)));
    };

    // One ruled line per listed customer.
    ReportSection& d = detail();
    d.setHeight(330);
    d.addField(QStringLiteral("txt名称"), 90, 30, 2715, 270).bind(QStringLiteral("名称")).wordWrap(false);
    d.addField(QStringLiteral("txt金額"), 2880, 30, 1620, 270)
        .bind(QStringLiteral("金額"), ReportValue::Money)
        .format(QStringLiteral("#,##0"))
        .align(ReportAlign::Right);
    d.addField(QStringLiteral("txt住所1"), 4605, 30, 4125, 270).bind(QStringLiteral("住所1")).wordWrap(false);
    d.addField(QStringLiteral("txt電話番号"), 8820, 30, 1620, 270).bind(QStringLiteral("電話番号")).wordWrap(false);
    d.addLine(QStringLiteral("Line1"), 0, 315, 10440, 315);

    pageFooter().setHeight(0);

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
    rpt請求一覧 r(company, book, header);
    r.run();
    if (!r.dataError().isEmpty()) {
        ShowMsg読込失敗(QStringLiteral("請求一覧"), DbError(r.dataError()));
        return nullptr;
    }
    if (preview) r.showPreview(parent);
    else r.print(true, parent);
    return r.sharedDocument();
}

#include "estimate_list_report.h"

#include "clock.h"
#include "dates.h"
#include "list_dates.h"

namespace {

// The column titles as one text, spaced with ordinary and ideographic blanks.
const QString kTitles = QStringLiteral("  日　付　　　伝票番号　　  　　　　　　名　　　   称　　   　　　　　　　　  　担　当　　　　    金　　額　　ランク");

}  // namespace

rpt見積一覧::rpt見積一覧(const CompanySettings& company, const Book& book, const ListPrintHeader& header)
    : company_(company), book_(book), header_(header)
{
    setDefaultFont(ReportFont{kMincho, 12.0});
    setPrintWidth(10395);

    ReportSection& ph = pageHeader();
    ph.setHeight(1575);
    ph.addLabel(QStringLiteral("Label1"), QStringLiteral("見積一覧"), 180, 90, 1530, 360).font(kMincho, 16, true);
    ph.addLabel(QStringLiteral("Label2"), QStringLiteral("顧客名"), 1980, 90, 810, 270);
    ph.addField(QStringLiteral("txt顧客名"), 2880, 90, 4410, 270).font(kMincho, 14.5).wordWrap(false);
    ph.addLabel(QStringLiteral("Label7"), QStringLiteral("Page"), 8640, 90, 630, 270);
    ph.addField(QStringLiteral("Field2"), 9000, 90, 360, 270).align(ReportAlign::Right).pageNumber();
    ph.addLabel(QStringLiteral("Label8"), QStringLiteral("/"), 9360, 90, 270, 270);
    ph.addField(QStringLiteral("Field3"), 9630, 90, 360, 270).pageCount();
    ph.addLabel(QStringLiteral("Label3"), QStringLiteral("期間"), 2250, 450, 540, 270);
    ph.addField(QStringLiteral("txt開始日付"), 2880, 450, 1260, 270);
    // The dates print wider than the old face drew them: the second one
    // stands a little further right.
    ph.addLabel(QStringLiteral("Label4"), QStringLiteral("～"), 4320, 450, 270, 270);
    ph.addField(QStringLiteral("txt終了日付"), 4590, 450, 1350, 270);
    ph.addLabel(QStringLiteral("Label10"), QStringLiteral("印刷日"), 7650, 450, 810, 270);
    ph.addField(QStringLiteral("txt印刷日"), 8460, 450, 1530, 270);
    ph.addBox(QStringLiteral("Shape1"), 0, 900, 10350, 405);
    // The titles' blanks are full width in the installed face: a smaller
    // size keeps each title over its column.
    ph.addLabel(QStringLiteral("Label6"), kTitles, 0, 990, 10260, 270).font(kMincho, 9).wordWrap(false);
    ph.onFormat = [&ph, this] {
        const QString p = ListHeaderDatePattern(company_);
        ph.field(QStringLiteral("txt顧客名")).setText(header_.顧客名);
        ph.field(QStringLiteral("txt開始日付")).setText(ListDateText(header_.開始日, p));
        ph.field(QStringLiteral("txt終了日付")).setText(ListDateText(header_.終了日, p));
        ph.field(QStringLiteral("txt印刷日")).setText(formatDate(Clock::today(), p));
    };

    ReportSection& d = detail();
    d.setHeight(300);
    d.addField(QStringLiteral("txt日付"), 0, 0, 1350, 270).bind(QStringLiteral("日付"));
    d.addField(QStringLiteral("txt伝票番号"), 1410, 0, 1170, 270).bind(QStringLiteral("伝票番号"));
    d.addField(QStringLiteral("txt名称"), 2610, 0, 4140, 270).bind(QStringLiteral("名称")).wordWrap(false);
    d.addField(QStringLiteral("txt担当者"), 6840, 0, 915, 270).bind(QStringLiteral("担当者")).wordWrap(false);
    d.addField(QStringLiteral("txt金額"), 7830, 0, 1530, 270)
        .bind(QStringLiteral("金額"), ReportValue::Money)
        .format(QStringLiteral("#,##0"))
        .align(ReportAlign::Right);
    d.addField(QStringLiteral("txtランク"), 9450, 0, 720, 270).bind(QStringLiteral("ランク")).wordWrap(false);
    d.addLine(QStringLiteral("Line2"), 90, 270, 10260, 270);
    d.onFormat = [&d, this] {
        ReportField& date = d.field(QStringLiteral("txt日付"));
        if (date.text().isEmpty()) return;
        const QString p = ListRowDatePattern(company_);
        date.setText(ListDateText(date.text(), p));
    };

    pageFooter().setHeight(0);

    onStart = [this] {
        setPrinterPaper();
        setOrientation(ReportOrientation::Portrait);
        setLeftMargin(1000);
        setBottomMargin(500);
        setRightMargin(700);
        setTitle(QStringLiteral("見積一覧"));
        setDataTable(book_.workFile, QStringLiteral("w見積一覧"));
    };
}

std::shared_ptr<const ReportDocument> Prn見積一覧Report(const CompanySettings& company, const Book& book,
                                                  const ListPrintHeader& header, bool preview, QWidget* parent)
{
    rpt見積一覧 r(company, book, header);
    r.run();
    if (preview) r.showPreview(parent);
    else r.print(true, parent);
    return r.sharedDocument();
}

/*
 * Lays out the estimate list report over the work table w見積一覧. The constructor only builds the
 * sections: a page header with title, customer, page count, period, print date and a boxed row of
 * column titles, then one detail row per table row. The handlers run later: onStart sets paper,
 * margins and the data table, and onFormat fills the header texts and rewrites each row's date.
 * Prn見積一覧Report builds the layout and hands it to PrintListReport.
 */
#include "estimate_list_report.h"

#include "list_dates.h"
#include "list_report.h"
#include "shared_state.h"

namespace {

// The column titles as one text, spaced with ordinary and ideographic blanks.
const QString kTitles = QStringLiteral("  日　付　　　伝票番号　　  　　　　　　名　　　   称　　   　　　　　　　　  　担　当　　　　    金　　額　　ランク");

}  // namespace

rpt見積一覧::rpt見積一覧(const CompanySettings& company, const Book& book, const ListPrintHeader& header)
    : ListLayout(company, book, header)
{
    setDefaultFont(ReportFont{kMincho, 12.0});
    setPrintWidth(10395);

    ReportSection& ph = pageHeader();
    ph.setHeight(1575);
    addListTitle(ph, QStringLiteral("見積一覧"), 180);
    addListCustomer(ph, 1980, 90);
    addListPageCount(ph, {.y = 90, .labelX = 8640, .numberX = 9000});
    // The dates print wider than the old face drew them: the second one
    // stands a little further right.
    addListPeriod(ph, {.y = 450, .labelX = 2250, .labelWidth = 540, .startX = 2880, .tildeX = 4320, .endX = 4590});
    addListPrintDate(ph, QStringLiteral("Label10"), 7650, 810, 8460, 1530, 450);
    ph.addBox(QStringLiteral("Shape1"), 0, 900, 10350, 405);
    // The titles' blanks are full width in the installed face: a smaller
    // size keeps each title over its column.
    ph.addLabel(QStringLiteral("Label6"), kTitles, 0, 990, 10260, 270).font(kMincho, 9).wordWrap(false);
    // The header texts come from the list header at each page's format, through ListLayout's
    // showListHeader.
    ph.onFormat = [&ph, this] { showListHeader(ph); };

    ReportSection& d = detail();
    d.setHeight(300);
    d.addField(QStringLiteral("txt日付"), 0, 0, 1350, 270).bind(QStringLiteral("日付"));
    d.addField(QStringLiteral("txt伝票番号"), 1410, 0, 1170, 270).bind(QStringLiteral("伝票番号"));
    d.addField(QStringLiteral("txt名称"), 2610, 0, 4140, 270).bind(QStringLiteral("名称")).wordWrap(false);
    d.addField(QStringLiteral("txt担当者"), 6840, 0, 915, 270).bind(QStringLiteral("担当者")).wordWrap(false);
    addListAmount(d, QStringLiteral("txt金額"), QStringLiteral("金額"), 7830, 0, 1530);
    d.addField(QStringLiteral("txtランク"), 9450, 0, 720, 270).bind(QStringLiteral("ランク")).wordWrap(false);
    d.addLine(QStringLiteral("Line2"), 90, 270, 10260, 270);
    d.onFormat = [&d, this] {
        ReportField& date = d.field(QStringLiteral("txt日付"));
        // A row without a date keeps its empty text; a dated row is redrawn in the company's row
        // date pattern, which is fetched again for each row.
        if (date.text().isEmpty()) return;
        const QString p = ListRowDatePattern(company_);
        date.setText(ListDateText(date.text(), p));
    };

    // A zero-height footer prints nothing; the page count stands in the page header instead.
    pageFooter().setHeight(0);

    onStart = [this] {
        setPrinterPaper();
        setOrientation(ReportOrientation::Portrait);
        setLeftMargin(1000);
        setBottomMargin(500);
        setRightMargin(700);
        setTitle(QStringLiteral("見積一覧"));
        // The data table is set at the start of the run, so each run reads w見積一覧 as it stands at
        // that moment.
        setDataTable(book_.workFile, QStringLiteral("w見積一覧"));
    };
}

std::shared_ptr<const ReportDocument> Prn見積一覧Report(const CompanySettings& company, const Book& book,
                                                  const ListPrintHeader& header, bool preview, QWidget* parent)
{
    // The layout lives only for this call; PrintListReport runs it and returns the pages.
    rpt見積一覧 r(company, book, header);
    return PrintListReport(r, QStringLiteral("見積一覧"), preview, parent);
}

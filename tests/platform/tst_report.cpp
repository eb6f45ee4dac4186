// The report engine: layouts laid out on pages, written to PDF and read back
// with pdftotext; the engine's own record of what it drew; the preview
// window on the offscreen platform; printing through a replaced printer
// dialog (no printer or display needed).
#include "currency.h"
#include "db.h"
#include "message_seam.h"
#include "report.h"
#include "report_preview.h"
#include "small_disk.h"
#include "spoiled_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "report_pdf.h"

// These declarations let the engine's enums and value kinds be columns of the QTest data tables
// and be read back with QFETCH.
Q_DECLARE_METATYPE(ReportAlign)
Q_DECLARE_METATYPE(ReportOrientation)
Q_DECLARE_METATYPE(ReportValue)

namespace {

constexpr double kHalfMm = 72.0 / 25.4 / 2.0;  // half a millimetre in points
double pt(double twips) { return twips / 20.0; }

// The words of one page whose tops lie within a point of y, joined left to right.
QString lineAt(const std::vector<PdfWord>& all, int page, double y)
{
    // Words of the page whose tops lie within one point of y.
    std::vector<PdfWord> line;
    for (const PdfWord& w : all)
        if (w.page == page && std::abs(w.yMin - y) < 1.0) line.push_back(w);
    // Sorted left to right, as they stand on the paper.
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    QString s;
    // The texts are joined without spaces, so a header line reads "Page1/3".
    for (const PdfWord& w : line) s += w.text;
    return s;
}

// Text items of a page drawn from a control, in drawing order.
QStringList textsNamed(const ReportPage& page, const QString& name)
{
    QStringList out;
    for (const ReportItem* it : page.itemsNamed(name)) out << it->text;
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only when the file opened, every byte was written and the flush succeeded; Truncate
    // replaces any earlier content.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An empty array both for a file that could not be opened and for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the printer dialog for a test: counts the calls, answers as told
// and sends the print into a PDF file.
struct DialogStub {
    DialogStub(const QString& file, bool accept)
    {
        // The hook captures this, so the stub must outlive every print that may call it; the
        // destructor clears the hook.
        setReportPrintDialog([this, file, accept](QPrinter& printer, QWidget*) {
            ++calls;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return accept;
        });
    }
    // Clearing the hook here keeps a later print from calling into a destroyed stub.
    ~DialogStub() { setReportPrintDialog({}); }
    // Number of times the dialog was asked for.
    int calls = 0;
};

}  // namespace

// All test functions share one temporary folder and one work file made in initTestCase; fillTable
// drops and recreates each table it fills.
class TestReport : public QObject {
    Q_OBJECT

private:
    // Holds the work file and every PDF of the run; it goes with the test object.
    QTemporaryDir dir_;
    QString work_;

    QString pdfPath(const QString& name) const { return dir_.filePath(name + QStringLiteral(".pdf")); }

    // A table of the work file filled with rows of (grp, name, n).
    void fillTable(const QString& table, const std::vector<std::tuple<QString, QString, QVariant>>& rows)
    {
        // Opens the shared work file made in initTestCase.
        Db db = Db::open(work_, DbKind::Work);
        // Db::ident quotes the table name; dropping first lets each test function and data row
        // refill the same table.
        db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + Db::ident(table));
        db.exec(QStringLiteral("CREATE TABLE ") + Db::ident(table) + QStringLiteral(" (grp TEXT, name TEXT, n INTEGER)"));
        // All rows go in one transaction, in the order of the vector, which is the order the tests
        // expect them printed.
        db.transaction([&] {
            // n is a QVariant, so a row may hold NULL there.
            for (const auto& [g, name, n] : rows)
                db.exec(QStringLiteral("INSERT INTO ") + Db::ident(table) + QStringLiteral(" (grp, name, n) VALUES (?, ?, ?)"),
                        {g, name, n});
        });
    }

    // Exports the report under name and reads the words back; on any failure the test is marked
    // failed and no words come back, so later lookups fail too.
    std::vector<PdfWord> render(Report& r, const QString& name)
    {
        const QString path = pdfPath(name);
        if (!r.exportPdf(path)) {
            QTest::qFail("the PDF file could not be written", __FILE__, __LINE__);
            return {};
        }
        QString error;
        auto words = pdfWords(path, &error);
        if (!error.isEmpty()) QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return words;
    }

private slots:
    void initTestCase()
    {
        // The temporary folder must exist before the work file can be made in it.
        QVERIFY(dir_.isValid());
        work_ = dir_.filePath(QStringLiteral("OzkWork.mdb"));
        // initTestCase runs once, before every test function.
        Db::create(work_, DbKind::Work);
    }

    // A field declared at twips from its band lands at that place on the
    // paper (margins and band added), within half a millimetre, whatever
    // the alignment, paper orientation and font.
    void fieldLandsAtItsTwips_data()
    {
        QTest::addColumn<ReportOrientation>("orientation");
        QTest::addColumn<int>("marginLeft");
        QTest::addColumn<int>("marginTop");
        // 0 puts the field into the page header itself; otherwise the page header is made that
        // tall and the field goes into the detail below it.
        QTest::addColumn<int>("bandTop");   // the field's band starts this far below the top margin
        QTest::addColumn<QRect>("field");
        QTest::addColumn<ReportAlign>("align");
        QTest::addColumn<QString>("font");
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("text");

        // A top-left field in the page header, landing right at the two margins.
        QTest::newRow("left, page header corner") << ReportOrientation::Portrait << 1440 << 1440 << 0 << QRect(0, 0, 3000, 270)
                                                  << ReportAlign::Left << QStringLiteral("ＭＳ Ｐ明朝") << 12.0 << QStringLiteral("ABC123");
        QTest::newRow("left, detail below header") << ReportOrientation::Portrait << 1000 << 700 << 1215 << QRect(2345, 35, 2000, 270)
                                                   << ReportAlign::Left << QStringLiteral("ＭＳ 明朝") << 11.5 << QStringLiteral("日本語");
        // Right-aligned: the word's right edge must meet the field's right edge.
        QTest::newRow("right-aligned amount") << ReportOrientation::Portrait << 1400 << 1440 << 1215 << QRect(7110, 0, 1530, 270)
                                              << ReportAlign::Right << QStringLiteral("ＭＳ Ｐ明朝") << 12.0 << QStringLiteral("1,234,567");
        QTest::newRow("centred head") << ReportOrientation::Portrait << 1400 << 1440 << 0 << QRect(450, 630, 810, 270)
                                      << ReportAlign::Center << QStringLiteral("ＭＳ Ｐ明朝") << 12.0 << QStringLiteral("コード");
        // Landscape with a 16-point gothic font: the word's height must then be 16 pt.
        QTest::newRow("landscape, gothic 16 pt") << ReportOrientation::Landscape << 1200 << 1000 << 0 << QRect(12690, 180, 1800, 360)
                                                 << ReportAlign::Left << QStringLiteral("ＭＳ ゴシック") << 16.0 << QStringLiteral("Page");
        QTest::newRow("landscape, right edge") << ReportOrientation::Landscape << 1200 << 1000 << 1890 << QRect(12870, 0, 1530, 270)
                                               << ReportAlign::Right << QStringLiteral("ＭＳ Ｐゴシック") << 12.0 << QStringLiteral("-98,765");
    }
    void fieldLandsAtItsTwips()
    {
        QFETCH(ReportOrientation, orientation);
        QFETCH(int, marginLeft);
        QFETCH(int, marginTop);
        QFETCH(int, bandTop);
        QFETCH(QRect, field);
        QFETCH(ReportAlign, align);
        QFETCH(QString, font);
        QFETCH(double, points);
        QFETCH(QString, text);

        Report r;
        // onStart runs at the start of run(), so the paper, orientation and margins take effect
        // for this run.
        r.onStart = [&] {
            r.setPaper(QPageSize::A4);
            r.setOrientation(orientation);
            r.setMargins(marginLeft, marginTop, 500, 500);
        };
        // With bandTop > 0 the page header is exactly that tall and the detail starts that far
        // below the top margin.
        r.pageHeader().setHeight(bandTop);
        // The field goes into the page header when bandTop is 0, otherwise into the detail.
        ReportSection& band = bandTop == 0 ? r.pageHeader() : r.detail();
        // QRect::bottom() is y + height - 1, so QRect(0, 0, 3000, 270) makes a header of 269 + 100
        // = 369.
        if (bandTop == 0) r.pageHeader().setHeight(field.bottom() + 100);
        // Either band is kept at least 100 twips taller than the field.
        band.setHeight(std::max(band.height(), field.bottom() + 100));
        band.addLabel(QStringLiteral("f"), text, field.x(), field.y(), field.width(), field.height()).font(font, points).align(align);
        r.run();

        // The engine's record.
        QCOMPARE(r.producedPages(), 1);
        const ReportItem* item = r.document().page(0).findText(text);
        QVERIFY(item);
        // The engine's record in twips: the field moved by the left margin and by the top margin
        // plus band top, e.g. (2345, 35) with margins 1000, 700 and band 1215 lands at (3345,
        // 1950).
        QCOMPARE(item->rect, field.translated(marginLeft, marginTop + bandTop));

        // The PDF.
        const auto words = render(r, QStringLiteral("landing"));
        const auto pages = pdfPages(pdfPath(QStringLiteral("landing")));
        QCOMPARE(pages.size(), size_t(1));
        // The paper in twips, e.g. A4 portrait 11906 × 16838; the PDF page must be the same in
        // points.
        const QSize paper = r.document().paperTwips();
        QVERIFY(std::abs(pages[0].width() - pt(paper.width())) < 1.0);
        QVERIFY(std::abs(pages[0].height() - pt(paper.height())) < 1.0);
        // Only landscape gives a page wider than it is high.
        QCOMPARE(orientation == ReportOrientation::Landscape, pages[0].width() > pages[0].height());

        auto w = std::find_if(words.begin(), words.end(), [&](const PdfWord& x) { return x.text == text; });
        QVERIFY2(w != words.end(), qPrintable(text));
        const double left = pt(marginLeft + field.x());
        // right() is x + width - 1, so the +1 gives the edge: 1400 + 7110 + 1530 = 10040 twips,
        // 502 pt, for the right-aligned amount.
        const double right = pt(marginLeft + field.right() + 1);
        // The word's top is compared with the field's top; the line starts at the top of its
        // field.
        const double top = pt(marginTop + bandTop + field.y());
        QVERIFY2(std::abs(w->yMin - top) <= kHalfMm, qPrintable(QStringLiteral("top %1, expected %2").arg(w->yMin).arg(top)));
        switch (align) {
        case ReportAlign::Left:
            QVERIFY2(std::abs(w->xMin - left) <= kHalfMm, qPrintable(QStringLiteral("left %1, expected %2").arg(w->xMin).arg(left)));
            break;
        case ReportAlign::Right:
            QVERIFY2(std::abs(w->xMax - right) <= kHalfMm, qPrintable(QStringLiteral("right %1, expected %2").arg(w->xMax).arg(right)));
            break;
        case ReportAlign::Center:
            // A centred word's midpoint lies on the field's midpoint.
            QVERIFY(std::abs((w->xMin + w->xMax) / 2 - (left + right) / 2) <= kHalfMm);
            break;
        }
        // The text's height is that of its size in points.
        QVERIFY(std::abs((w->yMax - w->yMin) - points) <= kHalfMm);
    }

    // "Page n / N" over several pages: every page shows its own number and
    // the count of the whole run; a layout that runs twice knows the count
    // in its hooks on the second pass.
    void pageNofN_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        // 45 rows of 285 twips fit between header and footer on A4.
        QTest::newRow("one row") << 1 << 1;
        // Worked: 16838 - 1440 - 1440 - 600 - 300 = 13058 twips between header and footer, and
        // 13058 / 285 = 45.8, so 45 rows; the 46th opens a second page.
        QTest::newRow("a full page") << 45 << 1;
        QTest::newRow("one row over") << 46 << 2;
        QTest::newRow("three full pages") << 135 << 3;
        QTest::newRow("four pages") << 136 << 4;
    }
    void pageNofN()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        std::vector<std::tuple<QString, QString, QVariant>> data;
        for (int i = 1; i <= rows; ++i) data.emplace_back(QString(), QStringLiteral("品%1").arg(i), i);
        fillTable(QStringLiteral("tpages"), data);

        Report r;
        r.onStart = [&] {
            r.setPaper(QPageSize::A4);
            // One inch on every side.
            r.setMargins(1440, 1440, 1440, 1440);
            r.setDataTable(work_, QStringLiteral("tpages"));
        };
        ReportSection& ph = r.pageHeader();
        ph.setHeight(600);
        // "Page", the page number right-aligned against the "/", then the page count: the header
        // reads "Page1/3" once joined by lineAt.
        ph.addLabel(QStringLiteral("lblPage"), QStringLiteral("Page"), 7470, 90, 540, 270);
        ph.addField(QStringLiteral("cp"), 8010, 90, 270, 270).align(ReportAlign::Right).pageNumber();
        ph.addLabel(QStringLiteral("lblSlash"), QStringLiteral("/"), 8280, 90, 180, 270);
        ph.addField(QStringLiteral("tcp"), 8460, 90, 270, 270).pageCount();
        r.detail().setHeight(285);
        // One row of the table per detail, showing its name.
        r.detail().addField(QStringLiteral("name"), 270, 0, 3000, 270).bind(QStringLiteral("name"));
        ReportSection& pf = r.pageFooter();
        pf.setHeight(300);
        pf.addField(QStringLiteral("footer"), 270, 0, 3000, 270);
        QStringList seenInHooks;
        // The footer hook reads the engine's page number and count each time a footer is made, and
        // keeps what it wrote.
        pf.onFormat = [&] {
            const QString t = QStringLiteral("%1of%2").arg(r.pageNumber()).arg(r.pageCount());
            pf.field(QStringLiteral("footer")).setText(t);
            seenInHooks << t;
        };
        // Two passes: the layout runs once to count the pages and again to make them, and the
        // hooks run in both.
        r.setTwoPass(true);
        r.run();

        QCOMPARE(r.producedPages(), pages);
        const auto words = render(r, QStringLiteral("pages"));
        QCOMPARE(pdfPages(pdfPath(QStringLiteral("pages"))).size(), size_t(pages));
        for (int p = 1; p <= pages; ++p) {
            // The header line lies at 1440 + 90 twips, 76.5 pt.
            QCOMPARE(lineAt(words, p, pt(1440 + 90)), QStringLiteral("Page%1/%2").arg(p).arg(pages));
            // The footer sits directly above the bottom margin: 16838 - 1440 - 300 = 15098 twips.
            QCOMPARE(lineAt(words, p, pt(16838 - 1440 - 300)), QStringLiteral("%1of%2").arg(p).arg(pages));
        }
        // The first pass did not know the count yet; the second did.
        QCOMPARE(seenInHooks.size(), 2 * pages);
        // In the first pass the count still reads 0.
        QCOMPARE(seenInHooks.first(), QStringLiteral("1of0"));
        QCOMPARE(seenInHooks.last(), QStringLiteral("%1of%1").arg(pages));
        // Every row printed once, in order.
        QStringList names;
        for (const ReportPage& pg : r.document().pages) names += textsNamed(pg, QStringLiteral("name"));
        QCOMPARE(names.size(), rows);
        QCOMPARE(names.last(), QStringLiteral("品%1").arg(rows));
    }

    // A group footer whose hook sets its height moves the bands after it:
    // the next group's header starts below the footer as the hook made it.
    void groupFooterHeightMovesWhatFollows_data()
    {
        // One height per group, A, B and C, as the footer hook sets it.
        QTest::addColumn<QList<int>>("footerHeights");  // per group A, B, C
        QTest::newRow("as designed") << QList<int>{300, 300, 300};
        QTest::newRow("grown by the hook") << QList<int>{900, 300, 1500};
        QTest::newRow("shrunk to nothing") << QList<int>{0, 0, 0};
    }
    void groupFooterHeightMovesWhatFollows()
    {
        QFETCH(QList<int>, footerHeights);
        // Rows of each group are next to each other, so grp changes at a2 to b1 and at b1 to c1.
        fillTable(QStringLiteral("tgroups"), {{QStringLiteral("A"), QStringLiteral("a1"), 1},
                                              {QStringLiteral("A"), QStringLiteral("a2"), 2},
                                              {QStringLiteral("B"), QStringLiteral("b1"), 3},
                                              {QStringLiteral("C"), QStringLiteral("c1"), 4},
                                              {QStringLiteral("C"), QStringLiteral("c2"), 5},
                                              {QStringLiteral("C"), QStringLiteral("c3"), 6}});
        Report r;
        r.onStart = [&] {
            r.setPaper(QPageSize::A4);
            r.setMargins(1000, 1000, 1000, 1000);
            r.setDataTable(work_, QStringLiteral("tgroups"));
        };
        // A group on the grp field: header and footer around each run of equal grp values.
        ReportGroup& g = r.addGroup(QStringLiteral("grp"));
        g.header().setHeight(400);
        g.header().addField(QStringLiteral("head"), 0, 60, 2000, 270).bind(QStringLiteral("grp"));
        r.detail().setHeight(285);
        r.detail().addField(QStringLiteral("name"), 270, 0, 2000, 270).bind(QStringLiteral("name"));
        g.footer().setHeight(300);
        g.footer().addField(QStringLiteral("total"), 0, 0, 2000, 270);
        int groupIndex = 0;
        // Runs once per group, in order, so groupIndex picks A's, B's and C's height.
        g.footer().onFormat = [&] {
            // The footer sees the last row of its group.
            const int h = footerHeights.at(groupIndex++);
            // The height set here is the room the footer takes on the page, which moves every band
            // after it.
            g.footer().setHeight(h);
            // The total sits at the bottom of the footer; with a height of 0 it stays at 0.
            g.footer().field(QStringLiteral("total")).setTop(std::max(0, h - 270));
            // r.value reads the current row; in the footer that is the group's last row, whose grp
            // names the group.
            g.footer().field(QStringLiteral("total")).setText(QStringLiteral("計") + r.value(QStringLiteral("grp")).toString());
        };
        r.run();
        // The hook ran once per group, three times in all.
        QCOMPARE(groupIndex, 3);

        const ReportPage& page = r.document().page(0);
        auto topOf = [&](const QString& text) {
            const ReportItem* it = page.findText(text);
            return it ? it->rect.y() : -1;
        };
        const int sizes[] = {2, 1, 3};
        const QString groups[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        // The walk starts at the top margin of 1000.
        int y = 1000;
        for (int k = 0; k < 3; ++k) {
            // Each group header's text lies 60 below its band's top.
            QCOMPARE(topOf(groups[k]), y + 60);
            // Worked for A: 1000 + 400 + 2 × 285 = 1970, where A's footer starts.
            y += 400 + sizes[k] * 285;
            // With A's footer at 900 the total lands at 1970 + 630 = 2600, and B's header at 1970
            // + 900 = 2870.
            QCOMPARE(topOf(QStringLiteral("計") + groups[k]), y + std::max(0, footerHeights[k] - 270));
            y += footerHeights[k];
        }
        // b1 follows B's 400-twips header, which follows A's footer at whatever height the hook
        // gave it.
        QCOMPARE(topOf(QStringLiteral("b1")), 1000 + 400 + 2 * 285 + footerHeights[0] + 400);

        // The PDF agrees: group C's header sits where the footers pushed it.
        const auto words = render(r, QStringLiteral("groups"));
        auto c = std::find_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text == QStringLiteral("C"); });
        QVERIFY(c != words.end());
        // C's header text: A's header, rows and footer, B's header, row and footer, then the 60
        // inside C's header.
        const int cTop = 1000 + 400 + 2 * 285 + footerHeights[0] + 400 + 285 + footerHeights[1] + 60;
        QVERIFY(std::abs(c->yMin - pt(cTop)) <= kHalfMm);
    }

    // A group without a grouping field wraps the whole run (the copy of a
    // pre-printed slip): a footer whose height follows the number of lines
    // keeps its totals at the same place on the paper.
    void groupWithoutFieldKeepsTotalsInPlace_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("1 line") << 1;
        QTest::newRow("4 lines") << 4;
        QTest::newRow("6 lines") << 6;
    }
    void groupWithoutFieldKeepsTotalsInPlace()
    {
        QFETCH(int, lines);
        std::vector<std::tuple<QString, QString, QVariant>> data;
        // No grp value, so the rows form no groups of their own.
        for (int i = 1; i <= lines; ++i) data.emplace_back(QString(), QStringLiteral("line%1").arg(i), i * 100);
        fillTable(QStringLiteral("tcopy"), data);
        Report r;
        r.onStart = [&] { r.setDataTable(work_, QStringLiteral("tcopy")); };
        // A group without a field wraps the whole run: one header before the first row, one footer
        // after the last.
        ReportGroup& g = r.addGroup();
        g.header().setHeight(2355);
        g.header().addLabel(QStringLiteral("title"), QStringLiteral("納品書"), 0, 0, 2000, 270);
        r.detail().setHeight(290);
        r.detail().addField(QStringLiteral("name"), 660, 0, 4830, 270).bind(QStringLiteral("name"));
        // The footer's height is only set by the hook.
        g.footer().addField(QStringLiteral("txt合計"), 8640, 0, 1560, 270).align(ReportAlign::Right);
        g.footer().onFormat = [&] {
            // t = 290 × (6 - lines): 1 line gives 1450, 6 lines give 0, so rows plus t stay 6 ×
            // 290 = 1740.
            const int t = 290 * (6 - lines);
            // The footer is made t taller, with the total t down inside it.
            g.footer().setHeight(229 + t);
            g.footer().field(QStringLiteral("txt合計")).setTop(t).setText(QStringLiteral("12,345"));
        };
        r.run();
        const ReportItem* total = r.document().page(0).findText(QStringLiteral("12,345"));
        QVERIFY(total);
        // Worked for 4 lines: 1440 top margin + 2355 header + 4 × 290 rows + 580 = 1440 + 2355 +
        // 1740.
        QCOMPARE(total->rect.y(), 1440 + 2355 + 1740);
        // With no margins set the slip starts at a top margin of 1440.
        QCOMPARE(r.document().page(0).findText(QStringLiteral("納品書"))->rect.y(), 1440);
        QCOMPARE(textsNamed(r.document().page(0), QStringLiteral("name")).size(), lines);
    }

    // Page breaks asked by bands: a group header that starts every group on
    // a new page (never leaving the first page blank), a detail that ends
    // its page; a hidden band takes no room, a band that is not printed
    // keeps its room.
    void bandsAndBreaks_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("firstPage");
        QTest::addColumn<int>("c1Top");  // where the row "c1" lands on its page
        // The top margin when none is set.
        const int top = 1440;
        // Flowing: c1 follows three group headers of 300 and the rows a1, a2 and b1 of 285.
        QTest::newRow("flowing") << QStringLiteral("flow") << 1
                                 << QStringList{QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("B"),
                                                QStringLiteral("b1"), QStringLiteral("C"), QStringLiteral("c1")}
                                 << top + 3 * 300 + 3 * 285;
        // One page per group: three pages, with page 1 starting right with group A, and c1 just
        // below C's header on page 3.
        QTest::newRow("group on a new page") << QStringLiteral("groupPage") << 3
                                             << QStringList{QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("a2")} << top + 300;
        // One page after each of the five rows.
        QTest::newRow("page after each row") << QStringLiteral("rowPage") << 5
                                             << QStringList{QStringLiteral("A"), QStringLiteral("a1")} << top + 300;
        // A hidden header takes no room: c1 sits below three rows only.
        QTest::newRow("group header hidden") << QStringLiteral("hidden") << 1
                                             << QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("b1"), QStringLiteral("c1")}
                                             << top + 3 * 285;
        // A header that is not printed keeps its room: c1 lands where it does when flowing, though
        // no head text shows.
        QTest::newRow("group header not printed") << QStringLiteral("unprinted") << 1
                                                  << QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("b1"), QStringLiteral("c1")}
                                                  << top + 3 * 300 + 3 * 285;
        // Only a1's name is hidden; its row keeps its room, so c1 lands as in the flowing layout.
        QTest::newRow("one control hidden") << QStringLiteral("control") << 1
                                            << QStringList{QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("B"), QStringLiteral("b1"),
                                                           QStringLiteral("C"), QStringLiteral("c1")}
                                            << top + 3 * 300 + 3 * 285;
    }
    void bandsAndBreaks()
    {
        QFETCH(QString, mode);
        QFETCH(int, pages);
        QFETCH(QStringList, firstPage);
        QFETCH(int, c1Top);
        fillTable(QStringLiteral("tbreaks"), {{QStringLiteral("A"), QStringLiteral("a1"), 1},
                                              {QStringLiteral("A"), QStringLiteral("a2"), 2},
                                              {QStringLiteral("B"), QStringLiteral("b1"), 3},
                                              {QStringLiteral("C"), QStringLiteral("c1"), 4},
                                              {QStringLiteral("C"), QStringLiteral("c2"), 5}});
        Report r;
        r.onStart = [&] { r.setDataTable(work_, QStringLiteral("tbreaks")); };
        ReportGroup& g = r.addGroup(QStringLiteral("grp"));
        g.header().setHeight(300);
        g.header().addField(QStringLiteral("head"), 0, 0, 2000, 270).bind(QStringLiteral("grp"));
        // Each group header is set to open a new page in the groupPage mode only.
        g.header().setNewPageBefore(mode == QStringLiteral("groupPage"));
        g.header().setVisible(mode != QStringLiteral("hidden"));
        g.header().setPrinted(mode != QStringLiteral("unprinted"));
        r.detail().setHeight(285);
        r.detail().addField(QStringLiteral("name"), 0, 0, 2000, 270).bind(QStringLiteral("name"));
        r.detail().setNewPageAfter(mode == QStringLiteral("rowPage"));
        // rowIndex() 0 is the first row, a1; its name field alone is hidden in the control mode.
        r.detail().onFormat = [&] { r.detail().field(QStringLiteral("name")).setVisible(!(mode == QStringLiteral("control") && r.rowIndex() == 0)); };
        r.run();
        QCOMPARE(r.producedPages(), pages);
        // Page 1's texts in drawing order; only the part given by the data row is compared.
        QStringList seen = r.document().page(0).texts();
        QCOMPARE(seen.mid(0, firstPage.size()), firstPage);
        // c1 is checked on whichever page it lands.
        for (const ReportPage& p : r.document().pages)
            if (const ReportItem* c1 = p.findText(QStringLiteral("c1"))) QCOMPARE(c1->rect.y(), c1Top);
    }

    // Sub-reports: three frames of one band each run a layout over its own
    // data, independently, on one page; the band grows to the tallest.
    void subReportRunsThreeTimesOnOnePage_data()
    {
        QTest::addColumn<bool>("sharedChild");
        QTest::newRow("one layout object in three frames") << true;
        QTest::newRow("three layout objects") << false;
    }
    void subReportRunsThreeTimesOnOnePage()
    {
        QFETCH(bool, sharedChild);
        fillTable(QStringLiteral("tsub"), {{QString(), QStringLiteral("り1"), 1}, {QString(), QStringLiteral("り2"), 2}, {QString(), QStringLiteral("り3"), 3}});

        // The child layout: a group without a field around the rows of tsub, a title that counts
        // the child's starts, and one line per row.
        struct Copy : Report {
            explicit Copy(const QString& work)
            {
                // onStart runs at each start of this child and counts it.
                onStart = [this, work] {
                    ++starts;
                    setDataTable(work, QStringLiteral("tsub"));
                };
                ReportGroup& g = addGroup();
                g.header().setHeight(300);
                g.header().addField(QStringLiteral("copyTitle"), 0, 0, 3000, 270);
                // The title is made when the group header formats, after onStart has counted, so
                // it shows the number of this start.
                g.header().onFormat = [this, &g] {
                    g.header().field(QStringLiteral("copyTitle")).setText(QStringLiteral("写%1").arg(starts));
                };
                detail().setHeight(270);
                detail().addField(QStringLiteral("line"), 300, 0, 3000, 270).bind(QStringLiteral("name"));
                // The number column formatted "#,##0".
                detail().addField(QStringLiteral("n"), 3500, 0, 1000, 270).bind(QStringLiteral("n"), ReportValue::Number).format(QStringLiteral("#,##0"));
            }
            int starts = 0;
        };

        Report page;
        // One-inch... margins of 1000 twips on every side of the page layout.
        page.onStart = [&] { page.setMargins(1000, 1000, 1000, 1000); };
        // The detail is designed 3000 high, with the three 500-high frames at 100, 1600 and 3100
        // within it.
        page.detail().setHeight(3000);
        const int frameTops[] = {100, 1600, 3100};
        Copy shared(work_);
        for (int k = 0; k < 3; ++k) {
            // Each frame runs a child: the same object three times, or a separate Copy handed over
            // by unique_ptr.
            ReportSubReport& f = page.detail().addSubReport(QStringLiteral("SubRpt%1").arg(k + 1), 0, frameTops[k], 9000, 500);
            if (sharedChild) f.setReport(&shared);
            else f.setReport(std::make_unique<Copy>(work_));
        }
        // A group without a field whose footer follows the detail, so its label shows where the
        // grown detail ends.
        ReportGroup& after = page.addGroup();
        after.footer().setHeight(300);
        after.footer().addLabel(QStringLiteral("after"), QStringLiteral("以下余白"), 0, 0, 2000, 270);
        page.run();

        QCOMPARE(page.producedPages(), 1);
        const ReportPage& p = page.document().page(0);
        for (int k = 0; k < 3; ++k) {
            const int top = 1000 + frameTops[k];
            const auto titles = p.itemsNamed(QStringLiteral("copyTitle"));
            QCOMPARE(int(titles.size()), 3);
            QCOMPARE(titles[size_t(k)]->rect.topLeft(), QPoint(1000, top));
            // The shared child counts three starts and titles 写1, 写2, 写3; separate children start
            // once each and all show 写1.
            QCOMPARE(titles[size_t(k)]->text, sharedChild ? QStringLiteral("写%1").arg(k + 1) : QStringLiteral("写1"));
            const auto lines = p.itemsNamed(QStringLiteral("line"));
            QCOMPARE(int(lines.size()), 9);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(lines[size_t(3 * k + i)]->text, QStringLiteral("り%1").arg(i + 1));
                // Lines at 1000 + 300 across, and below the frame's 300-high title at 270 each.
                QCOMPARE(lines[size_t(3 * k + i)]->rect.topLeft(), QPoint(1300, top + 300 + 270 * i));
            }
        }
        if (sharedChild) QCOMPARE(shared.starts, 3);
        // The detail grew from 3000 to the last frame's content (300 + 3 × 270 high).
        QCOMPARE(p.findText(QStringLiteral("以下余白"))->rect.y(), 1000 + 3100 + 300 + 3 * 270);

        const auto words = render(page, QStringLiteral("sub"));
        int seen = 0;
        // Each frame's second line must land at its own place in the PDF.
        for (const PdfWord& w : words)
            if (w.text == QStringLiteral("り2")) {
                QVERIFY(std::abs(w.xMin - pt(1300)) <= kHalfMm);
                QVERIFY(std::abs(w.yMin - pt(1000 + frameTops[seen] + 300 + 270)) <= kHalfMm);
                ++seen;
            }
        QCOMPARE(seen, 3);
    }

    // Number and date formats of fields.
    void formats_data()
    {
        QTest::addColumn<ReportValue>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");

        // "#,###" gives no digit for zero, so the text is empty.
        QTest::newRow("#,### zero is empty") << ReportValue::Number << QStringLiteral("#,###") << QVariant(0) << QString();
        QTest::newRow("#,### groups") << ReportValue::Number << QStringLiteral("#,###") << QVariant(1234567) << QStringLiteral("1,234,567");
        QTest::newRow("#,### negative") << ReportValue::Number << QStringLiteral("#,###") << QVariant(-1500) << QStringLiteral("-1,500");
        // "#,##0" forces the last digit, so zero shows as 0.
        QTest::newRow("#,##0 zero") << ReportValue::Number << QStringLiteral("#,##0") << QVariant(0) << QStringLiteral("0");
        QTest::newRow("money #,### zero is empty") << ReportValue::Money << QStringLiteral("#,###") << QVariant(qlonglong(0)) << QString();
        // Money raw values are in ten-thousandths: 12345000 is 1234.5, which "#,##0" rounds up to
        // 1,235.
        QTest::newRow("money #,##0 rounds") << ReportValue::Money << QStringLiteral("#,##0") << QVariant(qlonglong(12345000)) << QStringLiteral("1,235");
        QTest::newRow("money #,##0.00") << ReportValue::Money << QStringLiteral("#,##0.00") << QVariant(qlonglong(12345000)) << QStringLiteral("1,234.50");
        // Without a format, 25000 raw shows as 2.5.
        QTest::newRow("money without format") << ReportValue::Money << QString() << QVariant(qlonglong(25000)) << QStringLiteral("2.5");
        // A text field given a number format shows a 0 as empty too.
        QTest::newRow("text field with a number format") << ReportValue::Text << QStringLiteral("#,###") << QVariant(0) << QString();
        QTest::newRow("Null") << ReportValue::Number << QStringLiteral("#,##0") << QVariant() << QString();
        // Date fields accept a time after the date; yy gives the two-digit year.
        QTest::newRow("date yy/mm/dd") << ReportValue::Date << QStringLiteral("yy/mm/dd") << QVariant(QStringLiteral("2024/05/01 10:00:00")) << QStringLiteral("24/05/01");
        // gee gives the era letter and the two-digit era year: 2024 becomes R06.
        QTest::newRow("date gee/mm/dd") << ReportValue::Date << QStringLiteral("gee/mm/dd") << QVariant(QStringLiteral("2024/05/01")) << QStringLiteral("R06/05/01");
        QTest::newRow("date mm/dd") << ReportValue::Date << QStringLiteral("mm/dd") << QVariant(QStringLiteral("2004/12/31")) << QStringLiteral("12/31");
        // A value that is not a date is shown as it is.
        QTest::newRow("not a date stays") << ReportValue::Date << QStringLiteral("yy/mm/dd") << QVariant(QStringLiteral("未定")) << QStringLiteral("未定");
        // Text is kept whole, full-width and trailing spaces included.
        QTest::newRow("text as it is") << ReportValue::Text << QString() << QVariant(QStringLiteral("　全角 ")) << QStringLiteral("　全角 ");
    }
    void formats()
    {
        QFETCH(ReportValue, kind);
        QFETCH(QString, format);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        // A field on its own, outside any run, formats its value as soon as it is set.
        ReportField f(QStringLiteral("f"));
        f.valueKind(kind).format(format);
        f.setValue(value);
        QCOMPARE(f.text(), shown);
    }

    // Printed through a run: "#,###" leaves a 0 out of the page, the other
    // values print grouped.
    void zeroWithHashFormatPrintsEmpty()
    {
        // Three rows: n 0, n 1234 and n NULL.
        fillTable(QStringLiteral("tzero"), {{QString(), QStringLiteral("r1"), 0}, {QString(), QStringLiteral("r2"), 1234}, {QString(), QStringLiteral("r3"), QVariant()}});
        Report r;
        r.onStart = [&] { r.setDataTable(work_, QStringLiteral("tzero")); };
        r.detail().setHeight(300);
        r.detail().addField(QStringLiteral("name"), 0, 0, 1000, 270).bind(QStringLiteral("name"));
        // Right-aligned quantity with "#,###", so the 0 and the NULL give no digits.
        r.detail().addField(QStringLiteral("qty"), 1000, 0, 1500, 270).bind(QStringLiteral("n"), ReportValue::Number).format(QStringLiteral("#,###")).align(ReportAlign::Right);
        r.run();
        // Only one qty item is in the record: a field with empty text leaves none.
        QCOMPARE(textsNamed(r.document().page(0), QStringLiteral("qty")), QStringList{QStringLiteral("1,234")});
        const auto words = render(r, QStringLiteral("zero"));
        // Rows are 300 apart from the top margin of 1440; r1 and r3 show their names alone.
        QCOMPARE(lineAt(words, 1, pt(1440)), QStringLiteral("r1"));
        // lineAt joins name and quantity without a space.
        QCOMPARE(lineAt(words, 1, pt(1440 + 300)), QStringLiteral("r21,234"));
        QCOMPARE(lineAt(words, 1, pt(1440 + 600)), QStringLiteral("r3"));
    }

    // A table is read in the order in which its rows were added, also when
    // an index would give another order; a query that sorts keeps its sort.
    void rowsComeInTheOrderTheyWereAdded_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("table") << false << QStringList{QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("20")};
        QTest::newRow("sorting query") << true << QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
    }
    void rowsComeInTheOrderTheyWereAdded()
    {
        QFETCH(bool, sorted);
        QFETCH(QStringList, order);
        {
            Db db = Db::open(work_, DbKind::Work);
            // The table is recreated here with an index on code, so an index scan would give 10,
            // 20, 30.
            db.exec(QStringLiteral("DROP TABLE IF EXISTS \"w商品マスタ\""));
            db.exec(QStringLiteral("CREATE TABLE \"w商品マスタ\" (code INTEGER, \"名称\" TEXT)"));
            db.exec(QStringLiteral("CREATE INDEX \"w商品マスタ_code\" ON \"w商品マスタ\" (code)"));
            // Added as 30, 10, 20.
            for (int code : {30, 10, 20})
                db.exec(QStringLiteral("INSERT INTO \"w商品マスタ\" (code, \"名称\") VALUES (?, ?)"), {code, QStringLiteral("品")});
        }
        Report r;
        r.onStart = [&] {
            // A query with ORDER BY and a bound parameter; the report keeps the query's sort.
            if (sorted) r.setDataSource(work_, QStringLiteral("SELECT * FROM \"w商品マスタ\" WHERE code > ? ORDER BY code"), {0});
            else r.setDataTable(work_, QStringLiteral("w商品マスタ"));
        };
        r.detail().setHeight(270);
        r.detail().addField(QStringLiteral("code"), 0, 0, 1000, 270).bind(QStringLiteral("code"), ReportValue::Number);
        r.run();
        QVERIFY(r.dataError().isEmpty());
        QCOMPARE(textsNamed(r.document().page(0), QStringLiteral("code")), order);
    }

    // A data source that cannot be read leaves the run without rows: the
    // page header still prints, and the reason is kept.
    void unreadableDataSourcePrintsHeaderOnly()
    {
        Report r;
        // The file does not exist, so reading fails at the start.
        r.onStart = [&] { r.setDataTable(dir_.filePath(QStringLiteral("missing.mdb")), QStringLiteral("w商品マスタ")); };
        r.pageHeader().setHeight(500);
        r.pageHeader().addLabel(QStringLiteral("title"), QStringLiteral("商品マスタ"), 0, 0, 2000, 360);
        r.detail().setHeight(270);
        r.detail().addField(QStringLiteral("name"), 0, 0, 1000, 270).bind(QStringLiteral("名称"));
        r.run();
        // The reason is kept in dataError.
        QVERIFY(!r.dataError().isEmpty());
        QCOMPARE(r.producedPages(), 1);
        // Only the header's label is on the page; no detail item is drawn.
        QCOMPARE(r.document().page(0).texts(), QStringList{QStringLiteral("商品マスタ")});
    }

    // A data source whose table is damaged in the middle (its first rows
    // read well) is a source that cannot be read, not a shorter one: no row
    // prints, and the reason kept names the damaged file.
    void dataSourceDamagedPartwayPrintsNoRow()
    {
        const QString file = dir_.filePath(QStringLiteral("damaged.mdb"));
        {
            Db db = Db::create(file, DbKind::Work);
            db.exec(QStringLiteral("CREATE TABLE \"w商品マスタ\" (code INTEGER, \"名称\" TEXT)"));
            // A recursive query makes codes 1 to 3000 with names numbered to five digits, many
            // database pages of rows.
            db.exec(QStringLiteral("INSERT INTO \"w商品マスタ\" (code, \"名称\") WITH RECURSIVE n(i) AS "
                                   "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) SELECT i, printf('品物 %05d', i) FROM n"));
        }
        // One page in the middle of the table is spoiled; the first rows still read.
        QVERIFY(spoilMiddleLeaf(file, DbKind::Work, QStringLiteral("w商品マスタ")));
        Report r;
        r.onStart = [&] { r.setDataTable(file, QStringLiteral("w商品マスタ")); };
        r.pageHeader().setHeight(500);
        r.pageHeader().addLabel(QStringLiteral("title"), QStringLiteral("商品マスタ"), 0, 0, 2000, 360);
        r.detail().setHeight(270);
        r.detail().addField(QStringLiteral("name"), 0, 0, 1000, 270).bind(QStringLiteral("名称"));
        r.run();
        // The kept reason names the file by its native path.
        QVERIFY2(r.dataError().contains(QDir::toNativeSeparators(file)), qPrintable(r.dataError()));
        QVERIFY2(r.dataError().contains(QStringLiteral("壊れています")), qPrintable(r.dataError()));
        QCOMPARE(r.producedPages(), 1);
        // As with a missing file, only the page header is drawn.
        QCOMPARE(r.document().page(0).texts(), QStringList{QStringLiteral("商品マスタ")});
    }

    // Thirty ruled lines a page whatever the data: the detail hook opens
    // the next page after 30 lines or stops the run, blank lines fill the
    // last page once the rows are used up, and the end hook removes the
    // pages beyond the page count (all of them for a slip without lines).
    void fixedLinesPerPageStopAndRemovePages_data()
    {
        QTest::addColumn<int>("rows");     // rows of the table
        QTest::addColumn<int>("lines");    // lines with a name: the page count's base
        QTest::addColumn<int>("pages");
        // 5 lines make one page, with 25 blank lines under them.
        QTest::newRow("5 lines") << 5 << 5 << 1;
        // 31 lines: page 1 has 30, page 2 has L31 and 29 rows with empty names.
        QTest::newRow("31 of 100 rows") << 100 << 31 << 2;
        QTest::newRow("100 of 100 rows") << 100 << 100 << 4;
        // No named line gives a page count of 0, and onEnd removes the one page made.
        QTest::newRow("no line") << 100 << 0 << 0;
    }
    void fixedLinesPerPageStopAndRemovePages()
    {
        QFETCH(int, rows);
        QFETCH(int, lines);
        QFETCH(int, pages);
        std::vector<std::tuple<QString, QString, QVariant>> data;
        // Rows past lines have empty names; they still print a ruled line.
        for (int i = 1; i <= rows; ++i) data.emplace_back(QString(), i <= lines ? QStringLiteral("L%1").arg(i) : QString(), i);
        fillTable(QStringLiteral("tlines"), data);

        Report r;
        int lineCounter = 0;
        int pageCount = 0;
        r.onStart = [&] {
            r.setPaper(QPageSize::A4);
            // Only the left and bottom margins are set; the top stays at 1440.
            r.setLeftMargin(1200);
            r.setBottomMargin(200);
            r.setDataTable(work_, QStringLiteral("tlines"));
            // The state the hooks share is reset at each start, so the same layout can run again.
            lineCounter = 0;
            // Pages needed, rounded up: 31 lines give 1 + 1 = 2, 0 lines give 0.
            pageCount = lines / 30 + (lines % 30 ? 1 : 0);
        };
        r.pageHeader().setHeight(4290);
        r.pageHeader().addLabel(QStringLiteral("title"), QStringLiteral("納品書"), 8100, 0, 1440, 360);
        ReportSection& d = r.detail();
        d.setHeight(285);
        d.addField(QStringLiteral("txt商品名"), 195, 0, 4305, 270).bind(QStringLiteral("name"));
        // A rule under each line, 270 down from the row's top, from 90 to 9900.
        d.addLine(QStringLiteral("rule"), 90, 270, 9900, 270);
        // Formatting the 31st row of a page: open the next page while the page count asks for
        // more, otherwise stop the run.
        d.onFormat = [&] {
            if (lineCounter >= 30) {
                // Page 1 of 2 still opens page 2; on page 2 of 2 the run stops.
                if (pageCount > r.pageNumber()) {
                    lineCounter = 0;
                    r.newPage();
                } else {
                    r.stop();
                }
            }
        };
        // Counts the lines printed on this page; it runs after onFormat, so the count reaches 30
        // just before the 31st row formats.
        d.onBeforePrint = [&] { ++lineCounter; };
        // After the last row the run keeps making blank details, so the last page fills to 30
        // lines before the stop.
        r.onNoMoreData = [] { return true; };
        r.pageFooter().setHeight(885);
        r.pageFooter().addLabel(QStringLiteral("lblPage"), QStringLiteral("Page"), 180, 180, 540, 270);
        r.pageFooter().addField(QStringLiteral("cp"), 720, 180, 270, 270).pageNumber();
        r.pageFooter().addField(QStringLiteral("tcp"), 1170, 180, 270, 270).pageCount();
        // Removes pages from index 3 down to the page count; going from the highest index keeps
        // the lower indices in place.
        r.onEnd = [&] {
            for (int i = 3; i >= pageCount; --i) r.document().removePage(i);
        };
        r.run();

        QCOMPARE(r.producedPages(), pages);
        int named = 0;
        for (int p = 0; p < pages; ++p) {
            const ReportPage& page = r.document().page(p);
            // Every page left has all 30 rules.
            QCOMPARE(int(page.itemsNamed(QStringLiteral("rule")).size()), 30);
            named += int(page.itemsNamed(QStringLiteral("txt商品名")).size());
            QCOMPARE(textsNamed(page, QStringLiteral("cp")), QStringList{QString::number(p + 1)});
            // The page count left after the removal.
            QCOMPARE(textsNamed(page, QStringLiteral("tcp")), QStringList{QString::number(pages)});
            // 30 lines from the header down, each 285 below the last.
            const auto rules = page.itemsNamed(QStringLiteral("rule"));
            // Worked: 1440 + 4290 + 29 × 285 + 270 = 14265 twips for the 30th rule.
            QCOMPARE(rules.back()->line.y1(), 1440 + 4290 + 29 * 285 + 270);
        }
        // Named lines can only be on the pages kept.
        QCOMPARE(named, std::min(lines, pages * 30));
    }

    // Address labels: two columns across, then down; blank rows leave their
    // labels empty; the seventh row of labels opens the next sheet.
    void multiColumnLabels_data()
    {
        QTest::addColumn<int>("start");   // blank labels before the first
        QTest::addColumn<int>("count");
        QTest::newRow("from the first label") << 0 << 3;
        // Slot 11 is the last of the sheet; the second label opens sheet 2.
        QTest::newRow("from the last label") << 11 << 3;
        // Labels 1 to 7 fill slots 5 to 11 of sheet 1, the other 8 go on sheet 2.
        QTest::newRow("fifteen from the sixth") << 5 << 15;
    }
    void multiColumnLabels()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        std::vector<std::tuple<QString, QString, QVariant>> data;
        // Blank rows with a NULL name use up the first labels.
        for (int i = 0; i < start; ++i) data.emplace_back(QString(), QString(), QVariant());
        for (int i = 1; i <= count; ++i) data.emplace_back(QString(), QStringLiteral("様%1").arg(i), i);
        fillTable(QStringLiteral("ttack"), data);

        Report r;
        r.onStart = [&] {
            r.setPaper(QPageSize::A4);
            r.setMargins(1059, 1207, 1059, 400);
            // The print width takes two columns of 4895.
            r.setPrintWidth(9790);
            r.setDataTable(work_, QStringLiteral("ttack"));
        };
        r.detail().setHeight(2408);
        // Two columns 4895 apart: the details fill across, then down.
        r.detail().setColumns(2, 4895);
        r.detail().addField(QStringLiteral("name"), 270, 1260, 4545, 885).bind(QStringLiteral("name")).align(ReportAlign::Center);
        r.run();

        const int total = start + count;
        // Twelve labels a sheet, two across and six down: 1207 + 6 × 2408 = 15655 fits above 16838
        // - 400, a seventh row would not.
        QCOMPARE(r.producedPages(), (total + 11) / 12);
        for (int i = 1; i <= count; ++i) {
            const int k = start + i - 1;
            const ReportPage& page = r.document().page(k / 12);
            const ReportItem* it = page.findText(QStringLiteral("様%1").arg(i));
            QVERIFY(it);
            const int slot = k % 12;
            // Worked: slot 5 is column 1, row 2, at 1059 + 4895 + 270 = 6224 across and 1207 + 2 ×
            // 2408 + 1260 = 7283 down.
            QCOMPARE(it->rect.topLeft(), QPoint(1059 + (slot % 2) * 4895 + 270, 1207 + (slot / 2) * 2408 + 1260));
        }
        // Blank labels leave no item, so page 1 holds only the named labels on it.
        QCOMPARE(int(r.document().page(0).itemsNamed(QStringLiteral("name")).size()), std::min(count, 12 - start));
    }

    // Texts break at line breaks and at the field's width; lines below the
    // field's height are not printed.
    void textLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QStringList>("lines");
        // Line breaks are CR LF.
        const QString crlf = QStringLiteral("\r\n");
        QTest::newRow("one line") << QStringLiteral("〒123-4567") << 3000 << 270 << true << QStringList{QStringLiteral("〒123-4567")};
        QTest::newRow("CR LF breaks") << QStringLiteral("〒123-4567") + crlf + QStringLiteral("東京都") + crlf + QStringLiteral("TEL 03")
                                      << 3000 << 1260 << true
                                      << QStringList{QStringLiteral("〒123-4567"), QStringLiteral("東京都"), QStringLiteral("TEL 03")};
        // 540 twips hold two lines of 270 each; the third is left out.
        QTest::newRow("lines below the field left out") << QStringLiteral("一") + crlf + QStringLiteral("二") + crlf + QStringLiteral("三")
                                                        << 3000 << 540 << true << QStringList{QStringLiteral("一"), QStringLiteral("二")};
        // 1250 twips are 62.5 pt, room for five 12-point full-width characters.
        QTest::newRow("wraps at the width") << QStringLiteral("あいうえおかきくけこ") << 1250 << 600 << true
                                            << QStringList{QStringLiteral("あいうえお"), QStringLiteral("かきくけこ")};
        QTest::newRow("too long for a one-line field") << QStringLiteral("あいうえおかきくけこ") << 1250 << 270 << true
                                                       << QStringList{QStringLiteral("あいうえお")};
        // Without wrapping the whole text stays one line, marked clipped.
        QTest::newRow("no wrap: one clipped line") << QStringLiteral("あいうえおかきくけこ") << 1250 << 600 << false
                                                   << QStringList{QStringLiteral("あいうえおかきくけこ")};
    }
    void textLines()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, wrap);
        QFETCH(QStringList, lines);
        Report r;
        // Every field without a font of its own takes this one.
        r.setDefaultFont(ReportFont{QStringLiteral("ＭＳ 明朝"), 12.0});
        r.pageHeader().setHeight(2000);
        r.pageHeader().addLabel(QStringLiteral("f"), text, 100, 100, width, height).wordWrap(wrap);
        r.run();
        const ReportItem* it = r.document().page(0).findText(text);
        QVERIFY(it);
        QStringList got;
        for (const ReportTextLine& l : it->lines) got << l.text;
        QCOMPARE(got, lines);
        // Each line starts more than 200 twips below the one before.
        for (size_t i = 1; i < it->lines.size(); ++i) QVERIFY(it->lines[i].origin.y() > it->lines[i - 1].origin.y() + 200);
        // Only the unwrapped row is marked clipped; lines left out below the field do not set it.
        QCOMPARE(it->clipped, !wrap);
    }

    // One layout object run once per sheet: the printer dialog comes before
    // the first sheet only; every later sheet goes to the printer chosen
    // there. Cancelling the dialog prints no sheet at all and leaves the file
    // chosen there as it was.
    void oneRunPerSheetOneDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("printed") << true;
        QTest::newRow("dialog cancelled") << false;
    }
    void oneRunPerSheetOneDialog()
    {
        QFETCH(bool, accept);
        const QString out = pdfPath(QStringLiteral("printed"));
        // A file already at the path, to show that a cancelled dialog leaves it alone.
        const QByteArray earlier("an earlier printout\n");
        QVERIFY(writeFile(out, earlier));
        DialogStub dialog(out, accept);

        Report r;
        int sheet = 0;
        r.onStart = [&] { r.setPaper(QPageSize::A4); };
        r.detail().setHeight(300);
        r.detail().addField(QStringLiteral("sheet"), 0, 0, 3000, 270);
        // The hook reads sheet when the detail formats, so each run shows the sheet of its turn.
        r.detail().onFormat = [&] { r.detail().field(QStringLiteral("sheet")).setText(QStringLiteral("Sheet%1").arg(sheet)); };
        int printed = 0;
        for (sheet = 1; sheet <= 3; ++sheet) {
            r.run();
            QCOMPARE(r.document().page(0).texts(), QStringList{QStringLiteral("Sheet%1").arg(sheet)});
            // print(true) asks for the dialog; the later sheets pass false and go to the printer
            // chosen for sheet 1, or print nothing after a cancel.
            if (r.print(sheet == 1)) {
                ++printed;
                QString error;
                const auto words = pdfWords(out, &error);
                QVERIFY2(error.isEmpty(), qPrintable(error));
                // Each printout replaces the file, which then holds only the current sheet.
                QCOMPARE(words.size(), size_t(1));
                QCOMPARE(words[0].text, QStringLiteral("Sheet%1").arg(sheet));
                // The sheet's text lands at the default margins of 1440.
                QVERIFY(std::abs(words[0].xMin - pt(1440)) <= kHalfMm);
                QVERIFY(std::abs(words[0].yMin - pt(1440)) <= kHalfMm);
            }
        }
        // The dialog was asked for once, for the first sheet.
        QCOMPARE(dialog.calls, 1);
        QCOMPARE(printed, accept ? 3 : 0);
        // A cancelled dialog leaves the earlier file as it was.
        if (!accept) QCOMPARE(readFile(out), earlier);
    }

    // What the printer dialog chose is checked after the pages went out:
    // a file that did not take them whole (a full device, a folder that is
    // not there, a file cut short by the system's size limit, a disk that
    // fills up, a read-only disk) and a page range past the last page are
    // told with their reason and count as not printed; a PDF export to such
    // a file fails the same way. A plain file the pages did not reach whole
    // is removed, and the operator told so; a device, the target of a link
    // and a file the print never opened stay as they were (the target cut
    // where the pages stopped, and the operator told so, the target named).
    void printedFileIsCheckedWhole_data()
    {
        QTest::addColumn<QString>("file");     // "@": the test's folder, "%": a disk of 4 KB of its own
        QTest::addColumn<QString>("before");   // at the path before: "" nothing, "old" a file, "link" a link to one,
                                               // "dangling" a link to a file not there yet
        QTest::addColumn<bool>("readOnly");    // the disk of "%" made read-only before the print
        QTest::addColumn<qint64>("sizeLimit"); // the process's file size limit, 0: none
        QTest::addColumn<int>("from");         // the page range, 0: every page
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("told"); // parts of the reason told; none: printed
        QTest::addColumn<QString>("left");     // at the path after: "pdf", "nothing", "device", "old", "link"
        QTest::addColumn<int>("pagesInFile");  // left "pdf": its pages

        // The part told when a file the pages did not reach whole has been removed.
        const QString removed = QStringLiteral("書きかけのファイルを削除したため、何も書き込まれていません。");
        QTest::newRow("a file") << "@/whole.pdf" << "" << false << qint64(0) << 0 << 0 << QStringList() << "pdf" << 2;
        // Pages 2 to 5 of two: page 2 prints alone, one page in the file.
        QTest::newRow("part of the range past the end")
            << "@/part.pdf" << "" << false << qint64(0) << 2 << 5 << QStringList() << "pdf" << 1;
        QTest::newRow("a full device")
            << "/dev/full" << "" << false << qint64(0) << 0 << 0
            << QStringList{"「/dev/full」を最後まで書き込めません。ディスクの空き容量が足りません。", "詳細: ディスクの空き容量がありません（ENOSPC）"}
            << "device" << 0;
        QTest::newRow("a folder that is not there")
            << "@/gone/out.pdf" << "" << false << qint64(0) << 0 << 0
            << QStringList{"/gone/out.pdf」を書き込めません。ファイルやフォルダがあるか確認してください。", "詳細: ファイルまたはフォルダがありません（ENOENT）"}
            << "nothing" << 0;
        // A 4096-byte size limit stops the PDF short; the part-written file is removed.
        QTest::newRow("a file cut short")
            << "@/cut.pdf" << "" << false << qint64(4096) << 0 << 0
            << QStringList{"/cut.pdf」を最後まで書き込めません。" + removed, "詳細: ファイルが大きすぎます（EFBIG）"} << "nothing" << 0;
        QTest::newRow("an earlier file cut short")
            << "@/earlier.pdf" << "old" << false << qint64(4096) << 0 << 0
            << QStringList{"/earlier.pdf」を最後まで書き込めません。" + removed, "詳細: ファイルが大きすぎます（EFBIG）"} << "nothing" << 0;
        // "@" in a part told: the test's folder as the system names it.
        const QString targetCut = QStringLiteral("/link.pdf」を最後まで書き込めません。リンク先のファイル「@/link.pdf.target」は"
                                                 "途中までしか書き込まれていません（リンク先は削除しないため、そのまま残っています）。"
                                                 "ディスクの状態を確認してください。");
        // The link stays and its target keeps the bytes written before the limit.
        QTest::newRow("a link to a file cut short")
            << "@/link.pdf" << "link" << false << qint64(4096) << 0 << 0 << QStringList{targetCut, "詳細: ファイルが大きすぎます（EFBIG）"} << "link"
            << 0;
        QTest::newRow("a link to a new file cut short")
            << "@/link.pdf" << "dangling" << false << qint64(4096) << 0 << 0 << QStringList{targetCut, "詳細: ファイルが大きすぎます（EFBIG）"}
            << "link" << 0;
        QTest::newRow("a disk that fills up")
            << "%/full.pdf" << "" << false << qint64(0) << 0 << 0
            << QStringList{"/full.pdf」を最後まで書き込めません。" + removed + "ディスクの空き容量が足りません。",
                           "詳細: ディスクの空き容量がありません（ENOSPC）"}
            << "nothing" << 0;
        QTest::newRow("an earlier file on a read-only disk")
            << "%/kept.pdf" << "old" << true << qint64(0) << 0 << 0
            << QStringList{"/kept.pdf」を書き込めません。ディスクやフォルダが書き込み禁止になっていないか確認してください。",
                           "詳細: ディスクが読み取り専用です（EROFS）"}
            << "old" << 0;
        // A range wholly past the last page prints nothing and is told.
        QTest::newRow("a page range past the end")
            << "@/range.pdf" << "" << false << qint64(0) << 3 << 4
            << QStringList{"指定されたページ範囲（3～4ページ）に印刷するページがありません。この印刷は全部で 2ページです。"} << "nothing" << 0;
        QTest::newRow("a page range past the end over an earlier file")
            << "@/untouched.pdf" << "old" << false << qint64(0) << 3 << 4
            << QStringList{"指定されたページ範囲（3～4ページ）に印刷するページがありません。この印刷は全部で 2ページです。"} << "old" << 0;
    }
    void printedFileIsCheckedWhole()
    {
        QFETCH(QString, file);
        QFETCH(QString, before);
        QFETCH(bool, readOnly);
        QFETCH(qint64, sizeLimit);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, told);
        QFETCH(QString, left);
        QFETCH(int, pagesInFile);
        std::optional<SmallDisk> disk;
        if (file.contains(QLatin1Char('%'))) {
            disk.emplace(4);  // less than the two pages take
            // Skipped, with its reason, where the small disk cannot be mounted.
            if (!disk->mounted()) QSKIP(qPrintable(disk->refusal()));
            file.replace(QLatin1Char('%'), disk->path());
        }
        // "@" is the test's folder.
        file.replace(QLatin1Char('@'), dir_.path());
        // The export goes to a file beside the printed one, except for /dev/full, which takes
        // both.
        const QString exportFile = file == QStringLiteral("/dev/full") ? file : file + QStringLiteral(".x");
        const QString target = file + QStringLiteral(".target");  // of a link
        const QByteArray earlier("an earlier printout\n");
        // The folder is shared by every row, so what an earlier row left at these paths is
        // removed; only files and links are removed, never a device.
        for (const QString& f : {file, exportFile, target})
            if (QFileInfo(f).isFile() || QFileInfo(f).isSymLink()) QFile::remove(f);
        if (before == QStringLiteral("old")) QVERIFY(writeFile(file, earlier));
        if (before == QStringLiteral("link")) QVERIFY(writeFile(target, earlier) && QFile::link(target, file));
        if (before == QStringLiteral("dangling")) QVERIFY(QFile::link(target, file));
        // Messages name the folder as the system resolves it, so "@" in the expected parts becomes
        // the canonical path.
        for (QString& part : told) part.replace(QLatin1Char('@'), QFileInfo(dir_.path()).canonicalFilePath());
        if (readOnly) QVERIFY(disk->makeReadOnly());

        Report r;
        r.onStart = [&] { r.setPaper(QPageSize::A4); };
        r.detail().setHeight(300);
        // Each detail on a page of its own.
        r.detail().setNewPageBefore(true);
        r.detail().addField(QStringLiteral("page"), 0, 0, 3000, 270).pageNumber();
        int blanks = 0;
        // With no data the run has one detail; the hook answers true once and false the second
        // time, so a second detail makes page 2.
        r.onNoMoreData = [&] { return ++blanks < 2; };
        r.run();
        QCOMPARE(r.producedPages(), 2);

        // The dialog points the printer at the file and, for a range, sets from and to.
        setReportPrintDialog([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            if (from > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(from, to);
            }
            return true;
        });
        ScriptedMessages messages;
        rlimit limitBefore{};
        // The limit is saved so it can be put back after the print.
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &limitBefore), 0);
        if (sizeLimit > 0) {
            // Past the limit a write fails with EFBIG instead of the signal.
            std::signal(SIGXFSZ, SIG_IGN);
            // Only the soft limit changes; the hard limit stays, so the saved one can be restored.
            const rlimit cut{static_cast<rlim_t>(sizeLimit), limitBefore.rlim_max};
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &cut), 0);
        }
        // The range is set only by the dialog, so the export runs only without one.
        const bool printed = r.print(true);
        const bool exported = from == 0 && r.exportPdf(exportFile);
        // The limit is back before the test reads or writes its own files.
        setrlimit(RLIMIT_FSIZE, &limitBefore);
        setReportPrintDialog({});

        // Printed and exported exactly when nothing is told.
        QCOMPARE(printed, told.isEmpty());
        if (from == 0) QCOMPARE(exported, told.isEmpty());
        if (told.isEmpty()) {
            QVERIFY(messages.shown.empty());
        } else {
            QCOMPARE(int(messages.shown.size()), 1);
            QCOMPARE(messages.shown[0].title, QStringLiteral("印刷エラー"));
            const QString text = messages.shown[0].text;
            // Every message starts with the same line, then the reason.
            QVERIFY2(text.startsWith(QStringLiteral("印刷できませんでした。\r\n理由: ")), qPrintable(text));
            for (const QString& part : told) QVERIFY2(text.contains(part), qPrintable(text));
            // Only a file that was removed is said to be.
            const QString removed = QStringLiteral("書きかけのファイルを削除したため、何も書き込まれていません。");
            // Only rows that expect the removal may see the removal told.
            const bool toldRemoved = std::any_of(told.begin(), told.end(), [&](const QString& p) { return p.contains(removed); });
            QVERIFY2(text.contains(removed) == toldRemoved, qPrintable(text));
        }
        // An export that failed leaves no file either.
        if (exportFile != file) QCOMPARE(QFileInfo::exists(exportFile), exported);
        // A folder that was not there is not made by the print.
        if (file.contains(QStringLiteral("/gone/"))) QVERIFY(!QFileInfo::exists(QFileInfo(file).path()));

        const QFileInfo after(file);
        if (left == QStringLiteral("nothing")) {
            // Neither a file nor a link is left at the path.
            QVERIFY2(!after.exists() && !after.isSymLink(), qPrintable(file + QStringLiteral(" is still there")));
        } else if (left == QStringLiteral("device")) {
            // lstat does not follow links, so the device itself is checked.
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
            QVERIFY(S_ISCHR(st.st_mode));
        } else if (left == QStringLiteral("old")) {
            QVERIFY(after.isFile());
            QCOMPARE(readFile(file), earlier);
        } else if (left == QStringLiteral("link")) {
            // The link stays, and so does its target with what the system let through.
            QVERIFY(after.isSymLink());
            QCOMPARE(after.symLinkTarget(), target);
            // The target holds exactly the bytes the size limit let through; a dangling link's
            // target is made by the print itself.
            QCOMPARE(QFileInfo(target).size(), sizeLimit);
        } else {
            QCOMPARE(left, QStringLiteral("pdf"));
            QString error;
            // A file that reads without error is a whole PDF.
            pdfWords(file, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(int(pdfPages(file).size()), pagesInFile);
        }
    }

    // Whatever language Qt's words for the system's errors come in, the
    // error is told in the program's own words, and what to check follows
    // the error itself (a full disk), never those words.
    void fullDiskIsToldInTheOperatorsWords()
    {
        QTranslator japanese;
        // Qt's Japanese translation, from Qt's own translations folder.
        if (!japanese.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QSKIP("Qt's Japanese words are not installed (qt6-translations-l10n)");
        // While it is installed, Qt's texts for system errors come in Japanese.
        QCoreApplication::installTranslator(&japanese);
        Report r;
        r.detail().setHeight(300);
        r.detail().addField(QStringLiteral("page"), 0, 0, 3000, 270).pageNumber();
        int blanks = 0;
        // Two pages, as in printedFileIsCheckedWhole.
        r.onNoMoreData = [&] { return ++blanks < 2; };
        r.run();
        setReportPrintDialog([](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QStringLiteral("/dev/full"));
            return true;
        });
        ScriptedMessages messages;
        const bool printed = r.print(true);
        setReportPrintDialog({});
        // Removed before the checks, so a failing check leaves no translator for later tests.
        QCoreApplication::removeTranslator(&japanese);
        QVERIFY(!printed);
        QCOMPARE(int(messages.shown.size()), 1);
        const QString text = messages.shown[0].text;
        // The details must carry the program's own text for ENOSPC, and the advice must follow the
        // full disk.
        QVERIFY2(text.contains(QStringLiteral("「/dev/full」を最後まで書き込めません。ディスクの空き容量が足りません。"))
                     && text.contains(QStringLiteral("詳細: ") + systemErrorText(ENOSPC)),
                 qPrintable(text));
    }

    // A hook that fails ends the run with its exception; the layout object
    // can be run again afterwards.
    void runAgainAfterAHookFailed()
    {
        Report r;
        bool fail = true;
        r.detail().setHeight(300);
        r.detail().addField(QStringLiteral("f"), 0, 0, 1000, 270);
        r.detail().onFormat = [&] {
            // The first run asks for a field the detail does not have.
            r.detail().field(fail ? QStringLiteral("missing") : QStringLiteral("f")).setText(QStringLiteral("ok"));
        };
        // The exception leaves run() as std::out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.run());
        fail = false;
        r.run();
        QCOMPARE(r.document().page(0).texts(), QStringList{QStringLiteral("ok")});
        // After a run that finished, pageNumber reads 0.
        QCOMPARE(r.pageNumber(), 0);
    }

    // The preview window on the offscreen platform: pages, navigation by
    // buttons and keys, zoom, the print button and closing. It keeps its
    // pages after the layout object is gone.
    void previewWindow()
    {
        std::vector<std::tuple<QString, QString, QVariant>> data;
        for (int i = 1; i <= 100; ++i) data.emplace_back(QString(), QStringLiteral("行%1").arg(i), i);
        fillTable(QStringLiteral("tpreview"), data);
        // QPointer turns null when the window is deleted, and outlives the layout object.
        QPointer<ReportPreview> w;
        {
            Report r;
            r.onStart = [&] {
                r.setTitle(QStringLiteral("商品リスト"));
                r.setDataTable(work_, QStringLiteral("tpreview"));
            };
            r.pageHeader().setHeight(500);
            r.pageHeader().addField(QStringLiteral("cp"), 0, 0, 500, 270).pageNumber();
            r.detail().setHeight(285);
            r.detail().addField(QStringLiteral("name"), 0, 0, 3000, 270).bind(QStringLiteral("name"));
            r.run();
            // 100 rows of 285 under a 500-high header make three pages.
            QCOMPARE(r.producedPages(), 3);
            w = r.showPreview();
        }
        QVERIFY(w);
        // On the offscreen platform the window is shown before its widgets are used.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("商品リスト"));
        // The window's parts are found by their object names.
        auto* label = w->findChild<QLabel*>(QStringLiteral("pageLabel"));
        auto* next = w->findChild<QPushButton*>(QStringLiteral("nextPageButton"));
        auto* prev = w->findChild<QPushButton*>(QStringLiteral("previousPageButton"));
        auto* last = w->findChild<QPushButton*>(QStringLiteral("lastPageButton"));
        auto* first = w->findChild<QPushButton*>(QStringLiteral("firstPageButton"));
        auto* zoomBox = w->findChild<QComboBox*>(QStringLiteral("zoomBox"));
        auto* zoomIn = w->findChild<QPushButton*>(QStringLiteral("zoomInButton"));
        auto* area = w->findChild<QScrollArea*>(QStringLiteral("pageArea"));
        QVERIFY(label && next && prev && last && first && zoomBox && zoomIn && area);
        // The label shows page and count, counted from 1, while currentPage counts from 0.
        QCOMPARE(label->text(), QStringLiteral("1 / 3"));
        QVERIFY(!prev->isEnabled());

        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(label->text(), QStringLiteral("2 / 3"));
        // Page Down on the page area moves to the next page.
        QTest::keyClick(area, Qt::Key_PageDown);
        QCOMPARE(w->currentPage(), 2);
        // On the last page the next and last buttons are off.
        QVERIFY(!next->isEnabled() && !last->isEnabled());
        // Page Down on the last page stays there.
        QTest::keyClick(area, Qt::Key_PageDown);
        QCOMPARE(w->currentPage(), 2);
        QTest::keyClick(area, Qt::Key_PageUp);
        QCOMPARE(w->currentPage(), 1);
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(w->currentPage(), 0);
        QTest::mouseClick(last, Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("3 / 3"));
        // Ctrl+Home goes back to the first page.
        QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(w->currentPage(), 0);

        // Zoom: a chosen size, a step up, the whole page in the window.
        const int at100 = zoomBox->findText(QStringLiteral("100%"));
        // setCurrentIndex does not emit activated, which Qt sends only for the user's choice, so
        // the test emits it.
        zoomBox->setCurrentIndex(at100);
        emit zoomBox->activated(at100);
        QCOMPARE(w->zoom(), 1.0);
        const QSize pageAt100 = area->widget()->size();
        QTest::mouseClick(zoomIn, Qt::LeftButton);
        // One step of zoom in goes from 1.0 to 1.25.
        QCOMPARE(w->zoom(), 1.25);
        QVERIFY(area->widget()->width() > pageAt100.width());
        const int whole = zoomBox->findText(QStringLiteral("ページ全体"));
        emit zoomBox->activated(whole);
        // The whole page fits the viewport's height.
        QVERIFY(area->widget()->height() <= area->viewport()->height());

        // The page is painted: text on the white sheet (inside the grey desk).
        const QImage shot = area->widget()->grab().toImage();
        int dark = 0;
        for (int y = 24; y < shot.height() - 24; ++y)
            for (int x = 24; x < shot.width() - 24; ++x)
                if (qGray(shot.pixel(x, y)) < 180) ++dark;
        QVERIFY(dark > 50);

        // Printing from the preview: the dialog, then all three pages.
        const QString out = pdfPath(QStringLiteral("from-preview"));
        {
            // The block ends the stub before the window closes, clearing the hook.
            DialogStub dialog(out, true);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("printButton")), Qt::LeftButton);
            QCOMPARE(dialog.calls, 1);
        }
        // The printout holds all three pages.
        QCOMPARE(pdfPages(out).size(), size_t(3));

        // Closing deletes the window, which QTRY_VERIFY waits for.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
    }
};

// QTEST_MAIN supplies main() and the application object the preview window needs.
QTEST_MAIN(TestReport)
#include "tst_report.moc"

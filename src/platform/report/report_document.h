#pragma once
// What a report run produced: its pages, each a list of the texts, lines and
// boxes drawn on it, at their places on the paper in twips (1440 to the
// inch, from the paper's top left corner). The same record is drawn on the
// preview, on the printer and into PDF files, and tests read it to check
// what was printed where.
#include <QLine>
#include <QPageSize>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QFont;
class QPainter;
class QPrinter;
class QWidget;

enum class ReportAlign { Left, Center, Right };
enum class ReportOrientation { Portrait, Landscape };

// A font by its name in the layouts ("ＭＳ Ｐ明朝", "ＭＳ ゴシック", ...) and
// its size in points. The names map to the installed IPA faces:
// proportional names to the P families, fixed-pitch names to the fixed ones.
// The proportional Mincho the layouts print in unless they say otherwise.
const QString kMincho = QStringLiteral("ＭＳ Ｐ明朝");

struct ReportFont {
    QString name = QStringLiteral("ＭＳ Ｐ明朝");
    double points = 12.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont&) const = default;
};

// The face and size a report font is drawn with, in units of twips (the
// size in points × 20 as the pixel size).
QFont reportQFont(const ReportFont& f);

// One line of a drawn text: the text and where its baseline starts.
struct ReportTextLine {
    QString text;
    QPointF origin;   // baseline start, twips
    double width = 0; // advance of the text, twips
};

struct ReportItem {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QString name;        // the control's name in its layout
    QRect rect;          // text and box: the control's place on the paper
    QLine line;          // line: its two end points
    int penWidth = 0;    // line and box: the stroke, twips
    // Text only.
    QString text;
    ReportFont font;
    ReportAlign align = ReportAlign::Left;
    bool wordWrap = true;
    int padLeft = 0;
    int padRight = 0;
    bool pageCountSlot = false;        // the text is the run's page count
    std::vector<ReportTextLine> lines; // filled when the run ends
    bool clipped = false;              // a line is wider than the field
};

struct ReportPage {
    int number = 0;   // the page number the run gave it (from 1)
    std::vector<ReportItem> items;

    // The texts of the page in drawing order.
    QStringList texts() const;
    // The first text item whose text is `text` (nullptr when none).
    const ReportItem* findText(const QString& text) const;
    // Every text item drawn from the control named `name`.
    std::vector<const ReportItem*> itemsNamed(const QString& name) const;
};

// What became of a print job.
struct ReportPrintResult {
    enum class Status {
        Printed,
        NoPageInRange,  // the page range chosen holds none of the pages: nothing printed
        Failed,         // the printer or the file did not take the pages whole
    };
    Status status = Status::Printed;
    QString reason;  // not printed: why, in the operator's words
    bool printed() const { return status == Status::Printed; }
};

class ReportDocument {
public:
    ReportDocument();

    QString title;                 // the preview window's title
    QPageSize pageSize;            // the paper
    ReportOrientation orientation = ReportOrientation::Portrait;
    bool paperFromLayout = false;  // the layout chose the paper (else the printer's)
    // The paper in twips as it lies for printing (landscape: wider than high).
    QSize paperTwips() const;

    std::vector<ReportPage> pages;
    int pageCount() const { return static_cast<int>(pages.size()); }
    const ReportPage& page(int index) const { return pages.at(static_cast<size_t>(index)); }
    // Removes a produced page (index from 0); an index without a page is ignored.
    void removePage(int index);
    // Adds the pages of another run after these, each with the number its
    // own run gave it (several documents printed or shown as one); the
    // paper stays this document's.
    void append(const ReportDocument& more);

    // Draws one page; the painter's unit must be a twip with the origin at
    // the paper's top left corner. On the screen a line never gets thinner
    // than one device pixel.
    void renderPage(QPainter& p, int index, bool screen = false) const;

    // Writes every page into a PDF file. False when the file cannot be
    // written or does not hold the whole document afterwards; a plain file
    // written only in part is removed (a device or a link stays, and the
    // link's target stays written only in part).
    bool exportPdf(const QString& path) const;
    // Prints every page (the printer's page range and copies honoured) and
    // checks what came out: the painter's end, the printer's state and,
    // printed to a file, the file itself (there, whole and a complete PDF).
    // A plain file the pages did not reach whole is removed and the reason
    // says so; a device, a link (and its target) and a file the print did
    // not open (it did not begin, or the page range holds no page) stay. Of
    // a link to a plain file, the reason names the target, cut where the
    // pages stopped and left so.
    ReportPrintResult print(QPrinter& printer) const;

    // Sets the paper of a printer to the document's, when the layout chose it.
    void applyPaperTo(QPrinter& printer) const;

    // Lays out the texts of every page (line breaks, alignment, page count).
    void finish();
};

// The printer dialog shown before printing. Tests and the offscreen program
// replace it; the default is the system's printer dialog. It returns false
// when the operator cancels.
using ReportPrintDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setReportPrintDialog(ReportPrintDialog dialog);
const ReportPrintDialog& reportPrintDialog();
bool defaultReportPrintDialog(QPrinter& printer, QWidget* parent);
// Sets the printer to the document's paper, then lets the operator pick the
// printer in the printer dialog. False when the operator cancels.
bool askReportPrinter(QPrinter& printer, const ReportDocument& doc, QWidget* parent);
// Prints the document (ReportDocument::print); a print that did not come out
// is told to the operator with its reason. True when it was printed.
bool printOrTellWhyNot(const ReportDocument& doc, QPrinter& printer);
// Tells the operator why a print did not come out (result not printed).
void tellPrintFailure(const ReportPrintResult& result);

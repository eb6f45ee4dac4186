#pragma once
// Banded report layouts.
//
// A layout is a Report (usually a class of its own) that declares its bands
// and their controls in twips, the way the program's printouts are drawn up:
//
//   page header    at the top of every page
//   group headers  before the rows of a group (outermost first)
//   detail         once per row of the data source
//   group footers  after the rows of a group (innermost first)
//   page footer    at the foot of every page
//
// Positions of controls are in twips from the top left corner of their band;
// bands lie under each other from the top margin, the page footer ends at
// the bottom margin. A band is never split: one that does not fit above the
// page footer opens the next page.
//
// Running a layout:
//   1. onStart: the layout sets its paper, orientation, margins and data
//      source (a query over the work file);
//   2. the rows are read (in the order in which they were added to their
//      table, unless the query sorts) and the bands laid out; before a band
//      is laid out its bound fields take the current row's values and its
//      onFormat hook runs, which may change texts, fonts, visibility,
//      positions and the band's height, ask for a new page (newPage) or end
//      the run (stop); onBeforePrint runs once the band's page is known;
//   3. onEnd: the layout may remove produced pages;
//   4. the page count ("Page n / N") is filled in.
// The same layout object may be run again (one run per sheet of a print):
// every run starts from onStart and produces a new document.
//
// Output: showPreview() (see report_preview.h), print() with or without the
// printer dialog, exportPdf().
#include "db.h"
#include "report_document.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Currency;
class QPrinter;
class QWidget;
class Report;
class ReportPreview;

// How a field shows its value.
enum class ReportValue {
    Text,    // as it is
    Number,  // a whole or decimal number, by the field's format ("#,###" ...)
    Money,   // an amount stored scaled by 10^4 (Currency), by the field's format
    Date,    // a stored date "yyyy/mm/dd[ hh:mm:ss]", by the field's date pattern
};

class ReportControl {
public:
    enum class Kind { Field, Line, Box, SubReport };
    virtual ~ReportControl() = default;
    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

protected:
    ReportControl(Kind k, QString name) : kind_(k), name_(std::move(name)) {}

private:
    Kind kind_;
    QString name_;
    bool visible_ = true;
};

// A text box: a label (fixed text), a field bound to a column of the data
// source, a field set from code, or the page number or page count.
class ReportField : public ReportControl {
public:
    explicit ReportField(QString name) : ReportControl(Kind::Field, std::move(name)) {}

    int left() const { return rect_.x(); }
    int top() const { return rect_.y(); }
    int width() const { return rect_.width(); }
    int height() const { return rect_.height(); }
    const QRect& rect() const { return rect_; }
    ReportField& at(int left, int top, int width, int height)
    {
        rect_ = QRect(left, top, width, height);
        return *this;
    }
    ReportField& setLeft(int x) { rect_.moveLeft(x); return *this; }
    ReportField& setTop(int y) { rect_.moveTop(y); return *this; }
    ReportField& setWidth(int w) { rect_.setWidth(w); return *this; }
    ReportField& setHeight(int h) { rect_.setHeight(h); return *this; }

    const ReportFont& font() const { return font_; }
    ReportField& setFont(const ReportFont& f) { font_ = f; return *this; }
    ReportField& font(const QString& name, double points, bool bold = false)
    {
        font_.name = name;
        font_.points = points;
        font_.bold = bold;
        return *this;
    }
    ReportField& setFontName(const QString& name) { font_.name = name; return *this; }
    ReportField& setFontSize(double points) { font_.points = points; return *this; }
    ReportField& setBold(bool b) { font_.bold = b; return *this; }
    ReportField& setItalic(bool b) { font_.italic = b; return *this; }
    ReportField& setUnderline(bool b) { font_.underline = b; return *this; }

    ReportAlign alignment() const { return align_; }
    ReportField& align(ReportAlign a) { align_ = a; return *this; }
    // Long texts break into lines at the field's width (on by default);
    // line breaks in the text always start a new line. Lines below the
    // field's height are not printed; the first line always is.
    ReportField& wordWrap(bool on) { wrap_ = on; return *this; }
    bool wordWrapOn() const { return wrap_; }
    // Room kept free inside the field's left and right edges.
    ReportField& padding(int left, int right) { padLeft_ = left; padRight_ = right; return *this; }
    int paddingLeft() const { return padLeft_; }
    int paddingRight() const { return padRight_; }

    // Binds the field to a column of the data source; before its band is
    // laid out it takes the current row's value (Null without a row).
    ReportField& bind(const QString& column, ReportValue kind = ReportValue::Text)
    {
        column_ = column;
        valueKind_ = kind;
        return *this;
    }
    const QString& column() const { return column_; }
    // How setValue shows a value: a number format of numfmt.h ("#,###",
    // "#,##0", "#,##0.00", ...) or a date pattern of dates.h ("yy/mm/dd",
    // "gee/mm/dd", ...).
    ReportField& format(const QString& f) { format_ = f; return *this; }
    ReportField& valueKind(ReportValue kind) { valueKind_ = kind; return *this; }
    const QString& outputFormat() const { return format_; }
    ReportValue kindOfValue() const { return valueKind_; }

    // The field shows the number of the page it is printed on, or the
    // number of pages of the run.
    ReportField& pageNumber() { special_ = Special::PageNumber; return *this; }
    ReportField& pageCount() { special_ = Special::PageCount; return *this; }

    // The text printed; a hook may change it at will.
    const QString& text() const { return text_; }
    void setText(const QString& t) { text_ = t; }
    // Sets the value and the text it shows by the field's kind and format.
    void setValue(const QVariant& v);
    void setMoney(const Currency& c);
    void setNumber(qint64 n);
    const QVariant& value() const { return value_; }
    // Empty text, Null value.
    void clear();

    enum class Special { None, PageNumber, PageCount };
    Special special() const { return special_; }

private:
    friend class ReportSection;
    QRect rect_;
    ReportFont font_;
    ReportAlign align_ = ReportAlign::Left;
    bool wrap_ = true;
    int padLeft_ = 0;
    int padRight_ = 0;
    QString column_;
    ReportValue valueKind_ = ReportValue::Text;
    QString format_;
    Special special_ = Special::None;
    QString text_;
    QVariant value_;
};

// A straight line between two points of its band.
class ReportLine : public ReportControl {
public:
    explicit ReportLine(QString name) : ReportControl(Kind::Line, std::move(name)) {}
    QLine line;
    int penWidth = 10;  // twips
    ReportLine& from(int x1, int y1, int x2, int y2) { line = QLine(x1, y1, x2, y2); return *this; }
    ReportLine& width(int twips) { penWidth = twips; return *this; }
};

// A rectangle frame.
class ReportBox : public ReportControl {
public:
    explicit ReportBox(QString name) : ReportControl(Kind::Box, std::move(name)) {}
    QRect rect;
    int penWidth = 10;  // twips
    ReportBox& at(int left, int top, int w, int h) { rect = QRect(left, top, w, h); return *this; }
    ReportBox& width(int twips) { penWidth = twips; return *this; }
};

// A frame in which another layout runs, whole, each time the band is laid
// out: its own start hook (binding its own data), its group headers and
// footers and its detail rows, without page header and footer, one under
// the other from the frame's top left corner. The frame grows to its
// content by default, pushing the bands below down; without growing the
// content is drawn from the frame's corner and the band keeps its height.
class ReportSubReport : public ReportControl {
public:
    explicit ReportSubReport(QString name) : ReportControl(Kind::SubReport, std::move(name)) {}
    QRect rect;
    bool canGrow = true;
    ReportSubReport& at(int left, int top, int w, int h) { rect = QRect(left, top, w, h); return *this; }
    ReportSubReport& grow(bool on) { canGrow = on; return *this; }
    // The layout run in the frame: owned, or another object's (which must
    // outlive the runs); nullptr empties the frame.
    void setReport(std::unique_ptr<Report> r);
    void setReport(Report* r);
    void setReport(std::nullptr_t) { setReport(static_cast<Report*>(nullptr)); }
    Report* report() const { return ref_; }

private:
    std::unique_ptr<Report> owned_;
    Report* ref_ = nullptr;
};

class ReportSection {
public:
    enum class Kind { PageHeader, GroupHeader, Detail, GroupFooter, PageFooter };
    ReportSection(Report& owner, Kind kind) : owner_(&owner), kind_(kind) {}
    ReportSection(const ReportSection&) = delete;
    ReportSection& operator=(const ReportSection&) = delete;

    Kind kind() const { return kind_; }
    Report& report() const { return *owner_; }

    int height() const { return height_; }
    void setHeight(int twips) { height_ = twips; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // False: the band takes its room on the page but prints nothing.
    void setPrinted(bool on) { printed_ = on; }
    bool isPrinted() const { return printed_; }
    // A new page before (after) every instance of the band.
    void setNewPageBefore(bool on) { newPageBefore_ = on; }
    void setNewPageAfter(bool on) { newPageAfter_ = on; }
    bool newPageBefore() const { return newPageBefore_; }
    bool newPageAfter() const { return newPageAfter_; }

    // Detail only: rows printed in several columns of `columnWidth` twips
    // (0: the print width shared out), across then down (labels) or down
    // then across.
    enum class ColumnOrder { AcrossThenDown, DownThenAcross };
    void setColumns(int count, int columnWidth = 0, ColumnOrder order = ColumnOrder::AcrossThenDown);
    int columnCount() const { return columns_; }

    // Controls; drawn in the order in which they were added.
    ReportField& addField(const QString& name, int left, int top, int width, int height);
    ReportField& addLabel(const QString& name, const QString& text, int left, int top, int width, int height);
    ReportLine& addLine(const QString& name, int x1, int y1, int x2, int y2);
    ReportBox& addBox(const QString& name, int left, int top, int width, int height);
    ReportSubReport& addSubReport(const QString& name, int left, int top, int width, int height);

    // A control by name; throws std::out_of_range when there is none.
    ReportField& field(const QString& name);
    ReportLine& line(const QString& name);
    ReportBox& box(const QString& name);
    ReportSubReport& subReport(const QString& name);
    const std::vector<std::unique_ptr<ReportControl>>& controls() const { return controls_; }

    // Runs before the band is laid out (its bound fields already filled).
    std::function<void()> onFormat;
    // Runs once the band's place on the page is settled, before it is drawn.
    std::function<void()> onBeforePrint;

private:
    friend class Report;
    ReportControl* find(const QString& name, ReportControl::Kind kind) const;

    Report* owner_;
    Kind kind_;
    int height_ = 0;
    bool visible_ = true;
    bool printed_ = true;
    bool newPageBefore_ = false;
    bool newPageAfter_ = false;
    int columns_ = 1;
    int columnWidth_ = 0;
    ColumnOrder columnOrder_ = ColumnOrder::AcrossThenDown;
    std::vector<std::unique_ptr<ReportControl>> controls_;
};

// A group: its header before the rows of the group, its footer after them.
// With a grouping column a new group begins whenever the column's value
// changes from one row to the next; without one the whole run is one group.
class ReportGroup {
public:
    ReportGroup(Report& owner, QString column)
        : header_(owner, ReportSection::Kind::GroupHeader), footer_(owner, ReportSection::Kind::GroupFooter),
          column_(std::move(column))
    {
    }
    ReportSection& header() { return header_; }
    ReportSection& footer() { return footer_; }
    const QString& column() const { return column_; }

private:
    ReportSection header_;
    ReportSection footer_;
    QString column_;
};

class Report {
public:
    Report();
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // ---- Page set-up (normally set in onStart) -------------------------
    // The paper: a size of its own (QPageSize::A4 ...), or the printer's.
    void setPaper(QPageSize::PageSizeId id);
    void setPrinterPaper();
    void setOrientation(ReportOrientation o) { orientation_ = o; }
    ReportOrientation orientation() const { return orientation_; }
    // Margins in twips; each is 1440 until the layout sets it.
    void setMargins(int left, int top, int right, int bottom);
    void setLeftMargin(int t) { margins_[0] = t; }
    void setTopMargin(int t) { margins_[1] = t; }
    void setRightMargin(int t) { margins_[2] = t; }
    void setBottomMargin(int t) { margins_[3] = t; }
    int leftMargin() const { return margins_[0]; }
    int topMargin() const { return margins_[1]; }
    int rightMargin() const { return margins_[2]; }
    int bottomMargin() const { return margins_[3]; }
    // The width of the layout, twips (shared out by multi-column details).
    void setPrintWidth(int twips) { printWidth_ = twips; }
    int printWidth() const { return printWidth_; }
    // The preview window's title.
    void setTitle(const QString& t) { title_ = t; }
    const QString& title() const { return title_; }
    // The font new controls start with.
    void setDefaultFont(const ReportFont& f) { defaultFont_ = f; }
    const ReportFont& defaultFont() const { return defaultFont_; }

    // ---- Data source -----------------------------------------------------
    // A query over a database file (normally the book's work file).
    // The query's rows are read as it returns them; a query that should keep
    // the order in which rows were added must sort by rowid (setDataTable).
    void setDataSource(const QString& file, const QString& sql, const QVariantList& params = {},
                       DbKind kind = DbKind::Work);
    // Every row of a table in the order in which the rows were added.
    void setDataTable(const QString& file, const QString& table, DbKind kind = DbKind::Work);
    // No data source: the detail is laid out once.
    void clearDataSource();
    // Why the data source could not be read in the last run (empty: it could).
    const QString& dataError() const { return dataError_; }

    // ---- Bands -----------------------------------------------------------
    ReportSection& pageHeader() { return pageHeader_; }
    ReportSection& detail() { return detail_; }
    ReportSection& pageFooter() { return pageFooter_; }
    // Groups, outermost first.
    ReportGroup& addGroup(const QString& column = {});
    ReportGroup& group(int index) { return *groups_.at(static_cast<size_t>(index)); }
    int groupCount() const { return static_cast<int>(groups_.size()); }

    // ---- Hooks -----------------------------------------------------------
    std::function<void()> onStart;  // before anything of the run
    std::function<void()> onEnd;    // after the last page (pages may be removed here)
    // Asked when the data source has no further row; true lays out one more
    // detail without a row (its bound fields empty), e.g. to fill a page
    // with blank ruled lines. Combine with stop() to end the run.
    std::function<bool()> onNoMoreData;

    // ---- While running (from hooks) -------------------------------------
    // The current row's value of a column (Null without a row or column).
    QVariant value(const QString& column) const;
    bool hasRow() const;
    int rowIndex() const { return row_; }   // from 0; -1 without a row
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // Pages begun so far in this run (the page being laid out).
    int pageNumber() const;
    // The run's page count: known while the second pass of a two-pass
    // layout runs, 0 otherwise. Page-count fields need no second pass.
    int pageCount() const;
    void setTwoPass(bool on) { twoPass_ = on; }
    // Ends the run: the band being formatted and everything after it is not
    // laid out; the current page still gets its page footer.
    void stop() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The band being formatted begins a new page (unless its page is still empty).
    void newPage() { breakRequested_ = true; }
    // A safety net for hooks that never stop: no run makes more pages.
    void setPageLimit(int pages) { pageLimit_ = pages; }

    // ---- Running and output ---------------------------------------------
    // Runs the layout; the produced pages replace those of an earlier run.
    void run();
    // The last run's document (an empty one before the first run).
    ReportDocument& document() { return *doc_; }
    const ReportDocument& document() const { return *doc_; }
    std::shared_ptr<const ReportDocument> sharedDocument() const { return doc_; }
    int producedPages() const { return doc_->pageCount(); }

    bool exportPdf(const QString& path) const { return doc_->exportPdf(path); }
    // Prints the last run. With the dialog the operator picks the printer
    // (cancel prints nothing); without it the printer picked in an earlier
    // dialog of this object is used, or the default printer when there was
    // none. After a cancelled dialog, prints without a dialog print nothing
    // until a dialog is accepted again: a print of several sheets stops
    // whole. False when nothing was printed; a print that did not come out
    // (a page range past the last page, a printer that reports an error, a
    // file that did not take the pages whole) is told to the operator with
    // its reason (printOrTellWhyNot). Each call is a print job of its
    // own (printed to a PDF file, each replaces the file): runs that belong
    // together are joined into one document (ReportDocument::append) and
    // printed once.
    bool print(bool showDialog, QWidget* parent = nullptr);
    // Shows the last run in a preview window of its own, which stays open
    // (and keeps the pages) after the layout object is released.
    ReportPreview* showPreview(QWidget* parent = nullptr) const;
    // The last run shown in a preview window, or printed after the printer
    // dialog.
    void output(bool preview, QWidget* parent = nullptr);
    // Runs the layout and outputs it so; the run's document.
    std::shared_ptr<const ReportDocument> runAndOutput(bool preview, QWidget* parent = nullptr);

private:
    struct Run;
    struct FrameContent;
    friend class ReportSection;
    void runPass();
    void runBody(Run& r);
    void layoutSection(Run& r, ReportSection& s);
    void bindFields(ReportSection& s);
    bool beginPage(Run& r);
    void endPage(Run& r);
    void closeColumns(Run& r);
    void emitSection(Run& r, ReportSection& s, int x, int y);
    int runFrames(ReportSection& s, std::vector<FrameContent>& out);
    void placeFrames(Run& r, const std::vector<FrameContent>& frames, int x, int y);
    bool loadRows();
    void runAsSubReport(ReportPage& into, int width, int& contentHeight, const Report& parent);

    ReportSection pageHeader_;
    ReportSection detail_;
    ReportSection pageFooter_;
    std::vector<std::unique_ptr<ReportGroup>> groups_;

    std::optional<QPageSize::PageSizeId> paper_;
    ReportOrientation orientation_ = ReportOrientation::Portrait;
    int margins_[4] = {1440, 1440, 1440, 1440};
    int printWidth_ = 0;
    QString title_;
    ReportFont defaultFont_;

    struct Source {
        QString file;
        QString sql;
        QVariantList params;
        DbKind kind = DbKind::Work;
    };
    std::optional<Source> source_;
    QString dataError_;
    std::vector<QString> columns_;
    std::vector<std::vector<QVariant>> rows_;
    int row_ = -1;

    std::shared_ptr<ReportDocument> doc_;
    Run* run_ = nullptr;
    const Report* parent_ = nullptr;   // while running as a sub-report
    bool running_ = false;
    bool stopped_ = false;
    bool breakRequested_ = false;
    bool twoPass_ = false;
    int knownPageCount_ = 0;
    int pageLimit_ = 5000;

    std::unique_ptr<QPrinter> printer_;
    bool dialogCancelled_ = false;
};

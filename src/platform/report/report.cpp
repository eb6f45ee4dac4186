/*
 * Turns a layout of bands into a ReportDocument of pages, and prints or previews it. run makes one
 * pass, or two when twoPass_ is set so that the second pass knows the page count. Each pass loads
 * the data source's rows, then runBody walks them: it lays out group footers and headers where a
 * group's column changes, and a detail band for each row. layoutSection places each band, opening
 * and closing pages through beginPage and endPage, which draw the page header and footer. A
 * sub-report frame runs its own Report into a page of its own before its band is placed, and its
 * items are then moved into the band.
 */
#include "report.h"

#include "currency.h"
#include "dates.h"
#include "numfmt.h"
#include "report_preview.h"

#include <QHash>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSqlRecord>

#include <algorithm>
#include <climits>
#include <stdexcept>

// ---------------------------------------------------------------- fields

namespace {

// Bool counts as an integer, so a boolean column formats as 1 or 0.
bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isNumeric(const QVariant& v) { return isIntegral(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

// Integers keep every digit through the int64 overload. A double goes through 15 significant
// digits first, so 0.1 + 0.2, held as 0.30000000000000004, formats as 0.3. Text that does not
// parse as a number comes back unchanged.
QString formatAsNumber(const QVariant& v, const QString& format)
{
    if (isIntegral(v)) return formatNumber(static_cast<std::int64_t>(v.toLongLong()), format);
    const QString text = isNumeric(v) ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    if (auto e = Exact::parse(text)) return formatNumber(*e, format);
    return v.toString();
}

}  // namespace

// A null or invalid value shows as empty text in every kind. Text kind uses the format only for
// numbers and only when a format is set. Money that Currency::fromDb cannot read, and a date that
// neither is a QDate nor parses, fall back to the value's own text.
void ReportField::setValue(const QVariant& v)
{
    value_ = v;
    if (!v.isValid() || v.isNull()) {
        text_.clear();
        return;
    }
    switch (valueKind_) {
    case ReportValue::Text:
        text_ = (!format_.isEmpty() && isNumeric(v)) ? formatAsNumber(v, format_) : v.toString();
        break;
    case ReportValue::Number:
        text_ = formatAsNumber(v, format_);
        break;
    case ReportValue::Money:
        if (auto c = Currency::fromDb(v)) text_ = formatNumber(*c, format_);
        else text_ = v.toString();
        break;
    case ReportValue::Date: {
        if (format_.isEmpty()) {
            text_ = v.typeId() == QMetaType::QDate ? dateText(v.toDate()) : v.toString();
            break;
        }
        std::optional<QDate> d;
        if (v.typeId() == QMetaType::QDate) d = v.toDate();
        else d = dateFromText(v.toString());
        text_ = d ? formatDate(*d, format_) : v.toString();
        break;
    }
    }
}

// value_ takes the database form from toDb, while the text is formatted from c itself.
void ReportField::setMoney(const Currency& c)
{
    value_ = c.toDb();
    text_ = formatNumber(c, format_);
}

void ReportField::setNumber(qint64 n)
{
    value_ = n;
    text_ = formatNumber(static_cast<std::int64_t>(n), format_);
}

void ReportField::clear()
{
    text_.clear();
    value_ = QVariant();
}

// Owns r. The raw-pointer overload below drops any owned report and only refers to one that the
// caller keeps alive.
void ReportSubReport::setReport(std::unique_ptr<Report> r)
{
    owned_ = std::move(r);
    ref_ = owned_.get();
}

void ReportSubReport::setReport(Report* r)
{
    owned_.reset();
    ref_ = r;
}

// ---------------------------------------------------------------- sections

void ReportSection::setColumns(int count, int columnWidth, ColumnOrder order)
{
    // There is always at least one column. A width of 0 makes layoutSection share the run's width
    // evenly among the columns.
    columns_ = std::max(1, count);
    columnWidth_ = std::max(0, columnWidth);
    columnOrder_ = order;
}

namespace {
// Hands a new control to its section and gives it back to be set up.
template <class Control>
Control& keepInSection(std::vector<std::unique_ptr<ReportControl>>& controls, std::unique_ptr<Control> c)
{
    // The reference is taken before the pointer moves into the list; the object itself does not
    // move, so the reference stays valid.
    Control& ref = *c;
    controls.push_back(std::move(c));
    return ref;
}

// The drawn form of a line or a frame, moved to where its band is placed.
ReportItem strokeItem(const ReportControl& c, int x, int y)
{
    // Only lines and boxes come here (emitSection), so the else branch is a box.
    ReportItem it;
    it.name = c.name();
    if (c.kind() == ReportControl::Kind::Line) {
        const auto& l = static_cast<const ReportLine&>(c);
        it.kind = ReportItem::Kind::Line;
        it.line = l.line.translated(x, y);
        it.penWidth = l.penWidth;
    } else {
        const auto& b = static_cast<const ReportBox&>(c);
        it.kind = ReportItem::Kind::Box;
        it.rect = b.rect.translated(x, y);
        it.penWidth = b.penWidth;
    }
    return it;
}
}  // namespace

ReportField& ReportSection::addField(const QString& name, int left, int top, int width, int height)
{
    ReportField& f = keepInSection(controls_, std::make_unique<ReportField>(name));
    f.at(left, top, width, height);
    f.setFont(owner_->defaultFont());
    return f;
}

ReportField& ReportSection::addLabel(const QString& name, const QString& text, int left, int top, int width, int height)
{
    // bindFields changes only fields that have a column, so this text stays unless a column is
    // set.
    ReportField& f = addField(name, left, top, width, height);
    f.setText(text);
    return f;
}

ReportLine& ReportSection::addLine(const QString& name, int x1, int y1, int x2, int y2)
{
    ReportLine& l = keepInSection(controls_, std::make_unique<ReportLine>(name));
    l.from(x1, y1, x2, y2);
    return l;
}

ReportBox& ReportSection::addBox(const QString& name, int left, int top, int width, int height)
{
    ReportBox& b = keepInSection(controls_, std::make_unique<ReportBox>(name));
    b.at(left, top, width, height);
    return b;
}

ReportSubReport& ReportSection::addSubReport(const QString& name, int left, int top, int width, int height)
{
    ReportSubReport& r = keepInSection(controls_, std::make_unique<ReportSubReport>(name));
    r.at(left, top, width, height);
    return r;
}

ReportControl* ReportSection::find(const QString& name, ReportControl::Kind kind) const
{
    // The first control matching both kind and name wins. An unknown name throws std::out_of_range
    // instead of giving null, so the typed getters below can dereference the result.
    for (const auto& c : controls_)
        if (c->kind() == kind && c->name() == name) return c.get();
    throw std::out_of_range("report control not found: " + name.toStdString());
}

// The cast holds because find has already matched the kind.
ReportField& ReportSection::field(const QString& name) { return *static_cast<ReportField*>(find(name, ReportControl::Kind::Field)); }
ReportLine& ReportSection::line(const QString& name) { return *static_cast<ReportLine*>(find(name, ReportControl::Kind::Line)); }
ReportBox& ReportSection::box(const QString& name) { return *static_cast<ReportBox*>(find(name, ReportControl::Kind::Box)); }
ReportSubReport& ReportSection::subReport(const QString& name)
{
    return *static_cast<ReportSubReport*>(find(name, ReportControl::Kind::SubReport));
}

// ---------------------------------------------------------------- the run

struct Report::Run {
    // The state of one pass, kept on the stack of runPass or runAsSubReport and reached through
    // run_.
    ReportDocument* doc = nullptr;
    ReportPage* target = nullptr;  // sub-report: the page its content goes to
    bool sub = false;
    int left = 0;
    int top = 0;
    int bottom = 0;       // the bottom margin's edge
    int bodyBottom = 0;   // where the page footer begins
    int width = 0;        // the width shared out by multi-column details
    // The top of the next band. In a sub-report it starts at 0 and ends as the content's height.
    int y = 0;
    int pageNumber = 0;
    bool pageOpen = false;
    // While this holds, page breaks and overflow checks are skipped, so no page is ever left
    // blank.
    bool bodyEmpty = true;
    // Set by a band's newPageAfter; taken as a break by the next band placed.
    bool pendingBreak = false;
    // Multi-column details.
    bool inColumns = false;
    // column, rowTop and rowHeight serve the across-then-down order; columnsTop and columnsBottom
    // serve the down-then-across order.
    int column = 0;
    int rowTop = 0;
    int rowHeight = 0;
    int columnsTop = 0;
    int columnsBottom = 0;

    // A sub-report writes into the page its frame gave it; a main run writes into the last page
    // opened.
    ReportPage& page() { return sub ? *target : doc->pages.back(); }
};

// The content of a sub-report frame of a band, run before the band is placed.
struct Report::FrameContent {
    const ReportSubReport* frame;
    ReportPage page;
};

// doc_ starts as a default document, so print and preview have one to use even before a run.
Report::Report()
    : pageHeader_(*this, ReportSection::Kind::PageHeader), detail_(*this, ReportSection::Kind::Detail),
      pageFooter_(*this, ReportSection::Kind::PageFooter), doc_(std::make_shared<ReportDocument>())
{
}

Report::~Report() = default;

void Report::setPaper(QPageSize::PageSizeId id) { paper_ = id; }
// Without a paper of its own, each pass takes the printer's paper (printerPaper).
void Report::setPrinterPaper() { paper_.reset(); }

void Report::setMargins(int left, int top, int right, int bottom)
{
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
}

void Report::setDataSource(const QString& file, const QString& sql, const QVariantList& params, DbKind kind)
{
    source_ = Source{file, sql, params, kind};
}

void Report::setDataTable(const QString& file, const QString& table, DbKind kind)
{
    // Db::ident quotes the table's name, and rows come in rowid order.
    source_ = Source{file, QStringLiteral("SELECT * FROM ") + Db::ident(table) + QStringLiteral(" ORDER BY rowid"), {}, kind};
}

void Report::clearDataSource() { source_.reset(); }

ReportGroup& Report::addGroup(const QString& column)
{
    groups_.push_back(std::make_unique<ReportGroup>(*this, column));
    return *groups_.back();
}

QVariant Report::value(const QString& column) const
{
    // With no current row, or for a column the rows lack, the result is an invalid QVariant. Names
    // compare without case, because both sides are lowered.
    if (row_ < 0 || row_ >= static_cast<int>(rows_.size())) return {};
    const QString key = column.toLower();
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == key) return rows_[static_cast<size_t>(row_)][i];
    return {};
}

bool Report::hasRow() const { return row_ >= 0 && row_ < static_cast<int>(rows_.size()); }

int Report::pageNumber() const
{
    // A sub-report shows its parent's page number; outside a run the number is 0.
    if (parent_) return parent_->pageNumber();
    return run_ ? run_->pageNumber : 0;
}

// knownPageCount_ is 0 throughout the first pass, and holds the first pass's count during the
// second.
int Report::pageCount() const { return parent_ ? parent_->pageCount() : knownPageCount_; }

// Returns false only when there is no data source. A failing query still returns true, with no
// rows.
bool Report::loadRows()
{
    columns_.clear();
    rows_.clear();
    dataError_.clear();
    row_ = -1;
    if (!source_) return false;
    try {
        Db db = Db::open(source_->file, source_->kind);
        QSqlQuery q = db.exec(source_->sql, source_->params);
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        for (int i = 0; i < n; ++i) columns_.push_back(rec.fieldName(i).toLower());
        while (db.next(q)) {
            std::vector<QVariant> row(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) row[static_cast<size_t>(i)] = q.value(i);
            rows_.push_back(std::move(row));
        }
    } catch (const DbError& e) {
        // The layout still runs, without rows; the reason stays for the caller.
        dataError_ = e.reason().isEmpty() ? QStringLiteral("?") : e.explained();
        columns_.clear();
        rows_.clear();
    }
    return true;
}

namespace {

// Takes the chosen printer's paper, else the default printer's default paper, else A4.
QPageSize printerPaper(QPrinter* chosen)
{
    if (chosen) {
        const QPageSize s = chosen->pageLayout().pageSize();
        if (s.isValid()) return s;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        const QPageSize s = info.defaultPageSize();
        if (s.isValid()) return s;
    }
    return QPageSize(QPageSize::A4);
}

}  // namespace

namespace {

// Puts a report's run state back however a run ends (a hook may throw).
template <class F>
struct OnExit {
    F f;
    ~OnExit() { f(); }
};
// This deduction guide lets OnExit{lambda} name its own type.
template <class F>
OnExit(F) -> OnExit<F>;

}  // namespace

void Report::run()
{
    // A call made while the report is already running does nothing.
    if (running_) return;
    running_ = true;
    // This restore runs even when a hook throws, so the report can run again.
    OnExit done{[this] {
        running_ = false;
        run_ = nullptr;
        row_ = -1;
    }};
    knownPageCount_ = 0;
    runPass();
    // Example: if the first pass makes 3 pages, pageCount() answers 3 throughout the second pass,
    // whose document replaces the first.
    if (twoPass_) {
        knownPageCount_ = doc_->pageCount();
        runPass();
    }
}

void Report::runPass()
{
    // Each pass makes a new document, so a preview that holds the previous one keeps it unchanged.
    auto doc = std::make_shared<ReportDocument>();
    doc_ = doc;
    Run r;
    r.doc = doc.get();
    run_ = &r;
    stopped_ = false;
    breakRequested_ = false;
    row_ = -1;

    // onStart runs before the paper, margins and rows are read, and the rows load again on every
    // pass.
    if (onStart) onStart();

    doc->title = title_;
    doc->orientation = orientation_;
    doc->paperFromLayout = paper_.has_value();
    doc->pageSize = paper_ ? QPageSize(*paper_) : printerPaper(printer_.get());
    const QSize paper = doc->paperTwips();
    r.left = leftMargin();
    r.top = topMargin();
    r.bottom = paper.height() - bottomMargin();
    r.width = printWidth_ > 0 ? printWidth_ : paper.width() - leftMargin() - rightMargin();

    loadRows();
    runBody(r);
    if (r.pageOpen) endPage(r);
    if (doc->pages.empty()) {
        // A run always has a page, if only with its header and footer.
        const bool wasStopped = stopped_;
        stopped_ = false;
        // The stopped state is put back afterwards, so the caller still sees the stop; pageLimit_
        // can still keep this page out.
        if (beginPage(r)) endPage(r);
        stopped_ = wasStopped;
    }
    if (onEnd) onEnd();
    doc->finish();
    row_ = -1;
    run_ = nullptr;
}

void Report::runAsSubReport(ReportPage& into, int width, int& contentHeight, const Report& parent)
{
    contentHeight = 0;
    if (running_) return;  // a layout never runs inside itself
    running_ = true;
    // parent_ makes page numbers come from the parent's run. The outer run_ is kept so that the
    // parent's pass resumes with its own state.
    parent_ = &parent;
    Run* outer = run_;
    OnExit done{[this, outer] {
        row_ = -1;
        run_ = outer;
        parent_ = nullptr;
        running_ = false;
    }};
    Run r;
    r.sub = true;
    r.target = &into;
    // A sub-report never ends a page; INT_MAX / 2 leaves room for r.y + h without overflow.
    r.bottom = r.bodyBottom = INT_MAX / 2;
    r.pageOpen = true;
    run_ = &r;
    stopped_ = false;
    breakRequested_ = false;
    row_ = -1;

    if (onStart) onStart();
    r.width = printWidth_ > 0 ? printWidth_ : width;
    loadRows();
    runBody(r);
    // Ends any open columns, so that r.y is the full height of the content.
    closeColumns(r);
    if (onEnd) onEnd();
    contentHeight = r.y;
}

void Report::runBody(Run& r)
{
    // Without a data source the body runs once with no row. A source that fails or has no rows
    // gives n = 0, so no group or detail band runs except those onNoMoreData adds.
    const bool bound = source_.has_value();
    const int n = bound ? static_cast<int>(rows_.size()) : 1;
    const int groups = static_cast<int>(groups_.size());

    for (int i = 0; i < n && !stopped_; ++i) {
        int level = groups;  // the outermost group that begins with this row
        if (i == 0) {
            level = 0;
        } else {
            // The first group whose column differs from the previous row breaks, and every group
            // inside it breaks too. Example: with groups region then customer, rows (A, X) then
            // (A, Y) give level 1, so only the customer footer and header run. A group with an
            // empty column breaks only along with an outer group.
            for (int g = 0; g < groups; ++g) {
                const QString& col = groups_[static_cast<size_t>(g)]->column();
                if (col.isEmpty()) continue;
                row_ = i - 1;
                const QVariant before = value(col);
                row_ = i;
                if (before != value(col)) {
                    level = g;
                    break;
                }
            }
        }
        // Footers run innermost first, on the previous row, so their fields show the last row of
        // the group that ends.
        if (i > 0 && level < groups) {
            row_ = i - 1;
            for (int g = groups - 1; g >= level && !stopped_; --g) layoutSection(r, groups_[static_cast<size_t>(g)]->footer());
        }
        row_ = bound ? i : -1;
        for (int g = level; g < groups && !stopped_; ++g) layoutSection(r, groups_[static_cast<size_t>(g)]->header());
        layoutSection(r, detail_);
    }
    if (!stopped_ && onNoMoreData) {
        // Each true answer lays out one more detail band, with no current row.
        while (!stopped_ && onNoMoreData()) {
            row_ = -1;
            layoutSection(r, detail_);
        }
    }
    // The closing footers run on the last row, and only when the body ran at least once.
    if (!stopped_ && n > 0) {
        row_ = bound ? n - 1 : -1;
        for (int g = groups - 1; g >= 0 && !stopped_; --g) layoutSection(r, groups_[static_cast<size_t>(g)]->footer());
    }
}

void Report::bindFields(ReportSection& s)
{
    // A field with a column but no current row gets an invalid value, and so shows empty text.
    for (const auto& c : s.controls_) {
        if (c->kind() != ReportControl::Kind::Field) continue;
        auto& f = static_cast<ReportField&>(*c);
        if (!f.column().isEmpty()) f.setValue(value(f.column()));
    }
}

int Report::runFrames(ReportSection& s, std::vector<FrameContent>& out)
{
    // Frames that are hidden or have no report are skipped. Example: a band 1000 high holds a
    // growable frame at 200, 300 high, whose content is 1500 high; the band grows to 200 + 1500 =
    // 1700.
    int height = s.height();
    for (const auto& c : s.controls()) {
        if (c->kind() != ReportControl::Kind::SubReport || !c->isVisible()) continue;
        auto& frame = static_cast<ReportSubReport&>(*c);
        if (!frame.report()) continue;
        FrameContent fc{&frame, {}};
        int content = 0;
        // The frame's report runs again, and loads its rows again, for every band placed.
        frame.report()->runAsSubReport(fc.page, frame.rect.width(), content, *this);
        if (frame.canGrow) height = std::max(height, frame.rect.y() + std::max(content, frame.rect.height()));
        out.push_back(std::move(fc));
    }
    return height;
}

void Report::placeFrames(Run& r, const std::vector<FrameContent>& frames, int x, int y)
{
    for (const FrameContent& fc : frames) {
        // Items move by the band's place plus the frame's offset; both rect and line move,
        // whichever one the item uses.
        const int dx = x + fc.frame->rect.x();
        const int dy = y + fc.frame->rect.y();
        for (ReportItem it : fc.page.items) {
            it.rect.translate(dx, dy);
            it.line.translate(dx, dy);
            r.page().items.push_back(std::move(it));
        }
    }
}

void Report::layoutSection(Run& r, ReportSection& s)
{
    if (stopped_) return;
    // The page opens before the band's hooks run, so the page header comes first; reaching the
    // page limit here stops the run.
    if (!r.pageOpen && !beginPage(r)) return;
    if (stopped_) return;

    bindFields(s);
    // A break asked for earlier does not carry over. onFormat may ask for one again, hide the band
    // or stop the run.
    breakRequested_ = false;
    if (s.onFormat) s.onFormat();
    if (stopped_ || !s.visible_) return;

    std::vector<FrameContent> frames;
    // Frames run before placing, because their content can make the band taller.
    const int h = runFrames(s, frames);
    if (stopped_) return;
    // A band without room and without anything to print is not placed, so
    // it never opens a page of its own.
    if (h == 0 && std::none_of(s.controls_.begin(), s.controls_.end(), [](const auto& c) { return c->isVisible(); })) return;

    // A break comes from this band's hook, its newPageBefore, or the previous band's newPageAfter.
    const bool wantBreak = breakRequested_ || s.newPageBefore_ || r.pendingBreak;
    r.pendingBreak = false;
    const bool columnar = s.kind_ == ReportSection::Kind::Detail && s.columns_ > 1;
    // Any other band starts below the detail columns already placed.
    if (!columnar) closeColumns(r);

    auto newPage = [&]() -> bool {
        endPage(r);
        return beginPage(r) && !stopped_;
    };
    // There is no break while the page's body is empty, so a break never leaves a blank page.
    if (!r.sub && wantBreak && !r.bodyEmpty && !newPage()) return;

    int x = r.left;
    int y = r.y;
    if (!columnar) {
        // A band on an empty body stays where it is, so a band taller than the body is placed
        // instead of breaking pages without end.
        if (!r.sub && r.y + h > r.bodyBottom && !r.bodyEmpty && !newPage()) return;
        y = r.y;
        r.y += h;
    } else {
        const int n = s.columns_;
        // Example: with no column width, 3 columns of a 9000 width are placed 3000 apart.
        const int colWidth = s.columnWidth_ > 0 ? s.columnWidth_ : r.width / n;
        // Across then down: only column 0 may break the page. After the last column, r.y drops
        // below the row's tallest band; bands 300, 500 and 400 high end the row 500 below rowTop.
        if (s.columnOrder_ == ReportSection::ColumnOrder::AcrossThenDown) {
            if (!r.inColumns || r.column == 0) {
                if (!r.sub && r.y + h > r.bodyBottom && !r.bodyEmpty && !newPage()) return;
                r.inColumns = true;
                r.column = 0;
                r.rowTop = r.y;
                r.rowHeight = 0;
            }
            x = r.left + r.column * colWidth;
            y = r.rowTop;
            r.rowHeight = std::max(r.rowHeight, h);
            if (++r.column == n) {
                r.y = r.rowTop + r.rowHeight;
                r.column = 0;
            }
        } else {
            // Down then across: bands stack until one would overflow, then the next column starts
            // again at columnsTop, and after the last column a new page begins. r.y > columnsTop
            // keeps at least one band in every column.
            if (!r.inColumns) {
                r.inColumns = true;
                r.column = 0;
                r.columnsTop = r.columnsBottom = r.y;
            }
            if (!r.sub && r.y + h > r.bodyBottom && r.y > r.columnsTop) {
                if (r.column + 1 < n) {
                    ++r.column;
                    r.y = r.columnsTop;
                } else {
                    if (!newPage()) return;
                    r.inColumns = true;
                    r.column = 0;
                    r.columnsTop = r.columnsBottom = r.y;
                }
            }
            x = r.left + r.column * colWidth;
            y = r.y;
            r.y += h;
            // columnsBottom tracks the longest column, which is where closeColumns leaves r.y.
            r.columnsBottom = std::max(r.columnsBottom, r.y);
        }
    }

    // The place is fixed before onBeforePrint. A band that is not printed still takes its room and
    // still counts as filling the body.
    if (s.onBeforePrint) s.onBeforePrint();
    if (s.printed_) {
        emitSection(r, s, x, y);
        placeFrames(r, frames, x, y);
    }
    r.bodyEmpty = false;
    if (s.newPageAfter_) r.pendingBreak = true;
}

void Report::closeColumns(Run& r)
{
    if (!r.inColumns) return;
    // Only the detail band uses columns, so its order decides how open columns end; a full row has
    // already moved r.y.
    if (detail_.columnOrder_ == ReportSection::ColumnOrder::AcrossThenDown) {
        if (r.column > 0) r.y = r.rowTop + r.rowHeight;
    } else {
        r.y = std::max(r.y, r.columnsBottom);
    }
    r.inColumns = false;
    r.column = 0;
}

bool Report::beginPage(Run& r)
{
    if (r.sub) {
        r.pageOpen = true;
        return true;
    }
    // Reaching pageLimit_ stops the whole run instead of opening another page.
    if (r.pageNumber >= pageLimit_) {
        stopped_ = true;
        return false;
    }
    ++r.pageNumber;
    r.doc->pages.emplace_back();
    r.doc->pages.back().number = r.pageNumber;
    r.pageOpen = true;
    r.y = r.top;
    r.bodyEmpty = true;
    r.inColumns = false;
    r.column = 0;

    // The header's hooks cannot change the break request of the band that opened the page.
    const bool breakAsked = breakRequested_;
    bindFields(pageHeader_);
    if (pageHeader_.onFormat) pageHeader_.onFormat();
    if (pageHeader_.visible_) {
        std::vector<FrameContent> frames;
        const int h = runFrames(pageHeader_, frames);
        if (pageHeader_.onBeforePrint) pageHeader_.onBeforePrint();
        if (pageHeader_.printed_) {
            emitSection(r, pageHeader_, r.left, r.y);
            placeFrames(r, frames, r.left, r.y);
        }
        // The header's height is taken even when the header is not printed.
        r.y += h;
    }
    // Room for the footer is kept if the footer is visible when the page opens.
    r.bodyBottom = r.bottom - (pageFooter_.visible_ ? pageFooter_.height_ : 0);
    breakRequested_ = breakAsked;
    return true;
}

void Report::endPage(Run& r)
{
    if (r.sub || !r.pageOpen) return;
    // Open columns end first. The footer sits at the page's bottom edge, whatever r.y is.
    closeColumns(r);
    const bool breakAsked = breakRequested_;
    // Footer fields bind to the row current when the page ends, which may be the row whose band
    // moved on to the next page.
    bindFields(pageFooter_);
    if (pageFooter_.onFormat) pageFooter_.onFormat();
    if (pageFooter_.visible_) {
        const int y = r.bottom - pageFooter_.height_;
        if (pageFooter_.onBeforePrint) pageFooter_.onBeforePrint();
        if (pageFooter_.printed_) emitSection(r, pageFooter_, r.left, y);
    }
    breakRequested_ = breakAsked;
    r.pageOpen = false;
}

void Report::emitSection(Run& r, ReportSection& s, int x, int y)
{
    ReportPage& page = r.page();
    for (const auto& c : s.controls_) {
        if (!c->isVisible()) continue;
        switch (c->kind()) {
        case ReportControl::Kind::Field: {
            const auto& f = static_cast<const ReportField&>(*c);
            ReportItem it;
            it.kind = ReportItem::Kind::Text;
            it.name = f.name();
            it.rect = f.rect().translated(x, y);
            it.font = f.font();
            it.align = f.alignment();
            it.wordWrap = f.wordWrapOn();
            it.padLeft = f.paddingLeft();
            it.padRight = f.paddingRight();
            switch (f.special()) {
            case ReportField::Special::PageNumber:
                it.text = QString::number(pageNumber());
                break;
            case ReportField::Special::PageCount:
                // The total is not known here, so the item is marked as a slot without text.
                it.pageCountSlot = true;
                break;
            case ReportField::Special::None:
                it.text = f.text();
                break;
            }
            // A field with empty text adds no item.
            if (it.text.isEmpty() && !it.pageCountSlot) continue;
            page.items.push_back(std::move(it));
            break;
        }
        case ReportControl::Kind::Line:
        case ReportControl::Kind::Box:
            page.items.push_back(strokeItem(*c, x, y));
            break;
        case ReportControl::Kind::SubReport:
            break;  // its content was run and placed with the band
        }
    }
}

// ---------------------------------------------------------------- output

bool Report::print(bool showDialog, QWidget* parent)
{
    // The printer is made once and kept, with its settings, for later prints.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (showDialog) {
        // A cancelled dialog is remembered: later prints without a dialog do nothing until a
        // dialog is accepted.
        if (!askReportPrinter(*printer_, *doc_, parent)) {
            dialogCancelled_ = true;
            return false;
        }
        dialogCancelled_ = false;
    } else if (dialogCancelled_) {
        return false;
    } else {
        // Without a dialog, the printer takes the document's paper.
        doc_->applyPaperTo(*printer_);
    }
    // A document without pages prints nothing and answers false.
    const bool ok = doc_->pageCount() > 0 && printOrTellWhyNot(*doc_, *printer_);
    // A page range picked in the dialog belongs to the run it was picked for.
    printer_->setPrintRange(QPrinter::AllPages);
    return ok;
}

void Report::output(bool preview, QWidget* parent)
{
    if (preview) showPreview(parent);
    else print(true, parent);
}

std::shared_ptr<const ReportDocument> Report::runAndOutput(bool preview, QWidget* parent)
{
    run();
    output(preview, parent);
    return sharedDocument();
}

ReportPreview* Report::showPreview(QWidget* parent) const
{
    // The preview shares this document, and a later run makes a new one, so the preview stays
    // unchanged.
    auto* w = new ReportPreview(doc_, parent);
    w->show();
    return w;
}

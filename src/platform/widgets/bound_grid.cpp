/*
 * Shows an SQLite table or a SELECT/WITH query in an editable grid. The model keeps one id per row
 * and reads rows lazily in pages of 256, which it caches. For a table the ids are rowids; for a
 * query they are positions 0..n-1. A failed read sets readFailed_, which blocks editing and
 * writing until a reload succeeds, and the operator is told once per read. The delegate makes the
 * cells' editors, fills drop-down lists and turns Enter, Up and Down into accept-and-move.
 * Accepted values pass through the screen's hooks and are written in a transaction. Failures go to
 * process-wide reporters set through the static setters.
 */
#include "bound_grid.h"

#include "dates.h"
#include "inputs.h"
#include "numfmt.h"
#include "twips.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QRegularExpression>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTimer>
#include <utility>

namespace {
// Rows per page: row r lies on page r / 256 at offset r % 256, so row 600 is on page 2 at offset
// 88.
constexpr int kPageSize = 256;

// After trimming, a source that starts with SELECT or WITH, in any case, is a query: it is wrapped
// as a subquery, never written, and its rows are addressed by position. Anything else is taken as
// a table name.
bool isQuerySource(const QString& source)
{
    const QString s = source.trimmed();
    return s.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) || s.startsWith(QStringLiteral("WITH"), Qt::CaseInsensitive);
}

// A number as Currency::parse reads it (sign, half- or full-width digits,
// grouping, up to four decimals) whatever its size: a text Currency::parse
// refuses only because the number is too large to hold.
bool isNumberText(QStringView text)
{
    // The text goes through halfWidthNumberText first, because the pattern below is written for
    // ASCII digits only.
    const QString t = halfWidthNumberText(text);
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?[0-9,]*(\.[0-9]{0,4})?$)"));
    // The pattern alone would accept "", "+", "," or ".", so at least one digit is also required.
    // For example, "1,234.5" passes, "-" fails, and "1.23456" fails on its fifth decimal.
    return number.match(t).hasMatch() && t.contains(QRegularExpression(QStringLiteral("[0-9]")));
}

// Process-wide, set by the static setters below. While a hook is empty, what it would report is
// dropped.
std::function<void(const QString&, const QString&)> g_writeFailureReporter;
std::function<void(const QString&, const DbError&)> g_readFailureReporter;
std::function<bool(const QString&, const DbError&)> g_readFailureCollector;
}  // namespace

// The rows of the record source, fetched a page at a time and addressed by rowid.
class BoundGridModel : public QAbstractTableModel {
public:
    explicit BoundGridModel(BoundGrid* grid) : grid_(grid) {}

    // The connection is dropped so that the next db() opens the new path. columns_ is kept, and no
    // rows exist until reload reads them.
    void bind(const QString& path, DbKind kind, const QString& source)
    {
        beginResetModel();
        db_.reset();
        path_ = path;
        kind_ = kind;
        source_ = source;
        query_ = isQuerySource(source);
        rowIds_.clear();
        pages_.clear();
        fields_.clear();
        endResetModel();
    }

    // Opened on first use and kept until bind or forgetRows drops it.
    Db& db()
    {
        if (!db_) db_ = std::make_unique<Db>(Db::open(path_, kind_));
        return *db_;
    }

    bool isBound() const { return !path_.isEmpty() && !source_.isEmpty(); }
    bool isQuery() const { return query_; }
    QString tableIdent() const { return Db::ident(source_.trimmed()); }

    // The fields of the source, in order.
    const QStringList& sourceFields()
    {
        // "LIMIT 0" gives the column names without reading any row. A DbError from exec reaches
        // the caller, and fields_ stays empty so the read is tried again next time.
        if (fields_.isEmpty() && isBound()) {
            QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(fromClause()));
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) fields_ << r.fieldName(i);
        }
        return fields_;
    }

    // A query is parenthesized so that count(*), LIMIT and OFFSET can be put around it as around a
    // table.
    QString fromClause() const { return query_ ? QStringLiteral("(") + source_ + QStringLiteral(")") : tableIdent(); }

    // Reads the row list again; false (the operator told) when it cannot be read.
    bool reload()
    {
        beginResetModel();
        pages_.clear();
        unreadablePages_.clear();
        rowIds_.clear();
        std::optional<DbError> failure;
        if (isBound()) {
            try {
                // Query rows have no rowid, so their positions stand in for one, and fetchPage
                // reads them by OFFSET. A count of 3 gives rowIds_ {0, 1, 2}.
                if (query_) {
                    const qint64 n = db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(fromClause())).toLongLong();
                    rowIds_.resize(n);
                    for (qint64 i = 0; i < n; ++i) rowIds_[i] = i;
                } else {
                    // Ordered by rowid, which lets rowOf binary-search the list and lets a page be
                    // read as one BETWEEN range.
                    QSqlQuery q = db().exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(tableIdent()));
                    while (db().next(q)) rowIds_.append(q.value(0).toLongLong());
                }
            } catch (const DbError& e) {
                // A list left half-read by the failure is not kept.
                rowIds_.clear();
                failure = e;
            }
        }
        readFailed_ = failure.has_value();
        // Cleared so that a failure of this reload, or of a page read after it, is told once more.
        failureReported_ = false;
        endResetModel();
        // Reported only after the reset is finished, with the model already empty.
        if (failure) reportReadFailure(*failure, false);
        return !failure;
    }

    // No rows, nothing read: the rows cached and the connection go (its
    // pages with it), and nothing is written until a refresh reads again.
    void forgetRows()
    {
        beginResetModel();
        db_.reset();
        pages_.clear();
        unreadablePages_.clear();
        rowIds_.clear();
        // With both flags set, nothing becomes editable and nothing is reported until a reload
        // clears them.
        readFailed_ = true;
        failureReported_ = true;
        endResetModel();
    }

    // A read of the grid's rows failed: nothing more is written through the
    // grid until its rows are read again, and the operator is told once.
    // Reads made while painting report after the paint (queued).
    void reportReadFailure(const DbError& e, bool queued)
    {
        readFailed_ = true;
        if (failureReported_) return;
        failureReported_ = true;
        const QString what = grid_->writeSubject_;
        if (!queued) {
            BoundGrid::reportReadFailure(what, e);
            return;
        }
        // what and e are copied into the call, which runs later from the grid's event loop; if the
        // grid is gone by then, it does not run.
        QMetaObject::invokeMethod(grid_, [what, e] { BoundGrid::reportReadFailure(what, e); }, Qt::QueuedConnection);
    }

    // --- QAbstractTableModel ---
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid()) return 0;
        // The extra last row, for adding, exists only for a table with addNew_ on. Its index
        // equals rowIds_.size(), which writeValues treats as an insert.
        return static_cast<int>(rowIds_.size()) + (addNew_ && !query_ ? 1 : 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
            return columns_[section].caption;
        // Rows carry no numbers in the vertical header.
        if (o == Qt::Vertical && role == Qt::DisplayRole) return QVariant();
        return QAbstractTableModel::headerData(section, o, role);
    }

    Qt::ItemFlags flags(const QModelIndex& idx) const override
    {
        if (!idx.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const GridColumn& c = columns_[idx.column()];
        // A cell is editable only if the grid is not read-only, its rows were read, the source is
        // a table, and the column is writable and bound to a field. A tick column becomes
        // checkable rather than editable.
        const bool editable = !readOnly_ && !readFailed_ && !query_ && !c.readOnly && !c.field.isEmpty();
        if (editable) f |= c.tick ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex& idx, int role) const override
    {
        if (!idx.isValid()) return {};
        const GridColumn& c = columns_[idx.column()];
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.alignment);
        // Null for the new row, for an unbound column and for a page that could not be read, so
        // these show empty.
        const QVariant v = raw(idx.row(), c.field);
        if (c.tick) {
            if (role == Qt::CheckStateRole) return dbOn(v) ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (role == Qt::DisplayRole) return display(c, v);
        if (role == Qt::EditRole) {
            if (c.currency) {
                const auto cur = Currency::fromDb(v);
                // The editor gets the Currency's own text, not the column's numberFormat.
                return cur ? cur->toString() : QString();
            }
            // NULL is edited as an empty text.
            return v.isNull() ? QVariant(QString()) : v;
        }
        return {};
    }

    bool setData(const QModelIndex& idx, const QVariant& value, int role) override
    {
        if (!idx.isValid()) return false;
        const GridColumn& c = columns_[idx.column()];
        QVariant v = value;
        if (c.tick) {
            if (role != Qt::CheckStateRole) return false;
            v = dbBool(value.toInt() == Qt::Checked);
        } else {
            if (role != Qt::EditRole) return false;
            if (c.currency) {
                const QString t = value.toString().trimmed();
                const auto cur = Currency::parse(t);
                // Empty text stores NULL. A parsed value within ±limit is stored, and the limit
                // itself is allowed: with a limit of 1000, "-1000" is stored and "1500" is refused
                // with a message. A number Currency cannot hold is refused in the same way. Text
                // that is no number only beeps.
                if (t.isEmpty()) v = dbNullInt();
                else if (cur && !(c.limit && (*cur > *c.limit || *cur < -*c.limit))) v = cur->toDb();
                else if (cur || isNumberText(t)) {
                    // Beyond the column's limit, or too large to hold: refused,
                    // never stored as something else.
                    if (!readFailed_) grid_->refuseOutOfRange(idx.row(), idx.column());
                    // Nothing is written and no hook runs.
                    return false;
                } else {
                    inputBeep();
                    return false;
                }
            } else if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) {
                // An empty text is stored as a text-typed NULL.
                v = dbNullText();
            } else if (c.maxChars > 0 && value.typeId() == QMetaType::QString && value.toString().size() > c.maxChars) {
                // Typing is cut in the editor already; a longer text brought
                // in otherwise (a pick, a paste) is cut the same way.
                inputBeep();
                v = value.toString().left(c.maxChars);
            }
        }
        // Every accepted value, of any column kind, goes through acceptCell's hooks.
        return acceptCell(idx.row(), idx.column(), v);
    }

    // --- Reading ---
    QVariant raw(int row, const QString& field) const
    {
        // The new row, at index rowIds_.size(), has no stored values yet.
        if (row < 0 || row >= rowIds_.size() || field.isEmpty()) return {};
        // data() is const, but a read may fill the page cache.
        const auto* r = const_cast<BoundGridModel*>(this)->cachedRow(row);
        if (!r) return {};
        const int i = static_cast<int>(fetchFields_.indexOf(field));
        // Each cached row starts with the rowid (or 0 for a query), so the value of
        // fetchFields_[i] sits at i + 1.
        return i < 0 ? QVariant() : r->value(i + 1);
    }

    QVariant display(const GridColumn& c, const QVariant& v) const
    {
        // NULL shows empty in every kind of column.
        if (v.isNull()) return QString();
        if (c.currency) {
            const auto cur = Currency::fromDb(v);
            if (!cur) return QString();
            return c.numberFormat.isEmpty() ? cur->toString() : formatNumber(*cur, c.numberFormat);
        }
        if (!c.datePattern.isEmpty()) {
            // A text that is not read as a date falls through to the number format and then to
            // plain text.
            if (const auto d = dateFromText(v.toString())) return formatDate(*d, c.datePattern);
        }
        if (!c.numberFormat.isEmpty()) {
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            // A value that is not a whole number falls through to plain text.
            if (ok) return formatNumber(n, c.numberFormat);
        }
        return v.toString();
    }

    const QVariantList* cachedRow(int row)
    {
        const int page = row / kPageSize;
        auto it = pages_.find(page);
        if (it == pages_.end()) {
            // A page whose read failed is not retried on every paint. reload and forgetRows clear
            // this set.
            if (unreadablePages_.contains(page)) return nullptr;  // tried once since the last re-read
            auto rows = fetchPage(page);
            if (!rows) {
                unreadablePages_.insert(page);
                return nullptr;
            }
            it = pages_.insert(page, std::move(*rows));
        }
        const int off = row % kPageSize;
        // A page shorter than its range, or a row past the end, gives no row.
        return off < it->size() ? &(*it)[off] : nullptr;
    }

    std::optional<QVector<QVariantList>> fetchPage(int page)
    {
        QVector<QVariantList> rows;
        const int first = page * kPageSize;
        // The last index is clamped to the row count: with 600 rows, page 2 runs from 512 to 599.
        const int last = std::min<int>(first + kPageSize, static_cast<int>(rowIds_.size())) - 1;
        // A page beyond the rows is cached as empty.
        if (first > last) return rows;
        try {
            ensureFetchFields();
            QStringList cols;
            // With no field to fetch, the select list still needs a column, so 0 stands in.
            for (const QString& f : fetchFields_) cols << Db::ident(f);
            if (query_) {
                // A query page is read by position. Column 0 is 0 in place of a rowid, and the
                // limit and offset are bound values.
                QSqlQuery q = db().exec(QStringLiteral("SELECT 0, %1 FROM %2 LIMIT ? OFFSET ?")
                                            .arg(cols.isEmpty() ? QStringLiteral("0") : cols.join(','), fromClause()),
                                        {last - first + 1, first});
                while (db().next(q)) rows.append(recordOf(q));
            } else {
                // A table page is read as the rowid range from its first row to its last.
                QSqlQuery q = db().exec(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
                                            .arg(cols.isEmpty() ? QStringLiteral("0") : cols.join(','), tableIdent()),
                                        {rowIds_[first], rowIds_[last]});
                QHash<qint64, QVariantList> byId;
                while (db().next(q)) byId.insert(q.value(0).toLongLong(), recordOf(q));
                // A row that is in rowIds_ but no longer in the table becomes a list holding only
                // its rowid, so raw finds no values and it shows empty.
                for (int r = first; r <= last; ++r) rows.append(byId.value(rowIds_[r], QVariantList{rowIds_[r]}));
            }
        } catch (const DbError& e) {
            // Shown empty until the rows are read again (refresh).
            reportReadFailure(e, true);
            return std::nullopt;
        }
        return rows;
    }

    QVariantList recordOf(const QSqlQuery& q) const
    {
        QVariantList r;
        // Up to and including size(): column 0 plus one column per fetch field.
        for (int i = 0; i <= fetchFields_.size(); ++i) r << q.value(i);
        return r;
    }

    // Throws DbError when the source's fields cannot be read; the list is
    // then left to be made again, never kept part-made.
    void ensureFetchFields()
    {
        // Once made, the list is kept until setColumns or bind clears it.
        if (!fetchFields_.isEmpty()) return;
        QStringList fields;
        // The columns' fields come first, in column order and without duplicates, then the
        // source's other fields.
        for (const GridColumn& c : columns_)
            if (!c.field.isEmpty() && !fields.contains(c.field)) fields << c.field;
        // Every field of the source can be read by value(), shown or not.
        for (const QString& f : sourceFields())
            if (!fields.contains(f)) fields << f;
        // Assigned only at the end, so a throw from sourceFields leaves the list empty.
        fetchFields_ = std::move(fields);
    }

    // Only that row's page is dropped; it is read again on the next paint.
    void dropRowCache(int row) { pages_.remove(row / kPageSize); }

    // Changes that reset the whole model.
    template <class F>
    void resetWith(F&& f)
    {
        beginResetModel();
        f();
        endResetModel();
    }

    // --- Writing ---
    // The operator's accepted cell: the hooks, the write, the hooks.
    bool acceptCell(int row, int col, QVariant v)
    {
        const GridColumn& c = columns_[col];
        if (readFailed_) return false;  // written only over rows that could be read
        // Cleared so that writeFailedAt speaks only of this write.
        failedCell_.reset();
        // When beforeColUpdate answers false, the value is dropped and nothing counts as failed.
        if (grid_->beforeColUpdate && !grid_->beforeColUpdate(row, col, v)) return false;
        if (!writeValues(row, {{c.field, v}})) {
            // Kept until the current cell moves or the next value is accepted.
            failedCell_ = std::make_pair(row, col);
            return false;
        }
        if (grid_->afterColUpdate) grid_->afterColUpdate(row, col);
        return true;
    }

    // Writes values into a row (adding the row when it is the new row at the end).
    bool writeValues(int row, QVariantMap values)
    {
        if (query_ || readFailed_) return false;
        // Runs before any write, including one that then fails.
        if (grid_->beforeUpdate) grid_->beforeUpdate(row, values);
        try {
            Db& d = db();
            // A row at or past the end is the new row, written as an INSERT.
            if (row >= rowIds_.size()) {
                QStringList cols, marks;
                QVariantList vals;
                for (auto it = values.cbegin(); it != values.cend(); ++it) {
                    cols << Db::ident(it.key());
                    marks << QStringLiteral("?");
                    vals << it.value();
                }
                // On failure a DbError leaves the transaction, and no id is appended.
                d.transaction([&] {
                    if (cols.isEmpty()) d.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tableIdent()));
                    else
                        d.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tableIdent(), cols.join(','), marks.join(',')), vals);
                });
                // The rowid of the inserted row, read from the same connection.
                const qint64 id = d.lastRowId();
                beginInsertRows({}, static_cast<int>(rowIds_.size()) + 1, static_cast<int>(rowIds_.size()) + 1);
                rowIds_.append(id);
                endInsertRows();
                // The page holding the new last row is dropped, so the row is read with the values
                // the database gave it.
                dropRowCache(static_cast<int>(rowIds_.size()) - 1);
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            } else {
                QStringList sets;
                QVariantList vals;
                for (auto it = values.cbegin(); it != values.cend(); ++it) {
                    sets << Db::ident(it.key()) + QStringLiteral(" = ?");
                    vals << it.value();
                }
                // The rowid is bound last, for "WHERE rowid = ?".
                vals << rowIds_[row];
                d.transaction([&] {
                    d.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(tableIdent(), sets.join(',')), vals);
                });
                // Dropped so that the next paint shows what was stored.
                dropRowCache(row);
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            }
        } catch (const DbError& e) {
            // Nothing of the row was written; the operator is told why: a
            // read of the disk that failed as the read error it is.
            if (e.isReadError()) BoundGrid::reportReadFailure(grid_->writeSubject_, e);
            else BoundGrid::reportWriteFailure(grid_->writeSubject_, e.explained());
            return false;
        }
        // Runs only after a successful write.
        if (grid_->afterUpdate) grid_->afterUpdate(row);
        return true;
    }

    BoundGrid* grid_;
    std::unique_ptr<Db> db_;
    QString path_;
    DbKind kind_ = DbKind::Work;
    QString source_;
    bool query_ = false;
    // One id per row of the grid: ascending rowids for a table, positions for a query.
    QVector<qint64> rowIds_;
    // Page number to rows; each row is [rowid or 0, then the values in fetchFields_ order].
    QHash<int, QVector<QVariantList>> pages_;
    // Pages whose read failed since the last reload or forgetRows.
    QSet<int> unreadablePages_;
    // The source's columns, from "LIMIT 0"; empty until read.
    QStringList fields_;
    // The order of the fetched columns, which the cached rows follow.
    QStringList fetchFields_;
    QList<GridColumn> columns_;
    bool addNew_ = false;
    bool readOnly_ = false;
    // Set by any failed read; blocks editing flags and writes until reload succeeds.
    bool readFailed_ = false;
    // Whether the current failure has already been told to the operator.
    bool failureReported_ = false;
    // The cell whose accepted value could not be written (BoundGrid::writeFailedAt).
    std::optional<std::pair<int, int>> failedCell_;
};

namespace {

// Editors of the cells: text boxes limited as their column says, and the
// drop-down lists of columns that have one.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(BoundGrid* grid, BoundGridModel* model) : QStyledItemDelegate(grid), grid_(grid), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& idx) const override
    {
        // A drop-down column's list is read again each time its editor is made.
        const GridColumn& c = model_->columns_[idx.column()];
        if (c.dropDown) {
            auto* box = new ComboBox(false, parent);
            box->setItems(dropDownItems(*c.dropDown));
            if (c.maxChars > 0) box->setMaxChars(c.maxChars);
            box->setEnterMovesOn(false);
            const int row = idx.row(), col = idx.column();
            // row and col are those at creation; picking an item passes the box's text to
            // dropDownPicked.
            QObject::connect(box, QOverload<int>::of(&QComboBox::activated), box, [this, box, row, col](int) {
                if (grid_->dropDownPicked) grid_->dropDownPicked(row, col, box->text());
            });
            OnOffIme(box, c.japaneseInput);
            return box;
        }
        // Enter and the arrows are left to eventFilter, not to the editor's own moving on.
        auto* edit = new TextBox(CharClass::Any, c.maxChars, parent);
        edit->setEnterMovesOn(false);
        edit->setArrowNavigation(false);
        edit->setFrame(false);
        edit->setAlignment(c.alignment);
        OnOffIme(edit, c.japaneseInput);
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& idx) const override
    {
        const QString t = idx.data(Qt::EditRole).toString();
        if (auto* box = qobject_cast<ComboBox*>(editor)) box->setText(t, false);
        else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            // A text the operator has already changed, such as the typed key that opened the
            // editor, is not overwritten when the view sets the data again.
            if (!e->isModified()) e->setText(t);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& idx) const override
    {
        QString t;
        if (auto* box = qobject_cast<ComboBox*>(editor)) t = box->text();
        else if (auto* e = qobject_cast<QLineEdit*>(editor)) t = e->text();
        // Unchanged text writes nothing, so no hook runs either.
        if (t == idx.data(Qt::EditRole).toString()) return;  // unchanged: nothing written
        model->setData(idx, t, Qt::EditRole);
    }

    QStringList dropDownItems(const GridDropDown& dd) const
    {
        QStringList items;
        try {
            // A connection of its own, to the list's database, opened only to fill this editor.
            Db db = Db::open(dd.dbPath, dd.kind);
            const QString from = isQuerySource(dd.recordSource) ? QStringLiteral("(") + dd.recordSource + QStringLiteral(")")
                                                                 : Db::ident(dd.recordSource);
            // A table is listed in rowid order; a query in its own order.
            const QString order = isQuerySource(dd.recordSource) ? QString() : QStringLiteral(" ORDER BY rowid");
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2%3").arg(Db::ident(dd.valueField), from, order));
            while (db.next(q))
                if (!q.value(0).isNull()) items << q.value(0).toString();
        } catch (const DbError& e) {
            // The list stays empty, and the operator is told once the cell's
            // edit is over (destroyEditor). The editor is being made for a
            // key the operator typed: a box that came up now would take the
            // keys that follow, the rest of the text and the Enter that
            // closes the box unread, and the text would never reach the cell.
            unreadList_.emplace(dd.what.isEmpty() ? grid_->writeSubject() : dd.what, e);
        }
        return items;
    }

    // The cell's edit is over (its text taken, or the edit given up): a
    // drop-down list that could not be read is told now.
    void destroyEditor(QWidget* editor, const QModelIndex& idx) const override
    {
        // The editor goes first, then the stored failure is told.
        QStyledItemDelegate::destroyEditor(editor, idx);
        if (!unreadList_) return;
        const auto [what, e] = *unreadList_;
        unreadList_.reset();
        // When the collector answers true it has taken the failure, and nothing is shown.
        if (g_readFailureCollector && g_readFailureCollector(what, e)) return;
        // After the key that ended the edit has moved the cursor on.
        QMetaObject::invokeMethod(grid_, [what, e] { BoundGrid::reportReadFailure(what, e); }, Qt::QueuedConnection);
    }

    // Tick cells are toggled by the grid itself (one click, or Space), never
    // a second time by the item view's own handling.
    bool editorEvent(QEvent* ev, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& idx) override
    {
        if (idx.isValid() && model_->columns_[idx.column()].tick) {
            switch (ev->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
                // False leaves the event unhandled, so the view never toggles a tick itself;
                // mousePressEvent and keyPressEvent do.
                return false;
            default:
                break;
            }
        }
        return QStyledItemDelegate::editorEvent(ev, model, option, idx);
    }

protected:
    // The grid's key notifications see the keys of the cell being edited
    // too; Enter accepts the cell and moves on, Up and Down accept it and
    // move to the row above or below.
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        auto* editor = qobject_cast<QWidget*>(obj);
        if (editor && ev->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(ev);
            // A key taken by keyDown or keyPress never reaches the editor.
            if (grid_->keyDown && grid_->keyDown(ke)) return true;
            if (!ke->text().isEmpty() && ke->text().at(0).isPrint() && grid_->keyPress && grid_->keyPress(ke->text()))
                return true;
            const int k = ke->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Up || k == Qt::Key_Down) {
                // In a drop-down box, Up and Down move through its list instead.
                if (qobject_cast<ComboBox*>(editor) && (k == Qt::Key_Up || k == Qt::Key_Down)) return false;
                // Committing runs the screen's hooks, which may destroy the grid; the guard
                // notices that.
                QPointer<BoundGrid> grid = grid_;
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (!grid) return true;
                // Up stops at row 0; a Down past the last row is ignored by setCurrentCell.
                if (k == Qt::Key_Up) grid->setRow(std::max(0, grid->row() - 1));
                else if (k == Qt::Key_Down) grid->setRow(grid->row() + 1);
                else grid->moveToNextCell();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(obj, ev);
    }

private:
    BoundGrid* grid_;
    BoundGridModel* model_;
    // The drop-down list of the editor open now could not be read: what, and why.
    mutable std::optional<std::pair<QString, DbError>> unreadList_;
};

}  // namespace

void BoundGrid::setWriteFailureReporter(std::function<void(const QString&, const QString&)> reporter)
{
    g_writeFailureReporter = std::move(reporter);
}

void BoundGrid::reportWriteFailure(const QString& what, const QString& reason)
{
    if (g_writeFailureReporter) g_writeFailureReporter(what, reason);
}

void BoundGrid::setReadFailureReporter(std::function<void(const QString& what, const DbError& e)> reporter)
{
    g_readFailureReporter = std::move(reporter);
}

void BoundGrid::setReadFailureCollector(std::function<bool(const QString& what, const DbError& e)> collector)
{
    g_readFailureCollector = std::move(collector);
}

void BoundGrid::reportReadFailure(const QString& what, const DbError& e)
{
    if (g_readFailureReporter) g_readFailureReporter(what, e);
}

// The rows and connection are dropped until refresh reads again.
void BoundGrid::showNoRows() { model_->forgetRows(); }

bool BoundGrid::readFailed() const { return model_->readFailed_; }

void BoundGrid::refuseOutOfRange(int row, int col, const QString& name)
{
    inputBeep();
    QString shown = name;
    // Without a name, the column's caption is shown with its half-width and full-width (U+3000)
    // spaces removed.
    if (shown.isEmpty() && col >= 0 && col < model_->columns_.size()) {
        shown = model_->columns_[col].caption;
        shown.remove(QLatin1Char(' '));
        shown.remove(QChar(0x3000));
    }
    // The message comes after the current event, once the editor has closed. The cursor then goes
    // back to the refused cell if refusalMovesBack_ is still set and the grid can take focus.
    refusalPending_ = true;
    refusalMovesBack_ = true;
    QTimer::singleShot(0, this, [this, row, col, shown] {
        refusalPending_ = false;
        reportOutOfRange(shown);
        if (refusalMovesBack_ && isVisible() && isEnabled()) {
            activateWindow();
            setCurrentCell(row, col);
            setFocus(Qt::OtherFocusReason);
        }
    });
}

// The grid owns the model through model_ and the delegate as its Qt parent.
BoundGrid::BoundGrid(QWidget* parent) : QTableView(parent), model_(std::make_unique<BoundGridModel>(this))
{
    setModel(model_.get());
    setItemDelegate(new GridDelegate(this, model_.get()));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(tw(270));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(tw(210));
    horizontalHeader()->setHighlightSections(false);
    setAttribute(Qt::WA_InputMethodEnabled, true);
}

BoundGrid::~BoundGrid()
{
    // The screen's handlers may not outlive it: none runs while the grid goes.
    beforeColUpdate = nullptr;
    afterColUpdate = nullptr;
    beforeUpdate = nullptr;
    afterUpdate = nullptr;
    keyDown = nullptr;
    keyPress = nullptr;
    dropDownPicked = nullptr;
    // Signals are blocked and the model detached, so no notice reaches screen code while the model
    // goes.
    blockSignals(true);
    setModel(nullptr);
}

void BoundGrid::bind(const QString& dbPath, DbKind kind, const QString& recordSource)
{
    // The columns are kept across a rebind and applied to the new source; setColumns clears
    // fetchFields_ again.
    const QList<GridColumn> cols = model_->columns_;
    model_->bind(dbPath, kind, recordSource);
    model_->fetchFields_.clear();
    if (!cols.isEmpty()) setColumns(cols);
}

QString BoundGrid::dbPath() const { return model_->path_; }
QString BoundGrid::recordSource() const { return model_->source_; }

bool BoundGrid::refresh()
{
    // The current rowid and column are kept, so the cursor returns to the same record after the
    // reread.
    const qint64 keep = currentRowId();
    const int keepCol = col();
    // With no columns set, there is one per source field, captioned with the field's name.
    if (model_->columns_.isEmpty() && model_->isBound()) {
        QList<GridColumn> cols;
        try {
            for (const QString& f : model_->sourceFields()) {
                GridColumn c;
                c.field = f;
                c.caption = f;
                cols << c;
            }
        } catch (const DbError& e) {
            // No columns to show; the rows are not read either.
            model_->reportReadFailure(e, false);
            return false;
        }
        setColumns(cols);
    }
    if (!model_->reload()) return false;
    // A kept row that is gone leaves the cursor at the nearest position; with no kept row, the
    // first row at the kept column.
    if (keep >= 0) restoreBookmark(keep);
    else if (model_->rowCount() > 0) setCurrentCell(0, std::max(0, keepCol));
    return true;
}

void BoundGrid::setColumns(const QList<GridColumn>& columns)
{
    // Pages are dropped because their values follow fetchFields_, which the new columns change.
    model_->resetWith([&] {
        model_->columns_ = columns;
        model_->fetchFields_.clear();
        model_->pages_.clear();
    });
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, tw(columns[i].widthTwips));
        // Hidden columns keep their index, so field lookups and moves still count them.
        setColumnHidden(i, columns[i].hidden);
    }
}

const QList<GridColumn>& BoundGrid::columns() const { return model_->columns_; }

int BoundGrid::columnIndex(const QString& field) const
{
    for (int i = 0; i < model_->columns_.size(); ++i)
        if (model_->columns_[i].field == field) return i;
    return -1;
}

// Counts stored rows only, not the new row at the end.
int BoundGrid::rowCount() const { return static_cast<int>(model_->rowIds_.size()); }
int BoundGrid::row() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
// 0, not -1, when there is no current cell, so setRow still has a column.
int BoundGrid::col() const { return currentIndex().isValid() ? currentIndex().column() : 0; }
void BoundGrid::setRow(int r) { setCurrentCell(r, col()); }
void BoundGrid::setCol(int c) { setCurrentCell(std::max(0, row()), c); }

void BoundGrid::setCurrentCell(int r, int c)
{
    // A cell outside the grid is ignored without notice.
    if (r < 0 || r >= model_->rowCount() || c < 0 || c >= model_->columnCount()) return;
    setCurrentIndex(model_->index(r, c));
}

qint64 BoundGrid::rowId(int r) const
{
    return (r >= 0 && r < model_->rowIds_.size()) ? model_->rowIds_[r] : -1;
}

int BoundGrid::rowOf(qint64 id) const
{
    const auto& ids = model_->rowIds_;
    // For a query the id is the position itself.
    if (model_->query_) return (id >= 0 && id < ids.size()) ? static_cast<int>(id) : -1;
    // Binary search, relying on rowIds_ being ascending for a table.
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    return (it != ids.end() && *it == id) ? static_cast<int>(it - ids.begin()) : -1;
}

qint64 BoundGrid::currentRowId() const { return rowId(row()); }

void BoundGrid::restoreBookmark(qint64 id)
{
    const int r = rowOf(id);
    if (r >= 0) setCurrentCell(r, col());
    else if (rowCount() > 0) setCurrentCell(std::min(std::max(row(), 0), rowCount() - 1), col());
}

QVariant BoundGrid::value(int r, const QString& field) const
{
    auto* model = const_cast<BoundGridModel*>(model_.get());
    if (r < 0 || r >= model->rowIds_.size()) return {};  // no stored row: nothing to read
    try {
        // The fields must exist before raw looks one up. A failure is told queued, as for a page.
        model->ensureFetchFields();
    } catch (const DbError& e) {
        // Shown empty until the rows are read again, as a page that failed.
        model->reportReadFailure(e, true);
        return {};
    }
    return model_->raw(r, field);
}

std::optional<Currency> BoundGrid::currencyValue(int r, const QString& field) const
{
    return Currency::fromDb(value(r, field));
}

void BoundGrid::setValue(int r, const QString& field, const QVariant& v)
{
    // A DbError from ensureFetchFields reaches the caller; writeValues tells its own failures.
    model_->ensureFetchFields();
    model_->writeValues(r, {{field, v}});
}

// True only for the cell whose last accepted value could not be written, until the cursor moves.
bool BoundGrid::writeFailedAt(int row, int col) const { return model_->failedCell_ == std::make_pair(row, col); }

void BoundGrid::commitPendingEdit()
{
    if (!currentIndex().isValid()) return;
    if (state() == QAbstractItemView::EditingState) {
        // Only an editor that has focus inside the grid is committed.
        if (QWidget* w = QApplication::focusWidget(); w && w != this && isAncestorOf(w)) {
            commitData(w);
            closeEditor(w, QAbstractItemDelegate::NoHint);
        }
    }
}

void BoundGrid::setAllowAddNew(bool on)
{
    // A reset, because the new row appears or goes.
    model_->resetWith([&] { model_->addNew_ = on; });
}

void BoundGrid::setReadOnlyGrid(bool on)
{
    model_->readOnly_ = on;
    // Read-only also turns off the editors' triggers.
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void BoundGrid::keyPressEvent(QKeyEvent* e)
{
    if (keyDown && keyDown(e)) return;
    if (!e->text().isEmpty() && e->text().at(0).isPrint() && keyPress && keyPress(e->text())) return;
    // Outside editing, Enter moves on; inside, the delegate's filter handles it.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
        moveToNextCell();
        return;
    }
    if (e->key() == Qt::Key_Space && state() != EditingState) {
        const QModelIndex idx = currentIndex();
        if (idx.isValid() && (model_->flags(idx) & Qt::ItemIsUserCheckable)) {
            // Space toggles a checkable cell through setData, so the hooks run.
            toggleTick(idx.row(), idx.column());
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void BoundGrid::moveToNextCell()
{
    // The next visible column, then the first of the next row.
    int r = row(), c = col() + 1;
    while (c < model_->columnCount() && isColumnHidden(c)) ++c;
    // At the end of a row, the cursor wraps to the first visible column of the next row, and stays
    // put on the last row. With 3 columns and column 1 hidden, (0,0) goes to (0,2) and (0,2) to
    // (1,0).
    if (c >= model_->columnCount()) {
        c = 0;
        while (c < model_->columnCount() && isColumnHidden(c)) ++c;
        ++r;
    }
    if (r < model_->rowCount()) setCurrentCell(r, c);
}

void BoundGrid::inputMethodEvent(QInputMethodEvent* e)
{
    if (!e->commitString().isEmpty() && keyPress && keyPress(e->commitString())) return;
    // Japanese typed on a cell that is not being edited opens its editor and
    // goes into it, as a typed letter does.
    const QModelIndex idx = currentIndex();
    // edit() opens the editor as a typed key would, and the same event is then sent into it.
    if (!isEditing() && !e->commitString().isEmpty() && idx.isValid() && (model_->flags(idx) & Qt::ItemIsEditable)
        && edit(idx, QAbstractItemView::AnyKeyPressed, nullptr)) {
        if (QWidget* editor = QApplication::focusWidget(); editor && editor != this && isAncestorOf(editor)) {
            QApplication::sendEvent(editor, e);
            return;
        }
    }
    QTableView::inputMethodEvent(e);
}

void BoundGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Only a real move clears failedCell_ and emits rowColChange with the cell that was left.
    if (current.row() != previous.row() || current.column() != previous.column()) {
        model_->failedCell_.reset();
        emit rowColChange(previous.isValid() ? previous.row() : -1, previous.isValid() ? previous.column() : -1);
    }
}

void BoundGrid::mousePressEvent(QMouseEvent* e)
{
    QTableView::mousePressEvent(e);
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid()) return;
    // A left click toggles a tick only when clickTogglesTicks_ is on; cellClicked follows for any
    // cell.
    if (e->button() == Qt::LeftButton && clickTogglesTicks_ && (model_->flags(idx) & Qt::ItemIsUserCheckable))
        toggleTick(idx.row(), idx.column());
    emit cellClicked(idx.row(), idx.column());
}

void BoundGrid::toggleTick(int r, int c)
{
    const QModelIndex idx = model_->index(r, c);
    if (!(model_->flags(idx) & Qt::ItemIsUserCheckable)) return;
    // Toggled through setData, so the value passes the hooks and is written like any accepted
    // value.
    const bool on = idx.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model_->setData(idx, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void BoundGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    // Emitted before the view's own handling, which may open an editor.
    if (idx.isValid()) emit cellDoubleClicked(idx.row(), idx.column());
    QTableView::mouseDoubleClickEvent(e);
}

#include "moc_bound_grid.cpp"

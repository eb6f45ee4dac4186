#pragma once
// The grid every data screen edits its lines in: a table view bound to one
// table (or a read-only query) of a database file, usually a work table of
// the work file.
//
// Rows are fetched lazily, a page at a time, so large tables scroll smoothly;
// a re-query reads the row list again and keeps what is cached only when it
// is still valid. A cell accepted by the operator is written to its row at
// once (one UPDATE of that row). Rows are addressed by the table's rowid,
// which also gives "insertion order" for tables read without a sort.
//
// Notifications by role (all optional):
//   beforeColUpdate  before an edited cell is accepted: may refuse the edit
//                    (return false) or replace the value
//   afterColUpdate   after the cell was accepted and written
//   beforeUpdate     before a row is written (may change values of the row)
//   afterUpdate      after a row was written
//   rowColChange     the current cell moved (previous row and column given)
//   clicked / doubleClicked   with the column
//   keyDown / keyPress        may swallow the key
//   dropDownPicked   a value was picked from a column's drop-down list
#include "currency.h"
#include "db.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>

class BoundGridModel;

// A drop-down list for a column: rows of another table (or query) of a
// database file; one of its columns is the value picked.
struct GridDropDown {
    QString dbPath;
    DbKind kind = DbKind::Work;
    QString recordSource;        // table name or SELECT
    QStringList shownFields;     // columns shown in the list (default: valueField)
    QString valueField;          // the column whose value is picked
    // What the operator is told could not be read when the list cannot be
    // ("名称の選択リスト"; empty: the grid's writeSubject): the list stays
    // empty, and the read-failure reporter tells it once the cell's edit ends.
    QString what = {};
};

struct GridColumn {
    QString field;               // column of the record source; empty: an unbound column
    QString caption;
    int widthTwips = 1200;
    QString numberFormat;        // "#,###", "Standard", ... for exact number columns
    QString datePattern;         // a stored date "yyyy/mm/dd[ hh:mm:ss]" shown by a dates.h pattern ("yy/mm/dd")
    bool currency = false;       // the column holds a scaled exact number (Currency)
    bool tick = false;           // a yes/no column shown as a check box
    bool readOnly = false;
    bool hidden = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<GridDropDown> dropDown;
    int maxChars = 0;            // longest text the operator can enter (0: no limit)
    // Currency columns: a value the operator enters beyond ±limit, or a
    // number too large to hold (limit or none), is refused
    // (BoundGrid::refuseOutOfRange): the cell keeps what it held.
    std::optional<Currency> limit;
    bool japaneseInput = true;   // the input method is allowed in this column's editor

    static GridColumn of(const QString& field, const QString& caption, int widthTwips)
    {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.widthTwips = widthTwips;
        return c;
    }
};

class BoundGrid : public QTableView {
    Q_OBJECT

public:
    explicit BoundGrid(QWidget* parent = nullptr);
    ~BoundGrid() override;

    // --- Binding ---
    // Binds to a database file and a record source: a table name (editable)
    // or a SELECT (read only). Nothing is read until refresh().
    void bind(const QString& dbPath, DbKind kind, const QString& recordSource);
    QString dbPath() const;
    QString recordSource() const;
    // Reads the rows again; the current row is kept when it still exists.
    // False when they cannot be read: the operator is told (read-failure
    // reporter), the grid shows no rows and takes no edits until a refresh
    // succeeds.
    bool refresh();
    bool readFailed() const;
    // Shows no rows, reading and writing nothing, until the next refresh,
    // which reads the file anew on a connection of its own: for a list
    // whose reading failed, so that no earlier reading stays on show.
    void showNoRows();
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const;
    int columnIndex(const QString& field) const;

    // --- Rows and the current cell ---
    int rowCount() const;
    int row() const;             // current row, -1 when none
    void setRow(int row);
    int col() const;             // current column
    void setCol(int col);
    void setCurrentCell(int row, int col);
    qint64 rowId(int row) const; // rowid of a row, -1 when none
    int rowOf(qint64 rowId) const;
    qint64 currentRowId() const;
    // Keeps the current row and restores it after the table was changed
    // outside the grid and read again.
    qint64 bookmark() const { return currentRowId(); }
    void restoreBookmark(qint64 rowId);

    // Values of a row as stored (a scaled exact number column gives its raw
    // integer; use currencyValue for those).
    QVariant value(int row, const QString& field) const;
    std::optional<Currency> currencyValue(int row, const QString& field) const;
    // Writes one value of a row at once (beforeUpdate/afterUpdate run).
    void setValue(int row, const QString& field, const QVariant& v);
    // Writes the cell being edited, as when the operator leaves it.
    void commitPendingEdit();
    // Moves to the next visible column, or the first of the next row.
    void moveToNextCell();
    // A cell is being edited.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Refuses the value being entered into a cell as outside its limit: a
    // beep, the cell keeps what it held, and once the key or focus change
    // that entered it is over, the operator is told through the range hook
    // (inputs.h: "範囲外" with the name, by default the column's caption
    // without its blanks) and the cursor goes back to the cell. A
    // beforeColUpdate handler that refuses a value for its limit calls this
    // and returns false.
    void refuseOutOfRange(int row, int col, const QString& name = {});
    // A refusal is waiting to be told (the cursor is going back to its cell).
    bool refusalPending() const { return refusalPending_; }
    // The value last taken into this cell could not be written (the
    // operator was told); forgotten once the cursor moves or a later value
    // of the cell is taken.
    bool writeFailedAt(int row, int col) const;
    // The waiting refusal is still told, but the cursor stays where it is
    // (the grid was emptied meanwhile).
    void keepCursorAfterRefusal() { refusalMovesBack_ = false; }

    // --- Modes ---
    // A new row can be added after the last one (the empty row at the end).
    void setAllowAddNew(bool on);
    // Nothing can be edited (lists and pickers).
    void setReadOnlyGrid(bool on);
    // A click on a tick cell toggles it (default on; off for screens that
    // toggle on a double click).
    void setClickTogglesTicks(bool on) { clickTogglesTicks_ = on; }
    // Toggles a tick cell as the operator does (the notifications run).
    void toggleTick(int row, int col);

    // --- Failures ---
    // How the program tells the operator that a row could not be written
    // (what: the subject of the grid, reason: the database's words). The
    // program installs it once at start-up.
    static void setWriteFailureReporter(std::function<void(const QString& what, const QString& reason)> reporter);
    static void reportWriteFailure(const QString& what, const QString& reason);
    // The subject named when a row of this grid cannot be written or read.
    void setWriteSubject(const QString& what) { writeSubject_ = what; }
    const QString& writeSubject() const { return writeSubject_; }
    // How the program tells the operator that the grid's rows could not be
    // read; installed once at start-up beside the write-failure reporter.
    static void setReadFailureReporter(std::function<void(const QString& what, const DbError& e)> reporter);
    static void reportReadFailure(const QString& what, const DbError& e);
    // Takes a read failure into the step of reads under way, if there is one
    // (true): it is told with the step's others, when the step ends. A
    // failure held until a cell's edit is over goes there first.
    static void setReadFailureCollector(std::function<bool(const QString& what, const DbError& e)> collector);

    // --- Notifications ---
    std::function<bool(int row, int col, QVariant& value)> beforeColUpdate;
    std::function<void(int row, int col)> afterColUpdate;
    std::function<void(int row, QVariantMap& values)> beforeUpdate;
    std::function<void(int row)> afterUpdate;
    std::function<bool(QKeyEvent* e)> keyDown;     // true swallows the key
    std::function<bool(const QString& text)> keyPress;  // typed character(s); true swallows
    std::function<void(int row, int col, const QVariant& picked)> dropDownPicked;

signals:
    void rowColChange(int lastRow, int lastCol);
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    friend class BoundGridModel;
    std::unique_ptr<BoundGridModel> model_;
    bool clickTogglesTicks_ = true;
    bool refusalPending_ = false;
    bool refusalMovesBack_ = false;
    QString writeSubject_ = QStringLiteral("入力した内容");
};

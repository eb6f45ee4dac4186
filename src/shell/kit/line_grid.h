#pragma once
// The line grid of the slip and estimate screens ("Grid明細"): its columns
// over a line work table, the rules that run when a cell is taken (the
// product of a typed name, the line amount, the limits, zeros, new units),
// the Enter key, deleting a line, and the memo and product lines a lookup
// brings in. The screen keeps its totals and its own state; the grid tells
// it through the hooks.
#include "currency.h"
#include "line_work.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class BoundGrid;
class QKeyEvent;
class QWidget;

// The work tables a line grid shows: its lines, the product drop-down and
// the unit drop-down (line_work.h).
using LineGridTables = LineWorkTables;

// A product as it goes into a line; code 0 when no product has the name.
struct LineProduct {
    ProductCode code = 0;
    QString name;
    QString unit;
    std::optional<Currency> price;
    bool exempt = false;
};

class LineGrid : public QObject {
public:
    struct Hooks {
        // A new unit was registered in the code list: the drop-down is read again.
        std::function<void()> unitsChanged;
        // A cell rule ran: the screen recomputes its totals.
        std::function<void()> cellTaken;
    };

    // Makes the grid on the screen (its events go to the screen's filter);
    // `writeSubject` names the lines in a failed write's message.
    LineGrid(QWidget* screen, const QString& writeSubject, Hooks hooks);

    BoundGrid* grid() const { return grid_; }
    // A cell refused for its limit keeps the cursor where it is now (a
    // cleared screen); the operator is still told.
    void forgetGoBack();
    // Puts the cursor on a line's number cell (a save refused for it).
    void showCell(int line, LineNumber column);
    // The columns, bound to the work tables (the number forms follow the
    // company's decimals setting).
    void setColumns(const LineGridTables& tables);

    // Deletes the current line from the lines table (not a blank line: one
    // without a name, quantity, price or amount); true when it was deleted.
    bool deleteLine();
    // The focus on a line's name (row: the line's index in grid order).
    void focusLine(int row);
    // A memo text or a product into the current line; false without one.
    bool placeMemo(const QString& text);
    bool placeProduct(const LineProduct& p);

private:
    bool isMemoLine(int row) const;
    bool cellBeforeUpdate(int row, int col, QVariant& v);
    void cellChanged(int row, int col);
    void lineAmount(int row);
    QVariant productPrice(int row, const std::optional<Currency>& price);
    bool gridKey(QKeyEvent* e);

    BoundGrid* grid_ = nullptr;
    QString writeSubject_;
    QString linesTable_;
    Hooks hooks_;
    // A product name picked from the drop-down, indented when it is taken.
    QString pickedProductName_;
    // The cell's new value was emptied as not a number: no line rule runs.
    bool skipCellRule_ = false;
};

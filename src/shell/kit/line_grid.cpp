#include "line_grid.h"

#include "bound_grid.h"
#include "code_helpers.h"
#include "db.h"
#include "inputs.h"
#include "line_work.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// The grid's columns, by index.
enum Col { k行番号 = 0, k商品コード, k商品名, k数量, k単位, k単価, k金額, k非課税, kメモ, kBold };

const QString f商品コード = QStringLiteral("商品コード");
const QString f商品名 = QStringLiteral("商品名");
const QString f数量 = QStringLiteral("数量");
const QString f単位 = QStringLiteral("単位");
const QString f単価 = QStringLiteral("単価");
const QString f金額 = QStringLiteral("金額");
const QString f非課税 = QStringLiteral("非課税");
const QString fメモ = QStringLiteral("メモ");

// The longest product name or unit, in characters.
constexpr int kTextChars = 40;

LineNumber numberOf(int col)
{
    return col == k数量 ? LineNumber::Quantity : col == k単価 ? LineNumber::Price : LineNumber::Amount;
}

// A quantity, price or amount cell's value as its column keeps it.
std::optional<Currency> asKept(int col, const Currency& v) { return KeptLineNumber(numberOf(col), v, G.g自社chk小数点); }

QString indent(int blanks) { return QString(std::max(0, blanks), QLatin1Char(' ')); }

}  // namespace

LineGrid::LineGrid(QWidget* screen, const QString& writeSubject, Hooks hooks)
    : QObject(screen), writeSubject_(writeSubject), hooks_(std::move(hooks))
{
    grid_ = new BoundGrid(screen);
    grid_->setObjectName(QStringLiteral("Grid明細"));
    grid_->setWriteSubject(writeSubject);
    grid_->setGeometry(twRect(150, 4770, 10080, 2100));
    grid_->installEventFilter(screen);
    grid_->beforeColUpdate = [this](int row, int col, QVariant& v) { return cellBeforeUpdate(row, col, v); };
    grid_->afterColUpdate = [this](int row, int col) { cellChanged(row, col); };
    grid_->keyDown = [this](QKeyEvent* e) { return gridKey(e); };
    grid_->dropDownPicked = [this](int, int col, const QVariant& picked) {
        if (col == k商品名) pickedProductName_ = picked.toString();
    };
    connect(grid_, &BoundGrid::rowColChange, this, [this](int, int) {
        pickedProductName_.clear();  // a pick left without taking it
        const int col = grid_->col();
        OnOffIme(grid_, col == k商品名 || col == k単位);
    });
}

void LineGrid::setColumns(const LineGridTables& tables)
{
    const QString quantityFormat = G.g自社chk小数点 ? QStringLiteral("Standard") : QStringLiteral("#,###");
    auto number = [](const QString& field, const QString& caption, int width, const QString& format, LineNumber n) {
        GridColumn c = GridColumn::of(field, caption, width);
        c.currency = true;
        c.limit = LineNumberLimit(n);
        c.numberFormat = format;
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.japaneseInput = false;
        return c;
    };
    auto tick = [](const QString& field, int width, bool hidden) {
        GridColumn c = GridColumn::of(field, field, width);
        c.tick = true;
        c.hidden = hidden;
        return c;
    };
    GridColumn no = GridColumn::of(QStringLiteral("行番号"), QStringLiteral("行番号"), 540);
    no.readOnly = true;
    no.numberFormat = QStringLiteral("00");
    no.alignment = Qt::AlignRight | Qt::AlignVCenter;
    no.japaneseInput = false;
    GridColumn code = GridColumn::of(f商品コード, QStringLiteral("商品コード"), 900);
    code.readOnly = true;
    code.hidden = true;
    GridColumn name = GridColumn::of(f商品名, QStringLiteral("商  品  名"), 3420);
    name.maxChars = kTextChars;
    name.dropDown = GridDropDown{G.gWorkFile, DbKind::Work, tables.products,
                                 {QStringLiteral("名称"), f単位, f単価, QStringLiteral("code")}, QStringLiteral("名称")};
    GridColumn unit = GridColumn::of(f単位, QStringLiteral("単位"), 840);
    unit.maxChars = kTextChars;
    unit.dropDown = GridDropDown{G.gWorkFile, DbKind::Work, tables.units, {}, QStringLiteral("sname")};
    linesTable_ = tables.lines;
    grid_->bind(G.gWorkFile, DbKind::Work, tables.lines);
    grid_->setColumns({no, code, name, number(f数量, QStringLiteral("数  量"), 1140, quantityFormat, LineNumber::Quantity),
                       unit, number(f単価, QStringLiteral("単  価"), 1380, quantityFormat, LineNumber::Price),
                       number(f金額, QStringLiteral("金  額"), 1500, QStringLiteral("#,###"), LineNumber::Amount),
                       tick(f非課税, 630, false),
                       tick(fメモ, 540, true), tick(QStringLiteral("Bold"), 540, true)});
}

void LineGrid::forgetGoBack() { grid_->keepCursorAfterRefusal(); }

void LineGrid::showCell(int line, LineNumber column)
{
    grid_->setCurrentCell(line, column == LineNumber::Quantity ? k数量 : column == LineNumber::Price ? k単価 : k金額);
    grid_->setFocus();
}

bool LineGrid::isMemoLine(int row) const { return dbOn(grid_->value(row, fメモ)); }

// Before a cell is taken: a memo line takes nothing but its text; a name
// picked from the list gets the product indent; a quantity, price or amount
// is kept as its column shows it. A value beyond its limit, or a quantity or
// price whose line amount would be beyond the amount's limit, is refused with
// a message: the cell keeps what it held and the cursor goes back to it.
bool LineGrid::cellBeforeUpdate(int row, int col, QVariant& v)
{
    skipCellRule_ = false;
    // A memo line is its text alone: no quantity, unit, price, amount or flag.
    if (col != k商品名 && isMemoLine(row)) return false;
    if (col == k商品名) {
        if (!pickedProductName_.isEmpty() && v.toString() == pickedProductName_)
            v = indent(G.g自社商品インデント数) + pickedProductName_;
        pickedProductName_.clear();
        return true;
    }
    if (col != k数量 && col != k単価 && col != k金額) return true;
    const auto value = Currency::fromDb(v);
    if (!value) {
        // An emptied cell is no number: it stays empty and no line rule runs.
        skipCellRule_ = true;
        return true;
    }
    const auto kept = asKept(col, *value);
    if (!kept) {
        grid_->refuseOutOfRange(row, col, LineNumberName(numberOf(col)));
        return false;
    }
    if (col == k数量 || col == k単価) {
        const auto other = grid_->currencyValue(row, col == k数量 ? f単価 : f数量);
        if (other && !LineAmountOf(*kept, *other)) {
            grid_->refuseOutOfRange(row, col, LineNumberName(LineNumber::Amount));
            return false;
        }
    }
    v = kept->toDb();
    return true;
}

// A product's price as a line takes it; none (the operator told, the
// cursor on the price) when it is beyond the line's price limit.
QVariant LineGrid::productPrice(int row, const std::optional<Currency>& price)
{
    if (!price) return dbNullInt();
    const auto kept = asKept(k単価, *price);
    if (!kept) grid_->refuseOutOfRange(row, k単価, LineNumberName(LineNumber::Price));
    return toDb(kept);
}

// After a cell was taken: the rule of its column, then the totals.
void LineGrid::cellChanged(int row, int col)
{
    BoundGrid* g = grid_;
    if (skipCellRule_) {
        skipCellRule_ = false;
    } else if (col == k商品名 && !isMemoLine(row)) {
        // The product of the name; a memo line's text names none.
        NamedProduct p;
        const QString name = LineNameOf(g->value(row, f商品名).toString());
        if (RunRead(QStringLiteral("商品マスタ"), [&] { p = FindProductByName(bookOf(G), name); })) {
            g->setValue(row, f商品コード, p.code);
            g->setValue(row, f単位, textOrNull(p.unit));
            g->setValue(row, f単価, productPrice(row, p.price));
            g->setValue(row, f非課税, dbBool(p.exempt));
        }
    } else if (col == k数量 || col == k単価) {
        lineAmount(row);
    } else if (col == k単位) {
        const QString unit = g->value(row, f単位).toString();
        if (!unit.isEmpty()) {
            RunWrite(QStringLiteral("単位"), [&] {
                if (AutoEntryコードマスタ(bookOf(G), G, QStringLiteral("単位"), unit).value_or(false)) hooks_.unitsChanged();
            });
        }
    }
    // With zeros not shown, a quantity, price or amount of 0 typed is emptied.
    if (!G.g自社単価数量ゼロ表示 && (col == k数量 || col == k単価 || col == k金額)) {
        const QString field = col == k数量 ? f数量 : col == k単価 ? f単価 : f金額;
        const auto v = g->currencyValue(row, field);
        if (v && v->isZero()) g->setValue(row, field, dbNullInt());
    }
    hooks_.cellTaken();
}

// The line amount: empty without both quantity and price (the cell rules
// keep their product within the amount's limit).
void LineGrid::lineAmount(int row)
{
    BoundGrid* g = grid_;
    const auto qty = g->currencyValue(row, f数量);
    const auto price = g->currencyValue(row, f単価);
    QVariant amount = dbNullInt();
    if (qty && price) amount = toDb(LineAmountOf(*qty, *price));
    g->setValue(row, f金額, amount);
}

// Enter: the cell is taken; from the amount (or the name of a memo line)
// the cursor goes to the next line's name, elsewhere to the next cell; a
// value that was not kept keeps the cursor in its cell.
bool LineGrid::gridKey(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!enter || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    BoundGrid* g = grid_;
    const int row = g->row(), col = g->col();
    if (row < 0) return false;
    g->commitPendingEdit();
    if (g->refusalPending()) return true;  // the cursor goes back to the refused cell
    if (col == k金額 || (col == k商品名 && isMemoLine(row))) {
        g->setCurrentCell(std::min(row + 1, g->rowCount() - 1), k商品名);
        return true;
    }
    g->moveToNextCell();
    return true;
}

bool LineGrid::deleteLine()
{
    BoundGrid* g = grid_;
    g->commitPendingEdit();
    const int row = g->row();
    if (row < 0) return false;
    // A blank line stays; a line without a name that holds a number goes
    // (it is what saving and printing refuse).
    const bool numbers = !g->value(row, f数量).isNull() || !g->value(row, f単価).isNull() || !g->value(row, f金額).isNull();
    if (g->value(row, f商品名).toString().isEmpty() && !numbers) return false;
    const qint64 id = g->rowId(row);
    if (!RunWrite(writeSubject_, [&] { DeleteLineWorkRow(bookOf(G), linesTable_, id); })) return false;
    g->refresh();
    g->setFocus();
    return true;
}

void LineGrid::focusLine(int row)
{
    grid_->setCurrentCell(row, k商品名);
    if (row == 0) grid_->scrollToTop();
    grid_->setFocus();
}

bool LineGrid::placeMemo(const QString& text)
{
    BoundGrid* g = grid_;
    g->commitPendingEdit();
    const int row = g->row();
    if (row < 0) return false;
    g->setValue(row, f商品名, indent(G.g自社メモインデント数) + text.left(kTextChars));
    for (const QString& f : {f単位, f単価, f数量, f金額}) g->setValue(row, f, f == f単位 ? dbNullText() : dbNullInt());
    g->setValue(row, f非課税, dbBool(false));
    g->setValue(row, fメモ, dbBool(true));
    g->setValue(row, QStringLiteral("Bold"), dbBool(G.g自社メモ太字));
    return true;
}

bool LineGrid::placeProduct(const LineProduct& p)
{
    BoundGrid* g = grid_;
    g->commitPendingEdit();
    const int row = g->row();
    if (row < 0) return false;
    g->setValue(row, f商品コード, p.code);
    g->setValue(row, f商品名, indent(G.g自社商品インデント数) + p.name.left(kTextChars));
    g->setValue(row, f単位, textOrNull(p.unit.left(kTextChars)));
    g->setValue(row, f単価, productPrice(row, p.price));
    g->setValue(row, f非課税, dbBool(p.exempt));
    g->setValue(row, fメモ, dbBool(false));
    return true;
}

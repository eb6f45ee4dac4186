// The estimate screen's line grid: its columns over w見積明細, the rules that
// run when a cell is taken (the product of a typed name, the line amount,
// the limits, zeros, new units), the Enter key, deleting a line, the memo
// line a lookup brings in, and the totals. The rules are the sales slip's.
#include "mitumori.h"

#include "bound_grid.h"
#include "calc.h"
#include "code_helpers.h"
#include "inputs.h"
#include "shared_state.h"
#include "twips.h"
#include "estimate_work.h"
#include "write_guard.h"

#include <QKeyEvent>
#include <QTimer>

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

// Limits of a cell value; a value beyond them is not kept.
const Currency k数量Limit = Currency::fromRaw(9999999900LL);           // 999,999.99
const Currency k単価Limit = Currency::fromRaw(999999999900LL);         // 99,999,999.99
const Currency k金額Limit = Currency::fromInt(9999999999LL);           // 9,999,999,999

bool beyond(const Currency& v, const Currency& limit) { return v > limit || v < -limit; }

// Rounds half away from zero to the given decimals (0 to 4).
Currency roundTo(const Currency& v, int decimals)
{
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i) unit *= 10;
    std::int64_t q = v.raw() / unit;
    const std::int64_t r = v.raw() % unit;
    if ((r < 0 ? -r : r) * 2 >= unit) q += v.raw() < 0 ? -1 : 1;
    return Currency::fromRaw(q * unit);
}

// A quantity, price or amount as its column keeps it: rounded to what the
// column shows (what is stored is what is shown and what the amount is
// computed from); none when it is beyond the column's limit.
std::optional<Currency> asKept(int col, const Currency& v)
{
    const int decimals = col == k金額 ? 0 : (G.g自社chk小数点 ? 2 : 0);
    const Currency& limit = col == k数量 ? k数量Limit : col == k単価 ? k単価Limit : k金額Limit;
    const Currency shown = roundTo(v, decimals);
    if (beyond(shown, limit)) return std::nullopt;
    return shown;
}

// The text without the ordinary blanks at both ends (a name's indent).
QString trimBlanks(const QString& s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' ')) --to;
    return s.mid(from, to - from);
}

QString indent(int blanks) { return QString(std::max(0, blanks), QLatin1Char(' ')); }

QVariant textOrNull(const QString& s) { return s.isEmpty() ? dbNullText() : QVariant(s); }

}  // namespace

void EstimateScreen::buildGrid()
{
    Grid明細 = new BoundGrid(this);
    Grid明細->setObjectName(QStringLiteral("Grid明細"));
    Grid明細->setWriteSubject(QStringLiteral("見積書の明細"));
    Grid明細->setGeometry(twRect(150, 4770, 10080, 2100));
    Grid明細->installEventFilter(this);
    Grid明細->beforeColUpdate = [this](int row, int col, QVariant& v) { return cellBeforeUpdate(row, col, v); };
    Grid明細->afterColUpdate = [this](int row, int col) { cellChanged(row, col); };
    Grid明細->keyDown = [this](QKeyEvent* e) { return gridKey(e); };
    Grid明細->dropDownPicked = [this](int, int col, const QVariant& picked) {
        if (col == k商品名) pickedProductName_ = picked.toString();
    };
    connect(Grid明細, &BoundGrid::rowColChange, this, [this](int, int) {
        pickedProductName_.clear();  // a pick left without taking it
        const int col = Grid明細->col();
        OnOffIme(Grid明細, col == k商品名 || col == k単位);
    });
}

void EstimateScreen::setGridColumns()
{
    const QString quantityFormat = G.g自社chk小数点 ? QStringLiteral("Standard") : QStringLiteral("#,###");
    auto number = [](const QString& field, const QString& caption, int width, const QString& format) {
        GridColumn c = GridColumn::of(field, caption, width);
        c.currency = true;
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
    name.dropDown = GridDropDown{G.gWorkFile, DbKind::Work, QStringLiteral("w見積商品"),
                                 {QStringLiteral("名称"), f単位, f単価, QStringLiteral("code")}, QStringLiteral("名称")};
    GridColumn unit = GridColumn::of(f単位, QStringLiteral("単位"), 840);
    unit.maxChars = kTextChars;
    unit.dropDown = GridDropDown{G.gWorkFile, DbKind::Work, QStringLiteral("w見積単位参照"), {}, QStringLiteral("sname")};
    Grid明細->bind(G.gWorkFile, DbKind::Work, QStringLiteral("w見積明細"));
    Grid明細->setColumns({no, code, name, number(f数量, QStringLiteral("数  量"), 1140, quantityFormat), unit,
                          number(f単価, QStringLiteral("単  価"), 1380, quantityFormat),
                          number(f金額, QStringLiteral("金  額"), 1500, QStringLiteral("#,###")), tick(f非課税, 630, false),
                          tick(fメモ, 540, true), tick(QStringLiteral("Bold"), 540, true)});
}

bool EstimateScreen::isMemoLine(int row) const { return dbOn(Grid明細->value(row, fメモ)); }

// Before a cell is taken: a name picked from the list gets the product
// indent; a quantity, price or amount is kept as its column shows it, and a
// value beyond its limit is emptied (the cursor goes back to it).
bool EstimateScreen::cellBeforeUpdate(int row, int col, QVariant& v)
{
    skipCellRule_ = false;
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
    v = toDb(kept);
    if (!kept) goBack_ = std::make_pair(row, col);
    return true;
}

// After a cell was taken: the rule of its column, then the totals.
void EstimateScreen::cellChanged(int row, int col)
{
    BoundGrid* g = Grid明細;
    if (skipCellRule_) {
        skipCellRule_ = false;
    } else if (col == k商品名) {
        EstimateProduct p;
        const QString name = trimBlanks(g->value(row, f商品名).toString());
        if (RunRead(QStringLiteral("商品マスタ"), [&] { p = FindEstimateProduct(name); })) {
            g->setValue(row, f商品コード, qlonglong(p.code));
            g->setValue(row, f単位, textOrNull(p.unit));
            g->setValue(row, f単価, p.price ? toDb(asKept(k単価, *p.price)) : dbNullInt());
            g->setValue(row, f非課税, dbBool(p.exempt));
        }
    } else if (col == k数量 || col == k単価) {
        lineAmount(row, col);
    } else if (col == k単位) {
        const QString unit = g->value(row, f単位).toString();
        if (!unit.isEmpty()) {
            RunWrite(QStringLiteral("単位"), [&] {
                if (AutoEntryコードマスタ(QStringLiteral("単位"), unit).value_or(false)) Read単位in見積();
            });
        }
    }
    // With zeros not shown, a quantity, price or amount of 0 typed is emptied.
    if (!G.g自社単価数量ゼロ表示 && (col == k数量 || col == k単価 || col == k金額)) {
        const QString field = col == k数量 ? f数量 : col == k単価 ? f単価 : f金額;
        const auto v = g->currencyValue(row, field);
        if (v && v->isZero()) g->setValue(row, field, dbNullInt());
    }
    if (goBack_) QTimer::singleShot(0, this, [this] { applyGoBack(); });
    recalcTotals();
}

// The line amount: quantity × price rounded away from zero to whole yen;
// empty without both, and empty (the cursor kept in the cell) when it
// would be beyond the amount's limit.
void EstimateScreen::lineAmount(int row, int col)
{
    BoundGrid* g = Grid明細;
    const auto qty = g->currencyValue(row, f数量);
    const auto price = g->currencyValue(row, f単価);
    QVariant amount = dbNullInt();
    if (qty && price) {
        const Exact product = Exact(*qty) * Exact(*price);
        if (product > Exact(k金額Limit) || product < Exact(-k金額Limit)) goBack_ = std::make_pair(row, col);
        else amount = Calc端数(product, 1).toDb();
    }
    g->setValue(row, f金額, amount);
}

void EstimateScreen::applyGoBack()
{
    if (!goBack_) return;
    const auto [row, col] = *goBack_;
    goBack_.reset();
    Grid明細->setCurrentCell(row, col);
    Grid明細->setFocus();
}

// Enter: the cell is taken; from the amount (or the name of a memo line)
// the cursor goes to the next line's name, elsewhere to the next cell; a
// value that was not kept keeps the cursor in its cell.
bool EstimateScreen::gridKey(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!enter || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    BoundGrid* g = Grid明細;
    const int row = g->row(), col = g->col();
    if (row < 0) return false;
    g->commitPendingEdit();
    if (goBack_) {
        applyGoBack();
        return true;
    }
    if (col == k金額 || (col == k商品名 && isMemoLine(row))) {
        g->setCurrentCell(std::min(row + 1, g->rowCount() - 1), k商品名);
        return true;
    }
    g->moveToNextCell();
    return true;
}

void EstimateScreen::DeleteLine()
{
    BoundGrid* g = Grid明細;
    g->commitPendingEdit();
    const int row = g->row();
    if (row < 0 || g->value(row, f商品名).toString().isEmpty()) return;
    const qint64 id = g->rowId(row);
    if (!RunWrite(QStringLiteral("見積書の明細"), [&] { Delete見積明細行(id); })) return;
    g->refresh();
    g->setFocus();
    recalcTotals();
}

void EstimateScreen::placeMemo(const QString& text)
{
    BoundGrid* g = Grid明細;
    g->commitPendingEdit();
    const int row = g->row();
    if (row < 0) return;
    g->setValue(row, f商品名, indent(G.g自社メモインデント数) + text.left(kTextChars));
    for (const QString& f : {f単位, f単価, f数量, f金額}) g->setValue(row, f, f == f単位 ? dbNullText() : dbNullInt());
    g->setValue(row, f非課税, dbBool(false));
    g->setValue(row, fメモ, dbBool(true));
    g->setValue(row, QStringLiteral("Bold"), dbBool(G.g自社メモ太字));
    recalcTotals();
}

void EstimateScreen::recalcTotals()
{
    std::optional<見積書> e = gatherEstimate();
    if (!e) return;
    Calc明細(*e);
    showTotals(*e);
}

void EstimateScreen::showTotals(const 見積書& e)
{
    txt税抜計->setValue(e.税抜計);
    txt税計->setValue(e.税計);
    txt合計->setValue(e.合計);
}

// The payment slip screen's grid over w入金伝票: its columns, the rules
// that run when a cell is taken (the customer of a typed name, the amount's
// limit and zero, the discount tick and its kind), the Enter and typed keys,
// the totals above the grid, and 行削除.
#include "nden.h"

#include "bound_grid.h"
#include "code_helpers.h"
#include "customer_table.h"
#include "db.h"
#include "inputs.h"
#include "money_limits.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QKeyEvent>
#include <QTimer>
#include <optional>

namespace {

const QString f顧客コード = QStringLiteral("顧客コード");
const QString f名称 = QStringLiteral("名称");
const QString f金種 = QStringLiteral("金種");
const QString f入金額 = QStringLiteral("入金額");
const QString f値引き = QStringLiteral("値引き");

// The longest customer name or payment kind, in characters.
constexpr int kTextChars = 40;

// An amount rounded half away from zero to whole yen: the grid shows whole
// yen, and what is stored is what is shown.
Currency wholeYen(const Currency& v)
{
    std::int64_t q = v.raw() / Currency::kScale;
    const std::int64_t r = v.raw() % Currency::kScale;
    if ((r < 0 ? -r : r) * 2 >= Currency::kScale) q += v.raw() < 0 ? -1 : 1;
    return Currency::fromInt(q);
}

bool isEnter(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

void PaymentSlipScreen::buildGrid()
{
    Grid入金 = new BoundGrid(this);
    Grid入金->setObjectName(QStringLiteral("Grid入金"));
    Grid入金->setWriteSubject(QStringLiteral("入金伝票の明細"));
    Grid入金->setGeometry(twRect(150, 2400, 10080, 5040));
    // The row after the last one takes a new payment.
    Grid入金->setAllowAddNew(true);
    Grid入金->installEventFilter(this);
    Grid入金->beforeColUpdate = [this](int row, int col, QVariant& v) { return cellBeforeUpdate(row, col, v); };
    Grid入金->afterColUpdate = [this](int row, int col) { cellChanged(row, col); };
    Grid入金->afterUpdate = [this](int) {
        edited_ = true;
        Calc入金伝票();
    };
    Grid入金->keyDown = [this](QKeyEvent* e) { return gridKey(e); };
    Grid入金->keyPress = [this](const QString& text) { return gridChar(text); };
    connect(Grid入金, &BoundGrid::rowColChange, this, [this](int, int) {
        const int col = Grid入金->col();
        OnOffIme(Grid入金, col == k名称 || col == k金種);
    });
}

void PaymentSlipScreen::setGridColumns()
{
    GridColumn no = GridColumn::of(QStringLiteral("行番号"), QStringLiteral("行番号"), 600);
    no.readOnly = true;
    no.hidden = true;
    GridColumn check = GridColumn::of(QStringLiteral("チェック"), QString(), 360);
    check.tick = true;
    check.hidden = true;
    GridColumn code = GridColumn::of(f顧客コード, QStringLiteral("顧客コード"), 1080);
    code.readOnly = true;
    code.alignment = Qt::AlignRight | Qt::AlignVCenter;
    code.japaneseInput = false;
    GridColumn name = GridColumn::of(f名称, QStringLiteral("名      称"), 4200);
    name.maxChars = kTextChars;
    name.dropDown = GridDropDown{G.gWorkFile, DbKind::Work, QStringLiteral("w入金名称"), {}, f名称, QStringLiteral("名称の選択リスト")};
    GridColumn kind = GridColumn::of(f金種, QStringLiteral("金　　種 "), 1980);
    kind.maxChars = kTextChars;
    kind.dropDown = GridDropDown{G.gWorkFile, DbKind::Work, QStringLiteral("w入金金種"), {}, QStringLiteral("sname"),
                                 QStringLiteral("金種の選択リスト")};
    GridColumn amount = GridColumn::of(f入金額, QStringLiteral("入金額"), 1680);
    amount.currency = true;
    amount.limit = MoneyLimits::kPayment;
    amount.numberFormat = QStringLiteral("#,###");
    amount.alignment = Qt::AlignRight | Qt::AlignVCenter;
    amount.japaneseInput = false;
    GridColumn discount = GridColumn::of(f値引き, QStringLiteral("値引"), 660);
    discount.tick = true;
    discount.alignment = Qt::AlignCenter;
    Grid入金->bind(G.gWorkFile, DbKind::Work, QStringLiteral("w入金伝票"));
    Grid入金->setColumns({no, check, code, name, kind, amount, discount});
}

// Before a cell is taken: an amount is kept in whole yen; one beyond
// ±999,999,999 is refused with a message (the cell keeps what it held, the
// cursor goes back to it); 0 is emptied while the company does not show
// zeros.
bool PaymentSlipScreen::cellBeforeUpdate(int row, int col, QVariant& v)
{
    if (col != k入金額) return true;
    const auto value = Currency::fromDb(v);
    if (!value) return true;  // emptied: no amount
    const Currency kept = wholeYen(*value);
    if (!MoneyLimits::within(kept, MoneyLimits::kPayment)) {
        Grid入金->refuseOutOfRange(row, col);
        return false;
    }
    v = kept.isZero() && !G.g自社単価数量ゼロ表示 ? dbNullInt() : kept.toDb();
    return true;
}

// After a cell was taken: a typed name brings its customer's code, a name
// that no customer bears is emptied with the code (the cursor goes back to
// it), as is one that only a customer of a code past 最大コード bears,
// after the message of DocumentCustomerCode; the discount tick puts "入金値引き" into the kind, or empties it.
void PaymentSlipScreen::cellChanged(int row, int col)
{
    BoundGrid* g = Grid入金;
    if (col == k名称) {
        if (!g->value(row, f名称).toString().isEmpty()) lookUpName(row);
    } else if (col == k値引き) {
        const bool on = dbOn(g->value(row, f値引き));
        g->setValue(row, f金種, on ? QVariant(QString::fromUtf16(入金値引き金種)) : dbNullText());
    }
    if (goBack_) QTimer::singleShot(0, this, [this] { applyGoBack(); });
}

bool PaymentSlipScreen::lookUpName(int row)
{
    BoundGrid* g = Grid入金;
    const QString name = g->value(row, f名称).toString();
    std::optional<CustomerCode> code, longCode;
    const bool read = RunRead(QStringLiteral("顧客マスタ"), [&] {
        Db data = Db::open(G.gDataFile, DbKind::Data);
        code = Seek顧客in入金伝票(data, name);
        if (!code) longCode = FindLongCodeCustomerByName(data, name);
    });
    if (code) {
        g->setValue(row, f顧客コード, *code);
        return true;
    }
    g->setValue(row, f顧客コード, dbNullInt());
    if (read) {
        // A name that only a customer of a longer code has is told as a
        // pick of it is.
        if (longCode) DocumentCustomerCode(*longCode);
        g->setValue(row, f名称, dbNullText());
    }
    // Unread, the name stays without a code: looked up again by the save.
    goBack_ = std::make_pair(row, int(k名称));
    return read;
}

bool PaymentSlipScreen::lookUpUnreadNames()
{
    BoundGrid* g = Grid入金;
    for (int row = 0; row < g->rowCount(); ++row) {
        if (g->value(row, f名称).toString().isEmpty() || !g->value(row, f顧客コード).isNull()) continue;
        goBack_.reset();
        if (lookUpName(row) && !goBack_) continue;
        applyGoBack();
        return false;
    }
    return true;
}

void PaymentSlipScreen::applyGoBack()
{
    if (!goBack_) return;
    const auto [row, col] = *goBack_;
    goBack_.reset();
    Grid入金->setCurrentCell(row, col);
    Grid入金->setFocus();
}

// The grid's row (the row after the last one takes a new payment) and column.
void PaymentSlipScreen::moveToRow(int row, int col)
{
    Grid入金->setCurrentCell(std::min(row, Grid入金->rowCount()), col);
}

// Enter: in the kind of a named row with no kind yet the first payment kind
// is put in; after an amount, and after the discount tick, the cursor goes
// to the next row's name (the row after the last takes a new payment); a
// refused value keeps the cursor in its cell.
bool PaymentSlipScreen::gridKey(QKeyEvent* e)
{
    if (!isEnter(e)) return false;
    BoundGrid* g = Grid入金;
    const int row = g->row(), col = g->col();
    // The other columns take Enter as the grid does: the cell, then the next one.
    if (row < 0 || (col != k顧客コード && col != k名称 && col != k金種 && col != k入金額 && col != k値引き)) return false;
    // What one Enter could not read or write is told once, in one box.
    std::optional<ReadStep> step;
    if (col == k名称) step.emplace();
    g->commitPendingEdit();
    if (g->refusalPending()) return true;  // the cursor goes back to the refused cell
    // A name whose customer could not be read is looked up again, retyped
    // as it was or taken as it stands.
    if (col == k名称 && row < g->rowCount() && !g->value(row, f名称).toString().isEmpty()
        && g->value(row, f顧客コード).isNull() && !goBack_)
        lookUpName(row);
    if (goBack_) {
        applyGoBack();
        return true;
    }
    const bool realRow = row < g->rowCount();
    switch (col) {
    case k名称:
        // A name that could not be written keeps the cursor: it is typed again.
        if (g->writeFailedAt(row, col)) {
            g->setCurrentCell(row, col);
            return true;
        }
        g->setCurrentCell(row, k金種);
        return true;
    case k顧客コード:
        g->setCurrentCell(row, k名称);
        return true;
    case k金種:
        if (realRow && !g->value(row, f名称).toString().isEmpty() && g->value(row, f金種).toString().isEmpty()) {
            QString first;
            if (RunRead(QStringLiteral("入金金種"), [&] {
                    Db work = Db::open(G.gWorkFile, DbKind::Work);
                    first = First入金金種(work);
                })
                && !first.isEmpty())
                g->setValue(row, f金種, first);
        }
        g->setCurrentCell(row, k入金額);
        return true;
    case k入金額:
        if (realRow && g->currencyValue(row, f入金額)) moveToRow(row + 1, k名称);
        else g->setCurrentCell(row, k値引き);
        return true;
    default:  // the discount tick
        moveToRow(row + 1, k名称);
        return true;
    }
}

// Typed characters change no tick (Space flips it, as a click does).
bool PaymentSlipScreen::gridChar(const QString& text)
{
    const int col = Grid入金->col();
    return (col == kチェック || col == k値引き) && text != QStringLiteral(" ");
}

void PaymentSlipScreen::Calc入金伝票()
{
    PaymentTotals t;
    // A total that cannot be read is shown empty; the operator has been told.
    RunRead(QStringLiteral("入金伝票の明細"), [&] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        t = ::Calc入金伝票(work);
    });
    txt合計->setValue(t.合計);
    num入金件数->setValue(Currency::fromInt(t.件数));
}

// 行削除: a row with a customer, a kind or an amount (0 included) goes; the
// rows that carried its customer keep it.
void PaymentSlipScreen::DeleteLine()
{
    BoundGrid* g = Grid入金;
    g->commitPendingEdit();
    const int row = g->row();
    if (row < 0 || row >= g->rowCount()) return;
    入金明細 r;
    const QVariant code = g->value(row, f顧客コード);
    r.顧客コード = int64Of(code);
    r.名称 = g->value(row, f名称).toString();
    r.金種 = g->value(row, f金種).toString();
    r.入金額 = g->currencyValue(row, f入金額);
    if (!IsDeletableRow(r)) return;
    const qint64 id = g->rowId(row);
    if (!RunWrite(QStringLiteral("入金伝票の明細"), [&] {
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            Delete入金伝票WorkRow(work, id);
        }))
        return;
    edited_ = true;
    g->refresh();
    g->setCurrentCell(std::min(row, g->rowCount()), k名称);
    g->setFocus();
    Calc入金伝票();
}

void PaymentSlipScreen::placeCustomer(CustomerCode code, const QString& name)
{
    BoundGrid* g = Grid入金;
    g->commitPendingEdit();
    int row = g->row();
    if (row < 0) row = g->rowCount();  // no current row: a new one
    g->setValue(row, f顧客コード, code);
    g->setValue(row, f名称, textOrNull(name.left(kTextChars)));
    g->setCurrentCell(row, k金種);
}

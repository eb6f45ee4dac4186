// The estimate screen's header and customer block: clearing the screen to a
// new estimate, the lists behind the combos, the customer fill, the staff
// and honorific registration, the estimate number's leave rule and
// stepping, the field events, and reading a stored estimate into the screen
// and gathering it back.
#include "mitumori.h"

#include "bound_grid.h"
#include "line_grid.h"
#include "busy_panel.h"
#include "clock.h"
#include "code_helpers.h"
#include "code_words.h"
#include "counters.h"
#include "customer.h"
#include "customer_table.h"
#include "entry_check.h"
#include "estimate_work.h"
#include "inputs.h"
#include "shared_state.h"
#include "write_guard.h"

#include <QFrame>
#include <QTimer>

namespace {

// A condition's box: its first entry when the list has one (a stored Null
// or a new estimate), else it keeps its text.
void firstEntry(ComboBox* c)
{
    if (c->count() > 0) c->setText(c->itemText(0), false);
}

}  // namespace

bool EstimateScreen::sameNumber(const QString& a, const QString& b) { return SameDocumentNumber(a, b, estimateNumber); }

void EstimateScreen::FormInit()
{
    applyDateForm();
    setGridColumns();
    const bool tax = G.g自社税計算;
    for (QWidget* w : {Cn税, Cn税抜計, Cn税処理}) w->setVisible(tax);
}

QString EstimateScreen::slipNumber() const { return txt売上伝票番号->text(); }

void EstimateScreen::Clear見積書(bool full)
{
    FormInit();
    if (full) {
        txt伝票番号->clear();
        heldNumber_.clear();
        unread_ = false;
    }
    {
        BusyScope busy(*FrmEntryMsg, QStringLiteral("画面クリア処理中です･･･"));
        for (TextBox* t : {txtふりがな, txt住所1, txt住所2, txt電話番号, txt顧客コード, txt郵便番号, txt売上伝票番号}) t->clear();
        txt日付->clear();
        txt日付->setDate(Clock::today());
        for (ComboBox* c : {cmb敬称, cmb顧客名, cmb税区分, cmb税端数, cmb担当, cmbランク}) c->setText(QString(), false);
        cmbQC->setText(G.g自社クイック読込, false);
        RunWrite(QStringLiteral("見積書の明細"), [] { Clear見積明細(bookOf(G)); });
        // The first entries, not the company's settings: a customer brings its own.
        cmb税区分->setItems(CustomerBlock::taxKinds());
        cmb税区分->setText(税区分::外税.toString(), false);
        cmb税端数->setItems(CustomerBlock::taxRoundings());
        cmb税端数->setText(税端数::切り捨て.toString(), false);
        for (NumberBox* n : {txt合計, txt税抜計, txt税計}) n->setValue(std::nullopt);
        txt納期->clear();
        if (full) readLists();
        for (ComboBox* c : {cmb支払条件, cmb受渡場所, cmb有効期限}) firstEntry(c);
        Frm見積条件->hide();
        Grid明細->refresh();
    }
    lines_->forgetGoBack();
    block_->shownEmpty();
    customer_->forget();
    dirty_ = false;
}

void EstimateScreen::Clear個人情報_見積()
{
    block_->clear();
    for (ComboBox* c : {cmb顧客名, cmb担当}) c->setText(QString(), false);
    block_->resetTax(G);
    // The hidden code follows the name: no name, no customer.
    txt顧客コード->clear();
    customer_->forget();
}

void EstimateScreen::readLists()
{
    AddCmd顧客名in見積();
    RunRead(QStringLiteral("商品マスタ"), [] { Read商品名in見積(bookOf(G)); });
    Read担当in見積();
    Read敬称in見積();
    RunRead(QStringLiteral("単位"), [] { Read単位in見積(bookOf(G)); });
    Readランクin見積();
    Read支払条件();
}

void EstimateScreen::AddCmd顧客名in見積()
{
    // Without customers the list keeps what it held.
    std::vector<NamedCustomer> list;
    if (RunRead(QStringLiteral("顧客マスタ"), [&] { list = ReadEstimateCustomers(bookOf(G)); })) customer_->setList(list);
}

void EstimateScreen::Read担当in見積()
{
    QStringList names;
    if (RunRead(QStringLiteral("担当"), [&] { names = ReadEstimateCodeNames(bookOf(G), QStringLiteral("担当")); })) cmb担当->setItems(names);
}

void EstimateScreen::Read敬称in見積()
{
    QStringList names;
    if (RunRead(QStringLiteral("敬称"), [&] { names = ReadEstimateCodeNames(bookOf(G), QStringLiteral("敬称")); })) cmb敬称->setItems(names);
}

void EstimateScreen::Readランクin見積()
{
    QStringList names;
    if (RunRead(QStringLiteral("見積ランク"), [&] { names = ReadEstimateCodeNames(bookOf(G), QStringLiteral("見積ランク")); }))
        cmbランク->setItems(names);
}

void EstimateScreen::Read支払条件()
{
    const std::pair<ComboBox*, const char16_t*> kinds[] = {
        {cmb有効期限, u"有効期限"}, {cmb支払条件, u"支払条件"}, {cmb受渡場所, u"受渡場所"}};
    for (const auto& [box, kind] : kinds) {
        QStringList names;
        if (!RunRead(QString::fromUtf16(kind), [&] { names = ReadEstimateCodeNames(bookOf(G), QString::fromUtf16(kind)); })) continue;
        // A kind without entries keeps the list it had.
        if (!names.isEmpty()) box->setItems(names);
    }
}

// --- The customer -----------------------------------------------------------

void EstimateScreen::rereadCodeList(ComboBox* box)
{
    if (box == cmb敬称) Read敬称in見積();
    else Read担当in見積();
}

// --- The estimate number -----------------------------------------------------

void EstimateScreen::setNewNumber()
{
    txt伝票番号->setText(Exec採番(bookOf(G), G, QStringLiteral("見積書番号"), QStringLiteral("Get")).toString());
    heldNumber_ = txt伝票番号->text();
    unread_ = false;
}

// Whether the estimate on the screen may give way to another: asked (No
// preselected) when something was typed since it was read or cleared.
bool EstimateScreen::mayReplaceEstimate()
{
    return !dirty_ || ShowMsg(QStringLiteral("クリア"), QStringLiteral("確認"), QString());
}

// Leaving the number box: an empty box takes the next free number; another
// number than the one the screen holds is read (a number without an
// estimate leaves a cleared estimate under it), after asking when what it
// would clear was typed; No keeps the estimate under its own number.
void EstimateScreen::numberLeft()
{
    if (txt伝票番号->text().trimmed().isEmpty()) {
        setNewNumber();
        return;
    }
    if (sameNumber(txt伝票番号->text(), heldNumber_)) return;
    if (dirty_) {
        // The question waits until the focus has moved (a box shown while it
        // moves would take the click that moved it): by then a command may
        // have read the number or kept the estimate, and nothing is asked.
        QTimer::singleShot(0, this, [this] {
            if (sameNumber(txt伝票番号->text(), heldNumber_) || txt伝票番号->hasFocus()) return;
            if (!mayReplaceEstimate()) {
                keepHeldNumber();
                return;
            }
            Read見積書();
        });
        return;
    }
    Read見積書();
}

void EstimateScreen::stepTo(qlonglong number)
{
    if (!mayReplaceEstimate()) return;
    txt伝票番号->setText(QString::number(number));
    Read見積書();
    txt日付->setFocus();
}

void EstimateScreen::cmdMonBef()
{
    bool ok = false;
    const qlonglong n = txt伝票番号->text().trimmed().toLongLong(&ok);
    if (!ok) return;  // empty or not a whole number: nothing to step from
    stepTo(n - 1);
}

void EstimateScreen::cmdMonNext()
{
    bool ok = false;
    const qlonglong n = txt伝票番号->text().trimmed().toLongLong(&ok);
    if (!ok) return;
    stepTo(n + 1);
}

// --- Field events --------------------------------------------------------------

void EstimateScreen::dateChanged()
{
    dirty_ = true;
    if (!txt日付->date()) txt日付->setDate(Clock::today());
    // The tax rate follows the date.
    recalcTotals();
}

// --- Reading and gathering an estimate ---------------------------------------------

void EstimateScreen::Read見積書()
{
    Clear見積書(false);
    const QString number = txt伝票番号->text();
    heldNumber_ = number;
    unread_ = false;
    const auto n = estimateNumber(number);
    if (!n) return;
    std::optional<見積書> e;
    bool read = false;
    {
        BusyScope busy(*FrmEntryMsg, QStringLiteral("読込中です･･･"));
        read = RunRead(QStringLiteral("見積書"), [&] {
            Db db = Db::open(G.gDataFile, DbKind::Data);
            e = ::Read見積書(db, G, *n);
        });
    }
    unread_ = !read;
    if (!read) return;  // told; a save reads the number again instead of writing
    if (e) showEstimate(*e);
    dirty_ = false;
}

void EstimateScreen::showEstimate(const 見積書& e)
{
    auto put = [](TextBox* box, const QString& v) {
        if (!v.isNull()) box->setText(v);
    };
    auto choose = [](ComboBox* box, const QString& v) {
        if (!v.isNull()) box->setText(v, false);
    };
    txt伝票番号->setText(e.伝票番号);
    heldNumber_ = e.伝票番号;
    if (e.日付.isValid()) txt日付->setDate(e.日付);
    customer_->showCode(e.顧客コード);
    choose(cmb顧客名, e.顧客名);
    choose(cmb敬称, e.敬称);
    put(txtふりがな, e.ふりがな);
    choose(cmb担当, e.担当者);
    put(txt郵便番号, e.郵便番号);
    put(txt住所1, e.住所1);
    put(txt住所2, e.住所2);
    cmb税区分->setText(e.税区分, false);
    cmbランク->setText(e.ランク.isNull() ? QString() : e.ランク, false);
    cmb税端数->setText(e.税端数, false);
    put(txt電話番号, e.電話番号);
    if (e.納期.isValid()) txt納期->setDate(e.納期);
    else txt納期->clear();
    for (const auto& [box, v] : {std::pair{cmb支払条件, e.支払条件}, std::pair{cmb受渡場所, e.受渡場所},
                                 std::pair{cmb有効期限, e.有効期限}}) {
        if (v.isNull()) firstEntry(box);
        else box->setText(v, false);
    }
    txt売上伝票番号->setText(e.売上伝票番号 ? QString::number(*e.売上伝票番号) : QString());
    cmbQC->setText(e.クイック読込, false);
    RunWrite(QStringLiteral("見積書の明細"), [&] { Write見積明細(bookOf(G), e.明細); });
    Grid明細->refresh();
    showTotals(e);
    block_->shownFromDocument();
    if (e.顧客コード) customer_->hold(*e.顧客コード, e.顧客名);
}

std::optional<見積書> EstimateScreen::gatherEstimate()
{
    std::vector<見積明細> lines;
    if (!RunRead(QStringLiteral("見積書の明細"), [&] { lines = Read見積明細(bookOf(G)); })) return std::nullopt;
    見積書 e;
    e.伝票番号 = txt伝票番号->text();
    e.日付 = txt日付->date().value_or(QDate());
    e.顧客コード = customer_->code();
    e.顧客名 = cmb顧客名->text();
    block_->gather(e);
    e.担当者 = cmb担当->text();
    e.ランク = cmbランク->text();
    e.税抜計 = txt税抜計->value();
    e.税計 = txt税計->value();
    e.合計 = txt合計->value();
    e.納期 = txt納期->date().value_or(QDate());
    e.支払条件 = cmb支払条件->text();
    e.受渡場所 = cmb受渡場所->text();
    e.有効期限 = cmb有効期限->text();
    e.売上伝票番号 = boxNumber(txt売上伝票番号->text());
    e.明細 = std::move(lines);
    e.customerHeld = customer_->holds(e.顧客コード, e.顧客名);
    return e;
}

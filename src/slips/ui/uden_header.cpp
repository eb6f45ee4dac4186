// The slip screen's header and customer block: clearing the screen to a new
// slip, the lists behind the combos, the customer fill, the staff and
// honorific registration, the slip number's keys and stepping, the field
// events, and reading a stored slip into the screen and gathering it back.
#include "uden.h"

#include "bound_grid.h"
#include "line_grid.h"
#include "busy_panel.h"
#include "clock.h"
#include "code_helpers.h"
#include "counters.h"
#include "customer.h"
#include "customer_table.h"
#include "customers.h"
#include "inputs.h"
#include "messages.h"
#include "shared_state.h"
#include "uden_tables.h"
#include "write_guard.h"

// Places the date box for the current date form and sets the grid's columns; Clear売上伝票 runs it
// first, so each clear or read follows the current date form.
void SalesSlipScreen::FormInit()
{
    applyDateForm();
    setGridColumns();
}

// full false keeps the number box, heldNumber_ and the combo lists, as reading a slip needs; full
// true empties the number and reads the lists again.
void SalesSlipScreen::Clear売上伝票(bool full)
{
    FormInit();
    if (full) {
        txt伝票番号->clear();
        heldNumber_.clear();
    }
    {
        BusyScope busy(*FrmEntryMsg, QStringLiteral("画面クリア処理中です･･･"));
        txt日付->clear();
        txt日付->setDate(Clock::today());
        RunWrite(QStringLiteral("売上伝票の明細"), [] { Clear伝票明細(); });
        Clear個人情報_売上伝票();
        for (NumberBox* n : {txt税計, txt税抜計, txt合計}) n->setValue(std::nullopt);
        slipTime_.reset();
        txt見積番号->clear();
        txt顧客コード->clear();
        if (full) readLists();
        Grid明細->refresh();
    }
    lines_->forgetGoBack();
    // Cleared last, after every box change above, so that a handler those changes may fire, such
    // as dateChanged, cannot leave the empty slip counted as typed.
    dirty_ = false;
}

void SalesSlipScreen::Clear個人情報_売上伝票()
{
    block_->clear();
    for (ComboBox* c : {cmb顧客名, cmb担当}) c->setText(QString(), false);
    txt入金->setValue(std::nullopt);
    txt見積番号->clear();
    // The quick-list choice and the tax settings go back to the defaults held in G, not to empty.
    cmbQC->setText(G.g自社クイック読込, false);
    block_->resetTax(G);
    customer_->forget();
}

void SalesSlipScreen::readLists()
{
    AddCmd顧客名();
    Read担当();
    Read敬称();
    RunRead(QStringLiteral("商品マスタ"), [] { Read商品名(); });
    RunRead(QStringLiteral("単位"), [] { Read単位(); });
}

void SalesSlipScreen::AddCmd顧客名()
{
    // With no customer on the quick list the list keeps what it held.
    std::vector<NamedCustomer> list;
    if (RunRead(QStringLiteral("顧客マスタ"), [&] { list = ReadQuickCustomers(); })) customer_->setList(list);
}

void SalesSlipScreen::Read担当()
{
    QStringList names;
    if (RunRead(QStringLiteral("担当"), [&] { names = ReadCodeNames(QStringLiteral("担当")); })) cmb担当->setItems(names);
}

void SalesSlipScreen::Read敬称()
{
    QStringList names;
    if (RunRead(QStringLiteral("敬称"), [&] { names = ReadCodeNames(QStringLiteral("敬称")); })) cmb敬称->setItems(names);
}

// --- The customer -----------------------------------------------------------

void SalesSlipScreen::rereadCodeList(ComboBox* box)
{
    if (box == cmb敬称) Read敬称();
    else Read担当();
}

// --- The slip number ---------------------------------------------------------

void SalesSlipScreen::setNewNumber()
{
    // Exec採番 with Get supplies the next slip number; holding it lets numberIsHeld treat the new
    // slip as the one on the screen, so saving needs no read first.
    txt伝票番号->setText(Exec採番(bookOf(G), G, QStringLiteral("売伝番号"), QStringLiteral("Get")).toString());
    heldNumber_ = txt伝票番号->text();
}

bool SalesSlipScreen::mayReplaceSlip()
{
    return !dirty_ || ShowMsg(QStringLiteral("クリア"), QStringLiteral("確認"), QString());
}

void SalesSlipScreen::numberKey()
{
    // Example: an empty box takes a new number; 120 typed over unsaved typing asks first, and No
    // calls keepHeldNumber and returns before the focus moves to the date.
    if (txt伝票番号->text().trimmed().isEmpty()) {
        setNewNumber();
    } else if (!mayReplaceSlip()) {
        keepHeldNumber();
        return;
    } else {
        Read売上伝票();
    }
    txt日付->setFocus();
}

void SalesSlipScreen::stepTo(qlonglong number)
{
    if (!mayReplaceSlip()) return;
    txt伝票番号->setText(QString::number(number));
    Read売上伝票();
    txt日付->setFocus();
}

void SalesSlipScreen::cmdMonBef()
{
    const QString t = txt伝票番号->text().trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok) return;  // not a whole number: nothing to step from
    // Example: from 1, 0 or -3 the box shows 1 and the focus moves on, without asking and without
    // reading slip 1; from 120, stepTo(119) asks and reads.
    if (n <= 1) {
        txt伝票番号->setText(QStringLiteral("1"));
        txt日付->setFocus();
        return;
    }
    stepTo(n - 1);
}

void SalesSlipScreen::cmdMonNext()
{
    const QString t = txt伝票番号->text().trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok) return;
    // No upper bound is applied here: 120 steps to 121, and a number without a stored slip reads
    // as a cleared slip.
    stepTo(n + 1);
}

// --- Field events --------------------------------------------------------------

void SalesSlipScreen::closingDayChanged()
{
    dirty_ = true;
    // 0 stands for no closing day; the box refuses a day above 31.
    const auto v = txt締日->value();
    // Example: 0 empties the box, since 0 stands for no closing day.
    if (v && *v < Currency::fromInt(1)) txt締日->setValue(std::nullopt);
}

void SalesSlipScreen::dateChanged()
{
    dirty_ = true;
    if (!txt日付->date()) txt日付->setDate(Clock::today());
    // The tax rate follows the date.
    recalcTotals();
}

void SalesSlipScreen::placePostal(const QString& code, const QString& address)
{
    // What a lookup brings in holds to the boxes' limits as typing does.
    txt郵便番号->setText(code.left(txt郵便番号->maxChars()));
    // Example: the address box's limit of 40, set when it is built, keeps the first 40 characters
    // of a longer address; the postal code is cut the same way at 14.
    txt住所1->setText(address.left(txt住所1->maxChars()));
    block_->typedByOperator(CustomerField::郵便番号 | CustomerField::住所1);
    dirty_ = true;
}

// --- Reading and gathering a slip --------------------------------------------------

void SalesSlipScreen::Read売上伝票()
{
    // A reduced clear keeps the typed number and the lists; heldNumber_ takes the box text before
    // any check, so text that is not a slip number is held unchanged.
    Clear売上伝票(false);
    const QString number = txt伝票番号->text();
    const auto n = slipNumber(number);
    heldNumber_ = number;
    if (!n) return;
    std::optional<売上伝票> slip;
    bool read = false;
    {
        BusyScope busy(*FrmEntryMsg, QStringLiteral("読込中です･･･"));
        read = RunRead(QStringLiteral("売上伝票"), [&] {
            Db db = Db::open(G.gDataFile, DbKind::Data);
            slip = ::Read売上伝票(db, G, *n);
        });
    }
    if (!read) {
        // Nothing is held: a save first reads the number again.
        heldNumber_.clear();
        return;
    }
    if (slip) showSlip(*slip);
    dirty_ = false;
}

void SalesSlipScreen::showSlip(const 売上伝票& s)
{
    txt伝票番号->setText(s.伝票番号);
    // The held number is the stored slip's own text, which numberIsHeld compares with the box
    // through sameNumber.
    heldNumber_ = s.伝票番号;
    txt日付->setDate(s.日付);
    slipTime_ = s.時刻.isValid() ? std::optional<QTime>(s.時刻) : std::nullopt;
    customer_->showCode(s.顧客コード);
    cmb顧客名->setText(s.顧客名, false);
    txtふりがな->setText(s.ふりがな);
    cmb担当->setText(s.担当者, false);
    txt見積番号->setText(s.見積番号 ? QString::number(*s.見積番号) : QString());
    txt郵便番号->setText(s.郵便番号);
    txt住所1->setText(s.住所1);
    txt住所2->setText(s.住所2);
    cmb税区分->setText(s.税区分, false);
    cmb税処理->setText(s.税処理, false);
    cmb税端数->setText(s.税端数, false);
    txt電話番号->setText(s.電話番号);
    txt締日->setValue(s.締日 ? std::optional<Currency>(Currency::fromInt(*s.締日)) : std::nullopt);
    cmb敬称->setText(s.敬称, false);
    cmbQC->setText(s.クイック読込, false);
    txt入金->setValue(s.入金);
    // The stored lines go into w売伝明細 before the refresh, since the grid shows that table.
    RunWrite(QStringLiteral("売上伝票の明細"), [&] { Write伝票明細(s.明細); });
    Grid明細->refresh();
    showTotals(s);
    block_->shownFromDocument();
    // customer_ holds the code and name, which gatherSlip checks for customerHeld; a slip without
    // a customer code holds nothing here.
    if (s.顧客コード) customer_->hold(*s.顧客コード, s.顧客名);
}

std::optional<売上伝票> SalesSlipScreen::gatherSlip()
{
    std::vector<売上明細> lines;
    // The lines are read first: when the work table cannot be read there is no slip, and
    // recalcTotals, checkedSlip and the print commands stop.
    if (!RunRead(QStringLiteral("売上伝票の明細"), [&] { lines = Read伝票明細(); })) return std::nullopt;
    売上伝票 s;
    s.伝票番号 = txt伝票番号->text();
    // An empty date or a missing time becomes a null QDate or QTime rather than a refusal; the
    // totals are taken as the boxes show them, not recomputed.
    s.日付 = txt日付->date().value_or(QDate());
    s.時刻 = slipTime_.value_or(QTime());
    s.顧客コード = customer_->code();
    s.顧客名 = cmb顧客名->text();
    block_->gather(s);
    s.担当者 = cmb担当->text();
    s.税抜計 = txt税抜計->value();
    s.税計 = txt税計->value();
    s.合計 = txt合計->value();
    s.入金 = txt入金->value();
    s.見積番号 = boxNumber(txt見積番号->text());
    s.明細 = std::move(lines);
    s.customerHeld = customer_->holds(s.顧客コード, s.顧客名);
    return s;
}

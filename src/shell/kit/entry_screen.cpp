/*
 * Implements what the entry screens share: the date form by the company's year setting, the
 * command bar, step and hint buttons, and the wiring of the customer picker, customer block and
 * line grid. The picker reaches the block only through the hooks made in makeCustomer(): a load
 * fills the block, an emptied name clears it, a failed read marks it unread, and the totals are
 * recomputed after a load or an emptied name. The screen's eventFilter hands events to
 * entryBoxEvent(), which sends leaving the name box to the picker, the postal code box to the
 * block, and the staff and honorific boxes to CodeListBoxLeft. dirty_ is set by operator edits,
 * grid edits, loads, memos and deleted lines, and never by text the code sets itself.
 */
#include "entry_screen.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "form_layout.h"
#include "left_box.h"
#include "line_grid.h"
#include "lookups.h"
#include "messages.h"
#include "navigation.h"
#include "picture_button.h"
#include "twips.h"
#include "shared_state.h"
#include "write_guard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QFrame>

#include <algorithm>

// The keypad modifier is masked out, so a keypad key such as the keypad Enter still counts as
// pressed alone; Shift, Ctrl or Alt make it not plain.
bool PlainKey(const QKeyEvent* e) { return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }
bool EnterKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// Only the exact text "西暦" gives Western dates; any other value, an empty one included, gives the
// era form.
bool WesternDates() { return G.g自社年号 == QStringLiteral("西暦"); }

void SetDocumentDateForm(DateBox* box, bool western)
{
    if (western) box->setFormats(QStringLiteral("yy/mm/dd"), QStringLiteral("yyyy年 mm月"));
    else box->setFormats(QStringLiteral("ggg ee年mm月dd日"), QStringLiteral("ggg ee年 mm月"));
}

DateFrame AddDateFrame(QWidget* parent, const QString& frameName)
{
    DateFrame d;
    d.frame = new QWidget(parent);
    d.frame->setObjectName(frameName);
    addLabel(d.frame, QStringLiteral("日付"), 60, 45, 570, 330);
    d.box = new DateBox(d.frame);
    d.box->setObjectName(QStringLiteral("txt日付"));
    return d;
}

void PlaceDateFrame(const DateFrame& d, bool western, int x, ByYearForm frameWidth, ByYearForm boxWidth)
{
    SetDocumentDateForm(d.box, western);
    // Only the widths follow the year form; the frame's top (135) and height (450) and the box's
    // place inside the frame are the same for both forms.
    d.frame->setGeometry(twRect(x, 135, western ? frameWidth.western : frameWidth.era, 450));
    d.box->setGeometry(twRect(660, 45, western ? boxWidth.western : boxWidth.era, 360));
}

EntryScreen::EntryScreen(const QString& formName) : Screen(formName)
{
    setSizeTwips(10380, 7560);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(p);
    setAutoFillBackground(true);
}

PictureButton* EntryScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }
TextBox* EntryScreen::box(const QString& name) const { return findChild<TextBox*>(name); }
ComboBox* EntryScreen::combo(const QString& name) const { return findChild<ComboBox*>(name); }
NumberBox* EntryScreen::numberBoxNamed(const QString& name) const { return findChild<NumberBox*>(name); }
QString EntryScreen::customerCode() const { return txt顧客コード->text(); }

// The block is made before the picker, because the picker's hooks reach it through block_.
void EntryScreen::makeCustomer(TextBox* codeBox, ComboBox* nameBox, int nameChars, bool typedNameIsCurrent,
                               const CustomerBoxes& boxes)
{
    nameChars_ = nameChars;
    block_.emplace(boxes);
    CustomerPicker::Hooks hooks;
    // G is passed as the company settings, which fill the tax settings that the customer leaves
    // empty.
    hooks.loaded = [this](const CustomerRecord& c) {
        block_->show(c, G);
        // The tax settings may have changed with the customer.
        recalcTotals();
    };
    hooks.emptied = [this] {
        clearCustomer();
        recalcTotals();
    };
    // Marks the block unread, so that customerReadForSave() reads the name again before a save, a
    // handover or a print.
    hooks.unread = [this] { block_->customerUnread(); };
    hooks.typedNameIsCurrent = typedNameIsCurrent;
    customer_.emplace(codeBox, nameBox, nameChars, std::move(hooks));
}

QList<PictureButton*> EntryScreen::addCommandBar(const QList<ButtonDef>& own, const char16_t* menuCaption)
{
    // The screen's own buttons come first, then the shared ones; inKeyOrder then lays all of them
    // out by key.
    QList<ButtonDef> defs = own;
    defs.append({{u"cmd戻る", u"戻る", "back", u"F1"}, {u"cmdメニュー", menuCaption, "menu", u"F2"},
                 {u"cmd登録", u"登録", "save", u"F5"}, {u"cmd削除", u"削除", "delete", u"F6"},
                 {u"cmdメモ", u"メモ", "memo", u"F7"}, {u"cmdクリア", u"クリア", "clear", u"F9"},
                 {u"cmd行削除", u"行削除", "delete", u"F12"}, {u"cmd閉じる", u"閉じる", "close", u"ESC"}});
    const QList<PictureButton*> bar = addButtonRow(this, inKeyOrder(defs), 150, 3450, 765, 780, 780);
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9));
        // Click focus keeps the buttons out of the Tab and Enter walk through the boxes.
        b->setFocusPolicy(Qt::ClickFocus);
    }
    // Of the bar, only 閉じる is connected here; the function-key table from withEntryKeys() runs the
    // others' commands.
    connect(button(QStringLiteral("cmd閉じる")), &PictureButton::clicked, this, [this] { CloseForm(this); });
    return bar;
}

void EntryScreen::addStepButtons(const std::function<void()>& before, const std::function<void()>& next)
{
    auto* b = new PictureButton(QString(), QStringLiteral("back"), this);
    b->setObjectName(QStringLiteral("cmdMonBef"));
    b->setToolTip(QStringLiteral("前伝票"));
    b->setGeometry(twRect(150, 135, 600, 450));
    auto* n = new PictureButton(QString(), QStringLiteral("forward"), this);
    n->setObjectName(QStringLiteral("cmdMonNext"));
    n->setToolTip(QStringLiteral("次伝票"));
    n->setGeometry(twRect(765, 135, 600, 450));
    for (PictureButton* p : {b, n}) p->setFocusPolicy(Qt::ClickFocus);
    connect(b, &PictureButton::clicked, this, before);
    connect(n, &PictureButton::clicked, this, next);
}

void EntryScreen::addHintButton()
{
    auto* hint = new PictureButton(QString(), QStringLiteral("hint"), this);
    hint->setObjectName(QStringLiteral("cmdHint"));
    hint->setFocusPolicy(Qt::ClickFocus);
    hint->setGeometry(twRect(9690, 135, 540, 480));
    connect(hint, &PictureButton::clicked, this, [this] { ShowHint(this, QStringLiteral("cmdHint")); });
}

NumberBox* EntryScreen::addTotalBox(QWidget* parent, const QString& name, const QRect& r)
{
    auto* n = new NumberBox(parent);
    n->setObjectName(name);
    n->setDisplayFormat(QStringLiteral("#,##0"));
    n->setReadOnly(true);
    n->setFocusPolicy(Qt::NoFocus);
    n->setAlignment(Qt::AlignRight);
    n->setGeometry(r);
    return n;
}

void EntryScreen::watchCustomerBoxes()
{
    // An editable combo box's focus events reach its line edit, so both the combo and its line
    // edit are filtered; otherwise leaving a box might go unseen.
    for (QWidget* w : {static_cast<QWidget*>(cmb担当), static_cast<QWidget*>(cmb顧客名),
                       static_cast<QWidget*>(cmb敬称), static_cast<QWidget*>(txt郵便番号)})
        w->installEventFilter(this);
    for (ComboBox* c : {cmb担当, cmb顧客名, cmb敬称})
        if (c->lineEdit()) c->lineEdit()->installEventFilter(this);
    for (TextBox* t : {txtふりがな, txt電話番号, txt郵便番号, txt住所1, txt住所2})
        connect(t, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
    for (ComboBox* c : {cmb担当, cmb顧客名, cmb敬称, cmbQC})
        connect(c, &ComboBox::textChangedByOperator, this, [this] { dirty_ = true; });
}

void EntryScreen::makeLines(const QString& caption, std::function<void()> unitsChanged)
{
    LineGrid::Hooks hooks;
    hooks.unitsChanged = std::move(unitsChanged);
    hooks.cellTaken = [this] { recalcTotals(); };
    lines_ = new LineGrid(this, caption, std::move(hooks));
    Grid明細 = lines_->grid();
    // Any cell update of the grid marks the document as typed, whatever the row.
    Grid明細->afterUpdate = [this](int) { dirty_ = true; };
}

void EntryScreen::addBusyPanel()
{
    FrmEntryMsg = new BusyPanel(this);
    FrmEntryMsg->setObjectName(QStringLiteral("FrmEntryMsg"));
}

void EntryScreen::entryBoxEvent(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && (obj == cmb顧客名 || obj == cmb顧客名->lineEdit())) {
        const auto reason = static_cast<const QFocusEvent*>(e)->reason();
        // Focus that comes back from the box's drop-down list or from another window is not a new
        // entry. Resetting here would let the picker repeat a refusal or a failed read it has
        // already told.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) customer_->nameEntered();
    }
    // LeftBox gives the box of the four that was just left, or nothing.
    if (QWidget* left = LeftBox(obj, e, {cmb顧客名, cmb敬称, cmb担当, txt郵便番号})) {
        if (left == cmb顧客名) {
            customer_->nameLeft();
        } else if (left == txt郵便番号) {
            block_->postalCodeLeft();
        } else {
            // Only cmb敬称 and cmb担当 remain at this point, and both are combo boxes.
            auto* box = static_cast<ComboBox*>(left);
            CodeListBoxLeft(box, box == cmb敬称 ? QStringLiteral("敬称") : QStringLiteral("担当"), nameChars_,
                            [this, box] { rereadCodeList(box); });
        }
    }
    if (obj == Grid明細 && e->type() == QEvent::FocusIn) {
        const int col = Grid明細->col();
        // The input method is on only in columns 2 and 4: for example, entering column 4 turns it
        // on and entering column 3 turns it off.
        OnOffIme(Grid明細, col == 2 || col == 4);
    }
}

std::optional<bool> EntryScreen::entryKey(const QKeyEvent* e, std::initializer_list<const DateBox*> calendars)
{
    // The function-key table is asked first. Returning nothing for other keys lets the screen
    // handle its own keys.
    if (const auto taken = keys_.press(e)) return taken;
    if (e->key() == Qt::Key_Escape) return escapeKey(calendars);
    return std::nullopt;
}

void EntryScreen::focusBox(QWidget* box) { box->setFocus(); }
void EntryScreen::focusLine(int row) { lines_->focusLine(row); }

void EntryScreen::hideSavePanel()
{
    SelEnt->hide();
    repaint();
}

std::vector<FunctionKey> EntryScreen::withEntryKeys(std::vector<FunctionKey> own)
{
    own.insert(own.end(), {
        {Qt::Key_F1, u"cmd戻る", [this] { BackForm(this); }},
        {Qt::Key_F2, u"cmdメニュー", [this] { ShowMenu(this); }},
        {Qt::Key_F5, u"cmd登録", [this] { showSavePanel(); }},
        {Qt::Key_F6, u"cmd削除", [this] { deleteDocument(); }},
        {Qt::Key_F7, u"cmdメモ", [this] { lookUpMemo(); }},
        {Qt::Key_F9, u"cmdクリア", [this] { clearToNew(); }},
        {Qt::Key_F12, u"cmd行削除", [this] { DeleteLine(); }},
    });
    return own;
}

void EntryScreen::showNextNumber(const QString& number)
{
    // The lists read again: what could not be read is told once.
    ReadStep clearing;
    clearDocument();
    txt伝票番号->setText(number);
    heldNumber_ = number;
    txt伝票番号->setFocus();
}

void EntryScreen::keepHeldNumber()
{
    // After a failed read heldNumber_ is empty, and the box keeps what was typed.
    if (!heldNumber_.isEmpty()) txt伝票番号->setText(heldNumber_);
    txt伝票番号->setFocus();
    // Selecting the number lets the next typed number replace it.
    txt伝票番号->selectAll();
}

void EntryScreen::clearToNew()
{
    // The lists and the number: what could not be read is told once.
    ReadStep clearing;
    clearDocument();
    setNewNumber();
    txt伝票番号->setFocus();
}

bool EntryScreen::escapeKey(std::initializer_list<const DateBox*> calendars)
{
    // The order matters: the save panel takes Esc first, then a cell being edited, then an open
    // calendar, and only then does the screen close.
    if (SelEnt->isVisible()) {
        hideSavePanel();
        txt伝票番号->setFocus();
        return true;
    }
    // Returning false lets the grid handle this Esc, which leaves the cell; the screen stays open.
    if (Grid明細->isEditing()) return false;  // Esc first leaves the cell being edited
    for (const DateBox* d : calendars)
        if (d->isCalendarVisible()) return false;
    ScreenRegistry::unload(this);
    return true;
}

void EntryScreen::loadCustomer(CustomerCode code)
{
    // A failed read or a customer no longer stored changes nothing, so dirty_ is left as it was.
    if (customer_->load(code) == CustomerLookup::Loaded) dirty_ = true;
}

bool EntryScreen::customerReadForSave(const QString& saving, const QString& act)
{
    // Worked cases: when the block is unread and the read-again finds no customer, the result is
    // true. When the customer is loaded, or the block only changed unseen, the message is shown
    // and the result is false. When the read fails again, the result is false with no further
    // message.
    if (!block_->unread() && !block_->changedUnseen()) return true;
    // The box that follows is over the screen, not over the save panel.
    hideSavePanel();
    if (block_->unread()) {
        switch (customer_->readAgain(saving, act)) {
        case CustomerLookup::NotStored:
            // A new customer: the block is what the operator gave.
            return true;
        case CustomerLookup::ReadFailed:
            // Told, with the document kept.
            focusBox(cmb顧客名);
            return false;
        case CustomerLookup::Loaded:
            // Loading refills the block, so control falls through to the message about the changed
            // block.
            break;
        }
    }
    // The block changed under the operator's eyes: it is checked first.
    ShowMsg読込直し(QStringLiteral("顧客マスタ"), saving, act);
    // The change has now been shown, so the next save goes on unless the customer becomes unread
    // again.
    block_->seen();
    focusBox(cmb顧客名);
    return false;
}

void EntryScreen::lookUpCustomer(bool byKana)
{
    if (customer_->lookUp(byKana)) dirty_ = true;
}

void EntryScreen::lookUpMemo()
{
    if (const auto text = PickMemo()) placeMemo(*text);
    // The focus returns to the grid whether or not a memo was picked.
    Grid明細->setFocus();
}

void EntryScreen::placeMemo(const QString& text)
{
    // A memo that was not placed leaves dirty_ and the totals unchanged.
    if (!lines_->placeMemo(text)) return;
    dirty_ = true;
    recalcTotals();
}

void EntryScreen::DeleteLine()
{
    // A line that was not deleted, such as a blank one, leaves dirty_ and the totals unchanged.
    if (!lines_->deleteLine()) return;
    dirty_ = true;
    recalcTotals();
}

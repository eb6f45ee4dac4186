/*
 * Lays out one customer's fields in twips and loads, compares and saves them through the key it
 * holds. Each read, clear or save ends in setKey(), which records the key, whether it is new, and
 * a snapshot of the entries as then shown. hasUnsavedInput() compares the boxes against that
 * snapshot, so a setKey() must follow every change that is not the operator's. loadCodeBox() and
 * Read顧客詳細() bring codes in, and Entry顧客詳細() writes only when the code box matches the key. The
 * event filter turns focus leaving the code, postal and honorific boxes into loading, address
 * lookup and honorific registration.
 */
#include "customer_detail.h"

#include "code_helpers.h"
#include "code_words.h"
#include "codes.h"
#include "db.h"
#include "focus_chain.h"
#include "message_seam.h"
#include "picture_button.h"
#include "screen_kit.h"
#include "shared_state.h"
#include "twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Input limits of the fields, in characters.
constexpr int kCodeChars = 9;
constexpr int kNameChars = 40;
constexpr int kHonorificChars = 40;
constexpr int kReadingChars = 30;
constexpr int kPhoneChars = 14;
constexpr int kPostalChars = 14;
constexpr int kAddressChars = 40;

// Copies the constants into a QStringList in the order given, as setItems() takes them.
QStringList words(std::initializer_list<QStringView> list)
{
    QStringList out;
    for (QStringView w : list) out << w.toString();
    return out;
}

// The items of 支払月; a cleared panel shows none of them chosen.
const QStringList kPayMonths = {QStringLiteral("当月"), QStringLiteral("翌月"), QStringLiteral("翌々月"), QStringLiteral("３カ月"),
                                QStringLiteral("６カ月")};

// A closing or payment day as typed; one the 16-bit field cannot hold is left empty.
std::optional<int> dayOf(const QString& t)
{
    bool ok = false;
    const int v = t.toInt(&ok);
    // "15" gives 15 and "40" gives 40 (the closing-day check refuses it later); "" and "99999"
    // give no value and leave the field empty.
    return ok && v >= -32768 && v <= 32767 ? std::optional<int>(v) : std::nullopt;
}

// A closing day the screen refuses: a number above 31 (the box takes
// digits only, so every other text is empty or a day from 0 to 31).
bool closingDayAboveMonth(const QString& t)
{
    if (t.isEmpty()) return false;
    bool ok = false;
    // "31" passes and "32" is refused; a run of digits too long for qlonglong fails to convert and
    // is refused too.
    const qlonglong v = t.toLongLong(&ok);
    return !ok || v > 31;
}

// A code box's text as a customer code: a whole number from 1 to the highest code.
std::optional<CustomerCode> codeOf(const QString& text)
{
    bool ok = false;
    const CustomerCode code = text.toLongLong(&ok);
    // "007" gives 7; "0", any text above 最大コード and any non-digit text give no code.
    if (!ok || code < 1 || code > 最大コード) return std::nullopt;
    return code;
}

// The fields the operator edits on the panel, compared as shown (the code aside).
bool sameEntries(const CustomerRecord& a, const CustomerRecord& b)
{
    // 締日 and 支払日 are compared as numbers, so a typed "07" equals a stored 7. The code is left out,
    // so giving the same entries a new code is not unsaved input.
    return a.名称 == b.名称 && a.ふりがな == b.ふりがな && a.郵便番号 == b.郵便番号 && a.住所1 == b.住所1 && a.住所2 == b.住所2
           && a.電話番号 == b.電話番号 && a.敬称 == b.敬称 && a.税区分 == b.税区分 && a.税端数 == b.税端数 && a.税処理 == b.税処理
           && a.クイック読込 == b.クイック読込 && a.支払月 == b.支払月 && a.締日 == b.締日 && a.支払日 == b.支払日;
}

}  // namespace

CustomerDetailPanel::CustomerDetailPanel(QWidget* screen) : QFrame(screen)
{
    setObjectName(QStringLiteral("Frm顧客詳細"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    // Placed over the screen's list; the screen shows it and raises it when the detail opens.
    setGeometry(twRect(1500, 1860, 9600, 6300));
    build();
    hide();
}

void CustomerDetailPanel::build()
{
    addLabel(this, QStringLiteral("顧客詳細"), 120, 90, 3000, 360)->setFont(pGothic(12, true));

    // A list-only box also steps through its items with the side arrows; the free-text honorific
    // box does not.
    auto choice = [&](const QString& name, bool listOnly, int x, int y, int w) {
        ComboBox* c = addComboBox(this, name, listOnly, x, y, w, 360);
        c->setSideArrowNavigation(listOnly);
        return c;
    };
    // lx is the label column and vx the box column; each row is 450 twips below the one before.
    const int lx = 240, vx = 1560;
    int y = 600;
    addLabel(this, QStringLiteral("コード"), lx, y, 1200, 330);
    txt顧客コード = addTextBox(this, QStringLiteral("txt顧客コード"), CharClass::Digits, kCodeChars, vx, y, 1500, 360);
    y += 450;
    addLabel(this, QStringLiteral("顧客名"), lx, y, 1200, 330);
    txt顧客名 = addTextBox(this, QStringLiteral("txt顧客名"), CharClass::Any, kNameChars, vx, y, 5400, 360);
    cmb敬称 = choice(QStringLiteral("cmb敬称"), false, vx + 5520, y, 1500);
    cmb敬称->setMaxChars(kHonorificChars);
    // Enter takes the first matching item of the honorific list; the 40-character limit holds for
    // typed text.
    cmb敬称->setEnterTakesFirstItem(true);
    y += 450;
    addLabel(this, QStringLiteral("ふりがな"), lx, y, 1200, 330);
    txtふりがな = addTextBox(this, QStringLiteral("txtふりがな"), CharClass::Any, kReadingChars, vx, y, 4200, 360);
    y += 450;
    addLabel(this, QStringLiteral("クイック読込"), lx, y, 1300, 330);
    cmbQC = choice(QStringLiteral("cmbQC"), true, vx, y, 1500);
    cmbQC->setItems(words({クイック読込::する, クイック読込::しない}));
    y += 450;
    // Keeps the telephone row so the postal button can span it and the postal row: 810 twips is
    // one 450 step plus one 360 box.
    const int phoneY = y;
    addLabel(this, QStringLiteral("電話番号"), lx, y, 1200, 330);
    txt電話番号 = addTextBox(this, QStringLiteral("txt電話番号"), CharClass::Any, kPhoneChars, vx, y, 2400, 360);
    y += 450;
    addLabel(this, QStringLiteral("郵便番号"), lx, y, 1200, 330);
    txt郵便番号 = addTextBox(this, QStringLiteral("txt郵便番号"), CharClass::Digits, kPostalChars, vx, y, 1500, 360);
    // Beside the telephone and postal-code boxes, covering neither.
    cmd郵便番号 = addPictureButton(this, QStringLiteral("cmd郵便番号"), QStringLiteral("郵便"), QStringLiteral("postal"),
                                   vx + 2520, phoneY, 900, 810);
    cmd郵便番号->setFont(pGothic(9));
    y += 450;
    addLabel(this, QStringLiteral("住所１"), lx, y, 1200, 330);
    txt住所1 = addTextBox(this, QStringLiteral("txt住所1"), CharClass::Any, kAddressChars, vx, y, 6600, 360);
    y += 450;
    addLabel(this, QStringLiteral("住所２"), lx, y, 1200, 330);
    txt住所2 = addTextBox(this, QStringLiteral("txt住所2"), CharClass::Any, kAddressChars, vx, y, 6600, 360);
    y += 450;
    addLabel(this, QStringLiteral("税処理"), lx, y, 1200, 330);
    cmb税区分 = choice(QStringLiteral("cmb税区分"), true, vx, y, 1300);
    cmb税端数 = choice(QStringLiteral("cmb税端数"), true, vx + 1380, y, 1500);
    cmb税処理 = choice(QStringLiteral("cmb税処理"), true, vx + 2960, y, 1300);
    y += 450;
    addLabel(this, QStringLiteral("締日"), lx, y, 1200, 330);
    txt締日 = addTextBox(this, QStringLiteral("txt締日"), CharClass::Digits, 0, vx, y, 720, 360);
    txt締日->setSideArrowNavigation(true);
    addLabel(this, QStringLiteral("支払月"), vx + 960, y, 900, 330);
    cmb支払月 = choice(QStringLiteral("cmb支払月"), true, vx + 1860, y, 1300);
    // The payment day is kept with the customer but its box is never shown.
    txt支払日 = addTextBox(this, QStringLiteral("txt支払日"), CharClass::Digits, 0, vx + 3300, y, 600, 360);
    txt支払日->hide();

    const int by = 5100;
    // Buttons are 975 twips apart from x 5400, each with its key caption 870 twips below its top.
    // After three buttons bx is 8325, so the hint button starts at 8385.
    int bx = 5400;
    auto button = [&](const QString& name, const QString& caption, const QString& picture, const QString& key) {
        PictureButton* b = addPictureButton(this, name, caption, picture, bx, by, 960, 840);
        b->setFont(pGothic(9.75));
        addLabel(this, key, bx, by + 870, 960, 240)->setAlignment(Qt::AlignCenter);
        bx += 975;
        return b;
    };
    cmd顧客詳細クリア = button(QStringLiteral("cmd顧客詳細クリア"), QStringLiteral("クリア"), QStringLiteral("clear"), QString());
    cmd登録 = button(QStringLiteral("cmd登録"), QStringLiteral("登録"), QStringLiteral("save"), QStringLiteral("F5"));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("閉じる"), QStringLiteral("close"), QStringLiteral("ESC"));
    cmdHint1 = addPictureButton(this, QStringLiteral("cmdHint1"), QString(), QStringLiteral("hint"), bx + 60, by, 540, 840);

    // Enter walks the fields from the code to 支払月 and back to the code.
    const QList<QWidget*> order = {txt顧客コード, txt顧客名, cmb敬称, txtふりがな, cmbQC, txt電話番号, txt郵便番号,
                                   txt住所1, txt住所2, cmb税区分, cmb税端数, cmb税処理, txt締日, cmb支払月};
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // The cycle takes focus from 支払月 back to the code box; setTabOrder above only chains the
    // pairs.
    setFocusCycle(order);

    // These three boxes need the focus-out handling in eventFilter(); the honorific box's line
    // edit is filtered as well, because focus may sit in it instead.
    for (QWidget* w : {static_cast<QWidget*>(txt顧客コード), static_cast<QWidget*>(cmb敬称), static_cast<QWidget*>(txt郵便番号)})
        w->installEventFilter(this);
    if (cmb敬称->lineEdit()) cmb敬称->lineEdit()->installEventFilter(this);
    // Only the operator's changes set the flag; fills made with setText(…, false) leave it, and
    // setKey() clears it.
    connect(cmb敬称, &ComboBox::textChangedByOperator, this, [this] { honorificEdited_ = true; });
    connect(cmd郵便番号, &PictureButton::clicked, this, [this] { postal(); });
}

void CustomerDetailPanel::focusName()
{
    txt顧客名->setFocus();
}

void CustomerDetailPanel::focusCode()
{
    txt顧客コード->setFocus();
}

// stored becomes the snapshot that hasUnsavedInput() compares with, so callers pass what the boxes
// show once they are filled.
void CustomerDetailPanel::setKey(std::optional<CustomerCode> key, bool isNew, const CustomerRecord& stored)
{
    key_ = key;
    keyIsNew_ = isNew;
    stored_ = stored;
    honorificEdited_ = false;
}

void CustomerDetailPanel::loadCode(const QString& code)
{
    txt顧客コード->setText(code);
    loadCodeBox();
}

void CustomerDetailPanel::loadCodeBox()
{
    if (!txt顧客コード->text().isEmpty()) {
        const std::optional<CustomerCode> code = codeOf(txt顧客コード->text());
        // The held code is only rewritten in normal form ("0012" becomes "12"); it is not read
        // again, so the entries stay.
        if (code && code == key_) {
            // The customer the panel holds: the operator's entries stay.
            txt顧客コード->setText(QString::number(*code));
            return;
        }
        if (code && !mayReadOver(*code)) {
            // The entries stay, and with them the code they belong to.
            txt顧客コード->setText(key_ ? QString::number(*key_) : QString());
            return;
        }
        Read顧客詳細();
        return;
    }
    std::optional<CustomerCode> next;
    // An empty code box gets the next free code. A failed read is told by RunRead and leaves the
    // key unchanged.
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] {
            Db data = Db::open(G.gDataFile, DbKind::Data);
            next = GetNew顧客コード(data);
        }))
        return;
    if (!next) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), NewCodeExhaustedMessage(QStringLiteral("顧客")));
        return;
    }
    // The boxes keep the customer shown: it can be saved again under the new code.
    txt顧客コード->setText(QString::number(*next));
    // The cleared entries become the snapshot, so any customer data still shown counts as unsaved
    // input until it is saved under the new code.
    setKey(next, true, clearedEntries());
}

void CustomerDetailPanel::Read顧客詳細()
{
    const QString text = txt顧客コード->text();
    if (text.isEmpty()) return;
    const std::optional<CustomerCode> code = codeOf(text);
    if (!code) {
        // Refused before anything is cleared: the other boxes keep the entries.
        ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("コード"));
        // An out-of-range code is emptied and focus returns to the box for a new one.
        txt顧客コード->clear();
        txt顧客コード->setFocus();
        return;
    }
    // The lists of the cleared panel and the customer: what could not be read is told once.
    ReadStep reading;
    // The boxes are cleared without the code, and the key is dropped with the cleared entries as
    // the snapshot. If the read then fails, the panel has no key and nothing unsaved.
    顧客詳細クリア(false);
    setKey(std::nullopt, false, entries());
    std::optional<CustomerRecord> c;
    // A failed read leaves the panel without a key: nothing is saved on its strength.
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] { c = ReadCustomer(bookOf(G), *code); })) return;
    if (c) fill(*c);  // else a new customer under the typed code
    txt顧客コード->setText(QString::number(*code));  // a typed 007 shows as 7
    // The snapshot is taken after fill(), so a loaded customer starts with no unsaved input; a
    // code with no stored customer becomes a new key.
    setKey(code, !c, entries());
}

void CustomerDetailPanel::fill(const CustomerRecord& c)
{
    txt顧客名->setText(c.名称);
    txt住所1->setText(c.住所1);
    txt住所2->setText(c.住所2);
    // Honorific, names and addresses are set even when stored empty; the fields tested below keep
    // the clearing's defaults when absent.
    cmb敬称->setText(c.敬称, false);
    txtふりがな->setText(c.ふりがな);
    // A Null field leaves its box as the clearing set it.
    if (!c.税区分.isNull()) cmb税区分->setText(c.税区分, false);
    if (!c.税端数.isNull()) cmb税端数->setText(c.税端数, false);
    if (!c.税処理.isNull()) cmb税処理->setText(c.税処理, false);
    if (c.締日) txt締日->setText(QString::number(*c.締日));
    txt電話番号->setText(c.電話番号);
    txt郵便番号->setText(c.郵便番号);
    if (c.支払日) txt支払日->setText(QString::number(*c.支払日));
    if (!c.支払月.isNull()) cmb支払月->setText(c.支払月, false);
    if (!c.クイック読込.isNull()) cmbQC->setText(c.クイック読込, false);
}

CustomerRecord CustomerDetailPanel::entries() const
{
    CustomerRecord c;
    // A code box that is not a valid code gives code 0 in the record.
    c.code = codeOf(txt顧客コード->text()).value_or(0);
    c.名称 = txt顧客名->text();
    c.住所1 = txt住所1->text();
    c.住所2 = txt住所2->text();
    c.敬称 = cmb敬称->text();
    c.電話番号 = txt電話番号->text();
    c.郵便番号 = txt郵便番号->text();
    c.ふりがな = txtふりがな->text();
    c.税区分 = cmb税区分->text();
    c.税端数 = cmb税端数->text();
    c.税処理 = cmb税処理->text();
    c.クイック読込 = cmbQC->text();
    c.締日 = dayOf(txt締日->text());
    c.支払日 = dayOf(txt支払日->text());
    c.支払月 = cmb支払月->text();
    return c;
}

CustomerRecord CustomerDetailPanel::clearedEntries() const
{
    CustomerRecord c;
    // Must match the tax and クイック読込 defaults that 顧客詳細クリア sets; otherwise a freshly cleared panel
    // under a new key would count as holding unsaved input.
    c.税区分 = 税区分::外税.toString();
    c.税端数 = 税端数::切り捨て.toString();
    c.税処理 = 税処理::伝票.toString();
    c.クイック読込 = G.g自社クイック読込;
    return c;
}

bool CustomerDetailPanel::hasUnsavedInput() const { return !sameEntries(entries(), stored_); }

bool CustomerDetailPanel::mayReadOver(CustomerCode code) const
{
    // The question is asked only when the boxes differ from the snapshot.
    return !hasUnsavedInput()
           || ShowMsg読込確認(QStringLiteral("コード ") + QString::number(code) + QStringLiteral(" の顧客"));
}

// The snapshot becomes what is shown and the key is dropped, so the next load asks nothing, and 登録
// loads rather than saves until a code is read.
void CustomerDetailPanel::dropUnsavedInput() { setKey(std::nullopt, false, entries()); }

void CustomerDetailPanel::顧客詳細クリア(bool clearCode)
{
    if (clearCode) txt顧客コード->clear();
    for (TextBox* t : {txtふりがな, txt顧客名, txt電話番号, txt郵便番号, txt住所1, txt住所2}) t->clear();
    cmb敬称->setText(QString(), false);
    cmbQC->setText(G.g自社クイック読込, false);
    // The tax lists are refilled before their default text is set.
    cmb税区分->setItems(words({税区分::外税, 税区分::内税, 税区分::非課税}));
    cmb税区分->setText(税区分::外税.toString(), false);
    cmb税端数->setItems(words({税端数::切り捨て, 税端数::四捨五入, 税端数::切り上げ}));
    cmb税端数->setText(税端数::切り捨て.toString(), false);
    cmb税処理->setItems(words({税処理::伝票, 税処理::請求書}));
    cmb税処理->setText(税処理::伝票.toString(), false);
    txt締日->clear();
    txt支払日->clear();
    cmb支払月->setItems(kPayMonths);
    cmb支払月->setText(QString(), false);
    // The honorific list is read again on every clear, so registrations since the last clear
    // appear.
    SetComb顧客();
    // Without clearCode the caller sets the key itself, as Read顧客詳細 does after its read.
    if (clearCode) setKey(std::nullopt, false, entries());
}

void CustomerDetailPanel::SetComb顧客()
{
    QStringList names;
    // A failed read is told once, and the honorific list is left empty.
    RunRead(QStringLiteral("敬称の一覧"), [&] {
        Db data = Db::open(G.gDataFile, DbKind::Data);
        names = ReadCodeNames(data, QStringLiteral("敬称"));
    });
    cmb敬称->setItems(names);
}

void CustomerDetailPanel::honorificLeft()
{
    // Only an edited honorific is length-checked; a failed check stops the registration as well.
    if (honorificEdited_) {
        BoxTextControl control(cmb敬称);
        if (!ChkInputLen(control, kHonorificChars)) return;
    }
    const QString t = cmb敬称->text();
    // Nothing is registered for an empty honorific or when the company setting 敬称登録 is off.
    if (t.isEmpty() || !G.g自社敬称登録) return;
    RunWrite(QStringLiteral("敬称"), [&] {
        // When AutoEntry reports a new entry, the list is reread and the operator's text is set
        // again on the refilled box.
        if (AutoEntryコードマスタ(bookOf(G), G, QStringLiteral("敬称"), t).value_or(false)) {
            SetComb顧客();
            cmb敬称->setText(t, false);
        }
    });
}

void CustomerDetailPanel::postalBoxLeft()
{
    const QString zip = txt郵便番号->text();
    // The lookup runs only when 住所1 is empty, so an address already there is never replaced.
    if (zip.isEmpty() || !txt住所1->text().isEmpty()) return;
    // The address found is the operator's input: the box's limit holds.
    if (const std::optional<QString> address = Seek住所with郵便番号(G.gYubinFile, zip)) txt住所1->enterText(*address);
}

void CustomerDetailPanel::postal()
{
    // The chosen postal code and address go into the two boxes; focus then moves to 住所1 for
    // further typing.
    PickPostalInto(txt郵便番号, txt住所1);
    txt住所1->setFocus();
}

void CustomerDetailPanel::Entry顧客詳細()
{
    if (txt顧客コード->text().isEmpty()) return;
    const std::optional<CustomerCode> code = codeOf(txt顧客コード->text());
    if (!code) {
        ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("コード"));
        txt顧客コード->setFocus();
        return;
    }
    // This also covers a panel with no key, after a failed read or after being hidden: the code is
    // loaded rather than saved.
    if (key_ != code) {
        // Another code than the one the panel holds: it is loaded, not saved over.
        if (!mayReadOver(*code)) return;
        Read顧客詳細();
        txt顧客名->setFocus();
        return;
    }
    // A closing day above 31 is refused before the save question, so the operator corrects it
    // first.
    if (closingDayAboveMonth(txt締日->text())) {
        ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("締日"));
        txt締日->setFocus();
        txt締日->selectAll();
        return;
    }
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), txt顧客名->text())) return;
    const CustomerRecord c = entries();
    // Only an existing customer can have ledger entries that a changed closing day affects; a new
    // key skips this check.
    if (!keyIsNew_) {
        bool touches = false;
        if (!RunRead(QStringLiteral("顧客元帳"), [&] { touches = ClosingDayChangeTouchesLedger(bookOf(G), c.code, c.締日); })) return;
        if (touches && !AskNo(QStringLiteral("登録の確認"), ClosingDayChangeQuestion())) return;
    }
    CustomerSaveOutcome outcome = CustomerSaveOutcome::Saved;
    // keyIsNew_ tells SaveCustomer to insert; a read or write failure is told by RunWrite and
    // keeps the entries.
    if (!RunWrite(QStringLiteral("顧客情報"), [&] { outcome = SaveCustomer(bookOf(G), G, c, keyIsNew_); })) return;
    if (outcome == CustomerSaveOutcome::CodeTaken) {
        // Another screen or program took the code meanwhile: nothing was written.
        ShowMsg入力(QStringLiteral("重複"), QStringLiteral("コード"));
        txt顧客コード->setFocus();
        return;
    }
    // A successful save empties the panel and drops the key. Leaving the empty code box then
    // fetches the next free code.
    顧客詳細クリア(true);
    txt顧客コード->setFocus();
}

bool CustomerDetailPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && isVisible()) {
        // Focus moves that are not the operator's (a popup, another window
        // becoming active) do not leave a box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Popup and window-activation moves return focus to the same box, so they are not treated
        // as leaving it.
        const bool left = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        if (left && watched == txt顧客コード) loadCodeBox();
        else if (left && watched == txt郵便番号) postalBoxLeft();
        else if (left && (watched == cmb敬称 || watched == cmb敬称->lineEdit()) && !cmb敬称->isAncestorOf(QApplication::focusWidget()))
            honorificLeft();
    }
    if (event->type() == QEvent::KeyPress && watched == cmb敬称 && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        return true;  // the Delete key is ignored in the honorific box
    return QFrame::eventFilter(watched, event);
}

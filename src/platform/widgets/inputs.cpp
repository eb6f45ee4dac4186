/*
 * Implements the entry boxes of the screens. EditBox is a QLineEdit that sends every way text gets
 * in (typed keys, pasting by key, menu or middle button, drops and input-method commits) through a
 * virtual fitInput, and that turns Enter and arrow keys into focus moves through focus_chain once
 * acceptInput agrees. TextBox filters by character class and length, NumberBox checks sign, digits
 * and decimals and keeps a Currency shown raw while edited and formatted otherwise, and DateBox
 * parses typed dates and offers a calendar popup. ComboBox has a list-only and a free-text mode;
 * beeps and range messages go through replaceable hooks.
 */
#include "inputs.h"

#include "clock.h"
#include "dates.h"
#include "focus_chain.h"
#include "numfmt.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// Function-local statics that exist from first use; the setters replace them, and an empty hook
// means the default: QApplication::beep for the beep, nothing for the range message.
std::function<void()>& beepHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(const QString&)>& rangeRefusalHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Answers the input method's question whether a widget takes it: "no" for
// the widgets switched to half-width input. (A line edit answers from its
// enabled and read-only state alone, so the widget attribute by itself would
// not keep the input method away.)
class ImeGate : public QObject {
public:
    static constexpr const char* kClosed = "ozkImeClosed";

    // Acts only on widgets marked closed by OnOffIme; every other event and widget passes
    // untouched.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::InputMethodQuery || !o->property(kClosed).toBool()) return false;
        auto* query = static_cast<QInputMethodQueryEvent*>(e);
        // The widget answers the query first, so the hints, cursor and other values stay right;
        // only ImEnabled is then overwritten, and returning true stops the widget from answering
        // again over it.
        o->event(e);  // the widget answers everything else
        if (query->queries() & Qt::ImEnabled) query->setValue(Qt::ImEnabled, false);
        query->accept();
        return true;
    }
};

ImeGate* imeGate()
{
    // One gate serves every widget; it has no parent, so it does not go with any one widget.
    static ImeGate* gate = new ImeGate;  // lives as long as the process
    return gate;
}

// +1 / -1 when the key moves the focus under the given options, else 0.
int navigationStep(const QKeyEvent* e, bool enter, bool upDown, bool leftRight)
{
    // Any modifier other than the keypad flag cancels navigation, so Shift+Enter or Ctrl+Down get
    // the normal handling while keypad Enter still counts.
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return 0;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return enter ? 1 : 0;
    case Qt::Key_Down: return upDown ? 1 : 0;
    case Qt::Key_Up: return upDown ? -1 : 0;
    case Qt::Key_Right: return leftRight ? 1 : 0;
    case Qt::Key_Left: return leftRight ? -1 : 0;
    default: return 0;
    }
}

bool isEnterKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// A key that types text (not a shortcut).
bool isTextInput(const QKeyEvent* e)
{
    const QString t = e->text();
    if (t.isEmpty()) return false;
    const QChar c = t.at(0);
    // A high surrogate counts as printable, so a character above U+FFFF is taken as text.
    if (!c.isPrint() && !c.isHighSurrogate()) return false;
    // With Control or Meta held the key is treated as a shortcut, not as text.
    return !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

bool isControlChar(char32_t c) { return c < 0x20 || c == 0x7F; }

// Full-width ASCII forms (Ａ, １, ＃) and the ideographic space as their
// half-width twins.
char32_t halfWidthAscii(char32_t c)
{
    // Example: Ａ (U+FF21) minus 0xFEE0 gives A (U+0041); the block U+FF01..U+FF5E lines up with !
    // .. ~.
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0;
    if (c == 0x3000) return U' ';
    return c;
}

bool fitsClass(char32_t c, CharClass cls)
{
    switch (cls) {
    case CharClass::Any: return !isControlChar(c);
    // Half-width takes printable ASCII and the half-width katakana block U+FF61..U+FF9F.
    case CharClass::HalfWidth: return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F);
    case CharClass::Digits: return c >= U'0' && c <= U'9';
    }
    // Reached only for a value outside the enumerators.
    return false;
}

// Integer digits a number box takes: 14 keep every value inside Currency.
constexpr int kMaxWholeDigits = 14;

// A typed value outside the box's range, already refused with a beep: the
// range message with the field's name once the key or focus change that
// asked for the value is over, and the focus back in the box.
void tellOutOfRange(QLineEdit* box, const QString& fieldName)
{
    // A zero timer runs the message and the refocus after the current key or focus event is over;
    // with the box as context object the call is dropped if the box is deleted first.
    QTimer::singleShot(0, box, [box, fieldName] {
        if (rangeRefusalHook()) rangeRefusalHook()(fieldName);
        // The focus is taken back only when the box can still hold it.
        if (box->isVisible() && box->isEnabled()) {
            box->activateWindow();
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
        }
    });
}

// The drop-down frame of a date box; Esc, F4 and Alt+Up or Alt+Down close it.
class CalendarPopup : public QFrame {
public:
    // Qt::Popup makes the frame close on a click outside it and take the keyboard while shown.
    explicit CalendarPopup(QWidget* parent) : QFrame(parent, Qt::Popup) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool alt = e->modifiers() & Qt::AltModifier;
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_F4 || (alt && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down))) {
            hide();
            e->accept();
            return;
        }
        QFrame::keyPressEvent(e);
    }
};

}  // namespace

// ---------------------------------------------------------------------------

void inputBeep()
{
    if (beepHook()) beepHook()();
    else QApplication::beep();
}

void setInputBeepHook(std::function<void()> hook) { beepHook() = std::move(hook); }

void setRangeRefusalHook(std::function<void(const QString&)> hook) { rangeRefusalHook() = std::move(hook); }

void reportOutOfRange(const QString& fieldName)
{
    if (rangeRefusalHook()) rangeRefusalHook()(fieldName);
}

void OnOffIme(QWidget* widget, bool open)
{
    if (!widget) return;
    // Installing the gate on a widget that already has it moves it instead of adding it twice, so
    // OnOffIme can be called again on the same widget.
    widget->installEventFilter(imeGate());
    // The gate reads this property, so opening the input method again only has to set it false.
    widget->setProperty(ImeGate::kClosed, !open);
    widget->setAttribute(Qt::WA_InputMethodEnabled, open);
    const Qt::InputMethodHints halfWidth = Qt::ImhPreferLatin | Qt::ImhNoPredictiveText;
    const Qt::InputMethodHints hints = widget->inputMethodHints();
    // Half-width boxes also ask for Latin input without prediction; opening removes just those two
    // hints and keeps the rest.
    widget->setInputMethodHints(open ? (hints & ~halfWidth) : (hints | halfWidth));
    // The focused widget has to tell the input method now; other widgets are asked when they get
    // the focus.
    if (QGuiApplication::focusObject() == widget) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

int charCount(QStringView text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts once and a lone surrogate once on its own: a letter followed by
        // one character above U+FFFF is three UTF-16 units and counts 2.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

// --- EditBox ---------------------------------------------------------------

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {}

void EditBox::keyPressEvent(QKeyEvent* e)
{
    // Navigation keys come first: when acceptInput refuses the text, the key is eaten and the
    // focus stays.
    const int step = navigationStep(e, enterMovesOn_, arrowNavigation_, sideArrowNavigation_);
    if (step != 0) {
        e->accept();
        if (!acceptInput()) return;
        if (isEnterKey(e)) {
            // Enter also goes through QLineEdit so that returnPressed and editingFinished fire;
            // accepting again keeps the key from going on to the parent.
            QLineEdit::keyPressEvent(e);  // returnPressed, editingFinished
            e->accept();
        }
        // A handler of returnPressed may have moved the focus already.
        if (hasFocus()) moveFocus(this, step);
        return;
    }
    // When all the typed text fits it goes through QLineEdit unchanged; otherwise only the fitted
    // part is inserted and the key is eaten.
    if (!isReadOnly() && isTextInput(e)) {
        bool refused = false;
        const QString fit = fitInput(e->text(), &refused);
        if (refused) inputBeep();
        if (fit == e->text()) {
            QLineEdit::keyPressEvent(e);
        } else {
            if (!fit.isEmpty()) insert(fit);
            e->accept();
        }
        return;
    }
    // Pasting by key goes through the same fitting as typing.
    if (!isReadOnly() && e->matches(QKeySequence::Paste)) {
        insertFitted(QGuiApplication::clipboard()->text());
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// Refused characters beep, and the rest is inserted at the cursor, replacing any selection.
void EditBox::insertFitted(const QString& input)
{
    bool refused = false;
    const QString fit = fitInput(input, &refused);
    if (refused) inputBeep();
    if (!fit.isEmpty()) insert(fit);
}

void EditBox::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's paste goes through the same check as typing.
    for (QAction* a : menu->actions()) {
        // Qt connects it by name or by member, depending on the version.
        const bool wasPaste = QObject::disconnect(a, SIGNAL(triggered()), this, SLOT(paste())) ||
                              QObject::disconnect(a, &QAction::triggered, this, &QLineEdit::paste);
        // Only the paste action is connected again; the other actions keep their standard slots.
        if (wasPaste)
            connect(a, &QAction::triggered, this, [this] { insertFitted(QGuiApplication::clipboard()->text()); });
    }
    // popup does not wait, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    e->accept();
}

void EditBox::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection of the desktop where there is one.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (e->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection()) {
        // The middle-button text goes in at the cursor instead of replacing a selection.
        deselect();
        insertFitted(clipboard->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void EditBox::dropEvent(QDropEvent* e)
{
    // A dropped text goes in whole (converted where the box converts) or not at all.
    if (!isReadOnly() && e->mimeData()->hasText()) {
        const QString t = e->mimeData()->text();
        bool refused = false;
        const QString fit = fitInput(t, &refused);
        // Any refusal rejects the whole drop, unlike typing, which keeps the part that fits.
        if (refused) {
            inputBeep();
            e->ignore();
            return;
        }
        if (fit != t) {
            // A converted text is dropped through a new event that carries it, and the outcome is
            // copied back so the drag source sees the same result.
            QMimeData converted;
            converted.setText(fit);
            QDropEvent drop(e->position(), e->possibleActions(), &converted, e->buttons(), e->modifiers());
            QLineEdit::dropEvent(&drop);
            e->setAccepted(drop.isAccepted());
            if (drop.isAccepted()) e->setDropAction(drop.dropAction());
            return;
        }
    }
    QLineEdit::dropEvent(e);
}

void EditBox::inputMethodEvent(QInputMethodEvent* e)
{
    const QString commit = e->commitString();
    // Events that only carry composition text pass through; only the committed string is checked.
    if (isReadOnly() || commit.isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    bool refused = false;
    const QString fit = fitInput(commit, &refused);
    if (refused) inputBeep();
    if (fit == commit) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // Keeps the composition text and its attributes but commits only the fitted text, over the
    // same replacement range.
    QInputMethodEvent trimmed(e->preeditString(), e->attributes());
    trimmed.setCommitString(fit, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&trimmed);
    e->accept();
}

// --- TextBox ---------------------------------------------------------------

TextBox::TextBox(QWidget* parent) : TextBox(CharClass::Any, 0, parent) {}

// A negative length becomes 0, which means no limit.
TextBox::TextBox(CharClass cls, int maxChars, QWidget* parent) : EditBox(parent), maxChars_(std::max(0, maxChars))
{
    setCharClass(cls);
}

void TextBox::setCharClass(CharClass cls)
{
    class_ = cls;
    // Only CharClass::Any keeps the input method open; the half-width and digit classes close it.
    OnOffIme(this, cls == CharClass::Any);
}

void TextBox::setMaxChars(int n) { maxChars_ = std::max(0, n); }

bool TextBox::enterText(const QString& text)
{
    // fitInput counts the room left from the current text, so the box is emptied before the new
    // text is fitted.
    clear();  // the whole length is free for the new text
    bool refused = false;
    const QString fit = fitInput(text, &refused);
    setText(fit);
    if (refused) inputBeep();
    return !refused;
}

QString TextBox::fitInput(const QString& input, bool* refused) const
{
    int room = INT_MAX;
    // Room is the limit less the characters that stay once the selection is replaced. Example:
    // limit 10 and a text of 8 with 3 selected gives 10 - (8 - 3) = 5.
    if (maxChars_ > 0) room = maxChars_ - (charCount(text()) - charCount(selectedText()));
    QString out;
    for (char32_t c : input.toUcs4()) {
        // Control characters are dropped without being counted as refused.
        if (isControlChar(c)) continue;  // line ends of a pasted text
        // Full-width ASCII is folded before the class check, so Ｆ typed into a half-width box
        // becomes F instead of being refused.
        if (class_ != CharClass::Any) c = halfWidthAscii(c);
        if (!fitsClass(c, class_)) {
            *refused = true;
            continue;
        }
        // Once the room is used up the rest is cut off and counted as refused; a character that
        // fails the class uses no room.
        if (room <= 0) {
            *refused = true;
            break;
        }
        out.append(QString::fromUcs4(&c, 1));
        --room;
    }
    return out;
}

// --- NumberBox -------------------------------------------------------------

NumberBox::NumberBox(QWidget* parent) : EditBox(parent)
{
    // Right-aligned and with the input method closed, as the box takes digits and signs only.
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    OnOffIme(this, false);
}

void NumberBox::setValue(std::optional<Currency> v)
{
    value_ = v;
    showValue();
}

void NumberBox::setDisplayFormat(const QString& format)
{
    format_ = format;
    showValue();
}

void NumberBox::setDecimals(int n)
{
    // Decimals are held to 0..4; each setter shows the value again in the new form.
    decimals_ = std::clamp(n, 0, 4);
    showValue();
}

// Empty when there is no value, else the value through formatNumber and the display format.
QString NumberBox::formattedText() const { return value_ ? formatNumber(*value_, format_) : QString(); }

bool NumberBox::isTypable(const QString& t) const
{
    qsizetype i = 0;
    // A leading minus only when negatives are allowed; a minus anywhere else fails the digit test.
    if (!t.isEmpty() && t[0] == QLatin1Char('-')) {
        if (!negativeAllowed_) return false;
        i = 1;
    }
    bool point = false;
    int whole = 0, decimals = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Commas are passed over in the whole part and refused after the point.
        if (c == QLatin1Char(',')) {
            if (point) return false;
            continue;
        }
        if (c == QLatin1Char('.')) {
            // A point is refused when no decimals are allowed or when it is the second one.
            if (point || decimals_ == 0) return false;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        if (point) {
            if (++decimals > decimals_) return false;
        } else if (whole > 0 || c != QLatin1Char('0')) {
            if (++whole > kMaxWholeDigits) return false;
        }
    }
    return true;
}

QString NumberBox::fitInput(const QString& input, bool* refused) const
{
    QString s;
    for (QChar c : input) {
        const char16_t u = c.unicode();
        // Full-width digits, minus, point and comma and the minus sign U+2212 become their ASCII
        // forms; control characters are dropped.
        if (u >= 0xFF10 && u <= 0xFF19) c = QChar(u - 0xFF10 + '0');
        else if (u == 0xFF0D || u == 0x2212) c = QLatin1Char('-');
        else if (u == 0xFF0E) c = QLatin1Char('.');
        else if (u == 0xFF0C) c = QLatin1Char(',');
        else if (isControlChar(u)) continue;
        s.append(c);
    }
    // The whole text as it would be after the input is judged, so a second point or one digit too
    // many is caught wherever the cursor stands; the input is taken whole or not at all.
    QString candidate = text();
    if (hasSelectedText()) candidate.replace(selectionStart(), selectedText().size(), s);
    else candidate.insert(cursorPosition(), s);
    if (isTypable(candidate)) return s;
    *refused = true;
    return {};
}

bool NumberBox::acceptInput()
{
    // Nothing to check when read-only, outside an edit, or when the text is still what showValue
    // put there.
    if (isReadOnly() || !editing_) return true;
    const QString t = text().trimmed();
    if (t == editText_) return true;
    std::optional<Currency> v;
    if (!t.isEmpty()) {
        // Text that passes isTypable is parsed by Currency::parse; a failure of either leaves v
        // empty and counts as unreadable.
        v = isTypable(t) ? Currency::parse(t) : std::nullopt;
        // Only the bounds that are set are checked.
        const bool outside = v && ((min_ && *v < *min_) || (max_ && *v > *max_));
        // On refusal the old value is shown again and selected, and returning false keeps a
        // navigation key from moving on; the range message comes only for a value out of range in
        // a box that has a field name.
        if (!v || outside) {
            inputBeep();
            showValue();
            selectAll();
            if (outside && !fieldName_.isEmpty()) tellOutOfRange(this, fieldName_);
            return false;
        }
    }
    // Empty text clears the value; valueChanged fires only on a real change.
    const bool changed = v != value_;
    value_ = v;
    showValue();
    if (changed) emit valueChanged();
    return true;
}

void NumberBox::showValue()
{
    // editText_ holds the raw text of the value, which acceptInput compares with the box to tell
    // whether anything was typed.
    editText_ = value_ ? value_->toString() : QString();
    setText(editing_ ? editText_ : formattedText());
}

void NumberBox::focusInEvent(QFocusEvent* e)
{
    // On entering, the raw value replaces the formatted text for editing.
    if (!isReadOnly() && !editing_) {
        editing_ = true;
        showValue();
    }
    EditBox::focusInEvent(e);
}

void NumberBox::focusOutEvent(QFocusEvent* e)
{
    // A popup of the box itself (its context menu) keeps the edit going.
    if (editing_ && e->reason() != Qt::PopupFocusReason) {
        // The result is not used here: a refused text has already been put back to the old value,
        // which is then shown formatted.
        acceptInput();
        editing_ = false;
        showValue();
    }
    EditBox::focusOutEvent(e);
}

// --- DateBox ---------------------------------------------------------------

DateBox::DateBox(QWidget* parent)
    : EditBox(parent), display_(QString::fromUtf16(kWesternForm)), title_(QStringLiteral("yyyy年 mm月"))
{
    OnOffIme(this, false);
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("dropButton"));
    button_->setArrowType(Qt::DownArrow);
    // The drop button takes no focus, so clicking it leaves the focus in the box; a click while
    // the calendar is open closes it.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    connect(button_, &QToolButton::clicked, this, [this] {
        if (isCalendarVisible()) {
            hideCalendar();
            return;
        }
        if (!hasFocus()) setFocus(Qt::MouseFocusReason);
        showCalendar();
    });
}

void DateBox::setDate(std::optional<QDate> d)
{
    // An invalid date is stored as no date.
    date_ = (d && d->isValid()) ? d : std::nullopt;
    showDate();
}

void DateBox::clear() { setDate(std::nullopt); }

void DateBox::setFormats(const QString& display, const QString& calendarTitle)
{
    display_ = display;
    title_ = calendarTitle;
    showDate();
    // The calendar title is written again only once the popup has been built.
    if (calendar_) updateTitle(calendar_->yearShown(), calendar_->monthShown());
}

void DateBox::showDate() { setText(formatDate(date_.value_or(QDate()), display_)); }

bool DateBox::acceptInput()
{
    if (isReadOnly()) return true;
    // Text equal to what the current date shows, spaces aside, is no change, and is put back to
    // the exact shown form.
    const QString shown = formatDate(date_.value_or(QDate()), display_);
    const QString t = text().trimmed();
    if (t == shown.trimmed()) {
        if (text() != shown) setText(shown);
        return true;
    }
    std::optional<QDate> d;
    if (!t.isEmpty()) {
        // Unreadable text beeps and is put back; a date outside the range gets the range refusal
        // with its message.
        d = parseTypedDate(t);
        if (!d) {
            inputBeep();
            showDate();
            selectAll();
            return false;
        }
        if (!inRange(*d)) {
            refuseOutOfRange();
            return false;
        }
    }
    const bool changed = d != date_;
    date_ = d;
    showDate();
    if (changed) emit dateChanged();
    return true;
}

void DateBox::setRange(const QDate& minimum, const QDate& maximum)
{
    // An invalid bound falls back to the default minimum or maximum.
    min_ = minimum.isValid() ? minimum : defaultMinimum();
    max_ = maximum.isValid() ? maximum : defaultMaximum();
    if (calendar_) calendar_->setDateRange(min_, max_);
}

void DateBox::refuseOutOfRange()
{
    inputBeep();
    showDate();
    selectAll();
    tellOutOfRange(this, fieldName_);
}

// Takes everything but control characters and never refuses; the date is checked as a whole by
// acceptInput.
QString DateBox::fitInput(const QString& input, bool*) const
{
    QString out;
    for (char32_t c : input.toUcs4())
        if (!isControlChar(c)) out.append(QString::fromUcs4(&c, 1));
    return out;
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    // F4 alone, or Alt with Up or Down, opens the calendar.
    if ((e->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
        (mods == Qt::AltModifier && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up))) {
        e->accept();
        showCalendar();
        return;
    }
    EditBox::keyPressEvent(e);
}

void DateBox::focusOutEvent(QFocusEvent* e)
{
    // The calendar popup and the context menu take the focus for a while.
    if (e->reason() != Qt::PopupFocusReason) acceptInput();
    EditBox::focusOutEvent(e);
}

void DateBox::resizeEvent(QResizeEvent* e)
{
    EditBox::resizeEvent(e);
    // The drop button sits 2 pixels inside the right edge, as tall as the box less 4 and four
    // fifths as wide (at least 12), and the right text margin keeps the text from running under
    // it. Example: a box 24 high gives a button 20 high and 16 wide and a margin of 18.
    const int h = std::max(1, height() - 4);
    const int w = std::max(12, h * 4 / 5);
    button_->setGeometry(width() - w - 2, 2, w, h);
    setTextMargins(0, 0, w + 2, 0);
}

void DateBox::buildPopup()
{
    // Built on first use and kept; as a child of the box it is deleted with it.
    popup_ = new CalendarPopup(this);
    popup_->setObjectName(QStringLiteral("calendarPopup"));
    popup_->setFrameShape(QFrame::Box);
    popup_->setAttribute(Qt::WA_WindowPropagation);  // the box's font and colours
    popup_->setAttribute(Qt::WA_NoMouseReplay);  // a click on the button closes it, and only that

    auto* prev = new QToolButton(popup_);
    prev->setObjectName(QStringLiteral("previousMonth"));
    prev->setArrowType(Qt::LeftArrow);
    prev->setAutoRaise(true);
    prev->setFocusPolicy(Qt::NoFocus);
    auto* next = new QToolButton(popup_);
    next->setObjectName(QStringLiteral("nextMonth"));
    next->setArrowType(Qt::RightArrow);
    next->setAutoRaise(true);
    next->setFocusPolicy(Qt::NoFocus);
    titleLabel_ = new QLabel(popup_);
    titleLabel_->setObjectName(QStringLiteral("calendarTitle"));
    titleLabel_->setAlignment(Qt::AlignCenter);

    calendar_ = new QCalendarWidget(popup_);
    calendar_->setNavigationBarVisible(false);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Japanese day names and weeks from Sunday; the built-in navigation bar is replaced by the
    // arrows and the title above the calendar.
    calendar_->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar_->setDateRange(min_, max_);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(prev);
    bar->addWidget(titleLabel_, 1);
    bar->addWidget(next);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(calendar_);

    connect(prev, &QToolButton::clicked, calendar_, &QCalendarWidget::showPreviousMonth);
    connect(next, &QToolButton::clicked, calendar_, &QCalendarWidget::showNextMonth);
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, [this](int y, int m) { updateTitle(y, m); });
    // A click and an activation (Enter or a double click) in the calendar both pick the date.
    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate d) { pick(d); });
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate d) { pick(d); });
}

void DateBox::updateTitle(int year, int month)
{
    if (titleLabel_) titleLabel_->setText(formatDate(QDate(year, month, 1), title_));
}

void DateBox::showCalendar()
{
    if (isReadOnly() || !isEnabled() || isCalendarVisible()) return;
    acceptInput();  // typed text first; unreadable text has been put back
    if (!popup_) buildPopup();
    // Opens on the box's date, or today when the box is empty, pulled into the allowed range.
    const QDate d = std::clamp(date_.value_or(Clock::today()), min_, max_);
    calendar_->setSelectedDate(d);
    calendar_->setCurrentPage(d.year(), d.month());
    updateTitle(d.year(), d.month());
    popup_->adjustSize();

    // Placed below the box; when that would pass the bottom of the available area it goes above,
    // then it is kept inside the area across and not above its top.
    const QSize size = popup_->sizeHint().expandedTo(popup_->minimumSizeHint());
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        if (at.y() + size.height() > avail.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - size.width())));
        at.setY(std::max(at.y(), avail.top()));
    }
    popup_->move(at);
    popup_->show();
    // The calendar takes the keyboard so the arrow keys move the day.
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateBox::hideCalendar()
{
    if (popup_) popup_->hide();
}

bool DateBox::isCalendarVisible() const { return popup_ && popup_->isVisible(); }

void DateBox::pick(const QDate& d)
{
    hideCalendar();
    if (!hasFocus()) setFocus(Qt::PopupFocusReason);
    // The picked date is set directly, not through acceptInput.
    const std::optional<QDate> picked = d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    const bool changed = picked != date_;
    date_ = picked;
    showDate();
    selectAll();
    if (changed) emit dateChanged();
    // The pick is the operator's entry, finished as Enter finishes a typed
    // one: the box is left (the screens' leave rules run on the focus going),
    // or Enter itself goes through the screen's keys.
    if (!hasFocus()) return;
    if (pickActsAsEnter_) {
        // The sent Enter goes through keyPressEvent and the screen's key handling as a typed Enter
        // would.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(this, &enter);
    } else {
        // Otherwise the focus moves to the next field of the tab order or of the box's focus
        // cycle.
        moveFocus(this, 1);
    }
}

// --- ComboBox --------------------------------------------------------------

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) { init(false); }

ComboBox::ComboBox(bool listOnly, QWidget* parent) : QComboBox(parent) { init(listOnly); }

void ComboBox::init(bool listOnly)
{
    // Without a placeholder the combo box chooses the first item added to an
    // empty list by itself, which would change the text. The placeholder is
    // never seen: the edit part covers it, and paintEvent draws list-only
    // boxes.
    setPlaceholderText(QStringLiteral(" "));
    // NoInsert keeps typed text out of the list.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int) {
        outside_.clear();
        // An item chosen from the list clears any text set from outside the list.
        emit textChangedByOperator(text());
    });
    // An emptied list takes the text with it, chosen or typed.
    auto listEmptied = [this] {
        if (count() != 0) return;
        outside_.clear();
        if (edit_ && !edit_->text().isEmpty()) edit_->clear();
        update();
    };
    // Both removals and resets are watched, so however the list is emptied the text goes with it.
    connect(model(), &QAbstractItemModel::rowsRemoved, this, listEmptied);
    connect(model(), &QAbstractItemModel::modelReset, this, listEmptied);
    listOnly_ = !listOnly;  // so that setListOnly builds the mode
    setListOnly(listOnly);
}

void ComboBox::setListOnly(bool listOnly)
{
    if (listOnly == listOnly_) return;
    const QString keep = text();
    listOnly_ = listOnly;
    if (listOnly) {
        edit_ = nullptr;  // deleted with the edit part
        setEditable(false);
        OnOffIme(this, false);
    } else {
        // The edit part is a TextBox with the box's length limit, with its own Enter and Up/Down
        // field moves switched off.
        edit_ = new TextBox(CharClass::Any, maxChars_);
        edit_->setEnterMovesOn(false);
        edit_->setArrowNavigation(false);
        setLineEdit(edit_);
        setCompleter(nullptr);  // the typed text stays as typed
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) { emit textChangedByOperator(t); });
        OnOffIme(this, true);
    }
    // The text from before the switch is put back without telling listeners.
    setText(keep, false);
}

QString ComboBox::text() const
{
    // Free-text mode reads the edit part; list-only mode reads the chosen item or, with none
    // chosen, the text set from outside the list.
    if (!listOnly_) return edit_ ? edit_->text() : currentText();
    return currentIndex() >= 0 ? itemText(currentIndex()) : outside_;
}

void ComboBox::setText(const QString& text, bool notify)
{
    const int index = findText(text, Qt::MatchExactly);
    if (listOnly_) {
        // A text not in the list is kept in outside_ with no item chosen, and paintEvent draws it;
        // a text in the list chooses that item.
        outside_ = index >= 0 ? QString() : text;
        setCurrentIndex(index);
        update();
    } else {
        // A text not in the list gives index -1 here, and the edit part then shows the text
        // anyway.
        setCurrentIndex(index);
        if (edit_) edit_->setText(text);
        else setEditText(text);
    }
    if (notify) emit textChangedByOperator(this->text());
}

void ComboBox::setItems(const QStringList& items)
{
    // The text is kept over the new list and chosen again when the list has it.
    const QString keep = text();
    clear();
    addItems(items);
    setText(keep, false);
}

QStringList ComboBox::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) out << itemText(i);
    return out;
}

void ComboBox::setMaxChars(int n)
{
    maxChars_ = std::max(0, n);
    if (edit_) edit_->setMaxChars(maxChars_);
}

void ComboBox::keyPressEvent(QKeyEvent* e)
{
    const int step = navigationStep(e, enterMovesOn_, false, sideArrowNavigation_);
    if (step != 0) {
        e->accept();
        // With the option set, Enter on an empty box with items takes the first item and tells
        // listeners before the focus moves.
        if (isEnterKey(e) && enterTakesFirstItem_ && text().isEmpty() && count() > 0) setText(itemText(0), true);
        // A handler of the change may have moved the focus already.
        if (hasFocus()) moveFocus(this, step);
        return;
    }
    // List-only boxes eat typed text and deletions, so keys cannot choose items.
    if (listOnly_ && (isTextInput(e) || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) {
        e->accept();  // only the list sets the box
        return;
    }
    QComboBox::keyPressEvent(e);
}

void ComboBox::inputMethodEvent(QInputMethodEvent* e)
{
    if (listOnly_) {
        e->accept();
        return;
    }
    QComboBox::inputMethodEvent(e);
}

void ComboBox::paintEvent(QPaintEvent* e)
{
    // Free-text boxes and chosen items use the standard painting; only a list-only box with
    // nothing chosen is painted here, showing outside_ in place of the placeholder.
    if (!listOnly_ || currentIndex() >= 0) {
        QComboBox::paintEvent(e);
        return;
    }
    // No item chosen: the text set from code (or nothing), in the normal colour.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText = outside_;
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

// --- BoxTextControl --------------------------------------------------------

QString BoxTextControl::text() const
{
    // ComboBox is tried before QComboBox so that its own text, the text from outside the list
    // included, is used.
    if (auto* c = qobject_cast<ComboBox*>(box_)) return c->text();
    if (auto* c = qobject_cast<QComboBox*>(box_)) return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(box_)) return e->text();
    return {};
}

void BoxTextControl::setText(const QString& t)
{
    if (auto* c = qobject_cast<ComboBox*>(box_)) c->setText(t, false);
    else if (auto* c = qobject_cast<QComboBox*>(box_)) c->setEditText(t);
    else if (auto* e = qobject_cast<QLineEdit*>(box_)) e->setText(t);
}

void BoxTextControl::takeFocus()
{
    if (box_) box_->setFocus(Qt::OtherFocusReason);
}

#include "moc_inputs.cpp"

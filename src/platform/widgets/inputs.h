#pragma once
// Input boxes and combo boxes of the screens.
//
//   TextBox    a line of text limited to a character class (any character,
//              half-width characters, half-width digits) and a length
//   NumberBox  an exact number (Currency) or nothing, shown by a number
//              format when the box is not being edited
//   DateBox    a date or nothing, typed in Western or era form or picked
//              from a drop-down month calendar
//   ComboBox   free text with a list, or a choice from its list only
//
// What the operator types is checked as it arrives: keys, pastes (keys, the
// context menu, the middle button), drops and the commit strings of an input
// method alike. Text set from code (setText, setValue, setDate) is taken as
// it is: a stored value may be older or longer than what the box now lets
// the operator type.
//
// Focus movement: the boxes move on to the next control of the window's tab
// order with Enter and Down and back with Up (options per box); the combo
// boxes move on with Enter and keep Up and Down for choosing items. The boxes
// act on keys in their key handlers, so a screen that looks at keys through an
// event filter sees every key before the box does and may take it. A number
// or date box takes its typed value before the focus moves; a refused value
// keeps the focus in the box.
//
// The boxes take the font of the screen they are on.
#include "currency.h"
#include "text_control.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QCalendarWidget;
class QFrame;
class QLabel;
class QToolButton;

// The beep of a refused input. Tests install a hook that counts the beeps;
// an empty hook restores the desktop's beep.
void inputBeep();
void setInputBeepHook(std::function<void()> hook);

// Switches a field between Japanese input (open = true: the input method may
// be used) and half-width input (false: the input method is not used for the
// widget, and half-width hints are given). Whether the desktop's input method
// is turned on or off while in use stays with the desktop and the operator.
void OnOffIme(QWidget* widget, bool open);

// What a text box takes from the operator.
enum class CharClass {
    Any,        // every character; the input method is used
    HalfWidth,  // ASCII 0x20-0x7E and half-width katakana U+FF61-U+FF9F
    Digits,     // 0-9
};

// Number of characters of a text (a pair of surrogates counts as one).
int charCount(QStringView text);

// How a box or a grid cell tells the operator that a value lies outside its
// range (a date box's range, a number's limit): with the field's name
// ("日付", "単価"). The screens' kit installs the input check's "範囲外"
// message; without a hook the box only beeps.
void setRangeRefusalHook(std::function<void(const QString& fieldName)> hook);
// Tells the operator through that hook (nothing without one).
void reportOutOfRange(const QString& fieldName);

// The line boxes' common part: focus movement by keys and the check of what
// the operator inserts.
class EditBox : public QLineEdit {
    Q_OBJECT
public:
    // Enter moves on to the next control (default on).
    void setEnterMovesOn(bool on) { enterMovesOn_ = on; }
    bool enterMovesOn() const { return enterMovesOn_; }
    // Down moves on, Up moves back (default on).
    void setArrowNavigation(bool on) { arrowNavigation_ = on; }
    bool arrowNavigation() const { return arrowNavigation_; }
    // Right moves on, Left moves back, wherever the cursor is (default off).
    void setSideArrowNavigation(bool on) { sideArrowNavigation_ = on; }
    bool sideArrowNavigation() const { return sideArrowNavigation_; }

    // Takes what the operator has typed as the box's value, as leaving the
    // box does, while the focus stays: a command that acts on the box's value
    // calls it first. False when the text was refused (the box has beeped).
    bool takeInput() { return acceptInput(); }

protected:
    explicit EditBox(QWidget* parent);

    // Takes what the operator has typed as the box's value; false when it
    // was refused (the box has beeped and shows its previous value). Called
    // before the focus moves by a key; number and date boxes read their text.
    virtual bool acceptInput() { return true; }
    // What of `input` may go in at the cursor in place of the selection,
    // converted where the box converts (full-width digits, ...). Sets
    // *refused when something had to be left out.
    virtual QString fitInput(const QString& input, bool* refused) const = 0;

    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void insertFitted(const QString& input);

    bool enterMovesOn_ = true;
    bool arrowNavigation_ = true;
    bool sideArrowNavigation_ = false;
};

// A text box. The operator can type only characters of its class, up to its
// length; in half-width and digit boxes full-width ASCII forms (Ａ, １, the
// ideographic space) are taken as their half-width twins and anything else
// outside the class is refused with a beep. Code may set any text.
class TextBox : public EditBox {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
    TextBox(CharClass cls, int maxChars, QWidget* parent = nullptr);

    // The class also switches the input method: used for Any, not otherwise.
    void setCharClass(CharClass cls);
    CharClass charClass() const { return class_; }
    // Longest text in characters the operator can make; 0 for no limit.
    void setMaxChars(int n);
    int maxChars() const { return maxChars_; }

    // Replaces the text with what the operator brought in from elsewhere (a
    // lookup's pick), under the same rules as typing: characters outside the
    // class are left out (full-width ASCII forms converted) and the text is
    // cut at the length limit. False, after a beep, when something was left out.
    bool enterText(const QString& text);

protected:
    QString fitInput(const QString& input, bool* refused) const override;

private:
    CharClass class_ = CharClass::Any;
    int maxChars_ = 0;
};

// A number box: an exact number or nothing (Null, shown as empty text; it
// differs from 0). Without the focus it shows the value in its display format
// (numfmt: "#,###" shows 0 as empty text while the value stays 0); while it
// has the focus it shows the plain number for editing. The operator may type
// digits (full-width ones become half-width), one leading '-' when negatives
// are allowed, one '.' when decimals are allowed (no more decimals than
// allowed) and ','. The typed number is taken on Enter, on the arrow keys that
// move the focus and when the focus leaves; a number outside the bounds, or a
// text that is no number ("-"), is refused with a beep and the previous value
// comes back. A box given a field name also reports a number outside its
// bounds through the range hook with that name, and the focus comes back to
// it (as a date box does). Emptying the box makes it Null.
class NumberBox : public EditBox {
    Q_OBJECT
public:
    explicit NumberBox(QWidget* parent = nullptr);

    std::optional<Currency> value() const { return value_; }
    bool isNull() const { return !value_.has_value(); }
    // From code: any value, no signal.
    void setValue(std::optional<Currency> v);

    // numfmt formats: "#,###", "#,##0", "Standard", "#,##0.00", ...
    void setDisplayFormat(const QString& format);
    QString displayFormat() const { return format_; }
    // Decimals the operator may type, 0 to 4 (default 0).
    void setDecimals(int n);
    int decimals() const { return decimals_; }
    void setMinimum(std::optional<Currency> v) { min_ = v; }
    void setMaximum(std::optional<Currency> v) { max_ = v; }
    void setRange(std::optional<Currency> min, std::optional<Currency> max) { min_ = min; max_ = max; }
    std::optional<Currency> minimum() const { return min_; }
    std::optional<Currency> maximum() const { return max_; }
    // Whether '-' may be typed (default yes).
    void setNegativeAllowed(bool on) { negativeAllowed_ = on; }
    bool negativeAllowed() const { return negativeAllowed_; }
    // The name of the field in the range message; none (the default): a
    // number outside the bounds only beeps.
    void setFieldName(const QString& name) { fieldName_ = name; }
    QString fieldName() const { return fieldName_; }

    // The value in the display format, whether or not the box is being edited.
    QString formattedText() const;

signals:
    // The operator's edit was taken and the value differs from before.
    void valueChanged();

protected:
    bool acceptInput() override;
    QString fitInput(const QString& input, bool* refused) const override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // Whether `text` is a number as it may stand in the box while being
    // typed (an empty text, "-" or "12." included).
    bool isTypable(const QString& text) const;
    void showValue();

    std::optional<Currency> value_;
    std::optional<Currency> min_, max_;
    QString fieldName_;
    QString format_;
    QString editText_;  // the text put in for editing, to see whether it was changed
    int decimals_ = 0;
    bool negativeAllowed_ = true;
    bool editing_ = false;
};

// A date box with a drop-down month calendar. The input and display pattern
// (dates.h: "yyyy/mm/dd", "yy/mm/dd", "ggg ee年mm月dd日") shows the date;
// what the operator types is read as a typed date (Western or era forms) on
// Enter, on the arrow keys that move the focus and when the focus leaves. An
// empty box holds no date; text that is no date is refused with a beep and
// the previous date comes back. A date outside the box's range (by default
// 1900/01/01 to 9998/12/31) is refused the same way and reported through the
// range hook with the box's field name; the focus stays in (or comes back
// to) the box. Alt+Down, F4 or the button opens the calendar, which offers
// only the days of the range; a day picked there (click, or Enter on the
// chosen day) closes it, sets the date and leaves the box for the next
// control as Enter does, so that what a screen does when the box is left
// (reading that day, ...) follows a pick as it follows a typed date. Esc
// closes the calendar without a change and keeps the focus in the box.
class DateBox : public EditBox {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    std::optional<QDate> date() const { return date_; }
    // From code, no signal; an invalid date counts as no date.
    void setDate(std::optional<QDate> d);
    // No date, from code.
    void clear();

    // The input and display pattern and the calendar's month title pattern
    // ("yyyy年 mm月", "ggg ee年 mm月"). Default "yyyy/mm/dd" and "yyyy年 mm月".
    void setFormats(const QString& display, const QString& calendarTitle);
    QString displayFormat() const { return display_; }
    QString calendarTitleFormat() const { return title_; }

    // The dates the operator may enter (both ends included). Dates set from
    // code are shown whatever they are.
    static QDate defaultMinimum() { return QDate(1900, 1, 1); }
    static QDate defaultMaximum() { return QDate(9998, 12, 31); }
    void setRange(const QDate& minimum, const QDate& maximum);
    QDate minimum() const { return min_; }
    QDate maximum() const { return max_; }
    // The name of the field in the range message ("日付" unless set).
    void setFieldName(const QString& name) { fieldName_ = name; }
    QString fieldName() const { return fieldName_; }

    void showCalendar();
    void hideCalendar();
    bool isCalendarVisible() const;
    // How a pick from the calendar is finished: by leaving the box as Enter
    // leaves it (the default), or by the Enter key itself, which the screen
    // sees first as if it were pressed in the box.
    void setPickActsAsEnter(bool on) { pickActsAsEnter_ = on; }
    QFrame* calendarPopup() const { return popup_; }
    QCalendarWidget* calendarWidget() const { return calendar_; }

signals:
    // The operator changed the date (typing or the calendar).
    void dateChanged();

protected:
    bool acceptInput() override;
    QString fitInput(const QString& input, bool* refused) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void showDate();
    void pick(const QDate& d);
    void updateTitle(int year, int month);
    void buildPopup();

    bool inRange(const QDate& d) const { return d >= min_ && d <= max_; }
    void refuseOutOfRange();

    std::optional<QDate> date_;
    QDate min_ = defaultMinimum();
    QDate max_ = defaultMaximum();
    QString fieldName_ = QStringLiteral("日付");
    QString display_;
    QString title_;
    QToolButton* button_ = nullptr;
    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    bool pickActsAsEnter_ = false;
};

// A combo box: free text with a list (the default; Japanese input allowed, an
// optional length limit) or a choice from its list only.
//
// A list-only box ignores typed characters (no search by typing either),
// Backspace and Delete: only its list sets it (the drop-down, Up and Down,
// the wheel). Its text may still be set from code to a value outside the list
// (a stored value older than the list, such as a honorific no longer listed):
// the box shows that text as its current text with no item chosen, until the
// operator picks an item.
//
// Read the text with text(). Adding items never changes the text (the first
// item added to an empty list is not chosen by itself); emptying the list
// (clear(), or removing its last item) empties the text too; setItems
// replaces the list and keeps the text. Enter moves on to the next control;
// Up and Down choose items.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
    // listOnly: a choice from the list only.
    explicit ComboBox(bool listOnly, QWidget* parent = nullptr);

    void setListOnly(bool listOnly);
    bool isListOnly() const { return listOnly_; }

    // The box's text: the typed or chosen text; for a list-only box the
    // chosen item's text, or the text set from code outside the list.
    QString text() const;
    // Sets the text from code; chooses the item of exactly that text when
    // there is one. With notify the box acts as if the operator had made the
    // change (textChangedByOperator fires); without, nothing fires.
    void setText(const QString& text, bool notify);
    // Replaces the list; the text stays.
    void setItems(const QStringList& items);
    QStringList items() const;

    // Longest text in characters the operator can type in a free-text box;
    // 0 for no limit.
    void setMaxChars(int n);
    int maxChars() const { return maxChars_; }

    // Enter moves on to the next control (default on).
    void setEnterMovesOn(bool on) { enterMovesOn_ = on; }
    bool enterMovesOn() const { return enterMovesOn_; }
    // Right moves on, Left moves back (default off).
    void setSideArrowNavigation(bool on) { sideArrowNavigation_ = on; }
    bool sideArrowNavigation() const { return sideArrowNavigation_; }
    // Enter in an empty box first puts the list's first item in (default off).
    void setEnterTakesFirstItem(bool on) { enterTakesFirstItem_ = on; }
    bool enterTakesFirstItem() const { return enterTakesFirstItem_; }

    // The edit part of a free-text box (nullptr for a list-only box).
    TextBox* textBox() const { return edit_.data(); }

signals:
    // The operator changed the text: typing, a pick from the list (even of
    // the item already shown), or setText with notify.
    void textChangedByOperator(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void init(bool listOnly);

    QPointer<TextBox> edit_;
    QString outside_;  // list-only: the text set from code that no item holds
    int maxChars_ = 0;
    bool listOnly_ = false;
    bool enterMovesOn_ = true;
    bool sideArrowNavigation_ = false;
    bool enterTakesFirstItem_ = false;
};

// The TextControl view of a box for the shared input helpers (length checks):
// a TextBox or any QLineEdit, a ComboBox, a NumberBox (its text as typed).
class BoxTextControl : public TextControl {
public:
    explicit BoxTextControl(QWidget* box) : box_(box) {}
    QString text() const override;
    // From code: a combo box does not notify.
    void setText(const QString& t) override;
    void beep() override { inputBeep(); }
    void takeFocus() override;

private:
    QWidget* box_;
};

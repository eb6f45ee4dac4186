// Input boxes, combo boxes and focus movement, driven by real key, mouse and
// input-method events on a small window.
#include "clock.h"
#include "dates.h"
#include "focus_chain.h"
#include "inputs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFrame>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

// Registering CharClass as a metatype lets it serve as a QTest column type, which QFETCH and
// addColumn need.
Q_DECLARE_METATYPE(CharClass)

namespace {

// The window of a screen: boxes one under the other, in a tab order that
// differs from the order of creation.
struct Form {
    // The window is the parent of every box, so the raw pointers below are non-owning; the boxes
    // are deleted along with the window.
    QWidget window;
    TextBox* text;        // any character, at most 10
    DateBox* date;
    NumberBox* number;
    ComboBox* free;       // free text
    TextBox* hidden;
    TextBox* disabled;
    ComboBox* list;       // list only
    TextBox* last;

    // The boxes are created in roughly reverse tab order and added to the layout in display order.
    // The tab chain is then set explicitly, so any focus test that passes depends on setTabOrder,
    // not on the order of creation.
    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        last = new TextBox(&window);
        list = new ComboBox(true, &window);
        disabled = new TextBox(&window);
        hidden = new TextBox(&window);
        free = new ComboBox(&window);
        number = new NumberBox(&window);
        date = new DateBox(&window);
        // Only the text box gets its own character class and a limit of 10;
        // textBoxLimitCountsSelectionAsFreed relies on that limit.
        text = new TextBox(CharClass::Any, 10, &window);
        QWidget* const shown[] = {text, date, number, free, hidden, disabled, list, last};
        for (QWidget* w : shown) layout->addWidget(w);
        // The object names let data rows refer to boxes by name through byName.
        text->setObjectName("text");
        date->setObjectName("date");
        number->setObjectName("number");
        free->setObjectName("free");
        hidden->setObjectName("hidden");
        disabled->setObjectName("disabled");
        list->setObjectName("list");
        last->setObjectName("last");
        // The resulting chain is text, date, number, free, hidden, disabled, list, last. Hidden
        // and disabled stay in the chain so the tests can see them skipped.
        QWidget::setTabOrder(text, date);
        QWidget::setTabOrder(date, number);
        QWidget::setTabOrder(number, free);
        QWidget::setTabOrder(free, hidden);
        QWidget::setTabOrder(hidden, disabled);
        QWidget::setTabOrder(disabled, list);
        QWidget::setTabOrder(list, last);
        hidden->hide();
        disabled->setEnabled(false);
        // The list combo's items sit at indexes 0 to 2, and comboSetText and
        // listOnlyComboTakesOnlyItsList pick among them by index.
        list->addItems({"外税", "内税", "非課税"});
        free->addItems({"様", "御中", "殿"});
        window.resize(320, 400);
    }

    // Looks up a child of the window by object name; it returns nullptr when no widget has that
    // name.
    QWidget* byName(const QString& name) { return window.findChild<QWidget*>(name); }
};

// Where the keyboard goes now: an open popup's focus widget, else the focus widget.
QWidget* keyTarget()
{
    // While a popup such as the calendar or a context menu is open, keys go to the popup's focus
    // widget, or to the popup itself, and not to the box beneath it.
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(keyTarget(), key, mods); }

// Types text as keys: ASCII through QTest, anything else as a key carrying the
// character (as a keyboard layout or an input method in direct mode sends it).
void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        // ASCII characters go through QTest's character overload, which maps each one to its key
        // code.
        if (c.unicode() < 0x80) QTest::keyClick(keyTarget(), c.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, keyTarget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The text an input method commits after conversion.
void commitIme(QWidget* w, const QString& text)
{
    // A commit-only event with no preedit text stands for the end of a conversion. It is sent
    // straight to w, so it bypasses keyTarget.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

bool imeEnabled(QWidget* w)
{
    // Asks the widget whether it takes input-method input, the same query the platform input
    // method makes on focus.
    QInputMethodQueryEvent q(Qt::ImEnabled);
    QApplication::sendEvent(w, &q);
    return q.value(Qt::ImEnabled).toBool();
}

// Turns a data-row string into the optional Currency that NumberBox works with; both sides of a
// comparison are built through it.
std::optional<Currency> cur(const QString& s) { return Currency::parse(s); }

// Counts the times a box is left as a screen's leave rule sees it: the focus
// going elsewhere, not to a popup of the box or another window.
class LeaveWatch : public QObject {
public:
    // The watcher is not given a parent. Qt removes an event filter when the filter object is
    // destroyed, so a stack LeaveWatch stops counting at scope exit.
    explicit LeaveWatch(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // A focus loss to the box's own popup (PopupFocusReason) or to window activation
            // (ActiveWindowFocusReason) does not count as leaving.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) ++count;
        }
        // The filter only watches; the box still receives its FocusOut.
        return false;
    }
};

// Filter of the kind a screen installs to see keys before its controls.
class KeyPreview : public QObject {
public:
    explicit KeyPreview(bool swallowEnter) : swallow_(swallowEnter) {}
    QStringList seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only Return key presses are recorded, under the name of the object receiving them.
        // Installed on the application, the filter sees them before the focused control does.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
            seen << o->objectName();
            // Returning true stops the press from reaching the control, so a swallowed Enter
            // cannot move the focus.
            return swallow_;
        }
        return false;
    }

private:
    bool swallow_;
};

}  // namespace

class TestInputs : public QObject {
    Q_OBJECT

private:
    // init rebuilds the Form before every test function and cleanup destroys it, so tab order,
    // settings, hooks set on boxes and text all start fresh.
    std::unique_ptr<Form> form;
    // Counts the beeps raised through the input beep hook; init resets it to zero.
    int beeps = 0;

    void focusOn(QWidget* w)
    {
        // Tab focus is used on purpose: a QLineEdit selects its whole text when tabbed into, and
        // several tests rely on typing to replace that text.
        w->setFocus(Qt::TabFocusReason);
        // Focus changes arrive through the event loop, so this waits until the widget really has
        // the focus.
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }

private slots:
    void initTestCase()
    {
        // The offscreen platform reports every window feature it lacks.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith("This plugin does not support")) previous(type, context, message);
        });
        // Every beep the input classes raise increments the counter. The lambda captures this,
        // which is why cleanupTestCase clears the hook.
        setInputBeepHook([this] { ++beeps; });
        // The fixed clock decides "this year" and "today": a typed "7/7" becomes 2024-07-07, and
        // an empty date box opens its calendar on 2024-06-15.
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    }
    void cleanupTestCase()
    {
        setInputBeepHook({});
        Clock::reset();
    }
    void init()
    {
        form = std::make_unique<Form>();
        form->window.show();
        // The focus can only move inside an active window, so each test waits for activation. The
        // beep counter is reset only after the show, so nothing raised during setup is counted.
        QVERIFY(QTest::qWaitForWindowActive(&form->window));
        beeps = 0;
    }
    void cleanup() { form.reset(); }

    // --- text boxes --------------------------------------------------------

    void textBoxInput_data()
    {
        QTest::addColumn<CharClass>("cls");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("how");  // keys, ime, paste (Ctrl+V), menu (context menu)
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("beep");

        // A maxChars of 0 means no limit, as the "no limit" row of enterTextHoldsTheLimits also
        // shows.
        QTest::newRow("any: ASCII keys") << CharClass::Any << 0 << "keys" << "Ab1 -~" << "Ab1 -~" << false;
        QTest::newRow("any: full-width letters") << CharClass::Any << 0 << "keys" << "ＡＢ" << "ＡＢ" << false;
        QTest::newRow("any: half-width katakana") << CharClass::Any << 0 << "keys" << "ｶﾞｯｺｳ" << "ｶﾞｯｺｳ" << false;
        QTest::newRow("any: Japanese commit") << CharClass::Any << 0 << "ime" << "山田商店" << "山田商店" << false;
        QTest::newRow("half: ASCII keys") << CharClass::HalfWidth << 0 << "keys" << "Ab1 -~" << "Ab1 -~" << false;
        // A half-width box converts full-width ASCII and the ideographic space to their half-width
        // forms silently, with no beep.
        QTest::newRow("half: full-width ASCII becomes half-width") << CharClass::HalfWidth << 0 << "keys" << "ＡＢ１　＃" << "AB1 #" << false;
        QTest::newRow("half: half-width katakana") << CharClass::HalfWidth << 0 << "keys" << "ｶﾞｯｺｳ" << "ｶﾞｯｺｳ" << false;
        QTest::newRow("half: full-width katakana refused") << CharClass::HalfWidth << 0 << "keys" << "アイ" << "" << true;
        QTest::newRow("half: Japanese commit refused") << CharClass::HalfWidth << 0 << "ime" << "山田" << "" << true;
        // Refused characters are removed from a commit and the rest is kept. One beep is raised
        // for the refusal.
        QTest::newRow("half: mixed commit keeps what fits") << CharClass::HalfWidth << 0 << "ime" << "AB山C" << "ABC" << true;
        QTest::newRow("digits: letters refused") << CharClass::Digits << 0 << "keys" << "12a3" << "123" << true;
        QTest::newRow("digits: full-width digits") << CharClass::Digits << 0 << "keys" << "１２３" << "123" << false;
        QTest::newRow("digits: kanji numeral refused") << CharClass::Digits << 0 << "ime" << "１２三" << "12" << true;
        // The hyphen of a pasted code is dropped, the digits are kept, and the drop beeps.
        QTest::newRow("digits: hyphen of a pasted postal code") << CharClass::Digits << 0 << "paste" << "123-4567" << "1234567" << true;
        QTest::newRow("digits: paste from the context menu") << CharClass::Digits << 0 << "menu" << "〒123-4567" << "1234567" << true;
        // A pasted line end is dropped without a beep, unlike the other refused characters.
        QTest::newRow("half: pasted line end dropped") << CharClass::HalfWidth << 0 << "paste" << "abc\r\n" << "abc" << false;
        QTest::newRow("max: keys stop at the limit") << CharClass::Any << 5 << "keys" << "abcdefg" << "abcde" << true;
        QTest::newRow("max: commit cut at the limit") << CharClass::Any << 3 << "ime" << "あいうえ" << "あいう" << true;
        QTest::newRow("max: paste cut at the limit") << CharClass::Digits << 4 << "paste" << "１２３４５" << "1234" << true;
        // The limit counts characters, not UTF-16 units. The first character here is a surrogate
        // pair, so a limit of 2 keeps it plus one more.
        QTest::newRow("max: surrogate pair is one character") << CharClass::Any << 2 << "ime" << "𠮷野家" << "𠮷野" << true;
        // Filling the box exactly to its limit does not beep.
        QTest::newRow("max: exactly full") << CharClass::Any << 4 << "ime" << "あいうえ" << "あいうえ" << false;
    }

    void textBoxInput()
    {
        QFETCH(CharClass, cls);
        QFETCH(int, maxChars);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, kept);
        QFETCH(bool, beep);

        // The last box has no class or limit of its own, so each row's settings are the only ones
        // in force.
        TextBox* box = form->last;
        box->setCharClass(cls);
        box->setMaxChars(maxChars);
        focusOn(box);
        // textEdited is emitted only for operator edits, so an edit is reported exactly when
        // something was kept.
        QSignalSpy edited(box, &QLineEdit::textEdited);
        if (how == "keys") {
            typeKeys(input);
        } else if (how == "ime") {
            commitIme(box, input);
        } else if (how == "paste") {
            QGuiApplication::clipboard()->setText(input);
            press(Qt::Key_V, Qt::ControlModifier);
        } else {
            QGuiApplication::clipboard()->setText(input);
            // A keyboard-reason context menu event opens the line edit's standard menu at the box
            // centre, and the menu is then found as the active popup.
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, box->rect().center(), box->mapToGlobal(box->rect().center()));
            QApplication::sendEvent(box, &menuKey);
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction* paste = nullptr;
            // The paste action is found by its text; if several actions match, the last one wins.
            for (QAction* a : menu->actions())
                if (a->text().contains("Paste")) paste = a;
            QVERIFY(paste);
            // The action is triggered directly instead of being clicked. The menu is then closed
            // so it is not left as the active popup for keyTarget in later steps.
            paste->trigger();
            menu->close();
        }
        QCOMPARE(box->text(), kept);
        QCOMPARE(beeps > 0, beep);
        QCOMPARE(edited.isEmpty(), kept.isEmpty());
    }

    void dropsAreChecked()
    {
        // The drop itself is the desktop's business; what the box makes of it is ours.
        struct DropTarget : TextBox {
            using TextBox::TextBox;
            using TextBox::dropEvent;
        } box(CharClass::Digits, 4, &form->window);
        box.show();
        auto drop = [&](const QString& text) {
            QMimeData data;
            data.setText(text);
            // The drop is placed at the left edge, halfway down the box, and carries a copy of the
            // text.
            QDropEvent e(QPointF(2, box.height() / 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            box.dropEvent(&e);
            return e.isAccepted();
        };
        // A dropped text with any refused character is refused whole, not filtered as typing is.
        // Nothing is inserted and one beep is raised.
        QVERIFY(!drop("12a"));
        QCOMPARE(box.text(), QString());
        QCOMPARE(beeps, 1);
        // Full-width digits in a drop are converted and accepted.
        QVERIFY(drop("１２3"));
        QCOMPARE(box.text(), QString("123"));
        // Three characters plus two would make five, over the limit of 4, so the whole drop is
        // refused with a second beep.
        QVERIFY(!drop("45"));  // one more would pass the limit
        QCOMPARE(box.text(), QString("123"));
        QCOMPARE(beeps, 2);
    }

    void textBoxLimitCountsSelectionAsFreed()
    {
        TextBox* box = form->text;  // at most 10
        // The box starts full at its limit of 10 characters.
        box->setText("0123456789");
        focusOn(box);  // tab focus selects all
        typeKeys("ab");
        // Typed text replaces the selected text, so the selection counts as freed room: the result
        // is 2 characters and no beep.
        QCOMPARE(box->text(), QString("ab"));
        QCOMPARE(beeps, 0);
    }

    void codeMaySetAnyText()
    {
        TextBox* box = form->last;
        box->setCharClass(CharClass::Digits);
        box->setMaxChars(3);
        // Code may set text that breaks the box's class and limit; setText keeps it as it is.
        box->setText("ABCDE");  // a stored value from before the limits
        QCOMPARE(box->text(), QString("ABCDE"));
        focusOn(box);
        QTest::keyClick(box, Qt::Key_End);
        // At the end of the over-long text, typing a digit would raise the length above the limit,
        // so it is refused with a beep.
        typeKeys("1");
        QCOMPARE(box->text(), QString("ABCDE"));
        QCOMPARE(beeps, 1);
        // Deleting is still allowed while the text is over its limit.
        press(Qt::Key_Backspace);
        QCOMPARE(box->text(), QString("ABCD"));
    }

    void inputMethodFollowsTheField()
    {
        // Text boxes of the Any class and free-text combos take input-method input. Number, date
        // and list-only boxes do not.
        QVERIFY(imeEnabled(form->text));
        QVERIFY(imeEnabled(form->free));
        QVERIFY(!imeEnabled(form->number));
        QVERIFY(!imeEnabled(form->date));
        QVERIFY(!imeEnabled(form->list));

        // Switching a text box to half-width turns the input method off and adds ImhPreferLatin.
        // Switching back to Any undoes both.
        form->last->setCharClass(CharClass::HalfWidth);
        QVERIFY(!imeEnabled(form->last));
        QVERIFY(form->last->inputMethodHints() & Qt::ImhPreferLatin);
        form->last->setCharClass(CharClass::Any);
        QVERIFY(imeEnabled(form->last));
        QVERIFY(!(form->last->inputMethodHints() & Qt::ImhPreferLatin));

        // Any widget, such as the editor of a grid cell, can be switched.
        QLineEdit plain(&form->window);
        // OnOffIme works on a plain QLineEdit, and it overrides the default of a ComboBox as well.
        OnOffIme(&plain, false);
        QVERIFY(!imeEnabled(&plain));
        OnOffIme(&plain, true);
        QVERIFY(imeEnabled(&plain));
        OnOffIme(form->free, false);
        QVERIFY(!imeEnabled(form->free));
    }

    // --- number boxes ------------------------------------------------------

    void numberBoxEntry_data()
    {
        // Each row starts from before, sets the bounds and format, types or deletes, then leaves
        // by the mouse.
        QTest::addColumn<QString>("before");  // "" = Null
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");  // "" = the text deleted
        QTest::addColumn<QString>("value");  // "" = Null
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("beep");
        QTest::addColumn<bool>("changed");

        // Emptying the box makes the value Null.
        QTest::newRow("emptied: Null") << "5" << 0 << "" << "" << true << "#,##0" << "" << "" << "" << false << true;
        QTest::newRow("0 is a value, not Null") << "" << 0 << "" << "" << true << "#,##0" << "0" << "0" << "0" << false << true;
        // Under "#,###" a value of 0 shows as empty, but it is still 0, not Null.
        QTest::newRow("#,### shows 0 as empty, value 0") << "" << 0 << "" << "" << true << "#,###" << "0" << "0" << "" << false << true;
        QTest::newRow("grouped display") << "" << 0 << "" << "" << true << "#,##0" << "1234567" << "1234567" << "1,234,567" << false << true;
        QTest::newRow("commas typed") << "" << 0 << "" << "" << true << "#,##0" << "1,234" << "1234" << "1,234" << false << true;
        QTest::newRow("full-width digits") << "" << 0 << "" << "" << true << "#,##0" << "１２３" << "123" << "123" << false << true;
        // A refused point is dropped and the digits after it are kept: "12.5" becomes 125, with a
        // beep.
        QTest::newRow("point refused without decimals") << "" << 0 << "" << "" << true << "#,##0" << "12.5" << "125" << "125" << true << true;
        // Typing stops at the configured number of decimals; the third decimal is refused.
        QTest::newRow("third decimal refused") << "" << 2 << "" << "" << true << "#,##0.00" << "12.345" << "12.34" << "12.34" << true << true;
        QTest::newRow("second point refused") << "" << 2 << "" << "" << true << "Standard" << "1.2.5" << "1.25" << "1.25" << true << true;
        QTest::newRow("four decimals") << "" << 4 << "" << "" << true << "" << "0.0001" << "0.0001" << "0.0001" << false << true;
        // With negatives off, the minus is refused and the digits are kept.
        QTest::newRow("minus refused") << "" << 0 << "" << "" << false << "#,##0" << "-5" << "5" << "5" << true << true;
        QTest::newRow("minus allowed") << "" << 0 << "" << "" << true << "#,##0" << "-1234" << "-1234" << "-1,234" << false << true;
        QTest::newRow("minus only at the front") << "" << 0 << "" << "" << true << "#,##0" << "5-" << "5" << "5" << true << true;
        QTest::newRow("letters refused") << "" << 0 << "" << "" << true << "#,##0" << "1a2" << "12" << "12" << true << true;
        // Fourteen digits is the most the box takes; the fifteenth is refused.
        QTest::newRow("fifteenth digit refused") << "" << 0 << "" << "" << true << "" << "123456789012345" << "12345678901234" << "12345678901234" << true << true;
        QTest::newRow("within bounds") << "10" << 0 << "1" << "31" << true << "#,##0" << "31" << "31" << "31" << false << true;
        // A value outside the bounds is refused whole. The previous value stays, no change is
        // signalled, and a beep is raised.
        QTest::newRow("above the maximum: kept") << "10" << 0 << "1" << "31" << true << "#,##0" << "32" << "10" << "10" << true << false;
        QTest::newRow("below the minimum: kept") << "10" << 0 << "1" << "31" << true << "#,##0" << "0" << "10" << "10" << true << false;
        // When the refused entry started from Null, the box stays Null.
        QTest::newRow("below the minimum from Null: Null kept") << "" << 0 << "1" << "31" << true << "#,##0" << "0" << "" << "" << true << false;
        // A minus with no digits is not a number, so the previous value is kept.
        QTest::newRow("a lone minus: kept") << "7" << 0 << "" << "" << true << "#,##0" << "-" << "7" << "7" << true << false;
        // Entering the value the box already holds does not emit valueChanged.
        QTest::newRow("same value: no change") << "5" << 0 << "" << "" << true << "#,##0" << "5" << "5" << "5" << false << false;
    }

    void numberBoxEntry()
    {
        QFETCH(QString, before);
        QFETCH(int, decimals);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(bool, negative);
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(bool, beep);
        QFETCH(bool, changed);

        NumberBox* box = form->number;
        // All settings are applied before setValue, so the initial text is already in the row's
        // format.
        box->setDecimals(decimals);
        box->setRange(cur(min), cur(max));
        box->setNegativeAllowed(negative);
        box->setDisplayFormat(format);
        box->setValue(cur(before));
        // The spy is created after setValue, so only a change made by the entry is counted.
        QSignalSpy spy(box, &NumberBox::valueChanged);

        focusOn(box);  // tab focus: the whole text selected
        // An empty "typed" stands for deleting the selected text.
        if (typed.isEmpty()) press(Qt::Key_Delete);
        else typeKeys(typed);
        // Leave by the mouse: the value is taken whatever happens.
        QTest::mouseClick(form->last, Qt::LeftButton);
        // Waits for the focus to reach the clicked box; the number box's value is taken at that
        // point.
        QTRY_COMPARE(QApplication::focusWidget(), form->last);

        QCOMPARE(box->value(), cur(value));
        QCOMPARE(box->isNull(), value.isEmpty());
        QCOMPARE(box->text(), shown);
        QCOMPARE(beeps > 0, beep);
        QCOMPARE(spy.count(), changed ? 1 : 0);
    }

    void numberBoxEditsThePlainNumber()
    {
        NumberBox* box = form->number;
        box->setDisplayFormat("#,###");
        box->setDecimals(2);
        box->setValue(Currency::fromInt(1234567));
        // Without the focus, the box shows the formatted text.
        QCOMPARE(box->text(), QString("1,234,567"));
        focusOn(box);
        // With the focus, it shows the plain number for editing; formattedText still gives the
        // display form.
        QCOMPARE(box->text(), QString("1234567"));
        QCOMPARE(box->formattedText(), QString("1,234,567"));
        // "0" replaces the selected plain text, and Enter takes it and moves the focus on to the
        // next box in the tab chain.
        typeKeys("0");
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->free);
        QCOMPARE(box->value(), std::optional<Currency>(Currency::fromInt(0)));
        // With value 0 under "#,###", the box shows nothing but is not Null.
        QCOMPARE(box->text(), QString());
        QVERIFY(!box->isNull());

        // A value set from code outside the bounds is not refused by merely
        // passing through the box.
        box->setRange(Currency::fromInt(1), Currency::fromInt(31));
        box->setValue(Currency::fromInt(99));
        focusOn(box);
        press(Qt::Key_Return);
        QCOMPARE(box->value(), std::optional<Currency>(Currency::fromInt(99)));
        QCOMPARE(beeps, 0);
    }

    // --- date boxes --------------------------------------------------------

    void dateBoxEntry_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("typed");  // "" = the text deleted
        QTest::addColumn<QDate>("date");     // invalid = no date
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");

        // The long era pattern is used for display. Typed input may be in any form parseTypedDate
        // accepts.
        const QString era = "ggg ee年mm月dd日";
        QTest::newRow("last day of 昭和") << era << "1989/01/07" << QDate(1989, 1, 7) << "昭和 64年01月07日" << false;
        QTest::newRow("first day of 平成") << era << "1989/01/08" << QDate(1989, 1, 8) << "平成 01年01月08日" << false;
        QTest::newRow("first day of 令和") << era << "2019/05/01" << QDate(2019, 5, 1) << "令和 01年05月01日" << false;
        QTest::newRow("last day of 平成") << era << "2019/04/30" << QDate(2019, 4, 30) << "平成 31年04月30日" << false;
        QTest::newRow("era initial typed") << era << "R1/5/1" << QDate(2019, 5, 1) << "令和 01年05月01日" << false;
        QTest::newRow("era name typed") << era << "平成元年1月8日" << QDate(1989, 1, 8) << "平成 01年01月08日" << false;
        // Month and day alone take the year from the fixed clock, 2024.
        QTest::newRow("month and day: this year") << era << "7/7" << QDate(2024, 7, 7) << "令和 06年07月07日" << false;
        QTest::newRow("Western short form") << "yy/mm/dd" << "2024/5/2" << QDate(2024, 5, 2) << "24/05/02" << false;
        QTest::newRow("era date in a Western box") << "yyyy/mm/dd" << "H31/4/30" << QDate(2019, 4, 30) << "2019/04/30" << false;
        // A refused entry restores the previous date and its display text, beeps once, and keeps
        // the focus.
        QTest::newRow("day that does not exist") << era << "2019/04/31" << QDate(2024, 5, 1) << "令和 06年05月01日" << true;
        QTest::newRow("outside its era") << era << "R1/4/30" << QDate(2024, 5, 1) << "令和 06年05月01日" << true;
        QTest::newRow("no date at all") << "yyyy/mm/dd" << "abc" << QDate(2024, 5, 1) << "2024/05/01" << true;
        // Emptying the box is accepted: no date, no beep, and one change signal.
        QTest::newRow("emptied: no date") << era << "" << QDate() << "" << false;
    }

    void dateBoxEntry()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        QFETCH(bool, refused);

        DateBox* box = form->date;
        // The second pattern formats the calendar's title, as calendarPicksADay shows.
        box->setFormats(pattern, "ggg ee年 mm月");
        box->setDate(QDate(2024, 5, 1));
        QSignalSpy spy(box, &DateBox::dateChanged);
        focusOn(box);
        if (typed.isEmpty()) press(Qt::Key_Delete);
        else typeKeys(typed);
        press(Qt::Key_Return);

        // value_or maps "no date" to an invalid QDate, so the same column covers both cases.
        QCOMPARE(box->date().value_or(QDate()), date);
        QCOMPARE(box->text(), shown);
        QCOMPARE(beeps, refused ? 1 : 0);
        QCOMPARE(spy.count(), refused ? 0 : 1);
        // Enter moves on only when the text was taken.
        QCOMPARE(QApplication::focusWidget(), refused ? static_cast<QWidget*>(box) : form->number);
    }

    void dateBoxLeavesItsOwnTextAlone()
    {
        // "89/01/07" typed would be 2089; shown for a 1989 date it must not be reread.
        DateBox* box = form->date;
        // Under "yy/mm/dd" a 1989 date shows as "89/01/07". Reading that text again would give
        // 2089.
        box->setFormats("yy/mm/dd", "yyyy年 mm月");
        box->setDate(QDate(1989, 1, 7));
        QSignalSpy spy(box, &DateBox::dateChanged);
        focusOn(box);
        // Leaving without an edit must keep the stored date, not re-parse the shown text, so no
        // change is signalled.
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), form->number);
        QCOMPARE(box->date(), std::optional<QDate>(QDate(1989, 1, 7)));
        QCOMPARE(spy.count(), 0);
        // clear empties both the text and the date.
        box->clear();
        QCOMPARE(box->text(), QString());
        QVERIFY(!box->date());
    }

    void calendarPicksADay()
    {
        DateBox* box = form->date;
        box->setFormats("ggg ee年mm月dd日", "ggg ee年 mm月");
        box->setDate(QDate(2024, 5, 1));
        QSignalSpy spy(box, &DateBox::dateChanged);
        focusOn(box);
        // The watcher is installed after the box has the focus, so only focus losses that follow
        // are counted.
        LeaveWatch leaves(box);

        press(Qt::Key_F4);
        QTRY_VERIFY(box->isCalendarVisible());
        QCOMPARE(leaves.count, 0);  // the calendar taking the focus is no leaving
        // The title label and the month buttons are found by their object names within the popup.
        auto* title = box->calendarPopup()->findChild<QLabel*>("calendarTitle");
        QVERIFY(title);
        QCOMPARE(title->text(), QString("令和 06年 05月"));
        QTest::mouseClick(box->calendarPopup()->findChild<QToolButton*>("nextMonth"), Qt::LeftButton);
        QCOMPARE(title->text(), QString("令和 06年 06月"));

        // Click the 20th: the only cell of that number in a month's grid.
        auto* view = box->calendarWidget()->findChild<QTableView*>();
        QVERIFY(view);
        QModelIndex day;
        // Every cell is scanned for the text "20", stopping at the end of the row that holds it,
        // and the centre of its visual rectangle is clicked.
        for (int r = 0; r < view->model()->rowCount() && !day.isValid(); ++r)
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QModelIndex i = view->model()->index(r, c);
                if (i.data().toString() == "20") day = i;
            }
        QVERIFY(day.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(day).center());

        // A click on a day closes the calendar and takes that day as the box's date.
        QTRY_VERIFY(!box->isCalendarVisible());
        QCOMPARE(box->date(), std::optional<QDate>(QDate(2024, 6, 20)));
        QCOMPARE(box->text(), QString("令和 06年06月20日"));
        QCOMPARE(spy.count(), 1);
        // The pick leaves the box as Enter does: a screen sees it left.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->number));
        QCOMPARE(leaves.count, 1);
    }

    void calendarByKeyboard()
    {
        DateBox* box = form->date;
        box->setFormats("yyyy/mm/dd", "yyyy年 mm月");
        box->setDate(QDate(2024, 5, 1));
        QSignalSpy spy(box, &DateBox::dateChanged);
        focusOn(box);

        // Text typed before opening is taken first: the calendar opens on it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        typeKeys("2024/7/7");
        // Opening with Alt+Down takes the typed text first, so one change has already been
        // signalled, and the calendar opens on that date.
        press(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(box->isCalendarVisible());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(box->calendarWidget()->selectedDate(), QDate(2024, 7, 7));
        QCOMPARE(box->calendarPopup()->findChild<QLabel*>("calendarTitle")->text(), QString("2024年 07月"));
        // Right moves the selection one day later, and Return picks it: 2024-07-08.
        press(Qt::Key_Right);
        press(Qt::Key_Return);
        QTRY_VERIFY(!box->isCalendarVisible());
        QCOMPARE(box->date(), std::optional<QDate>(QDate(2024, 7, 8)));
        QCOMPARE(spy.count(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->number));

        // Esc closes it without a change and keeps the focus in the box; an
        // empty box opens on today.
        focusOn(box);
        LeaveWatch leaves(box);
        // After clear the box has no date, so the calendar opens on the clock's today, 2024-06-15.
        box->clear();
        press(Qt::Key_F4);
        QTRY_VERIFY(box->isCalendarVisible());
        QCOMPARE(box->calendarWidget()->selectedDate(), QDate(2024, 6, 15));
        press(Qt::Key_Right);
        // Esc drops the day selected with Right. The box keeps no date, no change is signalled,
        // and the box is not counted as left.
        press(Qt::Key_Escape);
        QTRY_VERIFY(!box->isCalendarVisible());
        QVERIFY(!box->date());
        QCOMPARE(spy.count(), 2);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
        QCOMPARE(leaves.count, 0);

        // The button opens it too.
        QTest::mouseClick(box->findChild<QToolButton*>("dropButton"), Qt::LeftButton);
        QTRY_VERIFY(box->isCalendarVisible());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!box->isCalendarVisible());
    }

    // --- focus movement ----------------------------------------------------

    void focusMovement_data()
    {
        QTest::addColumn<QString>("from");
        // The key is stored as an int and cast back to Qt::Key when pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");

        QTest::newRow("text Enter") << "text" << int(Qt::Key_Return) << "date";
        QTest::newRow("text keypad Enter") << "text" << int(Qt::Key_Enter) << "date";
        QTest::newRow("text Down") << "text" << int(Qt::Key_Down) << "date";
        QTest::newRow("date Up") << "date" << int(Qt::Key_Up) << "text";
        // Up from the first box wraps round to the last one, and Enter from the last wraps back to
        // the first.
        QTest::newRow("text Up wraps to the last") << "text" << int(Qt::Key_Up) << "last";
        QTest::newRow("last Enter wraps to the first") << "last" << int(Qt::Key_Return) << "text";
        QTest::newRow("number Down") << "number" << int(Qt::Key_Down) << "free";
        // Enter passes over the hidden box and the disabled box, which are still in the tab chain.
        QTest::newRow("free combo Enter skips hidden and disabled") << "free" << int(Qt::Key_Return) << "list";
        // In a combo box, Up and Down change the chosen item, not the focus.
        QTest::newRow("list combo Up chooses, stays") << "list" << int(Qt::Key_Up) << "list";
        QTest::newRow("free combo Down chooses, stays") << "free" << int(Qt::Key_Down) << "free";
        QTest::newRow("list combo Enter") << "list" << int(Qt::Key_Return) << "last";
        // In a text box, Right moves the cursor, not the focus.
        QTest::newRow("text Right moves the cursor only") << "text" << int(Qt::Key_Right) << "text";
        // Side arrows move the focus only on the list combo, where each row turns them on.
        QTest::newRow("list combo Right (side arrows on)") << "list" << int(Qt::Key_Right) << "last";
        QTest::newRow("list combo Left (side arrows on)") << "list" << int(Qt::Key_Left) << "free";
        // With arrow navigation off, Down stays in the box while Enter still moves on.
        QTest::newRow("last Down (arrows off)") << "last" << int(Qt::Key_Down) << "last";
        QTest::newRow("last Enter (arrows off)") << "last" << int(Qt::Key_Return) << "text";
    }

    void focusMovement()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);

        // Both switches are set for every row, so each row sees the same configuration.
        form->list->setSideArrowNavigation(true);
        form->last->setArrowNavigation(false);
        focusOn(form->byName(from));
        press(Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), form->byName(to));
    }

    void enterMovesOnCanBeSwitchedOff()
    {
        // With Enter-moves-on off, Return leaves the focus where it is, for both a text box and a
        // combo box.
        form->text->setEnterMovesOn(false);
        form->free->setEnterMovesOn(false);
        focusOn(form->text);
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->text);
        focusOn(form->free);
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->free);
        // moveFocus with -1 moves to the previous box in the chain and reports success.
        QCOMPARE(moveFocus(form->free, -1), true);
        QCOMPARE(QApplication::focusWidget(), form->number);
    }

    void refusedNumberKeepsTheFocus()
    {
        NumberBox* box = form->number;
        box->setRange(Currency::fromInt(1), Currency::fromInt(31));
        box->setValue(Currency::fromInt(10));
        QSignalSpy spy(box, &NumberBox::valueChanged);
        focusOn(box);
        // 45 is above the maximum of 31. Enter refuses it, restores "10", keeps the focus, and
        // beeps.
        typeKeys("45");
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->text(), QString("10"));
        QCOMPARE(beeps, 1);
        // Leaving with Up takes the valid 25 and moves to the previous box, with exactly one
        // change signal.
        typeKeys("25");  // the restored text is selected: typing replaces it
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), form->date);
        QCOMPARE(box->value(), std::optional<Currency>(Currency::fromInt(25)));
        QCOMPARE(spy.count(), 1);
    }

    void screenSeesKeysFirst()
    {
        KeyPreview swallow(true);
        // The filter is installed on the application, so it sees the key before the focused box.
        qApp->installEventFilter(&swallow);
        focusOn(form->text);
        press(Qt::Key_Return);
        // Each filter is removed right after its press, before it is destroyed and before the
        // checks run.
        qApp->removeEventFilter(&swallow);
        QCOMPARE(swallow.seen, QStringList{"text"});
        QCOMPARE(QApplication::focusWidget(), form->text);

        KeyPreview look(false);
        qApp->installEventFilter(&look);
        focusOn(form->list);
        press(Qt::Key_Return);
        qApp->removeEventFilter(&look);
        QCOMPARE(look.seen, QStringList{"list"});
        // A filter that only watches lets Enter through to the control, so the focus moves on.
        QCOMPARE(QApplication::focusWidget(), form->last);
    }

    // --- combo boxes -------------------------------------------------------

    void listOnlyComboTakesOnlyItsList()
    {
        ComboBox* box = form->list;
        // The test starts from item 1, set without notification.
        box->setText("内税", false);
        QSignalSpy spy(box, &ComboBox::textChangedByOperator);
        focusOn(box);

        // Typed letters, a typed character that would start a search, Space, Backspace, Delete and
        // an input-method commit all leave the chosen item unchanged. None of them opens the list
        // or emits a signal.
        typeKeys("a");
        typeKeys("非");  // would search the list in a plain combo box
        press(Qt::Key_Space);
        press(Qt::Key_Backspace);
        press(Qt::Key_Delete);
        commitIme(box, "外税");
        QCOMPARE(box->text(), QString("内税"));
        QVERIFY(!box->view()->isVisible());
        QCOMPARE(spy.count(), 0);

        // Down chooses the next item, index 1 to index 2, and reports the new text.
        press(Qt::Key_Down);
        QCOMPARE(box->text(), QString("非課税"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toString(), QString("非課税"));

        // Mouse: open the list and click its first item.
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->view()->isVisible());
        // Waiting past the double-click interval keeps the click on an item from being read as a
        // double click together with the click that opened the list.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QAbstractItemView* view = box->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(box->text(), QString("外税"));
        QCOMPARE(spy.count(), 2);
        // Picking with the mouse keeps the focus in the combo box.
        QCOMPARE(QApplication::focusWidget(), box);
    }

    void comboSetText_data()
    {
        QTest::addColumn<bool>("listOnly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<int>("index");

        QTest::newRow("list: item, quietly") << true << "非課税" << false << 2;
        QTest::newRow("list: item, notified") << true << "非課税" << true << 2;
        QTest::newRow("list: outside the list") << true << "課税対象外" << false << -1;
        QTest::newRow("list: outside, notified") << true << "課税対象外" << true << -1;
        QTest::newRow("list: empty") << true << "" << false << -1;
        QTest::newRow("free: item") << false << "御中" << false << 1;
        QTest::newRow("free: typed value, notified") << false << "様方" << true << -1;
        // Only an exact match with an item sets the current index; a similar-looking text leaves
        // it at -1.
        QTest::newRow("free: only an exact match chooses") << false << "ｻﾏ" << false << -1;
    }

    void comboSetText()
    {
        QFETCH(bool, listOnly);
        QFETCH(QString, text);
        QFETCH(bool, notify);
        QFETCH(int, index);

        ComboBox* box = listOnly ? form->list : form->free;
        // "殿" is item 2 of the free combo but no item of the list combo. Either way it is set
        // quietly before the spy starts.
        box->setText("殿", false);
        QSignalSpy spy(box, &ComboBox::textChangedByOperator);
        box->setText(text, notify);
        // Both kinds of combo keep the given text, even when it is outside the list.
        QCOMPARE(box->text(), text);
        QCOMPARE(box->currentIndex(), index);
        QCOMPARE(spy.count(), notify ? 1 : 0);
        if (notify) QCOMPARE(spy.at(0).at(0).toString(), text);

        // A pick replaces a text from outside the list.
        focusOn(box);
        // Down is pressed when there is a next item, and Up otherwise. An index of -1 picks item 0
        // with Down, and index 2 of a three-item list picks item 1 with Up.
        const bool down = index + 1 < box->count();
        press(down ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(box->text(), box->itemText(down ? index + 1 : index - 1));
        // The pick emits one signal of its own on top of any from the notified setText.
        QCOMPARE(spy.count(), (notify ? 1 : 0) + 1);
    }

    void filledListKeepsTheText()
    {
        ComboBox list(true, &form->window);
        list.addItems({"当月", "翌月"});
        // Filling a combo box does not choose any item.
        QCOMPARE(list.text(), QString());  // nothing chosen by filling
        QCOMPARE(list.currentIndex(), -1);
        list.setText("翌月", false);
        // Replacing the items keeps the chosen text when the new list contains it, and moves the
        // index to where it now sits.
        list.setItems({"当月", "翌月", "翌々月"});
        QCOMPARE(list.text(), QString("翌月"));
        QCOMPARE(list.currentIndex(), 1);
        list.setText("６カ月", false);
        // Clearing the items also clears a text that is outside the list.
        list.clear();
        QCOMPARE(list.text(), QString());

        ComboBox* free = form->free;
        free->clear();
        // A free text survives adding items; only clear empties both the text and the items.
        free->setText("様方", false);
        free->addItem("様");
        QCOMPARE(free->text(), QString("様方"));
        free->clear();
        QCOMPARE(free->text(), QString());
        QCOMPARE(free->items(), QStringList());
    }

    void freeComboTyping()
    {
        ComboBox* box = form->free;
        box->setMaxChars(5);
        QSignalSpy spy(box, &ComboBox::textChangedByOperator);
        focusOn(box);
        // Typing "ab" and then Backspace leaves "a". The commit is then cut to four characters to
        // meet the limit of 5, with one beep. The four signals are for "a", "ab", "a" and the
        // final text.
        typeKeys("ab");
        press(Qt::Key_Backspace);
        commitIme(box, "山田商店株式会社");
        QCOMPARE(box->text(), QString("a山田商店"));
        QCOMPARE(beeps, 1);
        QCOMPARE(spy.count(), 4);
        QCOMPARE(spy.last().at(0).toString(), QString("a山田商店"));
        QCOMPARE(box->count(), 3);  // Enter does not add the text to the list
        press(Qt::Key_Return);
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->text(), QString("a山田商店"));
        QCOMPARE(QApplication::focusWidget(), form->list);
    }

    void enterTakesTheFirstItem()
    {
        ComboBox* box = form->free;
        // With this switch on, Enter in an empty combo takes item 0, signals it, and then moves
        // on.
        box->setEnterTakesFirstItem(true);
        QSignalSpy spy(box, &ComboBox::textChangedByOperator);
        focusOn(box);
        press(Qt::Key_Return);
        QCOMPARE(box->text(), QString("様"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(QApplication::focusWidget(), form->list);

        // A box with text keeps it.
        box->setText("御中", false);
        focusOn(box);
        press(Qt::Key_Return);
        QCOMPARE(box->text(), QString("御中"));
        QCOMPARE(spy.count(), 1);
    }

    // --- date ranges -------------------------------------------------------

    // A date box takes 1900/01/01 to 9998/12/31 unless given a narrower
    // range; a date outside is refused with a beep and reported through the
    // range hook with the box's field name, the focus staying in the box.
    void dateBoxRange_data()
    {
        QTest::addColumn<QDate>("minimum");  // invalid: the default range
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("first day of the default range") << QDate() << "1900/01/01" << true;
        QTest::newRow("last day of the default range") << QDate() << "9998/12/31" << true;
        QTest::newRow("before 1900") << QDate() << "1899/12/31" << false;
        QTest::newRow("year 999") << QDate() << "0999/05/01" << false;
        QTest::newRow("year 9999") << QDate() << "9999/01/01" << false;
        QTest::newRow("ledger range: 1990 taken") << QDate(1990, 1, 1) << "1990/01/01" << true;
        QTest::newRow("ledger range: 1989 refused") << QDate(1990, 1, 1) << "1989/12/31" << false;
    }
    void dateBoxRange()
    {
        QFETCH(QDate, minimum);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QStringList reported;
        // The hook captures the local list by reference, so it is cleared again at the end of the
        // test, before the list goes out of scope.
        setRangeRefusalHook([&](const QString& field) { reported << field; });
        DateBox* box = form->date;
        if (minimum.isValid()) {
            box->setRange(minimum, QDate(9998, 12, 31));
            // A field name is given only with a narrower range. Default-range rows expect the
            // reported name "日付".
            box->setFieldName("伝票日付");
        }
        box->setDate(QDate(2024, 5, 1));
        focusOn(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        typeKeys(typed);
        press(Qt::Key_Return);
        // Every typed text in these rows is in the stored form, so dateFromText gives the expected
        // day of an accepted entry.
        QCOMPARE(box->date(), std::optional<QDate>(taken ? *dateFromText(typed) : QDate(2024, 5, 1)));
        QCOMPARE(beeps, taken ? 0 : 1);
        // The report may arrive after the key press has been handled, so the check waits for it.
        QTRY_COMPARE(reported, taken ? QStringList{} : QStringList{minimum.isValid() ? "伝票日付" : "日付"});
        QCOMPARE(QApplication::focusWidget(), taken ? static_cast<QWidget*>(form->number) : box);

        // Leaving the box by the mouse: refused alike, the focus comes back.
        if (!taken) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            typeKeys(typed);
            // Setting the focus with MouseFocusReason stands for leaving by the mouse. The refusal
            // pulls the focus back and reports a second time.
            form->number->setFocus(Qt::MouseFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
            QCOMPARE(box->date(), std::optional<QDate>(QDate(2024, 5, 1)));
            QCOMPARE(reported.size(), 2);
        }
        setRangeRefusalHook({});
    }

    // A number box given a field name reports a number outside its bounds
    // through the range hook, as a date box does, and keeps the focus; one
    // without a name only beeps and lets the focus go.
    void numberBoxRangeMessage_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("named") << "締日";
        QTest::newRow("unnamed") << "";
    }
    void numberBoxRangeMessage()
    {
        QFETCH(QString, field);
        QStringList reported;
        setRangeRefusalHook([&](const QString& name) { reported << name; });
        NumberBox* box = form->number;
        box->setRange(Currency::fromInt(1), Currency::fromInt(31));
        box->setFieldName(field);
        box->setValue(Currency::fromInt(20));
        focusOn(box);
        typeKeys("45");
        press(Qt::Key_Return);
        QCOMPARE(box->value(), std::optional<Currency>(Currency::fromInt(20)));
        QCOMPARE(beeps, 1);
        QCOMPARE(QApplication::focusWidget(), box);
        // Only a named box reports the refusal; an unnamed one just beeps.
        QTRY_COMPARE(reported, field.isEmpty() ? QStringList{} : QStringList{field});
        // Leaving by the mouse: refused alike; a named box takes the focus back.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        typeKeys("32");
        // A named box takes the focus back and reports again. An unnamed box lets the focus go
        // without a report, but both keep the value and beep.
        QTest::mouseClick(form->last, Qt::LeftButton);
        if (field.isEmpty()) {
            QTRY_COMPARE(QApplication::focusWidget(), form->last);
            QCOMPARE(reported, QStringList{});
        } else {
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
            QCOMPARE(reported, (QStringList{field, field}));
        }
        QCOMPARE(box->value(), std::optional<Currency>(Currency::fromInt(20)));
        QCOMPARE(beeps, 2);
        setRangeRefusalHook({});
    }

    void calendarOffersOnlyTheRange()
    {
        DateBox* box = form->date;
        box->setRange(QDate(1990, 1, 1), QDate(9998, 12, 31));
        // A date set from code outside the range is shown as it is, with no refusal.
        box->setDate(QDate(1985, 3, 1));  // set from code: shown as it is
        QCOMPARE(box->text(), QString("1985/03/01"));
        focusOn(box);
        press(Qt::Key_F4);
        QTRY_VERIFY(box->isCalendarVisible());
        QCOMPARE(box->calendarWidget()->minimumDate(), QDate(1990, 1, 1));
        // The calendar offers only the range, and it selects the minimum when the box's date lies
        // before that range.
        QCOMPARE(box->calendarWidget()->selectedDate(), QDate(1990, 1, 1));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!box->isCalendarVisible());
    }

    // --- input brought in by a lookup ----------------------------------------

    void enterTextHoldsTheLimits_data()
    {
        // The character class travels as an int, and is cast back when the box is built.
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << int(CharClass::Any) << 10 << "東京都千代田区" << "東京都千代田区";
        QTest::newRow("cut at the limit") << int(CharClass::Any) << 5 << "東京都千代田区" << "東京都千代";
        QTest::newRow("digits: full-width taken, others left out") << int(CharClass::Digits) << 14 << "１００-0001" << "1000001";
        QTest::newRow("no limit") << int(CharClass::Any) << 0 << QString(60, QChar(u'丁')) << QString(60, QChar(u'丁'));
    }
    void enterTextHoldsTheLimits()
    {
        QFETCH(int, cls);
        QFETCH(int, maxChars);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        // The box has no parent and is never shown, and enterText works on it all the same.
        TextBox box(static_cast<CharClass>(cls), maxChars);
        box.setText("前の値");
        // enterText returns true only when the whole given text was kept. Anything cut or left out
        // returns false and beeps once.
        QCOMPARE(box.enterText(given), given == shown);
        QCOMPARE(box.text(), shown);
        QCOMPARE(beeps, given == shown ? 0 : 1);
    }

    // --- focus cycles --------------------------------------------------------

    // A cycle of fields: Enter from the last goes back to the first, whatever
    // the window's tab order holds after it; hidden members are passed over.
    void focusCycle()
    {
        // The cycle replaces the tab order for its members. Its last member is hidden, so Enter
        // from number goes back to text.
        setFocusCycle({form->text, form->date, form->number, form->hidden});
        focusOn(form->number);
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->text);  // hidden passed over, back to the first
        // Up from the first member wraps to the last visible member of the cycle.
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), form->number);
        // Outside the cycle the tab order still counts.
        focusOn(form->list);
        // Side arrow navigation is off in the fresh form, so Right stays in the list combo.
        press(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), form->list);
        // neighbourInTabOrder reads the window's tab chain for boxes outside the cycle.
        QCOMPARE(neighbourInTabOrder(form->list, 1), form->last);
    }
};

// The boxes are widgets, so this test needs a full QApplication.
QTEST_MAIN(TestInputs)
#include "tst_inputs.moc"

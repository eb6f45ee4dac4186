// Message boxes, busy panels and picture buttons, driven with real key and
// mouse events on the offscreen platform.
#include "busy_panel.h"
#include "form_layout.h"
#include "message_boxes.h"
#include "picture_button.h"
#include "screen.h"
#include "twips.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <stdexcept>

// Exercises the program's message boxes, busy panel and scope, picture buttons, picture set and
// window placement as a QTest suite, sending key and mouse events through real windows and reading
// back what was painted. The anonymous-namespace helpers do the observing: whenBoxShows polls for
// the modal box that showMessage opens, records it into a SeenBox and then lets the test's action
// answer it; onScreen and boundsOf turn a window's backing store into rectangles of matching
// pixels; TestScreen counts clicks and F2 presses reaching a plain form. cleanup runs after each
// test function and clears the message seam and leftover override cursors. The metatype
// declarations let the message enums travel through QTest data columns.
Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgAnswer)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// What the operator saw in a box before answering it.
struct SeenBox {
    // Set only once the poll found a usable box; tests check it first, so the other fields are
    // never read from a box that did not appear.
    bool seen = false;
    QString title;
    // Read from the label whose object name is qt_msgbox_label; stays empty when no such label is
    // found.
    QString shownText;
    // Starts as AutoText, so a test expecting PlainText fails when the label was not found.
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList captions;
    // Caption of the button that had keyboard focus when the box came up, which is the preselected
    // answer; stays empty when the focus widget is not a button.
    QString focusedCaption;
    // Compared by messageBox against the window that was active, to show the box is owned by the
    // screen that asked.
    QWidget* parent = nullptr;
    // Set only by the two-second fallback, when the box still exists after the action ran.
    bool leftOpen = false;
};

// Waits inside the box's own event loop until the modal box is up and has
// the keyboard, then lets `act` answer it. A box the action fails to close is
// closed after two seconds and reported as left open.
void whenBoxShows(SeenBox& seen, std::function<void(QMessageBox*)> act)
{
    // Parented to qApp and started before showMessage is called, so its ticks run inside the box's
    // own nested event loop. Every 10 ms it looks again until the box is ready.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    // The poll is the context object, so the lambda stops firing once the poll is deleted. seen is
    // captured by reference and must outlive the wait; the tests keep it on their stack across the
    // blocking showMessage call.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // All four conditions must hold: a box can already be the active modal widget before it is
        // shown or activated, and keys sent before a focus widget exists would not reach its
        // buttons.
        if (!box || !box->isVisible() || !box->isActiveWindow() || !box->focusWidget()) return;
        // Stopping before act runs keeps a second tick, fired from events act lets run, from
        // recording the same box twice. deleteLater defers the deletion because this code runs
        // inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        seen.seen = true;
        seen.title = box->windowTitle();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.shownText = label->text();
            seen.format = label->textFormat();
        }
        seen.icon = box->icon();
        // The order of buttons() is not relied on; messageBox sorts the captions before comparing.
        for (QAbstractButton* b : box->buttons()) seen.captions << b->text();
        if (auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) seen.focusedCaption = b->text();
        seen.parent = box->parentWidget();
        // QPointer turns null when the box is destroyed. A box destroyed after being answered
        // leaves the fallback with nothing to do; one still alive after two seconds is closed with
        // done(0) and flagged.
        QPointer<QMessageBox> guard(box);
        act(box);
        QTimer::singleShot(2000, qApp, [guard, &seen] {
            if (!guard) return;
            seen.leftOpen = true;
            guard->done(0);
        });
    });
    poll->start();
}

// Matches the whole caption, including the (&Y) or (&N) mnemonic marker. Returns null when no
// button has it; the click action then does nothing and the fallback closes the box.
QAbstractButton* buttonCaptioned(QMessageBox* box, const QString& caption)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == caption) return b;
    return nullptr;
}

// What the window system shows for a window now: its backing store, as
// painted so far, without running the event loop.
QImage onScreen(QWidget& window)
{
    // grabWindow reads what the platform holds for the window id, so it shows only what has
    // already been flushed, without running the event loop. Converting to RGB32 lets the result
    // compare equal to widget grabs converted the same way.
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel that matches.
QRect boundsOf(const QImage& img, const QRect& area, const std::function<bool(QRgb)>& match)
{
    // Starts as a null rectangle; OR-ing a 1×1 rectangle into a null one yields that rectangle, so
    // the result stays empty when nothing matches. For example, matches at (3,4) and (7,9) give
    // left 3, top 4, right 7, bottom 9: width 5, height 6.
    QRect r;
    // right() and bottom() of a QRect are the last pixel column and row, so both bounds are
    // inclusive.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(img.pixel(x, y))) r |= QRect(x, y, 1, 1);
    return r;
}

QIcon solidIcon(const QColor& c)
{
    // A single-colour pixmap gives a picture whose pixels can be found by their exact colour.
    QPixmap pm(32, 32);
    pm.fill(c);
    return QIcon(pm);
}

// These are the names the program must provide. pictures() checks each one against hasPicture and
// pictureNames, and picturesAreDistinct compares every pair.
const QStringList kWantedPictures = {
    QStringLiteral("back"),     QStringLiteral("menu"),     QStringLiteral("close"),    QStringLiteral("exit"),
    QStringLiteral("hint"),     QStringLiteral("memo"),     QStringLiteral("save"),     QStringLiteral("delete"),
    QStringLiteral("clear"),    QStringLiteral("print"),    QStringLiteral("search"),   QStringLiteral("slip"),
    QStringLiteral("estimate"), QStringLiteral("payment"),  QStringLiteral("list"),     QStringLiteral("customer"),
    QStringLiteral("product"),  QStringLiteral("code"),     QStringLiteral("company"),  QStringLiteral("maintenance"),
    QStringLiteral("edit"),     QStringLiteral("postal"),   QStringLiteral("forward"),  QStringLiteral("billing"),
    QStringLiteral("copy"),     QStringLiteral("calc"),
};

// Renders the named picture as a square of the given size and mode, then converts it to ARGB32 so
// alpha can be read and images compared by value.
QImage pictureImage(const QString& name, int size = 32, QIcon::Mode mode = QIcon::Normal)
{
    return pictureIcon(name).pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A screen with two input boxes, a button and an F2 shortcut, counting what reaches it.
struct TestScreen {
    // window is declared before the pointer members, so it already exists when their initializers
    // create children of it, and those children are deleted together with it.
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("登録"), &window);
    // Incremented only through the button's clicked signal; the busy-panel tests require it to
    // stay at zero while the panel is up.
    int clicks = 0;
    int f2 = 0;

    TestScreen()
    {
        window.resize(640, 400);
        edit->setGeometry(20, 20, 200, 24);
        other->setGeometry(20, 60, 200, 24);
        button->setGeometry(20, 100, 100, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        // The shortcut belongs to the window, so F2 reaches it whichever child has focus, as long
        // as the window is active.
        auto* sc = new QShortcut(QKeySequence(Qt::Key_F2), &window);
        QObject::connect(sc, &QShortcut::activated, [this] { ++f2; });
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        // Returns false instead of failing, so the caller's QVERIFY reports the failure inside the
        // test function.
        if (!QTest::qWaitForWindowActive(&window)) return false;
        edit->setFocus();
        // A short wait lets the focus change settle. The busy-panel tests later require the edit
        // to still have focus.
        QTest::qWait(20);
        return edit->hasFocus();
    }
};

}  // namespace

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void messageBox_data();
    void messageBox();
    void messageBoxHasThePlainDialogFrame();

    void screenOpensCentredOverTheMenu();
    void lookupDialogWindow();

    void busyPanelPaintsBeforeWork_data();
    void busyPanelPaintsBeforeWork();
    void busyPanelKeepsInputFromScreen_data();
    void busyPanelKeepsInputFromScreen();
    void busyPanelLeavesMessageBoxesWorking();
    void busyScopeHidesOnException();

    void pictureButtonLayout_data();
    void pictureButtonLayout();
    void pictureButtonPress_data();
    void pictureButtonPress();
    void pictureButtonLook_data();
    void pictureButtonLook();
    void pictures_data();
    void pictures();
    void picturesAreDistinct();
};

void TestWidgets::initTestCase() { installFontSubstitutions(); }

void TestWidgets::cleanup()
{
    // Reset after every test function. The loop pops every override cursor still pushed, so a test
    // that failed while a wait cursor was up does not leave it for the next one.
    setMessageSeam({});
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------
// Message boxes

void TestWidgets::messageBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<bool>("defaultYes");
    QTest::addColumn<QString>("action");  // "Return", "Escape", "Y", "N" or "click:<caption>"
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QMessageBox::Icon>("boxIcon");
    QTest::addColumn<QString>("focused");

    // Captions include the mnemonic markers, because buttonCaptioned and focusedCaption compare
    // whole captions.
    const QString yes = QStringLiteral("はい(&Y)");
    const QString no = QStringLiteral("いいえ(&N)");
    const QString ask = QStringLiteral("ヒント を登録します。よろしいですか");
    const auto Q = MsgIcon::Question;
    const auto YN = MsgButtons::YesNo;

    // The focused column names the preselected button, which stays the same whatever the action
    // does. For example, Esc with Yes preselected still answers No, so Escape maps to No rather
    // than to the default button.
    QTest::newRow("Yes preselected, Enter answers Yes") << ask << Q << YN << true << "Return" << MsgAnswer::Yes << ask << QMessageBox::Question << yes;
    QTest::newRow("No preselected, Enter answers No") << ask << Q << YN << false << "Return" << MsgAnswer::No << ask << QMessageBox::Question << no;
    QTest::newRow("Yes preselected, Esc answers No") << ask << Q << YN << true << "Escape" << MsgAnswer::No << ask << QMessageBox::Question << yes;
    QTest::newRow("No preselected, click Yes") << ask << Q << YN << false << "click:" + yes << MsgAnswer::Yes << ask << QMessageBox::Question << no;
    QTest::newRow("Yes preselected, click No") << ask << Q << YN << true << "click:" + no << MsgAnswer::No << ask << QMessageBox::Question << yes;
    QTest::newRow("No preselected, key Y answers Yes") << ask << Q << YN << false << "Y" << MsgAnswer::Yes << ask << QMessageBox::Question << no;
    QTest::newRow("Yes preselected, key N answers No") << ask << Q << YN << true << "N" << MsgAnswer::No << ask << QMessageBox::Question << yes;

    const QString done = QStringLiteral("データ  商品マスタ を登録しました。");
    // Ok-only boxes answer Ok for Enter, Esc and a click alike. MsgIcon::Exclamation is expected
    // to appear as QMessageBox::Warning.
    QTest::newRow("information, Enter") << done << MsgIcon::Information << MsgButtons::Ok << true << "Return" << MsgAnswer::Ok << done << QMessageBox::Information << "OK";
    QTest::newRow("exclamation, Esc") << QStringLiteral("締日が指定範囲外です。確認してください") << MsgIcon::Exclamation << MsgButtons::Ok << true << "Escape"
                                      << MsgAnswer::Ok << QStringLiteral("締日が指定範囲外です。確認してください") << QMessageBox::Warning << "OK";
    QTest::newRow("critical, click OK") << QStringLiteral("書き込めません") << MsgIcon::Critical << MsgButtons::Ok << true << "click:OK" << MsgAnswer::Ok
                                        << QStringLiteral("書き込めません") << QMessageBox::Critical << "OK";
    // Both CR LF and a lone CR are expected to become one \n, so the three lines below are
    // separated by single line breaks.
    QTest::newRow("CR LF shown as line breaks") << QStringLiteral("一行目\r\n二行目\r三行目") << MsgIcon::Information << MsgButtons::Ok << true << "Return"
                                                << MsgAnswer::Ok << QStringLiteral("一行目\n二行目\n三行目") << QMessageBox::Information << "OK";
    // The tags must stay literal, because every row expects the label in PlainText.
    QTest::newRow("markup shown as typed") << QStringLiteral("<b>顧客</b> を削除しました。") << MsgIcon::Information << MsgButtons::Ok << true << "Return"
                                           << MsgAnswer::Ok << QStringLiteral("<b>顧客</b> を削除しました。") << QMessageBox::Information << "OK";
}

void TestWidgets::messageBox()
{
    QFETCH(QString, text);
    QFETCH(MsgIcon, icon);
    QFETCH(MsgButtons, buttons);
    QFETCH(bool, defaultYes);
    QFETCH(QString, action);
    QFETCH(MsgAnswer, answer);
    QFETCH(QString, shownText);
    QFETCH(QMessageBox::Icon, boxIcon);
    QFETCH(QString, focused);

    // The box is expected to take this active window as its parent, which seen.parent checks.
    QWidget screen;
    screen.resize(400, 300);
    screen.show();
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));

    installMessageBoxes();
    SeenBox seen;
    // action is captured by value because the lambda runs later, from the poll timer inside
    // showMessage.
    whenBoxShows(seen, [action](QMessageBox* box) {
        if (action.startsWith(QLatin1String("click:"))) {
            // mid(6) drops the "click:" prefix, leaving the caption.
            QAbstractButton* b = buttonCaptioned(box, action.mid(6));
            if (b) QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
        // Any action string other than Return, Escape or Y is sent as N.
        const Qt::Key key = action == QLatin1String("Return")   ? Qt::Key_Return
                            : action == QLatin1String("Escape") ? Qt::Key_Escape
                            : action == QLatin1String("Y")      ? Qt::Key_Y
                                                                : Qt::Key_N;
        // Keys go to the focused widget, which whenBoxShows waited for, so Return acts on
        // whichever button is preselected.
        QTest::keyClick(QApplication::focusWidget(), key);
    });

    // Blocks in the box's event loop until the poll's action, or the two-second fallback, closes
    // the box.
    const MsgAnswer got = showMessage(MsgRequest{QStringLiteral("登録の確認"), text, icon, buttons, defaultYes});

    QVERIFY(seen.seen);
    // Checked before the answer, so a box closed by the fallback is reported as such rather than
    // as a wrong answer.
    QVERIFY2(!seen.leftOpen, "the action did not close the box");
    QCOMPARE(got, answer);
    QCOMPARE(seen.title, QStringLiteral("登録の確認"));
    QCOMPARE(seen.shownText, shownText);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, boxIcon);
    QCOMPARE(seen.focusedCaption, focused);
    QCOMPARE(seen.parent, &screen);
    // Both lists are sorted, so only the set of captions is compared, not their order.
    QStringList captions = seen.captions;
    captions.sort();
    QStringList expected = buttons == MsgButtons::YesNo ? QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")} : QStringList{QStringLiteral("OK")};
    expected.sort();
    QCOMPARE(captions, expected);
}

// ---------------------------------------------------------------------------
// Busy panels

void TestWidgets::busyPanelPaintsBeforeWork_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("overGrid");

    QTest::newRow("reading") << QStringList{QStringLiteral("読み込み中です･････")} << false;
    // The second text replaces the first on a panel that is already visible.
    QTest::newRow("progress text replaced")
        << QStringList{QStringLiteral("1/ 3 枚目のフロッピーディスクに保存中です･･･"), QStringLiteral("2/ 3 枚目のフロッピーディスクに保存中です･･･")} << false;
    QTest::newRow("over the grid") << QStringList{QStringLiteral("検索中です････")} << true;
}

void TestWidgets::busyPanelPaintsBeforeWork()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, overGrid);

    QWidget screen;
    screen.resize(640, 420);
    // The panel is created before the grid, so the grid starts above it in stacking order.
    BusyPanel panel(&screen);
    // A grid made after the panel lies above it until the panel is raised.
    auto* grid = new QFrame(&screen);
    grid->setGeometry(300, 200, 320, 200);
    grid->setAutoFillBackground(true);
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Window, Qt::white);
    grid->setPalette(pal);
    // Only this row centres the panel on the grid; the other rows centre it on the whole screen.
    if (overGrid) panel.setCentredOver(grid);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Lets the first full paint reach the backing store before the panel is shown.
    QTest::qWait(30);

    const QRect area = overGrid ? grid->geometry() : screen.rect();
    for (const QString& text : texts) {
        panel.showText(text);
        // No event loop ran: what the screen shows must already be the panel.
        const QImage shown = onScreen(screen);
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.text(), text);
        // Centres must agree to within one pixel, which allows for halving odd and even widths.
        // For example, a 640-wide rect has its centre x at (0+639)/2 = 319.
        QVERIFY(qAbs(panel.geometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(panel.geometry().center().y() - area.center().y()) <= 1);
        // Containment is required only over the grid; on the full screen the centring checks are
        // enough.
        QVERIFY(area.contains(panel.geometry()) || !overGrid);
        const QImage expected = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The backing-store pixels under the panel must equal the panel's own grab, which shows
        // showText painted and flushed before returning.
        QCOMPARE(shown.copy(panel.geometry()), expected);
        // The text itself is drawn, whole.
        const QRect ink = boundsOf(expected, expected.rect().adjusted(3, 3, -4, -4), [](QRgb c) { return qGray(c) < 100; });
        QVERIFY(!ink.isEmpty());
        // A clipped or partly drawn text would be narrower. The 6 px slack allows for the blank
        // edges that the advance counts but that carry no ink.
        QVERIFY(ink.width() >= QFontMetrics(pGothic(12)).horizontalAdvance(text) - 6);
        // The wait cursor must be on for every text shown, not only the first.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    panel.hideText();
    QVERIFY(!panel.isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestWidgets::busyPanelKeepsInputFromScreen_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("workRunsAllEvents");

    // Each input is paired with both kinds of work, giving fourteen rows.
    const char* inputs[] = {"click button", "click other box", "key", "F2 shortcut", "typed Japanese", "posted key", "posted click"};
    for (const char* input : inputs) {
        QTest::addRow("%s, work shows progress", input) << QString::fromLatin1(input) << false;
        QTest::addRow("%s, work lets all events run", input) << QString::fromLatin1(input) << true;
    }
}

// The operator's clicks and keys that come while the panel is up must not
// reach the screen: the work runs synchronously and may let events run (to
// repaint a progress text, or fully, as closing screens does).
void TestWidgets::busyPanelKeepsInputFromScreen()
{
    QFETCH(QString, input);
    QFETCH(bool, workRunsAllEvents);

    TestScreen s;
    BusyPanel panel(&s.window);
    QVERIFY(s.show());

    // Clicks and keys come the way the window system hands them over: to the window.
    QWindow* win = s.window.windowHandle();
    // Maps a child's centre into window coordinates, which QTest uses when the target is the
    // QWindow.
    auto centreOf = [&s](QWidget* w) { return w->mapTo(&s.window, w->rect().center()); };
    bool arrivedWhileBusy = false;
    // Run from a zero timer, so it fires inside whatever event processing the work does.
    // arrivedWhileBusy records whether the panel was up at that moment, so a run where the input
    // came too early or too late fails.
    auto operatorInput = [&] {
        arrivedWhileBusy = panel.isShowing();
        if (input == QLatin1String("click button")) QTest::mouseClick(win, Qt::LeftButton, {}, centreOf(s.button));
        else if (input == QLatin1String("click other box")) QTest::mouseClick(win, Qt::LeftButton, {}, centreOf(s.other));
        else if (input == QLatin1String("key")) QTest::keyClick(win, Qt::Key_A);
        else if (input == QLatin1String("F2 shortcut")) QTest::keyClick(win, Qt::Key_F2);
        else if (input == QLatin1String("typed Japanese")) {
            // The commit goes straight to the edit, bypassing the window, and still must not reach
            // its text.
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("あ"));
            QApplication::sendEvent(s.edit, &commit);
        }
    };

    // Posted events are queued before the panel appears. They must be dropped, not just delayed:
    // after hideText and a 30 ms wait, the counts and text must still be untouched.
    if (input.startsWith(QLatin1String("posted"))) {
        // Queued by the operator just before the work started.
        if (input == QLatin1String("posted key")) {
            QCoreApplication::postEvent(s.edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
            QCoreApplication::postEvent(s.edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
        } else {
            // The press and release carry local and global positions at the button's centre, as a
            // real click would.
            const QPointF c = QRectF(s.button->rect()).center();
            const QPointF g = s.button->mapToGlobal(c);
            QCoreApplication::postEvent(s.button, new QMouseEvent(QEvent::MouseButtonPress, c, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(s.button, new QMouseEvent(QEvent::MouseButtonRelease, c, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        }
        // Posted input is in the queue before the panel shows, so it counts as arriving while
        // busy.
        arrivedWhileBusy = true;
    } else {
        // Comes in while the work lets events run.
        QTimer::singleShot(0, operatorInput);
    }

    panel.showText(QStringLiteral("登録中です････"));
    // Runs the whole queue, zero timer included. Without it, the timer can fire only if showText
    // itself runs events, which the arrivedWhileBusy check then requires.
    if (workRunsAllEvents) QCoreApplication::processEvents();
    panel.showText(QStringLiteral("登録中です････ 2"));
    QVERIFY(arrivedWhileBusy);
    QCOMPARE(s.clicks, 0);
    QCOMPARE(s.f2, 0);
    QCOMPARE(s.edit->text(), QString());
    // A click on the other box would have moved the focus, so keeping it in the edit shows that
    // click was held back.
    QVERIFY(s.edit->hasFocus());
    panel.hideText();

    // Any input only delayed by the panel would be delivered during this wait; unchanged counts
    // show it was dropped.
    QTest::qWait(30);
    QCOMPARE(s.clicks, 0);
    QCOMPARE(s.f2, 0);
    QCOMPARE(s.edit->text(), QString());
    QVERIFY(s.edit->hasFocus());

    // Once the panel is gone the screen answers again.
    QTest::keyClick(win, Qt::Key_F2);
    QTest::keyClick(win, Qt::Key_X);
    QTest::mouseClick(win, Qt::LeftButton, {}, centreOf(s.button));
    QCOMPARE(s.f2, 1);
    QCOMPARE(s.edit->text(), QStringLiteral("x"));
    QCOMPARE(s.clicks, 1);
}

// A question asked in the middle of the work is another window: it answers.
void TestWidgets::busyPanelLeavesMessageBoxesWorking()
{
    TestScreen s;
    BusyPanel panel(&s.window);
    QVERIFY(s.show());
    installMessageBoxes();

    // The scope keeps the panel up for as long as busy lives, here across the whole showMessage
    // call.
    BusyScope busy(panel, QStringLiteral("削除中です･･･"));
    SeenBox seen;
    // The box is a separate modal window, so its Y key must get through even while the panel
    // blocks the screen.
    whenBoxShows(seen, [](QMessageBox*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y); });
    const MsgAnswer got = showMessage({QStringLiteral("削除の確認"), QStringLiteral("すべてのデータを削除します。よろしいですか"), MsgIcon::Question,
                                       MsgButtons::YesNo, false});
    QVERIFY(seen.seen);
    QVERIFY(!seen.leftOpen);
    QCOMPARE(got, MsgAnswer::Yes);
    // The panel is still up after the box closes, and the screen behind it got no click.
    QVERIFY(panel.isVisible());
    QCOMPARE(s.clicks, 0);
}

void TestWidgets::busyScopeHidesOnException()
{
    TestScreen s;
    BusyPanel panel(&s.window);
    QVERIFY(s.show());

    bool caught = false;
    try {
        // Destroyed while the exception unwinds the try block; after the catch the panel must be
        // hidden and no override cursor left.
        BusyScope busy(panel, QStringLiteral("画面クリア処理中です･･･"));
        QVERIFY(panel.isVisible());
        throw std::runtime_error("書き込み失敗");
    } catch (const std::runtime_error&) {
        caught = true;
    }
    QVERIFY(caught);
    QVERIFY(!panel.isVisible());
    QVERIFY(!panel.isShowing());
    QVERIFY(!QGuiApplication::overrideCursor());
    // Events sent straight to the widgets show the screen responds again after the scope ended.
    QTest::mouseClick(s.button, Qt::LeftButton);
    QTest::keyClick(s.edit, Qt::Key_F2);
    QCOMPARE(s.clicks, 1);
    QCOMPARE(s.f2, 1);
}

// ---------------------------------------------------------------------------
// Picture buttons

void TestWidgets::pictureButtonLayout_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("points");
    QTest::addColumn<QSize>("extra");  // added to the size hint

    // Rows cover the hinted size, a button enlarged by 60×40 so centring matters, a smaller font,
    // and a caption wider than the picture.
    QTest::newRow("売上伝票 at its size") << QStringLiteral("売上伝票") << 11.25 << QSize(0, 0);
    QTest::newRow("戻る, wide and tall") << QStringLiteral("戻る") << 11.25 << QSize(60, 40);
    QTest::newRow("自社情報 in 9.75 pt") << QStringLiteral("自社情報") << 9.75 << QSize(0, 0);
    QTest::newRow("long caption wider than the picture") << QStringLiteral("残高再計算の実行") << 11.25 << QSize(10, 0);
}

// The caption stands under the picture, both centred, nothing cut off.
void TestWidgets::pictureButtonLayout()
{
    QFETCH(QString, caption);
    QFETCH(double, points);
    QFETCH(QSize, extra);

    PictureButton b(caption, QStringLiteral("slip"));
    // The defaults are checked before anything is changed, so every row also covers the initial
    // font and face colour.
    QCOMPARE(b.font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(b.font().pointSizeF(), 11.25);
    QCOMPARE(b.backColor(), QColor(0xC0, 0xC0, 0xC0));
    // Only rows that ask for a different size change the font.
    if (points != 11.25) b.setFont(pGothic(points));
    b.setIcon(solidIcon(Qt::red));  // a picture easy to find in the grab
    b.resize(b.sizeHint() + extra);

    const QImage img = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Excludes 2 px on the left and top and 3 px on the right and bottom. For a 100×50 grab this
    // leaves (2,2) to (96,46).
    const QRect inner = img.rect().adjusted(2, 2, -3, -3);
    // Only exact pure red counts, which picks out the solid icon and nothing else.
    const QRect pic = boundsOf(img, img.rect(), [](QRgb c) { return c == qRgb(255, 0, 0); });
    // Dark pixels count as caption ink, but strongly red, low-green pixels are excluded so the
    // icon's edges are not taken for text.
    const QRect ink = boundsOf(img, inner, [](QRgb c) { return qGray(c) < 110 && !(qRed(c) > 200 && qGreen(c) < 80); });

    // The red block has exactly the button's iconSize, so the picture is drawn at that size,
    // neither cropped nor scaled.
    QCOMPARE(pic.size(), b.iconSize());
    QVERIFY(!ink.isEmpty());
    // The caption's topmost ink must lie strictly below the picture's last row.
    QVERIFY2(ink.top() > pic.bottom(), "the caption must stand below the picture");
    // For a width of 81, mid is 40. The picture must be centred to within 1 px of it and the
    // caption to within 3 px.
    const int mid = b.width() / 2;
    QVERIFY(qAbs(pic.center().x() - mid) <= 1);
    QVERIFY(qAbs(ink.center().x() - mid) <= 3);
    // The whole caption is drawn inside the bevel.
    QVERIFY(ink.width() >= QFontMetrics(b.font()).horizontalAdvance(caption) - 4);
    QVERIFY(inner.contains(ink));
    QVERIFY(inner.contains(pic));
    // Picture and caption sit together in the middle of the height.
    QVERIFY(qAbs((pic.top() + ink.bottom()) / 2 - b.height() / 2) <= 3);
}

void TestWidgets::pictureButtonPress_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");

    QTest::newRow("mouse click") << "mouse" << true << 1;
    QTest::newRow("Space with focus") << "space" << true << 1;
    QTest::newRow("Enter with focus") << "enter" << true << 1;
    QTest::newRow("keypad Enter with focus") << "keypad enter" << true << 1;
    QTest::newRow("Alt shortcut from another box") << "alt" << true << 1;
    // The release happens 20 px past the button's bottom-right corner, so no click may result.
    QTest::newRow("press, then release outside") << "drag off" << true << 0;
    QTest::newRow("disabled, mouse click") << "mouse" << false << 0;
    QTest::newRow("disabled, Alt shortcut") << "alt" << false << 0;
}

void TestWidgets::pictureButtonPress()
{
    QFETCH(QString, how);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);

    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 120, 24);
    // The (&S) in the caption gives the button the Alt+S mnemonic.
    auto* b = new PictureButton(QStringLiteral("登録(&S)"), QStringLiteral("save"), &window);
    b->setObjectName(QStringLiteral("cmd登録"));
    b->move(10, 50);
    b->resize(b->sizeHint());
    b->setEnabled(enabled);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The spy is attached after the window is shown, so nothing from setup counts.
    QSignalSpy spy(b, &QAbstractButton::clicked);

    if (how == QLatin1String("mouse")) {
        QTest::mouseClick(b, Qt::LeftButton);
    } else if (how == QLatin1String("drag off")) {
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(b->width() + 20, b->height() + 20));
    } else if (how == QLatin1String("alt")) {
        edit->setFocus();
        // Alt+S goes to the edit, so the mnemonic must be found from another widget that has
        // focus.
        QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
    } else {
        b->setFocus();
        QVERIFY(b->hasFocus());
        if (how == QLatin1String("space")) QTest::keyClick(b, Qt::Key_Space);
        else if (how == QLatin1String("enter")) QTest::keyClick(b, Qt::Key_Return);
        else QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    }
    // QTRY waits until the expected clicks arrive. The fixed wait after it catches any extra
    // click, and for zero-click rows it is the only wait.
    if (clicks) QTRY_COMPARE(spy.count(), clicks);
    QTest::qWait(150);  // an Alt shortcut clicks after a short animation
    QCOMPARE(spy.count(), clicks);
}

void TestWidgets::pictureButtonLook_data()
{
    QTest::addColumn<QColor>("back");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QColor>("outerTopLeft");
    QTest::addColumn<QColor>("innerTopLeft");

    const QColor c0(0xC0, 0xC0, 0xC0);
    // Raised: white outer corner and the face colour just inside it. Pressed: black outer corner
    // and a darker grey inside. The third row only changes the face colour.
    QTest::newRow("raised, menu grey") << c0 << false << QColor(Qt::white) << c0;
    QTest::newRow("sunk while the mouse is down") << c0 << true << QColor(Qt::black) << QColor(0x80, 0x80, 0x80);
    QTest::newRow("editing colour of the hint editor") << QColor(0xE0, 0xE0, 0xE0) << false << QColor(Qt::white) << QColor(0xE0, 0xE0, 0xE0);
}

void TestWidgets::pictureButtonLook()
{
    QFETCH(QColor, back);
    QFETCH(bool, pressed);
    QFETCH(QColor, outerTopLeft);
    QFETCH(QColor, innerTopLeft);

    QWidget window;
    auto* b = new PictureButton(QStringLiteral("編集"), QStringLiteral("edit"), &window);
    b->resize(b->sizeHint() + QSize(20, 10));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    // Before any change, the face 3 px in at mid-height is the menu grey on screen.
    QCOMPARE(QColor(onScreen(window).pixel(b->x() + 3, b->y() + b->height() / 2)), QColor(0xC0, 0xC0, 0xC0));
    // The hint editor turns its edit button's colour while it is shown.
    b->setBackColor(back);
    // The press is held while the grab is taken and released at the end.
    if (pressed) QTest::mousePress(b, Qt::LeftButton);
    // Lets the repaint reach the backing store before onScreen reads it.
    QTest::qWait(20);

    // As painted on the screen, after the change was shown.
    const QImage img = onScreen(window).copy(b->geometry());
    QCOMPARE(QColor(img.pixel(0, 0)), outerTopLeft);
    QCOMPARE(QColor(img.pixel(1, 1)), innerTopLeft);
    // The bottom-right corner is black in every row, whether raised or pressed.
    QCOMPARE(QColor(img.pixel(img.width() - 1, img.height() - 1)), QColor(Qt::black));
    // The face follows setBackColor, even while the button is held down.
    QCOMPARE(QColor(img.pixel(3, img.height() / 2)), back);
    if (pressed) QTest::mouseRelease(b, Qt::LeftButton);
}

void TestWidgets::pictures_data()
{
    QTest::addColumn<QString>("name");
    // One row for each wanted name, plus one name that is not in the list.
    for (const QString& name : kWantedPictures) QTest::newRow(qPrintable(name)) << name;
    QTest::newRow("unknown name") << QStringLiteral("no-such-picture");
}

void TestWidgets::pictures()
{
    QFETCH(QString, name);
    // known comes from the list itself, so hasPicture and pictureNames must agree with it for
    // every row, and the extra name must be missing from both.
    const bool known = kWantedPictures.contains(name);
    QCOMPARE(hasPicture(name), known);
    QCOMPARE(pictureNames().contains(name), known);

    const QIcon icon = pictureIcon(name);
    // Every name, the unknown one included, must give a non-null icon.
    QVERIFY(!icon.isNull());
    for (int size : {16, 32, 64}) {
        const QImage img = pictureImage(name, size);
        // The icon must render to exactly the requested square at 16, 32 and 64.
        QCOMPARE(img.size(), QSize(size, size));
        const QRect drawn = boundsOf(img, img.rect(), [](QRgb c) { return qAlpha(c) > 128; });
        // Drawn to fill most of the icon, whatever its size.
        QVERIFY2(drawn.width() >= size / 2 && drawn.height() >= size / 2, qPrintable(QStringLiteral("%1 at %2").arg(name).arg(size)));
    }
    const QImage normal = pictureImage(name);
    // A known name must render differently from the unknown name.
    if (known) QVERIFY2(normal != pictureImage(QStringLiteral("no-such-picture")), "a named picture must not fall back to the square");

    // Greyed out when disabled, same outline.
    const QImage disabled = pictureImage(name, 32, QIcon::Disabled);
    // The disabled image must differ from the normal one but keep the same alpha at every pixel.
    // Fully opaque pixels must be grey, with red, green and blue equal; partly transparent pixels
    // are not checked.
    QVERIFY(disabled != normal);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = disabled.pixel(x, y);
            QCOMPARE(qAlpha(c), qAlpha(normal.pixel(x, y)));
            if (qAlpha(c) == 255) QVERIFY(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
        }

    // A button shows the picture it is given.
    PictureButton b(QStringLiteral("見本"), name);
    QCOMPARE(b.picture(), name);
    // The button's icon at 32 px must equal pictureImage's default 32 px normal rendering of the
    // same name.
    QCOMPARE(b.icon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32), normal);
}

void TestWidgets::picturesAreDistinct()
{
    // Each unordered pair is compared once: 26 names give 26×25/2 = 325 comparisons.
    for (int i = 0; i < kWantedPictures.size(); ++i)
        for (int j = i + 1; j < kWantedPictures.size(); ++j)
            QVERIFY2(pictureImage(kWantedPictures[i]) != pictureImage(kWantedPictures[j]),
                     qPrintable(kWantedPictures[i] + QStringLiteral(" looks like ") + kWantedPictures[j]));
}

// A message box has a title bar with the close box and no minimise or
// maximise button: only the hints given are asked of the window manager.
void TestWidgets::messageBoxHasThePlainDialogFrame()
{
    installMessageBoxes();
    // Captured by reference and read after showMessage returns.
    Qt::WindowFlags flags;
    SeenBox seen;
    whenBoxShows(seen, [&](QMessageBox* box) {
        // Read while the box is shown; Return then answers it.
        flags = box->windowFlags();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    showMessage(MsgRequest{QStringLiteral("入力注意"), QStringLiteral("日付が指定範囲外です。確認してください"), MsgIcon::Exclamation,
                           MsgButtons::Ok, true});
    QVERIFY(seen.seen);
    // CustomizeWindowHint must be set, so that only the listed hints are given to the window
    // manager.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// A working screen opens centred over the menu (its owner), not at the
// top-left corner; the menu itself, and a screen without the menu, centred
// on the screen; a screen shown again stays where it is. (Centred within the
// frame's width: before the first showing the frame is not known.)
void TestWidgets::screenOpensCentredOverTheMenu()
{
    // Allows 6 px of Manhattan distance, covering frame sizes that are unknown before the first
    // showing.
    const auto near = [](const QPoint& a, const QPoint& b) { return (a - b).manhattanLength() <= 6; };
    auto* menu = new Screen(ScreenName::MainMenu);
    menu->setFixedSize(300, 240);
    auto* work = new Screen(ScreenName::Kokyaku);
    work->setFixedSize(200, 160);
    ScreenRegistry::show(menu);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Centring is measured against the available geometry, not the full screen.
    const QRect area = menu->screen()->availableGeometry();
    QVERIFY(near(menu->frameGeometry().center(), area.center()));
    // Moving the menu off centre makes centring over the menu a different position from centring
    // on the screen.
    menu->move(area.topLeft() + QPoint(40, 30));
    // QTRY because the platform may apply the move asynchronously.
    QTRY_COMPARE(menu->frameGeometry().topLeft(), area.topLeft() + QPoint(40, 30));

    ScreenRegistry::show(work);
    QVERIFY(QTest::qWaitForWindowExposed(work));
    QVERIFY(near(work->frameGeometry().center(), menu->frameGeometry().center()));
    QVERIFY(work->frameGeometry().topLeft() != area.topLeft());

    // Moved by the operator and shown again: it stays.
    work->move(area.topLeft() + QPoint(5, 5));
    QTRY_COMPARE(work->frameGeometry().topLeft(), area.topLeft() + QPoint(5, 5));
    // A plain QCOMPARE, without a wait: showing an already placed screen again must not move it at
    // all.
    ScreenRegistry::show(work);
    QCOMPARE(work->frameGeometry().topLeft(), area.topLeft() + QPoint(5, 5));
    ScreenRegistry::unloadAll();
    // Delivers deferred deletions now, so anything queued with deleteLater is gone before the next
    // test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The lookup dialogs' window: the plain dialog frame, the fixed client
// area in twips, the light grey face, centred on the screen when shown.
void TestWidgets::lookupDialogWindow()
{
    QDialog d;
    // The expected size below passes the same two numbers through tw.
    setUpLookupDialog(&d, QStringLiteral("FmTest"), QStringLiteral("郵便番号検索"), 3000, 1500);
    QCOMPARE(d.objectName(), QStringLiteral("FmTest"));
    QCOMPARE(d.windowTitle(), QStringLiteral("郵便番号検索"));
    QCOMPARE(d.size(), QSize(tw(3000), tw(1500)));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(!d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(d.palette().color(QPalette::Window), QColor(192, 192, 192));
    // Starting from the corner makes centring on show an actual move.
    d.move(0, 0);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QRect area = d.screen()->availableGeometry();
    // The frame's centre must lie within 2 px of the centre of the available area.
    QVERIFY((d.frameGeometry().center() - area.center()).manhattanLength() <= 2);
}

// Provides main and creates the QApplication that the widget tests need.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"

// The screen stack and the protocols of the buttons every screen has, with
// small screens of the test's own; the screen layer's load, activation,
// unload and key preview.
#include "navigation.h"
#include "screen.h"
#include "shared_state.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Lifecycle and key events of every LogScreen in order, as "name:event"; init clears it.
QStringList g_log;

// Minimal screen with one line edit that logs load, activation and unload, and handles F5 and Esc
// in previewKey.
class LogScreen : public Screen {
    Q_OBJECT
public:
    explicit LogScreen(const QString& name) : Screen(name)
    {
        edit = new QLineEdit(this);
        auto* l = new QVBoxLayout(this);
        l->addWidget(edit);
        resize(200, 80);
    }
    QLineEdit* edit;

protected:
    void onLoad() override { g_log << objectName() + ":load"; }
    void onActivate() override { g_log << objectName() + ":activate"; }
    void onUnload() override { g_log << objectName() + ":unload"; }
    // Returning true consumes the key; false lets it reach the focused widget, as X does in
    // screenSeesKeysFirst.
    bool previewKey(QKeyEvent* e) override
    {
        // A key table: F5 and Esc are the screen's own keys.
        if (e->key() == Qt::Key_F5) {
            g_log << objectName() + ":F5";
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            // Esc unloads the screen itself through the registry.
            ScreenRegistry::unload(this);
            return true;
        }
        return false;
    }
};

// Copies G.gFormStack into a list; the tests expect seven slots, the newest name at index 0 and
// empty slots as empty strings.
QStringList stack()
{
    QStringList s;
    for (const QString& n : G.gFormStack) s << n;
    return s;
}

// True whenever the registry holds an instance, visible or not.
bool loaded(const QString& name) { return ScreenRegistry::find(name) != nullptr; }

}  // namespace

class TestNavigation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sixPushesKeepFive();
    void popsWalkBackAndEmptyPopShowsMenu();
    void screenWithoutNameIsLeftAlone();
    void openAndBackUncoverTheMenu();
    void backTwiceClosesBothScreens();
    void backWithEmptyStackLeavesScreenLoaded();
    void closeFormClosesHintAndKeepsStack();
    void closingLastScreenBringsMenuBack();
    void showHintTakesTheScreensContext();
    void activationOnlyBetweenProgramScreens();
    void screenSeesKeysFirst();
    void unloadAllButOneGoesFromLastLoaded();
    void captionFollowsCurrentTitle();
};

void TestNavigation::initTestCase()
{
    // Registers a factory for each of the eight names; each lambda captures the name by value, so
    // every screen's objectName matches its registry name.
    for (const char* n : {"MainMenu", "Hint", "A", "B", "C", "D", "E", "F"}) {
        const QString name = QString::fromLatin1(n);
        ScreenRegistry::registerScreen(name, [name] { return new LogScreen(name); });
    }
}

void TestNavigation::init()
{
    // Shared state is reset so the stack and the hint fields start empty in every test.
    resetSharedState();
    g_log.clear();
}

void TestNavigation::cleanup()
{
    ScreenRegistry::unloadAll();
    // Flushes deferred deletions so any screen scheduled with deleteLater is destroyed before the
    // next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestNavigation::sixPushesKeepFive()
{
    for (const char* n : {"A", "B", "C", "D", "E", "F"}) {
        Screen* s = ScreenRegistry::getOrLoad(QString::fromLatin1(n));
        QCOMPARE(StackForm("PUSH", s), std::optional<bool>(true));
    }
    // After pushing A to F the newest comes first; only five names are kept, A is dropped, and the
    // last two slots stay empty.
    QCOMPARE(stack(), (QStringList{"F", "E", "D", "C", "B", "", ""}));
    // OTHER gives true but leaves the stack unchanged.
    QCOMPARE(StackForm("OTHER", ScreenRegistry::find("A")), std::optional<bool>(true));
    QCOMPARE(stack(), (QStringList{"F", "E", "D", "C", "B", "", ""}));
}

void TestNavigation::popsWalkBackAndEmptyPopShowsMenu()
{
    Screen* a = ScreenRegistry::getOrLoad("A");
    for (const char* n : {"B", "C", "D", "E", "F"}) StackForm("PUSH", ScreenRegistry::getOrLoad(QString::fromLatin1(n)));
    for (const char* top : {"F", "E", "D", "C", "B"}) {
        QCOMPARE(G.gFormStack[0], QString::fromLatin1(top));
        // Each POP takes the top name off and gives true while a name remains.
        QCOMPARE(StackForm("POP", a), std::optional<bool>(true));
        QVERIFY(a->isVisible());  // the given screen is shown, not the one taken off
    }
    // MainMenu is not loaded until a pop finds the stack empty.
    QVERIFY(!loaded("MainMenu"));
    // The sixth pop finds the stack empty: it gives false, loads and shows MainMenu, and leaves A
    // loaded.
    QCOMPARE(StackForm("POP", a), std::optional<bool>(false));
    QVERIFY(ScreenRegistry::find("MainMenu")->isVisible());
    QVERIFY(loaded("A"));
    QCOMPARE(stack(), QStringList(7, QString()));
}

void TestNavigation::screenWithoutNameIsLeftAlone()
{
    LogScreen nameless(QString{});
    // A screen with an empty name gets no result, and the stack does not change.
    QCOMPARE(StackForm("PUSH", &nameless), std::optional<bool>());
    QCOMPARE(stack(), QStringList(7, QString()));
}

void TestNavigation::openAndBackUncoverTheMenu()
{
    Screen* menu = ScreenRegistry::show("MainMenu");
    // OpenForm puts the calling screen's name on the stack and shows the new screen.
    Screen* a = OpenForm(menu, "A");
    QVERIFY(a && a->isVisible());
    QCOMPARE(G.gFormStack[0], QString("MainMenu"));
    // BackForm unloads A, shows the menu again and takes its name off the stack.
    BackForm(a);
    QVERIFY(!loaded("A"));
    QVERIFY(menu->isVisible());
    QCOMPARE(G.gFormStack[0], QString());
}

void TestNavigation::backTwiceClosesBothScreens()
{
    Screen* menu = ScreenRegistry::show("MainMenu");
    Screen* a = OpenForm(menu, "A");
    Screen* b = OpenForm(a, "B");
    QCOMPARE(stack().mid(0, 2), (QStringList{"A", "MainMenu"}));
    BackForm(b);
    QVERIFY(!loaded("B") && loaded("A"));
    BackForm(a);
    QVERIFY(!loaded("A"));
    QCOMPARE(ScreenRegistry::count(), 1);
}

void TestNavigation::backWithEmptyStackLeavesScreenLoaded()
{
    Screen* a = ScreenRegistry::show("A");
    // With nothing on the stack, BackForm shows MainMenu but does not unload A.
    BackForm(a);
    QVERIFY(loaded("A"));
    QVERIFY(ScreenRegistry::find("MainMenu")->isVisible());
}

void TestNavigation::closeFormClosesHintAndKeepsStack()
{
    Screen* menu = ScreenRegistry::show("MainMenu");
    Screen* a = OpenForm(menu, "A");
    Screen* b = OpenForm(a, "B");
    ShowHint(a, "cmdHint");  // the hint belongs to A; closing B closes it all the same
    QVERIFY(loaded("Hint"));
    const QStringList before = stack();
    // CloseForm unloads B and the hint although the hint was opened from A, and leaves the stack
    // untouched.
    CloseForm(b);
    QVERIFY(!loaded("B") && !loaded("Hint") && loaded("A"));
    QCOMPARE(stack(), before);
}

void TestNavigation::closingLastScreenBringsMenuBack()
{
    Screen* a = ScreenRegistry::show("A");
    QVERIFY(!loaded("MainMenu"));
    // Closing the only screen loads MainMenu.
    CloseForm(a);
    QVERIFY(!loaded("A"));
    QVERIFY(loaded("MainMenu"));
}

void TestNavigation::showHintTakesTheScreensContext()
{
    Screen* a = ScreenRegistry::show("A");
    a->setWindowTitle("売上伝票  New Data");
    ShowHint(a, "cmdHint1");
    QCOMPARE(G.gHintFormName, QString("A"));
    QCOMPARE(G.gHintCtlName, QString("cmdHint1"));
    QCOMPARE(G.gHintFormTitle, QString("売上伝票  New Data"));
    Screen* menu = ScreenRegistry::show("MainMenu");
    // The third argument overrides the screen name recorded for the hint.
    ShowHint(menu, "cmdMEMO", "メモ");
    QCOMPARE(G.gHintFormName, QString("メモ"));
    QCOMPARE(g_log.count("Hint:load"), 1);  // already open: only brought to the front
}

void TestNavigation::activationOnlyBetweenProgramScreens()
{
    Screen* a = ScreenRegistry::show("A");
    QVERIFY(QTest::qWaitForWindowActive(a));
    Screen* b = ScreenRegistry::show("B");
    QVERIFY(QTest::qWaitForWindowActive(b));
    ScreenRegistry::show(a);
    QVERIFY(QTest::qWaitForWindowActive(a));
    // A window that is not a screen (a message box, another program) takes
    // the activation and gives it back: no new activation of A.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    a->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(a));
    // A's second activation comes only from the registry's show, not from getting focus back from
    // the other window.
    QCOMPARE(g_log, (QStringList{"A:load", "A:activate", "B:load", "B:activate", "A:activate"}));
}

void TestNavigation::screenSeesKeysFirst()
{
    auto* a = static_cast<LogScreen*>(ScreenRegistry::show("A"));
    QVERIFY(QTest::qWaitForWindowActive(a));
    a->edit->setFocus();
    // X is not one of previewKey's keys, so it reaches the line edit.
    QTest::keyClick(a->edit, Qt::Key_X);
    QTest::keyClick(a->edit, Qt::Key_F5);
    QCOMPARE(a->edit->text(), QString("x"));
    QCOMPARE(g_log.count("A:F5"), 1);  // once, though the key travels up the parents
    QTest::keyClick(a->edit, Qt::Key_Escape);
    // Esc, handled in previewKey, unloads A.
    QVERIFY(!loaded("A"));
}

void TestNavigation::unloadAllButOneGoesFromLastLoaded()
{
    for (const char* n : {"MainMenu", "A", "B", "C"}) ScreenRegistry::show(QString::fromLatin1(n));
    g_log.clear();
    ScreenRegistry::unloadAllExcept("MainMenu");
    // Screens are unloaded in reverse load order, C, B, then A, and MainMenu remains.
    QCOMPARE(g_log.filter(":unload"), (QStringList{"C:unload", "B:unload", "A:unload"}));
    QCOMPARE(ScreenRegistry::count(), 1);
}

void TestNavigation::captionFollowsCurrentTitle()
{
    G.gCurrentDbTitle = "本店";
    // The caption is the text followed by the current title with no blank added, so the text's
    // trailing blanks separate the two.
    QCOMPARE(screenCaption("顧客情報  "), QString("顧客情報  本店"));
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"

// The main menu on a data folder of its own: title, buttons, the data-name
// choice, closing, single instance, company settings at activation, and the
// hint and memo editor.
#include "counters.h"
#include "fixture.h"
#include "hint_editor.h"
#include "hints.h"
#include "inputs.h"
#include "main_menu.h"
#include "message_seam.h"
#include "messages.h"
#include "modal_driver.h"
#include "navigation.h"
#include "picture_button.h"
#include "registry.h"
#include "single_instance.h"
#include "twips.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// A working screen with one box the operator types into.
class Plain : public Screen {
public:
    // Each name registered below gets its own Plain built with that name, so ScreenRegistry::find
    // by the name returns the instance that was shown.
    explicit Plain(const QString& n) : Screen(n)
    {
        resize(100, 60);
        // The box is named input so a test can type into it and later check, as
        // pickingTheShownTitleAgainChangesNothing does, that the typed text is still there after a
        // pick.
        input = new QLineEdit(this);
        input->setObjectName("input");
    }
    QLineEdit* input = nullptr;
};

// Holds the write lock of a database file on a connection of its own, as
// another program would, until it goes out of scope.
class FileLock {
public:
    // BEGIN EXCLUSIVE on this separate connection holds the file against the menu's own
    // connections until the destructor's ROLLBACK ends the transaction. Tests put the object in a
    // brace scope around the step that must meet the lock, so the lock ends exactly at the closing
    // brace.
    FileLock(const QString& path, DbKind kind) : db_(Db::open(path, kind)) { db_.exec("BEGIN EXCLUSIVE"); }
    ~FileLock() { db_.exec("ROLLBACK"); }

private:
    // The connection is opened in the initializer list, so the constructor body already has an
    // open connection to run the exclusive transaction on.
    Db db_;
};

// Stores a hint directly through StoreHintText into G.gHintDataFile, without going through the
// editor, with an empty fourth argument. A DbError becomes false, so the caller can wrap the call
// in QVERIFY.
bool hintStore(const QString& form, const QString& ctl, const QString& text)
{
    try {
        StoreHintText(G.gHintDataFile, form, ctl, QString(), text);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Replaces the file with 4096 bytes of 'x', which the tests that use it expect to be reported as
// broken (ファイルが壊れています). QVERIFY inside this void helper only returns from the helper, so a failed
// open does not stop the calling test.
void writeGarbage(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'x'));
}

// Reads the recorded choice straight from CurrentMDB in the main file, returning the file name
// first and the title second, so tests compare what was written rather than what the menu holds.
// Only the first row is read; with no row the values are invalid variants and come back as empty
// strings.
QPair<QString, QString> currentMdb()
{
    Db db = Db::open(G.gMainFile, DbKind::Main);
    QSqlQuery q = db.exec(R"(SELECT "CurrentDbName", "currentDbTitle" FROM "CurrentMDB")");
    q.next();
    return {q.value(0).toString(), q.value(1).toString()};
}

// Registers a second data file "OzkData2.mdb" under a title.
// Picks a line of a list-only combo as the operator does: open the list,
// move to the line, Enter.
void pickLine(QComboBox* box, int line)
{
    // Picking by position rather than by text matters when two lines share a title, as in
    // twoFilesOfOneTitleAreBothReachable, where the text alone names both lines.
    box->setFocus();
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(box->model()->index(line, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // Waiting for the list to close makes sure the Enter has been handled before reactivate(box)
    // runs, and that call must report success.
    QTRY_VERIFY(!view->isVisible());
    QVERIFY(reactivate(box));
}

// Copies G.gOrgDataFile to OzkData2.mdb in G.gDataDir and fills slot fno 2 of DbName with the
// given title and that file name. The tests call m->reactivate() after this before they expect the
// new title in the list.
void addSecondFile(const QString& title)
{
    createDataFileFromTemplate(G.gOrgDataFile, G.gDataDir + "OzkData2.mdb");
    Db db = Db::open(G.gMainFile, DbKind::Main);
    // The UPDATE only fills an existing row with fno 2. titleWithQuoteIsChosenLikeAny recreates
    // that row empty before it calls this helper.
    db.exec(R"(UPDATE "DbName" SET "Title" = ?, "MDBName" = 'OzkData2.mdb' WHERE "fno" = 2)", {title});
}

}  // namespace

// Qt Test runs init before each test function and cleanup after it, so every test starts with a
// fresh data folder, reset shared state and a new message script.
class TestMainMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuShowsTitlePanelsAndTitles();
    void buttonsOfMissingScreensAreDisabled();
    void pickingTitleRecordsItAndClosesOtherScreens();
    void pickingTheShownTitleAgainChangesNothing();
    void failedLookupOfPickedTitleChangesNothing();
    // A slot ending in _data builds the row table for the slot of the same name, and that slot
    // then runs once per row.
    void unreadableMainFileIsExplained_data();
    void unreadableMainFileIsExplained();
    void unreadableDataFileIsExplainedAndScreensStayClosed();
    void lockedCompanySettingsAreReportedAndLaterLoaded();
    void titleWithQuoteIsChosenLikeAny();
    void twoFilesOfOneTitleAreBothReachable();
    void fallbackToFirstFileKeepsScreensOpen();
    void listIgnoresTyping();
    void companySettingsFollowTheChosenFile();
    void backButtonCases();
    void exitClosesEverythingAndRecordsChoice();
    void programEndsWithItsLastScreen_data();
    void programEndsWithItsLastScreen();
    void closingWithEmptyListRecordsNothing();
    void bannerOpensHelpPage();
    void secondCopyOnTheSameFolderActivatesTheFirst();
    void lockHeldWithoutAnswerMeansInUse();
    void memoAndHintAreSeparateTexts();
    void hintEditorKeepsItsPairAndStoresOnce();
    void failedHintSaveTellsOperator();
    void failedHintReadRefusesSaving();

private:
    // Shows the main menu through ScreenRegistry under kMainMenuName and casts the result to
    // MainMenu, then waits for it to become the active window. A failed wait only logs a warning,
    // so the test's own checks still run.
    MainMenu* showMenu()
    {
        auto* m = static_cast<MainMenu*>(ScreenRegistry::show(QString::fromUtf16(kMainMenuName)));
        if (!QTest::qWaitForWindowActive(m)) qWarning("menu not active");
        return m;
    }
    // Owns the temporary folder that the menu is pointed at. cleanup resets it last, after the
    // screens that read its files have been unloaded.
    std::unique_ptr<DataFolderFixture> fx;
    // Records every message box in shown, with title and text, and answers from queued replies.
    // Tests call clear() before the step they check, so that counts of shown messages cover only
    // that step.
    std::unique_ptr<ScriptedMessages> msgs;
};

// Runs once, before any test. It registers the shell's screens and two Plain screens, A and B,
// which the tests open and then expect a data-file pick to close or keep.
void TestMainMenu::initTestCase()
{
    registerShellScreens();
    ScreenRegistry::registerScreen("A", [] { return new Plain("A"); });
    ScreenRegistry::registerScreen("B", [] { return new Plain("B"); });
}

// Points MainMenu at the new folder before anything is shown. The menu then derives G.gDataDir and
// the other paths from fx->dir, and menuShowsTitlePanelsAndTitles checks the data/ subfolder under
// it.
void TestMainMenu::init()
{
    fx = std::make_unique<DataFolderFixture>();
    resetSharedState();  // the menu sets every path itself
    MainMenu::setProgramDir(fx->dir.path());
    msgs = std::make_unique<ScriptedMessages>();
}

// Screens are unloaded first and their deferred deletes flushed, then the message script and the
// folder go. Nothing a screen does while it is destroyed therefore finds the script or the folder
// already gone.
void TestMainMenu::cleanup()
{
    ScreenRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgs.reset();
    fx.reset();
}

// Checks a fresh menu against expected positions passed through tw, and checks the paths the menu
// sets for the template folder's single data file.
void TestMainMenu::menuShowsTitlePanelsAndTitles()
{
    MainMenu* m = showMenu();
    QCOMPARE(m->titleLabel()->text(), QString("販売管理OZK Ver 1.11"));
    // The expected window title is two spaces, the caption, then exactly 32 spaces.
    QCOMPARE(m->windowTitle(), QString("  メインメニュー") + QString(32, ' '));
    QCOMPARE(m->size(), QSize(tw(6180), tw(5385)));
    // Panels where the layout puts them.
    const QList<QPair<QString, QPoint>> panels = {{"ImFrame3D10", {135, 165}}, {"ImFrame3D2", {135, 720}},
                                                  {"ImFrame3D3", {135, 1755}}, {"ImFrame3D4", {150, 2790}},
                                                  {"ImFrame3D5", {3765, 720}}, {"ImFrame3D7", {3765, 2790}},
                                                  {"imContainer3D1", {180, 3840}}, {"Image1", {300, 4500}}};
    // mapTo(m, QPoint(0, 0)) gives each panel's corner relative to the menu. A panel nested inside
    // another frame is therefore checked by where it ends up on the menu, not by its offset within
    // its parent.
    for (const auto& [name, at] : panels) {
        auto* w = m->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->mapTo(m, QPoint(0, 0)), QPoint(tw(at.x()), tw(at.y())));
    }
    const QStringList captions = {"売上伝票", "見積", "入金", "売上一覧", "見積一覧", "入金一覧", "顧客情報", "商品情報",
                                  "請求一覧", "戻る", "終了", "保守", "ヒント", "メモ", "コード表", "自社情報"};
    QStringList shown;
    // Captions are collected from every PictureButton, and each expected caption only has to be
    // among them. Order and extra buttons do not matter.
    for (auto* b : m->findChildren<PictureButton*>()) shown << b->text();
    for (const QString& c : captions) QVERIFY2(shown.contains(c), qPrintable(c));

    // The template main file lists one title, New Data, whose file is OzkData1.mdb, and hints are
    // kept in that same data file.
    QCOMPARE(m->dataChoice()->count(), 1);
    QCOMPARE(m->dataChoice()->text(), QString("New Data"));
    QCOMPARE(G.gDataDir, fx->dir.path() + "/data/");
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData1.mdb");
    QCOMPARE(G.gHintDataFile, G.gDataFile);
    QCOMPARE(G.gWorkFile, G.gDataDir + "OzkWork.mdb");
    QCOMPARE(G.gOrgDataFile, G.gDataDir + "OzkOrgData.mdb");
    QCOMPARE(G.gYubinFile, G.gDataDir + "yubin.mdb");
    QCOMPARE(G.gCurrentDbTitle, QString("New Data"));
    QCOMPARE(G.gCrLf, QString("\r\n"));
}

// Only Kokyaku is registered beyond the shell's screens. So Command7, which opens it, is enabled,
// 売上伝票 is disabled, and the hint and memo buttons stay enabled.
void TestMainMenu::buttonsOfMissingScreensAreDisabled()
{
    ScreenRegistry::registerScreen("Kokyaku", [] { return new Plain("Kokyaku"); });
    MainMenu* m = showMenu();
    QVERIFY(m->button("Command7")->isEnabled());
    QVERIFY(!m->button("cmd売上伝票")->isEnabled());
    QVERIFY(m->button("cmdHint")->isEnabled() && m->button("cmdMEMO")->isEnabled());
    QTest::mouseClick(m->button("Command7"), Qt::LeftButton);
    QVERIFY(ScreenRegistry::find("Kokyaku"));
    // Opening a screen from the menu leaves MainMenu at index 0 of G.gFormStack.
    QCOMPARE(G.gFormStack[0], QString("MainMenu"));
}

// Picking a different title records its file and title in CurrentMDB, switches G.gDataFile and
// unloads every other screen, so the menu is the one screen left (count 1).
void TestMainMenu::pickingTitleRecordsItAndClosesOtherScreens()
{
    MainMenu* m = showMenu();
    addSecondFile("支店");
    m->reactivate();
    ScreenRegistry::show("A");
    ScreenRegistry::show("B");
    // Showing A and B moves activation away from the menu, so showMenu brings the menu back before
    // its list is used.
    m = showMenu();
    pick(m->dataChoice(), "支店");
    QCOMPARE(currentMdb(), qMakePair(QString("OzkData2.mdb"), QString("支店")));
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData2.mdb");
    QCOMPARE(G.gCurrentDbTitle, QString("支店"));
    QVERIFY(!ScreenRegistry::find("A") && !ScreenRegistry::find("B"));
    QCOMPARE(ScreenRegistry::count(), 1);
}

// Picking the title already shown does nothing. Open screens keep their typed text, the main
// file's bytes stay the same, the company settings stay loaded and no message appears.
void TestMainMenu::pickingTheShownTitleAgainChangesNothing()
{
    MainMenu* m = showMenu();
    addSecondFile("支店");
    m->reactivate();
    auto* a = static_cast<Plain*>(ScreenRegistry::show("A"));
    QTest::keyClicks(a->input, "12345");
    ScreenRegistry::show("Hint");
    m = showMenu();
    // Comparing raw bytes shows the main file was not written at all, not merely rewritten with
    // equal values.
    const QByteArray mainBefore = DataFolderFixture::bytes(G.gMainFile);
    pick(m->dataChoice(), "New Data");
    // The screens stay open with what was typed, and nothing is recorded.
    QCOMPARE(ScreenRegistry::find("A"), static_cast<Screen*>(a));
    QCOMPARE(a->input->text(), QString("12345"));
    QVERIFY(ScreenRegistry::find("Hint"));
    QCOMPARE(DataFolderFixture::bytes(G.gMainFile), mainBefore);
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData1.mdb");
    QVERIFY(自社情報Loaded());
    QVERIFY(msgs->shown.empty());
    // Another title still switches, and a pick back switches again.
    pick(m->dataChoice(), "支店");
    QVERIFY(!ScreenRegistry::find("A"));
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData2.mdb");
    ScreenRegistry::show("A");
    m = showMenu();
    // A pick of 支店 while 支店 is shown keeps A open. The following pick of New Data closes A and
    // records OzkData1.mdb again.
    pick(m->dataChoice(), "支店");
    QVERIFY(ScreenRegistry::find("A"));
    pick(m->dataChoice(), "New Data");
    QVERIFY(!ScreenRegistry::find("A"));
    QCOMPARE(currentMdb(), qMakePair(QString("OzkData1.mdb"), QString("New Data")));
}

// A pick whose title lookup fails, here because another connection holds the main file, shows one
// message. The screens, the list text, G.gDataFile and CurrentMDB all stay as before.
void TestMainMenu::failedLookupOfPickedTitleChangesNothing()
{
    MainMenu* m = showMenu();
    addSecondFile("支店");
    m->reactivate();
    ScreenRegistry::show("A");
    m = showMenu();
    // Earlier steps may have shown messages, so they are cleared and the size check counts only
    // this pick's message.
    msgs->clear();
    {
        // The main file is held by another program while the title is looked up.
        FileLock lock(G.gMainFile, DbKind::Main);
        pick(m->dataChoice(), "支店");
    }
    QCOMPARE(msgs->shown.size(), size_t(1));
    QVERIFY(msgs->shown[0].text.startsWith("メインファイル OzkMain.mdb を読み込めませんでした。"));
    QVERIFY(ScreenRegistry::find("A"));
    QCOMPARE(m->dataChoice()->text(), QString("New Data"));
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData1.mdb");
    QCOMPARE(currentMdb(), qMakePair(QString("OzkData1.mdb"), QString("New Data")));
    // Once it can be read the same pick switches.
    pick(m->dataChoice(), "支店");
    QVERIFY(!ScreenRegistry::find("A"));
    QCOMPARE(currentMdb(), qMakePair(QString("OzkData2.mdb"), QString("支店")));
}

void TestMainMenu::unreadableMainFileIsExplained_data()
{
    // Each row names how OzkMain.mdb is damaged and the reason text expected after 理由: in the
    // message.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("says");
    QTest::newRow("broken") << "broken" << "ファイルが壊れています。";
    QTest::newRow("missing") << "missing" << "ファイルが見つかりません。";
    QTest::newRow("not a main file") << "wrong kind" << "このプログラムのファイルではありません。";
}

void TestMainMenu::unreadableMainFileIsExplained()
{
    QFETCH(QString, damage);
    QFETCH(QString, says);
    // Every row removes the main file first. For missing nothing replaces it, for broken it
    // becomes garbage, and for wrong kind the work file is copied into its place.
    const QString main = fx->dataDir + "OzkMain.mdb";
    QVERIFY(QFile::remove(main));
    if (damage == "broken") writeGarbage(main);
    if (damage == "wrong kind") QVERIFY(QFile::copy(fx->dataDir + "OzkWork.mdb", main));
    ScreenRegistry::registerScreen("Kokyaku", [] { return new Plain("Kokyaku"); });
    MainMenu* m = showMenu();
    QCOMPARE(msgs->shown.size(), size_t(1));
    const QString text = msgs->shown[0].text;
    // The message starts with the fixed sentence, then \r\n理由: and the row's reason; a \r\n詳細:
    // part follows somewhere later.
    QVERIFY2(text.startsWith("メインファイル OzkMain.mdb を読み込めませんでした。\r\n理由: " + says), qPrintable(text));
    QVERIFY(text.contains("\r\n詳細: "));
    // No data file is taken: never the bare folder.
    QCOMPARE(m->dataChoice()->count(), 0);
    QVERIFY(G.gDataFile.isEmpty() && G.gHintDataFile.isEmpty());
    QVERIFY(!自社情報Loaded());
    // A working screen does not open on no data; the operator is told why.
    QTest::mouseClick(m->button("Command7"), Qt::LeftButton);
    QVERIFY(!ScreenRegistry::find("Kokyaku"));
    QCOMPARE(msgs->shown.back().title, QString("データの選択"));
}

void TestMainMenu::unreadableDataFileIsExplainedAndScreensStayClosed()
{
    // A broken data file makes only the company settings read fail, and G.gDataFile still names
    // that file. Each click on a working screen's button repeats the same message instead of
    // opening the screen. After a fresh copy from the template is in place, the click opens it and
    // the settings are loaded.
    writeGarbage(fx->dataDir + "OzkData1.mdb");
    ScreenRegistry::registerScreen("Kokyaku", [] { return new Plain("Kokyaku"); });
    MainMenu* m = showMenu();
    QCOMPARE(msgs->shown.size(), size_t(1));
    QVERIFY2(msgs->shown[0].text.startsWith("自社情報（消費税の設定と伝票番号）を読み込めませんでした。"),
             qPrintable(msgs->shown[0].text));
    QVERIFY(msgs->shown[0].text.contains("理由: ファイルが壊れています。バックアップから復元してください。"));
    QVERIFY(!自社情報Loaded());
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData1.mdb");
    QTest::mouseClick(m->button("Command7"), Qt::LeftButton);
    QVERIFY(!ScreenRegistry::find("Kokyaku"));
    QCOMPARE(msgs->shown.size(), size_t(2));
    QCOMPARE(msgs->shown[1].text, msgs->shown[0].text);
    // Once the file can be read the screen opens.
    QVERIFY(QFile::remove(fx->dataDir + "OzkData1.mdb"));
    createDataFileFromTemplate(G.gOrgDataFile, fx->dataDir + "OzkData1.mdb");
    QTest::mouseClick(m->button("Command7"), Qt::LeftButton);
    QVERIFY(ScreenRegistry::find("Kokyaku"));
    QVERIFY(自社情報Loaded());
}

void TestMainMenu::lockedCompanySettingsAreReportedAndLaterLoaded()
{
    // Stores 税率2 as 100000, which the test expects back as Currency::fromInt(10). 売上伝票番号MAX is set
    // to 120 so the test can see whether a number gets taken while the settings are not loaded.
    Db(Db::open(fx->dataDir + "OzkData1.mdb", DbKind::Data))
        .exec(R"(UPDATE "自社情報" SET "税率" = 80000, "税率2" = 100000, "売上伝票番号MAX" = 120)");
    MainMenu* m = showMenu();
    QVERIFY(自社情報Loaded());
    QCOMPARE(G.g自社税率2, Currency::fromInt(10));
    ScreenRegistry::show("A");
    msgs->clear();
    {
        // Another program holds the data file longer than the program waits.
        FileLock lock(G.gDataFile, DbKind::Data);
        // Showing and reactivating the menu while the data file is locked rereads the settings.
        // The read fails and is reported as busy in Japanese.
        m = showMenu();
        m->reactivate();
    }
    QCOMPARE(msgs->shown.size(), size_t(1));
    const QString text = msgs->shown[0].text;
    QVERIFY2(text.contains("理由: ファイルを他のプログラムが使用中です。"), qPrintable(text));
    // The driver's own English error text must not appear in the operator's message.
    QVERIFY2(!text.contains("database is locked"), qPrintable(text));
    QVERIFY(!自社情報Loaded());
    // Nothing that takes a number is saved meanwhile.
    {
        Db db = fx->data();
        // With the settings not loaded, Exec採番 inside a transaction throws DbError, and the next
        // check confirms the stored maximum is still 120.
        QVERIFY_THROWS_EXCEPTION(DbError, db.transaction([&] { Exec採番(db, G, "売伝番号", "Set", 121); }));
    }
    QCOMPARE(fx->data().scalar(R"(SELECT "売上伝票番号MAX" FROM "自社情報")").toInt(), 120);
    // Check自社情報Loaded answers false and shows a message titled 保存できません that names the form passed
    // to it.
    QVERIFY(!Check自社情報Loaded(G, "売上伝票"));
    QCOMPARE(msgs->shown.back().title, QString("保存できません"));
    QVERIFY(msgs->shown.back().text.startsWith("売上伝票 を保存できません。"));
    // The next activation reads them and lifts the stop.
    m->reactivate();
    QVERIFY(自社情報Loaded());
    QCOMPARE(G.g自社税率2, Currency::fromInt(10));
    Exec採番(bookOf(G), G, "売伝番号", "Set", 121);
    QCOMPARE(fx->data().scalar(R"(SELECT "売上伝票番号MAX" FROM "自社情報")").toInt(), 121);
    // Another data file chosen: the settings held are not its own until read.
    addSecondFile("支店");
    m->reactivate();
    // After a switch to another file the loaded flag is cleared, and only the next reactivate
    // reads that file's settings.
    pick(m->dataChoice(), "支店");
    QVERIFY(!自社情報Loaded());
    m->reactivate();
    QVERIFY(自社情報Loaded());
}

void TestMainMenu::titleWithQuoteIsChosenLikeAny()
{
    MainMenu* m = showMenu();
    {
        // A free slot before it that kept the same title is never chosen.
        Db db = Db::open(G.gMainFile, DbKind::Main);
        // The doubled quotes are SQL escapes, so the stored title is O'Brien's 店, the same text
        // later given to addSecondFile. Slot 3 gets that title with no file.
        db.exec(R"(UPDATE "DbName" SET "Title" = 'O''Brien''s 店', "MDBName" = NULL WHERE "fno" = 3)");
        db.exec(R"(DELETE FROM "DbName" WHERE "fno" = 2)");
        // Slot 2 is deleted and reinserted with NULLs, so a row exists for addSecondFile's UPDATE
        // on fno 2 to fill. The pick must then land on that slot's OzkData2.mdb, not on slot 3.
        db.exec(R"(INSERT INTO "DbName" ("fno", "Title", "MDBName") VALUES (2, NULL, NULL))");
    }
    addSecondFile("O'Brien's 店");
    m->reactivate();
    pick(m->dataChoice(), "O'Brien's 店");
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData2.mdb");
    QCOMPARE(currentMdb().first, QString("OzkData2.mdb"));
}

void TestMainMenu::fallbackToFirstFileKeepsScreensOpen()
{
    {
        Db db = Db::open(fx->dataDir + "OzkMain.mdb", DbKind::Main);
        // With an empty recorded choice, the menu falls back to the first listed file, New Data,
        // and does not record it yet.
        db.exec(R"(UPDATE "CurrentMDB" SET "CurrentDbName" = '', "currentDbTitle" = '')");
    }
    MainMenu* m = showMenu();
    QCOMPARE(m->dataChoice()->text(), QString("New Data"));
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData1.mdb");
    ScreenRegistry::show("A");
    m->reactivate();  // a later activation records the choice, and closes nothing
    QCOMPARE(currentMdb(), qMakePair(QString("OzkData1.mdb"), QString("New Data")));
    QVERIFY(ScreenRegistry::find("A"));
}

void TestMainMenu::listIgnoresTyping()
{
    // The list only takes picks. S, N, Backspace and Delete leave New Data shown and the recorded
    // file unchanged.
    MainMenu* m = showMenu();
    addSecondFile("支店");
    m->reactivate();
    ComboBox* box = m->dataChoice();
    box->setFocus();
    for (auto key : {Qt::Key_S, Qt::Key_N, Qt::Key_Backspace, Qt::Key_Delete}) QTest::keyClick(box, key);
    QCOMPARE(box->text(), QString("New Data"));
    QCOMPARE(currentMdb().first, QString("OzkData1.mdb"));
}

void TestMainMenu::companySettingsFollowTheChosenFile()
{
    {
        Db d = Db::open(fx->dataDir + "OzkData1.mdb", DbKind::Data);
        // A NULL 税区分 is read as 外税. After the switch to the template copy, 顧客名 reads as empty and
        // 年号 as 西暦, but only once the menu is activated again.
        d.exec(R"(UPDATE "自社情報" SET "顧客名" = '本店商事', "年号" = '和暦', "税区分" = NULL)");
    }
    MainMenu* m = showMenu();
    QCOMPARE(G.g自社顧客名, QString("本店商事"));
    QCOMPARE(G.g自社年号, QString("和暦"));
    QCOMPARE(G.g自社税区分, QString("外税"));
    addSecondFile("支店");
    m->reactivate();
    pick(m->dataChoice(), "支店");
    // Until the menu is activated again the old settings hold.
    QCOMPARE(G.g自社顧客名, QString("本店商事"));
    m->reactivate();
    QCOMPARE(G.g自社顧客名, QString());
    QCOMPARE(G.g自社年号, QString("西暦"));
}

void TestMainMenu::backButtonCases()
{
    MainMenu* m = showMenu();
    QTest::mouseClick(m->button("Command9"), Qt::LeftButton);  // alone: nothing
    QVERIFY(ScreenRegistry::find("MainMenu"));
    ScreenRegistry::show("A");
    m = showMenu();
    QTest::mouseClick(m->button("Command9"), Qt::LeftButton);  // empty stack: nothing visible
    QVERIFY(ScreenRegistry::find("MainMenu") && ScreenRegistry::find("A"));
    // A name at index 0 of G.gFormStack is what makes 戻る end the program. Ending the program
    // records the current choice, which the check below reads back.
    G.gFormStack[0] = "A";
    QTest::mouseClick(m->button("Command9"), Qt::LeftButton);  // a name on the stack: the program ends
    QVERIFY(!ScreenRegistry::find("MainMenu") && !ScreenRegistry::find("A"));
    QCOMPARE(currentMdb(), qMakePair(QString("OzkData1.mdb"), QString("New Data")));
}

void TestMainMenu::exitClosesEverythingAndRecordsChoice()
{
    {
        Db db = Db::open(fx->dataDir + "OzkMain.mdb", DbKind::Main);
        // The recorded title is set to 古い題 before the menu is shown, and 終了 then unloads every
        // screen, the menu included.
        db.exec(R"(UPDATE "CurrentMDB" SET "currentDbTitle" = '古い題')");
    }
    MainMenu* m = showMenu();
    ScreenRegistry::show("A");
    ScreenRegistry::show("Hint");
    m = showMenu();
    QTest::mouseClick(m->button("cmd閉じる"), Qt::LeftButton);
    QCOMPARE(ScreenRegistry::count(), 0);
    QCOMPARE(currentMdb().second, QString("古い題"));  // the list shows the recorded title
}

void TestMainMenu::programEndsWithItsLastScreen_data()
{
    // Each row names one way the program can end while screen A is still open.
    QTest::addColumn<QString>("how");
    QTest::newRow("終了") << "exit";
    QTest::newRow("戻る with a name on the stack") << "back";
    QTest::newRow("menu window closed") << "close";
    QTest::newRow("last screen closed after the menu") << "last";
}

void TestMainMenu::programEndsWithItsLastScreen()
{
    QFETCH(QString, how);
    {
        Db db = Db::open(fx->dataDir + "OzkMain.mdb", DbKind::Main);
        db.exec(R"(UPDATE "CurrentMDB" SET "CurrentDbName" = '', "currentDbTitle" = '')");
    }
    MainMenu* m = showMenu();
    auto* a = static_cast<Plain*>(ScreenRegistry::show("A"));
    m = showMenu();
    // With this set, unloading the last screen ends QApplication::exec with 0. The guard timer
    // exits with 99 after 5000 ms, so a run that never ends fails the test instead of hanging it.
    ScreenRegistry::setEndWhenLastUnloaded(true);
    // The chosen action is posted with a zero timeout, so it runs inside QApplication::exec below
    // and not before the loop starts.
    QTimer::singleShot(0, m, [&] {
        if (how == "exit") {
            QTest::mouseClick(m->button("cmd閉じる"), Qt::LeftButton);
        } else if (how == "back") {
            G.gFormStack[0] = "A";
            QTest::mouseClick(m->button("Command9"), Qt::LeftButton);
        } else if (how == "close") {
            m->close();
        } else {
            // The menu closed while its list shows nothing leaves A open; A
            // closed from its window is then the last screen.
            m->dataChoice()->clear();
            m->close();
            QTimer::singleShot(0, a, [a] { a->close(); });
        }
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    const int rc = QApplication::exec();
    // Reset right after the loop, so that unloading screens in cleanup and in later tests does not
    // end the event loop.
    ScreenRegistry::setEndWhenLastUnloaded(false);
    QCOMPARE(rc, 0);
    QCOMPARE(ScreenRegistry::count(), 0);
    // In the last row the menu closed with an empty list, which records nothing, so CurrentMDB is
    // not compared there.
    if (how != "last") QCOMPARE(currentMdb(), qMakePair(QString("OzkData1.mdb"), QString("New Data")));
}

void TestMainMenu::closingWithEmptyListRecordsNothing()
{
    // Unloading the menu while its list is empty leaves CurrentMDB as it was, そのまま included, and
    // leaves A open.
    MainMenu* m = showMenu();
    ScreenRegistry::show("A");
    m->dataChoice()->clear();
    {
        Db db = Db::open(G.gMainFile, DbKind::Main);
        db.exec(R"(UPDATE "CurrentMDB" SET "currentDbTitle" = 'そのまま')");
    }
    ScreenRegistry::unload(m);
    QCOMPARE(currentMdb().second, QString("そのまま"));
    QVERIFY(ScreenRegistry::find("A"));
}

void TestMainMenu::bannerOpensHelpPage()
{
    QUrl opened;
    // The opener stores the URL instead of opening it, so the test can compare it. It is set back
    // to an empty function at the end for later tests.
    MainMenu::setUrlOpener([&](const QUrl& u) { opened = u; });
    MainMenu* m = showMenu();
    QTest::mouseClick(m->findChild<QWidget*>("Image1"), Qt::LeftButton);
    QCOMPARE(opened, QUrl::fromLocalFile(G.gAppDir + "help/index.html"));
    MainMenu::setUrlOpener({});
}

void TestMainMenu::secondCopyOnTheSameFolderActivatesTheFirst()
{
    // The same folder reached through a symbolic link is the same folder.
    const QString linked = fx->dir.filePath("linked");
    // keyFor must give the same key for the folder and for a symbolic link to it, so two starts
    // through different paths meet.
    QVERIFY(QFile::link(fx->dataDir, linked));
    QCOMPARE(SingleInstance::keyFor(linked), SingleInstance::keyFor(fx->dataDir));

    int asked = 0;
    {
        SingleInstance first(fx->dataDir);
        // The first start returns First, and each later start on the same folder runs this
        // callback; asked counts those runs.
        QCOMPARE(first.start([&] { ++asked; }), SingleInstance::Outcome::First);
        // The later start runs beside this one's event loop, as another process would.
        std::atomic<int> outcome = -1;
        // The later start runs on another thread because the first instance answers from this
        // thread's event loop. QTRY_VERIFY_WITH_TIMEOUT keeps that loop running for up to 6000 ms
        // while outcome is still -1.
        std::thread later([&] {
            // The trailing slash still gives the same key, so this start reaches the first
            // instance and returns OtherActivated.
            SingleInstance second(linked + "/");
            outcome = int(second.start([] {}, 5000));
        });
        QTRY_VERIFY_WITH_TIMEOUT(outcome != -1, 6000);
        later.join();
        QCOMPARE(SingleInstance::Outcome(outcome.load()), SingleInstance::Outcome::OtherActivated);
        QCOMPARE(asked, 1);
    }
    // Once the first has ended the folder is free again.
    SingleInstance next(linked);
    QCOMPARE(next.start([] {}), SingleInstance::Outcome::First);
}

void TestMainMenu::lockHeldWithoutAnswerMeansInUse()
{
    // A copy that holds the folder but does not answer (hung, or another user's).
    SingleInstance probe(fx->dataDir);
    const QByteArray path = QFile::encodeName(fx->dataDir + SingleInstance::lockFileName());
    // Takes the instance lock file directly, so the folder counts as held while no instance is
    // there to answer.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0666);
    QVERIFY(fd >= 0);
    // LOCK_NB keeps the test itself from blocking, and 0 means the lock was taken.
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    QElapsedTimer t;
    t.start();
    // With a 600 ms wait and no answer the start returns InUse, and the elapsed check shows it
    // waited at least 500 ms before giving up.
    QCOMPARE(probe.start([] {}, 600), SingleInstance::Outcome::InUse);
    QVERIFY(t.elapsed() >= 500);
    ::close(fd);
    // The message names the folder in Japanese.
    ShowMsgデータ使用中(fx->dataDir, probe.error());
    QCOMPARE(msgs->shown.back().title, QString("データは使用中です"));
    QVERIFY(msgs->shown.back().text.startsWith("このデータは、もう一つの販売管理OZKが使用中です。"));
}

void TestMainMenu::memoAndHintAreSeparateTexts()
{
    MainMenu* m = showMenu();
    // The memo button opens the hint editor on the pair メモ/cmdMEMO. A memo saved there is not
    // shown under the menu's own hint.
    QTest::mouseClick(m->button("cmdMEMO"), Qt::LeftButton);
    auto* hint = static_cast<HintEditor*>(ScreenRegistry::find("Hint"));
    QVERIFY(hint);
    QCOMPARE(hint->formNameShown(), QString("メモ"));
    QCOMPARE(hint->ctlNameShown(), QString("cmdMEMO"));
    QCOMPARE(hint->findChild<QLabel*>("lblFormTitle")->text(), QString());  // the caption starts with blanks
    QTest::mouseClick(hint->findChild<QWidget*>("cmd編集"), Qt::LeftButton);
    QVERIFY(!hint->contents()->isReadOnly());
    hint->contents()->setPlainText("棚卸は月末");
    QTest::mouseClick(hint->findChild<QWidget*>("cmd登録"), Qt::LeftButton);
    // The confirmation has two spaces between データ and ヒント.
    QCOMPARE(msgs->shown.back().text, QString("データ  ヒント を登録しました。"));
    QTest::mouseClick(hint->findChild<QWidget*>("cmd閉じる"), Qt::LeftButton);
    QVERIFY(!ScreenRegistry::find("Hint"));

    QTest::mouseClick(m->button("cmdHint"), Qt::LeftButton);
    hint = static_cast<HintEditor*>(ScreenRegistry::find("Hint"));
    QCOMPARE(hint->formNameShown(), QString("MainMenu"));
    QCOMPARE(hint->contents()->toPlainText(), QString());
    QCOMPARE(ReadHintText(G.gDataFile, "メモ", "cmdMEMO"), std::optional<QString>("棚卸は月末"));
    QCOMPARE(ReadHintText(G.gDataFile, "メモ", "cmdMEMO").has_value(), true);
    // The memo row's FormTitle is stored as an empty string, not NULL, because the caption it
    // comes from starts with blanks.
    const QVariant title = fx->data().scalar(R"(SELECT "FormTitle" FROM "KtHint")");
    QVERIFY(!title.isNull());
    QCOMPARE(title.toString(), QString());
}

void TestMainMenu::hintEditorKeepsItsPairAndStoresOnce()
{
    showMenu();
    Screen* a = ScreenRegistry::show("A");
    // The window title is 売上伝票, two spaces, then the data title. The stored FormTitle is the part
    // before the double space: 売上伝票.
    a->setWindowTitle("売上伝票  New Data");
    ShowHint(a, "cmdHint");
    auto* hint = static_cast<HintEditor*>(ScreenRegistry::find("Hint"));
    QCOMPARE(hint->findChild<QLabel*>("lblFormTitle")->text(), QString("売上伝票"));
    Screen* b = ScreenRegistry::show("B");
    // A second ShowHint from another screen does not move the editor off A/cmdHint.
    ShowHint(b, "cmdHint2");  // the editor keeps showing A's hint
    QCOMPARE(hint->formNameShown(), QString("A"));
    hint->contents()->setPlainText("一");
    QVERIFY(hint->EntryHint());
    hint->contents()->setPlainText("二");
    QVERIFY(hint->EntryHint());
    // Two saves of the same pair update one row instead of adding a second, and the later text
    // wins.
    QCOMPARE(fx->data().scalar(R"(SELECT count(*) FROM "KtHint" WHERE "FormName" = 'A' AND "CtlName" = 'cmdHint')").toInt(), 1);
    QCOMPARE(ReadHintText(G.gDataFile, "A", "cmdHint"), std::optional<QString>("二"));
    QCOMPARE(fx->data().scalar(R"(SELECT "FormTitle" FROM "KtHint")").toString(), QString("売上伝票"));
    // クリア then 閉じる leaves the stored text alone.
    QTest::mouseClick(hint->findChild<QWidget*>("cmdクリア"), Qt::LeftButton);
    QTest::mouseClick(hint->findChild<QWidget*>("cmd閉じる"), Qt::LeftButton);
    QCOMPARE(ReadHintText(G.gDataFile, "A", "cmdHint"), std::optional<QString>("二"));
    // 削除 asks, No preselected; Yes deletes.
    ShowHint(a, "cmdHint");
    hint = static_cast<HintEditor*>(ScreenRegistry::find("Hint"));
    QCOMPARE(hint->contents()->toPlainText(), QString("二"));
    // queue supplies Yes as the answer to the confirmation that 削除 asks.
    msgs->queue(MsgAnswer::Yes);
    QTest::mouseClick(hint->findChild<QWidget*>("cmd削除"), Qt::LeftButton);
    QVERIFY(!msgs->shown.empty());
    QCOMPARE(ReadHintText(G.gDataFile, "A", "cmdHint"), std::optional<QString>());
    QCOMPARE(hint->contents()->toPlainText(), QString());
}

void TestMainMenu::failedHintSaveTellsOperator()
{
    showMenu();
    Screen* a = ScreenRegistry::show("A");
    ShowHint(a, "cmdHint");
    auto* hint = static_cast<HintEditor*>(ScreenRegistry::find("Hint"));
    // G.gHintDataFile now names a file that does not exist. 登録 shows its confirmation 登録の確認, then
    // the failure message, and does not create the file.
    G.gHintDataFile = G.gDataDir + "ない.mdb";
    hint->contents()->setPlainText("保存できない");
    msgs->clear();
    QTest::mouseClick(hint->findChild<QWidget*>("cmd登録"), Qt::LeftButton);
    QCOMPARE(msgs->shown.size(), size_t(2));
    QCOMPARE(msgs->shown[0].title, QString("登録の確認"));
    QVERIFY(msgs->shown[1].text.startsWith("ヒント を保存できませんでした。"));
    QVERIFY(!QFile::exists(G.gHintDataFile));
}

void TestMainMenu::failedHintReadRefusesSaving()
{
    showMenu();
    // The hint is stored before the editor opens, so the text read by the last check comes from
    // this call.
    QVERIFY(hintStore("A", "cmdHint", "大事な注意"));
    Screen* a = ScreenRegistry::show("A");
    msgs->clear();
    HintEditor* hint = nullptr;
    {
        // The lock covers only the opening of the editor, so its read fails while saving
        // afterwards would be possible.
        FileLock lock(G.gHintDataFile, DbKind::Data);
        ShowHint(a, "cmdHint");
        hint = static_cast<HintEditor*>(ScreenRegistry::find("Hint"));
    }
    // After a failed read the editor is marked readFailed. 登録 and 削除 then each show 保存できません and
    // leave the stored text unchanged.
    QVERIFY(hint->readFailed());
    QCOMPARE(msgs->shown.size(), size_t(1));
    QVERIFY(msgs->shown[0].text.startsWith("ヒント を読み込めませんでした。"));
    QVERIFY2(msgs->shown[0].text.contains("他のプログラムが使用中です"), qPrintable(msgs->shown[0].text));
    // What the operator types over the empty box never replaces the stored text.
    QTest::mouseClick(hint->findChild<QWidget*>("cmd編集"), Qt::LeftButton);
    hint->contents()->setPlainText("上書き");
    msgs->clear();
    QTest::mouseClick(hint->findChild<QWidget*>("cmd登録"), Qt::LeftButton);
    QTest::mouseClick(hint->findChild<QWidget*>("cmd削除"), Qt::LeftButton);
    QCOMPARE(msgs->shown.size(), size_t(2));
    for (const auto& m : msgs->shown) QCOMPARE(m.title, QString("保存できません"));
    QCOMPARE(ReadHintText(G.gDataFile, "A", "cmdHint"), std::optional<QString>("大事な注意"));
}

QTEST_MAIN(TestMainMenu)
#include "tst_main_menu.moc"

void TestMainMenu::twoFilesOfOneTitleAreBothReachable()
{
    // Two data files under one title: each line of the list chooses its own file.
    MainMenu* m = showMenu();
    addSecondFile("New Data");
    m->reactivate();
    ComboBox* box = m->dataChoice();
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->currentIndex(), 0);
    ScreenRegistry::show("A");
    m = showMenu();
    pickLine(box, 1);
    QCOMPARE(currentMdb(), qMakePair(QString("OzkData2.mdb"), QString("New Data")));
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData2.mdb");
    QVERIFY(!ScreenRegistry::find("A"));
    // The next activation shows the second line, and the first line switches back.
    m->reactivate();
    QCOMPARE(box->currentIndex(), 1);
    pickLine(box, 0);
    QCOMPARE(currentMdb(), qMakePair(QString("OzkData1.mdb"), QString("New Data")));
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData1.mdb");
}

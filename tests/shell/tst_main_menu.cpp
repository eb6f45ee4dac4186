// The main menu on a data folder of its own: title, buttons, the data-name
// choice, closing, single instance, company settings at activation, and the
// hint and memo editor.
#include "fixture.h"
#include "hint_editor.h"
#include "hints.h"
#include "inputs.h"
#include "main_menu.h"
#include "message_seam.h"
#include "navigation.h"
#include "picture_button.h"
#include "registry.h"
#include "single_instance.h"
#include "twips.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

class Plain : public Screen {
public:
    explicit Plain(const QString& n) : Screen(n) { resize(100, 60); }
};

QPair<QString, QString> currentMdb()
{
    Db db = Db::open(G.gMainFile, DbKind::Main);
    QSqlQuery q = db.exec(R"(SELECT "CurrentDbName", "currentDbTitle" FROM "CurrentMDB")");
    q.next();
    return {q.value(0).toString(), q.value(1).toString()};
}

// Registers a second data file "OzkData2.mdb" under a title.
void addSecondFile(const QString& title)
{
    createDataFileFromTemplate(G.gOrgDataFile, G.gDataDir + "OzkData2.mdb");
    Db db = Db::open(G.gMainFile, DbKind::Main);
    db.exec(R"(UPDATE "DbName" SET "Title" = ?, "MDBName" = 'OzkData2.mdb' WHERE "fno" = 2)", {title});
}

// Picks an entry of a list-only combo the way the operator does: open the
// list, move to the entry, press Enter.
void pick(ComboBox* box, const QString& text)
{
    const int target = box->findText(text);
    QVERIFY(target >= 0);
    box->setFocus();
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(box->model()->index(target, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

}  // namespace

class TestMainMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuShowsTitlePanelsAndTitles();
    void buttonsOfMissingScreensAreDisabled();
    void pickingTitleRecordsItAndClosesOtherScreens();
    void titleWithQuoteIsChosenLikeAny();
    void fallbackToFirstFileKeepsScreensOpen();
    void listIgnoresTyping();
    void companySettingsFollowTheChosenFile();
    void backButtonCases();
    void exitClosesEverythingAndRecordsChoice();
    void closingWithEmptyListRecordsNothing();
    void bannerOpensHelpPage();
    void secondInstanceActivatesFirst();
    void memoAndHintAreSeparateTexts();
    void hintEditorKeepsItsPairAndStoresOnce();
    void failedHintSaveTellsOperator();

private:
    MainMenu* showMenu()
    {
        auto* m = static_cast<MainMenu*>(ScreenRegistry::show(QString::fromUtf16(kMainMenuName)));
        if (!QTest::qWaitForWindowActive(m)) qWarning("menu not active");
        return m;
    }
    std::unique_ptr<DataFolderFixture> fx;
    std::unique_ptr<ScriptedMessages> msgs;
};

void TestMainMenu::initTestCase()
{
    registerShellScreens();
    ScreenRegistry::registerScreen("A", [] { return new Plain("A"); });
    ScreenRegistry::registerScreen("B", [] { return new Plain("B"); });
}

void TestMainMenu::init()
{
    fx = std::make_unique<DataFolderFixture>();
    resetSharedState();  // the menu sets every path itself
    MainMenu::setProgramDir(fx->dir.path());
    msgs = std::make_unique<ScriptedMessages>();
}

void TestMainMenu::cleanup()
{
    ScreenRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgs.reset();
    fx.reset();
}

void TestMainMenu::menuShowsTitlePanelsAndTitles()
{
    MainMenu* m = showMenu();
    QCOMPARE(m->titleLabel()->text(), QString("販売管理OZK Ver 1.11"));
    QCOMPARE(m->windowTitle(), QString("  メインメニュー") + QString(32, ' '));
    QCOMPARE(m->size(), QSize(tw(6180), tw(5385)));
    // Panels where the layout puts them.
    const QList<QPair<QString, QPoint>> panels = {{"ImFrame3D10", {135, 165}}, {"ImFrame3D2", {135, 720}},
                                                  {"ImFrame3D3", {135, 1755}}, {"ImFrame3D4", {150, 2790}},
                                                  {"ImFrame3D5", {3765, 720}}, {"ImFrame3D7", {3765, 2790}},
                                                  {"imContainer3D1", {180, 3840}}, {"Image1", {300, 4500}}};
    for (const auto& [name, at] : panels) {
        auto* w = m->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->mapTo(m, QPoint(0, 0)), QPoint(tw(at.x()), tw(at.y())));
    }
    const QStringList captions = {"売上伝票", "見積", "入金", "売上一覧", "見積一覧", "入金一覧", "顧客情報", "商品情報",
                                  "請求一覧", "戻る", "終了", "保守", "ヒント", "メモ", "コード表", "自社情報"};
    QStringList shown;
    for (auto* b : m->findChildren<PictureButton*>()) shown << b->text();
    for (const QString& c : captions) QVERIFY2(shown.contains(c), qPrintable(c));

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

void TestMainMenu::buttonsOfMissingScreensAreDisabled()
{
    ScreenRegistry::registerScreen("Kokyaku", [] { return new Plain("Kokyaku"); });
    MainMenu* m = showMenu();
    QVERIFY(m->button("Command7")->isEnabled());
    QVERIFY(!m->button("cmd売上伝票")->isEnabled());
    QVERIFY(m->button("cmdHint")->isEnabled() && m->button("cmdMEMO")->isEnabled());
    QTest::mouseClick(m->button("Command7"), Qt::LeftButton);
    QVERIFY(ScreenRegistry::find("Kokyaku"));
    QCOMPARE(G.gFormStack[0], QString("MainMenu"));
}

void TestMainMenu::pickingTitleRecordsItAndClosesOtherScreens()
{
    MainMenu* m = showMenu();
    addSecondFile("支店");
    m->reactivate();
    ScreenRegistry::show("A");
    ScreenRegistry::show("B");
    m = showMenu();
    pick(m->dataChoice(), "支店");
    QCOMPARE(currentMdb(), qMakePair(QString("OzkData2.mdb"), QString("支店")));
    QCOMPARE(G.gDataFile, G.gDataDir + "OzkData2.mdb");
    QCOMPARE(G.gCurrentDbTitle, QString("支店"));
    QVERIFY(!ScreenRegistry::find("A") && !ScreenRegistry::find("B"));
    QCOMPARE(ScreenRegistry::count(), 1);
}

void TestMainMenu::titleWithQuoteIsChosenLikeAny()
{
    MainMenu* m = showMenu();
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
    G.gFormStack[0] = "A";
    QTest::mouseClick(m->button("Command9"), Qt::LeftButton);  // a name on the stack: the program ends
    QVERIFY(!ScreenRegistry::find("MainMenu") && !ScreenRegistry::find("A"));
    QCOMPARE(currentMdb(), qMakePair(QString("OzkData1.mdb"), QString("New Data")));
}

void TestMainMenu::exitClosesEverythingAndRecordsChoice()
{
    {
        Db db = Db::open(fx->dataDir + "OzkMain.mdb", DbKind::Main);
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

void TestMainMenu::closingWithEmptyListRecordsNothing()
{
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
    MainMenu::setUrlOpener([&](const QUrl& u) { opened = u; });
    MainMenu* m = showMenu();
    QTest::mouseClick(m->findChild<QWidget*>("Image1"), Qt::LeftButton);
    QCOMPARE(opened, QUrl::fromLocalFile(G.gAppDir + "help/index.html"));
    MainMenu::setUrlOpener({});
}

void TestMainMenu::secondInstanceActivatesFirst()
{
    const QString key = SingleInstance::keyFor(fx->dataDir) + "-test";
    int asked = 0;
    SingleInstance first(key);
    QVERIFY(!first.anotherIsRunning([&] { ++asked; }));
    SingleInstance second(key);
    QVERIFY(second.anotherIsRunning([] {}));
    QTRY_COMPARE(asked, 1);
}

void TestMainMenu::memoAndHintAreSeparateTexts()
{
    MainMenu* m = showMenu();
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
    QCOMPARE(msgs->shown.back().text, QString("データ  ヒント を登録しました。"));
    QTest::mouseClick(hint->findChild<QWidget*>("cmd閉じる"), Qt::LeftButton);
    QVERIFY(!ScreenRegistry::find("Hint"));

    QTest::mouseClick(m->button("cmdHint"), Qt::LeftButton);
    hint = static_cast<HintEditor*>(ScreenRegistry::find("Hint"));
    QCOMPARE(hint->formNameShown(), QString("MainMenu"));
    QCOMPARE(hint->contents()->toPlainText(), QString());
    QCOMPARE(ReadHintText(G.gDataFile, "メモ", "cmdMEMO"), std::optional<QString>("棚卸は月末"));
    QCOMPARE(ReadHintText(G.gDataFile, "メモ", "cmdMEMO").has_value(), true);
    const QVariant title = fx->data().scalar(R"(SELECT "FormTitle" FROM "KtHint")");
    QVERIFY(!title.isNull());
    QCOMPARE(title.toString(), QString());
}

void TestMainMenu::hintEditorKeepsItsPairAndStoresOnce()
{
    showMenu();
    Screen* a = ScreenRegistry::show("A");
    a->setWindowTitle("売上伝票  New Data");
    ShowHint(a, "cmdHint");
    auto* hint = static_cast<HintEditor*>(ScreenRegistry::find("Hint"));
    QCOMPARE(hint->findChild<QLabel*>("lblFormTitle")->text(), QString("売上伝票"));
    Screen* b = ScreenRegistry::show("B");
    ShowHint(b, "cmdHint2");  // the editor keeps showing A's hint
    QCOMPARE(hint->formNameShown(), QString("A"));
    hint->contents()->setPlainText("一");
    QVERIFY(hint->EntryHint());
    hint->contents()->setPlainText("二");
    QVERIFY(hint->EntryHint());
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
    G.gHintDataFile = G.gDataDir + "ない.mdb";
    hint->contents()->setPlainText("保存できない");
    msgs->clear();
    QTest::mouseClick(hint->findChild<QWidget*>("cmd登録"), Qt::LeftButton);
    QCOMPARE(msgs->shown.size(), size_t(2));
    QCOMPARE(msgs->shown[0].title, QString("登録の確認"));
    QVERIFY(msgs->shown[1].text.startsWith("ヒント を保存できませんでした。"));
    QVERIFY(!QFile::exists(G.gHintDataFile));
}

QTEST_MAIN(TestMainMenu)
#include "tst_main_menu.moc"

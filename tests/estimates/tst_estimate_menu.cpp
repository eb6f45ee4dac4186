// The estimate screens as the operator reaches them: the main menu's 見積
// and 見積一覧 buttons come on with the screens and open them; メニュー and
// 戻る go back to the menu, and its 終了 still unloads every screen.
#include "clock.h"
#include "estimate_screens.h"
#include "fixture.h"
#include "inputs.h"
#include "main_menu.h"
#include "message_seam.h"
#include "mitumori.h"
#include "mitumori_list.h"
#include "navigation.h"
#include "picture_button.h"
#include "typing.h"

#include <QTest>

class TestEstimateMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerShellScreens();
        registerEstimateScreens();
    }
    void bothScreensFromTheMenu();
};

void TestEstimateMenu::bothScreensFromTheMenu()
{
    DataFolderFixture fx;
    ScriptedMessages msgs;
    Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(9, 30, 0)));
    fx.data().exec(R"(UPDATE "自社情報" SET "見積書番号MAX" = 41)");
    resetSharedState();  // the menu sets every path itself
    MainMenu::setProgramDir(fx.dir.path());

    auto* menu = static_cast<MainMenu*>(ScreenRegistry::show(QString::fromUtf16(kMainMenuName)));
    QVERIFY(QTest::qWaitForWindowActive(menu));
    QVERIFY(menu->button("cmd見積")->isEnabled());
    QVERIFY(menu->button("Command2")->isEnabled());
    QVERIFY(!menu->button("cmd売上伝票")->isEnabled());  // not registered here

    QTest::mouseClick(menu->button("cmd見積"), Qt::LeftButton);
    auto* e = dynamic_cast<EstimateScreen*>(ScreenRegistry::find(ScreenName::Mitumori));
    QVERIFY(e);
    QVERIFY(QTest::qWaitForWindowActive(e));
    QVERIFY(e->windowTitle().startsWith("見積書  "));
    QCOMPARE(e->numberBox()->text(), QString("42"));
    QCOMPARE(QApplication::focusWidget(), e->numberBox());

    // メニュー: the menu in front, the estimate screen stays loaded.
    key(Qt::Key_F2);
    QTRY_COMPARE(QApplication::activeWindow(), menu);
    QVERIFY(ScreenRegistry::find(ScreenName::Mitumori));
    QTest::mouseClick(menu->button("Command2"), Qt::LeftButton);
    auto* list = dynamic_cast<EstimateListScreen*>(ScreenRegistry::find(ScreenName::MitumoriList));
    QVERIFY(list);
    QVERIFY(QTest::qWaitForWindowActive(list));
    QVERIFY(list->windowTitle().startsWith("見積一覧  "));

    // 戻る: back to the menu; the list is unloaded.
    key(Qt::Key_F1);
    QCOMPARE(ScreenRegistry::find(ScreenName::MitumoriList), nullptr);
    QVERIFY(menu->isVisible());
    QTest::mouseClick(menu->button("cmd閉じる"), Qt::LeftButton);
    QCOMPARE(ScreenRegistry::count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clock::reset();
}

QTEST_MAIN(TestEstimateMenu)
#include "tst_estimate_menu.moc"

// The sales-slip screen as the operator reaches it: from the main menu's
// button, a slip typed with the keyboard alone and saved, back to the menu
// with F1, and the menu's 終了 still unloading every screen.
//
// With OZK_SCREENSHOT set to a file name, the filled slip is saved there as
// a picture (docs/sales-slip.png comes from it).
#include "bound_grid.h"
#include "clock.h"
#include "inputs.h"
#include "fixture.h"
#include "main_menu.h"
#include "message_seam.h"
#include "navigation.h"
#include "picture_button.h"
#include "slip_screens.h"
#include "typing.h"
#include "uden.h"

#include <QTest>

class TestUdenMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerShellScreens();
        registerSlipScreens();
    }
    void slipFromTheMenuWithKeysAlone();
};

void TestUdenMenu::slipFromTheMenuWithKeysAlone()
{
    DataFolderFixture fx;
    ScriptedMessages msgs;
    Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(9, 30, 0)));
    {
        Db data = fx.data();
        data.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "住所1", "郵便番号", "電話番号", "敬称", "クイック読込", "締日")
                     VALUES (1, '山田商店', 'やまだしょうてん', '東京都千代田区千代田1-1', '1000001', '03-1234-5678', '御中', 'する', 20))");
        data.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価", "非課税") VALUES
                     (1, 'ボルト M6', '箱', ?, 0), (2, 'ナット M6', '箱', ?, 0), (3, '運賃', '式', ?, 1))",
                  {Currency::fromInt(1200).toDb(), Currency::fromInt(800).toDb(), Currency::fromInt(1500).toDb()});
        data.exec(R"(UPDATE "コードマスタ" SET "sname" = '鈴木' WHERE "kcode" = '担当' AND "code" = '01')");
    }
    resetSharedState();  // the menu sets every path itself
    MainMenu::setProgramDir(fx.dir.path());

    auto* menu = static_cast<MainMenu*>(ScreenRegistry::show(QString::fromUtf16(kMainMenuName)));
    QVERIFY(QTest::qWaitForWindowActive(menu));
    PictureButton* slipButton = menu->button("cmd売上伝票");
    QVERIFY(slipButton->isEnabled());
    QTest::mouseClick(slipButton, Qt::LeftButton);
    auto* s = dynamic_cast<SalesSlipScreen*>(ScreenRegistry::find(ScreenName::Uden));
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(s->numberBox()->text(), QString("1"));

    // Only keys from here: number, date, staff, customer, down to the lines.
    QCOMPARE(QApplication::focusWidget(), s->numberBox());
    key(Qt::Key_Return);  // the number
    key(Qt::Key_Return);  // the date
    key(Qt::Key_Return);  // the first staff entry
    typeJapanese("山田商店");
    for (int i = 0; i < 9; ++i) key(Qt::Key_Return);  // 敬称 … 住所２, into the lines
    key(Qt::Key_Return);                             // 行番号 → 商品名
    const QList<QPair<QString, QString>> lines = {{"ボルト M6", "12"}, {"ナット M6", "20"}, {"運賃", "1"}};
    for (const auto& [name, qty] : lines) {
        typeJapanese(name);
        key(Qt::Key_Return);
        type(qty);
        for (int i = 0; i < 4; ++i) key(Qt::Key_Return);  // 数量, 単位, 単価, 金額
    }
    QCOMPARE(s->numberBoxNamed("txt税抜計")->text(), QString("31,900"));
    QCOMPARE(s->numberBoxNamed("txt税計")->text(), QString("3,040"));
    QCOMPARE(s->numberBoxNamed("txt合計")->text(), QString("34,940"));
    if (const QString shot = qEnvironmentVariable("OZK_SCREENSHOT"); !shot.isEmpty()) {
        s->grid()->setCurrentCell(3, 2);
        QVERIFY(s->grab().save(shot));
    }

    key(Qt::Key_F5);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Return);  // 印刷なし登録
    QCOMPARE(msgs.shown.back().text, QString("データ   山田商店 を登録しました。"));
    QCOMPARE(fx.data().scalar(R"(SELECT "金額" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 1)").toLongLong(),
             Currency::fromInt(34940).raw());
    QCOMPARE(s->numberBox()->text(), QString("2"));

    // F1 goes back to the menu; its 終了 unloads every screen.
    key(Qt::Key_F1);
    QCOMPARE(ScreenRegistry::find(ScreenName::Uden), nullptr);
    QVERIFY(menu->isVisible());
    QTest::mouseClick(menu->button("cmd閉じる"), Qt::LeftButton);
    QCOMPARE(ScreenRegistry::count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clock::reset();
}

QTEST_MAIN(TestUdenMenu)
#include "tst_uden_menu.moc"

// The customer screen driven by keys and the mouse on its own data folder.
#include "bound_grid.h"
#include "customer_screen.h"
#include "fixture.h"
#include "typing.h"
#include "inputs.h"
#include "master_screens.h"
#include "message_seam.h"
#include "picture_button.h"

#include <QInputMethodEvent>
#include <QtTest>

class TestCustomerScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerMasterScreens(); }
    void init();
    void cleanup();
    void listByCodeAndByReading();
    void detailOfARowAndSaveUnderANewCode();
    void nonNumericCodeIsRefused();
    void honorificRegistration_data();
    void honorificRegistration();
    void deletingKeepsCustomersInUse();
    void lookupsFillTheDetail();
    void postalLookupClosedWithoutChoiceChangesNothing();
    void printChoiceNeedsATick();
    void keysFollowThePanels();

private:
    CustomerScreen* open()
    {
        auto* s = static_cast<CustomerScreen*>(ScreenRegistry::show("Kokyaku"));
        if (!QTest::qWaitForWindowActive(s)) qWarning("screen not active");
        return s;
    }
    void add(int code, const QString& name, const QVariant& reading, const QVariantMap& more = {})
    {
        QStringList cols{"\"code\"", "\"名称\"", "\"ふりがな\""};
        QVariantList vals{code, name, reading};
        for (auto it = more.begin(); it != more.end(); ++it) {
            cols << Db::ident(it.key());
            vals << it.value();
        }
        fx->data().exec(QString(R"(INSERT INTO "顧客マスタ" (%1) VALUES (%2))").arg(cols.join(','), QStringList(vals.size(), "?").join(',')), vals);
    }
    QStringList listed(CustomerScreen* s)
    {
        QStringList names;
        for (int r = 0; r < s->grid()->rowCount(); ++r) names << s->grid()->value(r, "名称").toString();
        return names;
    }
    std::unique_ptr<DataFolderFixture> fx;
    std::unique_ptr<ScriptedMessages> msgs;
};

void TestCustomerScreen::init()
{
    fx = std::make_unique<DataFolderFixture>();
    msgs = std::make_unique<ScriptedMessages>();
    CustomerScreen::setServices({});
}

void TestCustomerScreen::cleanup()
{
    ScreenRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgs.reset();
    fx.reset();
}

void TestCustomerScreen::listByCodeAndByReading()
{
    add(3, "佐藤商店", "さとう");
    add(1, "青木工務店", "ｱｵｷ");
    add(7, "加藤建設", "カトウ");
    add(2, "無名", dbNullText());
    add(5, "学校", "がっこう");
    G.gTackStart = 9;
    CustomerScreen* s = open();
    QCOMPARE(listed(s), (QStringList{"青木工務店", "無名", "佐藤商店", "学校", "加藤建設"}));
    QCOMPARE(s->countBox()->value(), std::optional<Currency>(Currency::fromInt(5)));
    QCOMPARE(G.gTackStart, std::int16_t(0));
    // The detail panel's lists are filled at load, also before any 詳細.
    QCOMPARE(s->combo("cmb税区分")->items(), (QStringList{"外税", "内税", "非課税"}));
    ComboBox* order = s->combo("cmb表示順");
    order->setFocus();
    QTest::keyClick(order, Qt::Key_Down);
    QCOMPARE(order->text(), QString("ふりがな"));
    QTest::mouseClick(s->button("cmd読込"), Qt::LeftButton);
    QCOMPARE(listed(s), (QStringList{"無名", "青木工務店", "加藤建設", "学校", "佐藤商店"}));
    // 全選択, then 読込 clears every tick.
    key(Qt::Key_F11);
    QCOMPARE(s->grid()->value(3, "チェック").toInt(), 1);
    QTest::mouseClick(s->button("cmd読込"), Qt::LeftButton);
    QCOMPARE(s->grid()->value(3, "チェック").toInt(), 0);
    // クリア empties the list and keeps the count.
    key(Qt::Key_F9);
    QCOMPARE(s->grid()->rowCount(), 0);
    QCOMPARE(s->countBox()->value(), std::optional<Currency>(Currency::fromInt(5)));
}

void TestCustomerScreen::detailOfARowAndSaveUnderANewCode()
{
    add(1, "青木工務店", "あおき", {{"敬称", "様"}, {"締日", 20}, {"郵便番号", "1234567"}, {"税処理", "請求書"}});
    CustomerScreen* s = open();
    s->grid()->setCurrentCell(0, 2);
    key(Qt::Key_F8);
    QVERIFY(s->detailPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->box("txt顧客名"));
    QCOMPARE(s->box("txt顧客名")->text(), QString("青木工務店"));
    QCOMPARE(s->combo("cmb敬称")->text(), QString("様"));
    QCOMPARE(s->combo("cmb税区分")->text(), QString("外税"));  // Null: the cleared default
    QCOMPARE(s->combo("cmb税処理")->text(), QString("請求書"));
    QCOMPARE(s->box("txt締日")->text(), QString("20"));
    QVERIFY(!s->button("cmd削除")->isEnabled());

    // Emptying the code and leaving the box gives the next free code; the
    // customer shown is then saved as a second customer.
    s->box("txt顧客コード")->setFocus();
    s->box("txt顧客コード")->clear();
    s->box("txt顧客名")->setFocus();
    QCOMPARE(s->box("txt顧客コード")->text(), QString("2"));
    typeJapanese("支店");
    key(Qt::Key_F5);
    QCOMPARE(msgs->shown.back().text, QString("青木工務店支店 を登録します。よろしいですか"));
    QCOMPARE(fx->data().scalar(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = 2)").toString(), QString("青木工務店支店"));
    QCOMPARE(fx->data().scalar(R"(SELECT "税区分" FROM "顧客マスタ" WHERE "code" = 2)").toString(), QString("外税"));
    QCOMPARE(fx->data().scalar(R"(SELECT "顧客番号MAX" FROM "自社情報")").toInt(), 2);
    QCOMPARE(s->box("txt顧客コード")->text(), QString());  // cleared, ready for the next
    QCOMPARE(s->grid()->rowCount(), 1);  // not in the list until 読込

    // A code not yet used: every box cleared, the code kept; saved under it.
    s->box("txt顧客コード")->setFocus();
    type("40000");
    s->box("txt顧客名")->setFocus();
    QCOMPARE(s->box("txt顧客コード")->text(), QString("40000"));
    QCOMPARE(s->box("txt顧客名")->text(), QString());
    typeJapanese("新規商会");
    key(Qt::Key_F5);
    QCOMPARE(fx->data().scalar(R"(SELECT "顧客番号MAX" FROM "自社情報")").toInt(), 40000);
    QVERIFY(fx->data().scalar(R"(SELECT "締日" FROM "顧客マスタ" WHERE "code" = 40000)").isNull());

    key(Qt::Key_Escape);  // closes the panel only
    QVERIFY(!s->detailPanel()->isVisible());
    QVERIFY(ScreenRegistry::find("Kokyaku"));
}

void TestCustomerScreen::nonNumericCodeIsRefused()
{
    CustomerScreen* s = open();
    key(Qt::Key_F8);
    TextBox* code = s->box("txt顧客コード");
    code->setFocus();
    code->clear();
    type("12a4");  // letters cannot even be typed
    QCOMPARE(code->text(), QString("124"));
    code->setText("99999999999");
    s->box("txt顧客名")->setFocus();
    QCOMPARE(msgs->shown.back().text, QString("コードが指定範囲外です。確認してください"));
    QCOMPARE(fx->data().scalar(R"(SELECT count(*) FROM "顧客マスタ")").toInt(), 0);
}

void TestCustomerScreen::honorificRegistration_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("registered");
    QTest::newRow("on") << true << false << true;
    QTest::newRow("off") << false << false << false;
    QTest::newRow("30 slots full") << true << true << false;
}

void TestCustomerScreen::honorificRegistration()
{
    QFETCH(bool, switchOn);
    QFETCH(bool, full);
    QFETCH(bool, registered);
    if (full) fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = 'h' || "code" WHERE "kcode" = '敬称')");
    G.g自社敬称登録 = switchOn;
    CustomerScreen* s = open();
    key(Qt::Key_F8);
    s->box("txt顧客名")->setFocus();
    typeJapanese("丸山");
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb敬称")->focusProxy() ? s->combo("cmb敬称")->focusProxy() : s->combo("cmb敬称"));
    typeJapanese("先生");
    key(Qt::Key_Return);  // leaving the box
    const bool inTable =
        fx->data().scalar(R"(SELECT 1 FROM "コードマスタ" WHERE "kcode" = '敬称' AND "sname" = '先生')").isValid();
    QCOMPARE(inTable, registered);
    QCOMPARE(s->combo("cmb敬称")->items().contains("先生"), registered);
    QCOMPARE(s->combo("cmb敬称")->text(), QString("先生"));
    key(Qt::Key_F5);
    QCOMPARE(fx->data().scalar(R"(SELECT "敬称" FROM "顧客マスタ" WHERE "code" = 1)").toString(), QString("先生"));
}

void TestCustomerScreen::deletingKeepsCustomersInUse()
{
    add(1, "売上あり", "a");
    add(2, "見積あり", "b");
    add(3, "消せる", "c");
    add(4, "残す", "d");
    fx->data().exec(R"(INSERT INTO "顧客元帳" ("顧客コード", "日付", "行番号", "伝票区分", "伝票番号") VALUES (1, '2024/01/01 10:00:00', 0, 1, 1))");
    fx->data().exec(R"(INSERT INTO "見積書ヘッダ" ("伝票番号", "日付", "顧客コード", "名称") VALUES (1, '2024/01/01', 2, '見積あり'))");
    CustomerScreen* s = open();
    BoundGrid* g = s->grid();
    for (int r : {0, 1, 2})
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, 2)).center());
    g->setFocus();
    msgs->queue(MsgAnswer::Yes);
    key(Qt::Key_F6);
    QCOMPARE(msgs->shown.size(), size_t(3));
    QCOMPARE(msgs->shown[0].text, QString("指定された顧客 を削除します。よろしいですか"));
    QCOMPARE(msgs->shown[1].text, QString("売上ありは売上一覧で登録済みなので削除できません。"));
    QCOMPARE(msgs->shown[2].text, QString("見積ありは売上一覧で登録済みなので削除できません。"));
    QCOMPARE(listed(s), (QStringList{"売上あり", "見積あり", "残す"}));
    QCOMPARE(g->value(0, "チェック").toInt(), 0);
    // A new customer does not inherit the estimate of a deleted code.
    QCOMPARE(fx->data().scalar(R"(SELECT max("code") FROM "顧客マスタ")").toInt(), 4);
}

void TestCustomerScreen::lookupsFillTheDetail()
{
    add(1, "一番", "いち");
    add(9, "九番", "きゅう", {{"電話番号", "03-1111-2222"}});
    CustomerScreen::Services services;
    services.pickCustomer = [] { return QString("9"); };
    services.pickCustomerByKana = [] { return QString("1"); };
    services.pickPostal = [] { return std::optional(std::pair<QString, QString>{"1000001", "東京都千代田区千代田"}); };
    CustomerScreen::setServices(services);
    G.gYubinFile = fx->dataDir + "yubin.mdb";
    Db::create(G.gYubinFile, DbKind::Postal);
    CustomerScreen* s = open();
    key(Qt::Key_F3);  // panel closed: the grid goes to the customer
    QCOMPARE(s->grid()->row(), 1);
    QCOMPARE(G.g顧客名称, QString("九番"));
    key(Qt::Key_F8);
    key(Qt::Key_F4);  // panel open: the customer is loaded into it
    QCOMPARE(s->box("txt顧客コード")->text(), QString("1"));
    QCOMPARE(s->box("txt顧客名")->text(), QString("一番"));
    QTest::mouseClick(s->button("cmd郵便番号"), Qt::LeftButton);
    QCOMPARE(s->box("txt郵便番号")->text(), QString("1000001"));
    QCOMPARE(s->box("txt住所1")->text(), QString("東京都千代田区千代田"));
}

void TestCustomerScreen::postalLookupClosedWithoutChoiceChangesNothing()
{
    CustomerScreen::Services services;
    services.pickPostal = [] { return std::optional<std::pair<QString, QString>>(); };
    CustomerScreen::setServices(services);
    CustomerScreen* s = open();
    key(Qt::Key_F8);
    s->box("txt郵便番号")->setText("9999999");
    s->box("txt住所1")->setText("元の住所");
    QTest::mouseClick(s->button("cmd郵便番号"), Qt::LeftButton);  // no postal database yet
    QCOMPARE(msgs->shown.back().text, QString("郵便番号辞書がありません。確認してください。"));
    G.gYubinFile = fx->dataDir + "yubin.mdb";
    Db::create(G.gYubinFile, DbKind::Postal);
    QTest::mouseClick(s->button("cmd郵便番号"), Qt::LeftButton);
    QCOMPARE(s->box("txt郵便番号")->text(), QString("9999999"));
    QCOMPARE(s->box("txt住所1")->text(), QString("元の住所"));
}

void TestCustomerScreen::printChoiceNeedsATick()
{
    add(1, "一番", "いち");
    QList<std::pair<int, bool>> printed;
    CustomerScreen::Services services;
    services.print = [&](int option, bool preview) { printed.append({option, preview}); };
    CustomerScreen::setServices(services);
    CustomerScreen* s = open();
    key(Qt::Key_F7);
    QVERIFY(s->printPanel()->isVisible());
    QTest::mouseClick(s->button("cmd印刷開始"), Qt::LeftButton);
    QCOMPARE(msgs->shown.back().text, QString("行が指定されていません。行指定してください。"));
    QVERIFY(printed.isEmpty());
    s->grid()->setFocus();
    key(Qt::Key_F11);
    key(Qt::Key_F7);
    s->printPanel()->findChild<QWidget*>("opt印刷種類1_4")->setProperty("checked", true);
    QTest::mouseClick(s->button("cmd印刷開始"), Qt::LeftButton);
    QCOMPARE(printed, (QList<std::pair<int, bool>>{{1, true}}));
    QVERIFY(!s->printPanel()->isVisible());
}

void TestCustomerScreen::keysFollowThePanels()
{
    CustomerScreen* s = open();
    key(Qt::Key_F7);
    key(Qt::Key_Escape);  // only hides the print choice
    QVERIFY(!s->printPanel()->isVisible());
    QVERIFY(ScreenRegistry::find("Kokyaku"));
    key(Qt::Key_Escape);
    QVERIFY(!ScreenRegistry::find("Kokyaku"));
}

QTEST_MAIN(TestCustomerScreen)
#include "tst_customer_screen.moc"

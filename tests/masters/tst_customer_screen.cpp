// The customer screen driven by keys and the mouse on its own data folder,
// with the real lookup dialogs (顧客, 顧客50, 郵便) opened and closed as the
// operator does.
#include "bound_grid.h"
#include "customer_screen.h"
#include "failing_reads.h"
#include "inputs.h"
#include "lookup_drivers.h"
#include "master_screens.h"
#include "picture_button.h"
#include "report_preview.h"
#include "screen_fixture.h"
#include "table_page.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// A button of the loaded screens.
QWidget* screenButton(const QString& name)
{
    for (Screen* s : ScreenRegistry::loaded())
        if (auto* b = s->findChild<PictureButton*>(name)) return b;
    return nullptr;
}

}  // namespace

class TestCustomerScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerMasterScreens(); }
    void init() { fx = std::make_unique<ScreenFixture>(); }
    void cleanup() { fx.reset(); }

    void listByCodeAndByReading();
    void detailOfARowAndSaveUnderANewCode();
    void nonNumericCodeIsRefused();
    void honorificRegistration_data();
    void honorificRegistration();
    void deletingKeepsCustomersInUse();
    void printChoiceNeedsATick();
    void failedTickReadTellsAndDoesNothing_data();
    void failedTickReadTellsAndDoesNothing();
    void keysFollowThePanels();

    void lookupLoadsTheCustomer_data();
    void lookupLoadsTheCustomer();
    void lookupWithThePanelClosedMovesTheList();
    void registerLoadsAnotherCodeInsteadOfSaving_data();
    void registerLoadsAnotherCodeInsteadOfSaving();
    void leavingTheCodeBoxKeepsTheEntries_data();
    void leavingTheCodeBoxKeepsTheEntries();
    void newCodeTakenMeanwhileIsRefused();
    void closingDayChangeAsksFirst_data();
    void closingDayChangeAsksFirst();
    void closingDayAboveTheMonthIsRefused_data();
    void closingDayAboveTheMonthIsRefused();
    void enterWalksTheDetail();
    void boxesTakeTheirFieldsLimits_data();
    void boxesTakeTheirFieldsLimits();
    void postalLookupHoldsTheLimits();
    void postalLookupClosedWithoutChoiceChangesNothing();
    void storedValuesAreShownAndSavedWhole();
    void failedReadTellsAndNeverWrites();
    void failedListReadLeavesTheCountBlank();
    void detailLayout();

private:
    CustomerScreen* open() { return fx->open<CustomerScreen>(ScreenName::Kokyaku); }
    TextBox* box(const QString& name) { return fx->find<TextBox>(name); }
    ComboBox* combo(const QString& name) { return fx->find<ComboBox>(name); }
    QWidget* panel() { return fx->find<QWidget>(QStringLiteral("Frm顧客詳細")); }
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
    QVariant stored(int code, const QString& field)
    {
        return fx->data().scalar(QString(R"(SELECT %1 FROM "顧客マスタ" WHERE "code" = ?)").arg(Db::ident(field)), {code});
    }
    QStringList listed(CustomerScreen* s)
    {
        QStringList names;
        for (int r = 0; r < s->grid()->rowCount(); ++r) names << s->grid()->value(r, "名称").toString();
        return names;
    }
    // The detail panel open on a customer, chosen in the list.
    void openDetailOn(CustomerScreen* s, int row)
    {
        s->grid()->setCurrentCell(row, 2);
        key(Qt::Key_F8);
        QVERIFY(panel()->isVisible());
    }

    // 山田商店 (1) and 有限会社佐藤 (2), the panel open on 2 with 住所2 typed
    // when edited, the code box's text selected for typing over.
    void twoCustomersOnTheSecond(bool edited)
    {
        add(1, "山田商店", "やまだ");
        add(2, "有限会社佐藤", "さとう");
        openDetailOn(open(), 1);
        if (edited) {
            box("txt住所2")->setFocus();
            typeJapanese("別館");
        }
        box("txt顧客コード")->setFocus();
        box("txt顧客コード")->selectAll();
    }

    std::unique_ptr<ScreenFixture> fx;
};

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
    QCOMPARE(combo("cmb税区分")->items(), (QStringList{"外税", "内税", "非課税"}));
    ComboBox* order = combo("cmb表示順");
    order->setFocus();
    QTest::keyClick(order, Qt::Key_Down);
    QCOMPARE(order->text(), QString("ふりがな"));
    fx->click("cmd読込");
    QCOMPARE(listed(s), (QStringList{"無名", "青木工務店", "加藤建設", "学校", "佐藤商店"}));
    // 全選択, then 読込 clears every tick.
    key(Qt::Key_F11);
    QCOMPARE(s->grid()->value(3, "チェック").toInt(), 1);
    fx->click("cmd読込");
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
    openDetailOn(s, 0);
    QCOMPARE(QApplication::focusWidget(), box("txt顧客名"));
    QCOMPARE(box("txt顧客名")->text(), QString("青木工務店"));
    QCOMPARE(combo("cmb敬称")->text(), QString("様"));
    QCOMPARE(combo("cmb税区分")->text(), QString("外税"));  // Null: the cleared default
    QCOMPARE(combo("cmb税処理")->text(), QString("請求書"));
    QCOMPARE(box("txt締日")->text(), QString("20"));
    QVERIFY(!fx->find<PictureButton>("cmd削除")->isEnabled());

    // Emptying the code and leaving the box gives the next free code; the
    // customer shown is then saved as a second customer.
    box("txt顧客コード")->setFocus();
    box("txt顧客コード")->clear();
    box("txt顧客名")->setFocus();
    QCOMPARE(box("txt顧客コード")->text(), QString("2"));
    typeJapanese("支店");
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.back().text, QString("青木工務店支店 を登録します。よろしいですか"));
    QCOMPARE(stored(2, "名称").toString(), QString("青木工務店支店"));
    QCOMPARE(stored(2, "税区分").toString(), QString("外税"));
    QCOMPARE(stored(1, "名称").toString(), QString("青木工務店"));
    QCOMPARE(fx->data().scalar(R"(SELECT "顧客番号MAX" FROM "自社情報")").toInt(), 2);
    QCOMPARE(box("txt顧客コード")->text(), QString());  // cleared, ready for the next
    QCOMPARE(s->grid()->rowCount(), 1);  // not in the list until 読込

    // A code not yet used: every box cleared, the code kept; saved under it.
    box("txt顧客コード")->setFocus();
    type("40000");
    box("txt顧客名")->setFocus();
    QCOMPARE(box("txt顧客コード")->text(), QString("40000"));
    QCOMPARE(box("txt顧客名")->text(), QString());
    typeJapanese("新規商会");
    key(Qt::Key_F5);
    QCOMPARE(fx->data().scalar(R"(SELECT "顧客番号MAX" FROM "自社情報")").toInt(), 40000);
    QVERIFY(stored(40000, "締日").isNull());

    key(Qt::Key_Escape);  // closes the panel only
    QVERIFY(!panel()->isVisible());
    QVERIFY(ScreenRegistry::find("Kokyaku"));
}

void TestCustomerScreen::nonNumericCodeIsRefused()
{
    open();
    key(Qt::Key_F8);
    TextBox* code = box("txt顧客コード");
    code->setFocus();
    code->clear();
    type("12a4");  // letters cannot even be typed
    QCOMPARE(code->text(), QString("124"));
    code->setText("9999999999");
    box("txt顧客名")->setFocus();
    QCOMPARE(fx->messages.shown.back().text, QString("コードが指定範囲外です。確認してください"));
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
    open();
    key(Qt::Key_F8);
    box("txt顧客名")->setFocus();
    typeJapanese("丸山");
    key(Qt::Key_Return);
    ComboBox* honor = combo("cmb敬称");
    QCOMPARE(QApplication::focusWidget(), honor->focusProxy() ? honor->focusProxy() : honor);
    typeJapanese("先生");
    key(Qt::Key_Return);  // leaving the box
    const bool inTable =
        fx->data().scalar(R"(SELECT 1 FROM "コードマスタ" WHERE "kcode" = '敬称' AND "sname" = '先生')").isValid();
    QCOMPARE(inTable, registered);
    QCOMPARE(honor->items().contains("先生"), registered);
    QCOMPARE(honor->text(), QString("先生"));
    key(Qt::Key_F5);
    QCOMPARE(stored(1, "敬称").toString(), QString("先生"));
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
    fx->messages.queue(MsgAnswer::Yes);
    key(Qt::Key_F6);
    QCOMPARE(fx->messages.shown.size(), size_t(3));
    QCOMPARE(fx->messages.shown[0].text, QString("指定された顧客 を削除します。よろしいですか"));
    QCOMPARE(fx->messages.shown[1].text, QString("売上ありは売上一覧で登録済みなので削除できません。"));
    QCOMPARE(fx->messages.shown[2].text, QString("見積ありは売上一覧で登録済みなので削除できません。"));
    QCOMPARE(listed(s), (QStringList{"売上あり", "見積あり", "残す"}));
    QCOMPARE(g->value(0, "チェック").toInt(), 0);
    QCOMPARE(fx->data().scalar(R"(SELECT max("code") FROM "顧客マスタ")").toInt(), 4);
}

void TestCustomerScreen::printChoiceNeedsATick()
{
    add(1, "一番", "いち");
    CustomerScreen* s = open();
    key(Qt::Key_F7);
    QVERIFY(s->printPanel()->isVisible());
    fx->click("cmd印刷開始");
    QCOMPARE(fx->messages.shown.back().text, QString("行が指定されていません。行指定してください。"));
    s->grid()->setFocus();
    key(Qt::Key_F11);
    key(Qt::Key_F7);
    s->printPanel()->findChild<QWidget*>("opt印刷種類1_4")->setProperty("checked", true);
    fx->click("cmd印刷開始");
    // 顧客リストプレビュー: the customer list in its preview window.
    ReportPreview* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) preview = p;
    QVERIFY(preview);
    QCOMPARE(preview->pageCount(), 1);
    preview->close();
    QVERIFY(!s->printPanel()->isVisible());
}

void TestCustomerScreen::failedTickReadTellsAndDoesNothing_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("削除") << false;
    QTest::newRow("印刷") << true;
}

// The ticked rows cannot be read (the list's work table is gone): that is
// no "nothing ticked". The operator is told, nothing is asked, deleted or
// printed.
void TestCustomerScreen::failedTickReadTellsAndDoesNothing()
{
    QFETCH(bool, print);
    add(1, "消さない", "a");
    add(2, "残す", "b");
    CustomerScreen* s = open();
    BoundGrid* g = s->grid();
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
    QCOMPARE(g->value(0, "チェック").toInt(), 1);
    g->setFocus();
    if (print) {
        key(Qt::Key_F7);
        QVERIFY(s->printPanel()->isVisible());
    }
    fx->work().exec(R"(ALTER TABLE "w顧客一覧" RENAME TO "w顧客一覧退避")");
    fx->messages.clear();
    fx->messages.queue(MsgAnswer::Yes);
    if (print) fx->click("cmd印刷開始");
    else key(Qt::Key_F6);
    fx->work().exec(R"(ALTER TABLE "w顧客一覧退避" RENAME TO "w顧客一覧")");
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QCOMPARE(fx->messages.shown[0].title, QString("読込みエラー"));
    QVERIFY(fx->messages.shown[0].text.startsWith("顧客一覧 を読み込めませんでした。"));
    QCOMPARE(fx->data().scalar(R"(SELECT count(*) FROM "顧客マスタ")").toInt(), 2);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<ReportPreview*>(w) || !w->isVisible());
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

// With the detail panel open on one customer, a customer picked through 顧客
// or 顧客50 (the real dialog, closed by its pick) is loaded into the panel;
// 登録 then saves under the picked code and leaves the other customer alone.
void TestCustomerScreen::lookupLoadsTheCustomer_data()
{
    QTest::addColumn<bool>("byKana");
    QTest::newRow("顧客") << false;
    QTest::newRow("顧客50") << true;
}

void TestCustomerScreen::lookupLoadsTheCustomer()
{
    QFETCH(bool, byKana);
    add(1, "山田商店", "やまだ", {{"電話番号", "03-1111-2222"}, {"締日", 20}});
    add(2, "有限会社佐藤", "さとう", {{"電話番号", "06-3333-4444"}});
    CustomerScreen* s = open();
    openDetailOn(s, 1);
    QCOMPARE(box("txt顧客名")->text(), QString("有限会社佐藤"));

    ScreenFixture::withDialog([&] { key(byKana ? Qt::Key_F4 : Qt::Key_F3); }, [&](QDialog* d) {
        if (byKana) takeByKana(d, 35);  // や
        else takeByReference(d, "山田");
    });
    QCOMPARE(box("txt顧客コード")->text(), QString("1"));
    QCOMPARE(box("txt顧客名")->text(), QString("山田商店"));
    QCOMPARE(box("txt電話番号")->text(), QString("03-1111-2222"));
    QCOMPARE(box("txt締日")->text(), QString("20"));
    QCOMPARE(G.g顧客名称, QString("山田商店"));  // the current customer
    QCOMPARE(s->grid()->row(), 0);

    QTRY_VERIFY(QApplication::activeWindow() == s);
    QCOMPARE(QApplication::focusWidget(), box("txt顧客名"));
    box("txt住所1")->setFocus();
    typeJapanese("東京都");
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.back().text, QString("山田商店 を登録します。よろしいですか"));
    QCOMPARE(stored(1, "住所1").toString(), QString("東京都"));
    QCOMPARE(stored(1, "電話番号").toString(), QString("03-1111-2222"));
    QCOMPARE(stored(2, "名称").toString(), QString("有限会社佐藤"));
    QCOMPARE(stored(2, "電話番号").toString(), QString("06-3333-4444"));
    QCOMPARE(fx->data().scalar(R"(SELECT count(*) FROM "顧客マスタ")").toInt(), 2);
}

void TestCustomerScreen::lookupWithThePanelClosedMovesTheList()
{
    add(1, "一番", "いち");
    add(9, "九番", "きゅう");
    CustomerScreen* s = open();
    ScreenFixture::withDialog([] { key(Qt::Key_F3); }, [](QDialog* d) { takeByReference(d, "九"); });
    QCOMPARE(s->grid()->row(), 1);
    QCOMPARE(G.g顧客コード, 9);
    QVERIFY(!panel()->isVisible());
    QTRY_VERIFY(QApplication::activeWindow() == s);
    // Closed without a pick: nothing changes.
    ScreenFixture::withDialog([] { key(Qt::Key_F4); }, [](QDialog*) { QTest::keyClick(focused(), Qt::Key_Escape); });
    QCOMPARE(s->grid()->row(), 1);
    QCOMPARE(G.g顧客コード, 9);
}

// 登録 while the code box holds another code than the one the panel holds
// (typed, the box not left yet) loads that code instead of saving; with
// unsaved input it asks first.
void TestCustomerScreen::registerLoadsAnotherCodeInsteadOfSaving_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("nothing edited: loads") << false << false << "山田商店";
    QTest::newRow("edited, Yes: loads") << true << true << "山田商店";
    QTest::newRow("edited, No: stays") << true << false << "有限会社佐藤";
}

void TestCustomerScreen::registerLoadsAnotherCodeInsteadOfSaving()
{
    QFETCH(bool, edited);
    QFETCH(bool, answerYes);
    QFETCH(QString, shownAfter);
    twoCustomersOnTheSecond(edited);
    type("1");
    const size_t before = fx->messages.shown.size();
    if (edited) fx->messages.queue(answerYes ? MsgAnswer::Yes : MsgAnswer::No);
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.size(), before + (edited ? 1 : 0));
    if (edited) {
        QCOMPARE(fx->messages.shown.back().text, QString("入力した内容は登録されていません。コード 1 の顧客を読み込みます。よろしいですか"));
        QVERIFY(!fx->messages.shown.back().defaultYes);
    }
    QCOMPARE(box("txt顧客名")->text(), shownAfter);
    // Nothing was written.
    QCOMPARE(stored(1, "名称").toString(), QString("山田商店"));
    QCOMPARE(stored(2, "名称").toString(), QString("有限会社佐藤"));
    QCOMPARE(stored(2, "住所2").toString(), QString());
    QCOMPARE(stored(1, "住所2").toString(), QString());
}

void TestCustomerScreen::leavingTheCodeBoxKeepsTheEntries_data()
{
    QTest::addColumn<QString>("typed");    // into the code box, over customer 2
    QTest::addColumn<bool>("edited");      // 住所2 typed first
    QTest::addColumn<int>("answer");       // to the question, when asked: 1 Yes, 0 No, -1 none asked
    QTest::addColumn<QString>("name");     // shown afterwards
    QTest::addColumn<QString>("code");     // in the code box afterwards
    QTest::newRow("the same code") << "2" << true << -1 << "有限会社佐藤" << "2";
    QTest::newRow("the same code as 002") << "002" << true << -1 << "有限会社佐藤" << "2";
    QTest::newRow("another code, No") << "1" << true << 0 << "有限会社佐藤" << "2";
    QTest::newRow("another code, Yes") << "1" << true << 1 << "山田商店" << "1";
    QTest::newRow("another code, nothing edited") << "1" << false << -1 << "山田商店" << "1";
}

// Leaving the code box with the code the panel holds keeps what was typed
// in the other boxes; another code over unsaved entries asks first, No
// (preselected) keeping the entries and the code they belong to, so that
// 登録 then saves them under it.
void TestCustomerScreen::leavingTheCodeBoxKeepsTheEntries()
{
    QFETCH(QString, typed);
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(QString, name);
    QFETCH(QString, code);
    twoCustomersOnTheSecond(edited);
    type(typed);
    if (answer >= 0) fx->messages.queue(answer ? MsgAnswer::Yes : MsgAnswer::No);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box("txt顧客名"));
    QCOMPARE(fx->messages.shown.size(), size_t(answer >= 0 ? 1 : 0));
    if (answer >= 0) {
        QCOMPARE(fx->messages.shown[0].title, QString("読込の確認"));
        QCOMPARE(fx->messages.shown[0].text, QString("入力した内容は登録されていません。コード 1 の顧客を読み込みます。よろしいですか"));
        QVERIFY(!fx->messages.shown[0].defaultYes);
    }
    QCOMPARE(box("txt顧客名")->text(), name);
    QCOMPARE(box("txt顧客コード")->text(), code);
    const bool kept = name == "有限会社佐藤";
    QCOMPARE(box("txt住所2")->text(), QString(kept ? "別館" : ""));
    // 登録 saves what the panel shows under its code, asking nothing more.
    fx->messages.queue(MsgAnswer::Yes);
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.back().text, name + " を登録します。よろしいですか");
    QCOMPARE(stored(2, "住所2").toString(), QString(kept ? "別館" : ""));
    QCOMPARE(stored(1, "名称").toString(), QString("山田商店"));
}

// A new code is checked as still free inside the save: a customer added
// under it meanwhile (another program) is never overwritten.
void TestCustomerScreen::newCodeTakenMeanwhileIsRefused()
{
    add(1, "山田商店", "やまだ");
    open();
    key(Qt::Key_F8);
    box("txt顧客コード")->setFocus();
    box("txt顧客コード")->clear();
    box("txt顧客名")->setFocus();
    QCOMPARE(box("txt顧客コード")->text(), QString("2"));
    box("txt顧客名")->selectAll();
    typeJapanese("新しい客");
    add(2, "よその登録", "よそ");
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.back().text, QString("コードが重複しています。確認してください"));
    QCOMPARE(stored(2, "名称").toString(), QString("よその登録"));
    QCOMPARE(box("txt顧客名")->text(), QString("新しい客"));  // the input stays
}

void TestCustomerScreen::closingDayChangeAsksFirst_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("No: nothing saved") << false;
    QTest::newRow("Yes: saved") << true;
}

void TestCustomerScreen::closingDayChangeAsksFirst()
{
    QFETCH(bool, answerYes);
    add(1, "山田商店", "やまだ", {{"締日", 20}});
    fx->data().exec(R"(INSERT INTO "顧客元帳" ("顧客コード", "日付", "行番号", "伝票区分", "伝票番号") VALUES (1, '2024/01/10 10:00:00', 0, 1, 1))");
    CustomerScreen* s = open();
    openDetailOn(s, 0);
    box("txt締日")->setFocus();
    box("txt締日")->selectAll();
    type("25");
    fx->messages.queue(MsgAnswer::Yes);  // 登録
    fx->messages.queue(answerYes ? MsgAnswer::Yes : MsgAnswer::No);
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.back().text,
             QString("締日を変更すると、この顧客の請求期間ごとの消費税をすべて計算し直します。よろしいですか"));
    QVERIFY(!fx->messages.shown.back().defaultYes);
    QCOMPARE(stored(1, "締日").toInt(), answerYes ? 25 : 20);

    // A save that keeps the closing day asks nothing more.
    if (!answerYes) return;
    QCOMPARE(QApplication::focusWidget(), box("txt顧客コード"));
    type("1");
    key(Qt::Key_Return);
    QCOMPARE(box("txt締日")->text(), QString("25"));
    const size_t before = fx->messages.shown.size();
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.size(), before + 1);
}

void TestCustomerScreen::closingDayAboveTheMonthIsRefused_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("typed");  // empty: the stored day left as shown
    QTest::addColumn<QVariant>("saved");  // invalid: refused, nothing written
    QTest::newRow("32") << 20 << "32" << QVariant();
    QTest::newRow("99999") << 20 << "99999" << QVariant();
    QTest::newRow("an old file's 45, kept") << 45 << "" << QVariant();
    QTest::newRow("an old file's 45 made 31") << 45 << "31" << QVariant(31);
    QTest::newRow("0") << 20 << "0" << QVariant(0);
}

// 登録 refuses a closing day above 31 with the range message, the focus on
// the closing day; nothing is asked or written. 31 and 0 are saved.
void TestCustomerScreen::closingDayAboveTheMonthIsRefused()
{
    QFETCH(int, before);
    QFETCH(QString, typed);
    QFETCH(QVariant, saved);
    add(1, "山田商店", "やまだ", {{"締日", before}});
    CustomerScreen* s = open();
    openDetailOn(s, 0);
    QCOMPARE(box("txt締日")->text(), QString::number(before));
    if (!typed.isEmpty()) {
        box("txt締日")->setFocus();
        box("txt締日")->selectAll();
        type(typed);
    }
    box("txt顧客名")->setFocus();
    fx->messages.queue(MsgAnswer::Yes);  // 登録, when it is asked
    key(Qt::Key_F5);
    QCOMPARE(int(fx->messages.shown.size()), 1);
    if (!saved.isValid()) {
        QCOMPARE(fx->messages.shown.back().text, QString("締日が指定範囲外です。確認してください"));
        QCOMPARE(QApplication::focusWidget(), box("txt締日"));
        QCOMPARE(stored(1, "締日").toInt(), before);
        QVERIFY(panel()->isVisible());
    } else {
        QCOMPARE(fx->messages.shown.back().text, QString("山田商店 を登録します。よろしいですか"));
        QCOMPARE(stored(1, "締日").toInt(), saved.toInt());
    }
}

// Enter walks code, name, honorific ... 支払月 and back to the code; never
// to the 郵便 button.
void TestCustomerScreen::enterWalksTheDetail()
{
    add(1, "山田商店", "やまだ");
    CustomerScreen* s = open();
    openDetailOn(s, 0);
    box("txt顧客コード")->setFocus();
    const QStringList order = {"txt顧客名", "cmb敬称", "txtふりがな", "cmbQC", "txt電話番号", "txt郵便番号", "txt住所1",
                               "txt住所2", "cmb税区分", "cmb税端数", "cmb税処理", "txt締日", "cmb支払月", "txt顧客コード",
                               "txt顧客名"};
    for (const QString& name : order) {
        key(Qt::Key_Return);
        QWidget* expected = fx->find<QWidget>(name);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus == expected || (focus && expected->isAncestorOf(focus)),
                 qPrintable(QString("after Enter: %1, expected %2").arg(focus ? focus->objectName() : "none", name)));
    }
    QCOMPARE(box("txt顧客名")->text(), QString("山田商店"));  // leaving the code kept the same customer
    // Up goes back from the name to the code; Left from クイック読込 to ふりがな.
    key(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), box("txt顧客コード"));
    combo("cmbQC")->setFocus();
    key(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), box("txtふりがな"));
}

// Every box of a stored field takes that field's limit in characters.
void TestCustomerScreen::boxesTakeTheirFieldsLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("letter");
    QTest::newRow("code") << "txt顧客コード" << 9 << "7";
    QTest::newRow("name") << "txt顧客名" << 40 << "漢";
    QTest::newRow("reading") << "txtふりがな" << 30 << "か";
    QTest::newRow("telephone") << "txt電話番号" << 14 << "1";
    QTest::newRow("postal code") << "txt郵便番号" << 14 << "1";
    QTest::newRow("address 1") << "txt住所1" << 40 << "町";
    QTest::newRow("address 2") << "txt住所2" << 40 << "a";
    QTest::newRow("honorific") << "cmb敬称" << 40 << "様";
}

void TestCustomerScreen::boxesTakeTheirFieldsLimits()
{
    QFETCH(QString, name);
    QFETCH(int, limit);
    QFETCH(QString, letter);
    open();
    key(Qt::Key_F8);
    QWidget* w = fx->find<QWidget>(name);
    w->setFocus();
    QWidget* target = QApplication::focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(target);
    if (auto* c = qobject_cast<QComboBox*>(target)) edit = c->lineEdit();
    QVERIFY(edit);
    edit->selectAll();
    const QString text = QString(limit + 1, letter.at(0));
    if (letter.at(0).unicode() < 0x80) {
        for (QChar c : text) QTest::keyClick(target, c.toLatin1());
    } else {
        typeJapanese(text);
    }
    QCOMPARE(edit->text(), QString(limit, letter.at(0)));
    QVERIFY(fx->beeps > 0);
}

// A lookup's pick is the operator's input: 住所1 keeps its 40 characters
// however long the address with the house number is; the postal code goes in.
void TestCustomerScreen::postalLookupHoldsTheLimits()
{
    fx->makePostal();
    open();
    key(Qt::Key_F8);
    const QString houseNumber = QString(40, QChar(u'番'));
    ScreenFixture::withDialog([] { QTest::mouseClick(screenButton("cmd郵便番号"), Qt::LeftButton); }, [&](QDialog* d) {
        auto* code = d->findChild<QLineEdit*>(QStringLiteral("TXT郵便番号"));
        code->setFocus();
        QTest::keyClicks(code, "1000001");
        QTest::keyClick(code, Qt::Key_Return);
        auto* banchi = d->findChild<QLineEdit*>(QStringLiteral("TXT番地"));
        banchi->setFocus();
        typeText(banchi, houseNumber);
        QTest::keyClick(banchi, Qt::Key_F10);
    });
    QCOMPARE(box("txt郵便番号")->text(), QString("1000001"));
    const QString full = QString("東京都千代田区千代田") + houseNumber;
    QCOMPARE(box("txt住所1")->text(), full.left(40));
    QVERIFY(fx->beeps > 0);
    QTRY_COMPARE(QApplication::focusWidget(), box("txt住所1"));

    // Leaving the postal-code box with 住所1 empty looks the address up, also under the limit.
    box("txt住所1")->clear();
    box("txt郵便番号")->setFocus();
    key(Qt::Key_Return);
    QCOMPARE(box("txt住所1")->text(), QString("東京都千代田区千代田"));
}

void TestCustomerScreen::postalLookupClosedWithoutChoiceChangesNothing()
{
    open();
    key(Qt::Key_F8);
    box("txt郵便番号")->setText("9999999");
    box("txt住所1")->setText("元の住所");
    QTest::mouseClick(screenButton("cmd郵便番号"), Qt::LeftButton);  // no postal database yet
    QCOMPARE(fx->messages.shown.back().text, QString("郵便番号辞書がありません。確認してください。"));
    fx->makePostal();
    ScreenFixture::withDialog([] { QTest::mouseClick(screenButton("cmd郵便番号"), Qt::LeftButton); },
                              [](QDialog* d) { QTest::mouseClick(d->findChild<QWidget*>("CMD_ESC"), Qt::LeftButton); });
    QCOMPARE(box("txt郵便番号")->text(), QString("9999999"));
    QCOMPARE(box("txt住所1")->text(), QString("元の住所"));
}

// Values read from the file are shown and saved whole, even where they are
// longer than the box lets the operator type.
void TestCustomerScreen::storedValuesAreShownAndSavedWhole()
{
    const QString name = QString(45, QChar(u'長'));
    const QString honorific = QString(44, QChar(u'様'));
    const QString address = QString(50, QChar(u'丁'));
    add(1, name, "ながい", {{"敬称", honorific}, {"住所1", address}});
    CustomerScreen* s = open();
    openDetailOn(s, 0);
    QCOMPARE(box("txt顧客名")->text(), name);
    QCOMPARE(combo("cmb敬称")->text(), honorific);
    // Through every box with Enter (the honorific left untouched), then 登録.
    for (int i = 0; i < 12; ++i) key(Qt::Key_Return);
    key(Qt::Key_F5);
    QCOMPARE(stored(1, "名称").toString(), name);
    QCOMPARE(stored(1, "敬称").toString(), honorific);
    QCOMPARE(stored(1, "住所1").toString(), address);
    QCOMPARE(fx->beeps, 0);
}

// A read that fails is told to the operator and never leads to a write.
void TestCustomerScreen::failedReadTellsAndNeverWrites()
{
    add(1, "山田商店", "やまだ");
    CustomerScreen* s = open();
    openDetailOn(s, 0);
    const QString data = G.gDataFile;
    QVERIFY(QFile::rename(data, data + ".away"));
    box("txt顧客コード")->setFocus();
    box("txt顧客コード")->selectAll();
    type("2");
    const size_t told = fx->messages.shown.size();
    box("txt顧客名")->setFocus();  // leaving the box with another code: the read fails
    // Told once, with the list of the panel cleared for it.
    QCOMPARE(fx->messages.shown.size(), told + 1);
    QVERIFY(fx->messages.shown.back().text.startsWith("敬称の一覧、顧客マスタ を読み込めませんでした。"));
    typeJapanese("上書き");
    const size_t before = fx->messages.shown.size();
    key(Qt::Key_F5);  // no key: loads again (and fails again), never saves
    QVERIFY(fx->messages.shown.size() > before);
    for (size_t i = before; i < fx->messages.shown.size(); ++i)
        QVERIFY2(!fx->messages.shown[i].text.contains("登録します"), qPrintable(fx->messages.shown[i].text));
    QVERIFY(QFile::rename(data + ".away", data));
    QCOMPARE(stored(1, "名称").toString(), QString("山田商店"));
}

// The customers cannot be read when 読込 is clicked (a read error of the
// disk that holds the data folder): the operator is told in a real box, and
// the screen shows neither the earlier list nor a count it did not read;
// both come back with the next reading.
void TestCustomerScreen::failedListReadLeavesTheCountBlank()
{
    FailingReads reads(*fx, ReadFault::Disk);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    FailingMedia& media = reads.media();
    for (int code = 1; code <= 3; ++code) add(code, QString("顧客%1").arg(code), "こきゃく");
    CustomerScreen* s = open();
    QCOMPARE(s->countBox()->value(), std::optional<Currency>(Currency::fromInt(3)));
    KeyedMessageBoxes boxes;
    media.fail(QString("read /data/OzkData1.mdb %1 always").arg(byteInTable(G.gDataFile, DbKind::Data, "顧客マスタ")));
    fx->click("cmd読込");
    const int failed = media.failures();
    media.heal();
    QVERIFY2(failed > 0, "the media failed nothing: the test tests nothing");
    QCOMPARE(boxes.seen.size(), size_t(1));
    QVERIFY2(boxes.seen[0].text.startsWith("顧客マスタ を読み込めませんでした。"), qPrintable(boxes.seen[0].text));
    QVERIFY(boxes.seen[0].text.contains(QString("フォルダ「%1」").arg(QDir::toNativeSeparators(QDir::cleanPath(G.gDataDir)))));
    QCOMPARE(s->countBox()->value(), std::optional<Currency>());
    QCOMPARE(s->countBox()->text(), QString());
    QCOMPARE(s->grid()->rowCount(), 0);
    fx->click("cmd読込");
    QCOMPARE(boxes.seen.size(), size_t(1));
    QCOMPARE(listed(s), (QStringList{"顧客1", "顧客2", "顧客3"}));
    QCOMPARE(s->countBox()->value(), std::optional<Currency>(Currency::fromInt(3)));
}

// The 郵便 button lies beside the telephone and postal-code boxes and covers
// neither.
void TestCustomerScreen::detailLayout()
{
    add(1, "青木工務店", "あおきこうむてん", {{"敬称", "様"}, {"電話番号", "03-3400-1111"}, {"郵便番号", "1500002"},
                                             {"住所1", "東京都渋谷区渋谷"}, {"住所2", "2-1-1 青木ビル3F"}, {"クイック読込", "する"}});
    add(2, "佐藤商店", "さとうしょうてん", {{"電話番号", "06-6345-2222"}, {"住所1", "大阪府大阪市北区梅田"}});
    add(3, "加藤建設", "かとうけんせつ", {{"電話番号", "052-251-3333"}, {"住所1", "愛知県名古屋市中区栄"}});
    CustomerScreen* s = open();
    openDetailOn(s, 0);
    const QRect button = screenButton("cmd郵便番号")->geometry();
    QVERIFY(!button.intersects(box("txt電話番号")->geometry()));
    QVERIFY(!button.intersects(box("txt郵便番号")->geometry()));
    QVERIFY(panel()->rect().contains(button));
    const QByteArray shot = qgetenv("OZK_SHOTS");
    if (!shot.isEmpty()) {
        ScreenFixture::saveShot(s, QString::fromLocal8Bit(shot) + "/customer-detail.png");
        key(Qt::Key_Escape);
        ScreenFixture::saveShot(s, QString::fromLocal8Bit(shot) + "/customer-screen.png");
    }
}

QTEST_MAIN(TestCustomerScreen)
#include "tst_customer_screen.moc"

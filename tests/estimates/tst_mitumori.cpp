// The estimate screen on its own data folder, driven by keys and the mouse:
// an estimate typed with its conditions, saved, read back and deleted; the
// tax under both rates as the date changes; the hidden customer code
// following the name; the lookups, memo lines and deleted lines; the save
// panel and its refusals; printing (a file that cannot take the pages is
// told); the transfer into a sales slip and the link a saved slip writes
// back; the hand-overs between the screens.
//
// With OZK_SHOTS set to a folder, the filled estimate is saved there as
// estimate-screen.png (the picture in docs/ comes from it).
#include "mitumori_driver.h"
#include "command_bar.h"
#include "twips.h"

#include <QLineEdit>
#include <QPrinter>
#include <QTableView>

using namespace estfx;
using namespace mitumori;

namespace {

// The customer picker (顧客): a search text, Enter, the first row taken.
void takeByReference(QDialog* d, const QString& text)
{
    auto* box = d->findChild<QLineEdit*>(QStringLiteral("txt検索"));
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(d->findChild<QTableView*>(QStringLiteral("Grid参照")), Qt::Key_Return);
}

}  // namespace

class TestMitumori : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerSlipScreens();
        registerEstimateScreens();
    }
    void init()
    {
        d = std::make_unique<Driver>();
        Db db = d->data();
        addCustomer(db, 1, "山田商店",
                    {{"ふりがな", "やまだ"}, {"住所1", "東京都千代田区"}, {"郵便番号", "1000001"}, {"電話番号", "03-1111-2222"},
                     {"敬称", "様"}, {"税区分", "外税"}, {"税端数", "切り捨て"}, {"税処理", "請求書"}, {"締日", 20},
                     {"クイック読込", "しない"}});
        addCustomer(db, 2, "佐藤商会", {{"ふりがな", "さとう"}, {"税区分", "内税"}, {"住所1", "大阪府"}});
        addProduct(db, 1, "りんご", "個", 100);
        addProduct(db, 2, "箱", "箱", 200, true);
        codeName(db, "担当", "01", "鈴木");
        codeName(db, "見積ランク", "01", "A");
        codeName(db, "見積ランク", "02", "B");
        codeName(db, "有効期限", "01", "1ヶ月");
        codeName(db, "有効期限", "02", "3ヶ月");
        codeName(db, "支払条件", "01", "月末締翌月末払");
        codeName(db, "受渡場所", "01", "貴社指定場所");
        codeName(db, "メモ", "01", "お届けは午前中");
    }
    void cleanup() { d.reset(); }

    void estimateTypedSavedReadDeleted();
    void taxFollowsTheDateAcrossTheSwitch();
    void hiddenCodeFollowsTheName();
    void longCustomerCodeIsNeverCut();
    void lookupsMemoAndDeletedLine();
    void saveRefusalsAndThePanel_data();
    void saveRefusalsAndThePanel();
    void valuesBeyondLimits();
    void saveAndPrintRefusesBeforePrinting();
    void stepsAndTheNumberBox();
    void failedReadIsNotSavedOver();
    void printAndPreview();
    void printNotTakenIsTold();
    void transferIntoASlipAndTheLink();
    void transferLoadsTheSlipScreen();
    void keysAndPanels();
    void commandBarInKeyOrder();
    void dateFormFollowsTheYearSetting_data();
    void dateFormFollowsTheYearSetting();
    void commandsActOnTheLoadedEstimate_data();
    void commandsActOnTheLoadedEstimate();
    void typedEstimateGivesWayOnlyWhenAsked_data();
    void typedEstimateGivesWayOnlyWhenAsked();
    void namelessLineIsRefused_data();
    void namelessLineIsRefused();
    void renamedCustomerKeepsItsEstimates_data();
    void renamedCustomerKeepsItsEstimates();

private:
    std::unique_ptr<Driver> d;
};

void TestMitumori::estimateTypedSavedReadDeleted()
{
    G.g自社商品インデント数 = 1;
    EstimateScreen* s = d->open();
    BoundGrid* g = s->grid();
    QCOMPARE(s->windowTitle(), QString("見積書  "));
    QCOMPARE(s->numberBox()->text(), QString("1"));
    QCOMPARE(s->dateBox()->text(), QString("24/05/10"));
    QCOMPARE(QApplication::focusWidget(), s->numberBox());
    QCOMPARE(s->combo("cmb税区分")->text(), QString("外税"));
    QCOMPARE(s->combo("cmb有効期限")->text(), QString("1ヶ月"));

    // The header with Enter alone: number, date, the first staff entry, the
    // customer by name, then on through the block into the lines.
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->dateBox());
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb担当"));
    key(Qt::Key_Return);
    QCOMPARE(s->combo("cmb担当")->text(), QString("鈴木"));
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));
    typeJapanese("山田商店");
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb敬称"));
    QCOMPARE(s->customerCode(), QString("1"));
    QCOMPARE(s->box("txt住所1")->text(), QString("東京都千代田区"));
    QCOMPARE(s->combo("cmb敬称")->text(), QString("様"));
    QCOMPARE(s->combo("cmbQC")->text(), QString("しない"));
    for (int i = 0; i < 6; ++i) key(Qt::Key_Return);  // 敬称, QC, ふりがな, 電話, 郵便, 住所1
    QCOMPARE(QApplication::focusWidget(), s->box("txt住所2"));
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->combo("cmbランク"));
    key(Qt::Key_Down);
    QCOMPARE(s->combo("cmbランク")->text(), QString("A"));
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));

    // Lines: a product by name and its quantity; an exempt product; the
    // amounts follow, the totals with them (外税, 10 % of the taxable 300).
    key(Qt::Key_Return);
    QCOMPARE(g->col(), int(k商品名));
    typeJapanese("りんご");
    key(Qt::Key_Return);
    QCOMPARE(d->cellText(0, k単価), QString("100"));
    type("3");
    for (int i = 0; i < 4; ++i) key(Qt::Key_Return);
    QCOMPARE(d->cellText(0, k金額), QString("300"));
    QCOMPARE(g->row(), 1);
    typeJapanese("箱");
    key(Qt::Key_Return);
    type("2");
    key(Qt::Key_Return);
    QCOMPARE(d->cellText(1, k金額), QString("400"));
    QCOMPARE(d->totals(), QString("700/30/730"));

    // The conditions panel: the delivery date and the three lists walk round.
    d->press("cmd支払条件");
    QVERIFY(s->conditionsPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->deliveryBox());
    type("20240601");
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb有効期限"));
    key(Qt::Key_Down);
    for (int i = 0; i < 3; ++i) key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->deliveryBox());
    d->click(s->conditionsPanel()->findChild<QWidget*>("Command2"));
    QVERIFY(!s->conditionsPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->dateBox());

    if (const QByteArray shots = qgetenv("OZK_SHOTS"); !shots.isEmpty()) {
        g->setCurrentCell(2, k商品名);
        QVERIFY(ScreenFixture::saveShot(s, QString::fromLocal8Bit(shots) + "/estimate-screen.png"));
    }

    // 登録, then 印刷なし登録: saved without a question.
    key(Qt::Key_F5);
    QVERIFY(s->savePanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_0"));
    d->press("Command1_2");
    QVERIFY(!s->savePanel()->isVisible());
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));
    QCOMPARE(d->lastMessage(), QString("データ   山田商店 を登録しました。"));
    QCOMPARE(s->numberBox()->text(), QString("2"));
    QCOMPARE(QApplication::focusWidget(), s->numberBox());
    QCOMPARE(d->totals(), QString("空/空/空"));
    QVERIFY(g->value(0, "商品名").isNull());
    Db db = d->data();
    QCOMPARE(estimateRows(db, 1), (QStringList{"1|0|1|2024/05/10|鈴木|1|りんご|個|100|3|300|0|0",
                                               "1|1|1|2024/05/10|鈴木|2|箱|箱|200|2|400|1|0",
                                               "5|1|1|2024/05/10|NULL|NULL| 消費税|NULL|NULL|NULL|30|0|0"}));
    QCOMPARE(headerOf(db, 1, R"("名称", "敬称", "ランク", "税抜計", "消費税", "金額", "納期", "有効期限", "支払条件", "受渡場所",
                                 "クイック読込", "売上伝票番号")"),
             QString("山田商店|様|A|700|30|730|2024/06/01|3ヶ月|月末締翌月末払|貴社指定場所|しない|NULL"));
    // The customer's tax place and closing day are not the estimate's to write.
    QCOMPARE(customerOf(db, 1, R"("税処理", "締日", "クイック読込")"), QString("請求書|20|しない"));

    // Read back by its number: leaving the box with another number reads it.
    Driver::retypeBox(s->numberBox(), "1");
    QCOMPARE(QApplication::focusWidget(), s->dateBox());
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(s->customerCode(), QString("1"));
    QCOMPARE(g->value(0, "商品名").toString(), QString(" りんご"));
    QCOMPARE(g->value(1, "非課税").toInt(), 1);
    QCOMPARE(d->totals(), QString("700/30/730"));
    QCOMPARE(s->combo("cmbランク")->text(), QString("A"));
    QCOMPARE(s->combo("cmb有効期限")->text(), QString("3ヶ月"));
    QCOMPARE(s->deliveryBox()->text(), QString("24/06/01"));
    QCOMPARE(G.g顧客コード, 1);

    // 削除 asks; No keeps it, Yes deletes it and offers the next number.
    d->fx->messages.queue(MsgAnswer::No);
    key(Qt::Key_F6);
    QCOMPARE(d->lastMessage(), QString("1  を削除します。よろしいですか"));
    QCOMPARE(headerOf(db, 1, "\"名称\""), QString("山田商店"));
    d->fx->messages.queue(MsgAnswer::Yes);
    key(Qt::Key_F6);
    QCOMPARE(headerOf(db, 1, "\"名称\""), QString("none"));
    QCOMPARE(estimateRows(db, 1), QStringList());
    QCOMPARE(s->numberBox()->text(), QString("2"));  // the counter is not lowered
    QCOMPARE(s->combo("cmb顧客名")->text(), QString());
    QCOMPARE(d->fx->messages.shown.size(), size_t(3));  // no message after the deletion
}

// The tax rate follows the date: 8 % before 2019/10/01, 10 % from it; a
// changed date computes the totals again.
void TestMitumori::taxFollowsTheDateAcrossTheSwitch()
{
    EstimateScreen* s = d->open();
    Driver::retypeBox(s->combo("cmb顧客名"), "佐藤商会", true);
    QCOMPARE(s->combo("cmb税区分")->text(), QString("内税"));
    d->choose(s->combo("cmb税区分"), "外税");
    d->cell(0, k商品名, "工事一式", true);
    d->cell(0, k数量, "1");
    d->cell(0, k単価, "12345");
    QCOMPARE(d->totals(), QString("12345/1234/13579"));
    Driver::retypeBox(s->dateBox(), "2019/09/30");
    QCOMPARE(d->totals(), QString("12345/987/13332"));
    Driver::retypeBox(s->dateBox(), "2019/10/01");
    QCOMPARE(d->totals(), QString("12345/1234/13579"));
    Driver::retypeBox(s->dateBox(), "2019/09/30");
    d->choose(s->combo("cmb税区分"), "内税");
    QCOMPARE(d->totals(), QString("11431/914/12345"));
    key(Qt::Key_F5);
    d->press("Command1_2");
    Db db = d->data();
    QCOMPARE(headerOf(db, 1, R"("日付", "税区分", "税抜計", "消費税", "金額")"), QString("2019/09/30|内税|11431|914|12345"));
    QCOMPARE(estimateRows(db, 1).last(), QString("5|1|2|2019/09/30|NULL|NULL| 消費税|NULL|NULL|NULL|914|0|0"));
}

// The hidden customer code follows the name: another customer's name loads
// that customer, a name of no customer empties the code and keeps the rest,
// an emptied name clears the block. Saved with registration off, the
// prospect's estimate has no customer code.
void TestMitumori::hiddenCodeFollowsTheName()
{
    G.g自社顧客登録 = false;
    EstimateScreen* s = d->open();
    ComboBox* name = s->combo("cmb顧客名");
    Driver::retypeBox(name, "山田商店", true);
    QCOMPARE(s->customerCode(), QString("1"));
    Driver::retypeBox(name, "佐藤商会", true);
    QCOMPARE(s->customerCode(), QString("2"));
    QCOMPARE(s->box("txt住所1")->text(), QString("大阪府"));
    Driver::retypeBox(name, "見込客", true);
    QCOMPARE(s->customerCode(), QString());
    QCOMPARE(s->box("txt住所1")->text(), QString("大阪府"));
    QCOMPARE(s->combo("cmb税区分")->text(), QString("内税"));
    d->cell(0, k商品名, "りんご", true);
    key(Qt::Key_F5);
    d->press("Command1_2");
    Db db = d->data();
    QCOMPARE(headerOf(db, 1, R"("顧客コード", "名称", "住所1")"), QString("NULL|見込客|大阪府"));
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客マスタ")").toInt(), 2);

    // An emptied name empties the block and gives the company's tax settings.
    Driver::retypeBox(name, "佐藤商会", true);
    Driver::focus(name);
    Driver::selectAll(name);
    key(Qt::Key_Delete);
    key(Qt::Key_Return);
    QCOMPARE(s->customerCode(), QString());
    QCOMPARE(s->box("txt住所1")->text(), QString());
    QCOMPARE(s->combo("cmb税区分")->text(), QString("外税"));
}

// A customer whose stored code passes 32 bits (a file written elsewhere)
// cannot be an estimate's, whose code is 32-bit; it is never taken for the
// customer its low bits name (4294967297 is not 1): taken from the name
// list it is refused with a message, and its name finds no customer.
void TestMitumori::longCustomerCodeIsNeverCut()
{
    {
        Db db = d->data();
        db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "住所1") VALUES (4294967297, '遠方商事', 'えんぽう', '北海道'))");
    }
    EstimateScreen* s = d->open();
    ComboBox* name = s->combo("cmb顧客名");
    // Typed, the name is the list's entry: Enter takes it, and leaves the
    // box; the refusal is told once.
    Driver::retypeBox(name, "遠方商事", true);
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));
    QCOMPARE(d->lastMessage(), QString("顧客コード 4294967297 は上限の 2147483647 を超えているため、この画面では使えません。"));
    QCOMPARE(name->text(), QString("遠方商事"));
    QCOMPARE(s->customerCode(), QString());
    QCOMPARE(s->box("txt住所1")->text(), QString());
    // Entered again and left with the name in it, it is told again.
    Driver::focus(name);
    key(Qt::Key_Tab);
    QCOMPARE(d->fx->messages.shown.size(), size_t(2));
    QCOMPARE(d->lastMessage(), QString("顧客コード 4294967297 は上限の 2147483647 を超えているため、この画面では使えません。"));
    QCOMPARE(s->customerCode(), QString());

    // A stored estimate of that customer cannot be read, and is not saved over.
    {
        Db db = d->data();
        見積書 e = estimate(7, "2024/05/01", "山田商店", {item("りんご", 1, 100)});
        QCOMPARE(Entry見積書(db, G, e), EstimateRefusal::None);
        db.exec(R"(UPDATE "見積書" SET "顧客コード" = 4294967297)");
        db.exec(R"(UPDATE "見積書ヘッダ" SET "顧客コード" = 4294967297)");
    }
    // The typed name gives way after the question.
    d->fx->messages.queue(MsgAnswer::Yes);
    Driver::retypeBox(s->numberBox(), "7");
    QCoreApplication::processEvents();  // the question comes once the focus has moved
    QCOMPARE(d->fx->messages.shown.at(d->fx->messages.shown.size() - 2).text, QString("画面をクリアします。よろしいですか"));
    QCOMPARE(d->fx->messages.shown.back().title, QString("読込みエラー"));
    QVERIFY(d->lastMessage().contains("顧客コード 4294967297 は上限の 2147483647 を超えているため"));
    QCOMPARE(s->customerCode(), QString());
    Db db = d->data();
    QCOMPARE(headerOf(db, 7, R"("顧客コード")"), QString("4294967297"));
}

// 顧客 (F3) loads the picked customer by its code; メモ (F7) makes the
// current line a memo line; 行削除 (F12) deletes a named line and the
// totals follow both.
void TestMitumori::lookupsMemoAndDeletedLine()
{
    G.g自社メモインデント数 = 2;
    G.g自社メモ太字 = true;
    EstimateScreen* s = d->open();
    BoundGrid* g = s->grid();
    ScreenFixture::withDialog([] { key(Qt::Key_F3); }, [](QDialog* dlg) { takeByReference(dlg, "佐藤"); });
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("佐藤商会"));
    QCOMPARE(s->customerCode(), QString("2"));
    QCOMPARE(s->box("txt住所1")->text(), QString("大阪府"));
    QTRY_COMPARE(QApplication::focusWidget(), s->combo("cmb顧客名"));

    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "2");
    d->cell(1, k商品名, "箱", true);
    d->cell(1, k数量, "1");
    QCOMPARE(d->totals(), QString("382/18/400"));  // 内税 of 佐藤商会, 10 %
    g->setCurrentCell(1, k商品名);
    ScreenFixture::withDialog([] { key(Qt::Key_F7); }, [](QDialog* dlg) {
        QTest::keyClick(dlg->findChild<QLineEdit*>(QStringLiteral("txt検索")), Qt::Key_Return);
        QTest::keyClick(dlg->findChild<QTableView*>(QStringLiteral("Grid参照")), Qt::Key_Return);
    });
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));
    QCOMPARE(g->value(1, "商品名").toString(), QString("  お届けは午前中"));
    QVERIFY(g->value(1, "金額").isNull());
    QCOMPARE(g->value(1, "メモ").toInt(), 1);
    QCOMPARE(g->value(1, "Bold").toInt(), 1);
    QCOMPARE(d->totals(), QString("182/18/200"));
    g->setFocus();
    g->setCurrentCell(0, k商品名);
    key(Qt::Key_F12);
    QCOMPARE(g->value(0, "商品名").toString(), QString("  お届けは午前中"));
    QCOMPARE(d->totals(), QString("空/空/0"));
    // A line without a name is not deleted.
    g->setCurrentCell(5, k商品名);
    const int rows = g->rowCount();
    key(Qt::Key_F12);
    QCOMPARE(g->rowCount(), rows);
}

void TestMitumori::saveRefusalsAndThePanel_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lineRow");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no customer name") << "1" << "" << 0 << "入力必須項目が空白です。" << "cmb顧客名";
    QTest::newRow("first line blank") << "1" << "山田商店" << 1 << "登録商品データがありません。" << "Grid明細";
    QTest::newRow("number out of range") << "9999999" << "山田商店" << 0 << "見積番号が指定範囲外です。確認してください"
                                         << "txt伝票番号";
}

// The input check refuses before anything is written and points to the
// field; 登録＋印刷 answered No leaves the panel open and writes nothing.
void TestMitumori::saveRefusalsAndThePanel()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(int, lineRow);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    EstimateScreen* s = d->open();
    if (!name.isEmpty()) Driver::retypeBox(s->combo("cmb顧客名"), name, true);
    d->cell(lineRow, k商品名, "りんご", true);
    // The number typed last, without leaving the box: a number out of range
    // holds no estimate, so leaving it only clears the screen.
    s->numberBox()->setText(number);
    key(Qt::Key_F5);
    d->press("Command1_2");
    QCOMPARE(d->lastMessage(), message);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    Db db = d->data();
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "見積書ヘッダ")").toInt(), 0);

    if (name.isEmpty() || lineRow != 0) return;
    // 登録＋印刷 asks first; No leaves the panel open, nothing printed or saved.
    s->numberBox()->setText("1");
    key(Qt::Key_F5);
    d->fx->messages.queue(MsgAnswer::No);
    d->press("Command1_0");
    QCOMPARE(d->lastMessage(), QString(" 山田商店 を登録します。よろしいですか"));
    QVERIFY(s->savePanel()->isVisible());
    QVERIFY(!Driver::openPreview());
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "見積書ヘッダ")").toInt(), 0);
}

// The estimate's lines refuse a number beyond its limit with the range
// message, keeping what the cell held; an estimate whose sums lie beyond
// ±9,999,999,999 is not saved.
void TestMitumori::valuesBeyondLimits()
{
    EstimateScreen* s = d->open();
    Driver::retypeBox(s->combo("cmb顧客名"), "山田商店", true);
    d->cell(0, k商品名, "箱", true);
    d->cell(0, k数量, "4");
    d->cell(0, k数量, "1000000");
    QCoreApplication::processEvents();
    QCOMPARE(d->lastMessage(), QString("数量が指定範囲外です。確認してください"));
    QCOMPARE(s->grid()->currencyValue(0, "数量"), std::optional(Currency::fromInt(4)));
    QCOMPARE(s->grid()->col(), int(k数量));
    d->cell(0, k金額, "9999999999");
    d->cell(1, k商品名, "箱", true);
    d->cell(1, k金額, "9999999999");
    key(Qt::Key_F5);
    d->press("Command1_2");
    QCOMPARE(d->lastMessage(), QString("税抜計が指定範囲外です。確認してください"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Grid明細"));
    Db db = d->data();
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "見積書ヘッダ")").toInt(), 0);
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "見積書")").toInt(), 0);
}

// 登録＋印刷 refuses what its save would refuse before it asks or prints:
// one line of ¥9,999,999,999 under 外税 10 % passes no line limit, but its
// 合計 lies beyond ±9,999,999,999. The real message boxes, answered with keys:
// the range message alone, no printer dialog, nothing stored, the cursor on
// the lines. Within the limit the same keys ask, print, then save.
void TestMitumori::saveAndPrintRefusesBeforePrinting()
{
    int dialogs = 0;
    setReportPrintDialog([&](QPrinter&, QWidget*) {
        ++dialogs;
        return false;
    });
    KeyedMessageBoxes boxes;
    EstimateScreen* s = d->open();
    Driver::retypeBox(s->combo("cmb顧客名"), "山田商店", true);
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k金額, "9999999999");
    QCOMPARE(d->totals(), QString("9999999999/999999999/10999999998"));

    key(Qt::Key_F5);
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_0"));
    key(Qt::Key_Return);  // each box answered with Enter: the question's はい
    QCOMPARE(boxes.seen.size(), size_t(1));
    QCOMPARE(boxes.seen[0].text, QString("合計が指定範囲外です。確認してください"));
    QCOMPARE(dialogs, 0);
    QVERIFY(!s->savePanel()->isVisible());
    QVERIFY(reactivate(s));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->grid()));
    Db db = d->data();
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "見積書ヘッダ")").toInt(), 0);
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "見積書")").toInt(), 0);

    boxes.seen.clear();
    d->cell(0, k金額, "9000000000");
    key(Qt::Key_F5);
    key(Qt::Key_Return);
    QCOMPARE(dialogs, 1);
    QCOMPARE(boxes.seen.size(), size_t(2));
    QCOMPARE(boxes.seen[0].text, QString(" 山田商店 を登録します。よろしいですか"));
    QCOMPARE(boxes.seen[0].preselected, QString("はい(&Y)"));
    QCOMPARE(boxes.seen[1].text, QString("データ   山田商店 を登録しました。"));
    QCOMPARE(headerOf(db, 1, R"("税抜計", "消費税", "金額")"), QString("9000000000|900000000|9900000000"));
    setReportPrintDialog({});
}

// 前伝票 and 次伝票 read the number below and above; a number left empty
// takes the next free number; leaving the box with the number the screen
// holds changes nothing.
void TestMitumori::stepsAndTheNumberBox()
{
    Db db = d->data();
    for (int n : {4, 5}) {
        見積書 e = estimate(n, "2024/05/0" + QString::number(n), n == 4 ? "山田商店" : "佐藤商会", {item("りんご", n, 100)});
        QCOMPARE(Entry見積書(db, G, e), EstimateRefusal::None);
    }
    EstimateScreen* s = d->open();
    QCOMPARE(s->numberBox()->text(), QString("6"));
    d->cell(0, k商品名, "箱", true);
    Driver::retypeBox(s->numberBox(), "6");  // the same number: the line stays
    QCOMPARE(s->grid()->value(0, "商品名").toString(), QString("箱"));
    // The typed line gives way after the question.
    d->fx->messages.clear();
    d->fx->messages.queue(MsgAnswer::Yes);
    d->press("cmdMonBef");
    QCOMPARE(d->lastMessage(), QString("画面をクリアします。よろしいですか"));
    QCOMPARE(s->numberBox()->text(), QString("5"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("佐藤商会"));
    QCOMPARE(QApplication::focusWidget(), s->dateBox());
    d->press("cmdMonBef");
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(s->dateBox()->text(), QString("24/05/04"));
    d->press("cmdMonNext");
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("佐藤商会"));
    d->press("cmdMonNext");  // 6 holds nothing: a cleared estimate under it
    QCOMPARE(s->numberBox()->text(), QString("6"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString());
    QVERIFY(s->grid()->value(0, "商品名").isNull());
    Driver::focus(s->numberBox());
    QTest::keyClick(s->numberBox(), Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    QCOMPARE(s->numberBox()->text(), QString("6"));
    // クリア: a new estimate under the next number.
    Driver::retypeBox(s->numberBox(), "4");
    key(Qt::Key_F9);
    QCOMPARE(s->numberBox()->text(), QString("6"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString());
}

// A number whose estimate could not be read is never saved over: the save
// reads it again instead, after asking.
void TestMitumori::failedReadIsNotSavedOver()
{
    Db db = d->data();
    見積書 stored = estimate(1, "2024/05/01", "山田商店", {item("りんご", 1, 100)});
    QCOMPARE(Entry見積書(db, G, stored), EstimateRefusal::None);
    EstimateScreen* s = d->open();
    const QString dataFile = G.gDataFile;
    QVERIFY(QFile::rename(dataFile, dataFile + ".away"));
    Driver::retypeBox(s->numberBox(), "1");
    QCOMPARE(d->fx->messages.shown.back().title, QString("読込みエラー"));
    QVERIFY(d->lastMessage().startsWith("見積書 を読み込めませんでした。"));
    QVERIFY(QFile::rename(dataFile + ".away", dataFile));
    Driver::retypeBox(s->combo("cmb顧客名"), "別の店", true);
    d->cell(0, k商品名, "みかん", true);
    d->fx->messages.queue(MsgAnswer::No);
    key(Qt::Key_F5);
    d->press("Command1_2");
    QCOMPARE(d->lastMessage(), QString("画面をクリアします。よろしいですか"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("別の店"));
    d->fx->messages.queue(MsgAnswer::Yes);
    key(Qt::Key_F5);
    d->press("Command1_2");
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(estimateRows(db, 1).size(), 2);
    QCOMPARE(estimateRows(db, 1).first().section('|', 6, 6), QString("りんご"));
}

// 印刷プレビュー shows the estimate in the preview window; 登録＋印刷
// prints (the printer dialog) and then saves.
void TestMitumori::printAndPreview()
{
    EstimateScreen* s = d->open();
    Driver::retypeBox(s->combo("cmb顧客名"), "山田商店", true);
    for (int i = 0; i < 31; ++i) d->cell(i, k商品名, QString("品物%1").arg(i + 1), true);
    key(Qt::Key_F5);
    d->press("Command1_3");
    ReportPreview* p = Driver::openPreview();
    QVERIFY(p);
    QCOMPARE(p->pageCount(), 2);
    QVERIFY(p->document().page(0).findText("山田商店"));
    p->close();

    int dialogs = 0;
    setReportPrintDialog([&](QPrinter&, QWidget*) {
        ++dialogs;
        return false;  // cancelled: nothing printed, the save goes on
    });
    key(Qt::Key_F5);
    d->fx->messages.queue(MsgAnswer::Yes);
    d->press("Command1_0");
    setReportPrintDialog({});
    QCOMPARE(dialogs, 1);
    QCOMPARE(d->lastMessage(), QString("データ   山田商店 を登録しました。"));
    Db db = d->data();
    QCOMPARE(estimateRows(db, 1).size(), 31);  // no amounts: no tax line
}

// 登録＋印刷 into a file that cannot take the pages: the operator is told
// that the estimate did not print, and why; the save goes on.
void TestMitumori::printNotTakenIsTold()
{
    EstimateScreen* s = d->open();
    Driver::retypeBox(s->combo("cmb顧客名"), "山田商店", true);
    d->cell(0, k商品名, "りんご", true);
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/dev/full"));
        return true;
    });
    key(Qt::Key_F5);
    d->fx->messages.queue(MsgAnswer::Yes);
    d->press("Command1_0");
    setReportPrintDialog({});
    const auto& shown = d->fx->messages.shown;
    QCOMPARE(int(shown.size()), 3);
    QCOMPARE(shown[1].title, QString("印刷エラー"));
    QVERIFY2(shown[1].text.startsWith("印刷できませんでした。\r\n理由: 「/dev/full」を最後まで書き込めません。ディスクの空き容量が足りません。"),
             qPrintable(shown[1].text));
    QCOMPARE(d->lastMessage(), QString("データ   山田商店 を登録しました。"));
    Db db = d->data();
    QCOMPARE(estimateRows(db, 1).size(), 1);
}

// 転記 hands the estimate on the screen to a new sales slip: the slip screen
// starts from a cleared slip (nothing of the slip it showed carries over),
// takes the customer, the lines and the totals, the customer's closing day
// and tax place; the estimate is neither saved nor changed. Saving the slip
// writes its number into the estimate, which the 売上伝票 button then
// opens; the slip's 見積 button opens the estimate again.
void TestMitumori::transferIntoASlipAndTheLink()
{
    Db db = d->data();
    db.exec(R"(UPDATE "自社情報" SET "売上伝票番号MAX" = 20)");
    見積書 stored = estimate(3, "2024/05/01", "山田商店", {item("りんご", 3, 100), bare(""), item("箱", 1, 200, true)});
    stored.住所1 = "東京都千代田区";
    stored.クイック読込 = "しない";
    QCOMPARE(Entry見積書(db, G, stored), EstimateRefusal::None);

    // The slip screen showed another slip with a payment.
    auto* slip = d->fx->open<SalesSlipScreen>(ScreenName::Uden);
    slip->numberBoxNamed("txt入金")->setValue(Currency::fromInt(500));
    EstimateScreen* s = d->open();
    Driver::retypeBox(s->numberBox(), "3");
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));

    d->fx->messages.queue(MsgAnswer::No);
    key(Qt::Key_F4);
    QCOMPARE(d->lastMessage(), QString("見積書を売上伝票 に転記します。よろしいですか"));
    QCOMPARE(QApplication::activeWindow(), s);
    d->fx->messages.queue(MsgAnswer::Yes);
    key(Qt::Key_F4);
    QTRY_COMPARE(QApplication::activeWindow(), slip);
    QCOMPARE(slip->numberBox()->text(), QString("21"));
    QCOMPARE(slip->box("txt見積番号")->text(), QString("3"));
    QCOMPARE(slip->customerCode(), QString("1"));
    QCOMPARE(slip->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(slip->box("txt住所1")->text(), QString("東京都千代田区"));
    QCOMPARE(slip->numberBoxNamed("txt締日")->text(), QString("20"));
    QCOMPARE(slip->combo("cmb税処理")->text(), QString("請求書"));
    QCOMPARE(slip->combo("cmbQC")->text(), QString("しない"));
    QVERIFY(slip->numberBoxNamed("txt入金")->isNull());
    QCOMPARE(slip->grid()->value(0, "商品名").toString(), QString("りんご"));
    QCOMPARE(slip->grid()->value(1, "商品名").toString(), QString("箱"));
    QCOMPARE(slip->grid()->value(1, "非課税").toInt(), 1);
    QCOMPARE(slip->grid()->rowCount(), 100);
    QCOMPARE(slip->numberBoxNamed("txt合計")->value(), std::optional<Currency>(yen(500)));
    QCOMPARE(QApplication::focusWidget(), slip->combo("cmb担当"));
    QVERIFY(!G.g見積転記Flag);
    // The estimate screen stays loaded behind it, unchanged; the stack holds nothing of it.
    QCOMPARE(s->numberBox()->text(), QString("3"));
    QCOMPARE(G.gFormStack[0], QString());
    QCOMPARE(headerOf(db, 3, "\"売上伝票番号\""), QString("NULL"));

    // Saving the slip links the estimate to it.
    key(Qt::Key_F5);
    d->click(slip->button("Command1_2"));
    QCOMPARE(d->lastMessage(), QString("データ   山田商店 を登録しました。"));
    QCOMPARE(headerOf(db, 3, "\"売上伝票番号\""), QString("21"));
    QCOMPARE(db.scalar(R"(SELECT "見積番号" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 21)").toInt(), 3);
    QCOMPARE(db.scalar(R"(SELECT group_concat("商品名", '/') FROM "顧客元帳" WHERE "伝票番号" = 21)").toString(),
             QString("りんご/箱"));

    // 売上伝票 (F8) on the estimate read again opens that slip.
    ScreenRegistry::show(s);
    QTRY_COMPARE(QApplication::activeWindow(), s);
    Driver::retypeBox(s->numberBox(), "2");
    Driver::retypeBox(s->numberBox(), "3");
    QCOMPARE(s->slipNumber(), QString("21"));
    key(Qt::Key_F8);
    QTRY_COMPARE(QApplication::activeWindow(), slip);
    QCOMPARE(slip->numberBox()->text(), QString("21"));
    QCOMPARE(slip->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(G.gFormStack[0], ScreenName::Mitumori);

    // 見積 (F10) of the slip opens its estimate.
    ScreenRegistry::show(s);
    QTRY_COMPARE(QApplication::activeWindow(), s);
    key(Qt::Key_F9);  // the estimate screen shows a new estimate meanwhile
    QCOMPARE(s->numberBox()->text(), QString("4"));
    ScreenRegistry::show(slip);
    QTRY_COMPARE(QApplication::activeWindow(), slip);
    key(Qt::Key_F10);
    QTRY_COMPARE(QApplication::activeWindow(), s);
    QCOMPARE(s->numberBox()->text(), QString("3"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(G.gFormStack[0], ScreenName::Uden);
}

// A transfer with the slip screen not loaded yet: it is loaded for the
// transfer (no new slip set up first) and takes the estimate typed on the
// screen, never saved.
void TestMitumori::transferLoadsTheSlipScreen()
{
    EstimateScreen* s = d->open();
    Driver::retypeBox(s->combo("cmb顧客名"), "山田商店", true);
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "4");
    d->fx->messages.queue(MsgAnswer::Yes);
    key(Qt::Key_F4);
    SalesSlipScreen* slip = d->slipScreen();
    QVERIFY(slip);
    QTRY_COMPARE(QApplication::activeWindow(), slip);
    QCOMPARE(slip->numberBox()->text(), QString("1"));
    QCOMPARE(slip->box("txt見積番号")->text(), QString("1"));
    QCOMPARE(slip->grid()->value(0, "商品名").toString(), QString("りんご"));
    QCOMPARE(slip->grid()->value(0, "金額").toLongLong(), yen(400).raw());
    QCOMPARE(slip->numberBoxNamed("txt締日")->text(), QString("20"));
    QCOMPARE(slip->dateBox()->date(), std::optional<QDate>(QDate(2024, 5, 10)));
    Db db = d->data();
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "見積書ヘッダ")").toInt(), 0);
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "顧客元帳ヘッダ")").toInt(), 0);
}

// Esc hides the save panel first; with the conditions panel open it closes
// the screen at once.
// The bar under the header: the estimate's own buttons and the entry
// screens' shared ones stand in key order (no F11 button), one step apart,
// each caption as it was.
void TestMitumori::commandBarInKeyOrder()
{
    CompareCommandBar(d->open(), {{"cmd戻る", "戻る"},     {"cmdメニュー", "ﾒﾆｭｰ"}, {"cmd顧客参照", "顧客"},
                                  {"cmd転記", "転記"},     {"cmd登録", "登録"},     {"cmd削除", "削除"},
                                  {"cmdメモ", "メモ"},     {"cmd売上伝票", "売上伝票"}, {"cmdクリア", "クリア"},
                                  {"cmd一覧", "一覧"},     {"cmd行削除", "行削除"}, {"cmd閉じる", "閉じる"}});
}

void TestMitumori::dateFormFollowsTheYearSetting_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<int>("deliveryFrameWidth");
    QTest::newRow("西暦") << "西暦" << "yy/mm/dd" << 2115 << 1335 << 2625;
    QTest::newRow("和暦") << "和暦" << "ggg ee年mm月dd日" << 3075 << 2340 << 3590;
}

// The date and the delivery date take the company's year form, and their
// frames the widths of that form.
void TestMitumori::dateFormFollowsTheYearSetting()
{
    QFETCH(QString, year);
    QFETCH(QString, form);
    QFETCH(int, frameWidth);
    QFETCH(int, boxWidth);
    QFETCH(int, deliveryFrameWidth);
    G.g自社年号 = year;
    EstimateScreen* s = d->open();
    for (DateBox* box : {s->dateBox(), s->deliveryBox()}) QCOMPARE(box->displayFormat(), form);
    QCOMPARE(s->dateBox()->geometry(), twRect(660, 45, boxWidth, 360));
    QCOMPARE(s->deliveryBox()->geometry(), twRect(60, 45, boxWidth, 360));
    QCOMPARE(s->findChild<QWidget*>(QStringLiteral("ImFrame3D3"))->geometry(), twRect(3900, 135, frameWidth, 450));
    QCOMPARE(s->findChild<QWidget*>(QStringLiteral("ImFrame3D23"))->geometry(), twRect(1080, 525, deliveryFrameWidth, 450));
}

void TestMitumori::keysAndPanels()
{
    EstimateScreen* s = d->open();
    key(Qt::Key_F5);
    QVERIFY(s->savePanel()->isVisible());
    key(Qt::Key_F5);  // shown already: it stays, the first choice focused
    QVERIFY(s->savePanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_0"));
    key(Qt::Key_Escape);
    QVERIFY(!s->savePanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->numberBox());
    d->press("cmd支払条件");
    QVERIFY(s->conditionsPanel()->isVisible());
    key(Qt::Key_Escape);
    QVERIFY(!ScreenRegistry::find(ScreenName::Mitumori));
}

void TestMitumori::commandsActOnTheLoadedEstimate_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("転記 (F4)") << int(Qt::Key_F4);
    QTest::newRow("削除 (F6)") << int(Qt::Key_F6);
    QTest::newRow("登録 (F5)") << int(Qt::Key_F5);
}

// A number typed into the box and not yet read (the box not left): 転記,
// 削除 and 登録 read that estimate instead of acting, after asking when
// something was typed (No preselected), and act only on the estimate they
// show.
void TestMitumori::commandsActOnTheLoadedEstimate()
{
    QFETCH(int, command);
    const auto k = Qt::Key(command);
    Db db = d->data();
    見積書 stored = estimate(3, "2024/05/01", "山田商店", {item("りんご", 3, 100)});
    QCOMPARE(Entry見積書(db, G, stored), EstimateRefusal::None);
    EstimateScreen* s = d->open();
    QCOMPARE(s->numberBox()->text(), QString("4"));
    Driver::retypeBox(s->combo("cmb顧客名"), "佐藤商会", true);
    d->cell(0, k商品名, "箱", true);
    d->cell(0, k数量, "5");
    Driver::focus(s->numberBox());
    Driver::selectAll(s->numberBox());
    type("3");

    // Enter on the question: No, the screen stays as typed.
    d->fx->messages.clear();
    key(k);
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));
    QCOMPARE(d->lastMessage(), QString("画面をクリアします。よろしいですか"));
    QVERIFY(!d->fx->messages.shown[0].defaultYes);
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("佐藤商会"));
    QCOMPARE(s->grid()->value(0, "商品名").toString(), QString("箱"));
    QCOMPARE(QApplication::focusWidget(), s->numberBox());
    QVERIFY(!d->slipScreen());
    QVERIFY(!G.g見積転記Flag);
    QCOMPARE(headerOf(db, 3, "\"名称\""), QString("山田商店"));
    // Under its own number: leaving the box reads nothing over it.
    QCOMPARE(s->numberBox()->text(), QString("4"));
    key(Qt::Key_Tab);
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("佐藤商会"));
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));

    // 3 typed again, Yes: estimate 3 is read, and nothing else is done.
    Driver::focus(s->numberBox());
    Driver::selectAll(s->numberBox());
    type("3");
    d->fx->messages.clear();
    d->fx->messages.queue(MsgAnswer::Yes);
    key(k);
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(s->grid()->value(0, "商品名").toString(), QString("りんご"));
    QCOMPARE(QApplication::focusWidget(), s->dateBox());
    QVERIFY(!d->slipScreen());
    QVERIFY(!s->savePanel()->isVisible());
    QCOMPARE(headerOf(db, 3, "\"名称\""), QString("山田商店"));

    // Now the command acts on estimate 3.
    d->fx->messages.clear();
    d->fx->messages.queue(MsgAnswer::Yes);
    key(k);
    if (k == Qt::Key_F4) {
        QCOMPARE(d->lastMessage(), QString("見積書を売上伝票 に転記します。よろしいですか"));
        SalesSlipScreen* slip = d->slipScreen();
        QVERIFY(slip);
        QTRY_COMPARE(QApplication::activeWindow(), slip);
        QCOMPARE(slip->box("txt見積番号")->text(), QString("3"));
        QCOMPARE(slip->combo("cmb顧客名")->text(), QString("山田商店"));
        QCOMPARE(slip->grid()->value(0, "商品名").toString(), QString("りんご"));
    } else if (k == Qt::Key_F5) {
        QVERIFY(d->fx->messages.shown.empty());
        QVERIFY(s->savePanel()->isVisible());
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->button("Command1_2"));
        key(Qt::Key_Return);  // 印刷なし登録
        QCOMPARE(d->lastMessage(), QString("データ   山田商店 を登録しました。"));
        QCOMPARE(estimateRows(db, 3).first().section('|', 6, 6), QString("りんご"));
    } else {
        QCOMPARE(d->lastMessage(), QString("3  を削除します。よろしいですか"));
        QCOMPARE(headerOf(db, 3, "\"名称\""), QString("none"));
        QVERIFY(estimateRows(db, 3).isEmpty());
    }
}

void TestMitumori::typedEstimateGivesWayOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("after");  // the customer shown once the estimate gave way
    QTest::newRow("leaving the box on another number") << "Tab" << "山田商店";
    QTest::newRow("前見積") << "cmdMonBef" << "山田商店";
    QTest::newRow("次見積") << "cmdMonNext" << "";
}

// A typed estimate not yet saved gives way to another only after the usual
// question: No (preselected) keeps it under its own number, and the next
// 登録 saves it as typed; Yes lets it go.
void TestMitumori::typedEstimateGivesWayOnlyWhenAsked()
{
    QFETCH(QString, step);
    QFETCH(QString, after);
    Db db = d->data();
    見積書 stored = estimate(3, "2024/05/01", "山田商店", {item("りんご", 3, 100)});
    QCOMPARE(Entry見積書(db, G, stored), EstimateRefusal::None);
    EstimateScreen* s = d->open();
    QCOMPARE(s->numberBox()->text(), QString("4"));
    Driver::retypeBox(s->combo("cmb顧客名"), "佐藤商会", true);
    d->cell(0, k商品名, "箱", true);
    d->cell(0, k数量, "5");
    auto act = [&] {
        if (step == "Tab") {
            Driver::focus(s->numberBox());
            Driver::selectAll(s->numberBox());
            type("3");
            key(Qt::Key_Tab);
            QCoreApplication::processEvents();  // the question comes once the focus has moved
        } else {
            d->press(step);
        }
    };

    d->fx->messages.clear();
    act();
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));
    QCOMPARE(d->lastMessage(), QString("画面をクリアします。よろしいですか"));
    QVERIFY(!d->fx->messages.shown[0].defaultYes);
    QCOMPARE(s->numberBox()->text(), QString("4"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("佐藤商会"));
    QCOMPARE(s->grid()->value(0, "商品名").toString(), QString("箱"));

    d->fx->messages.clear();
    d->fx->messages.queue(MsgAnswer::Yes);
    act();
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));
    QCOMPARE(s->combo("cmb顧客名")->text(), after);
    QVERIFY(s->grid()->value(0, "商品名").toString() != "箱");
    QVERIFY(estimateRows(db, 4).isEmpty());
    QCOMPARE(headerOf(db, 3, "\"名称\""), QString("山田商店"));
}

void TestMitumori::namelessLineIsRefused_data()
{
    QTest::addColumn<int>("choice");
    QTest::newRow("印刷なし登録") << 2;
    QTest::newRow("登録＋印刷") << 0;
    QTest::newRow("登録なし印刷") << 1;
    QTest::newRow("印刷プレビュー") << 3;
}

// A line without a name that holds an amount would count in the totals but
// is never saved: saving and printing are refused with the focus on that
// line; 行削除 removes it, and the estimate then saves what it totals.
void TestMitumori::namelessLineIsRefused()
{
    QFETCH(int, choice);
    int printed = 0;
    setReportPrintDialog([&](QPrinter&, QWidget*) {
        ++printed;
        return false;
    });
    EstimateScreen* s = d->open();
    BoundGrid* g = s->grid();
    Driver::retypeBox(s->combo("cmb顧客名"), "山田商店", true);
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");
    d->cell(1, k金額, "500");
    QCOMPARE(d->totals(), QString("800/80/880"));

    d->fx->messages.clear();
    key(Qt::Key_F5);
    for (int i = 0; i < choice; ++i) key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->button(QString("Command1_%1").arg(choice)));
    key(Qt::Key_Return);
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));
    QCOMPARE(d->lastMessage(), QString("商品名が指定されていません。確認してください"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));
    QCOMPARE(g->row(), 1);
    QCOMPARE(g->col(), int(k商品名));
    QVERIFY(!s->savePanel()->isVisible());
    QCOMPARE(printed, 0);
    QVERIFY(!Driver::openPreview());
    Db db = d->data();
    QCOMPARE(headerOf(db, 1, "\"名称\""), QString("none"));

    // 行削除 takes the line away; the estimate saves what it totals.
    key(Qt::Key_F12);
    QCOMPARE(g->rowCount(), 99);
    QCOMPARE(d->totals(), QString("300/30/330"));
    key(Qt::Key_F5);
    d->press("Command1_2");
    QCOMPARE(d->lastMessage(), QString("データ   山田商店 を登録しました。"));
    QCOMPARE(headerOf(db, 1, R"("税抜計", "消費税", "金額")"), QString("300|30|330"));
    QCOMPARE(estimateRows(db, 1).size(), 2);  // the line and the tax line
    setReportPrintDialog({});
}

void TestMitumori::renamedCustomerKeepsItsEstimates_data()
{
    QTest::addColumn<bool>("registration");
    QTest::newRow("automatic registration on") << true;
    QTest::newRow("automatic registration off") << false;
}

// An estimate read back after its customer was renamed stays that
// customer's while its name box is not changed: no other customer is made,
// the stored one keeps its new name.
void TestMitumori::renamedCustomerKeepsItsEstimates()
{
    QFETCH(bool, registration);
    Db db = d->data();
    見積書 stored = estimate(3, "2024/05/01", "山田商店", {item("りんご", 1, 100)});
    QCOMPARE(Entry見積書(db, G, stored), EstimateRefusal::None);
    QCOMPARE(headerOf(db, 3, "\"顧客コード\""), QString("1"));
    db.exec(R"(UPDATE "顧客マスタ" SET "名称" = '山田商店本店' WHERE "code" = 1)");
    G.g自社顧客登録 = registration;
    EstimateScreen* s = d->open();
    Driver::retypeBox(s->numberBox(), "3");
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(s->customerCode(), QString("1"));
    Driver::focus(s->combo("cmb顧客名"));
    key(Qt::Key_Return);  // entered and left unchanged
    QCOMPARE(s->customerCode(), QString("1"));
    d->cell(1, k商品名, "箱", true);
    key(Qt::Key_F5);
    d->press("Command1_2");
    QCOMPARE(d->lastMessage(), QString("データ   山田商店 を登録しました。"));
    QCOMPARE(db.scalar(R"(SELECT count(*) FROM "顧客マスタ")").toInt(), 2);
    QCOMPARE(customerOf(db, 1, "\"名称\""), QString("山田商店本店"));
    QCOMPARE(headerOf(db, 3, R"("顧客コード", "名称")"), QString("1|山田商店"));
    QCOMPARE(estimateRows(db, 3).first().section('|', 2, 2), QString("1"));
}

QTEST_MAIN(TestMitumori)
#include "tst_mitumori.moc"

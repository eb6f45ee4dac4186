// The sales-slip screen's lines and fields as tables: the totals and tax of
// every tax setting, the cell rules of the line grid (amounts, limits,
// zeros, decimals, products by name), new units, and the field events of the
// closing day, the date and the postal code.
#include "report_preview.h"
#include "uden_driver.h"
#include "uden_tables.h"

#include <QLineEdit>
#include <QPrinter>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace uden;

class TestUdenLines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerSlipScreens(); }
    void init() { d = std::make_unique<Driver>(); }
    void cleanup() { d.reset(); }

    void totals_data();
    void totals();
    void cellRules_data();
    void cellRules();
    void newUnitIsRegistered_data();
    void newUnitIsRegistered();
    void postalCodeFillsAddress();
    void amountFollowsPicksAndDeletes();
    void usedLinesStopAtTheFirstBlank();
    void namelessLineIsRefused_data();
    void namelessLineIsRefused();
    void memoLineTakesNoProduct();
    void beyondLimitKeepsTheValue_data();
    void beyondLimitKeepsTheValue();

private:
    std::unique_ptr<Driver> d;
};

void TestUdenLines::totals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("amounts");  // "500*": a tax-exempt line
    QTest::addColumn<QString>("expected");     // 税抜計/税/合計
    QTest::newRow("外税, exempt line") << "外税" << "切り捨て" << "伝票" << QStringList{"1000", "500*"} << "1500/50/1550";
    QTest::newRow("内税 切り捨て") << "内税" << "切り捨て" << "伝票" << QStringList{"1000"} << "953/47/1000";
    QTest::newRow("内税 四捨五入") << "内税" << "四捨五入" << "伝票" << QStringList{"1000"} << "952/48/1000";
    QTest::newRow("内税 切り上げ") << "内税" << "切り上げ" << "伝票" << QStringList{"1000"} << "952/48/1000";
    QTest::newRow("内税, exempt line") << "内税" << "切り捨て" << "伝票" << QStringList{"1000", "500*"} << "1453/47/1500";
    QTest::newRow("非課税") << "非課税" << "切り捨て" << "伝票" << QStringList{"1000", "500*"} << "1500/空/1500";
    QTest::newRow("外税 on the invoice") << "外税" << "切り捨て" << "請求書" << QStringList{"1000", "500*"} << "1500/空/1500";
    QTest::newRow("内税 on the invoice") << "内税" << "四捨五入" << "請求書" << QStringList{"1000"} << "1000/空/1000";
    QTest::newRow("lines summing to 0") << "外税" << "切り捨て" << "伝票" << QStringList{"100", "-100"} << "0/空/空";
    QTest::newRow("no amounts") << "内税" << "切り捨て" << "伝票" << QStringList{} << "0/空/空";
    QTest::newRow("外税 四捨五入 half") << "外税" << "四捨五入" << "伝票" << QStringList{"10"} << "10/1/11";
    QTest::newRow("外税 切り上げ") << "外税" << "切り上げ" << "伝票" << QStringList{"1"} << "1/1/2";
}

// The examples worked at a rate of 5 %.
void TestUdenLines::totals()
{
    QFETCH(QString, kind);
    QFETCH(QString, rounding);
    QFETCH(QString, place);
    QFETCH(QStringList, amounts);
    QFETCH(QString, expected);
    G.g自社税率 = G.g自社税率2 = Currency::fromInt(5);
    SalesSlipScreen* s = d->open();
    for (int i = 0; i < amounts.size(); ++i) {
        QString a = amounts[i];
        const bool exempt = a.endsWith('*');
        a.remove('*');
        d->cell(i, k金額, a);
        if (exempt) {
            s->grid()->setCurrentCell(i, k非課税);
            key(Qt::Key_Space);
        }
    }
    // The tax settings chosen after the lines: the totals follow them.
    d->choose(s->combo("cmb税区分"), kind);
    d->choose(s->combo("cmb税端数"), rounding);
    d->choose(s->combo("cmb税処理"), place);
    QCOMPARE(d->totals(), expected);
}

void TestUdenLines::cellRules_data()
{
    QTest::addColumn<bool>("decimals");
    QTest::addColumn<bool>("zerosShown");
    QTest::addColumn<QStringList>("steps");   // "column=typed" into the first line ("column!typed": over
                                              // what the cell holds), each taken with Enter
    QTest::addColumn<QString>("expected");    // 商品コード|数量|単位|単価|金額 as stored
    QTest::addColumn<QString>("cursor");      // row,column after the last Enter

    // The amount: quantity × price away from zero to whole yen.
    QTest::newRow("3 × 33.33") << true << false << QStringList{"3=3", "5=33.33"} << "空|3|空|33.33|100" << "0,6";
    QTest::newRow("1.5 × 101") << true << false << QStringList{"3=1.5", "5=101"} << "空|1.5|空|101|152" << "0,6";
    QTest::newRow("2 × 500") << true << false << QStringList{"3=2", "5=500"} << "空|2|空|500|1000" << "0,6";
    QTest::newRow("-1.5 × 101") << true << false << QStringList{"3=-1.5", "5=101"} << "空|-1.5|空|101|-152" << "0,6";
    QTest::newRow("quantity alone") << true << false << QStringList{"3=4"} << "空|4|空|空|空" << "0,4";
    QTest::newRow("then its price") << true << false << QStringList{"3=4", "5=25"} << "空|4|空|25|100" << "0,6";
    QTest::newRow("decimals to two places") << true << false << QStringList{"3=1.005", "5=1000"} << "空|1.01|空|1000|1010" << "0,6";
    // Limits: a value beyond them is refused (the cell keeps what it held)
    // and the cursor stays; so is a quantity or price whose amount would be
    // beyond the amount's limit.
    QTest::newRow("quantity 1000000") << true << false << QStringList{"5=2", "3=1000000"} << "空|空|空|2|空" << "0,3";
    QTest::newRow("quantity 999999.99") << true << false << QStringList{"3=999999.99"} << "空|999999.99|空|空|空" << "0,4";
    QTest::newRow("quantity -1000000") << true << false << QStringList{"3=-1000000"} << "空|空|空|空|空" << "0,3";
    QTest::newRow("price 100000000") << true << false << QStringList{"5=100000000"} << "空|空|空|空|空" << "0,5";
    QTest::newRow("price 99999999.99") << true << false << QStringList{"5=99999999.99"} << "空|空|空|99999999.99|空" << "0,6";
    QTest::newRow("amount 10000000000") << true << false << QStringList{"6=10000000000"} << "空|空|空|空|空" << "0,6";
    QTest::newRow("amount 9999999999") << true << false << QStringList{"6=9999999999"} << "空|空|空|空|9999999999" << "1,2";
    QTest::newRow("amount beyond: the price refused") << true << false << QStringList{"3=999999.99", "5=99999999.99"}
                                                      << "空|999999.99|空|空|空" << "0,5";
    QTest::newRow("amount just beyond") << false << false << QStringList{"3=100000", "5=100000"}
                                        << "空|100000|空|空|空" << "0,5";
    QTest::newRow("amount at the bound") << false << false << QStringList{"3=99999", "5=100001"}
                                         << "空|99999|空|100001|9999999999" << "0,6";
    // Zeros.
    QTest::newRow("zero quantity emptied, amount 0 kept") << true << false << QStringList{"5=100", "3=0"}
                                                          << "空|空|空|100|0" << "0,4";
    QTest::newRow("zero amount typed is emptied") << true << false << QStringList{"6=0"} << "空|空|空|空|空" << "1,2";
    QTest::newRow("zeros kept when shown") << true << true << QStringList{"5=100", "3=0"} << "空|0|空|100|0" << "0,4";
    QTest::newRow("zero amount kept when shown") << true << true << QStringList{"6=0"} << "空|空|空|空|0" << "1,2";
    // Decimals off: what is shown is what is stored and computed with.
    QTest::newRow("no decimals: 1.5 is 2") << false << false << QStringList{"3=1.5", "5=100"} << "空|2|空|100|200" << "0,6";
    QTest::newRow("no decimals: 2.5 is 3") << false << false << QStringList{"3=2.5", "5=10.4"} << "空|3|空|10|30" << "0,6";
    QTest::newRow("no decimals: -2.5 is -3") << false << false << QStringList{"3=-2.5", "5=10"} << "空|-3|空|10|-30" << "0,6";
    QTest::newRow("no decimals: 0.4 is 0") << false << false << QStringList{"5=100", "3=0.4"} << "空|空|空|100|0" << "0,4";
    // What is no number is refused; the cell keeps its value.
    QTest::newRow("letters refused") << true << false << QStringList{"3=4", "3=abc"} << "空|4|空|空|空" << "0,4";
    // Products by name.
    QTest::newRow("product by name") << false << false << QStringList{"2=りんご", "3=3"} << "1|3|個|100|300" << "0,4";
    QTest::newRow("name with blanks around it") << false << false << QStringList{"2=  りんご  "} << "1|空|個|100|空" << "0,3";
    QTest::newRow("unknown name") << false << false << QStringList{"2=りんご", "2!未知の品"} << "0|空|空|空|空" << "0,3";
    QTest::newRow("product without price or unit") << false << false << QStringList{"3=2", "5=7", "2=鉛筆"}
                                                   << "3|2|空|空|14" << "0,3";
    QTest::newRow("product of price 0") << false << false << QStringList{"2=りんご", "3=2", "2!無料品"}
                                        << "4|2|袋|空|200" << "0,3";
    QTest::newRow("product price as shown") << false << false << QStringList{"2=端数品", "3=3"} << "5|3|個|11|33" << "0,4";
    QTest::newRow("product price with decimals") << true << false << QStringList{"2=端数品", "3=3"} << "5|3|個|10.51|32"
                                                 << "0,4";
    // A product's price beyond the line's limit is not taken: told, the
    // cursor on the price.
    QTest::newRow("product price beyond") << true << false << QStringList{"2=高価品", "3=1"} << "6|1|台|空|空" << "0,5";
}

void TestUdenLines::cellRules()
{
    QFETCH(bool, decimals);
    QFETCH(bool, zerosShown);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    QFETCH(QString, cursor);
    d->product(1, "りんご", "個", 100);
    d->product(3, "鉛筆", "", std::nullopt);
    d->product(4, "無料品", "袋", 0);
    {
        Db data = d->fx->data();
        data.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価") VALUES (5, '端数品', '個', ?), (6, '高価品', '台', ?))",
                  {Currency::parse(u"10.505")->toDb(), Currency::fromInt(100000000).toDb()});
    }
    G.g自社chk小数点 = decimals;
    G.g自社単価数量ゼロ表示 = zerosShown;
    SalesSlipScreen* s = d->open();
    BoundGrid* g = s->grid();
    for (const QString& step : steps) {
        const bool over = step.contains('!');  // typed over what the cell holds
        const QChar mark = over ? '!' : '=';
        const int col = step.section(mark, 0, 0).toInt();
        if (over) d->retype(0, col, step.section(mark, 1), col == k商品名);
        else d->cell(0, col, step.section(mark, 1), col == k商品名);
    }
    QCoreApplication::processEvents();
    auto stored = [&](const char* field) {
        const QVariant v = g->value(0, field);
        return v.isNull() ? QString("空") : v.toString();
    };
    auto amount = [&](const char* field) { return Driver::show(g->currencyValue(0, field)); };
    QCOMPARE(QStringList({stored("商品コード"), amount("数量"), stored("単位"), amount("単価"), amount("金額")}).join('|'),
             expected);
    QCOMPARE(QString("%1,%2").arg(g->row()).arg(g->col()), cursor);
}

void TestUdenLines::newUnitIsRegistered_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::newRow("registration on") << true;
    QTest::newRow("registration off") << false;
}

void TestUdenLines::newUnitIsRegistered()
{
    QFETCH(bool, switchOn);
    G.g自社単位登録 = switchOn;
    d->open();
    d->cell(0, k単位, "ケース", true);
    const QVariant slot = d->fx->data().scalar(R"(SELECT "code" FROM "コードマスタ" WHERE "kcode" = '単位' AND "sname" = 'ケース')");
    QCOMPARE(slot.isValid(), switchOn);
    // The unit column of the next line offers it at once.
    d->doubleClick(1, k単位);
    auto* list = qobject_cast<ComboBox*>(QApplication::focusWidget());
    QVERIFY(list);
    QCOMPARE(list->items().contains("ケース"), switchOn);
    key(Qt::Key_Escape);
}

void TestUdenLines::postalCodeFillsAddress()
{
    {
        SalesSlipScreen* s = d->open();
        d->press("cmd郵便");  // no postal database: said so, nothing asked
        QCOMPARE(d->msgs->shown.back().text, QString("郵便番号辞書がありません。確認してください。"));
        QCOMPARE(s->box("txt郵便番号")->text(), QString());
        ScreenRegistry::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        Db y = Db::create(G.gYubinFile, DbKind::Postal);
        y.exec(R"(INSERT INTO "郵便番号" ("番号", "県漢字", "市町村漢字", "町名漢字") VALUES ('1000001', '東京都', '千代田区', '千代田'))");
    }
    SalesSlipScreen* s = d->open();
    TextBox* zip = s->box("txt郵便番号");
    TextBox* addr = s->box("txt住所1");
    // Written with its hyphen the code finds nothing.
    d->focus(zip);
    type("100-0001");
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), addr);
    QCOMPARE(addr->text(), QString());
    d->focus(zip);
    zip->selectAll();
    type("1000001");
    key(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), s->box("txt電話番号"));
    QCOMPARE(addr->text(), QString("東京都千代田区千代田"));
    // An address already typed is never overwritten.
    addr->setText("別の住所");
    d->focus(zip);
    key(Qt::Key_Down);
    QCOMPARE(addr->text(), QString("別の住所"));
}

// A memo or product brought in by a lookup, and a deleted line: the totals
// follow at once; a product pick leaves quantity and amount as they were.
void TestUdenLines::amountFollowsPicksAndDeletes()
{
    G.g自社商品インデント数 = 2;
    SalesSlipScreen* s = d->open();
    BoundGrid* g = s->grid();
    d->cell(0, k金額, "1000");
    d->cell(1, k金額, "500");
    QCOMPARE(d->totals(), QString("1500/150/1650"));
    g->setCurrentCell(1, k商品名);
    s->placeMemo("ご挨拶");
    QCOMPARE(d->totals(), QString("1000/100/1100"));
    QVERIFY(g->value(1, "金額").isNull());
    g->setCurrentCell(0, k商品名);
    s->placeProduct({7, "非課税品", "本", Currency::fromInt(30), true});
    QCOMPARE(g->value(0, "商品名").toString(), QString("  非課税品"));
    QCOMPARE(g->value(0, "商品コード").toInt(), 7);
    QCOMPARE(d->cellText(0, k金額), QString("1,000"));
    QCOMPARE(d->totals(), QString("1000/0/1000"));  // the one amount is now tax-exempt: no tax on it
}

void TestUdenLines::usedLinesStopAtTheFirstBlank()
{
    d->open();
    QCOMPARE(GetLineNum売伝明細(), 0);
    for (int row : {0, 1, 2, 4}) d->cell(row, k商品名, "品", true);
    QCOMPARE(GetLineNum売伝明細(), 3);
}

void TestUdenLines::namelessLineIsRefused_data()
{
    QTest::addColumn<QString>("panel");  // "F5": the save panel, "F4": the invoice panel
    QTest::addColumn<int>("choice");
    QTest::newRow("印刷なし登録") << "F5" << 2;
    QTest::newRow("登録＋印刷") << "F5" << 0;
    QTest::newRow("日付なし印刷") << "F5" << 3;
    QTest::newRow("登録なし印刷") << "F5" << 1;
    QTest::newRow("印刷プレビュー") << "F5" << 4;
    QTest::newRow("請求書 印刷") << "F4" << 0;
    QTest::newRow("請求書 印刷プレビュー") << "F4" << 2;
}

// A line without a name that holds an amount would count in the totals but
// is never saved: saving and printing are refused with the focus on that
// line; 行削除 removes it, and the slip then saves what its totals say.
void TestUdenLines::namelessLineIsRefused()
{
    QFETCH(QString, panel);
    QFETCH(int, choice);
    d->customer(1, "甲商店");
    d->product(1, "りんご", "個", 1000);
    int printed = 0;
    setReportPrintDialog([&](QPrinter&, QWidget*) {
        ++printed;
        return false;
    });
    auto previews = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportPreview*>(w) && w->isVisible()) ++n;
        return n;
    };
    SalesSlipScreen* s = d->open();
    BoundGrid* g = s->grid();
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("甲商店");
    key(Qt::Key_Return);
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "1");
    d->cell(1, k金額, "500");
    QCOMPARE(d->totals(), QString("1500/150/1650"));

    d->msgs->clear();
    const bool savePanel = panel == "F5";
    key(savePanel ? Qt::Key_F5 : Qt::Key_F4);
    for (int i = 0; i < choice; ++i) key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->button(QString(savePanel ? "Command1_%1" : "CmdPrn請求書_%1").arg(choice)));
    key(Qt::Key_Return);
    QCOMPARE(d->msgs->shown.size(), size_t(1));
    QCOMPARE(d->msgs->shown[0].text, QString("商品名が指定されていません。確認してください"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));
    QCOMPARE(g->row(), 1);
    QCOMPARE(g->col(), int(k商品名));
    QVERIFY(!s->savePanel()->isVisible() && !s->invoicePanel()->isVisible());
    QCOMPARE(printed + previews(), 0);
    Db db = d->fx->data();
    QCOMPARE(db.scalar(R"(SELECT count(*) FROM "顧客元帳")").toInt(), 0);

    // 行削除 takes the line away; the slip saves what it totals.
    key(Qt::Key_F12);
    QCOMPARE(g->rowCount(), 99);
    QCOMPARE(d->totals(), QString("1000/100/1100"));
    d->save();
    QCOMPARE(d->msgs->shown.back().text, QString("データ   甲商店 を登録しました。"));
    QStringList rows;
    QSqlQuery q = db.exec(R"(SELECT "伝票区分", "金額" FROM "顧客元帳" WHERE "伝票番号" = 1 ORDER BY "伝票区分", "行番号")");
    while (q.next()) rows << q.value(0).toString() + ':' + Driver::show(Currency::fromDb(q.value(1)));
    QCOMPARE(rows, (QStringList{"1:1000", "5:100"}));
    QCOMPARE(Currency::fromDb(db.scalar(R"(SELECT "金額" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 1)")),
             std::optional<Currency>(Currency::fromInt(1100)));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ReportPreview*>(w)) delete w;
    setReportPrintDialog({});
}

// A memo line, as the memo picker places it, retyped as a product's name:
// it stays a memo line without product, unit, price or exempt flag, takes
// no quantity, unit, price, amount or flag typed into it either (the slip
// would total what it never saves), and is saved so.
void TestUdenLines::memoLineTakesNoProduct()
{
    d->customer(1, "甲商店");
    d->product(2, "箱", "箱", 200, true);
    d->codeName("メモ", "01", "お届けは午前中");
    SalesSlipScreen* s = d->open();
    BoundGrid* g = s->grid();
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("甲商店");
    key(Qt::Key_Return);
    g->setFocus();
    g->setCurrentCell(0, k商品名);
    ScreenFixture::withDialog([] { key(Qt::Key_F7); }, [](QDialog* dlg) {
        QTest::keyClick(dlg->findChild<QLineEdit*>(QStringLiteral("txt検索")), Qt::Key_Return);
        QTest::keyClick(dlg->findChild<QTableView*>(QStringLiteral("Grid参照")), Qt::Key_Return);
    });
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));
    QCOMPARE(g->value(0, "メモ").toInt(), 1);
    d->retype(0, k商品名, "箱", true);
    QCOMPARE(g->value(0, "商品名").toString(), QString("箱"));
    QCOMPARE(g->value(0, "メモ").toInt(), 1);
    for (const char* f : {"商品コード", "単位", "単価"}) QVERIFY2(g->value(0, f).isNull(), f);
    QCOMPARE(g->value(0, "非課税").toInt(), 0);
    // Nor does it take what is typed into its other cells.
    d->cell(0, k数量, "2");
    d->cell(0, k単位, "箱", true);
    d->cell(0, k単価, "300");
    d->cell(0, k金額, "600");
    g->setCurrentCell(0, k非課税);
    key(Qt::Key_Space);
    for (const char* f : {"数量", "単位", "単価", "金額"}) QVERIFY2(g->value(0, f).isNull(), f);
    QCOMPARE(g->value(0, "非課税").toInt(), 0);
    QCOMPARE(d->totals(), QString("0/空/空"));
    d->save();
    QCOMPARE(d->msgs->shown.back().text, QString("データ   甲商店 を登録しました。"));
    QSqlQuery q = d->fx->data().exec(
        R"(SELECT "商品コード", "単位", "単価", "非課税", "メモ" FROM "顧客元帳" WHERE "伝票番号" = 1 AND "伝票区分" = 1)");
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull() && q.value(1).isNull() && q.value(2).isNull());
    QCOMPARE(q.value(3).toInt(), 0);
    QCOMPARE(q.value(4).toInt(), 1);
}

void TestUdenLines::beyondLimitKeepsTheValue_data()
{
    QTest::addColumn<QStringList>("steps");   // "column=typed" into the first line, each taken with Enter
    QTest::addColumn<QString>("expected");    // 数量|単価|金額 as stored
    QTest::addColumn<QString>("told");        // the name in the range message
    QTest::addColumn<int>("column");          // where the cursor stays
    QTest::newRow("quantity") << QStringList{"3=4", "3=1000000"} << "4|空|空" << "数量" << int(k数量);
    QTest::newRow("price") << QStringList{"5=25", "5=-100000000"} << "空|25|空" << "単価" << int(k単価);
    QTest::newRow("amount") << QStringList{"6=500", "6=10000000000"} << "空|空|500" << "金額" << int(k金額);
    QTest::newRow("24-digit amount") << QStringList{"6=500", "6=999999999999999999999999"} << "空|空|500" << "金額"
                                     << int(k金額);
    QTest::newRow("24-digit price") << QStringList{"5=25", "5=999999999999999999999999"} << "空|25|空" << "単価"
                                    << int(k単価);
    QTest::newRow("quantity making the amount beyond") << QStringList{"5=100000", "3=99999", "3=100000"}
                                                       << "99999|100000|9999900000" << "金額" << int(k数量);
}

// A number beyond its column's limit is refused with the range message, as
// letters are refused: the cell keeps what it held (never emptied, never
// 0), the amount stays that of the kept numbers, the cursor stays on it.
void TestUdenLines::beyondLimitKeepsTheValue()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    QFETCH(QString, told);
    QFETCH(int, column);
    G.g自社chk小数点 = true;
    SalesSlipScreen* s = d->open();
    BoundGrid* g = s->grid();
    for (const QString& step : steps) d->cell(0, step.section('=', 0, 0).toInt(), step.section('=', 1));
    QCoreApplication::processEvents();
    auto amount = [&](const char* field) { return Driver::show(g->currencyValue(0, field)); };
    QCOMPARE(QStringList({amount("数量"), amount("単価"), amount("金額")}).join('|'), expected);
    QCOMPARE(d->msgs->shown.size(), size_t(1));
    QCOMPARE(d->msgs->shown[0].text, told + "が指定範囲外です。確認してください");
    QCOMPARE(g->row(), 0);
    QCOMPARE(g->col(), column);
}

QTEST_MAIN(TestUdenLines)
#include "tst_uden_lines.moc"

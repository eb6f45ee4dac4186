// The sales-slip screen on its own data folder, driven by keys and the
// mouse: a whole slip typed, saved, read back, changed and deleted; the
// customer block; stepping; the save panel and its refusals.
#include "invoice_report.h"
#include "slip_fixture.h"
#include "command_bar.h"
#include "twips.h"
#include "lookup_drivers.h"
#include "report_preview.h"
#include "slip_invoice_printer.h"
#include "uden_driver.h"

#include <QPrinter>
#include <QSqlRecord>
#include <QTest>

using namespace uden;

namespace {

QString text(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }
QString money(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : Currency::fromDb(v)->toString(); }

// The slip's ledger rows, one text per row: kind, line, customer, date,
// code, name, quantity, unit, price, amount, paid, exempt, memo, tax kind,
// tax place, staff.
QStringList ledgerRows(Db db, int number)
{
    QStringList rows;
    QSqlQuery q = db.exec(R"(SELECT "伝票区分", "行番号", "顧客コード", "日付", "商品コード", "商品名", "数量", "単位",
                                    "単価", "金額", "入金額", "非課税", "メモ", "税区分", "税処理", "担当者"
                             FROM "顧客元帳" WHERE "伝票番号" = ? ORDER BY "伝票区分", "行番号")",
                          {number});
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < 16; ++i) c << ((i >= 8 && i <= 10) || i == 6 ? money(q.value(i)) : text(q.value(i)));
        rows << c.join('|');
    }
    return rows;
}

QString header(Db db, int number, const QString& columns)
{
    QSqlQuery q = db.exec(QString(R"(SELECT %1 FROM "顧客元帳ヘッダ" WHERE "伝票番号" = ?)").arg(columns), {number});
    if (!q.next()) return "none";
    QStringList c;
    for (int i = 0; i < q.record().count(); ++i) {
        const QString name = q.record().fieldName(i);
        c << (name == "消費税" || name == "税抜計" || name == "金額" ? money(q.value(i)) : text(q.value(i)));
    }
    return c.join('|');
}

int previewCount()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ReportPreview*>(w) && w->isVisible()) ++n;
    return n;
}

void closePreviews()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ReportPreview*>(w)) delete w;
}

// The commands that act on the slip number, as the operator reaches them
// with the keys.
enum class SlipCommand { Delete, PrintOnly, Preview, Invoice, InvoicePreview };

// Runs the command: F6, or a choice of the save panel (F5) or of the
// invoice panel (F4), reached with Tab and taken with Enter.
void run(SalesSlipScreen* s, SlipCommand c)
{
    auto choose = [&](Qt::Key panel, const QString& button, int tabs) {
        key(panel);
        for (int i = 0; i < tabs; ++i) key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->button(button));
        key(Qt::Key_Return);
    };
    switch (c) {
    case SlipCommand::Delete: key(Qt::Key_F6); break;
    case SlipCommand::PrintOnly: choose(Qt::Key_F5, "Command1_1", 1); break;
    case SlipCommand::Preview: choose(Qt::Key_F5, "Command1_4", 4); break;
    case SlipCommand::Invoice: choose(Qt::Key_F4, "CmdPrn請求書_0", 0); break;
    case SlipCommand::InvoicePreview: choose(Qt::Key_F4, "CmdPrn請求書_2", 2); break;
    }
}

}  // namespace

// What replaces the slip on the screen by another, with the keys and the
// buttons the operator reaches it with.
enum class SlipStep { EnterOnAnotherNumber, EnterOnItsNumber, Before, Next };
Q_DECLARE_METATYPE(SlipStep)

class TestUden : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerSlipScreens(printSlipInvoice); }
    void init() { d = std::make_unique<Driver>(); }
    void cleanup() { d.reset(); }

    void wholeSlipTypedSavedReadChangedDeleted();
    void newCustomerWithTaxOnTheInvoice();
    void pickAmongCustomersOfOneName();
    void lookupLoadsTheCustomer_data();
    void lookupLoadsTheCustomer();
    void closingDayChangeAsksFirst();
    void nameRetypedToUnknownCustomer();
    void emptiedNameClearsTheBlock();
    void closingDayAboveTheMonthIsRefused();
    void staffAndHonorificRegistration_data();
    void staffAndHonorificRegistration();
    void saveRefusals_data();
    void saveRefusals();
    void valuesBeyondLimitsRefused_data();
    void valuesBeyondLimitsRefused();
    void anotherNumberIsReadNotOverwritten();
    void failedReadIsNotSavedOver();
    void typedSlipGivesWayOnlyWhenAsked_data();
    void typedSlipGivesWayOnlyWhenAsked();
    void noKeepsTheTypedSlipToSave_data() { typedSlipGivesWayOnlyWhenAsked_data(); }
    void noKeepsTheTypedSlipToSave();
    void steppingThroughSlips();
    void enterInEmptyNumberTakesNextNumber();
    void handedOverSlipIsRead();
    void deleteAndClearAndEsc();
    void commandBarInKeyOrder();
    void dateFormFollowsTheYearSetting_data();
    void dateFormFollowsTheYearSetting();
    void commandsActOnTheLoadedSlip_data();
    void commandsActOnTheLoadedSlip();
    void renamedCustomerKeepsItsSlips_data();
    void renamedCustomerKeepsItsSlips();
    void codesPast32BitsInTheFile();

private:
    void takeStep(SalesSlipScreen* s, SlipStep step);
    // Saves a slip through the ledger code, as an earlier session would have.
    void stored(int number, const QString& customer, const QString& name, qint64 qty, qint64 price)
    {
        auto s = slipfx::slip(number, "2024/05/01", customer, {slipfx::item(name, qty, price)});
        Db db = d->fx->data();
        QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
    }
    std::unique_ptr<Driver> d;
};

void TestUden::wholeSlipTypedSavedReadChangedDeleted()
{
    d->customer(1, "山田商店", {{"ふりがな", "やまだ"}, {"住所1", "東京都千代田区"}, {"敬称", "様"}, {"締日", 20},
                                {"税区分", "外税"}, {"税端数", "切り捨て"}, {"税処理", "伝票"}});
    d->product(1, "りんご", "個", 100);
    d->product(2, "箱", "箱", 200, true);
    d->codeName("担当", "01", "鈴木");
    G.g自社商品インデント数 = 1;
    G.g自社メモインデント数 = 2;
    G.g自社メモ太字 = true;
    SalesSlipScreen* s = d->open();
    BoundGrid* g = s->grid();
    QCOMPARE(s->windowTitle(), QString("売上伝票  "));
    QCOMPARE(s->numberBox()->text(), QString("1"));
    QCOMPARE(s->dateBox()->text(), QString("24/05/10"));
    QCOMPARE(QApplication::focusWidget(), s->numberBox());

    // The header with Enter alone: the number (nothing stored under it),
    // the date, the first staff entry, the customer by name.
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
    QCOMPARE(s->box("txtふりがな")->text(), QString("やまだ"));
    QCOMPARE(s->combo("cmb敬称")->text(), QString("様"));
    QCOMPARE(s->numberBoxNamed("txt締日")->text(), QString("20"));
    for (int i = 0; i < 8; ++i) key(Qt::Key_Return);  // ふりがな … 住所２, then the lines
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));

    // A product typed by name, its quantity; the amount follows.
    key(Qt::Key_Return);
    QCOMPARE(g->col(), int(k商品名));
    typeJapanese("りんご");
    key(Qt::Key_Return);
    QCOMPARE(d->cellText(0, k単位), QString("個"));
    QCOMPARE(d->cellText(0, k単価), QString("100"));
    QCOMPARE(g->col(), int(k数量));
    type("3");
    key(Qt::Key_Return);
    QCOMPARE(d->cellText(0, k金額), QString("300"));
    for (int i = 0; i < 3; ++i) key(Qt::Key_Return);  // 単位, 単価, 金額: on to the next line's name
    QCOMPARE(g->row(), 1);
    QCOMPARE(g->col(), int(k商品名));

    // A product picked from the name column's drop-down: indented.
    d->doubleClick(1, k商品名);
    auto* list = qobject_cast<ComboBox*>(QApplication::focusWidget());
    QVERIFY(list);
    QCOMPARE(list->items(), (QStringList{"りんご", "箱"}));
    Driver::pickWithKeys(list, 1);
    key(Qt::Key_Return);
    QCOMPARE(g->value(1, "商品名").toString(), QString(" 箱"));
    QCOMPARE(g->value(1, "商品コード").toInt(), 2);
    QCOMPARE(g->value(1, "非課税").toInt(), 1);
    type("2");
    key(Qt::Key_Return);
    QCOMPARE(d->cellText(1, k金額), QString("400"));
    for (int i = 0; i < 3; ++i) key(Qt::Key_Return);

    // A memo line, as the memo picker brings it; Enter on its name goes on
    // to the next line's name.
    s->placeMemo("お届け物");
    QCOMPARE(g->value(2, "商品名").toString(), QString("  お届け物"));
    QCOMPARE(g->value(2, "Bold").toInt(), 1);
    key(Qt::Key_Return);
    QCOMPARE(g->row(), 3);
    QCOMPARE(g->col(), int(k商品名));
    // A line without amount.
    typeJapanese("配送料");
    key(Qt::Key_Return);
    QCOMPARE(g->value(3, "商品コード").toInt(), 0);

    // 外税 at 10 % on the taxable 300.
    QCOMPARE(d->totals(), QString("700/30/730"));
    d->press("cmd入金");
    QCOMPARE(s->numberBoxNamed("txt入金")->value(), std::optional<Currency>(Currency::fromInt(730)));

    d->save();
    QVERIFY(!s->savePanel()->isVisible());
    QCOMPARE(d->msgs->shown.back().text, QString("データ   山田商店 を登録しました。"));
    QCOMPARE(s->numberBox()->text(), QString("2"));
    QCOMPARE(QApplication::focusWidget(), s->numberBox());
    QCOMPARE(d->totals(), QString("空/空/空"));
    QVERIFY(g->value(0, "商品名").isNull());
    const QString when = "2024/05/10 10:15:30";
    QCOMPARE(ledgerRows(d->fx->data(), 1),
             (QStringList{"1|0|1|" + when + "|1|りんご|3|個|100|300|NULL|0|0|外税|伝票|鈴木",
                          "1|1|1|" + when + "|2|箱|2|箱|200|400|NULL|1|0|外税|伝票|鈴木",
                          "1|2|1|" + when + "|NULL|お届け物|NULL|NULL|NULL|NULL|NULL|0|1|外税|伝票|鈴木",
                          "1|3|1|" + when + "|0|配送料|NULL|NULL|NULL|NULL|NULL|0|0|外税|伝票|鈴木",
                          "5|1|1|" + when + "|NULL|　消費税|NULL|NULL|NULL|30|NULL|0|0|外税|伝票|NULL",
                          "7|1|1|" + when + "|NULL| 伝票入金|NULL|NULL|NULL|NULL|730|0|0|NULL|NULL|NULL"}));
    QCOMPARE(header(d->fx->data(), 1, R"("日付", "顧客コード", "名称", "敬称", "締日", "税抜計", "消費税", "金額")"),
             QString("2024/05/10|1|山田商店|様|20|700|30|730"));
    {
        Db db = d->fx->data();
        QString why;
        QVERIFY2(slipfx::balancesFollowRule(db, 1, &why), qPrintable(why));
    }

    // Read back by its number.
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->dateBox());
    QCOMPARE(g->value(0, "商品名").toString(), QString(" りんご"));
    QCOMPARE(g->value(2, "商品名").toString(), QString("  お届け物"));
    QCOMPARE(g->value(2, "Bold").toInt(), 0);  // not kept by the ledger
    QVERIFY(g->value(4, "商品名").isNull());
    QCOMPARE(d->totals(), QString("700/30/730"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(s->customerCode(), QString("1"));
    QCOMPARE(s->slipTime(), std::optional<QTime>(QTime(10, 15, 30)));

    // The date moved before the rate change: the tax follows at 8 %.
    s->dateBox()->selectAll();
    type("2019/09/30");
    key(Qt::Key_Return);
    QCOMPARE(d->totals(), QString("700/24/724"));
    d->save();
    const QString moved = "2019/09/30 10:15:30";
    QCOMPARE(ledgerRows(d->fx->data(), 1).filter("|　消費税|"),
             QStringList{"5|1|1|" + moved + "|NULL|　消費税|NULL|NULL|NULL|24|NULL|0|0|外税|伝票|NULL"});
    QCOMPARE(header(d->fx->data(), 1, R"("日付", "消費税", "金額")"), QString("2019/09/30|24|724"));
    QCOMPARE(s->numberBox()->text(), QString("2"));

    // Deleted after the question.
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Return);
    d->msgs->queue(MsgAnswer::Yes);
    key(Qt::Key_F6);
    QCOMPARE(d->msgs->shown.end()[-2].text, QString("伝票 1 を削除します。よろしいですか"));
    QCOMPARE(d->msgs->shown.back().text, QString("データ 1 を削除しました。"));
    QVERIFY(ledgerRows(d->fx->data(), 1).isEmpty());
    QCOMPARE(header(d->fx->data(), 1, "\"名称\""), QString("none"));
    QCOMPARE(s->numberBox()->text(), QString("2"));
    QVERIFY(g->value(0, "商品名").isNull());
}

void TestUden::newCustomerWithTaxOnTheInvoice()
{
    d->product(1, "りんご", "個", 100);
    SalesSlipScreen* s = d->open();
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("新規商事");
    key(Qt::Key_Return);
    QCOMPARE(s->customerCode(), QString());
    d->choose(s->combo("cmb税区分"), "内税");
    d->choose(s->combo("cmb税処理"), "請求書");
    d->cell(0, k商品名, "りんご", true);
    type("2");
    key(Qt::Key_Return);
    QCOMPARE(d->totals(), QString("200/空/200"));
    d->save();
    QCOMPARE(d->fx->data().scalar(R"(SELECT "code" || '|' || "税区分" || '|' || "税処理" FROM "顧客マスタ" WHERE "名称" = '新規商事')").toString(),
             QString("1|内税|請求書"));
    QCOMPARE(ledgerRows(d->fx->data(), 1),
             QStringList{"1|0|1|2024/05/10 10:15:30|1|りんご|2|個|100|200|NULL|0|0|内税|請求書|NULL"});
}

void TestUden::pickAmongCustomersOfOneName()
{
    d->customer(1, "山田商店", {{"ふりがな", "やまだ1"}, {"住所1", "本店"}});
    d->customer(2, "山田商店", {{"ふりがな", "やまだ2"}, {"住所1", "支店"}, {"税処理", "請求書"}});
    d->customer(3, "青木", {{"ふりがな", "あおき"}, {"クイック読込", "しない"}});
    d->product(1, "りんご", "個", 100);
    SalesSlipScreen* s = d->open();
    ComboBox* name = s->combo("cmb顧客名");
    QCOMPARE(name->items(), (QStringList{"山田商店", "山田商店"}));  // the quick list, by reading
    d->focus(name);
    Driver::pickWithKeys(name, 1);
    QCOMPARE(s->customerCode(), QString("2"));
    QCOMPARE(s->box("txt住所1")->text(), QString("支店"));
    QCOMPARE(s->combo("cmb税処理")->text(), QString("請求書"));
    // Leaving the name box does not load the first 山田商店 over the pick.
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb敬称"));
    QCOMPARE(s->customerCode(), QString("2"));
    QCOMPARE(s->box("txt住所1")->text(), QString("支店"));
    d->cell(0, k商品名, "りんご", true);
    type("1");
    key(Qt::Key_Return);
    d->save();
    QCOMPARE(d->fx->data().scalar(R"(SELECT DISTINCT "顧客コード" FROM "顧客元帳" WHERE "伝票番号" = 1)").toInt(), 2);
    QCOMPARE(d->fx->data().scalar(R"(SELECT "住所1" FROM "顧客マスタ" WHERE "code" = 1)").toString(), QString("本店"));
}

void TestUden::lookupLoadsTheCustomer_data()
{
    QTest::addColumn<bool>("byKana");
    QTest::newRow("顧客") << false;
    QTest::newRow("顧客50") << true;
}

// A customer taken in the real lookup dialog is loaded as a typed one is,
// over the customer shown before, and the slip is saved under it.
void TestUden::lookupLoadsTheCustomer()
{
    QFETCH(bool, byKana);
    d->customer(1, "山田商店", {{"ふりがな", "やまだ"}, {"住所1", "本店"}, {"締日", 20}});
    d->customer(2, "青木", {{"ふりがな", "あおき"}, {"住所1", "支店"}});
    d->product(1, "りんご", "個", 100);
    SalesSlipScreen* s = d->open();
    ComboBox* name = s->combo("cmb顧客名");
    d->focus(name);
    Driver::pickWithKeys(name, name->findText("青木"));
    QCOMPARE(s->customerCode(), QString("2"));

    ScreenFixture::withDialog([&] { QTest::mouseClick(s->button(byKana ? "Command2" : "cmd顧客参照"), Qt::LeftButton); },
                              [&](QDialog* dialog) {
                                  if (byKana) takeByKana(dialog, 35);  // や
                                  else takeByReference(dialog, "山田");
                              });
    QVERIFY(QTest::qWaitForWindowActive(s));  // the kit gives the activation back
    QCOMPARE(s->customerCode(), QString("1"));
    QCOMPARE(name->text(), QString("山田商店"));
    QCOMPARE(s->box("txt住所1")->text(), QString("本店"));
    QCOMPARE(s->numberBoxNamed("txt締日")->value(), std::optional<Currency>(Currency::fromInt(20)));

    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "2");
    d->save();
    QCOMPARE(d->fx->data().scalar(R"(SELECT "顧客コード" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 1)").toInt(), 1);
}

// A slip that changes its customer's closing day asks first (No preselected);
// No writes nothing, Yes saves and keeps the new day.
void TestUden::closingDayChangeAsksFirst()
{
    d->customer(1, "山田商店", {{"ふりがな", "やまだ"}, {"締日", 20}, {"税処理", "請求書"}});
    d->product(1, "りんご", "個", 100);
    stored(1, "山田商店", "りんご", 1, 100);
    Db db = d->fx->data();
    db.exec(R"(UPDATE "自社情報" SET "売上伝票番号MAX" = 1)");
    db.exec(R"(UPDATE "顧客マスタ" SET "締日" = 20 WHERE "code" = 1)");  // the stored slip registered its own block
    SalesSlipScreen* s = d->open();
    ComboBox* name = s->combo("cmb顧客名");
    d->focus(name);
    Driver::pickWithKeys(name, name->findText("山田商店"));
    d->focus(s->numberBoxNamed("txt締日"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    type("10");
    key(Qt::Key_Return);
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "3");
    const int before = db.scalar(R"(SELECT count(*) FROM "顧客元帳")").toInt();

    d->msgs->clear();
    d->save();  // Enter on the question: its default

    const auto asked = std::find_if(d->msgs->shown.begin(), d->msgs->shown.end(), [](const MsgRequest& r) {
        return r.text.startsWith(QStringLiteral("締日を変更すると"));
    });
    QVERIFY(asked != d->msgs->shown.end());
    QVERIFY(!asked->defaultYes);
    QCOMPARE(db.scalar(R"(SELECT count(*) FROM "顧客元帳")").toInt(), before);
    QCOMPARE(db.scalar(R"(SELECT "締日" FROM "顧客マスタ" WHERE "code" = 1)").toInt(), 20);

    d->msgs->clear();
    d->msgs->queue(MsgAnswer::Yes);
    d->save();
    QCOMPARE(db.scalar(R"(SELECT "締日" FROM "顧客マスタ" WHERE "code" = 1)").toInt(), 10);
    QVERIFY(db.scalar(R"(SELECT count(*) FROM "顧客元帳")").toInt() > before);
}

void TestUden::nameRetypedToUnknownCustomer()
{
    d->customer(1, "山田商店", {{"住所1", "本店"}});
    d->product(1, "りんご", "個", 100);
    G.g自社顧客登録 = false;
    SalesSlipScreen* s = d->open();
    ComboBox* name = s->combo("cmb顧客名");
    d->focus(name);
    typeJapanese("山田商店");
    key(Qt::Key_Return);
    QCOMPARE(s->customerCode(), QString("1"));
    // The name retyped: the hidden code follows it, what was shown stays.
    d->focus(name);
    name->lineEdit()->selectAll();
    typeJapanese("未登録商店");
    key(Qt::Key_Return);
    QCOMPARE(s->customerCode(), QString());
    QCOMPARE(s->box("txt住所1")->text(), QString("本店"));
    d->cell(0, k商品名, "りんご", true);
    type("1");
    key(Qt::Key_Return);
    // With registration off the save is refused: no customer has the name.
    d->save();
    QCOMPARE(d->msgs->shown.back().text, QString("登録済みの顧客名が指定されていません。確認してください"));
    QCOMPARE(QApplication::focusWidget(), name);
    QVERIFY(ledgerRows(d->fx->data(), 1).isEmpty());
    // With registration on the slip goes to a new customer; 山田商店 keeps its name.
    G.g自社顧客登録 = true;
    d->save();
    QCOMPARE(d->fx->data().scalar(R"(SELECT "顧客コード" FROM "顧客元帳" WHERE "伝票番号" = 1)").toInt(), 2);
    QCOMPARE(d->fx->data().scalar(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = 1)").toString(), QString("山田商店"));
    QCOMPARE(d->fx->data().scalar(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = 2)").toString(), QString("未登録商店"));
}

void TestUden::emptiedNameClearsTheBlock()
{
    d->customer(1, "山田商店", {{"住所1", "本店"}, {"税区分", "内税"}, {"締日", 31}});
    d->codeName("担当", "01", "鈴木");
    SalesSlipScreen* s = d->open();
    d->focus(s->combo("cmb担当"));
    key(Qt::Key_Return);
    typeJapanese("山田商店");
    key(Qt::Key_Return);
    QCOMPARE(s->combo("cmb税区分")->text(), QString("内税"));
    QCOMPARE(s->numberBoxNamed("txt締日")->text(), QString("31"));
    d->focus(s->combo("cmb顧客名"));
    s->combo("cmb顧客名")->lineEdit()->selectAll();
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    QCOMPARE(s->box("txt住所1")->text(), QString());
    QCOMPARE(s->combo("cmb担当")->text(), QString());
    QCOMPARE(s->combo("cmb税区分")->text(), QString("外税"));  // the company's
    QCOMPARE(s->numberBoxNamed("txt締日")->text(), QString());
    QCOMPARE(s->customerCode(), QString("1"));  // kept: the name decides on saving

    // 0 is no closing day: emptied when it is taken; 31 stays.
    for (const auto& [typed, kept] : {std::pair{"0", ""}, {"31", "31"}}) {
        d->focus(s->numberBoxNamed("txt締日"));
        s->numberBoxNamed("txt締日")->selectAll();
        type(typed);
        key(Qt::Key_Return);
        QCOMPARE(s->numberBoxNamed("txt締日")->text(), QString(kept));
    }
    // An emptied date comes back as today's.
    d->focus(s->dateBox());
    s->dateBox()->selectAll();
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    QCOMPARE(s->dateBox()->date(), std::optional<QDate>(QDate(2024, 5, 10)));
}

// A closing day above 31 is refused with the range message, by Enter or by
// leaving the box: the day shown before comes back and the focus stays in
// the box; the slip registers its customer with that day.
void TestUden::closingDayAboveTheMonthIsRefused()
{
    d->customer(1, "山田商店", {{"締日", 20}});
    d->product(1, "りんご", "個", 100);
    SalesSlipScreen* s = d->open();
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("山田商店");
    key(Qt::Key_Return);
    NumberBox* day = s->numberBoxNamed("txt締日");
    QCOMPARE(day->text(), QString("20"));
    d->focus(day);
    day->selectAll();
    type("45");
    key(Qt::Key_Return);
    QTRY_COMPARE(int(d->msgs->shown.size()), 1);
    QCOMPARE(d->msgs->shown.back().text, QString("締日が指定範囲外です。確認してください"));
    QCOMPARE(day->value(), std::optional<Currency>(Currency::fromInt(20)));
    QCOMPARE(QApplication::focusWidget(), day);
    day->selectAll();
    type("32");
    d->focus(s->box("txt電話番号"));
    QTRY_COMPARE(int(d->msgs->shown.size()), 2);
    QTRY_COMPARE(QApplication::focusWidget(), day);
    QCOMPARE(day->text(), QString("20"));
    d->cell(0, k商品名, "りんご", true);
    d->cell(0, k数量, "1");
    d->save();
    QCOMPARE(d->fx->data().scalar(R"(SELECT "締日" FROM "顧客マスタ" WHERE "code" = 1)").toInt(), 20);
}

void TestUden::staffAndHonorificRegistration_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("switchOn");
    QTest::newRow("staff on") << "cmb担当" << "担当" << true;
    QTest::newRow("staff off") << "cmb担当" << "担当" << false;
    QTest::newRow("honorific on") << "cmb敬称" << "敬称" << true;
    QTest::newRow("honorific off") << "cmb敬称" << "敬称" << false;
}

void TestUden::staffAndHonorificRegistration()
{
    QFETCH(QString, box);
    QFETCH(QString, kind);
    QFETCH(bool, switchOn);
    (kind == "担当" ? G.g自社担当登録 : G.g自社敬称登録) = switchOn;
    SalesSlipScreen* s = d->open();
    ComboBox* c = s->combo(box);
    d->focus(c);
    typeJapanese("新しい人");
    key(Qt::Key_Return);
    QCOMPARE(c->text(), QString("新しい人"));
    const QVariant stored =
        d->fx->data().scalar(R"(SELECT "code" FROM "コードマスタ" WHERE "kcode" = ? AND "sname" = '新しい人')", {kind});
    QCOMPARE(stored.isValid(), switchOn);
    QCOMPARE(c->items().contains("新しい人"), switchOn);
}

void TestUden::saveRefusals_data()
{
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("number") << "txt伝票番号" << "入力必須項目が空白です。" << "txt伝票番号";
    QTest::newRow("customer") << "cmb顧客名" << "入力必須項目が空白です。" << "cmb顧客名";
    QTest::newRow("first line") << "line" << "登録商品データがありません。" << "Grid明細";
}

void TestUden::saveRefusals()
{
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    d->product(1, "りんご", "個", 100);
    SalesSlipScreen* s = d->open();
    if (emptied != "cmb顧客名") {
        d->focus(s->combo("cmb顧客名"));
        typeJapanese("山田商店");
    }
    // A line below a blank first line does not make the slip savable.
    d->cell(emptied == "line" ? 1 : 0, k商品名, "りんご", true);
    if (emptied == "txt伝票番号") {
        d->focus(s->numberBox());
        s->numberBox()->clear();
        s->dateBox()->setFocus();  // left with Tab or a click: not read
    }
    d->save();
    QVERIFY(!s->savePanel()->isVisible());
    QCOMPARE(d->msgs->shown.back().text, message);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(d->fx->data().scalar(R"(SELECT count(*) FROM "顧客元帳")").toInt(), 0);
}

void TestUden::valuesBeyondLimitsRefused_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addColumn<QString>("told");   // the message, or what it holds
    QTest::addColumn<QString>("focus");
    QTest::newRow("eleven lines at the amount's limit") << "lines" << "税抜計が指定範囲外です。確認してください" << "Grid明細";
    QTest::newRow("a balance beyond its limit") << "balance" << "顧客コード 1 の残高が ±999,999,999,999 円の範囲を超えます。"
                                                << "";
    QTest::newRow("a payment beyond its limit") << "payment" << "入金が指定範囲外です。確認してください" << "txt入金";
}

// A slip whose sums, payment or resulting running balance lie beyond the
// limits where the arithmetic is exact is not saved: the operator is told
// what lies beyond, nothing is written.
void TestUden::valuesBeyondLimitsRefused()
{
    QFETCH(QString, case_);
    QFETCH(QString, told);
    QFETCH(QString, focus);
    d->customer(1, "山田商店");
    // The customer's balance stands at the limit.
    if (case_ == "balance")
        d->fx->data().exec(R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "金額", "残高")
                              VALUES (0, 1, '2024/01/01 00:00:01', 0, 0, '売上期首', ?, ?))",
                           {Currency::fromInt(999999999999).toDb(), Currency::fromInt(999999999999).toDb()});
    SalesSlipScreen* s = d->open();
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("山田商店");
    if (case_ == "lines") {
        for (int row = 0; row < 11; ++row) {
            d->cell(row, k商品名, "箱", true);
            d->cell(row, k金額, "9999999999");
        }
        QCOMPARE(d->totals().section('/', 0, 0), QString("109999999989"));
    } else {
        d->cell(0, k商品名, "箱", true);
        d->cell(0, k金額, "100");
    }
    if (case_ == "payment") {
        d->focus(s->numberBoxNamed("txt入金"));
        type("10000000000");
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(d->msgs->shown.size(), size_t(1));
        QCOMPARE(d->msgs->shown[0].text, told);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(s->numberBoxNamed("txt入金")->isNull());
        return;
    }
    d->save();
    QVERIFY(!s->savePanel()->isVisible());
    QCOMPARE(d->msgs->shown.size(), size_t(1));
    QVERIFY2(d->msgs->shown[0].text.contains(told), qPrintable(d->msgs->shown[0].text));
    if (!focus.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(d->fx->data().scalar(R"(SELECT count(*) FROM "顧客元帳" WHERE "伝票区分" <> 0)").toInt(), 0);
    QCOMPARE(d->fx->data().scalar(R"(SELECT count(*) FROM "顧客元帳ヘッダ")").toInt(), 0);
}

void TestUden::anotherNumberIsReadNotOverwritten()
{
    stored(1, "山田商店", "りんご", 1, 100);
    stored(2, "青木", "みかん", 2, 50);
    SalesSlipScreen* s = d->open();
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Return);
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    // Slip 1 on the screen, 2 typed over its number and left without Enter.
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("2");
    d->cell(0, k数量, "5");
    // Something was typed: asked first; No keeps the screen as it is, under its own number.
    d->msgs->queue(MsgAnswer::No);
    d->save();
    QCOMPARE(d->msgs->shown.back().text, QString("画面をクリアします。よろしいですか"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(s->numberBox()->text(), QString("1"));
    QCOMPARE(QApplication::focusWidget(), s->numberBox());
    // 2 typed again, Yes: slip 2 is read instead; nothing was saved over it.
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("2");
    d->msgs->queue(MsgAnswer::Yes);
    d->save();
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("青木"));
    QCOMPARE(d->fx->data().scalar(R"(SELECT "数量" FROM "顧客元帳" WHERE "伝票番号" = 2 AND "伝票区分" = 1)").toLongLong(),
             Currency::fromInt(2).raw());
    // Now held: a save goes under 2.
    d->cell(0, k数量, "3");
    d->save();
    QCOMPARE(d->fx->data().scalar(R"(SELECT "金額" FROM "顧客元帳" WHERE "伝票番号" = 2 AND "伝票区分" = 1)").toLongLong(),
             Currency::fromInt(150).raw());
    QCOMPARE(d->fx->data().scalar(R"(SELECT "金額" FROM "顧客元帳" WHERE "伝票番号" = 1 AND "伝票区分" = 1)").toLongLong(),
             Currency::fromInt(100).raw());
}

// A slip that could not be read is never saved over: the operator is told,
// and a later save reads the number first.
void TestUden::failedReadIsNotSavedOver()
{
    stored(1, "山田商店", "りんご", 1, 100);
    SalesSlipScreen* s = d->open();
    const QString dataFile = G.gDataFile;
    QVERIFY(QFile::rename(dataFile, dataFile + ".away"));
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Return);
    QCOMPARE(d->msgs->shown.back().title, QString("読込みエラー"));
    QVERIFY(d->msgs->shown.back().text.startsWith("売上伝票 を読み込めませんでした。"));
    QVERIFY(QFile::rename(dataFile + ".away", dataFile));
    // Typed over the empty screen under number 1, then saved: slip 1 is read
    // instead (after the question), and keeps what it holds.
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("別の店");
    d->cell(0, k商品名, "みかん", true);
    d->msgs->queue(MsgAnswer::Yes);
    d->save();
    QCOMPARE(d->msgs->shown.back().text, QString("画面をクリアします。よろしいですか"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    const QStringList rows = ledgerRows(d->fx->data(), 1);
    QCOMPARE(rows.filter("|りんご|").size(), 1);
    QCOMPARE(rows.filter("|みかん|").size(), 0);
}

// The step, taken on slip 3 of a book holding slips 1 and 2.
void TestUden::takeStep(SalesSlipScreen* s, SlipStep step)
{
    switch (step) {
    case SlipStep::EnterOnAnotherNumber:
    case SlipStep::EnterOnItsNumber:
        d->focus(s->numberBox());
        s->numberBox()->selectAll();
        type(step == SlipStep::EnterOnItsNumber ? "3" : "1");
        key(Qt::Key_Return);
        break;
    case SlipStep::Before: d->press("cmdMonBef"); break;
    case SlipStep::Next: d->press("cmdMonNext"); break;
    }
}

void TestUden::typedSlipGivesWayOnlyWhenAsked_data()
{
    QTest::addColumn<SlipStep>("step");
    QTest::addColumn<QString>("after");  // the customer shown once the slip gave way
    QTest::newRow("Enter on another number") << SlipStep::EnterOnAnotherNumber << "山田商店";
    QTest::newRow("Enter on its own number") << SlipStep::EnterOnItsNumber << "";
    QTest::newRow("前伝票") << SlipStep::Before << "青木";
    QTest::newRow("次伝票") << SlipStep::Next << "";
}

// A typed slip not yet saved gives way to another slip only after the usual
// question, answered in the real box: Enter (No, preselected) keeps it as
// typed, はい lets it go.
void TestUden::typedSlipGivesWayOnlyWhenAsked()
{
    QFETCH(SlipStep, step);
    QFETCH(QString, after);
    stored(1, "山田商店", "りんご", 1, 100);
    stored(2, "青木", "みかん", 2, 50);
    KeyedMessageBoxes boxes;
    SalesSlipScreen* s = d->open();
    QCOMPARE(s->numberBox()->text(), QString("3"));
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("新しい店");
    d->cell(0, k商品名, "ぶどう", true);
    d->cell(0, k数量, "4");
    auto act = [&] {
        takeStep(s, step);
        QVERIFY(reactivate(s));
    };

    act();
    QCOMPARE(boxes.seen.size(), size_t(1));
    QCOMPARE(boxes.seen[0].text, QString("画面をクリアします。よろしいですか"));
    QCOMPARE(boxes.seen[0].preselected, noCaption());
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("新しい店"));
    QCOMPARE(d->cellText(0, k商品名), QString("ぶどう"));
    QCOMPARE(d->cellText(0, k数量), QString("4"));
    // The slip keeps its own number.
    QCOMPARE(s->numberBox()->text(), QString("3"));

    boxes.queue(Qt::Key_Y);
    act();
    QCOMPARE(boxes.seen.size(), size_t(2));
    QCOMPARE(s->combo("cmb顧客名")->text(), after);
    QVERIFY(d->cellText(0, k商品名) != "ぶどう");
    QCOMPARE(ledgerRows(d->fx->data(), 3), QStringList());
}

// No to that question keeps the typed slip under its own number: the next
// F5 saves it, without a question, and leaves the other slips as they were.
void TestUden::noKeepsTheTypedSlipToSave()
{
    QFETCH(SlipStep, step);
    stored(1, "山田商店", "りんご", 1, 100);
    stored(2, "青木", "みかん", 2, 50);
    const QStringList slip1 = ledgerRows(d->fx->data(), 1);
    const QStringList slip2 = ledgerRows(d->fx->data(), 2);
    KeyedMessageBoxes boxes;
    SalesSlipScreen* s = d->open();
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("新しい店");
    d->cell(0, k商品名, "ぶどう", true);
    d->cell(0, k数量, "4");
    d->cell(0, k単価, "10");
    takeStep(s, step);
    QVERIFY(reactivate(s));
    QCOMPARE(boxes.seen.size(), size_t(1));  // answered with Enter: No
    QCOMPARE(s->numberBox()->text(), QString("3"));
    if (step == SlipStep::EnterOnAnotherNumber || step == SlipStep::EnterOnItsNumber)
        QCOMPARE(QApplication::focusWidget(), s->numberBox());

    d->save();
    QVERIFY(reactivate(s));
    // Only the save's own word that it is done: no question before it.
    QCOMPARE(boxes.seen.size(), size_t(2));
    QVERIFY2(boxes.seen[1].text.endsWith("を登録しました。"), qPrintable(boxes.seen[1].text));
    const QStringList saved = ledgerRows(d->fx->data(), 3);
    QCOMPARE(saved.filter("|ぶどう|").size(), 1);
    QCOMPARE(d->fx->data().scalar(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = (SELECT "顧客コード" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = 3))").toString(),
             QString("新しい店"));
    QCOMPARE(ledgerRows(d->fx->data(), 1), slip1);
    QCOMPARE(ledgerRows(d->fx->data(), 2), slip2);
    QCOMPARE(s->numberBox()->text(), QString("4"));
}

void TestUden::steppingThroughSlips()
{
    stored(1, "山田商店", "りんご", 1, 100);
    stored(2, "青木", "みかん", 2, 50);
    SalesSlipScreen* s = d->open();
    QCOMPARE(s->numberBox()->text(), QString("3"));
    d->press("cmdMonBef");
    QCOMPARE(s->numberBox()->text(), QString("2"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("青木"));
    QCOMPARE(QApplication::focusWidget(), s->dateBox());
    d->press("cmdMonBef");
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    // On 1 the number stays 1 and nothing is read.
    d->press("cmdMonBef");
    QCOMPARE(s->numberBox()->text(), QString("1"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    d->press("cmdMonNext");
    d->press("cmdMonNext");
    QCOMPARE(s->numberBox()->text(), QString("3"));  // past the last: a cleared slip under 3
    QCOMPARE(s->combo("cmb顧客名")->text(), QString());
    QVERIFY(s->grid()->value(0, "商品名").isNull());
    // Without a whole number in the box the buttons do nothing.
    for (const QString& t : {QString(), QString("1x")}) {
        s->numberBox()->setText(t);
        d->press("cmdMonNext");
        d->press("cmdMonBef");
        QCOMPARE(s->numberBox()->text(), t);
    }
}

void TestUden::enterInEmptyNumberTakesNextNumber()
{
    stored(1, "山田商店", "りんご", 1, 100);
    SalesSlipScreen* s = d->open();
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Return);
    d->focus(s->numberBox());
    s->numberBox()->clear();
    key(Qt::Key_Down);
    QCOMPARE(s->numberBox()->text(), QString("2"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));  // the screen is not cleared
    QCOMPARE(QApplication::focusWidget(), s->dateBox());
    // Tab leaves the box without reading.
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Tab);
    QCOMPARE(s->numberBox()->text(), QString("1"));
    QCOMPARE(s->grid()->value(0, "商品名"), QVariant("りんご"));
}

void TestUden::handedOverSlipIsRead()
{
    stored(1, "山田商店", "りんご", 1, 100);
    G.gOpen売伝番号 = "1";
    SalesSlipScreen* s = d->open();
    QCOMPARE(s->numberBox()->text(), QString("1"));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(G.gOpen売伝番号, QString());
    QCOMPARE(G.g顧客名称, QString("山田商店"));  // the current customer
}

// The bar under the header: the slip's own buttons and the entry screens'
// shared ones stand in key order, one step apart, each caption as it was.
void TestUden::commandBarInKeyOrder()
{
    CompareCommandBar(d->open(), {{"cmd戻る", "戻る"},     {"cmdメニュー", "メニュー"}, {"cmd商品", "商品"},
                                  {"cmd請求書", "請求書"}, {"cmd登録", "登録"},         {"cmd削除", "削除"},
                                  {"cmdメモ", "メモ"},     {"cmd元帳", "売上一覧"},     {"cmdクリア", "クリア"},
                                  {"cmd見積", "見積"},     {"cmd顧客参照", "顧客"},     {"cmd行削除", "行削除"},
                                  {"cmd閉じる", "閉じる"}});
}

void TestUden::dateFormFollowsTheYearSetting_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<int>("staffX");
    QTest::newRow("西暦") << "西暦" << "yy/mm/dd" << 2115 << 1335 << 6070;
    QTest::newRow("和暦") << "和暦" << "ggg ee年mm月dd日" << 3075 << 2340 << 7020;
}

// The date box takes the company's year form, and its frame and the staff
// frame beside it the widths of that form.
void TestUden::dateFormFollowsTheYearSetting()
{
    QFETCH(QString, year);
    QFETCH(QString, form);
    QFETCH(int, frameWidth);
    QFETCH(int, boxWidth);
    QFETCH(int, staffX);
    G.g自社年号 = year;
    SalesSlipScreen* s = d->open();
    QCOMPARE(s->dateBox()->displayFormat(), form);
    QCOMPARE(s->dateBox()->geometry(), twRect(660, 45, boxWidth, 360));
    QCOMPARE(s->findChild<QWidget*>(QStringLiteral("fra日付"))->geometry(), twRect(3900, 135, frameWidth, 450));
    QCOMPARE(s->findChild<QWidget*>(QStringLiteral("fra担当"))->geometry(), twRect(staffX, 135, 2580, 450));
}

void TestUden::deleteAndClearAndEsc()
{
    d->product(1, "りんご", "個", 100);
    SalesSlipScreen* s = d->open();
    BoundGrid* g = s->grid();
    d->cell(0, k商品名, "りんご", true);
    type("2");
    key(Qt::Key_Return);
    d->cell(1, k商品名, "りんご", true);
    type("3");
    key(Qt::Key_Return);
    QCOMPARE(d->totals(), QString("500/50/550"));
    // 行削除 on a named line deletes it and the totals follow; on a blank
    // line nothing happens.
    g->setCurrentCell(0, k数量);
    key(Qt::Key_F12);
    QCOMPARE(g->value(0, "数量").toLongLong(), Currency::fromInt(3).raw());
    QCOMPARE(g->rowCount(), 99);
    QCOMPARE(d->totals(), QString("300/30/330"));
    g->setCurrentCell(5, k商品名);
    key(Qt::Key_F12);
    QCOMPARE(g->rowCount(), 99);
    // 削除 with an empty number does nothing; No deletes nothing.
    d->focus(s->numberBox());
    s->numberBox()->clear();
    key(Qt::Key_F6);
    QVERIFY(d->msgs->shown.empty());
    // クリア drops the slip without a question.
    key(Qt::Key_F9);
    QVERIFY(d->msgs->shown.empty());
    QCOMPARE(s->numberBox()->text(), QString("1"));
    QCOMPARE(g->rowCount(), 100);
    QCOMPARE(d->totals(), QString("空/空/空"));
    // Esc closes the save panel, then the screen.
    key(Qt::Key_F5);
    QVERIFY(s->savePanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_0"));
    QVERIFY(s->button("cmd請求書")->isEnabled());
    key(Qt::Key_Escape);
    QVERIFY(!s->savePanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->numberBox());
    key(Qt::Key_Escape);
    QCOMPARE(ScreenRegistry::count(), 0);
}

void TestUden::commandsActOnTheLoadedSlip_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("削除") << int(SlipCommand::Delete);
    QTest::newRow("登録なし印刷") << int(SlipCommand::PrintOnly);
    QTest::newRow("印刷プレビュー") << int(SlipCommand::Preview);
    QTest::newRow("請求書 印刷") << int(SlipCommand::Invoice);
    QTest::newRow("請求書 印刷プレビュー") << int(SlipCommand::InvoicePreview);
}

// The number box left with Tab holds another number than the slip on the
// screen (only Enter or Down reads it): the delete, print and invoice
// commands read that slip instead of acting, after asking when something
// was typed (No preselected), and act only on the slip they show.
void TestUden::commandsActOnTheLoadedSlip()
{
    QFETCH(int, command);
    const auto c = SlipCommand(command);
    stored(1, "山田商店", "りんご", 1, 100);
    int printed = 0;
    setReportPrintDialog([&](QPrinter&, QWidget*) {
        ++printed;
        return false;  // nothing goes to paper
    });
    SalesSlipScreen* s = d->open();
    QCOMPARE(s->numberBox()->text(), QString("2"));
    d->focus(s->combo("cmb顧客名"));
    typeJapanese("別の店");
    key(Qt::Key_Return);
    d->cell(0, k商品名, "みかん", true);
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Tab);
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("別の店"));

    // Enter on the question: No, the screen stays as typed, under its own number.
    d->msgs->clear();
    run(s, c);
    QCOMPARE(d->msgs->shown.size(), size_t(1));
    QCOMPARE(d->msgs->shown[0].text, QString("画面をクリアします。よろしいですか"));
    QVERIFY(!d->msgs->shown[0].defaultYes);
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("別の店"));
    QCOMPARE(s->grid()->value(0, "商品名").toString(), QString("みかん"));
    QCOMPARE(s->numberBox()->text(), QString("2"));
    QCOMPARE(QApplication::focusWidget(), s->numberBox());
    QCOMPARE(printed + previewCount(), 0);
    QCOMPARE(ledgerRows(d->fx->data(), 1).size(), 2);

    // 1 typed again, Yes: slip 1 is read, and nothing else is done.
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Tab);
    d->msgs->clear();
    d->msgs->queue(MsgAnswer::Yes);
    run(s, c);
    QCOMPARE(d->msgs->shown.size(), size_t(1));
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("山田商店"));
    QCOMPARE(s->grid()->value(0, "商品名").toString(), QString("りんご"));
    QCOMPARE(QApplication::focusWidget(), s->dateBox());
    QCOMPARE(printed + previewCount(), 0);
    QCOMPARE(ledgerRows(d->fx->data(), 1).size(), 2);
    QVERIFY(!s->savePanel()->isVisible() && !s->invoicePanel()->isVisible());

    // Now the command acts on slip 1.
    d->msgs->clear();
    d->msgs->queue(MsgAnswer::Yes);
    run(s, c);
    if (c == SlipCommand::Delete) {
        QCOMPARE(d->msgs->shown[0].text, QString("伝票 1 を削除します。よろしいですか"));
        QVERIFY(ledgerRows(d->fx->data(), 1).isEmpty());
    } else {
        QVERIFY(d->msgs->shown.empty());
        QCOMPARE(printed + previewCount(), 1);
        QCOMPARE(ledgerRows(d->fx->data(), 1).size(), 2);
    }
    closePreviews();
    setReportPrintDialog({});
}

void TestUden::renamedCustomerKeepsItsSlips_data()
{
    QTest::addColumn<bool>("registration");
    QTest::newRow("automatic registration on") << true;
    QTest::newRow("automatic registration off") << false;
}

// A slip reopened after its customer was renamed keeps posting to that
// customer while its name box is not changed: no other customer is made,
// the stored one keeps its new name. A name typed over it follows the
// lookup by name.
void TestUden::renamedCustomerKeepsItsSlips()
{
    QFETCH(bool, registration);
    d->customer(1, "甲商店", {{"住所1", "本町1"}});
    d->product(1, "りんご", "個", 100);
    stored(1, "甲商店", "りんご", 1, 100);
    Db db = d->fx->data();
    db.exec(R"(UPDATE "顧客マスタ" SET "名称" = '甲商店本店' WHERE "code" = 1)");
    G.g自社顧客登録 = registration;
    SalesSlipScreen* s = d->open();
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Return);
    QCOMPARE(s->combo("cmb顧客名")->text(), QString("甲商店"));
    QCOMPARE(s->customerCode(), QString("1"));
    // The name box entered and left unchanged.
    d->focus(s->combo("cmb顧客名"));
    key(Qt::Key_Return);
    QCOMPARE(s->customerCode(), QString("1"));
    d->retype(0, k数量, "2");
    d->save();
    QCOMPARE(d->msgs->shown.back().text, QString("データ   甲商店 を登録しました。"));
    QCOMPARE(db.scalar(R"(SELECT count(*) FROM "顧客マスタ")").toInt(), 1);
    QCOMPARE(db.scalar(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = 1)").toString(), QString("甲商店本店"));
    QCOMPARE(db.scalar(R"(SELECT group_concat(DISTINCT "顧客コード") FROM "顧客元帳" WHERE "伝票番号" = 1)").toString(),
             QString("1"));
    QCOMPARE(header(d->fx->data(), 1, R"("顧客コード", "名称", "金額")"), QString("1|甲商店|220"));
    if (!registration) return;

    // A name typed over it: the customer of that name (a new one here).
    d->focus(s->numberBox());
    s->numberBox()->selectAll();
    type("1");
    key(Qt::Key_Return);
    d->focus(s->combo("cmb顧客名"));
    s->combo("cmb顧客名")->lineEdit()->selectAll();
    typeJapanese("乙商店");
    key(Qt::Key_Return);
    d->save();
    QCOMPARE(db.scalar(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = 2)").toString(), QString("乙商店"));
    QCOMPARE(db.scalar(R"(SELECT "名称" FROM "顧客マスタ" WHERE "code" = 1)").toString(), QString("甲商店本店"));
    QCOMPARE(header(d->fx->data(), 1, R"("顧客コード", "名称")"), QString("2|乙商店"));
}

// A data file written elsewhere holds a customer and a product whose codes
// pass 32 bits. The name of that customer, typed (it is off the name list),
// is that customer, which a slip cannot take: it is refused on leaving the
// name box and on saving, and no second customer of the name is added. A
// new customer typed on a slip is added under the code after the highest
// one up to 2147483647, and the product typed by its name keeps its whole
// code into the ledger.
void TestUden::codesPast32BitsInTheFile()
{
    d->customer(1, "甲商店");
    d->customer(4294967297, "遠方商事", {{"クイック読込", "しない"}});
    d->product(4294967297, "メロン", "玉", 800);
    SalesSlipScreen* s = d->open();
    ComboBox* name = s->combo("cmb顧客名");
    QVERIFY(!name->items().contains("遠方商事"));
    const QString refusal = "顧客コード 4294967297 は上限の 2147483647 を超えているため、この画面では使えません。";
    d->focus(name);
    typeJapanese("遠方商事");
    key(Qt::Key_Return);
    QCOMPARE(d->msgs->shown.size(), size_t(1));
    QCOMPARE(d->msgs->shown.back().text, refusal);
    QCOMPARE(s->customerCode(), QString());
    d->cell(0, k商品名, "メロン", true);
    QCOMPARE(s->grid()->value(0, "商品コード").toLongLong(), 4294967297);
    type("2");
    key(Qt::Key_Return);
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    d->save();
    QCOMPARE(d->msgs->shown.size(), size_t(2));
    QCOMPARE(d->msgs->shown.back().text, refusal);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(name));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);

    d->focus(name);
    name->lineEdit()->selectAll();
    typeJapanese("新規商事");
    key(Qt::Key_Return);
    QCOMPARE(s->customerCode(), QString());
    d->save();
    QCOMPARE(d->msgs->shown.back().text, QString("データ   新規商事 を登録しました。"));
    Db db = d->fx->data();
    QCOMPARE(db.scalar(R"(SELECT group_concat("code") FROM "顧客マスタ" WHERE "名称" = '新規商事')").toString(), QString("2"));
    QCOMPARE(db.scalar(R"(SELECT group_concat("code") FROM "顧客マスタ" WHERE "名称" = '遠方商事')").toString(),
             QString("4294967297"));
    QCOMPARE(ledgerRows(d->fx->data(), 1),
             (QStringList{"1|0|2|2024/05/10 10:15:30|4294967297|メロン|2|玉|800|1600|NULL|0|0|外税|伝票|NULL",
                          "5|1|2|2024/05/10 10:15:30|NULL|　消費税|NULL|NULL|NULL|160|NULL|0|0|外税|伝票|NULL"}));
}

QTEST_MAIN(TestUden)
#include "tst_uden.moc"

// The payment slip screen driven by keys and the mouse on the worked book:
// a day of three customers typed (a discount, a row carried from the one
// above), saved, read back, changed, saved again without a customer and
// deleted, with the balances after each step; the grid's cell rules, 行削除,
// the day steps, a day picked in the calendar, 登録 and 削除 with another
// day in the date box (the real questions), the lookups into a row, the
// refusals, the hand-overs to the payment list and from another screen, and
// the main menu's buttons.
//
// With OZK_DOCS_DIR set, the typed day is saved there as payment-slip.png.
#include "failing_reads.h"
#include "message_boxes.h"
#include "screen_driver.h"
#include "table_page.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

using namespace payfx;

namespace {

using C = PaymentSlipScreen;

const QStringList kWorkedRows{
    "1|0|21|現金|5000", "1|1|21|振込|2000", "2|2|21|現金|10000", "2|3|23|入金値引き|100", "3|4|21|振込|3000"};

// The balances after each customer's last row, before any payment.
constexpr qint64 kUnpaid[] = {0, 11800, 24200, 36300};

QString amount(const std::optional<Currency>& v) { return v ? v->toString() : QStringLiteral("空"); }

}  // namespace

class TestNden : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerScreens(); }
    void init()
    {
        fx = std::make_unique<ScreenFixture>();
        Clock::setFixed(QDateTime(QDate(2004, 5, 10), QTime(17, 0, 0)));
        buildBook(*fx);
        G.g自社年号 = "西暦";
    }
    void cleanup()
    {
        fx.reset();
        Clock::reset();
    }

    void dayTypedSavedReadBackChangedAndDeleted();
    void amountRules_data();
    void amountRules();
    void nameKindAndTickRules();
    void deleteLineKeepsTheCarriedCustomer();
    void refusals();
    void daySteps_data();
    void daySteps();
    void leavingTheDateReadsAnotherDayOnly();
    void calendarPickReadsTheDay();
    void commandsActOnTheDayRead_data();
    void commandsActOnTheDayRead();
    void lookupsIntoTheRow_data();
    void lookupsIntoTheRow();
    void handOverToThePaymentList();
    void dayHandedOverIsReadAtActivation();
    void menuButtonsOpenBothScreens();
    void unreadNameListIsToldOnceTheNameIsTaken();
    void openingUnderAReadErrorTellsTheRead_data();
    void openingUnderAReadErrorTellsTheRead();
    void typedPaymentOutlivesAReadErrorAtTheName_data();
    void typedPaymentOutlivesAReadErrorAtTheName();
    // Last: it registers a sales list for the rest of the program's run.
    void salesListHandOverOnceTheListExists();

private:
    C* open() { return fx->open<C>(ScreenName::Nden); }
    BoundGrid* grid() { return s->grid(); }
    // Into the grid's cell as a click would put the cursor there; leaving
    // the date box reads its day first.
    void intoGrid(int row, int col)
    {
        grid()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        grid()->setCurrentCell(row, col);
    }
    // Types a row from its name cell: the name, the kind and the amount,
    // each taken with Enter (an empty text: only Enter).
    void typeRow(const QString& name, const QString& kind, const QString& paid)
    {
        QCOMPARE(grid()->col(), int(C::k名称));
        if (!name.isEmpty()) typeJapanese(name);
        key(Qt::Key_Return);
        QCOMPARE(grid()->col(), int(C::k金種));
        if (!kind.isEmpty()) typeJapanese(kind);
        key(Qt::Key_Return);
        QCOMPARE(grid()->col(), int(C::k入金額));
        if (!paid.isEmpty()) type(paid);
        key(Qt::Key_Return);
    }
    // A row's amount typed over by double-clicking its cell, taken with Enter.
    void retypeAmount(int row, const QString& amount)
    {
        grid()->setCurrentCell(row, C::k入金額);
        clickCell(grid(), row, C::k入金額, true);
        QVERIFY(grid()->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        type(amount);
        key(Qt::Key_Return);
    }
    // The worked day typed from an empty grid.
    void typeWorkedDay()
    {
        intoGrid(0, C::k名称);
        typeRow("山田商店", "現金", "5000");
        typeRow("", "振込", "2000");
        typeRow("佐藤商会", "現金", "10000");
        // The discount tick, clicked on the new row, brings its kind.
        QCOMPARE(grid()->row(), 3);
        clickCell(grid(), 3, C::k値引き);
        QCOMPARE(grid()->value(3, "金種").toString(), QString("入金値引き"));
        grid()->setCurrentCell(3, C::k入金額);
        type("100");
        key(Qt::Key_Return);
        typeRow("鈴木工業", "振込", "3000");
    }
    // The grid as "code|name|kind|amount|tick" per row.
    QStringList shownRows()
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r)
            out << QStringList{shownCell(grid(), r, C::k顧客コード), shownCell(grid(), r, C::k名称),
                               shownCell(grid(), r, C::k金種), shownCell(grid(), r, C::k入金額),
                               dbOn(grid()->value(r, "値引き")) ? "値引" : ""}
                       .join('|');
        return out;
    }
    std::optional<Currency> balance(int customer)
    {
        Db db = fx->data();
        return lastBalance(db, customer);
    }
    void checkBook()
    {
        Db db = fx->data();
        QString why;
        QVERIFY2(bookFollowsRule(db, &why), qPrintable(why));
    }
    // The days of the calendar tests: 05/10 customer 1 ¥5,000, 05/11 customer 2 ¥7,000.
    void storeTwoDays()
    {
        Db db = fx->data();
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/10", {pay(1, "現金", 5000)})).why, PaymentRefusal::None);
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/11", {pay(2, "現金", 7000)})).why, PaymentRefusal::None);
    }
    // Picks a day in the date box's calendar with keys: opened with
    // Alt+Down, the cursor moved by the arrow keys, Enter.
    void pickDay(const QList<Qt::Key>& moves)
    {
        s->dateBox()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(s->dateBox(), Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(s->dateBox()->isCalendarVisible());
        for (Qt::Key k : moves) key(k);
        key(Qt::Key_Return);
        QTRY_VERIFY(!s->dateBox()->isCalendarVisible());
        QVERIFY(reactivate(s));
    }
    // Leaves the date box with Enter and waits for the day to be read.
    void readDay(const QString& date)
    {
        typeDate(s->dateBox(), date);
        QTRY_VERIFY(grid()->hasFocus());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ScreenFixture> fx;
    C* s = nullptr;
};

// The worked day typed with keys and the mouse, saved with F5: its ledger
// rows and the balances of the three customers; read back by leaving the
// date; changed (an amount, customer 3's row removed) and saved again, which
// walks customer 3 back; deleted with F6, which walks every customer back.
void TestNden::dayTypedSavedReadBackChangedAndDeleted()
{
    s = open();
    QCOMPARE(s->windowTitle(), QString("入金伝票  "));
    QCOMPARE(s->dateBox()->date(), std::optional(QDate(2004, 5, 10)));
    QCOMPARE(s->dateBox()->text(), QString("04/05/10"));
    QCOMPARE(grid()->rowCount(), 0);
    QVERIFY(s->totalBox()->isNull());
    QCOMPARE(QApplication::focusWidget(), s->dateBox());

    typeWorkedDay();
    QCOMPARE(shownRows(), (QStringList{"1|山田商店|現金|5,000|", "||振込|2,000|", "2|佐藤商会|現金|10,000|",
                                       "||入金値引き|100|値引", "3|鈴木工業|振込|3,000|"}));
    QCOMPARE(s->totalBox()->text(), QString("20,100"));
    QCOMPARE(s->countBox()->text(), QString("5"));
    QCOMPARE(grid()->row(), 5);  // the new row after the last
    QCOMPARE(grid()->col(), int(C::k名称));
    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty()) {
        grid()->setCurrentCell(3, C::k入金額);
        QVERIFY(ScreenFixture::saveShot(s, dir + "/payment-slip.png"));
    }

    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.size(), size_t(2));
    QCOMPARE(fx->messages.shown[0].text, QString(" 04/05/10 の入金伝票 を登録します。よろしいですか"));
    QCOMPARE(fx->messages.shown[1].text, QString("データ  入金伝票 を登録しました。"));
    {
        Db db = fx->data();
        QCOMPARE(dayRows(db, "2004/05/10"), kWorkedRows);
    }
    QCOMPARE(balance(1), yen(kUnpaid[1] - 7000));
    QCOMPARE(balance(2), yen(kUnpaid[2] - 10100));
    QCOMPARE(balance(3), yen(kUnpaid[3] - 3000));
    checkBook();
    // Cleared: an empty grid, no total, today, the cursor in the date.
    QCOMPARE(grid()->rowCount(), 0);
    QVERIFY(s->totalBox()->isNull());
    QCOMPARE(QApplication::focusWidget(), s->dateBox());

    // Read back by leaving the date: the customer shown where it changes.
    fx->messages.clear();
    readDay("2004/05/10");
    QCOMPARE(shownRows(), (QStringList{"1|山田商店|現金|5,000|", "||振込|2,000|", "2|佐藤商会|現金|10,000|",
                                       "||入金値引き|100|値引", "3|鈴木工業|振込|3,000|"}));
    QCOMPARE(s->totalBox()->text(), QString("20,100"));
    QCOMPARE(s->countBox()->text(), QString("5"));

    // Changed: customer 1's cash to 6,000; customer 3's row removed with F12.
    retypeAmount(0, "6000");
    grid()->setCurrentCell(4, C::k名称);
    key(Qt::Key_F12);
    QCOMPARE(grid()->rowCount(), 4);
    QCOMPARE(s->totalBox()->text(), QString("18,100"));
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.back().text, QString("データ  入金伝票 を登録しました。"));
    {
        Db db = fx->data();
        QCOMPARE(dayRows(db, "2004/05/10"),
                 (QStringList{"1|0|21|現金|6000", "1|1|21|振込|2000", "2|2|21|現金|10000", "2|3|23|入金値引き|100"}));
    }
    QCOMPARE(balance(1), yen(kUnpaid[1] - 8000));
    QCOMPARE(balance(3), yen(kUnpaid[3]));  // no longer in the grid, walked all the same
    checkBook();

    // Deleted: the question names the day; No keeps it, Yes removes it.
    readDay("2004/05/10");
    fx->messages.clear();
    fx->messages.queue(MsgAnswer::No);
    key(Qt::Key_F6);
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QCOMPARE(fx->messages.shown[0].text, QString("伝票 04/05/10 を削除します。よろしいですか"));
    QCOMPARE(grid()->rowCount(), 4);
    fx->messages.queue(MsgAnswer::Yes);
    key(Qt::Key_F6);
    QCOMPARE(fx->messages.shown.back().text, QString("データ 入金伝票 を削除しました。"));
    {
        Db db = fx->data();
        QVERIFY(dayRows(db, "2004/05/10").isEmpty());
    }
    for (int c = 1; c <= 3; ++c) QCOMPARE(balance(c), yen(kUnpaid[c]));
    checkBook();
    QCOMPARE(grid()->rowCount(), 0);
    QCOMPARE(QApplication::focusWidget(), s->dateBox());
}

void TestNden::amountRules_data()
{
    QTest::addColumn<QString>("before");  // the amount the cell holds first ("": none)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("zerosShown");
    QTest::addColumn<QString>("kept");    // "空" for an emptied cell
    QTest::addColumn<bool>("stays");      // the cursor stays in the amount
    QTest::addColumn<bool>("told");       // "入金額が指定範囲外です。確認してください"
    // Beyond ±999,999,999: refused, the cell keeping what it held.
    QTest::newRow("1000000000 refused") << "5000" << "1000000000" << true << "5000" << true << true;
    QTest::newRow("-1000000000 refused") << "" << "-1000000000" << true << "空" << true << true;
    QTest::newRow("999999999.5 refused") << "5000" << "999999999.5" << true << "5000" << true << true;
    QTest::newRow("24 digits refused") << "5000" << "999999999999999999999999" << true << "5000" << true << true;
    QTest::newRow("999999999 kept") << "" << "999999999" << true << "999999999" << false << false;
    QTest::newRow("-999999999 kept") << "" << "-999999999" << true << "-999999999" << false << false;
    QTest::newRow("yen fractions rounded") << "" << "1234.5" << true << "1235" << false << false;
    QTest::newRow("0 kept with zeros shown") << "" << "0" << true << "0" << false << false;
    QTest::newRow("0 emptied with zeros not shown") << "" << "0" << false << "空" << false << false;
}

// The amount cell: its bounds, whole yen, and 0 under the company's zero
// setting. A refused amount keeps the cursor in its cell; an emptied one
// lets Enter go on to the tick; a kept one moves to the next row.
void TestNden::amountRules()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(bool, zerosShown);
    QFETCH(QString, kept);
    QFETCH(bool, stays);
    QFETCH(bool, told);
    G.g自社単価数量ゼロ表示 = zerosShown;
    s = open();
    intoGrid(0, C::k名称);
    typeJapanese("山田商店");
    key(Qt::Key_Return);
    key(Qt::Key_Return);  // the kind: the first payment kind goes in
    QCOMPARE(grid()->value(0, "金種").toString(), QString("現金"));
    if (!before.isEmpty()) {
        type(before);
        key(Qt::Key_Return);
        grid()->setCurrentCell(0, C::k入金額);
    }
    type(typed);
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(amount(grid()->currencyValue(0, "入金額")), kept);
    QCOMPARE(fx->messages.shown.size(), size_t(told ? 1 : 0));
    if (told) QCOMPARE(fx->messages.shown[0].text, QString("入金額が指定範囲外です。確認してください"));
    if (stays) {
        QCOMPARE(grid()->row(), 0);
        QCOMPARE(grid()->col(), int(C::k入金額));
    } else if (kept != "空") {
        QCOMPARE(grid()->row(), 1);
        QCOMPARE(grid()->col(), int(C::k名称));
    }
}

// A name no customer bears is emptied with its code and the cursor goes
// back to it, as is the name of a customer stored only under a code past
// 2147483647, which a payment cannot take (told as a pick of it is); an
// empty name leaves the code as it was; Enter in the kind of
// a row without a name puts nothing in; the discount tick fills and empties
// the kind; typed characters change no tick.
void TestNden::nameKindAndTickRules()
{
    fx->data().exec(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (4294967297, '遠方商事'))");
    s = open();
    intoGrid(0, C::k名称);
    typeJapanese("山田");
    key(Qt::Key_Return);
    QTRY_COMPARE(grid()->col(), int(C::k名称));
    QCOMPARE(grid()->row(), 0);
    QVERIFY(grid()->value(0, "名称").isNull());
    QVERIFY(grid()->value(0, "顧客コード").isNull());
    QVERIFY(fx->messages.shown.empty());

    typeJapanese("遠方商事");
    key(Qt::Key_Return);
    QTRY_COMPARE(grid()->col(), int(C::k名称));
    QCOMPARE(grid()->row(), 0);
    QVERIFY(grid()->value(0, "名称").isNull());
    QVERIFY(grid()->value(0, "顧客コード").isNull());
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QCOMPARE(fx->messages.shown[0].text, QString("顧客コード 4294967297 は上限の 2147483647 を超えているため、この画面では使えません。"));

    typeJapanese("佐藤商会");
    key(Qt::Key_Return);
    QCOMPARE(grid()->value(0, "顧客コード").toInt(), 2);
    // The name emptied: the code stays.
    grid()->setCurrentCell(0, C::k名称);
    clickCell(grid(), 0, C::k名称, true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    key(Qt::Key_Return);
    QVERIFY(grid()->value(0, "名称").isNull());
    QCOMPARE(grid()->value(0, "顧客コード").toInt(), 2);

    // Without a name Enter in the kind puts nothing in.
    grid()->setCurrentCell(0, C::k金種);
    key(Qt::Key_Return);
    QVERIFY(grid()->value(0, "金種").isNull());
    QCOMPARE(grid()->col(), int(C::k入金額));

    clickCell(grid(), 0, C::k値引き);
    QCOMPARE(grid()->value(0, "金種").toString(), QString("入金値引き"));
    QVERIFY(dbOn(grid()->value(0, "値引き")));
    clickCell(grid(), 0, C::k値引き);
    QVERIFY(grid()->value(0, "金種").isNull());
    grid()->setCurrentCell(0, C::k値引き);
    type("x1");
    QVERIFY(!dbOn(grid()->value(0, "値引き")));
    QTest::keyClick(grid(), Qt::Key_Space);  // Space flips it as a click does
    QVERIFY(dbOn(grid()->value(0, "値引き")));
    QCOMPARE(grid()->value(0, "金種").toString(), QString("入金値引き"));
}

// 行削除 removes a row with a customer, a kind or an amount, 0 included;
// the row that carried the removed row's customer takes it; a row with
// nothing, or the new row after the last, stays.
void TestNden::deleteLineKeepsTheCarriedCustomer()
{
    G.g自社単価数量ゼロ表示 = true;
    s = open();
    intoGrid(0, C::k名称);
    typeRow("山田商店", "現金", "5000");
    typeRow("", "振込", "2000");
    typeRow("佐藤商会", "現金", "0");
    QCOMPARE(grid()->rowCount(), 3);

    grid()->setCurrentCell(0, C::k入金額);
    key(Qt::Key_F12);
    QCOMPARE(shownRows(), (QStringList{"1|山田商店|振込|2,000|", "2|佐藤商会|現金||"}));
    QCOMPARE(grid()->currencyValue(1, "入金額"), yen(0));  // 0 shows as blank
    QCOMPARE(s->totalBox()->text(), QString("2,000"));
    grid()->setCurrentCell(1, C::k入金額);
    key(Qt::Key_F12);  // amount 0
    QCOMPARE(shownRows(), (QStringList{"1|山田商店|振込|2,000|"}));
    grid()->setCurrentCell(1, C::k名称);  // the new row
    key(Qt::Key_F12);
    QCOMPARE(grid()->rowCount(), 1);
    // A row holding nothing but a tick stays.
    clickCell(grid(), 1, C::k値引き);
    clickCell(grid(), 1, C::k値引き);
    QCOMPARE(grid()->rowCount(), 2);
    grid()->setCurrentCell(1, C::k名称);
    key(Qt::Key_F12);
    QCOMPARE(grid()->rowCount(), 2);
}

// The first row without a customer is refused with the input check's
// message and the cursor on its name; an empty grid only puts the focus in
// the grid when saving and does nothing when deleting; nothing is written.
void TestNden::refusals()
{
    s = open();
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    key(Qt::Key_F5);
    QVERIFY(fx->messages.shown.empty());
    QVERIFY(grid()->hasFocus());
    s->dateBox()->setFocus();
    key(Qt::Key_F6);
    QVERIFY(fx->messages.shown.empty());

    intoGrid(0, C::k名称);
    typeRow("", "現金", "500");
    typeRow("山田商店", "現金", "100");
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QCOMPARE(fx->messages.shown[0].text, QString("１行目の顧客が指定されていません。確認してください"));
    QCOMPARE(grid()->row(), 0);
    QCOMPARE(grid()->col(), int(C::k名称));
    QVERIFY(grid()->hasFocus());
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

void TestNden::daySteps_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("to");
    QTest::newRow("次伝票 over the year's end") << "2004/12/31" << "cmdMonNext" << QDate(2005, 1, 1);
    QTest::newRow("前伝票 into a leap day") << "2004/03/01" << "cmdMonBef" << QDate(2004, 2, 29);
    QTest::newRow("次伝票 onto a day with payments") << "2004/05/09" << "cmdMonNext" << QDate(2004, 5, 10);
    QTest::newRow("前伝票 onto a day without") << "2004/05/11" << "cmdMonBef" << QDate(2004, 5, 10);
}

// The day before and the day after: the slip of that day, whether or not it
// has payments.
void TestNden::daySteps()
{
    QFETCH(QString, from);
    QFETCH(QString, button);
    QFETCH(QDate, to);
    const bool paid = QTest::currentDataTag() == QByteArray("次伝票 onto a day with payments");
    if (paid) {
        Db db = fx->data();
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/10", {pay(1, "現金", 5000), carried("振込", 2000)})).why,
                 PaymentRefusal::None);
    }
    s = open();
    readDay(from);
    fx->click(button);
    QCOMPARE(s->dateBox()->date(), std::optional(to));
    QCOMPARE(grid()->rowCount(), paid ? 2 : 0);
    QCOMPARE(s->totalBox()->text(), paid ? QString("7,000") : QString());
    QVERIFY(!s->readingPanel()->isShowing());
}

// Leaving the date box reads the day it names, and only when it names
// another day than the grid holds: passing through the box keeps edits.
// The box takes the ledger's dates only.
void TestNden::leavingTheDateReadsAnotherDayOnly()
{
    {
        Db db = fx->data();
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/10", {pay(1, "現金", 5000)})).why, PaymentRefusal::None);
    }
    s = open();
    // An empty box takes today, whose slip is read.
    s->dateBox()->setFocus();
    QTest::keyClick(s->dateBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(s->dateBox(), Qt::Key_Delete);
    key(Qt::Key_Return);
    QTRY_COMPARE(grid()->rowCount(), 1);
    QCOMPARE(s->dateBox()->date(), std::optional(QDate(2004, 5, 10)));
    QCOMPARE(grid()->col(), int(C::k名称));
    grid()->setCurrentCell(1, C::k名称);
    typeRow("佐藤商会", "現金", "300");
    s->dateBox()->setFocus();
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(grid()->rowCount(), 2);  // the edit is kept
    // Another day: the typed payment gives way only after the question.
    // No (preselected) puts the day it was typed for back in the box.
    fx->messages.clear();
    readDay("2004/05/11");
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QVERIFY2(fx->messages.shown[0].text.endsWith("を読み込みます。よろしいですか"), qPrintable(fx->messages.shown[0].text));
    QCOMPARE(s->dateBox()->date(), std::optional(QDate(2004, 5, 10)));
    QCOMPARE(grid()->rowCount(), 2);
    fx->messages.queue(MsgAnswer::Yes);
    readDay("2004/05/11");
    QCOMPARE(grid()->rowCount(), 0);

    // A day outside the ledger's dates is refused in the box, with the
    // input check's message; the grid keeps its day.
    typeDate(s->dateBox(), "1989/12/31");
    QCoreApplication::processEvents();
    QCOMPARE(fx->messages.shown.back().text, QString("日付が指定範囲外です。確認してください"));
    QCOMPARE(s->dateBox()->date(), std::optional(QDate(2004, 5, 11)));
}

// A day picked in the calendar is read as a typed one is when the box is
// left: 05/10 read, 05/11 picked (Right, Enter) shows 05/11's payments, and
// 登録 and 削除 (answered はい in the real boxes) act on the day shown; the
// other day stays as stored.
void TestNden::calendarPickReadsTheDay()
{
    storeTwoDays();
    KeyedMessageBoxes boxes;
    s = open();
    readDay("04/05/10");
    QCOMPARE(shownRows(), QStringList{"1|山田商店|現金|5,000|"});

    pickDay({Qt::Key_Right});
    QCOMPARE(s->dateBox()->text(), QString("04/05/11"));
    QTRY_COMPARE(shownRows(), QStringList{"2|佐藤商会|現金|7,000|"});
    QTRY_VERIFY(grid()->hasFocus());
    QCOMPARE(grid()->col(), int(C::k名称));
    boxes.queue(Qt::Key_Y);
    key(Qt::Key_F5);
    QCOMPARE(boxes.seen.size(), size_t(2));
    QCOMPARE(boxes.seen[0].text, QString(" 04/05/11 の入金伝票 を登録します。よろしいですか"));
    QCOMPARE(boxes.seen[1].text, QString("データ  入金伝票 を登録しました。"));
    {
        Db db = fx->data();
        QCOMPARE(dayRows(db, "2004/05/10"), QStringList{"1|0|21|現金|5000"});
        QCOMPARE(dayRows(db, "2004/05/11"), QStringList{"2|0|21|現金|7000"});
    }
    checkBook();

    // Cleared on today, 05/10: the day after picked, then 削除.
    QVERIFY(reactivate(s));
    QCOMPARE(s->dateBox()->date(), std::optional(QDate(2004, 5, 10)));
    QVERIFY(s->dateBox()->hasFocus());
    pickDay({Qt::Key_Right});
    QTRY_COMPARE(shownRows(), QStringList{"2|佐藤商会|現金|7,000|"});
    boxes.seen.clear();
    boxes.queue(Qt::Key_Y);
    key(Qt::Key_F6);
    QCOMPARE(boxes.seen.size(), size_t(2));
    QCOMPARE(boxes.seen[0].text, QString("伝票 04/05/11 を削除します。よろしいですか"));
    {
        Db db = fx->data();
        QCOMPARE(dayRows(db, "2004/05/10"), QStringList{"1|0|21|現金|5000"});
        QVERIFY(dayRows(db, "2004/05/11").isEmpty());
    }
    checkBook();
}

void TestNden::commandsActOnTheDayRead_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("giveUp");  // the answer to the question: はい (Y) or Enter
    QTest::newRow("登録, nothing typed in the grid") << int(Qt::Key_F5) << false << false;
    QTest::newRow("削除, nothing typed in the grid") << int(Qt::Key_F6) << false << false;
    QTest::newRow("登録, the input kept (Enter)") << int(Qt::Key_F5) << true << false;
    QTest::newRow("削除, the input kept (Enter)") << int(Qt::Key_F6) << true << false;
    QTest::newRow("登録, the input given up (はい)") << int(Qt::Key_F5) << true << true;
}

// 登録 and 削除 with another day in the date box than the grid holds (typed,
// not yet taken) write nothing: they read that day, asking first, with いいえ
// preselected, when the grid holds unsaved input. Kept, the input stays, the
// box shows the grid's day again, and the command then acts on that day.
void TestNden::commandsActOnTheDayRead()
{
    QFETCH(int, command);
    QFETCH(bool, edited);
    QFETCH(bool, giveUp);
    storeTwoDays();
    KeyedMessageBoxes boxes;
    s = open();
    readDay("04/05/11");
    if (edited) retypeAmount(0, "8000");
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    s->dateBox()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(s->dateBox(), Qt::Key_A, Qt::ControlModifier);
    type("04/05/10");
    if (giveUp) boxes.queue(Qt::Key_Y);
    key(Qt::Key(command));
    QVERIFY(reactivate(s));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);

    const QString question("入力した内容は登録されていません。04/05/10 の入金伝票を読み込みます。よろしいですか");
    if (!edited) {
        QVERIFY(boxes.seen.empty());
    } else {
        QCOMPARE(boxes.seen.size(), size_t(1));
        QCOMPARE(boxes.seen[0].text, question);
        QCOMPARE(boxes.seen[0].preselected, noCaption());
    }
    if (!edited || giveUp) {
        QCOMPARE(s->dateBox()->date(), std::optional(QDate(2004, 5, 10)));
        QCOMPARE(shownRows(), QStringList{"1|山田商店|現金|5,000|"});
        QVERIFY(grid()->hasFocus());
        return;
    }
    QCOMPARE(s->dateBox()->date(), std::optional(QDate(2004, 5, 11)));
    QCOMPARE(s->dateBox()->text(), QString("04/05/11"));
    QCOMPARE(shownRows(), QStringList{"2|佐藤商会|現金|8,000|"});

    // Now on the day held: the command runs on it (はい to its question).
    QVERIFY(grid()->hasFocus());
    boxes.seen.clear();
    boxes.queue(Qt::Key_Y);
    key(Qt::Key(command));
    QCOMPARE(boxes.seen.size(), size_t(2));
    Db db = fx->data();
    QCOMPARE(dayRows(db, "2004/05/10"), QStringList{"1|0|21|現金|5000"});
    QCOMPARE(dayRows(db, "2004/05/11"),
             command == Qt::Key_F5 ? QStringList{"2|0|21|現金|8000"} : QStringList());
}

void TestNden::lookupsIntoTheRow_data()
{
    QTest::addColumn<bool>("byKana");
    QTest::addColumn<bool>("choose");
    QTest::newRow("顧客, chosen") << false << true;
    QTest::newRow("顧客, closed") << false << false;
    QTest::newRow("顧客50, chosen") << true << true;
    QTest::newRow("顧客50, closed") << true << false;
}

// 顧客 and 顧客50 put the chosen customer into the current row, code and
// name, and move the cursor to its kind; closed without a choice the row
// stays and the cursor goes to its name.
void TestNden::lookupsIntoTheRow()
{
    QFETCH(bool, byKana);
    QFETCH(bool, choose);
    s = open();
    intoGrid(0, C::k名称);
    typeRow("山田商店", "現金", "5000");
    grid()->setCurrentCell(0, C::k入金額);
    ScreenFixture::withDialog([&] { key(byKana ? Qt::Key_F4 : Qt::Key_F3); }, [&](QDialog* d) {
        if (!choose) {
            closeLookup(d);
        } else if (byKana) {
            auto* b = d->findChild<QPushButton*>("cmd50_10");  // さ
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
            auto* g = d->findChild<QTableView*>("Grid参照");
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Return);
        } else {
            takeByReference(d, "佐藤");
        }
    });
    QVERIFY(reactivate(s));
    QCOMPARE(shownRows(), QStringList{choose ? "2|佐藤商会|現金|5,000|" : "1|山田商店|現金|5,000|"});
    QCOMPARE(grid()->row(), 0);
    QCOMPARE(grid()->col(), int(choose ? C::k金種 : C::k名称));
    QVERIFY(grid()->hasFocus());
}

// 入金一覧 hands the row's customer (its own, or the one it carries) and
// the day to the payment list, which shows the customer's billing period
// around the day (closing day 20: 04/21 to 05/20); a row without a
// customer opens the list as it was. 売上一覧 waits for the sales list.
void TestNden::handOverToThePaymentList()
{
    {
        Db db = fx->data();
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/10", {pay(1, "現金", 5000), carried("振込", 2000), pay(2, "現金", 10000)})).why,
                 PaymentRefusal::None);
    }
    s = open();
    QVERIFY(!s->button("cmd元帳")->isEnabled());
    readDay("2004/05/10");
    grid()->setCurrentCell(1, C::k金種);  // the carried row
    key(Qt::Key_F7);
    auto* list = dynamic_cast<PaymentListScreen*>(ScreenRegistry::find(ScreenName::NyukinList));
    QVERIFY(list);
    QVERIFY(QTest::qWaitForWindowActive(list));
    QCOMPARE(G.gFormStack[0], ScreenName::Nden);
    QCOMPARE(list->startBox()->date(), std::optional(QDate(2004, 4, 21)));
    QCOMPARE(list->endBox()->date(), std::optional(QDate(2004, 5, 20)));
    QCOMPARE(list->customerBox()->text(), QString("山田商店"));
    QCOMPARE(list->grid()->rowCount(), 3);  // the payment on slip 1 and the two rows
    QCOMPARE(list->totalBox()->text(), QString("7,300"));
    QVERIFY(G.gList顧客コード.isEmpty());
    QVERIFY(!G.gList基準日.isValid());

    // Back on the slip, cleared: no row, no customer; the list stays as it was.
    ScreenRegistry::show(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    key(Qt::Key_F9);
    QCOMPARE(grid()->rowCount(), 0);
    key(Qt::Key_F7);
    QVERIFY(QTest::qWaitForWindowActive(list));
    QCOMPARE(list->customerBox()->text(), QString("山田商店"));
    QCOMPARE(list->grid()->rowCount(), 3);
}

// A day handed over by another screen (gOpen入金日) is read when the
// screen is activated, and consumed; a later activation reads nothing.
void TestNden::dayHandedOverIsReadAtActivation()
{
    {
        Db db = fx->data();
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/03", {pay(2, "振込", 800)})).why, PaymentRefusal::None);
    }
    G.gOpen入金日 = QDate(2004, 5, 3);
    s = open();
    QTRY_COMPARE(grid()->rowCount(), 1);
    QCOMPARE(s->dateBox()->date(), std::optional(QDate(2004, 5, 3)));
    QVERIFY(!G.gOpen入金日.isValid());
    QCOMPARE(shownRows(), QStringList{"2|佐藤商会|振込|800|"});
    grid()->setCurrentCell(0, C::k入金額);
    key(Qt::Key_F12);
    Screen* list = ScreenRegistry::show(ScreenName::NyukinList);
    QVERIFY(QTest::qWaitForWindowActive(list));
    ScreenRegistry::show(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(grid()->rowCount(), 0);  // as it was left
}

// The main menu's 入金 and 入金一覧 open the two screens; F1 goes back.
void TestNden::menuButtonsOpenBothScreens()
{
    resetSharedState();  // the menu sets every path itself
    MainMenu::setProgramDir(fx->dir.path());
    auto* menu = static_cast<MainMenu*>(ScreenRegistry::show(QString::fromUtf16(kMainMenuName)));
    QVERIFY(QTest::qWaitForWindowActive(menu));
    for (const char* name : {"Command1", "Command10"}) {
        PictureButton* b = menu->button(name);
        QVERIFY2(b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
        const QString form = QByteArray(name) == "Command1" ? ScreenName::Nden : ScreenName::NyukinList;
        Screen* opened = ScreenRegistry::find(form);
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowActive(opened));
        QCOMPARE(opened->windowTitle(), (form == ScreenName::Nden ? QString("入金伝票  ") : QString("入金一覧  ")) + G.gCurrentDbTitle);
        key(Qt::Key_F1);
        QCOMPARE(ScreenRegistry::find(form), nullptr);
        QVERIFY(menu->isVisible());
        QVERIFY(reactivate(menu));
    }
}

// The list of names under the 名称 cell cannot be read (a read error of the
// disk that holds the data folder) while the operator types a name key by
// key: the keys reach the cell, the name its customer, and the operator is
// told in a real box once the name is taken, not in the middle of typing,
// where the box took the rest of the name and the Enter that closed it unread.
void TestNden::unreadNameListIsToldOnceTheNameIsTaken()
{
    FailingReads reads(*fx, ReadFault::Disk);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    FailingMedia& media = reads.media();
    buildBook(*fx);
    s = open();
    intoGrid(0, C::k名称);
    installMessageBoxes();
    media.fail(QString("read /data/OzkWork.mdb %1 always").arg(byteInTable(G.gWorkFile, DbKind::Work, "w入金名称")));

    // Each key goes where the focus is when it comes, as a keyboard's do, the
    // event loop served in between; once all are typed, Enter answers a box.
    QStringList keys{"山", "田", "商", "店", "\r"};
    const int typedAll = int(keys.size());
    struct Seen {
        QString text;
        int typed;
    };
    std::vector<Seen> seen;
    QList<QPointer<QMessageBox>> boxes;
    int typed = 0;
    // Two hands on the keyboard: a box that comes up while one key is being
    // taken holds that key's hand (a timer does not fire again inside its
    // own slot), and the other types on or answers it.
    QTimer keyboard, otherHand;
    const auto press = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && !boxes.contains(box)) {
            boxes << box;
            seen.push_back({box->text(), typed});
        }
        if (keys.isEmpty()) {
            if (box) QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        if (!to) return;
        const QString k = keys.takeFirst();
        ++typed;
        if (k == "\r") QTest::keyClick(to, Qt::Key_Return);
        else QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, k, Qt::NoModifier);
    };
    QObject::connect(&keyboard, &QTimer::timeout, press);
    QObject::connect(&otherHand, &QTimer::timeout, press);
    keyboard.start(30);
    otherHand.start(30);
    const bool toldAfterTheName = QTest::qWaitFor([&] {
        return keys.isEmpty() && !QApplication::activeModalWidget()
               && std::any_of(seen.begin(), seen.end(), [&](const Seen& b) { return b.typed == typedAll; });
    });
    keyboard.stop();
    otherHand.stop();
    const int failed = media.failures();
    media.heal();
    setMessageSeam({});
    QVERIFY2(failed > 0, "the media failed nothing: the test tests nothing");

    QStringList told;
    for (const Seen& b : seen) told << QString("%1 keys: %2").arg(b.typed).arg(b.text);
    QVERIFY2(toldAfterTheName && seen.size() == 1, qPrintable(told.join(" | ")));
    QVERIFY2(seen[0].text.startsWith("名称の選択リスト を読み込めませんでした。"), qPrintable(seen[0].text));
    const QString folder = QString("フォルダ「%1」").arg(QDir::toNativeSeparators(QDir::cleanPath(G.gDataDir)));
    QVERIFY2(seen[0].text.contains(folder) && seen[0].text.contains("読み込みエラー"), qPrintable(seen[0].text));
    QCOMPARE(shownRows(), QStringList{"1|山田商店|||"});
    QCOMPARE(grid()->row(), 0);
    QCOMPARE(grid()->col(), int(C::k金種));
}

void TestNden::openingUnderAReadErrorTellsTheRead_data()
{
    QTest::addColumn<ReadFault>("fault");
    QTest::newRow("disk") << ReadFault::Disk;
    QTest::newRow("lock") << ReadFault::Lock;
}

// The customers cannot be read as the screen opens (a read error of the
// disk, or another program holding the data file): the name and kind lists
// are not filled, and the operator reads that as the read it is.
void TestNden::openingUnderAReadErrorTellsTheRead()
{
    QFETCH(ReadFault, fault);
    FailingReads reads(*fx, fault);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    if (fault == ReadFault::Disk) buildBook(*fx);  // in the data folder made again on the failing disk
    QVERIFY2(reads.failTable("顧客マスタ"), qPrintable(reads.whyNot()));
    s = open();
    reads.heal();
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    const MsgRequest& told = fx->messages.shown[0];
    QCOMPARE(told.title, QString("読込みエラー"));
    // The opening is one step of reads: with the file held by another
    // program, the reads after the lists are named in the same box.
    const QString unread = told.text.section(QString(" を読み込めませんでした。"), 0, 0);
    QVERIFY2(unread.split(QString("、")).value(0) == "入金伝票の選択リスト" && unread != told.text, qPrintable(told.text));
    QVERIFY2(told.text.contains(reads.reason()), qPrintable(told.text));
}

void TestNden::typedPaymentOutlivesAReadErrorAtTheName_data()
{
    QTest::addColumn<QString>("file");    // the file on the failing disk
    QTest::addColumn<bool>("dayRead");    // the day was read before the disk failed
    QTest::addColumn<bool>("dayHeld");    // the day holds a payment already
    QTest::newRow("work file") << "OzkWork.mdb" << false << false;
    QTest::newRow("data file") << "OzkData1.mdb" << false << false;
    QTest::newRow("work file, the day read") << "OzkWork.mdb" << true << false;
    QTest::newRow("data file, the day read") << "OzkData1.mdb" << true << false;
    QTest::newRow("data file, a payment stored that day") << "OzkData1.mdb" << false << true;
    QTest::newRow("data file, a payment stored that day, not put on screen at first") << "OzkData1.mdb" << false << true;
}

// The disk under the data folder fails every read of the work file or the
// data file as the operator goes into the 名称 cell and types a name: each
// step is told in one box, of a read, and the name stays (or the cursor
// waits in its cell for it). Once the disk reads again the payment typed is
// saved; a day whose payments were never read is read first, and what was
// typed stays beside them, to be checked and saved.
void TestNden::typedPaymentOutlivesAReadErrorAtTheName()
{
    QFETCH(QString, file);
    QFETCH(bool, dayRead);
    QFETCH(bool, dayHeld);
    FailingReads reads(*fx, ReadFault::Disk);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    FailingMedia& media = reads.media();
    buildBook(*fx);
    if (dayHeld) {
        Db db = fx->data();
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/10", {pay(2, "振込", 2000)})).why, PaymentRefusal::None);
    }
    s = open();
    installMessageBoxes();
    // The real boxes, each answered with Enter once it is up.
    QStringList boxes;
    QList<QPointer<QMessageBox>> answered;
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || answered.contains(box)) return;
        answered << box;
        boxes << box->windowTitle() + ": " + box->text().section('\n', 0, 0).section('\r', 0, 0);
        QTest::keyClick(box, Qt::Key_Return);
    });
    answers.start(10);
    // Keys typed one by one where the focus is, the event loop served in between.
    auto typeKeys = [&](QStringList keys) {
        QTimer keyboard;
        QObject::connect(&keyboard, &QTimer::timeout, [&] {
            if (keys.isEmpty()) return;
            QWidget* to = QApplication::focusWidget();
            if (!to) {
                s->activateWindow();
                return;
            }
            const QString k = keys.takeFirst();
            if (k == "\r") QTest::keyClick(to, Qt::Key_Return);
            else if (k == "F5") QTest::keyClick(to, Qt::Key_F5);
            else QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, k, Qt::NoModifier);
        });
        keyboard.start(30);
        QVERIFY(QTest::qWaitFor([&] { return keys.isEmpty() && !QApplication::activeModalWidget(); }));
        QTest::qWait(100);
    };
    const QString fault = QString("read /data/%1 0 always").arg(file);
    QVERIFY(reactivate(s));
    if (!dayRead) media.fail(fault);
    grid()->setFocus(Qt::MouseFocusReason);  // leaving the date box reads the day
    QTest::qWait(50);
    grid()->setCurrentCell(0, C::k名称);
    if (dayRead) media.fail(fault);
    const int toldOfTheDay = int(boxes.size());
    QCOMPARE(toldOfTheDay, dayRead ? 0 : 1);
    typeKeys({"山", "田", "商", "店", "\r"});
    QVERIFY2(media.failures() > 0, "the disk failed nothing: the test tests nothing");
    // The name's Enter: one box, of a read.
    QCOMPARE(boxes.size(), toldOfTheDay + 1);
    for (const QString& b : boxes) QVERIFY2(b.startsWith("読込みエラー: "), qPrintable(boxes.join(" | ")));
    const QString kept = grid()->value(0, "名称").toString();
    QVERIFY2(kept == "山田商店" || (kept.isEmpty() && grid()->row() == 0 && grid()->col() == C::k名称),
             qPrintable(QString("%1 at %2,%3").arg(kept).arg(grid()->row()).arg(grid()->col())));

    media.heal();
    boxes.clear();
    if (grid()->row() != 0 || grid()->col() != C::k名称) grid()->setCurrentCell(0, C::k名称);
    if (kept.isEmpty()) typeKeys({"山", "田", "商", "店", "\r"});
    else typeKeys({"\r"});  // the name as it stands
    QCOMPARE(grid()->value(0, "顧客コード").toLongLong(), 1);
    typeKeys({"\r", "5", "0", "0", "0", "\r"});
    QCOMPARE(shownRows().value(0), QString("1|山田商店|現金|5,000|"));
    Db db = fx->data();
    if (QString(QTest::currentDataTag()).endsWith("not put on screen at first")) {
        // The day reads now, but its payment cannot be put beside the typed
        // one: the day stays unread, and nothing is saved over it.
        media.fail("write /data/OzkWork.mdb EIO");
        typeKeys({"F5"});
        media.heal();
        QVERIFY2(!boxes.isEmpty() && boxes[0].startsWith("書込みエラー: "), qPrintable(boxes.join(" | ")));
        QVERIFY2(boxes.filter("読み込み直して").isEmpty(), qPrintable(boxes.join(" | ")));
        QCOMPARE(dayRows(db, "2004/05/10"), QStringList{"2|0|21|振込|2000"});
        boxes.clear();
        QVERIFY(reactivate(s));
    }
    typeKeys({"F5"});
    if (dayHeld) {
        // The day's payment read beside the typed one; nothing saved yet.
        QCOMPARE(boxes, QStringList{"登録の確認: 04/05/10 の入金伝票 を読み込み直して、画面に表示しました。"});
        QCOMPARE(shownRows(), (QStringList{"1|山田商店|現金|5,000|", "2|佐藤商会|振込|2,000|"}));
        QCOMPARE(dayRows(db, "2004/05/10"), QStringList{"2|0|21|振込|2000"});
        boxes.clear();
        QVERIFY(reactivate(s));
        typeKeys({"F5"});
    }
    QCOMPARE(boxes, (QStringList{"登録の確認:  04/05/10 の入金伝票 を登録します。よろしいですか", "登録完了: データ  入金伝票 を登録しました。"}));
    QCOMPARE(dayRows(db, "2004/05/10"),
             dayHeld ? QStringList({"1|0|21|現金|5000", "2|1|21|振込|2000"}) : QStringList{"1|0|21|現金|5000"});
    answers.stop();
    setMessageSeam({});
}

// 売上一覧 is offered once a sales list is part of the program: it hands the
// row's customer (its own or carried), its closing day and the day to it;
// a row without a customer opens nothing.
void TestNden::salesListHandOverOnceTheListExists()
{
    ScreenRegistry::registerScreen(ScreenName::UriageList, [] { return new Screen(ScreenName::UriageList); });
    {
        Db db = fx->data();
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/10", {pay(1, "現金", 5000), carried("振込", 2000)})).why, PaymentRefusal::None);
    }
    s = open();
    QVERIFY(s->button("cmd元帳")->isEnabled());
    key(Qt::Key_F8);  // the cleared slip: no row
    QCOMPARE(ScreenRegistry::find(ScreenName::UriageList), nullptr);
    readDay("2004/05/10");
    grid()->setCurrentCell(1, C::k入金額);
    key(Qt::Key_F8);
    Screen* list = ScreenRegistry::find(ScreenName::UriageList);
    QVERIFY(list);
    QCOMPARE(G.gFormStack[0], ScreenName::Nden);
    QCOMPARE(G.gList顧客コード, QString("1"));
    QCOMPARE(G.gList顧客名, QString("山田商店"));
    QCOMPARE(G.gList締日, std::int16_t(20));
    QCOMPARE(G.gList基準日, QDate(2004, 5, 10));
}

QTEST_MAIN(TestNden)
#include "tst_nden.moc"

// The sales list screen driven by keys and the mouse on the worked book of
// the payment tests (customer 1 山田商店, closing day 20, with an opening
// balance, slips, the period tax and payments in May 2004): one customer's
// list with its figures against the ledger, the month buttons, the list of
// all customers, the hand-overs from the payment and the sales-slip
// screens, opening a row's slip, the print and invoice choices (a figure
// that is no number refuses the invoice), and a read that fails.
//
// With OZK_DOCS_DIR set, customer 1's list is saved there as UriageList.png.
#include "billing_screens.h"
#include "customer.h"
#include "report_preview.h"
#include "screen_driver.h"
#include "seikyu_list.h"
#include "seikyu_screens.h"
#include "spoiled_page.h"
#include "uden.h"
#include "uriage_list.h"

#include <QDir>
#include <QPointer>
#include <QPrinter>
#include <limits>

using namespace payfx;

namespace {

using L = SalesListScreen;

// The worked book with customer 1's and 2's payments of 05/10 and 05/11.
void buildPaidBook(DataFolderFixture& fx)
{
    buildBook(fx);
    Db db = fx.data();
    const 入金伝票 days[] = {
        day("2004/05/10", {pay(1, "現金", 5000), carried("振込", 2000), pay(2, "現金", 10000), discount(std::nullopt, 100)}),
        day("2004/05/11", {pay(1, "現金", 700)}),
    };
    for (const 入金伝票& d : days) QCOMPARE(Entry入金伝票(db, G, d).why, PaymentRefusal::None);
}

QList<ReportPreview*> previews()
{
    QList<ReportPreview*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) found << p;
    return found;
}

}  // namespace

class TestUriageList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerScreens();
        registerBillingScreens();
        registerBillingListScreen();
    }
    void init()
    {
        fx = std::make_unique<ScreenFixture>();
        Clock::setFixed(QDateTime(QDate(2004, 5, 25), QTime(17, 0, 0)));
        buildPaidBook(*fx);
        G.g自社年号 = "西暦";
        G.g自社請求書用紙 = "Ａ４白紙";
    }
    void cleanup()
    {
        for (ReportPreview* p : previews()) p->close();
        setReportPrintDialog({});
        fx.reset();
        Clock::reset();
    }

    void oneCustomerFromTheMenu();
    void monthSteps_data();
    void monthSteps();
    void allCustomers();
    void customerByCode();
    void handOverFromThePaymentScreen();
    void handOverFromTheSlipScreen();
    void monthStepsAfterTheBillingList();
    void longCustomerCodeIsKeptWhole();
    void rowOpensItsSlip();
    void invoiceNeedsNumbers();
    void invoiceOfTheList();
    void printChoice();
    void readFailureIsTold();
    void damagedWorkFileIsNamed();
    void sumsBeyondTheStoredFormAreTold_data();
    void sumsBeyondTheStoredFormAreTold();

private:
    L* open() { return fx->open<L>(ScreenName::UriageList); }
    L* shown() { return dynamic_cast<L*>(ScreenRegistry::find(ScreenName::UriageList)); }
    // The list as "date|number|name|amount|balance|伝票名" per row, as shown.
    QStringList shownRows()
    {
        QStringList out;
        BoundGrid* g = s->grid();
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cols;
            for (int c : {L::k日付, L::k伝票番号, L::k商品名, L::k金額, L::k残高, L::k伝票名}) cols << shownCell(g, r, c);
            out << cols.join('|');
        }
        return out;
    }
    QString figure(const char* name) { return s->figureBox(QString::fromUtf8(name))->text(); }
    QString figures()
    {
        QStringList f;
        for (const char* n : {"txt繰越", "txt売上計", "txt税計", "txt入金額", "txt入金値引", "txt残高", "txt伝票枚数"}) f << figure(n);
        return f.join('|');
    }
    // The screen opened on 山田商店's list of 2004/04/21 to 2004/05/20, read.
    void readYamadaList()
    {
        s = open();
        pickName(2);
        s->startBox()->setDate(QDate(2004, 4, 21));
        s->endBox()->setDate(QDate(2004, 5, 20));
        fx->click("cmd_ENT");
    }
    // Picks a name of the list with Down from the empty box, then Enter.
    void pickName(int index)
    {
        s->customerBox()->setFocus();
        for (int guard = 0; s->customerBox()->currentIndex() < index && guard < 10; ++guard) key(Qt::Key_Down);
        QCOMPARE(s->customerBox()->currentIndex(), index);
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->startBox());
    }
    // The ledger balance of a customer at the end of a day.
    Currency ledgerBalance(int customer, const QDate& end)
    {
        Db db = fx->data();
        return Get前回残高(db, customer, QDateTime(end.addDays(1), QTime(0, 0)));
    }

    std::unique_ptr<ScreenFixture> fx;
    L* s = nullptr;
};

// The menu's 売上一覧 opens the screen. 山田商店 chosen from the name list,
// a period typed, Enter in the end date reads: the opening balance inside
// the period counts in 繰越, slips, the slip's payment, payments and the
// period tax in ledger order, the balance after each row; the closing
// figure is the ledger's balance at the period end.
void TestUriageList::oneCustomerFromTheMenu()
{
    resetSharedState();  // the menu sets every path and setting itself
    MainMenu::setProgramDir(fx->dir.path());
    auto* menu = static_cast<MainMenu*>(ScreenRegistry::show(QString::fromUtf16(kMainMenuName)));
    QVERIFY(QTest::qWaitForWindowActive(menu));
    QVERIFY(menu->button("Command3")->isEnabled());
    QTest::mouseClick(menu->button("Command3"), Qt::LeftButton);
    s = shown();
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(s->windowTitle(), QString("売上一覧  ") + G.gCurrentDbTitle);
    QCOMPARE(s->customerBox()->items(), (QStringList{"佐藤商会", "鈴木工業", "山田商店"}));
    QCOMPARE(s->closingDay(), 0);
    QCOMPARE(figures(), QString("||||||"));

    pickName(2);
    QCOMPARE(s->customerCode(), QString("1"));
    typeDate(s->startBox(), "2004/04/21");
    QCOMPARE(QApplication::focusWidget(), s->endBox());
    typeDate(s->endBox(), "2004/05/20");
    QCOMPARE(shownRows(), (QStringList{
                              "04/05/01||売上期首|10,000|10,000|入金伝票",
                              "04/05/10|1|りんご|1,000|11,000|売上伝票",
                              "|| 伝票入金|-300|10,700|売上伝票",
                              "04/05/10||現金|-5,000|5,700|入金伝票",
                              "||振込|-2,000|3,700|入金伝票",
                              "04/05/11||現金|-700|3,000|入金伝票",
                              "04/05/12|4|りんご|1,000|4,000|売上伝票",
                              "04/05/20||消費税|100|4,100|入金伝票",
                          }));
    QVERIFY(s->grid()->hasFocus());
    QCOMPARE(figures(), QString("10,000|2,000|100|8,000|0|4,100|2"));
    QCOMPARE(s->figureBox("txt残高")->value(), std::optional(ledgerBalance(1, QDate(2004, 5, 20))));
    for (int c : {L::k顧客コード, L::k伝票区分, L::k行番号, L::k担当者, L::k商品コード, L::k入金額})
        QVERIFY(s->grid()->isColumnHidden(c));

    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty())
        QVERIFY(ScreenFixture::saveShot(s, dir + "/UriageList.png"));
}

void TestUriageList::monthSteps_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("wantFrom");
    QTest::addColumn<QString>("wantTo");
    QTest::addColumn<int>("rows");
    // Closing day 20: the period after the end, before the start.
    QTest::newRow("次月 of a billing period") << "2004/04/21" << "2004/05/20" << 1 << "2004/05/21" << "2004/06/20" << 0;
    QTest::newRow("前月 of a billing period") << "2004/05/21" << "2004/06/20" << -1 << "2004/04/21" << "2004/05/20" << 8;
    // Dates that are no billing period of day 20: the calendar months.
    QTest::newRow("次月 of a calendar month") << "2004/04/01" << "2004/04/30" << 1 << "2004/05/01" << "2004/05/31" << 8;
    QTest::newRow("前月 of a free period") << "2004/05/15" << "2004/06/03" << -1 << "2004/04/01" << "2004/04/30" << 0;
}

// 前月 and 次月 step the period by the customer's closing day and read it at
// once: each step's 繰越 is the ledger's balance before its start.
void TestUriageList::monthSteps()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, n);
    s = open();
    pickName(2);
    s->startBox()->setDate(dateFromText(from));
    s->endBox()->setDate(dateFromText(to));
    fx->click("cmd_ENT");
    QCOMPARE(s->closingDay(), 20);
    fx->click(n > 0 ? "cmdMonNext" : "cmdMonBef");
    QTEST(dateText(*s->startBox()->date()), "wantFrom");
    QTEST(dateText(*s->endBox()->date()), "wantTo");
    QTEST(s->grid()->rowCount(), "rows");
    const QDate start = *s->startBox()->date();
    const Currency before = ledgerBalance(1, start.addDays(-1));
    // The opening balance of 05/01 counts in 繰越 of the period holding it.
    const Currency opening = start <= QDate(2004, 5, 1) && *s->endBox()->date() >= QDate(2004, 5, 1) ? yen(10000) : yen(0);
    QCOMPARE(s->figureBox("txt繰越")->value(), std::optional(before + opening));
    QCOMPARE(s->figureBox("txt残高")->value(), std::optional(ledgerBalance(1, *s->endBox()->date())));
    QVERIFY(!s->readingPanel()->isShowing());
}

// No name: every customer's rows in ledger order, no balance column, no
// 繰越 (grey, as 残高); an invoice is not made from it.
void TestUriageList::allCustomers()
{
    s = open();
    s->startBox()->setDate(QDate(2004, 5, 10));
    s->endBox()->setDate(QDate(2004, 5, 10));
    fx->click("cmd_ENT");
    QCOMPARE(s->customerCode(), QString("0"));
    QCOMPARE(shownRows(), (QStringList{
                              "04/05/10|1|りんご|1,000||売上伝票",
                              "|| 伝票入金|-300||売上伝票",
                              "04/05/10|2|りんご|2,000||売上伝票",
                              "||　消費税|100||売上伝票",
                              "04/05/10|3|りんご|3,000||売上伝票",
                              "||　消費税|150||売上伝票",
                              "04/05/10||現金|-5,000||入金伝票",
                              "||振込|-2,000||入金伝票",
                              "||現金|-10,000||入金伝票",
                              "||入金値引き|-100||入金伝票",
                          }));
    QCOMPARE(figures(), QString("|6,000|250|17,300|100|-11,150|3"));
    const QColor grey(0xE0, 0xE0, 0xE0);
    QCOMPARE(s->figureBox("txt繰越")->palette().color(QPalette::Base), grey);
    QCOMPARE(s->figureBox("txt残高")->palette().color(QPalette::Base), grey);
    QVERIFY(s->figureBox("txt売上計")->palette().color(QPalette::Base) != grey);

    // A name in the box still refuses: the list read is of all customers.
    pickName(2);
    key(Qt::Key_F6);
    QVERIFY(s->invoicePanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->button("cmd請求書印刷_0"));
    fx->click("cmd請求書印刷_1");
    QVERIFY(!s->invoicePanel()->isVisible());
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QVERIFY(fx->messages.shown[0].text.startsWith("全顧客の一覧から請求書は作れません。"));
    QVERIFY(previews().isEmpty());
}

// Two customers named 山田商店: the one picked from the name list is
// listed, not its namesake. 顧客 takes the picked customer with its code
// and closing day at once and moves on to the period; 顧客50 puts the name
// into the box, its code following when the box is left.
void TestUriageList::customerByCode()
{
    {
        Db db = fx->data();
        addCustomer(db, 4, "山田商店", "やまだ", 5);
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/12", {pay(4, "振込", 40)})).why, PaymentRefusal::None);
    }
    s = open();
    QCOMPARE(s->customerBox()->items(), (QStringList{"佐藤商会", "鈴木工業", "山田商店", "山田商店"}));
    pickName(3);
    QCOMPARE(s->customerCode(), QString("4"));
    s->startBox()->setDate(QDate(2004, 5, 1));
    s->endBox()->setDate(QDate(2004, 5, 31));
    fx->click("cmd_ENT");
    QCOMPARE(s->closingDay(), 5);
    QCOMPARE(shownRows(), QStringList{"04/05/12||振込|-40|-40|入金伝票"});
    QCOMPARE(figures(), QString("0|0|0|40|0|-40|0"));

    ScreenFixture::withDialog([&] { key(Qt::Key_F3); }, [&](QDialog* d) { takeByReference(d, "鈴木"); });
    QVERIFY(reactivate(s));
    QCOMPARE(s->customerBox()->text(), QString("鈴木工業"));
    QCOMPARE(s->customerCode(), QString("3"));
    QCOMPARE(s->closingDay(), 0);
    QCOMPARE(QApplication::focusWidget(), s->startBox());
    fx->click("cmd_ENT");
    QCOMPARE(s->grid()->rowCount(), 5);
    QCOMPARE(figure("txt繰越"), QString("30,000"));

    ScreenFixture::withDialog([&] { key(Qt::Key_F4); }, [&](QDialog* d) {
        auto* b = d->findChild<QPushButton*>("cmd50_10");  // さ
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        auto* g = d->findChild<QTableView*>("Grid参照");
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
    });
    QVERIFY(reactivate(s));
    QCOMPARE(s->customerBox()->text(), QString("佐藤商会"));
    QCOMPARE(QApplication::focusWidget(), s->customerBox());
    QCOMPARE(s->customerCode(), QString("3"));
    key(Qt::Key_Return);
    QCOMPARE(s->customerCode(), QString("2"));
    fx->click("cmd_ENT");
    QCOMPARE(figure("txt繰越"), QString("20,000"));
}

// The payment screen's 売上一覧 on a row of 山田商店: the list opens on the
// customer loaded by its code, over the billing period of the day; the
// hand-over is taken once.
void TestUriageList::handOverFromThePaymentScreen()
{
    G.gOpen入金日 = QDate(2004, 5, 10);
    auto* nden = fx->open<PaymentSlipScreen>(ScreenName::Nden);
    QVERIFY(nden);
    QCOMPARE(nden->grid()->rowCount(), 4);
    nden->grid()->setFocus();
    nden->grid()->setCurrentCell(1, 0);
    key(Qt::Key_F8);
    s = shown();
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(G.gFormStack[0], ScreenName::Nden);
    QCOMPARE(s->customerBox()->text(), QString("山田商店"));
    QCOMPARE(s->customerCode(), QString("1"));
    QCOMPARE(s->closingDay(), 20);
    QCOMPARE(s->startBox()->date(), std::optional(QDate(2004, 4, 21)));
    QCOMPARE(s->endBox()->date(), std::optional(QDate(2004, 5, 20)));
    QCOMPARE(s->grid()->rowCount(), 8);
    QCOMPARE(figure("txt残高"), QString("4,100"));
    QVERIFY(G.gList顧客コード.isEmpty());
    QVERIFY(!G.gList基準日.isValid());

    // Another activation without a hand-over keeps what is shown.
    s->startBox()->setDate(QDate(2004, 1, 1));
    QVERIFY(reactivate(nden));
    QVERIFY(reactivate(s));
    QCOMPARE(s->startBox()->date(), std::optional(QDate(2004, 1, 1)));
    QCOMPARE(s->grid()->rowCount(), 8);
    // 戻る goes back to the payment screen.
    key(Qt::Key_F1);
    QCOMPARE(ScreenRegistry::find(ScreenName::UriageList), nullptr);
}

// The slip screen's 売上一覧 (F8) on slip 4 of 05/12: the list of its
// customer over the billing period of its closing day holding the date.
// The customer is named as stored, whatever the slip's name box shows.
void TestUriageList::handOverFromTheSlipScreen()
{
    G.gOpen売伝番号 = "4";
    auto* uden = fx->open<SalesSlipScreen>(ScreenName::Uden);
    QVERIFY(uden);
    QCOMPARE(uden->customerCode(), QString("1"));
    QVERIFY(uden->button("cmd元帳")->isEnabled());
    key(Qt::Key_F8);
    s = shown();
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(G.gFormStack[0], ScreenName::Uden);
    QCOMPARE(s->customerBox()->text(), QString("山田商店"));
    QCOMPARE(s->customerCode(), QString("1"));
    QCOMPARE(s->startBox()->date(), std::optional(QDate(2004, 4, 21)));
    QCOMPARE(s->endBox()->date(), std::optional(QDate(2004, 5, 20)));
    QCOMPARE(figures(), QString("10,000|2,000|100|8,000|0|4,100|2"));
    key(Qt::Key_F1);
    QVERIFY(reactivate(uden));

    // A new slip without a customer hands nothing over: the list stays as it was.
    fx->click("cmdクリア");
    QVERIFY(uden->customerCode().isEmpty() || uden->customerCode() == "0");
    key(Qt::Key_F8);
    s = shown();
    QVERIFY(s);
    QCOMPARE(s->grid()->rowCount(), 0);
    QVERIFY(G.gList顧客コード.isEmpty());
}

// The billing list's 売上一覧 (F8) hands over a customer and two dates, no
// closing day: the sales list takes the closing day of the customer it
// loads, so that 次月 and 前月 step from billing period to billing period
// of closing day 20, not by calendar months.
void TestUriageList::monthStepsAfterTheBillingList()
{
    auto* list = fx->open<BillingListScreen>(ScreenName::SeikyuList);
    QVERIFY(list);
    list->closingDayBox()->setFocus();
    type("20");
    key(Qt::Key_Return);
    QCOMPARE(list->startBox()->date(), std::optional(QDate(2004, 4, 21)));
    QCOMPARE(list->endBox()->date(), std::optional(QDate(2004, 5, 20)));
    QCOMPARE(list->grid()->rowCount(), 1);
    QCOMPARE(shownCell(list->grid(), 0, BillingListScreen::k名称), QString("山田商店"));
    clickCell(list->grid(), 0, BillingListScreen::k名称);
    key(Qt::Key_F8);
    s = shown();
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(s->customerCode(), QString("1"));
    QCOMPARE(s->closingDay(), 20);
    QCOMPARE(s->startBox()->date(), std::optional(QDate(2004, 4, 21)));
    QCOMPARE(s->endBox()->date(), std::optional(QDate(2004, 5, 20)));
    QCOMPARE(figure("txt残高"), QString("4,100"));

    // The billing list behind has month buttons of the same names.
    QTest::mouseClick(s->button("cmdMonNext"), Qt::LeftButton);
    QCOMPARE(s->startBox()->date(), std::optional(QDate(2004, 5, 21)));
    QCOMPARE(s->endBox()->date(), std::optional(QDate(2004, 6, 20)));
    QTest::mouseClick(s->button("cmdMonBef"), Qt::LeftButton);
    QTest::mouseClick(s->button("cmdMonBef"), Qt::LeftButton);
    QCOMPARE(s->startBox()->date(), std::optional(QDate(2004, 3, 21)));
    QCOMPARE(s->endBox()->date(), std::optional(QDate(2004, 4, 20)));
    QCOMPARE(s->figureBox("txt残高")->value(), std::optional(ledgerBalance(1, QDate(2004, 4, 20))));
    QVERIFY(fx->messages.shown.empty());
}

// 伝票 (F8, a double click) on the first row of a slip opens the slip; on
// its other rows the slip screen opens without a slip; on the first payment
// row of a date the payment screen opens on that date; on the next payment
// row of the date nothing happens.
void TestUriageList::rowOpensItsSlip()
{
    readYamadaList();
    clickCell(s->grid(), 6, L::k商品名, true);
    auto* uden = dynamic_cast<SalesSlipScreen*>(ScreenRegistry::find(ScreenName::Uden));
    QVERIFY(uden);
    QVERIFY(QTest::qWaitForWindowActive(uden));
    QCOMPARE(G.gFormStack[0], ScreenName::UriageList);
    QCOMPARE(uden->numberBox()->text(), QString("4"));
    key(Qt::Key_F1);
    QVERIFY(reactivate(s));

    s->grid()->setFocus();
    s->grid()->setCurrentCell(4, L::k商品名);  // 振込, the second payment row of 05/10
    key(Qt::Key_F8);
    QCOMPARE(ScreenRegistry::find(ScreenName::Nden), nullptr);
    s->grid()->setCurrentCell(3, L::k商品名);
    key(Qt::Key_F8);
    auto* nden = dynamic_cast<PaymentSlipScreen*>(ScreenRegistry::find(ScreenName::Nden));
    QVERIFY(nden);
    QVERIFY(QTest::qWaitForWindowActive(nden));
    QCOMPARE(nden->dateBox()->date(), std::optional(QDate(2004, 5, 10)));
    QCOMPARE(nden->grid()->rowCount(), 4);
    key(Qt::Key_F1);
    QVERIFY(reactivate(s));

    s->grid()->setFocus();
    s->grid()->setCurrentCell(2, L::k商品名);  // the payment taken on slip 1
    key(Qt::Key_F8);
    uden = dynamic_cast<SalesSlipScreen*>(ScreenRegistry::find(ScreenName::Uden));
    QVERIFY(uden);
    QVERIFY(QTest::qWaitForWindowActive(uden));
    QVERIFY(uden->customerCode().isEmpty());
}

// A figure box that holds no number stops the invoice with a message: the
// list not read yet, or cleared; with an empty name box the panel closes
// without a word.
void TestUriageList::invoiceNeedsNumbers()
{
    s = open();
    key(Qt::Key_F6);
    fx->click("cmd請求書印刷_1");
    QVERIFY(fx->messages.shown.empty());
    QVERIFY(!s->invoicePanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->customerBox());

    pickName(2);
    key(Qt::Key_F6);
    fx->click("cmd請求書印刷_1");
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QCOMPARE(fx->messages.shown[0].text,
             QString("繰越額 が数値ではないため、請求書を印刷できません。読込してから印刷してください。"));
    QVERIFY(previews().isEmpty());

    s->startBox()->setDate(QDate(2004, 4, 21));
    s->endBox()->setDate(QDate(2004, 5, 20));
    fx->click("cmd_ENT");
    fx->click("cmdMonNext");
    QCOMPARE(figure("txt売上計"), QString("0"));
    s->customerBox()->setFocus();
    fx->click("cmdクリア");
    QCOMPARE(figures(), QString("||||||"));
    QVERIFY(!s->startBox()->date());
    pickName(2);
    key(Qt::Key_F6);
    QTest::keyClick(s->button("cmd請求書印刷_0"), Qt::Key_Space);
    QCOMPARE(fx->messages.shown.size(), size_t(2));
    QVERIFY(fx->messages.shown[1].text.startsWith("繰越額 が数値ではないため"));
}

// The invoice of the list read: the header names the stored customer and
// carries the figures, 今回御請求額 the ledger balance at the period end;
// the A4 lines are the list. 印刷開始 asks first; No prints nothing.
void TestUriageList::invoiceOfTheList()
{
    {
        Db db = fx->data();
        db.exec(R"(UPDATE "顧客マスタ" SET "住所1" = '東京都港区', "敬称" = '様' WHERE "code" = 1)");
    }
    readYamadaList();
    G.g顧客コード = 2;
    G.g顧客名称 = "佐藤商会";

    G.g自社請求書用紙 = "専用102";
    key(Qt::Key_F6);
    fx->messages.queue(MsgAnswer::No);
    fx->click("cmd請求書印刷_0");
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QCOMPARE(fx->messages.shown[0].text, QString("請求書を印刷します。よろしいですか"));
    QVERIFY(s->printedInvoice().名称.isEmpty());

    G.g自社請求書用紙 = "Ａ４白紙";
    key(Qt::Key_F6);
    fx->click("cmd請求書印刷_1");
    QCOMPARE(fx->messages.shown.size(), size_t(1));  // a preview asks nothing
    QCOMPARE(s->printedInvoice().名称, QString("山田商店"));
    QCOMPARE(s->printedInvoice().住所1, QString("東京都港区"));
    QCOMPARE(s->printedInvoice().敬称, QString("様"));
    QCOMPARE(s->printedInvoice().開始日, QString("2004/04/21"));
    QCOMPARE(s->printedInvoice().終了日, QString("2004/05/20"));
    QCOMPARE(s->printedInvoice().繰越, yen(10000));
    QCOMPARE(s->printedInvoice().入金額, yen(8000));
    QCOMPARE(s->printedInvoice().残高, ledgerBalance(1, QDate(2004, 5, 20)));
    QCOMPARE(s->printedInvoice().行数, std::int16_t(8));
    QVERIFY(!s->invoicePanel()->isVisible());
}

// A data file written elsewhere may hold a customer code past 2147483647
// (this program gives none). It is read whole, never as the customer its
// low 32 bits name (4294967297 is not customer 1): the month-end billing
// list shows it with its balance, the bulk run bills it, and F8 opens its
// sales list, whose invoice names it.
void TestUriageList::longCustomerCodeIsKeptWhole()
{
    const qint64 far = 4294967297;
    {
        Db db = fx->data();
        db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "締日", "住所1") VALUES (?, ?, ?, 31, ?))",
                {far, QString("遠方商事"), QString("えんぽう"), QString("北海道札幌市")});
        db.exec(R"(INSERT INTO "顧客元帳" ("顧客コード", "日付", "伝票番号", "伝票区分", "行番号", "商品名", "数量", "単価",
                                           "金額", "税区分", "残高")
                   VALUES (?, '2004/04/10 10:00:00', 90, 1, 1, ?, ?, ?, ?, '非課税', ?))",
                {far, QString("机"), yen(1).toDb(), yen(4000).toDb(), yen(4000).toDb(), yen(4000).toDb()});
    }
    auto* list = fx->open<BillingListScreen>(ScreenName::SeikyuList);
    QVERIFY(list);
    list->closingDayBox()->setFocus();
    type("31");
    key(Qt::Key_Return);
    QCOMPARE(list->endBox()->date(), std::optional(QDate(2004, 4, 30)));
    BoundGrid* g = list->grid();
    int row = -1;
    for (int r = 0; r < g->rowCount(); ++r)
        if (shownCell(g, r, BillingListScreen::k名称) == "遠方商事") row = r;
    QVERIFY(row >= 0);
    QCOMPARE(shownCell(g, row, BillingListScreen::kCode), QString("4294967297"));
    QCOMPARE(shownCell(g, row, BillingListScreen::k金額), QString("4,000"));

    clickCell(g, row, BillingListScreen::kPrn);
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fx->dir.filePath("invoices.pdf"));
        return true;
    });
    QStringList billed;
    list->setInvoiceObserver([&](qint64 customer, const InvoiceHeader& h, const Report&) {
        billed << QStringLiteral("%1 %2 %3 %4").arg(customer).arg(h.名称, h.住所1, h.残高.toString());
    });
    key(Qt::Key_F7);
    fx->click("cmd印刷開始");
    QCOMPARE(billed, QStringList{"4294967297 遠方商事 北海道札幌市 4000"});

    clickCell(g, row, BillingListScreen::k名称);
    key(Qt::Key_F8);
    s = shown();
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(s->customerCode(), QString("4294967297"));
    QCOMPARE(s->customerBox()->text(), QString("遠方商事"));
    QCOMPARE(shownRows(), QStringList{"04/04/10|90|机|4,000|4,000|売上伝票"});
    QCOMPARE(figure("txt残高"), QString("4,000"));
    key(Qt::Key_F6);
    fx->click("cmd請求書印刷_1");
    QCOMPARE(s->printedInvoice().名称, QString("遠方商事"));
    QCOMPARE(s->printedInvoice().残高, yen(4000));
    QVERIFY(fx->messages.shown.empty());
}

// 印刷 shows the print choice on 印刷開始; Esc hides it; 印刷プレビュー shows
// the list report under the screen's customer, period and figures.
void TestUriageList::printChoice()
{
    readYamadaList();
    key(Qt::Key_F7);
    QVERIFY(s->printPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_0"));
    key(Qt::Key_Escape);
    QVERIFY(!s->printPanel()->isVisible());
    QVERIFY(shown());
    key(Qt::Key_F7);
    fx->click("Command1_1");
    QVERIFY(!s->printPanel()->isVisible());
    QCOMPARE(previews().size(), 1);
    QPointer<ReportPreview> preview = previews().first();
    QCOMPARE(preview->windowTitle(), QString("売上一覧"));
    QCOMPARE(preview->pageCount(), 1);
    QCOMPARE(s->printedList().顧客名, QString("山田商店"));
    QCOMPARE(s->printedList().開始日, QString("2004/04/21"));
    QCOMPARE(s->printedList().終了日, QString("2004/05/20"));
    QCOMPARE(s->printedList().繰越, QString("10,000"));
    QCOMPARE(s->printedList().残高, QString("4,100"));
    QCOMPARE(s->printedList().伝票枚数, QString("2"));
    preview->close();

    QVERIFY(reactivate(s));
    int dialogs = 0;
    const QString out = fx->dir.filePath("printed.pdf");
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    key(Qt::Key_F7);
    QTest::keyClick(s->button("Command1_0"), Qt::Key_Space);
    QCOMPARE(dialogs, 1);
    QVERIFY(QFile::exists(out));
    QVERIFY(fx->messages.shown.empty());

    key(Qt::Key_Escape);
    QCOMPARE(ScreenRegistry::find(ScreenName::UriageList), nullptr);
}

// A ledger that cannot be read is told to the operator; the list and its
// figures are left empty, so no invoice is made from an earlier reading.
void TestUriageList::readFailureIsTold()
{
    readYamadaList();
    QCOMPARE(s->grid()->rowCount(), 8);
    {
        Db db = fx->data();
        db.exec(R"(ALTER TABLE "顧客元帳" RENAME TO "顧客元帳_old")");
    }
    fx->click("cmdMonBef");
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QVERIFY2(fx->messages.shown[0].text.startsWith("顧客元帳 を読み込めませんでした。"), qPrintable(fx->messages.shown[0].text));
    QCOMPARE(s->grid()->rowCount(), 0);
    QCOMPARE(figures(), QString("||||||"));
    QVERIFY(!s->readingPanel()->isShowing());
    key(Qt::Key_F6);
    fx->click("cmd請求書印刷_1");
    QCOMPARE(fx->messages.shown.size(), size_t(2));
    QVERIFY(fx->messages.shown[1].text.startsWith("繰越額 が数値ではないため"));
}

// The work file's schema spoiled while the list is open: 読込 tells in
// Japanese that the work file is damaged and is made again at the next
// start; SQLite's words for the attaching, which named the data file, are
// not what the operator reads. The grid, whose own connection still holds
// the earlier reading's pages, shows none of its rows.
void TestUriageList::damagedWorkFileIsNamed()
{
    readYamadaList();
    QCOMPARE(s->grid()->rowCount(), 8);
    QVERIFY(spoilSchemaPage(G.gWorkFile));
    fx->click("cmd_ENT");
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    const QString told = fx->messages.shown[0].text;
    QVERIFY2(told.startsWith("顧客元帳 を読み込めませんでした。\r\n理由: ワークファイル「" + QDir::toNativeSeparators(G.gWorkFile)
                             + "」が壊れています。"),
             qPrintable(told));
    QVERIFY2(told.contains("もう一度起動してください"), qPrintable(told));
    QVERIFY2(!told.contains("復元"), qPrintable(told));
    QVERIFY2(!told.contains(QDir::toNativeSeparators(G.gDataFile)), qPrintable(told));
    QVERIFY2(!told.contains("unable to open"), qPrintable(told));
    QCOMPARE(figures(), QString("||||||"));
    QCOMPARE(s->grid()->rowCount(), 0);
}

void TestUriageList::sumsBeyondTheStoredFormAreTold_data()
{
    QTest::addColumn<bool>("oneCustomer");
    // Two customers' sales of June past what 64 bits hold: the database's
    // sum of all customers cannot be formed. Customer 1's sales and period
    // tax each fit, their closing figure does not.
    QTest::newRow("the sum of all customers") << false;
    QTest::newRow("one customer's closing figure") << true;
}

// A list whose sums cannot be formed exactly tells the operator in
// Japanese and shows no figures; nothing is thrown past the screen.
void TestUriageList::sumsBeyondTheStoredFormAreTold()
{
    QFETCH(bool, oneCustomer);
    const qint64 big = std::numeric_limits<qint64>::max() / 2 + 1;
    {
        Db db = fx->data();
        for (const auto& [customer, kind] : {std::pair{1, 1}, std::pair{oneCustomer ? 1 : 2, oneCustomer ? 15 : 1}})
            db.exec(R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "金額", "税区分")
                       VALUES (NULL, ?, '2004/06/05 10:00:00', 0, ?, 'x', ?, '外税'))",
                    {customer, kind, big});
    }
    s = open();
    if (oneCustomer) pickName(2);
    s->startBox()->setDate(QDate(2004, 6, 1));
    s->endBox()->setDate(QDate(2004, 6, 30));
    fx->click("cmd_ENT");
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    const QString told = fx->messages.shown[0].text;
    QVERIFY2(told.startsWith("顧客元帳 を読み込めませんでした。"), qPrintable(told));
    QVERIFY2(told.contains("金額または合計が、このプログラムで正確に計算できる範囲を超えます。"), qPrintable(told));
    QCOMPARE(s->grid()->rowCount(), 0);
    QCOMPARE(figures(), QString("||||||"));
}

QTEST_MAIN(TestUriageList)
#include "tst_uriage_list.moc"

// The payment list screen driven by keys and the mouse on the worked book
// with its payments: the list in date and in customer order, the customer
// chosen by code (two customers of one name), the period's defaults and
// month buttons, opening a row's slip on the payment or the sales-slip
// screen, the lookups into the name box, the print choice, and Esc.
//
// With OZK_DOCS_DIR set, the May list is saved there as payment-list.png.
#include "report_preview.h"
#include "screen_driver.h"
#include "spoiled_page.h"
#include "uden.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QPrinter>

using namespace payfx;

namespace {

using L = PaymentListScreen;

// The worked book with the worked day of 2004/05/10 saved, a payment of
// customer 1 on 05/11, and payments of 1 yen on 04/30 (customer 2) and
// 06/01 (customer 3), outside May.
void buildPaidBook(DataFolderFixture& fx)
{
    buildBook(fx);
    Db db = fx.data();
    const 入金伝票 days[] = {
        day("2004/05/10", {pay(1, "現金", 5000), carried("振込", 2000), pay(2, "現金", 10000),
                           discount(std::nullopt, 100), pay(3, "振込", 3000)}),
        day("2004/05/11", {pay(1, "現金", 700)}),
        day("2004/04/30", {pay(2, "現金", 1)}),
        day("2004/06/01", {pay(3, "現金", 1)}),
    };
    for (const 入金伝票& d : days) QCOMPARE(Entry入金伝票(db, G, d).why, PaymentRefusal::None);
}

}  // namespace

class TestNyukinList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerScreens(); }
    void init()
    {
        fx = std::make_unique<ScreenFixture>();
        Clock::setFixed(QDateTime(QDate(2004, 5, 10), QTime(17, 0, 0)));
        buildPaidBook(*fx);
        G.g自社年号 = "西暦";
    }
    void cleanup()
    {
        setReportPrintDialog({});
        fx.reset();
        Clock::reset();
    }

    void listInBothOrders();
    void customerChosenByCode();
    void periodDefaultsAndMonthButtons();
    void rowOpensItsSlip();
    void lookupsIntoTheNameBox_data();
    void lookupsIntoTheNameBox();
    void printChoice();
    void escapeUnloads();
    void failedReadShowsNoEarlierList();

private:
    L* open() { return fx->open<L>(ScreenName::NyukinList); }
    // The list as "shown date|name|kind|amount|balance|slip kind" per row.
    QStringList shownRows()
    {
        QStringList out;
        BoundGrid* g = s->grid();
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cols;
            for (int c : {L::k表示日付, L::k名称, L::k金種, L::k入金額, L::k残高, L::k伝票区分}) cols << shownCell(g, r, c);
            out << cols.join('|');
        }
        return out;
    }
    void setPeriod(const QString& from, const QString& to)
    {
        typeDate(s->startBox(), from);
        QCOMPARE(QApplication::focusWidget(), s->endBox());
        typeDate(s->endBox(), to);
        QCOMPARE(QApplication::focusWidget(), s->orderBox());
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ScreenFixture> fx;
    L* s = nullptr;
};

// May for all customers, by date: a date shown only where it changes; then
// by the customers' readings (さとう, すずき, やまだ). Enter walks the period,
// the order and the customer round.
void TestNyukinList::listInBothOrders()
{
    s = open();
    QCOMPARE(s->windowTitle(), QString("入金一覧  "));
    QCOMPARE(s->grid()->rowCount(), 0);
    QVERIFY(!s->startBox()->date() && !s->endBox()->date());
    QCOMPARE(s->orderBox()->text(), QString("日付順"));
    QCOMPARE(s->orderBox()->items(), (QStringList{"日付順", "顧客順"}));
    QCOMPARE(s->customerBox()->text(), QString());
    QCOMPARE(s->customerBox()->items(), (QStringList{"佐藤商会", "鈴木工業", "山田商店"}));
    QCOMPARE(QApplication::focusWidget(), s->customerBox());

    setPeriod("2004/05/01", "2004/05/31");
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->customerBox());
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->startBox());
    fx->click("cmd_ENT");
    const QStringList byDate{
        "2004/05/10|山田商店| 伝票入金|300|10,700|売上伝票", "2004/05/10|山田商店|現金|5,000|5,700|入金伝票",
        "|山田商店|振込|2,000|3,700|入金伝票",               "|佐藤商会|現金|10,000|12,099|入金伝票",
        "|佐藤商会|入金値引き|100|11,999|入金伝票",          "|鈴木工業|振込|3,000|30,150|入金伝票",
        "2004/05/11|山田商店|現金|700|3,000|入金伝票"};
    QCOMPARE(shownRows(), byDate);
    QCOMPARE(s->totalBox()->text(), QString("21,100"));
    QVERIFY(s->grid()->hasFocus());
    for (int c : {L::kチェック, L::k日付, L::k顧客コード, L::k伝票番号}) QVERIFY(s->grid()->isColumnHidden(c));

    s->orderBox()->setFocus();
    key(Qt::Key_Down);
    QCOMPARE(s->orderBox()->text(), QString("顧客順"));
    fx->click("cmd_ENT");
    QCOMPARE(shownRows(), (QStringList{
                              "2004/05/10|佐藤商会|現金|10,000|12,099|入金伝票", "|佐藤商会|入金値引き|100|11,999|入金伝票",
                              "|鈴木工業|振込|3,000|30,150|入金伝票", "2004/05/10|山田商店| 伝票入金|300|10,700|売上伝票",
                              "2004/05/10|山田商店|現金|5,000|5,700|入金伝票", "|山田商店|振込|2,000|3,700|入金伝票",
                              "2004/05/11|山田商店|現金|700|3,000|入金伝票"}));
    QCOMPARE(s->totalBox()->text(), QString("21,100"));

    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty()) {
        s->orderBox()->setText("日付順", false);
        fx->click("cmd_ENT");
        QVERIFY(ScreenFixture::saveShot(s, dir + "/payment-list.png"));
    }
}

// Two customers named 山田商店: the one picked from the list is listed, not
// its namesake; a typed name stands for the customer of that name, also one
// off the list (stored since it was read) and only under a code past
// 2147483647 (a file written elsewhere), which the list takes whole; a name
// no customer bears lists nothing and totals 0.
void TestNyukinList::customerChosenByCode()
{
    {
        Db db = fx->data();
        addCustomer(db, 4, "山田商店", "やまだ");
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/12", {pay(4, "振込", 40)})).why, PaymentRefusal::None);
    }
    s = open();
    QCOMPARE(s->customerBox()->items(), (QStringList{"佐藤商会", "鈴木工業", "山田商店", "山田商店"}));
    {
        Db db = fx->data();
        addCustomer(db, 5, "遠方商事", "えんぽう");
        QCOMPARE(Entry入金伝票(db, G, day("2004/05/13", {pay(5, "現金", 70)})).why, PaymentRefusal::None);
        db.exec(R"(UPDATE "顧客マスタ" SET "code" = 4294967297 WHERE "code" = 5)");
        db.exec(R"(UPDATE "顧客元帳" SET "顧客コード" = 4294967297 WHERE "顧客コード" = 5)");
    }
    setPeriod("2004/05/01", "2004/05/31");
    s->customerBox()->setFocus();
    for (int guard = 0; s->customerBox()->currentIndex() < 3 && guard < 10; ++guard) key(Qt::Key_Down);
    QCOMPARE(s->customerBox()->currentIndex(), 3);
    fx->click("cmd_ENT");
    QCOMPARE(shownRows(), QStringList{"2004/05/12|山田商店|振込|40|-40|入金伝票"});
    QCOMPARE(s->totalBox()->text(), QString("40"));

    s->customerBox()->setFocus();
    QTest::keyClick(s->customerBox(), Qt::Key_A, Qt::ControlModifier);
    typeJapanese("鈴木工業");
    fx->click("cmd_ENT");
    QCOMPARE(shownRows(), QStringList{"2004/05/10|鈴木工業|振込|3,000|30,150|入金伝票"});

    s->customerBox()->setFocus();
    QTest::keyClick(s->customerBox(), Qt::Key_A, Qt::ControlModifier);
    typeJapanese("遠方商事");
    fx->click("cmd_ENT");
    QCOMPARE(shownRows(), QStringList{"2004/05/13|遠方商事|現金|70|-70|入金伝票"});

    s->customerBox()->setFocus();
    QTest::keyClick(s->customerBox(), Qt::Key_A, Qt::ControlModifier);
    typeJapanese("山田");
    fx->click("cmd_ENT");
    QCOMPARE(s->grid()->rowCount(), 0);
    QCOMPARE(s->totalBox()->text(), QString("0"));
}

// 読込 with both period boxes empty reads the current month; with only the
// start, the end of its month; leaving an empty box fills the current
// month's first or last day; 前月 and 次月 make the period a whole month
// around the start's month, and do nothing while a box is empty.
void TestNyukinList::periodDefaultsAndMonthButtons()
{
    s = open();
    fx->click("cmdMonBef");
    QVERIFY(!s->startBox()->date());
    fx->click("cmd_ENT");
    QCOMPARE(s->startBox()->date(), std::optional(QDate(2004, 5, 1)));
    QCOMPARE(s->endBox()->date(), std::optional(QDate(2004, 5, 31)));
    QCOMPARE(s->grid()->rowCount(), 7);

    s->startBox()->setDate(QDate(2004, 2, 10));
    s->endBox()->clear();
    fx->click("cmd_ENT");
    QCOMPARE(s->endBox()->date(), std::optional(QDate(2004, 2, 29)));
    QCOMPARE(s->grid()->rowCount(), 0);
    QCOMPARE(s->totalBox()->text(), QString("0"));

    s->startBox()->setDate(QDate(2004, 3, 15));
    s->endBox()->setDate(QDate(2004, 4, 14));
    fx->click("cmdMonBef");
    QCOMPARE(s->startBox()->date(), std::optional(QDate(2004, 2, 1)));
    QCOMPARE(s->endBox()->date(), std::optional(QDate(2004, 2, 29)));
    fx->click("cmdMonNext");
    fx->click("cmdMonNext");
    fx->click("cmdMonNext");
    QCOMPARE(s->startBox()->date(), std::optional(QDate(2004, 5, 1)));
    QCOMPARE(s->endBox()->date(), std::optional(QDate(2004, 5, 31)));
    QCOMPARE(s->grid()->rowCount(), 7);
    fx->click("cmdMonBef");
    QCOMPARE(shownRows(), QStringList{"2004/04/30|佐藤商会|現金|1|-1|入金伝票"});
    QVERIFY(!s->readingPanel()->isShowing());

    for (DateBox* box : {s->startBox(), s->endBox()}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QCOMPARE(s->startBox()->date(), std::optional(QDate(2004, 5, 1)));
    QCOMPARE(s->endBox()->date(), std::optional(QDate(2004, 5, 31)));
}

// 伝票 (a double click, or F8) opens the slip of the row: a payment row the
// payment slip screen on its day, a payment taken on a sales slip the
// sales-slip screen on that slip; each pushes the list, so 戻る comes back.
void TestNyukinList::rowOpensItsSlip()
{
    s = open();
    setPeriod("2004/05/01", "2004/05/31");
    fx->click("cmd_ENT");
    clickCell(s->grid(), 2, L::k名称, true);
    auto* slip = dynamic_cast<PaymentSlipScreen*>(ScreenRegistry::find(ScreenName::Nden));
    QVERIFY(slip);
    QVERIFY(QTest::qWaitForWindowActive(slip));
    QCOMPARE(G.gFormStack[0], ScreenName::NyukinList);
    QCOMPARE(slip->dateBox()->date(), std::optional(QDate(2004, 5, 10)));
    QCOMPARE(slip->grid()->rowCount(), 5);
    QVERIFY(!G.gOpen入金日.isValid());
    key(Qt::Key_F1);
    QCOMPARE(ScreenRegistry::find(ScreenName::Nden), nullptr);

    QVERIFY(reactivate(s));
    s->grid()->setFocus();
    s->grid()->setCurrentCell(0, L::k名称);
    key(Qt::Key_F8);
    auto* uden = dynamic_cast<SalesSlipScreen*>(ScreenRegistry::find(ScreenName::Uden));
    QVERIFY(uden);
    QVERIFY(QTest::qWaitForWindowActive(uden));
    QCOMPARE(uden->numberBox()->text(), QString("1"));
    QCOMPARE(uden->numberBoxNamed("txt入金")->value(), std::optional(yen(300)));
    QVERIFY(G.gOpen売伝番号.isEmpty());
}

void TestNyukinList::lookupsIntoTheNameBox_data()
{
    QTest::addColumn<bool>("byKana");
    QTest::addColumn<bool>("choose");
    QTest::newRow("顧客, chosen") << false << true;
    QTest::newRow("顧客, closed") << false << false;
    QTest::newRow("顧客50, chosen") << true << true;
}

// 顧客 and 顧客50 put the chosen customer's name into the name box, standing
// for its code; 顧客 then moves on to the period, 顧客50 stays in the box.
// The list is read with 読込 only.
void TestNyukinList::lookupsIntoTheNameBox()
{
    QFETCH(bool, byKana);
    QFETCH(bool, choose);
    {
        Db db = fx->data();
        addCustomer(db, 4, "鈴木工業", "すずき");  // a namesake listed after customer 3
    }
    s = open();
    ScreenFixture::withDialog([&] { key(byKana ? Qt::Key_F4 : Qt::Key_F3); }, [&](QDialog* d) {
        if (!choose) {
            closeLookup(d);
        } else if (byKana) {
            auto* b = d->findChild<QPushButton*>("cmd50_12");  // す
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
            auto* g = d->findChild<QTableView*>("Grid参照");
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Return);
        } else {
            takeByReference(d, "鈴木");
        }
    });
    QVERIFY(reactivate(s));
    QCOMPARE(s->customerBox()->text(), choose ? QString("鈴木工業") : QString());
    QCOMPARE(QApplication::focusWidget(),
             choose && !byKana ? static_cast<QWidget*>(s->startBox()) : static_cast<QWidget*>(s->customerBox()));
    QCOMPARE(s->grid()->rowCount(), 0);
    if (!choose) return;
    s->startBox()->setDate(QDate(2004, 5, 1));
    s->endBox()->setDate(QDate(2004, 6, 30));
    fx->click("cmd_ENT");
    QCOMPARE(shownRows(), (QStringList{"2004/05/10|鈴木工業|振込|3,000|30,150|入金伝票",
                                       "2004/06/01|鈴木工業|現金|1|33,299|入金伝票"}));
}

// 印刷 shows the print choice with the cursor on 印刷開始; Esc or キャンセル
// hides it and prints nothing; 印刷プレビュー shows the list under the
// screen's customer, period and total; 印刷開始 prints after the printer
// dialog.
void TestNyukinList::printChoice()
{
    s = open();
    setPeriod("2004/05/01", "2004/05/31");
    s->customerBox()->setFocus();
    typeJapanese("山田商店");
    fx->click("cmd_ENT");
    QCOMPARE(s->totalBox()->text(), QString("8,000"));
    int dialogs = 0;
    const QString out = fx->dir.filePath("printed.pdf");
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    auto previews = [] {
        QList<ReportPreview*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible()) found << p;
        return found;
    };

    key(Qt::Key_F7);
    QVERIFY(s->printPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_0"));
    key(Qt::Key_Escape);
    QVERIFY(!s->printPanel()->isVisible());
    QVERIFY(ScreenRegistry::find(ScreenName::NyukinList));
    key(Qt::Key_F7);
    fx->click("Command1_2");
    QVERIFY(!s->printPanel()->isVisible());
    QCOMPARE(dialogs, 0);
    QVERIFY(previews().isEmpty());

    key(Qt::Key_F7);
    fx->click("Command1_1");
    QVERIFY(!s->printPanel()->isVisible());
    QCOMPARE(previews().size(), 1);
    QPointer<ReportPreview> preview = previews().first();
    QCOMPARE(preview->windowTitle(), QString("入金一覧"));
    QCOMPARE(preview->pageCount(), 1);
    QCOMPARE(s->printedList().顧客名, QString("山田商店"));
    QCOMPARE(s->printedList().開始日, QString("2004/05/01"));
    QCOMPARE(s->printedList().終了日, QString("2004/05/31"));
    QCOMPARE(s->printedList().合計, QString("8,000"));
    preview->close();
    QTRY_VERIFY(preview.isNull() || !preview->isVisible());

    QVERIFY(reactivate(s));
    key(Qt::Key_F7);
    QTest::keyClick(s->button("Command1_0"), Qt::Key_Space);
    QCOMPARE(dialogs, 1);
    QVERIFY(QFile::exists(out));
    QVERIFY(!s->printPanel()->isVisible());
}

// Esc unloads the screen at once.
void TestNyukinList::escapeUnloads()
{
    s = open();
    key(Qt::Key_Escape);
    QCOMPARE(ScreenRegistry::find(ScreenName::NyukinList), nullptr);
}

// The work file's schema spoiled after May was read: the next 読込 is told
// once, and neither May's rows (which the grid's own connection still has
// cached) nor its total stay on show.
void TestNyukinList::failedReadShowsNoEarlierList()
{
    s = open();
    setPeriod("2004/05/01", "2004/05/31");
    fx->click("cmd_ENT");
    QCOMPARE(s->grid()->rowCount(), 7);
    QCOMPARE(s->totalBox()->text(), QString("21,100"));
    QVERIFY(spoilSchemaPage(G.gWorkFile));
    fx->click("cmd_ENT");
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QVERIFY2(fx->messages.shown[0].text.startsWith("入金一覧 を読み込めませんでした。"), qPrintable(fx->messages.shown[0].text));
    QCOMPARE(s->grid()->rowCount(), 0);
    QCOMPARE(s->totalBox()->text(), QString());
}

QTEST_MAIN(TestNyukinList)
#include "tst_nyukin_list.moc"

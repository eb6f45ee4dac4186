// The estimate list screen driven by keys and the mouse: reading by period
// and by customer, the order, the month buttons, the period boxes' keys,
// ticking and deleting, the hand-overs with the estimate screen, the
// customer lookup, printing and previewing, Esc.
//
// With OZK_SHOTS set to a folder, the list is saved there as
// estimate-list.png (the picture in docs/ comes from it).
#include "mitumori_driver.h"
#include "spoiled_page.h"

#include <QLineEdit>
#include <QTableView>

using namespace estfx;
using namespace mitumori;

namespace {

// The listed estimate numbers, in list order.
QStringList listed(EstimateListScreen* s)
{
    QStringList n;
    BoundGrid* g = s->grid();
    for (int r = 0; r < g->rowCount(); ++r) n << g->value(r, "伝票番号").toString();
    return n;
}

void doubleClickRow(BoundGrid* g, int row)
{
    const QPoint at = g->visualRect(g->model()->index(row, 4)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

class TestMitumoriList : public QObject {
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
        G.g自社顧客登録 = false;
        G.g自社商品登録 = false;
        Db db = d->data();
        addCustomer(db, 1, "山田商店", {{"ふりがな", "やまだ"}});
        addCustomer(db, 2, "佐藤商会", {{"ふりがな", "さとう"}});
        codeName(db, "見積ランク", "01", "A");
        codeName(db, "見積ランク", "02", "B");
        struct Stored {
            int number;
            const char* date;
            const char* name;
            qint64 price;
            const char* rank;
        };
        const Stored stored[] = {{1, "2024/04/20", "山田商店", 1000, "B"}, {2, "2024/05/01", "佐藤商会", 2000, "A"},
                                 {3, "2024/05/12", "山田商店", 3000, "A"}, {4, "2024/05/31", "山田商店", 0, "B"},
                                 {5, "2024/06/03", "山田商店", 5000, ""}};
        for (const Stored& s : stored) {
            見積書 e = estimate(s.number, s.date, s.name, {item("品物", 1, s.price)});
            e.ランク = s.rank;
            e.担当者 = "鈴木";
            QCOMPARE(Entry見積書(db, G, e), EstimateRefusal::None);
        }
    }
    void cleanup() { d.reset(); }

    void periodCustomerAndMonths();
    void periodBoxesKeys();
    void orderTicksAndDelete();
    void handOversWithTheEstimateScreen();
    void customerLookup();
    void printAndPreview();
    void unreadableListPrintsNothing_data();
    void unreadableListPrintsNothing();
    void failedReadShowsNoEarlierList();

private:
    std::unique_ptr<Driver> d;
};

void TestMitumoriList::periodCustomerAndMonths()
{
    EstimateListScreen* s = d->openList();
    BoundGrid* g = s->grid();
    QCOMPARE(s->windowTitle(), QString("見積一覧  "));
    QCOMPARE(g->rowCount(), 0);
    QCOMPARE(s->orderBox()->items(), (QStringList{"日付順", "ランク順", "担当者順"}));
    QCOMPARE(s->nameBox()->items(), (QStringList{"佐藤商会", "山田商店"}));  // in ふりがな order

    // 読込 with both period boxes empty: the current month, every customer.
    d->click(s->button("cmd_ENT"));
    QCOMPARE(s->fromBox()->text(), QString("24/05/01"));
    QCOMPARE(s->toBox()->text(), QString("24/05/31"));
    QCOMPARE(listed(s), (QStringList{"2", "3", "4"}));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));
    QCOMPARE(g->model()->index(0, 1).data().toString(), QString("24/05/01"));
    QCOMPARE(g->model()->index(1, 6).data().toString(), QString("3,300"));
    QCOMPARE(g->model()->index(2, 6).data().toString(), QString());  // the grid shows no zero

    // One customer's name from the list; the order box left empty reads "日付順".
    Driver::choose(s->nameBox(), "山田商店");
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->orderBox());
    key(Qt::Key_Return);
    QCOMPARE(s->orderBox()->text(), QString("日付順"));
    d->click(s->button("cmd_ENT"));
    QCOMPARE(listed(s), (QStringList{"3", "4"}));
    if (const QByteArray shots = qgetenv("OZK_SHOTS"); !shots.isEmpty())
        QVERIFY(ScreenFixture::saveShot(s, QString::fromLocal8Bit(shots) + "/estimate-list.png"));

    // 前月 and 次月: whole calendar months.
    d->click(s->button("cmdMonBef"));
    QCOMPARE(s->fromBox()->text(), QString("24/04/01"));
    QCOMPARE(s->toBox()->text(), QString("24/04/30"));
    QCOMPARE(listed(s), QStringList{"1"});
    d->click(s->button("cmdMonNext"));
    d->click(s->button("cmdMonNext"));
    QCOMPARE(s->toBox()->text(), QString("24/06/30"));
    QCOMPARE(listed(s), QStringList{"5"});

    // Delete empties the name: every customer again. A month button with
    // an empty period box does nothing.
    Driver::focus(s->nameBox());
    key(Qt::Key_Delete);
    QCOMPARE(s->nameBox()->text(), QString());
    s->toBox()->clear();
    d->click(s->button("cmdMonBef"));
    QCOMPARE(s->fromBox()->text(), QString("24/06/01"));
    QCOMPARE(listed(s), QStringList{"5"});
    // クリア: the list, the period and the order emptied.
    key(Qt::Key_F9);
    QCOMPARE(g->rowCount(), 0);
    QCOMPARE(s->fromBox()->text(), QString());
    QCOMPARE(s->orderBox()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), s->nameBox());
}

// Leaving an empty start box gives the first of the month; Enter in the end
// box completes it and reads; an end date alone bounds the list above.
void TestMitumoriList::periodBoxesKeys()
{
    EstimateListScreen* s = d->openList();
    Driver::focus(s->fromBox());
    key(Qt::Key_Return);
    QCOMPARE(s->fromBox()->text(), QString("24/05/01"));
    QCOMPARE(QApplication::focusWidget(), s->toBox());
    type("240512");
    key(Qt::Key_Return);
    QCOMPARE(listed(s), (QStringList{"2", "3"}));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->grid()));

    s->fromBox()->clear();
    Driver::focus(s->toBox());
    key(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), s->fromBox());
    Driver::focus(s->grid());
    s->fromBox()->clear();
    d->click(s->button("cmd_ENT"));
    QCOMPARE(listed(s), (QStringList{"1", "2", "3"}));
    Driver::focus(s->toBox());
    key(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), s->nameBox());
}

void TestMitumoriList::orderTicksAndDelete()
{
    EstimateListScreen* s = d->openList();
    BoundGrid* g = s->grid();
    Driver::choose(s->orderBox(), "ランク順");
    Driver::retypeBox(s->fromBox(), "2024/04/01");
    Driver::retypeBox(s->toBox(), "2024/06/30");
    QCOMPARE(listed(s), (QStringList{"5", "2", "3", "1", "4"}));

    // Nothing ticked: 削除 says so and deletes nothing.
    key(Qt::Key_F6);
    QCOMPARE(d->lastMessage(), QString("行が指定されていません。行指定してください。"));
    QCOMPARE(QApplication::focusWidget(), s->nameBox());
    // A double click ticks a row; typing does not.
    doubleClickRow(g, 1);
    doubleClickRow(g, 3);
    QCOMPARE(g->value(1, "チェック").toInt(), 1);
    g->setFocus();
    type("x");
    QCOMPARE(g->value(0, "チェック").toInt(), 0);
    d->fx->messages.queue(MsgAnswer::No);
    key(Qt::Key_F6);
    QCOMPARE(d->lastMessage(), QString("指定された見積書 を削除します。よろしいですか"));
    QCOMPARE(listed(s).size(), 5);
    d->fx->messages.queue(MsgAnswer::Yes);
    key(Qt::Key_F6);
    QCOMPARE(listed(s), (QStringList{"5", "3", "4"}));
    Db db = d->data();
    QCOMPARE(db.scalar(R"(SELECT group_concat("伝票番号") FROM "見積書ヘッダ")").toString(), QString("3,4,5"));
    QCOMPARE(db.scalar(R"(SELECT COUNT(*) FROM "見積書" WHERE "伝票番号" IN (1, 2))").toInt(), 0);

    // 全選択 and 全解除.
    key(Qt::Key_F11);
    QCOMPARE(g->value(2, "チェック").toInt(), 1);
    QCOMPARE(QApplication::focusWidget(), s->nameBox());
    key(Qt::Key_F12);
    QCOMPARE(g->value(2, "チェック").toInt(), 0);
}

// 一覧 of the estimate screen lists the estimate's customer in the month of
// its date; 見積 of the list opens the estimate of the current row. The
// hand-over is taken once.
void TestMitumoriList::handOversWithTheEstimateScreen()
{
    EstimateScreen* e = d->open();
    Driver::retypeBox(e->numberBox(), "4");
    QCOMPARE(e->customerCode(), QString("1"));
    key(Qt::Key_F10);
    auto* s = dynamic_cast<EstimateListScreen*>(ScreenRegistry::find(ScreenName::MitumoriList));
    QVERIFY(s);
    QTRY_COMPARE(QApplication::activeWindow(), s);
    QCOMPARE(s->nameBox()->text(), QString("山田商店"));
    QCOMPARE(s->fromBox()->text(), QString("24/05/01"));
    QCOMPARE(s->toBox()->text(), QString("24/05/31"));
    QCOMPARE(listed(s), (QStringList{"3", "4"}));
    QVERIFY(G.gList顧客コード.isEmpty());
    QCOMPARE(G.gFormStack[0], ScreenName::Mitumori);

    s->grid()->setCurrentCell(0, 4);
    key(Qt::Key_F8);
    QTRY_COMPARE(QApplication::activeWindow(), e);
    QCOMPARE(e->numberBox()->text(), QString("3"));
    QCOMPARE(e->grid()->value(0, "商品名").toString(), QString("品物"));
    QCOMPARE(G.gFormStack[0], ScreenName::MitumoriList);

    // Back on the list, the hand-over is gone: the list stays as it was.
    s->nameBox()->setText(QString(), false);
    ScreenRegistry::show(s);
    QTRY_COMPARE(QApplication::activeWindow(), s);
    QCOMPARE(s->nameBox()->text(), QString());
    QCOMPARE(listed(s), (QStringList{"3", "4"}));
}

void TestMitumoriList::customerLookup()
{
    EstimateListScreen* s = d->openList();
    ScreenFixture::withDialog([] { key(Qt::Key_F3); }, [](QDialog* dlg) {
        typeText(dlg->findChild<QLineEdit*>(QStringLiteral("txt検索")), "佐藤");
        QTest::keyClick(dlg->findChild<QLineEdit*>(QStringLiteral("txt検索")), Qt::Key_Return);
        QTest::keyClick(dlg->findChild<QTableView*>(QStringLiteral("Grid参照")), Qt::Key_Return);
    });
    QCOMPARE(s->nameBox()->text(), QString("佐藤商会"));
    QTRY_COMPARE(QApplication::focusWidget(), s->orderBox());
    QCOMPARE(s->grid()->rowCount(), 0);  // a lookup does not read
}

// 印刷 shows the print choice; 印刷プレビュー previews the listed rows,
// 印刷開始 prints after the printer dialog, キャンセル nothing. Esc closes the
// screen also while the choice is shown.
void TestMitumoriList::printAndPreview()
{
    EstimateListScreen* s = d->openList();
    d->click(s->button("cmd_ENT"));
    key(Qt::Key_F7);
    QVERIFY(s->printPanel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->button("Command1_0"));
    d->click(s->button("Command1_1"));
    QVERIFY(!s->printPanel()->isVisible());
    ReportPreview* p = Driver::openPreview();
    QVERIFY(p);
    QCOMPARE(p->pageCount(), 1);
    QVERIFY(p->document().page(0).findText("佐藤商会"));
    QVERIFY(p->document().page(0).findText("24/05/31"));
    p->close();

    int dialogs = 0;
    setReportPrintDialog([&](QPrinter&, QWidget*) {
        ++dialogs;
        return false;
    });
    key(Qt::Key_F7);
    d->click(s->button("Command1_0"));
    key(Qt::Key_F7);
    d->click(s->button("Command1_2"));
    setReportPrintDialog({});
    QCOMPARE(dialogs, 1);
    QCOMPARE(listed(s).size(), 3);

    key(Qt::Key_F7);
    key(Qt::Key_Escape);
    QVERIFY(!ScreenRegistry::find(ScreenName::MitumoriList));
}

void TestMitumoriList::unreadableListPrintsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("印刷プレビュー") << "Command1_1";
    QTest::newRow("印刷開始") << "Command1_0";
}

// A list that cannot be read when it is printed is told to the operator as
// the other lists tell it: no preview, no printer dialog.
void TestMitumoriList::unreadableListPrintsNothing()
{
    QFETCH(QString, button);
    EstimateListScreen* s = d->openList();
    d->click(s->button("cmd_ENT"));
    QCOMPARE(listed(s).size(), 3);
    d->fx->work().exec(R"(DROP TABLE "w見積一覧")");
    int dialogs = 0;
    setReportPrintDialog([&](QPrinter&, QWidget*) {
        ++dialogs;
        return false;
    });
    key(Qt::Key_F7);
    d->click(s->button(button));
    setReportPrintDialog({});
    QCOMPARE(dialogs, 0);
    QVERIFY(!Driver::openPreview());
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));
    QCOMPARE(d->fx->messages.shown[0].title, QString("読込みエラー"));
    QVERIFY2(d->lastMessage().startsWith("見積一覧 を読み込めませんでした。"), qPrintable(d->lastMessage()));
    // The reason once: what the operator can do, then the database's words.
    QCOMPARE(d->lastMessage().count("詳細: "), 1);
    QVERIFY2(d->lastMessage().endsWith("詳細: no such table: w見積一覧"), qPrintable(d->lastMessage()));
    QVERIFY(!s->printPanel()->isVisible());
}

// The work file's schema spoiled after a reading: the next 読込 is told
// once, and the grid, whose own connection still holds the earlier
// reading's pages, shows none of its rows.
void TestMitumoriList::failedReadShowsNoEarlierList()
{
    EstimateListScreen* s = d->openList();
    d->click(s->button("cmd_ENT"));
    QCOMPARE(listed(s).size(), 3);
    QVERIFY(spoilSchemaPage(G.gWorkFile));
    d->click(s->button("cmd_ENT"));
    QCOMPARE(d->fx->messages.shown.size(), size_t(1));
    QVERIFY2(d->lastMessage().startsWith("見積一覧 を読み込めませんでした。"), qPrintable(d->lastMessage()));
    QCOMPARE(listed(s), QStringList());
}

QTEST_MAIN(TestMitumoriList)
#include "tst_mitumori_list.moc"

// The list screens' base and customer choice, on a small list screen of the
// test's own: Esc (an open calendar first, then an open panel, then the
// screen), the end date's keys, the month buttons, 閉じる; the customer name choice, whose chosen
// customer stands for its code while the box shows its name, and whose
// names come from 顧客マスタ or, when they cannot be read, stay as they were.
#include "list_screen.h"

#include "customers_fixture.h"
#include "form_layout.h"
#include "inputs.h"
#include "period_bar.h"
#include "picture_button.h"
#include "screen_fixture.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QKeyEvent>
#include <QTest>

namespace {

const QString kForm = QStringLiteral("TinyList");

class TinyList : public ListScreen {
public:
    TinyList() : ListScreen(kForm, QStringLiteral("一覧"), 9000, 3000)
    {
        addListButtonBar(this, {}, {.x = 150, .y = 1500, .w = 1000, .h = 780, .step = 1080, .withRead = false});
        addPictureButton(this, QStringLiteral("cmdHint"), QString(), QStringLiteral("hint"), 8000, 1500, 540, 480);
        name = addComboBox(this, QStringLiteral("cmb顧客名"), false, 150, 135, 3000, 360);
        choice = new ListCustomerChoice(name);
        makePeriod({.x = 3300, .y = 90, .width = {4185, 5880}, .caption = QStringLiteral("期間"), .startX = 660,
                    .boxWidth = {1305, 2370}, .endX = {2340, 3405}, .tildeX = {2010, 3075}, .monthY = 600,
                    .beforeX = 3300, .nextX = 3900});
        panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("SelEnt"));
        panel->hide();
        connectNavigation();
    }

    void FormInit() override {}
    void clearList() override {}

    using ListScreen::readWork;
    using ListScreen::writeWork;

    ComboBox* name = nullptr;
    ListCustomerChoice* choice = nullptr;
    QFrame* panel = nullptr;
    QList<int> steps;
    int entered = 0;

protected:
    bool escapeKey() override { return escape({panel}, name); }
    bool fieldKey(QKeyEvent* e) override { return endDateKey(e, name, [this] { ++entered; }); }
    void stepMonth(int n) override { steps << n; }
};

}  // namespace

class TestListScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ScreenRegistry::registerScreen(kForm, [] { return new TinyList; });
    }
    void init()
    {
        fx = std::make_unique<ScreenFixture>();
        Db data = fx->data();
        addFixtureCustomers(data);
        // A second customer of a name already listed.
        data.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな") VALUES (20, '加藤', 'かとう'))");
    }
    void cleanup() { fx.reset(); }

    // Esc leaves an open calendar to close itself, then closes the shown
    // panel (the focus on the name box), then the screen.
    void escapeClosesCalendarPanelScreen()
    {
        auto* s = fx->open<TinyList>(kForm);
        QVERIFY(s);
        s->startBox()->setFocus();
        QTRY_VERIFY(s->startBox()->hasFocus());
        key(Qt::Key_F4);
        QTRY_VERIFY(s->startBox()->isCalendarVisible());
        s->panel->show();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!s->startBox()->isCalendarVisible());
        QVERIFY(s->panel->isVisible());
        QCOMPARE(ScreenRegistry::find(kForm), s);

        s->startBox()->setFocus();
        key(Qt::Key_Escape);
        QVERIFY(!s->panel->isVisible());
        QTRY_VERIFY(s->name->hasFocus());
        QCOMPARE(ScreenRegistry::find(kForm), s);

        key(Qt::Key_Escape);
        QTRY_VERIFY(!ScreenRegistry::find(kForm));
    }

    // In the end date Enter is the screen's, Down moves to the box named,
    // Left back to the start; other keys and boxes are not the screen's.
    void endDateKeys_data()
    {
        QTest::addColumn<bool>("inEnd");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<int>("entered");
        QTest::newRow("Enter") << true << int(Qt::Key_Return) << "txt終了" << 1;
        QTest::newRow("keypad Enter") << true << int(Qt::Key_Enter) << "txt終了" << 1;
        QTest::newRow("Down") << true << int(Qt::Key_Down) << "cmb顧客名" << 0;
        QTest::newRow("Left") << true << int(Qt::Key_Left) << "txt開始" << 0;
        QTest::newRow("Up") << true << int(Qt::Key_Up) << "" << 0;
        QTest::newRow("Enter in the start") << false << int(Qt::Key_Return) << "" << 0;
        QTest::newRow("Down in the start") << false << int(Qt::Key_Down) << "" << 0;
    }
    void endDateKeys()
    {
        QFETCH(bool, inEnd);
        QFETCH(int, key);
        QFETCH(QString, focusAfter);
        QFETCH(int, entered);
        auto* s = fx->open<TinyList>(kForm);
        QVERIFY(s);
        DateBox* box = inEnd ? s->endBox() : s->startBox();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(s->entered, entered);
        if (!focusAfter.isEmpty()) QTRY_COMPARE(QApplication::focusWidget()->objectName(), focusAfter);
        else QVERIFY(!s->name->hasFocus());
    }

    // 前月 and 次月 step the screen's period; 閉じる unloads the screen.
    void monthButtonsAndClose()
    {
        auto* s = fx->open<TinyList>(kForm);
        QVERIFY(s);
        fx->click(QStringLiteral("cmdMonBef"));
        fx->click(QStringLiteral("cmdMonNext"));
        s->cmdMonBef();
        QCOMPARE(s->steps, (QList<int>{-1, 1, -1}));
        QCOMPARE(s->button(QStringLiteral("cmdMonNext")), s->findChild<PictureButton*>(QStringLiteral("cmdMonNext")));
        fx->click(QStringLiteral("cmd閉じる"));
        QTRY_VERIFY(!ScreenRegistry::find(kForm));
    }

    // A name picked from the list stands for its own customer, not the first
    // of its name, while the box shows it; a hand-over or lookup choice the
    // same; another name or an empty box stands for none.
    void chosenCustomerStandsWhileItsNameIsShown()
    {
        auto* s = fx->open<TinyList>(kForm);
        QVERIFY(s);
        QVERIFY(s->choice->readNames());
        const QStringList names = s->name->items();
        QCOMPARE(names.count(QStringLiteral("加藤")), 2);
        QCOMPARE(s->name->text(), QString());
        QCOMPARE(s->choice->shownCode(), std::nullopt);

        // The second 加藤 of the list, picked from the opened list.
        const int second = names.lastIndexOf(QStringLiteral("加藤"));
        s->name->setFocus();
        s->name->showPopup();
        QTRY_VERIFY(s->name->view()->isVisible());
        QAbstractItemView* view = s->name->view();
        view->setCurrentIndex(view->model()->index(second, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_COMPARE(s->name->text(), QStringLiteral("加藤"));
        QCOMPARE(s->choice->shownCode(), std::optional<CustomerCode>(20));

        const struct {
            QString shown;
            std::optional<CustomerCode> code;
        } cases[] = {{QStringLiteral("山田商店"), std::nullopt}, {QString(), std::nullopt}, {QStringLiteral("加藤"), 20}};
        for (const auto& c : cases) {
            s->name->setText(c.shown, false);
            QCOMPARE(s->choice->shownCode(), c.code);
        }

        s->choice->choose(3, QStringLiteral("矢野"));
        QCOMPARE(s->choice->shownCode(), std::nullopt);
        s->name->setText(QStringLiteral("矢野"), false);
        QCOMPARE(s->choice->shownCode(), std::optional<CustomerCode>(3));
        s->choice->forget();
        QCOMPARE(s->choice->shownCode(), std::nullopt);
    }

    // The list's work table written and read on the work file; a write or a
    // read that fails is told under the list's name and answers false.
    void workTableWritesAndReads()
    {
        auto* s = fx->open<TinyList>(kForm);
        QVERIFY(s);
        QVERIFY(s->writeWork(QStringLiteral("一覧"), [](Db& work) {
            work.exec(R"(CREATE TABLE "w試験" ("n" INTEGER))");
            work.exec(R"(INSERT INTO "w試験" VALUES (7))");
        }));
        QVariant n;
        QVERIFY(s->readWork(QStringLiteral("一覧"), [&](Db& work) { n = work.scalar(R"(SELECT "n" FROM "w試験")"); }));
        QCOMPARE(n.toInt(), 7);
        QVERIFY(fx->messages.shown.empty());

        const struct {
            bool write;
            QString what;
        } failing[] = {{true, QStringLiteral("書く一覧")}, {false, QStringLiteral("読む一覧")}};
        for (const auto& f : failing) {
            const auto missing = [](Db& work) { work.exec(R"(DELETE FROM "wありません")"); };
            QVERIFY(!(f.write ? s->writeWork(f.what, missing) : s->readWork(f.what, missing)));
            QVERIFY(!fx->messages.shown.empty());
            QVERIFY2(fx->messages.shown.back().text.contains(f.what), qPrintable(fx->messages.shown.back().text));
        }
        QCOMPARE(fx->messages.shown.size(), std::size_t(2));
    }

    // Names that cannot be read are told and leave the list as it was; so
    // does a table without a named customer.
    void unreadableOrEmptyNamesKeepTheList()
    {
        auto* s = fx->open<TinyList>(kForm);
        QVERIFY(s);
        QVERIFY(s->choice->readNames());
        const QStringList before = s->name->items();
        s->name->setText(QStringLiteral("加藤"), false);

        fx->data().exec(R"(DELETE FROM "顧客マスタ")");
        QVERIFY(!s->choice->readNames());
        QCOMPARE(s->name->items(), before);
        QCOMPARE(s->name->text(), QStringLiteral("加藤"));
        QVERIFY(fx->messages.shown.empty());

        fx->data().exec(R"(DROP TABLE "顧客マスタ")");
        QVERIFY(!s->choice->readNames());
        QCOMPARE(s->name->items(), before);
        QCOMPARE(fx->messages.shown.size(), std::size_t(1));
        QVERIFY(fx->messages.shown.back().text.contains(QStringLiteral("顧客マスタ")));
    }

private:
    std::unique_ptr<ScreenFixture> fx;
};

QTEST_MAIN(TestListScreen)
#include "tst_list_screen.moc"

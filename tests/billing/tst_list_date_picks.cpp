// The date boxes of the four list screens (売上一覧, 請求一覧, 入金一覧,
// 見積一覧): a day picked from a box's calendar with the mouse does what
// typing that day and Enter there does: the same focus, the same dates and
// the same list (the end date's Enter reads the sales and estimate lists).
#include "billing_screens.h"
#include "estimate_screens.h"
#include "list_screen.h"
#include "screen_driver.h"
#include "seikyu_screens.h"

#include <QCalendarWidget>
#include <QToolButton>

using namespace payfx;

namespace {

// What the screen shows after the entry.
struct Outcome {
    QString focus;
    QString start, end;
    int rows = 0;
    bool operator==(const Outcome&) const = default;
};

QString describe(const Outcome& o)
{
    return QStringLiteral("focus %1, %2～%3, %4 rows").arg(o.focus, o.start, o.end).arg(o.rows);
}

// Clicks a day in the box's calendar, opened with its drop-down button (a
// day from 13 to 22 is shown once, in the month shown).
void pickDay(DateBox* box, int day)
{
    QTest::mouseClick(box->findChild<QToolButton*>(QStringLiteral("dropButton")), Qt::LeftButton);
    QTRY_VERIFY(box->isCalendarVisible());
    auto* view = box->calendarWidget()->findChild<QTableView*>();
    QVERIFY(view);
    const QString text = QString::number(day);
    QModelIndex cell;
    for (int r = 0; r < view->model()->rowCount() && !cell.isValid(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QModelIndex i = view->model()->index(r, c);
            if (i.data().toString() == text) {
                cell = i;
                break;
            }
        }
    QVERIFY(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    QTRY_VERIFY(!box->isCalendarVisible());
}

}  // namespace

class TestListDatePicks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerScreens();
        registerBillingScreens();
        registerBillingListScreen();
        registerEstimateScreens();
    }
    void init()
    {
        fx = std::make_unique<ScreenFixture>();
        Clock::setFixed(QDateTime(QDate(2004, 5, 25), QTime(17, 0, 0)));
        buildBook(*fx);
        G.g自社年号 = "西暦";
        fx->data().exec(R"(INSERT INTO "見積書ヘッダ" ("伝票番号", "日付", "顧客コード", "名称", "金額")
                           VALUES (1, '2004/05/12', 1, '山田商店', 10000))");
    }
    void cleanup()
    {
        fx.reset();
        Clock::reset();
    }

    void pickActsAsEnter_data();
    void pickActsAsEnter();

private:
    // The screen opened afresh, its customer chosen where the list is read
    // for one, the start date typed when the end date is the one entered.
    ListScreen* openFresh(const QString& name, bool end)
    {
        ScreenRegistry::unloadAll();
        auto* s = fx->open<ListScreen>(name);
        if (!s) return nullptr;
        if (name == ScreenName::UriageList) {
            auto* box = s->findChild<ComboBox*>(QStringLiteral("cmb顧客名"));
            box->setFocus();
            while (box->text() != QStringLiteral("山田商店") && box->currentIndex() + 1 < box->count()) key(Qt::Key_Down);
            key(Qt::Key_Return);
        }
        if (end) typeDate(s->startBox(), "2004/05/01");
        return s;
    }
    // The focus is the screen's own: the window it goes to once the calendar
    // has closed (on the test platform the window is not made active again).
    static Outcome outcome(ListScreen* s)
    {
        QWidget* focus = s->focusWidget();
        auto* grid = s->findChild<BoundGrid*>();
        return {focus ? focus->objectName() : QString(), s->startBox()->text(), s->endBox()->text(),
                grid ? grid->rowCount() : -1};
    }

    std::unique_ptr<ScreenFixture> fx;
};

void TestListDatePicks::pickActsAsEnter_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("end");   // the end date, else the start date
    QTest::addColumn<bool>("reads"); // Enter there reads the list
    const std::pair<QString, bool> screens[] = {{ScreenName::UriageList, true},
                                                {ScreenName::SeikyuList, false},
                                                {ScreenName::NyukinList, false},
                                                {ScreenName::MitumoriList, true}};
    for (const auto& [screen, reads] : screens) {
        QTest::newRow(qPrintable(screen + " start")) << screen << false << false;
        QTest::newRow(qPrintable(screen + " end")) << screen << true << reads;
    }
}

void TestListDatePicks::pickActsAsEnter()
{
    QFETCH(QString, screen);
    QFETCH(bool, end);
    QFETCH(bool, reads);
    ListScreen* s = openFresh(screen, end);
    QVERIFY(s);
    typeDate(end ? s->endBox() : s->startBox(), "2004/05/20");
    const Outcome typed = outcome(s);
    if (reads) QVERIFY2(typed.rows > 0, qPrintable(describe(typed)));

    s = openFresh(screen, end);
    QVERIFY(s);
    DateBox* box = end ? s->endBox() : s->startBox();
    box->setFocus(Qt::MouseFocusReason);
    pickDay(box, 20);
    QCOMPARE(box->date(), std::optional(QDate(2004, 5, 20)));
    const Outcome picked = outcome(s);
    QVERIFY2(picked == typed, qPrintable(QStringLiteral("picked: %1; typed: %2").arg(describe(picked), describe(typed))));
}

QTEST_MAIN(TestListDatePicks)
#include "tst_list_date_picks.moc"

// The period bar of the list screens, on a window of its own: a calendar
// pick, typed dates and leaving empty boxes, the month buttons by the
// billing periods of a closing day, the date form of the year setting.
#include "clock.h"
#include "inputs.h"
#include "period_bar.h"
#include "picture_button.h"
#include "shared_state.h"
#include "typing.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

std::optional<QDate> day(int y, int m, int d) { return QDate(y, m, d); }

struct Window {
    explicit Window(bool fillBeforeInput)
    {
        PeriodBarShape s;
        s.x = 1200;
        s.y = 90;
        s.width = {4185, 5880};
        s.caption = QStringLiteral("期間");
        s.startX = 660;
        s.boxWidth = {1305, 2370};
        s.tildeX = {2010, 3075};
        s.endX = {2340, 3405};
        s.fillBeforeInput = fillBeforeInput;
        s.monthY = 90;
        s.beforeX = 60;
        s.nextX = 600;
        bar = new PeriodBar(&w, s, [this](int n) {
            steps << n;
            bar->step(n, closingDay);
        });
        after = new QLineEdit(&w);
        after->setGeometry(10, 60, 100, 20);
        QWidget::setTabOrder(bar->startBox(), bar->endBox());
        QWidget::setTabOrder(bar->endBox(), after);
        w.resize(800, 120);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    QWidget w;
    PeriodBar* bar = nullptr;
    QLineEdit* after = nullptr;
    std::optional<int> closingDay;
    QList<int> steps;
};

}  // namespace

class TestPeriodBar : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        G.g自社年号 = QStringLiteral("西暦");
        Clock::setFixed(QDateTime(QDate(2024, 5, 14), QTime(10, 0)));
    }
    void cleanup() { Clock::reset(); }

    // A day picked from the calendar is the start date as if typed: the box
    // is left for the end box, and an end box left empty takes the last day
    // of the current month.
    void calendarPickLoadsAsTypedDate()
    {
        Window win(false);
        DateBox* start = win.bar->startBox();
        start->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(start));
        key(Qt::Key_F4);
        QTRY_VERIFY(start->isCalendarVisible());
        QVERIFY(win.bar->calendarVisible());
        auto* view = start->calendarWidget()->findChild<QTableView*>();
        QVERIFY(view);
        QModelIndex twentieth;
        for (int r = 0; r < view->model()->rowCount() && !twentieth.isValid(); ++r)
            for (int c = 0; c < view->model()->columnCount(); ++c)
                if (view->model()->index(r, c).data().toString() == "20") twentieth = view->model()->index(r, c);
        QVERIFY(twentieth.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(twentieth).center());
        QTRY_VERIFY(!start->isCalendarVisible());
        QCOMPARE(start->date(), day(2024, 5, 20));
        QCOMPARE(start->text(), QString("24/05/20"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(win.bar->endBox()));

        key(Qt::Key_Tab);
        QTRY_COMPARE(win.bar->endBox()->date(), day(2024, 5, 31));
        QCOMPARE(start->date(), day(2024, 5, 20));  // a box with a date keeps it
    }

    // Leaving an empty box fills it, whichever moment the screen chose; a
    // typed date stands.
    void leavingEmptyBoxes_data()
    {
        QTest::addColumn<bool>("fillBeforeInput");
        QTest::newRow("after the box read its text") << false;
        QTest::newRow("before it reads it") << true;
    }
    void leavingEmptyBoxes()
    {
        QFETCH(bool, fillBeforeInput);
        Window win(fillBeforeInput);
        win.bar->startBox()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(win.bar->startBox()));
        key(Qt::Key_Tab);
        QTRY_COMPARE(win.bar->startBox()->date(), day(2024, 5, 1));
        type("240620");
        key(Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(win.after));
        QCOMPARE(win.bar->endBox()->date(), day(2024, 6, 20));
    }

    // 次月 and 前月 step by billing periods of the closing day when the
    // period is one, else by calendar months of the start.
    void monthButtonsStepByBillingPeriods()
    {
        Window win(false);
        win.closingDay = 20;
        win.bar->setPeriod(QDate(2024, 5, 21), QDate(2024, 6, 20));
        QTest::mouseClick(win.bar->nextButton(), Qt::LeftButton);
        QCOMPARE(win.bar->startBox()->date(), day(2024, 6, 21));
        QCOMPARE(win.bar->endBox()->date(), day(2024, 7, 20));
        QTest::mouseClick(win.bar->beforeButton(), Qt::LeftButton);
        QTest::mouseClick(win.bar->beforeButton(), Qt::LeftButton);
        QCOMPARE(win.bar->startBox()->date(), day(2024, 4, 21));
        QCOMPARE(win.bar->endBox()->date(), day(2024, 5, 20));
        QCOMPARE(win.steps, (QList<int>{1, -1, -1}));

        // No billing period: the calendar month of the start, moved.
        win.bar->setPeriod(QDate(2024, 1, 31), QDate(2024, 3, 5));
        QTest::mouseClick(win.bar->nextButton(), Qt::LeftButton);
        QCOMPARE(win.bar->startBox()->date(), day(2024, 2, 1));
        QCOMPARE(win.bar->endBox()->date(), day(2024, 2, 29));
        // No closing day: calendar months.
        win.closingDay.reset();
        QTest::mouseClick(win.bar->beforeButton(), Qt::LeftButton);
        QCOMPARE(win.bar->startBox()->date(), day(2024, 1, 1));
        QCOMPARE(win.bar->endBox()->date(), day(2024, 1, 31));
        // A box without a date: nothing moves.
        win.bar->endBox()->clear();
        QVERIFY(!win.bar->stepped(1, std::nullopt));
        QTest::mouseClick(win.bar->nextButton(), Qt::LeftButton);
        QCOMPARE(win.bar->startBox()->date(), day(2024, 1, 1));
        QVERIFY(!win.bar->endBox()->date());
    }

    // Era dates take the wide boxes and the era form.
    void dateFormFollowsTheYearSetting()
    {
        Window win(false);
        const int western = win.bar->endBox()->x();
        win.bar->setPeriod(QDate(2024, 5, 1), QDate(2024, 5, 31));
        G.g自社年号 = QStringLiteral("和暦");
        win.bar->applyDateForm();
        QCOMPARE(win.bar->startBox()->displayFormat(), QString("ggg ee年mm月dd日"));
        QCOMPARE(win.bar->startBox()->text(), QString("令和 06年05月01日"));
        QVERIFY(win.bar->endBox()->x() > western);
        QVERIFY(win.bar->frame()->width() > win.bar->endBox()->geometry().right());
    }
};

QTEST_MAIN(TestPeriodBar)
#include "tst_period_bar.moc"

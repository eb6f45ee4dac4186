// Rounding to whole yen, the tax rate of a date, billing periods and the
// month helpers of the list screens.
#include "calc.h"
#include "clock.h"
#include "code_words.h"
#include "shared_state.h"

#include <QTest>

// Shared state is reset before and after each test, and the clock after it, so a fixed date or a
// changed tax rate never carries over.
class TestCalc : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSharedState(); }
    void cleanup()
    {
        Clock::reset();
        resetSharedState();
    }

    // Each test takes its rows from the _data function declared just before it.
    void rounding_data();
    void rounding();
    void roundingUpModesAgree_data();
    void roundingUpModesAgree();
    void taxRate_data();
    void taxRate();
    void billingPeriod_data();
    void billingPeriod();
    void billingPeriodAliasedDate_data();
    void billingPeriodAliasedDate();
    void billingPeriodKeepsOnBadDate_data();
    void billingPeriodKeepsOnBadDate();
    void stepPeriod_data();
    void stepPeriod();
    void lastCompletedPeriod_data();
    void lastCompletedPeriod();
    void dateAdd_data();
    void dateAdd();
    void daysOfMonth_data();
    void daysOfMonth();
    void monthFirstAndLast_data();
    void monthFirstAndLast();
};

// ---------------------------------------------------------------- Calc端数

void TestCalc::rounding_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("truncated");  // "切り捨て"
    QTest::addColumn<qint64>("half");       // "四捨五入"
    // Besides 切り上げ, every mode that is not exactly 切り捨て or 四捨五入 rounds this way, as
    // roundingUpModesAgree checks.
    QTest::addColumn<qint64>("up");         // "切り上げ" and any other mode

    QTest::newRow("12.3") << "12.3" << qint64(12) << qint64(12) << qint64(13);
    QTest::newRow("12.5") << "12.5" << qint64(12) << qint64(13) << qint64(13);
    // Each mode works on the magnitude: -12.3 truncates to -12 and rounds up, away from zero, to
    // -13.
    QTest::newRow("-12.3") << "-12.3" << qint64(-12) << qint64(-12) << qint64(-13);
    QTest::newRow("-12.5") << "-12.5" << qint64(-12) << qint64(-13) << qint64(-13);
    QTest::newRow("whole") << "12" << qint64(12) << qint64(12) << qint64(12);
    QTest::newRow("zero") << "0" << qint64(0) << qint64(0) << qint64(0);
    // -0.4 truncates and rounds to 0 but rounds up to -1.
    QTest::newRow("-0.4") << "-0.4" << qint64(0) << qint64(0) << qint64(-1);
    QTest::newRow("-0.5") << "-0.5" << qint64(0) << qint64(-1) << qint64(-1);
    // Rounding up takes any fraction above the cut-off: 0.4999999999 becomes 1.
    QTest::newRow("0.4999999999") << "0.4999999999" << qint64(0) << qint64(0) << qint64(1);
    // "切り捨て" lifts positive values just below a whole number
    QTest::newRow("2.999999999") << "2.999999999" << qint64(3) << qint64(3) << qint64(3);
    // 2.99999998 is 0.00000002 below 3, too far to be lifted, so truncation gives 2 while
    // 2.999999999 above gave 3.
    QTest::newRow("2.99999998") << "2.99999998" << qint64(2) << qint64(3) << qint64(3);
    // The lift applies to positive values only: -2.999999999 truncates to -2.
    QTest::newRow("-2.999999999") << "-2.999999999" << qint64(-2) << qint64(-3) << qint64(-3);
    // the away-from-zero rule drops a fraction below 0.00001
    QTest::newRow("7.000005") << "7.000005" << qint64(7) << qint64(7) << qint64(7);
    // A fraction of 0.000001 is dropped when rounding up, so 3.000001 stays 3.
    QTest::newRow("3.000001") << "3.000001" << qint64(3) << qint64(3) << qint64(3);
    // A fraction of exactly 0.00001 is kept, so 3.00001 rounds up to 4.
    QTest::newRow("3.00001") << "3.00001" << qint64(3) << qint64(3) << qint64(4);
    QTest::newRow("-7.000005") << "-7.000005" << qint64(-7) << qint64(-7) << qint64(-7);
    // range: both bounds inside
    QTest::newRow("upper bound") << "9999999999.99" << qint64(9999999999) << qint64(10000000000)
                                 << qint64(10000000000);
    QTest::newRow("lower bound") << "-9999999999.99" << qint64(-9999999999) << qint64(-10000000000)
                                 << qint64(-10000000000);
    // Just outside the range, every mode returns 0 instead of a rounded value.
    QTest::newRow("above upper") << "9999999999.995" << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("below lower") << "-9999999999.991" << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("far above") << "123456789012345" << qint64(0) << qint64(0) << qint64(0);
}

void TestCalc::rounding()
{
    QFETCH(QString, value);
    QFETCH(qint64, truncated);
    QFETCH(qint64, half);
    QFETCH(qint64, up);
    // The text is parsed to an exact decimal, so values such as 2.999999999 reach Calc端数 without
    // binary error.
    const auto v = Exact::parse(value);
    QVERIFY(v.has_value());
    QCOMPARE(Calc端数(*v, 税端数::切り捨て.toString()), Currency::fromInt(truncated));
    QCOMPARE(Calc端数(*v, 税端数::四捨五入.toString()), Currency::fromInt(half));
    QCOMPARE(Calc端数(*v, 税端数::切り上げ.toString()), Currency::fromInt(up));
    // The result is checked to be a whole amount as well as equal to the expected one.
    QVERIFY(Calc端数(*v, 税端数::切り捨て.toString()).isWhole());
}

// "切り上げ", the line grids' number 1, empty and unknown modes all round the
// same way.
void TestCalc::roundingUpModesAgree_data()
{
    QTest::addColumn<QString>("value");
    // The values cover a sign change, the edge of the cut-off and both sides of the upper bound.
    for (const char* v : {"12.3", "-12.3", "0", "0.00001", "-0.00000999", "3.000001", "9999999999.99",
                          "10000000000"})
        QTest::newRow(v) << QString::fromLatin1(v);
}

void TestCalc::roundingUpModesAgree()
{
    QFETCH(QString, value);
    const Exact v = *Exact::parse(value);
    const Currency up = Calc端数(v, 税端数::切り上げ.toString());
    // The numeric modes 1 and 0 follow the same rule as 切り上げ.
    QCOMPARE(Calc端数(v, 1), up);
    QCOMPARE(Calc端数(v, 0), up);
    // A null mode text also rounds up.
    QCOMPARE(Calc端数(v, QString()), up);
    QCOMPARE(Calc端数(v, QStringLiteral("切捨て")), up);  // not the exact text
    // A currency amount goes in as it is.
    if (auto c = Currency::parse(value)) QCOMPARE(Calc端数(*c, 1), up);
}

// ---------------------------------------------------------------- Get税率

void TestCalc::taxRate_data()
{
    QTest::addColumn<QString>("rate1");
    QTest::addColumn<QString>("rate2");
    // A null date stands for a Null change date.
    QTest::addColumn<QDate>("from");   // g自社税実施; null = Null
    QTest::addColumn<QString>("date");  // null = Null
    QTest::addColumn<QString>("expected");

    const QDate apr2014(2014, 4, 1);
    // Rate 1 applies before the change date and rate 2 from that date on; the percent is divided
    // by 100.
    QTest::newRow("before the date") << "5" << "8" << apr2014 << "2014/03/31" << "0.05";
    QTest::newRow("on the date") << "5" << "8" << apr2014 << "2014/04/01" << "0.08";
    QTest::newRow("after the date") << "5" << "8" << apr2014 << "2024/01/01" << "0.08";
    // A time of day is ignored, so a date with a time still counts as on the change date.
    QTest::newRow("date with time") << "5" << "8" << apr2014 << "2014/04/01 00:00:01" << "0.08";
    // A zero rate for the period in question gives 0.05, whatever the other rate is.
    QTest::newRow("rate2 zero on the date") << "5" << "0" << apr2014 << "2014/04/01" << "0.05";
    QTest::newRow("rate1 zero before") << "0" << "8" << apr2014 << "2014/03/31" << "0.05";
    QTest::newRow("both zero") << "0" << "0" << apr2014 << "2020/01/01" << "0.05";
    // With no change date, a Null date or an unreadable date the result is 0.05 and the stored
    // rates are not used.
    QTest::newRow("no change date") << "8" << "10" << QDate() << "2020/01/01" << "0.05";
    QTest::newRow("Null date") << "8" << "10" << QDate(2019, 10, 1) << QString() << "0.05";
    QTest::newRow("unreadable date") << "8" << "10" << QDate(2019, 10, 1) << "abc" << "0.05";
    QTest::newRow("10 percent") << "8" << "10" << QDate(2019, 10, 1) << "2019/10/01" << "0.1";
    QTest::newRow("8 before 10") << "8" << "10" << QDate(2019, 10, 1) << "2019/09/30" << "0.08";
    // A fractional percent is kept exactly: 6.5 gives 0.065.
    QTest::newRow("fraction percent") << "3" << "6.5" << apr2014 << "2014/04/01" << "0.065";
    // An era-style date is read as well; R1/10/1 falls on the change date here, so it gets 0.1.
    QTest::newRow("era text date") << "8" << "10" << QDate(2019, 10, 1) << "R1/10/1" << "0.1";
}

void TestCalc::taxRate()
{
    QFETCH(QString, rate1);
    QFETCH(QString, rate2);
    QFETCH(QDate, from);
    QFETCH(QString, date);
    QFETCH(QString, expected);
    // Rates and change date go into the shared state, which Get税率 reads through G.
    G.g自社税率 = *Currency::parse(rate1);
    G.g自社税率2 = *Currency::parse(rate2);
    G.g自社税実施 = from;
    QCOMPARE(Get税率(date, G), *Exact::parse(expected));
}

// ---------------------------------------------------------------- Get締日期間

void TestCalc::billingPeriod_data()
{
    QTest::addColumn<int>("closingDay");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // With closing day 20, 2024/05/25 is past the 20th, so its period runs from the 21st of May to
    // the 20th of June.
    QTest::newRow("20, after") << 20 << "2024/05/25" << "2024/05/21" << "2024/06/20";
    QTest::newRow("20, before") << 20 << "2024/05/10" << "2024/04/21" << "2024/05/20";
    // The closing day itself closes the period, so 05/20 belongs to the one ending that day.
    QTest::newRow("20, on the day") << 20 << "2024/05/20" << "2024/04/21" << "2024/05/20";
    QTest::newRow("20, day after") << 20 << "2024/05/21" << "2024/05/21" << "2024/06/20";
    QTest::newRow("20, last day of month") << 20 << "2024/05/31" << "2024/05/21" << "2024/06/20";
    QTest::newRow("15, last day of month") << 15 << "2024/01/31" << "2024/01/16" << "2024/02/15";
    QTest::newRow("20, across the year") << 20 << "2023/12/25" << "2023/12/21" << "2024/01/20";
    QTest::newRow("20, January") << 20 << "2024/01/05" << "2023/12/21" << "2024/01/20";
    // Closing day 0, 31 or any value outside 0–31 gives the calendar month, whose end comes from
    // the month's own length.
    QTest::newRow("0, calendar month") << 0 << "2024/02/10" << "2024/02/01" << "2024/02/29";
    QTest::newRow("31, calendar month") << 31 << "2023/02/10" << "2023/02/01" << "2023/02/28";
    QTest::newRow("31, thirty days") << 31 << "2024/04/30" << "2024/04/01" << "2024/04/30";
    // January closes on the 30th, so its 31st opens February's period.
    QTest::newRow("30, short February") << 30 << "2024/02/10" << "2024/01/31" << "2024/02/29";
    // In 2023 January closes on the 29th, so the period from 01/30 ends at February's last day,
    // the 28th.
    QTest::newRow("29, short February") << 29 << "2023/02/10" << "2023/01/30" << "2023/02/28";
    // March's period then starts on the 1st, right after the short February period.
    QTest::newRow("29, March after short February") << 29 << "2023/03/01" << "2023/03/01" << "2023/03/29";
    // 03/31 and 04/30 lie in one period: the two functions agree.
    QTest::newRow("30, March 31") << 30 << "2024/03/31" << "2024/03/31" << "2024/04/30";
    QTest::newRow("30, April 30") << 30 << "2024/04/30" << "2024/03/31" << "2024/04/30";
    // The same holds in a year that is not a leap year: 2001/01/31 opens a period ending 02/28.
    QTest::newRow("30, January 31") << 30 << "2001/01/31" << "2001/01/31" << "2001/02/28";
    QTest::newRow("outside 0-31 is month end") << 45 << "2024/02/10" << "2024/02/01" << "2024/02/29";
    QTest::newRow("25, into February") << 25 << "2024/01/28" << "2024/01/26" << "2024/02/25";
    QTest::newRow("1, after") << 1 << "2024/03/02" << "2024/03/02" << "2024/04/01";
    QTest::newRow("1, on the day") << 1 << "2024/03/01" << "2024/02/02" << "2024/03/01";
    // An unpadded date is accepted, and the output is always zero-padded.
    QTest::newRow("unpadded date") << 20 << "2024/5/25" << "2024/05/21" << "2024/06/20";
    QTest::newRow("date with time") << 0 << "2024/05/25 10:00:00" << "2024/05/01" << "2024/05/31";
    // A date typed in era form works like the written-out date.
    QTest::newRow("typed date") << 20 << "R6/5/10" << "2024/04/21" << "2024/05/20";
}

void TestCalc::billingPeriod()
{
    QFETCH(int, closingDay);
    QFETCH(QString, date);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // Both outputs start with dummy text so the test proves each one gets written.
    QString gotFrom = QStringLiteral("x"), gotTo = QStringLiteral("y");
    Get締日期間(date, gotFrom, gotTo, closingDay);
    QCOMPARE(gotFrom, from);
    QCOMPARE(gotTo, to);
}

// The payment list passes one variable as the date and the start.
void TestCalc::billingPeriodAliasedDate_data()
{
    QTest::addColumn<int>("closingDay");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("0") << 0 << "2024/02/10" << "2024/02/01" << "2024/02/29";
    QTest::newRow("20 after") << 20 << "2024/05/25" << "2024/05/21" << "2024/06/20";
    QTest::newRow("20 before") << 20 << "2024/05/10" << "2024/04/21" << "2024/05/20";
}

void TestCalc::billingPeriodAliasedDate()
{
    QFETCH(int, closingDay);
    QFETCH(QString, date);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QString v = date, end;
    // The date and the start are one variable; the result must still come from the date as it was
    // given.
    Get締日期間(v, v, end, closingDay);
    QCOMPARE(v, from);
    QCOMPARE(end, to);
    // and as the date and the end
    QString start, w = date;
    // The date and the end are one variable here.
    Get締日期間(w, start, w, closingDay);
    QCOMPARE(start, from);
    QCOMPARE(w, to);
}

void TestCalc::billingPeriodKeepsOnBadDate_data()
{
    QTest::addColumn<QString>("date");
    // For each of these dates Get締日期間 must leave both outputs as they were.
    QTest::newRow("empty") << "";
    QTest::newRow("Null") << QString();
    QTest::newRow("not a date") << "abc";
    // A well-formed text naming a day that does not exist counts as a bad date.
    QTest::newRow("no such day") << "2023/02/29";
}

void TestCalc::billingPeriodKeepsOnBadDate()
{
    QFETCH(QString, date);
    QString from = QStringLiteral("2000/01/01"), to = QStringLiteral("2000/01/31");
    Get締日期間(date, from, to, 20);
    QCOMPARE(from, QStringLiteral("2000/01/01"));
    QCOMPARE(to, QStringLiteral("2000/01/31"));
}

// ---------------------------------------------------------------- month buttons

void TestCalc::stepPeriod_data()
{
    // -1 is passed on as nullopt.
    QTest::addColumn<int>("closingDay");  // -1: the box is empty
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("newFrom");
    QTest::addColumn<QString>("newTo");
    // A billing period steps to the period next to it.
    QTest::newRow("20 back") << 20 << "2024/03/21" << "2024/04/20" << -1 << "2024/02/21" << "2024/03/20";
    QTest::newRow("20 on") << 20 << "2024/03/21" << "2024/04/20" << 1 << "2024/04/21" << "2024/05/20";
    QTest::newRow("5 back") << 5 << "2024/02/06" << "2024/03/05" << -1 << "2024/01/06" << "2024/02/05";
    QTest::newRow("5 on") << 5 << "2026/10/06" << "2026/11/05" << 1 << "2026/11/06" << "2026/12/05";
    QTest::newRow("20 across the year") << 20 << "2026/12/21" << "2027/01/20" << 1 << "2027/01/21" << "2027/02/20";
    // Closing day 30 reaches 03/31 instead of skipping it.
    QTest::newRow("30 into March") << 30 << "2024/01/31" << "2024/02/29" << 1 << "2024/03/01" << "2024/03/30";
    // March 31 starts the period that ends 04/30, so it is not skipped.
    QTest::newRow("30 onto March 31") << 30 << "2024/03/01" << "2024/03/30" << 1 << "2024/03/31" << "2024/04/30";
    QTest::newRow("30 back from April") << 30 << "2024/03/31" << "2024/04/30" << -1 << "2024/03/01" << "2024/03/30";
    // Month-end closing: February is a whole month.
    QTest::newRow("0 back") << 0 << "2024/03/01" << "2024/03/31" << -1 << "2024/02/01" << "2024/02/29";
    QTest::newRow("31 on") << 31 << "2024/01/01" << "2024/01/31" << 1 << "2024/02/01" << "2024/02/29";
    QTest::newRow("31 twice, 1") << 31 << "2026/10/01" << "2026/10/31" << 1 << "2026/11/01" << "2026/11/30";
    QTest::newRow("31 twice, 2") << 31 << "2026/11/01" << "2026/11/30" << 1 << "2026/12/01" << "2026/12/31";
    // An empty box steps like month-end closing, a calendar month at a time.
    QTest::newRow("empty box") << -1 << "2026/11/01" << "2026/11/30" << 1 << "2026/12/01" << "2026/12/31";
    // Dates that are no billing period: the calendar month of the start moved.
    QTest::newRow("not a period back") << 20 << "2004/03/15" << "2004/04/14" << -1 << "2004/02/01" << "2004/02/29";
    QTest::newRow("calendar month, closing 20") << 20 << "2004/02/01" << "2004/02/29" << 1 << "2004/03/01" << "2004/03/31";
    // Going back from 03/31 gives the whole of February, not a clamped 02/29–03/29.
    QTest::newRow("March 31 back a month") << 0 << "2024/03/31" << "2024/04/02" << -1 << "2024/02/01" << "2024/02/29";
    QTest::newRow("December on") << 0 << "2024/12/05" << "2024/12/06" << 1 << "2025/01/01" << "2025/01/31";
    // An empty start or an unreadable end gives no result.
    QTest::newRow("empty start") << 20 << "" << "2024/04/20" << 1 << "" << "";
    QTest::newRow("unreadable end") << 20 << "2024/03/21" << "abc" << 1 << "" << "";
}

void TestCalc::stepPeriod()
{
    QFETCH(int, closingDay);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, step);
    QFETCH(QString, newFrom);
    QFETCH(QString, newTo);
    // The test maps -1 to nullopt and any other value to the closing day.
    const auto got = StepPeriod(from, to, closingDay < 0 ? std::nullopt : std::optional(closingDay), step);
    // An empty expected start marks a row whose call must return no value.
    if (newFrom.isEmpty()) {
        QVERIFY(!got);
        return;
    }
    QVERIFY(got);
    QCOMPARE(got->from, newFrom);
    QCOMPARE(got->to, newTo);
}

void TestCalc::lastCompletedPeriod_data()
{
    QTest::addColumn<int>("closingDay");  // -1: no closing day
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // On 12/13 the current period is 11/21–12/20, so the last completed one is 10/21–11/20.
    QTest::newRow("20") << 20 << "2026/12/13" << "2026/10/21" << "2026/11/20";
    QTest::newRow("20 on the closing day") << 20 << "2026/12/20" << "2026/10/21" << "2026/11/20";
    // On 12/21 a new period has begun, so 11/21–12/20 is now completed.
    QTest::newRow("20 the day after") << 20 << "2026/12/21" << "2026/11/21" << "2026/12/20";
    QTest::newRow("31") << 31 << "2024/03/10" << "2024/02/01" << "2024/02/29";
    // With no closing day the previous calendar month is returned.
    QTest::newRow("none") << -1 << "2025/01/01" << "2024/12/01" << "2024/12/31";
    QTest::newRow("30 in April") << 30 << "2024/04/15" << "2024/03/01" << "2024/03/30";
    // March 31 already lies in the period 03/31–04/30, so the completed one is 03/01–03/30.
    QTest::newRow("30 on March 31") << 30 << "2024/03/31" << "2024/03/01" << "2024/03/30";
}

// The period before the one that holds today; today from the Clock.
void TestCalc::lastCompletedPeriod()
{
    QFETCH(int, closingDay);
    QFETCH(QString, today);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The clock is fixed to nine o'clock on the given day, so the result never depends on the real
    // date.
    Clock::setFixed(QDateTime(QDate::fromString(today, "yyyy/MM/dd"), QTime(9, 0)));
    const PeriodTexts got = LastCompletedPeriod(closingDay < 0 ? std::nullopt : std::optional(closingDay));
    QCOMPARE(got, (PeriodTexts{from, to}));
}

// ---------------------------------------------------------------- DateAddFmt

void TestCalc::dateAdd_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");  // null = no value

    // Adding a month clamps to the last day of the shorter month: 01/31 plus one month gives 02/29
    // in 2024 and 02/28 in 2023.
    QTest::newRow("month clamps") << "2024/01/31" << "m" << 1 << "2024/02/29";
    QTest::newRow("month clamps not leap") << "2023/01/31" << "m" << 1 << "2023/02/28";
    QTest::newRow("month back") << "2024/03/31" << "m" << -1 << "2024/02/29";
    QTest::newRow("month across year") << "2024/11/15" << "m" << 3 << "2025/02/15";
    // A day that exists in the next month is kept: 02/29 plus one month gives 03/29.
    QTest::newRow("month keeps day") << "2024/02/29" << "m" << 1 << "2024/03/29";
    QTest::newRow("month zero") << "2024/5/1" << "m" << 0 << "2024/05/01";
    QTest::newRow("day back to leap day") << "2024/03/01" << "d" << -1 << "2024/02/29";
    QTest::newRow("day across year") << "2023/12/31" << "d" << 1 << "2024/01/01";
    // "y" and "w" add days, as these rows show: 2024/01/01 plus 40 gives 02/10.
    QTest::newRow("y is days") << "2024/01/01" << "y" << 40 << "2024/02/10";
    QTest::newRow("w is days") << "2024/01/01" << "w" << 3 << "2024/01/04";
    QTest::newRow("weeks") << "2024/01/01" << "ww" << 2 << "2024/01/15";
    // A quarter is three months, clamped like months: 11/30 gives 2025/02/28.
    QTest::newRow("quarters") << "2024/11/30" << "q" << 1 << "2025/02/28";
    QTest::newRow("years from leap day") << "2024/02/29" << "yyyy" << 1 << "2025/02/28";
    // The interval is read without regard to case.
    QTest::newRow("upper-case interval") << "2024/01/31" << "M" << 1 << "2024/02/29";
    // Hours move the date and only the date is returned; 24 hours from 01/31 gives 02/01.
    QTest::newRow("hours into next day") << "2024/01/31" << "h" << 24 << "2024/02/01";
    QTest::newRow("hour back") << "2024/03/01" << "h" << -1 << "2024/02/29";
    QTest::newRow("date with time") << "2024/01/31 12:00:00" << "d" << 1 << "2024/02/01";
    QTest::newRow("typed date") << "20240131" << "d" << 1 << "2024/02/01";
    // An empty date gives an empty, non-null text.
    QTest::newRow("empty stays") << "" << "m" << 1 << "";
    // An unreadable date, an unknown interval and a result past 9999 give a null string.
    QTest::newRow("unreadable") << "2024/02/30" << "d" << 1 << QString();
    QTest::newRow("unknown interval") << "2024/02/01" << "x" << 1 << QString();
    QTest::newRow("beyond 9999") << "9999/12/31" << "d" << 1 << QString();
}

void TestCalc::dateAdd()
{
    QFETCH(QString, date);
    QFETCH(QString, interval);
    QFETCH(int, number);
    QFETCH(QString, expected);
    const QString r = DateAddFmt(date, interval, number);
    QCOMPARE(r, expected);
    // The second check tells a null result apart from an empty one.
    QCOMPARE(r.isNull(), expected.isNull());
}

// ---------------------------------------------------------------- Get月日数 etc.

void TestCalc::daysOfMonth_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("days");

    // The Gregorian leap rule applies: 2000 is a leap year and 1900 is not.
    QTest::newRow("2000 leap") << "2000/02/10" << 29;
    QTest::newRow("1900 not leap") << "1900/02/10" << 28;
    QTest::newRow("2023 Feb") << "2023/02/01" << 28;
    QTest::newRow("2024 Feb") << "2024/02/01" << 29;
    QTest::newRow("April") << "2024/04/30" << 30;
    QTest::newRow("December") << "2024/12/01" << 31;
    QTest::newRow("January") << "2023/01/15" << 31;
    QTest::newRow("unpadded") << "2024/2/1" << 29;
    QTest::newRow("with time") << "2024/02/01 10:00:00" << 29;
    QTest::newRow("typed era") << "R6/2/1" << 29;
    // Null and empty texts give 0 days.
    QTest::newRow("Null") << QString() << 0;
    QTest::newRow("empty") << "" << 0;
    // texts that are no date are read by their characters
    QTest::newRow("not a day, 10 chars") << "2023/02/29" << 28;
    // Other rows in this group: 2024/02/30 gives 29, and a month 13, a month 00 or letters give
    // 30.
    QTest::newRow("not a day, leap year") << "2024/02/30" << 29;
    QTest::newRow("month 13") << "2024/13/01" << 30;
    QTest::newRow("month 00") << "2024/00/01" << 30;
    // A short text such as 24/12/32 still gets month 12's 31 days.
    QTest::newRow("short text month") << "24/12/32" << 31;
    QTest::newRow("letters") << "abc" << 30;
}

void TestCalc::daysOfMonth()
{
    QFETCH(QString, date);
    QFETCH(int, days);
    // The result is cast to int so that it compares with the int column.
    QCOMPARE(int(Get月日数(date)), days);
}

void TestCalc::monthFirstAndLast_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("leap February") << QDate(2024, 2, 10) << "2024/02/01" << "2024/02/29";
    QTest::newRow("February") << QDate(2023, 2, 28) << "2023/02/01" << "2023/02/28";
    QTest::newRow("April") << QDate(2024, 4, 1) << "2024/04/01" << "2024/04/30";
    QTest::newRow("December") << QDate(2024, 12, 31) << "2024/12/01" << "2024/12/31";
}

void TestCalc::monthFirstAndLast()
{
    QFETCH(QDate, today);
    QFETCH(QString, first);
    QFETCH(QString, last);
    // The clock is fixed to the last second of the day, and the helpers must still take that day's
    // month.
    Clock::setFixed(QDateTime(today, QTime(23, 59, 59)));
    QCOMPARE(Get月初日(), first);
    QCOMPARE(Get月末日(), last);
}

// The GUI-less main is enough, because these tests create no widgets.
QTEST_GUILESS_MAIN(TestCalc)
#include "tst_calc.moc"

// Dates (eras, formats, reading stored and typed dates) and number formats.
#include "clock.h"
#include "currency.h"
#include "dates.h"
#include "numfmt.h"

#include <QTest>

namespace {
QDate ymd(int y, int m, int d) { return QDate(y, m, d); }
}  // namespace

class TestDates : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Clock::reset(); }

    void eraBoundaries_data();
    void eraBoundaries();
    void formatPatterns_data();
    void formatPatterns();
    void formatDateTimePatterns_data();
    void formatDateTimePatterns();
    void displayDateBySetting_data();
    void displayDateBySetting();
    void storedDates_data();
    void storedDates();
    void storedDateTimes_data();
    void storedDateTimes();
    void typedDates_data();
    void typedDates();
    void typedDateUsesClock();
    void displayFormsReadBack();

    void numberFormats_data();
    void numberFormats();
    void wholeNumberFormats_data();
    void wholeNumberFormats();
    void exactFormat();
};

// ---------------------------------------------------------------- eras

void TestDates::eraBoundaries_data()
{
    QTest::addColumn<QDate>("date");
    // Holds the era year for a date inside an era, and the plain Western year when no era applies:
    // the 1868-01-24 row expects 1868, not 0 or a negative era year.
    QTest::addColumn<QString>("name");   // empty: before 明治
    QTest::addColumn<int>("year");

    // Each era boundary is tested as a pair, the last day of one era and the first day of the
    // next, so a boundary moved by a day in either direction fails a row. For example, 1868-01-24
    // has no era, and 1868-01-25 is Meiji 1.
    QTest::newRow("before Meiji") << ymd(1868, 1, 24) << QString() << 1868;
    QTest::newRow("Meiji first day") << ymd(1868, 1, 25) << "明治" << 1;
    QTest::newRow("Meiji last day") << ymd(1912, 7, 29) << "明治" << 45;
    QTest::newRow("Taisho first day") << ymd(1912, 7, 30) << "大正" << 1;
    QTest::newRow("Taisho last day") << ymd(1926, 12, 24) << "大正" << 15;
    QTest::newRow("Showa first day") << ymd(1926, 12, 25) << "昭和" << 1;
    // Showa 64 ends on 1989-01-07, and the next day is Heisei 1. The era year therefore restarts
    // partway through a calendar year, not on January 1.
    QTest::newRow("Showa 64") << ymd(1989, 1, 7) << "昭和" << 64;
    QTest::newRow("Heisei 1") << ymd(1989, 1, 8) << "平成" << 1;
    // The era year still turns over on January 1, not on the anniversary of the era's start.
    // Heisei began 1989-01-08, yet 1990-01-01 is already Heisei 2, because 1990 − 1989 + 1 = 2.
    QTest::newRow("Heisei 2 new year") << ymd(1990, 1, 1) << "平成" << 2;
    QTest::newRow("Heisei 31 last day") << ymd(2019, 4, 30) << "平成" << 31;
    QTest::newRow("Reiwa 1") << ymd(2019, 5, 1) << "令和" << 1;
    // Same counting in the current era: 2024 − 2019 + 1 = 6.
    QTest::newRow("Reiwa 6") << ymd(2024, 5, 1) << "令和" << 6;
}

void TestDates::eraBoundaries()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QFETCH(int, year);
    // eraOf hands back a pointer into the era table; the pointer is nullptr when the date falls
    // before the first era.
    const Era* e = eraOf(date);
    if (name.isEmpty()) {
        QVERIFY(e == nullptr);
    } else {
        QVERIFY(e != nullptr);
        QCOMPARE(e->name, name);
    }
    // eraYear is checked for every row, whichever branch ran above, so the Western fallback year
    // is covered too.
    QCOMPARE(eraYear(date), year);
    // A null QDate must also give no era. This does not depend on the row, but it is repeated for
    // each one.
    QVERIFY(eraOf(QDate()) == nullptr);
}

// ---------------------------------------------------------------- formats

void TestDates::formatPatterns_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // One fixed day, 2024-05-01, serves most rows, so the difference between rows comes from the
    // pattern alone.
    const QDate d = ymd(2024, 5, 1);
    QTest::newRow("western") << d << "yyyy/mm/dd" << "2024/05/01";
    // "yy" keeps only the last two digits of the year.
    QTest::newRow("two-digit year") << d << "yy/mm/dd" << "24/05/01";
    QTest::newRow("month/day") << d << "mm/dd" << "05/01";
    // This row uses December 9, which has a two-digit month and a one-digit day, so the padding of
    // both fields is shown.
    QTest::newRow("compact") << ymd(2024, 12, 9) << "yyyymmdd" << "20241209";
    QTest::newRow("unpadded") << d << "yyyy/m/d" << "2024/5/1";
    QTest::newRow("kanji western") << d << "yyyy年mm月dd日" << "2024年05月01日";
    QTest::newRow("calendar title") << d << "yyyy年 mm月" << "2024年 05月";
    // "ggg" writes the full era name and "ee" writes the era year padded to two digits: Reiwa 6
    // becomes "06".
    QTest::newRow("era long") << d << "ggg ee年mm月dd日" << "令和 06年05月01日";
    QTest::newRow("era title") << d << "ggg ee年 mm月" << "令和 06年 05月";
    // A single "g" writes the Latin initial of the era, R for Reiwa, before the padded era year.
    QTest::newRow("era initial") << d << "gee/mm/dd" << "R06/05/01";
    QTest::newRow("era initial blank") << d << "g ee/mm/dd" << "R 06/05/01";
    QTest::newRow("era year only") << d << "ee/mm/dd" << "06/05/01";
    // "gg" writes the first character of the era name, and a single "e" writes the era year
    // without padding: 6.
    QTest::newRow("era first char") << d << "gge年" << "令6年";
    QTest::newRow("Showa 64") << ymd(1989, 1, 7) << "gee/mm/dd" << "S64/01/07";
    // Heisei 1 under "ee" is padded to "01"; it is not written as the first-year character.
    QTest::newRow("Heisei 1") << ymd(1989, 1, 8) << "ggg ee年mm月dd日" << "平成 01年01月08日";
    QTest::newRow("Heisei 31") << ymd(2019, 4, 30) << "ggg e年" << "平成 31年";
    QTest::newRow("Reiwa 1") << ymd(2019, 5, 1) << "ggg e年" << "令和 1年";
    // Upper-case pattern letters act as their lower-case forms.
    QTest::newRow("upper-case letters") << d << "YYYY/MM/DD" << "2024/05/01";
    // Text in double quotes is copied as it stands, so "day" is not read as the letters d, a, y.
    QTest::newRow("quoted letters") << d << "\"day\" d" << "day 1";
    // A backslash makes the next letter literal; the unescaped "d" after the blank still becomes
    // the day.
    QTest::newRow("escaped letter") << d << "\\d d" << "d 1";
    // Before Meiji the era parts give no era initial and fall back to the Western year, so "gee"
    // turns into "1867".
    QTest::newRow("before Meiji") << ymd(1867, 3, 4) << "gee/mm/dd" << "1867/03/04";
    // A null date formats to an empty string whatever the pattern is.
    QTest::newRow("null date") << QDate() << "yyyy/mm/dd" << "";
}

void TestDates::formatPatterns()
{
    QFETCH(QDate, date);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(formatDate(date, pattern), expected);
}

void TestDates::formatDateTimePatterns_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // One moment, 07:45:06, has single-digit hours and seconds, so both padding and unpadded
    // output are visible.
    const QDateTime t(ymd(2024, 3, 9), QTime(7, 45, 6));
    // In this pattern the "mm" before "dd" is the month, and the "mm" after "hh:" is the minutes.
    QTest::newRow("ledger form") << t << "yyyy/mm/dd hh:mm:ss" << "2024/03/09 07:45:06";
    QTest::newRow("time alone") << t << "hh:mm:ss" << "07:45:06";
    QTest::newRow("compact time") << t << "hhmmss" << "074506";
    // Without an hour before it, "mm" followed by ":ss" is still read as minutes: 45, not the
    // month 03.
    QTest::newRow("minutes before seconds") << t << "mm:ss" << "45:06";
    // "nn" always means minutes.
    QTest::newRow("nn minutes") << t << "yyyy/mm/dd hh:nn" << "2024/03/09 07:45";
    // Single letters drop the padding: 7:45:6.
    QTest::newRow("unpadded") << t << "h:n:s" << "7:45:6";
    // An invalid QDateTime formats to an empty string.
    QTest::newRow("invalid") << QDateTime() << "yyyy/mm/dd hh:mm:ss" << "";
}

void TestDates::formatDateTimePatterns()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(formatDateTime(moment, pattern), expected);
}

void TestDates::displayDateBySetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");
    // The setting "西暦" selects the Western stored pattern. Both the era setting and an empty
    // setting give the long era pattern.
    QTest::newRow("western") << "西暦" << "2024/05/01";
    QTest::newRow("era") << "和暦" << "令和 06年05月01日";
    // An empty setting is treated the same as the era setting.
    QTest::newRow("empty setting") << "" << "令和 06年05月01日";
}

void TestDates::displayDateBySetting()
{
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    QCOMPARE(displayDate(ymd(2024, 5, 1), setting), expected);
    // A null date displays as an empty string under every setting.
    QCOMPARE(displayDate(QDate(), setting), QString());
}

// ---------------------------------------------------------------- reading

void TestDates::storedDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");  // null: no value

    // dateFromText reads the stored form: a four-digit year, then month and day, joined by either
    // slashes or dashes.
    QTest::newRow("stored") << "2024/05/01" << ymd(2024, 5, 1);
    QTest::newRow("unpadded") << "2024/5/1" << ymd(2024, 5, 1);
    QTest::newRow("dashes") << "2024-05-01" << ymd(2024, 5, 1);
    // A time after the date is accepted and dropped from the result. The time must still be valid
    // itself, as the 25:00:00 row shows.
    QTest::newRow("with time") << "2024/05/01 23:59:50" << ymd(2024, 5, 1);
    QTest::newRow("with short time") << "2024/05/01 9:05" << ymd(2024, 5, 1);
    // February 29 is accepted only in a leap year; the 2023 row below gets no value.
    QTest::newRow("leap day") << "2024/02/29" << ymd(2024, 2, 29);
    QTest::newRow("month 13") << "2024/13/01" << QDate();
    QTest::newRow("month 0") << "2024/00/10" << QDate();
    QTest::newRow("Feb 29 not leap") << "2023/02/29" << QDate();
    QTest::newRow("Apr 31") << "2024/04/31" << QDate();
    QTest::newRow("bad time") << "2024/05/01 25:00:00" << QDate();
    // Both separators must be the same character; a mix of slash and dash gives no value.
    QTest::newRow("mixed separators") << "2024/05-01" << QDate();
    // The stored form takes no two-digit year and no era initial, unlike typed input (see
    // typedDates_data).
    QTest::newRow("two-digit year") << "24/05/01" << QDate();
    QTest::newRow("era") << "R6/5/1" << QDate();
    // Any trailing text after the date makes the whole string give no value.
    QTest::newRow("trailing text") << "2024/05/01x" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestDates::storedDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    const auto d = dateFromText(text);
    // An invalid expected date stands for no value. The value is compared only when one exists,
    // since dereferencing an empty optional is undefined.
    QCOMPARE(d.has_value(), expected.isValid());
    if (d) QCOMPARE(*d, expected);
}

void TestDates::storedDateTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");  // invalid: no value

    QTest::newRow("ledger") << "2024/05/01 23:59:50" << QDateTime(ymd(2024, 5, 1), QTime(23, 59, 50));
    // A date without a time reads as midnight of that day.
    QTest::newRow("date alone") << "2024/05/01" << QDateTime(ymd(2024, 5, 1), QTime(0, 0));
    // An impossible minute or day rejects the whole date-time, not just the bad part.
    QTest::newRow("bad minute") << "2024/05/01 10:60:00" << QDateTime();
    QTest::newRow("bad day") << "2024/02/30 10:00:00" << QDateTime();
}

void TestDates::storedDateTimes()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const auto t = dateTimeFromText(text);
    QCOMPARE(t.has_value(), expected.isValid());
    if (!t) return;
    QCOMPARE(*t, expected);
    // Written back in the stored form.
    QCOMPARE(dateTimeText(*t), formatDateTime(expected, u"yyyy/mm/dd hh:mm:ss"));
    // dateText gives the padded ten-character date. Every row with a value starts with a padded
    // yyyy/mm/dd, so text.left(10) is that date. For example, "2024/05/01 23:59:50".left(10) is
    // "2024/05/01".
    QCOMPARE(dateText(t->date()), text.left(10));
}

void TestDates::typedDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");  // null: no value

    // Western
    QTest::newRow("slashes") << "2024/5/1" << ymd(2024, 5, 1);
    QTest::newRow("padded") << "2024/05/01" << ymd(2024, 5, 1);
    QTest::newRow("dashes") << "2024-05-01" << ymd(2024, 5, 1);
    QTest::newRow("dots") << "2024.5.1" << ymd(2024, 5, 1);
    QTest::newRow("kanji") << "2024年5月1日" << ymd(2024, 5, 1);
    QTest::newRow("eight digits") << "20240501" << ymd(2024, 5, 1);
    // A two-digit year is read as 20xx, so 24 becomes 2024.
    QTest::newRow("two-digit year") << "24/5/1" << ymd(2024, 5, 1);
    // Six digits are read as yy mm dd and eight digits as yyyy mm dd.
    QTest::newRow("six digits") << "240501" << ymd(2024, 5, 1);
    // Month and day alone take the year of the reference date that typedDates passes in,
    // 2023-08-15.
    QTest::newRow("month/day") << "5/1" << ymd(2023, 5, 1);
    QTest::newRow("month/day kanji") << "12月31日" << ymd(2023, 12, 31);
    // Four digits are read as month and day in the reference year. 2023 has no February 29, so
    // there is no value, rather than moving to a leap year.
    QTest::newRow("four digits") << "0229" << QDate();  // 2023 has no Feb 29
    // Full-width digits and the full-width slash are read as their ASCII forms.
    QTest::newRow("full-width") << "２０２４／０５／０１" << ymd(2024, 5, 1);
    // An ideographic space and an ASCII space around the text are both ignored.
    QTest::newRow("blanks around") << "　2024/05/01 " << ymd(2024, 5, 1);
    // Era
    QTest::newRow("Reiwa initial") << "R6/5/1" << ymd(2024, 5, 1);
    // The initial is accepted in lower case, and with dots as separators.
    QTest::newRow("lower-case initial dots") << "r06.05.01" << ymd(2024, 5, 1);
    QTest::newRow("initial dashes") << "R6-5-1" << ymd(2024, 5, 1);
    // The initial followed by six digits is read as era year, month and day: 06, 05, 01.
    QTest::newRow("initial six digits") << "R060501" << ymd(2024, 5, 1);
    QTest::newRow("full-width initial") << "Ｒ６／５／１" << ymd(2024, 5, 1);
    QTest::newRow("era name") << "令和6年5月1日" << ymd(2024, 5, 1);
    // "元" stands for era year 1, both after an era name and after an initial.
    QTest::newRow("gannen") << "令和元年5月1日" << ymd(2019, 5, 1);
    QTest::newRow("gannen slashes") << "R元/5/1" << ymd(2019, 5, 1);
    // The long display form, with its blank and padded era year, reads back to the same day.
    QTest::newRow("display form") << "令和 06年05月01日" << ymd(2024, 5, 1);
    QTest::newRow("Heisei last day") << "H31/4/30" << ymd(2019, 4, 30);
    QTest::newRow("Heisei name") << "平成31年4月30日" << ymd(2019, 4, 30);
    QTest::newRow("Heisei 1") << "H1/1/8" << ymd(1989, 1, 8);
    QTest::newRow("Showa 64") << "S64/1/7" << ymd(1989, 1, 7);
    QTest::newRow("Taisho") << "t15.12.24" << ymd(1926, 12, 24);
    QTest::newRow("Meiji") << "明治45年7月29日" << ymd(1912, 7, 29);
    // No value
    QTest::newRow("Heisei after its end") << "H31/5/1" << QDate();
    // An era year past the last year of the era is refused outright.
    QTest::newRow("Heisei 32") << "H32/1/1" << QDate();
    // A date before the first day of its era is refused as well: Reiwa begins on May 1, so R1/4/30
    // has no value.
    QTest::newRow("Reiwa before its start") << "R1/4/30" << QDate();
    QTest::newRow("Showa before its start") << "S1/12/24" << QDate();
    QTest::newRow("Heisei before its start") << "H1/1/7" << QDate();
    // Era year 0 does not exist.
    QTest::newRow("era year 0") << "R0/5/1" << QDate();
    QTest::newRow("unknown initial") << "X6/5/1" << QDate();
    QTest::newRow("Feb 29 not leap") << "2023/02/29" << QDate();
    // The leap-day check applies to era dates too: Reiwa 5 is 2023, which has no February 29.
    QTest::newRow("era Feb 29 not leap") << "R5/2/29" << QDate();
    QTest::newRow("month 13") << "2024/13/01" << QDate();
    // Only two-digit and four-digit years are accepted; a three-digit year gives no value.
    QTest::newRow("three-digit year") << "202/5/1" << QDate();
    // Seven digits match neither the six-digit nor the eight-digit form.
    QTest::newRow("seven digits") << "2024051" << QDate();
    QTest::newRow("letters") << "abc" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestDates::typedDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // The reference date is fixed, so the month/day rows give the same year whatever the clock
    // says.
    const auto d = parseTypedDate(text, ymd(2023, 8, 15));
    QCOMPARE(d.has_value(), expected.isValid());
    if (d) QCOMPARE(*d, expected);
}

void TestDates::typedDateUsesClock()
{
    // With only the text given, parseTypedDate takes its year from Clock. The clock is fixed in
    // 2024, a leap year, so "2/29" exists; in 2023 it would not. The cleanup slot resets the clock
    // afterwards.
    Clock::setFixed(QDateTime(ymd(2024, 2, 10), QTime(9, 0)));
    const auto d = parseTypedDate(u"2/29");
    QVERIFY(d.has_value());
    QCOMPARE(*d, ymd(2024, 2, 29));
    // An explicit null reference date gives no value for a month/day entry, rather than falling
    // back to the clock.
    QVERIFY(!parseTypedDate(u"5/1", QDate()).has_value());
}

// Every display form the program writes reads back as the same day.
void TestDates::displayFormsReadBack()
{
    // These are the display patterns the program writes. Each one must be parsed back by
    // parseTypedDate.
    const QStringList patterns = {QStringLiteral("yyyy/mm/dd"), QStringLiteral("yy/mm/dd"), QStringLiteral("ggg ee年mm月dd日"),
                                  QStringLiteral("gee/mm/dd"), QStringLiteral("g ee/mm/dd"), QStringLiteral("yyyy年mm月dd日"),
                                  QStringLiteral("yyyymmdd")};
    // The days include both sides of the Heisei/Reiwa change, Heisei 1, a leap day and a date past
    // 2030.
    const QList<QDate> days = {ymd(2019, 4, 30), ymd(2019, 5, 1), ymd(1989, 1, 8),
                               ymd(2024, 2, 29), ymd(2031, 12, 31)};
    for (const QString& p : patterns) {
        for (const QDate& d : days) {
            const QString text = formatDate(d, p);
            // The reference date matters only to patterns without a year, and every pattern here
            // has one.
            const auto back = parseTypedDate(text, ymd(2000, 1, 1));
            // Under "yy" the year 1989 formats as "89", which reads back as 2089, so that pair is
            // skipped. The parse above still runs for it.
            if (p == u"yy/mm/dd" && d.year() < 2000) continue;  // two-digit years are 20xx
            // The formatted text is given as the failure message, so a failing pair shows which
            // form did not read back.
            QVERIFY2(back.has_value(), qPrintable(text));
            QCOMPARE(*back, d);
        }
    }
}

// ---------------------------------------------------------------- numbers

void TestDates::numberFormats_data()
{
    // Values arrive as text and are parsed by Currency::parse, so decimal values such as 0.005 are
    // exact, not binary approximations.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // "#,###": whole, grouped, zero empty
    QTest::newRow("#,### grouped") << "1234567" << "#,###" << "1,234,567";
    QTest::newRow("#,### negative") << "-1234" << "#,###" << "-1,234";
    QTest::newRow("#,### zero") << "0" << "#,###" << "";
    // The rounding happens before the zero test: 0.4 rounds to 0 and so shows as empty. -0.4 also
    // shows as empty, with no lone minus sign.
    QTest::newRow("#,### rounds to zero") << "0.4" << "#,###" << "";
    QTest::newRow("#,### negative rounds to zero") << "-0.4" << "#,###" << "";
    QTest::newRow("#,### half up") << "1.5" << "#,###" << "2";
    // Halves round away from zero: 1.5 becomes 2 and -2.5 becomes -3.
    QTest::newRow("#,### negative half") << "-2.5" << "#,###" << "-3";
    // Only the exact half rounds up: 1234.4999 stays at 1,234.
    QTest::newRow("#,### below half") << "1234.4999" << "#,###" << "1,234";
    QTest::newRow("#,### three digits") << "999" << "#,###" << "999";
    // A carry that adds a digit also adds a group: 999.5 rounds to 1000 and shows as "1,000".
    QTest::newRow("#,### carry to group") << "999.5" << "#,###" << "1,000";
    QTest::newRow("long grouping") << "0" << "###,###,###,###" << "";
    QTest::newRow("long grouping value") << "123456789012" << "###,###,###,###" << "123,456,789,012";
    // "#,##0": zero shows
    QTest::newRow("#,##0 zero") << "0" << "#,##0" << "0";
    QTest::newRow("#,##0 small") << "0.4" << "#,##0" << "0";
    QTest::newRow("#,##0 value") << "1234567" << "#,##0" << "1,234,567";
    // Extra grouping marks in the pattern do not add digits or leading separators to a short
    // number.
    QTest::newRow("##,###,###,##0") << "-12345" << "##,###,###,##0" << "-12,345";
    // Standard and fixed decimals
    QTest::newRow("Standard") << "1234.5" << "Standard" << "1,234.50";
    // The named formats are matched regardless of case.
    QTest::newRow("standard lower-case") << "0" << "standard" << "0.00";
    // 0.005 rounds up to 0.01. This depends on the exact decimal value from Currency.
    QTest::newRow("Standard rounding") << "0.005" << "Standard" << "0.01";
    // Half away from zero again: the .125 of a negative value becomes .13.
    QTest::newRow("Standard negative") << "-1234567.125" << "Standard" << "-1,234,567.13";
    QTest::newRow("#,##0.00") << "1.5" << "#,##0.00" << "1.50";
    QTest::newRow("#,##0.00 zero") << "0" << "#,##0.00" << "0.00";
    QTest::newRow("0.0") << "1.25" << "0.0" << "1.3";
    // A negative value that rounds to zero shows no minus sign.
    QTest::newRow("0.0 negative tiny") << "-0.04" << "0.0" << "0.0";
    // "Fixed" gives two decimals without grouping.
    QTest::newRow("Fixed") << "1234.5" << "Fixed" << "1234.50";
    // Optional decimals
    QTest::newRow("#,##0.## trims") << "1234.5" << "#,##0.##" << "1,234.5";
    QTest::newRow("#,##0.## whole") << "2" << "#,##0.##" << "2";
    // Rounding also applies to optional decimals: 1.005 becomes 1.01.
    QTest::newRow("#,##0.## rounds") << "1.005" << "#,##0.##" << "1.01";
    QTest::newRow("#,###.## zero") << "0" << "#,###.##" << "";
    // With no "0" before the point, the integer zero is dropped: 0.5 shows as ".5", while 0 alone
    // shows as empty.
    QTest::newRow("#,###.## fraction only") << "0.5" << "#,###.##" << ".5";
    // "0.0#" keeps at least one decimal and at most two: 3 gives "3.0", and 3.1451 gives "3.15".
    QTest::newRow("0.0# one required") << "3" << "0.0#" << "3.0";
    QTest::newRow("0.0# two") << "3.1451" << "0.0#" << "3.15";
    // Padding, literals, sections, thousands
    QTest::newRow("0000 pads") << "42" << "0000" << "0042";
    QTest::newRow("###0 no grouping") << "12345" << "###0" << "12345";
    // Characters other than pattern characters are copied around the number.
    QTest::newRow("prefix and suffix") << "1234" << "¥#,##0円" << "¥1,234円";
    // The minus sign comes before a literal prefix.
    QTest::newRow("negative with prefix") << "-1234" << "¥#,##0" << "-¥1,234";
    // Text in double quotes, including its blank, is copied as it stands.
    QTest::newRow("quoted suffix") << "5" << "0\" 個\"" << "5 個";
    // A second section after ";" formats negative values, and its own text replaces the minus
    // sign.
    QTest::newRow("negative section") << "-1234" << "#,##0;(#,##0)" << "(1,234)";
    // A third section is used for zero.
    QTest::newRow("zero section") << "0" << "#,##0;-#,##0;\"なし\"" << "なし";
    // A trailing comma divides by 1000 before rounding: 1234567 / 1000 = 1234.567, which becomes
    // 1,235.
    QTest::newRow("thousands divisor") << "1234567" << "#,##0," << "1,235";
    // General
    QTest::newRow("empty format") << "-1234.5" << "" << "-1234.5";
    QTest::newRow("General Number") << "0.0001" << "General Number" << "0.0001";
}

void TestDates::numberFormats()
{
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    const auto v = Currency::parse(value);
    // The value must parse, because the next line dereferences it.
    QVERIFY(v.has_value());
    QCOMPARE(formatNumber(*v, format), expected);
}

void TestDates::wholeNumberFormats_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("#,### zero") << qint64(0) << "#,###" << "";
    QTest::newRow("#,##0 zero") << qint64(0) << "#,##0" << "0";
    QTest::newRow("negative") << qint64(-1234) << "#,###" << "-1,234";
    QTest::newRow("decimals") << qint64(12) << "#,##0.00" << "12.00";
    // The largest and smallest 64-bit values are the limits of the whole-number overload. The
    // magnitude of the smallest, 9223372036854775808, has no positive qint64 counterpart.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "#,##0"
                             << "9,223,372,036,854,775,807";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "#,##0"
                              << "-9,223,372,036,854,775,808";
}

void TestDates::wholeNumberFormats()
{
    QFETCH(qint64, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // The cast selects the std::int64_t overload of formatNumber rather than the Currency one.
    QCOMPARE(formatNumber(static_cast<std::int64_t>(value), format), expected);
}

void TestDates::exactFormat()
{
    // Ten decimals carried to the rounding: 0.0049999999 stays below the half.
    QCOMPARE(formatNumber(*Exact::parse(u"0.0049999999"), u"Standard"), QStringLiteral("0.00"));
    // Half away from zero holds for Exact values too: -0.005 becomes -0.01.
    QCOMPARE(formatNumber(*Exact::parse(u"-0.005"), u"Standard"), QStringLiteral("-0.01"));
    // With an empty format, all ten decimals are written back unchanged.
    QCOMPARE(formatNumber(*Exact::parse(u"1234.5678901234"), u""), QStringLiteral("1234.5678901234"));
}

// No widget is used, so the test runs on the GUI-less application object.
QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"

/*
 * Implements the rounding, tax and billing-period rules declared in calc.h on an exact decimal
 * type (Exact) and a Currency type. readDate tries a date text in its stored form first and then
 * as a typed date relative to the Clock's today, so every function here that takes a text accepts
 * both forms. Calc消費税 passes its result to Calc端数 for rounding. StepPeriod, Get締日期間 and
 * LastCompletedPeriod all take their periods from BillingPeriodOf, which rests on
 * ClosingDateOfMonth.
 */
#include "calc.h"

#include "clock.h"
#include "code_words.h"
#include "dates.h"
#include "money_limits.h"
#include "shared_state.h"

#include <algorithm>
#include <optional>

namespace {

// A date text as stored, or as typed.
std::optional<QDate> readDate(const QString& text)
{
    // An empty text is a Null date and is never parsed.
    if (text.isEmpty()) return std::nullopt;
    if (auto d = dateFromText(text)) return d;
    return parseTypedDate(text, Clock::today());
}

// The text as "yyyy/mm/dd" when it reads as a date, else unchanged.
QString normalised(const QString& text)
{
    const auto d = readDate(text);
    return d ? dateText(*d) : text;
}

QString pad2(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

Currency awayFromZero(const Exact& value)
{
    // Adding just under one before truncating moves any fraction of at least 0.00001 to the next
    // whole number away from zero: 7.2 + 0.99999 = 8.19999 gives 8, and 7.000005 + 0.99999 =
    // 7.999995 gives 7. Zero takes the negative branch and gives 0, since -0.99999 truncates to 0.
    static constexpr Exact kNearlyOne = Exact::fromDecimal(99999, 5);
    return Currency::fromInt((value > Exact() ? value + kNearlyOne : value - kNearlyOne).truncToInt());
}

bool inRange(const Exact& value) { return MoneyLimits::within(value, MoneyLimits::kRounding); }

}  // namespace

namespace {

// Divides num by den (den > 0), rounding half to even.
Int128 divideHalfEven(Int128 num, Int128 den)
{
    // Example: 25 / 10 gives q 2 and r 5; twice r equals den and q is even, so the result is 2. 35
    // / 10 gives an odd 3, so 4. -35 / 10 gives q -3 and r -5 (C++ truncates toward zero), so -4.
    Int128 q = num / den;
    const Int128 r = num % den;
    if (r == 0) return q;
    const Int128 twice = 2 * (r < 0 ? -r : r);
    if (twice > den || (twice == den && q % 2 != 0)) q += num < 0 ? -1 : 1;
    return q;
}

}  // namespace

Currency Calc消費税(const Currency& taxable, const Exact& rate, const QString& kind, const QString& rounding)
{
    if (kind == 税区分::外税) return Calc端数(Exact(taxable) * rate, rounding);
    if (kind == 税区分::内税) {
        // The net amount is the taxable sum divided by 1 + rate, in Currency's raw units. Example:
        // 1050 at 0.05 gives a net of 1000, so the tax is 50.
        const Int128 net = divideHalfEven(static_cast<Int128>(taxable.raw()) * Exact::kScale, Exact::kScale + rate.raw());
        return Calc端数(Exact(taxable) - Exact(Currency::fromRaw(static_cast<std::int64_t>(net))), rounding);
    }
    // 非課税 and any unknown kind both give no tax.
    return Currency();
}

Currency Calc端数(const Exact& value, const QString& mode)
{
    // An out-of-range value gives 0 before any rounding.
    if (!inRange(value)) return Currency();
    const bool positive = value > Exact();
    if (mode == 税端数::切り捨て) {
        // The tiny amount lifts a positive value that lies a hair below a whole number: 2.99999999
        // + 0.00000001 = 3.00000000 gives 3. Negative values only truncate toward zero.
        static constexpr Exact kTiny = Exact::fromDecimal(1, 8);
        return Currency::fromInt((positive ? value + kTiny : value).truncToInt());
    }
    if (mode == 税端数::四捨五入) {
        // 2.5 + 0.5 = 3.0 gives 3, and 2.4 + 0.5 = 2.9 gives 2. Negative values subtract the half,
        // so -2.5 gives -3.
        static constexpr Exact kHalf = Exact::fromDecimal(5, 1);
        return Currency::fromInt((positive ? value + kHalf : value - kHalf).truncToInt());
    }
    return awayFromZero(value);
}

Currency Calc端数(const Exact& value, int /*mode*/)
{
    if (!inRange(value)) return Currency();
    return awayFromZero(value);
}

Exact Get税率(const QString& date, const CompanySettings& company)
{
    const Exact standard = Exact::fromDecimal(5, 2);
    if (date.isNull() || company.g自社税実施.isNull()) return standard;
    if (company.g自社税率.isZero() && company.g自社税率2.isZero()) return standard;
    const auto d = readDate(date);
    if (!d) return standard;
    // The stored rates are percentages, so a rate of 8 becomes 0.08 through the division below.
    const Currency rate = *d >= company.g自社税実施 ? company.g自社税率2 : company.g自社税率;
    return rate.isZero() ? standard : Exact(rate) / 100;
}

int EffectiveClosingDay(std::optional<int> closingDay)
{
    // 31, 0 and any other value outside 1 to 30 all mean the month's last day.
    return closingDay && *closingDay >= 1 && *closingDay <= 30 ? *closingDay : 0;
}

QDate ClosingDateOfMonth(int year, int month, std::optional<int> closingDay)
{
    const QDate first(year, month, 1);
    const int k = EffectiveClosingDay(closingDay);
    const int length = first.daysInMonth();
    // A closing day past the month's length is clipped: closing day 30 in February 2024 gives the
    // 29th.
    return QDate(year, month, k == 0 ? length : std::min(k, length));
}

BillingPeriod BillingPeriodOf(const QDate& date, std::optional<int> closingDay)
{
    QDate end = ClosingDateOfMonth(date.year(), date.month(), closingDay);
    // A date after this month's closing date belongs to the period that ends next month: with
    // closing day 20, 2024/05/31 lies past 05/20, so the period ends on 06/20.
    if (date > end) {
        // Stepping from day 1 keeps addMonths from clipping the day, as it would from the 31st.
        const QDate next = QDate(date.year(), date.month(), 1).addMonths(1);
        end = ClosingDateOfMonth(next.year(), next.month(), closingDay);
    }
    // The period starts the day after the previous month's closing date: 05/20 + 1 = 05/21.
    const QDate before = QDate(end.year(), end.month(), 1).addMonths(-1);
    return {ClosingDateOfMonth(before.year(), before.month(), closingDay).addDays(1), end};
}

void Get締日期間(const QString& date, QString& from, QString& to, int closingDay)
{
    const QString given = date;  // date may be from or to itself
    if (given.isEmpty()) return;
    const auto d = readDate(given);
    if (!d) return;
    const BillingPeriod p = BillingPeriodOf(*d, closingDay);
    from = dateText(p.from);
    to = dateText(p.to);
}

bool IsBillingPeriod(const QDate& from, const QDate& to, std::optional<int> closingDay)
{
    return from.isValid() && to.isValid() && BillingPeriodOf(from, closingDay) == BillingPeriod{from, to};
}

std::optional<PeriodTexts> StepPeriod(const QString& from, const QString& to, std::optional<int> closingDay, int n)
{
    if (from.isEmpty() || to.isEmpty()) return std::nullopt;
    const auto start = readDate(from);
    const auto end = readDate(to);
    if (!start || !end) return std::nullopt;
    BillingPeriod p;
    if (IsBillingPeriod(*start, *end, closingDay)) {
        // For a real period the step is one whole period: the day after to lies in the next
        // period, and the day before from lies in the previous one.
        p = BillingPeriodOf(n >= 0 ? end->addDays(1) : start->addDays(-1), closingDay);
    } else {
        const QString moved = DateAddFmt(dateText(*start), QStringLiteral("m"), n);
        if (moved.isEmpty()) return std::nullopt;
        // Otherwise the result is the whole calendar month (closing day 0) of from moved by n
        // months: 2024/05/10 to 2024/05/15 with n = 1 gives 2024/06/01 to 2024/06/30.
        p = BillingPeriodOf(*dateFromText(moved), 0);
    }
    if (!p.from.isValid() || !p.to.isValid()) return std::nullopt;
    return PeriodTexts{dateText(p.from), dateText(p.to)};
}

PeriodTexts LastCompletedPeriod(std::optional<int> closingDay, const QDate& today)
{
    const QDate day = today.isValid() ? today : Clock::today();
    const BillingPeriod current = BillingPeriodOf(day, closingDay);
    // The day before the current period's first day always lies in the period before it.
    const BillingPeriod last = BillingPeriodOf(current.from.addDays(-1), closingDay);
    return {dateText(last.from), dateText(last.to)};
}

QString DateAddFmt(const QString& date, const QString& interval, int number)
{
    // An empty text, Null included, comes back exactly as given.
    if (date.isEmpty()) return date;
    const auto d = readDate(date);
    if (!d) return {};
    const QString code = interval.trimmed().toLower();
    QDate r;
    if (code == u"yyyy") r = d->addYears(number);
    else if (code == u"q") r = d->addMonths(3 * number);
    else if (code == u"m") r = d->addMonths(number);
    else if (code == u"y" || code == u"d" || code == u"w") r = d->addDays(number);
    else if (code == u"ww") r = d->addDays(7LL * number);
    else if (code == u"h" || code == u"n" || code == u"s") {
        const qint64 unit = code == u"h" ? 3600 : code == u"n" ? 60 : 1;
        // Example: 25 hours is 90000 seconds, which gives 1 day; -1 hour is -3600 seconds, which
        // gives -((3600 + 86399) / 86400) = -1 day.
        const qint64 seconds = unit * number;
        // Whole days, rounded down: one hour before midnight is the day before.
        const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
        r = d->addDays(days);
    } else {
        return {};
    }
    // Results outside the years 100 to 9999 are refused as well as invalid ones.
    if (!r.isValid() || r.year() < 100 || r.year() > 9999) return {};
    return dateText(r);
}

// left(8) keeps "yyyy/mm/", so only the day is replaced.
QString Get月初日() { return dateText(Clock::today()).left(8) + QStringLiteral("01"); }

QString Get月末日()
{
    const QString today = dateText(Clock::today());
    return today.left(8) + pad2(Get月日数(today));
}

std::int16_t Get月日数(const QString& date)
{
    if (date.isEmpty()) return 0;
    const QString text = normalised(date);
    int year = 0, month = 0;
    if (text.size() == 10) {
        year = text.mid(0, 4).toInt();
        month = text.mid(5, 2).toInt();
    } else {
        // Here a two-digit year is passed to leapYear as it stands.
        year = text.mid(0, 2).toInt();
        month = text.mid(3, 2).toInt();
    }
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 2: return leapYear(year) ? 29 : 28;
    default: return 30;
    }
}

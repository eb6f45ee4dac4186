#pragma once
// Rounding of amounts, the tax rate of a date, billing periods and the small
// date helpers of the list screens. Dates are texts "yyyy/mm/dd"; a null
// QString stands for a Null date. A date text is read as a stored date
// ("yyyy/mm/dd", optionally with a time) or as the operator types dates
// (parseTypedDate, today from the Clock).
#include "currency.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

struct CompanySettings;

// Rounds to whole yen: "切り捨て" toward zero (a positive value less than
// 0.00000001 below a whole number becomes that number), "四捨五入" halves
// away from zero, any other mode ("切り上げ", empty text) away from zero, a
// fraction below 0.00001 being dropped (7.000005 → 7). A value beyond
// ±9999999999.99 gives 0; both bounds are inside.
Currency Calc端数(const Exact& value, const QString& mode);
// A number as the mode (the line grids pass 1): the away-from-zero rule.
Currency Calc端数(const Exact& value, int mode);

// The consumption tax of a taxable sum at a rate, rounded by 税端数: with
// "外税" the tax on the sum; with "内税" the tax included in it (the sum less
// the sum divided by 1 + rate, that to four decimals rounded half to even);
// no tax (0) for any other kind.
Currency Calc消費税(const Currency& taxable, const Exact& rate, const QString& 税区分, const QString& 税端数);

// The consumption-tax rate of a date as a fraction (0.05 for 5 percent),
// from the company settings: g自社税率 before g自社税実施, g自社税率2 on and
// after it. 0.05 when the date is Null or unreadable, g自社税実施 is Null,
// both rates are 0, or the rate that applies is 0.
Exact Get税率(const QString& date, const CompanySettings& company);

// Billing periods. A closing day k of 1 to 30 closes every month on day
// min(k, the month's length); 0, 31, no closing day and any other value close
// it on its last day. A billing period runs from the day after one closing
// date to the next closing date, so that every date lies in exactly one
// period. The period tax, the lists and the invoices all use this partition.

// The closing day as the partition uses it: 1 to 30 as given, 0 for the
// month's end (no closing day, 0, 31 or any other value).
int EffectiveClosingDay(std::optional<int> closingDay);
// The closing date of a month.
QDate ClosingDateOfMonth(int year, int month, std::optional<int> closingDay);

struct BillingPeriod {
    QDate from, to;  // first and last day
    bool operator==(const BillingPeriod&) const = default;
};
// The billing period that holds date (a valid date).
BillingPeriod BillingPeriodOf(const QDate& date, std::optional<int> closingDay);

// The billing period of closing day (0 to 31) that contains date, as texts
// "yyyy/mm/dd" (BillingPeriodOf): closing day 20, 2024/05/31 gives
// 2024/05/21 to 2024/06/20; closing day 30, 2024/03/31 gives 2024/03/31 to
// 2024/04/30. An empty or unreadable date leaves from and to as they are.
// date may be the same variable as from or to.
void Get締日期間(const QString& date, QString& from, QString& to, int closingDay);

// The month buttons of the lists. n = 1 (次月) or -1 (前月). When from to to
// is a billing period of the closing day, the next period (the one holding
// the day after to) or the previous one (holding the day before from);
// otherwise the calendar month holding from moved by n months (DateAddFmt
// "m"). No value when either date is empty or unreadable.
struct PeriodTexts {
    QString from, to;
    bool operator==(const PeriodTexts&) const = default;
};
std::optional<PeriodTexts> StepPeriod(const QString& from, const QString& to, std::optional<int> closingDay, int n);
// True when from to to is exactly one billing period of the closing day.
bool IsBillingPeriod(const QDate& from, const QDate& to, std::optional<int> closingDay);
// The last completed billing period on a day: the period holding the day
// before the start of the period that holds the day (the Clock's today by
// default).
PeriodTexts LastCompletedPeriod(std::optional<int> closingDay, const QDate& today = QDate());

// date plus number intervals, written "yyyy/mm/dd": "yyyy" years, "q"
// quarters, "m" months (the day kept, or the last day of a shorter month),
// "ww" weeks, "w", "d" and "y" days, "h", "n", "s" hours, minutes and
// seconds from the start of the day. A Null or empty date comes back
// unchanged; an unreadable date, an unknown interval or a result outside the
// years 100 to 9999 gives a null QString.
QString DateAddFmt(const QString& date, const QString& interval, int number);

// The first and the last day of the Clock's current month, "yyyy/mm/dd".
QString Get月初日();
QString Get月末日();
// The number of days of the date's month; 0 for a Null or empty text. A text
// that is not a date is read by its characters: a 10-character text as
// "yyyy/mm/dd", any other as "yy/mm..."; month numbers other than 1 to 12
// give 30.
std::int16_t Get月日数(const QString& date);

#pragma once
// Rounding of amounts, the tax rate of a date, billing periods and the small
// date helpers of the list screens. Dates are texts "yyyy/mm/dd"; a null
// QString stands for a Null date. A date text is read as a stored date
// ("yyyy/mm/dd", optionally with a time) or as the operator types dates
// (parseTypedDate, today from the Clock).
#include "currency.h"

#include <QString>
#include <cstdint>

// Rounds to whole yen: "切り捨て" toward zero (a positive value less than
// 0.00000001 below a whole number becomes that number), "四捨五入" halves
// away from zero, any other mode ("切り上げ", empty text) away from zero, a
// fraction below 0.00001 being dropped (7.000005 → 7). A value beyond
// ±9999999999.99 gives 0; both bounds are inside.
Currency Calc端数(const Exact& value, const QString& mode);
// A number as the mode (the line grids pass 1): the away-from-zero rule.
Currency Calc端数(const Exact& value, int mode);

// The consumption-tax rate of a date as a fraction (0.05 for 5 percent),
// from the company settings: g自社税率 before g自社税実施, g自社税率2 on and
// after it. 0.05 when the date is Null or unreadable, g自社税実施 is Null,
// both rates are 0, or the rate that applies is 0.
Exact Get税率(const QString& date);

// The billing period of closing day (0 to 31) that contains date:
//   0 or 31 (or a number outside 1 to 30): the calendar month;
//   date's day after the closing day: from the day after the closing day of
//     date's month to one month later less one day;
//   otherwise: to the closing day of date's month (its last day when the
//     month is shorter), from one month earlier plus one day.
// An empty or unreadable date leaves from and to as they are. date may be
// the same variable as from or to.
void Get締日期間(const QString& date, QString& from, QString& to, int closingDay);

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

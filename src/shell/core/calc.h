#pragma once
// Rounding of amounts, the tax rate of a date, billing periods and the small
// date helpers of the list screens. Dates are texts "yyyy/mm/dd"; a null
// QString stands for a Null date.
#include "currency.h"

#include <QString>
#include <cstdint>

// Rounds to whole yen: "切り捨て" toward zero, "四捨五入" halves away from
// zero, any other mode away from zero (a fraction below 0.00001 is dropped).
// A value beyond ±9999999999.99 gives 0.
Currency Calc端数(const Exact& value, const QString& mode);
// A number as the mode (the line grids pass 1): the away-from-zero rule.
Currency Calc端数(const Exact& value, int mode);

// The consumption-tax rate of a date as a fraction (0.05 for 5 percent),
// from the company settings g自社税率, g自社税率2 and g自社税実施.
Exact Get税率(const QString& date);

// The billing period of closing day (0 to 31) that contains date.
void Get締日期間(const QString& date, QString& from, QString& to, int closingDay);

// date plus number intervals ("yyyy", "q", "m", "ww", "w", "d", "y"),
// written "yyyy/mm/dd"; a Null or empty date comes back unchanged, an
// unreadable one gives a null QString.
QString DateAddFmt(const QString& date, const QString& interval, int number);

QString Get月初日();
QString Get月末日();
std::int16_t Get月日数(const QString& date);

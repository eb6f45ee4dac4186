#pragma once
// Number display formats of the program.
//   "#,###"     grouped, no decimals; zero shows as empty text
//   "#,##0"     grouped, no decimals; zero shows as "0"
//   "Standard"  grouped with two decimals: "1,234.50" (the name in any case)
//   "Fixed"     two decimals, not grouped
//   "General Number", or an empty format: the value as it is, "1234.5"
//   and the general forms built from '#', '0', ',' and '.', such as
//   "#,##0.00", "#,##0.##", "0.0", "###0", "###,###,###,###":
//     '0'  a digit always shown ("0.00" shows 0 as "0.00")
//     '#'  a digit shown only when the value needs it: "#,###" shows 0 as
//          empty text, "#,###.##" drops trailing zeros of the decimals and
//          the point when no decimal is left (1.5 → "1.5", 2 → "2")
//     ','  between digits: thousands separators; right before the point or
//          at the end: the value divided by 1,000
//     '.'  the decimal point
//   Text before and after the digits (also between double quotes or after
//   "\") is copied; up to three sections "positive;negative;zero" (the
//   negative section shows the value without its sign).
// Values are rounded half away from zero to the decimals of the format. A
// negative value keeps "-" in front, unless it rounds to zero.
#include "currency.h"

#include <QString>

QString formatNumber(const Currency& v, QStringView format);
QString formatNumber(const Exact& v, QStringView format);
QString formatNumber(std::int64_t v, QStringView format);

#pragma once
// Number display formats of the program.
//   "#,###"     grouped, no decimals; zero shows as empty text
//   "#,##0"     grouped, no decimals; zero shows as "0"
//   "Standard"  grouped with two decimals: "1,234.50"
//   and the general forms built from '#', '0', ',' and '.', such as "#,##0.00",
//   "#,##0.##", "0.0", "###0".
// Values are rounded half away from zero to the decimals of the format.
#include "currency.h"

#include <QString>

QString formatNumber(const Currency& v, QStringView format);
QString formatNumber(std::int64_t v, QStringView format);

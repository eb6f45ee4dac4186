#pragma once
// The date forms of the list printouts by the company's year setting
// (G.g自社年号): the header's dates (period and print date) and the rows'.
#include <QString>

// "yyyy/mm/dd" under "西暦", else the era initial and year "gee/mm/dd".
QString ListHeaderDatePattern();
// "gee/mm/dd" under "和暦", else "yy/mm/dd".
QString ListRowDatePattern();
// A stored date "yyyy/mm/dd" written by pattern; an empty or unreadable
// text stays as it is.
QString ListDateText(const QString& stored, const QString& pattern);
// A stored date in the header's form.
inline QString ListHeaderDate(const QString& stored) { return ListDateText(stored, ListHeaderDatePattern()); }

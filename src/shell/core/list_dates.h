#pragma once
// The date forms of the list printouts by the company's year setting
// (g自社年号): the header's dates (period and print date) and the rows'.
#include <QString>

struct CompanySettings;

// "yyyy/mm/dd" under "西暦", else the era initial and year "gee/mm/dd".
QString ListHeaderDatePattern(const CompanySettings& company);
// "gee/mm/dd" under "和暦", else "yy/mm/dd".
QString ListRowDatePattern(const CompanySettings& company);
// A stored date "yyyy/mm/dd" written by pattern; an empty or unreadable
// text stays as it is.
QString ListDateText(const QString& stored, const QString& pattern);
// A stored date in the header's form.
inline QString ListHeaderDate(const QString& stored, const CompanySettings& company)
{
    return ListDateText(stored, ListHeaderDatePattern(company));
}

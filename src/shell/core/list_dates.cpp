/*
 * Picks the date patterns for list printouts from g自社年号 and writes stored dates with them. Text
 * that is unreadable stays unchanged.
 */
#include "list_dates.h"

#include "dates.h"
#include "shared_state.h"

QString ListHeaderDatePattern(const CompanySettings& company)
{
    // Only 西暦 gets four-digit years here.
    return company.g自社年号 == QStringLiteral("西暦") ? QStringLiteral("yyyy/mm/dd") : QStringLiteral("gee/mm/dd");
}

QString ListRowDatePattern(const CompanySettings& company)
{
    return company.g自社年号 == QStringLiteral("和暦") ? QStringLiteral("gee/mm/dd") : QStringLiteral("yy/mm/dd");
}

QString ListDateText(const QString& stored, const QString& pattern)
{
    const auto d = dateFromText(stored);
    return d ? formatDate(*d, pattern) : stored;
}

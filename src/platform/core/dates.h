#pragma once
// Dates of the program: the stored forms, the Western and Japanese era
// display forms, and the reading of dates as the operator types them.
//
// Stored forms: dates "yyyy/mm/dd", ledger times "yyyy/mm/dd hh:mm:ss",
// always zero-padded.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct Era {
    QString name;    // "令和"
    QChar initial;   // 'R'
    QDate start;     // first day of the era
};

// The eras from 明治 on, oldest first: 明治 M, 大正 T, 昭和 S, 平成 H (from
// 1989/01/08), 令和 R (from 2019/05/01).
const std::vector<Era>& eras();
// The era a date falls in; nullptr before 明治.
const Era* eraOf(const QDate& d);
// The year of the date within its era (1 in the era's first year).
int eraYear(const QDate& d);

// "yyyy/mm/dd"; empty text for a null date.
QString dateText(const QDate& d);
// "yyyy/mm/dd hh:mm:ss"; empty text for an invalid value.
QString dateTimeText(const QDateTime& t);
// Reads a stored or typed Western date: "yyyy/mm/dd", "yyyy/m/d", "yyyy-mm-dd",
// optionally followed by a time "hh:mm:ss"; only the date is kept.
std::optional<QDate> dateFromText(QStringView text);
// Reads "yyyy/mm/dd hh:mm:ss" (a date alone is taken as 00:00:00).
std::optional<QDateTime> dateTimeFromText(QStringView text);

// Formats by a pattern of the program's forms:
//   yyyy yy  four- and two-digit year      mm m  month, two digits or as is
//   dd d     day                           ggg   era name ("平成")
//   gg       first character of the era    g     era initial ("H")
//   ee e     era year, two digits or as is hh nn ss (or mm after hh) time
//   any other character is copied; "yyyyy" is a blank-padded... (not used)
// A date before 明治 formats its era parts as the Western year.
QString formatDate(const QDate& d, QStringView pattern);
QString formatDateTime(const QDateTime& t, QStringView pattern);

// The program's display forms.
inline constexpr const char16_t* kWesternForm = u"yyyy/mm/dd";
inline constexpr const char16_t* kEraLongForm = u"ggg ee年mm月dd日";
// The form the company setting chooses: "西暦" Western, anything else era.
QString displayDate(const QDate& d, const QString& yearSetting);

// Reads a date as the operator types it into a date box:
//   Western: "2024/5/1", "2024/05/01", "2024-05-01", "20240501", "24/5/1"
//            (two-digit years are 20xx), "5/1" (the year of today)
//   Era:     "R6/5/1", "R06.05.01", "令和6年5月1日", "令和元年5月1日", "H31/4/30",
//            "平成31年4月30日"; full-width digits count as digits.
// A day that does not exist in its month, or an era year past the era's
// end, gives no value.
std::optional<QDate> parseTypedDate(QStringView text, const QDate& today);

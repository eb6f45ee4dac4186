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

// The eras from 明治 on, oldest first: 明治 M (from 1868/01/25), 大正 T (from
// 1912/07/30), 昭和 S (from 1926/12/25), 平成 H (from 1989/01/08), 令和 R
// (from 2019/05/01).
//
// 明治 starts on 1868/01/25, the Gregorian day of the first day of 明治 1 in
// the old calendar, as date software commonly counts it: every day of 1868
// from then on is 明治1年, and the era year is always the Western year less
// 1867.
const std::vector<Era>& eras();
// The era a date falls in; nullptr for a null date or a date before 明治.
const Era* eraOf(const QDate& d);
// The last day of an era (a null date for the current era).
QDate eraEnd(const Era& era);
// The year of the date within its era (1 in the era's first year); the
// Western year for a date before 明治, 0 for a null date.
int eraYear(const QDate& d);

// "yyyy/mm/dd"; empty text for a null date.
QString dateText(const QDate& d);
// "yyyy/mm/dd hh:mm:ss"; empty text for an invalid value.
QString dateTimeText(const QDateTime& t);
// Reads a stored Western date: "yyyy/mm/dd", "yyyy/m/d", "yyyy-mm-dd",
// optionally followed by a blank and a time "hh:mm:ss" or "hh:mm"; only the
// date is kept. A month or day that does not exist gives no value.
std::optional<QDate> dateFromText(QStringView text);
// Reads "yyyy/mm/dd hh:mm:ss" (a date alone is taken as 00:00:00).
std::optional<QDateTime> dateTimeFromText(QStringView text);

// Formats by a pattern of the program's forms (letters in either case):
//   yyyy yy  four- and two-digit year      mm m  month, two digits or as is
//   dd d     day                           ggg   era name ("平成")
//   gg       first character of the era    g     era initial ("H")
//   ee e     era year, two digits or as is hh h  hour
//   nn n     minute                        ss s  second
//   "mm"/"m" right after an hour or right before seconds (other characters
//   between them aside) is the minute, as in "yyyy/mm/dd hh:mm:ss".
//   A single "y" is the day of the year. Text between double quotes and a
//   character after "\" are copied as they are; any other character is
//   copied.
// A date before 明治 gives empty era names and the Western year as era year.
// A null date gives empty text.
QString formatDate(const QDate& d, QStringView pattern);
QString formatDateTime(const QDateTime& t, QStringView pattern);

// The program's display forms.
inline constexpr const char16_t* kWesternForm = u"yyyy/mm/dd";
inline constexpr const char16_t* kEraLongForm = u"ggg ee年mm月dd日";
// The form the company setting chooses: "西暦" Western, anything else era.
QString displayDate(const QDate& d, const QString& yearSetting);

// Reads a date as the operator types it into a date box:
//   Western: "2024/5/1", "2024/05/01", "2024-05-01", "2024.5.1",
//            "2024年5月1日", "20240501", "24/5/1", "240501" (one- and
//            two-digit years are 20xx), "5/1", "5月1日", "0501" (the year of
//            today)
//   Era:     "R6/5/1", "r06.05.01", "R060501", "令和6年5月1日", "令和元年5月1日",
//            "令和 06年05月01日", "H31/4/30", "平成31年4月30日"; the era by its
//            initial (M, T, S, H, R in either case) or its name.
// Full-width digits, letters and separators count as their half-width forms;
// blanks around the text are ignored. A day that does not exist in its
// month, or an era date outside its era (平成31年5月1日, 令和1年4月30日), gives no
// value.
std::optional<QDate> parseTypedDate(QStringView text, const QDate& today);
// The same, with today from the program's clock.
std::optional<QDate> parseTypedDate(QStringView text);

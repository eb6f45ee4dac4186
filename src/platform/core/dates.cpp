/*
 * Formats dates by letter patterns and reads dates that are typed or stored as text. Formatting
 * splits the pattern into letter runs and literals, decides from its neighbours whether each "m"
 * is the month or the minute, and fills each run from the date, the time and the era table.
 * Reading folds full-width forms to half-width, then tries era forms, western forms with a year,
 * month-day forms in today's year and bare digit strings, in that order. Each result must pass
 * validDate and, for eras, the era's bounds.
 */
#include "dates.h"

#include "clock.h"

#include <QRegularExpression>

namespace {

QString pad2(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
QString pad4(int v) { return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')); }

// ---------------------------------------------------------------- patterns

enum class Part { Literal, Year, Month, Minute, Day, EraName, EraYear, Hour, Second };

struct Token {
    Part part = Part::Literal;
    int length = 0;   // letters in the run
    QString text;     // the literal text
};

// Letters arrive lower-cased, so "YYYY" and "yyyy" are the same; "m" starts as Month and tokenize
// may turn it into Minute.
Part partOfLetter(char16_t c)
{
    switch (c) {
    case u'y': return Part::Year;
    case u'm': return Part::Month;
    case u'd': return Part::Day;
    case u'g': return Part::EraName;
    case u'e': return Part::EraYear;
    case u'h': return Part::Hour;
    case u'n': return Part::Minute;
    case u's': return Part::Second;
    default: return Part::Literal;
    }
}

std::vector<Token> tokenize(QStringView pattern)
{
    std::vector<Token> tokens;
    // Adjacent literal characters and quoted texts merge into a single Literal token.
    auto literal = [&tokens](QStringView s) {
        if (tokens.empty() || tokens.back().part != Part::Literal) tokens.push_back(Token{});
        tokens.back().text += s;
    };
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'"') {
            // A quote with no closing quote makes the rest of the pattern literal.
            const qsizetype close = pattern.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            literal(pattern.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == u'\\') {
            // A backslash takes the next character literally; a backslash at the end is dropped.
            if (i + 1 < pattern.size()) literal(pattern.mid(i + 1, 1));
            i += 2;
            continue;
        }
        const char16_t lower = c.toLower().unicode();
        // Only ASCII letters can be parts; any other character, full-width letters included, is
        // literal.
        const Part part = c.unicode() < 128 ? partOfLetter(lower) : Part::Literal;
        if (part == Part::Literal) {
            literal(pattern.mid(i, 1));
            ++i;
            continue;
        }
        // A run of one letter in either case forms one token, and its length picks the form:
        // "yyyy" has length 4.
        qsizetype j = i + 1;
        while (j < pattern.size() && pattern[j].toLower().unicode() == lower) ++j;
        tokens.push_back(Token{part, static_cast<int>(j - i), {}});
        i = j;
    }
    // "m" next to an hour or to seconds is the minute.
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].part != Part::Month) continue;
        Part before = Part::Literal, after = Part::Literal;
        for (std::size_t b = k; b-- > 0;)
            if (tokens[b].part != Part::Literal) { before = tokens[b].part; break; }
        for (std::size_t a = k + 1; a < tokens.size(); ++a)
            if (tokens[a].part != Part::Literal) { after = tokens[a].part; break; }
        // Only the nearest non-literal token on each side counts: in "yyyy/mm/dd" the month stays,
        // and in "hh:mm" or "mm:ss" it becomes the minute.
        if (before == Part::Hour || after == Part::Second) tokens[k].part = Part::Minute;
    }
    return tokens;
}

// Length 1 prints without padding; length 2 or more pads to two digits, so 5 gives "5" or "05".
QString number(int v, int length) { return length >= 2 ? pad2(v) : QString::number(v); }

QString format(const QDate& d, const QTime& t, QStringView pattern)
{
    if (!d.isValid()) return {};
    const Era* era = eraOf(d);
    QString out;
    for (const Token& tok : tokenize(pattern)) {
        switch (tok.part) {
        case Part::Literal: out += tok.text; break;
        case Part::Year:
            // "y" alone is the day of the year, "yy" the two-digit year and longer runs the
            // four-digit year: 2024-03-05 gives "65", "24" and "2024".
            if (tok.length == 1) out += QString::number(d.dayOfYear());
            else if (tok.length == 2) out += pad2(d.year() % 100);
            else out += pad4(d.year());
            break;
        case Part::Month: out += number(d.month(), tok.length); break;
        case Part::Day: out += number(d.day(), tok.length); break;
        case Part::EraName:
            // Before the first era's start, eraOf is null and era names print nothing.
            if (!era) break;
            if (tok.length == 1) out += era->initial;
            else if (tok.length == 2) out += era->name.left(1);
            else out += era->name;
            break;
        // Before the first era, eraYear falls back to the western year.
        case Part::EraYear: out += number(eraYear(d), tok.length); break;
        case Part::Hour: out += number(t.hour(), tok.length); break;
        case Part::Minute: out += number(t.minute(), tok.length); break;
        case Part::Second: out += number(t.second(), tok.length); break;
        }
    }
    return out;
}

// ---------------------------------------------------------------- reading

// Full-width letters, digits and signs as their half-width forms, the
// ideographic blank as a blank; blanks around the text dropped.
QString foldWidth(QStringView text)
{
    QString s = text.toString();
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        // Shifts the whole full-width ASCII block U+FF01 to U+FF5E by a fixed offset, so 'Ｒ'
        // becomes 'R'.
        if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(static_cast<char16_t>(u - 0xFEE0));
        else if (u == 0x3000) c = QChar(u' ');
    }
    return s.trimmed();
}

int toInt(const QString& digits) { return digits.toInt(); }

std::optional<QDate> validDate(int y, int m, int d)
{
    // Years outside 100 to 9999 give no date, and so do invalid day-month pairs such as 2/30.
    if (y < 100 || y > 9999) return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

const Era* eraByText(const QString& text)
{
    for (const Era& e : eras()) {
        if (text == e.name) return &e;
        // A single letter matches an era initial in either case, so "h" finds 平成.
        if (text.size() == 1 && text[0].toUpper() == e.initial) return &e;
    }
    return nullptr;
}

std::optional<QDate> eraDate(const QString& eraText, const QString& yearText, int m, int d)
{
    const Era* era = eraByText(eraText);
    if (!era) return std::nullopt;
    // 元 stands for the first year of an era.
    const int ey = yearText == u"元" ? 1 : toInt(yearText);
    if (ey < 1) return std::nullopt;
    // The era year counts from the era's start year: 平成2 is 1989 + 2 − 1 = 1990.
    const auto date = validDate(era->start.year() + ey - 1, m, d);
    // A date before the era's first day is refused; 平成1/1/7 is 1989-01-07, one day before 平成
    // starts.
    if (!date || *date < era->start) return std::nullopt;
    const QDate end = eraEnd(*era);
    // The last era has no end date, so later dates in it are not bounded.
    if (end.isValid() && *date > end) return std::nullopt;
    return date;
}

int westernYear(const QString& digits)
{
    const int y = toInt(digits);
    // One or two digits mean 20xx, so "24" gives 2024 and "5" gives 2005; longer texts are taken
    // as they are.
    return digits.size() <= 2 ? 2000 + y : y;
}

// A stored date and its optional time.
bool readStored(QStringView text, QDate& date, QTime& time)
{
    // Group 2 must repeat through \2, so "2024/03-05" is refused; the time is optional and the
    // seconds default to 0.
    static const QRegularExpression re(QStringLiteral(
        "^([0-9]{4})([/-])([0-9]{1,2})\\2([0-9]{1,2})"
        "(?:[ T]+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    const auto d = validDate(toInt(m.captured(1)), toInt(m.captured(3)), toInt(m.captured(4)));
    if (!d) return false;
    QTime t(0, 0, 0);
    if (m.capturedLength(5) > 0) {
        t = QTime(toInt(m.captured(5)), toInt(m.captured(6)),
                  m.capturedLength(7) > 0 ? toInt(m.captured(7)) : 0);
        // An out-of-range time such as 24:00 makes the whole text unreadable, not just its time.
        if (!t.isValid()) return false;
    }
    date = *d;
    time = t;
    return true;
}

}  // namespace

const std::vector<Era>& eras()
{
    static const std::vector<Era> table = {
        {QStringLiteral("明治"), QChar(u'M'), QDate(1868, 1, 25)},
        {QStringLiteral("大正"), QChar(u'T'), QDate(1912, 7, 30)},
        {QStringLiteral("昭和"), QChar(u'S'), QDate(1926, 12, 25)},
        {QStringLiteral("平成"), QChar(u'H'), QDate(1989, 1, 8)},
        {QStringLiteral("令和"), QChar(u'R'), QDate(2019, 5, 1)},
    };
    return table;
}

const Era* eraOf(const QDate& d)
{
    if (!d.isValid()) return nullptr;
    const Era* found = nullptr;
    for (const Era& e : eras()) {
        // The table is in start order, so the loop keeps the last era whose start is not after d;
        // before 明治 the result stays null.
        if (d < e.start) break;
        found = &e;
    }
    return found;
}

QDate eraEnd(const Era& era)
{
    const auto& table = eras();
    // Matches the era by address or by name; it ends the day before the next era starts, so 平成
    // ends 2019-04-30.
    for (std::size_t i = 0; i + 1 < table.size(); ++i)
        if (&table[i] == &era || table[i].name == era.name) return table[i + 1].start.addDays(-1);
    return {};
}

int eraYear(const QDate& d)
{
    if (!d.isValid()) return 0;
    const Era* e = eraOf(d);
    return e ? d.year() - e->start.year() + 1 : d.year();
}

QString dateText(const QDate& d) { return formatDate(d, kWesternForm); }

QString dateTimeText(const QDateTime& t)
{
    // The first "mm" lies between a year and a day and stays the month; the second follows "hh"
    // and becomes the minute.
    return t.isValid() ? formatDateTime(t, u"yyyy/mm/dd hh:mm:ss") : QString();
}

std::optional<QDate> dateFromText(QStringView text)
{
    QDate d;
    QTime t;
    // Any time in the stored text is read and checked, then dropped.
    if (!readStored(text, d, t)) return std::nullopt;
    return d;
}

std::optional<QDateTime> dateTimeFromText(QStringView text)
{
    QDate d;
    QTime t;
    if (!readStored(text, d, t)) return std::nullopt;
    return QDateTime(d, t);
}

QString formatDate(const QDate& d, QStringView pattern) { return format(d, QTime(0, 0, 0), pattern); }

QString formatDateTime(const QDateTime& t, QStringView pattern)
{
    if (!t.isValid()) return {};
    return format(t.date(), t.time(), pattern);
}

QString displayDate(const QDate& d, const QString& yearSetting)
{
    return formatDate(d, yearSetting == u"西暦" ? kWesternForm : kEraLongForm);
}

std::optional<QDate> parseTypedDate(QStringView text, const QDate& today)
{
    const QString s = foldWidth(text);
    if (s.isEmpty()) return std::nullopt;

    // Era forms.
    static const QString era = QStringLiteral("(明治|大正|昭和|平成|令和|[MTSHRmtshr])\\s*");
    static const QRegularExpression eraSep(
        QStringLiteral("^") + era + QStringLiteral("([0-9]{1,2}|元)([/.-])([0-9]{1,2})\\3([0-9]{1,2})$"));
    static const QRegularExpression eraKanji(
        QStringLiteral("^") + era + QStringLiteral("([0-9]{1,2}|元)年\\s*([0-9]{1,2})月\\s*([0-9]{1,2})日?$"));
    static const QRegularExpression eraDigits(
        QStringLiteral("^") + era + QStringLiteral("([0-9]{2})([0-9]{2})([0-9]{2})$"));
    // In this form the separator is group 3, so month and day are groups 4 and 5; the separator
    // must repeat, so "H1.2-3" is refused.
    if (auto m = eraSep.match(s); m.hasMatch())
        return eraDate(m.captured(1), m.captured(2), toInt(m.captured(4)), toInt(m.captured(5)));
    // eraDigits needs exactly six digits after the era: "R050401" gives 令和5 April 1, which is
    // 2023-04-01.
    for (const QRegularExpression* re : {&eraKanji, &eraDigits}) {
        if (auto m = re->match(s); m.hasMatch())
            return eraDate(m.captured(1), m.captured(2), toInt(m.captured(3)), toInt(m.captured(4)));
    }

    // Western forms with a year.
    static const QRegularExpression west(
        QStringLiteral("^([0-9]{4}|[0-9]{1,2})([/.-])([0-9]{1,2})\\2([0-9]{1,2})$"));
    static const QRegularExpression westKanji(
        QStringLiteral("^([0-9]{4}|[0-9]{1,2})年\\s*([0-9]{1,2})月\\s*([0-9]{1,2})日?$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // These forms are tried only after the era forms, so text with an era letter never reaches
    // them.
    if (auto m = west.match(s); m.hasMatch())
        return validDate(westernYear(m.captured(1)), toInt(m.captured(3)), toInt(m.captured(4)));
    if (auto m = westKanji.match(s); m.hasMatch())
        return validDate(westernYear(m.captured(1)), toInt(m.captured(2)), toInt(m.captured(3)));

    // Month and day of this year.
    static const QRegularExpression monthDay(QStringLiteral("^([0-9]{1,2})[/.-]([0-9]{1,2})$"));
    static const QRegularExpression monthDayKanji(QStringLiteral("^([0-9]{1,2})月\\s*([0-9]{1,2})日?$"));
    for (const QRegularExpression* re : {&monthDay, &monthDayKanji}) {
        if (auto m = re->match(s); m.hasMatch()) {
            // Without a valid today the month-day forms give no date rather than a guessed year.
            if (!today.isValid()) return std::nullopt;
            return validDate(today.year(), toInt(m.captured(1)), toInt(m.captured(2)));
        }
    }

    // Digits alone: yyyymmdd, yymmdd, mmdd.
    if (digits.match(s).hasMatch()) {
        switch (s.size()) {
        case 8: return validDate(toInt(s.left(4)), toInt(s.mid(4, 2)), toInt(s.mid(6, 2)));
        // Six digits always mean 20yy, so "240305" is 2024-03-05; digit strings of any length
        // other than 8, 6 or 4 give no date.
        case 6: return validDate(2000 + toInt(s.left(2)), toInt(s.mid(2, 2)), toInt(s.mid(4, 2)));
        case 4:
            if (!today.isValid()) return std::nullopt;
            return validDate(today.year(), toInt(s.left(2)), toInt(s.mid(2, 2)));
        default: break;
        }
    }
    return std::nullopt;
}

// Takes today from Clock, so a fixed test clock decides the year of month-day input.
std::optional<QDate> parseTypedDate(QStringView text) { return parseTypedDate(text, Clock::today()); }

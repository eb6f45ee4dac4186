/*
 * Formats numbers held as scaled integers (Currency at scale 4, Exact at 10, plain integers at 0)
 * by a pattern such as "#,##0.00;(#,##0.00);-". formatScaled first handles the named formats, then
 * splits the pattern at unquoted ';' and picks the zero, negative or main section. parseSection
 * reads that section into placeholder counts, grouping, thousands divisions and literal text.
 * rounded brings the magnitude to the section's decimals, and render writes the digits, commas and
 * literals.
 */
#include "numfmt.h"

#include <QStringList>

namespace {

// Computed by repeated multiplication; an n of zero or less gives 1.
UInt128 pow10(int n)
{
    UInt128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The do-while writes "0" for zero, so the result always has at least one digit.
QString digitsOf(UInt128 v)
{
    QString s;
    do {
        s.prepend(QChar(static_cast<char16_t>(u'0' + static_cast<int>(v % 10))));
        v /= 10;
    } while (v);
    return s;
}

// One section of a format.
struct Section {
    QString prefix, suffix;
    int intPlaces = 0;     // placeholders before the point
    int intRequired = 0;   // digits always shown before the point
    bool grouped = false;
    int thousands = 0;     // divisions by 1,000
    int maxDecimals = 0;
    int minDecimals = 0;
};

// Splits at ';' outside quotes.
QStringList sections(QStringView format)
{
    // Starts with one empty section, so a trailing ';' leaves an empty last section.
    QStringList out{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') quoted = !quoted;
        // A backslash is copied together with the character after it, so an escaped ';' or '"'
        // neither splits the pattern nor toggles quoting.
        if (c == u'\\' && i + 1 < format.size()) {
            out.back() += c;
            out.back() += format[++i];
            continue;
        }
        if (c == u';' && !quoted) {
            out.append(QString());
            continue;
        }
        out.back() += c;
    }
    return out;
}

Section parseSection(QStringView f)
{
    Section s;
    // Commas stay pending until the next character shows their role: before a digit placeholder
    // they mean grouping, and before the point or at the end each one divides by 1,000.
    bool seenDigit = false, point = false, pendingCommas = false;
    int pendingCount = 0;
    QString literal;
    int lastZeroInFraction = 0, fractionPlaces = 0;
    bool zeroSeen = false;
    auto flushLiteral = [&]() {
        if (literal.isEmpty()) return;
        if (!seenDigit && !point) s.prefix += literal;
        else s.suffix += literal;  // text between digits joins the suffix
        literal.clear();
    };
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'"') {
            const qsizetype close = f.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? f.size() : close;
            literal += f.mid(i + 1, end - i - 1);
            i = end;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < f.size()) literal += f[++i];
            continue;
        }
        if (c == u'#' || c == u'0') {
            flushLiteral();
            if (point) {
                ++fractionPlaces;
                if (c == u'0') lastZeroInFraction = fractionPlaces;
            } else {
                // Grouping needs placeholders on both sides of the commas: "#,##0" is grouped,
                // while "0," ends without a digit and counts one thousands division instead.
                if (pendingCommas && seenDigit) s.grouped = true;
                pendingCommas = false;
                pendingCount = 0;
                ++s.intPlaces;
                if (c == u'0') zeroSeen = true;
                // From the first 0 onward, every placeholder is required: "#0#" requires 2 digits.
                if (zeroSeen) ++s.intRequired;
            }
            seenDigit = true;
            continue;
        }
        // A comma is special only after a digit, before the point and with no literal text
        // pending; in every other case it becomes literal text.
        if (c == u',' && !point && literal.isEmpty() && seenDigit) {
            pendingCommas = true;
            ++pendingCount;
            continue;
        }
        if (c == u'.' && !point) {
            flushLiteral();
            if (pendingCommas) s.thousands += pendingCount;
            pendingCommas = false;
            point = true;
            continue;
        }
        literal += c;
    }
    if (pendingCommas) s.thousands += pendingCount;
    flushLiteral();
    s.maxDecimals = fractionPlaces;
    // minDecimals is the position of the last 0 after the point, so "0.0#" keeps at least 1
    // decimal and at most 2.
    s.minDecimals = lastZeroInFraction;
    return s;
}

// The magnitude rounded half away from zero to the section's decimals, in
// units of 10^-maxDecimals.
UInt128 rounded(UInt128 magnitude, int scale, const Section& s)
{
    // Each thousands division adds three to the scale: raw 12,345,678 at scale 4 with "0," gives
    // from 7 and, after rounding, 1.
    const int from = scale + 3 * s.thousands;
    if (s.maxDecimals >= from) return magnitude * pow10(s.maxDecimals - from);
    const UInt128 div = pow10(from - s.maxDecimals);
    UInt128 q = magnitude / div;
    // Only the magnitude is rounded, so halves go away from zero: raw 25 at scale 1 with "0" gives
    // 3.
    if ((magnitude % div) * 2 >= div) ++q;
    return q;
}

QString render(UInt128 q, const Section& s)
{
    const UInt128 unit = pow10(s.maxDecimals);
    const UInt128 whole = q / unit;
    // A zero whole part has no digits unless intRequired asks for them, so "#.00" shows 0.5 as
    // ".50".
    QString intText = whole == 0 ? QString() : digitsOf(whole);
    while (intText.size() < s.intRequired) intText.prepend(u'0');
    if (s.grouped) {
        // Commas are inserted every three digits from the right, padding zeros included: "1234567"
        // becomes "1,234,567".
        for (qsizetype k = intText.size() - 3; k > 0; k -= 3) intText.insert(k, u',');
    }
    QString frac;
    if (s.maxDecimals > 0) {
        frac = digitsOf(q % unit);
        while (frac.size() < s.maxDecimals) frac.prepend(u'0');
        while (frac.size() > s.minDecimals && frac.endsWith(u'0')) frac.chop(1);
    }
    QString out = s.prefix + intText;
    if (!frac.isEmpty()) out += u'.' + frac;
    return out + s.suffix;
}

// The value as it is: "-1234.5".
QString plain(Int128 raw, int scale)
{
    const bool neg = raw < 0;
    const UInt128 m = neg ? static_cast<UInt128>(-raw) : static_cast<UInt128>(raw);
    const UInt128 unit = pow10(scale);
    QString out = digitsOf(m / unit);
    // Decimals appear only when the fraction is non-zero, trimmed of trailing zeros: raw
    // 12,345,000 at scale 4 gives "1234.5".
    if (scale > 0 && m % unit) {
        QString frac = digitsOf(m % unit);
        while (frac.size() < scale) frac.prepend(u'0');
        while (frac.endsWith(u'0')) frac.chop(1);
        out += u'.' + frac;
    }
    return neg ? u'-' + out : out;
}

QString formatScaled(Int128 raw, int scale, QStringView format)
{
    const QString f = format.trimmed().toString();
    // An empty pattern or "General Number" gives the plain value, unrounded and ungrouped.
    if (f.isEmpty() || f.compare(u"General Number", Qt::CaseInsensitive) == 0) return plain(raw, scale);
    QStringList parts;
    if (f.compare(u"Standard", Qt::CaseInsensitive) == 0) parts = {QStringLiteral("#,##0.00")};
    else if (f.compare(u"Fixed", Qt::CaseInsensitive) == 0) parts = {QStringLiteral("0.00")};
    else parts = sections(f);

    const bool neg = raw < 0;
    const UInt128 magnitude = neg ? static_cast<UInt128>(-raw) : static_cast<UInt128>(raw);
    // An exact zero with a third section is rendered by that section alone.
    if (raw == 0 && parts.size() >= 3) {
        const Section z = parseSection(parts[2]);
        return render(0, z);
    }
    // A non-empty negative section adds no minus of its own; any sign or brackets come from its
    // literal text.
    if (neg && parts.size() >= 2 && !parts[1].isEmpty()) {
        const Section n = parseSection(parts[1]);
        return render(rounded(magnitude, scale, n), n);
    }
    const Section s = parseSection(parts[0]);
    const UInt128 q = rounded(magnitude, scale, s);
    const QString text = render(q, s);
    // The minus is added only when the rounded value is non-zero, so raw -40 at scale 4 with
    // "0.00" shows "0.00".
    return neg && q != 0 ? u'-' + text : text;
}

}  // namespace

// Each overload passes its raw integer with the scale of its type.
QString formatNumber(const Currency& v, QStringView format)
{
    return formatScaled(v.raw(), 4, format);
}

QString formatNumber(const Exact& v, QStringView format) { return formatScaled(v.raw(), 10, format); }

QString formatNumber(std::int64_t v, QStringView format) { return formatScaled(v, 0, format); }

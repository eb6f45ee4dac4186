/*
 * Reads and prints the scaled-integer numbers of currency.h. halfWidthNumberText folds typed text,
 * parseScaled turns it into an integer scaled by 10^scale (4 for Currency, 10 for Exact), and
 * scaledToString prints it back without grouping or trailing zeros. Currency also accepts the
 * variant forms a database column returns and offers overflow-checked sums and differences.
 */
#include "currency.h"

QString halfWidthNumberText(QStringView text)
{
    QString t = text.trimmed().toString();
    for (QChar& c : t) {
        const char16_t u = c.unicode();
        // Full-width digits map by offset, so U+FF13 becomes '3'; U+2212, the minus sign, also
        // becomes '-'.
        if (u >= 0xFF10 && u <= 0xFF19) c = QChar(u - 0xFF10 + '0');
        else if (u == 0xFF0D || u == 0x2212) c = QChar('-');
        else if (u == 0xFF0E) c = QChar('.');
        else if (u == 0xFF0C) c = QChar(',');
        else if (u == 0xFF0B) c = QChar('+');
    }
    return t;
}

namespace {

// Digits of text as a scaled integer with `scale` decimals, or nothing.
// Takes an optional sign, half- or full-width digits, "," grouping and one
// decimal point. Refuses more decimals than the scale holds.
std::optional<Int128> parseScaled(QStringView text, int scale)
{
    const QString t = halfWidthNumberText(text);
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool neg = false;
    if (t[i] == '-' || t[i] == '+') { neg = t[i] == '-'; ++i; }
    Int128 whole = 0, frac = 0;
    int fracDigits = 0, digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Commas before the point are skipped without checking group sizes, so "1,2,34" reads as
        // 1234; a comma after the point fails the digit test below.
        if (c == ',' && !point) continue;
        if (c == '.' && !point) { point = true; continue; }
        // isDigit accepts digits of other scripts too; the upper bound keeps only '0' to '9'.
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        const int d = c.unicode() - '0';
        if (point) {
            if (++fracDigits > scale) return std::nullopt;
            frac = frac * 10 + d;
        } else {
            whole = whole * 10 + d;
            // Caps the whole part near 2^90 so that whole * 10^10 below cannot overflow Int128.
            if (whole > static_cast<Int128>(1) << 90) return std::nullopt;
        }
        ++digits;
    }
    // A sign or point alone, such as "-" or ".", has no digits and gives no value.
    if (digits == 0) return std::nullopt;
    // Pads the fraction to the scale: "1.5" at scale 4 gives frac 5000 and value 15000.
    for (int k = fracDigits; k < scale; ++k) frac *= 10;
    Int128 s = 1;
    for (int k = 0; k < scale; ++k) s *= 10;
    const Int128 v = whole * s + frac;
    return neg ? -v : v;
}

QString scaledToString(Int128 v, int scale)
{
    const bool neg = v < 0;
    UInt128 u = neg ? static_cast<UInt128>(-v) : static_cast<UInt128>(v);
    UInt128 s = 1;
    for (int k = 0; k < scale; ++k) s *= 10;
    UInt128 whole = u / s, frac = u % s;
    QString w;
    do { w.prepend(QChar('0' + static_cast<int>(whole % 10))); whole /= 10; } while (whole);
    QString f;
    if (frac) {
        // Prints all scale digits to keep leading zeros, then drops trailing ones: frac 5 at scale
        // 4 gives "0005", and frac 1250 gives "1250" and then "125".
        for (int k = 0; k < scale; ++k) { f.prepend(QChar('0' + static_cast<int>(frac % 10))); frac /= 10; }
        while (f.endsWith('0')) f.chop(1);
    }
    QString r = neg ? QStringLiteral("-") + w : w;
    if (!f.isEmpty()) r += QLatin1Char('.') + f;
    return r;
}

}  // namespace

std::optional<Currency> Currency::parse(QStringView text)
{
    const auto v = parseScaled(text, 4);
    if (!v) return std::nullopt;
    const Int128 lim = static_cast<Int128>(INT64_MAX);
    // The bound is symmetric, so INT64_MIN itself gives no value.
    if (*v > lim || *v < -lim) return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(*v));
}

std::optional<Currency> Currency::fromDb(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        // Integer columns hold the raw scaled form: 12345 is 1.2345.
        return fromRaw(v.toLongLong());
    case QMetaType::QString:
        if (v.toString().isEmpty()) return std::nullopt;
        // Text is read as a typed decimal, not as raw: "1.5" gives raw 15000.
        return parse(v.toString());
    case QMetaType::Double: {
        // Stored values are whole scaled integers; a computed column may come
        // back as a floating value of the same scale.
        // Beyond ±2^63 (an overflowed sum) there is no such integer.
        const double d = v.toDouble();
        // The test is written negated so that NaN fails too.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
        if (d != static_cast<double>(static_cast<qint64>(d))) return std::nullopt;
        return fromRaw(static_cast<qint64>(d));
    }
    case QMetaType::Bool:
        return std::nullopt;
    default:
        break;
    }
    // Other types fall back to QVariant's integer conversion, and a failed conversion gives no
    // value.
    bool ok = false;
    const qlonglong raw = v.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return fromRaw(raw);
}

QString Currency::toString() const { return scaledToString(raw_, 4); }

QVariant toDb(const std::optional<Currency>& v)
{
    // No value becomes a null QVariant of type qlonglong, the same type a set value has.
    return v ? v->toDb() : QVariant(QMetaType::fromType<qlonglong>());
}

std::optional<Currency> checkedSum(const Currency& a, const Currency& b)
{
    std::int64_t r = 0;
    if (__builtin_add_overflow(a.raw(), b.raw(), &r)) return std::nullopt;
    return Currency::fromRaw(r);
}

std::optional<Currency> checkedDifference(const Currency& a, const Currency& b)
{
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a.raw(), b.raw(), &r)) return std::nullopt;
    return Currency::fromRaw(r);
}

std::optional<Exact> Exact::parse(QStringView text)
{
    const auto v = parseScaled(text, 10);
    if (!v) return std::nullopt;
    return fromRaw(*v);
}

QString Exact::toString() const { return scaledToString(v_, 10); }

#pragma once
// Exact decimal numbers for money, quantities and rates.
//
// Currency holds a value with four decimal places as a 64-bit integer scaled
// by 10,000 (the form it is stored in the database). Exact is the
// intermediate form of products and sums: a 128-bit integer scaled by 10^10,
// so that a quantity times a unit price, or an amount times a tax rate, is
// carried without loss until it is rounded to whole yen.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

// 128-bit integers of the compiler, for exact intermediate products.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

class Exact;

// A typed number with its full-width forms (０-９, －, ．, ，, ＋) as their
// half-width twins and the blanks around it removed, as the parsers read it.
QString halfWidthNumberText(QStringView text);

class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.raw_ = raw; return c; }
    static constexpr Currency fromInt(std::int64_t whole) { return fromRaw(whole * kScale); }

    // Reads "1234", "-1,234.5", "１２３" (full-width digits), with at most
    // four decimals. Empty text or anything else gives no value.
    static std::optional<Currency> parse(QStringView text);

    // A database value: NULL gives no value; integers are the scaled raw form
    // (a floating value only when it is a whole number of that form).
    static std::optional<Currency> fromDb(const QVariant& v);
    QVariant toDb() const { return QVariant(static_cast<qlonglong>(raw_)); }

    constexpr std::int64_t raw() const { return raw_; }
    // The whole part, toward zero.
    constexpr std::int64_t wholePart() const { return raw_ / kScale; }
    constexpr bool isWhole() const { return raw_ % kScale == 0; }
    constexpr bool isZero() const { return raw_ == 0; }

    // Plain text without grouping: "1234", "-12.5", "0.0001".
    QString toString() const;

    constexpr Currency operator-() const { return fromRaw(-raw_); }
    constexpr Currency operator+(Currency o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw_ - o.raw_); }
    Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
    Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    std::int64_t raw_ = 0;
};

// Values of a database column that may be NULL.
QVariant toDb(const std::optional<Currency>& v);

// a + b and a - b; no value when the result does not fit the 64-bit form.
std::optional<Currency> checkedSum(const Currency& a, const Currency& b);
std::optional<Currency> checkedDifference(const Currency& a, const Currency& b);

class Exact {
public:
    static constexpr Int128 kScale = 10000000000LL;  // 10^10

    constexpr Exact() = default;
    constexpr Exact(Currency c) : v_(static_cast<Int128>(c.raw()) * (kScale / Currency::kScale)) {}
    static constexpr Exact fromRaw(Int128 raw) { Exact e; e.v_ = raw; return e; }
    static constexpr Exact fromInt(std::int64_t whole) { return fromRaw(static_cast<Int128>(whole) * kScale); }
    // num / 10^decimals, for constants such as 0.99999 (99999, 5).
    static constexpr Exact fromDecimal(std::int64_t num, int decimals)
    {
        Int128 r = num;
        for (int i = decimals; i < 10; ++i) r *= 10;
        return fromRaw(r);
    }
    static std::optional<Exact> parse(QStringView text);

    constexpr Int128 raw() const { return v_; }
    // Truncated toward zero.
    constexpr std::int64_t truncToInt() const { return static_cast<std::int64_t>(v_ / kScale); }
    // Truncated toward zero to four decimals.
    constexpr Currency truncToCurrency() const
    {
        return Currency::fromRaw(static_cast<std::int64_t>(v_ / (kScale / Currency::kScale)));
    }
    QString toString() const;

    constexpr Exact operator-() const { return fromRaw(-v_); }
    constexpr Exact operator+(Exact o) const { return fromRaw(v_ + o.v_); }
    constexpr Exact operator-(Exact o) const { return fromRaw(v_ - o.v_); }
    // Product truncated to ten decimals: exact for the products the program
    // forms (amounts have four decimals, quantities two, rates at most six).
    constexpr Exact operator*(Exact o) const { return fromRaw(v_ * o.v_ / kScale); }
    // Quotient truncated to ten decimals.
    constexpr Exact operator/(std::int64_t d) const { return fromRaw(v_ / d); }
    constexpr auto operator<=>(const Exact&) const = default;

private:
    Int128 v_ = 0;
};

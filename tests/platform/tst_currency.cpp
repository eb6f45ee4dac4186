// Exact decimal numbers: reading, writing, database values and arithmetic.
#include "currency.h"

#include <QTest>
#include <limits>

class TestCurrency : public QObject {
    Q_OBJECT
private slots:
    void parseCurrency_data();
    void parseCurrency();
    void parseExact_data();
    void parseExact();
    void currencyText_data();
    void currencyText();
    void databaseValues_data();
    void databaseValues();
    void nullRoundTrip();
    void sumsAndComparisons_data();
    void sumsAndComparisons();
    void products_data();
    void products();
    void truncation_data();
    void truncation();
    void decimalConstants_data();
    void decimalConstants();
};

// ---------------------------------------------------------------- reading

void TestCurrency::parseCurrency_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("raw");

    // A Currency holds ten-thousandths in a 64-bit integer, so raw is the value times 10000:
    // "1234" is 12340000 and "-1,234.5" is -12345000.
    QTest::newRow("whole") << "1234" << true << qint64(12340000);
    QTest::newRow("grouped negative decimal") << "-1,234.5" << true << qint64(-12345000);
    QTest::newRow("plus sign") << "+7" << true << qint64(70000);
    QTest::newRow("four decimals") << "0.0001" << true << qint64(1);
    QTest::newRow("leading point") << ".5" << true << qint64(5000);
    QTest::newRow("trailing point") << "5." << true << qint64(50000);
    QTest::newRow("blanks around") << "  12 " << true << qint64(120000);
    // Full-width digits, sign, point and comma are read like their ASCII forms, while the
    // Arabic-Indic digits below are refused.
    QTest::newRow("full-width digits") << "１２３" << true << qint64(1230000);
    QTest::newRow("full-width sign point comma") << "－１，２３４．５" << true << qint64(-12345000);
    QTest::newRow("minus zero") << "-0" << true << qint64(0);
    // The readable range ends at the 64-bit maximum, 922337203685477.5807. The negative side stops
    // at minus that value, one above the 64-bit minimum, and one more unit on the positive side
    // fails.
    QTest::newRow("largest") << "922337203685477.5807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest allowed") << "-922337203685477.5807" << true
                                      << -std::numeric_limits<qint64>::max();
    QTest::newRow("too large") << "922337203685477.5808" << false << qint64(0);
    QTest::newRow("far too large") << "99999999999999999999999999999999" << false << qint64(0);
    // A fifth decimal is refused rather than rounded.
    QTest::newRow("five decimals") << "1.00001" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blank") << "   " << false << qint64(0);
    QTest::newRow("sign alone") << "-" << false << qint64(0);
    QTest::newRow("point alone") << "." << false << qint64(0);
    QTest::newRow("two points") << "1.2.3" << false << qint64(0);
    // A comma is accepted only in the whole part. A comma inside the decimals, or a blank between
    // digits, makes the text invalid.
    QTest::newRow("comma in decimals") << "1.2,3" << false << qint64(0);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    QTest::newRow("inner blank") << "1 234" << false << qint64(0);
    QTest::newRow("two signs") << "--1" << false << qint64(0);
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661\u0662") << false << qint64(0);
}

void TestCurrency::parseCurrency()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);
    const auto v = Currency::parse(text);
    QCOMPARE(v.has_value(), valid);
    // raw is compared only when the text was read.
    if (v) QCOMPARE(qint64(v->raw()), raw);
}

void TestCurrency::parseExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("written");  // toString of the value

    // Exact keeps up to ten decimals and is not bound to 64 bits; an eleventh decimal is refused.
    QTest::newRow("ten decimals") << "0.0000000001" << true << "0.0000000001";
    QTest::newRow("rate") << "0.05" << true << "0.05";
    QTest::newRow("negative") << "-12.3400" << true << "-12.34";
    QTest::newRow("beyond 64 bits") << "12345678901234567890.5" << true << "12345678901234567890.5";
    QTest::newRow("eleven decimals") << "0.00000000001" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestCurrency::parseExact()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, written);
    const auto v = Exact::parse(text);
    QCOMPARE(v.has_value(), valid);
    if (!v) return;
    QCOMPARE(v->toString(), written);
    // The written form reads back to the same value.
    QCOMPARE(*Exact::parse(v->toString()), *v);
}

// ---------------------------------------------------------------- writing

void TestCurrency::currencyText_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("whole") << qint64(12340000) << "1234";
    // Trailing zeros of the fraction are dropped and inner zeros are kept, so raw 10203 is 1.0203.
    QTest::newRow("trailing zeros dropped") << qint64(-125000) << "-12.5";
    QTest::newRow("smallest unit") << qint64(1) << "0.0001";
    QTest::newRow("negative fraction") << qint64(-1) << "-0.0001";
    QTest::newRow("inner zeros kept") << qint64(10203) << "1.0203";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922337203685477.5807";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void TestCurrency::currencyText()
{
    QFETCH(qint64, raw);
    QFETCH(QString, text);
    const Currency c = Currency::fromRaw(raw);
    QCOMPARE(c.toString(), text);
    QCOMPARE(Exact(c).toString(), text);
    // The round trip through parse is checked for every row except the 64-bit minimum, which lies
    // below the smallest value in the reading table.
    if (raw != std::numeric_limits<qint64>::min()) QCOMPARE(Currency::parse(text), std::optional(c));
}

// ---------------------------------------------------------------- database

void TestCurrency::databaseValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("raw");

    // Both an invalid QVariant and a null of a typed variant give no value.
    QTest::newRow("NULL") << QVariant() << false << qint64(0);
    QTest::newRow("typed NULL") << QVariant(QMetaType::fromType<qlonglong>()) << false << qint64(0);
    // An integer from the database is taken as raw units, so 12345 is 1.2345. Text is read as a
    // number, so "1.5" gives 15000.
    QTest::newRow("long long is raw") << QVariant(qlonglong(12345)) << true << qint64(12345);
    QTest::newRow("int is raw") << QVariant(int(-50000)) << true << qint64(-50000);
    QTest::newRow("text is a number") << QVariant(QStringLiteral("1.5")) << true << qint64(15000);
    QTest::newRow("empty text") << QVariant(QString()) << false << qint64(0);
    QTest::newRow("bad text") << QVariant(QStringLiteral("x")) << false << qint64(0);
}

void TestCurrency::databaseValues()
{
    QFETCH(QVariant, value);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);
    const auto v = Currency::fromDb(value);
    QCOMPARE(v.has_value(), valid);
    if (!v) return;
    QCOMPARE(qint64(v->raw()), raw);
    // Writing back with toDb and reading again gives the same value.
    QCOMPARE(Currency::fromDb(v->toDb()), v);
}

void TestCurrency::nullRoundTrip()
{
    // The free toDb turns an empty optional into NULL and a value into its raw integer, so 3
    // becomes 30000.
    const QVariant null = toDb(std::optional<Currency>());
    QVERIFY(null.isNull());
    QVERIFY(!Currency::fromDb(null).has_value());
    const QVariant some = toDb(Currency::fromInt(3));
    QCOMPARE(some.toLongLong(), 30000LL);
}

// ---------------------------------------------------------------- arithmetic

void TestCurrency::sumsAndComparisons_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<int>("order");  // sign of a <=> b

    // Tenths add exactly, since both are whole numbers of ten-thousandths: 1000 + 2000 raw is
    // 3000, or 0.3.
    QTest::newRow("tenths add exactly") << "0.1" << "0.2" << "0.3" << "-0.1" << -1;
    QTest::newRow("signs") << "-5.5" << "2.25" << "-3.25" << "-7.75" << -1;
    // Grouping and trailing zeros do not change the value: "1,000" equals "1000.0000".
    QTest::newRow("equal") << "1,000" << "1000.0000" << "2000" << "0" << 0;
    QTest::newRow("smallest units") << "0.0001" << "-0.0001" << "0" << "0.0002" << 1;
}

void TestCurrency::sumsAndComparisons()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sum);
    QFETCH(QString, difference);
    QFETCH(int, order);
    const Currency x = *Currency::parse(a), y = *Currency::parse(b);
    QCOMPARE((x + y).toString(), sum);
    QCOMPARE((x - y).toString(), difference);
    QCOMPARE((-(y - x)).toString(), difference);
    Currency acc = x;
    acc += y;
    QCOMPARE(acc, x + y);
    acc -= y;
    QCOMPARE(acc, x);
    // The three-way result is folded to -1, 0 or 1 to match order, and Exact must give the same
    // order as Currency.
    const auto cmp = x <=> y;
    QCOMPARE(cmp < 0 ? -1 : cmp > 0 ? 1 : 0, order);
    const auto ecmp = Exact(x) <=> Exact(y);
    QCOMPARE(ecmp < 0 ? -1 : ecmp > 0 ? 1 : 0, order);
    QCOMPARE((Exact(x) + Exact(y)).toString(), sum);
}

void TestCurrency::products_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("product");

    // Products are taken in Exact and keep every decimal: 12345.6789 × 0.1 gives 1234.56789, one
    // decimal more than a Currency holds.
    QTest::newRow("quantity times price") << "1.5" << "1234.5678" << "1851.8517";
    QTest::newRow("amount times rate") << "19800" << "0.08" << "1584";
    QTest::newRow("rate of an odd amount") << "12345.6789" << "0.1" << "1234.56789";
    QTest::newRow("negative quantity") << "-2.25" << "0.0001" << "-0.000225";
    QTest::newRow("both negative") << "-3" << "-0.5" << "1.5";
    QTest::newRow("large amount times rate") << "99999999999.9999" << "0.065" << "6499999999.9999935";
    QTest::newRow("large quantity times price") << "99999.99" << "9999999.9999" << "999999899990.000001";
}

void TestCurrency::products()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, product);
    const Exact x = *Exact::parse(a), y = *Exact::parse(b);
    QCOMPARE((x * y).toString(), product);
    // Multiplying in both orders must give the same text.
    QCOMPARE((y * x).toString(), product);
}

void TestCurrency::truncation_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("whole");
    QTest::addColumn<QString>("currency");

    QTest::newRow("positive") << "12.99999" << qint64(12) << "12.9999";
    // Truncation goes toward zero: -12.99999 gives -12 as a whole number and -12.9999 as a
    // Currency, and -0.00009 becomes 0.
    QTest::newRow("negative toward zero") << "-12.99999" << qint64(-12) << "-12.9999";
    QTest::newRow("below a unit") << "-0.00009" << qint64(0) << "0";
    QTest::newRow("whole") << "7" << qint64(7) << "7";
}

void TestCurrency::truncation()
{
    QFETCH(QString, value);
    QFETCH(qint64, whole);
    QFETCH(QString, currency);
    const Exact v = *Exact::parse(value);
    QCOMPARE(qint64(v.truncToInt()), whole);
    QCOMPARE(v.truncToCurrency().toString(), currency);
    // wholePart of the truncated Currency must agree with truncToInt.
    QCOMPARE(qint64(Currency::parse(currency)->wholePart()), whole);
}

void TestCurrency::decimalConstants_data()
{
    QTest::addColumn<qint64>("num");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    // fromDecimal takes num times ten to the minus decimals: 99999 with 5 is 0.99999, and
    // 999999999999 with 2 is 9999999999.99.
    QTest::newRow("0.99999") << qint64(99999) << 5 << "0.99999";
    QTest::newRow("0.00000001") << qint64(1) << 8 << "0.00000001";
    QTest::newRow("0.5") << qint64(5) << 1 << "0.5";
    QTest::newRow("bound") << qint64(999999999999) << 2 << "9999999999.99";
    QTest::newRow("ten decimals") << qint64(-3) << 10 << "-0.0000000003";
    QTest::newRow("whole") << qint64(42) << 0 << "42";
}

void TestCurrency::decimalConstants()
{
    QFETCH(qint64, num);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(Exact::fromDecimal(num, decimals).toString(), text);
    // The constant must equal the value read from its own text.
    QCOMPARE(Exact::fromDecimal(num, decimals), *Exact::parse(text));
    // Division by a whole number truncates toward zero.
    QCOMPARE((Exact::fromInt(-1) / 3).toString(), QStringLiteral("-0.3333333333"));
    QCOMPARE((Exact(Currency::fromInt(8)) / 100).toString(), QStringLiteral("0.08"));
}

QTEST_GUILESS_MAIN(TestCurrency)
#include "tst_currency.moc"

// The arithmetic of a line shared by the slip and estimate grids: what a
// number cell keeps (rounding and limits), the line amount, and the sums of
// lines with their tax.
#include "code_words.h"
#include "line_work.h"

#include <QTest>

namespace {

// The parse result is dereferenced, so every text given here must be a decimal Currency::parse
// accepts.
Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

// A value as a test column: "" for none.
QString shown(const std::optional<Currency>& v) { return v ? v->toDb().toString() : QString(); }

// A line as SumLineAmounts is given it: an amount that may be absent, and whether the line is
// tax-exempt.
struct Line {
    std::optional<Currency> 金額;
    bool 非課税 = false;
};

}  // namespace

// Lets LineNumber be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(LineNumber)

class TestLineWork : public QObject {
    Q_OBJECT
private slots:
    void lineName_data();
    void lineName();
    void keptNumber_data();
    void keptNumber();
    void lineAmount_data();
    void lineAmount();
    void totals_data();
    void totals();
};

// Ordinary blanks are cut from both ends, while an ideographic space (U+3000) is kept; text of
// only blanks gives a null QString.
void TestLineWork::lineName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");

    QTest::newRow("indent") << QStringLiteral("   ボルト") << QStringLiteral("ボルト");
    QTest::newRow("blanks both ends") << QStringLiteral("  ボルト M8  ") << QStringLiteral("ボルト M8");
    QTest::newRow("ideographic space stays") << QStringLiteral("\u3000ボルト ") << QStringLiteral("\u3000ボルト");
    QTest::newRow("only blanks") << QStringLiteral("    ") << QString();
}

void TestLineWork::lineName()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(LineNameOf(typed), name);
}

// Rounding is half away from zero, to two decimals when decimals is true and to whole numbers
// otherwise, and an amount is always whole; the limit is checked after rounding, so 999999.994 is
// kept as 999999.99 but 999999.995 rounds to 1000000 and is refused.
void TestLineWork::keptNumber_data()
{
    QTest::addColumn<LineNumber>("column");
    QTest::addColumn<bool>("decimals");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");  // "" when beyond the limit

    const auto q = LineNumber::Quantity, p = LineNumber::Price, a = LineNumber::Amount;
    QTest::newRow("quantity half up, decimals") << q << true << "1.005" << money("1.01").toDb().toString();
    QTest::newRow("quantity half away from zero") << q << true << "-1.005" << money("-1.01").toDb().toString();
    QTest::newRow("quantity below half") << q << true << "1.0049" << money("1").toDb().toString();
    QTest::newRow("quantity whole without decimals") << q << false << "2.5" << money("3").toDb().toString();
    QTest::newRow("negative whole without decimals") << q << false << "-2.5" << money("-3").toDb().toString();
    QTest::newRow("amount always whole") << a << true << "10.5" << money("11").toDb().toString();
    QTest::newRow("quantity at its limit") << q << true << "999999.99" << money("999999.99").toDb().toString();
    QTest::newRow("quantity rounded onto its limit") << q << true << "999999.994" << money("999999.99").toDb().toString();
    QTest::newRow("quantity rounded beyond its limit") << q << true << "999999.995" << QString();
    QTest::newRow("quantity beyond when whole") << q << false << "999999.5" << QString();
    QTest::newRow("negative quantity beyond") << q << true << "-1000000" << QString();
    QTest::newRow("price at its limit") << p << true << "99999999.99" << money("99999999.99").toDb().toString();
    QTest::newRow("price beyond") << p << true << "100000000" << QString();
    QTest::newRow("amount at its limit") << a << false << "9999999999" << money("9999999999").toDb().toString();
    QTest::newRow("amount rounded beyond") << a << false << "9999999999.5" << QString();
}

void TestLineWork::keptNumber()
{
    QFETCH(LineNumber, column);
    QFETCH(bool, decimals);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(shown(KeptLineNumber(column, money(typed.toLatin1().constData()), decimals)), kept);
}

// 1.01 × 1.01 = 1.0201 rounds away from zero to 2, and −3 × 1.5 = −4.5 goes to −5; 100000 × 100000
// = 10000000000 passes 9999999999 and gives none.
void TestLineWork::lineAmount_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");  // "" when beyond the limit

    QTest::newRow("whole") << "3" << "120" << money("360").toDb().toString();
    QTest::newRow("a fraction goes away from zero") << "1.01" << "1.01" << money("2").toDb().toString();
    QTest::newRow("negative away from zero") << "-3" << "1.5" << money("-5").toDb().toString();
    QTest::newRow("at the amount's limit") << "9999999999" << "1" << money("9999999999").toDb().toString();
    QTest::newRow("beyond the amount's limit") << "100000" << "100000" << QString();
    QTest::newRow("negative beyond") << "-100000" << "100000" << QString();
}

void TestLineWork::lineAmount()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    QCOMPARE(shown(LineAmountOf(money(quantity.toLatin1().constData()), money(price.toLatin1().constData()))), amount);
}

// The taxable 1005 gives 100.5 at 10%, which 切り捨て makes 100 and 四捨五入 makes 101, added to 1500; for
// 内税, 1005 × 10/110 ≈ 91.4 becomes 91, taken out of 1500 to give 1409.
void TestLineWork::totals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<QString>("net");  // 税抜計
    QTest::addColumn<QString>("tax");  // 税計, "" for none
    QTest::addColumn<QString>("sum");  // 合計

    // Lines of 1,000 and 5 taxable, 495 exempt and one without an amount, at 10%.
    auto m = [](const char* t) { return money(t).toDb().toString(); };
    QTest::newRow("外税 切り捨て") << 税区分::外税.toString() << 税端数::切り捨て.toString() << m("1500") << m("100") << m("1600");
    QTest::newRow("外税 四捨五入") << 税区分::外税.toString() << 税端数::四捨五入.toString() << m("1500") << m("101") << m("1601");
    QTest::newRow("内税 切り捨て") << 税区分::内税.toString() << 税端数::切り捨て.toString() << m("1409") << m("91") << m("1500");
    QTest::newRow("非課税") << 税区分::非課税.toString() << 税端数::切り捨て.toString() << m("1500") << QString() << m("1500");
}

void TestLineWork::totals()
{
    QFETCH(QString, kind);
    QFETCH(QString, rounding);
    QFETCH(QString, net);
    QFETCH(QString, tax);
    QFETCH(QString, sum);
    // The line without an amount adds nothing, the exempt 495 counts toward total only, and
    // taxable is 1000 + 5 = 1005.
    const std::vector<Line> lines{{money("1000"), false}, {std::nullopt, false}, {money("495"), true}, {money("5"), false}};
    const LineSums sums = SumLineAmounts(lines);
    QCOMPARE(shown(sums.total), shown(money("1500")));
    QCOMPARE(shown(sums.taxable), shown(money("1005")));
    // The same sums go through each row's kind and rounding; for 非課税 there is no tax, so net and
    // sum both stay 1500.
    const LineTotals t = TaxedLineTotals(sums, Exact::fromDecimal(10, 2), kind, rounding);
    QCOMPARE(shown(t.税抜計), net);
    QCOMPARE(shown(t.税計), tax);
    QCOMPARE(shown(t.合計), sum);
}

QTEST_GUILESS_MAIN(TestLineWork)
#include "tst_line_work.moc"

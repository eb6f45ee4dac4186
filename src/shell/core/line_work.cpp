/*
 * Does the arithmetic of slip and estimate lines without widgets, and keeps their work tables on
 * the book's files. A number cell goes through KeptLineNumber, which rounds with roundTo before
 * checking the column's limit. LineAmountOf checks the exact quantity × price before rounding it.
 * TaxedLineTotals turns the sums into 税抜計, 税計 and 合計 by tax kind, and TotalLimitBreach checks
 * those in the order the screen shows them. The remaining functions open the work or data file on
 * each call and run SQL on tables whose names go through Db::ident.
 */
#include "line_work.h"

#include "calc.h"
#include "code_words.h"
#include "money_limits.h"
#include "shared_state.h"

namespace {


// Rounds half away from zero to the given decimals (0 to 4).
Currency roundTo(const Currency& v, int decimals)
{
    // raw holds four decimals, so unit is 10^(4 − decimals): decimals 2 gives 100, and decimals 0
    // gives 10000.
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i) unit *= 10;
    // Integer division truncates toward zero, so the remainder keeps v's sign and only its size is
    // compared with half a unit. At decimals 2, raw −12350 gives q −123 and r −50; 100 ≥ 100, so
    // the result is −1.24.
    std::int64_t q = v.raw() / unit;
    const std::int64_t r = v.raw() % unit;
    if ((r < 0 ? -r : r) * 2 >= unit) q += v.raw() < 0 ? -1 : 1;
    return Currency::fromRaw(q * unit);
}

}  // namespace

void LineWorkTables::fillProducts(const Book& book) const { FillProductPicks(book, products); }
void LineWorkTables::fillUnits(const Book& book, const QStringList& names) const { FillUnitPicks(book, units, names); }

LineIndents LineIndentsOf(const CompanySettings& company)
{
    // A negative indent count in the settings yields no blanks instead of a negative string size.
    return {QString(std::max<int>(0, company.g自社メモインデント数), QLatin1Char(' ')),
            QString(std::max<int>(0, company.g自社商品インデント数), QLatin1Char(' '))};
}

QString LineNameOf(const QString& typed)
{
    // Only U+0020 is stripped, from each end; an all-blank text ends with from == to and gives an
    // empty name.
    qsizetype from = 0, to = typed.size();
    while (from < to && typed.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && typed.at(to - 1) == QLatin1Char(' ')) --to;
    return typed.mid(from, to - from);
}

Currency LineNumberLimit(LineNumber column)
{
    switch (column) {
    case LineNumber::Quantity: return MoneyLimits::kQuantity;
    case LineNumber::Price: return MoneyLimits::kUnitPrice;
    case LineNumber::Amount: break;
    }
    return MoneyLimits::kLineAmount;
}

QString LineNumberName(LineNumber column)
{
    switch (column) {
    case LineNumber::Quantity: return QStringLiteral("数量");
    case LineNumber::Price: return QStringLiteral("単価");
    case LineNumber::Amount: break;
    }
    return QStringLiteral("金額");
}

std::optional<Currency> KeptLineNumber(LineNumber column, const Currency& v, bool decimals)
{
    const int shownDecimals = column == LineNumber::Amount ? 0 : (decimals ? 2 : 0);
    // Rounding comes first, so the limit applies to the value as it will be stored and shown.
    const Currency shown = roundTo(v, shownDecimals);
    if (!MoneyLimits::within(shown, LineNumberLimit(column))) return std::nullopt;
    return shown;
}

std::optional<Currency> LineAmountOf(const Currency& quantity, const Currency& price)
{
    // The check runs on the exact product, so an overflowing quantity × price gives no amount
    // instead of a rounded one.
    const Exact product = Exact(quantity) * Exact(price);
    if (!MoneyLimits::within(product, Exact(MoneyLimits::kLineAmount))) return std::nullopt;
    return Calc端数(product, 1);
}

std::optional<LimitBreach> LineLimitBreach(int line, LineNumber column, const std::optional<Currency>& v)
{
    // An empty cell is never a breach. The subject counts lines from 1: index 2 in the amount
    // column gives 3行目の金額.
    if (!v || MoneyLimits::within(*v, LineNumberLimit(column))) return std::nullopt;
    return LimitBreach{line, column, QStringLiteral("%1行目の%2").arg(line + 1).arg(LineNumberName(column))};
}

std::optional<LimitBreach> TotalLimitBreach(const LineSums& sums, const std::optional<Currency>& 税抜計,
                                            const std::optional<Currency>& 税計, const std::optional<Currency>& 合計)
{
    // The sums as the screen shows them first, so that the one named is one
    // the operator sees: under 内税 the lines' sum is 合計, 税抜計 being less
    // its tax. The lines' sum itself stands for 合計 where no sums are shown.
    const std::pair<std::optional<Currency>, const char16_t*> totals[] = {
        {税抜計, u"税抜計"}, {合計, u"合計"}, {sums.total, u"合計"}, {sums.taxable, u"課税対象の合計"}, {税計, u"税"}};
    // The first sum outside kSlipTotal is returned; line −1 marks a sum, and its column stays
    // Amount.
    for (const auto& [v, name] : totals)
        if (v && !MoneyLimits::within(*v, MoneyLimits::kSlipTotal))
            return LimitBreach{-1, LineNumber::Amount, QString::fromUtf16(name)};
    return std::nullopt;
}

LineTotals TaxedLineTotals(const LineSums& sums, const Exact& rate, const QString& kind, const QString& rounding)
{
    LineTotals t;
    const Currency tax = Calc消費税(sums.taxable, rate, kind, rounding);
    // With a total of 1,000, all of it taxable, and a tax of 100, 外税 gives 税抜計 1,000 and 合計 1,100,
    // while 内税 gives 税抜計 900 and 合計 1,000.
    if (kind == 税区分::外税) {
        t.税計 = tax;
        t.税抜計 = sums.total;
        t.合計 = sums.total + tax;
    } else if (kind == 税区分::内税) {
        t.税計 = tax;
        t.税抜計 = sums.total - tax;
        t.合計 = sums.total;
    } else {
        t.税抜計 = sums.total;
        t.合計 = sums.total;
    }
    return t;
}

void DeleteLineWorkRow(const Book& book, const QString& table, qint64 rowId)
{
    Db work = book.openWork();
    // This is a single statement without a transaction, and the other rows keep their 行番号, so the
    // numbering is left with a gap.
    work.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Db::ident(table)), {rowId});
}

NamedProduct FindProductByName(const Book& book, const QString& name)
{
    NamedProduct p;
    Db data = book.openData();
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "code", "単位", "単価", "非課税" FROM "商品マスタ" WHERE "名称" = ? ORDER BY rowid LIMIT 1)"),
        {name});
    // When no name matches, the defaults are returned, with code 0.
    if (!data.next(q)) return p;
    p.code = q.value(0).toLongLong();
    p.unit = q.value(1).isNull() ? QStringLiteral("") : q.value(1).toString();
    p.price = Currency::fromDb(q.value(2));
    // A stored price of 0 reads the same as a missing one.
    if (p.price && p.price->isZero()) p.price.reset();
    p.exempt = dbOn(q.value(3));
    return p;
}

void FillProductPicks(const Book& book, const QString& table)
{
    Db work = book.openWorkWithData();
    work.transaction([&] {
        // Emptying and refilling the table in one transaction means a failed insert cannot leave
        // the drop-down half filled. Here d names the data file that openWorkWithData makes
        // reachable.
        work.exec(QStringLiteral("DELETE FROM %1").arg(Db::ident(table)));
        work.exec(QStringLiteral(R"(INSERT INTO %1 ("名称", "単位", "単価", "code")
                                    SELECT "名称", "単位", "単価", "code" FROM d."商品マスタ" ORDER BY rowid)")
                      .arg(Db::ident(table)));
    });
}

void FillUnitPicks(const Book& book, const QString& table, const QStringList& units)
{
    Db work = book.openWork();
    work.transaction([&] {
        work.exec(QStringLiteral("DELETE FROM %1").arg(Db::ident(table)));
        for (const QString& u : units)
            work.exec(QStringLiteral(R"(INSERT INTO %1 ("sname") VALUES (?))").arg(Db::ident(table)), {u});
    });
}

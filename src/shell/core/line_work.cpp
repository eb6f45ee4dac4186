#include "line_work.h"

#include "calc.h"
#include "code_words.h"
#include "shared_state.h"

namespace {

// Limits of a line's numbers; a value beyond them is not kept.
const Currency kQuantityLimit = Currency::fromRaw(9999999900LL);  // 999,999.99
const Currency kPriceLimit = Currency::fromRaw(999999999900LL);   // 99,999,999.99
const Currency kAmountLimit = Currency::fromInt(9999999999LL);    // 9,999,999,999

bool beyond(const Currency& v, const Currency& limit) { return v > limit || v < -limit; }

// Rounds half away from zero to the given decimals (0 to 4).
Currency roundTo(const Currency& v, int decimals)
{
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i) unit *= 10;
    std::int64_t q = v.raw() / unit;
    const std::int64_t r = v.raw() % unit;
    if ((r < 0 ? -r : r) * 2 >= unit) q += v.raw() < 0 ? -1 : 1;
    return Currency::fromRaw(q * unit);
}

}  // namespace

QString LineNameOf(const QString& typed)
{
    qsizetype from = 0, to = typed.size();
    while (from < to && typed.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && typed.at(to - 1) == QLatin1Char(' ')) --to;
    return typed.mid(from, to - from);
}

std::optional<Currency> KeptLineNumber(LineNumber column, const Currency& v, bool decimals)
{
    const int shownDecimals = column == LineNumber::Amount ? 0 : (decimals ? 2 : 0);
    const Currency& limit = column == LineNumber::Quantity ? kQuantityLimit
                            : column == LineNumber::Price  ? kPriceLimit
                                                           : kAmountLimit;
    const Currency shown = roundTo(v, shownDecimals);
    if (beyond(shown, limit)) return std::nullopt;
    return shown;
}

std::optional<Currency> LineAmountOf(const Currency& quantity, const Currency& price)
{
    const Exact product = Exact(quantity) * Exact(price);
    if (product > Exact(kAmountLimit) || product < Exact(-kAmountLimit)) return std::nullopt;
    return Calc端数(product, 1);
}

LineTotals TaxedLineTotals(const LineSums& sums, const Exact& rate, const QString& kind, const QString& rounding)
{
    LineTotals t;
    const Currency tax = Calc消費税(sums.taxable, rate, kind, rounding);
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

void DeleteLineWorkRow(const QString& table, qint64 rowId)
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Db::ident(table)), {rowId});
}

NamedProduct FindProductByName(const QString& name)
{
    NamedProduct p;
    Db data = Db::open(G.gDataFile, DbKind::Data);
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "code", "単位", "単価", "非課税" FROM "商品マスタ" WHERE "名称" = ? ORDER BY rowid LIMIT 1)"),
        {name});
    if (!q.next()) return p;
    p.code = static_cast<std::int32_t>(q.value(0).toLongLong());
    p.unit = q.value(1).isNull() ? QStringLiteral("") : q.value(1).toString();
    p.price = Currency::fromDb(q.value(2));
    if (p.price && p.price->isZero()) p.price.reset();
    p.exempt = dbOn(q.value(3));
    return p;
}

void FillProductPicks(const QString& table)
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.attach(G.gDataFile, QStringLiteral("d"), DbKind::Data);
    work.transaction([&] {
        work.exec(QStringLiteral("DELETE FROM %1").arg(Db::ident(table)));
        work.exec(QStringLiteral(R"(INSERT INTO %1 ("名称", "単位", "単価", "code")
                                    SELECT "名称", "単位", "単価", "code" FROM d."商品マスタ" ORDER BY rowid)")
                      .arg(Db::ident(table)));
    });
}

void FillUnitPicks(const QString& table, const QStringList& units)
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.transaction([&] {
        work.exec(QStringLiteral("DELETE FROM %1").arg(Db::ident(table)));
        for (const QString& u : units)
            work.exec(QStringLiteral(R"(INSERT INTO %1 ("sname") VALUES (?))").arg(Db::ident(table)), {u});
    });
}

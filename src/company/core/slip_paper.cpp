/*
 * Looks up prices of pre-printed slip forms from the 伝票価格表 tiers and works out order lines for
 * them. Read価格表 fills the work table w専用伝票発注明細 with each model's base-tier price. Get単価 picks the
 * tier a quantity falls in, OrderLineAmount turns that price into a truncated amount, and Calc明細
 * sums the work table's 金額 column. PriceTiers and PriceTierText list a model's tiers for display.
 */
#include "slip_paper.h"

#include "db.h"
#include "numfmt.h"

#include <QStringList>

namespace {

// The lowest quantity of a base tier, as stored (scaled).
const Currency kBaseTier = Currency::fromInt(1);

}  // namespace

void Read価格表(Db& work, const QString& dataFile)
{
    // The INSERT reads the data file under the alias catalogue, so it runs while this object is in
    // scope.
    const DbAttachment data(work, dataFile, QStringLiteral("catalogue"), DbKind::Data);
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w専用伝票発注明細")"));
        work.exec(QStringLiteral(R"(INSERT INTO "w専用伝票発注明細" ("型番", "品名", "単価")
                                    SELECT "型番", "品名", "単価" FROM catalogue."伝票価格表"
                                    WHERE "数量" = ? ORDER BY "型番" DESC)"),
                  {kBaseTier.toDb()});
    });
}

std::optional<Currency> Get単価(Db& data, const QString& model, std::optional<Currency> quantity)
{
    // The highest tier at or below the quantity wins: with tiers from 1 and 10, a quantity of 12
    // takes the price of tier 10, and a quantity under 1 gives nothing.
    if (model.isEmpty() || !quantity || *quantity < kBaseTier) return std::nullopt;
    const QVariant price = data.scalar(QStringLiteral(R"(SELECT "単価" FROM "伝票価格表" WHERE "型番" = ? AND "数量" <= ?
                                                         ORDER BY "数量" DESC LIMIT 1)"),
                                       {model, quantity->toDb()});
    return price.isValid() ? Currency::fromDb(price) : std::nullopt;
}

std::optional<Currency> OrderLineAmount(Db& data, const QString& model, std::optional<Currency> quantity,
                                        std::optional<Currency> basePrice)
{
    if (!quantity || !basePrice) return std::nullopt;
    const Currency price = Get単価(data, model, quantity).value_or(Currency());
    const Currency amount = (Exact(price) * Exact(*quantity)).truncToCurrency();
    // A missing price counts as zero, and a zero amount is reported as no amount.
    if (amount.isZero()) return std::nullopt;
    return amount;
}

Currency Calc明細(Db& work)
{
    const QVariant total = work.scalar(QStringLiteral(R"(SELECT SUM("金額") FROM "w専用伝票発注明細")"));
    return Currency::fromDb(total).value_or(Currency());
}

QList<PriceTier> PriceTiers(Db& data, const QString& model)
{
    QList<PriceTier> tiers;
    QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "数量", "単価" FROM "伝票価格表" WHERE "型番" = ? ORDER BY "数量")"), {model});
    while (data.next(q)) {
        const auto from = Currency::fromDb(q.value(0));
        const auto price = Currency::fromDb(q.value(1));
        if (from && price) tiers.append({*from, *price});
    }
    return tiers;
}

QString PriceTierText(const QList<PriceTier>& tiers)
{
    QStringList out;
    for (int i = 0; i < tiers.size(); ++i) {
        QString range = formatNumber(tiers[i].from, u"#,##0.####") + QStringLiteral(" ～");
        // A tier ends where the next begins; whole quantities end one below it.
        if (i + 1 < tiers.size() && tiers[i + 1].from.isWhole() && tiers[i + 1].from - Currency::fromInt(1) >= tiers[i].from)
            range += QStringLiteral(" ") + formatNumber(tiers[i + 1].from - Currency::fromInt(1), u"#,##0.####");
        out << range + QStringLiteral("　") + formatNumber(tiers[i].price, u"#,##0.####") + QStringLiteral("円");
    }
    return out.join(QLatin1Char('\n'));
}

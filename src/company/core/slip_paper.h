#pragma once
// Ordering pre-printed slip paper: the catalogue 伝票価格表 of the data file
// (one row per product and price tier, read only), the order work table
// w専用伝票発注明細 of the work file that the company screen's order grid
// edits, the price of a quantity by its tier, the amount of an order line
// and the order's total.
//
// Quantities, prices and amounts are exact (Currency); nothing is rounded.
#include "currency.h"

#include <QList>
#include <QString>
#include <optional>

class Db;

inline constexpr const char16_t* kOrderTable = u"w専用伝票発注明細";

// Refills the order work table from the catalogue of the data file, in one
// transaction of the work file: one row per product that has a base tier
// (lowest quantity 1), with its model code, name and base-tier price, in
// descending order of the model code; quantity, unit and amount empty.
// Throws DbError (the table keeps its rows then).
void Read価格表(Db& work, const QString& dataFile);

// The price per unit for a quantity of a product: the price of the tier
// with the largest lowest quantity that does not exceed the quantity. No
// price for an empty model code, an empty quantity or one below 1, and for
// a product without such a tier. Throws DbError.
std::optional<Currency> Get単価(Db& data, const QString& model, std::optional<Currency> quantity);

// The amount of an order line after its quantity was typed: empty when the
// quantity or the line's base price is empty; otherwise the tier price (0
// when there is none) times the quantity, exactly. An amount of 0 is kept
// empty, as the grid shows it. Throws DbError.
std::optional<Currency> OrderLineAmount(Db& data, const QString& model, std::optional<Currency> quantity,
                                        std::optional<Currency> basePrice);

// The sum of the amounts of the order work table; 0 when no line has one.
// Throws DbError.
Currency Calc明細(Db& work);

// The price tiers of a product, lowest quantity first.
struct PriceTier {
    Currency from;   // the lowest quantity of the tier
    Currency price;  // per unit
};
QList<PriceTier> PriceTiers(Db& data, const QString& model);
// The tiers as the product view lists them, one line each: "1 ～ 4　4,800円",
// the last "10 ～　4,200円". Empty text without tiers.
QString PriceTierText(const QList<PriceTier>& tiers);

#pragma once
// The product table 商品マスタ as the documents write it: the next product
// code and the registration of a product named on a slip's (or an
// estimate's) line. Functions take the caller's open data file and join its
// transaction; they throw DbError.
#include "currency.h"
#include "master_codes.h"

#include <QString>
#include <cstdint>
#include <optional>

class Db;

// The next free product code: the highest code of 商品マスタ up to
// 2147483647 (最大コード) plus 1, or 1 when it holds none; a code past it (a
// file written elsewhere) is passed over. No value when the highest code is
// 最大コード already: a new product cannot be added
// (NewCodeExhaustedMessage("商品"), code_helpers.h).
std::optional<ProductCode> GetNew商品コード(Db& db);

// The fields of a product a caller may write when it registers a product
// from a document line. 名称 is the lookup key and is always written.
namespace ProductField {
inline constexpr unsigned 単位 = 1u << 0;
inline constexpr unsigned 単価 = 1u << 1;
// What a sales slip writes: the line's unit and price (never 非課税).
inline constexpr unsigned 売上明細 = 単位 | 単価;
}  // namespace ProductField

// A product as a document line names it: the name without its surrounding
// blanks, the unit and the price (empty: the line leaves it open).
struct ProductLine {
    QString 名称;
    QString 単位;
    std::optional<Currency> 単価;
};

enum class ProductRegistrationOutcome { Updated, Added, NoCodeLeft };
struct ProductRegistration {
    ProductRegistrationOutcome outcome = ProductRegistrationOutcome::Updated;
    std::optional<ProductCode> code;  // of the product written, whole (a stored product may have none)
};
// The first product of the name (exact text, in stored order) gets the fields
// of `fields` that the line gives (an empty unit or price keeps the stored
// one); a new name is added under GetNew商品コード with those fields, 非課税
// taking the column's default. No code left: nothing is written (NoCodeLeft).
ProductRegistration RegisterProduct(Db& db, const ProductLine& line, unsigned fields);

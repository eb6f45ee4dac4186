#pragma once
// The estimate screen's work tables and the reads behind its lists: the
// estimate's lines in w見積明細 (the grid edits them in place), the product
// and unit lists its line grid drops down (w見積商品, w見積単位参照), the
// customer, staff, honorific, rank and condition lists. No widgets here.
// (Deleting a line and the product of a typed name are the shared line
// code's, line_work.h.)
//
// Every function opens the file it needs from the book; a failed read or write throws
// DbError for the screen to report. The reads of 顧客マスタ, 商品マスタ and
// コードマスタ only read.
#include "customer_table.h"
#include "estimate.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

struct Book;

// The number of lines of a cleared estimate.
inline constexpr int k見積明細行数 = 100;
// The estimate's lines and the drop-downs of its grid.
inline const LineWorkTables k見積明細{QStringLiteral("w見積明細"), QStringLiteral("w見積商品"),
                                    QStringLiteral("w見積単位参照"), k見積明細行数};

// Replaces the lines by 100 blank ones numbered 1 to 100.
void Clear見積明細(const Book& book);
// The lines as the grid holds them, in 行番号 order (blank lines included).
std::vector<見積明細> Read見積明細(const Book& book);
// Replaces the lines by the given ones, numbered from 1, then blank lines
// up to 100.
void Write見積明細(const Book& book, const std::vector<見積明細>& lines);
// The number of lines with a name: what is saved, printed and transferred.
int GetLineNum見積明細(const Book& book);
// The query of the printed lines on the work file: the lines with a name,
// in line order.
QString NamedEstimateLinesQuery();

// Refills the product list w見積商品 with every product, as stored.
void Read商品名in見積(const Book& book);
// Refills the unit list w見積単位参照 with the named units, in slot order.
void Read単位in見積(const Book& book);

// Every customer with a name, in ふりがな order (the quick-list setting
// plays no part here).
std::vector<NamedCustomer> ReadEstimateCustomers(const Book& book);
// The named slots of a code kind ("担当", "敬称", "見積ランク", "支払条件",
// "受渡場所", "有効期限"), in slot order.
QStringList ReadEstimateCodeNames(const Book& book, const QString& kind);

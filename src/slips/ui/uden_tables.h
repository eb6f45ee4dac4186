#pragma once
// The sales-slip screen's work tables and the reads behind its lists:
// the slip's lines in w売伝明細 (the grid edits them in place), the product
// and unit lists its line grid drops down (w売伝商品, w売伝単位参照), the
// quick-list customers, the staff and honorific lists, and the customer
// found by name. No widgets here. (Deleting a line and the product of a
// typed name are the shared line code's, line_work.h.)
//
// Every function opens the file it needs; a failed read or write throws
// DbError for the screen to report.
//
// The reads of 顧客マスタ, 商品マスタ and コードマスタ below are the slip
// screen's own until the masters offer them; they only read.
#include "customer_table.h"
#include "line_work.h"
#include "sales_slip.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The stored slip of the text of the number box on the current data file
// (Read売上伝票, sales_slip.h); then loads the slip's customer as the current
// customer (Read顧客情報). No value for a text that is no slip number, a
// number that holds nothing, or a file that cannot be read (the operator is
// told).
std::optional<売上伝票> Read売上伝票(const QString& number);

// The number of lines of a cleared slip.
inline constexpr int k伝票明細行数 = 100;
// The slip's lines and the drop-downs of its grid.
inline const LineWorkTables k売伝明細{QStringLiteral("w売伝明細"), QStringLiteral("w売伝商品"),
                                    QStringLiteral("w売伝単位参照"), k伝票明細行数};

// Replaces the lines by 100 blank ones numbered 1 to 100.
void Clear伝票明細();
// The lines as the grid holds them, in 行番号 order (blank lines included).
std::vector<売上明細> Read伝票明細();
// Replaces the lines by the given ones, numbered from 1, then blank lines
// up to 100.
void Write伝票明細(const std::vector<売上明細>& lines);
// The number of leading lines that have a name (counting stops at the
// first line without one).
int GetLineNum売伝明細();

// Refills the product list w売伝商品 with every product, as stored.
void Read商品名();
// Refills the unit list w売伝単位参照 with the named units, in slot order.
void Read単位();


// The customers whose クイック読込 is "する", in ふりがな order (names that
// are Null left out).
std::vector<NamedCustomer> ReadQuickCustomers();
// The named slots of a code kind ("担当", "敬称"), in slot order.
QStringList ReadCodeNames(const QString& kind);

#pragma once
// Customer and product codes: 顧客マスタ."code" and 商品マスタ."code", and
// every column that names a customer or a product by them. SQLite keeps
// whole numbers in up to 64 bits, and a data file written elsewhere may hold
// a code past 2147483647, so the program holds every code it reads whole,
// in these types, from the file to the ledger and back. The 32-bit limit
// 最大コード applies only where a code is typed or given out (a new code,
// a screen that takes a customer into a document).
#include <QtGlobal>

using CustomerCode = qint64;
using ProductCode = qint64;

// The highest code that is typed or given out.
inline constexpr qint64 最大コード = 2147483647;

// Whether a code lies within what is typed or given out (negative codes of
// 32 bits included, as a typed number may be).
constexpr bool isTypedCode(qint64 code) { return code >= -最大コード - 1 && code <= 最大コード; }

#pragma once
// The lists of the customer, memo and product pickers: each fills its work
// table of the work file from the data file, narrowed by a typed text.
// An empty text lists everything. The text is found anywhere in the name
// (and for customers in the reading), hiragana, katakana and half-width
// kana alike; a number also finds the code itself. On failure (a file
// missing or unreadable) the list is emptied where it can be and DbError is
// thrown.
#include <QString>

// "w参照顧客" (code, 名称, ふりがな, 住所1) from 顧客マスタ, by reading and code.
void Read参照顧客(const QString& dataPath, const QString& workPath, const QString& text);
// "w参照メモ" (code, sname) from the memo texts of コードマスタ (kind "メモ"),
// empty slots left out, by slot.
void Read参照メモ(const QString& dataPath, const QString& workPath, const QString& text);
// "w参照商品" (code, 名称, 単位, 単価, 非課税) from 商品マスタ, by code.
void Read参照商品(const QString& dataPath, const QString& workPath, const QString& text);

#pragma once
// The product list as the product screen edits it: a copy of 商品マスタ in
// the work table w商品マスタ, whose changes are saved back row by row.
//
// A row of w商品マスタ copied from 商品マスタ keeps the product's rowid; the
// work table itself enters each row the screen touches in ProductEdits, with
// the values it was loaded with (a product stored without a code is loaded
// with code 0). The database counts every change of 商品マスタ
// (ChangeCounter). A save with an unchanged counter makes 商品マスタ hold
// exactly the named rows of the work table, reading and writing only the
// touched rows that differ: each is updated in place, added or deleted,
// and the rows the screen did not touch are left alone. With a changed
// counter the operator chooses between overwriting (商品マスタ becomes the
// copy) and keeping both (only the operator's edits are applied to what is
// stored now; a row is kept twice only where it was changed elsewhere too).
//
// The functions that take Db& run on the data file with the work file
// attached as "w" (OpenDataWithWork) and join the caller's transaction; the
// others open the current files themselves. All throw DbError.
#include <QString>
#include <QtGlobal>
#include <optional>

class Db;
struct Book;
struct CompanySettings;

// What the screen holds of 商品マスタ: the change counter read with the copy.
struct ProductCopy {
    bool loaded = false;   // false: the copy was never read, or its read failed
    qint64 counter = 0;
};

// How a save treats changes made elsewhere since a screen read its copy
// (products and code kinds alike).
enum class SaveMode {
    Overwrite,   // what is stored becomes the screen's copy
    KeepBoth,    // only the operator's edits are applied to what is stored now
};

enum class SaveOutcome {
    Saved,
    ChangedMeanwhile,   // the counter is not the one expected: nothing written
};

// The current data file, brought up to date, with the work file attached as "w".
Db OpenDataWithWork(const Book& book);

// 商品マスタ's change counter as stored now (0 for a table never counted).
qint64 ProductsCounter(Db& data);

// Copies every product into w商品マスタ (unticked, in stored order), with
// nothing touched yet; returns the number of named rows.
int LoadProducts(Db& data, ProductCopy& copy);
int Read商品マスタ(const Book& book, ProductCopy& copy);

// True when the work table differs from what was loaded: a row edited,
// removed or added with a name.
bool ProductsEdited(Db& data);

// Saves the work table when 商品マスタ's counter is still expectedCounter.
// Overwrite: 商品マスタ then holds exactly the named rows of the work table,
// in work order; rows equal to the stored ones are not written.
// KeepBoth: rows the operator edited replace the stored row they were loaded
// from while that row is unchanged (otherwise they are added), named rows
// added on the screen are added, rows removed on the screen are deleted while
// unchanged; everything else stored stays. A stored row is unchanged while
// it holds what was loaded, a product without a code while it still has
// none (the copy holds it as 0). The copy is then loaded again, so
// the work table shows what is stored.
// After a save the copy describes what is stored.
SaveOutcome SaveProducts(Db& data, ProductCopy& copy, SaveMode mode, qint64 expectedCounter);

// Refills the unit list w商品マスタ単位 from the code kind "単位", in slot order.
void Read商品マスタ単位(const Book& book);
// Empties the work table (every row counts as removed on the screen).
void Clear商品マスタWork(const Book& book);
// Appends one blank row (code 0, no name) to the work table.
void AddNewRec商品情報(const Book& book);
// The number of rows of the work table with a name.
int Count商品マスタWork(const Book& book);
// True when some row of the work table is ticked.
bool AnyProductRowTicked(const Book& book);
// Deletes the ticked rows of the work table.
void DeleteTickedProductRows(const Book& book);
// The first row of the work table added on the screen (not loaded) that has
// a name but still no code (0): its rowid. Such a row got no code when its
// name was typed (none was left past 2147483647); it is never saved so.
std::optional<qint64> FirstNewProductRowWithoutCode(const Book& book);

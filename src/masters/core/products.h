#pragma once
// The product list as the product screen edits it: a copy of 商品マスタ in
// the work table w商品マスタ, saved back as a whole.
#include <QString>
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QVariantList>

// One product as stored: code, name, unit, price (scaled), tax-exempt.
using ProductRow = QVariantList;

// What the screen loaded, so that a save can tell its own edits from changes
// made elsewhere meanwhile (slips and estimates register products too).
struct ProductCopy {
    QByteArray storedDigest;            // 商品マスタ when it was loaded
    QHash<qint64, ProductRow> loaded;   // work rowid -> the product it was loaded from
};

// Copies every product into w商品マスタ (unticked, in stored order) and
// returns the number of named rows; the copy describes what was loaded.
// One transaction on the work file; throws DbError.
int Read商品マスタ(ProductCopy& copy);
// Refills the unit list w商品マスタ単位 from the code kind "単位", in slot order.
void Read商品マスタ単位();
// Empties the work table.
void Clear商品マスタWork();
// Appends one blank row (code 0, no name) to the work table.
void AddNewRec商品情報();
// The number of rows of the work table with a name.
int Count商品マスタWork();

// A digest of 商品マスタ as it is stored now.
QByteArray StoredProductsDigest();
// True when 商品マスタ changed since the copy was loaded.
bool ProductsChangedElsewhere(const ProductCopy& copy);

// Replaces 商品マスタ by the named rows of the work table, in work order.
// One transaction on the data file; throws DbError. The copy then
// describes what was saved.
void SaveProductsOverwrite(ProductCopy& copy);
// Saves the screen's edits over what is stored now, keeping what was added
// or changed elsewhere: rows the operator edited replace the stored row
// they were loaded from (or are added when that row is gone), new rows are
// added, removed rows are deleted; every other stored row stays.
void SaveProductsKeepingBoth(ProductCopy& copy, const QSet<qint64>& editedRows);

// Deletes the ticked rows of the work table; their rowids are returned.
QList<qint64> DeleteTickedProductRows();

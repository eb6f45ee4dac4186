#pragma once
// The ledger's list index "顧客元帳_一覧": one customer's rows in ledger
// order with every field the sales list, its figures and the billing list
// read, so that those reads never visit the table's rows, however they lie
// in the file. A read uses it by naming it (its ORDER BY ends in rowid,
// which the index's order does not give) and by stating the index's
// condition, l."行番号" IS NOT NULL, which every row meets.
#include <QString>

class Db;

// " INDEXED BY "顧客元帳_一覧"" when the ledger that an unqualified
// "顧客元帳" (or schema."顧客元帳") names on db has the index, else empty: a
// file that has not been brought up to date yet is read as before.
// Throws DbError.
QString ledgerListIndex(Db& db, const QString& schema = {});

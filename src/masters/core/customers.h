#pragma once
// Customers as the customer screen keeps them: the list in the work table
// w顧客一覧 and deleting the ticked customers. Reading and saving one
// customer is the customer table's (customer_table.h).
#include "customer_table.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Fills w顧客一覧 from 顧客マスタ, by code ("登録順" or nothing) or by reading
// ("ふりがな": kana folded, customers without a reading first); every tick is
// cleared. Returns the number listed. Throws DbError.
int Read顧客一覧(const Book& book, const QString& order);
// Empties the list.
void Clear顧客一覧Work(const Book& book);
// Sets every tick of the list.
void OnOff顧客リスト(const Book& book, bool on);

// Kept until the customer screen saves with SaveCustomer(book, company, c,
// asNew): the same as SaveCustomer(book, company, c, false). Throws DbError.
void SaveCustomer(const Book& book, const CompanySettings& company, const CustomerRecord& c);

struct CustomerDeletion {
    QStringList deleted;   // names of the customers deleted
    QStringList refused;   // names of the customers kept: the ledger or an estimate names them
};
// Deletes the ticked customers of the list that neither the ledger nor an
// estimate names; one transaction. Throws DbError.
CustomerDeletion DeleteTickedCustomers(const Book& book);

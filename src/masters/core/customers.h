#pragma once
// Customers as the customer screen keeps them: the list in the work table
// w顧客一覧, one customer's record, saving and deleting.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct CustomerRecord {
    std::int32_t code = 0;
    QString 名称, ふりがな, 郵便番号, 住所1, 住所2, 電話番号, 敬称;
    QString 税区分, 税端数, 税処理, クイック読込, 支払月;
    std::optional<int> 締日, 支払日;
};

// Fills w顧客一覧 from 顧客マスタ, by code ("登録順" or nothing) or by reading
// ("ふりがな": kana folded, customers without a reading first); every tick is
// cleared. Returns the number listed. Throws DbError.
int Read顧客一覧(const QString& order);
// Empties the list.
void Clear顧客一覧Work();
// Sets every tick of the list.
void OnOff顧客リスト(bool on);

// The customer of a code; no value when there is none.
std::optional<CustomerRecord> ReadCustomer(std::int32_t code);
// Replaces the customer of the record's code with every field of the record
// and raises the customer counter; one transaction. Throws DbError.
void SaveCustomer(const CustomerRecord& c);

struct CustomerDeletion {
    QStringList deleted;   // names of the customers deleted
    QStringList refused;   // names of the customers kept: the ledger or an estimate names them
};
// Deletes the ticked customers of the list that neither the ledger nor an
// estimate names; one transaction. Throws DbError.
CustomerDeletion DeleteTickedCustomers();

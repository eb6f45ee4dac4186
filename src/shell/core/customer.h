#pragma once
// The current customer (the g顧客 values) and the ledger balance before a time.
#include "currency.h"
#include "master_codes.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

class Db;

// key "code": the customer whose code is G.g顧客コード; key "名称": the first
// customer (lowest code) whose name is G.g顧客名称. Fills the g顧客 values,
// taking the company's tax settings where the customer leaves them open.
// No such customer: G.g顧客コード becomes 0, the other values stay. Any other
// key changes nothing. A data file that cannot be read changes nothing
// either: the operator is told (the failed-read message) and false comes
// back, so that the caller writes nothing on the strength of it.
bool Read顧客情報(const QString& key);

// The running balance of a customer just before moment: the 残高 of the
// latest earlier ledger row (by 日付, 伝票番号, 伝票区分, 行番号) that has
// one; 0 when there is none. Rows stamped exactly at moment do not count.
// An unreadable data file tells the operator and gives no value.
std::optional<Currency> Get前回残高(CustomerCode customerCode, const QDateTime& moment);
// The same on an open data file; throws DbError when the file cannot be
// read, or (DbFault::OutOfRange) when that 残高 is no whole amount.
Currency Get前回残高(Db& db, CustomerCode customerCode, const QDateTime& moment);

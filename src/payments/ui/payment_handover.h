#pragma once
// The payment screens' hand-overs through the shared state: what another
// screen handed to them, and what they hand on.
#include "payment_list.h"
#include "payment_slip.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

// The payment screen's activation: the date another screen handed over
// (gOpen入金日), which is then consumed; no value when none waits.
std::optional<QDate> Take入金日HandOver();

// The payment screen hands a customer and its date to the sales list or the
// payment list: gList顧客コード (the code as text), gList顧客名 (the
// customer's stored name; the row's name when the code holds no customer),
// gList締日 (the customer's closing day, 0 for none) and gList基準日 (the
// date, null when empty); the customer becomes the current customer
// (Read顧客情報). Without a customer gList顧客コード and gList顧客名 are
// emptied, so that the payment list keeps what it shows. False (nothing
// set) when the data file cannot be read: the operator has been told.
bool SetListHandOver(std::optional<CustomerCode> customer, const QString& rowName, const QDate& date);

// What the payment list receives at its activation (PaymentListHandOver,
// payment_list.h), taken from the shared state.
std::optional<PaymentListHandOver> Take入金一覧HandOver();

// Opening the slip of a list row (kind: its 伝票区分 as listed; number and
// when: its 伝票番号 and 日付): "売上伝票" hands the slip number to the
// sales-slip screen (gOpen売伝番号, gOpen入金日 none), "入金伝票" the row's
// date to the payment screen (gOpen入金日, gOpen売伝番号 empty). Returns
// which screen to show; None (nothing set) for any other text or a row
// without what it needs.
ListSlipTarget Set伝票HandOver(const QString& kind, std::optional<std::int32_t> number, const QString& when);

#pragma once
// The lookups every screen offers, one call each. Each creates its lookup
// component by class id, hands it the current data file and work file (and
// the postal database), shows its dialog modally and returns the pick, or
// nothing when the operator closed the dialog without one. A component that
// cannot be created or shown is reported to the operator and counts as
// nothing picked; so does a failed read inside a dialog, which the dialog
// reports itself. No lookup writes to the data file.
//
//   顧客    (cmd顧客参照)   PickCustomer          customer reference
//   顧客50  (cmd顧客参照50) PickCustomerByKana    kana lookup
//   郵便    (cmd郵便番号)   PickPostal / PickPostalInto
//   メモ    (cmdメモ)       PickMemo
//   商品    (cmd商品)       PickProduct
//
// After a lookup the caller moves the focus where its screen wants it: the
// focus moves made while the modal dialog closes are not the operator's and
// fire no leave handler, so a screen loads what was picked itself, exactly as
// it loads a typed value when its box is left.
#include "currency.h"
#include "master_codes.h"

#include <QString>
#include <cstdint>
#include <optional>

class TextBox;

// 顧客 and 顧客50: the chosen customer's code. The customer has become the
// current customer (G.g顧客コード and Read顧客情報("code")), as every caller
// needs.
// The code is whole (a file written elsewhere may hold codes past
// 2147483647); a screen that takes codes up to 最大コード only checks it
// (DocumentCustomerCode, code_helpers.h).
std::optional<CustomerCode> PickCustomer();
std::optional<CustomerCode> PickCustomerByKana();

// 郵便: the postal code (seven digits) and the address (prefecture, city,
// town and the typed house number) chosen. With no postal database the
// operator is told "郵便番号辞書がありません。確認してください。" and no
// dialog is shown.
struct PostalPick {
    QString 郵便番号;
    QString 住所;
};
std::optional<PostalPick> PickPostal();
// The same, put into the screen's boxes as the operator's input (each box's
// character class and length hold: an address longer than its box is cut,
// with a beep). False when nothing was chosen; the boxes are then untouched.
bool PickPostalInto(TextBox* postalCodeBox, TextBox* addressBox);

// メモ: the chosen memo text (kind メモ of the code table).
std::optional<QString> PickMemo();

// 商品: the chosen product's fields as 商品マスタ holds them, its code whole.
struct ProductPick {
    ProductCode code = 0;
    QString 名称;
    QString 単位;
    Currency 単価;
    bool 非課税 = false;
};
std::optional<ProductPick> PickProduct();

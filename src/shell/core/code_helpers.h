#pragma once
// Small shared procedures the screens call while the operator types: code
// list registration, new codes, postal addresses, input lengths, ticked rows,
// text cutting, and emptying two groups of hand-over values.
#include "master_codes.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class Db;
struct Book;
struct CompanySettings;
class TextControl;

// Writes name into the first free slot (code order) of the code kind.
// No value when the kind's company switch is off ("担当", "単位", "敬称");
// true when the name was written; false when it was there already, no slot
// was free or the kind has no rows. Throws DbError when it cannot write.
std::optional<bool> AutoEntryコードマスタ(const Book& book, const CompanySettings& company, const QString& kind,
                                          const QString& name);
// The same for the kind "入金金種", without a switch, on the caller's open data file.
void AutoEntry入金金種(Db& db, const QString& name);

// The operator's message when no new code is left up to 最大コード; what
// is "顧客" or "商品".
QString NewCodeExhaustedMessage(const QString& what);
// The code a new row of table (顧客マスタ, 商品マスタ or the product
// screen's w商品マスタ, each keyed by "code") is given: the highest code up
// to 最大コード plus 1, at least 1. Codes past 最大コード (a file written
// elsewhere) are passed over. No value when that highest code is
// 最大コード. Throws DbError.
std::optional<qint64> NewCodeIn(Db& db, const QString& table);
// The operator's message when a customer's code past 最大コード cannot be
// a document's customer: "顧客コード <code> は上限の 2147483647 を超えているた
// め、この画面では使えません。"
QString LongCustomerCodeMessage(CustomerCode code);
// A stored customer code (CustomerCode, whole) as a slip, an estimate, a
// payment or the customer screen takes it: only a code up to 最大コード
// can be typed there. The code itself, or no value after telling the
// operator that the customer cannot be used there (LongCustomerCodeMessage).
std::optional<CustomerCode> DocumentCustomerCode(CustomerCode code);
// A stored customer code read into a document (a slip, an estimate, a
// day's payments, an opening balance), whose screen takes codes up to
// 最大コード only; no value for Null. A longer code fails the read with a
// DbError naming the code, so that nothing is written from what was read.
std::optional<CustomerCode> StoredDocumentCustomer(const QVariant& v);

// The product screen's new code: NewCodeIn its work table w商品マスタ. No
// value, after telling the operator why, when the work file cannot be read
// or no code is left.
std::optional<ProductCode> GetNew商品コード(const Book& book);

// The address (prefecture, city and town joined) of a seven-digit postal code
// without hyphen, from the postal database; no value when the database is
// missing or no row matches. postalFile: the postal database (gYubinFile). A database that is there but cannot be read is
// no "not found": the operator is told why (読込みエラー), and no value
// comes back, so that the caller changes nothing.
std::optional<QString> Seek住所with郵便番号(const QString& postalFile, const QString& postalCode);
// "1234567" → "123-4567"; any other text comes back unchanged.
QString Format郵便番号(const QString& postalCode);
// A postal code as the printouts show it, after the postal mark: "〒" and
// Format郵便番号; nothing for an empty or blank code, so that an address
// without a postal code prints no lone mark.
QString PostalCodeWithMark(const QString& postalCode);

// Checks that the control's text has at most max characters.
// Too long: a beep, the text cut to max characters, the focus back in the
// control, false.
bool ChkInputLen(TextControl& control, int max);

// 1 when a row of the table has the yes/no field ticked, else 0; the first
// such row's rowid goes to *row. A failed read is no "nothing ticked": it
// throws DbError (the caller's RunRead tells the operator).
int SeekTrueRow(Db& db, const QString& table, const QString& field, std::int64_t* row = nullptr);

// Mode 0: what follows the first delimiter; 1: the text without it; 2: what
// precedes it. A text without the delimiter comes back unchanged; another
// mode gives no value.
std::optional<QString> CutStr(const QString& text, const QString& delimiter, int mode);

// Empties the estimate-transfer hand-over values.
void Clear見積転記();

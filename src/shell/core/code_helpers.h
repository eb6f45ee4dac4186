#pragma once
// Small shared procedures the screens call while the operator types: code
// list registration, new codes, postal addresses, input lengths, ticked rows,
// text cutting, and emptying two groups of hand-over values.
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

// The highest customer or product code there can be: codes are 32-bit.
inline constexpr std::int64_t 最大コード = 2147483647;
// The operator's message when no new code is left past 最大コード; what is
// "顧客" or "商品".
QString NewCodeExhaustedMessage(const QString& what);
// The code after the highest one stored (a query's MAX, invalid or Null for
// an empty table): that plus 1, at least 1; no value when highest is
// 最大コード or more.
std::optional<std::int32_t> nextCodeAbove(const QVariant& highest);
// A stored customer code read whole (a data file written elsewhere may hold
// one past 最大コード) as a slip, an estimate, a payment or the customer
// screen takes it, in 32 bits: the code itself, or no value after telling
// the operator that the customer cannot be used there. A code is never
// cut into another customer's.
std::optional<std::int32_t> DocumentCustomerCode(qint64 code);
// A stored customer code read into a document (a slip, an estimate, a
// day's payments, an opening balance), which carries it in 32 bits; no
// value for Null. A longer code is never cut into another customer's: the
// read fails with a DbError naming the code, so that nothing is written
// from what was read.
std::optional<std::int32_t> StoredDocumentCustomer(const QVariant& v);

// The highest code of the product screen's work table plus 1, or 1 when it
// is empty. No value, after telling the operator why, when the work file
// cannot be read or the highest code is 最大コード already.
std::optional<std::int64_t> GetNew商品コード(const Book& book);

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

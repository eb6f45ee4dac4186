#pragma once
// The customer table 顧客マスタ: the one place that reads a customer by its
// code and writes customers. The customer screen saves through it, and so
// does the automatic registration of a slip's customer; nothing else writes
// the table (deleting customers is the customer list's, in customers.h).
//
// Functions that take Db& work on the caller's open data file and join its
// transaction; they throw DbError. The wrappers that take a Book open its
// data file for one transaction and throw DbError too. A change of a
// customer's closing day computes the period tax again at the company's
// rates and, for a customer without one, the company's rounding.
#include "master_codes.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct Book;
struct CompanySettings;

struct CustomerRecord {
    CustomerCode code = 0;
    QString 名称, ふりがな, 郵便番号, 住所1, 住所2, 電話番号, 敬称;
    // A null QString stands for a Null field (the company's setting applies),
    // an empty one for an empty text.
    QString 税区分, 税端数, 税処理, クイック読込, 支払月;
    std::optional<int> 締日, 支払日;
};

// The customer of a code; no value when there is none.
std::optional<CustomerRecord> ReadCustomer(Db& db, CustomerCode code);

enum class CustomerSaveOutcome { Saved, CodeTaken };
// The customer screen's save. asNew: adds the customer under c.code, refused
// (CodeTaken, nothing written) when a customer holds that code already; the
// check runs inside the transaction. Otherwise writes every field of c into
// the row of c.code (adding it when it is gone). Raises the customer counter
// (顧客番号MAX) to c.code. When the save changes the billing periods of a
// customer who has ledger rows (see ClosingDayChangeTouchesLedger), every
// period-tax row of that customer is computed again under the new closing
// day and the balances are walked, in the same transaction.
CustomerSaveOutcome SaveCustomer(Db& db, const CompanySettings& company, const CustomerRecord& c, bool asNew);

// True when saving newClosingDay as the 締日 of the customer of code would
// change the customer's billing periods while the customer has ledger rows;
// the screen asks before such a save ("締日を変更すると、この顧客の請求期間ごと
// の消費税をすべて計算し直します。よろしいですか"). Closing days that divide the
// calendar alike count as the same (Null, 0, 31 and any value outside 1 to 30
// all close at the month's end). False for a code that holds no customer.
bool ClosingDayChangeTouchesLedger(Db& db, CustomerCode code, std::optional<int> newClosingDay);

// The question a save that changes the closing day asks first.
QString ClosingDayChangeQuestion();

// The next free customer code: the highest code up to 2147483647
// (最大コード) plus 1, or 1 without such customers; a code past it (a file
// written elsewhere) is passed over. No value when the highest code is
// 最大コード already: a new customer cannot be added (the caller refuses
// with NewCodeExhaustedMessage("顧客"), code_helpers.h).
std::optional<CustomerCode> GetNew顧客コード(Db& db);

// The fields of a customer a caller may write when it registers a customer
// from a document's customer block. 名称 is always written.
namespace CustomerField {
inline constexpr unsigned ふりがな = 1u << 0;
inline constexpr unsigned 電話番号 = 1u << 1;
inline constexpr unsigned 郵便番号 = 1u << 2;
inline constexpr unsigned 住所1 = 1u << 3;
inline constexpr unsigned 住所2 = 1u << 4;
inline constexpr unsigned 税区分 = 1u << 5;
inline constexpr unsigned 税端数 = 1u << 6;
inline constexpr unsigned 税処理 = 1u << 7;
inline constexpr unsigned クイック読込 = 1u << 8;
inline constexpr unsigned 締日 = 1u << 9;
inline constexpr unsigned 敬称 = 1u << 10;
// What a sales slip writes: its whole customer block (never 支払日 and 支払月).
inline constexpr unsigned 売上伝票 = ふりがな | 電話番号 | 郵便番号 | 住所1 | 住所2 | 税区分 | 税端数 | 税処理
                                   | クイック読込 | 締日 | 敬称;
}  // namespace CustomerField

// A customer of a name list (code and name).
struct NamedCustomer {
    CustomerCode code = 0;
    QString name;
};
// Every customer that has a name, by reading (kana order), then code: the
// name choice of the sales and payment lists. Throws DbError.
std::vector<NamedCustomer> ReadNamedCustomers(Db& data);

// The customer a document of that name is posted to: among the customers of
// the name (exact text), the one of preferred when it is one of them, else
// the one with the lowest code; no value when no customer has the name.
// Only codes a document's screen takes (up to 最大コード) are found: a
// customer of a longer code (a file written elsewhere) is passed over.
std::optional<CustomerCode> FindCustomerByName(Db& db, const QString& name,
                                               std::optional<CustomerCode> preferred = std::nullopt);
// The customer of a name (exact text) that FindCustomerByName passes over:
// the lowest of its codes past 最大コード when no customer of a code up to
// 最大コード has the name; no value otherwise. A document's screen refuses
// such a customer as it refuses a pick of it (DocumentCustomerCode,
// code_helpers.h), and the name is no new customer; a list, which takes
// codes whole, lists it.
std::optional<CustomerCode> FindLongCodeCustomerByName(Db& db, const QString& name);

// The customer a document (a slip, an estimate) is posted to: the customer
// of code when the document holds it (held: it came with the document or
// was picked, and the name box still shows the name it came with) and it is
// still stored, whatever it is called now; otherwise FindCustomerByName with
// code preferred.
std::optional<CustomerCode> FindDocumentCustomer(Db& db, const QString& name, std::optional<CustomerCode> code,
                                                 bool held);

// A document's customer, held by its screen (held, code), that is no longer
// stored (deleted since the screen read it, by another program or screen):
// the question the document's save asks before anything is written, saying
// where `document` ("伝票", "見積書") would go instead: to another customer
// of its name, to its name registered again under a new code (registering:
// the save registers its customer), or, for a document that may have none
// (withoutCustomer), to no customer. No value while the customer is stored,
// when the document holds none, or when the save is refused anyway (no
// customer to go to, or a name only a customer of a code past 最大コード has).
std::optional<QString> HeldCustomerGoneQuestion(Db& db, const QString& name, std::optional<CustomerCode> code, bool held,
                                                bool registering, const QString& document, bool withoutCustomer);

// The customer block of a document (a sales slip, an estimate) as a record
// to register: its texts as shown, an empty box as an empty text (an empty
// quick-list setting keeps the customer off the quick list, where a Null
// one would take the company's setting); the tax place and closing day
// where the document has them.
template <class Doc>
CustomerRecord CustomerOfDocument(const Doc& d)
{
    CustomerRecord c;
    c.名称 = d.顧客名;
    c.ふりがな = d.ふりがな;
    c.電話番号 = d.電話番号;
    c.郵便番号 = d.郵便番号;
    c.住所1 = d.住所1;
    c.住所2 = d.住所2;
    c.税区分 = d.税区分;
    c.税端数 = d.税端数;
    if constexpr (requires { d.税処理; }) c.税処理 = d.税処理;
    c.クイック読込 = d.クイック読込;
    if constexpr (requires { d.締日; }) c.締日 = d.締日;
    c.敬称 = d.敬称;
    return c;
}

enum class CustomerRegistrationOutcome { Updated, Added, NoCodeLeft, LongCode };
struct CustomerRegistration {
    CustomerRegistrationOutcome outcome = CustomerRegistrationOutcome::Updated;
    // The customer written; 0 with NoCodeLeft; with LongCode the code past
    // 最大コード that holds the name.
    CustomerCode code = 0;
};
// Registers the customer block of a document: the customer of c.名称
// (FindDocumentCustomer with preferred and held) gets the fields of `fields`
// from c (texts as given, an empty text as an empty text; 締日 Null when
// empty) and c.名称, except a held customer, which keeps its stored name; a
// new name is added under GetNew顧客コード with those fields, the others
// taking the columns' defaults. No code left: nothing is written
// (NoCodeLeft). A name that only a customer of a code past 最大コード has
// (FindLongCodeCustomerByName) is that customer's, not a new one, and a
// document cannot take its code: nothing is written (LongCode, the
// operator is told LongCustomerCodeMessage, code_helpers.h). A change of
// the closing day is handled as in SaveCustomer. A customer found gets only
// those fields that are also in overStored (a document's registers: what
// its screen read or its operator gave); a new one gets all of `fields`.
CustomerRegistration RegisterCustomer(Db& db, const CompanySettings& company, const CustomerRecord& c, unsigned fields,
                                      std::optional<CustomerCode> preferred = std::nullopt, bool held = false,
                                      unsigned overStored = ~0u);

// The same on the book's data file, one transaction each.
std::optional<CustomerRecord> ReadCustomer(const Book& book, CustomerCode code);
CustomerSaveOutcome SaveCustomer(const Book& book, const CompanySettings& company, const CustomerRecord& c, bool asNew);
bool ClosingDayChangeTouchesLedger(const Book& book, CustomerCode code, std::optional<int> newClosingDay);

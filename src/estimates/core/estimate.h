#pragma once
// An estimate as the estimate screen shows it, and what happens to it: the
// totals of its lines, the input check, saving it into 見積書 and
// 見積書ヘッダ (with the automatic registration of its customer and products
// and the estimate counter), deleting it, and reading a saved estimate again.
//
// The screen gathers its fields into a 見積書 value and hands it over; a
// stored estimate comes back as such a value for the screen to show.
// Nothing here reads or writes a widget.
//
// Every save and every delete is one transaction on the current data file:
// the registrations, the lines, the tax line, the header and the counter are
// written whole or not at all. The completion message follows the commit; a
// failure shows the failed-write message and leaves the file as it was.
#include "currency.h"
#include "line_work.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct Book;
struct CompanySettings;

// The range of estimate numbers.
inline constexpr std::int32_t 最小見積番号 = 1;
inline constexpr std::int32_t 最大見積番号 = 9999998;

// Row kinds of 見積書 (伝票区分) and the text of the tax line: an ordinary
// blank before 消費税, where the sales slip's tax row has an ideographic one.
namespace 見積区分 {
inline constexpr int 明細 = 1;
inline constexpr int 消費税 = 5;
}  // namespace 見積区分
inline constexpr const char16_t* 見積消費税行 = u" 消費税";

// One line of the estimate's grid.
using 見積明細 = EntryLine;

// The estimate on the screen. Texts are the boxes' texts (an empty text: an
// empty box). Read from the file, a text whose field is Null is a null
// QString (the screen then keeps what its clearing put there: the first
// entry of a condition's list); optional values are empty when the box is.
// The customer block is EntryCustomer's (line_work.h).
struct 見積書 : EntryCustomer {
    QString 伝票番号;                          // txt伝票番号, digits
    QDate 日付;                                // txt日付; null: no date
    QString 担当者;                            // cmb担当
    QString 税区分;                            // cmb税区分 ("外税", "内税", "非課税")
    QString 税端数;                            // cmb税端数 ("切り捨て", "四捨五入", "切り上げ")
    QString ランク;                            // cmbランク
    std::optional<Currency> 税抜計;            // txt税抜計
    std::optional<Currency> 税計;              // txt税計
    std::optional<Currency> 合計;              // txt合計
    QDate 納期;                                // txt納期; null: none
    QString 支払条件;                          // cmb支払条件
    QString 受渡場所;                          // cmb受渡場所
    QString 有効期限;                          // cmb有効期限
    std::optional<std::int32_t> 売上伝票番号;  // txt売上伝票番号 (hidden)
    std::vector<見積明細> 明細;                // the grid's lines in grid order
    // The customer of 顧客コード came with the estimate (read or picked) and
    // the name box still shows the name it came with: the estimate stays
    // that customer's, whatever the customer is called now.
    bool customerHeld = false;
};

// The field a refused estimate points the operator to.
// NamelessLine: the first line without a name that holds a quantity, price
// or amount (FirstNamelessLineWithNumbers, line_work.h).
enum class EstimateField { None, Number, Date, CustomerName, Lines, NamelessLine };

// Why the domain refused an estimate before writing anything.
enum class EstimateRefusal {
    None,
    NoNumber,            // 伝票番号 empty
    NumberOutOfRange,    // not a whole number from 1 to 9999998
    NoDate,
    NoCustomerName,
    NoLines,             // no line has a name
    NamelessLine,        // a line without a name holds a quantity, price or amount
    NoCustomerCodeLeft,  // a new customer would need a code past 2147483647
    // The name is only a customer's of a code past 2147483647 (a file written
    // elsewhere), which an estimate cannot take: no new customer of the name either.
    LongCustomerCode,
    NoProductCodeLeft,   // a new product would need a code past 2147483647
    AmountOutOfRange,    // a line or a sum beyond its limit (CheckEstimateLimits)
    // The customer the estimate holds is no longer stored (deleted since the
    // screen read it): the estimate would go to another customer of its
    // name, its name be registered again, or it would have no customer. The
    // operator must confirm first (HeldCustomerGoneQuestion,
    // customer_table.h), then the save is called again with
    // customerGoneConfirmed.
    CustomerGoneUnconfirmed,
};

// The outcome of a command for the screen.
struct EstimateResult {
    bool done = false;                        // written and committed
    EstimateField focus = EstimateField::None;  // where the focus goes after a refusal
    QString nextNumber;                       // after a save or delete: the next free estimate number
    std::optional<LimitBreach> beyond;        // a value beyond its limit: the line (and column) to focus
    // Nothing was written: the screen asks this question (No preselected)
    // and, on Yes, calls the save again with customerGoneConfirmed.
    bool needsConfirmation = false;
    QString question;
};

// The estimate number of a text: a whole number from 1 to 9999998, blanks
// around it ignored; no value otherwise.
std::optional<std::int32_t> estimateNumber(const QString& text);

// The totals from the lines, the tax settings, the company's tax switch and
// the tax rate of the date (Get税率, the rule slips use too). 税抜計, 税計
// and 合計 are emptied first. Without tax calculation (g自社税計算 off):
// 合計 = the sum of the amounts, nothing else. With it and a sum of 0:
// 合計 0. Otherwise "外税": 税計 the tax on the taxable lines rounded by
// 税端数, 税抜計 the sum, 合計 税抜計 + 税計; "内税": 税計 the tax included
// in the taxable lines (their sum less that sum divided by 1 + rate, to four
// decimals), 税抜計 the sum less it, 合計 the sum; any other kind: 税抜計
// and 合計 the sum, no tax.
void Calc明細(見積書& e, const CompanySettings& company);

// The first value of the estimate beyond the limits where its arithmetic is
// exact (money_limits.h): a line's number, or a sum of the totals computed
// again from the lines (CheckLineLimits).
std::optional<LimitBreach> CheckEstimateLimits(const 見積書& e, const CompanySettings& company);

// The outcome of the input check: the field to focus (None: the estimate
// may be saved) and, for a value beyond its limit, where it lies.
struct EstimateCheck {
    EstimateField focus = EstimateField::None;
    std::optional<LimitBreach> beyond;
    bool passed() const { return focus == EstimateField::None; }
};

// The input check before saving (and before a transfer), so that 登録＋印刷
// never prints an estimate its save would refuse. Shows the message of the
// first fault and names the field to focus: an empty number
// ("入力必須項目が空白です。"), a number outside 1 to 9999998
// ("見積番号が指定範囲外です。確認してください"), no date, no customer name
// (both "入力必須項目が空白です。"), a first line without a name
// ("登録商品データがありません。"), a line without a name that holds a
// quantity, price or amount ("商品名が指定されていません。確認してください"),
// a line or a sum beyond its limit (CheckEstimateLimits: "範囲外" naming it,
// "合計が指定範囲外です。確認してください").
EstimateCheck 見積書EntryCheck(const 見積書& e, const CompanySettings& company);
// The check before printing without saving: only a line without a name that
// holds a quantity, price or amount is refused, with the message above.
EstimateField 見積書PrintCheck(const 見積書& e);

// The customer fields an estimate registers: never 税処理 or 締日 (an
// estimate has neither), nor 支払日 and 支払月.
unsigned EstimateCustomerFields();

// Automatic registration, inside the caller's transaction, through the
// customer and product tables' gateway (customer_table.h, product_table.h).
// The customer: with registration on (g自社顧客登録), the customer of the
// name (the one whose code the estimate carries when several share the
// name, else the lowest code) gets the estimate's customer block
// (EstimateCustomerFields, those of them among its registers), or a new customer is added under the highest
// code plus one; the estimate's 顧客コード becomes that customer's. A
// customer the estimate holds (customerHeld) and that is still stored is
// the estimate's whatever its name: it gets the block but keeps its stored
// name. With registration off nothing is written and the 顧客コード follows
// the customer found the same way, or none (an estimate for a prospect).
// NoCustomerCodeLeft when no code is left for a new customer;
// LongCustomerCode, registration on or off, when the name is only a
// customer's of a code past 2147483647 (FindLongCodeCustomerByName; nothing
// written, the estimate's 顧客コード becomes that code, which the refusal
// names).
EstimateRefusal AutoEntry顧客マスタin見積書(Db& db, const CompanySettings& company, 見積書& e);
// The products: with registration on (g自社商品登録), each line that has a
// name, is not a memo line and has a 単価 or a 数量 is looked up by its name
// without the surrounding blanks; a product found gets the line's 単位 and
// 単価 where the line has them; a new name is added under the highest code
// plus one and the line takes that code. NoProductCodeLeft when a new
// product would need a code past 2147483647.
EstimateRefusal AutoEntry商品in見積書(Db& db, const CompanySettings& company, 見積書& e);

// Deletes the estimate's rows of 見積書 (lines and tax line), and its header.
void Del見積書(Db& db, std::int32_t number);
void Del見積書ヘッダ(Db& db, std::int32_t number);

// Saves the estimate in one transaction on the open data file (a savepoint
// when the caller has one open), in place of what the number held:
// registrations, the totals computed again (Calc明細), every named line in
// grid order numbered 0, 1, 2 ... (blank lines between them are skipped,
// the line's text without its indent), the tax line " 消費税" (kind 5, line
// 1) when tax calculation is on and 税計 has a value, the header, and the
// estimate counter (見積書番号MAX raised to the number). A line or a sum
// beyond its limit is refused with AmountOutOfRange. Refusals write
// nothing. On success the estimate carries its customer code, the new
// product codes and its totals. Throws DbError when the file cannot be
// written (nothing written). The customer the estimate holds deleted since
// (HeldCustomerGoneQuestion) and customerGoneConfirmed false: nothing is
// written, CustomerGoneUnconfirmed.
EstimateRefusal Entry見積書(Db& db, const CompanySettings& company, 見積書& e, bool customerGoneConfirmed = false);
// The save command: the same on the current data file, then "データ  " + " "
// + name + " を登録しました。" after the commit and the next free number in
// the result; a refusal shows its message (a value beyond its limit:
// "範囲外" naming it, the breach in the result), a failure the failed-write
// message. CustomerGoneUnconfirmed shows nothing: the result carries
// needsConfirmation and the question, the focus on the customer's name.
EstimateResult Entry見積書(const Book& book, const CompanySettings& company, 見積書& e, bool customerGoneConfirmed = false);

// Deletes the stored estimate of the number (rows and header) in one
// transaction. A number that holds nothing changes nothing. Throws DbError.
void Delete見積書(Db& db, std::int32_t number);
// The delete command: nothing for an empty number; a number outside 1 to
// 9999998 is refused with "見積番号が指定範囲外です。確認してください"; asks
// "n  を削除します。よろしいですか" (No: nothing); deletes; no message after
// the deletion, the failed-write message on failure. The counter is not
// lowered.
EstimateResult Delete見積書(const Book& book, const CompanySettings& company, const QString& number);

// The stored estimate of the number as the screen shows it after reading
// it: the header's customer block and conditions (Null fields as null
// texts; a Null 税区分 or 税端数 gives "外税" or "切り捨て", the first
// entries of their lists; a Null クイック読込 the company's setting), the
// date and customer code of its first row (the header's when it has no
// rows), its lines in line order with the company's indent before each name
// (the tax line left out), its sales-slip number, and the totals computed
// again from the lines (Calc明細). No value when the number holds no
// header. Throws DbError.
std::optional<見積書> Read見積書(Db& db, const CompanySettings& company, std::int32_t number);

#pragma once
// The company record 自社情報 as the company screen edits it, and what
// happens to it: the screen's defaults, reading the stored record, the input
// check, saving it, and replacing it by the reset record.
//
// The screen gathers its controls into a CompanyRecord and hands it over; a
// stored record comes back as such a value for the screen to show. Nothing
// here reads or writes a widget.
//
// Saving is one update of the record in one transaction (a second row left
// by an older program is removed in it); the four counters that have no box
// on the screen keep their stored values. The reset record of 削除 replaces
// the row in one transaction and sets the slip, estimate and customer
// counters to the highest numbers stored, so that no later document takes a
// number already in use. A failure leaves the stored record as it was.
#include "currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class Db;
struct Book;
struct CompanySettings;

// The record as the screen shows it. Texts are the boxes' texts (empty: an
// empty box, stored as empty); optional values are empty when the box is.
struct CompanyRecord {
    // Identity (管理情報1).
    QString 顧客名;      // the company's own name
    QString 名称2;
    QString 郵便番号;
    QString 住所1;
    QString 電話番号;
    QString fax;
    QString 取引銀行1;
    QString 取引銀行2;
    QString 取引銀行3;
    // Which identity items print on sales slips (売伝) and on invoices (請求書).
    bool 売伝顧客名 = false, 請求書顧客名 = false;
    bool 売伝名称2 = false, 請求書名称2 = false;
    bool 売伝郵便番号 = false, 請求書郵便番号 = false;
    bool 売伝住所1 = false, 請求書住所1 = false;
    bool 売伝電話番号 = false, 請求書電話番号 = false;
    bool 売伝FAX = false, 請求書FAX = false;
    bool 売伝取引銀行1 = false, 請求書取引銀行1 = false;
    bool 売伝取引銀行2 = false, 請求書取引銀行2 = false;
    bool 売伝取引銀行3 = false, 請求書取引銀行3 = false;
    // Tax handling of customers without settings of their own.
    QString 税区分;   // "外税", "内税", "非課税"
    QString 税端数;   // "切り捨て", "四捨五入", "切り上げ"
    QString 税処理;   // "伝票", "請求書"
    QString クイック読込;  // "する", "しない"

    // Rates, switches, counters, display (管理情報2).
    std::optional<Currency> 税率;   // percent before 税実施
    std::optional<QDate> 税実施;    // the day 税率2 starts
    std::optional<Currency> 税率2;  // percent from 税実施 on
    QString 年号;                   // "西暦", "和暦"
    bool 顧客登録 = false, 担当登録 = false, 入金金種 = false;
    bool 商品登録 = false, 敬称登録 = false, 単位登録 = false;
    std::optional<std::int64_t> 売上伝票番号MAX;
    std::optional<std::int64_t> 見積書番号MAX;
    bool YubinLocalEriaSw = false;
    QString YubinLocalEria;
    std::optional<std::int64_t> メモインデント数;
    bool メモ太字 = false;
    std::optional<std::int64_t> 商品インデント数;
    bool 単価数量ゼロ表示 = false;
    bool chk小数点 = false;
    bool 税計算 = false;

    // Paper, titles and margins (伝票設定).
    QString 売上伝票用紙;  // "Ａ４白紙", "専用伝票"
    QString 請求書用紙;    // "Ａ４白紙", "専用101", "専用102"
    QString 売伝タイトル1;
    QString 売伝タイトル2;
    QString 売伝タイトル3;
    std::optional<std::int64_t> 売伝LeftMargin;  // twips
    std::optional<std::int64_t> 売伝TopMargin;
    QString 請求書タイトル;
    std::optional<std::int64_t> 請求書LeftMargin;
    std::optional<std::int64_t> 請求書TopMargin;

    bool operator==(const CompanyRecord&) const = default;
};

// The words of the fixed lists, in list order.
namespace company {
inline constexpr const char16_t* kWestern = u"西暦";
inline constexpr const char16_t* kEra = u"和暦";
inline constexpr const char16_t* kPlainA4 = u"Ａ４白紙";
inline constexpr const char16_t* kSlipForm = u"専用伝票";
QStringList quickListChoices();   // する, しない
QStringList taxKinds();           // 外税, 内税, 非課税
QStringList taxPlaces();          // 伝票, 請求書
QStringList taxRoundings();       // 切り捨て, 四捨五入, 切り上げ
QStringList yearStyles();         // 西暦, 和暦
QStringList slipPapers();         // Ａ４白紙, 専用伝票
QStringList invoicePapers();      // Ａ４白紙, 専用101, 専用102
// The slip titles shown for empty stored titles.
QString defaultSlipTitle(int n);  // 1: 売上伝票, 2: 請求書, 3: 売上伝票(控)

// Limits of the boxes, also checked before a save.
inline constexpr std::int64_t kSlipCounterMax = 9999997;        // the next slip number stays a slip number
inline constexpr std::int64_t kEstimateCounterMax = 2147483646;
inline constexpr std::int64_t kIndentMax = 6;
inline constexpr std::int64_t kMarginLimit = 14400;             // ± twips (ten inches)
inline constexpr int kRateMaxPercent = 100;
// The dates the 税実施 box takes.
QDate firstTaxDate();  // 1900/01/01
QDate lastTaxDate();   // 9998/12/31

// Whether the frames of the pre-printed forms are shown for a paper choice.
bool slipTitlesShown(const QString& slipPaper);        // "専用伝票"
bool invoiceTitlesShown(const QString& invoicePaper);  // "専用…"
}  // namespace company

// What クリア shows: every identity text, the postal area, the rates, the
// date and the counters empty; every print switch, every automatic
// registration switch and chk小数点 on; 税計算, 単価数量ゼロ表示, the area
// switch and メモ太字 off; する, 外税, 伝票, 切り捨て, 西暦, Ａ４白紙 twice;
// the indents and margins 0. The titles are empty here: クリア keeps what
// the title boxes show.
CompanyRecord CompanyDefaults();

// The stored record as the screen shows it on opening: the defaults, with
// every stored non-empty field over them; a switch is on exactly when it is
// stored on; an empty slip title shows its default title, an empty invoice
// title an empty box; empty indents and margins show 0. No stored row gives
// the defaults with the three default slip titles. Throws DbError.
CompanyRecord Read自社情報(Db& db);

// The highest numbers stored in the data file: slip numbers of
// 顧客元帳ヘッダ (never of 顧客元帳, whose payment rows carry 9999999), estimate
// numbers of 見積書ヘッダ, customer codes of 顧客マスタ; 0 when none.
struct StoredNumbers {
    std::int64_t slip = 0;
    std::int64_t estimate = 0;
    std::int64_t customer = 0;
};
StoredNumbers HighestStoredNumbers(Db& db);

// The field a refused record points the operator to.
enum class CompanyField {
    None,
    TaxDate,          // txt税実施
    Rate,             // txt税率
    Rate2,            // txt税率2
    SlipCounter,      // txt売上伝票番号MAX
    EstimateCounter,  // txt見積番号max
    MemoIndent,       // numメモインデント数
    ProductIndent,    // num商品インデント数
    Margin,           // the first margin box out of range
};

// Why a record was refused before anything was written.
struct CompanyRefusal {
    CompanyField field = CompanyField::None;
    // Counters: the values the box may hold (the lowest is the highest
    // number stored, so that the next number is a free one).
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    explicit operator bool() const { return field != CompanyField::None; }
};

// The input check: 税実施 from 1900/01/01 to 9998/12/31, rates from 0 to 100
// percent, each counter from the highest number of its kind stored to its
// limit (an empty counter counts as 0: with numbers stored it is refused),
// indents 0 to 6, margins within ±14400 twips. Reads the stored numbers.
// Throws DbError.
CompanyRefusal CheckCompanyRecord(Db& db, const CompanyRecord& r);

// Saves the record in one transaction on the open data file (a savepoint
// when the caller has one open): the check above, then one update of the
// first row (a row is added when there is none; further rows are removed).
// Empty texts and empty boxes are stored empty (NULL); 顧客番号MAX,
// 仕入先番号MAX, 発注伺番号MAX and 支払伺番号MAX keep their values. A refusal
// writes nothing. Throws DbError (nothing written).
CompanyRefusal Entry自社情報(Db& db, const CompanyRecord& r);

// Replaces the record by the reset record in one transaction: 西暦, Ａ４白紙
// for both papers, 外税, 切り捨て, 伝票, every print switch, every automatic
// registration switch but 入金金種, and 単価数量ゼロ表示 on; every other field
// empty, except the counters: 売上伝票番号MAX, 見積書番号MAX and 顧客番号MAX
// become the highest numbers stored (empty when none), raised through
// Exec採番; 仕入先番号MAX, 発注伺番号MAX and 支払伺番号MAX keep their values.
// Throws DbError (nothing written), also when the company settings are not
// loaded (Exec採番 refuses to record numbers then).
void Delete自社情報(Db& db, const CompanySettings& company);

// The company record of a book emptied by the bulk deletion of all data
// (the maintenance screen's reset): every row replaced, in one transaction,
// by one record with the values of the company screen's reset above and
// 入金金種 on as well; no counter and no other field is written, so that
// Load自社情報 gives its defaults for them. Throws DbError (nothing written).
void ResetCompanyRecordForNewBook(Db& db);

// The outcome of a command for the screen.
struct CompanyResult {
    bool done = false;                          // written and committed
    CompanyField focus = CompanyField::None;    // where the focus goes after a refusal
};

// 登録 on the book's data file: the input check (a refusal shows the input
// check's message "…が指定範囲外です。確認してください", naming the range a
// counter may take), the question "自社情報 を登録します。よろしいですか",
// the save and the completion message (the screen then loads the settings
// again, Load自社情報, so that every screen works with them). No (or a
// refusal, or a failure) writes nothing; a failure shows the failed-write
// message.
CompanyResult Entry自社情報(const Book& book, const CompanyRecord& r);

// 削除 on the book's data file: refused while the company settings are not
// loaded (Check自社情報Loaded); the question "すべてのデータを削除します。
// よろしいですか" (No preselected), the reset record, the completion message.
// The settings are not loaded again (the main menu does at its next
// activation, 登録 after its save).
CompanyResult Delete自社情報(const Book& book, const CompanySettings& company);

#pragma once
// The process-wide values that every screen, report layout and shared
// procedure reads and writes directly. One instance, G; resetSharedState()
// returns every value to its start (empty texts, zero numbers, no dates,
// False) as at program start.
#include "book.h"
#include "currency.h"
#include "master_codes.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

#ifndef OZK_EDITION
#define OZK_EDITION "KT"
#endif

// Where the values of a customer block came from (CustomerField bits,
// customer_table.h): read with the customer or with a stored document,
// typed or chosen by the operator, or filled from the company's settings; a
// field in none of them was cleared or stayed from a customer shown before.
// unread: the customer of the name could not be read, so nothing shown is
// that customer's. An estimate hands its block's origins to the slip it is
// transferred into (g見積転記顧客).
struct CustomerOrigins {
    unsigned read = 0;
    unsigned typed = 0;
    unsigned company = 0;
    bool unread = false;
};

// The company settings of the current data file (Load自社情報 fills them
// in the shared state). The widget-free libraries take them as one value,
// `const CompanySettings&`; a screen passes G, which is one.
struct CompanySettings {
    // True once the settings of the current data file have been read; false
    // at start, after a load that failed and after a change of data file.
    // While false nothing that computes tax or takes numbers may be saved.
    bool g自社情報Loaded = false;
    QString g自社顧客名;
    QString g自社名称2;
    QString g自社郵便番号;
    QString g自社住所1;
    QString g自社電話番号;
    QString g自社fax;
    QString g自社取引銀行1;
    QString g自社取引銀行2;
    QString g自社取引銀行3;
    QString g自社税区分;
    QString g自社税端数;
    QString g自社税処理;
    Currency g自社税率;   // percent, exact
    QDate g自社税実施;    // null date = Null
    Currency g自社税率2;  // percent, exact
    bool g自社敬称登録 = false;
    bool g自社担当登録 = false;
    bool g自社単価数量ゼロ表示 = false;
    bool g自社顧客登録 = false;
    bool g自社商品登録 = false;
    bool g自社入金金種 = false;
    bool g自社chk小数点 = false;
    bool g自社税計算 = false;
    bool g自社請求書FAX = false;
    bool g自社請求書顧客名 = false;
    bool g自社請求書名称2 = false;
    bool g自社請求書取引銀行1 = false;
    bool g自社請求書取引銀行2 = false;
    bool g自社請求書取引銀行3 = false;
    bool g自社請求書住所1 = false;
    bool g自社請求書電話番号 = false;
    bool g自社請求書郵便番号 = false;
    bool g自社単位登録 = false;
    bool g自社売伝FAX = false;
    bool g自社売伝顧客名 = false;
    bool g自社売伝名称2 = false;
    bool g自社売伝取引銀行1 = false;
    bool g自社売伝取引銀行2 = false;
    bool g自社売伝取引銀行3 = false;
    bool g自社売伝住所1 = false;
    bool g自社売伝電話番号 = false;
    bool g自社売伝郵便番号 = false;
    QString g自社年号;
    QString g自社売上伝票用紙;
    QString g自社請求書用紙;
    QString g自社売伝タイトル1;
    QString g自社売伝タイトル2;
    QString g自社売伝タイトル3;
    std::int16_t g自社メモインデント数 = 0;
    std::int16_t g自社商品インデント数 = 0;
    bool g自社メモ太字 = false;
    std::int32_t g自社請求書LeftMargin = 0;
    std::int32_t g自社請求書TopMargin = 0;
    std::int32_t g自社売伝LeftMargin = 0;
    std::int32_t g自社売伝TopMargin = 0;
    QString g自社請求書タイトル;
    QString g自社クイック読込;
};

struct SharedState : CompanySettings {
    // --- Build constant ---
    QString gEdition = QStringLiteral(OZK_EDITION);

    // --- Folders, files and the current data file ---
    QString gDataDir;
    QString gAppDir;
    QString gMainFile;
    QString gDataFile;
    QString gCopyDataFile;
    QString gHintDataFile;
    QString gWorkFile;
    QString gOrgDataFile;
    QString gYubinFile;
    QString gCurrentDbName;
    QString gCurrentDbTitle;
    bool gSkipChangeDB = false;
    QString gCrLf;

    // --- Screen stack: places 0 to 6, 0 the top ---
    std::array<QString, 7> gFormStack;

    // --- Values of one subsystem each ---
    std::int16_t gTackStart = 0;
    QString gPaper型番;  // null QString = Null
    bool gHddSaveMode = false;

    // --- Hand-over values ---
    QString gOpen売伝番号;
    QDate gOpen入金日;  // null date = 0 (none)
    QString gOpen見積書番号;
    QString gList顧客コード;
    QString gList顧客名;
    QDate gList基準日;
    QDate gList開始日;
    QDate gList終了日;
    std::int16_t gList締日 = 0;
    bool g見積転記Flag = false;
    QString g見積転記売伝番号;
    QString g見積転記見積番号;
    // Where the customer block of the estimate handed over came from.
    CustomerOrigins g見積転記顧客;

    // --- Current customer ---
    // Whole (master_codes.h): a data file written elsewhere may hold codes
    // past 2147483647, although this program gives none.
    CustomerCode g顧客コード = 0;
    QString g顧客名称;
    QString g顧客ふりがな;
    QString g顧客郵便番号;
    QString g顧客住所1;
    QString g顧客住所2;
    QString g顧客電話番号;
    QString g顧客税区分;
    QString g顧客税端数;
    QString g顧客税処理;
    QString g顧客敬称;
    std::int16_t g顧客締日 = 0;
    QString g顧客クイック読込;

    // --- Product found by name ---
    QString gSeek商品名称;
    ProductCode gSeek商品コード = 0;
    QString gSeek商品単位;
    Currency gSeek商品単価;
    bool gSeek商品非課税 = false;

    // --- Hint context ---
    QString gHintFormName;
    QString gHintCtlName;
    QString gHintFormTitle;
};

// The files of the current book, as one handle for the widget-free
// libraries: they open what they need from it and read no shared state.
inline Book bookOf(const SharedState& s) { return Book{s.gMainFile, s.gDataFile, s.gWorkFile}; }

// The one instance.
extern SharedState G;

// Every value back to its start, as at program start.
void resetSharedState();

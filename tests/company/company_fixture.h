#pragma once
// The company tests' data: a company record with every field set apart
// from the defaults, stored slips, estimates and customers, and a small
// slip-paper catalogue with price tiers.
#include "company_record.h"
#include "db.h"

#include <QList>
#include <QTest>

namespace companyfx {

// A record with every field away from its default, each text its own.
inline CompanyRecord everyField()
{
    CompanyRecord r;
    r.顧客名 = QStringLiteral("株式会社みなと商会");
    r.名称2 = QStringLiteral("営業部");
    r.郵便番号 = QStringLiteral("1000001");
    r.住所1 = QStringLiteral("東京都千代田区千代田1-1");
    r.電話番号 = QStringLiteral("03-1111-2222");
    r.fax = QStringLiteral("03-1111-3333");
    r.取引銀行1 = QStringLiteral("みなと銀行 本店 普通 1234567");
    r.取引銀行2 = QStringLiteral("港信用金庫 駅前支店 当座 7654321");
    r.取引銀行3 = QStringLiteral("ゆうちょ銀行 00100-1-123456");
    // Switches: every other one on, starting off, so that each is seen.
    bool on = false;
    for (bool CompanyRecord::*p :
         {&CompanyRecord::売伝顧客名, &CompanyRecord::請求書顧客名, &CompanyRecord::売伝名称2, &CompanyRecord::請求書名称2,
          &CompanyRecord::売伝郵便番号, &CompanyRecord::請求書郵便番号, &CompanyRecord::売伝住所1, &CompanyRecord::請求書住所1,
          &CompanyRecord::売伝電話番号, &CompanyRecord::請求書電話番号, &CompanyRecord::売伝FAX, &CompanyRecord::請求書FAX,
          &CompanyRecord::売伝取引銀行1, &CompanyRecord::請求書取引銀行1, &CompanyRecord::売伝取引銀行2,
          &CompanyRecord::請求書取引銀行2, &CompanyRecord::売伝取引銀行3, &CompanyRecord::請求書取引銀行3,
          &CompanyRecord::顧客登録, &CompanyRecord::担当登録, &CompanyRecord::入金金種, &CompanyRecord::商品登録,
          &CompanyRecord::敬称登録, &CompanyRecord::単位登録, &CompanyRecord::YubinLocalEriaSw, &CompanyRecord::メモ太字,
          &CompanyRecord::単価数量ゼロ表示, &CompanyRecord::chk小数点, &CompanyRecord::税計算}) {
        r.*p = on;
        on = !on;
    }
    r.税区分 = QStringLiteral("内税");
    r.税端数 = QStringLiteral("四捨五入");
    r.税処理 = QStringLiteral("請求書");
    r.クイック読込 = QStringLiteral("しない");
    r.税率 = Currency::fromRaw(35000);  // 3.5 %
    r.税実施 = QDate(2026, 4, 1);
    r.税率2 = Currency::fromInt(12);
    r.年号 = QStringLiteral("和暦");
    r.売上伝票番号MAX = 500;
    r.見積書番号MAX = 70;
    r.YubinLocalEria = QStringLiteral("東京都千代田区");
    r.メモインデント数 = 2;
    r.商品インデント数 = 5;
    r.売上伝票用紙 = QStringLiteral("専用伝票");
    r.請求書用紙 = QStringLiteral("専用102");
    r.売伝タイトル1 = QStringLiteral("納品書");
    r.売伝タイトル2 = QStringLiteral("請求書(控)");
    r.売伝タイトル3 = QStringLiteral("受領書");
    r.売伝LeftMargin = 120;
    r.売伝TopMargin = -60;
    r.請求書タイトル = QStringLiteral("御請求書");
    r.請求書LeftMargin = 240;
    r.請求書TopMargin = 180;
    return r;
}

// Stored sales slips: a header per number (a customer 1 is enough).
inline void storeSlips(Db& db, const QList<int>& numbers)
{
    for (int n : numbers)
        db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード") VALUES (?, '2024/05/01', 1))"), {n});
}

// A payment row of the ledger, which carries the payment slip number 9999999.
inline void storePayment(Db& db)
{
    db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "入金額")
                              VALUES (9999999, 1, '2024/05/02 10:00:00', 0, 21, ?))"),
            {Currency::fromInt(1000).toDb()});
}

inline void storeEstimates(Db& db, const QList<int>& numbers)
{
    for (int n : numbers)
        db.exec(QStringLiteral(R"(INSERT INTO "見積書ヘッダ" ("伝票番号", "日付", "名称") VALUES (?, '2024/05/01', '見積先'))"), {n});
}

inline void storeCustomers(Db& db, const QList<int>& codes)
{
    for (int c : codes)
        db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (?, ?))"), {c, QStringLiteral("顧客%1").arg(c)});
}

inline void setCounter(Db& db, const QString& field, const QVariant& v)
{
    db.exec(QStringLiteral(R"(UPDATE "自社情報" SET %1 = ?)").arg(Db::ident(field)), {v});
}

inline QVariant storedField(Db& db, const QString& field)
{
    return db.scalar(QStringLiteral(R"(SELECT %1 FROM "自社情報" ORDER BY rowid LIMIT 1)").arg(Db::ident(field)));
}

// The catalogue of the tests: KT-101 with tiers from 1, 5 and 10; TIER
// with tiers from 1 and 10; NOBASE without a base tier; NOPRICE with a
// base tier but no price.
inline void storeCatalogue(Db& db)
{
    db.exec(QStringLiteral(R"(DELETE FROM "伝票価格表")"));
    const struct {
        const char* model;
        const char* name;
        int from;
        std::optional<int> price;
    } rows[] = {
        {"KT-101", "納品書 3枚複写", 1, 4800}, {"KT-101", "納品書 3枚複写", 5, 4500}, {"KT-101", "納品書 3枚複写", 10, 4200},
        {"TIER", "二段価格の伝票", 1, 100},    {"TIER", "二段価格の伝票", 10, 90},    {"NOBASE", "基本価格なし", 5, 300},
        {"NOPRICE", "価格なし", 1, std::nullopt},
    };
    for (const auto& r : rows)
        db.exec(QStringLiteral(R"(INSERT INTO "伝票価格表" ("型番", "品名", "数量", "単価") VALUES (?, ?, ?, ?))"),
                {QString::fromUtf8(r.model), QString::fromUtf8(r.name), Currency::fromInt(r.from).toDb(),
                 r.price ? Currency::fromInt(*r.price).toDb() : dbNullInt()});
}

}  // namespace companyfx

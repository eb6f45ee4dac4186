#pragma once
// The book of the billing-list tests: eleven customers of closing days 20,
// 30, 31, 0, none and 5, with ledger rows whose running balances the ledger
// library walks. Balances at the ends of 2024/03/20, 03/30 and 03/31:
//
//   code name        締日  03/20    03/30   03/31   what the rows show
//   1    山田商店     20   12,000   13,100  13,100  a slip before the period, an
//        opening balance inside it, a memo line, slip payment, payment and
//        discount, a slip with tax in its prices, the period tax and a
//        payment at 23:59:59 of 03/20; a slip on 03/21
//   2    佐藤商会     20    2,050    2,050   2,050  slips 10 and 11 saved in the
//        same second, 11 first: slip 11 ends the ledger order
//   3    鈴木工業     30    5,500    5,000   5,000  a payment at 23:59:59 of 03/30
//   4    田中物産     31    8,000    8,000   8,000
//   5    高橋商事      0    7,000    7,000   7,000
//   6    伊藤電機   none    6,000    6,000   6,000
//   7    渡辺建設     20        0        0       0  paid in full
//   8    中村食品     20        -        -       -  no ledger rows
//   9    小林書店     20        -    1,000   1,000  a slip on 03/25 only
//   10   加藤薬局      5      300      300     300
//   11   吉田工務店   31   -3,000   -3,000  -3,000  a payment only (in credit)
#include "db.h"
#include "fixture.h"
#include "ledger.h"

#include <QTest>
#include <optional>

namespace billfx {

inline Currency yen(qint64 v) { return Currency::fromInt(v); }

struct Customer {
    int code;
    const char* name;
    std::optional<int> closingDay;
};

inline const Customer kCustomers[] = {
    {1, "山田商店", 20}, {2, "佐藤商会", 20}, {3, "鈴木工業", 30},   {4, "田中物産", 31},
    {5, "高橋商事", 0},  {6, "伊藤電機", {}}, {7, "渡辺建設", 20},   {8, "中村食品", 20},
    {9, "小林書店", 20}, {10, "加藤薬局", 5}, {11, "吉田工務店", 31},
};

struct Row {
    int customer;
    const char* when;
    QVariant number;  // null: no slip number
    int kind;
    int line;
    const char* name;
    std::optional<qint64> qty, price, amount, paid;
    const char* tax = "外税";
    bool memo = false;
};

inline void addRow(Db& db, const Row& r)
{
    auto money = [](std::optional<qint64> v) { return v ? yen(*v).toDb() : dbNullInt(); };
    db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳" ("顧客コード", "日付", "伝票番号", "伝票区分", "行番号", "商品名",
                                                      "単位", "数量", "単価", "金額", "入金額", "税区分", "メモ")
                              VALUES (?, ?, ?, ?, ?, ?, '個', ?, ?, ?, ?, ?, ?))"),
            {r.customer, QString::fromUtf8(r.when), r.number, r.kind, r.line, QString::fromUtf8(r.name), money(r.qty),
             money(r.price), money(r.amount), money(r.paid), QString::fromUtf8(r.tax), dbBool(r.memo)});
}

inline void buildBook(DataFolderFixture& fx)
{
    const QVariant none = dbNullInt();
    const Row rows[] = {
        {1, "2024/02/10 10:00:00", 1, 1, 1, "りんご", 3, 1000, 3000, {}},
        {1, "2024/02/10 10:00:00", 1, 5, 1, "　消費税", {}, {}, 300, {}},
        {1, "2024/02/25 00:00:01", 0, 0, 0, "売上期首", {}, {}, 10000, {}},
        {1, "2024/03/05 10:15:00", 2, 1, 1, "みかん", 2, 500, 1000, {}},
        {1, "2024/03/05 10:15:00", 2, 1, 2, "のし付", {}, {}, {}, {}, "外税", true},
        {1, "2024/03/05 10:15:00", 2, 5, 1, "　消費税", {}, {}, 100, {}},
        {1, "2024/03/05 10:15:00", 2, 7, 1, " 伝票入金", {}, {}, {}, 500},
        {1, "2024/03/05 23:59:59", 9999999, 21, 1, "現金", {}, {}, {}, 2000},
        {1, "2024/03/05 23:59:59", 9999999, 23, 2, "入金値引き", {}, {}, {}, 100},
        {1, "2024/03/10 11:00:00", 3, 1, 1, "ぶどう", 1, 1100, 1100, {}, "内税"},
        {1, "2024/03/10 11:00:00", 3, 5, 1, "　消費税", {}, {}, 100, {}, "内税"},
        {1, "2024/03/20 23:59:50", none, 15, 1, "消費税", {}, {}, 50, {}},
        {1, "2024/03/20 23:59:59", 9999999, 21, 1, "振込", {}, {}, {}, 950},
        {1, "2024/03/21 10:00:00", 4, 1, 1, "もも", 1, 1000, 1000, {}},
        {1, "2024/03/21 10:00:00", 4, 5, 1, "　消費税", {}, {}, 100, {}},
        // Saved in the same second, the higher number first.
        {2, "2024/03/01 09:00:00", 11, 1, 1, "消しゴム", 4, 100, 400, {}, "非課税"},
        {2, "2024/03/01 09:00:00", 10, 1, 1, "鉛筆", 10, 100, 1000, {}},
        {2, "2024/03/01 09:00:00", 10, 1, 2, "ノート", 5, 100, 500, {}},
        {2, "2024/03/01 09:00:00", 10, 5, 1, "　消費税", {}, {}, 150, {}},
        {3, "2024/03/15 14:00:00", 20, 1, 1, "ボルト", 100, 50, 5000, {}},
        {3, "2024/03/15 14:00:00", 20, 5, 1, "　消費税", {}, {}, 500, {}},
        {3, "2024/03/30 23:59:59", 9999999, 21, 1, "現金", {}, {}, {}, 500},
        {4, "2024/03/10 10:00:00", 30, 1, 1, "机", 1, 8000, 8000, {}, "非課税"},
        {5, "2024/03/11 10:00:00", 31, 1, 1, "椅子", 1, 7000, 7000, {}, "非課税"},
        {6, "2024/03/12 10:00:00", 32, 1, 1, "棚", 1, 6000, 6000, {}, "非課税"},
        {7, "2024/03/01 10:00:00", 40, 1, 1, "砂", 1, 2000, 2000, {}, "非課税"},
        {7, "2024/03/15 23:59:59", 9999999, 21, 1, "現金", {}, {}, {}, 2000},
        {9, "2024/03/25 10:00:00", 41, 1, 1, "本", 1, 1000, 1000, {}, "非課税"},
        {10, "2024/03/01 10:00:00", 42, 1, 1, "薬", 1, 300, 300, {}, "非課税"},
        {11, "2024/03/05 23:59:59", 9999999, 21, 1, "振込", {}, {}, {}, 3000},
    };
    Db db = fx.data();
    db.transaction([&] {
        for (const Customer& c : kCustomers)
            db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "郵便番号", "住所1", "住所2",
                                                             "電話番号", "敬称", "締日") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                    {c.code, QString::fromUtf8(c.name), QString::fromUtf8(c.name), QStringLiteral("100-000%1").arg(c.code % 10),
                     QStringLiteral("東京都千代田区丸の内%1-1").arg(c.code), QStringLiteral("%1号館").arg(c.code),
                     QStringLiteral("03-0000-%1").arg(c.code, 4, 10, QLatin1Char('0')), QStringLiteral("様"),
                     c.closingDay ? QVariant(*c.closingDay) : dbNullInt()});
        for (const Row& r : rows) addRow(db, r);
        for (const Customer& c : kCustomers) Calc残高(db, c.code, QStringLiteral("1990/01/01"));
    });
}

// The company settings the tests read with.
inline void companySettings()
{
    G.g自社年号 = QStringLiteral("西暦");
    G.g自社単価数量ゼロ表示 = false;
    G.g自社chk小数点 = false;
    G.g自社請求書用紙 = QStringLiteral("Ａ４白紙");
}

}  // namespace billfx

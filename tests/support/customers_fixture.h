/*
 * Keeps one fixed list of customer rows and inserts every row of it into the customer master,
 * inside a single transaction of the given data file.
 */
#pragma once
// Customers whose readings are typed in every form: hiragana, katakana,
// half-width, voiced, without a reading, and a row with code 0.
#include "db.h"

struct CustomerRow {
    int code;
    const char* name;
    const char* reading;  // nullptr: Null
    const char* address;
};

inline const QList<CustomerRow>& fixtureCustomers()
{
    // Built once on the first call; later calls return the same list.
    static const QList<CustomerRow> rows = {
        {1, "山田商店", "やまだしょうてん", "東京都千代田区千代田1-1"},
        {2, "ヤマモト工業", "ヤマモトコウギョウ", "大阪府大阪市北区"},
        {3, "矢野", "ﾔﾉ", "札幌市中央区"},
        {4, "学校", "がっこう", ""},
        {5, "ガス", "ｶﾞｽ", ""},
        {6, "加藤", "かとう", "名古屋市"},
        {7, "読みなし", nullptr, ""},
        {8, "読み空", "", ""},
        {9, "恵比寿", "ゑびす", ""},
        {10, "江口", "ｴｸﾞﾁ", ""},
        {11, "伊藤", "いとう", ""},
        {12, "O'Brien", "おぶらいえん", "Dublin"},
        {0, "ゼロ", "かんだ", ""},
    };
    return rows;
}

inline void addFixtureCustomers(Db& data)
{
    // The inserts go through one transaction, so the rows are added together.
    data.transaction([&] {
        // A null reading is written as a text-typed Null, while an empty reading stays an empty
        // string.
        for (const CustomerRow& r : fixtureCustomers())
            data.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "住所1") VALUES (?, ?, ?, ?))",
                      {r.code, QString::fromUtf8(r.name), r.reading ? QVariant(QString::fromUtf8(r.reading)) : dbNullText(),
                       QString::fromUtf8(r.address)});
    });
}

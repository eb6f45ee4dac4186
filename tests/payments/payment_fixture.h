#pragma once
// Builders of payment rows and a worked book of three customers for the
// payment tests. The ledger rows, the running-balance rule written out row
// by row and the slip builders are the slip tests' (slip_fixture.h).
#include "payment_list.h"
#include "payment_slip.h"
#include "slip_fixture.h"

#include <QSqlQuery>
#include <QStringList>

namespace payfx {

using namespace slipfx;

// A grid row of a customer of its own.
inline 入金明細 pay(std::optional<int> customer, const QString& kind, std::optional<qint64> amount,
                    bool discount = false)
{
    入金明細 r;
    if (customer) r.顧客コード = *customer;
    r.金種 = discount ? QString::fromUtf16(入金値引き金種) : kind;
    if (amount) r.入金額 = yen(*amount);
    r.値引き = discount;
    return r;
}
// A grid row carrying the customer of the row above.
inline 入金明細 carried(const QString& kind, std::optional<qint64> amount, bool discount = false)
{
    return pay(std::nullopt, kind, amount, discount);
}
inline 入金明細 discount(std::optional<int> customer, qint64 amount) { return pay(customer, {}, amount, true); }

inline 入金伝票 day(const QString& date, std::vector<入金明細> rows)
{
    入金伝票 s;
    s.日付 = *dateFromText(date);
    s.明細 = std::move(rows);
    return s;
}

inline QString cell(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

// Every column of the day's payment rows as the ledger holds them, one text
// per row ("customer|line|kind|name|paid"), in line order; the columns a
// payment row never writes must be their defaults.
inline QStringList dayRows(Db& db, const QString& date)
{
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral(
        R"(SELECT "顧客コード", "行番号", "伝票区分", "商品名", "入金額", "伝票番号", "担当者", "商品コード", "単位",
                  "単価", "数量", "金額", "メモ", "非課税", "税区分", "税処理"
           FROM "顧客元帳" WHERE "日付" = ? AND "伝票区分" IN (21, 23) ORDER BY "行番号", rowid)"),
        {date + QStringLiteral(" 23:59:59")});
    while (q.next()) {
        QStringList cols{cell(q.value(0)), cell(q.value(1)), cell(q.value(2)), cell(q.value(3)),
                         q.value(4).isNull() ? QStringLiteral("NULL") : Currency::fromDb(q.value(4))->toString()};
        QStringList strays;
        if (q.value(5).toLongLong() != 入金伝票番号) strays << QStringLiteral("伝票番号");
        for (int i = 6; i <= 11; ++i)
            if (!q.value(i).isNull()) strays << QString::number(i);
        if (q.value(12).toInt() != 0 || q.value(13).toInt() != 0) strays << QStringLiteral("flags");
        if (!q.value(14).isNull() || !q.value(15).isNull()) strays << QStringLiteral("tax");
        if (!strays.isEmpty()) cols << QStringLiteral("stray:") + strays.join(QLatin1Char(','));
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

// Every ledger row that is not a payment row, with its balance: what saving
// and deleting payments must leave as it is, balances aside.
inline QStringList otherRows(Db& db)
{
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral(
        R"(SELECT "顧客コード", "日付", "伝票番号", "伝票区分", "行番号", "商品名", "金額", "入金額"
           FROM "顧客元帳" WHERE "伝票区分" NOT IN (21, 23) ORDER BY rowid)"));
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < 8; ++i) cols << cell(q.value(i));
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

// The customers of the worked book.
inline void addCustomer(Db& db, int code, const QString& name, const QString& reading,
                        std::optional<int> closingDay = std::nullopt)
{
    db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "締日") VALUES (?, ?, ?, ?))"),
            {code, name, reading, closingDay ? QVariant(*closingDay) : dbNullInt()});
}

// The worked book, May 2004: customers 1 山田商店 (やまだ, closing day 20),
// 2 佐藤商会 (さとう), 3 鈴木工業 (すずき); opening balances on 05/01; a
// sales slip of each on 05/10 before the payments, customer 1's with a
// payment taken on it and invoice-taxed so that the period tax of 05/20
// follows; a sales slip of each on 05/12, after the payment day. No payments
// yet.
inline void buildBook(DataFolderFixture& fx)
{
    G.g自社顧客登録 = false;
    G.g自社税率 = G.g自社税率2 = yen(5);
    G.g自社税実施 = QDate(2000, 1, 1);
    Db db = fx.data();
    addCustomer(db, 1, QStringLiteral("山田商店"), QStringLiteral("やまだ"), 20);
    addCustomer(db, 2, QStringLiteral("佐藤商会"), QStringLiteral("さとう"));
    addCustomer(db, 3, QStringLiteral("鈴木工業"), QStringLiteral("すずき"));
    db.transaction([&] {
        for (int c = 1; c <= 3; ++c) {
            addRow(db, c, QStringLiteral("2004/05/01 00:00:01"), 0, 伝票区分::期首残高, 0, QStringLiteral("売上期首"),
                   yen(10000 * c), {});
            Calc残高(db, c, QStringLiteral("2004/05/01 00:00:01"), Currency());
        }
    });
    const char* names[] = {"", "山田商店", "佐藤商会", "鈴木工業"};
    int number = 1;
    for (const char* date : {"2004/05/10", "2004/05/12"}) {
        for (int c = 1; c <= 3; ++c) {
            const bool invoiced = c == 1;
            auto s = slip(number, QString::fromUtf8(date), QString::fromUtf8(names[c]),
                          {item(QStringLiteral("りんご"), c, 1000)}, 税区分::外税.toString(),
                          invoiced ? 税処理::請求書.toString() : 税処理::伝票.toString(),
                          invoiced ? std::optional(20) : std::nullopt);
            s.時刻 = QTime(9 + c, 0);
            if (number == 1) s.入金 = yen(300);
            QCOMPARE(Entry売上伝票(db, G, s), SlipRefusal::None);
            ++number;
        }
    }
}

// Every customer's balances follow the rule from the first row on.
inline bool bookFollowsRule(Db& db, QString* why)
{
    for (int c = 1; c <= 3; ++c)
        if (!balancesFollowRule(db, c, why)) return false;
    return true;
}

// The balance after a customer's last row.
inline std::optional<Currency> lastBalance(Db& db, int customer)
{
    return Currency::fromDb(db.scalar(QStringLiteral(
        R"(SELECT "残高" FROM "顧客元帳" WHERE "顧客コード" = ? AND "残高" IS NOT NULL
           ORDER BY "日付" DESC, "伝票番号" DESC, "伝票区分" DESC, "行番号" DESC LIMIT 1)"),
        {customer}));
}

}  // namespace payfx

#pragma once
// Builders of slips and ledger rows, and the running-balance rule written
// out row by row, for the slip tests.
#include "calc.h"
#include "dates.h"
#include "db.h"
#include "fixture.h"
#include "ledger.h"
#include "sales_slip.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace slipfx {

inline Currency yen(qint64 v) { return Currency::fromInt(v); }

// A product line: the amount as the grid computes it (quantity × price,
// away from zero).
inline 売上明細 item(const QString& name, qint64 qty, qint64 price, bool exempt = false)
{
    売上明細 l;
    l.商品名 = name;
    l.数量 = yen(qty);
    l.単価 = yen(price);
    l.単位 = QStringLiteral("個");
    l.金額 = Calc端数(Exact(yen(qty)) * Exact(yen(price)), 1);
    l.非課税 = exempt;
    return l;
}
// A line with a name and nothing else.
inline 売上明細 bare(const QString& name)
{
    売上明細 l;
    l.商品名 = name;
    return l;
}
inline 売上明細 memo(const QString& text)
{
    売上明細 l;
    l.商品名 = text;
    l.メモ = true;
    l.Bold = true;
    return l;
}

// A slip as the screen would hand it over, totals computed.
inline 売上伝票 slip(int number, const QString& date, const QString& customer, std::vector<売上明細> lines,
                   const QString& taxMode = 税区分::外税.toString(),
                   const QString& taxPlace = 税処理::伝票.toString(),
                   std::optional<int> closingDay = std::nullopt)
{
    売上伝票 s;
    s.伝票番号 = QString::number(number);
    s.日付 = *dateFromText(date);
    s.顧客名 = customer;
    s.クイック読込 = クイック読込::する.toString();
    s.税区分 = taxMode;
    s.税処理 = taxPlace;
    s.税端数 = 税端数::切り捨て.toString();
    s.締日 = closingDay;
    s.明細 = std::move(lines);
    Calc明細(s, G);
    return s;
}

inline void addCustomer(Db& db, CustomerCode code, const QString& name, std::optional<int> closingDay = std::nullopt)
{
    db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称", "締日") VALUES (?, ?, ?))"),
            {code, name, closingDay ? QVariant(*closingDay) : dbNullInt()});
}

// A ledger row written as the payment screen or data maintenance writes it.
inline void addRow(Db& db, int customer, const QString& when, QVariant number, int kind, int line,
                   const QString& name, std::optional<Currency> amount, std::optional<Currency> paid)
{
    db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名",
                                                      "金額", "入金額", "残高")
                              VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            {number, customer, when, line, kind, name, toDb(amount), toDb(paid),
             kind == 伝票区分::期首残高 ? toDb(amount) : dbNullInt()});
}

struct Row {
    qint64 rowid = 0;
    QString when;
    QVariant number;
    int kind = 0;
    int line = 0;
    QString name;
    std::optional<Currency> amount, paid, balance;
    QString taxMode;
    bool memo = false;
};

// The ledger order, sorted here rather than by the database: 日付, 伝票番号
// (an empty number first), 伝票区分, 行番号, then the order of writing.
inline bool ledgerLess(const Row& a, const Row& b)
{
    if (a.when != b.when) return a.when < b.when;
    if (a.number.isNull() != b.number.isNull()) return a.number.isNull();
    if (!a.number.isNull() && a.number.toLongLong() != b.number.toLongLong())
        return a.number.toLongLong() < b.number.toLongLong();
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.line != b.line) return a.line < b.line;
    return a.rowid < b.rowid;
}

inline std::vector<Row> customerRows(Db& db, int customer)
{
    std::vector<Row> rows;
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT rowid, "日付", "伝票番号", "伝票区分", "行番号", "商品名", "金額",
                                                    "入金額", "残高", "税区分", "メモ"
                                             FROM "顧客元帳" WHERE "顧客コード" = ?)"),
                          {customer});
    while (q.next()) {
        Row r;
        r.rowid = q.value(0).toLongLong();
        r.when = q.value(1).toString();
        r.number = q.value(2);
        r.kind = q.value(3).toInt();
        r.line = q.value(4).toInt();
        r.name = q.value(5).toString();
        r.amount = Currency::fromDb(q.value(6));
        r.paid = Currency::fromDb(q.value(7));
        r.balance = Currency::fromDb(q.value(8));
        r.taxMode = q.value(9).toString();
        r.memo = dbOn(q.value(10));
        rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end(), ledgerLess);
    return rows;
}

// The running-balance rule, one row at a time: the balance before from is
// the latest earlier row that has one; each row at or after from changes it
// by its kind; a row whose amount is empty gets no balance.
// A given start replaces the balance before from.
inline std::map<qint64, std::optional<Currency>> rowByRow(const std::vector<Row>& rows, const QString& from,
                                                          std::optional<Currency> start = std::nullopt)
{
    std::map<qint64, std::optional<Currency>> result;
    Currency running = start.value_or(Currency());
    for (const Row& r : rows) {
        if (r.when < from) {
            if (r.balance && !start) running = *r.balance;
            result[r.rowid] = r.balance;
            continue;
        }
        std::optional<Currency> change;
        switch (r.kind) {
        case 0: case 15: change = r.amount; break;
        case 1: change = r.memo ? std::optional(Currency()) : r.amount; break;
        case 5: change = r.taxMode == 税区分::外税 ? r.amount : std::optional(Currency()); break;
        case 7: case 21: case 23: if (r.paid) change = -*r.paid; break;
        default: change = Currency(); break;
        }
        if (change) {
            running += *change;
            result[r.rowid] = running;
        } else {
            result[r.rowid] = std::nullopt;
        }
    }
    return result;
}

inline QString show(const std::optional<Currency>& v) { return v ? v->toString() : QStringLiteral("(空)"); }

// Checks every row's 残高 of the customer against the rule walked from the start.
inline bool balancesFollowRule(Db& db, int customer, QString* why)
{
    const auto rows = customerRows(db, customer);
    const auto expected = rowByRow(rows, QStringLiteral("0000"));
    for (const Row& r : rows) {
        if (expected.at(r.rowid) != r.balance) {
            *why = QStringLiteral("%1 %2 kind %3 line %4: 残高 %5, expected %6")
                       .arg(r.when, r.name).arg(r.kind).arg(r.line).arg(show(r.balance), show(expected.at(r.rowid)));
            return false;
        }
    }
    return true;
}

// The kind-15 rows of a customer: closing time → tax.
inline std::map<QString, QString> periodTaxRows(Db& db, int customer)
{
    std::map<QString, QString> rows;
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "日付", "金額", "伝票番号", "商品名" FROM "顧客元帳"
                                             WHERE "顧客コード" = ? AND "伝票区分" = 15)"),
                          {customer});
    while (q.next()) {
        QString v = Currency::fromDb(q.value(1))->toString();
        if (!q.value(2).isNull()) v += QStringLiteral(" (number!)");
        if (q.value(3).toString() != QStringLiteral("消費税")) v += QStringLiteral(" (name!)");
        QString& slot = rows[q.value(0).toString()];
        slot = slot.isEmpty() ? v : slot + QStringLiteral(" and ") + v;  // shows a second row of one date
    }
    return rows;
}

}  // namespace slipfx

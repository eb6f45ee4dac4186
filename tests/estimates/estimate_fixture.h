#pragma once
// Builders of estimates and of the master rows they name, and readers of
// what a save wrote, for the estimate tests.
#include "calc.h"
#include "code_words.h"
#include "dates.h"
#include "db.h"
#include "estimate.h"
#include "fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace estfx {

inline Currency yen(qint64 v) { return Currency::fromInt(v); }

// A product line: the amount as the grid computes it (quantity × price,
// away from zero).
inline 見積明細 item(const QString& name, qint64 qty, qint64 price, bool exempt = false)
{
    見積明細 l;
    l.商品名 = name;
    l.数量 = yen(qty);
    l.単価 = yen(price);
    l.単位 = QStringLiteral("個");
    l.金額 = Calc端数(Exact(yen(qty)) * Exact(yen(price)), 1);
    l.非課税 = exempt;
    return l;
}
// A line with a name and nothing else.
inline 見積明細 bare(const QString& name)
{
    見積明細 l;
    l.商品名 = name;
    return l;
}
inline 見積明細 memo(const QString& text)
{
    見積明細 l;
    l.商品名 = text;
    l.メモ = true;
    l.Bold = true;
    return l;
}

// An estimate as the screen would hand it over, totals computed.
inline 見積書 estimate(int number, const QString& date, const QString& customer, std::vector<見積明細> lines,
                     const QString& taxMode = 税区分::外税.toString())
{
    見積書 e;
    e.伝票番号 = QString::number(number);
    e.日付 = *dateFromText(date);
    e.顧客名 = customer;
    e.クイック読込 = クイック読込::する.toString();
    e.税区分 = taxMode;
    e.税端数 = 税端数::切り捨て.toString();
    e.明細 = std::move(lines);
    Calc明細(e, G);
    return e;
}

inline void addCustomer(Db& db, int code, const QString& name, const QVariantMap& more = {})
{
    QStringList cols{QStringLiteral("\"code\""), QStringLiteral("\"名称\"")};
    QVariantList vals{code, name};
    for (auto it = more.begin(); it != more.end(); ++it) {
        cols << Db::ident(it.key());
        vals << it.value();
    }
    db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" (%1) VALUES (%2))")
                .arg(cols.join(','), QStringList(vals.size(), QStringLiteral("?")).join(',')),
            vals);
}

inline void addProduct(Db& db, int code, const QString& name, const QString& unit, std::optional<qint64> price,
                       bool exempt = false)
{
    db.exec(QStringLiteral(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価", "非課税") VALUES (?, ?, ?, ?, ?))"),
            {code, name, unit.isEmpty() ? dbNullText() : QVariant(unit), price ? yen(*price).toDb() : dbNullInt(),
             exempt ? 1 : 0});
}

inline void codeName(Db& db, const QString& kind, const QString& slot, const QString& name)
{
    db.exec(QStringLiteral(R"(UPDATE "コードマスタ" SET "sname" = ? WHERE "kcode" = ? AND "code" = ?)"), {name, kind, slot});
}

inline QString text(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }
inline QString money(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : Currency::fromDb(v)->toString(); }

// The estimate's rows of 見積書 in reading order, one text per row: kind,
// line, customer, date, staff, code, name, unit, price, quantity, amount,
// exempt, memo.
inline QStringList estimateRows(Db& db, int number)
{
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral(
        R"(SELECT "伝票区分", "行番号", "顧客コード", "日付", "担当者", "商品コード", "商品名", "単位", "単価", "数量", "金額",
                  "非課税", "メモ"
           FROM "見積書" WHERE "伝票番号" = ? ORDER BY "伝票番号", "伝票区分", "行番号")"),
        {number});
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < 13; ++i) c << (i >= 8 && i <= 10 ? money(q.value(i)) : text(q.value(i)));
        rows << c.join('|');
    }
    return rows;
}

// Columns of the estimate's header row, joined by '|'; "none" without a row.
inline QString headerOf(Db& db, int number, const QString& columns)
{
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT %1 FROM "見積書ヘッダ" WHERE "伝票番号" = ?)").arg(columns), {number});
    if (!q.next()) return QStringLiteral("none");
    QStringList c;
    for (int i = 0; i < q.record().count(); ++i) {
        const QString name = q.record().fieldName(i);
        c << (name == QStringLiteral("消費税") || name == QStringLiteral("税抜計") || name == QStringLiteral("金額")
                  ? money(q.value(i))
                  : text(q.value(i)));
    }
    return c.join('|');
}

// Columns of a customer, joined by '|'; "none" without one.
inline QString customerOf(Db& db, int code, const QString& columns)
{
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT %1 FROM "顧客マスタ" WHERE "code" = ?)").arg(columns), {code});
    if (!q.next()) return QStringLiteral("none");
    QStringList c;
    for (int i = 0; i < q.record().count(); ++i) c << text(q.value(i));
    return c.join('|');
}

}  // namespace estfx

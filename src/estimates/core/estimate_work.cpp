#include "estimate_work.h"

#include "db.h"
#include "shared_state.h"

#include <QSqlQuery>

namespace {

Db workFile() { return Db::open(G.gWorkFile, DbKind::Work); }
Db dataFile() { return Db::open(G.gDataFile, DbKind::Data); }

QString textOf(const QVariant& v) { return v.isNull() ? QStringLiteral("") : v.toString(); }

void insertLine(Db& work, int number, const 見積明細* l)
{
    static const QString sql = QStringLiteral(
        R"(INSERT INTO "w見積明細" ("行番号", "商品コード", "商品名", "数量", "単位", "単価", "金額", "非課税", "メモ", "Bold")
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
    if (!l) {
        work.exec(sql, {number, dbNullInt(), dbNullText(), dbNullInt(), dbNullText(), dbNullInt(), dbNullInt(),
                        dbBool(false), dbBool(false), dbBool(false)});
        return;
    }
    work.exec(sql, {number, l->商品コード ? QVariant(qlonglong(*l->商品コード)) : dbNullInt(),
                    l->商品名.isEmpty() ? dbNullText() : QVariant(l->商品名), toDb(l->数量),
                    l->単位.isEmpty() ? dbNullText() : QVariant(l->単位), toDb(l->単価), toDb(l->金額),
                    dbBool(l->非課税), dbBool(l->メモ), dbBool(l->Bold)});
}

}  // namespace

void Clear見積明細() { Write見積明細({}); }

std::vector<見積明細> Read見積明細()
{
    std::vector<見積明細> lines;
    Db work = workFile();
    QSqlQuery q = work.exec(QStringLiteral(
        R"(SELECT "商品コード", "商品名", "数量", "単位", "単価", "金額", "非課税", "メモ", "Bold"
           FROM "w見積明細" ORDER BY "行番号", rowid)"));
    while (q.next()) {
        見積明細 l;
        if (!q.value(0).isNull()) l.商品コード = static_cast<std::int32_t>(q.value(0).toLongLong());
        l.商品名 = textOf(q.value(1));
        l.数量 = Currency::fromDb(q.value(2));
        l.単位 = textOf(q.value(3));
        l.単価 = Currency::fromDb(q.value(4));
        l.金額 = Currency::fromDb(q.value(5));
        l.非課税 = dbOn(q.value(6));
        l.メモ = dbOn(q.value(7));
        l.Bold = dbOn(q.value(8));
        lines.push_back(std::move(l));
    }
    return lines;
}

void Write見積明細(const std::vector<見積明細>& lines)
{
    Db work = workFile();
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w見積明細")"));
        int number = 1;
        for (const 見積明細& l : lines) insertLine(work, number++, &l);
        for (; number <= k見積明細行数; ++number) insertLine(work, number, nullptr);
    });
}

void Delete見積明細行(qint64 rowId)
{
    Db work = workFile();
    work.exec(QStringLiteral(R"(DELETE FROM "w見積明細" WHERE rowid = ?)"), {rowId});
}

QString NamedEstimateLinesQuery()
{
    return QStringLiteral(R"(SELECT * FROM "w見積明細" WHERE trim("商品名", ' ') <> '' ORDER BY "行番号", rowid)");
}

int GetLineNum見積明細()
{
    Db work = workFile();
    return work.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "w見積明細" WHERE trim("商品名", ' ') <> '')")).toInt();
}

void Read商品名in見積()
{
    std::vector<QVariantList> rows;
    {
        Db data = dataFile();
        QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "名称", "単位", "単価", "code" FROM "商品マスタ" ORDER BY rowid)"));
        while (q.next()) rows.push_back({q.value(0), q.value(1), q.value(2), q.value(3)});
    }
    Db work = workFile();
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w見積商品")"));
        for (const QVariantList& r : rows)
            work.exec(QStringLiteral(R"(INSERT INTO "w見積商品" ("名称", "単位", "単価", "code") VALUES (?, ?, ?, ?))"), r);
    });
}

void Read単位in見積()
{
    const QStringList units = ReadEstimateCodeNames(QStringLiteral("単位"));
    Db work = workFile();
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w見積単位参照")"));
        for (const QString& u : units) work.exec(QStringLiteral(R"(INSERT INTO "w見積単位参照" ("sname") VALUES (?))"), {u});
    });
}

EstimateProduct FindEstimateProduct(const QString& name)
{
    EstimateProduct p;
    Db data = dataFile();
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "code", "単位", "単価", "非課税" FROM "商品マスタ" WHERE "名称" = ? ORDER BY rowid LIMIT 1)"),
        {name});
    if (!q.next()) return p;
    p.code = static_cast<std::int32_t>(q.value(0).toLongLong());
    p.unit = textOf(q.value(1));
    p.price = Currency::fromDb(q.value(2));
    if (p.price && p.price->isZero()) p.price.reset();
    p.exempt = dbOn(q.value(3));
    return p;
}

std::vector<EstimateCustomer> ReadEstimateCustomers()
{
    std::vector<EstimateCustomer> list;
    Db data = dataFile();
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "code", "名称" FROM "顧客マスタ" WHERE "名称" IS NOT NULL AND "名称" <> ''
           ORDER BY "ふりがな" COLLATE KANA, "code")"));
    while (q.next()) list.push_back({static_cast<std::int32_t>(q.value(0).toLongLong()), q.value(1).toString()});
    return list;
}

QStringList ReadEstimateCodeNames(const QString& kind)
{
    QStringList names;
    Db data = dataFile();
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "sname" FROM "コードマスタ" WHERE "kcode" = ? AND "sname" IS NOT NULL ORDER BY "code")"),
        {kind});
    while (q.next()) names << q.value(0).toString();
    return names;
}

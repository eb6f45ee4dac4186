#include "products.h"

#include "db.h"
#include "shared_state.h"

#include <QCryptographicHash>

namespace {

const QString kFields = QStringLiteral(R"("code", "名称", "単位", "単価", "非課税")");

QByteArray digestOf(Db& db, const QString& table)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(kFields, table));
    while (q.next()) {
        for (int i = 0; i < 5; ++i) {
            const QVariant v = q.value(i);
            h.addData(v.isNull() ? QByteArrayLiteral("\x01N") : QByteArrayLiteral("\x01V") + v.toString().toUtf8());
        }
        h.addData(QByteArrayLiteral("\x02"));
    }
    return h.result();
}

ProductRow rowOf(const QSqlQuery& q, int first)
{
    ProductRow r;
    for (int i = 0; i < 5; ++i) r << q.value(first + i);
    return r;
}

// The loaded rows of the work table (rowid -> values) after a load or save.
QHash<qint64, ProductRow> namedWorkRows(Db& work)
{
    QHash<qint64, ProductRow> rows;
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT rowid, %1 FROM "w商品マスタ" WHERE "名称" IS NOT NULL)").arg(kFields));
    while (q.next()) rows.insert(q.value(0).toLongLong(), rowOf(q, 1));
    return rows;
}

// The stored row equal to a loaded one, or -1.
qint64 findStored(Db& data, const ProductRow& r)
{
    const QVariant id = data.scalar(QStringLiteral(
        R"(SELECT rowid FROM "商品マスタ" WHERE "code" IS ? AND "名称" IS ? AND "単位" IS ? AND "単価" IS ? AND "非課税" IS ?
           ORDER BY rowid LIMIT 1)"), r);
    return id.isValid() ? id.toLongLong() : -1;
}

}  // namespace

int Read商品マスタ(ProductCopy& copy)
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.attach(G.gDataFile, QStringLiteral("d"), DbKind::Data);
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w商品マスタ")"));
        work.exec(QStringLiteral(R"(INSERT INTO "w商品マスタ" (%1) SELECT %1 FROM d."商品マスタ" ORDER BY rowid)").arg(kFields));
    });
    copy.storedDigest = digestOf(work, QStringLiteral(R"(d."商品マスタ")"));
    copy.loaded = namedWorkRows(work);
    return work.scalar(QStringLiteral(R"(SELECT count("名称") FROM "w商品マスタ")")).toInt();
}

void Read商品マスタ単位()
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.attach(G.gDataFile, QStringLiteral("d"), DbKind::Data);
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w商品マスタ単位")"));
        work.exec(QStringLiteral(R"(INSERT INTO "w商品マスタ単位" ("sname") SELECT "sname" FROM d."コードマスタ"
                                    WHERE "kcode" = ? AND "sname" IS NOT NULL ORDER BY "code")"),
                  {QStringLiteral("単位")});
    });
}

void Clear商品マスタWork()
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.transaction([&] { work.exec(QStringLiteral(R"(DELETE FROM "w商品マスタ")")); });
}

void AddNewRec商品情報()
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.transaction([&] { work.exec(QStringLiteral(R"(INSERT INTO "w商品マスタ" DEFAULT VALUES)")); });
}

int Count商品マスタWork()
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    return work.scalar(QStringLiteral(R"(SELECT count("名称") FROM "w商品マスタ")")).toInt();
}

QByteArray StoredProductsDigest()
{
    Db data = Db::open(G.gDataFile, DbKind::Data);
    return digestOf(data, QStringLiteral(R"("商品マスタ")"));
}

bool ProductsChangedElsewhere(const ProductCopy& copy) { return StoredProductsDigest() != copy.storedDigest; }

void SaveProductsOverwrite(ProductCopy& copy)
{
    Db data = Db::open(G.gDataFile, DbKind::Data);
    data.attach(G.gWorkFile, QStringLiteral("w"), DbKind::Work);
    data.transaction([&] {
        data.exec(QStringLiteral(R"(DELETE FROM "商品マスタ")"));
        data.exec(QStringLiteral(R"(INSERT INTO "商品マスタ" (%1) SELECT %1 FROM w."w商品マスタ"
                                    WHERE "名称" IS NOT NULL ORDER BY rowid)").arg(kFields));
    });
    copy.storedDigest = digestOf(data, QStringLiteral(R"("商品マスタ")"));
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    copy.loaded = namedWorkRows(work);
}

void SaveProductsKeepingBoth(ProductCopy& copy, const QSet<qint64>& editedRows)
{
    Db data = Db::open(G.gDataFile, DbKind::Data);
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    const QHash<qint64, ProductRow> now = namedWorkRows(work);
    QSet<qint64> present;
    {
        QSqlQuery q = work.exec(QStringLiteral(R"(SELECT rowid FROM "w商品マスタ")"));
        while (q.next()) present.insert(q.value(0).toLongLong());
    }
    data.transaction([&] {
        const QString insert = QStringLiteral(R"(INSERT INTO "商品マスタ" (%1) VALUES (?, ?, ?, ?, ?))").arg(kFields);
        // Rows removed on the screen.
        for (auto it = copy.loaded.cbegin(); it != copy.loaded.cend(); ++it) {
            const bool removed = !present.contains(it.key()) || !now.contains(it.key());
            if (!removed) continue;
            if (const qint64 id = findStored(data, it.value()); id >= 0)
                data.exec(QStringLiteral(R"(DELETE FROM "商品マスタ" WHERE rowid = ?)"), {id});
        }
        // Rows edited or added on the screen, in work order.
        QList<qint64> ids = now.keys();
        std::sort(ids.begin(), ids.end());
        for (const qint64 rid : ids) {
            const ProductRow& r = now[rid];
            const auto was = copy.loaded.constFind(rid);
            if (was == copy.loaded.cend()) {
                data.exec(insert, r);
                continue;
            }
            if (!editedRows.contains(rid) || *was == r) continue;
            if (const qint64 id = findStored(data, *was); id >= 0) {
                QVariantList vals = r;
                vals << id;
                data.exec(QStringLiteral(R"(UPDATE "商品マスタ" SET "code" = ?, "名称" = ?, "単位" = ?, "単価" = ?, "非課税" = ? WHERE rowid = ?)"), vals);
            } else {
                data.exec(insert, r);
            }
        }
    });
    copy.storedDigest = digestOf(data, QStringLiteral(R"("商品マスタ")"));
    copy.loaded = now;
}

QList<qint64> DeleteTickedProductRows()
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    QList<qint64> ids;
    work.transaction([&] {
        QSqlQuery q = work.exec(QStringLiteral(R"(SELECT rowid FROM "w商品マスタ" WHERE "チェック" <> 0)"));
        while (q.next()) ids << q.value(0).toLongLong();
        work.exec(QStringLiteral(R"(DELETE FROM "w商品マスタ" WHERE "チェック" <> 0)"));
    });
    return ids;
}

#include "sales_list.h"

#include "calc.h"
#include "customer.h"
#include "dates.h"
#include "db.h"
#include "ledger.h"
#include "shared_state.h"

#include <QSqlQuery>
#include <QStringList>
#include <limits>

namespace {

QString startOf(const QDate& d) { return dateText(d) + QStringLiteral(" 00:00:00"); }
QString endOf(const QDate& d) { return dateText(d) + QStringLiteral(" 23:59:59"); }

// The period's ledger rows (alias l): the customer first, so that one
// customer's rows are read through the customer index.
struct Filter {
    QString where;
    QVariantList params;
};
Filter filterOf(const SalesListQuery& q)
{
    Filter f;
    QStringList conditions;
    if (q.顧客コード) {
        conditions << QStringLiteral(R"(l."顧客コード" = ?)");
        f.params << *q.顧客コード;
    }
    conditions << QStringLiteral(R"(l."日付" >= ?)") << QStringLiteral(R"(l."日付" <= ?)");
    f.params << startOf(q.開始日) << endOf(q.終了日);
    f.where = conditions.join(QStringLiteral(" AND "));
    return f;
}

}  // namespace

QString Show売上一覧日付(const QString& stored, const CompanySettings& company)
{
    const std::optional<QDate> d = dateFromText(stored);
    if (!d) return stored;
    return formatDate(*d, company.g自社年号 == QStringLiteral("西暦") ? QStringView(u"yyyy/mm/dd")
                                                                      : QStringView(u"gee/mm/dd"));
}

Db OpenSalesListWork(const Book& book)
{
    Db work = book.openWorkWithData();
    // The work file holds scratch copies only: it is not synced to the disk
    // at each commit (a damaged work file is made again), its freed pages
    // are not overwritten, and the list's passes keep their temporary rows
    // in memory. The data file is read without a memory map: the lists
    // take one customer's rows from the customer index and the table, or
    // one step per customer down the customer index, and mapping the whole
    // file for each new connection costs more than those reads.
    work.exec(QStringLiteral("PRAGMA main.synchronous = OFF"));
    work.exec(QStringLiteral("PRAGMA main.secure_delete = OFF"));
    work.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    work.exec(QStringLiteral("PRAGMA d.mmap_size = 0"));
    return work;
}

int Read売上一覧(Db& work, const CompanySettings& company, const SalesListQuery& query)
{
    const Filter f = filterOf(query);
    // The values of the first statement, in the order of its marks: the
    // company's settings, then the period's rows. (Bound in the rows'
    // values rather than joined as a row of their own, so that one
    // customer's rows keep the customer index's order without a sort.)
    const QVariant zeros = dbBool(company.g自社単価数量ゼロ表示);
    QVariantList params{QString(company.g自社メモインデント数, QLatin1Char(' ')), QString(company.g自社商品インデント数, QLatin1Char(' ')),
                        zeros, zeros, dbBool(!query.顧客コード)};
    params << f.params;

    // Two passes, each a plain scan. The first copies the period's rows in
    // ledger order (customer and rowid settle rows that share every key)
    // into a temporary table, whose rowids then follow that order; one
    // customer's rows come straight from the customer index, unsorted.
    // The second lists them, comparing each row with the one before it
    // through rowid - 1: a window over the rows would cost twice as much.
    // slip: whether a row has a sales-slip number. The rows of one slip
    // share their date and number and so lie together: the row before a
    // slip row is either of the same slip or of none.
    const QString copy = QStringLiteral(R"(
CREATE TEMP TABLE "s売上一覧" AS
SELECT l."日付" AS "時刻", l."伝票番号",
       (COALESCE(l."伝票番号", 0) NOT IN (0, 9999999)) AS slip,
       l."行番号", l."商品コード",
       CASE WHEN l."メモ" <> 0 THEN ? || COALESCE(l."商品名", '')
            WHEN l."伝票区分" = 1 THEN ? || COALESCE(l."商品名", '')
            ELSE l."商品名" END AS "商品名",
       l."単位",
       CASE WHEN ? = 0 AND l."数量" = 0 THEN NULL ELSE l."数量" END AS "数量",
       CASE WHEN ? = 0 AND l."単価" = 0 THEN NULL ELSE l."単価" END AS "単価",
       CASE WHEN l."伝票区分" IN (7, 21, 23) THEN -l."入金額" ELSE l."金額" END AS "金額",
       CASE WHEN ? <> 0 THEN NULL ELSE COALESCE(l."残高", 0) END AS "残高"
FROM d."顧客元帳" AS l
WHERE %1 AND NOT (l."伝票区分" = 5 AND COALESCE(l."税区分", '') = '内税')
ORDER BY l."日付", l."伝票番号", l."伝票区分", l."行番号", l."顧客コード", l.rowid)")
                             .arg(f.where);
    const QString list = QStringLiteral(R"(
INSERT INTO "w売上一覧" ("日付", "伝票番号", "行番号", "商品コード", "商品名", "単位", "数量", "単価", "金額",
                         "残高", "伝票名")
SELECT CASE WHEN b."時刻" IS NULL OR r."時刻" <> b."時刻" OR r.slip <> b.slip THEN substr(r."時刻", 1, 10) END,
       CASE WHEN r.slip AND r."伝票番号" IS NOT b."伝票番号" THEN r."伝票番号" END,
       r."行番号", r."商品コード", r."商品名", r."単位", r."数量", r."単価", r."金額", r."残高",
       CASE WHEN r.slip THEN ? ELSE ? END
FROM temp."s売上一覧" AS r LEFT JOIN temp."s売上一覧" AS b ON b.rowid = r.rowid - 1
ORDER BY r.rowid)");
    int count = 0;
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DROP TABLE IF EXISTS temp."s売上一覧")"));
        work.exec(QStringLiteral(R"(DELETE FROM "w売上一覧")"));
        work.exec(copy, params);
        QSqlQuery q = work.exec(list, {QString::fromUtf16(売上一覧伝票名::売上伝票), QString::fromUtf16(売上一覧伝票名::入金伝票)});
        count = q.numRowsAffected();
        work.exec(QStringLiteral(R"(DROP TABLE temp."s売上一覧")"));
    });
    return count;
}

SalesListFigures Calc売上一覧集計(Db& db, const SalesListQuery& query)
{
    const Filter f = filterOf(query);
    SalesListFigures r;
    QSqlQuery q = db.exec(QStringLiteral(R"(
SELECT SUM(CASE WHEN l."伝票区分" = 1 THEN l."金額" END),
       SUM(CASE WHEN l."伝票区分" IN (5, 15) AND l."税区分" = '外税' THEN l."金額" END),
       SUM(CASE WHEN l."伝票区分" IN (7, 21) THEN l."入金額" END),
       SUM(CASE WHEN l."伝票区分" = 23 THEN l."入金額" END),
       COUNT(DISTINCT CASE WHEN l."伝票区分" NOT IN (0, 15, 21, 23) THEN l."伝票番号" END),
       SUM(CASE WHEN l."伝票区分" = 0 THEN l."金額" END)
FROM "顧客元帳" AS l WHERE %1)")
                              .arg(f.where),
                          f.params);
    Currency opening;
    if (db.next(q)) {
        r.売上計 = Currency::fromDb(q.value(0)).value_or(Currency());
        r.税計 = Currency::fromDb(q.value(1)).value_or(Currency());
        r.入金額 = Currency::fromDb(q.value(2)).value_or(Currency());
        r.入金値引 = Currency::fromDb(q.value(3)).value_or(Currency());
        r.売伝数 = q.value(4).toInt();
        opening = Currency::fromDb(q.value(5)).value_or(Currency());
    }
    // Every figure exact: a sum that does not fit the stored form is told,
    // never wrapped around.
    auto sum = [](std::optional<Currency> v) {
        if (!v) throw DbError(DbFault::OutOfRange, QStringLiteral("売上一覧の合計が計算できる範囲を超えます。"));
        return *v;
    };
    if (query.顧客コード) {
        // An opening balance dated inside the period is carried forward,
        // not sold: the closing figure then equals the ledger's balance.
        r.繰越 = sum(checkedSum(Get前回残高(db, *query.顧客コード, QDateTime(query.開始日, QTime(0, 0, 0))), opening));
    }
    Currency closing = r.繰越.value_or(Currency());
    for (const Currency& v : {r.売上計, r.税計}) closing = sum(checkedSum(closing, v));
    for (const Currency& v : {r.入金額, r.入金値引}) closing = sum(checkedDifference(closing, v));
    r.残高 = closing;
    return r;
}

void Clear売上一覧Work(Db& work)
{
    work.transaction([&] { work.exec(QStringLiteral(R"(DELETE FROM "w売上一覧")")); });
}

std::vector<SalesListRow> Read売上一覧Work(Db& work)
{
    std::vector<SalesListRow> rows;
    QSqlQuery q = work.exec(QStringLiteral(
        R"(SELECT "日付", "伝票番号", "行番号", "商品コード", "商品名", "単位", "数量", "単価", "金額", "残高", "伝票名"
           FROM "w売上一覧" ORDER BY rowid)"));
    while (work.next(q)) {
        SalesListRow r;
        r.日付 = textOf(q.value(0));
        if (!q.value(1).isNull()) r.伝票番号 = static_cast<std::int32_t>(q.value(1).toLongLong());
        r.行番号 = q.value(2).toInt();
        r.商品コード = int64Of(q.value(3));
        r.商品名 = textOf(q.value(4));
        r.単位 = textOf(q.value(5));
        r.数量 = Currency::fromDb(q.value(6));
        r.単価 = Currency::fromDb(q.value(7));
        r.金額 = Currency::fromDb(q.value(8));
        r.残高 = Currency::fromDb(q.value(9));
        r.伝票名 = textOf(q.value(10));
        rows.push_back(std::move(r));
    }
    return rows;
}

/*
 * Routes the estimate's line work table through the shared LineWorkTables object k見積明細 and reads
 * the lists the estimate screen offers. Each read opens the work or data file it needs from the
 * book.
 */
#include "estimate_work.h"

#include "codes.h"
#include "db.h"
#include "line_work.h"
#include "shared_state.h"

#include <QSqlQuery>

void Clear見積明細(const Book& book) { k見積明細.clear(book); }

std::vector<見積明細> Read見積明細(const Book& book) { return k見積明細.read<見積明細>(book); }

void Write見積明細(const Book& book, const std::vector<見積明細>& lines) { k見積明細.write(book, lines); }

QString NamedEstimateLinesQuery()
{
    // trim with ' ' strips only ordinary blanks, so a name made of ideographic blanks still counts
    // as named; rowid orders lines that share a 行番号.
    return QStringLiteral(R"(SELECT * FROM "w見積明細" WHERE trim("商品名", ' ') <> '' ORDER BY "行番号", rowid)");
}

int GetLineNum見積明細(const Book& book)
{
    Db work = book.openWork();
    // Uses the same filter as NamedEstimateLinesQuery, so this count matches the number of printed
    // rows.
    return work.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "w見積明細" WHERE trim("商品名", ' ') <> '')")).toInt();
}

void Read商品名in見積(const Book& book) { k見積明細.fillProducts(book); }

void Read単位in見積(const Book& book) { k見積明細.fillUnits(book, ReadEstimateCodeNames(book, QStringLiteral("単位"))); }

std::vector<NamedCustomer> ReadEstimateCustomers(const Book& book)
{
    std::vector<NamedCustomer> list;
    Db data = book.openData();
    // Customers whose name is Null or empty are left out; customers with the same reading are
    // ordered by code.
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "code", "名称" FROM "顧客マスタ" WHERE "名称" IS NOT NULL AND "名称" <> ''
           ORDER BY "ふりがな" COLLATE KANA, "code")"));
    while (data.next(q)) list.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

QStringList ReadEstimateCodeNames(const Book& book, const QString& kind)
{
    Db data = book.openData();
    return ReadCodeNames(data, kind);
}

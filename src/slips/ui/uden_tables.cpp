/*
 * Implements the slip screen's table helpers: line and drop-down operations delegate to k売伝明細 on
 * the current book, while line counting and the customer and code reads open a file per call;
 * Read売上伝票 also makes the slip's customer current.
 */
#include "uden_tables.h"

#include "customer.h"
#include "codes.h"
#include "db.h"
#include "line_work.h"
#include "shared_state.h"

#include <QSqlQuery>

namespace {

// Each call opens the file G names at that moment, so changing G.gWorkFile or G.gDataFile affects
// the next call.
Db workFile() { return Db::open(G.gWorkFile, DbKind::Work); }
Db dataFile() { return Db::open(G.gDataFile, DbKind::Data); }

}  // namespace

void Clear伝票明細() { k売伝明細.clear(bookOf(G)); }

std::vector<売上明細> Read伝票明細() { return k売伝明細.read<売上明細>(bookOf(G)); }

void Write伝票明細(const std::vector<売上明細>& lines) { k売伝明細.write(bookOf(G), lines); }

int GetLineNum売伝明細()
{
    Db work = workFile();
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "商品名" FROM "w売伝明細" ORDER BY "行番号", rowid)"));
    int n = 0;
    while (work.next(q) && !q.value(0).isNull()) ++n;
    return n;
}

void Read商品名() { k売伝明細.fillProducts(bookOf(G)); }

void Read単位() { k売伝明細.fillUnits(bookOf(G), ReadCodeNames(QStringLiteral("単位"))); }

std::vector<NamedCustomer> ReadQuickCustomers()
{
    std::vector<NamedCustomer> list;
    Db data = dataFile();
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "code", "名称" FROM "顧客マスタ" WHERE "クイック読込" = ? AND "名称" IS NOT NULL
           ORDER BY "ふりがな", "code")"),
        {QStringLiteral("する")});
    while (data.next(q)) list.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

QStringList ReadCodeNames(const QString& kind)
{
    Db data = dataFile();
    return ReadCodeNames(data, kind);
}

std::optional<売上伝票> Read売上伝票(const QString& number)
{
    std::optional<売上伝票> slip = Read売上伝票(bookOf(G), G, number);
    if (slip && slip->顧客コード) {
        G.g顧客コード = *slip->顧客コード;
        // G.g顧客コード is already set when this fails, yet the read slip is discarded.
        if (!Read顧客情報(QStringLiteral("code"))) return std::nullopt;
    }
    return slip;
}

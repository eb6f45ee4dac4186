#pragma once
// The books of the ledger benchmarks: 5,000 customers and 1,000,000 ledger
// rows, made once per process in a temporary folder, set-based in one
// transaction. The same rows are written in two orders: customer by customer
// (each customer's rows lie together in the file) and in date order, as a
// shop's book grows day by day (each customer's rows are scattered through
// the file). Customer 1 ("顧客00001", closing day 20, tax on the invoice)
// has 10,000 rows from 2015 to 2024: slips of five to seven lines, slip
// payments, payments, payment discounts, an opening balance and a period-tax
// row every month. The other customers share the remaining rows; every tenth
// is taxed on the invoice (closing day 20), the others per slip (no closing
// day).
#include "company.h"
#include "counters.h"
#include "data_folder.h"
#include "db.h"
#include "ledger.h"
#include "shared_state.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace ledgerbook {

inline constexpr int kCustomers = 5000;
inline constexpr int kBigRows = 9880;         // customer 1's rows besides its 120 period-tax rows
inline constexpr int kOtherRows = 186;        // rows of each other customer besides period tax
inline constexpr int kMainRows = 940000;      // all rows besides period tax
inline constexpr int kSlipNumber = 9000001;

// The order the rows are written in.
enum class Order { Customer, Date };
inline const char* orderName(Order o) { return o == Order::Customer ? "customer_order" : "date_order"; }

// The generated rows: i in 0 .. kMainRows-1 gives customer c, its row p of n.
inline const char* const kRowsSql = R"(
WITH RECURSIVE "n"("i") AS (SELECT 0 UNION ALL SELECT "i" + 1 FROM "n" WHERE "i" < ? - 1),
"r" AS (
  SELECT "i",
    CASE WHEN "i" < ? THEN 1 ELSE MIN(2 + ("i" - ?) / ?, ?) END AS "c"
  FROM "n"
),
"q" AS (
  SELECT "i", "c",
    CASE WHEN "c" = 1 THEN "i" ELSE "i" - ? - ("c" - 2) * ? END AS "p",
    CASE WHEN "c" = 1 THEN ? WHEN "c" = ? THEN ? - ? - (? - 2) * ? ELSE ? END AS "cnt",
    "c" % 10 = 1 AS "inv"
  FROM "r"
),
"k" AS (
  SELECT *, "p" % 10 AS "slot",
    CASE WHEN "p" = 0 THEN 0
         WHEN "p" % 10 = 5 THEN CASE WHEN "inv" THEN 1 ELSE 5 END
         WHEN "p" % 10 = 6 THEN 7
         WHEN "p" % 10 = 8 THEN 21
         WHEN "p" % 10 = 9 THEN 23
         ELSE 1 END AS "kind",
    replace(date('2015-01-01', '+' || (("p" / 10) * 10 * 3650 / "cnt") || ' days'), '-', '/') AS "day"
  FROM "q"
)
INSERT INTO temp."g" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品コード", "単位", "単価", "数量",
                     "金額", "商品名", "メモ", "非課税", "税区分", "税処理", "入金額")
SELECT
  CASE "kind" WHEN 0 THEN 0 WHEN 21 THEN 9999999 WHEN 23 THEN 9999999 ELSE "c" * 1000 + "p" / 10 END,
  "c",
  "day" || CASE "kind" WHEN 0 THEN ' 00:00:01' WHEN 21 THEN ' 23:59:59' WHEN 23 THEN ' 23:59:59' ELSE ' 10:00:00' END,
  CASE "kind" WHEN 1 THEN "slot" WHEN 21 THEN 0 ELSE 1 END,
  "kind",
  CASE WHEN "kind" = 1 AND "slot" <> 7 THEN "i" % 2000 + 1 END,
  CASE WHEN "kind" = 1 AND "slot" <> 7 THEN '個' END,
  CASE WHEN "kind" = 1 AND "slot" <> 7 THEN (100 + "i" % 50 * 10) * 10000 END,
  CASE WHEN "kind" = 1 AND "slot" <> 7 THEN 10000 END,
  CASE WHEN "kind" = 1 AND "slot" <> 7 THEN (100 + "i" % 50 * 10) * 10000
       WHEN "kind" = 5 THEN 500000 WHEN "kind" = 0 THEN 1000000000 END,
  CASE "kind" WHEN 0 THEN '売上期首' WHEN 5 THEN '　消費税' WHEN 7 THEN ' 伝票入金' WHEN 21 THEN '現金'
              WHEN 23 THEN '入金値引き'
              ELSE CASE WHEN "slot" = 7 THEN 'メモ' ELSE printf('商品%04d', "i" % 2000 + 1) END END,
  "kind" = 1 AND "slot" = 7,
  0,
  CASE WHEN "kind" IN (1, 5) THEN '外税' END,
  CASE WHEN "kind" IN (1, 5) THEN CASE WHEN "inv" THEN '請求書' ELSE '伝票' END END,
  CASE "kind" WHEN 7 THEN 3000000 WHEN 21 THEN 10000000 WHEN 23 THEN 100000 END
FROM "k" ORDER BY "i"
)";

struct Book {
    QTemporaryDir dir;
    QString dataFile;
    double seconds = 0;
    qint64 bytes = 0;  // the data file's size as made
    qint64 rows = 0;
    qint64 bigRows = 0;
};

// The book in the given order, made on first use; the shared state then
// names its files.
inline Book& book(Order order = Order::Customer)
{
    static Book* books[2] = {};
    Book*& b = books[order == Order::Customer ? 0 : 1];
    if (!b) b = [order] {
        auto* bk = new Book;
        QElapsedTimer timer;
        timer.start();
        const QString dataDir = bk->dir.path() + QStringLiteral("/data/");
        prepareDataFolder(dataDir);
        bk->dataFile = dataDir + QStringLiteral("OzkData1.mdb");
        G.gDataFile = bk->dataFile;
        G.gWorkFile = dataDir + QStringLiteral("OzkWork.mdb");
        // Saves take numbers and tax from the company settings, as in the program.
        if (!Load自社情報()) throw std::runtime_error("company settings not loaded");
        {  // the data file closed before its size is read
            Db db = Db::open(bk->dataFile, DbKind::Data);
            db.transaction([&] {
                // The rows are made in a scratch table first, then written in
                // the book's order.
                db.exec(QStringLiteral(R"(CREATE TEMP TABLE "g" AS SELECT * FROM "顧客元帳" WHERE 0)"));
                db.exec(QStringLiteral(R"(
                    WITH RECURSIVE "n"("c") AS (SELECT 1 UNION ALL SELECT "c" + 1 FROM "n" WHERE "c" < ?)
                    INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな", "税区分", "税端数", "税処理", "クイック読込", "締日")
                    SELECT "c", printf('顧客%05d', "c"), printf('こきゃく%05d', "c"), '外税', '切り捨て',
                           CASE WHEN "c" % 10 = 1 THEN '請求書' ELSE '伝票' END, 'する',
                           CASE WHEN "c" % 10 = 1 THEN 20 END
                    FROM "n")"),
                        {kCustomers});
                db.exec(QStringLiteral(R"(
                    WITH RECURSIVE "n"("c") AS (SELECT 1 UNION ALL SELECT "c" + 1 FROM "n" WHERE "c" < 2000)
                    INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価")
                    SELECT "c", printf('商品%04d', "c"), '個', (100 + "c" % 50 * 10) * 10000 FROM "n")"));
                db.exec(QString::fromUtf8(kRowsSql),
                        {kMainRows, kBigRows, kBigRows, kOtherRows, kCustomers, kBigRows, kOtherRows, kBigRows,
                         kCustomers, kMainRows, kBigRows, kCustomers, kOtherRows, kOtherRows});
                // A period-tax row on every 20th for the customers taxed on the invoice.
                db.exec(QStringLiteral(R"(
                    WITH RECURSIVE "m"("k") AS (SELECT 0 UNION ALL SELECT "k" + 1 FROM "m" WHERE "k" < 119)
                    INSERT INTO temp."g" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "金額", "商品名",
                                         "メモ", "非課税", "税区分", "税処理")
                    SELECT NULL, "code", replace(date('2015-01-20', '+' || "k" || ' months'), '-', '/') || ' 23:59:50',
                           1, 15, 1000000, '消費税', 0, 0, '外税', '請求書'
                    FROM "顧客マスタ", "m" WHERE "code" % 10 = 1)"));
                db.exec(order == Order::Customer
                            ? QStringLiteral(R"(INSERT INTO "顧客元帳" SELECT * FROM temp."g" ORDER BY rowid)")
                            : QStringLiteral(R"(INSERT INTO "顧客元帳" SELECT * FROM temp."g" ORDER BY "日付", rowid)"));
                db.exec(QStringLiteral(R"(DROP TABLE temp."g")"));
                db.exec(QStringLiteral(R"(
                    INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード", "名称", "税区分", "税処理", "税端数",
                                                  "クイック読込", "締日")
                    SELECT "伝票番号", substr(MIN("日付"), 1, 10), MIN("顧客コード"), printf('顧客%05d', MIN("顧客コード")),
                           '外税', MIN("税処理"), '切り捨て', 'する', CASE WHEN MIN("顧客コード") % 10 = 1 THEN 20 END
                    FROM "顧客元帳" WHERE "伝票区分" = 1 GROUP BY "伝票番号")"));
                for (int c = 1; c <= kCustomers; ++c) Calc残高(db, c, QStringLiteral("1990/01/01 00:00:00"), Currency());
                Exec採番(db, G, QStringLiteral("売伝番号"), QStringLiteral("Set"), 5000999);
            });
            bk->rows = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客元帳")")).toLongLong();
            bk->bigRows = db.scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "顧客コード" = 1)")).toLongLong();
        }
        bk->seconds = timer.elapsed() / 1000.0;
        bk->bytes = QFileInfo(bk->dataFile).size();
        std::fprintf(stderr, "book (%s): %lld ledger rows, customer 1 has %lld, made in %.1f s, data file %.1f MB\n",
                     orderName(order), static_cast<long long>(bk->rows), static_cast<long long>(bk->bigRows),
                     bk->seconds, double(bk->bytes) / 1e6);
        return bk;
    }();
    G.gDataFile = b->dataFile;
    G.gWorkFile = QFileInfo(b->dataFile).path() + QStringLiteral("/OzkWork.mdb");
    G.g自社顧客登録 = true;
    G.g自社商品登録 = true;
    return *b;
}

}  // namespace ledgerbook

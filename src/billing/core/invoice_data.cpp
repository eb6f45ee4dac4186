#include "invoice_data.h"

#include "clock.h"
#include "code_helpers.h"
#include "dates.h"
#include "db.h"
#include "shared_state.h"

#include <QSqlQuery>

InvoicePaper CurrentInvoicePaper()
{
    if (G.g自社請求書用紙 == QStringLiteral("専用101")) return InvoicePaper::Form101;
    if (G.g自社請求書用紙 == QStringLiteral("専用102")) return InvoicePaper::Form102;
    return InvoicePaper::A4;
}

void SetPrnHeader請求書_売上一覧(const SalesListQuery& period, const SalesListFigures& figures, bool withDiscount)
{
    ClearPrnData請求書();
    G.gPrn請求書入金値引 = Currency();
    G.gPrn請求書住所1 = G.g顧客住所1;
    G.gPrn請求書住所2 = G.g顧客住所2;
    G.gPrn請求書名称 = G.g顧客名称;
    G.gPrn請求書敬称 = G.g顧客敬称;
    G.gPrn請求書郵便番号 = G.g顧客郵便番号;
    G.gPrn請求書日付 = dateText(Clock::today());
    G.gPrn請求書繰越 = figures.繰越.value_or(Currency());
    G.gPrn請求書入金額 = figures.入金額;
    G.gPrn請求書売上計 = figures.売上計;
    G.gPrn請求書税計 = figures.税計;
    G.gPrn請求書残高 = figures.残高;
    if (withDiscount) {
        G.gPrn請求書入金値引 = figures.入金値引;
    } else {
        // The pre-printed forms have no discount box: the discounts are
        // part of the payments, so that the printed boxes add up.
        G.gPrn請求書入金額 = figures.入金額 + figures.入金値引;
    }
    G.gPrn請求書開始日 = dateText(period.開始日);
    G.gPrn請求書終了日 = dateText(period.終了日);
}

int GetLine請求書(Db& work)
{
    return work.scalar(QStringLiteral(R"(SELECT COUNT("商品名") FROM "w請求明細")")).toInt();
}

void SetPrnData請求書A4_売上一覧(Db& work, const SalesListQuery& period, const SalesListFigures& figures)
{
    SetPrnHeader請求書_売上一覧(period, figures, true);
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w請求明細")"));
        work.exec(QStringLiteral(R"(INSERT INTO "w請求明細" SELECT * FROM "w売上一覧" ORDER BY rowid)"));
    });
    G.gPrn請求書行数 = static_cast<std::int16_t>(std::min(GetLine請求書(work), 32767));
}

void SetPrnData請求書専用伝票_売上一覧(Db& work, const SalesListQuery& period, const SalesListFigures& figures)
{
    SetPrnHeader請求書_売上一覧(period, figures, false);
    Write請求明細印刷(work, QStringLiteral("w売上一覧"));
}

void Write請求明細印刷(Db& work, const QString& source)
{
    // The decimal digits of a value scaled by 10,000 (v): two blanks for a
    // whole number, else the digits after the point without trailing
    // zeros, two at most; Null for no value or when decimals are not
    // printed (decimals = 0).
    auto digits = [](const QString& v) {
        const QString frac = QStringLiteral("abs(%1 - %1 / 10000 * 10000)").arg(v);
        return QStringLiteral(R"(CASE WHEN decimals = 0 OR %1 IS NULL THEN NULL WHEN %2 = 0 THEN '  '
            ELSE substr(rtrim(substr(CAST(10000 + %2 AS TEXT), 2), '0'), 1, 2) END)")
            .arg(v, frac);
    };
    const QString sql = QStringLiteral(R"(
WITH p AS (SELECT ? AS decimals),
s AS (SELECT rowid AS seq, * FROM "%1" WHERE "商品名" IS NOT NULL)
INSERT INTO "w請求明細印刷" ("行番号", "日付", "伝票番号", "商品コード", "商品名", "数量", "数量小数部", "単位",
                             "単価", "単価小数部", "金額", "残高")
SELECT "行番号",
       CASE WHEN "日付" = LAG("日付") OVER w THEN NULL ELSE "日付" END,
       CASE WHEN "伝票番号" = LAG("伝票番号", 1, 0) OVER w THEN NULL ELSE "伝票番号" END,
       "商品コード", "商品名",
       "数量" / 10000 * 10000, %2, "単位",
       "単価" / 10000 * 10000, %3, "金額", "残高"
FROM s, p
WINDOW w AS (ORDER BY seq)
ORDER BY seq)")
                            .arg(source, digits(QStringLiteral(R"("数量")")), digits(QStringLiteral(R"("単価")")));
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w請求明細印刷")"));
        work.exec(sql, {dbBool(G.g自社chk小数点)});
    });
}

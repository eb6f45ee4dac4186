/*
 * Builds invoice headers and fills the work file's invoice line tables from two sources: the sales
 * list (w売上一覧) and the bulk billing run over the ledger. The A4 paths copy lines into w請求明細 and
 * count them. The pre-printed paths convert lines into w請求明細印刷 through Write請求明細印刷. In the bulk
 * run, Fill請求明細_一括請求 must run before SetPrnData請求書専用伝票_一括請求, which reads w請求明細 as that call left
 * it.
 */
#include "invoice_data.h"

#include "clock.h"
#include "code_helpers.h"
#include "dates.h"
#include "db.h"
#include "shared_state.h"

#include <QSqlQuery>

InvoicePaper CurrentInvoicePaper(const CompanySettings& company)
{
    // Only these two exact texts select a form; any other setting, empty included, prints on A4.
    if (company.g自社請求書用紙 == QStringLiteral("専用101")) return InvoicePaper::Form101;
    if (company.g自社請求書用紙 == QStringLiteral("専用102")) return InvoicePaper::Form102;
    return InvoicePaper::A4;
}

InvoiceHeader SetPrnHeader請求書_売上一覧(const InvoiceAddressee& to, const SalesListQuery& period,
                                          const SalesListFigures& figures, bool withDiscount)
{
    InvoiceHeader h;
    h.住所1 = to.住所1;
    h.住所2 = to.住所2;
    h.名称 = to.名称;
    h.敬称 = to.敬称;
    h.郵便番号 = to.郵便番号;
    h.日付 = dateText(Clock::today());
    h.繰越 = figures.繰越.value_or(Currency());
    h.入金額 = figures.入金額;
    h.売上計 = figures.売上計;
    h.税計 = figures.税計;
    h.残高 = figures.残高;
    if (withDiscount) {
        h.入金値引 = figures.入金値引;
    } else {
        // The pre-printed forms have no discount box: the discounts are
        // part of the payments, so that the printed boxes add up.
        h.入金額 = figures.入金額 + figures.入金値引;
    }
    h.開始日 = dateText(period.開始日);
    h.終了日 = dateText(period.終了日);
    return h;
}

int GetLine請求書(Db& work)
{
    // COUNT of a column skips Null values, so lines without a 商品名 are not counted; an empty table
    // gives 0.
    return work.scalar(QStringLiteral(R"(SELECT COUNT("商品名") FROM "w請求明細")")).toInt();
}

InvoiceHeader SetPrnData請求書A4_売上一覧(Db& work, const InvoiceAddressee& to, const SalesListQuery& period,
                                          const SalesListFigures& figures)
{
    InvoiceHeader h = SetPrnHeader請求書_売上一覧(to, period, figures, true);
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w請求明細")"));
        // SELECT * inserts by position, so w請求明細 must have w売上一覧's columns in the same order and
        // number.
        work.exec(QStringLiteral(R"(INSERT INTO "w請求明細" SELECT * FROM "w売上一覧" ORDER BY rowid)"));
    });
    // Counted after the copy so it reflects the replaced table; capped to fit the 16-bit 行数 (40000
    // lines store 32767).
    h.行数 = static_cast<std::int16_t>(std::min(GetLine請求書(work), 32767));
    return h;
}

InvoiceHeader SetPrnData請求書専用伝票_売上一覧(Db& work, const CompanySettings& company, const InvoiceAddressee& to,
                                                const SalesListQuery& period, const SalesListFigures& figures)
{
    InvoiceHeader h = SetPrnHeader請求書_売上一覧(to, period, figures, false);
    Write請求明細印刷(work, company, QStringLiteral("w売上一覧"));
    return h;
}

int Fill請求明細_一括請求(Db& work, const CompanySettings& company, CustomerCode customer, const QDate& start,
                        const QDate& end)
{
    // The customer first and the period second: the rows are read through
    // the ledger's customer index, already in ledger order.
    const QString sql = QStringLiteral(R"(
WITH p AS (SELECT ? AS zeros)
INSERT INTO "w請求明細" ("顧客コード", "日付", "伝票番号", "伝票区分", "行番号", "商品コード", "商品名", "単位",
                         "数量", "単価", "金額", "残高")
SELECT l."顧客コード", l."日付",
       CASE WHEN l."伝票番号" IN (0, 9999999) THEN NULL ELSE l."伝票番号" END,
       l."伝票区分", l."行番号", l."商品コード", l."商品名", l."単位",
       CASE WHEN zeros = 0 AND l."数量" = 0 THEN NULL ELSE l."数量" END,
       CASE WHEN zeros = 0 AND l."単価" = 0 THEN NULL ELSE l."単価" END,
       CASE WHEN l."伝票区分" IN (7, 21, 23) THEN -l."入金額" ELSE l."金額" END,
       l."残高"
FROM p, d."顧客元帳" AS l
WHERE l."顧客コード" = ? AND l."日付" >= ? AND l."日付" <= ?
  AND NOT (l."伝票区分" = 5 AND COALESCE(l."税区分", '') = '内税')
ORDER BY l."日付", l."伝票番号", l."伝票区分", l."行番号", l.rowid)");
    int count = 0;
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w請求明細")"));
        // The values follow the marks: the zeros flag for the CTE p, which the CASEs read, then
        // the customer, then the period bounds as text. A row stamped 23:59:59 of end still falls
        // inside.
        QSqlQuery q = work.exec(sql, {dbBool(company.g自社単価数量ゼロ表示), customer,
                                      dateText(start) + QStringLiteral(" 00:00:00"),
                                      dateText(end) + QStringLiteral(" 23:59:59")});
        count = q.numRowsAffected();
    });
    return count;
}

namespace {

// The header both bulk-run writers fill.
InvoiceHeader Header請求書_一括請求(Db& db, std::optional<CustomerCode> customer, const QDate& start, const QDate& end)
{
    InvoiceHeader h;
    if (customer) {
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "住所1", "住所2", "名称", "敬称", "郵便番号"
                                                 FROM "顧客マスタ" WHERE "code" = ?)"),
                              {*customer});
        // With no matching customer the texts stay empty, 郵便番号 keeps "0", and 日付 stays empty as
        // well.
        if (db.next(q)) {
            auto text = [&](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
            h.住所1 = text(0);
            h.住所2 = text(1);
            h.名称 = text(2);
            h.敬称 = text(3);
            h.郵便番号 = text(4);
            h.日付 = dateText(Clock::today());
        }
    }
    h.開始日 = dateText(start);
    h.終了日 = dateText(end);
    // The amounts need only the code and both dates, so they are computed even when 顧客マスタ had no
    // row for the code.
    if (!customer || !start.isValid() || !end.isValid()) return h;
    SalesListQuery period;
    period.顧客コード = customer;
    period.開始日 = start;
    period.終了日 = end;
    // f.残高 already subtracts both 入金額 and 入金値引, so folding the discount into 入金額 leaves the boxes
    // adding up: 繰越 1000, 売上計 500, 税計 50, 入金額 300, 入金値引 20 print 入金額 320 and 残高 1230.
    const SalesListFigures f = Calc売上一覧集計(db, period);
    h.繰越 = f.繰越.value_or(Currency());
    h.売上計 = f.売上計;
    h.税計 = f.税計;
    // The discounts are payments here: the boxes add up without a discount box.
    h.入金額 = f.入金額 + f.入金値引;
    h.残高 = f.残高;
    return h;
}

}  // namespace

InvoiceHeader SetPrnData請求書A4_一括請求(Db& db, std::optional<CustomerCode> customer, const QDate& start,
                                          const QDate& end)
{
    return Header請求書_一括請求(db, customer, start, end);
}

InvoiceHeader SetPrnData請求書専用伝票_一括請求(Db& work, const CompanySettings& company,
                                                std::optional<CustomerCode> customer, const QDate& start,
                                                const QDate& end)
{
    InvoiceHeader h = Header請求書_一括請求(work, customer, start, end);
    // w請求明細 keeps the ledger's time in 日付, so the converter blanks a repeated date only when the
    // time matches too.
    Write請求明細印刷(work, company, QStringLiteral("w請求明細"));
    return h;
}

void Write請求明細印刷(Db& work, const CompanySettings& company, const QString& source)
{
    // The decimal digits of a value scaled by 10,000 (v): two blanks for a
    // whole number, else the digits after the point without trailing
    // zeros, two at most; Null for no value or when decimals are not
    // printed (decimals = 0).
    auto digits = [](const QString& v) {
        // Adding 10000 before the cast keeps leading zeros. For 500 (0.05): "10500" gives "0500",
        // then "05" after rtrim and the cut. For 12345 the fraction 2345 prints "23".
        const QString frac = QStringLiteral("abs(%1 - %1 / 10000 * 10000)").arg(v);
        return QStringLiteral(R"(CASE WHEN decimals = 0 OR %1 IS NULL THEN NULL WHEN %2 = 0 THEN '  '
            ELSE substr(rtrim(substr(CAST(10000 + %2 AS TEXT), 2), '0'), 1, 2) END)")
            .arg(v, frac);
    };
    // The whole part of a value scaled by 10,000, cut toward zero; a value
    // between -1 and 0 is kept as it is, so that its sign still prints
    // ("-0" before the decimal digits).
    auto whole = [](const QString& v) {
        // Without the exception, -5000 (-0.5) would become 0 and lose its sign; -12345 cuts to
        // -10000.
        return QStringLiteral("CASE WHEN %1 < 0 AND %1 > -10000 THEN %1 ELSE %1 / 10000 * 10000 END").arg(v);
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
       %2, %3, "単位",
       %4, %5, "金額", "残高"
FROM s, p
WINDOW w AS (ORDER BY seq)
ORDER BY seq)")
                            .arg(source, whole(QStringLiteral(R"("数量")")), digits(QStringLiteral(R"("数量")")),
                                 whole(QStringLiteral(R"("単価")")), digits(QStringLiteral(R"("単価")")));
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w請求明細印刷")"));
        work.exec(sql, {dbBool(company.g自社chk小数点)});
    });
}

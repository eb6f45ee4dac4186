/*
 * Builds the invoice of the single slip on the sales-slip screen. Write請求明細_売上伝票 replaces w請求明細
 * with the slip's lines, and SetPrnHeader請求書_売上伝票 fills the header from the slip's customer block
 * and totals. The A4 writer writes the lines and then adds 行数 to the header. The pre-printed
 * writer follows the lines with Write請求明細印刷 inside one transaction on work, so the form layout
 * reads w請求明細印刷 rows made from exactly those lines.
 */
#include "slip_invoice.h"

#include "clock.h"
#include "code_helpers.h"
#include "dates.h"
#include "db.h"
#include "shared_state.h"

#include <algorithm>

InvoiceHeader SetPrnHeader請求書_売上伝票(const 売上伝票& slip, bool dated, InvoicePaper paper)
{
    InvoiceHeader h;
    h.住所1 = slip.住所1;
    h.住所2 = slip.住所2;
    h.名称 = slip.顧客名;
    h.敬称 = slip.敬称;
    h.郵便番号 = slip.郵便番号;
    // The pre-printed forms print the day of printing as the 発行日.
    if (dated) h.日付 = dateText(paper == InvoicePaper::A4 ? slip.日付 : Clock::today());
    h.売上計 = slip.税抜計.value_or(Currency());
    h.税計 = slip.税計.value_or(Currency());
    h.残高 = slip.合計.value_or(Currency());
    return h;
}

int Write請求明細_売上伝票(Db& work, const 売上伝票& slip, bool dated)
{
    // A date is stored only when the invoice is dated and the slip's date is valid; otherwise
    // every row gets a Null date.
    const QVariant date = dated && slip.日付.isValid() ? QVariant(dateText(slip.日付)) : dbNullText();
    const std::optional<std::int32_t> number = slipNumber(slip.伝票番号);
    const QVariant numberValue = number ? QVariant(qlonglong(*number)) : dbNullInt();
    static const QString sql = QStringLiteral(
        R"(INSERT INTO "w請求明細" ("日付", "伝票番号", "行番号", "商品コード", "商品名", "単位", "数量", "単価", "金額")
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?))");
    int rows = 0;
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w請求明細")"));
        int place = 0;
        for (const 売上明細& l : slip.明細) {
            ++place;
            if (l.isBlank()) continue;
            // A memo line is its text alone, as the ledger keeps it.
            const bool memo = l.メモ;
            const QVariant code = !memo && l.商品コード ? QVariant(qlonglong(*l.商品コード)) : dbNullInt();
            work.exec(sql, {date, numberValue, place, code, l.商品名, memo ? dbNullText() : textOrNull(l.単位),
                            memo ? dbNullInt() : toDb(l.数量), memo ? dbNullInt() : toDb(l.単価),
                            memo ? dbNullInt() : toDb(l.金額)});
            ++rows;
        }
    });
    return rows;
}

InvoiceHeader SetPrnData請求書A4(Db& work, const 売上伝票& slip, bool dated)
{
    const int rows = Write請求明細_売上伝票(work, slip, dated);
    InvoiceHeader h = SetPrnHeader請求書_売上伝票(slip, dated, InvoicePaper::A4);
    // 行数 is a 16-bit field, so a count above 32767 is stored as 32767.
    h.行数 = static_cast<std::int16_t>(std::min(rows, 32767));
    return h;
}

InvoiceHeader SetPrnData請求書専用伝票(Db& work, const CompanySettings& company, const 売上伝票& slip, bool dated)
{
    // Both writes share one transaction so that the print rows are derived from the lines just
    // written.
    work.transaction([&] {
        Write請求明細_売上伝票(work, slip, dated);
        Write請求明細印刷(work, company, QStringLiteral("w請求明細"));
    });
    // The header's paper comes from the company's setting, and that paper decides whether the date
    // is the slip's or today's. This writer sets no 行数.
    return SetPrnHeader請求書_売上伝票(slip, dated, CurrentInvoicePaper(company));
}

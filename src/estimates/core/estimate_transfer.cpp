/*
 * Hands the estimate on the screen over to a new sales slip without saving it. Trans売上伝票 first
 * runs the save-time input check and asks the operator. It then reads the next slip number from
 * the counter and, inside a guarded write, has Write見積転記ヘッダ replace the header row of w見積転記ヘッダ.
 * The result carries the focus and breach of a failed check, or the slip and estimate numbers once
 * done.
 */
#include "estimate_transfer.h"

#include "counters.h"
#include "dates.h"
#include "db.h"
#include "messages.h"
#include "shared_state.h"
#include "write_guard.h"

namespace {

QVariant text(const QString& s) { return dbStr(s); }

}  // namespace

void Write見積転記ヘッダ(Db& work, const 見積書& e, std::int32_t slipNumber)
{
    // The delete and the insert share one transaction, so the table ends with this estimate's
    // header as its only row.
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w見積転記ヘッダ")"));
        work.exec(QStringLiteral(
            R"(INSERT INTO "w見積転記ヘッダ" ("伝票番号", "日付", "顧客コード", "名称", "担当者", "ふりがな", "郵便番号",
                                               "住所1", "住所2", "税区分", "税端数", "電話番号", "敬称")
               VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
            {slipNumber, dateText(e.日付), e.顧客コード ? QVariant(qlonglong(*e.顧客コード)) : dbNullInt(), text(e.顧客名),
             text(e.担当者), text(e.ふりがな), text(e.郵便番号), text(e.住所1), text(e.住所2), text(e.税区分),
             text(e.税端数), text(e.電話番号), text(e.敬称)});
    });
}

TransferResult Trans売上伝票(const Book& book, const CompanySettings& company, const 見積書& e)
{
    TransferResult result;
    const EstimateCheck check = 見積書EntryCheck(e, company);
    result.focus = check.focus;
    result.beyond = check.beyond;
    if (!check.passed()) return result;
    if (!ShowMsg(QStringLiteral("転記"), QStringLiteral("確認"), QStringLiteral("見積書を売上伝票"))) return result;
    // An unreadable counter has been told and gives no number.
    const QString slipNumber = Exec採番(book, company, QStringLiteral("売伝番号"), QStringLiteral("Get")).toString();
    // Nothing has been written yet at this point, so an early return leaves the work file as it
    // was.
    if (slipNumber.isEmpty()) return result;
    const bool written = RunWrite(QStringLiteral("見積書の転記"), [&] {
        Db work = book.openWork();
        Write見積転記ヘッダ(work, e, slipNumber.toInt());
    });
    // done and the numbers are set only after the write succeeded, so a failed write returns them
    // at their defaults.
    if (!written) return result;
    result.done = true;
    result.slipNumber = slipNumber;
    result.estimateNumber = QString::number(*estimateNumber(e.伝票番号));
    return result;
}

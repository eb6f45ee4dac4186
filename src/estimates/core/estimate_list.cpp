/*
 * Fills the list screen's work table w見積一覧 from the headers of the data file attached as "d", and
 * reads it back. Read見積一覧 turns the query into a filter and an order, then empties and refills the
 * table in one transaction. TickedEstimates and Read見積一覧Work read the rows back in rowid order,
 * which is the order they were inserted in, so both follow the list's order. DeleteEstimates works
 * on the data file itself, not on the work table. The work file must have the data attached
 * (OpenEstimateListWork) before the list is read.
 */
#include "estimate_list.h"

#include "clock.h"
#include "dates.h"
#include "db.h"
#include "shared_state.h"

#include <QSqlQuery>

namespace {

QDate monthStart(const QDate& d) { return QDate(d.year(), d.month(), 1); }
// The last day comes from daysInMonth, so February 2024 ends on the 29th.
QDate monthEnd(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// The list's order; the number and then rowid last, so that rows equal in
// the chosen field keep a fixed order.
QString orderOf(const QString& order)
{
    if (order == 見積一覧表示順::日付順) return QStringLiteral(R"( ORDER BY "日付", "伝票番号", rowid)");
    if (order == 見積一覧表示順::ランク順) return QStringLiteral(R"( ORDER BY "ランク", "日付", "伝票番号", rowid)");
    if (order == 見積一覧表示順::担当者順) return QStringLiteral(R"( ORDER BY "担当者", "日付", "伝票番号", rowid)");
    // An empty or unknown order text falls back to storage order.
    return QStringLiteral(" ORDER BY rowid");
}

}  // namespace

QStringList EstimateListOrders()
{
    return {見積一覧表示順::日付順.toString(), 見積一覧表示順::ランク順.toString(), 見積一覧表示順::担当者順.toString()};
}

EstimateListPeriod EstimateListMonth(const QDate& date) { return {monthStart(date), monthEnd(date)}; }

EstimateListPeriod Fill見積一覧期間(const QDate& from, const QDate& to)
{
    // Only when both bounds are empty; a single empty bound stays empty and is not applied.
    if (!from.isValid() && !to.isValid()) {
        const QDate today = Clock::today();
        return {monthStart(today), monthEnd(today)};
    }
    return {from, to};
}

std::optional<EstimateListPeriod> Step見積一覧期間(const QDate& from, const QDate& to, int n)
{
    if (!from.isValid() || !to.isValid()) return std::nullopt;
    // The step counts from the start date only. From 2024-03-31 with n = -1, addMonths gives
    // 2024-02-29, and the period becomes 2024-02-01 to 2024-02-29.
    const QDate d = from.addMonths(n);
    if (!d.isValid()) return std::nullopt;
    return EstimateListPeriod{monthStart(d), monthEnd(d)};
}

Db OpenEstimateListWork(const Book& book)
{
    return book.openWorkWithData();
}

int Read見積一覧(Db& work, const CompanySettings& company, const EstimateListQuery& query)
{
    QStringList conditions;
    QVariantList params;
    // The parameters are appended in the same order as their conditions so that each "?" gets its
    // value.
    if (!query.名称.isEmpty()) {
        conditions << QStringLiteral(R"("名称" = ?)");
        params << query.名称;
    }
    if (query.開始日.isValid()) {
        conditions << QStringLiteral(R"("日付" >= ?)");
        // The stored dates are compared with dateText's text, so the bound has to use the same
        // text form as the column.
        params << dateText(query.開始日);
    }
    if (query.終了日.isValid()) {
        conditions << QStringLiteral(R"("日付" <= ?)");
        params << dateText(query.終了日);
    }
    const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The limit is appended last because its "?" follows every condition in the statement.
    params << 見積一覧上限;
    const QString shownForm = company.g自社年号 == QStringLiteral("和暦") ? QStringLiteral("ee/mm/dd") : QStringLiteral("yy/mm/dd");
    const bool zeroEmpty = company.g自社単価数量ゼロ表示;

    int count = 0;
    // The table is emptied and refilled inside one transaction, so a failed read leaves the
    // previous list in place.
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w見積一覧")"));
        QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "日付", "伝票番号", "顧客コード", "名称", "担当者", "金額", "ランク"
                                                  FROM d."見積書ヘッダ")")
                                    + where + orderOf(query.表示順) + QStringLiteral(" LIMIT ?"),
                                params);
        while (work.next(q)) {
            const QString date = q.value(0).toString();
            // A date text that dateFromText cannot read is shown as it is stored.
            const auto d = dateFromText(date);
            QVariant amount = q.value(5);
            // Only a stored 0 becomes Null, and the grid shows it as an empty cell; a Null amount
            // is left as it is.
            if (zeroEmpty && !amount.isNull() && amount.toLongLong() == 0) amount = dbNullInt();
            work.exec(QStringLiteral(R"(INSERT INTO "w見積一覧" ("日付", "表示日付", "伝票番号", "顧客コード", "名称", "担当者",
                                                              "金額", "ランク")
                                        VALUES (?, ?, ?, ?, ?, ?, ?, ?))"),
                      {date, d ? formatDate(*d, shownForm) : date, q.value(1), q.value(2), q.value(3), q.value(4), amount,
                       q.value(6)});
            ++count;
        }
    });
    return count;
}

void Clear見積一覧Work(Db& work) { work.exec(QStringLiteral(R"(DELETE FROM "w見積一覧")")); }

void OnOff見積一覧(Db& work, bool on)
{
    work.exec(QStringLiteral(R"(UPDATE "w見積一覧" SET "チェック" = ?)"), {dbBool(on)});
}

std::vector<std::int32_t> TickedEstimates(Db& work)
{
    std::vector<std::int32_t> numbers;
    // Rows without a number are skipped, so they are never passed to DeleteEstimates.
    QSqlQuery q = work.exec(QStringLiteral(
        R"(SELECT "伝票番号" FROM "w見積一覧" WHERE "チェック" <> 0 AND "伝票番号" IS NOT NULL ORDER BY rowid)"));
    while (work.next(q)) numbers.push_back(static_cast<std::int32_t>(q.value(0).toLongLong()));
    return numbers;
}

void DeleteEstimates(Db& data, const std::vector<std::int32_t>& numbers)
{
    // Both tables are cleared for every number inside one transaction, so either all the estimates
    // go or none do.
    data.transaction([&] {
        for (std::int32_t n : numbers) {
            data.exec(QStringLiteral(R"(DELETE FROM "見積書" WHERE "伝票番号" = ?)"), {n});
            data.exec(QStringLiteral(R"(DELETE FROM "見積書ヘッダ" WHERE "伝票番号" = ?)"), {n});
        }
    });
}

std::vector<EstimateListRow> Read見積一覧Work(Db& work)
{
    std::vector<EstimateListRow> rows;
    QSqlQuery q = work.exec(QStringLiteral(
        R"(SELECT "チェック", "日付", "表示日付", "伝票番号", "顧客コード", "名称", "担当者", "金額", "ランク"
           FROM "w見積一覧" ORDER BY rowid)"));
    while (work.next(q)) {
        EstimateListRow r;
        r.チェック = dbOn(q.value(0));
        r.日付 = textOf(q.value(1));
        r.表示日付 = textOf(q.value(2));
        // A Null number reads as 0.
        r.伝票番号 = static_cast<std::int32_t>(q.value(3).toLongLong());
        r.顧客コード = int64Of(q.value(4));
        r.名称 = textOf(q.value(5));
        r.担当者 = textOf(q.value(6));
        r.金額 = Currency::fromDb(q.value(7));
        r.ランク = textOf(q.value(8));
        rows.push_back(std::move(r));
    }
    return rows;
}

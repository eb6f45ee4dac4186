/*
 * Builds the payment list from the customer ledger d."顧客元帳", keeping rows of slip kinds 7, 21 and
 * 23. It filters them by optional customer and date range, orders them, and writes at most 入金一覧上限
 * of them into the work table w入金一覧. Read入金一覧 fills that table and sums it, and Read入金一覧Work reads
 * it back in the same order. Two helpers give the default period and step it by whole months.
 */
#include "payment_list.h"

#include "calc.h"
#include "clock.h"
#include "dates.h"
#include "db.h"
#include "ledger.h"
#include "messages.h"
#include "payment_slip.h"
#include "shared_state.h"
#include "write_guard.h"

#include <QSqlQuery>
#include <QStringList>
#include <limits>

namespace {

QDate monthStart(const QDate& d) { return QDate(d.year(), d.month(), 1); }
QDate monthEnd(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// The conditions of the listed ledger rows (alias l) and their values.
struct Filter {
    QString where;
    QVariantList params;
};

// The condition on the slip kinds is always present; the customer, start and end conditions are
// added only when given. params follow the order of their placeholders. Dates are compared as
// text, and the end bound runs to 23:59:59, so the whole last day is included.
Filter filterOf(const PaymentListQuery& q)
{
    QStringList conditions{QStringLiteral(R"(l."伝票区分" IN (7, 21, 23))")};
    Filter f;
    if (q.顧客コード) {
        conditions << QStringLiteral(R"(l."顧客コード" = ?)");
        f.params << *q.顧客コード;
    }
    if (q.開始日.isValid()) {
        conditions << QStringLiteral(R"(l."日付" >= ?)");
        f.params << dateText(q.開始日) + QStringLiteral(" 00:00:00");
    }
    if (q.終了日.isValid()) {
        conditions << QStringLiteral(R"(l."日付" <= ?)");
        f.params << dateText(q.終了日) + QStringLiteral(" 23:59:59");
    }
    f.where = conditions.join(QStringLiteral(" AND "));
    return f;
}

// The list's order; rowid last, so that rows sharing every key keep the
// order they were written in.
QString orderOf(PaymentListOrder order)
{
    // The customer order sorts by the furigana of the matched 顧客マスタ row under the KANA collation.
    if (order == PaymentListOrder::ByCustomer)
        return QStringLiteral(
            R"(c."ふりがな" COLLATE KANA, l."顧客コード", l."日付", l."行番号", l."伝票番号", l.rowid)");
    return QStringLiteral(R"(l."日付", l."行番号", l."伝票番号", l.rowid)");
}

// The date a list row shows, as an SQL expression over l."日付" with its
// values appended to params: "yyyy/mm/dd" under "西暦"; otherwise the era
// year of the day (the year less the year before the era began, eras() the
// newest first), two digits at least, then "/mm/dd" as formatDate's
// "ee/mm/dd" gives it.
QString shownDate(const CompanySettings& company, QVariantList& params)
{
    if (company.g自社年号 == QStringLiteral("西暦")) return QStringLiteral(R"(substr(l."日付", 1, 10))");
    const QString year = QStringLiteral(R"(CAST(substr(l."日付", 1, 4) AS INTEGER))");
    QString sql = QStringLiteral("CASE");
    const auto& all = eras();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        sql += QStringLiteral(R"( WHEN substr(l."日付", 1, 10) >= ? THEN printf('%02d', %1 - ?))").arg(year);
        // Each WHEN takes two values, the era's start date and the year before it began. For an
        // era beginning in year Y, a row in year Y+4 shows "05".
        params << dateText(it->start) << (it->start.year() - 1);
    }
    // Before the first era the Western year stands in for the era year.
    sql += QStringLiteral(R"( ELSE printf('%02d', %1) END || substr(l."日付", 5, 6))").arg(year);
    return sql;
}

}  // namespace

// With neither date, the period is the current month. With only from, it runs to the end of that
// month. Otherwise both dates are returned as they are, even when from alone is invalid.
PaymentListPeriod Fill入金一覧期間(const QDate& from, const QDate& to)
{
    if (!from.isValid() && !to.isValid()) {
        const QDate today = Clock::today();
        return {monthStart(today), monthEnd(today)};
    }
    if (!to.isValid()) return {from, monthEnd(from)};
    return {from, to};
}

// For example, n = -1 from any day gives the whole previous month. It returns nullopt when from or
// the shifted date is invalid.
std::optional<PaymentListPeriod> Step入金一覧期間(const QDate& from, int n)
{
    if (!from.isValid()) return std::nullopt;
    const QDate d = from.addMonths(n);
    if (!d.isValid()) return std::nullopt;
    return PaymentListPeriod{monthStart(d), monthEnd(d)};
}

PaymentListResult Read入金一覧(Db& work, const CompanySettings& company, const PaymentListQuery& query)
{
    const Filter f = filterOf(query);
    const QString order = orderOf(query.order);
    QVariantList params;
    // Placeholder order must match params: the era values inside the shown date come first, then
    // the zero flag, the two labels, the filter values, and finally LIMIT. The order expression
    // appears twice but carries no values.
    const QString shown = shownDate(company, params);
    params << dbBool(company.g自社単価数量ゼロ表示) << QString::fromUtf16(入金一覧区分::売上伝票)
           << QString::fromUtf16(入金一覧区分::入金伝票);
    params << f.params << 入金一覧上限;

    PaymentListResult result;
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w入金一覧")"));
        // LAG over the same window blanks the shown date when the full 日付 text equals the previous
        // row's; IS also copes with the NULL before the first row. When the company flag is set, a
        // zero 入金額 becomes NULL.
        work.exec(QStringLiteral(R"(
INSERT INTO "w入金一覧" ("日付", "表示日付", "顧客コード", "名称", "金種", "入金額", "残高", "伝票番号", "伝票区分")
SELECT l."日付",
       CASE WHEN l."日付" IS LAG(l."日付") OVER "順" THEN '' ELSE %1 END,
       l."顧客コード", c."名称", l."商品名",
       CASE WHEN ? <> 0 AND l."入金額" = 0 THEN NULL ELSE l."入金額" END,
       l."残高", l."伝票番号",
       CASE l."伝票区分" WHEN 7 THEN ? ELSE ? END
FROM d."顧客元帳" AS l LEFT JOIN d."顧客マスタ" AS c ON c."code" = l."顧客コード"
WHERE %2
WINDOW "順" AS (ORDER BY %3)
ORDER BY %3
LIMIT ?)").arg(shown, f.where, order),
                  params);
        // The count and the sum are taken after LIMIT, so the total covers only the listed rows.
        QSqlQuery t = work.exec(QStringLiteral(R"(SELECT COUNT(*), SUM("入金額") FROM "w入金一覧")"));
        if (work.next(t)) {
            result.件数 = t.value(0).toInt();
            result.合計 = Currency::fromDb(t.value(1)).value_or(Currency());
        }
    });
    // When the cap is reached, the ledger is probed at offset 入金一覧上限. With exactly that many
    // matching rows nothing is found and cut stays false; only a further row sets it.
    if (result.件数 >= 入金一覧上限) {
        QVariantList more = f.params;
        more << 入金一覧上限;
        result.cut = work.scalar(QStringLiteral(R"(SELECT 1 FROM d."顧客元帳" AS l WHERE %1 LIMIT 1 OFFSET ?)")
                                     .arg(f.where),
                                 more)
                         .isValid();
    }
    return result;
}

std::optional<PaymentListResult> Read入金一覧(const Book& book, const CompanySettings& company,
                                              const PaymentListQuery& query)
{
    PaymentListResult result;
    const bool read = RunRead(QStringLiteral("入金一覧"), [&] {
        Db work = OpenPaymentWork(book);
        result = Read入金一覧(work, company, query);
    });
    // nullopt when the read failed. The cut message comes only after a successful read.
    if (!read) return std::nullopt;
    if (result.cut)
        ShowMsgその他(QStringLiteral("メッセージ"),
                     QStringLiteral("該当する入金が %1 件を超えています。一覧と入金合計は一覧の先頭から %1 件までの分です。"
                                    "期間や顧客を絞って読み込んでください。")
                         .arg(入金一覧上限));
    return result;
}

void Clear入金一覧Work(Db& work)
{
    work.transaction([&] { work.exec(QStringLiteral(R"(DELETE FROM "w入金一覧")")); });
}

std::vector<PaymentListRow> Read入金一覧Work(Db& work)
{
    std::vector<PaymentListRow> rows;
    // rowid order is the insertion order, which is the list order chosen in Read入金一覧.
    QSqlQuery q = work.exec(QStringLiteral(
        R"(SELECT "日付", "表示日付", "顧客コード", "名称", "金種", "入金額", "残高", "伝票番号", "伝票区分"
           FROM "w入金一覧" ORDER BY rowid)"));
    while (work.next(q)) {
        PaymentListRow r;
        r.日付 = textOf(q.value(0));
        r.表示日付 = textOf(q.value(1));
        r.顧客コード = q.value(2).toLongLong();
        r.名称 = textOf(q.value(3));
        r.金種 = textOf(q.value(4));
        r.入金額 = Currency::fromDb(q.value(5));
        r.残高 = Currency::fromDb(q.value(6));
        // A NULL slip number leaves 伝票番号 unset; other values are narrowed to 32 bits.
        if (!q.value(7).isNull()) r.伝票番号 = static_cast<std::int32_t>(q.value(7).toLongLong());
        r.伝票区分 = textOf(q.value(8));
        rows.push_back(std::move(r));
    }
    return rows;
}

#include "ledger.h"

#include "calc.h"
#include "customer.h"
#include "dates.h"
#include "db.h"
#include "money_limits.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// A row kind as it stands in SQL text.
QString kindSql(int kind) { return QString::number(kind); }

// A code-list word as an SQL literal, for the conditions that must read as
// written in the indexes (a bound value would not let the index serve).
QString sqlWord(QStringView word) { return QLatin1Char('\'') + word.toString() + QLatin1Char('\''); }

// The invoice-taxed sales lines: the condition of the index "顧客元帳_請求書課税".
const QString kInvoiceTaxed = QStringLiteral(R"("伝票区分" = %1 AND "非課税" = 0 AND "税区分" = %2 AND "税処理" = %3)")
                                  .arg(kindSql(伝票区分::売上明細), sqlWord(税区分::外税), sqlWord(税処理::請求書));

// A customer's period-tax rows.
const QString kPeriodTax = QStringLiteral(R"("顧客コード" = ? AND "伝票区分" = %1)").arg(kindSql(伝票区分::期間消費税));

// The walk as one statement: each row's change of the balance by its kind
// (kBalanceRule), summed in ledger order from the start balance. SUM skips the empty
// changes, so a row without an amount gets an empty 残高 and the balance
// goes on past it. rowid orders rows that share every ledger key. Every
// balance of the walk passes OZK_BALANCE (db.h): one beyond the balance
// limit, or a sum past 64 bits, fails the statement and so the write.
const QString kWalkSql = QStringLiteral(R"(
WITH "変動" AS (
  SELECT rowid AS "行", "日付", "伝票番号", "伝票区分", "行番号",
    %1 AS "差"
  FROM "顧客元帳"
  WHERE "顧客コード" = ? AND "日付" >= ?
),
"新残高" AS (
  SELECT "行",
    CASE WHEN "差" IS NULL THEN NULL
      ELSE OZK_BALANCE(? + SUM("差") OVER (ORDER BY "日付", "伝票番号", "伝票区分", "行番号", "行"
                                          ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW), ?)
    END AS "残"
  FROM "変動"
)
UPDATE "顧客元帳" SET "残高" = "新残高"."残"
FROM "新残高"
WHERE "顧客元帳".rowid = "新残高"."行" AND "顧客元帳"."残高" IS NOT "新残高"."残"
)").arg(balanceChangeSql());

// A ledger time "yyyy/mm/dd hh:mm:ss" from a ledger time or a date.
std::optional<QDateTime> readMoment(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    auto t = dateTimeFromText(text);
    if (!t || !t->isValid()) return std::nullopt;
    return t;
}

}  // namespace

QString balanceChangeSql()
{
    auto column = [](const char16_t* name) { return Db::ident(QString::fromUtf16(name)); };
    QString sql = QStringLiteral("CASE ") + column(u"伝票区分");
    for (const KindBalanceEffect& k : kBalanceRule) {
        QString change;
        switch (k.effect) {
        case BalanceEffect::Carries: change = QStringLiteral("0"); break;
        case BalanceEffect::AddsAmount: change = column(u"金額"); break;
        case BalanceEffect::AddsAmountUnlessMemo:
            change = QStringLiteral("CASE WHEN %1 <> 0 THEN 0 ELSE %2 END").arg(column(u"メモ"), column(u"金額"));
            break;
        case BalanceEffect::AddsAmountWhenTaxAdded:
            change = QStringLiteral("CASE WHEN %1 = %2 THEN %3 ELSE 0 END")
                         .arg(column(u"税区分"), sqlWord(税区分::外税), column(u"金額"));
            break;
        case BalanceEffect::SubtractsPaid: change = QLatin1Char('-') + column(u"入金額"); break;
        }
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(kindSql(k.kind), change);
    }
    return sql + QStringLiteral(" ELSE 0 END");
}

QDate firstLedgerDate() { return QDate(1990, 1, 1); }
QDate lastLedgerDate() { return QDate(9998, 12, 31); }
bool isLedgerDate(const QDate& date)
{
    return date.isValid() && date >= firstLedgerDate() && date <= lastLedgerDate();
}

QString ledgerTime(const QDate& date, const QTime& time)
{
    return dateText(date) + QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
}

void Calc残高(Db& db, CustomerCode customer, const QString& from, std::optional<Currency> start)
{
    const auto moment = readMoment(from);
    if (!moment) return;
    const Currency opening = start ? *start : Get前回残高(db, customer, *moment);
    db.exec(kWalkSql, {customer, dateTimeText(*moment), static_cast<qlonglong>(opening.raw()), customer});
}

void Calc期間消費税(Db& db, const CompanySettings& company, CustomerCode customer, const BillingPeriod& period,
                   const QString& mode)
{
    const QString periodStart = dateText(period.from) + QStringLiteral(" 00:00:00");
    const QString periodEnd = dateText(period.to) + QLatin1Char(' ') + QString::fromUtf16(期間消費税時刻);

    // Each day's taxable sum at that day's rate; rounded once. The conditions
    // are written out as in the index of invoice-taxed lines so that it serves.
    QSqlQuery sums = db.exec(QStringLiteral(
        R"(SELECT substr("日付", 1, 10), SUM("金額") FROM "顧客元帳"
           WHERE "顧客コード" = ? AND %1 AND "日付" >= ? AND "日付" <= ?
           GROUP BY 1)").arg(kInvoiceTaxed),
        {customer, periodStart, periodEnd});
    Exact taxable;
    while (db.next(sums)) {
        const auto amount = Currency::fromDb(sums.value(1));
        if (!amount) continue;
        taxable = taxable + Exact(*amount) * GetZeiPer(sums.value(0).toString(), company);
    }
    // Beyond the rounding's range the tax would be 0: refused instead.
    if (!MoneyLimits::within(taxable, MoneyLimits::kRounding))
        throw DbError(DbFault::OutOfRange,
                      QStringLiteral("顧客コード %1 の請求期間 %2～%3 の消費税が計算できる範囲を超えます。")
                          .arg(customer)
                          .arg(dateText(period.from), dateText(period.to)));
    const Currency tax = Calc端数(taxable, mode);

    if (tax.isZero()) {
        db.exec(QStringLiteral(
            R"(DELETE FROM "顧客元帳" WHERE %1 AND "日付" = ?)").arg(kPeriodTax),
            {customer, periodEnd});
        return;
    }
    const QString name = QStringLiteral("消費税");
    const QString taxMode = 税区分::外税.toString();
    const QString taxPlace = 税処理::請求書.toString();
    QSqlQuery updated = db.exec(QStringLiteral(
        R"(UPDATE "顧客元帳" SET "金額" = ?, "行番号" = 1, "商品名" = ?, "税区分" = ?, "税処理" = ?
           WHERE %1 AND "日付" = ?)").arg(kPeriodTax),
        {tax.toDb(), name, taxMode, taxPlace, customer, periodEnd});
    if (updated.numRowsAffected() == 0) {
        db.exec(QStringLiteral(
            R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "金額",
                                       "メモ", "非課税", "税区分", "税処理")
               VALUES (NULL, ?, ?, 1, ?, ?, ?, 0, 0, ?, ?))"),
            {customer, periodEnd, 伝票区分::期間消費税, name, tax.toDb(), taxMode, taxPlace});
    }
}

QString Calc消費税(Db& db, const CompanySettings& company, CustomerCode customer, const QString& at,
                  std::optional<int> closingDay, const QString& mode)
{
    const auto moment = readMoment(at);
    if (!moment) return {};
    const BillingPeriod period = BillingPeriodOf(moment->date(), closingDay);
    Calc期間消費税(db, company, customer, period, mode);
    return dateText(period.to) + QLatin1Char(' ') + QString::fromUtf16(期間消費税時刻);
}

void Recalc全期間消費税(Db& db, const CompanySettings& company, CustomerCode customer, std::optional<int> closingDay,
                      const QString& mode)
{
    QString earliest = db.scalar(QStringLiteral(
        R"(SELECT MIN("日付") FROM "顧客元帳" INDEXED BY "顧客元帳_期間消費税" WHERE %1)").arg(kPeriodTax),
        {customer}).toString();
    db.exec(QStringLiteral(R"(DELETE FROM "顧客元帳" WHERE %1)").arg(kPeriodTax), {customer});

    QSqlQuery days = db.exec(QStringLiteral(
        R"(SELECT DISTINCT substr("日付", 1, 10) FROM "顧客元帳"
           WHERE "顧客コード" = ? AND %1
           ORDER BY 1)").arg(kInvoiceTaxed),
        {customer});
    std::vector<BillingPeriod> periods;
    while (db.next(days)) {
        const auto day = dateFromText(days.value(0).toString());
        if (!day) continue;
        const BillingPeriod p = BillingPeriodOf(*day, closingDay);
        if (periods.empty() || !(periods.back() == p)) periods.push_back(p);
    }
    days.finish();
    for (const BillingPeriod& p : periods) Calc期間消費税(db, company, customer, p, mode);
    if (!periods.empty()) {
        const QString first = dateText(periods.front().from) + QStringLiteral(" 00:00:00");
        if (earliest.isEmpty() || first < earliest) earliest = first;
    }
    if (!earliest.isEmpty()) Calc残高(db, customer, earliest);
}

Exact GetZeiPer(const QString& date, const CompanySettings& company) { return Get税率(date, company); }

QDate Get次回締日(const QDate& date, int k)
{
    if (!date.isValid()) return {};
    return BillingPeriodOf(date, k).to;
}

QString Get次回締日(const QString& date, int k)
{
    if (date.isEmpty()) return QString();
    const auto d = dateFromText(date);
    if (!d) return QString();
    return dateText(Get次回締日(*d, k));
}

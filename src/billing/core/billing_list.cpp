#include "billing_list.h"

#include "clock.h"
#include "dates.h"
#include "db.h"

#include <QSqlQuery>
#include <cmath>

ClosingDayInput Parse締日(const QString& text)
{
    ClosingDayInput r;
    const QString t = text.trimmed();
    if (t.isEmpty()) return r;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::floor(v) < 0 || std::floor(v) > 31) {
        r.valid = false;
        return r;
    }
    r.day = static_cast<int>(std::floor(v));
    return r;
}

void Fill請求期間(std::optional<int> closingDay, std::optional<QDate>& from, std::optional<QDate>& to,
                 const QDate& today)
{
    const QDate day = today.isValid() ? today : Clock::today();
    if (!closingDay) {
        if (!from) from = QDate(day.year(), day.month(), 1);
        if (!to) to = QDate(day.year(), day.month(), day.daysInMonth());
        return;
    }
    if (from || to) return;
    const PeriodTexts p = LastCompletedPeriod(closingDay, day);
    from = dateFromText(p.from);
    to = dateFromText(p.to);
}

int Calc請求一覧(Db& work, const BillingListQuery& query)
{
    QString selected;
    QVariantList params{dateText(query.終了日) + QStringLiteral(" 23:59:59")};
    if (!query.締日) {
        selected = QStringLiteral("1");
    } else if (*query.締日 == 31) {
        // The customers whose periods close at the month's end
        // (EffectiveClosingDay) but for a stored 0, which has a list of its
        // own: no closing day, 31, and any stored value that is no day from
        // 0 to 30 (45, -1, a text). Each customer is in one list only, so
        // that running both lists never bills anyone twice.
        selected = QStringLiteral(R"((c."締日" IS NULL OR NOT (c."締日" BETWEEN 0 AND 30)))");
    } else {
        selected = QStringLiteral(R"(c."締日" = ?)");
        params << *query.締日;
    }
    // Per customer one step down the ledger's customer index from the end
    // of the period to the latest row that has a balance (rows of a memo
    // line or of no amount carry none); rowid settles rows equal in every key.
    const QString sql = QStringLiteral(R"(
INSERT INTO "w請求一覧" ("prn", "code", "名称", "住所1", "電話番号", "金額")
SELECT 0, code, "名称", "住所1", "電話番号", balance
FROM (SELECT c."code" AS code, c."名称", c."住所1", c."電話番号",
             (SELECT l."残高" FROM d."顧客元帳" AS l
              WHERE l."顧客コード" = c."code" AND l."日付" <= e.until AND l."残高" IS NOT NULL
              ORDER BY l."日付" DESC, l."伝票番号" DESC, l."伝票区分" DESC, l."行番号" DESC, l.rowid DESC
              LIMIT 1) AS balance
      FROM (SELECT ? AS until) AS e, d."顧客マスタ" AS c
      WHERE %1)
WHERE balance <> 0
ORDER BY code)")
                            .arg(selected);
    int count = 0;
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w請求一覧")"));
        QSqlQuery q = work.exec(sql, params);
        count = q.numRowsAffected();
    });
    return count;
}

void Clear請求一覧Work(Db& work)
{
    work.transaction([&] { work.exec(QStringLiteral(R"(DELETE FROM "w請求一覧")")); });
}

void OnOff請求一覧Work(Db& work, bool on)
{
    work.transaction([&] { work.exec(QStringLiteral(R"(UPDATE "w請求一覧" SET "prn" = ?)"), {dbBool(on)}); });
}

std::vector<BillingListRow> Read請求一覧Work(Db& work)
{
    std::vector<BillingListRow> rows;
    QSqlQuery q = work.exec(QStringLiteral(
        R"(SELECT "prn", "code", "名称", "住所1", "電話番号", "金額" FROM "w請求一覧" ORDER BY rowid)"));
    auto text = [&](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    while (work.next(q)) {
        BillingListRow r;
        r.prn = dbOn(q.value(0));
        r.code = q.value(1).toLongLong();
        r.名称 = text(2);
        r.住所1 = text(3);
        r.電話番号 = text(4);
        r.金額 = Currency::fromDb(q.value(5)).value_or(Currency());
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<CustomerCode> Ticked請求一覧(Db& work)
{
    std::vector<CustomerCode> codes;
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "code" FROM "w請求一覧" WHERE "prn" <> 0 ORDER BY rowid)"));
    while (work.next(q)) codes.push_back(q.value(0).toLongLong());
    return codes;
}

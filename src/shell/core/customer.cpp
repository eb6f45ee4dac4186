#include "customer.h"

#include "dates.h"
#include "db.h"
#include "money_limits.h"
#include "shared_state.h"
#include "write_guard.h"

bool Read顧客情報(const QString& key)
{
    const bool byCode = key == QStringLiteral("code");
    const bool byName = key == QStringLiteral("名称");
    if (!byCode && !byName) return true;
    // A failed read tells the operator and changes none of the values, so
    // that nothing is written on the strength of a customer not read.
    return RunRead(QStringLiteral("顧客マスタ"), [&] {
        Db db = Db::open(G.gDataFile, DbKind::Data);
        QSqlQuery q = byCode
            ? db.exec(QStringLiteral(R"(SELECT * FROM "顧客マスタ" WHERE "code" = ?)"), {G.g顧客コード})
            : db.exec(QStringLiteral(R"(SELECT * FROM "顧客マスタ" WHERE "名称" = ? ORDER BY rowid LIMIT 1)"),
                      {G.g顧客名称});
        if (!db.next(q)) {
            G.g顧客コード = 0;
            return;
        }
        auto text = [&](const char16_t* f) { return q.value(QString::fromUtf16(f)).toString(); };
        // A Null or empty text takes the company's setting.
        auto orCompany = [&](const char16_t* f, const QString& company) {
            const QString t = text(f);
            return t.isEmpty() ? company : t;
        };
        const QVariant code = q.value(QStringLiteral("code"));
        if (!code.isNull()) G.g顧客コード = code.toLongLong();
        G.g顧客名称 = text(u"名称");
        G.g顧客住所1 = text(u"住所1");
        G.g顧客ふりがな = text(u"ふりがな");
        G.g顧客郵便番号 = text(u"郵便番号");
        G.g顧客電話番号 = text(u"電話番号");
        G.g顧客住所2 = text(u"住所2");
        G.g顧客税区分 = orCompany(u"税区分", G.g自社税区分);
        G.g顧客税処理 = orCompany(u"税処理", G.g自社税処理);
        G.g顧客税端数 = orCompany(u"税端数", G.g自社税端数);
        G.g顧客敬称 = text(u"敬称");
        // A stored day outside 0 to 31 closes at the month's end, as 0 does
        // (EffectiveClosingDay); it is not wrapped round into another day.
        const qlonglong closingDay = q.value(QStringLiteral("締日")).toLongLong();
        G.g顧客締日 = static_cast<std::int16_t>(closingDay >= 0 && closingDay <= 31 ? closingDay : 0);
        // Only a Null quick-list setting takes the company's; an empty one stays empty.
        const QVariant quick = q.value(QStringLiteral("クイック読込"));
        G.g顧客クイック読込 = quick.isNull() ? G.g自社クイック読込 : quick.toString();
    });
}

Currency Get前回残高(Db& db, CustomerCode customerCode, const QDateTime& moment)
{
    const QVariant v = db.scalar(QStringLiteral(
        R"(SELECT "残高" FROM "顧客元帳" WHERE "顧客コード" = ? AND "日付" < ? AND "残高" IS NOT NULL
           ORDER BY "日付" DESC, "伝票番号" DESC, "伝票区分" DESC, "行番号" DESC LIMIT 1)"),
        {customerCode, dateTimeText(moment)});
    if (!v.isValid() || v.isNull()) return Currency();
    // A balance that is no whole number of the stored form (a floating value
    // an overflowing sum once left) is not taken for 0.
    const auto balance = Currency::fromDb(v);
    if (!balance) throw DbError(DbFault::OutOfRange, MoneyLimits::balanceBeyondReason(customerCode));
    return *balance;
}

std::optional<Currency> Get前回残高(CustomerCode customerCode, const QDateTime& moment)
{
    std::optional<Currency> balance;
    RunRead(QStringLiteral("顧客元帳"), [&] {
        Db db = Db::open(G.gDataFile, DbKind::Data);
        balance = Get前回残高(db, customerCode, moment);
    });
    return balance;
}

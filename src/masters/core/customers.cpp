#include "customers.h"

#include "counters.h"
#include "db.h"
#include "shared_state.h"

namespace {
const QString kListFields = QStringLiteral(R"("code", "名称", "ふりがな", "郵便番号", "住所1", "住所2", "電話番号", "敬称")");

QVariant optInt(const std::optional<int>& v) { return v ? QVariant(*v) : dbNullInt(); }
}  // namespace

int Read顧客一覧(const QString& order)
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.attach(G.gDataFile, QStringLiteral("d"), DbKind::Data);
    const bool byReading = order == QStringLiteral("ふりがな");
    const QString orderBy = byReading ? QStringLiteral(R"("ふりがな" COLLATE KANA, rowid)") : QStringLiteral(R"("code")");
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w顧客一覧")"));
        work.exec(QStringLiteral(R"(INSERT INTO "w顧客一覧" (%1) SELECT %1 FROM d."顧客マスタ" ORDER BY %2)").arg(kListFields, orderBy));
    });
    return work.scalar(QStringLiteral(R"(SELECT count(*) FROM "w顧客一覧")")).toInt();
}

void Clear顧客一覧Work()
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.transaction([&] { work.exec(QStringLiteral(R"(DELETE FROM "w顧客一覧")")); });
}

void OnOff顧客リスト(bool on)
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.transaction([&] { work.exec(QStringLiteral(R"(UPDATE "w顧客一覧" SET "チェック" = ?)"), {dbBool(on)}); });
}

std::optional<CustomerRecord> ReadCustomer(std::int32_t code)
{
    Db data = Db::open(G.gDataFile, DbKind::Data);
    QSqlQuery q = data.exec(QStringLiteral(R"(SELECT * FROM "顧客マスタ" WHERE "code" = ?)"), {code});
    if (!q.next()) return std::nullopt;
    auto t = [&](const char16_t* f) { return q.value(QString::fromUtf16(f)).toString(); };
    auto n = [&](const char16_t* f) -> std::optional<int> {
        const QVariant v = q.value(QString::fromUtf16(f));
        return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
    };
    CustomerRecord c;
    c.code = q.value(QStringLiteral("code")).toInt();
    c.名称 = t(u"名称");
    c.ふりがな = t(u"ふりがな");
    c.郵便番号 = t(u"郵便番号");
    c.住所1 = t(u"住所1");
    c.住所2 = t(u"住所2");
    c.電話番号 = t(u"電話番号");
    c.敬称 = t(u"敬称");
    // Null settings are told apart from empty ones by a null QString.
    auto keepNull = [&](const char16_t* f) {
        const QVariant v = q.value(QString::fromUtf16(f));
        return v.isNull() ? QString() : v.toString();
    };
    c.税区分 = keepNull(u"税区分");
    c.税端数 = keepNull(u"税端数");
    c.税処理 = keepNull(u"税処理");
    c.クイック読込 = keepNull(u"クイック読込");
    c.支払月 = keepNull(u"支払月");
    c.締日 = n(u"締日");
    c.支払日 = n(u"支払日");
    return c;
}

void SaveCustomer(const CustomerRecord& c)
{
    Db data = Db::open(G.gDataFile, DbKind::Data);
    data.transaction([&] {
        data.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" = ?)"), {c.code});
        data.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称", "住所1", "住所2", "敬称", "電話番号", "郵便番号",
                                    "ふりがな", "税区分", "税端数", "税処理", "クイック読込", "締日", "支払日", "支払月")
                                    VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
                  {c.code, dbStr(c.名称), dbStr(c.住所1), dbStr(c.住所2), dbStr(c.敬称), dbStr(c.電話番号), dbStr(c.郵便番号),
                   dbStr(c.ふりがな), dbStr(c.税区分), dbStr(c.税端数), dbStr(c.税処理), dbStr(c.クイック読込),
                   optInt(c.締日), optInt(c.支払日), dbText(c.支払月)});
        Exec採番(data, QStringLiteral("顧客コード"), QStringLiteral("Set"), c.code);
    });
}

CustomerDeletion DeleteTickedCustomers()
{
    Db data = Db::open(G.gDataFile, DbKind::Data);
    data.attach(G.gWorkFile, QStringLiteral("w"), DbKind::Work);
    CustomerDeletion out;
    data.transaction([&] {
        QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "code", "名称" FROM w."w顧客一覧" WHERE "チェック" <> 0 ORDER BY rowid)"));
        QList<std::pair<qint64, QString>> ticked;
        while (q.next()) ticked.append({q.value(0).toLongLong(), q.value(1).toString()});
        for (const auto& [code, name] : ticked) {
            // A customer the ledger or an estimate still names stays: the
            // next new customer (highest code plus one) would inherit them.
            const bool used =
                data.scalar(QStringLiteral(R"(SELECT 1 FROM "顧客元帳" WHERE "顧客コード" = ? LIMIT 1)"), {code}).isValid()
                || data.scalar(QStringLiteral(R"(SELECT 1 FROM "見積書ヘッダ" WHERE "顧客コード" = ? LIMIT 1)"), {code}).isValid()
                || data.scalar(QStringLiteral(R"(SELECT 1 FROM "見積書" WHERE "顧客コード" = ? LIMIT 1)"), {code}).isValid();
            if (used) {
                out.refused << name;
                continue;
            }
            data.exec(QStringLiteral(R"(DELETE FROM "顧客マスタ" WHERE "code" = ?)"), {code});
            out.deleted << name;
        }
    });
    return out;
}

/*
 * Keeps the document counters as maxima in the first row of 自社情報, one field per kind. Exec採番 on an
 * open Db does the work: "Get" reads the stored maximum and offers the next number, while "Set"
 * raises the maximum inside a transaction. The Book overload opens the data file itself and wraps
 * only "Get" in RunRead.
 */
#include "counters.h"

#include "db.h"
#include "messages.h"
#include "shared_state.h"
#include "write_guard.h"

#include <optional>

namespace {

// Gives the 自社情報 field that holds a kind's maximum, or nothing for an unlisted kind, which Exec採番
// answers with empty text.
std::optional<QString> counterField(const QString& kind)
{
    static const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("顧客コード"), QStringLiteral("顧客番号MAX")},
        {QStringLiteral("仕入先コード"), QStringLiteral("仕入先番号MAX")},
        {QStringLiteral("売伝番号"), QStringLiteral("売上伝票番号MAX")},
        {QStringLiteral("見積書番号"), QStringLiteral("見積書番号MAX")},
        {QStringLiteral("発注伺番号"), QStringLiteral("発注伺番号MAX")},
        {QStringLiteral("支払伺番号"), QStringLiteral("支払伺番号MAX")},
    };
    for (const auto& [k, f] : fields)
        if (k == kind) return f;
    return std::nullopt;
}

// A whole number given as a number or as its text.
std::optional<qint64> wholeNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    bool ok = false;
    if (v.typeId() == QMetaType::QString) {
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional(n) : std::nullopt;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // A fractional value fails this round trip (12.5 becomes 12, and 12 is not 12.5), so "Set"
        // stores nothing for it.
        if (d != static_cast<double>(static_cast<qint64>(d))) return std::nullopt;
        return static_cast<qint64>(d);
    }
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

}  // namespace

QString counterRefusalReason()
{
    return QStringLiteral("自社情報（消費税の設定と伝票番号）を読み込めていないため、番号を記録できません。"
                          "メインメニューを開き直すと自社情報を読み込み直します。");
}

QVariant Exec採番(Db& db, const CompanySettings& company, const QString& kind, const QString& op, const QVariant& value)
{
    const QString empty = QStringLiteral("");
    const auto field = counterField(kind);
    const bool get = op == QStringLiteral("Get");
    const bool set = op == QStringLiteral("Set");
    if (!field || (!get && !set)) return empty;
    // A number is only recorded under the settings of this data file: the
    // save that records it must fail whole while they are not loaded.
    if (set && !company.g自社情報Loaded) throw DbError(DbFault::Other, counterRefusalReason());

    // Only the first row by rowid counts as the company record. A table without rows gives empty
    // text for both "Get" and "Set".
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT rowid, %1 FROM "自社情報" ORDER BY rowid LIMIT 1)").arg(Db::ident(*field)));
    if (!db.next(q)) return empty;
    const qint64 row = q.value(0).toLongLong();
    const QVariant stored = q.value(1);
    // Empty text counts as no maximum, so "Get" gives 1 and any whole "Set" value is stored.
    const bool none = stored.isNull() || stored.toString().isEmpty();

    // For example, a stored 41 gives 42, and nothing is written.
    if (get) return none ? qint64(1) : stored.toLongLong() + 1;

    const auto given = wholeNumber(value);
    if (!given) return empty;
    // For example, with 41 stored, "Set" 40 leaves 41, while "Set" 42 stores 42.
    if (none || *given > stored.toLongLong()) {
        db.transaction([&] {
            db.exec(QStringLiteral(R"(UPDATE "自社情報" SET %1 = ? WHERE rowid = ?)").arg(Db::ident(*field)),
                    {*given, row});
        });
    }
    return empty;
}

QVariant Exec採番(const Book& book, const CompanySettings& company, const QString& kind, const QString& op,
                  const QVariant& value)
{
    if (op == QStringLiteral("Get")) {
        // A failed read offers no number: the screen's number box stays empty.
        QVariant number = QStringLiteral("");
        RunRead(kind, [&] {
            Db db = book.openData();
            number = Exec採番(db, company, kind, op, value);
        });
        return number;
    }
    // "Set" runs outside RunRead, so a failure to open or write propagates as DbError to the
    // caller's save.
    Db db = book.openData();
    return Exec採番(db, company, kind, op, value);
}

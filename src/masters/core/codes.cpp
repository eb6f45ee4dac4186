#include "codes.h"

#include "db.h"
#include "shared_state.h"

#include <QCryptographicHash>
#include <QMap>

namespace {

QByteArray kindDigest(Db& data, const QString& kind)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "code", "sname" FROM "コードマスタ" WHERE "kcode" = ? ORDER BY rowid)"), {kind});
    while (q.next()) {
        h.addData(q.value(0).toString().toUtf8() + '\x01');
        h.addData(q.value(1).isNull() ? QByteArrayLiteral("\x02N") : QByteArrayLiteral("\x02V") + q.value(1).toString().toUtf8());
    }
    return h.result();
}

// The slots of the work table in order, up to the first without a code.
QList<std::pair<QString, QVariant>> workSlots(Db& work)
{
    QList<std::pair<QString, QVariant>> slotList;
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "code", "sname" FROM "wコードマスタ" ORDER BY "行番号")"));
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (code.isEmpty()) break;
        slotList.append({code, q.value(1)});
    }
    return slotList;
}

}  // namespace

const QStringList& codeKinds()
{
    static const QStringList kinds = {QStringLiteral("単位"), QStringLiteral("担当"), QStringLiteral("敬称"),
                                      QStringLiteral("メモ"), QStringLiteral("入金金種"), QStringLiteral("見積ランク"),
                                      QStringLiteral("支払条件"), QStringLiteral("有効期限"), QStringLiteral("受渡場所")};
    return kinds;
}

void Clearコード明細()
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "wコードマスタ")"));
        work.exec(QStringLiteral(R"(INSERT INTO "wコードマスタ" ("code", "チェック")
                                    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)
                                    SELECT printf('%02d', i), 0 FROM n ORDER BY i)"));
    });
}

bool Readコードマスタ(const QString& kind, CodeKindCopy& copy)
{
    Clearコード明細();
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.attach(G.gDataFile, QStringLiteral("d"), DbKind::Data);
    bool any = false;
    work.transaction([&] {
        any = work.scalar(QStringLiteral(R"(SELECT 1 FROM d."コードマスタ" WHERE "kcode" = ? LIMIT 1)"), {kind}).isValid();
        work.exec(QStringLiteral(R"(UPDATE "wコードマスタ" SET "sname" =
                                      (SELECT c."sname" FROM d."コードマスタ" c WHERE c."kcode" = ? AND c."code" = "wコードマスタ"."code"
                                       ORDER BY c.rowid LIMIT 1))"),
                  {kind});
    });
    copy.kind = kind;
    copy.storedDigest = kindDigest(work, kind);
    copy.loaded.clear();
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "code", "sname" FROM "wコードマスタ")"));
    while (q.next()) copy.loaded.insert(q.value(0).toString(), q.value(1).isNull() ? QString() : q.value(1).toString());
    return any;
}

void SaveCodeKindOverwrite(const QString& kind)
{
    Db data = Db::open(G.gDataFile, DbKind::Data);
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    const auto slotList = workSlots(work);
    data.transaction([&] {
        data.exec(QStringLiteral(R"(DELETE FROM "コードマスタ" WHERE "kcode" = ?)"), {kind});
        for (const auto& [code, name] : slotList)
            data.exec(QStringLiteral(R"(INSERT INTO "コードマスタ" ("kcode", "code", "sname") VALUES (?, ?, ?))"),
                      {kind, code, name.isNull() || name.toString().isEmpty() ? dbNullText() : name});
    });
}

void SaveCodeKindKeepingBoth(const QString& kind, const CodeKindCopy& copy, const QSet<QString>& editedSlots)
{
    Db data = Db::open(G.gDataFile, DbKind::Data);
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    const auto slotList = workSlots(work);
    // What is stored now, slot by slot.
    QMap<QString, QString> stored;
    {
        QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "code", "sname" FROM "コードマスタ" WHERE "kcode" = ?)"), {kind});
        while (q.next()) stored.insert(q.value(0).toString(), q.value(1).isNull() ? QString() : q.value(1).toString());
    }
    QMap<QString, QString> result;
    QStringList displaced;
    for (const auto& [code, name] : slotList) {
        const QString mine = name.isNull() ? QString() : name.toString();
        const QString theirs = stored.value(code);
        const bool changedElsewhere = theirs != copy.loaded.value(code);
        if (editedSlots.contains(code)) {
            result.insert(code, mine);
            if (changedElsewhere && !theirs.isEmpty() && theirs != mine) displaced << theirs;
        } else {
            result.insert(code, changedElsewhere ? theirs : mine);
        }
    }
    for (const QString& name : displaced) {
        if (std::find(result.cbegin(), result.cend(), name) != result.cend()) continue;
        for (auto it = result.begin(); it != result.end(); ++it)
            if (it.value().isEmpty()) {
                it.value() = name;
                break;
            }
    }
    data.transaction([&] {
        data.exec(QStringLiteral(R"(DELETE FROM "コードマスタ" WHERE "kcode" = ?)"), {kind});
        for (const auto& [code, name] : slotList) {
            const QString v = result.value(code);
            data.exec(QStringLiteral(R"(INSERT INTO "コードマスタ" ("kcode", "code", "sname") VALUES (?, ?, ?))"),
                      {kind, code, v.isEmpty() ? dbNullText() : QVariant(v)});
        }
    });
}

bool CodeKindChangedElsewhere(const CodeKindCopy& copy)
{
    Db data = Db::open(G.gDataFile, DbKind::Data);
    return kindDigest(data, copy.kind) != copy.storedDigest;
}

bool AnyCodeSlotNamed()
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    return work.scalar(QStringLiteral(R"(SELECT 1 FROM "wコードマスタ" WHERE "sname" IS NOT NULL AND "sname" <> '' LIMIT 1)")).isValid();
}

bool EmptyTickedCodeSlots()
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    bool any = false;
    work.transaction([&] {
        any = work.scalar(QStringLiteral(R"(SELECT 1 FROM "wコードマスタ" WHERE "チェック" <> 0 LIMIT 1)")).isValid();
        work.exec(QStringLiteral(R"(UPDATE "wコードマスタ" SET "sname" = NULL WHERE "チェック" <> 0)"));
    });
    return any;
}

/*
 * Moves one kind of the code table between the stored rows and the 30 slots of the work table, and
 * answers questions about those slots. ClearCodeSlots refills the slots. LoadCodeKind copies the
 * stored names into the slots whose code matches, and records the counter and the loaded names in
 * a CodeKindCopy. SaveCodeKind checks that counter, then writes the slots back, either as they
 * stand or merged with what is stored. writeKind replaces every stored row of the kind. Functions
 * taking a Book open the work file on its own, where the table is unqualified.
 */
#include "codes.h"

#include "db.h"
#include "shared_state.h"

#include <QMap>

namespace {

// For example, the kind "単位" gives the subject "コードマスタ/単位".
QString counterSubject(const QString& kind) { return QStringLiteral("コードマスタ/") + kind; }

// The slots of the work table in order, up to the first without a code.
QList<std::pair<QString, QVariant>> workSlots(Db& data)
{
    QList<std::pair<QString, QVariant>> slotList;
    QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "code", "sname" FROM w."wコードマスタ" ORDER BY "行番号")"));
    while (data.next(q)) {
        const QString code = q.value(0).toString();
        // A null code converts to an empty string too, and it ends the list. Slots after such a
        // gap are never returned, so neither save mode writes them.
        if (code.isEmpty()) break;
        slotList.append({code, q.value(1)});
    }
    return slotList;
}

void writeKind(Db& data, const QString& kind, const QList<std::pair<QString, QVariant>>& rows)
{
    // Deleting first and then inserting one row per pair leaves the kind holding exactly the given
    // list. A null or empty name is stored as Null.
    data.exec(QStringLiteral(R"(DELETE FROM main."コードマスタ" WHERE "kcode" = ?)"), {kind});
    for (const auto& [code, name] : rows)
        data.exec(QStringLiteral(R"(INSERT INTO main."コードマスタ" ("kcode", "code", "sname") VALUES (?, ?, ?))"),
                  {kind, code, name.isNull() || name.toString().isEmpty() ? dbNullText() : name});
}

}  // namespace

const QStringList& codeKinds()
{
    static const QStringList kinds = {QStringLiteral("単位"), QStringLiteral("担当"), QStringLiteral("敬称"),
                                      QStringLiteral("メモ"), QStringLiteral("入金金種"), QStringLiteral("見積ランク"),
                                      QStringLiteral("支払条件"), QStringLiteral("有効期限"), QStringLiteral("受渡場所")};
    return kinds;
}

void ClearCodeSlots(Db& db)
{
    // Unqualified: the work file itself, or the work file attached to the data file.
    db.exec(QStringLiteral(R"(DELETE FROM "wコードマスタ")"));
    // The recursive count runs from 1 to 30, and printf pads each number to two digits: 7 becomes
    // "07". Each slot starts unticked and without a name.
    db.exec(QStringLiteral(R"(INSERT INTO "wコードマスタ" ("code", "チェック")
                                WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)
                                SELECT printf('%02d', i), 0 FROM n ORDER BY i)"));
}

void Clearコード明細(const Book& book)
{
    Db work = book.openWork();
    // Clearing and refilling happen in one transaction, so the table is never left half filled.
    work.transaction([&] { ClearCodeSlots(work); });
}

qint64 CodeKindCounter(Db& data, const QString& kind)
{
    // A subject with no row gives an invalid value, and that converts to 0.
    return data.scalar(QStringLiteral(R"(SELECT "counter" FROM main."ChangeCounter" WHERE "subject" = ?)"), {counterSubject(kind)})
        .toLongLong();
}

QStringList ReadCodeNames(Db& data, const QString& kind)
{
    QStringList names;
    // The table is unqualified, so it reads the data file's table. Empty strings are still
    // returned. Codes sort as text, which the zero padding turns into slot order.
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "sname" FROM "コードマスタ" WHERE "kcode" = ? AND "sname" IS NOT NULL ORDER BY "code")"),
        {kind});
    while (data.next(q)) names << q.value(0).toString();
    return names;
}

bool LoadCodeKind(Db& data, const QString& kind, CodeKindCopy& copy)
{
    // Clearing first removes any names left from the kind loaded before.
    ClearCodeSlots(data);
    const bool any = data.scalar(QStringLiteral(R"(SELECT 1 FROM main."コードマスタ" WHERE "kcode" = ? LIMIT 1)"), {kind}).isValid();
    // Each slot takes the stored name of its code, or Null when there is none. When several stored
    // rows share a code, the one with the lowest rowid wins.
    data.exec(QStringLiteral(R"(UPDATE w."wコードマスタ" SET "sname" =
                                  (SELECT c."sname" FROM main."コードマスタ" AS c WHERE c."kcode" = ? AND c."code" = "wコードマスタ"."code"
                                   ORDER BY c.rowid LIMIT 1))"),
              {kind});
    copy.kind = kind;
    copy.counter = CodeKindCounter(data, kind);
    copy.loaded.clear();
    // Every slot is kept, empty ones as a null QString, so a save can tell a slot emptied
    // elsewhere from one left untouched.
    QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "code", "sname" FROM w."wコードマスタ")"));
    while (data.next(q)) copy.loaded.insert(q.value(0).toString(), q.value(1).isNull() ? QString() : q.value(1).toString());
    return any;
}

bool Readコードマスタ(const Book& book, const QString& kind, CodeKindCopy& copy)
{
    Db data = OpenDataWithWork(book);
    CodeKindCopy read;
    // The kind is loaded into a local copy inside one transaction, so the counter and the names
    // belong together. The caller's copy is replaced only after the transaction has returned.
    const bool any = data.transaction([&] { return LoadCodeKind(data, kind, read); });
    copy = read;
    return any;
}

SaveOutcome SaveCodeKind(Db& data, const CodeKindCopy& copy, SaveMode mode, qint64 expectedCounter,
                         const QSet<QString>& editedSlots)
{
    // If the counter has moved, nothing is written.
    if (CodeKindCounter(data, copy.kind) != expectedCounter) return SaveOutcome::ChangedMeanwhile;
    const auto slotList = workSlots(data);
    if (mode == SaveMode::Overwrite) {
        writeKind(data, copy.kind, slotList);
        return SaveOutcome::Saved;
    }
    // What is stored now, slot by slot.
    QMap<QString, QString> stored;
    {
        // The stored names are keyed by code. A code with no stored row reads back as an empty
        // string through value().
        QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "code", "sname" FROM main."コードマスタ" WHERE "kcode" = ?)"), {copy.kind});
        while (data.next(q)) stored.insert(q.value(0).toString(), q.value(1).isNull() ? QString() : q.value(1).toString());
    }
    QMap<QString, QString> result;
    QStringList displaced;
    for (const auto& [code, name] : slotList) {
        const QString mine = name.isNull() ? QString() : name.toString();
        const QString theirs = stored.value(code);
        // The test compares what is stored now with what was loaded. Null and empty QStrings
        // compare equal here.
        const bool changedElsewhere = theirs != copy.loaded.value(code);
        // For example, slot "03" was loaded as "A", the operator made it "B", and another user
        // stored "C". The result is "B", and "C" is set aside to be placed elsewhere.
        if (editedSlots.contains(code)) {
            result.insert(code, mine);
            if (changedElsewhere && !theirs.isEmpty() && theirs != mine) displaced << theirs;
        } else {
            // A slot the operator did not edit takes the stored name when it changed elsewhere,
            // and keeps its own otherwise.
            result.insert(code, changedElsewhere ? theirs : mine);
        }
    }
    for (const QString& name : displaced) {
        // A displaced name that already sits in some slot is not written a second time.
        if (std::find(result.cbegin(), result.cend(), name) != result.cend()) continue;
        // QMap iterates in code order, so the name goes to the lowest empty slot. When no slot is
        // empty, the name is not written.
        for (auto it = result.begin(); it != result.end(); ++it)
            if (it.value().isEmpty()) {
                it.value() = name;
                break;
            }
    }
    QList<std::pair<QString, QVariant>> rows;
    // The rows are rebuilt in the order of the work table. Each takes its merged name.
    for (const auto& slot : slotList) rows.append({slot.first, result.value(slot.first)});
    writeKind(data, copy.kind, rows);
    return SaveOutcome::Saved;
}

bool AnyCodeSlotNamed(const Book& book)
{
    Db work = book.openWork();
    // Only the work file is opened. LIMIT 1 makes this a plain test for existence.
    return work.scalar(QStringLiteral(R"(SELECT 1 FROM "wコードマスタ" WHERE "sname" IS NOT NULL AND "sname" <> '' LIMIT 1)")).isValid();
}

bool AnyCodeSlotTicked(const Book& book)
{
    Db work = book.openWork();
    return work.scalar(QStringLiteral(R"(SELECT 1 FROM "wコードマスタ" WHERE "チェック" <> 0 LIMIT 1)")).isValid();
}

QSet<QString> EmptyTickedCodeSlots(const Book& book)
{
    Db work = book.openWork();
    QSet<QString> codes;
    // Reading the codes and emptying the names share one transaction, so the returned codes are
    // exactly the slots emptied. The ticks stay set.
    work.transaction([&] {
        QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "code" FROM "wコードマスタ" WHERE "チェック" <> 0)"));
        while (work.next(q)) codes.insert(q.value(0).toString());
        work.exec(QStringLiteral(R"(UPDATE "wコードマスタ" SET "sname" = NULL WHERE "チェック" <> 0)"));
    });
    return codes;
}

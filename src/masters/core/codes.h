#pragma once
// The code table as its screen edits it: the 30 slots of one kind in the
// work table wコードマスタ, saved back as the whole kind.
//
// The database counts every change of a kind (ChangeCounter, subject
// "コードマスタ/<kind>"); the copy keeps the counter read with the slots, so
// that a save can tell whether the kind was changed elsewhere meanwhile.
// Functions that take Db& run on the data file with the work file attached as
// "w" (OpenDataWithWork) and join the caller's transaction. All throw DbError.
#include "products.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The kinds, in the order the screen offers them.
const QStringList& codeKinds();

// The kind a screen loaded: its name (empty: none loaded), the counter read
// with it and its names by slot as loaded (null: an empty slot).
struct CodeKindCopy {
    QString kind;
    qint64 counter = 0;
    QHash<QString, QString> loaded;
};

// Makes the work table hold the 30 empty slots "01" to "30".
void Clearコード明細(const Book& book);
void ClearCodeSlots(Db& db);   // on the work file, or the data file with the work file attached

// The kind's change counter as stored now (0 for a kind never counted).
qint64 CodeKindCounter(Db& data, const QString& kind);
// The named slots of a kind ("担当", "敬称", "単位", ...), in slot order.
QStringList ReadCodeNames(Db& data, const QString& kind);

// Loads the kind into the slots (a stored row whose code is not a slot is
// passed over); true when the kind has stored rows.
bool LoadCodeKind(Db& data, const QString& kind, CodeKindCopy& copy);
bool Readコードマスタ(const Book& book, const QString& kind, CodeKindCopy& copy);

// Saves the slots as the copy's kind when its counter is still
// expectedCounter. Overwrite: the kind's rows are replaced by the slots, in
// slot order, up to the first slot without a code. KeepBoth: the slots the
// operator edited are written; the others keep what is stored now, and a name
// registered elsewhere into a slot the operator also filled moves to the
// first free slot.
SaveOutcome SaveCodeKind(Db& data, const CodeKindCopy& copy, SaveMode mode, qint64 expectedCounter,
                         const QSet<QString>& editedSlots);

// True when some slot of the work table has a name.
bool AnyCodeSlotNamed(const Book& book);
// True when some slot of the work table is ticked.
bool AnyCodeSlotTicked(const Book& book);
// Empties the ticked slots of the work table; their codes come back.
QSet<QString> EmptyTickedCodeSlots(const Book& book);

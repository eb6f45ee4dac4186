#pragma once
// The code table as its screen edits it: the 30 slots of one kind in the
// work table wコードマスタ, saved back as the whole kind.
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The kinds, in the order the screen offers them.
const QStringList& codeKinds();

struct CodeKindCopy {
    QString kind;
    QByteArray storedDigest;          // the kind's stored rows when loaded
    QHash<QString, QString> loaded;   // slot code -> name as loaded (null: empty slot)
};

// Makes the work table hold the 30 empty slots "01" to "30".
void Clearコード明細();
// Loads the kind into the slots (a stored row whose code is not a slot is
// passed over); true when the kind has stored rows.
bool Readコードマスタ(const QString& kind, CodeKindCopy& copy);
// Replaces the kind's stored rows by the slots, in slot order, up to the
// first slot without a code. One transaction on the data file.
void SaveCodeKindOverwrite(const QString& kind);
// Saves the slots edited on the screen over what is stored now: slots the
// operator did not touch keep what was registered elsewhere meanwhile; a
// name registered elsewhere into a slot the operator also filled moves to
// the first free slot.
void SaveCodeKindKeepingBoth(const QString& kind, const CodeKindCopy& copy, const QSet<QString>& editedSlots);
bool CodeKindChangedElsewhere(const CodeKindCopy& copy);
// True when some slot of the work table has a name.
bool AnyCodeSlotNamed();
// Empties the ticked slots of the work table; false when none is ticked.
bool EmptyTickedCodeSlots();

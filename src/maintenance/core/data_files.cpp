/*
 * Edits the DbName registry in the main file as a vector of slots: reading every slot, giving the
 * first free slot a new data file made from a template, saving the titles together with
 * CurrentMDB, and freeing a slot along with its file. Each write builds a changed copy of the
 * slots, rewrites DbName from that copy in one transaction, and only after the commit replaces the
 * caller's vector, so a throw leaves both the table and the vector as they were.
 */
#include "data_files.h"

#include "data_folder.h"
#include "db.h"

#include <QFile>
#include <algorithm>
#include <QSqlQuery>

namespace {

void rewrite(Db& main, const std::vector<RegistrySlot>& registry)
{
    // Callers run this inside a transaction: the table is emptied and written back slot by slot,
    // and a free slot's file name is stored as dbNullText() rather than as its empty text.
    main.exec(QStringLiteral(R"(DELETE FROM "DbName")"));
    for (const RegistrySlot& s : registry)
        main.exec(QStringLiteral(R"(INSERT INTO "DbName" ("fno", "Title", "MDBName") VALUES (?, ?, ?))"),
                  {s.fno, s.title, s.free() ? dbNullText() : QVariant(s.fileName)});
}

}  // namespace

std::vector<RegistrySlot> ReadRegistrySlots(Db& main)
{
    std::vector<RegistrySlot> out;
    // rowid breaks ties, so slots sharing an fno keep their stored order; a file name read back as
    // null comes out empty, which makes the slot free.
    QSqlQuery q = main.exec(QStringLiteral(R"(SELECT "fno", "Title", "MDBName" FROM "DbName" ORDER BY "fno", rowid)"));
    while (main.next(q)) out.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

NewDataFile AddNewDataFile(Db& main, std::vector<RegistrySlot>& registry, const QString& dataDir,
                           const QString& templatePath)
{
    auto it = std::find_if(registry.begin(), registry.end(), [](const RegistrySlot& s) { return s.free(); });
    if (it == registry.end()) return {NewDataFileOutcome::NoFreeSlot, 0};
    if (!QFile::exists(templatePath)) return {NewDataFileOutcome::NoTemplate, 0};
    const QString name = dataFileNameForSlot(it->fno);
    // dataDir is joined to the name as it stands, so it must end with a separator.
    const QString path = dataDir + name;
    // An existing file is never overwritten; the slot's fno is returned with the outcome and
    // nothing is written.
    if (QFile::exists(path)) return {NewDataFileOutcome::AlreadyExists, it->fno};
    createDataFileFromTemplate(templatePath, path);
    std::vector<RegistrySlot> next = registry;
    // next is a copy of registry, so the iterator's offset into registry names the same slot in
    // next.
    RegistrySlot& slot = next[size_t(it - registry.begin())];
    slot.title = QStringLiteral("New Data");
    slot.fileName = name;
    try {
        main.transaction([&] { rewrite(main, next); });
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    registry = next;
    return {NewDataFileOutcome::Created, slot.fno};
}

QString SaveRegistryTitles(Db& main, const std::vector<RegistrySlot>& registry, const QString& currentFile)
{
    QString title;
    // The first used slot whose file name matches currentFile exactly, case included, gives the
    // title; with none, CurrentMDB's title is set empty.
    for (const RegistrySlot& s : registry)
        if (!s.free() && s.fileName == currentFile) {
            title = s.title;
            break;
        }
    main.transaction([&] {
        rewrite(main, registry);
        main.exec(QStringLiteral(R"(UPDATE "CurrentMDB" SET "currentDbTitle" = ?
                                    WHERE rowid = (SELECT rowid FROM "CurrentMDB" ORDER BY rowid LIMIT 1))"),
                  {title});
    });
    return title;
}

RemoveOutcome RemoveDataFile(Db& main, std::vector<RegistrySlot>& registry, int index, const QString& dataDir,
                             const QString& currentFile)
{
    if (index < 0 || index >= int(registry.size()) || registry[size_t(index)].free()) return RemoveOutcome::FreeSlot;
    const RegistrySlot& slot = registry[size_t(index)];
    // Compared without case, so a slot naming the current file in other letters is still refused
    // as in use.
    if (slot.fileName.compare(currentFile, Qt::CaseInsensitive) == 0) return RemoveOutcome::InUse;
    // Only a name that dataFileNameForSlot makes for this slot is ever deleted; any other name is
    // refused and no file is touched.
    if (slot.fileName != dataFileNameForSlot(slot.fno)) return RemoveOutcome::NotRegistryFile;
    const QString path = dataDir + slot.fileName;
    std::vector<RegistrySlot> next = registry;
    next[size_t(index)].title.clear();
    next[size_t(index)].fileName.clear();
    // The registry is written before the file is deleted, so a failed write leaves both the slot
    // and the file.
    main.transaction([&] { rewrite(main, next); });
    registry = next;
    QFile::remove(path);  // a file held open elsewhere stays; the slot is free all the same
    return RemoveOutcome::Removed;
}

#pragma once
// The registry of data files as the maintenance screen edits it: every slot
// of DbName in the main file, a new data file from the template in the first
// free slot, the titles, and the removal of a data file the registry made.
// Nothing here shows a window. Each write rewrites DbName whole in one
// transaction; throws DbError.
#include <QString>
#include <vector>

class Db;

struct RegistrySlot {
    int fno = 0;
    QString title;
    QString fileName;  // empty: a free slot
    bool free() const { return fileName.isEmpty(); }
    bool operator==(const RegistrySlot&) const = default;
};

// Every slot in fno order.
std::vector<RegistrySlot> ReadRegistrySlots(Db& main);

enum class NewDataFileOutcome { Created, NoFreeSlot, NoTemplate, AlreadyExists };
struct NewDataFile {
    NewDataFileOutcome outcome = NewDataFileOutcome::NoFreeSlot;
    int fno = 0;
};
// 新規作成: the first free slot of registry gets the file dataFileNameForSlot(fno)
// copied from templatePath into dataDir and the title "New Data"; DbName is
// rewritten from the slots (the titles typed so far go with it). The slots are
// updated in place. A copy is removed again when the registry write fails.
NewDataFile AddNewDataFile(Db& main, std::vector<RegistrySlot>& registry, const QString& dataDir,
                           const QString& templatePath);

// 登録: DbName rewritten from registry; CurrentMDB's title follows the title of
// the slot of currentFile. Returns that title (empty when no slot names it).
QString SaveRegistryTitles(Db& main, const std::vector<RegistrySlot>& registry, const QString& currentFile);

enum class RemoveOutcome { Removed, FreeSlot, InUse, NotRegistryFile };
// 行削除 of the slot at index: refused for a free slot, the data file in use,
// and a file name the registry does not make for that slot. Else the slot is
// freed (empty title), DbName rewritten, and the file in dataDir deleted (a
// file that cannot be deleted stays; the slot is free all the same).
RemoveOutcome RemoveDataFile(Db& main, std::vector<RegistrySlot>& registry, int index, const QString& dataDir,
                             const QString& currentFile);

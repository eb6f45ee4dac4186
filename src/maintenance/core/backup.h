#pragma once
// Saving the current data file to removable media (or a folder) and reading
// it back, and the copy of the data file or the main file to and from
// another disk: the work behind the tab "データコピー" of the maintenance
// screen. Nothing here shows a window. Every question to the operator goes
// through BackupCallbacks::ask, long work reports through
// BackupCallbacks::progress (the screen serves its event loop there, at
// least every 100 ms while work runs, and may stop it), and every run ends
// with a BackupResult that carries the words for the operator.
//
// Save (FDDBuckUp): the data file is copied through SQLite's online backup
// (never as a file while the book may be open), as one moment of it (a save
// by another program waits for the copy; a data file another program holds
// locked for writing past the busy timeout is refused as in use, as a
// copy-in refuses it), packed into the LHA archive
// "ozkdata.lzh" in a work folder beside the data file, and cut into parts of
// one floppy disk each with the control file "ktctl" (lha_volumes.h). On
// removable media every part goes on its own medium: the operator is asked
// for each (the question says that the medium's previous backup is
// replaced), the medium is checked, only the backup's own files on it
// (ozkdata.lzh, ktctl, kt_d001 …) are deleted, and each part is on the disk
// before the next medium is asked for. When the folder is not removable
// media, all parts go into it without asking between parts: the new set is
// written whole into a work folder inside it (".ozkwork-…", the control file
// last) and only then takes the place of the previous set, so that a save
// stopped, failing or killed before that leaves the previous set as it was.
// When the disk does not confirm the folder once the previous control file
// went or the new set has taken the previous one's place, the operator is
// told that the new set is there in place of the previous one, not
// confirmed on the disk. A data file that fails the check below is saved
// only when the operator says so.
//
// Restore (RestoreKT): the parts are joined in the work folder, the archive is
// unpacked there with its CRC checked, the file is checked (below) and
// brought up to date; only then does it take the place of
// the current data file, which stays aside until the new one is in place. An
// archive of another data file replaces the current one only when the
// operator agrees. "読込が終了しました。" comes only after all of that.
//
// Disk copy (SaveDataFileToHdd / ReadDataFileFromHdd): a whole database
// file, the source checked to be a file of the kind, copied through SQLite's
// backup into a work folder beside the source (one moment of the source, as
// a save's copy is, taken fast on the source's own disk: another program
// that saves into the source waits for that only, never for a slow target;
// a file with a rollback journal, so that nothing but the target is left
// beside it; where the data folder has no room for it, straight into the copy
// beside the target, another program unable to save until it is written,
// which the operator is told), then written beside the target and put in its
// place only when whole; a target without room for the file is refused
// before anything is written, saying where and how much room it needs; an existing target is replaced only when the operator agrees. A file read in is copied
// as it lies on disk, with the journal SQLite may have left beside it, into a
// work folder beside the target (the source's folder is only read), so that
// a save left unfinished there is rolled back as the program does when it
// opens a file; that copy must pass the check and is put in place. The copy
// is one moment of the source: it holds SQLite's shared lock on the source,
// and a source that another program changed meanwhile (its header, size or
// times, or a journal or log beside it that came, went or changed) is copied
// again a few times, then refused as in use (the operator told whether
// another program held it locked or changed it). A damaged file is copied
// out only when the operator says so.
//
// The check of a file saved, restored or read in (file_check.h): a database
// file of the kind (its application id), of a schema step this program
// knows, holding every table (with its columns, primary key and UNIQUE
// constraints), index and trigger that the schema steps up to its own step
// make, as they make them, and whole by SQLite's full integrity check (every
// page sound, every index agreeing with its table's rows). A refusal names
// what is wrong. A file with indexes, keys or columns the program cannot check (they need a
// collation or a function of another tool), or an index or trigger in the
// way of saving into a table of the program's, goes on, in every run, only
// when the operator agrees to the question that names them (a screenful,
// and how many more). The check's progress moves the bar, and a stop ends
// the check within a moment and the run with nothing changed. What is checked is
// always the run's own copy, by passes side by side: a file restored or read
// in before it is put in place; a save checks its copy of the data file
// while it packs it, and asks before it writes anything; a copy-out checks
// its copy beside the target, one moment of the data file, before it is put
// in place.
//
// A disk that fails a read, a write or a sync (EIO; SQLite words a read
// error as damage) is never taken for damage: the program's VFS knows which
// file the disk failed under (disk_watch.h), and the operator is told of a
// read or write error of the disk in a folder the operator knows: the data
// file's folder when the data file's disk failed, the target's folder for
// the copy-out's copy, the data folder for the run's own copies there (a
// save's, a restore's, a copy-in's); never a hidden work path, and that the
// current file is as it was. The runs' own steps on files (packing, writing
// the set's parts, joining them, the copy-in's copy, syncs) are told by the
// system's error number the same way: a full disk, a disk or folder that may
// not be written, a read or write error, with what is as it was (the data
// file; the previous set until the new one takes its place).
//
// What a run cut short by a crash leaves (work folders ".ozkwork-…", the old
// file put aside ".<name>.ozkold-…", an unfinished copy ".<name>.ozkcopy-…")
// is cleared by RemoveBackupLeftovers: at start-up in the data folder, and
// by every run in the folders it uses before it begins.
//
// A run leaves the current data file as it was unless it ends in Done. A
// stop through the progress (中止) is told with what stays as it was: the
// data file and the previous backup, the current file, the target. After a
// restore or a disk copy read in, the screen unloads the other screens and
// loads the settings again, as choosing another data file does.
#include "db.h"

#include <QString>
#include <functional>

enum class BackupStatus { Done, Cancelled, Failed };

struct BackupResult {
    BackupStatus status = BackupStatus::Failed;
    // The title and the text of the box that tells the operator how the run
    // ended: the completion message, or what failed and what to do. Stopped
    // through the progress (中止): that the run was stopped, and what stays
    // as it was (or, on removable media once parts were written, what does
    // not). Both empty when the operator answered a question Cancel (nothing
    // more is shown then).
    QString title;
    QString message;
    // The number of media of the backup set (save and restore).
    int media = 0;
    bool done() const { return status == BackupStatus::Done; }
};

// The questions a run asks. The texts come with each question.
enum class BackupQuestion {
    PrepareMedia,       // "n 枚のフロッピーディスクを準備してださい。"
    InsertMedium,       // "k/ n枚目のフロッピーディスクをセットしてください。"
    NoMedium,           // "フロッピーディスクがセットされていません。確認してください。"
    MediumNotWritable,  // "フロッピーディスクが書き込み可能ではありません。確認してください。"
    MediumFull,         // the medium has too little room for the part
    InsertFirstMedium,  // "販売管理OZKをバックアップしたフロッピーディスクの「1」をセットしてださい。"
    NotABackupMedium,   // "フロッピーディスクが違います。確認してください。"
    ConfirmMediaCount,  // "フロッピーディスクは n 枚です。よろしいですか。"
    WrongMedium,        // "これは k 枚目のフロッピーディスクではありません。確認してください。"
    OtherDataFile,      // the archive holds another data file than the current one
    ReplaceFile,        // the disk copy's target exists
    DamagedFile,        // the file to be saved or copied out fails the check
    UncheckedIndex,     // the file has indexes (keys, columns, triggers) that need another tool's collation or function
};

struct BackupAsk {
    BackupQuestion kind = BackupQuestion::PrepareMedia;
    QString title;
    QString text;
    int medium = 0;  // k, for questions about one medium
    int media = 0;   // n
    // The folder the medium is read or written in. For the questions about a
    // medium the screen may change it before answering OK (the next medium
    // mounted at another place); the run goes on there.
    QString folder;
};

struct BackupProgress {
    QString stage;  // what is being done, for the message line
    qint64 done = 0;
    qint64 total = 0;
};

struct BackupCallbacks {
    // Shows the question (OK and Cancel): true for OK. Unset: every question
    // is answered Cancel.
    std::function<bool(BackupAsk&)> ask;
    // Shows how far the work is; false stops it. Unset: the work runs on.
    std::function<bool(const BackupProgress&)> progress;
    // Called with the name of each step that changes a file on disk, before
    // the step (the program leaves it unset; tests cut a run short there).
    std::function<void(const QString& step)> checkpoint;
};

// Saves the data file at dataFile into folder: on removable media one part
// per medium with the questions above, else all parts into folder.
BackupResult FDDBuckUp(const QString& dataFile, const QString& folder, bool removable, const BackupCallbacks& cb);

// Reads the backup in folder (on removable media: one part per medium) back
// into dataFile.
BackupResult RestoreKT(const QString& dataFile, const QString& folder, bool removable, const BackupCallbacks& cb);

// Copies the database file source (the current data file for kind Data, the
// main file for Main) to target, a path the operator chose.
BackupResult SaveDataFileToHdd(const QString& source, DbKind kind, const QString& target, const BackupCallbacks& cb);

// Copies source, a file the operator chose that must be a file of kind, over
// target (the current data file or the main file), brought up to date.
BackupResult ReadDataFileFromHdd(const QString& source, DbKind kind, const QString& target, const BackupCallbacks& cb);

// Clears what a backup, restore or copy cut short left in folder: work
// folders are removed (a backup set whose taking the place of the previous
// one was cut short is first put in place); an old file put aside while a
// file was replaced goes back when that file is missing, else it is removed;
// unfinished copies are removed. Nothing else in the folder is touched, and
// what cannot be removed stays for the next time.
void RemoveBackupLeftovers(const QString& folder);

// The texts of the runs, for the screen and for tests.
inline constexpr const char16_t* kBackupSaveTitle = u"フロッピーディスクへの保存";
inline constexpr const char16_t* kBackupReadTitle = u"フロッピーディスクの読込";
inline constexpr const char16_t* kBackupCheckTitle = u"フロッピーディスクのチェック";
inline constexpr const char16_t* kBackupSaveDone = u"保存が終了しました。";
inline constexpr const char16_t* kBackupReadDone = u"読込が終了しました。";

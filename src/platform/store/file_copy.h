#pragma once
// The copy of an SQLite database file as it lies on disk, as one moment of
// it, while another program may be saving into it. It is knowledge of the
// engine (SQLite's locks and the headers of its files), beside Db.
//
// The file is copied with the rollback journal or the write-ahead log that
// SQLite may keep beside it, under the copy's names, so that SQLite opening
// the copy for writing rolls back a save left unfinished in the source, or
// takes in what the log holds, as it would in the source. The source is
// only read.
//
// What it guarantees: a copy taken is one moment of the source, the file
// and its journal or log as they lay together between two saves. A save by
// a program that keeps to SQLite's locks does not write into the file while
// it is copied (the copy holds SQLite's shared lock, as a reader does), and
// whatever other programs do, a copy during which the source, its journal or
// its log changed is not taken: it is made again a few times, and a source
// that a writer held locked or that changed at every try is not copied (and
// the caller is told which of the two kept it out). What it does not
// guarantee: that the moment is a sound file (a damaged source is copied as
// it is; the caller checks the copy).
//
// The lock belongs to the copy's own descriptor of the file. Closing it
// still ends the locks that SQLite connections of this process hold on the
// same file (POSIX locks belong to the process): copy a file that this
// process does not hold in a transaction meanwhile.
#include "progress.h"

#include <QString>
#include <stdexcept>

// How a copy as one moment ended. Unless it is Taken, nothing that the copy
// made is left under the copy's names.
enum class MomentCopy {
    Taken,    // the copy holds one moment of the source
    Locked,   // another program held SQLite's lock for writing on the source
              // at every try: nothing of it was read, and it need not have changed
    InUse,    // the source changed while it was read, at every try that a
              // writer's lock did not keep out
    Stopped,  // progress answered false
};

// A file of the copy could not be opened, read or written, or one of the
// copy's names was taken. Nothing that the copy made is left under the copy's
// names; a file that was there before is left as it was.
class FileCopyError : public std::runtime_error {
public:
    FileCopyError(const QString& action, const QString& path, const QString& reason, int systemError = 0);
    // What could not be done to the file, in the operator's words:
    // "開けません", "読み込めません", "作成できません" or "書き込めません".
    const QString& action() const { return action_; }
    // Whether that was a read of the file (opening it or reading it), else a
    // write (making it or writing it).
    bool reading() const;
    // The file, as the copy was given its path (the source's or the copy's,
    // or one of them with "-journal" or "-wal").
    const QString& path() const { return path_; }
    // What went wrong: the system's error number in the program's words
    // (systemErrorText), Qt's words when the system gave none; and the
    // number (errno; 0 when it gave none).
    const QString& reason() const { return reason_; }
    int systemError() const { return systemError_; }

private:
    QString action_;
    QString path_;
    QString reason_;
    int systemError_ = 0;
};

// Copies the database file at source, with the journal and the log beside
// it, to copyPath (and copyPath + "-journal" or "-wal"), as one moment of the
// source; copyPath and the names beside it must not be taken (when one is,
// FileCopyError "作成できません" names it and nothing is read). progress(done,
// total) is called as the work goes (bytes of a try's files, at most every
// 10 ms, and always at the first and the last byte of each try; (0, 1) while
// it waits between tries); when it answers false the copy stops. Throws
// FileCopyError.
MomentCopy copyAsOneMoment(const QString& source, const QString& copyPath, const ProgressFn& progress = {});

#pragma once
// What the disk did under SQLite, known where it happened.
//
// SQLite does not tell a disk that failed a read from a damaged file: its
// unix VFS answers EIO (and ERANGE, ENXIO) from a read with a code that
// reaches the program as SQLITE_CORRUPT, "database disk image is malformed",
// and inside its integrity and quick checks a page it could not read becomes
// a line of the result ("Page 55: unable to get the page", "failed to get
// page 55") while the statement succeeds. So the program does not guess it
// from SQLite's words: every connection of the process reads and writes its
// files through a VFS of the program's own, installed once as SQLite's
// default in front of the one that was default before. It passes every call
// through unchanged, but hands out no memory map of a file's pages (a read
// error under a map would end the program with a signal, not fail the read:
// every page of a database file, its journal and its log is read through
// xRead), and records each read, write, sync or
// truncation of a file that failed (a read cut short by the end of the file
// is not a failure), with the file and the system's error number, on the
// thread that did it (SQLite reads and writes on the thread that steps the
// statement).
//
// A DiskWatch marks a moment on the current thread and tells the first
// failure recorded on that thread since then: Db marks one where each
// statement starts (and each step of Db::next), and a failure of the
// statement that follows a recorded one is that disk failure (Db::failure).
//
// The lookup components are shared libraries with their own copy of this
// library: the VFS is registered once per process under one name, and every
// copy reads the records of the one registered, through the VFS itself.
#include <QString>
#include <cstdint>
#include <optional>

// What the disk failed to do.
enum class DiskOp { Read, Write, Sync };

struct DiskFailure {
    DiskOp op = DiskOp::Read;
    // The system's error number (EIO, ENOSPC, …); ENOSPC for a write SQLite
    // found cut short by a full disk.
    int error = 0;
    // The file that failed as SQLite opened it (a journal or a log among
    // them); empty for a temporary file of SQLite's own.
    QString file;
    // The database file it belongs to (the file itself for a database file;
    // a journal or a log counts as its database's), empty when none.
    QString databaseFile;

    // The disk is full (ENOSPC, EDQUOT).
    bool full() const;
    // SQLite's code for what failed: SQLITE_IOERR_READ, SQLITE_IOERR_WRITE or
    // SQLITE_IOERR_FSYNC, or SQLITE_FULL for a full disk.
    int sqliteCode() const;
    // The program's words for the error number (systemErrorText in db.h).
    QString systemWords() const;
};

// Makes the program's VFS SQLite's default for the rest of the process, in
// front of the default one found (once per process: a later call, from any
// copy of this library, finds it installed). Called before every connection
// the program opens.
void installDiskWatch();
// The name the VFS is registered under.
inline constexpr const char* kDiskWatchVfsName = "ozk-disk-watch";

class DiskWatch {
public:
    // Marks the moment on the calling thread.
    DiskWatch() { restart(); }
    void restart();
    // The first failure recorded on the calling thread since the mark (of
    // the last few recorded there), if any.
    std::optional<DiskFailure> failure() const;

private:
    std::uint64_t mark_ = 0;
};

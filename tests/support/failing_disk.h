#pragma once
// A disk that fails under SQLite as a disk going bad does, failing each call
// as SQLite's unix VFS fails it for the system's error:
// - a read: errno EIO, SQLITE_IOERR_CORRUPTFS returned (which SQLite hands
//   to the program as SQLITE_CORRUPT, "database disk image is malformed"),
//   the file's last error EIO (SQLITE_FCNTL_LAST_ERRNO);
// - a write: EIO gives SQLITE_IOERR_WRITE with the last error EIO; ENOSPC
//   gives SQLITE_FULL with no last error (errno ENOSPC), as a full disk;
// - a sync (fsync): SQLITE_IOERR_FSYNC with the last error EIO.
// Two kinds of fault: from the nth read, write or sync of a file on, every
// one fails, until the fault goes; or one read of one page of a database
// file fails once, as a bad sector that fails the first time it is read
// (SQLite's reads of a few bytes of the header, at opening and at each
// transaction, are not reads of the page).
//
// It is a VFS of the test's wrapped around the system's default one
// ("unix"), made the default VFS of the test process before the program's
// own VFS is installed, so that the program's VFS (disk_watch.h), which
// every connection goes through, wraps it and sees its failures as those of
// the real disk. It must be installed before the first connection of the
// test process: installed after the program's VFS it would be above it,
// unseen by it, and install() stops the test. What it does not fail passes
// through unchanged, but for memory maps: none is handed out, so that every
// read of a page goes through xRead.
#include "disk_watch.h"

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <string>

class FailingDisk {
public:
    enum class Op { Read, Write, Sync };

    // Connections opened from now on go through the failing disk (it stays
    // installed for the rest of the process, passing everything through
    // while no fault is set). Call it before the first connection.
    static void install()
    {
        static const bool installed = [] {
            if (sqlite3_vfs_find(kDiskWatchVfsName))
                qFatal("the failing disk must be installed before the program's own VFS (before the first connection)");
            sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
            static sqlite3_vfs vfs = *real;
            vfs.zName = "ozk-failing-disk";
            vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            vfs.xOpen = open;
            vfs.pNext = nullptr;
            state().real = real;
            return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
        }();
        if (!installed) qFatal("the failing disk could not be registered with SQLite");
    }

    // From the nth op (counted from now, 1 for the first) on, every op on a
    // file whose path holds fragment fails with error (EIO; ENOSPC for a
    // write to a full disk).
    FailingDisk(Op op, const QString& fragment, int nth = 1, int error = EIO)
    {
        set([&](State& s) {
            s.op = op;
            s.fragment = fragment.toStdString();
            s.nth = nth;
            s.error = error;
            s.offset = -1;
        });
    }
    // The first read of the page at byte offset (a read of 512 bytes or
    // more from there) of the database file whose path holds fragment fails
    // with EIO; the reads after it succeed.
    struct OneRead {
        QString fragment;
        qint64 offset;
    };
    explicit FailingDisk(const OneRead& read)
    {
        set([&](State& s) {
            s.op = Op::Read;
            s.fragment = read.fragment.toStdString();
            s.nth = 1;
            s.error = EIO;
            s.offset = read.offset;
        });
    }
    // The disk works again.
    ~FailingDisk()
    {
        State& s = state();
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.set = false;
    }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // How many ops failed so far.
    int failed() const
    {
        State& s = state();
        const std::lock_guard<std::mutex> lock(s.mutex);
        return s.failed;
    }

private:
    struct State {
        sqlite3_vfs* real = nullptr;
        std::mutex mutex;
        bool set = false;
        Op op = Op::Write;
        std::string fragment;
        int nth = 1;
        int error = EIO;
        qint64 offset = -1;  // the page of the one read, or -1 for every op from the nth
        int seen = 0;
        int failed = 0;
    };
    static State& state()
    {
        static State s;
        return s;
    }
    template <class F>
    static void set(F&& how)
    {
        install();
        State& s = state();
        const std::lock_guard<std::mutex> lock(s.mutex);
        how(s);
        s.seen = 0;
        s.failed = 0;
        s.set = true;
    }

    // The file as SQLite holds it, the unix VFS's own file right after it.
    struct File {
        sqlite3_file base;
        const char* name;  // SQLite keeps it until the file is closed
        int flags;
        int lastError;     // the last error of the last op failed here (0: none); -1 once one passes through
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return of(f)->real(); }

    // The error the op fails with, or 0 when it passes through.
    static int fails(Op op, sqlite3_file* f, sqlite3_int64 offset = 0, int amount = 0)
    {
        State& s = state();
        const File* file = of(f);
        const std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.set || op != s.op || !file->name || !std::strstr(file->name, s.fragment.c_str())) return 0;
        if (s.offset >= 0) {
            // The one read of a page of the database file.
            if (!(file->flags & SQLITE_OPEN_MAIN_DB) || s.failed > 0 || offset != s.offset || amount < 512) return 0;
        } else if (++s.seen < s.nth) {
            return 0;
        }
        ++s.failed;
        return s.error;
    }
    // Fails the op on f with error as SQLite's unix VFS does: the code it
    // returns, errno and the file's last error set.
    static int fail(sqlite3_file* f, int error, int code)
    {
        of(f)->lastError = error;
        errno = error;
        return code;
    }
    // The op passes through: the file's last error is the real file's again.
    static sqlite3_file* through(sqlite3_file* f)
    {
        of(f)->lastError = -1;
        return real(f);
    }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        File* file = of(f);
        file->name = name;
        file->flags = flags;
        file->lastError = -1;
        sqlite3_vfs* under = state().real;
        const int rc = under->xOpen(under, name, file->real(), flags, outFlags);
        // SQLite closes a file whose methods are set, also when opening it failed.
        file->base.pMethods = file->real()->pMethods ? &methods() : nullptr;
        return rc;
    }

    static const sqlite3_io_methods& methods()
    {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
            [](sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
                // unixRead: EIO, ERANGE and ENXIO give SQLITE_IOERR_CORRUPTFS.
                if (const int error = fails(Op::Read, f, offset, amount)) return fail(f, error, SQLITE_IOERR_CORRUPTFS);
                return through(f)->pMethods->xRead(real(f), buf, amount, offset);
            },
            [](sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
                // unixWrite: ENOSPC gives SQLITE_FULL and clears the last error.
                if (const int error = fails(Op::Write, f)) {
                    if (error == ENOSPC) {
                        of(f)->lastError = 0;
                        errno = ENOSPC;
                        return SQLITE_FULL;
                    }
                    return fail(f, error, SQLITE_IOERR_WRITE);
                }
                return through(f)->pMethods->xWrite(real(f), buf, amount, offset);
            },
            [](sqlite3_file* f, sqlite3_int64 size) { return through(f)->pMethods->xTruncate(real(f), size); },
            [](sqlite3_file* f, int flags) {
                if (const int error = fails(Op::Sync, f)) return fail(f, error, SQLITE_IOERR_FSYNC);
                return through(f)->pMethods->xSync(real(f), flags);
            },
            [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
            [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
            [](sqlite3_file* f, int op, void* arg) {
                // The last error of an op failed here, as the unix file keeps its own.
                if (op == SQLITE_FCNTL_LAST_ERRNO && of(f)->lastError >= 0) {
                    *static_cast<int*>(arg) = of(f)->lastError;
                    return SQLITE_OK;
                }
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            },
            [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
                return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
            },
            [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
            [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
            [](sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); },
            // No map: SQLite reads the page through xRead instead.
            [](sqlite3_file*, sqlite3_int64, int, void** p) {
                *p = nullptr;
                return SQLITE_OK;
            },
            [](sqlite3_file* f, sqlite3_int64 offset, void* p) { return real(f)->pMethods->xUnfetch(real(f), offset, p); },
        };
        return m;
    }
};

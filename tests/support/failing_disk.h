#pragma once
// A disk that fails under SQLite as a disk going bad does: from the nth read,
// write or sync (fsync) of a file on, each one fails with the code SQLite
// gives for EIO there (SQLITE_IOERR_READ, SQLITE_IOERR_WRITE,
// SQLITE_IOERR_FSYNC), until the fault goes.
//
// It is a VFS of the test's wrapped around the system's default one
// ("unix") and made the default VFS of the test process, so that every
// connection the program opens from then on goes through it (Qt's QSQLITE
// plugin uses the same SQLite library as the program). What it does not
// fail passes through unchanged, but for memory maps: none is handed out, so
// that every read of a page goes through xRead.
#include <QString>

#include <atomic>
#include <cstring>
#include <mutex>
#include <sqlite3.h>
#include <string>

class FailingDisk {
public:
    enum class Op { Read, Write, Sync };

    // Connections opened from now on go through the failing disk (it stays
    // installed for the rest of the process, passing everything through
    // while no fault is set).
    static void install()
    {
        static const bool installed = [] {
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
    // file whose path holds fragment fails.
    FailingDisk(Op op, const QString& fragment, int nth = 1)
    {
        install();
        State& s = state();
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.op = op;
        s.fragment = fragment.toStdString();
        s.nth = nth;
        s.seen = 0;
        s.failed = 0;
        s.set = true;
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
        int seen = 0;
        int failed = 0;
    };
    static State& state()
    {
        static State s;
        return s;
    }

    // The file as SQLite holds it, the unix VFS's own file right after it.
    struct File {
        sqlite3_file base;
        const char* name;  // SQLite keeps it until the file is closed
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return of(f)->real(); }

    static bool fails(Op op, sqlite3_file* f)
    {
        State& s = state();
        const char* name = of(f)->name;
        const std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.set || op != s.op || !name || !std::strstr(name, s.fragment.c_str())) return false;
        if (++s.seen < s.nth) return false;
        ++s.failed;
        return true;
    }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        File* file = of(f);
        file->name = name;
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
                return fails(Op::Read, f) ? SQLITE_IOERR_READ : real(f)->pMethods->xRead(real(f), buf, amount, offset);
            },
            [](sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
                return fails(Op::Write, f) ? SQLITE_IOERR_WRITE : real(f)->pMethods->xWrite(real(f), buf, amount, offset);
            },
            [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
            [](sqlite3_file* f, int flags) {
                return fails(Op::Sync, f) ? SQLITE_IOERR_FSYNC : real(f)->pMethods->xSync(real(f), flags);
            },
            [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
            [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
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

#include "disk_watch.h"

#include "db.h"

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sqlite3.h>
#include <string>

namespace {

// ---- The records -----------------------------------------------------------
// Kept by the copy of this library whose VFS is registered; every copy reaches
// them through the registered VFS's pAppData (WatchApi), never a thread_local
// of its own.

using TakeFailure = void (*)(void* to, int op, int error, const char* file, const char* database);

struct WatchApi {
    int version;
    // The number of the last failure recorded on the calling thread (0 before the first).
    std::uint64_t (*lastOnThread)();
    // Calls take with the first failure recorded on the calling thread after
    // number since, of the last few kept; false when there is none.
    bool (*firstOnThreadSince)(std::uint64_t since, TakeFailure take, void* to);
};
constexpr int kWatchApiVersion = 1;

// The failures kept per thread: enough for the first of a statement's, as a
// statement ends at its first failure.
constexpr std::uint64_t kWatchKept = 8;

struct WatchRecord {
    int op = 0;
    int error = 0;
    std::string file;
    std::string database;
};
struct ThreadWatch {
    std::uint64_t last = 0;
    WatchRecord kept[kWatchKept];
};
thread_local ThreadWatch t_watch;

std::uint64_t watchLastOnThread() { return t_watch.last; }

bool watchFirstOnThreadSince(std::uint64_t since, TakeFailure take, void* to)
{
    const ThreadWatch& w = t_watch;
    if (w.last <= since) return false;
    const std::uint64_t oldestKept = w.last >= kWatchKept ? w.last - kWatchKept + 1 : 1;
    const WatchRecord& r = w.kept[std::max(since + 1, oldestKept) % kWatchKept];
    take(to, r.op, r.error, r.file.c_str(), r.database.c_str());
    return true;
}

void recordFailure(DiskOp op, int error, const char* file, const char* database)
{
    ThreadWatch& w = t_watch;
    try {
        WatchRecord& r = w.kept[(w.last + 1) % kWatchKept];
        r.op = int(op);
        r.error = error;
        r.file = file ? file : "";
        r.database = database ? database : "";
    } catch (...) {
        // No memory for the names: the failure still counts, unnamed.
    }
    ++w.last;
}

const WatchApi g_watchApi = {kWatchApiVersion, watchLastOnThread, watchFirstOnThreadSince};

// ---- The VFS -----------------------------------------------------------------

// The VFS that was the default when this one was installed: every call goes on to it.
sqlite3_vfs* g_wrappedVfs = nullptr;
sqlite3_vfs g_watchVfs;

// A file as SQLite holds it: this header, then the wrapped VFS's own file.
struct WatchedFile {
    sqlite3_file base;
    const char* name;  // SQLite keeps it until the file is closed
    int flags;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
WatchedFile* watched(sqlite3_file* f) { return reinterpret_cast<WatchedFile*>(f); }
sqlite3_file* innerOf(sqlite3_file* f) { return watched(f)->inner(); }

// Records the failure rc of op on the file: the error number the wrapped file
// keeps for its last failure, else errno as the failure left it.
void noteFailure(sqlite3_file* f, DiskOp op, int rc)
{
    const int left = errno;
    sqlite3_file* in = innerOf(f);
    int last = 0;
    if (in->pMethods->xFileControl(in, SQLITE_FCNTL_LAST_ERRNO, &last) != SQLITE_OK) last = 0;
    int error = last != 0 ? last : left;
    // SQLite's unix VFS keeps no number for a write a full disk cut short.
    if (rc == SQLITE_FULL && error != ENOSPC && error != EDQUOT) error = ENOSPC;
    const WatchedFile* w = watched(f);
    const char* database = nullptr;
    if (w->name) {
        if (w->flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) database = sqlite3_filename_database(w->name);
        else if (w->flags & SQLITE_OPEN_MAIN_DB) database = w->name;
    }
    recordFailure(op, error, w->name, database);
    errno = left;
}

int watchedClose(sqlite3_file* f) { return innerOf(f)->pMethods->xClose(innerOf(f)); }
int watchedRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset)
{
    const int rc = innerOf(f)->pMethods->xRead(innerOf(f), buf, amount, offset);
    // A read past the end of the file is not a failure (SQLite fills it with zeros).
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) noteFailure(f, DiskOp::Read, rc);
    return rc;
}
int watchedWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset)
{
    const int rc = innerOf(f)->pMethods->xWrite(innerOf(f), buf, amount, offset);
    if (rc != SQLITE_OK) noteFailure(f, DiskOp::Write, rc);
    return rc;
}
int watchedTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    const int rc = innerOf(f)->pMethods->xTruncate(innerOf(f), size);
    if (rc != SQLITE_OK) noteFailure(f, DiskOp::Write, rc);
    return rc;
}
int watchedSync(sqlite3_file* f, int flags)
{
    const int rc = innerOf(f)->pMethods->xSync(innerOf(f), flags);
    if (rc != SQLITE_OK) noteFailure(f, DiskOp::Sync, rc);
    return rc;
}
int watchedFileSize(sqlite3_file* f, sqlite3_int64* size) { return innerOf(f)->pMethods->xFileSize(innerOf(f), size); }
int watchedLock(sqlite3_file* f, int lock) { return innerOf(f)->pMethods->xLock(innerOf(f), lock); }
int watchedUnlock(sqlite3_file* f, int lock) { return innerOf(f)->pMethods->xUnlock(innerOf(f), lock); }
int watchedCheckReservedLock(sqlite3_file* f, int* out) { return innerOf(f)->pMethods->xCheckReservedLock(innerOf(f), out); }
int watchedFileControl(sqlite3_file* f, int op, void* arg) { return innerOf(f)->pMethods->xFileControl(innerOf(f), op, arg); }
int watchedSectorSize(sqlite3_file* f) { return innerOf(f)->pMethods->xSectorSize(innerOf(f)); }
int watchedDeviceCharacteristics(sqlite3_file* f) { return innerOf(f)->pMethods->xDeviceCharacteristics(innerOf(f)); }
// The wal-index of a file in WAL mode stays SQLite's shared map: it is how
// the programs that read and write the file share the log's index (SQLite
// keeps it in a connection's own memory only with the file held for that
// connection alone, which would shut out another program's saves and the
// check's passes side by side). It holds no page of the file; SQLite writes
// each of its pages before it maps it, so that a disk failing there fails
// that write, not a read under the map.
int watchedShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p)
{
    return innerOf(f)->pMethods->xShmMap(innerOf(f), region, size, extend, p);
}
int watchedShmLock(sqlite3_file* f, int offset, int n, int flags) { return innerOf(f)->pMethods->xShmLock(innerOf(f), offset, n, flags); }
void watchedShmBarrier(sqlite3_file* f) { innerOf(f)->pMethods->xShmBarrier(innerOf(f)); }
int watchedShmUnmap(sqlite3_file* f, int deleteFlag) { return innerOf(f)->pMethods->xShmUnmap(innerOf(f), deleteFlag); }
// No page is handed out of a memory map: a read error under a map ends the
// process with a signal (SIGBUS) instead of failing the read, so SQLite
// reads every page through xRead, whatever mmap_size a connection sets.
int watchedFetch(sqlite3_file*, sqlite3_int64, int, void** p)
{
    *p = nullptr;
    return SQLITE_OK;
}
int watchedUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

constexpr sqlite3_io_methods watchedMethods(int version)
{
    return {version,
            watchedClose,
            watchedRead,
            watchedWrite,
            watchedTruncate,
            watchedSync,
            watchedFileSize,
            watchedLock,
            watchedUnlock,
            watchedCheckReservedLock,
            watchedFileControl,
            watchedSectorSize,
            watchedDeviceCharacteristics,
            version >= 2 ? watchedShmMap : nullptr,
            version >= 2 ? watchedShmLock : nullptr,
            version >= 2 ? watchedShmBarrier : nullptr,
            version >= 2 ? watchedShmUnmap : nullptr,
            version >= 3 ? watchedFetch : nullptr,
            version >= 3 ? watchedUnfetch : nullptr};
}
// The methods of a file are of the version of the wrapped file's: SQLite
// calls the shared-memory and memory-map methods only where the version has them.
constexpr sqlite3_io_methods kWatchedMethods[] = {watchedMethods(1), watchedMethods(2), watchedMethods(3)};

int watchOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    WatchedFile* w = watched(f);
    w->name = name;
    w->flags = flags;
    const int rc = g_wrappedVfs->xOpen(g_wrappedVfs, name, w->inner(), flags, outFlags);
    // SQLite closes a file whose methods are set, also when opening it failed.
    const sqlite3_io_methods* m = w->inner()->pMethods;
    w->base.pMethods = m ? &kWatchedMethods[qBound(1, m->iVersion, 3) - 1] : nullptr;
    return rc;
}
int watchDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_wrappedVfs->xDelete(g_wrappedVfs, name, syncDir); }
int watchAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_wrappedVfs->xAccess(g_wrappedVfs, name, flags, out); }
int watchFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return g_wrappedVfs->xFullPathname(g_wrappedVfs, name, n, out);
}
void* watchDlOpen(sqlite3_vfs*, const char* name) { return g_wrappedVfs->xDlOpen(g_wrappedVfs, name); }
void watchDlError(sqlite3_vfs*, int n, char* out) { g_wrappedVfs->xDlError(g_wrappedVfs, n, out); }
void (*watchDlSym(sqlite3_vfs*, void* lib, const char* symbol))(void) { return g_wrappedVfs->xDlSym(g_wrappedVfs, lib, symbol); }
void watchDlClose(sqlite3_vfs*, void* lib) { g_wrappedVfs->xDlClose(g_wrappedVfs, lib); }
int watchRandomness(sqlite3_vfs*, int n, char* out) { return g_wrappedVfs->xRandomness(g_wrappedVfs, n, out); }
int watchSleep(sqlite3_vfs*, int micro) { return g_wrappedVfs->xSleep(g_wrappedVfs, micro); }
int watchCurrentTime(sqlite3_vfs*, double* now) { return g_wrappedVfs->xCurrentTime(g_wrappedVfs, now); }
int watchGetLastError(sqlite3_vfs*, int n, char* out) { return g_wrappedVfs->xGetLastError(g_wrappedVfs, n, out); }
int watchCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return g_wrappedVfs->xCurrentTimeInt64(g_wrappedVfs, now); }
int watchSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p)
{
    return g_wrappedVfs->xSetSystemCall(g_wrappedVfs, name, p);
}
sqlite3_syscall_ptr watchGetSystemCall(sqlite3_vfs*, const char* name) { return g_wrappedVfs->xGetSystemCall(g_wrappedVfs, name); }
const char* watchNextSystemCall(sqlite3_vfs*, const char* name) { return g_wrappedVfs->xNextSystemCall(g_wrappedVfs, name); }

// The records of the registered VFS, whichever copy of this library registered it.
const WatchApi* registeredWatch()
{
    const sqlite3_vfs* v = sqlite3_vfs_find(kDiskWatchVfsName);
    const auto* api = v ? static_cast<const WatchApi*>(v->pAppData) : nullptr;
    return api && api->version == kWatchApiVersion ? api : nullptr;
}

std::atomic<const WatchApi*> g_watchFound{nullptr};

const WatchApi* watchApi()
{
    const WatchApi* api = g_watchFound.load(std::memory_order_acquire);
    if (api) return api;
    api = registeredWatch();
    if (api) g_watchFound.store(api, std::memory_order_release);
    return api;
}

// The shared library this code is in (a lookup component) stays loaded once
// its VFS is registered: SQLite calls it for the rest of the process.
void keepThisLibraryLoaded()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&watchOpen), &info) != 0 && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool registerWatch()
{
    sqlite3_vfs* wrapped = sqlite3_vfs_find(nullptr);
    if (!wrapped) return false;
    g_wrappedVfs = wrapped;
    sqlite3_vfs& v = g_watchVfs;
    v = sqlite3_vfs{};
    v.iVersion = qMin(wrapped->iVersion, 3);
    v.szOsFile = int(sizeof(WatchedFile)) + wrapped->szOsFile;
    v.mxPathname = wrapped->mxPathname;
    v.zName = kDiskWatchVfsName;
    v.pAppData = const_cast<WatchApi*>(&g_watchApi);
    v.xOpen = watchOpen;
    v.xDelete = watchDelete;
    v.xAccess = watchAccess;
    v.xFullPathname = watchFullPathname;
    v.xDlOpen = wrapped->xDlOpen ? watchDlOpen : nullptr;
    v.xDlError = wrapped->xDlError ? watchDlError : nullptr;
    v.xDlSym = wrapped->xDlSym ? watchDlSym : nullptr;
    v.xDlClose = wrapped->xDlClose ? watchDlClose : nullptr;
    v.xRandomness = watchRandomness;
    v.xSleep = watchSleep;
    v.xCurrentTime = watchCurrentTime;
    v.xGetLastError = watchGetLastError;
    if (v.iVersion >= 2) v.xCurrentTimeInt64 = wrapped->xCurrentTimeInt64 ? watchCurrentTimeInt64 : nullptr;
    if (v.iVersion >= 3) {
        v.xSetSystemCall = wrapped->xSetSystemCall ? watchSetSystemCall : nullptr;
        v.xGetSystemCall = wrapped->xGetSystemCall ? watchGetSystemCall : nullptr;
        v.xNextSystemCall = wrapped->xNextSystemCall ? watchNextSystemCall : nullptr;
    }
    if (sqlite3_vfs_register(&v, 1) != SQLITE_OK) return false;
    keepThisLibraryLoaded();
    return true;
}

}  // namespace

bool DiskFailure::full() const { return error == ENOSPC || error == EDQUOT; }

int DiskFailure::sqliteCode() const
{
    if (full()) return SQLITE_FULL;
    switch (op) {
    case DiskOp::Read: return SQLITE_IOERR_READ;
    case DiskOp::Write: return SQLITE_IOERR_WRITE;
    case DiskOp::Sync: return SQLITE_IOERR_FSYNC;
    }
    return SQLITE_IOERR;
}

QString DiskFailure::systemWords() const { return systemErrorText(error); }

void installDiskWatch()
{
    if (g_watchFound.load(std::memory_order_acquire)) return;
    if (sqlite3_initialize() != SQLITE_OK) return;
    // One registration per process, whichever copy of this library comes first.
    sqlite3_mutex* m = sqlite3_mutex_alloc(SQLITE_MUTEX_STATIC_APP1);
    sqlite3_mutex_enter(m);
    const WatchApi* api = registeredWatch();
    if (!api && registerWatch()) api = &g_watchApi;
    sqlite3_mutex_leave(m);
    if (api) g_watchFound.store(api, std::memory_order_release);
}

void DiskWatch::restart()
{
    const WatchApi* api = watchApi();
    mark_ = api ? api->lastOnThread() : 0;
}

std::optional<DiskFailure> DiskWatch::failure() const
{
    const WatchApi* api = watchApi();
    std::optional<DiskFailure> found;
    if (!api) return found;
    api->firstOnThreadSince(
        mark_,
        [](void* to, int op, int error, const char* file, const char* database) {
            DiskFailure f;
            f.op = static_cast<DiskOp>(op);
            f.error = error;
            f.file = QFile::decodeName(file);
            f.databaseFile = QFile::decodeName(database);
            *static_cast<std::optional<DiskFailure>*>(to) = f;
        },
        &found);
    return found;
}

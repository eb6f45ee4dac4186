// A file system that passes a folder through and fails chosen operations as
// a failing disk does: the kernel hands the error to the program's own
// reads, writes and syncs, so that everything above the kernel (SQLite's
// unix VFS, Qt's files, the program) meets it as it would meet a USB stick
// with a bad sector. For the tests of tests/maintenance (failing_media.h).
//
//   failing_media_fs <folder> <mount point> [--page-cache] [--parent <pid>] -f
//
// Every read and write goes to this program (direct I/O: no page cache
// between the program and the fault, and no file can be mapped into
// memory); locks are the kernel's own, as on a local disk. With
// --page-cache the files are read through the kernel's page cache as on a
// local disk, so that a program may map them into memory, and a fault
// reaches a read of a mapped page as it reaches a read: the cache of a file
// is dropped whenever the file is opened, so that its pages are read from
// here again. A line written to the file "/.fault"
// of the mount sets the fault, in place of the one before:
//   read <name fragment> <byte offset> once|always
//       a read that covers the offset, of a file whose path holds the
//       fragment, fails with EIO: the first one only, or every one
//   write <name fragment> EIO|ENOSPC   every write of such a file fails
//   fsync <name fragment>              every fsync of such a file or folder fails with EIO
//   off
// Reading "/.fault" gives how many operations failed so far.
//
// With --parent, the file system ends with that process (the test that
// mounted it): when the test dies, even by a signal that leaves its own
// unmounting undone, the file system unmounts itself and exits, so that
// neither the mount nor this program (which writes to the test's output,
// and so keeps ctest waiting for it) outlives the test.
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

static char folder[PATH_MAX];
static pthread_mutex_t faultLock = PTHREAD_MUTEX_INITIALIZER;
static char faultOp[16] = "off";
static char faultFragment[PATH_MAX] = "";
static char faultHow[16] = "";
static long long faultOffset = -1;
static int faultFired = 0;
static long long failures = 0;

static const char kControl[] = "/.fault";
// Whether files are read through the page cache (--page-cache), else with direct I/O.
static int pageCache = 0;

// How an open file is read: directly, or through a page cache dropped at
// each open (never kept from an earlier open).
static void readHow(struct fuse_file_info* fi)
{
    fi->direct_io = !pageCache;
    fi->keep_cache = 0;
}

static int isControl(const char* path) { return strcmp(path, kControl) == 0; }
static void under(char* out, const char* path) { snprintf(out, PATH_MAX, "%s%s", folder, path); }
static int result(int rc) { return rc == 0 ? 0 : -errno; }

// Whether this operation fails; counts it when it does.
static int fails(const char* op, const char* path, long long offset, size_t size)
{
    pthread_mutex_lock(&faultLock);
    int fail = strcmp(faultOp, op) == 0 && strstr(path, faultFragment) != NULL;
    if (fail && strcmp(op, "read") == 0)
        fail = faultOffset >= offset && faultOffset < offset + (long long)size && !(strcmp(faultHow, "once") == 0 && faultFired);
    if (fail) {
        faultFired = 1;
        ++failures;
    }
    pthread_mutex_unlock(&faultLock);
    return fail;
}

static void setFault(const char* line)
{
    char op[16] = "", fragment[PATH_MAX] = "", how[16] = "";
    long long offset = -1;
    if (sscanf(line, "%15s", op) != 1) return;
    if (strcmp(op, "read") == 0) sscanf(line, "%15s %4095s %lld %15s", op, fragment, &offset, how);
    else sscanf(line, "%15s %4095s %15s", op, fragment, how);
    pthread_mutex_lock(&faultLock);
    strcpy(faultOp, op);
    strcpy(faultFragment, fragment);
    strcpy(faultHow, how);
    faultOffset = offset;
    faultFired = 0;
    pthread_mutex_unlock(&faultLock);
}

static int fsGetattr(const char* path, struct stat* st, struct fuse_file_info* fi)
{
    (void)fi;
    if (isControl(path)) {
        memset(st, 0, sizeof *st);
        st->st_mode = S_IFREG | 0666;
        st->st_nlink = 1;
        return 0;
    }
    char p[PATH_MAX];
    under(p, path);
    return result(lstat(p, st));
}

static int fsReaddir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                     enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    char p[PATH_MAX];
    under(p, path);
    DIR* d = opendir(p);
    if (!d) return -errno;
    struct dirent* e;
    while ((e = readdir(d)) != NULL) {
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = e->d_ino;
        st.st_mode = (mode_t)e->d_type << 12;
        if (fill(buf, e->d_name, &st, 0, 0)) break;
    }
    closedir(d);
    return 0;
}

static int fsOpen(const char* path, struct fuse_file_info* fi)
{
    if (isControl(path)) {
        fi->direct_io = 1;
        fi->fh = (uint64_t)-1;
        return 0;
    }
    char p[PATH_MAX];
    under(p, path);
    const int fd = open(p, fi->flags);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    readHow(fi);
    return 0;
}

static int fsCreate(const char* path, mode_t mode, struct fuse_file_info* fi)
{
    char p[PATH_MAX];
    under(p, path);
    const int fd = open(p, fi->flags, mode);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    readHow(fi);
    return 0;
}

static int fsRead(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi)
{
    if (isControl(path)) {
        char text[32];
        pthread_mutex_lock(&faultLock);
        const int n = snprintf(text, sizeof text, "%lld\n", failures);
        pthread_mutex_unlock(&faultLock);
        if (offset >= n) return 0;
        const size_t left = (size_t)(n - offset) < size ? (size_t)(n - offset) : size;
        memcpy(buf, text + offset, left);
        return (int)left;
    }
    if (fails("read", path, offset, size)) return -EIO;
    const ssize_t n = pread((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int fsWrite(const char* path, const char* buf, size_t size, off_t offset, struct fuse_file_info* fi)
{
    if (isControl(path)) {
        char line[PATH_MAX + 64];
        const size_t n = size < sizeof line - 1 ? size : sizeof line - 1;
        memcpy(line, buf, n);
        line[n] = 0;
        setFault(line);
        return (int)size;
    }
    if (fails("write", path, offset, size)) return strcmp(faultHow, "ENOSPC") == 0 ? -ENOSPC : -EIO;
    const ssize_t n = pwrite((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int fsFsync(const char* path, int dataOnly, struct fuse_file_info* fi)
{
    if (fails("fsync", path, 0, 0)) return -EIO;
    if (!fi || fi->fh == (uint64_t)-1) return 0;
    return result(dataOnly ? fdatasync((int)fi->fh) : fsync((int)fi->fh));
}

static int fsFsyncdir(const char* path, int dataOnly, struct fuse_file_info* fi)
{
    (void)dataOnly;
    (void)fi;
    return fails("fsync", path, 0, 0) ? -EIO : 0;
}

static int fsRelease(const char* path, struct fuse_file_info* fi)
{
    if (!isControl(path)) close((int)fi->fh);
    return 0;
}

static int fsUnlink(const char* path)
{
    char p[PATH_MAX];
    under(p, path);
    return result(unlink(p));
}

static int fsMkdir(const char* path, mode_t mode)
{
    char p[PATH_MAX];
    under(p, path);
    return result(mkdir(p, mode));
}

static int fsRmdir(const char* path)
{
    char p[PATH_MAX];
    under(p, path);
    return result(rmdir(p));
}

static int fsRename(const char* from, const char* to, unsigned int flags)
{
    if (flags) return -EINVAL;
    char a[PATH_MAX], b[PATH_MAX];
    under(a, from);
    under(b, to);
    return result(rename(a, b));
}

static int fsLink(const char* from, const char* to)
{
    char a[PATH_MAX], b[PATH_MAX];
    under(a, from);
    under(b, to);
    return result(link(a, b));
}

static int fsTruncate(const char* path, off_t size, struct fuse_file_info* fi)
{
    if (isControl(path)) return 0;
    if (fi) return result(ftruncate((int)fi->fh, size));
    char p[PATH_MAX];
    under(p, path);
    return result(truncate(p, size));
}

static int fsChmod(const char* path, mode_t mode, struct fuse_file_info* fi)
{
    (void)fi;
    char p[PATH_MAX];
    under(p, path);
    return result(chmod(p, mode));
}

static int fsUtimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi)
{
    (void)fi;
    if (isControl(path)) return 0;
    char p[PATH_MAX];
    under(p, path);
    return result(utimensat(AT_FDCWD, p, tv, AT_SYMLINK_NOFOLLOW));
}

static int fsStatfs(const char* path, struct statvfs* st)
{
    (void)path;
    return result(statvfs(folder, st));
}

static int fsAccess(const char* path, int mask)
{
    if (isControl(path)) return 0;
    char p[PATH_MAX];
    under(p, path);
    return result(access(p, mask));
}

static const struct fuse_operations operations = {
    .getattr = fsGetattr,
    .mkdir = fsMkdir,
    .unlink = fsUnlink,
    .rmdir = fsRmdir,
    .rename = fsRename,
    .link = fsLink,
    .chmod = fsChmod,
    .truncate = fsTruncate,
    .open = fsOpen,
    .read = fsRead,
    .write = fsWrite,
    .statfs = fsStatfs,
    .release = fsRelease,
    .fsync = fsFsync,
    .readdir = fsReaddir,
    .fsyncdir = fsFsyncdir,
    .access = fsAccess,
    .create = fsCreate,
    .utimens = fsUtimens,
};

// ---- Ending with the test ---------------------------------------------------

static pid_t watchedParent = 0;
static pthread_t mainThread;
static const char* mountPoint = NULL;

// Watches the test: once this program is no longer its child (the test died
// and this program was handed to another parent), the mount is taken off
// (where this program may: as root), so that none is left even when FUSE has
// not yet set up its handling of SIGTERM, and the main thread is told to end
// as on SIGTERM, which ends FUSE's loop; fuse_main then unmounts.
static void* watchParent(void* unused)
{
    (void)unused;
    while (getppid() == watchedParent) usleep(50 * 1000);
    umount2(mountPoint, MNT_DETACH);
    pthread_kill(mainThread, SIGTERM);
    return NULL;
}

int main(int argc, char* argv[])
{
    if (argc < 3) {
        fprintf(stderr, "usage: failing_media_fs <folder> <mount point> [--page-cache] [fuse options]\n");
        return 2;
    }
    if (!realpath(argv[1], folder)) {
        perror(argv[1]);
        return 2;
    }
    char* args[32];
    int n = 0;
    args[n++] = argv[0];
    for (int i = 2; i < argc && n < 31; ++i) {
        if (strcmp(argv[i], "--page-cache") == 0) pageCache = 1;
        else if (strcmp(argv[i], "--parent") == 0 && i + 1 < argc) watchedParent = (pid_t)atol(argv[++i]);
        else args[n++] = argv[i];
    }
    args[n] = NULL;
    if (watchedParent > 0) {
        // The test may already be gone: then nothing is mounted at all.
        if (getppid() != watchedParent) return 1;
        mainThread = pthread_self();
        mountPoint = argv[2];
        pthread_t watcher;
        if (pthread_create(&watcher, NULL, watchParent, NULL) != 0) {
            perror("failing_media_fs: watching the test");
            return 2;
        }
        pthread_detach(watcher);
    }
    return fuse_main(n, args, &operations, NULL);
}

#include "file_copy.h"
#include "db.h"
#include "progress.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

FileCopyError::FileCopyError(const QString& action, const QString& path, const QString& reason, int systemError)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), action_(action), path_(path), reason_(reason),
      systemError_(systemError)
{
}

bool FileCopyError::reading() const { return action_ == QStringLiteral("開けません") || action_ == QStringLiteral("読み込めません"); }

namespace {

QByteArray onDiskName(const QString& path) { return QFile::encodeName(path); }

// The failure of the call on file that just failed: errno as it left it.
[[noreturn]] void failCopy(const QString& action, const QFile& file, int error = errno)
{
    throw FileCopyError(action, file.fileName(), error != 0 ? systemErrorText(error) : file.errorString(), error);
}

// ---- What tells that the source changed ----------------------------------
// What tells a change is compared before and after the copy: the file's
// identity, size and times and its header, whose change counter every save
// in rollback mode raises (it never goes back), and the same of the journal
// and the log beside it (a new journal starts with a random number of its
// own; a log restarted after a checkpoint has new salts in its header, and
// otherwise only grows).

// What tells whether a file changed: its identity, size, times and first bytes.
struct FileMark {
    bool exists = false;
    qint64 size = 0;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modified = 0;  // ns
    qint64 changed = 0;   // ns
    QByteArray head;
    bool operator==(const FileMark&) const = default;
};

// The mark of the file at path, its first headBytes read through fd when
// given (the copy's own descriptor of it), else through one of their own.
FileMark markOf(const QString& path, qint64 headBytes, int fd = -1)
{
    FileMark m;
    struct stat st {};
    if (::stat(onDiskName(path).constData(), &st) != 0) return m;
    m.exists = true;
    m.size = st.st_size;
    m.device = st.st_dev;
    m.inode = st.st_ino;
    m.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    m.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    const int in = fd >= 0 ? fd : ::open(onDiskName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return m;
    m.head.resize(headBytes);
    const ssize_t n = ::pread(in, m.head.data(), size_t(headBytes), 0);
    m.head.resize(n > 0 ? n : 0);
    if (in != fd) ::close(in);
    return m;
}

// How much of a database file's header tells a change: its change counter,
// size in pages, free list and schema cookie among the first 100 bytes.
constexpr qint64 kDatabaseHead = 100;
// The files SQLite reads with a database file, and how much of each one's
// header tells a change: the journal's random number and record count, the
// log's checkpoint sequence and salts.
struct Companion {
    const char* suffix;
    qint64 head;
};
constexpr Companion kReadWith[] = {{"-journal", 28}, {"-wal", 32}};

struct SourceMarks {
    FileMark file;
    FileMark companions[std::size(kReadWith)];
    bool operator==(const SourceMarks&) const = default;
};

SourceMarks marksOf(const QString& source, int fd)
{
    SourceMarks m;
    m.file = markOf(source, kDatabaseHead, fd);
    for (size_t i = 0; i < std::size(kReadWith); ++i)
        m.companions[i] = markOf(source + QLatin1String(kReadWith[i].suffix), kReadWith[i].head);
    return m;
}

// ---- SQLite's lock --------------------------------------------------------

// Takes SQLite's shared lock on the database file open at fd, as SQLite's
// unix locking takes it (through the pending byte, which a writer holds while
// it waits for the readers to go): false when a writer holds the file. A file
// system without such locks takes none (the marks still tell a change).
// The lock is an open file description lock: it belongs to the copy's own
// descriptor, and it conflicts with SQLite's locks of other processes.
bool lockShared(int fd)
{
    constexpr off_t kPendingByte = 0x40000000;
    constexpr off_t kSharedFirst = kPendingByte + 2;
    constexpr off_t kSharedSize = 510;
    const auto lock = [fd](short type, off_t start, off_t length) {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = start;
        fl.l_len = length;
        return ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : errno;
    };
    int err = lock(F_RDLCK, kPendingByte, 1);
    if (err == 0) {
        err = lock(F_RDLCK, kSharedFirst, kSharedSize);
        lock(F_UNLCK, kPendingByte, 1);
    }
    return err != EAGAIN && err != EACCES;
}

// ---- The copy -------------------------------------------------------------

// The block the files are read and written in: short enough that progress
// is reported often.
constexpr qint64 kCopyBlock = 1 << 16;

// The files a copy has made under the copy's names: the only ones it may
// remove. A file that was at one of those names before it is not its own.
class MadeFiles {
public:
    void add(const QString& path) { paths_ << path; }
    void removeAll()
    {
        for (const QString& path : std::as_const(paths_)) QFile::remove(path);
        paths_.clear();
    }

private:
    QStringList paths_;
};

// Copies in to a new file at path while the pacer is served; the file, once
// made, goes into made.
void copyStream(QFile& in, const QString& path, ProgressPacer& pacer, MadeFiles& made)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) failCopy(QStringLiteral("作成できません"), out);
    made.add(path);
    QByteArray block(kCopyBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) failCopy(QStringLiteral("読み込めません"), in);
        if (n == 0) break;
        for (qint64 written = 0; written < n;) {
            const qint64 w = out.write(block.constData() + written, n - written);
            if (w <= 0) failCopy(QStringLiteral("書き込めません"), out);
            written += w;
        }
        pacer.advance(n);
    }
    if (!out.flush()) failCopy(QStringLiteral("書き込めません"), out);
}

// How one try at the copy ended.
enum class Try {
    Taken,    // the copy holds one moment of the source
    Locked,   // a writer held SQLite's lock on the source: nothing was read
    Changed,  // the source changed meanwhile (or was replaced, or a journal went)
};

// One try at copying source with the journal and the log beside it to
// copyPath (new files under copyPath's names, which go into made): unless it
// is Taken, the copy may not be one moment of the source.
Try copyOnce(const QString& source, const QString& copyPath, const ProgressFn& progress, MadeFiles& made)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) failCopy(QStringLiteral("開けません"), file);
    if (!lockShared(file.handle())) return Try::Locked;
    const SourceMarks before = marksOf(source, file.handle());
    // The file opened is still the one at the path (not put aside by a program replacing it).
    struct stat opened {};
    if (::fstat(file.handle(), &opened) != 0 || opened.st_dev != before.file.device || opened.st_ino != before.file.inode)
        return Try::Changed;
    qint64 total = before.file.size;
    for (const FileMark& c : before.companions) total += c.size;
    ProgressPacer pacer(progress, total);
    pacer.report(0);
    copyStream(file, copyPath, pacer, made);
    for (size_t i = 0; i < std::size(kReadWith); ++i) {
        if (!before.companions[i].exists) continue;
        const QString suffix = QLatin1String(kReadWith[i].suffix);
        QFile in(source + suffix);
        if (!in.open(QIODevice::ReadOnly)) {
            if (!QFileInfo::exists(in.fileName())) return Try::Changed;  // gone since: a save ended
            failCopy(QStringLiteral("開けません"), in);
        }
        copyStream(in, copyPath + suffix, pacer, made);
    }
    pacer.finish();
    return marksOf(source, file.handle()) == before ? Try::Taken : Try::Changed;
}

// Refuses a copy whose names are taken, before anything is read: a journal or
// log of another file beside the copy would be taken in by SQLite as the copy's.
void refuseTakenNames(const QString& copyPath)
{
    QStringList names{copyPath};
    for (const Companion& c : kReadWith) names << copyPath + QLatin1String(c.suffix);
    for (const QString& name : std::as_const(names)) {
        struct stat st {};
        if (::lstat(onDiskName(name).constData(), &st) == 0)
            throw FileCopyError(QStringLiteral("作成できません"), name, systemErrorText(EEXIST), EEXIST);
    }
}

}  // namespace

MomentCopy copyAsOneMoment(const QString& source, const QString& copyPath, const ProgressFn& progress)
{
    constexpr int kTries = 5;
    refuseTakenNames(copyPath);
    MadeFiles made;
    try {
        ProgressPacer waiting(progress, 1);
        bool changed = false;
        for (int tried = 1;; ++tried) {
            const Try done = copyOnce(source, copyPath, progress, made);
            if (done == Try::Taken) return MomentCopy::Taken;
            made.removeAll();
            changed = changed || done == Try::Changed;
            if (tried == kTries) return changed ? MomentCopy::InUse : MomentCopy::Locked;
            // A save takes a moment: the next try waits longer each time (25 ms to 200 ms).
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(25 << (tried - 1));
            for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(10), until - now));
                waiting.keepAlive();
            }
        }
    } catch (const WorkCancelled&) {
        made.removeAll();
        return MomentCopy::Stopped;
    } catch (const FileCopyError&) {
        made.removeAll();
        throw;
    }
}

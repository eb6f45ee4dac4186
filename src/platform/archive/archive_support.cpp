/*
 * Helpers for archive file work that report failures as ArchiveError. Each error carries a
 * Japanese message built from the failed step, the path and the system error number, with advice
 * chosen by error class. Reads and writes loop until the full size is moved. Slow calls such as
 * fsync and removal run on a worker thread, while the caller keeps a ProgressPacer alive. A cancel
 * from the pacer is held back until that work ends.
 */
#include "archive_support.h"

#include "db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <unistd.h>

// With a message only, step_, path_ and systemError_ keep the defaults declared in the class.
ArchiveError::ArchiveError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

ArchiveError::ArchiveError(const QString& message, FileStep step, const QString& path, int systemError)
    : std::runtime_error(message.toStdString()), message_(message), step_(step), path_(path), systemError_(systemError)
{
}

// These words fill %2 in "「path」を%2。". An unknown step gives an empty string.
QString fileStepWords(FileStep step)
{
    switch (step) {
    case FileStep::Open: return QStringLiteral("開けません");
    case FileStep::Read: return QStringLiteral("読み込めません");
    case FileStep::Create: return QStringLiteral("作成できません");
    case FileStep::Write: return QStringLiteral("書き込めません");
    case FileStep::Sync: return QStringLiteral("ディスクに書き込めません");
    }
    return {};
}

namespace {

// Sorts errno values into four classes: disk full, write-protected, missing, and anything else.
bool diskFull(int error) { return error == ENOSPC || error == EDQUOT; }
bool writeProtected(int error) { return error == EROFS || error == EACCES || error == EPERM; }
bool notThere(int error) { return error == ENOENT || error == ENOTDIR; }

const QString kFullAdvice = QStringLiteral("ディスクの空き容量が足りません。不要なファイルを削除するか、別のディスクを使用してください。");
const QString kProtectedAdvice = QStringLiteral("ディスクやフォルダが書き込み禁止になっていないか確認してください。");
const QString kNotThereAdvice = QStringLiteral("ファイルやフォルダがあるか確認してください。");
const QString kDiskAdvice = QStringLiteral("ディスクの状態を確認してください。");

}  // namespace

// The reason here is text, such as QFile's errorString, so the advice is chosen from English
// substrings, case-insensitively. For example, "No space left on device" contains "no space" and
// gets kFullAdvice.
QString fileFailureText(const QString& action, const QString& path, const QString& reason, const QString& outcome)
{
    const QString r = reason.toLower();
    QString advice;
    if (r.contains(QLatin1String("no space")) || r.contains(QLatin1String("quota")))
        advice = kFullAdvice;
    else if (r.contains(QLatin1String("read-only")) || r.contains(QLatin1String("permission")))
        advice = kProtectedAdvice;
    else if (r.contains(QLatin1String("no such file")))
        advice = kNotThereAdvice;
    else
        advice = kDiskAdvice;
    return QStringLiteral("「%1」を%2。").arg(QDir::toNativeSeparators(path), action) + outcome + advice
           + QStringLiteral("\r\n詳細: ") + reason;
}

QString fileFailureText(FileStep step, const QString& path, int error, const QString& outcome)
{
    return fileFailureText(fileStepWords(step), path, error, outcome);
}

QString fileFailureText(const QString& action, const QString& path, int error, const QString& outcome)
{
    // The advice is chosen from the errno value in this order: full, protected, missing, general.
    // The details line shows the system's text for that number.
    const QString advice = diskFull(error) ? kFullAdvice : writeProtected(error) ? kProtectedAdvice : notThere(error) ? kNotThereAdvice : kDiskAdvice;
    return QStringLiteral("「%1」を%2。").arg(QDir::toNativeSeparators(path), action) + outcome + advice
           + QStringLiteral("\r\n詳細: ") + systemErrorText(error);
}

// Names only the place, not the path. A permission error while reading gets its own wording, since
// the write-protection advice would not fit.
QString diskFailureText(int error, FileStep step, const QString& place)
{
    if (diskFull(error)) return place + QStringLiteral("のある") + kFullAdvice;
    if (writeProtected(error))
        return isReading(step) ? place + QStringLiteral("のファイルを読み込めません。ファイルやフォルダの権限を確認してください。")
                               : place + QStringLiteral("に書き込めません。") + kProtectedAdvice;
    if (notThere(error)) return place + QStringLiteral("のファイルが見つかりません。") + kNotThereAdvice;
    return diskErrorText(isReading(step) ? DiskAccess::Read : DiskAccess::Write, place);
}

void throwFileFailure(FileStep step, const QFile& file, int error)
{
    // A failure the system gave no number for: Qt's words tell what they can.
    if (error == 0) throw ArchiveError(fileFailureText(fileStepWords(step), file.fileName(), file.errorString()), step, file.fileName(), 0);
    throw ArchiveError(fileFailureText(step, file.fileName(), error), step, file.fileName(), error);
}

void writeAll(QFile& file, const char* data, qint64 size)
{
    // QFile::write may write fewer bytes than asked, so the loop advances and retries. A result of
    // 0 or −1 throws, so the loop cannot spin forever.
    while (size > 0) {
        const qint64 n = file.write(data, size);
        if (n <= 0) throwFileFailure(FileStep::Write, file);
        data += n;
        size -= n;
    }
}

void readExactly(QFile& file, char* data, qint64 size)
{
    while (size > 0) {
        const qint64 n = file.read(data, size);
        if (n < 0) throwFileFailure(FileStep::Read, file);
        // A read of 0 bytes is end of file before the size was reached. For example, asking for 8
        // bytes with 5 left reads 5, then 0, and throws this error without a step or errno.
        if (n == 0)
            throw ArchiveError(fileFailureText(QStringLiteral("最後まで読み込めません"), file.fileName(),
                                               QStringLiteral("ファイルが途中で終わっています")));
        data += n;
        size -= n;
    }
}

namespace {

void syncDescriptor(int fd, const QString& path, ProgressPacer* pacer)
{
    int err = 0;
    // errno is per-thread, so it must be captured inside the lambda that runs fsync on the worker
    // thread.
    serveWhile([&] { err = ::fsync(fd) == 0 ? 0 : errno; }, pacer);
    if (err != 0) throw ArchiveError(fileFailureText(FileStep::Sync, path, err), FileStep::Sync, path, err);
}

}  // namespace

void serveWhile(const std::function<void()>& work, ProgressPacer* pacer)
{
    // The work runs on its own thread, and the future is polled every 10 ms. The loop waits for
    // the work even after a cancel, because the lambdas refer to the caller's locals. get()
    // rethrows a failure of the work, which takes precedence over the cancel.
    auto done = std::async(std::launch::async, work);
    bool stop = false;
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (pacer && !stop) {
            try {
                pacer->keepAlive();
            } catch (const ArchiveCancelled&) {
                stop = true;
            }
        }
    }
    done.get();
    if (stop) throw ArchiveCancelled();
}

bool removeServed(const QString& path, ProgressPacer* pacer)
{
    bool ok = true;
    const QFileInfo fi(path);
    // A path that does not exist counts as removed. A dangling symlink reports false from
    // exists(), so isSymLink keeps it from being skipped.
    if (!fi.exists() && !fi.isSymLink()) return true;
    // A symlink to a directory is removed as a link, so its target's contents are kept.
    serveWhile([&] { ok = fi.isDir() && !fi.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path); }, pacer);
    return ok;
}

void syncToDisk(QFile& file, ProgressPacer* pacer)
{
    // The flush hands Qt's buffered bytes to the system first. Without it, those bytes would miss
    // the fsync.
    if (!file.flush()) throwFileFailure(FileStep::Write, file);
    syncDescriptor(file.handle(), file.fileName(), pacer);
}

void syncPathToDisk(const QString& path, ProgressPacer* pacer)
{
    // Opening the path read-only gives a descriptor to sync. On POSIX this also works for a
    // directory.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw ArchiveError(fileFailureText(FileStep::Open, path, err), FileStep::Open, path, err);
    }
    // The descriptor is closed on both paths: on failure before rethrowing, and after a successful
    // sync.
    try {
        syncDescriptor(fd, path, pacer);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

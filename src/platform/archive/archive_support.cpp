#include "archive_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <unistd.h>

ArchiveError::ArchiveError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

QString fileFailureText(const QString& action, const QString& path, const QString& reason, const QString& outcome)
{
    const QString r = reason.toLower();
    QString advice;
    if (r.contains(QLatin1String("no space")) || r.contains(QLatin1String("quota")))
        advice = QStringLiteral("ディスクの空き容量が足りません。不要なファイルを削除するか、別のディスクを使用してください。");
    else if (r.contains(QLatin1String("read-only")) || r.contains(QLatin1String("permission")))
        advice = QStringLiteral("ディスクやフォルダが書き込み禁止になっていないか確認してください。");
    else if (r.contains(QLatin1String("no such file")))
        advice = QStringLiteral("ファイルやフォルダがあるか確認してください。");
    else
        advice = QStringLiteral("ディスクの状態を確認してください。");
    return QStringLiteral("「%1」を%2。").arg(QDir::toNativeSeparators(path), action) + outcome + advice
           + QStringLiteral("\r\n詳細: ") + reason;
}

void throwFileFailure(const QString& action, const QFile& file)
{
    throw ArchiveError(fileFailureText(action, file.fileName(), file.errorString()));
}

void writeAll(QFile& file, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 n = file.write(data, size);
        if (n <= 0) throwFileFailure(QStringLiteral("書き込めません"), file);
        data += n;
        size -= n;
    }
}

void readExactly(QFile& file, char* data, qint64 size)
{
    while (size > 0) {
        const qint64 n = file.read(data, size);
        if (n < 0) throwFileFailure(QStringLiteral("読み込めません"), file);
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
    serveWhile([&] { err = ::fsync(fd) == 0 ? 0 : errno; }, pacer);
    if (err != 0)
        throw ArchiveError(fileFailureText(QStringLiteral("ディスクに書き込めません"), path,
                                           QString::fromLocal8Bit(std::strerror(err))));
}

}  // namespace

void serveWhile(const std::function<void()>& work, ProgressPacer* pacer)
{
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
    if (!fi.exists() && !fi.isSymLink()) return true;
    serveWhile([&] { ok = fi.isDir() && !fi.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path); }, pacer);
    return ok;
}

void syncToDisk(QFile& file, ProgressPacer* pacer)
{
    if (!file.flush()) throwFileFailure(QStringLiteral("書き込めません"), file);
    syncDescriptor(file.handle(), file.fileName(), pacer);
}

void syncPathToDisk(const QString& path, ProgressPacer* pacer)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ArchiveError(fileFailureText(QStringLiteral("開けません"), path, QString::fromLocal8Bit(std::strerror(errno))));
    try {
        syncDescriptor(fd, path, pacer);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

#pragma once
// What every part of the archive library shares: its error, the stop asked
// for by the operator, the progress callback and the file helpers that turn
// a failed read or write into words for the operator.
#include "progress.h"

#include <QString>
#include <functional>
#include <stdexcept>

class QFile;

// A step of archive work failed. message() says what happened and what to do,
// in Japanese, with the system's own reason on a last line "詳細: …".
class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The operator stopped the work: the progress callback answered false
// (progress.h).
using ArchiveCancelled = WorkCancelled;

// The block files are read and written in (64 KiB): short enough that
// progress is reported often.
constexpr qint64 kArchiveBlock = 1 << 16;

// Words for the operator when a file cannot be opened, read or written:
// "「path」を<action>。", what became of the file (`outcome`, a sentence of
// its own, when there is one to tell) and what to check, then "詳細: reason".
QString fileFailureText(const QString& action, const QString& path, const QString& reason, const QString& outcome = {});
// Throws ArchiveError with fileFailureText for the file's last error.
[[noreturn]] void throwFileFailure(const QString& action, const QFile& file);
// Writes all of data or throws ArchiveError.
void writeAll(QFile& file, const char* data, qint64 size);
// Reads exactly size bytes or throws ArchiveError (a file shorter than
// expected counts as damaged).
void readExactly(QFile& file, char* data, qint64 size);
// Writes the file's buffers and makes the system put them on the disk
// (fsync). The sync runs beside the caller, which keeps being called through
// pacer while it waits, so that a slow medium does not stop its event loop.
void syncToDisk(QFile& file, ProgressPacer* pacer = nullptr);
// Runs work on a helper thread while the caller keeps being called through
// pacer (for steps that may block, such as removing a large file); its
// exception, if any, comes back here. A stop asked for meanwhile takes effect
// once the work is done.
void serveWhile(const std::function<void()>& work, ProgressPacer* pacer);
// Removes a file or a whole folder, served the same way. Returns false when
// something could not be removed.
bool removeServed(const QString& path, ProgressPacer* pacer);
// The same for a file or folder by its path (a folder's entries after a
// rename in it). Throws ArchiveError when the path cannot be opened or synced.
void syncPathToDisk(const QString& path, ProgressPacer* pacer = nullptr);

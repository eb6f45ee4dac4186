#pragma once
// What every part of the archive library shares: its error, the stop asked
// for by the operator, the progress callback and the file helpers that turn
// a failed read or write into words for the operator.
#include "progress.h"

#include <QString>
#include <cerrno>
#include <functional>
#include <stdexcept>

class QFile;

// A step on a file that the system may fail.
enum class FileStep {
    Open,    // opening it to read: "開けません"
    Read,    // "読み込めません"
    Create,  // "作成できません"
    Write,   // "書き込めません"
    Sync,    // making the system put it on the disk (fsync): "ディスクに書き込めません"
};
QString fileStepWords(FileStep step);
inline bool isReading(FileStep step) { return step == FileStep::Open || step == FileStep::Read; }

// A step of archive work failed. message() says what happened and what to do,
// in Japanese, with the system's own reason on a last line "詳細: …".
class ArchiveError : public std::runtime_error {
public:
    // A failure of the archive's own (its data, a file of 4 GB or more, a
    // name it cannot store).
    explicit ArchiveError(const QString& message);
    // A step on the file at path that the system failed with the error
    // number (errno; 0 when the system gave none).
    ArchiveError(const QString& message, FileStep step, const QString& path, int systemError);
    const QString& message() const { return message_; }
    // The system's error number of a failed step on a file, 0 for a failure
    // of the archive's own; the step and the file.
    int systemError() const { return systemError_; }
    FileStep step() const { return step_; }
    const QString& path() const { return path_; }

private:
    QString message_;
    FileStep step_ = FileStep::Read;
    QString path_;
    int systemError_ = 0;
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
// What to check is read from the reason's words: for a failure whose error
// number is known, the one below chooses it from the number instead (the
// system's words may be in any language).
QString fileFailureText(const QString& action, const QString& path, const QString& reason, const QString& outcome = {});
// The same for a step on a file that the system failed with error (errno):
// a full disk (ENOSPC, EDQUOT), a disk or folder that may not be written
// (EROFS, EACCES, EPERM), a file or folder that is not there, else the state
// of the disk; "詳細: " the error in the program's words (systemErrorText).
QString fileFailureText(FileStep step, const QString& path, int error, const QString& outcome = {});
// The same with the words of what could not be done (action) given.
QString fileFailureText(const QString& action, const QString& path, int error, const QString& outcome = {});
// For a run that names the place itself (place: "フォルダ「…」", a folder the
// operator knows): what the system's error of a step did there and what to
// do, as above; a read or write error of a failing disk (EIO, …) is told as
// such (diskErrorText). No reason line.
QString diskFailureText(int error, FileStep step, const QString& place);
// Throws ArchiveError for a step on file that failed with error, errno as
// the failed call left it unless given.
[[noreturn]] void throwFileFailure(FileStep step, const QFile& file, int error = errno);
// Writes all of data or throws ArchiveError (the system's error number with it).
void writeAll(QFile& file, const char* data, qint64 size);
// Reads exactly size bytes or throws ArchiveError (the system's error number
// with it; a file shorter than expected counts as damaged).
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

#pragma once
// Writing LHA archives (".lzh") that other LHA tools read: level-2 headers
// (sizes, the Unix time of the file, the data's CRC-16 and a header CRC),
// names in the Windows code page for Japanese (cp932) as LHA tools on
// Windows store them, and the data compressed with "-lh5-". When the
// compression would not make a file smaller it is stored as it is ("-lh0-"),
// as LHA archivers do. Files of 4 GiB or more cannot be stored.
//
//     LhaWriter w(archivePath);
//     w.addFile(sourcePath, "OzkData1.mdb", when, progress);
//     w.finish();
//
// A writer that is destroyed without finish() removes its unfinished archive.
#include "archive_support.h"

#include <QDateTime>
#include <QFile>
#include <QString>

class LhaWriter {
public:
    // Creates the archive afresh (an existing file is replaced). Throws ArchiveError.
    explicit LhaWriter(const QString& archivePath);
    ~LhaWriter();
    LhaWriter(const LhaWriter&) = delete;
    LhaWriter& operator=(const LhaWriter&) = delete;

    // Adds the file at sourcePath under nameInArchive (a plain name, no
    // folder). progress gets the bytes read of the file's size. Throws
    // ArchiveError, or ArchiveCancelled when progress answers false.
    void addFile(const QString& sourcePath, const QString& nameInArchive, const QDateTime& modified,
                 const ProgressFn& progress = {});
    // Writes the end of the archive and syncs it to the disk; progress keeps
    // being called while the disk takes the data.
    void finish(const ProgressFn& progress = {});

    // The method the last added file was stored with: "-lh5-" or "-lh0-".
    const QByteArray& lastMethod() const { return lastMethod_; }

private:
    QFile file_;
    bool finished_ = false;
    QByteArray lastMethod_;
};

// A name as LHA tools on Windows store it: cp932 bytes (plain ASCII stays as it is).
QByteArray lhaEncodeName(const QString& name);
// A stored name read back: cp932 unless the archive says it was made on
// Unix, where names are UTF-8.
QString lhaDecodeName(const QByteArray& raw, char osType);

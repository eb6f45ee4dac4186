#pragma once
// Reading LHA archives: the headers through liblhasa, the entries one after
// another, each unpacked into a file with its length and CRC-16 checked, so
// a damaged archive never passes for a good one. "-lh5-" and "-lh0-" are
// decoded by our own decoder (lh5_decoder.h), other methods by liblhasa.
#include "archive_support.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

struct LhaEntry {
    QString name;         // the file name, decoded (see lhaDecodeName)
    QByteArray rawName;   // the name's bytes as stored
    QString folder;       // the folder stored with it, if any ("/" between levels)
    QByteArray method;    // "-lh5-", "-lh0-", "-lhd-" for a folder, …
    qint64 packedSize = 0;
    qint64 size = 0;
    quint16 crc = 0;
    QDateTime modified;
    int level = 0;
    char osType = 0;
    bool isFolder() const { return method == "-lhd-"; }
};

class LhaReader {
public:
    // Opens the archive. Throws ArchiveError when it cannot be read.
    explicit LhaReader(const QString& archivePath);
    ~LhaReader();
    LhaReader(const LhaReader&) = delete;
    LhaReader& operator=(const LhaReader&) = delete;

    // Moves to the next entry; false at the end of the archive (or where the
    // rest of it cannot be read as entries).
    bool next();
    const LhaEntry& entry() const { return entry_; }

    // Unpacks the current entry into a new file at targetPath (replaced when
    // it exists), checking its length and CRC; progress gets the bytes written
    // of the entry's size. Throws ArchiveError when the method is not known or
    // the data is damaged (the target is removed then), ArchiveCancelled
    // when progress answers false.
    void extractTo(const QString& targetPath, const ProgressFn& progress = {});
    // Unpacks the current entry into memory, checked the same way.
    QByteArray readAll();

private:
    template <class Sink>
    void unpack(Sink& sink, ProgressPacer* pacer);
    template <class Sink>
    void unpackOwn(Sink& sink, ProgressPacer* pacer);

    struct Impl;
    std::unique_ptr<Impl> d_;
    LhaEntry entry_;
};

// Every entry of an archive. Throws ArchiveError when it cannot be opened.
std::vector<LhaEntry> listLha(const QString& archivePath);

#pragma once
// An archive cut into parts that each fit on one medium of 1.44 MB, with a
// control file that names the number of media, and joined again.
//
// With S the archive's size, the number of media n is S / 1,440,000 rounded
// up (at least 1). One medium holds the archive whole under its own name
// "ozkdata.lzh". With more, part k ("kt_d" and k in three digits) is the
// block of the archive from byte (k - 1) × 1,440,001, 1,440,001 bytes long,
// the last one S mod 1,440,000 + 1 bytes (or 1,440,001 when that remainder is
// 0); bytes past the archive's end are zeros. Joining takes the first
// 1,440,001 bytes of every part but the last and the whole last part; the
// zeros past the end are harmless, as an LHA reader stops at the archive's end.
// The control file "ktctl" is the text "OZKFddNum = " followed by n, nothing
// else; it goes on the first medium.
#include "archive_support.h"

#include <QByteArray>
#include <QString>

class QFile;

inline constexpr qint64 kVolumeCapacity = 1440000;
inline constexpr qint64 kVolumePartLength = 1440001;
inline constexpr const char16_t* kVolumeArchiveName = u"ozkdata.lzh";
inline constexpr const char16_t* kVolumeControlName = u"ktctl";

// "kt_d001" for k = 1.
QString volumePartName(int k);
// Whether a file name is one of the names above (any case), the files a
// backup owns on a medium.
bool isVolumeFileName(const QString& fileName);
// The number of media for an archive of the size.
int volumeCount(qint64 archiveSize);

struct VolumePart {
    qint64 offset = 0;  // where the block begins in the archive
    qint64 length = 0;  // how long the part file is
};
// The block of part k (1 … n) of an archive of the size cut into n parts.
VolumePart volumePart(qint64 archiveSize, int k, int n);

// The control file's text for n media: "OZKFddNum = " and n.
QByteArray volumeControlText(int n);
// The number of media read from the first 100 characters of a control file:
// the whole number from the 13th character on; 0 when there is none.
int parseVolumeControl(const QByteArray& text);

// Writes part k of n (the whole archive when n is 1) to targetPath, created
// afresh, and syncs it to the disk. A part that cannot be written whole is
// removed. Throws ArchiveError or ArchiveCancelled.
void writeVolumePart(QFile& archive, int k, int n, const QString& targetPath, ProgressPacer* pacer = nullptr);
// Writes the control file for n media to path and syncs it.
void writeVolumeControl(const QString& path, int n, ProgressPacer* pacer = nullptr);
// Reads the number of media from the control file at path. Throws
// ArchiveError when it cannot be read or names no number.
int readVolumeControl(const QString& path);
// Appends part k of n (the whole archive when n is 1) from partPath to the
// joined archive. A part before the last that is shorter than a whole part
// counts as damaged. Throws ArchiveError or ArchiveCancelled.
void appendVolumePart(const QString& partPath, int k, int n, QFile& joined, ProgressPacer* pacer = nullptr);

// The path of the file named name in folder, whatever the case of its
// letters on the medium; empty when there is none.
QString findFileNoCase(const QString& folder, const QString& name);

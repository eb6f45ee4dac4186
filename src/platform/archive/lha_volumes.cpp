/*
 * Splits one archive into fixed-length part files plus a control file holding the part count, and
 * joins parts back together. volumeCount and volumePart derive each part's offset and length from
 * the archive size. writeVolumePart pads past the archive's end with zero bytes. appendVolumePart
 * takes exactly kVolumePartLength bytes from each part but the last, and the whole of the last.
 */
#include "lha_volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

// Three digits with leading zeros: part 7 is named kt_d007.
QString volumePartName(int k) { return QStringLiteral("kt_d%1").arg(k, 3, 10, QLatin1Char('0')); }

bool isVolumeFileName(const QString& fileName)
{
    static const QRegularExpression part(QStringLiteral("^kt_d[0-9]{3}$"), QRegularExpression::CaseInsensitiveOption);
    return fileName.compare(QString::fromUtf16(kVolumeArchiveName), Qt::CaseInsensitive) == 0
           || fileName.compare(QString::fromUtf16(kVolumeControlName), Qt::CaseInsensitive) == 0
           || part.match(fileName).hasMatch();
}

int volumeCount(qint64 archiveSize)
{
    // Ceiling division with a minimum of 1. A size of 2 × capacity + 1 gives 3, exactly 2 ×
    // capacity gives 2, and 0 gives 1.
    const qint64 n = archiveSize / kVolumeCapacity + (archiveSize % kVolumeCapacity ? 1 : 0);
    return static_cast<int>(std::max<qint64>(n, 1));
}

VolumePart volumePart(qint64 archiveSize, int k, int n)
{
    if (n == 1) return {0, archiveSize};
    const qint64 r = archiveSize % kVolumeCapacity;
    VolumePart p;
    p.offset = static_cast<qint64>(k - 1) * kVolumePartLength;
    // Only the last part of a size that doesn't divide evenly is shorter: with remainder r, its
    // length is r + 1.
    p.length = k < n || r == 0 ? kVolumePartLength : r + 1;
    return p;
}

QByteArray volumeControlText(int n) { return QByteArray("OZKFddNum = ") + QByteArray::number(n); }

int parseVolumeControl(const QByteArray& text)
{
    const QByteArray head = text.left(100);
    // Skips the 12 bytes taken by volumeControlText's prefix, then any spaces. The prefix itself
    // is not compared.
    qsizetype i = 12;
    while (i < head.size() && head[i] == ' ') ++i;
    qint64 n = 0;
    bool any = false;
    // Digit reading stops once n reaches 1000000, and such values return 0, as does text with no
    // digits.
    while (i < head.size() && head[i] >= '0' && head[i] <= '9' && n < 1000000) {
        n = n * 10 + (head[i] - '0');
        any = true;
        ++i;
    }
    return any && n < 1000000 ? static_cast<int>(n) : 0;
}

void writeVolumePart(QFile& archive, int k, int n, const QString& targetPath, ProgressPacer* pacer)
{
    const qint64 size = archive.size();
    const VolumePart part = volumePart(size, k, n);
    QFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throwFileFailure(FileStep::Create, out);
    try {
        if (!archive.seek(std::min(part.offset, size))) throwFileFailure(FileStep::Read, archive);
        std::vector<char> buf(kArchiveBlock);
        qint64 done = 0;
        // The bytes the archive can supply for this part, clamped to 0 to length. Every byte past
        // them is written as zero.
        const qint64 fromArchive = std::clamp<qint64>(size - part.offset, 0, part.length);
        while (done < part.length) {
            const qint64 c = std::min(kArchiveBlock, part.length - done);
            const qint64 real = std::clamp<qint64>(fromArchive - done, 0, c);
            if (real > 0) readExactly(archive, buf.data(), real);
            std::fill(buf.begin() + real, buf.begin() + c, '\0');
            writeAll(out, buf.data(), c);
            done += c;
            if (pacer) pacer->advance(c);
        }
        syncToDisk(out, pacer);
        out.close();
    } catch (...) {
        out.close();
        out.remove();
        throw;
    }
}

void writeVolumeControl(const QString& path, int n, ProgressPacer* pacer)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throwFileFailure(FileStep::Create, f);
    const QByteArray text = volumeControlText(n);
    try {
        writeAll(f, text.constData(), text.size());
        syncToDisk(f, pacer);
        f.close();
    } catch (...) {
        f.close();
        f.remove();
        throw;
    }
}

int readVolumeControl(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throwFileFailure(FileStep::Open, f);
    const QByteArray head = f.read(100);
    // A null result with an error set means the read failed, as opposed to an empty file.
    if (head.isNull() && f.error() != QFileDevice::NoError) throwFileFailure(FileStep::Read, f);
    const int n = parseVolumeControl(head);
    if (n <= 0)
        throw ArchiveError(QStringLiteral("「%1」にディスクの枚数が書かれていません。バックアップを取り直してください。")
                               .arg(QDir::toNativeSeparators(path)));
    return n;
}

void appendVolumePart(const QString& partPath, int k, int n, QFile& joined, ProgressPacer* pacer)
{
    QFile in(partPath);
    if (!in.open(QIODevice::ReadOnly)) throwFileFailure(FileStep::Open, in);
    const qint64 size = in.size();
    // Every part but the last must hold at least kVolumePartLength bytes. Any extra bytes are
    // ignored.
    if (k < n && size < kVolumePartLength)
        throw ArchiveError(QStringLiteral("%1 枚目のファイル「%2」が短すぎます。ファイルが壊れているか、別のバックアップのものです。")
                               .arg(k)
                               .arg(QDir::toNativeSeparators(partPath)));
    const qint64 take = k < n ? kVolumePartLength : size;
    std::vector<char> buf(kArchiveBlock);
    qint64 done = 0;
    while (done < take) {
        const qint64 c = std::min(kArchiveBlock, take - done);
        readExactly(in, buf.data(), c);
        writeAll(joined, buf.data(), c);
        done += c;
        if (pacer) pacer->advance(c);
    }
}

QString findFileNoCase(const QString& folder, const QString& name)
{
    // An exact match is tried first. Otherwise the first case-insensitive match among regular,
    // hidden and system files is returned, or an empty string if none matches.
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo(exact).isFile()) return exact;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return QDir(folder).filePath(f);
    return {};
}

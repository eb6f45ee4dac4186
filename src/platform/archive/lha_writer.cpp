#include "lha_writer.h"

#include "crc16.h"
#include "lh5_encoder.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <vector>

namespace {

constexpr int kFixedHeader = 26;  // up to and with the size of the first extended header

void put16(QByteArray& b, int at, unsigned v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A level-2 header: the fixed part, the common header (its CRC) and the file
// name as extended headers, the size of each extended header standing just
// before it. A header whose size is a multiple of 256 gets one byte more, so
// that its first byte is never read as the end of the archive.
QByteArray level2Header(const QByteArray& method, quint32 packed, quint32 size, quint32 time, quint16 crc,
                        const QByteArray& name)
{
    const int commonLen = 1 + 2 + 2;
    const int nameLen = 1 + static_cast<int>(name.size()) + 2;
    int total = kFixedHeader + commonLen + nameLen;
    const bool pad = (total & 0xFF) == 0;
    if (pad) ++total;
    QByteArray h(total, '\0');
    put16(h, 0, static_cast<unsigned>(total));
    for (int i = 0; i < 5; ++i) h[2 + i] = method[i];
    put32(h, 7, packed);
    put32(h, 11, size);
    put32(h, 15, time);
    h[19] = 0x20;  // attributes of an ordinary file, as LHA tools write them
    h[20] = 2;     // header level
    put16(h, 21, crc);
    h[23] = 'M';  // made on MS-DOS / Windows: names in the Windows code page
    put16(h, 24, static_cast<unsigned>(commonLen));
    int at = kFixedHeader;
    h[at] = 0x00;  // common header: the header's CRC, filled in below
    put16(h, at + 3, static_cast<unsigned>(nameLen));
    at += commonLen;
    h[at] = 0x01;  // file name
    for (int i = 0; i < name.size(); ++i) h[at + 1 + i] = name[i];
    put16(h, at + 1 + static_cast<int>(name.size()), 0);  // no more extended headers
    put16(h, kFixedHeader + 1, Crc16::of(h.constData(), static_cast<std::size_t>(h.size())));
    return h;
}

}  // namespace

QByteArray lhaEncodeName(const QString& name)
{
    bool ascii = true;
    for (QChar c : name) ascii = ascii && c.unicode() < 0x80;
    if (ascii) return name.toLatin1();
    QStringEncoder enc("windows-31j");
    if (!enc.isValid()) enc = QStringEncoder("Shift_JIS");
    QByteArray b = enc.isValid() ? QByteArray(enc(name)) : QByteArray();
    if (!enc.isValid() || enc.hasError()) b = name.toUtf8();
    return b;
}

QString lhaDecodeName(const QByteArray& raw, char osType)
{
    if (osType == 'U') return QString::fromUtf8(raw);
    QStringDecoder dec("windows-31j");
    if (!dec.isValid()) dec = QStringDecoder("Shift_JIS");
    if (!dec.isValid()) return QString::fromUtf8(raw);
    const QString s = dec(raw);
    return dec.hasError() ? QString::fromUtf8(raw) : s;
}

LhaWriter::LhaWriter(const QString& archivePath) : file_(archivePath)
{
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate)) throwFileFailure(FileStep::Create, file_);
}

LhaWriter::~LhaWriter()
{
    if (!finished_ && file_.isOpen()) {
        file_.close();
        file_.remove();
    }
}

void LhaWriter::addFile(const QString& sourcePath, const QString& nameInArchive, const QDateTime& modified,
                        const ProgressFn& progress)
{
    QFile src(sourcePath);
    if (!src.open(QIODevice::ReadOnly)) throwFileFailure(FileStep::Open, src);
    const qint64 size = src.size();
    if (size > 0xFFFFFFFFLL)
        throw ArchiveError(QStringLiteral("「%1」は 4GB 以上あるため書庫に保存できません。").arg(QFileInfo(sourcePath).fileName()));
    const QByteArray name = lhaEncodeName(nameInArchive);
    if (name.isEmpty() || name.size() > 250 || name.contains('/') || name.contains('\\'))
        throw ArchiveError(QStringLiteral("書庫に保存する名前が正しくありません: ") + nameInArchive);
    const quint32 time = static_cast<quint32>(qBound<qint64>(0, modified.toSecsSinceEpoch(), 0xFFFFFFFFLL));

    // Room for the header; it is written again once the sizes and the CRC are known.
    const qint64 headerAt = file_.pos();
    const QByteArray placeholder = level2Header("-lh5-", 0, 0, 0, 0, name);
    writeAll(file_, placeholder.constData(), placeholder.size());
    const qint64 dataAt = file_.pos();

    ProgressPacer pacer(progress, size);
    pacer.report(0);
    std::vector<char> chunk(kArchiveBlock);
    Crc16 crc;
    QByteArray method("-lh5-");
    qint64 packed = 0;
    bool stored = size == 0;
    if (!stored) {
        // The compressed bytes go straight to the archive; once they reach
        // the file's own size, storing it plainly is the better choice.
        Lh5Encoder enc([&](const char* data, std::size_t n) {
            packed += static_cast<qint64>(n);
            if (packed < size) writeAll(file_, data, static_cast<qint64>(n));
        });
        qint64 done = 0;
        while (done < size && packed < size) {
            const qint64 n = std::min<qint64>(kArchiveBlock, size - done);
            readExactly(src, chunk.data(), n);
            crc.update(chunk.data(), static_cast<std::size_t>(n));
            enc.write(chunk.data(), static_cast<std::size_t>(n));
            done += n;
            pacer.report(done);
        }
        if (packed < size) enc.finish();
        stored = packed >= size;
    }
    if (stored) {
        method = "-lh0-";
        crc = Crc16();
        if (!src.seek(0)) throwFileFailure(FileStep::Read, src);
        if (!file_.seek(dataAt) || !file_.resize(dataAt)) throwFileFailure(FileStep::Write, file_);
        qint64 done = 0;
        while (done < size) {
            const qint64 n = std::min<qint64>(kArchiveBlock, size - done);
            readExactly(src, chunk.data(), n);
            crc.update(chunk.data(), static_cast<std::size_t>(n));
            writeAll(file_, chunk.data(), n);
            done += n;
            pacer.report(done);
        }
        packed = size;
    }
    const qint64 end = file_.pos();
    const QByteArray header = level2Header(method, static_cast<quint32>(packed), static_cast<quint32>(size), time,
                                           crc.value(), name);
    if (!file_.seek(headerAt)) throwFileFailure(FileStep::Write, file_);
    writeAll(file_, header.constData(), header.size());
    if (!file_.seek(end)) throwFileFailure(FileStep::Write, file_);
    lastMethod_ = method;
    pacer.finish();
}

void LhaWriter::finish(const ProgressFn& progress)
{
    const char end = 0;
    writeAll(file_, &end, 1);
    ProgressPacer pacer(progress, file_.size());
    syncToDisk(file_, &pacer);
    file_.close();
    finished_ = true;
}

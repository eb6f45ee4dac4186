#include "lha_reader.h"

#include "crc16.h"
#include "lha_writer.h"

#include <QFile>
#include <lhasa.h>
#include <vector>

namespace {

int streamRead(void* handle, void* buf, size_t len)
{
    auto* f = static_cast<QFile*>(handle);
    const qint64 n = f->read(static_cast<char*>(buf), static_cast<qint64>(len));
    return n < 0 ? -1 : static_cast<int>(n);
}

int streamSkip(void* handle, size_t bytes)
{
    auto* f = static_cast<QFile*>(handle);
    return f->seek(f->pos() + static_cast<qint64>(bytes)) ? 1 : 0;
}

void streamClose(void*) {}

const LHAInputStreamType kStreamType = {streamRead, streamSkip, streamClose};

QString damaged(const QString& archive, const QString& name, const QString& what)
{
    return QStringLiteral("書庫「%1」の「%2」が壊れています（%3）。バックアップを取り直すか、別のバックアップを使用してください。")
        .arg(archive, name, what);
}

}  // namespace

struct LhaReader::Impl {
    QFile file;
    LHAInputStream* stream = nullptr;
    LHAReader* reader = nullptr;
    LHAFileHeader* header = nullptr;
    ~Impl()
    {
        if (reader) lha_reader_free(reader);
        if (stream) lha_input_stream_free(stream);
    }
};

LhaReader::LhaReader(const QString& archivePath) : d_(std::make_unique<Impl>())
{
    d_->file.setFileName(archivePath);
    if (!d_->file.open(QIODevice::ReadOnly)) throwFileFailure(QStringLiteral("開けません"), d_->file);
    d_->stream = lha_input_stream_new(&kStreamType, &d_->file);
    if (d_->stream) d_->reader = lha_reader_new(d_->stream);
    if (!d_->reader) throw ArchiveError(QStringLiteral("書庫を読み込む準備ができません（メモリ不足）。"));
}

LhaReader::~LhaReader() = default;

bool LhaReader::next()
{
    d_->header = lha_reader_next_file(d_->reader);
    entry_ = LhaEntry();
    if (!d_->header) return false;
    const LHAFileHeader& h = *d_->header;
    entry_.rawName = h.filename ? QByteArray(h.filename) : QByteArray();
    entry_.name = lhaDecodeName(entry_.rawName, static_cast<char>(h.os_type));
    entry_.folder = h.path ? lhaDecodeName(QByteArray(h.path), static_cast<char>(h.os_type)) : QString();
    entry_.method = QByteArray(h.compress_method, 5);
    entry_.packedSize = static_cast<qint64>(h.compressed_length);
    entry_.size = static_cast<qint64>(h.length);
    entry_.crc = h.crc;
    entry_.modified = QDateTime::fromSecsSinceEpoch(h.timestamp);
    entry_.level = h.header_level;
    entry_.osType = static_cast<char>(h.os_type);
    return true;
}

template <class Put>
void LhaReader::unpack(Put&& put, ProgressPacer* pacer)
{
    const QString archive = d_->file.fileName();
    if (!d_->header) throw ArchiveError(QStringLiteral("書庫「%1」に取り出すファイルがありません。").arg(archive));
    QByteArray method = entry_.method;
    if (!lha_decoder_for_name(method.data()))
        throw ArchiveError(QStringLiteral("書庫「%1」の「%2」は、このプログラムが対応していない方式（%3）で圧縮されています。")
                               .arg(archive, entry_.name, QString::fromLatin1(method)));
    std::vector<char> buf(1 << 16);
    Crc16 crc;
    qint64 done = 0;
    for (;;) {
        const size_t n = lha_reader_read(d_->reader, buf.data(), buf.size());
        if (n == 0) break;
        if (done + static_cast<qint64>(n) > entry_.size) throw ArchiveError(damaged(archive, entry_.name, QStringLiteral("長さが違います")));
        crc.update(buf.data(), n);
        put(buf.data(), static_cast<qint64>(n));
        done += static_cast<qint64>(n);
        if (pacer) pacer->report(done);
    }
    if (done != entry_.size) throw ArchiveError(damaged(archive, entry_.name, QStringLiteral("途中で終わっています")));
    if (crc.value() != entry_.crc) throw ArchiveError(damaged(archive, entry_.name, QStringLiteral("CRC が一致しません")));
    if (pacer) pacer->finish();
}

void LhaReader::extractTo(const QString& targetPath, const ProgressFn& progress)
{
    QFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throwFileFailure(QStringLiteral("作成できません"), out);
    ProgressPacer pacer(progress, entry_.size);
    try {
        pacer.report(0);
        unpack([&](const char* data, qint64 n) { writeAll(out, data, n); }, &pacer);
        if (!out.flush()) throwFileFailure(QStringLiteral("書き込めません"), out);
        out.close();
    } catch (...) {
        out.close();
        out.remove();
        throw;
    }
}

QByteArray LhaReader::readAll()
{
    QByteArray all;
    unpack([&](const char* data, qint64 n) { all.append(data, n); }, nullptr);
    return all;
}

std::vector<LhaEntry> listLha(const QString& archivePath)
{
    LhaReader r(archivePath);
    std::vector<LhaEntry> list;
    while (r.next()) list.push_back(r.entry());
    return list;
}

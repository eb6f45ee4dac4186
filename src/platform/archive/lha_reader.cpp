/*
 * Reads LHA archives. liblhasa parses the headers through callbacks over a buffered QFile, and
 * next() copies each header into entry_. Data in the "-lh5-" and "-lh0-" methods is read straight
 * from that same buffer and decoded here; any other method goes through liblhasa. Decoded bytes go
 * to a sink: in memory for readAll(), or a writer thread for extractTo(). After the last byte, the
 * length and then the CRC-16 are checked against the header. next() must have found an entry
 * before unpacking, because unpack() relies on the header it leaves.
 */
#include "lha_reader.h"

#include "crc16.h"
#include "lh5_decoder.h"
#include "lha_writer.h"

#include <QFile>
#include <QFileInfo>
#include <lhasa.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The archive read through a buffer of our own: the decoder asks for a few
// bytes at a time, too often for a call into the file for each.
struct BufferedFile {
    QFile file;
    // 1 << 18 bytes, so 256 KiB are read from the file per refill.
    std::vector<char> buf = std::vector<char>(1 << 18);
    // The unread bytes are buf[at, end); at == end means the buffer is empty.
    std::size_t at = 0;
    std::size_t end = 0;
    bool failed = false;
    int error = 0;  // the system's error number of the read that failed
};

// Copies len bytes, refilling the buffer whenever it runs empty, and returns the count copied. A
// short count means end of file. A failed read returns the bytes already copied, or -1 if there
// were none, and leaves failed and error set for the caller to check later.
int streamRead(void* handle, void* out, size_t len)
{
    auto* b = static_cast<BufferedFile*>(handle);
    auto* dst = static_cast<char*>(out);
    size_t done = 0;
    while (done < len) {
        if (b->at == b->end) {
            const qint64 n = b->file.read(b->buf.data(), static_cast<qint64>(b->buf.size()));
            if (n < 0) {
                b->error = errno;
                b->failed = true;
                return done ? static_cast<int>(done) : -1;
            }
            // End of file: the loop stops and returns a short count, which may be 0.
            if (n == 0) break;
            b->at = 0;
            b->end = static_cast<std::size_t>(n);
        }
        const size_t c = std::min(len - done, b->end - b->at);
        std::memcpy(dst + done, b->buf.data() + b->at, c);
        b->at += c;
        done += c;
    }
    return static_cast<int>(done);
}

// A skip that fits in the unread bytes only moves at. Otherwise the file is seeked past the rest.
// For example, with 100 bytes unread and a skip of 1000, the seek goes to pos() + 900 and the
// buffer is emptied. Returns 1 on success and 0 if the seek fails.
int streamSkip(void* handle, size_t bytes)
{
    auto* b = static_cast<BufferedFile*>(handle);
    const size_t inBuffer = b->end - b->at;
    if (bytes <= inBuffer) {
        b->at += bytes;
        return 1;
    }
    const qint64 pos = b->file.pos() + static_cast<qint64>(bytes - inBuffer);
    b->at = b->end = 0;
    return b->file.seek(pos) ? 1 : 0;
}

// Nothing to close here: the QFile belongs to Impl and is closed when Impl is destroyed.
void streamClose(void*) {}

// Brace order follows the struct's fields: read, skip, close.
const LHAInputStreamType kStreamType = {streamRead, streamSkip, streamClose};

QString damaged(const QString& archive, const QString& name, const QString& what)
{
    return QStringLiteral("書庫「%1」の「%2」が壊れています（%3）。バックアップを取り直すか、別のバックアップを使用してください。")
        .arg(archive, name, what);
}

}  // namespace

// in is declared first, so the file outlives the stream and the reader that the destructor frees.
// The reader is freed before the stream it was made on.
struct LhaReader::Impl {
    BufferedFile in;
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
    d_->in.file.setFileName(archivePath);
    if (!d_->in.file.open(QIODevice::ReadOnly)) throwFileFailure(FileStep::Open, d_->in.file);
    // A null stream leaves reader null, so the one check below covers both failures.
    d_->stream = lha_input_stream_new(&kStreamType, &d_->in);
    if (d_->stream) d_->reader = lha_reader_new(d_->stream);
    if (!d_->reader) throw ArchiveError(QStringLiteral("書庫を読み込む準備ができません（メモリ不足）。"));
}

LhaReader::~LhaReader() = default;

bool LhaReader::next()
{
    // Past the end, header stays null and entry_ is reset to its defaults, so a later unpack()
    // throws instead of reusing the previous entry.
    d_->header = lha_reader_next_file(d_->reader);
    entry_ = LhaEntry();
    if (!d_->header) return false;
    const LHAFileHeader& h = *d_->header;
    entry_.rawName = h.filename ? QByteArray(h.filename) : QByteArray();
    entry_.name = lhaDecodeName(entry_.rawName, static_cast<char>(h.os_type));
    entry_.folder = h.path ? lhaDecodeName(QByteArray(h.path), static_cast<char>(h.os_type)) : QString();
    // Exactly five bytes are copied, whether or not a NUL follows them.
    entry_.method = QByteArray(h.compress_method, 5);
    entry_.packedSize = static_cast<qint64>(h.compressed_length);
    entry_.size = static_cast<qint64>(h.length);
    entry_.crc = h.crc;
    entry_.modified = QDateTime::fromSecsSinceEpoch(h.timestamp);
    entry_.level = h.header_level;
    entry_.osType = static_cast<char>(h.os_type);
    return true;
}

namespace {

// Takes the decoded bytes of an entry in memory, with their CRC.
class MemorySink {
public:
    // The CRC runs over the bytes in the order they arrive, which is the entry's order.
    void put(const char* data, std::size_t n)
    {
        crc_.update(data, n);
        bytes_.append(data, static_cast<qsizetype>(n));
    }
    quint16 finish() { return crc_.value(); }
    QByteArray bytes_;

private:
    Crc16 crc_;
};

// Writes the decoded bytes into a file on a thread of its own, the CRC taken
// there too, so that the decoder (the slow part) never waits for them; the
// system is asked to start writing every few MiB, so that the sync after the
// extraction is short. The caller's progress keeps being served while it
// waits for a free buffer.
class PipedFileSink {
public:
    // Four 1 MiB buffers are made up front. The decoder can therefore run at most 4 MiB ahead of
    // the disk before take() makes it wait.
    PipedFileSink(QFile& out, ProgressPacer* pacer) : out_(out), pacer_(pacer)
    {
        for (int i = 0; i < kBuffers; ++i) free_.emplace_back(kBufSize);
        thread_ = std::thread([this] { run(); });
    }
    // abandoned_ makes run() stop without writing what is still queued. This is the path taken
    // when unpacking throws. After finish(), the thread has already returned and join() comes back
    // at once.
    ~PipedFileSink()
    {
        {
            std::lock_guard lock(m_);
            closing_ = true;
            abandoned_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

    // Fills the current buffer and hands it over when full. For example, 2.5 MiB arriving into an
    // empty sink hands over two full buffers and keeps 0.5 MiB in cur_ until more data or finish()
    // arrives.
    void put(const char* data, std::size_t n)
    {
        while (n > 0) {
            // An empty cur_ means no buffer is held, because hand() leaves cur_ empty and every
            // buffer in free_ has kBufSize bytes.
            if (cur_.empty()) take();
            const std::size_t c = std::min(n, kBufSize - curLen_);
            std::memcpy(cur_.data() + curLen_, data, c);
            curLen_ += c;
            data += c;
            n -= c;
            if (curLen_ == kBufSize) hand();
        }
    }

    // Hands over the partial buffer, then waits for run() to drain the queue. The CRC is read only
    // after finished_ is set, so the writer thread no longer touches crc_.
    quint16 finish()
    {
        if (curLen_ > 0) hand();
        {
            std::lock_guard lock(m_);
            closing_ = true;
        }
        cv_.notify_all();
        std::unique_lock lock(m_);
        while (!finished_) {
            // The lock is released around keepAlive() so that progress work never holds m_ while
            // the writer needs it.
            if (cv_.wait_for(lock, std::chrono::milliseconds(10)) == std::cv_status::timeout && pacer_) {
                lock.unlock();
                pacer_->keepAlive();
                lock.lock();
            }
        }
        if (error_) std::rethrow_exception(error_);
        return crc_.value();
    }

private:
    static constexpr std::size_t kBufSize = 1 << 20;
    static constexpr int kBuffers = 4;
    static constexpr qint64 kWriteBackStep = 8 << 20;

    // A free buffer; the writer's failure, if any, ends the extraction here.
    void take()
    {
        std::unique_lock lock(m_);
        // An error wins over waiting, so a write failure ends decoding at its next buffer request.
        while (free_.empty() && !error_) {
            if (cv_.wait_for(lock, std::chrono::milliseconds(10)) == std::cv_status::timeout && pacer_) {
                lock.unlock();
                pacer_->keepAlive();
                lock.lock();
            }
        }
        if (error_) std::rethrow_exception(error_);
        cur_ = std::move(free_.back());
        free_.pop_back();
        curLen_ = 0;
    }

    // The buffer moves into the queue together with its fill length. The notification is sent
    // after the lock is released.
    void hand()
    {
        {
            std::lock_guard lock(m_);
            full_.emplace_back(std::move(cur_), curLen_);
        }
        cur_ = {};
        curLen_ = 0;
        cv_.notify_all();
    }

    // Writes queued buffers in order. It exits once closing_ is set and the queue is empty, or at
    // once when abandoned_ is set.
    void run()
    {
        qint64 written = 0;
        qint64 started = 0;
        for (;;) {
            std::pair<std::vector<char>, std::size_t> job;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [&] { return !full_.empty() || closing_; });
                // While jobs are queued, closing_ alone does not end the loop, so finish() still
                // gets every byte written.
                if (full_.empty() || abandoned_) {
                    finished_ = true;
                    cv_.notify_all();
                    return;
                }
                job = std::move(full_.front());
                full_.pop_front();
            }
            try {
                // After a failure, later jobs are skipped but their buffers still go back to
                // free_.
                if (!error_) {
                    crc_.update(job.first.data(), job.second);
                    writeAll(out_, job.first.data(), static_cast<qint64>(job.second));
                    written += static_cast<qint64>(job.second);
#ifdef __linux__
                    // The flush moves QFile's buffered bytes to the descriptor before writeback of
                    // [started, written) is requested. With 8 MiB written, range 0 to 8 MiB is
                    // started and started becomes 8 MiB.
                    if (written - started >= kWriteBackStep && out_.flush()) {
                        ::sync_file_range(out_.handle(), started, written - started, SYNC_FILE_RANGE_WRITE);
                        started = written;
                    }
#endif
                }
            } catch (...) {
                // Stored under the lock so that take() and finish() see it and rethrow it.
                std::lock_guard lock(m_);
                error_ = std::current_exception();
            }
            {
                std::lock_guard lock(m_);
                free_.push_back(std::move(job.first));
            }
            cv_.notify_all();
        }
    }

    QFile& out_;
    ProgressPacer* pacer_;
    std::vector<char> cur_;
    std::size_t curLen_ = 0;
    Crc16 crc_;  // the writer's alone until it has finished

    std::mutex m_;
    std::condition_variable cv_;
    // Each entry is a buffer with its filled length, written in arrival order.
    std::deque<std::pair<std::vector<char>, std::size_t>> full_;
    std::vector<std::vector<char>> free_;
    bool closing_ = false;
    bool abandoned_ = false;
    bool finished_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace

// For methods handled by liblhasa, reads 64 KiB at a time. An entry that grows past its stated
// size stops before the sink gets the excess. A read failure is reported before the length and CRC
// checks, so an I/O error is not described as damage. The pacer finishes only after all checks
// pass.
template <class Sink>
void LhaReader::unpack(Sink& sink, ProgressPacer* pacer)
{
    // The archive by its name alone: it may lie in a work folder the operator never sees.
    const QString archive = QFileInfo(d_->in.file.fileName()).fileName();
    if (!d_->header) throw ArchiveError(QStringLiteral("書庫「%1」に取り出すファイルがありません。").arg(archive));
    QByteArray method = entry_.method;
    if (method == "-lh5-" || method == "-lh0-") {
        unpackOwn(sink, pacer);
        return;
    }
    // A null result means liblhasa has no decoder for this method name.
    if (!lha_decoder_for_name(method.data()))
        throw ArchiveError(QStringLiteral("書庫「%1」の「%2」は、このプログラムが対応していない方式（%3）で圧縮されています。")
                               .arg(archive, entry_.name, QString::fromLatin1(method)));
    std::vector<char> buf(1 << 16);
    qint64 done = 0;
    for (;;) {
        const size_t n = lha_reader_read(d_->reader, buf.data(), buf.size());
        if (n == 0) break;
        if (done + static_cast<qint64>(n) > entry_.size) throw ArchiveError(damaged(archive, entry_.name, QStringLiteral("長さが違います")));
        sink.put(buf.data(), n);
        done += static_cast<qint64>(n);
        if (pacer) pacer->report(done);
    }
    if (d_->in.failed) throwFileFailure(FileStep::Read, d_->in.file, d_->in.error);
    if (done != entry_.size) throw ArchiveError(damaged(archive, entry_.name, QStringLiteral("途中で終わっています")));
    if (sink.finish() != entry_.crc) throw ArchiveError(damaged(archive, entry_.name, QStringLiteral("CRC が一致しません")));
    if (pacer) pacer->finish();
}

// The two methods this program writes are decoded here (the lh5 decoder of
// our own is about twice as fast as liblhasa's); liblhasa keeps reading the
// headers and any other method. The entry's data is read straight from the
// archive, and the archive is put back where liblhasa left it, so that it
// goes on to the next entry as if it had skipped the data itself.
template <class Sink>
void LhaReader::unpackOwn(Sink& sink, ProgressPacer* pacer)
{
    const QString archive = QFileInfo(d_->in.file.fileName()).fileName();
    BufferedFile& in = d_->in;
    // The logical position is the file position minus the unread bytes. For example, after a full
    // 256 KiB refill with 1000 bytes unread, start is 261144.
    const qint64 start = in.file.pos() - static_cast<qint64>(in.end - in.at);
    // Runs on return and on throw alike. The buffer is emptied because it holds bytes read ahead
    // from the entry's data, not what follows start.
    struct Rewind {
        BufferedFile& in;
        qint64 start;
        ~Rewind()
        {
            in.at = in.end = 0;
            in.file.seek(start);
        }
    } rewind{in, start};
    // source never asks for more than packedSize bytes, so decoding cannot run into the next
    // header.
    qint64 left = entry_.packedSize;
    bool ranDry = false;  // the archive ends before the entry's data does
    const auto source = [&](char* buf, std::size_t cap) -> std::size_t {
        const std::size_t want = static_cast<std::size_t>(std::min<qint64>(static_cast<qint64>(cap), left));
        if (want == 0) return 0;
        const int n = streamRead(&in, buf, want);
        // Zero or -1 both mean no more data. Whether it was end of file or a read error is told
        // apart later through in.failed.
        if (n <= 0) {
            ranDry = true;
            return 0;
        }
        left -= n;
        return static_cast<std::size_t>(n);
    };
    qint64 done = 0;
    const auto put = [&](const char* data, std::size_t n) {
        sink.put(data, n);
        done += static_cast<qint64>(n);
        if (pacer) pacer->report(done);
    };
    if (entry_.method == "-lh0-") {
        // Stored data must be exactly as long as the file it holds.
        if (entry_.packedSize != entry_.size) throw ArchiveError(damaged(archive, entry_.name, QStringLiteral("長さが違います")));
        std::vector<char> buf(1 << 16);
        while (std::size_t n = source(buf.data(), buf.size())) put(buf.data(), n);
    } else {
        try {
            Lh5Decoder decoder(source, static_cast<std::uint64_t>(entry_.size));
            for (std::string_view chunk = decoder.next(); !chunk.empty(); chunk = decoder.next()) put(chunk.data(), chunk.size());
        } catch (const Lh5DataError& e) {
            // A read failure takes precedence over reporting the data as damaged.
            if (in.failed) throwFileFailure(FileStep::Read, in.file, in.error);
            throw ArchiveError(damaged(archive, entry_.name,
                                       ranDry || e.endedEarly() ? QStringLiteral("途中で終わっています")
                                                                : QStringLiteral("圧縮データが正しくありません")));
        }
    }
    // Checked again because the "-lh0-" path ends quietly when a read fails.
    if (in.failed) throwFileFailure(FileStep::Read, in.file, in.error);
    if (done != entry_.size) throw ArchiveError(damaged(archive, entry_.name, QStringLiteral("途中で終わっています")));
    if (sink.finish() != entry_.crc) throw ArchiveError(damaged(archive, entry_.name, QStringLiteral("CRC が一致しません")));
    if (pacer) pacer->finish();
}

// The sink lives in an inner scope, so its destructor joins the writer thread before out is
// flushed and closed. Any exception, including a cancel from the pacer, closes and removes the
// partial file before rethrowing.
void LhaReader::extractTo(const QString& targetPath, const ProgressFn& progress)
{
    QFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) throwFileFailure(FileStep::Create, out);
    ProgressPacer pacer(progress, entry_.size);
    try {
        pacer.report(0);
        {
            PipedFileSink sink(out, &pacer);
            unpack(sink, &pacer);
        }
        if (!out.flush()) throwFileFailure(FileStep::Write, out);
        out.close();
    } catch (...) {
        out.close();
        out.remove();
        throw;
    }
}

QByteArray LhaReader::readAll()
{
    MemorySink sink;
    unpack(sink, nullptr);
    return sink.bytes_;
}

std::vector<LhaEntry> listLha(const QString& archivePath)
{
    // Each entry is copied out as next() reaches it. The list stops where next() returns false.
    LhaReader r(archivePath);
    std::vector<LhaEntry> list;
    while (r.next()) list.push_back(r.entry());
    return list;
}

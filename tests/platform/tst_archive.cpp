// LHA archives: the CRC, the lh5 compressor decoded by liblhasa's own
// decoder and by ours over a table of awkward inputs, archives of another
// archiver (jLHA, tests/platform/lzh) decoded by ours as liblhasa decodes
// them, archives written by us and read back (by us and by Debian's lhasa),
// damaged archives and streams refused without harm, the cutting into parts
// for several media and the stop asked for through progress.
#include "crc16.h"
#include "lh5_decoder.h"
#include "lh5_encoder.h"
#include "lha_reader.h"
#include "lha_volumes.h"
#include "lha_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <lhasa.h>

namespace {

// Fixed filler: the same seed always gives the same n bytes, each from 0 to 255, so random inputs,
// and any failures on them, repeat from run to run.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator g(seed);
    for (qsizetype i = 0; i < n; ++i) b[i] = static_cast<char>(g.bounded(256));
    return b;
}

// Rows of a sales book as text: repeats at every distance, Japanese words.
QByteArray ledgerText(int rows)
{
    QByteArray t;
    // A fixed seed makes every call with the same row count return the same text, so static copies
    // and fresh calls agree.
    QRandomGenerator g(7);
    // Every row repeats one field layout with zero-padded numbers; the month cycles 1..12 and the
    // day 1..28 by row index, which gives matches at many distances.
    for (int i = 0; i < rows; ++i)
        t += QStringLiteral("%1,2024/%2/%3,顧客%4,商品%5,%6個,単価%7,金額%8\r\n")
                 .arg(i)
                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                 .arg(g.bounded(5000), 5, 10, QLatin1Char('0'))
                 .arg(g.bounded(2000), 4, 10, QLatin1Char('0'))
                 .arg(g.bounded(100))
                 .arg(g.bounded(100000))
                 .arg(g.bounded(10000000))
                 .toUtf8();
    return t;
}

// Compresses with our encoder, fed `piece` bytes at a time so block and window boundaries fall in
// different places; the sink lambda collects every output chunk into one array.
QByteArray lh5(const QByteArray& data, int piece = 1 << 16)
{
    QByteArray out;
    Lh5Encoder enc([&](const char* p, std::size_t n) { out.append(p, static_cast<qsizetype>(n)); });
    // The last piece is shorter: 100000 bytes in pieces of 65536 go in as 65536, then 34464.
    for (qsizetype at = 0; at < data.size(); at += piece)
        enc.write(data.constData() + at, static_cast<std::size_t>(std::min<qsizetype>(piece, data.size() - at)));
    // finish() emits whatever the encoder still holds; without it the end of the stream would be
    // missing.
    enc.finish();
    return out;
}

// Read cursor for liblhasa's callback: it points at the packed bytes without owning them, so the
// array must outlive the decoder.
struct Source {
    const QByteArray* bytes;
    qsizetype at = 0;
};

// Callback handed to liblhasa: copies up to len bytes from the cursor and advances it, returning 0
// once everything has been consumed.
size_t feed(void* buf, size_t len, void* user)
{
    auto* s = static_cast<Source*>(user);
    // Never reads past the array: with 10 bytes left and len 4096, n is 10.
    const size_t n = std::min<size_t>(len, static_cast<size_t>(s->bytes->size() - s->at));
    std::memcpy(buf, s->bytes->constData() + s->at, n);
    s->at += static_cast<qsizetype>(n);
    return n;
}

// liblhasa's own lh5 decoder, without any archive around the data.
QByteArray unlh5(const QByteArray& packed, qsizetype size)
{
    Source src{&packed};
    // A writable array, because lha_decoder_for_name takes a non-const char pointer.
    char name[] = "-lh5-";
    // The expected output length is passed along, so the decoder knows where the data ends.
    LHADecoder* d = lha_decoder_new(lha_decoder_for_name(name), feed, &src, static_cast<size_t>(size));
    QByteArray out;
    QByteArray buf(1 << 16, Qt::Uninitialized);
    // Asks for no more than the bytes still missing, so out never grows past size; a read of 0
    // ends the loop early.
    while (out.size() < size) {
        const size_t n = lha_decoder_read(d, reinterpret_cast<uint8_t*>(buf.data()),
                                          static_cast<size_t>(std::min<qsizetype>(buf.size(), size - out.size())));
        if (n == 0) break;
        out.append(buf.constData(), static_cast<qsizetype>(n));
    }
    lha_decoder_free(d);
    return out;
}

// Our decoder over a stream in memory, fed in pieces of `piece` bytes. The
// decoded bytes, or the decoder's complaint in *error.
QByteArray ourUnlh5(const QByteArray& packed, qsizetype size, QString* error = nullptr, qsizetype piece = 1 << 16)
{
    // Position in packed, shared by every call of the read lambda.
    qsizetype at = 0;
    Lh5Decoder d(
        [&](char* buf, std::size_t cap) {
            // Each read hands over at most `piece` bytes even when the decoder offers more room,
            // so piece 3 forces refills in the middle of codes and tables.
            const qsizetype n = std::min<qsizetype>({static_cast<qsizetype>(cap), piece, packed.size() - at});
            std::memcpy(buf, packed.constData() + at, static_cast<std::size_t>(n));
            at += n;
            return static_cast<std::size_t>(n);
        },
        static_cast<std::uint64_t>(size));
    QByteArray out;
    try {
        // next() yields decoded chunks until an empty view marks the end.
        for (std::string_view c = d.next(); !c.empty(); c = d.next()) {
            out.append(c.data(), static_cast<qsizetype>(c.size()));
            // Stops a decoder that runs past the asked length; callers then see out longer than
            // size and fail.
            if (out.size() > size) break;
        }
    } catch (const Lh5DataError& e) {
        if (error) *error = QString::fromLatin1(e.what());
    }
    return out;
}

// Every entry of an archive as liblhasa alone reads it: name, method, CRC and bytes.
struct LiblhasaEntry {
    QByteArray name;
    QByteArray method;
    quint16 crc = 0;
    QByteArray bytes;
};

// Reference reading done wholly by liblhasa: it opens the file itself, walks every header and
// reads each entry's decoded bytes, so results can be compared with our reader without sharing its
// code. A file that cannot be opened gives an empty list.
std::vector<LiblhasaEntry> liblhasaEntries(const QString& path)
{
    std::vector<LiblhasaEntry> list;
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) return list;
    LHAInputStream* s = lha_input_stream_from_FILE(f);
    LHAReader* r = lha_reader_new(s);
    while (LHAFileHeader* h = lha_reader_next_file(r)) {
        // The method is taken as its five bytes, such as -lh5-; a missing name becomes empty.
        LiblhasaEntry e{QByteArray(h->filename ? h->filename : ""), QByteArray(h->compress_method, 5), h->crc, {}};
        QByteArray buf(1 << 16, Qt::Uninitialized);
        while (size_t n = lha_reader_read(r, buf.data(), static_cast<size_t>(buf.size()))) e.bytes.append(buf.constData(), static_cast<qsizetype>(n));
        list.push_back(e);
    }
    // Freed in reverse order of creation: the reader before the stream it reads, and the FILE
    // last.
    lha_reader_free(r);
    lha_input_stream_free(s);
    std::fclose(f);
    return list;
}

// A missing or unreadable file yields an empty array, so a comparison with it fails instead of
// throwing.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed check returns from this helper only; the failure is still recorded against the
    // running test.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Empty when lhasa is not on the PATH; tests check that before running it.
QString lhasaCommand()
{
    return QStandardPaths::findExecutable(QStringLiteral("lhasa"));
}

// Runs Debian's lhasa; its output, or a failure with what it said.
QByteArray lhasa(const QStringList& args, bool* ok)
{
    QProcess p;
    // Merged channels make the returned text include lhasa's error messages, which the tests print
    // on failure.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(lhasaCommand(), args);
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAll();
}

}  // namespace

// Qt Test case: each private slot runs as one test, and a slot ending in _data supplies the rows
// its namesake runs against, once per row.
class TestArchive : public QObject {
    Q_OBJECT

private slots:
    void crcMatchesTheBitwiseDefinition();
    void lh5RoundTripsThroughLiblhasa_data();
    void lh5RoundTripsThroughLiblhasa();
    void anotherArchiversArchivesDecodeAsLiblhasaDecodesThem_data();
    void anotherArchiversArchivesDecodeAsLiblhasaDecodesThem();
    void damagedStreamFailsCleanly_data();
    void damagedStreamFailsCleanly();
    void randomDamageNeverHarmsTheDecoder();
    void writerStoresWhatDoesNotShrink_data();
    void writerStoresWhatDoesNotShrink();
    void lhasaListsTestsAndExtractsOurArchive();
    void longAndJapaneseNamesSurvive();
    void damagedArchiveIsRefused_data();
    void damagedArchiveIsRefused();
    void stopAskedThroughProgressRemovesTheArchive();
    void volumeLayout_data();
    void volumeLayout();
    void controlFileText();
    void partsJoinBackToTheArchive_data();
    void partsJoinBackToTheArchive();
    void shortPartIsRefused();
    void ownFileNamesOnAMedium();
};

void TestArchive::randomDamageNeverHarmsTheDecoder()
{
    // Seeded, so a failure comes back the same: a few bits flipped, the end cut
    // off, or a stretch overwritten with noise, anywhere in the stream; and
    // streams of noise alone. The decoder never gives more than the length
    // asked for, and what it gives in full differs from the original only
    // where the CRC is left to tell (checked here against the original's).
    const QByteArray text = ledgerText(3000);
    // Packed once by our encoder; every round damages a fresh copy of it.
    const QByteArray packed = lh5(text);
    // CRC of the intact text, the value an archive would store beside it.
    const quint16 crc = Crc16::of(text.constData(), std::size_t(text.size()));
    QRandomGenerator g(20261214);
    int refused = 0, crcCaught = 0;
    for (int round = 0; round < 600; ++round) {
        QByteArray damaged = packed;
        // The round number modulo 4 picks the kind of damage, so each kind gets 150 of the 600
        // rounds.
        switch (round % 4) {
        case 0:
            // One to four bit flips, which may land on the same byte more than once.
            for (int k = 1 + g.bounded(4); k > 0; --k) {
                const int at = g.bounded(int(damaged.size()));
                damaged[at] = static_cast<char>(damaged[at] ^ (1 << g.bounded(8)));
            }
            break;
        case 1:
            // Keeps between 0 and size-1 bytes, so at least the last byte is always lost.
            damaged.truncate(g.bounded(int(damaged.size())));
            break;
        case 2: {
            const int at = g.bounded(int(damaged.size()));
            // Overwrites a short stretch with noise from `at` on, never past the end of the
            // stream.
            for (int i = at; i < std::min<int>(int(damaged.size()), at + 1 + g.bounded(64)); ++i) damaged[i] = static_cast<char>(g.bounded(256));
            break;
        }
        default:
            // Pure noise of 1 to 5000 bytes, seeded by a value drawn from g so the whole run stays
            // reproducible.
            damaged = randomBytes(1 + g.bounded(5000), g.generate());
        }
        QString error;
        const QByteArray out = ourUnlh5(damaged, text.size(), &error);
        QVERIFY(out.size() <= text.size());
        // A refused stream has already passed the length check above; nothing more is asked of its
        // partial output.
        if (!error.isEmpty()) {
            ++refused;
            continue;
        }
        QCOMPARE(out.size(), text.size());
        // Output equal to the original counts as neither refused nor caught: the damage was
        // absorbed.
        if (out != text) {
            QVERIFY2(Crc16::of(out.constData(), std::size_t(out.size())) != crc, "damage that the CRC does not show");
            ++crcCaught;
        }
    }
    qInfo("%d of 600 damaged streams refused by the decoder, %d decoded to the end and caught by the CRC", refused, crcCaught);
    // More than half the rounds must be stopped by the decoder itself, not left to the CRC.
    QVERIFY(refused > 300);
}

void TestArchive::crcMatchesTheBitwiseDefinition()
{
    // The usual check input of nine ASCII digits against its expected value.
    QCOMPARE(Crc16::of("123456789", 9), quint16(0xBB3D));
    const QByteArray data = randomBytes(1000, 3);
    // Lengths on both sides of multiples of 8, plus zero, nearly all and all of the buffer.
    for (int len : {0, 1, 7, 8, 9, 15, 16, 17, 999, 1000}) {
        quint16 c = 0;
        for (int i = 0; i < len; ++i) {
            // Reference computed bit by bit: each byte is XORed into the low end, then eight right
            // shifts, XORing in the constant whenever the bit shifted out is 1.
            c ^= static_cast<quint8>(data[i]);
            for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<quint16>((c >> 1) ^ 0xA001) : static_cast<quint16>(c >> 1);
        }
        QCOMPARE(Crc16::of(data.constData(), static_cast<std::size_t>(len)), c);
        // Fed in uneven pieces it comes out the same.
        Crc16 pieces;
        // Pieces of 5 bytes with a shorter last one: 17 bytes go in as 5, 5, 5 and 2, so update()
        // must carry its state between calls.
        for (int at = 0; at < len; at += 5) pieces.update(data.constData() + at, static_cast<std::size_t>(std::min(5, len - at)));
        QCOMPARE(pieces.value(), c);
    }
}

// Rows pair an input with the piece size fed to the encoder; the inputs aim at edge cases of
// blocks, tables and match distances.
void TestArchive::lh5RoundTripsThroughLiblhasa_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("piece");
    // Empty input must still give a stream that both decoders read as zero bytes.
    QTest::newRow("empty") << QByteArray() << 65536;
    QTest::newRow("one byte") << QByteArray("A") << 65536;
    QTest::newRow("two bytes") << QByteArray("\x00\xFF", 2) << 65536;
    QTest::newRow("three equal bytes") << QByteArray("zzz") << 65536;
    QTest::newRow("run shorter than a match") << QByteArray(200, 'a') << 65536;
    QTest::newRow("run of 100000 zeros") << QByteArray(100000, '\0') << 65536;
    // Piece 1 calls write() once per byte, 3000 times.
    QTest::newRow("run fed a byte at a time") << QByteArray(3000, 'x') << 1;
    QTest::newRow("two bytes alternating") << QByteArray("ab").repeated(40000) << 65536;
    // A lambda called in place builds 0..255 three times over, so every literal value appears and
    // repeats at distance 256.
    QTest::newRow("every byte value") << [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
        return b.repeated(3);
    }() << 65536;
    QTest::newRow("64 KiB random") << randomBytes(65536, 11) << 65536;
    QTest::newRow("64 KiB random in odd pieces") << randomBytes(65536, 12) << 777;
    QTest::newRow("text") << ledgerText(300) << 65536;
    // Many blocks (a block holds at most 32767 codes), fed across the window's slide.
    QTest::newRow("3 MB of text") << ledgerText(40000) << 100000;
    // Repeats at the farthest distance the dictionary allows and one byte past it.
    const QByteArray block = randomBytes(8191, 13);
    // Three copies, so the second and third each repeat at distance 8191.
    QTest::newRow("repeat at 8191") << block + block + block << 65536;
    const QByteArray wider = randomBytes(8192, 14);
    // Two copies of 8192 bytes: the repeat sits at distance 8192.
    QTest::newRow("repeat at 8192") << wider + wider << 65536;
    // Literals of one value only, then matches of one distance only.
    QTest::newRow("one symbol then one distance") << QByteArray(1, 'q') + QByteArray("0123456789").repeated(5000) << 65536;
    // Random with rare matches: distance codes of every class.
    QByteArray mixed = randomBytes(200000, 15);
    // From offset 9000 on, every 1000 bytes, 20 bytes are copied from 1 + (i*7)%8000 bytes back,
    // spreading distances between 1 and 8000; at i = 9000 the distance is 7001.
    for (int i = 9000; i < mixed.size(); i += 1000) std::memmove(mixed.data() + i, mixed.constData() + i - 1 - (i * 7) % 8000, 20);
    QTest::newRow("random with far repeats") << mixed << 65536;
}

void TestArchive::lh5RoundTripsThroughLiblhasa()
{
    QFETCH(QByteArray, data);
    QFETCH(int, piece);
    const QByteArray packed = lh5(data, piece);
    // liblhasa must read back exactly what our encoder wrote.
    QCOMPARE(unlh5(packed, data.size()), data);
    // Our decoder reads the same, the compressed bytes fed in large and in tiny pieces.
    QString error;
    QCOMPARE(ourUnlh5(packed, data.size(), &error), data);
    QCOMPARE(error, QString());
    // Piece 3 refills our decoder three bytes at a time, splitting codes and tables across reads.
    QCOMPARE(ourUnlh5(packed, data.size(), &error, 3), data);
    QCOMPARE(error, QString());
}

// Rows: fixture file, the number of entries liblhasa finds in it, and how many of those are -lh5-.
void TestArchive::anotherArchiversArchivesDecodeAsLiblhasaDecodesThem_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("lh5Entries");
    // Made by tools/make-lzh-fixtures.sh with jLHA: level 0, 1 and 2 headers,
    // text, records, a file of zeros (a table of one symbol), stored files and an
    // empty one; and an archive of -lh6-, which liblhasa decodes for us.
    QTest::newRow("level 0") << QStringLiteral("jlha_h0.lzh") << 3 << 2;
    QTest::newRow("level 1") << QStringLiteral("jlha_h1.lzh") << 3 << 1;
    QTest::newRow("level 2") << QStringLiteral("jlha_h2.lzh") << 2 << 2;
    // No entry here is lh5, yet our reader still has to return what liblhasa decodes.
    QTest::newRow("lh6") << QStringLiteral("jlha_lh6.lzh") << 2 << 0;
}

void TestArchive::anotherArchiversArchivesDecodeAsLiblhasaDecodesThem()
{
    QFETCH(QString, archive);
    QFETCH(int, entries);
    QFETCH(int, lh5Entries);
    // OZK_LZH_FIXTURES is a directory path fixed at build time; the file name is appended to it.
    const QString path = QStringLiteral(OZK_LZH_FIXTURES "/") + archive;
    const auto reference = liblhasaEntries(path);
    // This also catches a fixture that cannot be opened, which gives an empty list.
    QCOMPARE(int(reference.size()), entries);
    LhaReader r(path);
    int lh5Seen = 0;
    for (const LiblhasaEntry& ref : reference) {
        QVERIFY(r.next());
        // rawName is the name's bytes as stored, compared before any conversion.
        QCOMPARE(r.entry().rawName, ref.name);
        QCOMPARE(r.entry().method, ref.method);
        if (ref.method == "-lh5-") ++lh5Seen;
        // The CRC of what liblhasa decoded is the archive's: the reference is right.
        QCOMPARE(Crc16::of(ref.bytes.constData(), static_cast<std::size_t>(ref.bytes.size())), ref.crc);
        const QByteArray ours = r.readAll();  // throws on a CRC or length mismatch
        QCOMPARE(ours.size(), ref.bytes.size());
        QVERIFY(ours == ref.bytes);
    }
    // Our reader must find no entry beyond liblhasa's last.
    QVERIFY(!r.next());
    QCOMPARE(lh5Seen, lh5Entries);
    // Extracting every entry in turn into files (the archive is read on after each).
    QTemporaryDir dir;
    // A second reader, because the first one has already been read to the end.
    LhaReader x(path);
    for (const LiblhasaEntry& ref : reference) {
        QVERIFY(x.next());
        // The stored name taken as Latin-1 becomes the output file, which must then hold
        // liblhasa's bytes.
        const QString out = dir.filePath(QString::fromLatin1(ref.name));
        x.extractTo(out);
        QVERIFY(fileBytes(out) == ref.bytes);
    }
}

void TestArchive::damagedStreamFailsCleanly_data()
{
    QTest::addColumn<QString>("source");  // "ours" (our encoder) or "jlha" (the first entry of jlha_h0.lzh)
    QTest::addColumn<QString>("damage");  // "cut" keeps the first `at` bytes; "flip" flips bit `bit` of byte `at`;
                                          // "fill" overwrites from `at` on with the byte `bit`
    QTest::addColumn<int>("at");          // negative: from the end
    QTest::addColumn<int>("bit");
    QTest::addColumn<bool>("mustFail");   // false: a flip the stream may absorb (only the CRC can tell)
    // The same damage table is applied to both streams, and each row name starts with its source.
    for (const char* src : {"ours", "jlha"}) {
        const QString s = QString::fromLatin1(src);
        QTest::addRow("%s: nothing", src) << s << QStringLiteral("cut") << 0 << 0 << true;
        QTest::addRow("%s: one byte", src) << s << QStringLiteral("cut") << 1 << 0 << true;
        QTest::addRow("%s: block header only", src) << s << QStringLiteral("cut") << 20 << 0 << true;
        QTest::addRow("%s: half", src) << s << QStringLiteral("cut") << 50000 << 0 << true;
        QTest::addRow("%s: last byte missing", src) << s << QStringLiteral("cut") << -1 << 0 << true;
        QTest::addRow("%s: last 100 bytes missing", src) << s << QStringLiteral("cut") << -100 << 0 << true;
        // Flips near the start, through the middle and near the end, each at three bit positions;
        // mustFail is false because a flip may still decode.
        for (int at : {0, 1, 2, 3, 5, 8, 13, 21, 40, 80, 200, 5000, 60000, -200, -2})
            for (int bit : {0, 3, 7})
                QTest::addRow("%s: flip byte %d bit %d", src, at, bit) << s << QStringLiteral("flip") << at << bit << false;
        QTest::addRow("%s: zeros from 30", src) << s << QStringLiteral("fill") << 30 << 0x00 << false;
        QTest::addRow("%s: ones from 30", src) << s << QStringLiteral("fill") << 30 << 0xFF << true;
        QTest::addRow("%s: ones from 0", src) << s << QStringLiteral("fill") << 0 << 0xFF << true;
        QTest::addRow("%s: zeros from 0", src) << s << QStringLiteral("fill") << 0 << 0x00 << false;
        QTest::addRow("%s: ones from 70000", src) << s << QStringLiteral("fill") << 70000 << 0xFF << true;
    }
}

void TestArchive::damagedStreamFailsCleanly()
{
    QFETCH(QString, source);
    QFETCH(QString, damage);
    QFETCH(int, at);
    QFETCH(int, bit);
    QFETCH(bool, mustFail);
    // Static, so the text, its packing and the fixture's reference are built once and shared by
    // every row.
    static const QByteArray text = ledgerText(6000);
    static const QByteArray oursPacked = lh5(text);
    static const auto jlha = liblhasaEntries(QStringLiteral(OZK_LZH_FIXTURES "/jlha_h0.lzh"));
    // What the stream should decode to: our text, or what liblhasa decoded from the fixture's
    // first entry.
    QByteArray original = source == QStringLiteral("ours") ? text : jlha.at(0).bytes;
    QByteArray packed;
    if (source == QStringLiteral("ours")) {
        packed = oursPacked;
    } else {
        // The first entry's compressed bytes: they end where the next header begins.
        const QByteArray whole = fileBytes(QStringLiteral(OZK_LZH_FIXTURES "/jlha_h0.lzh"));
        LhaReader r(QStringLiteral(OZK_LZH_FIXTURES "/jlha_h0.lzh"));
        QVERIFY(r.next());
        const qint64 packedSize = r.entry().packedSize;
        // Level 0: a header of 22 bytes and the name, plus the 2 bytes of length and checksum.
        const qsizetype start = 2 + static_cast<quint8>(whole[0]);
        // Exactly packedSize bytes from the start of the data.
        packed = whole.mid(start, packedSize);
        // The undamaged slice must decode in full, which proves it was cut at the right place
        // before it is damaged.
        QCOMPARE(ourUnlh5(packed, original.size()), original);
    }
    // A negative `at` counts back from the end: -2 on a 1000-byte stream is byte 998.
    const qsizetype where = at < 0 ? packed.size() + at : at;
    if (damage == QStringLiteral("cut")) {
        packed.truncate(where);
    } else if (damage == QStringLiteral("flip")) {
        packed[where] = static_cast<char>(packed[where] ^ (1 << bit));
    } else {
        // Here `bit` serves as the fill byte.
        for (qsizetype i = where; i < packed.size(); ++i) packed[i] = static_cast<char>(bit);
    }
    QString error;
    const QByteArray out = ourUnlh5(packed, original.size(), &error);
    // Even a damaged stream never yields more than was asked for.
    QVERIFY(out.size() <= original.size());
    if (mustFail) QVERIFY2(!error.isEmpty(), "the damage was not noticed");
    if (error.isEmpty()) {
        // Decoded to the end: exactly the length asked for; a difference is the CRC's to find.
        QCOMPARE(out.size(), original.size());
    }
}

// Rows: the input and the method the writer must choose, stored -lh0- for data that does not get
// smaller and -lh5- otherwise.
void TestArchive::writerStoresWhatDoesNotShrink_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("empty") << QByteArray() << QByteArray("-lh0-");
    QTest::newRow("one byte") << QByteArray("A") << QByteArray("-lh0-");
    QTest::newRow("random") << randomBytes(100000, 21) << QByteArray("-lh0-");
    QTest::newRow("text") << ledgerText(2000) << QByteArray("-lh5-");
    QTest::newRow("zeros") << QByteArray(70000, '\0') << QByteArray("-lh5-");
}

void TestArchive::writerStoresWhatDoesNotShrink()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, method);
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.bin"));
    const QString lzh = dir.filePath(QStringLiteral("a.lzh"));
    putFile(src, data);
    // A fixed time in whole seconds, so the value read back can be compared exactly.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000);
    {
        LhaWriter w(lzh);
        w.addFile(src, QStringLiteral("OzkData1.mdb"), when);
        // lastMethod() reports the choice made for the file just added.
        QCOMPARE(w.lastMethod(), method);
        w.finish();
    }
    LhaReader r(lzh);
    QVERIFY(r.next());
    QCOMPARE(r.entry().name, QStringLiteral("OzkData1.mdb"));
    QCOMPARE(r.entry().method, method);
    QCOMPARE(r.entry().size, data.size());
    QCOMPARE(r.entry().level, 2);
    QCOMPARE(r.entry().modified, when);
    // A compressed entry must come out smaller than its input.
    if (method == "-lh5-") QVERIFY(r.entry().packedSize < data.size());
    QCOMPARE(r.readAll(), data);
    QVERIFY(!r.next());
}

void TestArchive::lhasaListsTestsAndExtractsOurArchive()
{
    // A missing tool fails the test with a hint instead of skipping it.
    QVERIFY2(!lhasaCommand().isEmpty(), "lhasa is missing: run tools/install-deps.sh");
    QTemporaryDir dir;
    const QByteArray text = ledgerText(30000);  // about 2 MB: dozens of blocks
    const QByteArray noise = randomBytes(50000, 31);
    putFile(dir.filePath(QStringLiteral("text.csv")), text);
    putFile(dir.filePath(QStringLiteral("noise.bin")), noise);
    const QString lzh = dir.filePath(QStringLiteral("two.lzh"));
    {
        LhaWriter w(lzh);
        // Both files go into one archive; the noise should be stored and the text compressed,
        // which the listing checks by looking for both method names.
        w.addFile(dir.filePath(QStringLiteral("text.csv")), QStringLiteral("text.csv"), QDateTime::currentDateTime());
        w.addFile(dir.filePath(QStringLiteral("noise.bin")), QStringLiteral("noise.bin"), QDateTime::currentDateTime());
        w.finish();
    }
    bool ok = false;
    // v lists the entries together with their methods.
    const QByteArray list = lhasa({QStringLiteral("v"), lzh}, &ok);
    QVERIFY2(ok, list.constData());
    QVERIFY2(list.contains("text.csv") && list.contains("noise.bin") && list.contains("-lh5-") && list.contains("-lh0-"),
             list.constData());
    // t tests every entry; a zero exit code is not trusted alone, so the output is also searched
    // for a CRC error.
    const QByteArray test = lhasa({QStringLiteral("t"), lzh}, &ok);
    QVERIFY2(ok && !test.contains("CRC error"), test.constData());
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // xw= extracts into the given directory.
    const QByteArray extract = lhasa({QStringLiteral("xw=") + out, lzh}, &ok);
    QVERIFY2(ok, extract.constData());
    QCOMPARE(fileBytes(out + QStringLiteral("/text.csv")), text);
    QCOMPARE(fileBytes(out + QStringLiteral("/noise.bin")), noise);
}

void TestArchive::longAndJapaneseNamesSurvive()
{
    QVERIFY2(!lhasaCommand().isEmpty(), "lhasa is missing: run tools/install-deps.sh");
    QTemporaryDir dir;
    // One small file added twice under two names; only the names are under test.
    putFile(dir.filePath(QStringLiteral("a")), ledgerText(10));
    // 222 bytes make a header of exactly 256 bytes, which must be padded.
    const QString longName = QString(218, QLatin1Char('n')) + QStringLiteral(".mdb");
    const QString japanese = QStringLiteral("販売データ①.mdb");
    const QString lzh = dir.filePath(QStringLiteral("names.lzh"));
    {
        LhaWriter w(lzh);
        w.addFile(dir.filePath(QStringLiteral("a")), longName, QDateTime::currentDateTime());
        w.addFile(dir.filePath(QStringLiteral("a")), japanese, QDateTime::currentDateTime());
        w.finish();
    }
    // listLha reads the list of entries back through our reader.
    const auto entries = listLha(lzh);
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[0].name, longName);
    QCOMPARE(entries[1].name, japanese);
    // lhaEncodeName gives the bytes stored for a name; the Japanese name must be stored in exactly
    // that form.
    QCOMPARE(entries[1].rawName, lhaEncodeName(japanese));
    QCOMPARE(entries[1].rawName.size(), 16);  // two bytes for each of the six wide characters
    bool ok = false;
    const QByteArray test = lhasa({QStringLiteral("t"), lzh}, &ok);
    QVERIFY2(ok, test.constData());
    // lhasa's test output must carry the 222-character name in full.
    QVERIFY2(test.contains(longName.toLatin1()), test.constData());
}

// Rows: the input and where to damage its packed data, as a percentage of that data.
void TestArchive::damagedArchiveIsRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("where");  // percent into the data
    // Text shrinks, so these rows damage an lh5 stream; the random row is stored as it is.
    QTest::newRow("compressed, early") << ledgerText(3000) << 10;
    QTest::newRow("compressed, late") << ledgerText(3000) << 90;
    QTest::newRow("stored") << randomBytes(30000, 41) << 50;
}

void TestArchive::damagedArchiveIsRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(int, where);
    QTemporaryDir dir;
    putFile(dir.filePath(QStringLiteral("src")), data);
    const QString lzh = dir.filePath(QStringLiteral("a.lzh"));
    {
        LhaWriter w(lzh);
        w.addFile(dir.filePath(QStringLiteral("src")), QStringLiteral("src"), QDateTime::currentDateTime());
        w.finish();
    }
    QByteArray bytes = fileBytes(lzh);
    qint64 headerSize = 0;
    {
        LhaReader r(lzh);
        QVERIFY(r.next());
        // The archive is one header, the packed data and a single trailing byte, so for a
        // 2000-byte archive with packedSize 1500 the header takes 499 bytes.
        headerSize = bytes.size() - 1 - r.entry().packedSize;
        // With packedSize 1500 and where 10, the damaged byte is 499 + 150 = 649.
        const qsizetype at = static_cast<qsizetype>(headerSize + r.entry().packedSize * where / 100);
        // XOR with 0x5A changes four bits of that one byte.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    }
    // Written back so the second reader sees the damaged file.
    putFile(lzh, bytes);
    LhaReader r(lzh);
    QVERIFY(r.next());
    const QString out = dir.filePath(QStringLiteral("out"));
    try {
        r.extractTo(out);
        // Reached only if extraction did not throw.
        QFAIL("a damaged archive was extracted");
    } catch (const ArchiveError& e) {
        // The message must contain this phrase, not merely any error.
        QVERIFY2(e.message().contains(QStringLiteral("壊れています")), qPrintable(e.message()));
    }
    // A refused extraction must leave no output file behind, not even a partial one.
    QVERIFY(!QFile::exists(out));
}

void TestArchive::stopAskedThroughProgressRemovesTheArchive()
{
    QTemporaryDir dir;
    putFile(dir.filePath(QStringLiteral("src")), ledgerText(20000));
    const QString lzh = dir.filePath(QStringLiteral("a.lzh"));
    int calls = 0;
    try {
        LhaWriter w(lzh);
        w.addFile(dir.filePath(QStringLiteral("src")), QStringLiteral("src"), QDateTime::currentDateTime(),
                  [&](qint64 done, qint64 total) {
                      ++calls;
                      // Returning false asks the writer to stop: with a total of 1,000,000, the
                      // first report of 500,000 or more stops it, as would a done beyond total.
                      return done <= total && done < total / 2;
                  });
        // Inside the try as well, so a stop taken here is also caught.
        w.finish();
        QFAIL("the stop was not taken");
    } catch (const ArchiveCancelled&) {
    }
    // At least one report must have been made, or the stop could never have been asked for.
    QVERIFY(calls >= 1);
    // The cancelled archive must not remain on disk.
    QVERIFY(!QFile::exists(lzh));
}

// Rows: archive size, media count, and the last part's offset and length. Sizes up to 1,440,000
// fit one medium; anything more takes another medium. A part holds 1,440,001 bytes, and an archive
// spread over several media is padded with one zero byte per part: 2,000,000 in two parts gives
// 1,440,001 + 560,001 = 2,000,002.
void TestArchive::volumeLayout_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("lastOffset");
    QTest::addColumn<qint64>("lastLength");
    QTest::newRow("1,000,000: one medium, the archive whole") << qint64(1000000) << 1 << qint64(0) << qint64(1000000);
    QTest::newRow("1,440,000: still one") << qint64(1440000) << 1 << qint64(0) << qint64(1440000);
    QTest::newRow("1,440,001: two, the second two zeros") << qint64(1440001) << 2 << qint64(1440001) << qint64(2);
    QTest::newRow("2,000,000: two") << qint64(2000000) << 2 << qint64(1440001) << qint64(560001);
    QTest::newRow("2,880,000: two whole parts") << qint64(2880000) << 2 << qint64(1440001) << qint64(1440001);
    // Twelve parts of 1,440,001 already cover 17,280,012 bytes, so the thirteenth holds only its
    // two zero bytes.
    QTest::newRow("17,280,001: thirteen") << qint64(17280001) << 13 << qint64(12 * 1440001) << qint64(2);
}

void TestArchive::volumeLayout()
{
    QFETCH(qint64, size);
    QFETCH(int, count);
    QFETCH(qint64, lastOffset);
    QFETCH(qint64, lastLength);
    QCOMPARE(volumeCount(size), count);
    // Parts are numbered from 1 to count.
    const VolumePart last = volumePart(size, count, count);
    QCOMPARE(last.offset, lastOffset);
    QCOMPARE(last.length, lastLength);
    // Every part but the last starts at a multiple of kVolumePartLength and is exactly that long.
    for (int k = 1; k < count; ++k) {
        QCOMPARE(volumePart(size, k, count).offset, (k - 1) * kVolumePartLength);
        QCOMPARE(volumePart(size, k, count).length, kVolumePartLength);
    }
}

void TestArchive::controlFileText()
{
    // No trailing newline: 12 characters of prefix plus the digits, hence 14 bytes for 12.
    QCOMPARE(volumeControlText(1), QByteArray("OZKFddNum = 1"));
    QCOMPARE(volumeControlText(12), QByteArray("OZKFddNum = 12"));
    QCOMPARE(volumeControlText(12).size(), 14);
    QCOMPARE(parseVolumeControl("OZKFddNum = 12"), 12);
    // Only the number from the 13th character on counts.
    QCOMPARE(parseVolumeControl("xxxxxxxxxxxx7"), 7);
    // A trailing CR LF after the digits is ignored.
    QCOMPARE(parseVolumeControl("OZKFddNum = 3\r\n"), 3);
    // No digits, or a non-digit, reads as 0, and so does empty input.
    QCOMPARE(parseVolumeControl("OZKFddNum = "), 0);
    QCOMPARE(parseVolumeControl("OZKFddNum = x"), 0);
    QCOMPARE(parseVolumeControl(""), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ktctl"));
    // writeVolumeControl puts the same text into a file.
    writeVolumeControl(path, 139);
    QCOMPARE(fileBytes(path), QByteArray("OZKFddNum = 139"));
    QCOMPARE(readVolumeControl(path), 139);
    putFile(path, "OZKFddNum = ");
    // A file whose count parses as 0 makes readVolumeControl throw.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, readVolumeControl(path));
}

// Sizes for one medium, two media with a short last part, two full parts, and three media.
void TestArchive::partsJoinBackToTheArchive_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("one medium") << qint64(1000000);
    QTest::newRow("two, 2,000,000") << qint64(2000000);
    QTest::newRow("two, 2,880,000") << qint64(2880000);
    QTest::newRow("three") << qint64(3000000);
}

void TestArchive::partsJoinBackToTheArchive()
{
    QFETCH(qint64, size);
    QTemporaryDir dir;
    // The archive's content is random; only its size and bytes matter to the split.
    const QByteArray data = randomBytes(size, 51);
    const QString lzh = dir.filePath(QStringLiteral("ozkdata.lzh"));
    putFile(lzh, data);
    QFile archive(lzh);
    QVERIFY(archive.open(QIODevice::ReadOnly));
    const int n = volumeCount(size);
    QStringList parts;
    qint64 reported = 0;
    // The callback keeps the latest done value; one pacer serves every write and append, so done
    // keeps growing across all of them.
    ProgressPacer pacer([&](qint64 done, qint64) { reported = done; return true; }, 0, 0);
    for (int k = 1; k <= n; ++k) {
        // A single medium gets a plain name instead of a part name.
        parts << dir.filePath(n == 1 ? QStringLiteral("whole") : volumePartName(k));
        writeVolumePart(archive, k, n, parts.last(), &pacer);
        const VolumePart p = volumePart(size, k, n);
        const QByteArray written = fileBytes(parts.last());
        QCOMPARE(written.size(), p.length);
        // The expected part is the archive's bytes from offset on, zero-filled past the archive's
        // end and cut to length: for 2,000,000 bytes, part 2 takes the last 559,999 bytes plus two
        // zeros.
        const QByteArray expected = (data.mid(p.offset, p.length) + QByteArray(p.length, '\0')).left(p.length);
        QCOMPARE(written, expected);
    }
    if (n == 2 && size == 2000000) QCOMPARE(fileBytes(parts.last()).right(2), QByteArray(2, '\0'));
    QFile joined(dir.filePath(QStringLiteral("joined")));
    QVERIFY(joined.open(QIODevice::WriteOnly));
    // Joined in order from 1 to n; each call is told its part number and the count.
    for (int k = 1; k <= n; ++k) appendVolumePart(parts[k - 1], k, n, joined, &pacer);
    joined.close();
    const QByteArray back = fileBytes(joined.fileName());
    // The archive must come back first, with only zeros after it.
    QCOMPARE(back.left(size), data);
    QCOMPARE(back.mid(size), QByteArray(back.size() - size, '\0'));
    // One zero byte per part when split and none for a single medium: 2,000,000 in two parts joins
    // to 2,000,002.
    QCOMPARE(back.size() - size, n == 1 ? 0 : qint64(n));
    // Every byte written and appended was reported.
    QCOMPARE(reported, 2 * back.size());
}

void TestArchive::shortPartIsRefused()
{
    QTemporaryDir dir;
    // One byte short of a full first part of two.
    putFile(dir.filePath(QStringLiteral("kt_d001")), randomBytes(kVolumePartLength - 1, 61));
    QFile joined(dir.filePath(QStringLiteral("joined")));
    QVERIFY(joined.open(QIODevice::WriteOnly));
    try {
        // No pacer is passed here.
        appendVolumePart(dir.filePath(QStringLiteral("kt_d001")), 1, 2, joined);
        QFAIL("a short part was taken");
    } catch (const ArchiveError& e) {
        // The message must name the part's number in this phrase.
        QVERIFY2(e.message().contains(QStringLiteral("1 枚目")), qPrintable(e.message()));
    }
}

void TestArchive::ownFileNamesOnAMedium()
{
    // Names match regardless of case; a part name is kt_d followed by exactly three digits.
    for (const char* own : {"ozkdata.lzh", "OZKDATA.LZH", "ktctl", "KTCTL", "kt_d001", "kt_d139", "KT_D002"})
        QVERIFY2(isVolumeFileName(QString::fromLatin1(own)), own);
    // An extra suffix, too few or too many digits, letters, or unrelated files are not ours.
    for (const char* other : {"ozkdata.lzh.bak", "kt_d1", "kt_d0001", "kt_dabc", "ktctl2", "OzkData1.mdb", "readme.txt"})
        QVERIFY2(!isVolumeFileName(QString::fromLatin1(other)), other);
    // Part numbers are zero-padded to three digits.
    QCOMPARE(volumePartName(7), QStringLiteral("kt_d007"));
    QTemporaryDir dir;
    putFile(dir.filePath(QStringLiteral("KTCTL")), "OZKFddNum = 1");
    // The lookup ignores case: asking for ktctl finds KTCTL and returns the name as it is on disk.
    QCOMPARE(findFileNoCase(dir.path(), QStringLiteral("ktctl")), dir.filePath(QStringLiteral("KTCTL")));
    // A missing file gives an empty string.
    QVERIFY(findFileNoCase(dir.path(), QStringLiteral("kt_d001")).isEmpty());
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"

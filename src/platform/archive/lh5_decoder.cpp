#include "lh5_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kDictBits = 13;
constexpr std::size_t kDictSize = std::size_t(1) << kDictBits;  // 8 KiB
constexpr int kMaxMatchLength = 256;
constexpr int kMinMatchLength = 3;
constexpr int kLitLenSymbols = 256 + kMaxMatchLength - kMinMatchLength + 1;  // 510
constexpr int kLitLenCountBits = 9;
constexpr int kLenCodeSymbols = 19;  // code lengths 0 … 16 and three run codes
constexpr int kLenCodeCountBits = 5;
constexpr int kDistSymbols = kDictBits + 1;  // 14
constexpr int kDistCountBits = 4;
constexpr int kMaxCodeLength = 16;

constexpr std::size_t kOutputChunk = 1 << 16;
constexpr std::size_t kInputSize = 1 << 18;
// Bytes past the data that a truncated stream may be read into (as zero
// bits) before it counts as ended early: a code table read at the very end
// looks ahead a little.
constexpr int kPastEndAllowance = 16;

// Table entries: the symbol in the upper bits, the code length in the lowest byte.
constexpr std::uint32_t kLink = 0xFF;     // lowest byte of an entry that points to a second table
constexpr std::uint32_t kInvalid = 0xFE;  // no code of the table begins with these bits

// A table of canonical Huffman codes: a first level of `bits` bits, and for
// codes longer than that a second table of 16 - bits bits for each prefix.
struct CodeTable {
    int bits = 0;
    std::vector<std::uint32_t> entries;

    // The single symbol of a table whose codes take no bits.
    void single(int symbol)
    {
        entries.assign(std::size_t(1) << bits, (std::uint32_t(symbol) << 8) | 0u);
    }

    void build(const std::uint8_t* lengths, int n)
    {
        int count[kMaxCodeLength + 1] = {};
        for (int s = 0; s < n; ++s) ++count[lengths[s]];
        count[0] = 0;
        // An over-full set of lengths names codes twice; a set that is not full is read as
        // far as it goes (a code in the gap is refused when it is met).
        long left = 1;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            left = (left << 1) - count[len];
            if (left < 0) throw Lh5DataError("over-full code table");
        }
        std::uint32_t next[kMaxCodeLength + 2] = {};
        std::uint32_t code = 0;
        for (int len = 1; len <= kMaxCodeLength; ++len) {
            code = (code + static_cast<std::uint32_t>(count[len - 1])) << 1;
            next[len] = code;
        }
        const std::size_t first = std::size_t(1) << bits;
        const int subBits = kMaxCodeLength - bits;
        entries.assign(first, kInvalid);
        for (int s = 0; s < n; ++s) {
            const int len = lengths[s];
            if (len == 0) continue;
            const std::uint32_t c = next[len]++;
            const std::uint32_t value = (std::uint32_t(s) << 8) | std::uint32_t(len);
            if (len <= bits) {
                const std::size_t from = std::size_t(c) << (bits - len);
                std::fill(entries.begin() + static_cast<std::ptrdiff_t>(from),
                          entries.begin() + static_cast<std::ptrdiff_t>(from + (std::size_t(1) << (bits - len))), value);
                continue;
            }
            const std::size_t prefix = c >> (len - bits);
            if ((entries[prefix] & 0xFF) != kLink) {
                entries[prefix] = (std::uint32_t(entries.size()) << 8) | kLink;
                entries.resize(entries.size() + (std::size_t(1) << subBits), kInvalid);
            }
            const std::size_t base = entries[prefix] >> 8;
            const std::size_t from = base + ((std::size_t(c) << (kMaxCodeLength - len)) & ((std::size_t(1) << subBits) - 1));
            std::fill(entries.begin() + static_cast<std::ptrdiff_t>(from),
                      entries.begin() + static_cast<std::ptrdiff_t>(from + (std::size_t(1) << (kMaxCodeLength - len))), value);
        }
    }
};

}  // namespace

struct Lh5Decoder::Impl {
    Source source;
    std::uint64_t remaining;

    // Compressed input.
    std::vector<unsigned char> in = std::vector<unsigned char>(kInputSize + 8);
    const unsigned char* p = nullptr;
    const unsigned char* end = nullptr;
    bool sourceDone = false;
    std::uint64_t realBytes = 0;  // compressed bytes the source gave
    std::uint64_t fedBytes = 0;   // bytes moved into the bit buffer before the current piece
    int pastEnd = 0;              // zero bytes fed after the data ended

    // Bit buffer: the next bits of the stream from the top bit down; `count` of them are valid.
    std::uint64_t bits = 0;
    int count = 0;

    // Output: the dictionary (the last 8 KiB) followed by the chunk being decoded.
    std::vector<unsigned char> out = std::vector<unsigned char>(kDictSize + kOutputChunk + kMaxMatchLength + 16, ' ');
    std::size_t pos = kDictSize;
    bool started = false;

    std::uint32_t blockLeft = 0;
    CodeTable lenCodes{8, {}};
    CodeTable litLen{12, {}};
    CodeTable dist{8, {}};

    Impl(Source s, std::uint64_t size) : source(std::move(s)), remaining(size)
    {
        p = end = in.data();
    }

    std::uint64_t consumedBits() const
    {
        return (fedBytes + static_cast<std::uint64_t>(p - in.data())) * 8 - static_cast<std::uint64_t>(count);
    }

    void readMore()
    {
        const std::size_t keep = static_cast<std::size_t>(end - p);
        fedBytes += static_cast<std::uint64_t>(p - in.data());
        std::memmove(in.data(), p, keep);
        std::size_t have = keep;
        while (!sourceDone && have < kInputSize) {
            const std::size_t n = source(reinterpret_cast<char*>(in.data() + have), kInputSize - have);
            if (n == 0) sourceDone = true;
            have += n;
            realBytes += n;
        }
        p = in.data();
        end = in.data() + have;
    }

    // At least 57 valid bits afterwards.
    void refill()
    {
        if (count > 56) return;
        if (end - p < 8) {
            if (!sourceDone) readMore();
            if (end - p < 8) {
                while (count <= 56) {
                    std::uint64_t byte = 0;
                    if (p < end) {
                        byte = *p++;
                    } else {
                        if (++pastEnd > kPastEndAllowance) throw Lh5DataError("the data ends early", true);
                        ++fedBytes;
                    }
                    bits |= byte << (56 - count);
                    count += 8;
                }
                return;
            }
        }
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        v = __builtin_bswap64(v);
        bits |= v >> count;
        p += (63 - count) >> 3;
        count |= 56;
    }

    std::uint32_t peek(int n) const { return static_cast<std::uint32_t>(bits >> (64 - n)); }
    void skip(int n)
    {
        bits <<= n;
        count -= n;
    }
    // n ≤ 16, with the buffer refilled first.
    std::uint32_t take(int n)
    {
        if (n == 0) return 0;
        if (count < n) refill();
        const std::uint32_t v = peek(n);
        skip(n);
        return v;
    }

    // The buffer must hold at least 16 bits.
    int decode(const CodeTable& t)
    {
        std::uint32_t e = t.entries[peek(t.bits)];
        if ((e & 0xFF) == kLink) e = t.entries[(e >> 8) + (peek(kMaxCodeLength) & ((1u << (kMaxCodeLength - t.bits)) - 1))];
        const std::uint32_t len = e & 0xFF;
        if (len == kInvalid) throw Lh5DataError("a code that the table does not hold");
        skip(static_cast<int>(len));
        return static_cast<int>(e >> 8);
    }

    // The code lengths of the code-length codes (special: the position after
    // which a 2-bit count of zero lengths follows) and of the distance codes.
    void readSmallTable(CodeTable& t, int symbols, int countBits, int special)
    {
        const int n = static_cast<int>(take(countBits));
        if (n == 0) {
            const int s = static_cast<int>(take(countBits));
            if (s >= symbols) throw Lh5DataError("a table names a symbol that does not exist");
            t.single(s);
            return;
        }
        if (n > symbols) throw Lh5DataError("a table of too many symbols");
        std::uint8_t lengths[kLenCodeSymbols + 8] = {};
        int i = 0;
        while (i < n) {
            refill();
            int len = static_cast<int>(peek(3));
            skip(3);
            if (len == 7) {
                while (bits >> 63) {
                    if (++len > kMaxCodeLength) throw Lh5DataError("a code longer than 16 bits");
                    skip(1);
                    if (count == 0) refill();
                }
                skip(1);
            }
            lengths[i++] = static_cast<std::uint8_t>(len);
            if (i == special) {
                const int zeros = static_cast<int>(take(2));
                if (i + zeros > symbols) throw Lh5DataError("a table of too many symbols");
                i += zeros;  // the lengths are zero already
            }
        }
        t.build(lengths, symbols);
    }

    void readLitLenTable()
    {
        const int n = static_cast<int>(take(kLitLenCountBits));
        if (n == 0) {
            const int s = static_cast<int>(take(kLitLenCountBits));
            if (s >= kLitLenSymbols) throw Lh5DataError("a table names a symbol that does not exist");
            litLen.single(s);
            return;
        }
        if (n > kLitLenSymbols) throw Lh5DataError("a table of too many symbols");
        std::uint8_t lengths[kLitLenSymbols] = {};
        int i = 0;
        while (i < n) {
            refill();
            const int c = decode(lenCodes);
            if (c <= 2) {
                const int zeros = c == 0 ? 1 : c == 1 ? static_cast<int>(take(4)) + 3 : static_cast<int>(take(kLitLenCountBits)) + 20;
                if (i + zeros > kLitLenSymbols) throw Lh5DataError("a table of too many symbols");
                i += zeros;
            } else {
                lengths[i++] = static_cast<std::uint8_t>(c - 2);
            }
        }
        litLen.build(lengths, kLitLenSymbols);
    }

    void readBlockHeader()
    {
        blockLeft = take(16);
        readSmallTable(lenCodes, kLenCodeSymbols, kLenCodeCountBits, 3);
        readLitLenTable();
        readSmallTable(dist, kDistSymbols, kDistCountBits, -1);
    }

    std::string_view next()
    {
        if (started) {
            // The last 8 KiB decoded become the dictionary of the next chunk.
            std::memmove(out.data(), out.data() + pos - kDictSize, kDictSize);
            pos = kDictSize;
        }
        started = true;
        unsigned char* const o = out.data();
        const std::size_t limit = kDictSize + static_cast<std::size_t>(std::min<std::uint64_t>(kOutputChunk, remaining));
        std::size_t at = pos;
        while (at < limit) {
            while (blockLeft == 0) readBlockHeader();
            --blockLeft;
            if (count < 44) refill();
            const int c = decode(litLen);
            if (c < 256) {
                o[at++] = static_cast<unsigned char>(c);
                continue;
            }
            const std::size_t length = static_cast<std::size_t>(c - 256 + kMinMatchLength);
            int d = decode(dist);
            if (d > 1) {
                const int extra = d - 1;
                d = (1 << extra) + static_cast<int>(peek(extra));
                skip(extra);
            }
            if (length > remaining - (at - pos)) throw Lh5DataError("a match past the end of the file");
            const unsigned char* from = o + at - static_cast<std::size_t>(d) - 1;
            unsigned char* to = o + at;
            if (d + 1 >= 8) {
                for (std::size_t k = 0; k < length; k += 8) std::memcpy(to + k, from + k, 8);
            } else {
                for (std::size_t k = 0; k < length; ++k) to[k] = from[k];
            }
            at += length;
        }
        const std::size_t made = at - pos;
        remaining -= made;
        const std::string_view chunk(reinterpret_cast<const char*>(o + pos), made);
        pos = at;
        if (remaining == 0 && consumedBits() > realBytes * 8) throw Lh5DataError("the data ends early", true);
        return chunk;
    }
};

Lh5Decoder::Lh5Decoder(Source source, std::uint64_t size) : d_(std::make_unique<Impl>(std::move(source), size)) {}

Lh5Decoder::~Lh5Decoder() = default;

std::string_view Lh5Decoder::next()
{
    if (d_->remaining == 0) return {};
    return d_->next();
}

std::uint64_t Lh5Decoder::remaining() const { return d_->remaining; }

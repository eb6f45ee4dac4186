/*
 * Compresses a byte stream into the -lh5- format that Lh5Decoder reads. write copies input into a
 * 1 MiB buffer, and process walks it with hash chains and one step of lazy matching over an 8 KiB
 * window, recording literals, matches and their frequencies. At 0x7FFF symbols, or in finish,
 * sendBlock turns the frequencies into length-limited canonical codes and writes the block through
 * putBits into out, which flushOut hands to the sink. finish must come last: it codes the
 * remaining lookahead, sends the last block and pads the final byte.
 */
#include "lh5_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr int kDicBit = 13;
constexpr int kDicSize = 1 << kDicBit;
// The farthest match: one byte short of the whole dictionary, as the
// classic encoders keep it.
constexpr int kMaxDist = kDicSize - 1;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int kNC = 256 + kMaxMatch - kMinMatch + 1;  // literals and lengths: 510
constexpr int kNP = kDicBit + 1;                       // distance classes: 14
constexpr int kNT = 19;                                // code-length codes
constexpr int kTBit = 5;
constexpr int kCBit = 9;
constexpr int kPBit = 4;
constexpr int kMaxCodeLen = 16;

constexpr int kHashBits = 15;
constexpr int kHashSize = 1 << kHashBits;
// kNil lies far below any position, so a chain that reaches it fails the distance limits in
// process and longestMatch, and slide maps dropped positions to it.
constexpr int kNil = -0x40000000;
constexpr int kBufSize = 1 << 20;
// Zeroed bytes past the buffer's end, so that word-sized reads near the end of the data stay
// inside buf.
constexpr int kPad = kMaxMatch + 16;
// Unless flushing, process works only while a longest match plus the three bytes of a hash (260)
// lie ahead, so maxLen is never cut short by missing input.
constexpr int kMinLookahead = kMaxMatch + kMinMatch + 1;
// Symbols per block (the block header counts them in 16 bits).
constexpr int kBlockMax = 0x7FFF;

// Search effort, as a mid-level deflate does it.
constexpr int kGoodLength = 8;
constexpr int kMaxLazy = 16;
constexpr int kNiceLength = 128;
constexpr int kMaxChain = 128;
// A match of the minimum length that lies farther back than this is coded as literals instead (see
// process).
constexpr int kTooFar = 4096;

// Code lengths of an optimal prefix code for the weights, limited to
// kMaxCodeLen bits. Unused symbols get 0. Returns the number of symbols
// used; when only one is, it gets length 0 and *single names it (the format
// sends such a tree as the symbol alone, and its code takes no bits).
int buildLengths(const std::uint32_t* freq, int n, std::uint8_t* len, int* single)
{
    std::fill(len, len + n, std::uint8_t{0});
    std::vector<std::pair<std::uint32_t, int>> used;
    for (int i = 0; i < n; ++i)
        if (freq[i]) used.emplace_back(freq[i], i);
    const int m = static_cast<int>(used.size());
    *single = m == 1 ? used[0].second : 0;
    // With no symbol used, *single is 0 and the caller sends an empty tree; a single used symbol
    // needs no lengths at all.
    if (m <= 1) return m;
    // Sorts ascending by weight, with ties broken by symbol, so used[0] is the least frequent
    // symbol and a[] holds the weights in that order.
    std::sort(used.begin(), used.end());

    // Huffman lengths in place (Moffat and Katajainen) over the sorted weights.
    std::vector<std::uint32_t> a(m);
    for (int i = 0; i < m; ++i) a[i] = used[i].first;
    // First phase: root scans the internal nodes and leaf scans the leaves not yet merged; each
    // internal node, once it is combined, has its weight overwritten by its parent's index.
    a[0] += a[1];
    int root = 0, leaf = 2;
    for (int next = 1; next < m - 1; ++next) {
        if (leaf >= m || a[root] < a[leaf]) {
            a[next] = a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] = a[leaf++];
        }
        if (leaf >= m || (root < next && a[root] < a[leaf])) {
            a[next] += a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] += a[leaf++];
        }
    }
    // Second phase: the last internal node is the root, at depth 0, and every other internal node
    // lies one below its parent.
    a[m - 2] = 0;
    for (int next = m - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
    // Third phase: at each depth, the slots not taken by internal nodes are leaves; their depths
    // are written from a[m-1] downward, so a[0] gets the deepest.
    int avail = 1, usedNodes = 0, depth = 0;
    root = m - 2;
    int next = m - 1;
    while (avail > 0) {
        while (root >= 0 && static_cast<int>(a[root]) == depth) {
            ++usedNodes;
            --root;
        }
        while (avail > usedNodes) {
            a[next--] = static_cast<std::uint32_t>(depth);
            --avail;
        }
        avail = 2 * usedNodes;
        ++depth;
        usedNodes = 0;
    }

    // Count per length, longer codes folded into the longest allowed, then
    // shorten the tree until the lengths fit again (each round takes one
    // unit off the Kraft sum).
    std::array<int, kMaxCodeLen + 1> count{};
    for (int i = 0; i < m; ++i) ++count[std::min<int>(static_cast<int>(a[i]), kMaxCodeLen)];
    long kraft = 0;
    // The sum is kept in units of 2^-16. A complete code sums to exactly 1 << 16, and anything
    // more means the clamped lengths no longer form a prefix code.
    for (int l = 1; l <= kMaxCodeLen; ++l) kraft += static_cast<long>(count[l]) << (kMaxCodeLen - l);
    while (kraft > (1L << kMaxCodeLen)) {
        // A leaf of length 16 is taken out (minus one unit) and becomes the sibling of the deepest
        // shorter leaf, which moves down a level without changing the sum. For example, lengths 1
        // … 15 plus three of 16 sum to 65537; one round leaves 1 … 14 plus four of 16, exactly
        // 65536.
        --count[kMaxCodeLen];
        for (int l = kMaxCodeLen - 1; l > 0; --l) {
            if (count[l]) {
                --count[l];
                count[l + 1] += 2;
                break;
            }
        }
        --kraft;
    }
    // The least frequent symbols take the longest codes.
    int k = 0;
    for (int l = kMaxCodeLen; l >= 1; --l)
        for (int c = count[l]; c > 0; --c) len[used[k++].second] = static_cast<std::uint8_t>(l);
    return m;
}

// Canonical codes: shorter codes first, symbols in order within a length.
void makeCodes(const std::uint8_t* len, int n, std::uint16_t* code)
{
    std::array<std::uint32_t, kMaxCodeLen + 2> count{}, start{};
    for (int i = 0; i < n; ++i) ++count[len[i]];
    count[0] = 0;
    // start[l] is the first code of length l, taken from the end of the codes of length l - 1 and
    // shifted one bit; this is the same numbering that Lh5Decoder's CodeTable::build uses. For
    // example, lengths A 1, B 2, C 2 give A 0, B 10, C 11.
    for (int l = 1; l <= kMaxCodeLen; ++l) start[l + 1] = (start[l] + count[l]) << 1;
    for (int i = 0; i < n; ++i)
        if (len[i]) code[i] = static_cast<std::uint16_t>(start[len[i]]++);
}

// Returns the bits needed for v: 0 for 0, 1 for 1, 3 for 5. Applied to distance - 1, this gives a
// match's distance class.
inline int bitLength(unsigned v) { return v ? 32 - std::countl_zero(v) : 0; }

}  // namespace

struct Lh5Encoder::Impl {
    explicit Impl(Sink s) : sink(std::move(s))
    {
        buf.assign(kBufSize + kPad, 0);
        head.fill(kNil);
        prev.fill(kNil);
        out.resize(1 << 16);
        sym.resize(kBlockMax);
        dist.resize(kBlockMax);
    }

    Sink sink;
    // buf holds the 8 KiB before pos, which is where matches reach, followed by the lookahead;
    // slide keeps this layout.
    std::vector<std::uint8_t> buf;
    // head gives the latest position for each hash of three bytes. prev gives, for each position
    // modulo 8 KiB, the earlier position with the same hash, so a chain runs backwards through the
    // window.
    std::array<int, kHashSize> head;
    std::array<int, kDicSize> prev;
    // pos is the next byte to consider and lookahead the bytes from pos on not yet coded.
    // matchLength and matchStart describe the best match found at pos - 1, and matchAvailable says
    // the byte at pos - 1 still waits to be coded.
    int pos = 0;
    int lookahead = 0;
    int matchLength = kMinMatch - 1;
    int matchStart = 0;
    bool matchAvailable = false;
    std::uint64_t in = 0;

    // The block being gathered.
    std::vector<std::uint16_t> sym;
    std::vector<std::uint16_t> dist;
    int nsym = 0;
    std::array<std::uint32_t, kNC> cfreq{};
    std::array<std::uint32_t, kNP> pfreq{};

    // Bits go out most significant first.
    std::vector<char> out;
    std::size_t outPos = 0;
    // The pending bits are the low nbits bits of acc; higher bits are leftovers and are ignored.
    // written counts the bytes already handed to the sink.
    std::uint64_t acc = 0;
    int nbits = 0;
    std::uint64_t written = 0;

    void flushOut()
    {
        if (outPos) sink(out.data(), outPos);
        written += outPos;
        outPos = 0;
    }
    void putBits(int n, unsigned v)
    {
        if (n == 0) return;
        // v is masked to n bits and n is at most 16, so acc holds at most 31 + 16 bits before it
        // is drained.
        acc = (acc << n) | (v & ((1u << n) - 1));
        nbits += n;
        if (nbits >= 32) {
            // Draining writes at most five bytes, so eight free bytes are made sure of first.
            if (outPos + 8 > out.size()) flushOut();
            while (nbits >= 8) {
                nbits -= 8;
                out[outPos++] = static_cast<char>(acc >> nbits);
            }
        }
    }
    void flushBits()
    {
        if (outPos + 8 > out.size()) flushOut();
        while (nbits >= 8) {
            nbits -= 8;
            out[outPos++] = static_cast<char>(acc >> nbits);
        }
        if (nbits > 0) {
            // The last partial byte is padded with zero bits on the right.
            out[outPos++] = static_cast<char>(acc << (8 - nbits));
            nbits = 0;
        }
        acc = 0;
    }

    unsigned hashAt(int p) const
    {
        const std::uint32_t v = static_cast<std::uint32_t>(buf[p]) | (static_cast<std::uint32_t>(buf[p + 1]) << 8)
                                | (static_cast<std::uint32_t>(buf[p + 2]) << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    }
    int insert(int p)
    {
        const unsigned h = hashAt(p);
        const int old = head[h];
        // prev is indexed modulo 8 KiB, so a slot is overwritten only by a position 8 KiB later,
        // once the older one is out of reach.
        prev[p & (kDicSize - 1)] = old;
        head[h] = p;
        return old;
    }

    // Counts the equal leading bytes, one word at a time. With the word loaded low byte first, the
    // lowest set bit of the XOR lies in the first differing byte. Words may run past max, so the
    // result is capped.
    static int commonLength(const std::uint8_t* a, const std::uint8_t* b, int max)
    {
        int n = 0;
        while (n < max) {
            std::uint64_t x, y;
            std::memcpy(&x, a + n, 8);
            std::memcpy(&y, b + n, 8);
            const std::uint64_t d = x ^ y;
            if (d) {
                n += std::countr_zero(d) >> 3;
                return std::min(n, max);
            }
            n += 8;
        }
        return max;
    }

    // The longest match for the string at pos along the chain from cur, longer
    // than the one found at pos - 1; sets matchStart when one is found.
    int longestMatch(int cur, int prevLen)
    {
        const int maxLen = std::min(kMaxMatch, lookahead);
        int best = prevLen;
        if (best >= maxLen) return best;
        // A previous match of good length cuts the chain walked to a quarter, and a match of nice
        // length ends the search at once.
        int chain = prevLen >= kGoodLength ? kMaxChain >> 2 : kMaxChain;
        const int nice = std::min(kNiceLength, maxLen);
        const int limit = pos - kMaxDist;
        const std::uint8_t* scan = buf.data() + pos;
        do {
            const std::uint8_t* m = buf.data() + cur;
            // Cheap rejection first: a candidate that differs at index best cannot beat the
            // current best, and one that differs in its first three bytes is only a hash
            // collision.
            if (m[best] != scan[best] || m[0] != scan[0] || m[1] != scan[1] || m[2] != scan[2]) continue;
            const int len = commonLength(scan, m, maxLen);
            if (len > best) {
                matchStart = cur;
                best = len;
                if (len >= nice) break;
            }
        } while ((cur = prev[cur & (kDicSize - 1)]) >= limit && --chain != 0);
        return best;
    }

    void emitLiteral(int c)
    {
        sym[nsym] = static_cast<std::uint16_t>(c);
        ++cfreq[c];
        // A full block is sent at once, so nsym never reaches kBlockMax and always fits the 16-bit
        // count.
        if (++nsym == kBlockMax) sendBlock();
    }
    void emitMatch(int len, int distance)
    {
        // Lengths 3 … 256 become symbols 256 … 509. The distance is stored minus one, and its
        // class is that value's bit length; for example, distance 6 → 5 → class 3.
        const int c = 256 + len - kMinMatch;
        const unsigned off = static_cast<unsigned>(distance - 1);
        sym[nsym] = static_cast<std::uint16_t>(c);
        dist[nsym] = static_cast<std::uint16_t>(off);
        ++cfreq[c];
        ++pfreq[bitLength(off)];
        if (++nsym == kBlockMax) sendBlock();
    }

    void slide()
    {
        // Moves the 8 KiB before pos and the lookahead to the start of buf. Positions in head and
        // prev shift down with them, and any that fall below 0 become kNil.
        const int delta = pos - kDicSize;
        if (delta <= 0) return;
        std::memmove(buf.data(), buf.data() + delta, static_cast<std::size_t>(lookahead + kDicSize));
        pos -= delta;
        matchStart -= delta;
        for (int& h : head) h = h - delta >= 0 ? h - delta : kNil;
        for (int& p : prev) p = p - delta >= 0 ? p - delta : kNil;
    }

    void process(bool flush)
    {
        // Lazy matching: the match found at pos - 1 is coded only if the search at pos finds
        // nothing longer. Otherwise the byte at pos - 1 goes out as a literal, and the new match
        // waits one step.
        while (lookahead >= kMinLookahead || (flush && lookahead > 0)) {
            int hashHead = kNil;
            if (lookahead >= kMinMatch) hashHead = insert(pos);
            const int prevLength = matchLength;
            const int prevMatch = matchStart;
            matchLength = kMinMatch - 1;
            // No search is made once the previous match is 16 or longer; that match is taken as it
            // stands.
            if (hashHead != kNil && pos - hashHead <= kMaxDist && prevLength < kMaxLazy) {
                matchLength = longestMatch(hashHead, prevLength);
                if (matchLength == prevLength) matchLength = kMinMatch - 1;  // nothing better than at pos - 1
                else if (matchLength == kMinMatch && pos - matchStart > kTooFar) matchLength = kMinMatch - 1;
            }
            if (prevLength >= kMinMatch && matchLength <= prevLength) {
                // The match began at pos - 1, whose byte has already left the lookahead. Positions
                // pos + 1 … pos + prevLength - 2 are hashed only while three bytes lie ahead. For
                // example, a match of 5 from 99, found at pos 100, hashes 101 … 103 and leaves pos
                // at 104.
                const int maxInsert = pos + lookahead - kMinMatch;
                emitMatch(prevLength, pos - 1 - prevMatch);
                lookahead -= prevLength - 1;
                for (int k = prevLength - 2; k > 0; --k)
                    if (++pos <= maxInsert) insert(pos);
                matchAvailable = false;
                matchLength = kMinMatch - 1;
                ++pos;
            } else if (matchAvailable) {
                emitLiteral(buf[pos - 1]);
                ++pos;
                --lookahead;
            } else {
                // At the first position, or the first after a match, there is nothing earlier to
                // code; its byte waits as pos - 1.
                matchAvailable = true;
                ++pos;
                --lookahead;
            }
        }
        // At the end, a byte still waiting at pos - 1 goes out as a literal.
        if (flush && matchAvailable) {
            emitLiteral(buf[pos - 1]);
            matchAvailable = false;
        }
    }

    // Code lengths of a tree of code-length codes (or distance classes):
    // 3 bits for up to 6, longer ones as a run of ones ended by a zero; for
    // the code-length tree the count of zero lengths from the fourth on
    // follows its third length in 2 bits.
    void writePtLen(const std::uint8_t* len, int n, int nbit, int special)
    {
        while (n > 0 && len[n - 1] == 0) --n;
        putBits(nbit, static_cast<unsigned>(n));
        int i = 0;
        while (i < n) {
            const int k = len[i++];
            if (k <= 6) putBits(3, static_cast<unsigned>(k));
            else putBits(k - 3, (1u << (k - 3)) - 2);
            if (i == special) {
                while (i < 6 && len[i] == 0) ++i;
                putBits(2, static_cast<unsigned>((i - 3) & 3));
            }
        }
    }

    // The literal-and-length code lengths, coded with the code-length tree
    // (symbols 0, 1 and 2 stand for runs of zero lengths).
    template <class Emit>
    static void walkCLen(const std::uint8_t* clen, Emit&& visit)
    {
        // Stops at the last nonzero length, the same n that sendBlock sends. sendBlock walks this
        // twice, once to count and once to write, so both passes see the same triples.
        int n = kNC;
        while (n > 0 && clen[n - 1] == 0) --n;
        int i = 0;
        while (i < n) {
            const int k = clen[i++];
            if (k == 0) {
                int count = 1;
                while (i < n && clen[i] == 0) {
                    ++i;
                    ++count;
                }
                // A run of 19 fits neither the 4-bit form nor the 9-bit form, so it goes out as a
                // single zero and a run of 18. For example, 25 zeros become symbol 2 with value 5.
                if (count <= 2) {
                    for (int j = 0; j < count; ++j) visit(0, 0, 0);
                } else if (count <= 18) {
                    visit(1, 4, count - 3);
                } else if (count == 19) {
                    visit(0, 0, 0);
                    visit(1, 4, 15);
                } else {
                    visit(2, kCBit, count - 20);
                }
            } else {
                visit(k + 2, 0, 0);
            }
        }
    }

    void sendBlock()
    {
        // With no symbols gathered, as when finish follows right after a full block, no block is
        // sent.
        if (nsym == 0) return;
        std::array<std::uint8_t, kNC> clen{};
        std::array<std::uint16_t, kNC> ccode{};
        int csingle = 0;
        const int cused = buildLengths(cfreq.data(), kNC, clen.data(), &csingle);
        makeCodes(clen.data(), kNC, ccode.data());

        putBits(16, static_cast<unsigned>(nsym));
        // When only one literal-or-length symbol is used, it goes out after an empty code-length
        // tree, as a count of 0 and the symbol; its code then takes no bits.
        if (cused >= 2) {
            std::array<std::uint32_t, kNT> tfreq{};
            walkCLen(clen.data(), [&](int t, int, int) { ++tfreq[t]; });
            std::array<std::uint8_t, kNT> tlen{};
            std::array<std::uint16_t, kNT> tcode{};
            int tsingle = 0;
            // A code-length tree of one symbol gives that symbol length 0, so walkCLen's symbols
            // cost no bits.
            if (buildLengths(tfreq.data(), kNT, tlen.data(), &tsingle) >= 2) {
                writePtLen(tlen.data(), kNT, kTBit, 3);
            } else {
                putBits(kTBit, 0);
                putBits(kTBit, static_cast<unsigned>(tsingle));
            }
            makeCodes(tlen.data(), kNT, tcode.data());
            int n = kNC;
            while (n > 0 && clen[n - 1] == 0) --n;
            putBits(kCBit, static_cast<unsigned>(n));
            walkCLen(clen.data(), [&](int t, int extraBits, int extra) {
                putBits(tlen[t], tcode[t]);
                putBits(extraBits, static_cast<unsigned>(extra));
            });
        } else {
            putBits(kTBit, 0);
            putBits(kTBit, 0);
            putBits(kCBit, 0);
            putBits(kCBit, static_cast<unsigned>(csingle));
        }

        std::array<std::uint8_t, kNP> plen{};
        std::array<std::uint16_t, kNP> pcode{};
        int psingle = 0;
        // With no matches in the block, pfreq is all zero and the distance tree goes out as count
        // 0 and symbol 0.
        if (buildLengths(pfreq.data(), kNP, plen.data(), &psingle) >= 2) {
            writePtLen(plen.data(), kNP, kPBit, -1);
        } else {
            putBits(kPBit, 0);
            putBits(kPBit, static_cast<unsigned>(psingle));
        }
        makeCodes(plen.data(), kNP, pcode.data());

        for (int i = 0; i < nsym; ++i) {
            const int c = sym[i];
            putBits(clen[c], ccode[c]);
            if (c >= 256) {
                const unsigned off = dist[i];
                const int p = bitLength(off);
                putBits(plen[p], pcode[p]);
                // The top bit of a class-p distance is implied, and its p - 1 low bits follow.
                // Classes 0 and 1 (distances 1 and 2) need no extra bits.
                if (p > 1) putBits(p - 1, off);
            }
        }
        // Only the counts are reset. The bits stay in acc, so the next block follows with no
        // padding.
        nsym = 0;
        cfreq.fill(0);
        pfreq.fill(0);
    }
};

Lh5Encoder::Lh5Encoder(Sink sink) : d_(std::make_unique<Impl>(std::move(sink))) {}

Lh5Encoder::~Lh5Encoder() = default;

void Lh5Encoder::write(const void* data, std::size_t size)
{
    Impl& d = *d_;
    const auto* p = static_cast<const std::uint8_t*>(data);
    d.in += size;
    while (size > 0) {
        int end = d.pos + d.lookahead;
        // When the buffer is full, slide drops everything but the 8 KiB before pos before more
        // input is copied.
        if (end == kBufSize) {
            d.slide();
            end = d.pos + d.lookahead;
        }
        const std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(kBufSize - end));
        std::memcpy(d.buf.data() + end, p, n);
        d.lookahead += static_cast<int>(n);
        p += n;
        size -= n;
        // Bytes within 260 of the end of the data wait for more input or for finish.
        d.process(false);
    }
}

void Lh5Encoder::finish()
{
    Impl& d = *d_;
    // The order matters: first code the whole lookahead, then send the last block, pad the final
    // byte, and hand out everything that is buffered.
    d.process(true);
    d.sendBlock();
    d.flushBits();
    d.flushOut();
}

std::uint64_t Lh5Encoder::bytesIn() const { return d_->in; }
// Counts bytes already handed to the sink plus those still in out; bits left in acc are not
// counted until flushBits.
std::uint64_t Lh5Encoder::bytesOut() const { return d_->written + d_->outPos; }

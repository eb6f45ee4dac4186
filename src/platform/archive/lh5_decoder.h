#pragma once
// Decompression of the "-lh5-" method of LHA archives: blocks of Huffman
// coded literals, match lengths and match distances (each block with its
// own code tables, sent as code lengths of canonical codes), over a sliding
// dictionary of 8 KiB that starts filled with blanks.
//
// Codes are looked up in tables: a first table indexed by the next 12 bits
// (8 for the distance and code-length codes) gives the symbol and its length
// at once, the rare longer codes go through a second small table. The data
// comes in through a source in pieces of any size; the decoded bytes come
// out in chunks of up to 64 KiB that stay valid until the next call.
//
// Damaged data never reads or writes outside the decoder's buffers: code
// tables that are over-full or name symbols that do not exist, codes that
// no table holds, a match longer than what is left of the file and data
// that ends early all throw Lh5DataError. (A bit changed where the stream
// stays well formed can only be caught by the CRC of the archive entry.)
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

class Lh5DataError : public std::runtime_error {
public:
    explicit Lh5DataError(const char* what, bool endedEarly = false) : std::runtime_error(what), endedEarly_(endedEarly) {}
    // The data ended before the file was whole (rather than codes that make no sense).
    bool endedEarly() const { return endedEarly_; }

private:
    bool endedEarly_;
};

class Lh5Decoder {
public:
    // Fills buf with up to cap compressed bytes; 0 at the end of the data.
    using Source = std::function<std::size_t(char* buf, std::size_t cap)>;

    // size: the length of the decoded data, as the archive entry gives it.
    Lh5Decoder(Source source, std::uint64_t size);
    ~Lh5Decoder();
    Lh5Decoder(const Lh5Decoder&) = delete;
    Lh5Decoder& operator=(const Lh5Decoder&) = delete;

    // The next decoded bytes (empty once all size bytes have come). Throws
    // Lh5DataError on damaged data, and when the last chunk has come but the
    // codes read went past the end of the compressed data.
    std::string_view next();
    std::uint64_t remaining() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

#pragma once
// Compression in the "-lh5-" method of LHA archives: LZSS over a sliding
// dictionary of 8 KiB (matches of 3 to 256 bytes, found through hash chains
// with one step of lazy evaluation), the literals, match lengths and match
// distances Huffman coded in blocks; every block carries its own code
// tables, so the coding follows the data as it changes.
//
// Data goes in by write() in pieces of any size; compressed bytes come out
// through the sink in pieces of up to 64 KiB. finish() codes the rest.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class Lh5Encoder {
public:
    using Sink = std::function<void(const char* data, std::size_t size)>;
    explicit Lh5Encoder(Sink sink);
    ~Lh5Encoder();
    Lh5Encoder(const Lh5Encoder&) = delete;
    Lh5Encoder& operator=(const Lh5Encoder&) = delete;

    void write(const void* data, std::size_t size);
    // Codes what is left and writes the last bits; nothing may be written after.
    void finish();
    std::uint64_t bytesIn() const;
    std::uint64_t bytesOut() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

#pragma once
// The 16-bit CRC of LHA archives (CRC-16/ARC: polynomial 0x8005, bits
// reflected, starting from 0), over file data and over level-2 headers.
#include <cstddef>
#include <cstdint>

class Crc16 {
public:
    void update(const void* data, std::size_t size);
    std::uint16_t value() const { return crc_; }
    static std::uint16_t of(const void* data, std::size_t size);

private:
    std::uint16_t crc_ = 0;
};

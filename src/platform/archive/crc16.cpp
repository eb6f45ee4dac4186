/*
 * Computes the CRC held in crc_ step by step. update folds bytes in eight at a time through tables
 * that are built once, on first use, and then takes the last zero to seven bytes one at a time. of
 * runs a fresh instance, starting from 0, over one buffer.
 */
#include "crc16.h"

#include <array>
#include <cstring>

namespace {

// Eight tables: the CRC of a byte followed by 0 … 7 zero bytes, so that eight
// bytes are folded in per step.
struct Tables {
    std::array<std::array<std::uint16_t, 256>, 8> t{};
    Tables()
    {
        for (unsigned i = 0; i < 256; ++i) {
            std::uint16_t c = static_cast<std::uint16_t>(i);
            for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
            t[0][i] = c;
        }
        for (unsigned i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k) t[k][i] = static_cast<std::uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

}  // namespace

void Crc16::update(const void* data, std::size_t size)
{
    const auto& t = tables().t;
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint32_t c = crc_;
    while (size >= 8) {
        // The state is only 16 bits, so it is folded into the first two bytes. Its low byte pairs
        // with p[0], which has seven bytes after it (t[7]), and its high byte with p[1] (t[6]).
        c ^= static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
        c = t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]]
            ^ t[0][p[7]];
        p += 8;
        size -= 8;
    }
    while (size--) c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
    crc_ = static_cast<std::uint16_t>(c);
}

std::uint16_t Crc16::of(const void* data, std::size_t size)
{
    Crc16 c;
    c.update(data, size);
    return c.value();
}

#pragma once
// Bit-packed integers of E57 bytestreams: values of a fixed width (0..64 bits) stored one after
// the other, least significant bit first, in little-endian byte order.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace e57 {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the E57 byte layout is read on little-endian hosts");

// Bits needed to store any value of [minimum, maximum] as an offset from minimum:
// ceil(log2(maximum - minimum + 1)), 0 when minimum == maximum. Requires minimum <= maximum.
inline unsigned bitWidthForRange(int64_t minimum, int64_t maximum) noexcept
{
    const uint64_t range = static_cast<uint64_t>(maximum) - static_cast<uint64_t>(minimum);
    return range == 0 ? 0u : 64u - static_cast<unsigned>(__builtin_clzll(range));
}

// Extracts `count` values of `width` bits (1..64), the first starting at bit `bitOffset` of
// `data`, into out[] (unsigned, not yet offset by the field minimum). The caller guarantees
// that the values lie inside the data and that at least 9 readable bytes follow the last
// byte any value touches (the decoder loads whole 64-bit words).
inline void unpackBits(const uint8_t* data, uint64_t bitOffset, unsigned width, size_t count, uint64_t* out) noexcept
{
    const uint64_t mask = width >= 64 ? ~uint64_t(0) : ((uint64_t(1) << width) - 1);
    uint64_t bit = bitOffset;
    for (size_t i = 0; i < count; ++i, bit += width) {
        const uint8_t* p = data + (bit >> 3);
        const unsigned shift = static_cast<unsigned>(bit & 7);
        uint64_t word;
        std::memcpy(&word, p, 8);
        uint64_t v = word >> shift;
        if (shift + width > 64) v |= uint64_t(p[8]) << (64 - shift);
        out[i] = v & mask;
    }
}

}  // namespace e57

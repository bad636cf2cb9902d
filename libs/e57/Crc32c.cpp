/*
 * Folds bytes into a running CRC-32C, eight at a time and then singly for the tail, using either
 * the SSE4.2 instruction or lookup tables built at compile time. crc32c picks the path at run
 * time. Both paths must return identical values, because a checksum written on one machine may be
 * tested on another.
 */
#include "e57/Crc32c.h"

#include <array>
#include <cstring>

namespace e57 {
namespace {

constexpr uint32_t kPoly = 0x82F63B78u;

struct Tables
{
    std::array<std::array<uint32_t, 256>, 8> t{};
    constexpr Tables()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? (c >> 1) ^ kPoly : c >> 1;
            t[0][i] = c;
        }
        // t[s][i] is the effect of byte i followed by s zero bytes, so t[0] must be complete
        // first.
        for (uint32_t i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
    }
};

constexpr Tables kTables;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Call this only after hasHardwareCrc returned true; elsewhere the instruction is illegal.
__attribute__((target("sse4.2"))) uint32_t crc32cHardware(const uint8_t* p, size_t n, uint32_t crc) noexcept
{
    uint64_t c = ~crc;
    while (n >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        c = __builtin_ia32_crc32di(c, v);
        p += 8;
        n -= 8;
    }
    uint32_t c32 = static_cast<uint32_t>(c);
    while (n--) c32 = __builtin_ia32_crc32qi(c32, *p++);
    return ~c32;
}

bool hasHardwareCrc() noexcept
{
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
}
#endif

}  // namespace

uint32_t crc32cPortable(const void* data, size_t size, uint32_t crc) noexcept
{
    const auto* p = static_cast<const uint8_t*>(data);
    const auto& t = kTables.t;
    // Undoes the previous call's final inversion so that a chain continues; with size 0, crc comes
    // back unchanged.
    uint32_t c = ~crc;
    while (size >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= c;  // little-endian host assumed (x86-64, aarch64)
        // p[0] has seven bytes after it and so uses t[7]; p[7] has none and uses t[0].
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        size -= 8;
    }
    while (size--) c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
    return ~c;
}

uint32_t crc32c(const void* data, size_t size, uint32_t crc) noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (hasHardwareCrc()) return crc32cHardware(static_cast<const uint8_t*>(data), size, crc);
#endif
    return crc32cPortable(data, size, crc);
}

}  // namespace e57

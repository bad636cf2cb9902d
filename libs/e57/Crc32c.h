#pragma once
// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78), the checksum of every E57 page.

#include <cstddef>
#include <cstdint>

namespace e57 {

// Continues a CRC over more bytes: crc32c(b, crc32c(a)) == crc32c(a + b). Start with 0.
// Uses the processor's CRC32 instruction when it has one.
uint32_t crc32c(const void* data, size_t size, uint32_t crc = 0) noexcept;

// The portable table-driven form (also what crc32c falls back to); exposed for tests.
uint32_t crc32cPortable(const void* data, size_t size, uint32_t crc = 0) noexcept;

}  // namespace e57

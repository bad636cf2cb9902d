#pragma once
// Plausibility checks of counts and sizes read from a point file, made before anything is
// allocated from them.

#include "PointCloud/StreamIO.h"
#include "Utils/CheckedSize.h"

#include <cstdint>
#include <istream>

namespace Xol::StreamLimits {

// Bytes left from the read position and the whole stream's size (-1 when unknown).
using StreamIO::remaining;
using StreamIO::total_size;

// Snappy cannot shrink data by more than about 21.4 : 1 (a 3-byte copy of 64 bytes); zstd
// not by more than 32768 : 1 (a 4-byte block that repeats one byte 128 KiB times).
constexpr std::uint64_t kSnappyMaxRatio = 24;
constexpr std::uint64_t kZstdMaxRatio = 32768;
// Slack for block headers and the smallest blocks.
constexpr std::uint64_t kSlack = 4096;

// True when `raw_bytes` of data can come from `stored_bytes` of Snappy-compressed input.
// An unknown stored size (negative) accepts everything.
bool snappy_fits(std::uint64_t raw_bytes, std::int64_t stored_bytes, std::uint64_t arrays = 1);

// count * per_item, or false when that overflows 64 bits.
inline bool multiply(std::uint64_t count, std::uint64_t per_item, std::uint64_t& product)
{
    return checked_multiply(count, per_item, product);
}

}  // namespace Xol::StreamLimits

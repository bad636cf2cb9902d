/*
 * Reads the flag words of a scan into one vector, in which word i belongs to point i. load empties
 * the vector, checks the header's count against the bytes that follow it, reads into a local
 * vector and hands that over only after the whole read succeeded, so every failing path leaves the
 * mask empty.
 */
#include "PointCloud/PointFilterMask.h"

#include "Utils/LogStream.h"

#include <array>
#include <bit>
#include <fstream>
#include <iostream>

namespace Xol {

namespace {

// Builds the value from the lowest byte up, so the result does not depend on the host's byte order
// and `bytes` needs no alignment. For uint16_t the bytes 0x34 0x12 give 0x34 | (0x12 << 8) =
// 0x1234.
template <class T>
T read_le(const unsigned char* bytes)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(bytes[i]) << (8 * i);
    return value;
}

}  // namespace

void PointFilterMask::clear()
{
    // flags_.clear() would keep the capacity; swapping with an empty temporary gives the storage
    // back.
    std::vector<uint16_t>().swap(flags_);
}

bool PointFilterMask::load(const std::string& path, bool verbose)
{
    clear();

    std::ifstream file(path, std::ios::binary);
    if (!file) {
        LOG_ERROR("Could not open file: {}", path);
        return false;
    }

    std::array<unsigned char, 12> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) {
        LOG_ERROR("Corrupted file: {}", path);
        return false;
    }
    const uint64_t count = read_le<uint64_t>(header.data() + 4);

    // The words must be present in full before any room is made for them, so that a
    // corrupted count cannot exhaust memory.
    const std::streamoff data_start = file.tellg();
    file.seekg(0, std::ios::end);
    const std::streamoff file_end = file.tellg();
    file.seekg(data_start);
    // Dividing the bytes left, instead of doubling count, keeps a huge count from wrapping round.
    // With 7 bytes left, 7 / 2 = 3 words are the most that pass.
    if (!file || data_start < 0 || file_end < data_start ||
        count > static_cast<uint64_t>(file_end - data_start) / 2) {
        LOG_ERROR("Corrupted file: {}", path);
        return false;
    }

    std::vector<uint16_t> words(static_cast<std::size_t>(count));
    // N = 0 is a valid file: nothing is read and the load succeeds with size() 0.
    if (count > 0 &&
        !file.read(reinterpret_cast<char*>(words.data()), static_cast<std::streamsize>(count * 2))) {
        LOG_ERROR("Corrupted file: {}", path);
        return false;
    }
    if constexpr (std::endian::native == std::endian::big) {
        for (uint16_t& word : words)
            word = static_cast<uint16_t>((word >> 8) | (word << 8));
    }

    flags_ = std::move(words);

    if (verbose) {
        std::array<uint64_t, 16> per_bit{};
        for (uint16_t word : flags_)
            for (int b = 0; b < 16; ++b)
                if (word & (1u << b))
                    ++per_bit[b];
        LOG_DEBUG_STREAM("Filter loaded: " << path << std::endl);
        LOG_DEBUG_STREAM("\tNum flags: " << size() << std::endl);
        for (int b = 0; b < 16; ++b)
            LOG_DEBUG_STREAM("\tFlag " << b << ": " << per_bit[b] << std::endl);
    }
    return true;
}

}  // namespace Xol

#pragma once
// Test-only writer of the older binary point files, which the program only reads: SplatData
// files (".bin", types 1 to 4) and range-data files (".rbin" without the magic, types 0, 1).

#include "File/ByteArray.h"

#include "PointFileTestUtils.h"

#include <sstream>
#include <string>
#include <vector>

namespace pftest {

struct LegacyArray
{
    std::string name;
    std::uint32_t code = 0;
    std::vector<std::uint8_t> bytes;  // P elements as they lie in memory
};

template <typename T>
LegacyArray legacy_array(const std::string& name, std::uint32_t code, const std::vector<T>& values)
{
    LegacyArray a{name, code, {}};
    const auto* p = reinterpret_cast<const std::uint8_t*>(values.data());
    a.bytes.assign(p, p + values.size() * sizeof(T));
    return a;
}

// One byte array in the given form: raw, one Snappy block, or Snappy chunks.
enum class ArrayForm { Raw, SnappyBlock, SnappyChunks };

inline std::vector<std::uint8_t> encode_array(const std::vector<std::uint8_t>& bytes, ArrayForm form)
{
    std::ostringstream out;
    if (form == ArrayForm::Raw)
        Xol::write_byte_array(out, bytes.data(), bytes.size(), Xol::ByteArrayRaw);
    else if (form == ArrayForm::SnappyBlock)
        Xol::write_byte_array(out, bytes.data(), bytes.size(), Xol::ByteArraySnappy);
    else
        Xol::ByteArrayCodec().write_byte_array(out, bytes.data(), bytes.size());
    const std::string s = out.str();
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// SplatData types 1 and 2: the fixed arrays in order (points, normals, radii, colours, then
// optionally indices and clip lines).
inline std::vector<std::uint8_t> splat_data_fixed(std::uint32_t type, std::uint32_t points,
                                                  const std::vector<std::vector<std::uint8_t>>& arrays)
{
    LeBytes b;
    b.u32(type).u32(points);
    for (const auto& a : arrays)
        b.raw(encode_array(a, type == 1 ? ArrayForm::Raw : ArrayForm::SnappyBlock));
    return b.data;
}

inline void put_named_arrays(LeBytes& b, const std::vector<LegacyArray>& arrays, ArrayForm form)
{
    b.u32(static_cast<std::uint32_t>(arrays.size()));
    for (const auto& a : arrays)
    {
        b.u32(static_cast<std::uint32_t>(a.name.size())).text(a.name).u32(a.code);
        b.raw(encode_array(a.bytes, form));
    }
}

// SplatData types 3 (Snappy blocks) and 4 (Snappy chunks).
inline std::vector<std::uint8_t> splat_data_named(std::uint32_t type, std::uint32_t points,
                                                  const std::vector<LegacyArray>& arrays)
{
    LeBytes b;
    b.u32(type).u32(points);
    put_named_arrays(b, arrays, type == 3 ? ArrayForm::SnappyBlock : ArrayForm::SnappyChunks);
    return b.data;
}

// Range data types 0 (Snappy blocks) and 1 (Snappy chunks) with a JSON header.
inline std::vector<std::uint8_t> range_data(std::uint32_t type, const std::string& header, std::uint32_t points,
                                            const std::vector<LegacyArray>& arrays)
{
    LeBytes b;
    b.u32(type).u32(static_cast<std::uint32_t>(header.size())).text(header).u32(points);
    put_named_arrays(b, arrays, type == 0 ? ArrayForm::SnappyBlock : ArrayForm::SnappyChunks);
    return b.data;
}

}  // namespace pftest

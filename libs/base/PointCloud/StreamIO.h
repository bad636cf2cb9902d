#pragma once
// Raw values in and out of a binary stream, and what a stream still holds: shared by the
// kd-tree byte form, the out-of-core cell files and the point-file readers and writers.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>

namespace Xol::StreamIO {

// One value as its raw (little-endian) bytes; false when the stream ended or failed first.
template <typename T>
bool get(std::istream& in, T& value)
{
    in.read(reinterpret_cast<char*>(&value), sizeof(T));
    return std::size_t(in.gcount()) == sizeof(T) && !in.fail();
}

template <typename T>
void put(std::ostream& out, const T& value)
{
    out.write(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Bytes between the read position and the end of the stream; -1 when the stream cannot
// tell (not seekable, or already failed). The read position is kept.
std::int64_t remaining(std::istream& in);

// Total bytes of the stream (from its beginning); -1 when unknown. The position is kept.
std::int64_t total_size(std::istream& in);

}  // namespace Xol::StreamIO

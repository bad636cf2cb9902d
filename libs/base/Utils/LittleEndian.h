#pragma once
// Scalars (integers and IEEE 754 floating point) kept little-endian in byte buffers, on
// machines of either byte order. The bytes need no particular alignment.

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace Xol {

template <class T>
T load_le(const void* bytes)
{
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, bytes, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(raw, raw + sizeof(T));
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

template <class T>
void store_le(void* bytes, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(raw, raw + sizeof(T));
    std::memcpy(bytes, raw, sizeof(T));
}

}  // namespace Xol

#pragma once
// Size arithmetic on counts read from a file: a damaged count must not wrap around into a
// small size that passes a check against the file's length.

#include <cstdint>
#include <initializer_list>

namespace Xol {

// a * b, or false when that overflows 64 bits.
inline bool checked_multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& product)
{
    return !__builtin_mul_overflow(a, b, &product);
}

// The product of the factors, or false when it overflows 64 bits.
inline bool checked_product(std::initializer_list<std::uint64_t> factors, std::uint64_t& product)
{
    product = 1;
    for (const std::uint64_t f : factors)
        if (!checked_multiply(product, f, product))
            return false;
    return true;
}

}  // namespace Xol

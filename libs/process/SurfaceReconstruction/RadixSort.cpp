/*
 * Sorts keys and moves their values along by counting every digit up front, then scattering both
 * vectors into a pair of buffers that swap roles after each pass.
 */
#include "RadixSort.h"

#include <bit>
#include <cstddef>

namespace Xol {

void radix_sort(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& values)
{
    const size_t n = keys.size();
    std::uint64_t all_or = 0, all_and = ~std::uint64_t(0);
    for (std::uint64_t k : keys) {
        all_or |= k;
        all_and &= k;
    }
    // A bit is set here when the keys disagree on it: 0b1000 and 0b1100 give 0b0100, so low is 2
    // and span is 1.
    const std::uint64_t differ = all_or ^ all_and;
    if (n < 2 || differ == 0)
        return;
    constexpr int kMaxDigitBits = 11;
    const int low = std::countr_zero(differ);
    const int span = 64 - std::countl_zero(differ) - low;
    const int passes = (span + kMaxDigitBits - 1) / kMaxDigitBits;
    // Spreads the span evenly: 12 differing bits take 2 passes of 6 bits, with 64 buckets each.
    const int width = (span + passes - 1) / passes;
    const size_t buckets = size_t(1) << width;
    const std::uint64_t digit = buckets - 1;
    std::vector<std::uint32_t> counts(static_cast<size_t>(passes) * buckets, 0);
    for (std::uint64_t k : keys) {
        const std::uint64_t bits = k >> low;
        for (int p = 0; p < passes; ++p)
            ++counts[static_cast<size_t>(p) * buckets + ((bits >> (p * width)) & digit)];
    }
    std::vector<std::uint64_t> keys2(n);
    std::vector<std::uint32_t> values2(n);
    for (int p = 0; p < passes; ++p) {
        std::uint32_t* count = counts.data() + static_cast<size_t>(p) * buckets;
        const int shift = low + p * width;
        // Scattering reorders keys without changing how many share a digit, so the counts taken
        // beforehand still hold in later passes.
        if (count[(keys[0] >> shift) & digit] == n)
            continue;
        // Counts to first positions.
        std::uint32_t at = 0;
        for (size_t b = 0; b < buckets; ++b) {
            const std::uint32_t c = count[b];
            count[b] = at;
            at += c;
        }
        for (size_t i = 0; i < n; ++i) {
            const size_t to = count[(keys[i] >> shift) & digit]++;
            keys2[to] = keys[i];
            values2[to] = values[i];
        }
        keys.swap(keys2);
        values.swap(values2);
    }
}

}  // namespace Xol

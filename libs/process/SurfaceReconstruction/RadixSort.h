#pragma once
// The radix sort of the grid normal estimator's bucketed copy.

#include <cstdint>
#include <vector>

namespace Xol {

// Stable least-significant-digit radix sort of (key, value) pairs by key. Only the bits in
// which the keys differ are sorted, in as few passes of at most 11 bits as they need; the
// counts of all passes come from one read of the keys, and a pass over a digit that all keys
// share is skipped.
void radix_sort(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& values);

}  // namespace Xol

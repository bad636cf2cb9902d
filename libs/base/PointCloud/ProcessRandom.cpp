#include "PointCloud/ProcessRandom.h"

#include <atomic>
#include <cstdint>

namespace Xol {

int process_random15()
{
    // The classic linear congruential generator of 15-bit C library implementations.
    static std::atomic<std::uint32_t> state{1};
    std::uint32_t old = state.load(std::memory_order_relaxed);
    std::uint32_t next = 0;
    do {
        next = old * 214013u + 2531011u;
    } while (!state.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFFu);
}

}  // namespace Xol

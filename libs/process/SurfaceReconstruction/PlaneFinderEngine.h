#pragma once
// The random engine of the plane search (PlaneFinder): one Mersenne Twister per thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>

namespace Xol {

// The 32-bit Mersenne Twister, the draws of std::mt19937 with the same seed, whose state is
// renewed with vector instructions where the processor has them.
class PlaneFinderEngine
{
public:
    using result_type = std::uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }

    explicit PlaneFinderEngine(result_type seed = std::mt19937::default_seed) { this->seed(seed); }
    void seed(result_type value);
    result_type operator()()
    {
        if (m_next >= kWords)
            renew();
        result_type y = m_state[m_next++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        return y ^ (y >> 18);
    }

private:
    static constexpr size_t kWords = 624;
    void renew();

    std::uint32_t m_state[kWords];
    size_t m_next = kWords;
};

// The thread's random engine of the plane search.
PlaneFinderEngine& plane_finder_engine();
// Restarts the thread's engine from `seed` at its next use (plane_finder_engine), so that a
// restart nothing draws from costs nothing.
void plane_finder_restart(std::uint32_t seed);
// The fixed seed of XOL_PLANE_FINDER_SEED, when one is set.
std::optional<std::uint32_t> plane_finder_fixed_seed();
// A uniform integer in [0, n) without modulo bias (multiply-and-reject on the 32-bit draw).
// n must be at least 1.
template <class Engine>
std::uint32_t uniform_below(Engine& engine, std::uint32_t n)
{
    std::uint64_t m = std::uint64_t(std::uint32_t(engine())) * n;
    std::uint32_t low = std::uint32_t(m);
    if (low < n) {
        const std::uint32_t threshold = std::uint32_t(-n) % n;  // (2^32 - n) mod n
        while (low < threshold) {
            m = std::uint64_t(std::uint32_t(engine())) * n;
            low = std::uint32_t(m);
        }
    }
    return std::uint32_t(m >> 32);
}

}  // namespace Xol

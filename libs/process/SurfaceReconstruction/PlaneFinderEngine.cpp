#include "SurfaceReconstruction/PlaneFinderEngine.h"

#include "Utils/CpuFeatures.h"

#include <immintrin.h>

#include <cstdlib>

namespace Xol {

namespace {

std::optional<std::uint32_t> seed_override()
{
    static const std::optional<std::uint32_t> seed = []() -> std::optional<std::uint32_t> {
        const char* text = std::getenv("XOL_PLANE_FINDER_SEED");
        if (!text || !*text) return std::nullopt;
        char* end = nullptr;
        const unsigned long value = std::strtoul(text, &end, 10);
        if (end == text) return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }();
    return seed;
}

// The seed of a restart not yet applied to the thread's engine.
thread_local std::optional<std::uint32_t> pending_restart;

}  // namespace

void PlaneFinderEngine::seed(result_type value)
{
    m_state[0] = value;
    for (size_t i = 1; i < kWords; ++i)
        m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + std::uint32_t(i);
    m_next = kWords;
}

namespace {

constexpr size_t kShift = 397;  // the twister's middle distance

// Word k of the renewed state from words k and k + 1 of the old one and `far`, the word kShift
// on (old, or renewed where that lies beyond the end).
inline std::uint32_t twisted(std::uint32_t word, std::uint32_t next, std::uint32_t far)
{
    const std::uint32_t y = (word & 0x80000000u) | (next & 0x7FFFFFFFu);
    return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
}

// Words [first, last) of the renewal, in order; words beyond the first 227 read renewed ones.
inline void twist_scalar(std::uint32_t* x, size_t first, size_t last, size_t words)
{
    for (size_t k = first; k < last; ++k)
        x[k] = twisted(x[k], x[(k + 1) % words], x[(k + kShift) % words]);
}

// The same eight words at a time, the far words `far` on from each (kShift on, or that less
// the state's length): those ahead are still old and those behind renewed, as one at a time.
__attribute__((target("avx2"))) size_t twist_avx2(std::uint32_t* x, size_t first, size_t last, std::ptrdiff_t far)
{
    const __m256i upper = _mm256_set1_epi32(std::int32_t(0x80000000u));
    const __m256i lower = _mm256_set1_epi32(0x7FFFFFFF);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i matrix = _mm256_set1_epi32(std::int32_t(0x9908B0DFu));
    size_t k = first;
    for (; k + 8 <= last; k += 8) {
        const __m256i word = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + k));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + k + 1));
        const __m256i distant = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + std::ptrdiff_t(k) + far));
        const __m256i y = _mm256_or_si256(_mm256_and_si256(word, upper), _mm256_and_si256(next, lower));
        const __m256i odd = _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_and_si256(y, one));
        const __m256i out = _mm256_xor_si256(_mm256_xor_si256(distant, _mm256_srli_epi32(y, 1)), _mm256_and_si256(odd, matrix));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(x + k), out);
    }
    return k;
}

}  // namespace

void PlaneFinderEngine::renew()
{
    constexpr size_t kAhead = kWords - kShift;  // words whose far word is still old
    size_t k = 0;
    if (cpu_has_avx2()) {
        k = twist_avx2(m_state, 0, kAhead, std::ptrdiff_t(kShift));
        twist_scalar(m_state, k, kAhead, kWords);
        // The last word reads the first as its next one, renewed already.
        k = twist_avx2(m_state, kAhead, kWords - 1, -std::ptrdiff_t(kAhead));
    }
    twist_scalar(m_state, k, kWords, kWords);
    m_next = 0;
}

PlaneFinderEngine& plane_finder_engine()
{
    thread_local PlaneFinderEngine engine = []() {
        if (const auto seed = seed_override()) return PlaneFinderEngine(*seed);
        std::random_device device;
        return PlaneFinderEngine(device());
    }();
    if (pending_restart) {
        engine.seed(*pending_restart);
        pending_restart.reset();
    }
    return engine;
}

void plane_finder_restart(std::uint32_t seed)
{
    pending_restart = seed;
}

std::optional<std::uint32_t> plane_finder_fixed_seed()
{
    return seed_override();
}
}  // namespace Xol

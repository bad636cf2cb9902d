#include "GaussianWeights.h"

#include "Utils/CpuFeatures.h"

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace Xol {

namespace {

// exp(x) = 2^(k/32) 2^(r/32) with x 32/ln2 = k + r, |r| <= 1/2; 2^(r/32) by a cubic. The table
// holds the bits of 2^(i/32) less i << 47, so that adding k << 47 puts k/32 into the exponent.
struct ExpTable
{
    alignas(32) std::uint64_t bits[32];
    ExpTable()
    {
        for (int i = 0; i < 32; ++i)
            bits[i] = std::bit_cast<std::uint64_t>(std::exp2(double(i) / 32.0)) - (std::uint64_t(i) << 47);
    }
};

const ExpTable& exp_table()
{
    static const ExpTable table;
    return table;
}

template <class T>
void gaussian_weights_scalar(const T* d2, std::size_t first, std::size_t n, double width2, float* w)
{
    for (std::size_t i = first; i < n; ++i)
        w[i] = std::exp(-static_cast<float>(double(d2[i]) / width2));
}

// Four squared distances as doubles.
__attribute__((target("avx2"), always_inline)) inline __m256d load_four(const float* d2)
{
    return _mm256_cvtps_pd(_mm_loadu_ps(d2));
}
__attribute__((target("avx2"), always_inline)) inline __m256d load_four(const double* d2)
{
    return _mm256_loadu_pd(d2);
}

// With Zeros the lanes whose exponent lies below -104 (where the library's result is +0) are
// set to zero without calling the library.
template <class T, bool Zeros = false>
__attribute__((target("avx2,fma"))) void gaussian_weights_fma(const T* d2, std::size_t n, double width2, float* w)
{
    const long long* table = reinterpret_cast<const long long*>(exp_table().bits);
    const __m256d inv_ln2_n = _mm256_set1_pd(std::bit_cast<double>(0x40471547652b82feull));  // 32 / ln 2
    const __m256d shift = _mm256_set1_pd(std::bit_cast<double>(0x4338000000000000ull));      // 1.5 2^52
    const __m256d c0 = _mm256_set1_pd(std::bit_cast<double>(0x3ebc6af84b912394ull));
    const __m256d c1 = _mm256_set1_pd(std::bit_cast<double>(0x3f2ebfce50fac4f3ull));
    const __m256d c2 = _mm256_set1_pd(std::bit_cast<double>(0x3f962e42ff0c52d6ull));
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d width = _mm256_set1_pd(width2);
    const __m128 sign = _mm_set1_ps(-0.0f);
    // The library computes exponents in [-0x1.9fe368p6, 0x1.62e42ep6] with these steps (those
    // below -88 too, whose results are subnormal); the others (zero and infinite results,
    // non-finite exponents) take the library's own function.
    const __m128 lowest = _mm_set1_ps(-0x1.9fe368p6f);
    // Below this the library's result is +0 (beyond half the smallest subnormal): no call.
    const __m128 zero_below = _mm_set1_ps(-104.0f);
    const __m128 highest = _mm_set1_ps(0x1.62e42ep6f);
    const __m256i index_mask = _mm256_set1_epi64x(31);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d q = _mm256_div_pd(load_four(d2 + i), width);
        const __m128 x = _mm_xor_ps(_mm256_cvtpd_ps(q), sign);  // -float(d2 / width2)
        const __m128 inside = _mm_and_ps(_mm_cmpge_ps(x, lowest), _mm_cmple_ps(x, highest));
        const __m128 zero = Zeros ? _mm_cmplt_ps(x, zero_below) : _mm_setzero_ps();
        const int slow = ~(_mm_movemask_ps(inside) | (Zeros ? _mm_movemask_ps(zero) : 0)) & 0xF;
        const __m256d xd = _mm256_cvtps_pd(x);
        const __m256d kd_shifted = _mm256_fmadd_pd(inv_ln2_n, xd, shift);
        const __m256i ki = _mm256_castpd_si256(kd_shifted);
        const __m256d kd = _mm256_sub_pd(kd_shifted, shift);
        const __m256d r = _mm256_fmsub_pd(inv_ln2_n, xd, kd);
        // The table entries by scalar loads: a hardware gather is slower here.
        alignas(32) long long at[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(ki, index_mask));
        const __m256i t = _mm256_add_epi64(_mm256_setr_epi64x(table[at[0]], table[at[1]], table[at[2]], table[at[3]]),
                                           _mm256_slli_epi64(ki, 47));
        const __m256d s = _mm256_castsi256_pd(t);
        const __m256d z = _mm256_fmadd_pd(c0, r, c1);
        const __m256d r2 = _mm256_mul_pd(r, r);
        __m256d y = _mm256_fmadd_pd(r, c2, one);
        y = _mm256_fmadd_pd(z, r2, y);
        y = _mm256_mul_pd(y, s);
        const __m128 weights = _mm256_cvtpd_ps(y);
        _mm_storeu_ps(w + i, Zeros ? _mm_andnot_ps(zero, weights) : weights);
        if (slow != 0) {
            alignas(16) float lanes[4];
            _mm_store_ps(lanes, x);
            for (int lane = 0; lane < 4; ++lane)
                if (slow & (1 << lane))
                    w[i + std::size_t(lane)] = std::exp(lanes[lane]);
        }
    }
    gaussian_weights_scalar(d2, i, n, width2, w);
}

}  // namespace

bool gaussian_weights_vectorised()
{
    return cpu_has_avx2_fma();
}

void gaussian_weights(const float* d2, std::size_t n, double width2, float* w)
{
    if (gaussian_weights_vectorised())
        gaussian_weights_fma(d2, n, width2, w);
    else
        gaussian_weights_scalar(d2, 0, n, width2, w);
}

void gaussian_weights_with_zeros(const float* d2, std::size_t n, double width2, float* w)
{
    if (gaussian_weights_vectorised())
        gaussian_weights_fma<float, true>(d2, n, width2, w);
    else
        gaussian_weights_scalar(d2, 0, n, width2, w);
}

void gaussian_weights(const double* d2, std::size_t n, double width2, float* w)
{
    if (gaussian_weights_vectorised())
        gaussian_weights_fma(d2, n, width2, w);
    else
        gaussian_weights_scalar(d2, 0, n, width2, w);
}

}  // namespace Xol

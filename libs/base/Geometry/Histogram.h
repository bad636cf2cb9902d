#pragma once
// A list of bin counts (bin i stands for the value i) with its running sums and the
// fractional bin position of a quantile; and a small integer power. Header only, so that the
// foundation utilities can use it too.

#include <cmath>
#include <cstdint>
#include <vector>

namespace Xol {

class Histogram
{
public:
    Histogram() = default;
    explicit Histogram(size_t bins) : m_bins(bins, 0) {}

    // Entry i = bin 0 + ... + bin i. With no bins `out` is left untouched.
    void cumulative(std::vector<uint64_t>& out) const
    {
        if (m_bins.empty())
            return;
        out.resize(m_bins.size());
        uint64_t sum = 0;
        for (size_t i = 0; i < m_bins.size(); ++i)
        {
            sum += m_bins[i];
            out[i] = sum;
        }
    }

    // The fractional bin position of the fraction q (0..1) of the counted values: with N the
    // count minus one, the ranks floor(N q) and the next one are located and interpolated by
    // the fraction of N q. A histogram without counts gives 0.
    double quantile(double q) const
    {
        uint64_t total = 0;
        for (uint64_t b : m_bins)
            total += b;
        if (total == 0)
            return 0.0;
        if (!(q >= 0.0))  // also not a number
            q = 0.0;
        if (q > 1.0)
            q = 1.0;

        const uint64_t n = total - 1;
        const double p = static_cast<double>(n) * q;
        uint64_t k = static_cast<uint64_t>(std::floor(p));
        if (k > n)
            k = n;
        const double f = p - static_cast<double>(k);

        uint64_t a = 0;
        for (size_t i = 0; i < m_bins.size(); ++i)
        {
            if (k - a < m_bins[i])
            {
                const uint64_t r = k - a;  // rank within bin i
                size_t j = i;
                if (!(r + 1 < m_bins[i]) && i + 1 < m_bins.size())
                    j = i + 1;  // also when bin i + 1 is empty
                return (1.0 - f) * static_cast<double>(i) + f * static_cast<double>(j);
            }
            a += m_bins[i];
        }
        return static_cast<double>(m_bins.size() - 1);
    }

    std::vector<uint64_t> m_bins;
};

// base^exponent by repeated squaring; products wrap in 32 bits and a negative exponent runs
// as a large unsigned one.
inline int32_t int_pow(int32_t base, int32_t exponent)
{
    uint32_t result = 1;
    uint32_t a = static_cast<uint32_t>(base);
    uint32_t e = static_cast<uint32_t>(exponent);
    while (e != 0)
    {
        if (e & 1u)
            result *= a;
        a *= a;
        e /= 2;
    }
    return static_cast<int32_t>(result);
}

}  // namespace Xol

#include "Image/BrightnessFilter.h"

#include "Geometry/Histogram.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// Class of a value under the logarithmic maximum m. A position that is not a number (m = 0,
// every value 0) or beyond the top counts into the last class.
inline size_t brightness_class(float v, float steps, float m, size_t last)
{
    const float position = std::log(v + 1.f) * steps / m + 0.5f;
    if (!(position < static_cast<float>(last)))
        return last;
    if (!(position >= 0.f))
        return 0;
    return static_cast<size_t>(position);
}

}  // namespace

bool filter_brightness_values(const std::vector<float>& values, int bins, float low, float high,
                              std::vector<BrightnessBin>& out, bool verbose)
{
    if (verbose)
        LOG_DEBUG_STREAM("filter_brightness_values. bins: " << bins << " low: " << low << " high: " << high << std::endl);
    auto fail = [bins](long long iStart, long long iEnd) {
        LOG_ERROR("filter_brightness_values: failed. i_start = {}, i_end = {}, n_bins = {}", iStart, iEnd, bins);
        return false;
    };
    // No values or too few classes select nothing.
    if (values.empty() || bins < 5)
        return fail(bins, -1);

    const size_t nBins = static_cast<size_t>(bins);
    const size_t last = nBins - 1;
    const float steps = static_cast<float>(bins - 1);

    // The scale comes from the largest finite value. An infinite one would make it infinite,
    // which the narrowing below can never lower; like any value above the scale it counts into
    // the last class.
    float largest = 0.f;
    bool found = false;
    for (float v : values)
        if (std::isfinite(v) && (!found || v > largest))
        {
            largest = v;
            found = true;
        }
    float m = std::log(largest + 1.f);

    // Narrow the scale until 99.9 % of the values fall into its upper part.
    if (0.8 * bins > 0)
    {
        for (;;)
        {
            Histogram histogram(nBins);
            for (float v : values)
                ++histogram.m_bins[brightness_class(v, steps, m, last)];
            const double h = std::max(histogram.quantile(0.999), 0.1);
            m = static_cast<float>(static_cast<double>(m) * h / bins);
            if (verbose)
                LOG_DEBUG_STREAM("Quantil = " << (h / bins) << " (" << h << ") "
                          << " -> Max luminance: " << m << std::endl);
            if (h >= 0.8 * bins)
                break;
        }
    }

    std::vector<std::vector<uint64_t>> members(nBins);
    Histogram histogram(nBins);
    for (size_t i = 0; i < values.size(); ++i)
    {
        const size_t c = brightness_class(values[i], steps, m, last);
        members[c].push_back(i);
        ++histogram.m_bins[c];
    }
    std::vector<uint64_t> cumulative;
    histogram.cumulative(cumulative);
    const double n = static_cast<double>(values.size());

    long long iStart = bins;
    for (size_t i = 0; i < nBins; ++i)
        if (low <= cumulative[i] / n)
        {
            iStart = static_cast<long long>(i);
            break;
        }
    long long iEnd = -1;
    for (size_t i = nBins; i-- > 0;)
        if (cumulative[i] / n <= high)
        {
            iEnd = static_cast<long long>(i);
            break;
        }

    if (iStart >= bins || iEnd < 0 || iEnd < iStart)
        return fail(iStart, iEnd);

    auto class_luminance = [&](long long j) {
        return std::exp(static_cast<float>(j) * m / steps) - 1.f;
    };
    if (verbose)
        LOG_DEBUG_STREAM("filter_brightness_values: min lum = " << class_luminance(iStart)
                  << ", max lum = " << class_luminance(iEnd) << std::endl);

    out.clear();
    for (long long j = iStart; j <= iEnd; ++j)
    {
        BrightnessBin bin;
        bin.indices = std::move(members[static_cast<size_t>(j)]);
        bin.luminance = class_luminance(j);
        out.push_back(std::move(bin));
    }
    return true;
}

}  // namespace Xol

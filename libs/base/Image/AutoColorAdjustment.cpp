/*
 * Estimates a white balance from pixel colours in one of three ways and caches the result for a
 * set of images. AutoColorAdjustment collects images with optional stencils, gathers the pixels
 * they allow when a balance is first requested, and passes them to the estimator selected in the
 * settings. One estimator takes the white from per-channel histogram quantiles, one from a
 * principal axis of the darkest and brightest colours, and one by repeatedly correcting near-grey
 * samples until their mean chroma vanishes. Each writes into the shared estimate, which stays
 * valid until another image is added.
 */
#include "Image/AutoColorAdjustment.h"

#include "Geometry/BinaryStencil.h"
#include "Geometry/Histogram.h"
#include "Geometry/Matrix4x4.h"
#include "Geometry/NormalGeometry.h"
#include "Geometry/VectorGeometry.h"
#include "Image/ColorImage.h"
#include "Utils/ColorConversion.h"
#include "Utils/LogStream.h"

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <random>

namespace Xol {

namespace {

// BT.601 analog YUV as a homogeneous matrix (column-major).
Matrix4x4 yuv_matrix()
{
    Matrix4x4 m;
    // The first row sums to 1 and the two chroma rows to about 0, so a neutral grey has U and V
    // near 0. The robust estimator relies on this when it drives both means to zero.
    const double rows[3][3] = {{0.299, 0.587, 0.114}, {-0.14713, -0.28886, 0.436}, {0.615, -0.51499, -0.10001}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = rows[r][c];
    return m;
}

// Rounds fraction * n to the nearest rank and caps it at the last index: n = 10 with 0.98 gives
// 10, capped to 9. n must not be 0, because n - 1 would wrap around.
size_t rank_index(size_t n, double fraction)
{
    return std::min(n - 1, static_cast<size_t>(std::floor(fraction * static_cast<double>(n) + 0.5)));
}

// The k-th smallest value (selection, the list is reordered).
float select_rank(std::vector<float>& values, size_t k)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

// The k-th smallest and the k-th largest value.
std::pair<float, float> rank_bounds(std::vector<float> values, size_t k)
{
    // The list is taken by value, so the reordering stays local; the PCA estimator still needs its
    // lists in pixel order afterwards. It must not be empty. With n = 100 and k = 1 the result is
    // the second smallest and the second largest value.
    const size_t n = values.size();
    k = std::min(k, n - 1);
    const float lo = select_rank(values, k);
    const float hi = select_rank(values, n - 1 - k);
    return {lo, hi};
}

bool uses_pixel(const BinaryStencil* stencil, int x, int y)
{
    // Without a stencil every pixel counts.
    return !stencil || stencil->test(x, y, 1u);
}

}  // namespace

// Works on log(value + 1). It first narrows the range top d to where the bulk of the
// brightest-channel values lies, then takes the high quantile of each channel below d as the white
// colour.
void auto_white_balance(const std::vector<Vec3f>& colors, WhiteBalance& wb, int bins, double low, double high)
{
    LOG_DEBUG_STREAM("auto_white_balance. " << "bins: " << bins << " low : " << low << " high : " << high << std::endl);
    wb.chromatic_adaptation_matrix(0, 0);
    if (colors.empty() || bins < 2)
        return;
    std::vector<float> values(colors.size());
    float d = 0.0f;
    for (size_t i = 0; i < colors.size(); ++i) {
        // The + 1 maps black to 0, so d stays 0 for an all-black input and the check below can
        // catch it.
        values[i] = std::log(std::max({colors[i][0], colors[i][1], colors[i][2]}) + 1.0f);
        d = std::max(d, values[i]);
    }
    LOG_DEBUG_STREAM("Max luminance start: " << d << std::endl);
    // Nothing bright to measure: the histogram steps would divide by 0.
    if (!(d > 0.0f))
        return;
    // Maps 0..top to bins 0..bins - 1 with rounding: with 256 bins and top = 2, v = 1 gives 127.5
    // and lands in bin 128.
    const auto bin_of = [bins](float v, float top) {
        return static_cast<long>(std::lround(static_cast<double>(v) * (bins - 1) / top));
    };
    double q = 0.0;
    // Below 5 bins the 0.99 quantile can never reach 0.8 bins; the pass count bounds the loop.
    int passes = 0;
    // Shrinks d until the 0.99 quantile reaches 80% of the bins, so a few extreme highlights can't
    // squeeze the rest into the lowest bins. With 256 bins, q = 128 halves d and repeats, since
    // 128 < 204.8; q = 210 scales d once more and ends the loop.
    do {
        Histogram h(static_cast<size_t>(bins));
        // Values above the reduced d are clamped into the last bin, so they still weigh on the
        // quantile.
        for (float v : values)
            ++h.m_bins[static_cast<size_t>(std::clamp<long>(bin_of(v, d), 0, bins - 1))];
        // The lower limit of 0.1 keeps a zero quantile from collapsing d to 0 in one step.
        q = std::max(0.1, h.quantile(0.99));
        d = static_cast<float>(d * q / bins);
        LOG_DEBUG_STREAM("Quantil = " << q / bins << " (" << q << ") " << " -> Max luminance: " << d << std::endl);
    } while (0.8 * bins > q && ++passes < 100);

    double high_value[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        Histogram h(static_cast<size_t>(bins));
        for (const Vec3f& color : colors) {
            // Unlike in the loop above, samples at or above d are dropped here, so clipped
            // highlights don't pull the white. The negated test also rejects NaN.
            const float v = std::log(color[c] + 1.0f);
            if (!(v < d))
                continue;
            const long b = bin_of(v, d);
            if (b >= 0 && b < bins)
                ++h.m_bins[static_cast<size_t>(b)];
        }
        const double ql = h.quantile(low), qh = h.quantile(high);
        LOG_DEBUG_STREAM("Channel: " << c << ": quantil low : " << ql << std::endl);
        LOG_DEBUG_STREAM("Channel: " << c << ": quantil high: " << qh << std::endl);
        // Inverts the bin mapping and then the logarithm: with 256 bins and d = ln 2, quantile bin
        // 255 returns to exp(ln 2) - 1 = 1.
        const double low_value = std::exp(ql * d / (bins - 1)) - 1.0;
        high_value[c] = std::exp(qh * d / (bins - 1)) - 1.0;
        LOG_DEBUG_STREAM("Channel " << c << " transform: " << " ( c - " << low_value << " ) / "
                  << high_value[c] - low_value << std::endl);
    }
    // A black white point has no chromaticity; the gains stay 1.
    if (high_value[0] + high_value[1] + high_value[2] > 0.0)
        wb.set_white(Vec3f(float(high_value[0]), float(high_value[1]), float(high_value[2])));
}

// Trims outliers, projects the remaining colours on their mean direction and runs the PCA on the
// two ends of that projection only. Returns false, with no white set, when no colours are left to
// measure.
bool auto_white_balance_pca(const std::vector<Vec3f>& colors, WhiteBalance& wb, int bins, double low, double high)
{
    const char* tag = "auto_white_balance_pca. ";
    LOG_DEBUG_STREAM(tag << "bins: " << bins << " low : " << low << " high : " << high << std::endl);
    wb.chromatic_adaptation_matrix(0, 0);
    if (colors.empty())
        return false;
    const size_t n = colors.size();
    // Three lists hold the channels and the fourth the log luminance, all indexed like colors.
    std::vector<float> lists[4];
    for (auto& list : lists)
        list.resize(n);
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c)
            lists[c][i] = colors[i][c];
        lists[3][i] = std::log(luminance(colors[i]) + 1.0f);
    }
    // One percent is cut at each end: n = 1000 gives k = 10, so the bounds are the 11th smallest
    // and 11th largest values.
    const size_t k = static_cast<size_t>(std::floor(0.01 * static_cast<double>(n) + 0.5));
    float lo[4], hi[4];
    for (int l = 0; l < 4; ++l)
        std::tie(lo[l], hi[l]) = rank_bounds(lists[l], k);
    LOG_DEBUG_STREAM(tag << "min - max values: " << lo[0] << " " << lo[1] << " " << lo[2] << " " << lo[3] << ", " << hi[0]
              << " " << hi[1] << " " << hi[2] << " " << hi[3] << std::endl);

    std::vector<Vec3f> kept;
    Vec3d mean(0, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        bool inside = true;
        // A colour must lie within the bounds of all four lists. The bounds are inclusive, so an
        // image of one single colour keeps all its pixels.
        for (int l = 0; l < 4; ++l)
            inside = inside && lists[l][i] >= lo[l] && lists[l][i] <= hi[l];
        if (inside) {
            kept.push_back(colors[i]);
            mean += Vec3d(colors[i][0], colors[i][1], colors[i][2]);
        }
    }
    // Only the direction matters, so the sum is normalised without dividing by the count first.
    const double length = mean.norm();
    if (length > 0.0)
        mean /= length;
    LOG_DEBUG_STREAM(tag << "Mean Color: " << mean[0] << " " << mean[1] << " " << mean[2] << std::endl);

    std::vector<float> projections(kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        projections[i] = static_cast<float>(Vec3d(kept[i][0], kept[i][1], kept[i][2]) | mean);
    const size_t m = kept.size();
    float e = 0.0f, f = 0.0f;
    // An empty list has to be skipped, since rank_bounds needs at least one value.
    if (m > 0)
        std::tie(e, f) = rank_bounds(projections, static_cast<size_t>(std::floor(0.035 * static_cast<double>(m) + 0.5)));
    LOG_DEBUG_STREAM(tag << "Bounds: " << e << ", " << f << " " << m << std::endl);

    CovarianceAccumulator accumulator;
    // Keeps the tails, not the middle: colours at or beyond either bound. Dark and bright groups
    // lying far apart make the axis between them stand out. For m = 200 the rank is 7, so at least
    // eight colours come from each end. The bounds themselves pass, so the count is 0 only if
    // nothing was kept.
    for (size_t i = 0; i < m; ++i)
        if (!(projections[i] > e) || !(projections[i] < f))
            accumulator.add_point(Vec3d(kept[i][0], kept[i][1], kept[i][2]));
    LOG_DEBUG_STREAM(tag << "Computing pca from " << accumulator.count << " colors" << std::endl);
    if (accumulator.count == 0)
        return false;
    const Matrix3x3d cov = accumulator.covariance();
    Eigen::Matrix3d matrix;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            matrix(r, c) = cov[3 * c + r];
    Vec3d eigenvalues, axes[3];
    principal_axes_from_covariance(matrix, eigenvalues, axes);
    // The third axis is used as white, so this depends on the order in which
    // principal_axes_from_covariance returns the axes.
    wb.set_white(Vec3f(float(axes[2][0]), float(axes[2][1]), float(axes[2][2])));
    return true;
}

// Keeps mid-luminance, nearly grey samples and adjusts the gains until the mean U and V of those
// still near neutral vanish, the gains repeat, or 600 iterations have run. All three endings
// return true; only an empty input returns false.
bool auto_white_balance_robust(const std::vector<Vec3f>& colors, WhiteBalance& wb, bool verbose,
                               std::size_t max_samples)
{
    wb.chromatic_adaptation_matrix(5, 1);
    const GLMatrix4f to_yuv(yuv_matrix());
    Matrix4x4 inverse = yuv_matrix();
    inverse.invert();
    const GLMatrix4f from_yuv(inverse);
    if (colors.empty())
        return false;

    const size_t n = colors.size();
    std::vector<float> lum(n);
    for (size_t i = 0; i < n; ++i)
        lum[i] = luminance(colors[i]);
    std::vector<float> sorted = lum;
    const size_t lo_rank = rank_index(n, 0.02), hi_rank = rank_index(n, 0.98);
    std::nth_element(sorted.begin(), sorted.begin() + lo_rank, sorted.end());
    const float y_min = sorted[lo_rank];
    std::nth_element(sorted.begin(), sorted.begin() + hi_rank, sorted.end());
    const float y_max = sorted[hi_rank];
    if (verbose)
        LOG_DEBUG_STREAM("auto_white_balance_robust. " << "Y_min - Y_max: " << y_min << ", " << y_max << std::endl);

    std::vector<Vec3f> kept;
    size_t passed_lum = 0, passed_chroma = 0;
    for (size_t i = 0; i < n; ++i) {
        // Written as a negation so that a NaN luminance is dropped as well.
        if (!(lum[i] >= y_min && lum[i] <= y_max))
            continue;
        ++passed_lum;
        const Vec3f& c = colors[i];
        // Strongly coloured samples say little about the light. (0.5, 0.45, 0.4) has ratio 1.25
        // and stays; (0.5, 0.4, 0.3) has 1.67 and goes. The test for mn > 0 comes first to protect
        // the division.
        const float mn = std::min({c[0], c[1], c[2]});
        const float mx = std::max({c[0], c[1], c[2]});
        if (!(mn > 0.0f) || mx / mn > 1.45f)
            continue;
        ++passed_chroma;
        kept.push_back(c);
    }
    if (verbose)
        LOG_DEBUG_STREAM("auto_white_balance_robust. Samples passed: " << passed_lum << " (lum), " << passed_chroma
                  << " (chr) / " << n << std::endl);
    // Shuffling before the cut draws the samples from all images instead of just the first ones.
    // The seed is random, so results above the limit can differ slightly between runs.
    if (kept.size() > max_samples) {
        std::mt19937 rng(std::random_device{}());
        std::shuffle(kept.begin(), kept.end(), rng);
        kept.resize(max_samples);
    }
    if (verbose)
        LOG_DEBUG_STREAM("auto_white_balance_robust. Num colors: " << kept.size() << std::endl);

    wb.color_filter = Vec3d(1.0, 1.0, 1.0);
    WhiteBalance::Matrix3 t = matrix3_identity();
    std::array<std::array<double, 4>, 10> history{};
    size_t history_count = 0;
    const double count = static_cast<double>(kept.size());
    for (int iter = 0; iter < 600; ++iter) {
        double mean_y = 0.0, mean_u = 0.0, mean_v = 0.0;
        size_t e = 0;
        for (const Vec3f& c : kept) {
            // The current transform is applied to the original samples in each iteration, so
            // rounding errors don't build up in them.
            const Vec3d b = matrix3_apply(t, Vec3d(c[0], c[1], c[2]));
            const Vec3f xyz = linear_rgb_to_xyz(Vec3f(static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2])));
            const float s = xyz[0] + xyz[1] + xyz[2];
            const float x = xyz[0] / s, y = xyz[1] / s;
            // Rescales the colour to Y = 1 from its chromaticity alone, so bright and dark samples
            // weigh the same.
            const Vec3f norm(x / (y + 1e-6f), 1.0f, (1.0f - x - y) / (y + 1e-6f));
            const Vec3f yuv = to_yuv.transform_point(xyz_to_linear_rgb(norm));
            const float ratio = (std::fabs(yuv[1]) + std::fabs(yuv[2])) / yuv[0];
            // With Y = 1 and U = 0.1, V = -0.2 gives 0.3 and counts, while V = -0.3 gives 0.4 and
            // doesn't. A NaN from a zero sum fails both comparisons and is skipped.
            if (ratio > 0.0f && ratio < 0.35f) {
                ++e;
                const double k = static_cast<double>(e);
                mean_y += (yuv[0] - mean_y) / k;
                mean_u += (yuv[1] - mean_u) / k;
                mean_v += (yuv[2] - mean_v) / k;
            }
        }
        // If no sample counted, the means are still 0 and the loop ends here with the gains it
        // has.
        const double err = std::max(std::fabs(mean_u), std::fabs(mean_v));
        if (err < 5e-4) {
            if (verbose)
                LOG_DEBUG_STREAM("Converged. U_bar and V_bar < " << 0.0005 << " iter: " << iter << std::endl);
            break;
        }
        const Vec3f rgb = from_yuv.transform_point(Vec3f(float(mean_y), float(mean_u), float(mean_v)));
        wb.set_white(rgb);
        // Scales the gains so that red and green average 1, which stops the overall level from
        // drifting: (1.5, 0.9, 1.2) becomes (1.25, 0.75, 1.0). The transform has to be fetched
        // after this.
        const double norm = (wb.color_filter[0] + wb.color_filter[1]) / 2.0;
        wb.color_filter /= norm;
        t = wb.transform();

        const double contribution = count > 0.0 ? static_cast<double>(e) / count : 0.0;
        // Ring buffer of the last ten gains, with the share of samples used as fourth component.
        history[history_count % 10] = {wb.color_filter[0], wb.color_filter[1], wb.color_filter[2], contribution};
        ++history_count;
        double similarity = -1.0;
        if (history_count >= 10) {
            // Entries 1, 3, 5, 7 and 9 iterations old, compared cyclically two apart.
            auto entry = [&](size_t age) { return history[(history_count - 1 - age) % 10]; };
            // All ages are odd, so the entries share the same phase of a two-step oscillation.
            // Gains flipping between two states therefore match here although err never gets
            // small.
            const size_t ages[6] = {9, 7, 5, 3, 1, 9};
            bool alternating = true;
            for (int p = 0; p < 5; ++p) {
                const auto a = entry(ages[p]), b = entry(ages[p + 1]);
                double d = 0.0;
                for (int q = 0; q < 4; ++q)
                    d += (a[q] - b[q]) * (a[q] - b[q]);
                similarity = std::sqrt(d);
                if (similarity > 5e-4)
                    alternating = false;
            }
            if (alternating) {
                if (verbose)
                    LOG_DEBUG_STREAM("Converged. gain alternating. iter: " << iter << std::endl);
                break;
            }
        }
        if (verbose)
            LOG_DEBUG_STREAM("Iter: " << iter << ",\tGain: " << wb.color_filter << ",\tErr: " << err
                                       << ",\tContribution: " << contribution << ",\tHistory sim: " << similarity
                                       << std::endl);
    }
    return true;
}

// The first image fixes the bit depth and later ones must match it. The image must not be null,
// while the stencil may be. Pixels are read only when a result is computed, so both must stay
// alive until then.
bool AutoColorAdjustment::add_image(const ColorImage* image, const BinaryStencil* stencil)
{
    if (images.empty())
        bits_per_sample = image->bits_per_sample();
    if (image->bits_per_sample() != bits_per_sample) {
        LOG_WARNING("add_image: bps mismatch.");
        return false;
    }
    images.emplace_back(image, stencil);
    // Results computed without the new image are no longer valid.
    white_balance_done = false;
    exposure_done = false;
    return true;
}

int AutoColorAdjustment::histogram_bins() const
{
    // 8 bits give 256 bins; the cap limits deeper images to 65536.
    return 1 << std::min(bits_per_sample, 16);
}

bool AutoColorAdjustment::compute_white_balance()
{
    if (images.empty())
        return false;
    const bool verbose = settings->verbose;
    std::vector<Vec3f> colors;
    size_t total = 0;
    for (const auto& [image, stencil] : images)
        total += static_cast<size_t>(image->width()) * static_cast<size_t>(image->height());
    // An upper bound, as stencils may exclude pixels.
    colors.reserve(total);
    for (size_t i = 0; i < images.size(); ++i) {
        const auto& [image, stencil] = images[i];
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                if (uses_pixel(stencil, x, y))
                    colors.push_back(image->color_at(x, y));
    }
    if (verbose)
        LOG_DEBUG_STREAM("Autowhitebalance collect pixels: " << images.size() << " images" << std::endl);
    const int bins = histogram_bins();
    switch (settings->white_balance_method) {
    case 0:
        auto_white_balance(colors, estimate, bins, settings->white_balance_low_quantile,
                           settings->white_balance_high_quantile);
        break;
    case 1:
        auto_white_balance_pca(colors, estimate, bins, settings->white_balance_low_quantile,
                               settings->white_balance_high_quantile);
        break;
    case 2:
        auto_white_balance_robust(colors, estimate, verbose, 2000000);
        break;
    // An unlisted method leaves the estimate as it was.
    default:
        break;
    }
    if (verbose)
        estimate.print_gains();
    white_balance_done = true;
    return true;
}

// Computes on the first call and returns the cached estimate afterwards. Without images it returns
// false and leaves out untouched.
bool AutoColorAdjustment::white_balance(WhiteBalance& out)
{
    if (!white_balance_done && !compute_white_balance())
        return false;
    out = estimate;
    return true;
}

std::vector<float> AutoColorAdjustment::used_luminances() const
{
    std::vector<float> luminances;
    size_t total = 0;
    for (const auto& [image, stencil] : images) {
        // Colour space 1 is treated as linear; all others go through srgb_luminance.
        const bool linear = image->color_space() == 1;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                // Counted before the stencil test, so the log can relate used pixels to all
                // pixels.
                ++total;
                if (!uses_pixel(stencil, x, y))
                    continue;
                const Vec3f c = image->color_at(x, y);
                luminances.push_back(linear ? luminance(c) : srgb_luminance(c));
            }
    }
    if (settings->verbose)
        LOG_DEBUG_STREAM("Stencil true pixels: " << luminances.size() << " / " << total << std::endl);
    return luminances;
}

}  // namespace Xol

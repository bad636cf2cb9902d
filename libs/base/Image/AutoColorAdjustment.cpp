#include "Image/AutoColorAdjustment.h"

#include "Geometry/Matrix4x4.h"
#include "Utils/ColorConversion.h"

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
    const double rows[3][3] = {{0.299, 0.587, 0.114}, {-0.14713, -0.28886, 0.436}, {0.615, -0.51499, -0.10001}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = rows[r][c];
    return m;
}

size_t rank_index(size_t n, double fraction)
{
    return std::min(n - 1, static_cast<size_t>(std::floor(fraction * static_cast<double>(n) + 0.5)));
}

}  // namespace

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
        std::cout << "auto_white_balance_robust. " << "Y_min - Y_max: " << y_min << ", " << y_max << std::endl;

    std::vector<Vec3f> kept;
    size_t passed_lum = 0, passed_chroma = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!(lum[i] >= y_min && lum[i] <= y_max))
            continue;
        ++passed_lum;
        const Vec3f& c = colors[i];
        const float mn = std::min({c[0], c[1], c[2]});
        const float mx = std::max({c[0], c[1], c[2]});
        if (!(mn > 0.0f) || mx / mn > 1.45f)
            continue;
        ++passed_chroma;
        kept.push_back(c);
    }
    if (verbose)
        std::cout << "auto_white_balance_robust. Samples passed: " << passed_lum << " (lum), " << passed_chroma
                  << " (chr) / " << n << std::endl;
    if (kept.size() > max_samples) {
        std::mt19937 rng(std::random_device{}());
        std::shuffle(kept.begin(), kept.end(), rng);
        kept.resize(max_samples);
    }
    if (verbose)
        std::cout << "auto_white_balance_robust. Num colors: " << kept.size() << std::endl;

    wb.color_filter = Vec3d(1.0, 1.0, 1.0);
    WhiteBalance::Matrix3 t = matrix3_identity();
    std::array<std::array<double, 4>, 10> history{};
    size_t history_count = 0;
    const double count = static_cast<double>(kept.size());
    for (int iter = 0; iter < 600; ++iter) {
        double mean_y = 0.0, mean_u = 0.0, mean_v = 0.0;
        size_t e = 0;
        for (const Vec3f& c : kept) {
            const Vec3d b = matrix3_apply(t, Vec3d(c[0], c[1], c[2]));
            const Vec3f xyz = linear_rgb_to_xyz(Vec3f(static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2])));
            const float s = xyz[0] + xyz[1] + xyz[2];
            const float x = xyz[0] / s, y = xyz[1] / s;
            const Vec3f norm(x / (y + 1e-6f), 1.0f, (1.0f - x - y) / (y + 1e-6f));
            const Vec3f yuv = to_yuv.transform_point(xyz_to_linear_rgb(norm));
            const float ratio = (std::fabs(yuv[1]) + std::fabs(yuv[2])) / yuv[0];
            if (ratio > 0.0f && ratio < 0.35f) {
                ++e;
                const double k = static_cast<double>(e);
                mean_y += (yuv[0] - mean_y) / k;
                mean_u += (yuv[1] - mean_u) / k;
                mean_v += (yuv[2] - mean_v) / k;
            }
        }
        const double err = std::max(std::fabs(mean_u), std::fabs(mean_v));
        if (err < 5e-4) {
            if (verbose)
                std::cout << "Converged. U_bar and V_bar < " << 0.0005 << " iter: " << iter << std::endl;
            break;
        }
        const Vec3f rgb = from_yuv.transform_point(Vec3f(float(mean_y), float(mean_u), float(mean_v)));
        wb.set_white(rgb);
        const double norm = (wb.color_filter[0] + wb.color_filter[1]) / 2.0;
        wb.color_filter /= norm;
        t = wb.transform();

        const double contribution = count > 0.0 ? static_cast<double>(e) / count : 0.0;
        history[history_count % 10] = {wb.color_filter[0], wb.color_filter[1], wb.color_filter[2], contribution};
        ++history_count;
        double similarity = -1.0;
        if (history_count >= 10) {
            // Entries 1, 3, 5, 7 and 9 iterations old, compared cyclically two apart.
            auto entry = [&](size_t age) { return history[(history_count - 1 - age) % 10]; };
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
                    std::cout << "Converged. gain alternating. iter: " << iter << std::endl;
                break;
            }
        }
        if (verbose)
            std::cout << "\rIter: " << iter << ",\tGain: " << wb.color_filter << ",\tErr: " << err
                      << ",\tContribution: " << contribution << ",\tHistory sim: " << similarity << std::flush;
    }
    return true;
}

}  // namespace Xol

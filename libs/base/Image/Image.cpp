/*
 * Holds a single-channel float image stored row by row, samples it between pixels, builds Gaussian
 * kernels as small images and convolves an image with a kernel. Reads outside the image repeat the
 * nearest border pixel, while writes outside it are dropped. The kernel lookups differ from
 * ordinary sampling: they return 0 away from the kernel.
 */
#include "Image/Image.h"

#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Integer part of floor(v) for a lookup position, limited to [-1, limit] so that positions
// far outside the image (and NaN) read the border without an out-of-range conversion.
double limited_position(double v, int limit)
{
    // NaN is the one value that differs from itself. std::clamp would let it through to the
    // conversion to int.
    if (!(v == v))
        return 0.0;
    return std::clamp(v, -1.0, static_cast<double>(limit));
}

// The 100 sub-pixel offsets of the pre-integrated kernels: the centres of the hundredths of
// the pixel, -0.495 to 0.495. (Stepping from -0.5 by 0.01 while not above 0.5 also gives 100
// samples, but covers [-0.5, 0.49] only and shifts the kernel by half a step, so that it is
// no longer symmetric.)
std::vector<double> sub_pixel_offsets()
{
    std::vector<double> offsets;
    for (int k = 0; k < 100; ++k)
        offsets.push_back(-0.495 + 0.01 * k);
    return offsets;
}

// The size of a kernel: an even size grows by one, sizes below 1 count as 1.
int odd_kernel_size(int size)
{
    // An odd size gives the kernel a centre element: 4 becomes 5, with offsets -2 to 2.
    size = std::max(size, 1);
    return size % 2 == 0 ? size + 1 : size;
}

void normalise(std::vector<float>& values, double sum)
{
    // A sum of zero leaves the values alone instead of dividing by it.
    if (sum == 0.0)
        return;
    for (float& v : values)
        v = static_cast<float>(static_cast<double>(v) / sum);
}

}  // namespace

void Image::resize(std::int32_t width, std::int32_t height)
{
    m_width = std::max<std::int32_t>(width, 0);
    m_height = std::max<std::int32_t>(height, 0);
    // Only added elements become 0. Existing values keep their position in the vector, so after a
    // change of width they belong to other pixels.
    m_data.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0.0f);
}

float Image::intensity(int col, int row) const
{
    return pixel(clamp_col(col), clamp_row(row));
}

void Image::set_intensity(int col, int row, float value)
{
    if (!contains(col, row)) {
        LOG_DEBUG_STREAM("Xol::Image::set_intensity" << ": Pixel out of range: " << col << ", " << row << std::endl);
        return;
    }
    m_data[static_cast<size_t>(col) + static_cast<size_t>(row) * static_cast<size_t>(m_width)] = value;
}

void Image::fill(float value)
{
    std::fill(m_data.begin(), m_data.end(), value);
}

float Image::interpolate(double x, double y) const
{
    x = limited_position(x, m_width);
    y = limited_position(y, m_height);
    // floor, unlike a plain cast, rounds towards minus infinity: -0.25 gives -1, and both
    // neighbours are then clamped to column 0. At x = 2.25 column 2 weighs 0.75 and column 3
    // weighs 0.25.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = static_cast<float>(x - x0);
    const float fy = static_cast<float>(y - y0);
    const int c0 = clamp_col(x0), c1 = clamp_col(x0 + 1);
    const int r0 = clamp_row(y0), r1 = clamp_row(y0 + 1);
    return (1.0f - fx) * (1.0f - fy) * pixel(c0, r0) + fx * (1.0f - fy) * pixel(c1, r0) +
           (1.0f - fx) * fy * pixel(c0, r1) + fx * fy * pixel(c1, r1);
}

Image Image::gaussian_kernel_1d(int size, float sigma)
{
    size = odd_kernel_size(size);
    const int r = size / 2;
    Image kernel;
    kernel.resize(size, 1);
    const double s = sigma;
    // The sample spacing 0.01 times the height of the Gaussian, so that the 100 samples of an
    // element add up to an approximate integral over its pixel.
    const double scale = 0.01 / (std::sqrt(2.0 * kPi) * s);
    const std::vector<double> offsets = sub_pixel_offsets();
    double sum = 0.0;
    for (int d = -r; d <= r; ++d) {
        double v = 0.0;
        for (double g : offsets)
            v += std::exp(-(d + g) * (d + g) / (2.0 * s * s)) * scale;
        kernel.m_data[static_cast<size_t>(d + r)] = static_cast<float>(v);
        sum += v;
    }
    // The kernel cuts off the tails of the Gaussian; dividing by the sum brings the total back to
    // 1, so filtering keeps the mean brightness of a flat area.
    normalise(kernel.m_data, sum);
    return kernel;
}

Image Image::gaussian_kernel_2d(int size, float sigma)
{
    size = odd_kernel_size(size);
    const int r = size / 2;
    Image kernel;
    kernel.resize(size, size);
    const double s = sigma;
    // The area of one sample, 0.01 * 0.01, times the height of the two-dimensional Gaussian. Each
    // element takes 100 x 100 samples, so large kernels are costly to build.
    const double scale = 0.0001 / (2.0 * kPi * s * s);
    const std::vector<double> offsets = sub_pixel_offsets();
    double sum = 0.0;
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) {
            double v = 0.0;
            for (double e : offsets) {
                const double y2 = (i + e) * (i + e);
                for (double f : offsets)
                    v += std::exp(-((j + f) * (j + f) + y2) / (2.0 * s * s)) * scale;
            }
            kernel.m_data[static_cast<size_t>(j + r) + static_cast<size_t>(i + r) * static_cast<size_t>(size)] =
                static_cast<float>(v);
            sum += v;
        }
    normalise(kernel.m_data, sum);
    return kernel;
}

float Image::kernel_value_1d(float offset) const
{
    // Offsets count from the centre element. A kernel of width 5 has its centre at 2 and answers
    // for offsets strictly between -3 and 3.
    const float x = static_cast<float>(m_width / 2) + offset;
    // The pixel (integer part of x, 0) lies in the image exactly when -1 < x < width.
    if (m_data.empty() || !(x > -1.0f && x < static_cast<float>(m_width)))
        return 0.0f;
    return interpolate(x, 0.0);
}

float Image::kernel_value_2d(float dx, float dy) const
{
    // Half the width serves as the centre on both axes, which fits the square kernels of
    // gaussian_kernel_2d.
    const float c = static_cast<float>(m_width / 2);
    const float x = c + dx;
    const float y = c + dy;
    if (m_data.empty() || !(x > -1.0f && x < static_cast<float>(m_width)) ||
        !(y > -1.0f && y < static_cast<float>(m_height)))
        return 0.0f;
    return interpolate(x, y);
}

void Image::convolve(Image& target, const Kernel& kernel) const
{
    // Working in place would overwrite pixels that later rows still need, so a copy becomes the
    // source.
    if (&target == this) {
        const Image source = *this;
        source.convolve(target, kernel);
        return;
    }
    target.resize(m_width, m_height);
    if (m_width == 0 || m_height == 0)
        return;
    // A kernel of 5 columns gives R = 2 and offsets -2 to 2. The first index of the kernel is the
    // column and the second the row.
    const int R = static_cast<int>(kernel.size() / 2);
    const int w = m_width;
    const std::int64_t h = m_height;
    // Interior columns read no clamped neighbour along x.
    const int inner_first = std::min(R, w);
    // With w = 10 and R = 2, columns 2 to 7 need no clamping. With w = 3 the middle range is
    // empty, and the two border loops still cover each column once.
    const int inner_last = std::max(inner_first, w - R);
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t y = 0; y < h; ++y) {
        float* out = target.m_data.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        // target.resize may have kept old values, and the loops below only add.
        std::fill(out, out + w, 0.0f);
        for (int dx = -R; dx <= R; ++dx) {
            // With an even number of columns the last offset has no entry: 4 columns give R = 2,
            // and dx = 2 would ask for index 4.
            if (static_cast<size_t>(dx + R) >= kernel.size())
                continue;
            const std::vector<float>& column = kernel[static_cast<size_t>(dx + R)];
            for (int dy = -R; dy <= R; ++dy) {
                if (static_cast<size_t>(dy + R) >= column.size())
                    continue;
                const float k = column[static_cast<size_t>(dy + R)];
                const float* src =
                    m_data.data() + static_cast<size_t>(clamp_row(static_cast<int>(y) + dy)) * static_cast<size_t>(w);
                for (int x = 0; x < inner_first; ++x)
                    out[x] += src[clamp_col(x + dx)] * k;
                // Shifting the pointer once replaces the clamp per pixel, so this loop can be
                // vectorised.
                const float* shifted = src + dx;
#pragma omp simd
                for (int x = inner_first; x < inner_last; ++x)
                    out[x] += shifted[x] * k;
                for (int x = inner_last; x < w; ++x)
                    out[x] += src[clamp_col(x + dx)] * k;
            }
        }
    }
}

}  // namespace Xol

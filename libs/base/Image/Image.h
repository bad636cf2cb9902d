#pragma once
// The raster images: ImageBase holds the size and declares the resize; Image is the
// single-channel float raster on it, pixel (col, row) at index col + row * width (columns
// along x, rows along y). Reads clamp coordinates into the image; callers do not read from
// empty images.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Xol {

class ImageBase
{
public:
    virtual ~ImageBase() = default;
    virtual void resize(std::int32_t width, std::int32_t height) = 0;

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }

protected:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

class Image : public ImageBase
{
public:
    // A convolution kernel: 2R + 1 columns (outer index dx + R) of 2R + 1 values (inner index
    // dy + R).
    using Kernel = std::vector<std::vector<float>>;

    Image() = default;
    ~Image() override = default;

    // Sets the size (negative sizes count as 0); the pixel vector keeps its flat content and
    // new pixels are 0.
    void resize(std::int32_t width, std::int32_t height) override;

    bool contains(int col, int row) const { return col >= 0 && col < m_width && row >= 0 && row < m_height; }
    // The pixel at the coordinates clamped into the image.
    float intensity(int col, int row) const;
    // Writes one pixel; outside the image nothing is written and a line is printed.
    void set_intensity(int col, int row, float value);
    void fill(float value);
    // Bilinear lookup; constant beyond the border.
    float interpolate(double x, double y) const;

    // Normalised Gaussian kernels integrated over each pixel (100 sub-samples per axis); an
    // even size grows by one, so offset 0 lies at the centre pixel size / 2.
    static Image gaussian_kernel_1d(int size, float sigma);
    static Image gaussian_kernel_2d(int size, float sigma);
    // A kernel sampled (bilinearly) at an offset from its centre pixel; 0 outside it.
    float kernel_value_1d(float offset) const;
    float kernel_value_2d(float dx, float dy) const;

    // target := this image correlated with the kernel (not flipped: a kernel whose column for
    // dx = +1 is positive measures the increase along x), replicating the border pixels.
    // Entries missing from a ragged or even-sized kernel count as 0.
    void convolve(Image& target, const Kernel& kernel) const;

    std::vector<float>& data() { return m_data; }
    const std::vector<float>& data() const { return m_data; }

private:
    float pixel(int col, int row) const
    {
        return m_data[static_cast<std::size_t>(col) + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width)];
    }
    int clamp_col(int col) const { return col < 0 ? 0 : (col >= m_width ? m_width - 1 : col); }
    int clamp_row(int row) const { return row < 0 ? 0 : (row >= m_height ? m_height - 1 : row); }

    std::vector<float> m_data;
};

}  // namespace Xol

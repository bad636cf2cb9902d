#include "Utils/ColorHDR.h"

#include <cmath>

namespace Xol {

namespace {

constexpr double kWeightR = 0.299;
constexpr double kWeightG = 0.587;
constexpr double kWeightB = 0.114;

// A share to one byte: below 0 (or not a number) 0, above 1 1, then rounded.
std::uint32_t share_to_byte(float share)
{
    if (!(share >= 0.0f))
        share = 0.0f;
    if (share > 1.0f)
        share = 1.0f;
    return static_cast<std::uint32_t>(share * 255.0 + 0.5);
}

}  // namespace

Vec3f rgb_to_luma_chroma(const Vec3f& rgb)
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const double y = kWeightR * r + kWeightG * g + kWeightB * b;
    if (std::abs(y) < 1e-8)
        return Vec3f(static_cast<float>(y), 0.0f, 0.0f);
    return Vec3f(static_cast<float>(y), static_cast<float>(kWeightB * b / y),
                 static_cast<float>(kWeightR * r / y));
}

Vec3f luma_chroma_to_rgb(const Vec3f& luma_chroma)
{
    const double y = luma_chroma[0];
    const double r = luma_chroma[2] * y / kWeightR;
    const double b = luma_chroma[1] * y / kWeightB;
    const double g = (y - kWeightR * r - kWeightB * b) / kWeightG;
    return Vec3f(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

int encode_log_luminance16(float luminance)
{
    float y = luminance;
    if (!(y <= 2e16f))  // also catches not-a-number
        y = 2e16f;
    if (y < 2e-16f)
        y = 2e-16f;
    float e = (std::log2(y) + 16.0f) * 0.03125f;
    if (e < 0.0f)
        e = 0.0f;
    if (e > 1.0f)
        e = 1.0f;
    return static_cast<int>(e * 65535.0f + 0.5f);
}

float decode_log_luminance16(int code)
{
    if (code == 0)
        return 0.0f;
    return std::exp2(static_cast<float>(code) * 32.0f / 65535.0f - 16.0f);
}

std::uint32_t pack_log_luminance_color(const Vec3f& rgb)
{
    const Vec3f ycc = rgb_to_luma_chroma(rgb);
    const std::uint32_t l = static_cast<std::uint32_t>(encode_log_luminance16(ycc[0]));
    const std::uint32_t blue = share_to_byte(ycc[1]);
    const std::uint32_t red = share_to_byte(ycc[2]);
    return l * 65536u + blue * 256u + red;
}

Vec3f unpack_log_luminance_color(std::uint32_t packed)
{
    const float red = static_cast<float>(packed & 0xFFu) / 255.0f;
    const float blue = static_cast<float>((packed >> 8) & 0xFFu) / 255.0f;
    const float y = decode_log_luminance16(static_cast<int>(packed >> 16));
    return luma_chroma_to_rgb(Vec3f(y, blue, red));
}

}  // namespace Xol

#pragma once
// Free functions that move colours between representations: 8-bit, 16-bit and float RGB, the
// sRGB transfer curve, CIE XYZ, Rec. 709 luminance, HSL, Catmull-Rom interpolation, the
// object-id colours of the pick buffer and a fixed 2.2 gamma table. None keeps state; none
// fails. Float channels are nominally 0..1 (values above 1 are allowed in HDR colours).

#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>

namespace Xol {

namespace ColorDetail {
inline double clamp01(double v)
{
    if (!(v >= 0.0))  // also not a number
        return 0.0;
    return v > 1.0 ? 1.0 : v;
}
inline uint8_t to_byte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0 + 0.5); }
inline uint16_t to_word(float v) { return static_cast<uint16_t>(clamp01(v) * 65535.0 + 0.5); }
}  // namespace ColorDetail

// Channel conversions (each channel alike). Inline: they run per point in hot loops.
// c / 255
inline Vec3f rgb8_to_float(const Vec3uc& c)
{
    return Vec3f(float(c[0] / 255.0), float(c[1] / 255.0), float(c[2] / 255.0));
}
inline void rgb8_to_float(Vec3f& out, const Vec3uc& c)
{
    out = rgb8_to_float(c);
}
// c / 65535
inline Vec3f rgb16_to_float(const Vec3us& c)
{
    return Vec3f(float(c[0] / 65535.0), float(c[1] / 65535.0), float(c[2] / 65535.0));
}
// Clamped to 0..1 (not a number gives 0), then the integer part of v * 255 + 0.5.
inline Vec3uc float_to_rgb8(const Vec3f& c)
{
    return Vec3uc(ColorDetail::to_byte(c[0]), ColorDetail::to_byte(c[1]), ColorDetail::to_byte(c[2]));
}
inline Vec3us float_to_rgb16(const Vec3f& c)
{
    return Vec3us(ColorDetail::to_word(c[0]), ColorDetail::to_word(c[1]), ColorDetail::to_word(c[2]));
}
Vec3uc rgb16_to_rgb8(const Vec3us& c);
// Each channel into 0..1, not a number gives 0.
inline Vec3f clamp_color(const Vec3f& c)
{
    return Vec3f(float(ColorDetail::clamp01(c[0])), float(ColorDetail::clamp01(c[1])), float(ColorDetail::clamp01(c[2])));
}

// The sRGB transfer curve (IEC 61966-2-1).
float srgb_to_linear(float v);
float linear_to_srgb(float v);
Vec3f srgb_to_linear(const Vec3f& c);
Vec3f linear_to_srgb(const Vec3f& c);
Vec3uc srgb_to_linear_rgb8(const Vec3uc& c);
Vec3us srgb_to_linear_rgb16(const Vec3us& c);
Vec3uc linear_to_srgb_rgb8(const Vec3uc& c);
Vec3us linear_to_srgb_rgb16(const Vec3us& c);

// Rec. 709 luminance of linear RGB, and of sRGB-encoded RGB.
float luminance(const Vec3f& linearRgb);
float srgb_luminance(const Vec3f& srgb);

// Linear RGB to CIE XYZ and back. The inverse keeps four decimals: a round trip holds only
// to about 1e-4.
Vec3f linear_rgb_to_xyz(const Vec3f& rgb);
Vec3f xyz_to_linear_rgb(const Vec3f& xyz);

// HSL: hue as a fraction of a turn, saturation and lightness 0..1 (single precision).
Vec3f rgb_to_hsl(const Vec3f& rgb);
Vec3f hsl_to_rgb(const Vec3f& hsl);
float hue_to_rgb(float p, float q, float t);

// The uniform Catmull-Rom spline through four colours: c1 at t = 0, c2 at t = 1.
Vec3f catmull_rom_color(float t, const Vec3f& c0, const Vec3f& c1, const Vec3f& c2, const Vec3f& c3);

// Object ids in the RGBA colour of the pick buffer. The alpha byte is never 0, so the cleared
// background (0, 0, 0, 0) reads back as -1.
Vec4uc id_to_pick_color(int id);
int pick_color_to_id(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t a);
inline int pick_color_to_id(const Vec4uc& c) { return pick_color_to_id(c[0], c[1], c[2], c[3]); }

// Entry i = integer part of (i / 255)^2.2 * 255.
extern const std::array<uint8_t, 256> gammaTable;

}  // namespace Xol

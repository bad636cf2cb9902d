#pragma once
// Free functions that move colours between representations: 8-bit, 16-bit and float RGB, the
// sRGB transfer curve, CIE XYZ, Rec. 709 luminance, HSL, Catmull-Rom interpolation, the
// object-id colours of the pick buffer and a fixed 2.2 gamma table. None keeps state; none
// fails. Float channels are nominally 0..1 (values above 1 are allowed in HDR colours).

#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>

namespace Xol {

// Channel conversions (each channel alike).
Vec3f rgb8_to_float(const Vec3uc& c);     // c / 255
Vec3f rgb16_to_float(const Vec3us& c);    // c / 65535
Vec3uc float_to_rgb8(const Vec3f& c);     // clamped to 0..1 (not a number gives 0), rounded
Vec3us float_to_rgb16(const Vec3f& c);
Vec3uc rgb16_to_rgb8(const Vec3us& c);
Vec3f clamp_color(const Vec3f& c);        // each channel into 0..1, not a number gives 0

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

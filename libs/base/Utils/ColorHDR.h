#pragma once
// Packed high-dynamic-range colour: luminance with Rec. 601 weights and two colour shares,
// stored in one 32-bit word "Y16UV8" (bits 16..31 a 16-bit log-luminance code for 2^-16..2^16,
// bits 8..15 the blue share, bits 0..7 the red share). No state, no failure.

#include "Utils/VectorTypes.h"

#include <cstdint>

namespace Xol {

// (Y, blue share, red share) from linear RGB; both shares are 0 when |Y| < 1e-8.
Vec3f rgb_to_luma_chroma(const Vec3f& rgb);
// Linear RGB from (Y, blue share, red share).
Vec3f luma_chroma_to_rgb(const Vec3f& luma_chroma);

// Luminance to a 16-bit logarithmic code 0..65535: (log2 Y + 16) / 32, clamped.
int encode_log_luminance16(float luminance);
// Code to luminance; code 0 gives 0.
float decode_log_luminance16(int code);

std::uint32_t pack_log_luminance_color(const Vec3f& rgb);
Vec3f unpack_log_luminance_color(std::uint32_t packed);

}  // namespace Xol

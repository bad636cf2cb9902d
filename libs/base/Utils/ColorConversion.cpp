#include "Utils/ColorConversion.h"

#include <cmath>

namespace Xol {

Vec3uc rgb16_to_rgb8(const Vec3us& c)
{
    Vec3uc out;
    for (int i = 0; i < 3; ++i)
    {
        const int v = static_cast<int>(c[i] * 255.0 / 65535 + 0.5);
        out[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    return out;
}

float srgb_to_linear(float v)
{
    const double x = v;
    return float(x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4));
}

float linear_to_srgb(float v)
{
    const double x = v;
    return float(x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055);
}

Vec3f srgb_to_linear(const Vec3f& c)
{
    return Vec3f(srgb_to_linear(c[0]), srgb_to_linear(c[1]), srgb_to_linear(c[2]));
}

Vec3f linear_to_srgb(const Vec3f& c)
{
    return Vec3f(linear_to_srgb(c[0]), linear_to_srgb(c[1]), linear_to_srgb(c[2]));
}

Vec3uc srgb_to_linear_rgb8(const Vec3uc& c) { return float_to_rgb8(srgb_to_linear(rgb8_to_float(c))); }
Vec3us srgb_to_linear_rgb16(const Vec3us& c) { return float_to_rgb16(srgb_to_linear(rgb16_to_float(c))); }
Vec3uc linear_to_srgb_rgb8(const Vec3uc& c) { return float_to_rgb8(linear_to_srgb(rgb8_to_float(c))); }
Vec3us linear_to_srgb_rgb16(const Vec3us& c) { return float_to_rgb16(linear_to_srgb(rgb16_to_float(c))); }

float luminance(const Vec3f& c)
{
    return float(0.21258623078559555 * c[0] + 0.7151703037034108 * c[1] + 0.07220049864333623 * c[2]);
}

float srgb_luminance(const Vec3f& c)
{
    return luminance(srgb_to_linear(c));
}

Vec3f linear_rgb_to_xyz(const Vec3f& c)
{
    const double r = c[0], g = c[1], b = c[2];
    return Vec3f(float(0.41239558896741424 * r + 0.3575834307637148 * g + 0.18049264738170157 * b),
                 float(0.21258623078559555 * r + 0.7151703037034108 * g + 0.07220049864333623 * b),
                 float(0.019297215491746945 * r + 0.11918386458084854 * g + 0.9504971251315798 * b));
}

Vec3f xyz_to_linear_rgb(const Vec3f& c)
{
    const double x = c[0], y = c[1], z = c[2];
    return Vec3f(float(3.2406 * x - 1.5372 * y - 0.4986 * z),
                 float(-0.9689 * x + 1.8758 * y + 0.0415 * z),
                 float(0.0557 * x - 0.2040 * y + 1.0570 * z));
}

Vec3f rgb_to_hsl(const Vec3f& c)
{
    const float r = c[0], g = c[1], b = c[2];
    const float mx = std::max(r, std::max(g, b));
    const float mn = std::min(r, std::min(g, b));
    const float l = (mx + mn) * 0.5f;
    if (mx == mn)
        return Vec3f(0.f, 0.f, l);

    const float d = mx - mn;
    const float s = l < 0.5f ? d / (mx + mn) : d / (2.f - mx - mn);
    const float dr = ((mx - r) / 6.f + d / 2.f) / d;
    const float dg = ((mx - g) / 6.f + d / 2.f) / d;
    const float db = ((mx - b) / 6.f + d / 2.f) / d;
    float h;
    if (r == mx)
        h = db - dg;
    else if (g == mx)
        h = 1.f / 3.f + dr - db;
    else
        h = 2.f / 3.f + dg - dr;
    if (h < 0.f)
        h += 1.f;
    if (h > 1.f)
        h -= 1.f;
    return Vec3f(h, s, l);
}

float hue_to_rgb(float p, float q, float t)
{
    if (t < 0.f)
        t += 1.f;
    if (t > 1.f)
        t -= 1.f;
    if (6.f * t < 1.f)
        return p + (q - p) * 6.f * t;
    if (2.f * t < 1.f)
        return q;
    if (3.f * t < 2.f)
        return p + (q - p) * (2.f / 3.f - t) * 6.f;
    return p;
}

Vec3f hsl_to_rgb(const Vec3f& hsl)
{
    const float h = hsl[0], s = hsl[1], l = hsl[2];
    if (s == 0.f)
        return Vec3f(l, l, l);
    const float q = l < 0.5f ? l * (1.f + s) : l + s - l * s;
    const float p = 2.f * l - q;
    return Vec3f(hue_to_rgb(p, q, h + 1.f / 3.f), hue_to_rgb(p, q, h), hue_to_rgb(p, q, h - 1.f / 3.f));
}

Vec3f catmull_rom_color(float tf, const Vec3f& c0, const Vec3f& c1, const Vec3f& c2, const Vec3f& c3)
{
    const double t = tf, t2 = t * t, t3 = t2 * t;
    Vec3f out;
    for (int i = 0; i < 3; ++i)
    {
        const double p0 = c0[i], p1 = c1[i], p2 = c2[i], p3 = c3[i];
        out[i] = float(0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t2 +
                              (3.0 * p1 - p0 - 3.0 * p2 + p3) * t3));
    }
    return out;
}

Vec4uc id_to_pick_color(int id)
{
    // Unsigned arithmetic: id + 1 of the largest int must not overflow.
    const uint32_t v = static_cast<uint32_t>(id) + 1u;
    const uint32_t q = v / 255u;
    return Vec4uc(static_cast<uint8_t>(q % 256u), static_cast<uint8_t>((q / 256u) % 256u),
                  static_cast<uint8_t>((q / 65536u) % 256u), static_cast<uint8_t>(v % 255u + 1u));
}

int pick_color_to_id(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t a)
{
    if (c0 == 0 && c1 == 0 && c2 == 0 && a == 0)
        return -1;
    const int64_t q = (int64_t(c2) * 256 + c1) * 256 + c0;
    return static_cast<int>(q * 255 + a - 2);
}

const std::array<uint8_t, 256> gammaTable = [] {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
    {
        const int v = static_cast<int>(std::pow(i / 255.0, 2.2) * 255.0);
        table[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    return table;
}();

}  // namespace Xol

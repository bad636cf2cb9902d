#include "PointCloud/NormalCompression.h"

#include <algorithm>
#include <cmath>

namespace Xol {

namespace {

constexpr float kPiF = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

unsigned char quantise_angle(float scaled)
{
    // scaled is angle * 255 / range + 0.5; truncation toward zero, then clamped to a byte.
    if (!(scaled >= 1.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<unsigned char>(static_cast<int>(scaled));
}

}  // namespace

void compress_normal_to_bytes(const Vec3f& normal, unsigned char* bytes)
{
    const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // A length that overflows to infinity still divides finite components (to zeros, as the
    // formula does); only a zero length or non-finite components have no direction.
    if (!(length > 0.0f) || !std::isfinite(normal[0]) || !std::isfinite(normal[1]) || !std::isfinite(normal[2])) {
        bytes[0] = 0;
        bytes[1] = 0;
        return;
    }
    const float x = normal[0] / length;
    const float y = normal[1] / length;
    const float z = normal[2] / length;
    const float polar = std::acos(std::clamp(z, -1.0f, 1.0f));
    const float g = std::sqrt(x * x + y * y);
    float azimuth = 0.0f;
    if (!(std::fabs(g) < 1e-12f)) {
        azimuth = std::acos(std::clamp(x / g, -1.0f, 1.0f));
        if (y < 0.0f)
            azimuth = kTwoPi - azimuth;
    }
    bytes[0] = quantise_angle(azimuth * 255.0f / kTwoPi + 0.5f);
    bytes[1] = quantise_angle(polar * 255.0f / kPiF + 0.5f);
}

OpenMesh::Vec2uc compress_normal_to_bytes(const Vec3f& normal)
{
    OpenMesh::Vec2uc code(0, 0);
    compress_normal_to_bytes(normal, code.data());
    return code;
}

Vec3f decompress_normal_from_bytes(unsigned char azimuth_code, unsigned char polar_code)
{
    const float polar = static_cast<float>(polar_code) * kPiF / 255.0f;
    const float azimuth = static_cast<float>(azimuth_code) * kTwoPi / 255.0f;
    const float s = std::sin(polar);
    return Vec3f(std::cos(azimuth) * s, std::sin(azimuth) * s, std::cos(polar));
}

}  // namespace Xol

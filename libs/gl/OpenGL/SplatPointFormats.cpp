#include "OpenGL/SplatPointFormats.h"

#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLFunctions.h"

#include "PointCloud/NormalCompression.h"
#include "PointCloud/PointData.h"
#include "Utils/ColorConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Xol {

namespace {

// Truncation of a non-negative scaled value, clamped to 0..max.
template <class T>
T clamp_truncate(double scaled, double max)
{
    if (!(scaled > 0.0))
        return T(0);
    if (scaled >= max)
        return T(max);
    return T(static_cast<std::int64_t>(scaled));
}

}  // namespace

int splat_attribute_location(int bit)
{
    static const std::array<int, 255> table = [] {
        std::array<int, 255> t{};
        t.fill(255);
        t[SplatAttrCenter] = 0;
        t[SplatAttrColor] = 1;
        t[SplatAttrStatus] = 2;
        t[SplatAttrNormal] = 3;
        t[SplatAttrIndex] = 4;
        t[SplatAttrClipLine] = 5;
        t[SplatAttrPickColor] = 6;
        return t;
    }();
    if (bit <= 0 || bit >= int(table.size()))
        return -1;
    return table[std::size_t(bit)];
}

void set_splat_attributes(int mask, const SplatAttributeField* fields, int count, GLsizei stride,
                          std::int64_t firstVertex, GLuint divisor)
{
    auto* f = glFunctions("set_splat_attributes");
    if (!f)
        return;
    const std::uintptr_t base = std::uintptr_t(firstVertex) * std::uintptr_t(stride);
    for (int k = 0; k < count; ++k) {
        const SplatAttributeField& field = fields[k];
        const GLuint location = GLuint(splat_attribute_location(field.bit));
        if (!(mask & field.bit)) {
            f->glDisableVertexAttribArray(location);
            continue;
        }
        f->glEnableVertexAttribArray(location);
        const void* pointer = reinterpret_cast<const void*>(base + field.offset);
        if (field.integer)
            f->glVertexAttribIPointer(location, field.size, field.type, stride, pointer);
        else
            f->glVertexAttribPointer(location, field.size, field.type, field.type != GL_FLOAT, stride, pointer);
        f->glVertexAttribDivisor(location, divisor);
    }
}

void set_splat_pick_color_attribute(int mask, ArrayBuffer& pickColors, std::int64_t firstVertex, GLuint divisor)
{
    auto* f = glFunctions("set_splat_pick_color_attribute");
    if (!f)
        return;
    const GLuint location = GLuint(splat_attribute_location(SplatAttrPickColor));
    if (!(mask & SplatAttrPickColor) || !pickColors.isCreated()) {
        f->glDisableVertexAttribArray(location);
        return;
    }
    pickColors.bind();
    f->glEnableVertexAttribArray(location);
    f->glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4,
                             reinterpret_cast<const void*>(std::uintptr_t(firstVertex) * 4));
    f->glVertexAttribDivisor(location, divisor);
    pickColors.release();
}

int splat_vertex_stride(int layout)
{
    switch (layout) {
    case SplatLayoutFull: return 16;
    case SplatLayoutColor: return 10;
    default: return 8;
    }
}

void to_polar_degrees(const Vec2d& v, double out[2])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    out[0] = length;
    out[1] = 0.0;
    if (length < 1e-12)
        return;
    double angle = std::acos(std::clamp(v[0] / length, -1.0, 1.0)) * 180.0 / M_PI;
    if (v[1] < 0.0)
        angle = 360.0 - angle;
    if (angle >= 360.0)
        angle = 0.0;
    out[1] = angle;
}

std::array<std::uint8_t, 2> encode_clip_line(const Vec3f& c)
{
    double polar[2];
    to_polar_degrees(Vec2d(c[0], c[1]), polar);
    return {clamp_truncate<std::uint8_t>(polar[1] / 360.0 * 255.0 + 0.5, 255.0),
            clamp_truncate<std::uint8_t>((double(c[2]) + 0.25) * 510.0 + 0.5, 255.0)};
}

std::uint16_t quantize_cell_coordinate(double p, double lower, double inverseCellSize)
{
    return clamp_truncate<std::uint16_t>((p - lower) * inverseCellSize * 65535.0 + 0.5, 65535.0);
}

std::uint16_t encode_pose_index(std::uint32_t poseIndex, std::size_t poseCount)
{
    if (poseCount <= 1)
        return 0;
    return clamp_truncate<std::uint16_t>(double(poseIndex) / double(poseCount - 1) * 65535.0 + 0.5, 65535.0);
}

SplatPointSources::SplatPointSources(const PointData& cloud, int indexMode, bool linearizeColors)
    : linearize(linearizeColors)
{
    points = cloud.points();
    normals = cloud.normals();
    colors = cloud.rgb8();
    status = cloud.status_bits();
    clipLines = cloud.cliplines();
    colorTableIndices = cloud.color_table_indices();
    poseIndices = cloud.pose_indices();
    poseCount = std::max<std::size_t>(1, cloud.trajectory().size());
    int tileHandle = -1;
    if (cloud.find_property<std::uint16_t>(tileHandle, "TileIndices"))
        tileIndices = &cloud.property<std::uint16_t>(tileHandle);
    effectiveIndexMode = 0;
    if ((indexMode == 1 && tileIndices) || (indexMode == 2 && colorTableIndices) || (indexMode == 3 && poseIndices))
        effectiveIndexMode = indexMode;
}

std::array<std::uint8_t, 3> SplatPointSources::color(std::size_t i) const
{
    if (!colors)
        return {255, 255, 255};
    const Vec3uc& c = (*colors)[i];
    if (linearize)
        return {gammaTable[c[0]], gammaTable[c[1]], gammaTable[c[2]]};
    return {c[0], c[1], c[2]};
}

std::uint16_t SplatPointSources::index(std::size_t i) const
{
    switch (effectiveIndexMode) {
    case 1: return (*tileIndices)[i];
    case 2: return (*colorTableIndices)[i];
    case 3: return encode_pose_index((*poseIndices)[i], poseCount);
    default: return 65535;
    }
}

void SplatPointSources::normal(std::size_t i, std::uint8_t out[2]) const
{
    if (normals)
        compress_normal_to_bytes((*normals)[i], out);
}

void SplatPointSources::clipLine(std::size_t i, std::uint8_t out[2]) const
{
    if (!clipLines)
        return;
    const auto code = encode_clip_line((*clipLines)[i]);
    out[0] = code[0];
    out[1] = code[1];
}

void pack_array_vertex(const SplatPointSources& src, std::size_t i, SplatArrayVertex& v)
{
    if (src.points) {
        const Vec3f& p = (*src.points)[i];
        v.position[0] = p[0];
        v.position[1] = p[1];
        v.position[2] = p[2];
    }
    const auto c = src.color(i);
    std::memcpy(v.color, c.data(), 3);
    if (src.status)
        v.status = (*src.status)[i];
    src.normal(i, v.normal);
    v.index = src.index(i);
    src.clipLine(i, v.clipLine);
}

void pack_lod_vertex(const SplatPointSources& src, std::size_t i, int layout, const Vec3d& cellLower,
                     double inverseCellSize, std::uint8_t* out)
{
    // The layouts share their first fields: position at byte 0, colour at byte 6.
    if (layout == SplatLayoutFull) {
        SplatLODVertex16 v;
        if (src.status)
            v.status = (*src.status)[i];
        src.normal(i, v.normal);
        v.index = src.index(i);
        src.clipLine(i, v.clipLine);
        std::memcpy(out, &v, sizeof(v));
    } else if (layout == SplatLayoutColor) {
        const SplatLODVertex10 v;
        std::memcpy(out, &v, sizeof(v));
    } else {
        const SplatLODVertex8 v;
        std::memcpy(out, &v, sizeof(v));
    }
    if (src.points) {
        const Vec3f& p = (*src.points)[i];
        std::uint16_t position[3];
        for (int k = 0; k < 3; ++k)
            position[k] = quantize_cell_coordinate(double(p[k]), cellLower[k], inverseCellSize);
        std::memcpy(out, position, sizeof(position));
    }
    if (layout != SplatLayoutPosition) {
        const auto c = src.color(i);
        std::memcpy(out + 6, c.data(), 3);
    }
}

}  // namespace Xol

#pragma once
// The packed point formats of the splat clouds on the GPU and the encoders that turn one
// point of a PointData into their bytes: the 24-byte array vertex and the 16/10/8-byte
// level-of-detail vertices (positions quantised to 16 bits inside their cell), plus the
// splat attribute table shared by the programs and the vertex buffers.

#include "Utils/VectorTypes.h"

#include <qopengl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Xol {

class ArrayBuffer;
class PointData;

// Attribute bits of the splat programs; a mask of them selects the attributes a draw enables.
enum SplatAttributeBit : int {
    SplatAttrCenter = 2,
    SplatAttrColor = 4,
    SplatAttrStatus = 8,
    SplatAttrNormal = 16,
    SplatAttrIndex = 32,
    SplatAttrClipLine = 64,
    SplatAttrPickColor = 128,
};

// The vertex-attribute location of an attribute bit: 0 to 6 for the bits above, 255 for any
// other value in 1..254 and -1 for 0 (and for values outside the table).
int splat_attribute_location(int bit);

// One attribute field of a packed vertex.
struct SplatAttributeField
{
    int bit;
    GLint size;
    GLenum type;
    bool integer;        // read as an integer attribute (glVertexAttribIPointer)
    std::uintptr_t offset;
};

// With the vertex buffer and the vertex array bound: enables the fields whose bit the mask
// has (offset firstVertex * stride + field offset, the given divisor) and disables the others.
void set_splat_attributes(int mask, const SplatAttributeField* fields, int count, GLsizei stride,
                          std::int64_t firstVertex, GLuint divisor);
// With the vertex array bound: the per-point pick colour (4 normalised bytes, tightly packed)
// from the buffer when the mask has bit 128 and the buffer exists, else disabled.
void set_splat_pick_color_attribute(int mask, ArrayBuffer& pickColors, std::int64_t firstVertex, GLuint divisor);

// Vertex layouts of the level-of-detail buffers.
enum SplatVertexLayout : int { SplatLayoutPosition = 0, SplatLayoutColor = 1, SplatLayoutFull = 2 };
int splat_vertex_stride(int layout);

#pragma pack(push, 1)
struct SplatArrayVertex
{
    float position[3] = {0.0f, 0.0f, 0.0f};
    std::uint8_t color[3] = {255, 255, 255};
    std::uint8_t status = 0;
    std::uint8_t normal[2] = {0, 0};
    std::uint16_t index = 65535;
    std::uint8_t clipLine[2] = {0, 0};
    std::uint8_t reserved[2] = {0, 0};
};

struct SplatLODVertex16
{
    std::uint16_t position[3] = {0, 0, 0};
    std::uint8_t color[3] = {255, 255, 255};
    std::uint8_t status = 0;
    std::uint8_t normal[2] = {0, 0};
    std::uint16_t index = 65535;
    std::uint8_t clipLine[2] = {0, 0};
};

struct SplatLODVertex10
{
    std::uint16_t position[3] = {0, 0, 0};
    std::uint8_t color[3] = {255, 255, 255};
    std::uint8_t reserved = 255;
};

struct SplatLODVertex8
{
    std::uint16_t position[3] = {0, 0, 0};
    std::uint8_t reserved[2] = {255, 255};
};
#pragma pack(pop)

static_assert(sizeof(SplatArrayVertex) == 24);
static_assert(sizeof(SplatLODVertex16) == 16);
static_assert(sizeof(SplatLODVertex10) == 10);
static_assert(sizeof(SplatLODVertex8) == 8);

// out[0] the length of the 2-D vector, out[1] its angle from +x in degrees in [0, 360); the
// angle is 0 when the length is below 1e-12.
void to_polar_degrees(const Vec2d& v, double out[2]);

// Clip line (a, b, c) of "Cliplines" into two bytes: the direction of (a, b) as a fraction of
// the full turn, and c + 0.25 scaled by 510. Both clamped to a byte.
std::array<std::uint8_t, 2> encode_clip_line(const Vec3f& clipLine);

// A quantised coordinate: (p - lower) * inverseCellSize * 65535 + 0.5, truncated, clamped.
std::uint16_t quantize_cell_coordinate(double p, double lower, double inverseCellSize);

// The index of a pose as a fraction of the trajectory, scaled to 0..65535 (0 with one pose).
std::uint16_t encode_pose_index(std::uint32_t poseIndex, std::size_t poseCount);

// The point properties one cloud offers the encoders, looked up once per upload.
struct SplatPointSources
{
    explicit SplatPointSources(const PointData& cloud, int indexMode, bool linearizeColors);

    // Index mode in effect: the requested mode when its source exists, else 0 (index 65535).
    int effectiveIndexMode = 0;
    bool linearize = false;

    const std::vector<Vec3f>* points = nullptr;
    const std::vector<Vec3f>* normals = nullptr;
    const std::vector<Vec3uc>* colors = nullptr;
    const std::vector<unsigned char>* status = nullptr;
    const std::vector<Vec3f>* clipLines = nullptr;
    const std::vector<std::uint16_t>* tileIndices = nullptr;
    const std::vector<unsigned char>* colorTableIndices = nullptr;
    const std::vector<unsigned int>* poseIndices = nullptr;
    std::size_t poseCount = 1;

    std::array<std::uint8_t, 3> color(std::size_t i) const;
    std::uint16_t index(std::size_t i) const;
    void normal(std::size_t i, std::uint8_t out[2]) const;
    void clipLine(std::size_t i, std::uint8_t out[2]) const;
};

// Point i of the sources into an array vertex.
void pack_array_vertex(const SplatPointSources& src, std::size_t i, SplatArrayVertex& v);

// Point i into a level-of-detail vertex of the layout, its position quantised in the cell
// whose lower corner is given. `out` points at the vertex (stride of the layout).
void pack_lod_vertex(const SplatPointSources& src, std::size_t i, int layout, const Vec3d& cellLower,
                     double inverseCellSize, std::uint8_t* out);

}  // namespace Xol

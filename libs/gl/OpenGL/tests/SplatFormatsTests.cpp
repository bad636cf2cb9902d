// Point encoders and packed vertex formats of the splat clouds, the splat attribute table and
// the level-of-detail stop strings and presets (no OpenGL).
#include "OpenGL/SplatLOD.h"
#include "OpenGL/SplatPointFormats.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "PointCloud/PointData.h"
#include "Utils/ColorConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Xol;
using Xol::Testing::LogCapture;

namespace {

// Checks how point attributes become the bytes of a splat vertex, and how level-of-detail settings
// are parsed and applied. A test fills a PointData, wraps it in SplatPointSources together with an
// index mode and a colour flag, and lets the pack functions read from there. The cloud made here
// has positions alone; a test requests further attributes itself, and those it leaves out must
// come out as the vertex defaults. The frustum helpers are tested with an identity matrix, so
// expected values can be read off the unit box.
PointData cloudWith(std::size_t n)
{
    PointData cloud;
    cloud.resize(n);
    cloud.request_points();
    return cloud;
}

}  // namespace

TEST(SplatFormats, NormalCodesOfTheVertexFormats)
{
    struct Case
    {
        Vec3f normal;
        std::uint8_t azimuth, polar;
    };
    // The azimuth maps 360 degrees to 255 and the polar angle from +z maps 180 degrees to 255,
    // both rounded. For (0, -1, 0) this gives 270 / 360 * 255 = 191.25, stored as 191, and 90 /
    // 180 * 255 = 127.5, stored as 128. The zero normal has no direction and gets 0, 0.
    const Case cases[] = {{{0, 0, 1}, 0, 0}, {{0, 0, -1}, 0, 255}, {{0, -1, 0}, 191, 128}, {{1, 0, 0}, 0, 128},
                          {{0, 0, 0}, 0, 0}};
    for (const Case& c : cases) {
        PointData cloud = cloudWith(1);
        cloud.request_normals();
        (*cloud.normals())[0] = c.normal;
        const SplatPointSources src(cloud, 0, false);
        SplatArrayVertex v;
        pack_array_vertex(src, 0, v);
        EXPECT_EQ(v.normal[0], c.azimuth) << c.normal;
        EXPECT_EQ(v.normal[1], c.polar) << c.normal;
        std::uint8_t bytes[16];
        // The full layout must carry the same normal code as the array vertex, in bytes 10 and 11,
        // so that both kinds of cloud are shaded alike.
        pack_lod_vertex(src, 0, SplatLayoutFull, Vec3d(0, 0, 0), 1.0, bytes);
        EXPECT_EQ(bytes[10], c.azimuth);
        EXPECT_EQ(bytes[11], c.polar);
    }
}

TEST(SplatFormats, PolarDegreesAndClipLines)
{
    // Receives the length first and then the angle in degrees, counted from 0 up to 360 and not as
    // a negative angle. A zero vector gives 0 for both.
    double out[2];
    to_polar_degrees(Vec2d(0, -1), out);
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    EXPECT_DOUBLE_EQ(out[1], 270.0);
    to_polar_degrees(Vec2d(0, 0), out);
    EXPECT_DOUBLE_EQ(out[0], 0.0);
    EXPECT_DOUBLE_EQ(out[1], 0.0);
    to_polar_degrees(Vec2d(-2, 0), out);
    EXPECT_DOUBLE_EQ(out[0], 2.0);
    EXPECT_DOUBLE_EQ(out[1], 180.0);

    struct Case
    {
        Vec3f line;
        std::uint8_t direction, offset;
    };
    // The third component is spread from -0.25..0.25 over 0..255, so 0 lands on 127.5. Values
    // outside are clamped: 1.0 ends at 255 just as 0.25 does, and the lowest float ends at 0.
    const Case cases[] = {
        {{1, 0, 0.25f}, 0, 255},       // the largest offset
        {{1, 0, -0.25f}, 0, 0},        // the smallest
        {{0, 1, 0.0f}, 64, 128},       // 90 degrees: 63.75 + 0.5; offset 127.5 + 0.5
        {{0, -1, 1.0f}, 191, 255},     // 270 degrees, offset clamped
        {{1, 0, -3.4028235e38f}, 0, 0} // "no clip line"
    };
    for (const Case& c : cases) {
        const auto code = encode_clip_line(c.line);
        EXPECT_EQ(code[0], c.direction) << c.line;
        EXPECT_EQ(code[1], c.offset) << c.line;
    }
}

TEST(SplatFormats, ColoursIndicesAndQuantisation)
{
    PointData cloud = cloudWith(3);
    cloud.request_colors();
    (*cloud.rgb8())[0] = Vec3uc(128, 0, 255);
    int tiles = -1;
    cloud.add_property<std::uint16_t>(tiles, "TileIndices");
    // Mode 1 takes its index from this property, which is found by its name "TileIndices".
    cloud.property<std::uint16_t>(tiles)[1] = 4711;
    cloud.ensure_pose_indices();
    // Pose indices are scaled by the number of poses less one, so the trajectory needs its length
    // before they are encoded.
    cloud.trajectory().resize(3);
    (*cloud.pose_indices())[0] = 0;
    (*cloud.pose_indices())[2] = 1;

    const SplatPointSources linear(cloud, 1, true);
    EXPECT_EQ(linear.effectiveIndexMode, 1);
    // With linearisation on, colours go through gammaTable; the plain source below returns the
    // stored 128.
    EXPECT_EQ(linear.color(0)[0], gammaTable[128]);
    EXPECT_EQ(linear.color(0)[2], 255);
    EXPECT_EQ(linear.index(1), 4711);
    const SplatPointSources plain(cloud, 3, false);
    EXPECT_EQ(plain.color(0)[0], 128);
    EXPECT_EQ(plain.index(2), 32768);  // pose 1 of 3: 0.5 * 65535 + 0.5
    EXPECT_EQ(plain.index(0), 0);
    // Mode 2 without "ColorTableIndices": index 65535.
    const SplatPointSources missing(cloud, 2, false);
    // A mode whose property is absent falls back to mode 0, and the index stays at its default.
    EXPECT_EQ(missing.effectiveIndexMode, 0);
    EXPECT_EQ(missing.index(0), 65535);

    // A single pose would mean dividing by 1 - 1 = 0; the result has to be 0 all the same. The
    // last of six poses reaches the full 65535.
    EXPECT_EQ(encode_pose_index(0, 1), 0);
    EXPECT_EQ(encode_pose_index(5, 6), 65535);
    // The arguments are coordinate, cell origin and the reciprocal of the edge length, here 1 / 2.
    // So 3.0 gives (3 - 2) * 0.5 = 0.5, and 0.5 * 65535 + 0.5 = 32768. Coordinates outside the
    // cell are clamped and do not wrap around.
    EXPECT_EQ(quantize_cell_coordinate(2.0, 2.0, 0.5), 0);
    EXPECT_EQ(quantize_cell_coordinate(3.0, 2.0, 0.5), 32768);
    EXPECT_EQ(quantize_cell_coordinate(4.0, 2.0, 0.5), 65535);
    EXPECT_EQ(quantize_cell_coordinate(9.0, 2.0, 0.5), 65535);
    EXPECT_EQ(quantize_cell_coordinate(1.0, 2.0, 0.5), 0);
}

TEST(SplatFormats, VertexDefaultsAndPacking)
{
    // Comparing raw memory checks defaults, field order and the absence of stray padding together.
    // Position takes bytes 0 to 5, status byte 9 and the normal bytes 10 and 11.
    const std::uint8_t full[16] = {0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 0, 0};
    SplatLODVertex16 v16;
    EXPECT_EQ(std::memcmp(&v16, full, 16), 0);
    const std::uint8_t color[10] = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255};
    SplatLODVertex10 v10;
    EXPECT_EQ(std::memcmp(&v10, color, 10), 0);
    const std::uint8_t position[8] = {0, 0, 0, 0, 0, 0, 255, 255};
    SplatLODVertex8 v8;
    EXPECT_EQ(std::memcmp(&v8, position, 8), 0);
    SplatArrayVertex a;
    EXPECT_EQ(a.color[0], 255);
    EXPECT_EQ(a.index, 65535);
    EXPECT_EQ(a.status, 0);

    // A cloud with only positions keeps every other default; layouts write only their fields.
    PointData cloud = cloudWith(1);
    (*cloud.points())[0] = Vec3f(1.5f, 1.0f, 2.0f);
    cloud.request_status_bits();
    (*cloud.status_bits())[0] = 9;
    // Asks for tile indices and linear colours that the cloud does not have, so the defaults must
    // survive both requests.
    const SplatPointSources src(cloud, 1, true);
    std::uint8_t bytes[16];
    pack_lod_vertex(src, 0, SplatLayoutFull, Vec3d(1, 1, 1), 1.0, bytes);
    std::uint16_t q[3];
    std::memcpy(q, bytes, 6);
    // With the origin at 1 and a factor of 1, x = 1.5 lies halfway, y = 1 at the start and z = 2
    // at the end of the range.
    EXPECT_EQ(q[0], 32768);
    EXPECT_EQ(q[1], 0);
    EXPECT_EQ(q[2], 65535);
    EXPECT_EQ(std::memcmp(bytes + 6, full + 6, 3), 0);
    EXPECT_EQ(bytes[9], 9);
    EXPECT_EQ(std::memcmp(bytes + 10, full + 10, 6), 0);
    pack_lod_vertex(src, 0, SplatLayoutPosition, Vec3d(1, 1, 1), 1.0, bytes);
    EXPECT_EQ(bytes[6], 255);
    EXPECT_EQ(bytes[7], 255);
    EXPECT_EQ(splat_vertex_stride(SplatLayoutFull), 16);
    EXPECT_EQ(splat_vertex_stride(SplatLayoutColor), 10);
    EXPECT_EQ(splat_vertex_stride(SplatLayoutPosition), 8);
}

TEST(SplatFormats, AttributeTable)
{
    // A single bit 2^k from 2 to 128 gives location k - 1, so 16 = 2^4 gives 3. Mixed bits and the
    // value 1 give 255, while 0, 255 and the negative value give -1.
    const std::pair<int, int> cases[] = {{0, -1}, {2, 0},    {4, 1},    {8, 2},   {16, 3},
                                         {32, 4}, {64, 5},   {128, 6},  {1, 255}, {3, 255},
                                         {254, 255}, {255, -1}, {-4, -1}};
    for (const auto& [bit, location] : cases)
        EXPECT_EQ(splat_attribute_location(bit), location) << bit;
}

TEST(LODStops, ParserMessagesAndTables)
{
    struct Case
    {
        const char* text;
        bool ok;
        const char* message;
        std::vector<int> rings;
    };
    // A stop (level, distance) covers the rings up to and including its distance, so
    // (0,2),(1,5),(2,10) gives three 0s, three 1s and five 2s. In the out-of-order row the last
    // stop ends at ring 1, which leaves two entries, both with the level of the first stop.
    const Case cases[] = {
        {"", true, "", {}},
        {"(1,2", false, "LODStops::set_from_string: wrong braketing: use (lod1,dist1),(lod2,dist2) ...", {}},
        {")(", false, "LODStops::set_from_string: ) before ( ?", {}},
        {"()", false, "LODStops::set_from_string: ) before ( ?", {}},
        {"(1)", false, "LODStops::set_from_string: nothing between brackets: use (lod1,dist1),(lod2,dist2) ...", {}},
        {"(a,2)", false, "LODStops::set_from_string: use integer touples.", {}},
        {"(2,3),(1,1)", true, "", {2, 2}},
        {" ( 0 , 2 ),(1,5), (2,10) ", true, "", {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        LODStops stops;
        // A value other than 0 shows that parsing resets the maximum level, on failure too.
        stops.m_maxLevel = 3;
        LogCapture log;
        EXPECT_EQ(stops.set_from_string(c.text, false), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(log.lines(), std::vector<std::string>{}) << c.text;
        else
            EXPECT_EQ(log.lines(-2), std::vector<std::string>{c.message}) << c.text;
        EXPECT_EQ(stops.m_rings, c.rings) << c.text;
        EXPECT_EQ(stops.m_maxLevel, 0);
    }
}

TEST(LODStops, PrintsRunsOfRings)
{
    LODStops stops;
    ASSERT_TRUE(stops.set_from_string("(0,2),(1,5)", false));
    // Set after parsing, which would have reset it to 0.
    stops.m_maxLevel = 1;
    testing::internal::CaptureStdout();
    stops.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "LOD Stops: 1\n\tRing 0 - Ring 2: Level 0\n\tRing 3 - Ring 5: Level 1\n\tRing 6 - Border: max level\n");
}

TEST(LODSettings, Presets)
{
    LODSettings s;
    EXPECT_TRUE(s.m_lodEnabled);
    EXPECT_EQ(s.m_stops.m_rings, (std::vector<int>{0, 1, 1, 2, 2}));
    EXPECT_EQ(s.m_vertexLayout, 2);
    EXPECT_EQ(s.m_indexMode, 1);
    EXPECT_TRUE(s.m_linearizeColors);
    EXPECT_FALSE(s.m_occlusionCulling);
    EXPECT_TRUE(s.m_frustumCulling);
    // The presets are applied to the same object one after another, so a field changed by one must
    // be set by the next and not merely left alone.
    s.reset(1);
    EXPECT_FALSE(s.m_lodEnabled);
    EXPECT_TRUE(s.m_stops.m_rings.empty());
    EXPECT_EQ(s.m_vertexLayout, 1);
    EXPECT_EQ(s.m_indexMode, 0);
    EXPECT_FALSE(s.m_linearizeColors);
    s.reset(7);
    EXPECT_EQ(s.m_vertexLayout, 0);
    EXPECT_DOUBLE_EQ(s.m_pixelThreshold, 2.5);
    EXPECT_DOUBLE_EQ(s.m_basePointSpacing, 0.015);
}

TEST(SplatLOD, CellRadiusIsHalfTheCubeRootOfThree)
{
    EXPECT_DOUBLE_EQ(kCellBoundingRadiusFactor, 0.5 * std::cbrt(3.0));
    EXPECT_NEAR(kCellBoundingRadiusFactor, 0.7211, 1e-4);
}

TEST(SplatLOD, FrustumPlanesAndBoxTest)
{
    // Orthographic box -1..1 on every axis: the clip matrix is the identity.
    GLMatrix4f identity;
    const auto planes = extract_frustum_planes(identity);
    // Unit normals make plane distances true lengths, which the box test can compare with a box's
    // half edge.
    for (const Vec4f& p : planes)
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0f, 1e-6f);
    EXPECT_FALSE(box_outside_frustum(planes, Vec3f(0, 0, 0), 0.1f));
    // The box is given by its centre and half edge: 1.05 - 0.1 = 0.95 still reaches inside, while
    // 1.2 - 0.1 = 1.1 does not.
    EXPECT_FALSE(box_outside_frustum(planes, Vec3f(1.05f, 0, 0), 0.1f));  // straddles x = 1
    EXPECT_TRUE(box_outside_frustum(planes, Vec3f(1.2f, 0, 0), 0.1f));
    EXPECT_TRUE(box_outside_frustum(planes, Vec3f(0, -1.5f, 0), 0.1f));
    EXPECT_TRUE(box_outside_frustum(planes, Vec3f(0, 0, 3), 0.5f));
    const Vec2f centre = project_to_pixel(identity, 100, 50, Vec3f(0, 0, 0));
    // Pixel centres have whole coordinates, so the middle of 100 columns is 0.5 * 100 - 0.5 =
    // 49.5. Rows count from the top: clip y = 1 gives -0.5, the upper edge of row 0.
    EXPECT_FLOAT_EQ(centre[0], 49.5f);
    EXPECT_FLOAT_EQ(centre[1], 24.5f);
    const Vec2f corner = project_to_pixel(identity, 100, 50, Vec3f(-1, 1, 0));
    EXPECT_FLOAT_EQ(corner[0], -0.5f);
    EXPECT_FLOAT_EQ(corner[1], -0.5f);
}

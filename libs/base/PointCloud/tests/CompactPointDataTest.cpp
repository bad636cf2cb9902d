/*
 * Tests the compact cell, which stores each position as three 16-bit codes relative to its box and
 * keeps further arrays as a property mask asks. Small cases with known numbers cover the codes,
 * the defaults, the raw byte layout and the conversion to a full cloud. Cropping, thinning,
 * cutting into sub-cells and taking over normals are then compared with a plain form of the same
 * operation, mostly for exact equality. Inputs come from loops or a fixed-seed generator, so they
 * repeat. Pose indices often hold a point's original number, which shows both which points
 * survived and their order.
 */
#include "PointCloud/GridFilter.h"
#include "Utils/InfSparseGrid.h"
#include "PointCloud/NormalCompression.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/SplatDataKDTree.h"
#include "File/VectorStreamBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

using namespace Xol;

namespace {

// All six property bits: 1 positions, 2 normals, 4 colours, 8 intensities, 16 cloud indices, 32
// pose indices.
constexpr int kAll = 63;

// Only positions are set. Every other array in the mask keeps the defaults that resize gives,
// which later tests rely on. Points outside the box would be clamped to its faces.
std::shared_ptr<CompactPointData> make_cell(const Vec3f& origin, float extent, int mask, const std::vector<Vec3f>& points)
{
    auto c = std::make_shared<CompactPointData>(origin, extent, mask);
    c->resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        c->set_point(i, points[i]);
    return c;
}

}  // namespace

TEST(CompactPointDataTest, PositionCode)
{
    struct Case
    {
        float x;
        unsigned short code;
    };
    // The code is the position in the box scaled to 65535 and rounded: 1.5 / 3 * 65535 = 32767.5
    // gives 32768. Values outside the box are clamped to its ends and NaN becomes 0. Decoding
    // 32768 gives 1.5000229, half a step of 3 / 65535 too much.
    const Case cases[] = {{1.5f, 32768}, {0.0f, 0}, {3.0f, 65535}, {-0.1f, 0}, {3.2f, 65535},
                          {std::numeric_limits<float>::quiet_NaN(), 0}, {1e30f, 65535}, {-1e30f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CompactPointData::encode_coordinate(c.x, 0.0f, 3.0f), c.code) << c.x;
    EXPECT_FLOAT_EQ(CompactPointData::decode_coordinate(32768, 0.0f, 3.0f), 1.5000229f);
    // A degenerate box does not break the encoder.
    EXPECT_EQ(CompactPointData::encode_coordinate(1.0f, 0.0f, 0.0f), 65535);
}

TEST(CompactPointDataTest, NormalCode)
{
    struct Case
    {
        Vec3f n;
        int azimuth, polar;
    };
    // Azimuth spreads 360 degrees and polar 180 degrees over 0 to 255. For (0, -1, 0) that is 270
    // / 360 * 255 = 191.25, so 191, and 90 / 180 * 255 = 127.5, so 128. The length does not
    // matter, as (0, 0, 5) shows.
    const Case cases[] = {
        {{0, 0, 1}, 0, 0},     {{0, 0, -1}, 0, 255},   {{1, 0, 0}, 0, 128},  {{0, 1, 0}, 64, 128},
        {{-1, 0, 0}, 128, 128}, {{0, -1, 0}, 191, 128}, {{1, 1, 0}, 32, 128}, {{0, 0, 5}, 0, 0},
        // Zero and non-finite normals fall back to the code of +z.
        {{0, 0, 0}, 0, 0},     {{std::numeric_limits<float>::quiet_NaN(), 0, 0}, 0, 0},
        {{std::numeric_limits<float>::infinity(), 0, 0}, 0, 0},
        // A squared length beyond the float range: the components divide to zero, polar pi/2.
        {{1e30f, 0, 0}, 0, 128},
    };
    for (const Case& c : cases) {
        const OpenMesh::Vec2uc code = compress_normal_to_bytes(c.n);
        EXPECT_EQ(int(code[0]), c.azimuth) << c.n;
        EXPECT_EQ(int(code[1]), c.polar) << c.n;
    }
    // Polar code 128 means 128 / 255 * 180 = 90.35 degrees, so a horizontal normal comes back
    // tilted slightly downwards. The poles are hit exactly.
    const Vec3f d = decompress_normal_from_bytes(0, 128);
    EXPECT_NEAR(d[0], 0.99998f, 1e-5f);
    EXPECT_NEAR(d[1], 0.0f, 1e-6f);
    EXPECT_NEAR(d[2], -0.00616f, 1e-5f);
    EXPECT_EQ(decompress_normal_from_bytes(0, 0), Vec3f(0, 0, 1));
}

TEST(CompactPointDataTest, DefaultsOfResizeAndOfAddedProperties)
{
    CompactPointData c(Vec3f(0, 0, 0), 1.0f, 1);
    c.resize(2);
    // Index arrays added to points that already exist are filled with 0, while points appended
    // later get all bits set. Colours and intensities are 255 in both cases.
    c.add_requested_properties(kAll);
    EXPECT_EQ(*c.cloud_indices(), (std::vector<unsigned short>{0, 0}));
    EXPECT_EQ(*c.pose_indices(), (std::vector<unsigned int>{0, 0}));
    EXPECT_EQ((*c.colors())[1], Vec3uc(255, 255, 255));
    EXPECT_EQ((*c.intensities())[1], 255);
    c.resize(4);
    EXPECT_EQ(*c.cloud_indices(), (std::vector<unsigned short>{0, 0, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(*c.pose_indices(), (std::vector<unsigned int>{0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}));
    EXPECT_EQ((*c.normals())[3], OpenMesh::Vec2uc(0, 0));
    EXPECT_EQ((*c.colors())[3], Vec3uc(255, 255, 255));
    EXPECT_EQ(c.property_mask(), kAll);
    // The collecting fast path gives the same defaults.
    EXPECT_EQ(c.append_default_point(), 4u);
    EXPECT_EQ(c.size(), 5u);
    EXPECT_EQ((*c.pose_indices())[4], 0xFFFFFFFFu);
    EXPECT_EQ((*c.cloud_indices())[4], 0xFFFF);
    EXPECT_EQ((*c.intensities())[4], 255);
    EXPECT_EQ(c.points()->size(), 5u);
    EXPECT_EQ(c.normals()->size(), 5u);
    // A foreign array in the cell grows along.
    auto* extra = new PointPropertyT<float>("Extra");
    // The foreign array must have as many elements as the cell before it joins, since
    // append_default_point adds just one to it, here from 5 to 6.
    extra->resize(5);
    c.properties().entries.push_back(extra);
    c.update_property_handles();
    EXPECT_EQ(c.append_default_point(), 5u);
    EXPECT_EQ(extra->size(), 6u);
    EXPECT_EQ(c.colors()->size(), 6u);
    c.resize(4);

    // The mask is the complete set wanted, not an addition to the present one. Passing 1 drops the
    // other compact arrays, and their accessors return null from then on.
    c.add_requested_properties(1);
    EXPECT_EQ(c.property_mask(), 1);
    EXPECT_EQ(c.normals(), nullptr);
    EXPECT_EQ(c.size(), 4u);
    // A freed slot is reused.
    c.add_requested_properties(1 | 8);
    EXPECT_EQ(c.property_mask(), 9);
    EXPECT_EQ(c.properties().entries.size(), 7u);  // six compact arrays and "Extra"
}

// Converting with a mask gives the points of the whole conversion that the mask keeps, with
// every property, in order; a mask shorter than the cell keeps none of the points beyond it.
TEST(CompactPointDataTest, MaskedConversionKeepsTheMaskedPointsOfTheWholeOne)
{
    struct Case
    {
        const char* name;
        int mask;
        size_t maskLength;  // of 10 points
        std::vector<size_t> kept;
    };
    const Case cases[] = {
        {"every property, some points", 63, 10, {0, 3, 4, 9}},
        {"every property, all points", 63, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"positions only, no point", 1, 10, {}},
        {"without positions", 2 | 4 | 8, 10, {1, 8}},
        {"a short mask", 1 | 4 | 32, 6, {2, 5}},
    };
    for (const Case& c : cases) {
        // All ten positions lie inside the box, so none is clamped: at t = 9 the x is 1.1 + 2.43 =
        // 3.53, below 1 + 3 = 4.
        CompactPointData cell(Vec3f(1.0f, -2.0f, 0.5f), 3.0f, c.mask);
        cell.resize(10);
        for (size_t i = 0; i < 10; ++i) {
            const float t = float(i);
            cell.set_point(i, Vec3f(1.1f + 0.27f * t, -1.9f + 0.13f * t, 0.6f + 0.2f * t));
            // Accessors return null for arrays outside the mask, so each one is tested before it
            // is filled.
            if (cell.normals()) cell.set_normal(i, Vec3f(0.1f * t, 1.0f, -0.3f).normalized());
            if (cell.colors()) (*cell.colors())[i] = Vec3uc(std::uint8_t(i), std::uint8_t(2 * i), 7);
            if (cell.intensities()) (*cell.intensities())[i] = std::uint8_t(20 * i);
            if (cell.cloud_indices()) (*cell.cloud_indices())[i] = std::uint16_t(100 + i);
            if (cell.pose_indices()) (*cell.pose_indices())[i] = std::uint32_t(1000 + i);
        }
        // The short mask goes to the conversion under test. The expected cloud is thinned with a
        // full mask of ten in which the points beyond the short one are 0.
        std::vector<unsigned char> keep(c.maskLength, 0);
        std::vector<unsigned char> whole(10, 0);
        for (size_t i : c.kept) keep[i] = whole[i] = 1;
        PointData expected;
        cell.to_point_data(expected);
        expected.keep_points(whole);
        PointData masked;
        masked.request_labels();  // whatever the cloud held before goes
        cell.to_point_data(masked, keep);
        ASSERT_EQ(masked.size(), c.kept.size()) << c.name;
        ASSERT_EQ(masked.properties().entries.size(), expected.properties().entries.size()) << c.name;
        // Slots are compared one by one, empty ones included, so the masked conversion has to lay
        // out its properties exactly like the whole one.
        for (size_t h = 0; h < expected.properties().entries.size(); ++h) {
            const auto* a = masked.properties().entries[h];
            const auto* b = expected.properties().entries[h];
            ASSERT_EQ(a == nullptr, b == nullptr) << c.name;
            if (a) EXPECT_EQ(a->name(), b->name()) << c.name;
        }
        EXPECT_EQ(masked.labels(), nullptr) << c.name;
        EXPECT_EQ(*masked.points(), *expected.points()) << c.name;
        // Two absent arrays count as equal. The assertion leaves only this lambda when just one is
        // absent, which also prevents the null pointer from being read.
        auto same = [&c](const auto* a, const auto* b) {
            ASSERT_EQ(a == nullptr, b == nullptr) << c.name;
            if (a) EXPECT_EQ(*a, *b) << c.name;
        };
        same(masked.normals(), expected.normals());
        same(masked.rgb8(), expected.rgb8());
        same(masked.intensities8(), expected.intensities8());
        same(masked.cloud_indices(), expected.cloud_indices());
        same(masked.pose_indices(), expected.pose_indices());
        std::vector<Vec3f> decoded;
        cell.decode_points(decoded);
        ASSERT_EQ(decoded.size(), 10u) << c.name;
        for (size_t i = 0; i < 10; ++i) EXPECT_EQ(decoded[i], cell.point(i)) << c.name;
    }
}

// A cell without positions (a container index may ask for any properties) behaves as if
// every point had the code (0, 0, 0) instead of crashing.
TEST(CompactPointDataTest, CellWithoutPositions)
{
    CompactPointData c(Vec3f(1, 2, 3), 3.0f, 2 | 8);
    c.resize(2);
    c.set_point(0, Vec3f(2, 2, 2));
    // set_point had nothing to write to, so the position given above is dropped and the point sits
    // at the box origin.
    EXPECT_EQ(c.point(1), Vec3f(1, 2, 3));
    PointData out;
    c.to_point_data(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ((*out.points())[0], Vec3f(1, 2, 3));
    std::vector<std::shared_ptr<CompactPointData>> cells;
    c.append_cells(cells);
    ASSERT_EQ(cells.size(), 27u);
    EXPECT_EQ(cells[0]->size(), 2u);
    // Both points are at the origin, so they share a grid cell and one remains. The crop below
    // then removes it, as its distance 0 from the face is less than the margin 0.5.
    c.grid_subsample(1.0f);
    EXPECT_EQ(c.size(), 1u);
    c.crop_margin(0.5f);
    EXPECT_EQ(c.size(), 0u);
}

TEST(CompactPointDataTest, BytesPerPoint)
{
    // Bytes per property are 6 for positions, 2 for normals, 3 for colours, 1 for intensities, 2
    // for cloud indices and 4 for pose indices, 18 together. Mask 47 lacks the cloud indices and
    // 61 the normals, so both give 16. Mask 7 gives 6 + 2 + 3 = 11.
    EXPECT_EQ(PointDataOOC::bytes_per_point(47), 16u);
    EXPECT_EQ(PointDataOOC::bytes_per_point(61), 16u);
    EXPECT_EQ(PointDataOOC::bytes_per_point(63), 18u);
    EXPECT_EQ(PointDataOOC::bytes_per_point(7), 11u);
}

TEST(CompactPointDataTest, RawArraysRoundTripInTableOrder)
{
    auto c = make_cell(Vec3f(0, 0, 0), 3.0f, 47, {{0, 0, 0}, {1.5f, 3, 0}, {3, 3, 3}});
    (*c->colors())[1] = Vec3uc(1, 2, 3);
    (*c->intensities())[2] = 9;
    (*c->pose_indices())[0] = 0x01020304u;
    c->set_normal(1, Vec3f(0, 1, 0));

    ByteVector bytes;
    {
        VectorStreamBuffer buffer(bytes);
        std::ostream out(&buffer);
        ASSERT_TRUE(c->write_arrays(out));
    }
    // Each array is written as one block for all points, in the order of the property bits. With
    // three points the blocks start at bytes 0, 18, 24, 33 and 36, so the normal of point 1 is at
    // 18 + 1 * 2. Changing the order or an element size would break reading of containers already
    // written.
    ASSERT_EQ(bytes.size(), 48u);  // 18 positions, 6 normals, 9 colours, 3 intensities, 12 poses
    EXPECT_EQ(bytes[6], 0x00);     // point 1 x = 32768 little-endian: 00 80
    EXPECT_EQ(bytes[7], 0x80);
    EXPECT_EQ(bytes[18 + 2], 64);             // normal of point 1, azimuth byte
    EXPECT_EQ(bytes[24 + 3], 1);              // colour of point 1
    EXPECT_EQ(bytes[33 + 2], 9);              // intensity of point 2
    EXPECT_EQ(bytes[36], 0x04);               // pose of point 0
    EXPECT_EQ(bytes[39], 0x01);

    CompactPointData back(Vec3f(0, 0, 0), 3.0f, 47);
    {
        VectorStreamBuffer buffer(bytes);
        std::istream in(&buffer);
        ASSERT_TRUE(back.read_arrays(in, 3));
    }
    EXPECT_EQ(*back.points(), *c->points());
    EXPECT_EQ(*back.normals(), *c->normals());
    EXPECT_EQ(*back.colors(), *c->colors());
    EXPECT_EQ(*back.pose_indices(), *c->pose_indices());

    // Appending the same block twice doubles the cell.
    {
        VectorStreamBuffer buffer(bytes);
        std::istream in(&buffer);
        ASSERT_TRUE(back.append_arrays(in, 3));
    }
    EXPECT_EQ(back.size(), 6u);
    // The appended points follow the three present ones, so index 4 = 3 + 1 is the block's second
    // point.
    EXPECT_EQ((*back.points())[4], (*c->points())[1]);

    // An empty cell writes nothing and succeeds.
    CompactPointData empty(Vec3f(0, 0, 0), 1.0f, 47);
    std::ostringstream out;
    EXPECT_TRUE(empty.write_arrays(out));
    EXPECT_TRUE(out.str().empty());
}

TEST(CompactPointDataTest, TruncatedOrOversizedArraysFailWithoutGrowing)
{
    ByteVector bytes(16 * 3 - 1, 0);  // one byte short of three points at 16 bytes
    struct Case
    {
        std::uint64_t n;
        bool ok;
    };
    // Two points need 32 of the 47 bytes, three need 48. For the two huge counts, n * 16 does not
    // fit in 64 bits, so a size check has to withstand overflow. A refused count leaves the cell
    // empty rather than partly filled.
    const Case cases[] = {{2, true}, {3, false}, {std::numeric_limits<std::uint64_t>::max() / 4, false},
                          {std::numeric_limits<std::uint64_t>::max(), false}};
    for (const Case& c : cases) {
        CompactPointData cell(Vec3f(0, 0, 0), 1.0f, 47);
        VectorStreamBuffer buffer(bytes);
        std::istream in(&buffer);
        EXPECT_EQ(cell.append_arrays(in, c.n), c.ok) << c.n;
        EXPECT_EQ(cell.size(), c.ok ? c.n : 0u) << c.n;
    }
}

TEST(CompactPointDataTest, ToPointData)
{
    // Only the first cloud index is set below, so the second stays at 0xFFFF and the colours stay
    // white. Properties missing from the mask must be absent in the cloud too, not filled with
    // defaults.
    auto c = make_cell(Vec3f(1, 2, 3), 2.0f, 1 | 4 | 16, {{1, 2, 3}, {2, 3, 4}});
    (*c->cloud_indices())[0] = 7;
    PointData out;
    c->to_point_data(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.normals(), nullptr);
    EXPECT_EQ(out.intensities8(), nullptr);
    ASSERT_NE(out.cloud_indices(), nullptr);
    EXPECT_EQ(*out.cloud_indices(), (std::vector<unsigned short>{7, 0xFFFF}));
    EXPECT_NEAR((*out.points())[1][2], 4.0f, 1e-4f);
    EXPECT_EQ((*out.rgb8())[0], Vec3uc(255, 255, 255));
}

TEST(CompactPointDataTest, CropMargin)
{
    // A margin of 0.5 leaves 0.5 to 2.5 on each axis. Point 2 fails on x = 0.4 and point 3 on y =
    // 2.6, so the intensities, which number the points, become 0, 1, 4.
    auto c = make_cell(Vec3f(0, 0, 0), 3.0f, 1 | 8,
                       {{0.5001f, 0.5001f, 0.5001f}, {2.4999f, 2.4999f, 2.4999f}, {0.4f, 1, 1}, {1, 2.6f, 1},
                        {1.25f, 1.5f, 1.75f}});
    for (size_t i = 0; i < 5; ++i)
        (*c->intensities())[i] = static_cast<unsigned char>(i);
    c->crop_margin(0.5f);
    EXPECT_EQ(c->origin, Vec3f(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(c->extent, 2.0f);
    ASSERT_EQ(c->size(), 3u);
    EXPECT_EQ(*c->intensities(), (std::vector<unsigned char>{0, 1, 4}));
    // The old point 4 is now point 2. Its codes were recomputed for the smaller box, so its
    // position is only equal within the rounding.
    EXPECT_NEAR(c->point(2)[0], 1.25f, 1e-4f);
    EXPECT_NEAR(c->point(2)[2], 1.75f, 1e-4f);

    // Points on the faces of the new box are kept.
    auto faces = make_cell(Vec3f(0, 0, 0), 3.0f, 1, {{0, 0, 0}, {3, 3, 3}});
    faces->crop_margin(0.0f);
    EXPECT_EQ(faces->size(), 2u);
}

namespace {

// crop_margin as a per-point test on decoded positions (the plain form of the operation).
void reference_crop_margin(CompactPointData& c, float m)
{
    const size_t n = c.size();
    std::vector<unsigned char> keep(n, 1);
    // The old box is kept aside because the codes still refer to it after origin and extent have
    // been changed.
    const Vec3f old_origin = c.origin;
    const float old_extent = c.extent;
    c.origin += Vec3f(m, m, m);
    // The extent is computed in double and narrowed to float once. crop_margin has to round the
    // same way, since the tests compare extents and codes exactly.
    c.extent = static_cast<float>(static_cast<double>(c.extent) - 2.0 * static_cast<double>(m));
    std::vector<Vec3us>& q = *c.points();
    for (size_t i = 0; i < n; ++i) {
        Vec3f p;
        for (int a = 0; a < 3; ++a)
            p[a] = CompactPointData::decode_coordinate(q[i][a], old_origin[a], old_extent);
        // Both bounds are inclusive. With a NaN margin both comparisons are false, so every point
        // stays.
        const Vec3f d = p - old_origin;
        for (int a = 0; a < 3; ++a)
            if (m > d[a] || d[a] > old_extent - m)
                keep[i] = 0;
        if (keep[i])
            for (int a = 0; a < 3; ++a)
                q[i][a] = CompactPointData::encode_coordinate(p[a], c.origin[a], c.extent);
    }
    c.keep_points(keep);
}

// Copies positions, intensities and pose indices, enough for the mask 1 | 8 | 32 used below. Any
// other array would hold the defaults of resize, and the cell must have positions.
std::shared_ptr<CompactPointData> copy_cell(const CompactPointData& c)
{
    auto out = std::make_shared<CompactPointData>(c.origin, c.extent, c.property_mask());
    out->resize(c.size());
    *out->points() = *c.points();
    if (c.intensities())
        *out->intensities() = *c.intensities();
    if (c.pose_indices())
        *out->pose_indices() = *c.pose_indices();
    return out;
}

}  // namespace

// Every code of every axis goes through the crop (each axis on its own, the others in the
// middle of the box, then all three at once), in boxes of the import's kind and odd ones:
// the kept points, their order and their new codes are those of the per-point test.
TEST(CompactPointDataTest, CropMarginMatchesThePerPointTestOnEveryCode)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vec3f origin;
        float extent, margin;
    };
    const Case cases[] = {
        {{0, 0, 0}, 3.0f, 0.5f},
        {{-1.57575f, 1.42425f, -4.57575f}, 3.1515f, 0.07575f},  // an import cell
        {{1234.5f, -77.25f, 0.1f}, 3.1515f, 0.07575f},          // far from the origin
        {{0, 0, 0}, 65535.0f, 100.0f},                          // codes decode to whole numbers
        {{-2, -2, -2}, 1.0f, 0.0f},
        {{0, 0, 0}, 3.0f, -0.25f},  // a growing box keeps everything
        {{0, 0, 0}, 3.0f, 1.6f},    // margins that meet keep nothing
        {{0, 0, 0}, 3.0f, nan},
        {{0, 0, 0}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        for (const bool small : {false, true}) {
            auto cell = std::make_shared<CompactPointData>(c.origin, c.extent, 1 | 8 | 32);
            // The large cell has four blocks of 65536 points: one block for each axis running
            // through every code, and one that varies all three axes. The small cell takes steps
            // of 13, up to 4999 * 13 = 64987, and cycles through the same four patterns.
            const size_t n = small ? 5000 : 4 * 65536;
            cell->resize(n);
            for (size_t i = 0; i < n; ++i) {
                const auto code = static_cast<unsigned short>(small ? (i * 13) % 65536 : i % 65536);
                const size_t axis = small ? i % 4 : i / 65536;
                // The other axes start in the middle of the box, which a margin below half the
                // extent keeps, so the axis under test alone decides.
                Vec3us q(32768, 32768, 32768);
                // In the combined pattern, 7919 is odd, so the multiplication modulo 65536 still
                // meets each code once on y, while z runs backwards.
                if (axis < 3)
                    q[axis] = code;
                else
                    q = Vec3us(code, static_cast<unsigned short>((code * 7919u + 13u) % 65536u),
                               static_cast<unsigned short>(65535 - code));
                (*cell->points())[i] = q;
                (*cell->intensities())[i] = static_cast<unsigned char>(i);
                (*cell->pose_indices())[i] = static_cast<unsigned int>(i);
            }
            auto expected = copy_cell(*cell);
            reference_crop_margin(*expected, c.margin);
            cell->crop_margin(c.margin);
            const std::string name = std::to_string(c.extent) + " / " + std::to_string(c.margin) +
                                     (small ? " small" : "");
            // A NaN margin makes origin and extent NaN, which never compare equal even to
            // themselves, so those two checks are waived for it.
            EXPECT_EQ(cell->origin == expected->origin || std::isnan(c.margin), true) << name;
            EXPECT_EQ(cell->extent == expected->extent || std::isnan(c.margin), true) << name;
            ASSERT_EQ(cell->size(), expected->size()) << name;
            EXPECT_EQ(*cell->points() == *expected->points(), true) << name;
            // Pose indices hold the full point number and so prove the order. The intensities
            // repeat after 256 points.
            EXPECT_EQ(*cell->pose_indices() == *expected->pose_indices(), true) << name;
            EXPECT_EQ(*cell->intensities() == *expected->intensities(), true) << name;
        }
    }
}

// A code whose position lies exactly on the margin bound stays; the code next to it outside
// goes.
TEST(CompactPointDataTest, CropMarginKeepsCodesOnTheBound)
{
    // With an extent of 65535 one code step is exactly 1, so a code and its coordinate are the
    // same number and the bounds 100 and 65535 - 100 = 65435 can be met without rounding.
    const float extent = 65535.0f, margin = 100.0f;
    ASSERT_EQ(CompactPointData::decode_coordinate(100, 0.0f, extent), 100.0f);
    ASSERT_EQ(CompactPointData::decode_coordinate(65435, 0.0f, extent), 65435.0f);
    struct Case
    {
        unsigned short code;
        bool kept;
    };
    const Case cases[] = {{99, false}, {100, true}, {101, true}, {65434, true}, {65435, true}, {65436, false}};
    for (const bool large : {false, true}) {
        CompactPointData c(Vec3f(0, 0, 0), extent, 1 | 8);
        const size_t copies = large ? 4000 : 1;  // the large cell takes the tabulated path
        c.resize(std::size(cases) * copies);
        for (size_t i = 0; i < c.size(); ++i) {
            const Case& k = cases[i % std::size(cases)];
            (*c.points())[i] = Vec3us(k.code, 32768, k.code);
            (*c.intensities())[i] = static_cast<unsigned char>(i % std::size(cases));
        }
        c.crop_margin(margin);
        std::vector<unsigned char> expected;
        // Counts from the table and not from c.size(), which the crop has already reduced. In the
        // large cell four of six codes stay, 16,000 of 24,000 points.
        for (size_t i = 0; i < std::size(cases) * copies; ++i)
            if (cases[i % std::size(cases)].kept)
                expected.push_back(static_cast<unsigned char>(i % std::size(cases)));
        EXPECT_EQ(*c.intensities(), expected) << (large ? "large" : "small");
        EXPECT_EQ(c.origin, Vec3f(100, 100, 100));
        EXPECT_EQ(c.extent, 65335.0f);
    }
}

TEST(CompactPointDataTest, GridSubsampleKeepsNearestToCentreAndFirstOnTies)
{
    // Cell size 1: two equal points tie for cell 0; (1.05, 0, 0) is nearer the centre of cell 1.
    auto c = make_cell(Vec3f(-1, -1, -1), 4.0f, 1 | 8, {{0.1f, 0, 0}, {0.1f, 0, 0}, {0.9f, 0, 0}, {1.05f, 0, 0}});
    for (size_t i = 0; i < 4; ++i)
        (*c->intensities())[i] = static_cast<unsigned char>(i);
    c->grid_subsample(1.0f);
    // Cells are centred on multiples of the cell size. Points 0 and 1 are equally far from 0, so
    // the lower index wins. Point 3 is 0.05 from x = 1 and beats point 2 at 0.1.
    EXPECT_EQ(*c->intensities(), (std::vector<unsigned char>{0, 3}));
}

TEST(CompactPointDataTest, AppendCellsCutsByCode)
{
    CompactPointData c(Vec3f(0, 0, 0), 3.0f, 1 | 8);
    // Each axis is cut at 65535 / 3 = 21845. Code 21844 still belongs to the first third and 21845
    // to the second. Code 65535 would give 3 and is held at 2, so the last point lands in 2 + 3 *
    // 2 + 9 * 2 = 26.
    c.resize(3);
    (*c.points())[0] = Vec3us(21844, 0, 0);
    (*c.points())[1] = Vec3us(21845, 0, 0);
    (*c.points())[2] = Vec3us(65535, 65535, 65535);
    (*c.intensities()) = {10, 11, 12};
    // The vector starts with five null entries to show that the result replaces them and does not
    // follow them.
    std::vector<std::shared_ptr<CompactPointData>> out(5);
    c.append_cells(out);
    ASSERT_EQ(out.size(), 27u);
    EXPECT_EQ(out[0]->size(), 1u);
    EXPECT_EQ(out[1]->size(), 1u);
    EXPECT_EQ(out[26]->size(), 1u);
    size_t total = 0;
    for (auto& cell : out)
        total += cell->size();
    EXPECT_EQ(total, 3u);
    EXPECT_EQ((*out[1]->intensities())[0], 11);
    EXPECT_EQ(out[26]->origin, Vec3f(2, 2, 2));
    EXPECT_FLOAT_EQ(out[26]->extent, 1.0f);
    EXPECT_EQ(out[26]->property_mask(), 9);
    // The decoded position survives the re-encoding within a step of the finer box.
    EXPECT_NEAR(out[1]->point(0)[0], c.point(1)[0], 1.0f / 65535 * 2);
    EXPECT_EQ((*out[26]->points())[0], Vec3us(65535, 65535, 65535));
}

TEST(CompactPointDataTest, SetNormalsFromNearestSourcePoint)
{
    PointData source;
    source.request_points();
    source.request_normals();
    source.resize(2);
    (*source.points())[0] = Vec3f(0, 0, 0);
    (*source.points())[1] = Vec3f(1, 0, 0);
    (*source.normals())[0] = Vec3f(0, 0, -1);
    (*source.normals())[1] = Vec3f(1, 0, 0);
    // Built after the positions are filled in, because the tree has to index the final points.
    source.build_kdtree();

    auto c = make_cell(Vec3f(-1, -1, -1), 3.0f, 1, {{0.1f, 0, 0}, {0.9f, 0, 0}});
    // The cell has no normals yet, so set_normals adds the array. The query at 0.1 is nearest to
    // the source at 0 and gets (0, 0, -1), code (0, 255). The one at 0.9 gets (1, 0, 0), code (0,
    // 128).
    c->set_normals(source);
    ASSERT_NE(c->normals(), nullptr);
    EXPECT_EQ((*c->normals())[0], OpenMesh::Vec2uc(0, 255));
    EXPECT_EQ((*c->normals())[1], OpenMesh::Vec2uc(0, 128));

    // A source without kd-tree leaves the added normals at their default.
    PointData bare;
    bare.request_points();
    bare.request_normals();
    auto d = make_cell(Vec3f(0, 0, 0), 1.0f, 1, {{0.5f, 0.5f, 0.5f}});
    d->set_normals(bare);
    EXPECT_EQ((*d->normals())[0], OpenMesh::Vec2uc(0, 0));
}

namespace {

// Deterministic pseudo-random numbers in [0, 1).
struct TestRandom
{
    std::uint32_t state = 12345u;
    float next()
    {
        // The unsigned product wraps by design. Dropping the low 8 bits leaves 24, which a float
        // holds exactly, so the largest result is (2^24 - 1) / 2^24 and 1 is never returned.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

}  // namespace

TEST(CompactPointDataTest, RepresentativesBySortingMatchTheHashTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        size_t n;
        float spread;   // random points in [-spread, spread]^3 around `offset`
        float offset;
        float cell;
        int lattice;    // > 0: points on a lattice of cell / lattice, many at equal distances
        std::vector<Vec3f> extra;
    };
    // The packing case spans 10000 / 0.002 = 5,000,000 cells along x. In the case without cells,
    // 1e38 is finite, but divided by 0.01 it is far beyond any integer cell number.
    const Case cases[] = {
        {"dense random", 5000, 0.05f, 0.0f, 0.006f, 0, {}},
        {"sparse random, far from the origin", 3000, 1.5f, 1234.5f, 0.002f, 0, {}},
        {"lattice with ties", 2000, 0.02f, -0.3f, 0.004f, 2, {}},
        {"keys too far apart to be packed", 200, 1.0f, 0.0f, 0.002f, 0, {{5000.0f, 0, 0}, {-5000.0f, 0, 0}}},
        {"points without a cell", 500, 0.1f, 0.0f, 0.01f, 0, {{nan, 0, 0}, {0, inf, 0}, {1e38f, 1e38f, 1e38f}}},
        {"one point", 0, 0.0f, 0.0f, 0.01f, 0, {{0.004f, 0.005f, -0.005f}}},
    };
    for (const Case& c : cases) {
        TestRandom random;
        std::vector<Vec3f> points;
        for (size_t i = 0; i < c.n; ++i) {
            Vec3f p;
            for (int a = 0; a < 3; ++a) {
                p[a] = c.offset + (2.0f * random.next() - 1.0f) * c.spread;
                // Rounds to multiples of cell / lattice. With cell 0.004 and lattice 2 that is a
                // spacing of 0.002, so points fall on cell centres or on the borders between
                // cells.
                if (c.lattice > 0)
                    p[a] = std::round(p[a] / c.cell * static_cast<float>(c.lattice)) * c.cell / static_cast<float>(c.lattice);
            }
            points.push_back(p);
            if (i % 7 == 3)
                points.push_back(p);  // exact duplicates: the lower index wins
        }
        points.insert(points.end(), c.extra.begin(), c.extra.end());
        // The table-based selection is the reference. Both the count and the mask of the sorting
        // version have to agree with it, which fixes the choice on ties as well.
        const auto best = nearest_to_cell_centres(points.size(), c.cell, [&](size_t i) { return points[i]; });
        std::vector<unsigned char> expected;
        const size_t expected_count = mark_cell_representatives(best, points.size(), expected);
        std::vector<std::uint8_t> mask;
        EXPECT_EQ(selectRepresentativesPerCell(points.data(), points.size(), c.cell, mask), expected_count) << c.name;
        EXPECT_EQ(mask, expected) << c.name;
    }
    // An invalid cell size keeps every point.
    const std::vector<Vec3f> two = {{0, 0, 0}, {0, 0, 0}};
    std::vector<std::uint8_t> mask;
    // The returned count is 0 although the mask keeps both points, so for an invalid cell size
    // only the mask tells what is kept.
    EXPECT_EQ(selectRepresentativesPerCell(two.data(), two.size(), 0.0, mask), 0u);
    EXPECT_EQ(mask, std::vector<std::uint8_t>(2, 1));
}

TEST(CompactPointDataTest, SetNormalsMatchesTheKdTreeNearestPoint)
{
    // Each case aims at one difficulty of a nearest-point search: ties, coincident points, uneven
    // density, a missing dimension or a NaN. The normals differ from source to source, so a wrong
    // choice normally shows up in the code.
    struct Case
    {
        const char* name;
        size_t sources;
        float spread;        // source points in [0, spread]^3
        size_t queries;      // query points in [-0.1, spread + 0.1]^3
        bool duplicates;     // every third source point doubled with another normal
        bool mirrored;       // sources in pairs at q +- 2^-10 along x of a query q (exact ties)
        float cluster = 0.0f;  // > 0: sources in [0, cluster]^3 and one at (spread, spread, spread)
        bool not_a_number = false;  // one source point with a NaN coordinate
        bool lattice = false;       // sources on a lattice of 4096, queries on one of 1024 (exact ties)
    };
    const Case cases[] = {
        {"random", 3000, 1.0f, 4000, false, false},
        {"coincident sources", 1500, 0.5f, 3000, true, false},
        {"mirrored pairs", 0, 0.5f, 400, false, true},
        {"one source", 1, 1.0f, 200, false, false},
        {"flat sources", 2000, 1.0f, 2000, false, false},
        {"clustered sources", 3000, 1.0f, 1000, false, false, 0.001f},
        {"a source point that is not a number", 500, 1.0f, 500, false, false, 0.0f, true},
        {"lattices", 0, 1.0f, 0, false, false, 0.0f, false, true},
        // Enough queries for the search to be shared out among threads.
        {"many queries", 20000, 1.0f, 300000, true, false},
    };
    for (const Case& c : cases) {
        TestRandom random;
        // The box reaches 0.1 beyond the sources on every side, so some queries lie outside all of
        // them.
        auto cell = std::make_shared<CompactPointData>(Vec3f(-0.1f, -0.1f, -0.1f), c.spread + 0.2f, 1);
        if (c.lattice) {
            // In a box of 65535 every code decodes to itself: many queries lie exactly midway
            // between two or four sources.
            cell = std::make_shared<CompactPointData>(Vec3f(0, 0, 0), 65535.0f, 1);
            for (int x = 0; x < 64; ++x)
                for (int y = 0; y < 64; ++y)
                    for (const int z : {16, 17}) {
                        const size_t i = cell->append_default_point();
                        (*cell->points())[i] = Vec3us(static_cast<unsigned short>(x * 1024),
                                                      static_cast<unsigned short>(y * 1024),
                                                      static_cast<unsigned short>(z * 1024));
                    }
        }
        // The lattice case brings its own 64 * 64 * 2 = 8192 points and has no random queries, so
        // resize leaves it as it is and the loop below does not run.
        const size_t query_count = c.lattice ? cell->size() : c.queries;
        cell->resize(query_count);
        for (size_t i = 0; i < c.queries; ++i) {
            // For clustered sources every second query stays within -0.1 to 0.002 on each axis,
            // close to the cluster. The others spread over the whole box, where the nearest source
            // is far away.
            const float reach = c.cluster > 0.0f && i % 2 == 0 ? 0.1f + 2.0f * c.cluster : c.spread + 0.2f;
            cell->set_point(i, Vec3f(random.next(), random.next(), random.next()) * reach - Vec3f(0.1f, 0.1f, 0.1f));
        }
        PointData source;
        source.request_points();
        source.request_normals();
        std::vector<Vec3f> positions, directions;
        auto direction = [&random]() {
            return Vec3f(random.next() - 0.5f, random.next() - 0.5f, random.next() - 0.5f).normalized();
        };
        const bool flat = std::string(c.name) == "flat sources";
        for (size_t i = 0; i < c.sources; ++i) {
            Vec3f p = Vec3f(random.next(), random.next(), flat ? 0.25f : random.next()) *
                      (c.cluster > 0.0f ? c.cluster : c.spread);
            // A single far source stretches the bounds of the cloud, leaving the other 2999 in a
            // tiny corner of it.
            if (c.cluster > 0.0f && i == 0)
                p = Vec3f(c.spread, c.spread, c.spread);
            positions.push_back(p);
            directions.push_back(direction());
            // The copy at the same position gets another normal, so taking the wrong one of two
            // coincident sources becomes visible.
            if (c.duplicates && i % 3 == 0) {
                positions.push_back(p);
                directions.push_back(direction());
            }
        }
        if (c.lattice)
            for (int x = 0; x < 16; ++x)
                for (int y = 0; y < 16; ++y) {
                    positions.push_back(Vec3f(static_cast<float>(x * 4096), static_cast<float>(y * 4096), 16384.0f));
                    directions.push_back(direction());
                }
        if (c.not_a_number) {
            positions.push_back(Vec3f(std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f));
            directions.push_back(direction());
        }
        if (c.mirrored)
            for (size_t i = 0; i < c.queries; i += 2) {
                // The pair is placed around the decoded position, since that is what set_normals
                // sees, not the random value that was encoded.
                const Vec3f q = cell->point(i);
                const float d = 1.0f / 1024.0f;
                positions.push_back(Vec3f(q[0] + d, q[1], q[2]));
                directions.push_back(direction());
                positions.push_back(Vec3f(q[0] - d, q[1], q[2]));
                directions.push_back(direction());
            }
        source.resize(positions.size());
        std::copy(positions.begin(), positions.end(), source.points()->begin());
        std::copy(directions.begin(), directions.end(), source.normals()->begin());

        // The expected codes: the kd-tree's nearest point (a tree as the import builds it).
        source.build_kdtree(10, false);
        std::vector<OpenMesh::Vec2uc> expected(query_count);
        std::vector<float> expected_d2(query_count);
        for (size_t i = 0; i < query_count; ++i) {
            const Vec3f q = cell->point(i);
            size_t nearest = 0;
            float d2 = 0.0f;
            // On equal distances the expected normal is that of whichever source the tree returns,
            // so set_normals has to settle ties just as this tree does. The result of 1 confirms
            // that a neighbour was found and nearest is valid.
            ASSERT_EQ(source.kdtree()->knn_search(q.data(), 1, &nearest, &d2), 1u);
            compress_normal_to_bytes(directions[nearest], expected[i].data());
            expected_d2[i] = d2;
        }
        // With the source's tree and without one (the ties then take a tree built alike).
        for (const bool with_tree : {true, false}) {
            // The two runs differ only as long as a copied cloud comes without a kd-tree, which is
            // why the first run builds one on the copy.
            PointData copy = source;
            if (with_tree)
                copy.build_kdtree(10, false);
            auto target = std::make_shared<CompactPointData>(cell->origin, cell->extent, 1);
            target->resize(query_count);
            // Codes are copied as they are and not set from positions again, so target and cell
            // decode to identical coordinates.
            std::copy(cell->points()->begin(), cell->points()->end(), target->points()->begin());
            // Each point's squared distance to the source point it took the normal of.
            std::vector<float> d2;
            // Distances are asked for only in the run without a tree. With a null pointer d2 stays
            // empty, which the last check of the loop confirms.
            target->set_normals(copy, with_tree ? nullptr : &d2);
            ASSERT_NE(target->normals(), nullptr);
            size_t differ = 0, far = 0;
            for (size_t i = 0; i < query_count; ++i) {
                differ += (*target->normals())[i] == expected[i] ? 0 : 1;
                // The distance may differ by rounding, with a bound that grows with its size.
                // Written this way round, a NaN distance fails the comparison and counts as far.
                if (!with_tree)
                    far += std::abs(d2[i] - expected_d2[i]) <= 1e-6f * (1.0f + expected_d2[i]) ? 0 : 1;
            }
            EXPECT_EQ(differ, 0u) << c.name << (with_tree ? " with the source's tree" : " without a tree");
            EXPECT_EQ(far, 0u) << c.name;
            EXPECT_EQ(d2.size(), with_tree ? 0u : query_count);
        }
    }
}

// The tabulated thinning of a large cell keeps the points that the selection keeps on the
// decoded positions: lattices with coincident and tied points, random codes, cell sizes from
// below a code step to above the box, and keys too far apart to be packed.
TEST(CompactPointDataTest, GridSubsampleMatchesTheSelectionOnDecodedPositions)
{
    struct Case
    {
        const char* name;
        Vec3f origin;
        float extent, cell;
        int lattice;  // > 0: codes on a lattice of this step, every fifth point doubled
    };
    // In the exact case, codes in steps of 32 with cells of 64 fall on centres or midway between
    // two cells. The last case needs 3000 / 0.001 = 3,000,000 cells per axis, and the cell size
    // 100 leaves a single point.
    const Case cases[] = {
        {"import cell, 2 mm", {-1.57575f, 1.42425f, -4.57575f}, 3.1515f, 0.002f, 0},
        {"import cell, lattice", {-1.57575f, 1.42425f, -4.57575f}, 3.1515f, 0.002f, 107},
        {"exact codes, ties", {0, 0, 0}, 65535.0f, 64.0f, 32},
        {"cells below a code step", {10, 20, 30}, 1.0f, 1e-6f, 0},
        {"one cell", {-1, -1, -1}, 2.0f, 100.0f, 0},
        {"keys too far apart to be packed", {0, 0, 0}, 3000.0f, 1e-3f, 0},
    };
    for (const Case& c : cases) {
        TestRandom random;
        auto cell = std::make_shared<CompactPointData>(c.origin, c.extent, 1 | 8 | 32);
        const size_t n = 40000;
        for (size_t i = 0; i < n; ++i) {
            Vec3us q;
            for (int a = 0; a < 3; ++a) {
                const auto r = static_cast<unsigned>(random.next() * 65535.0f);
                // Integer division snaps to the lattice: with step 107, r = 250 becomes 2 * 107 =
                // 214.
                q[a] = static_cast<unsigned short>(c.lattice > 0 ? r / c.lattice * c.lattice : r);
            }
            // Points on a floor: one axis in a narrow band.
            if (i % 2 == 0)
                q[2] = static_cast<unsigned short>(30000 + q[2] % 64);
            const size_t copies = c.lattice > 0 && i % 5 == 0 ? 2 : 1;
            for (size_t k = 0; k < copies; ++k) {
                // The pose index is the point's own number, so the poses left after thinning are
                // the indices of the kept points. Doubling every fifth lattice point makes 48,000
                // points.
                const size_t e = cell->append_default_point();
                (*cell->points())[e] = q;
                (*cell->pose_indices())[e] = static_cast<unsigned int>(e);
            }
        }
        // Decoded before the thinning, because grid_subsample changes the cell in place and the
        // reference needs all the original points.
        std::vector<Vec3f> decoded(cell->size());
        for (size_t i = 0; i < cell->size(); ++i)
            decoded[i] = cell->point(i);
        std::vector<std::uint8_t> mask;
        selectRepresentativesPerCell(decoded.data(), decoded.size(), static_cast<double>(c.cell), mask);
        std::vector<unsigned int> expected;
        for (size_t i = 0; i < mask.size(); ++i)
            if (mask[i])
                expected.push_back(static_cast<unsigned int>(i));
        cell->grid_subsample(c.cell);
        EXPECT_EQ(*cell->pose_indices() == expected, true) << c.name << ": " << cell->size() << " of " << expected.size();
    }
}

TEST(CompactPointDataTest, SubcellsKeepEveryArrayInPointOrder)
{
    // A small cell and a large one (whose new codes are tabulated).
    for (const size_t n : {size_t(3000), size_t(40000)}) {
        TestRandom random;
        auto c = std::make_shared<CompactPointData>(Vec3f(1, 2, 3), 3.0f, kAll);
        // The arrays get different patterns derived from i, so mixing up two arrays or moving one
        // point's data to another would show.
        c->resize(n);
        for (size_t i = 0; i < n; ++i) {
            Vec3us q;
            for (int a = 0; a < 3; ++a) {
                // Every tenth coordinate on a sub-cell border code or the last code.
                const unsigned short borders[] = {0, 21844, 21845, 43689, 43690, 65535};
                // The border codes are shifted from axis to axis. For i = 10 the axes get 21844,
                // 21845 and 43689, thirds 0, 1 and 1, so the point belongs to sub-cell 0 + 3 + 9 =
                // 12.
                q[a] = i % 10 == 0 ? borders[(i / 10 + a) % 6] : static_cast<unsigned short>(random.next() * 65535.0f);
            }
            (*c->points())[i] = q;
            (*c->normals())[i] = OpenMesh::Vec2uc(static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8));
            (*c->colors())[i] = Vec3uc(static_cast<unsigned char>(i), 1, static_cast<unsigned char>(i >> 3));
            (*c->intensities())[i] = static_cast<unsigned char>(i * 7);
            (*c->cloud_indices())[i] = static_cast<unsigned short>(i * 3);
            (*c->pose_indices())[i] = static_cast<unsigned int>(i * 11);
        }
        std::vector<std::shared_ptr<CompactPointData>> out;
        c->append_cells(out);
        ASSERT_EQ(out.size(), 27u);
        // Counts how many points each sub-cell has received so far. Walking the parent in order,
        // the next point of sub-cell k has to be at at[k], which checks that the order is
        // preserved.
        size_t at[27] = {};
        const float u = static_cast<float>(3.0 / 3.0);
        for (size_t i = 0; i < n; ++i) {
            const Vec3us& q = (*c->points())[i];
            // x counts fastest, then y, then z. The minimum holds code 65535, which divides to 3,
            // in the last third.
            const int k = std::min(q[0] / 21845, 2) + 3 * std::min(q[1] / 21845, 2) + 9 * std::min(q[2] / 21845, 2);
            const CompactPointData& s = *out[static_cast<size_t>(k)];
            // Stops before a sub-cell with too few points is read past its end.
            ASSERT_LT(at[k], s.size());
            const size_t j = at[k]++;
            const Vec3f p = c->point(i);
            // The expected code comes from decoding in the parent box and encoding in the
            // sub-cell's box, and must match exactly for small and large cells alike.
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ((*s.points())[j][a], CompactPointData::encode_coordinate(p[a], s.origin[a], s.extent));
            EXPECT_EQ((*s.normals())[j], (*c->normals())[i]);
            EXPECT_EQ((*s.colors())[j], (*c->colors())[i]);
            EXPECT_EQ((*s.intensities())[j], (*c->intensities())[i]);
            EXPECT_EQ((*s.cloud_indices())[j], (*c->cloud_indices())[i]);
            EXPECT_EQ((*s.pose_indices())[j], (*c->pose_indices())[i]);
        }
        // The loop above finds missing or misplaced points. Equal counts here rule out surplus
        // ones.
        for (int k = 0; k < 27; ++k) {
            EXPECT_EQ(at[k], out[static_cast<size_t>(k)]->size()) << k;
            EXPECT_FLOAT_EQ(out[static_cast<size_t>(k)]->extent, u);
            EXPECT_EQ(out[static_cast<size_t>(k)]->property_mask(), kAll);
        }
    }
}

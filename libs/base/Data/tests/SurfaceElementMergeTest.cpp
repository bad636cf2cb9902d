#include "Data/SurfaceElement.h"
#include "SurfaceElementTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Xol;
using namespace surface_test;

namespace {

// A vertex with every kind of attribute, to see which ones survive a merge.
ConstraintVertex rich(double x, double y, const std::string& label)
{
    ConstraintVertex v(Vec3d(x, y, 0.0));
    v.constraint_points.push_back(Vec3d(x, y, 0.0));
    v.constraint_normals.push_back(Vec3d(0.0, 0.0, 1.0));
    v.label_hashes.insert(label);
    v.properties.set_int("tag", 1);
    return v;
}

bool has_attributes(const ConstraintVertex& v)
{
    return !v.constraint_points.empty() || !v.label_hashes.empty() || v.properties.contains("tag");
}

uint64_t map_entry(uint64_t boundary, uint64_t vertex)
{
    return (vertex << 32) | boundary;
}

// Index of the vertex at a position, or -1.
int index_of(const SurfaceBoundary& b, const Vec3d& p)
{
    for (size_t i = 0; i < b.vertices.size(); ++i)
        if ((b.vertices[i].position - p).norm() < 1e-9)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::vector<Vec3d>> snapshot(const SurfaceElement& e)
{
    std::vector<std::vector<Vec3d>> out;
    for (const auto& b : e.boundaries)
        out.push_back(positions(b));
    return out;
}

}  // namespace

TEST(SurfaceElementMerge, IntoAnEmptyElementTheMapIsTheIdentity)
{
    SurfaceElement e(0x10000);
    const std::vector<ConstraintVertex> polygon = {rich(0, 0, "A"), rich(2, 0, "B"), rich(2, 2, "C"), rich(0, 2, "D")};
    QString error = "old";
    std::vector<uint64_t> map;
    ASSERT_TRUE(merge_boundaries(e, polygon, &error, &map));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(e.boundaries.size(), 1u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e.boundaries[0].vertices[i].label_hashes, polygon[i].label_hashes);
        EXPECT_TRUE(has_attributes(e.boundaries[0].vertices[i]));
        EXPECT_EQ(map[i], map_entry(0, i));
    }
    EXPECT_DOUBLE_EQ(e.area, 4.0);
}

TEST(SurfaceElementMerge, PolygonInsideBecomesAHoleWithItsAttributes)
{
    SurfaceElement e(0x10000);
    ASSERT_TRUE(merge_boundaries(e, rect(0, 0, 10, 10), nullptr, nullptr));
    const std::vector<ConstraintVertex> hole = {rich(2, 2, "A"), rich(2, 4, "B"), rich(4, 4, "C"), rich(4, 2, "D")};
    std::vector<uint64_t> map;
    ASSERT_TRUE(merge_boundaries(e, hole, nullptr, &map));
    ASSERT_EQ(e.boundaries.size(), 2u);
    ASSERT_EQ(map.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e.boundaries[1].vertices[i].label_hashes, hole[i].label_hashes);
        EXPECT_TRUE(has_attributes(e.boundaries[1].vertices[i]));
        EXPECT_EQ(map[i], map_entry(1, i));
    }
    EXPECT_DOUBLE_EQ(e.area, 96.0);

    // A second hole gets the next boundary index; both may be null.
    ASSERT_TRUE(merge_boundaries(e, rect(6, 6, 7, 7), nullptr, nullptr));
    EXPECT_EQ(e.boundaries.size(), 3u);
    EXPECT_DOUBLE_EQ(e.area, 95.0);
}

TEST(SurfaceElementMerge, ClockwiseSquareOnAnEdgeCutsANotch)
{
    SurfaceElement e(0x10000);
    std::vector<ConstraintVertex> primary = {rich(0, 0, "P"), rich(10, 0, "P"), rich(10, 10, "P"), rich(0, 10, "P")};
    ASSERT_TRUE(merge_boundaries(e, primary, nullptr, nullptr));
    e.boundaries[0].set_all_state_bit2(true);

    // Clockwise, its last edge (6,0) -> (4,0) on the primary's bottom edge: pushed outward.
    const std::vector<ConstraintVertex> notch = {rich(4, 0, "A"), rich(4, 2, "B"), rich(6, 2, "C"), rich(6, 0, "D")};
    QString error;
    std::vector<uint64_t> map;
    ASSERT_TRUE(merge_boundaries(e, notch, &error, &map));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(e.boundaries.size(), 1u);
    const SurfaceBoundary& b = e.boundaries[0];
    ASSERT_EQ(b.vertices.size(), 8u);
    EXPECT_EQ(b.vertex_state_count(2), 0u);
    EXPECT_DOUBLE_EQ(e.area, 96.0);

    // Primary corners: positions only.
    for (const auto& corner : primary) {
        const int k = index_of(b, corner.position);
        ASSERT_GE(k, 0);
        EXPECT_FALSE(has_attributes(b.vertices[static_cast<size_t>(k)]));
    }
    // Inner notch corners come from the secondary with their positions only, and are mapped.
    for (const size_t i : {size_t(1), size_t(2)}) {
        const int k = index_of(b, notch[i].position);
        ASSERT_GE(k, 0);
        EXPECT_FALSE(has_attributes(b.vertices[static_cast<size_t>(k)]));
        EXPECT_EQ(map[i], map_entry(0, static_cast<uint64_t>(k)));
    }
    // The corners on the primary edge are clipping points: full copies of the unmoved
    // secondary vertices, but not part of the result as such.
    for (const size_t i : {size_t(0), size_t(3)}) {
        const int k = index_of(b, notch[i].position);
        ASSERT_GE(k, 0);
        EXPECT_EQ(b.vertices[static_cast<size_t>(k)].label_hashes, notch[i].label_hashes);
        EXPECT_TRUE(has_attributes(b.vertices[static_cast<size_t>(k)]));
        EXPECT_EQ(map[i], kUnmappedVertex);
    }
}

TEST(SurfaceElementMerge, ClippingPointFarFromBothInputsComesFromTheMesh)
{
    // The secondary crosses the primary edge at points far from every input vertex; they are
    // taken from the element's mesh surface.
    SurfaceElement e(0x10000);
    ASSERT_TRUE(merge_boundaries(e, rect(0, 0, 10, 10), nullptr, nullptr));
    const std::vector<ConstraintVertex> cut = {vtx(4, -1), vtx(4, 2), vtx(6, 2), vtx(6, -1)};
    ASSERT_TRUE(merge_boundaries(e, reversed(cut), nullptr, nullptr));
    const SurfaceBoundary& b = e.boundaries[0];
    EXPECT_EQ(b.vertices.size(), 8u);
    // The grid truncates toward zero after adding a half, so a point on the negative side
    // of the plane frame's origin may move by up to a thousandth.
    auto near_index = [&](const Vec3d& p) {
        for (size_t i = 0; i < b.vertices.size(); ++i)
            if ((b.vertices[i].position - p).norm() < 1.5e-3)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(near_index(Vec3d(4, 0, 0)), 0);
    EXPECT_GE(near_index(Vec3d(6, 0, 0)), 0);
    EXPECT_NEAR(e.area, 96.0, 5e-3);
}

TEST(SurfaceElementMerge, NotchKeepsItsCornerNextToAPrimaryVertexTheCutRemoves)
{
    // A wall with vertices at +-0.4 on its bottom edge and a door 0.8 wide, 2 mm beside them:
    // one door side meets the bottom edge 2 mm from a wall vertex the door removes, the other
    // 2 mm from one that stays.
    struct Case
    {
        double shift;        // door position relative to the wall vertices
        double removedSide;  // x of the door corner next to the removed wall vertex
        double keptVertex;   // x of the wall vertex that stands in for the other corner
    };
    for (const Case c : {Case{0.002, 0.402, -0.4}, Case{-0.002, -0.402, 0.4}}) {
        SCOPED_TRACE(c.shift);
        SurfaceElement e(0x10000);
        const std::vector<ConstraintVertex> wall = {vtx(-2, 0), vtx(-0.4, 0), vtx(0.4, 0),
                                                    vtx(2, 0),  vtx(2, 3),    vtx(-2, 3)};
        ASSERT_TRUE(merge_boundaries(e, wall, nullptr, nullptr));
        const double left = -0.4 + c.shift, right = 0.4 + c.shift;
        QString error;
        ASSERT_TRUE(merge_boundaries(e, reversed(rect(left, 0, right, 2.1)), &error, nullptr)) << error.toStdString();
        const SurfaceBoundary& b = e.boundaries[0];
        // The four wall corners, the kept wall vertex, both door heads and the door corner on
        // the bottom edge beside the removed vertex.
        EXPECT_EQ(b.vertices.size(), 8u);
        EXPECT_GE(index_of(b, Vec3d(c.removedSide, 0, 0)), 0);
        EXPECT_GE(index_of(b, Vec3d(c.keptVertex, 0, 0)), 0);
        EXPECT_LT(index_of(b, Vec3d(-c.keptVertex, 0, 0)), 0);
        // The door's area, and the 2 mm sliver between the kept wall vertex and the door side.
        EXPECT_NEAR(e.area, 12.0 - 0.8 * 2.1 - 0.002 * 2.1 / 2.0, 1e-6);
    }
}

TEST(SurfaceElementMerge, OffsetTouchingEdges)
{
    const std::vector<Vec2d> primary = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Edge 3 -> 0 runs along the primary bottom edge, from (6, 0.005) to (4, 0): pushed to
    // its left, that is downward, by 0.03.
    std::vector<Vec2d> s = {{4, 0}, {4, 2}, {6, 2}, {6, 0.005}};
    offset_touching_edges(primary, s, 0.01);
    EXPECT_NEAR(s[0][1], -0.03, 1e-6);
    EXPECT_NEAR(s[3][1], 0.005 - 0.03, 1e-6);
    EXPECT_EQ(s[1], Vec2d(4, 2));
    EXPECT_EQ(s[2], Vec2d(6, 2));

    // A corner on two touching edges moves by the mean of both offsets.
    std::vector<Vec2d> corner = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};  // clockwise in the corner
    offset_touching_edges(primary, corner, 0.01);
    EXPECT_NEAR(corner[0][0], -0.015, 1e-12);
    EXPECT_NEAR(corner[0][1], -0.015, 1e-12);
    EXPECT_NEAR(corner[1][0], -0.03, 1e-12);
    EXPECT_NEAR(corner[3][1], -0.03, 1e-12);

    // Edges farther than the tolerance, and edges of zero length, stay.
    std::vector<Vec2d> apart = {{4, 0.02}, {4, 2}, {6, 2}, {6, 0.02}, {6, 0.02}};
    offset_touching_edges(primary, apart, 0.01);
    EXPECT_EQ(apart[0], Vec2d(4, 0.02));
    EXPECT_EQ(apart[4], Vec2d(6, 0.02));
}

TEST(SurfaceElementMerge, FailureTable)
{
    struct Row {
        const char* name;
        std::function<void(SurfaceElement&)> setup;
        std::vector<ConstraintVertex> secondary;
        const char* error;
        std::vector<const char*> logs;  // one of these is logged; empty: none of the merge's own
    };
    auto square10 = [](SurfaceElement& e) { ASSERT_TRUE(merge_boundaries(e, rect(0, 0, 10, 10), nullptr, nullptr)); };
    const std::vector<Row> rows = {
        {"empty element, polygon cannot be triangulated", [](SurfaceElement&) {},
         {vtx(0, 0), vtx(1, 0), vtx(2, 0)}, "Unable to add single, primary boundary", {}},
        {"primary plane cannot be determined",
         [](SurfaceElement& e) { e.boundaries.emplace_back(std::vector<ConstraintVertex>{vtx(0, 0), vtx(1, 0)}); },
         rect(0, 0, 1, 1), "Degenerated primary polygon", {"Could not get primary polygon plane."}},
        {"one result path, scratch triangulation fails",
         [&](SurfaceElement& e) {
             square10(e);
             ASSERT_TRUE(merge_boundaries(e, rect(4, 1, 6, 3), nullptr, nullptr));
         },
         reversed(rect(3, -1, 7, 2)), "Unable to merge secondary into primary boundary",
         {"Unable to triangulate surface. (case 1b)"}},
        {"two result paths that are not the two inputs", square10, rect(4, -1, 6, 11),
         "Separating primary boundary into two components not supported",
         {"1 to 1 correspondence: size mismatch. ", "1 to 1 correspondence: different boundaries",
          "1 to 1 correspondence: pointing multiple times to the same point.",
          "1 to 1 correspondence: corresponding point in input not found."}},
        {"two result paths, hole cannot be triangulated", square10, rect(4, 0, 6, 2),
         "Unable to triangulate this configuration.", {"Unable to triangulate surface. (case 2)"}},
        {"no result path", square10, rect(-1, -1, 11, 11),
         "Separating primary boundary into multiple components not supported", {}},
        {"three result paths", square10,
         {vtx(2, -1), vtx(3, -1), vtx(3, 11), vtx(6, 11), vtx(6, -1), vtx(7, -1), vtx(7, 12), vtx(2, 12)},
         "Separating primary boundary into multiple components not supported", {}},
    };
    const std::vector<std::string> mergeLogs = {"Unable to triangulate surface. (case 1a)",
                                                "Unable to triangulate surface. (case 1b)",
                                                "Unable to triangulate surface. (case 2)"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SurfaceElement e(0x10000);
        row.setup(e);
        const auto before = snapshot(e);
        ErrorLogCapture log;
        QString error;
        std::vector<uint64_t> map = {42};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(merge_boundaries(e, row.secondary, &error, &map));
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_EQ(error, QString(row.error));
        EXPECT_EQ(snapshot(e), before);
        EXPECT_EQ(map, std::vector<uint64_t>{42});
        if (row.logs.empty()) {
            for (const auto& text : mergeLogs)
                EXPECT_FALSE(log.has(text)) << text;
        } else {
            EXPECT_TRUE(std::any_of(row.logs.begin(), row.logs.end(), [&](const char* t) { return log.has(t); }));
        }
        // With null outputs the result is the same.
        SurfaceElement f(0x10000);
        row.setup(f);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(merge_boundaries(f, row.secondary, nullptr, nullptr));
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    }
}

TEST(SurfaceElementMerge, GridAddsAHalfAndTruncatesTowardZero)
{
    const std::vector<std::pair<double, double>> cases = {
        {1.2346, 1235},  {1.2344, 1234}, {-1.2346, -1234}, {-1.2354, -1234}, {-1.2356, -1235},
        {-5.0, -4999},   {5.0, 5000},    {-0.0004, 0},     {-0.0016, -1},    {0.0, 0},
        {0.0004, 0},     {0.0006, 1}};
    for (const auto& [c, grid] : cases)
        EXPECT_EQ(to_surface_grid(c), grid) << c;
}

TEST(SurfaceElementMerge, CoordinatesOutsideTheGridAreRefused)
{
    SurfaceElement e(0x10000);
    ASSERT_TRUE(merge_boundaries(e, rect(0, 0, 10, 10), nullptr, nullptr));
    QString error;
    EXPECT_FALSE(merge_boundaries(e, rect(1, 1, 1e300, 2), &error, nullptr));
    EXPECT_EQ(error, QString("Unable to merge secondary into primary boundary"));
    EXPECT_FALSE(merge_boundaries(e, rect(1, 1, std::nan(""), 2), &error, nullptr));
    EXPECT_EQ(e.boundaries.size(), 1u);
    EXPECT_DOUBLE_EQ(e.area, 100.0);
}

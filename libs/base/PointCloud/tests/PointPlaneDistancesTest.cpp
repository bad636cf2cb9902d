/*
 * Checks the selection of cloud points near a plane and the 2D searches among them. compute fills
 * the selection from distance, normal angle and deletion status; select_inside_polygon then
 * narrows it, and build_kd_tree prepares it for radius_search. The order matters, because
 * narrowing drops a tree built earlier. Results are reported as ids of the original cloud points.
 */
#include "PointCloud/PointPlaneDistances.h"

#include "Geometry/Plane.h"
#include "Geometry/Polygon2D.h"
#include "ToolsTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

using namespace Xol;
using namespace Xol::ToolsTest;

namespace {

// The kd-tree reads the positions in place: a copy would search the original's arrays.
static_assert(!std::is_copy_constructible_v<PointPlaneDistances> && !std::is_copy_assignable_v<PointPlaneDistances>);

// The plane is z = 0 with x and y as its axes, so a point's signed distance is its z and its plane
// position is (x, y).
PlaneFrame ground_frame()
{
    PlaneFrame frame;
    frame.set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 10, 10, true);
    return frame;
}

}  // namespace

TEST(PointPlaneDistances, AngleAndDistanceBand)
{
    const PlaneFrame frame = ground_frame();
    PointData cloud = cloud_of({Vec3f(1, 1, 0.5f), Vec3f(2, 2, -0.5f), Vec3f(3, 3, 0.2f), Vec3f(4, 4, 0.7f),
                                Vec3f(5, 5, 0.1f), Vec3f(6, 6, 0.0f)});
    cloud.request_normals();
    *cloud.normals() = {Vec3f(0, 0, 1), Vec3f(0, 0, -1), Vec3f(1, 0, 0), Vec3f(0, 0, 1), Vec3f(0, 0, 1),
                        Vec3f(0, 0, 1)};
    cloud.request_status_bits();
    (*cloud.status_bits())[4] = PointStatusDeleted;

    PointPlaneDistances ppd(&frame);
    std::vector<std::uint64_t> ids;
    // With false as last argument the normal's sign is ignored, so point 1 passes despite facing
    // down. Point 2 fails on its angle, 3 on its distance of 0.7, and 4 because it is deleted.
    ppd.compute(cloud, -0.5, 0.5, 10.0, false);  // ends of the band included
    ppd.ids(ids);
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{0, 1, 5}));
    EXPECT_EQ(ppd.distances()[1], -0.5f);
    EXPECT_EQ(ppd.positions()[0], Vec2f(1, 1));

    // Now the sign counts: point 1 is 180 degrees off and fails, while point 2 at 90 degrees
    // passes.
    ppd.compute(cloud, -0.5, 0.5, 179.0, true);  // opposite normals fail below 180
    ppd.ids(ids);
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{0, 2, 5}));

    ppd.compute(cloud, -1, 1, 90.0, false);  // cos(90) is not 0: a normal in the plane fails
    ppd.ids(ids);
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{0, 1, 3, 5}));

    PointData no_normals = cloud_of({Vec3f(0, 0, 0)});
    // A cloud without normals selects nothing, and the four results of the previous call are gone
    // too.
    ppd.compute(no_normals, -1, 1, 90.0, false);
    EXPECT_EQ(ppd.size(), 0u);
}

TEST(PointPlaneDistances, PolygonSelectionAndRadiusSearch)
{
    const PlaneFrame frame = ground_frame();
    std::vector<Vec3f> pts;
    // The point at grid position (i, j) gets id 10 * i + j, which the expected ids below rely on.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            pts.push_back(Vec3f(0.5f * i, 0.5f * j, 0.01f * i));
    PointData cloud = cloud_of(pts);
    cloud.request_normals();
    for (auto& n : *cloud.normals())
        n = Vec3f(0, 0, 1);

    PointPlaneDistances ppd(&frame);
    ppd.compute(cloud, -1, 1, 30.0, true);
    ASSERT_EQ(ppd.size(), 100u);
    // The stale 42 shows that a failing search also clears the output.
    std::vector<std::uint64_t> ids{42};
    {
        Xol::Testing::WarningCapture err;
        EXPECT_FALSE(ppd.radius_search(Vec2f(1, 1), 0.3f, ids));
        EXPECT_EQ(err.text(), "No kd-tree requested\n");
        EXPECT_TRUE(ids.empty());
    }

    Polygon2D square;
    for (const Vec2f& p : {Vec2f(-0.1f, -0.1f), Vec2f(1.1f, -0.1f), Vec2f(1.1f, 1.1f), Vec2f(-0.1f, 1.1f)})
        square.add_point(p);
    ppd.select_inside_polygon(square);
    // The square runs from -0.1 to 1.1, so it holds i and j from 0 to 2.
    ASSERT_EQ(ppd.size(), 9u);
    ppd.build_kd_tree();
    ASSERT_TRUE(ppd.radius_search(Vec2f(0.5f, 0.5f), 0.6f, ids));
    // Sorted because the test does not depend on the order in which the search returns its hits.
    std::sort(ids.begin(), ids.end());
    // (0.5, 0.5) and its four neighbours at 0.5; the diagonals lie at 0.707.
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 10, 11, 12, 21}));
    EXPECT_FALSE(ppd.radius_search(Vec2f(4, 4), 0.6f, ids));
    EXPECT_TRUE(ids.empty());

    Polygon2D far_away;
    for (const Vec2f& p : {Vec2f(20, 20), Vec2f(21, 20), Vec2f(21, 21)})
        far_away.add_point(p);
    ppd.select_inside_polygon(far_away);
    EXPECT_EQ(ppd.size(), 0u);
    {
        // The tree of the nine points was dropped with them: no search over stale positions.
        Xol::Testing::WarningCapture err;
        EXPECT_FALSE(ppd.radius_search(Vec2f(0.5f, 0.5f), 0.6f, ids));
        EXPECT_EQ(err.text(), "No kd-tree requested\n");
    }
    // Building a tree over an empty selection is allowed; even a radius of 100 then finds nothing.
    ppd.build_kd_tree();
    EXPECT_FALSE(ppd.radius_search(Vec2f(0, 0), 100.0f, ids));
}

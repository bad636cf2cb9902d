// The snapping search along the view ray: the nearest foot beyond the near plane, the strict
// radius test, the candidate order and the list handling.
#include "Interaction/SnappingPoints.h"
#include "Interaction/testing/PickImageFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// One row of the search table. The expected return value has no field of its own: it is true
// exactly when `expected` is not empty.
struct SnapSearchCase
{
    std::string name;
    std::vector<Vec3f> points;
    bool enabled;
    int maxCandidates;
    // Used twice by the search: for the distance of the nearest point from the ray, and for the
    // candidates around that point's foot.
    double radius;
    std::vector<int> expected;  // list indices, in candidate order
};

// Keeps the order of the input, so a position in `points` is also the list index that the
// `expected` rows refer to.
SnappingPoints::PointListPtr snap_search_list(const std::vector<Vec3f>& points)
{
    auto list = std::make_shared<SnappingPoints::PointList>();
    for (std::size_t i = 0; i < points.size(); ++i)
        list->push_back(std::make_shared<SnappingPoint>(points[i], 5, int(i)));
    return list;
}

// Camera at (0, 0, 10) looking down the z axis; near plane 0.01 in front of it.
ViewState snap_search_view()
{
    // The near plane therefore lies at z = 9.99, and a point at z = 9.995 is in front of the eye
    // but still before the plane.
    return camera_view_state(Vec3d(0, 0, 10), Vec3d(0, 0, 0), Vec3d(0, 1, 0), 60.0, 640, 480, 0.01, 100.0);
}

}  // namespace

// The ray runs down the z axis from (0, 0, 10), so the foot of a point is (0, 0, z) and its
// distance from the ray is the length of (x, y).
TEST(SnappingPoints, SearchTable)
{
    // In the row about the foot, the nearest point has its foot at (0, 0, 5). The other point is
    // only 0.25 from the ray but about 2.02 from that foot, beyond 0.3. In the last row the foot
    // is (0, 0, 5.05), with point 1 at distance 0.1 and point 0 at about 0.21, so the single place
    // goes to index 1.
    const std::vector<SnapSearchCase> cases = {
        {"snapping off", {Vec3f(0.1f, 0, 5)}, false, 1, 0.5, {}},
        {"no candidates wanted", {Vec3f(0.1f, 0, 5)}, true, 0, 0.5, {}},
        {"nearest point exactly at the radius", {Vec3f(0.5f, 0, 5)}, true, 1, 0.5, {}},
        {"nearest point just inside the radius", {Vec3f(0.5f, 0, 5)}, true, 1, 0.500001, {0}},
        {"all points behind the eye or before the near plane", {Vec3f(0.1f, 0, 11), Vec3f(0.1f, 0, 9.995f)}, true, 1,
         0.5, {}},
        {"a point on the ray behind the eye is never the nearest", {Vec3f(0, 0, 11), Vec3f(0.3f, 0, 5)}, true, 2, 0.5,
         {1}},
        {"equal distances: larger index first", {Vec3f(0.1f, 0, 5), Vec3f(-0.1f, 0, 5)}, true, 2, 0.5, {1, 0}},
        {"distances within 1e-5 count as equal", {Vec3f(0.1f, 0, 5), Vec3f(-0.10001f, 0, 5)}, true, 2, 0.5, {1, 0}},
        {"distances further apart: nearer first", {Vec3f(0.1f, 0, 5), Vec3f(-0.11f, 0, 5)}, true, 2, 0.5, {0, 1}},
        {"candidates around the nearest point's foot only", {Vec3f(0.2f, 0, 5), Vec3f(0, 0.25f, 3)}, true, 2, 0.3,
         {0}},
        {"one candidate: the nearest to the search centre", {Vec3f(0.2f, 0, 5), Vec3f(0.1f, 0, 5.05f)}, true, 1, 0.5,
         {1}},
    };
    const ViewState view = snap_search_view();
    for (const SnapSearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        SnappingPoints snapping(c.enabled, c.maxCandidates);
        snapping.set_points(snap_search_list(c.points));
        EXPECT_EQ(snapping.find_candidates(c.radius, Vec3d(0, 0, 10), Vec3d(0, 0, -1), &view), !c.expected.empty());
        std::vector<int> got;
        for (std::size_t i = 0; i < snapping.candidate_count(); ++i) got.push_back(snapping.get_candidate_index(i));
        EXPECT_EQ(got, c.expected);
        // The index and the entry of a candidate must agree, whichever accessor a caller uses.
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(snapping.get_candidate(i), snapping.get_point(std::size_t(got[i])));
    }
}

TEST(SnappingPoints, ListsAndCandidateHandling)
{
    const ViewState view = snap_search_view();
    const Vec3d o(0, 0, 10), d(0, 0, -1);
    SnappingPoints snapping(true, 3);
    EXPECT_FALSE(snapping.find_candidates(0.5, o, d, &view));  // no list
    snapping.set_points(std::make_shared<SnappingPoints::PointList>());
    EXPECT_FALSE(snapping.find_candidates(0.5, o, d, &view));  // empty list

    // All three share the foot (0, 0, 5) at distances 0.1, 0.2 and 0.3, so each is within 0.5 and
    // the order is 0, 1, 2.
    const auto list = snap_search_list({Vec3f(0.1f, 0, 5), Vec3f(0.2f, 0, 5), Vec3f(0.3f, 0, 5)});
    snapping.set_points(list);
    EXPECT_EQ(snapping.points(), list);
    EXPECT_FALSE(snapping.find_candidates(0.5, o, d, nullptr));  // no view
    ASSERT_TRUE(snapping.find_candidates(0.5, o, d, &view));
    EXPECT_EQ(snapping.candidate_count(), 3u);
    // Index 3 is one past the last candidate: the accessors answer with null or -1 instead of
    // failing.
    EXPECT_EQ(snapping.get_candidate(3), nullptr);
    EXPECT_EQ(snapping.get_candidate_index(3), -1);
    EXPECT_EQ(snapping.get_point(3), nullptr);
    // A smaller maximum cuts the candidates already found, without a new search, and the nearest
    // one stays.
    snapping.set_max_candidates(1);
    ASSERT_EQ(snapping.candidate_count(), 1u);
    EXPECT_EQ(snapping.get_candidate_index(0), 0);
    // Switching off drops the candidates at once, so the test searches again after switching back
    // on.
    snapping.set_enabled(false);
    EXPECT_EQ(snapping.candidate_count(), 0u);
    snapping.set_enabled(true);
    ASSERT_TRUE(snapping.find_candidates(0.5, o, d, &view));
    // A null list is accepted and drops both the points and the candidates that referred to them.
    snapping.set_points(nullptr);
    EXPECT_EQ(snapping.candidate_count(), 0u);
    EXPECT_EQ(snapping.get_point(0), nullptr);
    EXPECT_FALSE(snapping.find_candidates(0.5, o, d, &view));
}

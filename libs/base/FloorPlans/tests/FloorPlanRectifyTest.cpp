// The staged rectification of a plan: a two-room plan whose measured walls are turned by 2
// degrees with up to 1 cm of noise is straightened by axis and right-angle constraints, and an
// iteration limit of 0 brings back the measured positions exactly.

#include "FloorPlanDrawingFixture.h"
#include "FloorPlanRectifyDistort.h"
#include "FloorPlanTestSupport.h"

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/RectifierConstraints.h"
#include "FloorPlans/RectifierGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace Xol {
namespace {

constexpr double kRectifyPi = 3.14159265358979323846;

// Smallest angle in degrees between the edge and an axis.
double rectify_test_axis_deviation(const Vec3d& d)
{
    const double a = std::atan2(std::abs(d[1]), std::abs(d[0])) * 180 / kRectifyPi;
    return std::min(a, 90 - a);
}

struct FloorPlanRectifyFixture : ::testing::Test {
    // The plan's scene needs the application before the fixture is made.
    static void SetUpTestSuite() { floor_plan_test_app(); }

    FloorPlan plan;
    FPMergedModel merged;

    void SetUp() override
    {
        plan.m_floorModel = floor_drawing_two_rooms();
        plan.m_floorModel->build_merged_model(merged);
        ASSERT_TRUE(floor_rectify_distort(*plan.m_floorModel, merged, 2.0, 17));
        plan.m_floorModel->build_merged_model(merged);
    }

    // Axis and right-angle proposals for every wall edge of layout and sections.
    void add_axis_constraints()
    {
        FloorPlan::ConstraintList proposals;
        ::testing::internal::CaptureStdout();
        add_directional_constraints(proposals, merged, *plan.m_floorModel, 5.0, 0.05 * 0.05, 1000);
        add_orthogonal_constraints(proposals, merged, *plan.m_floorModel, 5.0, 1000);
        ::testing::internal::GetCapturedStdout();
        ASSERT_GT(proposals.size(), 20u);
        for (const auto& c : proposals)
            plan.add_user_constraint(c);
    }

    void expect_measured_positions(bool rectifiedMode)
    {
        EXPECT_EQ(plan.m_floorModel->use_rectified_positions(), rectifiedMode);
        for (auto vh : merged.vertices()) {
            const Vec3d measured = merged.property(merged.unrectified_handle(), vh);
            EXPECT_EQ(merged.point(vh), measured) << vh.idx();
            const auto& link = merged.vertex_link(vh);
            const RectifyableMesh* source = plan.m_floorModel->getMesh(link);
            ASSERT_TRUE(source);
            EXPECT_EQ(source->point(OpenMesh::VertexHandle(link.index)), measured) << vh.idx();
        }
    }
};

TEST_F(FloorPlanRectifyFixture, WallsTurnBackToTheAxesAndZeroIterationsRestoreTheMeasurement)
{
    add_axis_constraints();
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(plan.rectify(merged, 500));
    const std::string out = ::testing::internal::GetCapturedStdout();

    // Every stage ran in order, each named on a line, then the summary.
    std::size_t at = 0;
    for (const std::string& banner :
         {"Rectify Layer == 0\n", "Rectify Layer >= 1\n", "Rectify Section 0\n", "Rectify Section 1\n",
          "Rectify Section 2\n", "Rectified after: "}) {
        const std::size_t found = out.find(banner, at);
        ASSERT_NE(found, std::string::npos) << banner;
        at = found + banner.size();
    }
    EXPECT_TRUE(plan.m_floorModel->use_rectified_positions());

    // Walls of the layout and of every section lie on the axes again; their corners are right
    // angles. Stairs (layer 1) and sections moved as well.
    int walls = 0, moved = 0;
    std::set<int> movedSections;
    for (auto eh : merged.edges()) {
        const auto hh = merged.halfedge_handle(eh, 0);
        const Vec3d d = merged.point(merged.to_vertex_handle(hh)) - merged.point(merged.from_vertex_handle(hh));
        if (!plan.m_floorModel->is_boundary_edge(merged, eh.idx()) || d.norm() < 0.5)
            continue;
        ++walls;
        EXPECT_LT(rectify_test_axis_deviation(d), 0.1) << eh.idx();
    }
    EXPECT_GT(walls, 20);
    for (auto vh : merged.vertices()) {
        const Vec3d measured = merged.property(merged.unrectified_handle(), vh);
        if ((merged.point(vh) - measured).norm() > 0.01) {
            ++moved;
            movedSections.insert(merged.vertex_link(vh).section);
        }
    }
    EXPECT_GT(moved, 10);
    EXPECT_EQ(movedSections, (std::set<int>{-1, 0, 1, 2}));

    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(plan.rectify(merged, 0));
    ::testing::internal::GetCapturedStdout();
    expect_measured_positions(true);
}

TEST_F(FloorPlanRectifyFixture, WithoutConstraintsOrModelNothingIsSolved)
{
    add_axis_constraints();
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(plan.rectify(merged, 200));
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(plan.m_floorModel->use_rectified_positions());

    // Clearing the constraints resets the rectification: false, the measurement shows again.
    plan.clear_user_constraints();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(plan.rectify(merged, 200));
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("Rectify"), std::string::npos);
    expect_measured_positions(false);

    FloorPlan empty;
    EXPECT_FALSE(empty.rectify(merged, 200));
}

TEST_F(FloorPlanRectifyFixture, LaterStagesKeepTheLayoutTheyLock)
{
    // One positional constraint on a ground-layout vertex, one on the stairs (layer 1) and one
    // in section 1: each is met in its own stage and kept by the later ones, which lock it or
    // leave it out.
    int ground = -1, stairs = -1, section1 = -1;
    for (auto vh : merged.vertices()) {
        const auto& link = merged.vertex_link(vh);
        if (link.area == -1 && ground < 0 && plan.m_floorModel->vertex_layer_id(link.index).value == 0)
            ground = vh.idx();
        if (link.area == -1 && stairs < 0 && plan.m_floorModel->vertex_layer_id(link.index).value == 1)
            stairs = vh.idx();
        if (link.section == 1 && section1 < 0)
            section1 = vh.idx();
    }
    ASSERT_GE(ground, 0);
    ASSERT_GE(stairs, 0);
    ASSERT_GE(section1, 0);
    const auto position = [&](int v) { return merged.point(OpenMesh::VertexHandle(v)); };
    const Vec3d g = position(ground), st = position(stairs), s1 = position(section1);
    using Positional = FloorPlanRectifier::PositionalConstraint;
    plan.add_user_constraint(std::make_shared<Positional>(1000.0, g[0] + 0.2, g[1], ground));
    plan.add_user_constraint(std::make_shared<Positional>(1000.0, st[0], st[1] + 0.2, stairs));
    plan.add_user_constraint(std::make_shared<Positional>(1000.0, s1[0] - 0.2, s1[1], section1));

    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(plan.rectify(merged, 200));
    ::testing::internal::GetCapturedStdout();
    EXPECT_NEAR((position(ground) - Vec3d(g[0] + 0.2, g[1], g[2])).norm(), 0.0, 1e-3);
    EXPECT_NEAR((position(stairs) - Vec3d(st[0], st[1] + 0.2, st[2])).norm(), 0.0, 1e-3);
    EXPECT_NEAR((position(section1) - Vec3d(s1[0] - 0.2, s1[1], s1[2])).norm(), 0.0, 1e-3);
    // Sections 0 and 2 had no constraint: their stages found nothing to do.
    for (auto vh : merged.vertices()) {
        const int section = merged.vertex_link(vh).section;
        if (section == 0 || section == 2)
            EXPECT_EQ(merged.point(vh), merged.property(merged.unrectified_handle(), vh)) << vh.idx();
    }
}

}  // namespace
}  // namespace Xol

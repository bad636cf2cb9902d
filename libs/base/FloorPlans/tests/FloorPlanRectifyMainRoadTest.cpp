// The road of an automatic rectification: a small building modelled 2 degrees off the axes
// runs through the full 3-D model into a plan, whose measured positions then get up to 1 cm of
// noise; the automatic constraints and the staged solve bring every wall back onto the axes with
// right corners, and an iteration limit of 0 gives back the measurement exactly.

#include "FloorPlanRectifyDistort.h"
#include "FloorPlanTestSupport.h"
#include "GeneratorBox.h"

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/FloorPlanGenerator.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanIntegrator.h"
#include "FloorPlans/FloorPlanPickConstraints.h"
#include "FloorPlans/RectifierConstraints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Xol {
namespace {

constexpr double kRectifyRoadPi = 3.14159265358979323846;
constexpr double kRectifyRoadTurn = 2.0;

// Degrees between the direction and the nearer axis.
double rectify_road_axis_deviation(const Vec3d& d)
{
    const double a = std::atan2(std::abs(d[1]), std::abs(d[0])) * 180 / kRectifyRoadPi;
    return std::min(a, 90 - a);
}

TEST(FloorPlanRectifyMainRoad, TurnedNoisyBuildingComesBackOntoTheAxes)
{
    ASSERT_TRUE(floor_plan_test_app());
    GeneratorSingleThread singleThread;
    GeneratorBuilding building(kRectifyRoadTurn);

    FloorModel3D full(&building.elements);
    int code = -1;
    PlaneFrame ground;
    ground.set_frame_from_axes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
    auto model = std::make_shared<FloorModel2D>(ground);
    FloorPlanIntegrator integrator(&full, model.get());
    ::testing::internal::CaptureStdout();
    const bool integrated = init_full_model(full, building.rooms(), building.balconies(), building.stairs, code) &&
                            integrator.init_floor_model();
    if (integrated) {
        integrator.integrate_doors();
        integrator.integrate_windows();
        integrator.integrate_stairs();
        integrator.init_point_positions();
    }
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(integrated);
    ASSERT_EQ(model->m_architecturalInfos.size(), 16u) << "areas, door, windows and steps";
    int groundWindows = 0;
    for (const auto& info : model->m_architecturalInfos)
        groundWindows += info.m_elementType == kFPWindow && info.layer_id() == 0;
    EXPECT_EQ(groundWindows, 3) << "the wall window and both ground windows";
    ASSERT_EQ(model->m_areaProperties.size(), 3u);

    FloorPlan plan;
    plan.m_floorModel = model;
    FPMergedModel merged;
    model->build_merged_model(merged);
    ASSERT_TRUE(floor_rectify_distort(*model, merged, 0.0, 29));
    model->build_merged_model(merged);

    // The layout's walls before: about 2 degrees off the axes.
    const auto walls = [&](bool layoutOnly) {
        std::vector<std::pair<int, Vec3d>> out;
        for (auto eh : merged.edges()) {
            if (layoutOnly && merged.edge_link(eh).area != -1)
                continue;
            const auto hh = merged.halfedge_handle(eh, 0);
            const Vec3d d = merged.point(merged.to_vertex_handle(hh)) - merged.point(merged.from_vertex_handle(hh));
            if (model->is_boundary_edge(merged, eh.idx()) && d.norm() > 0.5)
                out.emplace_back(eh.idx(), d);
        }
        return out;
    };
    for (const auto& [edge, d] : walls(true))
        EXPECT_GT(rectify_road_axis_deviation(d), 0.5) << edge;

    ::testing::internal::CaptureStdout();
    const auto constraints = auto_rectify_constraints(merged, *model);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Adding coincident 0, 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Adding coincident 1, 2\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Adding parallel constraint "), std::string::npos) << log;
    for (const auto& c : constraints)
        plan.add_user_constraint(c);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(plan.rectify(merged, 1000));
    ::testing::internal::GetCapturedStdout();

    // Every wall of the layout and of the sections lies within 0.1 degrees of an axis.
    const auto straight = walls(false);
    EXPECT_GT(straight.size(), 30u);
    for (const auto& [edge, d] : straight)
        EXPECT_LT(rectify_road_axis_deviation(d), 0.1) << edge << " " << merged.edge_link(merged.edge_handle(edge)).area;
    // Corners between two walls meet within 0.1 degrees of a right angle.
    int corners = 0;
    for (auto vh : merged.vertices()) {
        std::vector<Vec3d> out;
        for (auto voh = merged.cvoh_iter(vh); voh.is_valid(); ++voh) {
            const Vec3d d = merged.point(merged.to_vertex_handle(*voh)) - merged.point(vh);
            if (model->is_boundary_edge(merged, merged.edge_handle(*voh).idx()) && d.norm() > 0.5)
                out.push_back(d.normalized());
        }
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t j = i + 1; j < out.size(); ++j) {
                const double degrees = std::acos(std::clamp(out[i] | out[j], -1.0, 1.0)) * 180 / kRectifyRoadPi;
                if (degrees > 45 && degrees < 135) {
                    ++corners;
                    EXPECT_NEAR(degrees, 90.0, 0.1) << vh.idx();
                }
            }
    }
    EXPECT_GE(corners, 12);

    // No iterations: every merged vertex and its source show the measurement again.
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(plan.rectify(merged, 0));
    ::testing::internal::GetCapturedStdout();
    for (auto vh : merged.vertices()) {
        const Vec3d measured = merged.property(merged.unrectified_handle(), vh);
        EXPECT_EQ(merged.point(vh), measured) << vh.idx();
        const auto& link = merged.vertex_link(vh);
        const RectifyableMesh* source = model->getMesh(link);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->point(OpenMesh::VertexHandle(link.index)), measured) << vh.idx();
    }
}

}  // namespace
}  // namespace Xol

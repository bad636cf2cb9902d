#pragma once
// The floor-plan tests' application object and plan: two rooms side by side (0..4 x 0..3 and
// 4..7 x 0..3) and a door, with two measurements and contour points.

#include "FloorPlans/FloorModel2DBuilder.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanItems.h"
#include "Utils/tests/StreamCapture.h"
#include "Utils/tests/TestApp.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Xol {

// The widget application; false when another test made an application object of another kind.
inline bool floor_plan_test_app()
{
    return Testing::widget_app() != nullptr;
}

// The result of call() with its standard output and error dropped.
template <class Call>
auto floor_plan_test_quietly(Call&& call)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto result = call();
    ::testing::internal::GetCapturedStdout();
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    return result;
}

inline int floor_plan_test_vertex(const TriMeshd& mesh, double x, double y)
{
    for (auto vh : mesh.vertices())
        if (std::abs(mesh.point(vh)[0] - x) < 1e-9 && std::abs(mesh.point(vh)[1] - y) < 1e-9)
            return vh.idx();
    return -1;
}

inline std::shared_ptr<FloorModel2D> floor_plan_test_model()
{
    FloorModel2DBuilder builder;
    builder.add_room(0, 0, 4, 3);
    builder.add_room(4, 0, 7, 3);
    builder.add_door(1, 3, 2, 3.2);
    return builder.build();
}

// The model, a point-to-point measurement along the bottom wall of the first room (offset
// -0.6) and a point-to-line measurement from (7, 3) to the line of the left wall.
inline void floor_plan_test_fill(FloorPlan& plan)
{
    plan.m_floorModel = floor_plan_test_model();
    const TriMeshd& mesh = plan.m_floorModel->mesh();
    auto pp = std::make_shared<FloorPlan::PointPointMeasurement>(&plan.m_scene, floor_plan_test_vertex(mesh, 0, 0),
                                                                 floor_plan_test_vertex(mesh, 4, 0));
    pp->m_offset = -0.6;
    int left = -1;
    const int a = floor_plan_test_vertex(mesh, 0, 0), d = floor_plan_test_vertex(mesh, 0, 3);
    for (auto hh : mesh.halfedges())
        if (mesh.from_vertex_handle(hh).idx() == a && mesh.to_vertex_handle(hh).idx() == d)
            left = hh.idx();
    auto pl = std::make_shared<FloorPlan::PointLineMeasurement>(&plan.m_scene, floor_plan_test_vertex(mesh, 7, 3), left);
    pl->m_offset = 0.4;
    plan.m_measurements = {pp, pl};
}

}  // namespace Xol

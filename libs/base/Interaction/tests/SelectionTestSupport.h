#pragma once
// Random clouds and random cleanup steps of every selection kind, and a literal evaluation
// of the steps to compare the optimised application with. Shared by the tests and the
// benchmarks.

#include "Interaction/SelectionOps.h"
#include "PointCloud/PointData.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace Xol::SelectionTest {

// n points uniform in [-10, 10]^3 with labels -1 .. 9 and capture positions from four poses
// (every point names one through "PoseIndices").
inline std::unique_ptr<PointData> random_cloud(size_t n, unsigned seed)
{
    auto cloud = std::make_unique<PointData>();
    cloud->request_points();
    cloud->resize(n);
    int labels = -1;
    cloud->add_property<int>(labels, "Labels");
    cloud->trajectory().clear();
    for (int k = 0; k < 4; ++k) {
        Pose pose;
        pose.position = Vec3d(k % 2 ? 12.0 : -12.0, k / 2 ? 12.0 : -12.0, 3.0);
        cloud->trajectory().add_pose(pose);
    }
    cloud->ensure_pose_indices();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    std::uniform_int_distribution<int> label(-1, 9);
    std::uniform_int_distribution<unsigned> pose(0, 3);
    for (size_t i = 0; i < n; ++i) {
        (*cloud->points())[i] = Vec3f(coord(rng), coord(rng), coord(rng));
        (*cloud->labels())[i] = label(rng);
        (*cloud->pose_indices())[i] = pose(rng);
    }
    return cloud;
}

// One operation of a random kind (1..6) with parameters that select a fair share of the
// cloud above.
inline std::shared_ptr<SelectionBase> random_operation(std::mt19937& rng, int kind)
{
    std::uniform_real_distribution<float> coord(-8.0f, 8.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::bernoulli_distribution coin(0.5);
    std::bernoulli_distribution mostly(0.8);
    // Clip planes trim (intersection); unions mostly add the inside, so that a step selects a
    // part of the cloud rather than nearly all of it.
    const int op = kind != 3 && coin(rng) ? SelectionBase::Union : SelectionBase::Intersection;
    const bool inside = op == SelectionBase::Union ? mostly(rng) : coin(rng);
    switch (kind) {
    case 1: {
        // Orthographic view from above: x and y scaled into the device square, z kept inside.
        const float projection[16] = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0.05f, 0, 0, 0, 0, 1};
        Polygon2D screen;
        const float cx = 500.0f + 40.0f * coord(rng), cy = 500.0f + 40.0f * coord(rng);
        for (int k = 0; k < 7; ++k) {
            const float a = static_cast<float>(k) * 0.8975979f;
            const float r = 150.0f + 100.0f * unit(rng);
            screen.add_point(Vec2f(cx + r * std::cos(a), cy + r * std::sin(a)));
        }
        return std::make_shared<ScreenLassoSelection>(screen, projection, 1000, 1000, inside, op);
    }
    case 2: return std::make_shared<SphereSelection>(Vec3f(coord(rng), coord(rng), coord(rng)), 4.0f + 2.0f * unit(rng), inside,
                                                 op);
    case 3:
        return std::make_shared<ClipPlaneSelection>(Vec3f(coord(rng), coord(rng), coord(rng)),
                                                    Vec3f(unit(rng), unit(rng), unit(rng) + 0.01f), inside, op);
    case 4: {
        Polygon2D polygon;
        for (int k = 0; k < 5; ++k) {
            const float a = static_cast<float>(k) * 1.2566371f;
            polygon.add_point(Vec2f(6.0f * std::cos(a), 6.0f * std::sin(a)));
        }
        return std::make_shared<ExtrudedPolygonSelection>(Vec3f(coord(rng), coord(rng), -8.0f), Vec3f(1, unit(rng), 0),
                                                          Vec3f(unit(rng), 1, 0.1f), polygon, 12.0f, inside, op);
    }
    case 5: return std::make_shared<LabelSelection>(std::uniform_int_distribution<int>(-1, 9)(rng), inside, op);
    default: {
        Polygon3D polygon;
        const float x = coord(rng), y = coord(rng), z = coord(rng);
        polygon.add_point(Vec3f(x - 4, y - 4, z));
        polygon.add_point(Vec3f(x + 4, y - 4, z));
        polygon.add_point(Vec3f(x + 4, y + 4, z + 1));
        polygon.add_point(Vec3f(x - 4, y + 4, z + 1));
        return std::make_shared<OcclusionPolygonSelection>(polygon, coin(rng), inside, op, 0.05);
    }
    }
}

// `steps` finished steps of `perStep` operations of mixed kinds (kind 1 + (k % 6) rotating).
// With `unionOnly` every operation is an inside union, so the early exit applies.
inline SelectionOpsList random_steps(size_t steps, size_t perStep, unsigned seed, bool unionOnly = false)
{
    std::mt19937 rng(seed);
    SelectionOpsList list;
    int kind = 0;
    for (size_t s = 0; s < steps; ++s) {
        SelectionOps ops;
        for (size_t k = 0; k < perStep; ++k) {
            auto op = random_operation(rng, 1 + (kind++ % 6));
            if (unionOnly) {
                op->set_operator(SelectionBase::Union);
                op->set_inside(true);
            }
            ops.operations.push_back(op);
        }
        ops.normalize();
        ops.timestamp = 1000 + static_cast<std::int64_t>(s);
        list.append(ops);
    }
    return list;
}

// The list's result computed literally: every operation tested, no early exit.
inline bool literal_evaluate(const SelectionOps& ops, const SelectionDataInterfaceBase& point)
{
    bool r = !ops.operations.front()->inside();
    for (const auto& op : ops.operations) {
        const bool b = op->isInside(point);
        const bool x = op->inside() ? b : !b;
        r = op->selection_operator() == SelectionBase::Union ? (r || x) : (r && x);
    }
    return r;
}

}  // namespace Xol::SelectionTest

#pragma once
// Measured positions for the rectification tests and benchmarks: every mesh of a plan that the
// merged model joins (its own and the merged room sections) turned about the origin with noise.

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"

#include <cmath>
#include <random>
#include <set>
#include <utility>

namespace Xol {

// Turns every vertex by `degrees` about the origin and moves it by up to 0.5 cm in a random
// direction (up to 1 cm between two vertices); the result is stored as both positions. False
// when a link of the merged model names no mesh.
inline bool floor_rectify_distort(FloorModel2D& model, const FPMergedModel& merged, double degrees, unsigned seed)
{
    constexpr double pi = 3.14159265358979323846;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> angle(0.0, 2 * pi), radius(0.0, 0.005);
    const double c = std::cos(degrees * pi / 180), s = std::sin(degrees * pi / 180);
    std::set<std::pair<int, int>> done;
    for (auto vh : merged.vertices()) {
        const auto& link = merged.vertex_link(vh);
        if (!done.insert({link.area, link.section}).second)
            continue;
        RectifyableMesh* mesh = model.getMesh(link);
        if (!mesh)
            return false;
        for (auto v : mesh->vertices()) {
            const Vec3d p = mesh->point(v);
            const double a = angle(random), r = radius(random);
            mesh->set_point(v, Vec3d(c * p[0] - s * p[1] + r * std::cos(a), s * p[0] + c * p[1] + r * std::sin(a), p[2]));
        }
        mesh->store_point_positions();
    }
    return true;
}

}  // namespace Xol

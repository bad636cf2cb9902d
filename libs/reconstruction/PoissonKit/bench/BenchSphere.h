#pragma once
// The sphere of the kit's benchmarks: sample i of `count` (seed 1) lies on the sphere of radius
// 0.25 about the unit cube's centre, with its unit outward normal.
#include "PoissonKit/VertexTypes.h"

#include <cmath>
#include <random>

namespace Xol::prkit::bench {

template <class F>
void for_each_sphere_sample(int count, F&& f)
{
    std::mt19937 rng(1);
    std::normal_distribution<float> g;
    for (int i = 0; i < count; ++i)
    {
        Point<float, 3> n{};
        n[0] = g(rng), n[1] = g(rng), n[2] = g(rng);
        n /= std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        Point<float, 3> p = n * 0.25f;
        for (int d = 0; d < 3; ++d)
            p[d] += 0.5f;
        f(p, n);
    }
}

}  // namespace Xol::prkit::bench

// The rectifier at the sizes of a large floor: 30 rooms of jittered grids in one merged mesh,
// the first k vertices free and the rest locked, with direction, orthogonal and positional
// constraints on every room and the Laplace term; time per Levenberg-Marquardt iteration (goal
// at most 100 ms at k = 1000). And the Jacobian assembly of 10,000 constraints (goal 2 ms).
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/RectifierConstraints.h"

#include "FloorBenchGrid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <sstream>

using namespace Xol;
using Rect = FloorPlanRectifier;

namespace {

constexpr int kRectifierBenchRooms = 30;
constexpr int kRectifierBenchCells = 6;  // 7 x 7 vertices per room

FloorModel2D rectifier_bench_model() {
    PlaneFrame ground;
    ground.set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 100, 100, false);
    FloorModel2D model(ground);
    model.init_properties();
    return model;
}

// The merged mesh (links left at the floor model's own mesh, index -1: nothing is written
// back) with jittered measured positions, and constraints on the room outlines.
void rectifier_bench_layout(FPMergedModel& merged, Rect::ConstraintList& constraints) {
    const int side = kRectifierBenchCells + 1;
    for (int r = 0; r < kRectifierBenchRooms; ++r)
        floor_bench_grid(merged, kRectifierBenchCells, 0.01 * (side + 1) * (r % 6), 0.01 * (side + 1) * (r / 6), 0);
    for (auto vh : merged.vertices()) {
        const double v = vh.idx();
        merged.point(vh) += Vec3d(0.001 * std::sin(1.7 * v), 0.001 * std::cos(2.3 * v), 0);
    }
    merged.store_point_positions();
    for (int r = 0; r < kRectifierBenchRooms; ++r) {
        const int base = r * side * side;
        auto at = [&](int i, int j) { return base + j * side + i; };
        for (int i = 0; i + 1 < side; ++i) {
            constraints.push_back(std::make_shared<Rect::DirectionConstraint>(1000, 1, 0, at(i, 0), at(i + 1, 0)));
            constraints.push_back(
                std::make_shared<Rect::DirectionConstraint>(1000, 1, 0, at(i, side - 1), at(i + 1, side - 1)));
            constraints.push_back(std::make_shared<Rect::DirectionConstraint>(1000, 0, 1, at(0, i), at(0, i + 1)));
            constraints.push_back(
                std::make_shared<Rect::DirectionConstraint>(1000, 0, 1, at(side - 1, i), at(side - 1, i + 1)));
        }
        constraints.push_back(std::make_shared<Rect::OrthogonalConstraint>(1000, at(0, 0), at(1, 0), at(0, 0), at(0, 1)));
        constraints.push_back(std::make_shared<Rect::LengthConstraint>(10, 0.0036, at(0, 0), at(side - 1, 0)));
        constraints.push_back(std::make_shared<Rect::PositionalConstraint>(1, 0.01 * (side + 1) * (r % 6),
                                                                           0.01 * (side + 1) * (r / 6), at(0, 0)));
    }
}

void BM_RectifierIteration(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    FloorModel2D model = rectifier_bench_model();
    FPMergedModel merged;
    Rect::ConstraintList constraints;
    rectifier_bench_layout(merged, constraints);
    std::vector<uint8_t> states(merged.n_vertices(), Rect::Locked);
    for (int v = 0; v < k && v < static_cast<int>(merged.n_vertices()); ++v) states[v] = Rect::Free;
    const int iterations = 10;
    std::ostringstream sink;
    auto* old = std::cout.rdbuf(sink.rdbuf());
    Rect rectifier(merged);
    rectifier.add_constraints(constraints);
    rectifier.set_laplace_weight(0.01);
    rectifier.set_vertex_states(states);
    for (auto _ : state) {
        rectifier.solve(model, iterations);
        sink.str({});
    }
    std::cout.rdbuf(old);
    // Seconds per Levenberg-Marquardt iteration (each solve runs the full count: the steps are
    // accepted, the tolerances far below what is reached).
    state.counters["per_lm_iteration"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * iterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["free_vertices"] = static_cast<double>(rectifier.free_vertices().size());
}
BENCHMARK(BM_RectifierIteration)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RectifierJacobianAssembly(benchmark::State& state) {
    FloorModel2D model = rectifier_bench_model();
    FPMergedModel merged;
    floor_bench_grid(merged, 70, 0, 0, 0);  // 5041 vertices
    merged.store_point_positions();
    const int side = 71;
    Rect::ConstraintList constraints;
    for (int c = 0; constraints.size() < 10000; ++c) {
        const int v = (c * 37) % (side * (side - 1) - 1);
        switch (c % 4) {
        case 0: constraints.push_back(std::make_shared<Rect::DirectionConstraint>(1, 1, 0, v, v + 1)); break;
        case 1: constraints.push_back(std::make_shared<Rect::OrthogonalConstraint>(1, v, v + 1, v, v + side)); break;
        case 2: constraints.push_back(std::make_shared<Rect::ParallelConstraint>(1, v, v + 1, v + side, v + side + 1)); break;
        default: constraints.push_back(std::make_shared<Rect::CoincidentConstraint>(1, v, v + side)); break;
        }
    }
    std::ostringstream sink;
    auto* old = std::cout.rdbuf(sink.rdbuf());
    Rect rectifier(merged);
    rectifier.add_constraints(constraints);
    rectifier.solve(model, 0);  // sets up the free-index map and the positions
    std::cout.rdbuf(old);
    Eigen::VectorXd x(2 * static_cast<Eigen::Index>(merged.n_vertices()));
    for (auto vh : merged.vertices()) {
        x[2 * vh.idx()] = merged.point(vh)[0];
        x[2 * vh.idx() + 1] = merged.point(vh)[1];
    }
    Rect::Matrix J;
    for (auto _ : state) {
        rectifier.jacobian(x, J);
        benchmark::DoNotOptimize(J.nonZeros());
    }
}
BENCHMARK(BM_RectifierJacobianAssembly)->Unit(benchmark::kMillisecond);

}  // namespace

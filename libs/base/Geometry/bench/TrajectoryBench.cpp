/*
 * Measures two operations on a synthetic trajectory: finding the pose for each of many timestamps,
 * and parsing serialized bytes back into poses. The poses lie on a straight line, 0.01 apart in
 * time.
 */
#include "Geometry/TrajectoryTools.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <vector>

using namespace Xol;

namespace {

Trajectory timed_trajectory(std::size_t poses)
{
    Trajectory trajectory;
    for (std::size_t i = 0; i < poses; ++i) {
        Pose pose;
        pose.timestamp = 0.01 * double(i);
        pose.position = Vec3d(double(i), 0, 0);
        trajectory.add_pose(pose);
    }
    return trajectory;
}

// Nearest pose of every point of a mobile scan: one binary search per point, in parallel.
void BM_CaptureOrigins(benchmark::State& state)
{
    const Trajectory trajectory = timed_trajectory(static_cast<std::size_t>(state.range(1)));
    const double span = trajectory[trajectory.size() - 1].timestamp;
    std::vector<double> times(static_cast<std::size_t>(state.range(0)));
    // i / size stays below 1, so the times rise through the trajectory's span without reaching its
    // end: 100000 poses give a span of 999.99.
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = span * double(i) / double(times.size());
    std::vector<uint32_t> indices(times.size());

    std::ostringstream sink;
    // Console text goes to a local stream during the loop, and is emptied each iteration so that
    // it can't grow.
    std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        TrajectoryTools::capture_origins(trajectory, times.data(), indices.data(), times.size());
        benchmark::DoNotOptimize(indices.data());
        sink.str({});
    }
    // The old buffer must return before sink is destroyed, or std::cout would keep a dangling
    // pointer.
    std::cout.rdbuf(saved);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The first argument is the number of query times, the second the number of poses.
BENCHMARK(BM_CaptureOrigins)->Args({1000000, 100000})->Args({10000000, 1000000})->Unit(benchmark::kMillisecond);

// ".traj" image of a long trajectory read back into poses.
void BM_ParseTrajectory(benchmark::State& state)
{
    std::vector<uint8_t> bytes;
    timed_trajectory(static_cast<std::size_t>(state.range(0))).serialize(bytes);
    Trajectory trajectory;
    for (auto _ : state) {
        trajectory.parse(bytes);
        benchmark::DoNotOptimize(trajectory.poses().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseTrajectory)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

// The floor-plan contour points of 50 rooms (a 10 x 5 grid of 4 m x 3 m rooms with sections
// at 1.0, 2.0 and 2.2 m) from 10 million points on the rooms' walls, with one and with two
// threads (one section per thread).
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "FloorPlans/FloorModel2DBuilder.h"
#include "FloorPlans/FloorPlan.h"
#include "PointCloud/PointData.h"
#include "Processing/SketchJobs.h"
#include "Utils/tests/TestApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <omp.h>

#include <cmath>
#include <iostream>
#include <streambuf>
#include <vector>

using namespace Xol;

namespace {

constexpr int kContourBenchColumns = 10;
constexpr int kContourBenchRows = 5;
constexpr double kContourBenchWidth = 4.0;
constexpr double kContourBenchDepth = 3.0;
constexpr double kContourBenchHeight = 2.6;
constexpr std::size_t kContourBenchPoints = 10'000'000;

// Drops everything written to it, from any number of threads.
class ContourBenchNullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void contourBenchApp()
{
    Xol::Testing::widget_app();
}

std::shared_ptr<FloorModel2D> contourBenchModel()
{
    FloorModel2DBuilder builder;
    for (int j = 0; j < kContourBenchRows; ++j)
        for (int i = 0; i < kContourBenchColumns; ++i)
            builder.add_room(i * kContourBenchWidth, j * kContourBenchDepth, (i + 1) * kContourBenchWidth,
                             (j + 1) * kContourBenchDepth);
    return builder.build();
}

// Points on a regular grid over every wall of the grid (the shared walls once), normals
// across the wall.
void contourBenchWalls(PointData& points)
{
    const double xs = kContourBenchColumns * kContourBenchWidth;
    const double ys = kContourBenchRows * kContourBenchDepth;
    const double wallArea = ((kContourBenchRows + 1) * xs + (kContourBenchColumns + 1) * ys) * kContourBenchHeight;
    const double step = std::sqrt(wallArea / double(kContourBenchPoints));
    std::vector<Vec3f> positions, normals;
    positions.reserve(kContourBenchPoints + kContourBenchPoints / 10);
    normals.reserve(positions.capacity());
    auto wall = [&](double x0, double y0, double x1, double y1, const Vec3f& normal) {
        const double length = std::hypot(x1 - x0, y1 - y0);
        const int n = int(length / step);
        const int m = int(kContourBenchHeight / step);
        for (int a = 0; a <= n; ++a)
            for (int b = 0; b <= m; ++b) {
                const double t = double(a) / n;
                positions.push_back(
                    Vec3f(float(x0 + t * (x1 - x0)), float(y0 + t * (y1 - y0)), float(b * step)));
                normals.push_back(normal);
            }
    };
    for (int j = 0; j <= kContourBenchRows; ++j)
        wall(0, j * kContourBenchDepth, xs, j * kContourBenchDepth, Vec3f(0, 1, 0));
    for (int i = 0; i <= kContourBenchColumns; ++i)
        wall(i * kContourBenchWidth, 0, i * kContourBenchWidth, ys, Vec3f(1, 0, 0));
    points.request_points();
    points.request_normals();
    points.resize(positions.size());
    *points.points() = std::move(positions);
    *points.normals() = std::move(normals);
}

void BM_FloorPlanContours(benchmark::State& state)
{
    contourBenchApp();
    static FloorPlan plan;
    static CloudObject cloud(QStringLiteral("contourbench"));
    if (!plan.m_floorModel) {
        plan.m_floorModel = contourBenchModel();
        contourBenchWalls(cloud.create_splat_data()->points);
    }
    const int threads = int(state.range(0));
    omp_set_num_threads(threads);
    ContourBenchNullBuffer sink;
    std::streambuf* old = std::cout.rdbuf(&sink);
    FloorPlanContourLists contours;
    for (auto _ : state) {
        computeFloorPlanContours(plan, cloud, {}, 0.005, nullptr, contours);
        benchmark::DoNotOptimize(contours);
    }
    std::cout.rdbuf(old);
    state.counters["rooms"] = double(floorPlanRoomCount(plan));
    state.counters["points"] = double(cloud.splat_data()->points.size());
    state.counters["contour_points"] =
        double(contours[0].size() + contours[1].size() + contours[2].size());
}
BENCHMARK(BM_FloorPlanContours)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Slab clipping and projection into sketches, the out-of-core clipping, and the footprint
// tracer on a floor-plan sized slab.
#include "SurfaceReconstruction/FootprintTracer.h"
#include "SurfaceReconstruction/SplatCloudIntersection.h"

#include "Data/Sketch2D.h"
#include "Image/ProgressBase.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

using namespace Xol;

namespace {

// Swallows the console output of the measured calls.
class Silence
{
public:
    Silence() : m_old(std::cout.rdbuf(m_sink.rdbuf())) {}
    ~Silence() { std::cout.rdbuf(m_old); }

private:
    std::ostringstream m_sink;
    std::streambuf* m_old;
};

// A progress sink that shows nothing.
class QuietProgress : public ProgressBase
{
public:
    bool start(std::uint64_t, std::uint64_t, const std::string&) override { return true; }
    bool set_value(std::uint64_t) override { return true; }
};

SplatCloudIntersection::Intersection horizontal_slab(double z, double half)
{
    SplatCloudIntersection::Intersection s;
    s.set(Vec3d(0, 0, z), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1), -half, half, 2);
    return s;
}

// 10 million points on the walls, floor and ceiling of a 10 x 8 x 3 m room with normals.
const PointData& slab_room_cloud()
{
    static const PointData cloud = [] {
        const size_t n = 10000000;
        PointData c;
        c.request_points();
        c.request_normals();
        c.resize(n);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        auto& p = *c.points();
        auto& nr = *c.normals();
        for (size_t i = 0; i < n; ++i) {
            const float a = u(rng), b = u(rng);
            switch (i % 6) {
            case 0: p[i] = Vec3f(10 * a, 8 * b, 0); nr[i] = Vec3f(0, 0, 1); break;
            case 1: p[i] = Vec3f(10 * a, 8 * b, 3); nr[i] = Vec3f(0, 0, -1); break;
            case 2: p[i] = Vec3f(0, 8 * a, 3 * b); nr[i] = Vec3f(1, 0, 0); break;
            case 3: p[i] = Vec3f(10, 8 * a, 3 * b); nr[i] = Vec3f(-1, 0, 0); break;
            case 4: p[i] = Vec3f(10 * a, 0, 3 * b); nr[i] = Vec3f(0, 1, 0); break;
            default: p[i] = Vec3f(10 * a, 8, 3 * b); nr[i] = Vec3f(0, -1, 0); break;
            }
        }
        return c;
    }();
    return cloud;
}

// remove_points_outside (copy, clip) and project_points on 10 million points; a 1 m slab
// through the walls at 1 cm cells.
void BM_RemovePointsOutsideAndProject(benchmark::State& state)
{
    const PointData& cloud = slab_room_cloud();
    SplatCloudIntersection cut(horizontal_slab(1.5, 0.5), nullptr);
    Sketch2D sketch;
    for (auto _ : state) {
        Silence quiet;
        benchmark::DoNotOptimize(cut.remove_points_outside(cloud, 0.01, sketch));
    }
    state.counters["projected"] = static_cast<double>(sketch.density_points.size());
}
BENCHMARK(BM_RemovePointsOutsideAndProject)->Unit(benchmark::kMillisecond)->Iterations(3);

// A container of 2,000 cells (1 m voxels, 20 x 10 x 10) of 5,000 points with normals.
std::string ooc_store_path()
{
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "xol_slab_bench.oocbin").string();
        const int mask = PointDataOOC::CompactPoints | PointDataOOC::CompactNormals;
        PointDataOOC store(file, 0);
        Silence quiet;
        store.clear_storage(1.0, 0.0, mask);
        store.serialize_begin();
        {
            std::ofstream out(file, std::ios::binary | std::ios::app);
            std::mt19937 rng(3);
            std::uniform_real_distribution<float> u(0.0f, 1.0f);
            for (int x = 0; x < 20; ++x)
                for (int y = 0; y < 10; ++y)
                    for (int z = 0; z < 10; ++z) {
                        const Vec3f origin = store.grid.cell_origin(Vec3i(x, y, z), 0);
                        CompactPointData cell(origin, 1.0f, mask);
                        cell.resize(5000);
                        for (size_t i = 0; i < 5000; ++i) {
                            cell.set_point(i, origin + Vec3f(u(rng), u(rng), u(rng)));
                            cell.set_normal(i, Vec3f(0, 0, 1));
                        }
                        store.write_chunk(cell, out);
                    }
        }
        store.serialize_end();
        return file;
    }();
    return path;
}

// clip_cloud_from_ooc_data over all 2,000 cells (a slab covering the store) on 8 threads; the
// cache holds 64 cells, so nearly every cell is read from the container.
void BM_ClipCloudFromOOCData(benchmark::State& state)
{
    PointDataOOC store(ooc_store_path(), 64);
    {
        Silence quiet;
        store.load_index();
    }
    omp_set_num_threads(8);
    SplatCloudIntersection cut(horizontal_slab(4.5, 6.0), nullptr);
    PointData out;
    for (auto _ : state) {
        Silence quiet;
        cut.clip_cloud_from_ooc_data(store, out, SplatCloudIntersection::ColorNone);
    }
    state.counters["points"] = static_cast<double>(out.size());
}
BENCHMARK(BM_ClipCloudFromOOCData)->Unit(benchmark::kMillisecond)->Iterations(3);

// 2 million points of a 20 x 20 m floor plan: walls every 4 m in both directions, 1 cm
// thick with a little noise, in a 0.1 m slab.
const PointData& floor_plan_slab()
{
    static const PointData cloud = [] {
        const size_t n = 2000000;
        PointData c;
        c.request_points();
        c.resize(n);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> along(0.0f, 20.0f), across(-0.005f, 0.005f), height(-0.05f, 0.05f);
        auto& p = *c.points();
        for (size_t i = 0; i < n; ++i) {
            const float wall = 4.0f * static_cast<float>(i % 6);
            const float t = along(rng);
            p[i] = (i / 6) % 2 == 0 ? Vec3f(t, wall + across(rng), height(rng)) : Vec3f(wall + across(rng), t, height(rng));
        }
        return c;
    }();
    return cloud;
}

// The whole tracer at 0.02 m pixels (a raster of about 1251 x 1251): density, Hessian,
// graph, init, label, prune 6, chains and 100 optimisation iterations.
void BM_FootprintTracer(benchmark::State& state)
{
    const PointData& cloud = floor_plan_slab();
    PlaneFrame frame;
    frame.set_frame_from_axes(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), false);
    QuietProgress progress;
    size_t polylines_made = 0;
    for (auto _ : state) {
        Silence quiet;
        FootprintTracer tracer(cloud, {0.02, 100}, frame, &progress);
        FootprintRaster raster;
        std::vector<FootprintTracer::Polyline> polylines;
        tracer.trace(raster, polylines);
        polylines_made = polylines.size();
    }
    state.counters["polylines"] = static_cast<double>(polylines_made);
}
BENCHMARK(BM_FootprintTracer)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

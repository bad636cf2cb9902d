// The point-cloud export on 10 M points: the copy with a 10-step cleanup filter (parallel
// containsPoint) and the text point file of the copy.
#include "CloudObject/PointCloudExport.h"

#include "Interaction/SelectionBase.h"
#include "Interaction/SelectionOps.h"
#include "PointCloud/IO/XYZIO.h"
#include "PointCloud/PointData.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <iostream>
#include <memory>
#include <sstream>

using namespace Xol;

namespace {

constexpr size_t kExportBenchPoints = 10000000;

// 10 M points on a 100 x 100 x 1000 grid of 0.01 spacing with normals, intensities and colours.
const PointData& export_bench_cloud()
{
    static PointData cloud = [] {
        PointData c;
        c.request_points();
        c.request_normals();
        c.request_colors();
        c.add_intensities8();
        c.resize(kExportBenchPoints);
        for (size_t i = 0; i < kExportBenchPoints; ++i) {
            (*c.points())[i] = Vec3f(0.01f * float(i % 1000), 0.01f * float((i / 1000) % 100), 0.01f * float(i / 100000));
            (*c.normals())[i] = Vec3f(0, 0, 1);
            (*c.intensities8())[i] = static_cast<unsigned char>(i);
            (*c.rgb8())[i] = Vec3uc(static_cast<unsigned char>(i), 0, 0);
        }
        return c;
    }();
    return cloud;
}

// Ten finished steps of spheres and clip planes.
SelectionOpsList export_bench_steps()
{
    SelectionOpsList steps;
    for (int k = 0; k < 10; ++k) {
        SelectionOps ops;
        ops.operations.push_back(std::make_shared<SphereSelection>(Vec3f(1.0f * k, 0.5f, 0.5f), 0.2f, true,
                                                                   SelectionBase::Union));
        ops.normalize();
        ops.timestamp = 1000 + k;
        steps.append(ops);
    }
    return steps;
}

void BM_ExportCopyWithTenStepCleanup(benchmark::State& state)
{
    const PointData& cloud = export_bench_cloud();
    const SelectionOpsList steps = export_bench_steps();
    const Matrix4x4 shift = Matrix4x4::translation(Vec3d(100.0, 200.0, 0.0));
    size_t kept = 0;
    for (auto _ : state) {
        PointData copy = copy_point_cloud_for_export(cloud, &steps, shift, false, "bench");
        kept = copy.size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = double(kept);
}
BENCHMARK(BM_ExportCopyWithTenStepCleanup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportPts10M(benchmark::State& state)
{
    const PointData& cloud = export_bench_cloud();
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/bench.pts").toStdString();
    std::ostringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state)
        benchmark::DoNotOptimize(PointDataIO::save_ascii(cloud, path.c_str(), nullptr));
    std::cout.rdbuf(old);
}
BENCHMARK(BM_ExportPts10M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

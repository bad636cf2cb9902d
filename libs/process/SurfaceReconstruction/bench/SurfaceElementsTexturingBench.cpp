// Error mesh of 200 surface elements (100 m^2 in all) at texel 0.007 (about 2 M texels, layers of
// 4096 x 4096) against a cloud of 5 M points with normals: region mesh, cutting, rasterising,
// packing and the texel pass. The cloud and its kd-tree are built once, outside the timing.
#include "SurfaceReconstruction/SurfaceElementsTexturingTools.h"

#include "Data/MeshObjects.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/ProcessingParameters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

using namespace Xol;

namespace {

constexpr int kTexBenchColumns = 20;
constexpr int kTexBenchRows = 10;
const double kTexBenchEdge = std::sqrt(0.5); // 0.5 m^2 per element

void texbench_make_elements(SurfaceElementMap& map)
{
    for (int j = 0; j < kTexBenchRows; ++j)
        for (int i = 0; i < kTexBenchColumns; ++i) {
            const double x0 = i * 1.0, y0 = j * 1.0, e = kTexBenchEdge;
            std::shared_ptr<SurfaceElement> element;
            map.create_element(element);
            merge_boundaries(*element,
                             {ConstraintVertex(Vec3d(x0, y0, 0)), ConstraintVertex(Vec3d(x0 + e, y0, 0)),
                              ConstraintVertex(Vec3d(x0 + e, y0 + e, 0)), ConstraintVertex(Vec3d(x0, y0 + e, 0))},
                             nullptr, nullptr);
        }
}

// 25,000 points per element, scattered 1 cm around its plane, normals +z.
void texbench_make_cloud(PointData& cloud)
{
    const size_t per = 25000;
    const size_t n = per * kTexBenchColumns * kTexBenchRows;
    cloud.request_points();
    cloud.request_normals();
    cloud.resize(n);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, float(kTexBenchEdge));
    std::normal_distribution<float> noise(0.0f, 0.01f);
    size_t k = 0;
    for (int j = 0; j < kTexBenchRows; ++j)
        for (int i = 0; i < kTexBenchColumns; ++i)
            for (size_t m = 0; m < per; ++m, ++k) {
                (*cloud.points())[k] = Vec3f(float(i) + u(rng), float(j) + u(rng), noise(rng));
                (*cloud.normals())[k] = Vec3f(0, 0, 1);
            }
    cloud.build_kdtree();
}

void BM_ErrorMesh200Elements5MPoints(benchmark::State& state)
{
    SurfaceElementMap map;
    texbench_make_elements(map);
    PointData cloud;
    texbench_make_cloud(cloud);
    SurfaceReconstructionParameters p;
    p.set_defaults(0.01);
    p.tex_pixel_width = 0.007;
    for (auto _ : state) {
        TexturedMeshDrawable drawable;
        compute_color_coded_error_mesh(nullptr, map, cloud, 0.05, p, drawable);
        benchmark::DoNotOptimize(drawable.layers.size());
    }
}
BENCHMARK(BM_ErrorMesh200Elements5MPoints)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

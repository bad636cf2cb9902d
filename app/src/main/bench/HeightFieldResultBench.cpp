// Applying a height-field result to a new surface model: one source element whose mesh has
// 5,000 faces becomes 5,000 triangle elements, with the save of the project (a real project
// file), the undo step and the refreshes (goal <= 300 ms).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" ./XolAppMainBench --benchmark_filter=HeightField
#include "BenchMainWindow.h"

#include "Data/SurfaceElementObject.h"
#include "main/HeightFieldJob.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// A gently waved grid of 2 x 50 x 50 = 5,000 triangles over [0, 10] x [0, 10].
std::shared_ptr<TriMeshd> hfb_mesh()
{
    const int n = 50;
    auto mesh = std::make_shared<TriMeshd>();
    std::vector<TriMeshd::VertexHandle> v;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = 10.0 * i / n, y = 10.0 * j / n;
            v.push_back(mesh->add_vertex(TriMeshd::Point(x, y, 0.1 * std::sin(x) * std::cos(y))));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            mesh->add_face(v[a], v[a + 1], v[a + n + 2]);
            mesh->add_face(v[a], v[a + n + 2], v[a + n + 1]);
        }
    return mesh;
}

void BM_HeightFieldResult5000Elements(benchmark::State& state)
{
    MainWindow& window = benchMainWindow();
    QTemporaryDir dir;
    AppData& project = AppData::instance();
    project.clear();
    project.createProject(dir.filePath("bench.tmf"));
    ConstraintVertexVec square = {ConstraintVertex(Vec3d(0, 0, 0)), ConstraintVertex(Vec3d(10, 0, 0)),
                                  ConstraintVertex(Vec3d(10, 10, 0)), ConstraintVertex(Vec3d(0, 10, 0))};
    testing::internal::CaptureStdout();
    window.slotAddNewSurface(square);
    auto* source = dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces);
    HeightFieldJobContext context;
    context.surfaces = {source->elements.begin()->second->record_copy()};
    context.meshes = std::make_shared<HeightFieldMeshList>(HeightFieldMeshList{hfb_mesh()});
    context.mode = 1;
    size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<DataObject> created = project.data_objects.createObject(SurfaceElementObjectType);
        context.target = created->hash_id();
        auto* target = dynamic_cast<SurfaceElementObject*>(project.data_objects.add(std::move(created)));
        state.ResumeTiming();
        window.applyHeightFieldResult(context, 9);
        state.PauseTiming();
        made = target->elements.size();
        project.data_objects.deleteObject(project.data_objects.indexOf(context.target));
        state.ResumeTiming();
    }
    testing::internal::GetCapturedStdout();
    state.counters["elements"] = double(made);
}
BENCHMARK(BM_HeightFieldResult5000Elements)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

// A surface-mesh job's result taken into the window: a mesh object of about one million
// triangles, appended as the job appends it, goes through slotActionAfterResult (upload,
// save of the project with the mesh file, side panel, "Show" checked) to the viewer's first
// frame showing it (goal <= 500 ms).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1920x1080x24" ./XolAppMainBench --benchmark_filter=MeshResult
#include "BenchMainWindow.h"

#include "Data/MeshObjects.h"
#include "Widgets/QGLViewerWidget.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// A waved grid of 2 n^2 triangles over [0, 50] x [0, 50].
void jobResultGrid(TriMeshf& mesh, int n)
{
    std::vector<TriMeshf::VertexHandle> v;
    v.reserve(std::size_t(n + 1) * std::size_t(n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = 50.0f * float(i) / float(n), y = 50.0f * float(j) / float(n);
            v.push_back(mesh.add_vertex(TriMeshf::Point(x, y, 0.5f * std::sin(x) * std::cos(y))));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            mesh.add_face(v[a], v[a + 1], v[a + n + 2]);
            mesh.add_face(v[a], v[a + n + 2], v[a + n + 1]);
        }
}

void BM_MeshResult1MTrianglesToFirstFrame(benchmark::State& state)
{
    MainWindow& window = benchMainWindow();
    QTemporaryDir dir;
    AppData& project = AppData::instance();
    project.clear();
    project.createProject(dir.filePath("bench.tmf"));
    const int n = 708;   // 2 x 708^2 = 1,002,528 triangles
    std::size_t faces = 0;
    double slotMs = 0.0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DataObjects& objects = project.data_objects;
        std::unique_ptr<DataObject> created = objects.createObject(MeshObjectType);
        auto* mesh = dynamic_cast<MeshObject*>(created.get());
        jobResultGrid(mesh->create_mesh_drawable()->mesh, n);
        faces = mesh->drawable()->mesh.n_faces();
        const QString id = created->hash_id();
        objects.add(std::move(created));
        bool swapped = false;
        QMetaObject::Connection c =
            QObject::connect(window.glWidget(), &QOpenGLWidget::frameSwapped, [&swapped] { swapped = true; });
        QElapsedTimer timer;
        state.ResumeTiming();
        timer.start();
        window.slotActionAfterResult(5);
        slotMs += double(timer.nsecsElapsed()) * 1e-6;
        window.glWidget()->update();
        if (!QTest::qWaitFor([&swapped] { return swapped; }, 60000)) state.SkipWithError("no frame");
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        state.PauseTiming();
        ++runs;
        QObject::disconnect(c);
        window.slotShowMesh(false, objects.indexOf(id));
        objects.deleteObject(objects.indexOf(id));
        window.slotUpdateSceneWidget();
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(faces);
    // The slot alone (upload, save, side panel), without the frame.
    state.counters["slot_ms"] = runs ? slotMs / runs : 0.0;
}
BENCHMARK(BM_MeshResult1MTrianglesToFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

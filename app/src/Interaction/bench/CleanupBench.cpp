// The cleanup tool on large clouds. Goals: a screen lasso over 5 M points in at most 300 ms;
// one brush sphere on 5 M points (kd-tree built) in at most 5 ms; step removal under the cursor
// with 20 steps over 2 M points (reported); occlusion from a 1,000-face mesh over 1 M points in
// at most 2 s.

#include "Interaction/CleanupMeshFile.h"
#include "Interaction/tests/CleanupTestData.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <random>

using namespace Xol;
using namespace Xol::CleanupTest;

namespace {

class CleanupBenchDiag : public Diag
{
public:
    void out(const std::string&) override {}
    void err(const std::string&) override {}
};

// One cloud of about n points on the unit square (z = 0), registered for picking.
std::unique_ptr<Rig> cleanup_bench_rig(size_t n)
{
    auto rig = std::make_unique<Rig>(false, 1);
    const int side = static_cast<int>(std::ceil(std::sqrt(double(n))));
    rig->data->clouds[0] = make_grid_cloud(side, 1.0f / float(side));
    rig->data->sync();
    rig->fixture.picking().add_object(
        std::make_shared<SplatCloudPickingObject>(rig->data->clouds[0].get(), rig->data->transforms[0]), 1);
    rig->fixture.paint(0, 0, kWidth, kHeight, 1, 0);
    set_diag(std::make_shared<CleanupBenchDiag>());
    return rig;
}

void BM_CleanupLasso5M(benchmark::State& state)
{
    auto rig = cleanup_bench_rig(5000000);
    Cleanup& tool = rig->make();
    for (auto _ : state) {
        rig->click(rig->at(Vec3f(-0.1f, -0.1f, 0.0f)));
        rig->click(rig->at(Vec3f(0.6f, -0.1f, 0.0f)));
        rig->doubleClick(rig->at(Vec3f(-0.1f, 0.7f, 0.0f)));
        state.PauseTiming();
        tool.slotSelectionClear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CleanupLasso5M)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CleanupBrushSphere5M(benchmark::State& state)
{
    auto rig = cleanup_bench_rig(5000000);
    rig->data->clouds[0]->build_kdtree(10);
    Cleanup& tool = rig->make();
    tool.slotSetSelectionMode(Cleanup::SphereMode);
    tool.setRadius(0.05);
    float x = 0.2f;
    for (auto _ : state) {
        const Vec2f p = rig->at(Vec3f(x, 0.5f, 0.0f));
        rig->driver.move(p[0], p[1]);
        rig->driver.press();
        rig->driver.release();
        x = x > 0.8f ? 0.2f : x + 0.01f;
    }
}
BENCHMARK(BM_CleanupBrushSphere5M)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_CleanupRemoveSteps20x2M(benchmark::State& state)
{
    auto rig = cleanup_bench_rig(2000000);
    rig->data->clouds[0]->build_kdtree(10);
    Cleanup& tool = rig->make();
    tool.slotSetSelectionMode(Cleanup::SphereMode);
    tool.setRadius(0.04);
    for (int s = 0; s < 20; ++s) {
        const Vec2f p = rig->at(Vec3f(0.05f + 0.045f * float(s), 0.5f, 0.0f));
        rig->driver.move(p[0], p[1]);
        rig->driver.press();
        rig->driver.release();
        tool.slotSelectionDelete();
    }
    tool.slotSetSelectionMode(Cleanup::RemoveStepsMode);
    tool.setRadius(0.01);
    const Vec2f probe = rig->at(Vec3f(0.05f + 0.045f * 19.0f, 0.5f, 0.0f));  // the last step: all 20 probed
    for (auto _ : state) {
        state.PauseTiming();
        tool.slotSetSelectionMode(Cleanup::RemoveStepsMode);
        state.ResumeTiming();
        rig->driver.move(probe[0], probe[1]);
        rig->driver.press();
        rig->driver.release();
    }
    state.counters["steps"] = 20;
}
BENCHMARK(BM_CleanupRemoveSteps20x2M)->Unit(benchmark::kMillisecond)->Iterations(3);

class CleanupBenchDialogs : public CleanupDialogs
{
public:
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    bool getOcclusionOffset(QWidget*, double& offset) override
    {
        offset = 0.0;
        return true;
    }
    void progress(QWidget*, const QString&, int, bool) override {}
    QString file;
};

// Occlusion from a mesh of `faces` small triangles (of side `side`) scattered over the square
// at z = 1 to 2, over a cloud of 1M points.
void cleanup_occlusion_mesh_bench(benchmark::State& state, int faces, double side)
{
    auto rig = cleanup_bench_rig(1000000);
    rig->data->clouds[0]->trajectory()[0].position = Vec3d(0.5, 0.5, 3.0);
    QTemporaryDir dir;
    const QString path = dir.filePath("occluder.off");
    {
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::ofstream out(path.toStdString());
        out << "OFF\n" << 3 * faces << " " << faces << " 0\n";
        for (int f = 0; f < faces; ++f) {
            const double x = u(rng), y = u(rng), z = 1.0 + u(rng);
            out << x << " " << y << " " << z << "\n"
                << x + side << " " << y << " " << z << "\n"
                << x << " " << y + side << " " << z << "\n";
        }
        for (int f = 0; f < faces; ++f)
            out << "3 " << 3 * f << " " << 3 * f + 1 << " " << 3 * f + 2 << "\n";
    }
    auto dialogs = std::make_shared<CleanupBenchDialogs>();
    dialogs->file = path;
    auto previous = set_cleanup_dialogs(dialogs);
    Cleanup& tool = rig->make();
    size_t hidden = 0;
    for (auto _ : state) {
        tool.slotOcclusionFromMesh();
        state.PauseTiming();
        hidden = rig->data->count(0, 4);
        tool.slotSelectionClear();
        state.ResumeTiming();
    }
    state.counters["hidden"] = double(hidden);
    set_cleanup_dialogs(previous);
}

void BM_CleanupOcclusionMesh1000Faces1M(benchmark::State& state) { cleanup_occlusion_mesh_bench(state, 1000, 0.03); }
BENCHMARK(BM_CleanupOcclusionMesh1000Faces1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// Many faces: the search tree's depth limit grows with them.
void BM_CleanupOcclusionMesh50000Faces1M(benchmark::State& state) { cleanup_occlusion_mesh_bench(state, 50000, 0.005); }
BENCHMARK(BM_CleanupOcclusionMesh50000Faces1M)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

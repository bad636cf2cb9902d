// Element outlines on a large floor mesh and the floor-plan file with many contour points:
// 200 calls each of element_rectangle and area_boundary_halfedges on a 51,200-face model of 200
// elements (goal: at most 0.3 s for the 200 calls), and save and load of a plan holding one
// million contour points (goal: at most 150 ms each).
#include "FloorPlans/FloorModel2DBuilder.h"
#include "FloorPlans/FloorPlan.h"

#include "FloorBenchGrid.h"
#include "Utils/tests/TestApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cmath>

using namespace Xol;

namespace {

constexpr int kPlanBenchCells = 160;  // 2 * 160^2 = 51,200 faces
// Both counts must divide kPlanBenchCells without remainder, here into blocks 16 cells wide and 8
// high. Their product must also stay at the 200 written out in the two timing loops, because that
// literal is used there as the number of elements.
constexpr int kPlanBenchBlocksX = 10, kPlanBenchBlocksY = 20;

void plan_bench_app()
{
    Xol::Testing::widget_app();
}

// One grid cut into 10 x 20 blocks of 16 x 8 cells, each block an element with its four corners
// marked.
std::shared_ptr<FloorModel2D> plan_bench_model()
{
    PlaneFrame ground;
    ground.set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 100, 100, false);
    auto model = std::make_shared<FloorModel2D>(ground);
    RectifyableMesh& mesh = model->mesh();
    floor_bench_grid(mesh, kPlanBenchCells, 0, 0, 0);
    model->init_properties();
    // The handle is found by property name and value type, so the lookup has to follow
    // init_properties; the loop below then writes through it.
    OpenMesh::FPropHandleT<int> element;
    mesh.get_property_handle(element, "ArchitecturalInfoId");
    const int bw = kPlanBenchCells / kPlanBenchBlocksX, bh = kPlanBenchCells / kPlanBenchBlocksY;
    for (int f = 0; f < int(mesh.n_faces()); ++f) {
        // Inverts the grid numbering of two faces per cell, cells running row by row. Face 5000 is
        // cell 2500, which is column 100 of row 15, and so falls into block (15 / 8) * 10 + 100 /
        // 16 = 16.
        const int cell = f / 2, i = cell % kPlanBenchCells, j = cell / kPlanBenchCells;
        mesh.property(element, OpenMesh::FaceHandle(f)) = (j / bh) * kPlanBenchBlocksX + i / bw;
    }
    for (int e = 0; e < kPlanBenchBlocksX * kPlanBenchBlocksY; ++e) {
        ArchitecturalElementProperties info;
        info.m_elementType = 2;
        model->m_architecturalInfos.push_back(info);
        const int i0 = (e % kPlanBenchBlocksX) * bw, j0 = (e / kPlanBenchBlocksX) * bh;
        // A row has one more vertex than it has cells, hence the stride of 161. Element 16 starts
        // at column 96 of row 8, so its first corner is vertex 8 * 161 + 96 = 1384. Adjacent
        // blocks share corner vertices.
        const auto vertex = [](int i, int j) { return j * (kPlanBenchCells + 1) + i; };
        model->set_element_vertex_ids(e, {vertex(i0, j0), vertex(i0 + bw, j0), vertex(i0 + bw, j0 + bh), vertex(i0, j0 + bh)});
    }
    mesh.store_point_positions();
    return model;
}

void BM_ElementRectangle200Calls(benchmark::State& state)
{
    const auto model = plan_bench_model();
    std::vector<int> corners;
    // One iteration covers all 200 calls, so the reported time compares directly with the goal and
    // is not a time per call.
    for (auto _ : state)
        for (int e = 0; e < 200; ++e) {
            model->element_rectangle(e, corners);
            benchmark::DoNotOptimize(corners.data());
        }
    state.counters["faces"] = double(model->mesh().n_faces());
}
BENCHMARK(BM_ElementRectangle200Calls)->Unit(benchmark::kMillisecond);

void BM_AreaBoundaryHalfedges200Calls(benchmark::State& state)
{
    const auto model = plan_bench_model();
    std::vector<std::vector<int>> loops;
    for (auto _ : state)
        for (int e = 0; e < 200; ++e) {
            model->area_boundary_halfedges(e, loops);
            benchmark::DoNotOptimize(loops.data());
        }
    state.counters["faces"] = double(model->mesh().n_faces());
}
BENCHMARK(BM_AreaBoundaryHalfedges200Calls)->Unit(benchmark::kMillisecond);

// A plan with a small model and one million contour points over the three sections.
void plan_bench_fill(FloorPlan& plan)
{
    FloorModel2DBuilder builder;
    builder.add_room(0, 0, 4, 3);
    builder.add_room(4, 0, 7, 3);
    plan.m_floorModel = builder.build();
    for (int s = 0; s < 3; ++s) {
        std::vector<Vec2f> points;
        // The first section takes the odd point: 333334 + 2 * 333333 = 1,000,000.
        const int count = s == 0 ? 333334 : 333333;
        points.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            // The slightly different sine frequency keeps the curve from retracing one ellipse. x
            // stays within 0.5 to 6.5 and y within 0.1 to 2.9; i = 1000 gives t = 1 and a point
            // near (5.12, 2.69).
            const double t = 0.001 * i;
            points.emplace_back(float(3.5 + 3.0 * std::cos(t)), float(1.5 + 1.4 * std::sin(t * 1.01)));
        }
        plan.set_contour_points(s, std::move(points));
    }
}

QString plan_bench_file()
{
    // The process id keeps benchmark processes running at the same time from sharing a file.
    // Within one process the save and load benchmarks use the same path, and each removes the file
    // when it is done.
    return QDir::temp().filePath(QStringLiteral("xol-floorplan-bench-%1.json").arg(QCoreApplication::applicationPid()));
}

void BM_PlanSaveOneMillionContourPoints(benchmark::State& state)
{
    plan_bench_app();
    FloorPlan plan;
    plan_bench_fill(plan);
    const QString path = plan_bench_file();
    // The plan is filled before the loop, so building the million points is not timed. Each
    // iteration saves to the same path again.
    for (auto _ : state)
        if (!plan.save(path))
            state.SkipWithError("save failed");
    state.counters["bytes"] = double(QFile(path).size());
    QFile::remove(path);
}
BENCHMARK(BM_PlanSaveOneMillionContourPoints)->Unit(benchmark::kMillisecond);

void BM_PlanLoadOneMillionContourPoints(benchmark::State& state)
{
    plan_bench_app();
    const QString path = plan_bench_file();
    {
        // The plan that writes the input lives only in this block, so its points are freed before
        // loading is timed.
        FloorPlan plan;
        plan_bench_fill(plan);
        if (!plan.save(path)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    // One plan takes every load, so from the second iteration on the timing includes replacing the
    // contents loaded before.
    FloorPlan plan;
    for (auto _ : state)
        if (!plan.load(path))
            state.SkipWithError("load failed");
    state.counters["points"] = double(plan.m_contourPoints[0].m_points.size() + plan.m_contourPoints[1].m_points.size() +
                                      plan.m_contourPoints[2].m_points.size());
    QFile::remove(path);
}
BENCHMARK(BM_PlanLoadOneMillionContourPoints)->Unit(benchmark::kMillisecond);

}  // namespace

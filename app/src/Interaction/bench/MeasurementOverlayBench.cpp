// Rebuilding and uploading the measuring tool's overlay as the mouse moves: each iteration
// builds the overlay of the next of 100 measurements (point-to-point and point-to-plane
// distances, angles between two planes with one or two pick points), so every label's text
// changes and is rendered again into its pooled texture. Goal: at most 5 ms per rebuild
// (llvmpipe; run under xvfb-run with QT_QPA_PLATFORM=xcb).

#include "Interaction/InteractionToolOverlays.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/MeasurementRuler.h"
#include "OpenGL/testing/GLTestFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Xol;

namespace {

class MeasureBenchRuler : public MeasurementsRuler
{
public:
    void setPicks(const std::vector<Pick>& picks) { m_picks = picks; }
};

// Measurement i of 100: four kinds in turn, their sizes growing with i.
std::vector<MeasurementsRuler::Pick> measure_bench_picks(int i)
{
    const double s = 1.0 + 0.037 * i;
    const double a = 0.2 + 0.013 * i;
    MeasurementsRuler::PlanePick floor, wall;
    floor.normal = Vec3d(0, 0, 1);
    wall.position = Vec3d(0, 0, 0);
    wall.normal = Vec3d(0, -std::sin(a), std::cos(a));
    switch (i % 4) {
    case 0:
        return {Vec3d(0, 0, 0), Vec3d(s, 0.5 * s, 0.25)};
    case 1:
        return {floor, Vec3d(0.3, 0.2, s)};
    case 2:
        floor.pickPoint = Vec3d(0.5, s, 0);
        return {floor, wall};
    default:
        floor.pickPoint = Vec3d(0.5, s, 0);
        wall.pickPoint = Vec3d(0.5, std::cos(a), std::sin(a)) * s;
        return {floor, wall};
    }
}

void BM_MeasurementOverlayRebuildUpload(benchmark::State& state)
{
    Testing::ensureGuiApplication();
    Testing::GLTestContext context;
    if (!context.isValid() || !context.registerAndMakeCurrent()) {
        state.SkipWithError("no OpenGL 4.3 context");
        return;
    }
    {
        std::vector<std::vector<MeasurementsRuler::Pick>> measurements;
        for (int i = 0; i < 100; ++i) measurements.push_back(measure_bench_picks(i));
        MeasureBenchRuler tool;
        PickerRenderObjects record;
        std::size_t next = 0, labels = 0;
        for (auto _ : state) {
            tool.setPicks(measurements[next]);
            next = (next + 1) % measurements.size();
            createPickerRenderObjects(record, tool);
            labels += record.texts.size();
            benchmark::DoNotOptimize(record.lines.get());
        }
        state.counters["labels/rebuild"] =
            benchmark::Counter(double(labels), benchmark::Counter::kAvgIterations);
        state.counters["pooled labels"] = double(record.labelPool.size());
    }
    interactionSettings().remove("RegionPicker.radius");
    context.unregister();
}
BENCHMARK(BM_MeasurementOverlayRebuildUpload)->Unit(benchmark::kMillisecond);

// The same rebuilds without OpenGL: the builder's own share.
void BM_MeasurementOverlayBuildOnly(benchmark::State& state)
{
    std::vector<std::vector<MeasurementsRuler::Pick>> measurements;
    for (int i = 0; i < 100; ++i) measurements.push_back(measure_bench_picks(i));
    MeasureBenchRuler tool;
    std::size_t next = 0;
    for (auto _ : state) {
        tool.setPicks(measurements[next]);
        next = (next + 1) % measurements.size();
        OverlayBuild build;
        buildToolOverlay(build, tool);
        benchmark::DoNotOptimize(build.lines.data());
    }
    interactionSettings().remove("RegionPicker.radius");
}
BENCHMARK(BM_MeasurementOverlayBuildOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

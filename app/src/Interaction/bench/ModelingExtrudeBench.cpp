// One mouse move of the extrude tool followed by the overlay rebuild (GL-free part), on a
// 100-vertex polygon with 4 accepted planes (the end plane and 3 cuts). Goal: at most 4 ms.
// Plain moves reuse the kept solid; moves during the Ctrl offset drag offer a new candidate
// every time, so the preview solid (5 planes) and its corner loops are built on each move.

#include "Data/SurfaceElementMap.h"
#include "Interaction/BoundaryKey.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/ModelingExtrude.h"
#include "Interaction/OverlayBuild.h"
#include "Interaction/testing/PickImageFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

using namespace Xol;

namespace {

// A star-shaped outline of n vertices around the origin in the plane z = 0.
std::vector<ConstraintVertex> extrude_move_star(int n)
{
    std::vector<ConstraintVertex> out;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        const double r = 2.0 + 0.3 * std::sin(7.0 * a);
        out.emplace_back(Vec3d(r * std::cos(a), r * std::sin(a), 0.0));
    }
    return out;
}

void BM_ExtrudeMouseMoveAndOverlay(benchmark::State& state)
{
    const bool drag = state.range(1) != 0;
    SurfaceElementMap elements;
    std::shared_ptr<SurfaceElement> element;
    elements.create_element(element);
    element->boundaries.emplace_back(extrude_move_star(int(state.range(0))));
    const ViewState view =
        InteractionTest::camera_view_state(Vec3d(0, -8, 6), Vec3d(0, 0, 1), Vec3d(0, 0, 1), 40.0, 1280, 720);

    // The build's own progress lines are not what is measured.
    std::ostringstream quiet;
    std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());
    {
        ModelingExtrude tool(&view, nullptr, &elements);
        if (!tool.selectBoundary(boundary_key(element->id, 0))) state.SkipWithError("no plane");
        tool.slotAddConstructionConstraint(Vec3d(0, 0, 2.5), Vec3d(0, 0, 1));
        tool.slotAddConstructionConstraint(Vec3d(1.5, 0, 2), Vec3d(1, 0, 1));
        tool.slotAddConstructionConstraint(Vec3d(-1.5, 0, 2), Vec3d(-1, 0, 1));
        tool.slotAddConstructionConstraint(Vec3d(0, 1.5, 2), Vec3d(0, 1, 1));
        tool.mouseMove(0.5f, 0.5f);
        if (drag) tool.setModifiers(Qt::ControlModifier);
        int i = 0;
        for (auto _ : state) {
            tool.mouseMove(0.5f, 0.35f + 0.002f * float(i++ % 100));
            OverlayBuild build;
            buildToolOverlay(build, tool);
            benchmark::DoNotOptimize(build.lines.data());
            if (!build.shadeMesh.set) state.SkipWithError("no preview");
        }
        state.counters["builds"] = double(tool.solidBuilds());
    }
    std::cout.rdbuf(previous);
    interactionSettings().remove("RegionPicker.radius");
}
BENCHMARK(BM_ExtrudeMouseMoveAndOverlay)->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

}  // namespace

// The floor-plan editor's mode switch on a 30-room plan: rebuilding the merged model, the
// pickers and the selection trees and redrawing the scene (goal: at most 80 ms per switch).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" ./XolAppWidgetsBench --benchmark_filter=FloorPlanEditor
#include "Utils/tests/TestApp.h"
// The grid plans of the floor-plan library's drawing tests.
#include "../../../../libs/base/FloorPlans/tests/FloorPlanDrawingFixture.h"

#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Widgets/FloorPlanEditor.h"
#include "Widgets/HudWidget.h"
#include "Widgets/StatusBar.h"

#include <benchmark/benchmark.h>

#include <QStatusBar>

#include <iostream>
#include <sstream>

using namespace Xol;

namespace {

// The editor's log lines stay off the console while it runs.
struct EditorBenchQuiet
{
    EditorBenchQuiet() : old(std::cout.rdbuf(sink.rdbuf())) {}
    ~EditorBenchQuiet() { std::cout.rdbuf(old); }
    std::ostringstream sink;
    std::streambuf* old;
};

// One switch between Measurement and Rectification mode per iteration (each rebuilds the
// merged model, the picker and the selection, and redraws).
void BM_FloorPlanEditorModeSwitch30Rooms(benchmark::State& state)
{
    Xol::Testing::widget_app();
    EditorBenchQuiet quiet;
    QStatusBar qtBar;
    StatusBar bar(&qtBar);
    FloorPlanObject entry(QStringLiteral("benchplan"));
    UserLabelObject labels(QStringLiteral("benchlabels"));
    FloorPlan* plan = entry.reset_floor_plan();
    plan->m_floorModel = floor_drawing_grid(5, 6, 60, 10);
    {
        FloorPlanEditor editor;
        auto* hud = new HudWidget(&bar, &editor);
        editor.resize(1200, 900);
        editor.setDataObject(hud, &labels, &entry);
        int mode = FloorPlanEditor::Measurement;
        for (auto _ : state) {
            editor.setInteractionMode(mode);
            mode = mode == FloorPlanEditor::Measurement ? FloorPlanEditor::Rectification : FloorPlanEditor::Measurement;
        }
        state.counters["vertices"] = double(editor.mergedModel().n_vertices());
        editor.clearDataObject();
    }
}
BENCHMARK(BM_FloorPlanEditorModeSwitch30Rooms)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

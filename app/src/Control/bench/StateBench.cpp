// The tool state's two frequent steps on a big model: going idle (every tool switch passes
// through it) with 10,000 surface elements, 5,000 scene points and 1,000 measurements, and the
// action enabling with 10,000 elements. Goals: 50 ms and 10 ms.
#include "Control/tests/StateTestWindow.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/Measurements.h"
#include "Data/MeasurementsObject.h"
#include "Data/ScenePoint.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "RenderObjects/RenderObjectCollections.h"
#include "Utils/tests/TestApp.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

namespace Xol {
namespace {

// Both benchmarks share the AppData and State singletons, so each project is built and torn down
// around them in a fixed order. Kinds are registered before createObject asks for them, the data
// is filled in before the window exists, and setHost comes last.
struct StateBenchProject
{
    StateBenchProject(int elements, int points, int measurements)
    {
        Xol::Testing::widget_app();
        registerRenderObjectFactories();
        AppData::register_kinds();
        CloudObject::register_kind();
        // The singleton may still hold objects from earlier work in the process. Clearing it makes
        // the measured sizes exactly the constructor's arguments.
        AppData::instance().clear();
        DataObjects& objects = AppData::instance().data_objects;
        auto* cloud = static_cast<CloudObject*>(objects.add(std::make_unique<CloudObject>("BENCHCLOUD")));
        DrawableSplatData* splats = cloud->create_splat_data();
        splats->points.request_points();
        splats->points.resize(1000);
        objects.setActiveDataObject(CloudObjectType, "BENCHCLOUD", false);
        auto* surfaces = static_cast<SurfaceElementObject*>(objects.add(objects.createObject(SurfaceElementObjectType)));
        for (int i = 0; i < elements; ++i) {
            std::shared_ptr<SurfaceElement> e;
            surfaces->elements.create_element(e);
            // Unit squares stand on a grid with 100 per row and a step of 2, so neighbours keep a
            // gap of 1. For i = 250 the remainder 50 gives x = 100 and the integer division 2
            // gives y = 4, so the square runs from (100, 4) to (101, 5).
            const double x = 2.0 * (i % 100), y = 2.0 * (i / 100);
            merge_boundaries(*e,
                             {ConstraintVertex(Vec3d(x, y, 0)), ConstraintVertex(Vec3d(x + 1, y, 0)),
                              ConstraintVertex(Vec3d(x + 1, y + 1, 0)), ConstraintVertex(Vec3d(x, y + 1, 0))},
                             nullptr, nullptr);
        }
        auto* scene = static_cast<ScenePointObject*>(objects.add(objects.createObject(ScenePointObjectType)));
        for (int i = 0; i < points; ++i) {
            ScenePointPtr p;
            scene->points.create_point(p);
        }
        auto* measured = static_cast<MeasurementsObject*>(objects.add(objects.createObject(MeasurementsObjectType)));
        for (int i = 0; i < measurements; ++i) {
            std::shared_ptr<MeasurementPointPoint> m;
            measured->measurements.create_point_point(m);
        }
        window = std::make_unique<StateTestWindow>();
        State::instance().setHost(window.get());
    }
    ~StateBenchProject()
    {
        // The window goes first because its destructor detaches it from State, which should happen
        // while the project's objects still exist.
        window.reset();
        AppData::instance().clear();
    }
    std::unique_ptr<StateTestWindow> window;
};

// Standard output goes to a buffer while measuring: the state writes its lines there.
struct StateBenchSilence
{
    // Members are initialised in declaration order, so buffer is already constructed when its
    // rdbuf is given to std::cout. Declaring old before buffer would break this.
    StateBenchSilence() : old(std::cout.rdbuf(buffer.rdbuf())) {}
    // The destructor body runs before the members are destroyed, so std::cout is never left
    // pointing at a dead buffer.
    ~StateBenchSilence() { std::cout.rdbuf(old); }
    std::ostringstream buffer;
    std::streambuf* old;
};

void BM_SetIdle(benchmark::State& state)
{
    StateBenchProject project(10000, 5000, 1000);
    // Declared after the project and therefore destroyed before it: std::cout is restored before
    // the window and the data are taken down.
    StateBenchSilence silence;
    for (auto _ : state) {
        State::instance().setIdle(false);
        // Emptying the buffer in each pass stops the captured text from piling up over the run.
        // Its cost is part of the measured time.
        silence.buffer.str(std::string());
    }
}
BENCHMARK(BM_SetIdle)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_UpdateButtonEnable(benchmark::State& state)
{
    StateBenchProject project(10000, 0, 0);
    StateBenchSilence silence;
    // One untimed step to idle, so that the loop measures only the enabling and starts with the
    // idle tool in place.
    State::instance().setIdle(false);
    for (auto _ : state) {
        State::instance().slotUpdateButtonEnable();
        silence.buffer.str(std::string());
    }
}
BENCHMARK(BM_UpdateButtonEnable)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
}  // namespace Xol

// Saving and loading the element files of scene points and measurements at project sizes:
// 100,000 scene points and 20,000 measurements (each direction should stay under a second).

#include "Data/DrawableData.h"
#include "Data/Measurements.h"
#include "Data/RenderObjectFactory.h"
#include "Data/ScenePoint.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

using namespace Xol;

namespace {

// A set that does nothing, standing in for the viewer's.
class NullROS : public RenderObjectBase
{
public:
    explicit NullROS(DrawableData* element) : RenderObjectBase(element) {}
    bool uploadGL(const VariantEntryMap*) override { return true; }
};

void register_null_sets()
{
    auto& table = RenderObjectFactoryTable::instance();
    for (int entry : {ScenePointEntry, ScenePointMapEntry, MeasurementEntry})
        table.set(entry, [](void* item) -> std::shared_ptr<RenderObjectBase> {
            return std::make_shared<NullROS>(static_cast<DrawableData*>(item));
        });
}

void fill_points(ScenePointPtrMap& map, int count)
{
    for (int i = 0; i < count; ++i)
    {
        ScenePointPtr p;
        map.create_point(p);
        p->vertex.position = Vec3d(i * 0.01, i * 0.02, 1.5);
        if (i % 10 == 0)
            p->vertex.label_hashes.insert("AbCdEfGhI");
    }
}

void fill_measurements(MeasurementMap& map, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const double x = i * 0.1;
        switch (i % 4)
        {
        case 0:
        {
            std::shared_ptr<MeasurementAngle> m;
            map.create_angle(m);
            m->vertex = Vec3d(x, 0, 0);
            m->point_1 = Vec3d(x + 1, 0, 0);
            m->point_2 = Vec3d(x, 1, 0);
            break;
        }
        case 1:
        {
            std::shared_ptr<MeasurementPointPlane> m;
            map.create_point_plane(m);
            m->plane.set(Vec3d(x, 0, 0), Vec3d(0, 0, 1));
            m->point = Vec3d(x, 0, 2);
            break;
        }
        case 2:
        {
            std::shared_ptr<MeasurementPointLine> m;
            map.create_point_line(m);
            m->line_direction = Vec3d(1, 0, 0);
            m->point = Vec3d(x, 3, 0);
            break;
        }
        default:
        {
            std::shared_ptr<MeasurementPointPoint> m;
            map.create_point_point(m);
            m->point_2 = Vec3d(x, x, x);
            m->label_hashes.insert("AbCdEfGhI");
            break;
        }
        }
    }
}

// Saves a map of `state.range(0)` elements filled by `fill`, once per iteration; the
// versioning copies each save leaves are removed outside the timing.
template <class Map>
void bench_save(benchmark::State& state, void (*fill)(Map&, int), const char* file_name)
{
    register_null_sets();
    QTemporaryDir dir;
    Map map;
    fill(map, int(state.range(0)));
    const QString path = dir.filePath(file_name);
    for (auto _ : state)
    {
        if (!map.save(path))
            state.SkipWithError("save failed");
        state.PauseTiming();
        QDir(dir.filePath("Versioning")).removeRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Loads a file of `state.range(0)` elements filled by `fill` and saved once beforehand.
template <class Map>
void bench_load(benchmark::State& state, void (*fill)(Map&, int), const char* file_name)
{
    register_null_sets();
    QTemporaryDir dir;
    const QString path = dir.filePath(file_name);
    {
        Map map;
        fill(map, int(state.range(0)));
        map.save(path);
    }
    Map loaded;
    for (auto _ : state)
    {
        if (!loaded.load(path) || loaded.size() != std::size_t(state.range(0)))
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ScenePointsSave(benchmark::State& state)
{
    bench_save<ScenePointPtrMap>(state, fill_points, "points.json");
}
BENCHMARK(BM_ScenePointsSave)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ScenePointsLoad(benchmark::State& state)
{
    bench_load<ScenePointPtrMap>(state, fill_points, "points.json");
}
BENCHMARK(BM_ScenePointsLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MeasurementsSave(benchmark::State& state)
{
    bench_save<MeasurementMap>(state, fill_measurements, "measurements.json");
}
BENCHMARK(BM_MeasurementsSave)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_MeasurementsLoad(benchmark::State& state)
{
    bench_load<MeasurementMap>(state, fill_measurements, "measurements.json");
}
BENCHMARK(BM_MeasurementsLoad)->Arg(20000)->Unit(benchmark::kMillisecond);

// Filling a map one create after the other: the lowest-free-id walk must not grow with the
// number of points already held.
void BM_ScenePointsCreate(benchmark::State& state)
{
    register_null_sets();
    for (auto _ : state)
    {
        ScenePointPtrMap map;
        fill_points(map, int(state.range(0)));
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScenePointsCreate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

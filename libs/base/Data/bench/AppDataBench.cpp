// Saving and loading a project file with 2,000 entries and 500 mini assets. The versioning
// folder is filled to its limit first, so every save also moves the old file aside and
// prunes the oldest version. Entries write no data files (nothing is modified).
#include "Data/AppData.h"
#include "Data/DataUi.h"
#include "Utils/Logger.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace Xol;

namespace {

constexpr int kEntries = 2000;
constexpr int kAssetsPerKind = 125;  // 4 kinds: 500 assets

class BenchEntry : public DataObject
{
public:
    BenchEntry(const QString& hash, int type) : DataObject(hash, type) {}
    bool from_json(const QJsonObject& entry, const QString& base) override
    {
        modified = false;
        DataObject::from_json(entry, base);
        return true;
    }
    bool load_data() override { return true; }
    bool to_json(QJsonObject& entry, const QString& base) override
    {
        DataObject::to_json(entry, base);
        modified = false;
        return true;
    }
    bool delete_data(const QString&) override { return true; }
    void show_export_dialog(std::shared_ptr<ExportDialog>&, QWidget*, const QString&, bool) override {}
    bool export_to_file(const ExportTransform&) override { return false; }
};

struct BenchProject
{
    BenchProject()
    {
        Logging::set_verbosity(-2);
        for (int type = 1; type <= 10; ++type)
            DataObjects::register_creator(type, [type](const QString& h) { return std::make_unique<BenchEntry>(h, type); });
        file = dir.filePath("bench.tmf");
        data.createProject(file);
        // Kinds that print nothing when added, and a few that become active.
        const int types[] = {4, 8, 10, 3};
        for (int i = 0; i < kEntries; ++i)
        {
            const int type = i < 3 ? 2 + 3 * i : types[i % 4];  // 2, 5, 8 first
            DataObject* entry = data.data_objects.add(data.data_objects.createObject(type));
            entry->name = QStringLiteral("Entry %1").arg(i);
            entry->tag = QStringLiteral("tag");
        }
        for (int i = 0; i < kAssetsPerKind; ++i)
        {
            auto clip = std::make_shared<ClipPlanesAsset>();
            clip->add_plane(Plane(Vec3d(0, 0, i), Vec3d(0, 0, 1)));
            data.clip_planes.add(clip);
            auto cleanup = std::make_shared<AppDataCleanupAsset>();
            cleanup->touch();
            data.cleanups.add(cleanup);
            auto plane = std::make_shared<ConstructionPlane>();
            plane->origin = Vec3d(i, i, i);
            data.constructions.add(plane);
            auto view = std::make_shared<SceneViewAsset>();
            view->setExtrinsics(Vec3d(i, 0, 0), Vec3d(0, 0, 0), Vec3d(1, 0, 0));
            data.scene_views.add(view);
        }
        for (int i = 0; i < 51; ++i)
            data.saveProject();
    }
    ~BenchProject()
    {
        for (int type = 1; type <= 10; ++type)
            DataObjects::register_creator(type, nullptr);
    }

    QTemporaryDir dir;
    QString file;
    AppData data;
};

BenchProject& project()
{
    static BenchProject p;
    return p;
}

void BM_SaveProject(benchmark::State& state)
{
    BenchProject& p = project();
    for (auto _ : state)
        if (!p.data.saveProject())
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    BenchProject& p = project();
    AppData loaded;
    // The collection prints one line per activation; keep the benchmark table readable.
    std::fflush(stdout);
    for (auto _ : state)
    {
        if (!loaded.loadProject(p.file))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.data_objects.size());
    }
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

}  // namespace

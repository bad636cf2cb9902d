// Scan loading: the cold reduction of a large scan, the warm cache hit, and switching the
// level of detail over many shown scans. Goals: cold 20 M points <= 10 s on 2 cores, warm
// <= 0.5 s, level-of-detail switch with 200 scans <= 50 ms.

#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "QtWidgets/ScanExplorerTreeWidget.h"
#include "ScanProject/ScanLoader.h"
#include "ScanProject/ScanManager.h"
#include "ScanProject/ScanProjectAccessor.h"
#ifndef XOL_TESTDATA_DIR
#define XOL_TESTDATA_DIR ""  // the fixture is written without its sample points here
#endif
#include "ScanProject/tests/RegistrationProjectFixture.h"
#include "Utils/tests/TestApp.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace Xol;

namespace {

// Cold and warm runs hand the loader this same value, so a warm run asks for the same reduction as
// the load that filled the cache.
constexpr float kSpacing = 0.05f;

// A room of 20 x 20 x 5 m scanned from its centre: points on the walls, floor and ceiling
// with colours.
void write_room_scan(const std::string& file, std::size_t n)
{
    PointData cloud;
    // Both channels are requested before the resize, so that the two arrays indexed in the loop
    // exist with n entries.
    cloud.request_points();
    cloud.request_colors();
    cloud.resize(n);
    // The fixed seed gives the same points on every run, which keeps timings comparable.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    auto& p = *cloud.points();
    auto& c = *cloud.rgb8();
    for (std::size_t i = 0; i < n; ++i) {
        // Here a and b lie in -10 to 10 and h in -1.5 to 3.5, so the walls end exactly at the
        // floor and ceiling heights. Three numbers are drawn for every point, even where the
        // surface uses two.
        const float a = u(rng) * 20.0f - 10.0f, b = u(rng) * 20.0f - 10.0f, h = u(rng) * 5.0f - 1.5f;
        switch (i % 6) {
        case 0: p[i] = Vec3f(a, b, -1.5f); break;
        case 1: p[i] = Vec3f(a, b, 3.5f); break;
        case 2: p[i] = Vec3f(-10.0f, a, h); break;
        case 3: p[i] = Vec3f(10.0f, a, h); break;
        case 4: p[i] = Vec3f(a, -10.0f, h); break;
        default: p[i] = Vec3f(a, 10.0f, h); break;
        }
        // The remainders keep red within 0 to 250 and blue within 0 to 180, so neither cast
        // overflows: i = 1000 gives (247, 128, 180).
        c[i] = Vec3uc(static_cast<unsigned char>(i % 251), 128, static_cast<unsigned char>(i % 7 * 30));
    }
    PointDataIO::save_point_data(cloud, file);
}

struct RoomProject
{
    QTemporaryDir dir;
    RegistrationProjectFixture fixture;
    std::shared_ptr<ScanProjectData> project = std::make_shared<ScanProjectData>();
    std::string cache;

    explicit RoomProject(std::size_t n)
    {
        // The order matters: the fixture writes the project, loading it supplies the paths, and
        // only then can the room scan go to the input file of position 0, scan 0.
        fixture.write(dir.path(), false);
        project->load_project(fixture.projectJson.toStdString());
        write_room_scan(ScanProjectAccessor::point_cloud_file(project, 0, 0, ScanProjectFolder::PointCloudsInput), n);
        cache = ScanProjectAccessor::thumbnail_file(project, 0);
    }
};

SplatCloudLoaderResult load_once(const std::shared_ptr<ScanProjectData>& project)
{
    ScanLoader loader(project, kSpacing, 2.0f, {}, 0);
    // The loader lives on the stack and is run by a direct call, so it must not be set to delete
    // itself.
    loader.setAutoDelete(false);
    return loader.load();
}

void BM_ColdReduction(benchmark::State& state)
{
    RoomProject room(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Removed with the clock stopped; a cache file left in place would turn the cold run into
        // a warm one.
        QFile::remove(QString::fromStdString(room.cache));
        state.ResumeTiming();
        const SplatCloudLoaderResult r = load_once(room.project);
        benchmark::DoNotOptimize(r.cloud);
    }
}
// One fixed iteration also stops the library from calling the function again to find a count,
// which would write the 20,000,000 points anew.
BENCHMARK(BM_ColdReduction)->Arg(20000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WarmCacheHit(benchmark::State& state)
{
    RoomProject room(static_cast<std::size_t>(state.range(0)));
    // This untimed load fills the cache that the timed ones read.
    load_once(room.project);
    for (auto _ : state) {
        const SplatCloudLoaderResult r = load_once(room.project);
        benchmark::DoNotOptimize(r.cloud);
    }
}
BENCHMARK(BM_WarmCacheHit)->Arg(20000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LodToggle200Scans(benchmark::State& state)
{
    Xol::Testing::widget_app();
    const int scans = static_cast<int>(state.range(0));
    auto project = std::make_shared<ScanProjectData>();
    for (int i = 0; i < scans; ++i) {
        auto pos = std::make_shared<ScanProjectData::ScanPos>();
        pos->header.set_string("name", "S" + std::to_string(i));
        project->scanPositions.push_back(pos);
    }
    ScanExplorerTreeWidget tree;
    ScanPtrVec manager;
    manager.set_project(project, &tree);
    QList<QTreeWidgetItem*> leaves;
    tree.scanItemsOf(tree.rootItem(), leaves);
    {
        // With the tree's signals blocked, ticking the leaves does not notify the manager.
        const QSignalBlocker block(&tree);
        for (QTreeWidgetItem* leaf : leaves)
            leaf->setCheckState(1, Qt::Checked);
    }
    for (int i = 0; i < scans; ++i) {
        SplatCloudLoaderResult r;
        r.scanId = i;
        r.cloud = std::make_shared<PointData>();
        r.cloud->request_points();
        r.cloud->resize(100000);
        // Hands over ready clouds in place of real loads: 200 scans of 100,000 points. The manager
        // lives in this thread, so the slot has finished when the call returns.
        QMetaObject::invokeMethod(&manager, "slotScanLoaderFinished", Q_ARG(QVariant, QVariant::fromValue(r)));
    }
    for (auto _ : state)
        QMetaObject::invokeMethod(&manager, "slotUpdateLODEnable");
}
BENCHMARK(BM_LodToggle200Scans)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

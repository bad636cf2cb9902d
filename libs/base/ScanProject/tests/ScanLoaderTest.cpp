// The scan loader on the registration-project fixture (cold, then from its cache) and the
// reduction's bookkeeping through the step seam.

#include "File/FileTools.h"
#include "Interaction/SelectionBase.h"
#include "Interaction/SelectionOps.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "ScanProject/ScanLoader.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "Utils/tests/LogLines.h"
#include "ScanProject/tests/RegistrationProjectFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Xol;

namespace {

// Both load() and the pool test pass this same spacing, so loads within one test differ by scan
// id, cleanups and the state of the cache file, not by density.
constexpr float kSpacing = 0.004f;

// Returns null on failure instead of asserting, because gtest's fatal assertions need a function
// returning void. SetUp turns the null into a failed assertion.
std::shared_ptr<const ScanProjectData> load_fixture_project(const RegistrationProjectFixture& fixture)
{
    auto p = std::make_shared<ScanProjectData>();
    if (!p->load_project(fixture.projectJson.toStdString()))
        return nullptr;
    return p;
}

// Asks for the path of position 0 only; the file need not exist yet. The accessor takes a pointer
// to non-const data, hence the cast.
std::string cache_file(const std::shared_ptr<const ScanProjectData>& p)
{
    return ScanProjectAccessor::thumbnail_file(std::const_pointer_cast<ScanProjectData>(p), 0);
}

// Each test gets its own temporary folder, so it starts without a cache file and may damage the
// project files freely. The folder is declared first and therefore removed last, after the project
// has been released.
class ScanLoaderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(fixture_.write(dir_.path()));
        project_ = load_fixture_project(fixture_);
        ASSERT_NE(project_, nullptr);
    }
    // Runs the loader synchronously on the test's thread, without a pool or signal. A second call
    // in the same test meets the cache that the first one left behind.
    SplatCloudLoaderResult load(int scanId = 0, std::vector<SelectionOpsList> cleanups = {})
    {
        auto* loader = new ScanLoader(project_, kSpacing, 2.0f, std::move(cleanups), scanId);
        // Ownership stays with this helper, which deletes the loader itself after taking the
        // result by value.
        loader->setAutoDelete(false);
        SplatCloudLoaderResult result = loader->load();
        delete loader;
        return result;
    }
    QTemporaryDir dir_;
    RegistrationProjectFixture fixture_;
    std::shared_ptr<const ScanProjectData> project_;
};

}  // namespace

TEST_F(ScanLoaderFixture, ColdLoadReducesAndCachesThenTheCacheIsUsed)
{
    const std::string cache = cache_file(project_);
    // An empty path would make the check for a missing file below pass without meaning anything.
    ASSERT_FALSE(cache.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(cache)));

    const SplatCloudLoaderResult cold = load();
    ASSERT_NE(cold.cloud, nullptr);
    EXPECT_EQ(cold.scanId, 0);
    const PointData& c = *cold.cloud;
    EXPECT_GT(c.size(), 0u);
    EXPECT_LT(c.size(), fixture_.pointCount);
    // Every tenth point is masked (bit 64): counted in the original size, removed from the cloud.
    EXPECT_EQ(num_points_original_cloud(c), static_cast<std::int64_t>(fixture_.pointCount));
    EXPECT_EQ(c.filter_bits(), nullptr);
    EXPECT_NE(c.normals(), nullptr);
    EXPECT_TRUE(c.has_space_partition());
    EXPECT_TRUE(c.has_kdtree());
    EXPECT_NE(c.status_bits(), nullptr);
    EXPECT_GT(cold.radius, 0.0);
    // 1.0 is the radius of a result without a cloud, so any other value shows that the sphere was
    // computed from the points.
    EXPECT_NE(cold.radius, 1.0);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(cache)));

    // The cache holds the space partition, so the next load takes it as it is.
    PointData cached;
    ASSERT_TRUE(PointDataIO::load_point_data(cached, cache));
    EXPECT_TRUE(cached.has_space_partition());
    // Taken before the warm load. An unchanged time at the end shows that the second load read the
    // cache without writing it again.
    const QDateTime written = QFileInfo(QString::fromStdString(cache)).lastModified();

    const SplatCloudLoaderResult warm = load();
    ASSERT_NE(warm.cloud, nullptr);
    EXPECT_TRUE(warm.cloud->has_space_partition());
    EXPECT_EQ(warm.cloud->size(), c.size());
    EXPECT_EQ(num_points_original_cloud(*warm.cloud), num_points_original_cloud(c));
    EXPECT_NEAR(warm.radius, cold.radius, 1e-9);
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(warm.center[a], cold.center[a], 1e-9);
    EXPECT_EQ(QFileInfo(QString::fromStdString(cache)).lastModified(), written);
}

// The cache file exists and can be read, but has no space partition. Its mere presence must
// therefore not be enough for the loader to accept it.
TEST_F(ScanLoaderFixture, CacheWithoutSpacePartitionIsRecomputedAndRewritten)
{
    const std::string cache = cache_file(project_);
    PointData stale;
    stale.request_points();
    stale.resize(3);
    ASSERT_TRUE(PointDataIO::save_point_data(stale, cache));

    const SplatCloudLoaderResult result = load();
    ASSERT_NE(result.cloud, nullptr);
    // The planted cache has exactly three points, so a larger cloud must have come from the scan's
    // point file.
    EXPECT_GT(result.cloud->size(), 3u);
    PointData rewritten;
    ASSERT_TRUE(PointDataIO::load_point_data(rewritten, cache));
    EXPECT_TRUE(rewritten.has_space_partition());
    EXPECT_EQ(rewritten.size(), result.cloud->size());
}

TEST_F(ScanLoaderFixture, UnreadablePointFileGivesAnEmptyResultWithRadiusOne)
{
    const std::string pointFile = ScanProjectAccessor::point_cloud_file(
        std::const_pointer_cast<ScanProjectData>(project_), 0, 0, ScanProjectFolder::PointCloudsInput);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(pointFile)));
    QFile garbage(QString::fromStdString(pointFile));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a point file");
    // Closing flushes the text to disk, so the loader meets a file that exists but cannot be
    // parsed, which is a different case from a missing one.
    garbage.close();

    const SplatCloudLoaderResult result = load();
    EXPECT_EQ(result.cloud, nullptr);
    // The id is filled in even when loading fails, so a receiver can still tell which position the
    // result belongs to.
    EXPECT_EQ(result.scanId, 0);
    EXPECT_EQ(result.radius, 1.0);
    EXPECT_EQ(result.center[0], 0.0);

    // A position without a scan ends the same way.
    const SplatCloudLoaderResult other = load(1);
    EXPECT_EQ(other.cloud, nullptr);
    EXPECT_EQ(other.scanId, 1);
    EXPECT_EQ(other.radius, 1.0);
}

TEST_F(ScanLoaderFixture, UnwritableCacheWarnsAndStillDelivers)
{
    // A folder where the cache file belongs: the save cannot put its file there.
    const QString cache = QString::fromStdString(cache_file(project_));
    ASSERT_TRUE(QDir().mkpath(cache));
    // Created right before the load, so the exact comparison below covers the load's own messages
    // and none from the set-up.
    LogLines warnings(-1);
    const SplatCloudLoaderResult result = load();
    ASSERT_NE(result.cloud, nullptr);
    EXPECT_TRUE(result.cloud->has_space_partition());
    // The fixture's points carry neither colours nor intensities: that warning comes first.
    EXPECT_EQ(warnings.lines, (std::vector<std::string>{"Loading point-cloud without colors",
                                                        "Could not save abstract point cloud: " + cache.toStdString()}));
}

TEST_F(ScanLoaderFixture, CleanupsMarkDeletedPointsAndTheSphereSkipsThem)
{
    // Gives the centre and radius for the cleanup sphere. It also writes the cache, so the cleaned
    // load below starts with one in place.
    const SplatCloudLoaderResult plain = load();
    ASSERT_NE(plain.cloud, nullptr);
    // A cleanup removing everything farther than a small sphere around the centre.
    SelectionOps ops;
    const Vec3f c(float(plain.center[0]), float(plain.center[1]), float(plain.center[2]));
    ops.operations.clear();
    ops.operations.push_back(
        std::make_shared<SphereSelection>(c, float(plain.radius * 0.5), false, SelectionBase::Union));
    ops.normalize();
    ops.timestamp = 1;  // a finished cleanup step
    SelectionOpsList list;
    list.append(ops);

    const SplatCloudLoaderResult cleaned = load(0, {list});
    ASSERT_NE(cleaned.cloud, nullptr);
    std::size_t deleted = 0;
    for (unsigned char b : *cleaned.cloud->status_bits())
        deleted += (b & PointStatusDeleted) ? 1 : 0;
    // Deleted points stay in the cloud and are just flagged. The two bounds require that some
    // points, but not all of them, carry the flag.
    EXPECT_GT(deleted, 0u);
    EXPECT_LT(deleted, cleaned.cloud->size());
    // With a plain radius of 10 the cleanup sphere has radius 5 and the new radius must stay below
    // 7.5. The gap leaves room for a sphere that is not perfectly tight.
    EXPECT_LT(cleaned.radius, plain.radius * 0.75);
}

TEST_F(ScanLoaderFixture, RunsOnAPoolAndDeliversThroughTheSignal)
{
    // QCoreApplication keeps referring to argc and argv, so they are declared before the
    // application and outlive it. An application that already exists is reused, since there can be
    // just one.
    int argc = 1;
    char name[] = "XolScanProjectTests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> own;
    if (!QCoreApplication::instance())
        own = std::make_unique<QCoreApplication>(argc, argv);
    const int id = register_splat_cloud_loader_result();
    // Registering twice must give the same id, and the next line finds that id by the type's name.
    EXPECT_EQ(id, register_splat_cloud_loader_result());
    EXPECT_EQ(QMetaType::fromName("SplatCloudLoaderResult").id(), id);

    auto* loader = new ScanLoader(project_, kSpacing, 2.0f, {}, 0);
    EXPECT_TRUE(loader->autoDelete());
    // The spy has to connect before the loader starts, or the signal could be missed. It records
    // directly in the emitting thread, so no event loop is needed before the count is read.
    QSignalSpy spy(loader, &ScanLoader::signalFinished);
    QThreadPool pool;
    // With auto-delete on, the pool deletes the loader after its run. The pointer must not be used
    // from here on.
    pool.start(loader);
    ASSERT_TRUE(pool.waitForDone(60000));
    ASSERT_EQ(spy.count(), 1);
    const auto result = spy.at(0).at(0).value<SplatCloudLoaderResult>();
    EXPECT_EQ(result.scanId, 0);
    EXPECT_NE(result.cloud, nullptr);
}

namespace {

// Records the order of the tool steps and runs none of them.
class RecordingSteps : public ReductionSteps
{
public:
    // std::to_string prints six decimals, so a spacing of 0.5 is recorded as "grid 0.500000".
    void grid_filter(PointData&, float spacing) override { calls.push_back("grid " + std::to_string(spacing)); }
    void remove_far_points(PointData& cloud) override
    {
        calls.push_back("far");
        // Unlike its neighbours, this step also does its work through the base class, so far
        // points really leave the cloud.
        ReductionSteps::remove_far_points(cloud);
    }
    void capture_origins(PointData&) override { calls.push_back("origins"); }
    void normals(PointData&, float) override { calls.push_back("normals"); }
    void space_partition(PointData&, float, float lod) override { calls.push_back("lod " + std::to_string(lod)); }
    void kdtree(PointData&) override { calls.push_back("kdtree"); }
    std::vector<std::string> calls;
};

}  // namespace

TEST(ScanReduction, StepsRunInOrderAndCountOnlyBitsOneToThirtyTwo)
{
    struct Case
    {
        std::vector<unsigned char> filter;  // empty: no FilterBits
        std::int64_t original;              // -1: no key
        std::uint64_t remaining;
    };
    // Bits 1 to 32 take a point out of the original count, while 64 just removes it. For {1, 32,
    // 64, 0} the points marked 64 and 0 count, giving 2, and the last one alone remains, giving 1.
    const Case cases[] = {
        {{}, 4, 4},
        {{64, 64, 0, 0}, 4, 2},  // mask-file points count but are removed
        {{1, 32, 64, 0}, 2, 1},
        {{1, 2, 4, 8}, -1, 0},   // nothing left: no key
    };
    for (const Case& c : cases) {
        PointData cloud;
        cloud.request_points();
        int handle = -1;
        cloud.add_property<float>(handle, "Intensities32");
        cloud.resize(4);
        // The first case leaves the cloud without any filter bits, so the reduction must also cope
        // with their absence.
        if (!c.filter.empty()) {
            cloud.ensure_filter_bits();
            *cloud.filter_bits() = c.filter;
        }
        RecordingSteps steps;
        compute_reduced_cloud(cloud, std::make_shared<ScanProjectData>(), 0, 0.5f, 10.0f, &steps);
        EXPECT_EQ(num_points_original_cloud(cloud), c.original);
        EXPECT_EQ(cloud.size(), c.remaining);
        EXPECT_EQ(cloud.filter_bits(), nullptr);
        // Intensities only: colour-coded RGB8 and Intensities8, no Intensities32.
        if (c.remaining > 0) {
            EXPECT_NE(cloud.rgb8(), nullptr);
            EXPECT_NE(cloud.intensities8(), nullptr);
        }
        EXPECT_EQ(cloud.intensities32(), nullptr);
        // The arguments of the reduction come back in the strings: 0.5 as the grid spacing and 10
        // as the level-of-detail value.
        const std::vector<std::string> expected = {"grid 0.500000", "far", "normals", "lod 10.000000", "kdtree"};
        EXPECT_EQ(steps.calls, expected);  // no trajectory: no capture origins
    }
}

TEST(ScanReduction, CloudWithoutColoursOrIntensitiesWarns)
{
    PointData cloud;
    cloud.request_points();
    cloud.resize(2);
    RecordingSteps steps;
    LogLines warnings(-1);
    compute_reduced_cloud(cloud, std::make_shared<ScanProjectData>(), 0, 0.5f, 2.0f, &steps);
    EXPECT_EQ(warnings.lines, std::vector<std::string>{"Loading point-cloud without colors"});
    // The warning does not stop the reduction, and no colours are made up for the cloud.
    EXPECT_EQ(cloud.rgb8(), nullptr);
}

TEST(ScanReduction, TrajectoryWithPoseIndicesGetsCaptureOrigins)
{
    PointData cloud;
    cloud.request_points();
    cloud.request_colors();
    cloud.resize(2);
    cloud.ensure_pose_indices();
    Pose moved;
    moved.position = Vec3d(1.0, 0.0, 0.0);
    cloud.trajectory().add_pose(moved);
    RecordingSteps steps;
    compute_reduced_cloud(cloud, std::make_shared<ScanProjectData>(), 0, 0.5f, 2.0f, &steps);
    ASSERT_GE(steps.calls.size(), 3u);
    // Index 2 lies directly after the grid and far-point steps, the place that normals take in a
    // cloud without a trajectory.
    EXPECT_EQ(steps.calls[2], "origins");
}

TEST(FarPointFilterTest, KeepsExactlyTheLimitAndRemovesBeyond)
{
    PointData cloud;
    cloud.request_points();
    cloud.resize(4);
    (*cloud.points())[0] = Vec3f(400.0f, 0.0f, 0.0f);
    (*cloud.points())[1] = Vec3f(400.001f, 0.0f, 0.0f);
    (*cloud.points())[2] = Vec3f(0.0f, -399.0f, 0.0f);
    (*cloud.points())[3] = Vec3f(0.0f, 0.0f, -500.0f);
    FarPointFilter filter(&cloud);
    // Returns the number of removed points. The point at exactly 400 stays, 400.001 and 500 go,
    // and 399 stays although its coordinate is negative, since distance is what counts.
    EXPECT_EQ(filter.remove_far_points(Vec3f(0.0f, 0.0f, 0.0f), 400.0f), 2u);
    ASSERT_EQ(cloud.size(), 2u);
    EXPECT_EQ((*cloud.points())[0], Vec3f(400.0f, 0.0f, 0.0f));
    // The survivors close up in their old order, so the point from index 2 is now at index 1.
    EXPECT_EQ((*cloud.points())[1], Vec3f(0.0f, -399.0f, 0.0f));
}

TEST(SparseGridTest, BlockAndCellCountsAndCornerOffsets)
{
    SparseGridT<unsigned char> grid;
    // A block edge is 4 cells of 0.5, so the extents 10, 5 and 2.5 need 5, 2.5 and 1.25 blocks,
    // rounded up to 5, 3 and 2. That makes 30 blocks and 20 x 12 x 8 cells.
    grid.init(Vec3f(0.0f, 0.0f, 0.0f), Vec3f(10.0f, 5.0f, 2.5f), 0.5f, 4);  // blocks of 2 m
    EXPECT_EQ(grid.blockCount[0], 5);
    EXPECT_EQ(grid.blockCount[1], 3);
    EXPECT_EQ(grid.blockCount[2], 2);
    EXPECT_EQ(grid.blocks.size(), 30u);
    EXPECT_EQ(grid.num_cells(), 20u * 12u * 8u);
    // A cube spans two neighbouring cells on each axis, so each axis has one cube fewer than
    // cells.
    EXPECT_EQ(grid.num_cubes(), 19u * 11u * 7u);
    // One step in x is 1, in y 20 and in z 20 x 12 = 240. The corners run around the lower square
    // and then the upper one, so the seventh is 240 + 20 + 1 = 261.
    const std::int64_t expected[8] = {0, 1, 21, 20, 240, 241, 261, 260};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(grid.cornerOffsets[i], expected[i]);
    // A flat box with one cell per block has no second layer of cells in z, so no cube fits. The
    // count must come out as 0 and not wrap around below zero.
    grid.init(Vec3f(0.0f, 0.0f, 0.0f), Vec3f(1.0f, 1.0f, 0.0f), 0.5f, 1);
    EXPECT_EQ(grid.num_cubes(), 0u);
}

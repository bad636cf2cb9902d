// Import stage 2 and the region job end to end: real and synthetic scans read by stage 1, the
// cells processed on real processor threads into the project cloud and store, regions
// extracted, the project saved and reloaded; failures injected into single cells.
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "CloudObject/PointCloudExport.h"
#include "Data/AppData.h"
#include "Geometry/Polygon2D.h"
#include "Image/ProgressBase.h"
#include "Interaction/SelectionBase.h"
#include "PointCloud/GridFilter.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/E57Writer.h"
#include "Utils/InfSparseGrid.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/VSARegionGraph.h"
#include "Processing/CellProcessing.h"
#include "Processing/PointCloudImport.h"
#include "Processing/RegionExtraction.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "Processing/WorkerJob.h"
#include "Processing/tests/ImportTestSupport.h"
#include "Processing/tests/WorkerJobRun.h"
#include "Utils/tests/LogLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace Xol {
namespace {

using Testing::expectedFacts;
using Testing::kData;
using Testing::QuietStdout;

// Every plane search draws from a fixed seed, so two runs over the same cells give the same
// samples.
[[maybe_unused]] const bool fixed_plane_seed = (setenv("XOL_PLANE_FINDER_SEED", "20261219", 0), true);

// The points of the six walls of the box [lo, hi], `step` apart on every wall, each moved
// along its wall's normal by up to half a millimetre (repeatable).
PointData stageTwoRoom(const Vec3d& lo, const Vec3d& hi, double step)
{
    PointData cloud;
    cloud.request_points();
    std::vector<Vec3f> points;
    std::uint32_t seed = 12345u;
    auto jitter = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (double(seed >> 8) / double(1u << 24) - 0.5) * 0.001;
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const int nu = int(std::lround((hi[u] - lo[u]) / step));
        const int nv = int(std::lround((hi[v] - lo[v]) / step));
        for (const double level : {lo[axis], hi[axis]})
            for (int i = 1; i < nu; ++i)
                for (int j = 1; j < nv; ++j) {
                    Vec3d p;
                    p[axis] = level + jitter();
                    p[u] = lo[u] + i * step;
                    p[v] = lo[v] + j * step;
                    points.emplace_back(float(p[0]), float(p[1]), float(p[2]));
                }
    }
    cloud.resize(points.size());
    std::copy(points.begin(), points.end(), cloud.points()->begin());
    return cloud;
}

// A flat floor at z = 0 over [x0, x1] x [y0, y1] with `step` between points.
PointData stageTwoFloor(double x0, double x1, double y0, double y1, double step)
{
    PointData cloud;
    cloud.request_points();
    const int nx = int(std::lround((x1 - x0) / step)), ny = int(std::lround((y1 - y0) / step));
    cloud.resize(size_t(nx) * size_t(ny));
    auto& p = *cloud.points();
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            p[size_t(i) * size_t(ny) + size_t(j)] = Vec3f(float(x0 + i * step), float(y0 + j * step), 0.0f);
    return cloud;
}

bool writeStageTwoE57(PointData& cloud, const QString& path)
{
    E57Writer writer;
    return writer.open(path.toStdString(), false) && writer.add_cloud(cloud) && writer.close();
}

struct StoreBounds
{
    Vec3f lo{1e30f, 1e30f, 1e30f};
    Vec3f hi{-1e30f, -1e30f, -1e30f};
    size_t points = 0;
    void add(const Vec3f& p)
    {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
        ++points;
    }
    bool holds(const Vec3f& p, float tolerance) const
    {
        for (int a = 0; a < 3; ++a)
            if (p[a] < lo[a] - tolerance || p[a] > hi[a] + tolerance) return false;
        return true;
    }
};

// The import store's points (each cell cut to its own box) before stage 2 removes them.
StoreBounds importStoreBounds(PointDataOOC& store)
{
    StoreBounds bounds;
    for (const auto& [coord, record] : store.grid) {
        std::vector<size_t> starts;
        auto cell = store.read_chunk(record, starts);
        if (!cell) continue;
        cell->crop_margin(store.grid.voxel_margin);
        for (size_t i = 0; i < cell->size(); ++i) bounds.add(cell->point(i));
    }
    return bounds;
}

CloudObject* stageTwoCloud() { return activeProjectCloud(AppData::instance()); }

// A project in a temporary folder with the import records reset and processing parameters
// derived for `spacing`; stageOne/stageTwo/regions run the three jobs on a real thread.
class StageTwoImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        projectFile = dir.filePath("site.tmf");
        ASSERT_TRUE(Testing::startImportProject(projectFile));
        setSpacing(0.015);
    }
    void TearDown() override
    {
        Testing::dropImportProject();
        // Later tests expect the record as on first use.
        importParameters() = ImportParameters();
        importTasks() = ImportTaskList();
    }

    void setSpacing(double spacing)
    {
        QuietStdout quiet;
        importParameters().pointSpacing = spacing;
        importParameters().updateProcessingParameters();
    }

    Testing::JobRun job(std::function<void(Worker&)> call, int timeoutMs = 120000)
    {
        QuietStdout quiet;
        Testing::JobRun run(std::move(call), &progress, nullptr, timeoutMs);
        QCoreApplication::processEvents();
        return run;
    }

    // Stage 1 over the files; true when it ended with result 0.
    bool stageOne(const QStringList& files)
    {
        importParameters().inputFiles = files;
        {
            QuietStdout quiet;
            createImportTasks(importTasks());
        }
        const auto run = job([](Worker& w) { w.readPointClouds(); });
        return run.threadGone && run.results == std::vector<int>{0};
    }

    QTemporaryDir dir;
    QString projectFile;
    ProgressBase progress;
};

TEST(StageTwoCaption, StepTextCarriesBothNumbers)
{
    EXPECT_EQ(progressStepCaption(1, 2), QStringLiteral("Step 1 / 2: "));
    EXPECT_EQ(progressStepCaption(2, 2), QStringLiteral("Step 2 / 2: "));
}

TEST(StageTwoPreFilter, CoincidentBlocksKeepOnePointPerCellEachAndCroppedPointsNone)
{
    // Two blocks of the same 40 points, 1 mm apart on a line: with 1 cm cells each block keeps
    // one point per cell, so at most two survivors share a cell.
    PointData cloud;
    cloud.request_points();
    cloud.request_status_bits();
    cloud.resize(80);
    for (size_t i = 0; i < 80; ++i) (*cloud.points())[i] = Vec3f(0.001f * float(i % 40), 0.0f, 0.0f);
    cloud.set_status_all(PointStatusDeleted, true);
    std::vector<unsigned char> keep(80, 1);
    keep[45] = 0;  // a cropped point of the second block
    preFilterBlocks(cloud, {0, 40, 80}, keep, 0.01);

    std::map<int, int> perCell;
    size_t survivors = 0;
    for (size_t i = 0; i < 80; ++i) {
        if (cloud.test_status(i, PointStatusDeleted)) continue;
        ++survivors;
        ++perCell[int(std::floor((*cloud.points())[i][0] / 0.01f + 0.5f))];
        EXPECT_NE(i, 45u);
    }
    EXPECT_GT(survivors, 4u);
    for (const auto& [cell, n] : perCell) EXPECT_LE(n, 2) << "cell " << cell;
    EXPECT_TRUE(std::any_of(perCell.begin(), perCell.end(), [](const auto& e) { return e.second == 2; }));
}

// The mask form of the pre-filter keeps exactly the points that the status-bit form leaves
// undeleted: over coincident, empty, short and overrunning blocks, with and without cropping.
TEST(StageTwoPreFilter, TheMaskKeepsThePointsTheStatusBitsKeep)
{
    struct Case
    {
        const char* name;
        std::vector<size_t> blocks;
        size_t croppedEvery;  // 0: nothing cropped
    };
    const Case cases[] = {
        {"coincident blocks", {0, 40, 80}, 0},
        {"coincident blocks, cropped", {0, 40, 80}, 3},
        {"one block", {0, 80}, 0},
        {"an empty block and a short one", {0, 0, 7, 80}, 5},
        {"a block beyond the points", {0, 50, 120}, 0},
        {"no blocks", {}, 0},
    };
    for (const Case& c : cases) {
        PointData cloud;
        cloud.request_points();
        cloud.request_status_bits();
        cloud.resize(80);
        for (size_t i = 0; i < 80; ++i)
            (*cloud.points())[i] = Vec3f(0.0013f * float(i % 40), 0.0007f * float(i % 3), 0.0f);
        cloud.set_status_all(PointStatusDeleted, true);
        std::vector<unsigned char> keep(80, 1);
        for (size_t i = 0; c.croppedEvery && i < 80; i += c.croppedEvery) keep[i] = 0;
        std::vector<unsigned char> survive;
        preFilterMask(cloud.points()->data(), cloud.size(), c.blocks, keep, 0.01, survive);
        preFilterBlocks(cloud, c.blocks, keep, 0.01);
        ASSERT_EQ(survive.size(), cloud.size()) << c.name;
        size_t kept = 0;
        for (size_t i = 0; i < cloud.size(); ++i) {
            EXPECT_EQ(survive[i] != 0, !cloud.test_status(i, PointStatusDeleted)) << c.name << " point " << i;
            if (!keep[i]) EXPECT_EQ(survive[i], 0) << c.name << " a cropped point survives: " << i;
            kept += survive[i];
        }
        if (c.blocks.size() > 1) EXPECT_GT(kept, 0u) << c.name;
        // Within a block, one point at most per occupied cell.
        for (size_t b = 0; b + 1 < c.blocks.size(); ++b) {
            std::map<std::tuple<int, int, int>, int> perCell;
            for (size_t i = c.blocks[b]; i < std::min<size_t>(c.blocks[b + 1], 80); ++i) {
                if (!survive[i]) continue;
                const Vec3f& p = (*cloud.points())[i];
                const int n = ++perCell[{int(std::floor(p[0] / 0.01f + 0.5f)), int(std::floor(p[1] / 0.01f + 0.5f)),
                                         int(std::floor(p[2] / 0.01f + 0.5f))}];
                EXPECT_EQ(n, 1) << c.name << " block " << b;
            }
        }
    }
}

// A large chunk's blocks, filtered side by side, keep what filtering one block after the other
// keeps: per block the representatives of its own points, cropped points never.
TEST(StageTwoPreFilter, ALargeChunkKeepsWhatEachBlockKeepsOnItsOwn)
{
    const size_t n = 400000;
    const std::vector<size_t> blocks = {0, 150000, 150000, 260000, 399990, n};
    std::vector<Vec3f> points(n);
    std::uint32_t seed = 99u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (Vec3f& p : points) p = Vec3f(next(), next(), 0.05f * next());
    std::vector<unsigned char> keep(n, 1);
    for (size_t i = 0; i < n; i += 7) keep[i] = 0;
    std::vector<unsigned char> survive;
    preFilterMask(points.data(), n, blocks, keep, 0.01, survive);
    ASSERT_EQ(survive.size(), n);

    std::vector<unsigned char> expected(n, 0);
    std::vector<std::uint8_t> reps;
    for (size_t b = 0; b + 1 < blocks.size(); ++b) {
        const size_t first = blocks[b], count = blocks[b + 1] - first;
        selectRepresentativesPerCell(points.data() + first, count, 0.01, reps);
        for (size_t j = 0; j < std::min(count, reps.size()); ++j)
            expected[first + j] = reps[j] && keep[first + j] ? 1 : 0;
    }
    size_t differ = 0, kept = 0;
    for (size_t i = 0; i < n; ++i) {
        differ += survive[i] != expected[i] ? 1 : 0;
        kept += survive[i];
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(kept, 10000u);
    EXPECT_LT(kept, n / 2);
}

TEST(StageTwoRegionLists, ListsFollowTheLabelsInPointOrder)
{
    PointData cloud;
    cloud.request_points();
    cloud.resize(10);
    cloud.request_labels();
    VSARegionGraph graph;
    graph.add_node(std::make_shared<VSASplatRegion>(&cloud));
    graph.add_node(std::make_shared<VSASplatRegion>(&cloud));
    auto& labels = *cloud.labels();
    labels[2] = labels[5] = labels[9] = 0;
    labels[7] = 1;
    ASSERT_TRUE(countRegionPoints(graph, cloud));
    EXPECT_EQ(graph.nodes[0]->points, (std::vector<std::uint64_t>{2, 5, 9}));
    EXPECT_EQ(graph.nodes[1]->points, (std::vector<std::uint64_t>{7}));

    // A label naming no region: refused, the lists stay.
    labels[3] = 2;
    EXPECT_FALSE(countRegionPoints(graph, cloud));
    EXPECT_EQ(graph.nodes[0]->points, (std::vector<std::uint64_t>{2, 5, 9}));
}

TEST_F(StageTwoImport, RealScansBecomeAFilteredProjectCloudWithNormalsAndAThinnedStore)
{
    const QStringList keys = {"e57/bunnyDouble.e57", "e57/ColouredCubeFloat.e57"};
    QStringList files;
    for (const QString& k : keys) files << kData + "/" + k;
    ASSERT_TRUE(stageOne(files));
    ScanImportData* data = importData(AppData::instance());
    ASSERT_NE(data, nullptr);
    const StoreBounds before = importStoreBounds(*data->ooc);
    const QJsonObject facts = expectedFacts();
    size_t expected = 0;
    for (const QString& k : keys)
        expected += size_t(facts.value(k).toObject().value("scans").toArray().at(0).toObject().value("records").toInteger());
    ASSERT_EQ(before.points, expected);
    const size_t cells = data->ooc->grid.size();
    const QString chunkFolder = QString::fromStdString(data->ooc->chunk_directory());
    ASSERT_TRUE(QDir(chunkFolder).exists());

    const auto run = job([](Worker& w) { w.processChunks(); });
    ASSERT_TRUE(run.threadGone);
    EXPECT_TRUE(run.errors.empty()) << (run.errors.empty() ? "" : run.errors[0].message.toStdString());
    EXPECT_EQ(run.order, (std::vector<std::string>{"finished", "result"}));
    EXPECT_EQ(run.results, std::vector<int>{3});
    EXPECT_EQ(progress.total(), 4 * cells);
    EXPECT_EQ(progress.current(), 4 * cells);
    EXPECT_FALSE(QDir(chunkFolder).exists()) << "the import store is removed";

    CloudObject* cloud = stageTwoCloud();
    ASSERT_NE(cloud, nullptr);
    const PointData& points = cloud->splat_data()->points;
    ASSERT_NE(points.normals(), nullptr);
    EXPECT_GT(points.size(), 0u);
    EXPECT_LE(points.size(), expected);
    EXPECT_EQ(points.trajectory().size(), 2u) << "one pose per scan";
    for (size_t i = 0; i < points.size(); ++i) {
        ASSERT_TRUE(before.holds((*points.points())[i], 1e-4f)) << i;
        ASSERT_NEAR((*points.normals())[i].norm(), 1.0f, 1e-3f) << i;
    }

    // The project store reads back from its index; every stored point has a normal and lies
    // within stage 1's bounds.
    PointDataOOC store(cloud->ooc_store()->path(), 0);
    ASSERT_TRUE(store.load_index());
    size_t stored = 0;
    for (const auto& [coord, record] : store.grid) {
        auto cell = store.load_cell(&record);
        ASSERT_TRUE(cell);
        ASSERT_NE(cell->normals(), nullptr);
        EXPECT_EQ(cell->cloud_indices(), nullptr);
        for (size_t i = 0; i < cell->size(); ++i) ASSERT_TRUE(before.holds(cell->point(i), 1e-4f));
        stored += cell->size();
    }
    EXPECT_GT(stored, 0u);
    EXPECT_LE(stored, expected);
}

TEST_F(StageTwoImport, SyntheticRoomGivesOneRegionPerWallAndTheSavedProjectReloads)
{
    setSpacing(0.02);
    PointData room = stageTwoRoom(Vec3d(-0.6, -0.5, -0.4), Vec3d(0.6, 0.5, 0.4), 0.005);
    const QString file = dir.filePath("room.e57");
    ASSERT_TRUE(writeStageTwoE57(room, file));
    ASSERT_TRUE(stageOne({file}));
    const auto merged = job([](Worker& w) { w.processChunks(); });
    ASSERT_EQ(merged.results, std::vector<int>{3});

    const auto regions = job([](Worker& w) { w.computeRegions(); }, 300000);
    ASSERT_TRUE(regions.threadGone);
    EXPECT_TRUE(regions.errors.empty()) << (regions.errors.empty() ? "" : regions.errors[0].message.toStdString());
    EXPECT_EQ(regions.order, (std::vector<std::string>{"result", "finished"}));
    ASSERT_EQ(regions.results, std::vector<int>{4});

    CloudObject* cloud = stageTwoCloud();
    ASSERT_NE(cloud, nullptr);
    DrawableSplatData* splat = cloud->splat_data();
    const VSARegionGraph* graph = splat->region_graph();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->nodes.size(), 6u);
    EXPECT_DOUBLE_EQ(cloud->sampling_size, 0.02);
    // Every region lies on one wall: nearly all of its points within 1 cm of that wall's
    // plane (points at an edge may join the neighbouring wall's region).
    const Vec3d wallLo(-0.6, -0.5, -0.4), wallHi(0.6, 0.5, 0.4);
    std::set<std::pair<int, int>> walls;
    size_t listed = 0;
    for (const auto& node : graph->nodes) {
        ASSERT_TRUE(node);
        ASSERT_FALSE(node->points.empty());
        EXPECT_TRUE(std::is_sorted(node->points.begin(), node->points.end()));
        listed += node->points.size();
        std::pair<int, int> best{-1, -1};
        size_t bestCount = 0;
        for (int a = 0; a < 3; ++a)
            for (int side = 0; side < 2; ++side) {
                const double level = side ? wallHi[a] : wallLo[a];
                size_t on = 0;
                for (const auto i : node->points) on += std::abs((*splat->points.points())[i][a] - level) < 0.01 ? 1 : 0;
                if (on > bestCount) {
                    bestCount = on;
                    best = {a, side};
                }
            }
        EXPECT_GE(double(bestCount), 0.95 * double(node->points.size()));
        walls.insert(best);
    }
    EXPECT_EQ(walls.size(), 6u);
    EXPECT_EQ(listed, splat->points.size()) << "points without region are removed";

    // The saved project reloads with the same cloud and graph.
    const size_t count = splat->points.size();
    AppData::instance().clear();
    {
        QuietStdout quiet;
        ASSERT_TRUE(AppData::instance().loadProject(projectFile));
    }
    CloudObject* reloaded = stageTwoCloud();
    ASSERT_NE(reloaded, nullptr);
    DrawableSplatData* again = reloaded->get_splat_data();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->points.size(), count);
    ASSERT_NE(again->region_graph(), nullptr);
    EXPECT_EQ(again->region_graph()->nodes.size(), 6u);
    EXPECT_DOUBLE_EQ(reloaded->sampling_size, 0.02);
}

// --- intensities from the scan file to the exports ------------------------------------------

// The synthetic floor of the intensity tests: z = -1 below a scanner at the origin, x in
// [-0.6, 0.6], y in [-0.5, 0.5], 1 cm apart. Intensities run 0.30..0.90 along x; colours
// (when written) run along x and y, so that a mixed-up channel shows.
constexpr double kRampX0 = -0.6, kRampX1 = 0.6, kRampY0 = -0.5, kRampY1 = 0.5, kRampStep = 0.01;
double rampIntensity(const Vec3f& p) { return 0.3 + 0.6 * (double(p[0]) - kRampX0) / (kRampX1 - kRampX0); }
Vec3uc rampColour(const Vec3f& p)
{
    const double u = (double(p[0]) - kRampX0) / (kRampX1 - kRampX0), v = (double(p[1]) - kRampY0) / (kRampY1 - kRampY0);
    return Vec3uc((unsigned char)std::lround(40 + 200 * u), (unsigned char)std::lround(220 - 180 * v), 90);
}

// A one-scan PTX grid of the floor (columns along y, rows along x); with colours the lines
// carry "x y z i r g b".
bool writeRampPtx(const QString& path, bool colours)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    const int nx = int(std::lround((kRampX1 - kRampX0) / kRampStep)) + 1;
    const int ny = int(std::lround((kRampY1 - kRampY0) / kRampStep)) + 1;
    QTextStream out(&f);
    out << ny << "\n" << nx << "\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(6);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const Vec3f p(float(kRampX0 + i * kRampStep), float(kRampY0 + j * kRampStep), -1.0f);
            out << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << rampIntensity(p);
            if (colours) {
                const Vec3uc c = rampColour(p);
                out << ' ' << int(c[0]) << ' ' << int(c[1]) << ' ' << int(c[2]);
            }
            out << '\n';
        }
    return out.status() == QTextStream::Ok;
}

// The same floor as an E57 scan with float intensities and 8-bit colours.
bool writeRampE57(const QString& path)
{
    PointData cloud = stageTwoFloor(kRampX0, kRampX1 + kRampStep / 2, kRampY0, kRampY1 + kRampStep / 2, kRampStep);
    int handle = -1;
    cloud.add_property<float>(handle, "Intensities32");
    cloud.request_colors();
    for (size_t i = 0; i < cloud.size(); ++i) {
        Vec3f& p = (*cloud.points())[i];
        p[2] = -1.0f;
        (*cloud.intensities32())[i] = float(rampIntensity(p));
        (*cloud.rgb8())[i] = rampColour(p);
    }
    return writeStageTwoE57(cloud, path);
}

// Reads back what the cloud exports wrote: positions, intensities (0..1) and colours.
struct ExportedPoints
{
    std::vector<Vec3f> points;
    std::vector<float> intensities;
    std::vector<Vec3uc> colours;
};

bool readPts(const QString& path, ExportedPoints& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const qint64 n = QString::fromLatin1(f.readLine()).trimmed().toLongLong();
    while (!f.atEnd()) {
        const QStringList v = QString::fromLatin1(f.readLine()).simplified().split(' ');
        if (v.size() != 7) return false;
        out.points.emplace_back(v[0].toFloat(), v[1].toFloat(), v[2].toFloat());
        out.intensities.push_back(v[3].toFloat());
        out.colours.emplace_back(v[4].toInt(), v[5].toInt(), v[6].toInt());
    }
    return qint64(out.points.size()) == n;
}

bool readE57(const QString& path, ExportedPoints& out)
{
    E57Reader reader;
    PointData back;
    QuietStdout quiet;
    if (!reader.open(path.toStdString()) || !reader.get_range_data(0, &back)) return false;
    if (!back.points() || !back.has_intensities() || !back.rgb8()) return false;
    for (size_t i = 0; i < back.size(); ++i) {
        out.points.push_back((*back.points())[i]);
        out.intensities.push_back(back.intensity(i));
        out.colours.push_back((*back.rgb8())[i]);
    }
    return true;
}

// A binary little-endian PLY with float x y z, optional float normals, uchar colours and a
// float "intensity", read with its own header parse.
bool readPly(const QString& path, ExportedPoints& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    qint64 n = -1;
    QStringList properties;
    for (;;) {
        const QString line = QString::fromLatin1(f.readLine()).trimmed();
        if (line.isEmpty() && f.atEnd()) return false;
        if (line == "end_header") break;
        const QStringList w = line.split(' ');
        if (w.value(0) == "element" && w.value(1) == "vertex") n = w.value(2).toLongLong();
        if (w.value(0) == "property") properties << w.value(1) + " " + w.value(2);
    }
    const QByteArray body = f.readAll();
    qint64 stride = 0;
    for (const QString& p : properties) stride += p.startsWith("float") ? 4 : p.startsWith("uchar") ? 1 : 1000000;
    if (n < 0 || stride == 0 || body.size() != n * stride || !properties.contains("float intensity")) return false;
    for (qint64 i = 0; i < n; ++i) {
        const char* b = body.constData() + i * stride;
        float xyz[3] = {0, 0, 0}, intensity = -1;
        Vec3uc colour(0, 0, 0);
        for (const QString& p : properties) {
            const QString name = p.section(' ', 1);
            if (p.startsWith("float")) {
                float v;
                std::memcpy(&v, b, 4);
                b += 4;
                if (name == "x") xyz[0] = v;
                if (name == "y") xyz[1] = v;
                if (name == "z") xyz[2] = v;
                if (name == "intensity") intensity = v;
            } else {
                const auto v = static_cast<unsigned char>(*b++);
                if (name == "red") colour[0] = v;
                if (name == "green") colour[1] = v;
                if (name == "blue") colour[2] = v;
            }
        }
        out.points.emplace_back(xyz[0], xyz[1], xyz[2]);
        out.intensities.push_back(intensity);
        out.colours.push_back(colour);
    }
    return true;
}

// Every readers' intensities reach the import store (8 bits, within one step of the file's
// value), survive stage 2 (its neighbourhood smoothing moves a linear ramp by a few steps at
// most) and every cloud export; colours likewise.
TEST_F(StageTwoImport, ScanIntensitiesReachTheStoreTheProjectCloudAndEveryCloudExport)
{
    struct Case
    {
        const char* name;
        const char* file;
        bool (*write)(const QString&);
        bool colours;  // the file's own colours; without them the cloud is graded from the intensities
    };
    const Case cases[] = {
        {"ptx without colours", "floor.ptx", [](const QString& p) { return writeRampPtx(p, false); }, false},
        {"ptx with colours", "floor_rgb.ptx", [](const QString& p) { return writeRampPtx(p, true); }, true},
        {"e57 with colours", "floor.e57", writeRampE57, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(Testing::startImportProject(projectFile));
        setSpacing(0.015);
        const QString file = dir.filePath(k.file);
        ASSERT_TRUE(k.write(file));
        ASSERT_TRUE(stageOne({file}));
        ScanImportData* data = importData(AppData::instance());
        ASSERT_NE(data, nullptr);
        size_t stored = 0;
        for (const auto& [coord, record] : data->ooc->grid) {
            std::vector<size_t> starts;
            auto cell = data->ooc->read_chunk(record, starts);
            ASSERT_TRUE(cell);
            ASSERT_NE(cell->intensities(), nullptr);
            for (size_t i = 0; i < cell->size(); ++i, ++stored) {
                const Vec3f p = cell->point(i);
                ASSERT_NEAR(double((*cell->intensities())[i]), 255.0 * rampIntensity(p), 1.0) << i;
                if (k.colours) {
                    const Vec3uc c = rampColour(p);
                    for (int a = 0; a < 3; ++a) ASSERT_NEAR(int((*cell->colors())[i][a]), int(c[a]), 1) << i;
                }
            }
        }
        ASSERT_GT(stored, 10000u);

        const auto run = job([](Worker& w) { w.processChunks(); });
        ASSERT_EQ(run.results, std::vector<int>{3});
        CloudObject* cloud = stageTwoCloud();
        ASSERT_NE(cloud, nullptr);
        const PointData& points = cloud->splat_data()->points;
        ASSERT_NE(points.intensities8(), nullptr);
        ASSERT_GT(points.size(), 1000u);
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec3f& p = (*points.points())[i];
            ASSERT_NEAR(double((*points.intensities8())[i]), 255.0 * rampIntensity(p), 3.0) << i;
            if (k.colours) {
                const Vec3uc c = rampColour(p);
                for (int a = 0; a < 3; ++a) ASSERT_NEAR(int((*points.rgb8())[i][a]), int(c[a]), 3) << i;
            }
        }

        const struct
        {
            const char* suffix;
            bool (*read)(const QString&, ExportedPoints&);
        } exports[] = {{"pts", readPts}, {"e57", readE57}, {"ply", readPly}};
        for (const auto& e : exports) {
            SCOPED_TRACE(e.suffix);
            const QString path = dir.filePath(QString("export.") + e.suffix);
            {
                QuietStdout quiet;
                ASSERT_TRUE(export_point_cloud(points, nullptr, Matrix4x4::identity(), path));
            }
            ExportedPoints back;
            ASSERT_TRUE(e.read(path, back));
            ASSERT_EQ(back.points.size(), points.size());
            float lo = 1.0f, hi = 0.0f;
            for (size_t i = 0; i < back.points.size(); ++i) {
                ASSERT_NEAR(back.intensities[i], (*points.intensities8())[i] / 255.0f, 0.5f / 255.0f) << i;
                ASSERT_EQ(back.colours[i], (*points.rgb8())[i]) << i;
                lo = std::min(lo, back.intensities[i]);
                hi = std::max(hi, back.intensities[i]);
            }
            EXPECT_NEAR(lo, 0.30f, 0.03f);
            EXPECT_NEAR(hi, 0.90f, 0.03f);
        }
        Testing::dropImportProject();
    }
}

// The shared scan files: the store holds each file's intensities (expected.json's ranges, to
// one 8-bit step; for the E57 file their ratio).
TEST_F(StageTwoImport, SharedScanFilesKeepTheirIntensityRangesInTheStore)
{
    const QJsonObject facts = expectedFacts();
    for (const char* key : {"ptx/pdal_no-color.ptx", "ptx/pdal_1.2-with-color.ptx", "e57/pipeSpherical.e57"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Testing::startImportProject(projectFile));
        const QJsonObject scan = facts.value(key).toObject().value(QString(key).startsWith("ptx") ? "perScan" : "scans")
                                     .toArray().at(0).toObject();
        const QJsonArray range = scan.value("intensityRange").toArray();
        ASSERT_EQ(range.size(), 2);
        ASSERT_TRUE(stageOne({kData + "/" + key}));
        ScanImportData* data = importData(AppData::instance());
        ASSERT_NE(data, nullptr);
        int lo = 255, hi = 0;
        for (const auto& [coord, record] : data->ooc->grid) {
            std::vector<size_t> starts;
            auto cell = data->ooc->read_chunk(record, starts);
            ASSERT_TRUE(cell);
            ASSERT_NE(cell->intensities(), nullptr);
            for (const unsigned char v : *cell->intensities()) {
                lo = std::min(lo, int(v));
                hi = std::max(hi, int(v));
            }
        }
        if (QString(key).startsWith("ptx")) {
            EXPECT_NEAR(lo, 255.0 * range.at(0).toDouble(), 1.0);
            EXPECT_NEAR(hi, 255.0 * range.at(1).toDouble(), 1.0);
        } else {
            // The E57 reader scales the intensities by the field's declared maximum, which the
            // facts do not give: their ratio stays.
            ASSERT_GT(hi, 0);
            EXPECT_NEAR(double(lo) / hi, range.at(0).toDouble() / range.at(1).toDouble(), 2.0 / hi);
        }
        Testing::dropImportProject();
    }
}

// A floor on the border of four store cells (the store's cells are 3 m wide, so their faces lie
// at odd multiples of 1.5 m): the normal cells across the faces are in the chunks of all four,
// and the project cloud has exactly one sample in every normal cell that held points, none
// left out and none twice.
TEST_F(StageTwoImport, AFloorOnTheBorderOfStoreCellsGetsOneSamplePerNormalCell)
{
    PointData floor;
    floor.request_points();
    std::vector<Vec3f> points;
    std::uint32_t seed = 99u;
    for (int i = 0; i <= 100; ++i)
        for (int j = 0; j <= 100; ++j) {
            seed = seed * 1664525u + 1013904223u;
            const double jitter = (double(seed >> 8) / double(1u << 24) - 0.5) * 0.001;
            points.emplace_back(float(1.25 + 0.005 * i), float(-1.75 + 0.005 * j), float(-1.5 + jitter));
        }
    floor.resize(points.size());
    std::copy(points.begin(), points.end(), floor.points()->begin());
    const QString file = dir.filePath("floor.e57");
    ASSERT_TRUE(writeStageTwoE57(floor, file));
    ASSERT_TRUE(stageOne({file}));
    ASSERT_GE(importData(AppData::instance())->ooc->grid.size(), 8u) << "the floor lies in the chunks of eight cells";
    for (const int processors : {1, 4}) {
        SCOPED_TRACE(processors);
        if (processors > 1) {
            Testing::dropImportProject();
            ASSERT_TRUE(Testing::startImportProject(projectFile));
            ASSERT_TRUE(stageOne({file}));
        }
        const auto run = job([processors](Worker& w) {
            w.setProcessorLimit(processors);
            w.processChunks();
        });
        ASSERT_EQ(run.results, std::vector<int>{3});

        const float s = importParameters().normalEstimation.computation_grid_size;
        std::map<std::array<int, 3>, int> input, samples;
        auto keyOf = [s](const Vec3f& p) {
            Vec3i k;
            EXPECT_TRUE(cell_key(p, s, k));
            return std::array<int, 3>{k[0], k[1], k[2]};
        };
        for (const Vec3f& p : points) ++input[keyOf(p)];
        const PointData& cloud = stageTwoCloud()->splat_data()->points;
        for (size_t i = 0; i < cloud.size(); ++i) ++samples[keyOf((*cloud.points())[i])];
        size_t twice = 0, missing = 0;
        for (const auto& [key, count] : input) {
            const auto it = samples.find(key);
            if (it == samples.end()) ++missing;
            else if (it->second > 1) ++twice;
        }
        EXPECT_EQ(missing, 0u);
        EXPECT_EQ(twice, 0u);
        EXPECT_EQ(samples.size(), input.size()) << "no sample outside the cells with points";
    }
}

// Positions and normals of the project cloud and of the project store, in a fixed order.
std::vector<std::array<float, 6>> stageTwoSamples(bool store)
{
    std::vector<std::array<float, 6>> rows;
    auto add = [&rows](const Vec3f& p, const Vec3f& n) { rows.push_back({p[0], p[1], p[2], n[0], n[1], n[2]}); };
    CloudObject* cloud = stageTwoCloud();
    if (!cloud) return rows;
    if (store) {
        PointDataOOC ooc(cloud->ooc_store()->path(), 0);
        if (!ooc.load_index()) return rows;
        for (const auto& [coord, record] : ooc.grid)
            if (auto cell = ooc.load_cell(&record))
                for (size_t i = 0; cell->normals() && i < cell->size(); ++i) add(cell->point(i), cell->normal(i));
    } else {
        const PointData& points = cloud->splat_data()->points;
        for (size_t i = 0; points.normals() && i < points.size(); ++i)
            add((*points.points())[i], (*points.normals())[i]);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The normal cells of a chunk's margin beyond the first layer are put off and estimated only
// where a point may take its normal from them. A box room across three faces of the store's
// cells gives the same project cloud and store whether every margin cell is estimated, the far
// ones are put off (and none is needed), or every margin cell is put off (and those next to
// the border are estimated after all).
TEST_F(StageTwoImport, PuttingOffFarMarginCellsChangesNoSampleAndNoNormal)
{
    // Normal cells of 14 mm: the faces of the store cells do not run through their middles.
    setSpacing(0.014);
    PointData room = stageTwoRoom(Vec3d(1.1, -1.9, -1.8), Vec3d(2.1, -1.2, -1.2), 0.006);
    const QString file = dir.filePath("room.e57");
    ASSERT_TRUE(writeStageTwoE57(room, file));
    std::vector<std::array<float, 6>> reference[2];
    for (const double reach : {-1.0, 1.0, 0.0}) {
        SCOPED_TRACE(reach);
        if (reach >= 0.0) {
            Testing::dropImportProject();
            ASSERT_TRUE(Testing::startImportProject(projectFile));
        }
        ASSERT_TRUE(stageOne({file}));
        ASSERT_GE(importData(AppData::instance())->ooc->grid.size(), 8u);
        auto late = std::make_shared<std::atomic<size_t>>(0);
        const auto run = job([reach, late](Worker& w) {
            w.setProcessorLimit(1);  // the border cells are estimated in the same chunks every run
            w.cellQueue().marginReach = reach;
            w.cellQueue().lateMarginCells = late;
            w.processChunks();
        });
        ASSERT_EQ(run.results, std::vector<int>{3});
        const auto samples = stageTwoSamples(false), stored = stageTwoSamples(true);
        ASSERT_FALSE(samples.empty());
        ASSERT_FALSE(stored.empty());
        if (reach < 0.0) {
            reference[0] = samples;
            reference[1] = stored;
            continue;
        }
        EXPECT_EQ(samples, reference[0]);
        EXPECT_EQ(stored, reference[1]);
        if (reach == 0.0) EXPECT_GT(late->load(), 0u) << "the points next to the border need the first margin layer";
    }
}

TEST_F(StageTwoImport, ACropMissingEveryCellEndsWithNoPointsToProcess)
{
    ASSERT_TRUE(stageOne({kData + "/e57/bunnyDouble.e57"}));
    Polygon2D far;
    for (const Vec2f& p : {Vec2f(100, 100), Vec2f(101, 100), Vec2f(101, 101), Vec2f(100, 101)}) far.add_point(p);
    importParameters().cropSelection = std::make_shared<ExtrudedPolygonSelection>(
        Vec3f(0, 0, -10), Vec3f(1, 0, 0), Vec3f(0, 1, 0), far, 20.0f, true, 0);
    const QString chunkFolder = QString::fromStdString(importData(AppData::instance())->ooc->chunk_directory());

    const auto run = job([](Worker& w) { w.processChunks(); });
    ASSERT_TRUE(run.threadGone);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].type, 1);
    EXPECT_EQ(run.errors[0].message, QStringLiteral("No points to process"));
    EXPECT_EQ(run.order, (std::vector<std::string>{"error", "finished"}));
    EXPECT_TRUE(QDir(chunkFolder).entryList(QDir::Files).isEmpty()) << "the cropped cells' files are gone";
}

TEST_F(StageTwoImport, ACropKeepsOnlyThePointsInsideIt)
{
    // Two floor patches 6 m apart: the crop holds the first only.
    PointData floor = stageTwoFloor(-0.5, 0.5, -0.5, 0.5, 0.01);
    PointData other = stageTwoFloor(5.5, 6.5, -0.5, 0.5, 0.01);
    floor.append(other, false);
    const QString file = dir.filePath("floor.e57");
    ASSERT_TRUE(writeStageTwoE57(floor, file));
    ASSERT_TRUE(stageOne({file}));
    Polygon2D near;
    for (const Vec2f& p : {Vec2f(-0.25f, -0.25f), Vec2f(0.25f, -0.25f), Vec2f(0.25f, 0.25f), Vec2f(-0.25f, 0.25f)})
        near.add_point(p);
    importParameters().cropSelection = std::make_shared<ExtrudedPolygonSelection>(
        Vec3f(0, 0, -1), Vec3f(1, 0, 0), Vec3f(0, 1, 0), near, 2.0f, true, 0);

    const auto run = job([](Worker& w) { w.processChunks(); });
    ASSERT_EQ(run.results, std::vector<int>{3});
    const PointData& points = stageTwoCloud()->splat_data()->points;
    ASSERT_GT(points.size(), 0u);
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3f& p = (*points.points())[i];
        ASSERT_TRUE(std::abs(p[0]) <= 0.2501f && std::abs(p[1]) <= 0.2501f) << p[0] << " " << p[1];
    }
}

TEST_F(StageTwoImport, AnUnopenableProjectStoreStopsTheStageWithItsPath)
{
    ASSERT_TRUE(stageOne({kData + "/e57/bunnyDouble.e57"}));
    const std::string path = stageTwoCloud()->ooc_store()->path();
    LogLines errors(-2);
    // The container turns into a folder once stage 2 has opened it.
    const auto run = job([&path](Worker& w) {
        w.cellQueue().cellFault = [path](const ImportCellKey&) {
            std::error_code ec;
            if (!std::filesystem::is_directory(path, ec)) {
                std::filesystem::remove(path, ec);
                std::filesystem::create_directory(path, ec);
            }
            return true;
        };
        w.processChunks();
    });
    ASSERT_TRUE(run.threadGone);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].type, 1);
    // The user is told where the data could not be written.
    const QString folder = QDir::toNativeSeparators(QFileInfo(QString::fromStdString(path)).absolutePath());
    EXPECT_TRUE(run.errors[0].message.contains(folder)) << run.errors[0].message.toStdString();
    EXPECT_TRUE(run.results.empty());
    EXPECT_NE(std::find(errors.lines.begin(), errors.lines.end(), "Cannot open file: " + path), errors.lines.end());
}

TEST_F(StageTwoImport, NoRegionKeepsEveryPointAndEndsWithTheRegionsResult)
{
    // A project cloud of three points: the shape approximation finds no plane. The cloud goes
    // on without regions instead of failing the import.
    AppData& project = AppData::instance();
    std::unique_ptr<DataObject> created = project.data_objects.createObject(1);
    auto* cloud = dynamic_cast<CloudObject*>(created.get());
    ASSERT_NE(cloud, nullptr);
    const QString hash = cloud->hash_id();
    project.data_objects.add(std::move(created));
    project.data_objects.setActiveDataObject(1, hash, false);
    PointData& points = cloud->create_splat_data()->points;
    points.request_points();
    points.request_normals();
    points.resize(3);
    const auto run = job([](Worker& w) { w.computeRegions(); });
    ASSERT_TRUE(run.threadGone);
    EXPECT_TRUE(run.errors.empty()) << run.errors[0].message.toStdString();
    EXPECT_EQ(run.results, std::vector<int>{4});
    EXPECT_EQ(run.order, (std::vector<std::string>{"result", "finished"}));
    ASSERT_NE(cloud->splat_data()->region_graph(), nullptr);
    EXPECT_TRUE(cloud->splat_data()->region_graph()->nodes.empty());
    EXPECT_EQ(cloud->splat_data()->points.size(), 3u);
}

// Quitting the job's thread mid-stage (closing the main window) destroys the Worker, which
// empties the cell queue and joins every processor before its queue goes away.
TEST_F(StageTwoImport, QuittingTheJobThreadMidStageJoinsEveryProcessor)
{
    PointData floor = stageTwoFloor(-7.4, 7.4, -0.5, 0.5, 0.02);
    const QString file = dir.filePath("floor.e57");
    ASSERT_TRUE(writeStageTwoE57(floor, file));
    ASSERT_TRUE(stageOne({file}));
    const size_t cells = importData(AppData::instance())->ooc->grid.size();
    ASSERT_GE(cells, 5u);

    auto calls = std::make_shared<std::atomic<int>>(0);
    QuietStdout quiet;
    WorkerJob job = bindWorkerJob(&progress, [calls](Worker& w) {
        w.cellQueue().cellFault = [calls](const ImportCellKey&) {
            calls->fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return true;
        };
        w.processChunks();
    });
    QPointer<QThread> thread = job.thread;
    QPointer<Worker> worker = job.worker;
    std::vector<std::string> seenSignals;
    QObject receiver;
    QObject::connect(job.worker, &Worker::result, &receiver, [&seenSignals](int) { seenSignals.push_back("result"); });
    QObject::connect(job.worker, &Worker::finished, &receiver, [&seenSignals] { seenSignals.push_back("finished"); });
    QObject::connect(job.worker, &Worker::error, &receiver, [&seenSignals](WorkerError) { seenSignals.push_back("error"); });
    job.thread->start(QThread::InheritPriority);
    // The job slot runs before the thread's event loop, which then ends at once.
    thread->quit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 60000));
    EXPECT_TRUE(worker.isNull());
    // The processors may stop before their first cell; they never work through the queue.
    const int seen = calls->load();
    EXPECT_LT(size_t(seen), cells) << "the queue's rest was not processed";
    QTest::qWait(300);
    EXPECT_EQ(calls->load(), seen) << "no processor runs after the Worker went";
    EXPECT_TRUE(seenSignals.empty());
}

// --- failures injected into one cell while the other processors run -----------------------

struct StageTwoFault
{
    const char* name;
    int kind;  // 0 std::bad_alloc, 1 std::runtime_error, 2 plain failure
    const char* message;
};

void PrintTo(const StageTwoFault& f, std::ostream* os) { *os << f.name; }

class StageTwoFaults : public StageTwoImport, public ::testing::WithParamInterface<StageTwoFault>
{
};

TEST_P(StageTwoFaults, OneErrorAfterEveryProcessorWasJoinedAndNothingRunsAfterwards)
{
    // A floor 15 m long: five import cells along x.
    PointData floor = stageTwoFloor(-7.4, 7.4, -0.5, 0.5, 0.02);
    const QString file = dir.filePath("floor.e57");
    ASSERT_TRUE(writeStageTwoE57(floor, file));
    ASSERT_TRUE(stageOne({file}));
    ASSERT_GE(importData(AppData::instance())->ooc->grid.size(), 5u);

    const StageTwoFault fault = GetParam();
    auto calls = std::make_shared<std::atomic<int>>(0);
    const auto run = job([fault, calls](Worker& w) {
        w.cellQueue().cellFault = [fault, calls](const ImportCellKey& key) {
            calls->fetch_add(1);
            if (key[0] != 0) {
                // The other processors are busy while the failing cell ends.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                return true;
            }
            if (fault.kind == 0) throw std::bad_alloc();
            if (fault.kind == 1) throw std::runtime_error("disk on fire");
            return false;
        };
        w.processChunks();
    });
    ASSERT_TRUE(run.threadGone);
    EXPECT_TRUE(run.workerGone);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].type, 1);
    EXPECT_EQ(run.errors[0].message, QString::fromUtf8(fault.message));
    EXPECT_EQ(run.order, (std::vector<std::string>{"error", "finished"}));
    EXPECT_TRUE(run.results.empty());
    // Every processor was joined before the Worker went: no cell starts any more.
    const int seen = calls->load();
    QTest::qWait(200);
    EXPECT_EQ(calls->load(), seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, StageTwoFaults,
    ::testing::Values(StageTwoFault{"BadAlloc", 0, "The application does not have enough memory available"},
                      StageTwoFault{"Exception", 1, "Caught exception: disk on fire"},
                      StageTwoFault{"Failure", 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Xol

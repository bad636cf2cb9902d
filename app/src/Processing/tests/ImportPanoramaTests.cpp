// The panoramas of an import end to end: real scan files and small registration projects go
// through import stage 1 on a real job thread; every scan position's location and the files
// written for it are read back. And a project started from a registration project's existing
// cloud, made by import stages 1 and 2.
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "CloudObject/PanoramaLocationList.h"
#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "Image/PanoramaImage.h"
#include "Image/ProgressBase.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "Processing/ImportPanoramaRenderer.h"
#include "Processing/ImportPanoramas.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "Processing/tests/ImportPanoramaFixture.h"
#include "Processing/tests/ImportTestSupport.h"
#include "Processing/tests/WorkerJobRun.h"
#include "ScanProject/ScanProjectData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Xol {
namespace {

using Testing::FixturePanorama;
using Testing::FixturePosition;
using Testing::ImportPanoramaProject;
using Testing::kData;
using Testing::QuietStdout;

bool importPanoramaMatrixNear(const Matrix4x4& a, const Matrix4x4& b, double tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::abs(a(r, c) - b(r, c)) > tolerance) return false;
    return true;
}

// A clean project in a temporary folder; run() imports the task list through stage 1.
class ImportPanoramaStage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Testing::startImportProject(dir.filePath("site.tmf")));
    }
    void TearDown() override
    {
        Testing::dropImportProject();
        importTasks() = ImportTaskList();
        importParameters().resetPageChoices();
    }

    void makeTasks(const QStringList& files)
    {
        importParameters().inputFiles = files;
        QuietStdout quiet;
        createImportTasks(importTasks());
    }

    void run(QObject* renderer = nullptr)
    {
        QuietStdout quiet;
        Testing::JobRun job([](Worker& w) { w.readPointClouds(); }, &progress, renderer, 300000);
        order = job.order;
        results = job.results;
        errors = job.errors;
        QCoreApplication::processEvents();
    }

    const PanoramaLocationList& locations()
    {
        static const PanoramaLocationList none;
        CloudObject* cloud = activeProjectCloud(AppData::instance());
        return cloud ? cloud->locations : none;
    }

    QString panoramaFile(const PanoramaLocation& location) const
    {
        return PanoramaLocationList::panorama_filename(location, AppData::instance().dataDirectory());
    }

    // Every location with files: header, six colour layers and the DXT1 data load back.
    void expectFilesLoadBack()
    {
        for (const PanoramaLocation& location : locations().locations) {
            SCOPED_TRACE(location.hash_id.toStdString());
            EXPECT_EQ(location.hash_id.size(), 9);
            PanoramaImage image;
            const QString file = panoramaFile(location);
            ASSERT_TRUE(image.load(file)) << file.toStdString();
            EXPECT_TRUE(image.load_compressed_dxt1(file));
            EXPECT_TRUE(image.has_compressed_dxt1());
            for (int side = 0; side < 6; ++side) ASSERT_TRUE(image.tiles[size_t(side)]->color);
            // The stored view matrix takes the project frame into the panorama's frame.
            EXPECT_TRUE(importPanoramaMatrixNear(image.view_matrix(), location.pose.inverted(), 1e-9));
        }
    }

    QTemporaryDir dir;
    ProgressBase progress;
    std::vector<std::string> order;
    std::vector<int> results;
    std::vector<WorkerError> errors;
};

TEST_F(ImportPanoramaStage, AnE57ScanWithImagesGetsOneLocationPerStitchedPanorama)
{
    for (const char* name : {"e57/tiny_pc_and_images.e57", "e57/pumpAVisualReferenceImage.e57"}) {
        SCOPED_TRACE(name);
        const QString file = kData + "/" + name;
        size_t stitched = 0;
        {
            QuietStdout quiet;
            E57Reader reader;
            ASSERT_TRUE(reader.open(file.toStdString()));
            ImageScanGuidMap guids;
            reader.get_image_scan_guids(guids);
            std::vector<std::shared_ptr<PanoramaImage>> panoramas;
            reader.get_panorama_images(0, guids, panoramas, 2048);
            stitched = size_t(std::count_if(panoramas.begin(), panoramas.end(), [](const auto& p) { return bool(p); }));
        }
        ASSERT_TRUE(Testing::startImportProject(dir.filePath(QString("site%1.tmf").arg(QFileInfo(file).baseName()))));
        makeTasks({file});
        run();
        ASSERT_EQ(results, std::vector<int>{0});
        if (stitched == 0) {
            // Nothing stitched: the scan position still gets its pose.
            EXPECT_EQ(locations().size(), 1);
            continue;
        }
        EXPECT_EQ(size_t(locations().size()), stitched);
        expectFilesLoadBack();
    }
}

TEST_F(ImportPanoramaStage, AnXyzScanGetsAPoseOnlyLocationOnlyWithKnownScannerLocations)
{
    const QString xyz = dir.filePath("pdal_test.xyz");
    ASSERT_TRUE(QFile::copy(kData + "/pts/pdal_test.pts", xyz));
    for (const int scannerLocations : {0, 1}) {
        SCOPED_TRACE(scannerLocations);
        ASSERT_TRUE(Testing::startImportProject(dir.filePath(QString("xyz%1.tmf").arg(scannerLocations))));
        importParameters().scannerLocations = scannerLocations;
        makeTasks({xyz});
        run();
        ASSERT_EQ(results, std::vector<int>{0});
        if (scannerLocations == 1) {
            EXPECT_EQ(locations().size(), 0);
            continue;
        }
        ASSERT_EQ(locations().size(), 1);
        const PanoramaLocation& location = locations().locations[0];
        EXPECT_EQ(location.hash_id.size(), 9);
        const Vec3d translation = -AppData::instance().reference_frame.scene_translation();
        EXPECT_NEAR((location.position() - translation).norm(), 0.0, 1e-9);
        EXPECT_FALSE(QFileInfo::exists(panoramaFile(location)));
    }
}

TEST_F(ImportPanoramaStage, APtxScanGetsAPanoramaConvertedFromItsGrid)
{
    // No OpenGL context: the renderer answers at once without a panorama.
    auto* renderer = new ImportPanoramaRenderer(nullptr);
    renderer->setTileSize(32);
    makeTasks({kData + "/ptx/pdal_1.2-with-color.ptx"});
    run(renderer);
    ASSERT_EQ(results, std::vector<int>{0});
    ASSERT_EQ(locations().size(), 1);
    expectFilesLoadBack();
    PanoramaImage image;
    ASSERT_TRUE(image.load(panoramaFile(locations().locations[0])));
    EXPECT_EQ(image.tile_size, 32);
    // The scan's colours reach the cube: not every side is black.
    double sum = 0.0;
    for (int side = 0; side < 6; ++side) sum += image.tiles[size_t(side)]->color->color_at(16, 16).norm();
    EXPECT_GT(sum, 0.05);
}

TEST_F(ImportPanoramaStage, ARegistrationProjectsPanoramasAreCopiedConvertedOrReportedMissing)
{
    ImportPanoramaProject project;
    FixturePosition position{"Pos0", "Aa11Bb22", Vec3d(1.0, 2.0, 0.5)};
    position.panoramas = {FixturePanorama{"prepared", true, true}, FixturePanorama{"layersOnly", false, true},
                          FixturePanorama{"gone", true, false}};
    ASSERT_TRUE(project.write(dir.filePath("reg"), {position}));
    makeTasks({project.trfFile});
    ASSERT_EQ(importTasks().tasks.size(), 1u);
    LogLines warnings(-1);
    run();
    ASSERT_EQ(results, std::vector<int>{0});
    EXPECT_TRUE(warnings.has("Expected panorama image 2 of Pos0 not found"));
    // The scan itself stays imported.
    EXPECT_TRUE(importTasks().tasks[0].valid);
    ASSERT_EQ(locations().size(), 2);
    expectFilesLoadBack();
    const Vec3d scene = AppData::instance().reference_frame.scene_translation();
    for (const PanoramaLocation& location : locations().locations) {
        EXPECT_NEAR((location.position() - (Vec3d(1.0, 2.0, 0.5) - scene)).norm(), 0.0, 1e-9);
        // Both got GL data: copied with the set, or compressed anew beside jpg layers.
        EXPECT_TRUE(QFileInfo::exists(PanoramaImage::gl_data_filename(panoramaFile(location))));
    }
    const QString converted = panoramaFile(locations().locations[1]);
    EXPECT_TRUE(QFileInfo::exists(PanoramaImage::layer_filename(converted, 'C', 0, "jpg")));
}

// A panorama is a location only once its files are there: a failed write or copy leaves
// neither a location nor a partial file set.
TEST(ImportPanoramaFiles, AFailedWriteOrCopyLeavesNoLocationAndNoFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PanoramaImage image;
    image.set_tile_size(8, 0);
    ASSERT_TRUE(image.fill_color_from_directions(8, 0, [](const Vec3d&) { return Vec3f(0.5f, 0.4f, 0.3f); }));
    const Matrix4x4 pose = Matrix4x4::translation(Vec3d(1.0, 2.0, 3.0));
    PanoramaLocationList list;
    std::mutex ioMutex;

    // A file stands where the "Panorama" folder would go.
    const QString blocked = dir.filePath("blocked");
    ASSERT_TRUE(QDir().mkpath(blocked));
    {
        QFile file(blocked + "/Panorama");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    {
        LogLines errors(-2);
        QuietStdout quiet;
        EXPECT_FALSE(storePanoramaImage(list, image, pose, blocked, &ioMutex));
        EXPECT_TRUE(errors.has(("Could not save file: " + blocked + "/Panorama/").toStdString()));
    }
    EXPECT_EQ(list.size(), 0);

    // A prepared set that does not exist is not copied.
    const QString data = dir.filePath("data");
    QString target;
    {
        QuietStdout quiet;
        EXPECT_EQ(copyPreparedPanorama(list, dir.filePath("none.pano"), pose, data, target),
                  PanoramaCopyResult::NotCopied);
    }
    EXPECT_EQ(list.size(), 0);
    EXPECT_FALSE(target.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));

    // Written into a usable data folder: one location whose set loads back, seen from its pose.
    {
        QuietStdout quiet;
        ASSERT_TRUE(storePanoramaImage(list, image, pose, data, &ioMutex));
    }
    ASSERT_EQ(list.size(), 1);
    const QString stored = PanoramaLocationList::panorama_filename(list.locations[0], data);
    PanoramaImage back;
    ASSERT_TRUE(back.load(stored));
    EXPECT_TRUE(back.load_compressed_dxt1(stored));
    EXPECT_TRUE(importPanoramaMatrixNear(back.view_matrix(), pose.inverted(), 1e-12));
    EXPECT_TRUE(importPanoramaMatrixNear(list.locations[0].pose, pose, 0.0));

    // That set copied as a prepared one: a second location with its own id and pose.
    const Matrix4x4 other = Matrix4x4::translation(Vec3d(-4.0, 0.0, 1.0));
    {
        QuietStdout quiet;
        EXPECT_EQ(copyPreparedPanorama(list, stored, other, data, target), PanoramaCopyResult::Copied);
    }
    ASSERT_EQ(list.size(), 2);
    EXPECT_NE(list.locations[1].hash_id, list.locations[0].hash_id);
    PanoramaImage copied;
    ASSERT_TRUE(copied.load_header(target));
    EXPECT_TRUE(importPanoramaMatrixNear(copied.view_matrix(), other.inverted(), 1e-12));
    EXPECT_TRUE(QFileInfo::exists(PanoramaImage::gl_data_filename(target)));
}

// --- copying an existing cloud ------------------------------------------------------------

// A registration project whose "Generated" folder holds a cloud made by import stages 1 and 2
// from a real scan; the new project is started from it.
class ExistingCloudCopy : public ImportPanoramaStage
{
protected:
    void SetUp() override
    {
        ImportPanoramaStage::SetUp();
        if (HasFatalFailure()) return;
        // The cloud: a real scan through both import stages, saved with its project.
        ASSERT_TRUE(Testing::startImportProject(dir.filePath("made/made.tmf")));
        makeTasks({kData + "/e57/ColouredCubeFloat.e57"});
        run();
        ASSERT_EQ(results, std::vector<int>{0});
        {
            QuietStdout quiet;
            Testing::JobRun stage2([](Worker& w) { w.processChunks(); }, nullptr, nullptr, 300000);
            ASSERT_EQ(stage2.results, std::vector<int>{3});
        }
        CloudObject* made = activeProjectCloud(AppData::instance());
        ASSERT_NE(made, nullptr);
        hash = made->hash_id();
        ASSERT_TRUE(AppData::instance().saveProject());
        generated = AppData::instance().dataDirectory();
        ASSERT_TRUE(QFileInfo::exists(generated + "/" + hash + ".bin"));
        PointData points;
        ASSERT_TRUE(PointDataIO::load_point_data(points, (generated + "/" + hash + ".bin").toStdString()));
        madeCount = points.size();
        ASSERT_GT(madeCount, 0u);
        ASSERT_TRUE(points.compute_bounding_sphere(centre, radius));

        ASSERT_TRUE(Testing::startImportProject(dir.filePath("new/new.tmf")));
    }

    // The page's choice of the cloud (kept at spacing 0.015) and the registration project.
    void choose(const QString& cloudHash, double spacing, const std::vector<FixturePosition>& positions)
    {
        auto objects = std::make_shared<DataObjects>();
        objects->setBaseDirectory(generated);
        std::unique_ptr<DataObject> entry = objects->createObject(1, hash);
        dynamic_cast<CloudObject&>(*entry).sampling_size = 0.015;
        objects->add(std::move(entry));
        importParameters().existingObjects = objects;
        importParameters().pointCloudHash = cloudHash;
        importParameters().pointSpacing = spacing;
        importParameters().projectVoxelSize = 1.0;
        ASSERT_TRUE(registration.write(dir.filePath("reg"), positions));
        importTasks().scanProject = std::make_shared<ScanProjectData>();
        QuietStdout quiet;
        ASSERT_TRUE(importTasks().scanProject->load_project((registration.dataFolder + "/ScanProject.json").toStdString()));
    }

    // A position `distance` from the cloud's centre along x, with a panorama of its own.
    FixturePosition positionAt(const std::string& name, double distance, bool withGlData) const
    {
        FixturePosition p{name, name + "Hash", centre + Vec3d(distance, 0.0, 0.0)};
        p.withScan = false;
        p.panoramas = {FixturePanorama{"pano", withGlData, true}};
        return p;
    }

    QString hash;
    QString generated;
    size_t madeCount = 0;
    Vec3d centre{0.0, 0.0, 0.0};
    double radius = 0.0;
    ImportPanoramaProject registration;
};

TEST_F(ExistingCloudCopy, AnEqualSpacingCopiesThePointsAndTheNearPanoramasOnly)
{
    choose(hash, 0.015,
           {positionAt("Near", radius + 1.99, true), positionAt("Converted", radius + 1.5, false),
            positionAt("Far", radius + 2.01, true)});
    run();
    EXPECT_EQ(order, (std::vector<std::string>{"finished", "result"}));
    EXPECT_EQ(results, std::vector<int>{3});
    CloudObject* cloud = activeProjectCloud(AppData::instance());
    ASSERT_NE(cloud, nullptr);
    EXPECT_NE(cloud->hash_id(), hash);
    EXPECT_EQ(cloud->point_cloud_type, 0);
    EXPECT_DOUBLE_EQ(cloud->sampling_size, 0.015);
    EXPECT_TRUE(cloud->modified);
    EXPECT_EQ(cloud->splat_data()->points.size(), madeCount);
    // No store is built for an equal spacing.
    EXPECT_FALSE(QFileInfo::exists(AppData::instance().dataDirectory() + "/" + cloud->oocbin_file_name()));
    ASSERT_EQ(locations().size(), 2);
    expectFilesLoadBack();
    EXPECT_NEAR((locations().locations[0].position() - (centre + Vec3d(radius + 1.99, 0, 0))).norm(), 0.0, 1e-6);
    EXPECT_NEAR((locations().locations[1].position() - (centre + Vec3d(radius + 1.5, 0, 0))).norm(), 0.0, 1e-6);
    // The converted one was written anew: jpg layers and fresh GL data.
    const QString converted = panoramaFile(locations().locations[1]);
    EXPECT_TRUE(QFileInfo::exists(PanoramaImage::layer_filename(converted, 'C', 3, "jpg")));
    EXPECT_TRUE(QFileInfo::exists(PanoramaImage::gl_data_filename(converted)));
}

// The copy's entry joins the project and becomes its active cloud on the window's thread, which
// reads them at any time: the job's own thread changes neither.
TEST_F(ExistingCloudCopy, TheCopysEntryJoinsTheProjectOnTheWindowThread)
{
    choose(hash, 0.015, {});
    DataObjects& objects = AppData::instance().data_objects;
    const int before = objects.size();
    int sizeAtReturn = -1;
    DataObject* activeAtReturn = nullptr;
    {
        QuietStdout quiet;
        Testing::JobRun job([](Worker& w) { w.readPointClouds(); }, &progress, nullptr, 60000, nullptr, [&] {
            sizeAtReturn = objects.size();
            activeAtReturn = objects.active_cloud;
        });
        ASSERT_TRUE(job.slotReturned);
        ASSERT_TRUE(job.threadGone);
        EXPECT_EQ(job.results, std::vector<int>{3});
    }
    EXPECT_EQ(sizeAtReturn, before);
    EXPECT_EQ(activeAtReturn, nullptr);
    CloudObject* cloud = activeProjectCloud(AppData::instance());
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(objects.size(), before + 1);
    EXPECT_EQ(cloud->splat_data()->points.size(), madeCount);
}

TEST_F(ExistingCloudCopy, ACoarserSpacingThinsThePointsAndRebuildsTheStoreFromAllOfThem)
{
    choose(hash, 0.05, {});
    run();
    ASSERT_EQ(results, std::vector<int>{3});
    CloudObject* cloud = activeProjectCloud(AppData::instance());
    ASSERT_NE(cloud, nullptr);
    const size_t thinned = cloud->splat_data()->points.size();
    EXPECT_GT(thinned, 0u);
    EXPECT_LT(thinned, madeCount);
    const QString data = AppData::instance().dataDirectory();
    const QString storeFile = data + "/" + cloud->oocbin_file_name();
    ASSERT_TRUE(QFileInfo::exists(storeFile));
    PointDataOOC store(storeFile.toStdString(), 0);
    ASSERT_TRUE(store.load_index());
    std::uint64_t stored = 0;
    for (const auto& [coord, cell] : store.grid) stored += cell.data.np;
    EXPECT_EQ(stored, madeCount);
    EXPECT_EQ(store.requested_properties, 47);
    // The working folders and the temporary store are gone.
    EXPECT_FALSE(QFileInfo::exists(data + "/" + cloud->hash_id()));
    EXPECT_FALSE(QFileInfo::exists(data + "/_tmp" + cloud->hash_id()));
    EXPECT_FALSE(QFileInfo::exists(data + "/_tmp" + cloud->hash_id() + ".oocbin"));
    EXPECT_EQ(locations().size(), 0);
}

TEST_F(ExistingCloudCopy, AnUnknownHashOrAnUnreadablePointFileFailsTheTransfer)
{
    struct Case
    {
        const char* what;
        bool unknownHash;
        const char* logged;
    };
    for (const Case& c : {Case{"unknown hash", true, "Could not find point cloud with hash: nothere"},
                          Case{"unreadable file", false, "Unable to load cloud: "}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Testing::startImportProject(dir.filePath(QString("fail%1/new.tmf").arg(c.unknownHash))));
        choose(c.unknownHash ? QStringLiteral("nothere") : hash, 0.015, {});
        if (!c.unknownHash) {
            importParameters().existingObjects->setBaseDirectory(dir.filePath("nowhere"));
        }
        LogLines log(-2);
        run();
        EXPECT_TRUE(results.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].type, 0);
        EXPECT_EQ(errors[0].message, QStringLiteral("Failed to transfer point cloud to project"));
        EXPECT_TRUE(log.has(c.logged));
        EXPECT_TRUE(log.has("Could not copy data from existing point cloud"));
    }
}

}  // namespace
}  // namespace Xol

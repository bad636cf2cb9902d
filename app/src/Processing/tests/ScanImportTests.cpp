// Import stage 1 end to end: real files, the real task list, a Worker on a real thread with
// its reader threads, the import's out-of-core store read back.
#include "CloudObject/CloudObject.h"
#include "Data/AppData.h"
#include "Image/ProgressBase.h"
#include "Interaction/SelectionBase.h"
#include "Interaction/SelectionOps.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/IO/ReCap/ReCapFakeSdk.h"
#include "Processing/PointCloudImport.h"
#include "Processing/ScanImport.h"
#include "Processing/Worker.h"
#include "Processing/WorkerJob.h"
#include "Processing/tests/ImportTestSupport.h"
#include "Processing/tests/WorkerJobRun.h"
#include "ScanProject/ScanProjectData.h"
#include "ScanProject/tests/RegistrationProjectFixture.h"
#include "Geometry/VariantEntryMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Xol {
namespace {

using Testing::expectedFacts;
using Testing::kData;
using Testing::QuietStdout;

// The points a task's scan must leave in the store, from the facts of its file: the valid
// cartesian points of an E57 scan, the non-zero points of a PTX file, the points of a text file.
qint64 expectedPoints(const QJsonObject& facts, const QString& key, qint64 scanIndex)
{
    const QJsonObject entry = facts.value(key).toObject();
    if (key.endsWith(".e57")) {
        const QJsonObject scan = entry.value("scans").toArray().at(int(scanIndex)).toObject();
        return scan.contains("validCartesian") ? scan.value("validCartesian").toInteger()
                                               : scan.value("records").toInteger();
    }
    if (key.endsWith(".ptx")) return entry.value("nonZeroTotal").toInteger();
    return entry.value("points").toInteger();
}

// One cloud index's share of the store: its points and their bounds in the world (store
// position plus the scene translation).
struct StoredScanCloud
{
    qint64 points = 0;
    Vec3d lo{1e300, 1e300, 1e300};
    Vec3d hi{-1e300, -1e300, -1e300};
};

// Per cloud index, the points of the store after cropping every cell to its own box; index -2
// counts unreadable chunk files.
std::map<int, StoredScanCloud> storedClouds(PointDataOOC& store, const Vec3d& sceneTranslation = Vec3d(0.0, 0.0, 0.0))
{
    std::map<int, StoredScanCloud> clouds;
    for (const auto& [coord, record] : store.grid) {
        std::vector<size_t> starts;
        auto cell = store.read_chunk(record, starts);
        if (!cell) {
            clouds[-2].points += 1;
            continue;
        }
        cell->crop_margin(store.grid.voxel_margin);
        for (size_t i = 0; i < cell->size(); ++i) {
            StoredScanCloud& c = clouds[int((*cell->cloud_indices())[i])];
            c.points += 1;
            for (int k = 0; k < 3; ++k) {
                const double w = double(cell->point(i)[k]) + sceneTranslation[k];
                c.lo[k] = std::min(c.lo[k], w);
                c.hi[k] = std::max(c.hi[k], w);
            }
        }
    }
    return clouds;
}

std::map<int, qint64> storedPointsPerCloud(PointDataOOC& store)
{
    std::map<int, qint64> counts;
    for (const auto& [index, cloud] : storedClouds(store)) counts[index] = cloud.points;
    return counts;
}

// The world bounds of an E57 scan from its facts: the local bounds moved by the header pose's
// translation (the test files' poses carry no rotation). False when the facts hold none.
bool expectedE57WorldBounds(const QJsonObject& facts, const QString& key, qint64 scanIndex, Vec3d& lo, Vec3d& hi)
{
    const QJsonObject scan = facts.value(key).toObject().value("scans").toArray().at(int(scanIndex)).toObject();
    if (!scan.contains("localBoundsMin")) return false;
    const QJsonObject pose = scan.value("pose").toObject();
    EXPECT_TRUE(pose.value("rotation_wxyz").isNull() || pose.value("rotation_wxyz").isUndefined()) << key.toStdString();
    const QJsonArray move = pose.value("translation").toArray();
    for (int k = 0; k < 3; ++k) {
        const double shift = move.isEmpty() ? 0.0 : move.at(k).toDouble();
        lo[k] = scan.value("localBoundsMin").toArray().at(k).toDouble() + shift;
        hi[k] = scan.value("localBoundsMax").toArray().at(k).toDouble() + shift;
    }
    return true;
}

// A clean project in a temporary folder, the import records reset and a Worker job bound to a
// thread with a recording progress; run() starts readPointClouds and waits for the thread.
class ImportStageOne : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Testing::startImportProject(dir.filePath("site.tmf")));
    }
    void TearDown() override
    {
        AppData::instance().clear();
        AppData::instance().working_cloud.reset();
        importTasks() = ImportTaskList();
    }

    void makeTasks(const QStringList& files)
    {
        importParameters().inputFiles = files;
        QuietStdout quiet;
        createImportTasks(importTasks());
    }

    void run()
    {
        QuietStdout quiet;
        Testing::JobRun job([](Worker& w) { w.readPointClouds(); }, &progress, nullptr, 120000);
        order = job.order;
        results = job.results;
        errors = job.errors;
        threadGone = job.threadGone;
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    ProgressBase progress;
    std::vector<std::string> order;
    std::vector<int> results;
    std::vector<WorkerError> errors;
    bool threadGone = false;
};

TEST_F(ImportStageOne, EveryScanOfRealFilesLandsInTheStoreUnderItsTaskIndex)
{
    const QString xyz = dir.filePath("pdal_test.xyz");
    ASSERT_TRUE(QFile::copy(kData + "/pts/pdal_test.pts", xyz));
    const QStringList keys = {"e57/bunnyDouble.e57", "e57/pdal_A_B.e57", "ptx/pdal_no-color.ptx",
                              "ptx/pdal_1.2-with-color.ptx", "e57/tinyCartesianFloatRgb.e57"};
    QStringList files;
    for (const QString& k : keys) files << kData + "/" + k;
    files << xyz;
    makeTasks(files);
    const auto& tasks = importTasks().tasks;
    ASSERT_EQ(tasks.size(), 7u);

    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"finished", "result"}));
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(progress.total(), 4u * tasks.size());
    EXPECT_EQ(progress.current(), 4u * tasks.size());

    const QJsonObject facts = expectedFacts();
    ScanImportData* data = importData(AppData::instance());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->scans.size(), tasks.size());
    const auto stored = storedPointsPerCloud(*data->ooc);
    EXPECT_EQ(stored.count(-2), 0u) << "unreadable chunk files";
    for (size_t t = 0; t < tasks.size(); ++t) {
        EXPECT_TRUE(tasks[t].valid) << t;
        const QString path = tasks[t].path;
        const QString key = path == xyz ? QStringLiteral("pts/pdal_test.pts") : path.mid(kData.size() + 1);
        const auto it = stored.find(int(t));
        EXPECT_EQ(it == stored.end() ? 0 : it->second, expectedPoints(facts, key, tasks[t].scanIndex)) << key.toStdString();
        EXPECT_EQ(data->scans[t].cloudIndex, int(t));
        EXPECT_FALSE(data->scans[t].points) << "points released once stored";
    }
    EXPECT_GT(data->thumbnail->size(), 0u);
}

TEST_F(ImportStageOne, AFarAwayFirstScanSetsTheSceneTranslationToItsCentre)
{
    makeTasks({kData + "/ptx/pdal_1.2-with-color.ptx"});
    ASSERT_EQ(importTasks().tasks.size(), 1u);
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(results, std::vector<int>{0});
    const Vec3d t = AppData::instance().reference_frame.scene_translation();
    EXPECT_GT(std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]), 1000.0);
    // The stored points plus the translation give the file's world bounds.
    ScanImportData* data = importData(AppData::instance());
    ASSERT_NE(data, nullptr);
    const auto clouds = storedClouds(*data->ooc, t);
    ASSERT_EQ(clouds.count(-2), 0u);
    ASSERT_EQ(clouds.count(0), 1u);
    const Vec3d lo = clouds.at(0).lo, hi = clouds.at(0).hi;
    const QJsonArray bounds = expectedFacts().value("ptx/pdal_1.2-with-color.ptx").toObject().value("bounds_transformed_nonzero").toArray();
    // The PTX reader keeps positions in float: at 850 km a float is good to about 3 cm.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], bounds.at(0).toArray().at(k).toDouble(), 0.05) << k;
        EXPECT_NEAR(hi[k], bounds.at(1).toArray().at(k).toDouble(), 0.05) << k;
    }
}

TEST_F(ImportStageOne, AnUnreadableFirstTaskEndsTheJobWithAnError)
{
    makeTasks({kData + "/e57/bunnyDouble.e57"});
    ImportTask missing;
    missing.path = dir.filePath("missing.xyz");
    importTasks().tasks.insert(importTasks().tasks.begin(), missing);
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"error", "finished"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, 0);
    EXPECT_TRUE(results.empty());
}

TEST_F(ImportStageOne, AnUnreadableLaterTaskIsSkippedAndTheStageCompletes)
{
    makeTasks({kData + "/e57/bunnyDouble.e57", kData + "/ptx/pdal_no-color.ptx"});
    ImportTask missing;
    missing.path = dir.filePath("missing.xyz");
    importTasks().tasks.insert(importTasks().tasks.begin() + 1, missing);
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"finished", "result"}));
    EXPECT_TRUE(errors.empty());
    // Four steps per valid task, one for the invalid one.
    EXPECT_EQ(progress.current(), 4u * 2u + 1u);
    EXPECT_FALSE(importTasks().tasks[1].valid);
    ScanImportData* data = importData(AppData::instance());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->scans.size(), 2u);
    EXPECT_EQ(data->scans[0].cloudIndex, 0);
    EXPECT_EQ(data->scans[1].cloudIndex, 2);
    const auto stored = storedPointsPerCloud(*data->ooc);
    EXPECT_EQ(stored.count(1), 0u);
    EXPECT_EQ(stored.at(2), 15);
}

TEST_F(ImportStageOne, AnActiveCloudAlreadyPresentIsAnErrorNotABareFinish)
{
    auto entry = AppData::instance().data_objects.createObject(1);
    ASSERT_TRUE(entry);
    const QString hash = entry->hash_id();
    AppData::instance().data_objects.add(std::move(entry));
    AppData::instance().data_objects.setActiveDataObject(1, hash, false);
    makeTasks({kData + "/e57/bunnyDouble.e57"});
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"error", "finished"}));
}

// A text file without points is an empty scan: it completes and leaves the scene where it is
// (no centre of an empty cloud). The E57 reader refuses a scan of zero records, which as the
// first task ends the import.
TEST_F(ImportStageOne, AFirstScanWithoutPointsCompletesWithoutMovingTheScene)
{
    const QString empty = dir.filePath("empty.xyz");
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no points here\n");
    }
    makeTasks({empty, kData + "/ptx/pdal_no-color.ptx"});
    ASSERT_EQ(importTasks().tasks.size(), 2u);
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"finished", "result"}));
    EXPECT_EQ(AppData::instance().reference_frame.scene_translation(), Vec3d(0.0, 0.0, 0.0));

    TearDown();
    SetUp();
    order.clear();
    errors.clear();
    makeTasks({kData + "/e57/ZeroPoints.e57"});
    ASSERT_EQ(importTasks().tasks.size(), 1u);
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"error", "finished"}));
}

// A file whose pages fail their checksum: as the first task it ends the import, as a later
// task it is skipped.
TEST_F(ImportStageOne, ACorruptE57EndsTheImportFirstAndIsSkippedLater)
{
    makeTasks({kData + "/e57/corrupt_crc.e57", kData + "/ptx/pdal_no-color.ptx"});
    std::vector<ImportTask> tasks = importTasks().tasks;
    if (tasks.size() < 2u) {
        // The task list already refuses the file; read it as a task all the same.
        ImportTask corrupt;
        corrupt.path = kData + "/e57/corrupt_crc.e57";
        corrupt.scanIndex = 0;
        tasks.insert(tasks.begin(), corrupt);
    }
    ASSERT_EQ(tasks.size(), 2u);
    importTasks().tasks = tasks;
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"error", "finished"}));

    TearDown();
    SetUp();
    order.clear();
    errors.clear();
    results.clear();
    progress = ProgressBase();
    importTasks().tasks = {tasks[1], tasks[0]};
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"finished", "result"}));
    EXPECT_FALSE(importTasks().tasks[1].valid);
    EXPECT_EQ(progress.current(), 5u);
}

// A progress that quits the job's thread when the reading starts: the event loop ends once the
// job slot has started the readers.
struct QuitWhenReading : ProgressBase
{
    bool start(std::uint64_t total, std::uint64_t step, const std::string& caption) override
    {
        if (total > 1) QThread::currentThread()->quit();
        return ProgressBase::start(total, step, caption);
    }
};

// Quitting the job's thread mid-import (closing the main window) destroys the Worker, which
// empties the queue and joins every reader before the project goes away.
TEST_F(ImportStageOne, QuittingTheJobThreadMidImportJoinsEveryReader)
{
    makeTasks({kData + "/e57/bunnyDouble.e57"});
    ASSERT_EQ(importTasks().tasks.size(), 1u);
    const ImportTask one = importTasks().tasks[0];
    importTasks().tasks.assign(20, one);

    QuietStdout quiet;
    QuitWhenReading quitting;
    WorkerJob job = bindWorkerJob(&quitting, [](Worker& w) { w.readPointClouds(); });
    QPointer<QThread> thread = job.thread;
    QPointer<Worker> worker = job.worker;
    QObject receiver;
    QObject::connect(job.worker, &Worker::result, &receiver, [this](int code) { results.push_back(code); });
    QObject::connect(job.worker, &Worker::finished, &receiver, [this] { order.push_back("finished"); });
    job.thread->start(QThread::InheritPriority);
    // The Worker goes while its readers still have most of the twenty tasks before them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 60000));
    EXPECT_TRUE(worker.isNull());
    // The readers are gone (reading their records is safe) and left the queue's rest unread.
    ScanImportData* data = importData(AppData::instance());
    ASSERT_NE(data, nullptr);
    const auto read = std::count_if(data->scans.begin(), data->scans.end(), [](const ImportedScan& s) { return s.cloudIndex >= 0; });
    EXPECT_GE(read, 1);
    EXPECT_LT(read, 20);
    AppData::instance().working_cloud.reset();
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(order.empty());
}

// The window reads the project's collection and its active cloud at any time, so the job
// thread never changes them: the job's new cloud, splat data included, joins the project and
// becomes its active cloud on the window's thread; the project is saved there before the job
// reads the first scan. A job stopped before that hands nothing over.
TEST_F(ImportStageOne, TheCloudEntryJoinsTheProjectOnTheWindowThread)
{
    makeTasks({kData + "/e57/bunnyDouble.e57"});
    DataObjects& objects = AppData::instance().data_objects;
    const int before = objects.size();
    int sizeAtReturn = -1;
    DataObject* activeAtReturn = nullptr;
    bool savedAtReturn = true;
    {
        QuietStdout quiet;
        Testing::JobRun job([](Worker& w) { w.readPointClouds(); }, &progress, nullptr, 60000, nullptr, [&] {
            sizeAtReturn = objects.size();
            activeAtReturn = objects.active_cloud;
            savedAtReturn = QFileInfo::exists(dir.filePath("site.tmf"));
        });
        ASSERT_TRUE(job.slotReturned);
        ASSERT_TRUE(job.threadGone);
        EXPECT_EQ(job.order, (std::vector<std::string>{"finished", "result"}));
        EXPECT_EQ(job.results, std::vector<int>{0});
    }
    // Nothing changed while this thread handled no events.
    EXPECT_EQ(sizeAtReturn, before);
    EXPECT_EQ(activeAtReturn, nullptr);
    EXPECT_FALSE(savedAtReturn);

    CloudObject* cloud = activeProjectCloud(AppData::instance());
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(objects.size(), before + 1);
    EXPECT_EQ(objects.last(), cloud);
    EXPECT_NE(cloud->splat_data(), nullptr);
    EXPECT_NE(cloud->ooc_store(), nullptr);
    // The minimal project names the entry.
    QFile project(dir.filePath("site.tmf"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    EXPECT_TRUE(project.readAll().contains(cloud->hash_id().toUtf8()));
    AppData::instance().working_cloud.reset();

    // Stopped before the window's thread took the entry (the window joins the thread it stops):
    // the project stays as it was and nothing reads.
    AppData::instance().clear();
    ASSERT_TRUE(Testing::startImportProject(dir.filePath("second.tmf")));
    makeTasks({kData + "/e57/bunnyDouble.e57"});
    const int second = objects.size();
    QuietStdout quiet;
    WorkerJob job = bindWorkerJob(&progress, [](Worker& w) {
        w.readPointClouds();
        QThread::currentThread()->quit();
    });
    QPointer<Worker> worker = job.worker;
    job.thread->start(QThread::InheritPriority);
    ASSERT_TRUE(job.thread->wait(60000));
    EXPECT_TRUE(worker.isNull());
    QCoreApplication::processEvents();
    EXPECT_EQ(objects.size(), second);
    EXPECT_EQ(objects.active_cloud, nullptr);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("second.tmf")));
    EXPECT_EQ(importData(AppData::instance()), nullptr);
}

// Every file of the shared E57, PTX and text folders in one import: the readable ones are
// valid tasks whose stored points match the facts; the unreadable ones are skipped.
TEST_F(ImportStageOne, OneImportOfEveryTestFile)
{
    QStringList files;
    QStringList keys;
    for (const QString& folder : {QStringLiteral("e57"), QStringLiteral("ptx")})
        for (const QString& name : QDir(kData + "/" + folder).entryList(QDir::Files, QDir::Name)) {
            files << kData + "/" + folder + "/" + name;
        }
    std::map<QString, QString> textKeys;
    for (const QString& name : QDir(kData + "/pts").entryList({"*.pts"}, QDir::Files, QDir::Name)) {
        const QString copy = dir.filePath(QFileInfo(name).completeBaseName() + ".xyz");
        ASSERT_TRUE(QFile::copy(kData + "/pts/" + name, copy));
        files << copy;
        textKeys[copy] = "pts/" + name;
    }
    // The first task must be readable.
    files.prepend(kData + "/e57/bunnyDouble.e57");
    makeTasks(files);
    const auto& tasks = importTasks().tasks;
    ASSERT_GT(tasks.size(), 20u);
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"finished", "result"}));
    const QJsonObject facts = expectedFacts();
    ScanImportData* data = importData(AppData::instance());
    ASSERT_NE(data, nullptr);
    const auto stored = storedClouds(*data->ooc, AppData::instance().reference_frame.scene_translation());
    std::vector<std::string> invalid;
    int boundsChecked = 0;
    for (size_t t = 0; t < tasks.size(); ++t) {
        const QString key = textKeys.count(tasks[t].path) ? textKeys[tasks[t].path] : tasks[t].path.mid(kData.size() + 1);
        if (!tasks[t].valid) {
            invalid.push_back(key.toStdString());
            continue;
        }
        const auto it = stored.find(int(t));
        EXPECT_EQ(it == stored.end() ? 0 : it->second.points, expectedPoints(facts, key, tasks[t].scanIndex))
            << key.toStdString() << " scan " << tasks[t].scanIndex;
        // World bounds of the E57 scans (header pose applied, within 1e-4 m) and the text
        // files. The PTX files are left out: their reader keeps positions in float.
        Vec3d lo, hi;
        bool known = false;
        if (key.endsWith(".e57")) {
            known = expectedE57WorldBounds(facts, key, tasks[t].scanIndex, lo, hi);
        } else if (key.endsWith(".pts") && facts.value(key).toObject().contains("bounds")) {
            const QJsonArray b = facts.value(key).toObject().value("bounds").toArray();
            for (int k = 0; k < 3; ++k) {
                lo[k] = b.at(0).toArray().at(k).toDouble();
                hi[k] = b.at(1).toArray().at(k).toDouble();
            }
            known = true;
        }
        if (!known || it == stored.end()) continue;
        ++boundsChecked;
        // The store keeps float positions relative to the scene translation (here the first
        // scan's, near the origin): the text files far from it hold to two float steps.
        for (int k = 0; k < 3; ++k) {
            const double tolerance = key.endsWith(".e57") ? 1e-4 : std::max(1e-4, std::max(std::abs(lo[k]), std::abs(hi[k])) * 2.4e-7);
            EXPECT_NEAR(it->second.lo[k], lo[k], tolerance) << key.toStdString() << " scan " << tasks[t].scanIndex << " axis " << k;
            EXPECT_NEAR(it->second.hi[k], hi[k], tolerance) << key.toStdString() << " scan " << tasks[t].scanIndex << " axis " << k;
        }
    }
    EXPECT_GT(boundsChecked, 15);
    // The E57 reader refuses a scan of zero records and the colour representation it cannot
    // map; both are skipped, the stage completes.
    EXPECT_EQ(invalid, (std::vector<std::string>{"e57/ZeroPoints.e57", "e57/las2e57_ColourRepresentation.e57"}));
    EXPECT_EQ(progress.current(), 4u * (tasks.size() - invalid.size()) + invalid.size());
}

// A registration project: the first position's point file is read with its filter mask (the
// masked points are left out), the scene stays at the project's own translation, a position without points is skipped.
TEST_F(ImportStageOne, ARegistrationProjectsPositionsAreReadFromItsPointFiles)
{
    RegistrationProjectFixture fixture;
    ASSERT_TRUE(fixture.write(dir.filePath("survey")));
    makeTasks({fixture.trfFile});
    const auto& tasks = importTasks().tasks;
    ASSERT_EQ(tasks.size(), 2u);
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"finished", "result"}));
    ScanImportData* data = importData(AppData::instance());
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(tasks[0].valid);
    EXPECT_FALSE(tasks[1].valid);
    const auto stored = storedPointsPerCloud(*data->ooc);
    ASSERT_EQ(stored.count(0), 1u);
    // Every tenth point is masked in the position's filter file: exactly those are left out.
    const std::uint64_t masked = (fixture.pointCount + 9) / 10;
    ASSERT_GT(fixture.pointCount, 100u);
    EXPECT_EQ(std::uint64_t(stored.at(0)), fixture.pointCount - masked);
    EXPECT_EQ(stored.count(1), 0u);
    EXPECT_EQ(AppData::instance().reference_frame.scene_translation(), importTasks().scanProject->scene_translation());
}

TEST_F(ImportStageOne, AProjectThatCannotBeSavedFailsToInitialize)
{
    makeTasks({kData + "/e57/bunnyDouble.e57"});
    AppData::instance().clear();  // no project file: the minimal project cannot be written
    AppData::instance().project_file.clear();
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(order, (std::vector<std::string>{"error", "finished"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].type, 0);
    // The headline of the failure, then why: the data could not be written.
    EXPECT_TRUE(errors[0].message.startsWith(QStringLiteral("Failed to initialize project\n")))
        << errors[0].message.toStdString();
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral("could not be written"))) << errors[0].message.toStdString();
}

// A scan smaller than its preview budget gives every point once; the thumbnail holds them in
// the project frame, followed by its top view 1 mm above the highest point.
TEST_F(ImportStageOne, ASmallScansPreviewHoldsEveryPointOnce)
{
    const QString xyz = dir.filePath("pdal_test.xyz");
    ASSERT_TRUE(QFile::copy(kData + "/pts/pdal_test.pts", xyz));
    makeTasks({xyz});
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(results, std::vector<int>{0});
    ScanImportData* data = importData(AppData::instance());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->scans.size(), 1u);
    ASSERT_TRUE(data->scans[0].preview);
    const size_t previewCount = data->scans[0].preview->size();
    ASSERT_EQ(previewCount, 19u);
    ASSERT_GT(data->thumbnail->size(), previewCount);
    const QJsonArray bounds = expectedFacts().value("pts/pdal_test.pts").toObject().value("bounds").toArray();
    Vec3d lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (size_t i = 0; i < previewCount; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], data->thumbnail->position(i)[k]);
            hi[k] = std::max(hi[k], data->thumbnail->position(i)[k]);
        }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], bounds.at(0).toArray().at(k).toDouble(), 1e-4);
        EXPECT_NEAR(hi[k], bounds.at(1).toArray().at(k).toDouble(), 1e-4);
    }
    for (size_t i = previewCount; i < data->thumbnail->size(); ++i)
        EXPECT_FLOAT_EQ(float(data->thumbnail->position(i)[2]), float(hi[2] + 0.001)) << i;
}

// A task's predefined cleanup deletes the selected points before they reach the store and
// leaves the scan without a preview; a task without cleanup keeps every point.
TEST_F(ImportStageOne, APredefinedCleanupRemovesItsPointsBeforeTheStore)
{
    QStringList files;
    for (const char* name : {"line_a.xyz", "line_b.xyz"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 10; ++i) file.write(QByteArray::number(i) + " 1 2\n");
        files << file.fileName();
    }
    makeTasks(files);
    ASSERT_EQ(importTasks().tasks.size(), 2u);
    // Points 0, 1 and 2 of the line lie in the sphere; the step counts as finished.
    SelectionOps step;
    step.operations.push_back(std::make_shared<SphereSelection>(Vec3f(0.0f, 1.0f, 2.0f), 2.5f, true, SelectionBase::Union));
    step.normalize();
    step.timestamp = 1000;
    importTasks().tasks[0].cleanup.append(step);
    run();
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(progress.current(), 8u);
    ScanImportData* data = importData(AppData::instance());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->scans.size(), 2u);
    const auto stored = storedClouds(*data->ooc, AppData::instance().reference_frame.scene_translation());
    ASSERT_EQ(stored.count(0), 1u);
    ASSERT_EQ(stored.count(1), 1u);
    EXPECT_EQ(stored.at(0).points, 7);
    EXPECT_NEAR(stored.at(0).lo[0], 3.0, 1e-4);
    EXPECT_NEAR(stored.at(0).hi[0], 9.0, 1e-4);
    EXPECT_EQ(stored.at(1).points, 10);
    EXPECT_NEAR(stored.at(1).lo[0], 0.0, 1e-4);
    EXPECT_FALSE(data->scans[0].preview) << "a cleaned scan has no preview";
    ASSERT_TRUE(data->scans[1].preview);
    EXPECT_EQ(data->scans[1].preview->size(), 10u);
}

// ReCap scans and project scans (through the SDK's backend) are read like the other files:
// their points land in the store under their task index, placed by the scan's transform.
TEST_F(ImportStageOne, ReCapScansAndProjectScansLandInTheStore)
{
    using namespace ReCapSdk;
    FakeScanData single;
    single.name = "single";
    single.has_transform = true;
    single.transform = RCTransform(RCRotationMatrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), {10, 20, 30});
    for (int i = 1; i <= 3; ++i) {
        RCPoint p;
        p.position = {double(i), 0.0, 0.0};
        single.points.push_back(p);
    }
    FakeScanData second = single;
    second.name = "second";
    second.has_transform = false;
    second.points.resize(2);
    FakeProjectData project;
    project.scans = {std::make_shared<const FakeScanData>(second)};
    auto fake = std::make_shared<FakeBackend>();
    fake->add_scan("/site/single.rcs", single);
    fake->add_project("/site/survey.RCP", project);
    set_backend(fake);
    makeTasks({"/site/single.rcs", "/site/survey.RCP", "/site/missing.rcs"});
    ASSERT_EQ(importTasks().tasks.size(), 2u);
    // A scan file that went missing after the task list was made is skipped.
    ImportTask missing;
    missing.path = "/site/missing.rcs";
    importTasks().tasks.push_back(missing);
    run();
    set_backend(nullptr);
    ASSERT_TRUE(threadGone);
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(progress.current(), 4u * 2u + 1u);
    ScanImportData* data = importData(AppData::instance());
    ASSERT_NE(data, nullptr);
    const auto stored = storedClouds(*data->ooc, AppData::instance().reference_frame.scene_translation());
    ASSERT_EQ(stored.count(0), 1u);
    ASSERT_EQ(stored.count(1), 1u);
    EXPECT_EQ(stored.count(2), 0u);
    EXPECT_EQ(stored.at(0).points, 3);
    EXPECT_EQ(stored.at(1).points, 2);
    EXPECT_NEAR(stored.at(0).lo[0], 11.0, 1e-4);
    EXPECT_NEAR(stored.at(0).hi[0], 13.0, 1e-4);
    EXPECT_NEAR(stored.at(0).lo[1], 20.0, 1e-4);
    EXPECT_NEAR(stored.at(0).lo[2], 30.0, 1e-4);
    EXPECT_NEAR(stored.at(1).lo[0], 1.0, 1e-4);
    EXPECT_NEAR(stored.at(1).hi[0], 2.0, 1e-4);
}

// The top view: one point per occupied cell 1 mm above the highest point, grey by the column's
// weight (1 - |n . z| per point over three times the height): white for none, black from 30.
TEST(ThumbnailTopView, OnePointPerColumnAboveTheCloudShadedByItsWeight)
{
    PointData cloud;
    cloud.request_points();
    cloud.request_colors();
    cloud.request_normals();
    auto add = [&](const Vec3f& p, const Vec3f& n) {
        const size_t i = cloud.size();
        cloud.resize(i + 1);
        (*cloud.points())[i] = p;
        (*cloud.normals())[i] = n;
        (*cloud.rgb8())[i] = Vec3uc(10, 20, 30);
    };
    // Height 2 m, so the weight is a count over 6: 180 side-facing points are black.
    for (int i = 0; i < 180; ++i) add(Vec3f(0.0f, 0.0f, float(i) / 90.0f), Vec3f(1.0f, 0.0f, 0.0f));
    add(Vec3f(1.0f, 0.0f, 2.0f), Vec3f(1.0f, 0.0f, 0.0f));  // weight 1/6: nearly white
    add(Vec3f(2.0f, 0.0f, 1.0f), Vec3f(0.0f, 0.0f, 1.0f));  // facing up: weight 0, white
    const size_t before = cloud.size();

    addThumbnailTopView(cloud, 0.5);

    ASSERT_EQ(cloud.size(), before + 3);
    for (size_t i = 0; i < before; ++i) EXPECT_EQ((*cloud.rgb8())[i], Vec3uc(10, 20, 30));
    std::map<int, Vec3uc> greys;
    for (size_t i = before; i < cloud.size(); ++i) {
        const Vec3f p = (*cloud.points())[i];
        EXPECT_FLOAT_EQ(p[2], 2.001f);
        EXPECT_FLOAT_EQ(p[1], 0.0f);
        greys[int(std::lround(p[0]))] = (*cloud.rgb8())[i];
    }
    ASSERT_EQ(greys.size(), 3u);
    EXPECT_EQ(greys[0], Vec3uc(0, 0, 0));
    EXPECT_EQ(greys[2], Vec3uc(255, 255, 255));
    const Vec3uc light = greys[1];
    EXPECT_TRUE(light[0] == light[1] && light[1] == light[2]);
    EXPECT_GT(light[0], 250);
    EXPECT_LT(light[0], 255);
}

// A cloud at one height still gets its top view; an empty one gains nothing.
TEST(ThumbnailTopView, FlatAndEmptyClouds)
{
    PointData flat;
    flat.request_points();
    flat.request_colors();
    flat.request_normals();
    flat.resize(2);
    (*flat.points())[0] = Vec3f(0.0f, 0.0f, 5.0f);
    (*flat.points())[1] = Vec3f(3.0f, 0.0f, 5.0f);
    (*flat.normals())[0] = (*flat.normals())[1] = Vec3f(1.0f, 0.0f, 0.0f);
    addThumbnailTopView(flat, 0.5);
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_FLOAT_EQ((*flat.points())[2][2], 5.001f);
    EXPECT_FLOAT_EQ((*flat.points())[3][2], 5.001f);

    PointData empty;
    empty.request_points();
    empty.request_colors();
    empty.request_normals();
    addThumbnailTopView(empty, 0.5);
    EXPECT_EQ(empty.size(), 0u);
}

// A task that throws stops its reader with code 1 and keeps the first failure's text; the
// reader still reports exactly once and finishes.
TEST(ImportTaskReader, AnExceptionInATaskEndsTheReaderWithCodeOne)
{
    Testing::ensureCoreApp();
    AppData::instance().working_cloud.reset();
    ImportReadQueue queue;
    queue.taskIndices = {-1, 7, 8};
    ImportTaskReader reader(2, &queue, nullptr);
    std::vector<std::pair<int, int>> exits;
    int finished = 0;
    QObject::connect(&reader, &ImportTaskReader::exitWithCode, [&](int i, int c) { exits.emplace_back(i, c); });
    QObject::connect(&reader, &ImportTaskReader::finished, [&] { ++finished; });
    reader.run();
    EXPECT_EQ(exits, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(queue.failure.startsWith("Caught exception: import task 7")) << queue.failure.toStdString();
    EXPECT_EQ(queue.taskIndices.size(), 1u);
}

TEST(ScanPoseProperty, TheExactIdentityRemovesTheKeyAnyOtherPoseIsStored)
{
    VariantEntryMap map;
    Matrix4x4 moved = Matrix4x4::translation(Vec3d(1.0, 2.0, 3.0));
    set_scan_pose_property(map, moved);
    Matrix4x4 back;
    ASSERT_TRUE(map.get_matrix4d("sop", back));
    EXPECT_EQ(back, moved);
    set_scan_pose_property(map, Matrix4x4::identity());
    EXPECT_FALSE(map.contains("sop"));
}

}  // namespace
}  // namespace Xol

// The import's process-wide records: defaults, reset between imports, the processing
// parameters derived from the page's choices, and the tasks made from real input files and
// from a registration project with a cleanup file.
#include "File/JsonFile.h"
#include "Interaction/SelectionBase.h"
#include "PointCloud/IO/PTXIO.h"
#include "PointCloud/IO/ReCap/ReCapFakeSdk.h"
#include "PointCloud/IO/ReCap/ReCapScan.h"
#include "Processing/PointCloudImport.h"
#include "Processing/tests/ImportTestSupport.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "ScanProject/ScanProjectData.h"
#include "Utils/tests/LogLines.h"
#include "ScanProject/tests/RegistrationProjectFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace Xol {
namespace {

using Testing::kData;
using Testing::QuietStdout;

// Sets the inputs of importParameters() and makes the tasks.
ImportTaskList makeTasks(const QStringList& files, const QString& cleanupFile = QString(),
                         std::unique_ptr<Units::UnitBase> unit = nullptr)
{
    // The record is shared by the whole process, so the reset must come before the assignments: it
    // clears what an earlier call left behind, and run later it would also clear the files and
    // unit set here.
    ImportParameters& p = importParameters();
    p.resetPageChoices();
    p.inputFiles = files;
    p.cleanupFile = cleanupFile;
    // The unit is held by a unique pointer, so the record owns it from here on. A null unit, the
    // default argument, means that the test chose none.
    p.inputUnit = std::move(unit);
    ImportTaskList list;
    QuietStdout quiet;
    // Apart from the list to fill, the call gets no arguments; its inputs are read from the shared
    // record, which is why they are set first.
    createImportTasks(list);
    return list;
}

// Compares the shared record with a newly made one, so the test also fails if something earlier in
// the process changed one of these fields in the shared record.
TEST(ImportParameters, FirstUseHoldsTheDefaults)
{
    const ImportParameters& p = importParameters();
    ImportParameters fresh;
    // The element type is spelled out because &p is a pointer to const and &fresh is not; a plain
    // braced list of the two would have no single type to deduce.
    for (const ImportParameters* q : std::initializer_list<const ImportParameters*>{&p, &fresh}) {
        EXPECT_EQ(q->pointSpacing, 0.015);
        EXPECT_EQ(q->accuracyLevel, 0);
        EXPECT_EQ(q->customDeviation, 0.005);
        EXPECT_EQ(q->scannerLocations, 0);
        EXPECT_FALSE(q->reuseNormals);
        EXPECT_EQ(q->projectVoxelSize, 1.0);
        EXPECT_EQ(q->thinningCellSize, 0.002);
        // Exact comparison needs the float literal here: 0.02 as a double and 0.02f are different
        // numbers.
        EXPECT_EQ(q->spacePartition.base_voxel_size, 0.02f);
        EXPECT_EQ(q->spacePartition.levels, 3);
        EXPECT_EQ(q->spacePartition.cell_size, 2.0f);
        EXPECT_EQ(q->spacePartition.filter_mode, 1);
        EXPECT_FALSE(q->cropSelection);
    }
    // The embedded records start from a spacing of 0.01, not from pointSpacing.
    NormalAndClipline normals;
    normals.set_defaults(0.01);
    SurfaceReconstructionParameters surfaces;
    surfaces.set_defaults(0.01);
    PointFilterParameter filter;
    filter.set_defaults(0.01);
    // One spacing-dependent field stands for each embedded record. Both sides come from the same
    // calculation, so exact equality is right.
    EXPECT_EQ(fresh.normalEstimation.neighborhood_size, normals.neighborhood_size);
    EXPECT_EQ(fresh.surfaceReconstruction.vsa_max_plane_error, surfaces.vsa_max_plane_error);
    EXPECT_EQ(fresh.pointFilter.cell_size_pre_filter, filter.cell_size_pre_filter);
}

// Uses a local record, which leaves the shared one untouched. The fields get values other than
// their defaults first, otherwise a reset that did nothing would pass too.
TEST(ImportParameters, ResetDropsThePreviousImportsChoices)
{
    ImportParameters p;
    p.pointSpacing = 0.03;
    p.reuseNormals = true;
    p.pointCloudHash = "cloud-1";
    p.inputUnit = std::make_unique<Units::UnitMilliMeter>();
    p.inputFiles = QStringList{"a.e57"};
    p.projectVoxelSize = 4.0;
    p.resetPageChoices();
    EXPECT_EQ(p.pointSpacing, 0.015);
    EXPECT_FALSE(p.reuseNormals);
    EXPECT_TRUE(p.pointCloudHash.isEmpty());
    EXPECT_FALSE(p.inputUnit);
    EXPECT_FALSE(p.existingObjects);
    EXPECT_TRUE(p.inputFiles.isEmpty());
    EXPECT_EQ(p.projectVoxelSize, 4.0);  // not a page choice
}

// Pins down which members change owner and which are only copied, because callers may still read
// the copied ones from the source after the move.
TEST(ImportParameters, MoveAssignmentMovesFilesUnitAndObjectsAndCopiesTheRest)
{
    ImportPageChoices source;
    source.inputFiles = QStringList{"a.ptx"};
    source.inputUnit = std::make_unique<Units::UnitMilliMeter>();
    source.cleanupFile = "cleanup.json";
    source.pointCloudHash = "h";
    source.accuracyLevel = 2;
    ImportPageChoices target;
    target = std::move(source);
    EXPECT_EQ(target.inputFiles, QStringList{"a.ptx"});
    ASSERT_TRUE(target.inputUnit);
    // Converting 1 to 0.001 shows that the millimetre unit itself arrived, not just some non-null
    // unit.
    EXPECT_DOUBLE_EQ(target.inputUnit->to_meter(1.0), 0.001);
    EXPECT_EQ(target.cleanupFile, "cleanup.json");
    EXPECT_EQ(target.pointCloudHash, "h");
    EXPECT_EQ(target.accuracyLevel, 2);
    // Reading the source after the move is intended. The unit pointer has to be empty, while the
    // two strings keep their values; a plain memberwise move would not leave them in place.
    EXPECT_FALSE(source.inputUnit);
    EXPECT_EQ(source.cleanupFile, "cleanup.json");
    EXPECT_EQ(source.pointCloudHash, "h");
}

// A new task is marked by scan index -1, no pose and an identity matrix, so code that ignores
// hasPose still gets a neutral transform.
TEST(ImportTask, StartsWithoutPoseAndCopiesItsCleanupDeeply)
{
    ImportTask task;
    EXPECT_TRUE(task.path.isNull());
    EXPECT_EQ(task.scanIndex, -1);
    EXPECT_FALSE(task.hasPose);
    EXPECT_FALSE(task.valid);
    EXPECT_TRUE(task.cleanup.lists.empty());
    // In a flat 4x4 matrix the diagonal lies at 0, 5, 10 and 15, the multiples of 5, so this
    // checks for the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(task.pose[i], (i % 5 == 0) ? 1.0 : 0.0);

    SelectionOps step;
    step.timestamp = 42;
    // No operation is added to the step by hand; the checks below rely on a default step already
    // holding at least one, since they call front() on its operations.
    task.cleanup.append(step);
    ImportTask copy = task;
    ASSERT_EQ(copy.cleanup.lists.size(), 1u);
    EXPECT_EQ(copy.cleanup.lists.front().timestamp, 42);
    // Operations are held through pointers, so equal values would not prove a deep copy. The
    // addresses have to differ.
    EXPECT_NE(copy.cleanup.lists.front().operations.front().get(),
              task.cleanup.lists.front().operations.front().get());
    // Inverting the copy must leave the original's operation on its inside setting; with shared
    // operations both tasks would flip together.
    copy.cleanup.lists.front().invert();
    EXPECT_TRUE(task.cleanup.lists.front().operations.front()->inside());
}

// One table row: the first four fields are inputs, the rest are expected results. The two flags
// say whether a default is replaced, so the rows needn't repeat defaults that depend on the
// spacing.
struct ParameterCase
{
    double spacing;
    int accuracy;
    int locations;
    double custom;
    float preFilterCell;
    double planeError;
    bool widerNeighbourhood;
    bool wideOutlierPortion;
};

class UpdateProcessingParameters : public ::testing::TestWithParam<ParameterCase>
{
};

// Expected values start from set_defaults() at the row's spacing, and only the fields that the
// update overrides differ from them. A change to those defaults therefore moves both sides
// together.
TEST_P(UpdateProcessingParameters, DerivesTheRecordsFromSpacingAccuracyAndLocations)
{
    const ParameterCase c = GetParam();
    ImportParameters p;
    p.pointSpacing = c.spacing;
    p.accuracyLevel = c.accuracy;
    p.scannerLocations = c.locations;
    p.customDeviation = c.custom;
    // The crop selection, voxel size and thinning size are set to other values so that the checks
    // below can tell a real reset from fields that were never touched.
    p.cropSelection = std::make_shared<ExtrudedPolygonSelection>();
    p.projectVoxelSize = 3.0;
    p.thinningCellSize = 0.5;
    // The capture has to start before the update, because the text it prints is read back
    // afterwards.
    QuietStdout quiet;
    p.updateProcessingParameters();
    const std::string printed = quiet.text();

    PointFilterParameter filter;
    filter.set_defaults(c.spacing);
    NormalAndClipline normals;
    normals.set_defaults(c.spacing);
    SurfaceReconstructionParameters surfaces;
    surfaces.set_defaults(c.spacing);

    EXPECT_FALSE(p.cropSelection);
    EXPECT_FALSE(p.pointFilter.outlier_filter);
    EXPECT_FALSE(p.pointFilter.outlier_pre_filter);
    EXPECT_FALSE(p.pointFilter.outlier_normals_filter);
    EXPECT_FLOAT_EQ(p.pointFilter.cell_size_pre_filter, c.preFilterCell);
    // With scannerLocations 1 the grid post filter is forced off and the range limit becomes -1;
    // with 0 both keep the defaults for the spacing.
    EXPECT_EQ(p.pointFilter.grid_post_filter, c.locations == 1 ? false : filter.grid_post_filter);
    EXPECT_EQ(p.pointFilter.max_range, c.locations == 1 ? -1.0f : filter.max_range);
    EXPECT_DOUBLE_EQ(p.surfaceReconstruction.vsa_max_plane_error, c.planeError);
    EXPECT_FLOAT_EQ(p.normalEstimation.neighborhood_size,
                    c.widerNeighbourhood ? normals.neighborhood_size * 1.2f : normals.neighborhood_size);
    EXPECT_EQ(p.surfaceReconstruction.vsa_max_allowed_outlier_portion_l21,
              c.wideOutlierPortion ? 0.14 : surfaces.vsa_max_allowed_outlier_portion_l21);
    EXPECT_EQ(p.surfaceReconstruction.vsa_max_iter, 12u);
    // The two normal settings go in opposite directions: with unknown locations normals are not
    // oriented and the surface step is told so, with known ones they are oriented. Changing one
    // without the other breaks the pairing.
    EXPECT_EQ(p.surfaceReconstruction.vsa_assume_unoriented_normals, c.locations == 1);
    EXPECT_EQ(p.normalEstimation.orient_normals, c.locations == 0);
    EXPECT_EQ(p.normalEstimation.neighborhood_kmin, normals.neighborhood_kmin);
    // The base voxel is the spacing divided by 1.5, so a spacing of 0.015 gives 0.01.
    EXPECT_FLOAT_EQ(p.spacePartition.base_voxel_size, float(c.spacing / 1.5));
    EXPECT_EQ(p.spacePartition.levels, 3);
    // Cell size 50 and filter mode 0 replace the 2 and 1 that a new record starts with, so these
    // two depend on the update having run.
    EXPECT_EQ(p.spacePartition.cell_size, 50.0f);
    EXPECT_EQ(p.spacePartition.filter_mode, 0);
    EXPECT_EQ(p.projectVoxelSize, 1.0);
    EXPECT_EQ(p.thinningCellSize, 0.002);
    EXPECT_FALSE(printed.empty());
}

// With known locations the pre-filter cell is 0.4 times the spacing, so 0.015 gives 0.006, but not
// below 0.0005: 0.001 would give 0.0004 and is raised. With unknown locations it equals the
// spacing. In these rows the neighbourhood widens once the plane error exceeds High's 0.025:
// custom 0.02 keeps it, 0.03 widens it.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateProcessingParameters,
    ::testing::Values(
        // spacing, accuracy, locations, custom, pre-filter cell, plane error, x1.2, l21
        ParameterCase{0.01, 0, 0, 0.005, 0.004f, 0.025, false, false},     // High, Known
        ParameterCase{0.01, 0, 1, 0.005, 0.01f, 0.025, false, false},      // High, Unknown
        ParameterCase{0.015, 1, 0, 0.005, 0.006f, 0.035, true, false},     // Medium
        ParameterCase{0.015, 2, 1, 0.005, 0.015f, 0.055, true, false},     // Low, Unknown
        ParameterCase{0.001, 0, 0, 0.005, 0.0005f, 0.025, false, false},   // lower bound
        ParameterCase{0.02, 3, 0, 0.02, 0.008f, 0.02, false, false},       // Custom below High
        ParameterCase{0.02, 3, 0, 0.5, 0.008f, 0.5, true, true},           // Custom above 0.4
        ParameterCase{0.05, 3, 1, 0.03, 0.05f, 0.03, true, false}));       // Custom, Unknown

// Level 7 lies outside the levels 0 to 3 used in the table. No level's plane error applies then,
// so the value from set_defaults() at spacing 0.02 has to remain.
TEST(UpdateProcessingParameters, AnUnknownAccuracyKeepsTheDefaultPlaneError)
{
    ImportParameters p;
    p.pointSpacing = 0.02;
    p.accuracyLevel = 7;
    QuietStdout quiet;
    p.updateProcessingParameters();
    SurfaceReconstructionParameters surfaces;
    surfaces.set_defaults(0.02);
    EXPECT_EQ(p.surfaceReconstruction.vsa_max_plane_error, surfaces.vsa_max_plane_error);
}

// --- tasks from files ----------------------------------------------------------------------

TEST(CreateImportTasks, EveryScanOfAnE57FileIsATaskWithItsHeaderPose)
{
    // The collector must exist before the tasks are made, since it is asked for the logged lines
    // afterwards.
    LogLines info(0);
    const ImportTaskList list = makeTasks({kData + "/e57/pdal_A_B.e57", kData + "/e57/translationWithoutRotation.e57"});
    ASSERT_EQ(list.tasks.size(), 3u);
    EXPECT_FALSE(list.scanProject);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.tasks[i].path, kData + "/e57/pdal_A_B.e57");
        // Both scans of the first file carry the same path, so only the scan index tells their
        // tasks apart.
        EXPECT_EQ(list.tasks[i].scanIndex, i);
        EXPECT_FALSE(list.tasks[i].valid);
    }
    const ImportTask& posed = list.tasks[2];
    // The index counts within a file, not over the list: the third task starts again at 0.
    EXPECT_EQ(posed.scanIndex, 0);
    EXPECT_TRUE(posed.hasPose);
    // Elements 12 to 14 of the flat matrix hold the translation; position repeats its x and y.
    EXPECT_DOUBLE_EQ(posed.pose[12], 4.0);
    EXPECT_DOUBLE_EQ(posed.pose[13], 5.0);
    EXPECT_DOUBLE_EQ(posed.pose[14], 6.0);
    EXPECT_DOUBLE_EQ(posed.position[0], 4.0);
    EXPECT_DOUBLE_EQ(posed.position[1], 5.0);
    ASSERT_FALSE(info.lines.empty());
    EXPECT_EQ(info.lines.back(), "Number of read tasks: 3");
}

TEST(CreateImportTasks, EachPtxFileIsOneTaskWithItsFirstHeaderPose)
{
    QFile file(kData + "/expected.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    const QStringList names = QDir(kData + "/ptx").entryList({"*.ptx"}, QDir::Files, QDir::Name);
    // Guards against an empty or incomplete data folder, in which the loop below would check
    // little or nothing and still pass.
    ASSERT_EQ(names.size(), 4);
    for (const QString& name : names) {
        const QJsonArray row4 =
            expected.value("ptx/" + name).toObject().value("perScan").toArray().at(0).toObject().value("transform_row4").toArray();
        // A missing key anywhere in the chained JSON lookup yields an empty array instead of an
        // error, so the size check is what catches a file without an expected entry.
        ASSERT_EQ(row4.size(), 4) << name.toStdString();
        const ImportTaskList list = makeTasks({kData + "/ptx/" + name});
        ASSERT_EQ(list.tasks.size(), 1u) << name.toStdString();
        const ImportTask& task = list.tasks[0];
        EXPECT_EQ(task.scanIndex, 0);
        EXPECT_TRUE(task.hasPose) << name.toStdString();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(task.pose[12 + k], row4[k].toDouble(), 1e-9) << name.toStdString();
        EXPECT_NEAR(task.position[0], row4[0].toDouble(), 1e-9);
        EXPECT_NEAR(task.position[1], row4[1].toDouble(), 1e-9);
    }
}

// Only the translation is a length. The first twelve elements have to stay exactly as in the
// header, while 12 to 14 are multiplied by 0.001 for millimetres.
TEST(CreateImportTasks, APtxTranslationIsScaledByTheInputUnit)
{
    const QString path = kData + "/ptx/pdal_multiple-and-transform.ptx";
    Matrix4x4 header;
    // Reads the header directly, without a unit, to get the unscaled numbers that the task's pose
    // is compared with.
    ASSERT_TRUE(PTXReader::read_headers(path.toUtf8().constData(), header));
    const ImportTaskList list = makeTasks({path}, QString(), std::make_unique<Units::UnitMilliMeter>());
    ASSERT_EQ(list.tasks.size(), 1u);
    const ImportTask& task = list.tasks[0];
    for (int i = 0; i < 12; ++i) EXPECT_EQ(task.pose[i], header[i]);
    EXPECT_DOUBLE_EQ(task.pose[12], header[12] * 0.001);
    EXPECT_DOUBLE_EQ(task.pose[13], header[13] * 0.001);
    EXPECT_DOUBLE_EQ(task.pose[14], header[14] * 0.001);
    EXPECT_DOUBLE_EQ(task.position[0], 600.0);
    EXPECT_DOUBLE_EQ(task.position[1], 800.0);
}

TEST(CreateImportTasks, SuffixesMatchOnlyInLowerOrUpperCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ptx = kData + "/ptx/pdal_no-color.ptx";
    for (const char* name : {"upper.PTX", "mixed.Ptx", "mixed.Xyz", "mixed.e57x"})
        ASSERT_TRUE(QFile::copy(ptx, dir.path() + "/" + name));
    ASSERT_TRUE(QFile::copy(kData + "/e57/translationWithoutRotation.e57", dir.path() + "/upper.E57"));
    ASSERT_TRUE(QFile::copy(kData + "/e57/translationWithoutRotation.e57", dir.path() + "/mixed.E57x"));
    // This name ends in the letters E57 but its suffix is eE57, so it would slip through if only
    // the end of the name were compared.
    ASSERT_TRUE(QFile::copy(kData + "/e57/translationWithoutRotation.e57", dir.path() + "/mixed.eE57"));

    const ImportTaskList mixed = makeTasks({dir.path() + "/mixed.Ptx", dir.path() + "/mixed.Xyz",
                                            dir.path() + "/mixed.e57x", dir.path() + "/mixed.E57x",
                                            dir.path() + "/mixed.eE57", dir.path() + "/other.Trf"});
    // The copied files have readable content behind their odd names, so it is the suffix that
    // keeps them out, not a failed read.
    EXPECT_TRUE(mixed.tasks.empty());

    const ImportTaskList upper = makeTasks({dir.path() + "/upper.PTX", dir.path() + "/upper.E57"});
    ASSERT_EQ(upper.tasks.size(), 2u);
    EXPECT_TRUE(upper.tasks[0].hasPose);
    EXPECT_EQ(upper.tasks[1].scanIndex, 0);
    EXPECT_TRUE(upper.tasks[1].hasPose);
}

TEST(CreateImportTasks, UnusableInputsMakeNoTaskAndTextFilesNoPose)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString damaged = dir.path() + "/damaged.ptx";
    {
        // The inner block closes the file, which flushes the text to disk before the import reads
        // it.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a header\n");
    }
    // E57 files that do not open or hold no scan, and foreign suffixes: nothing.
    const ImportTaskList none = makeTasks({kData + "/e57/empty.e57", kData + "/e57/bad-crc.e57",
                                           dir.path() + "/missing.e57", dir.path() + "/scan.las",
                                           dir.path() + "/noSuffix"});
    EXPECT_TRUE(none.tasks.empty());
    EXPECT_TRUE(makeTasks({}).tasks.empty());

    // PTX and XYZ always make their task, without a pose when the header cannot be read.
    const ImportTaskList text = makeTasks({damaged, dir.path() + "/points.xyz", dir.path() + "/POINTS.XYZ"});
    ASSERT_EQ(text.tasks.size(), 3u);
    for (const ImportTask& task : text.tasks) {
        // Text files get index 0 although no scan was read, unlike the -1 of a new task. Neither
        // points file exists on disk, so making the task does not depend on the file being there.
        EXPECT_EQ(task.scanIndex, 0);
        EXPECT_FALSE(task.hasPose);
        EXPECT_EQ(task.pose[12], 0.0);
    }
    EXPECT_EQ(text.tasks[1].path, dir.path() + "/points.xyz");
}

// Depends on no backend being set in the process, which is why tests that install one have to
// remove it again.
TEST(CreateImportTasks, ReCapInputsMakeNoTaskWithoutAReCapBackend)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"p.rcp", "s.rcs", "P.RCP", "S.RCS"}) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const ImportTaskList list = makeTasks({dir.path() + "/p.rcp", dir.path() + "/s.rcs", dir.path() + "/P.RCP",
                                           dir.path() + "/S.RCS"});
    EXPECT_TRUE(list.tasks.empty());
}

// Without a ReCap backend a list with a ReCap file is refused as a whole with the reason (the
// page's file dialog takes typed names as they are); with one it is fine.
TEST(CreateImportTasks, ReCapFilesWithoutBackendAreRefusedWithTheReason)
{
    // The ReCap path need not exist, because the check goes by the name. The E57 file beside it
    // would give two tasks on its own, which shows that the whole list is refused.
    const QStringList files{kData + "/e57/pdal_A_B.e57", "/site.RCP"};
    EXPECT_EQ(importInputProblem(files), recap_unavailable_text());
    EXPECT_EQ(importInputProblem({"/scan.rcs"}), recap_unavailable_text());
    EXPECT_TRUE(importInputProblem({kData + "/e57/pdal_A_B.e57", "/site.rcpx"}).isEmpty());
    LogLines errors(-2);
    EXPECT_TRUE(makeTasks(files).tasks.empty());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], recap_unavailable_text().toStdString());
    ReCapSdk::set_backend(std::make_shared<ReCapSdk::FakeBackend>());
    EXPECT_TRUE(importInputProblem(files).isEmpty());
    // The backend is process-wide; left in place, it would change the result of later tests that
    // expect none.
    ReCapSdk::set_backend(nullptr);
}

// Scans are numbered in name order before the empty one is dropped, so "a" keeps index 1 and "b"
// index 2. Renumbering after the drop would make a task point to the wrong scan.
TEST(CreateImportTasks, ReCapProjectsDropUnselectableScansAndKeepTheOthersIndices)
{
    using namespace ReCapSdk;
    auto fake = std::make_shared<FakeBackend>();
    FakeScanData a;
    a.name = "a";
    a.has_transform = true;
    a.transform = RCTransform(RCRotationMatrix({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}), {5, 6, 7});
    FakeScanData b;
    b.name = "b";
    FakeProjectData project;
    // Name order: the empty scan (which cannot be selected) first, then "a", then "b".
    project.scans = {std::make_shared<const FakeScanData>(b), nullptr, std::make_shared<const FakeScanData>(a)};
    fake->add_project("/p.rcp", project);
    fake->add_scan("/s.RCS", a);
    set_backend(fake);
    const ImportTaskList list = makeTasks({"/p.rcp", "/s.RCS", "/missing.rcs", "/missing.RCP"});
    // Removed before the first assertion, since a failing ASSERT leaves the test at once and would
    // keep the fake backend installed.
    set_backend(nullptr);

    // Two tasks come from the project and one from the single scan file; the two missing paths add
    // none and do not stop the others.
    ASSERT_EQ(list.tasks.size(), 3u);
    EXPECT_EQ(list.tasks[0].path, "/p.rcp");
    EXPECT_EQ(list.tasks[0].scanIndex, 1);
    EXPECT_TRUE(list.tasks[0].hasPose);
    EXPECT_DOUBLE_EQ(list.tasks[0].pose[12], 5.0);
    EXPECT_DOUBLE_EQ(list.tasks[0].pose[14], 7.0);
    EXPECT_DOUBLE_EQ(list.tasks[0].position[0], 5.0);
    EXPECT_DOUBLE_EQ(list.tasks[0].position[1], 6.0);
    EXPECT_EQ(list.tasks[1].scanIndex, 2);
    EXPECT_FALSE(list.tasks[1].hasPose);
    EXPECT_EQ(list.tasks[2].path, "/s.RCS");
    // A scan file opened on its own has no place in a project, so its index stays -1. Code that
    // uses the index must allow for that.
    EXPECT_EQ(list.tasks[2].scanIndex, -1);
    EXPECT_TRUE(list.tasks[2].hasPose);
    EXPECT_DOUBLE_EQ(list.tasks[2].pose[13], 6.0);
}

// --- tasks from a registration project --------------------------------------------------------

class RegistrationProjectTasks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(fixture.write(dir.path(), false));
        project = std::make_shared<ScanProjectData>();
        // The project is loaded here separately from the import, to supply the names, hashes and
        // poses that the import's results are compared with.
        ASSERT_TRUE(project->load_project(fixture.projectJson.toStdString()));
        ASSERT_EQ(project->num_scan_positions(), 2u);
    }

    // A cleanup file with one finished step for the first position only.
    QString writeCleanup(bool withSelections)
    {
        QJsonObject root{{"Version", 1}};
        if (withSelections) {
            SelectionOpsList steps;
            SelectionOps step;
            step.timestamp = 1700000000000;
            steps.append(step);
            QJsonObject entry;
            writeSelectionOpsList(steps, entry);
            // The entry carries both the name and the hash of position 0, taken from the loaded
            // project, so that it refers to that position only.
            entry.insert("scanposName", QString::fromStdString(ScanProjectAccessor::scan_position_name(project, 0)));
            entry.insert("scanposHash", QString::fromStdString(ScanProjectAccessor::scan_position_hash(project, 0)));
            root.insert("selections", QJsonArray{entry});
        }
        const QString path = dir.path() + "/cleanup.json";
        QFile f(path);
        // EXPECT is used because the function returns a value; the ASSERT macros compile only in
        // functions returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(root).toJson());
        return path;
    }

    void expectPosedTasks(const ImportTaskList& list)
    {
        ASSERT_EQ(list.tasks.size(), 2u);
        ASSERT_TRUE(list.scanProject);
        EXPECT_EQ(list.scanProject->num_scan_positions(), 2u);
        for (unsigned i = 0; i < 2; ++i) {
            const ImportTask& task = list.tasks[i];
            // A task from a project has no file path. Its scan is found through the list's
            // scanProject and the index, so the two must stay together.
            EXPECT_TRUE(task.path.isEmpty());
            EXPECT_EQ(task.scanIndex, std::int64_t(i));
            EXPECT_TRUE(task.hasPose);
            const Matrix4x4 pose = ScanProjectAccessor::scan_position_pose(project, i, true);
            for (int k = 0; k < 16; ++k) EXPECT_DOUBLE_EQ(task.pose[k], pose[k]);
        }
        // "sop" translations plus the scene translation (1000, 2000, 30).
        EXPECT_DOUBLE_EQ(list.tasks[0].position[0], 1010.0);
        EXPECT_DOUBLE_EQ(list.tasks[0].position[1], 2020.0);
        // The second position is at -5 and 3 before the scene translation: 1000 - 5 = 995 and 2000
        // + 3 = 2003.
        EXPECT_DOUBLE_EQ(list.tasks[1].position[0], 995.0);
        EXPECT_DOUBLE_EQ(list.tasks[1].position[1], 2003.0);
    }

    // Declared first and so destroyed last: the folder is removed only after the fixture and the
    // loaded project are gone.
    QTemporaryDir dir;
    RegistrationProjectFixture fixture;
    std::shared_ptr<ScanProjectData> project;
};

TEST_F(RegistrationProjectTasks, EveryScanPositionIsAPosedTaskWithItsCleanupSteps)
{
    const ImportTaskList list = makeTasks({fixture.trfFile}, writeCleanup(true));
    expectPosedTasks(list);
    ASSERT_EQ(list.tasks[0].cleanup.lists.size(), 1u);
    // The millisecond timestamp does not fit into 32 bits, so this also shows that it survives the
    // way through JSON unshortened.
    EXPECT_EQ(list.tasks[0].cleanup.lists.front().timestamp, 1700000000000);
    EXPECT_TRUE(list.tasks[1].cleanup.lists.empty());
}

TEST_F(RegistrationProjectTasks, WithoutSelectionsOrACleanupFileNoTaskHasCleanupSteps)
{
    // Three ways to have no steps: a file without the selections key, a path that does not exist,
    // and no path. None of them may cost a task or its pose.
    for (const QString& cleanup : {writeCleanup(false), dir.path() + "/missing.json", QString()}) {
        const ImportTaskList list = makeTasks({fixture.trfFile}, cleanup);
        expectPosedTasks(list);
        for (const ImportTask& task : list.tasks) EXPECT_TRUE(task.cleanup.lists.empty());
    }
}

TEST_F(RegistrationProjectTasks, TheDataFolderWithoutTheSuffixWinsAndTheOtherIsTheFallback)
{
    // A broken project in the second candidate folder is not read while the first exists.
    const QString second = dir.path() + "/Survey.trf.data";
    ASSERT_TRUE(QDir().mkpath(second));
    {
        QFile f(second + "/ScanProject.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ broken");
    }
    // Both folders exist at this point. Had the broken one been read, the two posed tasks would be
    // missing.
    expectPosedTasks(makeTasks({fixture.trfFile}));

    // The broken folder has to go first, because a rename does not replace an existing folder.
    // Afterwards the good data exists only under the second name.
    ASSERT_TRUE(QDir(second).removeRecursively());
    ASSERT_TRUE(QDir().rename(fixture.dataFolder, second));
    expectPosedTasks(makeTasks({fixture.trfFile}));
}

// A project that fails to load costs only its own tasks; the E57 file after it in the list still
// gives one.
TEST_F(RegistrationProjectTasks, AnUnreadableProjectLogsItsPathAndMakesNoTask)
{
    ASSERT_TRUE(QFile::remove(fixture.projectJson));
    LogLines errors(-2);
    const ImportTaskList list = makeTasks({fixture.trfFile, kData + "/e57/translationWithoutRotation.e57"});
    ASSERT_EQ(list.tasks.size(), 1u);
    EXPECT_FALSE(list.tasks[0].path.isEmpty());
    // The project object is set even though loading failed, so a non-null scanProject does not
    // mean that it holds scan positions.
    EXPECT_TRUE(list.scanProject);
    ASSERT_FALSE(errors.lines.empty());
    EXPECT_EQ(errors.lines.back(), "Unable to read: " + fixture.projectJson.toStdString());
}

// The copy has the suffix in upper case, so this also shows that both spellings count as a
// project. One project together with other files is accepted.
TEST_F(RegistrationProjectTasks, AListWithTwoProjectsIsRefusedAsAWhole)
{
    const QString copy = dir.path() + "/Copy.TRF";
    ASSERT_TRUE(QFile::copy(fixture.trfFile, copy));
    const QStringList files{fixture.trfFile, kData + "/e57/pdal_A_B.e57", copy};
    EXPECT_FALSE(importInputProblem(files).isEmpty());
    EXPECT_TRUE(importInputProblem({fixture.trfFile, kData + "/e57/pdal_A_B.e57"}).isEmpty());
    LogLines errors(-2);
    const ImportTaskList list = makeTasks(files);
    EXPECT_TRUE(list.tasks.empty());
    // Unlike after a failed load, no project object exists here, as the list is refused before any
    // project is taken up.
    EXPECT_FALSE(list.scanProject);
    ASSERT_EQ(errors.lines.size(), 1u);
    // The log repeats the text of importInputProblem(), so the page and the log give the same
    // reason.
    EXPECT_EQ(errors.lines[0], importInputProblem(files).toStdString());
}

}  // namespace
}  // namespace Xol

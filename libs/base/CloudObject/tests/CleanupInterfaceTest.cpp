/*
 * Exercises the path of cleanup steps from a cloud's list into a step file and back. The fixture
 * opens a temporary project with two line clouds of ten points; tests append sphere steps, write
 * them with steps_to_json and load them with steps_from_json, which replays them into the status
 * bits that deleted_of reads. The modified flag of a cloud's steps links both directions:
 * appending and resetting set it, a successful write clears it, and a save limited to changes
 * writes nothing while no flag is set. Later tests drive the same path through the active cleanup
 * and the project save.
 */
#include "CloudObject/AppDataCleanupInterface.h"
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "CloudObject/tests/CleanupCloudFixture.h"

#include "Data/AppData.h"
#include "Data/CleanupAssets.h"
#include "Data/tests/DataObjectTestSupport.h"
#include "File/FileTools.h"
#include "File/JsonFile.h"
#include "Interaction/SplatDataSelection.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Xol;
using namespace cleanup_test;

namespace {

class CleanupInterfaceTest : public testing::Test
{
protected:
    // Runs once before the first fixture object is built, so the cloud kind is registered before a
    // project adds clouds.
    static void SetUpTestSuite() { CloudObject::register_kind(); }

    // A failed ASSERT here keeps the test body from running, so the bodies may use a and b without
    // null checks. Cloud a is added first, which gives it index 0 in the interface and b index 1;
    // b is the active cloud at the end because each add makes its cloud active.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(project.createProject(dir.filePath("site.tmf")));
        a = add_line_cloud(project, QStringLiteral("CLOUDAAAA"), 10);
        b = add_line_cloud(project, QStringLiteral("CLOUDBBBB"), 10);
    }
    QString file(const QString& name = QStringLiteral("steps.3dedit")) const { return dir.filePath(name); }

    // Reduces the status bits to the deleted and selected marks. The selected bit is kept so that
    // a selection left over after a replay makes a comparison with marks() fail instead of passing
    // unseen.
    static std::vector<unsigned char> deleted_of(CloudObject* cloud)
    {
        std::vector<unsigned char> bits;
        for (unsigned char v : *cloud->get_splat_data()->points.status_bits())
            bits.push_back(v & (PointStatusDeleted | PointStatusSelected));
        return bits;
    }
    // Builds the expected result for deleted_of: marks({0, 1}) is ten entries with the deleted bit
    // at 0 and 1 and zero elsewhere. The indexes must be below n, since they are not checked.
    static std::vector<unsigned char> marks(std::initializer_list<int> deleted, size_t n = 10)
    {
        std::vector<unsigned char> bits(n, 0);
        for (int i : deleted)
            bits[size_t(i)] = PointStatusDeleted;
        return bits;
    }

    // Declared before the project, and so destroyed after it: the folder still exists while the
    // project is torn down.
    QTemporaryDir dir;
    AppData project;
    CloudObject* a = nullptr;
    CloudObject* b = nullptr;
};

}  // namespace

TEST_F(CleanupInterfaceTest, TakesTheCloudsInProjectOrderAndAnswersFromTheirData)
{
    AppDataCleanupInterface clouds(project);
    ASSERT_EQ(clouds.size(), 2u);
    EXPECT_EQ(clouds.clouds()[0], a);
    EXPECT_EQ(clouds.clouds()[1], b);
    EXPECT_TRUE(clouds.is_selectable(1));
    EXPECT_TRUE(clouds.is_replayable(1));
    EXPECT_EQ(clouds.point_data(1), &b->get_splat_data()->points);
    // Comparing addresses shows that the interface hands out the cloud's own step list, so a
    // change made through either one is seen by the other.
    EXPECT_EQ(&clouds.selection_ops(0), &a->get_splat_data()->cleanups);
    EXPECT_EQ(clouds.selection_data(0), a->get_splat_data()->selection);
    EXPECT_EQ(clouds.transform(1), Matrix4x4::identity());
    EXPECT_EQ(clouds.region_graph(0), nullptr);
    EXPECT_TRUE(clouds.update(0));  // no render-object set in this process
    // Index 2 is one past the last cloud. The accessors answer with null, false or an empty step
    // list there, so a caller gets a usable result for a bad index.
    EXPECT_EQ(clouds.point_data(2), nullptr);
    EXPECT_FALSE(clouds.update(2));
    EXPECT_EQ(clouds.selection_data(2), nullptr);
    EXPECT_TRUE(clouds.selection_ops(2).lists.empty());
}

TEST_F(CleanupInterfaceTest, FileRoundTripRestoresStepsAndDeletedPoints)
{
    AppDataCleanupInterface clouds(project);
    add_sphere_step(a, 0.0f, 1.5f, 1000);  // points 0, 1
    add_sphere_step(b, 9.0f, 0.5f, 1000);  // point 9
    add_sphere_step(b, 4.0f, 1.1f, 2000);  // points 3, 4, 5
    ASSERT_TRUE(clouds.steps_to_json(file(), true));
    // The successful write clears the flag of both clouds; a later save limited to changes relies
    // on this.
    EXPECT_FALSE(clouds.selection_ops(0).modified);
    EXPECT_FALSE(clouds.selection_ops(1).modified);

    QJsonObject root;
    ASSERT_TRUE(loadJsonRoot(file(), root));
    EXPECT_EQ(root.value("Version").toInt(), 1);
    const QJsonArray selections = root.value("selections").toArray();
    ASSERT_EQ(selections.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject element = selections[i].toObject();
        const QString id = i == 0 ? QStringLiteral("CLOUDAAAA") : QStringLiteral("CLOUDBBBB");
        // The fixture gives its clouds no name, and the name field then holds the hash id as well.
        EXPECT_EQ(element.value("scanposName").toString(), id);
        EXPECT_EQ(element.value("scanposHash").toString(), id);
        EXPECT_EQ(element.value("selection_ops_list").toArray().size(), i == 0 ? 1 : 2);
    }
    // Compressed binary JSON, not text.
    QFile raw(file());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("scanposName"));
    raw.close();

    // Empties the lists so that the steps and marks checked below can come from nowhere but the
    // file. Reset counts as a change, hence the modified flags.
    clouds.reset();
    EXPECT_TRUE(clouds.selection_ops(0).lists.empty());
    EXPECT_TRUE(clouds.selection_ops(0).modified);
    EXPECT_TRUE(clouds.selection_ops(1).modified);
    EXPECT_EQ(deleted_of(a), marks({}));

    // Selected marks from a tool go as well.
    b->get_splat_data()->points.set_status(7, PointStatusSelected, true);
    // The capture must exist before the load, whose summary line adds up both clouds: 1 + 2 = 3
    // steps.
    appdata_test::LogCapture log;
    ASSERT_TRUE(clouds.steps_from_json(file()));
    EXPECT_TRUE(log.contains("Cleanup with 3 steps loaded"));
    EXPECT_EQ(clouds.selection_ops(0).lists.size(), 1u);
    EXPECT_EQ(clouds.selection_ops(1).lists.size(), 2u);
    EXPECT_EQ(deleted_of(a), marks({0, 1}));
    // Entry 7 is zero again: the load cleared the selection set by hand above before it replayed
    // the two steps.
    EXPECT_EQ(deleted_of(b), marks({3, 4, 5, 9}));
    EXPECT_TRUE(clouds.has_steps());
    // The box (with its margin of 0.5) follows the remaining points.
    EXPECT_DOUBLE_EQ(a->bbox_min[0], 1.5);
    // Cloud a now begins at point 2, giving 2 - 0.5 = 1.5; cloud b lost point 9 and ends at point
    // 8, giving 8 + 0.5 = 8.5.
    EXPECT_DOUBLE_EQ(b->bbox_max[0], 8.5);
}

TEST_F(CleanupInterfaceTest, OnlyIfChangedWritesOnlyAfterAChange)
{
    AppDataCleanupInterface clouds(project);
    add_sphere_step(a, 0.0f, 0.5f, 1000);
    ASSERT_TRUE(clouds.steps_to_json(file(), true));
    // With the file gone, its mere existence tells whether the next call wrote, with no need to
    // compare times or contents.
    ASSERT_TRUE(QFile::remove(file()));

    // Nothing changed: true without writing.
    EXPECT_TRUE(clouds.steps_to_json(file(), true));
    EXPECT_FALSE(QFile::exists(file()));
    // Without the flag it writes anyway.
    EXPECT_TRUE(clouds.steps_to_json(file(), false));
    EXPECT_TRUE(QFile::exists(file()));
    ASSERT_TRUE(QFile::remove(file()));
    // A change in one cloud writes again.
    add_sphere_step(b, 0.0f, 0.5f, 1000);
    EXPECT_TRUE(clouds.steps_to_json(file(), true));
    EXPECT_TRUE(QFile::exists(file()));
}

// A save that fails must leave the flags set. Were they cleared, the next save limited to changes
// would find nothing to do, return true and lose the steps.
TEST_F(CleanupInterfaceTest, FailedWriteKeepsTheChangedFlagsForTheNextSave)
{
    AppDataCleanupInterface clouds(project);
    add_sphere_step(a, 0.0f, 0.5f, 1000);
    const QString missing = dir.filePath("no/such/folder/steps.3dedit");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(clouds.steps_to_json(missing, true));
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Could not save: " + missing.toStdString()),
              std::string::npos);
    EXPECT_TRUE(clouds.selection_ops(0).modified);
    // The next save with only-if-changed still writes.
    EXPECT_TRUE(clouds.steps_to_json(file(), true));
    EXPECT_TRUE(QFile::exists(file()));
}

TEST_F(CleanupInterfaceTest, BadFilesChangeNothing)
{
    AppDataCleanupInterface clouds(project);
    add_sphere_step(a, 0.0f, 1.5f, 1000);
    // Turns the step into real marks first; with no marks on the points, the checks below could
    // not notice a failed load that wiped them.
    applySelectionOpsLists(*a->get_splat_data()->selection, a->get_splat_data()->cleanups, PointStatusDeleted, -1.0,
                           false);
    ASSERT_EQ(deleted_of(a), marks({0, 1}));

    // This file parses as JSON and has a version but no "selections", so it gets past opening and
    // must be refused for its content.
    ASSERT_TRUE(saveJsonRoot(file("bare.3dedit"), QJsonObject{{"Version", 1}}, JsonCompressedBinary));
    for (const QString& path : {QString(), file("missing.3dedit"), file("bare.3dedit")}) {
        EXPECT_FALSE(clouds.steps_from_json(path)) << path.toStdString();
        EXPECT_EQ(deleted_of(a), marks({0, 1})) << path.toStdString();
        EXPECT_EQ(clouds.selection_ops(0).lists.size(), 1u) << path.toStdString();
    }
}

TEST_F(CleanupInterfaceTest, CloudMissingFromTheFileEndsWithoutStepsOrMarks)
{
    // A file written for cloud a only.
    {
        // Built from an explicit list instead of the project, so the file gets an entry for cloud
        // a and none for b.
        AppDataCleanupInterface only_a(std::vector<CloudObject*>{a});
        add_sphere_step(a, 0.0f, 0.5f, 1000);
        ASSERT_TRUE(only_a.steps_to_json(file(), false));
    }
    AppDataCleanupInterface clouds(project);
    // Gives b a step and marks that the file does not know. Loading replaces the state of every
    // cloud the interface holds, so both must be gone afterwards instead of mixing with the loaded
    // steps.
    add_sphere_step(b, 2.0f, 0.5f, 1000);
    b->get_splat_data()->points.set_status(5, PointStatusDeleted | PointStatusSelected, true);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(clouds.steps_from_json(file()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(deleted_of(a), marks({0}));
    EXPECT_TRUE(clouds.selection_ops(1).lists.empty());
    EXPECT_EQ(deleted_of(b), marks({}));
}

TEST_F(CleanupInterfaceTest, ProjectWithoutCloudsWritesNothingAndLoadsZeroSteps)
{
    AppData empty;
    AppDataCleanupInterface clouds(empty);
    EXPECT_EQ(clouds.size(), 0u);
    // With no clouds there is no changed flag, so a save limited to changes succeeds without a
    // file.
    EXPECT_TRUE(clouds.steps_to_json(file(), true));
    EXPECT_FALSE(QFile::exists(file()));
    ASSERT_TRUE(clouds.steps_to_json(file(), false));
    appdata_test::LogCapture log;
    // A file written for no clouds is a valid one with 0 steps, unlike the file without
    // "selections" in BadFilesChangeNothing, which is refused.
    EXPECT_TRUE(clouds.steps_from_json(file()));
    EXPECT_TRUE(log.contains("Cleanup with 0 steps loaded"));
}

TEST_F(CleanupInterfaceTest, StoreActiveWritesTheActiveCleanupOnlyWhenChanged)
{
    AppDataCleanupInterface clouds(project);
    add_sphere_step(a, 0.0f, 0.5f, 1000);
    // No active cleanup: true, nothing written, the flags stay.
    EXPECT_TRUE(storeActiveCleanup(project.cleanups, clouds));
    EXPECT_FALSE(QDir(project.dataDirectory() + "/Cleanups").exists());
    EXPECT_TRUE(clouds.selection_ops(0).modified);

    auto cleanup = std::make_shared<AppDataCleanupAsset>();
    project.cleanups.add(cleanup);
    project.cleanups.set_active(0);
    const QString path = cleanup_file_path(*cleanup, project.dataDirectory());
    EXPECT_EQ(path, project.dataDirectory() + "/Cleanups/" + cleanup->hash_id + ".3dedit");
    // The step was appended before the cleanup existed, but its flag is still set, so the first
    // store after activation writes it.
    ASSERT_TRUE(storeActiveCleanup(project.cleanups, clouds));
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_TRUE(QFile::remove(path));
    // The store above cleared the flags, so this one returns true and the removed file does not
    // come back.
    EXPECT_TRUE(storeActiveCleanup(project.cleanups, clouds));
    EXPECT_FALSE(QFile::exists(path));

    // A folder that cannot be made: false with the error line; the project save stops.
    installCleanupSaveHook(project);
    // Sets the changed flag again; without it the project save would have no cleanup to write and
    // could not fail on it.
    add_sphere_step(a, 3.0f, 0.5f, 1000);
    ASSERT_TRUE(QDir(project.dataDirectory() + "/Cleanups").removeRecursively());
    {
        // A plain file under the folder's name keeps the folder from being created.
        QFile blocker(project.dataDirectory() + "/Cleanups");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    appdata_test::LogCapture log;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(project.saveProject());
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log.contains("Unable to store cleanup file: " + path.toStdString()));
    // The cleanup is stored before the project file is written, so a failed store leaves no
    // project file behind.
    EXPECT_FALSE(QFile::exists(project.projectFile()));

    // Fixed: the save writes the cleanup and the project file.
    ASSERT_TRUE(QFile::remove(project.dataDirectory() + "/Cleanups"));
    testing::internal::CaptureStdout();
    // No new step is needed: the failed save left the flag set, and this one writes the cleanup
    // that was held back.
    EXPECT_TRUE(project.saveProject());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(project.projectFile()));
}

// A "Cleanups" folder that is a symbolic link out of the data folder: no cleanup file is written
// there (the save stops with the reason), read from there, nor removed from there.
TEST_F(CleanupInterfaceTest, ACleanupsLinkOutOfTheDataFolderIsNotFollowed)
{
    AppDataCleanupInterface clouds(project);
    installCleanupSaveHook(project);
    auto cleanup = std::make_shared<AppDataCleanupAsset>();
    project.cleanups.add(cleanup);
    project.cleanups.set_active(0);
    const QString outside = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(outside));
    // Has the very name the cleanup would use behind the link, so a write, read or removal that
    // followed the link would hit this file.
    const QString foreign = outside + "/" + cleanup->hash_id + ".3dedit";
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's");
    }
    ASSERT_EQ(symlink(outside.toUtf8().constData(), (project.dataDirectory() + "/Cleanups").toUtf8().constData()), 0);
    const QString path = cleanup_file_path(*cleanup, project.dataDirectory());

    add_sphere_step(a, 0.0f, 0.5f, 1000);
    appdata_test::LogCapture log;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(project.saveProject());
    // Deactivates first. Activating the cleanup that is already active while the clouds hold steps
    // skips the read, and the link would then not be tried at all.
    loadActiveCleanup(project.cleanups, -1, clouds);
    loadActiveCleanup(project.cleanups, 0, clouds);
    project.cleanups.remove(0);
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log.contains("The cleanup file leads out of the data folder: " + path.toStdString()));
    EXPECT_EQ(clouds.selection_ops(0).lists.size(), 0u) << "nothing read from the link";
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the user's");
    // The listing still has its one entry, so no second file was put there either.
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{cleanup->hash_id + ".3dedit"});
}

TEST_F(CleanupInterfaceTest, LoadActiveFollowsTheActivationRules)
{
    auto first = std::make_shared<AppDataCleanupAsset>();
    auto second = std::make_shared<AppDataCleanupAsset>();
    project.cleanups.add(first);
    project.cleanups.add(second);
    const QString first_path = cleanup_file_path(*first, project.dataDirectory());
    {
        // Prepares the file of the first cleanup and then resets the clouds, so that the steps
        // exist on disk alone when the activation below starts.
        AppDataCleanupInterface clouds(project);
        add_sphere_step(a, 0.0f, 1.5f, 1000);
        // steps_to_json fails when the folder is missing, so it has to be made first.
        ASSERT_TRUE(create_path(first_path));
        ASSERT_TRUE(clouds.steps_to_json(first_path, false));
        clouds.reset();
    }

    AppDataCleanupInterface clouds(project);
    {
        appdata_test::LogCapture log;
        testing::internal::CaptureStdout();
        loadActiveCleanup(project.cleanups, 0, clouds);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(log.contains("Loaded cleanup file: " + first_path.toStdString()));
        EXPECT_EQ(deleted_of(a), marks({0, 1}));
    }
    // The same cleanup again while the clouds hold steps: not loaded, the marks stay even
    // when the file changed.
    a->get_splat_data()->points.set_status(8, PointStatusDeleted, true);
    testing::internal::CaptureStdout();
    // Point 8 was marked by hand and belongs to no step. A replay would clear it, so its survival
    // proves that nothing was loaded.
    loadActiveCleanup(project.cleanups, 0, clouds);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Current cleanup == active. not loading. \n");
    EXPECT_EQ(deleted_of(a), marks({0, 1, 8}));

    // The same cleanup while the clouds hold no steps: read again.
    a->get_splat_data()->cleanups.reset();
    testing::internal::CaptureStdout();
    loadActiveCleanup(project.cleanups, 0, clouds);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("not loading"), std::string::npos);
    // The mark on point 8 is gone, which shows that the file was really replayed and the old marks
    // were cleared first.
    EXPECT_EQ(deleted_of(a), marks({0, 1}));

    // A cleanup without a file: the error line, the clouds reset, the cleanup stays active.
    {
        appdata_test::LogCapture log;
        loadActiveCleanup(project.cleanups, 1, clouds);
        EXPECT_TRUE(log.contains("Unable to open cleanup file: " +
                                 cleanup_file_path(*second, project.dataDirectory()).toStdString()));
        EXPECT_EQ(project.cleanups.active(), second);
        EXPECT_EQ(deleted_of(a), marks({}));
        EXPECT_TRUE(clouds.selection_ops(0).lists.empty());
    }

    // Deactivating resets every cloud.
    testing::internal::CaptureStdout();
    // The second cleanup is active at this point, so index 0 is a real change and its file is
    // read.
    loadActiveCleanup(project.cleanups, 0, clouds);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(deleted_of(a), marks({0, 1}));
    loadActiveCleanup(project.cleanups, -1, clouds);
    EXPECT_EQ(project.cleanups.active(), nullptr);
    EXPECT_EQ(deleted_of(a), marks({}));
    EXPECT_TRUE(clouds.selection_ops(0).lists.empty());
    EXPECT_TRUE(clouds.selection_ops(0).modified);
}

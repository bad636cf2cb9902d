/*
 * Checks how a floor plan entry keeps its plan in a file named after its hash, and when that file
 * is read, written, left alone or deleted. The modified flag steers it: resetting the plan sets
 * the flag, a successful save or from_json clears it, and an unmodified entry writes nothing. The
 * plan itself is read at the first get_floor_plan, while floor_plan only looks at what is already
 * there. The tests share a fixture with a temporary directory and a helper that saves a filled
 * entry, and the last one takes the whole way through a project.
 */
#include "FloorPlanTestSupport.h"

#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "FloorPlans/FloorPlanObject.h"
#include "FloorPlans/RectifierConstraints.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

namespace Xol {
namespace {

// The framework builds a new fixture for each test, so each has its own empty directory and hashes
// such as "SRC" can be used again.
class FloorPlanObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(floor_plan_test_app());
        FloorPlanObject::register_kind();
    }

    // A saved entry whose plan has the test model, its measurements, a constraint and points.
    void write_entry(const QString& hash)
    {
        // Local on purpose: after the return only the file is left, so a later entry with the same
        // hash has to read it.
        FloorPlanObject entry(hash);
        FloorPlan* plan = entry.reset_floor_plan();
        floor_plan_test_fill(*plan);
        plan->add_user_constraint(std::make_shared<FloorPlanRectifier::CoincidentConstraint>(1.0, 0, 1));
        plan->set_contour_points(1, {Vec2f(1, 2)});
        QJsonObject json;
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(entry.to_json(json, dir.path()));
        // The return value alone would not prove a write, as to_json also returns true for an
        // unmodified entry; the message does.
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("Saved floor plan: " + entry.plan_file(dir.path()).toStdString()),
                  std::string::npos);
    }

    // Turns the whole plan into one comparable value, so two plans can be compared without going
    // through their members.
    static QJsonObject plan_json(const FloorPlan& plan)
    {
        QJsonObject root;
        plan.to_json(root);
        return root;
    }

    QTemporaryDir dir;
};

TEST_F(FloorPlanObjectTest, ModifiedFlagFollowsLoadingAndSaving)
{
    FloorPlanObject entry("ABC");
    EXPECT_EQ(entry.type(), FloorPlanObjectType);
    // Nothing has been stored for a new entry yet, so it starts out as modified.
    EXPECT_TRUE(entry.modified);
    EXPECT_TRUE(entry.on_demand);
    EXPECT_EQ(entry.floor_plan(), nullptr);
    entry.from_json(QJsonObject(), dir.path());
    EXPECT_FALSE(entry.modified);
    EXPECT_EQ(entry.floor_plan(), nullptr) << "the plan waits for its first use";

    FloorPlan* plan = entry.reset_floor_plan();
    EXPECT_TRUE(entry.modified);
    // A plan without floor model cannot be saved: false, still modified, no file.
    QJsonObject json;
    // The failed save must keep the flag set, or the later save of the filled plan would be
    // skipped as unmodified.
    EXPECT_FALSE(entry.to_json(json, dir.path()));
    EXPECT_TRUE(entry.modified);
    EXPECT_FALSE(QFile::exists(dir.filePath("ABC.json")));

    // The pointer from reset_floor_plan is still the entry's plan after the failed save, so
    // filling it is enough to make the entry savable.
    floor_plan_test_fill(*plan);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(entry.to_json(json, dir.path()));
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(entry.modified);
    EXPECT_TRUE(QFile::exists(dir.filePath("ABC.json")));
    // Unmodified: nothing written.
    QFile::remove(dir.filePath("ABC.json"));
    // Success, although the file is gone: the flag decides, not the state of the disk.
    EXPECT_TRUE(entry.to_json(json, dir.path()));
    EXPECT_FALSE(QFile::exists(dir.filePath("ABC.json")));
}

TEST_F(FloorPlanObjectTest, LoadsOnDemandAndNeverWritesOverAnUnreadableFile)
{
    write_entry("SRC");
    FloorPlanObject entry("SRC");
    entry.from_json(QJsonObject(), dir.path());
    ::testing::internal::CaptureStdout();
    FloorPlan* plan = entry.get_floor_plan();
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Loaded floor plan: "), std::string::npos);
    ASSERT_NE(plan, nullptr);
    // Reading the plan is no change, so opening a project's plan does not cause a rewrite at the
    // next save.
    EXPECT_FALSE(entry.modified);
    EXPECT_EQ(plan->m_measurements.size(), 2u);
    EXPECT_EQ(entry.get_floor_plan(), plan) << "loaded once";

    // A new entry that was never saved: null first, the empty plan afterwards.
    FloorPlanObject fresh("NEW");
    fresh.from_json(QJsonObject(), dir.path());
    EXPECT_EQ(fresh.get_floor_plan(), nullptr);
    ASSERT_NE(fresh.get_floor_plan(), nullptr);
    EXPECT_FALSE(fresh.get_floor_plan()->m_floorModel);
    // from_json had cleared the flag, so it was set again when the first use found no file and
    // left an empty plan.
    EXPECT_TRUE(fresh.modified);

    // An unreadable file is not replaced by the plan that failed to read it.
    const QString bad = dir.filePath("BAD.json");
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Well-formed JSON that still does not load as a plan, which differs from the missing file
        // above.
        file.write("{\"Version\": 2}");
    }
    FloorPlanObject broken("BAD");
    broken.from_json(QJsonObject(), dir.path());
    EXPECT_EQ(broken.get_floor_plan(), nullptr);
    QJsonObject json;
    // A modified plan without floor model gives false, as in the first test; true shows that this
    // entry passes as unmodified and is left alone.
    EXPECT_TRUE(broken.to_json(json, dir.path()));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\"Version\": 2}"));
}

TEST_F(FloorPlanObjectTest, DuplicateIsWrittenAtTheNextSaveAndDeleteRemovesTheFile)
{
    write_entry("SRC");
    DataObjects objects;
    objects.setBaseDirectory(dir.path());
    ::testing::internal::CaptureStdout();
    // Created with the hash of the saved entry, so the object stands for the file that write_entry
    // left.
    objects.add(objects.createObject(FloorPlanObjectType, "SRC"));
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    std::unique_ptr<DataObject> copy = objects.duplicateObject(0);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(copy);
    // The copy has a new hash and no file yet; without the flag its save would be skipped and the
    // copied plan lost.
    EXPECT_TRUE(copy->modified);
    EXPECT_NE(copy->hash_id(), "SRC");
    const QString copyFile = dir.filePath(copy->hash_id() + ".json");
    EXPECT_FALSE(QFile::exists(copyFile));
    QJsonObject json;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(copy->to_json(json, dir.path()));
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(QFile::exists(copyFile));
    EXPECT_TRUE(copy->delete_data(dir.path()));
    EXPECT_FALSE(QFile::exists(copyFile));
    EXPECT_TRUE(copy->delete_data(dir.path())) << "a missing file counts as removed";
}

TEST_F(FloorPlanObjectTest, TypeName)
{
    FloorPlanObject entry("T");
    // Without a name the type stands alone, with no trailing separator.
    EXPECT_EQ(entry.type_name(), "Floorplan");
    entry.name = "Ground floor";
    EXPECT_EQ(entry.type_name(), "Floorplan - Ground floor");
    EXPECT_EQ(entry.get_file_formats().size(), 4u);
}

TEST_F(FloorPlanObjectTest, PlanSurvivesSaveAndReloadInsideAProject)
{
    const QString project = dir.filePath("site.tmf");
    QJsonObject original;
    QString hash;
    {
        AppData data;
        ASSERT_TRUE(data.createProject(project));
        // The list owns the entry; the pointer is valid only as long as this block's AppData.
        DataObject* entry = floor_plan_test_quietly(
            [&] { return data.data_objects.add(data.data_objects.createObject(FloorPlanObjectType)); });
        ASSERT_NE(entry, nullptr);
        entry->name = "Ground floor";
        hash = entry->hash_id();
        FloorPlan* plan = static_cast<FloorPlanObject*>(entry)->reset_floor_plan();
        floor_plan_test_fill(*plan);
        // The scale, flag, constraint and points are set on top of the filled model so that the
        // reload has particular values to bring back.
        plan->m_sceneToSvg.set_scale(50);
        plan->m_planSettings.set_flag(FloorPlanSettings::ShowLayout, false);
        plan->add_user_constraint(std::make_shared<FloorPlanRectifier::LengthConstraint>(2.0, 16.0, 0, 1));
        plan->set_contour_points(0, {Vec2f(0.5f, 0.25f), Vec2f(1.5f, 2.25f)});
        // Taken after the last change and before the block ends, since the plan is destroyed with
        // its AppData.
        original = plan_json(*plan);
        ASSERT_TRUE(floor_plan_test_quietly([&] { return data.saveProject(); }));
        // Saving the project reaches the entry's own save, which clears the flag.
        EXPECT_FALSE(entry->modified);
    }
    AppData data;
    ASSERT_TRUE(floor_plan_test_quietly([&] { return data.loadProject(project); }));
    auto* entry = dynamic_cast<FloorPlanObject*>(data.data_objects.find(hash));
    ASSERT_NE(entry, nullptr);
    // Name and type name are available before the plan has been read.
    EXPECT_EQ(entry->name, "Ground floor");
    EXPECT_EQ(entry->type_name(), "Floorplan - Ground floor");
    ::testing::internal::CaptureStdout();
    FloorPlan* plan = entry->get_floor_plan();
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(plan, nullptr);
    EXPECT_FALSE(plan->m_planSettings.flag(FloorPlanSettings::ShowLayout));
    EXPECT_DOUBLE_EQ(plan->m_sceneToSvg.scale_denominator(), 50.0);
    EXPECT_EQ(plan->m_userConstraints.size(), 1u);
    EXPECT_EQ(plan->m_contourPoints[0].m_points.size(), 2u);
    // The full comparison covers whatever the single checks above leave out.
    EXPECT_EQ(plan_json(*plan), original);
}

}  // namespace
}  // namespace Xol

// The undo list and the project's undo steps over surface models, scene points and
// measurements.
#include "DataTestSupport.h"
#include "Data/AppData.h"
#include "Data/Measurements.h"
#include "Data/MeasurementsObject.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UndoList.h"
#include "RenderRecording.h"
#include "SurfaceElementTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// Exercises UndoList first with plain integer steps, then through AppData, whose pushState records
// the active surface model, scene points and measurements as one step. undo, redo and restoreState
// write a recorded step back into those entries. The list keeps a cursor on the current step, and
// most checks follow where it stands after a push, an undo or a call at either end. Console text
// counts as part of the behaviour, so many calls run between a stdout capture and its comparison.
struct Step
{
    int value;
};

// Flattens the steps to their integers, oldest first, so a whole list can be compared in one
// expectation.
std::vector<int> values(const UndoList<Step>& list)
{
    std::vector<int> out;
    for (const auto& s : list.snapshots())
        out.push_back(s->value);
    return out;
}

TEST(UndoList, PushCutsTheRedoBranchAndKeepsTheNewestWithinTheLimit)
{
    UndoList<Step> list(3);
    testing::internal::CaptureStdout();
    for (int i = 1; i <= 3; ++i)
        list.push(std::make_shared<Step>(Step{i}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.current_index(), 2);

    testing::internal::CaptureStdout();
    // The fourth push exceeds the limit of 3, so the oldest step, 1, is dropped from the front and
    // the message reports it.
    list.push(std::make_shared<Step>(Step{4}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Removing first 1 elements of undo list\n");
    EXPECT_EQ(values(list), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(list.size(), 3u);

    EXPECT_EQ(list.undo()->value, 3);
    EXPECT_EQ(list.undo()->value, 2);
    // Two undos moved the cursor from 4 back to 2, at index 0. The push cuts everything behind the
    // cursor before appending, which leaves 2 and 5 with the cursor at index 1.
    list.push(std::make_shared<Step>(Step{5}));  // 3 and 4 go
    EXPECT_EQ(values(list), (std::vector<int>{2, 5}));
    EXPECT_EQ(list.current_index(), 1);
    EXPECT_FALSE(list.can_redo());

    // Without a constructor argument the list has no limit: 200 pushes remove nothing and print
    // nothing.
    UndoList<Step> unlimited;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 200; ++i)
        unlimited.push(std::make_shared<Step>(Step{i}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(unlimited.size(), 200u);
}

TEST(UndoList, UndoAndRedoAtTheEnds)
{
    UndoList<Step> list(75);
    struct Row
    {
        char op;  // 'u' undo, 'r' redo
        int expected;  // -1: null
        const char* out;
    };
    testing::internal::CaptureStdout();
    // On an empty list both directions return null, and each prints its own message.
    EXPECT_EQ(list.undo(), nullptr);
    EXPECT_EQ(list.redo(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "UndoList: beginning of list reached\nUndoList: end of list reached\n");
    for (int i = 1; i <= 3; ++i)
        list.push(std::make_shared<Step>(Step{i}));
    // The cursor starts on 3. The two ends differ: redo at the end returns null, while undo at the
    // beginning returns the first step again. Neither failed call moves the cursor, so the undo
    // after the first row gives 2 and the redo after the fourth row gives 2 as well.
    const std::vector<Row> rows = {{'r', -1, "UndoList: end of list reached\n"},
                                   {'u', 2, ""},
                                   {'u', 1, ""},
                                   {'u', 1, "UndoList: beginning of list reached\n"},
                                   {'r', 2, ""},
                                   {'r', 3, ""},
                                   {'r', -1, "UndoList: end of list reached\n"}};
    for (const Row& row : rows) {
        testing::internal::CaptureStdout();
        const auto s = row.op == 'u' ? list.undo() : list.redo();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), row.out);
        // The pushed values are 1 to 3, so -1 can stand for null without clashing with a real
        // step.
        EXPECT_EQ(s ? s->value : -1, row.expected);
    }
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.current_index(), -1);
}

using DataTest::quiet;

class AppDataUndo : public testing::Test
{
protected:
    // A failed ASSERT here ends SetUp early, and GoogleTest then skips the test body but still
    // runs TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppData::register_kinds();
        quiet([&] { return data.createProject(dir.filePath("u.tmf")); });
        surfaces = add<SurfaceElementObject>("SURFACE01");
        points = add<ScenePointObject>("POINTS001");
        measurements = add<MeasurementsObject>("MEASURE01");
    }
    void TearDown() override
    {
        // The creators are registered through static calls and so outlast the fixture. They are
        // reset here to keep one test's registrations from reaching the next.
        for (int type : {2, 3, 5, 6, 9, 10})
            DataObjects::register_creator(type, nullptr);
    }
    // The object list takes ownership. The returned raw pointer is valid only until that entry is
    // deleted, and the cast holds because the object was created as T in the same expression.
    template <class T>
    T* add(const char* hash)
    {
        return static_cast<T*>(quiet([&] { return data.data_objects.add(std::make_unique<T>(hash)); }));
    }
    // Each call creates a separate element holding a rectangle from x to x + 1, so the element
    // count equals the number of calls. The ASSERT leaves only this helper; the calling test
    // carries on.
    void add_rect(SurfaceElementObject& model, double x)
    {
        std::shared_ptr<SurfaceElement> e;
        model.elements.create_element(e);
        ASSERT_TRUE(merge_boundaries(*e, surface_test::rect(x, 0, x + 1, 1), nullptr, nullptr));
    }
    void add_scene_point(double x)
    {
        ScenePointPtr p;
        points->points.create_point(p);
        p->vertex.position = Vec3d(x, 0, 0);
    }
    void add_measurement(double x)
    {
        // The id must be a free one, because insert_or_assign would replace an existing
        // measurement with the same id.
        auto m = std::make_shared<MeasurementPointPoint>(measurements->measurements.next_free_id());
        m->point_1 = Vec3d(0, 0, 0);
        m->point_2 = Vec3d(x, 0, 0);
        measurements->measurements.insert_or_assign(m->id, m);
    }
    std::string push()
    {
        testing::internal::CaptureStdout();
        data.pushState();
        return testing::internal::GetCapturedStdout();
    }

    QTemporaryDir dir;
    // Declared before data, so the factories exist when data is constructed and are destroyed
    // after it. The temporary directory outlives both.
    render_test::RecordingFactories factories{ScenePointEntry, ScenePointMapEntry, MeasurementEntry,
                                              SurfaceElementEntry, SurfaceBoundaryEntry};
    AppData data;
    SurfaceElementObject* surfaces = nullptr;
    ScenePointObject* points = nullptr;
    MeasurementsObject* measurements = nullptr;
};

TEST_F(AppDataUndo, StepsBackAndForthOverTheActiveEntries)
{
    // The first step records three empty collections, which the second undo below returns to.
    EXPECT_EQ(push(), "Push State: Surfaces ScenePoints Measurements \n");
    add_rect(*surfaces, 0);
    add_scene_point(1);
    add_measurement(2);
    push();
    add_rect(*surfaces, 5);
    push();
    ASSERT_EQ(data.undo_list.size(), 3u);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(data.undo());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Restore State: Surfaces ScenePoints Measurements \n");
    EXPECT_EQ(surfaces->elements.size(), 1u);
    EXPECT_TRUE(surfaces->modified);
    EXPECT_TRUE(quiet([&] { return data.undo(); }));
    EXPECT_TRUE(surfaces->elements.empty());
    EXPECT_TRUE(points->points.empty());
    EXPECT_TRUE(measurements->measurements.empty());
    // At the first step undo restores that step again.
    testing::internal::CaptureStdout();
    // The list hands back its first step instead of null, so undo still succeeds and restores it,
    // even though the beginning was reported.
    EXPECT_TRUE(data.undo());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "UndoList: beginning of list reached\nRestore State: Surfaces ScenePoints Measurements \n");
    EXPECT_TRUE(quiet([&] { return data.redo(); }));
    EXPECT_TRUE(quiet([&] { return data.redo(); }));
    EXPECT_EQ(surfaces->elements.size(), 2u);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(data.redo());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "UndoList: end of list reached\n");

    // A push after undo drops the redo branch.
    quiet([&] { return data.undo(); });
    // The undo left one rectangle and one point, with the cursor on the second of three steps.
    // This push replaces the third step, so the size stays 3, and the failed redo leaves both
    // points in place.
    add_scene_point(7);
    push();
    EXPECT_EQ(data.undo_list.size(), 3u);
    EXPECT_FALSE(quiet([&] { return data.redo(); }));
    EXPECT_EQ(points->points.size(), 2u);
}

TEST_F(AppDataUndo, RestoringActivatesTheRecordedEntryAndSkipsDeletedOnes)
{
    add_rect(*surfaces, 0);
    push();
    auto* second = add<SurfaceElementObject>("SURFACE02");  // becomes the active model
    ASSERT_EQ(data.data_objects.active_surfaces, second);
    add_rect(*second, 3);
    EXPECT_TRUE(quiet([&] { return data.restoreState(data.undo_list.current_snapshot()); }));
    EXPECT_EQ(data.data_objects.active_surfaces, surfaces) << "activated by the record's hash id";
    EXPECT_EQ(second->elements.size(), 1u) << "the other model is untouched";

    // A record whose entry is gone restores the other kinds only.
    push();
    // The step just pushed names SURFACE01. Making SURFACE02 active before the deletion lets the
    // later checks show that restoring neither switches the active model nor writes the record
    // into it.
    data.data_objects.setActiveDataObject(SurfaceElementObjectType, "SURFACE02", false);
    surfaces->persistent = false;
    quiet([&] { return data.data_objects.deleteObject(data.data_objects.indexOf("SURFACE01")); });
    ASSERT_EQ(data.data_objects.find("SURFACE01"), nullptr);
    // Added after the push, so its disappearance proves that the scene points were restored
    // although the surface entry is missing.
    add_scene_point(4);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(data.restoreState(data.undo_list.current_snapshot()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    EXPECT_NE(out.find("Restore State: ScenePoints Measurements \n"), std::string::npos) << out;
    EXPECT_EQ(data.data_objects.active_surfaces, second);
    EXPECT_EQ(second->elements.size(), 1u);
    EXPECT_TRUE(points->points.empty());

    EXPECT_FALSE(data.restoreState(nullptr));
}

TEST_F(AppDataUndo, ListIsBoundedClearedWithTheProjectAndSeededByLoading)
{
    EXPECT_EQ(data.undo_list.max_entries(), 75);
    testing::internal::CaptureStdout();
    // Nothing changes between these pushes, yet each one adds a step. The 76th goes one over the
    // limit of 75 and removes one.
    for (int i = 0; i < 76; ++i)
        data.pushState();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Removing first 1 elements of undo list\n"), std::string::npos);
    EXPECT_EQ(data.undo_list.size(), 75u);

    add_rect(*surfaces, 0);
    add_scene_point(2);
    ASSERT_TRUE(quiet([&] { return data.saveProject(); }));
    const QString file = data.projectFile();
    quiet([&] {
        data.clear();
        return 0;
    });
    EXPECT_TRUE(data.undo_list.empty());

    AppData back;
    ASSERT_TRUE(quiet([&] { return back.loadProject(file); }));
    ASSERT_EQ(back.undo_list.size(), 1u);
    auto* loaded = dynamic_cast<SurfaceElementObject*>(back.data_objects.active_surfaces);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->elements.size(), 1u);
    // This change is not pushed, so the cursor stays on the single step made by loading. undo
    // returns that step and brings the element back.
    loaded->elements.clear();
    EXPECT_TRUE(quiet([&] { return back.undo(); }));
    EXPECT_EQ(loaded->elements.size(), 1u) << "the loaded state is the first step";
}

}  // namespace

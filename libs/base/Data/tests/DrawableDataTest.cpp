/*
 * Tests how drawable elements and their render object sets belong together. An element's
 * constructor asks the factory table for a set, and the element then passes its uploads and
 * updates on to it. The table is global, so each test that builds elements first creates a
 * RecordingFactories guard, either with recording sets or, given an empty list, with no entries.
 * The recording sets count calls and live instances, and need no graphics context.
 */
#include "Data/DrawableData.h"
#include "Data/Measurements.h"
#include "Data/RenderObjectFactory.h"
#include "Data/ScenePoint.h"
#include "RenderRecording.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace Xol;
using namespace render_test;

namespace {

// Compared with whole log lines, so it must match the logged text exactly.
const char* kThreadMessage =
    "RenderObjectBase: Expected this operation to run on the same thread where the object was created.";

// An element of a kind whose table entry may stay empty (like surface elements).
struct OptionalSetElement : DrawableData
{
    // Passing true permits an empty table entry; the element then simply has no set.
    OptionalSetElement() { create_render_object(SurfaceElementEntry, true); }
};

// A set that only overrides the partial refresh, to see the base updateGL route to it.
struct PartialROS : RenderObjectBase
{
    using RenderObjectBase::RenderObjectBase;
    bool uploadGL(const VariantEntryMap*) override { return true; }
    bool updateGLPart(int code) override
    {
        // Keeps the codes in call order, so a test sees both which part was asked for and how
        // often.
        codes.push_back(code);
        return true;
    }
    std::vector<int> codes;
};

}  // namespace

TEST(RenderObjectFactoryTable, HasThirteenFixedEntries)
{
    RecordingFactories guard({});
    auto& table = RenderObjectFactoryTable::instance();
    EXPECT_EQ(RenderObjectFactoryTable::kEntryCount, 13);
    EXPECT_TRUE(table.set(PanoCorrespondencesEntry, [](void*) { return std::shared_ptr<RenderObjectBase>(); }));
    EXPECT_TRUE(table.is_set(12));
    // Valid entries run from 0 to 12. Outside that range, setting is refused, is_set is false and
    // create gives null.
    EXPECT_FALSE(table.set(13, [](void*) { return std::shared_ptr<RenderObjectBase>(); }));
    EXPECT_FALSE(table.set(-1, nullptr));
    EXPECT_FALSE(table.is_set(13));
    EXPECT_EQ(table.create(13, nullptr), nullptr);
    // Setting null empties an entry again.
    table.set(PanoCorrespondencesEntry, nullptr);
    EXPECT_FALSE(table.is_set(12));
    EXPECT_EQ(table.create(PanoCorrespondencesEntry, nullptr), nullptr);
}

TEST(RenderObjectFactoryTable, SetDrawableBuildsTheSetWithItsElement)
{
    RecordingFactories guard({});
    RenderObjectFactoryTable::instance().set_drawable<ScenePoint, RecordingROS>(ScenePointEntry);
    ScenePoint point(ScenePoint::kFirstId);
    ASSERT_NE(recording(point), nullptr);
    // The factory receives the element as an untyped pointer, so this checks that the set gets the
    // right element back.
    EXPECT_EQ(recording(point)->element(), &point);
}

TEST(DrawableData, ElementsOfTheNoSetKindsLiveWithoutASet)
{
    RecordingFactories guard({});
    OptionalSetElement element;
    EXPECT_EQ(element.render_object(), nullptr);
    element.upload_render_object();  // nothing to notify, nothing happens
    element.update_render_object();
}

TEST(DrawableData, EmptyEntryOfARequiredKindIsRefused)
{
    RecordingFactories guard({});
    // Without a set for a required kind the constructor itself throws, so no half-built element
    // remains. The point map follows the same rule as the single points.
    EXPECT_THROW(ScenePoint(ScenePoint::kFirstId), std::logic_error);
    EXPECT_THROW(MeasurementPointPoint(MeasurementBase::kFirstId), std::logic_error);
    EXPECT_THROW(ScenePointPtrMap(), std::logic_error);
}

TEST(DrawableData, EveryElementOwnsItsSetAndCopiesGetANewOne)
{
    RecordingFactories guard;
    // Counts are compared with this starting value, so sets alive elsewhere do not disturb the
    // test.
    const int live_before = RecordingROS::live();
    {
        ScenePoint original(ScenePoint::kFirstId);
        original.vertex.position = Vec3d(1, 2, 3);
        RecordingROS* original_set = recording(original);
        ASSERT_NE(original_set, nullptr);
        EXPECT_EQ(original_set->element(), &original);
        {
            // A copy must not share or take over the set, because a set points back to one
            // element; sharing it would leave that pointer dangling once the element is gone.
            ScenePoint copy(ScenePoint::kFirstId, original);
            ASSERT_NE(recording(copy), nullptr);
            EXPECT_NE(recording(copy), original_set);
            EXPECT_EQ(recording(copy)->element(), &copy);
            EXPECT_EQ(RecordingROS::live(), live_before + 2);
        }
        // The copy's set went with the copy; the original's is untouched and still works.
        EXPECT_EQ(RecordingROS::live(), live_before + 1);
        EXPECT_EQ(recording(original), original_set);
        // update() leads to a full upload, whereas a selection change only causes an update, as
        // the thread test below shows.
        original.update();
        EXPECT_EQ(original_set->uploads, 1);
    }
    EXPECT_EQ(RecordingROS::live(), live_before);
}

TEST(DrawableData, BaseUpdateGLRefreshesPartZero)
{
    PartialROS set(nullptr);
    EXPECT_TRUE(set.updateGL());
    EXPECT_EQ(set.codes, std::vector<int>{0});
    // The qualified call goes past the override to the base version, which reports success without
    // recording a code.
    EXPECT_TRUE(set.RenderObjectBase::updateGLPart(5));  // the base part refresh does nothing
}

TEST(DrawableData, SetRecordsTheCreatingThreadAndChecksIt)
{
    RecordingFactories guard;
    std::unique_ptr<ScenePoint> point;
    std::thread::id worker_id;
    std::thread worker([&] {
        worker_id = std::this_thread::get_id();
        point = std::make_unique<ScenePoint>(ScenePoint::kFirstId);
    });
    // Joining first makes the worker's writes to point and worker_id visible here.
    worker.join();
    ASSERT_NE(recording(*point), nullptr);
    EXPECT_EQ(recording(*point)->creator_thread(), worker_id);

    ErrorLog log;
    // A call from the wrong thread is reported but not blocked: each of the two calls logs one
    // line and still reaches the set.
    point->update();      // upload on the GUI thread: one message, and it goes on
    point->set_selected(true);  // update: one more
    EXPECT_EQ(recording(*point)->uploads, 1);
    EXPECT_EQ(recording(*point)->updates, 1);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], kThreadMessage);
    EXPECT_EQ(lines[1], kThreadMessage);
}

TEST(DrawableData, CheckThreadIsSilentOnTheCreatingThread)
{
    RecordingFactories guard;
    ScenePoint point(ScenePoint::kFirstId);
    // The log starts after construction, so it covers just the upload and the update, which must
    // add no line on the creating thread.
    ErrorLog log;
    point.update();
    point.set_highlighted(true);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(recording(point)->creator_thread(), std::this_thread::get_id());
}

// The cut-plane picker on the synthetic room corner: fixing the plane from a region, offsets
// typed, dragged and taken from a picked point with Control, and the plane limit.
#include "Interaction/CutPlanePicker.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/testing/PickerScene.h"
#include "Interaction/testing/ToolDriver.h"
#include "Interaction/testing/ToolFakes.h"

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Drives the cut-plane picker with simulated cursor moves, clicks and keys over a synthetic room
// and checks its state after the steps. In state 0 no plane is fixed; clicking a region or adding
// a construction plane leads to state 2, where an offset along the plane normal is typed, dragged
// or picked, and Return adds a plane at that offset. The fixture owns the scene and the frame,
// builds the tool over them, hands it to the driver and counts two of its signals. Set-up and
// tear-down swap the global diagnostics sink in and out.
constexpr int kCutW = 320, kCutH = 240;
constexpr int kCutFloor = PickerScene::kFloorFar, kCutWallX = PickerScene::kWallXFar;

// Exposes the state for the messages of states that are never set.
class CutPlaneStateProbe : public CutPlaneRegionPicker
{
public:
    using CutPlaneRegionPicker::CutPlaneRegionPicker;
    void forceState(int s) { m_state = s; }
    void acceptTyped(double v) { slotOffsetValueAccepted(v); }
};

class CutPlanePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        room.graph.planeNormals[0] = Vec3d(0, 0, -1);  // a floor region whose fit points down
        // The frame origin is where the plane origin starts. At height 0.7 it lies off the floor,
        // so dropping it along the normal onto z = 0 gives a different point, (0.3, 0.3, 0).
        frame.set_from_axes(Vec3d(0.3, 0.3, 0.7), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1));
        previousDiag = set_diag(sink);
    }
    void TearDown() override
    {
        set_diag(previousDiag);
        // The settings map is one object for the whole process, so a radius left in it would carry
        // over into later tests.
        interactionSettings().remove("RegionPicker.radius");
    }
    // The tool is given addresses of fixture members and the connections capture this, so the
    // result must not outlive the fixture. The driver gets a bare pointer, so the caller has to
    // hold the result for as long as it sends events.
    std::unique_ptr<CutPlaneStateProbe> make(unsigned long long maxPlanes)
    {
        auto tool = std::make_unique<CutPlaneStateProbe>(&view, &room.scene.cloud(), &room.graph, &fixture.picking(),
                                                         &frame, maxPlanes);
        QObject::connect(tool.get(), &CutPlaneRegionPicker::signalCandidateValueChanged, [this] { ++valueChanged; });
        QObject::connect(tool.get(), &CutPlaneRegionPicker::signalNewPlaneAdded, [this] { ++planesAdded; });
        driver.setTool(tool.get());
        return tool;
    }
    Vec2f at(int index) { return room.at(index); }
    // Fixes the floor with a click on it.
    void fixFloor()
    {
        const Vec2f p = at(kCutFloor);
        driver.click(p[0], p[1]);
    }

    PickerScene room{kCutW, kCutH};
    // This reference and the next bind into room, so room has to be declared, and thus
    // constructed, before them.
    const ViewState& view = room.view;
    PickImageFixture& fixture = room.fixture;
    ReferenceFrame frame;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    ToolDriver driver{nullptr, kCutW, kCutH};
    // Both counters run on from make(), so a test sets them to zero just before the step whose
    // signals it wants to count.
    int valueChanged = 0, planesAdded = 0;
};

}  // namespace

TEST_F(CutPlanePickerTest, DownwardFloorBecomesUpwardPlaneThroughTheDroppedOrigin)
{
    auto tool = make(RegionPicker::kUnbounded);
    EXPECT_EQ(tool->planeOrigin(), Vec3d(0.3, 0.3, 0.7));
    EXPECT_EQ(tool->minAngle(), 0.0);  // the cut-plane tools' limits
    EXPECT_EQ(tool->maxConstraints(), 1u);
    EXPECT_EQ(tool->snapping().max_candidates(), 1u);
    // State 0: keys are not consumed; a press over nothing does nothing.
    EXPECT_FALSE(driver.key(Qt::Key_2));
    driver.click(0.98f, 0.02f);
    EXPECT_EQ(tool->state(), 0);
    EXPECT_EQ(valueChanged, 0);

    const Vec2f p = at(kCutFloor);
    driver.move(p[0], p[1]);
    ASSERT_EQ(tool->candidates().size(), 1u);
    driver.click(p[0], p[1]);
    EXPECT_EQ(tool->state(), 2);
    EXPECT_EQ(tool->planeNormal(), Vec3d(0, 0, 1));
    EXPECT_NEAR((tool->planeOrigin() - Vec3d(0.3, 0.3, 0.0)).norm(), 0.0, 1e-12);
    EXPECT_EQ(tool->currentOffset(), 0.0);
    // The click ended with a release, yet the drag stays armed: a later move with the button held
    // can start from here.
    EXPECT_TRUE(tool->dragArmed());
    EXPECT_EQ(valueChanged, 1);
    // Fixing the plane only sets the base for offsets. Nothing counts as an added plane until an
    // offset is accepted, so index 0 is still out of range.
    EXPECT_EQ(tool->planeCount(), 0u);
    Plane plane;
    EXPECT_FALSE(tool->getPlane(0, plane));
    Vec3d u, v;
    tool->getFrame(u, v);
    EXPECT_NEAR(OpenMesh::dot(u, Vec3d(0, 0, 1)), 0.0, 1e-12);
    EXPECT_NEAR(OpenMesh::dot(v, Vec3d(0, 0, 1)), 0.0, 1e-12);
    EXPECT_NEAR(u.norm(), 1.0, 1e-12);

    tool->reset();
    EXPECT_EQ(tool->state(), 0);
    EXPECT_EQ(tool->planeNormal(), Vec3d(0, 0, 0));
    EXPECT_EQ(tool->planeOrigin(), Vec3d(0.3, 0.3, 0.7));
}

TEST_F(CutPlanePickerTest, TypedOffsetAddedWithReturn)
{
    auto tool = make(RegionPicker::kUnbounded);
    fixFloor();
    ASSERT_EQ(tool->state(), 2);
    valueChanged = 0;
    EXPECT_TRUE(driver.key(Qt::Key_2));
    EXPECT_TRUE(driver.key(Qt::Key_Period));
    EXPECT_TRUE(driver.key(Qt::Key_5));
    // A key that is no part of a number is refused and leaves the typed 2.5 as it was.
    EXPECT_FALSE(driver.key(Qt::Key_Q));
    EXPECT_EQ(tool->currentOffset(), 2.5);
    EXPECT_GE(valueChanged, 1);
    EXPECT_TRUE(driver.key(Qt::Key_Return));
    EXPECT_EQ(tool->offsets(), (std::vector<double>{2.5}));
    // Accepting empties the text. Otherwise the 1 typed further down would extend it to 2.51
    // instead of starting a new offset of 1.
    EXPECT_TRUE(tool->lengthInput().text().isEmpty());
    EXPECT_EQ(planesAdded, 1);
    Plane plane;
    ASSERT_TRUE(tool->getPlane(0, plane));
    // The added plane passes through the origin moved along the normal: (0.3, 0.3, 0) + 2.5 * (0,
    // 0, 1).
    EXPECT_NEAR((plane.point() - Vec3d(0.3, 0.3, 2.5)).norm(), 0.0, 1e-12);
    EXPECT_EQ(plane.normal(), Vec3d(0, 0, 1));
    EXPECT_FALSE(tool->getPlane(1, plane));

    // With a plane added, typing still sets the offset but no longer reports a candidate value.
    valueChanged = 0;
    EXPECT_TRUE(driver.key(Qt::Key_1));
    EXPECT_EQ(tool->currentOffset(), 1.0);
    EXPECT_EQ(valueChanged, 0);
}

TEST_F(CutPlanePickerTest, MaxPlanesStopsAdding)
{
    auto tool = make(2);
    fixFloor();
    // Return with nothing typed accepts the offset 0, so the first of the two planes is the floor
    // itself.
    EXPECT_TRUE(driver.key(Qt::Key_Return));
    EXPECT_TRUE(driver.key(Qt::Key_1));
    EXPECT_TRUE(driver.key(Qt::Key_Enter));
    EXPECT_EQ(tool->offsets(), (std::vector<double>{0.0, 1.0}));
    EXPECT_TRUE(driver.key(Qt::Key_Return));  // consumed, nothing added
    // Calls the slot directly, past the key handling, to show that the limit also holds there: the
    // count stays at 2 and no further signal comes.
    tool->acceptTyped(3.0);
    EXPECT_EQ(tool->planeCount(), 2u);
    EXPECT_EQ(planesAdded, 2);
    // Cursor moves change nothing any more, not even with Control over a surface.
    const Vec2f w = at(kCutWallX);
    valueChanged = 0;
    driver.move(w[0], w[1], Qt::ControlModifier);
    EXPECT_EQ(tool->currentOffset(), 1.0);
    EXPECT_EQ(valueChanged, 0);
}

TEST_F(CutPlanePickerTest, ControlTakesTheOffsetOfThePickedPoint)
{
    auto tool = make(RegionPicker::kUnbounded);
    fixFloor();
    valueChanged = 0;
    const Vec2f w = at(kCutWallX);
    driver.move(w[0], w[1], Qt::ControlModifier);
    ASSERT_TRUE(tool->picked());
    // The normal is (0, 0, 1), so the offset is just the z part of the vector from the plane
    // origin to the picked point. The difference is taken in float and widened afterwards, which
    // is what lets the comparison below be this strict.
    const Vec3f d = tool->pickedPoint() - Vec3f(0.3f, 0.3f, 0.0f);
    EXPECT_DOUBLE_EQ(tool->currentOffset(), double(d[2]));
    EXPECT_NEAR(tool->currentOffset(), 0.525, 0.02);
    EXPECT_EQ(valueChanged, 1);
    EXPECT_TRUE(tool->dragArmed());
}

TEST_F(CutPlanePickerTest, DragAlongTheNormalAndCursorOnThePlane)
{
    auto tool = make(RegionPicker::kUnbounded);
    const Vec2f p = at(kCutFloor);
    driver.move(p[0], p[1]);
    // Pressed without a release, so the move that follows counts as a drag.
    driver.press();  // fixes the floor and arms the drag at the origin
    ASSERT_EQ(tool->state(), 2);
    // The cursor position that shows the point 0.4 above the plane origin, on the line the drag
    // runs along.
    const Vec2f up = fixture.seen_at(view, Vec3f(0.3f, 0.3f, 0.4f));
    driver.move(up[0], up[1], Qt::NoModifier, Qt::LeftButton);
    EXPECT_NEAR(tool->currentOffset(), 0.4, 0.02);
    driver.release();
    const double offset = tool->currentOffset();

    // Button up: the cursor on the plane at the current offset.
    const Vec2f on = fixture.seen_at(view, Vec3f(0.5f, 0.5f, 0.4f));
    driver.move(on[0], on[1]);
    ASSERT_TRUE(tool->cursorOnPlane());
    // The height is tight because the point is computed on the plane itself; x and y depend on
    // where the cursor falls and get a wider tolerance.
    EXPECT_NEAR(tool->cursorPoint()[2], offset, 1e-6);
    EXPECT_NEAR(tool->cursorPoint()[0], 0.5, 0.03);
    EXPECT_EQ(tool->currentOffset(), offset);
    // Off the view the cursor is not on the plane.
    driver.move(0.5f, -0.9f);
    EXPECT_FALSE(tool->cursorOnPlane());
}

TEST_F(CutPlanePickerTest, ConstructionPlanesAndStateMessages)
{
    auto tool = make(RegionPicker::kUnbounded);
    // Setting a candidate only offers the plane, and the state stays 0. The add call below is what
    // fixes it, turns its downward normal up and drops the origin from height 0.7 to 2.
    tool->slotSetConstructionConstraintCandidate(Vec3d(0, 0, 2), Vec3d(0, 0, -1));
    ASSERT_EQ(tool->candidates().size(), 1u);
    EXPECT_EQ(tool->state(), 0);
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 2), Vec3d(0, 0, -1));
    EXPECT_EQ(tool->state(), 2);
    EXPECT_EQ(tool->planeNormal(), Vec3d(0, 0, 1));
    EXPECT_NEAR((tool->planeOrigin() - Vec3d(0.3, 0.3, 2.0)).norm(), 0.0, 1e-12);
    EXPECT_TRUE(tool->offsets().empty());

    // Lines recorded so far would break the exact comparison below, which checks both the texts
    // and their order.
    sink->outLines.clear();
    tool->forceState(1);
    driver.click(0.5f, 0.5f);
    EXPECT_EQ(sink->outLines, (std::vector<std::string>{"Undefined state: 1", "Unknown state", "Unknown state"}));
    EXPECT_FALSE(driver.key(Qt::Key_Return));
}

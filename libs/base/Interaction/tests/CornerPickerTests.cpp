// The corner picker on the synthetic room corner: plane corners click by click, snapping,
// fine adjustment and construction planes, with the corner and the log lines it emits.
#include "Interaction/CornerPicker.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/testing/PickerScene.h"
#include "Interaction/testing/ToolDriver.h"
#include "Interaction/testing/ToolFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

constexpr int kCornerW = 320, kCornerH = 240;

// A vertex that already carries three planes, as a snapped surface corner does.
class CornerTestSnap : public SnappingPoint
{
public:
    // Takes just the position; the planes returned below pass through the origin instead. A corner
    // reported at this position therefore cannot be the intersection of those planes.
    explicit CornerTestSnap(const Vec3f& p) : SnappingPoint(p, 2, 7) {}
    ConstraintVertex toConstraintVertex() const override
    {
        ConstraintVertex v(Vec3d(position[0], position[1], position[2]));
        v.constraint_normals = {Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0)};
        v.constraint_points = {Vec3d(0, 0, 0), Vec3d(0, 0, 0), Vec3d(0, 0, 0)};
        return v;
    }
};

class CornerPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings outlive a single test, so a stored radius is removed before the tool is built
        // and once more after it is destroyed.
        interactionSettings().remove("RegionPicker.radius");
        previousDiag = set_diag(sink);
        tool = std::make_unique<CornerPicker>(&view, &scene.cloud(), &room.graph, &fixture.picking(), 5.0, 3);
        driver.setTool(tool.get());
        // Both handlers append to the same string, which lets a test check the order between the
        // two signals and not just how often each came.
        QObject::connect(tool.get(), &CornerPicker::signalCornerSet, [this](const ConstraintVertex& v) {
            corners.push_back(v);
            events += "corner ";
        });
        QObject::connect(tool.get(), &InteractionBase::signalChanged, [this] { events += "changed "; });
    }
    // The driver lets go of its raw pointer before the tool is destroyed. The tool itself must go
    // while room is alive, since it was given pointers to the view, cloud, graph and picking held
    // there.
    void TearDown() override
    {
        set_diag(previousDiag);
        driver.setTool(nullptr);
        tool.reset();
        interactionSettings().remove("RegionPicker.radius");
    }
    Vec2f at(int index) { return room.at(index); }
    void click(int index, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Vec2f p = at(index);
        driver.click(p[0], p[1], mods);
    }

    // Declared first because the references below bind to its members, and members are initialised
    // in order of declaration.
    PickerScene room{kCornerW, kCornerH};
    SyntheticScene& scene = room.scene;
    const ViewState& view = room.view;
    PickImageFixture& fixture = room.fixture;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    std::unique_ptr<CornerPicker> tool;
    // Has no tool until SetUp creates one; the size must match that of room, so that both mean the
    // same pixel by a position.
    ToolDriver driver{nullptr, kCornerW, kCornerH};
    std::vector<ConstraintVertex> corners;
    std::string events;
};

constexpr int kCornerFloorFar = PickerScene::kFloorFar, kCornerWallXFar = PickerScene::kWallXFar,
              kCornerWallYFar = PickerScene::kWallYFar, kCornerFloorCorner = PickerScene::kFloorCorner;

// True if the line starts with the prefix and the three numbers after it lie within 1e-4 of the
// expected point, which leaves room for rounding in the printed text. Text after the third number
// is ignored; a missing number puts the stream in a failed state and gives false.
bool corner_line_is(const std::string& line, const std::string& prefix, const Vec3d& expected)
{
    if (line.rfind(prefix, 0) != 0) return false;
    std::istringstream s(line.substr(prefix.size()));
    Vec3d v;
    s >> v[0] >> v[1] >> v[2];
    return bool(s) && (v - expected).norm() < 1e-4;
}

}  // namespace

TEST_F(CornerPickerTest, RoomCornerInOneClick)
{
    const Vec2f p = at(kCornerFloorCorner);
    driver.move(p[0], p[1]);
    ASSERT_EQ(tool->candidates().size(), 3u);
    Vec3f corner;
    // Nothing has been accepted yet, so this corner comes from the three hovered candidates alone.
    // The click then turns them into constraints.
    ASSERT_TRUE(tool->computeCorner(corner));
    EXPECT_LT(corner.norm(), 1e-6f);
    driver.click(p[0], p[1]);
    EXPECT_EQ(tool->constraints().size(), 3u);
    EXPECT_TRUE(tool->candidates().empty());
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_LT(corners[0].position.norm(), 1e-12);
    EXPECT_EQ(corners[0].constraint_normals.size(), 3u);
    EXPECT_EQ(corners[0].constraint_points.size(), 3u);
    // The corner is announced before the change, and the single click gives one of each.
    EXPECT_EQ(events, "corner changed ");
    ASSERT_EQ(sink->outLines.size(), 1u);
    EXPECT_TRUE(corner_line_is(sink->outLines[0], "accept point (plane intersection): ", Vec3d(0, 0, 0)))
        << sink->outLines[0];
}

TEST_F(CornerPickerTest, TwoPlanesThenAThird)
{
    click(kCornerFloorFar);
    EXPECT_EQ(tool->constraints().size(), 1u);
    click(kCornerWallXFar);
    EXPECT_EQ(tool->constraints().size(), 2u);
    EXPECT_EQ(events, "changed changed ");  // accepted, no corner yet
    click(kCornerWallYFar);
    EXPECT_EQ(events, "changed changed corner changed ");
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_LT(corners[0].position.norm(), 1e-12);
    // Normals are kept in the order of acceptance: floor, x wall, y wall.
    EXPECT_EQ(corners[0].constraint_normals,
              (std::vector<Vec3d>{Vec3d(0, 0, 1), Vec3d(1, 0, 0), Vec3d(0, 1, 0)}));

    // A fourth (construction) plane 0.1 above the floor: the least-squares point.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0.1), Vec3d(0, 0, 1));
    ASSERT_EQ(corners.size(), 2u);
    // The planes z = 0 and z = 0.1 contradict each other. Minimising z² + (z - 0.1)² gives z =
    // 0.05, while the two walls keep x and y at 0.
    EXPECT_NEAR((corners[1].position - Vec3d(0, 0, 0.05)).norm(), 0.0, 1e-12);
    EXPECT_EQ(corners[1].constraint_points.size(), 4u);
    EXPECT_TRUE(corner_line_is(sink->outLines.back(), "accept point (plane intersection): ", Vec3d(0, 0, 0.05)));
}

TEST_F(CornerPickerTest, ParallelPlanesGiveNoCorner)
{
    click(kCornerFloorFar);
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 1), Vec3d(0, 0, 1));  // parallel to the floor
    click(kCornerWallXFar);
    // Three planes but two distinct directions: z is given twice, x once and y not at all, so no
    // single point is determined. Counting constraints is not enough to decide that a corner
    // exists.
    EXPECT_EQ(tool->constraints().size(), 3u);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(events, "changed changed ");
    Vec3f corner;
    EXPECT_FALSE(tool->computeCorner(corner));
    ConstraintVertex cv;
    EXPECT_FALSE(tool->acceptPoint(cv));
}

TEST_F(CornerPickerTest, SnappingFirstThenShiftTakesRegions)
{
    auto list = std::make_shared<SnappingPoints::PointList>();
    // A decoy far from the cursor at index 0, so that the expected candidate index 1 cannot result
    // from simply taking the first entry.
    list->push_back(std::make_shared<SnappingPoint>(Vec3f(3, 3, 3), 5, 1));
    list->push_back(std::make_shared<CornerTestSnap>((*scene.cloud().points())[kCornerFloorFar]));
    // Accepted beforehand to make the reset by setSnappingPoints visible.
    tool->acceptConstraint(std::make_shared<RegionPicker::ConstructionConstraint>(Vec3d(), Vec3d(0, 0, 1)));
    tool->setSnappingPoints(list);
    EXPECT_TRUE(tool->constraints().empty());  // reset
    EXPECT_EQ(tool->snappingPointCopy().size(), 2u);

    const Vec2f p = at(kCornerFloorFar);
    driver.move(p[0], p[1]);
    EXPECT_TRUE(tool->isSnappingActive());
    ASSERT_EQ(tool->snapping().get_candidate_index(0), 1);
    driver.click(p[0], p[1]);
    ASSERT_EQ(corners.size(), 1u);
    // These three planes come from toConstraintVertex of the snapped point; the picker's own list
    // stays empty, as the next check shows.
    EXPECT_EQ(corners[0].constraint_points.size(), 3u);
    EXPECT_TRUE(tool->constraints().empty());
    EXPECT_EQ(events, "corner ");  // no signalChanged
    ASSERT_EQ(sink->outLines.size(), 1u);
    EXPECT_TRUE(corner_line_is(sink->outLines[0], "accept point (point snapping): ", Vec3d(0.525, 0.525, 0)));
    EXPECT_NE(sink->outLines[0].find(" (3 constraints"), std::string::npos) << sink->outLines[0];

    // Shift: no snapping candidate, the floor region is accepted instead.
    driver.click(p[0], p[1], Qt::ShiftModifier);
    // The cursor has not moved since the snap, so it is the modifier alone that removes the
    // candidate.
    EXPECT_EQ(tool->snapping().candidate_count(), 0u);
    EXPECT_FALSE(tool->isSnappingActive());
    EXPECT_EQ(tool->constraints().size(), 1u);
    EXPECT_EQ(corners.size(), 1u);
    EXPECT_EQ(events, "corner changed ");
}

TEST_F(CornerPickerTest, FreeModeFollowsTheCursor)
{
    // Nothing accepted: the picked point; over empty space nothing.
    click(kCornerFloorFar, Qt::ControlModifier);
    EXPECT_TRUE(tool->freeMode());
    ASSERT_EQ(corners.size(), 1u);
    EXPECT_LT((corners[0].position - Vec3d(0.525, 0.525, 0)).norm(), 0.01);
    EXPECT_NEAR(corners[0].position[2], 0.0, 1e-6);
    // A point taken straight from the pick carries no planes.
    EXPECT_TRUE(corners[0].constraint_points.empty());
    EXPECT_EQ(sink->outLines[0].rfind("accept point (fine adjust): ", 0), 0u);
    EXPECT_TRUE(tool->constraints().empty());  // candidates are not accepted in free mode
    // Near the edge of the view, where there is nothing to pick; without a plane to fall back on,
    // the click emits no corner.
    driver.click(0.98f, 0.02f, Qt::ControlModifier);
    EXPECT_EQ(corners.size(), 1u);

    // One plane: the view ray's point on it. (Added outside free mode, where three planes
    // are needed for a corner; in free mode the slot itself would emit one.)
    driver.move(0.98f, 0.02f);
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    driver.click(0.5f, 0.5f, Qt::ControlModifier);
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_NEAR(corners[1].position[2], 0.0, 1e-6);
    // Projects the corner back to the screen: a click at (0.5, 0.5) is the centre of the view,
    // which is (0, 0) in normalised device coordinates. Together with z = 0 this proves that the
    // point lies on both the ray and the plane.
    const Vec3f ndc = view.m_viewProjection.transform_point(
        Vec3f(float(corners[1].position[0]), float(corners[1].position[1]), float(corners[1].position[2])));
    EXPECT_NEAR(ndc[0], 0.0f, 1e-4f);
    EXPECT_NEAR(ndc[1], 0.0f, 1e-4f);

    // Two planes: the point of their line nearest to the view ray.
    driver.move(0.98f, 0.02f);
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    // The planes z = 0 and x = 0 leave the y axis free. Aiming at (0, 0.3, 0) on that axis makes
    // the nearest point known in advance: y = 0.3, up to the 0.01 allowed for the cursor position.
    const Vec2f q = fixture.paint_at(view, Vec3f(0.0f, 0.3f, 0.0f), 0, kCornerFloorCorner);
    driver.click(q[0], q[1], Qt::ControlModifier);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_NEAR(corners[2].position[0], 0.0, 1e-6);
    EXPECT_NEAR(corners[2].position[2], 0.0, 1e-6);
    EXPECT_NEAR(corners[2].position[1], 0.3, 0.01);
    EXPECT_EQ(corners[2].constraint_normals.size(), 2u);

    // Three planes: no fine adjustment.
    driver.move(0.98f, 0.02f);
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 1, 0));
    ASSERT_EQ(corners.size(), 4u);  // the slot's own plane corner
    EXPECT_LT(corners[3].position.norm(), 1e-12);
    // With three planes the point is fully determined, so the Ctrl click has nothing left to
    // adjust and the count stays at 4.
    driver.click(q[0], q[1], Qt::ControlModifier);
    EXPECT_EQ(corners.size(), 4u);
}

TEST_F(CornerPickerTest, FreeModeRayAlongThePlaneGivesNone)
{
    // d is the viewing direction through the centre of the view. Its cross product with the z axis
    // is perpendicular to d, so the plane with normal n runs along the central ray and has no
    // single intersection with it. The division is needed because the product is shorter than 1
    // unless d is horizontal.
    const Vec3d d = (scene.target() - scene.eye()) / (scene.target() - scene.eye()).norm();
    Vec3d n = OpenMesh::cross(d, Vec3d(0, 0, 1));
    n /= n.norm();
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), n);
    driver.move(0.5f, 0.5f, Qt::ControlModifier);
    Vec3f corner;
    EXPECT_FALSE(tool->computeCorner(corner));
    driver.click(0.5f, 0.5f, Qt::ControlModifier);
    EXPECT_TRUE(corners.empty());
}

TEST_F(CornerPickerTest, ConstructionCandidatesAndInvalidation)
{
    click(kCornerFloorFar);
    events.clear();
    tool->slotSetConstructionConstraintCandidate(Vec3d(0, 0, 2), Vec3d(0, 0, 1));  // parallel: refused
    EXPECT_TRUE(tool->candidates().empty());
    // Even the refused candidate signals, and the one call does so twice.
    EXPECT_EQ(events, "changed changed ");
    tool->slotSetConstructionConstraintCandidate(Vec3d(1, 0, 0), Vec3d(1, 0, 0));
    ASSERT_EQ(tool->candidates().size(), 1u);
    // A construction candidate is set without the cursor, so having a candidate does not imply a
    // picked point.
    EXPECT_FALSE(tool->picked());
    const Vec2f p = at(kCornerWallYFar);
    driver.move(p[0], p[1]);
    EXPECT_TRUE(tool->picked());
    EXPECT_EQ(tool->snapping().candidate_count(), 0u);
    // Forgets what depended on the cursor, namely the pick, the ray and the candidates, but keeps
    // the accepted floor.
    tool->slotInvalidateMousePosition();
    EXPECT_FALSE(tool->picked());
    EXPECT_FALSE(tool->rayValid());
    EXPECT_TRUE(tool->candidates().empty());
    EXPECT_EQ(tool->constraints().size(), 1u);
}

TEST_F(CornerPickerTest, CloudWithoutNormalsStillGivesTheCorner)
{
    // The pick falls back to a splat facing the viewer; the region search needs no normals.
    scene.cloud().remove_property(scene.cloud().normals_handle());
    ASSERT_EQ(scene.cloud().normals(), nullptr);
    if (!scene.cloud().has_kdtree()) scene.cloud().build_kdtree(10);
    const Vec2f p = at(kCornerFloorCorner);
    driver.move(p[0], p[1]);
    ASSERT_TRUE(tool->picked());
    EXPECT_EQ(tool->candidates().size(), 3u) << tool->pickedPoint();
    driver.click(p[0], p[1]);
    ASSERT_EQ(corners.size(), 1u);
    // A plane facing the viewer would be tilted against floor and walls. Hitting the origin to
    // 1e-12 shows that the planes come from the regions and not from the substitute splat.
    EXPECT_LT(corners[0].position.norm(), 1e-12);
}

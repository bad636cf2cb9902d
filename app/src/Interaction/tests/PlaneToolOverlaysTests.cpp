// The overlays of the construction-plane and reference-frame pickers on the synthetic room
// corner, without OpenGL: what each mode and phase draws, the arrow, origin marker and shaded
// square of a complete plane (offset and negated axis), and the frame's blue and white axes.
#include "Interaction/InteractionToolOverlays.h"

#include "Interaction/ConstructionPlanePicker.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/RefCoordSystemPicker.h"
#include "Interaction/ToolOverlays.h"
#include "Interaction/testing/PickerScene.h"
#include "Interaction/testing/ToolDriver.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

constexpr int kPlaneOverlayW = 320, kPlaneOverlayH = 240;

Vec3f plane_overlays_f(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

// The centre of the shade square (mean of its four vertices).
Vec3d plane_overlays_shade_centre(const OverlayBuild& b)
{
    Vec3d sum(0, 0, 0);
    for (const auto& v : b.shadeMesh.mesh.vertices()) sum += b.shadeMesh.mesh.point(v);
    return sum / double(b.shadeMesh.mesh.n_vertices());
}

// The two plain-line segments of an arrow from o along a (unit), in `color`.
void plane_overlays_expect_arrow(const OverlayBuild& b, std::size_t first, const Vec3f& o, const Vec3f& a,
                                 const Vec4f& color)
{
    ASSERT_GE(b.plainLines.size(), first + 4);
    const RenderVertex* v = &b.plainLines[first];
    EXPECT_NEAR((v[0].position - o).norm(), 0.0f, 1e-5f);
    EXPECT_NEAR((v[1].position - (o + a * 0.7f)).norm(), 0.0f, 1e-5f);
    EXPECT_NEAR((v[3].position - (o + a)).norm(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v[0].size, 8.0f);
    EXPECT_FLOAT_EQ(v[2].size, 20.0f);
    EXPECT_FLOAT_EQ(v[3].size, 1.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].color, color);
}

// The picker with one snapping vertex offered at p (found by a ray straight down onto it).
class PlaneOverlaysSnapPicker : public ConstructionPlanePicker
{
public:
    using ConstructionPlanePicker::ConstructionPlanePicker;
    bool offerSnap(const Vec3f& p)
    {
        auto list = std::make_shared<SnappingPoints::PointList>();
        list->push_back(std::make_shared<SnappingPoint>(p, 5, 1));
        m_snapping.set_points(list);
        return m_snapping.find_candidates(0.5, Vec3d(p[0], p[1], p[2] + 10.0), Vec3d(0, 0, -1), viewState());
    }
};

class PlaneOverlaysTest : public ::testing::Test
{
protected:
    void SetUp() override { previousDiag = set_diag(sink); }
    void TearDown() override
    {
        set_diag(previousDiag);
        interactionSettings().remove("RegionPicker.radius");
    }
    void moveOver(int index)
    {
        const Vec2f p = room.at(index);
        driver.move(p[0], p[1]);
    }
    void pressOn(int index)
    {
        const Vec2f p = room.at(index);
        driver.move(p[0], p[1]);
        driver.click(p[0], p[1]);
    }
    template <class Tool>
    OverlayBuild build(const Tool& tool)
    {
        OverlayBuild b;
        buildToolOverlay(b, tool);
        return b;
    }

    PickerScene room{kPlaneOverlayW, kPlaneOverlayH};
    ToolPanelRecorder panel;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    ToolDriver driver{nullptr, kPlaneOverlayW, kPlaneOverlayH};
};

}  // namespace

TEST_F(PlaneOverlaysTest, ConstructionPlanePhases)
{
    ConstructionPlanePicker tool(&room.view, &room.scene.cloud(), &room.graph, &room.fixture.picking(), &panel);
    driver.setTool(&tool);
    const Vec4f originMarker = overlayColor(0, 0.8f);

    // No method chosen, no plane: empty.
    OverlayBuild none = build(tool);
    EXPECT_TRUE(none.lines.empty() && none.plainLines.empty() && none.points.empty() && none.planes.empty());
    EXPECT_FALSE(none.shadeMesh.set);
    EXPECT_FALSE(none.cursorSphere.moved);
    EXPECT_FLOAT_EQ(none.depthOffsets.solidPlanes, 0.0f);

    // N points: the sphere with the radius at once, then a candidate quad over the floor;
    // free mode hides the quads.
    tool.slotSetMode(ConstructionPlanePicker::N_POINTS);
    OverlayBuild points = build(tool);
    EXPECT_TRUE(points.cursorSphere.visible);
    EXPECT_FLOAT_EQ(points.cursorSphere.scale, float(tool.radius()));
    moveOver(PickerScene::kFloorFar);
    ASSERT_FALSE(tool.candidates().empty());
    points = build(tool);
    EXPECT_EQ(points.planes.size(), tool.candidates().size());
    EXPECT_EQ(points.cursorSphere.position, tool.pickedPoint());
    tool.setFreeMode(true);
    EXPECT_TRUE(build(tool).planes.empty());
    tool.setFreeMode(false);

    // Regions and base: the corner-picker overlay while the base is chosen ...
    tool.slotSetMode(ConstructionPlanePicker::REGIONS_AND_BASE);
    moveOver(PickerScene::kFloorFar);
    OverlayBuild base = build(tool);
    EXPECT_FALSE(base.planes.empty()) << "the corner picker's candidate quad";
    EXPECT_TRUE(base.cursorSphere.visible);
    // ... the white origin marker once it is set and no normal yet ...
    pressOn(PickerScene::kFloorCorner);
    ASSERT_TRUE(tool.basePointSet());
    ASSERT_FALSE(tool.planeValid());
    OverlayBuild origin = build(tool);
    ASSERT_FALSE(origin.points.empty());
    EXPECT_EQ(origin.points[0].color, originMarker);
    EXPECT_FLOAT_EQ(origin.points[0].size, 20.0f);
    EXPECT_EQ(origin.points[0].position, plane_overlays_f(tool.basePoint()));
    EXPECT_FALSE(origin.shadeMesh.set);

    // ... and the complete plane: arrow, marker and shaded square at base + n x offset.
    tool.slotAddConstructionConstraint(Vec3d(3, 3, 3), Vec3d(1, 0, 0));
    ASSERT_TRUE(tool.planeValid());
    struct Row
    {
        const char* name;
        bool negate;
        const char* offset;
    };
    const Row rows[] = {{"offset 0", false, ""}, {"offset 0.5", false, "0.5"}, {"offset 0.5, negated", true, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const char* k = row.offset; *k; ++k) driver.key(*k == '.' ? Qt::Key_Period : Qt::Key_0 + (*k - '0'));
        if (row.negate) tool.slotNegateAxis();
        const Vec3d n = tool.normal() * tool.axisSign();
        const Vec3d f = tool.basePoint() + n * tool.offset();
        const OverlayBuild b = build(tool);
        ASSERT_EQ(b.plainLines.size(), 4u);
        plane_overlays_expect_arrow(b, 0, plane_overlays_f(f), plane_overlays_f(n), overlayColor(0, 1.0f));
        ASSERT_EQ(b.points.size(), 1u) << "only the marker at F once the normal is defined";
        EXPECT_EQ(b.points[0].color, originMarker);
        EXPECT_NEAR((b.points[0].position - plane_overlays_f(f)).norm(), 0.0f, 1e-5f);
        ASSERT_TRUE(b.shadeMesh.set);
        EXPECT_EQ(b.shadeMesh.mesh.n_faces(), 2u);
        EXPECT_NEAR((plane_overlays_shade_centre(b) - f).norm(), 0.0, 1e-9);
        EXPECT_EQ(b.shadeMesh.baseColor, Vec4f(0.8f, 0.8f, 0.8f, 1.0f));
        // The square lies in the plane: its face normals are along n.
        for (const auto& face : b.shadeMesh.mesh.faces())
            EXPECT_NEAR(std::abs(b.shadeMesh.mesh.normal(face) | n), 1.0, 1e-9);
    }
    EXPECT_DOUBLE_EQ(tool.offset(), 0.5);
    EXPECT_EQ(tool.axisSign(), -1.0);

    OverlayBuild dispatched;
    EXPECT_TRUE(buildOverlayForTool(dispatched, &tool));
    EXPECT_TRUE(dispatched.shadeMesh.set);
}

TEST_F(PlaneOverlaysTest, ReferenceFrameAxes)
{
    RefCoordSystemPicker tool(&room.view, &room.scene.cloud(), &room.graph, &room.fixture.picking(), &panel);
    driver.setTool(&tool);
    const Vec4f white = overlayColor(0, 1.0f), blue = overlayColor(8, 1.0f);

    // Choosing the origin: the corner-picker overlay and the sphere.
    moveOver(PickerScene::kFloorFar);
    OverlayBuild choosing = build(tool);
    EXPECT_FALSE(choosing.planes.empty());
    EXPECT_TRUE(choosing.cursorSphere.visible);
    EXPECT_TRUE(choosing.plainLines.empty());

    // The origin alone: only its marker (the sphere still follows the pick).
    tool.reset();
    tool.slotOriginSet(ConstraintVertex(Vec3d(1, 2, 0)));
    ASSERT_TRUE(tool.originSet());
    OverlayBuild origin = build(tool);
    ASSERT_EQ(origin.points.size(), 1u);
    EXPECT_EQ(origin.points[0].position, Vec3f(1, 2, 0));
    EXPECT_EQ(origin.points[0].color, overlayColor(0, 0.8f));
    EXPECT_TRUE(origin.plainLines.empty() && origin.planes.empty() && origin.solidPlanes.empty());

    // One construction plane, no z yet: a solid quad and the white arrow along its normal.
    tool.slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    OverlayBuild one = build(tool);
    EXPECT_EQ(one.solidPlanes.size(), 1u);
    EXPECT_TRUE(one.planes.empty());
    ASSERT_EQ(tool.constraints().size(), 1u);
    {
        SCOPED_TRACE("along the accepted plane's normal");
        plane_overlays_expect_arrow(one, 0, Vec3f(1, 2, 0), plane_overlays_f(tool.constraints()[0]->normal()), white);
    }

    // z from that plane; then a wall and the floor at 90 degrees: blue z, white z x h.
    tool.slotSetAsZAxis();
    ASSERT_TRUE(tool.zDefined());
    tool.slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    tool.slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    // The overlay takes the planes ordered by their objects, as a set of them keeps them.
    RegionPicker::ConstraintList ordered = tool.constraints();
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.get() < b.get(); });
    Vec3d point, h;
    ASSERT_TRUE(RefCoordSystemPicker::computeAxes(ordered, tool.sign(), point, h));
    const Vec3d across = (tool.zAxis() % h).normalized();
    OverlayBuild axes = build(tool);
    EXPECT_EQ(axes.solidPlanes.size(), 2u);
    ASSERT_EQ(axes.plainLines.size(), 8u);
    {
        SCOPED_TRACE("z");
        plane_overlays_expect_arrow(axes, 0, Vec3f(1, 2, 0), plane_overlays_f(tool.zAxis()), blue);
    }
    plane_overlays_expect_arrow(axes, 4, Vec3f(1, 2, 0), plane_overlays_f(across), white);
    EXPECT_NEAR(std::abs(across[0]), 1.0, 1e-9) << "across the wall: along x";

    // Free mode hides the sphere.
    tool.setFreeMode(true);
    EXPECT_FALSE(build(tool).cursorSphere.visible);

    OverlayBuild dispatched;
    EXPECT_TRUE(buildOverlayForTool(dispatched, &tool));
    EXPECT_EQ(dispatched.plainLines.size(), 8u);
}

TEST_F(PlaneOverlaysTest, ConstructionPlaneSnappingTarget)
{
    PlaneOverlaysSnapPicker tool(&room.view, &room.scene.cloud(), &room.graph, &room.fixture.picking(), &panel);
    driver.setTool(&tool);
    tool.slotSetMode(ConstructionPlanePicker::REGIONS_AND_BASE);
    moveOver(PickerScene::kFloorFar);
    ASSERT_TRUE(tool.picked());
    EXPECT_FALSE(build(tool).planes.empty()) << "the corner picker's quad without a target";

    const Vec3f target = tool.pickedPoint();
    ASSERT_TRUE(tool.offerSnap(target));
    ASSERT_TRUE(tool.isSnappingActive());
    const OverlayBuild b = build(tool);
    EXPECT_TRUE(b.planes.empty() && b.solidPlanes.empty() && b.lines.empty()) << "no corner-picker overlay";
    ASSERT_EQ(b.points.size(), 1u);
    EXPECT_EQ(b.points[0].position, target);
    EXPECT_EQ(b.points[0].color, overlayColor(9, 0.8f));
    EXPECT_FLOAT_EQ(b.points[0].size, 20.0f);
    EXPECT_TRUE(b.cursorSphere.moved);
    EXPECT_FALSE(b.cursorSphere.visible) << "moved but hidden";
}

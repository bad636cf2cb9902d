// The overlays of the two sketch cut-plane pickers without OpenGL: while placing planes the
// mesh picker adds the cut of its mesh by the offset plane (nothing when the plane misses it),
// the point picker shows the faint base quad and one shaded square per plane on the eye's foot
// point instead of the offset quad; choosing the plane draws as the clip-plane picker does.
// The polygon projection previews the selected boundaries on its plane and hides the surface
// elements meanwhile, saying so once when the preview starts.
#include "Interaction/InteractionToolOverlays.h"

#include "Data/SurfaceElementMap.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/FloorPlanSelection.h"
#include "Interaction/PolygonProject.h"
#include "Interaction/SketchCutPlanePickers.h"
#include "Interaction/ToolOverlays.h"
#include "Interaction/ToolServices.h"
#include "Interaction/testing/ToolFakes.h"
#include "Interaction/testing/PickerScene.h"
#include "ObjectSelectionScene.h"
#include "Geometry/ViewState.h"

#include <gtest/gtest.h>

#include <QMetaObject>

#include <algorithm>
#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

std::size_t sketch_overlay_count(const std::vector<RenderVertex>& list, const Vec4f& color)
{
    std::size_t n = 0;
    for (const RenderVertex& v : list) n += v.color == color ? 1 : 0;
    return n;
}

class SketchOverlaysTest : public ::testing::Test
{
protected:
    void SetUp() override { previousDiag = set_diag(sink); }
    void TearDown() override
    {
        set_diag(previousDiag);
        interactionSettings().remove("RegionPicker.radius");
    }
    template <class Tool>
    OverlayBuild build(const Tool& tool)
    {
        OverlayBuild b;
        buildToolOverlay(b, tool);
        return b;
    }

    PickerScene room{320, 240};
    ReferenceFrame frame;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
};

}  // namespace

TEST_F(SketchOverlaysTest, MeshPickerShowsTheCutOfItsMesh)
{
    TriMeshd mesh;
    const auto a = mesh.add_vertex(Vec3d(0, 0, -1)), b = mesh.add_vertex(Vec3d(1, 0, 1)),
               c = mesh.add_vertex(Vec3d(0, 1, 1));
    mesh.add_face(a, b, c);
    const Vec4f cut = overlayColor(9, 0.7f);
    struct Row
    {
        const char* name;
        double height;
        std::size_t cutVertices;
    };
    const Row rows[] = {{"a plane through the triangle: one segment", 0.0, 2}, {"a plane above it: none", 5.0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CutPlanePickerMeshIntersection tool(&room.view, &room.scene.cloud(), &room.graph, &room.fixture.picking(),
                                            &frame, nullptr);
        tool.setMesh(mesh);
        EXPECT_TRUE(build(tool).solidPlanes.empty()) << "no candidate yet: nothing";
        tool.slotAddConstructionConstraint(Vec3d(0, 0, row.height), Vec3d(0, 0, 1));
        ASSERT_EQ(tool.state(), 2);
        const OverlayBuild b = build(tool);
        ASSERT_EQ(b.solidPlanes.size(), 1u) << "the offset quad either way";
        EXPECT_FLOAT_EQ(b.depthOffsets.solidPlanes, 0.05f);
        EXPECT_EQ(sketch_overlay_count(b.lines, cut), row.cutVertices);
        for (const RenderVertex& v : b.lines)
            if (v.color == cut) EXPECT_NEAR(v.position[2], 0.0f, 1e-5f);
        OverlayBuild dispatched;
        EXPECT_TRUE(buildOverlayForTool(dispatched, &tool));
        EXPECT_EQ(dispatched.lines.size(), b.lines.size());
    }
}

TEST_F(SketchOverlaysTest, PointPickerShadesTheSlab)
{
    CutPlanePickerPointProjection tool(&room.view, &room.scene.cloud(), &room.graph, &room.fixture.picking(), &frame,
                                       nullptr);
    tool.slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    ASSERT_EQ(tool.state(), 2);
    OverlayBuild first = build(tool);
    ASSERT_EQ(first.solidPlanes.size(), 1u) << "the faint base quad, no offset quad";
    EXPECT_EQ(first.solidPlanes[0].color, overlayColor(1, 0.2f));
    ASSERT_TRUE(first.shadeMesh.set);
    EXPECT_EQ(first.shadeMesh.mesh.n_faces(), 2u) << "the current plane's square before any is placed";

    // The typed offset accepted (a protected slot, reached as the length input reaches it).
    ASSERT_TRUE(QMetaObject::invokeMethod(&tool, "slotOffsetValueAccepted", Q_ARG(double, 0.5)));
    ASSERT_EQ(tool.planeCount(), 1u);
    OverlayBuild two = build(tool);
    ASSERT_EQ(two.shadeMesh.mesh.n_faces(), 4u);
    // Each square centred on the eye's foot point on its plane.
    const Vec3f eye = room.view.m_eyePosition;
    for (std::size_t s = 0; s < 2; ++s) {
        Vec3d centre(0, 0, 0);
        for (std::size_t k = 0; k < 4; ++k) centre += two.shadeMesh.mesh.point(TriMeshd::VertexHandle(int(4 * s + k)));
        centre /= 4.0;
        EXPECT_NEAR(centre[0], eye[0], 1e-5);
        EXPECT_NEAR(centre[1], eye[1], 1e-5);
    }

    OverlayBuild dispatched;
    EXPECT_TRUE(buildOverlayForTool(dispatched, &tool));
    EXPECT_TRUE(dispatched.shadeMesh.set);
}

TEST_F(SketchOverlaysTest, ProjectionPreviewHidesTheElementsWhileShown)
{
    ObjectSelectionScene scene{320, 240, Vec3d(1.5, 0.5, 10), Vec3d(1.5, 0.5, 0), Vec3d(0, 1, 0)};
    const int32_t a = scene.addElement({Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(1, 1, 1), Vec3d(0, 1, 1)});
    const int32_t b = scene.addElement({Vec3d(2, 0, 0), Vec3d(3, 0, 0), Vec3d(3, 1, 0), Vec3d(2, 1, 0)});
    scene.indexElements();
    SurfaceElementMap& elements = scene.surfaces->elements;
    const auto enabledCount = [&] {
        std::size_t n = 0;
        for (const auto& [id, element] : elements) n += element && element->is_enabled() ? 1 : 0;
        return n;
    };
    const auto hideLines = [&] {
        return std::count(sink->outLines.begin(), sink->outLines.end(), std::string("hide surface elements"));
    };
    scene.element(a)->set_all_state_bit2(true);
    PolygonProject tool(&scene.view, nullptr, nullptr, &elements, nullptr, nullptr);

    // No plane: nothing drawn, every element shown.
    scene.element(b)->set_enabled(false);
    OverlayBuild none = build(tool);
    EXPECT_TRUE(none.points.empty() && none.lines.empty() && none.solidPlanes.empty());
    EXPECT_EQ(enabledCount(), 2u);

    // A plane: the preview of the selected square (blue) and its projection (green); the
    // elements hidden, said once however often the overlay is rebuilt.
    tool.slotSetProjectionPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    ASSERT_NE(tool.planeState(), PolygonProject::NoPlane);
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        const OverlayBuild b2 = build(tool);
        ASSERT_EQ(b2.points.size(), 9u);
        EXPECT_EQ(b2.points[1].position, Vec3f(0, 0, 0)) << "the corner projected onto the plane";
        EXPECT_EQ(b2.lines.size(), 16u);
        EXPECT_EQ(enabledCount(), 0u);
    }
    EXPECT_EQ(hideLines(), 1);

    // Nothing selected: the plane, cursor and arrow only, and the elements shown again.
    scene.element(a)->set_all_state_bit2(false);
    PolygonProject empty(&scene.view, nullptr, nullptr, &elements, nullptr, nullptr);
    empty.slotSetProjectionPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    const OverlayBuild plane = build(empty);
    EXPECT_EQ(plane.points.size(), 1u);
    EXPECT_EQ(plane.solidPlanes.size(), 1u);
    EXPECT_EQ(enabledCount(), 2u);
    EXPECT_EQ(hideLines(), 1);

    OverlayBuild dispatched;
    EXPECT_TRUE(buildOverlayForTool(dispatched, &empty));
}

TEST_F(SketchOverlaysTest, FloorPlanSelectionLeavesTheElementFlags)
{
    ObjectSelectionScene scene{320, 240, Vec3d(1.5, 0.5, 10), Vec3d(1.5, 0.5, 0), Vec3d(0, 1, 0)};
    const int32_t a = scene.addElement({Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(1, 1, 1), Vec3d(0, 1, 1)});
    const int32_t b = scene.addElement({Vec3d(2, 0, 0), Vec3d(3, 0, 0), Vec3d(3, 1, 0), Vec3d(2, 1, 0)});
    scene.indexElements();
    scene.element(a)->set_all_state_bit2(true);
    FloorPlanSelection tool(&scene.view, &scene.surfacePicking, &scene.scenePix.picking(), &scene.surfaces->elements,
                            nullptr, nullptr);
    scene.element(b)->set_enabled(false);

    // No plane and no element chosen for labelling: nothing.
    const OverlayBuild none = build(tool);
    EXPECT_TRUE(none.points.empty() && none.lines.empty() && none.solidPlanes.empty());

    // A plane: the projection preview, with the elements' flags as they were.
    tool.slotSetProjectionPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    const OverlayBuild preview = build(tool);
    EXPECT_EQ(preview.solidPlanes.size(), 1u);
    EXPECT_EQ(preview.plainLines.size(), 4u) << "the normal arrow";
    EXPECT_TRUE(scene.element(a)->is_enabled());
    EXPECT_FALSE(scene.element(b)->is_enabled());
    EXPECT_EQ(std::count(sink->outLines.begin(), sink->outLines.end(), std::string("hide surface elements")), 0);

    OverlayBuild dispatched;
    EXPECT_TRUE(buildOverlayForTool(dispatched, &tool));
    EXPECT_EQ(dispatched.solidPlanes.size(), 1u) << "the floor-plan builder, not the projection's";
    EXPECT_FALSE(scene.element(b)->is_enabled());
}

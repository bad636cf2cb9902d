// The overlays of the corner-picking modelling tools without OpenGL: what each state of the
// polygon, scene-point, edge-split and vertex-move tools draws, in which colours and sizes,
// the element flags the edge tools switch (and restore when they end), and the dispatch by
// tool class.
#include "Interaction/ToolOverlays.h"

#include "Interaction/InteractionSettings.h"
#include "Interaction/MeasurementRuler.h"
#include "Interaction/ModelingNodeCorrect.h"
#include "Interaction/ModelingPolygonDefine.h"
#include "Interaction/ModelingScenePointDefine.h"
#include "Interaction/ModelingSplitEdge.h"
#include "Interaction/testing/ToolDriver.h"
#include "ModelingEdgeScene.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Counts vertices, not primitives: a line segment adds two, a point one. Colour and size must
// match exactly, alpha included, so markers at 0.8 are counted apart from vertices at 1.0.
std::size_t tool_overlay_count(const std::vector<RenderVertex>& list, const Vec4f& color, float size)
{
    return std::size_t(std::count_if(list.begin(), list.end(), [&](const RenderVertex& v) {
        return v.color == color && v.size == size;
    }));
}

class ToolOverlayTest : public ::testing::Test
{
protected:
    // The settings are shared between tests, so a radius stored during one is removed before the
    // next.
    void TearDown() override { interactionSettings().remove("RegionPicker.radius"); }
    // The camera stands at (1, 1, 10) and looks straight down on the plane z = 0, with y up. The
    // snapping ray in PolygonStates starts from this same point.
    ViewState view = camera_view_state(Vec3d(1, 1, 10), Vec3d(1, 1, 0), Vec3d(0, 1, 0), 60.0, 320, 240);
};

}  // namespace

TEST_F(ToolOverlayTest, PolygonStates)
{
    ModelingPolygonDefine tool(&view);
    OverlayBuild empty;
    buildToolOverlay(empty, tool);
    EXPECT_TRUE(empty.lines.empty() && empty.points.empty() && empty.plainLines.empty() && empty.planes.empty());
    EXPECT_FALSE(empty.cursorSphere.visible);

    // The cursor sphere at the 3-D mouse position with the tool radius.
    tool.setMousePosition3D(Vec3f(0.5f, 0.5f, 0.0f), true);
    OverlayBuild sphere;
    buildToolOverlay(sphere, tool);
    EXPECT_TRUE(sphere.cursorSphere.visible);
    EXPECT_EQ(sphere.cursorSphere.position, Vec3f(0.5f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(sphere.cursorSphere.scale, float(tool.radius()));

    // Two vertices: open polyline in green, no arrow; the rubber band to the corner.
    emit tool.signalCornerSet(ConstraintVertex(Vec3d(0, 0, 0)));
    emit tool.signalCornerSet(ConstraintVertex(Vec3d(2, 0, 0)));
    // The planes z = 0 and x = 3 are fixed, and y = 2 is only a candidate. Together they meet in
    // (3, 2, 0), which is where the rubber band must end although the corner is not set yet.
    tool.slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    tool.slotAddConstructionConstraint(Vec3d(3, 0, 0), Vec3d(1, 0, 0));
    tool.slotSetConstructionConstraintCandidate(Vec3d(0, 2, 0), Vec3d(0, 1, 0));
    OverlayBuild two;
    buildToolOverlay(two, tool);
    const Vec4f green = overlayColor(9, 1.0f);
    EXPECT_EQ(tool_overlay_count(two.points, green, 12.0f), 2u);
    EXPECT_EQ(tool_overlay_count(two.lines, green, 8.0f), 2u);            // one edge
    EXPECT_EQ(tool_overlay_count(two.lines, overlayColor(5, 1.0f), 2.0f), 2u);  // rubber band
    EXPECT_EQ(two.lines[two.lines.size() - 1].position, Vec3f(3, 2, 0));
    EXPECT_TRUE(two.plainLines.empty());
    EXPECT_EQ(two.solidPlanes.size(), 3u);  // construction planes of the corner part
    EXPECT_FLOAT_EQ(two.depthOffsets.lines, 0.1f);
    EXPECT_FLOAT_EQ(two.depthOffsets.points, 0.06f);

    // Three vertices: the arrow of the orientation, green up; flipped red and down.
    tool.slotAddConstructionConstraint(Vec3d(0, 2, 0), Vec3d(0, 1, 0));
    ASSERT_EQ(tool.vertices().size(), 3u);
    for (bool flip : {false, true}) {
        tool.slotFlipPolygonOrientation(flip);
        OverlayBuild three;
        buildToolOverlay(three, tool);
        // Two segments: the first, of size 8 at both ends, is the shaft; the second narrows from
        // 20 to 1 and so forms the head, with its tip in the last vertex.
        ASSERT_EQ(three.plainLines.size(), 4u);
        const Vec4f c = flip ? overlayColor(11, 1.0f) : green;
        EXPECT_EQ(tool_overlay_count(three.plainLines, c, 8.0f), 2u);
        EXPECT_EQ(three.plainLines[2].size, 20.0f);
        EXPECT_EQ(three.plainLines[3].size, 1.0f);
        const float tipZ = three.plainLines[3].position[2];
        EXPECT_NEAR(tipZ, flip ? -0.4f : 0.4f, 1e-5f);
    }
    // The loop ends with the flip switched on, so it is taken back before the next state is
    // checked.
    tool.slotFlipPolygonOrientation(false);

    // The first vertex as snapping target: closed in blue, no corner part, blue marker 20.
    const Vec3f o(1, 1, 10);
    // The ray from the camera towards (0, 0, 0) passes exactly through the first vertex, which
    // makes that vertex the snapping candidate.
    Vec3f d = Vec3f(0, 0, 0) - o;
    d.normalize();
    ASSERT_TRUE(tool.snapping().find_candidates(0.15, Vec3d(o[0], o[1], o[2]), Vec3d(d[0], d[1], d[2]), &view));
    ASSERT_TRUE(tool.isFirstVertexSnapped());
    OverlayBuild closing;
    buildToolOverlay(closing, tool);
    const Vec4f blue = overlayColor(8, 1.0f), blueMarker = overlayColor(8, 0.8f);
    // The third edge is the closing one, from (3, 2, 0) back to the first vertex. Three edges of
    // two vertices give 6.
    EXPECT_EQ(tool_overlay_count(closing.lines, blue, 8.0f), 6u);  // three edges
    EXPECT_EQ(closing.lines.size(), 6u);                            // no rubber band
    EXPECT_EQ(tool_overlay_count(closing.points, blueMarker, 20.0f), 1u);
    // The three polygon vertices keep full alpha and size 12, so the larger marker on the first
    // one is drawn in addition to its own point.
    EXPECT_EQ(tool_overlay_count(closing.points, blue, 12.0f), 3u);
    EXPECT_TRUE(closing.planes.empty() && closing.solidPlanes.empty());
    EXPECT_FALSE(closing.cursorSphere.visible);  // a snapping target hides the sphere
    EXPECT_TRUE(closing.cursorSphere.moved);
}

TEST_F(ToolOverlayTest, ScenePoints)
{
    ModelingScenePointDefine tool(&view);
    emit tool.signalCornerSet(ConstraintVertex(Vec3d(1, 2, 3)));
    tool.setFreeMode(true);
    tool.setMousePosition3D(Vec3f(0, 0, 0), true);
    OverlayBuild b;
    buildToolOverlay(b, tool);
    // The total is checked, not just a count by colour, so an extra marker for the mouse position
    // would fail here.
    ASSERT_EQ(b.points.size(), 1u);
    EXPECT_EQ(b.points[0].color, overlayColor(9, 0.8f));
    EXPECT_EQ(b.points[0].size, 12.0f);
    EXPECT_FALSE(b.cursorSphere.visible);  // never in free mode
}

TEST_F(ToolOverlayTest, SplitEdgeStatesAndFlags)
{
    ModelingEdgeScene scene;
    ToolDriver driver{nullptr, ModelingEdgeScene::kWidth, ModelingEdgeScene::kHeight};
    auto tool = std::make_unique<ModelingSplitEdge>(&scene.view, nullptr, nullptr, nullptr,
                                                    &scene.elementPicking.picking());
    tool->updateSurfaceBoundaryTree(&scene.elements);
    driver.setTool(tool.get());
    const auto A = scene.element(scene.idA), B = scene.element(scene.idB);

    // Before the mouse has moved there is no hovered edge: nothing may be drawn and the elements
    // must keep their plain state.
    OverlayBuild nothing;
    buildToolOverlay(nothing, *tool);
    EXPECT_TRUE(nothing.lines.empty() && nothing.points.empty());
    EXPECT_FALSE(nothing.cursorSphere.visible);
    EXPECT_TRUE(A->is_enabled() && B->is_enabled());
    EXPECT_EQ(A->boundaries[0].edge_state_count(1), 0u);

    // Hovering the shared edge: both edges green, the insertion point, both highlighted.
    const Vec2f p = scene.at(Vec3f(1.05f, 0.5f, 0.0f), scene.idB);
    driver.move(p[0], p[1]);
    OverlayBuild hover;
    buildToolOverlay(hover, *tool);
    // Each element contributes its own copy of the shared edge: two edges of two vertices give 4,
    // and likewise 4 end points. The insertion point is common to both and appears once.
    EXPECT_EQ(tool_overlay_count(hover.lines, overlayColor(9, 1.0f), 8.0f), 4u);
    EXPECT_EQ(tool_overlay_count(hover.points, overlayColor(9, 0.8f), 12.0f), 4u);
    EXPECT_EQ(tool_overlay_count(hover.points, overlayColor(9, 0.8f), 20.0f), 1u);
    // Each boundary has four edges, so a count of 4 means the whole outline is highlighted, not
    // just the hovered edge.
    EXPECT_EQ(A->boundaries[0].edge_state_count(1), 4u);
    EXPECT_EQ(B->boundaries[0].edge_state_count(1), 4u);

    // With Shift, B's edge alone is chosen: every element disabled, B outlined, its boundary
    // blue with the edge bent green through the insertion point.
    driver.move(p[0], p[1], Qt::ShiftModifier);
    driver.press(Qt::ShiftModifier);
    driver.release(Qt::ShiftModifier);
    ASSERT_EQ(tool->selectedEdges().size(), 1u);
    OverlayBuild chosen;
    buildToolOverlay(chosen, *tool);
    EXPECT_FALSE(A->is_enabled());
    EXPECT_FALSE(B->is_enabled());
    EXPECT_EQ(A->boundaries[0].edge_state_count(1), 0u);
    // B's outline has four edges, hence 8 line vertices and 4 points. A adds nothing, as none of
    // its edges is selected.
    EXPECT_EQ(tool_overlay_count(chosen.lines, overlayColor(0, 0.8f), 2.0f), 8u);
    EXPECT_EQ(tool_overlay_count(chosen.points, overlayColor(0, 0.8f), 6.0f), 4u);
    // The split edge is drawn as two segments meeting in the insertion point, which gives 4 green
    // vertices; the three untouched edges give the 6 blue ones.
    EXPECT_EQ(tool_overlay_count(chosen.lines, overlayColor(9, 0.8f), 8.0f), 4u);
    EXPECT_EQ(tool_overlay_count(chosen.lines, overlayColor(8, 0.8f), 8.0f), 6u);
    // The four corners are divided the same way: the two ends of the split edge are green, the
    // other two blue.
    EXPECT_EQ(tool_overlay_count(chosen.points, overlayColor(9, 0.8f), 12.0f), 2u);
    EXPECT_EQ(tool_overlay_count(chosen.points, overlayColor(8, 0.8f), 12.0f), 2u);
    EXPECT_EQ(tool_overlay_count(chosen.points, overlayColor(9, 0.8f), 20.0f), 1u);  // the insertion point
    // The counts alone would also hold for a bend in the wrong place, so one line vertex must
    // equal the insertion point exactly.
    EXPECT_TRUE(std::any_of(chosen.lines.begin(), chosen.lines.end(),
                            [&](const RenderVertex& v) { return v.position == tool->insertPoint(); }));

    // The tool's end shows the elements plainly again.
    tool.reset();
    EXPECT_TRUE(A->is_enabled() && B->is_enabled());
    EXPECT_EQ(B->boundaries[0].edge_state_count(1), 0u);
}

TEST_F(ToolOverlayTest, NodeCorrectSelectionWithoutTarget)
{
    ModelingEdgeScene scene;
    ToolDriver driver{nullptr, ModelingEdgeScene::kWidth, ModelingEdgeScene::kHeight};
    auto tool = std::make_unique<ModelingNodeCorrect>(&scene.view, nullptr, nullptr, nullptr,
                                                      &scene.elementPicking.picking());
    tool->setSurfaceElements(&scene.elements);
    driver.setTool(tool.get());
    const auto A = scene.element(scene.idA), B = scene.element(scene.idB);

    // The point lies on A close to the corner it shares with B, so one hover finds a vertex of
    // each element.
    const Vec2f p = scene.at(Vec3f(1.01f, 0.99f, 0.0f), scene.idA);
    driver.move(p[0], p[1]);
    OverlayBuild hover;
    buildToolOverlay(hover, *tool);
    EXPECT_EQ(tool_overlay_count(hover.points, overlayColor(9, 0.8f), 20.0f), 2u);
    EXPECT_TRUE(A->is_enabled() && B->is_enabled());
    EXPECT_EQ(A->boundaries[0].edge_state_count(1), 4u);

    driver.press();
    driver.release();
    ASSERT_EQ(tool->selectedVertices().size(), 2u);
    OverlayBuild chosen;
    buildToolOverlay(chosen, *tool);
    EXPECT_FALSE(A->is_enabled() || B->is_enabled());
    EXPECT_EQ(tool_overlay_count(chosen.points, overlayColor(9, 0.8f), 20.0f), 2u);  // the selected vertices
    // Two selected vertices with two adjacent edges each, at two line vertices per edge, give 2 *
    // 2 * 2 = 8.
    EXPECT_EQ(tool_overlay_count(chosen.lines, overlayColor(9, 0.8f), 4.0f), 8u);   // their two edges each
    // Of each element's four edges, two touch the selected vertex and two do not. The latter give
    // 2 * 2 * 2 = 8 blue vertices, and the three unselected corners of each element give the 6
    // blue points below.
    EXPECT_EQ(tool_overlay_count(chosen.lines, overlayColor(8, 0.8f), 8.0f), 8u);
    EXPECT_EQ(tool_overlay_count(chosen.points, overlayColor(8, 0.8f), 12.0f), 6u);
    // Both outlines in full: 2 elements * 4 edges * 2 vertices = 16.
    EXPECT_EQ(tool_overlay_count(chosen.lines, overlayColor(0, 0.8f), 2.0f), 16u);  // both outlined

    tool.reset();
    EXPECT_TRUE(A->is_enabled() && B->is_enabled());
    EXPECT_EQ(A->boundaries[0].edge_state_count(1), 0u);
}

TEST_F(ToolOverlayTest, DispatchByToolClass)
{
    ModelingPolygonDefine polygon(&view);
    InteractionBase plain(&view);
    OverlayBuild b;
    // The result tells whether a builder exists for the tool's class, not whether anything was
    // drawn: a fresh polygon tool yields an empty overlay and still returns true.
    EXPECT_TRUE(buildOverlayForTool(b, &polygon));
    EXPECT_FALSE(buildOverlayForTool(b, &plain)) << "a tool class without a builder";
    EXPECT_FALSE(buildOverlayForTool(b, nullptr));
}

// The overlays of the crop and the cleanup tools without OpenGL: the crop prism per phase
// (floor only, rubber band, closing edge, closed loop) with walls facing out whichever way the
// polygon was drawn, and the cleanup's drawing per selection mode with Shift and Control.
#include "Interaction/InteractionToolOverlays.h"

#include "CleanupTestData.h"
#include "DataCropScene.h"
#include "Interaction/Cleanup.h"
#include "Interaction/DataCrop.h"
#include "Interaction/ToolOverlays.h"
#include "Interaction/ViewStateProjection.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Checks overlays as plain data: input puts a crop or cleanup tool into a state,
// buildToolOverlay() turns that state into vertices, planes, a shade mesh and a cursor sphere, and
// the test compares counts, colours, sizes and positions. Line vertices come in pairs, so 2 * n of
// them make n segments. The overlay follows the tool's current state, including cursor and
// modifiers, so the last move before a build decides what is drawn. Sizes are compared exactly
// here, which suits the small whole numbers passed in.
std::size_t crop_overlay_count(const std::vector<RenderVertex>& list, float size)
{
    std::size_t n = 0;
    for (const RenderVertex& v : list) n += v.size == size ? 1 : 0;
    return n;
}

class CropOverlayTest : public DataCropScene
{
protected:
    // Starts from an empty OverlayBuild at every call, so nothing from an earlier phase can be
    // counted again.
    OverlayBuild build() const
    {
        OverlayBuild b;
        buildToolOverlay(b, *tool);
        return b;
    }
};

}  // namespace

TEST_F(CropOverlayTest, PhasesOfThePrism)
{
    make();
    // Nothing drawn yet: the floor quad alone.
    OverlayBuild floor = build();
    ASSERT_EQ(floor.solidPlanes.size(), 1u);
    EXPECT_EQ(floor.solidPlanes[0].color, overlayColor(1, 0.4f));
    EXPECT_NEAR(floor.solidPlanes[0].corners()[0][2], -0.5, 1e-6);
    EXPECT_TRUE(floor.lines.empty() && floor.points.empty());
    EXPECT_FALSE(floor.shadeMesh.set);
    EXPECT_FLOAT_EQ(floor.depthOffsets.solidPlanes, 0.05f);

    // One vertex and the cursor elsewhere: no vertex markers, the red rubber band and one wall.
    pressAt(0.5f, 0.5f);
    // The cursor acts as a provisional second vertex, which is why a single press already gives an
    // edge and a wall.
    moveTo(2.0f, 0.5f);
    ASSERT_TRUE(tool->cursorValid());
    OverlayBuild band = build();
    const Vec4f red = overlayColor(5, 1.0f);
    ASSERT_EQ(band.points.size(), 2u);
    EXPECT_FLOAT_EQ(band.points[0].size, 6.0f);
    EXPECT_EQ(band.points[1].position[2], tool->zMax());
    // Six vertices are three segments for the one edge.
    ASSERT_EQ(band.lines.size(), 6u);
    for (const RenderVertex& v : band.lines) EXPECT_EQ(v.color, red);
    ASSERT_TRUE(band.shadeMesh.set);
    // A wall is a rectangle of two triangles.
    EXPECT_EQ(band.shadeMesh.mesh.n_faces(), 2u);
    EXPECT_FLOAT_EQ(band.shadeMesh.depthOffset, 0.055f);
    EXPECT_EQ(band.shadeMesh.baseColor, Vec4f(0.25f, 0.25f, 0.25f, 0.8f));
    EXPECT_EQ(band.shadeMesh.secondaryBaseColor, Vec4f(1, 1, 1, 1));

    // Three vertices with the cursor by the first: the closing edges in green, the last vertex
    // marked with size 12, three walls.
    pressAt(2.5f, 0.5f);
    pressAt(2.5f, 2.5f);
    moveTo(0.6f, 0.6f);
    // The cursor at (0.6, 0.6) is about 0.14 from the first vertex at (0.5, 0.5), which counts as
    // near and switches the overlay to its closing form.
    ASSERT_TRUE(tool->isNearFirstVertex());
    OverlayBuild closing = build();
    EXPECT_EQ(crop_overlay_count(closing.points, 12.0f), 2u);
    EXPECT_EQ(crop_overlay_count(closing.points, 8.0f), 6u);
    // Ten segments, so 20 vertices.
    EXPECT_EQ(closing.lines.size(), 2u * (3 + 1 + 6));
    for (const RenderVertex& v : closing.lines) EXPECT_EQ(v.color, overlayColor(9, 1.0f));
    // Three walls of two triangles; the third is the closing one from the last vertex back to the
    // first.
    EXPECT_EQ(closing.shadeMesh.mesh.n_faces(), 6u);

    OverlayBuild dispatched;
    // The dispatcher has to find the right builder from the tool pointer and report success; the
    // equal line count shows that it drew the same phase.
    EXPECT_TRUE(buildOverlayForTool(dispatched, tool.get()));
    EXPECT_EQ(dispatched.lines.size(), closing.lines.size());
}

TEST_F(CropOverlayTest, ClosedLoopWallsFaceOutEitherWay)
{
    const std::vector<Vec2f> square = {Vec2f(0.5f, 0.5f), Vec2f(2.5f, 0.5f), Vec2f(2.5f, 2.5f), Vec2f(0.5f, 2.5f)};
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        make();
        std::vector<Vec2f> order = square;
        // Reversing the list keeps the same square but changes its winding, so wall normals taken
        // straight from the drawing order would face in for one of the two runs.
        if (reversed) std::reverse(order.begin(), order.end());
        for (const Vec2f& p : order) pressAt(p[0], p[1]);
        // A press 0.1 beside the first vertex closes the loop instead of adding a fifth vertex;
        // the eight faces below confirm four walls.
        pressAt(order[0][0] + 0.1f, order[0][1]);
        ASSERT_TRUE(tool->cropped());
        EXPECT_EQ(tool->isCounterClockwise(), !reversed);
        // Takes the cursor far from the square, since being near the first vertex changes what the
        // overlay draws.
        moveTo(8.0f, 8.0f);
        const OverlayBuild b = build();
        const TriMeshd& walls = b.shadeMesh.mesh;
        ASSERT_EQ(walls.n_faces(), 8u) << "four walls of two triangles";
        EXPECT_EQ(b.lines.size(), 2u * (1 + 4 * 3));
        for (const auto& face : walls.faces()) {
            Vec3d centre(0, 0, 0);
            for (const auto& v : walls.fv_range(face)) centre += walls.point(v);
            centre /= 3.0;
            // Points from the square's axis at (1.5, 1.5) to the triangle, with z cancelled. On
            // the wall x = 2.5 the x part is 1, so an outward normal gives a dot product of 1 and
            // an inward one -1, on either side of the 0.5 limit.
            const Vec3d out = centre - Vec3d(1.5, 1.5, centre[2]);
            // On OpenMesh vectors the | operator is the dot product.
            EXPECT_GT(walls.normal(face) | out, 0.5) << "a wall faces out";
            EXPECT_NEAR(walls.normal(face)[2], 0.0, 1e-9);
        }
    }
}

namespace Xol::CleanupTest {
namespace {

// Every segment vertex of the lasso lies at NDC depth 0.1 over the given viewport points.
std::size_t cleanup_overlay_segments(const OverlayBuild& b)
{
    return b.lines.size() / 2;
}

}  // namespace

TEST(CleanupOverlay, LassoSphereAndFlatRegionModes)
{
    Rig rig;
    Cleanup& tool = rig.make();
    const Vec4f red = overlayColor(5, 1.0f), green = overlayColor(9, 1.0f);

    // Lasso: nothing without positions; one click and the cursor give two points, two segments.
    OverlayBuild empty;
    // No mode has been set, so this relies on the tool starting in lasso mode.
    buildToolOverlay(empty, tool);
    EXPECT_TRUE(empty.lines.empty());
    const Vec2f a = rig.at(Vec3f(0.2f, 0.2f, 0.0f)), c = rig.at(Vec3f(0.8f, 0.6f, 0.0f));
    rig.click(a);
    rig.driver.move(c[0], c[1]);
    OverlayBuild lasso;
    buildToolOverlay(lasso, tool);
    // The click and the cursor are two points, and the closed outline runs from one to the other
    // and back.
    ASSERT_EQ(cleanup_overlay_segments(lasso), 2u);
    EXPECT_EQ(lasso.lines[0].color, red);
    EXPECT_FLOAT_EQ(lasso.lines[0].size, 2.0f);
    // The outline is made of screen positions, so the expected world points are unprojected at the
    // overlay's depth of 0.1 rather than taken from the cloud points under the cursor.
    EXPECT_NEAR((lasso.lines[0].position - screen_to_world(rig.view, a[0], a[1], 0.1f)).norm(), 0.0f, 1e-4f);
    EXPECT_NEAR((lasso.lines[1].position - screen_to_world(rig.view, c[0], c[1], 0.1f)).norm(), 0.0f, 1e-4f);
    EXPECT_EQ(lasso.lines[3].position, lasso.lines[0].position) << "closed";
    EXPECT_FLOAT_EQ(lasso.depthOffsets.lines, 0.0f);
    // The cursor stays in place and only the modifier changes, so the new colour comes from Shift
    // alone.
    rig.driver.move(c[0], c[1], Qt::ShiftModifier);
    OverlayBuild shifted;
    buildToolOverlay(shifted, tool);
    ASSERT_FALSE(shifted.lines.empty());
    EXPECT_EQ(shifted.lines[0].color, green) << "Shift unselects: green";

    // Sphere: red (green with Shift) at the cursor's point with the radius; none off the cloud.
    struct Row
    {
        const char* name;
        int mode;
        Qt::KeyboardModifiers mods;
        bool onCloud;
        // Read just for rows that show a sphere; the loop moves on before the comparison in the
        // others, so their value does not matter.
        Vec4f color;
    };
    const Row rows[] = {
        {"sphere", Cleanup::SphereMode, Qt::NoModifier, true, overlayColor(5, 0.6f)},
        {"sphere with Shift", Cleanup::SphereMode, Qt::ShiftModifier, true, overlayColor(9, 0.6f)},
        {"sphere with the cursor off the cloud", Cleanup::SphereMode, Qt::NoModifier, false, Vec4f()},
        {"step removal: always green", Cleanup::RemoveStepsMode, Qt::NoModifier, true, overlayColor(9, 0.6f)},
        {"flat regions: nothing", Cleanup::FlatRegionMode, Qt::NoModifier, true, Vec4f()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same tool passes through all rows, after the lasso click above, so the check for
        // empty lines also shows that the unfinished lasso is not drawn in another mode.
        tool.slotSetSelectionMode(row.mode);
        const Vec2f p = rig.at(Vec3f(0.5f, 0.5f, 0.0f));
        rig.driver.move(p[0], p[1], row.mods);
        // The pick image covers the whole view: the cursor leaves the cloud by leaving the view.
        if (!row.onCloud) tool.slotInvalidateMousePosition();
        OverlayBuild b;
        buildToolOverlay(b, tool);
        EXPECT_TRUE(b.lines.empty() && b.points.empty() && b.solidPlanes.empty() && !b.shadeMesh.set);
        const bool sphere = row.onCloud && row.mode != Cleanup::FlatRegionMode;
        EXPECT_EQ(b.cursorSphere.visible, sphere);
        if (!sphere) continue;
        EXPECT_TRUE(b.cursorSphere.colored);
        EXPECT_EQ(b.cursorSphere.color, row.color);
        EXPECT_FLOAT_EQ(b.cursorSphere.scale, float(tool.radius()));
        // The sphere sits on the picked cloud point, not on the unprojected cursor position that
        // the lasso uses.
        EXPECT_EQ(b.cursorSphere.position, tool.currentClick().point);
    }
}

TEST(CleanupOverlay, PlaneModeQuadShadeAndNormalLine)
{
    Rig rig;
    Cleanup& tool = rig.make();
    tool.slotSetSelectionMode(Cleanup::PlaneMode);
    tool.setRadius(0.15);
    const Vec2f p = rig.at(Vec3f(0.5f, 0.5f, 0.0f));
    rig.driver.move(p[0], p[1]);
    OverlayBuild before;
    buildToolOverlay(before, tool);
    EXPECT_TRUE(before.solidPlanes.empty());
    EXPECT_TRUE(before.cursorSphere.visible) << "only the green sphere before a fit";
    EXPECT_EQ(before.cursorSphere.color, overlayColor(9, 0.6f));

    rig.click(p);
    ASSERT_TRUE(tool.cuttingPlane().valid);
    OverlayBuild fitted;
    buildToolOverlay(fitted, tool);
    ASSERT_EQ(fitted.solidPlanes.size(), 1u);
    EXPECT_FALSE(fitted.shadeMesh.set);

    // Control moves the plane: the quad and the sphere go, the shade square and the normal line come.
    rig.driver.move(p[0], p[1] - 0.03f, Qt::ControlModifier);
    ASSERT_TRUE(tool.cuttingPlane().moved);
    OverlayBuild moved;
    buildToolOverlay(moved, tool);
    EXPECT_TRUE(moved.solidPlanes.empty());
    EXPECT_FALSE(moved.cursorSphere.visible);
    ASSERT_TRUE(moved.shadeMesh.set);
    EXPECT_EQ(moved.shadeMesh.baseColor, overlayColor(5, 1.0f));
    ASSERT_EQ(moved.lines.size(), 2u);
    EXPECT_EQ(moved.lines[0].color, overlayColor(0, 0.6f));
    EXPECT_FLOAT_EQ(moved.lines[0].size, 4.0f);
    EXPECT_FLOAT_EQ(moved.lines[1].size, 6.0f);
    // The normal line has a fixed length of 40 and different sizes at its ends, 4 and 6.
    EXPECT_NEAR((moved.lines[0].position - moved.lines[1].position).norm(), 40.0f, 1e-3f);

    // Without Control the quad is back beside the (Shift: green) shade square.
    rig.driver.move(p[0], p[1] - 0.03f, Qt::ShiftModifier);
    OverlayBuild shift;
    buildToolOverlay(shift, tool);
    EXPECT_EQ(shift.solidPlanes.size(), 1u);
    EXPECT_TRUE(shift.lines.empty());
    EXPECT_EQ(shift.shadeMesh.baseColor, overlayColor(9, 1.0f));

    OverlayBuild dispatched;
    EXPECT_TRUE(buildOverlayForTool(dispatched, &tool));
}

TEST(CleanupOverlay, ExtrudedPolygonAndOcclusionModes)
{
    {
        Rig rig(true);
        Cleanup& tool = rig.make();
        tool.slotSetSelectionMode(Cleanup::ExtrudedPolygonMode);
        rig.click(rig.at(Vec3f(0.1f, 0.1f, 0.0f)));
        rig.click(rig.at(Vec3f(0.9f, 0.1f, 0.0f)));
        // The double click supplies the third corner and closes the polygon, so the outlines
        // counted below have three segments.
        rig.doubleClick(rig.at(Vec3f(0.5f, 0.9f, 0.0f)));
        ASSERT_TRUE(tool.polygon_closed());
        const Vec2f c = rig.at(Vec3f(0.5f, 0.4f, 0.0f));
        rig.driver.move(c[0], c[1] - 0.02f, Qt::ControlModifier);
        ASSERT_TRUE(tool.firstOffsetSet());
        OverlayBuild offset;
        buildToolOverlay(offset, tool);
        ASSERT_EQ(offset.lines.size(), 2u + 2u * 3u) << "the normal line, then the moved outline";
        ASSERT_TRUE(offset.shadeMesh.set);
        // The offset is signed along the base normal. The polygon lies in a plane of constant z,
        // so the normal's z part carries the direction: an offset of 0.1 with a normal of z = -1
        // lowers the outline by 0.1.
        const Vec3f shift(0.0f, 0.0f, float(tool.firstOffset() * tool.baseNormal()[2]));
        // Vertices 0 and 1 belong to the normal line, so the moved outline begins at index 2.
        EXPECT_NEAR((offset.lines[2].position - (tool.extrusionPolygon().points[0] + shift)).norm(), 0.0f, 1e-5f);

        // Accepted, no height yet: the outline alone.
        ASSERT_TRUE(rig.driver.key(Qt::Key_Return));
        ASSERT_TRUE(tool.extruding());
        // A move without Control leaves the height unset, so just the accepted outline is drawn.
        rig.driver.move(c[0], c[1] - 0.02f);
        OverlayBuild accepted;
        buildToolOverlay(accepted, tool);
        EXPECT_EQ(accepted.lines.size(), 2u * 3u);
        EXPECT_FALSE(accepted.shadeMesh.set);

        // With a height: the top outline and the verticals, and the shade square at the top.
        rig.driver.move(c[0], 0.25f, Qt::ControlModifier);
        ASSERT_TRUE(tool.depthSet());
        // Repeats the position without Control, which takes the normal line out of the count:
        // three segments for the base outline and six for the top outline and the verticals make
        // 18 vertices.
        rig.driver.move(c[0], 0.25f);
        OverlayBuild prism;
        buildToolOverlay(prism, tool);
        EXPECT_EQ(prism.lines.size(), 2u * (3u + 6u));
        ASSERT_TRUE(prism.shadeMesh.set);
    }
    {
        Rig rig(true);
        Cleanup& tool = rig.make();
        tool.slotSetSelectionMode(Cleanup::OcclusionPolygonMode);
        tool.setRadius(0.15);
        // The line of sight before any plane.
        const Vec2f p = rig.at(Vec3f(0.4f, 0.4f, 0.0f));
        // With Control but no plane fitted yet there is nothing to move, so the tool previews the
        // line of sight instead, as one segment with both ends marked.
        rig.driver.move(p[0], p[1], Qt::ControlModifier);
        ASSERT_TRUE(tool.lineOfSightPreview());
        OverlayBuild sight;
        buildToolOverlay(sight, tool);
        ASSERT_EQ(sight.lines.size(), 2u);
        EXPECT_EQ(sight.lines[0].color, overlayColor(5, 0.6f));
        ASSERT_EQ(sight.points.size(), 2u);
        EXPECT_FLOAT_EQ(sight.points[0].size, 8.0f);

        // A plane moved: red shade; accepted: grey shade and the red polygon outline.
        rig.click(rig.at(Vec3f(0.3f, 0.3f, 0.0f)));
        rig.driver.move(p[0], p[1] - 0.03f, Qt::ControlModifier);
        OverlayBuild moved;
        buildToolOverlay(moved, tool);
        ASSERT_TRUE(moved.shadeMesh.set);
        EXPECT_EQ(moved.shadeMesh.baseColor, overlayColor(5, 1.0f));
        EXPECT_EQ(moved.lines.size(), 2u) << "the normal line with Control";
        // A press and release with Control, with no move between them, accepts the moved plane.
        // Without it the next click would not start the polygon.
        rig.driver.press(Qt::ControlModifier);
        rig.driver.release(Qt::ControlModifier);
        ASSERT_TRUE(tool.occlusionPlaneAccepted());
        rig.click(rig.at(Vec3f(0.2f, 0.2f, 0.0f)));
        const Vec2f q = rig.at(Vec3f(0.8f, 0.2f, 0.0f));
        // The hover stands in for the second corner, so the outline runs there and back: two
        // segments, four vertices.
        rig.driver.move(q[0], q[1]);
        OverlayBuild drawing;
        buildToolOverlay(drawing, tool);
        ASSERT_TRUE(drawing.shadeMesh.set);
        EXPECT_EQ(drawing.shadeMesh.baseColor, Vec4f(0.8f, 0.8f, 0.8f, 1.0f));
        EXPECT_EQ(drawing.lines.size(), 2u * 2u) << "pending click and cursor: a two-point outline";
        for (const RenderVertex& v : drawing.lines) EXPECT_EQ(v.color, overlayColor(5, 1.0f));
        // The plane's quad is gone once the plane is accepted; the grey shade alone marks it while
        // the polygon is drawn.
        EXPECT_TRUE(drawing.solidPlanes.empty());
    }
}

}  // namespace Xol::CleanupTest

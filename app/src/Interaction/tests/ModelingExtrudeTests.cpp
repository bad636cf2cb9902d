// The extrude tool on two surfaces in the plane z = 0: S = [0, 1]^2 and H = [3, 7] x [0, 4] with
// the hole [4, 5] x [1, 2]. The cloud holds a ceiling region at z = 2 far away and, elsewhere,
// two regions around one spot. Scripted hovers, clicks, keys and slots against the selected
// polygon, the candidate and accepted planes, the status display and the extrusion result.
#include "Interaction/ModelingExtrude.h"

#include "Data/SurfaceElementMap.h"
#include "Interaction/BoundaryKey.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/OverlayBuild.h"
#include "Interaction/SplatCloudPickingObject.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/ToolOverlays.h"
#include "Interaction/ToolServices.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/PlanePickingObject.h"
#include "Interaction/testing/RegionGraphFixture.h"
#include "Interaction/testing/ToolDriver.h"
#include "ModelingToolScene.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// The pick images, the cameras and the driver share this size, so the cursor position (0.5, 0.5)
// means the same spot in each of them.
constexpr int kExtrudeW = 160, kExtrudeH = 120;

// Returns the largest z over the vertices of the given polygons. Without vertices it returns -1e9,
// so a comparison with a real height fails instead of passing by chance.
double extrude_top_height(const std::vector<ModelingExtrude::Polygon>& polygons)
{
    double top = -1e9;
    for (const auto& p : polygons)
        for (const ConstraintVertex& v : p) top = std::max(top, v.position[2]);
    return top;
}

// Holds the scene that a tool under test points into. The constructor builds the surfaces and the
// cloud but no tool; a test calls make() for that, and may call it again to start over with a new
// tool on the same scene.
class ExtrudeToolTest : public ::testing::Test
{
protected:
    // Cloud points: the ceiling region (z = 2, facing down) and the spot with two regions.
    static constexpr int kCeiling = 0, kTwoRegions = 100;

    // The order matters: the elements exist before the boundary tree is built from them, and the
    // clusters are in the cloud before its kd-tree is built.
    ExtrudeToolTest()
    {
        // The recording sink lets a test read what the tool reports. The former sink is kept so
        // that the destructor can put it back.
        previousDiag = set_diag(sink);
        idS = add_surface_element(elements, {rectangle_records(0, 0, 1, 1)});
        // The records become boundaries in the order given: the outline of H is boundary 0 and its
        // hole is boundary 1, the index the tests use in boundary_key(idH, 1).
        idH = add_surface_element(elements, {rectangle_records(3, 0, 7, 4), rectangle_records(4, 1, 5, 2)});
        tree.build_edge_kd_tree(&elements.elements());
        surfacePicking.set_boundary_tree(&tree);
        surfacePicking.resize(kExtrudeW, kExtrudeH);
        for (int id : {idS, idH})
            surfacePicking.add_object(std::make_shared<PlanePickingObject>(Vec3f(0, 0, 0), Vec3f(0, 0, 1)), id);

        // Regions 1 and 2 share a position and differ in their unit normals, (0, 0, -1) and (0,
        // 0.6, -0.8). The labels passed with the clusters below follow the order in which the
        // regions are added here.
        graph.add_region(Vec3d(20, 0, 2), Vec3d(0, 0, -1));
        graph.add_region(Vec3d(30, 0, 2), Vec3d(0, 0, -1));
        graph.add_region(Vec3d(30, 0, 2), Vec3d(0, 0.6, -0.8));
        add_labelled_cluster(cloud, &graph, 0, Vec3f(20, 0, 2), Vec3f(0, 0, -1), 100);
        add_labelled_cluster(cloud, &graph, 1, Vec3f(30, 0, 2), Vec3f(0, 0, -1), 100);
        add_labelled_cluster(cloud, &graph, 2, Vec3f(30, 0, 2), Vec3f(0, 0.6f, -0.8f), 100);
        cloud.build_kdtree(10);
        cloudPicking.picking().add_object(std::make_shared<SplatCloudPickingObject>(&cloud), 0);
    }
    ~ExtrudeToolTest() override
    {
        // The sink and the settings are reached through free functions and outlive the fixture, so
        // both are put back here lest one test influence the next.
        set_diag(previousDiag);
        interactionSettings().remove("RegionPicker.radius");
    }

    void make()
    {
        // The driver keeps a raw pointer. It has to let go of the old tool first, because the
        // assignment below destroys that tool.
        driver.setTool(nullptr);
        tool = std::make_unique<ModelingExtrude>(&view, &surfacePicking, &elements, &cloud, &graph,
                                                 &cloudPicking.picking(), &panel);
        // Counts the accept signals. The connection belongs to this tool and goes away with it,
        // while the counter itself is not reset by a further make().
        QObject::connect(tool.get(), &ModelingExtrude::signalExtrusionAccept, [this] { ++accepts; });
        driver.setTool(tool.get());
    }

    // Looks straight down at (x, y) over surface `under` (-1: nothing) and moves the cursor
    // to the middle of the viewport.
    void hover(double x, double y, int under, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The camera stands 5 above (x, y) and looks at (x, y, 0), so the middle of the viewport
        // shows exactly that point. The view is assigned in place because the tool holds its
        // address.
        view = camera_view_state(Vec3d(x, y, 5), Vec3d(x, y, 0), Vec3d(0, 1, 0), 40.0, kExtrudeW, kExtrudeH);
        fill_pick_images(surfacePicking, under);
        // Clears the cloud image as well; otherwise a region left by hoverCloud() could still be
        // offered as a plane.
        fill_pick_images(cloudPicking.picking(), -1);
        driver.move(0.5f, 0.5f, mods);
    }
    // Moves before pressing, so a typed height or a candidate from an earlier position does not
    // survive into the press. Use pressHere() to act on the present candidate.
    void click(double x, double y, int under)
    {
        hover(x, y, under);
        driver.press();
        driver.release();
    }
    // Looks down at cloud point `index` and moves the cursor onto it.
    void hoverCloud(int index)
    {
        // No surface lies under the cursor here, which leaves the cloud as the sole source of a
        // pick.
        fill_pick_images(surfacePicking, -1);
        const Vec2f at = look_down_at_cloud_point(view, cloudPicking, cloud, index);
        driver.move(at[0], at[1]);
    }
    // A left click where the cursor is.
    void pressHere()
    {
        // Sends no move first. That matters after typing or after a construction plane was set,
        // since a move replaces the candidate.
        driver.press();
        driver.release();
    }
    void type(const char* text)
    {
        // Works because Qt numbers Key_0 to Key_9 consecutively: "1.5" becomes Key_1, Key_Period,
        // Key_5. Other characters have no mapping, so Enter is sent separately as Key_Return.
        for (const char* c = text; *c; ++c) driver.key(*c == '.' ? Qt::Key_Period : Qt::Key_0 + (*c - '0'));
    }
    // The z of the plane's reference point. It identifies a plane in the scripts below, whose
    // expected planes are horizontal.
    static double height(const RegionPicker::ConstraintPtr& c) { return c->position()[2]; }

    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<Diag> previousDiag;
    SurfaceElementMap elements;
    SurfaceBoundaryTree tree;
    SurfaceElementPicking surfacePicking;
    PointData cloud;
    RegionGraphFixture graph;
    PickImageFixture cloudPicking{kExtrudeW, kExtrudeH};
    // Passed to the tool by address. Assigning a new view changes what the tool sees at its next
    // event, without any call to the tool.
    ViewState view;
    ToolPanelRecorder panel;
    ToolDriver driver{nullptr, kExtrudeW, kExtrudeH};
    // Declared after the scene, the view, the panel and the driver. Members are destroyed in
    // reverse order, so the tool goes before the objects it points to.
    std::unique_ptr<ModelingExtrude> tool;
    int accepts = 0;
    int idS = 0, idH = 0;
};

}  // namespace

// Before a polygon is selected the tool shows one hint, keeps its buttons hidden and leaves keys
// to others.
TEST_F(ExtrudeToolTest, ConstructionAsksForAPolygon)
{
    make();
    // The buttons exist from the start in this order; what changes later is their visibility.
    EXPECT_EQ(panel.hud.order(), (std::vector<std::string>{"button_reset", "button_accept",
                                                           "button_extrude_perpendicular", "button_flip_orientation"}));
    EXPECT_TRUE(panel.hudShown);
    for (const char* b : {"button_reset", "button_accept", "button_extrude_perpendicular", "button_flip_orientation"})
        EXPECT_FALSE(panel.visible(b)) << b;
    EXPECT_EQ(panel.hintTexts(), std::vector<QString>{"Select polygon to extrude"});
    EXPECT_EQ(tool->selectedBoundary(), kNoBoundaryKey);
    // The driver returns whether the tool consumed the key. False means that the key stays free
    // for other handlers.
    EXPECT_FALSE(driver.key(Qt::Key_1)) << "no keys without a polygon";
    EXPECT_FALSE(driver.key(Qt::Key_F));
    hover(0.5, 0.5, idS, Qt::ControlModifier);
    EXPECT_FALSE(tool->offsetDrag()) << "Ctrl before a polygon does nothing";
}

// Hovering offers the boundary nearest to the cursor, but an outline only where the element has no
// other boundary.
TEST_F(ExtrudeToolTest, HoverOffersSingleOuterBoundariesAndHoles)
{
    struct Row
    {
        const char* name;
        double x, y;
        char under;
        std::int64_t hovered;
    };
    make();
    // At (6.5, 3.5) the outline of H is 0.5 away and the hole about 2.1, so the outline is nearest
    // and is refused. At (4.5, 1.5) the hole is 0.5 away and the outline 1.5, so the hole is
    // offered.
    const std::vector<Row> rows = {
        {"inside a lone outline", 0.5, 0.5, 'S', boundary_key(idS, 0)},
        {"the outline of an element with holes", 6.5, 3.5, 'H', kNoBoundaryKey},
        {"inside the hole", 4.5, 1.5, 'H', boundary_key(idH, 1)},
        {"empty space", 20, 20, '-', kNoBoundaryKey},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows use letters because the element ids are known only once the fixture has added
        // the elements.
        hover(row.x, row.y, row.under == 'S' ? idS : row.under == 'H' ? idH : -1);
        EXPECT_EQ(tool->hoveredBoundary(), row.hovered);
        OverlayBuild b;
        buildToolOverlay(b, *tool);
        // Both boundaries offered in the table are rectangles, hence four corner markers.
        EXPECT_EQ(b.points.size(), row.hovered == kNoBoundaryKey ? 0u : 4u);
        if (!b.points.empty()) {
            EXPECT_EQ(b.points[0].color, overlayColor(0, 0.7f));
            EXPECT_EQ(b.points[0].size, 12.0f);
            EXPECT_EQ(b.lines[0].size, 8.0f);
        }
        // A hovered boundary is outlined only; the shaded preview needs a selection.
        EXPECT_FALSE(b.shadeMesh.set);
    }
    // A click on empty space selects nothing.
    click(20, 20, -1);
    EXPECT_EQ(tool->selectedBoundary(), kNoBoundaryKey);
}

// Follows one extrusion from selection to reset: the first click selects and offers a plane, the
// second accepts it, and the buttons then report or discard the result.
TEST_F(ExtrudeToolTest, SelectionOffersTheFirstPlaneAndAClickAcceptsIt)
{
    make();
    click(0.5, 0.5, idS);
    ASSERT_EQ(tool->selectedBoundary(), boundary_key(idS, 0));
    EXPECT_TRUE(tool->flipAllowed());
    EXPECT_FALSE(elements.get_element(idS)->is_enabled()) << "every element is disabled while extruding";
    EXPECT_FALSE(elements.get_element(idH)->is_enabled());
    // The selecting click already leaves a plane to accept: the centre of the square lifted by 0.2
    // along +z.
    ASSERT_EQ(tool->candidates().size(), 1u);
    EXPECT_NEAR((tool->candidates()[0]->position() - Vec3d(0.5, 0.5, 0.2)).norm(), 0.0, 1e-9);
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"Select next plane for convex cut",
                                                       "Cut by offsetting polygon's regression plane"}));
    EXPECT_EQ(panel.bar.hints[1].modifier, 2);
    EXPECT_TRUE(panel.visible("button_reset"));
    EXPECT_TRUE(panel.visible("button_flip_orientation"));
    EXPECT_FALSE(panel.visible("button_accept")) << "no accepted plane yet";
    std::vector<ModelingExtrude::Polygon> polygons;
    std::int64_t key = 0;
    // A candidate alone gives no result; at least one plane has to be accepted.
    EXPECT_FALSE(tool->getExtrusionResult(polygons, key));

    // Clicks without moving. A move over empty space would drop the candidate and the click would
    // accept nothing.
    pressHere();
    ASSERT_EQ(tool->constraints().size(), 1u);
    EXPECT_TRUE(tool->candidates().empty());
    EXPECT_TRUE(panel.visible("button_accept"));
    ASSERT_TRUE(tool->getExtrusionResult(polygons, key));
    EXPECT_EQ(key, boundary_key(idS, 0));
    // A square extruded to one plane is closed by the base, the top and four sides.
    ASSERT_EQ(polygons.size(), 6u);
    for (const ConstraintVertex& v : polygons[0]) EXPECT_EQ(v.position[2], 0.0) << "the base first";
    EXPECT_NEAR(extrude_top_height(polygons), 0.2, 1e-9);
    int elementId = 0, boundaryIndex = 0;
    // This overload gives the same result with the key split into element id and boundary index.
    ASSERT_TRUE(tool->getExtrusionResult(polygons, elementId, boundaryIndex));
    EXPECT_EQ(elementId, idS);
    EXPECT_EQ(boundaryIndex, 0);

    ASSERT_TRUE(panel.click("button_accept"));
    EXPECT_EQ(accepts, 1);
    // Reset has to undo the disabling done by the selection, or the surfaces would stay disabled
    // after the extrusion.
    ASSERT_TRUE(panel.click("button_reset"));
    EXPECT_EQ(tool->selectedBoundary(), kNoBoundaryKey);
    EXPECT_TRUE(tool->constraints().empty());
    EXPECT_TRUE(elements.get_element(idS)->is_enabled());
    EXPECT_EQ(panel.hintTexts(), std::vector<QString>{"Select polygon to extrude"});
}

// Each script starts with S selected and the candidate at z = 0.2, then checks which planes are
// accepted and which is offered. An empty candidate list therefore also shows that this first
// candidate is gone.
TEST_F(ExtrudeToolTest, ScriptedPlaneSequences)
{
    // One step of a script after selecting S.
    enum Kind { Cloud, Empty, Press, Type, Slot, SlotAdd };
    // The defaults let a step name just what it needs: {Press} is complete, while {Slot, 0, "",
    // 0.7} fills the unused fields to reach z.
    struct Step
    {
        Kind kind;
        int cloudPoint = 0;
        const char* text = "";
        double z = 0.0;
    };
    struct Row
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<double> accepted;   // heights of the accepted planes
        std::vector<double> candidate;  // height of the candidate, if any
    };
    // Typed digits build up one number: "15" is the single candidate 15.0, not 1 followed by 5. In
    // the last row the cloud pick blocks the added plane at 0.9, so nothing is accepted and the
    // candidate stays at 2.0.
    const std::vector<Row> rows = {
        {"a cloud region under the cursor is the candidate", {{Cloud, kCeiling}}, {}, {2.0}},
        {"a click accepts it", {{Cloud, kCeiling}, {Press}}, {2.0}, {}},
        {"of two regions only the first stays a candidate", {{Cloud, kTwoRegions}}, {}, {2.0}},
        {"empty space offers nothing; a click accepts nothing", {{Empty}, {Press}}, {}, {}},
        {"a typed height is the candidate", {{Type, 0, "15"}}, {}, {15.0}},
        {"Enter accepts the typed height", {{Type, 0, "1.5"}, {Type, 0, "\n"}}, {1.5}, {}},
        {"a move discards a typed height", {{Type, 0, "3"}, {Empty}}, {}, {}},
        {"a construction plane as candidate", {{Slot, 0, "", 0.7}}, {}, {0.7}},
        {"an added construction plane is accepted", {{SlotAdd, 0, "", 0.9}}, {0.9}, {}},
        {"no construction plane is added while the cloud is picked", {{Cloud, kCeiling}, {SlotAdd, 0, "", 0.9}}, {}, {2.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new tool for each row, so no accepted plane carries over from the row before.
        make();
        click(0.5, 0.5, idS);
        for (const Step& s : row.steps) {
            switch (s.kind) {
            case Cloud: hoverCloud(s.cloudPoint); break;
            case Empty: hover(20, 20, -1); break;
            case Press: pressHere(); break;
            case Type:
                // A text of "\n" stands for the Enter key, which type() cannot translate.
                if (*s.text == '\n')
                    EXPECT_TRUE(driver.key(Qt::Key_Return));
                else
                    type(s.text);
                break;
            case Slot: tool->slotSetConstructionConstraintCandidate(Vec3d(0, 0, s.z), Vec3d(0, 0, 1)); break;
            case SlotAdd: tool->slotAddConstructionConstraint(Vec3d(0, 0, s.z), Vec3d(0, 0, 1)); break;
            }
        }
        // The heights are read before the final hover, since that move over empty space drops the
        // candidate.
        std::vector<double> accepted, candidate;
        for (const auto& c : tool->constraints()) accepted.push_back(height(c));
        for (const auto& c : tool->candidates()) candidate.push_back(height(c));
        // The sizes have to agree before the loop below indexes both lists with the same i.
        ASSERT_EQ(accepted.size(), row.accepted.size());
        for (std::size_t i = 0; i < accepted.size(); ++i) EXPECT_NEAR(accepted[i], row.accepted[i], 1e-6);
        ASSERT_EQ(candidate.size(), row.candidate.size());
        for (std::size_t i = 0; i < candidate.size(); ++i) EXPECT_NEAR(candidate[i], row.candidate[i], 1e-6);
        // An added construction plane refreshes the status display with the next move.
        hover(20, 20, -1);
        // The accept button depends on accepted planes; a candidate alone does not show it.
        EXPECT_EQ(panel.visible("button_accept"), !row.accepted.empty());
    }
}

// A typed height appears as an extra hint and vanishes with the next move, together with the
// candidate it made.
TEST_F(ExtrudeToolTest, TypedHeightShowsInTheStatusBar)
{
    make();
    click(0.5, 0.5, idS);
    type("1.5");
    EXPECT_TRUE(tool->offsetTyped());
    const FakeStatusBar::Hint* typed = panel.hintWithKey("Type extrusion height");
    // The lookup gives null when no such hint is shown, so this stops the test before the pointer
    // is used.
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->text.contains("1.5")) << typed->text.toStdString();
    EXPECT_EQ(typed->width, 36);
    EXPECT_EQ(typed->placement, 1);
    // The two hints shown after a selection, plus the typed height.
    EXPECT_EQ(panel.bar.hints.size(), 3u);
    hover(20, 20, -1);
    EXPECT_EQ(panel.hintWithKey("Type extrusion height"), nullptr);
}

// Flipping reverses the run of each resulting polygon but keeps the corner positions and the order
// of the polygons. It is available for the outline of S and refused for the hole of H.
TEST_F(ExtrudeToolTest, FlipOnlyForALoneOutline)
{
    std::vector<ModelingExtrude::Polygon> plain, flipped;
    std::int64_t key = 0;
    make();
    click(0.5, 0.5, idS);
    // Accepts the candidate at z = 0.2, because both results compared below need an accepted
    // plane.
    pressHere();
    ASSERT_TRUE(tool->getExtrusionResult(plain, key));
    EXPECT_TRUE(driver.key(Qt::Key_F));
    EXPECT_TRUE(tool->flipOrientation());
    EXPECT_TRUE(panel.checked["button_flip_orientation"]) << "the HUD button shows the flip";
    ASSERT_TRUE(tool->getExtrusionResult(flipped, key));
    ASSERT_EQ(plain.size(), flipped.size());
    for (std::size_t p = 0; p < plain.size(); ++p) {
        std::vector<Vec3d> a, b;
        for (const auto& v : plain[p]) a.push_back(v.position);
        for (const auto& v : flipped[p]) b.push_back(v.position);
        // With a = A B C D and b = A D C B, reversing gives B C D A. Finding A at index 3 and
        // rotating there gives A B C D, which equals a.
        std::reverse(b.begin(), b.end());
        // The same loop run the other way: equal up to the starting corner.
        ASSERT_EQ(a.size(), b.size());
        // The search compares coordinates exactly, so the flip may reorder the corners but must
        // not change their values.
        const auto start = std::find(b.begin(), b.end(), a[0]);
        ASSERT_NE(start, b.end());
        std::rotate(b.begin(), start, b.end());
        EXPECT_EQ(a, b) << "polygon " << p;
    }
    ASSERT_TRUE(panel.click("button_flip_orientation"));
    EXPECT_FALSE(tool->flipOrientation());
    // Turns the flip on again so that the reset below has something to clear.
    EXPECT_TRUE(driver.key(Qt::Key_F));
    tool->reset();
    EXPECT_FALSE(tool->flipOrientation()) << "reset unchecks the flip";
    EXPECT_FALSE(panel.checked["button_flip_orientation"]);

    // A hole of H: F is not the tool's.
    click(4.5, 1.5, idH);
    ASSERT_EQ(tool->selectedBoundary(), boundary_key(idH, 1));
    EXPECT_FALSE(tool->flipAllowed());
    // An unconsumed F leaves the key to other handlers, and the orientation stays as it was.
    EXPECT_FALSE(driver.key(Qt::Key_F));
    EXPECT_FALSE(tool->flipOrientation());
}

// While Ctrl is held, the cursor drags a plane parallel to the polygon along its normal, starting
// from a handle point; a click accepts it.
TEST_F(ExtrudeToolTest, ControlDragOffsetsThePolygonPlaneAlongItsNormal)
{
    make();
    click(0.5, 0.5, idS);
    // An oblique view of the square; the cursor over the middle sets the view ray.
    view = camera_view_state(Vec3d(0.5, -3, 3), Vec3d(0.5, 0.5, 0), Vec3d(0, 0, 1), 40.0, kExtrudeW, kExtrudeH);
    // Nothing is under the cursor in either image, so a candidate can come from the drag alone.
    fill_pick_images(surfacePicking, -1);
    fill_pick_images(cloudPicking.picking(), -1);
    driver.move(0.5f, 0.5f);
    ASSERT_TRUE(tool->rayValid());
    // Qt reports a modifier key's own press with that modifier toggled: this press holds Ctrl.
    driver.key(Qt::Key_Control);
    ASSERT_TRUE(tool->offsetDrag());
    const Vec3d handle = tool->handle();
    EXPECT_GT((handle - tool->planePoint()).norm(), 0.1) << "the handle lies where the ray passes an edge";
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    EXPECT_TRUE(std::any_of(sink->outLines.begin(), sink->outLines.end(),
                            [](const std::string& l) { return l.rfind("Found better handle: ", 0) == 0; }));

    // The cursor over the point 0.7 above the handle: the candidate plane passes through it.
    const Vec3d above = handle + Vec3d(0, 0, 0.7);
    // Projects the point back to a cursor position in the current view, the inverse of picking it.
    const Vec2f at = cloudPicking.seen_at(view, Vec3f(float(above[0]), float(above[1]), float(above[2])));
    driver.move(at[0], at[1], Qt::ControlModifier);
    ASSERT_EQ(tool->candidates().size(), 1u);
    // The height is recovered from a cursor position, hence the wide tolerance. The normal is that
    // of the polygon and is held to 1e-9.
    EXPECT_NEAR(tool->candidates()[0]->position()[2], above[2], 0.03);
    EXPECT_NEAR(tool->candidates()[0]->normal()[2], 1.0, 1e-9);
    const FakeStatusBar::Hint* shown = panel.hintWithKey("Type extrusion height");
    ASSERT_NE(shown, nullptr) << "the dragged offset is shown";
    // Overlay in drag mode: a marker instead of the sphere.
    tool->setMousePosition3D(Vec3f(0.5f, 0.5f, 0.7f), true);
    OverlayBuild b;
    buildToolOverlay(b, *tool);
    EXPECT_FALSE(b.cursorSphere.visible);
    EXPECT_EQ(b.points.back().color, overlayColor(5, 0.8f));

    pressHere();
    ASSERT_EQ(tool->constraints().size(), 1u);
    // The Qt rule above works the other way here: a release that carries the Ctrl flag counts as
    // Ctrl no longer held.
    driver.keyRelease(Qt::Key_Control, Qt::ControlModifier);
    // The same spot without Ctrl: the drag ends, and as both images are empty no other candidate
    // takes its place.
    driver.move(at[0], at[1]);
    EXPECT_FALSE(tool->offsetDrag()) << "releasing Ctrl ends the drag";
    EXPECT_TRUE(tool->candidates().empty());
}

// Counts how often the solid is computed. A build is due when the planes or the direction mode
// change, not when the cursor moves or the overlay is drawn again.
TEST_F(ExtrudeToolTest, SolidIsBuiltOncePerInput)
{
    make();
    click(0.5, 0.5, idS);
    pressHere();  // accepts z = 0.2
    hover(20, 20, -1);
    // Later counts are compared with this value, so the test does not depend on how many builds
    // selecting and accepting took.
    const int afterFirst = tool->solidBuilds();
    OverlayBuild b;
    buildToolOverlay(b, *tool);
    hover(21, 20, -1);
    buildToolOverlay(b, *tool);
    EXPECT_EQ(tool->solidBuilds(), afterFirst) << "status, accept and preview share the unchanged solid";

    tool->slotSetConstructionConstraintCandidate(Vec3d(0, 0, 0.1), Vec3d(0, 0.3, 1));
    buildToolOverlay(b, *tool);
    EXPECT_EQ(tool->solidBuilds(), afterFirst + 1) << "a new candidate: one build for the preview";
    buildToolOverlay(b, *tool);
    EXPECT_EQ(tool->solidBuilds(), afterFirst + 1);
    // The normal stays and the position moves from 0.1 to 0.12, so comparing normals alone would
    // miss the change.
    tool->slotSetConstructionConstraintCandidate(Vec3d(0, 0, 0.12), Vec3d(0, 0.3, 1));
    buildToolOverlay(b, *tool);
    EXPECT_EQ(tool->solidBuilds(), afterFirst + 2) << "the candidate moved";
    // The move drops the candidate. The status display then needs the solid of the accepted plane,
    // which must still be there although a candidate's solid was built later.
    hover(22, 20, -1);
    EXPECT_EQ(tool->solidBuilds(), afterFirst + 2) << "moving candidates keep the accepted planes' solid";
    ASSERT_TRUE(panel.click("button_extrude_perpendicular"));
    EXPECT_TRUE(tool->perpendicular());
    EXPECT_TRUE(panel.checked["button_extrude_perpendicular"]);
    // Just a lower bound, since the number of builds caused by the button is not fixed here.
    EXPECT_GT(tool->solidBuilds(), afterFirst + 2) << "the perpendicular button changes the input";
}

// Checks the drawn geometry of one extrusion, what remains when a candidate gives no solid, and
// what is left without any plane.
TEST_F(ExtrudeToolTest, OverlayShowsPlanesPreviewAndArrow)
{
    make();
    click(0.5, 0.5, idS);
    // Selected, candidate at z = 0.2: a preview box up to the candidate.
    tool->setMousePosition3D(Vec3f(0.5f, 0.5f, 0.0f), true);
    OverlayBuild b;
    buildToolOverlay(b, *tool);
    EXPECT_EQ(b.solidPlanes.size(), 1u) << "the candidate is a construction plane";
    ASSERT_TRUE(b.shadeMesh.set);
    // A box has 8 corners, and its 6 quads split into 12 triangles.
    EXPECT_EQ(b.shadeMesh.mesh.n_vertices(), 8u);
    EXPECT_EQ(b.shadeMesh.mesh.n_faces(), 12u);
    EXPECT_EQ(b.shadeMesh.baseColor, Vec4f(0.25f, 0.25f, 0.25f, 1.0f));
    EXPECT_EQ(b.shadeMesh.secondaryBaseColor, Vec4f(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(b.shadeMesh.depthOffset, 0.055f);
    EXPECT_FLOAT_EQ(b.depthOffsets.solidPlanes, 0.05f);
    // Six quads: 24 corner markers; the four vertical edges join a base vertex extruded along
    // the normal (no "ln") to its top vertex: palette entry 11, twice per side polygon.
    EXPECT_EQ(b.points.size(), 24u);
    int perpendicular = 0;
    // Two consecutive entries form one segment, so stepping by 2 looks at each segment once. Four
    // vertical edges, each shared by two side polygons, give 8.
    for (std::size_t i = 0; i < b.lines.size(); i += 2)
        if (b.lines[i].color == overlayColor(11, 0.7f)) ++perpendicular;
    EXPECT_EQ(perpendicular, 8);
    ASSERT_EQ(b.plainLines.size(), 4u) << "shaft and head of the arrow";
    // Entries 0 and 1 are the shaft, 2 and 3 the head. The head narrows from 20 to 1, and its tip
    // lies 0.4 from the start of the shaft.
    EXPECT_EQ(b.plainLines[2].size, 20.0f);
    EXPECT_EQ(b.plainLines[3].size, 1.0f);
    EXPECT_NEAR((b.plainLines[3].position - b.plainLines[0].position).norm(), 0.4f, 1e-5f);
    EXPECT_TRUE(b.cursorSphere.visible);

    // A candidate parallel to the extrusion gives no solid: the previous preview stays.
    tool->slotSetConstructionConstraintCandidate(Vec3d(5, 0, 0), Vec3d(1, 0, 0));
    // A fresh build target: the 8 vertices found in it must come from the tool's kept preview, not
    // from the earlier overlay.
    OverlayBuild kept;
    buildToolOverlay(kept, *tool);
    EXPECT_EQ(kept.shadeMesh.mesh.n_vertices(), 8u);
    std::vector<ModelingExtrude::Polygon> polygons;
    std::int64_t key = 0;
    EXPECT_FALSE(tool->getExtrusionResult(polygons, key));
    EXPECT_FALSE(panel.visible("button_accept"));

    // Without any plane: nothing but the cursor sphere.
    hover(20, 20, -1);
    OverlayBuild none;
    buildToolOverlay(none, *tool);
    EXPECT_TRUE(none.planes.empty() && none.solidPlanes.empty());
    EXPECT_FALSE(none.shadeMesh.set);
    EXPECT_TRUE(none.points.empty());

    // The viewer's dispatch finds the builder.
    tool->reset();
    // Selecting again brings back the candidate at z = 0.2, which gives the dispatched builder a
    // preview to draw.
    click(0.5, 0.5, idS);
    OverlayBuild dispatched;
    ASSERT_TRUE(buildOverlayForTool(dispatched, tool.get()));
    EXPECT_TRUE(dispatched.shadeMesh.set);
}

// The polygon drawing tool: the orientation table (a square drawn both ways, seen from above
// and below, with corners of three planes and without, flipped), the vertex refusal table,
// the duplicated-point question (also when the tool is deleted while it is asked), the fixed
// and rolling planes, the keys and the HUD.
#include "Interaction/ModelingPolygonDefine.h"

#include "Geometry/Polygon3D.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/ToolFakes.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cmath>
#include <memory>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// The floor square of a 2 x 2 x 3 room; corners with three planes carry the floor and the
// two walls through them, each given by the centroid of its region.
ConstraintVertex polygon_test_corner(double x, double y, bool threePlanes)
{
    // The vertex lies on the floor, z = 0, and starts without constraint planes. A corner returned
    // at the next line therefore counts as a free point.
    ConstraintVertex v(Vec3d(x, y, 0.0));
    if (!threePlanes) return v;
    // Normals and points are parallel lists: entry i of each describes the same plane. The signs
    // turn the walls into the room: corner (0, 0) gets (1, 0, 0) and (0, 1, 0), corner (2, 2) gets
    // (-1, 0, 0) and (0, -1, 0).
    v.constraint_normals = {Vec3d(0, 0, 1), Vec3d(x < 1 ? 1 : -1, 0, 0), Vec3d(0, y < 1 ? 1 : -1, 0)};
    // The wall centroids sit at half the room's height of 3, hence z = 1.5. For corner (2, 0) they
    // are (2, 1, 1.5) and (1, 0, 1.5), both above the floor centroid (1, 1, 0).
    v.constraint_points = {Vec3d(1, 1, 0), Vec3d(x, 1, 1.5), Vec3d(1, y, 1.5)};
    return v;
}

// Fits a plane through the bare positions and returns its normal. Constraint planes are not passed
// on, so for the same four corners it is the vertex order that can turn the sign, which is what
// the orientation tests read.
Vec3d polygon_test_normal(const ConstraintVertexVec& vertices)
{
    Polygon3D p;
    for (const ConstraintVertex& v : vertices)
        p.add_point(Vec3f(float(v.position[0]), float(v.position[1]), float(v.position[2])));
    // The normal starts at zero, so a fit that left it untouched would match neither +1 nor -1 in
    // the tests.
    Vec3d c, n(0, 0, 0);
    p.get_plane(c, n);
    return n;
}

// Drives the tool through its signals, slots and keys and collects each finished polygon. The view
// and the panel are declared before the tool because it is given pointers to both: members are
// destroyed in reverse order, so the tool goes first.
class PolygonToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both setters hand back what was installed before. That is kept so TearDown can restore
        // it, since the diagnostic sink and the dialog provider outlive a single test.
        previousDiag = set_diag(sink);
        previousDialogs = set_dialog_provider(dialogs);
    }
    void TearDown() override
    {
        set_diag(previousDiag);
        set_dialog_provider(previousDialogs);
        // The radius lives in the shared settings, so a value stored during one test would
        // otherwise be there for the next.
        interactionSettings().remove("RegionPicker.radius");
    }
    // Replaces the tool with a fresh one, so a test can call it once per table row. The finished
    // polygons and the recorded error lines belong to the fixture and are not cleared here.
    void make(bool fromAbove = true)
    {
        // The camera sits 10 above or below the centre of the square and looks at it. The view is
        // assigned in place, so its address stays the one the tool gets. Up is the y axis because
        // z would be parallel to the viewing direction.
        view = camera_view_state(Vec3d(1, 1, fromAbove ? 10 : -10), Vec3d(1, 1, 0), Vec3d(0, 1, 0), 60.0, 320, 240);
        tool = std::make_unique<ModelingPolygonDefine>(&view, nullptr, nullptr, nullptr, &panel);
        // The lambda has no receiver object, so the connection lasts as long as the tool that
        // sends. Each emission is stored as a copy, which outlives the tool's own list.
        QObject::connect(tool.get(), &ModelingPolygonDefine::signalPolygonFinished,
                         [this](const ConstraintVertexVec& v) { finished.push_back(v); });
    }
    // Emits the tool's own signal from outside, as if a corner had just been picked. This feeds
    // exact positions and planes in without a mouse position or a pick image.
    void add(const ConstraintVertex& v) { emit tool->signalCornerSet(v); }

    ViewState view;
    ToolPanelRecorder panel;
    std::shared_ptr<RecordingDiag> sink = std::make_shared<RecordingDiag>();
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<Diag> previousDiag;
    std::shared_ptr<DialogProvider> previousDialogs;
    std::unique_ptr<ModelingPolygonDefine> tool;
    std::vector<ConstraintVertexVec> finished;
};

}  // namespace

TEST_F(PolygonToolTest, OrientationTable)
{
    struct Row
    {
        bool counterClockwise, fromAbove, threePlanes, flip;
        double expectedZ;  // sign of the emitted polygon's normal
    };
    // Each corner type is drawn in both directions and seen from both sides. For example, a free
    // square drawn clockwise and seen from above would point down as drawn, but is expected to
    // face the viewer at +1; with the camera below, the same square gives -1.
    const Row rows[] = {
        // Corners of three planes vote: the floor faces the room (the walls' centroids lie
        // above it), whatever the drawing direction and the view.
        {true, true, true, false, 1.0},   {false, true, true, false, 1.0},
        {true, false, true, false, 1.0},  {false, false, true, false, 1.0},
        {true, true, true, true, -1.0},   {false, false, true, true, -1.0},
        // Free points: the polygon faces the viewer.
        {true, true, false, false, 1.0},  {false, true, false, false, 1.0},
        {true, false, false, false, -1.0}, {false, false, false, false, -1.0},
        {true, true, false, true, -1.0},  {false, false, false, true, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "ccw " << row.counterClockwise << " above " << row.fromAbove << " planes "
                                        << row.threePlanes << " flip " << row.flip);
        // Cleared for each row, so the size check below counts the polygons of this row alone.
        finished.clear();
        make(row.fromAbove);
        std::vector<ConstraintVertex> square = {polygon_test_corner(0, 0, row.threePlanes),
                                                polygon_test_corner(2, 0, row.threePlanes),
                                                polygon_test_corner(2, 2, row.threePlanes),
                                                polygon_test_corner(0, 2, row.threePlanes)};
        // Reversing gives (0, 2), (2, 2), (2, 0), (0, 0), which is clockwise seen from above. Each
        // corner keeps its own planes, as whole vertices are moved.
        if (!row.counterClockwise) std::reverse(square.begin(), square.end());
        for (const ConstraintVertex& v : square) add(v);
        // F changes the flip state but returns false, meaning the key is not consumed. Return is
        // consumed when it closes the polygon.
        if (row.flip) EXPECT_FALSE(tool->keyPress(Qt::Key_F));
        EXPECT_EQ(tool->flipOrientation(), row.flip);
        EXPECT_TRUE(tool->keyPress(Qt::Key_Return));
        // These two are assertions because the following lines index into the list and fit a
        // plane, which needs the vertices to be there.
        ASSERT_EQ(finished.size(), 1u);
        ASSERT_EQ(finished[0].size(), 4u);
        EXPECT_NEAR(polygon_test_normal(finished[0])[2], row.expectedZ, 1e-6);
        // The tool starts over: no vertices, flip released.
        EXPECT_TRUE(tool->vertices().empty());
        EXPECT_FALSE(tool->flipOrientation());
        EXPECT_TRUE(sink->errLines.empty());
    }
}

TEST_F(PolygonToolTest, FTwiceKeepsTheOrientationAndTheArrowFollowsTheVote)
{
    make();
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {2, 2}, {0, 2}}) add(polygon_test_corner(x, y, true));
    // The result 1 stands for keeping the drawn order. The square runs counter-clockwise seen from
    // above, so its normal already points up, the side the wall centroids lie on.
    EXPECT_EQ(tool->computePolygonOrientation(), 1);  // drawn counter-clockwise, the vote keeps it
    EXPECT_FALSE(tool->keyPress(Qt::Key_F));
    EXPECT_TRUE(tool->flipOrientation());
    EXPECT_FALSE(tool->keyPress(Qt::Key_F));
    EXPECT_FALSE(tool->flipOrientation());
    tool->keyPress(Qt::Key_Return);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_NEAR(polygon_test_normal(finished[0])[2], 1.0, 1e-6);
}

TEST_F(PolygonToolTest, VertexRefusalTable)
{
    struct Row
    {
        const char* name;
        std::vector<Vec3d> points;
        // Number of vertices left after all points of the row were offered, the refused ones not
        // counted.
        std::size_t kept;
        const char* warning;  // null: none
    };
    const double nan = std::nan("");
    // The middle rows enclose the distance limit: 0.0009 is refused and 0.0011 kept. The first row
    // shows that the check is not applied to the second vertex, which may coincide with the first.
    const Row rows[] = {
        {"second vertex on the first is kept", {{0, 0, 0}, {0, 0, 0}}, 2, nullptr},
        {"third vertex 0.0009 from the second is refused",
         {{0, 0, 0}, {1, 0, 0}, {1.0009, 0, 0}},
         2,
         "CornerPickerPolygonDefine: not adding. Close to last added point."},
        {"third vertex 0.0011 away is kept", {{0, 0, 0}, {1, 0, 0}, {1.0011, 0, 0}}, 3, nullptr},
        {"a non-finite point is never appended", {{0, 0, 0}, {nan, 0, 0}}, 1,
         "CornerPickerPolygonDefine: not adding. Point is not finite."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The sink is shared by all rows while the tool is rebuilt, so an old warning would break
        // the count of one expected below.
        sink->errLines.clear();
        make();
        for (const Vec3d& p : row.points) add(ConstraintVertex(p));
        EXPECT_EQ(tool->vertices().size(), row.kept);
        if (row.warning) {
            ASSERT_EQ(sink->errLines.size(), 1u);
            EXPECT_EQ(sink->errLines[0], row.warning);
        } else {
            EXPECT_TRUE(sink->errLines.empty());
        }
    }
}

TEST_F(PolygonToolTest, DuplicatedPointQuestion)
{
    // Last vertex 0.05 from the first (radius 0.15): the question, No by default.
    make();
    // The last vertex is 0.05 from the first but about 2.8 from the one before it. It therefore
    // passes the check against the last added point and reaches the question about closing.
    for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(2, 2, 0), Vec3d(0.05, 0, 0)}) add(ConstraintVertex(p));
    // No answer is scripted here, so the dialog falls back to No and all four vertices are
    // emitted.
    tool->slotEndPolygon();
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0], "Duplicated point?");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].size(), 4u);

    // Yes removes the last vertex.
    finished.clear();
    // No new tool is needed: finishing the previous polygon emptied the vertex list, so these four
    // start from nothing.
    for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(2, 2, 0), Vec3d(0.05, 0, 0)}) add(ConstraintVertex(p));
    // The answer has to be queued before closing, because the question is asked and answered
    // inside the call.
    dialogs->answers.push_back(true);
    tool->slotEndPolygon();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].size(), 3u);

    // A triangle that loses its last vertex stays open and emits nothing.
    finished.clear();
    // Three vertices are enough to reach the question, but Yes leaves two, too few for a polygon.
    // The tool keeps those two so that drawing can go on.
    for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(0.05, 0, 0)}) add(ConstraintVertex(p));
    dialogs->answers.push_back(true);
    tool->slotEndPolygon();
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(tool->vertices().size(), 2u);

    // Closing with fewer than three vertices does nothing.
    tool->slotEndPolygon();
    // The count runs over the whole test: one question for each of the three earlier closings. The
    // fourth call stopped at the two vertices before asking.
    EXPECT_EQ(dialogs->asked.size(), 3u);
    EXPECT_TRUE(finished.empty());
}

TEST_F(PolygonToolTest, ToolDeletedWhileAskingIsNotTouchedAgain)
{
    // Stands in for a user interface that destroys the tool while its question is open, for
    // instance by closing the panel during a modal dialog.
    class DeletingDialogs : public ScriptedDialogs
    {
    public:
        // Points at the fixture's owning pointer, not at the tool. Resetting through it also nulls
        // the fixture's member, so nothing destroys the tool a second time.
        std::unique_ptr<ModelingPolygonDefine>* owner = nullptr;
        bool askYesNo(QWidget*, const QString&, const QString&) override
        {
            // Destroys the tool while its own closing code is still on the call stack. Once the
            // answer is back, that code must notice this before it touches any member.
            owner->reset();
            // Yes is the harder answer: with the tool alive it would go on to remove the last
            // vertex.
            return true;
        }
    };
    auto deleting = std::make_shared<DeletingDialogs>();
    deleting->owner = &tool;
    // The returned provider can be dropped, since TearDown restores the one saved in SetUp.
    set_dialog_provider(deleting);
    make();
    for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(2, 2, 0), Vec3d(0.05, 0, 0)}) add(ConstraintVertex(p));
    // Return enters through the key handler, so that handler too has to come back without using
    // the deleted tool.
    tool->keyPress(Qt::Key_Return);
    EXPECT_EQ(tool, nullptr);
    EXPECT_TRUE(finished.empty());
}

TEST_F(PolygonToolTest, FailedPlaneFitLeavesThePolygonOpen)
{
    make();
    // Three points on one line fix no single plane. They are 1 apart and the last is 2 from the
    // first, so neither the distance check nor the duplicate question steps in before the fit.
    for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(2, 0, 0)}) add(ConstraintVertex(p));
    tool->slotEndPolygon();
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(tool->vertices().size(), 3u);
}

TEST_F(PolygonToolTest, FixedAndRollingPlanes)
{
    make();
    const Vec3d floorN(0, 0, 1), wallX(1, 0, 0), wallY(0, 1, 0);
    // The first accepted plane is the one the grab button then fixes. The button has something to
    // act on only once a plane is accepted.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), floorN);
    ASSERT_EQ(tool->constraints().size(), 1u);
    EXPECT_TRUE(panel.visible("button_grab_plane_constraint"));
    EXPECT_TRUE(panel.click("button_grab_plane_constraint"));
    // Kept to compare identity later: the fixed plane must stay the same object, not an equal
    // copy.
    const auto fixed = tool->fixedConstraint();
    ASSERT_TRUE(fixed);
    EXPECT_TRUE(panel.visible("button_rolling_plane_constraint"));
    EXPECT_TRUE(panel.click("button_rolling_plane_constraint"));
    EXPECT_TRUE(tool->rollingPlaneChecked());

    // A vertex from three planes: the fixed plane and the last picked plane stay accepted.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), wallX);
    // The third plane completes a corner: z = 0, x = 0 and y = 0 meet at the origin and give one
    // vertex. Of the three, the fixed floor and wallY, the last one picked, remain for the next
    // vertex.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), wallY);
    ASSERT_EQ(tool->vertices().size(), 1u);
    ASSERT_EQ(tool->constraints().size(), 2u);
    EXPECT_EQ(tool->constraints()[0], fixed);
    EXPECT_EQ(tool->constraints()[1]->normal(), wallY);

    // A vertex placed with fewer planes (fine adjustment): only the fixed plane stays.
    add(ConstraintVertex(Vec3d(0, 3, 0)));
    ASSERT_EQ(tool->constraints().size(), 1u);
    EXPECT_EQ(tool->constraints()[0], fixed);

    // Releasing the fixed plane keeps the other accepted constraints.
    tool->slotAddConstructionConstraint(Vec3d(5, 0, 0), wallX);
    // The same button releases the plane it fixed. The floor leaves the list, the wall at x = 5
    // stays, and the rolling option goes away with the fixed plane it depends on.
    EXPECT_TRUE(panel.click("button_grab_plane_constraint"));
    EXPECT_FALSE(tool->fixedConstraint());
    ASSERT_EQ(tool->constraints().size(), 1u);
    EXPECT_EQ(tool->constraints()[0]->position(), Vec3d(5, 0, 0));
    EXPECT_FALSE(panel.visible("button_rolling_plane_constraint"));
    EXPECT_FALSE(tool->rollingPlaneChecked());
}

TEST_F(PolygonToolTest, PerpendicularPlaneThroughTheLastVertex)
{
    make();
    add(ConstraintVertex(Vec3d(0, 0, 0)));
    // One vertex has no edge yet, so there is no direction for a perpendicular plane. The button
    // appears with the second vertex.
    EXPECT_FALSE(panel.visible("button_perpendicular_plane_constraint"));
    add(ConstraintVertex(Vec3d(0, 2, 0)));
    EXPECT_TRUE(panel.visible("button_perpendicular_plane_constraint"));
    // Hovering merely offers the plane as a candidate; the click below accepts it. Its normal is
    // the last edge, (0, 0, 0) to (0, 2, 0), scaled to length 1.
    tool->slotPerpendicularConstraintHover();
    ASSERT_EQ(tool->candidates().size(), 1u);
    EXPECT_EQ(tool->candidates()[0]->normal(), Vec3d(0, 1, 0));
    EXPECT_TRUE(panel.click("button_perpendicular_plane_constraint"));
    ASSERT_EQ(tool->constraints().size(), 1u);
    EXPECT_EQ(tool->constraints()[0]->position(), Vec3d(0, 2, 0));
}

TEST_F(PolygonToolTest, KeyTableAndHud)
{
    make();
    EXPECT_EQ(panel.hud.order(),
              (std::vector<std::string>{"button_end_polygon", "button_grab_plane_constraint",
                                        "button_rolling_plane_constraint", "button_perpendicular_plane_constraint",
                                        "button_remove_plane_constraint", "button_remove_line_constraint",
                                        "button_remove_last_vertex", "button_flip_orientation", "user_labels_widget"}));
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"Add point of planar polygon",
                                                       "Use mousewheel to change selection radius",
                                                       "Disable vertex snapping", "Enable direct point picking"}));
    std::vector<int> mods;
    // Modifier codes are collected in display order, so each one lines up with the hint text at
    // the same index above.
    for (const auto& h : panel.bar.hints) mods.push_back(h.modifier);
    EXPECT_EQ(mods, (std::vector<int>{0, 4, 1, 2}));
    EXPECT_FALSE(panel.visible("button_end_polygon"));
    EXPECT_FALSE(panel.visible("button_remove_last_vertex"));
    EXPECT_TRUE(panel.visible("user_labels_widget"));
    EXPECT_EQ(tool->minAngle(), 5.0);
    EXPECT_EQ(tool->maxConstraints(), 3u);

    struct Row
    {
        int key;
        bool consumed;
    };
    // With no vertex yet, Return and Backspace are consumed although there is nothing to close or
    // remove. F is passed on although the tool reacts to it.
    for (const Row& row : {Row{Qt::Key_Return, true}, Row{Qt::Key_F, false}, Row{Qt::Key_Backspace, true},
                           Row{Qt::Key_A, false}})
        EXPECT_EQ(tool->keyPress(row.key), row.consumed) << row.key;

    // Backspace: constraints first (two, then one), then vertices.
    for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(2, 2, 0)}) add(ConstraintVertex(p));
    EXPECT_TRUE(panel.visible("button_end_polygon"));
    EXPECT_TRUE(panel.visible("button_flip_orientation"));
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 5), Vec3d(0, 0, 1));
    // Two planes leave a line, so the line button takes the place of the plane button. No vertex
    // arises until a third plane is added.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 5), Vec3d(1, 0, 0));
    EXPECT_TRUE(panel.visible("button_remove_line_constraint"));
    EXPECT_TRUE(tool->keyPress(Qt::Key_Backspace));
    EXPECT_EQ(tool->constraints().size(), 1u);
    EXPECT_TRUE(panel.visible("button_remove_plane_constraint"));
    EXPECT_TRUE(tool->keyPress(Qt::Key_Backspace));
    EXPECT_TRUE(tool->constraints().empty());
    EXPECT_EQ(tool->vertices().size(), 3u);
    EXPECT_TRUE(tool->keyPress(Qt::Key_Backspace));
    EXPECT_EQ(tool->vertices().size(), 2u);
    // The button removes a vertex just as Backspace does once no constraints are left.
    EXPECT_TRUE(panel.click("button_remove_last_vertex"));
    EXPECT_EQ(tool->vertices().size(), 1u);
}

TEST_F(PolygonToolTest, FirstVertexBecomesASnappingTargetFromTheSecondVertexOn)
{
    make();
    add(ConstraintVertex(Vec3d(0, 0, 0)));
    // With a single vertex there is nothing to close, so the first vertex is not yet offered and
    // the index is -1.
    EXPECT_EQ(tool->firstVertexSnapIndex(), -1);
    add(ConstraintVertex(Vec3d(2, 0, 0)));
    EXPECT_EQ(tool->firstVertexSnapIndex(), 0);
    ASSERT_TRUE(tool->snapping().points());
    ASSERT_EQ(tool->snapping().points()->size(), 1u);
    EXPECT_EQ((*tool->snapping().points())[0]->position, Vec3f(0, 0, 0));
    EXPECT_FALSE(tool->isFirstVertexSnapped());

    // With the first vertex the snapping candidate, a click closes the polygon.
    add(ConstraintVertex(Vec3d(2, 2, 0)));
    // The ray starts at the camera position set by make() and aims at the first vertex, so the
    // query matches what a user pointing at it would see.
    const Vec3f o(1, 1, 10);
    Vec3f d = Vec3f(0, 0, 0) - o;
    d.normalize();
    ASSERT_TRUE(tool->snapping().find_candidates(0.15, Vec3d(o[0], o[1], o[2]), Vec3d(d[0], d[1], d[2]), &view));
    EXPECT_TRUE(tool->isFirstVertexSnapped());
    // The press closes the polygon instead of adding a vertex, so three come out and not four. The
    // last one, (2, 2, 0), is far from the first, so no question is asked.
    tool->mousePress();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].size(), 3u);
}

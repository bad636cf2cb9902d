// The main window's result and editing slots called with tool payloads: vertex moves,
// deletions and insertions, intersections, stairs, deleting and flipping the selection, new
// surfaces, extrusions, scene points, measurements, user labels, and the activation slots'
// refusals. Saves are seen on disk, undo steps in the project's undo list and message boxes
// through the window's warning hook.
#include "MainWindowHarness.h"

#include "Data/Measurements.h"
#include "Data/MeasurementsObject.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/BoundaryKey.h"
#include "Interaction/ModelingTools.h"
#include "PointCloud/ReferenceFrame.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Puts the given corners at one height, in the given order, without repeating the first at the
// end: a boundary closes by itself, and its last edge runs from the last vertex back to vertex 0.
// Tests address corners by their position in this list.
ConstraintVertexVec ed_polygon(std::initializer_list<std::array<double, 2>> xy, double z = 0.0)
{
    ConstraintVertexVec out;
    for (const auto& p : xy) out.emplace_back(Vec3d(p[0], p[1], z));
    return out;
}

// Corner indices are 0 (x0, y0), 1 (x1, y0), 2 (x1, y1) and 3 (x0, y1). With x0 < x1 and y0 < y1
// this runs counter-clockwise seen from +z, so two squares made here face the same way.
ConstraintVertexVec ed_square(double x0, double y0, double x1, double y1, double z = 0.0)
{
    return ed_polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, z);
}

// Copies the positions by value, so a list taken before a slot call still holds the old shape
// after the slot has edited or removed the boundary. Vertex flags are left out, so comparing two
// lists compares geometry and order only.
std::vector<Vec3d> ed_positions(const SurfaceBoundary& b)
{
    std::vector<Vec3d> out;
    for (const ConstraintVertex& v : b.vertices) out.push_back(v.position);
    return out;
}

struct EdBox
{
    QString title, text;
};

// One window serves the whole suite, while each test gets a new project, temporary folder and box
// list. Tests put elements straight into the surfaces object, call a slot, then read the element
// map, the project file, the undo list and the captured boxes.
class MainWindowEditing : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The application object has to exist before the window, since Qt widgets cannot be built
        // without it, and the kinds are registered before SetUp creates a surfaces object by its
        // type.
        ensureMainApp();
        AppData::register_kinds();
        s_run = new MainWindowRun(QString(), QSize(1024, 700));
        s_run->show();
    }
    static void TearDownTestSuite()
    {
        delete s_run;
        s_run = nullptr;
        MainWindow::setWarningBoxHook(nullptr);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The hook captures this fixture, and GoogleTest builds a new fixture for each test, so
        // every SetUp installs its own. A box is recorded here and counted by the test.
        MainWindow::setWarningBoxHook([this](QWidget*, const QString& title, const QString& text) {
            m_boxes.push_back({title, text});
        });
        // The tool goes before the project data does: several tests hand a tool the address of the
        // surfaces' element map, which belongs to the project being cleared.
        window().setCurrentTool(nullptr);
        testing::internal::CaptureStdout();
        window().clear();
        ASSERT_TRUE(project().createProject(projectFile()));
        // The object is added to the project directly and not through a window slot. Tests that
        // expect saved() to be false after a refusal rely on set-up leaving no project file
        // behind.
        surfaces = static_cast<SurfaceElementObject*>(project().data_objects.add(
            project().data_objects.createObject(SurfaceElementObjectType, "SURFACES1")));
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        window().setCurrentTool(nullptr);
        testing::internal::CaptureStdout();
        window().clear();
        testing::internal::GetCapturedStdout();
    }

    static MainWindow& window() { return *s_run->window; }
    static AppData& project() { return AppData::instance(); }
    QString projectFile() const { return m_dir.filePath("editing.tmf"); }
    // Tells only whether the file exists, so it stays true after the first save of a test. Where a
    // refusal follows a successful call, the tests compare undoSteps() instead.
    bool saved() const { return QFileInfo::exists(projectFile()); }
    std::size_t undoSteps() const { return std::size_t(project().undo_list.size()); }

    // Builds an element without going through the window, so it adds neither a save nor an undo
    // step to what the test measures. The outer polygon becomes boundary 0 and the hole, merged
    // second, boundary 1. The merges are checked with EXPECT because GoogleTest's ASSERT macros
    // cannot be used in a function that returns a value.
    int32_t addElement(const ConstraintVertexVec& outer, const ConstraintVertexVec& hole = {})
    {
        std::shared_ptr<SurfaceElement> e;
        const int32_t id = surfaces->elements.create_element(e);
        EXPECT_TRUE(merge_boundaries(*e, outer, nullptr, nullptr));
        if (!hole.empty()) EXPECT_TRUE(merge_boundaries(*e, hole, nullptr, nullptr));
        return id;
    }
    // Returns null for an id that is no longer in the map, which is how the tests see that an
    // element was removed.
    std::shared_ptr<SurfaceElement> element(int32_t id) const { return surfaces->elements.get_element(id); }

    // Runs f with both output streams captured and thrown away. GoogleTest allows one capture per
    // stream at a time, so f must not call quietly or start a capture itself. An ASSERT that fails
    // inside f leaves only f: the captures are still closed and the test goes on after the call.
    template <class F>
    void quietly(F f)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        f();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }

    static MainWindowRun* s_run;
    QTemporaryDir m_dir;
    // Not deleted by the fixture: the object belongs to the project, and SetUp points this at the
    // new one for each test.
    SurfaceElementObject* surfaces = nullptr;
    std::vector<EdBox> m_boxes;
};

MainWindowRun* MainWindowEditing::s_run = nullptr;

}  // namespace

TEST_F(MainWindowEditing, VertexDeletionTable)
{
    const int32_t triangle = addElement(ed_polygon({{0, 0}, {1, 0}, {0, 1}}));
    const int32_t pentagon = addElement(ed_polygon({{0, 0}, {4, 0}, {5, 2}, {2, 4}, {-1, 2}}, 1.0));
    const int32_t holed = addElement(ed_square(0, 0, 10, 10, 2.0), ed_polygon({{2, 2}, {4, 2}, {3, 4}}, 2.0));
    ASSERT_EQ(element(holed)->boundaries.size(), 2u);
    const std::vector<Vec3d> pentagonBefore = ed_positions(element(pentagon)->boundaries[0]);
    // Counted after the elements are in place, so the difference at the end comes from the slot
    // alone.
    const std::size_t steps = undoSteps();

    // One call: a vertex of the triangle, two vertices of the pentagon (2 then 3, each
    // naming the vertex as it was), one of the hole, and records naming nothing.
    quietly([&] {
        // The triangle drops from three vertices to two, and so does the hole. The last three
        // records name an unknown element, boundary 5 of an element that has two, and vertex 99 of
        // a five-vertex boundary; they must be passed over without stopping the valid ones.
        window().slotNodeDelete({{triangle, 0, 1},
                                 {pentagon, 0, 2},
                                 {pentagon, 0, 3},
                                 {holed, 1, 0},
                                 {0x7777, 0, 0},
                                 {holed, 5, 0},
                                 {pentagon, 0, 99}});
    });
    EXPECT_EQ(element(triangle), nullptr) << "a primary boundary below three vertices removes the element";
    ASSERT_NE(element(pentagon), nullptr);
    // Original vertices 2 and 3 are gone, leaving 0, 1 and 4. Had the records been applied one
    // after the other to the shrinking list, the second would have hit original vertex 4 and left
    // 0, 1 and 3.
    const std::vector<Vec3d> expected = {pentagonBefore[0], pentagonBefore[1], pentagonBefore[4]};
    EXPECT_EQ(ed_positions(element(pentagon)->boundaries[0]), expected);
    ASSERT_NE(element(holed), nullptr);
    EXPECT_EQ(element(holed)->boundaries.size(), 1u) << "the emptied hole goes";
    EXPECT_TRUE(m_boxes.empty());
    // One save and one undo step for the whole call.
    EXPECT_TRUE(saved());
    EXPECT_EQ(undoSteps(), steps + 1);
}

// The three calls build on one another: the split turns the square into five vertices, the first
// move shifts vertex 2, and the refused move must leave exactly that shape.
TEST_F(MainWindowEditing, SplitAndMoveVertices)
{
    const int32_t id = addElement(ed_square(0, 0, 2, 2));
    auto tool = new ModelingSplitEdge();
    window().setCurrentTool(tool);
    ToolRecords::InsertionEdge last;
    last.element_id = id;
    last.boundary_index = 0;
    last.vertex_index = 3;  // the edge from the last vertex back to the first
    ToolRecords::InsertionEdge outside = last;
    // The square has vertices 0 to 3, so index 9 names no edge. It shares the call with a valid
    // record to show that it is skipped without spoiling the other.
    outside.vertex_index = 9;
    quietly([&] { window().slotSplitEdge({last, outside}, ConstraintVertex(Vec3d(0, 1, 0))); });
    const auto& b = element(id)->boundaries[0];
    ASSERT_EQ(b.vertices.size(), 5u);
    // The new vertex goes after the one that starts the edge. Edge 3 runs from (0, 2) to (0, 0),
    // so the point (0, 1) lands at index 4, at the end of the list, and not at index 0.
    EXPECT_EQ(b.vertices[4].position, Vec3d(0, 1, 0));
    EXPECT_EQ(tool->surfaceElements(), &surfaces->elements) << "the split tool gets the elements";

    window().setCurrentTool(new ModelingNodeCorrect());
    // Vertex 2 moves from (2, 2) to (3, 3). The second record names boundary 3 of an element that
    // has only boundary 0 and is ignored, with no box.
    quietly([&] { window().slotNodeCorrect({{id, 0, 2}, {id, 3, 0}}, ConstraintVertex(Vec3d(3, 3, 0))); });
    EXPECT_EQ(element(id)->boundaries[0].vertices[2].position, Vec3d(3, 3, 0));
    EXPECT_EQ(element(id)->boundaries[0].vertices.size(), 5u);
    // A move onto the neighbouring vertex is refused with its box; the element keeps its shape.
    quietly([&] { window().slotNodeCorrect({{id, 0, 2}}, ConstraintVertex(Vec3d(2, 0, 0))); });
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, "Move vertex failed");
    EXPECT_EQ(m_boxes[0].text, "Unable to create valid surface element");
    EXPECT_EQ(element(id)->boundaries[0].vertices[2].position, Vec3d(3, 3, 0));
}

TEST_F(MainWindowEditing, IntersectionCutsTheSecondSurfaceOutOfTheFirst)
{
    const int32_t outer = addElement(ed_square(0, 0, 10, 10));
    const int32_t inner = addElement(ed_square(3, 3, 5, 5));   // same normal: reversed before the merge
    const int32_t strip = addElement(ed_square(-1, 6, 11, 7));  // would cut the first in two
    // The inner square becomes the second boundary of the outer element, a hole, and its own
    // element is removed from the map.
    quietly([&] { window().slotIntersectSurfaces({outer, 0}, {inner, 0}); });
    EXPECT_EQ(element(inner), nullptr);
    ASSERT_NE(element(outer), nullptr);
    EXPECT_EQ(element(outer)->boundaries.size(), 2u);
    EXPECT_TRUE(saved());
    EXPECT_TRUE(m_boxes.empty());

    // The first call has already written the project file, so the step count is what shows that
    // the refused one records nothing.
    const std::size_t steps = undoSteps();
    // The strip spans x from -1 to 11 across a square that ends at 0 and 10, so it crosses two
    // sides instead of lying inside. Both elements must survive, the outer one still with the hole
    // from the first call.
    quietly([&] { window().slotIntersectSurfaces({outer, 0}, {strip, 0}); });
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, "Surface intersection failed");
    EXPECT_FALSE(m_boxes[0].text.isEmpty());
    EXPECT_NE(element(strip), nullptr);
    EXPECT_EQ(element(outer)->boundaries.size(), 2u);
    EXPECT_EQ(undoSteps(), steps);
    // Unknown ids change nothing and ask nothing.
    quietly([&] { window().slotIntersectSurfaces({0x7777, 0}, {outer, 0}); });
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(MainWindowEditing, StairsAreAllOrNothing)
{
    const int32_t converted = addElement(ed_square(0, 0, 4, 1));
    auto* stairs = new ModelingStairs();
    window().setCurrentTool(stairs);
    // The polygons are set on the tool by hand, which gives the slot a finished stair model
    // without any picking.
    stairs->horizontal = {ed_square(0, 0, 1, 1, 0.2)};
    stairs->vertical = {ed_polygon({{0, 0}, {1, 0}, {2, 0}}, 0.0)};  // collinear: cannot be added
    quietly([&] { window().slotTransformToStairs(converted); });
    // The valid tread must not stay behind when the riser fails: the one element left is the
    // original surface.
    EXPECT_EQ(surfaces->elements.size(), 1u);
    EXPECT_NE(element(converted), nullptr);
    EXPECT_FALSE(saved());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, "Degenerated extrusion");
    EXPECT_EQ(m_boxes[0].text, "Unable to add degenerated extrusion.");
    EXPECT_NE(qobject_cast<ObjectSelection*>(window().currentTool()), nullptr) << "back to the idle state";

    // The refusal made the selection tool current, so the second attempt needs a new stairs tool.
    stairs = new ModelingStairs();
    window().setCurrentTool(stairs);
    stairs->horizontal = {ed_square(0, 0, 1, 1, 0.2)};
    stairs->vertical = {ed_square(0, 0, 1, 1, 0.4)};
    quietly([&] { window().slotTransformToStairs(converted); });
    EXPECT_EQ(element(converted), nullptr);
    // One tread and one riser, with the converted surface gone. Had it stayed, there would be
    // three elements.
    ASSERT_EQ(surfaces->elements.size(), 2u);
    std::vector<int64_t> sides;
    for (const auto& [id, e] : surfaces->elements) {
        EXPECT_EQ(e->architectural_info.m_elementType, 3);
        int64_t side = 0;
        // get_int reports whether the property is there, so a missing "BoxSide" fails here and is
        // not mistaken for the value 0.
        EXPECT_TRUE(e->architectural_info.m_properties.get_int("BoxSide", side));
        sides.push_back(side);
    }
    // The values are collected in the map's order, so this also fixes which element comes first: 3
    // before 4.
    EXPECT_EQ(sides, (std::vector<int64_t>{3, 4}));
    EXPECT_TRUE(saved());
}

TEST_F(MainWindowEditing, DeleteAndFlipActOnlyUnderTheSelectionTool)
{
    const int32_t triangle = addElement(ed_polygon({{0, 0}, {1, 0}, {0, 1}}));
    const int32_t quad = addElement(ed_square(0, 0, 2, 2, 1.0));
    // One vertex of each element gets state 2, the state that marks it as selected. Losing one
    // vertex leaves the triangle with two, so it disappears, and the quad with three, so it stays.
    element(triangle)->boundaries[0].set_vertex_flag(1, 2, true);
    element(quad)->boundaries[0].set_vertex_flag(2, 2, true);

    window().setCurrentTool(nullptr);
    quietly([&] { window().slotDeleteSelectedElements(); });  // no tool: nothing
    EXPECT_EQ(surfaces->elements.size(), 2u);
    // A tool is current here but not the selection tool; the marked vertices must be left alone
    // just as with no tool.
    window().setCurrentTool(new ModelingSplitEdge());
    quietly([&] { window().slotDeleteSelectedElements(); });
    EXPECT_EQ(surfaces->elements.size(), 2u);
    EXPECT_FALSE(saved());

    window().setCurrentTool(new ObjectSelection());
    // Sent as a key event to the window and not as a slot call, so the key's connection to the
    // deletion is tested too.
    quietly([&] { QTest::keyClick(&window(), Qt::Key_Delete); });  // the window's Delete key
    EXPECT_EQ(element(triangle), nullptr);
    ASSERT_NE(element(quad), nullptr);
    EXPECT_EQ(element(quad)->boundaries[0].vertices.size(), 3u) << "four vertices, one selected: a triangle";
    EXPECT_TRUE(saved());

    // Flip: the HUD button acts as a push button.
    QPushButton flip;
    // Without this setChecked would do nothing, since Qt ignores it on a button that is not
    // checkable.
    flip.setCheckable(true);
    window().setFlipOrientationButton(&flip);
    window().setCurrentTool(new ObjectSelection());
    // The deletion above left the quad with three vertices; all of them are selected now so that
    // the flip has something to act on.
    element(quad)->boundaries[0].set_all_state_bit2(true);
    const std::vector<Vec3d> before = ed_positions(element(quad)->boundaries[0]);
    const std::size_t steps = undoSteps();
    quietly([&] { flip.setChecked(true); });
    // The slot unchecks the button itself, so the next setChecked(true) is again a change and
    // triggers it once more.
    EXPECT_FALSE(flip.isChecked());
    const std::vector<Vec3d> after = ed_positions(element(quad)->boundaries[0]);
    // The flip reverses the whole list: vertices a, b, c come back as c, b, a with no shift of the
    // starting vertex.
    EXPECT_EQ(std::vector<Vec3d>(after.rbegin(), after.rend()), before);
    // The flip also clears the selection, so the next press finds nothing to act on.
    EXPECT_EQ(element(quad)->boundaries[0].vertex_state_count(2), 0u);
    EXPECT_EQ(undoSteps(), steps + 1);
    // Pressed again with nothing selected: unchecked, nothing saved.
    window().setCurrentTool(new ObjectSelection());
    quietly([&] { flip.setChecked(true); });
    EXPECT_FALSE(flip.isChecked());
    EXPECT_EQ(undoSteps(), steps + 1);
    // The button is a local of this test, so the window has to let go of its pointer before the
    // button is destroyed.
    window().setFlipOrientationButton(nullptr);
}

TEST_F(MainWindowEditing, NewSurfaceIsMergedSavedAndUndoable)
{
    const std::size_t steps = undoSteps();
    quietly([&] { window().slotAddNewSurface(ed_square(0, 0, 1, 1)); });
    ASSERT_EQ(surfaces->elements.size(), 1u);
    EXPECT_TRUE(saved());
    EXPECT_EQ(undoSteps(), steps + 1);
    // Four edges for one square show that the window's boundary tree was brought up to date by the
    // same call.
    EXPECT_EQ(window().surfaceBoundaryTree().edges().size(), 4u);
    // A polygon that cannot be merged: removed again with the merge's reason in the box.
    quietly([&] { window().slotAddNewSurface(ed_polygon({{0, 0}, {1, 0}, {2, 0}})); });
    EXPECT_EQ(surfaces->elements.size(), 1u);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, "Surface can not be added");
    EXPECT_FALSE(m_boxes[0].text.isEmpty());
    // The refused polygon adds no step: the count is still the one left by the first surface.
    EXPECT_EQ(undoSteps(), steps + 1);
}

// The first polygon of a result replaces the boundary it was extruded from, and each later one
// becomes an element of its own. The failure comes at the third polygon, when both kinds of change
// have already been made and have to be taken back.
TEST_F(MainWindowEditing, ExtrusionWhoseSecondPolygonFailsLeavesNoElementAndNoSave)
{
    const int32_t source = addElement(ed_square(0, 0, 2, 2));
    const std::vector<Vec3d> sourceBefore = ed_positions(element(source)->boundaries[0]);
    auto* extrude = new ModelingExtrude();
    window().setCurrentTool(extrude);
    ModelingExtrude::ExtrusionResult result;
    // A result filled in by hand lets the test choose polygons that the tool need not produce from
    // a pick.
    result.success = true;
    result.element_id = source;
    result.boundary_index = 0;
    result.polygons = {ed_square(0, 0, 3, 2), ed_polygon({{0, 0}, {1, 0}, {0, 1}}, 1.0),
                       ed_polygon({{0, 0}, {1, 0}, {2, 0}}, 2.0)};
    extrude->setExtrusionResult(result);
    quietly([&] { window().slotAddPolygonExtruded(); });
    EXPECT_EQ(surfaces->elements.size(), 1u) << "the element of the first polygon goes too";
    EXPECT_EQ(ed_positions(element(source)->boundaries[0]), sourceBefore) << "the source boundary is restored";
    EXPECT_FALSE(saved());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, "Degenerated extrusion");

    // Only the polygons change; element, boundary and success flag stay from the first attempt.
    // The same tool is used again, so a refused extrusion must leave it current.
    result.polygons = {ed_square(0, 0, 3, 2), ed_square(0, 0, 3, 2, 1.0)};
    extrude->setExtrusionResult(result);
    quietly([&] { window().slotAddPolygonExtruded(); });
    EXPECT_EQ(surfaces->elements.size(), 2u);
    // The source keeps its id and takes the first polygon: vertex 1 moves from (2, 0, 0) to (3, 0,
    // 0). The second polygon is the one added element, which makes two.
    EXPECT_EQ(element(source)->boundaries[0].vertices[1].position, Vec3d(3, 0, 0));
    EXPECT_TRUE(saved());
}

TEST_F(MainWindowEditing, ExtrudeToolResultReplacesTheBaseAndAddsTheSides)
{
    const int32_t source = addElement(ed_square(0, 0, 2, 2));
    // This tool works out its own result, so it gets the element map it has to look the source up
    // in.
    auto* extrude = new ModelingExtrude(nullptr, nullptr, &surfaces->elements);
    window().setCurrentTool(extrude);
    ASSERT_TRUE(extrude->selectBoundary(boundary_key(source, 0)));
    // The point at height 1.5 sets how far the 2 x 2 square is pulled along its normal.
    extrude->slotAddConstructionConstraint(Vec3d(0, 0, 1.5), Vec3d(0, 0, 1));
    const std::size_t steps = undoSteps();
    quietly([&] { window().slotAddPolygonExtruded(); });
    ASSERT_EQ(surfaces->elements.size(), 6u) << "the base in place of the source, four sides and the top";
    ASSERT_NE(element(source), nullptr);
    // The base keeps the id of the source and stays at height 0.
    for (const ConstraintVertex& v : element(source)->boundaries[0].vertices) EXPECT_EQ(v.position[2], 0.0);
    int tops = 0;
    for (const auto& [id, e] : surfaces->elements) {
        bool top = true;
        // An element counts as the top only if all its vertices lie at 1.5. The four sides reach
        // down to 0 with their lower corners and the base lies there entirely, so exactly one is
        // left.
        for (const ConstraintVertex& v : e->boundaries[0].vertices) top = top && std::abs(v.position[2] - 1.5) < 1e-9;
        tops += top ? 1 : 0;
    }
    EXPECT_EQ(tops, 1);
    EXPECT_TRUE(saved());
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(extrude->selectedBoundary(), kNoBoundaryKey) << "the tool starts over";
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(MainWindowEditing, StairsToolModelReplacesTheRamp)
{
    // A ramp one unit wide that climbs from height 0 to 1 while y goes from 0 to 2.
    const int32_t ramp = addElement(ConstraintVertexVec{ConstraintVertex(Vec3d(0, 0, 0)), ConstraintVertex(Vec3d(1, 0, 0)),
                                                        ConstraintVertex(Vec3d(1, 2, 1)), ConstraintVertex(Vec3d(0, 2, 1))});
    // The extraction below is given the whole map and no id, so the ramp is marked as selected
    // first.
    element(ramp)->boundaries[0].set_all_state_bit2(true);
    ReferenceFrame frame;
    auto* stairs = new ModelingStairs(nullptr, nullptr, nullptr, nullptr, &frame);
    window().setCurrentTool(stairs);
    quietly([&] {
        // A failure here leaves only the lambda, not the test; the check on the number of treads
        // after it is what stops the test when no model was built.
        ASSERT_TRUE(stairs->extractStairPolygon(surfaces->elements));
        stairs->slotAddConstructionConstraint(Vec3d(0, 0, 0.5), Vec3d(0, 0, 1));
        stairs->mousePress();  // the model follows the click
    });
    ASSERT_EQ(stairs->horizontalPolygons().size(), 6u);
    quietly([&] { window().slotTransformToStairs(ramp); });
    EXPECT_EQ(element(ramp), nullptr);
    // 6 + 7 = 13, so the count also shows that the ramp was taken out: with it there would be 14.
    EXPECT_EQ(surfaces->elements.size(), 13u) << "6 treads and 7 risers";
    EXPECT_TRUE(saved());
}

namespace {
// A ruler holding a derived measurement of the given kind as if picked.
class EditingRulerResult : public MeasurementsRuler
{
public:
    // Fills the ruler's protected state directly. Each kind gets the same three points and one
    // plane, so the rows of the table differ only in the kind.
    explicit EditingRulerResult(int kind)
    {
        m_kind = MeasurementKind(kind);
        m_points = {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 1, 0)};
        m_planes = {Plane(Vec3d(0, 0, 0), Vec3d(0, 0, 1))};
    }
};
}  // namespace

TEST_F(MainWindowEditing, MeasurementKindTable)
{
    struct Row
    {
        // Kept as a plain number and cast by the ruler, so the table can also hold the kinds that
        // create nothing.
        int kind;
        int created_type;  // -1: nothing
    };
    const Row rows[] = {{0, -1}, {1, MeasurementTypeAngle}, {2, MeasurementTypeAngle}, {3, -1},
                        {4, MeasurementTypePointPlane}, {5, MeasurementTypePointLine}, {6, MeasurementTypePointPoint}};
    // Runs along with the table: 0, 1, 2, 2, 3, 4, 5 after the seven rows. Rows that create
    // nothing leave it unchanged, so a measurement made by mistake is noticed in its own row.
    std::size_t count = 0;
    // The measurements object is made before the loop, so that the step counted in each row
    // belongs to the measurement slot and not to creating the object.
    quietly([&] { window().slotAddDataObject(window().categoryIndex().measurements); });
    for (const Row& row : rows) {
        auto* ruler = new EditingRulerResult(row.kind);
        window().setCurrentTool(ruler);
        const std::size_t steps = undoSteps();
        quietly([&] { window().slotAddNewMeasurement(); });
        auto* object = dynamic_cast<MeasurementsObject*>(project().data_objects.active_measurements);
        ASSERT_NE(object, nullptr) << row.kind;
        if (row.created_type >= 0) ++count;
        ASSERT_EQ(object->measurements.size(), count) << row.kind;
        if (row.created_type >= 0) {
            // The measurements are ordered by id, so the last entry is the one just added.
            const MeasurementPtr last = object->measurements.rbegin()->second;
            EXPECT_EQ(last->type, row.created_type) << row.kind;
        }
        EXPECT_TRUE(ruler->points().empty()) << "the tool is reset";
        // Also holds for kinds 0 and 3: the slot pushes its step even when it creates no
        // measurement.
        EXPECT_EQ(undoSteps(), steps + 1) << row.kind;
        EXPECT_TRUE(saved());
    }
    auto* object = dynamic_cast<MeasurementsObject*>(project().data_objects.active_measurements);
    // The first entry comes from the row with kind 1. Its vertex is the ruler's first point and
    // point_2 the third, (1, 1, 0).
    const auto angle = std::dynamic_pointer_cast<MeasurementAngle>(object->measurements.begin()->second);
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->angle_completion, 0);
    EXPECT_EQ(angle->vertex, Vec3d(0, 0, 0));
    EXPECT_EQ(angle->point_2, Vec3d(1, 1, 0));
}

TEST_F(MainWindowEditing, ScenePointsAndRefusedActivations)
{
    // An empty list still makes the object, saves and pushes a step.
    const std::size_t steps = undoSteps();
    quietly([&] { window().slotAddNewScenePoints({}); });
    auto* points = dynamic_cast<ScenePointObject*>(project().data_objects.active_scene_points);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->points.size(), 0u);
    EXPECT_TRUE(saved());
    // Only a lower bound, because this call also has to create the object that holds the points.
    EXPECT_GE(undoSteps(), steps + 1);
    quietly([&] { window().slotAddNewScenePoints({ConstraintVertex(Vec3d(1, 2, 3))}); });
    // The pointer from the first call is used again: the second call must fill the existing object
    // and not make another.
    ASSERT_EQ(points->points.size(), 1u);
    EXPECT_EQ(points->points.begin()->second->vertex.position, Vec3d(1, 2, 3));

    // The surface slot with the index of another kind, a view index past the end: nothing.
    const QString active = project().data_objects.activeHashId(SurfaceElementObjectType);
    // The index is a valid one, but it belongs to the scene points, so the slot has to check the
    // kind and not only the range.
    const int pointsIndex = project().data_objects.indexOf(points->hash_id());
    // Captured here and not through quietly, because the printed line is checked below.
    testing::internal::CaptureStdout();
    window().slotActiveSurfaceSelected(false, pointsIndex);
    window().slotActivateSceneView(5);
    const std::string out = testing::internal::GetCapturedStdout();
    // The log shows the index followed by the flag, which was passed as false and is printed as 0.
    // It proves that the slot was reached, so the unchanged active surface is its decision.
    EXPECT_NE(out.find("slotActiveSurfaceSelected: " + std::to_string(pointsIndex) + "(0)"), std::string::npos);
    EXPECT_EQ(project().data_objects.activeHashId(SurfaceElementObjectType), active);
}

// F11 writes the surfaces' diagnostic files into the data folder, with no switch needed: the
// model as one region mesh, one polygon per single-boundary element and one per triangle.
TEST_F(MainWindowEditing, F11WritesTheDiagnosticFiles)
{
    addElement(ed_square(0, 0, 2, 2));
    addElement(ed_square(3, 0, 5, 2), ed_square(3.5, 0.5, 4.5, 1.5));
    const QString folder = project().dataDirectory() + "/tmp";
    // The folder must not exist yet, so whatever is found in it afterwards was written by the key
    // press.
    ASSERT_FALSE(QFileInfo::exists(folder));
    quietly([&] { QTest::keyClick(&window(), Qt::Key_F11); });
    EXPECT_TRUE(QFileInfo(folder + "/prm_sr_vsa_cdt_mesh.om").size() > 0);
    const auto polygonCount = [](const QString& path) {
        QFile file(path);
        // Returns -1 for a file that cannot be opened, which keeps it apart from a file without
        // polygons. Text that is not valid JSON parses to an empty document and counts as 0.
        if (!file.open(QIODevice::ReadOnly)) return -1;
        return int(QJsonDocument::fromJson(file.readAll()).object().value("polygon_list").toArray().size());
    };
    EXPECT_EQ(polygonCount(folder + "/polygons.poly"), 1) << "only the element without a hole";
    // A square is two triangles, a square with a square hole eight.
    EXPECT_EQ(polygonCount(folder + "/triangles.poly"), 10);
}

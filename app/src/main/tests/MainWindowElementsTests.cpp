// The main window's slots for the door and window tool's accepted element and for a sketch
// projected from chosen surface elements, called as their tools call them; and the side
// panel's "Edit" buttons of clip-plane sets and cleanups.
#include "MainWindowHarness.h"

#include "Data/ClipPlanesAsset.h"
#include "Data/Sketch2D.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/ModelingElementsPicker.h"
#include "Interaction/PolygonProject.h"
#include "Sketch/Sketch2DObject.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/QIdControls.h"
#include "main/Startup.h"

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Corners run counter-clockwise seen from +z, starting at (x0, y0). Only the first one names
// std::pair: the type of the list is deduced from it, and the others convert to that type.
ConstraintVertexVec elt_square(double x0, double y0, double x1, double y1, double z)
{
    ConstraintVertexVec out;
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) out.emplace_back(Vec3d(x, y, z));
    return out;
}

// An opening whose integration adds a fixed square element to the walls' map, or refuses.
class EltStubOpening : public ModelingElementBase
{
public:
    // Takes pointers to variables of the test, not values. The picker creates the opening through
    // a factory, so this is how a test changes the answer or the reason between two calls. Those
    // variables must outlive the tool.
    EltStubOpening(bool* accept, int* integrations, const QString* problem = nullptr)
        : ModelingElementBase(nullptr, nullptr, nullptr, 1), mp_accept(accept), mp_integrations(integrations),
          mp_problem(problem)
    {
    }
    void initializeGeometry() override {}
    void updateGeometry() override {}
    void updateHover(const ElementPick&, int) override {}
    void drag(const ElementPick&, int) override {}
    void updateHelpText(ToolPanel*) override {}
    bool integrate(SurfaceElementMap& map) override
    {
        // Counted before the decision, so that refused attempts are counted as well.
        ++*mp_integrations;
        if (!*mp_accept) {
            // Left in the base class's member, from which the window's box text is made.
            if (mp_problem) m_integrationProblem = *mp_problem;
            return false;
        }
        // Mimics what accepting an opening does to the walls' map: one more element with a
        // four-cornered boundary. The result of the merge is passed on as the answer.
        std::shared_ptr<SurfaceElement> e;
        map.create_element(e);
        return merge_boundaries(*e, elt_square(0, 0, 1, 1, 0), nullptr, nullptr);
    }

private:
    bool* mp_accept;
    int* mp_integrations;
    const QString* mp_problem;
};

// The projection tool with a selection chosen by the test.
class EltProjectTool : public PolygonProject
{
public:
    // Stands in for picking surfaces in the view: the ids go straight into the tool's protected
    // selection. Since it is a std::set, they are visited in ascending order and without
    // duplicates, whatever order the test writes them in.
    explicit EltProjectTool(std::set<int> selection)
        : PolygonProject(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
    {
        m_selection = std::move(selection);
    }
};

struct EltBox
{
    QString title, text;
};

// Shares one window across the suite and starts each test with a new project that holds one
// surfaces object, added through the window's own slot.
class MainWindowElementsTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ensureMainApp();
        Xol::registerObjectKinds();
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
        MainWindow::setWarningBoxHook(
            [this](QWidget*, const QString& title, const QString& text) { m_boxes.push_back({title, text}); });
        // The old tool is dropped before the project is cleared, since it may still point at the
        // element map of the previous project.
        window().setCurrentTool(nullptr);
        quietly([&] {
            window().clear();
            // A failure in here leaves only the lambda; the check for a null surfaces object below
            // is what ends the set-up then.
            ASSERT_TRUE(project().createProject(m_dir.filePath("elements.tmf")));
            window().slotAddDataObject(window().categoryIndex().surfaces);
        });
        surfaces = dynamic_cast<SurfaceElementObject*>(project().data_objects.active_surfaces);
        ASSERT_NE(surfaces, nullptr);
        // Adding the object through the slot may already have written the project. With the file
        // removed, saved() speaks only for what the test does. Removing a file that does not exist
        // has no effect.
        QFile::remove(m_dir.filePath("elements.tmf"));
    }
    void TearDown() override
    {
        window().setCurrentTool(nullptr);
        quietly([&] { window().clear(); });
    }

    static MainWindow& window() { return *s_run->window; }
    static AppData& project() { return AppData::instance(); }
    bool saved() const { return QFileInfo::exists(m_dir.filePath("elements.tmf")); }
    std::size_t undoSteps() const { return std::size_t(project().undo_list.size()); }

    template <class F>
    void quietly(F f)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        f();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }

    // Lists the sketches in the order of the project's objects, so the newest one is at the back.
    std::vector<Sketch2DObject*> sketches() const
    {
        std::vector<Sketch2DObject*> out;
        for (int i = 0; i < project().data_objects.size(); ++i)
            if (auto* s = dynamic_cast<Sketch2DObject*>(project().data_objects.at(i))) out.push_back(s);
        return out;
    }

    static MainWindowRun* s_run;
    QTemporaryDir m_dir;
    SurfaceElementObject* surfaces = nullptr;
    std::vector<EltBox> m_boxes;
};

MainWindowRun* MainWindowElementsTest::s_run = nullptr;

}  // namespace

TEST_F(MainWindowElementsTest, AcceptedElementIsIntegratedSavedAndUndoableOrRefusedWithTheBox)
{
    bool accept = true;
    int integrations = 0;
    QString problem;
    // Everything is captured by reference: changing accept or problem later also reaches an
    // opening that was created before.
    auto factory = [&](int, PointData*, RegionGraphView*, const ReferenceFrame*) {
        return std::make_shared<EltStubOpening>(&accept, &integrations, &problem);
    };
    // The tool gets the same element map that the test inspects, and the factory in place of real
    // doors and windows.
    auto* tool = new ModelingElementsPicker(nullptr, nullptr, &surfaces->elements, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, factory);
    window().setCurrentTool(tool);
    const std::size_t steps = undoSteps();

    quietly([&] { window().slotAddElement(); });
    EXPECT_EQ(integrations, 1);
    EXPECT_EQ(surfaces->elements.size(), 1u);
    EXPECT_TRUE(saved());
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(window().surfaceBoundaryTree().edges().size(), 4u) << "the edge tree sees the new element";

    // A refused placement: the box, nothing saved, no undo step; the tool stays current.
    QFile::remove(m_dir.filePath("elements.tmf"));
    accept = false;
    quietly([&] { window().slotAddElement(); });
    // The opening was asked a second time, so the refusal came from integrate() and not from an
    // earlier check.
    EXPECT_EQ(integrations, 2);
    EXPECT_EQ(surfaces->elements.size(), 1u);
    EXPECT_FALSE(saved());
    EXPECT_EQ(undoSteps(), steps + 1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, "Invalid placement");
    EXPECT_EQ(m_boxes[0].text, "Unable to integrate modeled element.");
    EXPECT_EQ(window().currentTool(), tool);
    // With a reason the box says why and what to do next.
    problem = "The opening reaches past the wall's edge (Top). Drag that side onto the frame.";
    quietly([&] { window().slotAddElement(); });
    ASSERT_EQ(m_boxes.size(), 2u);
    // The reason follows the general sentence on a line of its own; the box before it, when no
    // reason was set, ended after that sentence.
    EXPECT_EQ(m_boxes[1].text, "Unable to integrate modeled element.\n" + problem);
    // Takes back the box and the third integration, so the counts are 1 and 2 again and the check
    // with another tool can show that neither moves.
    m_boxes.pop_back();
    integrations = 2;

    // Sent while another tool is current: nothing is integrated.
    window().setCurrentTool(new EltProjectTool({}));
    quietly([&] { window().slotAddElement(); });
    EXPECT_EQ(integrations, 2);
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(MainWindowElementsTest, ProjectedRectangleBecomesAnOutlineWithItsAreaLabelInTheSketchFrame)
{
    // A 2 x 1 rectangle at height 1, projected onto its own plane from above and from below.
    std::shared_ptr<SurfaceElement> e;
    const int32_t id = surfaces->elements.create_element(e);
    ASSERT_TRUE(merge_boundaries(*e, elt_square(1, 1, 3, 2, 1.0), nullptr, nullptr));
    // The rectangle runs from (1, 1) to (3, 2), which gives this centre and an area of 2 x 1 = 2.
    const Vec3d centre(2.0, 1.5, 1.0);
    // The mesh splits the rectangle into two right triangles with sides 2, 1 and sqrt(5). The
    // inscribed circle of a right triangle has radius (a + b - c) / 2, here (3 - 2.236) / 2 =
    // 0.382.
    const double inradius = (3.0 - std::sqrt(5.0)) / 2.0;
    for (const double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        // The sketch from the first pass is still there in the second, so the count is taken anew
        // in each.
        const std::size_t before = sketches().size();
        const std::size_t steps = undoSteps();
        // A QPointer becomes null when its object is deleted, so the check after the slot works
        // whether the window has destroyed the tool or only replaced it.
        QPointer<InteractionBase> tool = new EltProjectTool({id});
        window().setCurrentTool(tool);
        // The given point lies in the rectangle's plane but outside the rectangle: it fixes the
        // plane, not the place of the outline.
        quietly([&] { window().slotAcceptSketchFromProjection(Vec3d(5, 5, 1), Vec3d(0, 0, side)); });
        EXPECT_TRUE(tool.isNull() || window().currentTool() != tool) << "the window goes idle";
        // Unlike an accepted element, a new sketch is saved without an undo step.
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_TRUE(saved());
        ASSERT_EQ(sketches().size(), before + 1);
        Sketch2DObject* entry = sketches().back();
        Sketch2D* sketch = entry->sketch();
        ASSERT_NE(sketch, nullptr);

        const Vec3d o(sketch->origin), x(sketch->x_axis), y(sketch->y_axis);
        EXPECT_NEAR(x.norm(), 1.0, 1e-6);
        EXPECT_NEAR(y.norm(), 1.0, 1e-6);
        EXPECT_NEAR(x.dot(y), 0.0, 1e-6);
        // x cross y is the sketch's normal. For side = -1 the axes therefore have to be handed the
        // other way round, not just copied from the first pass.
        EXPECT_GT(x.cross(y).dot(Vec3d(0, 0, side)), 0.99) << "the normal on the side of the given one";
        EXPECT_NEAR(o[2], 1.0, 1e-6) << "the frame origin lies in the plane";

        ASSERT_EQ(sketch->polygons.size(), 1u);
        const Polygon2D& outline = sketch->polygons[0];
        EXPECT_TRUE(outline.closed);
        ASSERT_EQ(outline.points.size(), 4u);
        const std::vector<ConstraintVertex>& corners = e->boundaries[0].vertices;
        for (std::size_t k = 0; k < 4; ++k) {
            // Carries each 2D point back into space as origin + u * x + v * y. The outline has to
            // meet the element's corners one by one, so its order and starting vertex are kept
            // from both sides.
            const Vec3d back = o + double(outline.points[k][0]) * x + double(outline.points[k][1]) * y;
            EXPECT_LT((back - corners[k].position).norm(), 1e-5) << k;
        }

        ASSERT_EQ(sketch->labels.size(), 1u);
        const VariantEntryMap& label = sketch->labels[0];
        double area = 0, radius = 0;
        int64_t type = 0;
        double position[2] = {0, 0};
        ASSERT_TRUE(label.get_double("numeric_value", area));
        ASSERT_TRUE(label.get_double("radius", radius));
        ASSERT_TRUE(label.get_int("type", type));
        ASSERT_TRUE(label.get_fixed_array("position", position, 2));
        EXPECT_NEAR(area, 2.0, 1e-5);
        // The label stores the square root of the inscribed radius: sqrt(0.382) = 0.618.
        EXPECT_NEAR(radius, std::sqrt(inradius), 1e-5);
        EXPECT_EQ(type, 1);
        // The centroid of one of the two halves lies sqrt(5)/6 from the rectangle's centre.
        const Vec3d at = o + position[0] * x + position[1] * y;
        // The centre of the rectangle is the midpoint of the diagonal. From there to the right
        // angle of either half it is sqrt(5) / 2, and the centroid lies a third of the way along,
        // about 0.373. Either half will do.
        EXPECT_NEAR((at - centre).norm(), std::sqrt(5.0) / 6.0, 1e-5);

        if (auto* row = dynamic_cast<AppDataTreeIdItem*>(entry->tree_item)) {
            ASSERT_NE(row->button(1), nullptr);
            EXPECT_TRUE(row->button(1)->isChecked()) << "the new sketch is shown";
        } else {
            ADD_FAILURE() << "the new sketch has a row in the side panel";
        }
        // Clears the way for the second pass, whose saved() check would otherwise see the file of
        // the first.
        QFile::remove(m_dir.filePath("elements.tmf"));
    }
}

TEST_F(MainWindowElementsTest, ProjectionLabelsIgnoreCollapsedFacesAndEmptyMeshes)
{
    std::shared_ptr<SurfaceElement> withSliver, empty;
    const int32_t a = surfaces->elements.create_element(withSliver);
    ASSERT_TRUE(merge_boundaries(*withSliver, elt_square(0, 0, 2, 2, 0.0), nullptr, nullptr));
    // A face whose three corners coincide, after the real faces: never the label's place.
    TriMeshd& mesh = withSliver->mesh;
    // Three separate vertices at one place are needed, because a mesh face cannot use the same
    // vertex twice. The face has no area and sits at (50, 50), far from the 2 x 2 square, so a
    // label that used it would be easy to tell.
    const auto v0 = mesh.add_vertex(Vec3d(50, 50, 0)), v1 = mesh.add_vertex(Vec3d(50, 50, 0)),
               v2 = mesh.add_vertex(Vec3d(50, 50, 0));
    ASSERT_TRUE(mesh.add_face(v0, v1, v2).is_valid());
    const int32_t b = surfaces->elements.create_element(empty);
    ASSERT_TRUE(merge_boundaries(*empty, elt_square(4, 0, 5, 1, 0.0), nullptr, nullptr));
    // Only the mesh is emptied. The boundary stays, so this element still gives an outline while
    // its label has no face to be placed on.
    empty->mesh.clear();

    // The ids are given out of order and one of them, 12345, names no element. It must be skipped
    // without costing the other two their outlines.
    window().setCurrentTool(new EltProjectTool({b, a, 12345}));
    quietly([&] { window().slotAcceptSketchFromProjection(Vec3d(0, 0, 0), Vec3d(0, 0, 1)); });
    ASSERT_EQ(sketches().size(), 1u);
    Sketch2D* sketch = sketches()[0]->sketch();
    ASSERT_EQ(sketch->polygons.size(), 2u) << "one outline per boundary of the two existing elements";
    ASSERT_EQ(sketch->labels.size(), 2u);
    // Ascending ids: the sliver's element first.
    const Vec3d o(sketch->origin), x(sketch->x_axis), y(sketch->y_axis);
    double position[2] = {0, 0}, radius = 0, area = 0;
    ASSERT_TRUE(sketch->labels[0].get_fixed_array("position", position, 2));
    ASSERT_TRUE(sketch->labels[0].get_double("radius", radius));
    ASSERT_TRUE(sketch->labels[0].get_double("numeric_value", area));
    const Vec3d at = o + position[0] * x + position[1] * y;
    // Inside the square's range, so the label sits on a real face and not near 50.
    EXPECT_LT(at[0], 2.0);
    EXPECT_LT(at[1], 2.0);
    EXPECT_TRUE(std::isfinite(radius));
    // Half of the 2 x 2 square has sides 2, 2 and 2 * sqrt(2), so its inscribed radius is 2 -
    // sqrt(2) = 0.586 and the label holds the root of that, 0.765.
    EXPECT_NEAR(radius, std::sqrt(2.0 - std::sqrt(2.0)), 1e-5);
    // 2 x 2 = 4; the collapsed face adds nothing.
    EXPECT_NEAR(area, 4.0, 1e-5);
    // No faces: a label with its type only.
    int64_t type = 0;
    EXPECT_TRUE(sketch->labels[1].get_int("type", type));
    EXPECT_EQ(type, 1);
    // The keys have to be absent, not zero, so that a reader can tell a label without a place from
    // one at the origin.
    EXPECT_FALSE(sketch->labels[1].contains("position"));
    EXPECT_FALSE(sketch->labels[1].contains("radius"));
    EXPECT_FALSE(sketch->labels[1].contains("numeric_value"));
}

TEST_F(MainWindowElementsTest, EmptyProjectionMakesAnEmptySavedSketchAndOtherToolsNone)
{
    window().setCurrentTool(new EltProjectTool({}));
    // With nothing selected the plane still comes from the arguments, so the sketch gets a frame,
    // here one whose normal runs along x.
    quietly([&] { window().slotAcceptSketchFromProjection(Vec3d(0, 0, 3), Vec3d(1, 0, 0)); });
    ASSERT_EQ(sketches().size(), 1u);
    Sketch2D* sketch = sketches()[0]->sketch();
    ASSERT_NE(sketch, nullptr);
    EXPECT_TRUE(sketch->polygons.empty());
    EXPECT_TRUE(sketch->labels.empty());
    // The absolute value accepts either direction of the normal; which side it takes is checked in
    // the test of the rectangle.
    EXPECT_GT(std::abs(Vec3d(sketch->x_axis).cross(Vec3d(sketch->y_axis)).dot(Vec3d(1, 0, 0))), 0.99);
    EXPECT_TRUE(saved());

    // Not sent by the projection tool: nothing made.
    QFile::remove(m_dir.filePath("elements.tmf"));
    window().setCurrentTool(nullptr);
    quietly([&] { window().slotAcceptSketchFromProjection(Vec3d(0, 0, 3), Vec3d(1, 0, 0)); });
    EXPECT_EQ(sketches().size(), 1u);
    EXPECT_FALSE(saved());
}

TEST_F(MainWindowElementsTest, EditButtonsMakeTheirAssetActive)
{
    quietly([&] {
        project().clip_planes.add(std::make_shared<ClipPlanesAsset>());
        project().clip_planes.add(std::make_shared<ClipPlanesAsset>());
        // Neither set is active at the start, so an active index of 1 at the end can only come
        // from the button.
        project().clip_planes.set_active(-1);
        // The sets were added to the project directly, so the side panel has to be refreshed
        // before it has rows for them.
        window().slotUpdateSceneWidget();
    });
    AppDataTreeCategoryItem* clipping = window().mp_app_data_tree->category(window().categoryIndex().clipping);
    ASSERT_NE(clipping, nullptr);
    ASSERT_EQ(clipping->childCount(), 2);
    // The second row is used because index 0 could also come out of a slot that ignores which row
    // was clicked.
    auto* row = dynamic_cast<AppDataTreeIdItem*>(clipping->child(1));
    ASSERT_NE(row, nullptr);
    QIdPushButton* edit = row->button(4);
    ASSERT_NE(edit, nullptr);
    // Confirms that column 4 really holds the edit button before it is clicked.
    EXPECT_EQ(edit->toolTip(), "Edit");
    // Captured by hand, not through quietly, since the printed line is part of what is checked.
    testing::internal::CaptureStdout();
    edit->click();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("slotEditClipplanes: 1"), std::string::npos) << out;
    // The row's position in the panel equals the index of its set in the project, so row 1 makes
    // set 1 active.
    EXPECT_EQ(project().clip_planes.active_index(), 1);
}

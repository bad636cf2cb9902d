// The main window's view and model actions: bounding-box faces and closure inspection without
// a window; view all, scene region size, projection switch, navigation settings and undo ends
// in the window; end to end in the shown window on a real scan: a right drag turns the view,
// Generate > Axis aligned adds a surface model with six faces that Edit > Undo takes away
// again, and Inspect shows the open edges.
#include "MainWindowHarness.h"
#include "TestProject.h"
#include "Widgets/tests/ViewerImageChecks.h"

#include "CloudObject/PanoramaLocationList.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/GLCamera.h"
#include "Geometry/Matrix4x4.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/SceneObserver.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/StatusBar.h"
#include "Widgets/ViewCubePanel.h"
#include "main/ModelChecks.h"
#include "Utils/tests/LogLines.h"
#include "main/Startup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#ifndef XOL_TEST_OUTPUT_DIR
// Fallback for a build that defines no output folder. It is a relative path, so the pictures then
// land below the working directory of the test run.
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// A surface model of the faces of the box from lo to hi, leaving out face `skip` (-1: none).
void navigationAddBox(SurfaceElementMap& map, const Vec3d& lo, const Vec3d& hi, int skip)
{
    // Each entry is one face as a loop of four corners. The position in the table identifies the
    // face: 0 is the bottom, 1 the top, 2 and 3 are -x and +x, 4 and 5 are +y and -y. `skip`
    // counts in this order, so reordering the table changes which side the callers leave open.
    const auto faces = bounding_box_faces(lo, hi, nullptr);
    for (int f = 0; f < 6; ++f) {
        if (f == skip) continue;
        std::shared_ptr<SurfaceElement> element;
        map.create_element(element);
        std::vector<ConstraintVertex> boundary;
        for (const Vec3d& p : faces[std::size_t(f)]) boundary.emplace_back(p);
        // A failing ASSERT leaves only this helper, not the calling test, so the map would keep
        // the faces added so far. The macro also needs a function that returns void.
        ASSERT_TRUE(merge_boundaries(*element, boundary, nullptr, nullptr)) << f;
    }
}

// Pixels (every second one) that differ by more than a little between two pictures.
int navigationChangedPixels(const QImage& a, const QImage& b)
{
    // Pictures of different size can't be compared pixel by pixel. The -1 keeps that case apart
    // from 0, which means no sampled pixel changed, and it fails the checks that ask for more than
    // 500 changes.
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // The three channel differences are summed, so slight shading noise doesn't count.
            // Grey 100 against grey 108 gives 8 + 8 + 8 = 24 and is ignored; one more step in a
            // single channel gives 25 and counts. With both loops stepping by two, a count of 500
            // stands for about 2000 pixels of the picture.
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 24) ++n;
        }
    return n;
}

// The order matters: the viewer is told to redraw its content, the widget's repaint is scheduled,
// and the wait runs the event loop so that the repaint and other pending events are handled before
// the framebuffer is read. Since time passes here, a camera flight still running would move on
// between two frames; the tests end flights before taking pictures they compare.
QImage navigationFrame(MainWindow& window)
{
    window.appViewer()->slotRedrawAll();
    window.glWidget()->update();
    QTest::qWait(250);
    return window.glWidget()->grabFramebuffer();
}

// `button` is the one that caused the event and `buttons` are those still held after it. A right
// drag is therefore press (Right, Right), moves (NoButton, Right) and release (Right, NoButton); a
// move without held buttons would be mere hovering.
void navigationSendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                         Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    // sendEvent delivers directly and returns when the handlers are done, so a caller can check
    // the effect on the next line. It takes no ownership, which is why the event can live on the
    // stack.
    QCoreApplication::sendEvent(widget, &e);
}

// Joins the hints with line breaks so that a test can look for a phrase with contains(), whichever
// hint holds it and in whatever order they stand.
QString navigationStatusText(MainWindow& window)
{
    QString all;
    for (const StatusBar::Info& info : window.statusBarHints()->infos()) all += info.text + "\n";
    return all;
}

// The pump scan as a project in the folder, opened in a shown main window of the size; the
// window has its cloud.
std::unique_ptr<MainWindowRun> navigationPumpWindow(const QTemporaryDir& dir, QSize size)
{
    // The application and the object kinds are set up first, before a project file is written or a
    // window opens it.
    ensureMainApp();
    Xol::registerObjectKinds();
    const QString path = dir.path() + "/navigation.tmf";
    QString error;
    ::testing::internal::CaptureStdout();
    const bool made = makeTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", path, &error);
    ::testing::internal::GetCapturedStdout();
    // The capture has been closed before this return. GoogleTest allows one stdout capture at a
    // time, so leaving it open would abort the next test that starts one.
    if (!made) {
        // ASSERT macros can't be used in a function that returns a value. The failure is recorded
        // here and null returned, and the callers stop on it with their own ASSERT_TRUE(run).
        ADD_FAILURE() << error.toStdString();
        return nullptr;
    }
    auto run = std::make_unique<MainWindowRun>(path, size);
    if (!run->show() || !run->waitForCloud()) {
        ADD_FAILURE() << "the project did not open";
        return nullptr;
    }
    return run;
}

}  // namespace

// Pins the face table other code indexes by number: the first corner of each loop and the
// direction of its normal, which a changed corner order would flip.
TEST(MainWindowNavigationModel, BoundingBoxFacesRunOutwardsInTableOrder)
{
    // Three different side lengths, so that a mix-up of two axes gives a wrong corner instead of
    // passing by symmetry.
    const auto faces = bounding_box_faces(Vec3d(0, 0, 0), Vec3d(2, 4, 6), nullptr);
    struct Row
    {
        Vec3d first;
        Vec3d outward;
    };
    const Row rows[6] = {
        {{0, 4, 0}, {0, 0, -1}}, {{0, 0, 6}, {0, 0, 1}}, {{0, 0, 0}, {-1, 0, 0}},
        {{2, 0, 0}, {1, 0, 0}},  {{2, 4, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, -1, 0}},
    };
    for (int f = 0; f < 6; ++f) {
        const auto& q = faces[std::size_t(f)];
        EXPECT_LT((q[0] - rows[f].first).norm(), 1e-12) << "face " << f;
        // The cross product of two successive edges gives the normal by the right-hand rule. It
        // points outwards only if the corners run counter-clockwise as seen from outside the box.
        const Vec3d n = OpenMesh::cross(q[1] - q[0], q[2] - q[1]).normalized();
        EXPECT_LT((n - rows[f].outward).norm(), 1e-12) << "face " << f;
    }
    // The corners of a turned and shifted frame are mapped as points.
    Matrix4x4 frame;
    // A quarter turn about z, then a shift by 10 along x: (x, y, z) goes to (10 - y, x, z). The
    // entries not set here are left as the matrix was constructed.
    frame(0, 0) = 0.0, frame(1, 0) = 1.0, frame(0, 1) = -1.0, frame(1, 1) = 0.0, frame(0, 3) = 10.0;
    // The two vectors act as centre and half size, not as lowest and highest corner: the box spans
    // 0 to 2 on each axis. Corner 0 is (0, 0, 0) and maps to (10, 0, 0); corner 6 is (2, 2, 2) and
    // maps to (10 - 2, 2, 2) = (8, 2, 2).
    const auto turned = bounding_box_corners(Vec3d(1, 1, 1), Vec3d(1, 1, 1), &frame);
    EXPECT_LT((turned[0] - Vec3d(10, 0, 0)).norm(), 1e-12);
    EXPECT_LT((turned[6] - Vec3d(8, 2, 2)).norm(), 1e-12);
}

// In a full box each of the twelve edges is shared by two faces, so nothing is open. Without the
// top its four rim edges belong to one face each, and together they form a single loop.
TEST(MainWindowNavigationModel, InspectionListsTheOpenEdgesOfABoxWithoutLid)
{
    {
        SurfaceElementMap closed;
        navigationAddBox(closed, Vec3d(0, 0, 0), Vec3d(1, 1, 1), -1);
        const ClosureInspection result = inspect_closure(closed);
        EXPECT_TRUE(result.converted);
        EXPECT_EQ(result.loops, 0);
        EXPECT_TRUE(result.lines.empty());
    }
    SurfaceElementMap open;
    // Face 1 is the top, at z = 1, which is the height checked for both ends of every line below.
    navigationAddBox(open, Vec3d(0, 0, 0), Vec3d(1, 1, 1), 1);
    const ClosureInspection result = inspect_closure(open);
    ASSERT_TRUE(result.converted);
    EXPECT_EQ(result.loops, 1);
    ASSERT_EQ(result.lines.size(), 4u);
    // Every open edge lies on the rim of the missing top face.
    for (const auto& [a, b] : result.lines) {
        EXPECT_NEAR(a[2], 1.0, 1e-9);
        EXPECT_NEAR(b[2], 1.0, 1e-9);
        EXPECT_NEAR((a - b).norm(), 1.0, 1e-9);
    }
}

TEST(MainWindowNavigationModel, ViewAllRadiusTable)
{
    struct Row
    {
        Vec3d max;
        double radius;
    };
    for (const Row& row : {Row{{1, 0, 0}, 1.0}, Row{{10, 0, 0}, 7.5}, Row{{0, 0, 0}, 1.0}, Row{{2, 2, 1}, 2.25}}) {
        auto observer = std::make_shared<SceneObserver>();
        CameraController camera(observer, {});
        camera.viewAll(Vec3d(0, 0, 0), row.max);
        // The radius is read while the flight is still running: it is set by the call itself, not
        // at the end of the animation.
        EXPECT_NEAR(observer->sceneRadius(), row.radius, 1e-6) << row.max;
        EXPECT_TRUE(camera.animator().inProgress());
    }
}

// Two bounds compete and the smaller one wins. The unit box at the origin has a diagonal of about
// 1.73, so five diagonals would be 8.66 and the expected 3 * sqrt(3), about 5.2, lies below. The
// second box is 1 long but 100 away, so there the five diagonals, 5.0, decide.
TEST(MainWindowNavigation, SceneRegionSizeIsBoundedByTheFrameAndTheBox)
{
    MainWindowRun run;
    MainWindow& window = *run.window;
    window.updateSceneRegionSize(Vec3f(0, 0, 0), Vec3f(1, 1, 1));
    EXPECT_NEAR(window.sceneRegionSize(), 3.0 * std::sqrt(3.0), 1e-5);
    // Far from the frame's origin five diagonals bound it.
    window.updateSceneRegionSize(Vec3f(100, 0, 0), Vec3f(101, 0, 0));
    EXPECT_NEAR(window.sceneRegionSize(), 5.0, 1e-5);
    // The size is also passed on to the project's reference frame, which lives in the AppData
    // singleton and not in the window.
    EXPECT_NEAR(AppData::instance().reference_frame.extent(), 5.0, 1e-5);
}

// Follows one switch to orthographic and one back to perspective, then checks that mode 2, an
// explicit matrix, is left as it is.
TEST(MainWindowNavigation, ProjectionTogglesBackAndLeavesAnExplicitMatrixAlone)
{
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    MainWindow& window = *run.window;
    CameraController* camera = window.cameraController();
    ASSERT_NE(camera, nullptr);
    GLCamera& gl = *window.sceneObserver()->camera();
    ASSERT_EQ(gl.projection_mode(), 1) << "the window starts in perspective";
    // The action's text names the projection a click would switch to, not the current one, so it
    // reads the opposite of the mode.
    EXPECT_EQ(window.mp_actionViewProjectionMode->text(), "Orthographic Projection");

    // Jumps the running flight to its end instead of waiting for it. Reaching the duration ends
    // the animation, so the final state can be checked at once.
    const auto finish = [&] {
        QVariantAnimation& animation = camera->animator().animation();
        animation.setCurrentTime(animation.duration());
    };
    window.mp_actionViewProjectionMode->trigger();
    // The flight carries the new projection (its frames blend the two); orthographic only at
    // its end.
    EXPECT_NE(gl.projection_mode(), 0);
    EXPECT_GT(gl.ortho_size()[1], 0.0) << "the frustum size is set at once";
    finish();
    EXPECT_EQ(gl.projection_mode(), 0);
    // In orthographic mode the depth range is symmetric about the camera, so geometry behind the
    // eye point is kept too.
    EXPECT_FLOAT_EQ(gl.near_plane(), -gl.far_plane());
    EXPECT_EQ(window.mp_actionViewProjectionMode->text(), "Perspective Projection");
    window.mp_actionViewProjectionMode->trigger();
    finish();
    EXPECT_EQ(gl.projection_mode(), 1);
    const float r = float(window.sceneObserver()->sceneRadius());
    // Back in perspective both planes follow the scene radius. The near plane is a thousandth of
    // it, capped at 0.05: radius 20 gives 0.02 and 200, while radius 100 gives 0.05, not 0.1, and
    // 1000.
    EXPECT_FLOAT_EQ(gl.near_plane(), std::min(0.001f * r, 0.05f));
    EXPECT_FLOAT_EQ(gl.far_plane(), 10.0f * r);

    gl.set_projection_mode(2);
    window.mp_actionViewProjectionMode->trigger();
    // No flight may start: its frames would replace the matrix that was set explicitly.
    EXPECT_FALSE(camera->animator().inProgress());
    EXPECT_EQ(gl.projection_mode(), 2);
}

// Writes keys to the stored settings and has the window read them again, checking both the
// fallback for a missing key and the stored values.
TEST(MainWindowNavigation, NavigationSettingsReachTheOrbit)
{
    MainWindowRun run;
    MainWindow& window = *run.window;
    CameraModifierPositionTarget& orbit = window.cameraController()->orbit();
    QSettings settings;
    // Removes the whole group with its keys. QSettings persists between runs, so a value left
    // behind would hide the case without a key.
    settings.remove("Navigation");
    // Set to the opposite of the expected result first; otherwise the check after the slot would
    // pass even if the slot did nothing.
    orbit.setInvertMouseWheel(true);
    window.slotSettingsChanged();
    EXPECT_FALSE(orbit.invertMouseWheel()) << "no key: the wheel is not inverted";
    settings.setValue("Navigation/InvertMouseWheel", true);
    settings.setValue("Navigation/DefaultRotationMode", "Panorama Mode");
    settings.sync();
    window.slotSettingsChanged();
    EXPECT_TRUE(orbit.invertMouseWheel());
    EXPECT_FALSE(orbit.isRotateAroundTarget());
    // The stored keys are dropped again, since windows made by later tests read the same settings.
    settings.remove("Navigation");
    settings.sync();
    orbit.setDefaultRotationMode("Target Mode");
}

// The messages on stdout are the evidence here: none while there is no surface model, and one for
// each end of the list once an empty model exists.
TEST(MainWindowNavigation, UndoAtEitherEndOfTheListChangesNothing)
{
    MainWindowRun run;
    Xol::registerObjectKinds();
    MainWindow& window = *run.window;
    AppData& project = AppData::instance();
    // Without a surface model undo does nothing at all.
    ::testing::internal::CaptureStdout();
    window.mp_actionEditUndo->trigger();
    EXPECT_EQ(::testing::internal::GetCapturedStdout().find("UndoList"), std::string::npos);

    // Adding the object also makes it the active surface model, which is what undo and redo act
    // on. No step has been recorded in it yet, so both directions hit an end of the list at once.
    window.slotAddDataObject(window.categoryIndex().surfaces);
    ASSERT_NE(project.data_objects.active_surfaces, nullptr);
    // Without a cloud the Edit actions are disabled; the undo list is asked all the same.
    window.mp_actionEditUndo->setEnabled(true);
    window.mp_actionEditRedo->setEnabled(true);
    ::testing::internal::CaptureStdout();
    window.mp_actionEditUndo->trigger();
    // Enabled again because the undo before may have refreshed the actions. Triggering a disabled
    // action does nothing, and the second message would then be missing.
    window.mp_actionEditRedo->setEnabled(true);
    window.mp_actionEditRedo->trigger();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("UndoList: beginning of list reached"), std::string::npos) << out;
    EXPECT_NE(out.find("UndoList: end of list reached"), std::string::npos) << out;
}

// Generates a box in a project without points and checks both the message and what remains: an
// active surface model with no elements.
TEST(MainWindowNavigation, ZeroExtentBoxIsRefusedWithItsMessage)
{
    MainWindowRun run;
    Xol::registerObjectKinds();
    MainWindow& window = *run.window;
    QString title, text;
    // The hook takes the place of the modal box, which would wait for a click, and keeps its title
    // and text for the checks.
    MainWindow::setWarningBoxHook([&](QWidget*, const QString& t, const QString& m) {
        title = t;
        text = m;
    });
    // No cloud: no points, so no extent; the surface model made for it stays.
    window.mp_actionGenerateAABB->trigger();
    // The first hook refers to local variables and is stored statically, beyond this test. It has
    // to be replaced by one that captures nothing before those variables go out of scope.
    MainWindow::setWarningBoxHook([](QWidget*, const QString&, const QString&) {});
    EXPECT_EQ(title, "Bounding box can not be added");
    EXPECT_EQ(text, "Unable to add bounding box of zero extent.");
    auto* model = dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->elements.empty());
}

// The steps build on each other: the picture taken after View all is the reference for the box and
// for its undo, so the camera must stay still from there on.
TEST(MainWindowNavigation, EndToEndDragGenerateUndoAndInspect)
{
    // Declared before the window, and so destroyed after it: the project file is still there while
    // the window has it open.
    QTemporaryDir dir;
    const std::unique_ptr<MainWindowRun> run = navigationPumpWindow(dir, QSize(1700, 800));
    ASSERT_TRUE(run);
    MainWindow& window = *run->window;
    QGLViewerWidget* widget = window.glWidget();
    CameraController* camera = window.cameraController();
    camera->orbit().setDefaultRotationMode("Target Mode");
    const QString out = XOL_TEST_OUTPUT_DIR;
    QDir().mkpath(out);

    // A right drag turns the view around its target.
    const QImage before = navigationFrame(window);
    const Vec3d eye = camera->orbit().position();
    const QPointF from(widget->width() * 0.5, widget->height() * 0.5);
    navigationSendMouse(widget, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    // Ten moves of (20, 4) each, ending at (200, 40), the point of the release. The drag thus
    // arrives as a series of small steps, as from a real mouse.
    for (int i = 1; i <= 10; ++i)
        navigationSendMouse(widget, QEvent::MouseMove, from + QPointF(20.0 * i, 4.0 * i), Qt::NoButton,
                            Qt::RightButton);
    navigationSendMouse(widget, QEvent::MouseButtonRelease, from + QPointF(200, 40), Qt::RightButton, Qt::NoButton);
    const QImage turned = navigationFrame(window);
    // Checked twice: the eye must have moved in the camera, and the picture must have changed,
    // which shows that the new pose reached the drawing.
    EXPECT_GT((camera->orbit().position() - eye).norm(), 1e-3);
    EXPECT_GT(navigationChangedPixels(before, turned), 500);
    turned.save(out + "/navigation_right_drag.png");

    // View all (the cube's home) from outside the cloud's box.
    ::testing::internal::CaptureStdout();
    window.slotViewAll();
    ::testing::internal::GetCapturedStdout();
    QVariantAnimation& flight = camera->animator().animation();
    // The flight has to be over before the reference is taken. Otherwise the later differences
    // would come from the moving camera and not from the box.
    flight.setCurrentTime(flight.duration());
    const QImage reference = navigationFrame(window);

    // Generate > Axis aligned: a new surface model row with six faces, drawn.
    AppDataTree* tree = window.mp_app_data_tree;
    const int surfacesCategory = window.categoryIndex().surfaces;
    const int rowsBefore = tree->category(surfacesCategory)->childCount();
    ::testing::internal::CaptureStdout();
    window.mp_actionGenerateAABB->trigger();
    ::testing::internal::GetCapturedStdout();
    auto* model = dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->elements.size(), 6u);
    EXPECT_EQ(tree->category(surfacesCategory)->childCount(), rowsBefore + 1);
    const QImage boxed = navigationFrame(window);
    EXPECT_GT(navigationChangedPixels(reference, boxed), 500);
    boxed.save(out + "/navigation_aabb.png");

    // Inspect (V): the closed box converts; the status bar reports no open boundary.
    window.mp_actionViewInspect->setChecked(true);
    EXPECT_TRUE(window.mp_actionViewInspect->isChecked());
    EXPECT_TRUE(window.appViewer()->m_surfaceDisplay.first == 4) << "alternate view mode";
    EXPECT_TRUE(navigationStatusText(window).contains("watertight exept for 0 boundar"))
        << navigationStatusText(window).toStdString();
    // One face less (the bottom): its rim is drawn as open edges, seen from outside.
    ::testing::internal::CaptureStdout();
    // Takes the element out of the map directly, so this adds no step to the undo list. Generating
    // the box therefore remains the step that Undo takes back further down.
    model->elements.remove_element(model->elements.begin()->first);
    // Setting a check state that is already set emits no signal. Switching off first makes the
    // inspection run again on the five faces that are left.
    window.mp_actionViewInspect->setChecked(false);
    window.mp_actionViewInspect->setChecked(true);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(navigationStatusText(window).contains("watertight exept for 1 boundar"))
        << navigationStatusText(window).toStdString();
    const QImage inspected = navigationFrame(window);
    inspected.save(out + "/navigation_inspect.png");
    // The open rim is drawn in the inspection colour.
    int rim = 0;
    // Every pixel is visited here, unlike in the picture comparison, because the rim consists of
    // thin lines that a coarser step could miss in part.
    for (int y = 0; y < inspected.height(); ++y)
        for (int x = 0; x < inspected.width(); ++x) {
            // Not in the view cube's corner.
            if (x > inspected.width() - 300 && y > inspected.height() - 250) continue;
            const QColor c = inspected.pixelColor(x, y);
            // Adds 1 for a strong red with little green and blue, and 0 otherwise. The limits
            // leave room for blending at the edges of the lines.
            rim += c.red() > 200 && c.green() < 110 && c.blue() < 120;
        }
    EXPECT_GT(rim, 50);
    // Switched off before the undo, so that the next picture is drawn in the same mode as the
    // reference.
    window.mp_actionViewInspect->setChecked(false);

    // Edit > Undo goes back to the empty surface model: the faces and their pixels go.
    ::testing::internal::CaptureStdout();
    window.mp_actionEditUndo->trigger();
    ::testing::internal::GetCapturedStdout();
    // Looked up again instead of reusing the old pointer, since undo may change which object is
    // the active one.
    model = dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->elements.empty());
    const QImage undone = navigationFrame(window);
    // Compared with the box's own effect rather than with zero, since two renderings need not
    // match exactly. If the box changed 40000 sampled pixels, fewer than 10000 may differ after
    // the undo.
    EXPECT_LT(navigationChangedPixels(reference, undone), navigationChangedPixels(reference, boxed) / 4);
    undone.save(out + "/navigation_undo.png");
}

namespace {

// A surface model with one square face per entry of `sizes`, added to the project.
SurfaceElementObject* navigationSurfaceModel(AppData& project, std::initializer_list<double> sizes)
{
    auto* model = static_cast<SurfaceElementObject*>(
        project.data_objects.add(project.data_objects.createObject(SurfaceElementObjectType)));
    double z = 0.0;
    for (double s : sizes) {
        std::shared_ptr<SurfaceElement> element;
        model->elements.create_element(element);
        // Counter-clockwise as seen from above, so the face's normal points to +z.
        const std::vector<ConstraintVertex> square{ConstraintVertex(Vec3d(0, 0, z)), ConstraintVertex(Vec3d(s, 0, z)),
                                                   ConstraintVertex(Vec3d(s, s, z)), ConstraintVertex(Vec3d(0, s, z))};
        // EXPECT and not ASSERT, because the function returns a value.
        EXPECT_TRUE(merge_boundaries(*element, square, nullptr, nullptr));
        z += 1.0;
    }
    return model;
}

}  // namespace

TEST(MainWindowNavigation, DuplicateMergeAndCopyItems)
{
    MainWindowRun run;
    Xol::registerObjectKinds();
    MainWindow& window = *run.window;
    // The elements' render sets upload as they are made: the viewer's context is current.
    ASSERT_TRUE(run.show());
    // Only possible after the window has been shown, since the widget's OpenGL context is created
    // then.
    window.glWidget()->makeCurrent();
    AppData& project = AppData::instance();
    const MainWindow::CategoryIndex& categories = window.categoryIndex();
    SurfaceElementObject* first = navigationSurfaceModel(project, {1.0, 2.0, 3.0});
    navigationSurfaceModel(project, {4.0, 5.0});
    ASSERT_EQ(project.data_objects.size(), 2);
    // Read after the setup, so that only what Duplicate adds is counted.
    const std::size_t undoSteps = project.undo_list.size();

    // Duplicate: a copy of the first model becomes the active one, one undo step.
    ::testing::internal::CaptureStdout();
    window.slotDuplicateItem(categories.surfaces, 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("slotDuplicateItem: "), std::string::npos);
    ASSERT_EQ(project.data_objects.size(), 3);
    auto* copy = dynamic_cast<SurfaceElementObject*>(project.data_objects.at(2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->elements.size(), 3u);
    // The copy has the same content but an identity of its own, so the two can be told apart in
    // the project.
    EXPECT_NE(copy->hash_id(), first->hash_id());
    EXPECT_EQ(project.data_objects.active_surfaces, copy);
    EXPECT_EQ(project.undo_list.size(), undoSteps + 1);
    // No entry at the index: reported, nothing added.
    {
        LogLines errors(-2);
        ::testing::internal::CaptureStdout();
        // The project has three entries at this point, so index 17 is beyond the end.
        window.slotDuplicateItem(categories.surfaces, 17);
        ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(errors.has("Data Object not found. Case not handled"));
    }
    EXPECT_EQ(project.data_objects.size(), 3);

    // Merge: a new model with every element of the listed models, under fresh ids; an index of
    // another kind or without entry is skipped; one entry alone is copied.
    struct Row
    {
        std::vector<int> ids;
        std::size_t elements;
    };
    // The first two models have 3 and 2 elements: {0, 1} gives 3 + 2 = 5, {1} gives 2, and {0, 42}
    // gives 3 because 42 has no entry. Each pass appends a model, taking the project from 3 to 6
    // entries, so indices 0 and 1 keep naming the same sources.
    for (const Row& row : {Row{{0, 1}, 5u}, Row{{1}, 2u}, Row{{0, 42}, 3u}}) {
        const int before = project.data_objects.size();
        ::testing::internal::CaptureStdout();
        window.slotMergeItems(categories.surfaces, row.ids);
        ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(project.data_objects.size(), before + 1);
        auto* merged = dynamic_cast<SurfaceElementObject*>(project.data_objects.last());
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(merged->elements.size(), row.elements);
        // The merged elements are numbered from the start again. Kept ids would clash, since both
        // source maps number their elements on their own.
        EXPECT_EQ(merged->elements.begin()->first, SurfaceElementMap::kFirstId);
        EXPECT_EQ(project.data_objects.active_surfaces, merged);
    }
    EXPECT_EQ(first->elements.size(), 3u) << "the sources stay";

    // Copy between entries is not defined: it changes nothing.
    const int entries = project.data_objects.size();
    ::testing::internal::CaptureStdout();
    window.slotCopyItems(categories.surfaces, {0, 1});
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Not implemented"), std::string::npos);
    EXPECT_EQ(project.data_objects.size(), entries);
}

// Uses the default planes that exist without a loaded project. The signal count shows which
// candidate was accepted, and the text on stdout whether a highlight was set.
TEST(MainWindowNavigation, ConstructionHighlightAndCandidate)
{
    MainWindowRun run;
    Xol::registerObjectKinds();
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    AppData& project = AppData::instance();
    ASSERT_GE(project.constructions.size(), 3) << "the three default planes";
    window.slotUpdateSceneWidget();
    window.updateSceneRegionSize(Vec3f(0, 0, 0), Vec3f(2, 2, 2));

    // The spy stores signal arguments as QVariant, which needs the type registered under the name
    // used in the signal.
    qRegisterMetaType<Vec3d>("Xol::Vec3d");
    QSignalSpy candidate(&window, &MainWindow::signalConstructionPlaneCandidateSelected);
    ::testing::internal::CaptureStdout();
    window.slotUseConstructionAsCandidate(2);
    window.slotUseConstructionAsCandidate(99);
    ::testing::internal::GetCapturedStdout();
    // Two calls but one signal: index 2 is an existing plane, and 99 has no entry and is passed
    // over silently.
    ASSERT_EQ(candidate.count(), 1);

    ::testing::internal::CaptureStdout();
    window.slotHighlightConstruction(0);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Highlight ConstructionDefaultPlane: "), std::string::npos) << out;
    // -1 with no "Show" checked removes the highlight.
    ::testing::internal::CaptureStdout();
    window.slotHighlightConstruction(-1);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Highlight"), std::string::npos) << out;
}

// First finds the pixel of the cube that stands for the top view by trying its panel point by
// point, then clicks there with real mouse events and follows the flight to its end.
TEST(MainWindowNavigation, EndToEndClickOnTheCubesTopFaceGivesATopView)
{
    // Stored before the window is made, so that the viewer starts with the cube switched on.
    QSettings().setValue("Navigation/ViewCubeVisualization", "Normal");
    QTemporaryDir dir;
    const std::unique_ptr<MainWindowRun> run = navigationPumpWindow(dir, QSize(1280, 800));
    ASSERT_TRUE(run);
    MainWindow& window = *run->window;
    QGLViewerWidget* widget = window.glWidget();
    AppViewerWidget* viewer = window.appViewer();
    CameraController* camera = window.cameraController();
    ViewCubePanel* cube = viewer->viewCube();
    ASSERT_TRUE(cube->isEnabled());
    ::testing::internal::CaptureStdout();
    navigationFrame(window);
    // Refreshed after the frame has been drawn, since the search below reads the cube's pick image
    // and not the visible picture.
    viewer->slotUpdatePickBuffer();
    ::testing::internal::GetCapturedStdout();

    // The cube's pixel whose click asks for the top view (the loaded scene is seen from above).
    const int W = widget->width(), H = widget->height();
    qRegisterMetaType<Vec3d>("Xol::Vec3d");
    QSignalSpy fly(cube, &ViewCubePanel::flyToPose);
    // The search's clicks reach only the spy.
    ASSERT_TRUE(QObject::disconnect(cube, &ViewCubePanel::flyToPose, &window, &MainWindow::slotViewPose));
    std::optional<QPointF> top;
    for (int y = 0; y < cube->panelHeight() && !top; y += 2)
        for (int x = 0; x < cube->panelWidth() && !top; x += 2) {
            // The panel sits in the lower right corner of the widget. With a width of 1000 and a
            // panel 200 wide, x = 0 is widget pixel 800.
            const QPointF p(W - cube->panelWidth() + x, H - cube->panelHeight() + y);
            // containsPoint takes fractions of the widget size and has to run first: pickedObject
            // and handleClick get no position and work with the point tested last.
            if (!cube->containsPoint(float(p.x() / W), float(p.y() / H)) || cube->pickedObject() != 0) continue;
            fly.clear();
            cube->handleClick();
            // Emptying the spy before each click ties the signal to this pixel. The top face is
            // the one that reports the direction (0, 0, 1).
            if (fly.count() == 1 && (fly.at(0).at(0).value<Vec3d>() - Vec3d(0, 0, 1)).norm() < 1e-9) top = p;
        }
    // Restored before the assertion and the real click, which needs the slot to start the flight.
    QObject::connect(cube, &ViewCubePanel::flyToPose, &window, &MainWindow::slotViewPose);
    ASSERT_TRUE(top) << "no top face in the cube's pick image";
    ASSERT_FALSE(camera->animator().inProgress());

    // A real right click there flies to the top view; the camera gets no click of its own.
    navigationSendMouse(widget, QEvent::MouseButtonPress, *top, Qt::RightButton, Qt::RightButton);
    navigationSendMouse(widget, QEvent::MouseButtonRelease, *top, Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(camera->animator().inProgress());
    EXPECT_FALSE(camera->orbit().flyTimer().isActive());
    QVariantAnimation& animation = camera->animator().animation();
    animation.setCurrentTime(animation.duration());
    // The face reports the upward direction, from the scene to the eye; the camera looks the
    // opposite way, straight down.
    EXPECT_LT((camera->orbit().viewDirection() - Vec3d(0, 0, -1)).norm(), 1e-6) << camera->orbit().viewDirection();
    const QImage topView = navigationFrame(window);
    topView.save(QString(XOL_TEST_OUTPUT_DIR) + "/navigation_view_cube_top.png");
    QSettings().remove("Navigation/ViewCubeVisualization");
}

// The same action does one of three things depending on the distance to the nearest scan position:
// at 0.3 it flies in, at 0.1 it counts as being in the scan and flies out, and without any
// position it does nothing. The switch-over lies between the two distances.
TEST(MainWindowNavigation, OverviewZoomsOutInAScanAndFliesIntoTheNearestOtherwise)
{
    QTemporaryDir dir;
    const std::unique_ptr<MainWindowRun> run = navigationPumpWindow(dir, QSize(800, 600));
    ASSERT_TRUE(run);
    MainWindow& window = *run->window;
    CameraController* camera = window.cameraController();
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    ASSERT_NE(cloud, nullptr);
    // One scan position without panorama file.
    const Vec3d scan(0.5, 0.25, 1.0);
    PanoramaLocation location;
    // A pure translation: the scan stands upright and unturned at this point, so its position
    // alone decides the distances below.
    location.pose = Matrix4x4::translation(scan);
    cloud->locations.add(location);
    const auto finish = [&] {
        QVariantAnimation& animation = camera->animator().animation();
        animation.setCurrentTime(animation.duration());
    };

    // 0.3 away: into the scan; no panorama can be shown, so the hint says so.
    camera->orbit().setPose(scan + Vec3d(0.3, 0, 0), scan + Vec3d(0.3, 5, 0), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
    ::testing::internal::CaptureStdout();
    window.mp_actionViewToggleOverview->trigger();
    ::testing::internal::GetCapturedStdout();
    // Checked before finishing, because jumping to the end of an animation that was not started
    // would not show that the action had any effect.
    ASSERT_TRUE(camera->animator().inProgress());
    finish();
    EXPECT_LT((camera->orbit().position() - scan).norm(), 1e-6);
    EXPECT_TRUE(navigationStatusText(window).contains("Move to a scan.")) << navigationStatusText(window).toStdString();

    // 0.1 away: out to the overview.
    camera->orbit().setPose(scan + Vec3d(0.1, 0, 0), scan + Vec3d(0.1, 5, 0), Vec3d(0, 1, 0), Vec3d(1, 0, 0));
    ::testing::internal::CaptureStdout();
    window.mp_actionViewToggleOverview->trigger();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(camera->animator().inProgress());
    finish();
    EXPECT_GT((camera->orbit().position() - scan).norm(), 1.0);

    // No scan position: nothing happens.
    cloud->locations.clear();
    // Both earlier flights were finished, so an animation in progress here could only come from
    // this trigger.
    window.mp_actionViewToggleOverview->trigger();
    EXPECT_FALSE(camera->animator().inProgress());
}

// No project is loaded and no tool is started, so the hints in the status bar come from the
// navigation alone.
TEST(MainWindowNavigation, RotationModeChangeWritesTheNavigationHelpWithoutATool)
{
    MainWindowRun run;
    ASSERT_TRUE(run.show());
    MainWindow& window = *run.window;
    window.cameraController()->orbit().setDefaultRotationMode("Target Mode");
    ::testing::internal::CaptureStdout();
    // Shift changes the rotation mode while it is held. Press and release are sent as a pair, so
    // the text read afterwards is the help for the target mode set above.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(window.glWidget(), &shift);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window.glWidget(), &release);
    ::testing::internal::GetCapturedStdout();
    const QString text = navigationStatusText(window);
    EXPECT_TRUE(text.contains("Rotate around target. Click to set target.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Move sideways")) << text.toStdString();
    EXPECT_TRUE(text.contains("Target")) << text.toStdString();
}

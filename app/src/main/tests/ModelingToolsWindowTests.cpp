// The polygon drawing tool as the main window's current tool: the window hands it the
// snapping targets, the viewer rebuilds its overlay on every change, and the finished
// polygon becomes a surface element of the active surface model.
#include "MainWindowHarness.h"

#include "Data/SurfaceElementObject.h"
#include "Interaction/ModelingTools.h"
#include "Interaction/PickerRenderObjects.h"
#include "Interaction/SceneObserver.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/AppViewerWidget.h"
#include "main/Startup.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Runs the polygon tool inside one main window that the whole suite shares, created before the
// first test and deleted after the last. The test builds a project holding one triangle, then
// makes a tool current and connects its signals to the window and the viewer. Corners are sent in
// as signals rather than mouse clicks, so no picking takes part. Return then closes the polygon,
// and the result is read back from the same surface object that holds the triangle.
class ModelingToolsWindow : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt needs the application object before any widget exists, so this comes ahead of the
        // window.
        ensureMainApp();
        Xol::registerObjectKinds();
        s_run = new MainWindowRun(QString(), QSize(1024, 700));
        s_run->show();
    }
    static void TearDownTestSuite()
    {
        delete s_run;
        s_run = nullptr;
    }
    static MainWindow& window() { return *s_run->window; }
    static MainWindowRun* s_run;
};

MainWindowRun* ModelingToolsWindow::s_run = nullptr;

}  // namespace

TEST_F(ModelingToolsWindow, PolygonToolAddsASurface)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppData& project = AppData::instance();
    // Google Test allows one stdout capture at a time, so each is ended before the next begins;
    // the captured text is discarded.
    testing::internal::CaptureStdout();
    window().clear();
    ASSERT_TRUE(project.createProject(dir.filePath("tool.tmf")));
    auto* surfaces = static_cast<SurfaceElementObject*>(
        project.data_objects.add(project.data_objects.createObject(SurfaceElementObjectType, "SURFACES1")));
    {
        std::shared_ptr<SurfaceElement> e;
        surfaces->elements.create_element(e);
        ASSERT_TRUE(merge_boundaries(*e,
                                     {ConstraintVertex(Vec3d(5, 5, 0)), ConstraintVertex(Vec3d(6, 5, 0)),
                                      ConstraintVertex(Vec3d(6, 6, 0))},
                                     nullptr, nullptr));
    }
    testing::internal::GetCapturedStdout();

    auto* tool = new ModelingPolygonDefine(&window().sceneObserver()->m_viewState);
    window().setCurrentTool(tool);
    QObject::connect(tool, &ModelingPolygonDefine::signalPolygonFinished, &window(), &MainWindow::slotAddNewSurface);
    QObject::connect(tool, &InteractionBase::signalChanged, window().appViewer(),
                     &AppViewerWidget::slotUpdatePickerRenderObjects);
    // Comes after both the triangle and setCurrentTool, because the targets come from the existing
    // elements and go to the current tool.
    window().slotUpdateSnapVertices();
    EXPECT_EQ(tool->snappingPointCopy().size(), 3u) << "the element's vertices are snapping targets";

    // Every vertex rebuilds the overlay: the open polyline of the placed vertices.
    const PickerRenderObjects& overlay = *window().renderObjects().mp_pickerObjects;
    for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(2, 2, 0), Vec3d(0, 2, 0)})
        emit tool->signalCornerSet(ConstraintVertex(p));
    EXPECT_EQ(overlay.points->vertices().size(), 4u);
    // Lines are stored as endpoint pairs: four corners give three open segments, 3 x 2 = 6; a
    // closing edge would make it 8.
    EXPECT_EQ(overlay.lines->vertices().size(), 6u);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(tool->keyPress(Qt::Key_Return));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(surfaces->elements.size(), 2u);
    // Takes the entry with the last key, relying on the new element sorting after the triangle.
    const std::shared_ptr<SurfaceElement> added = std::prev(surfaces->elements.elements().end())->second;
    ASSERT_EQ(added->boundaries.size(), 1u);
    EXPECT_EQ(added->boundaries[0].vertices.size(), 4u);
    // Finishing empties the tool, so a next polygon starts without old corners.
    EXPECT_TRUE(tool->vertices().empty());

    window().setCurrentTool(nullptr);
    testing::internal::CaptureStdout();
    window().clear();
    testing::internal::GetCapturedStdout();
}

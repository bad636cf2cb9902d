// The door and window tool in the real window on the pump scan with one wall tilted 45 degrees
// over the middle of the cloud, seen from above: the tool state builds it with its panel, the
// panel's tab and wall count reach the element, hovering outlines the wall, a click places a
// one-wall door whose box the overlay draws, the accept button integrates it; screenshots with
// the wall outline and the box faces checked at their pixels.
#include "MainWindowHarness.h"
#include "TestProject.h"

#include "Control/State.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/ModelingDoorWindow.h"
#include "Interaction/ModelingElementsPicker.h"
#include "Interaction/SceneObserver.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/Startup.h"

#include <QDir>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

class ElementsToolWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ensureMainApp();
        Xol::registerObjectKinds();
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.path() + "/elements.tmf";
        QString error;
        testing::internal::CaptureStdout();
        const bool made = makeTestProject(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", path, &error);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(made) << error.toStdString();
        run = std::make_unique<MainWindowRun>(path, QSize(1280, 800));
        ASSERT_TRUE(run->show());
        ASSERT_TRUE(run->waitForCloud());
        hideReferenceFrame(*run->window);
        MainWindow& w = *run->window;
        Vec3d lo, hi;
        AppData::instance().data_objects.active_cloud->get_bounding_box(lo, hi);
        centre = 0.5 * (lo + hi);
        // A square wall through the cloud's centre whose normal lies 45 degrees from the up
        // axis: accepted as a wall and seen from above.
        const double s = 0.3 * std::min(hi[0] - lo[0], hi[1] - lo[1]);
        const Vec3d e1(1, 0, 0), e2 = Vec3d(0, std::sqrt(0.5), -std::sqrt(0.5));
        ConstraintVertexVec wall;
        for (const auto& [a, b] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}) {
            corners.push_back(centre + e1 * (a * s) + e2 * (b * s));
            wall.emplace_back(corners.back());
        }
        testing::internal::CaptureStdout();
        w.slotAddNewSurface(wall);
        w.frameScene(Vec3f(lo), Vec3f(hi), 0.0);
        testing::internal::GetCapturedStdout();
        model = dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->elements.elements().size(), 1u);
        wallId = model->elements.elements().begin()->first;
        settle();
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        run.reset();
        testing::internal::GetCapturedStdout();
    }

    void settle()
    {
        AppViewerWidget* viewer = run->window->appViewer();
        viewer->slotRedrawAll();
        run->window->glWidget()->update();
        QTest::qWait(300);
        viewer->slotUpdatePickBuffer();
    }
    QWidget* gl() const { return run->window->glWidget(); }
    QPoint middle() const { return QPoint(gl()->width() / 2, gl()->height() / 2); }
    ModelingElementsPicker* tool() const
    {
        return qobject_cast<ModelingElementsPicker*>(run->window->currentTool());
    }
    void moveTo(const QPoint& at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), gl()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(gl(), &move);
        QTest::qWait(50);
    }
    // Where the world point is seen, in the window's image.
    QPoint seen(const Vec3d& p) const
    {
        const ViewState& vs = *run->window->sceneObserver()->viewState();
        const Vec3f ndc = vs.m_viewProjection.transform_point(Vec3f(float(p[0]), float(p[1]), float(p[2])));
        const QPoint inGl(int(std::lround((ndc[0] + 1.0f) * 0.5f * float(gl()->width()))),
                          int(std::lround((1.0f - ndc[1]) * 0.5f * float(gl()->height()))));
        return gl()->mapTo(run->window.get(), inGl);
    }
    QImage shot(const char* name)
    {
        settleFrame();
        const QImage image = run->window->grab().toImage();
        QDir().mkpath(XOL_TEST_OUTPUT_DIR);
        image.save(QString(XOL_TEST_OUTPUT_DIR) + "/" + name);
        return image;
    }
    void settleFrame()
    {
        run->window->glWidget()->update();
        QTest::qWait(300);
    }
    // Pixels within `radius` of `at` whose colour differs clearly between the two images.
    static int changedNear(const QImage& a, const QImage& b, const QPoint& at, int radius)
    {
        int n = 0;
        for (int y = at.y() - radius; y <= at.y() + radius; ++y)
            for (int x = at.x() - radius; x <= at.x() + radius; ++x) {
                if (!a.rect().contains(x, y) || !b.rect().contains(x, y)) continue;
                const QColor p(a.pixel(x, y)), q(b.pixel(x, y));
                if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 60)
                    ++n;
            }
        return n;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowRun> run;
    SurfaceElementObject* model = nullptr;
    Vec3d centre;
    std::vector<Vec3d> corners;
    int wallId = -1;
};

}  // namespace

// One window per process: the state, its panel and tabs, the hover, the click and going idle
// are checked in one run.
TEST_F(ElementsToolWindow, StateBuildsTheToolWhoseDoorIsPlacedByHoverAndClick)
{
    testing::internal::CaptureStdout();
    State::instance().slotEnableModelingElements(true);
    QTest::qWait(50);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(tool(), nullptr);
    EXPECT_FALSE(State::instance().isIdle());
    HudWidget* hud = run->window->hud();
    EXPECT_TRUE(hud->elements_config_widget()->isVisible());
    EXPECT_FALSE(hud->button_accept()->isVisible());
    EXPECT_NE(dynamic_cast<DoorElement*>(tool()->element().get()), nullptr);
    EXPECT_EQ(tool()->element()->requiredInterfaces(), 2);

    hud->elements_config_widget()->setCurrentTab(1);
    EXPECT_NE(dynamic_cast<WindowElement*>(tool()->element().get()), nullptr);
    EXPECT_EQ(tool()->elementMode(), 1);
    hud->elements_config_widget()->setCurrentTab(0);
    EXPECT_NE(dynamic_cast<DoorElement*>(tool()->element().get()), nullptr);

    // The panel's wall count reaches the door.
    hud->elements_config_widget()->form().mp_sb_door_walls->setValue(1);
    EXPECT_EQ(tool()->element()->requiredInterfaces(), 1);

    settle();
    const QImage before = shot("elements_tool_before.png");

    // The wall under the cursor is outlined: its edges change colour.
    // The pick buffer is rebuilt on a timer: on a loaded machine the first move may come before it.
    testing::internal::CaptureStdout();
    const bool hoveredWall = QTest::qWaitFor(
        [&] {
            moveTo(middle());
            return tool()->hoveredSurfaceId() == wallId;
        },
        5000);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(hoveredWall) << "hovered " << tool()->hoveredSurfaceId() << ", wall " << wallId;
    const QImage hovered = shot("elements_tool_wall_hovered.png");
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPoint edge = seen(0.5 * (corners[i] + corners[(i + 1) % corners.size()]));
        EXPECT_GT(changedNear(before, hovered, edge, 4), 8) << "wall edge " << i << " at " << edge.x() << ", " << edge.y();
    }

    // A click places the one-wall door: the wall is hidden, the accept button shows and the
    // overlay draws the box's region outlines.
    testing::internal::CaptureStdout();
    QTest::mouseClick(gl(), Qt::LeftButton, Qt::NoModifier, middle());
    QTest::qWait(50);
    testing::internal::GetCapturedStdout();
    const ModelingElementBase* door = tool()->element().get();
    ASSERT_TRUE(door->is_complete());
    EXPECT_EQ(door->interfaces()[0].surfaceId, wallId);
    EXPECT_FALSE(model->elements.get_element(wallId)->is_enabled());
    EXPECT_TRUE(hud->button_accept()->isVisible());
    settle();
    const QImage placed = shot("elements_tool_door_placed.png");
    std::vector<OpenMesh::VertexHandle> front;
    ASSERT_TRUE(door->get_region_boundary(ModelingElementBase::kFront, front));
    Polygon3D outline;
    door->get_region_polygon(front, outline);
    ASSERT_EQ(outline.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3f a = outline.points[i], b = outline.points[(i + 1) % 4];
        const Vec3f m = 0.5f * (a + b);
        const QPoint edge = seen(Vec3d(m[0], m[1], m[2]));
        EXPECT_GT(changedNear(before, placed, edge, 3), 4) << "front edge " << i << " at " << edge.x() << ", " << edge.y();
    }
    // The hidden wall's shading is gone near its corners, away from the door.
    Vec3d centre(0, 0, 0);
    for (const Vec3d& c : corners) centre += c;
    centre /= double(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPoint inside = seen(corners[i] + 0.12 * (centre - corners[i]));
        EXPECT_GT(changedNear(before, placed, inside, 3), 10) << "wall corner " << i << " at " << inside.x() << ", " << inside.y();
    }

    // The accept button hands the door to the window: it is cut into the wall, its faces
    // become new surfaces and the tool starts over.
    QStringList warnings;
    MainWindow::setWarningBoxHook([&warnings](QWidget*, const QString& title, const QString&) { warnings << title; });
    const std::size_t surfacesBefore = model->elements.elements().size();
    testing::internal::CaptureStdout();
    QTest::mouseClick(hud->button_accept(), Qt::LeftButton);
    QTest::qWait(50);
    testing::internal::GetCapturedStdout();
    MainWindow::setWarningBoxHook(nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(", ").toStdString();
    EXPECT_GT(model->elements.elements().size(), surfacesBefore);
    ASSERT_NE(tool(), nullptr);
    EXPECT_TRUE(tool()->element()->interfaces().empty());

    // Going idle ends the tool and shows the wall again.
    testing::internal::CaptureStdout();
    run->window->slotSetIdle();
    QTest::qWait(50);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tool(), nullptr);
    EXPECT_TRUE(model->elements.get_element(wallId)->is_enabled());
}

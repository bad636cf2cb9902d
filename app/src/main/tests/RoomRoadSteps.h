#pragma once
// The steps the room roads take in the real window: frames with fresh pick buffers, the
// camera put at a pose, world points found on screen, the mouse moved and clicked as a user
// does, planes and corners of the scanned room clicked, walls chosen and the elements tool's
// box dragged into its opening. Every step acts on the window that roomRoadWindow() names; the
// roads' own code lives in this namespace too, so that the short names stay theirs.
#include "MainWindowHarness.h"
#include "RoomScanGenerator.h"

#include "Control/State.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/ModelingElementBase.h"
#include "Interaction/ModelingElementsPicker.h"
#include "Interaction/ModelingExtrude.h"
#include "Interaction/SceneObserver.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace Xol::Testing::RoomRoad {

constexpr int kRoomRoadWaitMs = 120000;

// The window the steps act on.
inline std::function<MainWindow&()>& roomRoadWindow()
{
    static std::function<MainWindow&()> window;
    return window;
}

inline MainWindow& win() { return roomRoadWindow()(); }
inline AppData& project() { return AppData::instance(); }
inline QWidget* gl() { return win().glWidget(); }
inline SurfaceElementObject* surfaces() { return dynamic_cast<SurfaceElementObject*>(project().data_objects.active_surfaces); }

// One painted frame with fresh pick buffers.
inline void frame()
{
    win().appViewer()->slotRedrawAll();
    win().glWidget()->grabFramebuffer();
    win().appViewer()->slotUpdatePickBuffer();
    win().glWidget()->grabFramebuffer();
    QCoreApplication::processEvents();
}

inline bool waitIdle()
{
    return QTest::qWaitFor(
        [] {
            CameraController* camera = win().cameraController();
            return !win().isBusy() && win().runningJobs() == 0 && !State::instance().switchPending() &&
                   (!camera || !camera->animator().inProgress());
        },
        kRoomRoadWaitMs);
}

// The orbit camera at the eye, looking at the target, the right axis horizontal.
inline void lookFrom(const Vec3d& eye, const Vec3d& target)
{
    const Vec3d direction = (target - eye).normalized();
    const Vec3d right = (direction % Vec3d(0, 0, 1)).normalized();
    win().cameraController()->orbit().setPose(eye, target, direction, right);
    frame();
}

// Where the world point is seen in the viewer.
inline QPoint seen(const Vec3d& p)
{
    const ViewState& vs = *win().sceneObserver()->viewState();
    const Vec3f ndc = vs.m_viewProjection.transform_point(Vec3f(float(p[0]), float(p[1]), float(p[2])));
    return QPoint(int(std::lround((ndc[0] + 1.0f) * 0.5f * float(gl()->width()))),
                  int(std::lround((1.0f - ndc[1]) * 0.5f * float(gl()->height()))));
}

inline void moveTo(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), gl()->mapToGlobal(QPointF(at)), Qt::NoButton, buttons, modifiers);
    QApplication::sendEvent(gl(), &move);
}

inline void clickAt(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    moveTo(at, modifiers);
    QTest::mousePress(gl(), Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(gl(), Qt::LeftButton, modifiers, at);
}

inline void key(int k)
{
    QTest::keyClick(gl(), Qt::Key(k));
    QCoreApplication::processEvents();
}

inline QAbstractButton* toolButton(const char* name) { return win().findChild<QAbstractButton*>(QString::fromLatin1(name)); }

inline void clickButton(QAbstractButton* b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
    frame();
}

template <class Tool>
Tool* current() { return qobject_cast<Tool*>(win().currentTool()); }

// With a region-picking tool current: hovers the plane near the world point (the normal given
// up to its sign) until the tool offers it as its candidate, then clicks. False when no pixel
// around the point offers that plane.
inline bool clickPlaneAt(const Vec3d& p, const Vec3d& normal, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto* picker = qobject_cast<RegionPicker*>(win().currentTool());
    if (!picker) return false;
    const QPoint at = seen(p);
    for (int ring = 0; ring < 6; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
                const QPoint q = at + QPoint(3 * dx, 3 * dy);
                moveTo(q, modifiers);
                if (picker->candidates().empty()) continue;
                const RegionPicker::ConstraintPtr& c = picker->candidates().front();
                if (std::abs(c->normal() | normal) < 0.995 || std::abs((c->position() - p) | normal) > 0.02) continue;
                QTest::mousePress(gl(), Qt::LeftButton, modifiers, q);
                QTest::mouseRelease(gl(), Qt::LeftButton, modifiers, q);
                return true;
            }
    return false;
}

// The extrusion tool's floor boundary picked from above (eye at `eyeAbove` over `floor`), then
// the ceiling's plane at `ceiling` clicked from below (eye at `eyeBelow`), and the extrusion
// accepted: walls and ceiling as surfaces.
inline void extrudeFloorToCeiling(const Vec3d& floor, double eyeAbove, double eyeBelow, double ceiling)
{
    auto* extrude = current<ModelingExtrude>();
    ASSERT_NE(extrude, nullptr);
    lookFrom(Vec3d(floor[0], floor[1], eyeAbove), Vec3d(floor[0], floor[1] + 0.1, 0.0));
    const QPoint onFloor = seen(floor);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            moveTo(onFloor);
            return extrude->hoveredBoundary() != -1;
        },
        5000));
    clickAt(onFloor);
    ASSERT_NE(extrude->selectedBoundary(), -1);
    frame();
    lookFrom(Vec3d(floor[0], floor[1], eyeBelow), Vec3d(floor[0], floor[1] + 0.1, ceiling));
    ASSERT_TRUE(clickPlaneAt(Vec3d(floor[0], floor[1] + 0.2, ceiling), Vec3d(0, 0, 1)));
    ASSERT_TRUE(win().hud()->button_accept()->isVisible());
    QTest::mouseClick(win().hud()->button_accept(), Qt::LeftButton);
    ASSERT_TRUE(waitIdle());
}

// A corner of the room placed as the intersection of its three planes: a point of each plane
// near the corner (inside the room) is clicked in turn.
inline bool clickRoomCorner(const RoomDescription& room, const Vec3d& corner)
{
    const Vec3d into(corner[0] < 0.5 * room.length ? 1 : -1, corner[1] < 0.5 * room.width ? 1 : -1,
                     corner[2] < 0.5 * room.height ? 1 : -1);
    const double a = 0.35;
    const Vec3d onZ = corner + Vec3d(a * into[0], a * into[1], 0);
    const Vec3d onY = corner + Vec3d(a * into[0], 0, a * into[2]);
    const Vec3d onX = corner + Vec3d(0, a * into[1], a * into[2]);
    return clickPlaneAt(onZ, Vec3d(0, 0, 1)) && clickPlaneAt(onY, Vec3d(0, 1, 0)) && clickPlaneAt(onX, Vec3d(1, 0, 0));
}

// The width, height and depth of the element's box from its corners (world).
inline void elementBox(const ModelingElementBase& element, double& width, double& height, double& depth)
{
    std::vector<OpenMesh::VertexHandle> front;
    width = height = depth = 0.0;
    if (!element.get_region_boundary(ModelingElementBase::kFront, front)) return;
    Polygon3D outline;
    element.get_region_polygon(front, outline);
    if (outline.size() != 4) return;
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    const Vec3d x = element.elementToWorld().transform_vector(Vec3d(1, 0, 0));
    const Vec3d y = element.elementToWorld().transform_vector(Vec3d(0, 1, 0));
    for (const Vec3f& p : outline.points) {
        const Vec3d q(p[0], p[1], p[2]);
        lo[0] = std::min(lo[0], q | x), hi[0] = std::max(hi[0], q | x);
        lo[1] = std::min(lo[1], q | y), hi[1] = std::max(hi[1], q | y);
    }
    width = hi[0] - lo[0];
    height = hi[1] - lo[1];
    Vec3d fp, fn, bp, bn;
    if (element.get_region_plane(ModelingElementBase::kFront, fp, fn) &&
        element.get_region_plane(ModelingElementBase::kBack, bp, bn))
        depth = std::abs((bp - fp) | fn);
}

// With the elements tool current: the wall clicked at `onWall`.
inline void chooseWall(const Vec3d& onWall, int wallId)
{
    auto* tool = current<ModelingElementsPicker>();
    ASSERT_NE(tool, nullptr);
    const QPoint at = seen(onWall);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            moveTo(at);
            return tool->hoveredSurfaceId() == wallId;
        },
        5000))
        << "hovered " << tool->hoveredSurfaceId();
    QTest::mousePress(gl(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_FALSE(tool->element()->interfaces().empty());
    EXPECT_EQ(tool->element()->interfaces().back().surfaceId, wallId);
}

// With the elements tool's element complete on the wall clicked at `onWall`: the box's front
// dragged from there to `centre` (the middle of the opening, on the wall).
inline void placeElement(const Vec3d& onWall, const Vec3d& centre)
{
    auto* tool = current<ModelingElementsPicker>();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->element()->is_complete());
    frame();
    const QPoint at = seen(onWall);
    // The front grabbed where the wall was clicked and dropped in the middle of the opening.
    moveTo(at);
    ASSERT_EQ(tool->element()->mesh().m_activeRegion, ModelingElementBase::kFront);
    QTest::mousePress(gl(), Qt::LeftButton, Qt::NoModifier, at);
    const QPoint to = seen(centre);
    for (int k = 1; k <= 8; ++k) moveTo(at + (to - at) * k / 8, Qt::NoModifier, Qt::LeftButton);
    QTest::mouseRelease(gl(), Qt::LeftButton, Qt::NoModifier, to);
    frame();
}

}  // namespace Xol::Testing::RoomRoad

#pragma once
// A floor-plan editor on screen with the HUD over it, a status bar, a floor-plan entry holding
// the two-room drawing plan (optionally turned a few degrees, so rectification moves it) and a
// user-label object naming both rooms. Mouse and key input goes to the editor's viewport as
// real Qt events.

// The floor plans of the floor-plan library's drawing tests.
#include "../../../../libs/base/FloorPlans/tests/FloorPlanDrawingFixture.h"
#include "Utils/tests/TestApp.h"

#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Widgets/FloorPlanEditor.h"
#include "Widgets/HudWidget.h"
#include "Widgets/StatusBar.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace Xol::EditorTesting {

// Turns every mesh of the model (its own and the room sections) by `degrees` about the origin;
// the result is the measured position.
inline void turn_model(FloorModel2D& model, double degrees)
{
    FPMergedModel merged;
    model.build_merged_model(merged);
    const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    std::set<std::pair<int, int>> done;
    for (auto vh : merged.vertices()) {
        const auto& link = merged.vertex_link(vh);
        if (!done.insert({link.area, link.section}).second) continue;
        RectifyableMesh* mesh = model.getMesh(link);
        if (!mesh) continue;
        for (auto v : mesh->vertices()) {
            const Vec3d p = mesh->point(v);
            mesh->set_point(v, Vec3d(c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]));
        }
        mesh->store_point_positions();
    }
}

struct EditorHarness
{
    bool appReady = (Xol::Testing::widget_app(), true);
    QStatusBar qtStatusBar;
    StatusBar statusBar{&qtStatusBar};
    // The entry and the labels outlive the editor, which lets go of them when it goes.
    FloorPlanObject entry{QStringLiteral("editorplan")};
    UserLabelObject labels{QStringLiteral("editorlabels")};
    FloorPlanEditor editor;
    HudWidget* hud = nullptr;
    FloorPlan* plan = nullptr;

    explicit EditorHarness(double turnDegrees = 0.0)
    {
        plan = entry.reset_floor_plan();
        plan->m_floorModel = floor_drawing_two_rooms();
        if (turnDegrees != 0.0) turn_model(*plan->m_floorModel, turnDegrees);
        const char* names[] = {"Living", "Kitchen"};
        for (std::size_t i = 0; i < plan->m_floorModel->m_areaProperties.size() && i < 2; ++i) {
            auto label = std::make_shared<UserLabel>();
            label->set_label(names[i]);
            const std::string hash = "label" + std::to_string(i);
            labels.labels.insert(hash, label);
            plan->m_floorModel->m_areaProperties[i]->set_label_hash(hash);
        }
        hud = new HudWidget(&statusBar, &editor);
        // The HUD lies over the editor and hands on what it receives, as in the main window.
        QObject::connect(hud, &CustomizableHud::signalMousePressEvent, &editor, &GraphicsViewerWidget::slotMousePressEvent);
        QObject::connect(hud, &CustomizableHud::signalMouseReleaseEvent, &editor,
                         &GraphicsViewerWidget::slotMouseReleaseEvent);
        QObject::connect(hud, &CustomizableHud::signalMouseMoveEvent, &editor, &GraphicsViewerWidget::slotMouseMoveEvent);
        QObject::connect(hud, &CustomizableHud::signalMouseDoubleClickEvent, &editor,
                         &GraphicsViewerWidget::slotMouseDoubleClickEvent);
        QObject::connect(hud, &CustomizableHud::signalWheelEvent, &editor, &GraphicsViewerWidget::slotWheelEvent);
        editor.resize(900, 700);
        editor.show();
        QTest::qWaitForWindowExposed(&editor);
    }

    void show() { editor.setDataObject(hud, &labels, &entry); }

    QWidget* viewport() { return editor.viewport(); }
    QPoint at(double x, double y) { return editor.viewPoint(Vec2d(x, y)); }

    // A mouse move to the view, with the buttons held.
    void move(const QPoint& p, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(viewport()->mapToGlobal(p)), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
    // A user's double-click: press, release, double-click, release.
    void double_click(const QPoint& p)
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, p);
    }
    // Press at from, move to `to` in steps with the button held, release there.
    void drag(const QPoint& from, const QPoint& to, int steps = 4)
    {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * i / steps, Qt::LeftButton);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    }
    void click(const QPoint& p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(viewport(), button, mods, p);
    }
    // A hover, then a click, as a user picks.
    void pick(double x, double y)
    {
        move(at(x, y));
        click(at(x, y));
    }

    // The texts of the permanent hints in the status bar.
    QStringList hints() const
    {
        QStringList out;
        for (const StatusBar::Info& info : statusBar.infos())
            if (info.placement != 0) out << info.text;
        return out;
    }

    // The merged layout vertex nearest a plan point.
    int nearest_vertex(double x, double y)
    {
        FPMergedModel& merged = editor.mergedModel();
        int best = -1;
        double bestD = 1e300;
        for (auto vh : merged.vertices()) {
            if (merged.vertex_link(vh).area != -1) continue;
            const Vec3d p = merged.point(vh);
            const double d = (p[0] - x) * (p[0] - x) + (p[1] - y) * (p[1] - y);
            if (d < bestD) {
                bestD = d;
                best = vh.idx();
            }
        }
        return best;
    }

    Vec3d position(int vertex) { return editor.mergedModel().point(OpenMesh::VertexHandle(vertex)); }
    std::vector<Vec3d> positions()
    {
        std::vector<Vec3d> out;
        for (auto vh : editor.mergedModel().vertices()) out.push_back(editor.mergedModel().point(vh));
        return out;
    }
};

// Runs `action` on the next modal dialog of type T once it is open (polled every 20 ms).
template <class T>
inline void on_modal(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

}  // namespace Xol::EditorTesting

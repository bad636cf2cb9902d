/*
 * Turns widget positions into viewport fractions and hands Qt input to the current tool, the scene
 * observer or both, then tells the host what to refresh. Tool and observer may be null and are
 * tested before use; the host needs no test, since a do-nothing one stands in. Mouse routing
 * depends on the buttons, key routing on the mouse mode. The fractions divide by the size from
 * setSize, which must therefore follow the widget.
 */
#include "Interaction/ViewerInputRouter.h"

#include "Interaction/InteractionBase.h"
#include "Interaction/SceneObserver.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Xol {

ViewerInputHost::~ViewerInputHost() = default;
// False lets a right press go on to the observer, so a host without a view cube need not override
// this.
bool ViewerInputHost::viewCubeClick(float, float) { return false; }
void ViewerInputHost::viewCubeMove(float, float) {}
void ViewerInputHost::toolOverlayChanged() {}
void ViewerInputHost::refreshPickBuffer() {}
void ViewerInputHost::refreshPickBufferSoon() {}
void ViewerInputHost::toolRadiusChanged(double) {}
void ViewerInputHost::controlWheel(QWheelEvent*) {}
void ViewerInputHost::takeFocus() {}
void ViewerInputHost::repaint() {}

namespace {
// One instance serves all routers built without a host; it holds no state, so sharing it mixes
// nothing up.
ViewerInputHost& nullHost()
{
    static ViewerInputHost host;
    return host;
}
}  // namespace

ViewerInputRouter::ViewerInputRouter(SceneObserver* observer, InteractionBase* const* currentTool,
                                     ViewerInputHost* host)
    : mp_observer(observer), mp_currentTool(currentTool), mp_host(host ? host : &nullHost())
{
}

void ViewerInputRouter::setSize(int width, int height)
{
    // At least 1, because fractionX and fractionY divide by these.
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
}

double ViewerInputRouter::wheelRadius(double radius, double sceneRadius, double angleDeltaX)
{
    float step = float(sceneRadius * 0.001 * angleDeltaX / 120.0);
    const float r = float(radius);
    // With scene radius 10 and delta 120 the step is 0.01: radius 0.1 becomes 0.11, but radius
    // 0.004 becomes 0.012, and with delta -120 it becomes 0.002 instead of going negative.
    if (std::fabs(step) > r) step = step > 0.0f ? 2.0f * r : -r / 2.0f;
    return double(r + step);
}

bool ViewerInputRouter::observerTakesMove(Qt::MouseButtons buttons)
{
    // Compares the whole button set, so right and left held together give false.
    return buttons == Qt::NoButton || buttons == Qt::RightButton || buttons == Qt::MiddleButton;
}

void ViewerInputRouter::toolButton(QMouseEvent* event, bool press)
{
    InteractionBase* t = tool();
    if (!t) return;
    // The tool's press and release carry neither position nor modifiers: the position is the one
    // from its last mouseMove, the modifiers must be set first.
    t->setModifiers(event->modifiers());
    if (press)
        t->mousePress();
    else
        t->mouseRelease();
    mp_host->toolOverlayChanged();
}

void ViewerInputRouter::mousePress(QMouseEvent* event)
{
    const QPointF p = event->position();
    const float x = fractionX(p.x()), y = fractionY(p.y());
    switch (event->button()) {
    case Qt::LeftButton: toolButton(event, true); break;
    case Qt::RightButton:
        // The view cube is asked first, even without an observer; a click it takes never starts a
        // camera drag.
        if (!mp_host->viewCubeClick(x, y) && mp_observer)
            mp_observer->mousePress(event->buttons(), event->modifiers(), Vec2f(x, y));
        break;
    case Qt::MiddleButton:
        if (mp_observer) mp_observer->mousePress(event->buttons(), event->modifiers(), Vec2f(x, y));
        break;
    default: break;
    }
}

void ViewerInputRouter::mouseMove(QMouseEvent* event)
{
    const QPoint pixel = event->position().toPoint();
    const float x = fractionX(pixel.x()), y = fractionY(pixel.y());
    const Qt::MouseButtons buttons = event->buttons();
    if (InteractionBase* t = tool()) {
        // Only a right button held alone is withheld; inherits also matches classes derived from
        // the named one.
        const bool skip = buttons == Qt::RightButton && t->inherits(mp_rightDragBlindTool);
        if (!skip) {
            t->setModifiers(event->modifiers());
            t->mouseMove(x, y);
            mp_host->toolOverlayChanged();
        }
    }
    mp_host->viewCubeMove(x, y);
    if (observerTakesMove(buttons) && mp_observer) {
        // The camera gets the exact position, the tool whole pixels.
        const QPointF exact = event->position();
        mp_observer->mouseMove(buttons, event->modifiers(), Vec2f(fractionX(exact.x()), fractionY(exact.y())));
    }
    // Done on every move, so keys reach the viewer under the cursor without a click.
    mp_host->takeFocus();
    mp_host->repaint();
}

void ViewerInputRouter::mouseRelease(QMouseEvent* event)
{
    const QPointF p = event->position();
    const float x = fractionX(p.x()), y = fractionY(p.y());
    switch (event->button()) {
    case Qt::LeftButton: toolButton(event, false); break;
    case Qt::RightButton:
    case Qt::MiddleButton:
        // Passes button(), not buttons(): in a release event Qt has already removed the released
        // button from the set.
        if (mp_observer) mp_observer->mouseRelease(event->button(), event->modifiers(), Vec2f(x, y));
        mp_host->refreshPickBuffer();
        mp_host->repaint();
        break;
    default: break;
    }
}

void ViewerInputRouter::mouseDoubleClick(QMouseEvent* event)
{
    // A left double click reaches nobody (the tool sees press, release, release); a right
    // one reaches the observer as a press.
    if (event->button() != Qt::RightButton || !mp_observer) return;
    const QPointF p = event->position();
    // Unlike in mousePress, the view cube is not asked here.
    mp_observer->mousePress(event->buttons(), event->modifiers(), Vec2f(fractionX(p.x()), fractionY(p.y())));
}

void ViewerInputRouter::wheel(QWheelEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::AltModifier) {
        if (InteractionBase* t = tool()) {
            const double sceneRadius = mp_observer ? double(mp_observer->m_sceneRadius) : 10.0;
            // Reads x because Qt reports Alt with the wheel as horizontal scrolling on common
            // platforms; a purely vertical delta gives step 0 and leaves the radius as it was.
            const double radius = wheelRadius(t->radius(), sceneRadius, event->angleDelta().x());
            t->setRadius(radius);
            mp_host->toolRadiusChanged(radius);
            mp_host->repaint();
        }
    } else {
        if (modifiers & Qt::ControlModifier)
            mp_host->controlWheel(event);
        else if (mp_observer)
            mp_observer->wheel(event);
        mp_host->repaint();
        mp_host->refreshPickBufferSoon();
    }
    // Accepted even when Alt is held and there is no tool, so the parent widgets do not scroll.
    event->accept();
}

void ViewerInputRouter::afterKey(QKeyEvent* event)
{
    // The tool is looked up again after the key was handled, so one installed by that key already
    // gets the modifiers.
    if (InteractionBase* t = tool()) {
        t->setModifiers(event->modifiers());
        emit t->signalChanged();
    }
    if (mp_observer) mp_observer->modifiersChanged(event->modifiers());
    mp_host->repaint();
}

bool ViewerInputRouter::keyPress(QKeyEvent* event)
{
    bool handled = false;
    // In view mode the tool gets only what the observer declined; in pick mode the observer learns
    // just the modifiers, through afterKey.
    if (m_mouseMode == View && mp_observer) handled = mp_observer->keyPress(event);
    if (!handled)
        if (InteractionBase* t = tool()) handled = t->keyPressEvent(event);
    afterKey(event);
    return handled;
}

bool ViewerInputRouter::keyRelease(QKeyEvent* event)
{
    bool handled = false;
    if (m_mouseMode == View && mp_observer) handled = mp_observer->keyRelease(event);
    if (!handled)
        if (InteractionBase* t = tool()) handled = t->keyReleaseEvent(event);
    afterKey(event);
    return handled;
}

bool ViewerInputRouter::wantsKey(int key) const
{
    const InteractionBase* t = tool();
    return t && t->consumesKey(key);
}

}  // namespace Xol

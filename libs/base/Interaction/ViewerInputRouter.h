#pragma once
// Routes the main viewer's mouse, wheel and key input to the current tool and the scene
// observer. The viewer widget forwards its Qt events here; what only the widget can do (the
// view cube, the tool overlay, the pick buffer, repaints, focus, its own display scale) goes
// back through ViewerInputHost. No OpenGL here, so the routing is tested without a context.
//
// Rules: the left button, the cursor and (in pick mode) the keys go to the tool; right and
// middle drags, the plain wheel and (in view mode) the keys go to the observer; Alt with the
// wheel changes the tool's radius, Control with the wheel a display scale of the viewer.
// setModifiers precedes every mouse call to the tool and follows every key event.

#include <Qt>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace Xol {

class InteractionBase;
class SceneObserver;

class ViewerInputHost
{
public:
    virtual ~ViewerInputHost();
    // A right click at the position; true when the view cube took it.
    virtual bool viewCubeClick(float x, float y);
    // The cursor moved (viewport fractions).
    virtual void viewCubeMove(float x, float y);
    // The current tool's overlay must be rebuilt.
    virtual void toolOverlayChanged();
    // The camera drag ended: the pick buffer must be refreshed now.
    virtual void refreshPickBuffer();
    // The camera moved through the wheel: refresh the pick buffer after a short delay.
    virtual void refreshPickBufferSoon();
    // The tool's radius changed through Alt and the wheel.
    virtual void toolRadiusChanged(double radius);
    // Control with the wheel: the viewer's own display scale.
    virtual void controlWheel(QWheelEvent* event);
    // The viewer should take the keyboard focus when it lacks it.
    virtual void takeFocus();
    virtual void repaint();
};

class ViewerInputRouter
{
public:
    enum MouseMode : int { View = 0, Pick = 1 };

    // The current tool is read through `currentTool` on every event, so the tool installed
    // last receives the input and a deleted one nothing. None of the pointers is owned.
    ViewerInputRouter(SceneObserver* observer, InteractionBase* const* currentTool, ViewerInputHost* host);

    // The viewer's logical size, as given to its resize.
    void setSize(int width, int height);
    void setMouseMode(MouseMode mode) { m_mouseMode = mode; }
    // The class (meta-object name) of the tool that right drags do not reach: the object
    // selection, which moves its own cursor only with the left button or none.
    void setRightDragBlindTool(const char* className) { mp_rightDragBlindTool = className; }
    MouseMode mouseMode() const { return m_mouseMode; }

    // Viewport fraction of a widget position (whole pixels, origin top left).
    float fractionX(double x) const { return float(x) / float(m_width); }
    float fractionY(double y) const { return float(y) / float(m_height); }

    void mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void mouseDoubleClick(QMouseEvent* event);
    // Always accepts the event.
    void wheel(QWheelEvent* event);
    // True when the key was consumed (Qt then stops passing it to the parent widgets).
    bool keyPress(QKeyEvent* event);
    bool keyRelease(QKeyEvent* event);
    // True when the current tool consumes the key: the viewer accepts the shortcut override,
    // so that window shortcuts do not take the key first.
    bool wantsKey(int key) const;

    // Tool radius after an Alt-wheel step of x angle delta with the observer's scene radius:
    // step = sceneRadius * 0.001 * delta / 120 (as float); a step larger than the radius
    // becomes 2r when positive and -r/2 when negative.
    static double wheelRadius(double radius, double sceneRadius, double angleDeltaX);
    // Whether a move with these buttons reaches the observer: plain moves (the camera follows
    // the cursor and the modifiers), right drags (orbit, Control: dolly) and middle drags (pan).
    // Left drags and button combinations belong to the tool alone.
    static bool observerTakesMove(Qt::MouseButtons buttons);

private:
    InteractionBase* tool() const { return mp_currentTool ? *mp_currentTool : nullptr; }
    void toolButton(QMouseEvent* event, bool press);
    void afterKey(QKeyEvent* event);

    SceneObserver* mp_observer;
    InteractionBase* const* mp_currentTool;
    ViewerInputHost* mp_host;
    int m_width = 1;
    int m_height = 1;
    MouseMode m_mouseMode = Pick;
    const char* mp_rightDragBlindTool = "Xol::ObjectSelection";
};

}  // namespace Xol

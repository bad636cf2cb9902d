#pragma once
// Drives a tool as the main viewer does (through the viewer's own input router), without GL:
// setModifiers before every mouse call, keys through keyPressEvent followed by setModifiers
// and signalChanged, the Alt-wheel radius clamp, double clicks as press, release, release.

#include "Interaction/InteractionBase.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/ViewerInputRouter.h"

#include <string>

namespace Xol::InteractionTest {

class ToolDriver : public ViewerInputHost
{
public:
    // A viewer of width x height logical pixels; the tool may be null (no current tool).
    explicit ToolDriver(InteractionBase* tool = nullptr, int width = 640, int height = 480);

    void setTool(InteractionBase* tool) { mp_tool = tool; }
    InteractionBase* tool() const { return mp_tool; }
    SceneObserver& observer() { return m_observer; }
    ViewerInputRouter& router() { return m_router; }

    // Cursor positions are viewport fractions.
    void move(float x, float y, Qt::KeyboardModifiers mods = Qt::NoModifier,
              Qt::MouseButtons buttons = Qt::NoButton);
    void press(Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton);
    void release(Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton);
    void click(float x, float y, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void doubleClick(float x, float y, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // A drag with the right button from the last position to (x, y).
    void rightDrag(float x, float y);
    // Returns whether the key was consumed.
    bool key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    bool keyRelease(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void altWheel(int angleDeltaX);

    // Host calls seen, in order ("overlay", "pick", "radius", "paint", ...).
    std::string hostLog;
    int overlayRebuilds = 0;
    double cursorRadius = 0.0;

    void toolOverlayChanged() override;
    void refreshPickBuffer() override;
    void toolRadiusChanged(double radius) override;

private:
    QPointF pixel() const;

    SceneObserver m_observer;
    InteractionBase* mp_tool = nullptr;
    ViewerInputRouter m_router;
    int m_width, m_height;
    float m_x = 0.0f, m_y = 0.0f;
    Qt::MouseButtons m_buttons = Qt::NoButton;
};

}  // namespace Xol::InteractionTest

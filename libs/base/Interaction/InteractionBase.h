#pragma once
// The base of every interactive tool: the viewer hands it the cursor (as fractions of the
// viewer's size), left-button presses and releases, keys, the keyboard modifiers and the
// radius of its cursor sphere (see ViewerInputRouter for the order of the calls). Tools
// override the virtual operations they need and announce every change of what their overlay
// shows with signalChanged.

#include "Utils/VectorTypes.h"

#include <QObject>

class QKeyEvent;

namespace Xol {

struct ViewState;

class InteractionBase : public QObject
{
    Q_OBJECT
public:
    // Bits of the tool's modifier word; no other bit is ever set by setModifiers.
    enum ModifierBits : int { ModShift = 2, ModControl = 4, ModAlt = 8 };
    using Callback = void (*)(InteractionBase*);

    // The view state is read only and never owned; the call-backs are optional (the HUD
    // builder and updater that the cleanup tool receives).
    explicit InteractionBase(const ViewState* viewState = nullptr, Callback hudSetup = nullptr,
                             Callback hudUpdate = nullptr);
    ~InteractionBase() override;

    // Back to the initial state (no picked points, no candidate); tools emit signalChanged.
    virtual void reset();
    // Cursor position as fractions of the viewer (x to the right, y downwards).
    virtual void mouseMove(float x, float y);
    // Press and release of the left button, at the position of the last mouseMove.
    virtual void mousePress();
    virtual void mouseRelease();
    // Stores the radius; no signal.
    virtual void setRadius(double radius);
    // Stores the point and its flag; a valid point also sets the eye distance. An invalid
    // point keeps the earlier distance and its flag.
    virtual void setMousePosition3D(const Vec3f& p, bool valid);
    // Called by setModifiers after the modifier word was updated, also when nothing changed.
    virtual void modifiersChanged();
    // True when the tool consumed the key (Qt key code).
    virtual bool keyPress(int key);
    // True when the tool acts on this key, so that window shortcuts must not take it first.
    virtual bool consumesKey(int key) const;

    double radius() const { return m_radius; }
    int modifiers() const { return m_modifiers; }
    const ViewState* viewState() const { return mp_viewState; }
    const Vec3f& mousePosition3D() const { return m_mousePosition3D; }
    bool mousePosition3DValid() const { return m_mousePosition3DValid; }
    float eyeDistance() const { return m_eyeDistance; }
    bool eyeDistanceValid() const { return m_eyeDistanceValid; }
    Callback hudSetup() const { return m_hudSetup; }
    Callback hudUpdate() const { return m_hudUpdate; }

    // Sets or clears bit 2 from Shift, 4 from Control and 8 from Alt (other bits kept), then
    // modifiersChanged.
    void setModifiers(Qt::KeyboardModifiers modifiers);
    // The modifier word of Qt's modifiers alone.
    static int modifierWord(Qt::KeyboardModifiers modifiers);
    // keyPress with the event's key.
    bool keyPressEvent(QKeyEvent* event);
    // Tools never consume key releases.
    bool keyReleaseEvent(QKeyEvent* event);

signals:
    void signalChanged();

protected:
    Callback m_hudSetup = nullptr;
    Callback m_hudUpdate = nullptr;
    const ViewState* mp_viewState = nullptr;
    double m_radius = 0.15;
    Vec3f m_mousePosition3D{0.0f, 0.0f, 0.0f};
    bool m_mousePosition3DValid = false;
    float m_eyeDistance = 1.0f;
    bool m_eyeDistanceValid = false;
    int m_modifiers = 0;
};

}  // namespace Xol

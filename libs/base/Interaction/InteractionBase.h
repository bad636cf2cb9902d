#pragma once
// The base of every interactive tool: the viewer hands it the cursor (as fractions of the
// viewer's size), button presses and releases, keys, the keyboard modifiers and the radius
// of its cursor sphere. Tools override the virtual operations they need.

#include <QObject>

class QKeyEvent;

namespace Xol {

class InteractionBase : public QObject
{
    Q_OBJECT
public:
    // Bits of the tool's modifier word.
    enum ModifierBits : int { ModShift = 2, ModControl = 4, ModAlt = 8 };

    explicit InteractionBase(QObject* parent = nullptr);
    ~InteractionBase() override;

    // Cursor position as fractions of the viewer (x to the right, y downwards).
    virtual void mouseMove(float x, float y);
    // Press and release act at the position of the last mouseMove.
    virtual void mousePress();
    virtual void mouseRelease();
    virtual void setRadius(double radius);
    // True when the tool handled the key.
    virtual bool keyPress(int key);
    // True when the tool acts on this key, so that window shortcuts must not take it.
    virtual bool consumesKey(int key) const;
    // Called after the modifier word changed through setModifiers.
    virtual void modifiersChanged();

    double radius() const { return m_radius; }
    int modifiers() const { return m_modifiers; }

    // Qt's keyboard modifiers as the modifier word (Shift 2, Control 4, Alt 8), then
    // modifiersChanged.
    void setModifiers(Qt::KeyboardModifiers modifiers);
    static int modifierWord(Qt::KeyboardModifiers modifiers);
    // The event's key through keyPress.
    bool keyPressEvent(QKeyEvent* event);

signals:
    void signalChanged();

protected:
    double m_radius = 1.0;
    int m_modifiers = 0;
};

}  // namespace Xol

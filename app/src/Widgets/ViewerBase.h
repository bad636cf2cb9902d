#pragma once
// A viewer hosted by the OpenGL widget: a plain QObject (child of the widget) that draws into
// the widget and interprets its input. The widget calls the virtual operations with its
// context current.

#include "Widgets/ViewerModes.h"

#include <QObject>

class QKeyEvent;
class QMouseEvent;
class QOpenGLWidget;
class QWheelEvent;

namespace Xol {

enum class MouseMode : int { View = 0, Pick = 1 };

class ViewerBase : public QObject
{
    Q_OBJECT
public:
    explicit ViewerBase(QOpenGLWidget* widget);
    ~ViewerBase() override;

    virtual void setMouseMode(const MouseMode& mode);
    virtual void initialize();
    virtual void resize(int width, int height);
    virtual void paint();
    virtual void mousePress(QMouseEvent* event);
    virtual void mouseMove(QMouseEvent* event);
    virtual void mouseRelease(QMouseEvent* event);
    virtual void wheel(QWheelEvent* event);
    virtual void mouseDoubleClick(QMouseEvent* event);
    // True when the viewer handled the key.
    virtual bool keyPress(QKeyEvent* event);
    virtual bool keyRelease(QKeyEvent* event);
    // True when the viewer acts on this key itself, so that window shortcuts must leave it.
    virtual bool wantsKey(QKeyEvent* event) const;

    // Cursor of the mouse mode: open hand for View, arrow for Pick.
    void updateCursor();

    QOpenGLWidget* widget() const { return mp_widget; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    MouseMode mouseMode() const { return m_mouseMode; }
    ViewerModes& modes() { return m_modes; }

signals:
    void signalResized();
    void signalAutoBufferSwap(bool);

protected:
    QOpenGLWidget* mp_widget = nullptr;
    int m_width = -1;
    int m_height = -1;
    ViewerModes m_modes;
    MouseMode m_mouseMode = MouseMode::View;
};

}  // namespace Xol

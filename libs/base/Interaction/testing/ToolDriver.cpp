#include "Interaction/testing/ToolDriver.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace Xol::InteractionTest {

ToolDriver::ToolDriver(InteractionBase* tool, int width, int height)
    : mp_tool(tool), m_router(&m_observer, &mp_tool, this), m_width(width), m_height(height)
{
    m_router.setSize(width, height);
}

QPointF ToolDriver::pixel() const { return QPointF(double(m_x) * m_width, double(m_y) * m_height); }

void ToolDriver::move(float x, float y, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    m_x = x;
    m_y = y;
    const QPointF p = pixel();
    QMouseEvent e(QEvent::MouseMove, p, p, p, Qt::NoButton, buttons == Qt::NoButton ? m_buttons : buttons, mods);
    m_router.mouseMove(&e);
}

void ToolDriver::press(Qt::KeyboardModifiers mods, Qt::MouseButton button)
{
    m_buttons |= button;
    const QPointF p = pixel();
    QMouseEvent e(QEvent::MouseButtonPress, p, p, p, button, m_buttons, mods);
    m_router.mousePress(&e);
}

void ToolDriver::release(Qt::KeyboardModifiers mods, Qt::MouseButton button)
{
    m_buttons &= ~Qt::MouseButtons(button);
    const QPointF p = pixel();
    QMouseEvent e(QEvent::MouseButtonRelease, p, p, p, button, m_buttons, mods);
    m_router.mouseRelease(&e);
}

void ToolDriver::click(float x, float y, Qt::KeyboardModifiers mods)
{
    move(x, y, mods);
    press(mods);
    release(mods);
}

void ToolDriver::doubleClick(float x, float y, Qt::KeyboardModifiers mods)
{
    click(x, y, mods);
    const QPointF p = pixel();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, p, p, Qt::LeftButton, Qt::LeftButton, mods);
    m_router.mouseDoubleClick(&dbl);
    release(mods);
}

void ToolDriver::rightDrag(float x, float y)
{
    press(Qt::NoModifier, Qt::RightButton);
    move(x, y, Qt::NoModifier, Qt::RightButton);
    release(Qt::NoModifier, Qt::RightButton);
}

bool ToolDriver::key(int k, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(QEvent::KeyPress, k, mods);
    return m_router.keyPress(&e);
}

bool ToolDriver::keyRelease(int k, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(QEvent::KeyRelease, k, mods);
    return m_router.keyRelease(&e);
}

void ToolDriver::altWheel(int angleDeltaX)
{
    const QPointF p = pixel();
    QWheelEvent e(p, p, QPoint(), QPoint(angleDeltaX, 0), Qt::NoButton, Qt::AltModifier, Qt::NoScrollPhase, false);
    m_router.wheel(&e);
}

void ToolDriver::toolOverlayChanged()
{
    ++overlayRebuilds;
    hostLog += "overlay ";
}

void ToolDriver::refreshPickBuffer() { hostLog += "pick "; }

void ToolDriver::toolRadiusChanged(double radius)
{
    cursorRadius = radius;
    hostLog += "radius ";
}

}  // namespace Xol::InteractionTest

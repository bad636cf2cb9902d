#include "Interaction/InteractionBase.h"

#include "Geometry/ViewState.h"

#include <QKeyEvent>

#include <cmath>

namespace Xol {

InteractionBase::InteractionBase(const ViewState* viewState, Callback hudSetup, Callback hudUpdate)
    : m_hudSetup(hudSetup), m_hudUpdate(hudUpdate), mp_viewState(viewState)
{
}

InteractionBase::~InteractionBase() = default;

void InteractionBase::reset() {}

void InteractionBase::mouseMove(float, float) {}

void InteractionBase::mousePress() {}

void InteractionBase::mouseRelease() {}

void InteractionBase::setRadius(double radius) { m_radius = radius; }

void InteractionBase::setMousePosition3D(const Vec3f& p, bool valid)
{
    m_mousePosition3D = p;
    m_mousePosition3DValid = valid;
    if (!valid || !mp_viewState) return;
    const Vec3f& eye = mp_viewState->m_eyePosition;
    const float dx = eye[0] - p[0], dy = eye[1] - p[1], dz = eye[2] - p[2];
    m_eyeDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
    m_eyeDistanceValid = true;
}

void InteractionBase::modifiersChanged() {}

bool InteractionBase::keyPress(int) { return false; }

bool InteractionBase::consumesKey(int) const { return false; }

int InteractionBase::modifierWord(Qt::KeyboardModifiers modifiers)
{
    int word = 0;
    if (modifiers & Qt::ShiftModifier) word |= ModShift;
    if (modifiers & Qt::ControlModifier) word |= ModControl;
    if (modifiers & Qt::AltModifier) word |= ModAlt;
    return word;
}

void InteractionBase::setModifiers(Qt::KeyboardModifiers modifiers)
{
    const auto apply = [this](bool on, int bit) { m_modifiers = on ? (m_modifiers | bit) : (m_modifiers & ~bit); };
    apply(modifiers.testFlag(Qt::ShiftModifier), ModShift);
    apply(modifiers.testFlag(Qt::ControlModifier), ModControl);
    apply(modifiers.testFlag(Qt::AltModifier), ModAlt);
    modifiersChanged();
}

bool InteractionBase::keyPressEvent(QKeyEvent* event)
{
    return event ? keyPress(event->key()) != false : false;
}

bool InteractionBase::keyReleaseEvent(QKeyEvent*) { return false; }

}  // namespace Xol

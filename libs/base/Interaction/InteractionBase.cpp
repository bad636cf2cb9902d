#include "Interaction/InteractionBase.h"

#include <QKeyEvent>

namespace Xol {

InteractionBase::InteractionBase(QObject* parent) : QObject(parent) {}

InteractionBase::~InteractionBase() = default;

void InteractionBase::mouseMove(float, float) {}

void InteractionBase::mousePress() {}

void InteractionBase::mouseRelease() {}

void InteractionBase::setRadius(double radius) { m_radius = radius; }

bool InteractionBase::keyPress(int) { return false; }

bool InteractionBase::consumesKey(int) const { return false; }

void InteractionBase::modifiersChanged() {}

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
    m_modifiers = modifierWord(modifiers);
    modifiersChanged();
}

bool InteractionBase::keyPressEvent(QKeyEvent* event)
{
    return event ? keyPress(event->key()) : false;
}

}  // namespace Xol

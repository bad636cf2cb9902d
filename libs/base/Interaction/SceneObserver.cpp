#include "Interaction/SceneObserver.h"

#include "Geometry/GLCamera.h"
#include "Interaction/CameraModifier.h"

#include <algorithm>

namespace Xol {

SceneObserver::SceneObserver(QObject* parent)
    : QObject(parent),
      m_camera(std::make_shared<GLCamera>()),
      m_rigModifier(std::make_shared<CameraModifier>(m_camera)),
      m_cameraModifier(std::make_shared<CameraModifierPositionTarget>(m_camera))
{
}

SceneObserver::~SceneObserver() = default;

void SceneObserver::update(double dt)
{
    if (m_rigModifier) m_rigModifier->update(dt);
    if (m_cameraModifier) m_cameraModifier->update(dt);
    if (!m_camera) return;
    const GLMatrix4f oldView = m_viewState.m_view;
    const GLMatrix4f oldProjection = m_viewState.m_projection;
    const int oldWidth = m_viewState.m_width, oldHeight = m_viewState.m_height;
    const Vec2i size = m_camera->viewport_size();
    setRenderCamera(m_viewState, m_camera->view_matrix(), m_camera->projection_matrix(), size[0], size[1],
                    m_camera->near_plane(), m_camera->far_plane(), m_camera->fov(), m_camera->vertical_fov(),
                    m_camera->eye());
    const bool same = m_recordValid && oldWidth == m_viewState.m_width && oldHeight == m_viewState.m_height &&
                      std::equal(oldView.data(), oldView.data() + 16, m_viewState.m_view.data()) &&
                      std::equal(oldProjection.data(), oldProjection.data() + 16, m_viewState.m_projection.data());
    m_recordValid = true;
    if (!same && m_cameraModifier) m_cameraModifier->setPoseChanged(true);
}

bool SceneObserver::emitIfPoseChanged()
{
    const bool changed = (m_rigModifier && m_rigModifier->poseChanged()) ||
                         (m_cameraModifier && m_cameraModifier->poseChanged());
    if (changed) emit signalPoseChanged();
    return changed;
}

void SceneObserver::clearPoseChanged()
{
    if (m_rigModifier) m_rigModifier->setPoseChanged(false);
    if (m_cameraModifier) m_cameraModifier->setPoseChanged(false);
}

void SceneObserver::invalidatePose()
{
    if (m_rigModifier) m_rigModifier->setPoseChanged(true);
    if (m_cameraModifier) m_cameraModifier->setPoseChanged(true);
}

void SceneObserver::mousePress(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y)
{
    if (m_rigModifier) m_rigModifier->mousePress(buttons, modifiers, x, y);
    if (m_cameraModifier) m_cameraModifier->mousePress(buttons, modifiers, x, y);
}

void SceneObserver::mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y)
{
    if (m_rigModifier) m_rigModifier->mouseMove(buttons, modifiers, x, y);
    if (m_cameraModifier) m_cameraModifier->mouseMove(buttons, modifiers, x, y);
}

void SceneObserver::mouseRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x, float y)
{
    if (m_rigModifier) m_rigModifier->mouseRelease(button, modifiers, x, y);
    if (m_cameraModifier) m_cameraModifier->mouseRelease(button, modifiers, x, y);
}

void SceneObserver::wheel(QWheelEvent* event)
{
    if (m_rigModifier) m_rigModifier->wheel(event);
    if (m_cameraModifier) m_cameraModifier->wheel(event);
}

bool SceneObserver::keyPress(QKeyEvent* event)
{
    const bool rig = m_rigModifier && m_rigModifier->keyPress(event);
    const bool cam = m_cameraModifier && m_cameraModifier->keyPress(event);
    return rig || cam;
}

bool SceneObserver::keyRelease(QKeyEvent* event)
{
    const bool rig = m_rigModifier && m_rigModifier->keyRelease(event);
    const bool cam = m_cameraModifier && m_cameraModifier->keyRelease(event);
    return rig || cam;
}

void SceneObserver::modifiersChanged(Qt::KeyboardModifiers modifiers)
{
    if (m_rigModifier) m_rigModifier->modifiersChanged(modifiers);
    if (m_cameraModifier) m_cameraModifier->modifiersChanged(modifiers);
}

}  // namespace Xol

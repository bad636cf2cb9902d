/*
 * Drives the scene camera and its rig through two exchangeable modifiers and records the resulting
 * view once per frame. Input goes to the modifiers, update() lets them act and then copies the
 * combined camera and rig pose into m_viewState, and emitIfPoseChanged() reports whether anything
 * moved. The change flags persist until clearPoseChanged(), so a frame calls update(), then
 * emitIfPoseChanged(), and clears once the change has been dealt with.
 */
#include "Interaction/SceneObserver.h"

#include "Geometry/GLCamera.h"
#include "Interaction/CameraModifier.h"

#include <algorithm>
#include <cmath>

namespace Xol {

SceneObserver::SceneObserver(QObject* parent)
    : QObject(parent), m_camera(std::make_shared<GLCamera>()), m_rig(std::make_shared<MoveableObject>())
{
    // Needs the camera made in the initialiser list, since without one only the radius would be
    // stored and the near and far planes left alone.
    setSceneRadius(10.0f);
}

SceneObserver::~SceneObserver()
{
    // The modifiers go first, as they were attached to the rig and camera released after them.
    m_rigModifier.reset();
    m_cameraModifier.reset();
    m_rig.reset();
    m_camera.reset();
}

void SceneObserver::update(double t)
{
    // The modifiers run before the camera is read, so that their movement shows in this same
    // frame.
    if (m_rigModifier) m_rigModifier->update(t);
    if (m_cameraModifier) m_cameraModifier->update(t);
    if (!m_camera) return;
    // Copied now because setRenderCamera() overwrites the view state that the comparison below
    // needs.
    const GLMatrix4f oldView = m_viewState.m_view;
    const GLMatrix4f oldProjection = m_viewState.m_projection;
    const int oldWidth = m_viewState.m_width, oldHeight = m_viewState.m_height;
    Matrix4x4 view = m_camera->view_matrix();
    if (m_rig) view.multiply_right(m_rig->world_to_object_matrix());
    const Vec2i size = m_camera->viewport_size();
    setRenderCamera(m_viewState, view, m_camera->projection_matrix(), size[0], size[1], m_camera->near_plane(),
                    m_camera->far_plane(), m_camera->fov(), m_camera->vertical_fov(), m_camera->eye());
    // The matrices are compared element by element without a tolerance, which also catches a
    // camera changed directly rather than through a modifier. The first update counts as a change
    // whatever the values, as m_recordValid is still false.
    const bool same = m_recordValid && oldWidth == m_viewState.m_width && oldHeight == m_viewState.m_height &&
                      std::equal(oldView.data(), oldView.data() + 16, m_viewState.m_view.data()) &&
                      std::equal(oldProjection.data(), oldProjection.data() + 16, m_viewState.m_projection.data());
    m_recordValid = true;
    // Only ever set here, so a later update without movement does not hide a change that has not
    // been cleared yet.
    if (!same) m_cameraMoved = true;
}

// Leaves the flags as they are: until clearPoseChanged() resets m_cameraMoved, each call after a
// camera move emits again.
bool SceneObserver::emitIfPoseChanged()
{
    // Both modifiers are asked, whatever the first answers.
    const bool rig = m_rigModifier && m_rigModifier->poseChanged();
    const bool camera = m_cameraModifier && m_cameraModifier->poseChanged();
    const bool changed = rig || camera || m_cameraMoved;
    if (changed) emit signalPoseChanged();
    return changed;
}

void SceneObserver::clearPoseChanged()
{
    m_cameraMoved = false;
    if (m_rigModifier) m_rigModifier->setPoseChanged(false);
    if (m_cameraModifier) m_cameraModifier->setPoseChanged(false);
}

// Raises the same flags as a real movement, so the next emitIfPoseChanged() emits even though the
// camera stands still.
void SceneObserver::invalidatePose()
{
    m_cameraMoved = true;
    if (m_rigModifier) m_rigModifier->setPoseChanged(true);
    if (m_cameraModifier) m_cameraModifier->setPoseChanged(true);
}

// Mouse and wheel events reach both modifiers; unlike keys, they cannot be consumed by the rig
// modifier.
void SceneObserver::mousePress(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods, const Vec2f& pos)
{
    if (m_rigModifier) m_rigModifier->mousePress(buttons, mods, pos);
    if (m_cameraModifier) m_cameraModifier->mousePress(buttons, mods, pos);
}

void SceneObserver::mouseMove(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods, const Vec2f& pos)
{
    if (m_rigModifier) m_rigModifier->mouseMove(buttons, mods, pos);
    if (m_cameraModifier) m_cameraModifier->mouseMove(buttons, mods, pos);
}

void SceneObserver::mouseRelease(const Qt::MouseButton& button, const Qt::KeyboardModifiers& mods, const Vec2f& pos)
{
    if (m_rigModifier) m_rigModifier->mouseRelease(button, mods, pos);
    if (m_cameraModifier) m_cameraModifier->mouseRelease(button, mods, pos);
}

void SceneObserver::wheel(QWheelEvent* event)
{
    if (m_rigModifier) m_rigModifier->wheel(event);
    if (m_cameraModifier) m_cameraModifier->wheel(event);
}

bool SceneObserver::keyPress(QKeyEvent* event)
{
    const bool rig = m_rigModifier && m_rigModifier->keyPress(event);
    if (rig) return true;
    return m_cameraModifier && m_cameraModifier->keyPress(event);
}

bool SceneObserver::keyRelease(QKeyEvent* event)
{
    const bool rig = m_rigModifier && m_rigModifier->keyRelease(event);
    if (rig) return true;
    return m_cameraModifier && m_cameraModifier->keyRelease(event);
}

void SceneObserver::modifiersChanged(const Qt::KeyboardModifiers& mods)
{
    if (m_rigModifier) m_rigModifier->modifiersChanged(mods);
    if (m_cameraModifier) m_cameraModifier->modifiersChanged(mods);
}

// An empty pointer leaves the current modifier attached. The old one is detached explicitly
// because another owner may keep it alive after it is replaced here. The result is that of
// attach(); m stays installed even when it is false.
bool SceneObserver::setCameraModifier(std::shared_ptr<CameraModifierBase> m)
{
    if (!m) return false;
    if (m_cameraModifier) m_cameraModifier->detach();
    m_cameraModifier = std::move(m);
    return m_cameraModifier->attach(m_camera);
}

bool SceneObserver::setRigModifier(std::shared_ptr<RigModifierBase> m)
{
    if (!m) return false;
    if (m_rigModifier) m_rigModifier->releaseRig();
    m_rigModifier = std::move(m);
    return m_rigModifier->attach(m_rig);
}

void SceneObserver::setSceneRadius(float r)
{
    // A NaN or infinite r keeps the stored radius, and the planes are then recomputed from that:
    // after 10, a NaN gives the planes for 10 again.
    if (std::isfinite(r)) m_sceneRadius = double(r);
    if (!m_camera) return;
    const float radius = float(m_sceneRadius);
    // The near plane depends on the projection mode at the time of this call, so a later change of
    // mode needs another call to be taken into account.
    m_camera->set_near(near_plane_for_extent(m_camera->projection_mode(), radius));
    m_camera->set_far(far_plane_for_extent(radius));
}

}  // namespace Xol

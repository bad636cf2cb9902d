/*
 * Gives the input modifiers their default behaviour and implements the two that take no input of
 * their own. Attaching hands a modifier its rig or camera and writes the pose there at once, so
 * swapping modifiers needs no further call. The changed flag is how they report back: writing a
 * camera pose raises it, and the default input handlers lower it.
 */
#include "Interaction/CameraModifier.h"

#include "Geometry/GLCamera.h"

namespace Xol {

void writeCameraPose(MoveableObject& object, const Vec3d& eye, const Vec3d& right, const Vec3d& up,
                     const Vec3d& back)
{
    // Only the upper 3 x 3 part is filled; the eye goes in through set_position, so the matrix
    // carries no translation.
    Matrix4x4 m;
    for (int c = 0; c < 3; ++c) {
        m(0, c) = right[c];
        m(1, c) = up[c];
        m(2, c) = back[c];
    }
    object.set_position(eye);
    object.set_matrix(m);
}

ModifierBase::ModifierBase(ViewState* viewState) : mp_viewState(viewState) {}
ModifierBase::~ModifierBase() = default;
void ModifierBase::wheel(QWheelEvent*) { m_changed = false; }
void ModifierBase::mousePress(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f&) { m_changed = false; }
void ModifierBase::mouseMove(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f&) { m_changed = false; }
void ModifierBase::mouseRelease(const Qt::MouseButton&, const Qt::KeyboardModifiers&, const Vec2f&)
{
    m_changed = false;
}
void ModifierBase::modifiersChanged(const Qt::KeyboardModifiers&) {}
bool ModifierBase::keyPress(QKeyEvent*)
{
    m_changed = false;
    return false;
}
bool ModifierBase::keyRelease(QKeyEvent*)
{
    m_changed = false;
    return false;
}
bool ModifierBase::isAnimating() { return false; }
bool ModifierBase::poseChanged() { return m_changed; }

void RigModifierBase::update(double) {}

CameraModifierBase::~CameraModifierBase() { m_camera.reset(); }
void CameraModifierBase::update(double) {}
void CameraModifierBase::detach() { m_camera.reset(); }

bool RigModifierIdentity::attach(std::shared_ptr<MoveableObject> rig)
{
    m_rig = std::move(rig);
    if (m_rig) {
        m_rig->set_matrix(Matrix4x4());
        m_rig->set_position(Vec3d(0.0, 0.0, 0.0));
    }
    return true;
}

void CameraModifierExtern::setPose(const Vec3d& eye, const Vec3d& viewDirection, const Vec3d& right)
{
    m_eye = eye;
    m_back = (-viewDirection).normalized();
    m_right = right.normalized();
    // Back (0, 0, 1) and right (1, 0, 0) give up (0, 1, 0). Right is only normalised, not made
    // perpendicular to back, so the caller has to pass a perpendicular pair.
    m_up = (m_back % m_right).normalized();
    applyPose();
}

void CameraModifierExtern::applyPose()
{
    // Without a camera the pose is only kept, and the next attach writes it.
    if (m_camera) writeCameraPose(*m_camera, m_eye, m_right, m_up, m_back);
    m_changed = true;
}

bool CameraModifierExtern::attach(std::shared_ptr<GLCamera> camera)
{
    m_camera = std::move(camera);
    m_changed = true;
    applyPose();
    return true;
}

}  // namespace Xol

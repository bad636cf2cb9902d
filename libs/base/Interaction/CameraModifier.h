#pragma once
// Input modifiers of the scene observer. A modifier turns mouse, wheel and key input into a
// new pose of the object it is attached to (the rig or the camera) and raises its changed
// flag; the viewer redraws its cached scene when a flag is up.
//
// Pose convention of every camera modifier: the camera's position is the eye and its matrix
// holds the right, up and back axes as rows (the world-to-camera rotation), no translation.

#include "Utils/VectorTypes.h"

#include <Qt>

#include <memory>

class QKeyEvent;
class QWheelEvent;

namespace Xol {

class GLCamera;
class MoveableObject;
struct ViewState;

// Writes eye and the rotation with rows right, up, back into the object.
void writeCameraPose(MoveableObject& object, const Vec3d& eye, const Vec3d& right, const Vec3d& up,
                     const Vec3d& back);

class ModifierBase
{
public:
    // The view state is the scene observer's; it is not owned and may be null.
    explicit ModifierBase(ViewState* viewState = nullptr);
    virtual ~ModifierBase();

    // Positions are viewport fractions (x to the right, y downwards, 0 to 1). Buttons and
    // keyboard modifiers are Qt's flags as they are.
    virtual void wheel(QWheelEvent* e);
    virtual void mousePress(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods, const Vec2f& pos);
    virtual void mouseMove(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods, const Vec2f& pos);
    virtual void mouseRelease(const Qt::MouseButton& button, const Qt::KeyboardModifiers& mods, const Vec2f& pos);
    virtual void modifiersChanged(const Qt::KeyboardModifiers& mods);
    virtual bool keyPress(QKeyEvent* e);
    virtual bool keyRelease(QKeyEvent* e);
    virtual bool isAnimating();
    virtual bool poseChanged();

    void setPoseChanged(bool changed) { m_changed = changed; }
    ViewState* viewState() const { return mp_viewState; }

protected:
    ViewState* mp_viewState;
    bool m_changed = false;
};

class RigModifierBase : public ModifierBase
{
public:
    using ModifierBase::ModifierBase;
    virtual bool attach(std::shared_ptr<MoveableObject> rig) = 0;
    virtual void update(double t);
    void releaseRig() { m_rig.reset(); }
    const std::shared_ptr<MoveableObject>& rig() const { return m_rig; }

protected:
    std::shared_ptr<MoveableObject> m_rig;
};

class CameraModifierBase : public ModifierBase
{
public:
    using ModifierBase::ModifierBase;
    ~CameraModifierBase() override;
    virtual bool attach(std::shared_ptr<GLCamera> camera) = 0;
    virtual void update(double t);
    // Forgets the camera; the modifier's own pose stays, so attaching again restores it.
    virtual void detach();
    const std::shared_ptr<GLCamera>& camera() const { return m_camera; }

protected:
    std::shared_ptr<GLCamera> m_camera;
};

// Keeps the rig at the identity.
class RigModifierIdentity : public RigModifierBase
{
public:
    using RigModifierBase::RigModifierBase;
    bool attach(std::shared_ptr<MoveableObject> rig) override;
};

// A camera pose set from outside (camera flights between two modifiers); ignores input.
class CameraModifierExtern : public CameraModifierBase
{
public:
    using CameraModifierBase::CameraModifierBase;

    // The direction and the right vector are expected to be perpendicular.
    void setPose(const Vec3d& eye, const Vec3d& viewDirection, const Vec3d& right);
    void applyPose();
    bool attach(std::shared_ptr<GLCamera> camera) override;

    const Vec3d& eye() const { return m_eye; }
    const Vec3d& right() const { return m_right; }
    const Vec3d& up() const { return m_up; }
    const Vec3d& back() const { return m_back; }

private:
    Vec3d m_eye{0.0, 0.0, 0.0};
    Vec3d m_right{1.0, 0.0, 0.0};
    Vec3d m_up{0.0, 1.0, 0.0};
    Vec3d m_back{0.0, 0.0, 1.0};
};

}  // namespace Xol

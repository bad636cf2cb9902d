#pragma once
// Camera modifiers turn mouse, wheel and key input into camera poses. The scene observer
// holds two (the rig modifier and the camera modifier) and forwards every event to both.
// A modifier remembers whether it changed the pose since the last clearPoseChanged; the
// viewer redraws its cached scene exactly then.

#include "Utils/VectorTypes.h"

#include <Qt>

#include <memory>
#include <optional>

class QKeyEvent;
class QWheelEvent;

namespace Xol {

class GLCamera;

class CameraModifier
{
public:
    explicit CameraModifier(std::shared_ptr<GLCamera> camera = {});
    virtual ~CameraModifier();

    // Positions are fractions of the viewer (x to the right, y downwards).
    virtual void mousePress(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y);
    virtual void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y);
    virtual void mouseRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x, float y);
    virtual void wheel(QWheelEvent* event);
    // True when the modifier handled the key.
    virtual bool keyPress(QKeyEvent* event);
    virtual bool keyRelease(QKeyEvent* event);
    virtual void modifiersChanged(Qt::KeyboardModifiers modifiers);
    // Advances animations by dt seconds.
    virtual void update(double dt);

    bool poseChanged() const { return m_poseChanged; }
    void setPoseChanged(bool changed) { m_poseChanged = changed; }

    const std::shared_ptr<GLCamera>& camera() const { return m_camera; }
    void setCamera(std::shared_ptr<GLCamera> camera) { m_camera = std::move(camera); }

protected:
    std::shared_ptr<GLCamera> m_camera;
    bool m_poseChanged = true;
};

// Orbits around a target position; the target can be shown as a marker.
class CameraModifierPositionTarget : public CameraModifier
{
public:
    explicit CameraModifierPositionTarget(std::shared_ptr<GLCamera> camera = {});

    // Places the camera at eye, looking along viewDirection with the given right vector, and
    // makes target the orbit target. Warns when the target is off the viewing line.
    void flyToDirection(const Vec3d& eye, const Vec3d& target, const Vec3d& viewDirection, const Vec3d& right);

    bool showTarget() const { return m_showTarget; }
    void setShowTarget(bool show) { m_showTarget = show; }
    // Present whenever the display flag is set.
    std::optional<Vec3d> target() const;
    void setTarget(const Vec3d& target) { m_target = target; }

private:
    bool m_showTarget = false;
    Vec3d m_target{0.0, 0.0, 0.0};
};

}  // namespace Xol

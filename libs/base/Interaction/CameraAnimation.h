#pragma once
// Camera flights: a state (eye, distance to the target, orientation, optionally a camera copy
// whose projection the flight carries), a path from one state to another in a fixed time, and
// the animator that runs a path with eased timing and emits one in-between state per frame.
// Positions and distances are interpolated linearly, orientations along the shorter arc.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <QObject>
#include <QVariant>
#include <QVariantAnimation>

#include <memory>

namespace Xol {

class GLCamera;

// A unit quaternion (w, x, y, z).
struct CameraQuaternion
{
    double w = 1.0, x = 0.0, y = 0.0, z = 0.0;
};

// Hamilton product a * b.
CameraQuaternion quaternionProduct(const CameraQuaternion& a, const CameraQuaternion& b);
CameraQuaternion normalizedQuaternion(const CameraQuaternion& q);
// Rotation by angle (radians) about a unit axis.
CameraQuaternion quaternionFromAxisAngle(const Vec3d& axis, double radians);
// The rotation matrix (column-major, no translation).
Matrix4x4 quaternionToMatrix(const CameraQuaternion& q);
// The quaternion of the rotation whose columns are c0, c1, c2, by the branch of the trace or
// of the largest diagonal element; not normalised.
CameraQuaternion quaternionFromColumns(const Vec3d& c0, const Vec3d& c1, const Vec3d& c2);
// Shorter-arc spherical interpolation; linear (normalised) when the quaternions are close.
CameraQuaternion slerpQuaternion(const CameraQuaternion& a, const CameraQuaternion& b, double t);

struct CameraAnimationState
{
    CameraAnimationState() = default;
    // Orientation from the viewing direction and the right vector; the distance is that of the
    // target's nearest point on the viewing line (a target off the line is warned about).
    // With a camera, a private copy of it is held.
    CameraAnimationState(const Vec3d& position, const Vec3d& target, const Vec3d& viewDirection, const Vec3d& right,
                         const GLCamera* camera = nullptr);

    Vec3d viewDirection() const;
    Vec3d rightVector() const;
    Vec3d target() const;

    Vec3d position{0.0, 0.0, 0.0};
    double distance = 0.0;
    CameraQuaternion orientation;
    // Shared between copies of the state.
    std::shared_ptr<GLCamera> camera;
    bool end = false;
};

struct CameraAnimationPath
{
    CameraAnimationState start;
    CameraAnimationState goal;
    int duration = 400;
};

class CameraAnimator : public QObject
{
    Q_OBJECT
public:
    CameraAnimator();

    // The state of animation value v (0..end value); the end value marks the last frame.
    static CameraAnimationState interpolateState(const CameraAnimationPath& path, int value, int endValue = 1000);

    bool inProgress() const { return m_inProgress; }
    // Returns once the flight has ended or after timeoutMs, running the event loop meanwhile;
    // the flight goes on after a timeout.
    void waitForFinished(int timeoutMs);
    QVariantAnimation& animation() { return m_animation; }

public slots:
    // Dropped ("Animation in progress. skip") while a flight runs.
    void slotFly(CameraAnimationPath _path);

signals:
    void signalUpdateState(CameraAnimationState _state);
    void signalFinished();

private slots:
    void slotFlyToNextFrame(QVariant value);

private:
    QVariantAnimation m_animation;
    CameraAnimationPath m_path;
    bool m_inProgress = false;
};

}  // namespace Xol

Q_DECLARE_METATYPE(Xol::CameraAnimationState)
Q_DECLARE_METATYPE(Xol::CameraAnimationPath)

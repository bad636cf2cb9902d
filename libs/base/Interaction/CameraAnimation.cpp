/*
 * Computes camera flights between two poses and plays them back over time. Poses keep their
 * orientation as a quaternion built from right, up and back vectors, and the viewing direction,
 * right vector and target are derived from it on demand. The animator stores one path, lets a Qt
 * animation run an eased integer from 0 to 1000 and turns each value into an in-between state that
 * it emits. A flag set before the animation starts and cleared after the last frame keeps a second
 * flight from replacing the running one.
 */
#include "Interaction/CameraAnimation.h"

#include "Geometry/GLCamera.h"
#include "Interaction/ToolServices.h"

#include <QElapsedTimer>
#include <QEasingCurve>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Xol {

namespace {

// Initialising this constant runs the registration at program start. Queued signals need the types
// known under the very names written in the signal signatures, hence no namespace in the strings.
const int registeredCameraTypes = [] {
    qRegisterMetaType<CameraAnimationState>("CameraAnimationState");
    qRegisterMetaType<CameraAnimationPath>("CameraAnimationPath");
    return 0;
}();

// Takes the upper three rows only, the rotation part of the matrix.
Vec3d matrixColumn(const Matrix4x4& m, int c) { return Vec3d(m(0, c), m(1, c), m(2, c)); }

}  // namespace

// As a rotation the product applies b first and then a, so swapping the arguments gives a
// different result.
CameraQuaternion quaternionProduct(const CameraQuaternion& a, const CameraQuaternion& b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

CameraQuaternion normalizedQuaternion(const CameraQuaternion& q)
{
    const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // A zero quaternion has no direction and becomes the identity instead of a division by zero.
    if (n <= 0.0) return {};
    return {q.w / n, q.x / n, q.y / n, q.z / n};
}

// The axis must have unit length, otherwise the result is no unit quaternion. A quarter turn about
// z gives w = z = 0.7071.
CameraQuaternion quaternionFromAxisAngle(const Vec3d& axis, double radians)
{
    const double s = std::sin(radians / 2.0);
    return {std::cos(radians / 2.0), axis[0] * s, axis[1] * s, axis[2] * s};
}

// Expects a unit quaternion; any other length scales the matrix by its square. For w = z = 0.7071,
// m(0, 0) is 0 and m(1, 0) is 1, so x turns into y.
Matrix4x4 quaternionToMatrix(const CameraQuaternion& q)
{
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    Matrix4x4 m;
    m(0, 0) = w * w + x * x - y * y - z * z;
    m(1, 0) = 2.0 * (x * y + w * z);
    m(2, 0) = 2.0 * (x * z - w * y);
    m(0, 1) = 2.0 * (x * y - w * z);
    m(1, 1) = w * w - x * x + y * y - z * z;
    m(2, 1) = 2.0 * (y * z + w * x);
    m(0, 2) = 2.0 * (x * z + w * y);
    m(1, 2) = 2.0 * (y * z - w * x);
    m(2, 2) = w * w - x * x - y * y + z * z;
    return m;
}

CameraQuaternion quaternionFromColumns(const Vec3d& r, const Vec3d& u, const Vec3d& b)
{
    // R(i, j) is component i of column j.
    const double trace = r[0] + u[1] + b[2];
    CameraQuaternion q;
    // Here w is large enough to divide by. The identity has trace 3, so s = 0.25 and w = 1.
    if (trace > 0.0) {
        const double s = 0.5 / std::sqrt(trace + 1.0);
        q.w = 0.25 / s;
        q.x = (u[2] - b[1]) * s;
        q.y = (b[0] - r[2]) * s;
        q.z = (r[1] - u[0]) * s;
    } else if (r[0] > u[1] && r[0] > b[2]) {
        // Near a half turn w approaches 0, so the largest diagonal element picks the component to
        // divide by; s is four times that component. A half turn about x has the diagonal 1, -1,
        // -1, giving s = 4, x = 1 and w = 0.
        const double s = 2.0 * std::sqrt(1.0 + r[0] - u[1] - b[2]);
        q.w = (u[2] - b[1]) / s;
        q.x = 0.25 * s;
        q.y = (u[0] + r[1]) / s;
        q.z = (b[0] + r[2]) / s;
    } else if (u[1] > b[2]) {
        const double s = 2.0 * std::sqrt(1.0 + u[1] - r[0] - b[2]);
        q.w = (b[0] - r[2]) / s;
        q.x = (u[0] + r[1]) / s;
        q.y = 0.25 * s;
        q.z = (b[1] + u[2]) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + b[2] - r[0] - u[1]);
        q.w = (r[1] - u[0]) / s;
        q.x = (b[0] + r[2]) / s;
        q.y = (b[1] + u[2]) / s;
        q.z = 0.25 * s;
    }
    return q;
}

CameraQuaternion slerpQuaternion(const CameraQuaternion& from, const CameraQuaternion& to, double t)
{
    const CameraQuaternion a = normalizedQuaternion(from);
    CameraQuaternion b = normalizedQuaternion(to);
    double d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // q and -q are the same rotation. Negating one end when the dot product is negative makes the
    // path take the shorter way round.
    if (d < 0.0) {
        b = {-b.w, -b.x, -b.y, -b.z};
        d = -d;
    }
    // Nearly equal ends would divide by a sine close to 0. This branch also keeps a dot product
    // rounded to just above 1 away from acos.
    if (d > 0.9995)
        return normalizedQuaternion(
            {a.w + t * (b.w - a.w), a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
    const double theta = std::acos(d);
    const double sinTheta = std::sin(theta);
    // Equals sin((1 - t) * theta) / sin(theta), expanded with d as the cosine. At theta = 90
    // degrees and t = 0.5 both weights are 0.7071.
    const double ka = std::cos(t * theta) - d * std::sin(t * theta) / sinTheta;
    const double kb = std::sin(t * theta) / sinTheta;
    return {a.w * ka + b.w * kb, a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}

CameraAnimationState::CameraAnimationState(const Vec3d& position_, const Vec3d& target, const Vec3d& viewDirection_,
                                           const Vec3d& right, const GLCamera* camera_)
    : position(position_)
{
    if (camera_) camera = std::make_shared<GLCamera>(*camera_);
    // The camera looks along its negative z axis, so the third column of the rotation is the
    // reversed viewing direction.
    const Vec3d back = (-viewDirection_).normalized();
    const Vec3d r = right.normalized();
    const Vec3d up = (back % r).normalized();
    orientation = quaternionFromColumns(r, up, back);

    // Projects the target onto the viewing line. With the eye at the origin, looking along -z, a
    // target at (1, 0, -5) has its nearest point at (0, 0, -5): the distance is 5 and the
    // deviation of 1 is logged. Without a usable direction the nearest point stays at the eye and
    // the distance is 0.
    Vec3d nearest = position;
    const double length = back.norm();
    if (length >= 1e-8) {
        const Vec3d d = back / length;
        nearest = position + d * ((target - position) | d);
    }
    const double deviation = (target - nearest).norm();
    if (deviation > 0.001) {
        std::ostringstream line;
        line << "WARNING: target deviates from requested viewing direction by: " << deviation;
        diag().err(line.str());
    }
    distance = (nearest - position).norm();
}

Vec3d CameraAnimationState::viewDirection() const { return -matrixColumn(quaternionToMatrix(orientation), 2); }

Vec3d CameraAnimationState::rightVector() const { return matrixColumn(quaternionToMatrix(orientation), 0); }

// Rebuilt from eye, direction and distance, so it is always on the viewing line, even if the
// target given at construction was not.
Vec3d CameraAnimationState::target() const { return position + viewDirection() * distance; }

CameraAnimator::CameraAnimator() : QObject(nullptr) {}

CameraAnimationState CameraAnimator::interpolateState(const CameraAnimationPath& path, int value, int endValue)
{
    // The easing is already contained in value. An end value of 0 counts as arrived and yields the
    // goal.
    const double a = endValue != 0 ? double(value) / double(endValue) : 1.0;
    CameraAnimationState state;
    state.position = path.start.position * (1.0 - a) + path.goal.position * a;
    state.distance = a * path.goal.distance + (1.0 - a) * path.start.distance;
    state.orientation = slerpQuaternion(path.start.orientation, path.goal.orientation, a);
    state.end = value == endValue;
    if (path.start.camera) {
        // A goal without a camera keeps the projection of the start; a start without one leaves
        // the state without a camera.
        const GLCamera& goalCamera = path.goal.camera ? *path.goal.camera : *path.start.camera;
        state.camera = std::make_shared<GLCamera>(goalCamera);
        // In-between frames blend the two projection matrices element by element in a fresh copy,
        // leaving the path untouched. The last frame keeps the goal camera as it is, free of
        // rounding.
        if (!state.end) {
            const Matrix4x4 ps = path.start.camera->projection_matrix();
            const Matrix4x4 pg = goalCamera.projection_matrix();
            Matrix4x4 p;
            for (int i = 0; i < 16; ++i) p[i] = (1.0 - a) * ps[i] + a * pg[i];
            state.camera->set_projection_matrix(p);
        }
    }
    return state;
}

void CameraAnimator::slotFly(CameraAnimationPath _path)
{
    if (m_inProgress) {
        diag().err("Animation in progress. skip");
        return;
    }
    m_path = std::move(_path);
    // Removes every receiver of this signal, including any connected from outside through
    // animation(). Without it each new flight would add a connection and frames would arrive
    // several times.
    disconnect(&m_animation, &QVariantAnimation::valueChanged, nullptr, nullptr);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, &CameraAnimator::slotFlyToNextFrame);
    diag().out("animation_start");
    // Set before start(), which may deliver a frame before it returns; setting it afterwards could
    // overwrite the reset made by the last frame.
    m_inProgress = true;
    m_animation.setStartValue(0);
    m_animation.setEndValue(1000);
    // Qt rejects negative durations, so they become 0.
    m_animation.setDuration(std::max(m_path.duration, 0));
    // Slow at both ends: after a quarter of the time the value is 2 * 0.25 * 0.25 * 1000 = 125.
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    m_animation.start();
}

void CameraAnimator::slotFlyToNextFrame(QVariant value)
{
    const CameraAnimationState state = interpolateState(m_path, value.toInt(), m_animation.endValue().toInt());
    emit signalUpdateState(state);
    if (state.end) {
        // The flag is still set while this signal is delivered, so a flight requested directly
        // from a receiver is dropped.
        emit signalFinished();
        m_inProgress = false;
    }
}

void CameraAnimator::waitForFinished(int timeoutMs)
{
    if (!m_inProgress) return;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    // Bound to the local loop, so a timer still pending when the flight ends first is discarded
    // together with it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    connect(this, &CameraAnimator::signalFinished, &loop, &QEventLoop::quit);
    if (m_inProgress) loop.exec();
    std::ostringstream line;
    line << "CameraAnimator: animation in progress... CameraAnimator: animation stoped after "
         << double(clock.nsecsElapsed()) / 1e6 << "ms";
    diag().out(line.str());
}

}  // namespace Xol

/*
 * Turns mouse and wheel input into a camera pose held as eye, target, distance and orientation.
 * Moves along the view end in updateFromTarget, which rebuilds the orientation from eye and
 * target; rotations end in updatePose, which rebuilds the eye or the target from the orientation.
 * The rotation mode decides which of the two stays fixed. Clicks and overview actions do not move
 * the pose here: they send a start and a goal state out through signalFly. A press, its moves and
 * its release share one click record, which tells a click from a drag.
 */
#include "Interaction/CameraModifierPositionTarget.h"

#include "Geometry/GLCamera.h"
#include "Geometry/ViewState.h"
#include "Interaction/MeshPickingObject.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/ToolServices.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Xol {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;

template <class... Args>
void orbitOut(const Args&... args)
{
    std::ostringstream line;
    (line << ... << args);
    diag().out(line.str());
}

// The quaternion's matrix holds right, up and back as columns, while the camera's matrix holds
// them as rows.
Vec3d orbitColumn(const Matrix4x4& m, int c) { return Vec3d(m(0, c), m(1, c), m(2, c)); }

// v rotated by angle (degrees, right-hand rule) about a unit axis.
Vec3d orbitRotated(const Vec3d& v, const Vec3d& axis, double degrees)
{
    const double a = degrees / kDegreesPerRadian;
    // Rodrigues' formula: the part of v along the axis is kept and the rest turns around it, which
    // holds only for an axis of length 1.
    return v * std::cos(a) + (axis % v) * std::sin(a) + axis * ((axis | v) * (1.0 - std::cos(a)));
}

bool orbitInside(const Vec2f& pos) { return pos[0] >= 0.0f && pos[0] <= 1.0f && pos[1] >= 0.0f && pos[1] <= 1.0f; }

bool orbitHasNaN(const Vec3d& v) { return std::isnan(v[0]) || std::isnan(v[1]) || std::isnan(v[2]); }

}  // namespace

CameraModifierPositionTarget::CameraModifierPositionTarget(ViewState* viewState,
                                                           std::shared_ptr<ObjectPrimitiveColorPicking> splatPicking,
                                                           std::shared_ptr<ObjectPrimitiveColorPicking> meshPicking,
                                                           std::shared_ptr<ObjectPrimitiveColorPicking> iconPicking)
    : QObject(nullptr),
      CameraModifierBase(viewState),
      m_splatPicking(std::move(splatPicking)),
      m_meshPicking(std::move(meshPicking)),
      m_iconPicking(std::move(iconPicking))
{
    // Connected first, so m_lastTarget already holds the goal when receivers connected later and
    // called directly see the flight.
    connect(this, &CameraModifierPositionTarget::signalFly, this, &CameraModifierPositionTarget::slotSetFlyToGoalTarget);
    setPose(Vec3d(0.0, 1.0, 1.0), Vec3d(0.0, 0.0, 0.0), Vec3d(0.0, -1.0, -1.0).normalized(), Vec3d(1.0, 0.0, 0.0));
    m_flyTimer.setSingleShot(true);
}

CameraModifierPositionTarget::~CameraModifierPositionTarget() = default;

// ---------------------------------------------------------------------------------------------
// Pose

void CameraModifierPositionTarget::setPose(const Vec3d& position, const Vec3d& target, const Vec3d& direction,
                                           const Vec3d& right)
{
    m_position = position;
    m_viewDirection = direction.normalized();
    m_right = right.normalized();
    // The target is moved to the nearest point of the viewing ray, since the pose cannot look past
    // its own target. With the eye at the origin, direction (0, 1, 0) and target (0.5, 4, 0),
    // along is 4, the target becomes (0, 4, 0) and the deviation of 0.5 is reported. A target
    // behind the eye gives 0, and updateFromTarget then places it just ahead.
    const double along = std::max((target - position) | m_viewDirection, 0.0);
    const Vec3d nearest = position + m_viewDirection * along;
    const double deviation = (target - nearest).norm();
    if (deviation > 0.001) {
        std::ostringstream line;
        line << "WARNING: target deviates from requested viewing direction by: " << deviation;
        diag().err(line.str());
    }
    m_target = nearest;
    updateFromTarget();
}

void CameraModifierPositionTarget::updateFromTarget()
{
    m_distance = (m_position - m_target).norm();
    // With eye and target this close their difference gives no reliable direction, so the previous
    // viewing direction is kept and the target is pushed 0.01 ahead. This also keeps the distance
    // above zero.
    if (m_distance < 0.01) {
        m_distance = 0.01;
        m_viewDirection.normalize();
        m_target = m_position + m_viewDirection * 0.01;
    } else {
        m_viewDirection = (m_target - m_position).normalized();
    }
    m_up = (m_right % m_viewDirection).normalized();
    m_orientation = normalizedQuaternion(quaternionFromColumns(m_right, m_up, -m_viewDirection));
    updatePose();
}

void CameraModifierPositionTarget::updatePose()
{
    // Levelling can turn the viewing direction a little, so the axes are read back from the
    // levelled quaternion before the free end of the view is placed. Eye and target therefore
    // always agree with the orientation that is written.
    m_orientation = levelQuaternion(m_orientation);
    const Matrix4x4 r = quaternionToMatrix(m_orientation);
    m_right = orbitColumn(r, 0);
    m_up = orbitColumn(r, 1);
    m_viewDirection = -orbitColumn(r, 2);
    // In target mode the eye swings around the fixed target; in panorama mode the target swings
    // around the fixed eye. The distance is the same before and after.
    if (m_rotateAroundTarget)
        m_position = m_target - m_viewDirection * m_distance;
    else
        m_target = m_position + m_viewDirection * m_distance;
    applyToCamera();
}

CameraQuaternion CameraModifierPositionTarget::levelQuaternion(const CameraQuaternion& q)
{
    const Matrix4x4 m = quaternionToMatrix(q);
    // Dropping the z component makes the right axis horizontal, which removes roll. A right axis
    // that was vertical has nothing left to normalise, so the x axis takes its place.
    Vec3d r(m(0, 0), m(1, 0), 0.0);
    if (r.norm() < 1e-6)
        r = Vec3d(1.0, 0.0, 0.0);
    else
        r.normalize();
    // Up and back are rebuilt from the level right axis so that the three stay perpendicular;
    // reusing the old back axis could leave the rotation skewed.
    const Vec3d u = (orbitColumn(m, 2) % r).normalized();
    const Vec3d b = (r % u).normalized();
    return normalizedQuaternion(quaternionFromColumns(r, u, b));
}

void CameraModifierPositionTarget::applyToCamera()
{
    if (m_camera) writeCameraPose(*m_camera, m_position, m_right, m_up, -m_viewDirection);
    m_changed = true;
}

bool CameraModifierPositionTarget::attach(std::shared_ptr<GLCamera> camera)
{
    m_camera = std::move(camera);
    m_changed = true;
    applyToCamera();
    // A press recorded before the change of camera must not pair with a release after it.
    m_click = ClickRecord();
    return true;
}

std::optional<Vec3d> CameraModifierPositionTarget::shownTarget() const
{
    if (!m_showTarget) return std::nullopt;
    return m_target;
}

// ---------------------------------------------------------------------------------------------
// Rotation mode and hints

void CameraModifierPositionTarget::modifiersChanged(const Qt::KeyboardModifiers& mods)
{
    // Shift inverts the default mode for as long as it is held. The mouse and wheel handlers call
    // this first, so a change of Shift missed elsewhere is caught before the input is used.
    const bool mode = (mods & Qt::ShiftModifier) ? !m_defaultTargetMode : m_defaultTargetMode;
    if (mode == m_rotateAroundTarget) return;
    m_rotateAroundTarget = mode;
    emit signalRotateAroundTargetChanged();
}

void CameraModifierPositionTarget::setDefaultRotationMode(const QString& text)
{
    bool targetMode = true;
    if (text == QLatin1String("Target Mode")) {
        targetMode = true;
    } else if (text == QLatin1String("Panorama Mode")) {
        targetMode = false;
    } else {
        orbitOut("Unknown default rotation mode: ", text.toStdString());
        return;
    }
    if (targetMode == m_defaultTargetMode) return;
    m_defaultTargetMode = targetMode;
    // The current mode is flipped rather than set, so a held Shift keeps its inverting effect.
    // With target mode as default and Shift held the view is in panorama mode; when panorama
    // becomes the default, it changes to target mode, still the opposite of the default.
    m_rotateAroundTarget = !m_rotateAroundTarget;
    emit signalRotateAroundTargetChanged();
}

// The mode hint compares the current mode with the default: in the default mode Shift has to be
// held to leave it, otherwise it has to be released to return.
std::vector<CameraModifierPositionTarget::Hint> CameraModifierPositionTarget::helpHints() const
{
    std::vector<Hint> hints;
    if (!m_rotateAroundTarget) {
        hints.push_back({tr("Rotate around camera. Click to set target."), 4, 0});
        hints.push_back({tr("Zoom"), 8, 0});
        hints.push_back({m_defaultTargetMode ? tr("Release: Target Mode") : tr("Hold: Target Mode"), 0, 1});
    } else {
        hints.push_back({tr("Rotate around target. Click to set target."), 4, 0});
        hints.push_back({tr("Move to target"), 8, 0});
        hints.push_back({m_defaultTargetMode ? tr("Hold: Panorama Mode") : tr("Release: Panorama Mode"), 0, 1});
    }
    hints.push_back({tr("Move sideways"), 2, 0});
    hints.push_back({tr("Move back and forth"), 4, 2});
    return hints;
}

// ---------------------------------------------------------------------------------------------
// Flights

CameraAnimationState CameraModifierPositionTarget::currentState(const GLCamera* camera) const
{
    return CameraAnimationState(m_position, m_target, m_viewDirection, m_right, camera);
}

void CameraModifierPositionTarget::slotSetFlyToGoalTarget(CameraAnimationPath _path)
{
    m_lastTarget = _path.goal.target();
}

void CameraModifierPositionTarget::flyToPose(const Vec3d& position, const Vec3d& target, const Vec3d& direction,
                                             const Vec3d& right, const GLCamera& camera)
{
    if (!m_camera) return;
    CameraAnimationPath path;
    path.goal = CameraAnimationState(position, target, direction, right, &camera);
    // The start is the pose at the time of the call, while the goal carries the camera settings
    // given by the caller.
    path.start = currentState(m_camera.get());
    path.duration = 400;
    emit signalFly(path);
}

void CameraModifierPositionTarget::viewAll(const Vec3d& centre, double radius)
{
    if (!m_camera) return;
    // A NaN in the right axis would spread through the rotation below into the goal's eye, so the
    // x axis stands in for it.
    const Vec3d r = orbitHasNaN(m_right) ? Vec3d(1.0, 0.0, 0.0) : m_right;
    orbitOut("Scene radius      : ", radius);
    orbitOut("Current right     : ", r);
    GLCamera copy = *m_camera;
    if (m_camera->projection_mode() != GLCamera::Orthographic) {
        // The narrower of the two angles sets the distance. At 60 degrees and radius 10 this gives
        // 0.5 * 10 / tan(30) = 8.66.
        const double f = std::min(double(m_camera->vertical_fov()), double(m_camera->fov()));
        const double d = 0.5 * radius / std::tan(f / 2.0 / kDegreesPerRadian);
        // The eye lies 40 degrees off the vertical, tilted about the right axis. For right (1, 0,
        // 0), u is about (0, -0.64, 0.77).
        const Vec3d u = orbitRotated(Vec3d(0.0, 0.0, 1.0), r.normalized(), 40.0).normalized();
        flyToPose(centre + u * d, centre, -u, r, copy);
    } else {
        const double aspect = m_camera->aspect();
        // The radius becomes the shorter side of the view: radius 10 at aspect 2 gives 20 by 10,
        // at aspect 0.5 it gives 10 by 20.
        if (aspect > 1.0)
            copy.set_ortho_size(Vec2d(radius * aspect, radius));
        else
            copy.set_ortho_size(Vec2d(radius, radius / aspect));
        flyToPose(centre + Vec3d(0.0, 0.0, radius), centre, Vec3d(0.0, 0.0, -1.0) * radius, r, copy);
    }
}

void CameraModifierPositionTarget::overview(double distance)
{
    if (!m_camera) return;
    Vec3d h = mp_viewState ? Vec3d(mp_viewState->m_viewDirection) : m_viewDirection;
    h[2] = 0.0;
    // A view straight up or down has no horizontal heading to back away along, so no flight
    // starts.
    if (h.norm() <= 0.01) return;
    h.normalize();
    orbitOut("Zoom out");
    Vec3d axis = h % Vec3d(0.0, 0.0, 1.0);
    if (axis.norm() <= 0.01) return;
    axis.normalize();
    orbitOut("Axis: ", axis[0], " ", axis[1], " ", axis[2]);
    // Tilts the heading 30 degrees downwards. For h = (0, 1, 0) the axis is (1, 0, 0) and u is (0,
    // 0.87, -0.5), so at distance 10 the eye ends 8.7 behind and 5 above the panorama position,
    // which becomes the target.
    const Vec3d u = orbitRotated(h, axis, -30.0).normalized();
    const Vec3d goalPosition = m_panoramaPosition - u * distance;
    const GLCamera copy = *m_camera;
    CameraAnimationPath path;
    path.start = currentState(&copy);
    path.goal = CameraAnimationState(goalPosition, m_panoramaPosition, u, m_right);
    // The goal takes over the start's camera settings, so only the pose changes during this
    // flight.
    path.goal.camera = path.start.camera;
    path.duration = 400;
    orbitOut("Zoom out: ", goalPosition, " ", u, " ", distance);
    emit signalFly(path);
}

bool CameraModifierPositionTarget::initFlyToIcon(const Vec3d& scanPosition, bool useViewRight, Vec3d& newTarget)
{
    if (!m_camera) return false;
    orbitOut("init_fly_to_icon");
    Vec3d h;
    if (useViewRight) {
        const Vec3d r = mp_viewState ? Vec3d(mp_viewState->m_rightAxis) : m_right;
        // The right axis turned 90 degrees to the left about z: (1, 0, 0) gives (0, 1, 0). Unlike
        // the target direction below, this still yields a heading when the camera looks straight
        // down.
        h = Vec3d(-r[1], r[0], 0.0);
    } else {
        h = m_target - m_position;
        h[2] = 0.0;
    }
    // On failure neither newTarget nor the stored panorama position has been touched.
    if (h.norm() <= 0.01) return false;
    // The new target lies level with the scan position, at the current viewing distance. The scan
    // position is remembered because overview flies back out from there.
    newTarget = scanPosition + h.normalized() * m_distance;
    m_panoramaPosition = scanPosition;
    return true;
}

// Finds an eye and a level right axis for looking at a new target. Where geometry allows, the eye
// keeps its place and only the right axis is new; otherwise the whole view is translated so that
// the target lies ahead at the current distance. Each path fills both results and returns true.
bool CameraModifierPositionTarget::position_right_for_target(Vec3d& position, Vec3d& right, const Vec3d& target)
{
    // The absolute value treats looking up and looking down alike. Within 5 degrees of the
    // vertical a small sideways offset of the target would swing the right axis far around, so the
    // old one is kept.
    const double steep = std::acos(std::min(std::fabs(m_worldUp | m_viewDirection), 1.0)) * kDegreesPerRadian;
    if (steep < 5.0) {
        orbitOut("position_right_for_target: steep angle");
        right = m_right;
        position = target - m_viewDirection * m_distance;
        return true;
    }
    const Vec3d v = m_position - target;
    // An eye already on the target gives no direction to work with, so the pose stays where it is.
    if (v.norm() < 1e-5) {
        orbitOut("position_right_for_target: close to target");
        position = m_position;
        right = m_right;
        return true;
    }
    Vec3d h(v[0], v[1], 0.0);
    if (h.norm() < 1e-5)
        orbitOut("This should not happen");
    else
        h.normalize();
    // Right crossed with z points horizontally backwards for an upright camera, so k is negative
    // when the target lies behind the eye.
    const double k = h | (m_right % Vec3d(0.0, 0.0, 1.0));
    position = target + Vec3d(0.0, 0.0, v[2]);
    if (k >= 0.0) {
        // |v.z| tan(acos(c)) with c = |v.z| / |v|, written as |v| sqrt(1 - c^2): the same value
        // without the overflow of tan near a level view (0 when the view is exactly level).
        const double c = std::min(std::fabs(v[2]) / v.norm(), 1.0);
        // Adds back the horizontal distance. For v = (3, 0, 4), |v| is 5 and c is 0.8, so the
        // offset is 5 * 0.6 = 3 and the position is the current eye again.
        if (c > 0.0) position += h * (v.norm() * std::sqrt(std::max(0.0, 1.0 - c * c)));
    }
    const Vec3d w = target - position;
    const double length = w.norm();
    bool found = false;
    if (length >= 1e-8) {
        const double fromVertical =
            std::acos(std::min(std::fabs((w / length) | m_worldUp), 1.0)) * kDegreesPerRadian;
        // The right axis is a cross product with the world's up axis, which vanishes for a
        // vertical line of sight. That case arises when the position was left directly above or
        // below the target, as for negative k.
        if (fromVertical > 0.5) {
            right = ((w / length) % m_worldUp).normalized();
            found = true;
        } else {
            orbitOut("Small angle. unable to get right");
        }
    }
    if (!found) {
        // Fallback for a zero or vertical line of sight: orientation and distance stay, only the
        // place changes.
        orbitOut("position_right_for_target: translate only. no right direction found");
        right = m_right;
        position = target - m_viewDirection * m_distance;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Mouse and wheel

bool CameraModifierPositionTarget::trackballPoint(double x, double y, Vec3d& p)
{
    if (x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0) return false;
    const double a = x - 0.5, c = 0.5 - y;
    // Lifts the cursor onto a sphere of radius sqrt(0.5) around the middle of the viewport. That
    // radius just reaches the corners, where the depth is 0, so each point of the viewport has a
    // place on it. The middle (0.5, 0.5) becomes (0, 1, 0).
    const double b = std::sqrt(std::max(0.0, 0.5 - a * a - c * c));
    p = Vec3d(a, b, c).normalized();
    return true;
}

Vec3d CameraModifierPositionTarget::cartesianToSpherical(const Vec3d& v)
{
    const double r = v.norm();
    if (r < 1e-12) return Vec3d(r, 0.0, 0.0);
    const Vec3d n = v / r;
    const double polar = std::acos(std::clamp(n[2], -1.0, 1.0));
    const double h = std::sqrt(n[0] * n[0] + n[1] * n[1]);
    double azimuth = 0.0;
    // On the z axis the azimuth is undefined and stays 0, which avoids dividing by zero.
    if (h >= 1e-12) {
        azimuth = std::acos(std::clamp(n[0] / h, -1.0, 1.0));
        // acos covers only half the circle, so negative y takes the other half: (0, -1, 0) gives
        // 270 degrees, not 90. Trackball points have y of at least 0, so their azimuths stay
        // within 0 to 180 and differences between them never cross the wrap.
        if (n[1] < 0.0) azimuth = 2.0 * kPi - azimuth;
    }
    return Vec3d(r, azimuth * kDegreesPerRadian, polar * kDegreesPerRadian);
}

bool CameraModifierPositionTarget::clickMoved(double widthPx) const
{
    // A negative coordinate means that no press or release was recorded, which counts as no
    // movement.
    if (m_click.pressX < 0.0 || m_click.releaseX < 0.0) return false;
    const double dx = m_click.releaseX - m_click.pressX, dy = m_click.releaseY - m_click.pressY;
    return std::sqrt(dx * dx + dy * dy) * widthPx > 1.0;
}

// Each click connects two new handlers to the timer, so stopping it is not enough: old connections
// would send their flight again at the next timeout.
void CameraModifierPositionTarget::resetFlyTimer()
{
    m_flyTimer.stop();
    disconnect(&m_flyTimer, &QTimer::timeout, nullptr, nullptr);
}

void CameraModifierPositionTarget::mousePress(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods,
                                              const Vec2f& pos)
{
    modifiersChanged(mods);
    if (buttons & Qt::RightButton) {
        orbitOut("Mouse Press: ");
        m_click = ClickRecord();
        m_click.pressX = pos[0];
        m_click.pressY = pos[1];
        m_click.pressTime = tool_clock().now_ms();
    }
    if (buttons & (Qt::RightButton | Qt::MiddleButton)) {
        m_lastX = pos[0];
        m_lastY = pos[1];
        // Starts the drag from the press position; without it the first move would turn the view
        // by the way the cursor came since the last stored point.
        m_lastTrackballValid = trackballPoint(pos[0], pos[1], m_lastTrackball);
    }
}

void CameraModifierPositionTarget::mouseMove(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods,
                                             const Vec2f& pos)
{
    modifiersChanged(mods);
    // Moves outside the viewport leave the last position as it was, so the drag resumes from there
    // on return.
    if (!orbitInside(pos)) return;
    const double x = pos[0], y = pos[1];
    const double dx = x - m_lastX, dy = y - m_lastY;
    const double F = m_camera ? m_camera->far_plane() / 10.0 : 10.0;
    Vec3d t;
    const bool tValid = trackballPoint(x, y, t);
    const bool control = mods & Qt::ControlModifier;

    if (buttons & Qt::RightButton) {
        // A drag that starts right after a click cancels the flight still waiting on the timer.
        if (m_flyTimer.isActive()) resetFlyTimer();
        const double width = m_camera ? m_camera->viewport_size()[0] : 1.0;
        // This catches single steps above one pixel, even when the cursor later returns to its
        // start. Slower drags made of tiny steps are caught at release by clickMoved.
        if (std::sqrt(dx * dx + dy * dy) * width > 1.0) {
            if (!m_click.moved) orbitOut("toggle relative_movement_detected: true");
            m_click.moved = true;
        }
        if (control && m_camera) {
            if (m_camera->projection_mode() == GLCamera::Orthographic) {
                const double h = std::max(m_camera->ortho_size()[1] + dy * F * 5.0, 0.1);
                m_camera->set_ortho_size(Vec2d(m_camera->aspect() * h, h));
                m_changed = true;
            } else {
                Vec3d v = m_position - m_target;
                // With eye and target almost in one place their difference is no usable axis, so
                // the reversed viewing direction serves.
                if (v.norm() < 0.1) v = -m_viewDirection * 0.1;
                v.normalize();
                const double s = dy * F * 3.0;
                // v points from target to eye, so dragging down moves back. With a far plane of
                // 100, F is 10 and dy = 0.1 gives s = 3: in target mode a distance of 5 becomes 8,
                // never below 0.1, while in panorama mode eye and target both shift by 3.
                if (m_rotateAroundTarget) {
                    m_position = m_target + v * std::max(s + m_distance, 0.1);
                } else {
                    m_position += v * s;
                    m_target += v * s;
                }
                updateFromTarget();
            }
            m_lastTarget = m_target;
        }
    }
    if ((buttons & Qt::MiddleButton) && m_camera) {
        // Panning is measured at the target's depth, but not below a hundredth of the far plane,
        // so that it does not stall when the target is very near.
        const double d = std::max(m_distance, F * 0.1);
        const Matrix4x4 P = m_camera->projection_matrix();
        // Projects a point at depth d straight ahead to get its normalised depth z. Going through
        // the projection matrix lets the same code serve perspective and orthographic cameras.
        const double zc = P(2, 2) * -d + P(2, 3);
        const double wc = P(3, 2) * -d + P(3, 3);
        if (std::fabs(wc) > 1e-6) {
            const double z = zc / wc;
            const Matrix4x4 inv = P.inverted();
            const Vec3d A = inv.transform_point(Vec3d(2.0 * m_lastX - 1.0, 2.0 * (1.0 - m_lastY) - 1.0, z));
            const Vec3d B = inv.transform_point(Vec3d(2.0 * x - 1.0, 2.0 * (1.0 - y) - 1.0, z));
            // Old cursor point minus new one, so the scene at that depth follows the cursor. Eye
            // and target shift together, which leaves distance and orientation valid, and writing
            // the camera is enough.
            const Vec3d delta = m_right * (A[0] - B[0]) + m_up * (A[1] - B[1]);
            m_position += delta;
            m_target += delta;
            applyToCamera();
            emit signalTargetChanged(m_target, false);
            m_lastTarget = m_target;
        }
    }
    if ((buttons & Qt::RightButton) && !control && m_lastTrackballValid && tValid) {
        const Vec3d s0 = cartesianToSpherical(m_lastTrackball);
        const Vec3d s1 = cartesianToSpherical(t);
        const CameraQuaternion q1 = quaternionFromAxisAngle(Vec3d(1.0, 0.0, 0.0), 2.0 * (s0[2] - s1[2]) * kPi / 180.0);
        // Dragging from the middle to x = 0.6 changes the azimuth from 90 to about 81.9 degrees,
        // so the view turns by 2 * -8.1 = -16.3 degrees about z.
        const CameraQuaternion q2 = quaternionFromAxisAngle(Vec3d(0.0, 0.0, 1.0), 2.0 * (s1[1] - s0[1]) * kPi / 180.0);
        // The turn about z multiplies from the left and acts in world axes; the tilt multiplies
        // from the right and acts about the camera's own right axis. Swapping the sides would tilt
        // about the world's x axis.
        m_orientation = levelQuaternion(quaternionProduct(quaternionProduct(q2, m_orientation), q1));
        updatePose();
        // Only a rotation about the eye moves the target, so in target mode there is nothing to
        // report.
        if (!m_rotateAroundTarget) {
            emit signalTargetChanged(m_target, false);
            m_lastTarget = m_target;
        }
    }
    m_lastX = x;
    m_lastY = y;
    m_lastTrackball = t;
    m_lastTrackballValid = tValid;
}

void CameraModifierPositionTarget::mouseRelease(const Qt::MouseButton& button, const Qt::KeyboardModifiers& mods,
                                                const Vec2f& pos)
{
    modifiersChanged(mods);
    if (button != Qt::RightButton) return;
    m_click.releaseTime = tool_clock().now_ms();
    m_click.releaseX = pos[0];
    m_click.releaseY = pos[1];
    const double width = m_camera ? m_camera->viewport_size()[0] : 1.0;
    const std::int64_t elapsed = m_click.releaseTime - m_click.pressTime;
    const bool moved = clickMoved(width);
    orbitOut("Mouse Release: ");
    orbitOut("\tpos press   : ", m_click.pressX, " ", m_click.pressY);
    orbitOut("\tpos rel     : ", m_click.releaseX, " ", m_click.releaseY);
    orbitOut("\ttime press  : ", m_click.pressTime);
    orbitOut("\ttime rel    : ", m_click.releaseTime);
    orbitOut("\ttime        : ", elapsed);
    orbitOut("\trel movement: ", m_click.moved);
    orbitOut("\tabs movement: ", moved);
    orbitOut("\tfast click  : ", elapsed < 200);
    orbitOut("\tactive timer: ", m_flyTimer.isActive());

    // Splats and meshes are picked after drags too; the icons are picked only for a click.
    if (m_splatPicking) m_splatPicking->pick(pos[0], pos[1]);
    if (m_meshPicking) m_meshPicking->pick(pos[0], pos[1]);
    m_click.pointValid = false;

    // The unsigned cast turns a negative time, as after a clock set back, into a huge value, so it
    // does not pass as a click.
    const bool click = std::uint64_t(elapsed) <= 199 && !m_click.moved && !moved;
    // Runs at most once: each path through the body ends in a break, which serves as an early exit
    // to the cleanup below. An icon hit comes first and starts no flight here.
    while (click) {
        if (m_iconPicking) {
            m_iconPicking->pick(pos[0], pos[1]);
            std::shared_ptr<PickingObjectBase> object;
            if (m_iconPicking->get_picked_object(object) && std::dynamic_pointer_cast<MeshPickingObject>(object)) {
                const int collection = m_iconPicking->object_id();
                // An icon is made of two primitives, so ids 6 and 7 both belong to quad 3.
                const int quad = m_iconPicking->primitive_id() / 2;
                orbitOut("Fly to icon (collectionId, objectId): ", collection + quad, " (", collection, " - ", quad,
                         ")");
                emit signalFlyToIcon(collection, quad);
                break;
            }
        }
        if (!m_camera || !mp_viewState) break;
        const GLCamera c1 = *m_camera;
        GLCamera c2 = c1;
        // Only the goal's copy is widened; the start keeps the current angle, so the two ends of
        // the flight differ in their field of view.
        if (m_camera->projection_mode() == GLCamera::Perspective) c2.set_vertical_fov(95.0f);
        const CameraAnimationState start = currentState(&c1);
        const auto validIds = [](const ObjectPrimitiveColorPicking* p) {
            return p && p->primitive_id() != -1 && p->object_id() != -1;
        };
        Vec3f picked;
        if (validIds(m_splatPicking.get())) {
            orbitOut("Valid position: splat_pick_buffer.");
            // Splats take precedence: when one is hit but yields no point, the click ends here
            // without trying the mesh.
            if (!m_splatPicking->get_picked_point(pos[0], pos[1], mp_viewState, picked)) break;
        } else if (validIds(m_meshPicking.get())) {
            orbitOut("Valid position: mesh_pick_buffer.");
            if (!m_meshPicking->get_picked_point(pos[0], pos[1], mp_viewState, picked)) break;
        } else {
            orbitOut("Not at valid position (splat_pick_buffer, mesh_pick_buffer).");
            break;
        }
        const Vec3d p(picked);
        m_click.point = p;
        m_click.pointValid = true;
        resetFlyTimer();
        orbitOut("\ttarget valid: ", p);
        Vec3d position, right;
        position_right_for_target(position, right, p);
        if (m_camera->projection_mode() == GLCamera::Orthographic) {
            // Moving the eye would not enlarge an orthographic image, so the goal shows 60 percent
            // of the height instead.
            const double h = std::max(0.6 * m_camera->ortho_size()[1], 0.1);
            c2.set_ortho_size(Vec2d(m_camera->aspect() * h, h));
        } else if (m_rotateAroundTarget) {
            // Covers 60 percent of the way: an eye 10 units from the point ends 4 units from it.
            // In panorama mode the eye is not drawn closer.
            position = position * 0.4 + p * 0.6;
        }
        CameraAnimationPath path;
        path.start = start;
        path.goal = CameraAnimationState(position, p, (p - position).normalized(), right, &c2);
        path.duration = 400;
        // The path is captured by value because it outlives this call. Slots run in the order of
        // their connection, so the flight is sent before the new target is announced.
        connect(&m_flyTimer, &QTimer::timeout, this, [this, path] { emit signalFly(path); });
        connect(&m_flyTimer, &QTimer::timeout, this, [this, p] { emit signalTargetChanged(p, true); });
        // The short delay lets this handler finish before the flight begins, and gives a following
        // drag the chance to cancel it.
        m_flyTimer.start(10);
        break;
    }
    m_lastTrackballValid = false;
    // Clears the record after clicks and drags alike, so the next release cannot be measured
    // against an old press.
    m_click = ClickRecord();
}

void CameraModifierPositionTarget::wheel(QWheelEvent* e)
{
    if (!e) return;
    modifiersChanged(e->modifiers());
    const int y = e->angleDelta().y();
    if (y == 0 || !m_camera) return;
    bool forward = y > 0;
    if (m_invertMouseWheel) forward = !forward;
    const double s = forward ? -1.0 : 1.0;
    const bool orthographic = m_camera->projection_mode() == GLCamera::Orthographic;
    const double far = m_camera->far_plane();
    if (m_rotateAroundTarget && !orthographic) {
        // Each event changes the distance by a fifth, however far the wheel turned: 10 becomes 8
        // forwards and 12 backwards.
        double factor = 1.0 + 0.2 * s;
        const double d = (m_position - m_target).norm();
        // At 0.1 or closer there is no further approach, and from an eighth of the far plane on no
        // further retreat; the opposite direction still works, so the view cannot get stuck at a
        // limit.
        if ((s < 0.0 && d <= 0.1) || (s > 0.0 && d >= far * 0.125)) factor = 1.0;
        m_position = m_target * (1.0 - factor) + m_position * factor;
        updateFromTarget();
        return;
    }
    if (orthographic) {
        double factor = 1.0 + 0.2 * s;
        const double h = m_camera->ortho_size()[1];
        if ((s < 0.0 && h <= 0.1) || (s > 0.0 && h >= far / 10.0)) factor = 1.0;
        const double height = h * factor;
        m_camera->set_ortho_size(Vec2d(height * m_camera->aspect(), height));
    } else {
        const double step = 3.0 * y / 120.0;
        // In panorama mode the eye stays and the wheel changes the field of view, here in
        // proportion to the turn: one notch of 120 forwards narrows 60 degrees to 57, within 25 to
        // 120.
        const double fov = double(m_camera->vertical_fov()) + (m_invertMouseWheel ? step : -step);
        m_camera->set_vertical_fov(float(std::clamp(fov, 25.0, 120.0)));
    }
    // Size and angle are set on the camera directly, without applyToCamera, so the flag has to be
    // raised here for the view to be redrawn.
    m_changed = true;
}

}  // namespace Xol

/*
 * Keeps a view of a plane as a centre in the plane's own axes and a distance along its normal, and
 * derives the camera pose from them. fitImage sets these values without touching the camera, so
 * applyToCamera or attach must follow it. Mouse and wheel input changes the centre, the distance
 * or the orthographic size and then writes the pose again. Drags work on the difference to the
 * last stored cursor position, which mousePress starts.
 */
#include "Interaction/CameraModifierImagePlane.h"

#include "Geometry/GLCamera.h"
#include "Geometry/ViewState.h"
#include "Interaction/ToolServices.h"
#include "Interaction/ViewStateProjection.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Xol {

namespace {
constexpr double kImagePlaneRadiansPerDegree = 0.017453292519943295;
}

CameraModifierImagePlane::CameraModifierImagePlane(ViewState* viewState)
    : QObject(nullptr), CameraModifierBase(viewState)
{
    m_frame.set_frame_from_normal(Vec3d(0.0, 0.0, 0.0), Vec3d(0.0, 0.0, 1.0), 0.0, 0.0, false);
}

// Scales drags and orthographic wheel steps to the size of the scene.
double CameraModifierImagePlane::farTenth() const { return m_camera ? m_camera->far_plane() / 10.0 : 10.0; }

void CameraModifierImagePlane::fitImage(const Vec3d& corner, const Vec3d& xAxis, const Vec3d& yAxis,
                                        const Vec3d& origin)
{
    m_frame.set_frame_from_axes(origin, xAxis, yAxis, false);
    m_centre = m_frame.to_local(corner + xAxis * 0.5 + yAxis * 0.5);
    const double w = xAxis.norm(), h = yAxis.norm();
    const double vertical = mp_viewState ? mp_viewState->m_fovY : (m_camera ? m_camera->vertical_fov() : 90.0);
    const double horizontal = mp_viewState ? mp_viewState->m_fovX : (m_camera ? m_camera->fov() : 90.0);
    // The larger distance wins so that both sides fit. A 40 by 20 image with both angles at 90
    // degrees needs (10 + 4) / 1 = 14 for its height and (20 + 4) / 1 = 24 for its width, so the
    // distance becomes 24.
    m_distance = std::max((h / 2.0 + 4.0) / std::tan(vertical / 2.0 * kImagePlaneRadiansPerDegree),
                          (w / 2.0 + 4.0) / std::tan(horizontal / 2.0 * kImagePlaneRadiansPerDegree));
}

void CameraModifierImagePlane::getPose(Vec3d& position, Vec3d& target, Vec3d& direction, Vec3d& right) const
{
    position = m_frame.to_world(m_centre, m_distance);
    target = m_frame.to_world(m_centre);
    direction = -m_frame.normal();
    right = m_frame.x_axis();
}

void CameraModifierImagePlane::applyToCamera()
{
    if (m_camera) {
        Vec3d position, target, direction, right;
        getPose(position, target, direction, right);
        writeCameraPose(*m_camera, position, m_frame.x_axis(), m_frame.y_axis(), m_frame.normal());
    }
    m_changed = true;
}

bool CameraModifierImagePlane::attach(std::shared_ptr<GLCamera> camera)
{
    m_camera = std::move(camera);
    m_changed = true;
    applyToCamera();
    return true;
}

void CameraModifierImagePlane::mousePress(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f& pos)
{
    m_moved = false;
    m_pressTime = tool_clock().now_ms();
    m_lastX = pos[0];
    m_lastY = pos[1];
}

void CameraModifierImagePlane::mouseMove(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods,
                                         const Vec2f& pos)
{
    // This returns before the last position is stored, so the first move back inside the viewport
    // covers the whole gap.
    if (pos[0] < 0.0f || pos[0] > 1.0f || pos[1] < 0.0f || pos[1] > 1.0f) return;
    const float dx = pos[0] - m_lastX, dy = pos[1] - m_lastY;
    const Vec2i viewport = m_camera ? m_camera->viewport_size() : Vec2i(1, 1);
    if (std::sqrt(dx * dx + dy * dy) * float(viewport[0]) > 5.0f) m_moved = true;
    const double F = farTenth();
    const bool control = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
    if (buttons & Qt::RightButton) {
        const double m = dy * F * 3.0;
        if (alt && !control) {
            emit signalAlternateMoveZ(m);
        } else if (control && !alt) {
            // The distance does not change the scale of an orthographic image, so the visible
            // height changes instead and the width follows from the aspect ratio.
            if (m_camera && m_camera->projection_mode() == GLCamera::Orthographic) {
                const double h = std::max(m_camera->ortho_size()[1] + m, 0.1);
                m_camera->set_ortho_size(Vec2d(m_camera->aspect() * h, h));
            } else if (m_distance > 0.099) {
                m_distance = std::max(m_distance + m, 0.1);
            }
            applyToCamera();
        }
    }
    if ((buttons & (Qt::RightButton | Qt::MiddleButton)) && !control && !alt && m_camera) {
        const double D = std::max(m_distance, F * 0.1);
        const double T = std::tan(m_camera->vertical_fov() / 2.0 * kImagePlaneRadiansPerDegree);
        const double A = double(viewport[0]) / double(std::max(viewport[1], 1));
        // The plane point under the cursor follows it. With a 90 degree vertical angle (T = 1),
        // aspect 2 and D = 10 the view is 2 * 2 * 1 * 10 = 40 wide, so a drag over a tenth of the
        // viewport shifts the centre by 4. The lower limit in D keeps panning usable very close to
        // the plane.
        m_centre[0] -= 2.0 * dx * A * T * D;
        m_centre[1] += 2.0 * dy * T * D;
        applyToCamera();
    }
    m_lastX = pos[0];
    m_lastY = pos[1];
}

void CameraModifierImagePlane::mouseRelease(const Qt::MouseButton& button, const Qt::KeyboardModifiers&,
                                            const Vec2f& pos)
{
    if (button != Qt::RightButton) return;
    m_releaseTime = tool_clock().now_ms();
    const std::int64_t elapsed = m_releaseTime - m_pressTime;
    // Only a release within 120 ms of the press, with no single step above 5 pixels in between,
    // counts as a click.
    if (elapsed >= 120 || m_moved) return;
    std::ostringstream line;
    line << "Flyto: " << elapsed;
    diag().out(line.str());
    Vec3f origin, direction;
    if (mp_viewState && screen_ray(*mp_viewState, pos[0], pos[1], origin, direction)) {
        const Vec3d o(origin), d(direction), n = m_frame.normal();
        const double dn = d | n;
        // A ray almost parallel to the plane has no usable hit, and the division below would blow
        // up.
        if (std::fabs(dn) >= 0.001) {
            const Vec3d hit = o + d * (((m_frame.origin() - o) | n) / dn);
            const Vec2d local = m_frame.to_local(hit);
            std::ostringstream target;
            target << "target: " << local[0] << " " << local[1];
            diag().out(target.str());
        }
    }
    m_moved = false;
}

void CameraModifierImagePlane::wheel(QWheelEvent* e)
{
    if (!e) return;
    const double y = e->angleDelta().y();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (m_camera && m_camera->projection_mode() == GLCamera::Orthographic) {
        const double h = std::max(m_camera->ortho_size()[1] - farTenth() * (shift ? 0.5 : 0.05) * y / 120.0, 0.1);
        m_camera->set_ortho_size(Vec2d(m_camera->aspect() * h, h));
    } else {
        // One notch of 120 moves by 0.2, or by 2 with Shift; turning forward comes closer, down to
        // 0.1.
        m_distance = std::max(m_distance - y * (shift ? 2.0 : 0.2) / 120.0, 0.1);
    }
    applyToCamera();
}

}  // namespace Xol

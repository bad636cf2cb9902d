#include "Interaction/CameraModifier.h"

#include "Geometry/GLCamera.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

CameraModifier::CameraModifier(std::shared_ptr<GLCamera> camera) : m_camera(std::move(camera)) {}

CameraModifier::~CameraModifier() = default;

void CameraModifier::mousePress(Qt::MouseButtons, Qt::KeyboardModifiers, float, float) {}

void CameraModifier::mouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, float, float) {}

void CameraModifier::mouseRelease(Qt::MouseButton, Qt::KeyboardModifiers, float, float) {}

void CameraModifier::wheel(QWheelEvent*) {}

bool CameraModifier::keyPress(QKeyEvent*) { return false; }

bool CameraModifier::keyRelease(QKeyEvent*) { return false; }

void CameraModifier::modifiersChanged(Qt::KeyboardModifiers) {}

void CameraModifier::update(double) {}

CameraModifierPositionTarget::CameraModifierPositionTarget(std::shared_ptr<GLCamera> camera)
    : CameraModifier(std::move(camera))
{
}

std::optional<Vec3d> CameraModifierPositionTarget::target() const
{
    if (!m_showTarget) return std::nullopt;
    return m_target;
}

void CameraModifierPositionTarget::flyToDirection(const Vec3d& eye, const Vec3d& target, const Vec3d& viewDirection,
                                                  const Vec3d& right)
{
    Vec3d z = -viewDirection;
    if (z.norm() <= 0.0) return;
    z.normalize();
    Vec3d x = right - z * OpenMesh::dot(right, z);
    if (x.norm() <= 1e-12) return;
    x.normalize();
    const Vec3d y = OpenMesh::cross(z, x);

    const Vec3d toTarget = target - eye;
    if (toTarget.norm() > 0.0) {
        const double deviation = (toTarget - (-z) * OpenMesh::dot(toTarget, -z)).norm();
        if (deviation > 1e-6 * std::max(1.0, toTarget.norm()))
            std::cout << "WARNING: target deviates from requested viewing direction by: " << deviation << std::endl;
    }
    m_target = target;
    if (m_camera) {
        Matrix4x4 pose;
        for (int c = 0; c < 3; ++c) {
            pose(0, c) = x[c];
            pose(1, c) = y[c];
            pose(2, c) = z[c];
        }
        m_camera->set_matrix(pose);
        m_camera->set_position(eye);
    }
    m_poseChanged = true;
}

}  // namespace Xol

#pragma once
// The camera of the sketch view: it looks straight at an image plane from its front side, the
// plane's first axis to the right and its second axis up. Right or middle drags pan in the
// plane, Control with a right drag and the wheel move towards or away from it (Shift makes
// wheel steps ten times larger); the camera never rotates. A short right click only reports
// the plane point under the cursor.

#include "Geometry/Plane.h"
#include "Interaction/CameraModifier.h"

#include <QObject>

#include <cstdint>

namespace Xol {

class CameraModifierImagePlane : public QObject, public CameraModifierBase
{
    Q_OBJECT
public:
    explicit CameraModifierImagePlane(ViewState* viewState = nullptr);

    // Fits the image (corner, two unnormalised axes, frame origin) with a margin of 4 around it.
    void fitImage(const Vec3d& corner, const Vec3d& xAxis, const Vec3d& yAxis, const Vec3d& origin);
    void getPose(Vec3d& position, Vec3d& target, Vec3d& direction, Vec3d& right) const;
    void applyToCamera();
    bool attach(std::shared_ptr<GLCamera> camera) override;

    void wheel(QWheelEvent* e) override;
    void mousePress(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods, const Vec2f& pos) override;
    void mouseMove(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods, const Vec2f& pos) override;
    void mouseRelease(const Qt::MouseButton& button, const Qt::KeyboardModifiers& mods, const Vec2f& pos) override;

    const Vec2d& centre() const { return m_centre; }
    double distance() const { return m_distance; }
    void setDistance(double distance) { m_distance = distance; }
    const PlaneFrame& frame() const { return m_frame; }
    bool moved() const { return m_moved; }

signals:
    void signalAlternateMoveZ(double _offset);

private:
    double farTenth() const;

    Vec2d m_centre{0.0, 0.0};
    double m_distance = 0.0;
    PlaneFrame m_frame;
    float m_lastX = 0.0f, m_lastY = 0.0f;
    std::int64_t m_pressTime = 0;
    std::int64_t m_releaseTime = 0;
    bool m_moved = false;
};

}  // namespace Xol

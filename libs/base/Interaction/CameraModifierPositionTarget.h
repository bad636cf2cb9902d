#pragma once
// Orbit and target navigation of the 3-D view. The camera stands at a position and looks at a
// target at a known distance; right drags rotate around the target (target mode) or around
// the eye (panorama mode, or target mode with Shift held when panorama is the default), right
// drags with Control dolly, middle drags pan, the wheel zooms, and a short right click flies
// to the picked point. Flights leave as paths through signalFly; the animator's frames come
// back as setPose calls. The world is z-up and the right axis is kept horizontal.

#include "Interaction/CameraAnimation.h"
#include "Interaction/CameraModifier.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Xol {

class ObjectPrimitiveColorPicking;

class CameraModifierPositionTarget : public QObject, public CameraModifierBase
{
    Q_OBJECT
public:
    // A status-bar hint: mouse code 1 left, 2 middle, 4 right, 8 wheel; modifier 1 Shift, 2 Control.
    struct Hint
    {
        QString text;
        int mouse = 0;
        int modifier = 0;
    };

    CameraModifierPositionTarget(ViewState* viewState = nullptr,
                                 std::shared_ptr<ObjectPrimitiveColorPicking> splatPicking = {},
                                 std::shared_ptr<ObjectPrimitiveColorPicking> meshPicking = {},
                                 std::shared_ptr<ObjectPrimitiveColorPicking> iconPicking = {});
    ~CameraModifierPositionTarget() override;

    // Pose for one frame: the target moves onto the viewing ray (warned when it was farther
    // than 0.001 from it).
    void setPose(const Vec3d& position, const Vec3d& target, const Vec3d& direction, const Vec3d& right);
    void updateFromTarget();
    void updatePose();
    void applyToCamera();
    // The rotation without roll: the right axis horizontal ((1, 0, 0) when it is vertical).
    static CameraQuaternion levelQuaternion(const CameraQuaternion& q);

    bool attach(std::shared_ptr<GLCamera> camera) override;
    void modifiersChanged(const Qt::KeyboardModifiers& mods) override;
    void wheel(QWheelEvent* e) override;
    void mousePress(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods, const Vec2f& pos) override;
    void mouseMove(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods, const Vec2f& pos) override;
    void mouseRelease(const Qt::MouseButton& button, const Qt::KeyboardModifiers& mods, const Vec2f& pos) override;

    bool isRotateAroundTarget() const { return m_rotateAroundTarget; }
    // "Target Mode" or "Panorama Mode" (exact); other texts are reported and ignored.
    void setDefaultRotationMode(const QString& text);
    void setInvertMouseWheel(bool invert) { m_invertMouseWheel = invert; }
    bool invertMouseWheel() const { return m_invertMouseWheel; }
    // The navigation hints of the current mode, in the order they are shown.
    std::vector<Hint> helpHints() const;

    // Flights (400 ms paths through signalFly); nothing happens without a camera.
    void flyToPose(const Vec3d& position, const Vec3d& target, const Vec3d& direction, const Vec3d& right,
                   const GLCamera& camera);
    void viewAll(const Vec3d& centre, double radius);
    void overview(double distance);
    // The target of a flight into the panorama of a scan position; false without a camera or
    // without a horizontal direction.
    bool initFlyToIcon(const Vec3d& scanPosition, bool useViewRight, Vec3d& newTarget);
    // Where the camera stands and how it is turned to look at a new target; always true.
    bool position_right_for_target(Vec3d& position, Vec3d& right, const Vec3d& target);

    // Trackball point of a viewport position; false outside [0, 1].
    static bool trackballPoint(double x, double y, Vec3d& p);
    // (radius, azimuth, polar) with the angles in degrees.
    static Vec3d cartesianToSpherical(const Vec3d& v);

    const Vec3d& position() const { return m_position; }
    const Vec3d& target() const { return m_target; }
    double distance() const { return m_distance; }
    const Vec3d& right() const { return m_right; }
    const Vec3d& up() const { return m_up; }
    const Vec3d& viewDirection() const { return m_viewDirection; }
    const CameraQuaternion& orientation() const { return m_orientation; }
    const std::optional<Vec3d>& lastTarget() const { return m_lastTarget; }
    const Vec3d& panoramaPosition() const { return m_panoramaPosition; }
    QTimer& flyTimer() { return m_flyTimer; }

    // Whether the viewer shows the orbit target as a marker.
    bool showTarget() const { return m_showTarget; }
    void setShowTarget(bool show) { m_showTarget = show; }
    // The target when the marker is to be shown.
    std::optional<Vec3d> shownTarget() const;

signals:
    void signalFly(CameraAnimationPath _path);
    void signalFlyToIcon(int _collectionId, int _quadId);
    void signalTargetChanged(Vec3d _target, bool _show);
    void signalRotateAroundTargetChanged();

private slots:
    void slotSetFlyToGoalTarget(CameraAnimationPath _path);

private:
    struct ClickRecord
    {
        double pressX = -1.0, pressY = -1.0;
        double releaseX = -1.0, releaseY = -1.0;
        std::int64_t pressTime = (std::int64_t(1) << 61) - 1;
        std::int64_t releaseTime = -((std::int64_t(1) << 61) - 1);
        Vec3d point{0.0, 0.0, 0.0};
        bool pointValid = false;
        bool moved = false;
    };
    bool clickMoved(double widthPx) const;
    void resetFlyTimer();
    CameraAnimationState currentState(const GLCamera* camera) const;

    bool m_invertMouseWheel = false;
    Vec3d m_worldUp{0.0, 0.0, 1.0};
    Vec3d m_target{0.0, 0.0, 0.0};
    Vec3d m_position{0.0, 0.0, 0.0};
    double m_distance = 0.0;
    std::optional<Vec3d> m_lastTarget;
    CameraQuaternion m_orientation;
    Vec3d m_right{1.0, 0.0, 0.0};
    Vec3d m_viewDirection{0.0, 0.0, -1.0};
    Vec3d m_up{0.0, 1.0, 0.0};
    bool m_rotateAroundTarget = true;
    bool m_defaultTargetMode = true;
    double m_lastX = 0.0, m_lastY = 0.0;
    Vec3d m_lastTrackball{0.0, 0.0, 0.0};
    bool m_lastTrackballValid = false;
    Vec3d m_panoramaPosition{0.0, 0.0, 0.0};
    ClickRecord m_click;
    QTimer m_flyTimer;
    std::shared_ptr<ObjectPrimitiveColorPicking> m_splatPicking;
    std::shared_ptr<ObjectPrimitiveColorPicking> m_meshPicking;
    std::shared_ptr<ObjectPrimitiveColorPicking> m_iconPicking;
    bool m_showTarget = false;
};

}  // namespace Xol

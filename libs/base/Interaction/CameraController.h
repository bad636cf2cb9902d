#pragma once
// The main window's camera: the scene observer with its identity rig, the orbit-and-target
// modifier and the external modifier, and the one camera animator. The orbit modifier's
// flights go to the animator; the animator's frames come back here and are applied to the
// orbit modifier (states with a camera copy) or the external modifier. No OpenGL and no
// widgets: the window connects the signals to its viewer, its status bar and its tools.

#include "Interaction/CameraAnimation.h"
#include "Utils/VectorTypes.h"

#include <QObject>

#include <array>
#include <memory>
#include <vector>

class QSettings;

namespace Xol {

class CameraModifierExtern;
class CameraModifierPositionTarget;
class GLCamera;
class InteractionBase;
class ObjectPrimitiveColorPicking;
class RigModifierIdentity;
class SceneObserver;

class CameraModifierBase;

// The current pose of a camera modifier as eye, target, viewing direction and right axis, the
// ends of a flight from one modifier to another: the orbit modifier's own pose, the image-plane
// modifier's pose over its plane, the external modifier's eye with the target one unit ahead.
// False for another kind of modifier.
bool modifierPose(const CameraModifierBase& modifier, Vec3d& position, Vec3d& target, Vec3d& direction, Vec3d& right);

class CameraController : public QObject
{
    Q_OBJECT
public:
    // Pickers: splats, meshes and surfaces, scan-position icons. The current tool is read
    // through `currentTool` whenever the target changes (may be null).
    CameraController(std::shared_ptr<SceneObserver> observer,
                     const std::array<std::shared_ptr<ObjectPrimitiveColorPicking>, 3>& pickers,
                     InteractionBase* const* currentTool = nullptr, QObject* parent = nullptr);
    ~CameraController() override;

    SceneObserver& observer() const { return *m_observer; }
    CameraModifierPositionTarget& orbit() const { return *m_orbit; }
    CameraModifierExtern& externModifier() const { return *m_extern; }
    CameraAnimator& animator() { return m_animator; }
    const std::shared_ptr<CameraModifierPositionTarget>& orbitPointer() const { return m_orbit; }
    const std::shared_ptr<CameraModifierExtern>& externPointer() const { return m_extern; }
    // Whether the orbit modifier is the one attached to the scene camera.
    bool orbitAttached() const;

    // After loading: scene radius r and the eye at centre + r ((0, 0, 1) turned about the x
    // axis by angleDeg), looking at the centre, right (1, 0, 0); no flight.
    void frameScene(const Vec3d& centre, double radius, double angleDeg);
    // A flight that shows the box: radius max(0.75 diagonal, 1), which also becomes the scene
    // radius.
    void viewAll(const Vec3d& boxMin, const Vec3d& boxMax);
    // A flight to the view along -direction with the given right axis (view cube faces):
    // around the target in target mode, around the eye in panorama mode.
    void viewPose(const Vec3d& direction, const Vec3d& right);
    // Overview action: the index of the scan position nearest to the eye whose panorama is to
    // be entered, or -1 when the overview flight was started instead (eye within 0.2 of that
    // position) or nothing happened (orbit not attached, no positions).
    int overviewToggled(const std::vector<Vec3d>& visibleScanPositions);
    // A 400 ms flight into the panorama of a scan position, looking horizontally along the
    // view's right axis turned left; an orthographic camera becomes perspective first.
    bool flyIntoPanorama(const Vec3d& scanPosition);
    // A 400 ms flight to a stored view with its camera settings (orbit attached only).
    void flyToView(const Vec3d& eye, const Vec3d& target, const Vec3d& right, const GLCamera& settings);
    // "Navigation/InvertMouseWheel" and "Navigation/DefaultRotationMode".
    void settingsChanged(const QSettings& settings);

public slots:
    void slotUpdateCameraAnimatorState(CameraAnimationState _state);
    void slotTargetChanged(Vec3d _target, bool _valid);

signals:
    // The viewer must repaint.
    void signalRepaint();
    // True while a flight's frames arrive, false at its last frame.
    void signalFlightRunning(bool _running);
    // A flight ended: the pick buffer must be refreshed.
    void signalFlightEnded();
    // A click on a scan-position icon (collection, icon).
    void signalFlyToIcon(int _collectionId, int _quadId);
    // The rotation mode changed (target or panorama).
    void signalRotateAroundTargetChanged(bool _targetMode);

private:
    std::shared_ptr<SceneObserver> m_observer;
    std::shared_ptr<RigModifierIdentity> m_rig;
    std::shared_ptr<CameraModifierPositionTarget> m_orbit;
    std::shared_ptr<CameraModifierExtern> m_extern;
    CameraAnimator m_animator;
    InteractionBase* const* mp_currentTool = nullptr;
};

}  // namespace Xol

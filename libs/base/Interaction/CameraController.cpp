/*
 * Ties the mouse-driven orbit modifier, camera flights and the scene observer together. Requests
 * for a view either set the orbit pose at once or build a path from the current pose and hand it
 * to the animator. Each animator frame then comes back through a slot that updates the shared
 * camera and the orbit, or the extern modifier when the state carries no camera, and asks for a
 * repaint. Target changes of the orbit are passed on to whichever tool is current at that moment.
 */
#include "Interaction/CameraController.h"

#include "Geometry/GLCamera.h"
#include "Interaction/CameraModifier.h"
#include "Interaction/CameraModifierImagePlane.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/SceneObserver.h"

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Xol {

// Tests the known modifier types in turn. For an unknown type it returns false and leaves the four
// outputs as they were, so callers must check the result before using them.
bool modifierPose(const CameraModifierBase& modifier, Vec3d& position, Vec3d& target, Vec3d& direction, Vec3d& right)
{
    if (const auto* orbit = dynamic_cast<const CameraModifierPositionTarget*>(&modifier)) {
        position = orbit->position();
        target = orbit->target();
        direction = orbit->viewDirection();
        right = orbit->right();
        return true;
    }
    if (const auto* plane = dynamic_cast<const CameraModifierImagePlane*>(&modifier)) {
        plane->getPose(position, target, direction, right);
        return true;
    }
    if (const auto* ext = dynamic_cast<const CameraModifierExtern*>(&modifier)) {
        position = ext->eye();
        direction = -ext->back();
        // This modifier supplies no target, so a point one step along the viewing direction stands
        // in for it.
        target = position + direction;
        right = ext->right();
        return true;
    }
    return false;
}

CameraController::CameraController(std::shared_ptr<SceneObserver> observer,
                                   const std::array<std::shared_ptr<ObjectPrimitiveColorPicking>, 3>& pickers,
                                   InteractionBase* const* currentTool, QObject* parent)
    : QObject(parent), m_observer(std::move(observer)), mp_currentTool(currentTool)
{
    // Uses the member because the parameter has already been moved from.
    ViewState* vs = m_observer->viewState();
    m_rig = std::make_shared<RigModifierIdentity>(vs);
    m_orbit = std::make_shared<CameraModifierPositionTarget>(vs, pickers[0], pickers[1], pickers[2]);
    m_extern = std::make_shared<CameraModifierExtern>(vs);
    // The orbit is the modifier in charge from the start; the extern one is created here but not
    // installed.
    m_observer->setRigModifier(m_rig);
    m_observer->setCameraModifier(m_orbit);

    connect(m_orbit.get(), &CameraModifierPositionTarget::signalFly, &m_animator, &CameraAnimator::slotFly);
    connect(m_orbit.get(), &CameraModifierPositionTarget::signalFlyToIcon, this, &CameraController::signalFlyToIcon);
    // The direct connection updates the tool's 3D position before the emitting call returns.
    connect(m_orbit.get(), &CameraModifierPositionTarget::signalTargetChanged, this,
            &CameraController::slotTargetChanged, Qt::DirectConnection);
    // The lambda reads the orbit's current setting at the time of the signal and passes it on.
    connect(m_orbit.get(), &CameraModifierPositionTarget::signalRotateAroundTargetChanged, this,
            [this] { emit signalRotateAroundTargetChanged(m_orbit->isRotateAroundTarget()); });
    connect(&m_animator, &CameraAnimator::signalUpdateState, this, &CameraController::slotUpdateCameraAnimatorState);
}

CameraController::~CameraController() = default;

// Compares pointers, so it holds only for this controller's own orbit and not for another modifier
// of the same type.
bool CameraController::orbitAttached() const { return m_observer->cameraModifier() == m_orbit; }

void CameraController::frameScene(const Vec3d& centre, double radius, double angleDeg)
{
    m_observer->setSceneRadius(float(radius));
    const double a = angleDeg * M_PI / 180.0;
    // At 0 degrees the eye is straight above the centre on +z; at 90 degrees it is on the -y side
    // looking along +y. The vector has no x part, so the right vector (1, 0, 0) is perpendicular
    // to it at any angle.
    const Vec3d v = Vec3d(0.0, -std::sin(a), std::cos(a)).normalized();
    m_orbit->setPose(centre + v * radius, centre, -v, Vec3d(1.0, 0.0, 0.0));
}

void CameraController::viewAll(const Vec3d& boxMin, const Vec3d& boxMax)
{
    // Three quarters of the box diagonal, at least 1 so that a single point still gets a usable
    // distance. A box of 4 x 3 x 0 has the diagonal 5 and gives 3.75.
    const double radius = std::max(0.75 * (boxMax - boxMin).norm(), 1.0);
    m_observer->setSceneRadius(float(radius));
    m_orbit->viewAll((boxMin + boxMax) * 0.5, radius);
}

void CameraController::viewPose(const Vec3d& direction, const Vec3d& right)
{
    const std::shared_ptr<GLCamera>& camera = m_observer->camera();
    if (!camera) return;
    // The given direction points from the scene towards the viewer, hence the sign.
    const Vec3d viewing = -direction.normalized();
    const double d = m_orbit->distance();
    Vec3d eye = m_orbit->position(), target = m_orbit->target();
    // The distance is kept and one end stays fixed. With the target at the origin, distance 5 and
    // direction (0, 0, 1), rotating around the target moves the eye to (0, 0, 5); otherwise the
    // eye stays and the target moves.
    if (m_orbit->isRotateAroundTarget())
        eye = target - viewing * d;
    else
        target = eye + viewing * d;
    const GLCamera copy = *camera;
    m_orbit->flyToPose(eye, target, viewing, right, copy);
}

// Returns the index of the scan position to fly to, or -1 when there is nothing left for the
// caller to do: the orbit is detached, the list is empty, or the overview was started here.
int CameraController::overviewToggled(const std::vector<Vec3d>& visibleScanPositions)
{
    if (!orbitAttached() || visibleScanPositions.empty()) return -1;
    const Vec3d eye = m_orbit->position();
    int nearest = -1;
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < visibleScanPositions.size(); ++i) {
        const double d = (visibleScanPositions[i] - eye).norm();
        // The strict comparison lets the first of equally distant positions win.
        if (d < best) {
            best = d;
            nearest = int(i);
        }
    }
    // An eye this close to a scan position counts as being inside it, so the toggle leads back out
    // to the overview.
    if (best < 0.2) {
        m_orbit->overview(m_observer->sceneRadius());
        return -1;
    }
    return nearest;
}

bool CameraController::flyIntoPanorama(const Vec3d& scanPosition)
{
    const std::shared_ptr<GLCamera>& camera = m_observer->camera();
    if (!orbitAttached() || !camera) return false;
    Vec3d newTarget;
    // Also fills newTarget. A refusal leaves before the projection mode is changed.
    if (!m_orbit->initFlyToIcon(scanPosition, true, newTarget)) return false;
    // Has to precede the copy below, so that both ends of the flight are perspective.
    if (camera->projection_mode() == GLCamera::Orthographic) camera->set_projection_mode(GLCamera::Perspective);
    const GLCamera copy = *camera;
    CameraAnimationPath path;
    path.start = CameraAnimationState(m_orbit->position(), m_orbit->target(), m_orbit->viewDirection(), m_orbit->right(),
                                      &copy);
    path.goal = CameraAnimationState(scanPosition, newTarget, (newTarget - scanPosition).normalized(), m_orbit->right(),
                                     &copy);
    path.duration = 400;
    m_animator.slotFly(path);
    // Reports that the path was handed over; the animator still drops it if another flight is
    // running.
    return true;
}

void CameraController::flyToView(const Vec3d& eye, const Vec3d& target, const Vec3d& right, const GLCamera& settings)
{
    const std::shared_ptr<GLCamera>& camera = m_observer->camera();
    if (!orbitAttached() || !camera) return;
    const GLCamera copy = *camera;
    CameraAnimationPath path;
    path.start = CameraAnimationState(m_orbit->position(), m_orbit->target(), m_orbit->viewDirection(), m_orbit->right(),
                                      &copy);
    // The goal carries the caller's camera, so the projection blends from the current one to these
    // settings. The state copies it, and the caller's object need not outlive this call.
    path.goal = CameraAnimationState(eye, target, (target - eye).normalized(), right, &settings);
    path.duration = 400;
    m_animator.slotFly(path);
}

void CameraController::settingsChanged(const QSettings& settings)
{
    // A missing key switches the inversion off, whereas a missing rotation mode leaves the present
    // mode alone.
    m_orbit->setInvertMouseWheel(settings.value("Navigation/InvertMouseWheel", false).toBool());
    if (settings.contains("Navigation/DefaultRotationMode"))
        m_orbit->setDefaultRotationMode(settings.value("Navigation/DefaultRotationMode").toString());
}

void CameraController::slotUpdateCameraAnimatorState(CameraAnimationState _state)
{
    if (_state.camera) {
        if (const std::shared_ptr<GLCamera>& camera = m_observer->camera()) {
            // The flight carries the projection; the viewport stays the viewer's.
            const Vec2i viewport = camera->viewport_size();
            *camera = *_state.camera;
            camera->m_viewportSize = viewport;
        }
        // Keeps the orbit in step with each frame, so mouse navigation continues from where the
        // flight has got to.
        m_orbit->setPose(_state.position, _state.target(), _state.viewDirection(), _state.rightVector());
    } else {
        m_extern->setPose(_state.position, _state.viewDirection(), _state.rightVector());
    }
    emit signalRepaint();
    // On the last frame this reports false before the ended signal goes out, so receivers of the
    // latter have already been told that the flight stopped.
    emit signalFlightRunning(!_state.end);
    if (_state.end) emit signalFlightEnded();
}

void CameraController::slotTargetChanged(Vec3d _target, bool _valid)
{
    // The outer pointer refers to the owner's variable, so a tool change is seen without notice.
    // Either level may be null, in which case the position is dropped.
    InteractionBase* tool = mp_currentTool ? *mp_currentTool : nullptr;
    if (tool) tool->setMousePosition3D(Vec3f(_target), _valid);
}

}  // namespace Xol

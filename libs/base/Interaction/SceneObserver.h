#pragma once
// The camera controller of the main 3-D viewer: the scene camera, a rig whose pose is
// multiplied into the view, one camera modifier and one rig modifier, the scene radius and
// the per-frame view state every renderer, tool and modifier reads. The viewer hands it the
// input that does not go to the current tool; each event goes to the rig modifier first and
// then to the camera modifier. Once per painted frame the viewer asks whether a pose changed.

#include "Geometry/ViewState.h"
#include "Utils/VectorTypes.h"

#include <QObject>

#include <memory>

class QKeyEvent;
class QWheelEvent;

namespace Xol {

class CameraModifierBase;
class GLCamera;
class MoveableObject;
class RigModifierBase;

class SceneObserver : public QObject
{
    Q_OBJECT
public:
    // Radius 10: a perspective camera with near 0.01 and far 100; no modifiers.
    explicit SceneObserver(QObject* parent = nullptr);
    ~SceneObserver() override;

    // Advances both modifiers and fills the view state from the camera (view x rig). A camera
    // whose view, projection or viewport differs from the last frame's counts as a changed pose.
    void update(double t);
    // Asks both modifiers; emits signalPoseChanged once when either changed its pose.
    bool emitIfPoseChanged();
    void clearPoseChanged();
    // The next frame re-renders the whole scene.
    void invalidatePose();

    void mousePress(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods, const Vec2f& pos);
    void mouseMove(const Qt::MouseButtons& buttons, const Qt::KeyboardModifiers& mods, const Vec2f& pos);
    void mouseRelease(const Qt::MouseButton& button, const Qt::KeyboardModifiers& mods, const Vec2f& pos);
    void wheel(QWheelEvent* event);
    // The camera modifier is asked only when the rig modifier did not consume the key.
    bool keyPress(QKeyEvent* event);
    bool keyRelease(QKeyEvent* event);
    void modifiersChanged(const Qt::KeyboardModifiers& mods);

    // Detaches the current camera modifier and attaches m; false for an empty pointer.
    bool setCameraModifier(std::shared_ptr<CameraModifierBase> m);
    bool setRigModifier(std::shared_ptr<RigModifierBase> m);
    // Keeps a non-finite radius out; always recomputes near and far from the stored radius.
    void setSceneRadius(float r);

    const std::shared_ptr<GLCamera>& camera() const { return m_camera; }
    const std::shared_ptr<MoveableObject>& rig() const { return m_rig; }
    const std::shared_ptr<CameraModifierBase>& cameraModifier() const { return m_cameraModifier; }
    const std::shared_ptr<RigModifierBase>& rigModifier() const { return m_rigModifier; }
    double sceneRadius() const { return m_sceneRadius; }
    ViewState* viewState() { return &m_viewState; }

    ViewState m_viewState;
    std::shared_ptr<GLCamera> m_camera;
    std::shared_ptr<MoveableObject> m_rig;
    std::shared_ptr<CameraModifierBase> m_cameraModifier;
    std::shared_ptr<RigModifierBase> m_rigModifier;
    double m_sceneRadius = 10.0;

signals:
    void signalPoseChanged();

private:
    bool m_recordValid = false;
    bool m_cameraMoved = false;
};

}  // namespace Xol

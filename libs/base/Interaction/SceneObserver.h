#pragma once
// The camera of a viewer with its two input modifiers (the rig modifier and the camera
// modifier) and the per-frame camera record the renderers read. The viewer forwards the
// camera's mouse, wheel and key input here; update() advances the modifiers and refreshes the
// record; the pose flags tell the viewer when its cached scene is out of date.

#include "OpenGL/ViewState.h"

#include <QObject>

#include <memory>

class QKeyEvent;
class QWheelEvent;

namespace Xol {

class CameraModifier;
class GLCamera;

class SceneObserver : public QObject
{
    Q_OBJECT
public:
    explicit SceneObserver(QObject* parent = nullptr);
    ~SceneObserver() override;

    // Advances both modifiers and refreshes the record from the camera; a camera whose view,
    // projection or viewport differs from the last record counts as a changed pose.
    void update(double dt);
    // Emits signalPoseChanged when a modifier changed the pose; returns whether one did.
    bool emitIfPoseChanged();
    void clearPoseChanged();
    void invalidatePose();

    void mousePress(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y);
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y);
    void mouseRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x, float y);
    void wheel(QWheelEvent* event);
    bool keyPress(QKeyEvent* event);
    bool keyRelease(QKeyEvent* event);
    void modifiersChanged(Qt::KeyboardModifiers modifiers);

    float m_sceneRadius = 10.0f;
    std::shared_ptr<GLCamera> m_camera;
    std::shared_ptr<CameraModifier> m_rigModifier;
    std::shared_ptr<CameraModifier> m_cameraModifier;
    ViewState m_viewState;

signals:
    void signalPoseChanged();

private:
    bool m_recordValid = false;
};

}  // namespace Xol

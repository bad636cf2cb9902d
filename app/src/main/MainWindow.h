#pragma once
// The desktop program's main window: the generated form with the 3-D viewer in its frame, the
// open project's lifecycle (start file, load, save, recent projects, title), the upload of the
// project's point cloud to the viewer and the camera framing of the scene.

#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Utils/InstanceRegistry.h"
#include "Data/RecentFiles.h"
#include "Utils/VectorTypes.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/MainWindowForm.h"

#include <QMainWindow>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace Xol {

class InteractionBase;
class QGLViewerWidget;
class SceneObserver;

// Refreshes this instance's entry in the instance registry every 500 ms on a thread of its
// own, with the canonical path of the open project (given by queued signal).
class InstanceHeartbeat : public QObject
{
    Q_OBJECT
public:
    explicit InstanceHeartbeat(InstanceRegistry* registry) : mp_registry(registry) {}

public slots:
    void start();
    void setProjectPath(const QString& path);

private:
    void beat();

    InstanceRegistry* mp_registry = nullptr;
    QString m_path;
};

class MainWindow : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT
public:
    // Shows a modal warning box (parent, title, text); tests replace it.
    using WarningBox = std::function<void(QWidget*, const QString&, const QString&)>;

    explicit MainWindow(const QString& startFile = QString(), QWidget* parent = nullptr);
    ~MainWindow() override;

    static void setWarningBoxHook(WarningBox hook);

    // Keeps the start file when verifiedStartFile accepts it, else "".
    void setProjectLoadOnStart(const QString& path);
    const QString& projectLoadOnStart() const { return m_projectLoadOnStart; }

    // Opens a project file: refused while another running instance works on it; otherwise
    // clears the window, loads the project, lists it first among the recent projects and
    // uploads its cloud. False when refused or when the project could not be loaded (the
    // window is then cleared).
    bool load_project(const QString& path);

    // Points the camera at the box's centre from r = max(|max - min| / 1.8, 1) away, the view
    // direction tilted by angleDeg about the x axis from looking down -z.
    void frameScene(const Vec3f& min, const Vec3f& max, double angleDeg);

    QGLViewerWidget* glWidget() const { return mp_glWidget; }
    AppViewerWidget* appViewer() const { return mp_appViewer; }
    SceneObserver* sceneObserver() const { return m_sceneObserver.get(); }
    RecentFiles& recentFiles() { return m_recentFiles; }
    InstanceRegistry& instanceRegistry() { return m_instanceRegistry; }

signals:
    void signalHeartbeatPath(const QString& path);

public slots:
    void clear();
    void slotFileLoadProject();
    void slotLoadProject(const QString& filename);
    void slotProcessStartupFile();
    bool slotSaveProject();
    void slotUploadPointCloud();
    void slotUpdateMenuLoadRecent();
    void slotClearLoadRecent();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_projectLoadOnStart;
    RecentFiles m_recentFiles;
    InstanceRegistry m_instanceRegistry;
    QThread m_heartbeatThread;
    ColorPickerSet m_picking;
    std::shared_ptr<SceneObserver> m_sceneObserver;
    RendererSet m_renderers;
    AppRenderObjects m_renderObjects;
    InteractionBase* currentInteraction = nullptr;
    QGLViewerWidget* mp_glWidget = nullptr;
    AppViewerWidget* mp_appViewer = nullptr;
};

}  // namespace Xol

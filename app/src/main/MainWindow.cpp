#include "main/MainWindow.h"

#include "Control/State.h"
#include "Control/StateHost.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "CloudObject/StoreLeftovers.h"
#include "Data/AppData.h"
#include "Data/DataUi.h"
#include "Data/RenderObjectFactory.h"
#include "Geometry/GLCamera.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/MeshPickingObject.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/SurfaceElementPicking.h"
#include "OpenGL/GLSLProgram.h"
#include "RenderObjects/PrimitiveRenderers.h"
#include "OpenGL/SplatRenderer.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/RenderObjectCollections.h"
#include "Utils/ColorPalette.h"
#include "Utils/LogStream.h"
#include "Utils/MemoryInfo.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/Startup.h"
#include "Widgets/AboutBox.h"
#include "Widgets/GetStartedWidget.h"
#include "Widgets/ImportWidget.h"
#include "Widgets/HudWidget.h"
#include "Widgets/LogWidget.h"
#include "Widgets/ParameterImpl.h"
#include "Widgets/SettingsConfigDialog.h"
#include "Widgets/SelectionMeasures.h"
#include "Widgets/StatusBar.h"
#include "Widgets/UserLabelEditWidget.h"
#include "Data/MeasurementsObject.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "Utils/UnitConverter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QActionGroup>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iostream>

#ifndef XOL_BUILD_REVISION
#define XOL_BUILD_REVISION "000000000"
#endif
#ifndef XOL_BUILD_TIMESTAMP
#define XOL_BUILD_TIMESTAMP ""
#endif

namespace Xol {

namespace {

MainWindow::WarningBox& warningBox()
{
    static MainWindow::WarningBox hook = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    };
    return hook;
}

MainWindow::DetachedLauncher& detachedLauncher()
{
    static MainWindow::DetachedLauncher hook = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return hook;
}

const QString kRecentProjectFiles = QStringLiteral("Tessarel/MainWindow/RecentProjectFiles");
const QString kImportDirectory = QStringLiteral("Tessarel/MainWindow/ImportDirectory");
const QString kWindowMaximized = QStringLiteral("Tessarel/MainWindow/WindowMaximized");
const QString kUserColors = QStringLiteral("Tessarel/AppColorsUserColors");
const QString kFloorPlanGuidelines = QStringLiteral("Tessarel/FloorPlanComputeGuidelines");

}  // namespace

void InstanceHeartbeat::start()
{
    // The timer lives in the heartbeat thread and goes with this object when the thread ends.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &InstanceHeartbeat::beat);
    timer->start(InstanceRegistry::beat_interval_ms);
    beat();
}

void InstanceHeartbeat::setProjectPath(const QString& path) { m_path = path; }

void InstanceHeartbeat::beat() { mp_registry->addHeartbeat(m_path); }

void MainWindow::setWarningBoxHook(WarningBox hook) { warningBox() = std::move(hook); }

void MainWindow::setDetachedLauncherHook(DetachedLauncher hook) { detachedLauncher() = std::move(hook); }

void MainWindow::showWarningBox(const QString& title, const QString& text) { warningBox()(nullptr, title, text); }

MainWindow::MainWindow(const QString& startFile, QWidget* parent)
    : QMainWindow(parent),
      m_instanceRegistry(QStringLiteral(XOL_BUILD_REVISION)),
      m_sceneObserver(std::make_shared<SceneObserver>()),
      m_renderers(RendererSet::create())
{
    const size_t parametersBefore = AppData::instance().gui_parameters.size();
    setupUi(this);
    setupDataTree();
    setProjectLoadOnStart(startFile);
    registerRenderObjectFactories();
    // Render jobs make their OpenGL contexts on this surface.
    m_offscreenSurface.setFormat(QSurfaceFormat::defaultFormat());
    m_offscreenSurface.create();
    if (!m_offscreenSurface.isValid()) LOG_ERROR("Invalid offscreen surface. Expecting problems in render worker!");
    m_renderers.m_splatRenderer->SetSplatClipping(true);
    // Splats, scene points and measurements; surface elements with their boundary-edge index;
    // scan-position icons.
    m_picking[0] = std::make_shared<ObjectPrimitiveColorPicking>();
    auto surfacePicking = std::make_shared<SurfaceElementPicking>();
    surfacePicking->set_boundary_tree(m_surfaceBoundaryTree.get());
    m_picking[1] = surfacePicking;
    m_picking[2] = std::make_shared<ObjectPrimitiveColorPicking>();
    // The camera: orbit navigation attached to the observer, flights through one animator.
    auto* camera = new CameraController(m_sceneObserver, m_picking, &currentInteraction, this);
    mp_cameraController = camera;
    m_sceneObserver->m_camera->set_vertical_fov(95.0f);
    m_renderObjects.mp_appData = &AppData::instance();

    auto* layout = new QVBoxLayout(mp_frame_gl_widget);
    layout->setContentsMargins(0, 0, 0, 0);
    // The viewer stack: the 3-D viewer, and the floor-plan editor once the HUD exists.
    mp_viewerStack = new QStackedWidget(mp_frame_gl_widget);
    layout->addWidget(mp_viewerStack);
    mp_glWidget = new QGLViewerWidget(mp_viewerStack);
    mp_glWidget->installEventFilter(this);
    mp_viewerStack->addWidget(mp_glWidget);
    mp_appViewer = new AppViewerWidget(m_sceneObserver, &m_picking, &m_renderers, &m_renderObjects,
                                       &currentInteraction, mp_glWidget);
    mp_glWidget->addViewer(mp_appViewer);
    mp_glWidget->setActiveViewer(0);
    // Window parameters that travel with the project file (the viewer registered its own).
    auto& parameters = AppData::instance().gui_parameters;
    parameters.push_back(std::make_shared<ParameterImpl<QString>>("m_snapshot_info.base_name", "General", false,
                                                                  &m_snapshot_info.base_name));
    parameters.push_back(
        std::make_shared<ParameterImpl<int>>("m_snapshot_info.number", "General", false, &m_snapshot_info.number));
    // Camera flights: every frame repaints, input waits while one runs, its end refreshes picking.
    connect(camera, &CameraController::signalRepaint, mp_glWidget, qOverload<>(&QWidget::update));
    connect(camera, &CameraController::signalFlightRunning, this, &MainWindow::setCameraFlightRunning);
    connect(camera, &CameraController::signalFlightEnded, mp_appViewer, &AppViewerWidget::slotUpdatePickBuffer);
    camera->settingsChanged(QSettings());
    // Shift switches between turning around the target and around the eye: a short hint says which.
    connect(camera, &CameraController::signalRotateAroundTargetChanged, this, [this, camera](bool targetMode) {
        if (!mp_statusBarHints) return;
        // While idle the navigation's own help texts stand in the status bar.
        if (State::instance().isIdle())
            for (const CameraModifierPositionTarget::Hint& hint : camera->orbit().helpHints())
                mp_statusBarHints->add_info(StatusBar::Info(hint.text, hint.modifier, hint.mouse), -1);
        mp_statusBarHints->add_info(
            StatusBar::Info(targetMode ? tr("Target") : tr("Panoramic"), 0, 0, tr("Navigation")), 3000);
    });

    // Tool buttons, status-bar hints, colour choice, progress overlay and get-started page.
    setupToolButtonImages(*this);
    setupToolBox();
    delete mp_statusBarHints;
    mp_statusBarHints = new StatusBar(mp_statusBar);
    setupHud();
    setupFloorPlanEditor();
    auto* colors = new QActionGroup(this);
    colors->setExclusive(true);
    for (QAction* action : {mp_actionViewColorsPlainWhite, mp_actionViewColorsPlanarRegions,
                            mp_actionViewColorsTrueColors, mp_actionViewColorsIntensities}) {
        colors->addAction(action);
        connect(action, &QAction::triggered, this, &MainWindow::slotPointCloudColoringChanged);
    }
    for (QAction* action : {mp_actionViewColorsPlainWhite, mp_actionViewColorsPlanarRegions,
                            mp_actionViewColorsTrueColors, mp_actionViewColorsIntensities,
                            mp_actionViewShowScanPositions, mp_actionViewShowCoordSystem,
                            mp_actionViewShowPanoramaInvalidPixels})
        parameters.push_back(std::make_shared<ParameterImpl<QAction>>(action->objectName(), "General", false, action));
    connect(mp_actionHelpAbout, &QAction::triggered, this, &MainWindow::slotAboutClicked);
    mp_progressOverlay = new ProgressBarOverlayWidget(this);
    connect(mp_appViewer, &ViewerBase::signalResized, mp_progressOverlay, &ProgressBarOverlayWidget::slotParentResized);
    mp_progressOverlay->hideOverlay();
    mp_getStartedWidget = new GetStartedWidget(&m_recentFiles, mp_widget_table_and_viewer);
    mp_getStartedWidget->set_descriptions(tr("Create a new modelling project by importing registered point-clouds."),
                                          tr("Go back to an existing project and continue modelling."));
    connect(mp_appViewer, &ViewerBase::signalResized, mp_getStartedWidget, &GetStartedWidget::slotParentResized);
    connect(static_cast<QPushButton*>(mp_getStartedWidget->create_button()), &QPushButton::clicked, this,
            &MainWindow::slotFileCreateProject);
    connect(static_cast<QPushButton*>(mp_getStartedWidget->load_button()), &QPushButton::clicked, this,
            &MainWindow::slotFileLoadProject);
    connect(mp_getStartedWidget, &GetStartedWidget::signalOpenRecent, this, &MainWindow::slotLoadProject);
    mp_importWidget = new ImportWidget(mp_widget_table_and_viewer);
    connect(mp_appViewer, &ViewerBase::signalResized, mp_importWidget, &ImportWidget::slotParentResized);
    connect(mp_importWidget, &ImportWidget::signalOkClicked, this, &MainWindow::slotFileCreateProjectInternal);
    connect(mp_actionFileCreate, &QAction::triggered, this, &MainWindow::slotFileCreateProject);
    mp_logWidget = new LogWidget(mp_widget_table_and_viewer);
    mp_logWidget->init(true, true);
    connect(mp_appViewer, &ViewerBase::signalResized, mp_logWidget, &LogWidget::slotParentResized);
    connect(mp_actionHelpShowLog, &QAction::triggered, this, &MainWindow::slotShowLogClicked);
    connect(&m_progressBar, &ProgressBar::signalSetStatus, this, &MainWindow::slotProgressBarSetStatus);
    mp_settingsDialog = new SettingsConfigDialog(&m_instanceRegistry, centralWidget(), mp_widget_toolbox,
                                                 mp_progressOverlay);
    connect(mp_appViewer, &ViewerBase::signalResized, mp_settingsDialog, &SettingsConfigDialog::slotParentResized);
    connect(mp_actionEditSettings, &QAction::triggered, mp_settingsDialog, &SettingsConfigDialog::slotShow);
    connect(mp_settingsDialog, &SettingsConfigDialog::signalCloseRequested, this, &QWidget::close);
    connect(mp_settingsDialog, &SettingsConfigDialog::signalRestartRequested, this,
            &MainWindow::slotRestartApplication);
    setupProcessingPanels();
    setupExports();

    AppData::instance().app_version = AppData::default_app_version();
    connect(mp_actionFileLoad, &QAction::triggered, this, &MainWindow::slotFileLoadProject);
    connect(mp_actionFileQuit, &QAction::triggered, this, &QWidget::close);
    connect(&m_recentFiles, &RecentFiles::signalRecentFilesChanged, this, &MainWindow::slotUpdateMenuLoadRecent);
    logBuildInformation();

    const auto rgb = [](const Vec3uc& c) { return QString("%1,%2,%3").arg(c[0]).arg(c[1]).arg(c[2]); };
    const auto& fixed = ColorPalette::instance().m_fixedColors;
    mp_app_data_tree->setStyleSheet(mp_app_data_tree->styleSheet() + "QTreeWidget{ background-color: rgba(" +
                                    rgb(fixed[3]) + ",0) }");
    mp_menuBar->setStyleSheet("QMenu{ background-color: rgba(" + rgb(fixed[3]) + ",255);}");
    mp_menuBar->setStyleSheet(mp_menuBar->styleSheet() + "QMenu{ selection-background-color: rgba(" +
                              rgb(fixed[8]) + ",255); }");

    setupNavigation();
    setupWiring();
    // The tool state drives the tool buttons from now on; clearing goes idle.
    wireToolState();
    readSettings();
    clear();
    State::instance().slotUpdateButtonEnable();
    slotUpdateMenuLoadRecent();
    setWindowTitle(applicationTitle());

    auto* heartbeat = new InstanceHeartbeat(&m_instanceRegistry);
    heartbeat->moveToThread(&m_heartbeatThread);
    connect(&m_heartbeatThread, &QThread::started, heartbeat, &InstanceHeartbeat::start);
    connect(&m_heartbeatThread, &QThread::finished, heartbeat, &QObject::deleteLater);
    connect(this, &MainWindow::signalHeartbeatPath, heartbeat, &InstanceHeartbeat::setProjectPath,
            Qt::QueuedConnection);
    m_heartbeatThread.setObjectName(QStringLiteral("heartbeat"));
    m_heartbeatThread.start();

    // Ready: the get-started page; the start file is opened once the event loop runs and the
    // window is up.
    m_ownParameters.assign(std::next(parameters.begin(), std::ptrdiff_t(parametersBefore)), parameters.end());

    mp_getStartedWidget->slotShow();
    QTimer::singleShot(300, this, &MainWindow::slotProcessStartupFile);
}

MainWindow::~MainWindow()
{
    // Closing the widget below (in the base destructor) moves the application's focus: the
    // window is no MainWindow by then and must not hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    AppData::instance().gui_parameters.remove_if([this](const std::shared_ptr<ParameterBase>& p) {
        return std::find(m_ownParameters.begin(), m_ownParameters.end(), p) != m_ownParameters.end();
    });
    stopJobs();
    unwireToolState();
    m_heartbeatThread.quit();
    m_heartbeatThread.wait();
    // GPU objects of the project and the scene go while the viewer's context is current.
    if (mp_glWidget) mp_glWidget->makeCurrent();
    AppData::instance().clear();
    m_renderObjects.clear();
    m_renderers = RendererSet();
    if (mp_glWidget) mp_glWidget->doneCurrent();
    delete mp_statusBarHints;
    mp_statusBarHints = nullptr;
}

void MainWindow::setProjectLoadOnStart(const QString& path)
{
    LOG_DEBUG_STREAM("setProjectLoadOnStart: input: " << path.toStdString() << std::endl);
    m_projectLoadOnStart = verifiedStartFile(path);
    LOG_DEBUG_STREAM("setProjectLoadOnStart: verified: " << m_projectLoadOnStart.toStdString() << std::endl);
}

void MainWindow::clear()
{
    if (mp_actionViewInspect->isChecked()) mp_actionViewInspect->setChecked(false);
    setToolIdle(false);
    // The label editor holds the project's labels: it closes with the project.
    if (mp_labelEditor) mp_labelEditor->edit_labels(nullptr);
    mp_actionViewColorsPlanarRegions->setChecked(true);
    QCoreApplication::processEvents();
    if (mp_glWidget) mp_glWidget->makeCurrent();
    m_renderObjects.clear();
    AppData::instance().clear();
    m_sceneObserver->invalidatePose();
    emit signalHeartbeatPath(QString());
    if (mp_appViewer) mp_appViewer->slotRedrawAll();
    if (mp_glWidget) mp_glWidget->update();
    slotUpdateSceneWidget();
    setWindowTitle(applicationTitle());
}

void MainWindow::logBuildInformation() const
{
    LOG_INFO("Tessarel v4.2.0");
    LOG_INFO("Build timestamp: {}", XOL_BUILD_TIMESTAMP);
    LOG_INFO("Git revision: {}", XOL_BUILD_REVISION);
    LOG_INFO("Total memory: {}", total_ram_mb());
}

void MainWindow::readSettings()
{
    QSettings settings;
    m_recentFiles.set_files(settings.value(kRecentProjectFiles, QStringList()).toStringList());
    m_importDirectory = settings.value(kImportDirectory, m_importDirectory).toString();
    if (settings.contains(kFloorPlanGuidelines)) {
        HudFloorPlanComputeGuidelinesWidget* guidelines = mp_hud->floorplan_guidelines_widget();
        guidelines->set_guidelines(settings.value(kFloorPlanGuidelines).toString().toStdString());
        guidelines->set_visible(false);  // shown by the floor-plan tools
    }
    if (settings.contains(kUserColors))
        ColorPalette::instance().readUserColors(settings.value(kUserColors).toString().toStdString());
    if (settings.value(kWindowMaximized, true).toBool()) {
        // Filling the screen also where no window manager maximizes the window.
        if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void MainWindow::writeSettings()
{
    QSettings settings;
    settings.setValue(kRecentProjectFiles, m_recentFiles.files);
    settings.setValue(kImportDirectory, m_importDirectory);
    settings.setValue(kWindowMaximized, bool(windowState() & Qt::WindowMaximized));
    settings.setValue(kFloorPlanGuidelines,
                      QString::fromStdString(mp_hud->floorplan_guidelines_widget()->guidelines_text()));
    settings.setValue(kUserColors, QString::fromStdString(ColorPalette::instance().writeUserColors()));
}

bool MainWindow::load_project(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    bool inUse = false;
    if (m_instanceRegistry.getInstanceIsWorkingOnFile(canonical.isEmpty() ? path : canonical, inUse) && inUse) {
        warningBox()(this, tr("The project is currently in use"),
                     tr("Please close the other instance working on this project"));
        return false;
    }
    const QString file = path;
    m_projectLoadOnStart.clear();
    m_importProject.reset();
    clear();
    LOG_INFO("load_project: {}", file.toStdString());
    mp_getStartedWidget->slotHide();
    mp_progressOverlay->showOverlay(-1);
    mp_progressOverlay->setCaption(tr("Loading ..."));
    mp_progressOverlay->setMemoryIndicatorVisible(false);
    mp_progressOverlay->setProgress(0, -1);
    QCoreApplication::processEvents();
    if (!AppData::instance().loadProject(file)) {
        clear();
        warningBox()(this, tr("Error loading project"), tr("The project is corrupted or could not be loaded"));
        mp_progressOverlay->setMemoryIndicatorVisible(true);
        mp_progressOverlay->hideOverlay();
        // The start page stays hidden: the empty window is left as the failed load cleared it.
        return false;
    }
    // An import killed part-way left its point-store files, which nothing names any more.
    remove_store_leftovers(AppData::instance());
    m_recentFiles.add_file(file);
    emit signalHeartbeatPath(QFileInfo(file).canonicalFilePath());
    // The active surface model, scene points and measurements show with the cloud; their
    // sets were uploaded while the project loaded.
    for (int kind : {SurfaceElementObjectType, ScenePointObjectType, MeasurementsObjectType})
        m_renderObjects.set_show_active_object(kind, true);
    slotUpdateSceneWidget();
    slotUploadPointCloud();
    // Snapping targets and the boundary-edge index of the loaded model, then the idle tool.
    slotUpdateSnapVertices();
    slotUpdateSurfaceBoundaryTree();
    setToolIdle(false);
    // The window parameters stored with the project (view options, snapshot name); the cloud
    // takes the restored colouring.
    if (!AppData::instance().loadGuiSettings()) LOG_WARNING("Unable to restore settings");
    slotPointCloudColoringChanged();
    // The project's reference frame: its axes and ground grid, sized to the cloud.
    if (auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud)) {
        Vec3d lo, hi;
        cloud->reset_bounding_box();
        cloud->get_bounding_box(lo, hi);
        updateSceneRegionSize(Vec3f(lo), Vec3f(hi));
    } else {
        uploadCoordinateSystem();
    }
    mp_progressOverlay->setMemoryIndicatorVisible(true);
    mp_progressOverlay->hideOverlay();
    reportUnloadedEntries();
    reportLoadNotices();
    return true;
}

void MainWindow::reportLoadNotices()
{
    const QStringList& notices = AppData::instance().load_notices;
    if (notices.isEmpty()) return;
    warningBox()(this, tr("Some data of the project was set aside"), notices.join(QStringLiteral("\n\n")));
}

void MainWindow::reportUnloadedEntries()
{
    const AppData& project = AppData::instance();
    const auto& unread = project.data_objects.unreadEntries();
    if (unread.empty()) return;
    QStringList labels;
    for (const DataObjects::UnreadEntry& entry : unread) labels.append(QStringLiteral("- ") + entry.label);
    const QString list = tr("These objects of the project could not be loaded. They are kept unchanged in the "
                            "project file and its data files are not overwritten:") +
                         QStringLiteral("\n") + labels.join(QLatin1Char('\n'));
    if (project.unloaded_clouds == 0) {
        warningBox()(this, tr("Some objects could not be loaded"), list);
        return;
    }
    // Without its point cloud the project cannot be worked on: the scans may be imported again.
    YesNoQuestion question;
    question.parent = this;
    question.title = tr("Point cloud missing");
    question.text = tr("The point cloud of this project could not be loaded: its files are missing or damaged. "
                       "This is what an import into the project leaves when it did not finish.") +
                    QStringLiteral("\n\n") + list + QStringLiteral("\n\n") + tr("Import the scans again?");
    if (user_prompt().ask_yes_no(question)) slotFileCreateProject();
}

void MainWindow::slotFileLoadProject()
{
    const QString name = QFileDialog::getOpenFileName(centralWidget(), tr("Load project"),
                                                      m_recentFiles.most_recent(), "*.tmf");
    if (name.isEmpty()) return;
    // Every path that opens a project keeps the open one's changes.
    slotSaveProject();
    load_project(normalizeProjectFileName(name));
}

void MainWindow::slotLoadProject(const QString& filename)
{
    slotSaveProject();
    load_project(filename);
}

void MainWindow::slotProcessStartupFile()
{
    const QString file = m_projectLoadOnStart;
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    const QString suffix = QFileInfo(file).suffix();
    if (suffix == QLatin1String("tmf")) {
        LOG_INFO("Tmf: {}", file.toStdString());
        load_project(file);
        m_projectLoadOnStart = file;   // a project start file stays set
    } else if (suffix == QLatin1String("trf")) {
        LOG_INFO("Trf: {}", file.toStdString());
        m_projectLoadOnStart.clear();
        showImportPage(m_importDirectory, file);
    } else {
        m_projectLoadOnStart.clear();
        LOG_WARNING("Unknown start file: {}", file.toStdString());
    }
}

void MainWindow::slotFileCreateProject()
{
    QString defaultFile;
    const QFileInfo start(m_projectLoadOnStart);
    if (!m_projectLoadOnStart.isEmpty() && start.isFile() && start.suffix() == QLatin1String("trf"))
        defaultFile = m_projectLoadOnStart;
    m_projectLoadOnStart.clear();
    showImportPage(m_importDirectory, defaultFile);
}

void MainWindow::showImportPage(const QString& directory, const QString& defaultFile)
{
    mp_importWidget->show(directory, defaultFile);
}

void MainWindow::slotRestartApplication()
{
    const QString program = QCoreApplication::applicationFilePath();
    if (!detachedLauncher()(program, {})) {
        // Closing now would leave the user without a program.
        LOG_ERROR("Could not restart: {}", program.toStdString());
        return;
    }
    close();
}

bool MainWindow::slotSaveProject()
{
    if (AppData::instance().projectFile().isEmpty()) return false;
    if (!AppData::instance().saveProject()) return false;
    if (mp_statusBarHints)
        mp_statusBarHints->add_info(StatusBar::Info(tr("saved ..."), 0, 0, tr("Project"), 1, -1), 3000);
    return true;
}

void MainWindow::slotUploadPointCloud()
{
    AppData& project = AppData::instance();
    auto* cloud = dynamic_cast<CloudObject*>(project.data_objects.active_cloud);
    if (!cloud) return;
    DrawableSplatData* data = cloud->get_splat_data();
    if (!data || data->points.size() == 0) return;

    mp_glWidget->makeCurrent();
    m_renderObjects.set_show_active_object(CloudObjectType, true);
    // A cloud that an import job made comes to the GUI thread here, which draws it.
    if (auto* object = data->render_object()) {
        object->take_over_thread();
        object->uploadGL(nullptr);
    }
    const double s = cloud->sampling_size;
    if (s > 0.0) {
        mp_appViewer->setSplatSizeOffset(float(std::sqrt(2.0) * s / 1.4));
        if (m_renderers.m_splatRenderer) m_renderers.m_splatRenderer->SetDepthOffsetBias(float(2.0 * s));
    }
    mp_actionViewBackfaceCulling->setChecked(cloud->point_cloud_type == 0);
    // Planes shade with the magnitude of their normals' angle where the cloud's normals have no side.
    if (m_renderers.m_planeRenderer) m_renderers.m_planeRenderer->SetUnorientedNormals(cloud->point_cloud_type == 0 ? 0 : 1);

    // The scanner of every scan position gets its icon.
    std::vector<Vec3d> scanners;
    for (const PanoramaLocation& location : cloud->locations.locations) scanners.push_back(location.position());
    uploadScanPositionIcons(scanners);

    Vec3d lo, hi;
    if (data->points.compute_bbox(lo, hi)) frameScene(Vec3f(lo), Vec3f(hi), 40.0);
    mp_appViewer->slotUpdatePickBufferSoon();
    mp_glWidget->update();

    const QString recent = m_recentFiles.most_recent();
    setWindowTitle(applicationTitle() + " - " + QFileInfo(recent).completeBaseName());
}

namespace {

// The icon picker's object: the icon quads, kept alive as long as the picker holds them.
struct IconQuads
{
    TriMeshd quads;
};

class ScanPositionIconPicking : private IconQuads, public MeshPickingObject
{
public:
    explicit ScanPositionIconPicking(TriMeshd mesh) : IconQuads{std::move(mesh)}, MeshPickingObject(&quads) {}
};

}  // namespace

void MainWindow::uploadScanPositionIcons(const std::vector<Vec3d>& positions)
{
    if (positions.empty()) return;
    TriMeshd mesh = screenIconQuads(positions);
    MeshRenderObject& icons = *m_renderObjects.mp_scanPosIcons;
    icons.uploadMesh(mesh, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::Normal | MeshAttrib::TexCoord);
    icons.setTextureImage(screenIconImage(QStringLiteral(":IconScanner")));
    icons.update_from_mesh(mesh);
    // The pick pass draws each quad's two triangles with their own ids: a click decodes the
    // icon from the triangle.
    icons.uploadTexturedPickIds(mesh);
    m_renderObjects.mp_scanPosIconPicking = std::make_shared<ScanPositionIconPicking>(std::move(mesh));
}

void MainWindow::frameScene(const Vec3f& min, const Vec3f& max, double angleDeg)
{
    const float d = (max - min).norm();
    LOG_INFO("Scene bounding box: {} {} {} - {} {} {}", min[0], min[1], min[2], max[0], max[1], max[2]);
    const double r = std::max(double(d) / 1.8, 1.0);
    LOG_INFO("Scene radius: {}", r);
    if (auto* camera = findChild<CameraController*>(QString(), Qt::FindDirectChildrenOnly))
        camera->frameScene(Vec3d((min + max) * 0.5f), r, angleDeg);
    mp_appViewer->slotRedrawAll();
}

void MainWindow::slotUpdateMenuLoadRecent()
{
    mp_menuFileLoadRecent->clear();
    mp_menuFileLoadRecent->setEnabled(false);
    const QStringList files = m_recentFiles.files;
    if (files.isEmpty()) return;
    for (const QString& file : files) {
        QAction* action = mp_menuFileLoadRecent->addAction(file);
        connect(action, &QAction::triggered, this, [this, file] {
            slotSaveProject();
            load_project(file);
        });
    }
    mp_menuFileLoadRecent->addSeparator();
    connect(mp_menuFileLoadRecent->addAction(tr("Clear List")), &QAction::triggered, this,
            &MainWindow::slotClearLoadRecent);
    mp_menuFileLoadRecent->setEnabled(true);
}

void MainWindow::slotClearLoadRecent()
{
    m_recentFiles.set_files({});
    if (mp_getStartedWidget) mp_getStartedWidget->update_recent_files();
    slotUpdateMenuLoadRecent();
}

void MainWindow::slotAboutClicked()
{
    std::unique_ptr<QMessageBox> box(createAboutBox(centralWidget()));
    box->exec();
}

void MainWindow::slotProgressBarSetStatus(QString _caption, ProgressBar::Status _status)
{
    mp_progressOverlay->setCaption(_caption);
    mp_progressOverlay->setProgress(_status.percent, _status.remainingSeconds);
}

void MainWindow::slotPointCloudColoringChanged()
{
    apply_point_cloud_coloring(*mp_appViewer, mp_actionViewColorsPlainWhite, mp_actionViewColorsPlanarRegions,
                               mp_actionViewColorsIntensities, AppData::instance().data_objects.active_cloud);
    mp_glWidget->update();
}

DataObject* MainWindow::activeUserLabels()
{
    DataObjects& objects = AppData::instance().data_objects;
    if (!objects.active_user_labels)
        if (auto created = objects.createObject(UserLabelObjectType))
            objects.active_user_labels = objects.add(std::move(created));
    return objects.active_user_labels;
}

void MainWindow::slotSelectionChanged()
{
    LOG_DEBUG_STREAM("slotSelectionChanged" << std::endl);
    AppData& project = AppData::instance();
    DataObjects& objects = project.data_objects;
    // The project always has a user-label object once something was selected.
    const auto* labels = dynamic_cast<UserLabelObject*>(activeUserLabels());
    const UserLabelMap none;
    const UserLabelMap& labelMap = labels ? labels->labels : none;
    // The selection belongs to the idle state (the selection tool, or no tool); with another
    // tool nothing is counted and the label list stays hidden.
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(objects.active_surfaces);
    if (currentInteraction && !qobject_cast<ObjectSelection*>(currentInteraction)) {
        m_selectionLabels = count_selection_labels(labelMap, nullptr, nullptr, nullptr);
        emit signalSelectionLabelsChanged();
        return;
    }
    m_selectionLabels =
        count_selection_labels(labelMap, surfaces, dynamic_cast<ScenePointObject*>(objects.active_scene_points),
                               dynamic_cast<MeasurementsObject*>(objects.active_measurements));
    // The HUD's label list shows these counts and sends its clicks to slotUpdateSelectionLabels.
    emit signalSelectionLabelsChanged();
    if (!surfaces || !mp_statusBarHints) return;
    const SelectionMeasure measure = measure_selected_surfaces(surfaces->elements, *UnitConverter::instance());
    if (!measure.status_text.isEmpty()) mp_statusBarHints->add_info(StatusBar::Info(measure.status_text), -1);
}

void MainWindow::slotUpdateSelectionLabels(QString hash, int state)
{
    LOG_DEBUG_STREAM("slotUpdateSelectionLabels: " << hash.toStdString() << " ");
    if (state == 2) LOG_DEBUG_STREAM("add" << std::endl);
    else if (state == 0) LOG_DEBUG_STREAM("remove" << std::endl);
    if (currentInteraction && !qobject_cast<ObjectSelection*>(currentInteraction)) return;
    AppData& project = AppData::instance();
    if (update_selection_labels(hash.toStdString(), state,
                                dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces),
                                dynamic_cast<ScenePointObject*>(project.data_objects.active_scene_points),
                                dynamic_cast<MeasurementsObject*>(project.data_objects.active_measurements)))
        project.pushState();
}

void MainWindow::slotShowLogClicked()
{
    mp_logWidget->slotShow();
    mp_logWidget->slotParentResized();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The jobs end first: the project is saved without what a stopped job had begun, and no job
    // reads or writes the project after it is cleared.
    endJobsForClose();
    slotSaveProject();
    writeSettings();
    clear();
    m_closing = false;
    m_heartbeatThread.quit();
    m_heartbeatThread.wait(QDeadlineTimer::Forever);
    event->accept();
}

}  // namespace Xol

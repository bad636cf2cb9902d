#pragma once
// The desktop program's main window: the generated form with the 3-D viewer in its frame, the
// open project's lifecycle (start file, load, save, recent projects, title, settings), the
// long jobs and their return path, the upload of the project's point cloud to the viewer,
// the window's keys and the camera framing of the scene.

#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Utils/InstanceRegistry.h"
#include "Data/RecentFiles.h"
#include "Processing/WorkerError.h"
#include "Utils/VectorTypes.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/MainWindowForm.h"
#include "Widgets/ProgressBar.h"
#include "Interaction/ToolRecords.h"
#include "Widgets/SelectionMeasures.h"
#include "Widgets/ProcessingPanels.h"
#include "main/HeightFieldJob.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QOffscreenSurface>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;

namespace Xol {

class CameraController;
class CoordinateSystemRenderObjects;
class InteractionBase;
class PolygonObject;
class QGLViewerWidget;
class SceneObserver;
class Worker;
class JobCancel;
class OffscreenContext;
class RenderWorkerBase;
struct WorkerJob;
class GetStartedWidget;
class HudWidget;
class FloorPlanEditor;
class LogWidget;
class ParameterBase;
class SettingsConfigDialog;
class ImportWidget;
class StatusBar;
class AreaReportWidget;
class FloorPlanReportWidget;
class UserLabelEditWidget;
class ToolPanel;
class StateHost;
class State;
class DataObject;
class FloorModel3D;
class FloorPlan;
class FloorPlanObject;
class HashedMiniAssetMap;
class SurfaceElement;
template <class Element>
class SurfaceBoundaryTreeT;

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

    // Shows the modal critical box of a failed job (text, informative text); tests replace it.
    using ErrorBox = std::function<void(const QString&, const QString&)>;
    // Starts a program as a detached process (program, arguments); true when it started.
    // Tests replace it.
    using DetachedLauncher = std::function<bool(const QString&, const QStringList&)>;

    // How a job is started: Plain shows the progress overlay at once and hides it when the
    // job finishes; ChainedStage (a stage of an import) shows it at once and hides it only on
    // an error, so it stays up into the next stage; PlainOverlayShown is a plain launch while
    // the overlay is already up (the job's end hides it).
    enum class JobLaunch { Plain, ChainedStage, PlainOverlayShown };

    explicit MainWindow(const QString& startFile = QString(), QWidget* parent = nullptr);
    ~MainWindow() override;

    static void setWarningBoxHook(WarningBox hook);
    static void setErrorBoxHook(ErrorBox hook);
    static void setDetachedLauncherHook(DetachedLauncher hook);
    // The save dialog of a new project (parent, caption, proposed file, filter); returns the
    // chosen file or "" when cancelled. Tests replace it.
    using SaveFileDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void setSaveFileDialogHook(SaveFileDialog hook);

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

    // Starts a job on a thread of its own: `call` runs the job's Worker slot (its arguments
    // copied in) on that thread; errors go to slotWorkerError, results to
    // slotActionAfterResult. The window keeps track of the thread until it has ended; the
    // thread deletes itself after its end.
    QThread* launchJob(std::function<void(Worker&)> call, JobLaunch launch);
    // Starts a job that draws on its thread: an OffscreenContext on the window's offscreen
    // surface for the new thread, the render worker that `makeRenderWorker` builds on it (owned
    // by the Worker, deleted on the job thread) and the Worker, connected as launchJob does. The
    // overlay comes up once the job thread has created its OpenGL context, and the thread
    // starts from a 0 ms timer, after the launching slot has returned to the event loop.
    // Returns the job (not started yet); the render worker is null when the factory made none.
    using RenderWorkerFactory = std::function<RenderWorkerBase*(std::shared_ptr<OffscreenContext>)>;
    WorkerJob launchRenderingJob(std::function<void(Worker&)> call, const RenderWorkerFactory& makeRenderWorker,
                                 JobLaunch launch);
    // Offers the overlay's Cancel for the job just launched (one that can be stopped, see
    // Worker::cancelRequest); the button goes with the overlay.
    void offerJobCancel();
    // Job threads started by this window that have not ended yet.
    int runningJobs() const;
    // True while the progress overlay of a job is up.
    bool isBusy() const { return m_progressOverlayShown; }

    // The file of the next snapshot: absolute folder of the base name, "/", its name up to
    // the first dot, ".", the counter as "%05d", ".", the suffix after the last dot; then
    // the counter goes up by one.
    QString nextSnapshotFileName();
    struct SnapshotInfo
    {
        QString base_name;
        int number = 0;
    };
    SnapshotInfo m_snapshot_info;

    // Writes {"polygon_list": [each polygon's JSON form]} as indented JSON text; false with
    // "Couldn't open save file." on standard error when the file cannot be opened.
    static bool open_save_file(const std::vector<PolygonObject>& polygons, const QString& path);

    // While a camera flight runs, mouse, key and wheel input to the 3-D viewer is dropped.
    void setCameraFlightRunning(bool running) { m_cameraFlightRunning = running; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The user's settings: recent projects, import folder, maximized state, user colours.
    void readSettings();
    void writeSettings();
    const QString& importDirectory() const { return m_importDirectory; }

    QGLViewerWidget* glWidget() const { return mp_glWidget; }
    AppViewerWidget* appViewer() const { return mp_appViewer; }
    SceneObserver* sceneObserver() const { return m_sceneObserver.get(); }
    // Asks the tool state for the crop tool over the cloud just read (or the active cloud);
    // the viewer shows its preview in place of the cloud until the window goes idle. Nothing
    // without a cloud.
    void startDataCrop();
    RecentFiles& recentFiles() { return m_recentFiles; }
    InstanceRegistry& instanceRegistry() { return m_instanceRegistry; }

signals:
    void signalHeartbeatPath(const QString& path);
    // The label counts of the last selection change are ready (selectionLabels()).
    void signalSelectionLabelsChanged();

public slots:
    void clear();
    void slotFileCreateProject();
    // The import page's Ok: creates the project file and starts reading the scans.
    void slotFileCreateProjectInternal();
    void slotStartProcessProject();
    void slotFileLoadProject();
    void slotLoadProject(const QString& filename);
    void slotProcessStartupFile();
    bool slotSaveProject();
    void slotRestartApplication();
    void slotSetIdle();
    void keyPressEvent(QKeyEvent* event) override;
    void slotHideProgressBar();
    void slotActionAfterResult(int result);
    void slotWorkerError(Xol::WorkerError _error);
    // The overlay's Cancel: asks the job that holds the progress bar to stop.
    void slotCancelJob();
    void slotUploadPointCloud();
    // One screen icon per point in the scan-position icon object, registered with the icon
    // picker so that a click on an icon flies into its scan; no points leave the icons as
    // they are.
    void uploadScanPositionIcons(const std::vector<Vec3d>& positions);
    void slotUpdateMenuLoadRecent();
    void slotClearLoadRecent();
    void slotAboutClicked();
    void slotProgressBarSetStatus(QString _caption, Xol::ProgressBar::Status _status);
    void slotPointCloudColoringChanged();
    // Shows the area and enclosed volume of the selected surface elements in the status bar.
    void slotSelectionChanged();
    // Adds (state 2) or removes (state 0) a label on every selected object; one undo step.
    void slotUpdateSelectionLabels(QString hash, int state);
    // A label typed into the label list's new-item field: trimmed; an empty text or one that is
    // already a label is refused. Otherwise the label is added to the project's labels and,
    // checked, to the list; the project is saved.
    void slotAddUserLabel(QString text);
    // Help > Show Log: the log page over the tree and viewer.
    void slotShowLogClicked();

public:
    ProgressBar& progressBar() { return m_progressBar; }
    StatusBar* statusBarHints() const { return mp_statusBarHints; }
    ProgressBarOverlayWidget* progressOverlay() const { return mp_progressOverlay; }
    GetStartedWidget* getStartedWidget() const { return mp_getStartedWidget; }
    // The head-up tool bar over the 3-D viewer.
    HudWidget* hud() const { return mp_hud; }
    // The 2-D floor-plan editor beside the 3-D viewer, and whether it is raised.
    FloorPlanEditor* floorPlanEditor() const { return mp_floorPlanEditor; }
    bool floorPlanEditorRaised() const;
    // 0 raises the 3-D viewer (the editor lets go of its plan), any other value the floor-plan
    // editor; the HUD moves over the raised one.
    void raiseViewerWidget(int which);
    // Raises the editor with a floor-plan entry (the project's user labels needed); false, with
    // the 3-D viewer raised, when the entry's plan cannot be shown.
    bool showFloorPlanEditor(DataObject* entry);
    // The plan's bounds from the active cloud's undeleted points (nothing without a cloud).
    static void refreshFloorPlanBounds(FloorPlan& plan);
    // The bounds, then the whole drawing (names, scale bar and legend without the paper sheet,
    // layout, measurements, contours and stamps) with the project's user labels: what every
    // export of the plan draws from.
    static void refreshFloorPlanDrawing(FloorPlan& plan);
    // Why an export to `file` failed: its folder, the rights or the disk when they explain it,
    // else the writer's own reason, else the problems the writer logged. The message names the
    // file and this reason.
    static QString exportFailureReason(const QString& file, const QStringList& logged,
                                       const QString& writerReason = QString());
    // Runs an export to `file` (`write` tells whether it wrote the file); false, with the
    // reason in `reason` (exportFailureReason of the writer's reason and what it logged), when
    // it did not.
    static bool runExport(const QString& file, const std::function<bool()>& write, QString& reason);
    LogWidget* logWidget() const { return mp_logWidget; }
    SettingsConfigDialog* settingsDialog() const { return mp_settingsDialog; }
    // Per user label of the project, the selected objects carrying it and not carrying it, as
    // the last selection change counted them, with whether the label list is due.
    const SelectionLabelCounts& selectionLabels() const { return m_selectionLabels; }
    ImportWidget* importWidget() const { return mp_importWidget; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The project's active user-label object, made when there is none yet.
    DataObject* activeUserLabels();
    // Hook points of the progress overlay and the get-started page: they keep the busy state
    // until the widgets exist.
    void showProgressOverlayNow();
    void hideProgressOverlay();
    void showGetStartedPage();
    // The HUD over the 3-D viewer, following its size and showing the selection's labels.
    void setupHud();
    // Refills the HUD's label list from the last selection's label counts and, when something
    // is selected, sends its clicks and new labels to this window.
    void showSelectionLabels();
    // Shows the import page for a folder and a default registration-project file.
    void showImportPage(const QString& directory, const QString& defaultFile);
    // The tool state's idle (State::setIdle): with animate after a flight back to the orbit view.
    void setToolIdle(bool animate);
    // The window as the tool state sees it (MainWindowState.cpp).
    friend class MainWindowStateHost;
    std::unique_ptr<StateHost> m_stateHost;
    // Makes this window the tool state's host / lets it go again (the current tool with it).
    void wireToolState();
    void unwireToolState();
    // The tools the state creates through factories (the modelling, sketch and floor-plan tools).
    static void installToolFactories(State& state);
    // Asks every job to stop and waits for its thread (one not started yet starts and ends at
    // once).
    void stopJobs();
    // The close's first step: every job stopped and awaited, and what the jobs handed to this
    // thread taken in, until no job runs; a job stopped so adds nothing to the project.
    void endJobsForClose();
    void logBuildInformation() const;

    QOffscreenSurface m_offscreenSurface;
    QString m_importDirectory;
    bool m_progressOverlayShown = false;
    ProgressBar m_progressBar;
    StatusBar* mp_statusBarHints = nullptr;
    ProgressBarOverlayWidget* mp_progressOverlay = nullptr;
    GetStartedWidget* mp_getStartedWidget = nullptr;
    HudWidget* mp_hud = nullptr;
    // The viewer stack: page 0 the 3-D viewer, page 1 the floor-plan editor.
    QStackedWidget* mp_viewerStack = nullptr;
    FloorPlanEditor* mp_floorPlanEditor = nullptr;
    // The HUD's mouse and wheel events to the editor while it is raised.
    std::vector<QMetaObject::Connection> m_floorPlanEditorConnections;
    // Edit > Undo and Redo as they were before the editor was raised (they step its states
    // while it is).
    bool m_undoEnabledBeforeEditor = false;
    bool m_redoEnabledBeforeEditor = false;
    void setupFloorPlanEditor();
    LogWidget* mp_logWidget = nullptr;
    SettingsConfigDialog* mp_settingsDialog = nullptr;
    SelectionLabelCounts m_selectionLabels;
    // The project parameters this window and its viewer registered; they leave the list with
    // the window.
    std::vector<std::shared_ptr<ParameterBase>> m_ownParameters;
    ImportWidget* mp_importWidget = nullptr;
    bool m_cameraFlightRunning = false;
    // The job threads started by this window with their stop requests.
    struct JobThread
    {
        QPointer<QThread> thread;
        std::shared_ptr<JobCancel> cancel;
    };
    std::vector<JobThread> m_jobThreads;
    // Set while the window closes: a job launched meanwhile is asked to stop at once.
    bool m_closing = false;
    // The stop request of the job that holds the progress bar (empty when none does).
    std::shared_ptr<JobCancel> m_jobCancel;
    // The part of every launch after the overlay: the progress bar, the thread binding, the
    // connections of `launch` and the tracking of the thread (not started).
    WorkerJob prepareJob(std::function<void(Worker&)> call, QObject* renderWorker, JobLaunch launch,
                         QThread* thread = nullptr);
    QString m_projectLoadOnStart;
    RecentFiles m_recentFiles;
    InstanceRegistry m_instanceRegistry;
    QThread m_heartbeatThread;
    ColorPickerSet m_picking;
    std::shared_ptr<SceneObserver> m_sceneObserver;
    RendererSet m_renderers;
    AppRenderObjects m_renderObjects;
    InteractionBase* currentInteraction = nullptr;
    // The HUD and status bar as the tools see them.
    std::shared_ptr<ToolPanel> m_toolPanel;
    QGLViewerWidget* mp_glWidget = nullptr;
    AppViewerWidget* mp_appViewer = nullptr;
    // --- The side panel (data tree) and the slots through which the side panel's rows and
    // the tools' accepted results change the project (MainWindowSceneTree.cpp,
    // MainWindowEditing.cpp).
public:
    // The indices the data tree gave the nine categories.
    struct CategoryIndex
    {
        int constructions = -1, views = -1, clipping = -1, cleanups = -1, surfaces = -1, points = -1,
            measurements = -1, meshes = -1, sketches = -1;
    };
    const CategoryIndex& categoryIndex() const { return m_categoryIndex; }
    // A modal warning box without parent and with one Ok button, through the warning hook.
    static void showWarningBox(const QString& title, const QString& text);
    // After a project opened: names the entries that could not be loaded; without the point
    // cloud, offers to import the scans again.
    void reportUnloadedEntries();
    // Tells what the loaded entries set aside (a region graph of other points).
    void reportLoadNotices();
    // Makes `tool` (owned from now on; null: none) the current tool, deleting the previous one.
    void setCurrentTool(InteractionBase* tool);
    InteractionBase* currentTool() const { return currentInteraction; }
    // The HUD's flip button of the selection tool (its toggle runs the flip slot).
    void setFlipOrientationButton(QAbstractButton* button);
    // The edge tree over the active surface elements' boundaries.
    const SurfaceBoundaryTreeT<SurfaceElement>& surfaceBoundaryTree() const { return *m_surfaceBoundaryTree; }

signals:
    void signalConstructionPlaneCandidateSelected(Xol::Vec3d position, Xol::Vec3d normal);
    void signalConstructionPlaneSelected(Xol::Vec3d position, Xol::Vec3d normal);

public slots:
    void slotUpdateSceneWidget();
    void slotActivateClipplanes(bool checked, int id);
    void slotActivateCleanup(bool checked, int id);
    void slotActivateSceneView(int id);
    void slotActiveSurfaceSelected(bool show, int index);
    void slotActiveScenePointsSelected(bool show, int index);
    void slotActiveMeasurementsSelected(bool show, int index);
    void slotAddDataObject(int category);
    void slotSetSceneView(int id);
    void slotUseConstruction(int id);
    void slotRemoveMiniAsset(Xol::HashedMiniAssetMap& map, int id);
    void slotTextChangedMiniAsset(Xol::HashedMiniAssetMap& map, int id, QString text);

    void slotAddNewSurface(Xol::ConstraintVertexVec vertices);
    void slotAddPolygonExtruded();
    void slotAddNewScenePoints(std::vector<Xol::ConstraintVertex> vertices);
    void slotAddNewMeasurement();
    void slotAddConstructionPlane(Xol::Vec3d position, Xol::Vec3d normal);
    void slotNodeCorrect(std::vector<Xol::ToolRecords::SurfacePoint> _move_points, Xol::ConstraintVertex _p);
    void slotNodeDelete(std::vector<Xol::ToolRecords::SurfacePoint> _points);
    void slotSplitEdge(std::vector<Xol::ToolRecords::InsertionEdge> _edges, Xol::ConstraintVertex _p);
    void slotIntersectSurfaces(Xol::ToolRecords::SurfaceBoundary _primary, Xol::ToolRecords::SurfaceBoundary _hole);
    void slotTransformToStairs(int id);
    void slotDeleteSelectedElements();
    void slotFlipOrientationSelectedSurfaceElement();
    void slotUpdateSnapVertices();
    void slotUpdateSurfaceBoundaryTree();

private:
    void setupDataTree();
    // The plane of construction asset `id` (position and normal); false when it has none.
    bool constructionPlane(int id, Vec3d& position, Vec3d& normal) const;
    // Creates, adds and activates a data object of the type (2, 5 or 9); the new object.
    DataObject* addActiveDataObject(int type);
    // The shared refresh steps of the result slots.
    void refreshViewerPicking();
    // The tool buttons' enabled states from what the project now holds.
    void refreshToolButtons();
    void markSurfacesModified();
    // Inserts the keys of the HUD label list's checked entries (labels that tag new surfaces).
    void tagWithCheckedLabels(std::set<std::string>& labels) const;

    CategoryIndex m_categoryIndex;
    std::shared_ptr<SurfaceBoundaryTreeT<SurfaceElement>> m_surfaceBoundaryTree;
    QPointer<QAbstractButton> mp_flipButton;
    QMetaObject::Connection m_flipConnection;

    // --- View and navigation, closure inspection, modelling undo (MainWindowNavigation.cpp),
    // bounding-box surfaces and the side panel's item slots (MainWindowAssets.cpp).
public:
    CameraController* cameraController() const { return mp_cameraController; }
    // Whether the coordinate system is drawn (the View menu's check).
    bool showCoordSystem() const { return m_showCoordSystem; }
    // The scene region size: extent of the reference frame and of highlighted planes.
    double sceneRegionSize() const { return m_sceneRegionSize; }
    // Sets the scene region size from a bounding box: min(3 max(|min - o|, |max - o|),
    // 5 |max - min|), o the reference frame's origin; rebuilds the coordinate system.
    void updateSceneRegionSize(const Vec3f& min, const Vec3f& max);
    // Builds the coordinate-system render objects from the project's reference frame (when the
    // viewer has its GL context) and hands them to the viewer.
    void uploadCoordinateSystem();
    // Switches the scene camera to orthographic (0) or perspective (1) projection, at once or
    // by a camera flight.
    void setProjectionMode(int mode, bool animate);

public slots:
    void slotViewAll();
    void slotViewPose(Xol::Vec3d _direction, Xol::Vec3d _right);
    void slotTogglePerspectiveMode();
    void slotOverviewToggled();
    // Flies into the scan position nearest to the eye (positions the active clip planes
    // remove are skipped); nothing without scan positions.
    void slotFlyToNearestScanPosition();
    void slotUpdateActivePanorama(int _collectionId, int _objectId);
    void slotUpdateViewShowPanoramaInvalidPixels();
    void slotFocusChanged(QWidget* _old, QWidget* _now);
    void slotSettingsChanged();
    void slotViewChanged(bool _animate);
    void slotEditUndoModelling();
    void slotEditRedoModelling();
    void slotGenerateAABB();
    void slotGenerateOOBB();
    void slotDuplicateItem(int _category, int _index);
    void slotMergeItems(int _category, std::vector<int> _ids);
    void slotCopyItems(int _category, std::vector<int> _ids);
    void slotHighlightConstruction(int _cIter);
    // Hovering a sketch's "Show" (its data-object index; -1 when the pointer leaves): in the
    // orbit view the sketch is drawn over the scene until the pointer leaves.
    void slotHighlightSketch2D(int _dIter);
    void slotUseConstructionAsCandidate(int _id);
    void slotClipplanesChanged();
    void slotDefineCoordinateSystem(Xol::Vec3d _origin, Xol::Vec3d _xAxis, Xol::Vec3d _yAxis, Xol::Vec3d _zAxis);

private:
    // Connects the View and Edit menus, the camera and the settings page to the slots above.
    void setupNavigation();
    // The tool box scrolls sideways where the window is narrower than it is, and its buttons
    // shrink with the window (fitToolBox), so the window is not held wider than the screen.
    void setupToolBox();
    void fitToolBox();
    int m_toolButtonWidth = 130;
    void stepUndoList(bool forward);
    void generateBoundingBox(bool axisAligned);

    CameraController* mp_cameraController = nullptr;
    bool m_showCoordSystem = true;
    double m_sceneRegionSize = 200.0;
    std::shared_ptr<CoordinateSystemRenderObjects> mp_coordSystem;

    // --- Sketches: the shown sketch with the HUD's density filter, and the export of a data
    // object from its row (MainWindowSketches.cpp).
public:
    const AppRenderObjects& renderObjects() const { return m_renderObjects; }
    const RendererSet& renderers() const { return m_renderers; }

public slots:
    // Shows the sketch of the data object at `index` over the scene (loading it on first use)
    // and binds the HUD's density filter to it; hiding removes it from the view.
    void slotShowSketch(bool show, int index);
    // Shows the mesh or textured mesh of the data object at `index` over the scene (loading it
    // on first use; it becomes the active one of its kind) and hides the active surface model,
    // scene points and measurements meanwhile; hiding brings those back and, for a mesh,
    // unloads it.
    void slotShowMesh(bool show, int index);
    // Raises the floor-plan editor with the floor plan at `index`; hiding goes back to the
    // 3-D viewer.
    void slotShowFloorPlan(bool show, int index);
    // Applies the HUD's density filter to the sketch at `id` when it is loaded.
    void slotDensityPointsThresholdChanged(int id);
    // The export of the data object at `id` through its own export dialog.
    void slotSaveGenerated(int id);

    // --- Exports, reports, snapshots, deletion of data objects, the label editor, cleanup
    // activation and the newer-version notice (MainWindowExport.cpp).
public:
    AreaReportWidget* areaReportWidget() const { return mp_areaReport; }
    FloorPlanReportWidget* floorPlanReportWidget() const { return mp_floorPlanReport; }
    UserLabelEditWidget* labelEditor() const { return mp_labelEditor; }
    QLabel* newerVersionLabel() const { return mp_newerVersionLabel; }
    // Makes the cleanup at `index` active (-1: none) and applies its steps to the project's
    // clouds.
    void activateCleanup(int index);

public slots:
    // File > Export > Point Cloud: the active cloud without the points the cleanups removed,
    // in scene or user coordinates, as E57, PTS, PLY (or ReCap, refused here).
    void slotFileSavePointCloud();
    // The row's "Delete": asks first for clouds, surface models, meshes, points and
    // measurements; deletes the object and its files, refreshes and saves.
    void slotRemoveGenerated(int index);
    void slotFileSaveAreaReport();
    void slotFileSaveFloorPlanReport();
    // Reads guideline sets from an ".ini" file into the HUD's guideline list and the settings.
    void slotImportFloorplanComputeGuidelines();
    void slotSetSnapshotFilename();
    // F5: the viewer's frame into the next numbered snapshot file.
    void slotTakeSnapshot();
    // Edit > Labels: the label editor on the project's labels (nothing without labels).
    void slotEditUserLabels();
    void slotNewerVersionAvailable(QString version, QString component, bool withVersion);
    void slotOpenBrowserNewerVersion(QString link);

private:
    void setupExports();

    AreaReportWidget* mp_areaReport = nullptr;
    FloorPlanReportWidget* mp_floorPlanReport = nullptr;
    UserLabelEditWidget* mp_labelEditor = nullptr;
    QLabel* mp_newerVersionLabel = nullptr;
    QMetaObject::Connection m_newerVersionConnection;

    // --- The job panels and the mesh and height-field jobs (MainWindowGenerate.cpp).
public:
    // Asks for a text (parent, title, label, proposed text); false when cancelled, else the
    // text in `text`. Tests replace it.
    using TextInputDialog = std::function<bool(QWidget*, const QString&, const QString&, const QString&, QString& text)>;
    static void setTextInputDialogHook(TextInputDialog hook);
    // Asks through the installed text input (title, label, proposed text) without a parent.
    static bool askText(const QString& title, const QString& label, const QString& proposed, QString& text);
    // The body of every height-field job (tests replace it; null restores the Worker's job).
    static void setHeightFieldJobHook(HeightFieldJobRunner runner);

    DialogErrorMeshComputation* errorMeshPanel() const { return mp_dialogErrorMesh; }
    DialogOrthoPhoto* orthoPhotoPanel() const { return mp_dialogOrthoPhoto; }
    DialogModelIntersection* modelIntersectionPanel() const { return mp_dialogModelIntersection; }
    DialogHeightField* heightFieldPanel() const { return mp_dialogHeightField; }
    DialogMeshGeneration* meshGenerationPanel() const { return mp_dialogMeshGeneration; }

    // Adds a height-field job's meshes to its target object when the job reported 9: per source
    // element with a mesh, in volume mode its polygon flipped, then one triangle element per
    // face; saves, records an undo step and refreshes. Hides the progress overlay first.
    void applyHeightFieldResult(const HeightFieldJobContext& context, int resultCode);

public slots:
    void slotConfigureDenseReconstruction();
    void slotGenerateDenseReconstruction(const Xol::DialogMeshGeneration::MeshGenerationConfig& _config);
    void slotComputeErrorMesh();
    void slotColorizeMesh();
    void slotConfigureHeightField();
    void slotComputeHeightField(const Xol::DialogHeightField::HeightFieldConfig& _config);

private:
    // Creates the five panels over the window and connects them, their menu actions and the
    // error-mesh tool button.
    void setupProcessingPanels();
    // Points mode: samples over each element from the active cloud, on this thread.
    void computeHeightFieldPoints(double samplingSize, const HeightFieldSurfaceList& surfaces);

    DialogErrorMeshComputation* mp_dialogErrorMesh = nullptr;
    DialogOrthoPhoto* mp_dialogOrthoPhoto = nullptr;
    DialogModelIntersection* mp_dialogModelIntersection = nullptr;
    DialogHeightField* mp_dialogHeightField = nullptr;
    DialogMeshGeneration* mp_dialogMeshGeneration = nullptr;

    // --- The Help menu's support pages and the checked list of the window's connections
    // (MainWindowWiring.cpp); the sketch and floor-plan job slots (MainWindowSketchJobs.cpp).
public:
    // Opens an address in the system's web browser; true when a browser took it. Tests
    // replace it.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void setUrlOpenerHook(UrlOpener hook);
    // The support page of a topic ("contact", "user-manual") on the program's support site.
    static QUrl supportPageUrl(const QString& topic);
    // The job that result 3 starts (the planar regions); tests replace it, an empty function
    // restores the regions.
    void setRegionJob(std::function<void(Worker&)> job);

    // What a point-projection sketch is made of (the point-projection panel's choices): mode 0
    // ortho photo, 1 projected points, 2 traced lines; projectTo 0 base plane, 1 lower, 2
    // middle, 3 upper boundary; coloring 1 intensities, else true colours; lengths in metres.
    struct SketchProjectionRequest
    {
        int mode = 0;
        int projectTo = 0;
        int coloring = 0;
        double pixelSize = 0.002;
        double pointDensity = 0.005;
    };
    // Ortho photos are rendered in square tiles of this many pixels.
    static constexpr int kOrthoPhotoTileDimension = 2048;
    // The sampling size of a new floor plan's contour job (metres).
    static constexpr double kFloorPlanSamplingSize = 0.005;
    // A new sketch from the current mesh-intersection tool's first cut plane, its frame at the
    // tool's base plane (projectTo 0) or at the cut plane (1; other values are reported and
    // taken as 1). False when nothing was made (no such tool, the intersection failed).
    bool sketchFromIntersection(int projectTo);
    // Starts the projection or ortho-photo job over the slab of the current point-projection
    // tool. False when no job was started.
    bool sketchFromProjection(const SketchProjectionRequest& request);
    // The floor plan of a full 3-D floor model (the floor-plan selection tool's) on the plane
    // (centre, normal): the floor model, the new floor-plan entry and its contour job. False
    // when nothing was made; created gets the new entry.
    bool startNewFloorPlan(const std::shared_ptr<FloorModel3D>& full, const Vec3d& center, const Vec3d& normal,
                           FloorPlanObject** created = nullptr);
    // The ortho photo's colour mode for the panel's colouring: 2 (intensities) for 1, else 1
    // (true colours).
    static int orthoPhotoColorMode(int coloring) { return coloring == 1 ? 2 : 1; }

public slots:
    // The mesh-intersection tool has its cut plane: the model-intersection panel (with an
    // active surface model).
    void slotSketchFromIntersectionPlaneSelected();
    // The point-projection tool has its two planes: the point-projection panel, told whether
    // the active cloud has intensities.
    void slotSketchFromProjectionPlanesDefined();
    // The model-intersection panel's Ok: the panel hidden, the sketch built
    // (sketchFromIntersection), with the mesh-intersection tool current only.
    void slotSketchFromIntersectionConfigured(const Xol::DialogModelIntersection::ModelIntersectionConfig& _config);
    // The point-projection panel's Ok: sketchFromProjection with the panel's choices.
    void slotSketchFromProjectionConfigured(const Xol::DialogOrthoPhoto::OrthoConfig& _config);
    void slotStartNewFloorplan(Xol::Vec3d _center, Xol::Vec3d _normal);
    // The height levels of the sketch at data-object index _id from the HUD's checked user
    // labels; saves when they changed; repaints.
    void slotUpdateHeightLevels(int _id);

private:
    // The Help menu's connections (called by the constructor).
    void setupWiring();
    // The support-page handler: the topic's page through the URL opener.
    void openSupportPage(const QString& topic);
    // The result slots' last step: the entry's "Show" button in the side panel checked.
    void checkShowButton(DataObject* object);
    std::function<void(Worker&)> m_regionJob;
    // The project an import into a new project is making, until it is complete; what its
    // path held before, so that a failed import removes only what it made.
    struct ImportProjectFiles
    {
        QString path;
        bool hadProjectFile = false;
        bool hadDataFolder = false;
    };
    std::optional<ImportProjectFiles> m_importProject;
    void removeFailedImportProject();
    // Names the input files the reading stage could not read, or read only in part.
    void reportImportReadProblems();

    // --- The door and window tool's result, the sketch projected from chosen elements and the
    // side panel's "Edit" buttons (MainWindowElements.cpp).
public slots:
    // Integrates the current elements picker's element into the active surface model: saved
    // and undoable on success, else the "Invalid placement" box; the tool is reset either way.
    void slotAddElement();
    // A new sketch (not made active) from the current projection tool's selected elements on
    // the plane (origin, normal): each boundary as an outline in the plane's frame and one area
    // label per element; saved, then idle and the sketch shown.
    void slotAcceptSketchFromProjection(Xol::Vec3d _origin, Xol::Vec3d _normal);
    // Makes the clip-plane set active and starts the clip-plane tool.
    void slotEditClipplanes(int _id);
    // Makes the cleanup active (its steps applied to the clouds) and starts the cleanup tool.
    void slotEditCleanup(int _id);
    // With the cleanup tool current: asks for a name and writes a new cleanup that keeps only
    // the tool's current selection (the current cleanup then no longer shows those points);
    // the new cleanup is dropped again when its file cannot be written.
    void slotCleanupSeparate();
};

}  // namespace Xol

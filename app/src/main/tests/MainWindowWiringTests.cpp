// The main window's connection table as one checked list: every row of menus, buttons, window
// components, panels and side-panel rows is looked up as a connection from its sender's signal
// to its target slot (taken out and put back); the rows whose targets are connection bodies
// (view changes, support pages, the candidate plane) are triggered and their effect checked.
#include "MainWindowHarness.h"

#include "Data/ConstructionAssets.h"
#include "Data/DataObject.h"
#include "Interaction/CameraAnimation.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/GetStartedWidget.h"
#include "Widgets/HudWidget.h"
#include "Widgets/ImportWidget.h"
#include "Widgets/LogWidget.h"
#include "Widgets/ProcessingPanels.h"
#include "Widgets/ProgressBar.h"
#include "Widgets/QIdControls.h"
#include "Widgets/ReportWidgets.h"
#include "Widgets/SettingsConfigDialog.h"
#include "Widgets/UserLabelEditWidget.h"
#include "Widgets/ViewCubePanel.h"
#include "main/Startup.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Whether the sender's signal is connected to the receiver's slot (a pointer-to-member
// connection): the connection is taken out and, when it was there, made again.
template <class Sender, class Signal, class Receiver, class Slot>
bool wiringLinked(const Sender* sender, Signal signal, const Receiver* receiver, Slot slot)
{
    // A null sender or receiver counts as not linked, so a row whose object was not made fails as
    // an expectation. The test also matters for the next call: to Qt's disconnect a null receiver
    // or slot can mean "any", not "none".
    if (!sender || !receiver) return false;
    // Qt has no direct query for one signal-slot pair, but disconnect returns true only if it
    // removed something, so its result is the answer. It matches the exact member function. A
    // connection made to a lambda is not found this way, even if the lambda calls that same slot;
    // such targets have to be triggered instead. When nothing matched, nothing was changed and
    // there is nothing to put back.
    if (!QObject::disconnect(sender, signal, receiver, slot)) return false;
    // Putting the connection back keeps the window working for the rows and steps that follow. It
    // is remade with the default connection type and goes to the end of the signal's receivers.
    // Disconnect removes all copies of a pair, so a pair that was connected twice comes back once.
    QObject::connect(sender, signal, receiver, slot);
    return true;
}

// One line of the checked table. The check is stored as a function and runs only when the loop
// calls it with the window, so building the table reads no members and touches no connections.
struct WiringRow
{
    // Text used only to name the row in a failure message; no lookup depends on it.
    const char* row;
    // Hides the differing sender, signal, receiver and slot types of the rows behind one
    // signature, so they fit in a single array. Returns true when the connection was found.
    std::function<bool(MainWindow&)> linked;
};

// Keeps the window open: a close request is recorded and refused.
class WiringCloseCatcher : public QObject
{
public:
    // Counts close events, so a test can tell one request from none or from several.
    int closes = 0;
    // Runs before the watched object handles the event; the return value decides whether the
    // object still gets it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Other events go on to the window untouched, so it keeps painting and reacting while the
        // filter is installed.
        if (event->type() != QEvent::Close) return false;
        ++closes;
        // A close event starts out accepted, and QWidget::close hides the widget if it is still
        // accepted afterwards. Returning true below keeps the event from the window's own handler,
        // so the refusal has to be set here.
        event->ignore();
        return true;
    }
};

// The cast is unchecked, so the widget passed in must really be a QPushButton. Null stays null,
// and wiringLinked then answers false.
QPushButton* wiringButton(QWidget* widget) { return static_cast<QPushButton*>(widget); }

}  // namespace

// Menu actions, buttons, window components and panels reach their targets.
TEST(MainWindowWiring, EveryConstructorRowReachesItsTarget)
{
    MainWindowRun run;
    MainWindow& w = *run.window;
    using M = MainWindow;
    // Each entry is a lambda without captures that takes the window as its argument, so objects
    // are fetched when the row runs. A row proves only that the link exists: the four color
    // actions share one slot, for example, and nothing here tests which coloring each one selects.
    // Some objects are cast to the base class that declares the signal or slot. To cover a new
    // member-function connection, add a row; a connection to a lambda needs a test that triggers
    // it.
    const WiringRow rows[] = {
        // Menus and buttons.
        {"File > Create", [](M& w) { return wiringLinked(w.mp_actionFileCreate, &QAction::triggered, &w, &M::slotFileCreateProject); }},
        {"File > Load", [](M& w) { return wiringLinked(w.mp_actionFileLoad, &QAction::triggered, &w, &M::slotFileLoadProject); }},
        {"File > Export point cloud", [](M& w) { return wiringLinked(w.mp_actionFileSavePointCloud, &QAction::triggered, &w, &M::slotFileSavePointCloud); }},
        {"File > Area report", [](M& w) { return wiringLinked(w.mp_actionFileSaveAreaReport, &QAction::triggered, &w, &M::slotFileSaveAreaReport); }},
        {"File > Floor-plan report", [](M& w) { return wiringLinked(w.mp_actionFileSaveFloorPlanReport, &QAction::triggered, &w, &M::slotFileSaveFloorPlanReport); }},
        {"File > Quit", [](M& w) { return wiringLinked(w.mp_actionFileQuit, &QAction::triggered, static_cast<QWidget*>(&w), &QWidget::close); }},
        {"Edit > Undo", [](M& w) { return wiringLinked(w.mp_actionEditUndo, &QAction::triggered, &w, &M::slotEditUndoModelling); }},
        {"Edit > Redo", [](M& w) { return wiringLinked(w.mp_actionEditRedo, &QAction::triggered, &w, &M::slotEditRedoModelling); }},
        {"Edit > Labels", [](M& w) { return wiringLinked(w.mp_actionEditLabels, &QAction::triggered, &w, &M::slotEditUserLabels); }},
        {"Edit > Settings", [](M& w) { return wiringLinked(w.mp_actionEditSettings, &QAction::triggered, w.settingsDialog(), &SettingsConfigDialog::slotShow); }},
        {"View > Plain White", [](M& w) { return wiringLinked(w.mp_actionViewColorsPlainWhite, &QAction::triggered, &w, &M::slotPointCloudColoringChanged); }},
        {"View > Regions", [](M& w) { return wiringLinked(w.mp_actionViewColorsPlanarRegions, &QAction::triggered, &w, &M::slotPointCloudColoringChanged); }},
        {"View > True Colors", [](M& w) { return wiringLinked(w.mp_actionViewColorsTrueColors, &QAction::triggered, &w, &M::slotPointCloudColoringChanged); }},
        {"View > Intensities", [](M& w) { return wiringLinked(w.mp_actionViewColorsIntensities, &QAction::triggered, &w, &M::slotPointCloudColoringChanged); }},
        {"View > Invalid pixels", [](M& w) { return wiringLinked(w.mp_actionViewShowPanoramaInvalidPixels, &QAction::toggled, &w, &M::slotUpdateViewShowPanoramaInvalidPixels); }},
        {"View > Overview", [](M& w) { return wiringLinked(w.mp_actionViewToggleOverview, &QAction::triggered, &w, &M::slotOverviewToggled); }},
        {"View > Snapshot name", [](M& w) { return wiringLinked(w.mp_actionViewSetSnapshotFileName, &QAction::triggered, &w, &M::slotSetSnapshotFilename); }},
        {"View > Snapshot", [](M& w) { return wiringLinked(w.mp_actionViewTakeSnapshot, &QAction::triggered, &w, &M::slotTakeSnapshot); }},
        {"View > Projection", [](M& w) { return wiringLinked(w.mp_actionViewProjectionMode, &QAction::triggered, &w, &M::slotTogglePerspectiveMode); }},
        {"Help > About", [](M& w) { return wiringLinked(w.mp_actionHelpAbout, &QAction::triggered, &w, &M::slotAboutClicked); }},
        {"Help > Show Log", [](M& w) { return wiringLinked(w.mp_actionHelpShowLog, &QAction::triggered, &w, &M::slotShowLogClicked); }},
        {"Generate > Colored Surfaces", [](M& w) { return wiringLinked(w.mp_actionGenerateColoredSurfaces, &QAction::triggered, &w, &M::slotColorizeMesh); }},
        {"Generate > Surface Mesh", [](M& w) { return wiringLinked(w.mp_actionGenerateSurfaceMesh, &QAction::triggered, &w, &M::slotConfigureDenseReconstruction); }},
        {"Generate > AABB", [](M& w) { return wiringLinked(w.mp_actionGenerateAABB, &QAction::triggered, &w, &M::slotGenerateAABB); }},
        {"Generate > OOBB", [](M& w) { return wiringLinked(w.mp_actionGenerateOOBB, &QAction::triggered, &w, &M::slotGenerateOOBB); }},
        {"Visualize Error button", [](M& w) { return wiringLinked(w.mp_b_color_code_error, &QAbstractButton::clicked, static_cast<AppDialogBase*>(w.errorMeshPanel()), &AppDialogBase::slotShow); }},
        // Camera components (made by the camera controller the window owns).
        {"orbit target", [](M& w) { return wiringLinked(&w.cameraController()->orbit(), &CameraModifierPositionTarget::signalTargetChanged, w.cameraController(), &CameraController::slotTargetChanged); }},
        {"orbit flight", [](M& w) { return wiringLinked(&w.cameraController()->orbit(), &CameraModifierPositionTarget::signalFly, &w.cameraController()->animator(), &CameraAnimator::slotFly); }},
        {"scan icon flight", [](M& w) { return wiringLinked(w.cameraController(), &CameraController::signalFlyToIcon, &w, &M::slotUpdateActivePanorama); }},
        {"animator state", [](M& w) { return wiringLinked(&w.cameraController()->animator(), &CameraAnimator::signalUpdateState, w.cameraController(), &CameraController::slotUpdateCameraAnimatorState); }},
        {"view cube pose", [](M& w) { return wiringLinked(w.appViewer()->viewCube(), &ViewCubePanel::flyToPose, &w, &M::slotViewPose); }},
        {"view cube all", [](M& w) { return wiringLinked(w.appViewer()->viewCube(), &ViewCubePanel::viewAll, &w, &M::slotViewAll); }},
        {"tree duplicate", [](M& w) { return wiringLinked(w.mp_app_data_tree, &AppDataTree::signalItemDuplicate, &w, &M::slotDuplicateItem); }},
        {"tree merge", [](M& w) { return wiringLinked(w.mp_app_data_tree, &AppDataTree::signalItemsMerge, &w, &M::slotMergeItems); }},
        {"recent files", [](M& w) { return wiringLinked(&w.recentFiles(), &RecentFiles::signalRecentFilesChanged, &w, &M::slotUpdateMenuLoadRecent); }},
        // Pages and panels follow the viewer's size.
        {"resize overlay", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, w.progressOverlay(), &ProgressBarOverlayWidget::slotParentResized); }},
        {"resize get-started", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, w.getStartedWidget(), &GetStartedWidget::slotParentResized); }},
        {"resize import", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, w.importWidget(), &ImportWidget::slotParentResized); }},
        {"resize log", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, w.logWidget(), &LogWidget::slotParentResized); }},
        {"resize settings", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, w.settingsDialog(), &SettingsConfigDialog::slotParentResized); }},
        {"resize area report", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, static_cast<ReportPageBase*>(w.areaReportWidget()), &ReportPageBase::slotParentResized); }},
        {"resize floor-plan report", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, static_cast<ReportPageBase*>(w.floorPlanReportWidget()), &ReportPageBase::slotParentResized); }},
        {"resize label editor", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, w.labelEditor(), &UserLabelEditWidget::slotParentResized); }},
        {"resize HUD", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, static_cast<CustomizableHud*>(w.hud()), &CustomizableHud::slotParentResized); }},
        {"resize error-mesh panel", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, static_cast<AppDialogBase*>(w.errorMeshPanel()), &AppDialogBase::slotParentResized); }},
        {"resize ortho panel", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, static_cast<AppDialogBase*>(w.orthoPhotoPanel()), &AppDialogBase::slotParentResized); }},
        {"resize intersection panel", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, static_cast<AppDialogBase*>(w.modelIntersectionPanel()), &AppDialogBase::slotParentResized); }},
        {"resize height-field panel", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, static_cast<AppDialogBase*>(w.heightFieldPanel()), &AppDialogBase::slotParentResized); }},
        {"resize mesh panel", [](M& w) { return wiringLinked(w.appViewer(), &ViewerBase::signalResized, static_cast<AppDialogBase*>(w.meshGenerationPanel()), &AppDialogBase::slotParentResized); }},
        // Start and import pages.
        {"start page create", [](M& w) { return wiringLinked(wiringButton(w.getStartedWidget()->create_button()), &QPushButton::clicked, &w, &M::slotFileCreateProject); }},
        {"start page load", [](M& w) { return wiringLinked(wiringButton(w.getStartedWidget()->load_button()), &QPushButton::clicked, &w, &M::slotFileLoadProject); }},
        {"start page recent", [](M& w) { return wiringLinked(w.getStartedWidget(), &GetStartedWidget::signalOpenRecent, &w, &M::slotLoadProject); }},
        {"import page Ok", [](M& w) { return wiringLinked(w.importWidget(), &ImportWidget::signalOkClicked, &w, &M::slotFileCreateProjectInternal); }},
        // Job panels.
        {"error-mesh Compute", [](M& w) { return wiringLinked(w.errorMeshPanel()->computeButton(), &QPushButton::clicked, &w, &M::slotComputeErrorMesh); }},
        {"ortho panel cancel", [](M& w) { return wiringLinked(w.orthoPhotoPanel(), &DialogOrthoPhoto::signalCancel, &w, &M::slotSetIdle); }},
        {"intersection panel cancel", [](M& w) { return wiringLinked(w.modelIntersectionPanel(), &DialogModelIntersection::signalCancel, &w, &M::slotSetIdle); }},
        {"height-field panel cancel", [](M& w) { return wiringLinked(w.heightFieldPanel(), &DialogHeightField::signalCancel, &w, &M::slotSetIdle); }},
        {"mesh panel cancel", [](M& w) { return wiringLinked(w.meshGenerationPanel(), &DialogMeshGeneration::signalCancel, &w, &M::slotSetIdle); }},
        {"ortho panel Ok", [](M& w) { return wiringLinked(w.orthoPhotoPanel(), &DialogOrthoPhoto::signalConfigSelected, &w, &M::slotSketchFromProjectionConfigured); }},
        {"intersection panel Ok", [](M& w) { return wiringLinked(w.modelIntersectionPanel(), &DialogModelIntersection::signalConfigSelected, &w, &M::slotSketchFromIntersectionConfigured); }},
        {"height-field panel Ok", [](M& w) { return wiringLinked(w.heightFieldPanel(), &DialogHeightField::signalConfigSelected, &w, &M::slotComputeHeightField); }},
        {"mesh panel Ok", [](M& w) { return wiringLinked(w.meshGenerationPanel(), &DialogMeshGeneration::signalConfigSelected, &w, &M::slotGenerateDenseReconstruction); }},
        // Settings, progress and focus.
        {"settings restart", [](M& w) { return wiringLinked(w.settingsDialog(), &SettingsConfigDialog::signalRestartRequested, &w, &M::slotRestartApplication); }},
        {"settings changed", [](M& w) { return wiringLinked(w.settingsDialog(), &SettingsConfigDialog::signalSettingsChanged, &w, &M::slotSettingsChanged); }},
        {"progress status", [](M& w) { return wiringLinked(&w.progressBar(), &ProgressBar::signalSetStatus, &w, &M::slotProgressBarSetStatus); }},
        {"focus", [](M& w) { return wiringLinked(qApp, &QApplication::focusChanged, &w, &M::slotFocusChanged); }},
    };
    for (const WiringRow& row : rows) {
        // Adds the row's name to a failure below; without it each failure would point at the same
        // line.
        SCOPED_TRACE(row.row);
        // An expectation, not an assertion, so one broken link does not hide the others: the loop
        // goes on and reports each failing row.
        EXPECT_TRUE(row.linked(w));
    }
}

// The rows whose targets are connection bodies: each of the four view toggles redraws
// through the view-change handler (whatever the toggled state), Help > Support and User
// Manual open their support pages through the URL opener, and File > Quit asks the window to
// close.
TEST(MainWindowWiring, ConnectionBodiesRunWhenTriggered)
{
    MainWindowRun run;
    MainWindow& w = *run.window;
    // The window must be on screen here, because the last check of this test is that a refused
    // close leaves it visible.
    ASSERT_TRUE(run.show());

    // The view-change handler reads every toggle: a silent check of the scan positions shows
    // whether it ran after another toggle.
    for (QAction* action : {w.mp_actionViewShowScanPositions, w.mp_actionViewShowCoordSystem,
                            w.mp_actionViewInspect, w.mp_actionViewBackfaceCulling}) {
        SCOPED_TRACE(action->objectName().toStdString());
        // Both values are needed. If the display already holds 3, a pass that expects 3 would
        // succeed even if the handler never ran; the next pass expects 0 and can succeed only if
        // it did.
        for (const bool scanPositions : {true, false}) {
            {
                // With signals blocked, setChecked changes the check state but emits no toggled
                // signal, so the viewer keeps its old display value. The inner braces end the
                // block before the toggle under test; otherwise the scan-position action's own
                // signal would be swallowed too.
                const QSignalBlocker quiet(w.mp_actionViewShowScanPositions);
                w.mp_actionViewShowScanPositions->setChecked(scanPositions);
            }
            if (action == w.mp_actionViewShowScanPositions) {
                // Here the action under test is the one just set, so the toggle reverses it. Set
                // to true, it becomes unchecked and 0 is expected; set to false, it becomes
                // checked and 3 is expected.
                action->toggle();
                EXPECT_EQ(w.appViewer()->m_scanPositionDisplay.first, action->isChecked() ? 3 : 0);
            } else {
                // Toggling a different action must make the handler read the scan-position check
                // again. With that check silently set to true the display becomes 3, and with
                // false it becomes 0, whichever way this action itself has flipped.
                action->toggle();
                EXPECT_EQ(w.appViewer()->m_scanPositionDisplay.first, scanPositions ? 3 : 0);
                // Puts the action back to its earlier state, so the second pass and the following
                // actions start from the same settings.
                action->toggle();
            }
        }
    }
    {
        // The same method applied to another setting: the coordinate system is unchecked silently,
        // so only a later run of the handler can pass the new state on.
        const QSignalBlocker quiet(w.mp_actionViewShowCoordSystem);
        w.mp_actionViewShowCoordSystem->setChecked(false);
    }
    // An unrelated toggle serves as the trigger, which shows that the handler reads all the
    // settings and not just the one that changed.
    w.mp_actionViewBackfaceCulling->toggle();
    EXPECT_FALSE(w.showCoordSystem()) << "the coordinate-system check was read again";

    QList<QUrl> opened;
    // The hook is set on the class, not on this window, and its lambda refers to the local list.
    // It must therefore be removed before the list goes out of scope.
    MainWindow::setUrlOpenerHook([&opened](const QUrl& url) {
        opened << url;
        return false;   // no browser: nothing is reported
    });
    // trigger runs the connected code before it returns, so the order of these two calls fixes the
    // order of the recorded addresses: support first, manual second.
    w.mp_actionHelpSupport->trigger();
    w.mp_actionHelpUserManual->trigger();
    // Cleared before the size assertion, because a failing ASSERT leaves the test at once and
    // would skip any cleanup placed after it.
    MainWindow::setUrlOpenerHook(nullptr);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], MainWindow::supportPageUrl("contact"));
    EXPECT_EQ(opened[1], MainWindow::supportPageUrl("user-manual"));
    // The comparisons above use the window's own address builder, so a mistake inside it would
    // appear on both sides. Reading the topic and the scheme directly checks the address itself.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("topic"), "contact");
    EXPECT_EQ(QUrlQuery(opened[1]).queryItemValue("topic"), "user-manual");
    EXPECT_EQ(opened[0].scheme(), "https");

    WiringCloseCatcher catcher;
    // Installed just before the quit action, so that only close requests from this step are
    // counted.
    w.installEventFilter(&catcher);
    w.mp_actionFileQuit->trigger();
    // Removed again so that later close requests reach the window normally.
    w.removeEventFilter(&catcher);
    // Exactly one request is expected: zero would mean the action is not wired to close, and two
    // that it is wired twice.
    EXPECT_EQ(catcher.closes, 1);
    EXPECT_TRUE(w.isVisible());
}

// Side-panel rows (made by the panel's rebuild) reach their slots; hovering a coordinate
// plane's "Use" shows the plane turned by the project's frame as the candidate.
TEST(MainWindowWiring, SidePanelRowsAndTheCandidatePlane)
{
    // Declared before the window run, so it is destroyed after it: the folder holding the project
    // file is still there while the window is torn down.
    QTemporaryDir dir;
    MainWindowRun run;
    MainWindow& w = *run.window;
    Xol::registerObjectKinds();
    AppData& project = AppData::instance();
    // The steps below need an open project, so the test stops here if it cannot be created.
    ASSERT_TRUE(project.createProject(dir.filePath("rows.tmf")));
    w.slotAddDataObject(w.categoryIndex().surfaces);
    w.slotAddDataObject(w.categoryIndex().views);
    // Rebuilds the side panel after both objects were added. The row and button pointers below are
    // fetched only after this call, since a rebuild makes the rows.
    w.slotUpdateSceneWidget();
    using M = MainWindow;

    DataObject* surfaces = project.data_objects.active_surfaces;
    ASSERT_NE(surfaces, nullptr);
    // The cast gives null both for an object without a row and for a row of another class; the
    // assertion below stops the test before the pointer is used.
    auto* surfaceRow = dynamic_cast<AppDataTreeIdItem*>(surfaces->tree_item);
    ASSERT_NE(surfaceRow, nullptr);
    // Button numbers are positions within the row, and their meaning depends on the kind of
    // object. On a surfaces row, 1 selects the active surface, 2 removes and 3 saves. The first is
    // a two-state button, so its link starts from signalToggled and not from signalClicked.
    EXPECT_TRUE(wiringLinked(surfaceRow->button(1), &QIdPushButton::signalToggled, &w, &M::slotActiveSurfaceSelected));
    EXPECT_TRUE(wiringLinked(surfaceRow->button(2), &QIdPushButton::signalClicked, &w, &M::slotRemoveGenerated));
    EXPECT_TRUE(wiringLinked(surfaceRow->button(3), &QIdPushButton::signalClicked, &w, &M::slotSaveGenerated));
    ASSERT_EQ(project.scene_views.size(), 1);
    auto* viewRow = dynamic_cast<AppDataTreeIdItem*>(project.scene_views.at(0)->tree_item);
    ASSERT_NE(viewRow, nullptr);
    // On a scene-view row, button 1 activates the view and button 4 sets it, whereas on the
    // construction row below button 4 is "Use".
    EXPECT_TRUE(wiringLinked(viewRow->button(1), &QIdPushButton::signalClicked, &w, &M::slotActivateSceneView));
    EXPECT_TRUE(wiringLinked(viewRow->button(4), &QIdPushButton::signalClicked, &w, &M::slotSetSceneView));

    // The first construction is the yz coordinate plane (normal x).
    ASSERT_GE(project.constructions.size(), 3);
    auto* planeRow = dynamic_cast<AppDataTreeIdItem*>(project.constructions.at(0)->tree_item);
    ASSERT_NE(planeRow, nullptr);
    QIdPushButton* use = planeRow->button(4);
    ASSERT_NE(use, nullptr);
    EXPECT_TRUE(wiringLinked(use, &QIdPushButton::signalClicked, &w, &M::slotUseConstruction));
    // Keeps each emitted position and normal, so the size also shows how many times the signal
    // fired: one entry after the first hover, two after the second.
    std::vector<std::pair<Vec3d, Vec3d>> candidate;
    QObject::connect(&w, &MainWindow::signalConstructionPlaneCandidateSelected, &w,
                     [&candidate](Vec3d p, Vec3d n) { candidate.emplace_back(p, n); });
    // Emitting the signal directly stands in for the mouse, so the result does not depend on the
    // pointer's position. The receivers run before emit returns, and the list can be read on the
    // next line.
    emit use->hovered();
    ASSERT_EQ(candidate.size(), 1u);
    // The frame has not been changed yet, so the plane is expected to come through exactly as it
    // is, through the origin with normal x, and the values are compared without a tolerance.
    EXPECT_EQ(candidate[0].first, Vec3d(0, 0, 0));
    EXPECT_EQ(candidate[0].second, Vec3d(1, 0, 0));
    // A frame at (10, 20, 30) turned 90 degrees about z: the plane's normal becomes y.
    project.reference_frame.set_from_axes({10, 20, 30}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(project.reference_frame.is_transformed());
    // The panel is not rebuilt in between: the same button is hovered again, so the frame has to
    // be read at hover time and not when the row was made.
    emit use->hovered();
    ASSERT_EQ(candidate.size(), 2u);
    const Vec3d position = candidate[1].first;
    const Vec3d normal = candidate[1].second;
    // After the transform the values are compared by the length of the difference, with a small
    // tolerance, because the arithmetic may leave rounding errors.
    EXPECT_NEAR((position - Vec3d(10, 20, 30)).norm(), 0.0, 1e-12);
    EXPECT_NEAR((normal - Vec3d(0, 1, 0)).norm(), 0.0, 1e-12);
}

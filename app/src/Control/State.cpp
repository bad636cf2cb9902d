// The tool state's core: the host wiring, the idle state, the camera switch that precedes every
// tool and the enabling slots that request it.
#include "Control/State.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/MeasurementsObject.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/CameraAnimation.h"
#include "Interaction/CameraController.h"
#include "Interaction/CameraModifier.h"
#include "Interaction/CameraModifierImagePlane.h"
#include "Interaction/CameraModifierPositionTarget.h"
#include "Interaction/ObjectSelection.h"
#include "Interaction/RegionGraphView.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/ToolServices.h"
#include "PointCloud/VSARegionGraph.h"
#include "Utils/Logger.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/HudWidget.h"
#include "Widgets/StatusBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <sstream>

namespace Xol {

StateHost::~StateHost() = default;

// Scans the data tree's categories in order and returns the index of the first one whose text in
// column 0 equals name exactly, case included. The result is -1 both when the host has no data
// tree and when nothing matches, so a caller cannot tell the two apart.
int StateHost::categoryIndex(const QString& name) const
{
    // The lookup changes nothing itself, but dataTree() is called through a non-const pointer, so
    // the const of this method is cast away for the call.
    AppDataTree* tree = const_cast<StateHost*>(this)->dataTree();
    if (!tree) return -1;
    // A null category item is passed over but still counted, so the result can be handed to
    // category() again.
    for (int i = 0; i < tree->category_count(); ++i)
        if (AppDataTreeCategoryItem* item = tree->category(i); item && item->text(0) == name) return i;
    return -1;
}

namespace {

// The tool widgets that State listens to: (object name, signal, State slot), in table order.
struct StateToolWidget
{
    const char* name;
    // SIGNAL() and SLOT() yield strings with a one-digit code in front of the signature; link()
    // relies on that when it logs them.
    const char* signal;
    const char* slot;
};

// The table is built on the first call and shared from then on. The three entries on triggered()
// have no off state; the eleven on toggled(bool) are the buttons listed again in
// kStateUncheckOrder, so a new checkable tool needs an entry in both tables and a larger array
// size.
const std::array<StateToolWidget, 14>& stateToolWidgets()
{
    static const std::array<StateToolWidget, 14> widgets{{
        {"mp_actionEditCoordinateSystem", SIGNAL(triggered()), SLOT(slotEnableRefCoordSystemPicker())},
        {"mp_actionEditAddConstructionPlane", SIGNAL(triggered()), SLOT(slotEnableConstructionPlanePicker())},
        {"mp_actionGenerateFloorplan", SIGNAL(triggered()), SLOT(slotEnableFloorplanGeneratorBasePlane())},
        {"mp_b_point_add", SIGNAL(toggled(bool)), SLOT(slotEnableScenePointDefine(bool))},
        {"mp_b_surface_add", SIGNAL(toggled(bool)), SLOT(slotEnableSurfaceAdding(bool))},
        {"mp_b_move_vertex", SIGNAL(toggled(bool)), SLOT(slotEnableNodeCorrect(bool))},
        {"mp_b_edge_split", SIGNAL(toggled(bool)), SLOT(slotEnableEdgeSplit(bool))},
        {"mp_b_extrude_perpendicular", SIGNAL(toggled(bool)), SLOT(slotEnableBoundaryExtrusion(bool))},
        {"mp_b_modeling_elements", SIGNAL(toggled(bool)), SLOT(slotEnableModelingElements(bool))},
        {"mp_b_intersect_surface", SIGNAL(toggled(bool)), SLOT(slotEnableSurfaceIntersection(bool))},
        {"mp_b_compute_sketch_from_selected_faces", SIGNAL(toggled(bool)),
         SLOT(slotEnableFloorplanGeneratorPolygonProjection(bool))},
        {"mp_b_compute_sketch_from_mesh", SIGNAL(toggled(bool)), SLOT(slotEnableFloorplanGeneratorMeshIntersection(bool))},
        {"mp_b_compute_sketch_from_pointcloud", SIGNAL(toggled(bool)),
         SLOT(slotEnableFloorplanGeneratorPointProjection(bool))},
        {"mp_b_measurements", SIGNAL(toggled(bool)), SLOT(slotEnableMeasurements(bool))},
    }};
    return widgets;
}

// The checkable tool buttons in the order going idle unchecks them.
constexpr std::array<const char*, 11> kStateUncheckOrder{
    "mp_b_surface_add", "mp_b_measurements", "mp_b_point_add", "mp_b_compute_sketch_from_selected_faces",
    "mp_b_compute_sketch_from_mesh", "mp_b_compute_sketch_from_pointcloud", "mp_b_move_vertex", "mp_b_edge_split",
    "mp_b_extrude_perpendicular", "mp_b_modeling_elements", "mp_b_intersect_surface"};

// Upper bound for one nested wait on a flight. A switch flight takes 800 ms, so for such a flight
// the bound only matters when its finish signal does not arrive.
constexpr int kStateFlightWaitMs = 10000;
constexpr int kStateSwitchFlightMs = 800;

}  // namespace

State::State() = default;

State::~State() = default;

// Created on the first call and destroyed at program exit, so it can outlive a window. That is why
// a window that goes has to be taken out with detachHost.
State& State::instance()
{
    static State state;
    return state;
}

const std::array<const char*, 14>& State::toolWidgetNames()
{
    static const std::array<const char*, 14> names = [] {
        std::array<const char*, 14> out{};
        // Only the pointers to the string literals are copied. Both arrays hold 14 entries, and
        // the index is shared, so the two sizes have to change together.
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = stateToolWidgets()[i].name;
        return out;
    }();
    return names;
}

// A different earlier host is detached first, while mp_mainWindow still points to it, because
// undoing its connections looks its widgets up through that pointer. Null is accepted and leaves
// the state without a host. No tool widget is connected here; that happens when setIdleInternal
// runs.
void State::setHost(StateHost* host)
{
    if (mp_mainWindow && mp_mainWindow != host) detachHost(mp_mainWindow);
    mp_mainWindow = host;
    mp_viewer = host ? host->viewerObject() : nullptr;
    m_formCache.clear();
    m_failedConnections = 0;
    m_idle = false;
}

// A null host, or one that is not the current one, is ignored, so a late call from a replaced
// window cannot unwire its successor.
void State::detachHost(StateHost* host)
{
    if (!host || host != mp_mainWindow) return;
    // Removes whatever is connected to the signal, including a creator that was waiting for the
    // camera, so nothing starts a tool for the window that goes.
    disconnect(this, &State::signalCameraSwitchComplete, nullptr, nullptr);
    if (m_pendingSwitch) disconnect(m_pendingSwitch);
    m_pendingSwitch = {};
    m_latestTarget.reset();
    // Has to come before mp_mainWindow is cleared: formObject finds nothing without a host, and
    // the old widgets would stay connected.
    connectToolWidgets(false);
    // The window deletes its own current tool; the graph view goes with the window's project.
    mp_mainWindow = nullptr;
    mp_viewer = nullptr;
    m_formCache.clear();
    m_graphView.reset();
    m_idle = false;
}

// A kind outside 0 to InjectedToolCount - 1 is ignored. Passing an empty factory takes the tool
// away again, since createInjected tests the factory before calling it.
void State::setToolFactory(InjectedTool tool, ToolFactory factory)
{
    if (tool >= 0 && tool < InjectedToolCount) m_factories[std::size_t(tool)] = std::move(factory);
}

// Looks in the cache first and then searches the host's children recursively. A miss is not
// cached, so a widget created later is still found. The cache holds QPointers: when a cached
// widget has been deleted its entry reads as null, is skipped, and the name is searched again.
QObject* State::formObject(const char* name)
{
    if (!mp_mainWindow || !mp_mainWindow->hostObject()) return nullptr;
    const QString key = QString::fromLatin1(name);
    for (const auto& [cachedName, object] : m_formCache)
        if (cachedName == key && object) return object;
    QObject* found = mp_mainWindow->hostObject()->findChild<QObject*>(key);
    if (found) m_formCache.emplace_back(key, found);
    return found;
}

// Null comes back both for a missing object and for one of another type, so callers of these three
// lookups have to test the result.
QAction* State::action(const char* name) { return qobject_cast<QAction*>(formObject(name)); }

QAbstractButton* State::button(const char* name) { return qobject_cast<QAbstractButton*>(formObject(name)); }

QMenu* State::menu(const char* name) { return qobject_cast<QMenu*>(formObject(name)); }

// Connections made from strings are checked only at run time, so a misspelt signal or slot shows
// up here and not when compiling. A null sender or receiver counts as a failure too.
bool State::link(QObject* sender, const char* signal, QObject* receiver, const char* method, Qt::ConnectionType type)
{
    if (sender && receiver && QObject::connect(sender, signal, receiver, method, type)) return true;
    ++m_failedConnections;
    // The + 1 skips the digit that SIGNAL() and SLOT() put in front: "2toggled(bool)" is logged as
    // "toggled(bool)".
    LOG_WARNING("State: could not connect {} to {}", signal ? signal + 1 : "", method ? method + 1 : "");
    return false;
}

// Connects or disconnects the whole table. A widget the window does not have is skipped without
// being counted as a failed connection.
void State::connectToolWidgets(bool connectThem)
{
    for (const StateToolWidget& widget : stateToolWidgets()) {
        QObject* object = formObject(widget.name);
        if (!object) continue;
        // Disconnecting first also when connecting keeps repeated calls from stacking connections;
        // two of them would run the slot twice for one click.
        QObject::disconnect(object, widget.signal, this, widget.slot);
        if (connectThem) link(object, widget.signal, this, widget.slot);
    }
}

// Going idle has unchecked the button whose creator is now running, so it must be checked again.
// Left connected, setChecked(true) would emit toggled(true) into the State slot and request the
// same tool a second time. Other listeners of the button still hear the change. A name outside the
// table leaves the button as it was.
void State::checkToolButton(const char* name)
{
    QAbstractButton* b = button(name);
    if (!b) return;
    for (const StateToolWidget& widget : stateToolWidgets()) {
        if (qstrcmp(widget.name, name) != 0) continue;
        QObject::disconnect(b, widget.signal, this, widget.slot);
        b->setChecked(true);
        link(b, widget.signal, this, widget.slot);
    }
}

// Takes ownership of tool: without a window it is deleted at once, otherwise the window holds it
// until the next replacement.
void State::installTool(InteractionBase* tool)
{
    if (!mp_mainWindow) {
        delete tool;
        return;
    }
    InteractionBase* previous = mp_mainWindow->currentTool();
    // Installing the current tool again must do nothing, or the delete below would destroy the
    // tool just stored.
    if (previous == tool) return;
    // The window never sees the old tool again before it goes.
    mp_mainWindow->storeCurrentTool(tool);
    delete previous;
}

// ---------------------------------------------------------------------------------------
// Flags and refreshes

void State::slotRefreshToolButtons()
{
    if (!mp_mainWindow) return;
    slotUpdateButtonEnable();
    // The enable rules may have disabled the current tool's button; a checked button has to stay
    // enabled, as unchecking it is how the user leaves the tool.
    for (const char* name : kStateUncheckOrder)
        if (QAbstractButton* b = button(name); b && b->isChecked()) b->setEnabled(true);
}

// Covers surface elements and scene points; measurements are not touched. The dynamic casts give
// null when there is no active object of that type, and that kind is then skipped.
void State::clearSelectionHighlights()
{
    DataObjects& objects = AppData::instance().data_objects;
    if (auto* surfaces = dynamic_cast<SurfaceElementObject*>(objects.active_surfaces))
        surfaces->elements.set_all_state_bit2(false);
    if (auto* points = dynamic_cast<ScenePointObject*>(objects.active_scene_points)) points->points.set_all_selected(false);
}

// The first three arguments choose which kinds are touched, the last the value they get; a kind
// passed as false keeps its flags. The stored flag is the inverse of pickable, hence the negation.
// For example (false, true, true, false) makes points and measurements unpickable and leaves
// surfaces alone.
void State::setModelPickable(bool surfaces, bool points, bool measurements, bool pickable)
{
    DataObjects& objects = AppData::instance().data_objects;
    if (surfaces)
        if (auto* s = dynamic_cast<SurfaceElementObject*>(objects.active_surfaces)) s->elements.set_all_unpickable(!pickable);
    if (points)
        if (auto* p = dynamic_cast<ScenePointObject*>(objects.active_scene_points)) p->points.set_all_unpickable(!pickable);
    if (measurements)
        if (auto* m = dynamic_cast<MeasurementsObject*>(objects.active_measurements))
            m->measurements.set_all_unpickable(!pickable);
}

void State::showActiveModel(bool show)
{
    AppRenderObjects* objects = mp_mainWindow ? mp_mainWindow->renderObjects() : nullptr;
    if (!objects) return;
    for (int kind : {SurfaceElementObjectType, ScenePointObjectType, MeasurementsObjectType})
        objects->set_show_active_object(kind, show);
}

void State::updateOverlay()
{
    // The slot is called by name because the viewer is known here only as a QObject. The result is
    // not checked, so a renamed slot would go unnoticed.
    if (mp_viewer) QMetaObject::invokeMethod(mp_viewer, "slotUpdatePickerRenderObjects");
}

void State::updatePickBuffer()
{
    if (mp_viewer) QMetaObject::invokeMethod(mp_viewer, "slotUpdatePickBuffer");
}

void State::repaint()
{
    // update() only schedules a paint, so several calls in one pass of the event loop end in a
    // single repaint.
    if (QWidget* widget = mp_mainWindow ? mp_mainWindow->viewerWidget() : nullptr) widget->update();
}

// ---------------------------------------------------------------------------------------
// Idle

void State::setIdle(bool animate)
{
    // With animate the idle step hangs on signalCameraSwitchComplete and runs when the orbit
    // modifier is attached; without it, or without a camera, the orbit modifier is attached at
    // once and the idle step runs directly.
    if (!mp_mainWindow) return;
    waitForFlight(kStateFlightWaitMs);
    diag().out(std::string("setIdle. Animate: ") + (animate ? "1" : "0"));
    CameraController* camera = mp_mainWindow->cameraController();
    if (animate && camera) {
        disconnect(this, &State::signalCameraSwitchComplete, nullptr, nullptr);
        // The connection stays after it has fired. Therefore requestTool and this method clear the
        // signal's receivers before they add their own, or an old step would run again on the next
        // switch.
        connect(this, &State::signalCameraSwitchComplete, this, &State::setIdleInternal);
        switchCamera(camera->orbitPointer());
        // The switch handler was connected to signalFinished before the wait's own quit, so the
        // idle step has run by the time the loop ends. If the orbit modifier was attached already,
        // the signal came from inside switchCamera and there is no flight to wait for.
        waitForFlight(kStateFlightWaitMs);
        return;
    }
    disconnect(this, &State::signalCameraSwitchComplete, nullptr, nullptr);
    // A switch still pending after the wait timed out is dropped; otherwise its late finish would
    // attach the old target over the orbit modifier set below.
    if (m_pendingSwitch) disconnect(m_pendingSwitch);
    m_pendingSwitch = {};
    if (camera) camera->observer().setCameraModifier(camera->orbitPointer());
    setIdleInternal();
}

void State::setIdleInternal()
{
    if (!mp_mainWindow) return;
    if (m_switchDepth > 0) {
        // Asked for while a switch is under way (from a tool being replaced): afterwards.
        QMetaObject::invokeMethod(this, &State::setIdleInternal, Qt::QueuedConnection);
        return;
    }
    // From here until the matching decrement a nested request, for instance from a tool's
    // destructor, is queued instead of run in the middle of the teardown.
    ++m_switchDepth;
    StateHost& host = *mp_mainWindow;
    diag().out("State: Idle");
    diag().out("setSlotIdleInternal");
    host.makeContextCurrent();
    host.updateSurfaceEdgeIndex();
    // The pointer goes first, then the tool.
    if (InteractionBase* previous = host.currentTool()) {
        host.storeCurrentTool(nullptr);
        delete previous;
    }
    // Only after the tool is deleted: tools are built with a raw pointer to this view.
    m_graphView.reset();
    AppRenderObjects* objects = host.renderObjects();
    if (objects && objects->mp_extraSplats) {
        // The crop preview stood in for the cloud.
        objects->mp_extraSplats.reset();
        // Done only when there was a preview, so a cloud hidden for another reason is not brought
        // back by going idle.
        objects->set_show_active_object(CloudObjectType, true);
    }
    host.setViewCubeEnabled(true);
    host.raiseViewerWidget(0);
    HudWidget* hud = host.hud();
    if (hud) {
        hud->disable_all();
        hud->reset();
    }
    if (StatusBar* bar = host.statusBar()) bar->remove_infos(true);
    // The widgets are disconnected while the buttons are unchecked below. Otherwise each
    // unchecking would emit toggled(false) into an enabling slot and request another switch. They
    // are connected again before the selection tool is built.
    connectToolWidgets(false);

    DataObjects& data = AppData::instance().data_objects;
    data.setActiveDataObject(Sketch2DObjectType, QString(), false);
    data.setActiveDataObject(FloorPlanObjectType, QString(), false);
    data.setActiveDataObject(TexturedMeshObjectType, QString(), false);
    data.setActiveDataObject(MeshObjectType, QString(), true);
    m_idle = true;
    // These three blocks undo what the last tool did to the model, such as the unpickable flags
    // from setModelPickable. They leave state_bit2 of the surfaces and the selected flag of the
    // points alone; clearSelectionHighlights is the method that resets those.
    if (auto* surfaces = dynamic_cast<SurfaceElementObject*>(data.active_surfaces)) {
        surfaces->elements.set_all_enabled(true);
        surfaces->elements.set_all_unpickable(false);
        surfaces->elements.set_all_state_bit1(false);
    }
    if (auto* points = dynamic_cast<ScenePointObject*>(data.active_scene_points)) {
        points->points.set_all_enabled(true);
        points->points.set_all_unpickable(false);
        points->points.set_all_highlighted(false);
    }
    if (auto* measurements = dynamic_cast<MeasurementsObject*>(data.active_measurements)) {
        measurements->measurements.set_all_enabled(true);
        measurements->measurements.set_all_unpickable(false);
        measurements->measurements.set_all_highlighted(false);
    }
    for (const char* name : kStateUncheckOrder)
        if (QAbstractButton* b = button(name); b && b->isChecked()) b->setChecked(false);
    host.clearToolOverlay();
    // Reverses the hiding done by tools that start with the HideModel flag.
    showActiveModel(true);
    if (objects) {
        objects->mp_shownTexturedMesh = nullptr;
        objects->mp_shownMesh = nullptr;
        objects->mp_shownSketch = nullptr;
        objects->mp_highlightedSketch = nullptr;
    }
    // Takes back the status 4 that the construction-plane creator sets.
    host.setSplatHighlightStatus(0);
    connectToolWidgets(true);

    CameraController* camera = host.cameraController();
    // Idle has a tool of its own, the object selection, so a creator run after this step replaces
    // a current tool and not an empty slot. Without a camera it is given a null view state.
    auto* selection = new ObjectSelection(camera ? camera->observer().viewState() : nullptr, host.colorPicking(),
                                          host.surfacePicking(), host.toolPanel());
    installTool(selection);
    if (mp_viewer) link(selection, SIGNAL(signalChanged()), mp_viewer, SLOT(slotUpdatePickerRenderObjects()));
    connect(selection, &ObjectSelection::signalSelectionChanged, this, &State::slotUpdateButtonEnable);
    link(selection, SIGNAL(signalSelectionChanged()), host.hostObject(), SLOT(slotSelectionChanged()));
    addIdleButtons();
    // Lowered before the refreshes, so a request for idle that comes out of one of them is run
    // directly and not queued.
    --m_switchDepth;

    host.viewChanged(false);
    updatePickBuffer();
    slotUpdateButtonEnable();
    repaint();
    if (QWidget* widget = host.viewerWidget()) widget->setFocus(Qt::OtherFocusReason);
}

void State::addIdleButtons()
{
    // The window is used without a test; setIdleInternal, the caller, has already made sure there
    // is one.
    HudWidget* hud = mp_mainWindow->hud();
    if (!hud) return;
    QObject* window = mp_mainWindow->hostObject();
    // Queued: the handlers may reset the HUD, which must not delete a button inside its own
    // click.
    link(hud->button_flip_orientation(), SIGNAL(toggled(bool)), window,
         SLOT(slotFlipOrientationSelectedSurfaceElement()), Qt::QueuedConnection);
    link(hud->button_compute_height_field(), SIGNAL(clicked()), window, SLOT(slotConfigureHeightField()),
         Qt::QueuedConnection);
    // The one idle button handled by State itself, because it starts a tool; the other three go to
    // the window.
    link(hud->button_modeling_stairs(), SIGNAL(clicked()), this, SLOT(slotModelingStairs()), Qt::QueuedConnection);
    link(hud->button_delete_objects(), SIGNAL(clicked()), window, SLOT(slotDeleteSelectedElements()),
         Qt::QueuedConnection);
    hud->show_over_parent();
}

// ---------------------------------------------------------------------------------------
// Camera switch

void State::waitForFlight(int timeoutMs)
{
    // Returns at once when nothing flies or when a wait is already running further up the stack,
    // so the waits do not nest. After a timeout the flight may still be in progress, and callers
    // have to cope with that.
    CameraController* camera = mp_mainWindow ? mp_mainWindow->cameraController() : nullptr;
    if (!camera || !camera->animator().inProgress() || m_inWait) return;
    // User input waits with the flight: no tool or button acts on a switch half done.
    m_inWait = true;
    QEventLoop loop;
    // The timer and the finish signal both end in quit(), so whichever comes first ends the wait.
    // Both are bound to the local loop and go with it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    connect(&camera->animator(), &CameraAnimator::signalFinished, &loop, &QEventLoop::quit);
    // Tested again after connecting: a flight that ended before that would not signal any more,
    // and the loop would run for the whole timeout. Input events are held back, not discarded, and
    // are delivered after the loop.
    if (camera->animator().inProgress()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_inWait = false;
}

void State::switchCamera(std::shared_ptr<CameraModifierBase> target)
{
    // Waits out a running flight, then attaches the target directly or flies to it. The signal may
    // therefore be emitted before this method returns, and whoever listens must be connected
    // before calling it.
    CameraController* camera = mp_mainWindow ? mp_mainWindow->cameraController() : nullptr;
    if (!camera || !target) return;
    // Stored before the wait so that a later call can overwrite it. Example: a call with A waits
    // here, a call with B arrives from the event loop, stores B and returns; the first call then
    // resumes and goes on with B.
    m_latestTarget = target;
    if (m_inWait) return;  // the running switch goes on with the latest target
    waitForFlight(kStateFlightWaitMs);
    target = m_latestTarget;
    m_latestTarget.reset();
    // After a timed-out wait the earlier switch can still be pending. Dropping it ensures that
    // only the new target is attached when a flight ends.
    if (m_pendingSwitch) disconnect(m_pendingSwitch);
    m_pendingSwitch = {};

    SceneObserver& observer = camera->observer();
    const std::shared_ptr<CameraModifierBase> current = observer.cameraModifier();
    // Pointers are compared, not poses. With the orbit modifier already attached, a requested
    // creator runs right here, inside the emit.
    if (target == current) {
        diag().out("Switch Animation Complete");
        emit signalCameraSwitchComplete();
        return;
    }
    std::ostringstream line;
    Vec3d p, t, d, r;
    if (current && dynamic_cast<CameraModifierImagePlane*>(current.get()))
        line << "Switch animation. Start: image plane. End: ";
    else if (current && dynamic_cast<CameraModifierPositionTarget*>(current.get()))
        line << "Switch animation. Start: 3D. End: ";
    else
        line << "Switch animation. Start: extern. End: ";
    if (!current || !modifierPose(*current, p, t, d, r)) {
        // No pose to start from: the goal is attached at once.
        observer.setCameraModifier(target);
        diag().out(line.str());
        emit signalCameraSwitchComplete();
        return;
    }
    const CameraAnimationState start(p, t, d, r);
    Vec3d gp, gt, gd, gr;
    if (dynamic_cast<CameraModifierImagePlane*>(target.get())) {
        line << "image plane";
        modifierPose(*target, gp, gt, gd, gr);
    } else if (dynamic_cast<CameraModifierPositionTarget*>(target.get())) {
        line << "3D";
        modifierPose(*target, gp, gt, gd, gr);
    } else {
        // For a target of neither known type no goal pose is read; the animation still runs from
        // the start pose to itself and then attaches the target.
        LOG_ERROR("undifined. This should not happen");
        // The goal is the start: the flight only hands over to target.
        gp = p, gt = t, gd = d, gr = r;
    }
    diag().out(line.str());
    const CameraAnimationState goal(gp, gt, gd, gr);
    // The external modifier steers the view during the flight. It gets the start pose at once, so
    // the picture does not jump when it takes over.
    observer.setCameraModifier(camera->externPointer());
    camera->externModifier().setPose(start.position, start.viewDirection(), start.rightVector());
    // target is captured by value, which keeps the modifier alive until the flight ends or the
    // connection is dropped.
    m_pendingSwitch = connect(&camera->animator(), &CameraAnimator::signalFinished, this, [this, target] {
        // The handler removes itself before it emits: signalFinished also ends other flights, and
        // a creator run by the emit may begin a new switch, which must find m_pendingSwitch empty.
        if (m_pendingSwitch) disconnect(m_pendingSwitch);
        m_pendingSwitch = {};
        CameraController* controller = mp_mainWindow ? mp_mainWindow->cameraController() : nullptr;
        if (!controller) return;
        controller->observer().setCameraModifier(target);
        emit signalCameraSwitchComplete();
    });
    CameraAnimationPath path;
    path.start = start;
    path.goal = goal;
    path.duration = kStateSwitchFlightMs;
    // Started last, when the finish handler is in place.
    camera->animator().slotFly(path);
}

// The creator is connected to the switch signal and runs directly inside its emit, after the orbit
// modifier is attached. Clearing the receivers first means that an earlier request is replaced,
// not run as well. Without a window or during a flight the request is dropped and not remembered.
void State::requestTool(std::function<void()> creator)
{
    CameraController* camera = mp_mainWindow ? mp_mainWindow->cameraController() : nullptr;
    if (!mp_mainWindow) return;
    if (camera && camera->animator().inProgress()) return;
    disconnect(this, &State::signalCameraSwitchComplete, nullptr, nullptr);
    connect(this, &State::signalCameraSwitchComplete, this, std::move(creator), Qt::DirectConnection);
    if (camera)
        switchCamera(camera->orbitPointer());
    else
        emit signalCameraSwitchComplete();
}

// ---------------------------------------------------------------------------------------
// Enabling slots

void State::slotEnableDataCrop(bool on)
{
    // on is captured by value because the creator can run long after this slot has returned.
    requestTool([this, on] { enableDataCrop(on); });
}

void State::slotEnableSurfaceAdding(bool on)
{
    // requestTool makes the same test; it is repeated here so that a dropped request leaves no
    // line in the diagnostics.
    CameraController* camera = mp_mainWindow ? mp_mainWindow->cameraController() : nullptr;
    if (camera && camera->animator().inProgress()) return;
    diag().out("slotEnableSurfaceAdding");
    requestTool([this, on] { enableSurfaceAdding(on); });
}

void State::slotEnableScenePointDefine(bool on)
{
    // A button being unchecked arrives here with on false. It takes the same way through the orbit
    // view, and the creator then goes idle without building a tool.
    requestTool([this, on] { enableScenePointDefine(on); });
}

void State::slotEnableNodeCorrect(bool on)
{
    requestTool([this, on] { enableNodeCorrect(on); });
}

void State::slotEnableEdgeSplit(bool on)
{
    requestTool([this, on] { enableEdgeSplit(on); });
}

void State::slotEnableBoundaryExtrusion(bool on)
{
    requestTool([this, on] { enableBoundaryExtrusion(on); });
}

void State::slotEnableSurfaceIntersection(bool on)
{
    requestTool([this, on] { enableSurfaceIntersection(on); });
}

void State::slotEnableModelingElements(bool on)
{
    requestTool([this, on] { enableModelingElements(on); });
}

void State::slotModelingStairs()
{
    // Reached from the idle HUD's stairs button and not from the widget table, so
    // connectToolWidgets has no part in it.
    requestTool([this] { enableModelingStairs(); });
}

void State::slotEnableRefCoordSystemPicker()
{
    requestTool([this] { enableRefCoordSystemPicker(); });
}

void State::slotEnableConstructionPlanePicker()
{
    requestTool([this] { enableConstructionPlanePicker(); });
}

void State::slotEnableAddClipplanes()
{
    requestTool([this] { enableAddClipplanes(); });
}

void State::slotEnableCleanup()
{
    requestTool([this] { enableCleanup(); });
}

void State::slotEnableFloorplanGeneratorPolygonProjection(bool _val)
{
    requestTool([this, _val] { enableFloorplanGeneratorPolygonProjection(_val); });
}

void State::slotEnableFloorplanGeneratorMeshIntersection(bool on)
{
    requestTool([this, on] { enableFloorplanGeneratorMeshIntersection(on); });
}

void State::slotEnableFloorplanGeneratorPointProjection(bool _val)
{
    requestTool([this, _val] { enableFloorplanGeneratorPointProjection(_val); });
}

void State::slotEnableFloorplanGeneratorBasePlane()
{
    requestTool([this] { enableFloorplanGeneratorBasePlane(); });
}

void State::slotEnableMeasurements(bool _val)
{
    requestTool([this, _val] { enableMeasurements(_val); });
}

}  // namespace Xol

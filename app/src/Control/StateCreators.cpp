// The tool creators: each goes through the idle state, checks its precondition, installs its
// tool, wires it to the window, the viewer and the HUD, and refreshes.
#include "Control/State.h"

#include "CloudObject/AppDataCleanupInterface.h"
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/ClipPlanesAsset.h"
#include "Data/CleanupAssets.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "Interaction/CameraController.h"
#include "Interaction/Cleanup.h"
#include "Interaction/ClipPlanePicker.h"
#include "Interaction/ConstructionPlanePicker.h"
#include "Interaction/DataCrop.h"
#include "Interaction/DataCropPreview.h"
#include "Interaction/MeasurementRuler.h"
#include "Interaction/ModelingIntersect.h"
#include "Interaction/ModelingNodeCorrect.h"
#include "Interaction/ModelingPolygonDefine.h"
#include "Interaction/ModelingScenePointDefine.h"
#include "Interaction/ModelingSplitEdge.h"
#include "Interaction/RefCoordSystemPicker.h"
#include "Interaction/RegionGraphView.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/ToolServices.h"
#include "OpenGL/SplatRenderObject.h"
#include "PointCloud/VSARegionGraph.h"
#include "Processing/ScanImport.h"
#include "Utils/Logger.h"
#include "Widgets/AppRenderObjects.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/StatusBar.h"

#include <QAbstractButton>

namespace Xol {

namespace {

// Null when there is no active surface object or the active object is of another type.
SurfaceElementObject* stateActiveSurfaces()
{
    return dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
}

// Indexed by InjectedTool, so the order must follow that enum; a new kind added without a name
// would get a null entry. The names are used in the warning of createInjected.
const char* const kStateInjectedNames[State::InjectedToolCount] = {
    "Extrude", "Elements", "Modeling Stairs", "Generate Floorplan", "Surface Intersection", "Point Projection",
    "Project Surface"};

// How a creator runs besides building its tool: the steps in the order startTool takes them.
enum StateToolFlag : unsigned {
    // going idle and the preconditions
    ClearFirst = 1u << 0,           // the selection highlights are cleared before going idle
    // For the stairs creator: when its tool does not start, startTool catches up on the idle step.
    NoIdleFirst = 1u << 1,          // idle only when the tool does not start
    NeedsSurfaces = 1u << 2,        // active surface elements
    // Implies NeedsSurfaces, as the count can only be taken from an active surface object.
    NeedsTwoElements = 1u << 3,     // more than one active surface element
    // points and graph stay null in this context, so a tool started with this flag must not count
    // on them.
    PlainContext = 1u << 4,         // the context without the active cloud (which is then not needed)
    // Without the flag the creator ends right after the idle step, which has already updated the
    // buttons, the pick buffer and the view.
    RefreshUnstarted = 1u << 5,     // a tool that does not start still refreshes (else the creator returns)
    // once the tool is installed
    Snap = 1u << 6,                 // the window's snap vertices, before the tool's own set-up
    NoConstructionPair = 1u << 7,   // the construction-plane signals are not wired to the constraint slots
    NoHover = 1u << 8,              // the HUD's button hover is not wired
    UserLabels = 1u << 9,           // the user-label list with its new-item bar
    PointsUnpickable = 1u << 10,    // scene points and measurements cannot be picked
    // Covers what PointsUnpickable covers, so one of the two is enough.
    ModelUnpickable = 1u << 11,     // surfaces, scene points and measurements cannot be picked
    HideModel = 1u << 12,           // the active model is hidden while the tool is current
    // the refreshes, around the button enable rules that always run
    RefreshClear = 1u << 13,        // the selection highlights are cleared
    // For a tool that works on the selected surfaces, which RefreshClear would deselect.
    RefreshDeselectPoints = 1u << 14,  // only the active scene points are deselected
    RefreshOverlay = 1u << 15,      // the tool overlay is rebuilt
    // The entry must name a button for this flag.
    KeepButton = 1u << 16,          // (after the rules) the started tool's button stays usable to leave it
    RefreshPickBuffer = 1u << 17,   // the viewer's pick buffer is rebuilt
    RefreshOnlyStarted = 1u << 18,  // pick buffer and repaint only when the tool started
};

// The tools that edit the active model's boundaries.
constexpr unsigned kBoundaryEditTool =
    NeedsSurfaces | RefreshUnstarted | Snap | PointsUnpickable | RefreshClear | RefreshOverlay | RefreshPickBuffer;

// The tools built over the active cloud from the common context.
template <class Tool>
InteractionBase* newCloudTool(const State::ToolContext& c)
{
    // The pointers are raw: the points belong to the active cloud and the graph view to State, and
    // both must outlast the tool. Tool has to offer a constructor with exactly this argument
    // order.
    return new Tool(c.view, c.points, c.graph, c.picking, c.panel);
}

template <class Tool>
InteractionBase* newSurfaceTool(const State::ToolContext& c)
{
    // As newCloudTool, with the surface picking added before the panel.
    return new Tool(c.view, c.points, c.graph, c.picking, c.surfacePicking, c.panel);
}

// A set-up that hands the tool the active surface elements through its member function.
template <class Tool>
void passElementsTo(InteractionBase* tool, void (Tool::*take)(const SurfaceElementMap*),
                    const SurfaceElementMap* elements)
{
    (static_cast<Tool*>(tool)->*take)(elements);
}

// Turns a member function into a set-up step; the tool class is deduced from the member pointer.
// The cast behind it is not checked at run time, so an entry's make and setup have to name the
// same tool class. The elements pointer is non-null only if the entry asks for surfaces, as
// kBoundaryEditTool does.
template <auto TakeElements>
bool passElements(InteractionBase* tool, const State::ToolContext& c)
{
    passElementsTo(tool, TakeElements, c.elements);
    return true;
}

}  // namespace

// Collects what the host and the project offer at this moment. points and graph are left null;
// activeCloudContext fills them. Without a host the whole context stays null.
State::ToolContext State::toolContext()
{
    ToolContext context;
    if (!mp_mainWindow) return context;
    StateHost& host = *mp_mainWindow;
    CameraController* camera = host.cameraController();
    context.view = camera ? camera->observer().viewState() : nullptr;
    context.picking = host.colorPicking();
    context.surfacePicking = host.surfacePicking();
    SurfaceElementObject* surfaces = stateActiveSurfaces();
    // Points into the active surface object and is valid only as long as that object lives and is
    // not replaced.
    context.elements = surfaces ? &surfaces->elements : nullptr;
    context.frame = &AppData::instance().reference_frame;
    context.panel = host.toolPanel();
    context.hud = host.hud();
    context.project = &AppData::instance();
    return context;
}

// Overwrites the whole context first. On false the host's parts are filled in but points and graph
// are null. A cloud with zero points is treated like no cloud.
bool State::activeCloudContext(ToolContext& context)
{
    context = toolContext();
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    DrawableSplatData* splats = cloud ? cloud->get_splat_data() : nullptr;
    if (!splats || splats->points.size() == 0) {
        LOG_WARNING("State: no active point cloud");
        return false;
    }
    context.points = &splats->points;
    // Replacing the view destroys the one before it, so no tool that reads the old one may still
    // be current. The idle step sees to that: it deletes the tool and then resets the view.
    m_graphView = std::make_unique<RegionGraphViewT<VSARegionGraph>>(splats->region_graph());
    context.graph = m_graphView.get();
    return true;
}

// tool must be a valid kind, as it indexes the array unchecked. A factory that returns null is
// reported the same way as a missing one, and the caller owns what is returned.
InteractionBase* State::createInjected(InjectedTool tool, const ToolContext& context, const char* name)
{
    const ToolFactory& factory = m_factories[std::size_t(tool)];
    InteractionBase* created = factory ? factory(context) : nullptr;
    if (!created) LOG_WARNING("State: the tool '{}' is not available", name);
    return created;
}

// Connects two signals of the window to the tool. Signatures are matched as text, so the Xol::
// prefixes must be spelt as in the declarations. A tool without these two slots needs
// NoConstructionPair, or two failed connections are counted at its start.
void State::linkConstructionPair(InteractionBase* tool)
{
    QObject* window = mp_mainWindow->hostObject();
    link(window, SIGNAL(signalConstructionPlaneSelected(Xol::Vec3d, Xol::Vec3d)), tool,
         SLOT(slotAddConstructionConstraint(Xol::Vec3d, Xol::Vec3d)));
    link(window, SIGNAL(signalConstructionPlaneCandidateSelected(Xol::Vec3d, Xol::Vec3d)), tool,
         SLOT(slotSetConstructionConstraintCandidate(Xol::Vec3d, Xol::Vec3d)));
}

void State::linkOverlay(InteractionBase* tool)
{
    if (mp_viewer) link(tool, SIGNAL(signalChanged()), mp_viewer, SLOT(slotUpdatePickerRenderObjects()));
}

void State::linkHover(InteractionBase* tool)
{
    // Skipped without a HUD, so no failure is counted in that case.
    if (HudWidget* hud = mp_mainWindow->hud())
        link(hud, SIGNAL(signalButtonHover()), tool, SLOT(slotInvalidateMousePosition()));
}

// The list is filled only when the project has active user labels, but the request for a new item
// is connected either way, so a first label can still be asked for.
void State::linkUserLabels(bool withNewItemBar)
{
    HudWidget* hud = mp_mainWindow->hud();
    if (!hud) return;
    HudMultiSelectWidget* list = hud->user_labels_widget();
    if (auto* labels = dynamic_cast<UserLabelObject*>(AppData::instance().data_objects.active_user_labels)) {
        hud->update_user_labels(labels->labels);
        list->set_new_item_bar_visible(withNewItemBar);
    }
    // Direct, so the window has handled the new label when the emit returns.
    link(list, SIGNAL(signalNewItemRequested(QString)), mp_mainWindow->hostObject(), SLOT(slotAddUserLabel(QString)),
         Qt::DirectConnection);
}

// Looks the surfaces up when the signal arrives, so the flag goes to the object active at that
// time, not to the one the tool started with.
void State::markSurfacesModified()
{
    if (SurfaceElementObject* surfaces = stateActiveSurfaces()) surfaces->modified = true;
}

void State::linkViewer(InteractionBase* tool, const char* signal, const char* slot)
{
    if (mp_viewer) link(tool, signal, mp_viewer, slot);
}

// Sends the window's construction-plane signals to projection slots instead of the constraint
// slots. Creators that call this set NoConstructionPair, since the tool takes the planes in this
// form. acceptSlot must accept two Xol::Vec3d.
void State::linkProjectionPlanes(InteractionBase* tool, const char* acceptSlot)
{
    QObject* window = mp_mainWindow->hostObject();
    link(window, SIGNAL(signalConstructionPlaneCandidateSelected(Xol::Vec3d, Xol::Vec3d)), tool,
         SLOT(slotSetProjectionPlaneCandidate(Xol::Vec3d, Xol::Vec3d)));
    link(window, SIGNAL(signalConstructionPlaneSelected(Xol::Vec3d, Xol::Vec3d)), tool,
         SLOT(slotSetProjectionPlane(Xol::Vec3d, Xol::Vec3d)));
    link(tool, SIGNAL(signalAcceptProjection(Xol::Vec3d, Xol::Vec3d)), window, acceptSlot);
}

// One tool creator.
struct State::ToolStart
{
    bool on = true;             // false: idle and the refreshes only
    unsigned flags = 0;         // StateToolFlag bits
    // Runs after the idle step, so a false here leaves the program idle. It may also fetch what
    // make needs later.
    std::function<bool()> ready{};  // checked first once there is a window; false returns at once
    // From 0 upwards this is an InjectedTool and make is not called; with -1 an entry must supply
    // make, because an empty function cannot be called.
    int injected = -1;            // an injected tool's kind: built before the log line
    const char* log = nullptr;
    const char* button = nullptr;  // checked when the tool starts
    std::function<InteractionBase*(const ToolContext&)> make{};  // null: the tool does not start
    // Runs when the tool is already installed but not yet wired.
    std::function<bool(InteractionBase*, const ToolContext&)> setup{};  // false: the creator stops there
    // Signal first, slot second; a null signal means there is nothing to connect. A tool with
    // further results connects them in wire.
    std::array<const char*, 2> result{};  // the tool's result signal to this slot of the window
    std::function<void(InteractionBase*, QObject* window)> wire{};  // further connections
};

// Goes idle, tests the preconditions, builds the tool, installs and wires it, then refreshes. Each
// creator supplies only the parts that differ. Example: surface intersection with one element goes
// idle, fails NeedsTwoElements, builds nothing, and because of RefreshUnstarted still clears the
// highlights and runs the button rules; its button stays unchecked.
void State::startTool(const ToolStart& s)
{
    const auto has = [&s](unsigned flag) { return (s.flags & flag) != 0; };
    if (has(ClearFirst)) clearSelectionHighlights();
    if (!has(NoIdleFirst)) setIdleInternal();
    // Tested only now: the two steps above do nothing harmful without a window, while everything
    // below uses it.
    if (!mp_mainWindow) return;
    if (s.ready && !s.ready()) return;
    ToolContext c;
    SurfaceElementObject* surfaces = stateActiveSurfaces();
    // A count of 1 is not enough for NeedsTwoElements; it starts with 2.
    const bool surfacesFit = (!has(NeedsSurfaces) || surfaces) &&
                             (!has(NeedsTwoElements) || (surfaces && surfaces->elements.size() > 1));
    // The order of the tests matters: with on false or unfit surfaces no context is built, so no
    // region graph is wrapped and no warning about a missing cloud appears when a tool is merely
    // switched off. The comma expression fills c and yields true.
    bool started = s.on && surfacesFit && (has(PlainContext) ? (c = toolContext(), true) : activeCloudContext(c));
    InteractionBase* tool = nullptr;
    if (started && s.injected >= 0) {
        // Built before the log line and the button, so a tool that is not available neither
        // appears as started in the log nor leaves its button checked.
        tool = createInjected(InjectedTool(s.injected), c, kStateInjectedNames[s.injected]);
        started = tool != nullptr;
    }
    if (started) {
        if (s.log) LOG_INFO("{}", s.log);
        // Comes before make and is not taken back if make returns null. The one make here that can
        // return null, in enableDataCrop, names no button.
        if (s.button) checkToolButton(s.button);
        if (!tool) tool = s.make(c);
        started = tool != nullptr;
    }
    if (started) {
        // From here the window holds the tool, and the object selection installed by the idle step
        // is deleted.
        installTool(tool);
        if (has(Snap)) mp_mainWindow->updateSnapVertices();
        // Returns without touching tool again: the set-up may have gone idle, as the stairs
        // creator's does, and the tool is then already deleted. The refreshes are skipped as well,
        // since going idle has done its own.
        if (s.setup && !s.setup(tool, c)) return;
        QObject* window = mp_mainWindow->hostObject();
        if (!has(NoConstructionPair)) linkConstructionPair(tool);
        linkOverlay(tool);
        if (s.result[0]) link(tool, s.result[0], window, s.result[1]);
        if (s.wire) s.wire(tool, window);
        if (!has(NoHover)) linkHover(tool);
        if (has(UserLabels)) linkUserLabels(true);
        // has() is true if either of the two bits is set. PointsUnpickable gives (false, true,
        // true, false), ModelUnpickable gives (true, true, true, false). The next idle step makes
        // the model pickable again.
        if (has(PointsUnpickable | ModelUnpickable)) setModelPickable(has(ModelUnpickable), true, true, false);
        if (has(HideModel)) showActiveModel(false);
        // Cleared before the button rules run below, so isIdle() already tells them that a tool is
        // current.
        m_idle = false;
    } else {
        // The idle step left out at the start is made up here, so a creator whose tool does not
        // start ends idle in this case too.
        if (has(NoIdleFirst)) setIdleInternal();
        if (!has(RefreshUnstarted)) return;
    }
    // The refreshes come after the wiring, so the tool is already connected to the viewer and the
    // HUD when they run.
    if (has(RefreshClear)) clearSelectionHighlights();
    if (has(RefreshDeselectPoints))
        if (auto* points = dynamic_cast<ScenePointObject*>(AppData::instance().data_objects.active_scene_points))
            points->points.set_all_selected(false);
    if (has(RefreshOverlay)) updateOverlay();
    slotUpdateButtonEnable();
    // After the rules, which may have disabled the button; the user needs it to switch the tool
    // off.
    if (started && has(KeepButton))
        if (QAbstractButton* b = button(s.button)) b->setEnabled(true);
    // With RefreshOnlyStarted an unstarted tool skips these two, which the idle step has already
    // done.
    if (started || !has(RefreshOnlyStarted)) {
        if (has(RefreshPickBuffer)) updatePickBuffer();
        repaint();
    }
}

// --- the creators ------------------------------------------------------------------------

void State::enableAddClipplanes()
{
    // Shared by the functions below: ready fills it and make reads it. Capturing it by reference
    // works because startTool calls both before it returns.
    std::shared_ptr<ClipPlanesAsset> asset;
    startTool({
        .ready = [&] {
            // A null result covers both no active asset and an active asset of another type.
            asset = std::dynamic_pointer_cast<ClipPlanesAsset>(AppData::instance().clip_planes.active());
            if (!asset) diag().err("enableAddClipplanes: no active asset");
            return bool(asset);
        },
        .log = "State: Add Clipplanes",
        .make = [&](const ToolContext& c) -> InteractionBase* {
            // The tool gets a bare pointer, and the local shared pointer ends with this method.
            // The project's clip planes must therefore keep the asset alive while the tool is
            // current.
            return new ClipPlanePicker(c.view, c.points, c.graph, c.picking, c.frame, asset.get(), c.panel);
        },
        .result = {SIGNAL(signalPlaneSelected()), SLOT(slotClipplanesChanged())},
        .wire = [this](InteractionBase* tool, QObject*) {
            linkViewer(tool, SIGNAL(signalChanged()), SLOT(slotRedrawAll()));
        }
    });
}

void State::enableBoundaryExtrusion(bool on)
{
    // Needs surface elements as well as an active cloud, since PlainContext is not set. make is
    // left out because the tool comes from its factory.
    startTool({
        .on = on,
        .flags = NeedsSurfaces | RefreshUnstarted | RefreshClear | KeepButton | RefreshPickBuffer | RefreshOnlyStarted,
        .injected = ToolExtrude, .log = "State: Extrude", .button = "mp_b_extrude_perpendicular",
        .result = {SIGNAL(signalExtrusionAccept()), SLOT(slotAddPolygonExtruded())}
    });
}

void State::enableCleanup()
{
    AppData& project = AppData::instance();
    startTool({
        .flags = PlainContext | NoConstructionPair | RefreshOverlay,
        .ready = [&] {
            // A cleanup asset has to be active first; without one the creator ends idle and no
            // tool is built.
            if (!project.cleanups.active()) diag().err("enableCleanup: no active asset");
            return bool(project.cleanups.active());
        },
        .log = "State: Cleanup",
        .make = [&](const ToolContext& c) -> InteractionBase* {
            auto data = std::make_shared<AppDataCleanupInterface>(project);
            std::shared_ptr<ClipPlaneList> planes;
            // The pointer made here shares ownership with the asset but points to its
            // ClipPlaneList part, so the tool keeps the whole asset alive. Without active clip
            // planes planes stays null and the tool is built all the same.
            if (auto clip = std::dynamic_pointer_cast<ClipPlanesAsset>(project.clip_planes.active()))
                planes = std::shared_ptr<ClipPlaneList>(clip, static_cast<ClipPlaneList*>(clip.get()));
            // Created once and then handed to later cleanup tools, so something copied in one can
            // be pasted in the next.
            if (!m_cleanupClipboard) m_cleanupClipboard = std::make_shared<Cleanup::Clipboard>();
            auto* tool = new Cleanup(c.view, static_cast<InteractionBase::Callback>(&HudWidget::setup_cleanup_hud),
                                     static_cast<InteractionBase::Callback>(&HudWidget::update_cleanup_hud),
                                     c.picking, std::move(data), m_cleanupClipboard, c.hud, std::move(planes),
                                     project.reference_frame.scene_translation());
            // The tool's dialogs open over the viewer that holds the HUD.
            if (c.hud)
                tool->setDialogParent(c.hud->parentWidget());
            return tool;
        },
        .wire = [this](InteractionBase* tool, QObject* window) {
            // linkOverlay has already tied signalChanged to the overlay; a changed status needs
            // the whole view redrawn.
            linkViewer(tool, SIGNAL(signalStatusChanged()), SLOT(slotRedrawAll()));
            link(tool, SIGNAL(signalCleanupSeparate()), window, SLOT(slotCleanupSeparate()));
            link(tool, SIGNAL(signalCleanupPerformed()), window, SLOT(slotSaveProject()));
            // Ties the tool to camera movement. Like the other connections of a tool it needs no
            // explicit disconnect, as Qt drops it when the tool is deleted.
            if (CameraController* camera = mp_mainWindow->cameraController())
                link(&camera->observer(), SIGNAL(signalPoseChanged()), tool, SLOT(slotResetForNewCameraPose()));
        }
    });
}

void State::enableConstructionPlanePicker()
{
    // Has no button and no on argument, and without RefreshUnstarted a missing cloud simply leaves
    // the program idle.
    startTool({
        .flags = Snap | ModelUnpickable | RefreshClear | RefreshPickBuffer,
        .log = "State: Add Construction Plane", .make = newCloudTool<ConstructionPlanePicker>,
        .setup = [this](InteractionBase*, const ToolContext&) {
            // Stays in force while the tool is current; setIdleInternal sets the status back to 0.
            mp_mainWindow->setSplatHighlightStatus(4);
            return true;
        },
        .result = {SIGNAL(signalPlaneDefined(Xol::Vec3d, Xol::Vec3d)),
                   SLOT(slotAddConstructionPlane(Xol::Vec3d, Xol::Vec3d))},
        .wire = [this](InteractionBase* tool, QObject*) {
            linkViewer(tool, SIGNAL(signalSplatSelectionChanged()), SLOT(slotRedrawAll()));
        }
    });
}

// The tool works without an active cloud when an import supplies points, hence PlainContext; the
// choice between the two is made in make. Nothing is logged through the entry, as it is known only
// there whether the tool starts.
void State::enableDataCrop(bool on)
{
    startTool({
        .on = on, .flags = PlainContext | RefreshUnstarted | NoConstructionPair | NoHover | RefreshOverlay,
        .make = [this](const ToolContext& c) -> InteractionBase* {
            // The import's thumbnail when there is one, else the active cloud.
            PointData* points = nullptr;
            // A thumbnail without points does not count, and the active cloud is tried instead.
            if (ScanImportData* data = importData(AppData::instance());
                data && data->thumbnail && data->thumbnail->size() > 0)
                points = data->thumbnail.get();
            // A separate context, because activeCloudContext overwrites the one it is given. Only
            // the points are taken from it. It is not asked at all when the thumbnail is used, so
            // no warning about a missing cloud appears then.
            ToolContext cloud;
            if (!points && activeCloudContext(cloud)) points = cloud.points;
            if (!points) {
                LOG_WARNING("No point cloud to crop");
                // startTool treats null as not started: no wiring is done, but the refreshes still
                // run because of RefreshUnstarted.
                return nullptr;
            }
            LOG_INFO("State: DataCrop");
            mp_mainWindow->hideProgressOverlay();
            std::shared_ptr<CropPreviewSink> preview;
            if (AppRenderObjects* objects = mp_mainWindow->renderObjects()) {
                // setIdleInternal recognises the preview by this pointer being set; it then resets
                // it and shows the cloud again. Setting the pointer and hiding the cloud therefore
                // belong together.
                objects->mp_extraSplats = std::make_shared<SplatRenderObject>();
                // The preview stands in for the cloud while the tool is current.
                objects->set_show_active_object(CloudObjectType, false);
                // Shares the render object, so what the tool previews is what the viewer draws.
                // Without render objects preview stays null.
                preview = std::make_shared<SplatCropPreview>(objects->mp_extraSplats);
            }
            return new DataCrop(c.view, points, std::move(preview), c.panel);
        },
        .result = {SIGNAL(signalCropAccept()), SLOT(slotStartProcessProject())},
        .wire = [this](InteractionBase* tool, QObject*) {
            linkViewer(tool, SIGNAL(signalCropChanged()), SLOT(slotRedrawAll()));
            // Done only once the tool is installed, so a crop that does not start leaves the view
            // settings as they were.
            mp_mainWindow->setDefaultViewMode();
            mp_mainWindow->setShowCoordinateSystem(false);
        }
    });
}

void State::enableEdgeSplit(bool on)
{
    // The snap vertices are refreshed before passElements hands the tool the surface elements, as
    // Snap comes ahead of setup in startTool.
    startTool({
        .on = on, .flags = kBoundaryEditTool, .log = "State: Split Edge", .button = "mp_b_edge_split",
        .make = newSurfaceTool<ModelingSplitEdge>, .setup = passElements<&ModelingSplitEdge::updateSurfaceBoundaryTree>,
        .result = {SIGNAL(signalPointInserted(std::vector<Xol::ToolRecords::InsertionEdge>, Xol::ConstraintVertex)),
                   SLOT(slotSplitEdge(std::vector<Xol::ToolRecords::InsertionEdge>, Xol::ConstraintVertex))}
    });
}

void State::enableFloorplanGeneratorBasePlane()
{
    // Started by an action with no off state. If there are no surface elements or no cloud, the
    // creator ends idle without further refreshes.
    startTool({
        .flags = NeedsSurfaces | NoConstructionPair | UserLabels | RefreshPickBuffer,
        .injected = ToolFloorPlanSelection, .log = "State: Generate Floorplan",
        .wire = [this](InteractionBase* tool, QObject* window) {
            linkViewer(tool, SIGNAL(signalSelectableChanged()), SLOT(slotUpdatePickBuffer()));
            // Direct, so the surfaces are marked as modified before the tool carries on after its
            // emit.
            link(tool, SIGNAL(signalSurfaceElementsEdited()), this, SLOT(markSurfacesModified()),
                 Qt::DirectConnection);
            // Takes the place of both the constraint pair and a result entry: the accepted plane
            // arrives at the window as two vectors.
            linkProjectionPlanes(tool, SLOT(slotStartNewFloorplan(Xol::Vec3d, Xol::Vec3d)));
            if (HudWidget* hud = mp_mainWindow->hud())
                link(hud, SIGNAL(signalImportGuidelinesRequested()), window,
                     SLOT(slotImportFloorplanComputeGuidelines()));
        }
    });
}

// The sketch cut-plane tools hide the active model while they are current.
void State::enableFloorplanGeneratorMeshIntersection(bool on)
{
    // Hiding covers surfaces, scene points and measurements but not the cloud; the next idle step
    // shows them again.
    startTool({
        .on = on, .flags = NeedsSurfaces | RefreshUnstarted | HideModel | RefreshClear,
        .injected = ToolMeshIntersection, .log = "State: Surface Intersection",
        .button = "mp_b_compute_sketch_from_mesh",
        .result = {SIGNAL(signalPlaneSelected()), SLOT(slotSketchFromIntersectionPlaneSelected())}
    });
}

void State::enableFloorplanGeneratorPointProjection(bool on)
{
    // Works from the cloud alone, so it starts without surface elements too.
    startTool({
        .on = on, .flags = RefreshUnstarted | HideModel | RefreshClear, .injected = ToolPointProjection,
        .log = "State: Point Projection", .button = "mp_b_compute_sketch_from_pointcloud",
        .result = {SIGNAL(signalPlanesSelected()), SLOT(slotSketchFromProjectionPlanesDefined())}
    });
}

void State::enableFloorplanGeneratorPolygonProjection(bool on)
{
    // The surface selection stays: the tool projects it.
    startTool({
        .on = on, .flags = NeedsSurfaces | RefreshUnstarted | NoConstructionPair | RefreshDeselectPoints,
        .injected = ToolPolygonProjection, .log = "State: Project Surface",
        .button = "mp_b_compute_sketch_from_selected_faces",
        .wire = [this](InteractionBase* tool, QObject*) {
            // The tool's accepted projection is connected here, so the entry has no result.
            linkProjectionPlanes(tool, SLOT(slotAcceptSketchFromProjection(Xol::Vec3d, Xol::Vec3d)));
        }
    });
}

void State::enableMeasurements(bool on)
{
    // The highlights are cleared before going idle, so the object selection created there already
    // meets a model without them. Switching the button off ends after the idle step, as
    // RefreshUnstarted is not set.
    startTool({
        .on = on,
        .flags = ClearFirst | Snap | NoConstructionPair | ModelUnpickable | RefreshOverlay | RefreshPickBuffer,
        .log = "State: Measure", .button = "mp_b_measurements",
        .make = [](const ToolContext& c) -> InteractionBase* {
            return new MeasurementsRuler(c.view, c.points, c.graph, c.picking, c.frame, c.panel);
        },
        .result = {SIGNAL(signalNewMeasurement()), SLOT(slotAddNewMeasurement())},
        .wire = [this](InteractionBase* tool, QObject* window) {
            // Wired by hand because the selected plane goes to a different slot than in
            // linkConstructionPair: here it is slotAddConstructionPlane. The candidate goes to the
            // usual slot.
            link(window, SIGNAL(signalConstructionPlaneSelected(Xol::Vec3d, Xol::Vec3d)), tool,
                 SLOT(slotAddConstructionPlane(Xol::Vec3d, Xol::Vec3d)));
            link(window, SIGNAL(signalConstructionPlaneCandidateSelected(Xol::Vec3d, Xol::Vec3d)), tool,
                 SLOT(slotSetConstructionConstraintCandidate(Xol::Vec3d, Xol::Vec3d)));
        }
    });
}

void State::enableModelingElements(bool on)
{
    startTool({
        .on = on, .flags = NeedsSurfaces | RefreshUnstarted | RefreshClear | KeepButton | RefreshPickBuffer,
        .injected = ToolModelingElements, .log = "State: Elements", .button = "mp_b_modeling_elements",
        .result = {SIGNAL(signalAcceptElement()), SLOT(slotAddElement())},
        .wire = [this](InteractionBase* tool, QObject*) {
            // Besides the overlay, a changed selection requires a new pick buffer.
            linkViewer(tool, SIGNAL(signalSelectionChanged()), SLOT(slotUpdatePickBuffer()));
        }
    });
}

// Never asked for without a model (without one there is nothing to convert). No idle step
// first: the stairs tool replaces the object selection whose HUD asked for it.
void State::enableModelingStairs()
{
    startTool({
        .flags = NoIdleFirst | NeedsSurfaces | PointsUnpickable | HideModel | RefreshOverlay | RefreshPickBuffer,
        .injected = ToolStairs, .log = "State: Modeling Stairs",
        .setup = [this](InteractionBase* tool, const ToolContext& c) {
            // The elements can be dereferenced because NeedsSurfaces has been met. Without an
            // installed extraction the polygon counts as not compatible, so the tool does not
            // stay.
            if (m_stairExtraction && m_stairExtraction(tool, *c.elements)) return true;
            // Deletes the stairs tool that startTool has just installed and brings the object
            // selection back. tool must not be used after this line.
            setIdleInternal();
            // State::tr: the translation tools do not see the class from inside a lambda.
            if (StatusBar* bar = mp_mainWindow->statusBar())
                bar->add_info(StatusBar::Info(State::tr("Polygon not compatible with stair model")), 3000);
            // Tells startTool to stop, so it neither wires the deleted tool nor hides the model.
            return false;
        },
        .result = {SIGNAL(signalAccept(int)), SLOT(slotTransformToStairs(int))}
    });
}

void State::enableNodeCorrect(bool on)
{
    // Has the same flags as the edge split; the two differ in their tool, their button and their
    // results.
    startTool({
        .on = on, .flags = kBoundaryEditTool, .log = "State: Move Vertex", .button = "mp_b_move_vertex",
        .make = newSurfaceTool<ModelingNodeCorrect>, .setup = passElements<&ModelingNodeCorrect::setSurfaceElements>,
        .result = {SIGNAL(signalPointCorrected(std::vector<Xol::ToolRecords::SurfacePoint>, Xol::ConstraintVertex)),
                   SLOT(slotNodeCorrect(std::vector<Xol::ToolRecords::SurfacePoint>, Xol::ConstraintVertex))},
        .wire = [this](InteractionBase* tool, QObject* window) {
            // A second result next to the moved vertex, which is why it is connected here: an
            // entry holds only one signal and slot.
            link(tool, SIGNAL(signalPointsDeleted(std::vector<Xol::ToolRecords::SurfacePoint>)), window,
                 SLOT(slotNodeDelete(std::vector<Xol::ToolRecords::SurfacePoint>)));
        }
    });
}

void State::enableRefCoordSystemPicker()
{
    // Needs the active cloud but no surface elements. The constraint pair is wired, as
    // NoConstructionPair is not set.
    startTool({
        .flags = RefreshClear | RefreshPickBuffer, .log = "State: Set Coordinate System",
        .make = newCloudTool<RefCoordSystemPicker>,
        .wire = [](InteractionBase* tool, QObject* window) {
            // Queued: the window's slot goes idle, which replaces the tool that is still emitting.
            connect(
                static_cast<RefCoordSystemPicker*>(tool), &RefCoordSystemPicker::signalCoordinateSystemDefined,
                window,
                [window](const RefCoordSystemPicker::CoordSystem& system) {
                    // The signal carries one struct while the window's slot takes four vectors, so
                    // the lambda unpacks it. The slot is called by name, because the window is
                    // known here only as a QObject.
                    QMetaObject::invokeMethod(window, "slotDefineCoordinateSystem",
                                              Q_ARG(Xol::Vec3d, system.origin), Q_ARG(Xol::Vec3d, system.xAxis),
                                              Q_ARG(Xol::Vec3d, system.yAxis), Q_ARG(Xol::Vec3d, system.zAxis));
                },
                Qt::QueuedConnection);
        }
    });
}

void State::enableScenePointDefine(bool on)
{
    // Existing points and measurements cannot be picked while new ones are set, whereas surfaces
    // stay pickable. The user labels are offered with their new-item bar.
    startTool({
        .on = on, .flags = ClearFirst | UserLabels | PointsUnpickable | RefreshOverlay | RefreshPickBuffer,
        .log = "State: Add Points", .button = "mp_b_point_add", .make = newCloudTool<ModelingScenePointDefine>,
        .result = {SIGNAL(signalScenePointsAccepted(std::vector<Xol::ConstraintVertex>)),
                   SLOT(slotAddNewScenePoints(std::vector<Xol::ConstraintVertex>))}
    });
}

void State::enableSurfaceAdding(bool on)
{
    // Differs from adding points in Snap: the window's snap vertices are brought up to date before
    // the first corner is set.
    startTool({
        .on = on, .flags = ClearFirst | Snap | UserLabels | PointsUnpickable | RefreshOverlay | RefreshPickBuffer,
        .log = "State: Add Surface", .button = "mp_b_surface_add", .make = newCloudTool<ModelingPolygonDefine>,
        .result = {SIGNAL(signalPolygonFinished(Xol::ConstraintVertexVec)),
                   SLOT(slotAddNewSurface(Xol::ConstraintVertexVec))}
    });
}

void State::enableSurfaceIntersection(bool on)
{
    // Works on the surface elements alone, so it also starts in a project without a cloud.
    // KeepButton lets the user leave the tool even if the button rules disable its button.
    startTool({
        .on = on,
        .flags = NeedsTwoElements | PlainContext | RefreshUnstarted | NoConstructionPair | RefreshClear |
                 KeepButton | RefreshPickBuffer,
        .log = "State: Intersect", .button = "mp_b_intersect_surface",
        .make = [](const ToolContext& c) -> InteractionBase* {
            // c.elements is non-null here because NeedsTwoElements has been checked; points and
            // graph would be null and are not passed.
            return new ModelingIntersect(c.view, c.surfacePicking, c.elements, c.panel);
        },
        .result = {SIGNAL(signalIntersectSurfaces(Xol::ToolRecords::SurfaceBoundary,Xol::ToolRecords::SurfaceBoundary)),
                   SLOT(slotIntersectSurfaces(Xol::ToolRecords::SurfaceBoundary, Xol::ToolRecords::SurfaceBoundary))},
        .wire = [this](InteractionBase* tool, QObject*) {
            linkViewer(tool, SIGNAL(signalSelectionChanged()), SLOT(slotUpdatePickBuffer()));
        }
    });
}

}  // namespace Xol

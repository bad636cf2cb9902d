// The tool creators: each goes through the idle state, checks its precondition, installs its
// tool, wires it to the window, the viewer and the HUD, and refreshes.
#include "Control/State.h"

#include "CloudObject/AppDataCleanupInterface.h"
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/ClipPlanesAsset.h"
#include "Data/CleanupAssets.h"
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

SurfaceElementObject* stateActiveSurfaces()
{
    return dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
}

const char* const kStateInjectedNames[State::InjectedToolCount] = {
    "Extrude", "Elements", "Modeling Stairs", "Generate Floorplan", "Surface Intersection", "Point Projection",
    "Project Surface"};

}  // namespace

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
    context.elements = surfaces ? &surfaces->elements : nullptr;
    context.frame = &AppData::instance().reference_frame;
    context.panel = host.toolPanel();
    context.hud = host.hud();
    context.project = &AppData::instance();
    return context;
}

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
    m_graphView = std::make_unique<RegionGraphViewT<VSARegionGraph>>(splats->region_graph());
    context.graph = m_graphView.get();
    return true;
}

InteractionBase* State::createInjected(InjectedTool tool, const ToolContext& context, const char* name)
{
    const ToolFactory& factory = m_factories[std::size_t(tool)];
    InteractionBase* created = factory ? factory(context) : nullptr;
    if (!created) LOG_WARNING("State: the tool '{}' is not available", name);
    return created;
}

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
    if (HudWidget* hud = mp_mainWindow->hud())
        link(hud, SIGNAL(signalButtonHover()), tool, SLOT(slotInvalidateMousePosition()));
}

void State::linkUserLabels(bool withNewItemBar)
{
    HudWidget* hud = mp_mainWindow->hud();
    if (!hud) return;
    HudMultiSelectWidget* list = hud->user_labels_widget();
    if (auto* labels = dynamic_cast<UserLabelObject*>(AppData::instance().data_objects.active_user_labels)) {
        hud->update_user_labels(labels->labels);
        list->set_new_item_bar_visible(withNewItemBar);
    }
    link(list, SIGNAL(signalNewItemRequested(QString)), mp_mainWindow->hostObject(), SLOT(slotAddUserLabel(QString)),
         Qt::DirectConnection);
}

void State::markSurfacesModified()
{
    if (SurfaceElementObject* surfaces = stateActiveSurfaces()) surfaces->modified = true;
}

// 1
void State::enableAddClipplanes()
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    AppData& project = AppData::instance();
    auto asset = std::dynamic_pointer_cast<ClipPlanesAsset>(project.clip_planes.active());
    if (!asset) {
        diag().err("enableAddClipplanes: no active asset");
        return;
    }
    ToolContext c;
    if (!activeCloudContext(c)) return;
    LOG_INFO("State: Add Clipplanes");
    auto* tool = new ClipPlanePicker(c.view, c.points, c.graph, c.picking, c.frame, asset.get(), c.panel);
    installTool(tool);
    linkConstructionPair(tool);
    link(tool, SIGNAL(signalPlaneSelected()), mp_mainWindow->hostObject(), SLOT(slotClipplanesChanged()));
    linkOverlay(tool);
    if (mp_viewer) link(tool, SIGNAL(signalChanged()), mp_viewer, SLOT(slotRedrawAll()));
    linkHover(tool);
    m_idle = false;
    slotUpdateButtonEnable();
    repaint();
}

// 2
void State::enableBoundaryExtrusion(bool on)
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    InteractionBase* tool = nullptr;
    if (on && stateActiveSurfaces() && activeCloudContext(c)) {
        tool = createInjected(ToolExtrude, c, kStateInjectedNames[ToolExtrude]);
        if (tool) {
            LOG_INFO("State: Extrude");
            checkToolButton("mp_b_extrude_perpendicular");
            installTool(tool);
            linkConstructionPair(tool);
            link(tool, SIGNAL(signalExtrusionAccept()), mp_mainWindow->hostObject(), SLOT(slotAddPolygonExtruded()));
            linkOverlay(tool);
            linkHover(tool);
            m_idle = false;
        }
    }
    clearSelectionHighlights();
    slotUpdateButtonEnable();
    if (tool) {
        if (QAbstractButton* b = button("mp_b_extrude_perpendicular")) b->setEnabled(true);
        updatePickBuffer();
        repaint();
    }
}

// 3
void State::enableCleanup()
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    AppData& project = AppData::instance();
    if (!project.cleanups.active()) {
        diag().err("enableCleanup: no active asset");
        return;
    }
    LOG_INFO("State: Cleanup");
    auto data = std::make_shared<AppDataCleanupInterface>(project);
    std::shared_ptr<ClipPlaneList> planes;
    if (auto clip = std::dynamic_pointer_cast<ClipPlanesAsset>(project.clip_planes.active()))
        planes = std::shared_ptr<ClipPlaneList>(clip, static_cast<ClipPlaneList*>(clip.get()));
    if (!m_cleanupClipboard) m_cleanupClipboard = std::make_shared<Cleanup::Clipboard>();
    ToolContext c = toolContext();
    auto* tool = new Cleanup(c.view, static_cast<InteractionBase::Callback>(&HudWidget::setup_cleanup_hud),
                             static_cast<InteractionBase::Callback>(&HudWidget::update_cleanup_hud), c.picking,
                             std::move(data), m_cleanupClipboard, c.hud, std::move(planes),
                             project.reference_frame.scene_translation());
    installTool(tool);
    QObject* window = mp_mainWindow->hostObject();
    linkOverlay(tool);
    if (mp_viewer) link(tool, SIGNAL(signalStatusChanged()), mp_viewer, SLOT(slotRedrawAll()));
    link(tool, SIGNAL(signalCleanupSeparate()), window, SLOT(slotCleanupSeparate()));
    link(tool, SIGNAL(signalCleanupPerformed()), window, SLOT(slotSaveProject()));
    linkHover(tool);
    if (CameraController* camera = mp_mainWindow->cameraController())
        link(&camera->observer(), SIGNAL(signalPoseChanged()), tool, SLOT(slotResetForNewCameraPose()));
    m_idle = false;
    slotUpdateButtonEnable();
    updateOverlay();
    repaint();
}

// 4
void State::enableConstructionPlanePicker()
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    if (!activeCloudContext(c)) return;
    LOG_INFO("State: Add Construction Plane");
    auto* tool = new ConstructionPlanePicker(c.view, c.points, c.graph, c.picking, c.panel);
    installTool(tool);
    mp_mainWindow->updateSnapVertices();
    mp_mainWindow->setSplatHighlightStatus(4);
    linkConstructionPair(tool);
    linkOverlay(tool);
    if (mp_viewer) link(tool, SIGNAL(signalSplatSelectionChanged()), mp_viewer, SLOT(slotRedrawAll()));
    link(tool, SIGNAL(signalPlaneDefined(Xol::Vec3d, Xol::Vec3d)), mp_mainWindow->hostObject(),
         SLOT(slotAddConstructionPlane(Xol::Vec3d, Xol::Vec3d)));
    linkHover(tool);
    setModelPickable(true, true, true, false);
    m_idle = false;
    clearSelectionHighlights();
    slotUpdateButtonEnable();
    updatePickBuffer();
    repaint();
}

// 5
void State::enableDataCrop(bool on)
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    if (on) {
        AppData& project = AppData::instance();
        PointData* points = nullptr;
        if (ScanImportData* data = importData(project); data && data->thumbnail && data->thumbnail->size() > 0)
            points = data->thumbnail.get();
        ToolContext c;
        if (!points && activeCloudContext(c)) points = c.points;
        c = toolContext();
        if (!points) {
            LOG_WARNING("No point cloud to crop");
        } else {
            LOG_INFO("State: DataCrop");
            mp_mainWindow->hideProgressOverlay();
            std::shared_ptr<CropPreviewSink> preview;
            if (AppRenderObjects* objects = mp_mainWindow->renderObjects()) {
                objects->mp_extraSplats = std::make_shared<SplatRenderObject>();
                // The preview stands in for the cloud while the tool is current.
                objects->set_show_active_object(CloudObjectType, false);
                preview = std::make_shared<SplatCropPreview>(objects->mp_extraSplats);
            }
            auto* tool = new DataCrop(c.view, points, std::move(preview), c.panel);
            installTool(tool);
            if (mp_viewer) link(tool, SIGNAL(signalCropChanged()), mp_viewer, SLOT(slotRedrawAll()));
            link(tool, SIGNAL(signalCropAccept()), mp_mainWindow->hostObject(), SLOT(slotStartProcessProject()));
            linkOverlay(tool);
            mp_mainWindow->setDefaultViewMode();
            mp_mainWindow->setShowCoordinateSystem(false);
            m_idle = false;
        }
    }
    updateOverlay();
    slotUpdateButtonEnable();
    repaint();
}

// 6
void State::enableEdgeSplit(bool on)
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    SurfaceElementObject* surfaces = stateActiveSurfaces();
    if (on && surfaces && activeCloudContext(c)) {
        LOG_INFO("State: Split Edge");
        checkToolButton("mp_b_edge_split");
        auto* tool = new ModelingSplitEdge(c.view, c.points, c.graph, c.picking, c.surfacePicking, c.panel);
        installTool(tool);
        mp_mainWindow->updateSnapVertices();
        tool->updateSurfaceBoundaryTree(&surfaces->elements);
        linkConstructionPair(tool);
        link(tool, SIGNAL(signalPointInserted(std::vector<Xol::ToolRecords::InsertionEdge>, Xol::ConstraintVertex)),
             mp_mainWindow->hostObject(),
             SLOT(slotSplitEdge(std::vector<Xol::ToolRecords::InsertionEdge>, Xol::ConstraintVertex)));
        linkOverlay(tool);
        linkHover(tool);
        setModelPickable(false, true, true, false);
        m_idle = false;
    }
    clearSelectionHighlights();
    updateOverlay();
    slotUpdateButtonEnable();
    updatePickBuffer();
    repaint();
}

// 7
void State::enableFloorplanGeneratorBasePlane()
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    if (!stateActiveSurfaces() || !activeCloudContext(c)) return;
    InteractionBase* tool = createInjected(ToolFloorPlanSelection, c, kStateInjectedNames[ToolFloorPlanSelection]);
    if (!tool) return;
    LOG_INFO("State: Generate Floorplan");
    HudWidget* hud = mp_mainWindow->hud();
    if (auto* labels = dynamic_cast<UserLabelObject*>(AppData::instance().data_objects.active_user_labels);
        labels && hud) {
        hud->update_user_labels(labels->labels);
        hud->user_labels_widget()->set_new_item_bar_visible(true);
    }
    installTool(tool);
    QObject* window = mp_mainWindow->hostObject();
    linkOverlay(tool);
    if (mp_viewer) link(tool, SIGNAL(signalSelectableChanged()), mp_viewer, SLOT(slotUpdatePickBuffer()));
    link(tool, SIGNAL(signalSurfaceElementsEdited()), this, SLOT(markSurfacesModified()), Qt::DirectConnection);
    link(window, SIGNAL(signalConstructionPlaneCandidateSelected(Xol::Vec3d, Xol::Vec3d)), tool,
         SLOT(slotSetProjectionPlaneCandidate(Xol::Vec3d, Xol::Vec3d)));
    link(window, SIGNAL(signalConstructionPlaneSelected(Xol::Vec3d, Xol::Vec3d)), tool,
         SLOT(slotSetProjectionPlane(Xol::Vec3d, Xol::Vec3d)));
    link(tool, SIGNAL(signalAcceptProjection(Xol::Vec3d, Xol::Vec3d)), window,
         SLOT(slotStartNewFloorplan(Xol::Vec3d, Xol::Vec3d)));
    linkHover(tool);
    if (hud) {
        link(hud->user_labels_widget(), SIGNAL(signalNewItemRequested(QString)), window, SLOT(slotAddUserLabel(QString)),
             Qt::DirectConnection);
        link(hud, SIGNAL(signalImportGuidelinesRequested()), window, SLOT(slotImportFloorplanComputeGuidelines()));
    }
    m_idle = false;
    slotUpdateButtonEnable();
    updatePickBuffer();
    repaint();
}

// 8 and 9: the sketch cut-plane tools; both hide the active model while they are current.
void State::enableSketchCutPlaneTool(bool on, InjectedTool kind, bool needsSurfaces, const char* logLine,
                                     const char* buttonName, const char* signal, const char* slot)
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    if (on && (!needsSurfaces || stateActiveSurfaces()) && activeCloudContext(c)) {
        if (InteractionBase* tool = createInjected(kind, c, kStateInjectedNames[kind])) {
            LOG_INFO("{}", logLine);
            checkToolButton(buttonName);
            installTool(tool);
            linkConstructionPair(tool);
            link(tool, signal, mp_mainWindow->hostObject(), slot);
            linkOverlay(tool);
            linkHover(tool);
            showActiveModel(false);
            m_idle = false;
        }
    }
    clearSelectionHighlights();
    slotUpdateButtonEnable();
    repaint();
}

void State::enableFloorplanGeneratorMeshIntersection(bool on)
{
    enableSketchCutPlaneTool(on, ToolMeshIntersection, true, "State: Surface Intersection",
                             "mp_b_compute_sketch_from_mesh", SIGNAL(signalPlaneSelected()),
                             SLOT(slotSketchFromIntersectionPlaneSelected()));
}

void State::enableFloorplanGeneratorPointProjection(bool on)
{
    enableSketchCutPlaneTool(on, ToolPointProjection, false, "State: Point Projection",
                             "mp_b_compute_sketch_from_pointcloud", SIGNAL(signalPlanesSelected()),
                             SLOT(slotSketchFromProjectionPlanesDefined()));
}

// 10
void State::enableFloorplanGeneratorPolygonProjection(bool on)
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    if (on && stateActiveSurfaces() && activeCloudContext(c)) {
        if (InteractionBase* tool = createInjected(ToolPolygonProjection, c, kStateInjectedNames[ToolPolygonProjection])) {
            LOG_INFO("State: Project Surface");
            checkToolButton("mp_b_compute_sketch_from_selected_faces");
            installTool(tool);
            QObject* window = mp_mainWindow->hostObject();
            linkOverlay(tool);
            link(window, SIGNAL(signalConstructionPlaneCandidateSelected(Xol::Vec3d, Xol::Vec3d)), tool,
                 SLOT(slotSetProjectionPlaneCandidate(Xol::Vec3d, Xol::Vec3d)));
            link(window, SIGNAL(signalConstructionPlaneSelected(Xol::Vec3d, Xol::Vec3d)), tool,
                 SLOT(slotSetProjectionPlane(Xol::Vec3d, Xol::Vec3d)));
            link(tool, SIGNAL(signalAcceptProjection(Xol::Vec3d, Xol::Vec3d)), window,
                 SLOT(slotAcceptSketchFromProjection(Xol::Vec3d, Xol::Vec3d)));
            linkHover(tool);
            m_idle = false;
        }
    }
    // The surface selection stays: the tool projects it.
    if (auto* points = dynamic_cast<ScenePointObject*>(AppData::instance().data_objects.active_scene_points))
        points->points.set_all_selected(false);
    slotUpdateButtonEnable();
    repaint();
}

// 11
void State::enableMeasurements(bool on)
{
    clearSelectionHighlights();
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    if (!on || !activeCloudContext(c)) return;
    LOG_INFO("State: Measure");
    checkToolButton("mp_b_measurements");
    auto* tool = new MeasurementsRuler(c.view, c.points, c.graph, c.picking, c.frame, c.panel);
    installTool(tool);
    mp_mainWindow->updateSnapVertices();
    QObject* window = mp_mainWindow->hostObject();
    link(window, SIGNAL(signalConstructionPlaneSelected(Xol::Vec3d, Xol::Vec3d)), tool,
         SLOT(slotAddConstructionPlane(Xol::Vec3d, Xol::Vec3d)));
    link(window, SIGNAL(signalConstructionPlaneCandidateSelected(Xol::Vec3d, Xol::Vec3d)), tool,
         SLOT(slotSetConstructionConstraintCandidate(Xol::Vec3d, Xol::Vec3d)));
    link(tool, SIGNAL(signalNewMeasurement()), window, SLOT(slotAddNewMeasurement()));
    linkOverlay(tool);
    linkHover(tool);
    setModelPickable(true, true, true, false);
    m_idle = false;
    updateOverlay();
    slotUpdateButtonEnable();
    updatePickBuffer();
    repaint();
}

// 12
void State::enableModelingElements(bool on)
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    InteractionBase* tool = nullptr;
    if (on && stateActiveSurfaces() && activeCloudContext(c)) {
        tool = createInjected(ToolModelingElements, c, kStateInjectedNames[ToolModelingElements]);
        if (tool) {
            LOG_INFO("State: Elements");
            checkToolButton("mp_b_modeling_elements");
            installTool(tool);
            linkConstructionPair(tool);
            if (mp_viewer) link(tool, SIGNAL(signalSelectionChanged()), mp_viewer, SLOT(slotUpdatePickBuffer()));
            linkOverlay(tool);
            link(tool, SIGNAL(signalAcceptElement()), mp_mainWindow->hostObject(), SLOT(slotAddElement()));
            linkHover(tool);
            m_idle = false;
        }
    }
    clearSelectionHighlights();
    updatePickBuffer();
    slotUpdateButtonEnable();
    if (tool)
        if (QAbstractButton* b = button("mp_b_modeling_elements")) b->setEnabled(true);
    repaint();
}

// 13
void State::enableModelingStairs()
{
    if (!mp_mainWindow) return;
    ToolContext c;
    SurfaceElementObject* surfaces = stateActiveSurfaces();
    if (!surfaces || !activeCloudContext(c)) {
        // Never asked for without a model; without one there is nothing to convert.
        setIdleInternal();
        return;
    }
    InteractionBase* tool = createInjected(ToolStairs, c, kStateInjectedNames[ToolStairs]);
    if (!tool) {
        setIdleInternal();
        return;
    }
    LOG_INFO("State: Modeling Stairs");
    // No idle step: the stairs tool replaces the object selection whose HUD asked for it.
    installTool(tool);
    const bool fits = m_stairExtraction && m_stairExtraction(tool, surfaces->elements);
    if (!fits) {
        setIdleInternal();
        if (StatusBar* bar = mp_mainWindow->statusBar())
            bar->add_info(StatusBar::Info(tr("Polygon not compatible with stair model")), 3000);
        return;
    }
    QObject* window = mp_mainWindow->hostObject();
    linkConstructionPair(tool);
    link(tool, SIGNAL(signalAccept(int)), window, SLOT(slotTransformToStairs(int)));
    linkOverlay(tool);
    linkHover(tool);
    setModelPickable(false, true, true, false);
    showActiveModel(false);
    m_idle = false;
    updateOverlay();
    slotUpdateButtonEnable();
    updatePickBuffer();
    repaint();
}

// 14
void State::enableNodeCorrect(bool on)
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    SurfaceElementObject* surfaces = stateActiveSurfaces();
    if (on && surfaces && activeCloudContext(c)) {
        LOG_INFO("State: Move Vertex");
        checkToolButton("mp_b_move_vertex");
        auto* tool = new ModelingNodeCorrect(c.view, c.points, c.graph, c.picking, c.surfacePicking, c.panel);
        installTool(tool);
        mp_mainWindow->updateSnapVertices();
        tool->setSurfaceElements(&surfaces->elements);
        QObject* window = mp_mainWindow->hostObject();
        linkConstructionPair(tool);
        link(tool, SIGNAL(signalPointCorrected(std::vector<Xol::ToolRecords::SurfacePoint>, Xol::ConstraintVertex)),
             window, SLOT(slotNodeCorrect(std::vector<Xol::ToolRecords::SurfacePoint>, Xol::ConstraintVertex)));
        link(tool, SIGNAL(signalPointsDeleted(std::vector<Xol::ToolRecords::SurfacePoint>)), window,
             SLOT(slotNodeDelete(std::vector<Xol::ToolRecords::SurfacePoint>)));
        linkOverlay(tool);
        linkHover(tool);
        setModelPickable(false, true, true, false);
        m_idle = false;
    }
    clearSelectionHighlights();
    updateOverlay();
    slotUpdateButtonEnable();
    updatePickBuffer();
    repaint();
}

// 15
void State::enableRefCoordSystemPicker()
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    if (!activeCloudContext(c)) return;
    LOG_INFO("State: Set Coordinate System");
    auto* tool = new RefCoordSystemPicker(c.view, c.points, c.graph, c.picking, c.panel);
    installTool(tool);
    linkConstructionPair(tool);
    linkOverlay(tool);
    // Queued: the window's slot goes idle, which replaces the tool that is still emitting.
    QObject* window = mp_mainWindow->hostObject();
    connect(
        tool, &RefCoordSystemPicker::signalCoordinateSystemDefined, window,
        [window](const RefCoordSystemPicker::CoordSystem& system) {
            QMetaObject::invokeMethod(window, "slotDefineCoordinateSystem", Q_ARG(Xol::Vec3d, system.origin),
                                      Q_ARG(Xol::Vec3d, system.xAxis), Q_ARG(Xol::Vec3d, system.yAxis),
                                      Q_ARG(Xol::Vec3d, system.zAxis));
        },
        Qt::QueuedConnection);
    linkHover(tool);
    m_idle = false;
    clearSelectionHighlights();
    slotUpdateButtonEnable();
    updatePickBuffer();
    repaint();
}

// 16
void State::enableScenePointDefine(bool on)
{
    clearSelectionHighlights();
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    if (!on || !activeCloudContext(c)) return;
    LOG_INFO("State: Add Points");
    checkToolButton("mp_b_point_add");
    auto* tool = new ModelingScenePointDefine(c.view, c.points, c.graph, c.picking, c.panel);
    installTool(tool);
    linkConstructionPair(tool);
    link(tool, SIGNAL(signalScenePointsAccepted(std::vector<Xol::ConstraintVertex>)), mp_mainWindow->hostObject(),
         SLOT(slotAddNewScenePoints(std::vector<Xol::ConstraintVertex>)));
    linkOverlay(tool);
    linkHover(tool);
    linkUserLabels(true);
    setModelPickable(false, true, true, false);
    m_idle = false;
    updateOverlay();
    slotUpdateButtonEnable();
    updatePickBuffer();
    repaint();
}

// 17
void State::enableSurfaceAdding(bool on)
{
    clearSelectionHighlights();
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c;
    if (!on || !activeCloudContext(c)) return;
    LOG_INFO("State: Add Surface");
    checkToolButton("mp_b_surface_add");
    auto* tool = new ModelingPolygonDefine(c.view, c.points, c.graph, c.picking, c.panel);
    installTool(tool);
    mp_mainWindow->updateSnapVertices();
    linkConstructionPair(tool);
    link(tool, SIGNAL(signalPolygonFinished(Xol::ConstraintVertexVec)), mp_mainWindow->hostObject(),
         SLOT(slotAddNewSurface(Xol::ConstraintVertexVec)));
    linkOverlay(tool);
    linkHover(tool);
    linkUserLabels(true);
    setModelPickable(false, true, true, false);
    m_idle = false;
    updateOverlay();
    slotUpdateButtonEnable();
    updatePickBuffer();
    repaint();
}

// 18
void State::enableSurfaceIntersection(bool on)
{
    setIdleInternal();
    if (!mp_mainWindow) return;
    ToolContext c = toolContext();
    SurfaceElementObject* surfaces = stateActiveSurfaces();
    InteractionBase* tool = nullptr;
    if (on && surfaces && surfaces->elements.size() > 1) {
        LOG_INFO("State: Intersect");
        checkToolButton("mp_b_intersect_surface");
        auto* intersect = new ModelingIntersect(c.view, c.surfacePicking, &surfaces->elements, c.panel);
        tool = intersect;
        installTool(tool);
        link(tool,
             SIGNAL(signalIntersectSurfaces(Xol::ToolRecords::SurfaceBoundary, Xol::ToolRecords::SurfaceBoundary)),
             mp_mainWindow->hostObject(),
             SLOT(slotIntersectSurfaces(Xol::ToolRecords::SurfaceBoundary, Xol::ToolRecords::SurfaceBoundary)));
        linkOverlay(tool);
        if (mp_viewer) link(tool, SIGNAL(signalSelectionChanged()), mp_viewer, SLOT(slotUpdatePickBuffer()));
        linkHover(tool);
        m_idle = false;
    }
    clearSelectionHighlights();
    slotUpdateButtonEnable();
    if (tool)
        if (QAbstractButton* b = button("mp_b_intersect_surface")) b->setEnabled(true);
    updatePickBuffer();
    repaint();
}

}  // namespace Xol

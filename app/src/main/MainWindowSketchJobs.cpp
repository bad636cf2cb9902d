// The main window's sketch and floor-plan slots: the sketch of a model intersection built on
// the GUI thread, the point-projection and ortho-photo jobs over the slab of the point
// projection tool, a new floor plan from the floor-plan selection tool with its contour job,
// and the height levels of a shown sketch.
#include "main/MainWindow.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Control/State.h"
#include "Data/AppData.h"
#include "Data/ScenePointObject.h"
#include "Data/Sketch2D.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanIntegrator.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Geometry/Plane.h"
#include "Interaction/FloorPlanSelection.h"
#include "Interaction/SketchCutPlanePickers.h"
#include "PointCloud/ReferenceFrame.h"
#include "Processing/OrthoPhotoRenderer.h"
#include "Processing/Worker.h"
#include "Processing/WorkerJob.h"
#include "Sketch/Sketch2DObject.h"
#include "SurfaceReconstruction/SplatCloudIntersection.h"
#include "Utils/Logger.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"
#include "main/SketchFromPolylines.h"
#include "Utils/LogStream.h"

#include <QCheckBox>
#include <QSet>

#include <iostream>

namespace Xol {

// First step of the intersection sketch: it only opens the panel. The panel's settings come back
// through slotSketchFromIntersectionConfigured, which hands them to sketchFromIntersection.
// Without an active surface there is nothing to cut, so the panel stays closed.
void MainWindow::slotSketchFromIntersectionPlaneSelected()
{
    if (!AppData::instance().data_objects.active_surfaces) return;
    LOG_DEBUG_STREAM("slotSketchFromIntersectionPlaneSelected." << std::endl);
    mp_dialogModelIntersection->slotShow();
}

void MainWindow::slotSketchFromIntersectionConfigured(const DialogModelIntersection::ModelIntersectionConfig& _config)
{
    // Only the mesh-intersection tool brings up the panel; without it nothing happens.
    if (!qobject_cast<CutPlanePickerMeshIntersection*>(currentInteraction)) return;
    mp_dialogModelIntersection->slotHide();
    sketchFromIntersection(_config.m_project_to);
}

// Builds the sketch synchronously from the current tool's cut: polylines first, then the sketch's
// frame, then the polylines expressed in that frame. It returns true only once the new entry is
// filled, uploaded and saved.
bool MainWindow::sketchFromIntersection(int projectTo)
{
    auto* tool = qobject_cast<CutPlanePickerMeshIntersection*>(currentInteraction);
    if (!tool) return false;
    std::vector<std::shared_ptr<PolyLine3f>> polylines;
    // The polylines are fetched before any project entry is created, so a plane that misses the
    // model leaves no empty sketch behind, only the warning and an idle tool.
    if (!tool->getIntersectionPolylines(polylines)) {
        LOG_ERROR("Intersection failed");
        showWarningBox(tr("Intersection failed"), tr("The plane does not cut the surface model."));
        setToolIdle(false);
        return false;
    }
    // Fallback for a tool that yields no first plane: the world origin with Z up. The result is
    // read into a separate variable, so a failed getPlane cannot disturb these defaults.
    Plane cut;
    cut.m_point = Vec3d(0.0, 0.0, 0.0);
    cut.m_normal = Vec3d(0.0, 0.0, 1.0);
    Plane first;
    if (tool->getPlane(0, first)) cut = first;

    DataObjects& objects = AppData::instance().data_objects;
    auto* entry = dynamic_cast<Sketch2DObject*>(objects.add(objects.createObject(Sketch2DObjectType)));
    if (!entry) return false;
    Sketch2D* sketch = entry->create_sketch();
    Vec3d a1, a2;
    tool->getFrame(a1, a2);
    Vec3d origin = cut.m_point;
    // Selects where the sketch's origin lies: 0 takes the tool's plane origin, 1 keeps the point
    // of the first cut plane. Any other value is logged and keeps the same origin as 1.
    if (projectTo == 0) {
        origin = tool->planeOrigin();
    } else if (projectTo != 1) {
        LOG_ERROR_STREAM("Unknown cut plane config" << std::endl);
    }
    // The sketch stores its frame in single precision, while the polylines are converted below
    // with a double precision one. Both must be built from the same origin and axes, or the drawn
    // lines would not land back on the cut.
    sketch->set_frame(Vec3f(origin), Vec3f(a1), Vec3f(a2));
    PlaneFrame frame;
    frame.set_frame_from_axes(origin, a1, a2, false);
    const int closed = append_sketch_polylines(*sketch, frame, polylines);
    LOG_DEBUG_STREAM("Added: " << closed << " closed polylines. " << polylines.size() << " total" << std::endl);

    // The upload needs the viewer's OpenGL context, which is not necessarily current while a slot
    // runs.
    if (mp_glWidget) mp_glWidget->makeCurrent();
    sketch->upload_render_object();
    // The tool is last read above; keep any further use of it before this call.
    setToolIdle(false);
    slotUpdateSceneWidget();
    slotSaveProject();
    checkShowButton(entry);
    return true;
}

void MainWindow::slotSketchFromProjectionPlanesDefined()
{
    auto* cloud = dynamic_cast<CloudObject*>(AppData::instance().data_objects.active_cloud);
    if (!cloud) return;
    // Without its point data the cloud offers true colours only.
    DrawableSplatData* splats = cloud->get_splat_data();
    // The null test comes first because a cloud may have no splat data loaded; it then counts as
    // having no intensities.
    const bool intensities = splats && splats->points.has_intensities();
    LOG_DEBUG_STREAM("slotSketchFromProjectionPlanesDefined. Has intensities: " << (intensities ? 1 : 0) << std::endl);
    mp_dialogOrthoPhoto->setHasIntensities(intensities);
    mp_dialogOrthoPhoto->slotShow();
}

void MainWindow::slotSketchFromProjectionConfigured(const DialogOrthoPhoto::OrthoConfig& _config)
{
    SketchProjectionRequest request;
    request.mode = _config.m_mode;
    request.projectTo = _config.m_project_to;
    request.coloring = _config.m_coloring;
    request.pixelSize = _config.m_pixel_size;
    request.pointDensity = _config.m_point_density;
    sketchFromProjection(request);
}

// Starts one background job for the slab between the tool's two offsets: mode 0 renders an ortho
// photo, mode 1 projects points, and mode 2 projects points and converts them to polylines. True
// means that a job was launched, not that it has finished.
bool MainWindow::sketchFromProjection(const SketchProjectionRequest& request)
{
    if (!currentInteraction) {
        LOG_ERROR("sketch from projection not defined");
        return false;
    }
    auto* tool = qobject_cast<CutPlanePickerPointProjection*>(currentInteraction);
    // Both offsets are indexed below, so a tool with fewer than two is rejected here.
    if (!tool || tool->offsets().size() < 2) return false;
    Vec3d a1, a2;
    tool->getFrame(a1, a2);
    SplatCloudIntersection::Intersection slab;
    if (!slab.set(tool->planeOrigin(), a1, a2, tool->planeNormal(), tool->offsets()[0], tool->offsets()[1],
                  request.projectTo))
        return false;
    // Hidden only after the slab was accepted, so the panel stays open when the slab cannot be
    // built.
    mp_dialogOrthoPhoto->slotHide();
    const double density = request.pointDensity;
    switch (request.mode) {
    case 1:
    case 2: {
        const bool lines = request.mode == 2;
        // Everything is captured by value, so the job does not depend on this function's locals
        // once it has returned.
        launchJob(
            [slab, density, lines](Worker& worker) {
                if (lines)
                    worker.computePointProjectionsConvertPolylines(slab, density);
                else
                    worker.computePointProjections(slab, density);
            },
            JobLaunch::Plain);
        return true;
    }
    case 0: {
        const auto colorMode = SplatCloudIntersection::ColorMode(orthoPhotoColorMode(request.coloring));
        const double pixelSize = request.pixelSize;
        const int tiles = kOrthoPhotoTileDimension;
        // Unlike the point jobs, this launch also takes a factory, which builds the renderer
        // around the offscreen context handed to it.
        launchRenderingJob(
            [slab, colorMode, pixelSize, tiles](Worker& worker) {
                worker.computeOrthoPhoto(slab, colorMode, pixelSize, tiles);
            },
            [](std::shared_ptr<OffscreenContext> context) -> RenderWorkerBase* {
                return new OrthoPhotoRenderer(std::move(context));
            },
            JobLaunch::Plain);
        return true;
    }
    default: return false;
    }
}

bool MainWindow::startNewFloorPlan(const std::shared_ptr<FloorModel3D>& full, const Vec3d& center,
                                   const Vec3d& normal, FloorPlanObject** created)
{
    // Cleared first, so a caller that gets false never reads a stale pointer; it is set only when
    // the entry holds its model.
    if (created) *created = nullptr;
    if (!full) {
        LOG_ERROR("FloorPlanGenerator: could not get 3D model");
        return false;
    }
    AppData& project = AppData::instance();
    Vec3d u(1.0, 0.0, 0.0), v(0.0, 1.0, 0.0), oriented;
    // The axes start as X and Y, and the values they have after this call span the plan's frame.
    orient_plane_normal(project.reference_frame.transform(), normal, 1.0, u, v, oriented);
    LOG_DEBUG_STREAM("slotStartNewFloorplan. Center: " << center[0] << " " << center[1] << " " << center[2]
              << " axes: " << u[0] << " " << u[1] << " " << u[2] << ", " << v[0] << " " << v[1] << " " << v[2]
              << std::endl);
    PlaneFrame base;
    base.set_frame_from_axes(center, u, v, true);
    auto plan = std::make_shared<FloorModel2D>(base);
    if (mp_hud) plan->set_settings(mp_hud->floorplan_guidelines_widget()->current_guideline());

    // The integrator works on raw pointers; both models are held by shared pointers that outlive
    // it in this scope.
    FloorPlanIntegrator integrator(full.get(), plan.get());
    // Must succeed before the doors, windows and stairs are integrated. The project is still
    // untouched here, so a failure leaves no entry behind.
    if (!integrator.init_floor_model()) {
        LOG_ERROR("FloorPlanGenerator: could not initialize floor model");
        return false;
    }
    integrator.integrate_doors();
    integrator.integrate_windows();
    integrator.integrate_stairs();
    integrator.init_point_positions();

    DataObjects& objects = project.data_objects;
    // The first plan is "Floorplan"; later ones are told apart by the lowest free number from 2
    // on, so that two plans never share a row text.
    QString number;
    if (objects.count(FloorPlanObjectType) > 0) {
        // Collected before the new entry is added, so its own name cannot be among those taken.
        QSet<QString> taken;
        for (int i = 0; i < objects.size(); ++i)
            if (const DataObject* other = objects.at(i); other && other->type() == FloorPlanObjectType)
                taken.insert(other->name);
        // With "2" and "4" taken, 2 is refused and 3 is chosen, which fills the gap instead of
        // continuing at 5.
        int n = 2;
        while (taken.contains(QString::number(n))) ++n;
        number = QString::number(n);
    }
    auto* entry = dynamic_cast<FloorPlanObject*>(objects.add(objects.createObject(FloorPlanObjectType)));
    if (!entry) return false;
    entry->name = number;
    FloorPlan* floorPlan = entry->reset_floor_plan();
    // The project's plan now shares the model, which therefore lives on after this function
    // returns; it has to be in place before the measurements and the job.
    floorPlan->m_floorModel = plan;
    floorPlan->auto_measurements();
    if (created) *created = entry;
    // The job adds the contour lines to the plan the project keeps; the overlay holds the
    // window until the job has reported.
    launchJob([floorPlan](Worker& worker) { worker.computePointProjectionsFloorPlan(floorPlan, kFloorPlanSamplingSize); },
              JobLaunch::Plain);
    return true;
}

void MainWindow::slotStartNewFloorplan(Vec3d _center, Vec3d _normal)
{
    // The tool keeps its model while the generator uses it.
    auto* tool = qobject_cast<FloorPlanSelection*>(currentInteraction);
    // With another tool active the model is null, and startNewFloorPlan logs that and stops.
    startNewFloorPlan(tool ? tool->floorModel() : nullptr, _center, _normal);
}

// Rebuilds the sketch's list of height levels from the labels ticked in the HUD, then refreshes
// the points derived from them. An id that is not a sketch with content is ignored.
void MainWindow::slotUpdateHeightLevels(int _id)
{
    LOG_DEBUG_STREAM("slotUpdateHeightLevels: " << _id << std::endl);
    AppData& project = AppData::instance();
    auto* entry = dynamic_cast<Sketch2DObject*>(project.data_objects.at(_id));
    Sketch2D* sketch = entry ? entry->get_sketch() : nullptr;
    if (!sketch) return;
    auto* points = dynamic_cast<ScenePointObject*>(project.data_objects.active_scene_points);
    auto* labels = dynamic_cast<UserLabelObject*>(project.data_objects.active_user_labels);
    if (points && labels) {
        std::vector<std::string> before;
        // The swap empties the sketch's list for refilling and keeps the old one for the
        // comparison below.
        before.swap(sketch->height_level_hashes);
        const MultiSelectBox* list = mp_hud ? mp_hud->user_labels_widget() : nullptr;
        for (const auto& [key, label] : labels->labels) {
            // A label without a list row or check box counts as not ticked.
            const MultiSelectBoxItem* item = list ? list->find_item(QString::fromStdString(key)) : nullptr;
            if (item && item->mp_checkBox && item->mp_checkBox->checkState() == Qt::Checked)
                sketch->height_level_hashes.push_back(key);
        }
        // Saves only on a real change: going from two ticked labels to one differs and is saved,
        // while an identical list is not. The comparison includes the order of the keys.
        if (sketch->height_level_hashes != before) {
            entry->modified = true;
            slotSaveProject();
        }
        // Runs even when the ticks are unchanged, since the labels or scene points themselves may
        // have moved; the upload is repeated only if it reports a change.
        if (sketch->update_sketch_associated_scene_points(points, labels)) {
            if (mp_glWidget) mp_glWidget->makeCurrent();
            sketch->upload_render_object();
        }
    }
    if (mp_glWidget) mp_glWidget->update();
}

// Ticks the show button in the object's tree row. A null object, one without a row, or a row
// without that button is silently skipped.
void MainWindow::checkShowButton(DataObject* object)
{
    if (auto* row = object ? dynamic_cast<AppDataTreeIdItem*>(object->tree_item) : nullptr)
        if (QIdPushButton* show = row->button(1)) show->setChecked(true);
}

}  // namespace Xol

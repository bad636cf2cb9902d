// The main window's slots for the door and window tool's accepted element, for a sketch
// projected from chosen surface elements, and for the "Edit" buttons of clip-plane sets and
// cleanups in the side panel.
#include "main/MainWindow.h"
#include "main/SketchFromPolylines.h"

#include "Control/State.h"
#include "Data/AppData.h"
#include "Data/CleanupAssets.h"
#include "File/FileTools.h"
#include "Interaction/Cleanup.h"
#include "Utils/Logger.h"
#include "Data/Sketch2D.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/Plane.h"
#include "Interaction/ModelingElementsPicker.h"
#include "Interaction/PolygonProject.h"
#include "Sketch/Sketch2DObject.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"
#include "Utils/LogStream.h"

#include <iostream>

namespace Xol {

namespace {

// Carries the result of an interactive tool, or the choice made with a side-panel button, into the
// project data. The slots for tools cast currentInteraction to the tool they expect and return
// early if another one is running. The lookup here works the same way for the active surface
// model, giving null when there is none or when the object has another type. The edit slots select
// the set by id first and then ask the state to switch on the matching tool.
SurfaceElementObject* elements_active_surfaces()
{
    return dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
}

}  // namespace

void MainWindow::slotAddElement()
{
    auto* tool = qobject_cast<ModelingElementsPicker*>(currentInteraction);
    SurfaceElementObject* surfaces = elements_active_surfaces();
    if (!tool || !surfaces) return;
    const std::shared_ptr<ModelingElementBase>& element = tool->element();
    // The reference points at the tool's own pointer, so the element and its problem text have to
    // be read before tool->reset() below. On success the model is marked modified before the save,
    // and the state is pushed last.
    if (element && element->integrate(surfaces->elements)) {
        surfaces->modified = true;
        slotSaveProject();
        AppData::instance().pushState();
    } else {
        QString text = tr("Unable to integrate modeled element.");
        if (element && !element->integrationProblem().isEmpty()) text += QStringLiteral("\n") + element->integrationProblem();
        showWarningBox(tr("Invalid placement"), text);
    }
    tool->reset();
    slotUpdateSurfaceBoundaryTree();
    slotUpdateSnapVertices();
    refreshViewerPicking();
    mp_glWidget->update();
}

void MainWindow::slotAcceptSketchFromProjection(Vec3d origin, Vec3d normal)
{
    auto* tool = qobject_cast<PolygonProject*>(currentInteraction);
    SurfaceElementObject* surfaces = elements_active_surfaces();
    if (!tool || !surfaces) return;
    std::vector<int> selection;
    // The ids are copied out first, since the reset that follows may clear the tool's selection.
    tool->getSelection(selection);
    tool->slotReset();

    // The frame follows the project's axes, its normal on the side of the given one.
    AppData& project = AppData::instance();
    const Matrix4x4& transform = project.reference_frame.transform();
    Vec3d first(1.0, 0.0, 0.0), second(0.0, 1.0, 0.0), oriented = normal;
    orient_plane_normal(transform, normal, 1.0, first, second, oriented);
    // The first call yields a candidate normal, and its side relative to the given one steers the
    // second call. With oriented (0,0,1) and normal (0,0,-1) the dot product is -1, so sign is -1.
    // If the second call fails, the axes of the first are used.
    const double sign = oriented.dot(normal) < 0.0 ? -1.0 : 1.0;
    Vec3d xAxis(1.0, 0.0, 0.0), yAxis(0.0, 1.0, 0.0), frameNormal = oriented;
    if (!orient_plane_normal(transform, oriented, sign, xAxis, yAxis, frameNormal)) {
        xAxis = first;
        yAxis = second;
    }
    const Vec3f x(xAxis), y(yAxis);
    Vec3f n = x.cross(y);
    if (n.norm() > 0.0f) n.normalize();
    const Vec3d nd(n);
    const Vec3d frameOrigin = project.reference_frame.origin();
    // Drops the project origin perpendicularly onto the plane through origin. For a project origin
    // (0,0,0), origin (2,3,5) and nd (0,0,1) the dot product is -5, which gives (0,0,5).
    const Vec3f sketchOrigin(frameOrigin - (frameOrigin - origin).dot(nd) * nd);

    DataObjects& objects = project.data_objects;
    auto* entry = dynamic_cast<Sketch2DObject*>(objects.add(objects.createObject(Sketch2DObjectType)));
    if (!entry) return;
    Sketch2D* sketch = entry->create_sketch();
    sketch->set_frame(sketchOrigin, x, y);
    PlaneFrame frame;
    // Uses the same float-rounded origin and axes as the sketch, so the local coordinates computed
    // below belong to the sketch's own frame.
    frame.set_frame_from_axes(Vec3d(sketchOrigin), Vec3d(x), Vec3d(y), false);

    for (int id : selection) {
        const std::shared_ptr<SurfaceElement> element = surfaces->elements.get_element(id);
        if (!element) continue;
        for (const SurfaceBoundary& boundary : element->boundaries) {
            Polygon2D outline(true);
            for (const ConstraintVertex& v : boundary.vertices) {
                const Vec2d q = frame.to_local(Vec3d(Vec3f(v.position)));
                outline.add_point(Vec2f(float(q[0]), float(q[1])));
            }
            sketch->polygons.push_back(std::move(outline));
        }
        // A copy, so the element's mesh keeps its 3-D points while this one is moved into frame
        // coordinates with z at 0.
        TriMeshd flat = element->mesh;
        for (const auto v : flat.vertices()) {
            const Vec2d q = frame.to_local(flat.point(v));
            flat.set_point(v, Vec3d(q[0], q[1], 0.0));
        }
        sketch->labels.push_back(sketch_faces_label(flat, 0.0));
    }

    // The upload needs the viewer's OpenGL context to be current.
    if (mp_glWidget) mp_glWidget->makeCurrent();
    sketch->upload_render_object();
    setToolIdle(false);
    slotUpdateSceneWidget();
    slotSaveProject();
    if (auto* row = dynamic_cast<AppDataTreeIdItem*>(entry->tree_item))
        if (QIdPushButton* show = row->button(1)) show->setChecked(true);
}

void MainWindow::slotEditClipplanes(int id)
{
    LOG_DEBUG_STREAM("slotEditClipplanes: " << id << std::endl);
    AppData::instance().clip_planes.set_active(id);
    if (m_stateHost) State::instance().slotEnableAddClipplanes();
}

void MainWindow::slotEditCleanup(int id)
{
    LOG_DEBUG_STREAM("slotEditCleanup: " << id << std::endl);
    activateCleanup(id);
    if (m_stateHost) State::instance().slotEnableCleanup();
}

void MainWindow::slotCleanupSeparate()
{
    auto* tool = qobject_cast<Cleanup*>(currentInteraction);
    if (!tool) return;
    QString name;
    if (!askText(tr("Enter a new name"), tr("Name") + ":", tr("Separated Cleanup"), name) || name.isEmpty()) return;
    // The dialog ran an event loop: the tool may have gone meanwhile.
    if (tool != currentInteraction) return;
    AppData& project = AppData::instance();
    auto asset = std::make_shared<AppDataCleanupAsset>();
    asset->touch();
    const int index = project.cleanups.add(asset);
    asset->name = name;
    const QString path = cleanup_file_path(*asset, project.cleanups.folder());
    // The asset is already in the list at this point, so a failed folder or separation has to take
    // it out again by its index. Otherwise an entry without a written file would stay behind.
    if (create_path(path) && tool->separateSelection(path)) {
        slotUpdateSceneWidget();
        return;
    }
    LOG_ERROR("Could not write the separated cleanup: {}", path.toStdString());
    project.cleanups.remove(index);
}

}  // namespace Xol

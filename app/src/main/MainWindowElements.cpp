// The main window's slots for the door and window tool's accepted element, for a sketch
// projected from chosen surface elements, and for the "Edit" buttons of clip-plane sets and
// cleanups in the side panel.
#include "main/MainWindow.h"

#include "Control/State.h"
#include "Data/AppData.h"
#include "Data/Sketch2D.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/MeshMeasures.h"
#include "Geometry/Plane.h"
#include "Interaction/ModelingElementsPicker.h"
#include "Interaction/PolygonProject.h"
#include "Sketch/Sketch2DObject.h"
#include "Widgets/AppDataTree.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/QIdControls.h"

#include <cmath>
#include <limits>
#include <iostream>

namespace Xol {

namespace {

SurfaceElementObject* elements_active_surfaces()
{
    return dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
}

// The area label of an element's mesh laid flat into the sketch plane: the summed face areas,
// and the centroid of the face with the largest in-circle radius (the first of equal ones, none
// when no face has a positive radius) with the square root of that radius; zero values are
// left out, "type" 1 stays.
VariantEntryMap elements_flat_mesh_label(const TriMeshd& mesh)
{
    double area = 0.0;
    double best = 0.0;
    bool found = false;
    Vec3d centroid(0.0, 0.0, 0.0);
    for (const auto face : mesh.faces()) {
        Vec3d corner[3];
        int k = 0;
        for (const auto v : mesh.fv_range(face)) {
            if (k < 3) corner[k] = mesh.point(v);
            ++k;
        }
        if (k != 3) continue;
        area += triangle_area(corner[0], corner[1], corner[2]);
        const double radius = triangle_inradius(corner[0], corner[1], corner[2]);
        // Coincident corners report the largest double: such a face has no room for a label.
        if (!std::isfinite(radius) || radius >= std::numeric_limits<double>::max()) continue;
        if (radius > best) {
            best = radius;
            centroid = (corner[0] + corner[1] + corner[2]) / 3.0;
            found = true;
        }
    }
    VariantEntryMap label;
    if (found) {
        set_position(label, centroid[0], centroid[1]);
        set_radius(label, std::sqrt(best));
    }
    set_type(label, 1);
    set_numeric_value(label, area);
    return label;
}

}  // namespace

void MainWindow::slotAddElement()
{
    auto* tool = qobject_cast<ModelingElementsPicker*>(currentInteraction);
    SurfaceElementObject* surfaces = elements_active_surfaces();
    if (!tool || !surfaces) return;
    const std::shared_ptr<ModelingElementBase>& element = tool->element();
    if (element && element->integrate(surfaces->elements)) {
        surfaces->modified = true;
        slotSaveProject();
        AppData::instance().pushState();
    } else {
        showWarningBox(tr("Invalid placement"), tr("Unable to integrate modeled element."));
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
    tool->getSelection(selection);
    tool->slotReset();

    // The frame follows the project's axes, its normal on the side of the given one.
    AppData& project = AppData::instance();
    const Matrix4x4& transform = project.reference_frame.transform();
    Vec3d first(1.0, 0.0, 0.0), second(0.0, 1.0, 0.0), oriented = normal;
    orient_plane_normal(transform, normal, 1.0, first, second, oriented);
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
    const Vec3f sketchOrigin(frameOrigin - (frameOrigin - origin).dot(nd) * nd);

    DataObjects& objects = project.data_objects;
    auto* entry = dynamic_cast<Sketch2DObject*>(objects.add(objects.createObject(Sketch2DObjectType)));
    if (!entry) return;
    Sketch2D* sketch = entry->create_sketch();
    sketch->set_frame(sketchOrigin, x, y);
    PlaneFrame frame;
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
        TriMeshd flat = element->mesh;
        for (const auto v : flat.vertices()) {
            const Vec2d q = frame.to_local(flat.point(v));
            flat.set_point(v, Vec3d(q[0], q[1], 0.0));
        }
        sketch->labels.push_back(elements_flat_mesh_label(flat));
    }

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
    std::cout << "slotEditClipplanes: " << id << std::endl;
    AppData::instance().clip_planes.set_active(id);
    if (m_stateHost) State::instance().slotEnableAddClipplanes();
}

void MainWindow::slotEditCleanup(int id)
{
    std::cout << "slotEditCleanup: " << id << std::endl;
    activateCleanup(id);
    if (m_stateHost) State::instance().slotEnableCleanup();
}

}  // namespace Xol

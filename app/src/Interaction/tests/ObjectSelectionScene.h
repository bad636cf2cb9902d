#pragma once
// A project for the object-selection tool without GL: surface elements, scene points and
// measurements in the active entries of the project, the boundary-edge index, hand-painted
// pick images for the scene and the surfaces (each a plane under one id), and a camera.
// Render-object sets are stand-ins that count their refreshes.

#include "Data/AppData.h"
#include "Data/DataObject.h"
#include "Data/DrawableData.h"
#include "Data/Measurements.h"
#include "Data/MeasurementsObject.h"
#include "Data/RenderObjectFactory.h"
#include "Data/ScenePoint.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/testing/PickImageFixture.h"
#include "Interaction/testing/PlanePickingObject.h"

#include <map>
#include <memory>
#include <vector>

namespace Xol::InteractionTest {

class ObjectSelectionCountingSet : public RenderObjectBase
{
public:
    explicit ObjectSelectionCountingSet(DrawableData* e) : RenderObjectBase(e) {}
    bool uploadGL(const VariantEntryMap*) override { return true; }
    bool updateGL() override
    {
        ++updates;
        return true;
    }
    int updates = 0;
};

inline int objsel_updates(const DrawableData& d)
{
    auto* set = dynamic_cast<ObjectSelectionCountingSet*>(d.render_object());
    return set ? set->updates : -1;
}

class ObjectSelectionScene
{
public:
    ObjectSelectionScene(int width, int height, const Vec3d& eye, const Vec3d& target, const Vec3d& up)
        : view(camera_view_state(eye, target, up, 50.0, width, height)), scenePix(width, height),
          surfacePix(width, height)
    {
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) m_saved.push_back(table.get(e));
        for (int e : {ScenePointEntry, ScenePointMapEntry, SurfaceBoundaryEntry, SurfaceElementEntry, MeasurementEntry})
            table.set(e, [](void* item) -> std::shared_ptr<RenderObjectBase> {
                return std::make_shared<ObjectSelectionCountingSet>(static_cast<DrawableData*>(item));
            });
        AppData::register_kinds();
        AppData& project = AppData::instance();
        project.clear();
        surfaces = static_cast<SurfaceElementObject*>(
            project.data_objects.add(project.data_objects.createObject(SurfaceElementObjectType)));
        points = static_cast<ScenePointObject*>(
            project.data_objects.add(project.data_objects.createObject(ScenePointObjectType)));
        measurements = static_cast<MeasurementsObject*>(
            project.data_objects.add(project.data_objects.createObject(MeasurementsObjectType)));
        surfacePicking.resize(std::uint64_t(width), std::uint64_t(height));
    }
    ~ObjectSelectionScene()
    {
        AppData::instance().clear();
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) table.set(e, m_saved[std::size_t(e)]);
    }

    int32_t addElement(const std::vector<Vec3d>& outer, const std::vector<Vec3d>& hole = {}, int type = 0)
    {
        std::shared_ptr<SurfaceElement> e;
        const int32_t id = surfaces->elements.create_element(e);
        std::vector<std::vector<ConstraintVertex>> polygons(1);
        for (const Vec3d& p : outer) polygons[0].emplace_back(p);
        if (!hole.empty()) {
            polygons.emplace_back();
            for (const Vec3d& p : hole) polygons[1].emplace_back(p);
        }
        e->boundaries.resize(polygons.size());
        for (size_t b = 0; b < polygons.size(); ++b) e->boundaries[b].set_vertices(polygons[b]);
        e->update_triangulation();
        e->architectural_info.m_elementType = type;
        return id;
    }
    std::shared_ptr<SurfaceElement> element(int32_t id) const { return surfaces->elements.get_element(id); }
    // The boundary-edge index over the elements; call after the last addElement.
    void indexElements()
    {
        tree.build_edge_kd_tree(&surfaces->elements.elements());
        surfacePicking.set_boundary_tree(&tree);
    }

    int addScenePoint(const Vec3d& p)
    {
        ScenePointPtr point;
        const int id = points->points.create_point(point);
        point->vertex.position = p;
        return id;
    }
    int addMeasurement(const Vec3d& a, const Vec3d& b)
    {
        std::shared_ptr<MeasurementPointPoint> m;
        const int id = measurements->measurements.create_point_point(m);
        m->point_1 = a;
        m->point_2 = b;
        return id;
    }

    // The whole surface pick image shows the plane under the id (-1: nothing).
    void showSurface(int id, const Vec3f& point, const Vec3f& normal)
    {
        surfacePicking.clear();
        surfacePix.paint(0, 0, surfacePix.width(), surfacePix.height(), id, id < 0 ? -1 : 0);
        if (id >= 0) surfacePicking.add_object(std::make_shared<PlanePickingObject>(point, normal), id);
        surfacePicking.object_id_image() = surfacePix.picking().object_id_image();
        surfacePicking.primitive_id_image() = surfacePix.picking().primitive_id_image();
    }
    // The same for the scene picking (splats, scene points, measurements).
    void showScene(int id, const Vec3f& point, const Vec3f& normal)
    {
        scenePix.picking().clear();
        scenePix.paint(0, 0, scenePix.width(), scenePix.height(), id, id < 0 ? -1 : 0);
        if (id >= 0) scenePix.picking().add_object(std::make_shared<PlanePickingObject>(point, normal), id);
    }
    Vec2f at(const Vec3d& p) const { return scenePix.seen_at(view, Vec3f(float(p[0]), float(p[1]), float(p[2]))); }

    ViewState view;
    PickImageFixture scenePix;
    PickImageFixture surfacePix;
    SurfaceElementPicking surfacePicking;
    SurfaceBoundaryTree tree;
    SurfaceElementObject* surfaces = nullptr;
    ScenePointObject* points = nullptr;
    MeasurementsObject* measurements = nullptr;

private:
    std::vector<RenderObjectFactoryTable::Factory> m_saved;
};

}  // namespace Xol::InteractionTest

// Stage two of the floor-plan generation, first step: the areas of the new plan with their
// values, and the last step, the stored positions of the plan's vertices.

#include "FloorPlans/FloorPlanIntegrator.h"

#include "Data/SurfaceElement.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel3D.h"
#include "Geometry/MeshMeasures.h"
#include "Geometry/Polygon2D.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <unordered_map>

namespace Xol {

namespace {

// Heights of a room's sections above its floor, in list order.
constexpr double kIntegratorSectionHeights[4] = {1.0, 2.0, 2.2, 1.5};
// Takes effect only when the plan's settings hold no "MinRoomHeight".
constexpr double kIntegratorDefaultMinRoomHeight = 2.2;
constexpr float kIntegratorAnchorPrecision = 0.5f;

// Returns whatever get_double leaves in `value`, so a missing key gives the fallback as long as
// the lookup does not touch its output then.
double integrator_double_or(const VariantEntryMap& map, const char* key, double fallback)
{
    double value = fallback;
    map.get_double(key, value);
    return value;
}

// The floor element's triangulation in base-plane coordinates (z = 0) as the area's base mesh,
// with "BaseArea" and the label anchor in its outline.
void integrator_base_values(const PlaneFrame& base, const FPAreaBase& area, FloorAreaProperties& record)
{
    // Cleared first so that an area without an element continues with an empty mesh and not with
    // earlier faces.
    record.m_baseMesh.clean();
    if (area.element)
        record.m_baseMesh = area.element->mesh;
    // Flattening comes before measuring, so "BaseArea" is the area as seen along the base normal:
    // a floor tilted by 60 degrees would count half its surface.
    for (auto v : record.m_baseMesh.vertices()) {
        const Vec2d q = base.to_local(record.m_baseMesh.point(v));
        record.m_baseMesh.set_point(v, Vec3d(q[0], q[1], 0.0));
    }
    record.m_properties.set_double("BaseArea", mesh_surface_area(record.m_baseMesh));

    // An area without an outline keeps its anchor at the origin, so that the plan stays
    // readable (a stored area must have one).
    std::vector<Polygon2D> polygons;
    record.base_polygons(polygons);
    double anchor[2] = {0.0, 0.0};
    if (!polygons.empty()) {
        // Only the first outline is searched for the label position; further polygons of the area
        // have no influence.
        const Vec2f p = find_best_probe_position(polygons.front(), kIntegratorAnchorPrecision, false);
        anchor[0] = double(p[0]);
        anchor[1] = double(p[1]);
    }
    record.m_properties.set_double_vector("LabelAnchor", anchor, 2);
}

// The order matters: the sections and the base values feed "ReducedBaseArea", the report items are
// refreshed once all values are set, and the warning check reads the stored values back. `u`
// serves only the log message.
void integrator_room_values(FloorModel3D& full, FloorModel2D& plan, FPAreaRoom& room, size_t u,
                            FloorRoomProperties& record)
{
    const PlaneFrame& base = plan.base_plane();
    const double floorHeight = full.floor_height(base, room);
    record.m_properties.set_double("FloorHeight", floorHeight);

    // The sections are addressed by index below, 2 being the cut at 2.2 and 3 the cut at 1.5, so
    // the order of the height list must not change.
    record.m_sections.resize(4);
    for (size_t k = 0; k < 4; ++k) {
        AreaSection& section = record.m_sections[k];
        const double height = kIntegratorSectionHeights[k];
        section.height = height;
        PlaneFrame plane;
        // The cutting plane is the base plane moved along its normal, with the same axes. With a
        // floor height of 0.3, the section at 1.5 is cut 1.8 above the base origin.
        plane.set_frame_from_axes(base.origin() + (floorHeight + height) * base.normal(), base.x_axis(),
                                  base.y_axis(), true);
        section.area = 0.0;
        if (room.element && room.intersection_area_room_mesh(plane, *room.element, section)) {
            LOG_DEBUG_STREAM("Area section " << k << ": " << section.area << std::endl);
        } else {
            // A height with no intersection, for instance above a low ceiling, counts as area 0
            // and does not stop the room.
            section.area = 0.0;
            LOG_WARNING("FloorPlanGenerator: no polygon intersection for room {} at {}m", u, height);
        }
    }

    integrator_base_values(base, room, record);
    const double baseArea = integrator_double_or(record.m_properties, "BaseArea", 0.0);
    // Capped by the floor area: a cut of 18.4 over a floor of 20 gives 18.4, while outward leaning
    // walls with a cut of 21 give 20.
    record.m_properties.set_double("ReducedBaseArea", std::min(record.m_sections[3].area, baseArea));

    MeshVolumeIntegrals integrals;
    // Measured on the closed sub-model, which still contains the door and window niches that
    // room_mesh may lack.
    integrals.mesh = &room.sub_model.mesh();
    integrals.compute();
    // The integral is signed by the orientation of the faces, hence the absolute value.
    record.m_properties.set_double("Volume", std::abs(integrals.T0));

    // Attic is the assumption until a ceiling height is found. Without one, "CeilingHeight" stays
    // unset and reads as 0 in the check below, which then warns for any positive minimum.
    record.m_properties.set_int("IsAttic", 1);
    double ceiling = 0.0;
    if (full.ceiling_height(base, room, ceiling)) {
        record.m_properties.set_int("IsAttic", 0);
        record.m_properties.set_double("CeilingHeight", ceiling);
    }
    record.m_properties.set_double("WindowArea", full.window_area(room));

    record.update_report_items();
    const double reduced = integrator_double_or(record.m_properties, "ReducedBaseArea", 0.0);
    // Warns when less than half of the reduced area reaches 2.2: for a reduced area of 20, a
    // section of 9 warns and one of 10 does not.
    if (reduced * 0.5 > record.m_sections[2].area) {
        record.set_warnings(true);
    } else {
        const double height = integrator_double_or(record.m_properties, "CeilingHeight", 0.0);
        const double minimum =
            integrator_double_or(plan.settings().properties, "MinRoomHeight", kIntegratorDefaultMinRoomHeight);
        // A ceiling exactly at the minimum passes.
        if (height < minimum)
            record.set_warnings(true);
    }
}

}  // namespace

// Copies the full model's mesh into the plan, keeps only the floor faces of the areas, flattens
// them and then computes one property record per area. Returns false only when either model is
// missing; a room with failed sections still counts as success.
bool FloorPlanIntegrator::init_floor_model()
{
    if (!m_full || !m_plan)
        return false;
    FloorModel3D& full = *m_full;
    FloorModel2D& plan = *m_plan;
    const PlaneFrame& base = plan.base_plane();

    plan.set_mesh(full);
    plan.init_properties();
    RectifyableMesh& mesh = plan.mesh();

    plan.m_architecturalInfos.clear();
    std::unordered_map<int, int> areaOfElement;
    // One info is added for every area, even one without an element, so an area's index is also
    // its index in m_architecturalInfos. That number is what the faces store below.
    for (size_t u = 0; u < full.areas.size(); ++u) {
        ArchitecturalElementProperties info;
        info.m_elementType = 0;
        info.set_area_id(int(u));
        plan.m_architecturalInfos.push_back(info);
        if (const auto& element = full.areas[u]->element)
            areaOfElement.emplace(element->id, int(u));
    }

    // Faces of the areas' own elements stay, every other face goes; face indices of the plan
    // equal those of the full model until the plan is compacted.
    OpenMesh::FPropHandleT<int> infoId;
    mesh.get_property_handle(infoId, "ArchitecturalInfoId");
    std::vector<char> doomed(mesh.n_faces(), 0);
    // A single halfedge of a foreign or unknown element condemns the face, even if another of its
    // halfedges belongs to an area.
    for (auto h : full.halfedges()) {
        const auto f = full.face_handle(h);
        if (!f.is_valid())
            continue;
        const int elementId = full.halfedge_element_id(h.idx());
        const auto it = full.element_of_id(elementId) ? areaOfElement.find(elementId) : areaOfElement.end();
        if (it != areaOfElement.end())
            mesh.property(infoId, f) = it->second;
        else
            doomed[size_t(f.idx())] = 1;
    }
    for (auto f : mesh.faces())
        if (doomed[size_t(f.idx())])
            mesh.delete_face(f, true);
    // From here on plan indices differ from those of the full model, so everything looked up by
    // shared index has to be done before.
    mesh.garbage_collection();
    for (auto v : mesh.vertices()) {
        const Vec2d q = base.to_local(mesh.point(v));
        mesh.set_point(v, Vec3d(q[0], q[1], 0.0));
    }

    plan.m_areaProperties.clear();
    for (size_t u = 0; u < full.areas.size(); ++u) {
        FPAreaBase& area = *full.areas[u];
        // -1 stands for no custom weight, in which case the record keeps its own default.
        const int weight = area.element ? area.element->architectural_info.custom_area_weight() : -1;
        if (auto* room = dynamic_cast<FPAreaRoom*>(&area)) {
            auto record = std::make_shared<FloorModel2D::RoomProperties>();
            if (weight != -1)
                record->set_custom_area_weight(weight);
            // The record is stored before its values are computed, which keeps the list in the
            // order of the full model's areas. Weight and label are set first because the value
            // step ends by refreshing the report items.
            plan.m_areaProperties.push_back(record);
            record->set_label_hash(area.name);
            integrator_room_values(full, plan, *room, u, *record);
        } else if (dynamic_cast<FPAreaBalcony*>(&area)) {
            auto record = std::make_shared<FloorModel2D::BalconyProperties>();
            if (weight != -1)
                record->set_custom_area_weight(weight);
            plan.m_areaProperties.push_back(record);
            record->set_label_hash(area.name);
            // Balconies get base values and a floor height, but no sections, volume or height
            // warning.
            integrator_base_values(base, area, *record);
            record->m_properties.set_double("FloorHeight", full.floor_height(base, area));
            record->update_report_items();
        } else {
            LOG_ERROR("Failed to cast FPAreaBase. Not handled yet. implement");
        }
    }
    return true;
}

// Stores the positions as they are at the time of the call, so it belongs after the flattening and
// any later move of vertices. Without a plan it does nothing.
void FloorPlanIntegrator::init_point_positions()
{
    if (m_plan)
        m_plan->mesh().store_point_positions();
}

}  // namespace Xol

/*
 * Turns the converted surface mesh of a floor into separate areas: init_full_model rebuilds the
 * mesh, flags its faces, spreads area ids over them and then cuts a sub-mesh for each selected
 * stairs piece, room and balcony. The id kept on a face is the index of its area in model.areas,
 * so that list is filled before any face is labelled and keeps its order afterwards. Rooms pass on
 * to generator_build_room, which closes the volume and then takes door and window niches off a
 * copy of it. The first area that fails ends the run and leaves the results so far in the model.
 */
#include "FloorPlans/FloorPlanGenerator.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElementMeshes.h"
#include "FloorPlans/FPAreas.h"
#include "FloorPlans/FloorModel3D.h"
#include "Geometry/HoleFiller.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/MeshPlaneCut.h"
#include "Geometry/WatertightConvert.h"
#include "Utils/ColorPalette.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

namespace Xol {

namespace {

// Handed to both conversions in init_full_model, so stairs and all other elements are converted
// with the same tolerance.
constexpr double kGeneratorTolerance = 0.005;
// A corner counts as on the floor when it lies closer than this to the room's fitted plane, above
// or below it.
constexpr double kGeneratorGroundDistance = 0.02;
// Both side edges of a window's bottom must be at least this long for a niche at floor level to
// stay.
constexpr double kGeneratorMinGroundDepth = 0.13;
// Up to and including this angle from the vertical a window still counts as upright.
constexpr double kGeneratorSlopeDegrees = 7.0;

// The suffix is appended directly to the error text, so callers bring their own leading space or
// punctuation.
void generator_error(int code, const std::string& suffix = {})
{
    // A floor without its one room label is a step the user has still to take, not a fault.
    if (code == kFPOneNamePerFloorElement)
        LOG_INFO("FloorPlanGenerator: {}{}", fp_integration_error_text(code).toStdString(), suffix);
    else
        LOG_ERROR("FloorPlanGenerator: {}{}", fp_integration_error_text(code).toStdString(), suffix);
}

// A door or window face none of whose corners touches the front or back of its own box.
bool generator_is_separator_face(const FloorModel3D& model, OpenMesh::FaceHandle face, int type)
{
    // One corner on either side is enough to reject the face, so a triangle reaching from the
    // middle of the box to its front is no separator.
    for (auto v : model.fv_range(face))
        if (model.vertex_touches_element(v.idx(), type, kFPBoxFront) ||
            model.vertex_touches_element(v.idx(), type, kFPBoxBack))
            return false;
    return true;
}

// Deletes every valid face of the mesh whose index `keep` rejects, then compacts the mesh.
template <class Keep>
void generator_keep_faces(TriMeshd& mesh, Keep keep)
{
    // Deleting only marks the face, so indices stay as they were during the loop and `keep` can be
    // asked with indices of the mesh this one was copied from. The flag also removes vertices left
    // without faces.
    for (auto f : mesh.faces())
        if (!keep(f.idx()))
            mesh.delete_face(f, true);
    // Compacting renumbers the remaining faces. Index maps to the full model must therefore be
    // built after this call, and indices taken before it no longer apply.
    mesh.garbage_collection();
}

// The corners of a door's or window's bottom element: c0, c1 along its left edge (side 0 at
// the back), c2, c3 along its right edge (side 2 at the back). False when either is missing.
bool generator_bottom_corners(const FloorModel3D& model, int elementId, int type, int corners[4])
{
    std::vector<int> vertices;
    if (!model.surface_boundary_vertices(elementId, 0, vertices) || vertices.empty())
        return false;
    // The boundary is treated as a ring in which the left back corner is followed by its front
    // neighbour and the right back corner is preceded by its own. For a ring of back left, front
    // left, front right, back right, u is 0 and s is 3, which gives corners 0, 1, 3 and 2.
    const int n = int(vertices.size());
    int u = -1;
    int s = -1;
    for (int i = 0; i < n; ++i) {
        const int v = vertices[size_t(i)];
        const bool back = model.vertex_touches_element(v, type, kFPBoxBack);
        if (back && model.vertex_touches_element(v, type, kFPBoxLeft))
            u = i;
        if (back && model.vertex_touches_element(v, type, kFPBoxRight))
            s = i;
    }
    if (u < 0 || s < 0)
        return false;
    corners[0] = vertices[size_t(u)];
    corners[1] = vertices[size_t((u + 1) % n)];
    corners[2] = vertices[size_t(s)];
    // Adding n keeps the index from going negative: with s = 0 and n = 4 the predecessor is 3.
    corners[3] = vertices[size_t((s - 1 + n) % n)];
    return true;
}

// Whether the living-space volume keeps the niche of this door or window bottom element.
bool generator_keeps_opening(const FloorModel3D& model, int elementId, int type, const int corners[4],
                             const Vec3d& planePoint, const Vec3d& planeNormal)
{
    // Doors are settled before any geometry is looked at, so their niches go whatever their depth.
    if (type == kFPDoor) {
        LOG_DEBUG_STREAM("Door -> remove" << std::endl);
        return false;
    }
    // The slope test comes first because a sloped window keeps its niche even when it is nowhere
    // near the floor. If no upper vertex is found, only a warning is logged and the ground test
    // decides.
    const int up = model.to_vertex_incident_to_architectural_elements(corners[1], type, kFPBoxLeft, kFPBoxTop);
    if (up < 0)
        LOG_WARNING_STREAM("Could not find front, left, up vertex. This should not happen." << std::endl);
    else if (model.is_window_at_slope(corners[1], up))
        return true;
    (void)elementId;
    bool ground = false;
    // One corner near the plane is enough. The dot product is a distance only if planeNormal has
    // unit length.
    for (int k = 0; k < 4; ++k) {
        const Vec3d p = model.point(OpenMesh::VertexHandle(corners[k]));
        if (std::abs(OpenMesh::dot(p - planePoint, planeNormal)) < kGeneratorGroundDistance)
            ground = true;
    }
    if (!ground) {
        LOG_DEBUG_STREAM("Window is not connected to the ground -> remove" << std::endl);
        return false;
    }
    LOG_DEBUG_STREAM("Detected element at ground" << std::endl);
    const auto point = [&](int k) { return model.point(OpenMesh::VertexHandle(corners[k])); };
    // The depths of the left and right side edges. Both have to reach the minimum: 0.20 on the
    // left and 0.10 on the right still removes the niche.
    const double a = (point(1) - point(0)).norm();
    const double b = (point(3) - point(2)).norm();
    if (a < kGeneratorMinGroundDepth || b < kGeneratorMinGroundDepth) {
        LOG_DEBUG_STREAM("Detected flat ground element: " << a << " - " << b << std::endl);
        LOG_DEBUG_STREAM("Window is at ground but not deep enough -> remove" << std::endl);
        return false;
    }
    return true;
}

// Builds both volumes of area t in a fixed order: cut, check for envelope holes, fill, copy to
// room_mesh, remove niches, fill again. room.element must be set, since its plane is fitted
// without a test. On false, `code` holds the reason and the room keeps whatever was built up to
// then.
bool generator_build_room(FloorModel3D& model, FPAreaRoom& room, int t, int& code,
                          std::list<std::vector<int>>* holes)
{
    FPSubModel& sub = room.sub_model;
    sub.set_mesh(model);
    // Sub-mesh indices are used to read the full model's area ids, which works because the copy
    // has not been compacted yet.
    generator_keep_faces(sub.mesh(), [&](int f) {
        return model.property(model.area_id_property, OpenMesh::FaceHandle(f)) == t;
    });
    // An area none of whose faces was seeded has nothing to grow from and ends here.
    if (sub.mesh().n_faces() == 0) {
        code = kFPDegeneratedAreaModel;
        generator_error(code, " area: " + std::to_string(t));
        return false;
    }
    // Has to follow the compaction and precede the filling, because toFull and m_fullToSubFace
    // below refer to the faces as they are now.
    sub.build_full_mesh_maps(model);
    sub.mesh().update_face_normals();

    // Envelope holes: loops along which the full model itself has no face.
    OpenMesh::HPropHandleT<OpenMesh::HalfedgeHandle> fullHalfedge;
    sub.mesh().get_property_handle(fullHalfedge, "FullMeshHHandles");
    const auto toFull = [&](int h) {
        return fullHalfedge.is_valid() ? sub.mesh().property(fullHalfedge, OpenMesh::HalfedgeHandle(h))
                                       : OpenMesh::HalfedgeHandle();
    };
    std::vector<std::vector<int>> loops;
    get_boundary_loops(sub.mesh(), loops);
    std::vector<std::vector<int>> open;
    // The cut itself opens loops wherever a separator was left out, and there the full model still
    // has a face on the other side. A loop is a real hole only if at least one of its edges is a
    // boundary in the full model too; that one edge reports the entire loop.
    for (const auto& loop : loops) {
        std::vector<int> full;
        bool gap = false;
        for (int h : loop) {
            const auto fh = toFull(h);
            full.push_back(fh.idx());
            if (fh.is_valid() && model.is_boundary(model.edge_handle(fh)))
                gap = true;
        }
        if (gap)
            open.push_back(std::move(full));
    }
    if (!open.empty()) {
        // Loops are appended, so entries already in the caller's list stay. They hold full-model
        // halfedge indices, with -1 where a halfedge has no counterpart.
        if (holes)
            holes->insert(holes->end(), open.begin(), open.end());
        code = kFPInputModelWithHoles;
        generator_error(code, ". Num holes: " + std::to_string(open.size()));
        return false;
    }

    {
        // Only the openings left by separators remain at this point. Filling any earlier would
        // also close envelope holes and hide them from the check above.
        MeshHoleFiller filler(sub.mesh());
        if (!filler.fill_holes(1)) {
            code = kFPRoomModelWithHoles;
            generator_error(code);
            return false;
        }
    }
    sub.mesh().update_face_normals();
    // Copied after filling, so room_mesh starts out closed and with the same face indices as the
    // sub-model. Niches are removed from this copy only; the sub-model keeps them.
    room.room_mesh = static_cast<const TriMeshd&>(sub.mesh());
    Vec3d planePoint(0, 0, 0);
    Vec3d planeNormal(0, 0, 1);
    room.element->fit_plane(&planePoint, &planeNormal);

    // Niches of doors and of windows that do not belong to the living space.
    std::set<int> handled;
    // Faces are collected first and deleted together after the loop, because compacting in between
    // would invalidate the indices still to be gathered.
    std::set<int> doomed;
    for (auto h : sub.mesh().halfedges()) {
        // Halfedges without a counterpart in the full model carry no element and are skipped.
        const auto fh = toFull(h.idx());
        if (!fh.is_valid())
            continue;
        const int elementId = model.halfedge_element_id(fh.idx());
        const SurfaceElement* element = model.element_of_id(elementId);
        const int type = FloorModel3D::element_type(element);
        // Windows take part only with sub type 0; those of other sub types keep their niche
        // untested.
        if (!(type == kFPDoor || (type == kFPWindow && element->architectural_info.sub_type() == 0)))
            continue;
        // The id is recorded only once the element is known to be a bottom, so other sides do not
        // use up the entry. Later halfedges of the same bottom then stop here, even if its corners
        // could not be found.
        if (FloorModel3D::element_box_side(element) != kFPBoxBottom || !handled.insert(elementId).second)
            continue;
        int corners[4];
        if (!generator_bottom_corners(model, elementId, type, corners))
            continue;
        if (generator_keeps_opening(model, elementId, type, corners, planePoint, planeNormal))
            continue;
        // The niche is gathered in the full model, starting from the bottom's face.
        const int face = model.face_handle(fh).idx();
        std::vector<int> region;
        if (face < 0 || !model.element_type_region(face, region))
            continue;
        for (int f : region) {
            // The region may hold faces that never entered this room's sub-mesh; they map to -1
            // and are dropped. Using the result on room_mesh relies on filling having left the
            // earlier face indices unchanged.
            const int s = size_t(f) < sub.m_fullToSubFace.size() ? sub.m_fullToSubFace[size_t(f)] : -1;
            if (s >= 0 && size_t(s) < room.room_mesh.n_faces())
                doomed.insert(s);
        }
    }
    if (!doomed.empty()) {
        generator_keep_faces(room.room_mesh, [&](int f) { return doomed.count(f) == 0; });
        // Taking out the niches opens the volume again, so it is closed a second time. A room
        // without such niches skips this and keeps room_mesh equal to the sub-model.
        MeshHoleFiller filler(room.room_mesh);
        if (!filler.fill_holes(1)) {
            code = kFPLivingSpaceModelWithHoles;
            generator_error(code);
            return false;
        }
        room.room_mesh.update_face_normals();
    }
    return true;
}

}  // namespace

// Defined beside its callers' other opening rules.
bool FloorModel3D::is_window_at_slope(int from, int to) const
{
    // Measures the angle between the edge and the z axis. An edge of (0, 0.1, 1) leans 5.7 degrees
    // and counts as upright, while (0, 0.5, 1) leans 26.6 degrees and counts as sloped.
    const Vec3d d = point(OpenMesh::VertexHandle(to)) - point(OpenMesh::VertexHandle(from));
    const double length = d.norm();
    // An edge this short has no usable direction, and the division below needs a length above
    // zero.
    if (length < 1e-6)
        return false;
    // The absolute value makes the order of the two vertices irrelevant. The cap at 1.0 keeps a
    // rounding excess from turning acos into NaN.
    const double angle = std::acos(std::min(1.0, std::abs(d[2] / length))) * 180.0 / M_PI;
    if (angle <= kGeneratorSlopeDegrees)
        return false;
    LOG_DEBUG_STREAM("Detected window at slop" << std::endl);
    return true;
}

bool init_full_model(FloorModel3D& model, const std::vector<int>& rooms, const std::vector<int>& balconies,
                     const std::vector<int>& stairs, int& code, std::list<std::vector<int>>* holes)
{
    // Stays unchanged if the property lookup further down fails, so a caller has to go by the
    // return value and not by the code alone.
    code = kFPIntegrationOk;
    const SurfaceElementMap* map = model.element_map;
    // Yields null without a map or for an unknown id. The area is still added, and the loop over
    // the areas at the end reports it.
    const auto lookup = [&](int id) { return map ? map->get_element(id) : std::shared_ptr<SurfaceElement>(); };
    model.areas.clear();
    // Rooms take the first area indices and balconies follow: with two rooms and one balcony, the
    // balcony is area 2.
    for (int id : rooms) {
        auto area = std::make_shared<FPAreaRoom>();
        area->element = lookup(id);
        model.areas.push_back(area);
    }
    for (int id : balconies) {
        auto area = std::make_shared<FPAreaBalcony>();
        area->element = lookup(id);
        model.areas.push_back(area);
    }
    LOG_DEBUG_STREAM("init_full_model: selected room polygons: " << rooms.size()
              << ", selected balcony polygons: " << balconies.size() << std::endl);

    const std::set<int> stairsSelection(stairs.begin(), stairs.end());
    const std::set<int> balconySelection(balconies.begin(), balconies.end());
    const std::set<int> roomSelection(rooms.begin(), rooms.end());
    std::set<int32_t> stairsType;
    std::set<int32_t> others;
    // Stairs are split off by type whether selected or not, so unselected ones cannot merge with
    // the other elements either.
    if (map)
        for (const auto& [id, element] : *map) {
            if (balconySelection.count(id))
                continue;
            (FloorModel3D::element_type(element.get()) == kFPStairs ? stairsType : others).insert(id);
        }

    // Stairs first, so that their faces form components of their own.
    model.clean();
    std::vector<std::vector<int>> stairsComponents;
    if (map) {
        WatertightConvert converter(*map, model);
        converter.convert(stairsType, kGeneratorTolerance);
        // Has to run between the two conversions, while the mesh holds nothing but stairs. The
        // face indices collected here are used again near the end, which relies on the second
        // conversion adding faces without renumbering these.
        get_connected_parts(model, stairsComponents);
        WatertightConvert rest(*map, model);
        rest.convert(others, kGeneratorTolerance);
        // Balcony floors stay separate patches.
        collect_boundary_vertex_ids(*map, model, std::set<int32_t>(balconySelection.begin(), balconySelection.end()));
    }
    model.update_face_normals();

    if (!model.get_property_handle(model.boundary_ids_property, FloorModel3D::kBoundaryIdsProperty))
        return false;
    model.init_properties();
    model.request_face_colors();
    for (auto f : model.faces()) {
        model.property(model.face_flags_property, f) = 0;
        // -1 marks a face no area has reached yet; the growing below tests for it.
        model.property(model.area_id_property, f) = -1;
        model.set_color(f, TriMeshd::Color(255, 255, 255));
    }

    // Flags and the seeds of the area growing.
    std::set<int> seeds;
    // Elements are recorded per halfedge, so a face is visited up to three times, and any of its
    // halfedges can flag or seed it. All separators must be flagged before growing starts, or an
    // area could spread through a door.
    for (auto h : model.halfedges()) {
        const int elementId = model.halfedge_element_id(h.idx());
        const SurfaceElement* element = model.element_of_id(elementId);
        const auto f = model.face_handle(h);
        if (!element || !f.is_valid())
            continue;
        const int type = FloorModel3D::element_type(element);
        if (type == kFPWindow || type == kFPDoor) {
            if (generator_is_separator_face(model, f, type))
                model.set_face_flags(f.idx(), kFPSeparatorFace, true);
        } else if (type == kFPStairs) {
            if (stairsSelection.count(elementId))
                model.set_face_flags(f.idx(), kFPStairsFace, true);
        } else {
            if (roomSelection.count(elementId))
                model.set_face_flags(f.idx(), kFPRoomFloorFace, true);
            // Selected balconies get an index here as well as rooms, while elements that are no
            // area, such as unselected ones, give -1.
            const int area = map ? model.area_index(map->get_element(elementId)) : -1;
            if (area >= 0) {
                model.property(model.area_id_property, f) = area;
                seeds.insert(f.idx());
            }
        }
    }

    // Area growing from the smallest face; two areas meeting means a missing separator.
    while (!seeds.empty()) {
        const auto t = OpenMesh::FaceHandle(*seeds.begin());
        seeds.erase(seeds.begin());
        const int area = model.property(model.area_id_property, t);
        if (area < 0)
            continue;
        for (auto o : model.ff_range(t)) {
            // Separators never receive an id by growing, so they are missing from the rooms on
            // both sides and leave the openings that generator_build_room fills.
            if (model.face_has_flags(o.idx(), kFPSeparatorFace))
                continue;
            int& other = model.property(model.area_id_property, o);
            if (other < 0) {
                other = area;
                seeds.insert(o.idx());
            } else if (other != area) {
                code = kFPRoomsDirectlyConnected;
                generator_error(code);
                return false;
            }
        }
    }

    const auto& pastel = ColorPalette::instance().m_pastelColors;
    for (auto f : model.faces()) {
        const int area = model.property(model.area_id_property, f);
        if (area >= 0 && !pastel.empty()) {
            // The palette repeats when there are more areas than colours: with 8 colours, area 9
            // takes colour 1.
            const Vec3uc& c = pastel[size_t(area) % pastel.size()];
            model.set_color(f, TriMeshd::Color(c[0], c[1], c[2]));
        }
    }
    // Runs after the area colours so that window, door and stairs colours replace them.
    for (auto h : model.halfedges()) {
        const SurfaceElement* element = model.halfedge_element(h.idx());
        const auto f = model.face_handle(h);
        if (!element || !f.is_valid())
            continue;
        switch (FloorModel3D::element_type(element)) {
        case kFPWindow: model.set_color(f, TriMeshd::Color(0, 255, 0)); break;
        case kFPDoor: model.set_color(f, TriMeshd::Color(255, 0, 0)); break;
        case kFPStairs: model.set_color(f, TriMeshd::Color(0, 0, 255)); break;
        default: break;
        }
    }

    // Stairs pieces: the selected components of the first conversion.
    model.stairs.clear();
    // One selected face takes in the whole component, so stairs elements joined in the mesh end up
    // as a single piece even if just one of them was selected.
    for (const auto& component : stairsComponents) {
        const bool selected = std::any_of(component.begin(), component.end(), [&](int f) {
            return stairsSelection.count(model.face_element_id(f)) > 0;
        });
        if (!selected)
            continue;
        auto piece = std::make_shared<FPStairs>();
        piece->sub_model.set_mesh(model);
        const std::set<int> keep(component.begin(), component.end());
        generator_keep_faces(piece->sub_model.mesh(), [&](int f) { return keep.count(f) > 0; });
        if (piece->sub_model.mesh().n_faces() == 0)
            continue;
        piece->sub_model.build_full_mesh_maps(model);
        piece->sub_model.mesh().update_face_normals();
        model.stairs.push_back(piece);
        LOG_DEBUG_STREAM("Added stairs with " << piece->sub_model.mesh().n_faces() << " triangles" << std::endl);
    }

    for (size_t t = 0; t < model.areas.size(); ++t) {
        FPAreaBase& area = *model.areas[t];
        if (!area.element) {
            // Reported as an area without faces, so that the caller shows a reason.
            LOG_ERROR("Could not get surface. This should not happen");
            code = kFPDegeneratedAreaModel;
            generator_error(code, " area: " + std::to_string(t));
            return false;
        }
        // Neither an unlabelled floor nor one with two labels is accepted, which also guarantees
        // the element that begin() is dereferenced for.
        if (area.element->label_hashes.size() != 1) {
            code = kFPOneNamePerFloorElement;
            generator_error(code);
            return false;
        }
        area.name = *area.element->label_hashes.begin();
        if (auto* room = dynamic_cast<FPAreaRoom*>(&area)) {
            if (!generator_build_room(model, *room, int(t), code, holes))
                return false;
        } else if (dynamic_cast<FPAreaBalcony*>(&area)) {
            // A balcony stays an open patch of faces, so there is no hole check and no filling.
            FPSubModel& sub = area.sub_model;
            sub.set_mesh(model);
            generator_keep_faces(sub.mesh(), [&](int f) {
                return model.property(model.area_id_property, OpenMesh::FaceHandle(f)) == int(t);
            });
            if (sub.mesh().n_faces() == 0) {
                code = kFPDegeneratedAreaModel;
                generator_error(code, " area: " + std::to_string(t));
                return false;
            }
            sub.mesh().update_face_normals();
            sub.build_full_mesh_maps(model);
        } else {
            LOG_WARNING("Not handled area case");
        }
    }
    return true;
}

}  // namespace Xol

/*
 * Links the faces and halfedges of a 3-D mesh to surface elements and areas through three named
 * mesh properties, and answers neighbourhood questions from them. Halfedges carry the element id,
 * which the element map turns into the object that knows its type and box side; region growing and
 * the corner searches go through that lookup, while boundary tracing compares the ids directly.
 * init_properties() has to run before these properties can be used, and an unset id is -1, which
 * the lookup turns into a null element.
 */
#include "FloorPlans/FloorModel3D.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Utils/Logger.h"

#include <iostream>
#include <unordered_set>

namespace Xol {

// Stores the pointer only, so the map must outlive the model's lookups. A null map is accepted and
// makes element_of_id return null.
FloorModel3D::FloorModel3D(const SurfaceElementMap* elements) : element_map(elements) {}

void FloorModel3D::init_properties()
{
    // Defaults are written only when the property is new, so a repeated call leaves existing
    // values alone. It also leaves faces and halfedges added in the meantime without these
    // defaults.
    if (!get_property_handle(area_id_property, kAreaIdProperty)) {
        add_property(area_id_property, kAreaIdProperty);
        for (auto f : all_faces())
            property(area_id_property, f) = -1;
    }
    if (!get_property_handle(boundary_ids_property, kBoundaryIdsProperty)) {
        add_property(boundary_ids_property, kBoundaryIdsProperty);
        // The three numbers are the element id, the index of the boundary within the element, and
        // a position that is 0 where get_surface_boundary_full_mesh starts its loop.
        for (auto h : all_halfedges())
            property(boundary_ids_property, h) = Vec3i(-1, -1, -1);
    }
    if (!get_property_handle(face_flags_property, kFaceFlagsProperty)) {
        add_property(face_flags_property, kFaceFlagsProperty);
        for (auto f : all_faces())
            property(face_flags_property, f) = 0;
    }
}

int FloorModel3D::halfedge_element_id(int halfedge) const
{
    if (!boundary_ids_property.is_valid() || halfedge < 0 || size_t(halfedge) >= n_halfedges())
        return -1;
    return property(boundary_ids_property, OpenMesh::HalfedgeHandle(halfedge))[0];
}

const SurfaceElement* FloorModel3D::element_of_id(int elementId) const
{
    if (!element_map || elementId < 0)
        return nullptr;
    // The raw pointer does not keep the element alive, so it should not be held beyond the
    // element's time in the map.
    return element_map->get_element(elementId).get();
}

int FloorModel3D::element_type(const SurfaceElement* element)
{
    if (!element)
        return kFPPlain;
    const int type = element->architectural_info.m_elementType;
    // Other types are folded into kFPPlain, the result for null as well, so a caller that must
    // tell a plain element from none has to test the pointer itself.
    return (type == kFPWindow || type == kFPDoor || type == kFPStairs) ? type : kFPPlain;
}

int FloorModel3D::element_box_side(const SurfaceElement* element)
{
    return element ? element->architectural_info.box_side() : kFPBoxNone;
}

int FloorModel3D::area_index(const std::shared_ptr<SurfaceElement>& element) const
{
    if (!element)
        return -1;
    // Elements are matched by identity, not by content. Empty slots are skipped, and the first
    // area that refers to the element wins.
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i] && areas[i]->element == element)
            return int(i);
    return -1;
}

int FloorModel3D::face_element_id(int face) const
{
    if (face < 0 || size_t(face) >= n_faces())
        return -1;
    // Reads a single halfedge of the face, which relies on the face's halfedges carrying the same
    // element id.
    return halfedge_element_id(halfedge_handle(OpenMesh::FaceHandle(face)).idx());
}

bool FloorModel3D::face_has_flags(int face, unsigned char mask) const
{
    if (!face_flags_property.is_valid() || face < 0 || size_t(face) >= n_faces())
        return false;
    // One common bit is enough: flags 5 with mask 6 share bit 4 and give true, while mask 2 gives
    // false.
    return (property(face_flags_property, OpenMesh::FaceHandle(face)) & mask) != 0;
}

void FloorModel3D::set_face_flags(int face, unsigned char mask, bool on)
{
    if (!face_flags_property.is_valid() || face < 0 || size_t(face) >= n_faces())
        return;
    unsigned char& flags = property(face_flags_property, OpenMesh::FaceHandle(face));
    // Bits outside the mask are kept: with flags 5 and mask 4, switching off leaves 1 and
    // switching on leaves 5.
    flags = on ? (flags | mask) : (flags & ~mask);
}

bool FloorModel3D::vertex_touches_element(int vertex, int type, int boxSide) const
{
    if (vertex < 0 || size_t(vertex) >= n_vertices())
        return false;
    // Outgoing halfedges suffice, because a face around the vertex has one halfedge that starts
    // there.
    for (auto h : voh_range(OpenMesh::VertexHandle(vertex))) {
        const SurfaceElement* element = halfedge_element(h.idx());
        if (element && element_type(element) == type && element_box_side(element) == boxSide)
            return true;
    }
    return false;
}

void FloorModel3D::vertex_box_sides(int vertex, std::set<int>& sides) const
{
    sides.clear();
    if (vertex < 0 || size_t(vertex) >= n_vertices())
        return;
    for (auto h : voh_range(OpenMesh::VertexHandle(vertex))) {
        const SurfaceElement* element = halfedge_element(h.idx());
        if (!element)
            continue;
        const int side = element_box_side(element);
        if (side != kFPBoxNone)
            sides.insert(side);
    }
}

bool FloorModel3D::element_type_region(int face, std::vector<int>& faces) const
{
    faces.clear();
    const SurfaceElement* start = element_of_id(face_element_id(face));
    if (!start || element_type(start) == kFPPlain)
        return false;
    // The region grows by type and not by element id, so adjoining windows of different elements
    // end up in one region. The order of the resulting faces is unspecified, since the work list
    // is an unordered set.
    const int type = element_type(start);
    std::unordered_set<int> work{face};
    std::vector<char> visited(n_faces(), 0);
    while (!work.empty()) {
        const int f = *work.begin();
        work.erase(work.begin());
        if (visited[size_t(f)])
            continue;
        faces.push_back(f);
        visited[size_t(f)] = 1;
        for (auto h : fh_range(OpenMesh::FaceHandle(f))) {
            const auto g = face_handle(opposite_halfedge_handle(h));
            if (!g.is_valid() || visited[size_t(g.idx())])
                continue;
            const SurfaceElement* element = element_of_id(face_element_id(g.idx()));
            if (element && element_type(element) == type)
                work.insert(g.idx());
        }
    }
    return true;
}

bool get_surface_boundary_full_mesh(const FloorModel3D& model, int elementId, int boundary,
                                    std::vector<int>& halfedges)
{
    halfedges.clear();
    const auto& ids = model.boundary_ids_property;
    // The halfedge lies on the element's side of an edge between the element and another.
    auto onBoundary = [&](OpenMesh::HalfedgeHandle h) {
        const Vec3i& id = model.property(ids, h);
        // Edges inside the element have its id on both sides and are excluded; a neighbour with id
        // -1 counts as another element.
        return id[0] == elementId && id[1] == boundary &&
               model.halfedge_element_id(model.opposite_halfedge_handle(h).idx()) != elementId;
    };
    OpenMesh::HalfedgeHandle first;
    if (ids.is_valid())
        for (auto h : model.halfedges())
            if (model.property(ids, h)[2] == 0 && onBoundary(h)) {
                first = h;
                break;
            }
    if (!first.is_valid()) {
        LOG_ERROR("get_surface_boundary_full_mesh: Unable to find first halfedge handle");
        return false;
    }
    halfedges.push_back(first.idx());
    const auto start = model.from_vertex_handle(first);
    if (!start.is_valid()) {
        LOG_ERROR("This should not happen. Invalid start vh.");
        halfedges.clear();
        return false;
    }
    // A loop visits every halfedge at most once; a longer walk cannot close.
    for (size_t steps = 0; steps < model.n_halfedges(); ++steps) {
        const auto end = model.to_vertex_handle(OpenMesh::HalfedgeHandle(halfedges.back()));
        if (end == start)
            return true;
        OpenMesh::HalfedgeHandle next;
        // If several outgoing halfedges qualify, the first one met around the vertex is followed.
        // The walk ends on its first return to the start vertex, and a failed walk hands back an
        // empty list.
        for (auto h : model.voh_range(end))
            if (onBoundary(h)) {
                next = h;
                break;
            }
        if (!next.is_valid())
            break;
        halfedges.push_back(next.idx());
    }
    LOG_ERROR("This should not happen. Invalid next heh");
    halfedges.clear();
    return false;
}

bool FloorModel3D::surface_boundary_vertices(int elementId, int boundary, std::vector<int>& vertices) const
{
    vertices.clear();
    std::vector<int> loop;
    if (!get_surface_boundary_full_mesh(*this, elementId, boundary, loop))
        return false;
    // Target vertices are listed, so the start comes last: a loop from v0 over v1, v2 and v3 gives
    // v1, v2, v3, v0.
    for (int h : loop)
        vertices.push_back(to_vertex_handle(OpenMesh::HalfedgeHandle(h)).idx());
    return true;
}

bool FloorModel3D::incident_area(int vertex, int& area) const
{
    if (vertex < 0 || size_t(vertex) >= n_vertices()) {
        LOG_WARNING("incedent area: invalid input vh");
        return false;
    }
    // The set merges repeated ids and faces with -1 are ignored: ids 3, 3 and -1 give area 3,
    // while 3 and 4 fail. The output is written only on success.
    std::set<int> ids;
    if (area_id_property.is_valid())
        for (auto f : vf_range(OpenMesh::VertexHandle(vertex))) {
            const int id = property(area_id_property, f);
            if (id >= 0)
                ids.insert(id);
        }
    if (ids.empty()) {
        LOG_WARNING("incedent area: idset empty");
        return false;
    }
    if (ids.size() > 1) {
        LOG_ERROR("This should not happen. Incident to no multiple rooms.");
        return false;
    }
    area = *ids.begin();
    return true;
}

int FloorModel3D::to_vertex_incident_to_architectural_elements(int vertex, int type, int b, int c) const
{
    std::set<int> kept;
    if (vertex >= 0 && size_t(vertex) < n_vertices()) {
        for (auto h : voh_range(OpenMesh::VertexHandle(vertex))) {
            // Both directions are tried because the element may lie on either side of the edge.
            for (auto g : {h, opposite_halfedge_handle(h)}) {
                const SurfaceElement* element = halfedge_element(g.idx());
                if (!element || element_type(element) != type || element_box_side(element) != b)
                    continue;
                // Only edges where the element id changes are followed, which leaves out edges
                // within an element.
                if (halfedge_element_id(g.idx()) == halfedge_element_id(opposite_halfedge_handle(g).idx()))
                    continue;
                auto w = to_vertex_handle(g);
                if (w.idx() == vertex)
                    w = from_vertex_handle(g);
                // The neighbour must touch elements of this type with both box sides b and c. The
                // set removes a neighbour found twice, and the search succeeds only if exactly one
                // remains.
                if (vertex_touches_element(w.idx(), type, b) && vertex_touches_element(w.idx(), type, c))
                    kept.insert(w.idx());
            }
        }
    }
    if (kept.size() == 1)
        return *kept.begin();
    LOG_ERROR("to_vertex_incident_to_architectural_elements: Unable to find to_vertex: {}, {} ({})", b, c, kept.size());
    return -1;
}

}  // namespace Xol

// Stage two of the floor-plan generation, after the areas: doors and windows cut into the
// plan between the areas' floor outlines, roof windows and stairs steps as faces of their own
// in layer 1.

#include "FloorPlans/FloorPlanIntegrator.h"
#include "Utils/LogStream.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel3D.h"
#include "Geometry/MeshBoundaryLoops.h"

#include <OpenMesh/Core/System/omstream.hh>

#include <algorithm>
#include <iostream>

namespace Xol {

namespace {

using OpenMesh::FaceHandle;
using OpenMesh::HalfedgeHandle;
using OpenMesh::VertexHandle;

// Turns the door, window and stairs elements of the 3D floor model into labelled faces of the 2D
// plan mesh. Each integrate pass first rebuilds the plan's map from full-model vertices to plan
// vertices, because the corner lookup reads it. Doors and wall windows then go through
// corner_points, openings_rotate and integrate_opening, which finds or creates four plan vertices
// and triangulates the strip between two boundary paths. Roof windows and stairs steps bypass the
// boundary and add vertices of their own. Once faces exist, append_element creates the record and
// label_faces points the faces at it; a failed opening takes its added vertices out again.
bool openings_has(const CornerPoint& corner, int side) { return corner.sides.count(side) > 0; }

// Rotates the corners so that the first one (in list order) with side `first` whose successor
// has side `second` leads; the cyclic order is kept. Unchanged when no corner qualifies.
void openings_rotate(std::vector<CornerPoint>& corners, int first, int second)
{
    // An empty list never enters the loop, so the modulo below is not reached with n = 0.
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i)
        if (openings_has(corners[i], first) && openings_has(corners[(i + 1) % n], second)) {
            // With corners whose sides read Left, Right, Right, Left and a request for Right then
            // Left, index 2 is the first match and the order becomes Right, Left, Left, Right. The
            // modulo also lets the last corner pair with the first.
            std::rotate(corners.begin(), corners.begin() + std::ptrdiff_t(i), corners.end());
            return;
        }
}

// A zero vector comes back unchanged instead of being divided by zero, so two coincident corners
// give a zero direction rather than NaN.
Vec3d openings_unit(const Vec3d& d)
{
    const double length = d.norm();
    return length > 0.0 ? d / length : d;
}

// A plan vertex at the world point's base-plane position, z = 0.
int openings_add_vertex(FloorModel2D& plan, const Vec3d& world)
{
    // The height above the base plane is dropped here. A new vertex is added on each call, even
    // where the plan already has one at the same position.
    const Vec2d q = plan.base_plane().to_local(world);
    return plan.mesh().add_vertex(Vec3d(q[0], q[1], 0.0)).idx();
}

// A triangle of new plan faces; -1 when the mesh refuses it. New halfedges end at no corner.
int openings_add_face(FloorModel2D& plan, int a, int b, int c)
{
    RectifyableMesh& mesh = plan.mesh();
    // New halfedges are appended at the end of the mesh, so comparing the count before and after
    // the call tells which ones this face brought in. Halfedges of edges that already existed keep
    // their corner value.
    const size_t oldHalfedges = mesh.n_halfedges();
    // OpenMesh prints to omerr when it refuses a face. Refusal is an expected outcome here and is
    // reported through the invalid handle, so the stream is muted for this one call.
    omerr().disable();
    const FaceHandle f = mesh.add_face(VertexHandle(a), VertexHandle(b), VertexHandle(c));
    omerr().enable();
    if (!f.is_valid())
        return -1;
    OpenMesh::HPropHandleT<int> corner;
    if (mesh.get_property_handle(corner, "ToElementVertexId"))
        for (size_t h = oldHalfedges; h < mesh.n_halfedges(); ++h)
            mesh.property(corner, HalfedgeHandle(int(h))) = -1;
    return f.idx();
}

// Removes vertices an opening added (the last ones of the mesh): a vertex without faces is
// deleted; one that split a boundary edge is collapsed into a neighbour along that edge, so
// that the faces around it become the faces the split cut in two.
void openings_remove_vertices(FloorModel2D& plan, const std::vector<int>& created, const FloorModel3D& full)
{
    // Nothing was added, so the mesh and its index maps are still valid and the costly compaction
    // is skipped.
    if (created.empty())
        return;
    RectifyableMesh& mesh = plan.mesh();
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        const VertexHandle v(*it);
        // Removing a later vertex can already have taken this one with it, since delete_vertex
        // also drops neighbours left isolated.
        if (mesh.status(v).deleted())
            continue;
        HalfedgeHandle along;
        for (auto h : mesh.voh_range(v))
            if (mesh.is_boundary(mesh.edge_handle(h)) && mesh.is_collapse_ok(h)) {
                // The halfedge leaves v, and an OpenMesh collapse removes the vertex it starts
                // from. So v disappears and the neighbour stays where it was.
                along = h;
                break;
            }
        if (along.is_valid())
            mesh.collapse(along);
        else
            mesh.delete_vertex(v, true);
    }
    // Compaction renumbers the mesh elements, which makes plan indices held from before stale,
    // including those in created. The full-to-plan maps are therefore rebuilt straight afterwards,
    // and this has to stay the last step.
    mesh.garbage_collection();
    plan.build_full_mesh_maps(full);
}

}  // namespace

// The returned index is what the faces store as their ArchitecturalInfoId. Callers take a
// reference to the new entry and must be done with it before the next append, because push_back
// may move the vector's contents.
int FloorPlanIntegrator::append_element(int type)
{
    ArchitecturalElementProperties info;
    info.m_elementType = type;
    m_plan->m_architecturalInfos.push_back(info);
    return int(m_plan->m_architecturalInfos.size()) - 1;
}

void FloorPlanIntegrator::label_faces(int element, const std::vector<int>& faces, int layer,
                                      const std::vector<int>& corners)
{
    RectifyableMesh& mesh = m_plan->mesh();
    OpenMesh::FPropHandleT<int> infoId;
    OpenMesh::FPropHandleT<LayerId> layerId;
    // The lookups return false when the mesh lacks the property; that label is then skipped, while
    // the corner ids are still registered for the element.
    const bool hasInfo = mesh.get_property_handle(infoId, "ArchitecturalInfoId");
    const bool hasLayer = mesh.get_property_handle(layerId, "LayerId");
    for (int f : faces) {
        if (hasInfo)
            mesh.property(infoId, FaceHandle(f)) = element;
        // Layer 0 is not written, so faces of doors and wall windows keep whatever layer value
        // they already have.
        if (hasLayer && layer != 0)
            mesh.property(layerId, FaceHandle(f)) = LayerId{layer};
    }
    m_plan->set_element_vertex_ids(element, corners);
}

// Walks outline 0 of the element's surface and keeps the vertices lying on the bottom and on the
// left or right side of the element's box. On failure the list may be left partly filled, so
// callers must go by the return value.
bool FloorPlanIntegrator::corner_points(int elementId, std::vector<CornerPoint>& corners) const
{
    corners.clear();
    std::vector<int> vertices;
    if (!m_full || !m_full->surface_boundary_vertices(elementId, 0, vertices)) {
        LOG_ERROR("Unable to get surface boundary: {}, 0", elementId);
        return false;
    }
    for (int v : vertices) {
        CornerPoint corner;
        m_full->vertex_box_sides(v, corner.sides);
        // Extra vertices along the bottom edge, between left and right, fail this test and do not
        // count as corners.
        if (!(openings_has(corner, kFPBoxBottom) &&
              (openings_has(corner, kFPBoxLeft) || openings_has(corner, kFPBoxRight))))
            continue;
        // An area of -1 marks a corner without an incident area; integrate_opening then projects
        // it straight onto the plan instead of tracing through a room.
        if (!m_full->incident_area(v, corner.area))
            corner.area = -1;
        corner.vertex = v;
        corners.push_back(corner);
    }
    if (corners.size() == 4)
        return true;
    LOG_WARNING_STREAM("Unable to find 4 corner points" << std::endl);
    return false;
}

// Fills vertices with one plan vertex per corner, in the order of corners and not shifted by a.
// The offset a selects which two corners form the back path (a and a+1) and which the front path
// (a+2 and a+3). On false, faces is empty and the entries in vertices must not be used.
bool FloorPlanIntegrator::integrate_opening(const std::vector<CornerPoint>& corners, std::vector<int>& vertices,
                                            std::vector<int>& faces, int a, int type)
{
    faces.clear();
    vertices.assign(4, -1);
    if (!m_full || !m_plan || corners.size() != 4)
        return false;
    FloorModel3D& full = *m_full;
    FloorModel2D& plan = *m_plan;
    RectifyableMesh& mesh = plan.mesh();
    const auto c = [&](int j) -> const CornerPoint& { return corners[size_t((a + j) % 4)]; };
    const auto P = [&](int j) { return full.point(VertexHandle(c(j).vertex)); };
    const Vec3d d0 = openings_unit(P(1) - P(0));
    const Vec3d d2 = openings_unit(P(3) - P(2));
    const Vec3d directions[4] = {d0, -d0, d2, -d2};

    std::vector<int> created;
    // Captures created by reference, so it undoes exactly the vertices added up to the moment of
    // failure. It returns false so that an error exit can be written as one statement.
    const auto fail = [&]() {
        openings_remove_vertices(plan, created, full);
        faces.clear();
        return false;
    };

    for (size_t i = 0; i < 4; ++i) {
        const CornerPoint& corner = corners[i];
        // A corner may already have a plan vertex from the areas' outlines, and reusing it keeps
        // the opening connected to them. The size check treats full-model vertices beyond the map
        // as unlinked.
        const int linked = size_t(corner.vertex) < plan.m_fullToSubVertex.size()
                               ? plan.m_fullToSubVertex[size_t(corner.vertex)]
                               : -1;
        if (linked >= 0) {
            vertices[i] = linked;
            continue;
        }
        // Tracing needs a corner that lies inside a room's wall, on two sides of the box and no
        // more. For example, sides Bottom and Left with area 3 are traced, while Bottom, Left and
        // Back go straight down to the plan.
        const bool traced = corner.area >= 0 && corner.sides.size() == 2 && !openings_has(corner, kFPBoxFront) &&
                            !openings_has(corner, kFPBoxBack);
        if (!traced) {
            vertices[i] = openings_add_vertex(plan, full.point(VertexHandle(corner.vertex)));
            created.push_back(vertices[i]);
            continue;
        }
        // The pointer is null both for an area index out of range and for an area that is not a
        // room, so one test below covers the two cases.
        const auto* room = size_t(corner.area) < full.areas.size()
                               ? dynamic_cast<const FPAreaRoom*>(full.areas[size_t(corner.area)].get())
                               : nullptr;
        if (!room) {
            LOG_WARNING("Expectinc incident area to be a room");
            return fail();
        }
        const auto& toSub = room->sub_model.m_fullToSubVertex;
        // The trace runs on the room's own sub-mesh, so the full-model vertex is first translated
        // into that mesh's numbering; -1 stands for no counterpart.
        const int start = size_t(corner.vertex) < toSub.size() ? toSub[size_t(corner.vertex)] : -1;
        Vec3d foot;
        if (!trace_to_base_point(*room, start, directions[i], foot, full, type))
            return fail();
        // The call below may return an existing vertex or split a boundary edge. Only a grown
        // vertex count proves an insertion, and only inserted vertices may be rolled back;
        // otherwise a failure would remove part of an area's outline.
        const size_t before = mesh.n_vertices();
        const int found = plan.find_or_insert_boundary_vertex(foot);
        if (found < 0)
            return fail();
        if (mesh.n_vertices() > before)
            created.push_back(found);
        vertices[i] = found;
    }

    std::vector<int> polygon;
    const int back0 = vertices[size_t(a % 4)];
    const int back1 = vertices[size_t((a + 1) % 4)];
    // A corner on the back side of the box has no outline behind it to follow, so the back is
    // closed by a straight segment. Elsewhere the path picks up the boundary vertices lying
    // between the two corners.
    if (openings_has(corners[size_t(a % 4)], kFPBoxBack)) {
        polygon = {back0, back1};
    } else if (!plan.boundary_next_vertex(back0, back1, polygon)) {
        LOG_ERROR("Unable to trace back boundary path");
        return fail();
    }
    std::vector<int> front;
    if (!plan.boundary_next_vertex(vertices[size_t((a + 2) % 4)], vertices[size_t((a + 3) % 4)], front)) {
        LOG_ERROR("Unable to trace front boundary path");
        return fail();
    }
    // The corners are in cyclic order, so the back path from a to a+1 followed by the front path
    // from a+2 to a+3 runs once round the opening. With a = 2 that is corners 2, 3, 0, 1.
    polygon.insert(polygon.end(), front.begin(), front.end());

    plan.triangulate_boundary(polygon, faces);
    if (faces.empty()) {
        LOG_ERROR("Unable to triangulate boundary: ");
        for (int v : polygon) {
            const Vec3d& p = mesh.point(VertexHandle(v));
            LOG_DEBUG_STREAM("\t" << p[0] << " " << p[1] << std::endl);
        }
        return fail();
    }
    return true;
}

void FloorPlanIntegrator::integrate_doors()
{
    if (!m_full || !m_plan || !m_full->element_map)
        return;
    m_plan->build_full_mesh_maps(*m_full);
    for (const auto& [id, element] : *m_full->element_map) {
        if (FloorModel3D::element_type(element.get()) != kFPDoor ||
            FloorModel3D::element_box_side(element.get()) != kFPBoxBottom)
            continue;
        LOG_DEBUG_STREAM("Found door bottom element: " << id << std::endl);
        std::vector<CornerPoint> corners;
        if (!corner_points(id, corners))
            continue;
        // Doors lead with a Right corner followed by a Left one, which makes corners 0 and 1 the
        // back pair for a = 0.
        openings_rotate(corners, kFPBoxRight, kFPBoxLeft);
        std::vector<int> vertices;
        std::vector<int> faces;
        if (!integrate_opening(corners, vertices, faces, 0, kFPDoor))
            continue;
        const ArchitecturalElementProperties& source = element->architectural_info;
        // The record is appended after the geometry has succeeded, so a skipped door leaves no
        // entry without faces.
        const int entry = append_element(kFPDoor);
        ArchitecturalElementProperties& info = m_plan->m_architecturalInfos[size_t(entry)];
        info.set_attached_flags(source.attached_flags());
        info.set_element_direction(source.element_direction());
        info.set_sub_type(source.sub_type());
        info.set_subelement_count(source.subelement_count());
        info.set_door_opening_angle(source.door_opening_angle());
        label_faces(entry, faces, 0, vertices);
    }
}

void FloorPlanIntegrator::integrate_windows()
{
    if (!m_full || !m_plan || !m_full->element_map)
        return;
    FloorModel3D& full = *m_full;
    m_plan->build_full_mesh_maps(full);
    for (const auto& [id, element] : *full.element_map) {
        if (FloorModel3D::element_type(element.get()) != kFPWindow ||
            FloorModel3D::element_box_side(element.get()) != kFPBoxBottom)
            continue;
        LOG_DEBUG_STREAM("Found window bottom element" << std::endl);
        std::vector<CornerPoint> corners;
        if (!corner_points(id, corners))
            continue;
        // The opposite order to doors, made up for by the offset 2 passed below: with sides Left,
        // Right, Right, Left the back pair starts at index 2, again Right then Left.
        openings_rotate(corners, kFPBoxLeft, kFPBoxRight);
        const ArchitecturalElementProperties& source = element->architectural_info;
        const int m0 = corners[0].vertex;
        const int m1 = corners[1].vertex;
        // Climbs from the two leading bottom corners to the top of the window along its right and
        // left sides. Comparing m0 with m3 then shows whether the window leans with a slope.
        const int m2 = full.to_vertex_incident_to_architectural_elements(m1, kFPWindow, kFPBoxRight, kFPBoxTop);
        const int m3 = full.to_vertex_incident_to_architectural_elements(m0, kFPWindow, kFPBoxLeft, kFPBoxTop);
        bool roof = false;
        // Without both top vertices the slope cannot be judged, so roof stays false and the window
        // is cut like one in a wall. A sub type of 1 is also excluded from the roof case.
        if (m2 < 0 || m3 < 0)
            LOG_WARNING_STREAM("Could not find front, left, up vertex. This should not happen." << std::endl);
        else
            roof = full.is_window_at_slope(m0, m3) && source.sub_type() != 1;

        if (roof) {
            std::vector<int> quad;
            // The order m0, m1, m2, m3 goes round the window, along the bottom, up the right side
            // and back along the top, so the projected quad does not cross itself.
            for (int m : {m0, m1, m2, m3})
                quad.push_back(openings_add_vertex(*m_plan, full.point(VertexHandle(m))));
            std::vector<int> faces;
            m_plan->triangulate_boundary(quad, faces);
            if (faces.empty())
                continue;
            const int entry = append_element(kFPWindow);
            ArchitecturalElementProperties& info = m_plan->m_architecturalInfos[size_t(entry)];
            info.set_sub_type(source.sub_type());
            info.set_subelement_count(source.subelement_count());
            info.set_layer_id(1);
            label_faces(entry, faces, 1, quad);
            continue;
        }
        std::vector<int> vertices;
        std::vector<int> faces;
        if (!integrate_opening(corners, vertices, faces, 2, kFPWindow))
            continue;
        const int entry = append_element(kFPWindow);
        ArchitecturalElementProperties& info = m_plan->m_architecturalInfos[size_t(entry)];
        info.set_sub_type(source.sub_type());
        info.set_subelement_count(source.subelement_count());
        label_faces(entry, faces, 0, vertices);
    }
}

void FloorPlanIntegrator::integrate_stairs()
{
    if (!m_full || !m_plan)
        return;
    FloorModel3D& full = *m_full;
    FloorModel2D& plan = *m_plan;
    plan.build_full_mesh_maps(full);
    const PlaneFrame& base = plan.base_plane();
    for (const auto& piece : full.stairs) {
        const RectifyableMesh& sub = piece->sub_model.mesh();
        std::vector<std::vector<int>> loops;
        // The first outline alone is used. The stairs piece is expected to be a strip whose
        // outline climbs one side and comes back down the other.
        get_boundary_loops(sub, loops);
        if (loops.empty() || loops.front().size() < 2) {
            LOG_ERROR("Unable to split stairs into steps: no outline");
            continue;
        }
        const std::vector<int>& loop = loops.front();
        OpenMesh::VPropHandleT<VertexHandle> toFull;
        const bool linked = sub.get_property_handle(toFull, "FullMeshVHandles");
        // The bottom edge: both ends on a riser and neither on a tread.
        const auto riserOnly = [&](VertexHandle v) {
            const int m = linked ? sub.property(toFull, v).idx() : -1;
            return full.vertex_touches_element(m, kFPStairs, kFPBoxFront) &&
                   !full.vertex_touches_element(m, kFPStairs, kFPBoxTop);
        };
        const size_t n = loop.size();
        // w == n means not found; it also ends the search at the first bottom edge.
        size_t w = n;
        for (size_t k = 0; k < n && w == n; ++k) {
            const HalfedgeHandle h(loop[k]);
            if (riserOnly(sub.from_vertex_handle(h)) && riserOnly(sub.to_vertex_handle(h)))
                w = k;
        }
        if (w == n) {
            LOG_ERROR("Unable to split stairs into steps: no bottom edge");
            continue;
        }
        // Splits the outline into two halves starting at the bottom edge. For n = 12 and w = 0,
        // with loop[k] running from v(k) to v(k+1), side A is v1 to v6 and side B is v7 to v11,
        // then v0.
        const size_t half = n / 2;
        const size_t j = (w + half) % n;
        std::vector<VertexHandle> sideA, sideB;
        for (size_t k = 0; k < half; ++k) {
            sideA.push_back(sub.to_vertex_handle(HalfedgeHandle(loop[(w + k) % n])));
            sideB.push_back(sub.to_vertex_handle(HalfedgeHandle(loop[(j + k) % n])));
        }
        const auto height = [&](VertexHandle v) {
            double h = 0.0;
            base.to_local(sub.point(v), &h);
            return h;
        };
        // Side A must start at the lower end, so that steps are numbered upwards. Side B runs the
        // other way round the outline and is reversed, which puts vertices of equal height at the
        // same index: v1 faces v0, v6 faces v7.
        if (height(sideA.front()) > height(sideB.front()))
            std::swap(sideA, sideB);
        std::reverse(sideB.begin(), sideB.end());
        LOG_DEBUG_STREAM("Got stairs: " << sideA.size() << std::endl);
        // Keeps indices 0, 2, 4 and so on, because riser and tread vertices alternate along a
        // side. The six vertices v1 to v6 become v1, v3, v5, which bound two steps.
        const auto thin = [](std::vector<VertexHandle>& side) {
            std::vector<VertexHandle> even;
            for (size_t k = 0; k < side.size(); k += 2)
                even.push_back(side[k]);
            side.swap(even);
        };
        thin(sideA);
        thin(sideB);
        LOG_DEBUG_STREAM("Got steps: " << sideA.size() << std::endl);

        int a0 = openings_add_vertex(plan, sub.point(sideA[0]));
        int b0 = openings_add_vertex(plan, sub.point(sideB[0]));
        for (size_t k = 1; k < sideA.size(); ++k) {
            const int a1 = openings_add_vertex(plan, sub.point(sideA[k]));
            const int b1 = openings_add_vertex(plan, sub.point(sideB[k]));
            std::vector<int> faces;
            // The quad is split along a0-b1. A refused triangle is left out, so a step can consist
            // of a single face.
            for (const int f : {openings_add_face(plan, a0, b0, b1), openings_add_face(plan, a0, b1, a1)})
                if (f >= 0)
                    faces.push_back(f);
            if (!faces.empty()) {
                const int entry = append_element(kFPStairs);
                ArchitecturalElementProperties& info = plan.m_architecturalInfos[size_t(entry)];
                // The number comes from the position along the stairs, starting at 0. A step
                // without faces leaves a gap instead of shifting the numbers of those above it.
                info.set_sub_id(int(k) - 1);
                info.set_layer_id(1);
                label_faces(entry, faces, 1, {a0, b0, b1, a1});
            }
            // The upper edge of this step becomes the lower edge of the next, so neighbouring
            // steps share two plan vertices.
            a0 = a1;
            b0 = b1;
        }
    }
}

}  // namespace Xol

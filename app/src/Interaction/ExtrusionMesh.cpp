/*
 * Builds a triangle solid from a polygon and a list of planes, then reads its flat sides back as
 * corner loops. extrusion_result runs the chain: build the mesh, collect the polygons, move the
 * base to the front. The steps share their state through named mesh properties, so collecting
 * works on a mesh that the build has finished. During the build, face numbers tell where a face
 * came from; at the end they are replaced by gapless numbers, one per connected region, which
 * index the collected lists.
 */
#include "Interaction/ExtrusionMesh.h"

#include "Data/SurfaceElement.h"
#include "Geometry/HoleFiller.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/Polygon3D.h"
#include "Geometry/VectorGeometry.h"
#include "Utils/LogStream.h"

#include <QString>

#include <algorithm>
#include <deque>
#include <iostream>
#include <unordered_map>
#include <utility>

namespace Xol {

namespace {

using FaceIds = OpenMesh::FPropHandleT<int>;
using VertexRecords = OpenMesh::VPropHandleT<ConstraintVertex>;
using VertexFlags = OpenMesh::VPropHandleT<bool>;

// The build attaches its data under these names and the extraction functions look it up by them.
// The last two belong to temporary properties, which are removed before the build succeeds.
const char* const kPolygonId = "PolygonId";
const char* const kRecord = "ConstraintVertex";
const char* const kPerpendicular = "PerpendicularExtruded";
const char* const kCutVertex = "CutVertex";
const char* const kPolygonIdMapped = "PolygonIdMapped";

// A vertex made by the build: its position and the one plane it was constructed on.
ConstraintVertex plane_vertex(const Vec3d& position, const Plane& plane) {
    ConstraintVertex record(position);
    record.constraint_normals.push_back(plane.normal());
    record.constraint_points.push_back(plane.point());
    return record;
}

// Cuts the solid by one plane, keeping the side of keepPoint; caps the cut with the hole
// filler, numbering each cap from nextId on.
bool cut_solid(TriMeshd& mesh, const Plane& plane, const Vec3d& keepPoint, FaceIds polygonId, VertexRecords records,
               VertexFlags perpendicular, VertexFlags cutVertex, int& nextId) {
    // The property is shared by all cuts; a flag left from an earlier plane would protect a vertex
    // from deletion in this one.
    for (auto v : mesh.vertices()) mesh.property(cutVertex, v) = false;
    const Vec3d p = plane.point();
    Vec3d m = plane.normal();
    // Turns the normal towards the side to keep, so a negative distance means "cut away". With the
    // plane at z = 5, normal (0,0,1) and keepPoint at z = 0, the product is -5 and the normal
    // flips; a vertex at z = 8 then gets -3 and is deleted.
    if (OpenMesh::dot(keepPoint - p, m) < 0.0) m = -m;

    // Splits are collected first and done after the loop, because splitting adds edges to the
    // range being walked.
    std::vector<std::pair<OpenMesh::EdgeHandle, OpenMesh::VertexHandle>> splits;
    for (auto e : mesh.edges()) {
        const auto va = mesh.to_vertex_handle(mesh.halfedge_handle(e, 0));
        const auto vb = mesh.to_vertex_handle(mesh.halfedge_handle(e, 1));
        const Vec3d A = mesh.point(va);
        const Vec3d B = mesh.point(vb);
        Vec3d X;
        if (!intersect_segment_plane(A, B, p, m, X)) continue;
        OpenMesh::VertexHandle cut;
        // The limit is a squared length, so a crossing within 0.0001 of an end reuses that vertex
        // instead of creating a tiny edge. Several edges may mark the same vertex.
        if ((A - X).sqrnorm() < 1e-8) {
            cut = va;
        } else if ((B - X).sqrnorm() < 1e-8) {
            cut = vb;
        } else {
            cut = mesh.add_vertex(X);
            // The record names the plane as given, not the side-corrected normal.
            mesh.property(records, cut) = plane_vertex(X, plane);
            mesh.property(perpendicular, cut) = false;
            splits.emplace_back(e, cut);
        }
        mesh.property(cutVertex, cut) = true;
    }
    // The split copies the face properties, so both halves keep their polygon number.
    for (const auto& [e, v] : splits) mesh.split_copy(e, v);
    mesh.garbage_collection();

    size_t deleted = 0;
    for (auto v : mesh.vertices()) {
        // Vertices on the cut are exempt from the sign test, since rounding can put them slightly
        // on the negative side and the cap needs them.
        if (mesh.property(cutVertex, v)) continue;
        if (OpenMesh::dot(mesh.point(v) - p, m) < 0.0) {
            mesh.delete_vertex(v, true);
            ++deleted;
        }
    }
    // Deletion only marks elements; they must really be gone before the boundary loops are
    // searched.
    mesh.garbage_collection();
    // With nothing removed the plane opened no hole, so there is nothing to cap and no number is
    // used up.
    if (deleted == 0) return true;

    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(mesh, loops);
    // One plane can open several holes, for example across both arms of a U-shaped solid; each cap
    // becomes a polygon of its own.
    for (const auto& loop : loops) {
        MeshHoleFiller filler(mesh, false);
        if (!filler.fill_hole(mesh.edge_handle(loop.front()), 1)) {
            LOG_DEBUG_STREAM("Could not triangulate loop " << std::endl);
            return false;
        }
        for (auto f : filler.hole_triangles()) mesh.property(polygonId, f) = nextId;
        ++nextId;
    }
    return true;
}

}  // namespace

bool ExtrusionMesh::build_extrusion_mesh(const std::vector<Plane>& constraints, TriMeshd& mesh, int& polygonCount,
                                         int& basePolygon) const {
    if (constraints.empty()) return false;
    mesh = TriMeshd();

    const int n = static_cast<int>(m_polygon.size());
    Polygon3D outline;
    for (const ConstraintVertex& v : m_polygon)
        outline.add_point(Vec3f(static_cast<float>(v.position[0]), static_cast<float>(v.position[1]),
                                static_cast<float>(v.position[2])));
    // Exactly n mesh vertices are required because the code below uses handles 0 to n - 1 as
    // indices into m_polygon.
    if (n < 3 || !outline.triangulate(mesh) || static_cast<int>(mesh.n_vertices()) != n) return false;

    FaceIds polygonId;
    VertexRecords records;
    VertexFlags perpendicular;
    mesh.add_property(polygonId, kPolygonId);
    mesh.add_property(records, kRecord);
    mesh.add_property(perpendicular, kPerpendicular);

    for (int i = 0; i < n; ++i) {
        const OpenMesh::VertexHandle v(i);
        mesh.property(records, v) = m_polygon[i];
        mesh.property(perpendicular, v) = false;
    }
    // The base faces are remembered now, since the loop that copies them to the top adds faces to
    // the mesh itself.
    std::vector<OpenMesh::FaceHandle> baseFaces;
    for (auto f : mesh.faces()) {
        mesh.property(polygonId, f) = 0;
        baseFaces.push_back(f);
    }

    const Plane& cap = constraints.front();
    for (int i = 0; i < n; ++i) {
        const OpenMesh::VertexHandle v(i);
        const ConstraintVertex& record = m_polygon[i];
        double ln[3];
        Vec3d direction;
        // A vertex follows its own line direction if it has one; otherwise, or when the
        // perpendicular option is set, it follows the plane normal and is flagged. From (0,0,0)
        // with direction (1,0,1), a cap plane at z = 3 gives the top vertex (3,0,3).
        if (!m_perpendicular && record.get_ln(ln)) {
            direction = Vec3d(ln[0], ln[1], ln[2]);
        } else {
            direction = m_planeNormal;
            mesh.property(perpendicular, v) = true;
        }
        Vec3d top;
        if (!intersect_line_plane(record.position, direction, cap.point(), cap.normal(), top)) return false;
        // Added in polygon order after the n base vertices, so the top of vertex i has index n +
        // i, on which the faces below depend.
        const auto t = mesh.add_vertex(top);
        mesh.property(records, t) = plane_vertex(top, cap);
        mesh.property(perpendicular, t) = false;
    }

    // Each polygon edge gives a quad of two triangles with number c + 1. For n = 4 and c = 3 the
    // corners are a = 3, b = 0, a2 = 7, b2 = 4. The side runs from b to a because the base face
    // already occupies the halfedge from a to b.
    for (int c = 0; c < n; ++c) {
        const OpenMesh::VertexHandle a(c), b((c + 1) % n), a2(c + n), b2((c + 1) % n + n);
        mesh.property(polygonId, mesh.add_face(b, a, a2)) = c + 1;
        mesh.property(polygonId, mesh.add_face(b, a2, b2)) = c + 1;
    }
    for (auto f : baseFaces) {
        OpenMesh::VertexHandle corner[3];
        int k = 0;
        for (auto v : mesh.fv_range(f)) corner[k++] = v;
        const OpenMesh::VertexHandle x(corner[0].idx() + n), y(corner[1].idx() + n), z(corner[2].idx() + n);
        // The last two corners are swapped so that the top faces the opposite way from the base
        // and fits the free halfedges of the sides.
        mesh.property(polygonId, mesh.add_face(x, z, y)) = n + 1;
    }
    // Numbers used so far are 0 for the base, 1 to n for the sides and n + 1 for the cap. With n =
    // 4 the cuts start at 6.
    int nextId = n + 2;

    VertexFlags cutVertex;
    mesh.add_property(cutVertex, kCutVertex);
    // Starts at 1 because the first plane already served as the cap. The point kept lies in the
    // base plane, so each cut retains the base's side.
    for (size_t c = 1; c < constraints.size(); ++c) {
        if (!cut_solid(mesh, constraints[c], m_planePoint, polygonId, records, perpendicular, cutVertex, nextId))
            return false;
    }
    mesh.remove_property(cutVertex);

    // Final numbering: the connected regions of equal number, in face order.
    FaceIds region;
    // A cut can divide a side into separate pieces or remove it entirely. Flood filling gives each
    // piece its own number and closes the gaps. Neighbours are found across edges, so pieces that
    // touch at just one vertex stay separate.
    mesh.add_property(region, kPolygonIdMapped);
    for (auto f : mesh.faces()) mesh.property(region, f) = -1;
    int regions = 0;
    for (auto seed : mesh.faces()) {
        if (mesh.property(region, seed) >= 0) continue;
        const int id = mesh.property(polygonId, seed);
        std::deque<OpenMesh::FaceHandle> queue{seed};
        mesh.property(region, seed) = regions;
        while (!queue.empty()) {
            const auto f = queue.front();
            queue.pop_front();
            for (auto g : mesh.ff_range(f)) {
                if (mesh.property(region, g) < 0 && mesh.property(polygonId, g) == id) {
                    // Marked when queued, not when taken out, so a face enters the queue once.
                    mesh.property(region, g) = regions;
                    queue.push_back(g);
                }
            }
        }
        ++regions;
    }

    // The search needs the old numbers, where 0 still means base, so it must come before they are
    // overwritten below. If no base face is left, base stays -1, which is not an error.
    int base = -1;
    for (auto f : mesh.faces()) {
        if (mesh.property(polygonId, f) != 0) continue;
        const int r = mesh.property(region, f);
        if (base == -1) {
            base = r;
            LOG_DEBUG_STREAM("Base region mapps to: " << base << " ( " << f.idx() << ")" << std::endl);
        }
        if (r != base) {
            LOG_ERROR_STREAM("Base region is split to several loops. This is not handled." << base << " vs " << r << " ( "
                      << f.idx() << ")" << std::endl);
            return false;
        }
    }
    if (mesh.n_faces() == 0) return false;
    // Later steps read the number from this property, so the final numbering is copied into it
    // before the temporary one is removed.
    for (auto f : mesh.faces()) mesh.property(polygonId, f) = mesh.property(region, f);
    mesh.remove_property(region);
    polygonCount = regions;
    basePolygon = base;
    return true;
}

namespace {

// The border of each polygon's faces, as the halfedges just outside it (the boundary the
// polygon would have on its own), in halfedge order: one pass over the solid for all.
std::vector<std::vector<OpenMesh::HalfedgeHandle>> polygon_borders(const TriMeshd& mesh, FaceIds polygonId,
                                                                   int first, int count) {
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> borders(static_cast<size_t>(std::max(count, 0)));
    const int nh = static_cast<int>(mesh.n_halfedges());
    for (int i = 0; i < nh; ++i) {
        const OpenMesh::HalfedgeHandle h(i);
        const auto f = mesh.face_handle(h);
        if (!f.is_valid()) continue;
        const int id = mesh.property(polygonId, f);
        if (id < first || id >= first + count) continue;
        const auto outside = mesh.opposite_halfedge_handle(h);
        const auto g = mesh.face_handle(outside);
        // An edge with the same number on both sides is an inner diagonal. An edge with no face
        // outside still counts as border.
        if (g.is_valid() && mesh.property(polygonId, g) == id) continue;
        borders[static_cast<size_t>(id - first)].push_back(outside);
    }
    // polygon_corners starts its loop at the front element, so the sorting makes the start the
    // lowest halfedge index.
    for (auto& border : borders)
        std::sort(border.begin(), border.end(), [](auto x, auto y) { return x.idx() < y.idx(); });
    return borders;
}

// The corner loop of one polygon from its border (see get_extruded_polygons).
bool polygon_corners(const TriMeshd& mesh, FaceIds polygonId, const std::vector<OpenMesh::HalfedgeHandle>& border,
                     int polygon, bool flip, std::vector<int>& vertices) {
    vertices.clear();
    if (border.empty()) {
        LOG_DEBUG_STREAM("Empty boundary: " << polygon << std::endl);
        return false;
    }
    std::unordered_map<int, OpenMesh::HalfedgeHandle> byStart;
    byStart.reserve(border.size());
    bool pinched = false;
    // Two border halfedges leaving the same vertex mean that loops touch there. The map keeps just
    // the first, so the walk could not be trusted and the polygon is rejected below.
    for (auto h : border) pinched |= !byStart.emplace(mesh.from_vertex_handle(h).idx(), h).second;

    std::vector<OpenMesh::VertexHandle> loop;
    loop.reserve(border.size());
    const auto first = border.front();
    auto h = first;
    do {
        loop.push_back(mesh.to_vertex_handle(h));
        const auto next = byStart.find(mesh.to_vertex_handle(h).idx());
        if (next == byStart.end()) break;
        // Each halfedge is followed by the one that starts where it ends. The size limit in the
        // loop condition stops a walk that enters a cycle without returning to the first halfedge.
        h = next->second;
    } while (h != first && loop.size() <= border.size());
    // A closed walk shorter than the border means further loops exist. With 4 outer edges and a
    // hole of 3, the walk closes after 4 of 7 and the polygon is refused.
    if (pinched || loop.size() != border.size() || h != first) {
        LOG_ERROR_STREAM("Multiple loops for polygon " << polygon << std::endl);
        return false;
    }
    if (!flip) std::reverse(loop.begin(), loop.end());

    // Corners only: a vertex on a straight border between two polygons, or on a triangle's
    // inner diagonal, sees at most two polygon numbers.
    for (auto v : loop) {
        // Both slots start at 0, which is also a real polygon number, so a slot is compared only
        // once distinct shows that it is filled. At a box corner the base and two sides give 3 and
        // the vertex is kept; a point along an edge between two sides gives 2 and is dropped.
        int ids[2] = {0, 0};
        int distinct = 0;
        for (auto f : mesh.vf_range(v)) {
            const int id = mesh.property(polygonId, f);
            if ((distinct > 0 && ids[0] == id) || (distinct > 1 && ids[1] == id)) continue;
            if (distinct == 2) {
                distinct = 3;
                break;
            }
            ids[distinct++] = id;
        }
        if (distinct > 2) vertices.push_back(v.idx());
    }
    return true;
}

}  // namespace

bool ExtrusionMesh::get_extruded_polygons(const TriMeshd& mesh, std::vector<int>& vertices, int polygon) const {
    vertices.clear();
    FaceIds polygonId;
    VertexFlags perpendicular;
    // The perpendicular flags are not read here; their presence is required merely as a sign that
    // the mesh came from the build.
    if (!mesh.get_property_handle(polygonId, kPolygonId) || !mesh.get_property_handle(perpendicular, kPerpendicular)) {
        LOG_ERROR_STREAM("Could not get complex properties" << std::endl);
        return false;
    }
    const auto borders = polygon_borders(mesh, polygonId, polygon, 1);
    return polygon_corners(mesh, polygonId, borders.front(), polygon, m_flipOrientation, vertices);
}

bool ExtrusionMesh::collect_extruded_polygons(const TriMeshd& mesh, int polygonCount,
                                              std::vector<std::vector<ConstraintVertex>>& polygons) const {
    polygons.clear();
    VertexRecords records;
    if (!mesh.get_property_handle(records, kRecord)) return false;
    // A count below 1 is a success with no lists, provided the vertex records exist.
    if (polygonCount < 1) return true;
    FaceIds polygonId;
    VertexFlags perpendicular;
    if (!mesh.get_property_handle(polygonId, kPolygonId) || !mesh.get_property_handle(perpendicular, kPerpendicular)) {
        LOG_ERROR_STREAM("Could not get complex properties" << std::endl);
        return false;
    }
    // The borders of all polygons come from a single pass over the halfedges, instead of one pass
    // for each polygon as repeated calls of get_extruded_polygons would need.
    const auto borders = polygon_borders(mesh, polygonId, 0, polygonCount);
    std::vector<int> corners;
    for (int p = 0; p < polygonCount; ++p) {
        if (!polygon_corners(mesh, polygonId, borders[static_cast<size_t>(p)], p, m_flipOrientation, corners))
            return false;
        std::vector<ConstraintVertex> list;
        list.reserve(corners.size());
        for (int v : corners) list.push_back(mesh.property(records, OpenMesh::VertexHandle(v)));

        // A new element for each polygon, so each loop is tested alone and not against the ones
        // before it. It is discarded afterwards.
        SurfaceElement check(0);
        QString error;
        if (!merge_boundaries(check, list, &error, nullptr)) {
            for (const ConstraintVertex& v : list)
                LOG_DEBUG_STREAM(v.position[0] << " " << v.position[1] << " " << v.position[2] << " ");
            LOG_DEBUG_STREAM("\nCould not create surface element from boundary: " << error.toStdString() << std::endl);
            return false;
        }
        // No polygon is skipped, so the list index equals the polygon number; put_base_first
        // relies on this.
        polygons.push_back(std::move(list));
    }
    return true;
}

bool ExtrusionMesh::extrusion_result(const std::vector<Plane>& constraints,
                                     std::vector<std::vector<ConstraintVertex>>& polygons, int& basePolygon) const {
    polygons.clear();
    TriMeshd mesh;
    int count = 0;
    int base = -1;
    // basePolygon is written only after both steps succeed; on failure the caller's value remains,
    // and polygons may hold a partial result.
    if (!build_extrusion_mesh(constraints, mesh, count, base)) return false;
    if (!collect_extruded_polygons(mesh, count, polygons)) return false;
    basePolygon = put_base_first(polygons, base);
    return true;
}

int ExtrusionMesh::put_base_first(std::vector<std::vector<ConstraintVertex>>& polygons, int basePolygon) {
    if (basePolygon < 0 || std::size_t(basePolygon) >= polygons.size()) return -1;
    // Rotates just the range up to and including the base. With base 2, the lists A, B, C, D
    // become C, A, B, D.
    std::rotate(polygons.begin(), polygons.begin() + basePolygon, polygons.begin() + basePolygon + 1);
    return 0;
}

}  // namespace Xol

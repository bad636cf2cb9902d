// Patch intake and integration of points lying on close edges.

#include "Geometry/EdgeKDTree.h"
#include "Geometry/KDTree.h"
#include "Geometry/VectorGeometry.h"
#include "Geometry/WatertightConvert.h"
#include "Geometry/WatertightDetail.h"
#include "Utils/LogStream.h"

#include <chrono>
#include <iostream>
#include <map>

namespace Xol {

using namespace watertight_detail;

// Copies one element's triangles into the internal mesh with vertices of their own, so patches
// stay unconnected even where they touch. Vertices are labelled with element, boundary and vertex
// index, faces with the element id. On a false result nothing has been added to the internal mesh.
bool WatertightConvert::add_patch(const WatertightElementView& element) {
    if (!element.mesh) return false;
    const TriMeshd& mesh = *element.mesh;
    OpenMesh::VPropHandleT<BoundaryVertexId> boundaryIds;
    if (!mesh.get_property_handle(boundaryIds, kBoundaryVertexIdsProperty)) {
        LOG_ERROR("Unable to get property: VPropBoundaryVertexIds");
        return false;
    }

    if (m_verbose) {
        LOG_DEBUG_STREAM("Add patch: " << element.id << " boundaries: " << element.boundary_sizes.size() << std::endl);
        for (size_t i = 0; i < element.boundary_sizes.size(); ++i)
            LOG_DEBUG_STREAM("\t" << i << ": " << element.boundary_sizes[i] << " vertices" << std::endl);
        std::ostringstream line;
        for (const auto v : mesh.vertices()) {
            const Vec2i& b = mesh.property(boundaryIds, v);
            line << "\t" << b[0] << " " << b[1] << " ";
        }
        LOG_DEBUG_STREAM(line.str() << std::endl);
    }

    // Indexed by the source vertex index. Entries that are not filled stay invalid, and the face
    // loop skips triangles that use one.
    std::vector<OpenMesh::VertexHandle> map(mesh.n_vertices());
    for (const auto v : mesh.vertices()) {
        const auto w = m_mesh.add_vertex(mesh.point(v));
        map[static_cast<size_t>(v.idx())] = w;
        const Vec2i& b = mesh.property(boundaryIds, v);
        m_mesh.property(m_vpBoundaryIds, w) = Vec3i(element.id, b[0], b[1]);
    }
    for (const auto f : mesh.faces()) {
        const auto h0 = mesh.halfedge_handle(f);
        const auto h1 = mesh.next_halfedge_handle(h0);
        const auto h2 = mesh.next_halfedge_handle(h1);
        // Taking the targets of three successive halfedges keeps the triangle's winding. The
        // direction test between boundary edges in compute_graphs depends on it.
        const auto a = map[static_cast<size_t>(mesh.to_vertex_handle(h0).idx())];
        const auto b = map[static_cast<size_t>(mesh.to_vertex_handle(h1).idx())];
        const auto c = map[static_cast<size_t>(mesh.to_vertex_handle(h2).idx())];
        if (!a.is_valid() || !b.is_valid() || !c.is_valid()) continue;
        const auto fh = m_mesh.add_face(a, b, c);
        // add_face can refuse a triangle and return an invalid handle. The patch then lacks that
        // face, but the element still counts as added.
        if (fh.is_valid()) m_mesh.property(m_fpObjectIds, fh) = element.id;
    }
    return true;
}

namespace {

// A pending split of a boundary edge: point is the foot on that edge, where the new vertex will be
// placed, and vertex is the other element's vertex that asked for it, used only in the log.
struct Candidate {
    Vec3d point;
    OpenMesh::VertexHandle vertex;
};

// The foot of p on segment a-b when p lies within t of the segment and the foot lies more
// than t from both ends.
bool integration_candidate(const Vec3d& p, const Vec3d& a, const Vec3d& b, double t, Vec3d& foot) {
    // With t = 0.005 and a segment from (0,0,0) to (1,0,0), the point (0.5, 0.003, 0) qualifies
    // with its foot at (0.5, 0, 0). The point (0.004, 0, 0) does not, because its foot is within t
    // of the first end, where an existing vertex can already serve as the contact.
    const double d2 = distPointLineSquared(p, a, b, &foot);
    const double t2 = t * t;
    return d2 <= t2 && (foot - a).sqrnorm() > t2 && (foot - b).sqrnorm() > t2;
}

}  // namespace

// Collects all splits first and only then changes the mesh, so the search tree matches the mesh
// while it is queried. It has to run before compute_graphs, which matches edges by their end
// vertices and would miss a contact in the middle of an edge.
void WatertightConvert::integrate_close_points(double tolerance) {
    const auto start = std::chrono::steady_clock::now();

    std::vector<KDEdgeT<Vec3d>> items;
    for (const auto e : m_mesh.edges()) {
        if (!m_mesh.is_boundary(e)) continue;
        items.emplace_back(e.idx(), m_mesh.point(m_mesh.to_vertex_handle(m_mesh.halfedge_handle(e, 0))),
                           m_mesh.point(m_mesh.to_vertex_handle(m_mesh.halfedge_handle(e, 1))));
    }
    KDTreeT<KDEdgeT<Vec3d>> tree(10);
    tree.set_items(std::move(items));
    tree.build();

    std::map<int, std::vector<Candidate>> candidates;
    size_t found = 0;
    std::vector<const KDEdgeT<Vec3d>*> near;
    for (const auto v : m_mesh.vertices()) {
        const Vec3d& p = m_mesh.point(v);
        const int32_t element = element_of_vertex(v);
        near.clear();
        kd_collect_within_distance(tree, p, tolerance, near);
        for (const KDEdgeT<Vec3d>* item : near) {
            const OpenMesh::EdgeHandle e(item->id);
            const auto h = face_halfedge(e);
            if (m_mesh.is_boundary(h)) continue;  // an edge without any face
            // A vertex must not split the boundary of its own element.
            if (m_mesh.property(m_fpObjectIds, m_mesh.face_handle(h)) == element) continue;
            Vec3d foot;
            if (!integration_candidate(p, m_mesh.point(m_mesh.from_vertex_handle(h)),
                                       m_mesh.point(m_mesh.to_vertex_handle(h)), tolerance, foot))
                continue;
            ++found;
            candidates[e.idx()].push_back({foot, v});
        }
    }
    if (m_verbose) LOG_DEBUG_STREAM("Found " << found << " integration candidates" << std::endl);

    size_t integrated = 0;
    // Each pass splits one edge at its first candidate and hands the others to the two halves.
    // Since every pass uses up at least one candidate, the loop ends.
    while (!candidates.empty()) {
        auto first = candidates.begin();
        const OpenMesh::EdgeHandle e(first->first);
        std::vector<Candidate> list = std::move(first->second);
        candidates.erase(first);
        const size_t n = list.size();

        // The ends and the element id are read before the split, because afterwards e no longer
        // spans a to b.
        const auto h = face_halfedge(e);
        const auto a = m_mesh.from_vertex_handle(h);
        const auto b = m_mesh.to_vertex_handle(h);
        const int32_t element = m_mesh.property(m_fpObjectIds, m_mesh.face_handle(h));

        // The list is not empty here, as entries are created only together with a candidate. The
        // copy is needed because the next line erases the original.
        const Candidate c = list.front();
        list.erase(list.begin());
        const auto w = m_mesh.add_vertex(c.point);
        m_mesh.split_copy(e, w);
        // The new vertex takes the boundary index of end a. Its vertex index is -1, since the
        // element has no boundary vertex of its own at this place.
        m_mesh.property(m_vpBoundaryIds, w) = Vec3i(element, m_mesh.property(m_vpBoundaryIds, a)[1], -1);
        if (m_verbose)
            LOG_DEBUG_STREAM("Vertex " << ids(m_mesh.property(m_vpBoundaryIds, c.vertex)) << " integrated on edge of patch "
                      << element << std::endl);
        ++integrated;

        // The remaining candidates move to the half their foot point lies on.
        for (const auto end : {a, b}) {
            OpenMesh::EdgeHandle half;
            for (const auto hw : m_mesh.voh_range(w)) {
                if (m_mesh.status(hw).deleted()) continue;
                // The new vertex also has an edge to the opposite corner of the split triangle.
                // Checking both the target and the boundary state picks the half that leads to
                // this end.
                if (m_mesh.to_vertex_handle(hw) == end && m_mesh.is_boundary(m_mesh.edge_handle(hw))) {
                    half = m_mesh.edge_handle(hw);
                    break;
                }
            }
            if (!half.is_valid()) continue;
            const auto hf = face_halfedge(half);
            const Vec3d& pa = m_mesh.point(m_mesh.from_vertex_handle(hf));
            const Vec3d& pb = m_mesh.point(m_mesh.to_vertex_handle(hf));
            // A candidate keeps the foot point found on the original edge.
            std::vector<Candidate> moved;
            for (auto it = list.begin(); it != list.end();) {
                Vec3d foot;
                // Take an edge of length 1 with feet at 0.3, 0.302 and 0.6, split at 0.3. The foot
                // at 0.6 moves to the half towards b. The one at 0.302 is within the tolerance of
                // the new vertex, fits neither half and is dropped.
                if (integration_candidate(it->point, pa, pb, tolerance, foot)) {
                    moved.push_back(*it);
                    it = list.erase(it);
                } else {
                    ++it;
                }
            }
            // This assignment cannot overwrite waiting candidates: the entry of the split edge was
            // erased above, and a newly created edge has no entry yet.
            if (!moved.empty()) candidates[half.idx()] = std::move(moved);
        }
        if (m_verbose)
            LOG_DEBUG_STREAM("Remaining candidates not integrated: " << list.size() << " / " << n << std::endl);
    }

    // Splitting changed the triangles, so the face normals are computed once after the last split
    // instead of in each pass.
    m_mesh.update_face_normals();

    if (m_verbose) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        LOG_DEBUG_STREAM("Time to integrate " << integrated << " points on close edges: " << ms << std::endl);
    }
}

}  // namespace Xol

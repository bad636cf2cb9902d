/*
 * Cuts triangle meshes along a plane and finds their edge-connected parts. cut_mesh_along_plane()
 * marks the vertices on the plane in a vertex property and adds marked ones where edges cross it.
 * split_mesh_by_plane() runs that on a copy, then sorts vertices and faces into two outputs by
 * mark and signed distance. Marked vertices go to both, which gives the halves the same seam. The
 * search for connected parts is independent of the cut.
 */
#include "Geometry/MeshPlaneCut.h"

#include "Geometry/TriangleMeshHelpers.h"
#include "Geometry/VectorGeometry.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace Xol {

namespace {

// Status flags are optional per element kind in the mesh library and may be read only where
// present, hence the test before each loop.
bool has_deleted_elements(const TriMeshd& mesh) {
    if (mesh.has_vertex_status())
        for (size_t i = 0; i < mesh.n_vertices(); ++i)
            if (mesh.status(OpenMesh::VertexHandle(static_cast<int>(i))).deleted()) return true;
    if (mesh.has_edge_status())
        for (size_t i = 0; i < mesh.n_edges(); ++i)
            if (mesh.status(OpenMesh::EdgeHandle(static_cast<int>(i))).deleted()) return true;
    if (mesh.has_face_status())
        for (size_t i = 0; i < mesh.n_faces(); ++i)
            if (mesh.status(OpenMesh::FaceHandle(static_cast<int>(i))).deleted()) return true;
    return false;
}

}  // namespace

// t is compared with the dot product against n as well as with real distances along edges, so the
// two tests agree for a unit normal only. Vertices exactly on the plane are marked when t is
// positive; with t = 0 the first pass marks none.
void cut_mesh_along_plane(TriMeshd& mesh, const Vec3d& o, const Vec3d& n, double t) {
    OpenMesh::VPropHandleT<bool> cut;
    if (!mesh.get_property_handle(cut, kCutVertexProperty)) mesh.add_property(cut, kCutVertexProperty);

    const int nv = static_cast<int>(mesh.n_vertices());
    for (int i = 0; i < nv; ++i) {
        const OpenMesh::VertexHandle v(i);
        mesh.property(cut, v) = std::fabs((mesh.point(v) - o) | n) < t;
    }

    const bool hasTex = mesh.has_vertex_texcoords2D();
    const double t2 = t * t;
    // Splits wait until the visit is over: adding a vertex leaves the edges as they are, whereas a
    // split changes its edge's ends and adds further edges.
    std::vector<std::pair<OpenMesh::EdgeHandle, OpenMesh::VertexHandle>> queued;
    const int ne = static_cast<int>(mesh.n_edges());
    for (int e = 0; e < ne; ++e) {
        const OpenMesh::VertexHandle a = mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * e));
        const OpenMesh::VertexHandle b = mesh.to_vertex_handle(OpenMesh::HalfedgeHandle(2 * e + 1));
        const Vec3d pa = mesh.point(a);
        const Vec3d pb = mesh.point(b);
        Vec3d x;
        if (!intersect_segment_plane(pa, pb, o, n, x)) continue;
        const double dA = (pa - x).sqrnorm();
        const double dB = (pb - x).sqrnorm();
        OpenMesh::VertexHandle marked;
        // Snapping to an end avoids edges shorter than t. Lengths are compared squared: t = 0.01
        // snaps when dA is under 0.0001.
        if (t2 > dA) {
            marked = a;
        } else if (t2 > dB) {
            marked = b;
        } else {
            marked = mesh.add_vertex(x);
            if (hasTex) {
                // Linear along the edge: the weight of a is |b - x| / |a - b|.
                const double la = std::sqrt(dA);
                const double lb = std::sqrt(dB);
                // With a positive t neither length is zero here. la = 1 and lb = 3 give w = 0.75,
                // so the nearer end counts more.
                const double w = lb / (la + lb);
                const auto ta = mesh.texcoord2D(a);
                const auto tb = mesh.texcoord2D(b);
                mesh.set_texcoord2D(marked, ta * static_cast<float>(w) + tb * static_cast<float>(1.0 - w));
            }
            queued.emplace_back(OpenMesh::EdgeHandle(e), marked);
        }
        mesh.property(cut, marked) = true;
    }
    // The pieces of a split face keep its properties (and the new edges those of the split
    // edge): callers read face flags and links of the cut mesh.
    for (const auto& [edge, vertex] : queued) mesh.split_copy(edge, vertex);
    // Splitting deletes nothing, so collecting is needed only for elements that were marked
    // deleted before; the collection is skipped when there are none (it renumbers nothing
    // then, but costs a full pass over the mesh).
    if (has_deleted_elements(mesh)) mesh.garbage_collection();
}

// mesh must be a different object from lower and upper, which are emptied before the copy is
// taken.
void split_mesh_by_plane(const TriMeshd& mesh, TriMeshd& lower, TriMeshd& upper, const Vec3d& o, const Vec3d& n,
                         double t) {
    lower.clean();
    upper.clean();
    TriMeshd copy(mesh);
    cut_mesh_along_plane(copy, o, n, t);
    OpenMesh::VPropHandleT<bool> cut;
    copy.get_property_handle(cut, kCutVertexProperty);

    const bool hasTex = copy.has_vertex_texcoords2D();
    if (hasTex) {
        lower.request_vertex_texcoords2D();
        upper.request_vertex_texcoords2D();
    }
    const int nv = static_cast<int>(copy.n_vertices());
    const int nf = static_cast<int>(copy.n_faces());
    // Sides of every vertex first, so the outputs can be sized once.
    std::vector<char> side(static_cast<size_t>(nv), 0);  // bit 1 lower, bit 2 upper
    size_t lowerCount = 0, upperCount = 0;
    for (int i = 0; i < nv; ++i) {
        const OpenMesh::VertexHandle v(i);
        const double d = (copy.point(v) - o) | n;
        const bool flagged = copy.property(cut, v);
        // A marked vertex takes both bits even when it lies a little off the plane: d = -0.001
        // with t = 0.005 gives side 3. An output can therefore hold marked vertices that no face
        // of it uses.
        if (flagged || d < 0.0) {
            side[i] |= 1;
            ++lowerCount;
        }
        if (flagged || d > 0.0) {
            side[i] |= 2;
            ++upperCount;
        }
    }
    std::vector<OpenMesh::VertexHandle> corners(static_cast<size_t>(nf) * 3);
    size_t lowerFaces = 0, upperFaces = 0;
    for (int f = 0; f < nf; ++f) {
        OpenMesh::VertexHandle c[3];
        face_corner_vertices(copy, OpenMesh::FaceHandle(f), c);
        std::copy(c, c + 3, corners.begin() + 3 * static_cast<size_t>(f));
        // The bits common to the three corners name the outputs: sides 3, 1, 1 leave 1, lower
        // only, while a triangle lying in the plane has 3, 3, 3 and counts for both.
        const int both = side[c[0].idx()] & side[c[1].idx()] & side[c[2].idx()];
        lowerFaces += (both & 1) ? 1 : 0;
        upperFaces += (both & 2) ? 1 : 0;
    }
    // Edges are estimated as vertices plus faces after Euler's formula: a closed tetrahedron has
    // 6, under 4 + 4.
    lower.reserve(lowerCount, lowerCount + lowerFaces, lowerFaces);
    upper.reserve(upperCount, upperCount + upperFaces, upperFaces);

    std::vector<int> lowerIndex(static_cast<size_t>(nv), -1);
    std::vector<int> upperIndex(static_cast<size_t>(nv), -1);
    for (int i = 0; i < nv; ++i) {
        const OpenMesh::VertexHandle v(i);
        const Vec3d& p = copy.point(v);
        if (side[i] & 1) {
            const auto nvh = lower.add_vertex(p);
            if (hasTex) lower.set_texcoord2D(nvh, copy.texcoord2D(v));
            lowerIndex[i] = nvh.idx();
        }
        if (side[i] & 2) {
            const auto nvh = upper.add_vertex(p);
            if (hasTex) upper.set_texcoord2D(nvh, copy.texcoord2D(v));
            upperIndex[i] = nvh.idx();
        }
    }
    for (int f = 0; f < nf; ++f) {
        const OpenMesh::VertexHandle* c = &corners[3 * static_cast<size_t>(f)];
        const int i0 = c[0].idx(), i1 = c[1].idx(), i2 = c[2].idx();
        if (lowerIndex[i0] >= 0 && lowerIndex[i1] >= 0 && lowerIndex[i2] >= 0)
            lower.add_face(OpenMesh::VertexHandle(lowerIndex[i0]), OpenMesh::VertexHandle(lowerIndex[i1]),
                           OpenMesh::VertexHandle(lowerIndex[i2]));
        if (upperIndex[i0] >= 0 && upperIndex[i1] >= 0 && upperIndex[i2] >= 0)
            upper.add_face(OpenMesh::VertexHandle(upperIndex[i0]), OpenMesh::VertexHandle(upperIndex[i1]),
                           OpenMesh::VertexHandle(upperIndex[i2]));
    }
}

namespace {

// Breadth-first search across shared edges. A face is marked queued while it waits and inPart once
// taken, so it is entered once even when reached from several neighbours. Faces 0 and 1 sharing an
// edge and a lone face 2 give {0, 1} and {2}.
template <class Mesh>
void plane_cut_connected_parts(const Mesh& mesh, std::vector<std::vector<int>>& parts) {
    const size_t nf = mesh.n_faces();
    std::vector<char> done(nf, 0), queued(nf, 0), inPart(nf, 0);
    std::deque<int> queue;
    for (size_t f = 0; f < nf; ++f) {
        if (done[f]) continue;
        std::vector<int> part;
        queue.push_back(static_cast<int>(f));
        queued[f] = 1;
        while (!queue.empty()) {
            const int g = queue.front();
            queue.pop_front();
            queued[g] = 0;
            inPart[g] = 1;
            part.push_back(g);
            const OpenMesh::HalfedgeHandle start = mesh.halfedge_handle(OpenMesh::FaceHandle(g));
            OpenMesh::HalfedgeHandle h = start;
            do {
                // Across a boundary edge there is no face and the handle is invalid.
                const OpenMesh::FaceHandle other = mesh.face_handle(mesh.opposite_halfedge_handle(h));
                if (other.is_valid() && !inPart[other.idx()] && !queued[other.idx()]) {
                    queue.push_back(other.idx());
                    queued[other.idx()] = 1;
                }
                h = mesh.next_halfedge_handle(h);
            } while (h != start && h.is_valid());
        }
        for (int g : part) done[g] = 1;
        parts.push_back(std::move(part));
    }
}

}  // namespace

void get_connected_parts(const TriMeshd& mesh, std::vector<std::vector<int>>& parts) {
    plane_cut_connected_parts(mesh, parts);
}

void get_connected_parts(const TriMeshf& mesh, std::vector<std::vector<int>>& parts) {
    plane_cut_connected_parts(mesh, parts);
}

}  // namespace Xol

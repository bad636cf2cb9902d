#pragma once
// Boundary loops of a mesh of the mesh library: one list of boundary halfedges per loop,
// as halfedge handles or as plain halfedge indices.

#include "Utils/LogStream.h"

#include <OpenMesh/Core/Mesh/Handles.hh>

#include <vector>

namespace Xol {

// Appends one entry per boundary loop of the mesh: its boundary halfedges (those without a
// face) in order, starting at the lowest-index halfedge not yet visited and following the
// next links until the loop returns to the first halfedge's start vertex. Halfedges marked
// deleted are skipped; every halfedge is visited once. A boundary halfedge without a valid
// start vertex (a corrupt mesh) is reported in the log and skipped, as is a walk
// that does not close. Handle is OpenMesh::HalfedgeHandle or int.
template <class Mesh, class Handle>
void get_boundary_loops(const Mesh& mesh, std::vector<std::vector<Handle>>& loops) {
    const size_t nh = mesh.n_halfedges();
    std::vector<char> visited(nh, 0);
    const bool hasStatus = mesh.has_halfedge_status();
    for (size_t i = 0; i < nh; ++i) {
        const OpenMesh::HalfedgeHandle h0(static_cast<int>(i));
        if (visited[i] || !mesh.is_boundary(h0)) continue;
        if (hasStatus && mesh.status(h0).deleted()) continue;
        const OpenMesh::VertexHandle s = mesh.from_vertex_handle(h0);
        visited[i] = 1;
        if (!s.is_valid()) {
            LOG_WARNING_STREAM("This should not happen. Invalid start vh.\n");
            continue;
        }
        std::vector<Handle> loop{Handle(h0.idx())};
        OpenMesh::HalfedgeHandle h = h0;
        bool closed = mesh.to_vertex_handle(h) == s;
        for (size_t steps = 0; !closed && steps < nh; ++steps) {
            h = mesh.next_halfedge_handle(h);
            if (!h.is_valid() || static_cast<size_t>(h.idx()) >= nh) break;
            visited[h.idx()] = 1;
            loop.push_back(Handle(h.idx()));
            closed = mesh.to_vertex_handle(h) == s;
        }
        if (closed) loops.push_back(std::move(loop));
    }
}

}  // namespace Xol

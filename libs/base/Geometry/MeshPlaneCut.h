#pragma once
// Plane cuts of double-precision triangle meshes: inserting the crossing points of a plane,
// splitting a mesh into the parts below and above a plane, and the edge-connected parts of
// a mesh. Handles are passed as indices (halfedges 2e and 2e + 1 belong to edge e). The
// boundary loops of a mesh are in MeshBoundaryLoops.h.

#include "Geometry/MeshTypes.h"

#include <vector>

namespace Xol {

// Name of the bool vertex property that cut_mesh_along_plane leaves on the mesh.
inline constexpr const char* kCutVertexProperty = "CutVertex";

// Inserts the crossing points of the plane (point o, normal n, used as given) into the mesh.
// Every vertex within the tolerance t of the plane (|signed distance| < t) is flagged in the
// vertex property "CutVertex", which is added when missing; other vertices are cleared.
// Edges are visited in index order: an edge whose ends lie strictly on opposite sides is
// crossed at X; when X lies closer than t to an end (the first end, the target of halfedge
// 2e, preferred) that end is flagged, otherwise a new flagged vertex is made at X (with the
// texture coordinate interpolated linearly along the edge when the mesh has vertex texture
// coordinates). After the visit the edges are split at their new vertices in the order
// found, and deleted elements are collected.
void cut_mesh_along_plane(TriMeshd& mesh, const Vec3d& o, const Vec3d& n, double t);

// Rebuilds lower and upper (elements cleared, properties kept) from a cut copy of the mesh:
// lower gets the vertices below the plane or flagged, upper those above the plane or
// flagged, in index order, with their texture coordinates when the mesh has them; a triangle
// goes to each output that holds all three of its corners. Triangles the mesh library
// refuses (non-manifold configurations) are left out.
void split_mesh_by_plane(const TriMeshd& mesh, TriMeshd& lower, TriMeshd& upper, const Vec3d& o, const Vec3d& n,
                         double t);

// Appends the edge-connected parts of the mesh, each the list of its face indices in
// breadth-first order from its lowest face; parts come in the order of their lowest face.
// Faces sharing only a vertex are not connected. Deleted faces are not skipped.
void get_connected_parts(const TriMeshd& mesh, std::vector<std::vector<int>>& parts);
void get_connected_parts(const TriMeshf& mesh, std::vector<std::vector<int>>& parts);

}  // namespace Xol

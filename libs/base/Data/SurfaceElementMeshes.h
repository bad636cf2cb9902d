// The triangulations of many surface elements joined into one mesh: a double-precision mesh
// whose halfedges name their element and element boundary vertex, and a region mesh with one
// planar region per element for texturing.
#pragma once

#include "Geometry/MeshTypes.h"

#include <cstdint>
#include <set>

namespace Xol {

class PlanarRegionMesh;
class SurfaceElementMap;

// Halfedge property of the joined mesh: (element id, boundary index or -1 when the element edge
// is not on the element mesh's border, boundary vertex index of the target or -1).
inline constexpr const char* kObjectBoundaryIdsProperty = "HPropObjectBoundaryVertexIds";

// Joins the elements of the map (all, or with only_selected those whose outer boundary is
// fully selected) into the mesh; see collect_boundary_vertex_ids.
void collect_boundary_vertex_values(const SurfaceElementMap& elements, TriMeshd& mesh, bool only_selected);
// Appends the meshes of the listed elements, in id order, to the mesh (vertices are never
// merged), labels every new face halfedge and recomputes the mesh's normals. An element mesh
// without boundary vertex ids gets records (id, -1, -1) and one message.
void collect_boundary_vertex_ids(const SurfaceElementMap& elements, TriMeshd& mesh, const std::set<int32_t>& ids);
// Replaces the region mesh by the element meshes, one region per element in id order with the
// element's fitted plane. Elements whose plane cannot be fitted (and, with only_selected,
// elements whose outer boundary is not fully selected) are left out; an element without faces
// still gets its (empty) region.
void build_region_mesh(const SurfaceElementMap& elements, PlanarRegionMesh& mesh, bool only_selected);
// The meshes of the elements (all with filter 0, else those whose outer boundary is fully
// selected) appended to the mesh as collect_boundary_vertex_values joins them.
void merge_surface_element_meshes(const SurfaceElementMap& elements, TriMeshd& mesh, int filter);
// Copies an element mesh (vertices converted to float, faces in halfedge-cycle order).
void append_mesh(TriMeshf& mesh, const TriMeshd& element_mesh);

} // namespace Xol

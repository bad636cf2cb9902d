/*
 * Joins the triangulations of single surface elements into one mesh, in two forms. The
 * double-precision path first reduces the selection to a set of ids, then appends the vertices and
 * faces of each listed element and writes on the halfedges of every accepted face a record that
 * leads back to the element's own boundary vertices. The region path empties its target, fits a
 * plane per element and stamps the appended faces with the index of their region. Both paths
 * translate source vertex indices to new handles through a table per element, so elements that
 * touch in space stay unconnected.
 */
#include "Data/SurfaceElementMeshes.h"

#include "Data/PlanarRegionMesh.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Geometry/Plane.h"
#include "Geometry/WatertightElements.h"
#include "Utils/LogStream.h"

#include <iostream>
#include <vector>

namespace Xol {

namespace {

// Every vertex of the element's outer boundary carries the selection bit.
bool element_mesh_fully_selected(const SurfaceElement& element)
{
    if (element.boundaries.empty())
        return false;
    const SurfaceBoundary& outer = element.boundaries[0];
    // An outer boundary without vertices passes this test, because the comparison with zero holds
    // for whatever is counted.
    return outer.vertex_state_count(2) >= outer.vertices.size();
}

} // namespace

void collect_boundary_vertex_values(const SurfaceElementMap& elements, TriMeshd& mesh, bool only_selected)
{
    std::set<int32_t> ids;
    for (const auto& [id, element] : elements)
        if (element && (!only_selected || element_mesh_fully_selected(*element)))
            ids.insert(id);
    collect_boundary_vertex_ids(elements, mesh, ids);
}

void collect_boundary_vertex_ids(const SurfaceElementMap& elements, TriMeshd& mesh, const std::set<int32_t>& ids)
{
    OpenMesh::HPropHandleT<Vec3i> records;
    // Looked up by name first, so that a second call on the same mesh continues the existing
    // records instead of adding another property of that name.
    if (!mesh.get_property_handle(records, kObjectBoundaryIdsProperty))
        mesh.add_property(records, kObjectBoundaryIdsProperty);

    std::vector<OpenMesh::VertexHandle> added;
    for (const auto& [id, element] : elements) {
        if (!element || ids.count(id) == 0)
            continue;
        const TriMeshd& source = element->mesh;
        OpenMesh::VPropHandleT<BoundaryVertexId> vertex_ids;
        const bool has_ids = source.get_property_handle(vertex_ids, kBoundaryVertexIdsProperty);
        if (!has_ids)
            LOG_WARNING_STREAM("Surface element " << id << " has no boundary vertex ids" << std::endl);

        // Indexed by source vertex index and refilled for each element, so no handle of the
        // previous element can be picked up.
        added.assign(source.n_vertices(), OpenMesh::VertexHandle());
        for (const auto v : source.vertices())
            added[size_t(v.idx())] = mesh.add_vertex(source.point(v));
        for (const auto f : source.faces()) {
            const auto h0 = source.halfedge_handle(f);
            // eh[k] and corner[k] belong together: corner[k] is the new vertex for the one that
            // source halfedge eh[k] points to.
            const std::array<OpenMesh::HalfedgeHandle, 3> eh{
                {h0, source.next_halfedge_handle(h0), source.next_halfedge_handle(source.next_halfedge_handle(h0))}};
            std::array<OpenMesh::VertexHandle, 3> corner;
            for (int k = 0; k < 3; ++k)
                corner[size_t(k)] = added[size_t(source.to_vertex_handle(eh[size_t(k)]).idx())];
            const auto nf = mesh.add_face(corner[0], corner[1], corner[2]);
            // OpenMesh returns an invalid handle for a face that would make the mesh non-manifold.
            // That face is dropped, while its vertices stay in the mesh.
            if (!nf.is_valid())
                continue;
            // The new face may begin its halfedge cycle at another corner than the source face, so
            // halfedges are paired by target vertex and not by position.
            for (const auto w : mesh.fh_range(nf)) {
                const auto t = mesh.to_vertex_handle(w);
                int k = 0;
                while (k < 3 && corner[size_t(k)] != t)
                    ++k;
                Vec3i record(id, -1, -1);
                if (k == 3) {
                    LOG_WARNING_STREAM("This should not happen" << std::endl);
                } else if (has_ids) {
                    const auto h = eh[size_t(k)];
                    const BoundaryVertexId b = source.property(vertex_ids, source.to_vertex_handle(h));
                    // An edge is on the border when no face lies on its other side. For element 7
                    // and a target labelled (1, 3), a border edge gives (7, 1, 3) and an inner
                    // edge (7, -1, 3).
                    const bool border = !source.face_handle(source.opposite_halfedge_handle(h)).is_valid();
                    record = Vec3i(id, border ? b[0] : -1, b[1]);
                }
                mesh.property(records, w) = record;
            }
        }
    }
    mesh.update_normals();
}

void merge_surface_element_meshes(const SurfaceElementMap& elements, TriMeshd& mesh, int filter)
{
    collect_boundary_vertex_values(elements, mesh, filter != 0);
}

void build_region_mesh(const SurfaceElementMap& elements, PlanarRegionMesh& mesh, bool only_selected)
{
    mesh.clear();
    mesh.regions.clear();
    mesh.regions.reserve(elements.size());
    for (const auto& [id, element] : elements) {
        if (!element || (only_selected && !element_mesh_fully_selected(*element)))
            continue;
        Vec3d centroid(0, 0, 0), normal(0, 0, 0);
        // Tested before anything is appended, so a rejected element leaves neither faces nor a gap
        // in the region numbers.
        if (!element->fit_plane(&centroid, &normal))
            continue;
        PlanarRegion region;
        region.plane.set(centroid, normal);
        // New faces go to the end of the mesh, so this count is the index of the first one: with
        // 12 faces before and 2 added, the region owns faces 12 and 13.
        const int n0 = int(mesh.n_faces());
        append_mesh(mesh, element->mesh);
        // The index the region will have once it is pushed below; pushing it earlier would shift
        // the ids by one.
        const int32_t r = int32_t(mesh.regions.size());
        for (int f = n0; f < int(mesh.n_faces()); ++f) {
            region.faces.push_back(f);
            mesh.set_region_id(OpenMesh::FaceHandle(f), r);
        }
        mesh.regions.push_back(std::move(region));
    }
}

void append_mesh(TriMeshf& mesh, const TriMeshd& element_mesh)
{
    std::vector<OpenMesh::VertexHandle> added(element_mesh.n_vertices());
    for (const auto v : element_mesh.vertices()) {
        const Vec3d& p = element_mesh.point(v);
        added[size_t(v.idx())] = mesh.add_vertex(TriMeshf::Point(float(p[0]), float(p[1]), float(p[2])));
    }
    std::vector<OpenMesh::VertexHandle> corners;
    for (const auto f : element_mesh.faces()) {
        corners.clear();
        for (const auto v : element_mesh.fv_range(f))
            corners.push_back(added[size_t(v.idx())]);
        mesh.add_face(corners);
    }
}

} // namespace Xol

/*
 * Drives the conversion of element patches into one joined triangle mesh. The constructors set up
 * the mesh properties in which later stages store ids and cluster numbers. convert() then loads
 * the chosen patches into m_mesh and runs the stages in a fixed order, each building on members
 * filled before it, until create_mesh() writes m_output. A stage that fails ends the run with
 * false.
 */
#include "Geometry/WatertightConvert.h"

#include "Utils/LogStream.h"

#include <iostream>
#include <string>

namespace Xol {

// Only the address of elements is kept, so the source must outlive the converter.
WatertightConvert::WatertightConvert(const WatertightElementSource& elements, TriMeshd& output, bool verbose)
    : m_elements(&elements), m_output(output), m_verbose(verbose) {
    init_properties();
}

// m_elements is taken from m_ownedSource, since owned is empty after the move. This needs
// m_ownedSource to be declared before m_elements in the class.
WatertightConvert::WatertightConvert(std::unique_ptr<const WatertightElementSource> owned, TriMeshd& output,
                                     bool verbose)
    : m_ownedSource(std::move(owned)), m_elements(m_ownedSource.get()), m_output(output), m_verbose(verbose) {
    init_properties();
}

WatertightConvert::~WatertightConvert() = default;

void WatertightConvert::init_properties() {
    m_mesh.add_property(m_vpBoundaryIds, "VPropObjectBoundaryVertexIds");
    m_mesh.add_property(m_vpClusterIds, "VPropVertexClusterIds");
    m_mesh.add_property(m_epClusterIds, "EPropEdgeClusterIds");
    m_mesh.add_property(m_vpOutputVertex, "VPropMeshVertexHandle");
    m_mesh.add_property(m_fpObjectIds, "FPropObjectIds");
    // A caller may pass a mesh that already carries the halfedge ids.
    if (!m_output.get_property_handle(m_hpOutputIds, "HPropObjectBoundaryVertexIds"))
        m_output.add_property(m_hpOutputIds, "HPropObjectBoundaryVertexIds");
}

bool WatertightConvert::watertight_convert(bool selectedOnly, double tolerance) {
    std::set<int32_t> ids;
    for (const WatertightElementView& element : m_elements->elements())
        if (!selectedOnly || element.primary_selected) ids.insert(element.id);
    if (m_verbose) LOG_DEBUG_STREAM("watertight_convert for " << ids.size() << " surface elements" << std::endl);
    return convert(ids, tolerance);
}

bool WatertightConvert::convert(const std::set<int32_t>& ids, double tolerance) {
    // clean() removes the elements of an earlier run but keeps the properties added in
    // init_properties().
    m_mesh.clean();
    failed_boundary_vertex_ids.clear();

    for (const WatertightElementView& element : m_elements->elements())
        if (ids.count(element.id) != 0) add_patch(element);

    if (m_mesh.n_faces() == 0) {
        LOG_WARNING("WatertightConvert:: nothing to convert");
        return false;
    }

    integrate_close_points(tolerance);
    if (m_verbose) push_points_apart();

    compute_graphs(tolerance);
    compute_cluster_nodes();
    if (!compute_cluster_edges()) return false;

    if (!resolve_configuration()) return false;
    // One unresolved edge cluster is enough to stop before create_mesh().
    for (const EdgeClusterEdge& k : m_clusters.edges) {
        if (!k.resolved) {
            LOG_WARNING("WatertightConvert: unresolved edge configuration detected");
            return false;
        }
    }
    return create_mesh();
}

// Meant for boundary edges: for an inner edge neither side is a boundary and halfedge 1 is
// returned regardless.
OpenMesh::HalfedgeHandle WatertightConvert::boundary_halfedge(OpenMesh::EdgeHandle e) const {
    const auto h0 = m_mesh.halfedge_handle(e, 0);
    return m_mesh.is_boundary(h0) ? h0 : m_mesh.halfedge_handle(e, 1);
}

OpenMesh::HalfedgeHandle WatertightConvert::face_halfedge(OpenMesh::EdgeHandle e) const {
    const auto h0 = m_mesh.halfedge_handle(e, 0);
    return m_mesh.is_boundary(h0) ? m_mesh.halfedge_handle(e, 1) : h0;
}

// Expects at least one end of e in cluster a: only the first end is tested, and otherwise the
// second is returned unchecked. The sign test comes before the cast because a negative cluster id
// would become a huge number.
OpenMesh::VertexHandle WatertightConvert::end_in_cluster(int32_t e, uint64_t a) const {
    const OpenMesh::EdgeHandle eh(e);
    const auto v0 = m_mesh.to_vertex_handle(m_mesh.halfedge_handle(eh, 0));
    if (cluster_of(v0) >= 0 && static_cast<uint64_t>(cluster_of(v0)) == a) return v0;
    return m_mesh.to_vertex_handle(m_mesh.halfedge_handle(eh, 1));
}

}  // namespace Xol

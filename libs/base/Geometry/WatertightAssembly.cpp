// Assembly of the output mesh, the diagnostic mesh and the diagnostic printing.

// GCC 12 reports a false maybe-uninitialized on the mesh library's colour properties.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "Geometry/WatertightConvert.h"
#include "Geometry/WatertightDetail.h"
#include "Utils/LogStream.h"

#include <QColor>

#include <cfloat>
#include <iostream>
#include <map>
#include <random>

namespace Xol {

using namespace watertight_detail;

// Builds the output in two passes: each star of a cluster becomes one output vertex, then every
// input face is added again with its corners replaced through m_vpOutputVertex. It relies on the
// clusters and the chosen edge configuration, so it runs as the last stage of convert().
bool WatertightConvert::create_mesh() {
    // An invalid handle marks a vertex as not yet mapped; the check after the loop depends on
    // this, since handles from an earlier run would look valid.
    for (const auto v : m_mesh.all_vertices()) m_mesh.property(m_vpOutputVertex, v) = OpenMesh::VertexHandle();

    for (uint64_t j = 0; j < m_clusters.nodes.size(); ++j) {
        for (const auto& star : compute_stars(j)) {
            // Neighbouring edges of a star can share an end. The set keeps each vertex once, so
            // the mean is not weighted by the number of edges.
            std::set<OpenMesh::VertexHandle> vertices;
            for (const int32_t e : star) vertices.insert(end_in_cluster(e, j));
            Vec3d mean(0.0, 0.0, 0.0);
            double k = 0.0;
            for (const auto v : vertices) {
                // Running mean: x values 0, 3 and 6 give 0, then 1.5, then (1.5 * 2 + 6) / 3 = 3.
                mean = (mean * k + m_mesh.point(v)) / (k + 1.0);
                k += 1.0;
            }
            const auto out = m_output.add_vertex(mean);
            for (const auto v : vertices) m_mesh.property(m_vpOutputVertex, v) = out;
        }
    }

    // The loop goes on after the first unmapped vertex so that failed_boundary_vertex_ids receives
    // all of them. Faces are added only when every vertex has an output.
    bool unmapped = false;
    for (const auto v : m_mesh.vertices()) {
        if (m_mesh.property(m_vpOutputVertex, v).is_valid()) continue;
        failed_boundary_vertex_ids.insert(m_mesh.property(m_vpBoundaryIds, v));
        unmapped = true;
    }
    if (unmapped) return false;
    if (m_verbose) LOG_DEBUG_STREAM("Added: " << m_output.n_vertices() << " vertices" << std::endl);

    for (const auto f : m_mesh.faces()) {
        const auto h0 = m_mesh.halfedge_handle(f);
        const auto h1 = m_mesh.next_halfedge_handle(h0);
        const auto h2 = m_mesh.next_halfedge_handle(h1);
        const OpenMesh::VertexHandle corners[3] = {m_mesh.to_vertex_handle(h0), m_mesh.to_vertex_handle(h1),
                                                   m_mesh.to_vertex_handle(h2)};
        OpenMesh::VertexHandle out[3];
        for (int i = 0; i < 3; ++i) out[i] = m_mesh.property(m_vpOutputVertex, corners[i]);
        // Corners that were merged into one output vertex leave a face without area, which is
        // dropped without a message.
        if (out[0] == out[1] || out[1] == out[2] || out[0] == out[2]) continue;
        const auto fh = m_output.add_face(out[0], out[1], out[2]);
        // OpenMesh refuses a face that would make the mesh non-manifold and returns an invalid
        // handle. Such a face is logged and skipped, and the function still returns true.
        if (!fh.is_valid()) {
            LOG_ERROR("Broken face handle. This should not happen. {}, {}, {}",
                      out[0].is_valid(), out[1].is_valid(), out[2].is_valid());
            continue;
        }
        // The ids sit on halfedges because one output vertex can stand for several boundary
        // vertices: each face keeps the id of its own original corner. The corner is found by its
        // target vertex, as the walk around the face need not start at out[0].
        for (const auto h : m_output.fh_range(fh)) {
            const auto target = m_output.to_vertex_handle(h);
            int i = 0;
            while (i < 3 && out[i] != target) ++i;
            if (i == 3) {
                LOG_ERROR("This should not happen");
                continue;
            }
            m_output.property(m_hpOutputIds, h) = m_mesh.property(m_vpBoundaryIds, corners[i]);
        }
    }
    // Boundary halfedges belong to no face and so have no corner to take an id from; -1 marks
    // them.
    for (const auto h : m_output.halfedges())
        if (m_output.is_boundary(h)) m_output.property(m_hpOutputIds, h) = Vec3i(-1, -1, -1);
    return true;
}

// Fills m_diagnosticMesh, a coloured copy in which nearly coincident points are drawn apart.
// m_mesh is only read, so the conversion is unaffected, and the copy shares its handles, which
// lets element ids be looked up with the copy's faces.
void WatertightConvert::push_points_apart() {
    m_diagnosticMesh = m_mesh;
    TriMeshd& mesh = m_diagnosticMesh;
    if (!mesh.has_vertex_colors()) mesh.request_vertex_colors();
    if (!mesh.has_face_colors()) mesh.request_face_colors();
    for (const auto v : mesh.vertices()) mesh.set_color(v, TriMeshd::Color(255, 255, 255));

    // One random colour per element. The colours only tell elements apart.
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> hue(0, 255);
    std::map<int32_t, TriMeshd::Color> colours;
    for (const auto f : mesh.faces()) {
        const int32_t element = m_mesh.property(m_fpObjectIds, f);
        auto it = colours.find(element);
        if (it == colours.end()) {
            const QColor c = QColor::fromHsv(hue(random), 160, 200, 255);
            it = colours.emplace(element, TriMeshd::Color(c.red(), c.green(), c.blue())).first;
        }
        mesh.set_color(f, it->second);
    }

    for (const auto e : mesh.edges()) {
        const auto f = mesh.to_vertex_handle(mesh.halfedge_handle(e, 0));
        const auto g = mesh.to_vertex_handle(mesh.halfedge_handle(e, 1));
        // The limit is on the squared length: only edges shorter than 0.01 are widened. Points
        // moved for an earlier edge are measured at their new place.
        if ((mesh.point(f) - mesh.point(g)).sqrnorm() >= 0.0001) continue;
        // The x axis stays in use when either end has no other boundary edge to give a direction.
        Vec3d h(1.0, 0.0, 0.0);
        double best = -DBL_MAX;
        for (const auto hp : mesh.voh_range(f)) {
            const auto p = mesh.to_vertex_handle(hp);
            if (p == g || !mesh.is_boundary(mesh.edge_handle(hp))) continue;
            // u runs from p to f and v from g to q, so the largest dot product finds the
            // straightest boundary path p, f, g, q. The short edge itself is left out above, as
            // its direction says little.
            const Vec3d u = (mesh.point(f) - mesh.point(p)).normalized();
            for (const auto hq : mesh.voh_range(g)) {
                const auto q = mesh.to_vertex_handle(hq);
                if (q == f || !mesh.is_boundary(mesh.edge_handle(hq))) continue;
                const Vec3d v = (mesh.point(q) - mesh.point(g)).normalized();
                if (OpenMesh::dot(u, v) > best) {
                    best = OpenMesh::dot(u, v);
                    h = (u + v).normalized();
                }
            }
        }
        // f moves back towards p and g on towards q. With f at x = 0, g at 0.004 and h along x,
        // they end at -0.01 and 0.014.
        mesh.point(f) -= 0.01 * h;
        mesh.point(g) += 0.01 * h;
        LOG_DEBUG_STREAM("Pushing points apart" << std::endl);
    }

    // Normals are refreshed last because the moves above change the shape of the faces around each
    // point.
    if (mesh.has_face_normals()) mesh.update_face_normals();
    if (mesh.has_vertex_normals()) mesh.update_vertex_normals();
    if (mesh.has_halfedge_normals()) mesh.update_halfedge_normals(0.8);
}

// Writes the members of one vertex cluster to the debug log; a is used unchecked and must be a
// valid index into m_clusters.nodes.
void WatertightConvert::print_vertex_cluster(uint64_t a) const {
    const auto& members = m_clusters.nodes[a]->members;
    LOG_DEBUG_STREAM("Vertex Cluster " << a << " (" << members.size() << ")" << std::endl);
    for (const int32_t v : members) {
        const OpenMesh::VertexHandle vh(v);
        LOG_DEBUG_STREAM("\t" << ids(m_mesh.property(m_vpBoundaryIds, vh)) << " (" << pos(m_mesh.point(vh)) << ")"
                  << std::endl);
    }
}

// Logs one edge cluster in three parts: its mesh edges, the candidate pairings with the selected
// one marked, and the links between its members in m_edgeLinks. k must be a valid index into
// m_clusters.edges.
void WatertightConvert::print_edge_cluster(uint64_t k) const {
    const EdgeClusterEdge& cluster = m_clusters.edges[k];
    LOG_DEBUG_STREAM("Edge Cluster " << k << " (" << cluster.members.size() << ") connect " << cluster[0] << " <-> "
              << cluster[1] << std::endl);
    for (const int32_t e : cluster.members) {
        const OpenMesh::EdgeHandle eh(e);
        const auto p = m_mesh.to_vertex_handle(m_mesh.halfedge_handle(eh, 0));
        const auto q = m_mesh.to_vertex_handle(m_mesh.halfedge_handle(eh, 1));
        LOG_DEBUG_STREAM("\t" << ids(m_mesh.property(m_vpBoundaryIds, p)) << "(" << pos(m_mesh.point(p)) << ") | "
                  << ids(m_mesh.property(m_vpBoundaryIds, q)) << "(" << pos(m_mesh.point(q)) << ")" << std::endl);
    }
    LOG_DEBUG_STREAM("\tKombinatorial connections (" << cluster.possibilities.size() << ") "
              << (cluster.resolved ? "locked" : "") << std::endl);
    for (size_t i = 0; i < cluster.possibilities.size(); ++i) {
        std::ostringstream line;
        line << "\t\t";
        for (const auto& [x, y] : cluster.possibilities[i]) line << "(" << x << ", " << y << ") ";
        // A negative selected means no choice yet. It is tested before the cast, which would turn
        // it into a huge index.
        if (cluster.selected >= 0 && static_cast<size_t>(cluster.selected) == i) line << "active";
        LOG_DEBUG_STREAM(line.str() << std::endl);
    }
    LOG_DEBUG_STREAM("\tEdge-graph connections" << std::endl);
    for (size_t j = 0; j < cluster.members.size(); ++j) {
        // Starting at j + 1 visits each unordered pair once. The numbers printed are positions in
        // the member list, not mesh edge ids.
        for (size_t l = j + 1; l < cluster.members.size(); ++l) {
            const Link probe(static_cast<uint64_t>(cluster.members[j]), static_cast<uint64_t>(cluster.members[l]));
            const uint64_t id = m_edgeLinks.find_edge(probe);
            // An id outside the edge list means the two members are not linked, and the pair is
            // left out.
            if (id < m_edgeLinks.edges.size())
                LOG_DEBUG_STREAM("\t\t(" << j << ", " << l << ") active: " << (m_edgeLinks.edges[id].active ? 1 : 0)
                          << std::endl);
        }
    }
}

}  // namespace Xol

#pragma once
// Watertight conversion: turns surface elements (planar polygons with holes, each
// triangulated into its own small mesh) into one triangle mesh in which elements that meet
// along their boundaries share vertices and edges. Where more than two element boundaries
// meet at an edge or a corner, the gluing is chosen by scoring every admissible combination
// at that corner. When a corner cannot be resolved, the element boundary vertices of that
// corner are reported so that they can be highlighted.
//
// Stages of convert():
//   1. patch intake: every element mesh becomes a separate patch of the internal mesh;
//   2. edge integration: boundary vertices lying on the interior of another element's
//      boundary edge split that edge (T-junctions become vertex-to-vertex contacts);
//   3. link graphs: vertex links between close vertices of different elements, edge links
//      between coincident boundary edges running in opposite directions;
//   4. vertex clusters and edge clusters, with every edge cluster's possible pairings;
//   5. resolution of the pairing at every vertex cluster;
//   6. assembly: one output vertex per star (glued fan of patches) at every vertex cluster.

#include "Geometry/Graph.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/WatertightElements.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace Xol {

class WatertightConvert {
public:
    // The tolerance every caller uses (length unit of the project).
    static constexpr double kDefaultTolerance = 0.005;
    // Upper bound of the pairings listed for one edge cluster and of the configurations
    // enumerated at one vertex cluster. Both grow factorially with the number of coincident
    // boundaries; beyond the bound the corner is reported as unresolvable instead of
    // keeping the program busy for hours.
    static constexpr uint64_t kMaxConfigurations = 1000000;

    // Vertex link graph node: node i is internal vertex i.
    struct VertexNode : public GraphNodeBase {
        int32_t vertex = -1;
        VertexNode() = default;
        explicit VertexNode(int32_t v) : vertex(v) {}
    };
    // Edge link graph node: node i is internal edge i.
    struct EdgeNode : public GraphNodeBase {
        int32_t edge = -1;
        EdgeNode() = default;
        explicit EdgeNode(int32_t e) : edge(e) {}
    };
    // A link between two vertices (they lie within the tolerance; active: it supports an
    // edge link) or two edges (active: glued in the current selection).
    struct Link : public GraphEdge {
        bool active = false;
        Link() = default;
        Link(uint64_t a, uint64_t b, bool isActive = false) : GraphEdge(a, b), active(isActive) {}
    };
    // A connected group of linked vertices.
    struct VertexClusterNode : public GraphNodeBase {
        std::vector<int32_t> members;
    };
    using Pairing = std::vector<std::pair<uint64_t, uint64_t>>;
    // The boundary edges between two vertex clusters and the ways of gluing them in pairs.
    struct EdgeClusterEdge : public GraphEdge {
        std::vector<int32_t> members;
        // Distinct sets of edge-linked pairs (positions into members, each set ascending).
        std::vector<Pairing> possibilities;
        int32_t selected = -1;
        bool resolved = false;
        EdgeClusterEdge() = default;
        EdgeClusterEdge(uint64_t a, uint64_t b) : GraphEdge(a, b) {}
    };

    // A star: the boundary edges at a vertex cluster that are connected through glued edges
    // and shared vertices.
    struct Star {
        struct Patch : public GraphNodeBase {
            int32_t element = -1;
            // The star's edges that belong to this element, in star order.
            std::vector<int32_t> member_edges;
        };
        struct PatchLink : public GraphEdge {
            // The glued edges between the two patches.
            std::set<int32_t> edges;
            PatchLink() = default;
            PatchLink(uint64_t a, uint64_t b) : GraphEdge(a, b) {}
        };
        using PatchGraph = GraphT<Patch, PatchLink>;

        // 0: not edge-connected (or empty, or branching), 1: open fan, 2: closed disk.
        static int classify(const PatchGraph& graph);
    };

    // Result of evaluating the stars of a vertex cluster.
    struct Evaluation {
        int32_t stars = 0;
        int32_t closed_disks = 0;
        bool valid = false;
        double shape_factor = -1.0;
        int32_t score() const { return 2 * closed_disks - stars; }
    };

    struct Vec3iLess {
        bool operator()(const Vec3i& a, const Vec3i& b) const {
            if (a[0] != b[0]) return a[0] < b[0];
            if (a[1] != b[1]) return a[1] < b[1];
            return a[2] < b[2];
        }
    };

    using VertexLinkGraph = GraphT<VertexNode, Link>;
    using EdgeLinkGraph = GraphT<EdgeNode, Link>;
    using ClusterGraph = GraphT<VertexClusterNode, EdgeClusterEdge>;

    // After a false result: (element id, boundary index, vertex index) of the corners to
    // highlight. Empty otherwise.
    std::set<Vec3i, Vec3iLess> failed_boundary_vertex_ids;

    // Reads the elements through the view (which must outlive the object) and appends the
    // result to the output mesh.
    WatertightConvert(const WatertightElementSource& elements, TriMeshd& output, bool verbose = false);
    // Reads an element map (element id to shared element), which must outlive the object.
    template <WatertightElementMap Map>
        requires(!std::is_base_of_v<WatertightElementSource, Map>)
    WatertightConvert(const Map& elements, TriMeshd& output, bool verbose = false)
        : WatertightConvert(std::make_unique<WatertightElementMapSource<Map>>(elements), output, verbose) {}

    WatertightConvert(const WatertightConvert&) = delete;
    WatertightConvert& operator=(const WatertightConvert&) = delete;
    ~WatertightConvert();

    // Converts every element, or with selectedOnly only those whose primary boundary is
    // fully selected.
    bool watertight_convert(bool selectedOnly, double tolerance = kDefaultTolerance);
    // Converts the elements with the given ids. True when the output mesh was built.
    bool convert(const std::set<int32_t>& ids, double tolerance = kDefaultTolerance);

    // Inspection of the last conversion.
    const TriMeshd& internal_mesh() const { return m_mesh; }
    const TriMeshd& diagnostic_mesh() const { return m_diagnosticMesh; }
    const VertexLinkGraph& vertex_link_graph() const { return m_vertexLinks; }
    const EdgeLinkGraph& edge_link_graph() const { return m_edgeLinks; }
    const ClusterGraph& cluster_graph() const { return m_clusters; }
    // Internal-mesh property "VPropObjectBoundaryVertexIds" of a vertex.
    Vec3i boundary_vertex_ids(OpenMesh::VertexHandle v) const { return m_mesh.property(m_vpBoundaryIds, v); }
    // Internal-mesh property "FPropObjectIds" of a face.
    int32_t face_element(OpenMesh::FaceHandle f) const { return m_mesh.property(m_fpObjectIds, f); }

private:
    WatertightConvert(std::unique_ptr<const WatertightElementSource> owned, TriMeshd& output, bool verbose);
    void init_properties();

    // Patch intake and edge integration.
    bool add_patch(const WatertightElementView& element);
    void integrate_close_points(double tolerance);

    // Link graphs and clusters.
    void compute_graphs(double tolerance);
    void compute_cluster_nodes();
    bool compute_cluster_edges();
    bool compute_possibilities(uint64_t k);

    // Configuration resolution.
    bool resolve_configuration();
    void select_possibility(uint64_t k, int32_t option);
    std::vector<std::vector<int32_t>> compute_stars(uint64_t a) const;
    void build_patch_graph(const std::vector<int32_t>& star, Star::PatchGraph& graph) const;
    Evaluation test_manifold(uint64_t a, bool verbose) const;
    void fail_vertex_cluster(uint64_t a, int32_t closedDisks, int32_t stars);

    // Assembly and diagnostics.
    bool create_mesh();
    void push_points_apart();
    void print_vertex_cluster(uint64_t a) const;
    void print_edge_cluster(uint64_t k) const;

    // Helpers on the internal mesh.
    int32_t element_of_vertex(OpenMesh::VertexHandle v) const { return m_mesh.property(m_vpBoundaryIds, v)[0]; }
    OpenMesh::HalfedgeHandle boundary_halfedge(OpenMesh::EdgeHandle e) const;
    OpenMesh::HalfedgeHandle face_halfedge(OpenMesh::EdgeHandle e) const;
    int32_t cluster_of(OpenMesh::VertexHandle v) const { return m_mesh.property(m_vpClusterIds, v)[0]; }
    // The end of edge e that lies in vertex cluster a (the target of its first halfedge
    // when that one does, else the target of the second).
    OpenMesh::VertexHandle end_in_cluster(int32_t e, uint64_t a) const;

    std::unique_ptr<const WatertightElementSource> m_ownedSource;
    const WatertightElementSource* m_elements = nullptr;

    OpenMesh::VPropHandleT<Vec3i> m_vpBoundaryIds;
    OpenMesh::VPropHandleT<Vec2i> m_vpClusterIds;
    OpenMesh::EPropHandleT<Vec2i> m_epClusterIds;
    OpenMesh::VPropHandleT<OpenMesh::VertexHandle> m_vpOutputVertex;
    OpenMesh::FPropHandleT<int32_t> m_fpObjectIds;
    OpenMesh::HPropHandleT<Vec3i> m_hpOutputIds;

    VertexLinkGraph m_vertexLinks;
    EdgeLinkGraph m_edgeLinks;
    ClusterGraph m_clusters;

    TriMeshd m_mesh;
    TriMeshd m_diagnosticMesh;
    TriMeshd& m_output;
    bool m_verbose = false;
};

}  // namespace Xol

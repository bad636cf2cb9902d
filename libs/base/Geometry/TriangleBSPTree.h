#pragma once
// Nearest-face search over a triangle mesh of the mesh library by binary space partition.
// Every inner node splits space with an axis-aligned plane through the median corner of its
// faces; faces that straddle the plane are kept on both sides. A query descends to the
// leaves, nearer side first, and visits the far side only when the plane is nearer than the
// best face found so far.
//
// Use: create the tree over the mesh, register the faces with the index's reserve/push_back
// (register_all_faces does all faces in order), build, then query. The mesh must outlive the
// tree and must not change its faces or move its vertices while the tree is in use: the tree
// stores face indices and reads positions at query time. Arithmetic is done in the mesh's
// scalar; point-to-triangle distances use the double-precision routines of VectorGeometry.
// Queries are const and may run in parallel once the tree is built.

#include "Geometry/MeshTypes.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Geometry/TriangleTreeBase.h"
#include "Geometry/VectorGeometry.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Xol {

template <class Mesh>
class TriangleBSPIndexT {
public:
    using Scalar = typename Mesh::Scalar;
    using Point = typename Mesh::Point;

    struct Node {
        // Face indices; empty in inner nodes.
        std::vector<int32_t> faces;
        Node* parent = nullptr;
        // Both null in a leaf; an inner node has both.
        std::unique_ptr<Node> left;
        std::unique_ptr<Node> right;
        // (nx, ny, nz, d): signed distance of p is n . p + d. Zero in leaves.
        Scalar plane[4] = {0, 0, 0, 0};
        // Cell box, used to choose split axes.
        Point box_min{0, 0, 0};
        Point box_max{0, 0, 0};

        bool is_leaf() const { return !left; }
        Scalar signed_distance(const Scalar (&p)[3]) const {
            return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
        }
    };

    // One search: the query point, the best squared distance so far and its face (-1 none).
    struct NearestQuery {
        Scalar query[3] = {0, 0, 0};
        Scalar best_distance = std::numeric_limits<Scalar>::infinity();
        int32_t best_face = -1;
    };

    explicit TriangleBSPIndexT(const Mesh* mesh,
                               Scalar initialSearchDistance = std::numeric_limits<Scalar>::infinity())
        : m_mesh(mesh), m_initialSearchDistance(initialSearchDistance) {}
    TriangleBSPIndexT(const TriangleBSPIndexT&) = delete;
    TriangleBSPIndexT& operator=(const TriangleBSPIndexT&) = delete;

    // Registration of the faces to build over (before build).
    void reserve(size_t n) { m_faces.reserve(n); }
    void push_back(int32_t face) {
        m_faces.push_back(face);
        ++m_faceCount;
    }

    // Builds the tree over the registered faces: a node with more than maxFaces faces is
    // split, at most maxDepth levels deep. The registered list moves into the root. A
    // registered index that is not a face of the mesh throws std::out_of_range before
    // anything changes.
    void build(unsigned maxFaces, unsigned maxDepth);

    // The raw search from a node; the query's best distance and face are updated in place
    // (a strictly smaller distance replaces the best, so among equally near faces the first
    // one met stays). Degenerate faces are measured against their longest edge.
    void nearest_recursive(const Node* node, NearestQuery& query) const;

    // A query record for p, starting from the initial search distance.
    NearestQuery make_query(const Vec3d& p) const {
        NearestQuery q;
        q.query[0] = static_cast<Scalar>(p[0]);
        q.query[1] = static_cast<Scalar>(p[1]);
        q.query[2] = static_cast<Scalar>(p[2]);
        q.best_distance = m_initialSearchDistance;
        q.best_face = -1;
        return q;
    }

    const Mesh* mesh() const { return m_mesh; }
    const Node* root() const { return m_root.get(); }
    uint32_t node_count() const { return m_nodeCount; }
    uint32_t face_count() const { return m_faceCount; }
    Scalar initial_search_distance() const { return m_initialSearchDistance; }
    // Faces registered and not yet built.
    const std::vector<int32_t>& pending_faces() const { return m_faces; }

private:
    // Corners of a registered face, from the vertex indices taken at build time.
    void corners(const Point* points, int32_t face, Point (&p)[3]) const {
        const auto& v = m_faceVertices[static_cast<size_t>(face)];
        p[0] = points[v[0]];
        p[1] = points[v[1]];
        p[2] = points[v[2]];
    }
    void free_node(std::unique_ptr<Node>& node);
    void compute_cell_box(Node& node) const;
    // Splits the node and its children; returns the number of nodes added.
    uint32_t split_node(Node& node, unsigned maxFaces, unsigned depth);
    // The split axis and the split coordinate of a node.
    void choose_split(const Node& node, int& axis, Scalar& coordinate) const;
    static void normalize_plane(Scalar (&plane)[4]);

    const Mesh* m_mesh = nullptr;
    std::vector<int32_t> m_faces;
    std::unique_ptr<Node> m_root;
    uint32_t m_nodeCount = 0;
    uint32_t m_faceCount = 0;
    Scalar m_initialSearchDistance;
    // The corner vertex indices of every face of the mesh (by face index), taken by build:
    // queries then read positions without walking the mesh's connectivity.
    std::vector<std::array<int32_t, 3>> m_faceVertices;
};

template <class Mesh>
class TriangleBSPTreeT : public TriangleTreeBaseT<Mesh> {
public:
    using Index = TriangleBSPIndexT<Mesh>;
    using FaceHandle = OpenMesh::FaceHandle;

    // A tree over the mesh with a new, empty index (initial search distance +infinity).
    explicit TriangleBSPTreeT(const Mesh* mesh) : m_index(std::make_unique<Index>(mesh)), m_mesh(mesh) {}
    TriangleBSPTreeT(const Mesh* mesh, std::unique_ptr<Index> index) : m_index(std::move(index)), m_mesh(mesh) {}

    Index& index() { return *m_index; }
    const Index& index() const { return *m_index; }

    // Registers the faces 0 .. n_faces - 1 in order (deleted faces included).
    void register_all_faces() {
        const int n = static_cast<int>(m_mesh->n_faces());
        m_index->reserve(static_cast<size_t>(n));
        for (int f = 0; f < n; ++f) m_index->push_back(f);
    }
    void build(unsigned maxFaces, unsigned maxDepth) { m_index->build(maxFaces, maxDepth); }

    using TriangleTreeBaseT<Mesh>::closest_point;

    // Nearest point, its face and its barycentric coordinates in that face. The barycentric
    // output is left unchanged when the face is degenerate. A tree without faces gives face
    // -1 and the zero vector. Throws std::runtime_error before build.
    Vec3d closest_point(const Vec3d& query, FaceHandle& face, Vec3d& barycentric) const override;
    // Nearest point and its face (same rules).
    Vec3d closest_point(const Vec3d& query, FaceHandle& face) const override;
    // Nearest point only.
    Vec3d closest_point(const Vec3d& query) const override { return this->closest_point_through_face(query); }

private:
    std::unique_ptr<Index> m_index;
    const Mesh* m_mesh = nullptr;
};

// Instances for the program's two mesh types live in TriangleBSPTree.cpp.
extern template class TriangleBSPIndexT<TriMeshf>;
extern template class TriangleBSPIndexT<TriMeshd>;
extern template class TriangleBSPTreeT<TriMeshf>;
extern template class TriangleBSPTreeT<TriMeshd>;

using TriangleBSPTreef = TriangleBSPTreeT<TriMeshf>;
using TriangleBSPTreed = TriangleBSPTreeT<TriMeshd>;

}  // namespace Xol

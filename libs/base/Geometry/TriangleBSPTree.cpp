#include "Geometry/TriangleBSPTree.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Xol {

namespace {
// Nodes with more faces than this build their two subtrees in parallel.
constexpr size_t kParallelFaces = 20000;
// Nodes with more corners than this choose their split point by hashing and selection
// instead of sorting (same result, linear time).
constexpr uint32_t kSelectCorners = 3000;
}  // namespace

template <class Mesh>
void TriangleBSPIndexT<Mesh>::free_node(std::unique_ptr<Node>& node) {
    if (!node) return;
    free_node(node->left);
    free_node(node->right);
    node.reset();
}

template <class Mesh>
void TriangleBSPIndexT<Mesh>::build(unsigned maxFaces, unsigned maxDepth) {
    const size_t nf = m_mesh->n_faces();
    for (int32_t f : m_faces)
        if (f < 0 || static_cast<size_t>(f) >= nf)
            throw std::out_of_range("TriangleBSPIndexT::build: face index " + std::to_string(f) +
                                    " is not a face of the mesh");
    free_node(m_root);
    m_faceVertices.assign(nf, {0, 0, 0});
    for (size_t f = 0; f < nf; ++f) {
        OpenMesh::VertexHandle v[3];
        face_corner_vertices(*m_mesh, OpenMesh::FaceHandle(static_cast<int>(f)), v);
        m_faceVertices[f] = {v[0].idx(), v[1].idx(), v[2].idx()};
    }
    m_root = std::make_unique<Node>();
    m_root->faces = m_faces;
    m_faces.clear();
    m_faces.shrink_to_fit();
    compute_cell_box(*m_root);
    uint32_t nodes = 1;
    // Subtrees are independent: large ones are built as parallel tasks; the result does not
    // depend on the number of threads.
#pragma omp parallel
#pragma omp single
    nodes += split_node(*m_root, maxFaces, maxDepth);
    m_nodeCount = nodes;
}

template <class Mesh>
void TriangleBSPIndexT<Mesh>::compute_cell_box(Node& node) const {
    Point lo(FLT_MAX, FLT_MAX, FLT_MAX);
    Point hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    const Point* points = m_mesh->points();
    for (int32_t f : node.faces) {
        Point p[3];
        corners(points, f, p);
        for (const Point& c : p)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
    }
    node.box_min = lo;
    node.box_max = hi;
}

template <class Mesh>
void TriangleBSPIndexT<Mesh>::choose_split(const Node& node, int& axis, Scalar& coordinate) const {
    const Point ext = node.box_max - node.box_min;
    axis = 0;
    if (ext[1] > ext[0]) axis = 1;
    if (ext[2] > ext[axis]) axis = 2;

    // The corners of every face in face and corner order, stably sorted by the axis
    // coordinate (sorting by coordinate, then by position in the list, is the stable order),
    // exact repeats of the preceding corner dropped; the split is the middle one.
    const Point* points = m_mesh->points();
    auto cornerAt = [&](uint32_t position) -> const Point& {
        return points[m_faceVertices[static_cast<size_t>(node.faces[position / 3])][position % 3]];
    };
    const uint32_t n = static_cast<uint32_t>(node.faces.size() * 3);
    if (n > kSelectCorners) {
        // The same choice without sorting. In the stable order a corner directly follows the
        // last corner before it in the list that has the same coordinate, so it is a repeat
        // exactly when that corner is the same point; the middle of the coordinates that are
        // left is found by selection.
        absl::flat_hash_map<Scalar, uint32_t> last;  // coordinate -> last position seen
        last.reserve(n);
        std::vector<Scalar> kept;
        kept.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            const Scalar value = cornerAt(i)[axis];
            // -0 and +0 are one coordinate, as in the sorted order.
            const auto [it, inserted] = last.try_emplace(value + Scalar(0), i);
            if (!inserted) {
                const bool repeat = cornerAt(it->second) == cornerAt(i);
                it->second = i;
                if (repeat) continue;
            }
            kept.push_back(value);
        }
        std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2), kept.end());
        coordinate = kept[kept.size() / 2];
        return;
    }
    struct Key {
        Scalar value;
        uint32_t position;
    };
    std::vector<Key> keys(n);
    for (uint32_t i = 0; i < n; ++i) keys[i] = Key{cornerAt(i)[axis], i};
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.value < b.value || (a.value == b.value && a.position < b.position);
    });
    // Keep the coordinates of the corners that survive the removal of repeats (a repeat has
    // the same coordinate as its predecessor, which is tested first).
    std::vector<Scalar> kept;
    kept.reserve(keys.size());
    for (uint32_t i = 0; i < n; ++i) {
        if (i > 0 && keys[i].value == keys[i - 1].value && cornerAt(keys[i].position) == cornerAt(keys[i - 1].position))
            continue;
        kept.push_back(keys[i].value);
    }
    coordinate = kept.empty() ? Scalar(0) : kept[kept.size() / 2];
}

template <class Mesh>
void TriangleBSPIndexT<Mesh>::normalize_plane(Scalar (&plane)[4]) {
    const Scalar len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (len == Scalar(0)) return;
    for (Scalar& c : plane) c /= len;
}

template <class Mesh>
uint32_t TriangleBSPIndexT<Mesh>::split_node(Node& node, unsigned maxFaces, unsigned depth) {
    if (depth == 0 || node.faces.size() <= maxFaces) return 0;
    int axis = 0;
    Scalar coordinate = 0;
    choose_split(node, axis, coordinate);
    Scalar plane[4] = {0, 0, 0, -coordinate};
    plane[axis] = 1;
    normalize_plane(plane);

    std::vector<int32_t> leftFaces, rightFaces;
    const Point* points = m_mesh->points();
    for (int32_t f : node.faces) {
        Point p[3];
        corners(points, f, p);
        bool toLeft = false, toRight = false;
        for (const Point& c : p) {
            const Scalar s = plane[0] * c[0] + plane[1] * c[1] + plane[2] * c[2] + plane[3];
            if (s > 0) toLeft = true;
            if (s <= 0) toRight = true;
        }
        if (toLeft) leftFaces.push_back(f);
        if (toRight) rightFaces.push_back(f);
    }
    if (leftFaces.size() == node.faces.size() || rightFaces.size() == node.faces.size()) return 0;

    std::copy(plane, plane + 4, node.plane);
    node.faces.clear();
    node.faces.shrink_to_fit();
    node.left = std::make_unique<Node>();
    node.right = std::make_unique<Node>();
    node.left->faces = std::move(leftFaces);
    node.right->faces = std::move(rightFaces);
    node.left->parent = &node;
    node.right->parent = &node;
    node.left->box_min = node.box_min;
    node.left->box_max = node.box_max;
    node.right->box_min = node.box_min;
    node.right->box_max = node.box_max;
    node.left->box_min[axis] = coordinate;
    node.right->box_max[axis] = coordinate;
    uint32_t leftNodes = 0, rightNodes = 0;
    if (node.left->faces.size() + node.right->faces.size() > kParallelFaces) {
#pragma omp task default(shared)
        leftNodes = split_node(*node.left, maxFaces, depth - 1);
        rightNodes = split_node(*node.right, maxFaces, depth - 1);
#pragma omp taskwait
    } else {
        leftNodes = split_node(*node.left, maxFaces, depth - 1);
        rightNodes = split_node(*node.right, maxFaces, depth - 1);
    }
    return 2 + leftNodes + rightNodes;
}

template <class Mesh>
void TriangleBSPIndexT<Mesh>::nearest_recursive(const Node* node, NearestQuery& query) const {
    while (!node->is_leaf()) {
        const Scalar s = node->signed_distance(query.query);
        const Node* nearSide = s > 0 ? node->left.get() : node->right.get();
        const Node* farSide = s > 0 ? node->right.get() : node->left.get();
        nearest_recursive(nearSide, query);
        if (!(query.best_distance > s * s)) return;
        node = farSide;
    }
    const Vec3d q(query.query[0], query.query[1], query.query[2]);
    const Point* points = m_mesh->points();
    for (int32_t f : node->faces) {
        Point c[3];
        corners(points, f, c);
        // The squared distance to the box of the corners is a lower bound of the distance to
        // the face: a face whose bound, less a margin for rounding, is not below the best
        // cannot replace it and needs no exact test.
        double bound = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double lo = std::min(std::min(c[0][k], c[1][k]), c[2][k]);
            const double hi = std::max(std::max(c[0][k], c[1][k]), c[2][k]);
            const double d = q[k] < lo ? lo - q[k] : (q[k] > hi ? q[k] - hi : 0.0);
            bound += d * d;
        }
        if (bound * (1.0 - 1e-9) >= static_cast<double>(query.best_distance)) continue;
        Vec3d nearest;
        const Scalar d = static_cast<Scalar>(
            distPointTriangleSquared(q, to_vec3d(c[0]), to_vec3d(c[1]), to_vec3d(c[2]), nearest, true));
        if (d < query.best_distance) {
            query.best_distance = d;
            query.best_face = f;
        }
    }
}

namespace {

// The search shared by the two face queries: the nearest point, with face -1 and the zero
// vector when the tree holds no face.
template <class Mesh>
Vec3d bsp_nearest(const TriangleBSPIndexT<Mesh>& index, const Vec3d& p, int32_t& face) {
    if (!index.root()) throw std::runtime_error("It seems like the BSP hasn't been built, yet. Did you call build(...)?");
    auto query = index.make_query(p);
    index.nearest_recursive(index.root(), query);
    face = query.best_face;
    if (face < 0) return Vec3d(0.0, 0.0, 0.0);
    const Vec3d q(query.query[0], query.query[1], query.query[2]);
    typename Mesh::Point pts[3];
    face_corners(*index.mesh(), OpenMesh::FaceHandle(face), pts);
    const Vec3d c[3] = {to_vec3d(pts[0]), to_vec3d(pts[1]), to_vec3d(pts[2])};
    Vec3d nearest(0.0, 0.0, 0.0);
    // A degenerate face reports itself in the log; its point is then the nearest
    // point of its longest edge, as measured by the search.
    if (distPointTriangleSquared(q, c[0], c[1], c[2], nearest, false) < 0.0)
        distPointTriangleSquared(q, c[0], c[1], c[2], nearest, true);
    return nearest;
}

}  // namespace

template <class Mesh>
Vec3d TriangleBSPTreeT<Mesh>::closest_point(const Vec3d& query, FaceHandle& face) const {
    int32_t f = -1;
    const Vec3d p = bsp_nearest(*m_index, query, f);
    face = FaceHandle(f);
    return p;
}

template <class Mesh>
Vec3d TriangleBSPTreeT<Mesh>::closest_point(const Vec3d& query, FaceHandle& face, Vec3d& barycentric) const {
    int32_t f = -1;
    const Vec3d p = bsp_nearest(*m_index, query, f);
    face = FaceHandle(f);
    if (f >= 0) {
        using Point = typename Mesh::Point;
        using Scalar = typename Mesh::Scalar;
        Point c[3];
        face_corners(*m_mesh, face, c);
        const Point ps(static_cast<Scalar>(p[0]), static_cast<Scalar>(p[1]), static_cast<Scalar>(p[2]));
        barycentric_coordinates(ps, c[0], c[1], c[2], barycentric);
    }
    return p;
}

template class TriangleBSPIndexT<TriMeshf>;
template class TriangleBSPIndexT<TriMeshd>;
template class TriangleBSPTreeT<TriMeshf>;
template class TriangleBSPTreeT<TriMeshd>;

}  // namespace Xol

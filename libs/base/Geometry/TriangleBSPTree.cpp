#include "Geometry/TriangleBSPTree.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace Xol {

namespace {

template <class Mesh>
inline void face_corners_d(const Mesh& mesh, int32_t face, Vec3d (&c)[3]) {
    typename Mesh::Point p[3];
    face_corners(mesh, OpenMesh::FaceHandle(face), p);
    c[0] = to_vec3d(p[0]);
    c[1] = to_vec3d(p[1]);
    c[2] = to_vec3d(p[2]);
}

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
    free_node(m_root);
    m_root = std::make_unique<Node>();
    m_root->faces = m_faces;
    m_faces.clear();
    m_faces.shrink_to_fit();
    m_nodeCount = 1;
    compute_cell_box(*m_root);
    split_node(*m_root, maxFaces, maxDepth);
}

template <class Mesh>
void TriangleBSPIndexT<Mesh>::compute_cell_box(Node& node) const {
    Point lo(FLT_MAX, FLT_MAX, FLT_MAX);
    Point hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int32_t f : node.faces) {
        Point p[3];
        face_corners(*m_mesh, OpenMesh::FaceHandle(f), p);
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
    std::vector<Point> corners;
    corners.reserve(node.faces.size() * 3);
    for (int32_t f : node.faces) {
        Point p[3];
        face_corners(*m_mesh, OpenMesh::FaceHandle(f), p);
        corners.push_back(p[0]);
        corners.push_back(p[1]);
        corners.push_back(p[2]);
    }
    struct Key {
        Scalar value;
        uint32_t position;
    };
    std::vector<Key> keys(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) keys[i] = Key{corners[i][axis], static_cast<uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.value < b.value || (a.value == b.value && a.position < b.position);
    });
    // Keep the coordinates of the corners that survive the removal of repeats.
    std::vector<Scalar> kept;
    kept.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && corners[keys[i].position] == corners[keys[i - 1].position]) continue;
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
void TriangleBSPIndexT<Mesh>::split_node(Node& node, unsigned maxFaces, unsigned depth) {
    if (depth == 0 || node.faces.size() <= maxFaces) return;
    int axis = 0;
    Scalar coordinate = 0;
    choose_split(node, axis, coordinate);
    Scalar plane[4] = {0, 0, 0, -coordinate};
    plane[axis] = 1;
    normalize_plane(plane);

    std::vector<int32_t> leftFaces, rightFaces;
    for (int32_t f : node.faces) {
        Point p[3];
        face_corners(*m_mesh, OpenMesh::FaceHandle(f), p);
        bool toLeft = false, toRight = false;
        for (const Point& c : p) {
            const Scalar s = plane[0] * c[0] + plane[1] * c[1] + plane[2] * c[2] + plane[3];
            if (s > 0) toLeft = true;
            if (s <= 0) toRight = true;
        }
        if (toLeft) leftFaces.push_back(f);
        if (toRight) rightFaces.push_back(f);
    }
    if (leftFaces.size() == node.faces.size() || rightFaces.size() == node.faces.size()) return;

    std::copy(plane, plane + 4, node.plane);
    node.faces.clear();
    node.faces.shrink_to_fit();
    node.left = std::make_unique<Node>();
    node.right = std::make_unique<Node>();
    node.left->faces = std::move(leftFaces);
    node.right->faces = std::move(rightFaces);
    node.left->parent = &node;
    node.right->parent = &node;
    m_nodeCount += 2;
    node.left->box_min = node.box_min;
    node.left->box_max = node.box_max;
    node.right->box_min = node.box_min;
    node.right->box_max = node.box_max;
    node.left->box_min[axis] = coordinate;
    node.right->box_max[axis] = coordinate;
    split_node(*node.left, maxFaces, depth - 1);
    split_node(*node.right, maxFaces, depth - 1);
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
    for (int32_t f : node->faces) {
        Vec3d c[3];
        face_corners_d(*m_mesh, f, c);
        Vec3d nearest;
        const Scalar d = static_cast<Scalar>(distPointTriangleSquared(q, c[0], c[1], c[2], nearest, true));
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
    Vec3d c[3];
    face_corners_d(*index.mesh(), face, c);
    Vec3d nearest(0.0, 0.0, 0.0);
    // A degenerate face reports itself on standard error; its point is then the nearest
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

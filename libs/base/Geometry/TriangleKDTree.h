#pragma once
// The item kd-tree over the faces of a triangle mesh of the mesh library: one triangle item
// per face, and the closest-point interface of the triangle trees on top of it (closest
// point with its face, with the nearest halfedge or with the nearest vertex of that face).
//
// Each item holds its mesh, so a query never depends on state shared between trees: trees
// over different meshes may be queried from different threads at the same time. The mesh
// must outlive the tree and must not change its faces or points while the tree is used;
// when it changes, build a new tree.

#include "Geometry/KDTree.h"
#include "Geometry/MeshTypes.h"
#include "Geometry/TriangleMeshHelpers.h"
#include "Geometry/TriangleTreeBase.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

namespace Xol {

// One face of a mesh as an item of the kd-tree.
template <class Mesh>
class KDMeshTriangleT : public KDItemT<3> {
public:
    KDMeshTriangleT() = default;
    KDMeshTriangleT(const Mesh* mesh, int face) : m_mesh(mesh), m_face(face) {
        OpenMesh::VertexHandle v[3];
        face_corner_vertices(*mesh, OpenMesh::FaceHandle(face), v);
        for (int k = 0; k < 3; ++k) m_vertex[k] = v[k].idx();
    }
    ~KDMeshTriangleT() override = default;

    int face() const { return m_face; }
    const Mesh* mesh() const { return m_mesh; }

    double distance(const Vec3d& query) const override { return (query - closest_point(query)).norm(); }
    bool left_of_split(double value, int axis) const override {
        Vec3d p[3];
        corners(p);
        return p[0][axis] <= value || p[1][axis] <= value || p[2][axis] <= value;
    }
    bool right_of_split(double value, int axis) const override {
        Vec3d p[3];
        corners(p);
        return p[0][axis] >= value || p[1][axis] >= value || p[2][axis] >= value;
    }
    Vec3d bbox_min() const override {
        Vec3d p[3];
        corners(p);
        return p[0].min(p[1]).min(p[2]);
    }
    Vec3d bbox_max() const override {
        Vec3d p[3];
        corners(p);
        return p[0].max(p[1]).max(p[2]);
    }
    // Moeller-Trumbore without back-face culling (epsilon 1e-6); a hit at the origin counts.
    bool intersection(const Vec3d& origin, const Vec3d& direction, Vec3d& hit) const override {
        const double eps = 1e-6;
        const double len = direction.norm();
        if (len < eps) return false;
        const Vec3d d = direction / len;
        Vec3d p[3];
        corners(p);
        const Vec3d e1 = p[1] - p[0];
        const Vec3d e2 = p[2] - p[0];
        const Vec3d pv = d % e2;
        const double det = e1 | pv;
        if (det > -eps && det < eps) return false;
        const Vec3d tv = origin - p[0];
        const double u = (tv | pv) / det;
        if (u < 0.0 || u > 1.0) return false;
        const Vec3d qv = tv % e1;
        const double v = (d | qv) / det;
        if (v < 0.0 || v > 1.0 || u + v > 1.0) return false;
        const double t = (e2 | qv) / det;
        if (t < 0.0) return false;
        hit = origin + t * d;
        return true;
    }

    // Closest point of the triangle to the query (Eberly's region method).
    Vec3d closest_point(const Vec3d& query) const {
        double w0, w1, w2;
        Vec3d p;
        barycentric_coordinates(query, w0, w1, w2, &p);
        return p;
    }

    // Weights of the face's corners P0, P1, P2 for the closest point to the query (Eberly's
    // region method), and the point w0 P0 + w1 P1 + w2 P2 itself when asked for.
    void barycentric_coordinates(const Vec3d& query, double& w0, double& w1, double& w2,
                                 Vec3d* point = nullptr) const {
        Vec3d p[3];
        corners(p);
        double s, t;
        closest_parameters(p, query, s, t);
        w0 = 1.0 - s - t;
        w1 = s;
        w2 = t;
        if (point) *point = p[0] + s * (p[1] - p[0]) + t * (p[2] - p[0]);
    }

    // The corners P0, P1, P2: the to-vertices of the face's halfedge and the two following
    // ones, read from the mesh now.
    void corners(Vec3d (&p)[3]) const {
        const auto* points = m_mesh->points();
        p[0] = to_vec3d(points[m_vertex[0]]);
        p[1] = to_vec3d(points[m_vertex[1]]);
        p[2] = to_vec3d(points[m_vertex[2]]);
    }

private:
    // Parameter of the point of segment a-b nearest to q (0 at a), as distPointLineSquared
    // finds it.
    static double segment_parameter(const Vec3d& q, const Vec3d& a, const Vec3d& b) {
        const Vec3d e = b - a;
        const double t = (q - a) | e;
        const double l = e | e;
        if (t > l) return 1.0;
        if (t > 0.0 && l > FLT_MIN) return t / l;
        return 0.0;
    }

    // Parameters (s, t) of the closest point P0 + s E0 + t E1. A degenerate face (squared
    // normal length below FLT_MIN, the rule of distPointTriangleSquared) is measured against
    // its longest edge, where the region method would give an undefined or wrong point.
    static void closest_parameters(const Vec3d (&p)[3], const Vec3d& query, double& s, double& t) {
        const Vec3d e0 = p[1] - p[0];
        const Vec3d e1 = p[2] - p[0];
        if ((e0 % e1).sqrnorm() < FLT_MIN) {
            const double l01 = e0.sqrnorm();
            const double l02 = e1.sqrnorm();
            const double l12 = (p[2] - p[1]).sqrnorm();
            if (l01 > l02 && l01 > l12) {
                s = segment_parameter(query, p[0], p[1]);
                t = 0.0;
            } else if (l02 > l01 && l02 > l12) {
                s = 0.0;
                t = segment_parameter(query, p[0], p[2]);
            } else {
                t = segment_parameter(query, p[1], p[2]);
                s = 1.0 - t;
            }
            return;
        }
        const Vec3d dv = p[0] - query;
        const double a = e0 | e0;
        const double b = e0 | e1;
        const double c = e1 | e1;
        const double d = e0 | dv;
        const double e = e1 | dv;
        const double det = a * c - b * b;
        s = b * e - c * d;
        t = b * d - a * e;
        if (s + t <= det) {
            if (s < 0.0) {
                if (t < 0.0 && d < 0.0) {
                    t = 0.0;
                    s = (-d >= a) ? 1.0 : -d / a;
                } else {
                    s = 0.0;
                    t = (e >= 0.0) ? 0.0 : ((-e >= c) ? 1.0 : -e / c);
                }
            } else if (t < 0.0) {
                t = 0.0;
                s = (d >= 0.0) ? 0.0 : ((-d >= a) ? 1.0 : -d / a);
            } else {
                s /= det;
                t /= det;
            }
        } else {
            const double denom = a - 2.0 * b + c;
            if (s < 0.0) {
                const double tmp0 = b + d;
                const double tmp1 = c + e;
                if (tmp1 > tmp0) {
                    const double numer = tmp1 - tmp0;
                    s = (numer >= denom) ? 1.0 : numer / denom;
                    t = 1.0 - s;
                } else {
                    s = 0.0;
                    t = (tmp1 <= 0.0) ? 1.0 : ((e >= 0.0) ? 0.0 : -e / c);
                }
            } else if (t < 0.0) {
                const double tmp0 = b + e;
                const double tmp1 = a + d;
                if (tmp1 > tmp0) {
                    const double numer = tmp1 - tmp0;
                    t = (numer >= denom) ? 1.0 : numer / denom;
                    s = 1.0 - t;
                } else {
                    t = 0.0;
                    s = (tmp1 <= 0.0) ? 1.0 : ((d >= 0.0) ? 0.0 : -d / a);
                }
            } else {
                const double numer = c + e - b - d;
                if (numer <= 0.0) {
                    s = 0.0;
                    t = 1.0;
                } else {
                    s = (numer >= denom) ? 1.0 : numer / denom;
                    t = 1.0 - s;
                }
            }
        }
    }

    const Mesh* m_mesh = nullptr;
    int m_face = -1;
    // The face's corner vertices, taken at construction (the face must not change).
    int m_vertex[3] = {0, 0, 0};
};

// kd-tree over all faces of a mesh, built once at construction.
template <class Mesh, int DIM = 3>
class TriangleKDTreeT : public TriangleTreeBaseT<Mesh> {
public:
    using Item = KDMeshTriangleT<Mesh>;
    using Tree = KDTreeT<Item, DIM>;
    using FaceHandle = OpenMesh::FaceHandle;
    using HalfedgeHandle = OpenMesh::HalfedgeHandle;
    using VertexHandle = OpenMesh::VertexHandle;

    // One item per face index 0 .. n_faces - 1 (deleted faces included), then the build.
    // Without faces the tree stays unbuilt and every query reports that.
    TriangleKDTreeT(const Mesh* mesh, int maxDepth) : m_tree(std::make_unique<Tree>(maxDepth)), m_mesh(mesh) {
        const int n = static_cast<int>(mesh->n_faces());
        if (n == 0) return;
        std::vector<Item> items;
        items.reserve(static_cast<size_t>(n));
        for (int f = 0; f < n; ++f) items.emplace_back(mesh, f);
        m_tree->set_items(std::move(items));
        m_tree->build();
    }

    // The inner tree, for callers that search it directly (closest_item may give null).
    const Tree& tree() const { return *m_tree; }
    const Mesh* mesh() const { return m_mesh; }

    using TriangleTreeBaseT<Mesh>::closest_point;

    Vec3d closest_point(const Vec3d& query, FaceHandle& face) const override {
        const Item* item = m_tree->closest_item(query);
        if (!item) {
            face = FaceHandle(-1);
            return Vec3d(0.0, 0.0, 0.0);
        }
        face = FaceHandle(item->face());
        return item->closest_point(query);
    }

    // The halfedge of the closest face opposite the corner with the smallest weight (ties
    // to the smaller handle).
    Vec3d closest_point(const Vec3d& query, HalfedgeHandle& halfedge) const override {
        const Item* item = m_tree->closest_item(query);
        if (!item) {
            halfedge = HalfedgeHandle(-1);
            return Vec3d(0.0, 0.0, 0.0);
        }
        double w[3];
        Vec3d p;
        item->barycentric_coordinates(query, w[0], w[1], w[2], &p);
        const auto h0 = m_mesh->halfedge_handle(FaceHandle(item->face()));
        const auto h1 = m_mesh->next_halfedge_handle(h0);
        const auto h2 = m_mesh->next_halfedge_handle(h1);
        std::pair<double, int> pairs[3] = {{w[0], h2.idx()}, {w[1], h0.idx()}, {w[2], h1.idx()}};
        std::sort(pairs, pairs + 3);
        halfedge = HalfedgeHandle(pairs[0].second);
        return p;
    }

    // The corner of the closest face with the largest weight (ties to the larger handle).
    Vec3d closest_point(const Vec3d& query, VertexHandle& vertex) const override {
        const Item* item = m_tree->closest_item(query);
        if (!item) {
            vertex = VertexHandle(-1);
            return Vec3d(0.0, 0.0, 0.0);
        }
        double w[3];
        Vec3d p;
        item->barycentric_coordinates(query, w[0], w[1], w[2], &p);
        VertexHandle v[3];
        face_corner_vertices(*m_mesh, FaceHandle(item->face()), v);
        std::pair<double, int> pairs[3] = {{w[0], v[0].idx()}, {w[1], v[1].idx()}, {w[2], v[2].idx()}};
        std::sort(pairs, pairs + 3);
        vertex = VertexHandle(pairs[2].second);
        return p;
    }

    Vec3d closest_point(const Vec3d& query) const override { return this->closest_point_through_face(query); }

private:
    std::unique_ptr<Tree> m_tree;
    const Mesh* m_mesh = nullptr;
};

using TriangleKDTreed = TriangleKDTreeT<TriMeshd>;

}  // namespace Xol

#pragma once
// Edge items of the item kd-tree, and the tree over the boundary edges of surface elements
// that remembers for every edge which element, boundary and vertex it came from.

#include "Geometry/KDTree.h"
#include "Utils/VectorTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Xol {

// A straight segment from a to b.
template <class Point = Vec3d>
class KDEdgeT : public KDItemT<3> {
public:
    int32_t id = -1;
    Point a{0.0, 0.0, 0.0};
    Point b{0.0, 0.0, 0.0};

    KDEdgeT() = default;
    KDEdgeT(int32_t id, const Point& a, const Point& b) : id(id), a(a), b(b) {}

    // Distance to the nearer end point, or to the foot of the perpendicular when it falls
    // inside the segment and is nearer. A zero-length edge gives the end-point distance.
    double distance(const Vec3d& q) const override {
        const Vec3d pa(a[0], a[1], a[2]);
        const Vec3d pb(b[0], b[1], b[2]);
        const double dA = (q - pa).norm();
        const double dB = (q - pb).norm();
        double best = std::min(dA, dB);
        const double len = (pb - pa).norm();
        if (len > 0.0) {
            const Vec3d d = (pb - pa) / len;
            const double t = OpenMesh::dot(q - pa, d);
            if (t >= 0.0 && t <= len) {
                const double dl = (q - (pa + t * d)).norm();
                if (dl < best) best = dl;
            }
        }
        return best;
    }
    bool left_of_split(double v, int axis) const override { return a[axis] <= v || b[axis] <= v; }
    bool right_of_split(double v, int axis) const override { return a[axis] >= v || b[axis] >= v; }
    Vec3d bbox_min() const override {
        return Vec3d(std::min<double>(a[0], b[0]), std::min<double>(a[1], b[1]), std::min<double>(a[2], b[2]));
    }
    Vec3d bbox_max() const override {
        return Vec3d(std::max<double>(a[0], b[0]), std::max<double>(a[1], b[1]), std::max<double>(a[2], b[2]));
    }
};

// An edge of a triangle mesh of the mesh library: the id is the mesh edge index, a and b the
// positions of its two vertices at the time the item was made.
template <class Mesh>
class KDMeshEdgeT : public KDEdgeT<Vec3d> {
public:
    KDMeshEdgeT() = default;
    KDMeshEdgeT(const Mesh& mesh, int edgeIndex) {
        const auto eh = mesh.edge_handle(edgeIndex);
        const auto h0 = mesh.halfedge_handle(eh, 0);
        const auto h1 = mesh.halfedge_handle(eh, 1);
        const auto p = mesh.point(mesh.to_vertex_handle(h0));
        const auto q = mesh.point(mesh.to_vertex_handle(h1));
        id = edgeIndex;
        a = Vec3d(p[0], p[1], p[2]);
        b = Vec3d(q[0], q[1], q[2]);
    }
};

// Edge tree over the boundaries of a collection of surface elements: an ordered map from
// element id to a shared element. Element must have a list `boundaries`, each boundary a
// list `vertices` of records with a `position` (Vec3d); the last vertex connects back to the
// first.
template <class Element>
class SurfaceBoundaryTreeT {
public:
    using ElementMap = std::map<int32_t, std::shared_ptr<Element>>;
    using EdgeTree = KDTreeT<KDEdgeT<Vec3d>>;
    static constexpr int kMaxDepth = 11;

    struct EdgeDescription {
        int32_t element_index = -1;  // position in the element list
        int32_t element_id = -1;     // the collection's key
        int32_t boundary_index = -1;
        int32_t vertex_index = -1;   // start vertex of the edge within the boundary
    };

    // Rebuilds everything from the collection; with none the object ends up empty.
    void build_edge_kd_tree(const ElementMap* collection) {
        m_tree.reset();
        m_edges.clear();
        m_elements.clear();
        m_source = nullptr;
        if (!collection) return;

        std::vector<KDEdgeT<Vec3d>> items;
        for (const auto& [elementId, element] : *collection) {
            if (element) {
                for (size_t i = 0; i < element->boundaries.size(); ++i) {
                    const auto& vertices = element->boundaries[i].vertices;
                    const size_t n = vertices.size();
                    for (size_t k = 0; k < n; ++k) {
                        const int32_t id = static_cast<int32_t>(m_edges.size());
                        items.emplace_back(id, vertices[k].position, vertices[(k + 1) % n].position);
                        m_edges.push_back({static_cast<int32_t>(m_elements.size()), elementId,
                                           static_cast<int32_t>(i), static_cast<int32_t>(k)});
                    }
                }
            }
            m_elements.push_back(element);
        }
        m_tree = std::make_unique<EdgeTree>(kMaxDepth);
        if (!items.empty()) {
            m_tree->set_items(std::move(items));
            m_tree->build();
        }
        m_source = collection;
    }

    // The description of an edge id from the tree's search results; an id that names no
    // edge gives a description of -1 values.
    EdgeDescription edge_segment(int32_t edgeId) const {
        if (edgeId < 0 || static_cast<size_t>(edgeId) >= m_edges.size()) return EdgeDescription{};
        return m_edges[static_cast<size_t>(edgeId)];
    }

    const std::vector<EdgeDescription>& edges() const { return m_edges; }
    const EdgeTree* tree() const { return m_tree.get(); }
    const std::vector<std::shared_ptr<Element>>& elements() const { return m_elements; }
    const ElementMap* source() const { return m_source; }

private:
    std::vector<EdgeDescription> m_edges;
    std::unique_ptr<EdgeTree> m_tree;
    std::vector<std::shared_ptr<Element>> m_elements;
    const ElementMap* m_source = nullptr;
};

}  // namespace Xol

#pragma once
// The pickable vertices and edges of the floor-plan editor's merged model in two kd-trees, and
// the nearest of them to a point of the plan. Built for the layers the editor makes selectable;
// replaced when they change.

#include "Geometry/EdgeKDTree.h"
#include "Geometry/KDPoint.h"
#include "Geometry/KDTree.h"
#include "Geometry/MeshTypes.h"

#include <memory>
#include <vector>

namespace Xol {

class FPMergedModel;
class FloorModel2D;

class FloorModel2DSelection
{
public:
    using VertexItem = KDMeshVertexT<TriMeshd>;
    using EdgeItem = KDMeshEdgeT<TriMeshd>;
    using VertexTree = KDTreeT<VertexItem>;
    using EdgeTree = KDTreeT<EdgeItem>;

    // Layer flags of select.
    enum Layer { Layout = 1, Section0 = 2, Section1 = 4, Section2 = 8 };
    // Kinds of select.
    enum Kind { Vertices = 1, Edges = 2 };

    static constexpr int kTreeDepth = 6;
    static constexpr double kPickDistance = 0.3;
    // What closestItem returns when nothing is near enough.
    static constexpr double kNothing = 3.4028234663852886e38;

    // The merged model is not owned and must outlive the selection.
    explicit FloorModel2DSelection(FPMergedModel* mesh);
    ~FloorModel2DSelection();
    FloorModel2DSelection(const FloorModel2DSelection&) = delete;
    FloorModel2DSelection& operator=(const FloorModel2DSelection&) = delete;

    // The pickable items of the layers in layerFlags, of the kinds in kinds (the other kind's
    // list and tree are emptied), hidden items left out: layout vertices and the layout edges
    // that bound elements; section vertices and the section edges on their section mesh's
    // boundary. Trees are built from the current positions.
    void select(const FloorModel2D& model, int layerFlags, int kinds);

    // The nearest pickable item within 0.3 of (x, y): the edge when it is that near and the
    // point is nearer its midpoint than the nearest vertex, else the vertex when that near.
    // Returns its distance from the current positions (kNothing and both outputs -1 when
    // nothing is near enough).
    double closestItem(const Vec2d& point, int& vertex, int& edge) const;

    // The item the vertex or edge tree finds nearest to the point (its closest_item, answered
    // through a finer index of each leaf, made when a query first reaches the leaf): the same
    // item, ties included; -1 without a tree. Queries, closestItem included, are for one thread
    // at a time.
    int nearest_vertex(const Vec3d& point) const;
    int nearest_edge(const Vec3d& point) const;

    const std::vector<int>& vertex_ids() const { return m_vertexIds; }
    const std::vector<int>& edge_ids() const { return m_edgeIds; }
    const VertexTree* vertex_tree() const { return m_vertexTree.get(); }
    const EdgeTree* edge_tree() const { return m_edgeTree.get(); }

private:
    // Each tree mirrored with a bounding-box hierarchy over the items of every leaf, so that a
    // query scans a few items instead of whole leaves of about a thousand.
    struct VertexMirror;
    struct EdgeMirror;

    FPMergedModel* mp_mesh;
    std::unique_ptr<VertexMirror> m_vertexMirror;
    std::unique_ptr<EdgeMirror> m_edgeMirror;
    std::unique_ptr<EdgeTree> m_edgeTree;
    std::vector<int> m_edgeIds;
    std::unique_ptr<VertexTree> m_vertexTree;
    std::vector<int> m_vertexIds;
};

}  // namespace Xol

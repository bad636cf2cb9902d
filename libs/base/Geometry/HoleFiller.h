#pragma once
// Closes boundary holes of a triangle mesh of the mesh library.
//
// A hole is filled in up to three stages:
//   1. the triangulation of the boundary loop that is optimal under the weight (largest
//      dihedral angle, total area), found by dynamic programming over the loop (O(n^2)
//      memory, O(n^3) time for n loop vertices; the spans run in an OpenMP loop);
//   2. refinement of that filling to the edge length of the surrounding mesh (centroid
//      splits) relaxed by Delaunay-style edge flips;
//   3. (fill_all_holes only) a Jacobi Laplace smoothing of the whole mesh.
// Callers normally ask for stage 1 only.
//
// The filler works on the caller's mesh (it neither owns nor copies it) and must not be used
// from two threads at once. It adds five working properties of its own ("scale", "edgeProp",
// "vertexProp", "faceProp", "orderProp") and removes exactly those again: a caller's property
// of one of these names is neither written nor removed.
//
// Failures are reported by the result only (and, with the verbose flag, on the standard
// streams). A failed fill_hole leaves no new face behind: faces it had added are deleted
// again (marked deleted; the mesh's garbage collection compacts them away).

#include "Geometry/MeshTypes.h"

#include <cstddef>
#include <vector>

namespace Xol {

// Weight of a (partial) filling: largest dihedral angle in degrees, then total area.
struct HoleWeight {
    static constexpr double kMaxAngle = 180.0;
    // The largest finite single-precision value: "no valid triangulation".
    static constexpr double kMaxArea = 3.4028234663852886e38;

    double angle = kMaxAngle;
    double area = kMaxArea;

    HoleWeight() = default;
    HoleWeight(double angle_, double area_) : angle(angle_), area(area_) {}

    // Angle first, the area breaks ties.
    bool operator<(const HoleWeight& other) const {
        return angle < other.angle || (angle == other.angle && area < other.area);
    }
    // Combination of two part weights: the larger angle, the summed area.
    HoleWeight operator+(const HoleWeight& other) const {
        return HoleWeight(angle > other.angle ? angle : other.angle, area + other.area);
    }
};

template <class Mesh>
class HoleFillerT {
public:
    using VertexHandle = OpenMesh::VertexHandle;
    using EdgeHandle = OpenMesh::EdgeHandle;
    using FaceHandle = OpenMesh::FaceHandle;
    using HalfedgeHandle = OpenMesh::HalfedgeHandle;

    // Loops with more boundary vertices are refused before any table is allocated (the
    // tables of 2,000 vertices take about 180 MB and stage 1 some 1.3 * 10^9 steps).
    static constexpr size_t kMaxHoleVertices = 2000;

    // Binds the mesh, requests vertex and edge status and adds the working properties.
    HoleFillerT(Mesh& mesh, bool verbose = false);
    // Releases the status and removes the working properties.
    ~HoleFillerT();
    HoleFillerT(const HoleFillerT&) = delete;
    HoleFillerT& operator=(const HoleFillerT&) = delete;

    // Fills the hole on whose boundary the edge lies. Stage 1 always runs, stage 2 when
    // stages > 1. False, with no face added, when the edge has faces on both sides (or is
    // invalid or deleted), the loop has fewer than 3 or more than max_hole_vertices() vertices,
    // memory runs out, or the loop has no valid triangulation.
    bool fill_hole(EdgeHandle edge, int stages = 1);
    // Fills every hole (each boundary edge that still lacks a face, in edge order), then
    // smooths the whole mesh when stages > 2. True when every hole was filled; a failing
    // hole does not stop the others.
    bool fill_all_holes(int stages = 1);
    // The name the floor-plan model and the volume measurement use for fill_all_holes.
    bool fill_holes(int stages = 1) { return fill_all_holes(stages); }

    // Lowers (or raises) the loop size above which fill_hole refuses; kMaxHoleVertices unless set.
    void set_max_hole_vertices(size_t n) { m_maxHoleVertices = n; }
    size_t max_hole_vertices() const { return m_maxHoleVertices; }

    // The faces of the last successful filling: stage 1 in creation order, then the faces
    // stage 2 added.
    const std::vector<FaceHandle>& hole_triangles() const { return m_holeTriangles; }
    // The boundary loop of the last fill_hole call, in loop order.
    const std::vector<VertexHandle>& boundary_vertices() const { return m_boundaryVertices; }

    // Angle in degrees between triangle (u, v, a) and triangle (v, u, b) across their common
    // edge u-v: 0 when both lie flat in one plane. The cosine is clamped to [-1, 1]; a
    // degenerate triangle (zero-length normal) scores 180, never 0.
    static double normal_angle(const typename Mesh::Point& pu, const typename Mesh::Point& pv,
                               const typename Mesh::Point& pa, const typename Mesh::Point& pb);
    // True when x lies strictly inside the circumsphere of a, b, c (the sphere centred in
    // their plane). Collinear a, b, c give false.
    static bool lies_in_circumsphere(const typename Mesh::Point& x, const typename Mesh::Point& a,
                                     const typename Mesh::Point& b, const typename Mesh::Point& c);

private:
    // Stage 1: the tables of the optimal triangulation of the current loop.
    bool compute_weights();
    void mark_inner_edges();
    // Unit normal of triangle (a, b, x) seen across the pair (a, b): zero when degenerate.
    typename Mesh::Normal beyond_normal(int a, int b, VertexHandle x) const;
    bool add_hole_triangles(int i, int k);
    void roll_back_filling();
    void fair_filling(const std::vector<FaceHandle>& triangles);
    bool split_face_at_centroid(FaceHandle face);
    bool swap_edge_if_needed(EdgeHandle edge);

    size_t table_index(int i, int k) const { return static_cast<size_t>(i) * m_n + static_cast<size_t>(k); }

    template <class Handle>
    void add_own(Handle& handle, const char* name);
    template <class Handle>
    void remove_own(Handle& handle);

    Mesh& m_mesh;
    bool m_verbose;
    size_t m_maxHoleVertices = kMaxHoleVertices;

    OpenMesh::VPropHandleT<double> m_scale;
    OpenMesh::EPropHandleT<bool> m_edgeProp;
    OpenMesh::VPropHandleT<bool> m_vertexProp;
    OpenMesh::FPropHandleT<bool> m_faceProp;
    OpenMesh::FPropHandleT<bool> m_orderProp;

    std::vector<VertexHandle> m_boundaryVertices;
    // For boundary position i: the third vertex of the mesh face beyond edge i -> i + 1.
    std::vector<VertexHandle> m_oppositeVertices;
    std::vector<EdgeHandle> m_holeEdges;
    std::vector<FaceHandle> m_holeTriangles;
    size_t m_n = 0;
    // n x n tables of stage 1. Weights, inner-edge flags and the normals beyond a pair are
    // kept for (a, b) and (b, a) alike, so the dynamic programme reads rows only.
    std::vector<typename Mesh::Point> m_points;
    std::vector<HoleWeight> m_weight;
    std::vector<int> m_apex;
    std::vector<unsigned char> m_inner;
    std::vector<typename Mesh::Normal> m_beyond;
};

extern template class HoleFillerT<TriMeshd>;

using MeshHoleFiller = HoleFillerT<TriMeshd>;

}  // namespace Xol

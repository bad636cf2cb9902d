#pragma once
// Iso-surface extraction on the adaptive octree, without cracks (after Kazhdan, Klein, Dalal
// and Hoppe, "Unconstrained isosurface extraction on arbitrary octrees", 2007).
//
// The leaves are the nodes under the unit cube without children, or whose children are ghosts
// (they take no part in the system). Every corner of a leaf is a tree vertex; the function is
// evaluated once per tree vertex. A vertex is inside where its value is greater than the
// iso-value.
//
// Edges: a leaf edge whose midpoint is a tree vertex is split there (a finer cell shares it);
// splitting recursively gives the elementary edges. Every iso-vertex sits on an elementary edge
// whose ends lie on opposite sides, placed by linear interpolation or by the mean of the roots
// in the edge of the cubic fitted to the values and derivatives at its ends (linear where none
// lies in it; at each end the derivative from inside the edge), and clamped into the edge when it lands at or beyond an end ("bad average
// roots: ", a warning).
//
// Faces: a face whose centre is a tree vertex is shared with finer cells; its iso-edges are
// those of its four quarters, recursively (the finer side). An undivided face walks its boundary
// through the elementary edges and pairs its crossings into iso-edges: each arc of the boundary
// on the inside is cut off by one iso-edge, or each arc outside when the mean of the face's four
// corner values is inside and the face has more than two crossings. The rule depends on the face
// only, so the cells on both sides of a face build the same iso-edges, in opposite directions.
//
// Loops: the iso-edges on the six faces of a leaf close into loops (polygons). Oriented with the
// right-hand rule, a polygon's normal points to the outside (lower values). A loop of two
// iso-edges (both faces of a split edge cut off the same arc) bounds nothing and is dropped.
// Polygons are kept whole (polygon mode) or triangulated: with barycentres allowed, a polygon of
// which two non-adjacent vertices lie on one face of the leaf gets a vertex at its barycentre
// joined to every polygon edge (a diagonal there could meet an iso-edge of the neighbour);
// every other polygon gets its minimal-area triangulation. Every iso-edge then lies in exactly
// two polygons of a closed surface.
//
// The iso-vertices are the mesh's in-core vertices, sorted by edge (the same numbering whatever
// the thread count); barycentres are added out of core. Polygons go to the stream of the pool
// thread that built them. Internal inconsistencies are errors (PoissonError): "Not a zero-crossing
// root: ", "Edge not set: ", "Bad direction: ", "Couldn't find vertex in edge map", "Failed to
// close loop [", "Invalid faces: ", "Minimal area triangulation failed:". The loops run on the kit's thread pool, which checks the cancel token between chunks.

#include "PoissonKit/CoredMeshData.h"
#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMTree.h"
#include "PoissonKit/FEMTreeIO.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/Timing.h"
#include "PoissonKit/VertexTypes.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Xol::prkit {

struct IsoExtractionOptions
{
    bool nonLinearFit = true;      // cubic fit along the edges; false: linear interpolation
    bool gradients = false;        // the function's gradient at every vertex; false: zero
    bool addBarycenter = true;     // barycentre vertices where a diagonal could meet a neighbour
    bool polygonMesh = false;      // polygons stay whole
    bool flipOrientation = false;  // polygons reversed
};

struct IsoStatistics
{
    double cornersSeconds = 0.0;     // tree vertices and their values
    double verticesSeconds = 0.0;    // iso-vertices: positions and vertex data
    double edgesSeconds = 0.0;       // crossing edges of the leaves
    double surfaceSeconds = 0.0;     // iso-edges, loops and polygons
    double setTableSeconds = 0.0;    // the leaves and the vertex table
    double copyFinerSeconds = 0.0;   // edges shared across depths merged into one vertex each
    std::uint64_t badRoots = 0;      // vertices clamped into their edge
    std::uint64_t barycenters = 0;   // vertices added at barycentres

    // "Corners / Vertices / Edges / Surface / Set Table / Copy Finer: " and the six times.
    std::string toString() const;
};

// One iso-vertex: its elementary edge (key), a leaf that has the edge, its position in the unit
// cube and the interpolated gradient (zero without gradients).
struct IsoRoot
{
    std::uint64_t key = 0;
    const FEMTreeNode* node = nullptr;
    Point<float, 3> position;
    Point<float, 3> gradient;
};

// The part of the extraction that does not depend on the vertex type.
class IsoSurfaceCore
{
public:
    // The deepest leaf depth the vertex keys can hold.
    static constexpr int kMaxDepth = 19;

    // The loops of one leaf: vertices (root indices) of loop k at [starts[k], starts[k + 1]);
    // per vertex a mask of the leaf faces it lies on (bit 2·axis + side).
    struct LeafLoops
    {
        std::vector<std::uint32_t> vertices;
        std::vector<std::uint8_t> faceMasks;
        std::vector<std::size_t> starts;
        // Scratch of the loop building.
        std::vector<std::array<std::uint64_t, 2>> segments;
        std::vector<std::uint8_t> used;
        std::vector<std::pair<std::uint64_t, float>> boundary;  // vertex key, value
    };

    IsoSurfaceCore(const FEMTree& tree, const DenseNodeData<float>& solution, int signature, float isoValue);
    ~IsoSurfaceCore();
    IsoSurfaceCore(const IsoSurfaceCore&) = delete;
    IsoSurfaceCore& operator=(const IsoSurfaceCore&) = delete;

    // The leaves, the table of tree vertices with the leaf that owns each, and their values.
    void set_corners(IsoStatistics& stats);
    // The iso-vertices, sorted by edge key, with positions and gradients (evaluated at the ends of
    // the crossing edges by the corners' owners). Keeps for the loops only what they read: the
    // leaves whose boundary may cross the surface, the vertex table and the edges' numbers.
    void set_roots(bool nonLinearFit, bool gradients, IsoStatistics& stats);

    std::size_t corner_count() const;
    std::span<const IsoRoot> roots() const;
    // Frees the roots once the caller has read what it needs of them (the loops do not read them).
    void release_roots();
    // The leaves whose boundary may cross the surface (after set_roots), in leaf order.
    std::size_t loop_leaf_count() const;
    // The loops of the i-th of those leaves (three or more vertices each), oriented outwards
    // (reversed with flip).
    void leaf_loops(std::size_t i, LeafLoops& loops, bool flip) const;

private:
    struct Impl;
    std::unique_ptr<Impl> mp_impl;
};

// The steps of the extraction that check its own consistency. Vertex keys hold the integer
// coordinates of a tree vertex at the deepest leaf depth, 20 bits each (x lowest); an edge key is
// the key of the edge's lower end shifted left by 2, or'ed with the edge's axis.
//
// The place of the iso-vertex on an edge, as the parameter in (0, 1) from its lower end: v0 and
// v1 are the values at the ends less the iso-value, m0 and m1 the derivatives along the edge
// (scaled to its length) that the non-linear fit uses. `clamped` tells whether the place lay at
// or beyond an end and was moved into the edge. Ends on the same side of the iso-value (inside
// is above it): "Not a zero-crossing root: " with both end values less the iso-value.
double IsoRootParameter(double v0, double v1, double m0, double m1, bool nonLinearFit, bool& clamped);
// The axis (0, 1 or 2) of the edge with this key; any other: "Bad direction: " and the value.
int IsoEdgeAxis(std::uint64_t edgeKey);
// The axis along which the boundary edge between two tree vertices runs; vertices that differ
// along no axis or along more than one: "Bad direction: " and both keys.
int IsoEdgeAxisBetween(std::uint64_t vertexKeyA, std::uint64_t vertexKeyB);
// The faces (bit 2 * axis + side) of the leaf of `size` finest cells with lower corner
// `leafLowKey` on which the iso-vertex of the edge lies. A vertex of a loop lies on one or two of
// them, never on both faces across one axis: otherwise "Invalid faces: " and the mask.
std::uint8_t IsoVertexFaces(std::uint64_t edgeKey, std::uint64_t leafLowKey, std::uint32_t size);

// The triangles of one loop of n vertices at `positions`, as triples of loop positions in
// `triangles`; false when the loop gets a barycentre instead (its fan is then up to the caller).
// A triangle stays a triangle; larger loops get a barycentre when `addBarycenter` holds and two
// non-adjacent vertices share a face bit, and the minimal-area triangulation otherwise.
bool TriangulateLoop(const Point<float, 3>* positions, const std::uint8_t* faceMasks, std::size_t n,
                     bool addBarycenter, std::vector<std::array<std::uint32_t, 3>>& triangles);

// The extraction into `mesh`. fill(vertex, p, g, w, s) fills every iso-vertex from its position p
// (unit cube), gradient g, density value w (the sampling depth from `density`; 1 without) and
// sample data s (the data field summed over the cell whose edge carries the vertex and its
// ancestors, divided by the summed weight; `zeroData` without field or weight). Barycentre
// vertices are the mean of their polygon's vertices. Returns the statistics.
template <class Vertex, class Index, class Data, class Fill>
IsoStatistics ExtractIsoSurface(const FEMTree& tree, int signature, const DenseNodeData<float>& solution,
                                float isoValue, const DensityEstimator* density,
                                const ExtrapolatedDataField<Data>* dataField, const Data& zeroData,
                                CoredMeshData<Vertex, Index>& mesh, Fill&& fill, const IsoExtractionOptions& options)
{
    constexpr const char* kModule = "Libs/PoissonKit/IsoSurfaceExtractor";
    IsoStatistics stats;
    IsoSurfaceCore core(tree, solution, signature, isoValue);
    core.set_corners(stats);
    RunControl::throw_if_cancelled();
    core.set_roots(options.nonLinearFit, options.gradients, stats);
    RunControl::throw_if_cancelled();

    const std::span<const IsoRoot> roots = core.roots();
    if (std::uint64_t(roots.size()) > std::uint64_t(std::numeric_limits<Index>::max()))
        PRKIT_ERROR(kModule, "Extract", "Vertex count exceeds the index type: ", roots.size());
    const unsigned threads = std::max(1u, ThreadPool::num_threads());
    double start = wall_time();
    {
        if (!mesh.in_core_points.empty())
            PRKIT_ERROR(kModule, "Extract", "Mesh data already holds vertices: ", mesh.in_core_points.size());
        mesh.in_core_points.resize(roots.size());
        std::vector<NeighborKey> keys(threads);
        ThreadPool::Parallel_for(0, roots.size(), [&](unsigned t, std::size_t i) {
            const IsoRoot& r = roots[i];
            float w = 1.f;
            if (density)
            {
                double depth = 0.0, weight = 0.0;
                density->sample_depth_and_weight(tree, *r.node, r.position, keys[t], depth, weight);
                w = float(depth);
            }
            Data s = zeroData;
            if (dataField)
            {
                ProjectiveData<Data, float> sum;
                for (const FEMTreeNode* n = r.node; n; n = n->parent)
                    if (const auto* e = (*dataField)(*n))
                        sum += *e;
                if (sum.weight > 0.f)
                    s = sum.value();
            }
            Vertex v{};
            fill(v, r.position, r.gradient, w, s);
            mesh.in_core_points[i] = v;
        });
    }
    // The loops read the vertices' positions only.
    std::vector<Point<float, 3>> positions(roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i)
        positions[i] = roots[i].position;
    core.release_roots();
    stats.verticesSeconds += wall_time() - start;
    RunControl::throw_if_cancelled();

    start = wall_time();
    struct Scratch
    {
        IsoSurfaceCore::LeafLoops loops;
        std::vector<Point<float, 3>> positions;
        std::vector<std::array<std::uint32_t, 3>> triangles;
        typename CoredMeshData<Vertex, Index>::Polygon polygon;
        std::uint64_t barycenters = 0;
    };
    std::vector<Scratch> scratch(threads);
    // Each thread appends its polygons and barycentre vertices to its own lists: the mesh is the
    // same in every run, the order of those lists may differ with more than one thread.
    ThreadPool::Parallel_for(0, core.loop_leaf_count(), [&](unsigned t, std::size_t l) {
        Scratch& s = scratch[t];
        core.leaf_loops(l, s.loops, options.flipOrientation);
        const std::size_t loopCount = s.loops.starts.empty() ? 0 : s.loops.starts.size() - 1;
        for (std::size_t k = 0; k < loopCount; ++k)
        {
            const std::size_t first = s.loops.starts[k];
            const std::size_t n = s.loops.starts[k + 1] - first;
            const std::uint32_t* loop = s.loops.vertices.data() + first;
            auto entry = [](std::uint32_t idx) { return CoredVertexIndex<Index>{Index(idx), true}; };
            if (options.polygonMesh || n == 3)
            {
                s.polygon.resize(n);
                for (std::size_t j = 0; j < n; ++j)
                    s.polygon[j] = entry(loop[j]);
                mesh.add_polygon(t, s.polygon);
                continue;
            }
            s.positions.resize(n);
            for (std::size_t j = 0; j < n; ++j)
                s.positions[j] = positions[loop[j]];
            if (TriangulateLoop(s.positions.data(), s.loops.faceMasks.data() + first, n, options.addBarycenter,
                                s.triangles))
            {
                s.polygon.resize(3);
                for (const auto& tri : s.triangles)
                {
                    for (int c = 0; c < 3; ++c)
                        s.polygon[std::size_t(c)] = entry(loop[tri[std::size_t(c)]]);
                    mesh.add_polygon(t, s.polygon);
                }
                continue;
            }
            Vertex centre{};
            for (std::size_t j = 0; j < n; ++j)
                centre += mesh.in_core_points[loop[j]];
            centre /= float(n);
            const CoredVertexIndex<Index> c{mesh.add_out_of_core_point(centre), false};
            ++s.barycenters;
            s.polygon.resize(3);
            for (std::size_t j = 0; j < n; ++j)
            {
                s.polygon[0] = entry(loop[j]);
                s.polygon[1] = entry(loop[(j + 1) % n]);
                s.polygon[2] = c;
                mesh.add_polygon(t, s.polygon);
            }
        }
    });
    for (const Scratch& s : scratch)
        stats.barycenters += s.barycenters;
    stats.surfaceSeconds += wall_time() - start;
    if (stats.badRoots)
        PRKIT_WARN(kModule, "Extract", "bad average roots: ", stats.badRoots);
    return stats;
}

}  // namespace Xol::prkit

#pragma once
// The graph of planar regions of a cloud: one node per region (VSASplatRegion: plane, seed
// point and the indices of its points), one edge per pair of adjacent regions (VSASplatEdge,
// weighted by the number of neighbouring point pairs across the border). A node's index is
// the region label the points carry in "Labels".
//
// Binary file (little-endian, no padding): i32 file type 1, u64 node count N, N node
// records, u64 edge count M, M edge records.
//   node record: centroid 3 x f64, normal 3 x f64, seed u64 (all bits set: none), merged
//                u8 (non-zero reads as true), point count K u64, K point indices u64
//   edge record: node a u64 (larger), node b u64 (smaller), adjacency count u64
// Edge sets and deleted marks are not stored; load rebuilds the edge sets through add_edge.
// A file may end in a points stamp that names the points the graph was made for: u64 marker
// 0x31504D4154535450 ("PTSTAMP1"), u64 point count, u64 fingerprint of the positions (see
// points_stamp). Readers that stop after the edge records never see it; files without it
// are read as before.
//
// A file's counts are checked against the bytes left in it before anything is sized, and
// an edge naming a node at or beyond N fails the load. save writes a file beside the target
// and renames it into place when it is complete, so a failed save keeps the old file.

#include "Geometry/Graph.h"
#include "Geometry/VectorGeometry.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Xol {

class PointData;

// The region operations the shape approximation calls, over the element data and its handle.
template <class Data, class Handle>
class VSARegionBaseT : public GraphNodeBase
{
public:
    // Fewer than three elements.
    virtual bool is_small() const = 0;
    // Distance of the element's position to the region's plane.
    virtual double distance_error(Handle h) const = 0;
    // 1 - (element normal . region normal), the dot product's magnitude when unoriented.
    virtual double normal_error(Handle h, bool unoriented) const = 0;
    // New plane from the elements of all lists, which are taken over (and emptied).
    virtual bool refit(std::vector<std::vector<Handle>>&& lists) = 0;
    virtual bool choose_seed(bool use_normal_error, bool unoriented) = 0;
    // Area of the region's bounding rectangle in its plane.
    virtual double extent_area() const = 0;
};

class VSASplatRegion : public VSARegionBaseT<PointData, std::uint64_t>
{
public:
    static constexpr std::uint64_t kNoSeed = ~std::uint64_t(0);

    explicit VSASplatRegion(PointData* cloud = nullptr) : cloud(cloud) {}

    // The node record; true unless the stream went bad.
    bool write(std::ostream& out) const override;
    // Reads a node record; false as soon as a read comes up short, and before sizing the point
    // list from a count that does not fit into the rest of the stream.
    bool read(std::istream& in) override;
    // A copy of every field.
    std::shared_ptr<GraphNodeBase> create() const override;

    bool is_small() const override { return points.size() < 3; }
    // |(P - centroid) . normal| with P the point's "Points" entry (checked access).
    double distance_error(std::uint64_t h) const override;
    // With N the point's "Normals" entry (checked access).
    double normal_error(std::uint64_t h, bool unoriented) const override;
    // Covariance plane of the points of all lists (more than two needed); the normal is turned
    // to agree with the sum of the points' normals when that sum is longer than 0.001. The
    // region's point list is not changed. False, plane untouched, when the fit fails.
    bool refit(std::vector<std::vector<std::uint64_t>>&& lists) override;
    // refit over the region's own point list (without taking it over or copying it).
    bool refit_members();
    // The running sums of a fit over the first `count` points of the list.
    struct FitSums
    {
        std::uint64_t count = 0;
        CovarianceAccumulator acc;
        Vec3d normal_sum{0.0, 0.0, 0.0};
    };
    // refit_members for a list that only grew at its end since `sums` were taken over its
    // first sums.count points: only the points past them are visited, and the plane is the
    // one refit_members gives. On success `sums` then cover the whole list; on failure they
    // are unchanged.
    bool refit_members_continued(FitSums& sums);
    // The point with the smallest error among those whose normal lies within 5 degrees of the
    // region's normal, else the one with the smallest error overall (the earlier on ties).
    // False without points.
    bool choose_seed(bool use_normal_error, bool unoriented) override;
    // (max t - min t) (max s - min s) over the points in the in-plane frame (u, v) built from
    // the normal. Without a cloud "Data Pointer invalid." goes to standard error and no point
    // is visited.
    double extent_area() const override;

    Vec3d centroid{0.0, 0.0, 0.0};
    Vec3d normal{0.0, 0.0, 0.0};
    std::uint64_t seed = kNoSeed;
    std::vector<std::uint64_t> points;
    bool merged = false;
    PointData* cloud = nullptr;  // not owned
};

class VSASplatEdge : public GraphEdge
{
public:
    VSASplatEdge() = default;
    VSASplatEdge(std::uint64_t a, std::uint64_t b, std::uint64_t count = 1) : GraphEdge(a, b), count(count) {}

    bool write(std::ostream& out) const override;
    // False when the record comes up short.
    bool read(std::istream& in) override;

    std::uint64_t count = 1;
    std::shared_ptr<void> attachment;  // never stored
};

// The points a region graph was made for: their count and a fingerprint of their positions
// in their order (the graph names points by index, so only these points in this order fit).
struct RegionGraphPointsStamp
{
    std::uint64_t point_count = 0;
    std::uint64_t fingerprint = 0;
    bool operator==(const RegionGraphPointsStamp&) const = default;
};

// The stamp of a cloud: its point count and a 64-bit hash of the bytes of "Points" (of
// "Pointsd" when it has no "Points"; 0 without either).
RegionGraphPointsStamp points_stamp(const PointData& cloud);

template <class Node, class Edge>
class VSARegionGraphT : public GraphT<Node, Edge>
{
public:
    // Replaces the content by the file's. Messages on standard error; false for a missing
    // file, another file type, a short or oversized record, or an edge naming a missing node.
    // What was read before a failure stays in the graph. With `stamp`, it gets the file's
    // points stamp, or is reset when the file has none.
    bool load(const std::string& path, std::optional<RegionGraphPointsStamp>* stamp = nullptr);
    // Writes every node and edge (marked or not), then the stamp when one is given.
    bool save(const std::string& path, const RegionGraphPointsStamp* stamp = nullptr) const;

    // Greedy colouring in node order: every node the smallest class none of its earlier-
    // coloured neighbours has. `classCount` gets the largest class + 1 (0 for no node). Prints
    // a summary with the number of edges whose ends share a class.
    void get_node_colors(std::vector<int>& colors, std::uint64_t& classCount) const;
};

class VSARegionGraph : public VSARegionGraphT<VSASplatRegion, VSASplatEdge>
{
public:
    VSARegionGraph() = default;

    // Sets every point's "Labels" to -1 (adding the property when missing), then each node's
    // index on its points, deleted nodes included, so a point listed by several nodes ends
    // with the highest index. Indices outside the cloud are skipped; false when there was one.
    bool assign_labels(PointData& cloud) const;
    // Counts the points of each region from the cloud's labels into `counts`; false when a
    // label names no region.
    bool count_region_points(const PointData& cloud, std::vector<std::uint64_t>& counts) const;
    // Rebuilds every node's point list from the cloud's labels (after points were removed or
    // reordered), in point order; labels naming no node are skipped.
    void collect_points_from_labels(const PointData& cloud);

    // Node a absorbs node b: every live edge of b is marked deleted and each neighbour n of b
    // other than a that has no edge (n, a) yet, deleted or live, gets a new one with count 1
    // (counts are not carried over); b is deleted. False, nothing changed, when a and b are
    // not joined by a live edge.
    bool merge_nodes(std::uint64_t a, std::uint64_t b);
    // Marks the node and the edges listed in its edge set deleted; out-of-range ids are
    // ignored. The edge set is kept.
    void delete_node(std::uint64_t i);
    void delete_all_edges();
    // Drops deleted nodes and edges stably and renumbers everything (see garbage_collection).
    // Returns (nodes removed, edges removed).
    std::pair<int, int> remove_deleted() { return this->garbage_collection(); }
    // Dumps edges and nodes with their edge sets, one item a line; without a stream to the log
    // at debug level.
    void print(std::ostream& out) const;
    void print() const;
};

}  // namespace Xol

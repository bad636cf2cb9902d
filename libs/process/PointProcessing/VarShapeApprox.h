#pragma once
// One level of the variational shape approximation of a cloud: planar regions (nodes of a
// region graph) grow from seed points, are refitted and merged. The cloud is reached through
// its element data interface; labels and the taken flags live on the cloud and outlast this
// object, the two temporary queue properties do not.
//
// Errors of a point against a region: L2 is the distance to the region's plane, L21 the
// normal deviation 1 - m . n (1 - |m . n| for unoriented normals). A region or point whose
// normal is zero or not finite has a NaN error, which no tolerance test accepts.

#include "Geometry/SphereBins.h"
#include "PointCloud/VSARegionGraph.h"
#include "SurfaceReconstruction/ProcessingParameters.h"

#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Xol {

class ProgressBase;
class VSADebugWriterBase;
class VSARegionGraph;
class VSASplatDataInterface;
class VSASplatRegion;

class VarShapeApprox
{
public:
    using Data = VSASplatDataInterface;
    using Graph = VSARegionGraph;
    using Parameters = SurfaceReconstructionParameters;
    using DistType = SurfaceReconstructionParameters::DistType;

    // Requests labels and status bits on the data; `parameters` must outlive the object.
    VarShapeApprox(Data* data, Graph* graph, const Parameters* parameters, int distanceMeasure,
                    ProgressBase* progress, bool verbose);
    // With a debug writer (not owned, may be null) that receives the labelled cloud.
    VarShapeApprox(Data* data, Graph* graph, const Parameters* parameters, int distanceMeasure,
                    ProgressBase* progress, VSADebugWriterBase* debugWriter, bool verbose);
    // Releases the queue and distance properties; labels and status bits stay.
    virtual ~VarShapeApprox();
    VarShapeApprox(const VarShapeApprox&) = delete;
    VarShapeApprox& operator=(const VarShapeApprox&) = delete;

    // Error of point h against the region under the given measure (L2 or L21).
    double error(const VSASplatRegion& region, std::uint64_t h, DistType measure) const;
    // Under the object's own measure.
    double error(const VSASplatRegion& region, std::uint64_t h) const { return error(region, h, measure()); }

    // L2: error <= vsa_max_plane_error; L21: error <= 1 - cos(vsa_max_normal_error). NaN never.
    static bool is_within_tolerance(double error, DistType measure, const Parameters& parameters);

    // Sum of 1 + e over the points outside tolerance divided by the sum over all points, with
    // e the point's error against `region`; the region's own points or the given lists. NaN
    // without points, so an empty region never has too many outliers.
    double outlier_portion(const VSASplatRegion& region, DistType measure) const;
    double outlier_portion(const VSASplatRegion& region, DistType measure,
                           const std::vector<std::vector<std::uint64_t>>& lists) const;
    // Whether the region's own outlier portion under L2 or under L21 exceeds factor times its
    // allowed portion.
    bool too_many_outliers(const VSASplatRegion& region, double factor) const;

    // Appends a region seeded at the point (proxy: the point's position and normal, no
    // members) and returns its node index; -1 when the check is on and a node already has
    // that seed.
    std::int64_t add_region_at_seed(std::uint64_t point, bool skipDuplicateCheck);
    // Replaces all regions: one seed per connected component of more than 5 points (at the
    // point it was found from; smaller components become unavailable), then one per
    // available candidate that is not a seed yet. Returns the number of seeds.
    std::uint64_t place_initial_seeds(const std::vector<std::uint64_t>& candidates);
    // The components place_initial_seeds starts from, as the data's connected_components over
    // all points finds them: the first point of every component of more than minSize points,
    // in point order; the points of the smaller ones become unavailable.
    void seed_components(std::uint64_t minSize, std::vector<std::uint64_t>& firsts);
    // Grid seeding: the grid filter's cubes of edge vsa_initial_seed_distance (centred on
    // multiples of the edge, keys in single precision); each occupied cube offers its point
    // nearest to the centre (the first on ties), cubes taken in ascending key order, to
    // place_initial_seeds. Returns the number of seeds.
    std::uint64_t place_grid_seeds();

    // One labelling of the level: best-first growth from the seeds (and from members that
    // sit exactly on their region's plane) stopping at features, then growth from the
    // borders without that stop. Regions whose seed another region took are removed, member
    // lists and labels follow the new labelling and the edges are rebuilt.
    void flood() { flood_pass(true); }
    // Rebuilds all edges from the labels: one per pair of adjacent labels, counting the
    // (point, neighbour) pairs across it in both directions.
    void update_region_edges();

    // Queue entry of the flooding; the smallest (error, region, point) comes first.
    struct FloodEntry
    {
        std::uint64_t point = 0;
        float error = 0.0f;
        std::uint32_t region = 0;
    };
    // The flooding's queue. Entries are kept in buckets by their error, 256 buckets for every
    // power of two; a bit per bucket tells the occupied ones. The first occupied bucket is
    // sorted, the smallest (error, region, point) last, so a pop takes its last entry; entries
    // pushed into it meanwhile wait in a small heap beside it. The other buckets are sorted
    // only when they become the first. Most entries of a flood are pushed into later buckets,
    // and the sorted order also tells the flood which points come next.
    class FloodQueue
    {
    public:
        bool empty() const { return m_size == 0; }
        std::size_t size() const { return m_size; }

    private:
        friend class VarShapeApprox;
        static constexpr unsigned kBucketShift = 15;
        static constexpr std::size_t kBuckets = std::size_t(1) << (32 - kBucketShift);
        // An entry as the buckets hold it: the error's bits turned so that they order as the
        // numbers do (both zeros as +0) above the region, and the point, so that one unsigned
        // comparison of (key, point) gives the queue's order.
        struct Packed
        {
            std::uint64_t point;
            std::uint64_t key;
        };
        static std::uint32_t ordered_bits(float error);
        static float error_of(std::uint32_t bits);
        // The bucket of an error's ordered bits.
        static std::uint32_t bucket(std::uint32_t bits) { return bits >> kBucketShift; }
        // Sorts the bucket's entries from m_sorted[b] on into its sorted ones.
        void sort_bucket(std::size_t b);
        std::vector<std::vector<Packed>> m_buckets;
        std::vector<std::uint64_t> m_occupied;  // a bit per bucket
        // Per bucket: its first entries that are sorted (all of the first bucket's).
        std::vector<std::uint32_t> m_sorted;
        // The entries pushed into the first bucket since it became the first, as a heap; they
        // join that bucket's list when another bucket becomes the first.
        std::vector<Packed> m_front;
        // Room for sorting a bucket: tails of up to kSmallSort entries are sorted directly,
        // longer ones first spread over 2^kGroupBits groups by their error bits.
        static constexpr std::size_t kSmallSort = 32;
        static constexpr unsigned kGroupBits = 8;
        std::vector<Packed> m_scratch;
        std::size_t m_size = 0;
        std::size_t m_first = 0;  // the first occupied bucket while not empty
    };
    static void push(FloodQueue& queue, const FloodEntry& entry);
    static FloodEntry pop(FloodQueue& queue);
    // The entry pop would give; the queue must not be empty.
    static FloodEntry peek(const FloodQueue& queue);
    // Drains the queue, labelling each popped unlabelled point with the entry's region and
    // queueing its available unlabelled neighbours whose error improves. With
    // `stopAtFeatures` a neighbour also needs an error of at most 10 x vsa_max_plane_error
    // and a normal within the feature angle of the region's.
    void flood_labels(FloodQueue& queue, bool stopAtFeatures);

    // A possible merge of an edge's two regions, computed for the regions' member counts.
    struct MergeCandidate
    {
        std::int64_t edge = -1;
        std::uint64_t countFirst = ~std::uint64_t(0);
        std::uint64_t countSecond = ~std::uint64_t(0);
        double error = std::numeric_limits<double>::max();
        bool valid = false;
    };
    // Whether the edge's regions may be merged: normals within the feature angle, a joint
    // plane of their L2 inliers that leaves few outliers among all members, and contact
    // both ways through the neighbour lists. The error (1 - c) / min(inliers + 1, 100000)
    // is smaller for more parallel regions with more inliers.
    bool compute_merge_candidate(std::uint64_t edge, MergeCandidate& out) const;
    // Node `kept` absorbs node `absorbed` (refit, new seed, labels); the kept node is
    // restored when the fit, the seed choice or the graph refuse.
    bool collapse_edge(std::uint64_t kept, std::uint64_t absorbed);
    // The graph's merge_nodes(a, b), with the same outcome. Once index_edges has listed the
    // graph's edges by their node pairs, and until merge_regions ends, its edge searches go
    // through that list instead of walking the nodes' edge sets; the graph must then change
    // only through this merge and delete_node.
    bool merge_graph_nodes(std::uint64_t a, std::uint64_t b);
    void index_edges();
    // Merge passes, cheapest candidate first, each region at most once a pass, until 75
    // passes or a pass merging no more than 0.005 of the first pass's candidates. Leaves
    // the graph without edges. Returns the number of passes.
    int merge_regions();

    // The whole level: vsa_max_iter iterations of flood, refit and (every
    // vsa_teleport_intervals-th iteration after the first) merge and split, then the final
    // pass (flood, refit, opposite-normal split, refit, merge, labels and edges). The progress
    // sink advances per iteration by the point count (countPoints) or by 1.
    void run(bool countPoints);
    // Refits every region. With checkOutliers a region with too many outliers keeps only its
    // inliers for the fit; with splitOutliers its outliers become a new region when that
    // fits, otherwise the region keeps all its points. With removeSmall regions of fewer
    // than 3 points are removed. Labels are rewritten whenever something changed.
    void remove_empty_nodes(bool removeSmall, bool checkOutliers, bool splitOutliers);

    using RegionList = std::vector<std::shared_ptr<VSASplatRegion>>;
    // Regions with members, not merged in the last merge pass, of at least
    // vsa_min_region_area and not small, whose worst member error under vsa_dist_type is
    // outside tolerance.
    void split_candidates_by_error(std::set<std::uint64_t>& out);
    // New regions from the peaks of the node's normal histogram (plus a seed at its worst
    // point when one cluster survives); the node is always deleted.
    void split_by_normal_clusters(std::uint64_t node, RegionList& out);
    // A new seed region at the node's worst available non-seed member, if its error is > 0.
    void split_by_max_distance(std::uint64_t node, RegionList& out);
    // Front and back (normals more than 135 degrees from the proxy's) of the node as two new
    // regions when both hold at least 1 % and 3 of its members and both fit; the node is
    // then deleted. Otherwise nothing changes.
    void split_opposite(std::uint64_t node, RegionList& out);

    // Position and normal moments of a region's points within plane tolerance of its own
    // plane, for the joint fits of the merge candidates.
    struct InlierMoments
    {
        std::uint64_t forCount = ~std::uint64_t(0);  // member count they were taken at
        std::uint64_t n = 0;
        Vec3d mean{0.0, 0.0, 0.0};
        std::array<double, 9> scatter{};  // sum of outer products of deviations, column order
        Vec3d normalSum{0.0, 0.0, 0.0};
        // Plain sums over all members, for bounding a joint plane's outlier portions without
        // a pass over the members: positions relative to `reference` (sum, products xx, yy,
        // zz, xy, xz, yz and the sum of squared lengths) and normals (products as above, and
        // their sum). Not usable when a member lies past the cloud's arrays or a normal is
        // longer than 1.
        bool sumsUsable = false;
        Vec3d reference{0.0, 0.0, 0.0};
        Vec3d offsetSum{0.0, 0.0, 0.0};
        std::array<double, 6> offsetProducts{};
        double offsetLength2 = 0.0;
        std::array<double, 6> normalProducts{};
        Vec3d memberNormalSum{0.0, 0.0, 0.0};
    };
    // True when the outlier portions of the plane (centroid c, normal n) over the members of
    // both regions are certainly within the merge limits (half the allowed portions), judged
    // from the sums above with room for every rounding; false when that is not certain.
    bool surely_within_merge_limits(const Vec3d& c, const Vec3d& n, const InlierMoments& a,
                                    const InlierMoments& b) const;
    // The moments and sums of the region's current members.
    InlierMoments inlier_moments(const VSASplatRegion& region) const;
    // The same, through distance_error and the data's position and normal, member by member.
    InlierMoments inlier_moments_plain(const VSASplatRegion& region) const;

    // Largest number of entries the queue held in the last flood.
    std::uint64_t peak_queue_size = 0;

    DistType measure() const { return m_distanceMeasure == 0 ? Parameters::L2 : Parameters::L21; }
    const SphereBins& sphere_bins() const { return m_sphereBins; }

    Data* data = nullptr;            // not owned
    Graph* graph = nullptr;          // not owned
    const Parameters* parameters = nullptr;
    ProgressBase* progress = nullptr;
    VSADebugWriterBase* debug_writer = nullptr;  // not owned
    bool verbose = false;
    // Region of each node index, refilled by every labelling pass.
    std::vector<VSASplatRegion*> regions;

private:
    // Writes the labelled cloud through the debug writer when there is one and `due`.
    void debug_output(std::uint32_t iteration, const std::string& suffix, bool due);
    // The available member (other than the seed) with the largest error > 0 under the
    // measure, the first on ties; -1 when there is none.
    std::int64_t worst_point(const VSASplatRegion& region, DistType measure) const;
    void advance_progress(ProgressBase& sink, bool countPoints);
    // Appends the regions to the graph and drops its deleted nodes.
    void append_regions(RegionList& regions);
    // flood; without `withEdges` the graph is left without edges.
    void flood_pass(bool withEdges);

    // What the flooding reads and writes of one point, two to a cache line: position, normal
    // (NaN where the cloud has none), label and best queued error. The neighbour lists are read
    // from the data's rows of fixed width where it caches them so, otherwise from its lists.
    // A free point that is not available has the label kFloodUnavailable: it is labelled when
    // it comes from the queue (a seed), but never queued as a neighbour.
    struct alignas(32) FloodPoint
    {
        float x, y, z;
        std::int32_t label;
        float nx, ny, nz;
        float distance;
    };
    static constexpr std::int32_t kFloodUnavailable = std::numeric_limits<std::int32_t>::min();
    // Fills m_flood from the data: with `reset` every label free and every error unset,
    // otherwise the data's labels and queued errors.
    void load_flood_points(bool reset);
    // Writes the labels (and, when the data has them, the queued errors) back to the data.
    void store_flood_points();
    // Fills every node's point list with the points carrying its label, in point order (as
    // the graph's collect_points_from_labels), on all threads.
    void collect_labelled_points(const std::vector<int>& labels);
    // flood_labels on m_flood.
    void flood_points(FloodQueue& queue, bool stopAtFeatures);
    // Queues the entry and records its error as the point's best.
    void enqueue_flood(FloodQueue& queue, const FloodEntry& entry);
    // The records, left uninitialised when allocated: load_flood_points writes every one of
    // them on all threads, so that the pages are first touched there and not on one thread.
    class FloodPoints
    {
    public:
        // Room for n records (contents undefined when it grows); size n.
        void resize(std::size_t n);
        void clear()
        {
            m_values.reset();
            m_size = m_room = 0;
        }
        std::size_t size() const { return m_size; }
        FloodPoint* data() { return m_values.get(); }
        const FloodPoint* data() const { return m_values.get(); }
        FloodPoint& operator[](std::size_t i) { return m_values[i]; }

    private:
        std::unique_ptr<FloodPoint[]> m_values;
        std::size_t m_size = 0;
        std::size_t m_room = 0;
    };
    FloodPoints m_flood;
    FloodQueue m_queue;
    bool m_floodPositions = false;  // m_flood holds the positions of the data's cloud
    bool m_floodNormals = false;    // and its normals
    // The data's neighbour rows of fixed width when it caches every point's so, or null.
    const std::uint32_t* m_floodRows = nullptr;
    // Row p of m_floodRows and its count.
    const std::uint32_t* flood_row(std::uint64_t p, std::uint64_t& count) const;
    // Asks for the records of the neighbours in row p (which is read).
    void prefetch_row_points(std::uint64_t p) const;
    // Asks for the record and the row of p.
    void prefetch_point(std::uint64_t p) const;
    // Adds 1 + e of every point to `total`, and to `outliers` when outside tolerance.
    void add_weights(const VSASplatRegion& region, DistType measure, const std::vector<std::uint64_t>& points,
                     double& outliers, double& total) const;

    // A collapse of a merge pass prepared ahead of its turn: the kept node already holds the
    // absorbed node's points and the fit and seed of both; what puts it back is kept here.
    struct CollapseTrial
    {
        std::uint64_t kept = 0;
        std::uint64_t absorbed = 0;
        std::size_t before = 0;
        Vec3d centroid{0.0, 0.0, 0.0};
        Vec3d normal{0.0, 0.0, 0.0};
        std::uint64_t seed = 0;
        bool merged = false;
        VSASplatRegion::FitSums sums;  // the kept node's sums before the fit
        bool fitted = false;           // the fit and the seed choice succeeded
        bool pending = false;          // prepared, neither finished nor put back
        std::exception_ptr failure;    // what the fit or the seed choice threw
    };
    // The first half of collapse_edge (points, fit, seed) on the trial's nodes; touches only the
    // kept node and its sums, so trials of distinct nodes may run at the same time.
    void try_collapse(CollapseTrial& trial);
    // The second half: the graph merge, or the kept node put back when the fit, the seed choice
    // or the graph refused; as collapse_edge but for the labels of the absorbed points (from
    // trial.before on in the kept node's list), which are left to the caller.
    bool finish_collapse(CollapseTrial& trial);
    void undo_collapse(CollapseTrial& trial);
    // The regions split_by_normal_clusters makes, counted in the given histogram; the node
    // stays.
    void normal_cluster_regions(SphereBins& bins, std::uint64_t node, RegionList& out) const;
    // The region's moments, from the cache of the running merge when they are current.
    InlierMoments cached_moments(std::uint64_t node) const;
    std::vector<InlierMoments> m_moments;  // per node while merging
    // While merging: every edge's id by its node pair (larger << 32 | smaller), the answer of
    // the graph's edge search without walking a node's edge set.
    std::unordered_map<std::uint64_t, std::uint64_t> m_edgeIds;
    bool m_edgeIdsValid = false;
    // Appends the edge (a, b) as the graph's add_edge does, for an edge known not to exist
    // between two existing nodes.
    std::uint64_t append_new_edge(std::uint64_t a, std::uint64_t b, std::uint64_t count);
    std::vector<VSASplatRegion::FitSums> m_fits;  // per node while merging: sums of its last fit

    int m_distanceMeasure = 0;
    SphereBins m_sphereBins;
};

}  // namespace Xol

#pragma once
// Grid normal estimation: the cloud is sorted into cubic cells; every occupied cell fits one
// plane, the two planes of an edge, or (fallback) takes the principal plane of the
// neighbourhood of its most central point, and keeps one existing point per sub-cell (and
// plane) as a sample with a normal, a clip line and smoothed colour and intensity. Writing
// the samples removes every other point of the cloud.
//
// Usage, all from one thread and once: construct, build_cells, process_cells, then
// write_normals_and_cliplines. The cloud is only changed by write_normals_and_cliplines.

#include "InlineVector.h"
#include "ProcessingParameters.h"
#include "LocalFrame.h"
#include "PlaneFinder.h"

#include "Utils/InfSparseGrid.h"
#include "Utils/VectorTypes.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Xol {

class BucketedRadiusSearch;
class PointData;
class ProgressBase;
template <class Adaptor>
class SplatDataKDTreeT;
struct SplatDataAdaptor;
using SplatDataKDTree = SplatDataKDTreeT<SplatDataAdaptor>;

class GridNormals
{
public:
    struct Sample
    {
        std::uint64_t point_index = 0;
        Vec3f normal{0.0f, 0.0f, 0.0f};
        float intensity = 0.0f;
        Vec3uc color{0, 0, 0};
        Vec3f clip_line{1.0f, 0.0f, -3.4028235e38f};  // (1, 0, -FLT_MAX): no clip line
    };

    struct Plane
    {
        Vec3f normal{0.0f, 0.0f, 0.0f};
        Vec3f point{0.0f, 0.0f, 0.0f};
        std::unique_ptr<Vec3f> far_point;  // only in the two planes of an edge cell
    };

    // Cloud indices, read only: a view of an array that outlives it (a cell's points are a
    // range of one index array of the estimator, of 32-bit or of full-size indices, so that the
    // cells need no allocation of their own).
    class PointIndices
    {
    public:
        class const_iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = size_t;
            using difference_type = std::ptrdiff_t;
            using pointer = const size_t*;
            using reference = size_t;
            const_iterator() = default;
            const_iterator(const PointIndices* view, size_t t) : m_view(view), m_t(t) {}
            size_t operator*() const { return (*m_view)[m_t]; }
            const_iterator& operator++()
            {
                ++m_t;
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator old = *this;
                ++m_t;
                return old;
            }
            bool operator==(const const_iterator& other) const { return m_t == other.m_t; }

        private:
            const PointIndices* m_view = nullptr;
            size_t m_t = 0;
        };
        using value_type = size_t;
        using iterator = const_iterator;
        PointIndices() = default;
        PointIndices(const std::vector<size_t>& indices) : PointIndices(indices.data(), indices.size()) {}
        PointIndices(const size_t* first, size_t count) : m_wide(first), m_count(count), m_narrow(false) {}
        PointIndices(const std::uint32_t* first, size_t count) : m_thin(first), m_count(count), m_narrow(true) {}
        size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        size_t operator[](size_t t) const { return m_narrow ? size_t(m_thin[t]) : m_wide[t]; }
        const_iterator begin() const { return const_iterator(this, 0); }
        const_iterator end() const { return const_iterator(this, m_count); }
        bool operator==(const PointIndices& other) const
        {
            if (m_count != other.m_count)
                return false;
            for (size_t t = 0; t < m_count; ++t)
                if ((*this)[t] != other[t])
                    return false;
            return true;
        }

    private:
        friend class GridNormals;
        union
        {
            const std::uint32_t* m_thin;
            const size_t* m_wide = nullptr;
        };
        size_t m_count : 63 = 0;
        bool m_narrow : 1 = false;
    };

    // Most cells keep one sample and fit one plane: those stay in the cell itself.
    struct Cell
    {
        InlineVector<Sample, 1> samples;
        PointIndices point_indices;  // ascending cloud order
        InlineVector<Plane, 1> planes;
        Vec3i key{0, 0, 0};
        bool planar = false;  // samples get the flat status bit
        // Position of the cell's first point in the bucketed copy, where its points follow in
        // the order of point_indices; the maximum without a copy.
        std::uint32_t first_copy = 0xFFFFFFFFu;
    };

    // The cell table: the cells side by side in the order build_cells made them (bucket order
    // with the bucketed copy), and a table from key to cell. Iteration visits the cells in the
    // table's slot order, as (key, cell) pairs.
    class CellTable
    {
    public:
        using Index = CellMap3<std::uint32_t>;
        using value_type = std::pair<const Vec3i&, const Cell&>;
        class const_iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = CellTable::value_type;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = value_type;
            const_iterator() = default;
            const_iterator(Index::const_iterator at, const Cell* cells) : m_at(at), m_cells(cells) {}
            value_type operator*() const { return {m_at->first, m_cells[m_at->second]}; }
            const_iterator& operator++()
            {
                ++m_at;
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator old = *this;
                ++m_at;
                return old;
            }
            bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

        private:
            Index::const_iterator m_at;
            const Cell* m_cells = nullptr;
        };

        size_t size() const { return m_cells.size(); }
        bool empty() const { return m_cells.empty(); }
        const_iterator begin() const { return const_iterator(m_index.begin(), m_cells.data()); }
        const_iterator end() const { return const_iterator(m_index.end(), m_cells.data()); }
        // Throws std::out_of_range for a key without a cell.
        const Cell& at(const Vec3i& key) const { return m_cells[m_index.at(key)]; }
        bool contains(const Vec3i& key) const { return m_index.contains(key); }

    private:
        friend class GridNormals;
        Index m_index;
        std::vector<Cell> m_cells;
    };

    // Scratch of one thread, reused from cell to cell.
    struct Workspace
    {
        std::vector<std::pair<size_t, float>> hits;
        std::vector<std::uint64_t> neighborhood;
        std::vector<size_t> knn;
        std::vector<std::uint64_t> candidates;
        std::vector<std::uint64_t> rest;
        PlaneFinder finder;
        CellPlane front;  // the facing plane of a flat cell
        LocalFrame frame;
        std::vector<std::int64_t> best_point;  // per sub-cell (and plane)
        std::vector<double> best_distance;     // its squared distance
        // The neighbours' data gathered for smoothing, one array per coordinate (padded to
        // a multiple of 8), and colour and intensity as four floats per neighbour.
        std::vector<float> near_x, near_y, near_z, capture_x, capture_y, capture_z, near_values;
        std::vector<float> near_attributes;
        // Filled for the current neighbourhood by gather_neighborhood (all but the colours and
        // intensities, which the smoothing then reads from the bucketed copy).
        bool near_ready = false;
        // The neighbours of one sample that take part in its smoothing, and their weights.
        std::vector<std::uint32_t> taken_index;
        std::vector<float> taken_d2, weights;
        // Samples smoothed together: the cell's samples grouped by normal, and the lanes'
        // squared distances and weights (eight per neighbour).
        std::vector<std::uint32_t> lane_order;
        std::vector<float> lane_d2, lane_weights;
        // Radius search over the bucketed copy: the buckets of the 3 x 3 x 3 around the last
        // bucket asked for that hold points (coordinates and number), and the point ranges of
        // the last search.
        struct NearBucket
        {
            int x, y, z;
            std::uint32_t index;
        };
        // That bucket (any, outside the copy's buckets too), once there is one.
        Vec3i bucket{0, 0, 0};
        bool bucket_known = false;
        std::vector<NearBucket> near_buckets;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
        struct Hit
        {
            std::uint64_t key;   // squared distance bits above the cloud index
            std::uint32_t slot;  // copy position
        };
        std::vector<Hit> found;  // what order_hits orders
        // The search's hits in scan order: squared distances, copy positions and order keys
        // (as in Hit).
        std::vector<float> scan_d2;
        std::vector<std::uint32_t> scan_slots;
        std::vector<std::uint64_t> scan_keys;
        // The ranking's scratch: per distance bucket its first position; per hit its bucket and
        // place there; per position in bucket order the key (with a margin after them) and the
        // hit's copy position (scan_slots); and per rank that copy position.
        std::vector<std::uint32_t> counts, hit_buckets, hit_offsets;
        std::vector<std::int64_t> ordered_keys;
        std::vector<std::uint32_t> ordered_slots, slot_of_rank;
        std::vector<std::uint32_t> ordered_starts;  // per position in bucket order its bucket's first
        std::vector<std::uint32_t> hit_slots;           // copy position of every hit in rank order
        std::vector<std::uint32_t> neighborhood_slots;  // and of every neighbour, when known
        // The cell's central point between prepare_cell and finish_cell.
        std::int64_t central = -1;
        // Whether neighborhood and the finder's points and view vectors have the neighbourhood's
        // size but not yet its values (the neighbours being in neighborhood_slots and near_x,
        // near_y, near_z): complete_neighborhood fills them.
        bool points_pending = false;
        // The capture pose of every gathered neighbour when they share one and the gather saw
        // it, else -1.
        std::int32_t near_pose = -1;
    };

    // Positions 0 .. count-1 chosen when a neighbourhood of `count` entries is cut to at most
    // `cap` = 512: all in order when count <= cap, else (k * stride) mod count for k < cap with
    // the stride 288199 (coprime to count, else the next coprime value).
    static void select_positions(size_t count, std::vector<size_t>& positions);
    // Orders the first `count` hits of ws.found (distinct keys, squared distances in
    // [0, squared_radius)) by ascending key into ws.hits (cloud index, squared distance) and
    // ws.hit_slots. False (nothing ordered) when the radius gives no finite distance scale.
    static bool order_hits(Workspace& ws, size_t count, float squared_radius);
    // [first, last) list positions of every job of `job_size` consecutive cells.
    static std::vector<std::pair<size_t, size_t>> split_jobs(size_t cells, size_t job_size = 32);

    // While one lives on a thread, the clouds that thread estimates one after another pass
    // the storage of their search copy's records on instead of each taking fresh memory, whose
    // pages the system clears on first touch. The storage kept goes when the last one ends.
    class ReusedStorage
    {
    public:
        ReusedStorage();
        ~ReusedStorage();
        ReusedStorage(const ReusedStorage&) = delete;
        ReusedStorage& operator=(const ReusedStorage&) = delete;
    };

    // Throws std::invalid_argument when the cell size is not finite or not positive.
    GridNormals(PointData* cloud, const NormalAndClipline& params, ProgressBase* progress, bool verbose);
    ~GridNormals();
    GridNormals(const GridNormals&) = delete;
    GridNormals& operator=(const GridNormals&) = delete;

    // How process_cells runs its jobs; every mode gives the same cloud.
    enum class ThreadMode
    {
        CallingThread = 0,     // the calling thread alone
        OpenMP = 1,            // an OpenMP loop
        EstimatorThreads = 2,  // the process's estimator threads (the import's mode)
        QtThreadPool = 3,      // a Qt thread pool of its own (the tests and benches compare it)
    };

    void build_cells();
    // EstimatorThreads: one thread per usable CPU, which the estimators running at the same
    // time share (or set_thread_count threads of this call's own). An exception of a worker is
    // rethrown here after all jobs ran.
    void process_cells(ThreadMode mode);
    // Threads of the EstimatorThreads mode; 0 (the default) means the shared ones.
    void set_thread_count(size_t count) { m_thread_count = count; }
    // Whether build_cells may make the bucketed copy for the radius searches (the default);
    // without it every search asks the kd-tree. The results are the same either way, but for
    // cells whose neighbours include equal distances (ordered by cloud index on the copy).
    void set_bucketed_search(bool on) { m_bucketed = on; }
    // Cells whose key `estimate` rejects are left without samples by process_cells, so their
    // points are removed by write_normals_and_cliplines; without a filter every cell is
    // estimated. The filter is called on the calling thread only.
    void set_cell_filter(std::function<bool(const Vec3i&)> estimate) { m_cell_filter = std::move(estimate); }
    void write_normals_and_cliplines();

    void process_cell(Workspace& ws, Cell& cell) const;
    // Nearest listed point to `position`; with a direction only points whose capture vector
    // has a non-negative dot product with it. -1 for no candidate.
    std::int64_t closest_point(PointIndices indices, const Vec3d& position,
                               const Vec3d* direction = nullptr) const;
    void smooth_attributes(Cell& cell, const std::vector<std::uint64_t>& neighborhood) const;

    // The clip line (a, b, c) of a sample at `point` of plane A (normal, far point) against
    // plane B (normal, point), in the tangent frame rebuilt from the 8-bit code of plane A's
    // normal: a x + b y + c = 0, positive beyond the edge. False when plane B is nearly
    // parallel to the tangent plane or A's far point lies in front of plane B.
    static bool compute_clip_line(const Vec3f& normal_a, const Vec3f& point, const Vec3f& far_a, const Vec3f& normal_b,
                                  const Vec3f& point_b, Vec3f& line);

    const CellTable& cells() const { return m_cells; }
    float cell_size() const { return m_cell_size; }

private:
    friend struct GridNormalsSearchProbe;  // the tests' view of the bucketed search
    // The cells in bucket order, as build_cells made them (none without a bucketed copy).
    std::vector<Cell*> bucket_ordered_cells() const
    {
        std::vector<Cell*> cells;
        if (m_sorted && m_bucket_order)
            for (const Cell& cell : m_cells.m_cells)
                cells.push_back(const_cast<Cell*>(&cell));
        return cells;
    }

    // The bucketed radius search, defined in GridNormalsSearch.cpp (up to near_points).
    // BucketedRadiusSearch::search of the cell's central point `query` on the bucketed copy;
    // false when the copy cannot answer (no copy).
    bool bucket_radius_search(Workspace& ws, const Vec3i& key, const Vec3f& query, float squared_radius) const;
    // The cells of the cloud, with the bucketed copy when it can be made (false otherwise,
    // nothing filled); else one table look-up per point.
    bool build_sorted_cells(const std::vector<Vec3f>& points, ProgressBase* progress);
    void fill_cells_by_lookup(const std::vector<Vec3f>* points, size_t n, ProgressBase* progress);
    // The neighbourhood's positions (and capture vectors) from the cloud into the workspace's
    // plane finder.
    void gather_neighborhood(Workspace& ws) const;
    // The neighbourhood of `count` ranked hits of the bucketed search (as select_positions
    // picks it from the hits in rank order) with what gather_neighborhood gathers, read from
    // the bucketed copy at the hits' copy positions.
    void gather_ranked(Workspace& ws, size_t count) const;
    // The same without vector instructions unless `vectors` (and the CPU has them).
    void gather_ranked(Workspace& ws, size_t count, bool vectors) const;
    // The neighbourhood gathered by gather_ranked as float points (with the capture origins
    // when orienting).
    FloatPoints near_points(const Workspace& ws) const;
    // The cloud indices and the finder's points and view vectors of a pending neighbourhood.
    void complete_neighborhood(Workspace& ws) const;
    // Whether the smoothing reads the neighbours' colours and intensities from the bucketed copy.
    bool smoothing_from_copy() const;
    // Sizes the smoothing's copy of `count` neighbours (zero padding; with or without their
    // colours and intensities as four floats), and sets neighbour k.
    void prepare_near(Workspace& ws, size_t count, bool attributes) const;
    void set_near(Workspace& ws, size_t k, const Vec3f& position, const Vec3f& tint, float value,
                  const Vec3f& capture) const;
    // The cloud's kd-tree, built on first use (by one thread, the others wait); throws when
    // there is none.
    const SplatDataKDTree* search_tree() const;
    // process_cell in two halves: up to the neighbourhood's points in the plane finder (false
    // for a cell without points, which is then done), and the rest.
    // Point t of the cell.
    Vec3d point_of_cell(const Cell& cell, size_t t) const;
    bool prepare_cell(Workspace& ws, Cell& cell) const;
    void finish_cell(Workspace& ws, Cell& cell) const;
    void process_range(Workspace& ws, size_t first, size_t last);
    // smooth_attributes with the workspace's scratch; `views` (when given) holds every
    // neighbour's vector to its capture origin.
    void smooth_attributes(Workspace& ws, Cell& cell, const std::vector<std::uint64_t>& neighborhood,
                           const std::vector<Vec3d>* views) const;

    // The least squared distance whose smoothing weight exp(-d2 / width2) is exactly zero.
    static float zero_weight_distance(double width2);

    PointData* m_cloud;
    float m_cell_size = 0.0f;
    // zero_weight_distance of the smoothing width of the cell size, set by process_cells.
    double m_zero_weight_width2 = -1.0;
    float m_zero_weight_d2 = 0.0f;
    CellTable m_cells;
    // The cloud indices of all cells, 32-bit when they fit, a cell's point_indices a view of
    // its range (with a bucketed copy the copy's order until process_cells frees the copy).
    std::vector<std::uint32_t> m_narrow_indices;
    std::vector<size_t> m_wide_indices;
    std::vector<Cell*> m_cell_list;
    // Whether the table's cells lie in bucket order (made with the bucketed copy).
    bool m_bucket_order = false;
    std::unique_ptr<BucketedRadiusSearch> m_sorted;  // the bucketed copy
    NormalAndClipline m_params;
    ProgressBase* m_progress;
    bool m_verbose;
    size_t m_thread_count = 0;
    bool m_bucketed = true;
    std::function<bool(const Vec3i&)> m_cell_filter;
    bool m_orient = false;
    mutable std::mutex m_tree_mutex;
    mutable std::atomic<bool> m_tree_ready{false};
};

// The mode's name, for messages.
std::ostream& operator<<(std::ostream& out, GridNormals::ThreadMode mode);

}  // namespace Xol

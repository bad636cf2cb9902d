#include "PointProcessing/VarShapeApprox.h"

#include "Data/CallStatistics.h"
#include "Geometry/NormalGeometry.h"
#include "Geometry/VectorGeometry.h"
#include "Utils/InfSparseGrid.h"
#include "PointCloud/PointData.h"
#include "PointProcessing/VSADebugWriter.h"
#include "PointCloud/VSARegionGraph.h"
#include "Image/ProgressBase.h"
#include "PointCloud/GridFilter.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"
#include "Utils/LogStream.h"
#include "Utils/MemoryInfo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <iostream>
#include <string>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <cstring>
#include <new>
#include <omp.h>
#include <unordered_map>
#include <utility>

namespace Xol {

namespace {

constexpr double kSphereBinStep = 0.03490658503988659;  // 2 degrees
constexpr double kPi = 3.14159265358979323846;

bool usable_normal(const Vec3d& n)
{
    const double len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    return std::isfinite(len2) && len2 > 0.0;
}

}  // namespace

VarShapeApprox::VarShapeApprox(Data* data, Graph* graph, const Parameters* parameters,
                                              int distanceMeasure, ProgressBase* progress, bool verbose)
    : data(data), graph(graph), parameters(parameters), progress(progress), verbose(verbose),
      m_distanceMeasure(distanceMeasure)
{
    m_sphereBins.init(kSphereBinStep, false);
    if (data) {
        data->request_labels();
        data->request_status_bits();
    }
}

VarShapeApprox::VarShapeApprox(Data* data, Graph* graph, const Parameters* parameters,
                                              int distanceMeasure, ProgressBase* progress,
                                              VSADebugWriterBase* debugWriter, bool verbose)
    : VarShapeApprox(data, graph, parameters, distanceMeasure, progress, verbose)
{
    debug_writer = debugWriter;
}

VarShapeApprox::~VarShapeApprox()
{
    if (data) {
        data->release_queue_property();
        data->release_distance_property();
    }
}

double VarShapeApprox::error(const VSASplatRegion& region, std::uint64_t h, DistType measure) const
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (!usable_normal(region.normal)) return nan;
    if (measure == Parameters::L2) return region.distance_error(h);
    if (!region.cloud || !region.cloud->normals()) return nan;
    const auto& normals = *region.cloud->normals();
    if (h >= normals.size()) return nan;
    const auto& m = normals[h];
    if (!usable_normal(Vec3d(m[0], m[1], m[2]))) return nan;
    return region.normal_error(h, parameters && parameters->vsa_assume_unoriented_normals);
}

bool VarShapeApprox::is_within_tolerance(double error, DistType measure, const Parameters& parameters)
{
    if (measure == Parameters::L2) return error <= parameters.vsa_max_plane_error;
    return error <= 1.0 - parameters.vsa_max_normal_error_cos;
}

void VarShapeApprox::add_weights(const VSASplatRegion& region, DistType measure,
                                               const std::vector<std::uint64_t>& points, double& outliers,
                                               double& total) const
{
    for (const std::uint64_t h : points) {
        const double e = error(region, h, measure);
        total += 1.0 + e;
        if (!is_within_tolerance(e, measure, *parameters)) outliers += 1.0 + e;
    }
}

namespace {

// Outlier and total weights of both measures ([0] L2, [1] L21) of a plane over point lists.
struct BothWeights
{
    double outliers[2] = {0.0, 0.0};
    double total[2] = {0.0, 0.0};
};

// Both measures in one pass over the cloud's arrays, each summed in list order with the very
// arithmetic of error() and add_weights, so the sums are bit for bit theirs. False when the
// region's normal is unusable, the cloud lacks points or normals or a listed point lies past
// them: the caller then goes through error(), which knows those cases.
bool both_weights(const VSASplatRegion& region, const SurfaceReconstructionParameters& parameters,
                  std::initializer_list<const std::vector<std::uint64_t>*> lists, BothWeights& w)
{
    const PointData* cloud = region.cloud;
    if (!cloud || !cloud->points() || !cloud->normals() || !usable_normal(region.normal)) return false;
    const Vec3f* points = cloud->points()->data();
    const Vec3f* normals = cloud->normals()->data();
    const std::uint64_t limit = std::min(cloud->points()->size(), cloud->normals()->size());
    const double c0 = region.centroid[0], c1 = region.centroid[1], c2 = region.centroid[2];
    const double n0 = region.normal[0], n1 = region.normal[1], n2 = region.normal[2];
    const bool unoriented = parameters.vsa_assume_unoriented_normals;
    const double planeTolerance = parameters.vsa_max_plane_error;
    const double normalTolerance = 1.0 - parameters.vsa_max_normal_error_cos;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (const std::vector<std::uint64_t>* list : lists)
        for (const std::uint64_t h : *list) {
            if (h >= limit) return false;
            const Vec3f& p = points[h];
            const double e2 =
                std::fabs(((double(p[0]) - c0) * n0 + (double(p[1]) - c1) * n1) + (double(p[2]) - c2) * n2);
            w.total[0] += 1.0 + e2;
            if (!(e2 <= planeTolerance)) w.outliers[0] += 1.0 + e2;
            const Vec3f& m = normals[h];
            const double m0 = m[0], m1 = m[1], m2 = m[2];
            const double len2 = m0 * m0 + m1 * m1 + m2 * m2;
            double e21 = nan;
            if (std::isfinite(len2) && len2 > 0.0) {
                const double d = (m0 * n0 + m1 * n1) + m2 * n2;
                e21 = 1.0 - (unoriented ? std::fabs(d) : d);
            }
            w.total[1] += 1.0 + e21;
            if (!(e21 <= normalTolerance)) w.outliers[1] += 1.0 + e21;
        }
    return true;
}

}  // namespace

bool VarShapeApprox::too_many_outliers(const VSASplatRegion& region, double factor) const
{
    const double limit2 = factor * parameters->vsa_max_allowed_outlier_portion_l2;
    const double limit21 = factor * parameters->vsa_max_allowed_outlier_portion_l21;
    BothWeights w;
    if (both_weights(region, *parameters, {&region.points}, w))
        return w.outliers[0] / w.total[0] > limit2 || w.outliers[1] / w.total[1] > limit21;
    return outlier_portion(region, Parameters::L2) > limit2 || outlier_portion(region, Parameters::L21) > limit21;
}

double VarShapeApprox::outlier_portion(const VSASplatRegion& region, DistType measure) const
{
    double outliers = 0.0;
    double total = 0.0;
    add_weights(region, measure, region.points, outliers, total);
    return outliers / total;
}

double VarShapeApprox::outlier_portion(const VSASplatRegion& region, DistType measure,
                                                     const std::vector<std::vector<std::uint64_t>>& lists) const
{
    double outliers = 0.0;
    double total = 0.0;
    for (const auto& list : lists) add_weights(region, measure, list, outliers, total);
    return outliers / total;
}

namespace {

constexpr float kNoError = std::numeric_limits<float>::max();
const double kSharpSeedCos = std::cos(0.05 * 3.14159265358979323846 / 180.0);

// Adds the products xx, yy, zz, xy, xz, yz to p, in this order.
inline void add_products(double* p, double x, double y, double z)
{
    p[0] += x * x;
    p[1] += y * y;
    p[2] += z * z;
    p[3] += x * y;
    p[4] += x * z;
    p[5] += y * z;
}

// The sums of a region's members relative to a reference point: offsets and their products,
// normals and their products, and the longest squared normal.
struct MemberSums
{
    double s[3] = {0.0, 0.0, 0.0}, pp[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, mm[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double ns[3] = {0.0, 0.0, 0.0};
    double longest = 0.0;

    // Offset (x, y, z) from the reference and normal (a, b, c) of one member.
    void add(double x, double y, double z, double a, double b, double c)
    {
        s[0] += x;
        s[1] += y;
        s[2] += z;
        add_products(pp, x, y, z);
        const double l2 = a * a + b * b + c * c;
        longest = std::max(longest, l2);
        add_products(mm, a, b, c);
        ns[0] += a;
        ns[1] += b;
        ns[2] += c;
    }

    // Sets the sums of m, unless a normal is longer than unit length or a sum is not finite.
    template <class Moments>
    void store(Moments& m) const
    {
        const double length2 = pp[0] + pp[1] + pp[2];
        // Non-finite sums (a broken point or normal) fail the tests below as well.
        if (!(longest <= 1.000001) || !std::isfinite(length2) || !std::isfinite(mm[0] + mm[1] + mm[2])) return;
        m.offsetSum = Vec3d(s[0], s[1], s[2]);
        for (int i = 0; i < 6; ++i) {
            m.offsetProducts[i] = pp[i];
            m.normalProducts[i] = mm[i];
        }
        m.offsetLength2 = length2;
        m.memberNormalSum = Vec3d(ns[0], ns[1], ns[2]);
        m.sumsUsable = std::isfinite(ns[0] + ns[1] + ns[2]);
    }
};

float queue_error(double e)
{
    return std::isnan(e) ? kNoError : float(e);
}

}  // namespace

std::uint32_t VarShapeApprox::FloodQueue::ordered_bits(float error)
{
    // -0 and +0 compare equal and so share the bits of +0.
    const float e = error == 0.0f ? 0.0f : error;
    std::uint32_t bits;
    std::memcpy(&bits, &e, sizeof(bits));
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

float VarShapeApprox::FloodQueue::error_of(std::uint32_t ordered)
{
    const std::uint32_t bits = (ordered & 0x80000000u) ? (ordered & 0x7FFFFFFFu) : ~ordered;
    float e;
    std::memcpy(&e, &bits, sizeof(e));
    return e;
}

namespace {

// The heaps' order: the entry that leaves later is the larger (key, point).
struct LeavesLater
{
    template <class Packed>
    bool operator()(const Packed& x, const Packed& y) const
    {
        const unsigned __int128 a = (static_cast<unsigned __int128>(x.key) << 64) | x.point;
        const unsigned __int128 b = (static_cast<unsigned __int128>(y.key) << 64) | y.point;
        return a > b;
    }
};

}  // namespace

void VarShapeApprox::FloodQueue::sort_bucket(std::size_t b)
{
    auto& list = m_buckets[b];
    const std::size_t sorted = m_sorted[b];
    const std::size_t count = list.size() - sorted;
    if (count == 0) return;
    // Sorted backwards, so that the smallest entry is the last.
    const auto middle = list.begin() + std::ptrdiff_t(sorted);
    if (count <= kSmallSort) {
        std::sort(middle, list.end(), LeavesLater{});
    } else {
        // The entries of a bucket share the upper error bits: they are first spread by the
        // next error bits (a counting sort), then the few of every group are sorted.
        constexpr unsigned kShift = 32 + kBucketShift - kGroupBits;
        constexpr std::size_t kGroups = std::size_t(1) << kGroupBits;
        auto group = [](const Packed& e) { return kGroups - 1 - std::size_t((e.key >> kShift) & (kGroups - 1)); };
        std::array<std::uint32_t, kGroups + 1> starts{};
        for (auto it = middle; it != list.end(); ++it) ++starts[group(*it) + 1];
        for (std::size_t g = 0; g < kGroups; ++g) starts[g + 1] += starts[g];
        m_scratch.resize(count);
        std::array<std::uint32_t, kGroups> at;
        std::copy(starts.begin(), starts.begin() + kGroups, at.begin());
        for (auto it = middle; it != list.end(); ++it) m_scratch[at[group(*it)]++] = *it;
        for (std::size_t g = 0; g < kGroups; ++g) {
            Packed* first = m_scratch.data() + starts[g];
            Packed* last = m_scratch.data() + starts[g + 1];
            if (last - first > 1) std::sort(first, last, LeavesLater{});
        }
        std::copy(m_scratch.begin(), m_scratch.end(), middle);
    }
    if (sorted > 0) std::inplace_merge(list.begin(), middle, list.end(), LeavesLater{});
    m_sorted[b] = std::uint32_t(list.size());
}

void VarShapeApprox::push(FloodQueue& queue, const FloodEntry& entry)
{
    // The order is total (error, region, point), so the entries leave in the same order
    // however the buckets hold them.
    if (queue.m_buckets.empty()) {
        queue.m_buckets.resize(FloodQueue::kBuckets);
        queue.m_occupied.assign(FloodQueue::kBuckets / 64, 0);
        queue.m_sorted.assign(FloodQueue::kBuckets, 0);
    }
    const std::uint32_t bits = FloodQueue::ordered_bits(entry.error);
    const std::uint32_t b = FloodQueue::bucket(bits);
    const FloodQueue::Packed packed{entry.point, (std::uint64_t(bits) << 32) | entry.region};
    auto& list = queue.m_buckets[b];
    if (queue.m_size == 0 || b < queue.m_first) {
        // A bucket before the first is empty, so its one entry is sorted. The old first
        // bucket takes back the entries that waited beside it, unsorted.
        if (queue.m_size > 0) {
            auto& old = queue.m_buckets[queue.m_first];
            old.insert(old.end(), queue.m_front.begin(), queue.m_front.end());
            queue.m_front.clear();
        }
        queue.m_occupied[b / 64] |= std::uint64_t(1) << (b % 64);
        list.push_back(packed);
        queue.m_first = b;
        queue.m_sorted[b] = 1;
    } else if (b == queue.m_first) {
        queue.m_front.push_back(packed);
        std::push_heap(queue.m_front.begin(), queue.m_front.end(), LeavesLater{});
    } else {
        if (list.empty()) queue.m_occupied[b / 64] |= std::uint64_t(1) << (b % 64);
        list.push_back(packed);
    }
    ++queue.m_size;
}

VarShapeApprox::FloodEntry VarShapeApprox::peek(const FloodQueue& queue)
{
    const auto& list = queue.m_buckets[queue.m_first];
    const auto& front = queue.m_front;
    const auto& top = !front.empty() && (list.empty() || LeavesLater{}(list.back(), front.front())) ? front.front()
                                                                                                      : list.back();
    return FloodEntry{top.point, FloodQueue::error_of(std::uint32_t(top.key >> 32)), std::uint32_t(top.key)};
}

VarShapeApprox::FloodEntry VarShapeApprox::pop(FloodQueue& queue)
{
    const std::size_t b = queue.m_first;
    auto& list = queue.m_buckets[b];
    auto& front = queue.m_front;
    FloodQueue::Packed packed;
    if (!front.empty() && (list.empty() || LeavesLater{}(list.back(), front.front()))) {
        std::pop_heap(front.begin(), front.end(), LeavesLater{});
        packed = front.back();
        front.pop_back();
    } else {
        packed = list.back();
        list.pop_back();
        queue.m_sorted[b] = std::uint32_t(list.size());
    }
    --queue.m_size;
    if (list.empty() && front.empty()) {
        std::size_t word = b / 64;
        std::uint64_t bits = queue.m_occupied[word] & ~(std::uint64_t(1) << (b % 64));
        queue.m_occupied[word] = bits;
        if (queue.m_size > 0) {
            while (bits == 0) bits = queue.m_occupied[++word];
            queue.m_first = word * 64 + std::size_t(__builtin_ctzll(bits));
            queue.sort_bucket(queue.m_first);
        }
    }
    return FloodEntry{packed.point, FloodQueue::error_of(std::uint32_t(packed.key >> 32)), std::uint32_t(packed.key)};
}

std::int64_t VarShapeApprox::add_region_at_seed(std::uint64_t point, bool skipDuplicateCheck)
{
    if (!skipDuplicateCheck)
        for (const auto& node : graph->nodes)
            if (node && node->seed == point) return -1;
    auto region = std::make_shared<VSASplatRegion>(data->cloud());
    region->seed = point;
    region->centroid = data->position(point);
    region->normal = data->normal(point);
    graph->add_node(region);
    return std::int64_t(graph->nodes.size()) - 1;
}

std::uint64_t VarShapeApprox::place_initial_seeds(const std::vector<std::uint64_t>& candidates)
{
    std::vector<std::uint64_t> firsts;
    seed_components(5, firsts);

    graph->nodes.clear();
    graph->delete_all_edges();
    graph->remove_deleted();

    const std::uint64_t total = data->n_points();
    std::vector<bool> isSeed(total, false);
    std::uint64_t seeds = 0;
    for (const std::uint64_t p : firsts) {
        add_region_at_seed(p, false);
        isSeed[p] = true;
        ++seeds;
    }
    for (const std::uint64_t p : candidates) {
        if (p >= total || isSeed[p] || !data->is_available(p)) continue;
        add_region_at_seed(p, true);
        isSeed[p] = true;
        ++seeds;
    }
    if (verbose) LOG_DEBUG_STREAM(seeds << " initial seeds placed." << std::endl);
    return seeds;
}

void VarShapeApprox::seed_components(std::uint64_t minSize, std::vector<std::uint64_t>& firsts)
{
    firsts.clear();
    const std::uint64_t total = data->n_points();
    // A component holds what its first point reaches through the neighbour lists, over
    // available points not taken by an earlier component; which points those are does not
    // depend on the order of the search, so a stack serves.
    std::vector<std::uint8_t> visited(total, 0);
    std::vector<std::uint64_t> stack;
    std::vector<std::uint64_t> members;
    std::vector<std::uint32_t> scratch;
    for (std::uint64_t s = 0; s < total; ++s) {
        if (visited[s] || !data->is_available(s)) continue;
        members.clear();
        stack.assign(1, s);
        while (!stack.empty()) {
            const std::uint64_t h = stack.back();
            stack.pop_back();
            if (visited[h]) continue;
            visited[h] = 1;
            members.push_back(h);
            std::uint64_t count = 0;
            const std::uint32_t* list = data->neighbor_list(h, scratch, count);
            for (std::uint64_t i = 0; i < count; ++i) {
                const std::uint64_t n = list[i];
                if (n < total && !visited[n] && data->is_available(n)) stack.push_back(n);
            }
        }
        if (members.size() > minSize)
            firsts.push_back(s);
        else
            for (const std::uint64_t h : members) data->set_available(h, false);
    }
    if (verbose) LOG_DEBUG_STREAM("Finding connected components... done: " << firsts.size() << " components." << std::endl);
}

void VarShapeApprox::load_flood_points(bool reset)
{
    const std::uint64_t total = data->n_points();
    PointData* cloud = data->cloud();
    const std::vector<Vec3f>* positions = cloud->points();
    const std::vector<Vec3f>* normals = cloud->normals();
    const std::vector<int>* labels = cloud->labels();
    m_floodPositions = positions && positions->size() >= total;
    m_floodNormals = normals && normals->size() >= total;
    if (!reset && (!labels || labels->size() < total))
        throw std::out_of_range("VarShapeApprox::flood_labels: no labels for every point");
    // The rows are read in place only when every point has one (a missing list is reported
    // by the flood itself).
    m_floodRows = data->fixed_rows() && data->cached_rows() >= total && total < Data::kNoNeighbour
                      ? data->fixed_rows()
                      : nullptr;
    m_flood.resize(total);
    FloodPoint* out = m_flood.data();
    const Vec3f* p = m_floodPositions ? positions->data() : nullptr;
    const Vec3f* m = m_floodNormals ? normals->data() : nullptr;
    const int* l = labels ? labels->data() : nullptr;
    const Data& points = *data;
    const bool distances = data->has_distance_property();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const std::int64_t n = std::int64_t(total);
#pragma omp parallel for schedule(static, 16384)
    for (std::int64_t i = 0; i < n; ++i) {
        FloodPoint& f = out[i];
        if (p) {
            f.x = p[i][0];
            f.y = p[i][1];
            f.z = p[i][2];
        } else {
            f.x = f.y = f.z = nan;
        }
        if (m) {
            f.nx = m[i][0];
            f.ny = m[i][1];
            f.nz = m[i][2];
        } else {
            f.nx = f.ny = f.nz = nan;
        }
        const int label = reset ? -1 : l[i];
        f.label = label == -1 && !points.is_available(std::uint64_t(i)) ? kFloodUnavailable : label;
        f.distance = reset || !distances ? kNoError : points.distance(std::uint64_t(i));
    }
}

const std::uint32_t* VarShapeApprox::flood_row(std::uint64_t p, std::uint64_t& count) const
{
    const std::uint32_t* row = m_floodRows + p * Data::kRowWidth;
    count = row[Data::kRowWidth - 1];
    return row;
}

void VarShapeApprox::prefetch_row_points(std::uint64_t p) const
{
    std::uint64_t count = 0;
    const std::uint32_t* row = flood_row(p, count);
    const std::uint64_t total = m_flood.size();
    for (std::uint64_t i = 0; i < count; ++i)
        if (row[i] < total) __builtin_prefetch(&m_flood.data()[row[i]]);
}

void VarShapeApprox::prefetch_point(std::uint64_t p) const
{
    __builtin_prefetch(&m_flood.data()[p]);
    if (m_floodRows) __builtin_prefetch(m_floodRows + p * Data::kRowWidth);
}

void VarShapeApprox::FloodPoints::resize(std::size_t n)
{
    if (n > m_room) {
        m_values.reset();
        m_values.reset(new FloodPoint[n]);
        // Huge pages: the flood reads the records all over the cloud, and with small pages
        // nearly every read would also miss the address translation cache.
        advise_huge_pages(m_values.get(), n * sizeof(FloodPoint));
        m_room = n;
    }
    m_size = n;
}

void VarShapeApprox::store_flood_points()
{
    std::vector<int>* labels = data->cloud()->labels();
    if (!labels || labels->size() < m_flood.size())
        throw std::out_of_range("VarShapeApprox::flood_labels: no labels for every point");
    int* l = labels->data();
    const FloodPoint* f = m_flood.data();
    const std::int64_t n = std::int64_t(m_flood.size());
    const bool distances = data->has_distance_property();
    Data& points = *data;
#pragma omp parallel for schedule(static, 16384)
    for (std::int64_t i = 0; i < n; ++i) {
        l[i] = f[i].label == kFloodUnavailable ? -1 : f[i].label;
        if (distances) points.set_distance(std::uint64_t(i), f[i].distance);
    }
}

void VarShapeApprox::enqueue_flood(FloodQueue& queue, const FloodEntry& entry)
{
    push(queue, entry);
    peak_queue_size = std::max<std::uint64_t>(peak_queue_size, queue.size());
    m_flood[entry.point].distance = entry.error;
}

void VarShapeApprox::flood_labels(FloodQueue& queue, bool stopAtFeatures)
{
    load_flood_points(false);
    flood_points(queue, stopAtFeatures);
    store_flood_points();
}

void VarShapeApprox::flood_points(FloodQueue& queue, bool stopAtFeatures)
{
    regions.clear();
    for (const auto& node : graph->nodes) regions.push_back(node.get());
    const std::uint64_t total = m_flood.size();
    FloodPoint* points = m_flood.data();
    const bool unoriented = parameters->vsa_assume_unoriented_normals;
    const double stopError = 10.0 * parameters->vsa_max_plane_error;
    const double featureCos = parameters->vsa_feature_angle_cos;
    std::uint64_t labelled = 0;
    std::vector<std::uint32_t> scratch;
    const bool distanceMeasure = measure() == Parameters::L2;
    const PointData* cloud = data->cloud();
    // Every region's plane side by side (the regions do not change while flooding): the
    // regions' own objects lie far apart in memory.
    struct RegionPlane
    {
        Vec3d centroid, normal;
        bool direct;
    };
    std::vector<RegionPlane> planes(regions.size());
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const VSASplatRegion& region = *regions[r];
        // The plane distance of error() under L2 is written out below (the same arithmetic, the
        // positions read from the flood's copy of the region's cloud); any other case goes
        // through error().
        planes[r] = RegionPlane{region.centroid, region.normal,
                                distanceMeasure && m_floodPositions && region.cloud == cloud && usable_normal(region.normal)};
    }
    while (!queue.empty()) {
        const FloodEntry top = pop(queue);
        if (top.point >= total) throw std::out_of_range("VarShapeApprox::flood_labels: queued point past the cloud");
        FloodPoint& at = points[top.point];
        if (at.label != -1 && at.label != kFloodUnavailable) continue;
        at.label = int(top.region);
        ++labelled;
        if (verbose && labelled % 1000000 == 0)
            LOG_DEBUG_STREAM("\tFlooding: " << labelled << " / " << total << " lables set."
                      << std::endl);
        const RegionPlane& plane = planes[top.region];
        const bool direct = plane.direct;
        const Vec3d c = plane.centroid, n = plane.normal;
        std::uint64_t count = 0;
        const std::uint32_t* list = m_floodRows ? flood_row(top.point, count)
                                                : data->neighbor_list(top.point, scratch, count);
        // All neighbour lines are requested at once, and the next point's line with them.
        for (std::uint64_t i = 0; i < count; ++i)
            if (list[i] < total) __builtin_prefetch(&points[list[i]]);
        if (!queue.empty()) prefetch_point(std::min<std::uint64_t>(peek(queue).point, total - 1));
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t q = list[i];
            if (q >= total) continue;
            const FloodPoint& f = points[q];
            if (f.label != -1) continue;
            double e;
            if (direct) {
                e = std::fabs(((double(f.x) - c[0]) * n[0] + (double(f.y) - c[1]) * n[1]) + (double(f.z) - c[2]) * n[2]);
            } else {
                e = error(*regions[top.region], q);
            }
            const float queued = queue_error(e);
            if (!(queued < f.distance)) continue;
            if (stopAtFeatures) {
                if (!(e <= stopError)) continue;
                double d = (m_floodNormals ? Vec3d(f.nx, f.ny, f.nz) : data->normal(q)) | n;
                if (unoriented) d = std::fabs(d);
                if (!(d >= featureCos)) continue;
            }
            enqueue_flood(queue, FloodEntry{q, queued, top.region});
        }
        // The next point's line is mostly in the cache by now (often one of the neighbours
        // just queued); its neighbours' lines are requested while the queue is popped.
        if (m_floodRows && !queue.empty()) {
            const std::uint64_t next = peek(queue).point;
            if (next < total) prefetch_row_points(next);
            // The pops after the next take the first bucket's entries before its last one,
            // unless pushes come first: their lines are requested, and the neighbours' lines of
            // the nearest of them (their own lines were mostly requested a pop before).
            constexpr std::size_t kAheadPoints = 5, kAheadRows = 3;
            const auto& list = queue.m_buckets[queue.m_first];
            const std::size_t size = list.size();
            for (std::size_t k = 2; k <= kAheadPoints && k <= size; ++k)
                if (list[size - k].point < total) prefetch_point(list[size - k].point);
            for (std::size_t k = 2; k <= kAheadRows && k <= size; ++k)
                if (list[size - k].point < total) prefetch_row_points(list[size - k].point);
        }
    }
    if (verbose) {
        std::uint64_t conquered = 0;
        for (std::uint64_t j = 0; j < graph->nodes.size(); ++j) {
            const std::uint64_t seed = graph->nodes[j]->seed;
            if (seed >= total || points[seed].label != int(j)) ++conquered;
        }
        LOG_DEBUG_STREAM("\tFlooding: " << labelled << " / " << total << " items labeled. " << conquered
                  << " seeds conquered (stop at feature: " << (stopAtFeatures ? 1 : 0) << ")"
                  << std::endl);
    }
}

void VarShapeApprox::flood_pass(bool withEdges)
{
    // Queued points are told apart by their best error alone, so no per-point queue
    // reference is kept.
    data->request_distance_property();
    const auto start = std::chrono::steady_clock::now();
    if (verbose) LOG_DEBUG_STREAM("\tFlooding: " << graph->nodes.size() << " region nodes." << std::endl);
    const std::uint64_t total = data->n_points();
    // Every label free and every error unset; the cloud's labels follow in store_flood_points.
    load_flood_points(true);
    graph->delete_all_edges();
    graph->remove_deleted();
    peak_queue_size = 0;

    // The object's queue (empty between floods) keeps its buckets' room from flood to flood.
    FloodQueue& queue = m_queue;
    // Each region's seed entries are found on all threads and queued region by region.
    const std::int64_t nodeCount = std::int64_t(graph->nodes.size());
    std::vector<std::vector<FloodEntry>> seedEntries(static_cast<std::size_t>(nodeCount));
    std::vector<std::uint64_t> sharp(static_cast<std::size_t>(nodeCount), 0);
    const Data& points = *data;
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t j = 0; j < nodeCount; ++j) {
        const VSASplatRegion& region = *graph->nodes[j];
        std::vector<FloodEntry>& entries = seedEntries[std::size_t(j)];
        auto add = [&](std::uint64_t p) {
            entries.push_back(FloodEntry{p, queue_error(error(region, p)), std::uint32_t(j)});
        };
        for (const std::uint64_t p : region.points) {
            if (p >= total || !points.is_available(p)) continue;
            if (p == region.seed) {
                add(p);
                continue;
            }
            double c = points.normal(p) | region.normal;
            if (parameters->vsa_assume_unoriented_normals) c = std::fabs(c);
            if (c > kSharpSeedCos && region.distance_error(p) < 0.01 * parameters->vsa_max_plane_error) {
                add(p);
                ++sharp[std::size_t(j)];
            }
        }
        if (region.seed < total) add(region.seed);
    }
    std::uint64_t sharpSeeds = 0;
    for (std::int64_t j = 0; j < nodeCount; ++j) {
        sharpSeeds += sharp[std::size_t(j)];
        for (const FloodEntry& entry : seedEntries[std::size_t(j)]) enqueue_flood(queue, entry);
    }
    std::vector<std::vector<FloodEntry>>().swap(seedEntries);
    if (verbose) LOG_DEBUG_STREAM("\tFlooding: " << sharpSeeds << " sharp seeds added" << std::endl);
    flood_points(queue, true);

    FloodPoint* state = m_flood.data();
    // The border entries are found in blocks of points on all threads and queued block by
    // block, in the order of one pass over all points.
    constexpr std::int64_t kBlock = 16384;
    const std::int64_t blocks = std::int64_t((total + kBlock - 1) / kBlock);
    std::vector<std::vector<FloodEntry>> border(static_cast<std::size_t>(blocks));
#pragma omp parallel
    {
        std::vector<std::uint32_t> scratch;
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t block = 0; block < blocks; ++block) {
            std::vector<FloodEntry>& entries = border[std::size_t(block)];
            const std::uint64_t first = std::uint64_t(block) * kBlock;
            const std::uint64_t end = std::min<std::uint64_t>(first + kBlock, total);
            for (std::uint64_t p = first; p < end; ++p) {
                const int r = state[p].label;
                // Free points lose their queued error before the border entries are queued
                // (the search below reads labels only).
                if (r < 0) {
                    state[p].distance = kNoError;
                    continue;
                }
                // The data's fixed row is read in place when it has one.
                std::uint64_t count = 0;
                const std::uint32_t* list = m_floodRows ? flood_row(p, count) : points.neighbor_list(p, scratch, count);
                for (std::uint64_t i = 0; i < count; ++i) {
                    const std::uint64_t q = list[i];
                    if (q >= total || state[q].label != -1) continue;
                    entries.push_back(FloodEntry{q, queue_error(error(*graph->nodes[r], q)), std::uint32_t(r)});
                }
            }
        }
    }
    for (const std::vector<FloodEntry>& entries : border)
        for (const FloodEntry& entry : entries) enqueue_flood(queue, entry);
    std::vector<std::vector<FloodEntry>>().swap(border);
    flood_points(queue, false);
    store_flood_points();

    PointData* cloud = data->cloud();
    // Every node lists the points of its label, in point order; nodes whose seed another took
    // go, and the labels name the remaining nodes' new indices (as the graph's own collection
    // and labelling would do, on all threads).
    std::vector<int>& labels = *cloud->labels();
    collect_labelled_points(labels);
    const std::uint64_t nodeTotal = graph->nodes.size();
    std::vector<int> renumbered(nodeTotal, -1);
    int kept = 0;
    for (std::uint64_t j = 0; j < nodeTotal; ++j) {
        const std::uint64_t seed = graph->nodes[j]->seed;
        if (seed >= total || data->label(seed) != int(j))
            graph->delete_node(j);
        else
            renumbered[j] = kept++;
    }
    const int removed = graph->remove_deleted().first;
    if (verbose) LOG_DEBUG_STREAM("\tFlooding: " << removed << " conquered seeds removed." << std::endl);
    {
        const std::int64_t count = std::int64_t(labels.size());
        int* l = labels.data();
        const int* to = renumbered.data();
#pragma omp parallel for schedule(static, 16384)
        for (std::int64_t i = 0; i < count; ++i) l[i] = l[i] >= 0 && std::uint64_t(l[i]) < nodeTotal ? to[l[i]] : -1;
    }
    if (withEdges) update_region_edges();
    if (verbose)
        LOG_DEBUG_STREAM("\tFlooding: New number of seeds: " << graph->nodes.size() << " seeds. Time: "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " sec."
                  << std::endl);
}

void VarShapeApprox::collect_labelled_points(const std::vector<int>& labels)
{
    const std::uint64_t nodeCount = graph->nodes.size();
    const std::uint64_t n = labels.size();
    const std::size_t ways = std::size_t(std::max(1, omp_get_max_threads()));
    // A count per node and thread: only where that is small against the cloud.
    if (nodeCount == 0 || nodeCount * ways > n) {
        graph->collect_points_from_labels(*data->cloud());
        return;
    }
    // Each thread takes a contiguous range of points: counting, then the starts of every
    // (node, thread) in point order, then each thread writes its range's points in order.
    std::vector<std::uint64_t> counts(nodeCount * ways, 0);
    const int* l = labels.data();
    std::uint64_t* c = counts.data();
    std::vector<VSASplatRegion*> lists(nodeCount);
    for (std::uint64_t r = 0; r < nodeCount; ++r) lists[r] = graph->nodes[r].get();
    VSASplatRegion* const* nodes = lists.data();
#pragma omp parallel num_threads(int(ways))
    {
        const std::size_t threads = std::size_t(omp_get_num_threads());
        const std::size_t t = std::size_t(omp_get_thread_num());
        const std::uint64_t first = n * t / threads;
        const std::uint64_t end = n * (t + 1) / threads;
        std::uint64_t* mine = c + t * nodeCount;
        for (std::uint64_t i = first; i < end; ++i)
            if (l[i] >= 0 && std::uint64_t(l[i]) < nodeCount) ++mine[l[i]];
#pragma omp barrier
#pragma omp for schedule(dynamic, 16)
        for (std::int64_t r = 0; r < std::int64_t(nodeCount); ++r) {
            std::uint64_t at = 0;
            for (std::size_t u = 0; u < threads; ++u) {
                const std::uint64_t k = c[u * nodeCount + std::size_t(r)];
                c[u * nodeCount + std::size_t(r)] = at;
                at += k;
            }
            if (nodes[r]) {
                std::vector<std::uint64_t>().swap(nodes[r]->points);
                nodes[r]->points.resize(at);
            }
        }
        // The loop's barrier: every list is sized and every start known.
        for (std::uint64_t i = first; i < end; ++i)
            if (l[i] >= 0 && std::uint64_t(l[i]) < nodeCount && nodes[l[i]])
                nodes[l[i]]->points[mine[l[i]]++] = i;
    }
}

namespace {

// Open addressing from a label pair key (larger << 32 | smaller, never all ones) to a value.
class PairTable
{
public:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    // Room for `expected` keys without growing; every key gone.
    void reset(std::size_t expected)
    {
        std::size_t size = 64;
        while (size < 2 * expected) size *= 2;
        if (size != m_keys.size()) {
            m_keys.assign(size, kEmpty);
            m_values.resize(size);
        } else {
            clear();
        }
        m_used.clear();
        m_shift = 64 - std::countr_zero(size);
    }
    // Every key gone, the room kept (only the used slots are visited).
    void clear()
    {
        for (const std::size_t slot : m_used) m_keys[slot] = kEmpty;
        m_used.clear();
    }
    // The value of the key; `added` when it was not there yet (its value is then `value`).
    std::uint64_t& find_or_add(std::uint64_t key, std::uint64_t value, bool& added)
    {
        if (2 * (m_used.size() + 1) > m_keys.size()) grow();
        const std::size_t slot = slot_of(key);
        added = m_keys[slot] == kEmpty;
        if (added) {
            m_keys[slot] = key;
            m_values[slot] = value;
            m_used.push_back(slot);
        }
        return m_values[slot];
    }

private:
    // The key's slot, or the empty slot where it would go.
    std::size_t slot_of(std::uint64_t key) const
    {
        const std::size_t mask = m_keys.size() - 1;
        std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift);
        while (m_keys[slot] != key && m_keys[slot] != kEmpty) slot = (slot + 1) & mask;
        return slot;
    }

    void grow()
    {
        std::vector<std::uint64_t> keys;
        std::vector<std::uint64_t> values;
        std::vector<std::size_t> used;
        keys.swap(m_keys);
        values.swap(m_values);
        used.swap(m_used);
        m_keys.assign(keys.empty() ? 64 : 2 * keys.size(), kEmpty);
        m_values.resize(m_keys.size());
        m_used.reserve(used.size() + 1);
        m_shift = 64 - std::countr_zero(m_keys.size());
        for (const std::size_t old : used) {
            const std::size_t slot = slot_of(keys[old]);
            m_keys[slot] = keys[old];
            m_values[slot] = values[old];
            m_used.push_back(slot);
        }
    }

    std::vector<std::uint64_t> m_keys;
    std::vector<std::uint64_t> m_values;
    std::vector<std::size_t> m_used;
    int m_shift = 58;
};

}  // namespace

void VarShapeApprox::update_region_edges()
{
    graph->delete_all_edges();
    graph->remove_deleted();
    const std::uint64_t total = data->n_points();
    const std::uint64_t nodeCount = graph->nodes.size();
    // The label pairs of neighbouring points are gathered in blocks of points on all threads:
    // each block keeps its pairs in the order it meets them, with their counts. Joining the
    // blocks in point order then adds the edges in the order of one pass over all points.
    struct PairCount
    {
        std::uint64_t key = 0;  // larger label << 32 | smaller label
        std::uint64_t count = 0;
    };
    constexpr std::int64_t kBlock = 16384;
    const std::int64_t blocks = std::int64_t((total + kBlock - 1) / kBlock);
    std::vector<std::vector<PairCount>> found(static_cast<std::size_t>(blocks));
    const Data& points = *data;
    // The labels are read straight from the cloud when it has one for every point.
    const std::vector<int>* cloudLabels = data->cloud()->labels();
    const int* labels = cloudLabels && cloudLabels->size() >= total ? cloudLabels->data() : nullptr;
#pragma omp parallel
    {
        std::vector<std::uint32_t> scratch;
        PairTable position;
        position.reset(1024);
#pragma omp for schedule(dynamic, 1)
        for (std::int64_t block = 0; block < blocks; ++block) {
            std::vector<PairCount>& pairs = found[std::size_t(block)];
            position.clear();
            // Neighbouring pairs come in runs along a border.
            std::uint64_t lastKey = ~std::uint64_t(0);
            std::size_t last = 0;
            const std::uint64_t first = std::uint64_t(block) * kBlock;
            const std::uint64_t end = std::min<std::uint64_t>(first + kBlock, total);
            for (std::uint64_t p = first; p < end; ++p) {
                const int a = labels ? labels[p] : points.label(p);
                if (a < 0 || std::uint64_t(a) >= nodeCount) continue;
                std::uint64_t count = 0;
                const std::uint32_t* list = points.neighbor_list(p, scratch, count);
                for (std::uint64_t i = 0; i < count; ++i) {
                    const std::uint64_t q = list[i];
                    if (q >= total) continue;
                    const int b = labels ? labels[q] : points.label(q);
                    if (b < 0 || b == a || std::uint64_t(b) >= nodeCount) continue;
                    const std::uint64_t key = (std::uint64_t(std::max(a, b)) << 32) | std::uint64_t(std::min(a, b));
                    if (key != lastKey) {
                        bool added = false;
                        last = std::size_t(position.find_or_add(key, pairs.size(), added));
                        if (added) pairs.push_back(PairCount{key, 0});
                        lastKey = key;
                    }
                    ++pairs[last].count;
                }
            }
        }
    }
    std::size_t pairTotal = 0;
    for (const std::vector<PairCount>& pairs : found) pairTotal += pairs.size();
    // The graph has no edges left: the first block meeting a pair adds its edge.
    PairTable ids;
    ids.reset(pairTotal);
    auto& edges = graph->edges;
    edges.reserve(pairTotal);
    for (const std::vector<PairCount>& pairs : found)
        for (const PairCount& pair : pairs) {
            bool added = false;
            const std::uint64_t id = ids.find_or_add(pair.key, edges.size(), added);
            if (added)
                edges.emplace_back(pair.key >> 32, pair.key & 0xFFFFFFFFu, pair.count);
            else
                edges[id].count += pair.count;
        }
    std::vector<std::vector<PairCount>>().swap(found);
    // Every node's set gets its edges in ascending id order, as append_new_edge would give
    // them; the sets are filled on all threads from the ids grouped by node.
    const std::uint64_t edgeCount = edges.size();
    std::vector<std::uint64_t> starts(nodeCount + 1, 0);
    for (const VSASplatEdge& e : edges) {
        ++starts[e.first() + 1];
        ++starts[e.second() + 1];
    }
    for (std::uint64_t k = 0; k < nodeCount; ++k) starts[k + 1] += starts[k];
    std::vector<std::uint64_t> incident(2 * edgeCount);
    {
        std::vector<std::uint64_t> at(starts.begin(), starts.end() - 1);
        for (std::uint64_t id = 0; id < edgeCount; ++id) {
            incident[at[edges[id].first()]++] = id;
            incident[at[edges[id].second()]++] = id;
        }
    }
#pragma omp parallel for schedule(dynamic, 64)
    for (std::int64_t k = 0; k < std::int64_t(nodeCount); ++k) {
        std::set<std::uint64_t>& set = graph->nodes[std::size_t(k)]->edges;
        for (std::uint64_t i = starts[std::size_t(k)]; i < starts[std::size_t(k) + 1]; ++i)
            set.insert(set.end(), incident[i]);
    }
}

std::uint64_t VarShapeApprox::append_new_edge(std::uint64_t a, std::uint64_t b, std::uint64_t count)
{
    const std::uint64_t id = graph->edges.size();
    const VSASplatEdge edge(a, b, count);
    // Every id in the nodes' sets is smaller than the new one.
    auto& first = graph->nodes[edge.first()]->edges;
    first.insert(first.end(), id);
    auto& second = graph->nodes[edge.second()]->edges;
    second.insert(second.end(), id);
    graph->edges.push_back(edge);
    return id;
}

void VarShapeApprox::index_edges()
{
    m_edgeIds.clear();
    m_edgeIdsValid = graph->nodes.size() < (std::uint64_t(1) << 32);
    if (!m_edgeIdsValid) return;
    m_edgeIds.reserve(graph->edges.size() * 2);
    // The first edge of a pair is the one the graph's search finds.
    for (std::uint64_t i = 0; i < graph->edges.size(); ++i)
        m_edgeIds.emplace((graph->edges[i].first() << 32) | graph->edges[i].second(), i);
}

bool VarShapeApprox::merge_graph_nodes(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t nodeCount = graph->nodes.size();
    if (!m_edgeIdsValid || a >= nodeCount || b >= nodeCount || a == b) return graph->merge_nodes(a, b);
    auto key = [](std::uint64_t x, std::uint64_t y) { return (std::max(x, y) << 32) | std::min(x, y); };
    auto find = [&](std::uint64_t x, std::uint64_t y) {
        const auto it = m_edgeIds.find(key(x, y));
        return it == m_edgeIds.end() ? graph->edges.size() : std::size_t(it->second);
    };
    const std::uint64_t joining = find(a, b);
    if (joining >= graph->edges.size() || graph->edges[joining].deleted) return false;
    // As the graph's merge: b's live edges go, and each other neighbour n of b gets an edge
    // (n, a) unless one exists. The new edges touch neither b nor its set, which is walked
    // in place.
    for (const std::uint64_t id : graph->nodes[b]->edges) {
        if (id >= graph->edges.size() || graph->edges[id].deleted) continue;
        VSASplatEdge& e = graph->edges[id];
        if (e.first() != b && e.second() != b) {
            graph->print();
            e.deleted = true;
            continue;
        }
        const std::uint64_t n = e.other_node(b);
        e.deleted = true;
        if (n == a || find(n, a) < graph->edges.size()) continue;
        if (n >= nodeCount) {
            graph->add_edge(VSASplatEdge(n, a, 1));  // refused with the graph's warning
            continue;
        }
        m_edgeIds.emplace(key(n, a), append_new_edge(n, a, 1));
    }
    graph->delete_node(b);
    return true;
}

VarShapeApprox::InlierMoments
VarShapeApprox::inlier_moments(const VSASplatRegion& region) const
{
    InlierMoments m;
    m.forCount = region.points.size();
    const PointData* cloud = data->cloud();
    const bool arrays = cloud && cloud->points() && cloud->normals();
    const std::uint64_t limit = arrays ? std::min(cloud->points()->size(), cloud->normals()->size()) : 0;
    // One pass over the cloud's arrays when the region lies on the data's cloud and every
    // member lies within the arrays: each sum is taken in member order with the arithmetic of
    // distance_error, position and normal, so the moments are bit for bit those of the two
    // passes below.
    if (arrays && region.cloud == cloud &&
        std::all_of(region.points.begin(), region.points.end(), [limit](std::uint64_t h) { return h < limit; })) {
        const Vec3f* points = cloud->points()->data();
        const Vec3f* normals = cloud->normals()->data();
        const double c0 = region.centroid[0], c1 = region.centroid[1], c2 = region.centroid[2];
        const double n0 = region.normal[0], n1 = region.normal[1], n2 = region.normal[2];
        const double tolerance = parameters->vsa_max_plane_error;
        m.reference = region.centroid;
        const double r0 = m.reference[0], r1 = m.reference[1], r2 = m.reference[2];
        const bool sums = std::isfinite(r0) && std::isfinite(r1) && std::isfinite(r2);
        CovarianceAccumulator acc;
        MemberSums sums_of;
        for (const std::uint64_t h : region.points) {
            const Vec3f& p = points[h];
            const Vec3f& q = normals[h];
            const double px = p[0], py = p[1], pz = p[2];
            const double a = q[0], b = q[1], c = q[2];
            const double e = std::fabs(((px - c0) * n0 + (py - c1) * n1) + (pz - c2) * n2);
            if (e <= tolerance) {
                acc.add_point(Vec3d(px, py, pz));
                m.normalSum += Vec3d(a, b, c);
            }
            if (!sums) continue;
            sums_of.add(px - r0, py - r1, pz - r2, a, b, c);
        }
        m.n = acc.count;
        m.mean = acc.mean();
        for (int i = 0; i < 9; ++i) m.scatter[i] = acc.scatter[i];
        if (sums) sums_of.store(m);
        return m;
    }
    return inlier_moments_plain(region);
}

VarShapeApprox::InlierMoments
VarShapeApprox::inlier_moments_plain(const VSASplatRegion& region) const
{
    InlierMoments m;
    m.forCount = region.points.size();
    CovarianceAccumulator acc;
    for (const std::uint64_t p : region.points) {
        if (!(region.distance_error(p) <= parameters->vsa_max_plane_error)) continue;
        acc.add_point(data->position(p));
        m.normalSum += data->normal(p);
    }
    m.n = acc.count;
    m.mean = acc.mean();
    for (int i = 0; i < 9; ++i) m.scatter[i] = acc.scatter[i];

    const PointData* cloud = data->cloud();
    if (!cloud || !cloud->points() || !cloud->normals()) return m;
    const Vec3f* points = cloud->points()->data();
    const Vec3f* normals = cloud->normals()->data();
    const std::uint64_t limit = std::min(cloud->points()->size(), cloud->normals()->size());
    m.reference = region.centroid;
    const double r0 = m.reference[0], r1 = m.reference[1], r2 = m.reference[2];
    if (!(std::isfinite(r0) && std::isfinite(r1) && std::isfinite(r2))) return m;
    MemberSums sums;
    for (const std::uint64_t h : region.points) {
        if (h >= limit) return m;
        const Vec3f& p = points[h];
        const Vec3f& q = normals[h];
        sums.add(double(p[0]) - r0, double(p[1]) - r1, double(p[2]) - r2, q[0], q[1], q[2]);
    }
    sums.store(m);
    return m;
}

namespace {

// n^T P n for a symmetric matrix given as xx, yy, zz, xy, xz, yz.
double quadratic_form(const std::array<double, 6>& P, const Vec3d& n)
{
    return P[0] * n[0] * n[0] + P[1] * n[1] * n[1] + P[2] * n[2] * n[2] +
           2.0 * (P[3] * n[0] * n[1] + P[4] * n[0] * n[2] + P[5] * n[1] * n[2]);
}

}  // namespace

// Markov's inequality on the members' errors against the plane: a member counts as an outlier
// only when its error e exceeds the tolerance t, so the outliers' weight sum of (1 + e) is at
// most E2 (1 / t^2 + 1 / t) with E2 the sum of squared distances (L2), or at most E (1 / t + 1)
// with E the sum of normal errors (L21); every weight is at least 1, so the total is at least
// the member count. E2 and E follow from the member sums: sum ((p - r) . n + (r - c) . n)^2,
// and n - sum(m) . n (oriented) or at most n - n^T (sum m m^T) n (unoriented, as
// 1 - |d| <= 1 - d^2 for |d| <= 1). The pass over the members (both_weights) sums the same
// weights in floating point; its rounding, that of the sums here and normals a little longer
// than 1 are covered by the slack terms, many times over. A member with an unusable normal
// makes the pass's L21 total NaN, which never exceeds a limit; here its normal counts with its
// length below 1 and only makes E larger.
bool VarShapeApprox::surely_within_merge_limits(const Vec3d& c, const Vec3d& n, const InlierMoments& a,
                                                             const InlierMoments& b) const
{
    if (!a.sumsUsable || !b.sumsUsable) return false;
    const std::uint64_t count = a.forCount + b.forCount;
    // The rounding slack below holds for sums of up to that many terms.
    if (count == 0 || count > 50000000) return false;
    const double tolerance2 = parameters->vsa_max_plane_error;
    const double tolerance21 = 1.0 - parameters->vsa_max_normal_error_cos;
    if (!(tolerance2 > 0.0) || !(tolerance21 > 0.0)) return false;
    const double N = double(count);
    double E2 = 0.0, magnitude = 0.0, E = 0.0;
    const bool unoriented = parameters->vsa_assume_unoriented_normals;
    for (const InlierMoments* m : {&a, &b}) {
        const double k = double(m->forCount);
        const Vec3d offset = m->reference - c;
        const double d = offset | n;
        E2 += quadratic_form(m->offsetProducts, n) + 2.0 * d * (m->offsetSum | n) + k * d * d;
        magnitude += m->offsetLength2 + k * (offset | offset);
        if (unoriented) {
            E += k - quadratic_form(m->normalProducts, n);
        } else {
            E += k - (m->memberNormalSum | n);
        }
    }
    const double nLength2 = n | n;
    if (!std::isfinite(E2) || !std::isfinite(E) || !std::isfinite(magnitude) || !(nLength2 < 1.000001)) return false;
    // A sum of N terms is off by at most N u times the sum of their magnitudes; the products'
    // magnitudes are bounded by `magnitude`.
    const double slack = 16.0 * N * std::numeric_limits<double>::epsilon() + 1e-12;
    E2 = std::max(E2, 0.0) * (1.0 + 1e-6) + slack * magnitude * std::max(1.0, nLength2);
    E = std::max(E, 0.0) * (1.0 + 1e-6) + 1e-5 * N;
    const double t2 = tolerance2 * (1.0 - 1e-6);
    const double t21 = tolerance21 * (1.0 - 1e-6);
    const double portion2 = E2 * (1.0 / (t2 * t2) + 1.0 / t2) / N * (1.0 + 1e-6);
    const double portion21 = E * (1.0 / t21 + 1.0) / (N * (1.0 - 1e-5)) * (1.0 + 1e-6);
    return portion2 < 0.5 * parameters->vsa_max_allowed_outlier_portion_l2 &&
           portion21 < 0.5 * parameters->vsa_max_allowed_outlier_portion_l21;
}

VarShapeApprox::InlierMoments VarShapeApprox::cached_moments(std::uint64_t node) const
{
    const VSASplatRegion& region = *graph->nodes[node];
    if (node < m_moments.size() && m_moments[node].forCount == region.points.size()) return m_moments[node];
    return inlier_moments(region);
}

bool VarShapeApprox::compute_merge_candidate(std::uint64_t edge, MergeCandidate& out) const
{
    const auto& e = graph->edges[edge];
    const VSASplatRegion& A = *graph->nodes[e.first()];
    const VSASplatRegion& B = *graph->nodes[e.second()];
    out = MergeCandidate{std::int64_t(edge), A.points.size(), B.points.size(), std::numeric_limits<double>::max(),
                         false};
    double c = A.normal | B.normal;
    if (parameters->vsa_assume_unoriented_normals) c = std::fabs(c);
    // NaN (a zero or broken normal) never passes.
    if (!(c >= parameters->vsa_feature_angle_cos)) return false;

    // The plane through both regions' inliers, from their moments combined.
    const InlierMoments a = cached_moments(e.first());
    const InlierMoments b = cached_moments(e.second());
    const std::uint64_t n = a.n + b.n;
    if (n <= 2) return false;
    VSASplatRegion joint(data->cloud());
    {
        const double fa = double(a.n), fb = double(b.n), fn = double(n);
        const Vec3d delta = b.mean - a.mean;
        const Vec3d mean = a.mean + delta * (fb / fn);
        Eigen::Matrix3d cov;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                cov(r, c) = (a.scatter[3 * c + r] + b.scatter[3 * c + r] + delta[r] * delta[c] * fa * fb / fn) /
                            (fn - 1.0);
        Vec3d normal;
        if (!plane_from_point_covariance_matrix(cov, normal, 1.0, 0.0)) return false;
        const Vec3d normalSum = a.normalSum + b.normalSum;
        if (normalSum.norm() > 0.001 && (normalSum | normal) < 0.0) normal = -normal;
        joint.centroid = mean;
        joint.normal = normal;
    }
    // Outlier portions of the joint plane over all members of both regions; a pass over the
    // members only when their sums cannot settle it.
    if (!surely_within_merge_limits(joint.centroid, joint.normal, a, b)) {
        BothWeights w;
        if (both_weights(joint, *parameters, {&A.points, &B.points}, w)) {
            if (w.outliers[1] / w.total[1] > 0.5 * parameters->vsa_max_allowed_outlier_portion_l21) return false;
            if (w.outliers[0] / w.total[0] > 0.5 * parameters->vsa_max_allowed_outlier_portion_l2) return false;
        } else {
            auto joint_portion = [&](DistType measure) {
                double outliers = 0.0;
                double total = 0.0;
                add_weights(joint, measure, A.points, outliers, total);
                add_weights(joint, measure, B.points, outliers, total);
                return outliers / total;
            };
            if (joint_portion(Parameters::L21) > 0.5 * parameters->vsa_max_allowed_outlier_portion_l21) return false;
            if (joint_portion(Parameters::L2) > 0.5 * parameters->vsa_max_allowed_outlier_portion_l2) return false;
        }
    }

    // Contact through the neighbour lists, which need not be symmetric.
    const bool firstSmaller = A.points.size() < B.points.size();
    const int labelM = int(firstSmaller ? e.first() : e.second());
    const int labelO = int(firstSmaller ? e.second() : e.first());
    const VSASplatRegion& M = firstSmaller ? A : B;
    const VSASplatRegion& O = firstSmaller ? B : A;
    const std::uint64_t total = data->n_points();
    std::vector<std::uint32_t> scratch;
    // The labels straight from the cloud when it has one for every point.
    const std::vector<int>* cloudLabels = data->cloud()->labels();
    const int* labels = cloudLabels && cloudLabels->size() >= total ? cloudLabels->data() : nullptr;
    auto first_neighbour_labelled = [&](std::uint64_t p, int label) -> std::int64_t {
        std::uint64_t count = 0;
        const std::uint32_t* list = data->neighbor_list(p, scratch, count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t q = list[i];
            if (q < total && (labels ? labels[q] : data->label(q)) == label) return std::int64_t(q);
        }
        return -1;
    };
    std::int64_t q = -1;
    for (const std::uint64_t p : M.points)
        if ((q = first_neighbour_labelled(p, labelO)) >= 0) break;
    if (q < 0) return false;
    if (first_neighbour_labelled(std::uint64_t(q), labelM) < 0) {
        bool reached = false;
        for (const std::uint64_t p : O.points)
            if (first_neighbour_labelled(p, labelM) >= 0) {
                reached = true;
                break;
            }
        if (!reached) return false;
    }
    out.error = (1.0 - c) / double(std::min<std::uint64_t>(n + 1, 100000));
    out.valid = true;
    return true;
}

void VarShapeApprox::try_collapse(CollapseTrial& trial)
{
    VSASplatRegion& node = *graph->nodes[trial.kept];
    trial.before = node.points.size();
    trial.centroid = node.centroid;
    trial.normal = node.normal;
    trial.seed = node.seed;
    trial.merged = node.merged;
    const std::vector<std::uint64_t>& added = graph->nodes[trial.absorbed]->points;
    node.points.insert(node.points.end(), added.begin(), added.end());
    VSASplatRegion::FitSums& sums = m_fits[trial.kept];
    if (sums.count != trial.before) sums = VSASplatRegion::FitSums{};
    trial.sums = sums;
    trial.pending = true;
    // A failure is raised when the walk reaches the pair, where collapse_edge would raise it.
    try {
        trial.fitted = node.refit_members_continued(sums) &&
                       node.choose_seed(measure() == Parameters::L21, parameters->vsa_assume_unoriented_normals);
    } catch (...) {
        trial.failure = std::current_exception();
    }
}

bool VarShapeApprox::finish_collapse(CollapseTrial& trial)
{
    VSASplatRegion& node = *graph->nodes[trial.kept];
    if (trial.failure) {
        trial.pending = false;
        std::rethrow_exception(std::exchange(trial.failure, nullptr));
    }
    if (trial.fitted) {
        if (merge_graph_nodes(trial.kept, trial.absorbed)) {
            node.merged = true;
            trial.pending = false;
            return true;
        }
        LOG_WARNING_STREAM("Unable to collapse edge: " << trial.kept << ", " << trial.absorbed << std::endl);
    }
    undo_collapse(trial);
    return false;
}

void VarShapeApprox::undo_collapse(CollapseTrial& trial)
{
    VSASplatRegion& node = *graph->nodes[trial.kept];
    m_fits[trial.kept] = trial.sums;
    node.points.resize(trial.before);
    node.centroid = trial.centroid;
    node.normal = trial.normal;
    node.seed = trial.seed;
    node.merged = trial.merged;
    trial.pending = false;
}

bool VarShapeApprox::collapse_edge(std::uint64_t kept, std::uint64_t absorbed)
{
    VSASplatRegion& node = *graph->nodes[kept];
    // What a failed collapse puts back (the fit and the seed choice touch nothing else).
    const std::size_t before = node.points.size();
    const Vec3d centroid = node.centroid, normal = node.normal;
    const std::uint64_t seed = node.seed;
    const bool merged = node.merged;
    const std::vector<std::uint64_t>& added = graph->nodes[absorbed]->points;
    node.points.insert(node.points.end(), added.begin(), added.end());
    const bool unoriented = parameters->vsa_assume_unoriented_normals;
    // While merging, the fit goes on from the sums of the node's last fit when those cover
    // its list up to the appended points (the list only grows within the merge passes).
    VSASplatRegion::FitSums fresh;
    VSASplatRegion::FitSums* sums = kept < m_fits.size() ? &m_fits[kept] : &fresh;
    if (sums->count != before) *sums = VSASplatRegion::FitSums{};
    const VSASplatRegion::FitSums previous = *sums;
    if (node.refit_members_continued(*sums) && node.choose_seed(measure() == Parameters::L21, unoriented)) {
        if (merge_graph_nodes(kept, absorbed)) {
            for (std::uint64_t i = before; i < node.points.size(); ++i) data->set_label(node.points[i], int(kept));
            node.merged = true;
            return true;
        }
        LOG_WARNING_STREAM("Unable to collapse edge: " << kept << ", " << absorbed << std::endl);
    }
    *sums = previous;
    node.points.resize(before);
    node.centroid = centroid;
    node.normal = normal;
    node.seed = seed;
    node.merged = merged;
    return false;
}

int VarShapeApprox::merge_regions()
{
    using Clock = std::chrono::steady_clock;
    CallStatistics stats;
    const std::size_t totalTimer = stats.add("Total");
    const std::size_t errorTimer = stats.add("Comput merge errors");
    const std::size_t mergeTimer = stats.add("Merge regions");
    stats.start(totalTimer);
    update_region_edges();
    // Node ids past 32 bits do not fit the pair keys: the graph searches its sets then. The
    // lookup lasts while the passes run, however they end.
    struct EdgeIdsReset
    {
        VarShapeApprox& owner;
        ~EdgeIdsReset()
        {
            owner.m_edgeIds.clear();
            owner.m_edgeIdsValid = false;
        }
    } edgeIdsReset{*this};
    index_edges();
    m_moments.clear();
    m_fits.assign(graph->nodes.size(), VSASplatRegion::FitSums{});
    std::vector<MergeCandidate> cache;
    std::uint64_t reference = 0;
    int pass = 0;
    for (;; ++pass) {
        for (auto& node : graph->nodes) node->merged = false;
        // Ordered by (error, edge) so that candidates of equal error are all queued.
        std::vector<std::pair<double, std::uint64_t>> queue;
        const std::int64_t edgeCount = std::int64_t(graph->edges.size());
        cache.resize(edgeCount);
        const auto start = Clock::now();
        stats.start(errorTimer);
        // Each region's inlier moments once a pass, not once per edge; kept while its member
        // count is unchanged (its plane changes only with its members).
        const std::int64_t nodeCount = std::int64_t(graph->nodes.size());
        m_moments.resize(std::size_t(nodeCount));
#pragma omp parallel for schedule(dynamic, 16)
        for (std::int64_t k = 0; k < nodeCount; ++k) {
            const VSASplatRegion& region = *graph->nodes[k];
            if (!region.deleted && m_moments[k].forCount != region.points.size()) m_moments[k] = inlier_moments(region);
        }
#pragma omp parallel for schedule(dynamic, 1)
        for (std::int64_t i = 0; i < edgeCount; ++i) {
            const auto& e = graph->edges[i];
            if (e.deleted) continue;
            MergeCandidate& entry = cache[i];
            if (entry.edge != -1 && entry.countFirst == graph->nodes[e.first()]->points.size() &&
                entry.countSecond == graph->nodes[e.second()]->points.size())
                continue;
            entry = MergeCandidate{};
            compute_merge_candidate(std::uint64_t(i), entry);
        }
        stats.stop(errorTimer);
        for (std::int64_t i = 0; i < edgeCount; ++i)
            if (!graph->edges[i].deleted && cache[i].valid) queue.emplace_back(cache[i].error, std::uint64_t(i));
        std::sort(queue.begin(), queue.end());
        const auto initDone = Clock::now();
        const std::uint64_t queued = queue.size();
        if (pass == 0) reference = queued;
        std::uint64_t merges = 0;
        stats.start(mergeTimer);
        // The pass takes the candidates in order and merges those whose regions are both still
        // untouched. Assuming every merge succeeds, which regions pair up is known beforehand;
        // those pairs are fitted on all threads (every region is in one pair at most), and the
        // walk below keeps a prepared fit when it reaches its pair with both regions as they
        // were. A pair the walk does not reach so is put back as it was.
        std::vector<CollapseTrial> trials;
        std::vector<std::int64_t> trialOf(graph->nodes.size(), -1);
        for (const auto& [cost, id] : queue) {
            const auto& e = graph->edges[id];
            const std::uint64_t a = e.first();
            const std::uint64_t b = e.second();
            if (e.deleted || graph->nodes[a]->deleted || graph->nodes[b]->deleted || graph->nodes[a]->merged ||
                graph->nodes[b]->merged || trialOf[a] >= 0 || trialOf[b] >= 0 || a == b)
                continue;
            trialOf[a] = trialOf[b] = std::int64_t(trials.size());
            CollapseTrial trial;
            trial.kept = a;
            trial.absorbed = b;
            trials.push_back(trial);
        }
        if (m_fits.size() < graph->nodes.size()) m_fits.resize(graph->nodes.size());
#pragma omp parallel for schedule(dynamic, 1)
        for (std::int64_t t = 0; t < std::int64_t(trials.size()); ++t) try_collapse(trials[std::size_t(t)]);
        std::vector<std::size_t> relabel;  // the trials finished by the walk
        for (const auto& [cost, id] : queue) {
            const auto& e = graph->edges[id];
            const std::uint64_t a = e.first();
            const std::uint64_t b = e.second();
            if (e.deleted || graph->nodes[a]->deleted || graph->nodes[b]->deleted || graph->nodes[a]->merged ||
                graph->nodes[b]->merged)
                continue;
            const std::int64_t t = trialOf[a];
            if (t >= 0 && trials[std::size_t(t)].pending && trials[std::size_t(t)].kept == a &&
                trials[std::size_t(t)].absorbed == b) {
                if (finish_collapse(trials[std::size_t(t)])) {
                    ++merges;
                    relabel.push_back(std::size_t(t));
                }
                continue;
            }
            for (const std::uint64_t node : {a, b})
                if (trialOf[node] >= 0 && trials[std::size_t(trialOf[node])].pending)
                    undo_collapse(trials[std::size_t(trialOf[node])]);
            if (collapse_edge(a, b)) ++merges;
        }
        for (CollapseTrial& trial : trials)
            if (trial.pending) undo_collapse(trial);
        // The points the finished trials' kept nodes took over get their labels on all threads
        // (nothing in the walk reads labels, and each point is taken over once a pass).
        {
            std::vector<int>* labels = data->cloud()->labels();
            const std::uint64_t labelCount = labels ? labels->size() : 0;
            int* l = labels ? labels->data() : nullptr;
            bool past = false;
#pragma omp parallel for schedule(dynamic, 1) reduction(|| : past)
            for (std::int64_t i = 0; i < std::int64_t(relabel.size()); ++i) {
                const CollapseTrial& trial = trials[relabel[std::size_t(i)]];
                const std::vector<std::uint64_t>& points = graph->nodes[trial.kept]->points;
                for (std::size_t k = trial.before; k < points.size(); ++k) {
                    if (points[k] < labelCount)
                        l[points[k]] = int(trial.kept);
                    else
                        past = true;
                }
            }
            if (past) throw std::out_of_range("VarShapeApprox::merge_regions: merged point without a label");
        }
        stats.stop(mergeTimer);
        const auto graphDone = Clock::now();
        const double ratio = reference ? double(merges) / double(reference) : 0.0;
        if (verbose)
            LOG_DEBUG_STREAM("\tMerging regions in iteration " << pass << ": " << queued << " candidates -> " << merges
                      << " merged. ratio to iteration 0: " << ratio << " graph edges: " << graph->edges.size()
                      << " time init: " << std::chrono::duration<double, std::milli>(initDone - start).count()
                      << " time graph: " << std::chrono::duration<double, std::milli>(graphDone - initDone).count()
                      << std::endl);
        if (pass + 1 >= 75 || !(ratio > 0.005)) break;
    }
    graph->delete_all_edges();
    graph->remove_deleted();
    m_moments.clear();
    std::vector<VSASplatRegion::FitSums>().swap(m_fits);
    stats.stop(totalTimer);
    if (verbose) {
        LOG_DEBUG_STREAM("\tMerging regions after" << std::endl);
        stats.print_all();
    }
    return pass + 1;
}

std::uint64_t VarShapeApprox::place_grid_seeds()
{
    const double edge = parameters->vsa_initial_seed_distance;
    std::vector<std::uint64_t> candidates;
    PointData* cloud = data->cloud();
    if (edge > 0.0 && cloud && cloud->points()) {
        std::vector<std::int32_t> representatives;
        selectRepresentativeIndicesPerCell(*cloud, edge, representatives, false);
        // The representatives come in hash-table order; cube order makes the seeds, and so
        // the node numbering, the same in every run.
        std::vector<std::pair<std::array<int, 3>, std::uint64_t>> keyed;
        keyed.reserve(representatives.size());
        for (const std::int32_t p : representatives) {
            Vec3i key;
            if (!cell_key((*cloud->points())[p], float(edge), key)) continue;
            keyed.push_back({{key[0], key[1], key[2]}, std::uint64_t(p)});
        }
        std::sort(keyed.begin(), keyed.end());
        candidates.reserve(keyed.size());
        for (const auto& entry : keyed) candidates.push_back(entry.second);
    }
    return place_initial_seeds(candidates);
}

void VarShapeApprox::debug_output(std::uint32_t iteration, const std::string& suffix, bool due)
{
    if (!debug_writer || !due) return;
    if (debug_writer->writeDebugCloud(iteration, suffix)) {
        if (verbose) LOG_DEBUG_STREAM("\tDebug cloud written" << std::endl);
    } else {
        LOG_WARNING_STREAM("[WARNING] Could not write debug outputs..." << std::endl);
    }
}

std::int64_t VarShapeApprox::worst_point(const VSASplatRegion& region, DistType measure) const
{
    std::int64_t worst = -1;
    double largest = 0.0;
    const std::uint64_t total = data->n_points();
    for (const std::uint64_t p : region.points) {
        if (p == region.seed || p >= total || !data->is_available(p)) continue;
        const double e = std::fabs(error(region, p, measure));
        if (e > largest) {
            largest = e;
            worst = std::int64_t(p);
        }
    }
    return worst;
}

void VarShapeApprox::append_regions(RegionList& regions)
{
    for (auto& region : regions) graph->add_node(region);
    regions.clear();
    graph->remove_deleted();
}

void VarShapeApprox::split_candidates_by_error(std::set<std::uint64_t>& out)
{
    out.clear();
    const DistType measure = parameters->vsa_dist_type;
    // Every region is judged on its own, on all threads.
    const std::int64_t count = std::int64_t(graph->nodes.size());
    std::vector<std::uint8_t> chosen(std::size_t(count), 0);
    std::exception_ptr failure;
    // The first failure of the team; a plain mutex, as in advance_progress.
    std::mutex failureMutex;
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t k = 0; k < count; ++k) {
        try {
            const VSASplatRegion& region = *graph->nodes[std::size_t(k)];
            if (region.points.empty() || region.merged || region.is_small()) continue;
            if (region.extent_area() < parameters->vsa_min_region_area) continue;
            double worst = 0.0;
            for (const std::uint64_t p : region.points) {
                const double e = error(region, p, measure);
                if (e > worst) worst = e;
            }
            if (!is_within_tolerance(worst, measure, *parameters)) chosen[std::size_t(k)] = 1;
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    for (std::int64_t k = 0; k < count; ++k)
        if (chosen[std::size_t(k)]) out.insert(std::uint64_t(k));
}

void VarShapeApprox::split_by_normal_clusters(std::uint64_t node, RegionList& out)
{
    normal_cluster_regions(m_sphereBins, node, out);
    graph->delete_node(node);
}

void VarShapeApprox::normal_cluster_regions(SphereBins& bins, std::uint64_t node, RegionList& out) const
{
    const VSASplatRegion& region = *graph->nodes[node];
    const double feature = parameters->vsa_feature_angle * kPi / 180.0;
    const bool unoriented = parameters->vsa_assume_unoriented_normals;
    const std::uint64_t total = data->n_points();
    bins.reset_counts();
    for (const std::uint64_t p : region.points)
        if (p < total) bins.visit_neighbours(data->normal(p), feature / 5.0, 1.0);
    std::vector<Vec3d> peaks;
    bins.find_peaks(peaks, 0.6, feature);

    RegionList clusters;
    for (const Vec3d& direction : peaks) {
        auto cluster = std::make_shared<VSASplatRegion>(data->cloud());
        cluster->normal = direction;
        clusters.push_back(cluster);
    }
    for (const std::uint64_t p : region.points) {
        if (p >= total || !data->is_available(p)) continue;
        const Vec3d n = data->normal(p);
        double best = -1.0;
        std::int64_t chosen = -1;
        for (std::size_t c = 0; c < peaks.size(); ++c) {
            const double d = n | peaks[c];
            if (d > best) {
                best = d;
                chosen = std::int64_t(c);
            }
        }
        if (chosen >= 0) clusters[chosen]->points.push_back(p);
    }
    int appended = 0;
    for (auto& cluster : clusters) {
        if (cluster->refit_members() && cluster->choose_seed(measure() == Parameters::L21, unoriented)) {
            out.push_back(cluster);
            ++appended;
        }
    }
    if (appended == 1) {
        const std::int64_t worst = worst_point(region, measure());
        if (worst >= 0) {
            auto seeded = std::make_shared<VSASplatRegion>(data->cloud());
            seeded->seed = std::uint64_t(worst);
            seeded->centroid = data->position(std::uint64_t(worst));
            seeded->normal = data->normal(std::uint64_t(worst));
            out.push_back(seeded);
        }
    }
}

void VarShapeApprox::split_by_max_distance(std::uint64_t node, RegionList& out)
{
    const std::int64_t worst = worst_point(*graph->nodes[node], parameters->vsa_dist_type);
    if (worst < 0) return;
    auto seeded = std::make_shared<VSASplatRegion>(data->cloud());
    seeded->seed = std::uint64_t(worst);
    seeded->centroid = data->position(std::uint64_t(worst));
    seeded->normal = data->normal(std::uint64_t(worst));
    out.push_back(seeded);
}

void VarShapeApprox::split_opposite(std::uint64_t node, RegionList& out)
{
    const VSASplatRegion& region = *graph->nodes[node];
    const std::uint64_t n = region.points.size();
    const std::uint64_t total = data->n_points();
    auto front = std::make_shared<VSASplatRegion>(data->cloud());
    auto back = std::make_shared<VSASplatRegion>(data->cloud());
    for (const std::uint64_t p : region.points) {
        if (p >= total || !data->is_available(p)) continue;
        const double d = std::clamp(data->normal(p) | region.normal, -1.0, 1.0);
        const float angle = std::acos(float(d)) * float(180.0 / kPi);
        (angle > 135.0f ? back : front)->points.push_back(p);
    }
    // Exactly 1 % on a side is enough.
    if (double(front->points.size()) < 0.01 * double(n) || double(back->points.size()) < 0.01 * double(n)) return;
    if (front->is_small() || back->is_small()) return;
    const bool l21 = measure() == Parameters::L21;
    const bool unoriented = parameters->vsa_assume_unoriented_normals;
    for (auto* side : {front.get(), back.get()}) {
        if (!side->refit_members() || !side->choose_seed(l21, unoriented)) return;
    }
    graph->delete_node(node);
    out.push_back(front);
    out.push_back(back);
}

void VarShapeApprox::remove_empty_nodes(bool removeSmall, bool checkOutliers, bool splitOutliers)
{
    const bool l21 = measure() == Parameters::L21;
    const bool unoriented = parameters->vsa_assume_unoriented_normals;
    const std::uint64_t count = graph->nodes.size();
    // Every region is refitted on its own, on all threads, largest first; the split-off
    // outlier regions are appended in node order afterwards.
    RegionList split(count);
    std::vector<std::uint8_t> touched(count, 0);
    std::vector<std::uint64_t> order(count);
    for (std::uint64_t k = 0; k < count; ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [this](std::uint64_t a, std::uint64_t b) {
        return graph->nodes[a]->points.size() > graph->nodes[b]->points.size();
    });
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t j = 0; j < std::int64_t(count); ++j) {
        const std::uint64_t k = order[std::size_t(j)];
        VSASplatRegion& region = *graph->nodes[k];
        const bool flagged = checkOutliers && too_many_outliers(region, 1.0);
        std::vector<std::uint64_t> all;
        std::vector<std::uint64_t> outliers;
        if (flagged) {
            touched[k] = 1;
            std::vector<std::uint64_t> inliers;
            for (const std::uint64_t p : region.points)
                (is_within_tolerance(error(region, p), measure(), *parameters) ? inliers : outliers).push_back(p);
            all = std::move(region.points);
            region.points = std::move(inliers);
        }
        if (!region.refit_members() || !region.choose_seed(l21, unoriented)) {
            region.points.clear();
            touched[k] = 1;
            continue;
        }
        if (!flagged) continue;
        bool splitOff = false;
        if (splitOutliers) {
            auto outlierRegion = std::make_shared<VSASplatRegion>(data->cloud());
            outlierRegion->centroid = region.centroid;
            outlierRegion->normal = region.normal;
            outlierRegion->points = std::move(outliers);
            if (outlierRegion->refit_members() && outlierRegion->choose_seed(l21, unoriented)) {
                split[k] = std::move(outlierRegion);
                splitOff = true;
            }
        }
        if (!splitOff) region.points = std::move(all);
    }
    bool changed = std::find(touched.begin(), touched.end(), std::uint8_t(1)) != touched.end();
    RegionList added;
    for (auto& region : split)
        if (region) added.push_back(std::move(region));
    if (removeSmall) {
        std::uint64_t small = 0;
        for (std::uint64_t k = 0; k < graph->nodes.size(); ++k)
            if (graph->nodes[k]->points.size() < 3) {
                graph->delete_node(k);
                ++small;
            }
        const int removed = graph->remove_deleted().first;
        if (removed > 0) changed = true;
        if (verbose) LOG_DEBUG_STREAM("\t" << removed << " empty nodes removed." << std::endl);
    }
    if (!added.empty()) {
        for (auto& region : added) graph->add_node(region);
        graph->assign_labels(*data->cloud());
    } else if (changed) {
        graph->assign_labels(*data->cloud());
    }
    if (verbose) LOG_DEBUG_STREAM("\tNumber of nodes: " << graph->nodes.size() << std::endl);
}

void VarShapeApprox::advance_progress(ProgressBase& sink, bool countPoints)
{
    const std::uint64_t step = countPoints ? data->n_points() : 1;
    // A plain mutex, not an OpenMP critical: the region job calls this on its own thread, which
    // OpenMP did not start, and LLVM's runtime under its race checker stops inside a critical.
    static std::mutex progressMutex;
    const std::lock_guard<std::mutex> lock(progressMutex);
    sink.advance(step);
}

void VarShapeApprox::run(bool countPoints)
{
    const std::uint32_t iterations = parameters->vsa_max_iter;
    const std::uint32_t interval = parameters->vsa_teleport_intervals;
    ProgressBase local;
    ProgressBase* sink = progress;
    if (!sink) {
        local.start(iterations, 1, "Variational Shape Approximation");
        sink = &local;
    }
    if (debug_writer) {
        if (debug_writer->writeSeedCloud()) {
            if (verbose) LOG_DEBUG_STREAM("\tDebug cloud written" << std::endl);
        } else {
            LOG_WARNING_STREAM("[WARNING] Could not write debug outputs..." << std::endl);
        }
    }
    // The edges of a flood here are dropped unread by the next flood or merge; only the
    // debug writer's drawings show them.
    const bool floodEdges = debug_writer != nullptr;
    for (std::uint32_t j = 0; j < iterations; ++j) {
        const bool due = debug_writer && debug_writer->is_due(j);
        if (verbose) LOG_DEBUG_STREAM("Iter: " << j << std::endl);
        flood_pass(floodEdges);
        debug_output(j, "_1_af", due);
        remove_empty_nodes(true, true, true);
        debug_output(j, "_2_ar", due);
        // An interval of 0 never teleports.
        if (j > 0 && interval > 0 && j % interval == 0) {
            merge_regions();
            debug_output(j, "_3_am", due);
            if (parameters->vsa_split_type != Parameters::NoSplit) {
                std::set<std::uint64_t> candidates;
                if (parameters->vsa_use_outlier_portion_as_split_criterion) {
                    for (std::uint64_t k = 0; k < graph->nodes.size(); ++k) {
                        const VSASplatRegion& region = *graph->nodes[k];
                        if (region.points.empty() || region.is_small() ||
                            region.extent_area() < parameters->vsa_min_region_area)
                            continue;
                        if (too_many_outliers(region, 1.5)) candidates.insert(k);
                    }
                } else {
                    split_candidates_by_error(candidates);
                }
                RegionList added;
                added.reserve(graph->nodes.size());
                // The candidates are split on all threads (each with its own normal histogram),
                // their new regions added and the split nodes deleted in candidate order.
                const std::vector<std::uint64_t> order(candidates.begin(), candidates.end());
                const std::int64_t count = std::int64_t(order.size());
                std::vector<RegionList> pieces(order.size());
                std::exception_ptr failure;
                std::mutex failureMutex;  // as in advance_progress
                const bool clusters = parameters->vsa_split_type == Parameters::ByNormalClusters;
                const bool farthest = parameters->vsa_split_type == Parameters::ByMaxDistance;
                if (verbose) LOG_DEBUG_STREAM("\tSplitting regions: 0 / " << candidates.size() << std::endl);
#pragma omp parallel
                {
                    SphereBins bins = m_sphereBins;
#pragma omp for schedule(dynamic, 1)
                    for (std::int64_t i = 0; i < count; ++i) {
                        try {
                            if (clusters)
                                normal_cluster_regions(bins, order[std::size_t(i)], pieces[std::size_t(i)]);
                            else if (farthest)
                                split_by_max_distance(order[std::size_t(i)], pieces[std::size_t(i)]);
                        } catch (...) {
                            const std::lock_guard<std::mutex> lock(failureMutex);
                            if (!failure) failure = std::current_exception();
                        }
                    }
                }
                if (failure) std::rethrow_exception(failure);
                for (std::size_t i = 0; i < order.size(); ++i) {
                    for (auto& region : pieces[i]) added.push_back(std::move(region));
                    if (clusters) graph->delete_node(order[i]);
                }
                const std::uint64_t processed = order.size();
                if (verbose)
                    LOG_DEBUG_STREAM("\tSplitting regions: " << processed << " / " << candidates.size() << " -> "
                              << added.size() << " new regions." << std::endl);
                append_regions(added);
                debug_output(j, "_4_as", due);
            }
        }
        advance_progress(*sink, countPoints);
    }

    // Final pass.
    const bool due = debug_writer != nullptr;
    debug_output(iterations, "_0_ai", due);
    flood_pass(floodEdges);
    debug_output(iterations, "_1_af", due);
    remove_empty_nodes(true, true, false);
    debug_output(iterations, "_2_ar", due);
    if (!parameters->vsa_assume_unoriented_normals) {
        RegionList added;
        const std::uint64_t n = graph->nodes.size();
        const std::uint64_t last = n > 0 ? n - 1 : 0;
        for (std::uint64_t k = 0; k < n; ++k) {
            if (verbose && k % 100 == 0)
                LOG_DEBUG_STREAM("\tSplitting opp regions: " << k << " / " << last << std::endl);
            split_opposite(k, added);
        }
        if (verbose)
            LOG_DEBUG_STREAM("\tSplitting opp regions: " << last << " / " << last << ": " << added.size() / 2
                      << " regions splitted." << std::endl);
        append_regions(added);
    }
    remove_empty_nodes(true, true, false);
    debug_output(iterations, "_3_ao", due);
    merge_regions();
    graph->assign_labels(*data->cloud());
    update_region_edges();
    debug_output(iterations, "_4_am", debug_writer && debug_writer->is_due(iterations));
    data->release_queue_property();
    data->release_distance_property();
    m_flood.clear();
    m_queue = FloodQueue();
    advance_progress(*sink, countPoints);
}

}  // namespace Xol

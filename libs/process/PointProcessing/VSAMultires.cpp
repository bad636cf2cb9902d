#include "PointProcessing/VSAMultires.h"

#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SplatDataKDTree.h"
#include "PointCloud/SplatDataKDTreePacked.h"
#include "PointCloud/VSARegionGraph.h"
#include "PointProcessing/VSADebugWriter.h"
#include "PointProcessing/VarShapeApprox.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"
#include "Utils/MemoryInfo.h"
#include "Utils/LogStream.h"

#include <QDir>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <iostream>
#include <limits>

namespace Xol {

namespace {

const char* kNoPartition = "No space partition available to compute multires VSA.";

// Level 0's cloud and neighbour lists, prepared on their own thread. The thread is always
// joined before these go, and a failure there is raised again on the caller's thread.
struct ZeroLevel
{
    std::vector<std::uint64_t> points;
    std::unique_ptr<PointData> cloud;
    std::unique_ptr<VSASplatDataInterface> data;
    // The nearest level 0 point of every point of the whole cloud, for the final transfer.
    std::vector<std::uint32_t> nearest;
    // The points of the level before level 0 and the nearest of them to every level 0 point,
    // for the transfer into level 0 (empty without such a level).
    std::vector<std::uint64_t> coarserPoints;
    std::vector<std::uint32_t> coarserNearest;
    std::thread preparer;
    // Set by the preparer once everything above is done, or has failed with levelFailure.
    std::mutex mutex;
    std::condition_variable changed;
    bool levelReady = false;
    std::exception_ptr levelFailure;

    ~ZeroLevel()
    {
        if (preparer.joinable()) preparer.join();
    }
    // Called by the preparer: level 0's part is done, or failed (then the thread ends).
    void announce_level(std::exception_ptr failed)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            levelReady = true;
            levelFailure = std::move(failed);
        }
        changed.notify_all();
    }
    // Waits for level 0's part; raises its failure.
    void wait_level()
    {
        std::exception_ptr failed;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return levelReady; });
            failed = std::exchange(levelFailure, nullptr);
        }
        if (failed) {
            if (preparer.joinable()) preparer.join();
            std::rethrow_exception(failed);
        }
    }
    void finish()
    {
        if (preparer.joinable()) preparer.join();
    }
};

// Lowers the calling thread's priority a little below its siblings'. On Linux the nice value
// belongs to the thread and passes to the threads it starts (its OpenMP team).
void lower_thread_priority()
{
#ifdef __linux__
    const id_t self = id_t(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, self);
    if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(current + 10, 19));
#endif
}

int top_level(const PointData* cloud)
{
    const SpacePartition* partition = cloud && cloud->has_space_partition() ? cloud->space_partition() : nullptr;
    return partition ? partition->levels - 1 : -1;
}

}  // namespace

VSAMultires::VSAMultires(PointData* cloud, VSARegionGraph* graph, const SurfaceReconstructionParameters* parameters,
                         ProgressBase* progress)
    : cloud(cloud), graph(graph), parameters(parameters ? *parameters : SurfaceReconstructionParameters{}),
      progress(progress)
{
}

VSAMultires::~VSAMultires() = default;

std::vector<int> VSAMultires::processed_levels(int top, int step)
{
    std::vector<int> levels;
    if (step < 1 || top < 0) return levels;
    for (int level = top;; level = std::max(level - step, 0)) {
        levels.push_back(level);
        if (level == 0) break;
    }
    return levels;
}

SurfaceReconstructionParameters VSAMultires::level_parameters(int level, int top) const
{
    SurfaceReconstructionParameters record = parameters;
    // Shifts beyond 30 would overflow; the budget is 1 long before.
    const int scale = std::clamp(level, 0, 30);
    const int shift = std::clamp(top - level, 0, 30);
    record.vsa_max_neighbor_radius = double(std::uint64_t(1) << scale) * parameters.vsa_max_neighbor_radius * 1.33;
    std::uint32_t n = std::max<std::uint32_t>(1, parameters.vsa_max_iter >> shift);
    const std::uint32_t interval = parameters.vsa_teleport_intervals;
    if (level == 0 && interval > 0 && (n - 1) % interval != 0) n = ((n - 1) / interval + 1) * interval + 1;
    record.vsa_max_iter = n;
    return record;
}

bool VSAMultires::check_inputs(int step) const
{
    if (top_level(cloud) < 1) {
        LOG_ERROR_STREAM(kNoPartition << std::endl);
        return false;
    }
    if (!cloud->points()) {
        LOG_ERROR_STREAM("No point positions. Cannot compute multires VSA." << std::endl);
        return false;
    }
    if (step < 1) {
        LOG_ERROR_STREAM("Level step " << step << " is not positive. Cannot compute multires VSA." << std::endl);
        return false;
    }
    if (parameters.vsa_teleport_intervals == 0) {
        LOG_ERROR_STREAM("Teleport interval 0. Cannot compute multires VSA." << std::endl);
        return false;
    }
    return true;
}

std::uint64_t VSAMultires::count_iterations(int step)
{
    if (!progress) return 0;
    if (!check_inputs(step)) return 0;
    const int top = top_level(cloud);
    const SpacePartition& partition = *cloud->space_partition();
    LOG_DEBUG_STREAM("VarShapApproxMultires - Total iterations" << std::endl);
    std::uint64_t total = 0;
    for (const int level : processed_levels(top, step)) {
        const std::uint64_t budget = level_parameters(level, top).vsa_max_iter;
        const std::uint64_t share = partition.level_point_count(level) * (budget + 1);
        LOG_DEBUG_STREAM("\tLevel " << level << ": " << share << std::endl);
        total += share;
    }
    const std::uint64_t final = std::uint64_t(cloud->size()) * (parameters.vsa_teleport_intervals + 2);
    LOG_DEBUG_STREAM("\tFinal: " << final << std::endl);
    return total + final;
}

void VSAMultires::level_representatives(int level, std::vector<std::uint64_t>& out) const
{
    if (top_level(cloud) < 0 || level < 0 || level >= SpacePartition::kMaxLevels) return;
    const SpacePartition& partition = *cloud->space_partition();
    for (const auto& cell : partition.cells)
        for (const std::uint64_t position : cell->level_lists[level]) {
            const auto& range = cell->ranges[position];
            for (std::uint64_t p = range.first; p < range.last && p < cloud->size(); ++p) out.push_back(p);
        }
}

void VSAMultires::seeds_from_flat_regions(std::vector<std::uint64_t>& out)
{
    out.clear();
    const double r = parameters.vsa_max_neighbor_radius;
    LOG_DEBUG_STREAM("Seeds from flat regions: " << std::endl);
    LOG_DEBUG_STREAM("\tRadius         : " << r << std::endl);
    const std::int64_t n = std::int64_t(cloud->size());
    if (n == 0) return;
    if (!cloud->has_kdtree()) cloud->build_kdtree(10);
    const SplatDataKDTree* tree = cloud->kdtree();
    const std::vector<Vec3f>& points = *cloud->points();
    const double limit = r * r * 0.5 * 0.25;
    // A point is kept when it is flat or no flat point lies within the limit of it. The
    // searches go around the smaller of the two sets: around every flat point, marking the
    // points it reaches, or around every other point until it meets a flat one (distances
    // are symmetric to the last bit, so both find the same points).
    std::vector<std::uint8_t> flat(static_cast<std::size_t>(n));
    std::int64_t flatCount = 0;
    for (std::int64_t c = 0; c < n; ++c) {
        flat[std::size_t(c)] = cloud->test_status(std::size_t(c), PointStatusNormalCell) ? 1 : 0;
        flatCount += flat[std::size_t(c)];
    }
    // Written from several threads (always the value 1), hence atomic.
    std::vector<std::atomic<std::uint8_t>> marks(static_cast<std::size_t>(n));
    for (auto& mark : marks) mark.store(0, std::memory_order_relaxed);
    if (tree && limit > 0.0 && flatCount > 0 && flatCount < n) {
        // Only points within r / sqrt(8) are marked; the search radius is a hair larger so
        // that single-precision rounding loses none of them.
        const float searchRadius2 = float(limit) * 1.0001f;
        const bool aroundFlat = flatCount <= n - flatCount;
#pragma omp parallel
        {
            std::vector<SplatDataKDTree::Match> matches;
#pragma omp for schedule(dynamic, 256)
            for (std::int64_t c = 0; c < n; ++c) {
                if ((flat[std::size_t(c)] != 0) != aroundFlat) continue;
                tree->radius_search(points[c], searchRadius2, matches);
                const Vec3d pc(points[c][0], points[c][1], points[c][2]);
                for (const auto& match : matches) {
                    const Vec3f& q = points[match.first];
                    const Vec3d d = Vec3d(q[0], q[1], q[2]) - pc;
                    if (!((d | d) < limit)) continue;
                    if (aroundFlat) {
                        marks[match.first].store(1, std::memory_order_relaxed);
                    } else if (flat[match.first]) {
                        marks[c].store(1, std::memory_order_relaxed);
                        break;
                    }
                }
            }
        }
    }
    for (std::int64_t c = 0; c < n; ++c)
        if (flat[std::size_t(c)] || marks[c].load(std::memory_order_relaxed) == 0) out.push_back(std::uint64_t(c));
}

void VSAMultires::make_level_cloud(PointData& levelCloud, std::vector<std::int32_t>& map,
                                   const std::vector<std::uint64_t>& points) const
{
    levelCloud.resize(points.size());
    levelCloud.remove_all_properties();
    levelCloud.request_points();
    levelCloud.request_normals();
    levelCloud.request_indices32();
    const std::vector<Vec3f>& inPoints = *cloud->points();
    const std::vector<Vec3f>* inNormals = cloud->normals();
    std::vector<Vec3f>& outPoints = *levelCloud.points();
    std::vector<Vec3f>& outNormals = *levelCloud.normals();
    std::vector<int>& indices = *levelCloud.indices32();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::uint64_t p = points[i];
        outPoints[i] = inPoints[p];
        if (inNormals) outNormals[i] = (*inNormals)[p];
        indices[i] = std::int32_t(p);
        if (p < map.size()) map[p] = std::int32_t(i);
    }
}

void VSAMultires::setup_debug_output(unsigned folderIndex, PointData* levelCloud)
{
    debug_writer.reset();
    if (debug_folder.empty() || !levelCloud) return;
    char name[32];
    std::snprintf(name, sizeof(name), "level%02u", folderIndex);
    const QString folder = QDir(QString::fromStdString(debug_folder)).filePath(QString::fromLatin1(name));
    if (!QDir().mkpath(folder)) {
        LOG_WARNING_STREAM("[WARNING] Could not create debug folder " << folder.toStdString() << std::endl);
        return;
    }
    debug_writer = std::make_unique<VSADebugWriterCloud>(folder.toStdString(), 1, levelCloud, graph, parameters);
}

void VSAMultires::write_transfer_debug()
{
    if (debug_writer && !debug_writer->writeDebugCloud(0, "_0_at"))
        LOG_WARNING_STREAM("[WARNING] Could not write debug outputs..." << std::endl);
}

namespace {

// The coarse cloud's kd-tree as the transfer searches it. The coarse level's neighbour lists
// came from a tree of the same leaf size over the same points: it is built again only when
// missing or of another leaf size or point count.
const SplatDataKDTree* transfer_tree(PointData& coarseCloud)
{
    const SplatDataKDTree* built = coarseCloud.has_kdtree() ? coarseCloud.kdtree() : nullptr;
    if (!built || !built->is_built() || built->size() != coarseCloud.size() ||
        built->index()->m_leaf_max_size != 10)
        coarseCloud.build_kdtree(10);
    return coarseCloud.kdtree();
}

}  // namespace

void VSAMultires::nearest_coarse_points(PointData& coarseCloud, const PointData& fineCloud,
                                        std::vector<std::uint32_t>& out)
{
    const std::int64_t fineCount = std::int64_t(fineCloud.size());
    out.assign(std::size_t(fineCount), kNoNearest);
    const std::vector<Vec3f>* positions = fineCloud.points();
    if (coarseCloud.size() == 0 || !positions || positions->size() < std::size_t(fineCount)) return;
    const SplatDataKDTree* tree = transfer_tree(coarseCloud);
    if (!tree) return;
    const SplatDataKDTreePacked packed(*tree);
    if (packed.usable() && tree->search_epsilon == 0.0f) {
        // The fine points are taken in their own tree's order when it has one (any order gives
        // the same answers; neighbouring queries walk the same part of the coarse tree).
        const SplatDataKDTree* fineTree = fineCloud.has_kdtree() ? fineCloud.kdtree() : nullptr;
        const std::vector<size_t>* order = fineTree && fineTree->is_built() ? &fineTree->index()->vAcc : nullptr;
        if (order && order->size() != std::size_t(fineCount)) order = nullptr;
        const float worst = std::numeric_limits<float>::max();
#pragma omp parallel for schedule(dynamic, 4096)
        for (std::int64_t j = 0; j < fineCount; ++j) {
            const std::size_t c = order ? (*order)[std::size_t(j)] : std::size_t(j);
            std::uint32_t index = 0;
            float d2 = 0.0f;
            if (packed.knn_search((*positions)[c].data(), 1, worst, &index, &d2) == 1) out[c] = index;
        }
        return;
    }
#pragma omp parallel
    {
        std::vector<std::size_t> index(1);
        std::vector<float> d2(1);
#pragma omp for schedule(dynamic, 4096)
        for (std::int64_t c = 0; c < fineCount; ++c) {
            const Vec3f& p = (*positions)[std::size_t(c)];
            const Vec3d x(p[0], p[1], p[2]);
            if (tree->knn_search(Vec3f(float(x[0]), float(x[1]), float(x[2])), 1, index, d2) == 0) continue;
            out[std::size_t(c)] = std::uint32_t(index[0]);
        }
    }
}

void VSAMultires::transfer_seeds_from_coarse_to_fine(VSASplatDataInterface* coarse, VSASplatDataInterface* fine,
                                                     const std::vector<std::uint32_t>* nearest)
{
    using Params = SurfaceReconstructionParameters;
    graph->delete_all_edges();
    PointData& coarseCloud = *coarse->cloud();
    PointData& fineCloud = *fine->cloud();
    const std::int64_t fineCount = std::int64_t(fine->n_points());
    LOG_DEBUG_STREAM("transfer_seeds_from_coarse_to_fine: " << coarse->n_points() << " -> " << fineCount << std::endl);
    if (coarse->n_points() == 0) {
        // Nothing to carry over.
        graph->nodes.clear();
        graph->remove_deleted();
        graph->assign_labels(fineCloud);
        return;
    }
    // The nearest coarse point of every fine point, unless the caller found them already.
    std::vector<std::uint32_t> own;
    if (!nearest || nearest->size() != std::size_t(fineCount)) {
        nearest_coarse_points(coarseCloud, fineCloud, own);
        own.resize(std::size_t(fineCount), kNoNearest);
        nearest = &own;
    }
    log_memory_usage("Memory after request_KDTree");
    graph->assign_labels(coarseCloud);
    log_memory_usage("Memory after transfer_labels_graph_to_cloud");

    const bool unoriented = parameters.vsa_assume_unoriented_normals;
    const double featureCos = parameters.vsa_feature_angle_cos;
    const std::uint64_t nodeCount = graph->nodes.size();
#pragma omp parallel for schedule(static, 16384)
    for (std::int64_t c = 0; c < fineCount; ++c) {
        fine->set_label(std::uint64_t(c), -1);
        const std::uint32_t near = (*nearest)[std::size_t(c)];
        if (near == kNoNearest) continue;
        const int l = coarse->label(near);
        if (l < 0 || std::uint64_t(l) >= nodeCount) continue;
        double d = fine->normal(std::uint64_t(c)) | graph->nodes[l]->normal;
        if (unoriented) d = std::fabs(d);
        if (d >= featureCos) fine->set_label(std::uint64_t(c), l);
    }
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (a)");

    for (auto& node : graph->nodes) {
        node->cloud = &fineCloud;
        std::vector<std::uint64_t>().swap(node->points);
    }
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (b)");

    const Params::DistType measure = parameters.vsa_dist_type;
    // The tolerance tests run on all threads; the members are then listed in point order.
    // A cloud without the positions or normals the measure reads throws; the first such
    // error is raised again once the loop is done.
    std::vector<std::uint8_t> within(std::size_t(fineCount), 0);
    std::exception_ptr failure;
#pragma omp parallel for schedule(static, 16384)
    for (std::int64_t i = 0; i < fineCount; ++i) {
        try {
            const int l = fine->label(std::uint64_t(i));
            if (l < 0 || std::uint64_t(l) >= nodeCount) continue;
            const VSASplatRegion& region = *graph->nodes[l];
            const double e = measure == Params::L2 ? region.distance_error(std::uint64_t(i))
                                                   : region.normal_error(std::uint64_t(i), unoriented);
            within[std::size_t(i)] = VarShapeApprox::is_within_tolerance(e, measure, parameters) ? 1 : 0;
        } catch (...) {
#pragma omp critical(vsa_transfer_failure)
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    for (std::int64_t i = 0; i < fineCount; ++i)
        if (within[std::size_t(i)]) graph->nodes[fine->label(std::uint64_t(i))]->points.push_back(std::uint64_t(i));
    std::vector<std::uint8_t>().swap(within);
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (c)");

    const bool l21 = measure == Params::L21;
    // Each region chooses its seed on its own; the refused ones are deleted in node order.
    std::vector<std::uint8_t> seeded(nodeCount, 0);
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t k = 0; k < std::int64_t(nodeCount); ++k)
        seeded[std::size_t(k)] = graph->nodes[std::size_t(k)]->choose_seed(l21, unoriented) ? 1 : 0;
    for (std::uint64_t k = 0; k < nodeCount; ++k)
        if (!seeded[k]) graph->delete_node(k);
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (c)");
    graph->remove_deleted();
    graph->assign_labels(fineCloud);
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (e)");

    const std::int64_t nodes = std::int64_t(graph->nodes.size());
    std::vector<std::int32_t> component(std::size_t(fineCount), -1);
    std::vector<std::uint8_t> inQueue(std::size_t(fineCount), 0);
    std::vector<std::int32_t> pieces(std::size_t(nodes), 0);
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (f)");

    // Each thread touches only the entries of points labelled with its node.
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t k = 0; k < nodes; ++k) {
        const VSASplatRegion& region = *graph->nodes[k];
        std::vector<std::uint32_t> scratch;
        std::deque<std::uint64_t> queue;
        for (const std::uint64_t m : region.points) {
            if (fine->label(m) != int(k)) LOG_WARNING_STREAM("This should not happen. a" << std::endl);
            if (component[m] != -1) continue;
            queue.push_back(m);
            inQueue[m] = 1;
            while (!queue.empty()) {
                const std::uint64_t p = queue.front();
                queue.pop_front();
                inQueue[p] = 0;
                component[p] = pieces[k];
                std::uint64_t count = 0;
                const std::uint32_t* list = fine->neighbor_list(p, scratch, count);
                for (std::uint64_t i = 0; i < count; ++i) {
                    const std::uint64_t q = list[i];
                    if (q >= std::uint64_t(fineCount) || !fine->is_available(q) || fine->label(q) != int(k) ||
                        component[q] != -1 || inQueue[q])
                        continue;
                    queue.push_back(q);
                    inQueue[q] = 1;
                }
                if (queue.size() > region.points.size())
                    LOG_WARNING_STREAM("queue to large. this should not happen" << std::endl);
            }
            ++pieces[k];
        }
    }
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (g)");

    // The pieces of each region are made on all threads and added in node order.
    std::vector<std::vector<std::shared_ptr<VSASplatRegion>>> createdPieces(static_cast<std::size_t>(nodes));
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t k = 0; k < nodes; ++k) {
        std::vector<std::shared_ptr<VSASplatRegion>>& created = createdPieces[std::size_t(k)];
        VSASplatRegion& region = *graph->nodes[k];
        std::vector<std::uint64_t> sizes(std::size_t(pieces[k]), 0);
        for (const std::uint64_t m : region.points)
            if (component[m] >= 0) ++sizes[component[m]];
        std::vector<std::shared_ptr<VSASplatRegion>> pieceRegions(sizes.size());
        for (std::size_t c = 0; c < sizes.size(); ++c) {
            if (sizes[c] <= 3) continue;
            auto piece = std::make_shared<VSASplatRegion>(&fineCloud);
            piece->centroid = region.centroid;
            piece->normal = region.normal;
            piece->points.reserve(sizes[c]);
            pieceRegions[c] = piece;
        }
        for (const std::uint64_t m : region.points)
            if (component[m] >= 0 && pieceRegions[component[m]]) pieceRegions[component[m]]->points.push_back(m);
        std::vector<std::uint64_t>().swap(region.points);
        for (auto& piece : pieceRegions)
            if (piece && piece->choose_seed(l21, unoriented)) created.push_back(piece);
    }
    std::vector<std::shared_ptr<VSASplatRegion>> created;
    for (auto& list : createdPieces)
        for (auto& piece : list) created.push_back(std::move(piece));
    std::vector<std::vector<std::shared_ptr<VSASplatRegion>>>().swap(createdPieces);
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (h)");

    graph->nodes.clear();
    graph->delete_all_edges();
    graph->remove_deleted();
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (i)");
    for (auto& region : created) graph->add_node(region);
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (j)");
    graph->assign_labels(fineCloud);
    log_memory_usage("Memory transfer_seeds_from_coarse_to_fine (j)");
}

bool VSAMultires::run(int step)
{
    const auto started = std::chrono::steady_clock::now();
    if (top_level(cloud) < 1) {
        LOG_ERROR_STREAM(kNoPartition << std::endl);
        return false;
    }
    if (!cloud->status_bits()) {
        LOG_ERROR_STREAM("No status bits. cannot compute form 'flat' points." << std::endl);
        return false;
    }
    if (!check_inputs(step)) return false;
    const int top = top_level(cloud);

    VSASplatDataInterface input(cloud);
    input.request_labels();
    // The level clouds' maps are not read afterwards: every level point names its input point
    // in "Indices32".
    std::vector<std::int32_t> noMap;
    const std::vector<int> levels = processed_levels(top, step);
    // The level lists are read from the partition before the preparation below starts
    // working on the cloud.
    std::vector<std::vector<std::uint64_t>> levelPoints(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i] >= 1) level_representatives(levels[i], levelPoints[i]);

    SurfaceReconstructionParameters zeroRecord = level_parameters(0, top);
    zeroRecord.vsa_max_neighbor_radius = parameters.vsa_max_neighbor_radius;
    SurfaceReconstructionParameters finalRecord = level_parameters(0, top);
    finalRecord.vsa_max_iter = parameters.vsa_teleport_intervals + 1;
    auto finalData = std::make_unique<VSASplatDataInterface>(cloud);
    // What level 0 needs of the cloud does not depend on any region: the cloud's kd-tree,
    // level 0's points, cloud, tree and neighbour lists, and the nearest points the transfers
    // into and out of level 0 take. They are prepared on a thread of their own while the
    // coarser levels run, whose region growing leaves most cores idle. Until level 0 the
    // coarser levels only read the cloud's points and normals and write its labels. The
    // preparation takes one thread fewer than the caller has, so that the coarser levels'
    // sequential flooding keeps a core of its own (its lists do not depend on the thread
    // count). Level 0 holds nearly every point of the cloud: the cloud's own neighbour lists
    // are made once level 0 has run and let its lists go, so that the two never take room at
    // once. A kd-tree of the cloud that the job builds for level 0's points goes while level 0
    // is prepared and runs, and is built again, the same, for the cloud's own lists.
    ZeroLevel zero;
    if (levels.size() >= 2) zero.coarserPoints = levelPoints[levels.size() - 2];
    const bool ownTree = !cloud->has_kdtree();
    {
        const int threads = omp_get_max_threads();
        zero.preparer = std::thread([this, &zero, &zeroRecord, threads, ownTree] {
            omp_set_num_threads(std::max(1, threads - 1));
            lower_thread_priority();
            try {
                seeds_from_flat_regions(zero.points);
                if (ownTree) cloud->release_kdtree();
                zero.cloud = std::make_unique<PointData>();
                std::vector<std::int32_t> noMap;
                make_level_cloud(*zero.cloud, noMap, zero.points);
                std::vector<std::uint64_t>().swap(zero.points);
                zero.data = std::make_unique<VSASplatDataInterface>(zero.cloud.get());
                zero.data->init_cached_neighbors(zeroRecord);
                nearest_coarse_points(*zero.cloud, *cloud, zero.nearest);
                // A cloud of the same points in the same order as the coarser level's own, and
                // so a kd-tree of the same shape: its nearest points are the transfer's.
                if (!zero.coarserPoints.empty()) {
                    PointData coarser;
                    make_level_cloud(coarser, noMap, zero.coarserPoints);
                    std::vector<std::uint64_t>().swap(zero.coarserPoints);
                    nearest_coarse_points(coarser, *zero.cloud, zero.coarserNearest);
                }
                // Level 0 reads its cached lists only: its tree has served.
                if (zero.data->cached_rows() == zero.cloud->size()) zero.cloud->invalidate_acceleration();
            } catch (...) {
                zero.announce_level(std::current_exception());
                return;
            }
            zero.announce_level(nullptr);
        });
    }

    // Only the previous and the current level cloud exist at a time; each interface goes
    // before its cloud.
    std::unique_ptr<PointData> previousCloud;
    std::unique_ptr<VSASplatDataInterface> previous;
    for (std::size_t index = 0; index < levels.size(); ++index) {
        const int level = levels[index];
        SurfaceReconstructionParameters record = level >= 1 ? level_parameters(level, top) : zeroRecord;
        LOG_DEBUG_STREAM("VarShapeApproxSplatsMultires. Level: " << level << " Iterations: " << record.vsa_max_iter
                                                                     << std::endl);
        std::unique_ptr<PointData> levelCloud;
        std::unique_ptr<VSASplatDataInterface> levelData;
        if (level >= 1) {
            levelCloud = std::make_unique<PointData>();
            make_level_cloud(*levelCloud, noMap, levelPoints[index]);
            std::vector<std::uint64_t>().swap(levelPoints[index]);
            levelData = std::make_unique<VSASplatDataInterface>(levelCloud.get());
            levelData->init_cached_neighbors(record);
        } else {
            zero.wait_level();
            levelCloud = std::move(zero.cloud);
            levelData = std::move(zero.data);
        }
        setup_debug_output(unsigned(level + 1), levelCloud.get());
        {
            VarShapeApprox vsa(levelData.get(), graph, &record, record.vsa_dist_type, progress, debug_writer.get(),
                               true);
            char caption[64];
            std::snprintf(caption, sizeof(caption), "Properties current vsa cloud (level %d)", level);
            levelCloud->print_property_stats(caption);
            if (!previous) {
                vsa.place_grid_seeds();
            } else {
                // Into level 0 from the level before it, whose points the preparer copied.
                transfer_seeds_from_coarse_to_fine(previous.get(), levelData.get(),
                                                   level == 0 ? &zero.coarserNearest : nullptr);
                write_transfer_debug();
                // The level before has served: only the graph carries its regions on.
                previous.reset();
                previousCloud.reset();
                std::vector<std::uint32_t>().swap(zero.coarserNearest);
            }
            // The run ends with the level cloud's labels and their edges.
            vsa.run(true);
            graph->assign_labels(*levelCloud);
            const std::vector<int>& inputIndices = *levelCloud->indices32();
            for (std::size_t i = 0; i < inputIndices.size(); ++i)
                input.set_label(std::uint64_t(std::uint32_t(inputIndices[i])), levelData->label(i));
        }
        // The next transfer reads this level's labels, not its neighbour lists, nor, out of
        // level 0 with its nearest points found, its positions and normals.
        levelData->release_neighbors();
        if (level == 0 && zero.nearest.size() == cloud->size())
            for (const int which : {PointData::StdPoints, PointData::StdNormals})
                if (levelCloud->standard_handle(which) >= 0)
                    levelCloud->remove_property(levelCloud->standard_handle(which));
        previous = std::move(levelData);
        previousCloud = std::move(levelCloud);
    }
    zero.finish();
    finalData->init_cached_neighbors(finalRecord);

    LOG_DEBUG_STREAM("VarShapeApproxSplatsMultires. Final. Iterations: " << finalRecord.vsa_max_iter << std::endl);
    cloud->print_property_stats("Properties input cloud (final)");
    setup_debug_output(0, cloud);
    {
        VarShapeApprox vsa(finalData.get(), graph, &finalRecord, finalRecord.vsa_dist_type, progress,
                           debug_writer.get(), true);
        transfer_seeds_from_coarse_to_fine(previous.get(), finalData.get(), &zero.nearest);
        std::vector<std::uint32_t>().swap(zero.nearest);
        write_transfer_debug();
        previous.reset();
        previousCloud.reset();
        vsa.run(true);
    }
    debug_writer.reset();
    LOG_DEBUG_STREAM("VarShapeApproxSplatsMultires after: "
              << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count()
              << std::endl);
    return true;
}

}  // namespace Xol

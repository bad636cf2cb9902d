#include "GridNormals.h"

#include "BivariatePolynomial.h"
#include "GaussianWeights.h"
#include "Geometry/NormalGeometry.h"
#include "Image/ProgressBase.h"
#include "PointCloud/NormalCompression.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"
#include "Utils/ColorConversion.h"
#include "Utils/CpuFeatures.h"
#include "Utils/LogStream.h"
#include "Utils/MemoryInfo.h"
#include "Utils/ThreadParts.h"
#include "EstimatorThreads.h"
#include "GridNormalsKernels.h"
#include "GridNormalsSearch.h"

#include <QHash>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <omp.h>
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <new>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace Xol {

// The kernels are the estimator's alone (GridNormals.cpp and GridNormalsSearch.cpp).
using namespace GridKernels;

namespace {

constexpr unsigned char kDeleted = 1;
constexpr unsigned char kFlat = 32;
// exp(x) of a float x below this is +0 (it lies beyond the smallest subnormal).
constexpr float kZeroWeightExponent = -104.0f;

double elapsed_ms(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

Vec3d to_d(const Vec3f& v) { return Vec3d(v[0], v[1], v[2]); }
Vec3f to_f(const Vec3d& v) { return Vec3f(float(v[0]), float(v[1]), float(v[2])); }

}  // namespace

static_assert(sizeof(GridNormals::PointIndices) == 16);

void GridNormals::select_positions(size_t count, std::vector<size_t>& positions)
{
    positions.clear();
    if (count <= kMaxNeighbors) {
        positions.resize(count);
        std::iota(positions.begin(), positions.end(), size_t(0));
        return;
    }
    // A stride sharing a factor with the count would revisit positions.
    const size_t stride = neighbour_stride(count);
    positions.resize(kMaxNeighbors);
    stride_positions(count, kMaxNeighbors, [&positions](size_t k, size_t position) { positions[k] = position; },
                     stride);
}

std::vector<std::pair<size_t, size_t>> GridNormals::split_jobs(size_t cells, size_t job_size)
{
    std::vector<std::pair<size_t, size_t>> jobs;
    for (size_t first = 0; first < cells; first += job_size)
        jobs.emplace_back(first, std::min(first + job_size, cells));
    return jobs;
}

GridNormals::GridNormals(PointData* cloud, const NormalAndClipline& params, ProgressBase* progress, bool verbose)
    : m_cloud(cloud), m_params(params), m_progress(progress), m_verbose(verbose)
{
    if (!cloud)
        throw std::invalid_argument("GridNormals: no point cloud");
    if (!std::isfinite(params.computation_grid_size) || params.computation_grid_size <= 0.0f)
        throw std::invalid_argument("GridNormals: the cell size must be a positive finite number");
    m_orient = params.orient_normals;
    if (m_orient && cloud->trajectory().empty()) {
        LOG_WARNING_STREAM("GridNormals: the cloud has no capture pose, normals are not oriented" << std::endl);
        m_orient = false;
    }
    if (m_verbose) {
        LOG_DEBUG_STREAM("Orienting points to " << cloud->trajectory().size()
                  << " positions. Has pose indices: " << (cloud->pose_indices() ? 1 : 0) << std::endl);
    }
}

GridNormals::~GridNormals() = default;

void GridNormals::build_cells()
{
    const auto start = std::chrono::steady_clock::now();
    if (m_verbose)
        LOG_DEBUG_STREAM("\tCell size: " << m_params.computation_grid_size << std::endl);
    m_cells.m_index.clear();
    m_cells.m_cells.clear();
    m_narrow_indices.clear();
    m_wide_indices.clear();
    m_cell_size = m_params.computation_grid_size;
    ProgressBase local;
    ProgressBase* progress = m_progress ? m_progress : &local;
    const size_t n = m_cloud->size();
    if (m_verbose)
        progress->start(n, 100000, "\tProcessed Points");

    FirstError error;
    const std::vector<Vec3f>* points = m_cloud->points();
    m_sorted.reset();
    m_bucket_order = false;
    m_tree_ready.store(false);
    // With the bucketed copy the searches need the kd-tree only for the k-nearest completion
    // (and radii too large for the buckets); it is then built on first use. Without the copy it
    // is built on a thread of its own while the cells are filled here (a plain thread: an
    // OpenMP team would keep spinning after the two jobs).
    bool sorted = false;
    try {
        sorted = points && m_bucketed && build_sorted_cells(*points, progress);
    } catch (...) {
        error.capture();
    }
    std::thread tree_builder;
    if (!sorted && n > 0 && !m_cloud->has_kdtree()) {
        tree_builder = std::thread([this, &error] {
            try {
                m_cloud->build_kdtree(10, false);
            } catch (...) {
                error.capture();
            }
        });
    }
    try {
        if (!sorted)
            fill_cells_by_lookup(points, n, progress);
    } catch (...) {
        error.capture();
    }
    if (tree_builder.joinable())
        tree_builder.join();
    error.rethrow();
    if (m_verbose) {
        progress->set_value(n);
        LOG_DEBUG_STREAM("\tTime     : " << elapsed_ms(start) << std::endl);
    }
}

void GridNormals::fill_cells_by_lookup(const std::vector<Vec3f>* points, size_t n, ProgressBase* progress)
{
    // Room for a cell per point in the key table: growing it rehashes it again and again.
    CellTable::Index& index = m_cells.m_index;
    std::vector<Cell>& cells = m_cells.m_cells;
    index.clear();
    index.reserve(n);
    cells.clear();
    m_narrow_indices.clear();
    m_wide_indices.clear();
    if (!points)
        return;
    // The cell of every point, counted in the cell's index view.
    constexpr std::uint32_t kNoCell = 0xFFFFFFFFu;
    std::vector<std::uint32_t> owner(n, kNoCell);
    size_t valid = 0;
    for (size_t i = 0; i < n; ++i) {
        if (m_verbose)
            progress->set_value(i);
        Vec3i key;
        // Non-finite points and keys beyond the int range belong to no cell.
        if (!cell_key((*points)[i], m_cell_size, key))
            continue;
        const auto [at, fresh] = index.try_emplace(key, static_cast<std::uint32_t>(cells.size()));
        if (fresh) {
            cells.emplace_back();
            cells.back().key = key;
        }
        ++cells[at->second].point_indices.m_count;
        owner[i] = at->second;
        ++valid;
    }
    const bool narrow = n <= size_t(0xFFFFFFFFu);
    if (narrow)
        m_narrow_indices.resize(valid);
    else
        m_wide_indices.resize(valid);
    // Each cell's range, in table order, then its indices (counted again in the view) in
    // ascending order.
    size_t offset = 0;
    for (const auto& entry : index) {
        PointIndices& indices = cells[entry.second].point_indices;
        const size_t count = indices.m_count;
        indices = narrow ? PointIndices(m_narrow_indices.data() + offset, 0) : PointIndices(m_wide_indices.data() + offset, 0);
        offset += count;
    }
    for (size_t i = 0; i < n; ++i) {
        if (owner[i] != kNoCell) {
            PointIndices& indices = cells[owner[i]].point_indices;
            const size_t t = indices.m_count;
            indices.m_count = t + 1;
            if (narrow)
                m_narrow_indices[size_t(indices.m_thin - m_narrow_indices.data()) + t] = static_cast<std::uint32_t>(i);
            else
                m_wide_indices[size_t(indices.m_wide - m_wide_indices.data()) + t] = i;
        }
    }
}

void GridNormals::complete_neighborhood(Workspace& ws) const
{
    if (!ws.points_pending)
        return;
    const std::uint32_t* index = m_sorted->index.data();
    const std::uint32_t* copies = ws.neighborhood_slots.data();
    std::uint64_t* neighbours = ws.neighborhood.data();
    for (size_t k = 0; k < ws.neighborhood.size(); ++k)
        neighbours[k] = index[copies[k]];
    ws.finder.set_points(near_points(ws));
    ws.points_pending = false;
}

void GridNormals::gather_neighborhood(Workspace& ws) const
{
    // Neighbourhoods of the bucketed search are gathered by gather_ranked; these come from the
    // cloud, and so do the smoothing's neighbours then.
    ws.near_ready = false;
    ws.points_pending = false;
    ws.finder.set_points(*m_cloud, ws.neighborhood, m_orient);
}

void GridNormals::prepare_near(Workspace& ws, size_t count, bool attributes) const
{
    const size_t padded = (count + 7) & ~size_t(7);
    // Every caller sets the first `count` entries it reads; the padding reads as zero.
    auto size = [count](std::vector<float>& v, size_t length) {
        v.resize(length);
        std::fill(v.begin() + std::ptrdiff_t(std::min(count, length)), v.end(), 0.0f);
    };
    for (auto* v : {&ws.near_x, &ws.near_y, &ws.near_z, &ws.near_values})
        size(*v, padded);
    for (auto* v : {&ws.capture_x, &ws.capture_y, &ws.capture_z})
        size(*v, m_orient ? padded : 0);
    ws.near_attributes.resize(attributes ? 4 * count : 0);
}

void GridNormals::set_near(Workspace& ws, size_t k, const Vec3f& position, const Vec3f& tint, float value,
                           const Vec3f& capture) const
{
    ws.near_x[k] = position[0];
    ws.near_y[k] = position[1];
    ws.near_z[k] = position[2];
    ws.near_values[k] = value;
    float* attributes = ws.near_attributes.data() + 4 * k;
    attributes[0] = tint[0];
    attributes[1] = tint[1];
    attributes[2] = tint[2];
    attributes[3] = value;
    if (m_orient) {
        ws.capture_x[k] = capture[0];
        ws.capture_y[k] = capture[1];
        ws.capture_z[k] = capture[2];
    }
}

const SplatDataKDTree* GridNormals::search_tree() const
{
    if (!m_tree_ready.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(m_tree_mutex);
        if (!m_tree_ready.load(std::memory_order_relaxed)) {
            if (!m_cloud->has_kdtree())
                m_cloud->build_kdtree(10, false);
            m_tree_ready.store(true, std::memory_order_release);
        }
    }
    const SplatDataKDTree* tree = m_cloud->kdtree();
    if (!tree)
        throw std::runtime_error("GridNormals: the cloud has no kd-tree");
    return tree;
}

void GridNormals::process_range(Workspace& ws, size_t first, size_t last)
{
    // The cells lie in the table in hash order, so the next ones are fetched early, four at a
    // time, so that their fetches overlap.
    constexpr size_t kAhead = 4;
    for (size_t i = first; i < last; ++i) {
        if ((i - first) % kAhead == 0)
            for (size_t j = i + kAhead; j < std::min(i + 2 * kAhead, m_cell_list.size()); ++j)
                __builtin_prefetch(m_cell_list[j]);
        process_cell(ws, *m_cell_list[i]);
    }
}

void GridNormals::process_cells(ThreadMode mode)
{
    const auto start = std::chrono::steady_clock::now();
    if (m_verbose) {
        LOG_DEBUG_STREAM("process_cells() Estimate normals: " << std::endl);
        m_params.print();
        LOG_DEBUG_STREAM("\tn points       : " << m_cloud->size() << std::endl);
    }
    ProgressBase local;
    ProgressBase* progress = m_progress ? m_progress : &local;
    {
        const double width = m_cell_size / 3.0;
        m_zero_weight_width2 = width * width;
        m_zero_weight_d2 = zero_weight_distance(m_zero_weight_width2);
    }

    // Cells are independent of each other, so their order does not change any result; in
    // bucket order (or row order (z, y, x) without buckets) consecutive cells query
    // overlapping neighbourhoods, which keeps the points they visit in cache instead of
    // jumping across the cloud in hash order.
    m_cell_list.clear();
    m_cell_list.reserve(m_cells.size());
    for (Cell& cell : m_cells.m_cells)
        m_cell_list.push_back(&cell);
    if (!(m_sorted && m_bucket_order)) {
        std::sort(m_cell_list.begin(), m_cell_list.end(), [](const Cell* a, const Cell* b) {
            return std::tie(a->key[2], a->key[1], a->key[0]) < std::tie(b->key[2], b->key[1], b->key[0]);
        });
    }

    if (m_cell_filter) {
        // The cells lie in the table in hash order: the keys of a few cells ahead are fetched
        // while one is tested.
        constexpr size_t kAhead = 8;
        const size_t count = m_cell_list.size();
        size_t kept = 0;
        for (size_t k = 0; k < count; ++k) {
            if (k + kAhead < count)
                __builtin_prefetch(&m_cell_list[k + kAhead]->key);
            Cell* cell = m_cell_list[k];
            if (m_cell_filter(cell->key))
                m_cell_list[kept++] = cell;
        }
        m_cell_list.resize(kept);
    }

    const auto jobs = split_jobs(m_cell_list.size(), size_t(1) << 5);
    if (m_verbose)
        progress->start(jobs.size(), 1, QT_TRANSLATE_NOOP("Progress", "Computing normals"));

    FirstError error;
    if (mode == ThreadMode::CallingThread || mode == ThreadMode::OpenMP) {
        if (m_verbose) {
            LOG_DEBUG_STREAM("\tn mode         : omp\n\tn threads      : " << omp_get_max_threads()
                      << "\n\tn jobs         : " << jobs.size() << std::endl);
        }
        if (mode == ThreadMode::CallingThread) {
            Workspace ws;
            for (const auto& job : jobs) {
                process_range(ws, job.first, job.second);
                if (m_verbose)
                    progress->advance(1);
            }
        } else {
#pragma omp parallel
            {
                Workspace ws;
#pragma omp for schedule(dynamic, 1)
                for (long long k = 0; k < static_cast<long long>(jobs.size()); ++k) {
                    try {
                        process_range(ws, jobs[k].first, jobs[k].second);
                    } catch (...) {
                        error.capture();
                    }
                    if (m_verbose) {
#pragma omp critical(grid_normals_progress)
                        progress->advance(1);
                    }
                }
            }
        }
    } else if (mode == ThreadMode::QtThreadPool) {
        QThreadPool pool;
        const int threads = std::max(1, QThread::idealThreadCount());
        pool.setMaxThreadCount(threads);
        LOG_DEBUG_STREAM("Qt nthreads: " << threads << " stack size: " << pool.stackSize() << std::endl);
        std::vector<Workspace> workspaces(static_cast<size_t>(threads));
        QHash<QThread*, int> slot_map;
        QMutex slot_mutex;
        for (const auto& job : jobs) {
            pool.start(
                [&, job] {
                    slot_mutex.lock();
                    auto it = slot_map.find(QThread::currentThread());
                    if (it == slot_map.end())
                        it = slot_map.insert(QThread::currentThread(), int(slot_map.size()));
                    const int slot = it.value();
                    slot_mutex.unlock();
                    try {
                        process_range(workspaces.at(static_cast<size_t>(slot)), job.first, job.second);
                    } catch (...) {
                        error.capture();
                    }
                },
                0);
        }
        pool.waitForDone();
    } else {
        // Without a thread count of its own the call shares the process's estimator threads.
        const size_t workers = m_thread_count == 0 ? usable_cpu_count() : m_thread_count;
        if (m_verbose) {
            LOG_DEBUG_STREAM("\tn mode         : thread\n\tn threads      : " << workers
                      << "\n\tn jobs         : " << jobs.size() << std::endl);
        }
        std::mutex progress_mutex;
        auto run_job = [&](Workspace& ws, size_t k) {
            process_range(ws, jobs[k].first, jobs[k].second);
            if (m_verbose) {
                std::lock_guard<std::mutex> lock(progress_mutex);
                progress->advance(1);
            }
        };
        if (m_thread_count == 0) {
            SharedEstimatorThreads::Batch batch;
            batch.jobs = jobs.size();
            batch.error = &error;
            batch.run = run_job;
            SharedEstimatorThreads::instance().run(batch);
        } else {
            std::vector<Workspace> workspaces(workers);
            try {
                run_thread_items(workers, jobs.size(), [&](size_t t, size_t k) { run_job(workspaces[t], k); });
            } catch (...) {
                error.capture();
            }
        }
    }
    m_cell_list.clear();
    // Writing the samples needs no copy of the points; the cells' indices stay (the moved
    // array keeps its storage, which the cells view).
    if (m_sorted)
        m_narrow_indices = std::move(m_sorted->index);
    m_sorted.reset();
    error.rethrow();
    if (m_verbose)
        LOG_DEBUG_STREAM("\tnormals after  : " << elapsed_ms(start) / 1000.0 << std::endl);
}

std::int64_t GridNormals::closest_point(PointIndices indices, const Vec3d& position,
                                        const Vec3d* direction) const
{
    std::int64_t best = -1;
    double best_d = 0.0;
    for (size_t i : indices) {
        if (direction && m_cloud->vector_to_capture_origin(i).dot(*direction) < 0.0)
            continue;
        const double d = (m_cloud->position(i) - position).sqrnorm();
        if (best < 0 || d < best_d) {
            best = static_cast<std::int64_t>(i);
            best_d = d;
        }
    }
    return best;
}

void GridNormals::process_cell(Workspace& ws, Cell& cell) const
{
    if (!prepare_cell(ws, cell))
        return;
    finish_cell(ws, cell);
}

Vec3d GridNormals::point_of_cell(const Cell& cell, size_t t) const
{
    // From the bucketed copy when the cell has its points there (the same values).
    if (m_sorted && cell.first_copy != 0xFFFFFFFFu) {
        const size_t at = cell.first_copy + t;
        return Vec3d(m_sorted->x[at], m_sorted->y[at], m_sorted->z[at]);
    }
    const Vec3f& v = (*m_cloud->points())[cell.point_indices[t]];
    return Vec3d(v[0], v[1], v[2]);
}

bool GridNormals::prepare_cell(Workspace& ws, Cell& cell) const
{
    cell.samples.clear();
    cell.planes.clear();
    cell.planar = false;
    const float s = m_cell_size;
    const Vec3f centre_f(cell.key[0] * s, cell.key[1] * s, cell.key[2] * s);
    const Vec3d centre = to_d(centre_f);

    // The central point from the bucketed copy when the cell has its points there (the same
    // values, read in order rather than from all over the cloud).
    const BucketedRadiusSearch* sp = (m_sorted && cell.first_copy != 0xFFFFFFFFu) ? m_sorted.get() : nullptr;
    auto cell_point = [&](size_t t) { return point_of_cell(cell, t); };
    std::int64_t d = -1;
    size_t central_t = 0;
    {
        double best_d = 0.0;
        for (size_t t = 0; t < cell.point_indices.size(); ++t) {
            const double dist = (cell_point(t) - centre).sqrnorm();
            if (d < 0 || dist < best_d) {
                d = static_cast<std::int64_t>(cell.point_indices[t]);
                central_t = t;
                best_d = dist;
            }
        }
    }
    ws.central = d;
    if (d < 0)
        return false;

    // Neighbourhood of the central point.
    const size_t at = sp ? cell.first_copy + central_t : 0;
    const Vec3f query = sp ? Vec3f(sp->x[at], sp->y[at], sp->z[at]) : (*m_cloud->points())[static_cast<size_t>(d)];
    const float r = m_params.neighborhood_size;
    const bool bucketed = bucket_radius_search(ws, cell.key, query, r * r);
    if (!bucketed)
        search_tree()->radius_search(query, r * r, ws.hits);
    const size_t hit_count = bucketed ? ws.scan_keys.size() : ws.hits.size();
    std::vector<size_t>& positions = ws.knn;  // reused below as scratch
    const int kmin = m_params.neighborhood_kmin;
    const bool enough = kmin == -1 || hit_count >= static_cast<size_t>(std::max(kmin, 0));
    if (bucketed && enough) {
        // Every entry is written there (no emptying first, which would clear them on resizing).
        gather_ranked(ws, hit_count);
        return true;
    }
    ws.neighborhood_slots.clear();
    ws.neighborhood.clear();
    if (enough) {
        select_positions(ws.hits.size(), positions);
        const size_t taken = positions.size();
        ws.neighborhood.resize(taken);
        for (size_t k = 0; k < taken; ++k)
            ws.neighborhood[k] = ws.hits[positions[k]].first;
    } else {
        if (bucketed) {
            // Only the hits' cloud indices matter here (the list is sorted by index).
            ws.hits.resize(hit_count);
            for (size_t h = 0; h < hit_count; ++h)
                ws.hits[h] = key_hit(ws.scan_keys[h]);
        }
        std::vector<std::uint64_t>& joined = ws.rest;
        joined.clear();
        std::vector<size_t> nearest;
        std::vector<float> distances;
        search_tree()->knn_search(query, static_cast<size_t>(kmin), nearest, distances);
        joined.assign(nearest.begin(), nearest.end());
        for (const auto& hit : ws.hits)
            joined.push_back(hit.first);
        std::sort(joined.begin(), joined.end());
        joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
        select_positions(joined.size(), positions);
        for (size_t p : positions)
            ws.neighborhood.push_back(joined[p]);
    }
    gather_neighborhood(ws);
    return true;
}

void GridNormals::finish_cell(Workspace& ws, Cell& cell) const
{
    const float s = m_cell_size;
    const Vec3f centre_f(cell.key[0] * s, cell.key[1] * s, cell.key[2] * s);
    const Vec3d centre = to_d(centre_f);
    const Vec3d lower = to_d(centre_f - Vec3f(s * 0.5f, s * 0.5f, s * 0.5f));
    const int g = std::max(1, m_params.grid_subdivisions);
    const double sub = double(s) / g;

    const BucketedRadiusSearch* sp = (m_sorted && cell.first_copy != 0xFFFFFFFFu) ? m_sorted.get() : nullptr;
    auto cell_point = [&](size_t t) { return point_of_cell(cell, t); };
    const std::int64_t d = ws.central;
    const Vec3d pd = m_cloud->position(static_cast<size_t>(d));
    const size_t n = ws.neighborhood.size();
    // Under a fixed seed every cell draws from its own sequence, so the result does not
    // depend on which thread took the cell.
    if (const auto seed = plane_finder_fixed_seed())
        plane_finder_restart(*seed ^ static_cast<std::uint32_t>(CellKeyHash{}(cell.key)));
    PlaneFinder& finder = ws.finder;

    // Principal plane and its relative smallest eigenvalue.
    // The flat cells' fits read the gathered floats when the doubles are still pending.
    const bool pending = ws.points_pending;
    const FloatPoints near = pending ? near_points(ws) : FloatPoints{};
    CellPlane principal;
    Vec3d ratios(0.0, 0.0, 1.0);
    PointsFit all;
    if (pending)
        finder.fit_plane_to_points(near, ratios, principal, &all);
    else
        finder.fit_plane_to_points(ratios, principal, &all);
    ws.rest.clear();
    // The central point's capture vector: that of the first neighbour when the central point
    // leads the neighbourhood (the same values), else from the cloud.
    Vec3d capture_d(0, 0, 0);
    if (m_orient) {
        const std::uint64_t first =
            n == 0 ? 0 : pending ? std::uint64_t(m_sorted->index[ws.neighborhood_slots[0]]) : ws.neighborhood[0];
        if (n > 0 && first == static_cast<std::uint64_t>(d) && finder.view_vectors.size() == n)
            capture_d = pending ? near.view(0) : finder.view_vectors[0];
        else
            capture_d = m_cloud->vector_to_capture_origin(static_cast<size_t>(d));
    }
    if (m_orient && principal.normal.dot(capture_d) <= 0.0)
        principal.normal = -principal.normal;

    auto add_plane = [&cell](const Vec3d& normal, const Vec3d& point) {
        Plane plane;
        plane.normal = to_f(normal);
        plane.point = to_f(point);
        cell.planes.push_back(std::move(plane));
    };

    if (ratios[2] <= m_params.rel_smallest_ev_threshold) {
        cell.planar = true;
        CellPlane& front = ws.front;
        if (m_orient && (pending ? finder.fit_plane_facing_all(near, principal.normal, front, &all)
                                 : finder.fit_plane_facing_all(principal.normal, front, &all))) {
            if (front.normal.dot(principal.normal) <= 0.0)
                front.normal = -front.normal;
            add_plane(front.normal, front.centroid);
        } else {
            add_plane(principal.normal, principal.centroid);
        }
    } else {
        // The plane search, the merge, the far points and the fallback read the doubles.
        complete_neighborhood(ws);
        ws.candidates.resize(n);
        {
            // 0, 1, ..., n - 1, two at a time.
            std::uint64_t* candidates = ws.candidates.data();
            __m128i pair = _mm_set_epi64x(1, 0);
            const __m128i two = _mm_set1_epi64x(2);
            size_t k = 0;
            for (; k + 2 <= n; k += 2) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(candidates + k), pair);
                pair = _mm_add_epi64(pair, two);
            }
            for (; k < n; ++k)
                candidates[k] = k;
        }
        double share = 0.0;
        int tries = 0;
        CellPlanes accepted;
        accepted.reserve(5);
        double m = double(n);
        while (share < 0.98 && tries < 20 && accepted.size() < 5) {
            ++tries;
            auto plane = finder.extract_plane(ws.candidates, ws.rest, m_params);
            if (!plane)
                continue;
            ws.candidates.swap(ws.rest);
            const double inliers = double(plane->members.size());
            share += inliers / double(n);
            bool below = false, above = false;
            for (int c = 0; c < 8; ++c) {
                const Vec3d corner = centre + Vec3d((c & 1) ? 2.0 * s : -2.0 * s, (c & 2) ? 2.0 * s : -2.0 * s,
                                                    (c & 4) ? 2.0 * s : -2.0 * s);
                const double t = (corner - plane->centroid).dot(plane->normal);
                (t < 0.0 ? below : above) = true;
            }
            if (below && above)
                accepted.push_back(std::move(plane));
            else
                m -= inliers;
        }
        if (accepted.size() >= 3) {
            finder.merge_similar_planes(accepted, m_params);
            std::stable_sort(accepted.begin(), accepted.end(), [](const auto& a, const auto& b) {
                return a->members.size() > b->members.size();
            });
        }
        if (accepted.size() >= 2 && m > 0.0) {
            const float a = float(double(accepted[0]->members.size()) / m);
            const float b = float(double(accepted[1]->members.size()) / m);
            const float e = accepted.size() > 2 ? float(double(accepted[2]->members.size()) / m) : 0.0f;
            const double cosine = std::clamp(accepted[0]->normal.dot(accepted[1]->normal), -1.0, 1.0);
            const double angle = std::acos(cosine) * 180.0 / M_PI;
            const double limit = m_params.clipping_angle_threshold;
            if (a + b > m_params.msac_max_rel_inlier_count && a > 0.1f && b > 0.1f && e < 0.01f && angle > limit &&
                angle < 180.0 - limit) {
                accepted.resize(2);
                const bool far = finder.farthest_points_from_intersection(accepted);
                for (int k = 0; k < 2; ++k) {
                    add_plane(accepted[k]->normal, accepted[k]->centroid);
                    if (far)
                        cell.planes.back().far_point = std::make_unique<Vec3f>(to_f(accepted[k]->farthest_point));
                }
            }
        }
    }

    // Fallback: the normal of a local cubic at the frame origin, else the frame's normal. Only
    // a cell without planes needs the frame; the others take their planes' normals.
    Vec3d fallback_normal(0.0, 0.0, 0.0);
    if (cell.planes.empty()) {
        complete_neighborhood(ws);
        ws.frame.set(2.0 * double(s), pd, principal.normal);
        fallback_normal = ws.frame.n;
        BivariatePolynomial poly(3);
        if (fit_local_polynomial(ws.frame, finder.points, poly)) {
            double local[3];
            poly.normal(0.0, 0.0, local);
            const Vec3d world = ws.frame.to_world_direction(Vec3d(local[0], local[1], local[2]));
            if (std::isfinite(world[0]) && std::isfinite(world[1]) && std::isfinite(world[2]))
                fallback_normal = world;
        }
        if (m_orient && fallback_normal.dot(ws.frame.n) < 0.0)
            fallback_normal = -fallback_normal;
    }

    // One sample per sub-cell (and plane): the point whose projection lies nearest to the
    // sub-cell centre; a later point replaces the kept one only when strictly closer.
    const size_t planes = std::max<size_t>(1, cell.planes.size());
    const size_t slot_count = size_t(g) * g * g * planes;
    ws.best_point.assign(slot_count, -1);
    ws.best_distance.assign(slot_count, 0.0);
    const auto& trajectory = m_cloud->trajectory();
    const double inverse_sub = 1.0 / sub;
    // The planes in double, once for all points. The vector expressions of the loop are
    // written out per coordinate in the order the vector operations take (a dot product or a
    // squared norm summed x, y, z; a scaled vector component by component).
    struct PlaneD
    {
        double n[3];
        double q[3];
    };
    constexpr size_t kPlaneRoom = 4;
    PlaneD plane_d[kPlaneRoom];
    const size_t plane_count = cell.planes.size();
    const bool planes_held = plane_count <= kPlaneRoom;
    auto convert = [&cell](size_t k) {
        PlaneD d;
        for (int a = 0; a < 3; ++a) {
            d.n[a] = double(cell.planes[k].normal[a]);
            d.q[a] = double(cell.planes[k].point[a]);
        }
        return d;
    };
    for (size_t k = 0; k < plane_count && planes_held; ++k)
        plane_d[k] = convert(k);
    auto plane_at = [&](size_t k) { return planes_held ? plane_d[k] : convert(k); };
    const double fn[3] = {ws.frame.n[0], ws.frame.n[1], ws.frame.n[2]};  // read without planes only
    for (size_t t = 0; t < cell.point_indices.size(); ++t) {
        const size_t i = cell.point_indices[t];
        const Vec3d p = cell_point(t);
        const double px = p[0], py = p[1], pz = p[2];
        size_t index = 0;
        double sub_centre[3];
        for (int a = 0; a < 3; ++a) {
            // The sub-cell floor(offset / sub), clamped (always 0 for one sub-cell). The product
            // with the reciprocal lies within a few units in the last place of the quotient, so
            // its floor is the quotient's unless it lies near a whole number, where the division
            // decides.
            int k = 0;
            if (g > 1) {
                const double offset = p[a] - lower[a];
                double q = offset * inverse_sub;
                const double fraction = q - std::floor(q);
                if (!(fraction > 1e-9 && fraction < 1.0 - 1e-9 && std::fabs(q) < 1e6))
                    q = offset / sub;
                k = std::clamp(static_cast<int>(std::floor(q)), 0, g - 1);
            }
            index = index * size_t(g) + size_t(k);
            sub_centre[a] = lower[a] + (k + 0.5) * sub;
        }
        size_t plane_number = 0;
        double projected[3];
        if (plane_count == 0) {
            const double along = ((px - pd[0]) * fn[0] + (py - pd[1]) * fn[1]) + (pz - pd[2]) * fn[2];
            projected[0] = px - fn[0] * along;
            projected[1] = py - fn[1] * along;
            projected[2] = pz - fn[2] * along;
        } else {
            double capture[3] = {0.0, 0.0, 0.0};
            if (m_orient) {
                if (sp) {
                    const size_t at = cell.first_copy + t;
                    const Vec3d& origin = trajectory[sp->pose.empty() ? 0 : sp->pose[at]].position;
                    capture[0] = origin[0] - px;
                    capture[1] = origin[1] - py;
                    capture[2] = origin[2] - pz;
                } else {
                    const Vec3d c = m_cloud->vector_to_capture_origin(i);
                    capture[0] = c[0];
                    capture[1] = c[1];
                    capture[2] = c[2];
                }
            }
            double best = -1.0;
            double signed_best = 0.0;
            for (size_t k = 0; k < plane_count; ++k) {
                const PlaneD plane = plane_at(k);
                const double* n = plane.n;
                if (m_orient && (n[0] * capture[0] + n[1] * capture[1]) + n[2] * capture[2] < 0.0)
                    continue;
                const double along =
                    ((px - plane.q[0]) * n[0] + (py - plane.q[1]) * n[1]) + (pz - plane.q[2]) * n[2];
                if (best < 0.0 || std::abs(along) < best) {
                    best = std::abs(along);
                    signed_best = along;
                    plane_number = k;
                }
            }
            if (best < 0.0)
                continue;
            const PlaneD chosen = plane_at(plane_number);
            projected[0] = px - chosen.n[0] * signed_best;
            projected[1] = py - chosen.n[1] * signed_best;
            projected[2] = pz - chosen.n[2] * signed_best;
        }
        // A strictly smaller distance replaces the kept point. The kept squared distance is
        // compared first: one not below it cannot have a smaller root.
        const size_t slot = index * planes + plane_number;
        const double ex = projected[0] - sub_centre[0];
        const double ey = projected[1] - sub_centre[1];
        const double ez = projected[2] - sub_centre[2];
        const double squared = (ex * ex + ey * ey) + ez * ez;
        if (ws.best_point[slot] < 0 ||
            (squared < ws.best_distance[slot] && std::sqrt(squared) < std::sqrt(ws.best_distance[slot]))) {
            ws.best_point[slot] = static_cast<std::int64_t>(i);
            ws.best_distance[slot] = squared;
        }
    }
    cell.samples.reserve(size_t(std::count_if(ws.best_point.begin(), ws.best_point.end(),
                                              [](std::int64_t point) { return point >= 0; })));
    for (size_t slot = 0; slot < slot_count; ++slot) {
        if (ws.best_point[slot] < 0)
            continue;
        Sample sample;
        sample.point_index = static_cast<std::uint64_t>(ws.best_point[slot]);
        if (cell.planes.empty()) {
            sample.normal = to_f(fallback_normal);
        } else {
            const size_t k = slot % planes;
            const Plane& plane = cell.planes[k];
            sample.normal = plane.normal;
            if (plane.far_point && cell.planes.size() == 2) {
                const Plane& other = cell.planes[1 - k];
                Vec3f line;
                if (compute_clip_line(plane.normal, (*m_cloud->points())[sample.point_index], *plane.far_point,
                                      other.normal, other.point, line))
                    sample.clip_line = line;
            }
        }
        cell.samples.push_back(sample);
    }
    smooth_attributes(ws, cell, ws.neighborhood, m_orient ? &finder.view_vectors : nullptr);
    for (auto& plane : cell.planes)
        plane.far_point.reset();
}

bool GridNormals::compute_clip_line(const Vec3f& normal_a, const Vec3f& point, const Vec3f& far_a,
                                    const Vec3f& normal_b, const Vec3f& point_b, Vec3f& line)
{
    // The tangent frame a consumer rebuilds from the stored 8-bit normal code.
    const OpenMesh::Vec2uc code = compress_normal_to_bytes(normal_a);
    const Vec3f n = decompress_normal_from_bytes(code[0], code[1]);
    Vec3f t1 = any_orthogonal(n);
    t1.normalize_cond();
    Vec3f t2 = n % t1;
    t2.normalize_cond();

    const float db = normal_b.dot(point_b);
    const float h = t1.dot(normal_b);
    const float g = t2.dot(normal_b);
    const float k = db - normal_b.dot(point);
    Vec3f p0, d;
    if (std::fabs(h) > 1e-4f && std::fabs(h) >= std::fabs(g)) {
        p0 = point + (k / h) * t1;
        d = t2 - (g / h) * t1;
    } else if (std::fabs(g) > 1e-4f && std::fabs(g) > std::fabs(h)) {
        p0 = point + (k / g) * t2;
        d = t1 - (h / g) * t2;
    } else {
        return false;
    }
    d.normalize_cond();
    const float x0 = (p0 - point).dot(t1);
    const float y0 = (p0 - point).dot(t2);
    Vec2f l(-d.dot(t2), d.dot(t1));
    l.normalize_cond();
    const float t = (far_a - p0).dot(d);
    const Vec3f w = p0 + t * d - far_a;
    if ((n % normal_b).dot(w % n) > 0.0f)
        return false;
    if (l[0] * w.dot(t1) + l[1] * w.dot(t2) < 0.0f)
        l = -l;
    line = Vec3f(l[0], l[1], -(l[0] * x0 + l[1] * y0));
    return true;
}

void GridNormals::smooth_attributes(Cell& cell, const std::vector<std::uint64_t>& neighborhood) const
{
    Workspace ws;
    smooth_attributes(ws, cell, neighborhood, nullptr);
}

void GridNormals::smooth_attributes(Workspace& ws, Cell& cell, const std::vector<std::uint64_t>& neighborhood,
                                    const std::vector<Vec3d>* views) const
{
    const bool intensities = m_cloud->has_intensities();
    const bool colors = m_cloud->rgb8() != nullptr;
    if ((!intensities && !colors) || cell.samples.empty())
        return;
    const double width = m_cell_size / 3.0;
    const double width2 = width * width;
    const size_t count = neighborhood.size();
    if (views && views->size() != count)
        views = nullptr;
    const BucketedRadiusSearch* sp = m_sorted.get();
    // With the bucketed copy the neighbours' positions, colours and intensities are read there
    // (the same values); otherwise from the cloud. Once for all samples of the cell.
    const bool copied = sp && ws.neighborhood_slots.size() == count && &neighborhood == &ws.neighborhood &&
                        (!intensities || !sp->value.empty()) && (!colors || !sp->tint.empty());
    const size_t padded = (count + 7) & ~size_t(7);
    // gather_neighborhood has filled the copy when it read the neighbours from the bucketed
    // copy (and the finder's view vectors are then the capture vectors given).
    const bool ready = copied && ws.near_ready && (!m_orient || views == &ws.finder.view_vectors);
    if (!ready) {
        prepare_near(ws, count, true);
        for (size_t k = 0; k < count; ++k) {
            Vec3f position, tint(0.0f, 0.0f, 0.0f);
            float value = 0.0f;
            if (copied) {
                const size_t a = ws.neighborhood_slots[k];
                position = Vec3f(sp->x[a], sp->y[a], sp->z[a]);
                if (intensities)
                    value = sp->value[a];
                if (colors)
                    tint = rgb8_to_float(sp->tint[a]);
            } else {
                const size_t j = neighborhood[k];
                position = (*m_cloud->points())[j];
                if (intensities)
                    value = m_cloud->intensity(j);
                if (colors)
                    tint = rgb8_to_float((*m_cloud->rgb8())[j]);
            }
            Vec3f capture(0.0f, 0.0f, 0.0f);
            if (m_orient)
                capture = to_f(views ? (*views)[k] : m_cloud->vector_to_capture_origin(neighborhood[k]));
            set_near(ws, k, position, tint, value, capture);
        }
    }
    NeighbourData data;
    data.x = ws.near_x.data();
    data.y = ws.near_y.data();
    data.z = ws.near_z.data();
    data.values = intensities ? ws.near_values.data() : nullptr;
    if (m_orient) {
        data.capture_x = ws.capture_x.data();
        data.capture_y = ws.capture_y.data();
        data.capture_z = ws.capture_z.data();
    }
    data.count = count;
    const float far = width2 == m_zero_weight_width2 ? m_zero_weight_d2 : zero_weight_distance(width2);
    // The room only grows (every entry read is written first): shrinking it would have the
    // next larger neighbourhood clear the room again.
    if (ws.taken_index.size() < padded + 8) {
        ws.taken_index.resize(padded + 8);
        ws.taken_d2.resize(padded + 8);
        ws.weights.resize(padded + 8);
    }
    const bool vectorised = cpu_has_avx2();
    const std::uint32_t* order = vectorised ? left_pack_table().order : nullptr;
    const float* channels = rgb8_channels();
    // From the bucketed copy the taken neighbours are listed by their copy positions.
    const std::uint32_t* labels = ready ? ws.neighborhood_slots.data() : nullptr;
    // The sample's colour and intensity from the sums of its neighbours' weighted colours and
    // intensities and of their weights.
    auto finish = [&](Sample& q, float red, float green, float blue, float value, float weight_sum) {
        if (weight_sum > 1e-8f) {
            if (intensities)
                q.intensity = value / weight_sum;
            if (colors)
                q.color = float_to_rgb8(Vec3f(red, green, blue) / weight_sum);
        } else {
            // Without weight the sample keeps its own colour and intensity.
            if (intensities)
                q.intensity = m_cloud->intensity(q.point_index);
            if (colors)
                q.color = (*m_cloud->rgb8())[q.point_index];
        }
    };
    auto smooth_one = [&](Sample& q) {
        const Vec3f pq = (*m_cloud->points())[q.point_index];
        // The neighbours that take part, with their squared distances: beyond `far` the
        // weight is exactly zero, so a far neighbour adds nothing (unless its intensity is not
        // finite) and its slow underflowing exp is skipped; with orientation the neighbours
        // seen from behind the sample's normal are left out.
        const size_t taken = vectorised ? take_neighbours_avx2(data, pq, q.normal, far, ws.taken_index.data(),
                                                               ws.taken_d2.data(), order, labels)
                                        : take_neighbours_scalar(data, pq, q.normal, far, ws.taken_index.data(),
                                                                 ws.taken_d2.data(), labels);
        gaussian_weights(ws.taken_d2.data(), taken, width2, ws.weights.data());
        // The weighted sums of colour (lanes 0 to 2) and intensity (lane 3) in neighbour order,
        // the attributes read from the copy gathered here, or else from the bucketed copy.
        const float* weights = ws.weights.data();
        const std::uint32_t* taken_index = ws.taken_index.data();
        __m128 sums = _mm_setzero_ps();
        float weight_sum = 0.0f;
        if (!ready) {
            const float* attributes = ws.near_attributes.data();
            for (size_t t = 0; t < taken; ++t) {
                const float w = weights[t];
                sums = _mm_add_ps(sums, _mm_mul_ps(_mm_set1_ps(w), _mm_loadu_ps(attributes + 4 * size_t(taken_index[t]))));
                weight_sum += w;
            }
        } else if (vectorised) {
            const Vec3uc* tints = sp->tint.data();
            const float* values = sp->value.data();
            if (colors && intensities)
                copied_sums_avx2<true, true>(weights, taken_index, taken, tints, channels, values, sums, weight_sum);
            else if (colors)
                copied_sums_avx2<true, false>(weights, taken_index, taken, tints, channels, values, sums, weight_sum);
            else
                copied_sums_avx2<false, true>(weights, taken_index, taken, tints, channels, values, sums, weight_sum);
        } else {
            const Vec3uc* tints = colors ? sp->tint.data() : nullptr;
            const float* values = intensities ? sp->value.data() : nullptr;
            for (size_t t = 0; t < taken; ++t) {
                const float w = weights[t];
                const size_t a = taken_index[t];
                const Vec3f tint = tints ? Vec3f(channels[tints[a][0]], channels[tints[a][1]], channels[tints[a][2]])
                                         : Vec3f(0.0f, 0.0f, 0.0f);
                const __m128 attributes = _mm_setr_ps(tint[0], tint[1], tint[2], values ? values[a] : 0.0f);
                sums = _mm_add_ps(sums, _mm_mul_ps(_mm_set1_ps(w), attributes));
                weight_sum += w;
            }
        }
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, sums);
        finish(q, lanes[0], lanes[1], lanes[2], lanes[3], weight_sum);
    };
    const size_t sample_count = cell.samples.size();
    if (!vectorised || sample_count == 1) {
        for (Sample& q : cell.samples)
            smooth_one(q);
        return;
    }
    // Several samples: those that leave out the same neighbours (all of them without capture
    // vectors, else those with the same normal) up to eight at a time, one per lane; a sample
    // left alone on its own. Every lane sums the neighbours its own smoothing takes, in the same
    // order, and zero weights for the others, which change no sum (every attribute taking part
    // with a zero weight is finite, and no sum is -0).
    std::vector<std::uint32_t>& lane_order = ws.lane_order;
    lane_order.clear();
    if (!data.capture_x) {
        for (size_t i = 0; i < sample_count; ++i)
            lane_order.push_back(std::uint32_t(i));
    } else {
        // By normal (bit for bit), in order of first appearance; a cell has few normals.
        auto same = [](const Vec3f& a, const Vec3f& b) { return std::memcmp(a.data(), b.data(), sizeof(Vec3f)) == 0; };
        InlineVector<Vec3f, 4> normals;
        for (const Sample& q : cell.samples)
            if (std::none_of(normals.begin(), normals.end(), [&](const Vec3f& n) { return same(n, q.normal); }))
                normals.push_back(q.normal);
        for (const Vec3f& n : normals)
            for (size_t i = 0; i < sample_count; ++i)
                if (same(cell.samples[i].normal, n))
                    lane_order.push_back(std::uint32_t(i));
    }
    if (ws.lane_d2.size() < 8 * padded + 8) {
        ws.lane_d2.resize(8 * padded + 8);
        ws.lane_weights.resize(8 * padded + 8);
    }
    for (size_t first = 0; first < sample_count;) {
        const Vec3f normal = cell.samples[lane_order[first]].normal;
        size_t last = first + 1;
        while (last < sample_count && last - first < 8 &&
               (!data.capture_x ||
                std::memcmp(cell.samples[lane_order[last]].normal.data(), normal.data(), sizeof(Vec3f)) == 0))
            ++last;
        const size_t lanes_used = last - first;
        if (lanes_used == 1) {
            smooth_one(cell.samples[lane_order[first]]);
            first = last;
            continue;
        }
        SampleLanes lanes;
        for (size_t lane = 0; lane < 8; ++lane) {
            const size_t pick = lane < lanes_used ? lane : 0;
            const Vec3f& p = (*m_cloud->points())[cell.samples[lane_order[first + pick]].point_index];
            lanes.x[lane] = p[0];
            lanes.y[lane] = p[1];
            lanes.z[lane] = p[2];
        }
        const size_t taken = take_lane_neighbours_avx2(data, lanes, normal, far, ws.taken_index.data(),
                                                       ws.lane_d2.data(), labels);
        gaussian_weights_with_zeros(ws.lane_d2.data(), 8 * taken, width2, ws.lane_weights.data());
        alignas(32) float sums[40];
        const float* weights = ws.lane_weights.data();
        const std::uint32_t* taken_index = ws.taken_index.data();
        const float* attributes = ws.near_attributes.data();
        const Vec3uc* tints = ready && colors ? sp->tint.data() : nullptr;
        const float* values = ready && intensities ? sp->value.data() : nullptr;
        if (ready) {
            if (colors && intensities)
                lane_sums_avx2<true, true, true>(weights, taken_index, taken, attributes, tints, channels, values, sums);
            else if (colors)
                lane_sums_avx2<true, false, true>(weights, taken_index, taken, attributes, tints, channels, values, sums);
            else
                lane_sums_avx2<false, true, true>(weights, taken_index, taken, attributes, tints, channels, values, sums);
        } else {
            if (colors && intensities)
                lane_sums_avx2<true, true, false>(weights, taken_index, taken, attributes, tints, channels, values, sums);
            else if (colors)
                lane_sums_avx2<true, false, false>(weights, taken_index, taken, attributes, tints, channels, values, sums);
            else
                lane_sums_avx2<false, true, false>(weights, taken_index, taken, attributes, tints, channels, values, sums);
        }
        for (size_t lane = 0; lane < lanes_used; ++lane)
            finish(cell.samples[lane_order[first + lane]], sums[lane], sums[8 + lane], sums[16 + lane], sums[24 + lane],
                   sums[32 + lane]);
        first = last;
    }
}

float GridNormals::zero_weight_distance(double width2)
{
    // The exponent of a neighbour at squared distance d2 falls below kZeroWeightExponent
    // exactly when d2 >= far (the exponent only falls as d2 grows).
    const auto zero_weight = [width2](float d2) {
        return -static_cast<float>(double(d2) / width2) < kZeroWeightExponent;
    };
    if (!zero_weight(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    // The smallest non-negative float with a zero weight, by bisection over the ordered bit
    // patterns of the non-negative floats.
    std::uint32_t lo = 0, hi = 0x7F7FFFFFu;  // zero_weight(bits hi) holds
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (zero_weight(std::bit_cast<float>(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    return std::bit_cast<float>(hi);
}

void GridNormals::write_normals_and_cliplines()
{
    const size_t n = m_cloud->size();
    if (!m_cloud->normals()) {
        int handle = -1;
        m_cloud->add_property<Vec3f>(handle, "Normals");
        std::fill(m_cloud->normals()->begin(), m_cloud->normals()->end(), Vec3f(0.0f, 0.0f, -1.0f));
    }
    if (!m_cloud->cliplines()) {
        int handle = -1;
        m_cloud->add_property<Vec3f>(handle, "Cliplines");
        std::fill(m_cloud->cliplines()->begin(), m_cloud->cliplines()->end(), Vec3f(1.0f, 0.0f, -FLT_MAX));
    }
    // The keep mask: only samples survive. Only the samples' status bits are set: every other
    // point is removed.
    m_cloud->request_status_bits();
    std::vector<unsigned char> keep(n, 0);
    auto& normals = *m_cloud->normals();
    auto& cliplines = *m_cloud->cliplines();
    auto& status = *m_cloud->status_bits();
    auto* rgb8 = m_cloud->rgb8();
    auto* intensities32 = m_cloud->intensities32();
    auto* intensities8 = m_cloud->intensities8();
    // Every point is the sample of at most one cell: the cells' order does not matter.
    for (const Cell& cell : m_cells.m_cells) {
        const unsigned char flat = cell.planar ? kFlat : 0;
        for (const Sample& sample : cell.samples) {
            const size_t i = sample.point_index;
            keep[i] = 1;
            status[i] = static_cast<unsigned char>((status[i] & ~(kDeleted | kFlat)) | flat);
            normals[i] = sample.normal;
            cliplines[i] = sample.clip_line;
            if (rgb8)
                (*rgb8)[i] = sample.color;
            if (intensities32)
                (*intensities32)[i] = sample.intensity;
            if (intensities8)
                (*intensities8)[i] = static_cast<unsigned char>(std::clamp(static_cast<int>(sample.intensity * 255.0f), 0, 255));
        }
    }
    // As remove_deleted_points removes them, the mask already made.
    m_cloud->PointData::keep_points(keep);
}

std::ostream& operator<<(std::ostream& out, GridNormals::ThreadMode mode)
{
    switch (mode) {
    case GridNormals::ThreadMode::CallingThread:
        return out << "calling thread";
    case GridNormals::ThreadMode::OpenMP:
        return out << "OpenMP";
    case GridNormals::ThreadMode::EstimatorThreads:
        return out << "estimator threads";
    case GridNormals::ThreadMode::QtThreadPool:
        return out << "Qt thread pool";
    }
    return out << "thread mode " << int(mode);
}

}  // namespace Xol

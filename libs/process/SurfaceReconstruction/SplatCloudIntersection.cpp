/*
 * Cuts a slab between two parallel planes out of a point cloud and flattens what is left into a
 * 2-D density sketch. The slab has to be set before anything else runs, since the clipping, tiling
 * and projecting calls refuse to work without a valid one. Points come either from a cloud in
 * memory or from the cells of an out-of-core store, and are filtered by the slab test and an
 * optional cleanup test. The projection then sorts the remaining points into square cells of the
 * slab's plane and writes one weighted point per occupied cell. Two entry points chain clipping
 * and projection, and both leave an empty sketch with a fresh frame when the slab is invalid.
 */
#include "SurfaceReconstruction/SplatCloudIntersection.h"

#include "Data/Sketch2D.h"
#include "Geometry/Plane.h"
#include "Image/OrthoTileStore.h"
#include "Image/ProgressBase.h"
#include "Utils/InfSparseGrid.h"
#include "PointCloud/PointData.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"
#include "Utils/ThreadParts.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <mutex>

namespace Xol {

namespace {

constexpr float kIntersectionLargestFloat = 3.4028234663852886e38f;

bool finite(const Vec3d& p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// A record of the projection's 2-D cell table.
struct ProjectionCell
{
    // Starts at the largest float so that the first point visited normally wins the distance test
    // and supplies the cell's position.
    float best_d2 = kIntersectionLargestFloat;
    float weight = 0.0f;
    Vec2f best{0.0f, 0.0f};
    size_t first = 0;  // the first point in the cell
};

// The projection of a point that has a cell: its cloud index, plane position, weight and cell
// key (x in the high half).
struct ProjectedPoint
{
    std::uint64_t key;
    size_t index;
    float x, y, w;
};

std::uint64_t pack_key(int kx, int ky)
{
    // Going through uint32 keeps the sign of a negative ky out of the high half: (1, -1) becomes
    // 0x00000001FFFFFFFF. The projection undoes this with the reverse casts.
    return (std::uint64_t(std::uint32_t(kx)) << 32) | std::uint64_t(std::uint32_t(ky));
}

// The part of the cell table (of `parts`) a key belongs to.
size_t key_part(std::uint64_t key, size_t parts)
{
    // The multiplication mixes the key bits so that neighbouring cells spread over the parts. A
    // given key always lands in the same part, which lets one thread own a cell without locking.
    return size_t(((key * 0x9E3779B97F4A7C15ull) >> 32) % parts);
}

// The points one out-of-core cell contributes to a clipped cloud.
struct CellResult
{
    // Points and normals run in parallel; colors or intensities match their length only in the
    // colour mode that asks for them and stay empty otherwise.
    std::vector<Vec3f> points;
    std::vector<Vec3f> normals;
    std::vector<Vec3uc> colors;
    std::vector<unsigned char> intensities;
};

// The label a cleanup test sees for point i of a cloud.
int label_of(const std::vector<int>* labels, size_t i)
{
    // Gives -1 when the cloud has no labels or the list is shorter than the cloud.
    return labels && i < labels->size() ? (*labels)[i] : -1;
}

// Whether an edge whose end points lie at the signed distances lo <= hi meets the slab [m, M].
bool edge_meets_slab(double lo, double hi, double m, double M)
{
    // The three cases are an edge that rises through m, one that reaches M from below, and one
    // strictly inside. Merely touching from outside does not count: for the slab [0, 2], the edge
    // [-1, 0] misses while [-1, 0.5] and [1, 3] meet it.
    return (lo <= m && (hi >= M || hi > m)) || (lo < M && hi >= M) || (m < lo && lo < M && m < hi && hi < M);
}

// The context "Progress" has to match the one in the QT_TRANSLATE_NOOP around the literal passed
// in, or the lookup finds no translation.
std::string intersection_caption(const char* text)
{
    return QCoreApplication::translate("Progress", text).toStdString();
}

}  // namespace

// Checks everything before the first assignment, so a refused slab leaves the previous values
// untouched. The length tests are written as negated comparisons, which makes a NaN fail them too.
bool SplatCloudIntersection::Intersection::set(const Vec3d& b, const Vec3d& axis_u, const Vec3d& axis_v,
                                               const Vec3d& reference, double lower, double upper, int position)
{
    const char* fault = nullptr;
    const double lu = axis_u.norm();
    const double lv = axis_v.norm();
    // The cross product's length is lu * lv times the sine of the angle between the axes.
    // Comparing it with 1e-5 * lu * lv therefore rejects nearly parallel axes whatever their
    // lengths.
    const Vec3d n = axis_u % axis_v;
    const double ln = n.norm();
    if (!finite(b) || !finite(axis_u) || !finite(axis_v) || !finite(reference) || !std::isfinite(lower) ||
        !std::isfinite(upper))
        fault = "a value is not finite";
    else if (!(lu >= 1e-8) || !(lv >= 1e-8))
        fault = "an axis has no length";
    else if (!(ln >= 1e-5 * lu * lv))
        fault = "the axes are parallel";
    else if (lower == upper)
        fault = "the slab has no thickness";
    if (fault) {
        LOG_ERROR("Intersection: invalid slab: {}", fault);
        return false;
    }
    base = b;
    u = axis_u;
    v = axis_v;
    normal = n / ln;
    lower_offset = lower;
    upper_offset = upper;
    // The offsets are given along the reference direction. When u x v points the other way they
    // change sign instead of the normal, so the axes keep their handedness: 1 and 3 become -1 and
    // -3, and the slab then runs from -3 to -1.
    if ((normal | reference) < 0.0) {
        lower_offset = -lower;
        upper_offset = -upper;
    }
    sketch_position = position;
    min_offset = std::min(lower_offset, upper_offset);
    max_offset = std::max(lower_offset, upper_offset);
    return true;
}

// The unit normal matters because the dot product with it is used directly as a distance. The
// strict comparison of the offsets rules out a slab without thickness.
bool SplatCloudIntersection::Intersection::is_valid() const
{
    return finite(base) && finite(u) && finite(v) && finite(normal) && std::fabs(normal.norm() - 1.0) < 1e-6 &&
           std::isfinite(min_offset) && std::isfinite(max_offset) && max_offset > min_offset;
}

// progress may be null; every use in the methods below tests the pointer first.
SplatCloudIntersection::SplatCloudIntersection(const Intersection& intersection, ProgressBase* progress)
    : m_intersection(intersection), m_progress(progress)
{
}

bool SplatCloudIntersection::check_slab(const char* operation) const
{
    if (m_intersection.is_valid())
        return true;
    LOG_ERROR("{}: the slab is not set", operation);
    return false;
}

// Copies the whole source first and then drops points by mask, so the remaining points keep their
// other properties. With an invalid slab, out is not touched.
bool SplatCloudIntersection::clip_cloud_from_splat_data(const PointData& source, PointData& out,
                                                        const CleanupTest& cleanup)
{
    if (!check_slab("clip_cloud_from_splat_data"))
        return false;
    LOG_DEBUG_STREAM("clip cloud from splat data" << std::endl);
    out = source;
    const std::vector<Vec3f>* points = source.points();
    const std::vector<int>* labels = source.labels();
    const size_t n = source.size();
    // Everything starts as dropped, so a source without positions ends up with no kept points.
    std::vector<unsigned char> keep(n, 0);
    if (points) {
        for (size_t i = 0; i < n; ++i) {
            const Vec3f& p = (*points)[i];
            // The cleanup test is asked only about points within the slab, and a true answer from
            // it drops the point.
            if (is_inside(Vec3d(p)) && !(cleanup && cleanup(p, label_of(labels, i))))
                keep[i] = 1;
        }
    }
    out.keep_points(keep);
    return true;
}

// Picks the cells whose surroundings touch the slab. This is only a coarse choice, as the points
// of a picked cell are still tested one by one. The returned pointers refer to entries of the
// store's own grid, so those entries must stay in place while the list is in use.
void SplatCloudIntersection::select_ooc_cells(const PointDataOOC& store,
                                              std::vector<const PointDataOOC::Cell*>& cells) const
{
    cells.clear();
    if (!m_intersection.is_valid())
        return;
    const float s = store.grid.voxel_size;
    // The tested cube reaches a full voxel size to each side of the cell's centre: with size 2 and
    // key 3 the centre is 6 and the cube runs from 4 to 8.
    const double h = s;
    const double m = m_intersection.min_offset;
    const double M = m_intersection.max_offset;
    for (const auto& entry : store.grid) {
        const Vec3i& key = entry.first;
        const Vec3d c(static_cast<float>(key[0]) * s, static_cast<float>(key[1]) * s, static_cast<float>(key[2]) * s);
        // Signed distances of the eight corners, corner k at c + h (+-1 per bit of k).
        double d[8];
        // The distance to the plane is linear, so its extremes over the cube lie at corners.
        // Checking the corners and the edges between them is enough to find any overlap with the
        // slab's interior.
        for (int k = 0; k < 8; ++k) {
            const Vec3d q(c[0] + ((k & 1) ? h : -h), c[1] + ((k & 2) ? h : -h), c[2] + ((k & 4) ? h : -h));
            d[k] = (q - m_intersection.base) | m_intersection.normal;
        }
        // The twelve edges join corners that differ in one bit.
        bool meets = false;
        for (int k = 0; k < 8 && !meets; ++k) {
            for (int bit = 1; bit < 8 && !meets; bit <<= 1) {
                // Each edge is visited once, from the corner where the bit is 0.
                if (k & bit)
                    continue;
                const double lo = std::min(d[k], d[k | bit]);
                const double hi = std::max(d[k], d[k | bit]);
                meets = edge_meets_slab(lo, hi, m, M);
            }
        }
        if (meets)
            cells.push_back(&entry.second);
    }
}

// Works in three steps: choose cells, load and filter them in parallel, then join the results. The
// join follows the order of the cell list, so the output order does not depend on which worker
// finishes first.
bool SplatCloudIntersection::clip_cloud_from_ooc_data(PointDataOOC& store, PointData& out, int color_mode,
                                                      const CleanupTest& cleanup)
{
    if (!check_slab("clip_cloud_from_ooc_data"))
        return false;
    LOG_DEBUG_STREAM("clip cloud from ooc data" << std::endl);
    const auto started = std::chrono::steady_clock::now();

    std::vector<const PointDataOOC::Cell*> cells;
    select_ooc_cells(store, cells);
    LOG_DEBUG_STREAM("Projecting Points using " << cells.size() << " / " << store.grid.size() << " voxels." << std::endl);

    out.clear();
    out.remove_all_properties();
    out.request_points();
    out.request_normals();
    if (color_mode == ColorIntensities8)
        out.add_intensities8();
    else if (color_mode == ColorRGB8)
        out.request_colors();

    // No selected cell: nothing to report (the progress total would be cells - 1).
    if (m_progress && !cells.empty())
        m_progress->start(cells.size() - 1, 10, intersection_caption(QT_TRANSLATE_NOOP("Progress", "Collecting high-resolution data")));

    // One result slot per cell, filled in parallel and joined in cell order afterwards.
    std::vector<CellResult> results(cells.size());
    // Only loading is serialised by this mutex; the filtering of a loaded cell runs in parallel.
    std::mutex load_mutex;
    const std::int64_t count = static_cast<std::int64_t>(cells.size());
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t k = 0; k < count; ++k) {
        if (m_progress) {
#pragma omp critical(xol_slab_progress)
            // The values are loop indices, so the highest one equals the total of cells - 1 given
            // to start. The critical section lets one worker at a time into the progress object.
            m_progress->set_value(static_cast<std::uint64_t>(k));
        }
        PointDataOOC::CompactPointDataPtr cell;
        {
            std::lock_guard<std::mutex> lock(load_mutex);
            cell = store.load_cell(cells[static_cast<size_t>(k)]);
        }
        // A cell that yields no data leaves its slot empty, and the remaining cells are still
        // processed.
        if (!cell)
            continue;
        CellResult& slot = results[static_cast<size_t>(k)];
        const size_t n = cell->size();
        const auto* cell_colors = cell->colors();
        const auto* cell_intensities = cell->intensities();
        const bool has_normals = cell->normals() != nullptr;
        slot.points.reserve(n);
        slot.normals.reserve(n);
        for (size_t j = 0; j < n; ++j) {
            const Vec3f p = cell->point(j);
            if (!is_inside(Vec3d(p)))
                continue;
            // No labels are read here, so the test gets -1. It is called from several threads at
            // once and has to bear that, unlike in remove_points_outside.
            if (cleanup && cleanup(p, -1))
                continue;
            slot.points.push_back(p);
            // A cell without normals gives the default normal of a new point.
            slot.normals.push_back(has_normals ? cell->normal(j) : Vec3f(0.0f, 0.0f, -1.0f));
            // White or 255 stands in for missing colour data, which keeps these lists as long as
            // the point list. The join relies on that, because it advances all of them by the
            // number of points.
            if (color_mode == ColorRGB8)
                slot.colors.push_back(cell_colors ? (*cell_colors)[j] : Vec3uc(255, 255, 255));
            else if (color_mode == ColorIntensities8)
                slot.intensities.push_back(cell_intensities ? (*cell_intensities)[j] : static_cast<unsigned char>(255));
        }
    }

    size_t total = 0;
    for (const CellResult& slot : results)
        total += slot.points.size();
    // Lists the properties that the copy loop below fills completely, from 0 to total.
    std::vector<int> written = {PointData::StdPoints, PointData::StdNormals};
    if (color_mode == ColorRGB8)
        written.push_back(PointData::StdRGB8);
    else if (color_mode == ColorIntensities8)
        written.push_back(PointData::StdIntensities8);
    out.resize_for_overwrite(total, written);
    size_t at = 0;
    for (CellResult& slot : results) {
        std::copy(slot.points.begin(), slot.points.end(), out.points()->begin() + std::ptrdiff_t(at));
        std::copy(slot.normals.begin(), slot.normals.end(), out.normals()->begin() + std::ptrdiff_t(at));
        if (color_mode == ColorRGB8)
            std::copy(slot.colors.begin(), slot.colors.end(), out.rgb8()->begin() + std::ptrdiff_t(at));
        else if (color_mode == ColorIntensities8)
            std::copy(slot.intensities.begin(), slot.intensities.end(), out.intensities8()->begin() + std::ptrdiff_t(at));
        at += slot.points.size();
        // Releases the slot's buffers as soon as they are copied, so memory falls while the join
        // proceeds.
        slot = CellResult{};
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    LOG_DEBUG_STREAM("Number of projected points: " << out.size() << " time: " << seconds << std::endl);
    return true;
}

// Marks in the store every tile that a point of the cloud falls into. The points are not tested
// against the slab, so a cloud that should be limited to it has to be clipped beforehand. A cloud
// without positions adds no tile and still counts as success.
bool SplatCloudIntersection::collect_tiles(const PointData& cloud, OrthoTileStore& store, double tile_size) const
{
    const float size = static_cast<float>(tile_size);
    // Tested after narrowing to float, because a positive double such as 1e-50 turns into 0 and
    // would then be divided by.
    if (!(size > 0.0f) || !std::isfinite(size)) {
        LOG_ERROR("collect_tiles: invalid tile size {:g}", tile_size);
        return false;
    }
    if (!check_slab("collect_tiles"))
        return false;
    PlaneFrame frame;
    // Same origin and axes as in project_points, so tile indices and sketch coordinates refer to
    // the same plane coordinates.
    frame.set_frame_from_axes(m_intersection.base, m_intersection.u, m_intersection.v, false);
    store.set_tile_size(size, 0.0f);
    const std::vector<Vec3f>* points = cloud.points();
    if (!points)
        return true;
    for (const Vec3f& p : *points) {
        const Vec2d local = frame.to_local(Vec3d(p));
        bool ok_x = true, ok_y = true;
        const Vec2i index(grid_detail::round_to_cell(static_cast<float>(local[0]) / size, &ok_x),
                          grid_detail::round_to_cell(static_cast<float>(local[1]) / size, &ok_y));
        // Points sharing a tile insert the same index repeatedly; a point whose index cannot be
        // formed is passed over.
        if (ok_x && ok_y)
            store.insert_tile(index);
    }
    return true;
}

// Gives the sketch its frame and empties it, on the failure paths as well as before new points are
// added, so that no earlier content survives. The origin moves only along the normal, which leaves
// in-plane coordinates computed from the base valid.
void SplatCloudIntersection::init_sketch2d(Sketch2D& sketch) const
{
    const Intersection& s = m_intersection;
    const Vec3d& n = s.normal;
    const std::string normal_text = fmt::format("{:g} {:g} {:g} ", n[0], n[1], n[2]);
    Vec3d origin = s.base;
    // For a slab from -3 to -1, position 1 puts the origin at -3, 2 at -2 and 3 at -1 along the
    // normal; other values keep the base itself.
    switch (s.sketch_position) {
    case 1:
        origin = s.base + s.min_offset * n;
        LOG_INFO("Init Sketch 2D at lower boundary. {:g} normal: {}", s.min_offset, normal_text);
        break;
    case 2: {
        const double middle = (s.min_offset + s.max_offset) / 2.0;
        origin = s.base + middle * n;
        LOG_INFO("Init Sketch 2D in the middle. {:g} normal: {}", middle, normal_text);
        break;
    }
    case 3:
        origin = s.base + s.max_offset * n;
        LOG_INFO("Init Sketch 2D at upper boundary. {:g} normal: {}", s.max_offset, normal_text);
        break;
    default:
        LOG_INFO("Init Sketch 2D at base plane. normal: {}", normal_text);
        break;
    }
    sketch.set_frame(Vec3f(origin), Vec3f(s.u), Vec3f(s.v));
    sketch.points.clear();
    sketch.density_points.clear();
}

// Reduces the cloud to one density point per occupied cell. It does not test the slab again, so
// the caller has to pass a clipped cloud. Returns true only if at least one density point was
// written; otherwise the sketch has its frame but no points.
bool SplatCloudIntersection::project_points(const PointData& cloud, double cell_size, Sketch2D& sketch)
{
    LOG_INFO("Projecting Points. Cell size: {:g} Available points: {}", cell_size, cloud.size());
    const float s = static_cast<float>(cell_size);
    const std::vector<Vec3f>* points = cloud.points();
    const std::vector<Vec3f>* normals = cloud.normals();
    const char* fault = nullptr;
    if (!m_intersection.is_valid())
        fault = "the slab is not set";
    else if (!(s > 0.0f) || !std::isfinite(s))
        fault = "invalid cell size";
    else if (cloud.size() > 0 && (!points || !normals))
        fault = "the cloud has no points or no normals";
    if (fault) {
        init_sketch2d(sketch);
        LOG_WARNING("Unable to generate sketch: {}", fault);
        return false;
    }

    PlaneFrame frame;
    frame.set_frame_from_axes(m_intersection.base, m_intersection.u, m_intersection.v, false);
    const Vec3d N = frame.normal();
    const size_t count = cloud.size();
    if (m_progress)
        m_progress->start(count, 10000, QT_TRANSLATE_NOOP("Progress", "Project Points"));

    // Large clouds are projected on several threads: first every point's plane position and
    // cell, then each part of the cell table by a thread of its own, which visits its cells'
    // points in cloud order. Each cell thus sees its points in the same order as on one
    // thread, and the cells are listed by their first point whatever the number of threads.
    // The cloud goes through in windows, which bounds the memory of the projected points.
    constexpr size_t kPointsPerThread = 32768;
    constexpr size_t kChunk = 8192;
    // 32 chunks of 8192 make a window of 262144 points.
    constexpr size_t kWindow = 32 * kChunk;
    const size_t threads = thread_parts_for(count, kPointsPerThread);
    // One table per thread, kept across all windows, so a cell goes on accumulating when its
    // points are spread over several of them.
    std::vector<CellMap2<ProjectionCell>> parts(threads);
    // The points of every chunk of the window that have a cell, one list per part of the table.
    std::vector<std::vector<ProjectedPoint>> lists;
    size_t reported = 0;
    for (size_t window = 0; window < count; window += kWindow) {
        const size_t window_end = std::min(count, window + kWindow);
        const size_t chunks = (window_end - window + kChunk - 1) / kChunk;
        // A grid of lists, one row per chunk and one column per part: with 4 threads, chunk 2 and
        // part 1 use list 9. A row is written by one thread, and later a column is read by one
        // thread, so no locks are needed.
        lists.resize(chunks * threads);
        std::atomic<size_t> done{0};
        run_thread_items(threads, chunks, [&](size_t t, size_t c) {
            const size_t first = window + c * kChunk, last = std::min(window_end, first + kChunk);
            std::vector<ProjectedPoint>* chunk_lists = lists.data() + c * threads;
            // Clearing keeps the capacity from the previous window, which saves allocations.
            for (size_t part = 0; part < threads; ++part)
                chunk_lists[part].clear();
            if (threads == 1)
                chunk_lists[0].reserve(last - first);
            for (size_t i = first; i < last; ++i) {
                const Vec3f& p = (*points)[i];
                ProjectedPoint q;
                q.index = i;
                // The weight is 0 where the surface lies parallel to the slab's plane and 1 where
                // it stands upright on it, so walls count and floors vanish for a horizontal slab.
                // The absolute value makes the normal's orientation irrelevant.
                q.w = static_cast<float>(1.0 - std::fabs(Vec3d((*normals)[i]) | N));
                const Vec2d local = frame.to_local(Vec3d(p));
                q.x = static_cast<float>(local[0]);
                q.y = static_cast<float>(local[1]);
                bool ok_x = true, ok_y = true;
                const int kx = grid_detail::round_to_cell(q.x / s, &ok_x);
                const int ky = grid_detail::round_to_cell(q.y / s, &ok_y);
                if (!ok_x || !ok_y)
                    continue;
                q.key = pack_key(kx, ky);
                chunk_lists[threads > 1 ? key_part(q.key, threads) : 0].push_back(q);
            }
            // fetch_add returns the count before this chunk, so its length is added again to
            // include it. Chunks finished by other threads are part of the sum.
            const size_t total = window + done.fetch_add(last - first) + (last - first);
            // Only the calling thread reports.
            if (t == 0 && m_progress && total > reported) {
                m_progress->advance(total - reported);
                reported = total;
            }
        });
        // Makes up for chunks that other threads finished after the calling thread's last report.
        if (m_progress && reported < window_end) {
            m_progress->advance(window_end - reported);
            reported = window_end;
        }

        // Reading column t chunk by chunk restores cloud order within the part. This step needs
        // the complete lists of the window, so it comes after the first run.
        run_thread_parts(threads, [&](size_t t) {
            CellMap2<ProjectionCell>& cells = parts[t];
            ProjectionCell* last = nullptr;
            std::uint64_t last_key = 0;
            Vec2i key(0, 0);
            for (size_t c = 0; c < chunks; ++c) {
                for (const ProjectedPoint& q : lists[c * threads + t]) {
                    // Runs of points in the same cell skip the table lookup. The cached pointer
                    // stays good because the table is changed only by try_emplace, after which the
                    // pointer is set anew.
                    if (!last || q.key != last_key) {
                        key = Vec2i(int(std::uint32_t(q.key >> 32)), int(std::uint32_t(q.key)));
                        auto [it, fresh] = cells.try_emplace(key);
                        if (fresh)
                            it->second.first = q.index;
                        last = &it->second;
                        last_key = q.key;
                    }
                    // Measures from the cell centre: with s = 0.5, x = 1.1 falls in cell 2 with
                    // centre 1.0, so dx is 0.1. The strict comparison further down keeps the
                    // earlier point on a tie.
                    const float dx = q.x - static_cast<float>(key[0]) * s;
                    const float dy = q.y - static_cast<float>(key[1]) * s;
                    const float d2 = dx * dx + dy * dy;
                    if (d2 < last->best_d2) {
                        last->best_d2 = d2;
                        last->best = Vec2f(q.x, q.y);
                    }
                    // Each sum is rounded back to float, so the result depends on the order of the
                    // additions; that is why the points must arrive in cloud order.
                    last->weight =
                        static_cast<float>(static_cast<double>(last->weight) + static_cast<double>(q.w));
                }
            }
        });
    }
    lists = std::vector<std::vector<ProjectedPoint>>();

    const double thickness = m_intersection.thickness();
    std::vector<const ProjectionCell*> cells;
    size_t cell_count = 0;
    for (const auto& part : parts)
        cell_count += part.size();
    // The pointers collected next refer into the tables, which must not gain entries from here on.
    cells.reserve(cell_count);
    for (auto& part : parts)
        for (auto& entry : part) {
            // Turns the sum into a weight per unit of slab thickness, so a sum of 30 in a slab 2
            // thick gives 15.
            entry.second.weight = static_cast<float>(static_cast<double>(entry.second.weight) / thickness);
            cells.push_back(&entry.second);
        }
    // A point belongs to at most one cell, so no two cells share a first index and the order is
    // unique.
    std::sort(cells.begin(), cells.end(),
              [](const ProjectionCell* a, const ProjectionCell* b) { return a->first < b->first; });

    if (m_progress)
        m_progress->start(cells.size(), 1000, QT_TRANSLATE_NOOP("Progress", "Filtering"));
    init_sketch2d(sketch);
    sketch.density_points.reserve(cells.size());
    for (const ProjectionCell* c : cells) {
        // The position is that of a real point, the one nearest the cell centre, not the centre
        // itself.
        sketch.density_points.emplace_back(c->best[0], c->best[1], c->weight);
        if (m_progress)
            m_progress->advance(1);
    }
    if (sketch.density_points.empty()) {
        LOG_WARNING("Unable to generate sketch: {} points", sketch.density_points.size());
        return false;
    }
    LOG_INFO("Generated sketch with: {} points", sketch.density_points.size());
    return true;
}

// Works in two passes: the first marks and counts the kept points of each chunk, the second copies
// them to places worked out from those counts. The result is then projected.
bool SplatCloudIntersection::remove_points_outside(const PointData& cloud, double cell_size, Sketch2D& sketch,
                                                   const CleanupTest& cleanup)
{
    if (!check_slab("remove_points_outside")) {
        init_sketch2d(sketch);
        return false;
    }
    const size_t n = cloud.size();
    // Bytes rather than vector<bool>, whose packed bits could not be written by several threads at
    // once.
    std::vector<unsigned char> keep(n, 0);
    if (m_progress)
        m_progress->start(n, 10000, QT_TRANSLATE_NOOP("Progress", "Clipping"));
    const std::vector<Vec3f>* points = cloud.points();
    const std::vector<Vec3f>* normals = cloud.normals();
    const std::vector<int>* labels = cloud.labels();
    // The slab test of a large cloud in chunks on several threads; a cleanup test is asked on
    // the calling thread only, in cloud order.
    constexpr size_t kChunk = 8192;
    constexpr size_t kPointsPerThread = 65536;
    // Without positions there are no chunks, so offsets holds a single 0 and nothing is kept.
    const size_t chunks = points ? (n + kChunk - 1) / kChunk : 0;
    const size_t threads = cleanup ? 1 : thread_parts_for(n, kPointsPerThread);
    std::vector<size_t> offsets(chunks + 1, 0);  // kept points before each chunk
    {
        std::atomic<size_t> done{0};
        size_t reported = 0;
        run_thread_items(threads, chunks, [&](size_t t, size_t c) {
            const size_t first = c * kChunk, last = std::min(n, first + kChunk);
            size_t kept = 0;
            for (size_t i = first; i < last; ++i) {
                const Vec3f& p = (*points)[i];
                if (is_inside(Vec3d(p)) && !(cleanup && cleanup(p, label_of(labels, i)))) {
                    keep[i] = 1;
                    ++kept;
                }
            }
            // Stored one place further on, so that the running sum below turns counts into start
            // positions.
            offsets[c + 1] = kept;
            const size_t total = done.fetch_add(last - first) + (last - first);
            if (t == 0 && m_progress) {
                m_progress->advance(total - reported);
                reported = total;
            }
        });
        if (m_progress && reported < n)
            m_progress->advance(n - reported);
    }
    // Counts of 5, 0 and 3 become offsets 0, 5, 5, 8: chunk 2 writes places 5 to 7, and the last
    // entry is the total.
    for (size_t c = 0; c < chunks; ++c)
        offsets[c + 1] += offsets[c];
    const size_t kept = offsets[chunks];
    LOG_DEBUG_STREAM("Removed points: " << n - kept << " / " << n << std::endl);

    // The projection reads positions and normals only: the clipped copy holds just those,
    // which spares copying every other property of a large cloud. The caller's cloud is not
    // changed.
    PointData clipped;
    if (points)
        clipped.request_points();
    if (normals)
        clipped.request_normals();
    clipped.resize(kept);
    if (kept > 0) {
        // The chunks write to separate ranges, so they need no locking, and the kept points stay
        // in cloud order.
        run_thread_items(threads, chunks, [&](size_t, size_t c) {
            const size_t last = std::min(n, (c + 1) * kChunk);
            for (size_t i = c * kChunk, k = offsets[c]; i < last; ++i) {
                if (!keep[i])
                    continue;
                (*clipped.points())[k] = (*points)[i];
                if (normals)
                    (*clipped.normals())[k] = (*normals)[i];
                ++k;
            }
        });
    }
    return project_points(clipped, cell_size, sketch);
}

// Holds all clipped points in memory between the two steps. Colours are not requested, since the
// projection does not read them.
bool SplatCloudIntersection::project_points_ooc(PointDataOOC& store, double cell_size, Sketch2D& sketch,
                                                const CleanupTest& cleanup)
{
    PointData clipped;
    if (!clip_cloud_from_ooc_data(store, clipped, ColorNone, cleanup)) {
        init_sketch2d(sketch);
        return false;
    }
    return project_points(clipped, cell_size, sketch);
}

}  // namespace Xol

/*
 * Thins a point cloud by dividing space into cubic cells and keeping zero, one or two points per
 * cell. GridFilter::compute checks its inputs, groups the points by cell in m_cells, then lets
 * each cell choose its representatives in parallel and sets their bytes in a mask, which apply
 * uses to cut the cloud down. The free functions at the end do only the nearest-to-centre choice:
 * they sort packed cell codes where the key range allows and otherwise fall back to a hash table.
 * Cells are centred on whole multiples of the cell size, so the key times the cell size gives the
 * centre on every path.
 */
#include "PointCloud/GridFilter.h"

#include "Image/ProgressBase.h"
#include "Utils/InfSparseGrid.h"
#include "PointCloud/PointData.h"
#include "PointCloud/ProcessRandom.h"
#include "Utils/ColorConversion.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Xol {

namespace {

// Both best distances start here, so a candidate must be strictly below it. Infinite and NaN
// distances therefore never win, and a cell with only such points yields -1.
constexpr double kGridLargestFloat = 3.4028234663852886e38;

// The overall nearest point and, when indices are given, the nearest point whose index value
// is not -1; strict comparisons, so the first (lowest) point wins a tie.
class Nearest
{
public:
    explicit Nearest(const std::vector<int>* indices32) : m_indices(indices32) {}

    void offer(std::uint64_t i, double d)
    {
        if (d < m_best_all) {
            m_best_all = d;
            m_all = static_cast<std::int64_t>(i);
        }
        // The index vector is read at the point number, so it needs an entry for every point
        // offered.
        if (m_indices && (*m_indices)[i] != -1 && d < m_best_preferred) {
            m_best_preferred = d;
            m_preferred = static_cast<std::int64_t>(i);
        }
    }
    // An indexed point wins even when it lies farther away: with point 3 at distance 0.1 and index
    // -1, and point 7 at 0.4 and index 12, the result is 7. Without any indexed candidate the
    // overall nearest is returned, or -1 if nothing was accepted.
    std::int64_t result() const { return m_preferred >= 0 ? m_preferred : m_all; }

private:
    const std::vector<int>* m_indices;
    double m_best_all = kGridLargestFloat;
    double m_best_preferred = kGridLargestFloat;
    std::int64_t m_all = -1;
    std::int64_t m_preferred = -1;
};

float point_luminance(const Vec3uc& rgb)
{
    return luminance(rgb8_to_float(rgb));
}

// A cell size the grid can use: positive and finite, also as a float.
bool valid_cell_size(double s)
{
    // The grid computes in float, so a size must survive the narrowing: 1e-60 is a positive double
    // but becomes 0 as a float, and dividing by it would give no usable keys.
    const float f = static_cast<float>(s);
    return s > 0.0 && std::isfinite(s) && f > 0.0f && std::isfinite(f);
}

// Checks the inputs of the free functions; prints the reason when they cannot run.
bool check_inputs(const char* caller, const PointData& cloud, double cell_size)
{
    if (!valid_cell_size(cell_size)) {
        LOG_ERROR_STREAM(caller << ": invalid cell size: " << cell_size << std::endl);
        return false;
    }
    // The limit also keeps 0xFFFFFFFF free, which build_cells uses to mark a point without a cell.
    if (cloud.size() >= 0xFFFFFFFFull) {  // cell numbers are 32-bit
        LOG_ERROR_STREAM(caller << ": too many points: " << cloud.size() << std::endl);
        return false;
    }
    // An empty cloud passes even without a points array, so callers must still allow for a null
    // points() in that case.
    if (!cloud.empty() && !cloud.points()) {
        LOG_ERROR_STREAM(caller << ": the cloud has no \"Points\"" << std::endl);
        return false;
    }
    return true;
}

std::vector<CellRepresentative> nearest_to_centres(const PointData& cloud, double cell_size)
{
    const std::vector<Vec3f>* pts = cloud.points();
    if (!pts)
        return {};
    return nearest_to_cell_centres(pts->size(), static_cast<float>(cell_size),
                                   [pts](size_t i) -> const Vec3f& { return (*pts)[i]; });
}

// cell_key(p, s, key) and the squared distance of p to the key's cell centre, as
// (p - centre).sqrnorm() gives it; the three axes at once where the processor can.
inline bool key_and_distance(const Vec3f& p, float s, Vec3i& key, float& d2)
{
#if defined(__SSE2__)
    // floor(v + 0.5) as the truncation less one where it rounded up; the key is valid when
    // -2^31 <= v + 0.5 < 2^31 (then the floor lies in the int range), which NaN fails.
    const __m128 w = _mm_add_ps(_mm_div_ps(_mm_setr_ps(p[0], p[1], p[2], 0.0f), _mm_set1_ps(s)), _mm_set1_ps(0.5f));
    // The range is tested before the conversion because an out-of-range float has no meaningful
    // int result. The fourth lane is only padding, so the mask 7 looks at x, y and z alone.
    const __m128 in_range = _mm_and_ps(_mm_cmpge_ps(w, _mm_set1_ps(-2147483648.0f)), _mm_cmplt_ps(w, _mm_set1_ps(2147483648.0f)));
    if ((_mm_movemask_ps(in_range) & 7) != 7)
        return false;
    // Truncation goes towards zero, which is wrong for negative values. With s = 0.5 and x = -0.9,
    // w is -1.3 and truncates to -1; as -1 lies above -1.3 the next step lowers it to -2, whose
    // centre is -1.0.
    __m128i k = _mm_cvttps_epi32(w);
    // The comparison gives -1 where the truncation lies above w: adding it steps down.
    k = _mm_add_epi32(k, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(k), w)));
    const __m128 centre = _mm_mul_ps(_mm_cvtepi32_ps(k), _mm_set1_ps(s));
    const __m128 d = _mm_sub_ps(_mm_setr_ps(p[0], p[1], p[2], 0.0f), centre);
    alignas(16) float sq[4];
    alignas(16) int kk[4];
    _mm_store_ps(sq, _mm_mul_ps(d, d));
    _mm_store_si128(reinterpret_cast<__m128i*>(kk), k);
    key = Vec3i(kk[0], kk[1], kk[2]);
    // The squares are added in the order x, y, z because float addition depends on order; another
    // order could change the last bit and so decide a near tie differently.
    float sum = sq[0];
    sum += sq[1];
    sum += sq[2];
    d2 = sum;
    return true;
#else
    if (!cell_key(p, s, key))
        return false;
    const Vec3f centre(static_cast<float>(key[0]) * s, static_cast<float>(key[1]) * s, static_cast<float>(key[2]) * s);
    d2 = (p - centre).sqrnorm();
    return true;
#endif
}

// The representatives of nearest_to_cell_centres as a mask, the cells found by sorting packed
// keys. False (mask untouched) when the keys span too wide a range to be packed.
bool mark_nearest_by_sorting(const Vec3f* pts, size_t n, float s, std::vector<unsigned char>& mask, size_t& marked)
{
    // The sort needs 32 bytes per point: a very large cloud takes the hash table instead.
    if (n > (size_t(1) << 23))
        return false;
    // entries[k] and keys[k] describe the same point. Points without a valid key are in neither,
    // so k is not the point number; that is kept in the entry's index.
    std::vector<CellCodedPoint> entries;
    entries.reserve(n);
    std::vector<Vec3i> keys;
    keys.reserve(n);
    Vec3i lo(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    Vec3i hi(std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
    for (size_t i = 0; i < n; ++i) {
        Vec3i c;
        float d2 = 0.0f;
        if (!key_and_distance(pts[i], s, c, d2))
            continue;
        // The code stays 0 for now: it depends on the lowest key of the whole cloud, known only
        // after this loop.
        entries.push_back({0, static_cast<std::uint32_t>(i), d2});
        keys.push_back(c);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    std::uint64_t span[3] = {1, 1, 1};
    int bits = 0;
    if (!entries.empty()) {
        for (int a = 0; a < 3; ++a) {
            // The difference is taken in 64 bits, since two int keys can lie farther apart than an
            // int can hold.
            span[a] = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi[a]) - lo[a]) + 1;
            // Three spans of at most 2^21 keep their product within 2^63, so neither the cell
            // count nor a code can overflow 64 bits. It also keeps the int subtractions in the
            // code below in range.
            if (span[a] > (std::uint64_t(1) << 21))
                return false;
        }
        const std::uint64_t cells = span[0] * span[1] * span[2];
        // Finds the smallest bit count that holds every code: spans of 10, 10 and 5 give 500 cells
        // and 9 bits, while a single cell gives 0 bits and needs no sorting.
        while (bits < 64 && (std::uint64_t(1) << bits) < cells)
            ++bits;
    }
    for (size_t k = 0; k < entries.size(); ++k) {
        const Vec3i& c = keys[k];
        // Numbers the cells with x running fastest, so different keys get different codes. With lo
        // = (-1, 0, 0) and spans 3 and 2 for x and y, key (1, 1, 0) becomes 2 + 3 * (1 + 2 * 0) =
        // 5.
        entries[k].code = static_cast<std::uint64_t>(c[0] - lo[0]) +
                          span[0] * (static_cast<std::uint64_t>(c[1] - lo[1]) +
                                     span[1] * static_cast<std::uint64_t>(c[2] - lo[2]));
    }
    // Frees the keys before the sort allocates its second buffer, which keeps the peak memory
    // down.
    std::vector<Vec3i>().swap(keys);
    marked = markNearestPerCode(entries, bits, n, mask);
    return true;
}

}  // namespace

// A null progress is allowed; compute then uses a local one. prefer_indexed only affects the
// choices by plane and by centre, not the random or luminance ones.
GridFilter::GridFilter(PointData& cloud, ProgressBase* progress, bool prefer_indexed, bool verbose)
    : m_cloud(cloud), m_progress(progress), m_prefer_indexed(prefer_indexed), m_verbose(verbose)
{
}

const char* GridFilter::mode_text(int mode)
{
    switch (mode) {
    case MinPlaneDistance:
        return "Min plane distance. ";
    case MinDistanceToCenter:
        return "Min distance to center. ";
    case Random:
        return "Random. ";
    case MinDistanceToCenterTwoPlanes:
        return "Min distance to center. Consider two plane configurations.";
    case MinDistanceToPlaneTwoPlanes:
        return "Min distance to plane. Consider two plane configurations.";
    case IntensityMedian:
        return "Intensity median.";
    case IntensityMedianTwoPlanes:
        return "Intensity median. Consider two plane configurations.";
    default:
        return "";
    }
}

// Removes the points that compute did not mark. When compute fails the cloud is left as it was.
bool GridFilter::apply(double cell_size, int mode)
{
    const std::uint64_t before = m_cloud.size();
    std::vector<std::uint8_t> mask;
    if (!compute(cell_size, mode, mask))
        return false;
    m_cloud.keep_points(mask);
    if (m_verbose)
        LOG_DEBUG_STREAM("\tRemaining Points: " << m_cloud.size() << " / " << before << std::endl);
    return true;
}

// Fills one byte per point, 1 for keep. On invalid input every byte is 1, so a caller that ignores
// the false result drops nothing.
bool GridFilter::compute(double cell_size, int mode, std::vector<std::uint8_t>& mask)
{
    const size_t n = m_cloud.size();
    if (!check_inputs("GridFilter", m_cloud, cell_size)) {
        mask.assign(n, 1);
        return false;
    }

    const bool known = mode >= MinPlaneDistance && mode <= IntensityMedianTwoPlanes;
    if (m_verbose) {
        LOG_DEBUG_STREAM("GridFilter: filtering." << std::endl);
        LOG_DEBUG_STREAM("\tMode     : " << (known ? mode_text(mode) : "Defaulting mode to: Min distance to center. ")
                  << std::endl);
    }
    if (!known)
        mode = MinDistanceToCenter;
    // The cell methods dereference normals() and rgb8() without a test of their own, so the mode
    // has to be replaced here, before the loop, when the array it needs is absent.
    const bool needs_normals = mode == MinPlaneDistance || mode == MinDistanceToCenterTwoPlanes ||
                               mode == MinDistanceToPlaneTwoPlanes || mode == IntensityMedianTwoPlanes;
    const bool needs_colors = mode == IntensityMedian || mode == IntensityMedianTwoPlanes;
    if ((needs_normals && !m_cloud.normals()) || (needs_colors && !m_cloud.rgb8())) {
        LOG_WARNING_STREAM("GridFilter: mode " << mode << " needs \""
                           << (needs_normals && !m_cloud.normals() ? "Normals" : "RGB8") << "\"; using "
                           << mode_text(MinDistanceToCenter) << std::endl);
        mode = MinDistanceToCenter;
    }

    ProgressBase own_progress;
    ProgressBase* progress = m_progress ? m_progress : &own_progress;

    build_cells(cell_size, progress);
    // Starts with nothing kept, so points without a valid cell key, which appear in no cell, are
    // dropped.
    mask.assign(n, 0);

    const auto count = static_cast<std::int64_t>(m_cells.size());
    if (m_verbose)
        progress->start(static_cast<std::uint64_t>(count), 10000, "\tProcessed Cells");

#pragma omp parallel for schedule(dynamic, 1)
    // Threads may write to the mask without a lock: each point belongs to one cell, so no two
    // iterations touch the same byte. Dynamic scheduling evens out cells of very different size.
    for (std::int64_t c = 0; c < count; ++c) {
        const IndexList cell = m_cells.points(static_cast<size_t>(c));
        if (m_verbose) {
#pragma omp critical(xol_grid_filter_progress)
            progress->advance(1);
        }
        // A lone point is kept whatever the mode, so no plane is fitted and its normal does not
        // matter.
        if (cell.size() == 1) {
            mask[cell[0]] = 1;
        } else if (cell.size() > 1) {
            std::int64_t chosen[2] = {-1, -1};
            // Returns how many entries of chosen were filled. With 0, as when a cell's normals
            // cancel out, the whole cell disappears from the result.
            const int k = representatives(cell, m_cells.keys[static_cast<size_t>(c)], mode, chosen);
            for (int j = 0; j < k; ++j) {
                // -1 means that no point of the cell was accepted, for instance because every
                // distance was NaN or too large.
                if (chosen[j] < 0) {
#pragma omp critical(xol_grid_filter_output)
                    LOG_WARNING_STREAM("This should not happen." << std::endl);
                } else {
                    // Both planes can choose the same point; its byte is then set twice and the
                    // cell keeps one point.
                    mask[static_cast<size_t>(chosen[j])] = 1;
                }
            }
        }
    }
    m_cells.clear();
    return true;
}

// Swapping with empty vectors gives the memory back, which clear() on a vector need not do.
void GridFilter::CellTable::clear()
{
    std::vector<Vec3i>().swap(keys);
    std::vector<std::uint64_t>().swap(starts);
    std::vector<std::uint32_t>().swap(indices);
}

// Stores the cells as one flat index array plus offsets: the points of cell c are
// indices[starts[c]] up to, not including, indices[starts[c + 1]]. Points without a valid key are
// left out.
void GridFilter::build_cells(double cell_size, ProgressBase* progress)
{
    if (m_verbose)
        LOG_DEBUG_STREAM("\tCell size: " << cell_size << std::endl);
    m_cells.clear();
    m_cell_size = static_cast<float>(cell_size);
    const std::vector<Vec3f>* pts = m_cloud.points();
    const size_t n = pts ? pts->size() : 0;
    if (m_verbose)
        progress->start(n, 100000, "\tProcessed Points");

    // One hash look-up per point gives its cell number (cells numbered by first point) ...
    constexpr std::uint32_t none = 0xFFFFFFFFu;
    std::vector<std::uint32_t> cell_of(n, none);
    std::vector<std::uint64_t>& starts = m_cells.starts;
    // starts is always one longer than the number of cells. While counting, starts[c + 1] holds
    // the number of points in cell c.
    starts.assign(1, 0);
    {
        CellMap3<std::uint32_t> numbers;
        Vec3i last_key;
        std::uint32_t last = none;
        size_t reported = 0;
        for_each_cell_key(numbers, n, m_cell_size, [pts](size_t i) -> const Vec3f& { return (*pts)[i]; },
                          [&](size_t i, const Vec3i& key) {
                              // Neighbouring points often share a cell, so the look-up is skipped
                              // while the key repeats. Testing last first means last_key is not
                              // relied on before it has been set.
                              if (last == none || key != last_key) {
                                  // A new cell takes the current length of keys as its number, so
                                  // keys[number] is its key; the push just below must follow each
                                  // fresh insertion.
                                  const auto [it, fresh] =
                                      numbers.try_emplace(key, static_cast<std::uint32_t>(m_cells.keys.size()));
                                  if (fresh) {
                                      m_cells.keys.push_back(key);
                                      starts.push_back(0);
                                  }
                                  last = it->second;
                                  last_key = key;
                              }
                              cell_of[i] = last;
                              ++starts[last + 1];
                              if (m_verbose) {
                                  // Points without a cell are counted too.
                                  progress->advance(i + 1 - reported);
                                  reported = i + 1;
                              }
                          });
        if (m_verbose && reported < n)
            progress->advance(n - reported);
    }
    // ... then the points are grouped by cell, ascending within each cell.
    const size_t cells = m_cells.keys.size();
    // Turns the counts into offsets: cells with 2, 1 and 3 points change starts from {0, 2, 1, 3}
    // to {0, 2, 3, 6}.
    for (size_t c = 0; c < cells; ++c)
        starts[c + 1] += starts[c];
    m_cells.indices.resize(starts[cells]);
    // Each placed point moves its cell's offset on by one, so {0, 2, 3, 6} ends as {2, 3, 6, 6}.
    // Running i upwards gives the ascending order on which the tie rule for the lowest point
    // rests.
    for (size_t i = 0; i < n; ++i)
        if (cell_of[i] != none)
            m_cells.indices[starts[cell_of[i]]++] = static_cast<std::uint32_t>(i);
    // starts[c] now holds the end of cell c: shift back by one cell.
    for (size_t c = cells; c > 0; --c)
        starts[c] = starts[c - 1];
    // The shift must run from the last cell down, or it would copy values already overwritten;
    // with the first offset reset the example is {0, 2, 3, 6} again.
    starts[0] = 0;
}

// Writes up to two point numbers into out and returns how many. Cells that do not split into two
// planes fall back to a single choice: to the centre for the centre and luminance modes, to one
// fitted plane for the plane mode.
int GridFilter::representatives(const IndexList& list, const Vec3i& key, int mode, std::int64_t out[2]) const
{
    Plane planes[2];
    switch (mode) {
    case MinPlaneDistance:
        // With no usable mean normal there is no plane to measure against, and the cell gets no
        // representative.
        if (!fit_cell_plane(list, planes[0]))
            return 0;
        out[0] = closest_to_plane(list, planes[0], false);
        return 1;
    case Random:
        out[0] = random_point(list);
        return 1;
    case MinDistanceToCenterTwoPlanes:
        if (split_two_planes(list, planes)) {
            out[0] = closest_to_center(list, key, &planes[0].normal);
            out[1] = closest_to_center(list, key, &planes[1].normal);
            return 2;
        }
        break;
    case MinDistanceToPlaneTwoPlanes:
        if (split_two_planes(list, planes)) {
            out[0] = closest_to_plane(list, planes[0], true);
            out[1] = closest_to_plane(list, planes[1], true);
            return 2;
        }
        return representatives(list, key, MinPlaneDistance, out);
    case IntensityMedian:
        out[0] = closest_to_mean_luminance(list, nullptr);
        return 1;
    case IntensityMedianTwoPlanes:
        if (split_two_planes(list, planes)) {
            out[0] = closest_to_mean_luminance(list, &planes[0].normal);
            out[1] = closest_to_mean_luminance(list, &planes[1].normal);
            return 2;
        }
        break;
    default:
        break;
    }
    out[0] = closest_to_center(list, key, nullptr);
    return 1;
}

// The plane is the mean position with the normalised mean normal, not a least-squares fit to the
// positions. Needs a non-empty cell and normals.
bool GridFilter::fit_cell_plane(const IndexList& cell, Plane& plane) const
{
    const std::vector<Vec3f>& pts = *m_cloud.points();
    const std::vector<Vec3f>& nrm = *m_cloud.normals();
    Vec3f position_sum(0.0f, 0.0f, 0.0f);
    Vec3f normal_sum(0.0f, 0.0f, 0.0f);
    for (std::uint64_t i : cell) {
        position_sum += pts[i];
        normal_sum += nrm[i];
    }
    const auto count = static_cast<float>(cell.size());
    plane.centroid = position_sum / count;
    const Vec3f mean = normal_sum / count;
    const float length = mean.norm();
    // Opposing normals such as (0, 0, 1) and (0, 0, -1) average to zero and give no direction.
    // Written as a negated comparison, the test also turns away a NaN length.
    if (!(static_cast<double>(length) > 1e-4))
        return false;
    for (int a = 0; a < 3; ++a)
        plane.normal[a] = static_cast<float>(static_cast<double>(mean[a]) / static_cast<double>(length));
    return true;
}

// Splits the cell in one pass by the sign of each normal against the running sums. The result
// depends on point order: (1,0,0), (0,1,0), (-1,0,0) gives two planes, but (1,0,0), (-1,0,0),
// (0,1,0) fails because the last normal is perpendicular to both sums.
bool GridFilter::split_two_planes(const IndexList& cell, Plane planes[2]) const
{
    const std::vector<Vec3f>& pts = *m_cloud.points();
    const std::vector<Vec3f>& nrm = *m_cloud.normals();
    Vec3f normal_sum[2] = {Vec3f(0.0f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, 0.0f)};
    Vec3f position_sum[2] = {Vec3f(0.0f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, 0.0f)};
    std::uint64_t members[2] = {0, 0};
    int clusters = 1;
    for (std::uint64_t i : cell) {
        const Vec3f& n = nrm[i];
        const Vec3f& q = pts[i];
        int k = 0;
        if (clusters == 1) {
            // The first point meets a zero sum, so the product is not negative and it joins
            // cluster 0. The first normal that points against the sum opens cluster 1.
            if ((n | normal_sum[0]) < 0.0f) {
                clusters = 2;
                k = 1;
            }
        } else {
            const bool towards0 = (n | normal_sum[0]) > 0.0f;
            const bool towards1 = (n | normal_sum[1]) > 0.0f;
            if (towards0 == towards1)
                return false;  // both or neither: no two-plane cell
            k = towards0 ? 0 : 1;
        }
        normal_sum[k] += n;
        position_sum[k] += q;
        ++members[k];
    }
    if (clusters < 2)
        return false;
    for (int k = 0; k < 2; ++k) {
        // Neither count can be zero here: cluster 0 holds the first point and cluster 1 the point
        // that opened it.
        const auto count = static_cast<float>(members[k]);
        const Vec3f mean = normal_sum[k] / count;
        planes[k].centroid = position_sum[k] / count;
        const float length = mean.norm();
        if (static_cast<double>(length) < 1e-4)
            return false;
        for (int a = 0; a < 3; ++a)
            planes[k].normal[a] = static_cast<float>(static_cast<double>(mean[a]) / static_cast<double>(length));
    }
    return true;
}

// The normal has unit length, so the difference of the two dot products is the distance: normal
// (0, 0, 1), centroid z = 2 and a point at z = 2.5 give 0.5. With facing set, normals() must not
// be null.
std::int64_t GridFilter::closest_to_plane(const IndexList& cell, const Plane& plane, bool facing) const
{
    const std::vector<Vec3f>& pts = *m_cloud.points();
    const std::vector<Vec3f>* nrm = m_cloud.normals();
    const float d = plane.normal | plane.centroid;
    Nearest nearest(m_prefer_indexed ? m_cloud.indices32() : nullptr);
    for (std::uint64_t i : cell) {
        // Perpendicular normals still count as facing; the negated form leaves out NaN products.
        if (facing && !(((*nrm)[i] | plane.normal) >= 0.0f))
            continue;
        nearest.offer(i, std::abs(static_cast<double>(plane.normal | pts[i]) - static_cast<double>(d)));
    }
    return nearest.result();
}

std::int64_t GridFilter::closest_to_center(const IndexList& cell, const Vec3i& key, const Vec3f* facing) const
{
    const std::vector<Vec3f>& pts = *m_cloud.points();
    const std::vector<Vec3f>* nrm = m_cloud.normals();
    const float s = m_cell_size;
    // Must match the rounding that made the key, where key k covers roughly (k - 0.5) * s to (k +
    // 0.5) * s.
    const Vec3f centre(static_cast<float>(key[0]) * s, static_cast<float>(key[1]) * s, static_cast<float>(key[2]) * s);
    Nearest nearest(m_prefer_indexed ? m_cloud.indices32() : nullptr);
    for (std::uint64_t i : cell) {
        if (facing && !(((*nrm)[i] | *facing) >= 0.0f))
            continue;
        // The squared distance orders the points just as the distance would, so no square root is
        // needed.
        nearest.offer(i, static_cast<double>((pts[i] - centre).sqrnorm()));
    }
    return nearest.result();
}

// Takes two passes, one for the mean luminance and one for the point closest to it. It is the
// mean, not the median, that counts: luminances 0.1, 0.2 and 0.9 have the mean 0.4, so the point
// with 0.2 is chosen.
std::int64_t GridFilter::closest_to_mean_luminance(const IndexList& cell, const Vec3f* facing) const
{
    const std::vector<Vec3uc>& rgb = *m_cloud.rgb8();
    const std::vector<Vec3f>* nrm = m_cloud.normals();
    auto faces = [&](std::uint64_t i) { return !facing || ((*nrm)[i] | *facing) >= 0.0f; };
    double sum = 0.0;
    std::uint64_t count = 0;
    for (std::uint64_t i : cell)
        if (faces(i)) {
            sum += point_luminance(rgb[i]);
            ++count;
        }
    // Guards the division below when no normal in the cell faces the given direction.
    if (count == 0)
        return -1;
    const double mean = sum / static_cast<double>(count);
    double best = std::numeric_limits<double>::max();
    std::int64_t chosen = -1;
    for (std::uint64_t i : cell) {
        if (!faces(i))
            continue;
        const double d = std::abs(static_cast<double>(point_luminance(rgb[i])) - mean);
        if (d < best) {
            best = d;
            chosen = static_cast<std::int64_t>(i);
        }
    }
    return chosen;
}

std::int64_t GridFilter::random_point(const IndexList& cell) const
{
    const double r = process_random15();
    const auto last = static_cast<std::int64_t>(cell.size()) - 1;
    // Scales r so that 0 gives the first point and 32767 the last: with 5 points, r = 16383 gives
    // 1.99 and so position 1. The clamp keeps the position inside the cell for any r outside that
    // range.
    auto i = static_cast<std::int64_t>(r * static_cast<double>(last) / 32767.0);
    i = std::clamp<std::int64_t>(i, 0, last);
    return static_cast<std::int64_t>(cell[static_cast<size_t>(i)]);
}

// --- representatives nearest to the cell centres ----------------------------------------------

size_t markNearestPerCode(std::vector<CellCodedPoint>& entries, int bits, size_t n, std::vector<std::uint8_t>& mask)
{
    // A stable sort by code, least significant digit first; every digit's counts come from one
    // pass, and a digit that all entries share is skipped.
    constexpr int digit = 11;
    constexpr size_t buckets = size_t(1) << digit;
    // Rounds up to whole digits: 9 bits need one pass, 23 bits need three. Codes must fit in the
    // given bits, as higher ones are not sorted and a cell could be torn into several runs.
    const int passes = (bits + digit - 1) / digit;
    if (passes > 0 && entries.size() > 1) {
        std::vector<size_t> count(static_cast<size_t>(passes) * buckets, 0);
        for (const CellCodedPoint& e : entries)
            for (int p = 0; p < passes; ++p)
                ++count[static_cast<size_t>(p) * buckets + ((e.code >> (p * digit)) & (buckets - 1))];
        std::vector<CellCodedPoint> other(entries.size());
        for (int p = 0; p < passes; ++p) {
            size_t* c = count.data() + static_cast<size_t>(p) * buckets;
            const int shift = p * digit;
            // The histogram does not depend on the order of the entries, so it is still valid
            // after earlier passes; if the first entry's bucket holds them all, this pass would
            // change nothing.
            if (c[(entries.front().code >> shift) & (buckets - 1)] == entries.size())
                continue;
            size_t sum = 0;
            // Turns counts into the first slot of each bucket: 2, 0, 3 becomes 0, 2, 2.
            for (size_t b = 0; b < buckets; ++b) {
                const size_t here = c[b];
                c[b] = sum;
                sum += here;
            }
            for (const CellCodedPoint& e : entries)
                other[c[(e.code >> shift) & (buckets - 1)]++] = e;
            // After each pass entries holds the latest order, so the caller's vector comes back
            // sorted by code.
            entries.swap(other);
        }
    }
    // Within a cell the entries keep the point order: a strictly smaller distance wins, so the
    // lowest index wins a tie.
    mask.assign(n, 0);
    size_t marked = 0;
    auto commit = [&](const CellCodedPoint& e) {
        // A point farther than the largest float from its centre never qualifies.
        if (e.d2 < 3.4028234663852886e38f) {
            mask[e.index] = 1;
            ++marked;
        }
    };
    if (entries.empty())
        return 0;
    size_t best = 0;
    for (size_t k = 1; k < entries.size(); ++k) {
        // A change of code ends a cell. Codes 5, 5, 7 with distances 0.3, 0.1, 0.2 commit the
        // second entry here and leave the third for the call after the loop.
        if (entries[k].code != entries[k - 1].code) {
            commit(entries[best]);
            best = k;
        } else if (entries[k].d2 < entries[best].d2) {
            best = k;
        }
    }
    // The last cell has no following code to end it, so it is committed here.
    commit(entries[best]);
    return marked;
}

size_t selectRepresentativesPerCell(PointData& cloud, double cell_size, std::vector<std::uint8_t>& mask, bool verbose)
{
    const auto started = std::chrono::steady_clock::now();
    const size_t n = cloud.size();
    if (!check_inputs("selectRepresentativesPerCell", cloud, cell_size)) {
        // Invalid input keeps every point yet returns 0, so the returned count does not match the
        // mask in that case.
        mask.assign(n, 1);
        return 0;
    }
    if (verbose)
        LOG_DEBUG_STREAM("Selecting representatives per " << cell_size << " cell" << std::endl);
    // An empty cloud may have no points array, so it is answered with an empty mask before
    // points() is dereferenced.
    const size_t count = cloud.empty() ? (mask.clear(), 0)
                                       : selectRepresentativesPerCell(cloud.points()->data(), n, cell_size, mask);
    if (verbose) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        LOG_DEBUG_STREAM("representatives: " << count << " / " << n << " time: " << ms << std::endl);
    }
    return count;
}

// Repeats the size checks because it can be called directly with a bare array, which must hold n
// points.
size_t selectRepresentativesPerCell(const Vec3f* points, size_t n, double cell_size, std::vector<std::uint8_t>& mask)
{
    if (!valid_cell_size(cell_size)) {
        LOG_ERROR_STREAM("selectRepresentativesPerCell: invalid cell size: " << cell_size << std::endl);
        mask.assign(n, 1);
        return 0;
    }
    if (n >= 0xFFFFFFFFull) {
        LOG_ERROR_STREAM("selectRepresentativesPerCell: too many points: " << n << std::endl);
        mask.assign(n, 1);
        return 0;
    }
    const float s = static_cast<float>(cell_size);
    size_t marked = 0;
    // On false the mask has not been touched, so the hash table path below starts afresh.
    if (mark_nearest_by_sorting(points, n, s, mask, marked))
        return marked;
    const auto best = nearest_to_cell_centres(n, s, [points](size_t i) -> const Vec3f& { return points[i]; });
    return mark_cell_representatives(best, n, mask);
}

// Gives point numbers instead of a mask and always takes the hash table path. On invalid input the
// list is empty, unlike the mask versions, which keep everything.
size_t selectRepresentativeIndicesPerCell(PointData& cloud, double cell_size, std::vector<std::int32_t>& indices,
                                          bool verbose)
{
    indices.clear();
    const size_t n = cloud.size();
    if (!check_inputs("selectRepresentativeIndicesPerCell", cloud, cell_size))
        return 0;
    const auto best = nearest_to_centres(cloud, cell_size);
    indices.reserve(best.size());
    // Entries with a negative index name no point and are skipped, so the result can be shorter
    // than the number of cells.
    for (const CellRepresentative& r : best)
        if (r.index >= 0 && static_cast<std::uint64_t>(r.index) < n)
            indices.push_back(static_cast<std::int32_t>(r.index));
    if (verbose)
        LOG_DEBUG_STREAM("representatives: " << indices.size() << " / " << n << std::endl);
    return indices.size();
}

}  // namespace Xol

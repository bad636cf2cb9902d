#include "Interaction/SnappingPoints.h"

#include "Interaction/ViewStateProjection.h"

#include <nanoflann.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Xol {

// Presents the list to the kd-tree: coordinate k of point i is component k of its position.
// The positions are copied once into one array (the list is replaced, never changed in
// place), so that the per-move scan and the tree read memory in order.
struct SnappingPoints::Cloud
{
    std::vector<Vec3f> positions;
    std::size_t kdtree_get_point_count() const { return positions.size(); }
    double kdtree_get_pt(std::size_t i, std::size_t k) const { return double(positions[i][int(k)]); }
    template <class BBox>
    bool kdtree_get_bbox(BBox&) const
    {
        return false;
    }
};

struct SnappingPoints::Index
{
    using Metric = nanoflann::L2_Simple_Adaptor<double, Cloud, double, std::size_t>;
    using Tree = nanoflann::KDTreeSingleIndexAdaptor<Metric, Cloud, 3, std::size_t>;
    explicit Index(const Cloud& cloud) : tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10)) {}
    Tree tree;
};

SnappingPoints::SnappingPoints(bool enabled, int maxCandidates)
    : m_enabled(enabled), m_maxCandidates(maxCandidates > 0 ? std::uint64_t(maxCandidates) : 0u)
{
}

SnappingPoints::~SnappingPoints() = default;

void SnappingPoints::set_points(PointListPtr list)
{
    m_candidateIndices.clear();
    mp_index.reset();
    mp_cloud.reset();
    mp_points = std::move(list);
    if (!mp_points) return;
    mp_cloud = std::make_unique<Cloud>();
    mp_cloud->positions.reserve(mp_points->size());
    for (const SnappingPointPtr& point : *mp_points) mp_cloud->positions.push_back(point->position);
    mp_index = std::make_unique<Index>(*mp_cloud);  // built by the constructor (one thread)
}

void SnappingPoints::set_enabled(bool on)
{
    m_enabled = on;
    if (!on) m_candidateIndices.clear();
}

void SnappingPoints::set_max_candidates(int n)
{
    m_maxCandidates = n > 0 ? std::uint64_t(n) : 0u;
    if (m_candidateIndices.size() > m_maxCandidates) m_candidateIndices.resize(std::size_t(m_maxCandidates));
}

bool SnappingPoints::find_candidates(double radius, const Vec3d& o, const Vec3d& d, const ViewState* view)
{
    m_candidateIndices.clear();
    if (!m_enabled || !mp_points || !mp_index || mp_points->empty() || m_maxCandidates == 0 || !view) return false;

    // The foot on the ray of the point nearest to the ray line, among feet beyond the near plane.
    double best = 3.4028234663852886e38;
    Vec3d q(0.0, 0.0, 0.0);
    const double ox = o[0], oy = o[1], oz = o[2], dx = d[0], dy = d[1], dz = d[2];
    for (const Vec3f& p : mp_cloud->positions) {
        const double px = p[0], py = p[1], pz = p[2];
        // w = p - o in double, stored in single precision.
        const float wx = float(px - ox), wy = float(py - oy), wz = float(pz - oz);
        const double t = double(wx) * dx + double(wy) * dy + double(wz) * dz;
        const double fx = ox + t * dx, fy = oy + t * dy, fz = oz + t * dz;
        const double ex = fx - px, ey = fy - py, ez = fz - pz;
        const double s = ex * ex + ey * ey + ez * ez;
        if (s < best && is_beyond_near_plane(*view, Vec3f(float(fx), float(fy), float(fz)))) {
            best = s;
            q = Vec3d(fx, fy, fz);
        }
    }
    const double r2 = radius * radius;
    if (!(r2 > best)) return false;

    std::vector<std::pair<std::size_t, double>> found;
    const double centre[3] = {q[0], q[1], q[2]};
    mp_index->tree.radiusSearch(centre, r2, found, nanoflann::SearchParams(32, 0.0f, true));
    // Nearer first; squared distances closer than 1e-5 count as equal and put the larger list
    // index first. A strict order first, then one insertion pass for the tolerance.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second < b.second || (a.second == b.second && a.first > b.first);
    });
    for (std::size_t i = 1; i < found.size(); ++i) {
        const auto item = found[i];
        std::size_t j = i;
        while (j > 0 && std::abs(found[j - 1].second - item.second) < 1e-5 && found[j - 1].first < item.first) {
            found[j] = found[j - 1];
            --j;
        }
        found[j] = item;
    }
    const std::size_t keep = std::min<std::size_t>(found.size(), std::size_t(m_maxCandidates));
    for (std::size_t i = 0; i < keep; ++i) m_candidateIndices.push_back(found[i].first);
    return !m_candidateIndices.empty();
}

SnappingPoint* SnappingPoints::get_candidate(std::size_t i) const
{
    if (!mp_points || i >= m_candidateIndices.size()) return nullptr;
    return get_point(std::size_t(m_candidateIndices[i]));
}

int SnappingPoints::get_candidate_index(std::size_t i) const
{
    return i < m_candidateIndices.size() ? int(m_candidateIndices[i]) : -1;
}

SnappingPoint* SnappingPoints::get_point(std::size_t index) const
{
    if (!mp_points || index >= mp_points->size()) return nullptr;
    return (*mp_points)[index].get();
}

}  // namespace Xol

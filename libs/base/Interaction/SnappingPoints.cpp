#include "Interaction/SnappingPoints.h"

#include "Interaction/ViewStateProjection.h"

#include <nanoflann.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Xol {

// Presents the list to the kd-tree: coordinate k of point i is component k of its position.
struct SnappingPoints::Cloud
{
    const PointList* list = nullptr;
    std::size_t kdtree_get_point_count() const { return list->size(); }
    double kdtree_get_pt(std::size_t i, std::size_t k) const { return double((*list)[i]->position[int(k)]); }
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
    mp_cloud->list = mp_points.get();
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
    for (const SnappingPointPtr& point : *mp_points) {
        const Vec3f& p = point->position;
        const Vec3f w(float(double(p[0]) - o[0]), float(double(p[1]) - o[1]), float(double(p[2]) - o[2]));
        const double t = double(w[0]) * d[0] + double(w[1]) * d[1] + double(w[2]) * d[2];
        const Vec3d f = o + t * d;
        const double dx = f[0] - double(p[0]), dy = f[1] - double(p[1]), dz = f[2] - double(p[2]);
        const double s = dx * dx + dy * dy + dz * dz;
        if (s < best && is_beyond_near_plane(*view, Vec3f(float(f[0]), float(f[1]), float(f[2])))) {
            best = s;
            q = f;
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

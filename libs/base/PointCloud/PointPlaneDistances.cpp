/*
 * Keeps the projected points as parallel arrays of position, signed height and cloud index, so
 * that entry i of each describes the same point. compute fills them, select_inside_polygon thins
 * them out, and the kd-tree reads the positions in place. Both methods that change the points
 * therefore drop the tree first, and radius_search finds nothing until build_kd_tree has run
 * again. Search matches are entry numbers, which the ids array turns into cloud indices.
 */
#include "PointCloud/PointPlaneDistances.h"

#include "Geometry/Plane.h"
#include "Geometry/Polygon2D.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

// The cast is unchecked: T must be the type the constructor gave the property at this index.
template <typename T>
std::vector<T>& PointPlaneDistances::array(int index)
{
    return static_cast<PointPropertyT<T>*>(m_points.properties().entries[index])->data;
}

template <typename T>
const std::vector<T>& PointPlaneDistances::array(int index) const
{
    return static_cast<const PointPropertyT<T>*>(m_points.properties().entries[index])->data;
}

PointPlaneDistances::PointPlaneDistances(const PlaneFrame* frame) : m_frame(frame)
{
    // The fixed indices 0, 1 and 2 follow the order of the pushes, so the two must change
    // together.
    auto& entries = m_points.properties().entries;
    entries.push_back(new PointPropertyT<Vec2f>("Positions"));
    m_positions_index = 0;
    entries.push_back(new PointPropertyT<float>("Distances"));
    m_distances_index = 1;
    entries.push_back(new PointPropertyT<std::uint64_t>("Ids"));
    m_ids_index = 2;
}

const std::vector<Vec2f>& PointPlaneDistances::positions() const
{
    return array<Vec2f>(m_positions_index);
}

const std::vector<float>& PointPlaneDistances::distances() const
{
    return array<float>(m_distances_index);
}

void PointPlaneDistances::compute(const PointData& cloud, double dmin, double dmax, double angle, bool signed_angle)
{
    // The cosine falls as the angle grows, so "within the angle" becomes f >= c, given normals of
    // unit length. An angle of 60 gives c = 0.5: a point with f = -0.8 passes unsigned, as |f| =
    // 0.8, but fails signed.
    const double c = std::cos(angle * 3.141592653589793 / 180.0);
    drop_kd_tree();
    m_points.clear();
    const std::vector<Vec3f>* pts = cloud.points();
    const std::vector<Vec3f>* nrm = cloud.normals();
    if (!pts || !nrm || !m_frame) {
        m_points.resize(0);
        return;
    }
    // The shortest of the three counts bounds the loop, so neither array is read past its end. The
    // output is sized for the case that every point passes and is cut down afterwards.
    const size_t n = std::min({static_cast<size_t>(cloud.size()), pts->size(), nrm->size()});
    m_points.resize(n);
    std::vector<Vec2f>& positions = array<Vec2f>(m_positions_index);
    std::vector<float>& distances = array<float>(m_distances_index);
    std::vector<std::uint64_t>& ids = array<std::uint64_t>(m_ids_index);
    const std::vector<unsigned char>* status = cloud.status_bits();
    const Vec3d plane_normal = m_frame->normal();
    size_t stored = 0;
    for (size_t k = 0; k < n; ++k) {
        // Points beyond the end of a shorter status array count as not deleted.
        if (status && k < status->size() && ((*status)[k] & PointStatusDeleted))
            continue;
        const Vec3f& nf = (*nrm)[k];
        const double f = nf[0] * plane_normal[0] + nf[1] * plane_normal[1] + nf[2] * plane_normal[2];
        // Written as a negated >= so that a NaN from a bad normal is rejected too; the height test
        // below does the same.
        if (!((signed_angle ? f : std::fabs(f)) >= c))
            continue;
        const Vec3f& pf = (*pts)[k];
        double h = 0.0;
        const Vec2d xy = m_frame->to_local(Vec3d(pf[0], pf[1], pf[2]), &h);
        if (!(dmin <= h && h <= dmax))
            continue;
        positions[stored] = Vec2f(static_cast<float>(xy[0]), static_cast<float>(xy[1]));
        distances[stored] = static_cast<float>(h);
        ids[stored] = k;
        ++stored;
    }
    // Without this cut the unused tail would stay in the positions, and the tree, which takes its
    // point count from their size, would search it.
    m_points.resize(stored);
}

void PointPlaneDistances::select_inside_polygon(const Polygon2D& polygon)
{
    drop_kd_tree();
    const std::vector<Vec2f>& positions = array<Vec2f>(m_positions_index);
    std::vector<unsigned char> keep(m_points.size(), 0);
    for (size_t i = 0; i < keep.size(); ++i)
        keep[i] = polygon.contains_point(positions[i]) ? 1 : 0;
    m_points.keep_points(keep);
}

void PointPlaneDistances::drop_kd_tree()
{
    // A tree over positions that are about to change would search freed or shorter arrays:
    // searches need a new build_kd_tree after every change of the points.
    m_tree.reset();
    m_adaptor.reset();
}

void PointPlaneDistances::build_kd_tree()
{
    // The tree refers to the adaptor, so the old tree goes before its adaptor is replaced.
    m_tree.reset();
    m_adaptor = std::make_shared<NanoPoint2DCloud>();
    m_adaptor->positions = &array<Vec2f>(m_positions_index);
    m_tree = std::make_shared<Tree>(2, *m_adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    m_sorted = false;
    m_results.reserve(1000);
}

bool PointPlaneDistances::radius_search(const Vec2f& position, float radius, std::vector<std::uint64_t>& ids)
{
    ids.clear();
    if (!m_tree) {
        LOG_WARNING("No kd-tree requested");
        return false;
    }
    // Matches pass through a member buffer that keeps its capacity between calls, so one object
    // can serve only one search at a time.
    m_results.clear();
    if (m_adaptor->kdtree_get_point_count() > 0) {
        const float query[2] = {position[0], position[1]};
        // The L2 metric works with squared distances, so the limit is squared as well: a radius of
        // 0.5 is passed as 0.25.
        m_tree->radiusSearch(query, radius * radius, m_results, nanoflann::SearchParams(32, m_eps, m_sorted));
    }
    if (m_results.empty())
        return false;
    const std::vector<std::uint64_t>& source = array<std::uint64_t>(m_ids_index);
    ids.reserve(m_results.size());
    for (const auto& r : m_results)
        ids.push_back(source[r.first]);
    return true;
}

void PointPlaneDistances::ids(std::vector<std::uint64_t>& out) const
{
    const std::vector<std::uint64_t>& source = array<std::uint64_t>(m_ids_index);
    out.assign(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(m_points.size()));
}

}  // namespace Xol

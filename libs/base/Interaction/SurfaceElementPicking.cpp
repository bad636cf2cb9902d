#include "Interaction/SurfaceElementPicking.h"

#include "Geometry/KDTree.h"
#include "Interaction/ViewStateProjection.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace Xol {

SurfaceElementPicking::~SurfaceElementPicking() = default;

namespace {

PickedBoundary boundary_pick_from_record(const SurfaceBoundaryTree::EdgeDescription& r) {
    return PickedBoundary{r.element_index, r.element_id, r.boundary_index, r.vertex_index};
}

// Previous, own and next vertex position of a record's edge start on its boundary.
bool boundary_pick_corner(const SurfaceBoundaryTree::ElementMap& map, const SurfaceBoundaryTree::EdgeDescription& r,
                          Vec3d& a, Vec3d& c, Vec3d& b) {
    const auto it = map.find(r.element_id);
    if (it == map.end() || !it->second) return false;
    const auto& boundaries = it->second->boundaries;
    if (r.boundary_index < 0 || static_cast<size_t>(r.boundary_index) >= boundaries.size()) return false;
    const auto& vertices = boundaries[static_cast<size_t>(r.boundary_index)].vertices;
    const size_t n = vertices.size();
    if (n == 0 || r.vertex_index < 0 || static_cast<size_t>(r.vertex_index) >= n) return false;
    const size_t k = static_cast<size_t>(r.vertex_index);
    c = vertices[k].position;
    b = vertices[(k + 1) % n].position;
    a = vertices[(k + n - 1) % n].position;
    return true;
}

}  // namespace

PickedBoundary SurfaceElementPicking::get_picked_boundary(float x, float y, const ViewState* view, bool verbose) const
{
    const PickedBoundary none;
    if (!m_boundaryTree || !m_boundaryTree->source()) return none;
    const SurfaceBoundaryTree::ElementMap& map = *m_boundaryTree->source();

    Vec3f pf;
    if (!get_picked_point(x, y, view, pf) || !m_boundaryTree->tree()) {
        if (verbose) LOG_DEBUG_STREAM("get_picked_boundary(): no redefined position\n");
        return none;
    }
    const Vec3d p(pf[0], pf[1], pf[2]);

    // Edges near P, nearest first (equal distances keep the collection order).
    std::vector<const KDEdgeT<Vec3d>*> collected;
    kd_collect_within_distance(*m_boundaryTree->tree(), p, m_proximity, collected);
    std::vector<std::pair<double, size_t>> order;
    order.reserve(collected.size());
    for (size_t i = 0; i < collected.size(); ++i) order.emplace_back(collected[i]->distance(p), i);
    std::sort(order.begin(), order.end());

    // The nearest edge of each nearby boundary of a pickable element.
    std::vector<SurfaceBoundaryTree::EdgeDescription> close;
    std::vector<std::pair<int32_t, int32_t>> taken;
    for (const auto& item : order) {
        const auto record = m_boundaryTree->edge_segment(collected[item.second]->id);
        const auto it = map.find(record.element_id);
        if (it == map.end() || !it->second) continue;
        const std::pair<int32_t, int32_t> key(record.element_id, record.boundary_index);
        if (std::find(taken.begin(), taken.end(), key) != taken.end()) continue;
        if (it->second->is_unpickable()) continue;
        taken.push_back(key);
        close.push_back(record);
    }

    if (close.empty()) {
        const auto it = map.find(object_id());
        if (it == map.end() || !it->second) return none;
        const int boundary = it->second->closest_boundary(p, nullptr);
        if (boundary < 0) return none;
        if (verbose) LOG_DEBUG_STREAM("get_picked_boundary(): single closest\n");
        return PickedBoundary{-1, it->first, boundary, -1};
    }
    if (verbose) LOG_DEBUG_STREAM("get_picked_boundary(): #close edges: " << close.size() << "\n");
    if (close.size() == 1) {
        if (verbose) LOG_DEBUG_STREAM("get_picked_boundary(): single closest in proximity\n");
        return boundary_pick_from_record(close.front());
    }

    // Two or more: the first edge whose corner has the cursor on the side of its previous
    // vertex. A second point on the view ray through P: P seen at normalised depth 0. When
    // P cannot be projected (on the eye plane) no corner test can pass.
    Vec3f of;
    const bool haveRay = view && project_to_screen(*view, pf, 0.0f, of);
    if (haveRay) {
        const Vec3f rf = pf - of;
        const Vec3d o(of[0], of[1], of[2]);
        const Vec3d r(rf[0], rf[1], rf[2]);
        for (const auto& record : close) {
            Vec3d a, c, b;
            if (!boundary_pick_corner(map, record, a, c, b)) continue;
            Vec3d m = (b - c) % (a - c);
            const double len = m.norm();
            if (len <= 1e-6) continue;
            m /= len;
            const double rm = r | m;
            if (std::fabs(rm) < 0.001) continue;
            const Vec3d h = o + (((c | m) - (o | m)) / rm) * r;
            if ((m | ((b - c) % (h - c))) > 0.0) {
                if (verbose) LOG_DEBUG_STREAM("get_picked_boundary(): left of boundary\n");
                return boundary_pick_from_record(record);
            }
        }
    }

    // Fallback on the nearest close edge. The index step uses s, the position of P along
    // that edge in world units, divided by 100: so it is 0 (the nearest edge) unless P lies
    // more than 50 units along the edge or 150 before it.
    Vec3d a, c, b;
    if (!boundary_pick_corner(map, close.front(), a, c, b)) return none;
    const double edgeLength = (b - c).norm();
    if (edgeLength <= 1e-6) return none;
    const Vec3d t = (b - c) / edgeLength;
    const double s = (p - c) | t;
    if (verbose) LOG_DEBUG_STREAM("get_picked_boundary(): screen space modulo\n");
    // Truncated to 32 bits (saturated instead of overflowing), widened with sign and taken
    // as unsigned.
    double q = std::trunc(s / 100.0 + 0.5);
    if (!(q == q)) q = 0.0;
    q = std::clamp(q, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    const uint64_t i = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(q)));
    return boundary_pick_from_record(close[static_cast<size_t>(i % close.size())]);
}

}  // namespace Xol

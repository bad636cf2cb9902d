/*
 * Keeps a ring of points with its bounding box and answers containment, distance, winding, overlap
 * and label-position queries on it. Containment and signed distance share one ray-crossing test,
 * and the overlap queries combine containment with pairwise edge crossings. The label search
 * covers the box with square cells, each rated by signed distance on construction, and splits the
 * most promising first. Containment and the search trust the stored box, so code that writes the
 * points directly must call update_bbox() before using them.
 */
#include "Geometry/Polygon2D.h"

#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <queue>

namespace Xol {

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr float kMinNormalFloat = 1.1754943508222875e-38f;
// Upper bound of the probes of one pole search; a regular search stays far below it.
constexpr size_t kMaxProbes = 4000000;

// True when the edge a-b crosses the ray from p towards +x (the even-odd inside test).
inline bool crosses_ray(const Vec2f& a, const Vec2f& b, const Vec2f& p) {
    // The first comparison lets through only edges with one end above p and the other not, so a
    // horizontal edge never reaches the division by b[1] - a[1]. An end level with p counts as not
    // above, which keeps a vertex shared by two edges from being counted inconsistently.
    return (a[1] > p[1]) != (b[1] > p[1]) && p[0] < (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]) + a[0];
}

struct ProbeCellLess {
    // A priority queue puts its greatest element on top, so the cell with the highest bound is
    // popped first.
    bool operator()(const ProbeCell& a, const ProbeCell& b) const { return a.max_distance < b.max_distance; }
};

}  // namespace

ProbeCell::ProbeCell(const Vec2f& c, float h, const Polygon2D& polygon)
    : center(c), half_size(h), distance(static_cast<float>(polygon.signed_distance(c))) {
    // Signed distance changes by no more than the distance moved, and a corner is half_size times
    // the square root of 2 from the centre. With half size 1 and distance 0.5 the bound is about
    // 1.914.
    max_distance = static_cast<float>(static_cast<double>(half_size) * kSqrt2 + static_cast<double>(distance));
}

void Polygon2D::grow_bbox(const Vec2f& p) {
    for (int k = 0; k < 2; ++k) {
        // Two independent tests, because the first point after a reset has to set both the minimum
        // and the maximum.
        if (bb_min[k] > p[k]) bb_min[k] = p[k];
        if (p[k] > bb_max[k]) bb_max[k] = p[k];
    }
}

void Polygon2D::add_point(const Vec2f& p) {
    points.push_back(p);
    grow_bbox(p);
}

void Polygon2D::set_point(size_t index, const Vec2f& p) {
    if (index >= points.size()) return;
    points[index] = p;
    // The replaced point may have defined a side of the box, so growing is not enough; an
    // insertion can only widen it.
    update_bbox();
}

void Polygon2D::insert_point(size_t index, const Vec2f& p) {
    if (index > points.size()) return;
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(index), p);
    grow_bbox(p);
}

void Polygon2D::remove_point(size_t index) {
    if (index >= points.size()) return;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
    update_bbox();
}

void Polygon2D::clear() {
    points.clear();
    reset_bbox();
}

void Polygon2D::reset_bbox() {
    bb_min = Vec2f(kResetMin, kResetMin);
    bb_max = Vec2f(kResetMax, kResetMax);
}

void Polygon2D::update_bbox() {
    reset_bbox();
    for (const Vec2f& p : points) grow_bbox(p);
}

bool Polygon2D::contains_point(const Vec2f& p) const {
    // Cheap rejection before the edge walk. The reset box of an empty polygon turns away every
    // finite point here.
    if (bb_min[0] > p[0] || p[0] > bb_max[0] || bb_min[1] > p[1] || p[1] > bb_max[1]) return false;
    const size_t n = points.size();
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge comes first. With no points n -
    // 1 wraps around, but the body never runs.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2f& a = points[i];
        const Vec2f& b = points[j];
        if (crosses_ray(a, b, p)) inside = !inside;
    }
    return inside;
}

double Polygon2D::signed_distance(const Vec2f& p) const {
    const size_t n = points.size();
    if (n == 0) return -std::numeric_limits<double>::infinity();
    bool inside = false;
    double minSq = std::numeric_limits<double>::infinity();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2f& a = points[i];
        const Vec2f& b = points[j];
        if (crosses_ray(a, b, p)) inside = !inside;
        const Vec2f d = b - a;
        // t is the projection of p onto the edge scaled by its squared length, so 0 to len spans
        // the edge. For a = (0,0), b = (4,0), p = (1,2), t is 4 and len 16, giving the nearest
        // point (1,0). An edge of zero length falls through to a, without a division.
        const float t = d[0] * (p[0] - a[0]) + d[1] * (p[1] - a[1]);
        const float len = d[0] * d[0] + d[1] * d[1];
        Vec2f nearest;
        if (t > len)
            nearest = b;
        else if (t > 0.0f && len > kMinNormalFloat)
            nearest = Vec2f(a[0] + d[0] * t / len, a[1] + d[1] * t / len);
        else
            nearest = a;
        const float dx = p[0] - nearest[0];
        const float dy = p[1] - nearest[1];
        // Squares are compared so that a single root at the end suffices.
        const double sq = static_cast<double>(dx * dx + dy * dy);
        if (sq < minSq) minSq = sq;
    }
    return std::sqrt(minSq) * (inside ? 1.0 : -1.0);
}

int Polygon2D::orientation() const {
    const size_t n = points.size();
    if (n == 0) return 0;
    // The leftmost vertex, lowest on a tie, is a convex corner of a simple polygon, so the turn
    // there gives the winding of the whole ring.
    size_t v = 0;
    for (size_t i = 1; i < n; ++i) {
        const Vec2f& p = points[i];
        const Vec2f& c = points[v];
        if (p[0] < c[0] || (p[0] == c[0] && p[1] < c[1])) v = i;
    }
    const Vec2f& cur = points[v];
    const Vec2f& next = points[(v + 1) % n];
    const Vec2f& prev = points[(v + n - 1) % n];
    const float c = (next[0] - cur[0]) * (prev[1] - cur[1]) - (next[1] - cur[1]) * (prev[0] - cur[0]);
    const double cd = static_cast<double>(c);
    // The tolerance applies to a product of two edge lengths, so it depends on scale: a square of
    // side 1e-5 yields 1e-10 and counts as undecided.
    if (cd > 1e-8) return 1;
    if (cd < -1e-8) return -1;
    return 0;
}

bool segments_cross(const Vec2f& A, const Vec2f& B, const Vec2f& C, const Vec2f& D) {
    const double ax = A[0], ay = A[1], cx = C[0], cy = C[1];
    const double rx = static_cast<double>(B[0]) - ax, ry = static_cast<double>(B[1]) - ay;
    const double sx = static_cast<double>(D[0]) - cx, sy = static_cast<double>(D[1]) - cy;
    const double den = rx * sy - sx * ry;
    if (den == 0.0) return false;
    // t and u are the positions of the crossing along A-B and C-D. For (0,0)-(2,2) and
    // (0,2)-(2,0), den is -8 and both come out as 0.5.
    const double t = (sx * (ay - cy) - (ax - cx) * sy) / den;
    const double u = (rx * (ay - cy) - (ax - cx) * ry) / den;
    return t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0;
}

namespace {

// Tests each edge pair, so the cost is the product of the two point counts.
bool any_edges_cross(const Polygon2D& p, const Polygon2D& q) {
    const size_t n = p.points.size();
    const size_t m = q.points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2f& a = p.points[i];
        const Vec2f& b = p.points[(i + 1) % n];
        for (size_t j = 0; j < m; ++j)
            if (segments_cross(a, b, q.points[j], q.points[(j + 1) % m])) return true;
    }
    return false;
}

}  // namespace

bool Polygon2D::intersects(const Polygon2D& other) const {
    for (const Vec2f& p : other.points)
        if (contains_point(p)) return true;
    for (const Vec2f& p : points)
        if (other.contains_point(p)) return true;
    // Needed for shapes such as two bars forming a plus sign, which overlap although neither has a
    // vertex inside the other.
    return any_edges_cross(*this, other);
}

bool Polygon2D::is_inside(const Polygon2D& test) const {
    if (test.points.empty()) {
        LOG_WARNING("is_inside: empty test polygon");
        return false;
    }
    if (any_edges_cross(*this, test)) return false;
    // Without crossings the border of test cannot pass from one side to the other, so one vertex
    // decides for all.
    return contains_point(test.points[0]);
}

ProbeCell Polygon2D::centroid_cell() const {
    const size_t n = points.size();
    if (n == 0) {
        ProbeCell cell;
        cell.distance = -std::numeric_limits<float>::infinity();
        cell.max_distance = cell.distance;
        return cell;
    }
    float cx = 0.0f, cy = 0.0f, area = 0.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2f& a = points[i];
        const Vec2f& b = points[j];
        const float f = a[0] * b[1] - b[0] * a[1];
        cx += (a[0] + b[0]) * f;
        cy += (a[1] + b[1]) * f;
        // The sum of f is twice the signed area, so this collects six times the area, the divisor
        // of the centroid formula. The sign cancels in the quotient, so either winding works: a
        // unit square gives -3 / -6 = 0.5 or 3 / 6 = 0.5.
        area += 3.0f * f;
    }
    const Vec2f center = area == 0.0f ? points[0] : Vec2f(cx / area, cy / area);
    return ProbeCell(center, 0.0f, *this);
}

Vec2f Polygon2D::find_best_probe_position(float precision, bool verbose) const {
    const float width = bb_max[0] - bb_min[0];
    const float height = bb_max[1] - bb_min[1];
    const float size = height < width ? height : width;
    // A box without width or height would give a grid step of zero.
    if (size == 0.0f) return bb_min;
    if (points.empty()) return centroid_cell().center;
    // A box that is not finite (points at infinity) cannot be subdivided.
    if (!std::isfinite(width) || !std::isfinite(height)) return centroid_cell().center;
    // A precision of zero or below (or NaN) would subdivide down to the float resolution.
    if (!(precision > 0.0f)) precision = size * 1e-5f;

    // Cells are squares with the shorter box side as their side: a 4 x 2 box is seeded with two
    // cells of half size 1.
    const float h = size * 0.5f;
    std::priority_queue<ProbeCell, std::vector<ProbeCell>, ProbeCellLess> queue;
    // The seed grid is bounded like the search: a sliver far from the origin may have a side
    // below the float spacing of its coordinates (the step would not advance), and a very long
    // sliver would seed more cells than the search may probe.
    for (float x = bb_min[0]; x < bb_max[0] && queue.size() < kMaxProbes; x += size) {
        for (float y = bb_min[1]; y < bb_max[1] && queue.size() < kMaxProbes; y += size) {
            queue.push(ProbeCell(Vec2f(x + h, y + h), h, *this));
            if (!(y + size > y)) break;
        }
        if (!(x + size > x)) break;
    }

    // Starting from the better of centroid and box centre sets a high mark early, so more cells
    // are discarded unsplit.
    ProbeCell best = centroid_cell();
    const ProbeCell boxCell(Vec2f(bb_min[0] + width / 2, bb_min[1] + height / 2), 0.0f, *this);
    if (boxCell.distance > best.distance) best = boxCell;

    size_t probes = queue.size();
    while (!queue.empty()) {
        const ProbeCell cell = queue.top();
        queue.pop();
        if (cell.distance > best.distance) {
            best = cell;
            if (verbose)
                LOG_DEBUG_STREAM("found best " << std::round(static_cast<double>(cell.distance) * 10000.0) / 10000.0
                          << " after " << probes << " probes" << std::endl);
        }
        // The cell cannot beat the best by more than the precision. With best 3.0 and precision
        // 0.1, a bound of 3.05 is dropped and one of 3.2 is split.
        if (precision >= cell.max_distance - best.distance) continue;
        // At the cap nothing is split any more, but the cells still queued are compared with the
        // best.
        if (probes >= kMaxProbes) continue;
        const float hh = cell.half_size * 0.5f;
        const float x = cell.center[0], y = cell.center[1];
        queue.push(ProbeCell(Vec2f(x - hh, y - hh), hh, *this));
        queue.push(ProbeCell(Vec2f(x + hh, y - hh), hh, *this));
        queue.push(ProbeCell(Vec2f(x - hh, y + hh), hh, *this));
        queue.push(ProbeCell(Vec2f(x + hh, y + hh), hh, *this));
        probes += 4;
    }
    if (verbose) {
        LOG_DEBUG_STREAM("num probes: " << probes << std::endl);
        LOG_DEBUG_STREAM("best distance: " << best.distance << std::endl);
    }
    return best.center;
}

Vec2f find_best_probe_position(const Polygon2D& polygon, float precision, bool logging) {
    return polygon.find_best_probe_position(precision, logging);
}

}  // namespace Xol

/*
 * Converts float polygons to integer paths, runs boolean and offset jobs on them with the clipper,
 * and converts the results back. The two-polygon functions and offset_polygon insist on a single
 * result path. Wall outlines take several calls sharing one AreaPolygonUnion: add_area_polygons
 * and add_clip_polygon append paths to it, then compute_area_polygons reads it without changing
 * it. The last three functions test containment on the float polygons without the clipper;
 * move_outer_polygon_first gives a list the order add_area_polygons expects.
 */
#include "Geometry/PolygonAreaOperations.h"

#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

namespace Xol {

using namespace ClipperLib;

namespace {

constexpr double kScale = 1000.0;
// A coordinate the clipper refuses with its range error.
constexpr cInt kOutOfRange = hiRange + 1;

// For example 1.2346 scales to 1234.6, becomes 1235.1 with the added half and is cut to 1235.
cInt to_clipper_value(float v) {
    const double scaled = static_cast<double>(v) * kScale + 0.5;
    // The test has to come before the cast, because converting a NaN or too large double to an
    // integer is undefined. NaN compares false with 0 and so takes the positive marker.
    if (!std::isfinite(scaled) || std::fabs(scaled) > static_cast<double>(hiRange))
        return scaled < 0.0 ? -kOutOfRange : kOutOfRange;
    return static_cast<cInt>(scaled);
}

// Lets offset_path turn away the out-of-range markers of to_clipper_value before an offset starts.
bool in_range(const Paths& paths) {
    for (const Path& path : paths)
        for (const IntPoint& p : path)
            if (p.X > hiRange || p.Y > hiRange || -p.X > hiRange || -p.Y > hiRange) return false;
    return true;
}

// Runs one clipper job that fills `out`; false, with the clipper's message (its exceptions are
// std::exceptions) in the log and `out` emptied, when it refuses the input, for
// instance a coordinate beyond its range.
template <typename Job>
bool run_clipper(Paths& out, Job&& job) {
    try {
        job();
        return true;
    } catch (const std::exception& e) {
        LOG_WARNING("{}", e.what());
    }
    // The job may have thrown after writing part of its result.
    out.clear();
    return false;
}

// One boolean operation with fresh clipper state.
bool clip_paths(ClipType type, const Paths& subject, const Paths* clip, PolyFillType fill, Paths& out) {
    // `out` is emptied before the inputs are read, so it must not be the same object as `subject`
    // or `*clip`.
    out.clear();
    return run_clipper(out, [&] {
        // Keeps vertices that lie in the middle of a straight edge; by default the clipper drops
        // them from its result.
        Clipper clipper(ioPreserveCollinear);
        clipper.AddPaths(subject, ptSubject, true);
        if (clip) clipper.AddPaths(*clip, ptClip, true);
        // Execute answers false for input without any edge; that is an empty result.
        if (!clipper.Execute(type, out, fill, fill)) out.clear();
    });
}

// Mitred offset (limit 2) of one closed path; delta 0 gives the path itself.
bool offset_path(const Path& path, double delta, Paths& out) {
    out.clear();
    // Skips the clipper, so the path keeps its vertices and their order exactly. `delta` is in
    // scaled units here: the callers have already multiplied by kScale.
    if (delta == 0.0) {
        out.push_back(path);
        return true;
    }
    if (!std::isfinite(delta) || std::fabs(delta) > static_cast<double>(hiRange) || !in_range(Paths{path})) {
        LOG_WARNING("Coordinate outside allowed range");
        return false;
    }
    return run_clipper(out, [&] {
        // A corner whose mitre would reach further than 2 * delta is squared off, so sharp corners
        // do not grow long spikes.
        ClipperOffset offset(2.0);
        offset.AddPath(path, jtMiter, etClosedPolygon);
        // Shrinking can use up the whole path: a square of side 1000 with delta -600 leaves
        // nothing. That is still a success with an empty `out`, so callers have to look at the
        // number of paths.
        offset.Execute(out, delta);
    });
}

}  // namespace

void to_clipper_path(const Polygon2D& polygon, Path& path) {
    path.clear();
    path.reserve(polygon.points.size());
    for (const Vec2f& p : polygon.points) path.emplace_back(to_clipper_value(p[0]), to_clipper_value(p[1]));
}

void from_clipper_path(const Path& path, Polygon2D& polygon) {
    polygon.clear();
    polygon.points.reserve(path.size());
    // The division is done in double and narrowed to float last. Points come back on the grid:
    // 1.2346 went in as 1235 and returns as 1.235.
    for (const IntPoint& p : path)
        polygon.add_point(Vec2f(static_cast<float>(static_cast<double>(p.X) / kScale),
                                static_cast<float>(static_cast<double>(p.Y) / kScale)));
}

namespace {

// a <op> b as exactly one polygon; false when the clipper refuses the input or the result is
// not one polygon (then "<what> results in multiple or non polygons..." in the log).
bool combine_two(ClipType type, const char* what, const Polygon2D& a, const Polygon2D& b, Polygon2D& out) {
    Path pa, pb;
    to_clipper_path(a, pa);
    to_clipper_path(b, pb);
    Paths result;
    const Paths clip{pb};
    if (!clip_paths(type, Paths{pa}, &clip, pftNonZero, result)) return false;
    // Polygons that lie apart intersect in 0 paths and unite into 2. A union that encloses a gap
    // also gives 2, its outline and the hole, and is refused as well.
    if (result.size() != 1) {
        LOG_WARNING("{} results in multiple or non polygons. This function requires such output: {}",
                    what, result.size());
        return false;
    }
    // `out` is written last and on success only, so it keeps its old content on failure and may be
    // the same object as `a` or `b`.
    from_clipper_path(result[0], out);
    return true;
}

}  // namespace

bool intersect_polygons(const Polygon2D& a, const Polygon2D& b, Polygon2D& out) {
    return combine_two(ctIntersection, "intersection", a, b, out);
}

bool unite_polygons(const Polygon2D& a, const Polygon2D& b, Polygon2D& out) {
    return combine_two(ctUnion, "union", a, b, out);
}

bool offset_polygon(const Polygon2D& polygon, Polygon2D& out, double distance) {
    Path path;
    to_clipper_path(polygon, path);
    Paths result;
    // The distance is scaled like the coordinates: 0.25 becomes a delta of 250.
    if (!offset_path(path, distance * kScale, result)) return false;
    // A shrink may split a narrow-waisted polygon in two or make it vanish; both end here with
    // `out` untouched.
    if (result.size() != 1) {
        LOG_WARNING("Offsetting polygon results in multiple or non polygons. Not handled");
        return false;
    }
    from_clipper_path(result[0], out);
    return true;
}

bool add_area_polygons(AreaPolygonUnion& areaUnion, const std::vector<Polygon2D>& polygons, double outerDistance,
                       double innerDistance) {
    LOG_DEBUG_STREAM("add_area_polygons: " << polygons.size() << std::endl);
    if (polygons.empty()) return true;

    Path outer;
    to_clipper_path(polygons[0], outer);
    Paths grown;
    offset_path(outer, outerDistance * kScale, grown);
    // An empty result covers both a refusal by the clipper and a negative distance that used up
    // the polygon. Nothing has been added to areaUnion yet, so a failed area leaves it as it was.
    if (grown.empty()) {
        LOG_ERROR("Offsetting outer polygon failed.");
        return false;
    }
    areaUnion.offset_outer.insert(areaUnion.offset_outer.end(), grown.begin(), grown.end());
    LOG_DEBUG_STREAM("Add area outer: input polygon with " << polygons[0].points.size() << " vertices. " << grown.size()
              << " output polygons" << std::endl);
    areaUnion.plain_outer.push_back(outer);

    for (size_t i = 1; i < polygons.size(); ++i) {
        Path inner;
        to_clipper_path(polygons[i], inner);
        // Stored before the shrink and whatever its outcome, since compute_area_polygons starts
        // the inner bands from the full inner polygon.
        areaUnion.plain_inner.push_back(inner);
        LOG_DEBUG_STREAM("Add area inner " << i << ": input polygon with " << polygons[i].points.size() << " vertices."
                  << std::endl);
        Paths shrunk;
        offset_path(inner, -innerDistance * kScale, shrunk);
        // When the inner polygon shrinks away, nothing is added here and so nothing is subtracted
        // from it later: its whole area then counts as wall.
        if (shrunk.size() == 1) areaUnion.offset_inner.push_back(shrunk[0]);
    }
    return true;
}

void add_clip_polygon(AreaPolygonUnion& areaUnion, const Polygon2D& polygon) {
    Path path;
    to_clipper_path(polygon, path);
    areaUnion.clip.push_back(std::move(path));
}

void compute_area_polygons(const AreaPolygonUnion& areaUnion, std::vector<Polygon2D>& out) {
    out.clear();
    Paths a, b, c, d, e;
    // Stage by stage: a is all grown outers merged, b is a minus the plain outers (bands outside
    // the rooms), c is the inner polygons minus their shrunk copies (bands inside their outlines),
    // d is both bands together and e is d minus the clip polygons. The first stage uses NonZero
    // because grown outers may overlap, and even-odd would cut the doubly covered part out. The &&
    // chain stops at the first refusal.
    const bool ok = clip_paths(ctUnion, areaUnion.offset_outer, nullptr, pftNonZero, a) &&
                    clip_paths(ctDifference, a, &areaUnion.plain_outer, pftEvenOdd, b) &&
                    clip_paths(ctDifference, areaUnion.plain_inner, &areaUnion.offset_inner, pftEvenOdd, c) &&
                    clip_paths(ctUnion, c, &b, pftEvenOdd, d) &&
                    clip_paths(ctDifference, d, &areaUnion.clip, pftEvenOdd, e);
    if (!ok) e.clear();
    LOG_DEBUG_STREAM("Num solutions: " << e.size() << std::endl);
    out.resize(e.size());
    // The list is flat: a closed band around one room arrives as two polygons, its outline and its
    // hole, which the clipper orients in opposite directions.
    for (size_t k = 0; k < e.size(); ++k) from_clipper_path(e[k], out[k]);
}

int32_t outer_polygon_id(const std::vector<Polygon2D>& polygons) {
    if (polygons.empty()) {
        LOG_DEBUG_STREAM("outer_polygon_id: _polygons empty" << std::endl);
        return -1;
    }
    if (polygons.size() == 1) return 0;
    for (size_t i = 0; i < polygons.size(); ++i) {
        bool all = true;
        for (size_t j = 0; j < polygons.size(); ++j) {
            if (j == i) continue;
            // Asks whether j lies inside i, not the reverse. One failure rules i out, and the
            // first i that passes for all j is returned.
            if (!polygons[i].is_inside(polygons[j])) {
                all = false;
                break;
            }
            LOG_DEBUG_STREAM("outer_polygon_id: " << j << " is inside " << i << std::endl);
        }
        if (all) return static_cast<int32_t>(i);
    }
    return -1;
}

bool move_outer_polygon_first(std::vector<Polygon2D>& polygons) {
    const int32_t id = outer_polygon_id(polygons);
    if (id < 0) return false;
    // The former first polygon takes the place of the outer one, the rest stay: with id 2, [A, B,
    // C] becomes [C, B, A].
    if (id > 0) std::swap(polygons[0], polygons[static_cast<size_t>(id)]);
    return true;
}

void polygon_containment(const std::vector<Polygon2D>& polygons, std::vector<std::vector<int>>& groups) {
    groups.clear();
    for (size_t i = 0; i < polygons.size(); ++i) groups.push_back({static_cast<int>(i)});
    // Group g collects from the groups after it. With 1 and 2 inside 0 and 3 apart, {0} {1} {2}
    // {3} becomes {0, 1, 2} {} {} {3}, and the empty groups go at the end. Writing g + 1 < size
    // keeps the unsigned arithmetic from wrapping when there are no polygons.
    for (size_t g = 0; g + 1 < groups.size(); ++g) {
        if (groups[g].empty()) continue;
        const Polygon2D& head = polygons[static_cast<size_t>(groups[g][0])];
        for (size_t h = g + 1; h < groups.size(); ++h) {
            std::vector<int>& other = groups[h];
            for (size_t k = 0; k < other.size();) {
                const int e = other[k];
                if (head.is_inside(polygons[static_cast<size_t>(e)])) {
                    groups[g].push_back(e);
                    // Erasing moves the next entry into place k, so k advances in the other branch
                    // only.
                    other.erase(other.begin() + static_cast<std::ptrdiff_t>(k));
                } else {
                    ++k;
                }
            }
        }
    }
    // Done after the loops, because removing groups earlier would shift the indices g and h.
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const std::vector<int>& v) { return v.empty(); }),
                 groups.end());
}

}  // namespace Xol

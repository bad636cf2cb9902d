#pragma once
// Boolean and offset operations on 2-D polygons with the integer polygon clipper. Every
// coordinate crosses into the clipper multiplied by 1000 (a millimetre grid for metre
// input) and comes back divided by 1000. Failures are results plus one log line; nothing
// throws out of these operations (the clipper's range errors are caught).

#include "Geometry/Polygon2D.h"

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <vector>

namespace Xol {

// Working set of the wall-outline computation of one floor plan.
struct AreaPolygonUnion {
    ClipperLib::Paths offset_outer;  // outer polygon of each area, grown by its outer distance
    ClipperLib::Paths plain_outer;   // outer polygon of each area, unchanged
    ClipperLib::Paths plain_inner;   // inner polygons of each area, unchanged
    ClipperLib::Paths offset_inner;  // inner polygons, shrunk by the inner distance
    ClipperLib::Paths clip;          // polygons cut away from the result
};

// (X, Y) = integer part, cut toward zero, of coordinate * 1000 + 0.5. A coordinate that is
// not finite or lies beyond the clipper's range becomes a value the clipper refuses.
void to_clipper_path(const Polygon2D& polygon, ClipperLib::Path& path);
// Clears the polygon and appends (X / 1000, Y / 1000) for each path point.
void from_clipper_path(const ClipperLib::Path& path, Polygon2D& polygon);

// Intersection (NonZero) of a and b; true only when the result is exactly one polygon.
bool intersect_polygons(const Polygon2D& a, const Polygon2D& b, Polygon2D& out);
// Union (NonZero) of a and b; true only when the result is exactly one polygon.
bool unite_polygons(const Polygon2D& a, const Polygon2D& b, Polygon2D& out);
// Mitred offset (limit 2) of the closed polygon, positive grows; distance 0 returns the
// polygon's path unchanged. True only when the result is exactly one polygon.
bool offset_polygon(const Polygon2D& polygon, Polygon2D& out, double distance);

// Adds one area: polygons[0] is the outer polygon, the others are inner polygons.
bool add_area_polygons(AreaPolygonUnion& areaUnion, const std::vector<Polygon2D>& polygons, double outerDistance,
                       double innerDistance);
void add_clip_polygon(AreaPolygonUnion& areaUnion, const Polygon2D& polygon);
// The wall outlines: outer wall bands and inner wall bands united, minus the clip polygons.
void compute_area_polygons(const AreaPolygonUnion& areaUnion, std::vector<Polygon2D>& out);

// Index of the polygon that contains all the others; -1 when there is none or the list is
// empty.
int32_t outer_polygon_id(const std::vector<Polygon2D>& polygons);
// Swaps the outer polygon to position 0; false when there is none.
bool move_outer_polygon_first(std::vector<Polygon2D>& polygons);
// Groups the polygons into outer polygons, each followed by the polygons found inside it.
void polygon_containment(const std::vector<Polygon2D>& polygons, std::vector<std::vector<int>>& groups);

}  // namespace Xol

#pragma once
// Planar polygon or open polyline with float points and a bounding box kept in step with
// them. Every query treats the point list as a ring (the last point connects back to the
// first); `closed` only describes how the list is meant to be drawn.

#include "Utils/VectorTypes.h"

#include <cstddef>
#include <vector>

namespace Xol {

class Polygon2D;

// A candidate square of the pole-of-inaccessibility search.
struct ProbeCell {
    Vec2f center{0.0f, 0.0f};
    float half_size = 0.0f;
    // Signed distance of the centre to the polygon's boundary.
    float distance = 0.0f;
    // The largest signed distance any point of the square can have.
    float max_distance = 0.0f;

    ProbeCell() = default;
    ProbeCell(const Vec2f& center, float half_size, const Polygon2D& polygon);
};

class Polygon2D {
public:
    // Reset box: minimum above maximum, so an empty polygon contains and overlaps nothing.
    static constexpr float kResetMin = 3.4028234663852886e38f;
    static constexpr float kResetMax = -3.4028234663852886e38f;

    Vec2f bb_min{kResetMin, kResetMin};
    Vec2f bb_max{kResetMax, kResetMax};
    std::vector<Vec2f> points;
    bool closed = true;

    explicit Polygon2D(bool closed = true) : closed(closed) {}

    size_t size() const { return points.size(); }
    bool empty() const { return points.empty(); }

    // Appends p and grows the box.
    void add_point(const Vec2f& p);
    // Replaces the point at index and recomputes the box; an index past the end changes nothing.
    void set_point(size_t index, const Vec2f& p);
    // Inserts p before the point at index (index == size appends); an index past the end
    // changes nothing.
    void insert_point(size_t index, const Vec2f& p);
    // Removes the point at index and recomputes the box; an index past the end changes nothing.
    void remove_point(size_t index);
    // Removes all points and resets the box; `closed` is kept.
    void clear();
    void reset_bbox();
    // Resets the box and grows it by every point (for code that wrote `points` directly).
    void update_bbox();

    // Even-odd containment with half-open edges: of an axis-aligned rectangle the left and
    // bottom edges count as inside, the right and top edges as outside.
    bool contains_point(const Vec2f& p) const;
    // Distance to the boundary, positive inside, negative outside; -infinity when empty.
    double signed_distance(const Vec2f& p) const;
    // 1 counter-clockwise (y up), -1 clockwise, 0 undecided (fewer than 3 points, collinear).
    int orientation() const;
    // The two polygons overlap (a vertex of one inside the other, or crossing edges).
    bool intersects(const Polygon2D& other) const;
    // The polygon test lies inside this one: no crossing edges and test's first vertex inside.
    bool is_inside(const Polygon2D& test) const;
    // Cell of half size 0 at the area centroid (first point for zero area; the origin with
    // distance -infinity for an empty polygon).
    ProbeCell centroid_cell() const;
    // A point inside the polygon as far from its boundary as the best-first subdivision of
    // the bounding box finds within the precision (pole of inaccessibility). Non-positive or
    // NaN precisions are raised to a small fraction of the box size, and the number of probes
    // is capped, so the search always ends.
    Vec2f find_best_probe_position(float precision, bool verbose = false) const;

private:
    void grow_bbox(const Vec2f& p);
};

// The pole-of-inaccessibility search as a free function (the floor-plan code places label
// anchors with it): the same as polygon.find_best_probe_position(precision, logging).
Vec2f find_best_probe_position(const Polygon2D& polygon, float precision, bool logging);

// Strict crossing of the segments (a, b) and (c, d), computed in double: touching at an end
// point and parallel segments do not cross.
bool segments_cross(const Vec2f& a, const Vec2f& b, const Vec2f& c, const Vec2f& d);

}  // namespace Xol

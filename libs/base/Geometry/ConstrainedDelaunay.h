#pragma once
// Constrained Delaunay triangulation of one planar polygon with holes into a triangle mesh,
// telling for every input point which mesh vertex it became. Around the triangulation it
// tests for crossing edges, leaves out input points that lie closer than a tolerance to
// another input point, and numbers the points so that running number = mesh vertex index:
// the active boundary points in order from 0, then the active points of each hole.

#include "Geometry/MeshTypes.h"
#include "Utils/VectorTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Xol {

class ConstrainedDelaunay {
public:
    struct InputPoint {
        Vec2d point{0.0, 0.0};
        // Mesh vertex made from this point after a successful triangulate; -1 otherwise.
        int32_t vertex_id = -1;
        // False once the duplicate check has left the point out.
        bool active = true;
    };

    // Point-set view of the duplicate check's kd-tree.
    struct NanoPoint2DCloud {
        std::vector<const InputPoint*> points;
        size_t kdtree_get_point_count() const { return points.size(); }
        double kdtree_get_pt(size_t i, size_t dim) const { return points[i]->point[static_cast<int>(dim)]; }
        template <class BBox>
        bool kdtree_get_bbox(BBox&) const {
            return false;
        }
    };

    ConstrainedDelaunay() = default;
    ~ConstrainedDelaunay() = default;

    void clear();
    // Replaces the primary (outer) boundary.
    void set_boundary(const std::vector<Vec2d>& points);
    // Appends one hole.
    void add_hole(const std::vector<Vec2d>& points);

    // True when no two edges of the boundary and the holes cross (strictly; touching at end
    // points and collinear overlaps do not count). Changes nothing.
    bool prepare() const;
    // Leaves out every point with another input point closer than the tolerance, then
    // triangulates the active points into the mesh (vertices at (x, y, 0)).
    bool triangulate(TriMeshd& mesh, double tolerance);
    void check_duplicates(double tolerance);

    // Vertex id of each boundary point in order (-1 for a point left out); returns the count.
    size_t vertex_ids(std::vector<int32_t>& ids) const;
    // The same for a hole; an index past the holes gives 0 and an empty list.
    size_t vertex_ids_of_hole(std::vector<int32_t>& ids, size_t holeIndex) const;

    const std::vector<InputPoint>& boundary() const { return m_boundary; }
    const std::vector<std::vector<InputPoint>>& holes() const { return m_holes; }

private:
    std::vector<InputPoint> m_boundary;
    std::vector<std::vector<InputPoint>> m_holes;
};

}  // namespace Xol

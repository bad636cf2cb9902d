#pragma once
// Planar 3-D polygon with float points and a bounding box kept in step with them. It
// triangulates itself (ear clipping), finds its plane, and can turn its normal away from
// the viewer.

#include "Geometry/MeshTypes.h"
#include "Utils/VectorTypes.h"

#include <cstddef>
#include <vector>

namespace Xol {

class Polygon3D {
public:
    static constexpr float kResetMin = 3.4028234663852886e38f;
    static constexpr float kResetMax = -3.4028234663852886e38f;

    Vec3f bb_min{kResetMin, kResetMin, kResetMin};
    Vec3f bb_max{kResetMax, kResetMax, kResetMax};
    std::vector<Vec3f> points;
    bool closed = true;

    Polygon3D() = default;

    size_t size() const { return points.size(); }
    bool empty() const { return points.empty(); }

    void add_point(const Vec3f& p);
    // Replaces the point at index and updates the box; an index past the end changes nothing.
    void set_point(size_t index, const Vec3f& p);
    void clear();
    void reset_bbox();
    // Resets the box and grows it by every point (for code that wrote `points` directly).
    void update_bbox();

    // Replaces the mesh content by the polygon's triangles (ear clipping), all facing the
    // polygon's area-weighted normal. False, with a message, when the triangulator fails
    // (mesh untouched) or the result is degenerate or folded (mesh keeps what was built).
    bool triangulate(TriMeshd& mesh) const;
    // The mean of the points and the unit right-hand normal of the ring. False for fewer than
    // 3 points (outputs untouched), a mesh without exactly one boundary loop, or a normal
    // shorter than 1e-6.
    bool get_plane(Vec3d& point, Vec3d& normal) const;

    // Reverses the point order when the normal faces the viewer. `projection` is any viewer
    // projection state for which reproject_to_depth(projection, p, depth, out) exists. False
    // when there is no plane or its point does not project; the points then stay as they were.
    template <class Projection>
    bool orient_away_from_viewer(const Projection& projection, bool* flipped = nullptr);

private:
    void grow_bbox(const Vec3f& p);
    // Step after projecting the plane point: reverse when (point - q) . normal < 0.
    void orient_by_sight_point(const Vec3d& point, const Vec3f& q, const Vec3d& normal, bool* flipped);
};

template <class Projection>
bool Polygon3D::orient_away_from_viewer(const Projection& projection, bool* flipped) {
    if (flipped) *flipped = false;
    Vec3d point, normal;
    if (!get_plane(point, normal)) return false;
    const Vec3f p(static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2]));
    Vec3f q;
    if (!reproject_to_depth(projection, p, 0.0f, q)) return false;
    orient_by_sight_point(point, q, normal, flipped);
    return true;
}

}  // namespace Xol

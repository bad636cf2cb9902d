#pragma once
// An infinite plane (point, unit normal, plane equation) and a plane frame: a right-handed
// 2-D coordinate system on a plane with a local rectangle and the matrices between world and
// plane coordinates.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <vector>

class QJsonObject;

namespace Xol {

class Plane {
public:
    // The plane through the origin with normal (0, 0, 1).
    Plane() = default;
    // Runs set(point, normal).
    Plane(const Vec3d& point, const Vec3d& normal);

    // Stores point and normal. A normal shorter than 1e-5 returns false: the normal stays as
    // given and the equation keeps its previous values. Otherwise the normal is normalised,
    // the equation becomes (normal, -(normal . point)) and true is returned.
    bool set(const Vec3d& point, const Vec3d& normal);

    const Vec3d& point() const { return m_point; }
    const Vec3d& normal() const { return m_normal; }
    // (nx, ny, nz, d) with normal . x + d = 0 on the plane.
    const std::array<double, 4>& equation() const { return m_equation; }
    // Signed distance of p from the plane along the normal.
    double signed_distance(const Vec3d& p) const {
        return m_equation[0] * p[0] + m_equation[1] * p[1] + m_equation[2] * p[2] + m_equation[3];
    }

    Vec3d m_point{0.0, 0.0, 0.0};
    Vec3d m_normal{0.0, 0.0, 1.0};
    std::array<double, 4> m_equation{0.0, 0.0, 1.0, 0.0};
};

class PlaneFrame {
public:
    // The plane through the origin with normal (0, 0, 1), not valid; axes, rectangle and
    // matrices are set by the setters or from_json.
    PlaneFrame() = default;

    // Origin and two in-plane axes (normalised here, not orthogonalised: pass perpendicular
    // axes). The rectangle is (-w/2, -h/2)..(w/2, h/2) when centred, (0, 0)..(w, h) otherwise.
    // False, with "degenerated plane" in the log and the frame unchanged, for an axis
    // shorter than 1e-8 or two parallel axes.
    bool set_frame(const Vec3d& origin, const Vec3d& xAxis, const Vec3d& yAxis, double width, double height,
                   bool centred);
    // set_frame with width and height the lengths of the axes.
    bool set_frame_from_axes(const Vec3d& origin, const Vec3d& xAxis, const Vec3d& yAxis, bool centred);
    // Two axes from the normal (the axis after the normal's largest component, crossed in),
    // keeping the normal's orientation.
    bool set_frame_from_normal(const Vec3d& origin, const Vec3d& normal, double width, double height, bool centred);
    // Rebuilds worldToLocal and localToWorld; false when the matrix cannot be inverted.
    bool update_matrices();

    // Frame coordinates of p; the signed height above the plane goes to *height when given.
    Vec2d to_local(const Vec3d& p, double* height = nullptr) const;
    // World point of frame position q at the given height above the plane.
    Vec3d to_world(const Vec2d& q, double height = 0.0) const;

    // Keeps origin and normal, turns the axes to the principal directions of the points (x
    // across, y along their main extent) and sets the rectangle to the points' extent, its
    // larger half-side grown by margin. False, frame unchanged, for an empty list, a plane
    // without usable normal or points that all fall on one frame position.
    bool fit_to_points(const std::vector<Vec3d>& points, double margin);

    // Adds "Origin", "xAxis", "yAxis", "LocalBBMin" and "LocalBBMax" to the object.
    void to_json(QJsonObject& object) const;
    // Reads the five keys; false (frame invalid) for a missing key, a wrong array size or
    // parallel axes.
    bool from_json(const QJsonObject& object);

    const Plane& plane() const { return m_plane; }
    const Vec3d& origin() const { return m_plane.m_point; }
    const Vec3d& normal() const { return m_plane.m_normal; }
    const Vec3d& x_axis() const { return m_xAxis; }
    const Vec3d& y_axis() const { return m_yAxis; }
    const Vec2d& local_bb_min() const { return m_localBBMin; }
    const Vec2d& local_bb_max() const { return m_localBBMax; }
    const Matrix4x4& world_to_local() const { return m_worldToLocal; }
    const Matrix4x4& local_to_world() const { return m_localToWorld; }
    bool is_valid() const { return m_valid; }

    Plane m_plane;
    Vec3d m_xAxis{1.0, 0.0, 0.0};
    Vec3d m_yAxis{0.0, 1.0, 0.0};
    Vec2d m_localBBMin{0.0, 0.0};
    Vec2d m_localBBMax{0.0, 0.0};
    Matrix4x4 m_worldToLocal;
    Matrix4x4 m_localToWorld;
    bool m_valid = false;
};

}  // namespace Xol

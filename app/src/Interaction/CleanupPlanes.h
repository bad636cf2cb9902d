#pragma once
// Parts of the cleanup tool that need no tool state: the click record, the plane fitted to
// picked spheres of points (modes 2 and 4), and the conversions between the world and a
// cloud's own frame (the inverse of the cloud's transform).

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <vector>

namespace Xol {

struct ViewState;

// One click of the left button: where (viewport fractions), the picked 3-D point, and when
// (milliseconds on the tools' monotonic clock, -1 for none).
struct CleanupClick
{
    float x = 0.0f;
    float y = 0.0f;
    bool valid2D = false;
    Vec3f point{0.0f, 0.0f, 0.0f};
    bool valid3D = false;
    std::int64_t pressTime = -1;
    std::int64_t releaseTime = -1;

    // Zeroes the record; both times become -1.
    void clear() { *this = CleanupClick(); }
};

// The points found in one pick sphere, in world coordinates, with their world normals.
struct PickedSphere
{
    std::vector<Vec3f> positions;
    std::vector<Vec3f> normals;
};

// A plane fitted to the points of picked spheres, movable along its normal. Its plane point is
// centroid + offset * normal. Centroid, normal and offset keep their values until the next fit
// or move; they mean something only while `valid`.
class SpherePlane
{
public:
    std::vector<PickedSphere> spheres;
    double offset = 0.0;
    bool valid = false;
    bool moved = false;
    Vec3d centroid{0.0, 0.0, 0.0};
    Vec3d normal{0.0, 0.0, 1.0};

    // Removes every sphere and clears both flags.
    void clear();
    Vec3d plane_point() const { return centroid + offset * normal; }
    // Fits the plane to all points of all spheres: the centroid is their mean, the normal the
    // eigenvector of the smallest eigenvalue of their covariance (at least 3 points), turned so
    // that not fewer point normals agree with it than disagree (a tie keeps it). Logs
    // "update_plane: <n> points from <m> spheres.". False (not valid) with fewer than 3 points
    // or without a plane; the spheres stay.
    bool update_plane();
    // The normal, negated when it points from the plane point towards the viewer: the point seen
    // at the plane point's screen position at device depth 0 decides.
    Vec3d normalAwayFromViewer(const ViewState& view) const;
    // Moves the plane along its normal to where the view ray through (x, y) passes closest to
    // the normal line through the anchor (the 3-D mouse point projected onto the plane when
    // given, else the centroid), and sets `moved`. False (nothing changed) without a view ray.
    bool move_to_ray(const ViewState& view, float x, float y, const Vec3f* anchor);
};

// The cloud-to-world transform of one cloud with its inverse in double and in float.
struct CleanupCloudFrame
{
    Matrix4x4 toWorld;
    Matrix4x4 toCloud;    // Gauss-Jordan inverse (the identity when the transform is singular)
    GLMatrix4f toCloudF;  // float copy of the inverse

    explicit CleanupCloudFrame(const Matrix4x4& transform);

    // World point into the cloud frame (divided by w unless w is 0).
    Vec3d point_to_cloud(const Vec3d& p) const { return toCloud.transform_point(p); }
    Vec3f point_to_cloud_f(const Vec3f& p) const { return toCloudF.transform_point(p); }
    // World direction into the cloud frame through the upper 3 x 3 block (not renormalised).
    Vec3d vector_to_cloud(const Vec3d& v) const { return toCloud.transform_vector(v); }
    Vec3f vector_to_cloud_f(const Vec3f& v) const;
};

// The float product a b (b acts first), column-major.
GLMatrix4f multiply_float(const GLMatrix4f& a, const GLMatrix4f& b);

// The in-plane axes of a unit normal: u = normalise(e_k - n_k n) with k the axis of the
// smallest component (if |n_y| > |n_x|: x when |n_x| < |n_z|, else z; otherwise y when
// |n_y| < |n_z|, else z), v = normalise(n x u).
void cleanup_plane_axes(const Vec3d& n, Vec3d& u, Vec3d& v);
void cleanup_plane_axes(const Vec3f& n, Vec3f& u, Vec3f& v);

}  // namespace Xol

#pragma once
// The project's reference coordinate system: axes and origin (columns 0 to 3 of a
// column-major matrix, stored as given: nothing normalises or orthogonalises them), the size of
// the scene region around it and the scene translation chosen by the import.
//
// JSON form (written into the object handed over):
//   "origin", "xaxis", "yaxis", "zaxis", "SceneTranslation": arrays of 3 numbers.
// The extent is not stored.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

class QJsonObject;

namespace Xol {

class ReferenceFrame
{
public:
    ReferenceFrame() = default;

    // First three values of column i (0, 1, 2) and of column 3.
    Vec3d axis(int i) const;
    Vec3d origin() const;
    const Matrix4x4& transform() const { return m_transform; }
    double extent() const { return m_extent; }
    const Vec3d& scene_translation() const { return m_scene_translation; }

    // The inverted transform; the transform itself when it cannot be inverted.
    Matrix4x4 inverse() const;
    // True when the Frobenius norm of (transform - identity) exceeds 1e-8.
    bool is_transformed() const;

    // Writes the axes and the origin; prints the pairwise dot products of the axes.
    void set_from_axes(const Vec3d& origin, const Vec3d& x_axis, const Vec3d& y_axis, const Vec3d& z_axis);
    // Unit axes at the origin, translation (0, 0, 0); the extent stays.
    void reset();
    // Unit axes at the origin; translation and extent stay.
    void reset_axes();
    void set_extent(double extent) { m_extent = extent; }
    void set_scene_translation(const Vec3d& t) { m_scene_translation = t; }

    void to_json(QJsonObject& object) const;
    // False (frame unchanged) when one of the four axis keys is missing or not an array of
    // exactly 3 entries. A "SceneTranslation" of 3 entries replaces the translation.
    bool from_json(const QJsonObject& object);

private:
    Matrix4x4 m_transform;
    double m_extent = 200.0;
    Vec3d m_scene_translation{0.0, 0.0, 0.0};
};

// Plane axes for a normal aligned with a frame: k = the frame axis whose column cross product
// is most aligned with n; N = n turned towards axis k, times sign; B and A complete the plane
// axes (see the source). Prints the normal and the sign. False, with nothing written, when n
// is orthogonal to every column cross product.
bool orient_plane_normal(const Matrix4x4& transform, const Vec3d& normal, double sign, Vec3d& first_axis,
                         Vec3d& second_axis, Vec3d& oriented_normal);

}  // namespace Xol

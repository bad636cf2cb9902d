#pragma once
// The projection state a viewer hands to geometry code that needs to know where the viewer
// is: the view-projection matrix of the current frame and its inverse, in single precision.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

namespace Xol {

struct ScreenProjection {
    GLMatrix4f view_projection;
    GLMatrix4f inverse_view_projection;

    ScreenProjection() = default;
    // Takes the view-projection matrix; its inverse is computed here. A singular matrix
    // leaves the inverse at the identity (valid() is then false).
    explicit ScreenProjection(const Matrix4x4& viewProjection);

    bool valid() const { return m_valid; }

private:
    bool m_valid = true;
};

// The world point seen at the same screen position as p, at the normalised device depth:
// false (out untouched) when p lies on the eye plane (|w| < 1e-6).
bool reproject_to_depth(const ScreenProjection& projection, const Vec3f& p, float depth, Vec3f& out);
// The same from the view-projection matrix and its inverse (the viewer's view state keeps both).
bool reproject_to_depth(const GLMatrix4f& viewProjection, const GLMatrix4f& inverseViewProjection, const Vec3f& p,
                        float depth, Vec3f& out);

}  // namespace Xol

/*
 * Keeps a frame's view-projection matrix with its inverse, and moves a point along its line of
 * sight by projecting it, replacing its depth and transforming it back.
 */
#include "Geometry/ScreenProjection.h"

#include <cmath>

namespace Xol {

ScreenProjection::ScreenProjection(const Matrix4x4& viewProjection) : view_projection(viewProjection) {
    Matrix4x4 inverse(viewProjection);
    m_valid = inverse.invert();
    if (m_valid) inverse_view_projection = GLMatrix4f(inverse);
}

bool reproject_to_depth(const ScreenProjection& projection, const Vec3f& p, float depth, Vec3f& out) {
    return reproject_to_depth(projection.view_projection, projection.inverse_view_projection, p, depth, out);
}

bool reproject_to_depth(const GLMatrix4f& m, const GLMatrix4f& inverseViewProjection, const Vec3f& p, float depth,
                        Vec3f& out) {
    const float x = p[0], y = p[1], z = p[2];
    // Elements are stored column by column, so a row is read in steps of 4. Row z is left out
    // because `depth` takes its place.
    const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
    const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    // Written as a negated >= so that a NaN w is refused too.
    if (!(std::fabs(cw) >= 1e-6f)) return false;
    out = inverseViewProjection.transform_point(Vec3f(cx / cw, cy / cw, depth));
    return true;
}

}  // namespace Xol

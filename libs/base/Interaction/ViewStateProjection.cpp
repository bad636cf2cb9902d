/*
 * Converts between viewport fractions, normalised device coordinates and world positions using the
 * matrices stored in a view state. Screen positions first become device coordinates and then go
 * through the inverse view-projection; the visibility tests go the other way, from world to clip
 * space, and divide by w themselves.
 */
#include "Interaction/ViewStateProjection.h"

#include "Geometry/ScreenProjection.h"

#include <cmath>

namespace Xol {

namespace {

struct Clip
{
    float x, y, z, w;
};

// The matrix is column-major: m[12] to m[15] hold the translation column. The result is not yet
// divided by w.
Clip clip_coordinates(const GLMatrix4f& m, const Vec3f& p)
{
    const float x = p[0], y = p[1], z = p[2];
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
}

bool finite(const Vec3f& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

Vec2f viewport_to_ndc(float x, float y)
{
    // Viewport y runs downwards and device y upwards, hence the flip: (0, 0) gives (-1, 1) and (1,
    // 1) gives (1, -1).
    return Vec2f(float(2.0 * double(x) - 1.0), float(2.0 * (1.0 - double(y)) - 1.0));
}

bool screen_ray(const ViewState& vs, float x, float y, Vec3f& origin, Vec3f& direction)
{
    const Vec2f ndc = viewport_to_ndc(x, y);
    // The ray starts at device depth 0, not at the eye or the near plane.
    const Vec3f o = vs.m_invViewProjection.transform_point(Vec3f(ndc[0], ndc[1], 0.0f));
    const Vec3f far = vs.m_invViewProjection.transform_point(Vec3f(ndc[0], ndc[1], 1.0f));
    Vec3f d = far - o;
    const float length = d.norm();
    // Written as !(length > 0) so that NaN fails too; origin and direction stay untouched on
    // failure.
    if (!finite(o) || !std::isfinite(length) || !(length > 0.0f)) return false;
    d /= length;
    if (!finite(d)) return false;
    origin = o;
    direction = d;
    return true;
}

Vec3f screen_to_world(const ViewState& vs, float x, float y, float depth)
{
    const Vec2f ndc = viewport_to_ndc(x, y);
    return vs.m_invViewProjection.transform_point(Vec3f(ndc[0], ndc[1], depth));
}

bool reproject_to_depth(const ViewState& vs, const Vec3f& p, float depth, Vec3f& out)
{
    return reproject_to_depth(vs.m_viewProjection, vs.m_invViewProjection, p, depth, out);
}

bool is_in_view(const ViewState& vs, const Vec3f& p)
{
    const Clip c = clip_coordinates(vs.m_viewProjection, p);
    if (!(std::fabs(c.w) >= 1e-6f)) return false;
    const float nx = c.x / c.w, ny = c.y / c.w, nz = c.z / c.w;
    const auto inside = [](float v) { return v >= -1.0f && v <= 1.0f; };
    return inside(nx) && inside(ny) && inside(nz);
}

bool is_beyond_near_plane(const ViewState& vs, const Vec3f& p)
{
    const Clip c = clip_coordinates(vs.m_viewProjection, p);
    // Behind the eye (w < 0) the quotient exceeds 1 with the usual projections; such a point
    // is not in front of the near plane, so w must be positive.
    if (!(std::fabs(c.w) >= 1e-6f) || !(c.w > 0.0f)) return false;
    // There is no far or sideways limit: z = -2, w = 2 gives -1 and passes, z = -3 gives -1.5 and
    // fails.
    return double(c.z) / double(c.w) >= -1.0;
}

}  // namespace Xol

#pragma once
// Geometric questions of the tools against the viewer's view state: the view ray through a
// cursor position, the world point at a screen position and depth, and whether a point lies
// in view. Cursor positions are viewport fractions (x to the right, y downwards, 0 to 1);
// depths are normalised device depths (-1 near, 1 far).

#include "Geometry/ViewState.h"
#include "Utils/VectorTypes.h"

namespace Xol {

// Normalised device coordinates of a viewport fraction: (2x - 1, 2(1 - y) - 1).
Vec2f viewport_to_ndc(float x, float y);

// The view ray through (x, y): the origin is the point at normalised device depth 0 (between
// the near and the far plane, not the eye), the direction is unit length towards depth 1.
// False, with origin and direction untouched, when the view state gives no finite ray (a
// degenerate projection, for example near = far).
bool screen_ray(const ViewState& vs, float x, float y, Vec3f& origin, Vec3f& direction);

// The world point at (x, y) and the normalised device depth.
Vec3f screen_to_world(const ViewState& vs, float x, float y, float depth);

// The world point seen at the same screen position as p, at the given depth; false (out
// untouched) when p lies on the eye plane (|w| < 1e-6).
bool reproject_to_depth(const ViewState& vs, const Vec3f& p, float depth, Vec3f& out);

// p lies inside the view volume: false on the eye plane, otherwise all three normalised
// device coordinates within [-1, 1].
bool is_in_view(const ViewState& vs, const Vec3f& p);

// p lies in front of the eye and on the far side of the near plane (w > 0 and z/w >= -1).
bool is_beyond_near_plane(const ViewState& vs, const Vec3f& p);

// Other names of the same questions.
inline bool project_to_screen(const ViewState& vs, const Vec3f& p, float depth, Vec3f& out)
{
    return reproject_to_depth(vs, p, depth, out);
}
inline bool is_in_view_frustum(const ViewState& vs, const Vec3f& p) { return is_in_view(vs, p); }

}  // namespace Xol

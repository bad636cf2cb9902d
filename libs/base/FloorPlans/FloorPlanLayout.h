#pragma once
// Geometry helpers of the plan layout: rays against the wall polygons and the far side of an
// opening that only one room sees (an opening in an outer wall, whose outside face was never
// measured). Plan coordinates in metres.

#include "Geometry/Polygon2D.h"
#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

// The nearest wall edge the ray from origin along the unit direction hits farther than 0.01:
// every edge of every polygon (the last one closing back to the first point) except those
// running so that h.x d.y - h.y d.x > 0 (walls seen from behind). True with the hit point and
// the edge's unit direction when any edge was hit.
bool cast_ray_to_walls(const std::vector<Polygon2D>& walls, const Vec2d& origin, const Vec2d& direction, Vec2d& hit,
                       Vec2d& edgeDirection);

// The far corners a' and b' of an opening whose room side runs from a to b: five rays from
// a..b along the left normal n of a -> b are cast against the walls; of the hits, the one whose
// wall line passes closest (summed distance) to the other hits gives the far wall, and a' and b'
// are where the lines through a and b along n meet it. Without hits, or where that line is
// parallel to n (|det| < 1e-6), a' = a + defaultDepth n and b' = b + defaultDepth n.
void fit_opening_to_wall(const std::vector<Polygon2D>& walls, const Vec2d& a, const Vec2d& b, Vec2d& aOut,
                         Vec2d& bOut, double defaultDepth);

}  // namespace Xol

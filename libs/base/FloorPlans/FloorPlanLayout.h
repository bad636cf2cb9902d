#pragma once
// Geometry helpers of the plan layout: rays against the wall polygons and the far side of an
// opening that only one room sees (an opening in an outer wall, whose outside face was never
// measured). Plan coordinates in metres.

#include "Geometry/Polygon2D.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <vector>

namespace Xol {

// The unit vector of v; the zero vector for a vector without length (never NaN).
Vec2d plan_unit(const Vec2d& v);

// Door symbols shared by the plan drawing and the DXF drawing. Q is the opening's outline
// (Q[0], Q[1] on one wall face, Q[3], Q[2] across on the other).
using OpeningQuad = std::array<Vec2d, 4>;

// One swing of a hinged door: the leaf turns about hinge and closes towards end; flip picks the
// side the arc opens to in the plan drawing.
struct DoorSwingSymbol
{
    Vec2d hinge, end;
    bool flip = false;
};
// The swings of a hinged door from its attached flags (0x40 left-front, 0x400 left-back, 0x80
// right-front, 0x800 right-back; two swings on one side meet in its middle), in that order,
// printing each side's name ("Left-Front", ...) in the log. inwards: the door opens
// into the room (element direction 7).
std::vector<DoorSwingSymbol> door_swing_symbols(const OpeningQuad& Q, int flags, bool inwards);

// The leaves of a sliding (kind 3) or folding (kind 4) door from the leaf bits 0x4 and 0x8 of
// its flags: each spans [t0, t1] of the opening; mirrored leaves run the other way.
struct DoorLeafSpan
{
    double t0 = 0.0, t1 = 1.0;
    bool mirrored = false;
};
std::vector<DoorLeafSpan> door_leaf_spans(int flags);

// The marks of one folding leaf: the fold line from K0 + 0.2 r4 to K1, the leaf K2 -> K3 and the
// bar K0 -> K3 (r3 runs across the opening).
struct FoldingLeafMarks
{
    Vec2d K0, K1, K2, K3, r3, r4;
};
FoldingLeafMarks folding_leaf_marks(const OpeningQuad& Q, const DoorLeafSpan& leaf);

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

#pragma once
// Rectification constraints built from what the floor-plan editor picked on the merged model:
// a vertex onto a grid point, a line or a second vertex; two lines at a right angle; lines onto
// the axes; lines onto one reference line; and the two faces of a wall at a fixed thickness.
// Geometry is read from the merged vertices' "UnRectifiedPointPosition". Edge e's ends are
// e.a = to-vertex of halfedge 2e and e.b = to-vertex of halfedge 2e + 1. Picked indices outside
// the merged model are ignored. Each function returns the constraints for the plan in the order
// they are to be added (empty: nothing to add) and logs as the editor does.

#include "FloorPlans/Rectifier.h"
#include "Utils/VectorTypes.h"

#include <optional>
#include <vector>

namespace Xol {

class DialogPrompt;
class FPMergedModel;
class FloorModel2D;

// Point-position clicks: P = the first picked vertex onto the grid point ("Adding positional"),
// else onto the line of the one picked edge ("Adding line offset"), else onto the second of
// exactly two picked vertices ("Adding coincident"). Weight 1000.
FloorPlanRectifier::ConstraintList point_position_pick_constraints(const FPMergedModel& merged,
                                                                   const std::vector<int>& vertices,
                                                                   const std::vector<int>& edges,
                                                                   const std::optional<Vec2d>& gridPoint);
// Exactly two picked edges at a right angle, weight 1000.
FloorPlanRectifier::ConstraintList orthogonal_pick_constraints(const FPMergedModel& merged,
                                                               const std::vector<int>& edges);
// Each picked edge longer than 0.01 along the axis nearer its direction (ties: y), weight 1000.
FloorPlanRectifier::ConstraintList axes_pick_constraints(const FPMergedModel& merged, const std::vector<int>& edges);
// Every picked edge longer than 0.01 parallel to and on the line of the first picked edge,
// weight 500; nothing when the first edge is 0.01 long or less.
FloorPlanRectifier::ConstraintList coincident_lines_pick_constraints(const FPMergedModel& merged,
                                                                     const std::vector<int>& edges);

// The wall-thickness tool: the picked edges are joined into polylines along their outer
// halfedges and grouped into clusters of like direction; with exactly two (anti-parallel)
// clusters each cluster is straightened and cluster 1 is tied to cluster 0 at the measured wall
// thickness, which the user may override through the prompt (keeping its sign). With another
// number of clusters the prompt shows the error "Expecting two anti-parallel polyline
// clusters.", clusterError is set (the editor then empties its picks) and nothing is returned.
FloorPlanRectifier::ConstraintList offset_pick_constraints(const FPMergedModel& merged, const FloorModel2D& model,
                                                           const std::vector<int>& edges, DialogPrompt& prompt,
                                                           bool& clusterError);

// The automatic rectification's constraints, from the model alone, in the order they are to be
// added: axis, right-angle and straight-wall proposals between layout vertices (5 degrees,
// weight 1000); then per room and section 0..2, section vertices onto the room's layout corners
// (below 0.05, weight 1000), section boundary segments parallel to (100) and on the line of
// (1000) the overlapping layout walls they nearly follow, and the ends of sloped contour runs
// held in the layout triangle at the nearest wall (100). A section vertex without a merged
// counterpart gives no constraint. The editor adds them to the plan and rectifies with 1000
// iterations.
FloorPlanRectifier::ConstraintList auto_rectify_constraints(const FPMergedModel& merged, const FloorModel2D& model);

}  // namespace Xol

#pragma once
// Proposals of rectification constraints where the measured plan is already nearly regular:
// wall edges nearly along an axis (direction), wall edges meeting nearly at a right angle
// (orthogonal) and wall edges continuing nearly straight through a vertex (parallel). Walls are
// the edges FloorModel2D::is_boundary_edge / is_boundary_halfedge accept; positions are the
// vertices' "UnRectifiedPointPosition". Each appends to out (leaving its entries alone), prints
// "Added <n> ... constraints" and compares angles strictly against the tolerance (degrees).

#include "FloorPlans/Rectifier.h"

namespace Xol {

void add_directional_constraints(FloorPlanRectifier::ConstraintList& out, const FPMergedModel& mesh,
                                 const FloorModel2D& model, double tolerance, double min_length_sqr, double weight);
// Both orders of every pair of wall edges at a vertex; both edges must be longer than 0.001.
void add_orthogonal_constraints(FloorPlanRectifier::ConstraintList& out, const FPMergedModel& mesh,
                                const FloorModel2D& model, double tolerance, double weight);
void add_parallel_constraints(FloorPlanRectifier::ConstraintList& out, const FPMergedModel& mesh,
                              const FloorModel2D& model, double tolerance, double weight);

}  // namespace Xol

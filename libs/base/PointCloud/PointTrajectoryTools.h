#pragma once
// Pose indices of whole clouds and out-of-core cells: capture origins of a cloud from its
// time stamps, and the cloud-local pose indices of a cell made global through the registry.

#include "PointCloud/PointDataOOC.h"
#include "Geometry/TrajectoryTools.h"

namespace Xol {

class PointData;

namespace TrajectoryTools {

// Gives every point of the cloud the index of the pose of `trajectory` nearest to its
// "TimeStamps" value, in "PoseIndices" (added when missing); the cloud's trajectory becomes a
// copy of `trajectory` when that is another object. False (logged, cloud unchanged) without
// "TimeStamps" or without a pose.
bool capture_origins(const Trajectory& trajectory, PointData& cloud);

// Turns the cell's (CloudIndices, PoseIndices) into global pose indices and then drops
// "CloudIndices". False (logged, cell unchanged) when either property is missing or a point's
// cloud or pose index is not registered.
bool remap_pose_indices(const CloudPoseRegistry& registry, PointDataOOC::CompactPointData& cell);

}  // namespace TrajectoryTools

}  // namespace Xol

#pragma once
// Trajectories of many clouds joined into one with system-wide pose ids, and per-point pose
// indices from capture times.
//
// Limits from the per-point property widths: cloud ids are 16-bit (0 to 65534, 65535 is
// refused) and pose ids 32-bit (at most 4294967294 poses in a registry).

#include "Geometry/Trajectory.h"

#include <absl/container/flat_hash_map.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Xol {

// The poses of all clouds registered so far, concatenated in registration order, and for
// every cloud the global index of each of its local poses.
struct CloudPoseRegistry
{
    // Cloud id -> entry k is the global pose id of the cloud's local pose k.
    absl::flat_hash_map<uint16_t, std::vector<uint32_t>> cloud_pose_ids;
    Trajectory trajectory;

    // Empties the map and the trajectory (no pose at all).
    void clear()
    {
        cloud_pose_ids.clear();
        trajectory.clear();
    }
};

namespace TrajectoryTools {

// True when `cloud_id` may be registered: below 65535 and not registered yet. Logs an error
// otherwise. Registers nothing.
bool add_cloud_index(const CloudPoseRegistry& registry, uint32_t cloud_id);

// Registers a cloud with the one pose `pose`: its local poses 0 and 1 both lead to the new
// global pose. False (logged) when the id is refused or the pose ids would overflow.
bool add_poses(CloudPoseRegistry& registry, uint32_t cloud_id, const Matrix4x4& pose);

// Registers a cloud with its own trajectory, appending all of its poses (none for an empty
// trajectory, which still registers the id).
bool merge_poses(CloudPoseRegistry& registry, uint32_t cloud_id, const Trajectory& trajectory);

// Turns every point's (cloud id, local pose index) into the global pose index, in place.
// The forms for a cloud and for an out-of-core cell are in PointCloud/PointTrajectoryTools.h.
// Every cloud id must be registered and every local index within its cloud's list; when one
// is not, nothing is changed, an error is logged and false returned.
bool remap_pose_indices(const CloudPoseRegistry& registry, const uint16_t* cloud_indices,
                        uint32_t* pose_indices, std::size_t count);

// Gives every point the index of the pose of `trajectory` nearest to its capture time
// (parallel over the points) and prints the time taken in the log. False (logged)
// when the trajectory has no pose.
bool capture_origins(const Trajectory& trajectory, const double* time_stamps, uint32_t* pose_indices,
                     std::size_t count);

}  // namespace TrajectoryTools

}  // namespace Xol

#include "PointCloud/PointTrajectoryTools.h"

#include "PointCloud/PointData.h"
#include "Utils/Logger.h"

#include <algorithm>

namespace Xol::TrajectoryTools {

bool capture_origins(const Trajectory& trajectory, PointData& cloud)
{
    if (!cloud.time_stamps()) {
        LOG_ERROR("Requesting capture origins for cloud without timestamps");
        return false;
    }
    if (trajectory.empty()) {
        LOG_ERROR("Requesting capture origins from a trajectory without poses");
        return false;
    }
    cloud.ensure_pose_indices();
    if (&trajectory != &cloud.trajectory())
        cloud.trajectory() = trajectory;
    return capture_origins(cloud.trajectory(), cloud.time_stamps()->data(), cloud.pose_indices()->data(),
                           static_cast<std::size_t>(cloud.size()));
}

bool remap_pose_indices(const CloudPoseRegistry& registry, PointDataOOC::CompactPointData& cell)
{
    auto* clouds = cell.cloud_indices();
    auto* poses = cell.pose_indices();
    if (!clouds || !poses) {
        LOG_ERROR("Remapping pose indices needs the cloud and pose indices of the cell");
        return false;
    }
    if (!remap_pose_indices(registry, clouds->data(), poses->data(), std::min(clouds->size(), poses->size())))
        return false;
    cell.add_requested_properties(cell.property_mask() & ~PointDataOOC::CompactCloudIndices);
    return true;
}

}  // namespace Xol::TrajectoryTools

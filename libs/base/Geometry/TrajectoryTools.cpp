/*
 * Joins the trajectories of several clouds into one registry and rewrites per-point pose indices
 * to match. Registration checks the cloud id, takes the current pose count as the first new global
 * id, stores the id list and then appends the poses. Remapping afterwards reads those lists, so a
 * cloud must be registered before its points are remapped. Separately, capture times are turned
 * into indices of a single trajectory by its nearest-pose search.
 */
#include "Geometry/TrajectoryTools.h"

#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <chrono>
#include <iostream>

namespace Xol::TrajectoryTools {

namespace {

constexpr uint32_t kCloudIdLimit = 65535;       // first refused cloud id
constexpr uint64_t kPoseCountLimit = 4294967295;  // first refused registry pose count

}  // namespace

bool add_cloud_index(const CloudPoseRegistry& registry, uint32_t cloud_id)
{
    // The range test has to precede the narrowing cast: 65536 would become 0 and be looked up as
    // cloud 0.
    if (cloud_id >= kCloudIdLimit) {
        LOG_ERROR("Cloud Id overflow");
        return false;
    }
    if (registry.cloud_pose_ids.count(static_cast<uint16_t>(cloud_id)) != 0) {
        LOG_ERROR("Cloud index already added: {}", cloud_id);
        return false;
    }
    return true;
}

bool add_poses(CloudPoseRegistry& registry, uint32_t cloud_id, const Matrix4x4& pose)
{
    if (!add_cloud_index(registry, cloud_id))
        return false;
    const uint64_t n = registry.trajectory.size();
    // Computed in 64 bits, so the sum cannot wrap before it is compared.
    if (n + 1 >= kPoseCountLimit) {
        LOG_ERROR("Pose Id overflow");
        return false;
    }
    const uint32_t id = static_cast<uint32_t>(n);
    // With five poses already present the list is {5, 5}, and the pose added below lands at index
    // 5.
    registry.cloud_pose_ids[static_cast<uint16_t>(cloud_id)] = {id, id};
    Pose p;
    p.from_matrix(pose);
    p.timestamp = -1.0;
    p.weight = 1.0f;
    registry.trajectory.add_pose(p);
    return true;
}

bool merge_poses(CloudPoseRegistry& registry, uint32_t cloud_id, const Trajectory& trajectory)
{
    if (!add_cloud_index(registry, cloud_id))
        return false;
    // Must be read before the append, since it is the offset of the new poses: with n = 5 and m =
    // 3 the ids are 5, 6 and 7.
    const uint64_t n = registry.trajectory.size();
    const uint64_t m = trajectory.size();
    if (n + m >= kPoseCountLimit) {
        LOG_ERROR("Pose Id overflow");
        return false;
    }
    std::vector<uint32_t> ids(static_cast<std::size_t>(m));
    for (uint64_t k = 0; k < m; ++k)
        ids[k] = static_cast<uint32_t>(n + k);
    registry.cloud_pose_ids[static_cast<uint16_t>(cloud_id)] = std::move(ids);
    // Poses are joined by registration, not by time, so the combined timestamps need not be in the
    // order that time lookups expect.
    registry.trajectory.append(trajectory);
    return true;
}

// Runs once per set of points: the results overwrite the local indices, and a second call would
// take global indices for local ones.
bool remap_pose_indices(const CloudPoseRegistry& registry, const uint16_t* cloud_indices,
                        uint32_t* pose_indices, std::size_t count)
{
    // Check every point first, so that a bad point leaves the indices as they were.
    for (std::size_t i = 0; i < count; ++i) {
        const auto it = registry.cloud_pose_ids.find(cloud_indices[i]);
        if (it == registry.cloud_pose_ids.end() || pose_indices[i] >= it->second.size()) {
            LOG_ERROR("Unregistered cloud or pose index at point {}: cloud {}, pose {}", i, cloud_indices[i],
                      pose_indices[i]);
            return false;
        }
    }
    // Consecutive points mostly come from the same cloud: look its list up once per run.
    const std::vector<uint32_t>* ids = nullptr;
    // 65536 lies outside the 16-bit cloud ids, so the first point always triggers the lookup and
    // ids is set before it is used.
    uint32_t current = kCloudIdLimit + 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (cloud_indices[i] != current) {
            current = cloud_indices[i];
            // The first pass has proved that the id exists, so the result of find needs no test
            // here.
            ids = &registry.cloud_pose_ids.find(cloud_indices[i])->second;
        }
        pose_indices[i] = (*ids)[pose_indices[i]];
    }
    return true;
}

bool capture_origins(const Trajectory& trajectory, const double* time_stamps, uint32_t* pose_indices,
                     std::size_t count)
{
    const auto start = std::chrono::steady_clock::now();
    if (trajectory.empty()) {
        LOG_ERROR("Requesting capture origins from a trajectory without poses");
        return false;
    }

    const int64_t n = static_cast<int64_t>(count);
#pragma omp parallel for schedule(static)
    // Each iteration writes only its own element and just reads the trajectory, so the threads
    // need no lock. The signed counter suits older OpenMP rules for loop variables.
    for (int64_t i = 0; i < n; ++i) {
        Pose pose;
        std::size_t index = 0;
        if (trajectory.nearest_pose(time_stamps[i], pose, index)) {
            pose_indices[i] = static_cast<uint32_t>(index);
        } else {
#pragma omp critical(capture_origins_message)
            // A NaN time or out-of-order timestamps lead here. The point gets index 0 and the
            // function still returns true, so the log is the only sign of it.
            LOG_ERROR("This should not happen");
            pose_indices[i] = 0;
        }
    }

    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    LOG_DEBUG_STREAM("Request capture origins: " << ms << std::endl);
    return true;
}

}  // namespace Xol::TrajectoryTools

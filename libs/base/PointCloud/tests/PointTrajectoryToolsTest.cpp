/*
 * Tests how points are tied to the poses they were captured from. capture_origins matches a
 * cloud's time stamps to a trajectory and stores pose indices and trajectory in the cloud;
 * remap_pose_indices turns the per-cloud pose indices of a cell into indices of a registry that
 * must be filled first. Both return false and leave the indices alone when their input is
 * incomplete.
 */
#include "PointCloud/PointTrajectoryTools.h"

#include "PointCloud/PointData.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Xol;
using CompactPointData = PointDataOOC::CompactPointData;

namespace {

Trajectory timed(const std::vector<double>& times)
{
    Trajectory trajectory;
    for (double t : times) {
        Pose pose;
        pose.timestamp = t;
        pose.position = Vec3d(t, 0.0, 0.0);
        trajectory.add_pose(pose);
    }
    return trajectory;
}

}  // namespace

TEST(PointTrajectoryTools, CaptureOriginsOfACloud)
{
    PointData cloud;
    cloud.request_points();
    cloud.resize(4);
    // Without time stamps nothing changes.
    EXPECT_FALSE(TrajectoryTools::capture_origins(timed({0, 1}), cloud));
    EXPECT_EQ(cloud.pose_indices(), nullptr);

    cloud.ensure_timestamps();
    const std::vector<double> times = {-5.0, 0.4, 0.6, 9.0};
    std::copy(times.begin(), times.end(), cloud.time_stamps()->begin());
    EXPECT_FALSE(TrajectoryTools::capture_origins(Trajectory(), cloud));
    EXPECT_EQ(cloud.pose_indices(), nullptr);

    const Trajectory t = timed({0.0, 1.0, 2.0});
    testing::internal::CaptureStdout();
    ASSERT_TRUE(TrajectoryTools::capture_origins(t, cloud));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Request capture origins: ", 0), 0u);
    // The nearest pose in time wins, and times outside the trajectory go to its ends: 0.4 gives 0,
    // 0.6 gives 1, -5 gives 0 and 9 gives 2.
    EXPECT_EQ(*cloud.pose_indices(), (std::vector<unsigned>{0, 0, 1, 2}));
    EXPECT_EQ(cloud.trajectory().size(), 3u);

    // The cloud's own trajectory is used in place.
    cloud.trajectory() = timed({0.0, 0.5});
    testing::internal::CaptureStdout();
    ASSERT_TRUE(TrajectoryTools::capture_origins(cloud.trajectory(), cloud));
    testing::internal::GetCapturedStdout();
    // The indices of the first run are replaced: with poses at 0 and 0.5, the time 0.4 is now
    // nearer to pose 1.
    EXPECT_EQ(*cloud.pose_indices(), (std::vector<unsigned>{0, 1, 1, 1}));
    EXPECT_EQ(cloud.trajectory().size(), 2u);
}

TEST(PointTrajectoryTools, RemapPoseIndicesOfACell)
{
    CloudPoseRegistry registry;
    ASSERT_TRUE(TrajectoryTools::merge_poses(registry, 7, timed({0, 1, 2})));
    ASSERT_TRUE(TrajectoryTools::add_poses(registry, 3, Matrix4x4()));

    const int mask = PointDataOOC::CompactPoints | PointDataOOC::CompactCloudIndices | PointDataOOC::CompactPoseIndices;
    CompactPointData cell(Vec3f(0, 0, 0), 1.0f, mask);
    cell.resize(3);
    *cell.cloud_indices() = {7, 3, 7};
    *cell.pose_indices() = {2, 1, 0};

    // An unregistered cloud leaves the cell as it was.
    (*cell.cloud_indices())[1] = 4;
    EXPECT_FALSE(TrajectoryTools::remap_pose_indices(registry, cell));
    EXPECT_EQ(*cell.pose_indices(), (std::vector<unsigned>{2, 1, 0}));
    EXPECT_EQ(cell.property_mask(), mask);

    (*cell.cloud_indices())[1] = 3;
    ASSERT_TRUE(TrajectoryTools::remap_pose_indices(registry, cell));
    // Cloud 7 was registered first and keeps 0 to 2 for its three poses. The pose of cloud 3
    // follows at 3, which its point gets although its old index was 1.
    EXPECT_EQ(*cell.pose_indices(), (std::vector<unsigned>{2, 3, 0}));
    // Registry indices need no cloud to qualify them, so the cloud indices go, which also keeps a
    // second call from remapping twice.
    EXPECT_EQ(cell.cloud_indices(), nullptr);
    EXPECT_EQ(cell.property_mask(), PointDataOOC::CompactPoints | PointDataOOC::CompactPoseIndices);

    // Without cloud indices there is nothing to remap.
    EXPECT_FALSE(TrajectoryTools::remap_pose_indices(registry, cell));
}

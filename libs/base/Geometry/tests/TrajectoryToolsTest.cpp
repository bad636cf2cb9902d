/*
 * Exercises a registry that maps cloud ids to lists of global pose indices, and the search that
 * gives each time stamp its nearest pose. Poses enter through add_poses for one matrix or
 * merge_poses for a whole trajectory. Both append to one shared trajectory and record the new
 * indices under the cloud id, which remap_pose_indices later uses to turn local indices into
 * global ones. The refusal tests count logged errors with a scoped listener and check that the
 * data stays as it was.
 */
#include "Geometry/TrajectoryTools.h"

#include "Utils/Logger.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace Xol;

namespace {

// Collects the text of every error logged while it lives.
class ErrorLog
{
public:
    // The callback captures this, so the object must stay at its address until the destructor
    // removes the callback by the stored id.
    ErrorLog()
    {
        id_ = Logging::add_callback(
            [this](const Logging::Message& m) {
                // Other levels are dropped, so tests can compare the whole list with the errors
                // they expect.
                if (m.level == -2)
                    lines.push_back(m.text);
            },
            0);
    }
    ~ErrorLog() { Logging::remove_callback(id_); }
    std::vector<std::string> lines;

private:
    int id_ = -1;
};

Matrix4x4 translation(double x, double y, double z)
{
    // The offset fills elements 12 to 14 of the flat array, the place from which add_poses is
    // expected to read the position.
    return Matrix4x4(std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

// Builds one pose per time, in the given order, with x equal to the time so that a pose can be
// recognised by its position.
Trajectory timed_trajectory(const std::vector<double>& times)
{
    Trajectory trajectory;
    for (double t : times) {
        Pose pose;
        pose.timestamp = t;
        pose.position = Vec3d(t, 0, 0);
        trajectory.add_pose(pose);
    }
    return trajectory;
}

using Ids = std::vector<uint32_t>;

}  // namespace

TEST(TrajectoryTools, RegistersSinglePosesAndTrajectories)
{
    CloudPoseRegistry registry;
    ASSERT_TRUE(TrajectoryTools::add_poses(registry, 4, translation(1, 2, 3)));
    // A single pose is entered twice under its cloud, so local indices 0 and 1 both lead to global
    // pose 0.
    EXPECT_EQ(registry.cloud_pose_ids.at(4), (Ids{0, 0}));
    ASSERT_EQ(registry.trajectory.size(), 1u);
    EXPECT_EQ(registry.trajectory[0].position, Vec3d(1, 2, 3));
    EXPECT_EQ(registry.trajectory[0].rotation, Vec4d(1, 0, 0, 0));
    // A matrix carries no time, and the pose keeps the time stamp -1.
    EXPECT_EQ(registry.trajectory[0].timestamp, -1.0);

    ASSERT_TRUE(TrajectoryTools::merge_poses(registry, 0, timed_trajectory({10, 11, 12})));
    // The new indices continue after the pose already stored: three poses added to a trajectory of
    // size 1 become 1, 2 and 3.
    EXPECT_EQ(registry.cloud_pose_ids.at(0), (Ids{1, 2, 3}));
    ASSERT_EQ(registry.trajectory.size(), 4u);
    EXPECT_EQ(registry.trajectory[3].timestamp, 12.0);

    // An empty trajectory still registers the cloud, with an empty list, and adds no pose.
    ASSERT_TRUE(TrajectoryTools::merge_poses(registry, 65534, Trajectory()));
    EXPECT_EQ(registry.cloud_pose_ids.at(65534), Ids{});
    EXPECT_EQ(registry.trajectory.size(), 4u);

    registry.clear();
    EXPECT_TRUE(registry.cloud_pose_ids.empty());
    EXPECT_TRUE(registry.trajectory.empty());
}

// Id 65534 is the highest one accepted; 65535 and above are refused as overflow. An id already
// present is refused by both entry points, with one error line each time.
TEST(TrajectoryTools, RefusedCloudIdsLeaveTheRegistryUnchanged)
{
    CloudPoseRegistry registry;
    ASSERT_TRUE(TrajectoryTools::add_poses(registry, 7, translation(0, 0, 0)));

    struct Case {
        uint32_t id;
        bool single_pose;
        std::string message;
    };
    const Case cases[] = {
        {65535, true, "Cloud Id overflow"},
        {65535, false, "Cloud Id overflow"},
        {70000, false, "Cloud Id overflow"},
        {7, true, "Cloud index already added: 7"},
        {7, false, "Cloud index already added: 7"},
    };
    for (const Case& c : cases) {
        // A fresh log per case keeps errors of earlier cases out of the comparison.
        ErrorLog log;
        const bool ok = c.single_pose ? TrajectoryTools::add_poses(registry, c.id, translation(1, 1, 1))
                                      : TrajectoryTools::merge_poses(registry, c.id, timed_trajectory({1, 2}));
        EXPECT_FALSE(ok) << c.id;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.message}) << c.id;
        EXPECT_EQ(registry.cloud_pose_ids.size(), 1u);
        EXPECT_EQ(registry.trajectory.size(), 1u);
    }
    EXPECT_TRUE(TrajectoryTools::add_cloud_index(registry, 65534));
    EXPECT_FALSE(TrajectoryTools::add_cloud_index(registry, 7));
}

// Cloud 2 owns global poses 0 to 2, cloud 9 has pose 3 twice, and cloud 1 owns 4 and 5. The pair
// cloud 1, local 1 therefore becomes 5, and cloud 9 gives 3 for local 0 as well as local 1.
TEST(TrajectoryTools, RemapsLocalPoseIndicesToGlobalIds)
{
    CloudPoseRegistry registry;
    ASSERT_TRUE(TrajectoryTools::merge_poses(registry, 2, timed_trajectory({0, 1, 2})));
    ASSERT_TRUE(TrajectoryTools::add_poses(registry, 9, translation(5, 0, 0)));
    ASSERT_TRUE(TrajectoryTools::merge_poses(registry, 1, timed_trajectory({3, 4})));

    const std::vector<uint16_t> clouds = {2, 2, 9, 1, 9, 2, 1};
    std::vector<uint32_t> poses = {2, 0, 0, 1, 1, 1, 0};
    ASSERT_TRUE(TrajectoryTools::remap_pose_indices(registry, clouds.data(), poses.data(), poses.size()));
    EXPECT_EQ(poses, (Ids{2, 0, 3, 5, 3, 1, 4}));

    // An unregistered cloud or a local index outside its list changes nothing.
    const std::vector<std::pair<uint16_t, uint32_t>> bad = {{3, 0}, {9, 2}, {2, 3}};
    for (const auto& [cloud, local] : bad) {
        const std::vector<uint16_t> c = {2, cloud};
        // The first pair is valid and would map to itself, so the changed-nothing check bears on
        // the second element, the refused one.
        std::vector<uint32_t> p = {1, local};
        ErrorLog log;
        EXPECT_FALSE(TrajectoryTools::remap_pose_indices(registry, c.data(), p.data(), p.size()));
        EXPECT_EQ(p, (Ids{1, local}));
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST(TrajectoryTools, CaptureOriginsTakeTheNearestPoseInTime)
{
    // Times before the first or after the last pose take the end poses. A time halfway between two
    // poses takes the earlier one: 0.5 gives 0 and 2.5 gives 2, while 0.51 already gives 1.
    const Trajectory trajectory = timed_trajectory({0.0, 1.0, 2.0, 3.0});
    const std::vector<double> times = {-4.0, 0.5, 0.51, 1.9, 2.5, 3.0, 100.0};
    // The value 99 is no pose index here, so an entry that was never written would show up.
    std::vector<uint32_t> indices(times.size(), 99);

    testing::internal::CaptureStdout();
    ASSERT_TRUE(TrajectoryTools::capture_origins(trajectory, times.data(), indices.data(), times.size()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(indices, (Ids{0, 0, 1, 2, 2, 3, 3}));
    EXPECT_EQ(out.rfind("Request capture origins: ", 0), 0u) << out;
    EXPECT_EQ(out.back(), '\n');

    // Many points through the parallel loop.
    std::vector<double> many(100000);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = 3.0 * double(i) / double(many.size());
    std::vector<uint32_t> many_indices(many.size());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(TrajectoryTools::capture_origins(trajectory, many.data(), many_indices.data(), many.size()));
    testing::internal::GetCapturedStdout();
    // lround rounds halves away from zero, but a tie must go to the earlier pose. Subtracting 1e-9
    // corrects that: at i = 50000 the time is exactly 1.5, and the expected index is 1 instead of
    // 2.
    for (std::size_t i = 0; i < many.size(); ++i)
        ASSERT_EQ(many_indices[i], static_cast<uint32_t>(std::lround(many[i] - 1e-9))) << many[i];

    ErrorLog log;
    EXPECT_FALSE(TrajectoryTools::capture_origins(Trajectory(), times.data(), indices.data(), times.size()));
    EXPECT_EQ(log.lines.size(), 1u);
}

// A NaN time does not fail the call: it is reported on stderr, gets index 0, and the next time is
// still placed normally.
TEST(TrajectoryTools, CaptureOriginsReportUnplaceableTimes)
{
    const Trajectory trajectory = timed_trajectory({0.0, 1.0});
    const std::vector<double> times = {std::nan(""), 0.7};
    std::vector<uint32_t> indices(2, 99);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(TrajectoryTools::capture_origins(trajectory, times.data(), indices.data(), times.size()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "This should not happen\n");
    EXPECT_EQ(indices, (Ids{0, 1}));
}

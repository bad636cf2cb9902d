// A project with a trajectory entry and a cloud recorded along it gets its capture origins at
// load: every point the index of the trajectory pose nearest to its time stamp.
#include "CloudObject/CaptureOriginHook.h"
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"

#include "Data/AppData.h"
#include "Data/TrajectoryObject.h"
#include "PointCloud/VSARegionGraph.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Xol;

namespace {

// A 5 x 4 grid captured at t = 0 .. 19 with one region per row; the cloud's own pose is the
// identity unless `moved`.
QString captureOriginProject(const QTemporaryDir& dir, bool moved)
{
    const QString file = dir.filePath(moved ? "moved.tmf" : "plain.tmf");
    AppData data;
    testing::internal::CaptureStdout();
    const bool created = data.createProject(file);
    auto cloud = std::make_unique<CloudObject>("CLOUD0001");
    cloud->sampling_size = 0.05;
    DrawableSplatData* splats = cloud->create_splat_data();
    PointData& points = splats->points;
    points.resize(20);
    points.request_points();
    points.request_normals();
    points.ensure_timestamps();
    auto graph = std::make_unique<VSARegionGraph>();
    for (int y = 0; y < 4; ++y) {
        auto region = std::make_shared<VSASplatRegion>();
        region->normal = Vec3d(0, 0, 1);
        for (int x = 0; x < 5; ++x) {
            const std::size_t i = std::size_t(y * 5 + x);
            (*points.points())[i] = Vec3f(0.1f * x, 0.1f * y, 0.0f);
            (*points.time_stamps())[i] = double(i);
            region->points.push_back(i);
        }
        graph->add_node(region);
    }
    splats->set_region_graph(std::move(graph));
    if (moved) {
        Pose shifted;
        shifted.position = Vec3d(1.0, 0.0, 0.0);
        points.trajectory().clear();
        points.trajectory().add_pose(shifted);
    }
    data.data_objects.add(std::move(cloud));
    data.data_objects.setActiveDataObject(CloudObjectType, "CLOUD0001", false);

    auto trajectory = std::make_unique<TrajectoryObject>("TRAJ00001");
    for (double t : {0.0, 10.0, 20.0}) {
        Pose pose;
        pose.position = Vec3d(t, 0.0, 0.0);
        pose.timestamp = t;
        trajectory->trajectory.add_pose(pose);
    }
    trajectory->modified = true;
    data.data_objects.add(std::move(trajectory));
    const bool saved = created && data.saveProject();
    testing::internal::GetCapturedStdout();
    return saved ? file : QString();
}

}  // namespace

TEST(CaptureOriginHook, ProjectLoadGivesPointsTheirNearestTrajectoryPose)
{
    CloudObject::register_kind();
    TrajectoryObject::register_kind();
    QTemporaryDir dir;
    const QString plain = captureOriginProject(dir, false);
    const QString moved = captureOriginProject(dir, true);
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_FALSE(moved.isEmpty());

    struct Case
    {
        const char* name;
        QString file;
        bool hook;
        bool origins;
    };
    for (const Case& c : {Case{"plain cloud, hook installed", plain, true, true},
                          Case{"no hook", plain, false, false},
                          Case{"cloud with its own pose", moved, true, false}}) {
        SCOPED_TRACE(c.name);
        AppData back;
        if (c.hook) installCaptureOriginHook(back);
        testing::internal::CaptureStdout();
        const bool loaded = back.loadProject(c.file);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
        ASSERT_NE(back.data_objects.active_trajectory, nullptr);
        auto* cloud = dynamic_cast<CloudObject*>(back.data_objects.active_cloud);
        ASSERT_NE(cloud, nullptr);
        const PointData& points = cloud->splat_data()->points;
        ASSERT_EQ(points.pose_indices() != nullptr, c.origins);
        if (!c.origins) continue;
        // Poses at t = 0, 10, 20; ties keep the earlier pose. The load may order the points
        // by region, so each is checked by its own time stamp.
        const auto& indices = *points.pose_indices();
        const auto& times = *points.time_stamps();
        ASSERT_EQ(points.size(), 20u);
        for (std::size_t i = 0; i < 20; ++i) {
            const double t = times[i];
            EXPECT_EQ(indices[i], t <= 5.0 ? 0u : (t <= 15.0 ? 1u : 2u)) << "time " << t;
        }
        EXPECT_EQ(points.trajectory().size(), 3u) << "the cloud rides along the project's trajectory";
    }
}

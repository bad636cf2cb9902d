/*
 * Checks the debug output of the region extraction by writing it to a temporary folder and reading
 * it back. A small fixture supplies the cloud, graph and parameters; the writer receives the cloud
 * and graph by pointer, so a test can change the graph between two writes and see the effect.
 * Point files are reloaded through the point data reader, while the mesh is checked by the counts
 * in its text header. Further tests cover a folder that cannot be written and the driver's choice
 * to create a writer.
 */
#include "PointProcessing/VSADebugWriter.h"

#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/VSARegionGraph.h"
#include "PointProcessing/VSAMultires.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace Xol {
namespace {

// 30 points on z = 0 in three regions of 10, each with its seed; edges 1-0 and 2-1.
struct ThreeRegions
{
    ThreeRegions()
    {
        cloud.request_points();
        cloud.request_normals();
        cloud.resize(30);
        for (int r = 0; r < 3; ++r) {
            auto region = std::make_shared<VSASplatRegion>(&cloud);
            region->centroid = Vec3d(double(r), 0.0, 0.0);
            region->normal = Vec3d(0, 0, 1);
            for (int i = 0; i < 10; ++i) {
                (*cloud.points())[10 * r + i] = Vec3f(float(r) + 0.1f * float(i), 0.0f, 0.0f);
                (*cloud.normals())[10 * r + i] = Vec3f(0, 0, 1);
                region->points.push_back(std::uint64_t(10 * r + i));
            }
            // The seed is the region's first point (0, 10 or 20), at the same position as the
            // centroid.
            region->seed = std::uint64_t(10 * r);
            graph.add_node(region);
        }
        graph.add_edge(VSASplatEdge(1, 0));
        graph.add_edge(VSASplatEdge(2, 1));
        params.set_defaults(0.01);
    }

    // Declared before the graph and so destroyed after it, because the regions in the graph are
    // built with this cloud's address.
    PointData cloud;
    VSARegionGraph graph;
    SurfaceReconstructionParameters params;
};

// A file that cannot be opened gives an empty string, so a missing file shows up in the caller's
// checks on the content.
std::string read_all(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(VSADebugWriter, WritesLabellingSeedsAndConnectivity)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    ThreeRegions s;
    VSADebugWriterCloud writer(folder, 1, &s.cloud, &s.graph, s.params);
    writer.error_cloud = true;
    writer.projected_normals_cloud = true;
    // The number is padded to three digits and the suffix goes before the extension: 7 and "_a"
    // give 007_..._a.
    ASSERT_TRUE(writer.writeDebugCloud(7, "_a"));
    for (const char* name : {"007_vsa_err_a.bin", "007_vsa_labeling_a.bin", "007_vsa_labeling_projn_a.bin",
                             "007_vsa_connect_a.off"})
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("007_vsa_op2_a.bin")));

    // Three seeds, each with a needle of 50 points.
    PointData labelling;
    ASSERT_TRUE(PointDataIO::load_point_data(labelling, folder + "/007_vsa_labeling_a.bin"));
    EXPECT_EQ(labelling.size(), 30u + 150u);
    ASSERT_TRUE(labelling.rgb8());
    // Points 1 and 5 both belong to region 0, and neither is its seed.
    EXPECT_EQ((*labelling.rgb8())[1], (*labelling.rgb8())[5]);  // one colour per region
    // The needles follow the 30 cloud points, so index 79 is the last point of the first one.
    // Region 0 lies on z = 0 with normal +z, which makes the tip's z the needle length.
    const Vec3f tip = (*labelling.points())[30 + 49];
    EXPECT_NEAR(tip[2], 0.15f, 1e-5f);

    // Two edges: two triangles over six vertices.
    std::istringstream off(read_all(folder + "/007_vsa_connect_a.off"));
    std::string magic;
    int vertices = -1, faces = -1;
    off >> magic >> vertices >> faces;
    EXPECT_EQ(magic, "OFF");
    EXPECT_EQ(vertices, 6);
    EXPECT_EQ(faces, 2);

    // Without edges the mesh is empty.
    s.graph.delete_all_edges();
    s.graph.remove_deleted();
    ASSERT_TRUE(writer.writeDebugCloud(8, ""));
    std::istringstream empty(read_all(folder + "/008_vsa_connect.off"));
    // The counts still hold 6 and 2 from the first mesh; an empty file would leave them unchanged
    // and fail the checks below.
    empty >> magic >> vertices >> faces;
    EXPECT_EQ(vertices, 0);
    EXPECT_EQ(faces, 0);

    ASSERT_TRUE(writer.writeSeedCloud());
    PointData seeds;
    ASSERT_TRUE(PointDataIO::load_point_data(seeds, folder + "/vsa_seeds.bin"));
    EXPECT_EQ(seeds.size(), 180u);
    EXPECT_EQ((*seeds.rgb8())[1], Vec3uc(200, 200, 200));
}

TEST(VSADebugWriter, FailedPointFileIsReported)
{
    ThreeRegions s;
    VSADebugWriterCloud writer("/nonexistent-folder/deeper", 1, &s.cloud, &s.graph, s.params);
    // Captures keep the expected failure messages out of the test log; each must be ended by its
    // matching GetCaptured call.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(writer.writeDebugCloud(0, "_x"));
    EXPECT_FALSE(writer.writeSeedCloud());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}

TEST(VSADebugWriter, DriverMakesWritersOnlyWithAFolder)
{
    ThreeRegions s;
    VSAMultires multires(&s.cloud, &s.graph, &s.params, nullptr);
    // No debug folder is set yet, so this call must leave the writer null.
    multires.setup_debug_output(1, &s.cloud);
    EXPECT_EQ(multires.debug_writer, nullptr);

    QTemporaryDir dir;
    multires.debug_folder = dir.path().toStdString();
    multires.setup_debug_output(3, &s.cloud);
    ASSERT_NE(multires.debug_writer, nullptr);
    // The level number becomes a two-digit subfolder, 3 giving level03, which the setup call
    // itself creates.
    EXPECT_EQ(multires.debug_writer->folder, dir.filePath("level03").toStdString());
    EXPECT_EQ(multires.debug_writer->interval, 1);
    EXPECT_TRUE(QFileInfo(dir.filePath("level03")).isDir());
}

}  // namespace
}  // namespace Xol

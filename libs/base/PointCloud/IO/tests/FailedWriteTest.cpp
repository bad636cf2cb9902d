// Writers that replace an existing file: a write that fails part-way (here the process's
// file-size limit, as a full disk would) must return false, leave the old file as it was and
// leave no temporary file behind. The point-cloud exports' writers also keep the reason for
// the window's message.

#include "Data/PlanarRegionMesh.h"
#include "File/FileTools.h"
#include "Geometry/BinaryStencil.h"
#include "Geometry/Matrix4x4.h"
#include "PointCloud/IO/E57Writer.h"
#include "PointCloud/IO/GeomFile.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/IO/XYZIO.h"
#include "PointCloud/PointData.h"
#include "Geometry/Trajectory.h"

#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

using namespace Xol;
namespace fs = std::filesystem;

namespace {

constexpr rlim_t kFileSizeLimit = 4096;
const std::string kOldContent = "the previous file, which must survive";

PointData makeFailCloud(size_t n)
{
    PointData cloud;
    cloud.resize(n);
    cloud.request_points();
    cloud.request_colors();
    cloud.request_normals();
    for (size_t i = 0; i < n; ++i) (*cloud.points())[i] = Vec3f(float(i), float(i) * 0.5f, 1.0f);
    return cloud;
}

// Runs `write` with the file-size limit in force; exits 0 when it reported success, 3 when
// it reported failure with the reason of the limit kept for last_write_failure(), 4 when it
// reported failure with another reason or none.
[[noreturn]] void writeUnderLimit(const std::function<bool()>& write)
{
    rlimit limit{kFileSizeLimit, kFileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);  // writes beyond the limit fail with EFBIG instead
    clear_last_write_failure();
    if (write()) std::_Exit(0);
    std::_Exit(last_write_failure() == QString::fromLocal8Bit(std::strerror(EFBIG)) ? 3 : 4);
}

// Failure (3 or 4) when the writer need not give a reason, else failure with the reason (3).
bool failedWrite(int status, bool withReason)
{
    return WIFEXITED(status) && (WEXITSTATUS(status) == 3 || (!withReason && WEXITSTATUS(status) == 4));
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct WriterCase
{
    const char* name;
    std::function<bool(const std::string&)> write;
    bool reason = false;  // keeps the reason of its failure (the point-cloud exports)
};

std::vector<WriterCase> writers()
{
    return {
        {"point file", [](const std::string& p) { return PointDataIO::save_point_data(makeFailCloud(20000), p, 0); }},
        {"PLY", [](const std::string& p) { return PointDataIO::save_ply(makeFailCloud(20000), p, nullptr); }, true},
        {"ASCII", [](const std::string& p) { return PointDataIO::save_ascii(makeFailCloud(20000), p.c_str(), nullptr); },
         true},
        {"trajectory",
         [](const std::string& p) {
             Trajectory t;
             for (int i = 0; i < 1000; ++i) {
                 Pose pose;
                 pose.position = Vec3d(i, 2 * i, 3 * i);
                 t.add_pose(pose);
             }
             return t.save(QString::fromStdString(p));
         }},
        {"small trajectory",  // fewer bytes than the file's buffer: they go out at the end
         [](const std::string& p) {
             Trajectory t;
             for (int i = 0; i < 100; ++i) {
                 Pose pose;
                 pose.position = Vec3d(i, 2 * i, 3 * i);
                 t.add_pose(pose);
             }
             return t.save(QString::fromStdString(p));
         }},
        {"small float buffer",
         [](const std::string& p) {
             std::vector<float> buffer(40 * 40, 1.5f);
             return write_buffer(buffer, 40, 40, QString::fromStdString(p));
         }},
        {"stencil",
         [](const std::string& p) {
             BinaryStencil s(256, 256);
             unsigned state = 12345;
             for (int y = 0; y < 256; ++y)
                 for (int x = 0; x < 256; ++x) {
                     state = state * 1103515245u + 12345u;
                     s.set_bits(x, y, true, (state >> 16) & 0xFFu);
                 }
             return s.save(QString::fromStdString(p));
         }},
        {"float buffer",
         [](const std::string& p) {
             std::vector<float> buffer(100 * 100, 1.5f);
             return write_buffer(buffer, 100, 100, QString::fromStdString(p));
         }},
        {"region mesh",
         [](const std::string& p) {
             PlanarRegionMesh mesh;
             std::vector<TriMeshf::VertexHandle> v;
             for (int i = 0; i < 600; ++i) v.push_back(mesh.add_vertex(TriMeshf::Point(float(i), float(i % 7), 0.0f)));
             for (int i = 0; i + 2 < 600; i += 3) mesh.add_face(v[i], v[i + 1], v[i + 2]);
             mesh.regions.resize(3);
             return mesh.write(QString::fromStdString(p));
         }},
        {"E57",
         [](const std::string& p) {
             PointData cloud = makeFailCloud(20000);
             E57Writer w;
             // The scan may already fail to go out; either way the file must not be reported made.
             const bool added = w.open(p, true) && w.add_cloud(cloud);
             return w.close() && added;
         },
         true},
    };
}

class FailedWriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        m_dir = fs::path(::testing::TempDir()) / "failed-write";
        fs::create_directories(m_dir);
    }
    fs::path m_dir;
};

TEST_F(FailedWriteTest, OldFileStaysWholeAndTheWriteReportsFailure)
{
    for (const WriterCase& c : writers()) {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_dir / c.name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string target = (folder / "target.out").string();
        {
            std::ofstream(target, std::ios::binary) << kOldContent;
        }
        EXPECT_EXIT(writeUnderLimit([&] { return c.write(target); }),
                    [&c](int status) { return failedWrite(status, c.reason); }, "");
        EXPECT_EQ(readAll(target), kOldContent);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"target.out"});

        // Without the limit the same write replaces the file.
        EXPECT_TRUE(c.write(target));
        EXPECT_NE(readAll(target), kOldContent);
        fs::remove_all(folder);
    }
}

}  // namespace

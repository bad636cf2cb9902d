#include "PoissonKit/CoredMeshData.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/VertexFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

using namespace Xol;
using namespace Xol::prkit;
namespace fs = std::filesystem;

namespace {

using CoredFactory = VertexFactory::Factory<float, VertexFactory::PositionFactory<float, 3>, VertexFactory::ValueFactory<float>,
                                       VertexFactory::EmptyFactory<float>>;
using Vertex = CoredFactory::VertexType;
using Mesh = CoredMeshData<Vertex>;

Vertex vertex(float x)
{
    Vertex v;
    v.get<0>() = Point<float, 3>{{x, x + 1, x + 2}};
    v.get<1>() = -x;
    return v;
}

// A fresh, empty folder under the system temp folder, removed afterwards.
struct TempFolder
{
    fs::path path;
    TempFolder()
    {
        path = fs::temp_directory_path() /
               ("prkit_mesh_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::size_t files() const { return std::size_t(std::distance(fs::directory_iterator(path), fs::directory_iterator())); }
};

struct QuietReports
{
    QuietReports() { Messages::set_report_sink([](std::string_view) {}); }
    ~QuietReports() { Messages::set_report_sink(nullptr); }
};

// Fills a mesh from four threads: each adds 100 out-of-core vertices and 100 polygons of size
// 3 + thread, then reads everything back.
void fill_and_check(Mesh& mesh)
{
    mesh.in_core_points = {vertex(100), vertex(200)};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back([&mesh, t] {
            for (int k = 0; k < 100; ++k)
            {
                const std::uint32_t number = mesh.add_out_of_core_point(vertex(float(t * 1000 + k)));
                Mesh::Polygon polygon;
                polygon.push_back({number, false});
                for (unsigned j = 0; j < 2 + t; ++j)
                    polygon.push_back({j % 2, true});
                mesh.add_polygon(t, polygon);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mesh.out_of_core_point_count(), 400u);
    EXPECT_EQ(mesh.polygon_count(), 400u);

    for (int pass = 0; pass < 2; ++pass)  // reading twice gives the same data
    {
        mesh.reset_iterator();
        std::vector<Vertex> points(400);
        for (auto& p : points)
            ASSERT_TRUE(mesh.next_out_of_core_point(p));
        Vertex extra;
        EXPECT_FALSE(mesh.next_out_of_core_point(extra));
        Mesh::Polygon polygon;
        for (unsigned t = 0; t < 4; ++t)
            for (int k = 0; k < 100; ++k)
            {
                ASSERT_TRUE(mesh.next_polygon(polygon));
                ASSERT_EQ(polygon.size(), 3u + t);  // thread streams come in thread order
                EXPECT_FALSE(polygon[0].inCore);
                const Vertex& p = points[polygon[0].idx];
                EXPECT_EQ(p.get<1>(), -float(t * 1000 + k));  // the polygon's vertex is the one its thread added
                EXPECT_EQ(p.get<0>()[2], float(t * 1000 + k + 2));
                EXPECT_TRUE(polygon[1].inCore);
                EXPECT_EQ(polygon[2].idx, 1u);
            }
        EXPECT_FALSE(mesh.next_polygon(polygon));
    }
}

}  // namespace

TEST(CoredMeshData, InMemoryAndFileBackedHoldTheSameMesh)
{
    CoredVectorMeshData<Vertex> inMemory(4);
    fill_and_check(inMemory);

    TempFolder folder;
    {
        CoredFileMeshData<CoredFactory> inFiles(CoredFactory(), (folder.path / "PR_").string(), 4);
        EXPECT_EQ(folder.files(), 5u);  // one vertex file, one polygon file per thread
        for (const auto& entry : fs::directory_iterator(folder.path))
        {
            EXPECT_EQ(entry.path().filename().string().rfind("PR__", 0), 0u);
            EXPECT_EQ(fs::status(entry.path()).permissions() & (fs::perms::group_all | fs::perms::others_all),
                      fs::perms::none);
        }
        fill_and_check(inFiles);
        // Writing after reading appends: the new vertex comes after the others.
        inFiles.add_out_of_core_point(vertex(7));
        inFiles.reset_iterator();
        Vertex v;
        for (int i = 0; i < 401; ++i)
            ASSERT_TRUE(inFiles.next_out_of_core_point(v));
        EXPECT_EQ(v.get<1>(), -7.f);
    }
    EXPECT_EQ(folder.files(), 0u);
}

TEST(CoredMeshData, NoTempFileRemainsAfterErrors)
{
    QuietReports quiet;
    TempFolder folder;
    // A folder that does not exist: the first file fails, nothing is created.
    try
    {
        CoredFileMeshData<CoredFactory> mesh(CoredFactory(), (folder.path / "missing" / "PR_").string(), 2);
        FAIL() << "no throw";
    }
    catch (const PoissonError& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Failed to open file: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(folder.files(), 0u);

    // A failure while the mesh is being built: the files go with the mesh data.
    try
    {
        CoredFileMeshData<CoredFactory> mesh(CoredFactory(), (folder.path / "PR_").string(), 3);
        mesh.add_out_of_core_point(vertex(1));
        EXPECT_EQ(folder.files(), 4u);
        throw std::runtime_error("injected failure");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(folder.files(), 0u);

    // A thread index outside the streams is refused.
    CoredVectorMeshData<Vertex> mesh(2);
    EXPECT_THROW(mesh.add_polygon(2, {{0, true}}), PoissonError);
}

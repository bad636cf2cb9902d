#include "PRLib/PRInterface.h"
#include "PRLib/PRMeshCopy.h"
#include "PRLib/PRVertexTypes.h"
#include "PoissonKit/Messages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

using namespace Xol;
using namespace Xol::PRVertex;
namespace fs = std::filesystem;

namespace {

using Plain = PlainAuxFactory;
using Color = ColorAuxFactory;
using Index = std::uint32_t;

struct ReportCapture
{
    std::string text;
    ReportCapture() { prkit::Messages::set_report_sink([this](std::string_view t) { text.append(t); }); }
    ~ReportCapture() { prkit::Messages::set_report_sink(nullptr); }
};

struct OutputScope
{
    OutputScope() { PoissonOutput::instance().reset(); }
    ~OutputScope() { PoissonOutput::instance().reset(); }
};

template <class Factory>
typename Factory::VertexType make_vertex(const Factory& factory, float x, float colour)
{
    auto v = factory();
    v.template get<0>() = prkit::Point<float, 3>{{x, 2 * x, 3 * x}};
    if constexpr (prkit::VertexFactory::has_color_v<Factory>)
        v.template get<Factory::part_count - 1>() = prkit::Point<float, 3>{{colour, colour + 1, colour + 2}};
    return v;
}

// Three in-core vertices (x = 0, 1, 2), two out-of-core ones (x = 10, 11), and a triangle, a
// quad and a pentagon mixing both kinds.
template <class Factory>
void fill(prkit::CoredMeshData<typename Factory::VertexType, Index>& mesh, const Factory& factory)
{
    for (float x : {0.f, 1.f, 2.f})
        mesh.in_core_points.push_back(make_vertex(factory, x, 10 * x));
    EXPECT_EQ(mesh.add_out_of_core_point(make_vertex(factory, 10.f, 100.f)), 0u);
    EXPECT_EQ(mesh.add_out_of_core_point(make_vertex(factory, 11.f, 110.f)), 1u);
    mesh.add_polygon(0, {{0, true}, {1, true}, {0, false}});
    mesh.add_polygon(1, {{2, true}, {1, false}, {0, false}, {1, true}});
    mesh.add_polygon(0, {{1, false}, {0, true}, {0, false}, {2, true}, {1, true}});
}

// Shifts positions by +100 in x: every vertex must pass through it.
template <class Factory>
auto shift(const Factory&)
{
    return [](typename Factory::VertexType v) {
        v.template get<0>()[0] += 100.f;
        return v;
    };
}

template <class Factory>
void check_output(bool withColours)
{
    const PoissonOutput& out = PoissonOutput::instance();
    const std::vector<float> xs = {100, 101, 102, 110, 111};
    ASSERT_EQ(out.vertices.size(), 15u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(out.vertices[3 * i], xs[i]);
        EXPECT_EQ(out.vertices[3 * i + 2], 3 * (xs[i] - 100));
    }
    // Polygons come in thread-stream order: thread 0's triangle and pentagon, then thread 1's quad.
    const std::vector<std::vector<std::uint32_t>> polygons = {{0, 1, 3}, {4, 0, 3, 2, 1}, {2, 4, 3, 1}};
    EXPECT_EQ(out.polygons, polygons);
    if (withColours)
        EXPECT_EQ(out.colors, (std::vector<std::uint8_t>{0, 1, 2, 10, 11, 12, 20, 21, 22, 100, 101, 102, 110, 111, 112}));
    else
        EXPECT_TRUE(out.colors.empty());
}

struct TempFolder
{
    fs::path path = fs::temp_directory_path() / ("prlib_copy_" + std::to_string(::getpid()));
    TempFolder()
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    bool empty() const { return fs::directory_iterator(path) == fs::directory_iterator(); }
};

template <class Factory>
void copy_both_kinds(bool withColours)
{
    OutputScope scope;
    const Factory factory;
    {
        prkit::CoredVectorMeshData<typename Factory::VertexType, Index> mesh(2);
        fill(mesh, factory);
        CopyPolygons(factory, &mesh, shift(factory));
        check_output<Factory>(withColours);
    }
    PoissonOutput::instance().reset();
    TempFolder folder;
    {
        prkit::CoredFileMeshData<Factory, Index> mesh(factory, (folder.path / "PR_").string(), 2);
        fill(mesh, factory);
        CopyPolygons(factory, &mesh, shift(factory));
        check_output<Factory>(withColours);
    }
    EXPECT_TRUE(folder.empty());
}

}  // namespace

TEST(CopyPolygons, MixedVerticesAndPolygonSizesForEveryOutputType)
{
    copy_both_kinds<PositionVertexFactory<Plain>>(false);
    copy_both_kinds<PositionValueVertexFactory<Plain>>(false);
    copy_both_kinds<PositionNormalVertexFactory<Plain>>(false);
    copy_both_kinds<PositionNormalValueVertexFactory<Plain>>(false);
    copy_both_kinds<PositionVertexFactory<Color>>(true);
    copy_both_kinds<PositionValueVertexFactory<Color>>(true);
    copy_both_kinds<PositionNormalVertexFactory<Color>>(true);
    copy_both_kinds<PositionNormalValueVertexFactory<Color>>(true);
}

TEST(CopyPolygons, AppendsBehindEarlierContentAndCopiesEmptyMeshesAsNothing)
{
    OutputScope scope;
    using Factory = PositionVertexFactory<Plain>;
    const Factory factory;
    prkit::CoredVectorMeshData<Factory::VertexType, Index> empty;
    CopyPolygons(factory, &empty, [](Factory::VertexType v) { return v; });
    EXPECT_TRUE(PoissonOutput::instance().vertices.empty());
    EXPECT_TRUE(PoissonOutput::instance().polygons.empty());

    prkit::CoredVectorMeshData<Factory::VertexType, Index> inCoreOnly;
    for (float x : {1.f, 2.f, 3.f})
        inCoreOnly.in_core_points.push_back(make_vertex(factory, x, 0));
    inCoreOnly.add_polygon(0, {{2, true}, {0, true}, {1, true}});
    CopyPolygons(factory, &inCoreOnly, [](Factory::VertexType v) { return v; });
    CopyPolygons(factory, &inCoreOnly, [](Factory::VertexType v) { return v; });
    // The second copy appends; its indices start at 0 again (hence the reset before every run).
    EXPECT_EQ(PoissonOutput::instance().vertices.size(), 18u);
    EXPECT_EQ(PoissonOutput::instance().polygons,
              (std::vector<std::vector<std::uint32_t>>{{2, 0, 1}, {2, 0, 1}}));
}

TEST(CopyPolygons, RefusesMoreVerticesThanThirtyTwoBitIndicesAndBadMeshes)
{
    ReportCapture reports;
    EXPECT_NO_THROW(check_vertex_count(4294967295ull, 0));
    EXPECT_NO_THROW(check_vertex_count(4294967000ull, 295));
    EXPECT_THROW(check_vertex_count(4294967296ull, 0), PoissonError);
    EXPECT_THROW(check_vertex_count(4294967000ull, 296), PoissonError);
    EXPECT_THROW(check_vertex_count(1, std::numeric_limits<std::uint64_t>::max()), PoissonError);
    try
    {
        check_vertex_count(3000000000ull, 2000000000ull);
        FAIL() << "no throw";
    }
    catch (const PoissonError& e)
    {
        EXPECT_STREQ(e.what(), "number of vertices exceeds max index type value ");
    }
    EXPECT_EQ(reports.text.rfind("[ERROR] Libs/PRLib/PRInterface (Line ", 0), 0u) << reports.text;
    EXPECT_NE(reports.text.find("\n        CopyPolygons\n        number of vertices exceeds max index type value \n"),
              std::string::npos);

    // A polygon naming a vertex the mesh does not hold is refused and the output keeps what it had.
    OutputScope scope;
    using Factory = PositionVertexFactory<Plain>;
    const Factory factory;
    PoissonOutput::instance().vertices = {7.f, 8.f, 9.f};
    PoissonOutput::instance().polygons = {{0, 0, 0}};
    prkit::CoredVectorMeshData<Factory::VertexType, Index> bad;
    bad.in_core_points.push_back(make_vertex(factory, 1, 0));
    bad.add_out_of_core_point(make_vertex(factory, 2, 0));
    bad.add_polygon(0, {{0, true}, {0, false}, {1, false}});
    EXPECT_THROW(CopyPolygons(factory, &bad, [](Factory::VertexType v) { return v; }), PoissonError);
    EXPECT_EQ(PoissonOutput::instance().vertices, (std::vector<float>{7.f, 8.f, 9.f}));
    EXPECT_EQ(PoissonOutput::instance().polygons.size(), 1u);
}

TEST(CopyVertex, ColourBytesRoundClampAndMapNaNTo255)
{
    struct Case
    {
        float component;
        std::uint8_t byte;
    };
    const Case cases[] = {{254.4f, 254}, {254.5f, 255}, {-3.f, 0},    {300.f, 255},
                          {std::nanf(""), 255}, {0.f, 0}, {0.49f, 0}, {0.5f, 1},
                          {127.5f, 128}, {-0.6f, 0}, {std::numeric_limits<float>::infinity(), 255},
                          {-std::numeric_limits<float>::infinity(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(int(color_byte(c.component)), int(c.byte)) << c.component;

    OutputScope scope;
    using Factory = PositionNormalValueVertexFactory<Color>;
    const Factory factory;
    auto v = make_vertex(factory, 1.f, 0.f);
    v.get<3>() = prkit::Point<float, 3>{{254.5f, std::nanf(""), -3.f}};
    v.get<1>() = prkit::Point<float, 3>{{9.f, 9.f, 9.f}};  // normals and values never reach the output
    v.get<2>() = 5.f;
    CopyVertex(factory, v);
    EXPECT_EQ(PoissonOutput::instance().vertices, (std::vector<float>{1.f, 2.f, 3.f}));
    EXPECT_EQ(PoissonOutput::instance().colors, (std::vector<std::uint8_t>{255, 255, 0}));
}

TEST(PoissonOutput, ResetEmptiesAndReleasesStorage)
{
    PoissonOutput& out = PoissonOutput::instance();
    out.vertices.assign(3000, 1.f);
    out.colors.assign(3000, 2);
    out.polygons.assign(1000, {0, 1, 2});
    out.reset();
    EXPECT_TRUE(out.vertices.empty());
    EXPECT_TRUE(out.colors.empty());
    EXPECT_TRUE(out.polygons.empty());
    EXPECT_EQ(out.vertices.capacity(), 0u);
    EXPECT_EQ(out.colors.capacity(), 0u);
    EXPECT_EQ(out.polygons.capacity(), 0u);
}

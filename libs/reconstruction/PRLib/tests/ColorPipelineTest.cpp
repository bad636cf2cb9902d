// Colour runs: colours summed per sample, kept as long as vertex data needs them, interpolated
// into the vertex colours; the surface is the plain run's.
#include "PRLib/PRExtraction.h"
#include "PRLib/PRInterface.h"
#include "PRLib/PRPipeline.h"
#include "PRLib/tests/PRTestParameters.h"
#include "PRLib/tests/PRTestRun.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/PointData.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/ThreadPool.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;

namespace {

using ColAux = PRVertex::ColorAuxFactory;
using ColState = PipelineState<ColAux>;

// The output's polygons in sorted order: the extraction's threads hand them over in any order.
std::vector<std::vector<std::uint32_t>> col_sorted_polygons()
{
    auto polygons = PoissonOutput::instance().polygons;
    std::sort(polygons.begin(), polygons.end());
    return polygons;
}

struct ColRgb
{
    std::uint8_t r = 0, g = 0, b = 0;
};

class PoissonColorTest : public prtest::RunFixture
{
public:
    void add(float x, float y, float z, float nx, float ny, float nz, ColRgb c)
    {
        positions.insert(positions.end(), {x, y, z});
        normals.insert(normals.end(), {nx, ny, nz});
        colors.insert(colors.end(), {c.r, c.g, c.b});
    }
    // n points of the unit sphere with outward normals, coloured by `colour` of the direction.
    void add_sphere(int n, const std::function<ColRgb(float, float, float)>& colour, unsigned seed = 3)
    {
        std::mt19937 rng(seed);
        std::normal_distribution<float> g;
        for (int i = 0; i < n; ++i)
        {
            float d[3] = {g(rng), g(rng), g(rng)};
            const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (float& c : d)
                c /= l;
            add(d[0], d[1], d[2], d[0], d[1], d[2], colour(d[0], d[1], d[2]));
        }
    }
    void publish(bool withColors)
    {
        PoissonInput& input = PoissonInput::instance();
        input.numPoints = positions.size() / 3;
        input.positions = positions.data();
        input.normals = normals.data();
        input.colors = withColors ? colors.data() : nullptr;
        input.useMask = nullptr;
    }
    // A whole run at the finest cell width w; the output is kept in PoissonOutput.
    void run(float w, bool withColors)
    {
        publish(withColors);
        prtest::set_param(prtest::params().width, w);
        // One thread: runs on several threads may differ in the last bits of a few vertices, and
        // colour and plain runs are compared bit for bit.
        prtest::set_param(prtest::params().threads, 1);
        PoissonOutput::instance().reset();
        ASSERT_TRUE(PoissonRecon::run());
    }

    std::vector<float> positions, normals;
    std::vector<std::uint8_t> colors;
};

}  // namespace

// --- intake and lifetimes ------------------------------------------------------------------------

TEST_F(PoissonColorTest, ColoursAreSummedWithTheWeightsPerFinestNode)
{
    // Two points of one depth-4 cell, one elsewhere; no box pass.
    add(0.51f, 0.52f, 0.53f, 0.f, 0.f, 1.f, {10, 20, 30});
    add(0.52f, 0.52f, 0.53f, 0.f, 0.f, 3.f, {30, 40, 50});
    add(0.2f, 0.2f, 0.2f, 0.f, 1.f, 0.f, {255, 0, 7});
    prtest::set_param(prtest::params().scale, 0.f);
    prtest::set_param(prtest::params().depth, 4);
    publish(true);
    const ColAux aux(prkit::VertexFactory::TypeOnDisk::UChar);
    ColState state(aux, 3, 1);
    SetUpAndReadInput(state);
    EXPECT_TRUE(state.withAuxData);
    EXPECT_FALSE(state.withNormalData);  // normals 0
    ASSERT_EQ(state.pointSamples->size(), 2u);
    ASSERT_EQ(state.sampleAttributes->size(), 2u);
    const auto& merged = (*state.pointSamples)[0];
    EXPECT_EQ(merged.sample.weight, 2.f);
    const auto& data = (*state.sampleAttributes)[0];
    EXPECT_EQ(data.get<0>(), (Point3f{{0.f, 0.f, 2.f}}));  // unit normals summed
    EXPECT_EQ(data.get<1>(), (Point3f{{40.f, 60.f, 80.f}}));
    EXPECT_EQ(data.get<1>() / merged.sample.weight, (Point3f{{20.f, 30.f, 40.f}}));
    EXPECT_EQ((*state.sampleAttributes)[1].get<1>(), (Point3f{{255.f, 0.f, 7.f}}));

    // The confidence weight scales the colour with the normal.
    prtest::clear_parameters();
    prtest::set_param(prtest::params().scale, 0.f);
    prtest::set_param(prtest::params().depth, 4);
    prtest::set_param(prtest::params().confidence, 1.f);
    ColState weighted(aux, 3, 1);
    SetUpAndReadInput(weighted);
    EXPECT_EQ((*weighted.pointSamples)[0].sample.weight, 4.f);
    EXPECT_EQ((*weighted.sampleAttributes)[0].get<1>(), (Point3f{{100.f, 140.f, 180.f}}));
}

TEST_F(PoissonColorTest, SamplesLiveUntilTheExtractionOnlyWithPositiveData)
{
    add_sphere(1500, [](float, float, float) { return ColRgb{1, 2, 3}; });
    for (float& c : positions)
        c = 0.5f + 0.3f * c;
    struct Case
    {
        float data;
        int normals;
        bool attributesAfterField, samplesAfterAverage;
    };
    for (const Case& c : {Case{32.f, 0, true, true}, Case{1.f, 0, true, true}, Case{0.f, 0, false, false},
                          Case{-2.f, 1, false, false}})
    {
        SCOPED_TRACE(c.data);
        prtest::clear_parameters();
        prtest::set_param(prtest::params().scale, 0.f);
        prtest::set_param(prtest::params().depth, 5);
        prtest::set_param(prtest::params().solveDepth, 5);
        prtest::set_param(prtest::params().kernelDepth, 3);
        prtest::set_param(prtest::params().fullDepth, 4);
        prtest::set_param(prtest::params().baseDepth, 3);
        prtest::set_param(prtest::params().data, c.data);
        prtest::set_param(prtest::params().normals, c.normals);
        prtest::params().inCore.set = true;
        publish(true);
        const ColAux aux(prkit::VertexFactory::TypeOnDisk::UChar);
        ColState state(aux, 3, 1);
        SetUpAndReadInput(state);
        BuildDensityFieldAndConstraints(state);
        EXPECT_EQ(bool(state.sampleAttributes), c.attributesAfterField);
        SolvePipelineSystem(state);
        AverageIsoValue(state);
        EXPECT_EQ(bool(state.pointSamples), c.samplesAfterAverage);
        EXPECT_EQ(bool(state.sampleAttributes), c.attributesAfterField);
        FinishPipeline(state);
        EXPECT_TRUE(state.extracted);
        EXPECT_FALSE(state.sampleAttributes);
        EXPECT_FALSE(state.pointSamples);
    }
}

// --- vertex colours -------------------------------------------------------------------------------

TEST_F(PoissonColorTest, ColourRunsKeepTheSurfaceAndColourEveryVertex)
{
    add_sphere(3000, [](float, float, float) { return ColRgb{90, 141, 203}; });
    run(0.1f, false);
    const std::vector<float> plainVertices = PoissonOutput::instance().vertices;
    const auto plainPolygons = col_sorted_polygons();
    EXPECT_TRUE(PoissonOutput::instance().colors.empty());
    ASSERT_GT(plainPolygons.size(), 200u);

    // One whole-number colour everywhere: every vertex gets exactly it.
    run(0.1f, true);
    EXPECT_EQ(PoissonOutput::instance().vertices, plainVertices);
    EXPECT_EQ(col_sorted_polygons(), plainPolygons);
    const std::vector<std::uint8_t> bytes = PoissonOutput::instance().colors;
    ASSERT_EQ(bytes.size(), plainVertices.size());
    for (std::size_t i = 0; i < bytes.size(); i += 3)
        ASSERT_EQ((std::array<int, 3>{bytes[i], bytes[i + 1], bytes[i + 2]}), (std::array<int, 3>{90, 141, 203}))
            << i / 3;

    // data <= 0: no sample data reaches the vertices, which are black; the surface is unchanged.
    for (const float data : {0.f, -1.f})
    {
        prtest::set_param(prtest::params().data, data);
        run(0.1f, true);
        EXPECT_EQ(PoissonOutput::instance().vertices, plainVertices);
        EXPECT_EQ(col_sorted_polygons(), plainPolygons);
        EXPECT_EQ(PoissonOutput::instance().colors, std::vector<std::uint8_t>(plainVertices.size(), 0));
    }
    EXPECT_TRUE(err.empty()) << err;
}

TEST_F(PoissonColorTest, EveryExtractionRowGivesTheSameColours)
{
    add_sphere(3000, [](float x, float y, float z) {
        return ColRgb{std::uint8_t(127.5f + 127.f * x), std::uint8_t(127.5f + 127.f * y), std::uint8_t(127.5f + 127.f * z)};
    });
    std::vector<std::uint8_t> reference;
    std::vector<float> referenceVertices;
    for (const int normals : {0, 1, 2})
        for (const bool density : {false, true})
        {
            SCOPED_TRACE(normals * 10 + int(density));
            prtest::clear_parameters();
            prtest::set_param(prtest::params().normals, normals);
            prtest::params().density.set = density;
            run(0.1f, true);
            const PoissonOutput& output = PoissonOutput::instance();
            ASSERT_EQ(output.colors.size(), output.vertices.size());
            if (reference.empty())
            {
                reference = output.colors;
                referenceVertices = output.vertices;
                continue;
            }
            EXPECT_EQ(output.vertices, referenceVertices);
            EXPECT_EQ(output.colors, reference);
        }
    // Each channel stays within the range of the input's channel (here the whole range shows up).
    const auto [lo, hi] = std::minmax_element(reference.begin(), reference.end());
    EXPECT_LT(*lo, 40);
    EXPECT_GT(*hi, 215);
}

TEST_F(PoissonColorTest, RedAndBlueHemispheresKeepTheirColoursAwayFromTheEquator)
{
    add_sphere(12000, [](float, float, float z) { return z > 0.f ? ColRgb{255, 0, 0} : ColRgb{0, 0, 255}; });
    const float w = 0.05f;
    run(w, true);
    const PoissonOutput& output = PoissonOutput::instance();
    ASSERT_EQ(output.colors.size(), output.vertices.size());
    std::size_t checked = 0;
    for (std::size_t v = 0; v < output.vertices.size() / 3; ++v)
    {
        const float z = output.vertices[3 * v + 2];
        if (std::fabs(z) <= 2.f * w)
            continue;
        ++checked;
        const int r = output.colors[3 * v], g = output.colors[3 * v + 1], b = output.colors[3 * v + 2];
        const std::array<int, 3> expected = z > 0.f ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 0, 255};
        ASSERT_LE(std::abs(r - expected[0]), 10) << v << " z " << z;
        ASSERT_EQ(g, 0);
        ASSERT_LE(std::abs(b - expected[2]), 10) << v << " z " << z;
    }
    EXPECT_GT(checked, output.vertices.size() / 3 * 3 / 4);
}

TEST_F(PoissonColorTest, FillFormsCopyTheColourUnclampedAndZeroDataGivesBlack)
{
    using Data = ColState::Data;
    Data s;
    s.get<0>() = Point3f{{0.f, 2.f, 0.f}};
    s.get<1>() = Point3f{{300.5f, -2.f, 254.6f}};
    const Point3f p{{0.1f, 0.2f, 0.3f}}, g{{0.f, 0.f, 8.f}};
    prtest::set_param(prtest::params().depth, 3);

    PRVertex::PositionVertexFactory<ColAux>::VertexType position;
    FillPosition()(position, p, g, 1.f, s);
    EXPECT_EQ(position.get<1>(), s.get<1>());
    PRVertex::PositionValueVertexFactory<ColAux>::VertexType positionValue;
    FillPositionValue()(positionValue, p, g, 4.f, s);
    EXPECT_EQ(positionValue.get<1>(), 4.f);
    EXPECT_EQ(positionValue.get<2>(), s.get<1>());
    PRVertex::PositionNormalValueVertexFactory<ColAux>::VertexType normalValue;
    FillSampleNormal<true>()(normalValue, p, g, 4.f, s);
    EXPECT_EQ(normalValue.get<1>(), s.get<0>());
    EXPECT_EQ(normalValue.get<3>(), s.get<1>());
    FillGradientNormal<true>()(normalValue, p, g, 4.f, s);
    EXPECT_EQ(normalValue.get<1>(), (Point3f{{-0.f, -0.f, -1.f}}));
    EXPECT_EQ(normalValue.get<3>(), s.get<1>());
    // The zero sample value (data <= 0): zero normal, black.
    const ColAux aux(prkit::VertexFactory::TypeOnDisk::UChar);
    const ColState state(aux, 3, 1);
    PRVertex::PositionNormalVertexFactory<ColAux>::VertexType normal;
    normal.get<2>() = Point3f{{9.f, 9.f, 9.f}};
    FillSampleNormal<false>()(normal, p, g, 1.f, state.dataFactory());
    EXPECT_EQ(normal.get<1>(), (Point3f{{0.f, 0.f, 0.f}}));
    EXPECT_EQ(normal.get<2>(), (Point3f{{0.f, 0.f, 0.f}}));
    // Bytes as the output rule makes them.
    EXPECT_EQ(int(color_byte(s.get<1>()[0])), 255);
    EXPECT_EQ(int(color_byte(s.get<1>()[1])), 0);
    EXPECT_EQ(int(color_byte(s.get<1>()[2])), 255);
}

// --- real data --------------------------------------------------------------------------------------

TEST_F(PoissonColorTest, RealColouredScanGivesTheNearestInputColours)
{
    PointData cloud;
    ASSERT_TRUE(PLYReader::read(XOL_TESTDATA_DIR "/ply/o3d_color.ply", &cloud));
    ASSERT_TRUE(cloud.points() && cloud.normals() && cloud.has_colors());
    const std::size_t n = cloud.size();
    ASSERT_EQ(n, 3017u);
    positions.assign(reinterpret_cast<const float*>(cloud.points()->data()),
                     reinterpret_cast<const float*>(cloud.points()->data()) + 3 * n);
    normals.assign(reinterpret_cast<const float*>(cloud.normals()->data()),
                   reinterpret_cast<const float*>(cloud.normals()->data()) + 3 * n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const Vec3uc c = cloud.rgb8_color(i);
        colors.insert(colors.end(), {c[0], c[1], c[2]});
    }
    // Normals of length 0.92 to 6.28: the confidence weight runs too.
    prtest::set_param(prtest::params().confidence, 1.f);
    prtest::set_param(prtest::params().depth, 7);
    publish(true);
    prtest::set_param(prtest::params().threads, 2);
    ASSERT_TRUE(PoissonRecon::run());
    const PoissonOutput& output = PoissonOutput::instance();
    const std::size_t vertices = output.vertices.size() / 3;
    ASSERT_GT(vertices, 500u);
    ASSERT_EQ(output.colors.size(), 3 * vertices);

    // The nearest input point of each vertex through a grid of the input.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
        {
            lo[c] = std::min(lo[c], positions[3 * i + std::size_t(c)]);
            hi[c] = std::max(hi[c], positions[3 * i + std::size_t(c)]);
        }
    const float cell = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 32.f;
    const auto key = [&](const float* p) {
        std::int64_t k = 0;
        for (int c = 0; c < 3; ++c)
            k = k * 4096 + std::int64_t(std::floor((p[c] - lo[c]) / cell)) + 1024;
        return k;
    };
    std::unordered_map<std::int64_t, std::vector<std::size_t>> grid;
    for (std::size_t i = 0; i < n; ++i)
        grid[key(&positions[3 * i])].push_back(i);
    // The finest cell: the largest extent times the scale 1.1 over 2^depth.
    const double finest = double(std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]})) * 1.1 /
                          std::ldexp(1.0, prtest::params().depth.value);
    double difference = 0.0;
    std::size_t near = 0;
    for (std::size_t v = 0; v < vertices; ++v)
    {
        const float* p = &output.vertices[3 * v];
        double best = 1e30;
        std::size_t nearest = 0;
        for (int radius = 1; best == 1e30 && radius < 40; radius *= 2)
            for (int i = -radius; i <= radius; ++i)
                for (int j = -radius; j <= radius; ++j)
                    for (int k = -radius; k <= radius; ++k)
                    {
                        const float q[3] = {p[0] + float(i) * cell, p[1] + float(j) * cell, p[2] + float(k) * cell};
                        const auto it = grid.find(key(q));
                        if (it == grid.end())
                            continue;
                        for (const std::size_t idx : it->second)
                        {
                            double d = 0.0;
                            for (int c = 0; c < 3; ++c)
                                d += std::pow(double(p[c]) - positions[3 * idx + std::size_t(c)], 2.0);
                            if (d < best)
                            {
                                best = d;
                                nearest = idx;
                            }
                        }
                    }
        // Poisson closes the open patch far from the input: only vertices on the input count.
        if (std::sqrt(best) > 2.0 * finest)
            continue;
        ++near;
        for (int c = 0; c < 3; ++c)
            difference += std::fabs(double(output.colors[3 * v + std::size_t(c)]) - colors[3 * nearest + std::size_t(c)]);
    }
    ASSERT_GT(near, vertices / 4);
    const double meanDifference = difference / double(3 * near);
    EXPECT_LE(meanDifference, 12.0);

    // The mesh for review.
    OpenMesh::PolyMesh_ArrayKernelT<> mesh;
    mesh.request_vertex_colors();
    std::vector<OpenMesh::VertexHandle> handles(vertices);
    for (std::size_t v = 0; v < vertices; ++v)
    {
        handles[v] = mesh.add_vertex(OpenMesh::Vec3f(output.vertices[3 * v], output.vertices[3 * v + 1],
                                                     output.vertices[3 * v + 2]));
        mesh.set_color(handles[v], OpenMesh::Vec3uc(output.colors[3 * v], output.colors[3 * v + 1],
                                                     output.colors[3 * v + 2]));
    }
    for (const auto& polygon : output.polygons)
    {
        std::vector<OpenMesh::VertexHandle> face;
        for (const std::uint32_t idx : polygon)
            face.push_back(handles[idx]);
        mesh.add_face(face);
    }
    const std::filesystem::path folder = std::filesystem::path(XOL_TEST_OUTPUT_DIR) / "poisson";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "o3d_color_depth7.ply").string();
    EXPECT_TRUE(OpenMesh::IO::write_mesh(mesh, file,
                                         OpenMesh::IO::Options(OpenMesh::IO::Options::Binary |
                                                               OpenMesh::IO::Options::VertexColor)))
        << file;
    RecordProperty("mean_colour_difference", std::to_string(meanDifference));
}

#include "PoissonKit/CoredMeshData.h"
#include "PoissonKit/FEMEvaluator.h"
#include "PoissonKit/IsoSurfaceExtractor.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/tests/KitTestTrees.h"
#include "PoissonKit/tests/MeshTopology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Xol;
using namespace Xol::prkit;

namespace {

using IsoVertex = VectorTypeUnion<float, Point<float, 3>>;
using IsoData = VectorTypeUnion<float, Point<float, 3>>;
constexpr int kNeumannDegree1 = 5;

// A tree complete to depth 3 whose leaves are split at random down to `maxDepth`, with a field
// given by its depth-3 hats: coefficient = g(node's grid point).
struct IsoFixture
{
    std::unique_ptr<FEMTree> tree = std::make_unique<FEMTree>();
    DenseNodeData<float> solution;

    IsoFixture(unsigned seed, int maxDepth, double splitChance, const std::function<double(double, double, double)>& g)
    {
        kittest::refine_completely(*tree, tree->spaceRoot(), 3);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::vector<FEMTreeNode*> leaves;
        tree->for_each_node([&](FEMTreeNode& n) {
            if (n.is_leaf())
                leaves.push_back(&n);
        });
        while (!leaves.empty())
        {
            FEMTreeNode* n = leaves.back();
            leaves.pop_back();
            if (tree->depth(*n) < maxDepth && u(rng) < splitChance)
            {
                tree->init_children(*n);
                for (int c = 0; c < 8; ++c)
                    leaves.push_back(n->children + c);
            }
        }
        solution.resize(std::size_t(tree->reset_indices()));
        tree->for_each_node([&](const FEMTreeNode& n) {
            int depth = 0, offset[3];
            tree->depth_and_offset(n, depth, offset);
            if (depth == 3)
                solution[std::size_t(n.nodeIndex)] = float(g(offset[0] / 8.0, offset[1] / 8.0, offset[2] / 8.0));
        });
    }

    struct Result
    {
        explicit Result(unsigned threads) : mesh(threads) {}
        CoredVectorMeshData<IsoVertex> mesh;
        IsoStatistics stats;
        std::vector<std::vector<std::uint32_t>> polygons;
        std::vector<Point<float, 3>> points;  // in-core then out-of-core
    };

    std::unique_ptr<Result> extract(float iso, const IsoExtractionOptions& options)
    {
        auto r = std::make_unique<Result>(ThreadPool::num_threads());
        const IsoData zero{};
        r->stats = ExtractIsoSurface<IsoVertex, std::uint32_t, IsoData>(
            *tree, kNeumannDegree1, solution, iso, nullptr, nullptr, zero, r->mesh,
            [](IsoVertex& v, const Point<float, 3>& p, const Point<float, 3>&, float, const IsoData&) {
                v.get<0>() = p;
            },
            options);
        for (const IsoVertex& v : r->mesh.in_core_points)
            r->points.push_back(v.get<0>());
        const std::size_t inCore = r->points.size();
        r->mesh.reset_iterator();
        IsoVertex v;
        while (r->mesh.next_out_of_core_point(v))
            r->points.push_back(v.get<0>());
        CoredMeshData<IsoVertex>::Polygon polygon;
        while (r->mesh.next_polygon(polygon))
        {
            std::vector<std::uint32_t> indices;
            for (const auto& e : polygon)
                indices.push_back(e.inCore ? e.idx : std::uint32_t(inCore + e.idx));
            r->polygons.push_back(indices);
        }
        return r;
    }
};

double iso_sphere_field(double x, double y, double z)
{
    return 0.3 - std::sqrt((x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5) + (z - 0.5) * (z - 0.5));
}

// Newell normal of a polygon.
Point<float, 3> iso_polygon_normal(const std::vector<Point<float, 3>>& points, const std::vector<std::uint32_t>& poly)
{
    Point<float, 3> n{};
    for (std::size_t i = 0; i < poly.size(); ++i)
    {
        const Point<float, 3>& a = points[poly[i]];
        const Point<float, 3>& b = points[poly[(i + 1) % poly.size()]];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return n;
}

// Polygons whose normal points away from (0.5, 0.5, 0.5), among those with a normal.
double iso_outward_share(const std::vector<Point<float, 3>>& points,
                     const std::vector<std::vector<std::uint32_t>>& polygons)
{
    std::size_t out = 0, counted = 0;
    for (const auto& poly : polygons)
    {
        const Point<float, 3> n = iso_polygon_normal(points, poly);
        if (n.square_norm() < 1e-14f)
            continue;
        Point<float, 3> c{};
        for (std::uint32_t v : poly)
            c += points[v];
        c /= float(poly.size());
        ++counted;
        if ((c[0] - 0.5f) * n[0] + (c[1] - 0.5f) * n[1] + (c[2] - 0.5f) * n[2] > 0.f)
            ++out;
    }
    return counted ? double(out) / double(counted) : 0.0;
}

}  // namespace

class IsoSurfaceExtractorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Messages::set_report_sink([this](std::string_view t) { err += t; });
    }
    void TearDown() override
    {
        Messages::set_report_sink(nullptr);
        ThreadPool::terminate();
    }
    std::string err;
};

TEST_F(IsoSurfaceExtractorTest, SphereOnAnAdaptiveTreeIsOneClosedOrientedSurfaceForEveryOption)
{
    struct Case
    {
        bool nonLinear, barycenter, polygons;
        unsigned threads;
    };
    IsoFixture fixture(11, 6, 0.45, iso_sphere_field);
    for (const Case c : {Case{true, true, false, 1}, Case{false, true, false, 3}, Case{true, false, false, 2},
                         Case{true, true, true, 3}, Case{false, false, true, 1}})
    {
        SCOPED_TRACE(testing::Message() << "fit " << c.nonLinear << " barycentres " << c.barycenter << " polygons "
                                        << c.polygons << " threads " << c.threads);
        ThreadPool::init(ThreadPool::ParallelType::ThreadPool, c.threads);
        IsoExtractionOptions options;
        options.nonLinearFit = c.nonLinear;
        options.addBarycenter = c.barycenter;
        options.polygonMesh = c.polygons;
        const auto r = fixture.extract(0.01f, options);
        const kittest::MeshTopology t = kittest::mesh_topology(r->polygons, r->points.size());
        EXPECT_EQ(t.boundaryEdges, 0u);
        EXPECT_EQ(t.misorientedEdges, 0u);
        EXPECT_EQ(t.degenerateFaces, 0u);
        if (c.barycenter || c.polygons)
        {
            // Without barycentres a diagonal may meet a neighbour's edge: closed, not always manifold.
            EXPECT_EQ(t.nonManifoldEdges, 0u);
            EXPECT_EQ(t.euler(), 2);
        }
        EXPECT_EQ(t.components, 1);
        EXPECT_EQ(t.usedVertices, r->points.size());
        EXPECT_GT(r->mesh.in_core_points.size(), 300u);
        EXPECT_EQ(r->mesh.out_of_core_point_count(), r->stats.barycenters);
        if (!c.barycenter || c.polygons)
            EXPECT_EQ(r->stats.barycenters, 0u);
        for (const auto& poly : r->polygons)
            if (!c.polygons)
                ASSERT_EQ(poly.size(), 3u);
        for (const Point<float, 3>& p : r->points)
        {
            const float radius = std::sqrt((p[0] - 0.5f) * (p[0] - 0.5f) + (p[1] - 0.5f) * (p[1] - 0.5f) +
                                           (p[2] - 0.5f) * (p[2] - 0.5f));
            ASSERT_NEAR(radius, 0.29f, 0.02f);
        }
        // Consistently oriented (above); small folds where the depth changes aside, outwards.
        EXPECT_GT(iso_outward_share(r->points, r->polygons), 0.995);
        EXPECT_EQ(r->stats.toString().rfind("Corners / Vertices / Edges / Surface / Set Table / Copy Finer: ", 0), 0u)
            << r->stats.toString();
        ThreadPool::terminate();
    }
    // Polygon mode keeps polygons of more than three vertices.
    IsoExtractionOptions polygonOptions;
    polygonOptions.polygonMesh = true;
    const auto polygons = fixture.extract(0.01f, polygonOptions);
    EXPECT_TRUE(std::any_of(polygons->polygons.begin(), polygons->polygons.end(),
                            [](const auto& p) { return p.size() > 3; }));
    EXPECT_TRUE(err.empty()) << err;
}

TEST_F(IsoSurfaceExtractorTest, RandomFieldsOnRandomTreesNeverCrackAcrossDepths)
{
    // Random values at the depth-3 grid points, negative on the cube's faces so every surface
    // closes inside; the leaves change depth everywhere, down to depth 6.
    for (unsigned seed = 1; seed <= 4; ++seed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed * 977);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<double> grid(9 * 9 * 9);
        for (int k = 0; k < 9; ++k)
            for (int j = 0; j < 9; ++j)
                for (int i = 0; i < 9; ++i)
                {
                    const bool face = i <= 1 || j <= 1 || k <= 1 || i >= 7 || j >= 7 || k >= 7;
                    grid[std::size_t(i + 9 * (j + 9 * k))] = face ? -1.0 : u(rng);
                }
        IsoFixture fixture(seed, 6, 0.5, [&](double x, double y, double z) {
            return grid[std::size_t(std::lround(x * 8) + 9 * (std::lround(y * 8) + 9 * std::lround(z * 8)))];
        });
        ThreadPool::init(ThreadPool::ParallelType::ThreadPool, 2);
        for (const bool polygons : {false, true})
        {
            IsoExtractionOptions options;
            options.polygonMesh = polygons;
            const auto r = fixture.extract(0.f, options);
            const kittest::MeshTopology t = kittest::mesh_topology(r->polygons, r->points.size());
            EXPECT_GT(t.faces, 100u);
            EXPECT_TRUE(t.closed_oriented_manifold())
                << "boundary " << t.boundaryEdges << " non-manifold " << t.nonManifoldEdges << " misoriented "
                << t.misorientedEdges << " degenerate " << t.degenerateFaces;
            EXPECT_EQ(t.euler() % 2, 0);
        }
        ThreadPool::terminate();
    }
}

TEST_F(IsoSurfaceExtractorTest, EveryThreadCountGivesTheSameMesh)
{
    // Coefficients at every depth, so a vertex's value depends on the cells its evaluation walks:
    // every corner must be evaluated once, by the same owner, whichever thread meets it first.
    IsoFixture fixture(7, 6, 0.45, iso_sphere_field);
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> u(-0.02f, 0.02f);
    fixture.tree->for_each_node([&](const FEMTreeNode& n) {
        if (fixture.tree->depth(n) > 3)
            fixture.solution[std::size_t(n.nodeIndex)] = u(rng);
    });
    // A polygon as the coordinates of its vertices (barycentres are numbered in thread order).
    const auto polygon_points = [](const IsoFixture::Result& r) {
        std::vector<std::vector<float>> polygons;
        for (const auto& poly : r.polygons)
        {
            std::vector<float> coordinates;
            for (std::uint32_t v : poly)
                coordinates.insert(coordinates.end(), r.points[v].coords, r.points[v].coords + 3);
            polygons.push_back(coordinates);
        }
        std::sort(polygons.begin(), polygons.end());
        return polygons;
    };
    for (const bool linear : {false, true})
    {
        IsoExtractionOptions options;
        options.nonLinearFit = !linear;
        ThreadPool::init(ThreadPool::ParallelType::ThreadPool, 1);
        const auto single = fixture.extract(0.f, options);
        ThreadPool::terminate();
        ASSERT_GT(single->polygons.size(), 1000u);
        const auto expected = polygon_points(*single);
        for (const unsigned threads : {3u, 8u})
        {
            SCOPED_TRACE(testing::Message() << "linear " << linear << " threads " << threads);
            ThreadPool::init(ThreadPool::ParallelType::ThreadPool, threads);
            const auto r = fixture.extract(0.f, options);
            ThreadPool::terminate();
            ASSERT_EQ(r->mesh.in_core_points.size(), single->mesh.in_core_points.size());
            for (std::size_t i = 0; i < r->mesh.in_core_points.size(); ++i)
                ASSERT_EQ(std::memcmp(&r->mesh.in_core_points[i], &single->mesh.in_core_points[i], sizeof(IsoVertex)), 0)
                    << "vertex " << i;
            EXPECT_EQ(r->stats.badRoots, single->stats.badRoots);
            EXPECT_EQ(r->stats.barycenters, single->stats.barycenters);
            EXPECT_TRUE(polygon_points(*r) == expected);
        }
    }
}

TEST_F(IsoSurfaceExtractorTest, DeepNarrowTreesGiveTheSameClosedSurfaceOnEveryThreadCount)
{
    // A tree complete to depth 5, refined down to `deep` at one point of the sphere: vertex
    // coordinates of 13 and 16 bits, with enough leaves that a vertex and its owner no longer
    // share one word in the vertex table at the deeper one.
    for (const int deep : {12, 15})
    {
        SCOPED_TRACE(testing::Message() << "depth " << deep);
        IsoFixture fixture(3, 3, 0.0, iso_sphere_field);
        FEMTree& tree = *fixture.tree;
        kittest::refine_completely(tree, tree.spaceRoot(), 5);
        const Point<float, 3> point{{0.8f, 0.5f, 0.5f}};
        for (int depth = 5; depth < deep; ++depth)
            tree.init_children(*const_cast<FEMTreeNode*>(tree.leaf(point)));
        fixture.solution.resize(std::size_t(tree.reset_indices()));
        tree.for_each_node([&](const FEMTreeNode& n) {
            int depth = 0, offset[3];
            tree.depth_and_offset(n, depth, offset);
            fixture.solution[std::size_t(n.nodeIndex)] =
                depth == 3 ? float(iso_sphere_field(offset[0] / 8.0, offset[1] / 8.0, offset[2] / 8.0)) : 0.f;
        });
        ASSERT_EQ(tree.depth(*tree.leaf(point)), deep);
        std::unique_ptr<IsoFixture::Result> first;
        for (const unsigned threads : {1u, 3u})
        {
            ThreadPool::init(ThreadPool::ParallelType::ThreadPool, threads);
            auto r = fixture.extract(0.f, IsoExtractionOptions{});
            ThreadPool::terminate();
            const kittest::MeshTopology t = kittest::mesh_topology(r->polygons, r->points.size());
            EXPECT_TRUE(t.closed_oriented_manifold())
                << "boundary " << t.boundaryEdges << " non-manifold " << t.nonManifoldEdges << " misoriented "
                << t.misorientedEdges;
            EXPECT_EQ(t.components, 1);
            if (!first)
            {
                first = std::move(r);
                continue;
            }
            ASSERT_EQ(r->points.size(), first->points.size());
            EXPECT_EQ(std::memcmp(r->mesh.in_core_points.data(), first->mesh.in_core_points.data(),
                                  r->mesh.in_core_points.size() * sizeof(IsoVertex)),
                      0);
        }
        // The deep cells near the point carry vertices of their own size.
        const float cell = std::ldexp(1.f, -deep);
        EXPECT_TRUE(std::any_of(first->points.begin(), first->points.end(), [&](const Point<float, 3>& p) {
            return std::fabs(p[0] - point[0]) < 4 * cell && std::fabs(p[1] - point[1]) < 4 * cell &&
                   std::fabs(p[2] - point[2]) < 4 * cell;
        }));
    }
}

// Every iso-vertex against the root of the tree's own function along its edge, found by bisection
// in double precision. Degree 1 with depth-3 hats is trilinear in each depth-3 cell: along every
// edge a line, but with a kink at every depth-3 grid point, so a coarse edge's cubic is exact only
// with each end's derivative from inside the edge. Degree 2 is quadratic along an edge of a
// finest leaf (its knots are the cell boundaries), which the cubic holds exactly and a line does
// not. Errors in finest cells along the edge.
TEST_F(IsoSurfaceExtractorTest, EdgeRootsLieOnTheirEdgesFunction)
{
    constexpr int kNeumannDegree2 = 8;
    struct Case
    {
        const char* name;
        int signature;
        bool finerCoefficients;  // small random coefficients below depth 3 too
        double maxError, meanError, nearEndError;  // in finest cells
    };
    // With coefficients at every depth a coarse edge also carries the kinks of its finer
    // neighbours' functions, which no cubic holds: bounds near what the fit reaches there (a line
    // on the coarse edges of degree 1 gives 1.2, 0.0047 and 0.21; on the finest of degree 2, 0.67,
    // 0.039 and 0.035).
    const Case cases[] = {
        {"degree 1, depth-3 hats", kNeumannDegree1, false, 1e-4, 1e-5, 1e-4},
        {"degree 2, depth-3 functions", kNeumannDegree2, false, 1e-4, 1e-5, 1e-4},
        {"degree 1, functions at every depth", kNeumannDegree1, true, 0.8, 2.5e-3, 0.07},
        {"degree 2, functions at every depth", kNeumannDegree2, true, 0.13, 7e-4, 0.05},
    };
    ThreadPool::init(ThreadPool::ParallelType::ThreadPool, 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        IsoFixture fixture(5, 6, 0.5, iso_sphere_field);
        const FEMTree& tree = *fixture.tree;
        int maxDepth = 0;
        tree.for_each_node([&](const FEMTreeNode& n) { maxDepth = std::max(maxDepth, tree.depth(n)); });
        ASSERT_EQ(maxDepth, 6);
        if (c.finerCoefficients)
        {
            std::mt19937 rng(91);
            std::uniform_real_distribution<float> u(-0.01f, 0.01f);
            tree.for_each_node([&](const FEMTreeNode& n) {
                if (tree.depth(n) > 3)
                    fixture.solution[std::size_t(n.nodeIndex)] = u(rng);
            });
        }
        constexpr float kIso = 0.01f;
        IsoStatistics stats;
        IsoSurfaceCore core(tree, fixture.solution, c.signature, kIso);
        core.set_corners(stats);
        core.set_roots(true, false, stats);
        const std::span<const IsoRoot> roots = core.roots();
        ASSERT_GT(roots.size(), 1500u);
        MultiThreadedEvaluator evaluator(tree, fixture.solution, c.signature, 1);
        const double cell = std::ldexp(1.0, -maxDepth);
        double maxError = 0.0, sum = 0.0, nearEndMax = 0.0;
        std::size_t coarse = 0, nearEnds = 0;
        for (const IsoRoot& r : roots)
        {
            const int axis = int(r.key & 3);
            const std::uint64_t vertex = r.key >> 2;
            double low[3];
            for (int k = 0; k < 3; ++k)
                low[k] = double((vertex >> (20 * k)) & 0xfffff) * cell;
            const double length = std::ldexp(1.0, -tree.depth(*r.node));
            const auto f = [&](double t) {
                Point<float, 3> p{{float(low[0]), float(low[1]), float(low[2])}};
                p[unsigned(axis)] = float(low[axis] + t * length);
                return evaluator.value(p, 0) - double(kIso);
            };
            double a = 0.0, b = 1.0;
            const bool rising = f(0.0) < 0.0;
            for (int i = 0; i < 40; ++i)
            {
                const double m = 0.5 * (a + b);
                ((f(m) < 0.0) == rising ? a : b) = m;
            }
            const double truth = 0.5 * (a + b);
            const double s = (double(r.position[unsigned(axis)]) - low[axis]) / length;
            const double error = std::fabs(s - truth) * length / cell;
            maxError = std::max(maxError, error);
            sum += error;
            if (length > cell)
            {
                ++coarse;
                // A crossing near one end, where the derivative outside that end tells most.
                if (truth < 0.2 || truth > 0.8)
                {
                    ++nearEnds;
                    nearEndMax = std::max(nearEndMax, error);
                }
            }
        }
        const double mean = sum / double(roots.size());
        EXPECT_GT(coarse, 150u);
        EXPECT_GT(nearEnds, 40u);
        EXPECT_LT(maxError, c.maxError) << "mean " << mean;
        EXPECT_LT(nearEndMax, c.nearEndError) << "of " << nearEnds << " near an end of " << coarse << " coarse edges";
        EXPECT_LT(mean, c.meanError) << "max " << maxError;
        std::printf("[ %s ] roots %zu coarse %zu near ends %zu: max %.3g mean %.3g near-end max %.3g cells\n", c.name,
                    roots.size(), coarse, nearEnds, maxError, mean, nearEndMax);
    }
    ThreadPool::terminate();
    EXPECT_TRUE(err.empty()) << err;
}

TEST_F(IsoSurfaceExtractorTest, TwoBlobsFlipAndNoCrossing)
{
    const auto blobs = [](double x, double y, double z) {
        const double a = std::sqrt((x - 0.3) * (x - 0.3) + (y - 0.5) * (y - 0.5) + (z - 0.5) * (z - 0.5));
        const double b = std::sqrt((x - 0.72) * (x - 0.72) + (y - 0.5) * (y - 0.5) + (z - 0.5) * (z - 0.5));
        return 0.16 - std::min(a, b);
    };
    IsoFixture fixture(5, 6, 0.5, blobs);
    IsoExtractionOptions options;
    const auto r = fixture.extract(0.f, options);
    const kittest::MeshTopology t = kittest::mesh_topology(r->polygons, r->points.size());
    EXPECT_TRUE(t.closed_oriented_manifold());
    EXPECT_EQ(t.components, 2);
    EXPECT_EQ(t.euler(), 4);

    // Flipped: the same polygons run the other way.
    options.polygonMesh = true;
    const auto polygons = fixture.extract(0.f, options);
    options.flipOrientation = true;
    const auto flipped = fixture.extract(0.f, options);
    ASSERT_EQ(flipped->polygons.size(), polygons->polygons.size());
    ASSERT_EQ(flipped->points.size(), polygons->points.size());
    std::vector<std::vector<std::uint32_t>> reversed;
    for (auto poly : polygons->polygons)
    {
        std::reverse(poly.begin(), poly.end());
        std::rotate(poly.begin(), std::min_element(poly.begin(), poly.end()), poly.end());
        reversed.push_back(poly);
    }
    std::vector<std::vector<std::uint32_t>> flippedPolys;
    for (auto poly : flipped->polygons)
    {
        std::rotate(poly.begin(), std::min_element(poly.begin(), poly.end()), poly.end());
        flippedPolys.push_back(poly);
    }
    std::sort(reversed.begin(), reversed.end());
    std::sort(flippedPolys.begin(), flippedPolys.end());
    EXPECT_EQ(reversed, flippedPolys);

    // An iso-value above every value: nothing.
    const auto none = fixture.extract(10.f, IsoExtractionOptions{});
    EXPECT_TRUE(none->points.empty());
    EXPECT_TRUE(none->polygons.empty());
}

TEST_F(IsoSurfaceExtractorTest, MinimalAreaTriangulationAndBarycentreChoice)
{
    // A planar convex hexagon: n - 2 triangles, total area the hexagon's.
    std::vector<Point<float, 3>> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back(kittest::pt(std::cos(i * 1.0471976f), std::sin(i * 1.0471976f), 0.f));
    const std::uint8_t noFaces[6] = {};
    std::vector<std::array<std::uint32_t, 3>> triangles;
    ASSERT_TRUE(TriangulateLoop(hexagon.data(), noFaces, 6, true, triangles));
    ASSERT_EQ(triangles.size(), 4u);
    double area = 0.0;
    for (const auto& t : triangles)
    {
        const auto& a = hexagon[t[0]];
        const auto& b = hexagon[t[1]];
        const auto& c = hexagon[t[2]];
        const double z = double(b[0] - a[0]) * (c[1] - a[1]) - double(b[1] - a[1]) * (c[0] - a[0]);
        EXPECT_GT(z, 0.0);  // the loop's orientation
        area += 0.5 * z;
    }
    EXPECT_NEAR(area, 1.5 * std::sqrt(3.0), 1e-5);
    // A non-planar quad takes the shorter fold.
    const std::vector<Point<float, 3>> quad = {kittest::pt(0, 0, 0), kittest::pt(1, 0, 1), kittest::pt(1, 1, 0),
                                               kittest::pt(0, 1, 1)};
    ASSERT_TRUE(TriangulateLoop(quad.data(), noFaces, 4, true, triangles));
    ASSERT_EQ(triangles.size(), 2u);
    // Two non-adjacent vertices on one leaf face: a barycentre, unless barycentres are off.
    const std::uint8_t masks[4] = {1, 0, 1, 0};
    EXPECT_FALSE(TriangulateLoop(quad.data(), masks, 4, true, triangles));
    EXPECT_TRUE(TriangulateLoop(quad.data(), masks, 4, false, triangles));
    // Adjacent vertices on one face do not count.
    const std::uint8_t adjacent[4] = {1, 1, 0, 0};
    EXPECT_TRUE(TriangulateLoop(quad.data(), adjacent, 4, true, triangles));
    EXPECT_THROW(TriangulateLoop(quad.data(), masks, 2, true, triangles), PoissonError);
    EXPECT_NE(err.find("Minimal area triangulation failed:"), std::string::npos) << err;
}

namespace {

std::uint64_t test_vertex_key(std::uint64_t x, std::uint64_t y, std::uint64_t z) { return x | (y << 20) | (z << 40); }
std::uint64_t test_edge_key(std::uint64_t lowVertexKey, int axis) { return (lowVertexKey << 2) | std::uint64_t(axis); }

}  // namespace

// The extraction's own consistency checks: a good case of each, then each broken input gives its
// error report (module, function "Extract", the text) and a PoissonError with the same text.
TEST_F(IsoSurfaceExtractorTest, ConsistencyChecksStopTheExtractionWithTheirTexts)
{
    bool clamped = true;
    EXPECT_DOUBLE_EQ(IsoRootParameter(-1.0, 3.0, 0.0, 0.0, false, clamped), 0.25);
    EXPECT_FALSE(clamped);
    EXPECT_NEAR(IsoRootParameter(2.0, -2.0, -4.0, -4.0, true, clamped), 0.5, 1e-9);
    EXPECT_FALSE(clamped);
    // An end exactly at the iso-value is outside: still a crossing, clamped into the edge.
    EXPECT_NEAR(IsoRootParameter(0.0, 1.0, 0.0, 0.0, false, clamped), 1e-3, 1e-12);
    EXPECT_TRUE(clamped);
    const std::uint64_t low = test_vertex_key(8, 16, 24);
    EXPECT_EQ(IsoEdgeAxis(test_edge_key(low, 2)), 2);
    EXPECT_EQ(IsoEdgeAxisBetween(low, test_vertex_key(8, 20, 24)), 1);
    // Leaf of 8 cells at (8, 16, 24): an edge along z on its x-low, y-low corner line lies on two
    // faces; one along x in the middle of its y-high face on one.
    EXPECT_EQ(IsoVertexFaces(test_edge_key(test_vertex_key(8, 16, 26), 2), low, 8), 0b0101);
    EXPECT_EQ(IsoVertexFaces(test_edge_key(test_vertex_key(10, 24, 28), 0), low, 8), 0b1000);
    EXPECT_TRUE(err.empty()) << err;

    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"both ends inside", [&] { IsoRootParameter(0.5, 2.0, 0.0, 0.0, true, clamped); },
         "Not a zero-crossing root: 0.5 2"},
        {"both ends outside", [&] { IsoRootParameter(-1.0, 0.0, 0.0, 0.0, false, clamped); },
         "Not a zero-crossing root: -1 0"},
        {"edge key of no axis", [&] { IsoEdgeAxis(test_edge_key(low, 3)); }, "Bad direction: 3"},
        {"diagonal boundary step",
         [&] { IsoEdgeAxisBetween(test_vertex_key(0, 0, 0), test_vertex_key(1, 1, 0)); },
         "Bad direction: 0 -> 1048577"},
        {"no step at all", [&] { IsoEdgeAxisBetween(low, low); },
         "Bad direction: " + std::to_string(low) + " -> " + std::to_string(low)},
        {"vertex inside the leaf",
         [&] { IsoVertexFaces(test_edge_key(test_vertex_key(10, 20, 28), 0), low, 8); },
         "Invalid faces: 0 (edge " + std::to_string(test_vertex_key(10, 20, 28)) + "/0)"},
        {"leaf without extent", [&] { IsoVertexFaces(test_edge_key(low, 2), low, 0); },
         "Invalid faces: 15 (edge " + std::to_string(low) + "/2)"},
        {"vertex of no axis", [&] { IsoVertexFaces(test_edge_key(low, 3), low, 8); }, "Bad direction: 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        err.clear();
        try
        {
            c.call();
            ADD_FAILURE() << "no error";
        }
        catch (const PoissonError& e)
        {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
        EXPECT_NE(err.find("[ERROR] Libs/PoissonKit/IsoSurfaceExtractor (Line "), std::string::npos) << err;
        EXPECT_NE(err.find("        Extract\n        " + c.text + "\n"), std::string::npos) << err;
    }
}

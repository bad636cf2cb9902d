// Splitting, refitting and the iteration schedule of one shape approximation level.
#include "PointProcessing/VarShapeApprox.h"

#include "PointCloud/PointData.h"
#include "PointCloud/VSARegionGraph.h"
#include "PointProcessing/VSADebugWriter.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"
#include "VarShapeApproxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Xol {
namespace {

using Params = SurfaceReconstructionParameters;

// Points with positions and normals, all in one region (node 0) of the graph, fitted.
struct OneRegion
{
    explicit OneRegion(const std::vector<std::pair<Vec3f, Vec3f>>& points, double radius = 1.5)
    {
        cloud.request_points();
        cloud.request_normals();
        cloud.resize(points.size());
        auto region = std::make_shared<VSASplatRegion>(&cloud);
        for (std::size_t i = 0; i < points.size(); ++i) {
            (*cloud.points())[i] = points[i].first;
            (*cloud.normals())[i] = points[i].second;
            region->points.push_back(i);
        }
        graph.add_node(region);
        std::vector<std::vector<std::uint64_t>> lists{region->points};
        EXPECT_TRUE(region->refit(std::move(lists)));
        EXPECT_TRUE(region->choose_seed(false, false));
        graph.assign_labels(cloud);
        params = VSATest::params(10, radius);
        params.vsa_min_region_area = 0.001;
        VSATest::init_neighbours(data, params);
    }

    PointData cloud;
    VSARegionGraph graph;
    VSASplatDataInterface data{&cloud};
    Params params;
};

// A floor (z = 0, 8 x 8) and a wall (x = 8, 8 x 8 above it), unit spacing.
std::vector<std::pair<Vec3f, Vec3f>> edge90()
{
    std::vector<std::pair<Vec3f, Vec3f>> points;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) points.push_back({Vec3f(float(i), float(j), 0.0f), Vec3f(0, 0, 1)});
    for (int j = 0; j < 8; ++j)
        for (int k = 1; k <= 8; ++k) points.push_back({Vec3f(8.0f, float(j), float(k)), Vec3f(-1, 0, 0)});
    return points;
}

TEST(VarShapeApproxSplit, NinetyDegreeEdgeGivesTwoClusterRegions)
{
    OneRegion s(edge90());
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    std::set<std::uint64_t> candidates;
    vsa.split_candidates_by_error(candidates);
    EXPECT_EQ(candidates, std::set<std::uint64_t>{0});

    VarShapeApprox::RegionList added;
    vsa.split_by_normal_clusters(0, added);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_TRUE(s.graph.nodes[0]->deleted);
    std::vector<Vec3d> normals{added[0]->normal, added[1]->normal};
    for (const auto& region : added) EXPECT_EQ(region->points.size(), 64u);
    const double z = std::max(std::fabs(normals[0][2]), std::fabs(normals[1][2]));
    const double x = std::max(std::fabs(normals[0][0]), std::fabs(normals[1][0]));
    EXPECT_NEAR(z, 1.0, 1e-6);
    EXPECT_NEAR(x, 1.0, 1e-6);

    // A region that absorbed another in the last merge is never a candidate.
    s.graph.nodes[0]->deleted = false;
    s.graph.nodes[0]->merged = true;
    vsa.split_candidates_by_error(candidates);
    EXPECT_TRUE(candidates.empty());
}

TEST(VarShapeApproxSplit, PlanarRegionGetsOneClusterAndAWorstPointSeed)
{
    // A flat 8 x 8 patch with one point 0.2 above it.
    std::vector<std::pair<Vec3f, Vec3f>> points;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            points.push_back({Vec3f(float(i), float(j), i == 5 && j == 5 ? 0.2f : 0.0f), Vec3f(0, 0, 1)});
    OneRegion s(points);
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    VarShapeApprox::RegionList added;
    vsa.split_by_normal_clusters(0, added);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->points.size(), 64u);
    EXPECT_EQ(added[1]->seed, 45u);
    EXPECT_TRUE(added[1]->points.empty());
    EXPECT_TRUE(s.graph.nodes[0]->deleted);

    // By maximum distance: the same point, the node stays.
    s.graph.nodes[0]->deleted = false;
    added.clear();
    vsa.split_by_max_distance(0, added);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->seed, 45u);
    EXPECT_FALSE(s.graph.nodes[0]->deleted);

    // Without an unavailable worst point nothing else has an error > 0 on an exact plane.
    s.data.set_available(45, false);
    OneRegion flat([] {
        std::vector<std::pair<Vec3f, Vec3f>> p;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) p.push_back({Vec3f(float(i), float(j), 0.0f), Vec3f(0, 0, 1)});
        return p;
    }());
    VarShapeApprox flatVsa(&flat.data, &flat.graph, &flat.params, 0, nullptr, false);
    added.clear();
    flatVsa.split_by_max_distance(0, added);
    EXPECT_TRUE(added.empty());
}

TEST(VarShapeApproxSplit, OppositeNormalsSplitFromOnePercentOnEachSide)
{
    // 300 points on z = 0 (a 20 x 15 grid); the first `back` of them face down, as on a
    // thin region seen from both sides. Exactly 1 % on a side is enough; a side also needs 3.
    struct Case { int back; bool splits; };
    for (const Case& c : {Case{6, true}, Case{3, true}, Case{2, false}, Case{0, false}}) {
        std::vector<std::pair<Vec3f, Vec3f>> points;
        for (int i = 0; i < 300; ++i)
            points.push_back({Vec3f(float(i % 20), float(i / 20), 0.0f), i < c.back ? Vec3f(0, 0, -1) : Vec3f(0, 0, 1)});
        // Back points spread over the grid so that they can be fitted.
        for (int b = 0; b < c.back; ++b) points[b].first = Vec3f(float(3 * b), float(b % 2 ? 5 : 0), 0.0f);
        OneRegion s(points);
        VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
        VarShapeApprox::RegionList added;
        vsa.split_opposite(0, added);
        EXPECT_EQ(!added.empty(), c.splits) << c.back;
        EXPECT_EQ(s.graph.nodes[0]->deleted, c.splits) << c.back;
        if (c.splits) {
            ASSERT_EQ(added.size(), 2u);
            EXPECT_EQ(added[0]->points.size(), std::size_t(300 - c.back));
            EXPECT_EQ(added[1]->points.size(), std::size_t(c.back));
        }
    }
}

TEST(VarShapeApproxRefit, OutliersBecomeARegionOrStay)
{
    // A 10 x 10 patch whose last two rows (20 points) lie 0.5 higher: too many outliers
    // against the proxy z = 0.
    std::vector<std::pair<Vec3f, Vec3f>> points;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) points.push_back({Vec3f(float(i), float(j), i >= 8 ? 0.5f : 0.0f), Vec3f(0, 0, 1)});
    for (const bool splitOutliers : {true, false}) {
        OneRegion s(points);
        s.graph.nodes[0]->centroid = Vec3d(4.5, 4.5, 0.0);
        s.graph.nodes[0]->normal = Vec3d(0, 0, 1);
        VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
        vsa.remove_empty_nodes(true, true, splitOutliers);
        ASSERT_EQ(s.graph.nodes.size(), splitOutliers ? 2u : 1u);
        // The proxy is fitted to the inliers in both cases.
        EXPECT_NEAR(s.graph.nodes[0]->centroid[2], 0.0, 1e-9);
        EXPECT_EQ(s.graph.nodes[0]->points.size(), splitOutliers ? 80u : 100u);
        if (splitOutliers) {
            EXPECT_EQ(s.graph.nodes[1]->points.size(), 20u);
            EXPECT_NEAR(s.graph.nodes[1]->centroid[2], 0.5, 1e-6);
            EXPECT_EQ(s.data.label(99), 1);
        }
    }

    // A region that cannot be fitted is emptied and removed; its points go back to -1.
    OneRegion s(points);
    s.graph.nodes[0]->points.resize(2);
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    vsa.remove_empty_nodes(true, false, false);
    EXPECT_TRUE(s.graph.nodes.empty());
    EXPECT_EQ(s.data.label(0), -1);
}

// Records the debug calls: (iteration, suffix).
class RecordingWriter : public VSADebugWriterBase
{
public:
    explicit RecordingWriter(int interval) : VSADebugWriterBase("", interval) {}
    bool writeSeedCloud() override { return seeds = true; }
    bool writeDebugCloud(std::uint32_t iteration, const std::string& suffix) override
    {
        calls.emplace_back(iteration, suffix);
        return true;
    }
    std::vector<std::pair<std::uint32_t, std::string>> calls;
    bool seeds = false;
};

// Runs five iterations with teleport interval 2 on the edge scene, grid-seeded, through the
// writer; returns the iterations of the writer's calls with the suffix.
std::vector<std::uint32_t> run_edge_scene(OneRegion& s, RecordingWriter& writer, const std::string& suffix)
{
    s.params.vsa_max_iter = 5;
    s.params.vsa_teleport_intervals = 2;
    s.params.vsa_split_type = Params::ByNormalClusters;
    s.params.vsa_initial_seed_distance = 3.0;
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, &writer, false);
    vsa.place_grid_seeds();
    testing::internal::CaptureStdout();
    vsa.run(false);
    testing::internal::GetCapturedStdout();
    std::vector<std::uint32_t> iterations;
    for (const auto& [iteration, name] : writer.calls)
        if (name == suffix) iterations.push_back(iteration);
    return iterations;
}

TEST(VarShapeApproxRun, TeleportStepsAndDebugHooks)
{
    OneRegion s(edge90());
    RecordingWriter writer(1);
    EXPECT_EQ(run_edge_scene(s, writer, "_3_am"), (std::vector<std::uint32_t>{2, 4}));
    EXPECT_TRUE(writer.seeds);
    const std::vector<std::pair<std::uint32_t, std::string>> tail(writer.calls.end() - 5, writer.calls.end());
    EXPECT_EQ(tail, (std::vector<std::pair<std::uint32_t, std::string>>{
                        {5, "_0_ai"}, {5, "_1_af"}, {5, "_2_ar"}, {5, "_3_ao"}, {5, "_4_am"}}));

    // The floor and the wall, every point labelled, edges rebuilt, temporaries gone.
    ASSERT_EQ(s.graph.nodes.size(), 2u);
    for (std::uint64_t p = 0; p < s.data.n_points(); ++p)
        EXPECT_EQ(s.data.label(p), p < 64 ? s.data.label(0) : s.data.label(64));
    EXPECT_NE(s.data.label(0), s.data.label(64));
    EXPECT_EQ(s.graph.edges.size(), 1u);
    int handle = -1;
    EXPECT_FALSE(s.cloud.find_property<float>(handle, "InQueueWithMinDistance"));

    // An interval of 5 gets "_1_af" at iterations 0 and 5 (the final pass), never at 1..4.
    OneRegion t(edge90());
    RecordingWriter sparse(5);
    EXPECT_EQ(run_edge_scene(t, sparse, "_1_af"), (std::vector<std::uint32_t>{0, 5}));
}


// A floor (z = 0) and two walls (x = 8, y = 8) meeting in a corner, unit spacing.
std::vector<std::pair<Vec3f, Vec3f>> corner()
{
    std::vector<std::pair<Vec3f, Vec3f>> points = edge90();
    for (int i = 0; i < 8; ++i)
        for (int k = 1; k <= 8; ++k) points.push_back({Vec3f(float(i), 8.0f, float(k)), Vec3f(0, -1, 0)});
    return points;
}

// Records the edge count the graph has at every "_1_af" call.
class EdgeCountingWriter : public VSADebugWriterBase
{
public:
    explicit EdgeCountingWriter(const VSARegionGraph* graph) : VSADebugWriterBase("", 1), graph(graph) {}
    bool writeSeedCloud() override { return true; }
    bool writeDebugCloud(std::uint32_t, const std::string& suffix) override
    {
        if (suffix == "_1_af") counts.push_back(graph->edges.size());
        return true;
    }
    const VSARegionGraph* graph;
    std::vector<std::size_t> counts;
};

// Without a debug writer the floods inside a run leave the edges out (the next flood or merge
// drops them unread); the run ends as with a writer, which still gets every flood's edges.
TEST(VarShapeApproxRun, FloodEdgesOnlyForTheDebugWriterSameResult)
{
    auto run = [](OneRegion& s, VSADebugWriterBase* writer) {
        s.params.vsa_max_iter = 6;
        s.params.vsa_teleport_intervals = 2;
        s.params.vsa_split_type = Params::ByNormalClusters;
        s.params.vsa_initial_seed_distance = 2.0;
        VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, writer, false);
        vsa.place_grid_seeds();
        testing::internal::CaptureStdout();
        vsa.run(false);
        testing::internal::GetCapturedStdout();
    };
    OneRegion plain(corner());
    OneRegion drawn(corner());
    EdgeCountingWriter writer(&drawn.graph);
    run(plain, nullptr);
    run(drawn, &writer);

    ASSERT_EQ(writer.counts.size(), 7u);
    for (const std::size_t count : writer.counts) EXPECT_GT(count, 0u);
    ASSERT_GE(plain.graph.nodes.size(), 3u);
    ASSERT_EQ(plain.graph.nodes.size(), drawn.graph.nodes.size());
    for (std::size_t k = 0; k < plain.graph.nodes.size(); ++k) {
        EXPECT_EQ(plain.graph.nodes[k]->points, drawn.graph.nodes[k]->points) << k;
        EXPECT_EQ(plain.graph.nodes[k]->seed, drawn.graph.nodes[k]->seed) << k;
        EXPECT_EQ(plain.graph.nodes[k]->edges, drawn.graph.nodes[k]->edges) << k;
    }
    ASSERT_EQ(plain.graph.edges.size(), drawn.graph.edges.size());
    for (std::size_t i = 0; i < plain.graph.edges.size(); ++i) {
        EXPECT_TRUE(plain.graph.edges[i].same_nodes(drawn.graph.edges[i])) << i;
        EXPECT_EQ(plain.graph.edges[i].count, drawn.graph.edges[i].count) << i;
    }
    for (std::uint64_t p = 0; p < plain.data.n_points(); ++p) EXPECT_EQ(plain.data.label(p), drawn.data.label(p)) << p;
}

}  // namespace
}  // namespace Xol

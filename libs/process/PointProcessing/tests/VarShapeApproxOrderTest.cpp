// Order properties of the shape approximation: the cheapest merge wins a region shared by two
// candidates, and the result does not depend on the order of the input points.
#include "PointProcessing/VarShapeApprox.h"

#include "PointCloud/PointData.h"
#include "PointCloud/VSARegionGraph.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"
#include "VarShapeApproxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

namespace Xol {
namespace {

using Params = SurfaceReconstructionParameters;

TEST(VarShapeApproxOrder, CoplanarBigAndSmallRegionMergeFirst)
{
    // A strip of 5 rows: A = columns 0..199 (1,000 points, z = 0), B = columns 200, 201
    // (10 points, z = 0) and C = columns 202..205 (20 points) rising by 0.02 a column. B fits
    // with either neighbour, but A + B costs nothing while B + C is tilted, so A takes B in
    // the first pass; A + B + C then has too many points off its plane.
    PointData cloud;
    cloud.request_points();
    cloud.request_normals();
    cloud.resize(206 * 5);
    VSARegionGraph graph;
    for (int r = 0; r < 3; ++r) graph.add_node(std::make_shared<VSASplatRegion>(&cloud));
    const float slope = 0.02f;
    const Vec3f tilted = Vec3f(-slope, 0.0f, 1.0f).normalized();
    for (int x = 0; x < 206; ++x)
        for (int y = 0; y < 5; ++y) {
            const int p = 5 * x + y;
            const bool inC = x >= 202;
            (*cloud.points())[p] = Vec3f(float(x), float(y), inC ? slope * float(x - 201) : 0.0f);
            (*cloud.normals())[p] = inC ? tilted : Vec3f(0, 0, 1);
            graph.nodes[x < 200 ? 0 : (x < 202 ? 1 : 2)]->points.push_back(std::uint64_t(p));
        }
    for (auto& node : graph.nodes) {
        std::vector<std::vector<std::uint64_t>> lists{node->points};
        ASSERT_TRUE(node->refit(std::move(lists)));
        ASSERT_TRUE(node->choose_seed(false, false));
    }
    graph.assign_labels(cloud);
    const Params params = VSATest::params(10, 1.5);
    VSASplatDataInterface data(&cloud);
    VSATest::init_neighbours(data, params);
    VarShapeApprox vsa(&data, &graph, &params, 0, nullptr, false);

    vsa.update_region_edges();
    ASSERT_EQ(graph.edges.size(), 2u);
    VarShapeApprox::MergeCandidate ab, bc;
    const std::uint64_t abEdge = graph.find_edge(VSASplatEdge(1, 0));
    const std::uint64_t bcEdge = graph.find_edge(VSASplatEdge(2, 1));
    ASSERT_TRUE(vsa.compute_merge_candidate(abEdge, ab));
    ASSERT_TRUE(vsa.compute_merge_candidate(bcEdge, bc));
    EXPECT_LT(ab.error, bc.error);

    vsa.merge_regions();
    std::uint64_t live = 0;
    for (const auto& node : graph.nodes) live += node->deleted ? 0 : 1;
    EXPECT_EQ(live, 2u);
    const int a = data.label(0);
    for (int p = 0; p < 1010; ++p) ASSERT_EQ(data.label(p), a) << p;
    for (int p = 1010; p < 1030; ++p) ASSERT_NE(data.label(p), a) << p;
}

// A floor (z = 0, 12 x 12 at 0.5) and a wall (x = 6, y 0..5.5, z 0.5..4), in the given order.
void make_corner(PointData& cloud, const std::vector<std::size_t>& order)
{
    std::vector<Vec3f> pts, nrm;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            pts.emplace_back(0.5f * float(i), 0.5f * float(j), 0.0f);
            nrm.emplace_back(0.0f, 0.0f, 1.0f);
        }
    for (int j = 0; j < 12; ++j)
        for (int k = 1; k <= 8; ++k) {
            pts.emplace_back(6.0f, 0.5f * float(j), 0.5f * float(k));
            nrm.emplace_back(-1.0f, 0.0f, 0.0f);
        }
    cloud.request_points();
    cloud.request_normals();
    cloud.resize(pts.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        (*cloud.points())[i] = pts[order[i]];
        (*cloud.normals())[i] = nrm[order[i]];
    }
}

TEST(VarShapeApproxOrder, ShuffledInputGivesIdenticalLabels)
{
    const std::size_t n = 144 + 96;
    std::vector<std::size_t> identity(n);
    std::iota(identity.begin(), identity.end(), 0);
    std::vector<std::size_t> shuffled = identity;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));

    // Labels per original point index, and each run's region count.
    auto segment = [&](const std::vector<std::size_t>& order, std::size_t& regions) {
        PointData cloud;
        make_corner(cloud, order);
        VSARegionGraph graph;
        Params params = VSATest::params(10, 0.8);
        params.vsa_initial_seed_distance = 2.0;
        VSASplatDataInterface data(&cloud);
        VSATest::init_neighbours(data, params);
        VarShapeApprox vsa(&data, &graph, &params, 0, nullptr, false);
        vsa.place_grid_seeds();
        vsa.flood();
        vsa.merge_regions();
        graph.remove_deleted();
        graph.assign_labels(cloud);
        regions = graph.nodes.size();
        std::vector<int> labels(n);
        for (std::size_t i = 0; i < n; ++i) labels[order[i]] = data.label(i);
        return labels;
    };
    std::size_t regionsA = 0, regionsB = 0;
    const std::vector<int> a = segment(identity, regionsA);
    const std::vector<int> b = segment(shuffled, regionsB);
    EXPECT_EQ(regionsA, 2u);
    EXPECT_EQ(regionsA, regionsB);
    // The same partition, and the same numbering.
    std::map<int, int> mapping;
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_GE(a[i], 0) << i;
        const auto [it, inserted] = mapping.emplace(a[i], b[i]);
        ASSERT_EQ(it->second, b[i]) << i;
    }
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace Xol

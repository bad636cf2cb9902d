/*
 * Exercises how VarShapeApprox joins neighbouring point regions: building the region graph's
 * edges, judging an edge as a merge candidate, merging two nodes, and running whole merge passes.
 * Most tests lay out a small synthetic cloud whose geometry is known, give the points to regions,
 * and then assert which regions join. The order of setup matters: points and labels come first,
 * neighbour lists and labels feed the edges, and an edge must exist before its candidate can be
 * computed. Where a faster form exists, it is run beside a plain reference and the results are
 * compared, exactly or as a one-sided guarantee.
 */
#include "PointProcessing/VarShapeApprox.h"

#include "PointCloud/PointData.h"
#include "PointCloud/VSARegionGraph.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"
#include "VarShapeApproxTestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace Xol {
namespace {

using Params = SurfaceReconstructionParameters;

// A unit grid of w x 4 points; `place` gives each point's position and normal from (x, y),
// `label` its region.
struct MergeScene
{
    // Builds a scene ready for merging: points and regions first, then neighbour lists, then a
    // fitted plane and seed per region, and last the labels written into the cloud. `label`
    // depends on x alone, so a region is made of whole columns of four points. Its values must not
    // be negative, since they index graph.nodes.
    MergeScene(int w, const std::function<int(int)>& label, const std::function<void(int, int, Vec3f&, Vec3f&)>& place)
    {
        cloud.request_points();
        cloud.request_normals();
        cloud.resize(std::size_t(w) * 4);
        int regionCount = 0;
        for (int x = 0; x < w; ++x) regionCount = std::max(regionCount, label(x) + 1);
        for (int r = 0; r < regionCount; ++r) graph.add_node(std::make_shared<VSASplatRegion>(&cloud));
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < 4; ++y) {
                // Column x owns ids 4x to 4x + 3, so x = 2, y = 1 is point 9.
                const int p = 4 * x + y;
                place(x, y, (*cloud.points())[p], (*cloud.normals())[p]);
                graph.nodes[label(x)]->points.push_back(std::uint64_t(p));
            }
        // Ten neighbours within 1.5 cover a point itself and all eight around it on the unit grid,
        // the diagonal ones being about 1.41 away. Regions in adjacent columns therefore see each
        // other from both sides.
        params = VSATest::params(10, 1.5);
        VSATest::init_neighbours(data, params);
        for (auto& node : graph.nodes) {
            // refit takes its lists by move, so it is handed a copy and the node keeps its own
            // points.
            std::vector<std::vector<std::uint64_t>> lists{node->points};
            EXPECT_TRUE(node->refit(std::move(lists)));
            EXPECT_TRUE(node->choose_seed(false, false));
        }
        graph.assign_labels(cloud);
    }

    // Declared first, so it is destroyed last: the data interface and the regions in the graph
    // hold its address. That also ties a scene to the place where it was built; a copy would still
    // point into the original.
    PointData cloud;
    VSASplatDataInterface data{&cloud};
    VSARegionGraph graph;
    Params params;
};

// Places a point on the plane z = 0 with its normal straight up, so regions laid out with it are
// exactly coplanar.
void flat(int x, int y, Vec3f& p, Vec3f& n)
{
    p = Vec3f(float(x), float(y), 0.0f);
    n = Vec3f(0, 0, 1);
}

TEST(VarShapeApproxMerge, IndexedNodeMergesMatchTheGraphsOwn)
{
    // Two equal random graphs, one merged through the graph's merge_nodes, the other through
    // the shape approximation's indexed merge, pair by pair (joined, unjoined, already merged
    // and equal nodes): the same answers, edges (ends, counts, deleted marks), edge sets and
    // deleted nodes after every step.
    for (const std::uint32_t start : {3u, 17u}) {
        // Both graphs refer to the same empty cloud. This test is about the bookkeeping of nodes
        // and edges, so no geometry is needed.
        VSARegionGraph plain, indexed;
        PointData cloud;
        VSASplatDataInterface data(&cloud);
        Params params = VSATest::params(10, 1.5);
        const int nodes = 60;
        for (VSARegionGraph* g : {&plain, &indexed})
            for (int i = 0; i < nodes; ++i) g->add_node(std::make_shared<VSASplatRegion>(&cloud));
        std::uint32_t seed = start;
        // Unsigned arithmetic wraps, so a start value gives the same sequence of pairs on every
        // run and a failing step can be reproduced.
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < 240; ++i) {
            const std::uint64_t a = next() % nodes, b = next() % nodes, count = next() % 5 + 1;
            // An index at or past edges.size() means the edge was not found. Self loops and
            // repeated pairs are skipped, so the 240 attempts leave fewer or equal edges, each
            // joining two different nodes.
            if (a == b || plain.find_edge(VSASplatEdge(a, b)) < plain.edges.size()) continue;
            plain.add_edge(VSASplatEdge(a, b, count));
            indexed.add_edge(VSASplatEdge(a, b, count));
        }
        VarShapeApprox vsa(&data, &indexed, &params, 0, nullptr, false);
        // The index is made after the edges are in and before the first merge. It is not rebuilt
        // between the 150 steps, so merge_graph_nodes has to keep it up to date itself.
        vsa.index_edges();
        for (int step = 0; step < 150; ++step) {
            std::uint64_t a = next() % nodes, b = next() % nodes;
            // Random pairs are often not joined, so every fourth step takes the ends of a stored
            // edge. Steps 0, 8, 16 pass them swapped and steps 4, 12, 20 in stored order, which
            // tests both argument orders. The edge may already carry a deleted mark.
            if (step % 4 == 0 && !plain.edges.empty()) {
                const VSASplatEdge& e = plain.edges[next() % plain.edges.size()];
                a = e.first();
                b = e.second();
                if (step % 8 == 0) std::swap(a, b);
            }
            // Steps 0, 37, 74, 111 and 148 ask to merge a node with itself. This comes after the
            // edge choice so that it also overrides it on steps 0 and 148.
            if (step % 37 == 0) b = a;
            // Fatal assertions stop at the first step that differs; beyond it the graphs have
            // drifted apart and later differences would say nothing new.
            ASSERT_EQ(vsa.merge_graph_nodes(a, b), plain.merge_nodes(a, b)) << start << " step " << step;
            ASSERT_EQ(indexed.edges.size(), plain.edges.size()) << start << " step " << step;
            for (std::size_t k = 0; k < plain.edges.size(); ++k) {
                ASSERT_EQ(indexed.edges[k].first(), plain.edges[k].first()) << k;
                ASSERT_EQ(indexed.edges[k].second(), plain.edges[k].second()) << k;
                ASSERT_EQ(indexed.edges[k].count, plain.edges[k].count) << k;
                ASSERT_EQ(indexed.edges[k].deleted, plain.edges[k].deleted) << k;
            }
            for (int k = 0; k < nodes; ++k) {
                // A node's edge set holds positions in the edge list, so equal sets also require
                // both merges to keep edges in the same places.
                ASSERT_EQ(indexed.nodes[k]->edges, plain.nodes[k]->edges) << start << " step " << step << " node " << k;
                ASSERT_EQ(indexed.nodes[k]->deleted, plain.nodes[k]->deleted) << k;
            }
        }
    }
}

TEST(VarShapeApproxMerge, ChainOfThreeCoplanarRegionsNeedsTwoPasses)
{
    // x / 4 gives three regions of 16 points: columns 0 to 3, 4 to 7 and 8 to 11. The middle one
    // touches both others, which do not touch each other.
    MergeScene s(12, [](int x) { return x / 4; }, flat);
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    // No edges were made beforehand; merge_regions finds them itself. The result 3 fits two passes
    // that merge and a last one that finds nothing left, just as the folded pair in the next test,
    // where nothing merges, gives 1.
    EXPECT_EQ(vsa.merge_regions(), 3);
    std::uint64_t live = 0;
    for (const auto& node : s.graph.nodes)
        if (!node->deleted) {
            ++live;
            EXPECT_EQ(node->points.size(), 48u);
        }
    EXPECT_EQ(live, 1u);
    EXPECT_TRUE(s.graph.edges.empty());
    // Which of the three nodes survives is left open: the label of point 0 is taken as the
    // survivor, and all 48 points must carry it.
    const int survivor = s.data.label(0);
    for (std::uint64_t p = 0; p < 48; ++p) EXPECT_EQ(s.data.label(p), survivor);
}

TEST(VarShapeApproxMerge, CandidateErrorAndFeatureAngle)
{
    // A big and a small coplanar region: error 0.
    MergeScene s(10, [](int x) { return x >= 8 ? 1 : 0; }, flat);
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    // Candidates are looked up by edge position, so the edges have to be derived from labels and
    // neighbour lists before edge 0 can be asked for.
    vsa.update_region_edges();
    ASSERT_EQ(s.graph.edges.size(), 1u);
    VarShapeApprox::MergeCandidate c;
    ASSERT_TRUE(vsa.compute_merge_candidate(0, c));
    EXPECT_NEAR(c.error, 0.0, 1e-12);
    // An edge's first end is the higher label. Region 1 holds columns 8 and 9, so 2 x 4 = 8
    // points, and region 0 holds the other 8 x 4 = 32.
    EXPECT_EQ(c.countFirst, 8u);
    EXPECT_EQ(c.countSecond, 32u);

    // Folded by 45 degrees at x = 5: never merged.
    MergeScene bent(10, [](int x) { return x < 5 ? 0 : 1; }, [](int x, int y, Vec3f& p, Vec3f& n) {
        if (x < 5) return flat(x, y, p, n);
        // Distance along the slope split evenly over x and z. Column 5 lands at x = 4.707, z =
        // 0.707, exactly 1 from column 4, so the spacing across the fold stays that of the grid
        // and the regions remain neighbours.
        const float d = float(x - 4) / float(std::sqrt(2.0));
        p = Vec3f(4.0f + d, float(y), d);
        n = Vec3f(-float(std::sqrt(0.5)), 0.0f, float(std::sqrt(0.5)));
    });
    VarShapeApprox vsa2(&bent.data, &bent.graph, &bent.params, 0, nullptr, false);
    vsa2.update_region_edges();
    // The edge must exist, so that the refusal below comes from the angle and not from a lack of
    // contact.
    ASSERT_EQ(bent.graph.edges.size(), 1u);
    EXPECT_FALSE(vsa2.compute_merge_candidate(0, c));
    EXPECT_EQ(vsa2.merge_regions(), 1);
    EXPECT_FALSE(bent.graph.nodes[0]->deleted);
    EXPECT_FALSE(bent.graph.nodes[1]->deleted);
}

TEST(VarShapeApproxMerge, ZeroNormalIsNeverMerged)
{
    MergeScene s(8, [](int x) { return x / 4; }, flat);
    // Overwritten after the scene is built, because fitting has already given the node a proper
    // normal. Position and contact would otherwise allow the merge, as for the equal regions of
    // the chain test.
    s.graph.nodes[1]->normal = Vec3d(0, 0, 0);
    VarShapeApprox vsa(&s.data, &s.graph, &s.params, 0, nullptr, false);
    vsa.update_region_edges();
    VarShapeApprox::MergeCandidate c;
    EXPECT_FALSE(vsa.compute_merge_candidate(0, c));
}

TEST(VarShapeApproxMerge, OneWayContactDoesNotMerge)
{
    // A dense 10 x 10 patch (spacing 0.1) and a sparse 3 x 3 patch (spacing 1) 0.5 to its
    // right, coplanar. With two neighbours per point (itself and the nearest) the sparse
    // patch's edge points see the dense patch but not the other way round.
    struct Case { std::uint32_t k; double radius; bool merges; };
    // With k = 2 the sparse point (1.4, 0) finds (0.9, 0) at 0.5, while dense points find each
    // other at 0.1 and use up their one free place. With k = 64 and radius 0.55, the dense corner
    // (0.9, 0) has 30 dense points in reach, itself included, which leaves room for the sparse
    // one, so contact runs both ways.
    for (const Case& c : {Case{2, 0.6, false}, Case{64, 0.55, true}}) {
        PointData cloud;
        cloud.request_points();
        cloud.request_normals();
        cloud.resize(109);
        VSARegionGraph graph;
        graph.add_node(std::make_shared<VSASplatRegion>(&cloud));
        graph.add_node(std::make_shared<VSASplatRegion>(&cloud));
        // Ids 0 to 99 fill the dense patch column by column, up to x = 0.9; ids 100 to 108 fill
        // the sparse one from x = 1.4.
        for (int i = 0; i < 109; ++i) {
            const bool dense = i < 100;
            (*cloud.points())[i] = dense ? Vec3f(0.1f * float(i / 10), 0.1f * float(i % 10), 0.0f)
                                         : Vec3f(1.4f + float((i - 100) / 3), float((i - 100) % 3), 0.0f);
            (*cloud.normals())[i] = Vec3f(0, 0, 1);
            graph.nodes[dense ? 0 : 1]->points.push_back(std::uint64_t(i));
        }
        for (auto& node : graph.nodes) node->normal = Vec3d(0, 0, 1);
        graph.assign_labels(cloud);
        const Params params = VSATest::params(c.k, c.radius);
        VSASplatDataInterface data(&cloud);
        VSATest::init_neighbours(data, params);
        VarShapeApprox vsa(&data, &graph, &params, 0, nullptr, false);
        vsa.update_region_edges();
        // One-way contact still creates an edge in both cases; it is the candidate test that has
        // to turn the first one down.
        ASSERT_EQ(graph.edges.size(), 1u) << c.k;
        VarShapeApprox::MergeCandidate candidate;
        EXPECT_EQ(vsa.compute_merge_candidate(0, candidate), c.merges) << c.k;
    }
}

// The merge test's shortcut from member sums may only settle a candidate whose exact outlier
// portions (one pass over the members) are within the limits. Two 30 x 30 patches side by
// side, with noise, a step between them, a tilt of the second and jittered or broken normals,
// under a plane through the first patch.
TEST(VarShapeApproxMerge, MemberSumsSettleOnlyCandidatesWithinTheLimits)
{
    // One disturbance of the two patches and whether the shortcut is expected to decide despite
    // it.
    struct Case
    {
        double noise;      // uniform height noise, +- metres
        double step;       // height of the second patch
        double tilt;       // slope of the second patch
        double jitter;     // normal jitter, +- per component before normalising
        bool unoriented;
        bool flipped;      // every other normal of the second patch turned over
        bool brokenNormal; // one normal of the first patch zero
        bool settles;      // expected: the sums settle it
    };
    // Pairs of rows bracket the point where the sums stop being enough: a step of 0.002 settles
    // and 0.03 does not, noise of 0.002 settles and 0.01 does not. Turned normals settle when
    // orientation is ignored (second row) but not when it counts (last row). A tilt of 0.02 lifts
    // the far edge by 0.02 x 1.45 = 0.029.
    const Case cases[] = {
        {0.0005, 0.0, 0.0, 0.01, false, false, false, true},
        {0.0005, 0.0, 0.0, 0.01, true, true, false, true},
        {0.0005, 0.0, 0.0, 0.01, false, false, true, true},
        {0.002, 0.0, 0.0, 0.05, false, false, false, true},
        {0.0005, 0.002, 0.0, 0.01, false, false, false, true},
        {0.0005, 0.03, 0.0, 0.01, false, false, false, false},
        {0.0005, 0.0, 0.02, 0.01, false, false, false, false},
        {0.01, 0.0, 0.0, 0.01, false, false, false, false},
        {0.0005, 0.0, 0.0, 0.4, false, false, false, false},
        {0.0005, 0.0, 0.0, 0.01, false, true, false, false},
    };
    for (const Case& c : cases) {
        PointData cloud;
        cloud.request_points();
        cloud.request_normals();
        cloud.resize(1800);
        VSARegionGraph graph;
        graph.add_node(std::make_shared<VSASplatRegion>(&cloud));
        graph.add_node(std::make_shared<VSASplatRegion>(&cloud));
        std::uint32_t seed = 3u;
        auto uniform = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^24 give a value in [0, 1), which is stretched to [-1,
            // 1).
            return double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
        };
        for (int i = 0; i < 1800; ++i) {
            const bool second = i >= 900;
            // Each patch spans 0 to 1.45 in steps of 0.05. Shifting the second by 1.5 continues
            // the same spacing, so there is no gap between them.
            const double x = 0.05 * double((i % 900) / 30) + (second ? 1.5 : 0.0), y = 0.05 * double(i % 30);
            const double z = c.noise * uniform() + (second ? c.step + c.tilt * (x - 1.5) : 0.0);
            (*cloud.points())[i] = Vec3f(float(x), float(y), float(z));
            Vec3d n(c.jitter * uniform(), c.jitter * uniform(), 1.0);
            n /= n.norm();
            // Turns over the even ids of the second patch, 450 of its 900 normals, after
            // normalising, so their length stays 1.
            if (second && c.flipped && i % 2 == 0) n = -n;
            (*cloud.normals())[i] = Vec3f(float(n[0]), float(n[1]), float(n[2]));
            graph.nodes[second ? 1 : 0]->points.push_back(std::uint64_t(i));
        }
        // Point 17 is in the first patch; it is cleared after the loop, which would otherwise
        // overwrite it.
        if (c.brokenNormal) (*cloud.normals())[17] = Vec3f(0, 0, 0);
        // Planes are set by hand rather than fitted, both on the first patch. A fit would absorb
        // the second patch's step or tilt and hide the disturbance being tested.
        for (auto& node : graph.nodes) {
            node->centroid = Vec3d(0.7, 0.7, 0.0);
            node->normal = Vec3d(0, 0, 1);
        }
        graph.assign_labels(cloud);
        Params params = VSATest::params(8, 0.1);
        params.vsa_assume_unoriented_normals = c.unoriented;
        VSASplatDataInterface data(&cloud);
        VarShapeApprox vsa(&data, &graph, &params, 0, nullptr, false);
        const auto a = vsa.inlier_moments(*graph.nodes[0]);
        const auto b = vsa.inlier_moments(*graph.nodes[1]);
        // The plane to judge lies 0.0001 higher than the nodes' own and leans by 0.0001, so the
        // member sums are applied to a plane other than the ones the nodes carry.
        VSASplatRegion plane(&cloud);
        plane.centroid = Vec3d(0.7, 0.7, 0.0001);
        plane.normal = Vec3d(0.0001, 0.0, 1.0);
        plane.normal /= plane.normal.norm();
        const bool settled = vsa.surely_within_merge_limits(plane.centroid, plane.normal, a, b);
        EXPECT_EQ(settled, c.settles) << c.noise << " " << c.step << " " << c.tilt << " " << c.jitter;
        // The exact check takes the members of both regions together, as they would be after the
        // merge.
        const std::vector<std::vector<std::uint64_t>> lists{graph.nodes[0]->points, graph.nodes[1]->points};
        const double l2 = vsa.outlier_portion(plane, Params::L2, lists);
        const double l21 = vsa.outlier_portion(plane, Params::L21, lists);
        // The guarantee runs one way: a settled candidate must pass the exact count, while an
        // unsettled one may turn out either way. The bar used here is half the allowed portion,
        // stricter than the limit itself.
        if (settled) {
            EXPECT_FALSE(l2 > 0.5 * params.vsa_max_allowed_outlier_portion_l2) << l2;
            EXPECT_FALSE(l21 > 0.5 * params.vsa_max_allowed_outlier_portion_l21) << l21;
        }
    }
}

TEST(VarShapeApproxMerge, InlierMomentsOfOnePassEqualThePlainForm)
{
    // The one pass over the cloud's arrays against the member-by-member form, bit for bit:
    // noisy members on and off the plane, a normal longer than 1 (no usable sums), a broken
    // normal, a centroid that is not finite (no sums), an empty region, and a region of
    // another cloud (the plain form itself).
    struct Case
    {
        const char* name;
        bool longNormal, brokenNormal, badCentroid, empty, otherCloud;
    };
    const Case cases[] = {{"plain", false, false, false, false, false}, {"long normal", true, false, false, false, false},
                          {"broken normal", false, true, false, false, false},
                          {"centroid not finite", false, false, true, false, false},
                          {"empty", false, false, false, true, false}, {"other cloud", false, false, false, false, true}};
    // Compares bytes, not values: 0.0 and -0.0 count as different, and two NaNs with the same bits
    // as equal, which == would reject.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    for (const Case& c : cases) {
        PointData cloud, other;
        for (PointData* each : {&cloud, &other}) {
            each->request_points();
            each->request_normals();
            each->resize(500);
        }
        std::uint32_t seed = 9u;
        auto uniform = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
        };
        // For the last case the region's members live in `other`, whose points lie 0.01 higher,
        // while the approximation works on `cloud`. Reading the wrong arrays would therefore
        // change the sums.
        auto region = std::make_shared<VSASplatRegion>(c.otherCloud ? &other : &cloud);
        for (int i = 0; i < 500; ++i) {
            // Heights spread over +-0.03 against a plane error of 0.02 set below, so some members
            // fall outside the tolerance.
            const Vec3f p(float(0.01 * (i % 25)), float(0.01 * (i / 25)), float(0.03 * uniform()));
            Vec3d n(0.2 * uniform(), 0.2 * uniform(), 1.0);
            n /= n.norm();
            (*cloud.points())[i] = p;
            (*other.points())[i] = p + Vec3f(0.0f, 0.0f, 0.01f);
            (*cloud.normals())[i] = (*other.normals())[i] = Vec3f(float(n[0]), float(n[1]), float(n[2]));
            // Leaving out every third id gives 333 members with gaps between them, so a pass that
            // assumed consecutive ids would give different sums.
            if (!c.empty && i % 3 != 1) region->points.push_back(std::uint64_t(i));
        }
        // Ids 3 and 6 are both multiples of 3 and so belong to the region; a changed normal on a
        // skipped id would test nothing.
        if (c.longNormal) (*cloud.normals())[3] = Vec3f(0.0f, 0.0f, 1.5f);
        if (c.brokenNormal) (*cloud.normals())[6] = Vec3f(0.0f, 0.0f, 0.0f);
        region->centroid = c.badCentroid ? Vec3d(std::nan(""), 0.1, 0.0) : Vec3d(0.12, 0.1, 0.001);
        region->normal = Vec3d(0.01, -0.02, 1.0).normalized();
        VSARegionGraph graph;
        graph.add_node(region);
        Params params = VSATest::params(8, 0.1);
        params.vsa_max_plane_error = 0.02;
        VSASplatDataInterface data(&cloud);
        VarShapeApprox vsa(&data, &graph, &params, 0, nullptr, false);
        const auto a = vsa.inlier_moments(*region);
        const auto b = vsa.inlier_moments_plain(*region);
        EXPECT_EQ(a.forCount, b.forCount) << c.name;
        EXPECT_EQ(a.n, b.n) << c.name;
        EXPECT_EQ(a.sumsUsable, b.sumsUsable) << c.name;
        // Makes sure the comparison is a real one: some members must be taken and some rejected.
        // It cannot hold for an empty region or an undefined centroid, so those are left out.
        if (!c.empty && !c.badCentroid) {
            EXPECT_GT(a.n, 0u) << c.name;
            EXPECT_LT(a.n, region->points.size()) << c.name;
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(same(a.mean[i], b.mean[i])) << c.name << " mean " << i;
            EXPECT_TRUE(same(a.normalSum[i], b.normalSum[i])) << c.name << " normal sum " << i;
            EXPECT_TRUE(same(a.reference[i], b.reference[i])) << c.name << " reference " << i;
            EXPECT_TRUE(same(a.offsetSum[i], b.offsetSum[i])) << c.name << " offset sum " << i;
            EXPECT_TRUE(same(a.memberNormalSum[i], b.memberNormalSum[i])) << c.name << " member normals " << i;
        }
        for (int i = 0; i < 9; ++i) EXPECT_TRUE(same(a.scatter[i], b.scatter[i])) << c.name << " scatter " << i;
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(same(a.offsetProducts[i], b.offsetProducts[i])) << c.name << " products " << i;
            EXPECT_TRUE(same(a.normalProducts[i], b.normalProducts[i])) << c.name << " normal products " << i;
        }
        EXPECT_TRUE(same(a.offsetLength2, b.offsetLength2)) << c.name;
    }
}


// The edges of one plain pass over the points: each adjacent label pair (both labels naming
// a node) in the order it is first met, with the (point, neighbour) pairs across it.
std::vector<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>> plain_edges(const VSASplatDataInterface& data,
                                                                                 std::uint64_t nodeCount)
{
    // Holds (higher label, lower label, count), the same order as an edge's first and second ends.
    std::vector<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>> edges;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> at;
    std::vector<std::uint32_t> scratch;
    for (std::uint64_t p = 0; p < data.n_points(); ++p) {
        const int a = data.label(p);
        // Points without a label, or with one that names no node, start no edge; the same test on
        // the neighbour keeps them from ending one.
        if (a < 0 || std::uint64_t(a) >= nodeCount) continue;
        std::uint64_t count = 0;
        const std::uint32_t* list = data.neighbor_list(p, scratch, count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const int b = data.label(list[i]);
            if (b < 0 || b == a || std::uint64_t(b) >= nodeCount) continue;
            const std::pair<std::uint64_t, std::uint64_t> key(std::max(a, b), std::min(a, b));
            // edges.size() is the position a new edge is about to take. For a known pair
            // try_emplace leaves the stored position alone, so edges keep the order in which they
            // were first met.
            const auto [it, added] = at.try_emplace(key, edges.size());
            if (added) edges.emplace_back(key.first, key.second, 0);
            // Each direction counts separately. If a point labelled 2 and one labelled 5 are in
            // each other's lists, edge (5, 2) gets 2 from them.
            ++std::get<2>(edges[it->second]);
        }
    }
    return edges;
}

TEST(VarShapeApproxMerge, RegionEdgesAreThoseOfAPlainPassOverThePoints)
{
    // A 160 x 150 grid (more than one block of points) labelled by each case's rule; the graph
    // starts with stale edges. Edges, their order and counts, and every node's edge set must
    // be those of the plain pass, on one thread and on several.
    constexpr int kW = 160, kH = 150, kNodes = 700;
    struct Case
    {
        const char* name;
        std::function<int(int, int)> label;
    };
    // The scattered rule shifts before converting, which keeps the value below 2^24 and the label
    // non-negative. The stripes reach label 86 at most, so most of the 700 nodes must end without
    // edges. The last rule mixes in -1 and 705, neither of which names a node.
    const Case cases[] = {
        {"scattered", [](int x, int y) { return int((std::uint32_t(x * 7919 + y * 104729) * 2654435761u) >> 8) % kNodes; }},
        {"stripes", [](int x, int y) { return (x / 3 + 11 * (y / 40)) % kNodes; }},
        {"holes and stray labels", [](int x, int y) {
             const int r = (x * 31 + y * 17) % 13;
             return r == 0 ? -1 : r == 1 ? kNodes + 5 : (x / 5) * 4 + y / 50;
         }},
    };
    // Kept so that the thread count can be put back for the tests that follow.
    const int before = omp_get_max_threads();
    for (const Case& c : cases)
        for (const int threads : {1, 3}) {
            omp_set_num_threads(threads);
            PointData cloud;
            cloud.request_points();
            cloud.request_normals();
            cloud.resize(std::size_t(kW) * kH);
            VSARegionGraph graph;
            // The nodes get no points: edges have to follow from the labels in the cloud alone,
            // which is why those are written directly below.
            for (int r = 0; r < kNodes; ++r) graph.add_node(std::make_shared<VSASplatRegion>(&cloud));
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    (*cloud.points())[std::size_t(y) * kW + x] = Vec3f(float(x), float(y), 0.0f);
                    (*cloud.normals())[std::size_t(y) * kW + x] = Vec3f(0, 0, 1);
                }
            // Stale edges that must vanish along with their entries in the nodes' sets. In the
            // stripes case no point carries label 699, so a leftover there would show at once.
            graph.add_edge(VSASplatEdge(3, 1, 9));
            graph.add_edge(VSASplatEdge(kNodes - 1, 0, 2));
            cloud.request_labels();
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) (*cloud.labels())[std::size_t(y) * kW + x] = c.label(x, y);
            const Params params = VSATest::params(8, 1.5);
            VSASplatDataInterface data(&cloud);
            VSATest::init_neighbours(data, params);
            const auto expected = plain_edges(data, kNodes);
            // Guards against a comparison of two nearly empty lists, which would pass without
            // proving much.
            ASSERT_GT(expected.size(), 100u) << c.name;

            VarShapeApprox vsa(&data, &graph, &params, 0, nullptr, false);
            vsa.update_region_edges();
            // Fatal, because the loop below indexes graph.edges by the expected positions.
            ASSERT_EQ(graph.edges.size(), expected.size()) << c.name << " " << threads;
            // Rebuilds each node's expected edge set from edge positions; both ends of an edge
            // must list it.
            std::vector<std::set<std::uint64_t>> sets(kNodes);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const auto& [a, b, count] = expected[i];
                const VSASplatEdge& e = graph.edges[i];
                EXPECT_EQ(e.first(), a) << c.name << " " << i;
                EXPECT_EQ(e.second(), b) << c.name << " " << i;
                EXPECT_EQ(e.count, count) << c.name << " " << i;
                EXPECT_FALSE(e.deleted);
                sets[a].insert(i);
                sets[b].insert(i);
            }
            // Covers nodes without any edge too: their sets must be empty.
            for (int r = 0; r < kNodes; ++r) EXPECT_EQ(graph.nodes[r]->edges, sets[r]) << c.name << " " << r;
        }
    omp_set_num_threads(before);
}

}  // namespace
}  // namespace Xol

#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"

#include "PoissonKit/tests/KitTestTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <tuple>
#include <vector>

using namespace Xol::prkit;

namespace {

using kittest::pt;

// A tree with one sample of weight w at p in its leaf at `depth`.
struct OneSample
{
    FEMTree tree;
    std::vector<NodeAndPointSample<float>> samples;

    OneSample(const Point<float, 3>& p, float w, int depth)
    {
        FEMTreeNode* node = node_at_depth(tree, tree.spaceRoot(), p, depth, true);
        NodeAndPointSample<float> s;
        s.node = node;
        s.sample.data = p * w;
        s.sample.weight = w;
        samples.push_back(s);
    }
};

// Sum of a field's entries per depth of their nodes.
template <class T>
std::map<int, T> sums_per_depth(const FEMTree& tree, const SparseNodeData<T>& field)
{
    std::map<int, T> sums;
    tree.for_each_node([&](const FEMTreeNode& node) {
        if (const T* v = field(node))
            sums[tree.depth(node)] += *v;
    });
    return sums;
}

// The unit normal of a vector and the bias ln(length) · confidenceBias / ln 4.
struct NormalAndBias
{
    float confidenceBias = 0.f;
    bool operator()(const Point<float, 3>& n, Point<float, 3>& out, float& bias) const
    {
        const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (l == 0.f)
            return false;
        out = n / l;
        bias = float(double(std::log(l) * confidenceBias) / std::log(4.0));
        return true;
    }
};

// The weight sample_depth_and_weight() gives at `depth`: the area of a node's face there, where
// a surface has samplesPerNode samples per node (samplesPerNode times a sample's own area).
double surface_area_at(double depth, float)
{
    return std::pow(4.0, -depth);
}

}  // namespace

TEST(DensityEstimator, SplatOfOneSampleSumsToItsWeightAtEveryDepth)
{
    // Inside, and next to the corner where neighbours outside the cube fold back in.
    for (const Point<float, 3>& p : {pt(0.3f, 0.6f, 0.45f), pt(0.01f, 0.99f, 0.5f), pt(0.f, 0.f, 1.f)})
    {
        OneSample s(p, 2.5f, 5);
        const auto density = SetDensityEstimator(s.tree, s.samples, 3, 1.5f);
        EXPECT_EQ(density->kernel_depth(), 3);
        const auto sums = sums_per_depth(s.tree, density->values());
        ASSERT_EQ(sums.size(), 4u);
        for (const auto& [depth, sum] : sums)
            EXPECT_NEAR(sum, 2.5f, 1e-5f) << "depth " << depth << " p " << p[0];
    }
}

TEST(DensityEstimator, KernelDepthIsClampedToTheTree)
{
    OneSample s(pt(0.5f, 0.5f, 0.5f), 1.f, 3);
    EXPECT_EQ(SetDensityEstimator(s.tree, s.samples, 9, 1.5f)->kernel_depth(), 3);
    EXPECT_EQ(SetDensityEstimator(s.tree, s.samples, -2, 1.5f)->kernel_depth(), 0);
}

TEST(DensityEstimator, DenseSamplesGiveAFinerDepth)
{
    // 16 times the samples at one spot (enough to read one per node) read two depths finer.
    double depths[2];
    for (int k = 0; k < 2; ++k)
    {
        OneSample s(pt(0.4f, 0.4f, 0.4f), k == 0 ? 100.f : 1600.f, 6);
        const auto density = SetDensityEstimator(s.tree, s.samples, 4, 1.f);
        NeighborKey key;
        double weight = 0.0;
        density->sample_depth_and_weight(s.tree, *s.samples[0].node, pt(0.4f, 0.4f, 0.4f), key, depths[k], weight);
        EXPECT_NEAR(weight, surface_area_at(depths[k], 1.f), 1e-12);
    }
    EXPECT_NEAR(depths[1] - depths[0], 2.0, 1e-9);
}

TEST(DensityEstimator, SurfaceReadsItsSamplesPerNodeAndEachSampleWeighsTheAreaItStandsFor)
{
    // 40,000 points spread evenly over a square of side 0.5 (area 1/4), one per finest node of
    // depth 9: each point in the square's middle stands for 1/160,000 of area, and weighs
    // 1.5 times that (the face of a node that holds 1.5 samples). At the
    // kernel depth 6 the square has 39 samples per node, so with 1.5 samples per node its
    // samples lie at depth 6 + log4(39 / 1.5), about 8.35: the depth where the surface has 1.5
    // samples per node (a density that counts one sample at a cell's centre as one per node reads
    // 2.6 times as many and puts them near 9, deeper than the samples support). Table: planes
    // across an axis (at the middle and near the side of a kernel cell) and a slanted one.
    struct PlaneCase
    {
        const char* name;
        float offset;  // of the plane along its normal axis
        bool slanted;
    };
    for (const PlaneCase& c : {PlaneCase{"mid-cell", 0.4f + 1.f / 64.f, false}, PlaneCase{"cell side", 0.375f + 0.001f, false},
                               PlaneCase{"slanted", 0.4f, true}})
    {
        SCOPED_TRACE(c.name);
        FEMTree tree;
        std::vector<NodeAndPointSample<float>> samples;
        std::vector<Point<float, 3>> positions;
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> u(0.f, 1.f);
        const int side = 200;
        // On the slanted plane the square is spread by 1/cos of its tilt along x.
        const float tilt = c.slanted ? 0.5f : 0.f;
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
            {
                const float a = (float(i) + u(rng)) / float(side), b = (float(j) + u(rng)) / float(side);
                const float x = 0.25f + 0.5f * a / std::sqrt(1.f + tilt * tilt);
                const Point<float, 3> p = pt(x, 0.25f + 0.5f * b, c.offset + tilt * (x - 0.25f));
                NodeAndPointSample<float> s;
                s.node = node_at_depth(tree, tree.spaceRoot(), p, 9, true);
                s.sample.data = p;
                s.sample.weight = 1.f;
                samples.push_back(s);
                positions.push_back(p);
            }
        const auto density = SetDensityEstimator(tree, samples, 6, 1.5f);
        NeighborKey key;
        double sum = 0.0, depthSum = 0.0;
        int counted = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
        {
            const Point<float, 3>& p = positions[i];
            if (std::fabs(p[1] - 0.5f) > 0.1f || std::fabs(p[0] - (0.25f + 0.25f / std::sqrt(1.f + tilt * tilt))) > 0.1f)
                continue;
            double depth = 0.0, weight = 0.0;
            density->sample_depth_and_weight(tree, *samples[i].node, p, key, depth, weight);
            sum += weight;
            depthSum += depth;
            ++counted;
        }
        ASSERT_GT(counted, 1000);
        EXPECT_NEAR(sum / counted * double(side * side), 1.5 * 0.25, 1.5 * 0.25 * 0.1);
        const double perNode = double(side * side) / 0.25 / 4096.0;
        EXPECT_NEAR(depthSum / counted, 6.0 + std::log(perNode / 1.5) / std::log(4.0), 0.1);
    }
}

TEST(DensityEstimator, SphereKeepsItsFinestNodesInTheSystemWhereItsSamplesSupportThem)
{
    // Points on a sphere of radius 0.3 (18,500 nodes of depth 7 along it) in a tree of depth 7
    // with the kernel depth 5 and 1.5 samples per node. 56,000 points, 3 per node of depth 7:
    // their normals reach depth 7 and finalisation keeps every sample's finest node active.
    // 3,000 points, about one per two nodes of depth 6: the field stops at depth 6 and depth 7 is
    // left to ghosts, so the surface is not cut finer than its samples.
    struct SphereCase
    {
        int points;
        bool finestActive;
    };
    for (const SphereCase c : {SphereCase{56000, true}, SphereCase{3000, false}})
    {
        SCOPED_TRACE(c.points);
        FEMTree tree;
        std::vector<NodeAndPointSample<float>> samples;
        std::vector<Point<float, 3>> normals;
        std::map<const FEMTreeNode*, std::size_t> entry;
        std::mt19937 rng(7);
        std::normal_distribution<float> g;
        for (int i = 0; i < c.points; ++i)
        {
            Point<float, 3> n = pt(g(rng), g(rng), g(rng));
            n /= std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            const Point<float, 3> p = pt(0.5f + 0.3f * n[0], 0.5f + 0.3f * n[1], 0.5f + 0.3f * n[2]);
            FEMTreeNode* node = node_at_depth(tree, tree.spaceRoot(), p, 7, true);
            const auto [it, added] = entry.emplace(node, samples.size());
            if (!added)
            {
                samples[it->second].sample.data += p;
                samples[it->second].sample.weight += 1.f;
                normals[it->second] += n;
                continue;
            }
            NodeAndPointSample<float> s;
            s.node = node;
            s.sample.data = p;
            s.sample.weight = 1.f;
            samples.push_back(s);
            normals.push_back(n);
        }
        tree.reset_indices();
        const auto density = SetDensityEstimator(tree, samples, 5, 1.5f);
        float measure = 0.f;
        const auto field = SetInterpolatedDataField(tree, samples, normals, *density, 2, 7, 0.f, measure, NormalAndBias{});
        std::size_t finest = 0;
        tree.for_each_node([&](const FEMTreeNode& n) { finest += tree.depth(n) == 7 && field(n) != nullptr; });
        if (c.finestActive)
            EXPECT_GT(finest, samples.size());
        else
            EXPECT_EQ(finest, 0u);
        FinalizeForMultigrid(tree, 2, 3, [&](const FEMTreeNode& n) {
            const Point<float, 3>* v = field(n);
            return v && !((*v)[0] == 0.f && (*v)[1] == 0.f && (*v)[2] == 0.f);
        });
        std::size_t ghosts = 0;
        for (const NodeAndPointSample<float>& s : samples)
            ghosts += is_ghost(*s.node);
        EXPECT_EQ(ghosts, c.finestActive ? 0u : samples.size());
    }
}

namespace {

struct NormalCase
{
    const char* name;
    float confidenceBias;
    float cutOffAboveDepth;  // the cut-off relative to the density depth (none when huge)
    int minDepth;
    int maxDepth;
};

}  // namespace

TEST(DensityEstimator, NormalFieldSplatBiasAndCutOff)
{
    const Point<float, 3> p = pt(0.37f, 0.52f, 0.61f);
    const float w = 3.f;
    const NormalCase cases[] = {
        {"plain", 0.f, -100.f, 0, 8},
        {"bias 0.5 from length 2", 1.f, -100.f, 0, 8},
        {"cut off", 0.f, 0.25f, 0, 8},
        {"clamped to min depth", 0.f, -100.f, 7, 8},
        {"clamped to max depth", 1.f, -100.f, 0, 1},
    };
    for (const NormalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        OneSample s(p, w, 5);
        const std::vector<Point<float, 3>> attributes{pt(0.f, 2.f * w, 0.f)};  // weight-scaled, length 2
        const auto density = SetDensityEstimator(s.tree, s.samples, 4, 1.f);
        NeighborKey key;
        double depth = 0.0, weight = 0.0;
        density->sample_depth_and_weight(s.tree, *s.samples[0].node, p, key, depth, weight);
        float measure = -1.f;
        const auto field = SetInterpolatedDataField(s.tree, s.samples, attributes, *density, c.minDepth, c.maxDepth,
                                                    float(depth) + c.cutOffAboveDepth, measure,
                                                    NormalAndBias{c.confidenceBias});
        const double bias = c.confidenceBias > 0.f ? 0.5 : 0.0;
        const auto sums = sums_per_depth(s.tree, field);
        if (c.cutOffAboveDepth > 0.f)
        {
            EXPECT_EQ(field.size(), 0u);
            EXPECT_EQ(measure, 0.f);
            continue;
        }
        EXPECT_NEAR(measure, weight, 1e-6 * weight);
        // The whole splat is weight × unit normal.
        Point<float, 3> total{};
        for (const auto& [d, v] : sums)
            total += v;
        EXPECT_NEAR(total[0], 0.f, 1e-5f);
        EXPECT_NEAR(total[1], w, 1e-5f);
        EXPECT_NEAR(total[2], 0.f, 1e-5f);
        const double biased = depth + bias;
        int top = int(std::ceil(biased));
        double fine = 1.0 - (top - biased);
        if (top <= c.minDepth)
            top = c.minDepth, fine = 1.0;
        else if (top > c.maxDepth)
            top = c.maxDepth, fine = 1.0;
        ASSERT_TRUE(sums.count(top));
        EXPECT_NEAR(sums.at(top)[1], w * fine, 1e-5);
        EXPECT_EQ(sums.size(), fine < 1.0 ? 2u : 1u);
    }
}

TEST(DensityEstimator, ZeroNormalReachesNeitherFieldNorMeasure)
{
    OneSample s(pt(0.5f, 0.5f, 0.5f), 1.f, 4);
    const auto density = SetDensityEstimator(s.tree, s.samples, 3, 1.f);
    const std::vector<Point<float, 3>> attributes{pt(0.f, 0.f, 0.f)};
    float measure = -1.f;
    const auto field = SetInterpolatedDataField(s.tree, s.samples, attributes, *density, 0, 4, 0.f, measure, NormalAndBias{});
    EXPECT_EQ(field.size(), 0u);
    EXPECT_EQ(measure, 0.f);
}

// Nodes marked from several lists come back in the order of their indices (each list placed
// on the pool), and the slab tasks cover every column of every depth once: coarsest depth first
// without counts of the work, by the work with them.
TEST(DensityEstimator, MarkedNodesInIndexOrderAndSlabTasksCoarsestFirst)
{
    FEMTree tree;
    kittest::refine_completely(tree, tree.spaceRoot(), 3);
    tree.reset_indices();
    std::vector<const FEMTreeNode*> all;
    tree.for_each_node([&](const FEMTreeNode& n) { all.push_back(&n); });
    std::mt19937 rng(5);
    ThreadPool::init(ThreadPool::ParallelType::ThreadPool, 3);
    std::vector<MappedVector<const FEMTreeNode*>> found(4);
    MarkedNodes marked(all.size());
    std::vector<const FEMTreeNode*> expected;
    for (std::size_t k = 0; k < 3 * all.size(); ++k)
    {
        const FEMTreeNode* n = all[rng() % all.size()];
        if (marked.mark(std::size_t(n->nodeIndex)))
        {
            found[rng() % found.size()].push_back(n);
            expected.push_back(n);
        }
    }
    marked.count();
    std::sort(expected.begin(), expected.end(),
              [](const FEMTreeNode* a, const FEMTreeNode* b) { return a->nodeIndex < b->nodeIndex; });
    EXPECT_EQ(marked.marked(), expected.size());
    EXPECT_EQ(marked_nodes_in_index_order(found, marked), expected);
    ThreadPool::terminate();

    const std::vector<SlabTask> tasks = slab_tasks(-1, 4, 6);
    std::map<int, std::int64_t> covered;  // per depth: the end of the columns covered so far
    int previous = -2;
    for (const SlabTask& t : tasks)
    {
        EXPECT_GE(t.depth, previous);
        previous = t.depth;
        EXPECT_EQ(t.lo, covered[t.depth]) << t.depth;
        EXPECT_LT(t.lo, t.hi);
        covered[t.depth] = t.hi;
    }
    ASSERT_EQ(covered.size(), 6u);
    for (const auto& [depth, end] : covered)
        EXPECT_GE(end, (std::int64_t(1) << std::max(depth, 0)) + 1) << depth;

    // With the work per column: slabs of about equal work, the most work first (ties in the
    // order of depth and x), each at least a column wide.
    const std::vector<std::vector<std::size_t>> work = {{0, 0, 10, 10, 0}, {1, 1, 1, 1, 1, 1, 30, 30, 30}};
    const std::int64_t end = std::int64_t(1) << 62;
    const std::vector<std::tuple<int, std::int64_t, std::int64_t>> balanced = {
        {3, 0, 7}, {3, 7, 8}, {3, 8, end}, {2, 0, 3}, {2, 3, 4}, {2, 4, end}};
    std::vector<std::tuple<int, std::int64_t, std::int64_t>> got;
    for (const SlabTask& t : slab_tasks(2, 3, 3, work))
        got.emplace_back(t.depth, t.lo, t.hi);
    EXPECT_EQ(got, balanced);
    // Work in the last columns only: the slabs before them stay a column wide.
    got.clear();
    for (const SlabTask& t : slab_tasks(2, 2, 3, {{0, 0, 0, 0, 5}}))
        got.emplace_back(t.depth, t.lo, t.hi);
    EXPECT_EQ(got, (std::vector<std::tuple<int, std::int64_t, std::int64_t>>{{2, 4, end}, {2, 0, 3}, {2, 3, 4}}));
}

// Nodes found or created for samples, on the pool and then in sample order, give the nodes and
// the tree (node indices, so the order of creation, included) of one loop over the samples; and
// misses_neighbors tells whether growing a node's neighbours creates a node.
TEST(DensityEstimator, NodesAtDepthsAndMissingNeighborsMatchTheSerialGrowth)
{
    const auto build = [](FEMTree& tree, std::vector<NodeAndPointSample<float>>& samples) {
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> u(0.f, 1.f);
        for (int i = 0; i < 3000; ++i)
        {
            // Half on a plane, half anywhere; some without a node.
            const Point<float, 3> p = pt(u(rng), u(rng), i % 2 ? 0.4f : u(rng));
            NodeAndPointSample<float> s;
            s.node = i % 7 == 3 ? nullptr : node_at_depth(tree, tree.spaceRoot(), p, 3, true);
            s.sample.data = p;
            s.sample.weight = 1.f;
            samples.push_back(s);
        }
        tree.reset_indices();
    };
    const auto depth_of = [](std::size_t i) { return int(2 + i % 5); };
    const auto nodes_of = [](const FEMTree& tree) {
        std::vector<std::pair<std::array<int, 4>, node_index_type>> nodes;
        tree.for_each_node([&](const FEMTreeNode& n) {
            nodes.push_back({{tree.depth(n), n.offset[0], n.offset[1], n.offset[2]}, n.nodeIndex});
        });
        return nodes;
    };
    FEMTree serialTree, pooledTree;
    std::vector<NodeAndPointSample<float>> serialSamples, pooledSamples;
    build(serialTree, serialSamples);
    build(pooledTree, pooledSamples);
    std::vector<FEMTreeNode*> serial(serialSamples.size(), nullptr), pooled(pooledSamples.size(), nullptr);
    for (std::size_t i = 0; i < serialSamples.size(); ++i)
        if (serialSamples[i].node)
            serial[i] = node_at_depth(serialTree, *serialSamples[i].node, serialSamples[i].sample.data, depth_of(i), true);
    ThreadPool::init(ThreadPool::ParallelType::ThreadPool, 4);
    nodes_at_depths(pooledTree, pooledSamples.size(), [&](std::size_t i, FEMTreeNode*& from, Point<float, 3>& p, int& depth) {
        if (!pooledSamples[i].node)
            return false;
        from = pooledSamples[i].node;
        p = pooledSamples[i].sample.data;
        depth = depth_of(i);
        return true;
    }, pooled);
    ThreadPool::terminate();
    EXPECT_EQ(nodes_of(pooledTree), nodes_of(serialTree));
    for (std::size_t i = 0; i < serial.size(); ++i)
    {
        ASSERT_EQ(pooled[i] == nullptr, serial[i] == nullptr) << i;
        if (serial[i])
            EXPECT_EQ(pooled[i]->nodeIndex, serial[i]->nodeIndex) << i;
    }

    std::vector<FEMTreeNode*> all;
    serialTree.for_each_node([&](FEMTreeNode& n) { all.push_back(&n); });
    NeighborKey probe, grower;
    std::size_t growing = 0, still = 0;
    for (FEMTreeNode* n : all)
    {
        const bool misses = misses_neighbors(*n, probe);
        const node_index_type before = serialTree.node_count();
        grower.get_grown_neighbors(*n, serialTree);
        probe.clear();
        const bool grew = serialTree.node_count() != before;
        EXPECT_EQ(misses, grew) << "depth " << serialTree.depth(*n);
        (grew ? growing : still) += 1;
    }
    EXPECT_GT(growing, 10u);
    EXPECT_GT(still, 10u);
}

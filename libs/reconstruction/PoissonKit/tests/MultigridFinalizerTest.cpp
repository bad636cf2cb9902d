#include "PoissonKit/DensityEstimator.h"
#include "PoissonKit/FEMConstraints.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/MultigridFinalizer.h"
#include "PoissonKit/PoissonError.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/Timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>
#include <vector>

using namespace Xol::prkit;

namespace {

using NodeKey = std::tuple<int, std::uint32_t, std::uint32_t, std::uint32_t>;

NodeKey key_of(const FEMTree& tree, const FEMTreeNode& n)
{
    return {tree.depth(n), n.offset[0], n.offset[1], n.offset[2]};
}

// A sphere's samples at depth 6 with outward normals, splatted into a normal field.
struct SphereField
{
    FEMTree tree;
    std::vector<NodeAndPointSample<float>> samples;
    std::vector<Point<float, 3>> normals;
    std::unique_ptr<DensityEstimator> density;
    SparseNodeData<Point<float, 3>> field;

    // sparse: only the paths down to a few points at depth 7, whose leaves have the data (no
    // splats, so the grading has to make their neighbours).
    explicit SphereField(bool padded = false, bool sparse = false) : tree(FEMTree::kDefaultBlockSize, padded)
    {
        if (sparse)
        {
            for (const Point<float, 3>& p : {Point<float, 3>{{0.3f, 0.3f, 0.3f}}, Point<float, 3>{{0.71f, 0.2f, 0.45f}},
                                             Point<float, 3>{{0.52f, 0.9f, 0.1f}}})
                sparseData.push_back(node_at_depth(tree, tree.spaceRoot(), p, 7, true));
            tree.reset_indices();
            return;
        }
        std::mt19937 rng(7);
        std::normal_distribution<float> g;
        for (int i = 0; i < 400; ++i)
        {
            Point<float, 3> n{};
            n[0] = g(rng), n[1] = g(rng), n[2] = g(rng);
            n /= std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            Point<float, 3> p{};
            for (int d = 0; d < 3; ++d)
                p[d] = 0.5f + 0.3f * n[d];
            NodeAndPointSample<float> s;
            s.node = node_at_depth(tree, tree.spaceRoot(), p, 6, true);
            s.sample.data = p;
            s.sample.weight = 1.f;
            samples.push_back(s);
            normals.push_back(n);
        }
        tree.reset_indices();
        density = SetDensityEstimator(tree, samples, 4, 1.5f);
        float measure = 0.f;
        field = SetInterpolatedDataField(tree, samples, normals, *density, 2, 6, 0.f, measure,
                                         [](const Point<float, 3>& n, Point<float, 3>& out, float& bias) {
                                             out = n;
                                             bias = 0.f;
                                             return true;
                                         });
    }

    std::vector<const FEMTreeNode*> sparseData;

    bool has_data(const FEMTreeNode& n) const
    {
        if (!sparseData.empty())
            return std::find(sparseData.begin(), sparseData.end(), &n) != sparseData.end();
        const Point<float, 3>* v = field(n);
        return v && !((*v)[0] == 0.f && (*v)[1] == 0.f && (*v)[2] == 0.f);
    }
};

}  // namespace

TEST(MultigridFinalizer, BaseDepthAboveFullDepthIsAnError)
{
    Messages::set_report_sink([](std::string_view) {});
    FEMTree tree;
    EXPECT_THROW(FinalizeForMultigrid(tree, 4, 3, [](const FEMTreeNode&) { return false; }), Xol::PoissonError);
    Messages::set_report_sink(nullptr);
}

TEST(MultigridFinalizer, SupportsCompleteTreeGhostsAndCarriedData)
{
    SphereField s;
    const int fullDepth = 3;
    // The data by cell before, and a density checksum.
    std::map<NodeKey, Point<float, 3>> before;
    std::map<NodeKey, float> densityBefore;
    s.tree.for_each_node([&](const FEMTreeNode& n) {
        if (const Point<float, 3>* v = s.field(n))
            before[key_of(s.tree, n)] = *v;
        if (const float* v = s.density->values()(n))
            densityBefore[key_of(s.tree, n)] = *v;
    });
    std::vector<NodeKey> dataNodes;
    s.tree.for_each_node([&](const FEMTreeNode& n) {
        if (s.has_data(n))
            dataNodes.push_back(key_of(s.tree, n));
    });
    ASSERT_FALSE(dataNodes.empty());

    const MultigridFinalization f =
        FinalizeForMultigrid(s.tree, 2, fullDepth, [&](const FEMTreeNode& n) { return s.has_data(n); });
    s.field.remap(f.newIndex, std::size_t(f.nodeCount));
    s.density->values().remap(f.newIndex, std::size_t(f.nodeCount));

    // Carried data unchanged, found through the new indices.
    std::map<NodeKey, const FEMTreeNode*> byKey;
    s.tree.for_each_node([&](const FEMTreeNode& n) { byKey[key_of(s.tree, n)] = &n; });
    std::size_t entries = 0;
    s.tree.for_each_node([&](const FEMTreeNode& n) {
        if (const Point<float, 3>* v = s.field(n))
        {
            ++entries;
            ASSERT_TRUE(before.count(key_of(s.tree, n)));
            EXPECT_EQ(*v, before.at(key_of(s.tree, n)));
        }
        if (const float* v = s.density->values()(n))
            EXPECT_EQ(*v, densityBefore.at(key_of(s.tree, n)));
    });
    EXPECT_EQ(entries, before.size());

    // Complete to the full depth.
    std::size_t shallow = 0;
    s.tree.for_each_node([&](const FEMTreeNode& n) { shallow += s.tree.depth(n) <= fullDepth && !is_ghost(n); });
    EXPECT_EQ(shallow, std::size_t(1 + 8 + 64 + 512));

    // Every data node is active, and the tree is graded: around the grandparent of every active
    // node, the 3 x 3 x 3 nodes inside the cube exist, are active and have active children.
    for (const NodeKey& k : dataNodes)
        ASSERT_FALSE(is_ghost(*byKey.at(k)));
    std::size_t graded = 0;
    for (const auto& [k, node] : byKey)
    {
        const auto [d, x, y, z] = k;
        if (d < 2 || is_ghost(*node))
            continue;
        const int gd = d - 2;
        const std::int64_t cells = std::int64_t(1) << gd;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                {
                    const std::int64_t o[3] = {std::int64_t(x >> 2) + dx, std::int64_t(y >> 2) + dy,
                                               std::int64_t(z >> 2) + dz};
                    if (o[0] < 0 || o[1] < 0 || o[2] < 0 || o[0] >= cells || o[1] >= cells || o[2] >= cells)
                        continue;
                    const auto it = byKey.find(NodeKey{gd, std::uint32_t(o[0]), std::uint32_t(o[1]), std::uint32_t(o[2])});
                    ASSERT_NE(it, byKey.end());
                    EXPECT_FALSE(is_ghost(*it->second));
                    ASSERT_NE(it->second->children, nullptr);
                    EXPECT_FALSE(is_ghost(it->second->children[0]));
                    ++graded;
                }
    }
    EXPECT_GT(graded, 0u);

    // Depth-first indices from 0; statistics add up.
    node_index_type expected = 0;
    s.tree.for_each_node([&](const FEMTreeNode& n) { EXPECT_EQ(n.nodeIndex, expected++); });
    EXPECT_EQ(expected, f.nodeCount);
    const NodeStatistics st = node_statistics(s.tree);
    EXPECT_EQ(st.nodes, std::size_t(f.nodeCount));
    EXPECT_EQ(st.activeNodes + st.ghostNodes, st.nodes);
    EXPECT_GT(st.ghostNodes, 0u);
    EXPECT_GT(st.leaves, 0u);
}

// A sparse table carried across a renumbering: entries keep their order, links follow their
// nodes, dropped nodes lose theirs, and a table that links one entry to two nodes keeps both.
// The finalisation walks the subtrees below a split level on the pool: the tree, its flags and
// the renumbering must be those of the serial walk, for full depths above, at and below that
// level; no node with data, nor an ancestor of one, may be a ghost, and around the grandparent
// of every active node the nodes have active children.
TEST(MultigridFinalizer, PoolGivesTheSerialTreeFlagsAndNumbering)
{
    struct Result
    {
        std::vector<std::tuple<NodeKey, std::uint8_t, node_index_type>> nodes;  // depth first
        std::vector<node_index_type> newIndex;
        node_index_type nodeCount = 0;
        std::size_t ghosts = 0;
        // Nodes with data, or an ancestor of one, flagged as ghosts.
        std::size_t ghostsOverData = 0;
        // Active nodes of depth 2 and finer with a node in the cube around their grandparent
        // that has no active children.
        std::size_t ungraded = 0;
    };
    // finestOnly: only the field's nodes of its finest depth count, so that whether a node is
    // needed comes from nodes several depths below it.
    const auto finalize = [](unsigned threads, int fullDepth, bool finestOnly, bool padded, bool sparse) {
        SphereField s(padded, sparse);
        ThreadPool::init(ThreadPool::ParallelType::ThreadPool, threads);
        int finest = 0;
        s.tree.for_each_node([&](const FEMTreeNode& n) {
            if (s.has_data(n))
                finest = std::max(finest, s.tree.depth(n));
        });
        const auto counts = [&](const FEMTreeNode& n) {
            return s.has_data(n) && (!finestOnly || s.tree.depth(n) == finest);
        };
        std::vector<const FEMTreeNode*> withData;
        s.tree.for_each_node([&](const FEMTreeNode& n) {
            if (counts(n))
                withData.push_back(&n);
        });
        const MultigridFinalization f = FinalizeForMultigrid(s.tree, 0, fullDepth, counts);
        ThreadPool::terminate();
        Result r;
        s.tree.for_each_node([&](const FEMTreeNode& n) { r.ghosts += is_ghost(n); });
        for (const FEMTreeNode* n : withData)
            for (const FEMTreeNode* m = n; m; m = m->parent)
                r.ghostsOverData += is_ghost(*m);
        NeighborKey key;
        s.tree.for_each_node([&](const FEMTreeNode& m) {
            if (is_ghost(m) || s.tree.depth(m) < 2)
                return;
            const FEMTreeNode& g = *m.parent->parent;
            const Neighbors& around = key.get_neighbors(g);
            const int cells = 1 << s.tree.depth(g);
            for (int x = 0; x < 3; ++x)
                for (int y = 0; y < 3; ++y)
                    for (int z = 0; z < 3; ++z)
                    {
                        const int o[3] = {g.offset[0] + x - 1, g.offset[1] + y - 1, g.offset[2] + z - 1};
                        if (o[0] < 0 || o[1] < 0 || o[2] < 0 || o[0] >= cells || o[1] >= cells || o[2] >= cells)
                            continue;
                        const FEMTreeNode* q = around.n[x][y][z];
                        r.ungraded += !q || !q->children || is_ghost(q->children[0]);
                    }
        });
        s.tree.for_each_node(
            [&](const FEMTreeNode& n) { r.nodes.emplace_back(key_of(s.tree, n), n.flags, n.nodeIndex); });
        r.newIndex = f.newIndex;
        r.nodeCount = f.nodeCount;
        return r;
    };
    for (const bool sparse : {false, true})
        for (const bool padded : {false, true})
            for (const bool finestOnly : {false, true})
                for (const int fullDepth : {0, 1, 2, 3, 5})
                {
                    SCOPED_TRACE(testing::Message() << "full depth " << fullDepth << (finestOnly ? ", finest data" : "")
                                                    << (padded ? ", padded" : "") << (sparse ? ", sparse" : ""));
                    const Result serial = finalize(1, fullDepth, finestOnly, padded, sparse);
                    const Result pooled = finalize(4, fullDepth, finestOnly, padded, sparse);
                    if (!sparse)
                        EXPECT_GT(serial.ghosts, 0u);
                    EXPECT_EQ(serial.ghostsOverData, 0u);
                    EXPECT_EQ(serial.ungraded, 0u);
                    EXPECT_EQ(pooled.nodeCount, serial.nodeCount);
                    EXPECT_TRUE(pooled.nodes == serial.nodes);
                    EXPECT_EQ(pooled.newIndex, serial.newIndex);
                }
}

TEST(MultigridFinalizer, SparseDataFollowsTheRenumbering)
{
    struct Case
    {
        const char* name;
        std::vector<node_index_type> indices;
        std::size_t entries;
        std::vector<node_index_type> newIndex;
        std::size_t newCount;
        std::vector<node_index_type> expected;
    };
    const Case cases[] = {
        {"permuted and grown", {-1, 0, 1, -1}, 2, {3, 0, 1, 2}, 6, {0, 1, -1, -1, -1, -1}},
        {"reversed", {2, 0, 1}, 3, {2, 1, 0}, 3, {1, 0, 2}},
        {"a dropped node", {-1, 0, 1, -1}, 2, {3, -1, 1, 2}, 5, {-1, 1, -1, -1, -1}},
        {"a table shorter than the old tree", {1, 0}, 2, {4, 2, 0, 1, 3}, 5, {-1, -1, 0, -1, 1}},
        {"one entry on two nodes", {0, 0, -1}, 1, {2, 0, 1}, 3, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SparseNodeData<float> data;
        NodeVector<float> values(c.entries);
        for (std::size_t e = 0; e < c.entries; ++e)
            values[e] = float(e) + 0.5f;
        data.assign(NodeVector<node_index_type>(c.indices.begin(), c.indices.end()), std::move(values));
        data.remap(c.newIndex, c.newCount);
        EXPECT_EQ(std::vector<node_index_type>(data.indices().begin(), data.indices().end()), c.expected);
        ASSERT_EQ(data.size(), c.entries);
        for (std::size_t e = 0; e < c.entries; ++e)
            EXPECT_EQ(data[e], float(e) + 0.5f);
    }
}

TEST(FEMConstraints, GradientConstraintsOfAClosedFieldSumToZeroOverACompleteDepth)
{
    struct Case
    {
        int test;
        int field;
    };
    // The Neumann degree-2 basis is a partition of unity on the nodes of a depth. (The free bases
    // and the degree-1 Neumann basis have functions centred at 1 or outside the cube, which need
    // nodes outside the unit cube.)
    for (const Case c : {Case{8, 7}})
    {
        SCOPED_TRACE(c.test);
        SphereField s;
        const MultigridFinalization f =
            FinalizeForMultigrid(s.tree, 2, 3, [&](const FEMTreeNode& n) { return s.has_data(n); });
        s.field.remap(f.newIndex, std::size_t(f.nodeCount));
        DenseNodeData<float> constraints(std::size_t(f.nodeCount));
        AddFEMConstraints(s.tree, c.test, c.field, s.field, constraints, 3);
        for (int depth = 0; depth <= 3; ++depth)
        {
            double sum = 0.0, magnitude = 0.0;
            s.tree.for_each_node([&](const FEMTreeNode& n) {
                if (s.tree.depth(n) == depth)
                {
                    sum += constraints[std::size_t(n.nodeIndex)];
                    magnitude += std::fabs(constraints[std::size_t(n.nodeIndex)]);
                }
            });
            // At depth 0 the only function is the constant: every constraint is (nearly) 0.
            if (depth > 0)
                EXPECT_GT(magnitude, 1e-3) << depth;
            EXPECT_LE(std::fabs(sum), 1e-5 * magnitude + 1e-12) << depth;
        }
    }
}

TEST(FEMConstraints, CrossDepthIntegralMatchesTheSameDepthTable)
{
    // Across one depth against the parent-child table, and at one depth against the same-depth
    // table, for the value-derivative kinds the constraints use.
    for (const auto [sa, sb] : {std::pair{5, 7}, std::pair{8, 7}, std::pair{3, 6}})
    {
        const BSplineIntegrals& t = BSplineIntegrals::get(sa, sb);
        const BSplineBasis& a = BSplineBasis::get(sa);
        const BSplineBasis& b = BSplineBasis::get(sb);
        for (int i = a.begin(3); i < a.end(3); ++i)
            for (int j = b.begin(3); j < b.end(3); ++j)
            {
                EXPECT_NEAR(cross_depth_integral(a, 3, i, true, b, 3, j, false), t.same_depth(3, i, j, 2), 1e-12);
                EXPECT_NEAR(cross_depth_integral(a, 3, i, false, b, 3, j, false), t.same_depth(3, i, j, 0), 1e-12);
            }
        for (int i = a.begin(2); i < a.end(2); ++i)
            for (int j = b.begin(3); j < b.end(3); ++j)
                EXPECT_NEAR(cross_depth_integral(a, 2, i, true, b, 3, j, false), t.parent_child(2, i, j, 2), 1e-12);
    }
}

TEST(MultigridFinalizer, StatisticsAndMemoryLines)
{
    FEMTree tree;
    tree.init_children(tree.spaceRoot());
    tree.init_children(tree.spaceRoot().children[3]);
    tree.spaceRoot().children[3].flags = kGhostFlag;  // its children count as ghosts
    tree.spaceRoot().children[5].flags = kDirichletFlag;
    const NodeStatistics s = node_statistics(tree);
    EXPECT_EQ(node_statistics_line(s),
              "Leaf Nodes / Active Nodes / Ghost Nodes / Dirichlet Supported Nodes: 15 / 8 / 9 / 1\n");
    EXPECT_EQ(s.nodes, 17u);

    MemoryStats::set_readers([]() -> std::uint64_t { return std::uint64_t(512) << 20; }, nullptr);
    EXPECT_EQ(memory_usage_line(), "Memory Usage: 512.000 MB\n");
    MemoryStats::set_readers(nullptr, nullptr);
}

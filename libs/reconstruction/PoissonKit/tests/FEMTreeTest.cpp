#include "PoissonKit/FEMTree.h"
#include "PoissonKit/FEMTreeInitializer.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/XForm.h"
#include "PoissonKit/VertexFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Xol::prkit;

namespace {

// Refines leaves at random down to maxDepth (always the first child, so the tree is deep).
void refine_randomly(FEMTree& tree, int maxDepth, double probability, unsigned seed)
{
    std::mt19937 rng(seed);
    std::bernoulli_distribution refine(probability);
    std::vector<FEMTreeNode*> stack{&tree.spaceRoot()};
    while (!stack.empty())
    {
        FEMTreeNode* node = stack.back();
        stack.pop_back();
        if (tree.depth(*node) >= maxDepth || !(node->level == 0 || node->child_index() == 0 || refine(rng)))
            continue;
        tree.init_children(*node);
        for (int c = 0; c < 8; ++c)
            stack.push_back(node->children + c);
    }
}

// Whether the cell of depth d and offset o holds x: (o, o + 1] / 2^d, and [0, 1] / 2^d at offset 0.
bool cell_holds(int depth, std::uint32_t offset, float x)
{
    const double lo = std::ldexp(double(offset), -depth);
    const double hi = std::ldexp(double(offset) + 1.0, -depth);
    return (double(x) > lo || (offset == 0 && double(x) >= lo)) && double(x) <= hi;
}

using Key = std::array<std::int64_t, 4>;

std::map<Key, const FEMTreeNode*> nodes_by_cell(const FEMTree& tree)
{
    std::map<Key, const FEMTreeNode*> cells;
    tree.for_each_node([&](const FEMTreeNode& n) {
        cells[{tree.depth(n), n.offset[0], n.offset[1], n.offset[2]}] = &n;
    });
    return cells;
}

}  // namespace

TEST(FEMTree, NodesComeFromBlocksAndChildrenAreContiguousWithOffsets)
{
    FEMTree tree;
    EXPECT_EQ(tree.nodeAllocator().block_size(), 4096u);
    EXPECT_EQ(tree.node_count(), 1);
    FEMTreeNode& root = tree.spaceRoot();
    tree.init_children(root);
    FEMTreeNode* c5 = root.children + 5;  // x upper, y lower, z upper
    EXPECT_EQ(c5->parent, &root);
    EXPECT_EQ(tree.depth(*c5), 1);
    EXPECT_EQ(c5->child_index(), 5);
    EXPECT_EQ(c5->offset[0], 1u);
    EXPECT_EQ(c5->offset[1], 0u);
    EXPECT_EQ(c5->offset[2], 1u);
    tree.init_children(*c5);
    EXPECT_EQ(c5->children[3].offset[0], 3u);
    EXPECT_EQ(c5->children[3].offset[1], 1u);
    EXPECT_EQ(c5->children[3].offset[2], 2u);
    // Creation order: children of one node get consecutive indices.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(c5->children[c].nodeIndex, 9 + c);

    // 600 refinements need 1 + 8 * 600 nodes: two blocks, no block per node.
    FEMTree big;
    FEMTreeNode* node = &big.spaceRoot();
    std::vector<FEMTreeNode*> leaves{node};
    for (int i = 0; i < 600; ++i)
    {
        FEMTreeNode* n = leaves[std::size_t(i)];
        big.init_children(*n);
        for (int c = 0; c < 8; ++c)
            leaves.push_back(n->children + c);
    }
    EXPECT_EQ(big.nodeAllocator().allocated(), 1u + 8u * 600u);
    EXPECT_EQ(big.nodeAllocator().block_count(), 2u);
    EXPECT_EQ(big.nodes(), 1u + 8u * 600u);
    EXPECT_EQ(big.leaves(), 1u + 7u * 600u);
}

// The numbering and the depth walk the subtrees below a cut on the pool: the same as one walk,
// for trees that end above, at and below the cut, padded or not.
TEST(FEMTree, ResetIndicesNumbersDepthFirstWithChildrenInOrder)
{
    struct Case
    {
        unsigned threads;
        int depth;
        bool padded;
    };
    for (const Case c : {Case{1, 4, false}, Case{4, 2, false}, Case{4, 4, false}, Case{4, 7, false}, Case{3, 7, true}})
    {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, depth " << c.depth << (c.padded ? ", padded" : ""));
        ThreadPool::init(ThreadPool::ParallelType::ThreadPool, c.threads);
        FEMTree tree(FEMTree::kDefaultBlockSize, c.padded);
        refine_randomly(tree, c.depth, c.depth > 4 ? 0.2 : 0.4, 7);
        const node_index_type count = tree.reset_indices();
        EXPECT_EQ(std::size_t(count), tree.nodes());
        EXPECT_EQ(tree.node_count(), count);

        // Recursive pre-order: a node, then the subtrees of children 0 to 7.
        node_index_type expected = 0;
        std::function<void(const FEMTreeNode&)> visit = [&](const FEMTreeNode& n) {
            EXPECT_EQ(n.nodeIndex, expected);
            ++expected;
            if (n.children)
                for (int k = 0; k < 8; ++k)
                    visit(n.children[k]);
        };
        visit(tree.root());
        EXPECT_EQ(expected, count);
        EXPECT_EQ(tree.max_depth(), c.depth);
        ThreadPool::terminate();
    }
}

TEST(FEMTree, LeafOfAPointMatchesBruteForce)
{
    FEMTree tree;
    refine_randomly(tree, 6, 0.35, 11);
    std::vector<const FEMTreeNode*> leaves;
    tree.for_each_node([&](const FEMTreeNode& n) {
        if (n.is_leaf())
            leaves.push_back(&n);
    });

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::uniform_int_distribution<int> dyadic(0, 64);
    std::vector<Point<float, 3>> points;
    for (int i = 0; i < 3000; ++i)
    {
        Point<float, 3> p;
        for (int d = 0; d < 3; ++d)  // every third coordinate on a cell boundary of depth <= 6
            p[d] = (i + d) % 3 == 0 ? float(dyadic(rng)) / 64.f : unit(rng);
        points.push_back(p);
    }
    points.push_back({{0.f, 0.f, 0.f}});
    points.push_back({{1.f, 1.f, 1.f}});
    points.push_back({{0.5f, 0.5f, 0.5f}});

    for (const auto& p : points)
    {
        const FEMTreeNode* found = nullptr;
        int matches = 0;
        for (const FEMTreeNode* leaf : leaves)
            if (cell_holds(tree.depth(*leaf), leaf->offset[0], p[0]) &&
                cell_holds(tree.depth(*leaf), leaf->offset[1], p[1]) &&
                cell_holds(tree.depth(*leaf), leaf->offset[2], p[2]))
            {
                found = leaf;
                ++matches;
            }
        ASSERT_EQ(matches, 1) << p[0] << " " << p[1] << " " << p[2];
        EXPECT_EQ(tree.leaf(p), found) << p[0] << " " << p[1] << " " << p[2];
    }
    for (const Point<float, 3>& outside : {Point<float, 3>{{-0.01f, 0.5f, 0.5f}}, Point<float, 3>{{0.5f, 1.0001f, 0.5f}},
                                           Point<float, 3>{{0.5f, 0.5f, std::nanf("")}}})
        EXPECT_EQ(tree.leaf(outside), nullptr);
}

TEST(FEMTree, NeighborKeyMatchesBruteForceAndCreatesMissingNeighbors)
{
    FEMTree tree;
    refine_randomly(tree, 5, 0.5, 5);
    const auto cells = nodes_by_cell(tree);
    NeighborKey key;
    std::size_t checked = 0;
    tree.for_each_node([&](const FEMTreeNode& n) {
        const Neighbors& neighbors = key.get_neighbors(n);
        const int d = tree.depth(n);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                {
                    const Key cell{d, std::int64_t(n.offset[0]) + i - 1, std::int64_t(n.offset[1]) + j - 1,
                                   std::int64_t(n.offset[2]) + k - 1};
                    const auto it = cells.find(cell);
                    const FEMTreeNode* expected = it == cells.end() ? nullptr : it->second;
                    ASSERT_EQ(neighbors.n[i][j][k], expected);
                    ++checked;
                }
    });
    EXPECT_EQ(checked, 27 * tree.nodes());

    // The creating form fills every neighbour inside the cube.
    FEMTree sparse;
    FEMTreeNode* node = &sparse.spaceRoot();
    for (int d = 0; d < 4; ++d)
    {
        sparse.init_children(*node);
        node = node->children + (d == 3 ? 7 : 0);  // offsets (1, 1, 1) at depth 4
    }
    NeighborKey create;
    const Neighbors& all = create.get_neighbors(*node, sparse);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
            {
                ASSERT_NE(all.n[i][j][k], nullptr);
                EXPECT_EQ(sparse.depth(*all.n[i][j][k]), 4);
                EXPECT_EQ(all.n[i][j][k]->offset[0], std::uint32_t(i));
                EXPECT_EQ(all.n[i][j][k]->offset[2], std::uint32_t(k));
            }
    // At the corner of the cube the outside neighbours stay null.
    const Neighbors& corner = create.get_neighbors(*sparse.spaceRoot().children[0].children, sparse);
    EXPECT_EQ(corner.n[0][1][1], nullptr);
    EXPECT_NE(corner.n[2][2][2], nullptr);
}

TEST(FEMTree, DepthLimitIsAnError)
{
    Messages::set_report_sink([](std::string_view) {});
    FEMTree tree;
    FEMTreeNode* node = &tree.spaceRoot();
    for (int d = 0; d < kMaxTreeLevel; ++d)
    {
        tree.init_children(*node);
        node = node->children + 7;
    }
    EXPECT_EQ(unsigned(node->offset[0]), (1u << kMaxTreeLevel) - 1u);
    EXPECT_THROW(tree.init_children(*node), Xol::PoissonError);
    Messages::set_report_sink(nullptr);
}

TEST(FEMTreeInitializer, RefusesADepthBeyondTheTreeLimitBeforeReading)
{
    // A padded tree's unit cube lies one level below its root, so it may go one depth less.
    const struct
    {
        bool padded;
        int depth;
        const char* report;
    } cases[] = {
        {false, kMaxTreeLevel + 1, "Tree depth limit reached: 17 > 16"},
        {true, kMaxTreeLevel, "Tree depth limit reached: 16 > 15"},
        {true, kMaxTreeLevel - 1, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.depth);
        std::string reports;
        Messages::set_report_sink([&](std::string_view t) { reports += t; });
        FEMTree tree(FEMTree::kDefaultBlockSize, c.padded);
        using D = VectorTypeUnion<float, Point<float, 3>, EmptyVectorType<float>>;
        struct Empty : InputDataStream<VectorTypeUnion<float, Point<float, 3>, D>>
        {
            using InputDataStream::read;
            void restart() override {}
            bool read(VectorTypeUnion<float, Point<float, 3>, D>&) override { return false; }
        } stream;
        std::vector<NodeAndPointSample<float>> samples;
        std::vector<D> attributes;
        const auto run = [&] {
            return FEMTreeInitializer::Initialize(tree.spaceRoot(), stream, c.depth, samples, attributes, true,
                                                  tree.nodeAllocator(), tree.initializer(),
                                                  [](const Point<float, 3>&, D&) { return 1.f; });
        };
        if (c.report)
        {
            EXPECT_THROW(run(), Xol::PoissonError);
            EXPECT_NE(reports.find(c.report), std::string::npos) << reports;
        }
        else
            EXPECT_EQ(run(), 0u);
        Messages::set_report_sink(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Intake

namespace {

using Data = VectorTypeUnion<float, Point<float, 3>, EmptyVectorType<float>>;
using Sample = VectorTypeUnion<float, Point<float, 3>, Data>;

class VectorStream : public InputDataStream<Sample>
{
public:
    using InputDataStream<Sample>::read;
    std::vector<Sample> samples;
    std::size_t cursor = 0;
    int restarts = 0;
    void restart() override
    {
        cursor = 0;
        ++restarts;
    }
    bool read(Sample& s) override
    {
        if (cursor >= samples.size())
            return false;
        s = samples[cursor++];
        return true;
    }
    void add(float x, float y, float z, float nx = 0.f, float ny = 0.f, float nz = 1.f)
    {
        Sample s;
        s.get<0>() = {{x, y, z}};
        s.get<1>().get<0>() = {{nx, ny, nz}};
        samples.push_back(s);
    }
};

float unit_weight(const Point<float, 3>&, Data& d)
{
    Point<float, 3>& n = d.get<0>();
    const float l = std::sqrt(n.square_norm());
    if (!(l > 0.f) || !std::isfinite(l))
        return -1.f;
    n /= l;
    return 1.f;
}

struct IntakeResult
{
    std::uint64_t accepted;
    std::vector<NodeAndPointSample<float>> samples;
    std::vector<Data> attributes;
    std::string reports;
};

IntakeResult intake(FEMTree& tree, VectorStream& stream, int depth, bool merge = true)
{
    IntakeResult r;
    Messages::set_report_sink([&](std::string_view t) { r.reports += t; });
    r.accepted = FEMTreeInitializer::Initialize(tree.spaceRoot(), stream, depth, r.samples, r.attributes, merge,
                                                tree.nodeAllocator(), tree.initializer(), unit_weight);
    Messages::set_report_sink(nullptr);
    return r;
}

}  // namespace

TEST(FEMTreeInitializer, CountsBadDataAndOutOfBoundsAndMergesPerFinestNode)
{
    VectorStream stream;
    stream.add(0.1f, 0.1f, 0.1f, 0.f, 0.f, 2.f);
    stream.add(0.11f, 0.1f, 0.1f, 0.f, 3.f, 0.f);    // same depth-3 node, merged
    stream.add(0.5f, 0.5f, 0.5f);                    // centre: lower child on every axis
    stream.add(1.f, 0.f, 1.f);                       // on the faces: inside
    stream.add(1.0001f, 0.5f, 0.5f);                 // out of bounds
    stream.add(-0.0001f, 0.5f, 0.5f);                // out of bounds
    stream.add(0.3f, 0.3f, 0.3f, 0.f, 0.f, 0.f);     // zero normal: bad data
    stream.add(std::nanf(""), 0.3f, 0.3f);           // not a number: bad data, not a point at 0
    stream.add(0.3f, 0.3f, 0.3f, std::nanf(""), 0.f, 1.f);
    FEMTree tree;
    const IntakeResult r = intake(tree, stream, 3);

    EXPECT_EQ(r.accepted, 4u);
    ASSERT_EQ(r.samples.size(), 3u);
    EXPECT_EQ(stream.restarts, 1);
    EXPECT_NE(r.reports.find("Found out-of-bound points: 2\n"), std::string::npos) << r.reports;
    EXPECT_NE(r.reports.find("Found bad data: 3\n"), std::string::npos) << r.reports;

    const auto& first = r.samples[0];
    EXPECT_EQ(tree.depth(*first.node), 3);
    EXPECT_EQ(first.sample.weight, 2.f);
    EXPECT_FLOAT_EQ(first.sample.data[0], 0.21f);
    EXPECT_EQ(r.attributes[0].get<0>(), (Point<float, 3>{{0.f, 1.f, 1.f}}));

    const FEMTreeNode* centre = r.samples[1].node;
    EXPECT_EQ(centre->offset[0], 3u);
    EXPECT_EQ(centre->offset[1], 3u);
    EXPECT_EQ(centre->offset[2], 3u);
    const FEMTreeNode* corner = r.samples[2].node;
    EXPECT_EQ(corner->offset[0], 7u);
    EXPECT_EQ(corner->offset[1], 0u);
    EXPECT_EQ(corner->offset[2], 7u);
    EXPECT_EQ(tree.leaf({{0.5f, 0.5f, 0.5f}}), centre);
}

TEST(FEMTreeInitializer, DepthZeroKeepsSamplesAtTheRootAndNoMergeAppendsEveryPoint)
{
    VectorStream stream;
    stream.add(0.2f, 0.2f, 0.2f);
    stream.add(0.9f, 0.9f, 0.9f);
    FEMTree root;
    const IntakeResult atRoot = intake(root, stream, 0);
    ASSERT_EQ(atRoot.samples.size(), 1u);
    EXPECT_EQ(atRoot.samples[0].node, &root.spaceRoot());
    EXPECT_EQ(atRoot.samples[0].sample.weight, 2.f);
    EXPECT_EQ(root.nodes(), 1u);

    FEMTree separate;
    stream.add(0.21f, 0.2f, 0.2f);
    const IntakeResult each = intake(separate, stream, 2, false);
    EXPECT_EQ(each.samples.size(), 3u);
    EXPECT_EQ(each.samples[0].node, each.samples[2].node);
    EXPECT_TRUE(each.reports.empty());
}

TEST(FEMTreeInitializer, EverySampleReachesTheLeafOfItsPositionWhateverTheOrder)
{
    // Random order with coordinates on cell boundaries: the walk that starts below the previous
    // sample's path must end where a walk from the root ends.
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::uniform_int_distribution<int> dyadic(0, 32);
    VectorStream stream;
    for (int i = 0; i < 4000; ++i)
    {
        const float x = i % 2 ? unit(rng) : float(dyadic(rng)) / 32.f;
        const float y = i % 3 ? unit(rng) : float(dyadic(rng)) / 32.f;
        const float z = i < 2000 ? unit(rng) : 0.40625f + 0.001f * unit(rng);  // a run of near neighbours
        stream.add(x, y, z);
    }
    FEMTree tree;
    const IntakeResult each = intake(tree, stream, 5, false);
    ASSERT_EQ(each.samples.size(), stream.samples.size());
    for (std::size_t i = 0; i < each.samples.size(); ++i)
    {
        const auto& p = stream.samples[i].get<0>();
        ASSERT_EQ(each.samples[i].node, tree.leaf(p)) << p[0] << " " << p[1] << " " << p[2];
        ASSERT_EQ(tree.depth(*each.samples[i].node), 5);
    }

    // With merging, each node's scratch names its entry.
    FEMTree merged;
    const IntakeResult m = intake(merged, stream, 5);
    std::size_t withSample = 0;
    merged.for_each_node([&](const FEMTreeNode& n) {
        if (n.scratch < 0)
            return;
        ++withSample;
        EXPECT_EQ(m.samples[std::size_t(n.scratch)].node, &n);
    });
    EXPECT_EQ(withSample, m.samples.size());
    double weights = 0.0;
    for (const auto& s : m.samples)
        weights += s.sample.weight;
    EXPECT_EQ(weights, 4000.0);
}

// Several blocks of samples, in random order and in runs that stay in one cell, on cell
// boundaries and in cells that only a later block reaches: merged on four threads, the tree
// (nodes in the same order, so the same node indices), the entries and their sums are those of
// one sample after the other, bit for bit.
TEST(FEMTreeInitializer, MergingOnThePoolGivesTheSerialTreeEntriesAndSums)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::normal_distribution<float> normal;
    VectorStream stream;
    const std::size_t count = 2 * FEMTreeInitializer::kBlockSamples + 12345;
    for (std::size_t i = 0; i < count; ++i)
    {
        float p[3];
        const std::size_t kind = (i / 1000) % 4;
        for (float& x : p)
            x = kind == 0 ? unit(rng) : (kind == 1 ? 0.25f + 0.01f * unit(rng) : float(int(unit(rng) * 16.f)) / 16.f);
        if (kind == 3)
            p[2] = i < count / 2 ? 0.2f * unit(rng) : 0.8f + 0.2f * unit(rng);  // the upper part only later
        stream.add(p[0], p[1], p[2], normal(rng), normal(rng), normal(rng));
    }
    stream.add(0.5f, 0.5f, 0.5f, 0.f, 0.f, 0.f);  // bad data inside a block
    stream.add(1.5f, 0.5f, 0.5f);                 // out of bounds

    const auto run = [&](ThreadPool::ParallelType type, unsigned threads, FEMTree& tree) {
        ThreadPool::init(type, threads);
        IntakeResult r = intake(tree, stream, 7);
        ThreadPool::terminate();
        return r;
    };
    FEMTree serialTree, poolTree;
    const IntakeResult serial = run(ThreadPool::ParallelType::None, 1, serialTree);
    const IntakeResult pool = run(ThreadPool::ParallelType::OpenMP, 4, poolTree);

    EXPECT_EQ(pool.accepted, count);
    EXPECT_EQ(pool.accepted, serial.accepted);
    EXPECT_EQ(pool.reports, serial.reports);
    ASSERT_EQ(poolTree.nodes(), serialTree.nodes());
    std::vector<const FEMTreeNode*> serialNodes, poolNodes;
    serialTree.for_each_node([&](const FEMTreeNode& n) { serialNodes.push_back(&n); });
    poolTree.for_each_node([&](const FEMTreeNode& n) { poolNodes.push_back(&n); });
    ASSERT_EQ(poolNodes.size(), serialNodes.size());
    for (std::size_t k = 0; k < poolNodes.size(); ++k)
    {
        ASSERT_EQ(poolNodes[k]->nodeIndex, serialNodes[k]->nodeIndex) << k;
        ASSERT_EQ(poolNodes[k]->scratch, serialNodes[k]->scratch) << k;
    }
    ASSERT_EQ(pool.samples.size(), serial.samples.size());
    ASSERT_GT(serial.samples.size(), 1000u);
    for (std::size_t i = 0; i < serial.samples.size(); ++i)
    {
        const auto &a = pool.samples[i], &b = serial.samples[i];
        ASSERT_EQ(a.node->nodeIndex, b.node->nodeIndex) << i;
        ASSERT_EQ(a.sample.weight, b.sample.weight) << i;
        for (int d = 0; d < 3; ++d)
        {
            ASSERT_EQ(a.sample.data[d], b.sample.data[d]) << i;
            ASSERT_EQ(pool.attributes[i].get<0>()[d], serial.attributes[i].get<0>()[d]) << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Matrices and the vertex transform

TEST(XForm, ProductInverseAndVertexTransform)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> value(-2.f, 2.f);
    for (int trial = 0; trial < 20; ++trial)
    {
        XForm4f a, b;
        for (int k = 0; k < 16; ++k)
        {
            a[k] = value(rng);
            b[k] = value(rng);
        }
        for (XForm4f* x : {&a, &b})  // affine: last row (0, 0, 0, 1)
        {
            (*x)(3, 0) = (*x)(3, 1) = (*x)(3, 2) = 0.f;
            (*x)(3, 3) = 1.f;
        }
        // (A * B) p = A (B p) on a point.
        VertexTransform<float> ta(a), tb(b), tab(a * b);
        const Point<float, 3> p{{0.3f, -0.7f, 1.1f}};
        const Point<float, 3> viaBoth = ta.position(tb.position(p));
        const Point<float, 3> direct = tab.position(p);
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(viaBoth[d], direct[d], 1e-4);
        XForm4f inv;
        ASSERT_TRUE(a.inverse(inv));
        const XForm4f id = a * inv;
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c)
                EXPECT_NEAR(id(r, c), r == c ? 1.f : 0.f, 2e-3) << trial;
    }
    XForm4f singular = XForm4f::identity();
    singular(2, 2) = 0.f;
    XForm4f untouched = XForm4f::identity();
    EXPECT_FALSE(singular.inverse(untouched));
    EXPECT_EQ(untouched, XForm4f::identity());

    // Column-major: elements 12 to 14 translate; normals by the inverse transpose, not unit.
    XForm4f m = XForm4f::identity();
    m(0, 0) = 2.f;
    m[12] = 1.f;
    m[13] = 2.f;
    m[14] = 3.f;
    const VertexTransform<float> t(m);
    EXPECT_EQ(t.position({{1.f, 1.f, 1.f}}), (Point<float, 3>{{3.f, 3.f, 4.f}}));
    EXPECT_EQ(t.normal({{1.f, 1.f, 0.f}}), (Point<float, 3>{{0.5f, 1.f, 0.f}}));

    // The factory transform maps position and normal and keeps the colour.
    using F = VertexFactory::Factory<float, VertexFactory::PositionFactory<float, 3>,
                                     VertexFactory::NormalFactory<float, 3>, VertexFactory::RGBColorFactory<float>>;
    const F factory;
    F::VertexType v = factory();
    v.get<0>() = {{1.f, 1.f, 1.f}};
    v.get<1>() = {{1.f, 1.f, 0.f}};
    v.get<2>() = {{10.f, 20.f, 30.f}};
    factory.transform(v, t);
    EXPECT_EQ(v.get<0>(), (Point<float, 3>{{3.f, 3.f, 4.f}}));
    EXPECT_EQ(v.get<1>(), (Point<float, 3>{{0.5f, 1.f, 0.f}}));
    EXPECT_EQ(v.get<2>(), (Point<float, 3>{{10.f, 20.f, 30.f}}));
}

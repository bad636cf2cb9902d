#pragma once
// Kernel density of the samples and the splatted normal field.
//
// Splats use the degree-2 B-spline centred on the cells: a value splatted at node N (depth d)
// for a point p in N's cell goes to the 3 x 3 x 3 nodes around N with the weights
// B(-1)·B(-1)·B(-1) ... B(1)·B(1)·B(1), where along each axis, with u the position of p in N's
// cell (0 to 1), B(-1) = (1 - u)^2 / 2, B(0) = 3/4 - (u - 1/2)^2, B(1) = u^2 / 2. The weights sum
// to 1, so a splat adds exactly the splatted value. A neighbour outside the unit cube has no
// node: its weight goes to the mirrored node inside (N itself along that axis), which keeps the
// sum. Evaluation at p reads the same weights, so a uniform density of n samples per cell reads
// as n (before the density's normalisation below).
//
// DensityEstimator: every sample's weight is splatted at every depth from 0 to the kernel depth
// (the node holding the sample's mean position). samples_at(node, p) is the density read at
// the depth of `node` around p, in samples per node divided by samplesPerNode. The read is
// normalised to a surface: the weighted sum is divided by 11/20 (kKernelSurface), what a surface
// of evenly spread samples reads per sample on a node's face, so that a surface with n samples
// per node (its samples falling into one node of that depth, on average) reads n. A denser
// normalisation (one sample at a cell's centre counting as one per node, which a surface reads
// as 2.6 samples per node) refines the tree to where a surface has fewer than one sample per node:
// the finest depth then carries more cells than samples, a mesh of twice the vertices that the
// samples do not support.
// sample_depth_and_weight() gives the depth at which a sample at p would meet samplesPerNode
// samples per node (a surface gains 4 nodes per finer depth, so depth = d + log4(samples)), and
// the sample's weight: the area of a node's face at that depth, 4^-depth, which is samplesPerNode
// times the surface area the sample stands for. Their mean over the samples is the screening's
// measure per point (the screening weight is pointWeight times it), so the weights over all
// samples add up to samplesPerNode times the sampled surface's area; the area one unit of sample
// weight stands for is the measure over samplesPerNode.
//
// SetInterpolatedDataField() splats weight × unit normal of every sample at its density depth
// plus a bias, between two depths; see its comment.
//
// Both splat on the thread pool and give the same values, entries and tree whatever the number
// of threads (splat_samples): the tree is first grown around every splat centre, then each task
// takes the nodes of one depth and one slab of x offsets and adds the splats that reach them
// in sample order, so every node sums its terms in the order of a plain loop over the samples;
// the entries are appended in the order in which that loop would first touch them.

#include "PoissonKit/FEMTree.h"
#include "PoissonKit/FEMTreeInitializer.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/VertexTypes.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Xol::prkit {

// Degree-2 weights of the functions cell - 1, cell, cell + 1 at u (0 to 1) in the cell.
inline void quadratic_splat_weights(double u, double w[3])
{
    w[0] = 0.5 * (1.0 - u) * (1.0 - u);
    w[1] = 0.75 - (u - 0.5) * (u - 0.5);
    w[2] = 0.5 * u * u;
}

// Read-only neighbour look-up for nodes visited in any order: the nodes around a node's parent
// are found by climbing to the common ancestor and back down (a short walk for most), and kept
// while the following nodes share that parent. Gives the same nodes as
// NeighborKey::get_neighbors(node).
class NeighborFinder
{
public:
    const Neighbors& get(const FEMTreeNode& node);

private:
    const FEMTreeNode* m_parent = nullptr;
    const FEMTreeNode* m_around[27] = {};  // around m_parent, x + 3 y + 9 z
    bool m_known[27] = {};
    Neighbors m_result;
};

// The 27 nodes and weights of a splat of p at `node`, out-of-cube neighbours mirrored inside.
// With a tree, missing neighbours inside the cube are created; without one they are null.
struct SplatStencil
{
    FEMTreeNode* nodes[27] = {};
    double weights[27] = {};

    SplatStencil(const FEMTreeNode& node, const Point<float, 3>& p, const FEMTree& tree, NeighborKey& key);
    SplatStencil(FEMTreeNode& node, const Point<float, 3>& p, FEMTree& tree, NeighborKey& key);
    SplatStencil(const FEMTreeNode& node, const Point<float, 3>& p, const FEMTree& tree, NeighborFinder& finder);

private:
    void fill(const FEMTreeNode& node, const Point<float, 3>& p, const FEMTree& tree, const Neighbors& n);
};

// The node at depth d on the path to p from `from` (up through the parents, then down through
// the child that holds p, creating children with `tree` when given); null when the path ends.
const FEMTreeNode* node_at_depth(const FEMTree& tree, const FEMTreeNode& from, const Point<float, 3>& p, int depth);
FEMTreeNode* node_at_depth(FEMTree& tree, FEMTreeNode& from, const Point<float, 3>& p, int depth, bool create);

class DensityEstimator
{
public:
    // What the raw read (the splat weights around the read point times the values there) gives,
    // per sample on a node's face, for a surface of evenly spread samples: along
    // the surface the weights sum to one, across it the kernel meets itself, which averages
    // 11/20 over where the surface crosses the cell (the quintic B-spline's central value). The
    // read is divided by it.
    static constexpr double kKernelSurface = 11.0 / 20.0;

    DensityEstimator(int kernelDepth, float samplesPerNode) : m_kernelDepth(kernelDepth), m_samplesPerNode(samplesPerNode) {}

    int kernel_depth() const { return m_kernelDepth; }
    float samples_per_node() const { return m_samplesPerNode; }
    SparseNodeData<float>& values() { return m_values; }
    const SparseNodeData<float>& values() const { return m_values; }

    // The density at the depth of `node` read at p (a point in node's cell), in samples per node
    // of a surface, over samplesPerNode.
    double samples_at(const FEMTree& tree, const FEMTreeNode& node, const Point<float, 3>& p, NeighborKey& key) const;
    // Depth and weight of a sample at p; `leaf` is a node whose cell holds p.
    void sample_depth_and_weight(const FEMTree& tree, const FEMTreeNode& leaf, const Point<float, 3>& p, NeighborKey& key,
                                 double& depth, double& weight) const;

private:
    int m_kernelDepth;
    float m_samplesPerNode;
    SparseNodeData<float> m_values;
};

// Builds the density of the samples at depths 0 to kernelDepth, which is clamped to 0 and the
// tree's depth. Grows the tree (neighbours of the splat nodes); new nodes get new indices.
std::unique_ptr<DensityEstimator> SetDensityEstimator(FEMTree& tree, const std::vector<NodeAndPointSample<float>>& samples,
                                                      int kernelDepth, float samplesPerNode);

// The tree cut at one level for walks on the pool: in depth-first order, the nodes above that
// level and the nodes at it, the roots of subtrees (their nodes not listed).
struct SubtreeCut
{
    static constexpr int kLevel = 4;
    std::vector<FEMTreeNode*> order;
    std::vector<char> root;  // per entry of `order`: a subtree's root
    // With counts: per entry, its position in depth-first order (for a root, that of its
    // subtree's first node), one more entry for the end; the subtrees counted on the pool.
    std::vector<std::size_t> start;

    std::size_t nodes() const { return start.back(); }
    // The chunk of a pool loop over `entries` subtrees or entries: about 32 per thread, so that
    // a loop balances without checking for cancellation once per entry.
    static std::size_t chunk_for(std::size_t entries)
    {
        return std::max<std::size_t>(1, entries / (std::size_t(std::max(1u, ThreadPool::num_threads())) * 32));
    }
};
SubtreeCut cut_into_subtrees(const FEMTree& tree, bool withCounts);

// f(thread, node) for every node: the subtrees of a cut on the pool, in no fixed order.
template <class F>
void for_each_node_on_pool(const FEMTree& tree, F&& f)
{
    const SubtreeCut cut = cut_into_subtrees(tree, false);
    ThreadPool::Parallel_for(0, cut.order.size(), [&](unsigned t, std::size_t e) {
        const FEMTreeNode* top = cut.order[e];
        if (!cut.root[e])
            f(t, *top);
        else
            for (const FEMTreeNode* n = top; n; n = next_node(*top, n))
                f(t, *n);
    }, ThreadPool::Schedule::Dynamic, SubtreeCut::chunk_for(cut.order.size()));
}

// out[i] = node_at_depth(tree, *from, p, depth, true) for every i below count for which
// target(i, from, p, depth) gives true (the others' out[i] are left alone). The nodes that exist
// already are found on the pool; the rest are created in the order of i, so the tree grows as
// under one loop over i.
template <class Target>
void nodes_at_depths(FEMTree& tree, std::size_t count, Target&& target, std::vector<FEMTreeNode*>& out)
{
    std::vector<char> missing(count, 0);
    ThreadPool::Parallel_for(0, count, [&](unsigned, std::size_t i) {
        FEMTreeNode* from = nullptr;
        Point<float, 3> p{};
        int depth = 0;
        if (!target(i, from, p, depth))
            return;
        FEMTreeNode* node = node_at_depth(tree, *from, p, depth, false);
        if (node)
            out[i] = node;
        else
            missing[i] = 1;
    });
    for (std::size_t i = 0; i < count; ++i)
    {
        if ((i & 0xffff) == 0xffff)
            RunControl::throw_if_cancelled();
        FEMTreeNode* from = nullptr;
        Point<float, 3> p{};
        int depth = 0;
        if (missing[i] && target(i, from, p, depth))
            out[i] = node_at_depth(tree, *from, p, depth, true);
    }
}

// Splats `value` at `node` for p, creating missing neighbours.
template <class T>
void splat_at(FEMTree& tree, FEMTreeNode& node, const Point<float, 3>& p, const T& value, SparseNodeData<T>& field,
              NeighborKey& key)
{
    const SplatStencil stencil(node, p, tree, key);
    for (int i = 0; i < 27; ++i)
        if (stencil.weights[i] != 0.0)
            field.at(*stencil.nodes[i]) += value * float(stencil.weights[i]);
}

// Creates the neighbours of every distinct non-null node of `centres` (and so those of its
// ancestors), visiting them in depth-first order.
void grow_splat_neighborhoods(FEMTree& tree, const std::vector<FEMTreeNode*>& centres);
// Whether key.get_grown_neighbors(node, tree) would create a node; reads the tree only.
bool misses_neighbors(const FEMTreeNode& node, NeighborKey& key);

// Node indices marked from many threads, then ranked: rank(i) is the count of marked indices
// below i, the position of i among them in index order. One bit per node.
class MarkedNodes
{
public:
    explicit MarkedNodes(std::size_t nodeCount) : m_words((nodeCount + 63) / 64, 0) {}

    // True for the one call that marks i first.
    bool mark(std::size_t i)
    {
        std::atomic_ref<std::uint64_t> word(m_words[i >> 6]);
        const std::uint64_t bit = std::uint64_t(1) << (i & 63);
        // Most indices are found marked already: a plain load first keeps the line shared.
        return (word.load(std::memory_order_relaxed) & bit) == 0 &&
               (word.fetch_or(bit, std::memory_order_relaxed) & bit) == 0;
    }
    // Once the marking is done, before rank() and marked().
    void count()
    {
        m_before.resize(m_words.size());
        std::uint32_t sum = 0;
        for (std::size_t w = 0; w < m_words.size(); ++w)
        {
            m_before[w] = sum;
            sum += std::uint32_t(std::popcount(m_words[w]));
        }
        m_marked = sum;
    }
    // The number of marked indices.
    std::size_t marked() const { return m_marked; }
    std::uint32_t rank(std::size_t i) const
    {
        const std::uint64_t below = (std::uint64_t(1) << (i & 63)) - 1;
        return m_before[i >> 6] + std::uint32_t(std::popcount(m_words[i >> 6] & below));
    }

private:
    std::vector<std::uint64_t> m_words;
    std::vector<std::uint32_t> m_before;  // marked indices before each word
    std::size_t m_marked = 0;
};

// The nodes of the lists `found` (each node marked once in `marked`, after marked.count()) in
// the order of their indices: each goes to its rank, list by list on the pool. The lists are
// released.
std::vector<const FEMTreeNode*> marked_nodes_in_index_order(std::vector<MappedVector<const FEMTreeNode*>>& found,
                                                            const MarkedNodes& marked);

// One task of a splat or constraint pass: the nodes of depth `depth` whose x offset lies in
// [lo, hi). The tasks of a depth range cover every node of those depths. Without counts of the
// work, the slabs of a depth are of one width and the coarsest depth comes first (fewer slabs
// share its work, so its tasks tend to be the longest). With the work per depth (from minDepth
// up) and x offset at that depth, the slabs of a depth hold about equal work and the tasks
// with the most come first. Taken first, the long tasks leave the short ones to fill the end.
struct SlabTask
{
    int depth;
    std::int64_t lo, hi;
};
std::vector<SlabTask> slab_tasks(int minDepth, int maxDepth, int slabsPerDepth,
                                 const std::vector<std::vector<std::size_t>>& workAt = {});

// The work per depth and x offset of a splat or constraint pass, counted per thread: add(thread,
// depth index, x) counts one splat or point centred at offset x, which reaches the nodes at x - 1,
// x and x + 1 (each a slab's work where it lies); then total() sums the threads' counts.
class SlabWork
{
public:
    SlabWork(unsigned threads, int minDepth, int maxDepth);
    void add(unsigned thread, std::size_t depthIndex, std::uint32_t x)
    {
        std::vector<std::size_t>& counts = m_counts[thread][depthIndex];
        const std::size_t last = counts.size() - 1;
        const std::size_t c = std::min<std::size_t>(x, last);
        for (std::size_t n = c == 0 ? 0 : c - 1; n <= std::min(c + 1, last); ++n)
            ++counts[n];
    }
    std::vector<std::vector<std::size_t>> total() const;

private:
    std::vector<std::vector<std::vector<std::size_t>>> m_counts;  // thread, depth, x
};

// The order of the first touches of a splat pass: keys (sample << 11 | rank << 5 | slot) per
// task, each list ascending; returns (task, position) pairs in ascending key order.
std::vector<std::pair<std::uint32_t, std::uint32_t>> order_first_touches(
    const std::vector<MappedVector<std::uint64_t>>& keys, std::size_t sampleCount);

// The splat stencil of one centre node: its offsets, the mirrored neighbour slot per axis and
// slot, and the node index of each of the 27 stencil nodes (kNoSplatNode for none), in the
// order of SplatStencil.
inline constexpr std::uint32_t kNoSplatNode = UINT32_MAX;
struct SplatRow
{
    std::uint32_t x;         // the centre's own x offset
    std::int32_t depth;      // tree depth
    std::int32_t offset[3];  // at that depth
    std::uint8_t mirrored[3][3];
    std::uint32_t node[27];
};

// The rows of `centres` (distinct nodes in depth-first order), row k for centres[k]; the rows'
// memory is first written on the pool.
std::unique_ptr<SplatRow[]> splat_rows(const FEMTree& tree, const std::vector<const FEMTreeNode*>& centres);

// The splats of samples 0 .. anchors.size() - 1. anchors[i] is the deepest centre of sample i
// (null: none); centre(i, depth, node, p, value, rank) gives the centre of sample i at `depth`
// (an ancestor of its anchor), the position, the value and the rank of that splat among the
// sample's splats (the order in which a plain loop would make them), false for none. Centres
// lie at depths minDepth to maxDepth. splat(i, depth, p, value, rank) gives the same as centre
// without the node, for a depth at which sample i has a centre. Grows the tree around the
// anchors first; `centre` and `splat` are called from many threads, for non-null anchors only.
template <class T, class Centre, class Splat>
SparseNodeData<T> splat_samples(FEMTree& tree, const std::vector<FEMTreeNode*>& anchors, int minDepth, int maxDepth,
                                Centre&& centre, Splat&& splat)
{
    SparseNodeData<T> field;
    const std::size_t count = anchors.size();
    if (count == 0 || minDepth > maxDepth)
        return field;
    grow_splat_neighborhoods(tree, anchors);
    RunControl::throw_if_cancelled();
    const unsigned threads = std::max(1u, ThreadPool::num_threads());
    const std::size_t nodeCount = std::size_t(tree.node_count());
    const std::size_t depths = std::size_t(maxDepth - minDepth + 1);
    // The centre of every sample at every depth (as a node index, then as its row), the
    // distinct centres marked as they are found; the anchors' x offsets and depths for a scan
    // without tree look-ups.
    std::vector<std::vector<std::uint32_t>> rowAt(depths, std::vector<std::uint32_t>(count, kNoSplatNode));
    MarkedNodes marked(nodeCount);  // the distinct centres; a centre's row is its rank
    std::vector<std::uint32_t> anchorX(count, 0);
    std::vector<std::int32_t> anchorDepth(count, INT_MIN);
    // Lists made on the pool's threads are mapped (MappedVector), so that freeing them gives their
    // memory back instead of leaving it in those threads' heaps.
    std::vector<MappedVector<const FEMTreeNode*>> found(threads);
    ThreadPool::Parallel_for(0, count, [&](unsigned t, std::size_t i) {
        const FEMTreeNode* a = anchors[i];
        if (!a)
            return;
        anchorX[i] = a->offset[0];
        anchorDepth[i] = tree.depth(*a);
        for (int depth = std::min(maxDepth, anchorDepth[i]); depth >= minDepth; --depth)
        {
            const FEMTreeNode* node = nullptr;
            Point<float, 3> p{};
            T value{};
            int rank = 0;
            if (!centre(i, depth, node, p, value, rank))
                continue;
            rowAt[std::size_t(depth - minDepth)][i] = std::uint32_t(node->nodeIndex);
            if (marked.mark(std::size_t(node->nodeIndex)))
                found[t].push_back(node);
        }
    });
    RunControl::throw_if_cancelled();
    marked.count();
    std::vector<const FEMTreeNode*> distinct = marked_nodes_in_index_order(found, marked);
    std::unique_ptr<SplatRow[]> rows = splat_rows(tree, distinct);
    std::vector<const FEMTreeNode*>().swap(distinct);
    // The splats per depth and x offset of their centres.
    SlabWork work(threads, minDepth, maxDepth);
    ThreadPool::Parallel_for(0, count, [&](unsigned t, std::size_t i) {
        for (std::size_t d = 0; d < depths; ++d)
            if (std::uint32_t& r = rowAt[d][i]; r != kNoSplatNode)
            {
                r = marked.rank(r);
                work.add(t, d, rows[r].x);
            }
    });
    marked = MarkedNodes(0);
    RunControl::throw_if_cancelled();

    // One task per depth and slab of x offsets adds, in sample order, the splats that reach its
    // nodes.
    const std::vector<SlabTask> tasks = slab_tasks(minDepth, maxDepth, int(threads) * 2, work.total());
    // Node index -> position in the list of the one task that owns the node.
    std::vector<std::uint32_t> local(nodeCount, kNoSplatNode);
    std::vector<MappedVector<std::uint32_t>> nodes(tasks.size());
    std::vector<MappedVector<std::uint64_t>> keys(tasks.size());
    std::vector<MappedVector<T>> values(tasks.size());
    ThreadPool::Parallel_for(0, tasks.size(), [&](unsigned, std::size_t t) {
        const SlabTask task = tasks[t];
        const std::vector<std::uint32_t>& rowOfSample = rowAt[std::size_t(task.depth - minDepth)];
        MappedVector<std::uint32_t>& taskNodes = nodes[t];
        MappedVector<std::uint64_t>& taskKeys = keys[t];
        MappedVector<T>& taskValues = values[t];
        for (std::size_t i = 0; i < count; ++i)
        {
            if ((i & 0xffff) == 0xffff)
                RunControl::throw_if_cancelled();
            const std::uint32_t r = rowOfSample[i];
            if (r == kNoSplatNode)
                continue;
            const std::int64_t ax = std::int64_t(std::uint64_t(anchorX[i]) >> (anchorDepth[i] - task.depth));
            if (ax + 1 < task.lo || ax - 1 >= task.hi)
                continue;
            const SplatRow& row = rows[r];
            const std::int64_t x = std::int64_t(row.x);
            Point<float, 3> p{};
            T value{};
            int rank = 0;
            splat(i, task.depth, p, value, rank);
            double w[3][3];
            for (int a = 0; a < 3; ++a)
            {
                const double u = std::clamp(std::ldexp(double(p[a]), row.depth) - double(row.offset[a]), 0.0, 1.0);
                quadratic_splat_weights(u, w[a]);
            }
            for (int s = 0; s < 27; ++s)
            {
                const int si = s / 9, sj = (s / 3) % 3, sk = s % 3;
                const std::uint32_t n = row.node[s];
                const double weight = w[0][si] * w[1][sj] * w[2][sk];
                if (weight == 0.0 || n == kNoSplatNode)
                    continue;
                const std::int64_t nx = x + row.mirrored[0][si] - 1;
                if (nx < task.lo || nx >= task.hi)
                    continue;
                std::uint32_t& l = local[n];
                if (l == kNoSplatNode)
                {
                    l = std::uint32_t(taskNodes.size());
                    taskNodes.push_back(n);
                    taskKeys.push_back((std::uint64_t(i) << 11) | (std::uint64_t(rank) << 5) | std::uint64_t(s));
                    taskValues.push_back(T{});
                }
                taskValues[l] += value * float(weight);
            }
        }
    }, ThreadPool::Schedule::Dynamic, 1);
    std::vector<std::uint32_t>().swap(local);
    rows.reset();
    std::vector<std::vector<std::uint32_t>>().swap(rowAt);
    // The entries in the order of their first touches.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order = order_first_touches(keys, count);
    std::vector<MappedVector<std::uint64_t>>().swap(keys);
    std::uint32_t highest = 0;
    for (const auto& list : nodes)
        for (const std::uint32_t n : list)
            highest = std::max(highest, n);
    NodeVector<node_index_type> indices(order.empty() ? 0 : std::size_t(highest) + 1, -1);
    NodeVector<T> data(order.size());
    ThreadPool::Parallel_for(0, order.size(), [&](unsigned, std::size_t e) {
        const auto [t, j] = order[e];
        data[e] = values[t][j];
        indices[nodes[t][j]] = node_index_type(e);
    });
    std::vector<MappedVector<std::uint32_t>>().swap(nodes);
    std::vector<MappedVector<T>>().swap(values);
    std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(order);
    field.assign(std::move(indices), std::move(data));
    return field;
}

// The indices of the samples that have a node, ordered by their nodes' indices.
std::vector<std::uint32_t> samples_in_tree_order(const std::vector<NodeAndPointSample<float>>& samples);

// Calls f(index, sample, weight, position) for every sample with a positive weight and a node,
// in order, where position is the sample's weighted position sum divided by its weight; checks
// for cancellation every 65,536 samples.
template <class F>
void for_each_weighted_sample(const std::vector<NodeAndPointSample<float>>& samples, F&& f)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        if ((i & 0xffff) == 0xffff)
            RunControl::throw_if_cancelled();
        const NodeAndPointSample<float>& s = samples[i];
        const float w = s.sample.weight;
        if (!(w > 0.f) || !s.node)
            continue;
        f(i, s, w, s.sample.data / w);
    }
}

// The normal field. For every sample i with weight w > 0, in order:
//   - the mean position p = data / w and the attribute a = attributes[i] / w;
//   - convert(a, normal, bias) writes the unit normal and the depth bias; false drops the
//     sample (it counts nowhere);
//   - the density gives the depth D and the weight W of p; D += bias;
//   - D below lowDepthCutOff: nothing is splatted, the sample counts in the measure with W = 0;
//   - otherwise weight × normal × W / measure (the sample's area against the mean) is shared
//     between the depths ceil(D) (fraction D - ceil(D) + 1)
//     and ceil(D) - 1 (the rest); a ceil(D) at or below minDepth splats all at minDepth, one
//     above maxDepth all at maxDepth.
// `measure` receives sum(w·W) / sum(w) over the samples that count (0 without any).
template <class Data, class Convert>
SparseNodeData<Point<float, 3>> SetInterpolatedDataField(FEMTree& tree, const std::vector<NodeAndPointSample<float>>& samples,
                                                         const std::vector<Data>& attributes, const DensityEstimator& density,
                                                         int minDepth, int maxDepth, float lowDepthCutOff, float& measure,
                                                         Convert&& convert)
{
    // Per sample: dropped (0), counted but below the cut-off (1), splatted (2); the density
    // is read on the pool (the tree does not change meanwhile).
    struct FieldSample
    {
        double depth = 0.0;
        double weight = 0.0;
        Point<float, 3> normal{};
        std::int8_t state = 0;
    };
    // The samples are visited in the depth-first order of their nodes, so that the look-ups of
    // neighbouring samples share their work.
    std::vector<FieldSample> found(samples.size());
    const std::vector<std::uint32_t> order = samples_in_tree_order(samples);
    std::vector<NeighborKey> densityKeys(std::max(1u, ThreadPool::num_threads()));
    ThreadPool::Parallel_for(0, order.size(), [&](unsigned t, std::size_t k) {
        const std::size_t i = order[k];
        const NodeAndPointSample<float>& s = samples[i];
        const float w = s.sample.weight;
        if (!(w > 0.f) || !s.node)
            return;
        const Point<float, 3> p = s.sample.data / w;
        Data a = attributes[i];
        a /= w;
        FieldSample& f = found[i];
        float bias = 0.f;
        if (!convert(static_cast<const Data&>(a), f.normal, bias))
            return;
        density.sample_depth_and_weight(tree, *s.node, p, densityKeys[t], f.depth, f.weight);
        f.depth += double(bias);
        f.state = f.depth < double(lowDepthCutOff) ? 1 : 2;
    });
    std::vector<NeighborKey>().swap(densityKeys);

    // The measure first: every splat is scaled by its sample's share of surface area against
    // the mean (W / measure), so that a densely sampled part of a surface sends no more of the
    // field through it than a sparsely sampled one.
    double weightSum = 0.0, measureSum = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (found[i].state != 0)
        {
            weightSum += double(samples[i].sample.weight);
            if (found[i].state == 2)
                measureSum += double(samples[i].sample.weight) * found[i].weight;
        }
    const double meanArea = weightSum > 0.0 ? measureSum / weightSum : 0.0;
    // The splat centres (created in sample order).
    const auto top_of = [&](const FieldSample& f, double& fine) {
        int top = int(std::ceil(f.depth));
        fine = 1.0 - (double(top) - f.depth);
        if (top <= minDepth)
        {
            top = minDepth;
            fine = 1.0;
        }
        else if (top > maxDepth)
        {
            top = maxDepth;
            fine = 1.0;
        }
        return top;
    };
    std::vector<FEMTreeNode*> anchors(samples.size(), nullptr);
    nodes_at_depths(tree, samples.size(), [&](std::size_t i, FEMTreeNode*& from, Point<float, 3>& p, int& depth) {
        const FieldSample& f = found[i];
        if (f.state != 2)
            return false;
        const NodeAndPointSample<float>& s = samples[i];
        double fine = 1.0;
        from = s.node;
        p = s.sample.data / s.sample.weight;
        depth = top_of(f, fine);
        return true;
    }, anchors);
    // The splat values and the depths they reach (per thread, then over the threads).
    std::vector<double> fines(samples.size(), 1.0);
    std::vector<Point<float, 3>> values(samples.size());
    const unsigned threads = std::max(1u, ThreadPool::num_threads());
    std::vector<int> lows(threads, INT_MAX), highs(threads, INT_MIN);
    ThreadPool::Parallel_for(0, samples.size(), [&](unsigned t, std::size_t i) {
        const FieldSample& f = found[i];
        if (f.state != 2)
            return;
        const float w = samples[i].sample.weight;
        double fine = 1.0;
        top_of(f, fine);
        const FEMTreeNode* node = anchors[i];
        fines[i] = fine;
        values[i] = f.normal * (meanArea > 0.0 ? float(double(w) * f.weight / meanArea) : w);
        const int d = tree.depth(*node);
        lows[t] = std::min(lows[t], fine < 1.0 && node->parent ? d - 1 : d);
        highs[t] = std::max(highs[t], d);
    });
    const int lowest = *std::min_element(lows.begin(), lows.end());
    const int highest = *std::max_element(highs.begin(), highs.end());
    std::vector<FieldSample>().swap(found);

    SparseNodeData<Point<float, 3>> field = splat_samples<Point<float, 3>>(
        tree, anchors, lowest, highest,
        [&](std::size_t i, int depth, const FEMTreeNode*& node, Point<float, 3>& p, Point<float, 3>& value, int& rank) {
            const FEMTreeNode* a = anchors[i];
            const NodeAndPointSample<float>& s = samples[i];
            p = s.sample.data / s.sample.weight;
            if (tree.depth(*a) == depth)
            {
                node = a;
                value = values[i] * float(fines[i]);
                rank = 0;
                return true;
            }
            if (tree.depth(*a) == depth + 1 && fines[i] < 1.0 && a->parent)
            {
                node = a->parent;
                value = values[i] * float(1.0 - fines[i]);
                rank = 1;
                return true;
            }
            return false;
        },
        [&](std::size_t i, int depth, Point<float, 3>& p, Point<float, 3>& value, int& rank) {
            const NodeAndPointSample<float>& s = samples[i];
            p = s.sample.data / s.sample.weight;
            if (tree.depth(*anchors[i]) == depth)
            {
                value = values[i] * float(fines[i]);
                rank = 0;
            }
            else
            {
                value = values[i] * float(1.0 - fines[i]);
                rank = 1;
            }
        });
    measure = float(meanArea);
    return field;
}

}  // namespace Xol::prkit

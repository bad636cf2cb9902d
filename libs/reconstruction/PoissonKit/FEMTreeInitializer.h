#pragma once
// Sample intake: reads a stream of samples (position, data) into a tree at one depth.
//
// For every sample, in stream order:
//   - w := weight(position, data); the function may rewrite the data (normalise the normal);
//     w not greater than 0 (or not a number) counts the sample as bad data and skips it;
//   - a position with a coordinate that is not finite counts as bad data too;
//   - a position with a coordinate below 0 or above 1 counts as out of bounds and is skipped
//     (0 and 1 are inside);
//   - otherwise the walk from the root creates the nodes down to `depth`, taking the upper child
//     only where the coordinate is greater than the cell's centre; with depth 0 (or less) the
//     sample stays at the root; a depth beyond kMaxTreeLevel is an error before any sample;
//   - with merging, the first sample of a node appends (node, w * position, w) to `samples` and
//     w * data to `attributes`, and later samples of that node add to these two entries;
//     without merging every sample appends; the lists must hold fewer than 2^31 entries;
//   - each node's `scratch` holds its entry in `samples` afterwards (-1 for none; with merging);
//   - the sample counts as accepted.
// After the last sample the stream is restarted, the warnings "Found out-of-bound points: " and
// "Found bad data: " are reported with their counts when these are not zero, and the working
// set is sampled (MemoryStats). The result is the number of accepted samples.
//
// The samples are read in blocks (one read of many samples from the stream). The weights,
// checks and cells of a block's samples are worked out on the thread pool, so `weight` must be
// safe to call for different samples at once; with merging on more than one pool thread, the
// block goes into the tree on the pool too (grouped by finest cell). Either way the nodes, their
// order, the entries and their sums are those of one sample after the other.
//
// For every 65,536 samples read the run's cancel token is checked (RunControl) and `progress`,
// when given, is called with that number of samples, after the block that holds them is read.

#include "PoissonKit/FEMTree.h"
#include "PoissonKit/HugePages.h"
#include "PoissonKit/InputDataStream.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/Timing.h"
#include "PoissonKit/VertexTypes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace Xol::prkit {

// A finest node with the weighted sum of its samples' positions and the sum of their weights.
template <class Real>
struct NodeAndPointSample
{
    FEMTreeNode* node = nullptr;
    ProjectiveData<Point<Real, 3>, Real> sample;
};

struct FEMTreeInitializer
{
    static constexpr std::uint64_t kProgressInterval = 1 << 16;
    // Samples are read in blocks before they go into the tree: the first of kFirstBlock samples,
    // each next one twice as large up to kBlockSamples, so a small input holds little memory and
    // a large one few blocks.
    static constexpr std::size_t kFirstBlock = std::size_t(1) << 16;
    static constexpr std::size_t kBlockSamples = std::size_t(1) << 18;
    // A block's lists are pages of the kit's own, so the memory budget counts them before they
    // are written and gives them back at once.
    template <class T>
    using Buffer = std::vector<T, MappedAllocator<T>>;

    template <class Real, class Data, class WeightFunction>
    static std::uint64_t Initialize(FEMTreeNode& root, InputDataStream<VectorTypeUnion<Real, Point<Real, 3>, Data>>& stream,
                                    int depth, std::vector<NodeAndPointSample<Real>>& samples,
                                    std::vector<Data>& attributes, bool mergeNodeSamples, NodeAllocator& allocator,
                                    const NodeInitializer& initializer, WeightFunction&& weight,
                                    const std::function<void(std::uint64_t)>& progress = {})
    {
        constexpr const char* kModule = "Libs/PoissonKit/FEMTreeInitializer";
        using Sample = VectorTypeUnion<Real, Point<Real, 3>, Data>;
        std::uint64_t accepted = 0, outOfBounds = 0, badData = 0, read = 0;
        // Depths count from `root`, which may itself lie below the tree's root (a padded tree).
        if (depth > kMaxTreeLevel - int(root.level))
            PRKIT_ERROR(kModule, "Initialize", "Tree depth limit reached: ", depth, " > ", kMaxTreeLevel - int(root.level));
        depth = std::max(depth, 0);
        for (FEMTreeNode* n = &root; n; n = next_node(root, n))
            n->scratch = -1;
        Walk walk(root, depth);
        Block<Real, Data> block;
        MergeLists lists;
        const auto append = [&](FEMTreeNode* node, std::size_t i) -> node_index_type {
            if (samples.size() >= std::size_t(std::numeric_limits<node_index_type>::max()))
                PRKIT_ERROR(kModule, "Initialize", "Too many samples: ", samples.size());
            NodeAndPointSample<Real> entry;
            entry.node = node;
            entry.sample.data = block.position(i) * block.weight(i);
            entry.sample.weight = block.weight(i);
            samples.push_back(entry);
            attributes.push_back(block.data(i) * block.weight(i));
            return node_index_type(samples.size() - 1);
        };
        // A block is read at once; the weights, checks and cells of its samples are worked out on
        // the pool, then the accepted ones taken in stream order.
        Buffer<Sample>& chunk = block.samples;
        Buffer<Real>& weights = block.weights;
        Buffer<std::array<std::uint32_t, 3>>& cells = block.cells;
        Buffer<std::uint8_t> verdict;  // 0 accepted, 1 bad data, 2 out of bounds
        for (std::size_t size = kFirstBlock;; size = std::min(2 * size, kBlockSamples))
        {
            if (chunk.size() < size)
            {
                chunk.resize(size);
                weights.resize(size);
                cells.resize(size);
                verdict.resize(size);
                block.at.reserve(size);
            }
            const std::size_t count = stream.read(chunk.data(), size);
            for (std::uint64_t mark = (read / kProgressInterval + 1) * kProgressInterval; mark <= read + count;
                 mark += kProgressInterval)
            {
                RunControl::throw_if_cancelled();
                if (progress)
                    progress(mark);
            }
            read += count;
            ThreadPool::Parallel_for(0, count, [&](unsigned, std::size_t i) {
                Point<Real, 3>& p = chunk[i].template get<0>();
                Data& data = chunk[i].template get<1>();
                const Real w = weight(static_cast<const Point<Real, 3>&>(p), data);
                weights[i] = w;
                if (!(w > Real(0)) || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                    verdict[i] = 1;
                else if (p[0] < 0 || p[0] > 1 || p[1] < 0 || p[1] > 1 || p[2] < 0 || p[2] > 1)
                    verdict[i] = 2;
                else
                {
                    verdict[i] = 0;
                    cells[i] = finest_cell(p, depth);
                }
            }, ThreadPool::Schedule::Static, 4096);
            block.at.clear();
            for (std::size_t i = 0; i < count; ++i)
                if (verdict[i] == 1)
                    ++badData;
                else if (verdict[i] == 2)
                    ++outOfBounds;
                else
                    block.at.push_back(std::uint32_t(i));
            if (mergeNodeSamples && ThreadPool::num_threads() > 1)
                merge_block(block, walk, samples, attributes, allocator, initializer, append, lists);
            else
                for (std::size_t i = 0; i < block.size(); ++i)
                {
                    FEMTreeNode* node = walk.descend(block.cell(i), allocator, initializer);
                    if (mergeNodeSamples && node->scratch >= 0)
                        add_to(samples[std::size_t(node->scratch)], attributes[std::size_t(node->scratch)], block, i);
                    else
                    {
                        const node_index_type slot = append(node, i);
                        if (mergeNodeSamples)
                            node->scratch = slot;
                    }
                }
            accepted += block.size();
            if (count < size)
                break;
        }
        stream.restart();
        if (outOfBounds)
            PRKIT_WARN(kModule, "Initialize", "Found out-of-bound points: ", outOfBounds);
        if (badData)
            PRKIT_WARN(kModule, "Initialize", "Found bad data: ", badData);
        MemoryStats::sample();
        return accepted;
    }

private:
    // One block as read, with each sample's weight and finest cell, and the places of its
    // accepted samples in stream order: accepted sample i is samples[at[i]].
    template <class Real, class Data>
    struct Block
    {
        Buffer<VectorTypeUnion<Real, Point<Real, 3>, Data>> samples;
        Buffer<Real> weights;
        Buffer<std::array<std::uint32_t, 3>> cells;
        Buffer<std::uint32_t> at;

        std::size_t size() const { return at.size(); }
        const Point<Real, 3>& position(std::size_t i) const { return samples[at[i]].template get<0>(); }
        const Data& data(std::size_t i) const { return samples[at[i]].template get<1>(); }
        Real weight(std::size_t i) const { return weights[at[i]]; }
        const std::uint32_t* cell(std::size_t i) const { return cells[at[i]].data(); }
    };

    // The finest cell's integer coordinates: x in (k, k + 1] / 2^depth gives k (0 gives 0), which
    // is the cell the walk reaches taking the upper child only above the centre.
    template <class Real>
    static std::array<std::uint32_t, 3> finest_cell(const Point<Real, 3>& p, int depth)
    {
        std::array<std::uint32_t, 3> cell;
        for (int k = 0; k < 3; ++k)
        {
            const double scaled = std::ceil(std::ldexp(double(p[k]), depth)) - 1.0;
            cell[std::size_t(k)] = scaled > 0.0 ? std::uint32_t(scaled) : 0u;
        }
        return cell;
    }

    // The walk from the root to a finest cell, creating the nodes it lacks. It starts below the
    // deepest node shared with the previous walk's path: samples that arrive in scan order share
    // most of it.
    struct Walk
    {
        Walk(FEMTreeNode& root, int depth) : depth(depth), path(std::size_t(depth) + 1, nullptr) { path[0] = &root; }

        FEMTreeNode* descend(const std::uint32_t cell[3], NodeAllocator& allocator, const NodeInitializer& initializer)
        {
            int level = 0;
            if (havePath)
            {
                const std::uint32_t differ = (cell[0] ^ last[0]) | (cell[1] ^ last[1]) | (cell[2] ^ last[2]);
                level = depth - std::bit_width(differ);
            }
            FEMTreeNode* node = path[std::size_t(level)];
            for (int l = level; l < depth; ++l)
            {
                if (!node->children)
                    init_children(*node, allocator, initializer);
                node = node->children + child_of(cell, depth - l - 1);
                path[std::size_t(l + 1)] = node;
            }
            std::copy(cell, cell + 3, last);
            havePath = true;
            return node;
        }

        // The finest node of the cell if the tree already holds it; no node is created.
        static FEMTreeNode* find(FEMTreeNode& root, int depth, const std::uint32_t cell[3])
        {
            FEMTreeNode* node = &root;
            for (int l = 0; l < depth && node; ++l)
                node = node->children ? node->children + child_of(cell, depth - l - 1) : nullptr;
            return node;
        }

        static int child_of(const std::uint32_t cell[3], int shift)
        {
            return int((cell[0] >> shift) & 1) | int(((cell[1] >> shift) & 1) << 1) | int(((cell[2] >> shift) & 1) << 2);
        }

        int depth;
        std::vector<FEMTreeNode*> path;
        std::uint32_t last[3] = {0, 0, 0};
        bool havePath = false;
    };

    template <class Real, class Data>
    static void add_to(NodeAndPointSample<Real>& entry, Data& attribute, const Block<Real, Data>& block, std::size_t i)
    {
        entry.sample.data += block.position(i) * block.weight(i);
        entry.sample.weight += block.weight(i);
        attribute += block.data(i) * block.weight(i);
    }

    // A sample's finest cell (its three coordinates side by side) and its place in the block.
    struct Keyed
    {
        std::uint64_t cell;
        std::uint32_t index;
        bool operator<(const Keyed& o) const { return cell < o.cell || (cell == o.cell && index < o.index); }
    };
    // The lists of merge_block, kept from block to block so their pages are touched once.
    struct MergeLists
    {
        Buffer<Keyed> order, spare, fresh;
        Buffer<std::uint32_t> start;
        Buffer<node_index_type> slot;
        Buffer<std::uint8_t> first;
    };

    // One block merged into the tree on the thread pool, with the result of taking its samples one
    // after the other: the samples are grouped by cell; the nodes of cells without an entry are
    // made, and their entries appended, in the order of each cell's first sample; then every
    // group adds its samples to its entry in their order.
    template <class Real, class Data, class Append>
    static void merge_block(const Block<Real, Data>& block, Walk& walk, std::vector<NodeAndPointSample<Real>>& samples,
                            std::vector<Data>& attributes, NodeAllocator& allocator,
                            const NodeInitializer& initializer, const Append& append, MergeLists& lists)
    {
        const std::size_t n = block.size();
        Buffer<Keyed>& order = lists.order;
        order.resize(n);
        sorted_on_pool(order, lists.spare, [&](std::size_t i) {
            const std::uint32_t* c = block.cell(i);
            return Keyed{std::uint64_t(c[0]) | (std::uint64_t(c[1]) << 21) | (std::uint64_t(c[2]) << 42), std::uint32_t(i)};
        });

        // Groups of one cell: [start[g], start[g + 1]) of `order`, the first sample first.
        Buffer<std::uint32_t>& start = lists.start;
        start.clear();
        for (std::size_t k = 0; k < n; ++k)
            if (k == 0 || order[k].cell != order[k - 1].cell)
                start.push_back(std::uint32_t(k));
        const std::size_t groups = start.size();
        start.push_back(std::uint32_t(n));

        // The entry of every group whose node has one already; the others in first-sample order.
        Buffer<node_index_type>& slot = lists.slot;
        slot.assign(groups, -1);
        FEMTreeNode& root = *walk.path[0];
        ThreadPool::Parallel_for(0, groups, [&](unsigned, std::size_t g) {
            const FEMTreeNode* node = Walk::find(root, walk.depth, block.cell(order[start[g]].index));
            if (node)
                slot[g] = node->scratch;
        }, ThreadPool::Schedule::Dynamic, 1024);
        Buffer<Keyed>& fresh = lists.fresh;
        fresh.clear();
        for (std::size_t g = 0; g < groups; ++g)
            if (slot[g] < 0)
                fresh.push_back({std::uint64_t(g), order[start[g]].index});
        std::sort(fresh.begin(), fresh.end(), [](const Keyed& a, const Keyed& b) { return a.index < b.index; });
        Buffer<std::uint8_t>& first = lists.first;
        first.assign(groups, 0);
        for (const Keyed& f : fresh)
        {
            FEMTreeNode* node = walk.descend(block.cell(f.index), allocator, initializer);
            node->scratch = slot[f.cell] = append(node, f.index);
            first[f.cell] = 1;
        }
        ThreadPool::Parallel_for(0, groups, [&](unsigned, std::size_t g) {
            NodeAndPointSample<Real>& entry = samples[std::size_t(slot[g])];
            Data& attribute = attributes[std::size_t(slot[g])];
            for (std::size_t k = start[g] + first[g]; k < start[g + 1]; ++k)
                add_to(entry, attribute, block, order[k].index);
        }, ThreadPool::Schedule::Dynamic, 1024);
    }

    // v[i] = make(i) for every i, sorted (values distinct), on the pool: each participant fills
    // and sorts a run of its own; then each merges the runs' values of one range of keys, split
    // at values of the first run, into its place in `spare`, which then trades places with v.
    template <class T, class Make>
    static void sorted_on_pool(Buffer<T>& v, Buffer<T>& spare, const Make& make)
    {
        const std::size_t n = v.size();
        const std::size_t runs = std::min<std::size_t>(ThreadPool::num_threads(), std::max<std::size_t>(n / 16384, 1));
        std::vector<std::size_t> bound(runs + 1);
        for (std::size_t r = 0; r <= runs; ++r)
            bound[r] = n * r / runs;
        ThreadPool::Parallel_for(0, runs, [&](unsigned, std::size_t r) {
            for (std::size_t i = bound[r]; i < bound[r + 1]; ++i)
                v[i] = make(i);
            std::sort(v.begin() + std::ptrdiff_t(bound[r]), v.begin() + std::ptrdiff_t(bound[r + 1]));
        }, ThreadPool::Schedule::Dynamic, 1);
        if (runs < 2)
            return;
        // Range k holds the values below the first run's value at k / runs of it (the last, the
        // rest); each run's part of it is found by binary search.
        std::vector<std::size_t> cut((runs + 1) * runs);  // cut[k * runs + r]: where range k starts in run r
        for (std::size_t r = 0; r < runs; ++r)
        {
            cut[r] = bound[r];
            cut[runs * runs + r] = bound[r + 1];
        }
        const std::size_t firstRun = bound[1] - bound[0];
        for (std::size_t k = 1; k < runs; ++k)
        {
            const T& splitter = v[bound[0] + firstRun * k / runs];
            for (std::size_t r = 0; r < runs; ++r)
                cut[k * runs + r] = std::size_t(std::lower_bound(v.begin() + std::ptrdiff_t(bound[r]),
                                                                 v.begin() + std::ptrdiff_t(bound[r + 1]), splitter) -
                                                v.begin());
        }
        Buffer<T>& out = spare;
        out.resize(n);
        ThreadPool::Parallel_for(0, runs, [&](unsigned, std::size_t k) {
            std::vector<std::size_t> at(runs), end(runs);
            std::size_t to = 0;
            for (std::size_t r = 0; r < runs; ++r)
            {
                at[r] = cut[k * runs + r];
                end[r] = cut[(k + 1) * runs + r];
                for (std::size_t q = 0; q < k; ++q)
                    to += cut[(q + 1) * runs + r] - cut[q * runs + r];
            }
            for (;;)
            {
                std::size_t best = runs;
                for (std::size_t r = 0; r < runs; ++r)
                    if (at[r] < end[r] && (best == runs || v[at[r]] < v[at[best]]))
                        best = r;
                if (best == runs)
                    break;
                out[to++] = v[at[best]++];
            }
        }, ThreadPool::Schedule::Dynamic, 1);
        v.swap(out);
    }
};

}  // namespace Xol::prkit

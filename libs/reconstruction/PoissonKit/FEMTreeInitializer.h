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
// Every 65,536 samples the run's cancel token is checked (RunControl) and `progress`, when
// given, is called with the number of samples read so far.

#include "PoissonKit/FEMTree.h"
#include "PoissonKit/InputDataStream.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/Timing.h"
#include "PoissonKit/VertexTypes.h"

#include <algorithm>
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
        // The nodes of the previous sample's walk, per level, and its finest cell: samples that
        // arrive in scan order share most of their walk.
        for (FEMTreeNode* n = &root; n; n = next_node(root, n))
            n->scratch = -1;
        std::vector<FEMTreeNode*> path(std::size_t(depth) + 1, nullptr);
        path[0] = &root;
        std::uint64_t lastCell[3] = {0, 0, 0};
        bool havePath = false;
        Sample sample{};
        while (stream.read(sample))
        {
            if (++read % kProgressInterval == 0)
            {
                RunControl::throw_if_cancelled();
                if (progress)
                    progress(read);
            }
            Point<Real, 3>& p = sample.template get<0>();
            Data& data = sample.template get<1>();
            const Real w = weight(static_cast<const Point<Real, 3>&>(p), data);
            if (!(w > Real(0)) || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            {
                ++badData;
                continue;
            }
            if (p[0] < 0 || p[0] > 1 || p[1] < 0 || p[1] > 1 || p[2] < 0 || p[2] > 1)
            {
                ++outOfBounds;
                continue;
            }
            // The finest cell's integer coordinates: x in (k, k + 1] / 2^depth gives k (0 gives 0),
            // which is the cell the walk reaches taking the upper child only above the centre.
            std::uint64_t cell[3];
            for (int d = 0; d < 3; ++d)
            {
                const double scaled = std::ceil(std::ldexp(double(p[d]), depth)) - 1.0;
                cell[d] = scaled > 0.0 ? std::uint64_t(scaled) : 0u;
            }
            // Start below the deepest node shared with the previous sample's path.
            int level = 0;
            if (havePath)
            {
                const std::uint64_t differ = (cell[0] ^ lastCell[0]) | (cell[1] ^ lastCell[1]) | (cell[2] ^ lastCell[2]);
                level = depth - std::bit_width(differ);
            }
            FEMTreeNode* node = path[std::size_t(level)];
            for (int l = level; l < depth; ++l)
            {
                if (!node->children)
                    init_children(*node, allocator, initializer);
                const int shift = depth - l - 1;
                const int c = int((cell[0] >> shift) & 1) | int(((cell[1] >> shift) & 1) << 1) |
                              int(((cell[2] >> shift) & 1) << 2);
                node = node->children + c;
                path[std::size_t(l + 1)] = node;
            }
            lastCell[0] = cell[0];
            lastCell[1] = cell[1];
            lastCell[2] = cell[2];
            havePath = true;
            const Point<Real, 3> weighted = p * w;
            node_index_type* slot = mergeNodeSamples ? &node->scratch : nullptr;
            if (slot && *slot >= 0)
            {
                NodeAndPointSample<Real>& entry = samples[std::size_t(*slot)];
                entry.sample.data += weighted;
                entry.sample.weight += w;
                attributes[std::size_t(*slot)] += data * w;
            }
            else
            {
                if (slot)
                {
                    if (samples.size() >= std::size_t(std::numeric_limits<node_index_type>::max()))
                        PRKIT_ERROR(kModule, "Initialize", "Too many samples: ", samples.size());
                    *slot = node_index_type(samples.size());
                }
                NodeAndPointSample<Real> entry;
                entry.node = node;
                entry.sample.data = weighted;
                entry.sample.weight = w;
                samples.push_back(entry);
                attributes.push_back(data * w);
            }
            ++accepted;
        }
        stream.restart();
        if (outOfBounds)
            PRKIT_WARN(kModule, "Initialize", "Found out-of-bound points: ", outOfBounds);
        if (badData)
            PRKIT_WARN(kModule, "Initialize", "Found bad data: ", badData);
        MemoryStats::sample();
        return accepted;
    }
};

}  // namespace Xol::prkit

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
//     only where the coordinate is greater than the cell's centre; with depth 0 the sample stays
//     at the root;
//   - with merging, the first sample of a node appends (node, w * position, w) to `samples` and
//     w * data to `attributes`, and later samples of that node add to these two entries;
//     without merging every sample appends;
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
#include <cmath>
#include <cstdint>
#include <functional>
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
        // Sample index per node index (-1: none yet); grown as nodes are created.
        std::vector<std::int64_t> sampleOfNode;
        std::uint64_t accepted = 0, outOfBounds = 0, badData = 0, read = 0;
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
            FEMTreeNode* node = &root;
            double centre[3] = {0.5, 0.5, 0.5};
            double half = 0.5;
            for (int d = 0; d < depth; ++d)
            {
                if (!node->children)
                    init_children(*node, allocator, initializer);
                const int c = int(double(p[0]) > centre[0]) | (int(double(p[1]) > centre[1]) << 1) |
                              (int(double(p[2]) > centre[2]) << 2);
                half *= 0.5;
                centre[0] += (c & 1) ? half : -half;
                centre[1] += (c & 2) ? half : -half;
                centre[2] += (c & 4) ? half : -half;
                node = node->children + c;
            }
            const Point<Real, 3> weighted = p * w;
            std::int64_t* slot = nullptr;
            if (mergeNodeSamples)
            {
                const std::size_t index = std::size_t(node->nodeIndex);
                if (index >= sampleOfNode.size())
                    sampleOfNode.resize(std::max(index + 1, 2 * sampleOfNode.size()), -1);
                slot = &sampleOfNode[index];
            }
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
                    *slot = std::int64_t(samples.size());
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

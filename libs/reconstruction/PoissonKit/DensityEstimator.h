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
// as n.
//
// DensityEstimator: every sample's weight is splatted at every depth from 0 to the kernel depth
// (the node holding the sample's mean position). samples_at(node, p) is the density read at
// the depth of `node` around p, in samples per node divided by samplesPerNode.
// sample_depth_and_weight() gives the depth at which a sample at p would meet samplesPerNode
// samples per node (a surface gains 4 nodes per finer depth, so depth = d + log4(samples)), and
// the weight 4^-depth of a sample there.
//
// SetInterpolatedDataField() splats weight × unit normal of every sample at its density depth
// plus a bias, between two depths; see its comment.

#include "PoissonKit/FEMTree.h"
#include "PoissonKit/FEMTreeInitializer.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/VertexTypes.h"

#include <algorithm>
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

// The 27 nodes and weights of a splat of p at `node`, out-of-cube neighbours mirrored inside.
// With a tree, missing neighbours inside the cube are created; without one they are null.
struct SplatStencil
{
    FEMTreeNode* nodes[27] = {};
    double weights[27] = {};

    SplatStencil(const FEMTreeNode& node, const Point<float, 3>& p, const FEMTree& tree, NeighborKey& key);
    SplatStencil(FEMTreeNode& node, const Point<float, 3>& p, FEMTree& tree, NeighborKey& key);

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
    DensityEstimator(int kernelDepth, float samplesPerNode) : m_kernelDepth(kernelDepth), m_samplesPerNode(samplesPerNode) {}

    int kernel_depth() const { return m_kernelDepth; }
    float samples_per_node() const { return m_samplesPerNode; }
    SparseNodeData<float>& values() { return m_values; }
    const SparseNodeData<float>& values() const { return m_values; }

    // The density at the depth of `node` read at p (a point in node's cell), over samplesPerNode.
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
//   - otherwise weight × normal is shared between the depths ceil(D) (fraction D - ceil(D) + 1)
//     and ceil(D) - 1 (the rest); a ceil(D) at or below minDepth splats all at minDepth, one
//     above maxDepth all at maxDepth.
// `measure` receives sum(w·W) / sum(w) over the samples that count (0 without any).
template <class Data, class Convert>
SparseNodeData<Point<float, 3>> SetInterpolatedDataField(FEMTree& tree, const std::vector<NodeAndPointSample<float>>& samples,
                                                         const std::vector<Data>& attributes, const DensityEstimator& density,
                                                         int minDepth, int maxDepth, float lowDepthCutOff, float& measure,
                                                         Convert&& convert)
{
    SparseNodeData<Point<float, 3>> field;
    NeighborKey densityKey, splatKey;
    double weightSum = 0.0, measureSum = 0.0;
    for_each_weighted_sample(samples, [&](std::size_t i, const NodeAndPointSample<float>& s, float w,
                                          const Point<float, 3>& p) {
        Data a = attributes[i];
        a /= w;
        Point<float, 3> normal{};
        float bias = 0.f;
        if (!convert(static_cast<const Data&>(a), normal, bias))
            return;
        double depth = 0.0, weight = 0.0;
        density.sample_depth_and_weight(tree, *s.node, p, densityKey, depth, weight);
        depth += double(bias);
        weightSum += double(w);
        if (depth < double(lowDepthCutOff))
            return;
        measureSum += double(w) * weight;
        int top = int(std::ceil(depth));
        double fine = 1.0 - (double(top) - depth);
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
        FEMTreeNode* node = node_at_depth(tree, *s.node, p, top, true);
        const Point<float, 3> v = normal * w;
        splatKey.clear();
        splat_at(tree, *node, p, v * float(fine), field, splatKey);
        if (fine < 1.0 && node->parent)
        {
            splatKey.clear();
            splat_at(tree, *node->parent, p, v * float(1.0 - fine), field, splatKey);
        }
        densityKey.clear();
    });
    measure = weightSum > 0.0 ? float(measureSum / weightSum) : 0.f;
    return field;
}

}  // namespace Xol::prkit

#include "PoissonKit/DensityEstimator.h"

#include "PoissonKit/Messages.h"

namespace Xol::prkit {

namespace {

// Along one axis: the neighbour slot of slot i, mirrored inside the cube at the boundary.
int mirrored_slot(int i, std::int64_t offset, std::int64_t cells)
{
    if (i == 0 && offset == 0)
        return 1;
    if (i == 2 && offset == cells - 1)
        return 1;
    return i;
}

}  // namespace

SplatStencil::SplatStencil(const FEMTreeNode& node, const Point<float, 3>& p, const FEMTree& tree, NeighborKey& key)
{
    fill(node, p, tree, key.get_neighbors(node));
}

SplatStencil::SplatStencil(FEMTreeNode& node, const Point<float, 3>& p, FEMTree& tree, NeighborKey& key)
{
    fill(node, p, tree, key.get_neighbors(node, tree));
}

void SplatStencil::fill(const FEMTreeNode& node, const Point<float, 3>& p, const FEMTree& tree, const Neighbors& n)
{
    int depth = 0;
    int offset[3];
    tree.depth_and_offset(node, depth, offset);
    const std::int64_t cells = std::int64_t(1) << std::max(depth, 0);
    double w[3][3];
    for (int d = 0; d < 3; ++d)
    {
        const double u = std::clamp(std::ldexp(double(p[d]), depth) - double(offset[d]), 0.0, 1.0);
        quadratic_splat_weights(u, w[d]);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
            {
                const int s = i * 9 + j * 3 + k;
                nodes[s] = n.n[mirrored_slot(i, offset[0], cells)][mirrored_slot(j, offset[1], cells)]
                              [mirrored_slot(k, offset[2], cells)];
                weights[s] = w[0][i] * w[1][j] * w[2][k];
            }
}

FEMTreeNode* node_at_depth(FEMTree& tree, FEMTreeNode& from, const Point<float, 3>& p, int depth, bool create)
{
    FEMTreeNode* node = &from;
    while (node && tree.depth(*node) > depth)
        node = node->parent;
    while (node && tree.depth(*node) < depth)
    {
        if (!node->children)
        {
            if (!create)
                return nullptr;
            tree.init_children(*node);
        }
        double centre[3], width;
        tree.centre_and_width(*node, centre, width);
        node = node->children + child_index_of(p, centre);
    }
    return node;
}

const FEMTreeNode* node_at_depth(const FEMTree& tree, const FEMTreeNode& from, const Point<float, 3>& p, int depth)
{
    return node_at_depth(const_cast<FEMTree&>(tree), const_cast<FEMTreeNode&>(from), p, depth, false);
}

double DensityEstimator::samples_at(const FEMTree& tree, const FEMTreeNode& node, const Point<float, 3>& p,
                                    NeighborKey& key) const
{
    const SplatStencil stencil(node, p, tree, key);
    double sum = 0.0;
    for (int i = 0; i < 27; ++i)
        if (stencil.nodes[i])
            if (const float* v = m_values(*stencil.nodes[i]))
                sum += double(*v) * stencil.weights[i];
    return sum / double(m_samplesPerNode);
}

void DensityEstimator::sample_depth_and_weight(const FEMTree& tree, const FEMTreeNode& leaf, const Point<float, 3>& p,
                                               NeighborKey& key, double& depth, double& weight) const
{
    const FEMTreeNode* node = &leaf;
    while (tree.depth(*node) > m_kernelDepth && node->parent)
        node = node->parent;
    double samples = samples_at(tree, *node, p, key);
    if (samples >= 1.0)
        depth = double(tree.depth(*node)) + std::log(samples) / std::log(4.0);
    else
    {
        double coarser = samples, finer = samples;
        while (coarser < 1.0 && node->parent)
        {
            node = node->parent;
            finer = coarser;
            coarser = samples_at(tree, *node, p, key);
        }
        // Between the two depths the count grows by coarser / finer per depth.
        depth = finer > 0.0 && coarser > finer ? double(tree.depth(*node)) + std::log(coarser) / std::log(coarser / finer)
                                               : double(tree.depth(*node));
    }
    weight = std::pow(4.0, -depth);
}

std::unique_ptr<DensityEstimator> SetDensityEstimator(FEMTree& tree, const std::vector<NodeAndPointSample<float>>& samples,
                                                      int kernelDepth, float samplesPerNode)
{
    if (!(samplesPerNode > 0.f))
        PRKIT_ERROR("Libs/PoissonKit/DensityEstimator", "SetDensityEstimator", "Samples per node must be positive: ",
                    samplesPerNode);
    kernelDepth = std::clamp(kernelDepth, 0, std::max(tree.max_depth(), 0));
    auto density = std::make_unique<DensityEstimator>(kernelDepth, samplesPerNode);
    NeighborKey key;
    for_each_weighted_sample(samples, [&](std::size_t, const NodeAndPointSample<float>& s, float w,
                                          const Point<float, 3>& p) {
        for (FEMTreeNode* node = node_at_depth(tree, *s.node, p, kernelDepth, true); node; node = node->parent)
        {
            key.clear();
            splat_at(tree, *node, p, w, density->values(), key);
        }
    });
    return density;
}

}  // namespace Xol::prkit

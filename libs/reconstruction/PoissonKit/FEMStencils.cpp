/*
 * Builds 3-D mass, stiffness and divergence entries from 1-D integral tables and applies the
 * weighted mass and stiffness sum to a vector at one depth. FEMIntegrator collects four integrals
 * per axis and hands the table to one of three product helpers, which SystemStencil partly shares.
 * multiply() takes its coefficients from the cached interior stencil or from entry(), and its
 * nodes from same_depth_neighbors(). Stencil and neighbour list are paired slot by slot, so both
 * must keep the same x-fastest order.
 */
#include "PoissonKit/FEMStencils.h"

#include "PoissonKit/ThreadPool.h"

#include <cmath>

namespace Xol::prkit {

FEMIntegrator::FEMIntegrator(int signatureA, int signatureB)
    : mp_integrals(&BSplineIntegrals::get(signatureA, signatureB))
{
}

void FEMIntegrator::same(int depth, const int a[3], const int b[3], double out[3][4]) const
{
    for (int d = 0; d < 3; ++d)
        for (int kind = 0; kind < 4; ++kind)
            out[d][kind] = mp_integrals->same_depth(depth, a[d], b[d], kind);
}

// Here `depth` is the parent's: a holds offsets at that depth and b the child's offsets one level
// deeper.
void FEMIntegrator::parent_child(int depth, const int a[3], const int b[3], double out[3][4]) const
{
    for (int d = 0; d < 3; ++d)
        for (int kind = 0; kind < 4; ++kind)
            out[d][kind] = mp_integrals->parent_child(depth, a[d], b[d], kind);
}

namespace {

double mass_of(const double t[3][4]) { return t[0][0] * t[1][0] * t[2][0]; }

// The gradient product is a sum over the axes: each term takes the derivative integral (kind 3) on
// one axis and the value integral (kind 0) on the other two.
double stiffness_of(const double t[3][4])
{
    return t[0][3] * t[1][0] * t[2][0] + t[0][0] * t[1][3] * t[2][0] + t[0][0] * t[1][0] * t[2][3];
}

// Component c swaps in kind 1, value times derivative of the second function, on axis c only.
void divergence_of(const double t[3][4], double out[3])
{
    out[0] = t[0][1] * t[1][0] * t[2][0];
    out[1] = t[0][0] * t[1][1] * t[2][0];
    out[2] = t[0][0] * t[1][0] * t[2][1];
}

}  // namespace

double FEMIntegrator::mass(int depth, const int a[3], const int b[3]) const
{
    double t[3][4];
    same(depth, a, b, t);
    return mass_of(t);
}

double FEMIntegrator::stiffness(int depth, const int a[3], const int b[3]) const
{
    double t[3][4];
    same(depth, a, b, t);
    return stiffness_of(t);
}

void FEMIntegrator::divergence(int depth, const int a[3], const int b[3], double out[3]) const
{
    double t[3][4];
    same(depth, a, b, t);
    divergence_of(t, out);
}

double FEMIntegrator::mass_parent_child(int depth, const int parent[3], const int child[3]) const
{
    double t[3][4];
    parent_child(depth, parent, child, t);
    return mass_of(t);
}

double FEMIntegrator::stiffness_parent_child(int depth, const int parent[3], const int child[3]) const
{
    double t[3][4];
    parent_child(depth, parent, child, t);
    return stiffness_of(t);
}

void FEMIntegrator::divergence_parent_child(int depth, const int parent[3], const int child[3], double out[3]) const
{
    double t[3][4];
    parent_child(depth, parent, child, t);
    divergence_of(t, out);
}

// ---------------------------------------------------------------------------------------------
SystemStencil::SystemStencil(int signature, double massWeight, double stiffnessWeight)
    : m_signature(signature), m_radius(signature_degree(signature)), m_massWeight(massWeight),
      m_stiffnessWeight(stiffnessWeight), m_integrator(signature, signature)
{
    // Keeps width() at 1 or more, so the stencil has at least its centre entry.
    m_radius = std::max(m_radius, 0);
}

double SystemStencil::entry(int depth, const int a[3], const int b[3]) const
{
    double t[3][4];
    // The step of 3 fills only kinds 0 and 3. Kinds 1 and 2 stay uninitialised, which holds as
    // long as this table goes to mass_of() and stiffness_of() alone; divergence_of() reads kind 1.
    for (int d = 0; d < 3; ++d)
        for (int kind = 0; kind < 4; kind += 3)
            t[d][kind] = m_integrator.integrals().same_depth(depth, a[d], b[d], kind);
    return m_massWeight * mass_of(t) + m_stiffnessWeight * stiffness_of(t);
}

bool SystemStencil::is_interior(int depth, const int offset[3]) const
{
    if (depth < 3)
        return false;
    // Four cells are kept free on each side. At depth 4 the resolution is 16 and offsets 4 to 11
    // pass; at depth 3 it is 8 and the two bounds leave no offset at all.
    const int res = 1 << depth;
    for (int d = 0; d < 3; ++d)
        if (offset[d] < 4 || offset[d] >= res - 4)
            return false;
    return true;
}

const std::vector<double>& SystemStencil::interior(int depth) const
{
    static const std::vector<double> kEmpty;
    if (depth < 3)
        return kEmpty;
    // The lock covers the build too, so a stencil is computed once. The returned reference
    // outlives the lock because each vector sits behind its own pointer: resizing m_interior for a
    // deeper level moves the pointers, not the vectors.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_interior.size() <= std::size_t(depth))
        m_interior.resize(std::size_t(depth) + 1);
    auto& slot = m_interior[std::size_t(depth)];
    if (!slot)
    {
        const int w = width();
        auto stencil = std::make_unique<std::vector<double>>(std::size_t(w * w * w));
        // The middle node stands for every interior one. At depth 3 it is 4, and radius 2 reaches
        // offsets 2 to 6, still inside 0 to 7.
        const int centre = 1 << (depth - 1);
        const int a[3] = {centre, centre, centre};
        for (int z = -m_radius; z <= m_radius; ++z)
            for (int y = -m_radius; y <= m_radius; ++y)
                for (int x = -m_radius; x <= m_radius; ++x)
                {
                    const int b[3] = {centre + x, centre + y, centre + z};
                    (*stencil)[std::size_t((x + m_radius) + w * (y + m_radius) + w * w * (z + m_radius))] =
                        entry(depth, a, b);
                }
        slot = std::move(stencil);
    }
    return *slot;
}

// Adds to y without clearing it, so the caller sets the starting values. Each task writes only the
// entry of its own node, which needs no lock provided no node is listed twice.
void SystemStencil::multiply(const FEMTree& tree, const std::vector<const FEMTreeNode*>& nodes, const float* x,
                             double* y) const
{
    if (nodes.empty())
        return;
    const int depth = tree.depth(*nodes.front());
    // Fetched before the loop, so the mutex is taken once and not per node.
    const std::vector<double>& inner = interior(depth);
    const int w = width();
    const int count = w * w * w;
    // A key caches neighbours while it is queried, hence one per thread.
    std::vector<NeighborKey> keys(ThreadPool::num_threads());
    ThreadPool::Parallel_for(0, nodes.size(), [&](unsigned thread, std::size_t n) {
        const FEMTreeNode& node = *nodes[n];
        // Room for radius 2, the widest case: 5 * 5 * 5 slots.
        const FEMTreeNode* around[125];
        same_depth_neighbors(node, m_radius, keys[thread], around);
        int d, a[3];
        tree.depth_and_offset(node, d, a);
        double sum = 0.0;
        if (is_interior(d, a))
        {
            for (int s = 0; s < count; ++s)
                if (around[s])
                    sum += inner[std::size_t(s)] * double(x[around[s]->nodeIndex]);
        }
        else
        {
            for (int s = 0; s < count; ++s)
            {
                if (!around[s])
                    continue;
                int dd, b[3];
                tree.depth_and_offset(*around[s], dd, b);
                sum += entry(d, a, b) * double(x[around[s]->nodeIndex]);
            }
        }
        y[node.nodeIndex] += sum;
    });
}

// Finds each neighbour through the parent's 3x3x3 neighbourhood. Radius 2 is the limit because it
// moves at most one parent cell: from offset 5, +2 gives 7, and (7 >> 1) - (5 >> 1) + 1 = 2, the
// last valid index. Nothing is created in the tree.
void same_depth_neighbors(const FEMTreeNode& node, int radius, NeighborKey& key, const FEMTreeNode** out)
{
    const int w = 2 * radius + 1;
    std::fill(out, out + w * w * w, nullptr);
    // The root has no siblings or parent neighbours, so only the centre slot is filled.
    if (!node.parent)
    {
        out[radius + w * radius + w * w * radius] = &node;
        return;
    }
    const Neighbors& parents = key.get_neighbors(*node.parent);
    int o[3];
    for (int d = 0; d < 3; ++d)
        o[d] = int(node.offset[d]);
    for (int z = -radius; z <= radius; ++z)
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x)
            {
                const int t[3] = {o[0] + x, o[1] + y, o[2] + z};
                const FEMTreeNode* parent =
                    parents.n[(t[0] >> 1) - (o[0] >> 1) + 1][(t[1] >> 1) - (o[1] >> 1) + 1][(t[2] >> 1) - (o[2] >> 1) + 1];
                if (!parent || !parent->children)
                    continue;
                // The low bits of the target offsets select the child, x in bit 0, y in bit 1, z
                // in bit 2. For a target of (7, 4, 5) that is child 1 + 0 + 4 = 5.
                out[(x + radius) + w * (y + radius) + w * w * (z + radius)] =
                    parent->children + ((t[0] & 1) | ((t[1] & 1) << 1) | ((t[2] & 1) << 2));
            }
}

std::vector<std::vector<const FEMTreeNode*>> nodes_by_depth(const FEMTree& tree)
{
    std::vector<std::vector<const FEMTreeNode*>> result;
    tree.for_each_node([&](const FEMTreeNode& node) {
        const int d = tree.depth(node);
        // Nodes above the solution space, such as the root of a padded tree, have a negative depth
        // and no list to go to.
        if (d < 0)
            return;
        if (result.size() <= std::size_t(d))
            result.resize(std::size_t(d) + 1);
        result[std::size_t(d)].push_back(&node);
    });
    return result;
}

}  // namespace Xol::prkit

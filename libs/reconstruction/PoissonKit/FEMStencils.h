#pragma once
// Three-dimensional tensor-product integrals of the B-spline elements on the octree, and the
// matrix-free application of the weighted mass + stiffness operator at one depth.
//
// A node at depth d with offset (i, j, k) carries the function A_{d,i}(x) A_{d,j}(y) A_{d,k}(z)
// of its basis (see BSplineData.h). Entries are products of the 1-D integrals:
//   mass        ∫ A B
//   stiffness   ∫ ∇A · ∇B
//   divergence  ∫ A ∂B/∂x_c for c = 0, 1, 2 (the test function against the derivative of a
//               vector field's element, as the divergence constraints need)
// each at the same depth and between a parent (A at depth d) and a child (B at depth d + 1).
//
// The operator of SystemStencil couples nodes up to `degree` cells apart. Away from the
// boundary its entries depend only on the offset difference, so one interior stencil per depth
// is built once (cached, thread-safe) and used for nodes whose whole stencil lies inside; other
// nodes get their entries from the 1-D tables on the fly. No global matrix is assembled.

#include "PoissonKit/BSplineData.h"
#include "PoissonKit/FEMTree.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Xol::prkit {

class FEMIntegrator
{
public:
    // A: the test basis (first index), B: the trial basis; PoissonError for unknown signatures.
    FEMIntegrator(int signatureA, int signatureB);

    const BSplineIntegrals& integrals() const { return *mp_integrals; }

    double mass(int depth, const int a[3], const int b[3]) const;
    double stiffness(int depth, const int a[3], const int b[3]) const;
    void divergence(int depth, const int a[3], const int b[3], double out[3]) const;

    double mass_parent_child(int depth, const int parent[3], const int child[3]) const;
    double stiffness_parent_child(int depth, const int parent[3], const int child[3]) const;
    void divergence_parent_child(int depth, const int parent[3], const int child[3], double out[3]) const;

private:
    // 1-D integrals per dimension: [dim][kind].
    void same(int depth, const int a[3], const int b[3], double out[3][4]) const;
    void parent_child(int depth, const int a[3], const int b[3], double out[3][4]) const;

    const BSplineIntegrals* mp_integrals;
};

class SystemStencil
{
public:
    // massWeight · mass + stiffnessWeight · stiffness over one basis.
    SystemStencil(int signature, double massWeight, double stiffnessWeight);

    int signature() const { return m_signature; }
    // Nodes up to radius() cells apart are coupled.
    int radius() const { return m_radius; }
    int width() const { return 2 * m_radius + 1; }

    // The entry between the functions at offsets a and b of depth d.
    double entry(int depth, const int a[3], const int b[3]) const;
    // The interior stencil of a depth: width()^3 entries, index (dx + r) + w (dy + r) + w^2 (dz + r).
    // Depths below 3 have no interior.
    const std::vector<double>& interior(int depth) const;
    // Whether the stencil of the node at these offsets is the interior one.
    bool is_interior(int depth, const int offset[3]) const;

    // y[n] += sum over the nodes m of the same depth within the radius of A(n, m) · x[m], for
    // every node n of `nodes` (all of one depth); x and y are indexed by node index. Runs on
    // the thread pool.
    void multiply(const FEMTree& tree, const std::vector<const FEMTreeNode*>& nodes, const float* x,
                  double* y) const;

private:
    int m_signature;
    int m_radius;
    double m_massWeight;
    double m_stiffnessWeight;
    FEMIntegrator m_integrator;
    mutable std::mutex m_mutex;
    mutable std::vector<std::unique_ptr<std::vector<double>>> m_interior;
};

// The nodes of the same depth within `radius` (at most 2) cells of `node`: out[(dx + r) +
// w (dy + r) + w^2 (dz + r)], null where the tree has none. Uses the key for the parent's
// neighbours.
void same_depth_neighbors(const FEMTreeNode& node, int radius, NeighborKey& key, const FEMTreeNode** out);

// The nodes of each depth in depth-first order: result[d] lists the nodes of depth d.
std::vector<std::vector<const FEMTreeNode*>> nodes_by_depth(const FEMTree& tree);

}  // namespace Xol::prkit

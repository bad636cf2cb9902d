#pragma once
// The right-hand side of the Poisson system from a vector field on the tree.
//
// AddFEMConstraints() adds, for every active (non-ghost) node n of depth at most maxDepth,
//   sum over the field's nodes m (any depth) and components c of  V_m[c] · ∫ ∂A_n/∂x_c · B_m
// to constraints[n], where A_n is n's function of the test signature and B_m m's function of
// the field signature: the gradient of every test function against the field, which is
// −∫ A_n div V plus the boundary flux. The integrals are products of 1-D integrals across
// depths, taken by 3-point Gauss quadrature on the cells of the finer depth (exact for the
// polynomial pieces of degrees up to 2). Runs over the test nodes on the thread pool.

#include "PoissonKit/BSplineData.h"
#include "PoissonKit/FEMTree.h"
#include "PoissonKit/NodeData.h"
#include "PoissonKit/VertexTypes.h"

namespace Xol::prkit {

// ∫ over [0, 1] of A_{da,ia} (its derivative when derivativeA) times B_{db,ib} (its derivative
// when derivativeB); the depths may differ.
double cross_depth_integral(const BSplineBasis& a, int da, int ia, bool derivativeA, const BSplineBasis& b, int db,
                            int ib, bool derivativeB);

// constraints must hold one value per node index (the finalised tree's node count).
void AddFEMConstraints(const FEMTree& tree, int testSignature, int fieldSignature,
                       const SparseNodeData<Point<float, 3>>& field, DenseNodeData<float>& constraints, int maxDepth);

}  // namespace Xol::prkit

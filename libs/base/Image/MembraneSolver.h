#pragma once
// The membrane of ImageCompletion solved iteratively: conjugate gradients preconditioned by a
// multigrid V-cycle whose coarse levels join 2 x 2 cells (their couplings are the sums of the
// fine couplings between them, so every level is again a weighted grid Laplacian). The work
// per iteration is linear in the unknowns and the iterations hardly grow with the size of a
// region, where a direct factorisation of a large region grows much faster than linearly.

#include "Image/ImageCompletion.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class ColorImage;

struct MembraneSolverSettings
{
    // Stop when every channel's residual is below this share of its right-hand side: the
    // colours then lie within a few millionths of the exact membrane, far below the step of a
    // 16-bit channel.
    double tolerance = 1e-6;
    int maxIterations = 400;
};

// The storage of a solve, kept for the next: a caller that solves many images in a row keeps
// one per thread and spares every solve the fresh pages of its arrays.
class MembraneWorkspace
{
public:
    MembraneWorkspace();
    ~MembraneWorkspace();
    MembraneWorkspace(MembraneWorkspace&&) noexcept;
    MembraneWorkspace& operator=(MembraneWorkspace&&) noexcept;

    struct Storage;
    std::unique_ptr<Storage> storage;
};

// Copies the input to the output and gives every unknown pixel that is reached from a known
// one through unknown pixels (4-neighbours) the membrane's colour, as ImageCompletion::complete
// does; `solved` lists those pixels (x + y * width) in pixel order. False (output a copy of the
// input) for labels or weights that do not fit the image, when no pixel is to be solved or
// when the iteration does not reach the tolerance.
bool solveMembrane(const ColorImage& input, const std::vector<std::int32_t>& labels,
                   const ImageCompletion::EdgeWeights* weights, ColorImage& output, std::vector<std::int32_t>& solved,
                   const MembraneSolverSettings& settings = MembraneSolverSettings(),
                   MembraneWorkspace* workspace = nullptr);

}  // namespace Xol

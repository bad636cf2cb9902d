#pragma once
// Inpainting: the unknown pixels of a colour image that connect to known pixels get the
// colours of a smooth membrane between them, the solution of a sparse weighted Laplace
// system with the known pixels as boundary values.

#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Xol {

class ColorImage;

class ImageCompletion
{
public:
    // Pixel labels, one per pixel at x + y * width.
    enum Label : std::int32_t { Unknown = 0, Known = 1, Excluded = 2 };

    // Optional coupling weights of neighbouring pixels: horizontal entry x + y * (width - 1)
    // joins (x, y) and (x + 1, y), vertical entry x + y * width joins (x, y) and (x, y + 1).
    struct EdgeWeights
    {
        std::vector<float> horizontal;
        std::vector<float> vertical;

        // The weight between (x, y) and its 4-neighbour (nx, ny) in an image of width w.
        float between(std::int32_t x, std::int32_t y, std::int32_t nx, std::int32_t ny, std::int32_t w) const
        {
            return y == ny ? horizontal[static_cast<size_t>(std::min(x, nx)) + static_cast<size_t>(y) * static_cast<size_t>(w - 1)]
                           : vertical[static_cast<size_t>(x) + static_cast<size_t>(std::min(y, ny)) * static_cast<size_t>(w)];
        }
        std::int32_t width = 0;
        std::int32_t height = 0;

        // Calls visit(k, nx, ny, q, coupling) for the 4-neighbours of (x, y) inside a w x h
        // image in the order +x, -x, +y, -y (k = 0..3), q = nx + ny * w, with their coupling:
        // that of `weights`, or 1 without them. Both membrane solvers build their systems
        // from it.
        template <typename Visit>
        static void visit_couplings(const EdgeWeights* weights, std::int32_t x, std::int32_t y, std::int32_t w,
                                    std::int32_t h, Visit&& visit)
        {
            const std::int32_t neighbours[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (int k = 0; k < 4; ++k) {
                const std::int32_t nx = neighbours[k][0], ny = neighbours[k][1];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                const float coupling = weights ? weights->between(x, y, nx, ny, w) : 1.0f;
                visit(k, nx, ny, static_cast<size_t>(nx) + static_cast<size_t>(ny) * static_cast<size_t>(w), coupling);
            }
        }
    };

    // Debug pictures go to `debug_folder` when it is not empty; `verbose` prints progress.
    explicit ImageCompletion(const QString& debug_folder = QString(), bool verbose = false);

    // Copies the input to the output and solves every unknown pixel reached from a known one
    // through unknown pixels. Up to direct_solver_limit variables a sparse LDL^T factorisation
    // solves the system (single precision in nested-dissection order, the solutions refined in
    // double precision; a double-precision Cholesky factorisation in AMD order when that
    // fails); above it conjugate gradients with a
    // Jacobi preconditioner (relative tolerance 1e-10, max_iterations or 2 N when -1) start
    // from the nearest known colour. False for weights or labels that do not match the image
    // (output untouched), when nothing is unknown, or when the factorisation fails.
    bool complete(const ColorImage& input, const std::vector<std::int32_t>& labels, ColorImage& output,
                  int max_iterations = -1, const EdgeWeights* weights = nullptr);

    // The unknown pixels reached from known ones by a breadth-first search, in pixel order.
    void collect_variables();
    // Start values: the input colour of each variable's nearest known pixel, with excluded
    // pixels as walls.
    void initial_guess(std::vector<double>& red, std::vector<double>& green, std::vector<double>& blue) const;

    const std::vector<std::int32_t>& variables() const { return m_variables; }
    const std::vector<std::int32_t>& variable_index() const { return m_variable_index; }

    // Largest variable count solved directly.
    std::int64_t direct_solver_limit = 4000000;

private:
    QString m_debug_folder;
    std::vector<std::int32_t> m_variables;
    std::vector<std::int32_t> m_variable_index;
    const ColorImage* m_input = nullptr;
    const std::vector<std::int32_t>* m_labels = nullptr;
    std::int32_t m_width = -1;
    std::int32_t m_height = -1;
    std::vector<bool> m_visited;
    bool m_verbose = false;
    const EdgeWeights* m_weights = nullptr;
};

}  // namespace Xol

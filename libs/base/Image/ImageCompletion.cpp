/*
 * Fills unknown pixels by solving one sparse linear system with three right-hand sides, one per
 * colour channel. complete() checks the sizes, stores pointers to its arguments in members, has
 * collect_variables() number the pixels to solve, builds the matrix from the edge couplings and
 * writes the solution into the output. Small systems go to solveNestedDissection(), with a
 * Cholesky factorisation as fallback; large ones go to conjugate gradients started from
 * initial_guess(). collect_variables() and initial_guess() read the stored members, so these must
 * be set, and the objects they point to alive, when either runs.
 */
#include "Image/ImageCompletion.h"

#include "Geometry/BinaryStencil.h"
#include "Image/ColorImage.h"
#include "Image/ImageDistanceField.h"
#include "Utils/LogStream.h"

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <deque>
#include <iostream>
#include <limits>

namespace Xol {

namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;

// A nested-dissection order of pixels (x, y): the pixels of a set are split by the middle
// row or column of their box (the longer side) into the two sides and the line between them,
// which no 4-neighbour edge crosses; each side is ordered the same way, then the line
// follows. Eliminated in this order, a grid system keeps its fill close to the least
// possible, far below what a minimum-degree order leaves on long thin regions.
class NestedDissection
{
public:
    // Variable i is the position in `pixels`, not the pixel index itself. With width 5, pixel 7
    // becomes the item (2, 1).
    NestedDissection(const std::vector<std::int32_t>& pixels, std::int32_t width) : m_width(width)
    {
        m_items.reserve(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i)
            m_items.push_back({pixels[i] % width, pixels[i] / width, std::int32_t(i)});
        m_order.reserve(pixels.size());
        split(0, m_items.size());
    }

    // Position k of the order holds the variable order()[k].
    const std::vector<std::int32_t>& order() const { return m_order; }

private:
    // `variable` travels with the coordinates because the partitions in split() move the items
    // around.
    struct Item
    {
        std::int32_t x, y, variable;
    };

    // Orders the half-open range [begin, end): items move only within it, and each one's variable
    // is appended to m_order once. The recursion ends because the low side lacks the largest
    // coordinate of the box and the high side the smallest, so both are smaller than the range.
    void split(std::size_t begin, std::size_t end)
    {
        constexpr std::size_t kLeaf = 8;
        // Also catches empty ranges, which arise when no pixel lies on one side of the line;
        // m_items[begin] below needs at least one item.
        if (end - begin <= kLeaf) {
            for (std::size_t i = begin; i < end; ++i)
                m_order.push_back(m_items[i].variable);
            return;
        }
        std::int32_t x0 = m_items[begin].x, x1 = x0, y0 = m_items[begin].y, y1 = y0;
        for (std::size_t i = begin; i < end; ++i) {
            x0 = std::min(x0, m_items[i].x);
            x1 = std::max(x1, m_items[i].x);
            y0 = std::min(y0, m_items[i].y);
            y1 = std::max(y1, m_items[i].y);
        }
        // More than kLeaf items in a box of one pixel can only be repeats of that pixel, and no
        // line can separate them.
        if (x0 == x1 && y0 == y1) {
            for (std::size_t i = begin; i < end; ++i)
                m_order.push_back(m_items[i].variable);
            return;
        }
        const bool columns = x1 - x0 >= y1 - y0;
        // Rounds down: for columns 0 to 9 the line is column 4, with 0 to 3 below it and 5 to 9
        // beyond. For two columns the lower one is the line and the low side is empty.
        const std::int32_t middle = columns ? x0 + (x1 - x0) / 2 : y0 + (y1 - y0) / 2;
        auto coordinate = [columns](const Item& item) { return columns ? item.x : item.y; };
        // Three bands in place: below the line, beyond it, on it (stable within each band).
        auto low = std::stable_partition(m_items.begin() + std::ptrdiff_t(begin), m_items.begin() + std::ptrdiff_t(end),
                                         [&](const Item& item) { return coordinate(item) < middle; });
        // Starts at `low`, so the first band stays put and only items at or above the middle are
        // sorted; those on the line end up last.
        auto high = std::stable_partition(low, m_items.begin() + std::ptrdiff_t(end),
                                          [&](const Item& item) { return coordinate(item) > middle; });
        const std::size_t lowEnd = std::size_t(low - m_items.begin());
        const std::size_t highEnd = std::size_t(high - m_items.begin());
        // Both sides must come before the line. Eliminating a line pixel early would link its
        // neighbours on the two sides and create fill between otherwise independent parts.
        split(begin, lowEnd);
        split(lowEnd, highEnd);
        for (std::size_t i = highEnd; i < end; ++i)
            m_order.push_back(m_items[i].variable);
    }

    std::int32_t m_width;
    std::vector<Item> m_items;
    std::vector<std::int32_t> m_order;
};

// Solves a x = b for the three channels: an LDL^T factorisation of a in single precision in
// nested-dissection order, each solution refined in double precision until its residual is
// at the double-precision solve's level. False when the factorisation fails.
bool solveNestedDissection(const SparseMatrix& a, const Eigen::VectorXd (&b)[3], Eigen::VectorXd (&x)[3],
                           const std::vector<std::int32_t>& pixels, std::int32_t width)
{
    const NestedDissection dissection(pixels, width);
    const auto n = static_cast<Eigen::Index>(pixels.size());
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> permutation(n);
    // The permutation stores the inverse of the order: indices()[variable] is the position of that
    // variable. The order {2, 0, 1} gives the indices {1, 2, 0}.
    for (Eigen::Index k = 0; k < n; ++k)
        permutation.indices()[dissection.order()[static_cast<std::size_t>(k)]] = static_cast<int>(k);
    SparseMatrix twisted;
    // Rows and columns are permuted alike, which keeps the matrix symmetric; the factorisation
    // reads just its lower triangle. NaturalOrdering then stops Eigen from replacing the order
    // chosen here.
    twisted = a.twistedBy(permutation);
    const Eigen::SparseMatrix<float> permuted = twisted.cast<float>();
    twisted = SparseMatrix();
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<float>, Eigen::Lower, Eigen::NaturalOrdering<int>> ldlt(permuted);
    if (ldlt.info() != Eigen::Success)
        return false;
    // The three channels share every pass over the factor.
    auto solve = [&](const Eigen::MatrixX3d& rhs) -> Eigen::MatrixX3d {
        // The factor belongs to the permuted system, so the right-hand side is permuted on the way
        // in and the result back on the way out. Callers see variable order and double precision
        // throughout.
        const Eigen::MatrixX3f permutedRhs = (permutation * rhs).cast<float>();
        const Eigen::MatrixX3f solved = ldlt.solve(permutedRhs);
        return permutation.inverse() * solved.cast<double>();
    };
    Eigen::MatrixX3d rhs(n, 3);
    for (int ch = 0; ch < 3; ++ch)
        rhs.col(ch) = b[ch];
    Eigen::MatrixX3d solution = solve(rhs);
    Eigen::Vector3d scale;
    // The floor keeps the threshold above zero for a channel whose right-hand side is all 0, as
    // with black known neighbours.
    for (int ch = 0; ch < 3; ++ch)
        scale[ch] = std::max(b[ch].norm(), std::numeric_limits<double>::min());
    // Iterative refinement: the residual comes from the double-precision matrix, and the
    // single-precision factor only supplies the correction. That is how the result gets past float
    // accuracy without a second factorisation. At most four corrections are made.
    for (int step = 0; step < 4; ++step) {
        const Eigen::MatrixX3d residual = rhs - a * solution;
        bool converged = true;
        // Written as a negated comparison, so a NaN residual counts as converged and ends the
        // loop; the finiteness test after the loop then rejects that solution.
        for (int ch = 0; ch < 3; ++ch)
            converged = converged && !(residual.col(ch).norm() > 1e-12 * scale[ch]);
        if (converged)
            break;
        solution += solve(residual);
    }
    if (!solution.allFinite())
        return false;
    // x is written only on success, so after a failure the caller can start again with the same a
    // and b.
    for (int ch = 0; ch < 3; ++ch)
        x[ch] = solution.col(ch);
    return true;
}

}  // namespace

ImageCompletion::ImageCompletion(const QString& debug_folder, bool verbose)
    : m_debug_folder(debug_folder), m_verbose(verbose)
{
}

bool ImageCompletion::complete(const ColorImage& input, const std::vector<std::int32_t>& labels, ColorImage& output,
                               int max_iterations, const EdgeWeights* weights)
{
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t w = input.width(), h = input.height();
    const size_t pixels = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
    // A w x h image has (w - 1) * h horizontal and w * (h - 1) vertical edges: 9 and 8 for 4 x 3.
    // between() indexes without a range check and depends on these exact sizes.
    if (weights && (weights->width != w || weights->height != h ||
                    weights->horizontal.size() != static_cast<size_t>(std::max(w - 1, 0)) * static_cast<size_t>(h) ||
                    weights->vertical.size() != static_cast<size_t>(w) * static_cast<size_t>(std::max(h - 1, 0)))) {
        LOG_WARNING("Edge weights dimension mismatch.");
        return false;
    }
    if (labels.size() < pixels) {
        LOG_WARNING("Pixel labels do not cover the image.");
        return false;
    }
    m_input = &input;
    m_labels = &labels;
    m_weights = weights;
    m_width = w;
    m_height = h;

    collect_variables();
    // From here on the output is a full copy of the input, also when false is returned below.
    // Pixels that are not variables keep this copy.
    output = input;
    const auto n = static_cast<std::int64_t>(m_variables.size());
    // Also the case when unknown pixels exist but none connects to a known one.
    if (n == 0) {
        if (m_verbose)
            LOG_DEBUG_STREAM("\tNo free variables" << std::endl);
        return false;
    }
    if (m_verbose)
        LOG_DEBUG_STREAM("\tSmoothing image ( " << w << " x " << h << " ): " << n << " variables" << std::endl);

    // One row per variable: the weighted Laplacian, known neighbours on the right-hand side.
    Eigen::VectorXd b[3] = {Eigen::VectorXd::Zero(n), Eigen::VectorXd::Zero(n), Eigen::VectorXd::Zero(n)};
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(static_cast<size_t>(5 * n));
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int32_t p = m_variables[static_cast<size_t>(i)];
        const std::int32_t x = p % w, y = p / w;
        double diagonal = 0.0;
        // Row i states that the weighted differences to the neighbours sum to 0. With unit
        // weights, known neighbours of 10 and 20 and two unknown ones, the diagonal is 4, two
        // entries are -1 and b is 30. An excluded neighbour adds nothing, not even to the
        // diagonal, so it acts as an insulating border. An unknown neighbour of a variable is
        // itself a variable, because the search in collect_variables() passes through it.
        EdgeWeights::visit_couplings(weights, x, y, w, h, [&](int, std::int32_t nx, std::int32_t ny, size_t q, float coupling) {
            const double weight = coupling;
            if (labels[q] == Known) {
                const Vec3f c = input.color_at(nx, ny);
                for (int ch = 0; ch < 3; ++ch)
                    b[ch][i] += weight * c[ch];
                diagonal += weight;
            } else if (m_variable_index[q] >= 0) {
                entries.emplace_back(static_cast<int>(i), m_variable_index[q], -weight);
                diagonal += weight;
            }
        });
        entries.emplace_back(static_cast<int>(i), static_cast<int>(i), diagonal);
    }
    // The weighted Laplacian is symmetric positive definite where every part touches a known
    // pixel: it is solved as it is (its normal equations would square the condition number).
    SparseMatrix a(n, n);
    // Both triangles are present, since each pair of variables is visited from both ends with the
    // same weight. The conjugate gradients below are set to use both.
    a.setFromTriplets(entries.begin(), entries.end());
    entries = {};

    Eigen::VectorXd x[3];
    if (n <= direct_solver_limit) {
        if (!solveNestedDissection(a, b, x, m_variables, w)) {
            // Reached when the single-precision route fails. This one factorises in double
            // precision and needs no refinement; if it fails too, the output stays the copy of the
            // input.
            Eigen::SimplicialLLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> llt(a);
            if (llt.info() != Eigen::Success) {
                if (m_verbose)
                    LOG_ERROR_STREAM("[ERROR] ImageCompletion(): Could not compute llt factorization." << std::endl);
                return false;
            }
            for (int ch = 0; ch < 3; ++ch)
                x[ch] = llt.solve(b[ch]);
        }
    } else {
        Eigen::ConjugateGradient<SparseMatrix, Eigen::Lower | Eigen::Upper, Eigen::DiagonalPreconditioner<double>> cg;
        cg.setTolerance(1e-10);
        if (max_iterations != -1) {
            cg.setMaxIterations(max_iterations);
            if (m_verbose)
                LOG_DEBUG_STREAM("\tSet max iterations for cg: " << max_iterations << std::endl);
        }
        cg.compute(a);
        std::vector<double> guess[3];
        initial_guess(guess[0], guess[1], guess[2]);
        if (!m_debug_folder.isEmpty()) {
            ColorImage guess_image = input;
            for (std::int64_t i = 0; i < n; ++i) {
                const std::int32_t p = m_variables[static_cast<size_t>(i)];
                guess_image.set_color(p % w, p / w,
                                      Vec3f(float(guess[0][static_cast<size_t>(i)]), float(guess[1][static_cast<size_t>(i)]),
                                            float(guess[2][static_cast<size_t>(i)])));
            }
            guess_image.save(m_debug_folder + QStringLiteral("/inpainting_guess_image.png"));
        }
        for (int ch = 0; ch < 3; ++ch)
            x[ch] = cg.solveWithGuess(b[ch], Eigen::Map<const Eigen::VectorXd>(guess[ch].data(), n));
    }

    for (std::int64_t i = 0; i < n; ++i) {
        const std::int32_t p = m_variables[static_cast<size_t>(i)];
        output.set_color(p % w, p / w, Vec3f(float(x[0][i]), float(x[1][i]), float(x[2][i])));
    }
    if (m_verbose) {
        const double minutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60.0;
        LOG_DEBUG_STREAM("\tTime to process image: " << minutes << " min" << std::endl);
    }
    return true;
}

// Floods outward from all known pixels at once, through unknown ones. Unknown pixels cut off by
// excluded ones get no variable: nothing would fix their colour, and their block would make the
// matrix singular.
void ImageCompletion::collect_variables()
{
    const std::int32_t w = m_width, h = m_height;
    const size_t pixels = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
    const std::vector<std::int32_t>& labels = *m_labels;
    m_visited.assign(pixels, false);
    std::deque<std::int32_t> queue;
    for (size_t p = 0; p < pixels; ++p)
        if (labels[p] == Known)
            queue.push_back(static_cast<std::int32_t>(p));
    while (!queue.empty()) {
        const std::int32_t p = queue.front();
        queue.pop_front();
        // Pixels are marked when taken out, not when put in, so one pixel can be queued by several
        // neighbours; the repeats are dropped here.
        if (m_visited[static_cast<size_t>(p)])
            continue;
        m_visited[static_cast<size_t>(p)] = true;
        const std::int32_t x = p % w, y = p / w;
        const std::int32_t neighbours[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& q : neighbours) {
            // Must precede the index: x + 1 == w would otherwise give the first pixel of the next
            // row.
            if (q[0] < 0 || q[1] < 0 || q[0] >= w || q[1] >= h)
                continue;
            const std::int32_t r = q[0] + q[1] * w;
            if (!m_visited[static_cast<size_t>(r)] && labels[static_cast<size_t>(r)] == Unknown)
                queue.push_back(r);
        }
    }
    // The two tables are inverse to each other: m_variables[m_variable_index[p]] == p for every
    // variable, and -1 marks the rest. A row labelled Known, Unknown, Excluded, Unknown yields the
    // single variable 0 at pixel 1 and the indices {-1, 0, -1, -1}.
    m_variable_index.assign(pixels, -1);
    m_variables.clear();
    for (size_t p = 0; p < pixels; ++p)
        if (labels[p] == Unknown && m_visited[p]) {
            m_variable_index[p] = static_cast<std::int32_t>(m_variables.size());
            m_variables.push_back(static_cast<std::int32_t>(p));
        }

    if (!m_debug_folder.isEmpty()) {
        m_input->save(m_debug_folder + QStringLiteral("/inpainting_input_debug.png"));
        QImage picture(w, h, QImage::Format_RGB32);
        // Red remains for known pixels and for unknown ones that were not reached; blue marks
        // excluded pixels and green the variables.
        picture.fill(qRgb(255, 0, 0));
        for (size_t p = 0; p < pixels; ++p) {
            const int x = static_cast<int>(p % static_cast<size_t>(w)), y = static_cast<int>(p / static_cast<size_t>(w));
            if (labels[p] == Excluded)
                picture.setPixel(x, y, qRgb(0, 0, 255));
            else if (m_variable_index[p] >= 0)
                picture.setPixel(x, y, qRgb(0, 255, 0));
        }
        picture.save(m_debug_folder + QStringLiteral("/inpainting_debug.png"));
    }
}

// Fills one value per variable, in the order of m_variables, so the vectors can serve directly as
// the solver's start vectors.
void ImageCompletion::initial_guess(std::vector<double>& red, std::vector<double>& green, std::vector<double>& blue) const
{
    const std::int32_t w = m_width, h = m_height;
    BinaryStencil sources(w, h), walls(w, h);
    const std::vector<std::int32_t>& labels = *m_labels;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const std::int32_t label = labels[static_cast<size_t>(x) + static_cast<size_t>(y) * w];
            sources.set_bits(x, y, label == Known, 1u);
            walls.set_bits(x, y, label == Excluded, 1u);
        }
    ImageDistanceField field(sources);
    field.set_barrier(&walls);
    field.compute(std::numeric_limits<double>::max());
    const size_t n = m_variables.size();
    red.resize(n);
    green.resize(n);
    blue.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const std::int32_t source = field.nearest()[static_cast<size_t>(m_variables[i])];
        // A nearest index of 13 at width 5 is pixel (3, 2). A negative index falls back to pixel
        // (0, 0); this changes where the iteration starts, not the system being solved.
        const std::int32_t sx = source < 0 ? 0 : source % w, sy = source < 0 ? 0 : source / w;
        const Vec3f c = m_input->color_at(sx, sy);
        red[i] = c[0];
        green[i] = c[1];
        blue[i] = c[2];
    }
}

}  // namespace Xol

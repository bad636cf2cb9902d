#include "Image/MembraneSolver.h"

#include "Image/ColorImage.h"

#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace Xol {

// The workspace holds the levels, so their type is not in an unnamed namespace.
namespace membrane {

using Value = std::array<double, 3>;
using Sample = std::array<float, 3>;   // values inside the preconditioner

// One level: the unknowns of a grid, each coupled to up to four neighbours (+x, -x, +y, -y)
// and to fixed values through the rest of its diagonal. The unknowns are stored by colour:
// first those with x + y even (red), then the others (black), each colour in pixel order, so
// that a Gauss-Seidel sweep over one colour streams through its half of the records. The
// preconditioner works in single precision; the fine level's operator of the conjugate
// gradients keeps double diagonals.
struct MembraneLevel
{
    struct Node
    {
        std::array<std::int32_t, 4> next{-1, -1, -1, -1};   // neighbouring unknowns, -1 for none
        std::array<float, 4> weight{0.0f, 0.0f, 0.0f, 0.0f};
    };

    std::int32_t width = 0, height = 0;
    std::vector<std::int32_t> cell;    // x + y * width of each unknown
    std::vector<std::int32_t> index;   // the unknown of each pixel, -1 for none (until the next level is built)
    std::vector<Node> nodes;
    std::vector<double> diagonal;
    std::vector<float> inverseDiagonal;
    std::size_t red = 0;                    // unknowns of the first colour
    // The first unknown of each colour's row y: rows[colour * (height + 1) + y], the row
    // ending where the next begins.
    std::vector<std::size_t> rows;
    std::vector<std::int32_t> parent;       // unknown of the next level
    std::vector<Sample> x, b;

    std::size_t size() const { return cell.size(); }

    // x and b hold one sample more than there are unknowns, so that the last one is read as
    // four lanes too (see load).
    void finish()
    {
        inverseDiagonal.resize(size());
        for (std::size_t i = 0; i < size(); ++i)
            inverseDiagonal[i] = float(1.0 / diagonal[i]);
        x.assign(size() + 1, Sample{0.0f, 0.0f, 0.0f});
        b.assign(size() + 1, Sample{0.0f, 0.0f, 0.0f});
    }

    // A sample's three channels in the first lanes (the fourth holds the next sample's first
    // channel and is never stored); each lane takes the arithmetic of one channel.
    static __m128 load(const Sample& s) { return _mm_loadu_ps(s.data()); }
    static void store(Sample& s, __m128 v)
    {
        _mm_storel_pi(reinterpret_cast<__m64*>(s.data()), v);
        _mm_store_ss(s.data() + 2, _mm_movehl_ps(v, v));
    }

    // Gauss-Seidel on one colour: the unknowns of a colour only couple to the other colour.
    void sweep(bool redColour) { sweep(redColour ? 0 : red, redColour ? red : size()); }
    void sweep(std::size_t begin, std::size_t end)
    {
        for (std::size_t i = begin; i < end; ++i)
            store(x[i], _mm_mul_ps(addNeighbours(nodes[i], load(b[i])), _mm_set1_ps(inverseDiagonal[i])));
    }
    // The unknowns of one colour's row y.
    std::size_t rowBegin(bool redColour, int y) const { return rows[std::size_t(redColour ? 0 : height + 1) + std::size_t(y)]; }
    std::size_t rowEnd(bool redColour, int y) const { return rowBegin(redColour, y + 1); }
    void sweepRow(bool redColour, int y) { sweep(rowBegin(redColour, y), rowEnd(redColour, y)); }

    // The residual b - A x of unknown i.
    __m128 residual(std::size_t i) const
    {
        const float d = float(diagonal[i]);
        return addNeighbours(nodes[i], _mm_sub_ps(load(b[i]), _mm_mul_ps(_mm_set1_ps(d), load(x[i]))));
    }

    // sum + the node's coupling weights times its neighbours' values, neighbour by neighbour.
    __m128 addNeighbours(const Node& node, __m128 sum) const
    {
        for (int k = 0; k < 4; ++k)
            if (node.next[std::size_t(k)] >= 0)
                sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(node.weight[std::size_t(k)]),
                                                 load(x[std::size_t(node.next[std::size_t(k)])])));
        return sum;
    }

    // p = z + beta p with z the cycle's last output x, then q = A p in double precision (p and
    // q are stored in single precision); returns the dot product of p and q per channel. The red
    // unknowns come first and update their neighbours' directions on the fly, exactly as those
    // will update themselves; the black ones find them updated.
    Value updateAndApply(const Value& beta, std::vector<Sample>& p, std::vector<Sample>& q) const
    {
        q.resize(size());
        Value product{0.0, 0.0, 0.0};
        auto updated = [&](std::size_t j) {
            const Sample& z = x[j];
            return Sample{float(double(z[0]) + beta[0] * double(p[j][0])),
                          float(double(z[1]) + beta[1] * double(p[j][1])),
                          float(double(z[2]) + beta[2] * double(p[j][2]))};
        };
        for (std::size_t i = 0; i < size(); ++i) {
            const Sample v = updated(i);
            p[i] = v;
            const double d = diagonal[i];
            Value s{d * double(v[0]), d * double(v[1]), d * double(v[2])};
            const Node& node = nodes[i];
            for (int k = 0; k < 4; ++k) {
                const std::int32_t next = node.next[std::size_t(k)];
                if (next < 0)
                    continue;
                const Sample u = i < red ? updated(std::size_t(next)) : p[std::size_t(next)];
                const double w = node.weight[std::size_t(k)];
                s[0] -= w * double(u[0]);
                s[1] -= w * double(u[1]);
                s[2] -= w * double(u[2]);
            }
            q[i] = Sample{float(s[0]), float(s[1]), float(s[2])};
            product[0] += double(v[0]) * s[0];
            product[1] += double(v[1]) * s[1];
            product[2] += double(v[2]) * s[2];
        }
        return product;
    }
};

}  // namespace membrane

namespace {

using membrane::MembraneLevel;
using membrane::Sample;
using membrane::Value;

// Numbers the marked cells (index >= 0) of a grid in colour order: those with x + y even
// first, then the others, each colour in pixel order. Writes each cell's number into index
// and the cell of each number into `cell`; returns the count of the first colour.
std::size_t numberByColour(std::vector<std::int32_t>& index, std::int32_t width, std::int32_t height,
                           std::vector<std::int32_t>& cell, std::vector<std::size_t>& rows)
{
    cell.clear();
    rows.resize(2 * (std::size_t(height) + 1));
    std::size_t red = 0;
    for (int colour = 0; colour < 2; ++colour) {
        for (std::int32_t y = 0; y < height; ++y) {
            rows[std::size_t(colour) * (std::size_t(height) + 1) + std::size_t(y)] = cell.size();
            const std::size_t row = std::size_t(y) * std::size_t(width);
            for (std::int32_t x = (colour + y) % 2; x < width; x += 2)
                if (index[row + std::size_t(x)] >= 0) {
                    index[row + std::size_t(x)] = std::int32_t(cell.size());
                    cell.push_back(std::int32_t(row) + x);
                }
        }
        rows[std::size_t(colour) * (std::size_t(height) + 1) + std::size_t(height)] = cell.size();
        if (colour == 0)
            red = cell.size();
    }
    return red;
}

// The next level: cells (x / 2, y / 2); coupling of two coarse unknowns is the sum of the
// couplings between their fine unknowns, the diagonal the fine diagonals less the couplings
// inside the coarse cell (the Galerkin product with piecewise constant interpolation).
void coarsen(MembraneLevel& fine, MembraneLevel* coarse)
{
    coarse->width = (fine.width + 1) / 2;
    coarse->height = (fine.height + 1) / 2;
    std::vector<std::int32_t>& index = coarse->index;
    index.assign(std::size_t(coarse->width) * std::size_t(coarse->height), -1);
    const std::size_t fw = std::size_t(fine.width), cw = std::size_t(coarse->width);
    for (std::size_t y = 0; y < std::size_t(fine.height); ++y)
        for (std::size_t x = 0; x < fw; ++x)
            if (fine.index[x + y * fw] >= 0)
                index[x / 2 + y / 2 * cw] = 0;
    coarse->red = numberByColour(index, coarse->width, coarse->height, coarse->cell, coarse->rows);
    const std::size_t n = coarse->size();
    coarse->nodes.assign(n, MembraneLevel::Node{});
    coarse->diagonal.assign(n, 0.0);
    fine.parent.resize(fine.size());
    for (std::size_t y = 0; y < std::size_t(fine.height); ++y)
        for (std::size_t x = 0; x < fw; ++x) {
            const std::int32_t i = fine.index[x + y * fw];
            if (i >= 0)
                fine.parent[std::size_t(i)] = index[x / 2 + y / 2 * cw];
        }
    for (std::size_t i = 0; i < fine.size(); ++i) {
        const std::int32_t I = fine.parent[i];
        coarse->diagonal[std::size_t(I)] += fine.diagonal[i];
        for (int k = 0; k < 4; ++k) {
            const std::int32_t j = fine.nodes[i].next[std::size_t(k)];
            if (j < 0)
                continue;
            const std::int32_t J = fine.parent[std::size_t(j)];
            const double w = fine.nodes[i].weight[std::size_t(k)];
            if (J == I) {
                coarse->diagonal[std::size_t(I)] -= w;
                continue;
            }
            // Fine neighbours in direction k lie in the coarse cell in the same direction.
            MembraneLevel::Node& node = coarse->nodes[std::size_t(I)];
            node.next[std::size_t(k)] = J;
            node.weight[std::size_t(k)] += float(w);
        }
    }
    coarse->finish();
}

// Piecewise constant interpolation makes coarse corrections too small; enlarged by this factor
// they come close to those of a smooth interpolation (the cycle stays symmetric).
constexpr float kCoarseScale = 1.8f;

// Runs `stages` passes over the rows of a level as one wavefront: at step t, stage s takes row
// t - s, the stages in order. Every pass works on one colour and reads the other colour's
// values of its own and the two neighbouring rows (the neighbours of an unknown lie there on
// every level), written by the pass before it: stage s reaches row y after stage s - 1 has
// done row y + 1 and before stage s + 1 overwrites row y - 1, so every unknown gets the values
// of the passes run one after the other, while the rows in work stay in the cache. A pass
// that adds into the next level does so in the order of its unknowns, as a whole pass would.
template <typename Stage>
void rowWavefront(int height, int stages, Stage&& stage)
{
    for (int t = 0; t < height + stages - 1; ++t)
        for (int s = 0; s < stages; ++s) {
            const int y = t - s;
            if (y >= 0 && y < height)
                stage(s, y);
        }
}

// A symmetric V-cycle over the first `count` levels: x of every level from its b.
void vcycle(std::vector<std::unique_ptr<MembraneLevel>>& levels, std::size_t l, std::size_t count)
{
    MembraneLevel& level = *levels[l];
    // The first sweep (red) reads only the black values.
    std::fill(level.x.begin() + std::ptrdiff_t(level.red), level.x.end(), Sample{0.0f, 0.0f, 0.0f});
    if (l + 1 == count) {
        for (int s = 0; s < 8; ++s) {
            level.sweep(true);
            level.sweep(false);
        }
        for (int s = 0; s < 8; ++s) {
            level.sweep(false);
            level.sweep(true);
        }
        return;
    }
    // Two sweeps (red, black, red, black), then the red unknowns' residuals passed on: the
    // last sweep left the black ones without residual. They run as a wavefront over the rows
    // (see rowWavefront), every unknown with the values it would see one pass after the other.
    MembraneLevel& coarse = *levels[l + 1];
    std::fill(coarse.b.begin(), coarse.b.end(), Sample{0.0f, 0.0f, 0.0f});
    rowWavefront(level.height, 5, [&](int stage, int y) {
        if (stage < 4) {
            level.sweepRow(stage % 2 == 0, y);
            return;
        }
        for (std::size_t i = level.rowBegin(true, y); i < level.rowEnd(true, y); ++i) {
            Sample& target = coarse.b[std::size_t(level.parent[i])];
            MembraneLevel::store(target, _mm_add_ps(MembraneLevel::load(target), level.residual(i)));
        }
    });
    vcycle(levels, l + 1, count);
    // The correction of the red unknowns (the first sweep after it, black, reads only the red
    // values), then two sweeps (black, red, black, red).
    const __m128 scale = _mm_set1_ps(kCoarseScale);
    rowWavefront(level.height, 5, [&](int stage, int y) {
        if (stage > 0) {
            level.sweepRow(stage % 2 == 0, y);
            return;
        }
        for (std::size_t i = level.rowBegin(true, y); i < level.rowEnd(true, y); ++i) {
            const Sample& correction = coarse.x[std::size_t(level.parent[i])];
            MembraneLevel::store(level.x[i], _mm_add_ps(MembraneLevel::load(level.x[i]),
                                                        _mm_mul_ps(scale, MembraneLevel::load(correction))));
        }
    });
}

// The dot product per channel of the first n entries of a and b (samples or values), each
// channel's sum in index order, in double precision.
template <typename Entry>
Value dot(const std::vector<Entry>& a, const std::vector<Entry>& b, std::size_t n)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        s0 += double(a[i][0]) * double(b[i][0]);
        s1 += double(a[i][1]) * double(b[i][1]);
        s2 += double(a[i][2]) * double(b[i][2]);
    }
    return Value{s0, s1, s2};
}

}  // namespace

// What a solve allocates; its vectors keep their storage from one solve to the next.
struct MembraneWorkspace::Storage
{
    std::vector<unsigned char> reached;
    std::vector<std::int32_t> queue;
    std::vector<std::unique_ptr<MembraneLevel>> levels;
    std::vector<Value> rhs, x;
    std::vector<Sample> p, q;
};

MembraneWorkspace::MembraneWorkspace() : storage(std::make_unique<Storage>()) {}
MembraneWorkspace::~MembraneWorkspace() = default;
MembraneWorkspace::MembraneWorkspace(MembraneWorkspace&&) noexcept = default;
MembraneWorkspace& MembraneWorkspace::operator=(MembraneWorkspace&&) noexcept = default;

bool solveMembrane(const ColorImage& input, const std::vector<std::int32_t>& labels,
                   const ImageCompletion::EdgeWeights* weights, ColorImage& output, std::vector<std::int32_t>& solved,
                   const MembraneSolverSettings& settings, MembraneWorkspace* workspace)
{
    solved.clear();
    const std::int32_t w = input.width(), h = input.height();
    const std::size_t pixels = std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0));
    if (labels.size() < pixels)
        return false;
    if (weights && (weights->width != w || weights->height != h ||
                    weights->horizontal.size() != std::size_t(std::max(w - 1, 0)) * std::size_t(h) ||
                    weights->vertical.size() != std::size_t(w) * std::size_t(std::max(h - 1, 0))))
        return false;
    output = input;

    std::optional<MembraneWorkspace> local;   // only without a caller's workspace
    if (!workspace || !workspace->storage)
        workspace = &local.emplace();
    MembraneWorkspace::Storage& storage = *workspace->storage;
    std::vector<std::unique_ptr<MembraneLevel>>& levels = storage.levels;
    if (levels.empty())
        levels.push_back(std::make_unique<MembraneLevel>());
    MembraneLevel& fine = *levels.front();

    // The unknown pixels reached from known ones, in pixel order.
    std::vector<std::int32_t>& index = fine.index;
    index.assign(pixels, -1);
    {
        std::vector<unsigned char>& reached = storage.reached;
        reached.assign(pixels, 0);
        std::vector<std::int32_t>& queue = storage.queue;
        queue.clear();
        auto visitNeighbours = [&](std::int32_t p, auto&& visit) {
            const std::int32_t x = p % w, y = p / w;
            if (x + 1 < w) visit(p + 1);
            if (x > 0) visit(p - 1);
            if (y + 1 < h) visit(p + w);
            if (y > 0) visit(p - w);
        };
        auto reach = [&](std::int32_t q) {
            if (!reached[std::size_t(q)] && labels[std::size_t(q)] == ImageCompletion::Unknown) {
                reached[std::size_t(q)] = 1;
                queue.push_back(q);
            }
        };
        for (std::size_t p = 0; p < pixels; ++p)
            if (labels[p] == ImageCompletion::Known)
                visitNeighbours(std::int32_t(p), reach);
        for (std::size_t head = 0; head < queue.size(); ++head)
            visitNeighbours(queue[head], reach);
        for (std::size_t p = 0; p < pixels; ++p)
            if (reached[p]) {
                index[p] = 0;
                solved.push_back(std::int32_t(p));
            }
    }
    if (solved.empty())
        return false;

    fine.width = w;
    fine.height = h;
    fine.red = numberByColour(index, w, h, fine.cell, fine.rows);
    const std::size_t n = fine.size();
    fine.nodes.assign(n, MembraneLevel::Node{});
    fine.diagonal.assign(n, 0.0);
    std::vector<Value>& rhs = storage.rhs;
    rhs.assign(n, Value{0.0, 0.0, 0.0});
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const std::size_t i0 = std::size_t(x) + std::size_t(y) * std::size_t(w);
            if (index[i0] < 0)
                continue;
            const std::size_t i = std::size_t(index[i0]);
            ImageCompletion::EdgeWeights::visit_couplings(
                weights, x, y, w, h, [&](int k, std::int32_t nx, std::int32_t ny, std::size_t q, float coupling) {
                    if (labels[q] == ImageCompletion::Known) {
                        const Vec3f c = input.color_at(nx, ny);
                        for (int ch = 0; ch < 3; ++ch)
                            rhs[i][std::size_t(ch)] += double(coupling) * double(c[ch]);
                        fine.diagonal[i] += coupling;
                    } else if (index[q] >= 0) {
                        fine.nodes[i].next[std::size_t(k)] = index[q];
                        fine.nodes[i].weight[std::size_t(k)] = coupling;
                        fine.diagonal[i] += coupling;
                    }
                });
            if (!(fine.diagonal[i] > 0.0))
                return false;   // a pixel without coupling has no membrane value
        }
    fine.finish();
    std::size_t count = 1;
    while (levels[count - 1]->size() > 64 && count < 24) {
        const std::size_t before = levels[count - 1]->size();
        if (levels.size() == count)
            levels.push_back(std::make_unique<MembraneLevel>());
        coarsen(*levels[count - 1], levels[count].get());
        ++count;
        if (levels[count - 1]->size() == before)
            break;
    }

    // Conjugate gradients, the three channels side by side, with the single-precision cycle as
    // preconditioner (the flexible form of the update tolerates its rounding). The solution and
    // every sum are kept in double precision; the residual, the search direction and its
    // product in single precision, which moves the residual off the true one by about a float
    // epsilon of the right-hand side, a tenth of the tolerance. Each pass over the unknowns
    // does all the work that waits for it: the product with its dot product and the next
    // direction, the update with the residual's norm and the mixed dot product of the flexible
    // update, the preconditioner's output with the other one. Every sum runs in index order.
    // The residual is the fine level's b, the cycle's input; the preconditioned residual z is
    // the cycle's output, kept in the fine level's x until the next cycle.
    std::vector<Value>& x = storage.x;
    std::vector<Sample>&r = fine.b, &p = storage.p, &q = storage.q;
    x.assign(n, Value{0.0, 0.0, 0.0});
    p.assign(n, Sample{0.0f, 0.0f, 0.0f});
    q.resize(n);
    const Value bb = dot(rhs, rhs, n);
    for (std::size_t i = 0; i < n; ++i)
        r[i] = Sample{float(rhs[i][0]), float(rhs[i][1]), float(rhs[i][2])};
    vcycle(levels, 0, count);
    Value rz = dot(r, fine.x, n);
    Value beta{0.0, 0.0, 0.0};   // the first direction is z
    bool converged = false;
    for (int iteration = 0; iteration < settings.maxIterations; ++iteration) {
        const Value pq = fine.updateAndApply(beta, p, q);
        Value alpha;
        for (int c = 0; c < 3; ++c)
            alpha[std::size_t(c)] = pq[std::size_t(c)] > 0.0 ? rz[std::size_t(c)] / pq[std::size_t(c)] : 0.0;
        // The sums channel by channel in locals of their own, each in index order.
        double rr0 = 0.0, rr1 = 0.0, rr2 = 0.0, mixed0 = 0.0, mixed1 = 0.0, mixed2 = 0.0;
        auto channel = [&](std::size_t i, int c, double& rrc, double& mixedc) {
            x[i][std::size_t(c)] += alpha[std::size_t(c)] * double(p[i][std::size_t(c)]);
            const float updated =
                float(double(r[i][std::size_t(c)]) - alpha[std::size_t(c)] * double(q[i][std::size_t(c)]));
            r[i][std::size_t(c)] = updated;
            rrc += double(updated) * double(updated);
            mixedc += double(updated) * double(fine.x[i][std::size_t(c)]);
        };
        for (std::size_t i = 0; i < n; ++i) {
            channel(i, 0, rr0, mixed0);
            channel(i, 1, rr1, mixed1);
            channel(i, 2, rr2, mixed2);
        }
        const Value rr{rr0, rr1, rr2}, mixed{mixed0, mixed1, mixed2};
        converged = true;
        for (int c = 0; c < 3; ++c)
            converged = converged && rr[std::size_t(c)] <= settings.tolerance * settings.tolerance * bb[std::size_t(c)];
        if (converged)
            break;
        vcycle(levels, 0, count);
        const Value next = dot(r, fine.x, n);
        for (int c = 0; c < 3; ++c)
            beta[std::size_t(c)] =
                rz[std::size_t(c)] > 0.0 ? (next[std::size_t(c)] - mixed[std::size_t(c)]) / rz[std::size_t(c)] : 0.0;
        rz = next;
    }
    if (!converged) {
        solved.clear();
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Value& v = x[i];
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
            output = input;
            solved.clear();
            return false;
        }
        output.set_color(fine.cell[i] % w, fine.cell[i] / w, Vec3f(float(v[0]), float(v[1]), float(v[2])));
    }
    return true;
}

}  // namespace Xol

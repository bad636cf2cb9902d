#include "PoissonKit/CompressedSparse.h"

#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Xol::prkit;

namespace {

// The pool with `threads` participants and small chunks, so that loops of a few hundred vectors
// are shared out.
struct PoolScope
{
    explicit PoolScope(unsigned threads) : chunk(ThreadPool::default_chunk_size())
    {
        RunControl::begin_run();
        ThreadPool::init(ThreadPool::ParallelType::ThreadPool, threads);
        ThreadPool::set_default_chunk_size(7);
    }
    ~PoolScope()
    {
        ThreadPool::set_default_chunk_size(chunk);
        ThreadPool::terminate();
    }
    std::size_t chunk;
};

// Same sizes, same stored entries in the same order, same bits of every value (zeros' signs too).
template <class Matrix>
::testing::AssertionResult identical(const Matrix& a, const Matrix& b)
{
    if (!a.isCompressed() || !b.isCompressed())
        return ::testing::AssertionFailure() << "not compressed";
    if (a.rows() != b.rows() || a.cols() != b.cols() || a.nonZeros() != b.nonZeros())
        return ::testing::AssertionFailure() << "sizes " << a.rows() << "x" << a.cols() << " (" << a.nonZeros()
                                             << ") against " << b.rows() << "x" << b.cols() << " (" << b.nonZeros()
                                             << ")";
    if (!std::equal(a.outerIndexPtr(), a.outerIndexPtr() + a.outerSize() + 1, b.outerIndexPtr()))
        return ::testing::AssertionFailure() << "vector starts differ";
    if (!std::equal(a.innerIndexPtr(), a.innerIndexPtr() + a.nonZeros(), b.innerIndexPtr()))
        return ::testing::AssertionFailure() << "inner indices differ";
    for (Eigen::Index k = 0; k < a.nonZeros(); ++k)
        if (std::memcmp(a.valuePtr() + k, b.valuePtr() + k, sizeof(double)) != 0)
            return ::testing::AssertionFailure() << "value " << k << ": " << a.valuePtr()[k] << " against "
                                                 << b.valuePtr()[k];
    return ::testing::AssertionSuccess();
}

// Values either arbitrary (so any other order of a sum shows in the last bits) or small
// multiples of 1/2 with signs (so sums cancel to exact zeros of either sign).
double draw(std::mt19937& rng, bool cancelling)
{
    if (cancelling)
        return double(std::uniform_int_distribution<int>(-4, 4)(rng)) * 0.5;
    return std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
}

// A random matrix with about `perRow` entries a row.
SparseColMatrix random_matrix(std::mt19937& rng, int rows, int cols, int perRow, bool cancelling)
{
    std::vector<Eigen::Triplet<double>> triplets;
    std::vector<int> columns(static_cast<std::size_t>(cols));
    std::iota(columns.begin(), columns.end(), 0);
    for (int r = 0; r < rows; ++r)
    {
        std::shuffle(columns.begin(), columns.end(), rng);
        const int n = std::min(cols, std::uniform_int_distribution<int>(0, 2 * perRow)(rng));
        for (int k = 0; k < n; ++k)
            triplets.emplace_back(r, columns[std::size_t(k)], draw(rng, cancelling));
    }
    SparseColMatrix m(rows, cols);
    m.setFromTriplets(triplets.begin(), triplets.end());
    return m;
}

// A grid hierarchy as the base depth's multigrid has it: the nodes of a side^3 grid and of the
// (side / 2 + 1)^3 grid above it, each numbered in a shuffled order (as slots are); a 27-point
// operator with arbitrary values on the fine grid and the trilinear prolongation.
struct GridPair
{
    SparseRowMatrix a;
    SparseColMatrix p;
};

GridPair grid_pair(std::mt19937& rng, int side)
{
    const int coarseSide = side / 2 + 1;
    const auto numbering = [&rng](int n) {
        std::vector<int> order(std::size_t(n * n * n));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        return order;
    };
    const std::vector<int> fine = numbering(side), coarse = numbering(coarseSide);
    const auto at = [](const std::vector<int>& order, int n, int x, int y, int z) {
        return order[std::size_t(x + n * (y + n * z))];
    };
    // f(node, fine offset, weight) for every node of an n^3 grid and the 27 fine offsets around
    // `stride` times its own that lie in the fine grid.
    const auto around = [side](int n, int stride, const auto& f) {
        const double w[3] = {0.5, 1.0, 0.5};
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    for (int d = 0; d < 27; ++d)
                    {
                        const int k[3] = {d % 3, d / 3 % 3, d / 9};
                        const int o[3] = {stride * x + k[0] - 1, stride * y + k[1] - 1, stride * z + k[2] - 1};
                        if (std::min({o[0], o[1], o[2]}) >= 0 && std::max({o[0], o[1], o[2]}) < side)
                            f(std::array<int, 3>{x, y, z}, o, w[k[0]] * w[k[1]] * w[k[2]]);
                    }
    };
    std::vector<Eigen::Triplet<double>> ta, tp;
    around(side, 1, [&](const std::array<int, 3>& n, const int* o, double) {
        ta.emplace_back(at(fine, side, n[0], n[1], n[2]), at(fine, side, o[0], o[1], o[2]), draw(rng, false));
    });
    around(coarseSide, 2, [&](const std::array<int, 3>& n, const int* o, double weight) {
        tp.emplace_back(at(fine, side, o[0], o[1], o[2]), at(coarse, coarseSide, n[0], n[1], n[2]), weight);
    });
    const int n = side * side * side, m = coarseSide * coarseSide * coarseSide;
    GridPair g;
    g.a.resize(n, n);
    g.a.setFromTriplets(ta.begin(), ta.end());
    g.p.resize(n, m);
    g.p.setFromTriplets(tp.begin(), tp.end());
    return g;
}

// The coarse operator as the solver forms it with Eigen: (P^T A) P, exact zeros pruned, by rows.
SparseRowMatrix eigen_galerkin(const SparseColMatrix& p, const SparseRowMatrix& a)
{
    const SparseColMatrix m = a;
    SparseColMatrix coarse = SparseColMatrix(p.transpose()) * m * p;
    coarse.prune(0.0);
    return coarse;
}

SparseRowMatrix parallel_galerkin(const SparseColMatrix& p, const SparseRowMatrix& a)
{
    const SparseRowMatrix pRows = transposed_storage(p);
    return conservative_product(compressed_view(p), compressed_view(a), compressed_view(pRows), true);
}

}  // namespace

TEST(CompressedSparse, BuilderGivesWhatSetFromTripletsGives)
{
    for (unsigned threads : {1u, 4u})
    {
        SCOPED_TRACE("threads " + std::to_string(threads));
        PoolScope pool(threads);
        std::mt19937 rng(11);
        const int rows = 300, cols = 200;
        // Every row's entries in a random order, a few of them stored zeros.
        std::vector<std::vector<CompressedBuilder::Entry>> byRow(rows);
        std::vector<Eigen::Triplet<double>> triplets;
        std::vector<int> columns(cols);
        std::iota(columns.begin(), columns.end(), 0);
        for (int r = 0; r < rows; ++r)
        {
            std::shuffle(columns.begin(), columns.end(), rng);
            const int n = std::uniform_int_distribution<int>(0, 27)(rng);
            for (int k = 0; k < n; ++k)
            {
                const double v = k % 9 == 4 ? 0.0 : draw(rng, false);
                byRow[std::size_t(r)].emplace_back(columns[std::size_t(k)], v);
                triplets.emplace_back(r, columns[std::size_t(k)], v);
            }
        }
        SparseRowMatrix expectedRows(rows, cols);
        expectedRows.setFromTriplets(triplets.begin(), triplets.end());
        // The same entries as columns of the transpose.
        std::vector<Eigen::Triplet<double>> transposed;
        for (const auto& t : triplets)
            transposed.emplace_back(t.col(), t.row(), t.value());
        SparseColMatrix expectedCols(cols, rows);
        expectedCols.setFromTriplets(transposed.begin(), transposed.end());

        // Even rooms of 27, and rooms of each row's own size.
        std::vector<std::size_t> tight(rows + 1, 0);
        for (int r = 0; r < rows; ++r)
            tight[std::size_t(r) + 1] = tight[std::size_t(r)] + byRow[std::size_t(r)].size();
        CompressedBuilder even(rows, 27), fitted(tight);
        std::vector<std::vector<CompressedBuilder::Entry>> a = byRow, b = byRow;
        ThreadPool::Parallel_for(0, rows, [&](unsigned, std::size_t r) {
            even.add(r, a[r]);
            fitted.add(r, b[r]);
        });
        SparseRowMatrix gotRows;
        even.store(gotRows, rows, cols);
        EXPECT_TRUE(identical(gotRows, expectedRows));
        SparseColMatrix gotCols;
        fitted.store(gotCols, cols, rows);
        EXPECT_TRUE(identical(gotCols, expectedCols));
    }
}

TEST(CompressedSparse, BuilderRefusesAnIndexTwiceAndAVectorBeyondItsRoom)
{
    PoolScope pool(1);
    CompressedBuilder builder(2, 3);
    std::vector<CompressedBuilder::Entry> twice{{4, 1.0}, {2, 2.0}, {4, 3.0}};
    EXPECT_THROW(builder.add(0, twice), std::logic_error);
    std::vector<CompressedBuilder::Entry> tooMany{{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}};
    EXPECT_THROW(builder.add(1, tooMany), std::logic_error);
    std::mt19937 rng(1);
    SparseColMatrix m = random_matrix(rng, 5, 5, 2, false);
    m.reserve(Eigen::VectorXi::Constant(5, 2));  // uncompressed
    EXPECT_THROW(compressed_view(m), std::logic_error);
}

TEST(CompressedSparse, TransposedStorageIsEigensConversion)
{
    for (unsigned threads : {1u, 5u})
    {
        SCOPED_TRACE("threads " + std::to_string(threads));
        PoolScope pool(threads);
        std::mt19937 rng(3);
        // Wide enough that the rows are cut into several blocks.
        const SparseColMatrix cols = random_matrix(rng, 700, 2600, 6, true);
        const SparseRowMatrix rows = cols;
        EXPECT_TRUE(identical(transposed_storage(cols), rows));
        const SparseColMatrix back = rows;
        EXPECT_TRUE(identical(transposed_storage(rows), back));
    }
}

TEST(CompressedSparse, ProductIsEigensConservativeProduct)
{
    struct Case
    {
        int rows, inner, mid, cols, perRow;
        bool cancelling;
    };
    // Tall and wide results (Eigen sorts them by different paths), arbitrary and cancelling
    // values, empty rows.
    const Case cases[] = {
        {400, 300, 200, 90, 5, false}, {90, 300, 200, 400, 5, false}, {400, 300, 200, 90, 4, true},
        {250, 250, 250, 250, 8, true}, {300, 40, 300, 30, 3, false}, {1, 50, 50, 1, 20, false},
        {200, 100, 100, 100, 1, false},
    };
    for (unsigned threads : {1u, 4u})
        for (const Case& t : cases)
        {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", " + std::to_string(t.rows) + "x" +
                         std::to_string(t.inner) + "x" + std::to_string(t.mid) + "x" + std::to_string(t.cols) +
                         (t.cancelling ? " cancelling" : ""));
            PoolScope pool(threads);
            std::mt19937 rng(7);
            const SparseColMatrix l = random_matrix(rng, t.rows, t.inner, t.perRow, t.cancelling);
            const SparseColMatrix m = random_matrix(rng, t.inner, t.mid, t.perRow, t.cancelling);
            const SparseColMatrix r = random_matrix(rng, t.mid, t.cols, t.perRow, t.cancelling);
            const SparseRowMatrix lRows = l, mRows = m, rRows = r;
            const SparseRowMatrix expected = SparseColMatrix(l * m * r);
            EXPECT_TRUE(identical(conservative_product(compressed_view(lRows), compressed_view(mRows), compressed_view(rRows), false),
                                  expected));
            SparseColMatrix prunedCols = l * m * r;
            prunedCols.prune(0.0);
            const SparseRowMatrix pruned = prunedCols;
            const SparseRowMatrix got =
                conservative_product(compressed_view(lRows), compressed_view(mRows), compressed_view(rRows), true);
            EXPECT_TRUE(identical(got, pruned));
            if (t.cancelling)
                EXPECT_LT(got.nonZeros(), expected.nonZeros());  // the case has exact zeros to drop
            // A column-major matrix read as the rows of its transpose: l^T (l m) r.
            const SparseColMatrix lm = l * m;
            const SparseRowMatrix lmRows = lm;
            EXPECT_TRUE(identical(conservative_product(compressed_view(l), compressed_view(lmRows), compressed_view(rRows), false),
                                  SparseRowMatrix(SparseColMatrix(SparseColMatrix(l.transpose()) * lm * r))));
        }
}

TEST(CompressedSparse, GalerkinOperatorOfAGridPairIsEigens)
{
    for (unsigned threads : {1u, 3u, 8u})
        for (int side : {5, 9, 33})
        {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", side " + std::to_string(side));
            PoolScope pool(threads);
            std::mt19937 rng{unsigned(side)};
            const GridPair g = grid_pair(rng, side);
            const SparseRowMatrix coarse = parallel_galerkin(g.p, g.a);
            EXPECT_TRUE(identical(coarse, eigen_galerkin(g.p, g.a)));
            // And the level below, from the coarse operator and a prolongation onto its grid.
            const GridPair below = grid_pair(rng, side / 2 + 1);
            EXPECT_TRUE(identical(parallel_galerkin(below.p, coarse), eigen_galerkin(below.p, coarse)));
        }
}

/*
 * Checks the kit's 1-D B-spline bases, the tables of their integrals and the two-scale weights
 * against hand-worked values and against each other. A signature picks degree and boundary type;
 * the tests fetch the basis or the table of a pair through get() and compare it with exact
 * rationals, with quadrature of evaluate() and with sums over the next finer depth. evaluate(), on
 * which the quadrature rests, is held separately to a partition of unity, the boundary conditions
 * and finite differences.
 */
#include "PoissonKit/BSplineData.h"
#include "PoissonKit/Messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace Xol::prkit;

namespace {

// Drops report text for as long as the object lives. The sink is set through static functions and
// not tied to this object, so the destructor has to clear it or later tests would stay mute too.
struct SilentReports
{
    SilentReports() { Messages::set_report_sink([](std::string_view) {}); }
    ~SilentReports() { Messages::set_report_sink(nullptr); }
};

std::string name_of(int signature) { return "signature " + std::to_string(signature); }

// Sample positions in [0, 1]: both ends, the knots of depth + 1 and random points.
std::vector<double> samples(int depth, unsigned seed)
{
    std::vector<double> xs;
    // Depth 2 gives 8 steps, hence 9 dyadic positions that a double holds exactly, so knots are
    // hit and not just approached.
    const int res = 2 << depth;
    for (int k = 0; k <= res; ++k)
        xs.push_back(double(k) / res);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int k = 0; k < 40; ++k)
        xs.push_back(u(rng));
    return xs;
}

}  // namespace

TEST(BSplineData, SignaturesAndBadInput)
{
    SilentReports silent;
    // A signature is 3 * degree + boundary, with 0 free, 1 Dirichlet and 2 Neumann: degree 1 with
    // Neumann is 3 + 2 = 5.
    EXPECT_EQ(fem_signature(1, BoundaryType::Neumann), 5);
    EXPECT_EQ(checked_signature(2, 1), 7);
    EXPECT_EQ(signature_degree(8), 2);
    EXPECT_EQ(signature_boundary(4), BoundaryType::Dirichlet);
    EXPECT_THROW(BSplineBasis::get(9), Xol::PoissonError);
    EXPECT_THROW(BSplineBasis::get(-1), Xol::PoissonError);
    EXPECT_THROW(checked_signature(3, 0), Xol::PoissonError);
    EXPECT_THROW(checked_signature(-1, 0), Xol::PoissonError);
    // By the formula this would give 6, a valid signature of another basis, so the parts have to
    // be checked before they are combined.
    EXPECT_THROW(checked_signature(1, 3), Xol::PoissonError);
    EXPECT_THROW(BSplineIntegrals::get(5, 12), Xol::PoissonError);
}

// Integrals in the cell-local unit (h = 1), worked out by hand from the B-spline pieces.
TEST(BSplineData, IntegralsEqualExactRationals)
{
    // One integral of functions i and j of the same basis. Bit 1 of kind takes the derivative of
    // the first factor, bit 0 that of the second: 0 is mass, 3 is stiffness.
    struct Case
    {
        int signature;
        int depth;
        int i, j, kind;
        Rational expected;
    };
    // Index 7 of 16 cells is clear of both ends; 0, 16 and -1 touch a boundary. In the last row
    // the free function 0 loses its piece left of 0, whose square integrates to 1/20, from the
    // interior 11/20.
    const Case cases[] = {
        {0, 4, 7, 7, 0, Rational(1)},            // degree 0: cell indicator
        {0, 4, 7, 8, 0, Rational(0)},
        {5, 4, 7, 7, 0, Rational(2, 3)},         // hats
        {5, 4, 7, 8, 0, Rational(1, 6)},
        {5, 4, 7, 7, 3, Rational(2)},
        {5, 4, 7, 8, 3, Rational(-1)},
        {5, 4, 7, 8, 1, Rational(1, 2)},         // hat_i · hat_{i+1}'
        {5, 4, 7, 6, 1, Rational(-1, 2)},
        {5, 4, 7, 7, 1, Rational(0)},
        {3, 4, 0, 0, 0, Rational(1, 3)},         // half hat on the boundary
        {3, 4, 0, 0, 3, Rational(1)},
        {3, 4, 16, 16, 0, Rational(1, 3)},
        {4, 4, 1, 1, 0, Rational(2, 3)},         // Dirichlet: the first hat is a whole one
        {8, 4, 7, 7, 0, Rational(11, 20)},       // quadratic B-splines
        {8, 4, 7, 8, 0, Rational(13, 60)},
        {8, 4, 7, 9, 0, Rational(1, 120)},
        {8, 4, 7, 7, 3, Rational(1)},
        {8, 4, 7, 8, 3, Rational(-1, 3)},
        {8, 4, 7, 9, 3, Rational(-1, 6)},
        {8, 4, 0, 0, 0, Rational(23, 30)},       // Neumann: 1 - u^2/2, then (1 - u)^2 / 2
        {7, 4, 0, 0, 0, Rational(1, 3)},         // Dirichlet: 2u - 3u^2/2, then (1 - u)^2 / 2
        {6, 4, -1, -1, 0, Rational(1, 20)},      // free: the function centred outside
        {6, 4, 0, 0, 0, Rational(11, 20) - Rational(1, 20)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(name_of(c.signature) + " i " + std::to_string(c.i) + " j " + std::to_string(c.j) + " kind " +
                     std::to_string(c.kind));
        const BSplineBasis& b = BSplineBasis::get(c.signature);
        const Rational exact = BSplineIntegrals::exact_same_depth(b, b, c.depth, c.i, c.j, c.kind);
        EXPECT_EQ(exact, c.expected) << exact.num << "/" << exact.den;
        // The stored table, in the depth's unit, at depths that map onto the table differently.
        for (int depth : {4, 9})
        {
            // An expected value belongs to a place relative to the boundary, not to an index.
            // Functions at the right end move with it: 16 at depth 4 becomes 16 + 496 = 512 at
            // depth 9, while 0 and 7 stay.
            const int shift = c.i >= (1 << c.depth) ? (1 << depth) - (1 << c.depth) : 0;
            const int derivatives = (c.kind >> 1) + (c.kind & 1);
            // Integration brings a factor h, the cell width, and each derivative 1/h. At depth 4 a
            // mass of 2/3 becomes 1/24, a mixed integral is unchanged and a stiffness of 2 becomes
            // 32.
            const double scale = std::ldexp(1.0, -depth * (1 - derivatives));
            EXPECT_NEAR(BSplineIntegrals::get(c.signature, c.signature).same_depth(depth, c.i + shift, c.j + shift, c.kind),
                        c.expected.to_double() * scale, 1e-15 * scale);
        }
    }
    // Coarse hat against the fine hat of the same centre: 5/12 of the coarse width.
    const BSplineIntegrals& hats = BSplineIntegrals::get(5, 5);
    // The exact result counts in fine cells, and 5/6 of a fine cell is 5/12 of a coarse one. Both
    // hats are centred at 3/8.
    EXPECT_EQ(BSplineIntegrals::exact_parent_child(hats.basisA(), hats.basisB(), 3, 3, 6, 0), Rational(5, 6));
    EXPECT_NEAR(hats.parent_child(7, 40, 80, 0), 5.0 / 12.0 / 128.0, 1e-17);
}

// Every stored integral equals Gauss quadrature of the evaluated functions (three points per
// fine cell are exact for these piecewise polynomials), for every pair of bases and every kind,
// at table depths and at mapped depths.
TEST(BSplineData, TablesMatchQuadratureForEveryPair)
{
    // Gauss points and weights moved to [0, 1]. The rule is exact up to degree 5, and the product
    // of two quadratics has degree 4.
    const double gx[3] = {0.5 - std::sqrt(0.15), 0.5, 0.5 + std::sqrt(0.15)};
    const double gw[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};
    for (int sa = 0; sa < 9; ++sa)
        for (int sb = 0; sb < 9; ++sb)
        {
            SCOPED_TRACE(name_of(sa) + " x " + name_of(sb));
            const BSplineIntegrals& t = BSplineIntegrals::get(sa, sb);
            const BSplineBasis& a = t.basisA();
            const BSplineBasis& b = t.basisB();
            for (int depth : {0, 1, 2, 5, 7})
            {
                const int res = 1 << depth;
                // Up to depth 2 this keeps every i; at depth 7 it keeps those below 10, those
                // above 118 and 64, which covers both boundaries and the interior.
                std::vector<int> is;
                for (int i = a.begin(depth); i < a.end(depth); ++i)
                    if (i < 10 || i > res - 10 || i == res / 2)
                        is.push_back(i);
                // Quadrature of A_{depth,i} against B_{depth + childDepth, j} over cells `split` times
                // finer than those of `depth`.
                auto quadrature = [&](int i, int j, int childDepth, int kind) {
                    // Half a cell of the finer function, so no knot falls inside a quadrature
                    // cell, where the rule would lose its exactness.
                    const int split = 2 << childDepth;
                    const int fine = split * res;
                    double q = 0.0;
                    // Two cells on either side of cell i contain the support of A. For depth 5, i
                    // = 16 and childDepth 1, k runs from 56 to 75 of 128.
                    for (int k = std::max(0, split * (i - 2)); k < std::min(fine, split * (i + 3)); ++k)
                        for (int g = 0; g < 3; ++g)
                        {
                            const double x = (k + gx[g]) / fine;
                            double va, da, vb, db;
                            a.evaluate(depth, i, x, va, da);
                            b.evaluate(depth + childDepth, j, x, vb, db);
                            q += gw[g] / fine * ((kind & 2) ? da : va) * ((kind & 1) ? db : vb);
                        }
                    return q;
                };
                for (int i : is)
                    for (int kind = 0; kind < 4; ++kind)
                    {
                        // Two quadratics stop overlapping beyond a distance of two, and near the
                        // ends j leaves the range of B, so the table has to agree there too, not
                        // just where the integral is non-zero.
                        for (int j = i - 3; j <= i + 3; ++j)
                        {
                            const double q = quadrature(i, j, 0, kind);
                            ASSERT_NEAR(t.same_depth(depth, i, j, kind), q, 1e-12 * std::max(1.0, std::abs(q)))
                                << "depth " << depth << " i " << i << " j " << j << " kind " << kind;
                        }
                        // Function i of the parent depth lies around index 2i of the child depth.
                        // Two quadratics overlap for j from 2i - 3 to 2i + 4, so this window again
                        // includes pairs that do not meet.
                        for (int j = 2 * i - 6; j <= 2 * i + 6; ++j)
                        {
                            const double q = quadrature(i, j, 1, kind);
                            ASSERT_NEAR(t.parent_child(depth, i, j, kind), q, 1e-12 * std::max(1.0, std::abs(q)))
                                << "parent depth " << depth << " i " << i << " j " << j << " kind " << kind;
                        }
                    }
            }
        }
}

TEST(BSplineData, PartitionOfUnityForFreeAndNeumann)
{
    // The Dirichlet signatures are left out: for degrees 1 and 2 every function vanishes at 0 and
    // 1, so the sum cannot be 1 there.
    for (int signature : {0, 2, 3, 5, 6, 8})
        for (int depth = 0; depth <= 5; ++depth)
        {
            SCOPED_TRACE(name_of(signature) + " depth " + std::to_string(depth));
            const BSplineBasis& b = BSplineBasis::get(signature);
            for (double x : samples(depth, unsigned(depth)))
            {
                double sum = 0.0, dsum = 0.0;
                for (int i = b.begin(depth); i < b.end(depth); ++i)
                {
                    double v, d;
                    b.evaluate(depth, i, x, v, d);
                    sum += v;
                    dsum += d;
                }
                EXPECT_NEAR(sum, 1.0, 1e-13) << "x " << x;
                // The slopes cancel, but each grows with 2^depth and so does the rounding left
                // over; at depth 5 the bound is 3.2e-9.
                EXPECT_NEAR(dsum, 0.0, 1e-10 * (1 << depth)) << "x " << x;
            }
        }
}

TEST(BSplineData, BoundaryConditions)
{
    for (int depth = 0; depth <= 5; ++depth)
    {
        SCOPED_TRACE("depth " + std::to_string(depth));
        // Dirichlet degree 1 and 2: every function vanishes at 0 and 1.
        for (int signature : {4, 7})
        {
            const BSplineBasis& b = BSplineBasis::get(signature);
            for (int i = b.begin(depth); i < b.end(depth); ++i)
            {
                EXPECT_NEAR(b.value(depth, i, 0.0), 0.0, 1e-15) << name_of(signature) << " i " << i;
                EXPECT_NEAR(b.value(depth, i, 1.0), 0.0, 1e-15) << name_of(signature) << " i " << i;
            }
        }
        // Neumann degree 2: zero normal derivative at 0 and 1, while the value is not zero there.
        const BSplineBasis& n = BSplineBasis::get(8);
        EXPECT_GT(n.value(depth, 0, 0.0), 0.5);
        for (int i = n.begin(depth); i < n.end(depth); ++i)
        {
            EXPECT_NEAR(n.derivative(depth, i, 0.0), 0.0, 1e-12) << i;
            EXPECT_NEAR(n.derivative(depth, i, 1.0), 0.0, 1e-12) << i;
        }
    }
    // Index ranges at depth 3 (8 cells).
    struct Range
    {
        int signature, begin, end;
    };
    // The end is exclusive. Degree 1 has one function per grid point, 0 to 8, of which Dirichlet
    // drops the two end points; degree 2 has one per cell, and the free type adds those centred in
    // the outside cells -1 and 8.
    for (const Range r : {Range{0, 0, 8}, Range{3, 0, 9}, Range{4, 1, 8}, Range{5, 0, 9}, Range{6, -1, 9}, Range{7, 0, 8},
                          Range{8, 0, 8}})
    {
        EXPECT_EQ(BSplineBasis::get(r.signature).begin(3), r.begin) << r.signature;
        EXPECT_EQ(BSplineBasis::get(r.signature).end(3), r.end) << r.signature;
    }
    // Outside [0, 1] and invalid indices give 0.
    EXPECT_EQ(BSplineBasis::get(8).value(3, 0, -0.01), 0.0);
    // Comparisons with NaN are false, so a range test such as x < 0 || x > 1 would let it through.
    EXPECT_EQ(BSplineBasis::get(8).value(3, 0, std::nan("")), 0.0);
    // Here x is valid and the index is not: a hat centred at 0 would give 1 - 0.8 = 0.2, but
    // Dirichlet has no function 0.
    EXPECT_EQ(BSplineBasis::get(4).value(3, 0, 0.1), 0.0);
}

TEST(BSplineData, ProlongationReproducesEveryCoarseFunction)
{
    for (int signature = 0; signature < 9; ++signature)
    {
        const BSplineBasis& b = BSplineBasis::get(signature);
        for (int depth = 0; depth <= 5; ++depth)
        {
            const std::vector<double> xs = samples(depth + 1, unsigned(signature * 10 + depth));
            for (int i = b.begin(depth); i < b.end(depth); ++i)
            {
                const BSplineBasis::Prolongation p = b.prolongation(depth, i);
                ASSERT_FALSE(p.weights.empty());
                for (double x : xs)
                {
                    double fine = 0.0, fineD = 0.0;
                    for (std::size_t k = 0; k < p.weights.size(); ++k)
                    {
                        double v, d;
                        b.evaluate(depth + 1, p.first + int(k), x, v, d);
                        fine += p.weights[k] * v;
                        fineD += p.weights[k] * d;
                    }
                    double v, d;
                    b.evaluate(depth, i, x, v, d);
                    ASSERT_NEAR(fine, v, 1e-13) << name_of(signature) << " depth " << depth << " i " << i << " x " << x;
                    // The slope of a hat jumps at its knots, and xs contains those knots, so
                    // slopes are compared for the quadratics alone.
                    if (b.degree() == 2)
                        ASSERT_NEAR(fineD, d, 1e-11 * (1 << depth)) << name_of(signature) << " depth " << depth;
                }
            }
        }
    }
    // The two-scale weights of an interior hat and quadratic.
    const BSplineBasis::Prolongation hat = BSplineBasis::get(5).prolongation(4, 6);
    // Hat 6 of depth 4 sits at 6/16 = 12/32, so fine hat 12 has weight 1 and its neighbours 11 and
    // 13 have half.
    EXPECT_EQ(hat.first, 11);
    EXPECT_EQ(hat.weights, (std::vector<double>{0.5, 1.0, 0.5}));
    const BSplineBasis::Prolongation quad = BSplineBasis::get(8).prolongation(4, 6);
    EXPECT_EQ(quad.first, 11);
    EXPECT_EQ(quad.weights, (std::vector<double>{0.25, 0.75, 0.75, 0.25}));
}

// A parent-child integral equals the parent's prolongation applied to same-depth integrals.
TEST(BSplineData, ParentChildIntegralsAgreeWithProlongation)
{
    for (int sa = 0; sa < 9; ++sa)
        for (int sb : {sa, 8, 7, 6})
        {
            const BSplineIntegrals& t = BSplineIntegrals::get(sa, sb);
            for (int depth : {0, 2, 6})
                for (int i = t.basisA().begin(depth); i < t.basisA().end(depth); ++i)
                {
                    const BSplineBasis::Prolongation p = t.basisA().prolongation(depth, i);
                    for (int j = 2 * i - 6; j <= 2 * i + 6; ++j)
                        for (int kind = 0; kind < 4; ++kind)
                        {
                            // The integral is linear in its first factor, so this ties the
                            // parent-child table to the same-depth table one level down without
                            // any quadrature.
                            double sum = 0.0;
                            for (std::size_t k = 0; k < p.weights.size(); ++k)
                                sum += p.weights[k] * t.same_depth(depth + 1, p.first + int(k), j, kind);
                            ASSERT_NEAR(t.parent_child(depth, i, j, kind), sum, 1e-12 * (1 << (2 * depth)))
                                << name_of(sa) << " x " << name_of(sb) << " depth " << depth << " i " << i << " j " << j;
                        }
                }
        }
}

TEST(BSplineData, DerivativesMatchCentralDifferences)
{
    std::mt19937 rng(7);
    for (int signature = 3; signature < 9; ++signature)
    {
        const BSplineBasis& b = BSplineBasis::get(signature);
        const int depth = 3;
        std::uniform_real_distribution<double> inCell(0.1, 0.9);
        for (int trial = 0; trial < 50; ++trial)
        {
            // Away from the knots, where the pieces are smooth.
            const int cell = int(rng() % 8);
            // x stays at least 0.1 / 8 = 0.0125 from each knot, far more than eps, so both shifted
            // positions lie on the same polynomial piece.
            const double x = (cell + inCell(rng)) / 8.0;
            const double eps = 1e-6;
            for (int i = b.begin(depth); i < b.end(depth); ++i)
            {
                // Up to degree 2 a central difference has no truncation error; what remains is
                // rounding, roughly 1e-16 / 2e-6 = 5e-11, well under the bound.
                const double fd = (b.value(depth, i, x + eps) - b.value(depth, i, x - eps)) / (2 * eps);
                EXPECT_NEAR(b.derivative(depth, i, x), fd, 1e-6) << name_of(signature) << " i " << i << " x " << x;
            }
        }
    }
}

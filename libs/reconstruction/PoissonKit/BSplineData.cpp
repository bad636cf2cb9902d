/*
 * Evaluates one-dimensional B-spline bases of degree 0 to 2 and tabulates the integrals of their
 * products. Boundary handling sits in components(), which writes a function as a signed sum of
 * plain B-splines; evaluation, cell polynomials and prolongation all start from that list. The
 * integral tables multiply exact cell polynomials, integrate them in the cell's own unit and store
 * doubles. A lookup maps a deep level onto the deepest table and then applies the power of two for
 * the real cell width. Bases and tables are made on first request and shared as constants
 * afterwards.
 */
#include "PoissonKit/BSplineData.h"

#include "PoissonKit/Messages.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>

namespace Xol::prkit {

namespace {

constexpr const char* kBSplineDataModule = "BSplineData";

using Poly = std::array<Rational, 5>;  // coefficients of 1, u, ..., u^4

// Pieces of the cardinal B-spline of degree D over its cells 0 to D (local u in [0, 1]).
Poly cardinal_piece(int degree, int piece)
{
    // The pieces join continuously: for degree 2, piece 0 ends at 1/2, piece 1 starts there, peaks
    // at 3/4 for u = 1/2 and returns to 1/2, where piece 2 starts. The last branch of a degree
    // takes whatever index is left, so callers keep piece within 0 to degree.
    Poly p{};
    switch (degree)
    {
    case 0:
        p[0] = 1;
        break;
    case 1:
        if (piece == 0)
            p[1] = 1;
        else
            p[0] = 1, p[1] = -1;
        break;
    default:
        if (piece == 0)
            p[2] = Rational(1, 2);
        else if (piece == 1)
            p[0] = Rational(1, 2), p[1] = 1, p[2] = -1;
        else
            p[0] = Rational(1, 2), p[1] = -1, p[2] = Rational(1, 2);
        break;
    }
    return p;
}

Poly derivative(const Poly& p)
{
    // Differentiates in the cell-local u, not in x; the factor 1/h per derivative is applied at
    // lookup.
    Poly d{};
    for (int k = 1; k < 5; ++k)
        d[k - 1] = p[k] * Rational(k);
    return d;
}

// p(u) with u = (half + v) / 2, as a polynomial in v.
Poly to_child(const Poly& p, int half)
{
    // For u^2 and half = 1 this gives (1 + v)^2 / 4, that is 1/4 + v/2 + v^2/4. For half = 0 just
    // the term m = k survives, giving v^2/4.
    Poly out{};
    // (half + v)^k / 2^k expanded with binomials.
    for (int k = 0; k < 5; ++k)
    {
        if (p[k].num == 0)
            continue;
        std::int64_t binom = 1;
        for (int m = 0; m <= k; ++m)
        {
            // C(k, m) half^(k - m) v^m / 2^k
            const std::int64_t halfPow = (k - m == 0 || half == 1) ? 1 : 0;
            out[m] = out[m] + p[k] * Rational(binom * halfPow, std::int64_t(1) << k);
            // Multiplying before dividing keeps the integer division exact, since the product is a
            // multiple of m + 1.
            binom = binom * (k - m) / (m + 1);
        }
    }
    return out;
}

Rational integrate_product(const Poly& a, const Poly& b)
{
    // Integrates over one cell, using 1 / (m + n + 1) for u^(m + n). A falling hat 1 - u times a
    // rising hat u gives 1/2 - 1/3 = 1/6.
    Rational sum;
    for (int m = 0; m < 5; ++m)
    {
        if (a[m].num == 0)
            continue;
        for (int n = 0; m + n < 9 && n < 5; ++n)
            if (b[n].num != 0)
                sum = sum + a[m] * b[n] * Rational(1, m + n + 1);
    }
    return sum;
}

// Value and derivative (in t) of the cardinal B-spline of degree D at t; left limits at knots,
// except at t = 0 itself for x = 0.
inline void cardinal(int degree, double t, bool leftLimit, double& value, double& deriv)
{
    double p = std::floor(t);
    double u = t - p;
    // A knot is counted to the cell on its left. For degree 0 at depth 2, function 3 at x = 1 has
    // t = 1; taken as the end of piece 0 it gives 1, while piece 1 would lie past the support and
    // give 0.
    if (u == 0.0 && leftLimit)
    {
        p -= 1.0;
        u = 1.0;
    }
    // The range is tested on the double, so the conversion to int below sees small values even for
    // a far-off t.
    if (p < 0.0 || p > double(degree))
    {
        value = deriv = 0.0;
        return;
    }
    const int piece = int(p);
    switch (degree)
    {
    case 0:
        value = 1.0;
        deriv = 0.0;
        return;
    case 1:
        if (piece == 0)
            value = u, deriv = 1.0;
        else
            value = 1.0 - u, deriv = -1.0;
        return;
    default:
        if (piece == 0)
            value = 0.5 * u * u, deriv = u;
        else if (piece == 1)
            value = 0.5 + u - u * u, deriv = 1.0 - 2.0 * u;
        else
            value = 0.5 * (1.0 - u) * (1.0 - u), deriv = u - 1.0;
        return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
Rational::Rational(std::int64_t n, std::int64_t d)
{
    if (d == 0)
        throw PoissonError("Rational with a zero denominator");
    if (d < 0)
        n = -n, d = -d;
    // Zero becomes 0/1, because gcd(0, d) is d. With the sign moved to the numerator, equal
    // fractions have equal fields, which operator== relies on: 6/-4 is stored as -3/2.
    const std::int64_t g = std::gcd(n < 0 ? -n : n, d);
    num = g ? n / g : 0;
    den = g ? d / g : 1;
}

Rational operator+(const Rational& a, const Rational& b)
{
    // Works over the least common denominator to keep the products small: 1/6 + 1/4 has g = 2 and
    // becomes (2 + 3) / 12.
    const std::int64_t g = std::gcd(a.den, b.den);
    return Rational(a.num * (b.den / g) + b.num * (a.den / g), a.den / g * b.den);
}

Rational operator-(const Rational& a, const Rational& b) { return a + Rational(-b.num, b.den); }

Rational operator*(const Rational& a, const Rational& b)
{
    // Cancels crosswise before multiplying, again to keep the 64-bit products small: 2/3 * 3/4
    // reduces to 1/1 * 1/2.
    const std::int64_t g1 = std::gcd(a.num < 0 ? -a.num : a.num, b.den);
    const std::int64_t g2 = std::gcd(b.num < 0 ? -b.num : b.num, a.den);
    const std::int64_t n1 = g1 ? a.num / g1 : 0, d2 = g1 ? b.den / g1 : b.den;
    const std::int64_t n2 = g2 ? b.num / g2 : 0, d1 = g2 ? a.den / g2 : a.den;
    return Rational(n1 * n2, d1 * d2);
}

// ---------------------------------------------------------------------------------------------
int checked_signature(int degree, int boundary)
{
    if (degree < 0 || degree > kMaxFEMDegree)
        Error(kBSplineDataModule, __LINE__, "checked_signature", "Unsupported B-spline degree: ", degree);
    if (boundary < 0 || boundary > 2)
        Error(kBSplineDataModule, __LINE__, "checked_signature", "Unsupported boundary type: ", boundary);
    return 3 * degree + boundary;
}

int signature_degree(int signature)
{
    if (signature < 0 || signature > 3 * kMaxFEMDegree + 2)
        Error(kBSplineDataModule, __LINE__, "signature_degree", "Unsupported finite-element signature: ", signature);
    // Inverts 3 * degree + boundary: signature 7 is degree 2 with remainder 1, Dirichlet.
    return signature / 3;
}

BoundaryType signature_boundary(int signature)
{
    // Called for its range check; the degree is not used.
    signature_degree(signature);
    return BoundaryType(signature % 3);
}

const BSplineBasis& BSplineBasis::get(int signature)
{
    signature_degree(signature);
    // The order equals the signature, so it serves directly as the index. The static array is
    // initialised once even under concurrent calls, and BSplineIntegrals keeps pointers into it.
    static const std::array<BSplineBasis, 9> bases = {BSplineBasis(0), BSplineBasis(1), BSplineBasis(2),
                                                      BSplineBasis(3), BSplineBasis(4), BSplineBasis(5),
                                                      BSplineBasis(6), BSplineBasis(7), BSplineBasis(8)};
    return bases[std::size_t(signature)];
}

BSplineBasis::BSplineBasis(int signature)
    : m_signature(signature), m_degree(signature / 3), m_boundary(BoundaryType(signature % 3))
{
}

// A free degree 2 basis starts at -1, since that function covers cells -2 to 0 and so still
// reaches into the grid.
int BSplineBasis::begin(int) const
{
    if (m_degree == 1 && m_boundary == BoundaryType::Dirichlet)
        return 1;
    if (m_degree == 2 && m_boundary == BoundaryType::Free)
        return -1;
    return 0;
}

// The end is exclusive. At depth 3 the hats run from 0 to 8, or 1 to 7 for Dirichlet; free degree
// 2 runs from -1 to 8 and the remaining cases from 0 to 7. At depth 0 the Dirichlet hats form an
// empty range.
int BSplineBasis::end(int depth) const
{
    const int res = 1 << depth;
    if (m_degree == 1)
        return m_boundary == BoundaryType::Dirichlet ? res : res + 1;
    if (m_degree == 2 && m_boundary == BoundaryType::Free)
        return res + 1;
    return res;
}

// Odd degrees are centred on grid points, so i mirrors to -i; even degrees are centred at i + 1/2,
// so cell 0 mirrors to cell -1. At the upper end with 8 cells, hat 7 mirrors to 9 and cell 7 to 8.
int BSplineBasis::mirror_low(int index) const { return (m_degree & 1) ? -index : -index - 1; }

int BSplineBasis::mirror_high(int depth, int index) const
{
    const int res = 1 << depth;
    return (m_degree & 1) ? 2 * res - index : 2 * res - index - 1;
}

int BSplineBasis::components(int depth, int index, Component out[4]) const
{
    // An invalid index yields no components, which makes its values and polynomials zero and its
    // prolongation empty.
    if (!valid(depth, index))
        return 0;
    int count = 0;
    out[count++] = {index, 1};
    if (m_boundary == BoundaryType::Free)
        return count;
    const int sign = m_boundary == BoundaryType::Neumann ? 1 : -1;
    const int res = 1 << depth;
    const int mirrors[2] = {mirror_low(index), mirror_high(depth, index)};
    for (int j : mirrors)
    {
        const int s = support_start(j);
        const bool overlaps = s < res && s + m_degree + 1 > 0;
        // A hat on the boundary is its own mirror image and must not be added twice. At depth 0
        // both images of a degree 2 function can reach the single cell, so up to three components
        // result.
        if (j != index && overlaps && !valid(depth, j))
            out[count++] = {j, sign};
    }
    return count;
}

void BSplineBasis::evaluate(int depth, int index, double x, double& value, double& deriv) const
{
    value = deriv = 0.0;
    // Written as a negated test so that NaN is rejected too.
    if (!(x >= 0.0 && x <= 1.0))
        return;
    Component comps[4];
    const int count = components(depth, index, comps);
    const double res = std::ldexp(1.0, depth);
    // At x = 0 the left limit would select cell -1, outside the grid.
    const bool leftLimit = x > 0.0;
    for (int c = 0; c < count; ++c)
    {
        double v, d;
        cardinal(m_degree, x * res - double(support_start(comps[c].index)), leftLimit, v, d);
        value += comps[c].sign * v;
        // The factor res turns a derivative in t = x * res into one in x.
        deriv += comps[c].sign * d * res;
    }
}

void BSplineBasis::evaluate_around(int depth, int cell, double x, double value[3], double deriv[3]) const
{
    const int res = 1 << depth;
    // Away from the boundaries every function is one plain piece of the cardinal B-spline.
    if (cell >= 2 && cell + 3 <= res && x >= 0.0 && x <= 1.0)
    {
        const double r = double(res);
        double u = x * r - double(cell);
        // Absorbs rounding in x * r, so a point on the cell's face stays on this cell's pieces.
        u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
        switch (m_degree)
        {
        case 0:
            value[0] = value[2] = deriv[0] = deriv[1] = deriv[2] = 0.0;
            value[1] = 1.0;
            return;
        case 1:
            // Hat c - 1 is zero in cell c; hat c falls, hat c + 1 rises.
            value[0] = deriv[0] = 0.0;
            value[1] = 1.0 - u, deriv[1] = -r;
            value[2] = u, deriv[2] = r;
            return;
        default:
            // This cell is the last piece of function cell - 1, the middle piece of function cell
            // and the first piece of function cell + 1.
            value[0] = 0.5 * (1.0 - u) * (1.0 - u), deriv[0] = (u - 1.0) * r;
            value[1] = 0.5 + u - u * u, deriv[1] = (1.0 - 2.0 * u) * r;
            value[2] = 0.5 * u * u, deriv[2] = u * r;
            return;
        }
    }
    for (int o = 0; o < 3; ++o)
        evaluate(depth, cell + o - 1, x, value[o], deriv[o]);
}

double BSplineBasis::value(int depth, int index, double x) const
{
    double v, d;
    evaluate(depth, index, x, v, d);
    return v;
}

double BSplineBasis::derivative(int depth, int index, double x) const
{
    double v, d;
    evaluate(depth, index, x, v, d);
    return d;
}

std::array<Rational, 3> BSplineBasis::piece(int depth, int index, int cell) const
{
    std::array<Rational, 3> out{};
    if (cell < 0 || cell >= (1 << depth))
        return out;
    Component comps[4];
    const int count = components(depth, index, comps);
    for (int c = 0; c < count; ++c)
    {
        // Reflection shows up as summed pieces. For degree 2, function 0 on cell 0 is piece 1 plus
        // or minus piece 2 of function -1: Neumann gives 1 - u^2/2, flat at 0, and Dirichlet gives
        // 2u - 3u^2/2, zero at 0.
        const int p = cell - support_start(comps[c].index);
        if (p < 0 || p > m_degree)
            continue;
        const Poly poly = cardinal_piece(m_degree, p);
        for (int k = 0; k < 3; ++k)
            out[std::size_t(k)] = out[std::size_t(k)] + poly[std::size_t(k)] * Rational(comps[c].sign);
    }
    return out;
}

BSplineBasis::Prolongation BSplineBasis::prolongation(int depth, int index) const
{
    // Two-scale relation of the cardinal B-spline: N(t) = sum_k 2^-D C(D + 1, k) N(2t - k).
    std::map<int, double> fine;
    Component comps[4];
    const int count = components(depth, index, comps);
    const int half = (m_degree + 1) / 2;
    for (int c = 0; c < count; ++c)
    {
        std::int64_t binom = 1;
        for (int k = 0; k <= m_degree + 1; ++k)
        {
            // The added half turns a support start back into an index. Hat i gets the weights 1/2,
            // 1, 1/2 on 2i - 1 to 2i + 1; degree 2 gets 1/4, 3/4, 3/4, 1/4 on 2i - 1 to 2i + 2.
            const int j = 2 * support_start(comps[c].index) + k + half;
            // Fine functions outside the basis are dropped, and contributions from mirror images
            // add up on the same j. Neumann degree 2, function 0, ends with 1, 3/4, 1/4 on
            // functions 0 to 2.
            if (valid(depth + 1, j))
                fine[j] += comps[c].sign * double(binom) / double(1 << m_degree);
            binom = binom * (m_degree + 1 - k) / (k + 1);
        }
    }
    Prolongation result;
    if (fine.empty())
        return result;
    // The map is ordered, so its first and last keys bound the weights; indices in between without
    // an entry keep 0.
    result.first = fine.begin()->first;
    result.weights.assign(std::size_t(fine.rbegin()->first - result.first + 1), 0.0);
    for (const auto& [j, w] : fine)
        result.weights[std::size_t(j - result.first)] = w;
    return result;
}

// ---------------------------------------------------------------------------------------------
namespace {

Poly to_poly(const std::array<Rational, 3>& p) { return Poly{p[0], p[1], p[2], Rational(), Rational()}; }

}  // namespace

Rational BSplineIntegrals::exact_same_depth(const BSplineBasis& a, const BSplineBasis& b, int depth, int i, int j,
                                            int kind)
{
    Rational sum;
    if (!a.valid(depth, i) || !b.valid(depth, j))
        return sum;
    const int res = 1 << depth;
    // The unreflected support of i is enough, because the part of a mirror image that lies inside
    // the grid falls on those same cells.
    const int first = std::max(0, a.support_start(i));
    const int last = std::min(res - 1, a.support_start(i) + a.degree());
    for (int k = first; k <= last; ++k)
    {
        Poly pa = to_poly(a.piece(depth, i, k));
        Poly pb = to_poly(b.piece(depth, j, k));
        if (kind & 2)
            pa = derivative(pa);
        if (kind & 1)
            pb = derivative(pb);
        sum = sum + integrate_product(pa, pb);
    }
    return sum;
}

Rational BSplineIntegrals::exact_parent_child(const BSplineBasis& a, const BSplineBasis& b, int depth, int i, int j,
                                              int kind)
{
    Rational sum;
    if (!a.valid(depth, i) || !b.valid(depth + 1, j))
        return sum;
    // Cells of the child grid. The parent is a single polynomial on each of them, so one product
    // per child cell is exact.
    const int res = 2 << depth;
    const int first = std::max(0, b.support_start(j));
    const int last = std::min(res - 1, b.support_start(j) + b.degree());
    for (int k = first; k <= last; ++k)
    {
        Poly pa = to_poly(a.piece(depth, i, k >> 1));
        if (kind & 2)
            pa = derivative(pa);
        // The parent is differentiated before the change of variable; afterwards the derivative
        // would carry an extra factor 1/2. Child cell 5 is the upper half of parent cell 2.
        pa = to_child(pa, k & 1);
        Poly pb = to_poly(b.piece(depth + 1, j, k));
        if (kind & 1)
            pb = derivative(pb);
        sum = sum + integrate_product(pa, pb);
    }
    return sum;
}

const BSplineIntegrals& BSplineIntegrals::get(int signatureA, int signatureB)
{
    // Both signatures are checked here, before they form the slot number.
    const BSplineBasis& a = BSplineBasis::get(signatureA);
    const BSplineBasis& b = BSplineBasis::get(signatureB);
    static std::array<std::unique_ptr<BSplineIntegrals>, 81> tables;
    static std::array<std::once_flag, 81> flags;
    const std::size_t slot = std::size_t(signatureA * 9 + signatureB);
    // Concurrent first requests for one pair wait for a single build, while other pairs have their
    // own flag.
    std::call_once(flags[slot], [&] { tables[slot].reset(new BSplineIntegrals(a, b)); });
    return *tables[slot];
}

BSplineIntegrals::BSplineIntegrals(const BSplineBasis& a, const BSplineBasis& b) : mp_a(&a), mp_b(&b)
{
    for (int d = 0; d <= kTableDepth; ++d)
    {
        const int res = 1 << d;
        Table& same = m_same[std::size_t(d)];
        // Leaves room around the widest index range, -1 to res. Rows of invalid i and entries of
        // invalid j stay 0.
        same.lo = -2;
        same.hi = res + 2;
        same.window = kSameWindow;
        same.values.assign(std::size_t(same.hi - same.lo) * (2 * kSameWindow + 1) * 4, 0.0);
        Table& child = m_child[std::size_t(d)];
        child.lo = -2;
        child.hi = res + 2;
        child.window = kChildWindow;
        child.values.assign(std::size_t(child.hi - child.lo) * (2 * kChildWindow + 1) * 4, 0.0);
        for (int i = same.lo; i < same.hi; ++i)
        {
            if (!a.valid(d, i))
                continue;
            for (int dj = -kSameWindow; dj <= kSameWindow; ++dj)
                for (int kind = 0; kind < 4; ++kind)
                    const_cast<double*>(same.at(i, dj))[kind] = exact_same_depth(a, b, d, i, i + dj, kind).to_double();
            for (int dj = -kChildWindow; dj <= kChildWindow; ++dj)
                for (int kind = 0; kind < 4; ++kind)
                    const_cast<double*>(child.at(i, dj))[kind] =
                        exact_parent_child(a, b, d, i, 2 * i + dj, kind).to_double();
        }
    }
}

void BSplineIntegrals::map_index(int depth, int i, int childScale, int& tableDepth, int& ti, int& jShift) const
{
    if (depth <= kTableDepth)
    {
        tableDepth = depth;
        ti = i;
        jShift = 0;
        return;
    }
    constexpr int kZone = 8;
    constexpr int kTableRes = 1 << kTableDepth;
    const int res = 1 << depth;
    tableDepth = kTableDepth;
    if (i < kZone)
    {
        ti = i;
        jShift = 0;
    }
    else if (i >= res - kZone)
    {
        // Keeps the distance to the upper boundary: at depth 7, i = 125 maps to row 29 of the
        // 32-cell table, with a shift of 96 for the same depth and 192 for children.
        ti = i - res + kTableRes;
        jShift = (res - kTableRes) * childScale;
    }
    else
    {
        // Away from both boundaries the integrals depend on the offset alone, so one middle row
        // stands for them all: at depth 7, i = 50 maps to row 16 with shift 34.
        ti = kTableRes / 2;
        jShift = (i - ti) * childScale;
    }
}

double BSplineIntegrals::same_depth(int depth, int i, int j, int kind) const
{
    const int dj = j - i;
    // Validity is tested at the real depth. The shift is not needed below, since i and j move by
    // the same amount and dj stays j - i.
    if (dj < -kSameWindow || dj > kSameWindow || depth < 0 || !mp_a->valid(depth, i) || !mp_b->valid(depth, j))
        return 0.0;
    int td, ti, shift;
    map_index(depth, i, 1, td, ti, shift);
    const Table& t = m_same[std::size_t(td)];
    const int derivatives = (kind >> 1) + (kind & 1);
    // The table holds integrals in u, so h enters once for the measure and 1/h per derivative.
    // Neighbouring interior hats at depth 3 give 1/6 * 1/8 = 1/48 for values and -1 * 8 for two
    // derivatives.
    return t.at(ti, dj)[kind] * std::ldexp(1.0, -depth * (1 - derivatives));
}

double BSplineIntegrals::parent_child(int depth, int i, int j, int kind) const
{
    if (depth < 0 || !mp_a->valid(depth, i) || !mp_b->valid(depth + 1, j))
        return 0.0;
    int td, ti, shift;
    map_index(depth, i, 2, td, ti, shift);
    const int dj = (j - shift) - 2 * ti;
    if (dj < -kChildWindow || dj > kChildWindow)
        return 0.0;
    const Table& t = m_child[std::size_t(td)];
    // h_fine^(1 - b) · h_coarse^(-a)
    const int a = kind >> 1, b = kind & 1;
    // The integral runs over child cells, hence h_fine as the measure. At depth 2 with kind 2 the
    // exponent is -3 + 2, so the factor is 1/8 * 4 = 1/2.
    return t.at(ti, dj)[kind] * std::ldexp(1.0, -(depth + 1) * (1 - b) + depth * a);
}

}  // namespace Xol::prkit

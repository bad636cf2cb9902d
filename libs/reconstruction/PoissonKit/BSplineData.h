#pragma once
// One-dimensional B-spline finite elements on the dyadic grids of [0, 1].
//
// At depth d the grid has 2^d cells of width h = 2^-d. The function with index i of degree D
// is the cardinal B-spline of degree D stretched to cells of width h: degree 1 functions are
// centred on the grid points i·h (hats), degree 0 and 2 functions on the cell centres
// (i + 1/2)·h. Function i of a node is the one whose index equals the node's offset.
//
// Boundaries at 0 and 1:
//   free       every function whose support overlaps (0, 1), cut to [0, 1];
//   Neumann    functions centred outside [0, 1] are mirrored at the boundary and added to their
//              mirror image (even reflection): the degree 2 functions have a zero derivative
//              at 0 and 1;
//   Dirichlet  the same with odd reflection (the mirror image is subtracted); degree 1 hats on
//              the boundary are dropped, so every degree 1 and 2 function vanishes at 0 and 1.
// The finite-element signature of a basis is 3·degree + boundary (free 0, Dirichlet 1,
// Neumann 2); degrees 0 to 2 exist.
//
// Same-depth and parent–child integrals of value·value, value·derivative, derivative·value and
// derivative·derivative between two bases, and the prolongation weights
// (function i at depth d = sum over j of P(i, j) · function j at depth d + 1), are built once
// per basis pair with exact rational arithmetic and kept as doubles. Their values, read in the
// cell-local unit, do not depend on the depth away from the boundaries, so the tables hold the
// depths up to kTableDepth and deeper depths map onto them.

#include "PoissonKit/PoissonError.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Xol::prkit {

enum class BoundaryType
{
    Free = 0,
    Dirichlet = 1,
    Neumann = 2,
};

constexpr int kMaxFEMDegree = 2;

constexpr int fem_signature(int degree, BoundaryType boundary) { return 3 * degree + int(boundary); }
// Degree and boundary of a signature; PoissonError for a signature outside 0 to 8.
int signature_degree(int signature);
BoundaryType signature_boundary(int signature);
// The signature of a (degree, boundary) pair; PoissonError outside degrees 0 to 2 and the three
// boundary types.
int checked_signature(int degree, int boundary);

// A fraction of 64-bit integers, always reduced with a positive denominator.
struct Rational
{
    std::int64_t num = 0;
    std::int64_t den = 1;

    Rational() = default;
    Rational(std::int64_t n, std::int64_t d = 1);
    double to_double() const { return double(num) / double(den); }
    friend Rational operator+(const Rational& a, const Rational& b);
    friend Rational operator-(const Rational& a, const Rational& b);
    friend Rational operator*(const Rational& a, const Rational& b);
    friend bool operator==(const Rational& a, const Rational& b) { return a.num == b.num && a.den == b.den; }
};

// The 1-D basis of one signature.
class BSplineBasis
{
public:
    // The basis of a signature; PoissonError for an unknown one.
    static const BSplineBasis& get(int signature);

    int signature() const { return m_signature; }
    int degree() const { return m_degree; }
    BoundaryType boundary() const { return m_boundary; }

    // The functions of depth d have the indices [begin(d), end(d)).
    int begin(int depth) const;
    int end(int depth) const;
    bool valid(int depth, int index) const { return index >= begin(depth) && index < end(depth); }
    // First cell (unreflected) of function i's support; the support spans degree + 1 cells.
    int support_start(int index) const { return index - (m_degree + 1) / 2; }

    // Value and first derivative of function i at x; 0 outside [0, 1] and for invalid indices.
    double value(int depth, int index, double x) const;
    double derivative(int depth, int index, double x) const;
    // Both at once (derivative in units of x).
    void evaluate(int depth, int index, double x, double& value, double& derivative) const;
    // Values and derivatives of the functions cell - 1, cell and cell + 1 at x, which lies in the
    // closed cell `cell` of depth d (the only functions that can be non-zero there).
    void evaluate_around(int depth, int cell, double x, double value[3], double derivative[3]) const;

    // Prolongation weights of function i at depth d onto depth d + 1: the functions
    // [first, first + weights.size()) of depth d + 1 (zero weights included).
    struct Prolongation
    {
        int first = 0;
        std::vector<double> weights;
    };
    Prolongation prolongation(int depth, int index) const;

    // Cell-local polynomial of function i on cell k of depth d (coefficients of 1, u, u^2 with
    // x = (k + u)·h), exact; zero where the function vanishes.
    std::array<Rational, 3> piece(int depth, int index, int cell) const;

private:
    BSplineBasis(int signature);
    // The unreflected functions whose restrictions to [0, 1] sum to function i, with their signs.
    struct Component
    {
        int index;
        int sign;
    };
    int components(int depth, int index, Component out[4]) const;
    int mirror_low(int index) const;
    int mirror_high(int depth, int index) const;

    int m_signature;
    int m_degree;
    BoundaryType m_boundary;
};

// Integrals between the functions of basis A (first index) and basis B (second index).
// Kinds: bit 1 set = derivative of the A function, bit 0 set = derivative of the B function:
// 0 value·value, 1 value·derivative, 2 derivative·value, 3 derivative·derivative.
class BSplineIntegrals
{
public:
    static constexpr int kTableDepth = 5;
    static constexpr int kSameWindow = 3;   // |j - i| at most this at the same depth
    static constexpr int kChildWindow = 6;  // 2i - kChildWindow <= j <= 2i + kChildWindow

    // The cached table of a signature pair; PoissonError for an unknown signature.
    static const BSplineIntegrals& get(int signatureA, int signatureB);

    const BSplineBasis& basisA() const { return *mp_a; }
    const BSplineBasis& basisB() const { return *mp_b; }

    // Integral over [0, 1] of A_{d,i}^(kind) · B_{d,j}^(kind).
    double same_depth(int depth, int i, int j, int kind) const;
    // A at depth d (parent), B at depth d + 1 (child).
    double parent_child(int depth, int i, int j, int kind) const;
    // The same integrals straight from rational arithmetic at any depth (slow; for checks and
    // table making), in the cell-local unit: multiply by h^(1 - derivatives) of the depth
    // (same depth) or see parent_child() for the scale.
    static Rational exact_same_depth(const BSplineBasis& a, const BSplineBasis& b, int depth, int i, int j, int kind);
    static Rational exact_parent_child(const BSplineBasis& a, const BSplineBasis& b, int depth, int i, int j,
                                       int kind);

private:
    BSplineIntegrals(const BSplineBasis& a, const BSplineBasis& b);
    // Maps (depth, i) onto the table depth (and the shift of j) for depths beyond the tables.
    void map_index(int depth, int i, int childScale, int& tableDepth, int& ti, int& jShift) const;

    const BSplineBasis* mp_a;
    const BSplineBasis* mp_b;
    // Per table depth: entries for i in [lo, hi) and a window of j, 4 kinds each.
    struct Table
    {
        int lo = 0;
        int hi = 0;
        int window = 0;
        std::vector<double> values;
        const double* at(int i, int dj) const { return &values[(std::size_t((i - lo) * (2 * window + 1) + dj + window)) * 4]; }
    };
    std::array<Table, kTableDepth + 1> m_same;
    std::array<Table, kTableDepth + 1> m_child;
};

}  // namespace Xol::prkit

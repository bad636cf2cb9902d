#pragma once
// Square matrices of the kit and the transform of samples and vertices.
//
// XForm<Real, N> is an N x N matrix stored column by column: element N*c + r is row r of column
// c, so for N = 4 a point maps to p'_r = M[r] p_x + M[4+r] p_y + M[8+r] p_z + M[12+r] and
// elements 12 to 14 hold the translation. The product is the usual one, (A*B)*p = A*(B*p).
// The inverse is the adjugate (cofactors) over the determinant; a matrix whose determinant is
// zero or not finite has none (inverse() reports false and leaves the result untouched).
//
// VertexTransform maps a position by the whole 4 x 4 matrix and a normal by the transpose of
// the inverse of its upper-left 3 x 3 part, without renormalising: under a uniform scale k a
// normal's length is divided by k. It is built once and applied per sample.

#include "PoissonKit/VertexTypes.h"

#include <cmath>
#include <limits>

namespace Xol::prkit {

template <class Real, unsigned N>
struct XForm
{
    Real m[N * N] = {};

    static XForm identity()
    {
        XForm x;
        for (unsigned i = 0; i < N; ++i)
            x(i, i) = Real(1);
        return x;
    }

    Real& operator()(unsigned row, unsigned col) { return m[N * col + row]; }
    const Real& operator()(unsigned row, unsigned col) const { return m[N * col + row]; }
    Real& operator[](unsigned k) { return m[k]; }
    const Real& operator[](unsigned k) const { return m[k]; }

    friend XForm operator*(const XForm& a, const XForm& b)
    {
        XForm p;
        for (unsigned c = 0; c < N; ++c)
            for (unsigned r = 0; r < N; ++r)
            {
                Real sum = 0;
                for (unsigned k = 0; k < N; ++k)
                    sum += a(r, k) * b(k, c);
                p(r, c) = sum;
            }
        return p;
    }
    friend bool operator==(const XForm& a, const XForm& b)
    {
        for (unsigned k = 0; k < N * N; ++k)
            if (!(a.m[k] == b.m[k]))
                return false;
        return true;
    }

    XForm transpose() const
    {
        XForm t;
        for (unsigned c = 0; c < N; ++c)
            for (unsigned r = 0; r < N; ++r)
                t(c, r) = (*this)(r, c);
        return t;
    }

    // The (N-1) x (N-1) matrix without row `row` and column `col`.
    XForm<Real, N - 1> minor_matrix(unsigned row, unsigned col) const
        requires(N > 1)
    {
        XForm<Real, N - 1> s;
        for (unsigned c = 0, cc = 0; c < N; ++c)
        {
            if (c == col)
                continue;
            for (unsigned r = 0, rr = 0; r < N; ++r)
            {
                if (r == row)
                    continue;
                s(rr, cc) = (*this)(r, c);
                ++rr;
            }
            ++cc;
        }
        return s;
    }

    Real cofactor(unsigned row, unsigned col) const
    {
        if constexpr (N == 1)
            return Real(1);
        else
        {
            const Real d = minor_matrix(row, col).determinant();
            return ((row + col) & 1) ? -d : d;
        }
    }

    Real determinant() const
    {
        if constexpr (N == 1)
            return m[0];
        else
        {
            Real d = 0;
            for (unsigned c = 0; c < N; ++c)
                d += (*this)(0, c) * cofactor(0, c);
            return d;
        }
    }

    // The adjugate over the determinant; false for a singular or non-finite matrix.
    bool inverse(XForm& out) const
    {
        const Real det = determinant();
        if (det == Real(0) || !std::isfinite(det))
            return false;
        XForm inv;
        for (unsigned r = 0; r < N; ++r)
            for (unsigned c = 0; c < N; ++c)
                inv(r, c) = cofactor(c, r) / det;
        out = inv;
        return true;
    }

    // The upper-left 3 x 3 part of a 4 x 4 matrix.
    XForm<Real, 3> linear_part() const
        requires(N == 4)
    {
        XForm<Real, 3> l;
        for (unsigned c = 0; c < 3; ++c)
            for (unsigned r = 0; r < 3; ++r)
                l(r, c) = (*this)(r, c);
        return l;
    }
};

using XForm4f = XForm<float, 4>;

template <class Real>
class VertexTransform
{
public:
    VertexTransform() : VertexTransform(XForm<Real, 4>::identity()) {}
    // A matrix whose linear part is singular maps normals to non-finite values; callers refuse
    // such matrices before they build a transform.
    explicit VertexTransform(const XForm<Real, 4>& matrix) : m_matrix(matrix)
    {
        XForm<Real, 3> inv;
        if (!matrix.linear_part().inverse(inv))
            for (Real& v : inv.m)
                v = std::numeric_limits<Real>::quiet_NaN();
        m_normalMatrix = inv.transpose();
    }

    const XForm<Real, 4>& matrix() const { return m_matrix; }
    const XForm<Real, 3>& normal_matrix() const { return m_normalMatrix; }

    Point<Real, 3> position(const Point<Real, 3>& p) const
    {
        Point<Real, 3> q;
        for (unsigned r = 0; r < 3; ++r)
            q[r] = m_matrix(r, 0) * p[0] + m_matrix(r, 1) * p[1] + m_matrix(r, 2) * p[2] + m_matrix(r, 3);
        return q;
    }
    Point<Real, 3> normal(const Point<Real, 3>& n) const
    {
        Point<Real, 3> q;
        for (unsigned r = 0; r < 3; ++r)
            q[r] = m_normalMatrix(r, 0) * n[0] + m_normalMatrix(r, 1) * n[1] + m_normalMatrix(r, 2) * n[2];
        return q;
    }

private:
    XForm<Real, 4> m_matrix;
    XForm<Real, 3> m_normalMatrix;
};

}  // namespace Xol::prkit

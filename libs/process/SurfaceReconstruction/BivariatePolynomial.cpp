/*
 * Evaluates a polynomial in x and y, its two partial derivatives and the normal of the surface it
 * describes. Each query builds one table of powers per variable, and a derivative only swaps one
 * table for its differentiated form, so a single summation serves them all.
 */
#include "SurfaceReconstruction/BivariatePolynomial.h"

#include <cmath>

namespace Xol {

namespace {

// v^0 ... v^d, each power the previous one times v.
std::vector<double> powers(double v, std::uint64_t d)
{
    std::vector<double> p(d + 1);
    p[0] = 1.0;
    for (std::uint64_t k = 1; k <= d; ++k) p[k] = v * p[k - 1];
    return p;
}

// 0, 1 v^0, 2 v^1, ..., d v^(d-1): the derivative table.
std::vector<double> derivative_powers(const std::vector<double>& p)
{
    // For powers 1, v, v^2 the result is 0, 1, 2v; a constant polynomial gives just 0.
    std::vector<double> q(p.size());
    q[0] = 0.0;
    for (std::uint64_t k = 1; k < p.size(); ++k) q[k] = double(k) * p[k - 1];
    return q;
}

}  // namespace

BivariatePolynomial::BivariatePolynomial(std::uint64_t degree)
    : coefficient_count((degree + 1) * (degree + 2) / 2), degree(degree), coefficients(coefficient_count, 0.0)
{
}

double BivariatePolynomial::accumulate(const std::vector<double>& xs, const std::vector<double>& ys) const
{
    double sum = 0.0;
    // The running index relies on the coefficient order, with the power of y moving fastest.
    std::uint64_t index = 0;
    for (std::uint64_t i = 0; i <= degree; ++i)
        for (std::uint64_t j = 0; j <= degree - i; ++j) sum += coefficients[index++] * xs[i] * ys[j];
    return sum;
}

double BivariatePolynomial::evaluate(double x, double y) const
{
    return accumulate(powers(x, degree), powers(y, degree));
}

double BivariatePolynomial::derivative_x(double x, double y) const
{
    return accumulate(derivative_powers(powers(x, degree)), powers(y, degree));
}

double BivariatePolynomial::derivative_y(double x, double y) const
{
    return accumulate(powers(x, degree), derivative_powers(powers(y, degree)));
}

double BivariatePolynomial::normal(double x, double y, double n[3]) const
{
    const double nx = -derivative_x(x, y);
    const double ny = -derivative_y(x, y);
    // The added 1 keeps the length at least 1, so the divisions below are defined even on flat
    // ground.
    const double length = std::sqrt(nx * nx + ny * ny + 1.0);
    n[0] = nx / length;
    n[1] = ny / length;
    n[2] = 1.0 / length;
    return length;
}

}  // namespace Xol

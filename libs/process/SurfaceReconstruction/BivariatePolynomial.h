#pragma once
// A polynomial of total degree d in two variables, p(x, y) = sum over i + j <= d of
// c(i, j) x^i y^j: the height field of the local surface fit of the normal estimation.
// Coefficients are ordered by the power of x, then of y, both ascending: for d = 3
// c(0,0) c(0,1) c(0,2) c(0,3) c(1,0) c(1,1) c(1,2) c(2,0) c(2,1) c(3,0).

#include <cstdint>
#include <vector>

namespace Xol {

class BivariatePolynomial
{
public:
    explicit BivariatePolynomial(std::uint64_t degree);

    // Index of c(i, j); i + j <= degree is the caller's duty.
    std::uint64_t coefficient_index(std::uint64_t i, std::uint64_t j) const
    {
        return coefficient_count + j - (degree - i + 2) * (degree - i + 1) / 2;
    }
    void set_coefficient(std::uint64_t index, double value) { coefficients[index] = value; }

    double evaluate(double x, double y) const;
    double derivative_x(double x, double y) const;
    double derivative_y(double x, double y) const;
    // The unit vector (-dp/dx, -dp/dy, 1) / length into normal; returns that length.
    double normal(double x, double y, double normal[3]) const;

    std::uint64_t coefficient_count = 0;
    std::uint64_t degree = 0;
    std::vector<double> coefficients;

private:
    // Sum of c(i, j) xs[i] ys[j], block by block.
    double accumulate(const std::vector<double>& xs, const std::vector<double>& ys) const;
};

}  // namespace Xol

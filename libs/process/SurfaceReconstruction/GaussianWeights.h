#pragma once
// Gaussian weights of squared distances, four at a time where the processor allows it.

#include <cstddef>

namespace Xol {

// w[i] = std::exp(-float(double(d2[i]) / width2)) for i < n, the same floats bit for bit: on
// processors with AVX2 and FMA the exponential runs on four lanes with the same steps, the
// same constants and the same fused operations as the C library's own single-precision
// exponential there (exponents whose result is zero or infinite, and non-finite ones, go
// through std::exp itself).
void gaussian_weights(const float* d2, std::size_t n, double width2, float* w);
// The same for squared distances of which many have the weight zero (an exponent below -104,
// whose exponential is +0): those are set without calling std::exp.
void gaussian_weights_with_zeros(const float* d2, std::size_t n, double width2, float* w);
// The same of squared distances in double: w[i] = std::exp(-float(d2[i] / width2)).
void gaussian_weights(const double* d2, std::size_t n, double width2, float* w);

// Whether gaussian_weights has the four-lane path on this processor.
bool gaussian_weights_vectorised();

}  // namespace Xol

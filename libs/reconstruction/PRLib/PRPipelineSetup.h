#pragma once
// The pieces of a reconstruction's entry and of its first stage that stand on their own: the
// derivation of the dependent parameters, the choice of the pipeline instance, the banner and
// parameter echo, the model transform file, the transforms that map the input's bounding box
// into the unit cube, and the sample weights.
//
// Reports name the function "PoissonRecon::run" (derivations) or "Execute" (everything else);
// an error is reported on standard error and thrown as PoissonError.

#include "PRLib/PRInterface.h"
#include "PRLib/PRKitServices.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/VertexTypes.h"
#include "PoissonKit/XForm.h"

#include <cmath>
#include <string>
#include <type_traits>

namespace Xol {

using Point3f = prkit::Point<float, 3>;

// Fills the derived depths and the point weight of the table (each only while its `set` flag is
// clear) and clamps them, in this order: baseDepth, solveDepth, baseDepth against fullDepth,
// solveDepth against depth, kernelDepth, kernelDepth against depth, envelopeDepth and its two
// clamps, pointWeight = degree * pointWeightFactor. Each repair is reported as a warning.
void derive_parameters(PoissonParameters& params);

// The finite-element signature of a pipeline instance: 3 * degree + bType - 1.
constexpr int fem_signature(int degree, int boundaryType) { return 3 * degree + boundaryType - 1; }

// Calls f(std::integral_constant<int, bType>{}, std::integral_constant<int, degree>{}) for a valid
// pair. The boundary type is tested first: outside 1 to 3 the error is "Not a valid boundary
// type: " with the value; then a degree outside 1 and 2 gives "Only B-Splines of degree 1 - 2 are
// supported" (both function "Execute").
template <class F>
decltype(auto) dispatch_instance(int boundaryType, int degree, F&& f)
{
    if (boundaryType < 1 || boundaryType > 3)
        PRKIT_ERROR(kPRInterfaceModule, "Execute", "Not a valid boundary type: ", boundaryType);
    if (degree < 1 || degree > 2)
        PRKIT_ERROR(kPRInterfaceModule, "Execute", "Only B-Splines of degree 1 - 2 are supported");
    auto withDegree = [&](auto b) -> decltype(auto) {
        if (degree == 1)
            return f(b, std::integral_constant<int, 1>{});
        return f(b, std::integral_constant<int, 2>{});
    };
    if (boundaryType == 1)
        return withDegree(std::integral_constant<int, 1>{});
    if (boundaryType == 2)
        return withDegree(std::integral_constant<int, 2>{});
    return withDegree(std::integral_constant<int, 3>{});
}

// The checks after `depth` was derived from `width`, in this order: an unset solveDepth takes
// the depth; solveDepth, then fullDepth are clamped to it with the warnings "Solution depth
// cannot exceed system depth: " and "Full depth cannot exceed system depth: "; a baseDepth above
// the clamped fullDepth is lowered to it (with "Base depth must be smaller than full depth: "
// when baseDepth is set). Function "Execute".
void check_width_depths(PoissonParameters& params);

// The five banner lines through the message writer.
void write_banner();
// "\t--name\n" or "\t--name value\n" for every set parameter, in the table's echo order.
void echo_parameters(const PoissonParameters& params);

// The prefix of the extraction's temporary files: `tempDir` when set, else the system's
// temporary folder, else "."; then "PR_" as the folder's next path element ("/tmp" and "/tmp/"
// give "/tmp/PR_", an empty folder "./PR_"). Any length is accepted.
std::string temp_file_prefix(const PoissonParameters& params);

// The model transform file: 16 numbers separated by white space, element k of the matrix being
// the k-th number (column by column); text after the sixteenth is ignored. A file that cannot
// be opened gives the warning "Could not read x-form from: " + path and the identity; fewer than
// 16 readable numbers give the error "Failed to read xform"; a matrix without inverse gives the
// error "x-form is not invertible: " + path.
prkit::XForm4f read_xform(const std::string& path);

// The scale form: the cube of side `scale` times the largest extent, centred on the box,
// becomes [0, 1]^3. Extents in float, 1 / side divided in double and rounded to float. A side
// that is zero or not finite (all points at one position) is the error "Input points have no
// extent: " with the side.
prkit::XForm4f BoundingBoxTransform(const Point3f& min, const Point3f& max, float scale);
// The width form: r = the largest extent / width (each division in float) times `scale`;
// `depth` := 0 when r <= 1, else the smallest d >= 1 with r <= 2^d (at most 30; a larger r is
// the error "Finest cell width too small for the input: ratio " with r); the cube's side is
// 2^depth * width.
prkit::XForm4f BoundingBoxTransform(const Point3f& min, const Point3f& max, float width, float scale, int& depth);

// Sample weights over the position and the sample data (normal first). A normal whose length L
// is 0, infinite or not a number gives -1 (the sample is bad data).
// normalizedSampleWeight: the normal becomes unit length; the weight is 1.
template <class Data>
float normalizedSampleWeight(const Point3f&, Data& data)
{
    Point3f& n = data.template get<0>();
    const float l = std::sqrt(n.square_norm());
    if (l == 0.f || !std::isfinite(l))
        return -1.f;
    n /= l;
    return 1.f;
}
// confidenceSampleWeight: the normal is kept; the weight is L to the power `confidence`.
template <class Data>
float confidenceSampleWeight(const Point3f&, Data& data, float confidence)
{
    const Point3f& n = data.template get<0>();
    const float l = std::sqrt(n.square_norm());
    if (l == 0.f || !std::isfinite(l))
        return -1.f;
    return std::pow(l, confidence);
}

}  // namespace Xol

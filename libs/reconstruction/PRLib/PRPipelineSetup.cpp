/*
 * Prepares a Poisson surface reconstruction before any solving: it settles the interdependent
 * depth parameters, reads the model transform, maps the input's bounding box into the unit cube
 * and builds the temporary file prefix. Parameter functions edit the table in place and repair bad
 * values with a warning, whereas unusable geometry or matrix data ends in a thrown error. When a
 * finest cell width is given, the width form of the box transform yields a depth, and the depth
 * limits have to be checked again after that value is stored in the table.
 */
#include "PRLib/PRPipelineSetup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace Xol {
namespace {

constexpr const char* kRun = "PoissonRecon::run";
constexpr const char* kExecute = "Execute";

// Skips white space, then reads one number as scanf's "%f" does (an optional sign, decimal or
// "inf"/"nan"); false when none starts there.
bool next_float(const char*& cursor, const char* end, float& value)
{
    while (cursor < end && std::isspace(static_cast<unsigned char>(*cursor)))
        ++cursor;
    // From here a failure leaves `value` untouched and `cursor` at the first character that is not
    // white space; both change only once a number has been parsed.
    const char* start = cursor;
    // The sign is taken by hand because std::from_chars accepts a leading minus but no leading
    // plus.
    bool negative = false;
    if (start < end && (*start == '+' || *start == '-'))
    {
        negative = *start == '-';
        ++start;
    }
    // Without this test "+-1" would pass, since from_chars would take the second sign itself.
    if (start < end && (*start == '+' || *start == '-'))
        return false;
    float parsed = 0.f;
    const auto [ptr, ec] = std::from_chars(start, end, parsed, std::chars_format::general);
    if (ec != std::errc() && ec != std::errc::result_out_of_range)
        return false;
    if (ec == std::errc::result_out_of_range)
        parsed = std::numeric_limits<float>::infinity();
    value = negative ? -parsed : parsed;
    cursor = ptr;
    return true;
}

prkit::XForm4f cube_transform(const Point3f& min, const Point3f& max, float side)
{
    const float k = float(1.0 / double(side));
    const float half = side * 0.5f;
    prkit::XForm4f scaling = prkit::XForm4f::identity();
    prkit::XForm4f translation = prkit::XForm4f::identity();
    for (unsigned d = 0; d < 3; ++d)
    {
        scaling(d, d) = k;
        // Moves the cube's lower corner to the origin. With min 0, max 2 and side 4 the centre is
        // 1 and the offset +1, so after scaling by 0.25 the box spans 0.25 to 0.75, centred on
        // 0.5.
        translation(d, 3) = -((min[d] + max[d]) * 0.5f - half);
    }
    return scaling * translation;
}

}  // namespace

void derive_parameters(PoissonParameters& p)
{
    // Defaults are written to `value` while `set` stays clear, so later code can still tell a
    // derived depth from a requested one.
    if (!p.baseDepth.set)
        p.baseDepth.value = p.fullDepth.value;
    if (!p.solveDepth.set)
        p.solveDepth.value = p.depth.value;
    if (p.baseDepth.value > p.fullDepth.value)
    {
        if (p.baseDepth.set)
            PRKIT_WARN(kPRInterfaceModule, kRun, "Base depth must be smaller than full depth: ", p.baseDepth.value,
                       " <= ", p.fullDepth.value);
        p.baseDepth.value = p.fullDepth.value;
    }
    if (p.solveDepth.value > p.depth.value)
    {
        PRKIT_WARN(kPRInterfaceModule, kRun, "Solution depth cannot exceed system depth: ", p.solveDepth.value, " <= ",
                   p.depth.value);
        p.solveDepth.value = p.depth.value;
    }
    // A depth of 8 gives 6. The derived value lies below depth, so the clamp that follows concerns
    // explicitly set values.
    if (!p.kernelDepth.set)
        p.kernelDepth.value = p.depth.value - 2;
    if (p.kernelDepth.value > p.depth.value)
    {
        PRKIT_WARN(kPRInterfaceModule, kRun, "Kernel depth should not exceed depth: ", p.kernelDepth.name, " <= ",
                   p.kernelDepth.value);
        p.kernelDepth.value = p.depth.value;
    }
    // Has to follow the baseDepth clamp, so that the default copies the final base depth.
    if (!p.envelopeDepth.set)
        p.envelopeDepth.value = p.baseDepth.value;
    if (p.envelopeDepth.value > p.depth.value)
    {
        PRKIT_WARN(kPRInterfaceModule, kRun, p.envelopeDepth.name, " can't be greater than ", p.depth.name, ": ",
                   p.envelopeDepth.value, " <= ", p.depth.value);
        p.envelopeDepth.value = p.depth.value;
    }
    // Runs after the upper clamp, so the lower bound wins if the two conflict.
    if (p.envelopeDepth.value < p.baseDepth.value)
    {
        PRKIT_WARN(kPRInterfaceModule, kRun, p.envelopeDepth.name, " can't be less than ", p.baseDepth.name, ": ",
                   p.envelopeDepth.value, " >= ", p.baseDepth.value);
        p.envelopeDepth.value = p.baseDepth.value;
    }
    if (!p.pointWeight.set)
        p.pointWeight.value = float(p.degree.value) * p.pointWeightFactor;
}

void check_width_depths(PoissonParameters& p)
{
    const int d = p.depth.value;
    // An unset solveDepth may still hold a value derived from an earlier depth, so it is taken
    // afresh instead of merely clamped.
    if (!p.solveDepth.set)
        p.solveDepth.value = d;
    if (p.solveDepth.value > d)
    {
        PRKIT_WARN(kPRInterfaceModule, kExecute, "Solution depth cannot exceed system depth: ", p.solveDepth.value,
                   " <= ", d);
        p.solveDepth.value = d;
    }
    if (p.fullDepth.value > d)
    {
        PRKIT_WARN(kPRInterfaceModule, kExecute, "Full depth cannot exceed system depth: ", p.fullDepth.value, " <= ",
                   d);
        p.fullDepth.value = d;
    }
    // Needs the fullDepth already lowered above. With depth 4, fullDepth 5 and an unset baseDepth
    // holding 5, both end at 4; the base is lowered silently because nobody asked for 5.
    if (p.baseDepth.value > p.fullDepth.value)
    {
        if (p.baseDepth.set)
            PRKIT_WARN(kPRInterfaceModule, kExecute, "Base depth must be smaller than full depth: ", p.baseDepth.value,
                       " <= ", p.fullDepth.value);
        p.baseDepth.value = p.fullDepth.value;
    }
}

void write_banner()
{
    const char* stars = "*************************************************************\n";
    prkit::Messages::write("%s", stars);
    prkit::Messages::write("%s", stars);
    prkit::Messages::write("** Running Screened Poisson Reconstruction (Version %s) **\n", "13.8");
    prkit::Messages::write("%s", stars);
    prkit::Messages::write("%s", stars);
}

void echo_parameters(const PoissonParameters& params)
{
    for (const PRParams::ParameterBase* p : params.parameterList)
    {
        // Derived defaults keep `set` clear and are therefore left out of the echo.
        if (!p->set)
            continue;
        const std::string value = p->formatValue();
        if (value.empty())
            prkit::Messages::write("\t--%s\n", p->name.c_str());
        else
            prkit::Messages::write("\t--%s %s\n", p->name.c_str(), value.c_str());
    }
}

prkit::XForm4f read_xform(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        PRKIT_WARN(kPRInterfaceModule, kExecute, "Could not read x-form from: ", path);
        return prkit::XForm4f::identity();
    }
    // Reads the whole file unformatted; `text` must outlive the two pointers into it that
    // next_float works with.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    prkit::XForm4f m;
    for (unsigned k = 0; k < 16; ++k)
        if (!next_float(cursor, end, m[k]))
            PRKIT_ERROR(kPRInterfaceModule, kExecute, "Failed to read xform");
    // The inverse is computed only to prove that one exists; the caller gets the matrix as read.
    prkit::XForm4f inverse;
    if (!m.inverse(inverse))
        PRKIT_ERROR(kPRInterfaceModule, kExecute, "x-form is not invertible: ", path);
    return m;
}

prkit::XForm4f BoundingBoxTransform(const Point3f& min, const Point3f& max, float scale)
{
    float extent = 0.f;
    for (unsigned d = 0; d < 3; ++d)
        extent = std::max(extent, max[d] - min[d]);
    const float side = extent * scale;
    // Written as a negated comparison so that a NaN side is refused too, before it is used as a
    // divisor.
    if (!(side > 0.f) || !std::isfinite(side))
        PRKIT_ERROR(kPRInterfaceModule, kExecute, "Input points have no extent: ", side);
    return cube_transform(min, max, side);
}

prkit::XForm4f BoundingBoxTransform(const Point3f& min, const Point3f& max, float width, float scale, int& depth)
{
    float r = 0.f;
    for (unsigned d = 0; d < 3; ++d)
        r = std::max(r, (max[d] - min[d]) / width);
    r *= scale;
    constexpr int kMaxDepth = 30;
    // Checked before `depth` is touched and before the loop: it refuses an infinite or NaN ratio
    // and keeps the shift `1 << depth` within int.
    if (!(r <= float(1 << kMaxDepth)))
        PRKIT_ERROR(kPRInterfaceModule, kExecute, "Finest cell width too small for the input: ratio ", r);
    // With a largest extent of 10, width 0.5 and scale 1.1, r is 22; 16 is too small and 32
    // suffices, so depth becomes 5 and the cube's side 16. Coincident points give r = 0 and depth
    // 0, hence a cube of one width rather than the scale form's error.
    depth = 0;
    if (r > 1.f)
    {
        depth = 1;
        while (r > float(1 << depth))
            ++depth;
    }
    return cube_transform(min, max, float(1 << depth) * width);
}

std::string temp_file_prefix(const PoissonParameters& params)
{
    std::string folder;
    if (params.tempDir.set)
        folder = params.tempDir.value;
    else
    {
        // The error_code overload reports failure without throwing; `folder` then stays empty and
        // falls through to the current directory.
        std::error_code error;
        const std::filesystem::path system = std::filesystem::temp_directory_path(error);
        if (!error)
            folder = system.string();
    }
    // Also catches a tempDir that was set to an empty string.
    if (folder.empty())
        folder = ".";
    return (std::filesystem::path(folder) / "PR_").string();
}

}  // namespace Xol

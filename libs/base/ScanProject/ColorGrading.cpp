/*
 * Grades a color in a fixed chain: white balance and exposure, pre-gamma, saturation, contrast,
 * tone mapping, then lift, gamma and gain. update() turns the settings into the matrix and curve
 * values that apply() reads, so any changed setting that feeds them needs update() before the next
 * apply(); the setters do this themselves. The histogram search at the end tries many exposure
 * biases on copies of a grading and keeps the one whose mean brightness is nearest to a target.
 */
#include "ScanProject/ColorGrading.h"

#include "Image/ProgressBase.h"
#include "Utils/BrightnessFilter.h"
#include "Utils/ColorConversion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>

namespace Xol {

ColorGrading::ColorGrading() : ColorFilter(0, 0)
{
    create_default_operators();
    // Needs the operator list, so it comes after create_default_operators(). An unknown name would
    // give -1, and apply() then skips tone mapping.
    active_operator_index = operator_index("ReinhardJodie");
    update();
}

ColorGrading::ColorGrading(const ColorGrading& other) : ColorGrading()
{
    *this = other;
}

ColorGrading& ColorGrading::operator=(const ColorGrading& other)
{
    if (this == &other)
        return *this;
    copy_white_balance(other);
    saturation = other.saturation;
    pre_gamma = other.pre_gamma;
    exposure_bias = other.exposure_bias;
    contrast_strength = other.contrast_strength;
    key = other.key;
    epsilon = other.epsilon;
    shadow_color = other.shadow_color;
    midtone_color = other.midtone_color;
    highlight_color = other.highlight_color;
    shadow_offset = other.shadow_offset;
    midtone_offset = other.midtone_offset;
    highlight_offset = other.highlight_offset;
    active_operator_index = other.active_operator_index;
    operators.resize(other.operators.size());
    // Cloned, not shared, so that changing an operator of one grading leaves the other alone; the
    // parallel search below relies on such separate copies.
    for (size_t i = 0; i < other.operators.size(); ++i)
        operators[i] = other.operators[i] ? other.operators[i]->clone() : nullptr;
    update();
    return *this;
}

void ColorGrading::copy_white_balance(const ColorFilter& filter)
{
    // Assigns only the base part and leaves color_matrix as it was, so the caller must run
    // update() afterwards.
    static_cast<ColorFilter&>(*this) = filter;
}

void ColorGrading::set_white_balance(const ColorFilter& filter)
{
    copy_white_balance(filter);
    update();
}

void ColorGrading::set_saturation(float v) { saturation = v; update(); }
void ColorGrading::set_pre_gamma(float v) { pre_gamma = v; update(); }
void ColorGrading::set_exposure_bias(float v) { exposure_bias = v; update(); }
void ColorGrading::set_contrast_strength(float v) { contrast_strength = v; update(); }
void ColorGrading::set_shadow_offset(float v) { shadow_offset = v; update(); }
void ColorGrading::set_midtone_offset(float v) { midtone_offset = v; update(); }
void ColorGrading::set_highlight_offset(float v) { highlight_offset = v; update(); }

void ColorGrading::create_default_operators()
{
    operators.clear();
    operators.push_back(std::make_shared<TOReinhard>());
    operators.push_back(std::make_shared<TOReinhardJodie>());
    operators.push_back(std::make_shared<TOReinhardExtended>());
    operators.push_back(std::make_shared<TOUncharted>());
    operators.push_back(std::make_shared<TOGamma>());
    operators.push_back(std::make_shared<TOFilmic>());
}

std::shared_ptr<TonemapOperatorBase> ColorGrading::operator_at(int i) const
{
    if (i < 0 || i >= static_cast<int>(operators.size()))
        return nullptr;
    return operators[i];
}

int ColorGrading::operator_index(const std::string& name) const
{
    for (size_t i = 0; i < operators.size(); ++i)
        if (operators[i] && operators[i]->name == name)
            return static_cast<int>(i);
    return -1;
}

void ColorGrading::update()
{
    // The bias counts in stops: 1 doubles the color, -1 halves it. Scaling the matrix applies it
    // together with the white balance.
    const double scale = static_cast<double>(std::pow(2.0f, exposure_bias));
    color_matrix = transform();
    for (double& v : color_matrix)
        v *= scale;
    // The pivot of the contrast curve: apart from epsilon, a value equal to key stays put, and at
    // strength 2 a value one stop above it ends two stops above. key must be positive.
    log2_key = std::log2(key);
    auto mean = [](const Vec3f& c) { return (c[0] + c[1] + c[2]) / 3.0f; };
    for (int c = 0; c < 3; ++c) {
        // Taking off the mean leaves only the tint, so a gray color has no effect and brightness
        // comes from the offset alone.
        lift[c] = shadow_color[c] - mean(shadow_color) + shadow_offset;
        gain[c] = highlight_color[c] - mean(highlight_color) + highlight_offset + 1.0f;
        const float mid = midtone_color[c] - mean(midtone_color) + midtone_offset + 0.5f;
        // Chosen so that the input (0.5 - lift) / (gain - lift) is raised to mid. With lift 0 and
        // gain 1, a mid of 0.5 gives gamma 1 (no change), and 0.6 gives about 0.74, which lifts
        // 0.5 to 0.6. Needs mid above 0 and lift < 0.5 < gain.
        gamma[c] = std::log(mid) / std::log((0.5f - lift[c]) / (gain[c] - lift[c]));
    }
}

Vec3f ColorGrading::apply(const Vec3f& color) const
{
    const Vec3d m = matrix3_apply(color_matrix, Vec3d(color[0], color[1], color[2]));
    // Negative channels are cut off because the power below would make them NaN.
    Vec3f c1(float(std::max(m[0], 0.0)), float(std::max(m[1], 0.0)), float(std::max(m[2], 0.0)));
    const auto p = static_cast<float>(1.0 / static_cast<double>(pre_gamma));
    Vec3f c2(std::pow(c1[0], p), std::pow(c1[1], p), std::pow(c1[2], p));
    const float l = luminance(c2);
    Vec3f c4;
    for (int i = 0; i < 3; ++i) {
        // Saturation 0 gives the gray l and 1 keeps the color; above 1 a channel can turn
        // negative.
        const float c3 = l + saturation * (c2[i] - l);
        // With strength 1 the contrast curve is the identity; evaluating it would only add
        // rounding noise (which the gamma of the tone mapping lifts off black).
        const float v = contrast_strength == 1.0f
                            ? c3
                            : std::exp2((std::log2(c3 + epsilon) - log2_key) * contrast_strength + log2_key) -
                                  epsilon;
        c4[i] = v > 0.0f ? v : 0.0f;  // NaN becomes 0 as well
    }
    const TonemapOperatorBase* op =
        (active_operator_index >= 0 && active_operator_index < static_cast<int>(operators.size()))
            ? operators[active_operator_index].get()
            : nullptr;
    const Vec3f c5 = op ? op->apply(c4) : c4;
    Vec3f out;
    for (int i = 0; i < 3; ++i) {
        float t = std::pow(c5[i], gamma[i]);
        // The first comparison is false for NaN, so that becomes 0 too.
        t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
        // t = 0 gives lift and t = 1 gives gain, so the result can leave the range 0 to 1.
        out[i] = (1.0f - t) * lift[i] + t * gain[i];
    }
    return out;
}

bool adapt_exposure_bias_histogram_based(const std::vector<float>& luminances, unsigned int bins,
                                         float low_quantile, float high_quantile, float target,
                                         ColorGrading& grading, bool verbose, double start, double end, double step)
{
    std::vector<BrightnessBin> classes;
    if (!filter_brightness_values(luminances, static_cast<int>(bins), low_quantile, high_quantile, classes, verbose))
        return false;
    double total = 0.0;
    float max_luminance = 0.0f;
    for (const BrightnessBin& b : classes) {
        total += static_cast<double>(b.indices.size());
        max_luminance = std::max(max_luminance, b.luminance);
    }
    if (verbose)
        std::cout << "adapt_exposure_bias_histogram_based. Max luminance: " << max_luminance << std::endl;
    if (total == 0.0) {
        std::cerr << "Could not perform brightness adjustment" << std::endl;
        return false;
    }
    // The end is excluded: -2 to 2 in steps of 0.5 gives 8 candidates, the last 1.5. Adding 0.5
    // rounds, so that 0.3 / 0.1, slightly below 3 in floating point, still counts 3.
    const long n = std::max(0L, static_cast<long>((end - start) / step + 0.5));
    std::vector<double> scores(static_cast<size_t>(n), DBL_MAX);
    ProgressBase progress;
    if (verbose)
        progress.start(static_cast<std::uint64_t>(n), 1, "Searching exposure bias");
    const ColorGrading& source = grading;
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) {
        // Each pass has its own copy, since setting the bias rewrites the derived values; grading
        // itself is only read until the loop is over.
        ColorGrading candidate;
        candidate = source;
        candidate.set_exposure_bias(static_cast<float>(start + static_cast<double>(i) * step));
        double sum = 0.0;
        for (const BrightnessBin& b : classes) {
            const float l = b.luminance;
            // A bin stands for all its pixels as one gray, weighted by their number.
            sum += static_cast<double>(b.indices.size()) * luminance(candidate.apply(Vec3f(l, l, l)));
        }
        // Each pass writes only its own slot, so no lock is needed.
        scores[static_cast<size_t>(i)] = std::fabs(sum / total - target);
        if (verbose) {
#pragma omp critical(exposure_progress)
            progress.advance(1);
        }
    }
    // The bias of 1 stays when there are no candidates.
    double best = 1.0, best_score = DBL_MAX;
    // Picked after the parallel loop and with a strict comparison, so a tie goes to the lowest
    // bias whatever the thread count, given a positive step.
    for (long i = 0; i < n; ++i)
        if (scores[static_cast<size_t>(i)] < best_score) {
            best_score = scores[static_cast<size_t>(i)];
            best = start + static_cast<double>(i) * step;
        }
    grading.set_exposure_bias(static_cast<float>(best));
    if (verbose)
        std::cout << "adapt_exposure_bias_histogram_based. Best exposure: " << best << " (" << best_score << ")"
                  << std::endl;
    return true;
}

}  // namespace Xol

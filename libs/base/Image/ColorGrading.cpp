/*
 * Turns linear HDR colours into display-ready ones and searches for the exposure that brings a set
 * of luminances to a wanted mean. The public parameters are the inputs; update() condenses some of
 * them into derived members (exposure-scaled colour matrix, log2 of the key, lift, gain, gamma),
 * and apply() reads both without writing. Code that writes a parameter directly must therefore
 * call update() before the next apply(). The exposure search grades grey test colours on private
 * copies, one per candidate, and from_json() refreshes the derived members as it reads, so even an
 * early failure leaves them matching the parameters.
 */
#include "Image/ColorGrading.h"

#include "Image/ProgressBase.h"
#include "Image/BrightnessFilter.h"
#include "Utils/ColorConversion.h"
#include "Utils/LogStream.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>

namespace Xol {

// The operators must exist before the lookup by name, and update() comes last because it derives
// from the finished parameters.
ColorGrading::ColorGrading() : ColorFilter(0, 0)
{
    create_default_operators();
    active_operator_index = operator_index("ReinhardJodie");
    update();
}

ColorGrading::ColorGrading(const ColorGrading& other) : ColorGrading()
{
    *this = other;
}

ColorGrading& ColorGrading::operator=(const ColorGrading& other)
{
    // Without this return, self-assignment would replace each operator by a fresh clone and detach
    // the pointers operator_at() had handed out.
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
    // Clones rather than shared pointers: changing an operator's parameters in one grading must
    // not change the other. Empty slots stay empty, so the copied active index still points at the
    // same entry.
    for (size_t i = 0; i < other.operators.size(); ++i)
        operators[i] = other.operators[i] ? other.operators[i]->clone() : nullptr;
    // The derived members are not copied above; they are rebuilt here from the copied parameters.
    update();
    return *this;
}

// The cast selects the base class assignment, so the grading parameters survive. color_matrix
// still holds the old white balance until update() runs.
void ColorGrading::copy_white_balance(const ColorFilter& filter)
{
    static_cast<ColorFilter&>(*this) = filter;
}

void ColorGrading::set_white_balance(const ColorFilter& filter)
{
    copy_white_balance(filter);
    update();
}

// The setters keep parameters and derived members in step. The key and the three tint colours have
// no setter, so writing them directly needs a separate update().
void ColorGrading::set_saturation(float v) { saturation = v; update(); }
void ColorGrading::set_pre_gamma(float v) { pre_gamma = v; update(); }
void ColorGrading::set_exposure_bias(float v) { exposure_bias = v; update(); }
void ColorGrading::set_contrast_strength(float v) { contrast_strength = v; update(); }
void ColorGrading::set_shadow_offset(float v) { shadow_offset = v; update(); }
void ColorGrading::set_midtone_offset(float v) { midtone_offset = v; update(); }
void ColorGrading::set_highlight_offset(float v) { highlight_offset = v; update(); }

// Builds fresh operators with their default parameters and leaves active_operator_index alone. The
// order matters: index 1, the member's initial value, is TOReinhardJodie.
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

// Hands out the grading's own operator, not a clone, so changes through the pointer affect later
// apply() calls. An index of -1 gives null.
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
    // The bias counts in stops: 1 doubles the colour, -1 halves it. The matrix is fetched anew
    // from transform() each time, so repeated updates do not pile up the scale.
    const double scale = static_cast<double>(std::pow(2.0f, exposure_bias));
    color_matrix = transform();
    for (double& v : color_matrix)
        v *= scale;
    log2_key = std::log2(key);
    auto mean = [](const Vec3f& c) { return (c[0] + c[1] + c[2]) / 3.0f; };
    for (int c = 0; c < 3; ++c) {
        // Subtracting the mean leaves just the tint: a grey of any brightness adds nothing. A
        // shadow colour of (1.2, 1.0, 0.8) has mean 1 and shifts the lift by +0.2, 0 and -0.2
        // before the offset is added.
        lift[c] = shadow_color[c] - mean(shadow_color) + shadow_offset;
        gain[c] = highlight_color[c] - mean(highlight_color) + highlight_offset + 1.0f;
        const float mid = midtone_color[c] - mean(midtone_color) + midtone_offset + 0.5f;
        // Solves x^gamma = mid for x = (0.5 - lift) / (gain - lift), the input that would come out
        // as 0.5 with gamma 1. With lift 0, gain 1 and a midtone offset of 0.1, gamma is log(0.6)
        // / log(0.5), about 0.74, so an input of 0.5 becomes 0.6. The defaults give exactly 1,
        // which lets apply() skip the power.
        gamma[c] = std::log(mid) / std::log((0.5f - lift[c]) / (gain[c] - lift[c]));
    }
}

Vec3f ColorGrading::apply(const Vec3f& color) const
{
    const Vec3d m = matrix3_apply(color_matrix, Vec3d(color[0], color[1], color[2]));
    // Negative channels are cut to 0 here because the power below would turn them into NaN for a
    // fractional exponent.
    Vec3f c1(float(std::max(m[0], 0.0)), float(std::max(m[1], 0.0)), float(std::max(m[2], 0.0)));
    // A power of 1 gives its base back unchanged: it is skipped (the grading runs per pixel).
    const auto p = static_cast<float>(1.0 / static_cast<double>(pre_gamma));
    const Vec3f c2 = p == 1.0f ? c1 : Vec3f(std::pow(c1[0], p), std::pow(c1[1], p), std::pow(c1[2], p));
    const float l = luminance(c2);
    Vec3f c4;
    for (int i = 0; i < 3; ++i) {
        // Saturation 0 gives the grey of the same luminance and 1 keeps the colour. Values above 1
        // can push a channel below 0; the logarithm of the contrast step may then yield NaN, which
        // the test below turns into 0.
        const float c3 = l + saturation * (c2[i] - l);
        // With strength 1 the contrast curve is the identity; evaluating it would only add
        // rounding noise (which the gamma of the tone mapping lifts off black).
        const float v = contrast_strength == 1.0f
                            ? c3
                            : std::exp2((std::log2(c3 + epsilon) - log2_key) * contrast_strength + log2_key) -
                                  epsilon;
        c4[i] = v > 0.0f ? v : 0.0f;  // NaN becomes 0 as well
    }
    // A raw pointer is enough for the duration of the call and spares the reference counting of a
    // shared_ptr copy per pixel.
    const TonemapOperatorBase* op =
        (active_operator_index >= 0 && active_operator_index < static_cast<int>(operators.size()))
            ? operators[active_operator_index].get()
            : nullptr;
    const Vec3f c5 = op ? op->apply(c4) : c4;
    Vec3f out;
    for (int i = 0; i < 3; ++i) {
        float t = gamma[i] == 1.0f ? c5[i] : std::pow(c5[i], gamma[i]);
        // The comparisons are arranged so that NaN fails the first one and ends as 0. Keeping t in
        // 0..1 confines the blend below to the span between lift and gain; the result itself is
        // not clamped to 0..1.
        t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
        out[i] = (1.0f - t) * lift[i] + t * gain[i];
    }
    return out;
}

// Each brightness class stands for all its samples: its luminance is graded once and weighted by
// its sample count, so the cost depends on the number of classes, not of samples.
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
        LOG_DEBUG_STREAM("adapt_exposure_bias_histogram_based. Max luminance: " << max_luminance << std::endl);
    // Guards the division by total in the scoring loop.
    if (total == 0.0) {
        LOG_ERROR("Could not perform brightness adjustment");
        return false;
    }
    // The end value itself is not tried: 0 to 1 in steps of 0.25 gives trunc(4.5) = 4 candidates,
    // 0, 0.25, 0.5 and 0.75.
    const long n = std::max(0L, static_cast<long>((end - start) / step + 0.5));
    std::vector<double> scores(static_cast<size_t>(n), DBL_MAX);
    ProgressBase progress;
    if (verbose)
        progress.start(static_cast<std::uint64_t>(n), 1, QT_TRANSLATE_NOOP("Progress", "Searching exposure bias"));
    const ColorGrading& source = grading;
#pragma omp parallel for schedule(static)
    for (long i = 0; i < n; ++i) {
        // Every iteration owns its grading with cloned operators, so threads share nothing but the
        // read-only source and classes.
        ColorGrading candidate;
        candidate = source;
        candidate.set_exposure_bias(static_cast<float>(start + static_cast<double>(i) * step));
        double sum = 0.0;
        for (const BrightnessBin& b : classes) {
            const float l = b.luminance;
            sum += static_cast<double>(b.indices.size()) * luminance(candidate.apply(Vec3f(l, l, l)));
        }
        // Distance of the weighted mean from the target. With 30 samples graded to 0.2 and 10 to
        // 0.6 the mean is 12 / 40 = 0.3, which scores 0.2 for a target of 0.5. Each iteration
        // writes its own slot, so no lock is needed here.
        scores[static_cast<size_t>(i)] = std::fabs(sum / total - target);
        if (verbose) {
#pragma omp critical(exposure_progress)
            progress.advance(1);
        }
    }
    // The choice is made serially after the loop, so it does not depend on thread timing. The
    // strict comparison keeps the lowest index on a tie and passes over NaN scores; if no score
    // qualifies, the bias becomes 1.
    double best = 1.0, best_score = DBL_MAX;
    for (long i = 0; i < n; ++i)
        if (scores[static_cast<size_t>(i)] < best_score) {
            best_score = scores[static_cast<size_t>(i)];
            best = start + static_cast<double>(i) * step;
        }
    grading.set_exposure_bias(static_cast<float>(best));
    if (verbose)
        LOG_DEBUG_STREAM("adapt_exposure_bias_histogram_based. Best exposure: " << best << " (" << best_score << ")"
                  << std::endl);
    return true;
}

namespace {

// Entries 0..2 of the array into v; entries the array does not have keep their value.
template <typename Vec>
void read_three(const QJsonArray& array, Vec& v)
{
    // An entry that is present but not a number is read as 0, unlike a missing one.
    for (int i = 0; i < 3 && i < array.size(); ++i)
        v[i] = static_cast<float>(array.at(i).toDouble(0.0));
}

}  // namespace

bool ColorGrading::from_json(const QJsonObject& json)
{
    *this = ColorGrading();
    if (json.contains(QLatin1String("WhiteBalance"))) {
        ColorFilter filter;
        const bool ok = filter.from_json(json.value(QLatin1String("WhiteBalance")).toObject());
        // Applied before the result is checked, so a failed read still leaves the filter's state
        // in the grading.
        set_white_balance(filter);
        if (!ok)
            return false;
    } else {
        const QJsonValue filter = json.value(QLatin1String("ColorFilter"));
        if (!filter.isArray()) {
            LOG_ERROR("Error parsing color filter");
            return false;
        }
        // Starting from 1 makes a short array valid: [1.2] gives the gains (1.2, 1, 1).
        Vec3f gains(1.0f, 1.0f, 1.0f);
        read_three(filter.toArray(), gains);
        for (int i = 0; i < 3; ++i)
            color_filter[i] = gains[i];
        update();
    }

    // Takes the member by reference and updates at once, so a later early return needs no
    // clean-up. A missing key keeps the default.
    const auto read_number = [&](const char* key, float& member) {
        if (json.contains(QLatin1String(key))) {
            member = static_cast<float>(json.value(QLatin1String(key)).toDouble(0.0));
            update();
        }
    };
    read_number("PreGamma", pre_gamma);
    read_number("ExposureBias", exposure_bias);
    read_number("Saturation", saturation);
    read_number("ContrastStrength", contrast_strength);

    // A missing key counts as success; just a value that is not an array fails.
    const auto read_tint = [&](const char* key, Vec3f& member, const char* error) {
        if (!json.contains(QLatin1String(key)))
            return true;
        const QJsonValue value = json.value(QLatin1String(key));
        if (!value.isArray()) {
            LOG_WARNING("{}", error);
            return false;
        }
        read_three(value.toArray(), member);
        update();
        return true;
    };
    // The chain stops at the first failure, so the tints after it keep their defaults.
    if (!read_tint("ShadowColor", shadow_color, "Error parsing shadow color") ||
        !read_tint("MidtoneColor", midtone_color, "Error parsing midtone color") ||
        !read_tint("HighlightColor", highlight_color, "Error parsing hightlight color"))
        return false;

    read_number("ShadowOffset", shadow_offset);
    read_number("MidtoneOffset", midtone_offset);
    read_number("HighlightOffset", highlight_offset);

    if (!json.contains(QLatin1String("TonemapOperators"))) {
        LOG_ERROR("Error parsing tonemap operators");
        return false;
    }
    const QJsonObject tonemap = json.value(QLatin1String("TonemapOperators")).toObject();
    const QString active = tonemap.value(QLatin1String("Active")).toString();
    // Cleared before the loop: if an operator fails to read before the active one has been passed,
    // or the active one itself fails, no operator is active afterwards.
    active_operator_index = -1;
    for (std::size_t i = 0; i < operators.size(); ++i) {
        const auto& op = operators[i];
        if (!op)
            continue;
        const QString name = QString::fromStdString(op->name);
        if (tonemap.contains(name)) {
            if (!op->from_json(tonemap.value(name).toObject())) {
                LOG_ERROR("Could not read tonemap parameter: {}", op->name);
                update();
                return false;
            }
        } else {
            LOG_DEBUG_STREAM("WARNING: set default parameter for operator: " << op->name << std::endl);
            op->reset_parameters();
        }
        if (name == active)
            active_operator_index = static_cast<int>(i);
    }
    update();
    return true;
}

}  // namespace Xol

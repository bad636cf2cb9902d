#pragma once
// Colour grading of linear HDR colours: white balance, exposure bias, pre-gamma, saturation,
// contrast, a tone-mapping operator and a shadow/midtone/highlight grade, in that order.

#include "Image/TonemapOperators.h"
#include "Image/WhiteBalance.h"
#include "Utils/VectorTypes.h"

#include <QJsonObject>

#include <memory>
#include <string>
#include <vector>

namespace Xol {

class ColorGrading : public ColorFilter
{
public:
    // Identity white balance, the default parameters, the six default operators with
    // "ReinhardJodie" active.
    ColorGrading();
    ColorGrading(const ColorGrading& other);
    // Copies the white balance and every parameter and clones the operators.
    ColorGrading& operator=(const ColorGrading& other);

    // Copies only the white-balance part (no update).
    void copy_white_balance(const ColorFilter& filter);
    // The same followed by update().
    void set_white_balance(const ColorFilter& filter);

    void set_saturation(float v);
    void set_pre_gamma(float v);
    void set_exposure_bias(float v);
    void set_contrast_strength(float v);
    void set_shadow_offset(float v);
    void set_midtone_offset(float v);
    void set_highlight_offset(float v);

    // Reinhard, ReinhardJodie, ReinhardExtended, Uncharted, Gamma, TOFilmic.
    void create_default_operators();
    std::shared_ptr<TonemapOperatorBase> active_operator() const { return operator_at(active_operator_index); }
    std::shared_ptr<TonemapOperatorBase> operator_at(int i) const;
    // Index of the first operator with that name, -1 when none.
    int operator_index(const std::string& name) const;

    // The graded colour; reads the grading only (safe from parallel loops). With no active
    // operator the tone-mapping step passes the colour on.
    Vec3f apply(const Vec3f& color) const;
    // Recomputes the derived members.
    void update();

    // Reads a grading object ("WhiteBalance" or else "ColorFilter", the parameters, the tints,
    // the offsets and the required "TonemapOperators" with its "Active" name). Starts from the
    // defaults; on failure keeps what was read before it. An "Active" name that matches no
    // operator leaves no operator active (index -1). Array entries beyond the given ones keep
    // their defaults.
    bool from_json(const QJsonObject& json);

    float saturation = 1.0f;
    float pre_gamma = 1.0f;
    float exposure_bias = 0.0f;
    float contrast_strength = 1.0f;
    float key = 0.18f;
    float epsilon = 0.00001f;
    Vec3f shadow_color{1.0f, 1.0f, 1.0f};
    Vec3f midtone_color{1.0f, 1.0f, 1.0f};
    Vec3f highlight_color{1.0f, 1.0f, 1.0f};
    float shadow_offset = 0.0f;
    float midtone_offset = 0.0f;
    float highlight_offset = 0.0f;
    int active_operator_index = 1;
    std::vector<std::shared_ptr<TonemapOperatorBase>> operators;

    // Derived.
    WhiteBalance::Matrix3 color_matrix{};
    float log2_key = 0.0f;
    Vec3f lift{0.0f, 0.0f, 0.0f};
    Vec3f gain{1.0f, 1.0f, 1.0f};
    Vec3f gamma{1.0f, 1.0f, 1.0f};
};

// Picks the exposure bias among start, start + step, ... (n = trunc((end - start) / step + 0.5)
// candidates) whose mean graded luminance over the brightness classes of the luminances lies
// closest to the target, and stores it in the grading. False (grading unchanged) when the
// brightness classing fails or keeps no sample.
bool adapt_exposure_bias_histogram_based(const std::vector<float>& luminances, unsigned int bins,
                                         float low_quantile, float high_quantile, float target,
                                         ColorGrading& grading, bool verbose, double start, double end,
                                         double step);

}  // namespace Xol

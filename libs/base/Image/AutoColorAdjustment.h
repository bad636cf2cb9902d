#pragma once
// Automatic white balance and exposure of linear RGB colours: three estimators of white-balance
// gains, and AutoColorAdjustment, which runs them and an exposure search over a set of images
// with optional stencils. Diagnostics go to the log.

#include "Image/WhiteBalance.h"
#include "Utils/LogStream.h"
#include "Utils/VectorTypes.h"

#include <cmath>
#include <cstddef>
#include <iostream>
#include <utility>
#include <vector>

namespace Xol {

class BinaryStencil;
class ColorImage;

// Quantile estimator: histograms of ln(c + 1) per channel below a shrunken maximum; the high
// quantiles become the white (type 0, space 0). All-black colours leave the gains at 1.
void auto_white_balance(const std::vector<Vec3f>& colors, WhiteBalance& white_balance, int bins, double low,
                        double high);
// Principal-axis estimator: the main axis of the darkest and brightest colours after a 1 %
// trim becomes the white (type 0, space 0). False for no colours or none at the ends.
bool auto_white_balance_pca(const std::vector<Vec3f>& colors, WhiteBalance& white_balance, int bins, double low,
                            double high);
// Iterative robust grey-world estimate in YUV: sets `white_balance` to CAT02 in linear sRGB
// and fills its gains from the colours (at most `max_samples` of them, chosen at random when
// there are more). False only for an empty list (the white balance is reset then).
bool auto_white_balance_robust(const std::vector<Vec3f>& colors, WhiteBalance& white_balance, bool verbose,
                               std::size_t max_samples);

class AutoColorAdjustment
{
public:
    struct Settings
    {
        double exposure_target = 0.47;
        double exposure_low_quantile = 0.01;
        double exposure_high_quantile = 0.95;
        int white_balance_method = 2;  // 0 quantiles, 1 principal axis, 2 robust grey world
        double white_balance_low_quantile = 0.47;
        double white_balance_high_quantile = 0.8;
        bool verbose = true;
    };

    explicit AutoColorAdjustment(const Settings* settings) : settings(settings) {}

    // Adds an image (and a stencil whose bit 1 marks the pixels to use, or null). Every image
    // must have the bits per sample of the first ("add_image: bps mismatch." otherwise).
    bool add_image(const ColorImage* image, const BinaryStencil* stencil);
    // Collects the used pixels and runs the chosen estimator; false without images.
    bool compute_white_balance();
    // The estimate (computed when needed).
    bool white_balance(WhiteBalance& out);
    // Sets the grading's exposure bias by its histogram exposure search over the luminances of
    // the used pixels (bias -15 to 15, step 0.1) and `exposure` to 2^bias. The grading type
    // provides adapt_exposure_bias_histogram_based and exposure_bias, as the scan project's
    // colour grading does.
    template <class Grading>
    bool auto_expose(Grading& grading);

    // The luminances of the used pixels (Rec. 709, sRGB images linearised first) and the
    // histogram bin count 2^min(bits per sample, 16).
    std::vector<float> used_luminances() const;
    int histogram_bins() const;

    const Settings* settings = nullptr;
    std::vector<std::pair<const ColorImage*, const BinaryStencil*>> images;
    int bits_per_sample = -1;
    WhiteBalance estimate{0, 0};
    bool white_balance_done = false;
    double exposure = 1.0;
    bool exposure_done = false;
};

template <class Grading>
bool AutoColorAdjustment::auto_expose(Grading& grading)
{
    if (settings->verbose)
        LOG_DEBUG_STREAM("Auto expose-rtm image based on histogram: " << settings->exposure_target << std::endl);
    const std::vector<float> luminances = used_luminances();
    if (!adapt_exposure_bias_histogram_based(luminances, static_cast<unsigned int>(histogram_bins()),
                                             static_cast<float>(settings->exposure_low_quantile),
                                             static_cast<float>(settings->exposure_high_quantile),
                                             static_cast<float>(settings->exposure_target), grading, settings->verbose,
                                             -15.0, 15.0, 0.1))
        return false;
    exposure = std::pow(2.0, static_cast<double>(grading.exposure_bias));
    exposure_done = true;
    return true;
}

}  // namespace Xol

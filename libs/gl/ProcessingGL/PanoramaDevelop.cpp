/*
 * Turns the photographs of a scan position into a graded cube-map panorama in two separately
 * called stages. developPanorama loads the sources in parallel, packs those that succeeded and
 * hands them to the stitcher, which fills the six 32-bit sides. stitchAndDevelop then measures all
 * sides, completes one common grading from the measurements, applies it in place, optionally
 * equalises contrast and reduces the sides to 8 bits. That order matters: the statistics need
 * ungraded colours, the lookup tables need the final grading, and the contrast step needs 32-bit
 * sides.
 */
#include "ProcessingGL/PanoramaDevelop.h"

#include "Geometry/BinaryStencil.h"
#include "Image/AutoColorAdjustment.h"
#include "Image/Camera.h"
#include "Image/ColorImage.h"
#include "Image/PanoramaImage.h"
#include "Image/TonemapOperators.h"
#include "ProcessingGL/PanoramaStitcherGL.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

namespace Xol {

namespace {

// Width in pixels of the border that autoContrastPanorama adds around a side, and also the largest
// blending weight there; the two must stay equal for the weights to meet evenly at a seam.
constexpr int kContrastMargin = 32;

void developDebugPicture(const PanoramaImage& panorama, const QString& debugPath, const char* stage)
{
    // An empty path switches the pictures off; otherwise the stage name, which carries the file
    // extension, is appended to the path as it stands.
    if (debugPath.isEmpty())
        return;
    ColorImage sphere(32, 1);
    panorama.to_sphere_map(sphere, 4096, 2048, Matrix4x4(), false);
    sphere.save(debugPath + stage);
}

// The grading of a side spends its time in the powers of its last steps. After the saturation
// every step works on each channel alone when the tone mapping is the "Gamma" operator (or
// none): the contrast curve, the operator, the grade's gamma and its lift and gain. That tail is
// read per channel from a table over the value's float exponent and its 7 leading mantissa bits,
// linear in between (a power varies by a few millionths of itself there); zero, negative and
// NaN values take the tail of 0, values outside the table's range are graded exactly.
class ChannelGradingTail
{
public:
    // Keeps a reference to the grading and a plain pointer to its operator, so the grading must
    // outlive this object. The tables are a snapshot: build a new object after changing the
    // grading.
    explicit ChannelGradingTail(const ColorGrading& grading) : m_grading(grading)
    {
        const int index = grading.active_operator_index;
        m_operator = index >= 0 && index < int(grading.operators.size()) ? grading.operators[std::size_t(index)].get()
                                                                          : nullptr;
        // Stored as the reciprocal so that apply() can use it directly as an exponent; a pre_gamma
        // of 2 gives 0.5.
        m_preGamma = static_cast<float>(1.0 / static_cast<double>(grading.pre_gamma));
        m_valid = !m_operator || dynamic_cast<const TOGamma*>(m_operator);
        if (!m_valid)
            return;
        // exact() reads m_operator, so the operator must be chosen before the tables are filled.
        for (int c = 0; c < 3; ++c) {
            m_zero[std::size_t(c)] = exact(c, 0.0f);
            auto& table = m_tables[std::size_t(c)];
            // One node more than there are intervals, because tail() also reads the right-hand
            // neighbour of the last interval.
            table.resize(kNodes + 1);
            for (std::uint32_t k = 0; k <= kNodes; ++k)
                table[k] = exact(c, std::bit_cast<float>(kLowBits + (k << kFractionBits)));
        }
    }

    // Must be checked before apply(): without it the tables are empty and tail() would read
    // outside them.
    bool valid() const { return m_valid; }

    // As ColorGrading::apply.
    Vec3f apply(const Vec3f& color) const
    {
        // The matrix is stored column by column, so m[0], m[3] and m[6] make up red. Negative
        // results are cut to 0 before the power below, which would give NaN for a negative base
        // and a fractional exponent.
        const auto& m = m_grading.color_matrix;
        const double r = color[0], g = color[1], b = color[2];
        const Vec3f c1(float(std::max(m[0] * r + m[3] * g + m[6] * b, 0.0)),
                       float(std::max(m[1] * r + m[4] * g + m[7] * b, 0.0)),
                       float(std::max(m[2] * r + m[5] * g + m[8] * b, 0.0)));
        const float p = m_preGamma;
        const Vec3f c2 = p == 1.0f ? c1 : Vec3f(std::pow(c1[0], p), std::pow(c1[1], p), std::pow(c1[2], p));
        // Rec. 709 luminance, as luminance() computes it.
        const float l = float(0.21258623078559555 * c2[0] + 0.7151703037034108 * c2[1] + 0.07220049864333623 * c2[2]);
        Vec3f out;
        // Saturation stretches each channel away from the luminance and can push it below zero:
        // with saturation 1.1, luminance 0.5 and channel 0.02 the result is 0.5 - 0.528 = -0.028,
        // which tail() treats as 0.
        for (int c = 0; c < 3; ++c)
            out[c] = tail(c, l + m_grading.saturation * (c2[c] - l));
        return out;
    }

private:
    static constexpr int kFractionBits = 16;   // below the 7 leading mantissa bits
    static constexpr std::uint32_t kLowBits = 0x35800000u;    // 2^-20
    static constexpr std::uint32_t kHighBits = 0x43800000u;   // 2^8
    // 28 powers of two with 128 steps each, 3584 intervals in all.
    static constexpr std::uint32_t kNodes = (kHighBits - kLowBits) >> kFractionBits;

    // The bit patterns of positive floats increase with their values, so subtracting the lowest
    // pattern and shifting gives the node directly. For 1.5 (0x3FC00000) the offset is 0x0A400000,
    // so k = 2624, that is 20 powers of two above 2^-20 plus 64 of 128 steps, and f = 0.
    float tail(int c, float x) const
    {
        // Written as a negated comparison so that NaN is caught here too.
        if (!(x > 0.0f))
            return m_zero[std::size_t(c)];
        const auto bits = std::bit_cast<std::uint32_t>(x);
        if (bits < kLowBits || bits >= kHighBits)
            return exact(c, x);
        const std::uint32_t offset = bits - kLowBits;
        const std::uint32_t k = offset >> kFractionBits;
        const float f = float(offset & ((1u << kFractionBits) - 1u)) * (1.0f / float(1u << kFractionBits));
        const float* node = m_tables[std::size_t(c)].data() + k;
        return node[0] + f * (node[1] - node[0]);
    }

    // The steps of ColorGrading::apply after the saturation, for one channel.
    float exact(int c, float c3) const
    {
        // The contrast curve scales the distance from the key in log2 space, so the key itself
        // stays put. Leaving epsilon aside, a key of 0.25 and strength 2 take 0.5 to 2^((-1 + 2) *
        // 2 - 2) = 1.
        const ColorGrading& g = m_grading;
        const float v = g.contrast_strength == 1.0f
                            ? c3
                            : std::exp2((std::log2(c3 + g.epsilon) - g.log2_key) * g.contrast_strength + g.log2_key) -
                                  g.epsilon;
        const float c4 = v > 0.0f ? v : 0.0f;
        // The operator gets a grey triple and only channel c is read back, which is right only for
        // operators that treat channels independently; hence the type test in the constructor.
        const float c5 = m_operator ? m_operator->apply(Vec3f(c4, c4, c4))[c] : c4;
        float t = g.gamma[c] == 1.0f ? c5 : std::pow(c5, g.gamma[c]);
        // Limits to 0..1, with NaN becoming 0, so that the last step runs from lift at 0 to gain
        // at 1.
        t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
        return (1.0f - t) * g.lift[c] + t * g.gain[c];
    }

    const ColorGrading& m_grading;
    const TonemapOperatorBase* m_operator = nullptr;
    float m_preGamma = 1.0f;
    bool m_valid = false;
    std::array<float, 3> m_zero{};
    std::array<std::vector<float>, 3> m_tables;
};

}  // namespace

PanoramaDevelopOptions::PanoramaDevelopOptions(int device, bool highDynamicRange)
{
    if (highDynamicRange) {
        m_autoWhiteBalance = true;
        m_autoContrast = false;
        m_autoExposure = true;
        set_saturation(1.1f);
    } else {
        active_operator_index = operator_index("Gamma");
        update();
    }
    // Changes the active operator's first parameter, then notifies the operator before refreshing
    // the grading. Does nothing when there is no active operator or it has no parameters.
    auto setFirstParameter = [this](float value) {
        const auto active = active_operator();
        if (!active || active->parameters.empty())
            return;
        active->parameters[0].value = value;
        active->parameters_changed();
        update();
    };
    switch (device) {
    case 0:
    case 1:
        break;
    case 2:
        if (highDynamicRange)
            setFirstParameter(2.1f);
        break;
    case 3:
        if (highDynamicRange) {
            setFirstParameter(1.8f);
            set_saturation(1.25f);
        }
        break;
    default:
        LOG_DEBUG_STREAM("Unknown device. No specialized PanoramaDevelopOptions" << std::endl);
        break;
    }
}

// Runs concurrently for different indices. It writes no slot but its own, so no lock is needed,
// provided the list already has more than `index` entries.
void loadPanoramaSourceImage(const ScanProjectAccessor::Project& project, unsigned position, unsigned index,
                             PanoramaStitcher::ImageList& imageSlots)
{
    namespace A = ScanProjectAccessor;
    const A::CameraMatrix k = A::image_camera(project, position, index);
    const Matrix4x4 mounting = A::mounting_matrix(project, position, index);
    const auto model = A::image_camera_model(project, position, index);
    const int width = model ? int(model->nx) : 0;
    const int height = model ? int(model->ny) : 0;
    auto image = std::make_shared<PanoramaStitcher::SingleImage>();
    image->image = ColorImage(8, 0);
    PinholePose pose{};
    // The upper three rows of the mounting matrix, row by row: pose[7] is mounting(1, 3), the
    // second translation component.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            pose[std::size_t(r * 4 + c)] = mounting(r, c);
    image->set_projection(k, pose, width, height);
    const QString file =
        QString::fromStdString(A::image_name(project, position, index, ScanProjectFolder::ImagesLayers));
    if (file.isEmpty() || !image->image.load(file)) {
        LOG_ERROR("Unable to load file: {}", file.toStdString());
        return;
    }
    const QFileInfo info(file);
    LOG_DEBUG_STREAM("Image: " << info.completeBaseName().toStdString() << "." << info.suffix().toStdString()
              << " bps: " << image->image.bits_per_sample() << " color_space: " << image->image.color_space()
              << std::endl);
    if (image->image.color_space() == 0)
        image->image.set_color_space(1);
    // The resampling reads 8 and 32 bits per sample alike: other depths become 32 bits.
    if (image->image.bits_per_sample() != 8 && image->image.bits_per_sample() != 32)
        image->image.set_bits_per_sample(32);
    // Stored last, so a filled slot holds a completely loaded and converted image.
    imageSlots[index] = image;
}

// The stitcher must be initialised and have its cloud uploaded beforehand, as the resampling draws
// the depths from that cloud.
bool developPanorama(const ScanProjectAccessor::Project& project, unsigned position, double radiusScaling,
                     PanoramaImage& panorama, const std::shared_ptr<PanoramaStitcherGL>& stitcher, int tileSize)
{
    namespace A = ScanProjectAccessor;
    // The sources are the position's calibrated images, loaded by their index below; the
    // position's panoramic images are finished panoramas, not sources.
    const std::size_t n = A::num_images(project, position);
    const std::string name = A::scan_position_name(project, position);
    if (n == 0) {
        LOG_WARNING("Panorama: No input images for: {}", name);
        return false;
    }
    LOG_INFO("Panorama from {} images: {}", n, name);
    // Sized before the loop, since the threads assign to elements and must not grow the list.
    PanoramaStitcher::ImageList imageSlots(n);
#pragma omp parallel for schedule(dynamic, 1)
    for (int j = 0; j < int(n); ++j)
        loadPanoramaSourceImage(project, position, unsigned(j), imageSlots);
    // Failed images are dropped while the rest keep their index order.
    PanoramaStitcher::ImageList images;
    for (const auto& image : imageSlots)
        if (image)
            images.push_back(image);
    if (images.empty() || !stitcher)
        return false;
    // Must precede the resampling, which refuses a panorama whose tile size is 0.
    panorama.set_tile_size(tileSize, 0);
    resample_to_panorama(*stitcher, images, radiusScaling, panorama);
    return true;
}

// Works in two passes: the first builds six enlarged, equalised copies, the second blends them
// back into the sides. They can't be merged, because the first samples neighbouring sides that the
// second overwrites. The checks come first, so a refusal leaves the panorama unchanged.
bool autoContrastPanorama(PanoramaImage& panorama)
{
    if (panorama.tiles.size() != 6)
        return false;
    for (const auto& tile : panorama.tiles) {
        if (!tile || !tile->color || tile->color->bits_per_sample() != 32) {
            LOG_ERROR_STREAM("Expexting bps 32" << std::endl);
            return false;
        }
    }
    const int t = panorama.tile_size;
    const int m = panorama.tile_margin;
    const int n = panorama.tile_image_size();
    PanoramaImage enlarged;
    enlarged.set_tile_size(t, kContrastMargin);
    const int e = enlarged.tile_image_size();

    std::vector<ColorImage> sides(6);
#pragma omp parallel for schedule(static)
    for (int s = 0; s < 6; ++s) {
        const ColorImage& source = *panorama.tiles[std::size_t(s)]->color;
        ColorImage& side = sides[std::size_t(s)];
        side = ColorImage(32, source.color_space());
        side.resize(e, e);
        for (int y = 0; y < e; ++y)
            for (int x = 0; x < e; ++x) {
                // Position relative to the side without its border. With t = 2048, x from 32 to
                // 2079 is the side's own area, copied exactly; the ring around it is sampled from
                // whichever side its direction hits.
                const int tx = x - kContrastMargin, ty = y - kContrastMargin;
                if (tx >= 0 && ty >= 0 && tx < t && ty < t) {
                    side.set_color(x, y, source.color_at(tx + m, ty + m));
                    continue;
                }
                int hit = 0;
                Vec2d uv;
                if (!panorama.project(enlarged.pixel_direction(CubePixel{s, x, y}), hit, uv))
                    continue;
                const ColorImage* other = panorama.tiles[std::size_t(hit)]->color.get();
                // Projected v runs from the bottom up and image rows from the top down, hence the
                // flip: with n = 2048, v = 0 reads row 2047.
                side.set_color(x, y, other->interpolate(uv[0], double(n - 1) - uv[1]));
            }
        // Equalised only once the border is filled, so that pixels near an edge are judged
        // together with their surroundings across it.
        side.clahe(1.6f);
    }

#pragma omp parallel for schedule(static)
    for (int s = 0; s < 6; ++s) {
        ColorImage& target = *panorama.tiles[std::size_t(s)]->color;
        // Declared per side, so each thread has its own, and reused from pixel to pixel to avoid
        // allocations.
        std::vector<int> seeing;
        std::vector<Vec2d> uvs;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                if (!enlarged.project_to_sides(panorama.pixel_direction(CubePixel{s, x, y}), seeing, uvs)) {
                    target.set_color(x, y, sides[std::size_t(s)].color_at(x + kContrastMargin, y + kContrastMargin));
                    continue;
                }
                Vec3f sum(0.0f, 0.0f, 0.0f);
                double weights = 0.0;
                for (std::size_t k = 0; k < seeing.size(); ++k) {
                    const double u = uvs[k][0], v = uvs[k][1];
                    // Distance to the nearest edge of the enlarged side, capped at the margin. On
                    // a seam both sides weigh 32 and share equally; 8 pixels inside, the own side
                    // still has 32 and the neighbour about 24. The neighbour fades to 0 at the end
                    // of its border, so no new edge appears.
                    const double w = std::min({double(kContrastMargin), u, v, double(e) - u, double(e) - v});
                    if (w <= 0.0)
                        continue;
                    sum += float(w) * sides[std::size_t(seeing[k])].interpolate(u, double(e - 1) - v);
                    weights += w;
                }
                // Dividing by the weight sum keeps the brightness the same however many sides
                // contributed.
                target.set_color(x, y, weights > 0.0 ? sum / float(weights)
                                                     : sides[std::size_t(s)].color_at(x + kContrastMargin,
                                                                                      y + kContrastMargin));
            }
    }
    return true;
}

bool stitchAndDevelop(PanoramaImage& panorama, ColorGrading& grading, const PanoramaDevelopOptions& options,
                      const QString& debugPath)
{
    if (panorama.tiles.size() != 6)
        return false;
    for (const auto& tile : panorama.tiles)
        if (!tile || !tile->color)
            return false;
    AutoColorAdjustment::Settings settings;
    settings.exposure_target = 0.47;
    settings.exposure_low_quantile = 0.01;
    settings.exposure_high_quantile = 0.95;
    settings.white_balance_method = 2;
    settings.verbose = true;
    AutoColorAdjustment analyser(&settings);
    for (const auto& tile : panorama.tiles) {
        // All six sides feed one analyser, so they share a single balance and exposure and no side
        // stands out at its edges.
        analyser.add_image(tile->color.get(), tile->stencil.get());
        tile->color->tag_color_space(1);
    }
    developDebugPicture(panorama, debugPath, "_1_after_stitching.y16uv8");
    // Copies just the ColorGrading part; the three automatic switches are read from the options.
    grading = options;
    if (options.m_autoWhiteBalance) {
        WhiteBalance balance(0, 0);
        // If no balance can be determined, the one from the options stays.
        if (analyser.white_balance(balance))
            grading.set_white_balance(balance);
    }
    // Comes after the white balance, so the exposure is worked out on a grading that already
    // contains it.
    if (options.m_autoExposure)
        analyser.auto_expose(grading);
    // Built only now, because balance and exposure may still change the grading up to this point.
    const ChannelGradingTail tail(grading);
    // Graded row by row over all sides at once, so that every thread has rows to grade.
    std::vector<std::pair<int, int>> rows;
    // Each side and row pair occurs once, so no two threads write the same row. Six sides of 2048
    // rows give 12288 pieces of work.
    for (int s = 0; s < 6; ++s)
        for (int y = 0; y < panorama.tiles[std::size_t(s)]->color->height(); ++y)
            rows.emplace_back(s, y);
#pragma omp parallel for schedule(static)
    for (std::int64_t r = 0; r < std::int64_t(rows.size()); ++r) {
        const auto [s, y] = rows[std::size_t(r)];
        ColorImage& color = *panorama.tiles[std::size_t(s)]->color;
        if (tail.valid() && color.bits_per_sample() == 32 && color.width() > 0) {
            // Direct access to the row's floats is possible only at 32 bits per sample; other
            // depths, and operators that mix channels, take the general path below.
            Vec3f* row = &color.pixel_ref(0, y);
            for (int x = 0; x < color.width(); ++x)
                row[x] = tail.apply(row[x]);
            continue;
        }
        for (int x = 0; x < color.width(); ++x)
            color.set_color(x, y, grading.apply(color.color_at(x, y)));
    }
    developDebugPicture(panorama, debugPath, "_3_after_cg.y16uv8");
    // Has to run before the reduction to 8 bits, since it accepts 32-bit sides only.
    if (options.m_autoContrast && !autoContrastPanorama(panorama))
        return false;
    // Without automatic contrast this shows the same picture as the previous stage.
    developDebugPicture(panorama, debugPath, "_4_after_ac.y16uv8");
    for (const auto& tile : panorama.tiles) {
        // The graded values are already meant for display, so the sides are relabelled before
        // being reduced to 8 bits.
        tile->color->tag_color_space(0);
        tile->color->set_bits_per_sample(8);
    }
    return true;
}

}  // namespace Xol

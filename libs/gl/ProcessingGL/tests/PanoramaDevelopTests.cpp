// Develop options, grading of resampled panoramas and the contrast step; failures of the
// image loading of a scan position.
#include "Image/ColorImage.h"
#include "Image/PanoramaImage.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "ProcessingGL/PanoramaDevelop.h"
#include "ScanProject/ScanProjectData.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Fills cube panoramas with synthetic float colours, runs them through stitchAndDevelop or
// autoContrastPanorama and checks the sides, which are changed in place. PanoramaDevelopOptions
// serves as a ColorGrading preset chosen by device number and dynamic range; stitchAndDevelop
// hands back the grading it used through its second argument, so a test can repeat it pixel by
// pixel. The last test calls developPanorama on a project without usable images and expects false
// and a log line. The helper here gives an empty name when no operator is active, so callers need
// no null check.
std::string developActiveName(const ColorGrading& grading)
{
    const auto active = grading.active_operator();
    return active ? active->name : std::string();
}

// Six 32-bit linear sides whose colour is a smooth function of the viewing direction.
void developFillPanorama(PanoramaImage& panorama, int tile, const Vec3f& tint)
{
    panorama.set_tile_size(tile, 0);
    // gtest's fatal assertions return from the enclosing function without a value, so this helper
    // has to be void.
    ASSERT_TRUE(panorama.fill_color_from_directions(32, 1, [&](const Vec3d& d) {
        // Keeps the grey level well inside 0 to 1: the direction (1, 0, 0) gives 0.2 + 0.3 + 0.1 =
        // 0.6 and (-1, 0, 0) gives 0.2 + 0 + 0.1 = 0.3.
        const float g = float(0.2 + 0.15 * (d[0] + 1.0) + 0.1 * (d[2] + 1.0));
        return Vec3f(g * tint[0], g * tint[1], g * tint[2]);
    }));
    for (auto& tile : panorama.tiles) {
        tile->stencil = std::make_shared<BinaryStencil>(tile->color->width(), tile->color->height());
        tile->stencil->set_bits_all(true, 1u);
    }
}

}  // namespace

TEST(PanoramaDevelopOptionsTest, DeviceAndRangeTable)
{
    struct Row
    {
        int device;
        bool hdr;
        bool awb, contrast, exposure;
        float saturation;
        const char* active;
        float firstParameter;   // < 0: unchanged default
        bool unknownLine;
    };
    // Supplies the expected values where a row states none, so the table need not repeat the
    // defaults.
    const ColorGrading defaults;
    // The device matters only with high dynamic range: 2 and 3 have their own first parameter, 3
    // also its own saturation, and the unknown 9 gets the values of 0. With low dynamic range
    // every row expects Gamma and the default saturation, yet the unknown -1 is still reported.
    const Row rows[] = {
        {0, true, true, false, true, 1.1f, "ReinhardJodie", -1.0f, false},
        {1, true, true, false, true, 1.1f, "ReinhardJodie", -1.0f, false},
        {2, true, true, false, true, 1.1f, "ReinhardJodie", 2.1f, false},
        {3, true, true, false, true, 1.25f, "ReinhardJodie", 1.8f, false},
        {9, true, true, false, true, 1.1f, "ReinhardJodie", -1.0f, true},
        {0, false, false, false, false, defaults.saturation, "Gamma", -1.0f, false},
        {2, false, false, false, false, defaults.saturation, "Gamma", -1.0f, false},
        {3, false, false, false, false, defaults.saturation, "Gamma", -1.0f, false},
        {-1, false, false, false, false, defaults.saturation, "Gamma", -1.0f, true},
    };
    for (const Row& row : rows) {
        testing::internal::CaptureStdout();
        // The constructor itself prints the line about an unknown device, so the capture encloses
        // it.
        const PanoramaDevelopOptions options(row.device, row.hdr);
        const std::string out = testing::internal::GetCapturedStdout();
        SCOPED_TRACE(std::to_string(row.device) + (row.hdr ? " hdr" : " ldr"));
        EXPECT_EQ(options.m_autoWhiteBalance, row.awb);
        EXPECT_EQ(options.m_autoContrast, row.contrast);
        EXPECT_EQ(options.m_autoExposure, row.exposure);
        EXPECT_FLOAT_EQ(options.saturation, row.saturation);
        EXPECT_EQ(developActiveName(options), row.active);
        const auto active = options.active_operator();
        ASSERT_TRUE(active);
        const auto reference = defaults.operator_at(defaults.operator_index(row.active));
        // Device 2 with high dynamic range must show 2.1; device 0 has -1 in its row and is
        // compared with the first parameter of ReinhardJodie in a default grading.
        EXPECT_FLOAT_EQ(active->parameters[0].value,
                        row.firstParameter < 0 ? reference->parameters[0].value : row.firstParameter);
        // Compares two truth values, so the line must also be absent for the known devices.
        EXPECT_EQ(out.find("Unknown device. No specialized PanoramaDevelopOptions") != std::string::npos,
                  row.unknownLine);
    }
}

TEST(PanoramaDevelopTest, StitchAndDevelopGradesIntoEightBitSrgb)
{
    PanoramaImage panorama;
    developFillPanorama(panorama, 16, Vec3f(1.0f, 0.8f, 0.5f));
    const PanoramaDevelopOptions ldr(0, false);
    ColorGrading grading;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(stitchAndDevelop(panorama, grading, ldr, QString()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(developActiveName(grading), "Gamma");
    for (const auto& tile : panorama.tiles) {
        EXPECT_EQ(tile->color->bits_per_sample(), 8);
        EXPECT_EQ(tile->color->color_space(), 0);
    }

    // High dynamic range: the automatic white balance pulls the tinted panorama towards grey.
    auto developedTint = [](bool whiteBalance, const QString& debug) {
        PanoramaImage hdr;
        developFillPanorama(hdr, 16, Vec3f(1.0f, 0.96f, 0.9f));   // a slight cast the estimator accepts
        PanoramaDevelopOptions options(0, true);
        // Set after the constructor, which turns it on for high dynamic range; the two runs then
        // differ in the white balance and the debug files only.
        options.m_autoWhiteBalance = whiteBalance;
        ColorGrading applied;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(stitchAndDevelop(hdr, applied, options, debug));
        testing::internal::GetCapturedStdout();
        // One pixel near the middle of side 0 stands for the panorama; red minus blue measures the
        // cast and is 0 for grey.
        const Vec3f c = hdr.tiles[0]->color->color_at(8, 8);
        return c[0] - c[2];
    };
    QTemporaryDir dir;
    // A prefix and not a file name: the stage names below are appended to it.
    const QString debug = dir.path() + "/pano";
    const float balanced = developedTint(true, debug);
    const float unbalanced = developedTint(false, QString());
    // Magnitudes are compared because the balance may overshoot to the other sign. An unbalanced
    // cast of 0.06 would allow less than 0.03 either way.
    EXPECT_LT(std::abs(balanced), 0.5f * std::abs(unbalanced)) << balanced << " " << unbalanced;
    for (const char* stage : {"_1_after_stitching.y16uv8", "_3_after_cg.y16uv8", "_4_after_ac.y16uv8"})
        EXPECT_TRUE(QFileInfo::exists(debug + stage)) << stage;
    // The three stages above account for all files, so no file numbered 2 is written with these
    // options.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST(PanoramaDevelopTest, DevelopedSidesMatchThePerPixelGradingWithinOneStep)
{
    struct Row
    {
        const char* name;
        bool hdr;
        std::function<void(PanoramaDevelopOptions&)> change;
    };
    const Row rows[] = {
        {"gamma defaults", false, [](PanoramaDevelopOptions&) {}},
        {"gamma graded", false,
         [](PanoramaDevelopOptions& o) {
             o.set_pre_gamma(1.2f);
             o.set_contrast_strength(1.3f);
             o.set_saturation(1.4f);
             o.set_exposure_bias(0.7f);
             o.set_shadow_offset(0.03f);
             o.set_midtone_offset(0.08f);
             o.set_highlight_offset(-0.05f);
         }},
        {"no operator", false,
         [](PanoramaDevelopOptions& o) {
             // With the index at -1 no operator is active, so the other grading steps are compared
             // on their own.
             o.active_operator_index = -1;
             o.set_midtone_offset(-0.1f);
         }},
        {"high dynamic range", true, [](PanoramaDevelopOptions&) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Channels over many octaves, with black, tiny, negative and NaN samples among them.
        PanoramaImage panorama;
        panorama.set_tile_size(48, 0);
        ASSERT_TRUE(panorama.fill_color_from_directions(32, 1, [](const Vec3d& d) {
            // Spreads u from 0 to 1 evenly over powers of two. For red, u = 0 gives 2^-26, u = 0.5
            // gives 2^-8.5 (about 0.0028) and u = 1 gives 2^9 = 512.
            auto octaves = [](double u, double low, double high) { return float(std::exp2(low + (high - low) * u)); };
            const double u = 0.5 * (d[0] + 1.0), v = 0.5 * (d[1] + 1.0), w = 0.5 * (d[2] + 1.0);
            Vec3f c(octaves(u, -26.0, 9.0), octaves(v, -12.0, 2.0), octaves(w * u, -4.0, 1.5));
            // The three special cases sit around the directions -x, -y and +z, so black, negative
            // and NaN samples each fall in a small patch while the rest stays ordinary.
            if (u < 0.05)
                c[1] = 0.0f;
            if (v < 0.04)
                c[2] = -0.25f;
            if (w > 0.97)
                c[0] = std::nanf("");
            return c;
        }));
        std::vector<ColorImage> inputs;
        for (auto& tile : panorama.tiles) {
            tile->stencil = std::make_shared<BinaryStencil>(tile->color->width(), tile->color->height());
            tile->stencil->set_bits_all(true, 1u);
            // A copy, taken before the development overwrites the sides; the reference below
            // starts from it.
            inputs.push_back(*tile->color);
        }
        PanoramaDevelopOptions options(0, row.hdr);
        // Applied after the constructor, so the row's changes win over the preset.
        row.change(options);
        ColorGrading grading;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(stitchAndDevelop(panorama, grading, options, QString()));
        testing::internal::GetCapturedStdout();

        std::size_t samples = 0, off = 0;
        int worst = 0;
        for (std::size_t s = 0; s < 6; ++s) {
            // The reference takes each pixel through grading.apply in float and reduces to 8 bits
            // only at the end. It uses the grading that stitchAndDevelop handed back, not the
            // row's options.
            ColorImage expected = inputs[s];
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    expected.set_color(x, y, grading.apply(expected.color_at(x, y)));
            expected.tag_color_space(0);
            expected.set_bits_per_sample(8);
            const auto& got = panorama.tiles[s]->color->data8();
            const auto& want = expected.data8();
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(int(got[i][c]) - int(want[i][c]));
                    worst = std::max(worst, d);
                    off += d != 0 ? 1 : 0;
                    ++samples;
                }
        }
        // One step of difference is allowed for rounding, but only in under 1 % of the samples: 6
        // sides x 48 x 48 pixels x 3 channels = 41472, so at most 414 may be off.
        EXPECT_LE(worst, 1);
        EXPECT_LT(double(off), 0.01 * double(samples)) << off << " of " << samples;
    }
}

TEST(PanoramaDevelopTest, AutoContrastNeedsFloatSidesAndLeavesNoSeams)
{
    PanoramaImage panorama;
    developFillPanorama(panorama, 32, Vec3f(1.0f, 1.0f, 1.0f));
    // A single side of another depth is enough for the whole panorama to be refused.
    panorama.tiles[3]->color->set_bits_per_sample(8);
    const ColorImage before = *panorama.tiles[0]->color;
    {
        LogCapture log;
        EXPECT_FALSE(autoContrastPanorama(panorama));
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{"Expexting bps 32"});
    }
    // Side 0 comes before the offending side 3, so its unchanged data show that the depths are
    // checked before it is altered.
    EXPECT_EQ(panorama.tiles[0]->color->data32(), before.data32());

    // Restores the format but not the precision; side 3 keeps its 8-bit rounding.
    panorama.tiles[3]->color->set_bits_per_sample(32);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(autoContrastPanorama(panorama));
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    // Neighbouring pixels across every side's edges stay close: the equalisation is blended
    // over the seams.
    double worst = 0.0;
    for (int side = 0; side < 6; ++side)
        for (int k = 0; k < 32; k += 3)
            for (const CubePixel& p : {CubePixel{side, 31, k}, CubePixel{side, k, 31}, CubePixel{side, 0, k}}) {
                // Direction 0 steps over the edge x = 31, 1 over y = 31 and 2 over x = 0. k runs
                // 0, 3, ... 30 and never reaches 31, so the first two tests cannot confuse the
                // edges.
                const int direction = p.x == 31 ? 0 : (p.y == 31 ? 1 : 2);
                const CubePixel q = panorama.neighbor_pixel(p, direction);
                const Vec3f a = panorama.tiles[std::size_t(p.side)]->color->color_at(p.x, p.y);
                const Vec3f b = panorama.tiles[std::size_t(q.side)]->color->color_at(q.x, q.y);
                worst = std::max(worst, double((a - b).norm()));
            }
    // The limit is a distance over three channels; for a grey step it means about 0.046 per
    // channel.
    EXPECT_LT(worst, 0.08);
}

TEST(PanoramaDevelopTest, ScanPositionWithoutUsableImages)
{
    auto project = std::make_shared<ScanProjectData>();
    auto position = std::make_shared<ScanProjectData::ScanPos>();
    // The name matters here: the log lines checked below end with it.
    position->header.set_string("name", "Position 1");
    project->scanPositions.push_back(position);
    PanoramaImage panorama;
    {
        LogCapture log;
        EXPECT_FALSE(developPanorama(project, 0, 0.01, panorama, nullptr));
        EXPECT_TRUE(log.contains("Panorama: No input images for: Position 1"));
    }
    // Two images whose files cannot be read: both are left out, nothing to resample.
    for (int j = 0; j < 2; ++j) {
        position->panoramicImages.push_back(std::make_shared<ScanProjectData::PanoramicImage>());
        position->images.push_back(std::make_shared<ScanProjectData::Image>());
    }
    // A new capture, so that only the lines of the second call are counted.
    LogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(developPanorama(project, 0, 0.01, panorama, nullptr));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.contains("Panorama from 2 images: Position 1"));
    int failures = 0;
    for (const std::string& line : log.lines())
        failures += line.rfind("Unable to load file: ", 0) == 0;
    // Two messages mean that the first unreadable file did not end the loading; the call fails
    // only after both were tried.
    EXPECT_EQ(failures, 2);
}

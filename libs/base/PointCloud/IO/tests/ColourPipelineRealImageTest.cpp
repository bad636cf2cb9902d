// The colour pipeline on a real photograph: the reference JPEG of a third-party E57 scan goes
// through the automatic white balance, every tone mapper and the local contrast equalisation;
// the results are written for review and a neutral patch must stay neutral.

#include "e57/E57Format.h"
#include "Image/AutoColorAdjustment.h"
#include "Image/ColorImage.h"
#include "Image/TonemapOperators.h"
#include "Image/WhiteBalance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Xol;

// The JPEG of the scan's visual reference image.
QImage reference_photo()
{
    // The picture is taken straight from the E57 tree: first entry of images2D, then its visual
    // reference representation, then the JPEG blob. The blob has to be read before the file is
    // closed, whereas decoding needs only the copied bytes.
    e57::ImageFile file(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57", "r");
    e57::StructureNode image(e57::VectorNode(file.root().get("/images2D")).get(0));
    e57::StructureNode representation(image.get("visualReferenceRepresentation"));
    e57::BlobNode blob(representation.get("jpegImage"));
    std::vector<std::uint8_t> bytes(static_cast<size_t>(blob.byteCount()));
    blob.read(bytes.data(), 0, bytes.size());
    file.close();
    QImage photo;
    photo.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "JPG");
    return photo;
}

// The colour as 8-bit levels.
Vec3i levels(const Vec3f& c)
{
    // Values outside 0 to 1 are clamped first, then rounded to the nearest level: 0.18 gives 45.9
    // + 0.5, cut to 46.
    Vec3i l;
    for (int k = 0; k < 3; ++k)
        l[k] = static_cast<int>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    return l;
}

// Largest channel difference, in 8-bit levels, over a patch of an image.
int patch_tint(const ColorImage& image, int x0, int y0, int size)
{
    // Compares all three channel pairs of each pixel, so levels (120, 121, 118) count as 3. Zero
    // means every pixel is neutral to 8-bit precision. Brightness plays no part, which lets the
    // same check serve after tone mapping.
    int worst = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            const Vec3i l = levels(image.color_at(x, y));
            worst = std::max({worst, std::abs(l[0] - l[1]), std::abs(l[1] - l[2]), std::abs(l[0] - l[2])});
        }
    return worst;
}

// The white balance is estimated from the photograph first, and only then is the test patch
// painted in, so the patch cannot influence the estimate. All later stages start from the balanced
// linear image, and each is checked on that patch.
TEST(ColourPipelineRealImage, WhiteBalanceToneMappersAndEqualisation)
{
    const QImage photo = reference_photo();
    ASSERT_EQ(photo.size(), QSize(3072, 2304));
    ColorImage linear;
    // A quarter of the size in both directions, 3072 x 2304 to 768 x 576, keeps the proportions
    // although the aspect ratio is ignored. It also leaves far fewer pixels for the loops below.
    linear.from_qimage(photo.scaled(768, 576, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Switching to 32 bits before going to linear light keeps the linear values as floats.
    linear.set_bits_per_sample(32);
    linear.set_color_space(1);

    AutoColorAdjustment::Settings settings;
    settings.verbose = false;
    AutoColorAdjustment adjust(&settings);
    ASSERT_TRUE(adjust.add_image(&linear, nullptr));
    WhiteBalance wb;
    ASSERT_TRUE(adjust.white_balance(wb));
    for (int k = 0; k < 3; ++k) {
        // The limits are wide on purpose: they catch a broken estimate without tying the test to
        // exact factors for this photograph.
        EXPECT_TRUE(std::isfinite(wb.color_filter[k]));
        EXPECT_GT(wb.color_filter[k], 0.2);
        EXPECT_LT(wb.color_filter[k], 5.0);
    }
    const WhiteBalance::Matrix3 t = wb.transform();

    // A patch that is mid grey once balanced.
    const int px = 40, py = 40, size = 48;
    // Sending grey through the inverse transform gives the colour that the balance maps back to
    // (0.18, 0.18, 0.18). The patch is thus tinted before balancing whenever the balance is not
    // the identity, and must come out neutral.
    const Vec3d patch = matrix3_apply(matrix3_inverse(t), Vec3d(0.18, 0.18, 0.18));
    for (int y = py; y < py + size; ++y)
        for (int x = px; x < px + size; ++x)
            linear.set_color(x, y, Vec3f(float(patch[0]), float(patch[1]), float(patch[2])));

    ColorImage balanced = linear;
    for (int y = 0; y < balanced.height(); ++y)
        for (int x = 0; x < balanced.width(); ++x) {
            const Vec3f c = linear.color_at(x, y);
            const Vec3d b = matrix3_apply(t, Vec3d(c[0], c[1], c[2]));
            balanced.set_color(x, y, Vec3f(float(b[0]), float(b[1]), float(b[2])));
        }
    // No tolerance is needed although the matrix round trip is inexact: 0.18 lies at 45.9 levels,
    // well away from the rounding limits at 45.5 and 46.5, so tiny float errors cannot change the
    // level.
    EXPECT_LE(patch_tint(balanced, px, py, size), 0);

    const QString folder = QStringLiteral(XOL_TEST_OUTPUT_DIR "/colour");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto save = [&](const ColorImage& image, const QString& name) {
        // The reduction to 8 bits is done on a copy, so the image passed in keeps its float
        // values.
        ColorImage eight = image;
        eight.set_bits_per_sample(8);
        EXPECT_TRUE(eight.save(folder + "/pumpA_" + name + ".png")) << name.toStdString();
    };
    {
        // Converted on a copy as well, because the tone mappers below still need the balanced
        // image in linear light.
        ColorImage display = balanced;
        display.set_color_space(0);
        save(display, "white_balanced");
    }

    const std::vector<std::shared_ptr<TonemapOperatorBase>> operators{
        std::make_shared<TOGamma>(),     std::make_shared<TOReinhard>(),  std::make_shared<TOReinhardExtended>(),
        std::make_shared<TOReinhardJodie>(), std::make_shared<TOUncharted>(), std::make_shared<TOFilmic>()};
    for (const auto& op : operators) {
        // Each operator starts again from the balanced image, not from the previous result.
        // Reading from balanced while writing to mapped keeps the two apart.
        ColorImage mapped = balanced;
        for (int y = 0; y < mapped.height(); ++y)
            for (int x = 0; x < mapped.width(); ++x)
                mapped.set_color(x, y, op->apply(balanced.color_at(x, y)));
        // Two levels of difference are allowed here, since the operators may treat the channels
        // slightly differently in float arithmetic.
        EXPECT_LE(patch_tint(mapped, px, py, size), 2) << op->name;
        save(mapped, QString::fromStdString(op->name));
    }

    // Local contrast on the display-referred picture of the default tone mapper.
    ColorImage equalised = balanced;
    const TOReinhardJodie jodie;
    for (int y = 0; y < equalised.height(); ++y)
        for (int x = 0; x < equalised.width(); ++x)
            equalised.set_color(x, y, jodie.apply(balanced.color_at(x, y)));
    // Works in place. The copy came in marked as linear (1), and the next check expects it to be
    // marked 0 afterwards.
    ASSERT_TRUE(equalised.clahe(1.6f));
    EXPECT_EQ(equalised.color_space(), 0);
    EXPECT_LE(patch_tint(equalised, px, py, size), 2);
    save(equalised, "clahe");
}

}  // namespace

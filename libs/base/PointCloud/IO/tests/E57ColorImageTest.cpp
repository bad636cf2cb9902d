// Photographs of real E57 files through the colour image's files: JPEG, PNG and y16uv8.
#include "Image/ColorImage.h"
#include "PointCloud/IO/E57Image.h"
#include "PointCloud/IO/E57Reader.h"
#include "e57/E57Format.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Xol;

namespace {

const std::string kData = XOL_TESTDATA_DIR;

struct Difference
{
    double mean = 0.0;
    int max = 0;
};

// Per-channel differences of two 8-bit images of one size.
Difference compare8(const ColorImage& a, const ColorImage& b)
{
    Difference d;
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    if (a.data8().size() != b.data8().size() || a.data8().empty())
        return d;
    double sum = 0.0;
    for (size_t i = 0; i < a.data8().size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const int diff = std::abs(int(a.data8()[i][c]) - int(b.data8()[i][c]));
            sum += diff;
            d.max = std::max(d.max, diff);
        }
    d.mean = sum / (3.0 * a.data8().size());
    return d;
}

// Saves an 8-bit sRGB photograph as "jpg", "png" and (in linear float) "y16uv8" and loads
// each file back.
void check_round_trips(const ColorImage& photo, const QString& folder, const std::string& name)
{
    ASSERT_EQ(photo.bits_per_sample(), 8);
    const QString base = folder + "/" + QString::fromStdString(name);

    ColorImage png;
    ASSERT_TRUE(photo.save(base + ".png"));
    ASSERT_TRUE(png.load(base + ".png"));
    const Difference png_diff = compare8(png, photo);
    EXPECT_EQ(png_diff.max, 0) << name;

    ColorImage jpg;
    ASSERT_TRUE(photo.save(base + ".jpg"));
    ASSERT_TRUE(jpg.load(base + ".jpg"));
    EXPECT_EQ(jpg.color_space(), 0);
    const Difference jpg_diff = compare8(jpg, photo);
    EXPECT_LT(jpg_diff.mean, 4.0) << name;  // quality 90; the small synthetic picture has hard edges

    ColorImage linear(photo);
    testing::internal::CaptureStdout();
    linear.set_color_space(1);
    testing::internal::GetCapturedStdout();
    linear.set_bits_per_sample(32);
    ASSERT_TRUE(linear.save(base + ".y16uv8"));
    ColorImage hdr;
    ASSERT_TRUE(hdr.load(base + ".y16uv8"));
    EXPECT_EQ(hdr.bits_per_sample(), 32);
    EXPECT_EQ(hdr.color_space(), 1);
    // In linear light every channel is within the share quantisation (half a step of 1 / 255
    // of the luminance, divided by the channel's weight, at most 0.0172 Y for blue) and the
    // luminance within half a code step.
    int outside = 0;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const Vec3f a = linear.color_at(x, y), b = hdr.color_at(x, y);
            const float luma = 0.299f * a[0] + 0.587f * a[1] + 0.114f * a[2];
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[c] - b[c]) > 0.0175f * luma + 4e-4f * a[c] + 1e-4f)
                    ++outside;
        }
    EXPECT_EQ(outside, 0) << name;
    // Back in 8-bit sRGB: small on average; dark channels beside bright ones differ most.
    testing::internal::CaptureStdout();
    hdr.set_color_space(0);
    testing::internal::GetCapturedStdout();
    hdr.set_bits_per_sample(8);
    const Difference hdr_diff = compare8(hdr, photo);
    EXPECT_LT(hdr_diff.mean, 1.0) << name;
    std::cout << name << ": jpg mean " << jpg_diff.mean << " max " << jpg_diff.max << "; y16uv8 mean "
              << hdr_diff.mean << " max " << hdr_diff.max << std::endl;
}

}  // namespace

TEST(E57ColorImage, VisualReferenceJpegThroughTheImageFiles)
{
    // The reader takes no visual-reference images, so the picture's bytes are read from the
    // file directly and decoded as the reader decodes its pictures.
    std::vector<std::uint8_t> bytes;
    {
        e57::ImageFile file(kData + "/e57/pumpAVisualReferenceImage.e57", "r", e57::ChecksumAll);
        const e57::VectorNode images(file.root().get("/images2D"));
        const e57::StructureNode entry(images.get(0));
        const e57::StructureNode rep(entry.get("visualReferenceRepresentation"));
        e57::BlobNode blob(rep.get("jpegImage"));
        bytes.resize(static_cast<size_t>(blob.byteCount()));
        blob.read(bytes.data(), 0, bytes.size());
        file.close();
    }
    EXPECT_EQ(bytes.size(), 1504576u);
    E57Image picture;
    ASSERT_TRUE(picture.load_image_data(bytes, QStringLiteral("JPG")));
    ColorImage photo(8, 0);
    photo.from_qimage(picture.image);
    ASSERT_EQ(photo.width(), 3072);
    ASSERT_EQ(photo.height(), 2304);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    check_round_trips(photo, dir.path(), "pump");
}

TEST(E57ColorImage, SphericalPngThroughTheImageFiles)
{
    E57Reader reader;
    ASSERT_TRUE(reader.open(kData + "/e57/tiny_pc_and_images.e57"));
    E57Image spherical;
    ASSERT_TRUE(reader.get_image(1, spherical));
    ColorImage photo(8, 0);
    photo.from_qimage(spherical.image);
    ASSERT_EQ(photo.width(), 100);
    ASSERT_EQ(photo.height(), 100);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    check_round_trips(photo, dir.path(), "spherical");
}

// Colour-image lookups, the calibrated image base and the processor panorama stitcher.

#include "Geometry/BinaryStencil.h"
#include "Image/ColorImage.h"
#include "Image/ImageDataBase.h"
#include "Image/PanoramaImage.h"
#include "Image/PanoramaStitcher.h"
#include "Utils/tests/StreamCapture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;

namespace {

// Bit depth and colour space go straight to the constructor, so one helper serves the 8- and
// 16-bit cases and both colour spaces.
ColorImage uniform_image(int bits, int space, int w, int h, const Vec3f& c)
{
    ColorImage image(bits, space);
    image.resize(w, h);
    image.fill(c);
    return image;
}

TEST(ColorImageLookupTest, BilinearAndBicubic)
{
    // A single row of two pixels whose channels run in different directions. Swapped channels or a
    // swapped pixel order would therefore show up in the expected values.
    ColorImage image(8, 0);
    image.resize(2, 1);
    image.set_color_8(0, 0, Vec3uc(0, 100, 255));
    image.set_color_8(1, 0, Vec3uc(255, 101, 0));
    // Integer positions give the pixel itself.
    EXPECT_EQ(image.interpolate(1, 0), Vec3f(1.0f, 101 / 255.0f, 0.0f));
    // At a fraction of zero the Catmull-Rom weights are 0, 1, 0, 0, so the bicubic lookup must
    // return the stored pixel exactly.
    EXPECT_EQ(image.interpolate_bicubic(0, 0), Vec3f(0.0f, 100 / 255.0f, 1.0f));
    // Halfway: 127.5 and 100.5 truncate to 127 and 100 in an 8-bit image.
    EXPECT_EQ(image.interpolate(0.5, 0), Vec3f(127 / 255.0f, 100 / 255.0f, 127 / 255.0f));
    // Beyond the border: the border pixel.
    EXPECT_EQ(image.interpolate(7.0, -3.0), Vec3f(1.0f, 101 / 255.0f, 0.0f));
    // This pair does not follow the border rule. Although 1e300 lies beyond the right edge, where
    // 7.0 gave pixel 1, the expected result is pixel 0.
    EXPECT_EQ(image.interpolate(1e300, std::nan("")), image.color_at(0, 0));

    ColorImage f(32, 1);
    f.resize(4, 1);
    // Each value equals its x, so the interpolated result can be read as a position. Four pixels
    // are enough for the bicubic lookup at 1.5 to use 0 to 3 without touching a border: (-0 + 9 *
    // 1 + 9 * 2 - 3) / 16 = 1.5.
    for (int x = 0; x < 4; ++x) f.set_color_32(x, 0, Vec3f(float(x), 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(f.interpolate(1.25, 0)[0], 1.25f);
    // Catmull-Rom reproduces a straight ramp.
    EXPECT_FLOAT_EQ(f.interpolate_bicubic(1.5, 0)[0], 1.5f);
    // An image that was never resized has no pixel to clamp to, and the lookup must answer black.
    EXPECT_TRUE(ColorImage().interpolate(0, 0) == Vec3f(0, 0, 0));
}

TEST(ColorImageLookupTest, FromQImage)
{
    QImage q(3, 2, QImage::Format_ARGB32);
    q.fill(QColor(10, 20, 30, 40));
    q.setPixelColor(2, 1, QColor(200, 100, 50, 255));
    // Created with 32 bits on purpose. The import has to switch the depth to 8 while the colour
    // space 1 survives.
    ColorImage image(32, 1);
    image.from_qimage(q);
    EXPECT_EQ(image.bits_per_sample(), 8);
    EXPECT_EQ(image.color_space(), 1);
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 2);
    // The alpha of 40 is dropped without scaling the colour, so 10, 20, 30 arrive unchanged.
    EXPECT_EQ(image.data8()[0], Vec3uc(10, 20, 30));
    // Pixels are stored row by row: x = 2, y = 1 at width 3 is index 1 * 3 + 2 = 5.
    EXPECT_EQ(image.data8()[5], Vec3uc(200, 100, 50));
}

TEST(ImageDataBaseTest, ProjectionAndDerivedValues)
{
    ImageDataBase image;
    // The intrinsics are a row-major 3 x 3 matrix and the pose a row-major 3 x 4 matrix [R | t].
    // Here the camera sits at the origin.
    ASSERT_TRUE(image.set_projection({500, 0, 319.5, 0, 500, 239.5, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 640, 480));
    EXPECT_NEAR(image.center.norm(), 0.0, 1e-12);
    EXPECT_NEAR((image.optical_axis - Vec3d(0, 0, 1)).norm(), 0.0, 1e-12);
    // The near plane lies at the focal length, so frustum borders are in pixels. Pixel centres are
    // at integers, which puts the left edge at -0.5 and gives -0.5 - 319.5 = -320. The y axis is
    // flipped, so the top is positive.
    EXPECT_NEAR(image.frustum_near, 500.0, 1e-9);
    EXPECT_NEAR(image.frustum_left, -320.0, 1e-9);
    EXPECT_NEAR(image.frustum_right, 320.0, 1e-9);
    EXPECT_NEAR(image.frustum_top, 240.0, 1e-9);
    EXPECT_NEAR(image.frustum_bottom, -240.0, 1e-9);
    // With R as identity this is the inverse of K alone: 1 / f on the diagonal and -cx / f in the
    // third column.
    EXPECT_NEAR(image.inverse_m[0], 1.0 / 500.0, 1e-15);
    EXPECT_NEAR(image.inverse_m[2], -319.5 / 500.0, 1e-15);

    // A translated camera: centre = -R^T t.
    ASSERT_TRUE(image.set_projection({500, 0, 319.5, 0, 500, 239.5, 0, 0, 1}, {1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -3}, 640, 480));
    EXPECT_NEAR((image.center - Vec3d(1, 2, 3)).norm(), 0.0, 1e-12);
    double x = 0, y = 0;
    // The point lies one unit in front of the centre (1, 2, 3) on the optical axis, so it must
    // land on the principal point.
    project_point(image.projection_matrix, Vec3d(1, 2, 4), x, y);
    EXPECT_NEAR(x, 319.5, 1e-9);
    EXPECT_NEAR(y, 239.5, 1e-9);
    // w = 0: undivided.
    project_point({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 0, 0}, Vec3d(1, 1, 1), x, y);
    // The numerators come back as they are: 1 * 1 + 5 = 6 and 1 * 1 + 6 = 7.
    EXPECT_EQ(x, 6.0);
    EXPECT_EQ(y, 7.0);

    // A skewed K is refused and changes nothing.
    testing::internal::CaptureStderr();
    // A skew of 1e-13 is refused and one of 1e-15 further down is accepted, so the tolerance lies
    // between them. The different size, 64 x 48, reveals whether the refused call wrote anything.
    EXPECT_FALSE(image.set_projection({500, 1e-13, 319.5, 0, 500, 239.5, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 64, 48));
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("ImageDataBase::set_projection: using strange projection matrix: "),
              std::string::npos);
    EXPECT_EQ(image.width, 640);
    EXPECT_TRUE(image.set_projection({500, 1e-15, 319.5, 0, 500, 239.5, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 64, 48));
}

TEST(PanoramaImageSideCameraTest, WorldCameraFollowsTheViewMatrix)
{
    PanoramaImage p;
    p.set_tile_size(32, 0);
    PinholeIntrinsics k;
    PinholePose e;
    p.side_camera(PanoramaImage::PZ, k, e, 1, 1000);
    // A side spans 90 degrees, so the focal length is half the tile size, 32 / 2 = 16. The
    // principal point is the middle of pixels 0 to 31, which is 15.5.
    EXPECT_NEAR(k[0], 16.0, 1e-9);
    EXPECT_NEAR(k[2], 15.5, 1e-9);
    // Moving the panorama by the view matrix moves the side camera's centre.
    p.set_view_matrix(Matrix4x4::translation(Vec3d(-5, 0, 0)));
    p.side_camera_world(PanoramaImage::PZ, k, e, 1, 1000);
    ImageDataBase side;
    ASSERT_TRUE(side.set_projection(k, e, 32, 32));
    // The view matrix maps world to panorama. Shifting the world by -5 therefore puts the camera
    // at +5 in world coordinates, with its axis unchanged.
    EXPECT_NEAR((side.center - Vec3d(5, 0, 0)).norm(), 0.0, 1e-9);
    EXPECT_NEAR((side.optical_axis - Vec3d(0, 0, 1)).norm(), 0.0, 1e-9);
}

// A photograph of 8 x 8 pixels looking along world +z.
std::shared_ptr<PanoramaStitcher::SingleImage> photo(const Vec3f& color, int bits = 8, int space = 0)
{
    auto p = std::make_shared<PanoramaStitcher::SingleImage>();
    // Focal length 4 with a half width of 4 pixels gives a 90 degree field, the same as one
    // panorama side.
    p->set_projection({4, 0, 3.5, 0, 4, 3.5, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 8, 8);
    p->image = uniform_image(bits, space, 8, 8, color);
    return p;
}

int stencil_count(const PanoramaImage& p, int side)
{
    int n = 0;
    // Only the lowest bit of a cell is counted as the mark; other bits are masked out.
    for (auto c : p.tile(side)->stencil->cells()) n += c & 1;
    return n;
}

TEST(PanoramaStitcherTest, NearestAxisPhotographColoursThePixels)
{
    PanoramaImage pano;
    pano.set_tile_size(8, 1);
    const Vec3f red(1, 0, 0), blue(0, 0, 1);
    // Equal axes: the earlier photograph wins.
    PanoramaStitcher::ImageList images{photo(red), photo(blue)};
    PanoramaStitcher stitcher(images, pano);
    // GoogleTest allows one running capture per stream, so each one has to be fetched before the
    // next is started.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(stitcher.resample_to_panorama(1));
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("resample_to_panorama(): from 2 images. Mode: Bicubic Tile size: 8"), std::string::npos);
    // The run returns true and still logs this line, so the message alone does not mean failure.
    EXPECT_NE(err.find("Could not get viewing direction: 0, 0"), std::string::npos);
    // Tiles are tile size + 2 margin pixels wide.
    const ColorImage& pz = *pano.tile(PanoramaImage::PZ)->color;
    ASSERT_EQ(pz.width(), 10);
    // The margin ring is marked as well: (8 + 2) * (8 + 2) = 100 cells.
    EXPECT_EQ(stencil_count(pano, PanoramaImage::PZ), 100);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(pz.color_at(x, y), red) << x << ", " << y;
    // Facing away: white and not marked.
    EXPECT_EQ(stencil_count(pano, PanoramaImage::NZ), 0);
    EXPECT_EQ(pano.tile(PanoramaImage::NZ)->color->color_at(4, 4), Vec3f(1, 1, 1));
    // A side at 90 degrees: the half towards +z.
    const int px = stencil_count(pano, PanoramaImage::PX);
    // Half of the 100 cells would be 50. The bounds are loose so that the cells along the dividing
    // line may fall on either side.
    EXPECT_GT(px, 30);
    EXPECT_LT(px, 70);
}

TEST(PanoramaStitcherTest, DepthsColourSpacesAndEmptyLists)
{
    PanoramaImage pano;
    pano.set_tile_size(4, 0);
    PanoramaStitcher::ImageList none;
    EXPECT_FALSE(PanoramaStitcher(none, pano).resample_to_panorama(0));

    PanoramaStitcher::ImageList mixed{photo(Vec3f(1, 0, 0)), photo(Vec3f(1, 0, 0), 8, 1)};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PanoramaStitcher(mixed, pano).resample_to_panorama(0));
    // The whole log is compared, so any additional message fails the test as well.
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Expecting all images in same color space\n");
    // A null colour image shows that the refusal came before any tile was filled.
    EXPECT_EQ(pano.tile(0)->color, nullptr);

    PanoramaStitcher::ImageList depths{photo(Vec3f(0, 1, 0)), photo(Vec3f(0, 1, 0), 16)};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(PanoramaStitcher(depths, pano).resample_to_panorama(0));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Mode: Bilinear"), std::string::npos);
    // The first photograph has 8 bits and the second 16, and the tile takes the 16.
    EXPECT_EQ(pano.tile(PanoramaImage::PZ)->color->bits_per_sample(), 16);
    EXPECT_EQ(pano.tile(PanoramaImage::PZ)->color->color_at(1, 1), Vec3f(0, 1, 0));

    // A panorama missing a tile is refused before any tile is touched.
    for (const bool drop : {true, false}) {
        PanoramaImage broken;
        broken.set_tile_size(4, 0);
        // Two kinds of damage are tried: a null entry in a list of full length, and a list that is
        // one entry short. Checking only the length would miss the first.
        if (drop) broken.tiles[PanoramaImage::NY].reset();
        else broken.tiles.pop_back();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(PanoramaStitcher(depths, broken).resample_to_panorama(0));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "PanoramaStitcher: the panorama has no tiles\n");
        EXPECT_EQ(broken.tile(0)->color, nullptr);
    }

    PanoramaImage unsized;
    unsized.set_tile_size(0, 0);
    testing::internal::CaptureStderr();
    // The warning comes from the constructor; nothing is resampled here.
    PanoramaStitcher warned(depths, unsized);
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("WARNING: forgot to set tilesize for panorama image?"),
              std::string::npos);
}

}  // namespace

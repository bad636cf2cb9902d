// Directions and the cube: projection, colour lookup, equirectangular conversion, GPU bytes.

#include "Image/ColorImage.h"
#include "Image/PanoramaImage.h"
#include "StreamCapture.h"
#include "Utils/ColorConversion.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>

using namespace Xol;
using ImageTest::Capture;

namespace {

constexpr double kPi = std::numbers::pi;

// A 32-bit colour that tells side and pixel apart.
Vec3f pixel_code(int side, int x, int y)
{
    return Vec3f(float(side), float(x), float(y));
}

// Six 32-bit colour layers holding pixel_code.
void fill_coded(PanoramaImage& pano)
{
    const int n = pano.tile_image_size();
    for (int s = 0; s < 6; ++s) {
        auto c = std::make_shared<ColorImage>(32, 1);
        c->resize(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                c->set_color(x, y, pixel_code(s, x, y));
        pano.tile(s)->color = c;
    }
}

// Six 32-bit colour layers with a smooth colour of the pixel's viewing direction.
void fill_smooth(PanoramaImage& pano)
{
    const int n = pano.tile_image_size();
    for (int s = 0; s < 6; ++s) {
        auto c = std::make_shared<ColorImage>(32, 1);
        c->resize(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Vec3d d = pano.pixel_direction({s, x, y});
                c->set_color(x, y, Vec3f(float(0.5 + 0.5 * d[0]), float(0.5 + 0.5 * d[1]), float(0.5 + 0.5 * d[2])));
            }
        pano.tile(s)->color = c;
    }
}

// A direction of the panorama frame that projects to (u, v) on a side.
Vec3d direction_at(const PanoramaImage& pano, int side, double u, double v)
{
    Matrix4x4 inverse = pano.sides[static_cast<size_t>(side)].projection;
    inverse.invert();
    const double n = pano.tile_image_size();
    return inverse.transform_point(Vec3d(2.0 * u / n - 1.0, 2.0 * v / n - 1.0, 0.5));
}

}  // namespace

TEST(PanoramaProjection, ProjectAxesAndPixelCentres)
{
    PanoramaImage pano;
    pano.set_tile_size(30, 1);
    const int n = 32;
    int side = -1;
    Vec2d uv;
    ASSERT_TRUE(pano.project(Vec3d(1, 0, 0), side, uv));
    EXPECT_EQ(side, 0);
    EXPECT_NEAR(uv[0], n / 2.0, 1e-9);
    EXPECT_NEAR(uv[1], n / 2.0, 1e-9);
    ASSERT_TRUE(pano.project(Vec3d(0, -1, 0), side, uv));
    EXPECT_EQ(side, 3);
    EXPECT_NEAR(uv[0], n / 2.0, 1e-9);

    // A tie between PX and PY goes to the lower side.
    ASSERT_TRUE(pano.project(Vec3d(1, 1, 0), side, uv));
    EXPECT_EQ(side, 0);

    // Every pixel's direction projects to that pixel's centre (v counts rows from the bottom).
    for (int s = 0; s < 6; ++s)
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{n - 1, 3}, std::pair{7, n - 1}, std::pair{16, 16}}) {
            const Vec3d d = pano.pixel_direction({s, x, y});
            int got = -1;
            ASSERT_TRUE(pano.project(d * 3.0, got, uv));
            // Margin pixels belong to the neighbouring side; the side owning the inner area wins.
            if (x >= 1 && x < n - 1 && y >= 1 && y < n - 1) {
                EXPECT_EQ(got, s) << s << " " << x << " " << y;
                EXPECT_NEAR(uv[0], x + 0.5, 1e-9);
                EXPECT_NEAR(uv[1], n - 1 - y + 0.5, 1e-9);
            }
        }

    Xol::Testing::WarningCapture err;
    EXPECT_FALSE(pano.project(Vec3d(0, 0, 0), side, uv));
    EXPECT_EQ(err.text(), "Point to close to camera center\n");
    EXPECT_EQ(pano.sample(Vec3d(0, 0, 0)), Vec3f(0, 0, 0));
}

TEST(PanoramaProjection, ProjectToSidesIsInclusiveAndSeesMargins)
{
    PanoramaImage pano;
    pano.set_tile_size(32, 0);
    std::vector<int> sides;
    std::vector<Vec2d> uvs;
    // On the PX / PZ edge: both sides, u at the edges.
    ASSERT_TRUE(pano.project_to_sides(Vec3d(2, 0.5, 2), sides, uvs));
    ASSERT_EQ(sides, (std::vector<int>{0, 4}));
    // +Z is the left edge of PX (its image right is -Z) and +X the right edge of PZ.
    EXPECT_NEAR(uvs[0][0], 0.0, 1e-9);
    EXPECT_NEAR(uvs[1][0], 32.0, 1e-9);
    // A corner direction touches three sides.
    ASSERT_TRUE(pano.project_to_sides(Vec3d(1, 1, 1), sides, uvs));
    EXPECT_EQ(sides, (std::vector<int>{0, 2, 4}));
    // Inside PX only without a margin, also in PZ's extended tile with one.
    const Vec3d near_edge(1, 0, 0.97);
    ASSERT_TRUE(pano.project_to_sides(near_edge, sides, uvs));
    EXPECT_EQ(sides, (std::vector<int>{0}));
    pano.set_tile_size(30, 1);
    ASSERT_TRUE(pano.project_to_sides(near_edge, sides, uvs));
    EXPECT_EQ(sides, (std::vector<int>{0, 4}));

    Xol::Testing::WarningCapture err;
    EXPECT_FALSE(pano.project_to_sides(Vec3d(0, 1e-7, 0), sides, uvs));
    EXPECT_TRUE(sides.empty());
    EXPECT_EQ(err.text(), "Point to close to camera center\n");
}

TEST(PanoramaProjection, SampleInterpolatesBetweenIntegerPositions)
{
    PanoramaImage pano;
    pano.set_tile_size(16, 0);
    const int n = 16;
    fill_coded(pano);
    // Sample (i, j) sits at the integer position (i, j) of the projection coordinates and holds
    // column i, image row n - 1 - j: there the cubic returns that pixel alone.
    for (int s = 0; s < 6; ++s) {
        const Vec3f c = pano.sample(direction_at(pano, s, 5.0, 9.0));
        EXPECT_NEAR(c[0], s, 1e-4);
        EXPECT_NEAR(c[1], 5.0, 1e-4);
        EXPECT_NEAR(c[2], n - 1 - 9.0, 1e-4);
    }
    // Colour linear in the position stays linear in between; beyond the last position the
    // clamped samples hold the border value.
    const Vec3f mid = pano.sample(direction_at(pano, 4, 6.3, 2.75));
    EXPECT_NEAR(mid[1], 6.3, 1e-4);
    EXPECT_NEAR(mid[2], n - 1 - 2.75, 1e-4);
    // At the borders the clamped samples repeat the edge pixel.
    const auto cubic = [](float p0, float p1, float p2, float p3, float t) {
        return catmull_rom_color(t, Vec3f(p0), Vec3f(p1), Vec3f(p2), Vec3f(p3))[0];
    };
    EXPECT_NEAR(pano.sample(direction_at(pano, 4, n - 0.2, 8.0))[1], cubic(14, 15, 15, 15, 0.8f), 1e-4);
    EXPECT_NEAR(pano.sample(direction_at(pano, 4, 0.1, 8.0))[1], cubic(0, 0, 1, 2, 0.1f), 1e-4);

    // Negative overshoot is cut at 0, overshoot above 1 is kept.
    auto spike = std::make_shared<ColorImage>(32, 1);
    spike->resize(n, n);
    spike->set_color(8, n - 1 - 7, Vec3f(2, 2, 2));
    pano.tile(4)->color = spike;
    EXPECT_NEAR(pano.sample(direction_at(pano, 4, 8.0, 7.0))[0], 2.0f, 1e-5);
    // Between the next two positions the cubic dips below 0 next to the spike.
    EXPECT_EQ(pano.sample(direction_at(pano, 4, 9.5, 7.0))[0], 0.0f);
    // A side without colour reads black.
    pano.tile(4)->color.reset();
    EXPECT_EQ(pano.sample(Vec3d(0, 0, 1)), Vec3f(0, 0, 0));
}

TEST(PanoramaProjection, AnglesOfDirections)
{
    struct Case
    {
        Vec3d d;
        double azimuth, polar;
    };
    const Case cases[] = {
        {Vec3d(0, 1, 0), 0.0, 0.0},        {Vec3d(0, 0, -1), 1.5 * kPi, kPi / 2}, {Vec3d(-1, 0, 0), kPi, kPi / 2},
        {Vec3d(0, 0, 2), kPi / 2, kPi / 2}, {Vec3d(1, -1, 0), 0.0, 0.75 * kPi},   {Vec3d(0, -3, 0), 0.0, kPi},
    };
    for (const Case& c : cases) {
        double azimuth = -1, polar = -1;
        direction_to_angles(c.d, azimuth, polar);
        EXPECT_NEAR(azimuth, c.azimuth, 1e-12) << c.d;
        EXPECT_NEAR(polar, c.polar, 1e-12) << c.d;
    }
}

TEST(PanoramaProjection, SphereMapRoundTrip)
{
    PanoramaImage pano;
    pano.set_tile_size(32, 0);
    ColorImage untouched(8, 0);
    untouched.resize(3, 3);
    pano.to_sphere_map(untouched, 4, 2, Matrix4x4(), false);
    EXPECT_EQ(untouched.width(), 3);  // no colour on tile 0

    fill_coded(pano);
    ColorImage sphere;
    pano.to_sphere_map(sphere, 4, 2, Matrix4x4(), false);
    ASSERT_EQ(sphere.width(), 4);
    ASSERT_EQ(sphere.height(), 2);
    EXPECT_EQ(sphere.bits_per_sample(), 32);
    EXPECT_EQ(sphere.color_space(), 1);
    // Pixel (1, 1) looks along +Z: the centre of PZ, sample position (16, 16).
    EXPECT_NEAR(sphere.color_at(1, 1)[0], 4.0, 1e-4);
    EXPECT_NEAR(sphere.color_at(1, 1)[1], 16.0, 1e-3);
    // Row 0 looks along +Y (PY); with the view matrix a quarter turn about Z it looks along -X.
    EXPECT_NEAR(sphere.color_at(0, 0)[0], 2.0, 1e-4);
    const double turn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    pano.set_view_matrix(Matrix4x4(turn));
    pano.to_sphere_map(sphere, 4, 2, Matrix4x4(), true);
    EXPECT_NEAR(sphere.color_at(0, 0)[0], 1.0, 1e-4);
    pano.to_sphere_map(sphere, 4, 2, Matrix4x4(), false);
    EXPECT_NEAR(sphere.color_at(0, 0)[0], 2.0, 1e-4);

    // Cube -> sphere map -> cube keeps a smooth colour field.
    PanoramaImage smooth;
    smooth.set_tile_size(32, 2);
    fill_smooth(smooth);
    smooth.to_sphere_map(sphere, 256, 128, Matrix4x4(), false);
    PanoramaImage back;
    back.set_tile_size(32, 2);
    ASSERT_TRUE(back.resample_from_sphere_map(sphere, Matrix4x4()));
    const int n = back.tile_image_size();
    double worst = 0.0;
    for (int s = 0; s < 6; ++s) {
        ASSERT_NE(back.tile(s)->color, nullptr);
        EXPECT_EQ(back.tile(s)->color->width(), n);
        EXPECT_EQ(back.tile(s)->color->bits_per_sample(), 32);
        for (int y = 0; y < n; y += 3)
            for (int x = 0; x < n; x += 3)
                for (int k = 0; k < 3; ++k)
                    worst = std::max<double>(worst, std::abs(back.tile(s)->color->color_at(x, y)[k] -
                                                             smooth.tile(s)->color->color_at(x, y)[k]));
    }
    EXPECT_LT(worst, 0.03);

    // A rotation turns the looked-up direction: with a half turn about Y, PX shows what lies
    // along -X.
    const double half_turn[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    ASSERT_TRUE(back.resample_from_sphere_map(sphere, Matrix4x4(half_turn)));
    EXPECT_NEAR(back.tile(0)->color->color_at(16, 16)[0], 0.0, 0.03);

    // An empty source leaves six fresh tiles without colour.
    ColorImage empty;
    EXPECT_FALSE(back.resample_from_sphere_map(empty, Matrix4x4()));
    ASSERT_EQ(back.tiles.size(), 6u);
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(back.tile(s)->color, nullptr);
}

TEST(PanoramaProjection, TileBytesAreTheInnerAreaBottomRowFirst)
{
    PanoramaImage pano;
    pano.set_tile_size(8, 2);
    std::vector<std::uint8_t> bytes{7};
    pano.tile_rgb8(1, bytes);
    EXPECT_EQ(bytes.size(), 1u);
    auto c = std::make_shared<ColorImage>(32, 1);
    c->resize(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            c->set_color(x, y, Vec3f(x / 11.0f, y / 11.0f, (x == 2 && y == 9) ? 2.0f : -1.0f));
    pano.tile(1)->color = c;
    pano.tile_rgb8(1, bytes);
    ASSERT_EQ(bytes.size(), 1u + 192u);
    // First byte triple: column 2, image row 9 (bottom row of the inner area).
    EXPECT_EQ(bytes[1], std::uint8_t(2 / 11.0f * 255.0f + 0.5f));
    EXPECT_EQ(bytes[2], std::uint8_t(9 / 11.0f * 255.0f + 0.5f));
    EXPECT_EQ(bytes[3], 255);
    EXPECT_EQ(bytes[6], 0);
    // Last triple: column 9, image row 2.
    EXPECT_EQ(bytes[190], std::uint8_t(9 / 11.0f * 255.0f + 0.5f));
    EXPECT_EQ(bytes[191], std::uint8_t(2 / 11.0f * 255.0f + 0.5f));
}

TEST(PanoramaProjection, LayersKeepTheirSizeWhenTheTileSizeChanges)
{
    PanoramaImage pano;
    pano.set_tile_size(32, 0);
    fill_coded(pano);
    pano.set_tile_size(64, 0);
    EXPECT_EQ(pano.tile(0)->color->width(), 32);
    EXPECT_EQ(pano.tile_image_size(), 64);
}

TEST(PanoramaProjection, FillFromDirectionsNeedsAllTiles)
{
    PanoramaImage pano;
    pano.set_tile_size(8, 1);
    ASSERT_TRUE(pano.fill_color_from_directions(32, 1, [](const Vec3d& d) { return Vec3f(float(d[0]), float(d[1]), float(d[2])); }));
    for (int s = 0; s < 6; ++s) {
        ASSERT_NE(pano.tile(s)->color, nullptr);
        EXPECT_EQ(pano.tile(s)->color->width(), 10);
        const Vec3d d = pano.pixel_direction({s, 3, 7});
        const Vec3f c = pano.tile(s)->color->color_at(3, 7);
        EXPECT_NEAR(c[0], d[0], 1e-6);
        EXPECT_NEAR(c[2], d[2], 1e-6);
    }
    const auto kept = pano.tile(0)->color;
    pano.tiles[3].reset();
    Xol::Testing::WarningCapture err;
    EXPECT_FALSE(pano.fill_color_from_directions(8, 0, [](const Vec3d&) { return Vec3f(1, 1, 1); }));
    EXPECT_EQ(pano.tile(0)->color, kept);
}

#include "PointCloud/PointDataTools.h"

#include "Image/PanoramaImage.h"
#include "ToolsTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Xol;
using namespace Xol::ToolsTest;

namespace {

// Points on a sphere of radius 3 around the origin, one per direction of a fine grid.
PointData sphere_cloud(int steps)
{
    std::vector<Vec3f> pts;
    for (int i = 0; i < steps; ++i)
        for (int j = 1; j < steps; ++j) {
            const double az = 2.0 * M_PI * i / steps, el = M_PI * j / steps;
            pts.push_back(Vec3f(float(3 * std::sin(el) * std::cos(az)), float(3 * std::sin(el) * std::sin(az)),
                                float(3 * std::cos(el))));
        }
    return cloud_of(pts);
}

}  // namespace

TEST(PanoramaConversion, Refusals)
{
    PanoramaImage pano;
    pano.set_tile_size(8, 0);
    PointData plain = cloud_of({Vec3f(1, 0, 0)});
    {
        LogLines log;
        StreamCapture out(std::cout);
        EXPECT_FALSE(convert_to_panorama_image(plain, pano));
        EXPECT_TRUE(log.contains(-2, "convert_to_panorama_image: unsupported color format"));
        EXPECT_EQ(out.text(), "Has hdr: 0\n");
    }
    plain.request_colors();
    pano.set_tile_size(0, 0);
    {
        Xol::Testing::WarningCapture err;
        StreamCapture out(std::cout);
        EXPECT_FALSE(convert_to_panorama_image(plain, pano));
        EXPECT_NE(err.text().find("convert_to_panorma_image: no pre-defined tilesize found\n"), std::string::npos);
    }
    pano.set_tile_size(8, 0);
    PointData origin = cloud_of({Vec3f(0, 0, 0), Vec3f(0.0005f, 0, 0)});
    origin.request_colors();
    LogLines log;
    StreamCapture out(std::cout);
    EXPECT_FALSE(convert_to_panorama_image(origin, pano));
    EXPECT_TRUE(log.contains(-1, "Unable to compute panoramic images from empty point cloud"));
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(pano.tile(s)->color, nullptr);
        EXPECT_EQ(pano.tile(s)->mask, nullptr);
    }
}

TEST(PanoramaConversion, UniformRedCloudGivesRedTiles)
{
    PointData cloud = sphere_cloud(200);
    cloud.request_colors();
    for (auto& c : *cloud.rgb8())
        c = Vec3uc(255, 0, 0);
    PanoramaImage pano;
    pano.set_tile_size(16, 0);
    StreamCapture out(std::cout);
    ASSERT_TRUE(convert_to_panorama_image(cloud, pano));
    for (int s = 0; s < 6; ++s) {
        const auto& tile = *pano.tile(s);
        ASSERT_NE(tile.color, nullptr);
        ASSERT_EQ(tile.color->width(), 16);
        EXPECT_EQ(tile.color->bits_per_sample(), 8);
        for (const Vec3uc& c : tile.color->data8())
            ASSERT_EQ(c, Vec3uc(255, 0, 0));
        // Dense directions: every pixel has near neighbours.
        for (auto m : tile.mask->cells())
            ASSERT_EQ(m, 0);
    }
}

TEST(PanoramaConversion, HdrNearAndFallbackPixels)
{
    // One point straight ahead of side PZ, several in other directions far from it.
    PointData cloud = cloud_of({Vec3f(0, 0, 5), Vec3f(5, 0, 0), Vec3f(-5, 0, 0), Vec3f(0, 5, 0), Vec3f(0, -5, 0),
                                Vec3f(3, 3, -3), Vec3f(-3, 3, -3), Vec3f(3, -3, -3), Vec3f(-3, -3, -3)});
    int h = -1;
    cloud.add_property<Vec3f>(h, "RGB32");
    auto& colors = cloud.property<Vec3f>(h);
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = Vec3f(0.1f * i, 2.0f, 0.5f);
    colors[0] = Vec3f(4.0f, 0.25f, 0.125f);
    PanoramaImage pano;
    pano.set_tile_size(32, 0);
    StreamCapture out(std::cout);
    ASSERT_TRUE(convert_to_panorama_image(cloud, pano));
    const auto& pz = *pano.tile(PanoramaImage::PZ);
    EXPECT_EQ(pz.color->bits_per_sample(), 32);
    EXPECT_EQ(pz.color->color_space(), 1);
    // The centre pixel of PZ has the first point as its only near neighbour.
    const Vec3f centre = pz.color->color_at(16, 16);
    EXPECT_NEAR((centre - colors[0]).norm(), 0.0f, 1e-6f);
    EXPECT_FALSE(pz.mask->test(16, 16, 32));
    // A corner pixel has no point within twice the pixel size: weighted mean of all 8 and bit 32.
    EXPECT_TRUE(pz.mask->test(0, 0, 32));
    const Vec3d d = pano.pixel_direction({PanoramaImage::PZ, 0, 0});
    const Vec3f q(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
    std::vector<std::pair<float, size_t>> by_distance;
    for (size_t i = 0; i < 9; ++i)
        by_distance.push_back({((*cloud.points())[i].normalized() - q).norm(), i});
    std::sort(by_distance.begin(), by_distance.end());
    Vec3d sum(0, 0, 0);
    double weight = 0;
    for (size_t j = 0; j < 8; ++j) {
        const double w = 1.0 / (1.0 + by_distance[j].first);
        const Vec3f c = colors[by_distance[j].second];
        sum += w * Vec3d(c[0], c[1], c[2]);
        weight += w;
    }
    const Vec3f corner = pz.color->color_at(0, 0);
    EXPECT_NEAR((Vec3d(corner[0], corner[1], corner[2]) - sum / weight).norm(), 0.0, 1e-5);
}

// The block search must give every pixel exactly the colour and mask of the search per pixel:
// sparse random directions (blocks share their candidates), a regular grid of directions (equal
// distances, where the tree's order decides), a cloud denser than the pixels (blocks split down to
// single pixels), HDR colours, and clouds seen from far away, all their directions in a narrow
// cone (a terrain scan of a thousand points in map coordinates kilometres from its origin, two
// clusters far apart, a line): there the pixels weigh the cone's rim, not every point. Tiles
// whose size is no multiple of the block.
TEST(PanoramaConversion, BlockSearchGivesThePerPixelResult)
{
    enum Shape { Random, Grid, Terrain, Clusters, Line };
    struct Case { const char* name; int points; int tile; Shape shape; bool hdr; };
    const Case cases[] = {
        {"sparse", 3000, 61, Random, false},
        {"grid", 0, 48, Grid, false},
        {"dense", 60000, 24, Random, false},
        {"hdr", 2000, 40, Random, true},
        {"terrain 3.4 x 4.6 km, 850 km away", 0, 72, Terrain, false},
        {"two clusters 5 km apart, 30 km away", 2000, 50, Clusters, false},
        {"line of 1500 points over 10 km", 1500, 45, Line, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(11);
        std::normal_distribution<float> gauss(0.0f, 1.0f);
        std::uniform_real_distribution<float> range(0.5f, 20.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<Vec3f> pts;
        if (c.shape == Grid) {
            pts = *sphere_cloud(90).points();
        } else if (c.shape == Terrain) {
            for (int i = 0; i < 15; ++i)
                for (int j = 0; j < 71; ++j)
                    pts.emplace_back(635620.0f + 240.0f * i, 848900.0f + 66.2f * j, 406.6f + 180.0f * unit(rng));
        } else if (c.shape == Clusters) {
            for (int i = 0; i < c.points; ++i)
                pts.push_back(Vec3f(gauss(rng), gauss(rng), gauss(rng)) * 20.0f +
                              (i % 2 ? Vec3f(21000.0f, 23000.0f, 50.0f) : Vec3f(18000.0f, 19000.0f, 0.0f)));
        } else if (c.shape == Line) {
            for (int i = 0; i < c.points; ++i)
                pts.emplace_back(-4000.0f + 6.0f * i, 3000.0f + 2.0f * i, 15.0f + unit(rng));
        } else {
            for (int i = 0; i < c.points; ++i) {
                Vec3f d(gauss(rng), gauss(rng), gauss(rng));
                pts.push_back(d.normalized() * range(rng));
            }
        }
        PointData cloud = cloud_of(pts);
        std::uniform_int_distribution<int> byte(0, 255);
        if (c.hdr) {
            int h = -1;
            cloud.add_property<Vec3f>(h, "RGB32");
            for (Vec3f& col : cloud.property<Vec3f>(h))
                col = Vec3f(byte(rng) / 64.0f, byte(rng) / 64.0f, byte(rng) / 64.0f);
        } else {
            cloud.request_colors();
            for (Vec3uc& col : *cloud.rgb8())
                col = Vec3uc(byte(rng), byte(rng), byte(rng));
        }
        PanoramaImage blocks, pixels;
        blocks.set_tile_size(c.tile, 0);
        pixels.set_tile_size(c.tile, 0);
        StreamCapture out(std::cout);
        PanoramaSearchCounts work;
        ASSERT_TRUE(convert_to_panorama_image(cloud, blocks, true, &work));
        ASSERT_TRUE(convert_to_panorama_image(cloud, pixels, false));
        // Far away, a pixel weighs the candidates near the rim of the cone, not the whole cloud.
        const double per_pixel = double(work.ranked + work.tested) / (6.0 * c.tile * c.tile);
        if (c.shape >= Terrain)
            EXPECT_LT(per_pixel, 0.25 * double(pts.size())) << work.ranked << " ranked, " << work.tested << " tested";
        size_t fallback = 0;
        for (int s = 0; s < 6; ++s) {
            const auto& a = *blocks.tile(s);
            const auto& b = *pixels.tile(s);
            ASSERT_EQ(a.mask->cells(), b.mask->cells()) << "side " << s;
            for (auto m : a.mask->cells())
                fallback += m != 0;
            for (int y = 0; y < c.tile; ++y)
                for (int x = 0; x < c.tile; ++x) {
                    const Vec3f ca = a.color->color_at(x, y), cb = b.color->color_at(x, y);
                    ASSERT_TRUE(ca[0] == cb[0] && ca[1] == cb[1] && ca[2] == cb[2])
                        << "side " << s << " pixel " << x << ", " << y;
                }
        }
        // The sparse clouds have pixels without near neighbours as well.
        if (c.shape == Random && c.points < 10000)
            EXPECT_GT(fallback, 0u);
    }
}

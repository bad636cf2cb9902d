// The colour panorama of structured ReCap scans and the sphere-map resampling under it.

#include "ReCapTestSupport.h"

#include "Geometry/Matrix4x4.h"
#include "Image/ColorImage.h"
#include "Image/PanoramaImage.h"
#include "PointCloud/IO/ReCap/ReCapScan.h"
#include "PointCloud/IO/ReCap/ReCapUtils.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace Xol::ReCapTest {
namespace {

using namespace ReCapSdk;
using ::testing::HasSubstr;
constexpr double kPi = std::numbers::pi;

using ReCapPanoramaTest = ReCapFixture;

// The expected height is rows x pi / (e0 - e1), the number of rows a full half turn would have at
// the grid's row density, and the offset is (pi / 2 - e0) in those rows. For 500 rows from +45 to
// -45 degrees this gives 500 x pi / (pi / 2) = 1000 rows, with the first grid row at (pi / 4) x
// 1000 / pi = 250.
TEST(ReCapSphereMapTest, HeightAndOffsetOfTheElevationRange)
{
    struct Case
    {
        std::uint64_t rows;
        double e0, e1;
        bool ok;
        std::int64_t height, offset;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {1000, kPi / 2, -kPi / 2, true, 1000, 0},
        {500, kPi / 4, -kPi / 4, true, 1000, 250},
        {300, kPi / 2, 0.0, true, 600, 0},
        {100, 3 * kPi / 4, 0.0, true, 133, -33},   // first row above the pole: negative offset
        {100, 0.3, 0.3, false, 0, 0},               // no rows per radian
        {100, -0.5, 0.5, false, 0, 0},              // rising elevation
        {100, nan, 0.0, false, 0, 0},
        {100000, 1e-9, 0.0, false, 0, 0},           // height beyond a 32-bit image
    };
    for (const Case& c : cases) {
        // The start value -7 is not an expected height or offset in the table, so a successful
        // call that leaves an output unwritten fails the comparison. For refused ranges just the
        // return value is checked.
        std::int64_t h = -7, o = -7;
        EXPECT_EQ(ReCapUtils::sphere_map_rows(c.rows, c.e0, c.e1, h, o), c.ok) << c.rows << " " << c.e0;
        if (c.ok) {
            EXPECT_EQ(h, c.height) << c.rows << " " << c.e0;
            EXPECT_EQ(o, c.offset) << c.rows << " " << c.e0;
        }
    }
}

// Ties the scanner's axes, with Z up, to the sphere map, whose top row looks along +Y. If the
// orientation changed without the resampling, the zenith colours would land on the wrong tile.
TEST(ReCapSphereMapTest, OrientationTurnsTheScannerZenithToTheTopRow)
{
    const Matrix4x4 m = ReCapUtils::sphere_map_orientation();
    // Rx(-90) * Rz(180): (x, y, z) -> (-x, z, y).
    const Vec3d q = m.transform_vector(Vec3d(1, 2, 3));
    EXPECT_NEAR(q[0], -1.0, 1e-12);
    EXPECT_NEAR(q[1], 3.0, 1e-12);
    EXPECT_NEAR(q[2], 2.0, 1e-12);

    double azimuth = 0, polar = 0;
    const Vec3d up = m.transform_vector(Vec3d(0, 0, 1));
    direction_to_angles(up, azimuth, polar);
    EXPECT_NEAR(polar, 0.0, 1e-12);
    // -Z lies three quarters of a turn from +X when turning over +Z, so the azimuth has to come
    // back as 1.5 pi and not as -pi / 2. The polar angle is pi / 2 because the direction has no Y
    // part.
    direction_to_angles(Vec3d(0, 0, -1), azimuth, polar);
    EXPECT_NEAR(azimuth, 1.5 * kPi, 1e-12);
    EXPECT_NEAR(polar, kPi / 2, 1e-12);
}

// A grid whose pixels are red in rows [0, red_rows) and blue below.
FakeScanData colour_grid(std::uint64_t rows, std::uint64_t columns, double e0, double e1, std::uint64_t red_rows)
{
    FakeScanData s = named_scan("pano");
    s.structured = true;
    s.has_colors = true;
    s.grid.rows = rows;
    s.grid.columns = columns;
    s.grid.azimuth = {0.0, 2 * kPi, 0.0};
    s.grid.elevation = {e0, e1, 0.0};
    for (std::uint64_t r = 0; r < rows; ++r)
        for (std::uint64_t c = 0; c < columns; ++c) {
            FakePixel p;
            p.color = r < red_rows ? RCVector3ub(255, 0, 0) : RCVector3ub(0, 0, 255);
            s.grid.pixels.push_back(p);
        }
    return s;
}

Vec3f tile_centre(const PanoramaImage& pano, int side)
{
    const auto* tile = pano.tile(side);
    // No real colour is negative, so (-1, -1, -1) tells a missing tile or colour layer apart from
    // a black pixel, which the partial range test expects as (0, 0, 0).
    if (!tile || !tile->color) return Vec3f(-1, -1, -1);
    const int n = tile->color->width();
    return tile->color->color_at(n / 2, n / 2);
}

TEST_F(ReCapPanoramaTest, UpperHalfOfTheGridColoursTheZenithSide)
{
    // Elevation +90 .. -90 over 8 rows, the top 4 red: the scanner's +Z side is red, -Z blue.
    fake->add_scan("/p.rcs", colour_grid(8, 16, kPi / 2, -kPi / 2, 4));
    ReCapScan scan;
    ASSERT_TRUE(scan.open("/p.rcs"));
    PanoramaImage pano;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(scan.read_panorama(pano));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Spheremap new height and offset: 8, 0\n"));
    EXPECT_EQ(tile_centre(pano, PanoramaImage::PZ), Vec3f(1, 0, 0));
    EXPECT_EQ(tile_centre(pano, PanoramaImage::NZ), Vec3f(0, 0, 1));
    for (int side = 0; side < 6; ++side) {
        ASSERT_NE(pano.tile(side)->color, nullptr);
        EXPECT_EQ(pano.tile(side)->color->width(), pano.tile_image_size());
    }
}

TEST_F(ReCapPanoramaTest, PartialElevationRangeLeavesTheRestBlack)
{
    // +90 .. 0 over 4 rows: the sphere map is 8 rows high; the lower half stays black.
    fake->add_scan("/p.rcs", colour_grid(4, 16, kPi / 2, 0.0, 4));
    ReCapScan scan;
    ASSERT_TRUE(scan.open("/p.rcs"));
    PanoramaImage pano;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(scan.read_panorama(pano));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Spheremap new height and offset: 8, 0\n"));
    EXPECT_EQ(tile_centre(pano, PanoramaImage::PZ), Vec3f(1, 0, 0));
    EXPECT_EQ(tile_centre(pano, PanoramaImage::NZ), Vec3f(0, 0, 0));
}

TEST_F(ReCapPanoramaTest, RowsBeyondThePolesAreSkipped)
{
    struct Case
    {
        double e0, e1;
        int skipped;
    };
    // 100 rows from 135 degrees down to 0: the first 33 lie above the zenith; 100 rows from
    // 0 down to -135 degrees: the last 34 lie below the nadir.
    for (const Case c : {Case{3 * kPi / 4, 0.0, 33}, Case{0.0, -3 * kPi / 4, 34}}) {
        fake->add_scan("/p.rcs", colour_grid(100, 8, c.e0, c.e1, 100));
        clear_log();
        ReCapScan scan;
        ASSERT_TRUE(scan.open("/p.rcs"));
        PanoramaImage pano;
        testing::internal::CaptureStdout();
        // Skipped rows are reported with a warning, but the panorama still counts as read.
        EXPECT_TRUE(scan.read_panorama(pano)) << c.e0;
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(logged(kWarning, fmt::format("ReCapUtils: {} grid rows lie outside the colour panorama", c.skipped)))
            << c.e0;
    }
}

TEST_F(ReCapPanoramaTest, RefusedPanoramas)
{
    struct Case
    {
        const char* what;
        FakeScanData scan;
        int errors;
    };
    // The grid is otherwise valid, so the missing colours alone cause the refusal. The
    // unstructured scan below has its colour flag set for the same reason. Both are ordinary scans
    // without a panorama, hence false with no error logged.
    FakeScanData no_colours = colour_grid(4, 4, kPi / 2, -kPi / 2, 4);
    no_colours.has_colors = false;
    FakeScanData unstructured = named_scan("u");
    unstructured.has_colors = true;
    // For "too large" the height is 1000 x pi / 0.001, about 3.1 million rows, which a 32-bit
    // image could still hold; it is the total of about 1.26 billion pixels over 400 columns that
    // is refused.
    const Case cases[] = {
        {"flat elevation", colour_grid(4, 4, 0.2, 0.2, 4), 1},
        {"rising elevation", colour_grid(4, 4, -0.2, 0.2, 4), 1},
        {"no columns", colour_grid(4, 0, kPi / 2, -kPi / 2, 4), 1},
        {"too large", colour_grid(1000, 400, 1e-3, 0.0, 0), 1},
        {"no colours", no_colours, 0},
        {"unstructured", unstructured, 0},
    };
    for (const Case& c : cases) {
        fake->add_scan("/p.rcs", c.scan);
        clear_log();
        ReCapScan scan;
        ASSERT_TRUE(scan.open("/p.rcs"));
        PanoramaImage pano;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(scan.read_panorama(pano)) << c.what;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(count_level(kError), c.errors) << c.what;
        // A refused panorama keeps the state it had before the call, here tiles without colour
        // layers.
        EXPECT_EQ(pano.tile(0)->color, nullptr) << c.what;
    }
    PanoramaImage pano;
    EXPECT_FALSE(ReCapUtils::read_structured_colors(nullptr, pano));
    EXPECT_TRUE(logged(kError, "ReCapUtils::isStructured: no structured scan loaded"));
    ReCapScan closed;
    EXPECT_FALSE(closed.read_panorama(pano));
}

}  // namespace
}  // namespace Xol::ReCapTest

// Panoramas from the images of an E57 scan: the spherical mapping, the cube-side resolution,
// pinhole clustering, and E57Reader::get_panorama_images on assembled and third-party files.

#include "Image/PanoramaImage.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/PanoramaStitching.h"
#include "PointCloud/IO/tests/E57ImageTestFile.h"
#include "PointCloud/IO/tests/IOTestSupport.h"
#include "Utils/Logger.h"
#include "Utils/tests/StreamCapture.h"

#include <QColor>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using namespace Xol;
using namespace e57imagetest;

// Builds small E57 files in a temporary directory, runs the panorama code on them and compares
// cube size, colours, view matrix and log text with values worked out by hand. The first tests
// call the mapping, resolution and clustering functions directly, with no file. The later ones
// share a fixture whose helper opens a file, collects the links between images and scans, and then
// asks for the panoramas of one scan, in that order. The last test reads a stored sample file and
// also sends its cube map through a save and reload.
const std::string kPanoramaData = XOL_TESTDATA_DIR;

using iotest::LogCapture;

// ---------------------------------------------------------------------------------------
// Mapping, resolution, clustering

TEST(PanoramaStitchingTest, ProjectPerVendor)
{
    // The expected column u is where the direction +X lands on a grid 8192 columns wide. With no
    // known vendor it lies three quarters across, 0.75 x 8192 = 6144. ReCap and NavVis shift it a
    // quarter turn (2048 columns) to the left, Faro a quarter turn to the right. Faro's 8192 is
    // the right edge itself, so the column is not wrapped back to 0.
    struct Case
    {
        SphericalImageVendor vendor;
        double u;
    };
    // An image whose pose equals the scan pose: offset -pi/2; default grid 8192 x 4096.
    const Case cases[] = {{SphericalImageVendor::Other, 6144},
                          {SphericalImageVendor::ReCap, 4096},
                          {SphericalImageVendor::Faro, 8192},
                          {SphericalImageVendor::NavVis, 4096}};
    for (const Case& k : cases) {
        SphericalImageMapping m;
        m.set_defaults(8192, 4096);
        m.azimuth_offset = -M_PI / 2;
        m.vendor = k.vendor;
        // The start values lie outside the grid, so a call that returned true without writing u
        // and v would fail the checks.
        double u = -1, v = -1;
        ASSERT_TRUE(m.project(Vec3d(1, 0, 0), u, v));
        EXPECT_NEAR(u, k.u, 1e-9) << int(k.vendor);
        // A horizontal direction falls on the middle row, 4096 / 2 = 2048, whatever the vendor.
        EXPECT_NEAR(v, 2048, 1e-9);
    }
    SphericalImageMapping m;
    m.set_defaults(8192, 4096);
    // 7 and 8 are markers: a vector as short as 5e-5 gives no usable direction, and the refused
    // call must leave both outputs as they were.
    double u = 7, v = 8;
    EXPECT_FALSE(m.project(Vec3d(5e-5, 0, 0), u, v));
    EXPECT_EQ(u, 7);
    EXPECT_EQ(v, 8);
    // Straight up is row 0, a length other than 1 does not matter.
    ASSERT_TRUE(m.project(Vec3d(0, 0, 3), u, v));
    EXPECT_NEAR(v, 0, 1e-9);
}

TEST(PanoramaStitchingTest, CubeResolution)
{
    // The side is a quarter of the width, taken to a power of two, with the switch to the larger
    // one at 1.5 times the smaller. 6143 / 4 = 1535.75 stays at 1024, while 6144 / 4 = 1536 is
    // exactly 1.5 x 1024 and goes up to 2048. Widths 0 and 8 both give 2, and a huge width stops
    // at kMaxPanoramaResolution.
    const std::pair<int, int> cases[] = {{8, 2},       {0, 2},        {100, 32},         {6143, 1024},
                                         {6144, 2048}, {8192, 2048},  {12288, 4096},     {1 << 30, kMaxPanoramaResolution}};
    for (const auto& [width, resolution] : cases) EXPECT_EQ(spherical_cube_resolution(width), resolution) << width;
}

// The pose of an E57Image maps world to camera, so a camera standing at `centre` is stored with
// the negated position. Clustering has to invert the pose to get the centre back; a mixed-up
// direction would show as a wrong sign in the checks below.
E57Image camera_at(const Vec3d& centre)
{
    E57Image image;
    image.projection = E57ImageProjection::Pinhole;
    image.translation = {-centre[0], -centre[1], -centre[2]};  // identity rotation
    return image;
}

TEST(PanoramaStitchingTest, PinholeClusters)
{
    std::vector<E57Image> five;
    // The centres run from x = 10.00 to 10.04, so their mean is 10.02.
    for (int i = 0; i < 5; ++i) five.push_back(camera_at(Vec3d(10 + 0.01 * i, 5, 1)));
    auto clusters = cluster_pinhole_images(five);
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0].members.size(), 5u);
    EXPECT_NEAR((clusters[0].centre - Vec3d(10.02, 5, 1)).norm(), 0, 1e-12);
    // Each member keeps its own position: image 3 stays at 10 + 0.01 x 3 = 10.03 and is not moved
    // to the cluster centre.
    EXPECT_NEAR(clusters[0].members[3].camera_to_world(0, 3), 10.03, 1e-12);

    // The order of the images matters here. The second, 0.2 away from the first, opens a cluster
    // of its own; the third lies 0.05 from the first and 0.15 from the second, so it has to look
    // back past the newest cluster.
    clusters = cluster_pinhole_images({camera_at(Vec3d(0, 0, 0)), camera_at(Vec3d(0.2, 0, 0)), camera_at(Vec3d(0.05, 0, 0))});
    ASSERT_EQ(clusters.size(), 2u);
    EXPECT_EQ(clusters[0].members.size(), 2u);  // the third joins the first
    EXPECT_EQ(clusters[1].members.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// get_panorama_images

class PanoramaFileTest : public testing::Test
{
protected:
    std::string path(const char* name) const { return m_dir.path().toStdString() + "/" + name; }

    // Runs get_panorama_images with standard output captured.
    bool panoramas(const std::string& file, int scan, std::vector<std::shared_ptr<PanoramaImage>>& out, int resolution,
                   std::string* stdout_text = nullptr)
    {
        E57Reader r;
        // A file that does not open returns before the captures start. gtest allows one capture
        // per stream at a time, so a capture left running here would abort the next one.
        if (!r.open(file)) return false;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ImageScanGuidMap map;
        // The map ties the images to scan guids and has to be filled before get_panorama_images,
        // which uses it to pick the images of `scan`.
        r.get_image_scan_guids(map);
        const bool ok = r.get_panorama_images(scan, map, out, resolution);
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        const std::string text = testing::internal::GetCapturedStdout();
        if (stdout_text) *stdout_text = text;
        return ok;
    }

    // gtest builds a new fixture for each test, so each test gets its own directory, which is
    // deleted with its files when the test ends.
    QTemporaryDir m_dir;
};

// 16 x 8 equirectangular picture: columns 0-7 red, 8-15 blue.
Bytes halves()
{
    QImage q(16, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) q.setPixelColor(x, y, x < 8 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    return encode(q, "PNG");
}

// Fields of an image that covers the full height, 8 rows of pi / 8. The caller sets the pixel
// width: 2 pi / 16 makes the 16 columns a full circle, pi / 16 a half circle. `extra` is placed
// among the image's own fields, for a pose or a vendor, and {blob0} refers to the first entry of
// the blob list given to write_e57.
std::string spherical_image(const std::string& guid, double pixel_width, const std::string& extra = std::string())
{
    return str("associatedData3DGuid", guid) + extra + "<sphericalRepresentation type=\"Structure\">" +
           fl("pixelWidth", pixel_width) + fl("pixelHeight", M_PI / 8) + in("imageWidth", 16) + in("imageHeight", 8) +
           "<pngImage {blob0}/></sphericalRepresentation>";
}

TEST_F(PanoramaFileTest, SphericalImageFillsTheCube)
{
    // The rotation is the identity quaternion, so the pose is the pure shift (1, 2, 3) that the
    // view matrix check at the end expects back with its sign turned.
    write_e57(path("s.e57"), {str("guid", "scan")},
              {spherical_image("scan", 2 * M_PI / 16, pose(rotation(1, 0, 0, 0), translation(1, 2, 3)))}, {halves()});
    std::vector<std::shared_ptr<PanoramaImage>> out;
    std::string text;
    ASSERT_TRUE(panoramas(path("s.e57"), 0, out, 2048, &text));
    EXPECT_NE(text.find("get_panorama_images: ScanGuid: scan\n"), std::string::npos);
    // The requested 2048 is an upper limit. A 16 column image supports a side of 16 / 4 = 4, which
    // is what the log and tile_size report.
    EXPECT_NE(text.find("get_panorama_images: Imported spherical images: 1 / 1 Pano resolution: 4"), std::string::npos);
    // The measured time differs from run to run, so the match stops before the number.
    EXPECT_NE(text.find("get_panorama_images: 1 time: "), std::string::npos);
    ASSERT_EQ(out.size(), 1u);
    const PanoramaImage& p = *out[0];
    EXPECT_EQ(p.tile_size, 4);
    EXPECT_EQ(p.tile_margin, 0);
    // +X looks at column 12 (blue), -X at column 4 (red); 8-bit lookups may lose one level.
    auto near = [](const Vec3f& a, const Vec3f& b) { return (a - b).max_abs() <= 1.5f / 255.0f; };
    // One side spans a quarter turn, 4 of the 16 columns. The +X side therefore reads columns 10
    // to 14, well inside the blue half, and the -X side columns 2 to 6, well inside the red one.
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) {
            EXPECT_TRUE(near(p.tile(PanoramaImage::PX)->color->color_at(x, y), Vec3f(0, 0, 1))) << x << ", " << y;
            EXPECT_TRUE(near(p.tile(PanoramaImage::NX)->color->color_at(x, y), Vec3f(1, 0, 0))) << x << ", " << y;
        }
    for (int s = 0; s < 6; ++s) EXPECT_EQ(p.tile(s)->color->width(), 4);
    // The panorama sits at the camera centre, axes of the scan.
    EXPECT_EQ(p.view_matrix(), Matrix4x4::translation(Vec3d(-1, -2, -3)));
}

TEST_F(PanoramaFileTest, AzimuthLimitsAndVendors)
{
    // Limits for the scan, not the image: azimuth -pi / 2 to pi / 2 is a half circle, which over
    // 16 columns gives pi / 16 = 0.19635 per pixel.
    const std::string bounds = "<sphericalBounds type=\"Structure\">" + fl("rangeMinimum", 0) + fl("rangeMaximum", 10) +
                               fl("azimuthStart", -M_PI / 2) + fl("azimuthEnd", M_PI / 2) +
                               fl("elevationMinimum", -M_PI / 2) + fl("elevationMaximum", M_PI / 2) + "</sphericalBounds>";
    // The limits are tried when the pixel width does not already make a full circle. A width of pi
    // / 16 agrees with them and is taken over; 0.3 is too far from 0.19635 and falls back to the
    // default range; without limits nothing is tried.
    struct Case
    {
        const char* name;
        double pixel_width;
        // image_extra is added to the image and scan_extra to the scan, because the vendor is
        // found in either place: Faro by the image's sensorVendor, NavVis by the scan's, ReCap by
        // the scan's description. The comparison is case sensitive, so the lower case Faro name is
        // not detected.
        std::string image_extra, scan_extra;
        std::vector<const char*> logs, absent_logs;
        const char* detected;  // standard output, "" for none
    };
    const Case cases[] = {
        {"default grid", 2 * M_PI / 16, "", bounds, {}, {"Try using non-default azimuth limits"}, ""},
        {"half circle", M_PI / 16, "", bounds,
         {"Try using non-default azimuth limits for panorama: -1.5707963267948966 - 1.5707963267948966",
          "Azimuth range: 3.141592653589793  and azimuth max: 1.5707963267948966", "New Pixel width: 0.19634954084936207"},
         {"too far off"}, ""},
        {"mismatch", 0.3, "", bounds, {"Provided pixel size (0.3) too far off from computed (0.19634954084936207) use defaul range"},
         {"New Pixel width"}, ""},
        {"no bounds", 0.3, "", "", {}, {"Try using"}, ""},
        {"Faro in the image", 2 * M_PI / 16, str("sensorVendor", "FARO Scanner Production GmbH"), "", {}, {},
         "Detected 'FARO Scanner Production GmbH'"},
        {"faro in lower case", 2 * M_PI / 16, str("sensorVendor", "faro scanner production gmbh"), "", {}, {}, ""},
        {"NavVis scan", 2 * M_PI / 16, "", str("sensorVendor", "NavVis GmbH"), {}, {}, "Detected 'NavVis'"},
        {"ReCap description", 2 * M_PI / 16, "", str("description", "made by ReCap Pro"), {}, {}, "Detected 'ReCap'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        write_e57(path("v.e57"), {str("guid", "scan") + k.scan_extra}, {spherical_image("scan", k.pixel_width, k.image_extra)},
                  {halves()});
        std::vector<std::shared_ptr<PanoramaImage>> out;
        std::string text;
        // Created anew in each round, so the absent_logs checks see the messages of this case
        // alone.
        LogCapture log;
        ASSERT_TRUE(panoramas(path("v.e57"), 0, out, 2048, &text));
        ASSERT_EQ(out.size(), 1u);
        // The texts are matched letter for letter as parts of a message, spelling and number
        // format included, so rewording a log line means changing this table too.
        for (const char* l : k.logs) EXPECT_TRUE(log.contains(l)) << l;
        for (const char* l : k.absent_logs) EXPECT_FALSE(log.contains(l)) << l;
        if (*k.detected) EXPECT_NE(text.find(k.detected), std::string::npos);
        else EXPECT_EQ(text.find("Detected"), std::string::npos);
    }
}

// A camera with a 90 degree view: the focal length is 0.004 / 0.001 = 4 pixels and the 8 pixel
// image reaches 4 pixels to either side. The principal point 3.5 is the middle of pixels 0 to 7.
// The images differ in their x position alone.
std::string pinhole_image(const std::string& guid, double x)
{
    return str("associatedData3DGuid", guid) + "<pinholeRepresentation type=\"Structure\">" + fl("focalLength", 0.004) +
           fl("principalPointX", 3.5) + fl("principalPointY", 3.5) + fl("pixelWidth", 0.001) + fl("pixelHeight", 0.001) +
           in("imageWidth", 8) + in("imageHeight", 8) + "<pngImage {blob0}/></pinholeRepresentation>" +
           pose(rotation(1, 0, 0, 0), translation(x, 0, 0));
}

TEST_F(PanoramaFileTest, PinholeGroups)
{
    // The size of the picture is what counts; the checks below look at tile sizes and positions,
    // not at colours.
    const Bytes png = encode(QImage(8, 8, QImage::Format_RGB32), "PNG");
    // Five images give a tile as large as the requested 16, six give the width of the first image,
    // 8. Two images 0.2 apart form two clusters of one image each, and neither becomes a panorama.
    struct Case
    {
        const char* name;
        std::vector<double> positions;
        int resolution;
        int panoramas;
        int tile_size;
    };
    const Case cases[] = {
        {"five together", {0, 0.01, 0.02, 0.03, 0.04}, 16, 1, 16},
        {"six together use the first width", {0, 0.01, 0.02, 0.03, 0.04, 0.05}, 16, 1, 8},
        {"two apart", {0, 0.2}, 16, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> images;
        for (double x : k.positions) images.push_back(pinhole_image("scan", x));
        // The scan stands at x = 5, away from the cameras near 0, so that the scan position and
        // the cluster centre both show in the view matrix.
        write_e57(path("p.e57"), {str("guid", "scan") + pose(rotation(1, 0, 0, 0), translation(5, 0, 0))}, images, {png});
        std::vector<std::shared_ptr<PanoramaImage>> out;
        LogCapture log;
        // Finding nothing to stitch is not an error: the two separate images also return true,
        // with an empty list and a log message.
        ASSERT_TRUE(panoramas(path("p.e57"), 0, out, k.resolution));
        ASSERT_EQ(out.size(), static_cast<size_t>(k.panoramas));
        if (k.panoramas) {
            EXPECT_EQ(out[0]->tile_size, k.tile_size);
            EXPECT_NE(out[0]->tile(PanoramaImage::PZ)->color, nullptr);
            // Scan axes, origin at the scan position minus the cluster centre.
            double mean = 0;
            for (double x : k.positions) mean += x;
            // Five positions average 0.02 and give 5 - 0.02 = 4.98; six average 0.025 and give
            // 4.975.
            mean /= double(k.positions.size());
            EXPECT_NEAR(out[0]->view_matrix()(0, 3), 5 - mean, 1e-12);
        } else {
            EXPECT_TRUE(log.contains("Cannot stitch a panorama wih an individual pinhole image, skipping."));
        }
    }
}

TEST_F(PanoramaFileTest, Failures)
{
    // The image belongs to the second scan, so index 1 has a panorama while index 5 does not exist
    // at all.
    write_e57(path("f.e57"), {str("guid", "scan"), str("guid", "other")}, {spherical_image("other", 2 * M_PI / 16)},
              {halves()});
    std::vector<std::shared_ptr<PanoramaImage>> out;
    {
        // A scan index beyond the file's scans.
        LogCapture log;
        EXPECT_FALSE(panoramas(path("f.e57"), 5, out, 16));
        EXPECT_TRUE(log.contains("Unable to stitch panorama image. scanguid not found: " + path("f.e57")));
        EXPECT_TRUE(out.empty());
    }
    EXPECT_TRUE(panoramas(path("f.e57"), 1, out, 16));
    EXPECT_EQ(out.size(), 1u);

    // A scan without images of its guid.
    write_e57(path("g.e57"), {str("guid", "lonely"), str("guid", "other")}, {spherical_image("other", 2 * M_PI / 16)},
              {halves()});
    // Two null entries are put in first, so the empty list afterwards proves that the failing call
    // clears what the caller passed.
    out.assign(2, nullptr);
    EXPECT_FALSE(panoramas(path("g.e57"), 0, out, 16));
    EXPECT_TRUE(out.empty());

    // An image of the scan that cannot be decoded fails the whole call.
    write_e57(path("h.e57"), {str("guid", "scan")}, {spherical_image("scan", 2 * M_PI / 16)}, {Bytes{1, 2, 3}});
    // The three bytes are no picture. The grid fields are valid here, so the image gets as far as
    // decoding and fails there.
    EXPECT_FALSE(panoramas(path("h.e57"), 0, out, 16));

    // An image without a usable grid is skipped.
    write_e57(path("k.e57"), {str("guid", "scan")},
              {str("associatedData3DGuid", "scan") + "<sphericalRepresentation type=\"Structure\">" + fl("pixelWidth", 1) +
               fl("pixelHeight", 1) + in("imageWidth", 0) + in("imageHeight", 8) + "<pngImage {blob0}/></sphericalRepresentation>"},
              {halves()});
    LogCapture log;
    // Width 0 leaves no grid to map, and unlike the undecodable picture this does not fail the
    // call: it returns true with an empty list.
    EXPECT_TRUE(panoramas(path("k.e57"), 0, out, 16));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.contains("has no valid image or pixel size; skipped"));
}

TEST_F(PanoramaFileTest, ThirdPartySphericalImage)
{
    // The spherical PNG of this file (100 x 100) belongs to its only scan.
    std::vector<std::shared_ptr<PanoramaImage>> out;
    ASSERT_TRUE(panoramas(kPanoramaData + "/e57/tiny_pc_and_images.e57", 0, out, 2048));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->tile_size, 32);  // 100 / 4 = 25 lies above 1.5 x 16
    for (int s = 0; s < 6; ++s) {
        ASSERT_NE(out[0]->tile(s)->color, nullptr);
        EXPECT_EQ(out[0]->tile(s)->color->width(), 32);
    }

    // The cube map goes through a ".pano" set and comes back unchanged.
    const PanoramaImage& cube = *out[0];
    const QString file = m_dir.filePath("tiny.pano");
    // Keeps whatever save and load print out of the test output; the text itself is not checked.
    testing::internal::CaptureStdout();
    // PNG is lossless, which is what allows the exact comparison of the pixel data further down.
    ASSERT_TRUE(cube.save(file, "png"));
    PanoramaImage reloaded;
    ASSERT_TRUE(reloaded.load(file));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reloaded.tile_size, cube.tile_size);
    EXPECT_EQ(reloaded.tile_margin, cube.tile_margin);
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(reloaded.view_matrix()[k], cube.view_matrix()[k], 1e-12) << k;
    // This folder lies outside the temporary directory, so the six sides remain for viewing after
    // the test.
    const QString review = QStringLiteral(XOL_TEST_OUTPUT_DIR "/panorama");
    ASSERT_TRUE(QDir().mkpath(review));
    // Collects the distinct colours of all sides, packed as 0xRRGGBB: (1, 2, 3) becomes 0x010203.
    // Without it, a cube filled with one colour would pass every comparison.
    std::set<std::uint32_t> colours;
    for (int s = 0; s < 6; ++s) {
        const ColorImage& a = *cube.tile(s)->color;
        ASSERT_NE(reloaded.tile(s)->color, nullptr);
        const ColorImage& b = *reloaded.tile(s)->color;
        ASSERT_EQ(b.width(), a.width());
        ASSERT_EQ(b.height(), a.height());
        EXPECT_TRUE(a.data8() == b.data8()) << s;
        for (const Vec3uc& c : a.data8())
            colours.insert(std::uint32_t(c[0]) << 16 | std::uint32_t(c[1]) << 8 | c[2]);
        // Writes the reloaded side, which has just been compared with the stitched one, so the
        // picture shows what came through the file.
        EXPECT_TRUE(b.save(review + "/tiny_pc_and_images_" + PanoramaImage::side_name(s) + ".png"));
    }
    // The picture is not one flat colour.
    EXPECT_GT(colours.size(), 1u);
}

}  // namespace

// E57 images: the records of the third-party files, cameras and poses, and the failure paths
// on small assembled files.

#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/tests/E57ImageTestFile.h"
#include "PointCloud/IO/tests/IOTestSupport.h"
#include "Utils/Logger.h"
#include "Utils/tests/StreamCapture.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Xol;
using namespace e57imagetest;

// Reads image entries through E57Reader and compares records, log text and standard output with
// fixed expectations. The input is a third-party file from the test data directory or one built on
// the spot: XML fragments go through write_e57, which fills in the blob attributes, and the result
// is opened like any other file. get_image_properties yields name, camera and pose, while
// get_image yields the decoded picture as well. Failures show up as a log message or as exception
// text on standard output, and a capture has to start before the call it observes.
const std::string kImageData = XOL_TESTDATA_DIR;

using iotest::LogCapture;

// Runs f with standard output captured; returns what it wrote.
template <typename F>
std::string stdout_of(F&& f)
{
    // GoogleTest allows one stdout capture at a time, so f must not call stdout_of itself. An
    // EXPECT that fails inside f still fails the test, but its text lands in the returned string.
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

void expect_matrix(const std::array<double, 9>& m, const std::array<double, 9>& e, const char* what)
{
    // The tolerance is absolute. Near 2795, the largest focal value but one checked here,
    // neighbouring doubles lie about 4.5e-13 apart, so 1e-12 leaves room for only a couple of
    // rounding steps.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], e[i], 1e-12) << what << " value " << i;
}

// These give a focal length of 0.004 / 0.00001 = 400 pixels on both axes, which the intrinsics
// checks expect. The string holds bare child elements; the surrounding representation element is
// added where it is used.
const std::string kPinholeFields = fl("focalLength", 0.004) + fl("principalPointX", 1000) + fl("principalPointY", 750) +
                                   fl("pixelWidth", 0.00001) + fl("pixelHeight", 0.00001) + in("imageWidth", 8) +
                                   in("imageHeight", 6);
// Eight columns of 2 * pi / 8 span the full circle and four rows of pi / 4 span pi, so the grid
// covers a whole sphere.
const std::string kSphericalFields =
    fl("pixelWidth", 2 * M_PI / 8) + fl("pixelHeight", M_PI / 4) + in("imageWidth", 8) + in("imageHeight", 4);

// ---------------------------------------------------------------------------------------
// Third-party files

TEST(E57ImageTest, TinyFileWithImages)
{
    E57Reader r;
    ASSERT_TRUE(r.open(kImageData + "/e57/tiny_pc_and_images.e57"));
    EXPECT_EQ(r.n_images(), 4u);
    ImageScanGuidMap map;
    r.get_image_scan_guids(map);
    // The size is checked before the lookups, because operator[] adds an entry for a key that is
    // not there and would hide a missing one.
    ASSERT_EQ(map.size(), 2u);
    // Images that name no scan are collected under the null string; the others are listed under
    // the guid of their scan.
    EXPECT_EQ(map[QString()], (std::vector<std::int32_t>{0, 2, 3}));
    EXPECT_EQ(map[QStringLiteral("{981692D2-FE8E-4D17-3B15-D433E846C7DA}")], (std::vector<std::int32_t>{1}));
    E57ScanHeader header;
    ASSERT_TRUE(r.get_scan_metadata(0, header));
    // The guid of scan 0 equals the key that lists image 1, which is how a caller gets from an
    // image to its scan.
    EXPECT_EQ(header.guid, QStringLiteral("{981692D2-FE8E-4D17-3B15-D433E846C7DA}"));

    E57Image spherical;
    ASSERT_TRUE(r.get_image(1, spherical));
    EXPECT_EQ(spherical.name, QStringLiteral("spherical"));
    EXPECT_EQ(spherical.index, 1);
    EXPECT_EQ(spherical.projection, E57ImageProjection::Spherical);
    EXPECT_EQ(spherical.imageSize, (std::array<std::int32_t, 2>{100, 100}));
    EXPECT_EQ(spherical.image.size(), QSize(100, 100));

    // The pinhole entry's blob holds only zero bytes: its camera reads, its picture does not.
    E57Image pinhole;
    ASSERT_TRUE(r.get_image_properties(2, pinhole));
    EXPECT_EQ(pinhole.name, QStringLiteral("pinhole"));
    EXPECT_EQ(pinhole.projection, E57ImageProjection::Pinhole);
    // The nine values run column by column: focal length over pixel width at 0, focal length over
    // pixel height at 4, and the principal point (23, 42) at 6 and 7.
    expect_matrix(pinhole.intrinsics, {123 / 0.044, 0, 0, 0, 123 / 0.033, 0, 23, 42, 1}, "intrinsics");
    {
        LogCapture log;
        EXPECT_FALSE(r.get_image(2, pinhole));
        EXPECT_TRUE(log.contains("Error converting image data: " + kImageData + "/e57/tiny_pc_and_images.e57"));
    }

    // Visual-reference and cylindrical images have no representation this reader takes.
    for (int index : {0, 3}) {
        // The capture lives inside the loop, so each index has to produce the message itself.
        LogCapture log;
        E57Image image;
        EXPECT_FALSE(r.get_image_properties(index, image));
        EXPECT_TRUE(log.contains("No image representation found: " + kImageData + "/e57/tiny_pc_and_images.e57"));
    }
}

// Poses against values that come from outside our writer: the third-party file's image pose
// (w 0.5, x 1: a turn of 126.87 degrees about +x once normalised) and a scan pose written by
// hand (90 degrees about +z). A transposed rotation, a swapped quaternion order or a flipped
// sign moves the axes checked here.
TEST(E57ImageTest, PosesFollowTheFilesQuaternions)
{
    const auto near = [](const Vec3d& a, const Vec3d& b) { return (a - b).norm() < 1e-9; };
    {
        E57Reader r;
        ASSERT_TRUE(r.open(kImageData + "/e57/tiny_pc_and_images.e57"));
        E57Image spherical;
        ASSERT_TRUE(r.get_image_properties(1, spherical));
        // The 16 values are column-major with the translation at 12 to 14, which is why to_camera
        // steps through the rows with a stride of 4.
        const std::array<double, 16> m = spherical.world_to_camera();
        const auto to_camera = [&m](const Vec3d& p) {
            return Vec3d(m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                         m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
        };
        // This is the camera's position in file coordinates. A world-to-camera transform has to
        // take it to the origin, and adding a direction to it then tests one axis at a time.
        const Vec3d position(1, 2, 3);
        EXPECT_TRUE(near(to_camera(position), Vec3d(0, 0, 0))) << "camera position";
        EXPECT_TRUE(near(to_camera(position + Vec3d(1, 0, 0)), Vec3d(1, 0, 0))) << "camera x axis";
        // Normalising (0.5, 1) gives w^2 = 0.2 and x^2 = 0.8, so the cosine is 0.2 - 0.8 = -0.6
        // and the sine 2wx = 0.8. The camera's y axis is therefore (0, -0.6, 0.8) in the file, and
        // its z axis (0, -0.8, -0.6).
        EXPECT_TRUE(near(to_camera(position + Vec3d(0, -0.6, 0.8)), Vec3d(0, 1, 0))) << "camera y axis";
        EXPECT_TRUE(near(to_camera(position + Vec3d(0, -0.8, -0.6)), Vec3d(0, 0, 1))) << "camera z axis";
    }
    {
        // Declared before the reader, so the reader is destroyed first and the directory is
        // removed afterwards.
        QTemporaryDir dir;
        const std::string file = dir.path().toStdString() + "/turned.e57";
        const double h = std::sqrt(0.5);
        // With w = z = sqrt(0.5) the half angle is 45 degrees, hence a quarter turn about z. The
        // rotation comes before the translation: (1, 0, 0) becomes (0, 1, 0) and then (10, 21,
        // 30).
        write_e57(file, {str("guid", "scan") + pose(rotation(h, 0, 0, h), translation(10, 20, 30))}, {}, {}, false);
        E57Reader r;
        ASSERT_TRUE(r.open(file));
        E57ScanHeader header;
        ASSERT_TRUE(r.get_scan_metadata(0, header));
        EXPECT_TRUE(near(header.pose.transform_point(Vec3d(0, 0, 0)), Vec3d(10, 20, 30)));
        EXPECT_TRUE(near(header.pose.transform_point(Vec3d(1, 0, 0)), Vec3d(10, 21, 30))) << "x turns into +y";
        EXPECT_TRUE(near(header.pose.transform_point(Vec3d(0, 1, 0)), Vec3d(9, 20, 30))) << "y turns into -x";
        EXPECT_TRUE(near(header.pose.transform_point(Vec3d(0, 0, 1)), Vec3d(10, 20, 31))) << "z stays";
    }
}

TEST(E57ImageTest, PumpFileAndDistortionExtension)
{
    E57Reader r;
    ASSERT_TRUE(r.open(kImageData + "/e57/pumpAVisualReferenceImage.e57"));
    EXPECT_EQ(r.n_images(), 1u);
    E57Image image;
    LogCapture log;
    EXPECT_FALSE(r.get_image(0, image));
    EXPECT_TRUE(log.contains("No image representation found: "));
    // The name is filled in even though the call fails for lack of a usable representation, so a
    // false result does not mean an untouched record.
    EXPECT_EQ(image.name, QStringLiteral("pumpVisual"));

    // Three 1 x 1 pinhole JPEGs with elements of an unknown extension beside them; their
    // pixel sizes are 0, so no intrinsics can be formed (and nothing divides by zero).
    ASSERT_TRUE(r.open(kImageData + "/e57/PinholeImageWithDistortionParameters.e57"));
    ASSERT_EQ(r.n_images(), 3u);
    for (int i = 0; i < 3; ++i) {
        E57Image p;
        // Only one stderr capture can be active, so it is collected again within the same pass of
        // the loop.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(r.get_image(i, p)) << i;
        EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Pinhole camera without a valid pixel size: 0 x 0"),
                  std::string::npos);
        EXPECT_EQ(p.projection, E57ImageProjection::Pinhole);
        EXPECT_EQ(p.image.size(), QSize(1, 1));
        // A camera without usable pixel sizes does not fail get_image: the picture is delivered,
        // the intrinsics stay at identity, and callers have to ask has_valid_pinhole_camera before
        // they project with it.
        EXPECT_FALSE(p.has_valid_pinhole_camera());
        expect_matrix(p.intrinsics, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "intrinsics");
    }
}

TEST(E57ImageTest, ReaderWithoutFileAndEmptyImageList)
{
    E57Reader r;
    {
        LogCapture log;
        // Without an open file the queries return 0 or false, so a caller has only the log to tell
        // this state from a file without images.
        EXPECT_EQ(r.n_images(), 0u);
        E57Image image;
        EXPECT_FALSE(r.get_image(0, image));
        QString guid;
        EXPECT_FALSE(r.get_image_associatedData3DGuid(0, guid));
        EXPECT_TRUE(log.contains("E57Reader: No file open"));
    }
    // empty.e57 has an empty "/images2D".
    ASSERT_TRUE(r.open(kImageData + "/e57/empty.e57"));
    LogCapture log;
    EXPECT_EQ(r.n_images(), 0u);
    E57Image image;
    EXPECT_FALSE(r.get_image_properties(0, image));
    // With an empty list, index 0 is simply out of range. A file that lacks the list altogether
    // ends in the exception text instead, as FileWithoutImages2D checks.
    EXPECT_TRUE(log.contains("File doesn't contain valid informations: " + kImageData + "/e57/empty.e57"));
}

// ---------------------------------------------------------------------------------------
// Records

TEST(E57ImageTest, CameraModels)
{
    E57Image p;
    // The arguments are focal length, principal point, image size and pixel size. 0.004 / 0.00001
    // gives the 400 on the diagonal, while the principal point is already in pixels and is taken
    // over unchanged.
    p.set_pinhole_camera(0.004, {1000, 750}, {2000, 1500}, {0.00001, 0.00001});
    EXPECT_EQ(p.projection, E57ImageProjection::Pinhole);
    expect_matrix(p.intrinsics, {400, 0, 0, 0, 400, 0, 1000, 750, 1}, "pinhole intrinsics");
    EXPECT_EQ(p.imageSize, (std::array<std::int32_t, 2>{2000, 1500}));

    E57Image s;
    // A leftover value from an earlier camera: set_spherical_camera has to put the intrinsics back
    // to identity, or a reused record would carry a pinhole focal length.
    s.intrinsics[0] = 5;
    s.set_spherical_camera({8192, 4096}, {0.001, 0.002});
    EXPECT_EQ(s.projection, E57ImageProjection::Spherical);
    expect_matrix(s.intrinsics, {1, 0, 0, 0, 1, 0, 0, 0, 1}, "spherical intrinsics");
    EXPECT_EQ(s.pixelSize, (std::array<double, 2>{0.001, 0.002}));

    // Sizes and index of -1 mark fields that were not set. Entries without a name in the file keep
    // the default "Picture", which EntriesAndFailures relies on.
    const E57Image d;
    EXPECT_EQ(d.name, QStringLiteral("Picture"));
    EXPECT_EQ(d.index, -1);
    EXPECT_EQ(d.imageSize, (std::array<std::int32_t, 2>{-1, -1}));
    EXPECT_EQ(d.pixelSize, (std::array<double, 2>{-1.0, -1.0}));
    EXPECT_TRUE(d.image.isNull());
}

TEST(E57ImageTest, ExtrinsicsFromPose)
{
    struct Case
    {
        const char* name;
        E57ImageProjection projection;
        // Quaternion in the order w, x, y, z. Together with t it places the camera in the file,
        // whereas rotation and translation below are the expected inverse, from file to camera.
        std::array<double, 4> q;
        std::array<double, 3> t;
        // Column by column: in the turned case the first three values (0, -1, 0) are where the
        // file's x axis ends up.
        std::array<double, 9> rotation;
        std::array<double, 3> translation;
        const char* message;
    };
    const double h = std::sqrt(0.5);
    // The expected translation is -R^T * t, so t = (1, 2, 3) without rotation gives (-1, -2, -3).
    // Pinhole cameras get a further half turn about x, which flips y and z: (-1, 2, 3) and the
    // diagonal 1, -1, -1. An unknown model gets the same result as a spherical one, plus an error
    // message.
    const Case cases[] = {
        {"spherical, identity", E57ImageProjection::Spherical, {1, 0, 0, 0}, {1, 2, 3}, {1, 0, 0, 0, 1, 0, 0, 0, 1},
         {-1, -2, -3}, ""},
        {"pinhole, identity", E57ImageProjection::Pinhole, {1, 0, 0, 0}, {1, 2, 3}, {1, 0, 0, 0, -1, 0, 0, 0, -1},
         {-1, 2, 3}, ""},
        // 90 degrees about z: camera x is file y; the inverse maps file y to camera x.
        {"spherical, turned", E57ImageProjection::Spherical, {h, 0, 0, h}, {0, 0, 0}, {0, -1, 0, 1, 0, 0, 0, 0, 1},
         {0, 0, 0}, ""},
        // A quaternion of length 2 describes the same rotation.
        {"non-unit quaternion", E57ImageProjection::Spherical, {2, 0, 0, 0}, {1, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1},
         {-1, 0, 0}, ""},
        {"unknown model", E57ImageProjection::Unknown, {1, 0, 0, 0}, {1, 2, 3}, {1, 0, 0, 0, 1, 0, 0, 0, 1},
         {-1, -2, -3}, "ERROR: Unknown camera model to set the extrinsic parameter\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        E57Image image;
        // The projection has to be set before the call, since it decides whether y and z are
        // flipped.
        image.projection = k.projection;
        testing::internal::CaptureStderr();
        E57Support::set_camera_extrinsics(image, k.q, k.t);
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        if (*k.message) EXPECT_NE(err.find(k.message), std::string::npos);
        else EXPECT_EQ(err.find("ERROR"), std::string::npos);
        expect_matrix(image.rotation, k.rotation, "rotation");
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(image.translation[i], k.translation[i], 1e-12);
    }
}

TEST(E57ImageTest, LoadImageData)
{
    // This QImage constructor leaves the pixels uninitialised, so tests built on such pictures can
    // compare sizes but not colours.
    const Bytes png = encode(QImage(3, 2, QImage::Format_RGB32), "PNG");
    E57Image image;
    testing::internal::CaptureStderr();
    // The format name is matched with its case: "jpg" is refused by name, while "PNG" and "JPG"
    // below are taken.
    EXPECT_FALSE(image.load_image_data(png, QStringLiteral("jpg")));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unknown image format: jpg\n");
    EXPECT_TRUE(image.image.isNull());

    // The process-wide allocation limit is restored whatever the result.
    const int before = QImageReader::allocationLimit();
    // Stands for a limit chosen by the caller. Restoring some built-in default instead of the
    // value found on entry would fail the checks for 77.
    QImageReader::setAllocationLimit(77);
    EXPECT_TRUE(image.load_image_data(png, QStringLiteral("PNG")));
    EXPECT_EQ(image.image.size(), QSize(3, 2));
    EXPECT_EQ(QImageReader::allocationLimit(), 77);
    // Three bytes are no JPEG, so this takes the failing way out of the decoder, where the limit
    // must come back too.
    EXPECT_FALSE(image.load_image_data(Bytes{1, 2, 3}, QStringLiteral("JPG")));
    EXPECT_EQ(QImageReader::allocationLimit(), 77);
    // The limit belongs to the whole process, so later tests would otherwise run with 77.
    QImageReader::setAllocationLimit(before);
}

TEST(E57ImageTest, LoadImageDataOnSeveralThreads)
{
    // Decodes on several threads share the process-wide limit: none may restore it while
    // another still decodes, and the last one leaves the caller's limit in place.
    const Bytes png = encode(QImage(3, 2, QImage::Format_RGB32), "PNG");
    const int before = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(77);
    std::atomic<int> decoded{0};
    std::vector<std::thread> threads;
    // Eight threads with 300 decodes each make overlaps likely. The workers only count successes,
    // and the checks run on the main thread.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < 300; ++k) {
                E57Image image;
                if (image.load_image_data(png, QStringLiteral("PNG")) && image.image.size() == QSize(3, 2)) ++decoded;
            }
        });
    // All threads must be joined before the count and the limit are read, since until then a
    // decode may still be holding the limit at its own value.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(decoded.load(), 8 * 300);
    EXPECT_EQ(QImageReader::allocationLimit(), 77);
    QImageReader::setAllocationLimit(before);
}

// ---------------------------------------------------------------------------------------
// Assembled files

class E57ImageFileTest : public testing::Test
{
protected:
    std::string path(const char* name) const { return m_dir.path().toStdString() + "/" + name; }
    // GoogleTest builds a new fixture for each test, so every test writes into a directory of its
    // own that is removed with the fixture.
    QTemporaryDir m_dir;
};

TEST_F(E57ImageFileTest, EntriesAndFailures)
{
    const Bytes png = encode(QImage(8, 6, QImage::Format_RGB32), "PNG");
    // pin and sph leave their element open, so that each entry can add its own blob element, or
    // none, before the closing tag.
    const std::string pin = "<pinholeRepresentation type=\"Structure\">" + kPinholeFields;
    const std::string sph = "<sphericalRepresentation type=\"Structure\">" + kSphericalFields;
    // The position in this list is the image index used in all checks below, so new entries belong
    // at the end, and the out-of-range index 8 then moves along.
    const std::vector<std::string> images = {
        // 0: both representations, full pose, strings
        str("name", "both") + str("description", "d") + str("sensorVendor", "v") + str("associatedData3DGuid", "scan-a") +
            pin + "<pngImage {blob0}/></pinholeRepresentation>" + sph + "<pngImage {blob0}/></sphericalRepresentation>" +
            pose(rotation(1, 0, 0, 0), translation(1, 2, 3)),
        // 1: spherical without pose, without name
        str("associatedData3DGuid", "scan-a") + sph + "<pngImage {blob0}/></sphericalRepresentation>",
        // 2: pose without rotation
        sph + "<pngImage {blob0}/></sphericalRepresentation>" + pose("", translation(1, 2, 3)),
        // 3: no blob
        sph + "</sphericalRepresentation>",
        // 4: undecodable blob
        sph + "<jpegImage {blob1}/></sphericalRepresentation>",
        // 5: pixel width 0
        "<sphericalRepresentation type=\"Structure\">" + fl("pixelWidth", 0) + fl("pixelHeight", 0.1) +
            in("imageWidth", 8) + in("imageHeight", 4) + "<pngImage {blob0}/></sphericalRepresentation>",
        // 6: image width 0
        "<pinholeRepresentation type=\"Structure\">" + fl("focalLength", 1) + fl("principalPointX", 1) +
            fl("principalPointY", 1) + fl("pixelWidth", 1) + fl("pixelHeight", 1) + in("imageWidth", 0) +
            in("imageHeight", 4) + "<pngImage {blob0}/></pinholeRepresentation>",
        // 7: a pinhole child of another kind
        "<pinholeRepresentation type=\"Structure\">" + in("focalLength", 1) + "</pinholeRepresentation>",
    };
    // Blob 0 is a valid 8 x 6 PNG and blob 1 is four bytes that no decoder accepts.
    write_e57(path("a.e57"), {str("guid", "scan-a")}, images, {png, Bytes{1, 2, 3, 4}});
    E57Reader r;
    ASSERT_TRUE(r.open(path("a.e57")));
    ASSERT_EQ(r.n_images(), 8u);

    ImageScanGuidMap map;
    r.get_image_scan_guids(map);
    EXPECT_EQ(map[QStringLiteral("scan-a")], (std::vector<std::int32_t>{0, 1}));
    // The map also lists entries that cannot be read, such as 7: it depends on the scan guid
    // alone, not on a usable representation.
    EXPECT_EQ(map[QString()], (std::vector<std::int32_t>{2, 3, 4, 5, 6, 7}));

    E57Image both;
    ASSERT_TRUE(r.get_image(0, both));
    // When an entry holds both representations, the pinhole one wins.
    EXPECT_EQ(both.projection, E57ImageProjection::Pinhole);
    EXPECT_EQ(both.name, QStringLiteral("both"));
    EXPECT_EQ(both.description, QStringLiteral("d"));
    EXPECT_EQ(both.sensorVendor, QStringLiteral("v"));
    expect_matrix(both.intrinsics, {400, 0, 0, 0, 400, 0, 1000, 750, 1}, "intrinsics");
    expect_matrix(both.rotation, {1, 0, 0, 0, -1, 0, 0, 0, -1}, "rotation");
    // Exact comparison works because the identity rotation leaves nothing but sign changes.
    EXPECT_EQ(both.translation, (std::array<double, 3>{-1, 2, 3}));
    EXPECT_EQ(both.image.size(), QSize(8, 6));

    // Without a pose the extrinsics are reset, whatever the record held.
    E57Image plain;
    plain.translation = {5, 5, 5};
    ASSERT_TRUE(r.get_image_properties(1, plain));
    EXPECT_EQ(plain.name, QStringLiteral("Picture"));
    EXPECT_EQ(plain.projection, E57ImageProjection::Spherical);
    EXPECT_EQ(plain.translation, (std::array<double, 3>{0, 0, 0}));
    // get_image_properties does not decode; the picture stays null until get_image is called.
    EXPECT_TRUE(plain.image.isNull());

    // Pixel width 0 or image width 0: the records read (nothing divides by zero).
    for (int index : {5, 6}) {
        E57Image image;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(r.get_image(index, image)) << index;
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        // The picture keeps its own 8 x 6 size although entries 5 and 6 declare other dimensions:
        // the declared size is not forced on the decoded one.
        EXPECT_EQ(image.image.size(), QSize(8, 6));
    }
    E57Image zero_width;
    ASSERT_TRUE(r.get_image_properties(6, zero_width));
    // The two checks are independent. A width of 0 spoils the grid, while focal length 1 and pixel
    // size 1 x 1 still make a valid camera.
    EXPECT_FALSE(zero_width.has_valid_grid());
    EXPECT_TRUE(zero_width.has_valid_pinhole_camera());

    struct Failure
    {
        int index;
        bool properties_ok;  // get_image_properties succeeds
        const char* log;     // expected log text of get_image ("" = exception path)
    };
    // Entries 3 and 4 lack only a readable picture, so their properties succeed. Entry 2 (no
    // rotation) and entry 7 (integer focal length) already throw while the properties are read. -1
    // and 8 lie just outside the eight entries.
    const Failure failures[] = {
        {2, false, ""},
        {3, true, "No image found (jpg|png): "},
        {4, true, "Error converting image data: "},
        {7, false, ""},
        {-1, false, "File doesn't contain valid informations: "},
        {8, false, "File doesn't contain valid informations: "},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.index);
        E57Image image;
        std::string out = stdout_of([&] { EXPECT_EQ(r.get_image_properties(f.index, image), f.properties_ok); });
        // Created after the properties call, so the text found in it stems from get_image.
        LogCapture log;
        out = stdout_of([&] { EXPECT_FALSE(r.get_image(f.index, image)); });
        if (*f.log) EXPECT_TRUE(log.contains(f.log + path("a.e57")));
        else EXPECT_NE(out.find("Error during reading file: " + path("a.e57") + " what: "), std::string::npos);
    }
}

TEST_F(E57ImageFileTest, FileWithoutImages2D)
{
    write_e57(path("n.e57"), {str("guid", "s")}, {}, {}, false);
    E57Reader r;
    ASSERT_TRUE(r.open(path("n.e57")));
    LogCapture log;
    std::string out = stdout_of([&] { EXPECT_EQ(r.n_images(), 0u); });
    EXPECT_NE(out.find("**** Got an e57 exception"), std::string::npos);
    EXPECT_TRUE(log.contains("Error during reading file: " + path("n.e57") + " what: "));
    ImageScanGuidMap map;
    // A stale entry: get_image_scan_guids has to empty the map even when the image list cannot be
    // read.
    map[QStringLiteral("old")] = {7};
    stdout_of([&] { r.get_image_scan_guids(map); });
    EXPECT_TRUE(map.empty());
    QString guid;
    EXPECT_FALSE(r.get_image_associatedData3DGuid(0, guid));
    EXPECT_TRUE(log.contains("File doesn't contain 2D images: " + path("n.e57")));
    E57Image image;
    out = stdout_of([&] { EXPECT_FALSE(r.get_image_properties(0, image)); });
    EXPECT_NE(out.find("Error during reading file: " + path("n.e57") + " what: "), std::string::npos);
}

// An APP1 segment (marker FF E1, big-endian length including itself) with the payload.
Bytes app1(const Bytes& payload)
{
    // The length counts its own two bytes but not the marker. The 32-byte EXIF payload below gives
    // 34, stored as 00 22. Two bytes hold at most 65535, so a payload may have up to 65533 bytes.
    const size_t n = payload.size() + 2;
    Bytes seg{0xFF, 0xE1, uint8_t(n >> 8), uint8_t(n)};
    seg.insert(seg.end(), payload.begin(), payload.end());
    return seg;
}

// A JPEG with an EXIF block (one "Make" entry) and/or an XMP packet after its start marker.
Bytes jpeg_with(bool exif, bool xmp)
{
    Bytes jpeg = encode(QImage(8, 4, QImage::Format_RGB32), "JPG");
    Bytes segments;
    if (exif) {
        // Offsets count from the TIFF header, not from the identifier, so the directory at 8
        // follows that header directly. "abc" with its terminator is exactly 4 bytes and therefore
        // sits in the entry itself instead of behind an offset.
        const Bytes payload{'E', 'x', 'i', 'f', 0, 0,                  // identifier
                            'I', 'I', 0x2A, 0, 8, 0, 0, 0,             // TIFF header, IFD at 8
                            1, 0,                                      // one entry
                            0x0F, 0x01, 2, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0,  // Make, ASCII, 4: "abc"
                            0, 0, 0, 0};                               // no next IFD
        const Bytes seg = app1(payload);
        segments.insert(segments.end(), seg.begin(), seg.end());
    }
    if (xmp) {
        // The zero byte ends the identifier and is part of the segment. It is appended as a char,
        // because a plain literal would be cut off at that point.
        const std::string text = std::string("http://ns.adobe.com/xap/1.0/") + '\0' +
                                 "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                                 "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                 "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                 "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                                 "<dc:format>image/jpeg</dc:format></rdf:Description></rdf:RDF></x:xmpmeta>"
                                 "<?xpacket end=\"w\"?>";
        const Bytes seg = app1(Bytes(text.begin(), text.end()));
        segments.insert(segments.end(), seg.begin(), seg.end());
    }
    // The first two bytes are the start marker, which has to stay in front; the new segments go
    // before everything the encoder wrote.
    jpeg.insert(jpeg.begin() + 2, segments.begin(), segments.end());
    return jpeg;
}

TEST_F(E57ImageFileTest, ExifFieldsOfSphericalJpeg)
{
    const std::string sph = "<sphericalRepresentation type=\"Structure\">" + kSphericalFields;
    write_e57(path("x.e57"), {str("guid", "s")},
              {sph + "<jpegImage {blob0}/></sphericalRepresentation>", sph + "<jpegImage {blob1}/></sphericalRepresentation>",
               sph + "<jpegImage {blob2}/></sphericalRepresentation>"},
              {jpeg_with(true, false), jpeg_with(false, true), jpeg_with(true, true)});
    E57Reader x;
    ASSERT_TRUE(x.open(path("x.e57")));
    // The number printed acts as a pair of bits: EXIF alone gives 1, XMP alone 2 and both 3. The
    // blobs are ordered so that it equals i + 1.
    for (int i = 0; i < 3; ++i) {
        E57Image image;
        EXPECT_EQ(stdout_of([&] { EXPECT_TRUE(x.get_image(i, image)); }), "Has exif fields: " + std::to_string(i + 1) + "\n");
        EXPECT_EQ(image.image.size(), QSize(8, 4));
    }

    const Bytes jpeg = encode(QImage(8, 4, QImage::Format_RGB32), "JPG");
    // Both entries refer to the same blob, which is possible because write_e57 replaces the token
    // in every image.
    write_e57(path("j.e57"), {str("guid", "s")},
              {"<sphericalRepresentation type=\"Structure\">" + kSphericalFields + "<jpegImage {blob0}/></sphericalRepresentation>",
               "<pinholeRepresentation type=\"Structure\">" + kPinholeFields + "<jpegImage {blob0}/></pinholeRepresentation>"},
              {jpeg});
    E57Reader r;
    ASSERT_TRUE(r.open(path("j.e57")));
    E57Image image;
    // Qt writes a plain JFIF file: no EXIF, no XMP.
    EXPECT_EQ(stdout_of([&] { EXPECT_TRUE(r.get_image(0, image)); }), "Has exif fields: 0\n");
    // The field report belongs to spherical images: the same JPEG read through a pinhole entry
    // prints nothing.
    EXPECT_EQ(stdout_of([&] { EXPECT_TRUE(r.get_image(1, image)); }), "");
}

}  // namespace

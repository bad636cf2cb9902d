// XYZReader and save_ascii: the third-party text point files, the line cases and the
// written text form.

#include "PointCloud/IO/tests/ASCIITestUtils.h"

#include "Geometry/Matrix4x4.h"
#include "PointCloud/IO/XYZIO.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Xol;
using namespace asciitest;

// Reads a text point file into c and swallows what the reader prints, so that the test output
// stays readable. The reading tests run it on third-party files, on lines written to a temporary
// file and on the output of save_ascii. A test that checks the printed text, such as MissingFile,
// has to call XYZReader::read directly.
bool read_xyz(const std::string& path, PointData& c)
{
    testing::internal::CaptureStdout();
    const bool ok = XYZReader::read(path.c_str(), &c, nullptr);
    testing::internal::GetCapturedStdout();
    return ok;
}

TEST(XYZIOTest, ThirdPartyFilesReadAsExpected)
{
    for (const char* name : {"pts/pdal_test.pts", "pts/pdal_autzen.pts", "pts/pdal_site_56_8.pts", "pts/pdal_bunny_8.pts",
                             "pts/pdal_gdal_data.xyz", "pts/pdal_crlf_test.txt", "pts/pdal_with_edgeofflightline.txt"}) {
        // Names the file in any failure message of this round, as the checks below do not mention
        // it.
        SCOPED_TRACE(name);
        const QJsonObject f = facts(name);
        // Without an entry for the file the expected count would silently become 0, since toInt
        // gives 0 for a missing value.
        ASSERT_FALSE(f.isEmpty());
        PointData c;
        ASSERT_TRUE(read_xyz(data_file(name), c));
        // Count lines and text headers give no point; every data line does (the bunny file's
        // count line says 8 but 9 points follow: all 9 are read).
        EXPECT_EQ(c.size(), static_cast<std::uint64_t>(f["points"].toInt()));
        Bounds b;
        for (const Vec3f& p : *c.points()) b.add(Vec3d(p[0], p[1], p[2]));
        const QJsonArray bounds = f["bounds"].toArray();
        // Points are kept as floats, so large coordinates are rounded: between 2^19 and 2^20
        // neighbouring floats are 0.0625 apart.
        expect_near(b.lo, vec3(bounds.at(0)), 0.07, "min");
        expect_near(b.hi, vec3(bounds.at(1)), 0.07, "max");
    }
}

TEST(XYZIOTest, PtsColoursFollowTheIntensity)
{
    PointData c;
    ASSERT_TRUE(read_xyz(data_file("pts/pdal_test.pts"), c));
    ASSERT_EQ(c.size(), 19u);
    expect_near(Vec3d((*c.points())[0][0], (*c.points())[0][1], (*c.points())[0][2]),
                Vec3d(3.980972, -2.006119, -0.010086), 1e-6, "first point");
    // The intensity stands between z and the colour; taking the three fields right after z would
    // put it into red.
    EXPECT_EQ((*c.rgb8())[0], Vec3uc(97, 59, 38));
}

TEST(XYZIOTest, LineCases)
{
    TempFiles tmp;
    // The number of fields decides how a line is read: six are x y z r g b, seven have an
    // intensity before the colour, and three or five give a white point. Lines with fewer than
    // three numbers give no point, so nine lines leave five points.
    const std::string path = tmp.write("lines.xyz",
                                       "X Y\n"                 // header of two words
                                       "X Y Z\n"               // header of three words
                                       "1 2 3 300 20 10\n"     // colour clamped
                                       "\n"                    // empty line
                                       "4,5,6\r\n"             // commas, CR LF
                                       "7 8\n"                 // too few fields
                                       "1e1 -2 +3 5 6\n"       // five fields: no colour
                                       "9 9 9 0.5 1 2 3\n"     // x y z intensity r g b
                                       "5 5 5");               // last line without feed
    PointData c;
    ASSERT_TRUE(read_xyz(path, c));
    // In file order and without gaps: the headers, the empty line and the short line take up no
    // index.
    const Vec3f p[] = {{1, 2, 3}, {4, 5, 6}, {10, -2, 3}, {9, 9, 9}, {5, 5, 5}};
    // The first red value 300 is clamped to 255; points without a colour of their own are white.
    const Vec3uc rgb[] = {{255, 20, 10}, {255, 255, 255}, {255, 255, 255}, {1, 2, 3}, {255, 255, 255}};
    ASSERT_EQ(c.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ((*c.points())[i], p[i]) << i;
        EXPECT_EQ((*c.rgb8())[i], rgb[i]) << i;
    }
}

TEST(XYZIOTest, MissingFile)
{
    PointData c;
    c.request_points();
    // Two points beforehand, to show that a failed open leaves the caller's cloud as it was.
    c.resize(2);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(XYZReader::read("/nonexistent/p.xyz", &c, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open file: /nonexistent/p.xyz\n");
    EXPECT_EQ(c.size(), 2u);
}

// ---------------------------------------------------------------------------------------
// save_ascii

PointData small_cloud()
{
    // Two points whose coordinates try the number format: a negative value, seven digits before
    // the point, a small fraction and a round 100000. There are no intensities or colours.
    PointData c;
    c.request_points();
    c.resize(2);
    (*c.points())[0] = Vec3f(1.5f, -2.0f, 1234567.0f);
    (*c.points())[1] = Vec3f(0.0001f, 100000.0f, 0.0f);
    return c;
}

TEST(XYZIOTest, SaveAsciiWritesCountCoordinatesAndOne)
{
    TempFiles tmp;
    const PointData c = small_cloud();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PointDataIO::save_ascii(c, tmp.path("a.pts").c_str(), nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File saved: " + tmp.path("a.pts") + "\n");
    // Float positions with the seven digits a float holds, fixed or scientific, whichever is
    // shorter: a coordinate in the millions keeps its units (six digits gave 1.23457e+06).
    EXPECT_EQ(tmp.read("a.pts"), "2\n1.5 -2 1234567 1\n0.0001 100000 0 1\n");
}

TEST(XYZIOTest, SaveAsciiIntensitiesColoursAndTransform)
{
    TempFiles tmp;
    // One kind of cloud: setup adds to a cloud of the two points (1, 2, 3) and (4, 5, 6), and
    // expected is the entire file text. The lambdas capture nothing, as they must convert to a
    // plain function pointer.
    struct Case
    {
        const char* name;
        void (*setup)(PointData&);
        const char* expected;
    };
    const Case cases[] = {
        {"intensities32 and rgb8",
         [](PointData& c) {
             // The handle is not used afterwards; the values are reached through the accessor of
             // the property.
             int h = -1;
             c.add_property<float>(h, "Intensities32");
             // Colours added after the resize start out white and the float intensities at 0,
             // which the untouched entries of the expected text show.
             c.request_colors();
             (*c.intensities32())[0] = 0.25f;
             (*c.rgb8())[1] = Vec3uc(1, 2, 3);
         },
         "2\n1 2 3 0.25 255 255 255\n4 5 6 0 1 2 3\n"},
        {"intensities8 and rgb16",
         [](PointData& c) {
             // Intensities are written as a fraction of 255: 51 gives 0.2, and the untouched
             // second one comes out as 1. The 16-bit colours are reduced to 8 bits: 65535 gives
             // 255, 32768 gives 128, 257 gives 1 and 128 gives 0.
             c.add_intensities8();
             int h = -1;
             c.add_property<Vec3us>(h, "RGB16");
             (*c.intensities8())[0] = 51;
             (*c.rgb16())[0] = Vec3us(65535, 32768, 0);
             (*c.rgb16())[1] = Vec3us(257, 0, 128);
         },
         "2\n1 2 3 0.2 255 128 0\n4 5 6 1 1 0 0\n"},
        {"double coordinates",
         [](PointData& c) {
             // Once there are double coordinates they are written in place of the floats. The new
             // array starts at zero and is not filled from the floats, so the second line reads 0
             // 0 0 and not 4 5 6.
             c.ensure_points_double();
             (*c.points_d())[0] = Vec3d(1000000.25, 2, 3);
         },
         "2\n1000000.25 2 3 1\n0 0 0 1\n"},
        {"geo-referenced doubles keep their millimetres",
         [](PointData& c) {
             // As a float the first coordinate would become 4320978.5, since floats of that size
             // are 0.5 apart.
             c.ensure_points_double();
             (*c.points_d())[0] = Vec3d(4320978.613, 289814.152, 170.58);
         },
         "2\n4320978.613 289814.152 170.58 1\n0 0 0 1\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PointData c;
        c.request_points();
        c.resize(2);
        (*c.points())[0] = Vec3f(1, 2, 3);
        (*c.points())[1] = Vec3f(4, 5, 6);
        // Runs after the resize, so the properties it adds must already have room for both points
        // when it writes to them.
        k.setup(c);
        testing::internal::CaptureStdout();
        // The cases share one file name, so this also needs save_ascii to replace the earlier
        // content instead of appending.
        ASSERT_TRUE(PointDataIO::save_ascii(c, tmp.path("b.pts").c_str(), nullptr));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(tmp.read("b.pts"), k.expected);
    }

    // The transform is applied as an affine map in double precision.
    PointData c;
    c.request_points();
    c.resize(1);
    (*c.points())[0] = Vec3f(1, 2, 3);
    // Starts as the identity: y and z come out unchanged below.
    Matrix4x4 m;
    m(0, 3) = 10.0;
    m(0, 1) = 1.0;  // x' = x + y + 10
    m(3, 0) = 5.0;  // the bottom row is not applied: no division
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PointDataIO::save_ascii(c, tmp.path("c.pts").c_str(), &m));
    testing::internal::GetCapturedStdout();
    // x' = 1 + 2 + 10 = 13. With the bottom row applied, w would be 5 * 1 + 1 = 6 and the
    // coordinates would be divided by it.
    EXPECT_EQ(tmp.read("c.pts"), "1\n13 2 3 1\n");
}

TEST(XYZIOTest, SaveAsciiFailures)
{
    // Has no point array at all, as request_points is not called; that is what the message is
    // about, not the size 0.
    PointData none;
    none.resize(0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PointDataIO::save_ascii(none, "/tmp/never.pts", nullptr));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Expecting buffer with cartesian coordinates\n");

    testing::internal::CaptureStderr();
    // This cloud has coordinates, so the call gets as far as opening the file, whose folder does
    // not exist. Both failures go to the log on standard error, while the reader reports on
    // standard output.
    EXPECT_FALSE(PointDataIO::save_ascii(small_cloud(), "/nonexistent/folder/a.pts", nullptr));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Could not save file: /nonexistent/folder/a.pts\n");
}

// Saved lines have the form x y z 1 r g b, which the reader takes as seven fields with an
// intensity. The count line gives no point, so three points come back.
TEST(XYZIOTest, SavedTextReadsBack)
{
    TempFiles tmp;
    PointData c;
    c.request_points();
    c.request_colors();
    c.resize(3);
    // Multiples of 1.25 and 0.5 are exact both as floats and in a few decimal digits, so the
    // comparison below can ask for equality. Point 2 is (2.5, -1, 7) with colour (20, 40, 60).
    for (int i = 0; i < 3; ++i) {
        (*c.points())[i] = Vec3f(i * 1.25f, -i * 0.5f, 7.0f);
        (*c.rgb8())[i] = Vec3uc(10 * i, 20 * i, 30 * i);
    }
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PointDataIO::save_ascii(c, tmp.path("r.pts").c_str(), nullptr));
    testing::internal::GetCapturedStdout();
    PointData back;
    ASSERT_TRUE(read_xyz(tmp.path("r.pts"), back));
    ASSERT_EQ(back.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*back.points())[i], (*c.points())[i]);
        EXPECT_EQ((*back.rgb8())[i], (*c.rgb8())[i]);
    }
}

}  // namespace

// PTXReader: the third-party PTX files, header errors and the point-line cases.

#include "PointCloud/IO/tests/ASCIITestUtils.h"

#include "Image/ProgressBase.h"
#include "PointCloud/IO/PTXIO.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Xol;
using namespace asciitest;

// Reads PTX scans through PTXReader and checks points, pose, properties and messages, both for
// third-party files and for small ones written by the tests. A cloud's points are relative to the
// pose in its "sop" property, so most position checks go through world(), which applies
// scan_pose() to a stored point. Points without a usable position stay in the cloud and are told
// apart by flagged(). Standard output is captured around the successful reads, while header errors
// are fetched from stderr and compared with the expected text.
Matrix4x4 scan_pose(const PointData& c)
{
    Matrix4x4 m;
    c.cloud_properties().get_matrix4d("sop", m);
    return m;
}

// A cloud without "sop" gets the identity matrix, so its stored points count as world positions
// already. The transform runs in double, but the rounding of the stored floats remains, which is
// why checks on large coordinates need a wide tolerance.
Vec3d world(const PointData& c, std::size_t i)
{
    const Vec3f& p = (*c.points())[i];
    return scan_pose(c).transform_point(Vec3d(p[0], p[1], p[2]));
}

std::int64_t int_prop(const PointData& c, const char* key)
{
    // Starting at -1 gives a lookup that writes nothing a result that no column or row count can
    // equal.
    std::int64_t v = -1;
    c.cloud_properties().get_int(key, v);
    return v;
}

// The entry is a set of bits, so only the invalid one is masked out and other flags do not affect
// the answer. The cloud must have filter bits.
bool flagged(const PointData& c, std::size_t i) { return ((*c.filter_bits())[i] & PointFilterInvalid) != 0; }

// Counts what the reader reports.
class RecordingProgress : public ProgressBase
{
public:
    // Both overrides record and then hand the call on to ProgressBase. Without that, current(),
    // which the progress test reads, would not follow the reader's steps.
    bool start(std::uint64_t total, std::uint64_t step, const std::string& caption) override
    {
        started_total = total;
        started_caption = caption;
        return ProgressBase::start(total, step, caption);
    }
    bool set_value(std::uint64_t v) override
    {
        values.push_back(v);
        return ProgressBase::set_value(v);
    }
    std::uint64_t started_total = 0;
    std::string started_caption;
    std::vector<std::uint64_t> values;
};

// Ten lines: columns, rows, position, three axes and the four rows of the matrix. Point lines can
// follow directly.
const char* kIdentityHeader = "2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";

// ---------------------------------------------------------------------------------------
// Third-party files

TEST(PTXIOTest, ThirdPartyFilesReadAsExpected)
{
    for (const char* name : {"ptx/pdal_1.2-with-color.ptx", "ptx/pdal_complex-transform.ptx",
                             "ptx/pdal_multiple-and-transform.ptx", "ptx/pdal_no-color.ptx"}) {
        SCOPED_TRACE(name);
        const QJsonObject f = facts(name);
        ASSERT_FALSE(f.isEmpty());
        PointData c;
        testing::internal::CaptureStdout();
        // The result is asserted only after the capture is closed, because a failed ASSERT returns
        // from the test at once and would leave stdout captured.
        const bool ok = PTXReader::read_scan(data_file(name).c_str(), &c, nullptr);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ok);
        EXPECT_EQ(c.size(), static_cast<std::uint64_t>(f["gridPointsTotal"].toInt()));
        Bounds b;
        // A point without a return is 0 0 0 in the file and would land on the scanner's position,
        // widening the box. Leaving out the flagged ones also makes b.count comparable with the
        // number of nonzero points.
        for (std::size_t i = 0; i < c.size(); ++i)
            if (!flagged(c, i)) b.add(world(c, i));
        EXPECT_EQ(b.count, static_cast<std::size_t>(f["nonZeroTotal"].toInt()));
        const QJsonArray bounds = f["bounds_transformed_nonzero"].toArray();
        // Single-precision coordinates of values near 1e6 carry about 0.06 of rounding.
        expect_near(b.lo, vec3(bounds.at(0)), 0.07, "min");
        expect_near(b.hi, vec3(bounds.at(1)), 0.07, "max");
        const QJsonArray scans = f["perScan"].toArray();
        // Columns and rows describe a single grid. A cloud joined from several scans has none, so
        // numRows must be missing there.
        if (scans.size() == 1) {
            EXPECT_EQ(int_prop(c, "numColumns"), scans.at(0)["columns"].toInt());
            EXPECT_EQ(int_prop(c, "numRows"), scans.at(0)["rows"].toInt());
        } else {
            EXPECT_FALSE(c.cloud_properties().contains("numRows"));
        }
    }
}

TEST(PTXIOTest, ThirdPartyPointValues)
{
    PointData c;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PTXReader::read_scan(data_file("ptx/pdal_1.2-with-color.ptx").c_str(), &c, nullptr));
    expect_near(world(c, 0), Vec3d(637012.24, 849028.31, 431.66), 0.07, "point 0");
    EXPECT_EQ((*c.rgb8())[0], Vec3uc(68, 77, 88));
    EXPECT_NEAR((*c.intensities32())[0], 0.034912f, 1e-7);
    // The name is the file's name without folder and last extension; the dot inside "1.2" does not
    // cut it short.
    std::string name;
    c.cloud_properties().get_string("name", name);
    EXPECT_EQ(name, "pdal_1.2-with-color");
    EXPECT_FALSE(c.cloud_properties().contains("sop"));

    // The last line of this file has no line feed; it is the 15th point.
    ASSERT_TRUE(PTXReader::read_scan(data_file("ptx/pdal_no-color.ptx").c_str(), &c, nullptr));
    // The cloud still held the previous file when this read began. A size of 15 shows that the new
    // points replace the old ones and are not appended.
    ASSERT_EQ(c.size(), 15u);
    expect_near(world(c, 14), Vec3d(635795.24, 849310.43, 426.61), 0.07, "point 14");
    EXPECT_EQ((*c.rgb8())[14], Vec3uc(255, 255, 255));

    ASSERT_TRUE(PTXReader::read_scan(data_file("ptx/pdal_complex-transform.ptx").c_str(), &c, nullptr));
    std::size_t first = 0;
    while (first < c.size() && flagged(c, first)) ++first;
    // The four points before this one are flagged, so the fifth is the first with a position to
    // compare.
    ASSERT_EQ(first, 4u);
    expect_near(world(c, first), Vec3d(-3.034408, -3.173781, -1.823750), 2e-6, "first valid point");
    EXPECT_EQ((*c.rgb8())[first], Vec3uc(33, 38, 24));
    // The pose's columns: axes from lines 4 to 6, position from line 3.
    const Matrix4x4 sop = scan_pose(c);
    // Entry (1, 0) is the x axis's second component and (0, 1) the y axis's first. They differ in
    // sign, so a transposed pose fails here.
    EXPECT_DOUBLE_EQ(sop(0, 3), -3.028748);
    EXPECT_DOUBLE_EQ(sop(1, 0), -0.003604);
    EXPECT_DOUBLE_EQ(sop(0, 1), 0.003613);
    testing::internal::GetCapturedStdout();
}

TEST(PTXIOTest, EveryScanOfAMultiScanFileIsRead)
{
    PointData c;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(PTXReader::read_scan(data_file("ptx/pdal_multiple-and-transform.ptx").c_str(), &c, nullptr));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    testing::internal::GetCapturedStdout();
    // 2 x 2 + 4 x 1 points; the second header is no point.
    ASSERT_EQ(c.size(), 8u);
    for (std::size_t i = 0; i < c.size(); ++i) EXPECT_FALSE(flagged(c, i)) << i;
    // Both scans carry the same four positions in world coordinates.
    for (std::size_t i = 0; i < 4; ++i) expect_near(world(c, i), world(c, i + 4), 0.07, "point " + std::to_string(i));
    expect_near(world(c, 4), Vec3d(637012.24, 849028.31, 431.66), 0.07, "second scan, point 0");
    // Intensities of both scans.
    EXPECT_NEAR((*c.intensities32())[1], 0.004395f, 1e-7);
    // The first scan takes indices 0 to 3, so index 5 is point 1 of the second scan and must have
    // the same intensity as index 1.
    EXPECT_NEAR((*c.intensities32())[5], 0.004395f, 1e-7);
}

// ---------------------------------------------------------------------------------------
// Headers

TEST(PTXIOTest, HeaderErrors)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* message;
    };
    // Three axis lines and four matrix rows. With columns, rows and position in front the header
    // has its full ten lines, so the cases using it fail on content and not on length.
    const std::string axes = "1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    const Case cases[] = {
        // Eight lines here plus the point line below: nine lines in all.
        {"nine lines", "2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n", "PTXIO: error parsing header (1)"},
        {"columns", "two\n2\n0 0 0\n" + axes, "PTXIO: error parsing header (2)"},
        {"negative columns", "-2\n2\n0 0 0\n" + axes, "PTXIO: error parsing header (2)"},
        {"rows", "2\n2.5\n0 0 0\n" + axes, "PTXIO: error parsing header (3)"},
        {"position with 4 numbers", "2\n2\n0 0 0 1\n" + axes, "PTXIO: error parsing header: invalid line"},
        {"axis with 2 numbers", "2\n2\n0 0 0\n1 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n",
         "PTXIO: error parsing header: invalid line"},
        {"axis entry", "2\n2\n0 0 0\n1 x 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n",
         "PTXIO: error parsing header: invalid entry"},
    };
    TempFiles tmp;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = tmp.write("bad.ptx", k.text + "1 2 3 0.5\n");
        // A failed read leaves the cloud as it was.
        PointData c;
        c.request_points();
        c.resize(3);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(PTXReader::read_scan(path.c_str(), &c, nullptr));
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_EQ(err, std::string(k.message) + "\n");
        EXPECT_EQ(c.size(), 3u);
        // read_headers must refuse the same file with the same message, so a change to the header
        // rules has to reach both functions.
        Matrix4x4 pose;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(PTXReader::read_headers(path.c_str(), pose));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), std::string(k.message) + "\n");
    }
}

TEST(PTXIOTest, ReadHeadersGivesTheFirstPose)
{
    Matrix4x4 pose;
    ASSERT_TRUE(PTXReader::read_headers(data_file("ptx/pdal_complex-transform.ptx").c_str(), pose));
    EXPECT_DOUBLE_EQ(pose(0, 3), -3.028748);
    EXPECT_DOUBLE_EQ(pose(1, 3), -3.819741);
    EXPECT_DOUBLE_EQ(pose(2, 3), -1.384333);
    EXPECT_DOUBLE_EQ(pose(2, 0), -0.005365);  // x axis, 3rd component
    EXPECT_DOUBLE_EQ(pose(0, 2), 0.005359);   // z axis, 1st component
    EXPECT_DOUBLE_EQ(pose(3, 3), 1.0);

    // A file that cannot be opened is reported on stdout, unlike the header errors, which go to
    // stderr. Both functions print the same text.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PTXReader::read_headers("/nonexistent/folder/a.ptx", pose));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open file: /nonexistent/folder/a.ptx\n");
    PointData c;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PTXReader::read_scan("/nonexistent/folder/a.ptx", &c, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open file: /nonexistent/folder/a.ptx\n");
}

// ---------------------------------------------------------------------------------------
// Point lines

TEST(PTXIOTest, PointLineCases)
{
    TempFiles tmp;
    // The header declares 2 x 2 = 4 points, yet eight lines follow and eight points are expected.
    // Even an empty or unreadable line takes up a point, which keeps point i tied to line i.
    const std::string path = tmp.write("lines.ptx", std::string(kIdentityHeader) +
                                                        "0 0 0 0.5\n"          // missing return
                                                        "1 2 3 0.25 10 20\n"   // 6 fields: no colour
                                                        "\n"                   // empty line
                                                        "4 5 6 0.75 300 -5 7\n"  // colour clamped
                                                        "7 8\n"                // too few fields
                                                        "a 1 1 0.1\n"          // unreadable x
                                                        "  +1e1\t2 \r 3 1 1 2 3\r\n"  // white space, CR
                                                        "9 9 9 0.1");          // last line without feed
    PointData c;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PTXReader::read_scan(path.c_str(), &c, nullptr));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(c.size(), 8u);
    struct Expect
    {
        bool flag;
        Vec3f p;
        float intensity;
        Vec3uc color;
    };
    // The empty line and "7 8" give the origin, intensity 0 and a flag. In "a 1 1 0.1" only the
    // unreadable x becomes 0; y, z and intensity are kept, but the point is flagged. The six-field
    // line stays white, while the seven-field one has 300 -5 7 clamped to (255, 0, 7). A carriage
    // return separates fields like a blank.
    const Expect e[] = {
        {true, {0, 0, 0}, 0.5f, {255, 255, 255}},  {false, {1, 2, 3}, 0.25f, {255, 255, 255}},
        {true, {0, 0, 0}, 0.0f, {255, 255, 255}},  {false, {4, 5, 6}, 0.75f, {255, 0, 7}},
        {true, {0, 0, 0}, 0.0f, {255, 255, 255}},  {true, {0, 1, 1}, 0.1f, {255, 255, 255}},
        {false, {10, 2, 3}, 1.0f, {1, 2, 3}},      {false, {9, 9, 9}, 0.1f, {255, 255, 255}},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(flagged(c, i), e[i].flag);
        EXPECT_EQ((*c.points())[i], e[i].p);
        EXPECT_FLOAT_EQ((*c.intensities32())[i], e[i].intensity);
        EXPECT_EQ((*c.rgb8())[i], e[i].color);
    }
}

TEST(PTXIOTest, LeftHandedFrameIsFixedKeepingWorldPositions)
{
    TempFiles tmp;
    // Axes x, y, -z: determinant -1; position (10, 20, 30).
    const std::string path = tmp.write("left.ptx", "1\n2\n10 20 30\n1 0 0\n0 1 0\n0 0 -1\n"
                                                   "1 0 0 0\n0 1 0 0\n0 0 -1 0\n10 20 30 1\n"
                                                   "1 2 3 0.5\n-4 5 -6 0.5\n");
    PointData c;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(PTXReader::read_scan(path.c_str(), &c, nullptr));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "WARNING sop not right hand sided: -1... fixing\n");
    testing::internal::GetCapturedStdout();
    const Matrix4x4 sop = scan_pose(c);
    // The fix negates the third axis and the z of the stored points, which cancels out in the
    // world. For point 0 the file's frame gives 30 + 3 * (-1) = 27 and the fixed one 30 + (-3) * 1
    // = 27.
    EXPECT_DOUBLE_EQ(sop(2, 2), 1.0);
    EXPECT_DOUBLE_EQ(PTXReader::handedness(sop), 1.0);
    EXPECT_EQ((*c.points())[0], Vec3f(1, 2, -3));
    EXPECT_EQ((*c.points())[1], Vec3f(-4, 5, 6));
    // The world positions are those of the left-handed frame applied to the file's points.
    expect_near(world(c, 0), Vec3d(11, 22, 27), 1e-12, "point 0");
    expect_near(world(c, 1), Vec3d(6, 25, 36), 1e-12, "point 1");
    EXPECT_EQ(int_prop(c, "numRows"), 2);
    EXPECT_EQ(int_prop(c, "numColumns"), 1);
}

TEST(PTXIOTest, SecondScanIsBroughtIntoTheFirstScansFrame)
{
    TempFiles tmp;
    // Scan 1 at (100, 0, 0) turned 90 degrees about z; scan 2 at (0, 50, 0) unrotated.
    const std::string path = tmp.write("two.ptx", "1\n1\n100 0 0\n0 1 0\n-1 0 0\n0 0 1\n"
                                                  "0 1 0 0\n-1 0 0 0\n0 0 1 0\n100 0 0 1\n"
                                                  "1 0 0 0.5\n"
                                                  "2\n1\n0 50 0\n1 0 0\n0 1 0\n0 0 1\n"
                                                  "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 50 0 1\n"
                                                  "1 0 0 0.5\n0 0 2 0.5\n");
    PointData c;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PTXReader::read_scan(path.c_str(), &c, nullptr));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(c.size(), 3u);
    // The cloud has one pose, that of scan 1, so points of scan 2 must be stored relative to it.
    // Point 0 of scan 2 lies at (1, 50, 0) in the world. Its offset from (100, 0, 0) is (-99, 50,
    // 0), which along scan 1's axes (0, 1, 0) and (-1, 0, 0) is (50, 99, 0); world() turns that
    // back into (1, 50, 0).
    expect_near(world(c, 0), Vec3d(100, 1, 0), 1e-5, "scan 1");
    expect_near(world(c, 1), Vec3d(1, 50, 0), 1e-5, "scan 2, point 0");
    expect_near(world(c, 2), Vec3d(0, 50, 2), 1e-5, "scan 2, point 1");
}

TEST(PTXIOTest, AbsurdDimensionsAllocateOnlyWhatIsThere)
{
    TempFiles tmp;
    const std::string path = tmp.write("huge.ptx", "2000000000\n2000000000\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n"
                                                   "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n1 2 3 0.5\n4 5 6 0.5\n");
    PointData c;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PTXReader::read_scan(path.c_str(), &c, nullptr));
    testing::internal::GetCapturedStdout();
    // The header claims 4 * 10^18 points, far more than could be allocated, so the size must come
    // from the two lines present. numRows still reports the header's figure.
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(int_prop(c, "numRows"), 2000000000);
}

TEST(PTXIOTest, ProgressCountsThousandsOfLines)
{
    TempFiles tmp;
    std::string text = "1\n2500\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    // x starts at 1 because 0 0 0 would be a missing return. It also numbers the lines, and a
    // float holds 1 to 2500 exactly, so the last loop can check the order with equality.
    for (int i = 0; i < 2500; ++i) text += std::to_string(i + 1) + " 0 0 0.5\n";
    const std::string path = tmp.write("progress.ptx", text);
    PointData c;
    RecordingProgress progress;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PTXReader::read_scan(path.c_str(), &c, &progress));
    testing::internal::GetCapturedStdout();
    // The total is columns times rows, 1 * 2500. Since progress moves in whole thousands, the
    // final value below is larger than this total.
    EXPECT_EQ(progress.started_total, 2500u);
    EXPECT_EQ(progress.started_caption, "Parsing ptx file");
    // Lines 0, 1000 and 2000 advance by 1000 each.
    EXPECT_EQ(progress.current(), 3000u);
    for (std::size_t i = 0; i < c.size(); ++i) ASSERT_EQ((*c.points())[i][0], float(i + 1));
}

}  // namespace

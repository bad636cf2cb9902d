// save_ply and PLYReader: the exact bytes written, the choice of double coordinates, the
// third-party PLY files and malformed files.

#include "PointCloud/IO/tests/ASCIITestUtils.h"

#include "Geometry/Matrix4x4.h"
#include "PointCloud/IO/PLYIO.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Xol;
using namespace asciitest;

// Checks the PLY writer and reader from both sides: expected files are put together byte by byte
// and compared with what save_ply wrote, and hand-built or third-party files are read and compared
// with known points, colours and normals. The tests share no state, since each builds its own
// clouds; several start from two_points and add the properties they need. bytes_of supplies the
// raw numbers for both directions. Failing calls run under a stderr capture, because the logged
// message is part of what is checked.
template <typename T>
std::string bytes_of(T v)
{
    // The value is copied as it lies in memory, so the bytes come in the host's order. The
    // little-endian files match only on a little-endian host, and the big-endian test reverses
    // this result.
    return std::string(reinterpret_cast<const char*>(&v), sizeof(T));
}

// A float stores these coordinates exactly, so tests can compare bytes without a tolerance.
// Properties added afterwards get two entries as well: callers write to index 1 without another
// resize.
PointData two_points()
{
    PointData c;
    c.request_points();
    c.resize(2);
    (*c.points())[0] = Vec3f(1.0f, 2.0f, 3.0f);
    (*c.points())[1] = Vec3f(-1.0f, 0.5f, 0.25f);
    return c;
}

TEST(PLYIOTest, WritesHeaderAndVerticesInPropertyOrder)
{
    TempFiles tmp;
    PointData c = two_points();
    // One entry of each new property is set and the other shows the value a fresh entry has: point
    // 0 keeps the normal (0, 0, -1) and point 1 the colour white. The expected bytes below rest on
    // both defaults.
    c.request_normals();
    c.request_colors();
    (*c.normals())[1] = Vec3f(0, 1, 0);
    (*c.rgb8())[0] = Vec3uc(1, 2, 3);
    ASSERT_TRUE(PointDataIO::save_ply(c, tmp.path("a.ply"), nullptr));
    std::string expected = "ply\nformat binary_little_endian 1.0\nelement vertex 2\n"
                           "property float x\nproperty float y\nproperty float z\n"
                           "property float nx\nproperty float ny\nproperty float nz\n"
                           "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n";
    // A vertex is a packed record in the header's order: 12 bytes of position, 12 of normal and 3
    // of colour, so the two vertices take 54 bytes.
    expected += bytes_of(1.0f) + bytes_of(2.0f) + bytes_of(3.0f) + bytes_of(0.0f) + bytes_of(0.0f) + bytes_of(-1.0f) +
                "\x01\x02\x03";
    expected += bytes_of(-1.0f) + bytes_of(0.5f) + bytes_of(0.25f) + bytes_of(0.0f) + bytes_of(1.0f) + bytes_of(0.0f) +
                "\xff\xff\xff";
    EXPECT_EQ(tmp.read("a.ply"), expected);
}

// Intensities go out as one float per point after the colours: 8-bit ones as i / 255, float
// ones as they are.
TEST(PLYIOTest, IntensitiesAreFloatsFromEitherProperty)
{
    struct Case
    {
        const char* name;
        bool eight;   // 8-bit intensities, else float ones
        bool colors;  // with colours before them
    };
    TempFiles tmp;
    for (const Case& k : {Case{"8-bit", true, false}, Case{"8-bit after colours", true, true},
                          Case{"float", false, false}}) {
        SCOPED_TRACE(k.name);
        PointData c = two_points();
        if (k.colors) c.request_colors();
        std::string values;
        if (k.eight) {
            c.add_intensities8();
            (*c.intensities8())[0] = 0;
            (*c.intensities8())[1] = 200;
            // Both intensities lie back to back, 4 bytes each, and the vertex lines below cut the
            // string at byte 4. The writer's 200 / 255 must agree with this division to the last
            // bit.
            values = bytes_of(0.0f) + bytes_of(200.0f / 255.0f);
        } else {
            int h = -1;
            // intensities32() below finds the property under this name. The value 1.5 shows that
            // float intensities are not clamped to 1.
            c.add_property<float>(h, "Intensities32");
            (*c.intensities32())[0] = 0.25f;
            (*c.intensities32())[1] = 1.5f;
            values = bytes_of(0.25f) + bytes_of(1.5f);
        }
        ASSERT_TRUE(PointDataIO::save_ply(c, tmp.path("i.ply"), nullptr));
        std::string expected = "ply\nformat binary_little_endian 1.0\nelement vertex 2\n"
                               "property float x\nproperty float y\nproperty float z\n";
        if (k.colors) expected += "property uchar red\nproperty uchar green\nproperty uchar blue\n";
        expected += "property float intensity\nend_header\n";
        const std::string rgb = k.colors ? std::string("\xff\xff\xff") : std::string();
        expected += bytes_of(1.0f) + bytes_of(2.0f) + bytes_of(3.0f) + rgb + values.substr(0, 4);
        expected += bytes_of(-1.0f) + bytes_of(0.5f) + bytes_of(0.25f) + rgb + values.substr(4);
        EXPECT_EQ(tmp.read("i.ply"), expected);
    }
}

TEST(PLYIOTest, DoubleCoordinatesWhenNeeded)
{
    struct Case
    {
        const char* name;
        double shift;   // transform translation along x (0: no transform)
        bool pointsd;   // the cloud has "Pointsd"
        bool doubles;   // expected output type
    };
    // The cloud's box centre is the origin, so the shift is the centre's distance.
    const Case cases[] = {
        {"no transform", 0.0, false, false},
        {"centre moved 999.5 away", 999.5, false, false},
        {"centre moved 1000.5 away", 1000.5, false, true},
        {"double coordinates without transform", 0.0, true, true},
    };
    TempFiles tmp;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PointData c;
        c.request_points();
        c.resize(2);
        (*c.points())[0] = Vec3f(1.0f, 0.0f, 0.0f);
        (*c.points())[1] = Vec3f(-1.0f, 0.0f, 0.0f);
        // The float points stay at x = 1 while the double ones hold 123456789.125. Floats of that
        // size are 8 apart and would give 123456792, so the value in the file shows which property
        // was written.
        if (k.pointsd) {
            c.ensure_points_double();
            (*c.points_d())[0] = Vec3d(123456789.125, 0, 0);
            (*c.points_d())[1] = Vec3d(-1, 0, 0);
        }
        // The matrix starts as the identity, so entry (0, 3) makes it a pure shift along x. The
        // switch to double lies between the centre distances 999.5 and 1000.5. A shift of 0 passes
        // a null pointer, not an identity matrix.
        Matrix4x4 m;
        m(0, 3) = k.shift;
        ASSERT_TRUE(PointDataIO::save_ply(c, tmp.path("d.ply"), k.shift != 0.0 ? &m : nullptr));
        const std::string s = tmp.read("d.ply");
        const std::string type = k.doubles ? "double" : "float";
        EXPECT_NE(s.find("property " + type + " x\nproperty " + type + " y\nproperty " + type + " z\n"), std::string::npos);
        // The data begin after the 11 characters of "end_header\n". Two vertices of three
        // coordinates take 2 x 24 bytes as double or 2 x 12 as float; with the size asserted, the
        // copy of the first x stays inside the string.
        const size_t data = s.find("end_header\n") + 11;
        ASSERT_EQ(s.size() - data, 2u * (k.doubles ? 24u : 12u));
        // memcpy is used because the header's length decides where the data start, which need not
        // be aligned for a number. Vertex 0 has x = 1 before the shift, so 1 + 999.5 = 1000.5 is
        // expected as float and 1 + 1000.5 = 1001.5 as double, both exact.
        if (k.doubles) {
            double x = 0;
            std::memcpy(&x, s.data() + data, 8);
            EXPECT_EQ(x, k.pointsd ? 123456789.125 : 1.0 + k.shift);
        } else {
            float x = 0;
            std::memcpy(&x, s.data() + data, 4);
            EXPECT_EQ(x, float(1.0 + k.shift));
        }
    }
}

TEST(PLYIOTest, TransformMovesPointsAndTurnsNormals)
{
    TempFiles tmp;
    PointData c = two_points();
    c.request_normals();
    (*c.normals())[0] = Vec3f(1, 0, 0);
    Matrix4x4 m;
    m.rotate(90.0, Vec3d(0, 0, 1));  // x -> y
    // Written after the rotation, this entry is 5 whatever rotate left there. The quarter turn
    // takes point 0 from (1, 2, 3) to (-2, 1, 3), and the shift takes it on to (3, 1, 3).
    m(0, 3) = 5.0;
    ASSERT_TRUE(PointDataIO::save_ply(c, tmp.path("t.ply"), &m));
    PointData back;
    ASSERT_TRUE(PLYReader::read(tmp.path("t.ply").c_str(), &back));
    ASSERT_EQ(back.size(), 2u);
    expect_near(Vec3d((*back.points())[0][0], (*back.points())[0][1], (*back.points())[0][2]), Vec3d(3, 1, 3), 1e-6,
                "point");
    // A normal turns but does not move: (1, 0, 0) becomes (0, 1, 0). With the translation applied
    // as well, x would be 5.
    const Vec3f n = (*back.normals())[0];
    expect_near(Vec3d(n[0], n[1], n[2]), Vec3d(0, 1, 0), 1e-6, "normal");
}

TEST(PLYIOTest, WriteFailures)
{
    // googletest allows one stderr capture at a time, so the first is fetched before the next
    // begins. The text is compared whole, so an additional message fails the test too.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PointDataIO::save_ply(two_points(), "/nonexistent/folder/a.ply", nullptr));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Cannot open file\n");
    PointData none;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PointDataIO::save_ply(none, "/tmp/never.ply", nullptr));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Expecting buffer with cartesian coordinates\n");
}

TEST(PLYIOTest, WrittenFileReadsBack)
{
    TempFiles tmp;
    PointData c;
    c.request_points();
    c.request_normals();
    int h = -1;
    // Colours go in with 16 bits and are checked with 8. 257 * i is the 16-bit form of i, as 65535
    // / 255 = 257: for i = 99 the stored 25443 must come back as 99.
    c.add_property<Vec3us>(h, "RGB16");
    c.resize(100);
    for (int i = 0; i < 100; ++i) {
        (*c.points())[i] = Vec3f(i * 0.5f, -i * 0.25f, i * 3.0f);
        (*c.normals())[i] = Vec3f(0.6f, 0.8f, 0.0f);
        (*c.rgb16())[i] = Vec3us(257 * i, 65535, 0);
    }
    ASSERT_TRUE(PointDataIO::save_ply(c, tmp.path("r.ply"), nullptr));
    PointData back;
    ASSERT_TRUE(PLYReader::read(tmp.path("r.ply").c_str(), &back));
    ASSERT_EQ(back.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ((*back.points())[i], (*c.points())[i]);
        EXPECT_EQ((*back.normals())[i], (*c.normals())[i]);
        EXPECT_EQ((*back.rgb8())[i], Vec3uc(i, 255, 0));
    }
}

TEST(PLYIOTest, ThirdPartyFilesReadAsExpected)
{
    for (const char* name : {"ply/o3d_color.ply", "ply/o3d_frag_115.ply", "ply/o3d_livingroom_fragment_000_slac.ply",
                             "ply/o3d_livingroom_test_fragment_002.ply", "ply/pdal_mesh.ply", "ply/pdal_simple_binary.ply",
                             "ply/pdal_simple_text.ply", "ply/pdal_text_extradim.ply"}) {
        SCOPED_TRACE(name);
        // Qt returns 0 or an empty value for a key that is not there, so without the emptiness
        // check a missing entry would show up as misleading count and bounds mismatches.
        const QJsonObject f = facts(name);
        ASSERT_FALSE(f.isEmpty());
        PointData c;
        ASSERT_TRUE(PLYReader::read(data_file(name).c_str(), &c));
        EXPECT_EQ(c.size(), static_cast<std::uint64_t>(f["elements"].toObject()["vertex"].toInt()));
        Bounds b;
        for (std::size_t i = 0; i < c.size(); ++i) b.add(c.position(i));
        const QJsonArray bounds = f["vertexBounds"].toArray();
        expect_near(b.lo, vec3(bounds.at(0)), 2e-6, "min");
        expect_near(b.hi, vec3(bounds.at(1)), 2e-6, "max");
        const QJsonArray props = f["vertexProperties"].toArray();
        // A property the file lacks must stay absent and not be filled with defaults, so a null
        // pointer is expected where the vertex element has no "nx" or "red".
        EXPECT_EQ(c.normals() != nullptr, props.contains("nx"));
        EXPECT_EQ(c.rgb8() != nullptr, props.contains("red"));
        if (f.contains("normalLength")) {
            double lo = INFINITY, hi = 0;
            for (const Vec3f& n : *c.normals()) {
                lo = std::min(lo, double(n.norm()));
                hi = std::max(hi, double(n.norm()));
            }
            EXPECT_NEAR(lo, f["normalLength"].toArray().at(0).toDouble(), 1e-5);
            EXPECT_NEAR(hi, f["normalLength"].toArray().at(1).toDouble(), 1e-5);
        }
        if (f.contains("range_red")) {
            // The range over the three channels.
            int lo = 255, hi = 0;
            for (const Vec3uc& rgb : *c.rgb8())
                for (int k = 0; k < 3; ++k) {
                    lo = std::min(lo, int(rgb[k]));
                    hi = std::max(hi, int(rgb[k]));
                }
            EXPECT_EQ(lo, f["range_red"].toArray().at(0).toInt());
            EXPECT_EQ(hi, f["range_red"].toArray().at(1).toInt());
        }
    }
    PointData c;
    ASSERT_TRUE(PLYReader::read(data_file("ply/pdal_text_extradim.ply").c_str(), &c));
    EXPECT_EQ((*c.rgb8())[0], Vec3uc(63, 200, 64));
    EXPECT_EQ((*c.normals())[0], Vec3f(-0.0237552f, -0.00902114f, 0.999665f));
    // The same cloud is read into again while it still holds the previous file. This file has
    // double coordinates, so points_d() must exist before the loop below dereferences it.
    ASSERT_TRUE(PLYReader::read(data_file("ply/o3d_livingroom_fragment_000_slac.ply").c_str(), &c));
    ASSERT_NE(c.points_d(), nullptr);
    // Double coordinates keep the float positions beside them.
    ASSERT_EQ(c.points()->size(), c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Vec3d& d = (*c.points_d())[i];
        ASSERT_EQ((*c.points())[i], Vec3f(float(d[0]), float(d[1]), float(d[2]))) << i;
    }
}

TEST(PLYIOTest, MalformedFilesAreRefused)
{
    TempFiles tmp;
    // The count goes between header and props. A vertex is three floats, 12 bytes, so a count of 3
    // needs 36 bytes and the 30 supplied are too few; the huge count is set against 24 bytes.
    const std::string header = "ply\nformat binary_little_endian 1.0\nelement vertex ";
    const std::string props = "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    // A vertex line for this header is x, y, z, a list count and then the list's values, so the
    // fourth number is the one under test: 1e300, 2.5 or nan.
    const std::string ascii_list = "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float y\n"
                                   "property float z\nproperty list uchar int idx\nend_header\n";
    struct Case
    {
        const char* name;
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"no vertex element", data_file("ply/pdal_no_vertex.ply"), "PLYIO: no vertex element\n"},
        {"no z", data_file("ply/pdal_sized_dims.ply"), "PLYIO: vertex element has no x, y and z\n"},
        {"not ply", tmp.write("a.ply", "plx\n"), "PLYIO: not a PLY file\n"},
        {"no end", tmp.write("b.ply", "ply\nformat ascii 1.0\nelement vertex 1\n"), "PLYIO: incomplete header\n"},
        {"absurd count", tmp.write("c.ply", header + "1000000000000" + props + std::string(24, '\0')),
         "PLYIO: vertex count exceeds the file's size\n"},
        {"truncated", tmp.write("d.ply", header + "3" + props + std::string(30, '\0')),
         "PLYIO: vertex count exceeds the file's size\n"},
        {"unknown type", tmp.write("e.ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float128 x\nend_header\n"),
         "PLYIO: invalid property line\n"},
        {"bad ascii value", tmp.write("f.ply", "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\n"
                                               "property float y\nproperty float z\nend_header\n1 2 3\n4 five 6\n"),
         "PLYIO: invalid or truncated data\n"},
        // A list count must be a whole number of values the rest of the file can hold, in the
        // vertex element and in an element skipped before it.
        {"huge list count", tmp.write("g.ply", ascii_list + "1 2 3 1e300 7\n"), "PLYIO: invalid or truncated data\n"},
        {"fractional list count", tmp.write("h.ply", ascii_list + "1 2 3 2.5 7 8\n"),
         "PLYIO: invalid or truncated data\n"},
        {"nan list count", tmp.write("i.ply", ascii_list + "1 2 3 nan 7\n"), "PLYIO: invalid or truncated data\n"},
        {"skipped list count", tmp.write("j.ply", "ply\nformat ascii 1.0\nelement face 1\n"
                                                  "property list uchar int vertex_indices\nelement vertex 1\n"
                                                  "property float x\nproperty float y\nproperty float z\nend_header\n"
                                                  "1e300 1\n1 2 3\n"),
         "PLYIO: invalid or truncated data\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cloud goes in with two points and must come out with two, even where, as in "bad
        // ascii value", a good vertex line precedes the bad one.
        PointData c = two_points();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(PLYReader::read(k.path.c_str(), &c));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), k.message);
        EXPECT_EQ(c.size(), 2u);
    }
}

TEST(PLYIOTest, BigEndianAndElementsBeforeVertices)
{
    TempFiles tmp;
    // Reversing turns the little-endian bytes of 1.5f, 00 00 c0 3f, into 3f c0 00 00.
    auto be = [](float v) {
        std::string s = bytes_of(v);
        return std::string(s.rbegin(), s.rend());
    };
    // A face list element comes first and must be skipped.
    const std::string text = "ply\nformat binary_big_endian 1.0\nelement face 1\nproperty list uchar int vertex_indices\n"
                             "element vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                             "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n" +
                             std::string("\x03") + std::string(12, '\0') + be(1.5f) + be(-2.0f) + be(4.0f) + "\x0a\x0b\x0c";
    const std::string path = tmp.write("be.ply", text);
    PointData c;
    ASSERT_TRUE(PLYReader::read(path.c_str(), &c));
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ((*c.points())[0], Vec3f(1.5f, -2.0f, 4.0f));
    EXPECT_EQ((*c.rgb8())[0], Vec3uc(10, 11, 12));
}

// Colour channels of every stored type scale to 0..255: 16-bit colours by 255 / 65535
// (0 / 32768 / 65535 read as 0 / 128 / 255), float ones from 0..1, and 8-bit ones as they are;
// in text and in binary files alike.
TEST(PLYIOTest, ColourChannelsOfEveryTypeScaleToEightBits)
{
    TempFiles tmp;
    const std::string points = "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n";
    auto colour_header = [](const char* type) {
        return std::string("property ") + type + " red\nproperty " + type + " green\nproperty " + type + " blue\n";
    };
    std::string binary16 = "ply\nformat binary_little_endian 1.0\n" + points + colour_header("ushort") + "end_header\n";
    // Dividing by 257 gives 127.502 for 32768, 0.498 for 128 and 254.008 for 65280. The expected
    // 128, 0 and 254 therefore need rounding to nearest; cutting off would give 127 for the first.
    const std::uint16_t values16[3][3] = {{0, 32768, 65535}, {65535, 0, 32768}, {257, 128, 65280}};
    for (int v = 0; v < 3; ++v) {
        binary16 += bytes_of(float(v)) + bytes_of(0.0f) + bytes_of(0.0f);
        for (int k = 0; k < 3; ++k) binary16 += bytes_of(values16[v][k]);
    }
    // The 16-bit text case repeats the binary values, so both ways of reading must agree. In the
    // float case 0.25 * 255 = 63.75 gives 64 and 0.002 * 255 = 0.51 gives 1, again by rounding.
    const struct
    {
        const char* name;
        std::string text;
        std::vector<Vec3uc> expected;
    } cases[] = {
        {"ushort, binary", binary16, {{0, 128, 255}, {255, 0, 128}, {1, 0, 254}}},
        {"uint16, text",
         "ply\nformat ascii 1.0\n" + points + colour_header("uint16") +
             "end_header\n0 0 0 0 32768 65535\n1 0 0 65535 0 32768\n2 0 0 257 128 65280\n",
         {{0, 128, 255}, {255, 0, 128}, {1, 0, 254}}},
        {"float, text",
         "ply\nformat ascii 1.0\n" + points + colour_header("float") +
             "end_header\n0 0 0 0 0.5 1\n1 0 0 1 0 0.25\n2 0 0 0.2 0.6 0.002\n",
         {{0, 128, 255}, {255, 0, 64}, {51, 153, 1}}},
        {"uchar, text",
         "ply\nformat ascii 1.0\n" + points + colour_header("uchar") +
             "end_header\n0 0 0 0 128 255\n1 0 0 255 0 128\n2 0 0 1 2 3\n",
         {{0, 128, 255}, {255, 0, 128}, {1, 2, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first five letters differ between the cases (ushor, uint1, float, uchar), so no case
        // overwrites another's file, and the comma and space of the name stay out of the path.
        const std::string path = tmp.write(std::string(c.name).substr(0, 5) + std::to_string(c.text.size()) + ".ply", c.text);
        PointData cloud;
        ASSERT_TRUE(PLYReader::read(path.c_str(), &cloud));
        ASSERT_EQ(cloud.size(), 3u);
        ASSERT_TRUE(cloud.has_colors());
        // x equals the vertex number, which ties each colour to its vertex and shows that the
        // colour values leave the coordinates alone.
        for (size_t v = 0; v < 3; ++v) {
            EXPECT_EQ((*cloud.rgb8())[v], c.expected[v]) << "vertex " << v;
            EXPECT_EQ((*cloud.points())[v], Vec3f(float(v), 0, 0));
        }
    }
}

}  // namespace

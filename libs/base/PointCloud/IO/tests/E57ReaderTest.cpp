// E57Reader against the shared third-party files and small files assembled byte by byte.

#include "PointCloud/PointData.h"

#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/tests/IOTestSupport.h"
#include "Utils/Logger.h"
#include "e57/bench/E57BenchFile.h"
#include "e57/tests/E57TestFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace Xol;
using namespace e57test;
namespace fs = std::filesystem;

// Checks what E57Reader makes of scans: header, field names and the filled PointData. A
// parameterised test walks through the third-party files and compares each with its entry in
// expected.json, and a second test pins down details of single files. The fixture tests write
// their own files, with prototype XML and packed bytestreams joined by scanFile, so that one
// property at a time can be varied. Every path runs the same way: open, query the header or
// fields, then get_range_data. The last test repeats that with a mutex that another thread holds.
const std::string kReaderData = XOL_TESTDATA_DIR;

using iotest::facts;
using iotest::LogCapture;

struct E57Bounds
{
    // The box starts inverted, so the first valid point sets both corners. Without any valid point
    // it stays infinite and fails every comparison.
    Vec3d lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
};

// Bounds of "Points" (plus "cartesianOffset") over the points whose invalid bit is clear.
E57Bounds pointBounds(const PointData& cloud)
{
    E57Bounds b;
    double off[3] = {0, 0, 0};
    // The result is ignored on purpose of the arithmetic: a cloud that was not shifted has no such
    // property, and off stays at zero.
    cloud.cloud_properties().get_fixed_array("cartesianOffset", off, 3);
    const auto* fb = cloud.filter_bits();
    for (size_t i = 0; i < cloud.size(); ++i) {
        // filter_bits may be null, which means that no point is marked. The bit is tested with a
        // mask because a point can carry several bits at once.
        if (fb && ((*fb)[i] & PointFilterInvalid)) continue;
        const Vec3f& p = (*cloud.points())[i];
        for (int a = 0; a < 3; ++a) {
            // The coordinate is widened before the offset is added. In single precision, values
            // near 5000000 are 0.5 apart and the sum would lose the millimetres.
            b.lo[a] = std::min(b.lo[a], double(p[a]) + off[a]);
            b.hi[a] = std::max(b.hi[a], double(p[a]) + off[a]);
        }
    }
    return b;
}

class E57ReaderRealFiles : public ::testing::TestWithParam<std::string>
{
};

TEST_P(E57ReaderRealFiles, ReadsAsExpected)
{
    const QJsonObject f = facts(GetParam());
    // A file without an entry has to stop here, since missing JSON values would read as 0 or empty
    // and be compared as if they were expectations.
    ASSERT_FALSE(f.isEmpty());
    const std::string path = kReaderData + "/" + GetParam();
    E57Reader reader;
    if (!f.value("badCrcPages").toArray().isEmpty()) {
        // A damaged page: refused when opening, or when the damaged part is read.
        bool ok = reader.open(path);
        // Stops at the first scan that fails. If every scan reads, ok stays true and the check
        // after the loop reports that the damage went unnoticed.
        for (uint64_t i = 0; ok && i < reader.n_scans(); ++i) {
            PointData cloud;
            ok = reader.get_range_data(int(i), &cloud);
        }
        EXPECT_FALSE(ok);
        return;
    }
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.file_name(), path);
    const QJsonArray scans = f.value("scans").toArray();
    ASSERT_EQ(reader.n_scans(), uint64_t(f.value("data3D").toInt()));
    for (int s = 0; s < scans.size(); ++s) {
        const QJsonObject sf = scans.at(s).toObject();
        E57ScanHeader header;
        ASSERT_TRUE(reader.get_scan_metadata(s, header));
        // A scan without a name in the expectations must yield an empty header name, not a made-up
        // one.
        if (sf.value("name").isString()) EXPECT_EQ(header.name, sf.value("name").toString());
        else EXPECT_TRUE(header.name.isEmpty());

        QStringList names;
        ASSERT_TRUE(reader.get_range_data_properties(s, names));
        QStringList expectedNames;
        for (const auto& v : sf.value("fields").toArray()) expectedNames << v.toString();
        // Compares the order as well as the names.
        EXPECT_EQ(names, expectedNames);

        PointData cloud;
        const bool ok = reader.get_range_data(s, &cloud);
        const int64_t records = sf.value("records").toInteger();
        // Colours are delivered as 8-bit values, so a scan whose red range goes beyond 255 is
        // expected to be refused as a whole.
        const bool wideColours = sf.contains("colorRedRange") && sf.value("colorRedRange").toArray().at(1).toDouble() > 255;
        if (records == 0 || wideColours) {
            // A points element with zero records also counts as a failure, unlike a scan without
            // any points element, which IndexChecksAndMissingData expects to succeed.
            EXPECT_FALSE(ok) << "records " << records;
            continue;
        }
        ASSERT_TRUE(ok);
        ASSERT_EQ(cloud.size(), uint64_t(records));
        if (sf.value("name").isString()) {
            std::string name;
            EXPECT_TRUE(cloud.cloud_properties().get_string("name", name));
            EXPECT_EQ(name, sf.value("name").toString().toStdString());
        }
        if (sf.contains("localBoundsMin")) {
            ASSERT_NE(cloud.points(), nullptr);
            // Coordinates are handed over in single precision only; the double-precision array
            // must not be left behind.
            EXPECT_EQ(cloud.points_d(), nullptr);
            const E57Bounds b = pointBounds(cloud);
            const QJsonArray lo = sf.value("localBoundsMin").toArray(), hi = sf.value("localBoundsMax").toArray();
            for (int a = 0; a < 3; ++a) {
                // The tolerance grows with the coordinates, as float rounding does: bounds of
                // +-100 allow 2e-6 + 1e-3 = 0.001002.
                const double tol = 2e-6 + 1e-5 * std::max(std::fabs(lo.at(a).toDouble()), std::fabs(hi.at(a).toDouble()));
                EXPECT_NEAR(b.lo[a], lo.at(a).toDouble(), tol) << "axis " << a;
                EXPECT_NEAR(b.hi[a], hi.at(a).toDouble(), tol) << "axis " << a;
            }
        }
        if (sf.contains("validCartesian")) {
            ASSERT_NE(cloud.filter_bits(), nullptr);
            int64_t valid = 0;
            // Only the invalid bit is looked at, so points with other bits set still count as
            // valid.
            for (unsigned char fb : *cloud.filter_bits()) valid += (fb & PointFilterInvalid) ? 0 : 1;
            EXPECT_EQ(valid, sf.value("validCartesian").toInteger());
        }
        if (sf.contains("colorRedRange")) {
            ASSERT_NE(cloud.rgb8(), nullptr);
            // Starts at the wrong ends of the range, so that the first colour replaces both.
            int lo = 255, hi = 0;
            for (const Vec3uc& c : *cloud.rgb8()) {
                lo = std::min<int>(lo, c[0]);
                hi = std::max<int>(hi, c[0]);
            }
            EXPECT_EQ(lo, sf.value("colorRedRange").toArray().at(0).toInt());
            EXPECT_EQ(hi, sf.value("colorRedRange").toArray().at(1).toInt());
        }
        // Equality checks both directions: the array has to exist when the file has the field, and
        // must be absent when it does not.
        EXPECT_EQ(cloud.intensities32() != nullptr, sf.contains("intensityRange"));
        EXPECT_EQ(cloud.normals() != nullptr, expectedNames.contains("nor:normalX"));
        EXPECT_EQ(cloud.row_col_index() != nullptr, sf.contains("rowIndexRange"));
        if (sf.contains("rowIndexRange")) {
            // Element 0 of an index pair is the row and element 1 the column. Only the upper ends
            // are compared.
            uint32_t maxRow = 0, maxCol = 0;
            for (const auto& rc : *cloud.row_col_index()) {
                maxRow = std::max(maxRow, rc[0]);
                maxCol = std::max(maxCol, rc[1]);
            }
            EXPECT_EQ(maxRow, uint32_t(sf.value("rowIndexRange").toArray().at(1).toInt()));
            EXPECT_EQ(maxCol, uint32_t(sf.value("columnIndexRange").toArray().at(1).toInt()));
        }
    }
}

// GoogleTest calls this while it registers the tests, before any of them runs. If the list cannot
// be opened the result is empty and no file is tested.
std::vector<std::string> allE57Files()
{
    QFile f(QString::fromStdString(kReaderData + "/expected.json"));
    std::vector<std::string> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().startsWith("e57/")) out.push_back(it.key().toStdString());
    return out;
}

INSTANTIATE_TEST_SUITE_P(AllFiles, E57ReaderRealFiles, ::testing::ValuesIn(allE57Files()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Cuts off the four characters "e57/" that allE57Files has selected
                             // for.
                             std::string name = info.param.substr(4);
                             // Test names may hold only letters, digits and underscores, so
                             // "bad-crc.e57" becomes "bad_crc_e57". Two files that differ only in
                             // punctuation would collide, and GoogleTest rejects duplicate names.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Facts of particular real files that the table above does not cover.
TEST(E57ReaderRealFileDetails, PoseGridIntensitiesAndSphericals)
{
    {
        E57Reader r;
        ASSERT_TRUE(r.open(kReaderData + "/e57/translationWithoutRotation.e57"));
        E57ScanHeader h;
        ASSERT_TRUE(r.get_scan_metadata(0, h));
        // A scan pose may leave out its rotation, which then counts as identity. For image poses
        // the same gap is an error, as the image tests check.
        EXPECT_EQ(h.pose, Matrix4x4::translation(Vec3d(4, 5, 6)));
        PointData cloud;
        ASSERT_TRUE(r.get_range_data(0, &cloud));
        Matrix4x4 sop;
        ASSERT_TRUE(cloud.cloud_properties().get_matrix4d("sop", sop));
        // The pose travels with the cloud as a property; applying it is left to the caller.
        EXPECT_EQ(sop, Matrix4x4::translation(Vec3d(4, 5, 6)));
        EXPECT_EQ((*cloud.points())[0], Vec3f(0, 0, 0)) << "points are not transformed by the pose";
    }
    {
        E57Reader r;
        ASSERT_TRUE(r.open(kReaderData + "/e57/pumpAVisualReferenceImage.e57"));
        PointData cloud;
        ASSERT_TRUE(r.get_range_data(0, &cloud));
        int64_t rows = 0, cols = 0;
        ASSERT_TRUE(cloud.cloud_properties().get_int("numRows", rows));
        ASSERT_TRUE(cloud.cloud_properties().get_int("numColumns", cols));
        EXPECT_EQ(rows, 1074);  // from indexBounds, not the prototype's 0..2047
        EXPECT_EQ(cols, 345);
        double a0 = 0, a1 = 0, e0 = 0, e1 = 0, dAz = 0, fovW = 0;
        ASSERT_TRUE(cloud.cloud_properties().get_double("hAngleBegin", a0));
        ASSERT_TRUE(cloud.cloud_properties().get_double("hAngleEnd", a1));
        ASSERT_TRUE(cloud.cloud_properties().get_double("vAngleBegin", e0));
        ASSERT_TRUE(cloud.cloud_properties().get_double("vAngleEnd", e1));
        ASSERT_TRUE(cloud.cloud_properties().get_double("dAzimuth", dAz));
        ASSERT_TRUE(cloud.cloud_properties().get_double("fieldOfViewWidthDeg", fovW));
        EXPECT_DOUBLE_EQ(a0, -2.5806635083553604);
        EXPECT_DOUBLE_EQ(e1, 4.8098946878104831e-001);
        // The step is the angular span divided by the number of columns, not by the number of gaps
        // between them.
        EXPECT_DOUBLE_EQ(dAz, (a1 - a0) / 345.0);
        EXPECT_DOUBLE_EQ(fovW, (a1 - a0) * 180.0 / M_PI);
        // ScaledInteger intensity: divisor 1, values as scaled.
        float lo = 1e9f, hi = -1e9f;
        for (float v : *cloud.intensities32()) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_NEAR(lo, 0.383801, 1e-5);
        EXPECT_NEAR(hi, 0.698386, 1e-5);
        // A scan without pose or offset gets no such property at all, so callers have to handle
        // its absence.
        EXPECT_FALSE(cloud.cloud_properties().contains("sop"));
        EXPECT_FALSE(cloud.cloud_properties().contains("cartesianOffset"));
    }
    {
        E57Reader r;
        ASSERT_TRUE(r.open(kReaderData + "/e57/integer_intensity.e57"));
        PointData cloud;
        ASSERT_TRUE(r.get_range_data(0, &cloud));
        // The divisor is the declared maximum, 66, and a negative value is neither clamped nor
        // moved into 0 to 1.
        EXPECT_FLOAT_EQ((*cloud.intensities32())[0], -1.0f);  // -66 / 66
        EXPECT_FLOAT_EQ((*cloud.intensities32())[1], 1.0f);
    }
    {
        // Float intensity declared 0..0: the values are kept, not divided by zero.
        E57Reader r;
        ASSERT_TRUE(r.open(kReaderData + "/e57/pdal_A4.e57"));
        PointData cloud;
        ASSERT_TRUE(r.get_range_data(0, &cloud));
        for (float v : *cloud.intensities32()) EXPECT_TRUE(std::isfinite(v));
    }
    {
        E57Reader r;
        ASSERT_TRUE(r.open(kReaderData + "/e57/tiny_spherical.e57"));
        PointData cloud;
        ASSERT_TRUE(r.get_range_data(0, &cloud));
        // A scan with spherical coordinates only is not converted: points() stays null, and range,
        // azimuth and elevation arrive in sphericals().
        EXPECT_EQ(cloud.points(), nullptr);
        ASSERT_NE(cloud.sphericals(), nullptr);
        float azMax = 0, elMin = 1e9f, elMax = -1e9f;
        for (const Vec3f& s : *cloud.sphericals()) {
            EXPECT_FLOAT_EQ(s[0], 1.0f);
            azMax = std::max(azMax, s[1]);
            elMin = std::min(elMin, s[2]);
            elMax = std::max(elMax, s[2]);
        }
        // Angles are delivered in degrees: 3.131278 radians times 57.29578 is about 179.409, and
        // the lowest elevation is 90 - 179.409 = -89.409.
        EXPECT_NEAR(azMax, 3.131278 * 57.29578, 1e-3);
        EXPECT_NEAR(elMax, 90.0, 1e-4);
        EXPECT_NEAR(elMin, 90.0 - 3.131278 * 57.29578, 1e-3);
    }
    {
        E57Reader r;
        ASSERT_TRUE(r.open(kReaderData + "/e57/cartesian_invalid_state_single.e57"));
        PointData cloud;
        ASSERT_TRUE(r.get_range_data(0, &cloud));
        EXPECT_EQ((*cloud.filter_bits())[0], 0);
        EXPECT_EQ((*cloud.filter_bits())[1], 1);
        // 3 is two bits set together, the reason why the other checks mask the value instead of
        // comparing it.
        EXPECT_EQ((*cloud.filter_bits())[2], 3);
    }
    {
        E57Reader r;
        ASSERT_TRUE(r.open(kReaderData + "/e57/las2e57_ColourRepresentation.e57"));
        LogCapture log;
        PointData cloud;
        EXPECT_FALSE(r.get_range_data(0, &cloud));
        EXPECT_TRUE(log.contains("Unsupported color format: " + kReaderData + "/e57/las2e57_ColourRepresentation.e57"));
    }
}

// ---- files assembled byte by byte -------------------------------------------------------

class E57ReaderFixtures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name is part of the directory, so different tests do not share files.
        // Clearing it first removes what an aborted run left behind.
        m_dir = fs::path(::testing::TempDir()) /
                ("e57reader-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // One scan: `fields` as prototype XML, one bytestream per field, `n` records.
    std::string scanFile(const std::string& fields, const std::vector<Bytes>& streams, uint64_t n,
                         const std::string& scanExtra = {}, const std::string& name = "scan.e57")
    {
        FileBuilder fb;
        // The section has to be added before the XML is written, because its returned offset goes
        // into the points element. finish comes last and joins both.
        const uint64_t cv = fb.addCompressedVector({dataPacket(streams)});
        const std::string path = (m_dir / name).string();
        writeFile(path, fb.finish(scanXml(fields, n, cv, scanExtra)));
        return path;
    }

    fs::path m_dir;
};

// Without a precision attribute a Float is double precision, so these fields take streams from
// floatBytes(..., false).
const std::string kFloatXyz =
    "<cartesianX type=\"Float\"/><cartesianY type=\"Float\"/><cartesianZ type=\"Float\"/>";

TEST_F(E57ReaderFixtures, LargeScaledOffsetsGoThroughDoublesAndAreShifted)
{
    struct Case
    {
        double ox, oy;
        bool shifted;
    };
    // The two cases lie on either side of the distance at which the reader starts to shift: 1500
    // on x and y is moved, 1000 is not.
    for (const Case c : {Case{1500, 1500, true}, Case{1000, 1000, false}}) {
        const std::string fields = "<cartesianX type=\"ScaledInteger\" minimum=\"0\" maximum=\"1000\" scale=\"0.001\" offset=\"" +
                                   std::to_string(c.ox) + "\"/>"
                                   "<cartesianY type=\"ScaledInteger\" minimum=\"0\" maximum=\"1000\" scale=\"0.001\" offset=\"" +
                                   std::to_string(c.oy) + "\"/>"
                                   "<cartesianZ type=\"ScaledInteger\" minimum=\"0\" maximum=\"1000\" scale=\"0.001\"/>";
        // Ten bits hold the declared range 0 to 1000. A raw value times the scale plus the offset
        // is the coordinate, so 999 stands for 1500.999 or 1000.999.
        const std::string path = scanFile(fields, {packBits({1, 999}, 10), packBits({2, 500}, 10), packBits({3, 0}, 10)}, 2);
        E57Reader r;
        ASSERT_TRUE(r.open(path));
        PointData cloud;
        ASSERT_TRUE(r.get_range_data(0, &cloud));
        ASSERT_EQ(cloud.size(), 2u);
        // The doubles are an intermediate step: once the floats exist, both the array and its
        // handle must be gone.
        EXPECT_EQ(cloud.points_d(), nullptr);
        EXPECT_EQ(cloud.points_d_handle(), -1);
        ASSERT_NE(cloud.points(), nullptr);
        double off[3] = {0, 0, 0};
        // The return value tells whether the property exists, which is exactly the question of
        // whether the cloud was shifted.
        EXPECT_EQ(cloud.cloud_properties().get_fixed_array("cartesianOffset", off, 3), c.shifted);
        const Vec3f p1 = (*cloud.points())[1];
        if (c.shifted) {
            // The shift is the offset declared in the file, so the stored floats are just the
            // scaled raw values, here 0.999 and 0.5.
            EXPECT_EQ(off[0], c.ox);
            EXPECT_EQ(off[1], c.oy);
            EXPECT_EQ(off[2], 0.0);
            EXPECT_FLOAT_EQ(p1[0], 0.999f);
            EXPECT_FLOAT_EQ(p1[1], 0.5f);
        } else {
            EXPECT_FLOAT_EQ(p1[0], float(c.ox + 0.999));
            EXPECT_FLOAT_EQ(p1[1], float(c.oy + 0.5));
        }
        EXPECT_FLOAT_EQ(p1[2], 0.0f);
    }
}

TEST_F(E57ReaderFixtures, FarCoordinatesWithoutDeclaredOffsetKeepMillimetres)
{
    // A georeferenced scan: 200 points spread over 10 m around (500000, 5000000, 100), every
    // coordinate on a millimetre, stored without an offset.
    const int n = 200;
    const double base[3] = {500000.0, 5000000.0, 100.0};
    std::vector<int64_t> mm[3];
    for (int i = 0; i < n; ++i) {
        // The factors scatter the points within 0 to 9999 millimetres, which gives the spread of
        // 10 m per axis.
        mm[0].push_back((i * 7919) % 10000);
        mm[1].push_back((i * 104729) % 10000);
        mm[2].push_back((i * 31) % 10000);
    }
    struct Case
    {
        const char* name;
        bool scaled;
        double shift;  // added to every coordinate; 0 keeps the scan far away
        bool far;
    };
    for (const Case c : {Case{"float64 far", false, 0.0, true}, Case{"scaled integer far", true, 0.0, true},
                         Case{"float64 near the origin", false, -1.0, false},
                         Case{"scaled integer near the origin", true, -1.0, false}}) {
        SCOPED_TRACE(c.name);
        std::string fields;
        std::vector<Bytes> streams;
        std::vector<double> expected[3];
        const char* axes[3] = {"cartesianX", "cartesianY", "cartesianZ"};
        for (int a = 0; a < 3; ++a) {
            // Only the sign of shift matters here: -1 puts the origin at 0, so coordinates run
            // from 0 to 9.999, while 0 uses the far base in millimetres, for example 500000 * 1000
            // = 500000000.
            const int64_t origin = c.shift < 0 ? 0 : int64_t(base[a] * 1000.0);
            for (int i = 0; i < n; ++i) expected[a].push_back(double(origin + mm[a][i]) * 0.001);
            if (c.scaled) {
                fields += std::string("<") + axes[a] + " type=\"ScaledInteger\" minimum=\"" + std::to_string(origin) +
                          "\" maximum=\"" + std::to_string(origin + 9999) + "\" scale=\"0.001\"/>";
                // Integers are stored relative to the declared minimum, so only the part above the
                // origin is packed. It reaches 9999 at most and fits in 14 bits, which hold up to
                // 16383.
                std::vector<uint64_t> raw;
                for (int i = 0; i < n; ++i) raw.push_back(uint64_t(mm[a][i]));
                streams.push_back(packBits(raw, 14));
            } else {
                fields += std::string("<") + axes[a] + " type=\"Float\"/>";
                streams.push_back(floatBytes(expected[a], false));
            }
        }
        const std::string path = scanFile(fields, streams, n);
        E57Reader r;
        ASSERT_TRUE(r.open(path));
        PointData cloud;
        ASSERT_TRUE(r.get_range_data(0, &cloud));
        ASSERT_EQ(cloud.size(), size_t(n));
        EXPECT_EQ(cloud.points_d(), nullptr);
        ASSERT_NE(cloud.points(), nullptr);
        double off[3] = {0, 0, 0};
        // A far scan has to be shifted even though its file declares no offset; the reader must
        // derive one from the data or the limits.
        EXPECT_EQ(cloud.cloud_properties().get_fixed_array("cartesianOffset", off, 3), c.far);
        // The exact offset is left open. Anything from base to base + 10 passes, that is, any
        // value within the extent of the scan.
        if (c.far)
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(off[a], base[a] + 5.0, 5.0);
        // Floats near 5000000 are 0.5 apart, so 1e-3 can be met only if the offset was subtracted
        // while the values were still doubles.
        for (int i = 0; i < n; ++i)
            for (int a = 0; a < 3; ++a)
                ASSERT_NEAR(double((*cloud.points())[i][a]) + off[a], expected[a][i], 1e-3) << i << " axis " << a;
    }
}

TEST_F(E57ReaderFixtures, IntensityIsDividedByTheDeclaredMaximum)
{
    struct Case
    {
        const char* field;
        Bytes stream;
        float expected0, expected1;
    };
    // Integer and Float values are divided by the maximum: 2047 / 2047 = 1 and 1024 / 4096 = 0.25.
    // Scaled integers are only scaled, 10 * 0.5 = 5, since their scale already gives the unit. In
    // the last row the raw values count from the minimum, so 5 - 5 = 0 and 0 - 5 = -5, and remain
    // undivided.
    const std::vector<Case> cases = {
        {"<intensity type=\"Integer\" minimum=\"0\" maximum=\"2047\"/>", packBits({0, 2047}, 11), 0.0f, 1.0f},
        {"<intensity type=\"Float\" minimum=\"0\" maximum=\"4096\"/>", floatBytes({1024, 4096}, false), 0.25f, 1.0f},
        {"<intensity type=\"ScaledInteger\" minimum=\"0\" maximum=\"100\" scale=\"0.5\"/>", packBits({10, 100}, 7),
         5.0f, 50.0f},
        // No declared maximum (single precision: the whole float range) and a maximum of 0 say
        // nothing about the scale: the values stay as they are.
        {"<intensity type=\"Float\" precision=\"single\"/>", floatBytes({0.5, 300}, true), 0.5f, 300.0f},
        {"<intensity type=\"Float\"/>", floatBytes({0.5, 300}, false), 0.5f, 300.0f},
        {"<intensity type=\"Integer\" minimum=\"-5\" maximum=\"0\"/>", packBits({5, 0}, 3), 0.0f, -5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The extra field comes last in the prototype, so its stream has to come last as well:
        // streams are matched to fields by position.
        const std::string path = scanFile(kFloatXyz + c.field,
                                          {floatBytes({0, 1}, false), floatBytes({0, 1}, false), floatBytes({0, 1}, false),
                                           c.stream},
                                          2);
        E57Reader r;
        ASSERT_TRUE(r.open(path));
        PointData cloud;
        ASSERT_TRUE(r.get_range_data(0, &cloud));
        EXPECT_FLOAT_EQ((*cloud.intensities32())[0], c.expected0);
        EXPECT_FLOAT_EQ((*cloud.intensities32())[1], c.expected1);
    }
}

TEST_F(E57ReaderFixtures, GridWithoutIndexBoundsAndScaledTimeStamps)
{
    const std::string fields = kFloatXyz +
                               "<rowIndex type=\"Integer\" minimum=\"0\" maximum=\"999\"/>"
                               "<columnIndex type=\"Integer\" minimum=\"0\" maximum=\"1999\"/>"
                               "<timeStamp type=\"ScaledInteger\" minimum=\"0\" maximum=\"1000\" scale=\"0.5\" offset=\"100\"/>";
    // The azimuth runs backwards, from 3 to 1, to tell sorted ranges from signed steps. The Float
    // elements without content read as 0.
    const std::string bounds =
        "<sphericalBounds type=\"Structure\"><azimuthStart type=\"Float\">3.0</azimuthStart>"
        "<azimuthEnd type=\"Float\">1.0</azimuthEnd><elevationMinimum type=\"Float\">-1</elevationMinimum>"
        "<elevationMaximum type=\"Float\">1</elevationMaximum><rangeMinimum type=\"Float\"/></sphericalBounds>"
        "<acquisitionStart type=\"Structure\"><dateTimeValue type=\"Float\">1234.5</dateTimeValue></acquisitionStart>"
        "<acquisitionEnd type=\"Structure\"><dateTimeValue type=\"Float\"/></acquisitionEnd>";
    // The bit widths follow from the declared ranges: 999 and 1000 need 10 bits, 1999 needs 11.
    const std::string path = scanFile(fields,
                                      {floatBytes({0, 1}, false), floatBytes({0, 1}, false), floatBytes({0, 1}, false),
                                       packBits({0, 999}, 10), packBits({5, 1999}, 11), packBits({0, 10}, 10)},
                                      2, bounds);
    E57Reader r;
    ASSERT_TRUE(r.open(path));
    E57ScanHeader h;
    ASSERT_TRUE(r.get_scan_metadata(0, h));
    ASSERT_TRUE(h.azimuthRange.has_value());
    // The header orders the pair, whatever the direction in the file.
    EXPECT_EQ(*h.azimuthRange, std::make_pair(1.0, 3.0));
    EXPECT_EQ(*h.elevationRange, std::make_pair(-1.0, 1.0));

    PointData cloud;
    ASSERT_TRUE(r.get_range_data(0, &cloud));
    const VariantEntryMap& p = cloud.cloud_properties();
    int64_t rows = 0, cols = 0;
    ASSERT_TRUE(p.get_int("numRows", rows));
    ASSERT_TRUE(p.get_int("numColumns", cols));
    // Without indexBounds the grid size comes from the prototype's limits, 999 - 0 + 1 = 1000
    // rows, and not from the indices that occur.
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(cols, 2000);
    double v = 0;
    ASSERT_TRUE(p.get_double("dAzimuth", v));
    // Unlike the header range, the step keeps its direction: (1 - 3) / 2000 = -0.001.
    EXPECT_DOUBLE_EQ(v, -2.0 / 2000);
    ASSERT_TRUE(p.get_double("dElevation", v));
    EXPECT_DOUBLE_EQ(v, 2.0 / 1000);
    ASSERT_TRUE(p.get_double("acquisitionStart", v));
    EXPECT_EQ(v, 1234.5);
    EXPECT_FALSE(p.contains("acquisitionEnd")) << "zero values are not stored";
    EXPECT_FALSE(p.contains("name"));
    EXPECT_EQ((*cloud.row_col_index())[1], OpenMesh::Vec2ui(999, 1999));
    EXPECT_EQ((*cloud.row_col_index())[0], OpenMesh::Vec2ui(0, 5));
    // Raw 10 times the scale 0.5 plus the offset 100.
    EXPECT_DOUBLE_EQ((*cloud.time_stamps())[1], 105.0) << "scaled time stamps";
}

TEST_F(E57ReaderFixtures, GridScanWhoseValuesStraddleDataPacketsReadsAsWritten)
{
    // 13 rows of 21-bit coordinates per data packet: every packet ends inside a value.
    constexpr uint32_t rows = 13, columns = 7;
    const std::string path = (m_dir / "grid.e57").string();
    ASSERT_TRUE(e57bench::makeGridScan(path, rows, columns));
    E57Reader r;
    ASSERT_TRUE(r.open(path));
    PointData cloud;
    ASSERT_TRUE(r.get_range_data(0, &cloud));
    ASSERT_EQ(cloud.size(), size_t(rows) * columns);
    ASSERT_NE(cloud.row_col_index(), nullptr);
    // Duplicates collapse in the set. Since row and column are also checked against their limits,
    // 91 different cells for 91 points mean that each cell of the 13 x 7 grid occurs exactly once.
    std::set<std::pair<uint32_t, uint32_t>> cells;
    for (size_t i = 0; i < cloud.size(); ++i) {
        const auto rc = (*cloud.row_col_index())[i];
        ASSERT_LT(rc[0], rows);
        ASSERT_LT(rc[1], columns);
        cells.insert({rc[0], rc[1]});
        const Vec3f p = (*cloud.points())[i];
        // The expected value is computed from the row and column that were read, so the test does
        // not depend on the order of the points.
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(p[k], e57bench::gridFieldValue(k, rc[0], rc[1], rows, columns) * e57bench::kGridCoordScale, 1e-5)
                << "row " << rc[0] << " column " << rc[1];
    }
    EXPECT_EQ(cells.size(), cloud.size());
}

TEST_F(E57ReaderFixtures, UnsupportedColoursFail)
{
    const std::vector<std::pair<std::string, std::vector<Bytes>>> cases = {
        {"<colorRed type=\"Integer\" minimum=\"0\" maximum=\"65535\"/><colorGreen type=\"Integer\" minimum=\"0\" maximum=\"65535\"/>"
         "<colorBlue type=\"Integer\" minimum=\"0\" maximum=\"65535\"/>",
         {packBits({1}, 16), packBits({1}, 16), packBits({1}, 16)}},
        {"<colorRed type=\"Float\"/><colorGreen type=\"Float\"/><colorBlue type=\"Float\"/>",
         {floatBytes({1}, false), floatBytes({1}, false), floatBytes({1}, false)}},
    };
    for (const auto& [fields, streams] : cases) {
        // The coordinate streams go first, in step with kFloatXyz standing before the colour
        // fields.
        std::vector<Bytes> all{floatBytes({1}, false), floatBytes({2}, false), floatBytes({3}, false)};
        all.insert(all.end(), streams.begin(), streams.end());
        const std::string path = scanFile(kFloatXyz + fields, all, 1);
        E57Reader r;
        ASSERT_TRUE(r.open(path));
        LogCapture log;
        PointData cloud;
        // The coordinates alone would be readable, but an unsupported colour fails the scan
        // instead of being dropped.
        EXPECT_FALSE(r.get_range_data(0, &cloud));
        EXPECT_TRUE(log.contains("Unsupported color format: " + path));
    }
}

TEST_F(E57ReaderFixtures, PoseAndSphericalBoundsOfTheHeader)
{
    auto pose = [](const std::string& inner) { return "<pose type=\"Structure\">" + inner + "</pose>"; };
    const std::string rot2 =
        "<rotation type=\"Structure\"><w type=\"Float\">0</w><x type=\"Float\">0</x><y type=\"Float\">0</y>"
        "<z type=\"Float\">2</z></rotation>";
    const std::string trans =
        "<translation type=\"Structure\"><x type=\"Float\">1</x><y type=\"Float\">2</y><z type=\"Float\">3</z></translation>";
    const std::string path = scanFile(kFloatXyz, {floatBytes({1}, false), floatBytes({2}, false), floatBytes({3}, false)}, 1,
                                      pose(rot2 + trans));
    E57Reader r;
    ASSERT_TRUE(r.open(path));
    E57ScanHeader h;
    ASSERT_TRUE(r.get_scan_metadata(0, h));
    // The quaternion (0, 0, 0, 2) is a half turn about z once normalised.
    Matrix4x4 expected = Matrix4x4::translation(Vec3d(1, 2, 3));
    // A half turn about z negates x and y and leaves z alone, so only the first two diagonal
    // elements differ from the pure translation.
    expected(0, 0) = -1;
    expected(1, 1) = -1;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(h.pose[i], expected[i], 1e-12) << i;
    EXPECT_FALSE(h.azimuthRange.has_value());

    // sphericalBounds without elevationMaximum: the exception path.
    const std::string broken = scanFile(
        kFloatXyz, {floatBytes({1}, false), floatBytes({2}, false), floatBytes({3}, false)}, 1,
        "<name type=\"String\"><![CDATA[n]]></name><sphericalBounds type=\"Structure\"><azimuthStart type=\"Float\"/>"
        "<azimuthEnd type=\"Float\"/><elevationMinimum type=\"Float\"/></sphericalBounds>",
        "broken.e57");
    E57Reader r2;
    ASSERT_TRUE(r2.open(broken));
    // h still holds the pose of the previous file, and the broken scan does have a name. The call
    // must therefore reset the header and must not leave a partly read one.
    EXPECT_FALSE(r2.get_scan_metadata(0, h));
    EXPECT_TRUE(h.name.isEmpty()) << "a failed query leaves the default header";
    EXPECT_EQ(h.pose, Matrix4x4::identity());
    EXPECT_EQ(r2.n_scans(), 1u) << "the reader stays usable";
}

TEST_F(E57ReaderFixtures, IndexChecksAndMissingData)
{
    // Two scans; the second has no points.
    FileBuilder fb;
    const uint64_t cv = fb.addCompressedVector({dataPacket({floatBytes({1}, false), floatBytes({2}, false), floatBytes({3}, false)})});
    std::string xml = scanXml(kFloatXyz, 1, cv, "<name type=\"String\"><![CDATA[first]]></name>");
    // 9 is the length of "</data3D>". The replacement puts the second scan in front of the closing
    // tag and writes the tag again.
    xml.replace(xml.find("</data3D>"), 9,
                "<vectorChild type=\"Structure\"><name type=\"String\"><![CDATA[second]]></name></vectorChild></data3D>");
    const std::string path = (m_dir / "two.e57").string();
    writeFile(path, fb.finish(xml));

    E57Reader r;
    ASSERT_TRUE(r.open(path));
    ASSERT_EQ(r.n_scans(), 2u);
    // One index below the range, the first one past the two scans, and one further out.
    for (int bad : {-1, 2, 5}) {
        LogCapture log;
        E57ScanHeader h;
        EXPECT_FALSE(r.get_scan_metadata(bad, h));
        // Old content has to go even when the call fails, or a caller that ignores the result
        // would take it for the scan's fields.
        QStringList names{"stale"};
        EXPECT_FALSE(r.get_range_data_properties(bad, names));
        EXPECT_TRUE(names.isEmpty());
        PointData cloud;
        cloud.resize(10);
        cloud.cloud_properties().set_string("name", "old");
        EXPECT_FALSE(r.get_range_data(bad, &cloud));
        EXPECT_EQ(cloud.size(), 0u) << "cleared before the index check";
        EXPECT_FALSE(cloud.cloud_properties().contains("name"));
        EXPECT_TRUE(log.contains("File doesn't contain valid informations: " + path));
    }
    QStringList names;
    ASSERT_TRUE(r.get_range_data_properties(1, names));
    EXPECT_TRUE(names.isEmpty());
    PointData cloud;
    // A scan without points is a valid, empty result, and its other properties, such as the name,
    // are still delivered.
    ASSERT_TRUE(r.get_range_data(1, &cloud));
    EXPECT_EQ(cloud.size(), 0u);
    std::string name;
    EXPECT_TRUE(cloud.cloud_properties().get_string("name", name));
    EXPECT_EQ(name, "second");

    // A file without data3D, and one whose data3D is not a vector.
    const std::vector<std::pair<std::string, std::string>> roots = {
        {"<guid type=\"String\"/>", "File doesn't contain 3D images: "},
        {"<data3D type=\"Structure\"/>", "File Corrupted. Error during opening: "},
    };
    for (const auto& [content, message] : roots) {
        FileBuilder nb;
        const std::string noScans = (m_dir / "noscans.e57").string();
        writeFile(noScans, nb.finish("<e57Root type=\"Structure\">" + content + "</e57Root>"));
        E57Reader empty;
        // Opening succeeds for both roots: the state of data3D is judged by each query, not by
        // open.
        ASSERT_TRUE(empty.open(noScans));
        LogCapture log;
        EXPECT_EQ(empty.n_scans(), 0u);
        EXPECT_TRUE(log.contains(message + noScans));
        EXPECT_FALSE(empty.get_range_data(0, &cloud));
        E57ScanHeader h;
        EXPECT_FALSE(empty.get_scan_metadata(0, h));
        // rfind with position 0 tests for a prefix. This picks the root without data3D, which has
        // a message of its own for the field query.
        if (message.rfind("File doesn't", 0) == 0) {
            EXPECT_FALSE(empty.get_range_data_properties(0, names));
            EXPECT_TRUE(log.contains("File doesn't contain 3D data: " + noScans));
        }
    }
    // The empty vector of a real file: no scans and no complaint.
    E57Reader empty;
    ASSERT_TRUE(empty.open(kReaderData + "/e57/empty.e57"));
    EXPECT_EQ(empty.n_scans(), 0u);
    // A scan whose points hold no record.
    E57Reader zero;
    ASSERT_TRUE(zero.open(kReaderData + "/e57/ZeroPoints.e57"));
    {
        LogCapture log;
        EXPECT_FALSE(zero.get_range_data(0, &cloud));
        EXPECT_TRUE(log.contains("Failed to parse E57 file: "));
    }
}

TEST_F(E57ReaderFixtures, OpenFailuresLeaveNoFile)
{
    E57Reader r;
    {
        LogCapture log;
        EXPECT_FALSE(r.open(kReaderData + "/e57/bad-crc.e57"));
        EXPECT_TRUE(log.contains("Error during reading file: "));
        // The file name is set only for a file that is really open.
        EXPECT_EQ(r.file_name(), "");
    }
    {
        LogCapture log;
        EXPECT_EQ(r.n_scans(), 0u);
        EXPECT_TRUE(log.contains("E57Reader: No file open"));
    }
    // A failed open does not spoil the reader, which takes the next file as usual.
    ASSERT_TRUE(r.open(kReaderData + "/e57/pdal_A_B.e57"));
    EXPECT_EQ(r.n_scans(), 2u);
    const std::string notE57 = (m_dir / "text.e57").string();
    // Long enough to hold a file header, so the refusal comes from the content and not from a lack
    // of bytes.
    writeFile(notE57, Bytes(2048, 'a'));
    EXPECT_FALSE(r.open(notE57));
    EXPECT_EQ(r.n_scans(), 0u) << "a failed open does not keep the previous file";
    EXPECT_FALSE(r.open((m_dir / "missing.e57").string()));
    PointData cloud;
    EXPECT_FALSE(r.get_range_data(0, &cloud));
}

// A reader given a read lock opens and reads from the disk only while it holds the lock, and
// reads the same points as a reader without one.
TEST(E57ReaderReadLock, OpeningAndReadingWaitForTheLock)
{
    const std::string path = kReaderData + "/e57/bunnyInt32.e57";
    // Read without a lock, as the reference for the points read under one.
    PointData expected;
    {
        E57Reader r;
        ASSERT_TRUE(r.open(path));
        ASSERT_TRUE(r.get_range_data(0, &expected));
    }
    // The reader keeps the pointer it gets in open and locks through it later, so the mutex is
    // declared first and outlives the reader.
    std::mutex disk;
    E57Reader r;
    PointData cloud;
    // Runs work on another thread while this one holds the disk: it must not finish before the
    // disk is free again, and succeed after.
    const auto waitsForTheDisk = [&disk](const std::function<bool()>& work, const char* what) {
        std::atomic<bool> done{false};
        std::unique_lock<std::mutex> held(disk);
        // std::launch::async is needed: a deferred task would run only inside get(), on this
        // thread, and would not compete for the lock at all.
        auto result = std::async(std::launch::async, [&] {
            const bool ok = work();
            done = true;
            return ok;
        });
        // Gives work time to finish if it ignores the lock. A slow machine can let such an error
        // slip through, but it cannot make a correct reader fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Must not become an ASSERT: leaving here would destroy result before held, and the future
        // would wait for work that still waits for the mutex.
        EXPECT_FALSE(done.load()) << what << " while another reader held the disk";
        // Has to come before get(), which otherwise blocks forever on a task that needs this lock.
        held.unlock();
        EXPECT_TRUE(result.get()) << what;
    };
    waitsForTheDisk([&] { return r.open(path, &disk); }, "opened");
    // No lock is passed this time. The call has to wait on the one given to open.
    waitsForTheDisk([&] { return r.get_range_data(0, &cloud); }, "read points");
    ASSERT_EQ(cloud.size(), expected.size());
    EXPECT_EQ(*cloud.points(), *expected.points());
}

}  // namespace

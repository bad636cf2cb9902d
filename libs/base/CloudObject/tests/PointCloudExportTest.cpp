/*
 * Exports a small line of points with some of them removed by cleanup steps, then reads the files
 * back to compare positions, colours and counts. The fixture gives each test a fresh source cloud,
 * step list and temporary folder. Most checks go through export_point_cloud(), while the copy it
 * relies on for filtering and transforming, and the choice between float and double positions, are
 * also called directly. The last tests cover refused targets and failing disks, where the existing
 * files must come through unchanged.
 */
#include "CloudObject/PointCloudExport.h"
#include "CloudObject/tests/CleanupCloudFixture.h"

#include "Data/tests/DataObjectTestSupport.h"
#include "Interaction/SelectionOps.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/IO/XYZIO.h"
#include "PointCloud/PointData.h"
#include "File/FileTools.h"
#include "Utils/tests/SmallDisk.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <vector>

using namespace Xol;
using namespace cleanup_test;

namespace {

// Reads an exported file back with the project's readers.
PointData export_read_back(const QString& path)
{
    // The checks here are EXPECT because ASSERT returns without a value and would not compile in a
    // function that returns a cloud. After a failure the caller therefore still gets a cloud,
    // possibly empty, and has to check its size.
    PointData cloud;
    const std::string file = path.toStdString();
    if (path.endsWith(".e57")) {
        E57Reader reader;
        EXPECT_TRUE(reader.open(file));
        EXPECT_EQ(reader.n_scans(), 1u);
        E57ScanHeader header;
        EXPECT_TRUE(reader.get_scan_metadata(0, header));
        // An E57 file passes only if its scan is named cleaned, so callers have to export under a
        // matching name. The 36 characters are a GUID of 32 digits and 4 hyphens, without braces.
        EXPECT_EQ(header.name, "cleaned");
        EXPECT_EQ(header.guid.size(), 36);
        EXPECT_TRUE(reader.get_range_data(0, &cloud));
    } else if (path.endsWith(".pts")) {
        EXPECT_TRUE(XYZReader::read(file.c_str(), &cloud, nullptr));
    } else {
        EXPECT_TRUE(PLYReader::read(file.c_str(), &cloud));
    }
    return cloud;
}

// Positions are held either as floats or as doubles. A missing float array is taken to mean
// doubles, so a cloud that is not empty must have one of the two.
std::vector<double> export_xs(const PointData& cloud)
{
    std::vector<double> xs;
    for (size_t i = 0; i < cloud.size(); ++i)
        xs.push_back(cloud.points() ? double((*cloud.points())[i][0]) : (*cloud.points_d())[i][0]);
    return xs;
}

class PointCloudExportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The ten points lie on the x axis at x = 0 to 9, so a point's index is also its x, which
        // the expected values below rely on.
        fill_line_cloud(source, 10);
        steps.append(sphere_step(0.0f, 1.5f, 1000));  // points 0, 1
        steps.append(sphere_step(9.0f, 0.5f, 2000));  // point 9
        // If this step were counted, it would remove point 5. The results below still contain that
        // point, which shows that unfinished steps are skipped.
        SelectionOps unfinished = sphere_step(5.0f, 0.5f, -1);  // never applied
        steps.append(unfinished);
    }
    QTemporaryDir dir;
    PointData source;
    SelectionOpsList steps;
};

}  // namespace

TEST_F(PointCloudExportTest, RemovedPointsAreAbsentFromEveryFormat)
{
    const Matrix4x4 shift = Matrix4x4::translation(Vec3d(100.0, 0.0, 0.0));
    // Points 0, 1 and 9 are removed; the remaining 2 to 8, moved by 100, give 102 to 108.
    const std::vector<double> expected{102, 103, 104, 105, 106, 107, 108};
    for (const char* suffix : {"e57", "pts", "ply"}) {
        const QString path = dir.filePath(QStringLiteral("cleaned.") + suffix);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(export_point_cloud(source, &steps, shift, path)) << suffix;
        // GoogleTest allows one stdout capture at a time, so this one is ended before the next
        // begins.
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        const PointData back = export_read_back(path);
        testing::internal::GetCapturedStdout();
        // Stops here on a wrong count, since the loop below indexes expected by the size of the
        // cloud read back.
        ASSERT_EQ(back.size(), 7u) << suffix;
        const std::vector<double> xs = export_xs(back);
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], expected[i], 1e-4) << suffix << " point " << i;
        // Colours are compared only if the reader delivered them. The first point left is source
        // point 2, so its colour shows that properties move along with their points.
        if (back.rgb8()) {
            EXPECT_EQ((*back.rgb8())[0], Vec3uc(2, 4, 6)) << suffix;
        }
    }
    // The source keeps its points and properties.
    EXPECT_EQ(source.size(), 10u);
    // Removal and shift are applied to a copy; the source must still start at the origin.
    EXPECT_EQ((*source.points())[0], Vec3f(0, 0, 0));
}

TEST_F(PointCloudExportTest, CopyTransformsPositionsAndRotatesNormals)
{
    Matrix4x4 t = Matrix4x4::translation(Vec3d(1.0, 2.0, 3.0));
    t.rotate(90.0, Vec3d(1.0, 0.0, 0.0));  // T = translate * rotate
    // The fourth argument chooses the precision: false asks for floats, so the double array has to
    // be absent.
    const PointData copy = copy_point_cloud_for_export(source, &steps, t, false, "copy");
    ASSERT_EQ(copy.size(), 7u);
    ASSERT_NE(copy.points(), nullptr);
    EXPECT_EQ(copy.points_d(), nullptr);
    // The first point kept is (2, 0, 0). Turning about x leaves it in place, and the translation
    // then gives (3, 2, 3).
    EXPECT_NEAR((*copy.points())[0][0], 3.0f, 1e-5);
    EXPECT_NEAR((*copy.points())[0][1], 2.0f, 1e-5);
    EXPECT_NEAR((*copy.points())[0][2], 3.0f, 1e-5);
    // (0, 0, 1) turned about x by 90 degrees; the translation does not touch normals.
    ASSERT_NE(copy.normals(), nullptr);
    EXPECT_NEAR((*copy.normals())[0][0], 0.0f, 1e-6);
    EXPECT_NEAR((*copy.normals())[0][1], -1.0f, 1e-6);
    EXPECT_NEAR((*copy.normals())[0][2], 0.0f, 1e-6);
    ASSERT_NE(copy.intensities8(), nullptr);
    // Index 6 in the copy is source point 8, so a wrong offset after the removed points would show
    // here.
    EXPECT_EQ((*copy.intensities8())[6], 80);
    std::string name;
    EXPECT_TRUE(copy.cloud_properties().get_string("name", name));
    EXPECT_EQ(name, "copy");

    // Without steps or properties every point goes, with positions only.
    PointData bare;
    // Only positions are requested, so the copy has no other arrays to take over and must not
    // create them.
    bare.request_points();
    bare.resize(3);
    const PointData all = copy_point_cloud_for_export(bare, nullptr, Matrix4x4(), false, "bare");
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all.normals(), nullptr);
    EXPECT_EQ(all.rgb8(), nullptr);
    EXPECT_EQ(all.intensities8(), nullptr);
}

TEST_F(PointCloudExportTest, FarFlagChoosesDoublePositionsBeyond1000)
{
    // The centre of mass is (4.5, 0, 0): distances 999.5, 1000.5, 999.5, 1000.5.
    struct Case
    {
        double shift;
        bool far;
    };
    // The limit is tested half a unit to either side and in both directions, so a comparison that
    // forgot the absolute value would fail for the negative shifts.
    for (const Case c : {Case{995.0, false}, Case{996.0, true}, Case{-1004.0, false}, Case{-1005.0, true}}) {
        const Matrix4x4 t = Matrix4x4::translation(Vec3d(c.shift, 0.0, 0.0));
        const double distance = std::abs(4.5 + c.shift);
        EXPECT_EQ(point_cloud_export_is_far(source, t), c.far) << distance;
        // The flag is handed over by the caller, and exactly one of the two position arrays has to
        // exist afterwards.
        const PointData copy = copy_point_cloud_for_export(source, nullptr, t, c.far, "far");
        EXPECT_EQ(copy.points_d() != nullptr, c.far) << distance;
        EXPECT_EQ(copy.points() != nullptr, !c.far) << distance;
    }
    // Far coordinates keep their millimetres in the file.
    const Matrix4x4 far = Matrix4x4::translation(Vec3d(4000000.123, 5000000.456, 0.0));
    const QString path = dir.filePath("cleaned.ply");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(export_point_cloud(source, nullptr, far, path));
    const PointData back = export_read_back(path);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(back.size(), 10u);
    ASSERT_NE(back.points_d(), nullptr);
    EXPECT_NEAR((*back.points_d())[3][0], 4000003.123, 1e-6);
    EXPECT_NEAR((*back.points_d())[3][1], 5000000.456, 1e-6);
}

TEST_F(PointCloudExportTest, BadTargetsFail)
{
    struct Case
    {
        QString path;
        const char* log;
    };
    // The suffix is matched by case, so E57 is as unknown as xyz. An empty log text means that
    // just the failure and the absent file are checked, as for the targets in a folder that does
    // not exist.
    const std::vector<Case> cases{
        {dir.filePath("cloud.xyz"), "Unknown suffix"},
        {dir.filePath("cloud.E57"), "Unknown suffix"},
        {dir.filePath("cloud"), "Unknown suffix"},
        {dir.filePath("missing/cloud.e57"), ""},
        {dir.filePath("missing/cloud.pts"), ""},
        {dir.filePath("missing/cloud.ply"), ""},
        {dir.filePath("cloud.rcp"), ""},
    };
    for (const Case& c : cases) {
        // Lives for one case, so a message from an earlier target cannot satisfy the check for
        // this one.
        appdata_test::LogCapture log;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(export_point_cloud(source, &steps, Matrix4x4(), c.path)) << c.path.toStdString();
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        testing::internal::GetCapturedStdout();
        if (*c.log)
            EXPECT_TRUE(log.contains(c.log)) << c.path.toStdString();
        EXPECT_FALSE(QFile::exists(c.path)) << c.path.toStdString();
    }
}

// On a disk with no room left and in a read-only folder every format fails with the reason
// kept for the window's message, leaves an existing file as it was and no file of its own.
TEST_F(PointCloudExportTest, FullOrReadOnlyDiskFailsWithItsReason)
{
    Xol::Testing::SmallDisk disk(1u << 20);
    if (!disk.mounted()) GTEST_SKIP() << "no permission to mount a small file system";
    const QByteArray old = "the previous export, which must survive";
    for (const char* suffix : {"e57", "pts", "ply"}) {
        SCOPED_TRACE(suffix);
        // The two names cover both outcomes of a failed export: fresh must not appear, and kept
        // must retain its old bytes.
        const QString fresh = disk.path() + "/fresh." + suffix;
        const QString kept = disk.path() + "/kept." + suffix;
        {
            QFile f(kept);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // Taken once kept is written and before the disk is disturbed, so it lists the old file
        // but not fresh.
        const auto before = disk.files();
        auto exportTo = [&](const QString& file) {
            // The reason outlives the call that set it. Clearing it first ensures that the text
            // compared below comes from this export.
            clear_last_write_failure();
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            const bool ok = export_point_cloud(source, &steps, Matrix4x4(), file);
            testing::internal::GetCapturedStderr();
            testing::internal::GetCapturedStdout();
            return ok;
        };
        struct Case
        {
            const char* name;
            std::function<bool()> set;
            const char* reason;
            std::function<bool()> reset;
        };
        // Each case pairs a way to spoil the disk with the way to undo it; both return a bool so
        // that a failed setup stops the test instead of passing for a failed export.
        const std::vector<Case> cases{
            {"full", [&] { disk.fill_up(); return true; }, "the disk is full", [&] { disk.empty(); return true; }},
            {"read-only", [&] { return disk.set_read_only(true); }, "the folder is read-only",
             [&] { return disk.set_read_only(false); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(c.set());
            for (const QString& file : {fresh, kept}) {
                EXPECT_FALSE(exportTo(file)) << file.toStdString();
                EXPECT_EQ(last_write_failure(), c.reason) << file.toStdString();
            }
            // The disk is restored before the listing is compared, which puts it in the same state
            // as when before was taken and lets the next case start from there.
            ASSERT_TRUE(c.reset());
            EXPECT_EQ(disk.files(), before);  // no new file, no cut one, the old one whole
        }
        // With room again the same export replaces the file.
        EXPECT_TRUE(exportTo(kept));
        QFile written(kept);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Differing content is enough to show the replacement; reading the formats back is covered
        // by the earlier tests.
        EXPECT_NE(written.readAll(), old);
        written.close();
        // Gives the space back before the next format is tried on the same small disk.
        QFile::remove(kept);
    }
}

// The ReCap project writer through the fake SDK backend (and the unavailable one).

#include "ReCapTestSupport.h"

#include "Geometry/Matrix4x4.h"
#include "Image/ProgressBase.h"
#include "PointCloud/IO/ReCap/ReCapScanWriter.h"

#include <gmock/gmock.h>

namespace Xol::ReCapTest {
namespace {

using namespace ReCapSdk;
using ::testing::HasSubstr;

// Counts the steps without drawing a bar.
class CountingProgress : public ProgressBase
{
public:
    // The tests don't use the displayed value; they read the number of finished scans from
    // current().
    bool set_value(std::uint64_t) override { return false; }
};

using ReCapWriterTest = ReCapFixture;

// Point i is (i, 0.5, -1), so point 1 is (1, 0.5, -1), the position that the attribute cases
// expect unless they replace it.
PointData cloud_of(size_t n)
{
    PointData cloud;
    cloud.request_points();
    cloud.resize(n);
    for (size_t i = 0; i < n; ++i) (*cloud.points())[i] = Vec3f(float(i), 0.5f, -1.0f);
    return cloud;
}

// Every name handed out counts as taken, also the generated ones. "Scan(1)" was made for the
// second "Scan", so asking for it directly gives "Scan(1)(1)". An empty name is accepted once and
// then numbered like the others.
TEST_F(ReCapWriterTest, UniqueScanNamesWithinOneSession)
{
    ReCapScanWriter writer;
    ASSERT_TRUE(writer.open("/out/a.rcp"));
    EXPECT_EQ(writer.unique_scan_name("Scan"), "Scan");
    EXPECT_EQ(writer.unique_scan_name("Scan"), "Scan(1)");
    EXPECT_EQ(writer.unique_scan_name("Scan"), "Scan(2)");
    EXPECT_EQ(writer.unique_scan_name("Scan(1)"), "Scan(1)(1)");
    EXPECT_EQ(writer.unique_scan_name(""), "");
    EXPECT_EQ(writer.unique_scan_name(""), "(1)");
    EXPECT_TRUE(logged(kWarning, "Name duplicate: renaming to Scan(1)"));
    EXPECT_TRUE(logged(kWarning, "Name duplicate: renaming to Scan(2)"));
    EXPECT_TRUE(logged(kWarning, "Name duplicate: renaming to (1)"));
    // Six names are requested and two of them, the first "Scan" and the first empty one, are
    // returned unchanged, which leaves four warnings.
    EXPECT_EQ(count_level(kWarning), 4);
    writer.finish();

    // A new session starts with no names taken.
    ASSERT_TRUE(writer.open("/out/b.rcp"));
    EXPECT_EQ(writer.unique_scan_name("Scan"), "Scan");
    writer.finish();
}

// Each case prepares the layers of a three-point cloud and checks what arrives in the SDK buffer
// for point 1. The expected colour and intensity are compared just when the case says that the
// attribute is present, so the empty values in the other rows have no meaning.
TEST_F(ReCapWriterTest, ScansAreHandedWithTheirAttributes)
{
    struct Case
    {
        const char* what;
        std::function<void(PointData&)> prepare;
        const char* attributes;
        bool colors, intensities;
        Vec3d position1;
        RCVector4ub color1;
        std::uint8_t intensity1;
    };
    // The double value 1000000.3 must arrive unrounded; through a float it would become
    // 1000000.3125. The 16-bit value 32896 is 128 x 257 and becomes 128. Float colours are clamped
    // to 0..1 and rounded: 2.0 gives 255, 0.5 gives 127.5 and so 128, and -1.0 gives 0. The fourth
    // component is set to 255.
    const std::vector<Case> cases = {
        {"points only", [](PointData&) {}, "Positions", false, false, {1, 0.5, -1}, {}, 0},
        {"double points win",
         [](PointData& c) {
             c.ensure_points_double();
             (*c.points_d())[1] = Vec3d(1000000.3, 2, 3);
         },
         "Positions", false, false, {1000000.3, 2, 3}, {}, 0},
        {"rgb8 and intensities8",
         [](PointData& c) {
             c.request_colors();
             (*c.rgb8())[1] = Vec3uc(1, 2, 3);
             c.add_intensities8();
             (*c.intensities8())[1] = 42;
         },
         "Positions Colors Intensities", true, true, {1, 0.5, -1}, {1, 2, 3, 255}, 42},
        {"rgb16 reduced to 8 bits",
         [](PointData& c) {
             int h = -1;
             c.add_property<Vec3us>(h, "RGB16");
             (*c.rgb16())[1] = Vec3us(65535, 32896, 0);
         },
         "Positions Colors", true, false, {1, 0.5, -1}, {255, 128, 0, 255}, 0},
        {"hdr colours",
         [](PointData& c) {
             int h = -1;
             c.add_property<Vec3f>(h, "RGB32");
             (*c.rgb32())[1] = Vec3f(2.0f, 0.5f, -1.0f);
         },
         "Positions Colors", true, false, {1, 0.5, -1}, {255, 128, 0, 255}, 0},
        {"intensities32 alone are not exported",
         [](PointData& c) {
             int h = -1;
             c.add_property<float>(h, "Intensities32");
         },
         "Positions", false, false, {1, 0.5, -1}, {}, 0},
    };
    for (const Case& c : cases) {
        PointData cloud = cloud_of(3);
        c.prepare(cloud);
        Matrix4x4 pose;
        pose(0, 3) = 10.0;  // column-major pose: translation in the last column
        pose(1, 0) = 0.25;
        clear_log();
        ReCapScanWriter writer;
        ASSERT_TRUE(writer.open("/out/x.rcp")) << c.what;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(writer.add_scan(cloud, "cloud", pose)) << c.what;
        writer.finish();
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(logged(kInfo, fmt::format("Attributes: {} 3 points", c.attributes))) << c.what;

        // The fake keeps a record of each session, and the loop opens a new one for every case, so
        // the latest record belongs to this case.
        const auto record = fake->sessions().back();
        EXPECT_EQ(record->path, "/out/x.rcp");
        EXPECT_EQ(record->mode, 0);
        ASSERT_EQ(record->scans.size(), 1u) << c.what;
        const FakeRecordedScan& scan = record->scans[0];
        EXPECT_STREQ(scan.metadata.name.getString(), "cloud");
        EXPECT_EQ(scan.metadata.numPoints, 3u);
        EXPECT_EQ(scan.metadata.transform(0, 3), 10.0);  // handed row by row
        EXPECT_EQ(scan.metadata.transform(1, 0), 0.25);
        // Together with the 10 at (0, 3) this catches a transposed matrix, which would have the
        // translation here in the bottom row.
        EXPECT_EQ(scan.metadata.transform(3, 0), 0.0);
        EXPECT_TRUE(scan.options.firstFlag);
        EXPECT_FALSE(scan.options.secondFlag);
        ASSERT_TRUE(scan.has_points);
        EXPECT_TRUE(scan.processed);
        const RCPointBuffer& b = scan.points;
        // The positions are compared as doubles below, which the case with 1000000.3 depends on.
        EXPECT_EQ(static_cast<int>(b.getCoordinateType()), 0);
        EXPECT_EQ(b.size(), 3u);
        ASSERT_EQ(b.positions().size(), 3u) << c.what;
        EXPECT_EQ(b.positions()[1].x, c.position1[0]) << c.what;
        EXPECT_EQ(b.positions()[1].y, c.position1[1]) << c.what;
        EXPECT_EQ(b.positions()[1].z, c.position1[2]) << c.what;
        EXPECT_EQ(b.hasAttribute(RCAttributeType::Colors), c.colors) << c.what;
        EXPECT_EQ(b.hasAttribute(RCAttributeType::Intensities), c.intensities) << c.what;
        if (c.colors) {
            ASSERT_EQ(b.colors().size(), 3u);
            const RCVector4ub got = b.colors()[1];
            EXPECT_EQ((std::array<int, 4>{got.x, got.y, got.z, got.w}),
                      (std::array<int, 4>{c.color1.x, c.color1.y, c.color1.z, c.color1.w}))
                << c.what;
        }
        if (c.intensities) {
            ASSERT_EQ(b.intensities().size(), 3u);
            EXPECT_EQ(b.intensities()[1], c.intensity1);
        }
    }
}

TEST_F(ReCapWriterTest, AttributeLineOfAColouredCloud)
{
    PointData cloud = cloud_of(120);
    cloud.request_colors();
    ReCapScanWriter writer;
    ASSERT_TRUE(writer.open("/out/c.rcp"));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(writer.add_scan(cloud, "c", Matrix4x4::identity()));
    writer.finish();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(logged(kInfo, "Attributes: Positions Colors 120 points"));
}

// Progress moves by one for each processed scan, while the scan is being added and not when the
// session ends. finish() then reports the project as a whole.
TEST_F(ReCapWriterTest, CallbacksReportProgressAndCompletion)
{
    CountingProgress progress;
    ReCapScanWriter writer(&progress);
    ASSERT_TRUE(writer.open("/out/p.rcp"));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(writer.add_scan(cloud_of(2), "Scan", Matrix4x4::identity()));
    EXPECT_EQ(progress.current(), 1u);  // processed before add_scan returns
    ASSERT_TRUE(writer.add_scan(cloud_of(2), "Scan", Matrix4x4::identity()));
    writer.finish();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(progress.current(), 2u);
    // The scan name is padded to the seven characters of "project", so that the brackets line up.
    // Return code 100 stands for completion; the next test shows other codes reported as a
    // failure.
    EXPECT_THAT(out, HasSubstr("[Scan   ] import is completed with return code 100\n"));
    EXPECT_THAT(out, HasSubstr("[project] 100% processed\n"));
    EXPECT_THAT(out, HasSubstr("[project] import is completed with return code 100\n"));
    EXPECT_EQ(ReCapScanWriter::session_progress(), 100);
    EXPECT_TRUE(fake->sessions().back()->ended);
    // The second scan has the same name as the first, so add_scan() has to pass it through the
    // renaming before it reaches the SDK.
    EXPECT_EQ(fake->sessions().back()->scans[1].metadata.name, RCString("Scan(1)"));
}

// The SDK accepts the scan and its points, so add_scan() returns true even though processing ends
// with code 7. The failure shows in the callback's output, and a caller who looks at the return
// value alone won't notice it.
TEST_F(ReCapWriterTest, FailedScanIsReportedByItsCallback)
{
    fake->scan_result_code = RCCode{7};
    fake->session_result_code = RCCode{9};
    ReCapScanWriter writer;
    ASSERT_TRUE(writer.open("/out/p.rcp"));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(writer.add_scan(cloud_of(2), "LongScanName", Matrix4x4::identity()));
    writer.finish();
    const std::string out = testing::internal::GetCapturedStdout();
    // A name longer than seven characters is printed in full and not cut to the padded width.
    EXPECT_THAT(out, HasSubstr("[LongScanName] import failed with return code 7\n"));
    EXPECT_THAT(out, HasSubstr("[project] import failed with return code 9\n"));
}

// The SDK can refuse a scan at two steps, when it is added or when its points are handed over.
// Each step has its own message with the SDK code in brackets.
TEST_F(ReCapWriterTest, RefusedScanKeepsTheSessionOpen)
{
    struct Case
    {
        bool fail_add_scan;
        const char* message;
    };
    for (const Case c : {Case{true, "Could not save rcp (addScan): /out/r.rcp (5)"},
                         Case{false, "Could not save rcp (addPointsToScan): /out/r.rcp (6)"}}) {
        fake->add_scan_code = c.fail_add_scan ? RCCode{5} : RCCode::OK;
        fake->add_points_code = c.fail_add_scan ? RCCode::OK : RCCode{6};
        clear_log();
        ReCapScanWriter writer;
        ASSERT_TRUE(writer.open("/out/r.rcp"));
        EXPECT_FALSE(writer.add_scan(cloud_of(4), "s", Matrix4x4::identity()));
        EXPECT_TRUE(logged(kError, c.message)) << c.message;
        const auto record = fake->sessions().back();
        // After a refusal the scan must not be processed and the session must not be ended, so the
        // caller can still decide to finish it.
        EXPECT_EQ(record->process_calls, 0);
        EXPECT_FALSE(record->ended);
        testing::internal::CaptureStdout();
        writer.finish();
        testing::internal::GetCapturedStdout();
        // The record is shared with the fake and can still be read after finish() has ended the
        // session.
        EXPECT_TRUE(record->ended);
    }
}

// The SDK may fail to initialise and still return a session object. The writer must treat both
// cases alike: it refuses scans and doesn't end the session, but it still has to release the
// object.
TEST_F(ReCapWriterTest, FailedOpenMakesFinishANoOpAndRefusesScans)
{
    for (const bool session_returned : {false, true}) {
        fake->init_code = RCCode{3};
        fake->session_on_failed_init = session_returned;
        clear_log();
        ReCapScanWriter writer;
        EXPECT_FALSE(writer.open("/out/f.rcp"));
        EXPECT_TRUE(logged(kError, "Could not save rcp: /out/f.rcp (3)"));
        EXPECT_FALSE(writer.add_scan(cloud_of(1), "s", Matrix4x4::identity()));
        writer.finish();
        if (session_returned) {
            ASSERT_FALSE(fake->sessions().empty());
            EXPECT_FALSE(fake->sessions().back()->ended);
            EXPECT_TRUE(fake->sessions().back()->scans.empty());
        }
    }
    // The writers of both passes have been destroyed by now, so a session returned together with
    // an error code and then forgotten would be counted here.
    EXPECT_EQ(FakeBackend::live_objects(), 0);
}

TEST_F(ReCapWriterTest, UnavailableBackendCannotExport)
{
    // The unavailable backend fails with code 1, and the writer must cope without any session:
    // scans are refused and finish() does nothing harmful.
    ReCapSdk::set_backend(nullptr);
    ReCapScanWriter writer;
    EXPECT_FALSE(writer.open("/out/u.rcp"));
    EXPECT_TRUE(logged(kError, "Could not save rcp: /out/u.rcp (1)"));
    EXPECT_FALSE(writer.add_scan(cloud_of(1), "s", Matrix4x4::identity()));
    writer.finish();
}

// The running session and its progress target are shared between writers, so a second writer can
// be created at any time but can't open until the first has finished.
TEST_F(ReCapWriterTest, OneWriterHoldsASessionAtATime)
{
    CountingProgress first_progress, second_progress;
    {
        ReCapScanWriter first(&first_progress);
        ASSERT_TRUE(first.open("/out/1.rcp"));
        ReCapScanWriter second(&second_progress);  // does not take over the running session's target
        EXPECT_FALSE(second.open("/out/2.rcp"));
        EXPECT_TRUE(logged(kError, "Could not save rcp: /out/2.rcp (another ReCap export is running)"));
        testing::internal::CaptureStdout();
        ASSERT_TRUE(first.add_scan(cloud_of(1), "a", Matrix4x4::identity()));
        first.finish();
        EXPECT_EQ(first_progress.current(), 1u);
        // The second writer was created while the first session was running. Its progress must
        // stay at 0, since the finished scan belongs to the first writer.
        EXPECT_EQ(second_progress.current(), 0u);

        ASSERT_TRUE(second.open("/out/2.rcp"));  // free again after finish
        ASSERT_TRUE(second.add_scan(cloud_of(1), "a", Matrix4x4::identity()));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(second_progress.current(), 1u);
        // second is destroyed without finish: its session is released with it
    }
    // Opening succeeds just if the destructor of `second` has given the session free. Without
    // that, a writer dropped early, for example on an error path, would block later exports.
    ReCapScanWriter third;
    EXPECT_TRUE(third.open("/out/3.rcp"));
    testing::internal::CaptureStdout();
    third.finish();
    testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace Xol::ReCapTest

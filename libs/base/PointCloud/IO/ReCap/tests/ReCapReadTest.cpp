// Reading ReCap projects and scans through the fake SDK backend (and the unavailable one).

#include "ReCapTestSupport.h"

#include "Geometry/Matrix4x4.h"
#include "PointCloud/IO/ReCap/ReCapScan.h"
#include "PointCloud/IO/ReCap/ReCapUtils.h"

#include <gmock/gmock.h>

#include <cmath>

namespace Xol::ReCapTest {
namespace {

using namespace ReCapSdk;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The project data hold their scans as shared pointers to const, so a scan can't be changed
// through the project once it has been added.
std::shared_ptr<const FakeScanData> shared_scan(FakeScanData s)
{
    return std::make_shared<const FakeScanData>(std::move(s));
}

FakeProjectData project_of(const std::vector<const char*>& names)
{
    FakeProjectData p;
    // A null name becomes a null scan pointer, which is how the fake project hands out an empty
    // scan.
    for (const char* n : names) p.scans.push_back(n ? shared_scan(named_scan(n)) : nullptr);
    return p;
}

std::string current_name(ReCapProject& project)
{
    PointData cloud;
    if (!project.read(cloud)) return "<none>";
    std::string name;
    cloud.cloud_properties().get_string("name", name);
    return name;
}

using ReCapProjectTest = ReCapFixture;
using ReCapScanTest = ReCapFixture;
using ReCapUnavailableTest = ::testing::Test;

// --- project: scan order and selection -----------------------------------------------------

TEST_F(ReCapProjectTest, OrdersScansByNameBytewiseWithIndexTies)
{
    struct Case
    {
        std::vector<const char*> names;  // nullptr: the SDK returns the scan empty
        std::vector<std::int32_t> order;
    };
    // Each entry of `order` is an SDK index, listed by sorted position. For "b", "a", "a" the two
    // equal names keep their index order, 1 before 2, and "b" follows with index 0. In the UTF-8
    // case the first byte is 0xC3 = 195, above "z" = 122; compared as signed char it would be -61
    // and sort first.
    const std::vector<Case> cases = {
        {{"b", "a", "a"}, {1, 2, 0}},
        {{"a", "b", "c"}, {0, 1, 2}},
        {{"scan", nullptr, "Scan"}, {1, 2, 0}},              // empty scan under the empty name first
        {{"ab", "a", "abc", "a"}, {1, 3, 0, 2}},             // shorter first on a common prefix
        {{"\xC3\xA9", "z", "Z", "0"}, {3, 2, 1, 0}},         // bytes compare unsigned: UTF-8 after ASCII
        {{}, {}},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        fake->add_project("/p.rcp", project_of(cases[k].names));
        ReCapProject project;
        ASSERT_TRUE(project.open("/p.rcp")) << k;
        EXPECT_EQ(project.scan_order(), cases[k].order) << k;
        EXPECT_EQ(project.num_scans(), static_cast<std::int32_t>(cases[k].order.size())) << k;
    }
    // The fake keeps the arguments of the latest project load, so a change in what the project
    // class passes to the SDK shows up here.
    EXPECT_EQ(fake->last_access, 0);
    EXPECT_EQ(fake->last_user_edits, 1);
}

TEST_F(ReCapProjectTest, SelectScanFollowsTheOrderAndRefusesIndicesOutside)
{
    fake->add_project("/p.rcp", project_of({"b", "a", nullptr}));
    ReCapProject project;
    ASSERT_TRUE(project.open("/p.rcp"));
    // Selection takes a position in this order and not an SDK index: position 0 is SDK scan 2, the
    // empty one, and position 2 is SDK scan 0, named "b".
    ASSERT_EQ(project.scan_order(), (std::vector<std::int32_t>{2, 1, 0}));

    EXPECT_FALSE(project.select_scan(0));  // the empty scan sorts first and selects as false
    EXPECT_FALSE(project.has_scan());
    EXPECT_TRUE(project.select_scan(1));
    EXPECT_EQ(current_name(project), "a");

    // Outside the order (also every negative index but -1): false, the current scan stays.
    for (std::int32_t index : {3, 4, -2, std::numeric_limits<std::int32_t>::min()}) {
        EXPECT_FALSE(project.select_scan(index)) << index;
        EXPECT_EQ(current_name(project), "a") << index;
    }
    EXPECT_TRUE(project.select_scan(2));
    EXPECT_EQ(current_name(project), "b");

    // -1 drops the current scan. It also returns false, so the return value says whether a scan is
    // selected afterwards and not whether the index was accepted. The project itself stays open
    // with its three scans.
    EXPECT_FALSE(project.select_scan(-1));
    EXPECT_FALSE(project.has_scan());
    EXPECT_EQ(project.num_scans(), 3);
}

// A project with a selected scan is open when the second open fails. The old project must be gone
// afterwards, so a caller can't go on reading scans of the previous file after a failed open.
TEST_F(ReCapProjectTest, FailedOpenLogsTheCodeAndHoldsNoProject)
{
    fake->add_project("/p.rcp", project_of({"a"}));
    ReCapProject project;
    ASSERT_TRUE(project.open("/p.rcp"));
    ASSERT_TRUE(project.select_scan(0));

    EXPECT_FALSE(project.open("/missing.rcp"));
    EXPECT_TRUE(logged(kError, "RCProject::loadFromFile failed (2)"));
    EXPECT_FALSE(project.has_scan());
    EXPECT_EQ(project.num_scans(), 0);
    EXPECT_FALSE(project.select_scan(0));
}

TEST_F(ReCapProjectTest, EverySdkObjectIsReleased)
{
    FakeScanData grid = named_scan("g");
    grid.structured = true;
    grid.grid.columns = 2;
    grid.grid.rows = 2;
    grid.grid.elevation = {M_PI / 2, -M_PI / 2, 0};
    // One pixel for each of the 2 x 2 grid cells; the default values are enough because the test
    // counts objects and loads and doesn't look at the points.
    grid.grid.pixels.resize(4);
    FakeProjectData p;
    p.scans = {shared_scan(grid), shared_scan(named_scan("u"))};
    fake->add_project("/p.rcp", p);
    {
        ReCapProject project;
        ASSERT_TRUE(project.open("/p.rcp"));
        ASSERT_TRUE(project.select_scan(0));
        PointData cloud;
        // Reading a structured scan loads its grid, which makes the first of the two loads counted
        // below. The explicit load_structured() after the scan is selected again makes the second.
        ASSERT_TRUE(project.read(cloud));
        EXPECT_GT(FakeBackend::live_objects(), 0);
        ASSERT_TRUE(project.select_scan(1));  // unloads the grid of the previous scan
        EXPECT_EQ(fake->stats()->structured_unloads.load(), 1);
        ASSERT_TRUE(project.select_scan(0));
        ASSERT_TRUE(project.load_structured());
    }
    EXPECT_EQ(fake->stats()->structured_loads.load(), 2);
    EXPECT_EQ(fake->stats()->structured_unloads.load(), 2);
    // The count is static and so covers all fake backends, not just the one of this test.
    EXPECT_EQ(FakeBackend::live_objects(), 0);
}

// --- unavailable backend ------------------------------------------------------------------

TEST_F(ReCapScanTest, UnavailableBackendFailsEveryLoadWithTheMessages)
{
    // A null backend selects the unavailable one, so backend() can still be used. Its loads fail
    // with code 1, while the fake reports a missing file with code 2.
    ReCapSdk::set_backend(nullptr);
    EXPECT_STREQ(ReCapSdk::backend()->name(), "unavailable");
    ReCapProject project;
    EXPECT_FALSE(project.open("/any.rcp"));
    EXPECT_EQ(project.num_scans(), 0);
    ReCapScan scan;
    EXPECT_FALSE(scan.open("/any.rcs"));
    PointData cloud;
    EXPECT_FALSE(scan.read(cloud));
    EXPECT_TRUE(logged(kError, "RCProject::loadFromFile failed (1)"));
    EXPECT_TRUE(logged(kError, "RCScan::loadFromFile failed (1)"));
}

// --- scans: unstructured -------------------------------------------------------------------

TEST_F(ReCapScanTest, UnstructuredScanIsReadRelativeToItsOriginWithAllAttributes)
{
    FakeScanData s = named_scan("Scan 7");
    s.has_colors = true;
    s.has_intensities = true;
    s.origin = {1000000.0, 10.0, -2.0};
    s.points = {fake_point(1000000.3, 11.5, -2.0, 10, 20, 30, 200),
                fake_point(1000001.0, 10.0, 0.0, 1, 2, 3, 4, true)};
    s.has_transform = true;
    s.transform = RCTransform(RCRotationMatrix({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}), {5, 6, 7});
    fake->add_scan("/s.rcs", s);

    ReCapScan scan;
    // The capture starts before open() because that call prints the line compared here as a whole;
    // further output while opening would fail the test.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(scan.open("/s.rcs"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Opened: /s.rcs\n");
    PointData cloud;
    ASSERT_TRUE(scan.read(cloud));

    ASSERT_EQ(cloud.size(), 2u);
    // The offset is taken before rounding to single precision: rounding 1000000.3 and
    // 1000000.0 to float first would give 0.3125.
    EXPECT_EQ((*cloud.points())[0], Vec3f(static_cast<float>(1000000.3 - 1000000.0), 1.5f, 0.0f));
    EXPECT_EQ((*cloud.points())[1], Vec3f(1.0f, 0.0f, 2.0f));
    EXPECT_EQ((*cloud.rgb8())[0], Vec3uc(10, 20, 30));
    EXPECT_EQ((*cloud.rgb8())[1], Vec3uc(1, 2, 3));
    EXPECT_EQ((*cloud.intensities8())[0], 200);
    EXPECT_EQ((*cloud.intensities8())[1], 4);
    EXPECT_EQ((*cloud.filter_bits())[0], 0);
    // The SDK's bad flag turns into filter bit 1. The point stays in the cloud with its position
    // and colour, so the point count doesn't change.
    EXPECT_EQ((*cloud.filter_bits())[1], 1);
    // The row and column layer exists for unstructured scans too, but holds zeros. Code that needs
    // to know whether there is a grid has to look for "numRows", which is missing here.
    EXPECT_EQ((*cloud.row_col_index())[1], OpenMesh::Vec2ui(0u, 0u));

    const VariantEntryMap& props = cloud.cloud_properties();
    std::string text;
    EXPECT_TRUE(props.get_string("name", text));
    EXPECT_EQ(text, "Scan 7");
    EXPECT_TRUE(props.get_string("provider", text));
    EXPECT_EQ(text, "Autodesk ReCap");
    Matrix4x4 sop;
    ASSERT_TRUE(props.get_matrix4d("sop", sop));
    // Rotation columns are the SDK's columns, translation in the last column.
    EXPECT_EQ(sop(0, 1), -1.0);
    EXPECT_EQ(sop(1, 0), 1.0);
    EXPECT_EQ(sop(2, 2), 1.0);
    EXPECT_EQ(sop(0, 3), 5.0);
    EXPECT_EQ(sop(2, 3), 7.0);
    EXPECT_EQ(sop(3, 3), 1.0);
    EXPECT_FALSE(props.contains("numRows"));
    EXPECT_TRUE(logged(kInfo, "ReCapUtils: 2 points of an UNSTRUCTURED scan imported. Properties: positions colors "
                              "intensities "));
}

TEST_F(ReCapScanTest, UnstructuredScanWithoutColoursAddsOnlyItsProperties)
{
    FakeScanData s = named_scan("");
    // The point carries colour and intensity values of 9, but the scan doesn't announce them. The
    // scan's flags decide which layers are created, not the values in the points.
    s.points = {fake_point(1, 2, 3, 9, 9, 9, 9)};
    fake->add_scan("/s.rcs", s);
    ReCapScan scan;
    ASSERT_TRUE(scan.open("/s.rcs"));
    PointData cloud;
    // The cloud is filled beforehand to show that reading into a used cloud leaves no name of an
    // earlier scan behind.
    cloud.cloud_properties().set_string("name", "old");
    ASSERT_TRUE(scan.read(cloud));
    EXPECT_EQ(cloud.rgb8(), nullptr);
    EXPECT_EQ(cloud.intensities8(), nullptr);
    EXPECT_NE(cloud.row_col_index(), nullptr);
    EXPECT_FALSE(cloud.cloud_properties().contains("name"));  // empty name removes the key
    Matrix4x4 sop;
    EXPECT_TRUE(cloud.cloud_properties().get_matrix4d("sop", sop));
    // The pose is stored even when the scan has no transform, as the identity.
    EXPECT_EQ(sop, Matrix4x4::identity());
    EXPECT_TRUE(logged(kInfo, "ReCapUtils: 1 points of an UNSTRUCTURED scan imported. Properties: positions "));
}

// The announced count fixes the size of the cloud. With 5 points yielded and 3 announced, the last
// two are dropped; with 2 yielded and 4 announced, entries 2 and 3 remain in the cloud as zeros.
TEST_F(ReCapScanTest, PointCountDifferentFromTheAnnouncedOne)
{
    struct Case
    {
        int yielded;
        int announced;
    };
    for (const Case c : {Case{5, 3}, Case{2, 4}}) {
        FakeScanData s = named_scan("n");
        s.has_colors = true;
        s.has_intensities = true;
        // The x values start at 1 so that the first point that was read differs from an entry left
        // at zero.
        for (int i = 0; i < c.yielded; ++i) s.points.push_back(fake_point(i + 1, 0, 0, 7, 8, 9, 10));
        s.announced_points = c.announced;
        fake->add_scan("/s.rcs", s);
        clear_log();
        ReCapScan scan;
        ASSERT_TRUE(scan.open("/s.rcs"));
        PointData cloud;
        ASSERT_TRUE(scan.read(cloud));
        ASSERT_EQ(cloud.size(), static_cast<std::uint64_t>(c.announced));
        for (int i = 0; i < c.announced; ++i) {
            const bool read = i < c.yielded;
            EXPECT_EQ((*cloud.points())[i][0], read ? float(i + 1) : 0.0f) << c.yielded << " " << i;
            EXPECT_EQ((*cloud.rgb8())[i], read ? Vec3uc(7, 8, 9) : Vec3uc(0, 0, 0)) << c.yielded << " " << i;
            EXPECT_EQ((*cloud.intensities8())[i], read ? 10 : 0) << c.yielded << " " << i;
        }
        // Extra points are cut off with a warning; missing ones stay zero, colours and
        // intensities too.
        EXPECT_EQ(count_level(kWarning), c.yielded > c.announced ? 1 : 0);
    }
}

// read_pose() returns false both without an open scan and for a scan without a transform; the
// error log tells the two apart. In both cases the matrix is set to the identity, so the caller
// can use it without checking the result.
TEST_F(ReCapScanTest, PoseWithoutTransformIsTheIdentity)
{
    fake->add_scan("/s.rcs", named_scan("a"));
    ReCapScan scan;
    Matrix4x4 pose;
    pose(0, 3) = 9.0;
    EXPECT_FALSE(scan.read_pose(pose));  // no scan open
    EXPECT_TRUE(logged(kError, "ReCapUtils:: no scan"));
    EXPECT_EQ(pose, Matrix4x4::identity());
    ASSERT_TRUE(scan.open("/s.rcs"));
    // The 9 is written again because the first call has already reset the matrix; without it the
    // second check would pass even if the call left the matrix untouched.
    pose(0, 3) = 9.0;
    EXPECT_FALSE(scan.read_pose(pose));
    EXPECT_EQ(pose, Matrix4x4::identity());
}

// Null pointers are refused with a message and not followed. isStructured() and the readers log
// different texts, so the log shows which call was refused.
TEST_F(ReCapScanTest, MessagesOfTheUtilitiesWithoutObjects)
{
    PointData cloud;
    EXPECT_FALSE(ReCapUtils::isStructured(nullptr));
    EXPECT_FALSE(ReCapUtils::read_unstructured(nullptr, cloud));
    EXPECT_FALSE(ReCapUtils::read_structured(nullptr, cloud, true, true));
    EXPECT_TRUE(logged(kError, "ReCapUtils::isStructured: no scan"));
    EXPECT_TRUE(logged(kError, "ReCapUtils: no scan"));
    EXPECT_TRUE(logged(kError, "ReCapUtils: no structured scan loaded"));
    EXPECT_EQ(cloud.size(), 0u);

    ReCapScan scan;
    EXPECT_FALSE(scan.open("/missing.rcs"));
    EXPECT_TRUE(logged(kError, "RCScan::loadFromFile failed (2)"));
    // A scan object whose open failed behaves like one that was never opened: reading and loading
    // return false, and the cloud keeps its size of 0.
    EXPECT_FALSE(scan.read(cloud));
    EXPECT_FALSE(scan.load_structured());
}

// --- scans: structured ---------------------------------------------------------------------

FakeScanData grid_scan(std::uint64_t rows, std::uint64_t columns)
{
    FakeScanData s = named_scan("grid");
    s.structured = true;
    s.has_colors = true;
    s.has_intensities = true;
    s.points = {fake_point(99, 99, 99)};  // what an unstructured read would give
    s.grid.rows = rows;
    s.grid.columns = columns;
    s.grid.azimuth = {0.0, M_PI, 0.25};
    s.grid.elevation = {M_PI / 2, -M_PI / 2, 0.5};
    for (std::uint64_t r = 0; r < rows; ++r) {
        for (std::uint64_t c = 0; c < columns; ++c) {
            FakePixel p;
            p.position = {double(r) + 0.5, double(c), 1.0};
            p.color = {std::uint8_t(10 * r), std::uint8_t(c), 7};
            p.intensity = std::uint8_t(100 + 10 * r + c);
            s.grid.pixels.push_back(p);
        }
    }
    return s;
}

TEST_F(ReCapScanTest, StructuredGridIsReadRowByRow)
{
    FakeScanData s = grid_scan(3, 2);
    // With 2 columns, row r and column c are at index 2r + c, so index 3 is (1, 1) and index 4 is
    // (2, 0).
    s.grid.pixels[3].has_position = false;  // row 1, column 1
    s.grid.pixels[4].bad = true;            // row 2, column 0
    fake->add_scan("/g.rcs", s);
    ReCapScan scan;
    ASSERT_TRUE(scan.open("/g.rcs"));
    PointData cloud;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(scan.read(cloud));
    const std::string out = testing::internal::GetCapturedStdout();
    // The first two values of each axis are converted from radians to degrees for printing, pi to
    // 180; the third is printed as it was given.
    EXPECT_THAT(out, HasSubstr("Azimuth  : 0 - 180 - 0.25\n"));
    EXPECT_THAT(out, HasSubstr("Elevation: 90 - -90 - 0.5\n"));

    ASSERT_EQ(cloud.size(), 6u);
    const auto& rc = *cloud.row_col_index();
    EXPECT_THAT(rc, ElementsAre(OpenMesh::Vec2ui(0, 0), OpenMesh::Vec2ui(0, 1), OpenMesh::Vec2ui(1, 0),
                                OpenMesh::Vec2ui(1, 1), OpenMesh::Vec2ui(2, 0), OpenMesh::Vec2ui(2, 1)));
    for (size_t j = 0; j < 6; ++j) {
        const unsigned r = rc[j][0], c = rc[j][1];
        // The pixel without a position keeps its place as a point at (0, 0, 0), so index j still
        // equals row x columns + column. Dropping it would shift every later pixel. The bad pixel
        // at index 4 keeps its position and is marked through its filter bit.
        const Vec3f expected = j == 3 ? Vec3f(0, 0, 0) : Vec3f(r + 0.5f, float(c), 1.0f);
        EXPECT_EQ((*cloud.points())[j], expected) << j;
        // A pixel without a position still has its other values read.
        EXPECT_EQ((*cloud.rgb8())[j], Vec3uc(10 * r, c, 7)) << j;
        EXPECT_EQ((*cloud.intensities8())[j], 100 + 10 * r + c) << j;
        EXPECT_EQ((*cloud.filter_bits())[j], j == 4 ? 1 : 0) << j;
    }
    std::int64_t n = 0;
    EXPECT_TRUE(cloud.cloud_properties().get_int("numRows", n));
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(cloud.cloud_properties().get_int("numColumns", n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(logged(kInfo, "ReCapUtils: 6 points of a STRUCTURED scan imported. Properties: positions colors "
                              "intensities "));
}

// Covers two ways to have no grid: the structured scan exists but fails to load, or the SDK
// returns none. In both cases read() falls back to the scan's point list, recognisable by the
// single point (99, 99, 99), and sets no "numRows".
TEST_F(ReCapScanTest, GridThatCannotBeLoadedIsReadAsUnstructured)
{
    for (int variant = 0; variant < 2; ++variant) {
        FakeScanData s = grid_scan(2, 2);
        if (variant == 0) s.grid.fail_load = true;
        else s.no_structured_scan = true;
        fake->add_scan("/g.rcs", s);
        ReCapScan scan;
        ASSERT_TRUE(scan.open("/g.rcs"));
        EXPECT_FALSE(scan.load_structured()) << variant;
        PointData cloud;
        ASSERT_TRUE(scan.read(cloud)) << variant;
        ASSERT_EQ(cloud.size(), 1u) << variant;
        EXPECT_EQ((*cloud.points())[0], Vec3f(99, 99, 99)) << variant;
        EXPECT_FALSE(cloud.cloud_properties().contains("numRows")) << variant;
    }
}

TEST_F(ReCapScanTest, OversizedGridIsRefused)
{
    FakeScanData s = grid_scan(0, 0);
    // 2^33 rows x 2 columns make 2^34 pixels. The fake grid holds no pixels at all, so the refusal
    // has to come from the announced size.
    s.grid.rows = std::uint64_t(1) << 33;
    s.grid.columns = 2;
    fake->add_scan("/g.rcs", s);
    ReCapScan scan;
    ASSERT_TRUE(scan.open("/g.rcs"));
    PointData cloud;
    testing::internal::CaptureStdout();
    // Unlike a grid that fails to load, an oversized one does not fall back to the point list:
    // grid_scan() also adds the point (99, 99, 99), yet the cloud stays empty.
    EXPECT_FALSE(scan.read(cloud));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cloud.size(), 0u);
    EXPECT_EQ(count_level(kError), 1);
}

}  // namespace
}  // namespace Xol::ReCapTest

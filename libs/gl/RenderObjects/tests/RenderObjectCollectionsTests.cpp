// Render-object sets of clouds, scene points and scans, the coordinate-system objects, and a
// screenshot of a real scan with its frame and a label.
#include "ShaderFolderGLTest.h"
#include "RenderObjects/CoordinateSystemRenderObjects.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "RenderObjects/RenderObjectCollections.h"

#include "CloudObject/DrawableSplatData.h"
#include "Data/RenderObjectFactory.h"
#include "Data/ScenePoint.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLSLProgram.h"
#include "RenderObjects/PrimitiveRenderers.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/tests/PolygonTestScene.h"
#include "PointCloud/tests/ToolsTestSupport.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/ReferenceFrame.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "PointCloud/VSARegionGraph.h"
#include "Utils/ColorPalette.h"
#include "Utils/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QOffscreenSurface>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#ifndef XOL_TEST_OUTPUT_DIR
// Fallback for builds that do not define the folder. It is a relative path, so the screenshot then
// lands below the working directory.
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Counts the error lines that contain a text while alive.
class ErrorCounter
{
public:
    // Registration happens in the constructor body, when the counters and the text are already
    // initialised, because a message may arrive as soon as the callback is known.
    explicit ErrorCounter(std::string text) : m_text(std::move(text))
    {
        // The callback holds this, so the destructor has to remove it; otherwise the next message
        // would write into a dead object.
        m_id = Logging::add_callback(
            [this](const Logging::Message& m) {
                // Only messages of level -2 count. Every one of them raises all, and matching
                // rises in addition when the text is found.
                if (m.level == -2) {
                    ++all;
                    if (m.text.find(m_text) != std::string::npos) ++matching;
                }
            },
            9);
    }
    ~ErrorCounter() { Logging::remove_callback(m_id); }
    // Atomic because messages can come from another thread, as in the upload from a worker below.
    std::atomic<int> all{0};
    std::atomic<int> matching{0};

private:
    std::string m_text;
    int m_id = -1;
};

Vec3f palette(int i)
{
    const Vec3uc c = ColorPalette::instance().m_fixedColors[std::size_t(i)];
    return Vec3f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
}

// Compares red, green and blue within 1e-5 and ignores alpha, so one helper serves opaque and
// translucent vertices.
void expect_rgb(const Vec4f& c, const Vec3f& rgb, const char* what)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], rgb[k], 1e-5) << what;
}

// A flat grid cloud with normals, partitioned (cell 2.0, three levels).
void make_grid_cloud(PointData& cloud, int n, float spacing)
{
    // n is the number of points along a side: 30 gives the 900 points and 10 the 100 points
    // expected further down.
    ToolsTest::make_partitioned_grid_cloud(cloud, n, spacing, false);
}

// Fixture for the tests that use the factory table or a GL context. The RenderSetRules tests call
// static functions alone and need neither.
class RenderSets : public ShaderFolderGLTest
{
protected:
    static void SetUpTestSuite() { registerRenderObjectFactories(); }
    static void TearDownTestSuite() { RenderObjectFactoryTable::instance().clear(); }
};

// Checks what a set holds straight after creation, before any upload. The cloud set has no splat
// object yet, whereas the scene point map and the scan's residuals already have theirs.
TEST_F(RenderSets, RegistrationFillsTheCloudScenePointAndScanEntries)
{
    RenderObjectFactoryTable& table = RenderObjectFactoryTable::instance();
    for (int entry : {ScenePointMapEntry, DrawableSplatDataEntry, ScanDataEntry}) EXPECT_TRUE(table.is_set(entry));
    DrawableSplatData cloud;
    auto* set = dynamic_cast<DrawableSplatDataROS*>(cloud.render_object());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->element(), &cloud);
    // The creating thread is remembered because GPU calls from another thread are reported;
    // UploadFromAnotherThreadLogsOnceAndStillUploads checks that report.
    EXPECT_EQ(set->creator_thread(), std::this_thread::get_id());
    EXPECT_EQ(set->mp_splats, nullptr) << "no GPU object before the first upload";

    ScanDataDrawable scan;
    auto* scanSet = dynamic_cast<ScanDataROS*>(scan.render_object());
    ASSERT_NE(scanSet, nullptr);
    // Each cast names the base that is compared, since converting to a base class may change the
    // address.
    EXPECT_EQ(scanSet->element(), static_cast<DrawableData*>(&scan));
    EXPECT_EQ(scanSet->scan(), static_cast<ScanData*>(&scan));
    ASSERT_TRUE(scanSet->m_residuals.mp_lines && scanSet->m_residuals.mp_markers);
    EXPECT_FLOAT_EQ(scanSet->m_residuals.mp_markers->m_depthOffset, 0.05f);

    ScenePointPtrMap map;
    auto* mapSet = dynamic_cast<ScenePointMapROS*>(map.render_object());
    ASSERT_NE(mapSet, nullptr);
    ASSERT_NE(mapSet->mp_splats, nullptr);
    EXPECT_EQ(mapSet->mp_splats->m_pickId, 1);
    EXPECT_NE(mapSet->mp_splats->m_lodData, nullptr);
}

// Takes one set through a refused upload, a successful one, a status update and another refused
// upload. The steps build on each other: the last one compares with the object made in the second.
TEST_F(RenderSets, CloudUploadBuildsLevelOfDetailDataAndColourTable)
{
    DrawableSplatData cloud;
    auto* set = dynamic_cast<DrawableSplatDataROS*>(cloud.render_object());
    ASSERT_NE(set, nullptr);
    {
        // The counter lives in its own block, so it is unregistered before the later uploads log
        // anything.
        ErrorCounter errors("DrawableSplatDataROS::uploadGL: cloud is null or has no space partition");
        EXPECT_FALSE(set->uploadGL(nullptr));
        EXPECT_EQ(errors.matching.load(), 1);
    }
    make_grid_cloud(cloud.points, 30, 0.05f);
    ASSERT_TRUE(cloud.points.has_space_partition());
    auto graph = std::make_unique<VSARegionGraph>();
    auto region = std::make_shared<VSASplatRegion>();
    // A single region takes in all points of the cloud.
    for (std::uint64_t i = 0; i < cloud.points.size(); ++i) region->points.push_back(i);
    graph->add_node(region);
    cloud.set_region_graph(std::move(graph));
    testing::internal::CaptureStdout();
    // The table is updated once the region graph is in the cloud and before the upload whose
    // m_colorTable is checked.
    cloud.update_color_table();
    ASSERT_TRUE(set->uploadGL(nullptr));
    const std::string out = testing::internal::GetCapturedStdout();
    // 900 points are far below the limit tested in LevelOfDetailAboveFifteenMillionPoints, so
    // level of detail stays off although its data is built.
    EXPECT_NE(out.find("LOD enable: false"), std::string::npos);
    ASSERT_NE(set->mp_splats, nullptr);
    // A shared copy, not just an address: it keeps the object alive, so the comparison at the end
    // cannot be met by a new object at the same place.
    const auto first = set->mp_splats;
    ASSERT_NE(first->m_lodData, nullptr);
    ASSERT_NE(first->m_textures, nullptr);
    ASSERT_NE(first->m_colorTable, nullptr);
    EXPECT_EQ(first->m_colorTable->entryCount(), 8);
    EXPECT_EQ(first->m_pickId, 0);
    EXPECT_EQ(first->m_lodData->pointCount(), 900);
    const LODSettings& s = first->m_lodData->settings();
    EXPECT_FALSE(s.m_lodEnabled);
    EXPECT_EQ(s.m_indexMode, 2);
    EXPECT_EQ(s.m_vertexLayout, 2);
    EXPECT_FALSE(s.m_occlusionCulling);
    EXPECT_TRUE(s.m_frustumCulling);
    // With cells of 2.0 the base spacing is 4.5.
    EXPECT_DOUBLE_EQ(s.m_basePointSpacing, 2.25 * cloud.points.space_partition()->cell_size);
    // Levels count from zero, so three levels end at 2.
    EXPECT_EQ(s.m_stops.m_maxLevel, cloud.points.space_partition()->levels - 1);
    EXPECT_FALSE(s.m_stops.m_rings.empty());

    // A changed status bit needs just updateGL, not a new upload.
    cloud.points.set_status(3, 1, true);
    EXPECT_TRUE(set->updateGL());
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    // A later failed upload keeps the earlier object.
    cloud.points.invalidate_acceleration();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(set->uploadGL(nullptr));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(set->mp_splats, first);
}

// The limit itself still counts as small: exactly 15 million points stay without level of detail,
// one more switches it on.
TEST(RenderSetRules, LevelOfDetailAboveFifteenMillionPoints)
{
    EXPECT_FALSE(DrawableSplatDataROS::lodEnabledFor(15000000));
    EXPECT_TRUE(DrawableSplatDataROS::lodEnabledFor(15000001));
    EXPECT_FALSE(DrawableSplatDataROS::lodEnabledFor(0));
}

// Uploading from a thread other than the creator's is reported but not refused. The worker needs
// its own GL context, since a context is current in one thread at a time.
TEST_F(RenderSets, UploadFromAnotherThreadLogsOnceAndStillUploads)
{
    DrawableSplatData cloud;
    make_grid_cloud(cloud.points, 10, 0.1f);
    auto* set = dynamic_cast<DrawableSplatDataROS*>(cloud.render_object());
    ASSERT_NE(set, nullptr);
    ErrorCounter errors("RenderObjectBase: Expected this operation to run on the same thread where the object was created.");
    // Taken on the main thread and lent to the worker, because Qt wants offscreen surfaces created
    // on the GUI thread.
    QOffscreenSurface* surface = mainContext().surface();
    // Plain variables are enough for the results: they are read after join(), which orders the
    // worker's writes before the reads.
    bool uploaded = false;
    std::int64_t points = 0;
    std::thread worker([&] {
        GLTestContext context(surface);
        // Without a context the lambda leaves uploaded at false, so the check after join() fails
        // instead of passing unnoticed.
        if (!context.isValid() || !context.registerAndMakeCurrent()) return;
        testing::internal::CaptureStdout();
        uploaded = set->uploadGL(nullptr);
        testing::internal::GetCapturedStdout();
        if (set->mp_splats && set->mp_splats->m_lodData) points = set->mp_splats->m_lodData->pointCount();
        set->mp_splats.reset();  // its GPU names belong to this thread's context
        context.unregister();
    });
    worker.join();
    EXPECT_TRUE(uploaded);
    EXPECT_EQ(points, 100);
    EXPECT_EQ(errors.matching.load(), 1);
    // Both counters at 1 mean that the thread report was the only error line.
    EXPECT_EQ(errors.all.load(), 1);
    // The worker registered a context of its own, so the main one is registered and made current
    // again for what follows.
    mainContext().registerAndMakeCurrent();
}

// Covers short paths, the colour grading, poses without any distance between them and the tapered
// marks of long paths.
TEST(RenderSetRules, TrajectoryMarksAndSegments)
{
    struct Case
    {
        int poses;
        std::size_t segments;
    };
    // The last pose ends the last segment: n poses give n - 1 segments (shorter by the tapered
    // marks of long trajectories).
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 2}}) {
        std::vector<Vec3f> positions;
        for (int i = 0; i < c.poses; ++i) positions.emplace_back(float(i), 0.0f, 0.0f);
        std::vector<RenderVertex> markers, lines;
        ScanDataROS::trajectoryVertices(positions, markers, lines);
        EXPECT_EQ(markers.size(), std::size_t(c.poses)) << c.poses;
        // Each segment has its own two vertices, so three poses give 4 line vertices, not 3.
        EXPECT_EQ(lines.size(), 2 * c.segments) << c.poses;
        for (const RenderVertex& v : lines) EXPECT_FLOAT_EQ(v.size, 4.0f);
        for (const RenderVertex& v : markers) EXPECT_FLOAT_EQ(v.size, 4.4f);
    }
    std::vector<Vec3f> three{Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(3, 0, 0)};
    std::vector<RenderVertex> markers, lines;
    ScanDataROS::trajectoryVertices(three, markers, lines);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].position, Vec3f(3, 0, 0));
    expect_rgb(markers[0].color, palette(9), "start colour");
    expect_rgb(markers[2].color, palette(11), "end colour");
    // The path is 3 long and the middle pose lies 1 along it, so it takes one third of the end
    // colour. Grading by pose number would give one half.
    const Vec3f third = palette(9) * (2.0f / 3.0f) + palette(11) * (1.0f / 3.0f);
    expect_rgb(markers[1].color, third, "graded by path length");

    // Four equal poses make a path of length zero, where a share of the length is undefined; all
    // take the start colour.
    std::vector<Vec3f> same(4, Vec3f(2, 2, 2));
    // The vectors still hold the previous result. The call must replace it, or the old
    // end-coloured marker would fail the check below.
    ScanDataROS::trajectoryVertices(same, markers, lines);
    for (const RenderVertex& v : markers) expect_rgb(v.color, palette(9), "coinciding poses");

    // Long paths: pose 1, 101, 201 ... start a mark five poses long, 16 pixels wide at its start.
    std::vector<Vec3f> long_path;
    for (int i = 0; i < 205; ++i) long_path.emplace_back(float(i), 0.0f, 0.0f);
    ScanDataROS::trajectoryVertices(long_path, markers, lines);
    int tapered = 0;
    // Steps by two to look at segment starts only.
    for (std::size_t k = 0; k < lines.size(); k += 2)
        if (lines[k].size == 16.0f) {
            ++tapered;
            // A mark is one segment that spans five poses and narrows from 16 to the normal width
            // of 4.
            EXPECT_FLOAT_EQ(lines[k + 1].position[0] - lines[k].position[0], 5.0f);
            EXPECT_FLOAT_EQ(lines[k + 1].size, 4.0f);
        }
    // The marks start at poses 1 and 101. One from 201 would end at 206, past the last pose 204.
    EXPECT_EQ(tapered, 2) << "pose 201 is too close to the end for a mark";
    EXPECT_EQ(lines.back().position, Vec3f(204, 0, 0));
}

// Maps a range of pose numbers to the scale 0 to 65535, with the last pose at the top.
TEST(RenderSetRules, PoseRangeIndices)
{
    // Starts from values outside the result range, so an output left unwritten is noticed.
    int lo = -1, hi = -1;
    ScanDataROS::poseIndexRange(0, 9, 10, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 65535);
    ScanDataROS::poseIndexRange(3, 6, 10, lo, hi);
    // Pose 3 of 0 to 9 gives 3 / 9 x 65535 = 21845, and pose 6 gives 43690; adding 0.5 before the
    // cut to int rounds to nearest.
    EXPECT_EQ(lo, int(3.0 / 9.0 * 65535.0 + 0.5));
    EXPECT_EQ(hi, int(6.0 / 9.0 * 65535.0 + 0.5));
    // Numbers outside the trajectory are clamped to its ends rather than refused.
    ScanDataROS::poseIndexRange(-4, 40, 10, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 65535);
}

// Fills a scan with everything its set can draw, uploads once, then switches the residuals on and
// off through updateGLPart. The render object is fetched before the scan has data, so the upload
// must read the scan's current state.
TEST_F(RenderSets, ScanSetBuildsSplatsIconsTrajectoryAndResiduals)
{
    ScanDataDrawable scan;
    auto* set = dynamic_cast<ScanDataROS*>(scan.render_object());
    ASSERT_NE(set, nullptr);
    scan.cloud = std::make_shared<PointData>();
    make_grid_cloud(*scan.cloud, 12, 0.1f);
    // Starts from an empty trajectory, whatever the grid helper put there, so the five poses below
    // are the only ones.
    scan.cloud->trajectory().clear();
    for (int i = 0; i < 5; ++i) {
        Pose p;
        p.position = Vec3d(i, 0, 1);
        scan.cloud->trajectory().add_pose(p);
    }
    scan.trajectoryScan = true;
    scan.trajectoryVisible = true;
    // Just these three of the five poses are drawn, hence 3 markers and 2 segments with 4 vertices
    // in the checks.
    scan.keyPoses = {0, 2, 4};
    scan.pickId = 42;
    scan.colorHSL = Vec3f(0.0f, 1.0f, 0.5f);
    scan.poseRangeFilter = true;
    scan.poseRange[0] = 0;
    // Poses 0 to 4 are the whole trajectory, so the filter spans 0 to 65535.
    scan.poseRange[1] = 4;
    ScanData::PositionMarker scanner;
    scanner.position = Vec3f(1, 1, 1);
    scanner.pickId = 7;
    // Left without a position on purpose, to see what an unplaced marker does to the icon list.
    ScanData::PositionMarker nowhere;
    ScanData::PositionMarker tag;
    tag.kind = ScanData::PositionMarker::GeoTag;
    tag.position = Vec3f(0, 0, 2);
    tag.highlighted = true;
    scan.markers = {scanner, nowhere, tag};
    ASSERT_TRUE(set->uploadGL(nullptr));

    ASSERT_NE(set->mp_splats, nullptr);
    EXPECT_EQ(set->mp_splats->m_pickId, 42);
    // Mode 3 here against 2 for the plain cloud, and frustum culling is off where the cloud has it
    // on.
    EXPECT_EQ(set->mp_splats->m_lodData->settings().m_indexMode, 3);
    EXPECT_FALSE(set->mp_splats->m_lodData->settings().m_frustumCulling);
    EXPECT_EQ(set->mp_splats->m_indexMinimum, 0);
    EXPECT_EQ(set->mp_splats->m_indexMaximum, 65535);
    EXPECT_NEAR(set->mp_splats->m_baseColor[0], 1.0f, 1e-4);  // pure red, linear
    ASSERT_EQ(set->m_positionIcons.size(), 3u);
    ASSERT_NE(set->m_positionIcons[0], nullptr);
    // A marker without a position keeps its slot as a null entry, so icon i still belongs to
    // marker i. Code that walks the icons has to expect null.
    EXPECT_EQ(set->m_positionIcons[1], nullptr);
    ASSERT_NE(set->m_positionIcons[2], nullptr);
    EXPECT_EQ(set->m_positionIcons[0]->m_pickId, 7);
    EXPECT_FLOAT_EQ(set->m_positionIcons[0]->m_iconSize, 0.25f);
    EXPECT_FLOAT_EQ(set->m_positionIcons[2]->m_iconSize, 0.3f);
    EXPECT_FLOAT_EQ(set->m_positionIcons[2]->m_depthOffset, 0.1f);
    EXPECT_EQ(set->m_positionIcons[2]->m_iconOrigin, Vec2f(0.0f, -1.0f));
    expect_rgb(set->m_positionIcons[2]->m_baseColor, palette(5), "highlighted tag");
    ASSERT_NE(set->mp_trajectory, nullptr);
    EXPECT_EQ(set->mp_trajectory->mp_vertices->vertices().size(), 3u);
    EXPECT_EQ(set->mp_trajectory->mp_lines->vertices().size(), 4u);
    EXPECT_TRUE(set->mp_trajectory->mp_lines->m_visible);
    // The trajectory mesh carries the same pick id as the splats, so picking either leads to this
    // scan.
    EXPECT_EQ(set->mp_trajectory->mp_mesh->m_pickId, 42);

    // Residuals: two share a key (one marker, coloured by the longer), one of its own.
    scan.residuals = std::make_shared<std::vector<ScanData::Residual>>();
    // The first number is the key that groups residuals, the second the id that selects the end
    // colour. The lengths are 1, 2 and 0.
    scan.residuals->push_back({5, 1, Vec3f(0, 0, 0), Vec3f(1, 0, 0)});
    scan.residuals->push_back({5, 2, Vec3f(0, 0, 0), Vec3f(0, 2, 0)});
    scan.residuals->push_back({9, 1, Vec3f(3, 0, 0), Vec3f(3, 0, 0)});
    scan.residualStatistics = std::make_shared<ScanData::ResidualStatistics>();
    scan.residualStatistics->largest = 2.0f;
    scan.residualStatistics->colors[1] = Vec3f(0, 0, 1);
    EXPECT_TRUE(set->updateGLPart(2));
    const auto& markers = set->m_residuals.mp_markers->vertices();
    const auto& lines = set->m_residuals.mp_lines->vertices();
    // Keys 5 and 9 give one marker each, while each of the three residuals keeps its own segment,
    // even the one of length zero.
    ASSERT_EQ(markers.size(), 2u);
    ASSERT_EQ(lines.size(), 6u);
    // Markers are told apart by position, so the order of the groups does not matter.
    for (const RenderVertex& m : markers) {
        if (m.position == Vec3f(0, 0, 0))
            expect_rgb(m.color, palette(11), "largest residual");
        else
            expect_rgb(m.color, palette(9), "zero residual");
        EXPECT_FLOAT_EQ(m.size, 6.0f);
    }
    // The first residual is only 1 long, but its group's longest is 2, equal to the largest in the
    // statistics, so it starts in the end colour of the scale.
    expect_rgb(lines[0].color, palette(11), "segment start by its group");
    expect_rgb(lines[1].color, Vec3f(0, 0, 1), "segment end by the id's colour");
    EXPECT_FLOAT_EQ(lines[1].size, 1.0f);
    expect_rgb(lines[3].color, Vec3f(1, 1, 1), "an id without a colour ends white");
    // Part 3 empties the residual lists again; an unknown part such as 17 returns false.
    EXPECT_TRUE(set->updateGLPart(3));
    EXPECT_TRUE(set->m_residuals.mp_lines->vertices().empty());
    EXPECT_FALSE(set->updateGLPart(17));
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

// Checks the arrows, origin marker and plane drawn for a reference frame, first with unit axes and
// then with axes of length 2.
TEST_F(RenderSets, CoordinateSystemArrowsFollowTheExtent)
{
    struct Case
    {
        double extent;
        double arrow;
    };
    CoordinateSystemRenderObjects objects;
    // Both arrow lengths agree with half the extent, at most 10: 200 would give 100 and is held at
    // 10, 4 gives 2.
    for (const Case c : {Case{200.0, 10.0}, Case{4.0, 2.0}}) {
        ReferenceFrame frame;
        frame.set_extent(c.extent);
        frame.set_from_axes(Vec3d(1, 2, 3), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1));
        testing::internal::CaptureStdout();
        objects.setFrame(frame);
        objects.setFrame(frame);  // twice: still one generation
        testing::internal::GetCapturedStdout();
        const auto& lines = objects.mp_axes->vertices();
        // Three axes with four vertices each; a second setFrame that appended would leave 24.
        ASSERT_EQ(lines.size(), 12u);
        ASSERT_EQ(objects.mp_markers->vertices().size(), 1u);
        ASSERT_EQ(objects.mp_planes->quads().size(), 1u);
        const int colours[3] = {11, 9, 8};
        for (int axis = 0; axis < 3; ++axis) {
            // Each axis takes four vertices: shaft start and end, then head start and tip. The
            // shaft stops at 0.85 of the arrow, and the head narrows from 20 to 1.
            const RenderVertex* v = &lines[std::size_t(axis) * 4];
            EXPECT_NEAR((v[1].position - v[0].position).norm(), 0.85 * c.arrow, 1e-5);
            EXPECT_NEAR((v[3].position - v[0].position).norm(), c.arrow, 1e-5);
            EXPECT_FLOAT_EQ(v[0].size, 8.0f);
            EXPECT_FLOAT_EQ(v[2].size, 20.0f);
            EXPECT_FLOAT_EQ(v[3].size, 1.0f);
            expect_rgb(v[0].color, palette(colours[axis]), "axis colour");
        }
        EXPECT_EQ(objects.mp_markers->vertices()[0].position, Vec3f(1, 2, 3));
        EXPECT_FLOAT_EQ(objects.mp_markers->vertices()[0].size, 20.0f);
        const auto corners = objects.mp_planes->quads()[0].corners();
        // The plane is a square with the extent as its side, so opposite corners lie sqrt(2) times
        // the extent apart, and their midpoint is the frame's origin.
        EXPECT_NEAR((corners[2] - corners[0]).norm(), std::sqrt(2.0) * c.extent, 1e-6);
        EXPECT_NEAR(((corners[0] + corners[2]) * 0.5 - Vec3d(1, 2, 3)).norm(), 0.0, 1e-9);
        EXPECT_FLOAT_EQ(objects.mp_axes->m_depthOffset, 0.05f);
    }
    // Axes longer than one unit scale the arrows.
    ReferenceFrame frame;
    frame.set_extent(200.0);
    testing::internal::CaptureStdout();
    frame.set_from_axes(Vec3d(0, 0, 0), Vec3d(2, 0, 0), Vec3d(0, 2, 0), Vec3d(0, 0, 2));
    objects.setFrame(frame);
    testing::internal::GetCapturedStdout();
    // Vertex 3 is the tip of the x arrow. With the origin at zero its norm is the arrow's length:
    // 10 times the axis length 2.
    EXPECT_NEAR(objects.mp_axes->vertices()[3].position.norm(), 20.0f, 1e-4);
}

// Runs the whole path from file to picture: read, partition, upload, draw with each renderer into
// one target, then look at sample pixels. The checks are loose counts and colour bounds, not a
// comparison with a stored image.
TEST_F(RenderSets, ScreenshotOfARealScanWithFrameAndLabel)
{
    DrawableSplatData cloud;
    {
        E57Reader reader;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(reader.open(XOL_TESTDATA_DIR "/e57/pumpAVisualReferenceImage.e57"));
        ASSERT_TRUE(reader.get_range_data(0, &cloud.points));
        testing::internal::GetCapturedStdout();
    }
    // Pins the number of points read, so a changed input file fails here and not in the pixel
    // checks.
    ASSERT_EQ(cloud.points.size(), 155201u);
    cloud.points.request_normals();
    cloud.points.request_status_bits();
    SpacePartitionParams params;
    params.base_voxel_size = 0.01f;
    params.levels = 3;
    params.cell_size = 2.0f;
    ASSERT_TRUE(cloud.points.build_space_partition(params, false));
    cloud.update_color_table();
    auto* set = dynamic_cast<DrawableSplatDataROS*>(cloud.render_object());
    ASSERT_NE(set, nullptr);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(set->uploadGL(nullptr));
    testing::internal::GetCapturedStdout();

    Vec3d lo, hi;
    ASSERT_TRUE(cloud.points.compute_bbox(lo, hi));
    const Vec3d centre = (lo + hi) * 0.5;
    Matrix4x4 model;
    // The cloud's centre is moved to the origin by the model matrix alone; the points keep their
    // coordinates. The frame and the label are placed around the origin too.
    for (int r = 0; r < 3; ++r) model(r, 3) = -centre[r];
    set->mp_splats->m_modelMatrix = model;

    ReferenceFrame frame;
    // An extent of 4 gives arrows of length 2, which the sample point on the x arrow depends on.
    frame.set_extent(4.0);
    CoordinateSystemRenderObjects axes;
    axes.setFrame(frame);
    auto label = std::make_shared<LineAlignedTextRenderObject>(Vec3f(-1.5f, 2.2f, 0), Vec3f(1.5f, 2.2f, 0), true, 1.5);
    label->createTexture();
    label->setText("pumpA 155201 points", Qt::white, "Sans", 512, 24, 500);

    const int W = 800, H = 600;
    const ViewState vs = perspectiveCamera(W, H, Vec3d(0.0, 1.5, 9.0), 45.0, 0.5, 60.0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SplatRenderer splats;
    splats.Initialize();
    splats.Resize(W, H);
    splats.SetRadiusBaseFactor(0.02f);  // small discs for a dense scan seen whole
    LineRenderer lines;
    VertexRenderer markers;
    PlaneRenderer planes;
    TextRenderer texts;
    lines.Initialize();
    markers.Initialize();
    planes.Initialize();
    texts.Initialize();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();

    GLTestTarget target(W, H);
    target.clear(QColor(40, 40, 48, 255));
    splats.DrawSplats("Billboards", {set->mp_splats.get()}, target.fbo(), vs);
    // The splat renderer is handed its framebuffer, the others draw into whichever is bound, so
    // the target is bound before they run.
    target.bind();
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    planes.Bind("plane", vs);
    planes.DrawPlane(axes.mp_planes, vs);
    planes.Release();
    lines.Bind("lines", vs);
    lines.DrawLines(axes.mp_axes, vs);
    lines.Release();
    markers.Bind("vertex", vs);
    markers.DrawVertices(axes.mp_markers, vs);
    markers.Release();
    // The label is drawn last and without a depth test, so neither points nor plane can cover it.
    gl->glDisable(GL_DEPTH_TEST);
    texts.Bind();
    texts.DrawText(label, vs);
    texts.Release();
    gl->glDisable(GL_BLEND);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    const QImage image = target.readColor();
    // QImage::save does not create missing folders.
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(QString(XOL_TEST_OUTPUT_DIR) + "/cloud_frame_label.png"));

    // The cloud's centre is covered by points; the x arrow's shaft shows its colour.
    auto pixelOf = [&](const Vec3f& p) {
        // Normalised device coordinates run from -1 to 1 with y upwards, image rows run downwards,
        // hence the flip. The origin (0, 0) maps to pixel (400, 299).
        const Vec3f ndc = vs.m_viewProjection.transform_point(p);
        return QPoint(int((ndc[0] * 0.5f + 0.5f) * W), H - 1 - int((ndc[1] * 0.5f + 0.5f) * H));
    };
    int cloudPixels = 0;
    // Samples every fourth pixel in both directions, 200 x 150 = 30000 in all.
    for (int y = 0; y < H; y += 4)
        for (int x = 0; x < W; x += 4) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as drawn when its channels differ from the clear colour (40, 40, 48)
            // by more than 30 in total.
            if (std::abs(c.red() - 40) + std::abs(c.green() - 40) + std::abs(c.blue() - 48) > 30) ++cloudPixels;
        }
    EXPECT_GT(cloudPixels, 2000);
    // The shaft ends at 0.85 x 2 = 1.7 and the tip is at 2, so 1.75 falls in the wide part of the
    // head. Another extent would need another point.
    const QPoint onX = pixelOf(Vec3f(1.75f, 0.0f, 0.0f));  // the x arrow's head
    const QColor xColour = image.pixelColor(onX);
    EXPECT_GT(xColour.red(), 150) << onX.x() << "," << onX.y();
    EXPECT_LT(xColour.green(), 120);
    int white = 0;
    const QPoint labelCentre = pixelOf(Vec3f(0.0f, 2.2f, 0.0f));
    // Searches 300 x 70 pixels, mostly above the projected line of the label. The bounds check
    // comes before pixelColor, which needs a position inside the image.
    for (int y = labelCentre.y() - 60; y < labelCentre.y() + 10; ++y)
        for (int x = labelCentre.x() - 150; x < labelCentre.x() + 150; ++x)
            if (image.rect().contains(x, y) && image.pixelColor(x, y).lightness() > 200) ++white;
    EXPECT_GT(white, 100) << "label text";
}

}  // namespace

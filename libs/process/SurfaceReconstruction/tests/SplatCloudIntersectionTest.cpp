/*
 * Tests cutting a point cloud with a slab between two parallel planes and turning the points
 * inside into a 2D sketch, a smaller cloud or a set of image tiles. A slab record is first set
 * from a base point, two axes, a reference direction and two offsets, then given to a cutter
 * together with an optional progress sink. The tests follow that path: the record, projection of
 * clouds in memory, cells of a store on disk, and tiles. Expected values come from small hand-made
 * clouds or from a plain loop written in the test. Log lines, console text and progress runs are
 * checked too.
 */
#include "SurfaceReconstruction/SplatCloudIntersection.h"

#include "Data/Sketch2D.h"
#include "Geometry/Plane.h"
#include "Image/OrthoTileStore.h"
#include "Image/ProgressBase.h"
#include "Interaction/CleanupPointTest.h"
#include "Utils/InfSparseGrid.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/tests/ToolsTestSupport.h"

#include "RecordingProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace Xol;
using Xol::ProcessingTest::RecordingProgress;
using Xol::ToolsTest::LogLines;
using Xol::ToolsTest::StreamCapture;
namespace fs = std::filesystem;

namespace {

using Intersection = SplatCloudIntersection::Intersection;

// Levels as the log capture counts them. Refused slabs are logged one level lower still, which the
// tests write as -2.
constexpr int kInfo = 0;
constexpr int kWarning = -1;

// With these axes through the origin the normal is +z, so the offsets are plain z heights. A
// reference along -z mirrors them: 3.5 to 4.5 becomes -4.5 to -3.5.
Intersection slab(double lower, double upper, int position = 0, const Vec3d& reference = Vec3d(0, 0, 1))
{
    Intersection s;
    // The fatal ASSERT macros need a function returning void, so a failed set is reported here and
    // the record is returned all the same.
    EXPECT_TRUE(s.set(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), reference, lower, upper, position));
    return s;
}

// A cloud of the given points with the given normals (and labels when given).
PointData cloud_with(const std::vector<Vec3f>& points, const std::vector<Vec3f>& normals,
                     const std::vector<int>& labels = {})
{
    // The array has to be requested before it can be assigned through its pointer. The assignment
    // replaces it whole, so the caller must pass as many normals as points.
    PointData cloud = ToolsTest::cloud_of(points);
    cloud.request_normals();
    *cloud.normals() = normals;
    // Without labels the array is not requested at all, which leaves a cloud that offers -1 to the
    // cleanup test.
    if (!labels.empty()) {
        cloud.request_labels();
        *cloud.labels() = labels;
    }
    return cloud;
}

// Committed cleanup steps that select every point with the given label.
SelectionOpsList label_steps(int label)
{
    // One step with one selection. Selected points are the ones that cleanup takes away, so
    // label_steps(4) leaves the points with other labels.
    SelectionOps ops;
    ops.operations.push_back(std::make_shared<LabelSelection>(label, true, SelectionBase::Union));
    ops.timestamp = 1;
    ops.normalize();
    SelectionOpsList steps;
    steps.append(ops);
    return steps;
}


// The projected points keyed by position (the cell table's order carries no meaning).
std::map<std::pair<float, float>, float> by_position(const Sketch2D& sketch)
{
    // Keys are exact floats. That works because the tests using it have axes along x and y, where
    // the projected position equals the input coordinates. Two entries at one position would
    // merge, so the map's size also counts distinct positions.
    std::map<std::pair<float, float>, float> m;
    for (const Vec3f& p : sketch.density_points)
        m[{p[0], p[1]}] = p[2];
    return m;
}

// A fresh folder per test under the test temp folder.
class TempFolder
{
public:
    // Needs a running test, since the folder's name is taken from the current suite and test.
    // Leftovers of an aborted run are deleted before the folder is created.
    TempFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_path = fs::path(testing::TempDir()) / (std::string("slab_") + info->test_suite_name() + "_" + info->name());
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    // In the tests the folder is declared before the store that reads from it, so the store is
    // destroyed first.
    ~TempFolder() { fs::remove_all(m_path); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

struct CellPoints
{
    // Grid coordinate of the cell. With voxel size 1 a point lies at key plus offset: key (1, 0,
    // 0) and offset (0.2, 0, 0.1) give (1.2, 0, 0.1).
    Vec3i key;
    std::vector<Vec3f> points;  // offsets from the cell centre
    // May be shorter than the points; write_store leaves the colour of the remaining points
    // untouched.
    std::vector<Vec3uc> colors;
};

// Writes a container store with voxel size 1 and the given cells (positions, normals (0, 0, 1)
// and, by mask, colours and intensities 7) and returns its path.
std::string write_store(const TempFolder& dir, const std::vector<CellPoints>& cells, int mask)
{
    const std::string path = dir.file("cloud.oocbin");
    PointDataOOC store(path, 0);
    // The voxel size and the mask of stored properties must be fixed before writing begins, as
    // every chunk below is laid out with the same mask.
    store.clear_storage(1.0, 0.0, mask);
    StreamCapture out(std::cout);
    EXPECT_TRUE(store.serialize_begin());
    {
        // Opened for appending, so chunks go behind what is already in the container. The inner
        // scope closes the stream, and so flushes it, before serialize_end runs.
        std::ofstream file(path, std::ios::binary | std::ios::app);
        for (const CellPoints& c : cells) {
            const Vec3f origin = store.grid.cell_origin(c.key, 0);
            CompactPointData cell(origin, 1.0f, mask);
            cell.resize(c.points.size());
            for (size_t i = 0; i < c.points.size(); ++i) {
                // The origin is the lower corner of the cell, so half a voxel is added on each
                // axis to reach the centre from which the offsets count.
                cell.set_point(i, origin + Vec3f(0.5f, 0.5f, 0.5f) + c.points[i]);
                if (mask & PointDataOOC::CompactNormals)
                    cell.set_normal(i, Vec3f(0, 0, 1));
                if ((mask & PointDataOOC::CompactColors) && i < c.colors.size())
                    (*cell.colors())[i] = c.colors[i];
                // One fixed value for all points, which a test can tell apart from the 255 given
                // when a store has no intensities.
                if (mask & PointDataOOC::CompactIntensities)
                    (*cell.intensities())[i] = 7;
            }
            EXPECT_TRUE(store.write_chunk(cell, file));
        }
    }
    EXPECT_TRUE(store.serialize_end());
    return path;
}

}  // namespace

// --- the slab record ------------------------------------------------------------------------

TEST(SplatCloudIntersectionTest, OffsetSignAndSketchPosition)
{
    // The expected offsets count along the slab's own normal, after a possible change of sign, and
    // may differ from the bounds passed in.
    struct Case
    {
        const char* name;
        Vec3d reference;
        double lower, upper;
        int position;
        double min, max;
        double origin_height;  // sketch origin along the normal
        std::string log;
    };
    const Vec3d up(0, 0, 1), down(0, 0, -1);
    // A reference against the normal negates and swaps the bounds: 0.5 and 1.5 become -1.5 and
    // -0.5, so the upper boundary is at -0.5. Reversed bounds are put in order, and a
    // perpendicular reference leaves the signs alone. Positions 1, 2 and 3 mean lower, middle and
    // upper; any other number falls back to the base plane.
    const Case cases[] = {
        {"along the normal", up, 0, 2, 0, 0, 2, 0, "Init Sketch 2D at base plane. normal: 0 0 1 "},
        {"against the normal", down, 0, 2, 0, -2, 0, 0, "Init Sketch 2D at base plane. normal: 0 0 1 "},
        {"symmetric bounds", down, -0.01, 0.01, 0, -0.01, 0.01, 0, "Init Sketch 2D at base plane. normal: 0 0 1 "},
        {"reversed bounds", up, 3, 1, 1, 1, 3, 1, "Init Sketch 2D at lower boundary. 1 normal: 0 0 1 "},
        {"middle", up, 0.5, 1.5, 2, 0.5, 1.5, 1.0, "Init Sketch 2D in the middle. 1 normal: 0 0 1 "},
        {"upper", down, 0.5, 1.5, 3, -1.5, -0.5, -0.5, "Init Sketch 2D at upper boundary. -0.5 normal: 0 0 1 "},
        {"lower against", down, 0.5, 1.5, 1, -1.5, -0.5, -1.5, "Init Sketch 2D at lower boundary. -1.5 normal: 0 0 1 "},
        {"unknown position", up, 0, 1, 7, 0, 1, 0, "Init Sketch 2D at base plane. normal: 0 0 1 "},
        {"perpendicular reference", Vec3d(1, 0, 0), 0, 2, 0, 0, 2, 0, "Init Sketch 2D at base plane. normal: 0 0 1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Intersection s;
        // The axes have lengths 2 and 3, so their cross product is (0, 0, 6). The normal must
        // still come out with length 1, or the offsets would not be metres.
        ASSERT_TRUE(s.set(Vec3d(1, 2, 3), Vec3d(2, 0, 0), Vec3d(0, 3, 0), c.reference, c.lower, c.upper, c.position));
        EXPECT_EQ(s.normal, Vec3d(0, 0, 1));
        EXPECT_DOUBLE_EQ(s.min_offset, c.min);
        EXPECT_DOUBLE_EQ(s.max_offset, c.max);
        // The position is stored as given, even the unknown 7; the fallback happens when the
        // sketch is set up.
        EXPECT_EQ(s.sketch_position, c.position);

        SplatCloudIntersection cut(s, nullptr);
        // Both bounds are inside, a hair beyond them is not.
        EXPECT_TRUE(cut.is_inside(Vec3d(5, -7, 3 + c.min)));
        // Heights are measured from the base point at z = 3, not from the world origin. The x and
        // y values lie far from the base, because the slab has no limits sideways.
        EXPECT_TRUE(cut.is_inside(Vec3d(5, -7, 3 + c.max)));
        EXPECT_FALSE(cut.is_inside(Vec3d(5, -7, 3 + c.min - 1e-9)));
        EXPECT_FALSE(cut.is_inside(Vec3d(5, -7, 3 + c.max + 1e-9)));

        Sketch2D sketch;
        // Old content, to show that setting up the sketch empties both point lists.
        sketch.points.push_back(Vec2f(1, 1));
        sketch.density_points.push_back(Vec3f(1, 1, 1));
        LogLines log;
        cut.init_sketch2d(sketch);
        EXPECT_EQ(log.texts(kInfo), std::vector<std::string>{c.log});
        EXPECT_EQ(sketch.origin, Vec3f(1, 2, static_cast<float>(3 + c.origin_height)));
        // The sketch keeps the axes with their lengths, unlike the normal.
        EXPECT_EQ(sketch.x_axis, Vec3f(2, 0, 0));
        EXPECT_EQ(sketch.y_axis, Vec3f(0, 3, 0));
        EXPECT_TRUE(sketch.points.empty());
        EXPECT_TRUE(sketch.density_points.empty());
    }
}

TEST(SplatCloudIntersectionTest, TiltedSlabMeasuresAlongTheUnitNormal)
{
    Intersection s;
    // The cross product is (10, 0, 0). The reference decides the sign alone: (1, 1, 1) is not
    // parallel to the normal but lies on its positive side, so the bounds stay 0 to 1.
    ASSERT_TRUE(s.set(Vec3d(0, 0, 0), Vec3d(0, 2, 0), Vec3d(0, 0, 5), Vec3d(1, 1, 1), 0.0, 1.0, 0));
    EXPECT_EQ(s.normal, Vec3d(1, 0, 0));
    SplatCloudIntersection cut(s, nullptr);
    // x = 1 lies exactly on the upper bound. Measured with the raw cross product it would be 10
    // and fall outside.
    EXPECT_TRUE(cut.is_inside(Vec3d(1, 10, -4)));
    EXPECT_FALSE(cut.is_inside(Vec3d(1.5, 0, 0)));
}

TEST(SplatCloudIntersectionTest, DegenerateSlabsAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        Vec3d u, v;
        double lower, upper;
        const char* reason;
    };
    // Each row breaks one condition and keeps the others valid, so the logged reason is tied to a
    // single cause.
    const Case cases[] = {
        {"zero thickness", Vec3d(1, 0, 0), Vec3d(0, 1, 0), 0.5, 0.5, "the slab has no thickness"},
        {"parallel axes", Vec3d(1, 0, 0), Vec3d(-2, 0, 0), 0, 1, "the axes are parallel"},
        {"zero axis", Vec3d(0, 0, 0), Vec3d(0, 1, 0), 0, 1, "an axis has no length"},
        {"not finite", Vec3d(1, 0, 0), Vec3d(0, 1, 0), nan, 1, "a value is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a valid slab whose position differs from the one passed below. A set that
        // stored part of its input before refusing would show up as a changed field.
        Intersection s = slab(-1, 1, 2);
        const Intersection before = s;
        LogLines log;
        EXPECT_FALSE(s.set(Vec3d(0, 0, 0), c.u, c.v, Vec3d(0, 0, 1), c.lower, c.upper, 1));
        EXPECT_TRUE(log.contains(-2, std::string("Intersection: invalid slab: ") + c.reason));
        EXPECT_EQ(s.normal, before.normal);
        EXPECT_EQ(s.min_offset, before.min_offset);
        EXPECT_EQ(s.max_offset, before.max_offset);
        EXPECT_EQ(s.sketch_position, 2);
    }

    // A record that was never set describes no slab: every operation refuses it.
    SplatCloudIntersection cut(Intersection{}, nullptr);
    PointData cloud = cloud_with({{0, 0, 0}}, {{1, 0, 0}});
    PointData out;
    Sketch2D sketch;
    LogLines log;
    // The cloud itself is valid, so the refusals come from the unset slab. Clipping logs at the
    // error level, projection as a warning.
    EXPECT_FALSE(cut.clip_cloud_from_splat_data(cloud, out));
    EXPECT_FALSE(cut.project_points(cloud, 0.1, sketch));
    EXPECT_FALSE(cut.remove_points_outside(cloud, 0.1, sketch));
    OrthoTileStore tiles;
    EXPECT_FALSE(cut.collect_tiles(cloud, tiles, 1.0));
    EXPECT_TRUE(log.contains(-2, "clip_cloud_from_splat_data: the slab is not set"));
    EXPECT_TRUE(log.contains(kWarning, "Unable to generate sketch: the slab is not set"));
    EXPECT_TRUE(sketch.density_points.empty());
}

// --- projection -----------------------------------------------------------------------------

TEST(SplatCloudIntersectionTest, ProjectionKeepsTheNearestPointAndSumsWeights)
{
    // Cell size 1: cell (0, 0) is centred at the origin. Points 0 and 1 lie at the same
    // distance from its centre (the lower index supplies the position); point 2 is farther.
    // Normals: (1, 0, 0) weighs 1 (edge-on), (0, 0, 1) weighs 0, (0.6, 0, 0.8) weighs 0.2.
    const std::vector<Vec3f> points = {{0.2f, 0, 0.5f}, {-0.2f, 0, 1.5f}, {0.4f, 0.4f, 1}, {3, 0, 1}, {3, 0, 9}};
    const std::vector<Vec3f> normals = {{1, 0, 0}, {0, 0, 1}, {0.6f, 0, 0.8f}, {1, 0, 0}, {1, 0, 0}};
    PointData cloud = cloud_with(points, normals);
    // The weight sum of a cell is divided by the thickness, so a value of 2 makes a forgotten
    // division visible.
    const Intersection s = slab(0, 2);  // thickness 2
    SplatCloudIntersection cut(s, nullptr);
    Sketch2D sketch;
    LogLines log;
    StreamCapture out(std::cout);
    ASSERT_TRUE(cut.remove_points_outside(cloud, 1.0, sketch));
    // The last point, at z = 9, is the one removed, which leaves the four available points of the
    // next log line.
    EXPECT_NE(out.text().find("Removed points: 1 / 5\n"), std::string::npos);
    EXPECT_TRUE(log.contains(kInfo, "Projecting Points. Cell size: 1 Available points: 4"));
    EXPECT_TRUE(log.contains(kInfo, "Generated sketch with: 2 points"));

    const auto projected = by_position(sketch);
    ASSERT_EQ(projected.size(), 2u);
    ASSERT_TRUE(projected.count({0.2f, 0.0f}));
    // Point 2 is 0.32 from the centre in squared distance against 0.04 for the other two, so it
    // gives no position, yet its weight still counts: 1.2 / 2 = 0.6.
    EXPECT_NEAR(projected.at({0.2f, 0.0f}), (1.0 + 0.0 + 0.2) / 2.0, 1e-6);
    ASSERT_TRUE(projected.count({3.0f, 0.0f}));
    // One point of weight 1 over thickness 2. Had the removed point at z = 9 been counted in this
    // cell, the value would be 1.
    EXPECT_FLOAT_EQ(projected.at({3.0f, 0.0f}), 0.5f);
    // The caller's cloud is not touched.
    EXPECT_EQ(cloud.size(), 5u);
}

TEST(SplatCloudIntersectionTest, ProjectionUsesThePlaneFrameOfTheAxes)
{
    // A vertical plane: u along y, v along z; local coordinates are metres along unit axes.
    Intersection s;
    // Axes of length 4 reveal any scaling by the axis length: the point lies 2 m along u and 1 m
    // along v from the base, not 0.5 and 0.25.
    ASSERT_TRUE(s.set(Vec3d(0, 1, 1), Vec3d(0, 4, 0), Vec3d(0, 0, 4), Vec3d(1, 0, 0), -0.5, 0.5, 0));
    PointData cloud = cloud_with({{0.1f, 3, 2}}, {{0, 0, 1}});
    SplatCloudIntersection cut(s, nullptr);
    Sketch2D sketch;
    LogLines log;
    ASSERT_TRUE(cut.project_points(cloud, 0.5, sketch));
    ASSERT_EQ(sketch.density_points.size(), 1u);
    EXPECT_NEAR(sketch.density_points[0][0], 2.0f, 1e-6);
    EXPECT_NEAR(sketch.density_points[0][1], 1.0f, 1e-6);
    // The point's normal is perpendicular to the slab's normal, so it weighs 1, and the thickness
    // is 1 as well.
    EXPECT_FLOAT_EQ(sketch.density_points[0][2], 1.0f);
    EXPECT_EQ(sketch.origin, Vec3f(0, 1, 1));
}

TEST(SplatCloudIntersectionTest, EmptySlabAndBadInputGiveNoSketch)
{
    // The middle position puts the sketch origin at (10 + 11) / 2 = 10.5.
    SplatCloudIntersection cut(slab(10, 11, 2), nullptr);
    PointData cloud = cloud_with({{0, 0, 0}, {1, 1, 1}}, {{1, 0, 0}, {1, 0, 0}});
    Sketch2D sketch;
    {
        LogLines log;
        StreamCapture out(std::cout);
        EXPECT_FALSE(cut.remove_points_outside(cloud, 0.1, sketch));
        EXPECT_TRUE(log.contains(kWarning, "Unable to generate sketch: 0 points"));
        EXPECT_TRUE(sketch.density_points.empty());
        // The frame of the sketch is set up even though no point remains, so a failed call still
        // changes the caller's sketch.
        EXPECT_EQ(sketch.origin, Vec3f(0, 0, 10.5f));
    }
    SplatCloudIntersection inside(slab(-5, 5), nullptr);
    {
        // A cloud without normals gives no weights.
        LogLines log;
        const PointData bare = ToolsTest::cloud_of({{0, 0, 0}});
        EXPECT_FALSE(inside.project_points(bare, 0.1, sketch));
        EXPECT_TRUE(log.contains(kWarning, "Unable to generate sketch: the cloud has no points or no normals"));
    }
    // Zero, negative and infinite sizes are refused before any point is divided by them.
    for (const double size : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
        LogLines log;
        EXPECT_FALSE(inside.project_points(cloud, size, sketch)) << size;
        EXPECT_TRUE(log.contains(kWarning, "Unable to generate sketch: invalid cell size"));
    }
}

// A cloud large enough to be projected on several threads, in more than one window, gives what
// one pass over the points in cloud order gives: per cell the first of its nearest points to the centre and the weights
// summed in cloud order, the cells in the order of their first points. Points without a cell
// (not finite) are skipped; the progress reaches every point.
TEST(SplatCloudIntersectionTest, LargeCloudProjectsAsOnePassInCloudOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Vec3f> points, normals;
    // A fixed seed keeps the cloud the same on every run, so a failure can be repeated.
    std::uint32_t state = 12345u;
    auto next = [&state] {
        // Unsigned arithmetic wraps at 2^32 by definition. The upper 24 bits fit a float exactly,
        // so the result lies in [0, 1) without rounding up to 1.
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    // Six of the 300000 points get a NaN coordinate, and about one in 97 repeats an earlier point.
    // i / 2 is below i for every i above 0, so the copied point already exists.
    for (size_t i = 0; i < 300000; ++i) {
        if (i % 50000 == 7) {
            points.emplace_back(nan, 0.0f, 0.0f);
        } else if (i % 97 == 3 && i > 0) {
            points.push_back(points[i / 2]);  // equal distances: the earlier point stays
        } else {
            // The order in which the arguments call next is open in C++. It makes no difference
            // here, as the expected result is built from the same stored arrays.
            points.emplace_back(next() * 3.0f - 1.0f, next() * 2.0f, next());
        }
        normals.emplace_back(next() - 0.5f, next() - 0.5f, next() - 0.5f);
    }
    const PointData cloud = cloud_with(points, normals);
    // All z values lie in [0, 1), well inside -2 to 3. The thickness of 5 enters the expected
    // values at the end.
    const Intersection s = slab(-2, 3);
    // At 0.05 the cloud covers about 61 x 41 cells, so many points share a cell and both the
    // nearest point and the sum matter.
    const double size = 0.05;

    // The plain pass.
    PlaneFrame frame;
    frame.set_frame_from_axes(s.base, s.u, s.v, false);
    struct Expected
    {
        // Starts at the largest float, so the first point of a cell is accepted as its nearest.
        float d2 = std::numeric_limits<float>::max();
        float weight = 0.0f;
        Vec2f best{0.0f, 0.0f};
    };
    // Maps a cell to its index in the expected list. The list grows in the order of first points,
    // while the map is sorted by key and cannot supply that order.
    std::map<std::pair<int, int>, size_t> slot;
    std::vector<Expected> expected;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2d local = frame.to_local(Vec3d(points[i]));
        const float x = float(local[0]), y = float(local[1]);
        bool ok_x = true, ok_y = true;
        // The flag turns false when the quotient cannot become a cell index, as with NaN. The cell
        // size is narrowed to float before the division, since another rounding could move points
        // on a cell border.
        const int kx = grid_detail::round_to_cell(x / float(size), &ok_x);
        const int ky = grid_detail::round_to_cell(y / float(size), &ok_y);
        if (!ok_x || !ok_y)
            continue;
        // The index offered is the list's size before it grows, which is the place of the entry
        // added next. For a known cell the offered index is ignored.
        const auto [at, fresh] = slot.try_emplace({kx, ky}, expected.size());
        if (fresh)
            expected.emplace_back();
        Expected& e = expected[at->second];
        const float dx = x - float(kx) * float(size), dy = y - float(ky) * float(size);
        // Strictly less, so among points at equal distance the earliest in the cloud stays.
        if (dx * dx + dy * dy < e.d2) {
            e.d2 = dx * dx + dy * dy;
            e.best = Vec2f(x, y);
        }
        // The sum is added in double and rounded to float after every point. Rounded sums depend
        // on order and precision, and the results are compared for equality below, so this step
        // must not be simplified.
        e.weight = float(double(e.weight) + double(float(1.0 - std::fabs(Vec3d(normals[i]) | frame.normal()))));
    }
    // Makes sure the cloud really spreads over many cells before the comparison is trusted to say
    // something.
    ASSERT_GT(expected.size(), 1000u);

    RecordingProgress progress;
    SplatCloudIntersection cut(s, &progress);
    Sketch2D sketch;
    ASSERT_TRUE(cut.project_points(cloud, size, sketch));
    ASSERT_EQ(sketch.density_points.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        const Vec3f& got = sketch.density_points[k];
        ASSERT_EQ(got[0], expected[k].best[0]) << k;
        ASSERT_EQ(got[1], expected[k].best[1]) << k;
        ASSERT_EQ(got[2], float(double(expected[k].weight) / s.thickness())) << k;
    }
    // One entry for each start: projecting, then filtering. The second entry is what the
    // projection had reached, and it includes the points that have no cell.
    ASSERT_EQ(progress.reached.size(), 2u);
    EXPECT_EQ(progress.reached[1], points.size());
    // The filtering run is the last one and counts cells instead of points.
    EXPECT_EQ(progress.current(), expected.size());

    // Clipping the large cloud keeps the points of the slab in order, as a plain filter does.
    SplatCloudIntersection thin(slab(0.25, 0.75), nullptr);
    std::vector<Vec3f> inside_points, inside_normals;
    for (size_t i = 0; i < points.size(); ++i)
        if (thin.is_inside(Vec3d(points[i]))) {
            inside_points.push_back(points[i]);
            inside_normals.push_back(normals[i]);
        }
    // The slab from 0.25 to 0.75 takes about half of the z range, near 150000 points. The two
    // limits make sure the clip neither keeps nearly everything nor drops too much to need several
    // threads.
    ASSERT_GT(inside_points.size(), 100000u);
    ASSERT_LT(inside_points.size(), points.size() / 2 + 10000);
    Sketch2D clipped, filtered;
    ASSERT_TRUE(thin.remove_points_outside(cloud, size, clipped));
    ASSERT_TRUE(thin.project_points(cloud_with(inside_points, inside_normals), size, filtered));
    // Compares values and order exactly. A clip that changed the order of points could change the
    // order of cells or the rounding of the sums.
    EXPECT_EQ(clipped.density_points, filtered.density_points);
}

TEST(SplatCloudIntersectionTest, ProgressRunsOfTheProjection)
{
    RecordingProgress progress;
    SplatCloudIntersection cut(slab(-1, 1), &progress);
    // With cell size 0.5 the first two points share cell 0 and the third falls into cell 2, so
    // three points make two cells.
    PointData cloud = cloud_with({{0, 0, 0}, {0.05f, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    Sketch2D sketch;
    StreamCapture out(std::cout);
    ASSERT_TRUE(cut.remove_points_outside(cloud, 0.5, sketch));
    using Run = std::tuple<std::uint64_t, std::uint64_t, std::string>;
    // Clipping and projecting count the 3 points, filtering the 2 cells. Totals, steps, captions
    // and order are all part of the expectation.
    EXPECT_EQ(progress.runs, (std::vector<Run>{{3, 10000, "Clipping"}, {3, 10000, "Project Points"}, {2, 1000, "Filtering"}}));
}

TEST(SplatCloudIntersectionTest, CleanupUsesLabelsInMemory)
{
    // The first three points lie in the slab and the last one, at z = 5, does not. Of the three,
    // the middle one has a label other than 4.
    PointData cloud = cloud_with({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 5}}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
                                 {4, 2, 4, 4});
    const SelectionOpsList steps = label_steps(4);
    SplatCloudIntersection cut(slab(-1, 1), nullptr);
    PointData out;
    StreamCapture capture(std::cout);
    ASSERT_TRUE(cut.clip_cloud_from_splat_data(cloud, out, cleanup_point_test(steps)));
    // Debug lines of the point data may follow in a test run; the clip's own line comes first.
    EXPECT_EQ(capture.text().rfind("clip cloud from splat data\n", 0), 0u) << capture.text();
    // Both conditions have to hold: inside the slab and not selected by the cleanup steps.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ((*out.points())[0], Vec3f(1, 0, 0));
    EXPECT_EQ((*out.labels())[0], 2);

    // Without a cleanup test every point of the slab is taken, with all its properties.
    ASSERT_TRUE(cut.clip_cloud_from_splat_data(cloud, out));
    // The same output cloud is passed again. A size of 3 and not 4 shows that the call replaces
    // its content.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(*out.labels(), (std::vector<int>{4, 2, 4}));

    Sketch2D sketch;
    ASSERT_TRUE(cut.remove_points_outside(cloud, 0.5, sketch, cleanup_point_test(steps)));
    ASSERT_EQ(sketch.density_points.size(), 1u);
    EXPECT_EQ(sketch.density_points[0][0], 1.0f);

    // A cloud without labels offers -1.
    PointData unlabelled = cloud_with({{0, 0, 0}}, {{1, 0, 0}});
    // Selecting -1 therefore removes the unlabelled point. The call still succeeds, since an empty
    // result is not a failure.
    ASSERT_TRUE(cut.clip_cloud_from_splat_data(unlabelled, out, cleanup_point_test(label_steps(-1))));
    EXPECT_EQ(out.size(), 0u);
}

// --- out of core ----------------------------------------------------------------------------

TEST(SplatCloudIntersectionTest, CellsChosenByTheEdgesOfTheirTestCube)
{
    // Voxel size 1: the test cube of cell k spans [k - 1, k + 1] on every axis.
    struct Case
    {
        const char* name;
        Vec3d reference;  // the slab normal is +z; a reference along -z flips the offsets
        double lower, upper;
        Vec3i cell;
        bool selected;
    };
    const Vec3d up(0, 0, 1);
    // Touching does not count: the cube of cell (0, 0, 2) reaches from z = 1 to 3 and is left out
    // by slabs from 3 to 4 and from -1 to 1. With flipped offsets the slab is -4.5 to -3.5 and
    // meets the cube of cell -4, from -5 to -3.
    const Case cases[] = {
        {"slab inside the cube", up, 0.2, 0.4, {0, 0, 0}, true},
        {"cube inside the slab", up, -5, 5, {3, -2, 1}, true},
        {"straddling the lower bound", up, 0.5, 3, {0, 0, 0}, true},
        {"straddling the upper bound", up, -3, -0.5, {0, 0, 0}, true},
        {"outside above", up, 0.2, 0.4, {0, 0, 5}, false},
        {"outside below", up, 0.2, 0.4, {0, 0, -5}, false},
        {"touching the lower bound", up, 3, 4, {0, 0, 2}, false},
        {"touching the upper bound", up, -1, 1, {0, 0, 2}, false},
        {"cube top on the lower bound", up, 1, 4, {7, 7, 0}, false},
        {"flipped offsets", Vec3d(0, 0, -1), 3.5, 4.5, {0, 0, -4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file name is a placeholder. Selection looks at the grid in memory, so nothing has to
        // exist on disk.
        PointDataOOC store("unused.oocbin", 0);
        store.grid.init(1.0f, 0.0f);
        store.grid.insert(c.cell, PointDataOOC::IndexData{});
        // A second cell far outside every slab of the table. A selection that took all cells would
        // return two.
        store.grid.insert(Vec3i(100, 100, 100), PointDataOOC::IndexData{});
        SplatCloudIntersection cut(slab(c.lower, c.upper, 0, c.reference), nullptr);
        std::vector<const PointDataOOC::Cell*> cells;
        cut.select_ooc_cells(store, cells);
        const bool hit = cells.size() == 1 && cells[0]->coord == c.cell;
        EXPECT_EQ(hit, c.selected);
        EXPECT_LE(cells.size(), 1u);
    }

    // A tilted slab: the plane x + y = 0 with half thickness 0.1. Cells on the diagonal meet
    // it, cells two cubes away do not.
    Intersection tilted;
    // The normal is (1, 1, 0) scaled to unit length. Along it, the cube of cell (1, 0, 9) has x +
    // y from -1 to 3, which includes 0, while that of (3, 3, 0) has 4 to 8 and stays clear.
    ASSERT_TRUE(tilted.set(Vec3d(0, 0, 0), Vec3d(0, 0, 1), Vec3d(1, -1, 0), Vec3d(1, 1, 0), -0.1, 0.1, 0));
    PointDataOOC store("unused.oocbin", 0);
    store.grid.init(1.0f, 0.0f);
    for (const Vec3i& key : {Vec3i(2, -2, 0), Vec3i(3, 3, 0), Vec3i(-3, -3, 4), Vec3i(1, 0, 9)})
        store.grid.insert(key, PointDataOOC::IndexData{});
    std::vector<const PointDataOOC::Cell*> cells;
    SplatCloudIntersection(tilted, nullptr).select_ooc_cells(store, cells);
    std::vector<Vec3i> keys;
    for (const auto* c : cells)
        keys.push_back(c->coord);
    // The grid gives no fixed order of cells, so the keys are sorted before comparing. The first
    // coordinate is enough, because the two expected cells differ in it.
    std::sort(keys.begin(), keys.end(), [](const Vec3i& a, const Vec3i& b) { return a[0] < b[0]; });
    EXPECT_EQ(keys, (std::vector<Vec3i>{Vec3i(1, 0, 9), Vec3i(2, -2, 0)}));
}

TEST(SplatCloudIntersectionTest, ClipFromStoreInCellOrder)
{
    TempFolder dir;
    const int mask = PointDataOOC::CompactPoints | PointDataOOC::CompactNormals | PointDataOOC::CompactColors;
    // Three cells on the x axis; the slab is |z| <= 0.2 around the cells' centre plane z = 0.
    const std::vector<CellPoints> cells = {
        {{0, 0, 0}, {{0, 0, 0}, {0, 0, 0.4f}, {0.1f, 0, -0.1f}}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
        {{1, 0, 0}, {{0.2f, 0, 0.1f}}, {{10, 11, 12}}},
        {{2, 0, 0}, {{0, 0, -0.45f}}, {{13, 14, 15}}},
        {{0, 0, 5}, {{0, 0, 0}}, {{16, 17, 18}}},
    };
    // Of the points in the first cell, the one at z = 0.4 lies outside the slab. The third cell
    // meets the slab with its cube but holds no point in it, and the fourth is at z = 5. Three
    // points remain.
    const std::string path = write_store(dir, cells, mask);
    PointDataOOC store(path, 0);
    // The cells become known to this store object when the index is loaded, so this comes before
    // any selection.
    ASSERT_TRUE(store.load_index());

    RecordingProgress progress;
    SplatCloudIntersection cut(slab(-0.2, 0.2), &progress);
    std::vector<const PointDataOOC::Cell*> selected;
    cut.select_ooc_cells(store, selected);
    ASSERT_EQ(selected.size(), 3u);

    // Mode 0 asks for no colour data, 1 for colours and 2 for intensities.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        PointData out;
        // An array from earlier use must not survive the call, since its length would no longer
        // match the points.
        out.request_labels();  // replaced entirely
        StreamCapture capture(std::cout);
        ASSERT_TRUE(cut.clip_cloud_from_ooc_data(store, out, mode));
        const std::string text = capture.text();
        // Searching backwards from position 0 can match at the start alone, so this tests the
        // beginning of the text.
        EXPECT_EQ(text.rfind("clip cloud from ooc data\nProjecting Points using 3 / 4 voxels.\n", 0), 0u);
        // Progress lines come from the worker threads and need not end before this line starts.
        EXPECT_NE(text.find("Number of projected points: 3 time: "), std::string::npos) << text;
        EXPECT_EQ(out.labels(), nullptr);
        ASSERT_NE(out.normals(), nullptr);
        EXPECT_EQ(out.rgb8() != nullptr, mode == 1);
        EXPECT_EQ(out.intensities8() != nullptr, mode == 2);

        // Expected: the slab's points of the selected cells, cell after cell as selected.
        std::vector<Vec3f> expected_points;
        std::vector<Vec3uc> expected_colors;
        // Follows the order in which the cells were selected, as the grid's own order is not known
        // to the test. Inside a cell the stored order of the points is kept.
        for (const auto* record : selected) {
            for (const CellPoints& c : cells) {
                if (c.key != record->coord)
                    continue;
                for (size_t i = 0; i < c.points.size(); ++i) {
                    if (std::fabs(c.points[i][2]) <= 0.2f) {
                        expected_points.push_back(Vec3f(c.key) + c.points[i]);
                        expected_colors.push_back(c.colors[i]);
                    }
                }
            }
        }
        ASSERT_EQ(out.size(), expected_points.size());
        for (size_t i = 0; i < out.size(); ++i) {
            // Positions and normals read from the store are compared with tolerances, the colours
            // below exactly.
            EXPECT_LT(((*out.points())[i] - expected_points[i]).norm(), 1e-4f) << i;
            EXPECT_LT(((*out.normals())[i] - Vec3f(0, 0, 1)).norm(), 0.02f) << i;
            if (mode == 1)
                EXPECT_EQ((*out.rgb8())[i], expected_colors[i]) << i;
            if (mode == 2)
                EXPECT_EQ((*out.intensities8())[i], 255) << i;  // the store holds no intensities
        }
        // The sink is shared by all three modes and keeps collecting runs, so the last entry is
        // the one that belongs to this call.
        ASSERT_FALSE(progress.runs.empty());
        EXPECT_EQ(progress.runs.back(), std::make_tuple(std::uint64_t(2), std::uint64_t(10),
                                                        std::string("Collecting high-resolution data")));
    }

    // The cleanup test sees label -1 out of core.
    PointData out;
    StreamCapture capture(std::cout);
    ASSERT_TRUE(cut.clip_cloud_from_ooc_data(store, out, 0, cleanup_point_test(label_steps(-1))));
    EXPECT_EQ(out.size(), 0u);
    // No point offers label 3, so nothing is removed, which shows that the empty result above came
    // from the label and not from cleanup as such.
    ASSERT_TRUE(cut.clip_cloud_from_ooc_data(store, out, 0, cleanup_point_test(label_steps(3))));
    EXPECT_EQ(out.size(), 3u);
}

TEST(SplatCloudIntersectionTest, StoreCellsThatCannotBeLoadedAddNothing)
{
    TempFolder dir;
    const int mask = PointDataOOC::CompactPoints | PointDataOOC::CompactNormals | PointDataOOC::CompactIntensities;
    const std::string path = write_store(dir, {{{0, 0, 0}, {{0, 0, 0}, {0.1f, 0, 0}}, {}}}, mask);
    PointDataOOC store(path, 0);
    ASSERT_TRUE(store.load_index());
    // A cell the index does not hold in the container.
    store.grid.insert(Vec3i(1, 0, 0), PointDataOOC::IndexData{5, -1});

    SplatCloudIntersection cut(slab(-0.2, 0.2), nullptr);
    PointData out;
    StreamCapture capture(std::cout);
    LogLines log;
    // Cells that fail to load do not make the call fail; the two points of the good cell are
    // returned.
    ASSERT_TRUE(cut.clip_cloud_from_ooc_data(store, out, SplatCloudIntersection::ColorIntensities8));
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(*out.intensities8(), (std::vector<unsigned char>{7, 7}));

    Sketch2D sketch;
    ASSERT_TRUE(cut.project_points_ooc(store, 0.05, sketch));
    // The points at x = 0 and x = 0.1 fall into cells 0 and 2 at size 0.05, so each gives its own
    // sketch point.
    EXPECT_EQ(sketch.density_points.size(), 2u);
}

TEST(SplatCloudIntersectionTest, NoSelectedCellGivesAnEmptyCloud)
{
    PointDataOOC store("unused.oocbin", 0);
    store.grid.init(1.0f, 0.0f);
    store.grid.insert(Vec3i(0, 0, 0), PointDataOOC::IndexData{});
    RecordingProgress progress;
    SplatCloudIntersection cut(slab(10, 11), &progress);
    // Filled beforehand, to show that a call without any selected cell still clears the output.
    PointData out = ToolsTest::cloud_of({{1, 2, 3}});
    Sketch2D sketch;
    StreamCapture capture(std::cout);
    LogLines log;
    ASSERT_TRUE(cut.clip_cloud_from_ooc_data(store, out, 0));
    EXPECT_EQ(out.size(), 0u);
    // The cloud is empty but usable: its point array exists, so callers can read it without a null
    // check.
    EXPECT_NE(out.points(), nullptr);
    EXPECT_NE(capture.text().find("Projecting Points using 0 / 1 voxels.\n"), std::string::npos);
    // The two calls differ on an empty result: clipping succeeds with an empty cloud, projection
    // returns false and warns.
    EXPECT_FALSE(cut.project_points_ooc(store, 0.1, sketch));
    EXPECT_TRUE(log.contains(kWarning, "Unable to generate sketch: 0 points"));
    // Reading the cells is skipped altogether when none is selected, so its progress run must not
    // be started.
    for (const auto& run : progress.runs)
        EXPECT_NE(std::get<2>(run), "Collecting high-resolution data");
}

// --- ortho-photo tiles ------------------------------------------------------------------------

TEST(SplatCloudIntersectionTest, CollectTilesCoversThePoints)
{
    SplatCloudIntersection cut(slab(-1, 1), nullptr);
    OrthoTileStore store;
    store.set_tile_dimension(256);
    // A tile from earlier use that covers none of the points. It must be gone after the call.
    store.insert_tile(Vec2i(40, 40));
    // Tiles need positions alone, so this cloud has no normals. With tile size 1, x = 0.6 and x =
    // 1.4 both round to tile 1, and five points end up in three tiles.
    const PointData cloud = ToolsTest::cloud_of({{0, 0, 0}, {0.4f, 0.4f, 5}, {0.6f, 0, 0}, {-0.6f, -2.5f, 0}, {1.4f, 0, 0}});
    ASSERT_TRUE(cut.collect_tiles(cloud, store, 1.0));
    EXPECT_EQ(store.tile_size(), 1.0f);
    EXPECT_EQ(store.margin(), 0.0f);
    std::vector<std::pair<int, int>> keys;
    for (const auto& entry : store.tiles()) {
        // Each tile carries its own index, which has to agree with the key it is stored under.
        EXPECT_EQ(entry.second.index, entry.first);
        keys.push_back({entry.first[0], entry.first[1]});
    }
    std::sort(keys.begin(), keys.end());
    // (-0.6, -2.5) rounds half up to (-1, -2).
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{-1, -2}, {0, 0}, {1, 0}}));
    for (const double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        LogLines log;
        EXPECT_FALSE(cut.collect_tiles(cloud, store, bad));
        // The three tiles of the successful call are still there, so a refused size leaves the
        // store's tiles as they were.
        EXPECT_EQ(store.tiles().size(), 3u);
    }
}

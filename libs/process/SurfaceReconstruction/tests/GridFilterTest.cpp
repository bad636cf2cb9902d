/*
 * Runs the grid filter on small hand-built clouds and on two scans, and checks which points
 * survive. Most tests build a cloud, let compute_mask run one filter mode without removing points,
 * and turn the mask into ascending indices that are compared with a hand-derived list. The
 * per-cell selectors are held to the same choice as mode 1, the point nearest to the cell centre.
 * The tests of apply look at the shrunken cloud instead, because apply removes the dropped points
 * from the cloud the filter was given. Warnings and console lines are part of the checked
 * behaviour and are compared as text.
 */
#include "PointCloud/GridFilter.h"

#include "Image/ProgressBase.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/tests/ToolsTestSupport.h"

#include "RecordingProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <tuple>

using namespace Xol;
using Xol::ProcessingTest::RecordingProgress;
using Xol::ToolsTest::cloud_of;
using Xol::ToolsTest::StreamCapture;

namespace {

// Turns a mask into the positions of its non-zero entries. The result is ascending by
// construction, so tests can compare it with a sorted list and index it by rank, as kept[2] for
// the last of three.
std::vector<size_t> kept_indices(const std::vector<std::uint8_t>& mask)
{
    std::vector<size_t> kept;
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i])
            kept.push_back(i);
    return kept;
}

// Runs one mode with no progress object and verbose output off, and checks that the mask has one
// entry per point. The cloud keeps its size, so one cloud can serve several modes in a row.
std::vector<std::uint8_t> compute_mask(PointData& cloud, double s, int mode, bool prefer = false)
{
    std::vector<std::uint8_t> mask;
    GridFilter filter(cloud, nullptr, prefer, false);
    // These checks have to be EXPECT: the ASSERT macros return without a value, which does not
    // compile in a function that returns a mask.
    EXPECT_TRUE(filter.compute(s, mode, mask));
    EXPECT_EQ(mask.size(), cloud.size());
    return mask;
}

// Builds a cloud with one normal per point. The normals vector replaces the property's content as
// a whole, so it must be as long as the points.
PointData oriented_cloud(const std::vector<Vec3f>& points, const std::vector<Vec3f>& normals)
{
    PointData cloud = cloud_of(points);
    // The property has to exist before the next line dereferences it.
    cloud.request_normals();
    *cloud.normals() = normals;
    return cloud;
}

// The cell key written out independently of the library: floor(p / s + 0.5) in float.
std::tuple<int, int, int> key_of(const Vec3f& p, float s)
{
    // With s = 0.05, v = 0.12 gives floor(2.4 + 0.5) = 2 and v = -0.03 gives floor(-0.6 + 0.5) =
    // -1. The floor matters for negative values: a bare cast would round -0.1 towards zero and put
    // the point in cell 0.
    auto k = [s](float v) { return static_cast<int>(std::floor(v / s + 0.5f)); };
    return {k(p[0]), k(p[1]), k(p[2])};
}

}  // namespace

// --- cells and the nearest point ----------------------------------------------------------------

TEST(GridFilterTest, CellBoundariesAndTiesInModeOne)
{
    // The points lie on the x axis at xs, so x alone decides both the cell and the distance to its
    // centre; kept holds ascending indices.
    struct Case
    {
        const char* name;
        std::vector<float> xs;
        std::vector<size_t> kept;
    };
    // With cell size 1 the key is floor(x + 0.5) and the centre of cell k is at x = k. So -0.5
    // gives floor(0.0) = 0 while -0.51 gives floor(-0.01) = -1: a cell owns its lower edge and not
    // its upper one. Both tie cases have distance 0.2 twice, and swapping the signs shows that the
    // index decides, not the side.
    const Case cases[] = {
        {"halfway belongs to the upper cell", {0.5f, 1.4f}, {1}},   // both in cell 1; 1.4 is nearer
        {"just below halfway", {0.49f, 0.5f}, {0, 1}},              // cells 0 and 1
        {"negative halfway", {-0.5f, -0.4f}, {1}},                  // both in cell 0
        {"below negative halfway", {-0.51f, -0.5f}, {0, 1}},        // cells -1 and 0
        {"tie goes to the lower index", {0.2f, -0.2f}, {0}},
        {"tie reversed", {-0.2f, 0.2f}, {0}},
        {"single point", {7.3f}, {0}},
    };
    for (const Case& c : cases) {
        std::vector<Vec3f> pts;
        for (float x : c.xs)
            pts.emplace_back(x, 0.0f, 0.0f);
        PointData cloud = cloud_of(pts);
        EXPECT_EQ(kept_indices(compute_mask(cloud, 1.0, GridFilter::MinDistanceToCenter)), c.kept) << c.name;
        std::vector<std::uint8_t> mask;
        // The selector is a separate entry point and has to follow the same boundary and tie rules
        // as mode 1.
        selectRepresentativesPerCell(cloud, 1.0, mask, false);
        EXPECT_EQ(kept_indices(mask), c.kept) << c.name;
    }
}

TEST(GridFilterTest, PreferIndexedPoints)
{
    // An index of -1 marks a point as not indexed; values from 0 up count as indexed. kept is the
    // single survivor of the cell.
    struct Case
    {
        std::vector<int> indices;
        bool prefer;
        size_t kept;
    };
    // Point 0 is nearest to the centre, point 2 farthest.
    const Case cases[] = {
        {{-1, 4, 5}, true, 1},   // the nearest indexed point
        {{-1, 4, 5}, false, 0},  // flag off: plain nearest
        {{-1, -1, -1}, true, 0}, // no indexed point: the plain nearest is kept, the cell is not lost
        {{-1, -1, 9}, true, 2},
    };
    for (const Case& c : cases) {
        // The three x values lie within half a cell of 0, so the points share one cell, at
        // distances 0.05, 0.1 and 0.3 from its centre.
        PointData cloud = cloud_of({{0.05f, 0, 0}, {0.1f, 0, 0}, {-0.3f, 0, 0}});
        int h = -1;
        // Adding the property under this name is what makes indices32() usable on the next line.
        cloud.add_property<int>(h, "Indices32");
        *cloud.indices32() = c.indices;
        // In the first case points 1 and 2 are indexed, at 0.1 and 0.3, so 1 wins although the
        // unindexed point 0 is nearer at 0.05.
        EXPECT_EQ(kept_indices(compute_mask(cloud, 1.0, GridFilter::MinDistanceToCenter, c.prefer)),
                  std::vector<size_t>{c.kept});
    }
}

// --- two planes ---------------------------------------------------------------------------------

TEST(GridFilterTest, ThinWallKeepsOnePointPerSide)
{
    // A wall 4 cm thick in cell (0, 0, 0) scanned from both sides, plus a single-point cell
    // whose normal would cancel nothing.
    std::vector<Vec3f> pts, nrm;
    // Even indices lie on the +z side and odd ones on the -z side, with x running from -0.2 to
    // 0.2. The pass i = 2 has x = 0 and adds points 4 and 5, the middle of each row.
    for (int i = 0; i < 5; ++i) {
        pts.emplace_back(0.1f * static_cast<float>(i) - 0.2f, 0.05f, 0.02f);
        nrm.emplace_back(0.0f, 0.0f, 1.0f);
        pts.emplace_back(0.1f * static_cast<float>(i) - 0.2f, -0.05f, -0.02f);
        nrm.emplace_back(0.0f, 0.0f, -1.0f);
    }
    // This is index 10, alone in cell (3, 0, 0).
    pts.emplace_back(3.0f, 0.0f, 0.0f);
    nrm.emplace_back(0.0f, 0.0f, 1.0f);
    PointData cloud = oriented_cloud(pts, nrm);
    int h = -1;
    cloud.add_property<Vec3uc>(h, "RGB8");
    // The intensity mode needs colours; without them it would fall back to the nearest point and
    // keep one point of the wall instead of two. The largest red value is 20 * 10 = 200, which
    // still fits a byte.
    for (size_t i = 0; i < cloud.size(); ++i)
        (*cloud.rgb8())[i] = Vec3uc(static_cast<unsigned char>(20 * i), 0, 0);

    for (int mode : {GridFilter::MinDistanceToCenterTwoPlanes, GridFilter::MinDistanceToPlaneTwoPlanes,
                     GridFilter::IntensityMedianTwoPlanes}) {
        // The count is asserted because the next lines index three entries. The wall's points come
        // before point 10, so kept[0] and kept[1] belong to the wall, and the product of their z
        // components is -1 only if they come from opposite sides.
        const auto kept = kept_indices(compute_mask(cloud, 1.0, mode));
        ASSERT_EQ(kept.size(), 3u) << mode;
        EXPECT_EQ((*cloud.normals())[kept[0]][2] * (*cloud.normals())[kept[1]][2], -1.0f) << mode;
        EXPECT_EQ(kept[2], 10u) << mode;
    }
    // Mode 3 takes per side the facing point nearest to the centre: the middle of each row.
    EXPECT_EQ(kept_indices(compute_mask(cloud, 1.0, GridFilter::MinDistanceToCenterTwoPlanes)),
              (std::vector<size_t>{4, 5, 10}));
    // The one-plane modes keep one point; the plane fit of mode 0 fails on the cancelling
    // normals and drops the whole cell, but never a single-point cell.
    EXPECT_EQ(kept_indices(compute_mask(cloud, 1.0, GridFilter::MinDistanceToCenter)).size(), 2u);
    // Five normals of +z and five of -z add up to zero, so the wall has no mean normal to define a
    // plane, and only point 10 is left.
    EXPECT_EQ(kept_indices(compute_mask(cloud, 1.0, GridFilter::MinPlaneDistance)), std::vector<size_t>{10});
}

// The normals are taken in point order. One that points against the first cluster's sum opens a
// second cluster, and each later one has to have a positive dot product with exactly one of the
// two sums; otherwise the cell is not split and keeps one point.
TEST(GridFilterTest, SplitNeedsExactlyOnePositiveCluster)
{
    struct Case
    {
        const char* name;
        std::vector<Vec3f> normals;
        size_t kept;
    };
    // Makes (r, 0, -r) and (r, 0, r) unit vectors at 45 degrees to the axes.
    const float r = std::sqrt(0.5f);
    // In the third case the dot product of (r, 0, -r) with +z is -0.71, which opens the second
    // cluster; (1, 0, 0.1) then gives 0.1 with the first sum and 0.64 with the second, positive
    // twice, so there is no split. In the fourth, (r, 0, r) gives 0.71 and -0.71 and joins the
    // first cluster. In the last, (1, 0, 0) gives 0 with both sums, and zero does not count as
    // positive.
    const Case cases[] = {
        {"opposite groups", {{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}}, 2},
        {"perpendicular normals join the first cluster", {{0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 1},
        {"a later normal towards both sums", {{0, 0, 1}, {r, 0, -r}, {1, 0, 0.1f}, {0, 0, 1}}, 1},
        {"a later normal towards one sum", {{0, 0, 1}, {0, 0, -1}, {r, 0, r}, {1, 0, 0}}, 2},
        {"a later normal towards neither sum", {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}}, 1},
    };
    for (const Case& c : cases) {
        // No coordinate reaches half a cell, so the four points share cell (0, 0, 0) and the
        // normals alone decide the outcome.
        std::vector<Vec3f> pts = {{0.1f, 0, 0}, {-0.1f, 0.1f, 0}, {0, -0.2f, 0.1f}, {0.2f, 0.2f, -0.1f}};
        PointData cloud = oriented_cloud(pts, c.normals);
        EXPECT_EQ(kept_indices(compute_mask(cloud, 1.0, GridFilter::MinDistanceToCenterTwoPlanes)).size(), c.kept)
            << c.name;
    }
}

TEST(GridFilterTest, PlaneAndLuminanceChoices)
{
    // Mode 0: the point nearest to the plane through the centroid with the mean normal (+z).
    PointData plane = oriented_cloud({{0, 0, 0.3f}, {0.2f, 0, 0.01f}, {-0.2f, 0, -0.25f}, {0.1f, 0.1f, -0.12f}},
                                     {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    // centroid z = -0.015: distances 0.315, 0.025, 0.235, 0.105
    EXPECT_EQ(kept_indices(compute_mask(plane, 1.0, GridFilter::MinPlaneDistance)), std::vector<size_t>{1});

    // Mode 5: the point whose luminance is nearest to the mean (grey 0, 100, 110, 255: mean 116.25).
    PointData grey = cloud_of({{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}});
    grey.request_colors();
    // The distances from the mean are 116.25, 16.25, 6.25 and 138.75, so index 2 wins. A fallback
    // to mode 1 would show, since point 0 lies exactly on the cell centre.
    const unsigned char values[] = {0, 100, 110, 255};
    for (size_t i = 0; i < 4; ++i)
        (*grey.rgb8())[i] = Vec3uc(values[i], values[i], values[i]);
    EXPECT_EQ(kept_indices(compute_mask(grey, 1.0, GridFilter::IntensityMedian)), std::vector<size_t>{2});

    // Mode 2: one point of the cell, whichever it is.
    EXPECT_EQ(kept_indices(compute_mask(grey, 1.0, GridFilter::Random)).size(), 1u);
}

// --- bad input ----------------------------------------------------------------------------------

TEST(GridFilterTest, InvalidCellSizeLeavesTheCloudAlone)
{
    // 1e-60 and 1e60 are positive and finite as doubles, but lie below and above what a float can
    // hold, so a test for a positive finite double would not be enough.
    for (double s : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e-60, 1e60}) {
        PointData cloud = cloud_of({{0, 0, 0}, {0.01f, 0, 0}});
        GridFilter filter(cloud, nullptr, false, false);
        Xol::Testing::WarningCapture err;
        EXPECT_FALSE(filter.apply(s, GridFilter::MinDistanceToCenter)) << s;
        EXPECT_EQ(cloud.size(), 2u);
        EXPECT_NE(err.text().find("GridFilter: invalid cell size"), std::string::npos);
        std::vector<std::uint8_t> mask;
        // On failure the mask is still filled, with ones: a caller who overlooks the result keeps
        // the whole cloud. The selector below does the same and returns 0, so after a failure its
        // count is not the number of set entries.
        EXPECT_FALSE(filter.compute(s, 1, mask));
        EXPECT_EQ(mask, (std::vector<std::uint8_t>{1, 1}));
        EXPECT_EQ(selectRepresentativesPerCell(cloud, s, mask, false), 0u);
        EXPECT_EQ(mask, (std::vector<std::uint8_t>{1, 1}));
        // The old entry shows that a failed call empties the list instead of leaving earlier
        // content in it.
        std::vector<std::int32_t> indices{7};
        EXPECT_EQ(selectRepresentativeIndicesPerCell(cloud, s, indices, false), 0u);
        EXPECT_TRUE(indices.empty());
    }
}

// A point without a usable cell is dropped on its own; the call still succeeds and the other
// points are filtered as usual. At cell size 0.01 the coordinate 1e30 would need key 1e32, far
// beyond an int, while 5 gives about 500.
TEST(GridFilterTest, UnbinnablePointsAreDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PointData cloud = cloud_of({{0, 0, 0}, {nan, 0, 0}, {1e30f, 0, 0}, {0, -1e30f, 0}, {5, 5, 5}});
    const auto kept = kept_indices(compute_mask(cloud, 0.01, GridFilter::MinDistanceToCenter));
    EXPECT_EQ(kept, (std::vector<size_t>{0, 4}));
    std::vector<std::uint8_t> mask;
    EXPECT_EQ(selectRepresentativesPerCell(cloud, 0.01, mask, false), 2u);
    EXPECT_EQ(kept_indices(mask), kept);
}

TEST(GridFilterTest, MissingPropertiesAndUnknownModesFallBackToModeOne)
{
    // An empty message means that no warning may appear. A known mode that lacks a property warns
    // even in a quiet filter, while an unknown mode number falls back silently.
    struct Case
    {
        int mode;
        bool normals;
        bool colors;
        const char* message;
    };
    const Case cases[] = {
        {0, false, true, "GridFilter: mode 0 needs \"Normals\"; using Min distance to center. \n"},
        {3, false, true, "GridFilter: mode 3 needs \"Normals\"; using Min distance to center. \n"},
        {4, false, false, "GridFilter: mode 4 needs \"Normals\"; using Min distance to center. \n"},
        {5, true, false, "GridFilter: mode 5 needs \"RGB8\"; using Min distance to center. \n"},
        {6, true, false, "GridFilter: mode 6 needs \"RGB8\"; using Min distance to center. \n"},
        {6, false, true, "GridFilter: mode 6 needs \"Normals\"; using Min distance to center. \n"},
        {9, false, false, ""},
        {-1, false, false, ""},
    };
    for (const Case& c : cases) {
        // Opposite normals make modes 0 and 3 behave differently from mode 1 if they ran.
        PointData cloud = cloud_of({{0.3f, 0, 0}, {0.1f, 0, 0}, {-0.2f, 0, 0}});
        if (c.normals) {
            cloud.request_normals();
            (*cloud.normals())[0] = Vec3f(0, 0, 1);
        }
        if (c.colors)
            cloud.request_colors();
        // The capture has to exist before compute_mask runs. Its whole text is compared, so a
        // second or additional warning fails the test as well.
        Xol::Testing::WarningCapture err;
        EXPECT_EQ(kept_indices(compute_mask(cloud, 1.0, c.mode)), std::vector<size_t>{1}) << c.mode;
        EXPECT_EQ(err.text(), c.message) << c.mode;
    }
}

// --- log lines and progress -----------------------------------------------------------------------

TEST(GridFilterTest, VerboseLinesAndProgressRuns)
{
    // The first two points share cell 0 and the third has cell 2 to itself, so two of the three
    // remain.
    PointData cloud = cloud_of({{0, 0, 0}, {0.1f, 0, 0}, {2, 0, 0}});
    RecordingProgress progress;
    GridFilter filter(cloud, &progress, false, true);
    StreamCapture out(std::cout);
    EXPECT_TRUE(filter.apply(1.0, 9));
    EXPECT_EQ(cloud.size(), 2u);
    const std::string text = out.text();
    // rfind with start 0 can only match at the beginning, so a result of 0 means that the text
    // starts with these lines.
    EXPECT_EQ(text.rfind("GridFilter: filtering.\n\tMode     : Defaulting mode to: Min distance to center. \n"
                         "\tCell size: 1\n",
                         0),
              0u);
    EXPECT_NE(text.find("\tProcessed Points: ["), std::string::npos);
    EXPECT_NE(text.find("\tProcessed Cells: ["), std::string::npos);
    EXPECT_NE(text.find("\tRemaining Points: 2 / 3\n"), std::string::npos);
    using Run = std::tuple<std::uint64_t, std::uint64_t, std::string>;
    // There is one run per stage, in this order; the first number is the amount of work, 3 points
    // and then 2 occupied cells.
    EXPECT_EQ(progress.runs, (std::vector<Run>{{3, 100000, "\tProcessed Points"}, {2, 10000, "\tProcessed Cells"}}));
    EXPECT_EQ(progress.current(), 2u);

    // Quiet filters report nothing; an empty cloud stays empty.
    RecordingProgress quiet;
    // Neither empty cloud has normals or points; both calls still have to succeed, and with
    // verbose off the progress object must not be started.
    PointData empty;
    GridFilter silent(empty, &quiet, false, false);
    StreamCapture nothing(std::cout);
    EXPECT_TRUE(silent.apply(1.0, 3));
    EXPECT_TRUE(quiet.runs.empty());
    PointData empty2;
    GridFilter loud(empty2, nullptr, false, true);
    EXPECT_TRUE(loud.apply(1.0, 1));
    EXPECT_NE(nothing.text().find("\tRemaining Points: 0 / 0\n"), std::string::npos);
}

// --- order independence ---------------------------------------------------------------------------

TEST(GridFilterTest, ShuffledInputKeepsTheSamePoints)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
    std::vector<Vec3f> pts, nrm;
    for (int i = 0; i < 4000; ++i) {
        pts.emplace_back(coord(rng), coord(rng), 0.1f * coord(rng));
        nrm.emplace_back(0.0f, 0.0f, i % 3 == 0 ? -1.0f : 1.0f);
    }
    // Points and normals are reordered by the same permutation, so each point keeps its own
    // normal.
    std::vector<size_t> order(pts.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<Vec3f> spts, snrm;
    for (size_t i : order) {
        spts.push_back(pts[i]);
        snrm.push_back(nrm[i]);
    }
    // Indices mean different points in the two clouds, so the kept points are compared by
    // position. The set also removes the order in which they were kept.
    auto kept_positions = [](PointData& cloud, const std::vector<std::uint8_t>& mask) {
        std::set<std::tuple<float, float, float>> set;
        for (size_t i : kept_indices(mask))
            set.insert({(*cloud.points())[i][0], (*cloud.points())[i][1], (*cloud.points())[i][2]});
        return set;
    };
    PointData a = oriented_cloud(pts, nrm);
    PointData b = oriented_cloud(spts, snrm);
    // The side groups of each cell are clean, so the two-plane split does not depend on order.
    // (The plane-distance modes are left out: in a cell of two points both lie at the same
    // distance from their mid-plane, and the tie goes to whichever comes first.)
    for (int mode : {1, 3}) {
        const auto ka = kept_positions(a, compute_mask(a, 0.1, mode));
        const auto kb = kept_positions(b, compute_mask(b, 0.1, mode));
        EXPECT_EQ(ka, kb) << mode;
        // Guards against two empty sets passing as equal.
        EXPECT_GT(ka.size(), 100u);
    }
    std::vector<std::uint8_t> ma, mb;
    selectRepresentativesPerCell(a, 0.1, ma, false);
    selectRepresentativesPerCell(b, 0.1, mb, false);
    EXPECT_EQ(kept_positions(a, ma), kept_positions(b, mb));
    EXPECT_EQ(kept_positions(a, ma), kept_positions(a, compute_mask(a, 0.1, 1)));
}

// --- representatives ------------------------------------------------------------------------------

TEST(GridFilterTest, RepresentativeIndicesMatchTheMask)
{
    // Points 0, 1 and 2 share cell 0 at distances 0.4, 0.1 and 0.1; the tie goes to index 1.
    // Points 3 and 4 are alone in their cells, which makes three representatives.
    PointData cloud = cloud_of({{0.4f, 0, 0}, {0.1f, 0, 0}, {-0.1f, 0, 0}, {3, 3, 3}, {-7, 0, 1}});
    std::vector<std::uint8_t> mask;
    std::vector<std::int32_t> indices;
    StreamCapture out(std::cout);
    EXPECT_EQ(selectRepresentativesPerCell(cloud, 1.0, mask, true), 3u);
    EXPECT_EQ(selectRepresentativeIndicesPerCell(cloud, 1.0, indices, true), 3u);
    // Sorted first, so the test does not depend on the order in which the cells deliver their
    // representatives.
    std::sort(indices.begin(), indices.end());
    EXPECT_EQ(indices, (std::vector<std::int32_t>{1, 3, 4}));
    EXPECT_EQ(kept_indices(mask), (std::vector<size_t>{1, 3, 4}));
    const std::string text = out.text();
    // The measured time differs from run to run, so only the text before it is compared.
    EXPECT_EQ(text.rfind("Selecting representatives per 1 cell\nrepresentatives: 3 / 5 time: ", 0), 0u);
    EXPECT_NE(text.find("\nrepresentatives: 3 / 5\n"), std::string::npos);
}

// --- real scans -------------------------------------------------------------------------------------

TEST(GridFilterTest, RealScansStayWithinEachModesCount)
{
    const std::string data = XOL_TESTDATA_DIR;
    for (const char* file : {"/ply/o3d_livingroom_test_fragment_002.ply", "/ply/o3d_livingroom_fragment_000_slac.ply"}) {
        PointData original;
        ASSERT_TRUE(PLYReader::read((data + file).c_str(), &original)) << file;
        ASSERT_TRUE(original.rgb8());
        const bool has_normals = original.normals() != nullptr;
        const float s = 0.05f;
        std::map<std::tuple<int, int, int>, int> points_per_cell;
        for (const Vec3f& p : *original.points())
            ++points_per_cell[key_of(p, s)];
        for (int mode = 0; mode <= 6; ++mode) {
            // A fresh copy for each mode, since apply removes points from the cloud it works on.
            PointData cloud = original;
            Xol::Testing::WarningCapture err;
            GridFilter filter(cloud, nullptr, false, false);
            ASSERT_TRUE(filter.apply(s, mode));
            std::map<std::tuple<int, int, int>, int> kept_per_cell;
            for (const Vec3f& p : *cloud.points())
                ++kept_per_cell[key_of(p, s)];
            // Without normals modes 3, 4 and 6 fall back to one point per cell, so the limit of
            // two holds only for a scan that has them.
            const bool two = has_normals && (mode == 3 || mode == 4 || mode == 6);
            // The modes that fit a plane lose a cell when its normals cancel, so for them the
            // number of occupied cells may shrink; for the others it has to stay the same.
            const bool may_drop = has_normals && (mode == 0 || mode == 4);
            for (const auto& [key, kept] : kept_per_cell) {
                ASSERT_TRUE(points_per_cell.count(key));
                // A cell with a single point cannot keep two, hence the smaller of both limits.
                EXPECT_LE(kept, std::min(two ? 2 : 1, points_per_cell[key])) << file << " mode " << mode;
            }
            if (may_drop)
                EXPECT_LE(kept_per_cell.size(), points_per_cell.size()) << file << " mode " << mode;
            else
                EXPECT_EQ(kept_per_cell.size(), points_per_cell.size()) << file << " mode " << mode;
            // With one point per cell at most, the size of the cloud equals the number of cells
            // that still hold a point.
            if (!two)
                EXPECT_EQ(cloud.size(), kept_per_cell.size()) << file << " mode " << mode;
        }
    }
}

#include "SurfaceReconstruction/GridNormals.h"
#include "SurfaceReconstruction/BivariatePolynomial.h"
#include "SurfaceReconstruction/LocalFrame.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/tests/ToolsTestSupport.h"
#include "Geometry/MeshTypes.h"
#include "Utils/ColorConversion.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <stdexcept>
#include <tuple>
#include <vector>

using namespace Xol;
using Xol::ToolsTest::cloud_of;

namespace {

// A fixed plane-search seed (unless one is given), read once before the first search.
const bool fixed_seed = (setenv("XOL_PLANE_FINDER_SEED", "20261217", 0), true);

NormalAndClipline test_params()
{
    NormalAndClipline p;
    p.neighborhood_size = 0.15f;
    p.neighborhood_kmin = -1;
    p.computation_grid_size = 0.1f;
    p.grid_subdivisions = 4;
    p.rel_smallest_ev_threshold = 0.0075f;
    p.inlier_threshold = 0.004f;
    p.msac_iterations = 200;
    p.msac_max_rel_inlier_count = 0.95f;
    p.clipping_angle_threshold = 20.0f;
    p.orient_normals = false;
    return p;
}

void run(PointData& cloud, const NormalAndClipline& params, GridNormals::ThreadMode mode)
{
    GridNormals estimator(&cloud, params, nullptr, false);
    estimator.build_cells();
    estimator.process_cells(mode);
    estimator.write_normals_and_cliplines();
}

// The cloud equals `reference`: points, normals, clip lines, status bits and colours (`what`
// names the case in a failure).
void expect_same_cloud(const PointData& cloud, const PointData& reference, const std::string& what)
{
    ASSERT_EQ(cloud.size(), reference.size()) << what;
    EXPECT_EQ(*cloud.points(), *reference.points()) << what;
    EXPECT_EQ(*cloud.normals(), *reference.normals()) << what;
    EXPECT_EQ(*cloud.cliplines(), *reference.cliplines()) << what;
    EXPECT_EQ(*cloud.status_bits(), *reference.status_bits()) << what;
    EXPECT_EQ(*cloud.rgb8(), *reference.rgb8()) << what;
}

// A square of 10 x 10 points in the plane z = 0, filling the cell around the origin.
std::vector<Vec3f> flat_square()
{
    std::vector<Vec3f> points;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            points.emplace_back(-0.045f + 0.01f * i, -0.045f + 0.01f * j, 0.0f);
    return points;
}

// Two perpendicular strips meeting along the x axis: z = 0 for y < 0 and y = 0 for z < 0.
std::vector<Vec3f> corner()
{
    std::vector<Vec3f> points;
    for (int i = 0; i < 40; ++i)
        for (int j = 1; j <= 30; ++j) {
            const float x = -0.0975f + 0.005f * i;
            points.emplace_back(x, -0.005f * j, 0.0f);
            points.emplace_back(x, 0.0f, -0.005f * j);
        }
    return points;
}

// Modes 1 to 3 give the cloud of mode 0 (`reference`): points, normals, clip lines and
// colours, with `statusAndIntensities` also status bits and 8-bit intensities.
void expect_every_mode_gives(const PointData& original, const NormalAndClipline& params, const PointData& reference,
                             bool statusAndIntensities)
{
    for (GridNormals::ThreadMode mode : {GridNormals::ThreadMode::OpenMP, GridNormals::ThreadMode::EstimatorThreads,
                                         GridNormals::ThreadMode::QtThreadPool}) {
        PointData cloud = original;
        run(cloud, params, mode);
        ASSERT_EQ(cloud.size(), reference.size()) << mode;
        EXPECT_EQ(*cloud.points(), *reference.points()) << mode;
        EXPECT_EQ(*cloud.normals(), *reference.normals()) << mode;
        EXPECT_EQ(*cloud.cliplines(), *reference.cliplines()) << mode;
        if (statusAndIntensities)
            EXPECT_EQ(*cloud.status_bits(), *reference.status_bits()) << mode;
        EXPECT_EQ(*cloud.rgb8(), *reference.rgb8()) << mode;
        if (statusAndIntensities)
            EXPECT_EQ(*cloud.intensities8(), *reference.intensities8()) << mode;
    }
}

}  // namespace

TEST(GridNormalsTest, NeighbourhoodPositionsFollowTheStride)
{
    std::vector<size_t> positions;
    GridNormals::select_positions(600, positions);
    ASSERT_EQ(positions.size(), 512u);
    const std::vector<size_t> head{0, 199, 398, 597, 196};
    EXPECT_EQ(std::vector<size_t>(positions.begin(), positions.begin() + 5), head);
    EXPECT_EQ(std::set<size_t>(positions.begin(), positions.end()).size(), 512u);

    struct Case { size_t count; size_t expected; };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{512, 512}, Case{513, 512}, Case{288199 * 2, 512}}) {
        GridNormals::select_positions(c.count, positions);
        EXPECT_EQ(positions.size(), c.expected) << c.count;
        EXPECT_EQ(std::set<size_t>(positions.begin(), positions.end()).size(), c.expected) << c.count;
        if (c.count <= 512)
            for (size_t k = 0; k < positions.size(); ++k)
                EXPECT_EQ(positions[k], k);
    }
}

// Radius hits come out by ascending squared distance, equal distances by ascending cloud
// index, each with its copy position: spread distances, the crowds of nearly equal distances
// of a lattice, small and large groups of equal distances, crowds of more than eight in one
// distance bucket, and the ends of the range; and for
// counts around the multiples of 8 and beyond 512, distances in equal pairs, equal ones at
// either end of the range and crowds just within and just beyond what is ranked without
// sorting.
TEST(GridNormalsTest, HitsAreOrderedByDistanceThenCloudIndex)
{
    const float r2 = 0.075f * 0.075f;
    std::mt19937 engine(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    using Hit = GridNormals::Workspace::Hit;
    auto hit = [](float d2, std::uint32_t index, std::uint32_t slot) {
        return Hit{(std::uint64_t(std::bit_cast<std::uint32_t>(d2)) << 32) | index, slot};
    };
    struct Case { std::string name; std::vector<Hit> hits; };
    std::vector<Case> cases;
    {
        Case c{"spread", {}};
        for (std::uint32_t k = 0; k < 700; ++k)
            c.hits.push_back(hit(unit(engine) * r2, k * 7 + 3, k));
        cases.push_back(c);
    }
    {
        // A 5.2 mm lattice around its own point, each point up to 2 mm off the plane.
        Case c{"lattice", {}};
        std::uint32_t k = 0;
        for (int i = -15; i <= 15; ++i)
            for (int j = -15; j <= 15; ++j) {
                const float dz = (unit(engine) - 0.5f) * 0.004f;
                const float d2 = float(i * i + j * j) * 0.0052f * 0.0052f + dz * dz;
                if (d2 < r2)
                    c.hits.push_back(hit(d2, (k * 2654435761u) >> 8, k));
                ++k;
            }
        std::shuffle(c.hits.begin(), c.hits.end(), engine);
        cases.push_back(c);
    }
    {
        Case c{"groups of five equal distances", {}};
        for (std::uint32_t k = 0; k < 400; ++k)
            c.hits.push_back(hit(float(k / 5) * r2 / 80.0f, 1000 - k, k));
        std::shuffle(c.hits.begin(), c.hits.end(), engine);
        cases.push_back(c);
    }
    {
        Case c{"one crowd of equal distances", {}};
        for (std::uint32_t k = 0; k < 100; ++k)
            c.hits.push_back(hit(k < 90 ? 0.0f : r2 * 0.5f, 99 - k, k));
        cases.push_back(c);
    }
    {
        // Crowds of 9 to 24 hits within one distance bucket (some of equal distance), so that
        // a crowd's last eight positions are partly the next crowd's.
        Case c{"crowds of nine to twenty-four", {}};
        std::uint32_t k = 0;
        for (std::uint32_t size = 9; size <= 24; ++size) {
            const float d2 = r2 * float(size - 8) / 17.0f;
            for (std::uint32_t j = 0; j < size; ++j, ++k)
                c.hits.push_back(hit(j % 3 == 0 ? d2 : std::nextafter(d2 + float(j) * r2 * 1e-6f, 0.0f),
                                     (k * 2654435761u) >> 8, k));
        }
        std::shuffle(c.hits.begin(), c.hits.end(), engine);
        cases.push_back(c);
    }
    cases.push_back(Case{"nearest and farthest", {hit(std::nextafter(r2, 0.0f), 5, 1), hit(0.0f, 0, 2)}});
    cases.push_back(Case{"one", {hit(r2 * 0.25f, 42, 9)}});
    cases.push_back(Case{"none", {}});
    enum Kind { distinct, pairs, ends, crowd64, crowd65 };
    const std::pair<Kind, const char*> kinds[] = {
        {distinct, "distinct"}, {pairs, "pairs"}, {ends, "equal at the ends"}, {crowd64, "crowd of 64"},
        {crowd65, "crowd of 65"}};
    for (const size_t count : {2u, 7u, 8u, 9u, 15u, 17u, 64u, 65u, 100u, 511u, 513u, 700u, 2051u})
        for (const auto& [kind, label] : kinds) {
            const size_t crowd = kind == crowd64 ? 64 : kind == crowd65 ? 65 : 0;
            if (crowd > count)
                continue;
            Case c{std::string(label) + " " + std::to_string(count), {}};
            std::vector<float> d2(count);
            for (size_t k = 0; k < count; ++k)
                d2[k] = unit(engine) * r2;
            if (kind == pairs)
                for (size_t k = 1; k < count; k += 2)
                    d2[k] = d2[k - 1];
            if (kind == ends)
                for (size_t k = 0; k < std::min<size_t>(3, count / 2); ++k) {
                    d2[k] = 0.0f;
                    d2[count - 1 - k] = std::nextafter(r2, 0.0f);
                }
            for (size_t k = 0; k < crowd; ++k)
                d2[k] = r2 * 0.375f;
            // Distinct cloud indices, falling where the distances were drawn.
            for (size_t k = 0; k < count; ++k)
                c.hits.push_back(hit(d2[k], std::uint32_t(5 * (count - k)), std::uint32_t(k)));
            std::shuffle(c.hits.begin(), c.hits.end(), engine);
            cases.push_back(std::move(c));
        }

    GridNormals::Workspace ws;
    for (const Case& c : cases) {
        ws.found = c.hits;
        ws.found.push_back(hit(0.0f, 77, 77));  // beyond the count: not ordered
        ASSERT_TRUE(GridNormals::order_hits(ws, c.hits.size(), r2)) << c.name;
        std::vector<Hit> expected = c.hits;
        std::sort(expected.begin(), expected.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });
        ASSERT_EQ(ws.hits.size(), expected.size()) << c.name;
        ASSERT_EQ(ws.hit_slots.size(), expected.size()) << c.name;
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(ws.hits[k].first, size_t(expected[k].key & 0xFFFFFFFFu)) << c.name << " " << k;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(ws.hits[k].second), std::uint32_t(expected[k].key >> 32))
                << c.name << " " << k;
            EXPECT_EQ(ws.hit_slots[k], expected[k].slot) << c.name << " " << k;
        }
    }
}

TEST(GridNormalsTest, JobsCoverTheCellListInRunsOf32)
{
    struct Case { size_t cells; size_t jobs; size_t last_size; };
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{32, 1, 32}, Case{33, 2, 1}, Case{65, 3, 1}}) {
        const auto jobs = GridNormals::split_jobs(c.cells);
        ASSERT_EQ(jobs.size(), c.jobs) << c.cells;
        size_t next = 0;
        for (const auto& job : jobs) {
            EXPECT_EQ(job.first, next);
            next = job.second;
        }
        EXPECT_EQ(next, c.cells);
        if (!jobs.empty())
            EXPECT_EQ(jobs.back().second - jobs.back().first, c.last_size);
    }
}

TEST(GridNormalsTest, CellsUseNearestIntegerKeysWithHalvesGoingUp)
{
    PointData cloud = cloud_of({Vec3f(0.5f, 0.0f, 0.0f), Vec3f(-0.5f, 0.0f, 0.0f), Vec3f(0.49f, 0.0f, 0.0f),
                                Vec3f(NAN, 0.0f, 0.0f), Vec3f(1e30f, 0.0f, 0.0f)});
    NormalAndClipline params = test_params();
    params.computation_grid_size = 1.0f;
    GridNormals estimator(&cloud, params, nullptr, false);
    estimator.build_cells();
    const auto& cells = estimator.cells();
    ASSERT_EQ(cells.size(), 2u);  // the non-finite point and the far key belong to no cell
    EXPECT_EQ(cells.at(Vec3i(1, 0, 0)).point_indices, std::vector<size_t>({0}));
    EXPECT_EQ(cells.at(Vec3i(0, 0, 0)).point_indices, std::vector<size_t>({1, 2}));
}

// Every point with a key lies in exactly one cell, the cell of its key, and every cell lists
// its points in ascending order; with and without the bucketed copy, and still after the
// cells have been processed (which frees the copy).
TEST(GridNormalsTest, CellsListEveryPointOnceInAscendingOrder)
{
    std::vector<Vec3f> points;
    std::uint32_t seed = 11u;
    for (int k = 0; k < 3000; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const float x = float(seed >> 8) / float(1u << 24);
        seed = seed * 1664525u + 1013904223u;
        const float y = float(seed >> 8) / float(1u << 24);
        points.emplace_back(x, y, 0.3f * x);
    }
    points[17] = Vec3f(NAN, 0.0f, 0.0f);
    for (bool bucketed : {true, false}) {
        PointData cloud = cloud_of(points);
        NormalAndClipline params = test_params();
        params.computation_grid_size = 0.1f;
        GridNormals estimator(&cloud, params, nullptr, false);
        estimator.set_bucketed_search(bucketed);
        estimator.build_cells();
        for (bool processed : {false, true}) {
            if (processed)
                estimator.process_cells(GridNormals::ThreadMode::CallingThread);
            std::vector<int> seen(points.size(), 0);
            for (const auto& [key, cell] : estimator.cells()) {
                EXPECT_EQ(cell.key, key);
                EXPECT_FALSE(cell.point_indices.empty());
                EXPECT_TRUE(std::is_sorted(cell.point_indices.begin(), cell.point_indices.end()));
                for (size_t i : cell.point_indices) {
                    ASSERT_LT(i, points.size());
                    Vec3i own;
                    ASSERT_TRUE(cell_key(points[i], params.computation_grid_size, own));
                    EXPECT_EQ(own, key) << i;
                    ++seen[i];
                }
            }
            for (size_t i = 0; i < points.size(); ++i)
                EXPECT_EQ(seen[i], i == 17 ? 0 : 1) << i << " bucketed " << bucketed << " processed " << processed;
        }
    }
}

// The bucketed copy sorts the points by a key whose width grows with the extent of the cloud
// in cells: from narrow to wide boxes it gives the same cells, with the same points in the same
// order, as one table look-up per point.
TEST(GridNormalsTest, BucketedCellsEqualLookedUpCellsFromNarrowToWideBoxes)
{
    struct Case
    {
        float extent;  // of the box in metres (cells of 0.1)
        float z_share; // the box's height as a share of its extent
    };
    const Case cases[] = {{0.5f, 1.0f}, {40.0f, 1.0f}, {3000.0f, 0.01f}, {3000.0f, 1.0f}};
    for (const Case& c : cases) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<Vec3f> points;
        for (int k = 0; k < 1500; ++k) {
            const Vec3f centre(c.extent * unit(random), c.extent * unit(random), c.z_share * c.extent * unit(random));
            // A few points close together: cells of several points, some split between cells.
            for (int j = 0; j < 3; ++j)
                points.push_back(centre + Vec3f(0.03f * unit(random), 0.03f * unit(random), 0.03f * unit(random)));
        }
        std::shuffle(points.begin(), points.end(), random);
        std::map<std::tuple<int, int, int>, std::vector<size_t>> cells[2];
        for (bool bucketed : {true, false}) {
            PointData cloud = cloud_of(points);
            GridNormals estimator(&cloud, test_params(), nullptr, false);
            estimator.set_bucketed_search(bucketed);
            estimator.build_cells();
            for (const auto& [key, cell] : estimator.cells()) {
                EXPECT_EQ(cell.key, key);
                EXPECT_EQ(cell.first_copy != 0xFFFFFFFFu, bucketed) << "the copy is made when asked for";
                auto& listed = cells[bucketed ? 1 : 0][{key[0], key[1], key[2]}];
                listed.assign(cell.point_indices.begin(), cell.point_indices.end());
            }
        }
        EXPECT_GT(cells[1].size(), 100u) << c.extent;
        EXPECT_TRUE(cells[0] == cells[1]) << "extent " << c.extent;
    }
}

// The bucketed copy finds the keys of eight points at a time and sends groups with a point
// without a key, or with a key too large for the copy, to the one-point form: on points whose
// quotients are exact halves, on points without a cell in every place of a group and in the
// tail, and on a key at the copy's limit (which refuses the copy), it gives the cells of one
// table look-up per point.
TEST(GridNormalsTest, BucketedKeysEqualLookedUpKeysOnHalvesGapsAndLimits)
{
    const float s = 0.25f;  // halves of cells are exact
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> halves;
    for (int k = -12; k <= 12; ++k) {
        const float h = (float(k) + 0.5f) * s;
        halves.insert(halves.end(), {h, std::nextafter(h, -inf), std::nextafter(h, inf), float(k) * s});
    }
    auto lattice = [&](size_t count) {
        std::vector<Vec3f> points;
        for (size_t k = 0; k < count; ++k)
            points.emplace_back(halves[k % halves.size()], halves[(7 * k + 3) % halves.size()],
                                halves[(13 * k + 5) % halves.size()]);
        return points;
    };
    struct Case
    {
        const char* name;
        std::vector<Vec3f> points;
        bool copied;  // whether the bucketed copy is made
    };
    std::vector<Case> cases;
    cases.push_back({"halves", lattice(8 * 50 + 5), true});
    // Every one of the 24 coordinates of a group, then the tail, without a cell.
    std::vector<Vec3f> gaps = lattice(8 * 30 + 7);
    const float bad[] = {NAN, inf, -inf, 1e30f, -1e30f};
    for (size_t t = 0; t < 24; ++t)
        gaps[8 * t + t / 3][t % 3] = bad[t % 5];
    gaps[8 * 30 + 6][1] = NAN;
    cases.push_back({"gaps", gaps, true});
    for (float limit : {1048576.0f, -1048576.0f, 1048575.5f}) {
        std::vector<Vec3f> far = lattice(8 * 4 + 1);
        far[9][2] = limit * s;  // keys of +-2^20 (and 2^20 from a half) are beyond the copy
        cases.push_back({"limit", far, false});
    }
    for (const Case& c : cases) {
        std::map<std::tuple<int, int, int>, std::vector<size_t>> cells[2];
        for (bool bucketed : {true, false}) {
            PointData cloud = cloud_of(c.points);
            NormalAndClipline params = test_params();
            params.computation_grid_size = s;
            GridNormals estimator(&cloud, params, nullptr, false);
            estimator.set_bucketed_search(bucketed);
            estimator.build_cells();
            for (const auto& [key, cell] : estimator.cells()) {
                EXPECT_EQ(cell.first_copy != 0xFFFFFFFFu, bucketed && c.copied) << c.name;
                cells[bucketed ? 1 : 0][{key[0], key[1], key[2]}].assign(cell.point_indices.begin(),
                                                                         cell.point_indices.end());
            }
        }
        EXPECT_GT(cells[0].size(), 20u) << c.name;
        EXPECT_TRUE(cells[0] == cells[1]) << c.name;
    }
}

TEST(GridNormalsTest, FlatSquareKeepsOneFlatSamplePerSubCell)
{
    PointData cloud = cloud_of(flat_square());
    cloud.request_normals();  // old normals must not survive
    std::fill(cloud.normals()->begin(), cloud.normals()->end(), Vec3f(1.0f, 0.0f, 0.0f));
    run(cloud, test_params(), GridNormals::ThreadMode::CallingThread);
    ASSERT_EQ(cloud.size(), 16u);  // 4 x 4 sub-cells in the plane z = 0
    ASSERT_TRUE(cloud.cliplines());
    std::set<std::pair<int, int>> sub_cells;
    for (size_t i = 0; i < cloud.size(); ++i) {
        const Vec3f p = (*cloud.points())[i];
        sub_cells.insert({int(std::floor((p[0] + 0.05f) / 0.025f)), int(std::floor((p[1] + 0.05f) / 0.025f))});
        EXPECT_NEAR(std::abs((*cloud.normals())[i][2]), 1.0f, 1e-5f);
        EXPECT_TRUE(cloud.test_status(i, 32));
        EXPECT_FALSE(cloud.test_status(i, 1));
        EXPECT_EQ((*cloud.cliplines())[i], Vec3f(1.0f, 0.0f, -3.4028235e38f));
    }
    EXPECT_EQ(sub_cells.size(), 16u);
}

// The sample of every sub-cell is the point whose projection onto the cell's plane lies
// strictly nearest to the sub-cell centre (the first of equally near ones), the sub-cell found
// by dividing the offset from the cell's lower corner by the sub-cell size: checked against
// that choice written out here, on points in the plane z = 0 that lie exactly on the sub-cell
// faces (binary fractions of power-of-two cells), on points at equal distances around the
// sub-cell centres, and on random points.
TEST(GridNormalsTest, SamplesAreTheNearestPointsOfTheDividedSubCells)
{
    enum Kind { kOnFaces, kTies, kRandom };
    struct Case { Kind kind; int subdivisions; };
    const Case cases[] = {{kOnFaces, 4}, {kTies, 4}, {kRandom, 4}, {kOnFaces, 3}, {kRandom, 1}};
    for (const Case& c : cases) {
        const float s = 0.0625f;
        std::vector<Vec3f> points;
        std::mt19937 engine(4);
        std::uniform_real_distribution<float> unit(-0.09375f, 0.09375f);
        const float shift = c.kind == kTies ? 0.5f : 0.0f;
        for (int i = -24; i < 24; ++i)
            for (int j = -24; j < 24; ++j)
                points.emplace_back(c.kind == kRandom ? unit(engine) : (float(i) + shift) / 256.0f,
                                    c.kind == kRandom ? unit(engine) : (float(j) + shift) / 256.0f, 0.0f);
        PointData cloud = cloud_of(points);
        NormalAndClipline params = test_params();
        params.computation_grid_size = s;
        params.grid_subdivisions = c.subdivisions;
        params.neighborhood_size = 0.1f;
        GridNormals estimator(&cloud, params, nullptr, false);
        estimator.build_cells();
        estimator.process_cells(GridNormals::ThreadMode::CallingThread);
        const int g = c.subdivisions;
        const double sub = double(s) / g;
        size_t cells = 0;
        for (const auto& entry : estimator.cells()) {
            const GridNormals::Cell& cell = entry.second;
            ASSERT_EQ(cell.planes.size(), 1u);
            const Vec3f centre(cell.key[0] * s, cell.key[1] * s, cell.key[2] * s);
            const Vec3f corner = centre - Vec3f(s * 0.5f, s * 0.5f, s * 0.5f);
            const Vec3d lower(corner[0], corner[1], corner[2]);
            const Vec3f& nf = cell.planes[0].normal;
            const Vec3f& of = cell.planes[0].point;
            const Vec3d normal(nf[0], nf[1], nf[2]), origin(of[0], of[1], of[2]);
            std::map<size_t, std::pair<size_t, double>> nearest;  // sub-cell: point, distance
            for (size_t i : cell.point_indices) {
                const Vec3f& pf = (*cloud.points())[i];
                const Vec3d p(pf[0], pf[1], pf[2]);
                size_t index = 0;
                Vec3d sub_centre;
                for (int a = 0; a < 3; ++a) {
                    const int k = std::clamp(int(std::floor((p[a] - lower[a]) / sub)), 0, g - 1);
                    index = index * size_t(g) + size_t(k);
                    sub_centre[a] = lower[a] + (k + 0.5) * sub;
                }
                const Vec3d projected = p - (p - origin).dot(normal) * normal;
                const double distance = (projected - sub_centre).norm();
                const auto it = nearest.find(index);
                if (it == nearest.end() || distance < it->second.second)
                    nearest[index] = {i, distance};
            }
            std::set<std::uint64_t> expected, kept;
            for (const auto& chosen : nearest)
                expected.insert(chosen.second.first);
            for (const GridNormals::Sample& sample : cell.samples)
                kept.insert(sample.point_index);
            EXPECT_EQ(kept, expected) << c.kind << " " << g;
            ++cells;
        }
        EXPECT_EQ(cells, 9u) << c.kind << " " << g;
    }
}

TEST(GridNormalsTest, CornerCellGetsTwoPlanesAndNoFlatBit)
{
    PointData cloud = cloud_of(corner());
    GridNormals estimator(&cloud, test_params(), nullptr, false);
    estimator.build_cells();
    estimator.process_cells(GridNormals::ThreadMode::CallingThread);
    const auto& cell = estimator.cells().at(Vec3i(0, 0, 0));
    ASSERT_EQ(cell.planes.size(), 2u);
    EXPECT_FALSE(cell.planar);
    bool y_plane = false, z_plane = false;
    for (const auto& plane : cell.planes) {
        y_plane |= std::abs(plane.normal[1]) > 0.999f;
        z_plane |= std::abs(plane.normal[2]) > 0.999f;
    }
    EXPECT_TRUE(y_plane && z_plane);
    // Samples of both planes, each with its plane's normal.
    std::set<int> used;
    for (const auto& sample : cell.samples)
        for (int k = 0; k < 2; ++k)
            if (sample.normal == cell.planes[k].normal)
                used.insert(k);
    EXPECT_EQ(used.size(), 2u);
    estimator.write_normals_and_cliplines();
    for (size_t i = 0; i < cloud.size(); ++i)
        EXPECT_FALSE(cloud.test_status(i, 1));
}

TEST(GridNormalsTest, ThinWallNormalsFaceTheirScanner)
{
    std::vector<Vec3f> points;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            points.emplace_back(-0.001f, -0.0475f + 0.005f * i, -0.0475f + 0.005f * j);
            points.emplace_back(0.001f, -0.0475f + 0.005f * i + 0.0025f, -0.0475f + 0.005f * j);
        }
    PointData cloud = cloud_of(points);
    cloud.trajectory().resize(2);
    cloud.trajectory()[0].position = Vec3d(-1.0, 0.0, 0.0);
    cloud.trajectory()[1].position = Vec3d(1.0, 0.0, 0.0);
    cloud.ensure_pose_indices();
    for (size_t i = 0; i < cloud.size(); ++i)
        (*cloud.pose_indices())[i] = (i % 2 == 0) ? 0u : 1u;
    NormalAndClipline params = test_params();
    params.orient_normals = true;
    run(cloud, params, GridNormals::ThreadMode::CallingThread);
    ASSERT_GT(cloud.size(), 0u);
    for (size_t i = 0; i < cloud.size(); ++i) {
        const Vec3f nf = (*cloud.normals())[i];
        const Vec3d n(nf[0], nf[1], nf[2]);
        EXPECT_GT(n.dot(cloud.vector_to_capture_origin(i)), 0.0) << i;
    }
}

TEST(GridNormalsTest, EveryModeGivesTheSameCloud)
{
    std::vector<Vec3f> points = corner();
    for (const Vec3f& p : flat_square())
        points.push_back(p + Vec3f(0.3f, 0.0f, 0.0f));
    for (const Vec3f& p : flat_square())
        points.push_back(p + Vec3f(0.0f, 0.4f, 0.2f));
    PointData reference = cloud_of(points);
    run(reference, test_params(), GridNormals::ThreadMode::CallingThread);
    ASSERT_GT(reference.size(), 0u);
    for (GridNormals::ThreadMode mode : {GridNormals::ThreadMode::OpenMP, GridNormals::ThreadMode::EstimatorThreads,
                                         GridNormals::ThreadMode::QtThreadPool}) {
        PointData cloud = cloud_of(points);
        run(cloud, test_params(), mode);
        ASSERT_EQ(cloud.size(), reference.size()) << mode;
        EXPECT_EQ(*cloud.points(), *reference.points()) << mode;
        EXPECT_EQ(*cloud.normals(), *reference.normals()) << mode;
        EXPECT_EQ(*cloud.status_bits(), *reference.status_bits()) << mode;
    }
}

// A room corner around the origin (negative keys, cells on both sides of every bucket edge)
// with a box, a dense patch (more than 512 hits), colours, 8-bit intensities and two scanners;
// with `ties` also exact duplicates and millimetre-rounded points (equal neighbour distances).
PointData scanned_corner(size_t n, bool ties = true)
{
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::normal_distribution<float> noise(0.0f, 0.001f);
    PointData cloud;
    cloud.resize(n);
    cloud.request_points();
    auto& points = *cloud.points();
    for (size_t i = 0; i < n; ++i) {
        const float a = unit(engine), b = unit(engine), e = noise(engine);
        switch (i % 6) {
        case 0: case 1: points[i] = Vec3f(a, b, -1.0f + e); break;               // floor
        case 2: points[i] = Vec3f(-1.0f + e, a, b); break;                       // wall
        case 3: points[i] = Vec3f(0.3f * a, 0.3f * b, -0.7f + e); break;         // box top
        case 4: points[i] = Vec3f(0.3f + e, 0.3f * a, -1.0f + 0.15f * (b + 1.0f)); break;  // box side
        default: points[i] = Vec3f(0.5f + 0.05f * a, 0.5f + 0.05f * b, -1.0f + e); break;  // dense patch
        }
        if (ties && i % 7 == 3)
            for (int k = 0; k < 3; ++k)
                points[i][k] = std::round(points[i][k] * 1000.0f) / 1000.0f;
        if (ties && i % 50 == 49)
            points[i] = points[i - 1];
    }
    cloud.trajectory().resize(2);
    cloud.trajectory()[0].position = Vec3d(0.2, 0.1, 0.5);
    cloud.trajectory()[1].position = Vec3d(-0.5, 0.6, 0.2);
    int handle = -1;
    cloud.add_property<unsigned int>(handle, "PoseIndices");
    cloud.request_colors();
    cloud.add_property<unsigned char>(handle, "Intensities8");
    for (size_t i = 0; i < n; ++i) {
        (*cloud.pose_indices())[i] = i % 4 == 0 ? 1u : (i % 9 == 0 ? 7u : 0u);  // 7 names no pose
        (*cloud.rgb8())[i] = Vec3uc(engine() & 255u, engine() & 255u, engine() & 255u);
        (*cloud.intensities8())[i] = static_cast<unsigned char>(engine() & 255u);
    }
    return cloud;
}

// The number of the cloud's normals that do not face the capture origin of their point.
static size_t normals_facing_away(const PointData& cloud)
{
    size_t away = 0;
    for (size_t i = 0; i < cloud.size(); ++i) {
        const Vec3f nf = (*cloud.normals())[i];
        if (!(Vec3d(nf[0], nf[1], nf[2]).dot(cloud.vector_to_capture_origin(i)) > 0.0)) ++away;
    }
    return away;
}

// Oriented normals face the scanner that saw each point: a flat square and a corner seen by
// one scanner from either side (so one side of each pair needs its normals turned), and a
// scanned room corner with two scanners, in every mode.
TEST(GridNormalsTest, OrientedNormalsFaceTheirScannerInEveryMode)
{
    struct Case
    {
        const char* name;
        std::vector<Vec3f> points;
        std::vector<Vec3d> scanners;  // one pose; the points alternate between them when two
    };
    const Case cases[] = {
        {"square seen from above", flat_square(), {{0.1, 0.2, 1.5}}},
        {"square seen from below", flat_square(), {{-0.1, 0.0, -1.0}}},
        {"corner seen from inside", corner(), {{0.05, -0.5, -0.5}}},
        {"corner seen from outside", corner(), {{0.0, 0.4, 0.4}}},
    };
    for (const Case& c : cases)
        for (GridNormals::ThreadMode mode : {GridNormals::ThreadMode::CallingThread, GridNormals::ThreadMode::OpenMP,
                                              GridNormals::ThreadMode::EstimatorThreads,
                                              GridNormals::ThreadMode::QtThreadPool}) {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode);
            PointData cloud = cloud_of(c.points);
            cloud.trajectory().resize(c.scanners.size());
            for (size_t k = 0; k < c.scanners.size(); ++k) cloud.trajectory()[k].position = c.scanners[k];
            cloud.ensure_pose_indices();
            for (size_t i = 0; i < cloud.size(); ++i) (*cloud.pose_indices())[i] = unsigned(i % c.scanners.size());
            NormalAndClipline params = test_params();
            params.orient_normals = true;
            run(cloud, params, mode);
            ASSERT_GT(cloud.size(), 0u);
            EXPECT_EQ(normals_facing_away(cloud), 0u) << "of " << cloud.size() << " normals";
        }
    for (GridNormals::ThreadMode mode : {GridNormals::ThreadMode::CallingThread, GridNormals::ThreadMode::QtThreadPool}) {
        SCOPED_TRACE(testing::Message() << "scanned corner, mode " << mode);
        PointData cloud = scanned_corner(6000, false);
        for (size_t i = 0; i < cloud.size(); ++i) (*cloud.pose_indices())[i] = i % 4 == 0 ? 1u : 0u;
        NormalAndClipline params = test_params();
        params.orient_normals = true;
        run(cloud, params, mode);
        ASSERT_GT(cloud.size(), 0u);
        EXPECT_EQ(normals_facing_away(cloud), 0u) << "of " << cloud.size() << " normals";
    }
}

// The radius searches of the bucketed copy give what the kd-tree gives where no two neighbours
// lie at the same distance, so the clouds agree to the bit, with and without orientation,
// k-nearest completion and in several modes. Equal distances the copy orders by cloud index
// (the kd-tree in an order of its own), so cells with such neighbours may differ from the
// kd-tree's result: their neighbourhoods hold the same points in another order (or, beyond
// 512, another selection). That order is the same in every mode and thread count.
TEST(GridNormalsTest, BucketedSearchGivesTheKdTreeResult)
{
    using Mode = GridNormals::ThreadMode;
    struct Case { double spacing; bool orient; int kmin; Mode mode; };
    const Case cases[] = {{0.005, true, 30, Mode::CallingThread}, {0.005, false, -1, Mode::EstimatorThreads},
                          {0.01, true, 200, Mode::OpenMP}, {0.02, false, 30, Mode::QtThreadPool}};
    const PointData original = scanned_corner(60000, false);
    for (const Case& c : cases) {
        NormalAndClipline params;
        params.set_defaults(c.spacing);
        params.orient_normals = c.orient;
        params.neighborhood_kmin = c.kmin;
        PointData results[2] = {original, original};
        for (int bucketed = 0; bucketed < 2; ++bucketed) {
            GridNormals estimator(&results[bucketed], params, nullptr, false);
            estimator.set_bucketed_search(bucketed == 1);
            estimator.build_cells();
            estimator.process_cells(c.mode);
            estimator.write_normals_and_cliplines();
        }
        const PointData& a = results[0];
        const PointData& b = results[1];
        ASSERT_GT(a.size(), 1000u) << c.spacing;
        // Equal float distances still occur by chance among a few hundred neighbours, so a
        // few cells may keep other samples or differ in their last digits.
        ASSERT_NEAR(double(a.size()), double(b.size()), 0.002 * double(a.size())) << c.spacing;
        std::map<std::tuple<float, float, float>, size_t> at;
        for (size_t i = 0; i < b.size(); ++i)
            at[{(*b.points())[i][0], (*b.points())[i][1], (*b.points())[i][2]}] = i;
        size_t differ = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const auto it = at.find({(*a.points())[i][0], (*a.points())[i][1], (*a.points())[i][2]});
            if (it == at.end()) {
                ++differ;
                continue;
            }
            const size_t j = it->second;
            const float cosine = (*a.normals())[i].dot((*b.normals())[j]);
            EXPECT_GT(cosine, 0.9f) << c.spacing;
            if ((*a.normals())[i] != (*b.normals())[j] || (*a.cliplines())[i] != (*b.cliplines())[j] ||
                (*a.status_bits())[i] != (*b.status_bits())[j] || (*a.rgb8())[i] != (*b.rgb8())[j] ||
                (*a.intensities8())[i] != (*b.intensities8())[j])
                ++differ;
        }
        EXPECT_LT(double(differ), 0.01 * double(a.size())) << c.spacing << " differing samples: " << differ;
    }
}

TEST(GridNormalsTest, EqualDistancesGiveTheSameCloudInEveryMode)
{
    const PointData original = scanned_corner(60000, true);
    NormalAndClipline params;
    params.set_defaults(0.005);
    params.orient_normals = true;
    params.neighborhood_kmin = 30;
    PointData reference = original;
    run(reference, params, GridNormals::ThreadMode::CallingThread);
    ASSERT_GT(reference.size(), 1000u);
    expect_every_mode_gives(original, params, reference, true);
}

// The settings of the scanned corners below: oriented, at least 30 neighbours.
NormalAndClipline oriented_corner_params()
{
    NormalAndClipline params;
    params.set_defaults(0.005);
    params.orient_normals = true;
    params.neighborhood_kmin = 30;
    return params;
}

// Scanned corners of the given sizes (`originals`) and each estimated alone in mode 0
// (`references`).
void corners_estimated_alone(std::initializer_list<size_t> sizes, const NormalAndClipline& params,
                             std::vector<PointData>& originals, std::vector<PointData>& references)
{
    for (const size_t n : sizes) {
        originals.push_back(scanned_corner(n, true));
        references.push_back(originals.back());
        run(references.back(), params, GridNormals::ThreadMode::CallingThread);
        ASSERT_GT(references.back().size(), 100u) << n;
    }
}

// Estimators that run at the same time on threads of their own share the estimator threads;
// each gives the cloud it gives alone on the calling thread, as does a thread count of its own.
TEST(GridNormalsTest, EstimatorsRunningTogetherGiveTheirOwnClouds)
{
    const NormalAndClipline params = oriented_corner_params();
    std::vector<PointData> originals, references;
    ASSERT_NO_FATAL_FAILURE(corners_estimated_alone({20000, 35000, 50000, 8000}, params, originals, references));
    for (const size_t own_threads : {size_t(0), size_t(3)})
        for (int round = 0; round < 2; ++round) {
            std::vector<PointData> clouds = originals;
            std::vector<std::thread> callers;
            for (size_t c = 0; c < clouds.size(); ++c)
                callers.emplace_back([&clouds, &params, own_threads, c] {
                    GridNormals estimator(&clouds[c], params, nullptr, false);
                    estimator.set_thread_count(own_threads);
                    estimator.build_cells();
                    estimator.process_cells(GridNormals::ThreadMode::EstimatorThreads);
                    estimator.write_normals_and_cliplines();
                });
            for (auto& caller : callers)
                caller.join();
            for (size_t c = 0; c < clouds.size(); ++c)
                expect_same_cloud(clouds[c], references[c], std::to_string(c) + " " + std::to_string(own_threads));
        }
}

// Clouds estimated one after another on a thread that passes the search copy's storage on
// (smaller clouds after a larger one take its storage, a larger one takes fresh storage) each
// give the cloud they give on their own.
TEST(GridNormalsTest, CloudsPassingTheirStorageOnGiveTheirOwnClouds)
{
    const NormalAndClipline params = oriented_corner_params();
    std::vector<PointData> originals, references;
    ASSERT_NO_FATAL_FAILURE(corners_estimated_alone({50000, 20000, 60000, 8000, 60000}, params, originals, references));
    for (const GridNormals::ThreadMode mode : {GridNormals::ThreadMode::CallingThread, GridNormals::ThreadMode::EstimatorThreads}) {
        const GridNormals::ReusedStorage storage;
        for (size_t c = 0; c < originals.size(); ++c) {
            PointData cloud = originals[c];
            run(cloud, params, mode);
            expect_same_cloud(cloud, references[c], std::to_string(c) + " " + std::to_string(int(mode)));
        }
    }
}

TEST(GridNormalsTest, SmoothsColourAndWritesIntensities)
{
    PointData cloud = cloud_of(flat_square());
    cloud.request_colors();
    std::fill(cloud.rgb8()->begin(), cloud.rgb8()->end(), Vec3uc(200, 100, 50));
    int handle = -1;
    cloud.add_property<float>(handle, "Intensities32");
    std::fill(cloud.intensities32()->begin(), cloud.intensities32()->end(), 0.5f);
    run(cloud, test_params(), GridNormals::ThreadMode::CallingThread);
    ASSERT_EQ(cloud.size(), 16u);
    for (size_t i = 0; i < cloud.size(); ++i) {
        EXPECT_EQ((*cloud.rgb8())[i], Vec3uc(200, 100, 50));
        EXPECT_NEAR((*cloud.intensities32())[i], 0.5f, 1e-6f);
    }
}

TEST(GridNormalsTest, EmptyCloudGetsNormalsAndCliplines)
{
    PointData cloud = cloud_of({});
    run(cloud, test_params(), GridNormals::ThreadMode::EstimatorThreads);
    EXPECT_EQ(cloud.size(), 0u);
    EXPECT_TRUE(cloud.normals());
    EXPECT_TRUE(cloud.cliplines());
}

TEST(GridNormalsTest, BadCellSizeIsRejectedAndLeavesTheCloud)
{
    for (float s : {0.0f, -1.0f, NAN, INFINITY}) {
        PointData cloud = cloud_of(flat_square());
        NormalAndClipline params = test_params();
        params.computation_grid_size = s;
        EXPECT_THROW(GridNormals(&cloud, params, nullptr, false), std::invalid_argument) << s;
        EXPECT_EQ(cloud.size(), 100u);
        EXPECT_FALSE(cloud.normals());
    }
}

TEST(GridNormalsTest, ClipLineMarksWhereAnOutsideCornerEnds)
{
    Vec3f line(0.0f, 0.0f, 0.0f);
    // Outside corner: plane A x = 0 facing -x (points at y >= 0), plane B y = 0 facing -y.
    ASSERT_TRUE(GridNormals::compute_clip_line(Vec3f(-1, 0, 0), Vec3f(0, 0.5f, 0), Vec3f(0, 2, 0), Vec3f(0, -1, 0),
                                               Vec3f(0, 0, 0), line));
    EXPECT_NEAR(line[0], 0.0f, 0.02f);
    EXPECT_NEAR(line[1], -1.0f, 0.01f);
    EXPECT_NEAR(line[2], -0.5f, 0.01f);
    // Inside corner: the far point lies in front of plane B.
    EXPECT_FALSE(GridNormals::compute_clip_line(Vec3f(1, 0, 0), Vec3f(0, 0.5f, 0), Vec3f(0, 2, 0), Vec3f(0, 1, 0),
                                                Vec3f(0, 0, 0), line));
    // Plane B parallel to the tangent plane.
    EXPECT_FALSE(GridNormals::compute_clip_line(Vec3f(0, 0, 1), Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 0, 1),
                                                Vec3f(0, 0, 1), line));
}

TEST(GridNormalsTest, LocalFrameAndPolynomialFit)
{
    LocalFrame frame;
    frame.set(0.2, Vec3d(1, 2, 3), Vec3d(0, 0, 1));
    EXPECT_EQ(frame.u, Vec3d(0, 1, 0));
    EXPECT_EQ(frame.v, Vec3d(-1, 0, 0));
    EXPECT_EQ(frame.to_local(Vec3d(1, 3, 4)), Vec3d(1, 0, 1));

    frame.set(0.2, Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    std::vector<Vec3d> flat, curved;
    for (int i = -5; i <= 5; ++i)
        for (int j = -5; j <= 5; ++j) {
            const double x = 0.02 * i, y = 0.02 * j;
            flat.emplace_back(x, y, 0.0);
            curved.emplace_back(x, y, 0.5 * x + x * x * y - 0.25 * y * y);
        }
    BivariatePolynomial poly(3);
    EXPECT_FALSE(fit_local_polynomial(frame, std::vector<Vec3d>(flat.begin(), flat.begin() + 9), poly));
    ASSERT_TRUE(fit_local_polynomial(frame, flat, poly));  // 0/0 residual counts as a fit
    for (double c : poly.coefficients)
        EXPECT_EQ(c, 0.0);
    ASSERT_TRUE(fit_local_polynomial(frame, curved, poly));
    // In the frame x is world y and y is world -x: z = -0.5 y' + y'^2 x' - 0.25 x'^2.
    EXPECT_NEAR(poly.coefficients[poly.coefficient_index(0, 1)], -0.5, 1e-8);
    EXPECT_NEAR(poly.coefficients[poly.coefficient_index(1, 2)], 1.0, 1e-6);
    EXPECT_NEAR(poly.coefficients[poly.coefficient_index(2, 0)], -0.25, 1e-8);
}

namespace {

// The polynomial fit written out plainly, point by point: the weights by std::exp, the upper
// triangle of the normal equations row by row, the mirror and Eigen's QR.
bool plain_polynomial_fit(const LocalFrame& frame, const std::vector<Vec3d>& positions, BivariatePolynomial& poly)
{
    const auto m = static_cast<Eigen::Index>(poly.coefficient_count);
    const size_t d = static_cast<size_t>(poly.degree);
    if (positions.size() < static_cast<size_t>(m))
        return false;
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(m, m);
    Eigen::VectorXd b = Eigen::VectorXd::Zero(m);
    std::vector<double> xs(d + 1), ys(d + 1), monomials(static_cast<size_t>(m));
    const double h2 = frame.bandwidth * frame.bandwidth;
    for (const Vec3d& p : positions) {
        const double w = std::exp(static_cast<float>(-(p - frame.origin).sqrnorm() / h2));
        const Vec3d l = frame.to_local(p);
        xs[0] = ys[0] = 1.0;
        for (size_t k = 1; k <= d; ++k) {
            xs[k] = xs[k - 1] * l[0];
            ys[k] = ys[k - 1] * l[1];
        }
        for (size_t i = 0; i <= d; ++i)
            for (size_t j = 0; i + j <= d; ++j)
                monomials[poly.coefficient_index(i, j)] = xs[i] * ys[j] * w;
        for (Eigen::Index r = 0; r < m; ++r) {
            b[r] += l[2] * w * monomials[size_t(r)];
            for (Eigen::Index c = r; c < m; ++c)
                a(r, c) += monomials[size_t(r)] * monomials[size_t(c)];
        }
    }
    a.triangularView<Eigen::StrictlyLower>() = a.transpose().triangularView<Eigen::StrictlyLower>();
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a);
    if (qr.rank() < m)
        return false;
    const Eigen::VectorXd c = qr.solve(b);
    for (Eigen::Index k = 0; k < m; ++k)
        poly.set_coefficient(static_cast<std::uint64_t>(k), c[k]);
    return !((a * c - b).norm() / b.norm() > 1e-10);
}

}  // namespace

// The fit gives the plain fit's coefficients bit for bit, for every degree and for point
// counts that leave one to three points after the last block of four.
TEST(GridNormalsTest, PolynomialFitIsThePlainFitBitForBit)
{
    std::mt19937 engine(11);
    std::uniform_real_distribution<double> offset(-0.075, 0.075);
    std::normal_distribution<double> noise(0.0, 0.002);
    LocalFrame frame;
    frame.set(0.03, Vec3d(0.4, -1.2, 0.9), Vec3d(0.3, -0.2, 0.93).normalize());
    for (size_t count : {10u, 37u, 203u, 512u}) {
        std::vector<Vec3d> positions;
        for (size_t k = 0; k < count; ++k) {
            const double x = offset(engine), y = offset(engine);
            const double z = 0.8 * x * x - 0.3 * x * y + 0.1 * y * y * y + noise(engine);
            positions.push_back(frame.origin + x * frame.u + y * frame.v + z * frame.n);
        }
        for (std::uint64_t degree : {1u, 2u, 3u, 4u}) {
            BivariatePolynomial fitted(degree), plain(degree);
            const bool ok = fit_local_polynomial(frame, positions, fitted);
            EXPECT_EQ(ok, plain_polynomial_fit(frame, positions, plain)) << count << " " << degree;
            for (size_t k = 0; k < plain.coefficients.size(); ++k)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(fitted.coefficients[k]),
                          std::bit_cast<std::uint64_t>(plain.coefficients[k]))
                    << count << " " << degree << " " << k;
        }
    }
}

TEST(GridNormalsTest, CylinderNormalsComeFromThePolynomial)
{
    const double radius = 0.12;
    std::vector<Vec3f> points;
    for (int i = 0; i < 120; ++i)
        for (int j = 0; j < 40; ++j) {
            const double a = 0.004 / radius * i;  // a quarter turn and a bit
            points.emplace_back(float(radius * std::cos(a)), float(-0.1 + 0.005 * j), float(radius * std::sin(a)));
        }
    PointData cloud = cloud_of(points);
    NormalAndClipline params = test_params();
    params.neighborhood_size = 0.06f;
    params.computation_grid_size = 0.05f;
    params.rel_smallest_ev_threshold = 1e-5f;
    GridNormals estimator(&cloud, params, nullptr, false);
    estimator.build_cells();
    estimator.process_cells(GridNormals::ThreadMode::CallingThread);
    size_t checked = 0;
    for (const auto& entry : estimator.cells()) {
        const GridNormals::Cell& cell = entry.second;
        if (!cell.planes.empty() || cell.samples.empty())
            continue;
        const float s = estimator.cell_size();
        const Vec3d centre(cell.key[0] * s, cell.key[1] * s, cell.key[2] * s);
        const Vec3d p = cloud.position(size_t(estimator.closest_point(cell.point_indices, centre)));
        const Vec3d radial = Vec3d(p[0], 0.0, p[2]).normalized();
        for (const auto& sample : cell.samples) {
            const Vec3d n(sample.normal[0], sample.normal[1], sample.normal[2]);
            EXPECT_GT(std::abs(n.dot(radial)), std::cos(3.0 * M_PI / 180.0));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u);
}

// --- real scans -------------------------------------------------------------------------------------

TEST(GridNormalsTest, RealScanGivesTheSameCloudInEveryMode)
{
    const std::string path = std::string(XOL_TESTDATA_DIR) + "/ply/o3d_livingroom_test_fragment_002.ply";
    PointData original;
    ASSERT_TRUE(PLYReader::read(path.c_str(), &original));
    NormalAndClipline params;
    params.set_defaults(0.01);
    PointData reference = original;
    run(reference, params, GridNormals::ThreadMode::CallingThread);
    ASSERT_GT(reference.size(), 1000u);
    ASSERT_LT(reference.size(), original.size());
    expect_every_mode_gives(original, params, reference, false);
}

TEST(GridNormalsTest, RealMeshNormalsAreMatched)
{
    // The vertices of a reconstructed fragment carry the mesh's normals; the estimate must
    // agree with them up to the sign.
    const std::string path = std::string(XOL_TESTDATA_DIR) + "/ply/o3d_frag_115.ply";
    PointData cloud;
    ASSERT_TRUE(PLYReader::read(path.c_str(), &cloud));
    ASSERT_TRUE(cloud.normals());
    const std::vector<Vec3f> given = *cloud.normals();
    cloud.request_labels();
    for (size_t i = 0; i < cloud.size(); ++i)
        (*cloud.labels())[i] = int(i);
    NormalAndClipline params;
    params.set_defaults(0.01);
    params.orient_normals = false;
    run(cloud, params, GridNormals::ThreadMode::EstimatorThreads);
    ASSERT_GT(cloud.size(), 500u);
    std::vector<double> angles;
    for (size_t i = 0; i < cloud.size(); ++i) {
        const Vec3f& n = (*cloud.normals())[i];
        const Vec3f& g = given[size_t((*cloud.labels())[i])];
        angles.push_back(std::acos(std::min(1.0f, std::abs(n.dot(g)) / (n.norm() * g.norm()))) * 180.0 / M_PI);
    }
    std::nth_element(angles.begin(), angles.begin() + angles.size() / 2, angles.end());
    // The faces of this reconstruction scatter by themselves: their normals lie 1.8 degrees
    // (area-weighted median) from the mesh's own smooth vertex normals, which the estimate
    // meets within 3 degrees (RealMeshNormalsAreMatched). Measured here: 3.1 degrees.
    EXPECT_LE(angles[angles.size() / 2], 3.5);
}

// A fold between two planes counts as an edge only when the planes meet at more than the
// clipping angle (20 degrees): below it the cell keeps no plane and takes the polynomial normal.
TEST(GridNormalsTest, FoldsAreEdgesOnlyBeyondTheClippingAngle)
{
    struct FoldCase
    {
        double degrees;
        size_t planes;
    };
    for (const FoldCase c : {FoldCase{19.5, 0}, FoldCase{20.5, 2}, FoldCase{45.0, 2}, FoldCase{90.0, 2}}) {
        // Strip A in z = 0 for y < 0; strip B rises from the x axis at the fold angle for y > 0.
        const double a = c.degrees * M_PI / 180.0;
        std::vector<Vec3f> points;
        for (int i = 0; i < 40; ++i)
            for (int j = 1; j <= 30; ++j) {
                const float x = -0.0975f + 0.005f * i;
                const float r = 0.005f * j;
                points.emplace_back(x, -r, 0.0f);
                points.emplace_back(x, float(r * std::cos(a)), float(r * std::sin(a)));
            }
        PointData cloud = cloud_of(points);
        // Shallow folds pass the planarity test; a tighter one sends every fold to the plane search.
        NormalAndClipline params = test_params();
        params.rel_smallest_ev_threshold = 1e-4f;
        GridNormals estimator(&cloud, params, nullptr, false);
        estimator.build_cells();
        estimator.process_cells(GridNormals::ThreadMode::CallingThread);
        const auto& cell = estimator.cells().at(Vec3i(0, 0, 0));
        EXPECT_FALSE(cell.planar) << c.degrees;
        EXPECT_EQ(cell.planes.size(), c.planes) << c.degrees;
    }
}

// A million points spread over the triangles of a reconstructed room fragment in proportion to
// their area: the estimated normals follow the faces they were drawn from (sign ignored).
TEST(GridNormalsTest, AreaWeightedMeshSampleFollowsTheFaceNormals)
{
    const std::string path = std::string(XOL_TESTDATA_DIR) + "/ply/o3d_frag_115.ply";
    TriMeshd mesh;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(mesh, path));
    ASSERT_EQ(mesh.n_faces(), 127229u);
    std::vector<double> cumulative;
    std::vector<std::array<Vec3d, 3>> corners;
    std::vector<Vec3d> faceNormals;
    double total = 0.0;
    for (auto f : mesh.faces()) {
        std::array<Vec3d, 3> c;
        int k = 0;
        for (auto v : mesh.fv_range(f)) {
            const auto& p = mesh.point(v);
            c[size_t(k++)] = Vec3d(p[0], p[1], p[2]);
        }
        const Vec3d cross = (c[1] - c[0]).cross(c[2] - c[0]);
        total += 0.5 * cross.norm();
        cumulative.push_back(total);
        corners.push_back(c);
        faceNormals.push_back(cross.normalized());
    }
    constexpr size_t sampleCount = 1000000;
    std::mt19937 generator(115);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Vec3f> points(sampleCount);
    std::vector<int> faceOf(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        const size_t f = size_t(std::lower_bound(cumulative.begin(), cumulative.end(), unit(generator) * total) -
                                cumulative.begin());
        const size_t face = std::min(f, corners.size() - 1);
        double r1 = unit(generator), r2 = unit(generator);
        if (r1 + r2 > 1.0) {
            r1 = 1.0 - r1;
            r2 = 1.0 - r2;
        }
        const auto& c = corners[face];
        const Vec3d p = c[0] + r1 * (c[1] - c[0]) + r2 * (c[2] - c[0]);
        points[i] = Vec3f(float(p[0]), float(p[1]), float(p[2]));
        faceOf[i] = int(face);
    }
    PointData cloud = cloud_of(points);
    cloud.request_labels();
    *cloud.labels() = faceOf;
    NormalAndClipline params;
    params.set_defaults(0.01);
    params.orient_normals = false;
    run(cloud, params, GridNormals::ThreadMode::EstimatorThreads);
    ASSERT_GT(cloud.size(), 10000u);
    std::vector<double> angles;
    for (size_t i = 0; i < cloud.size(); ++i) {
        const Vec3d n((*cloud.normals())[i]);
        const Vec3d& g = faceNormals[size_t((*cloud.labels())[i])];
        angles.push_back(std::acos(std::min(1.0, std::abs(n.dot(g)) / n.norm())) * 180.0 / M_PI);
    }
    std::nth_element(angles.begin(), angles.begin() + angles.size() / 2, angles.end());
    // The faces of this reconstruction scatter by themselves: their normals lie 1.8 degrees
    // (area-weighted median) from the mesh's own smooth vertex normals, which the estimate
    // meets within 3 degrees (RealMeshNormalsAreMatched). Measured here: 3.1 degrees.
    EXPECT_LE(angles[angles.size() / 2], 3.5);
}

// Smoothing against a plain weighted mean written out here, bit for bit: neighbours at every
// distance (beyond the cut-off where the weights underflow too), some behind the samples'
// normals with orientation, a far neighbour with a NaN intensity (a zero weight times NaN still
// spoils the mean), and neighbourhoods whose length leaves a remainder after blocks of four.
TEST(GridNormalsTest, SmoothingIsTheWeightedMeanOfTheNeighbours)
{
    struct Case { bool orient; size_t neighbours; bool nan_far; };
    const Case cases[] = {{false, 301, false}, {true, 512, false}, {true, 7, false}, {false, 130, true}};
    for (const Case& c : cases) {
        std::mt19937 engine(9);
        std::uniform_real_distribution<float> unit(-0.04f, 0.04f);
        PointData cloud;
        cloud.request_points();
        cloud.request_colors();
        int handle = -1;
        cloud.add_property<float>(handle, "Intensities32");
        cloud.add_property<unsigned int>(handle, "PoseIndices");
        const size_t n = 600;
        cloud.resize(n);
        for (size_t i = 0; i < n; ++i) {
            (*cloud.points())[i] = Vec3f(unit(engine), unit(engine), 0.25f * unit(engine));
            (*cloud.rgb8())[i] = Vec3uc(engine() & 255u, engine() & 255u, engine() & 255u);
            (*cloud.intensities32())[i] = float(engine() % 1000u) / 999.0f;
            (*cloud.pose_indices())[i] = i % 3 == 0 ? 1u : 0u;
        }
        (*cloud.points())[n - 1] = Vec3f(0.12f, 0.12f, 0.0f);  // far from the samples
        if (c.nan_far)
            (*cloud.intensities32())[n - 1] = std::numeric_limits<float>::quiet_NaN();
        cloud.trajectory().resize(2);
        cloud.trajectory()[0].position = Vec3d(0.0, 0.0, 1.0);
        cloud.trajectory()[1].position = Vec3d(0.0, 0.0, -1.0);
        NormalAndClipline params = test_params();
        params.computation_grid_size = 0.03f;
        params.orient_normals = c.orient;
        GridNormals estimator(&cloud, params, nullptr, false);
        estimator.build_cells();

        std::vector<std::uint64_t> neighborhood;
        for (size_t k = 0; k < c.neighbours; ++k)
            neighborhood.push_back((k * 37) % (n - 1));
        neighborhood[1] = 5;
        neighborhood[2] = 42;
        neighborhood.back() = n - 1;
        GridNormals::Cell cell;
        for (std::uint64_t i : {std::uint64_t(0), std::uint64_t(5), std::uint64_t(42)}) {
            GridNormals::Sample sample;
            sample.point_index = i;
            sample.normal = Vec3f(0.0f, 0.0f, i == 5 ? -1.0f : 1.0f);
            cell.samples.push_back(sample);
        }
        estimator.smooth_attributes(cell, neighborhood);

        const double width = double(params.computation_grid_size) / 3.0;
        for (const GridNormals::Sample& q : cell.samples) {
            const Vec3f pq = (*cloud.points())[q.point_index];
            float weight_sum = 0.0f, intensity_sum = 0.0f;
            Vec3f color_sum(0.0f, 0.0f, 0.0f);
            for (std::uint64_t j : neighborhood) {
                const Vec3d view = cloud.vector_to_capture_origin(j);
                if (c.orient && q.normal.dot(Vec3f(float(view[0]), float(view[1]), float(view[2]))) < 0.0f)
                    continue;
                const float d2 = (pq - (*cloud.points())[j]).sqrnorm();
                const float w = std::exp(-static_cast<float>(double(d2) / (width * width)));
                intensity_sum += w * (*cloud.intensities32())[j];
                color_sum += w * rgb8_to_float((*cloud.rgb8())[j]);
                weight_sum += w;
            }
            ASSERT_GT(weight_sum, 1e-8f);
            const float intensity = intensity_sum / weight_sum;
            if (c.nan_far)
                EXPECT_TRUE(std::isnan(q.intensity)) << q.point_index;
            else
                EXPECT_EQ(std::bit_cast<std::uint32_t>(q.intensity), std::bit_cast<std::uint32_t>(intensity))
                    << c.neighbours << " " << q.point_index;
            EXPECT_EQ(q.color, float_to_rgb8(color_sum / weight_sum)) << c.neighbours << " " << q.point_index;
        }
    }
}

// Several samples of a cell are smoothed together (up to eight at a time, by normal with
// orientation); each gets the colour and intensity of the plain weighted mean and of its
// smoothing alone, bit for bit: groups of 2 to 17 samples with one, two or three normals,
// neighbours behind the normals and beyond the cut-off, with and without colours, with float,
// 8-bit and no intensities, and a far neighbour with a NaN intensity.
TEST(GridNormalsTest, SamplesSmoothedTogetherAreSmoothedAsAlone)
{
    enum Values { None, Float, Bytes };
    struct Case { bool orient; bool colors; Values values; size_t samples; int normals; bool nan_far; };
    const Case cases[] = {
        {true, true, Float, 2, 1, false},   {true, true, Float, 17, 3, false},  {false, true, Float, 9, 2, false},
        {true, true, None, 8, 1, false},    {true, false, Float, 11, 2, false}, {false, false, Bytes, 16, 1, false},
        {true, true, Bytes, 5, 3, false},   {false, true, Float, 3, 1, true},   {true, false, Float, 12, 2, true},
    };
    const Vec3f normals[3] = {Vec3f(0.0f, 0.0f, 1.0f), Vec3f(0.0f, 0.0f, -1.0f), Vec3f(0.6f, 0.0f, 0.8f)};
    for (const Case& c : cases) {
        std::mt19937 engine(21);
        std::uniform_real_distribution<float> unit(-0.09f, 0.09f);
        PointData cloud;
        cloud.request_points();
        if (c.colors)
            cloud.request_colors();
        int handle = -1;
        if (c.values == Float)
            cloud.add_property<float>(handle, "Intensities32");
        if (c.values == Bytes)
            cloud.add_intensities8();
        cloud.add_property<unsigned int>(handle, "PoseIndices");
        const size_t n = 700;
        cloud.resize(n);
        for (size_t i = 0; i < n; ++i) {
            (*cloud.points())[i] = Vec3f(unit(engine), unit(engine), 0.25f * unit(engine));
            if (c.colors)
                (*cloud.rgb8())[i] = Vec3uc(engine() & 255u, engine() & 255u, engine() & 255u);
            if (c.values == Float)
                (*cloud.intensities32())[i] = float(engine() % 1000u) / 999.0f;
            if (c.values == Bytes)
                (*cloud.intensities8())[i] = static_cast<unsigned char>(engine() & 255u);
            (*cloud.pose_indices())[i] = i % 3 == 0 ? 1u : 0u;
        }
        (*cloud.points())[n - 1] = Vec3f(0.3f, 0.3f, 0.0f);  // far from every sample
        if (c.nan_far)
            (*cloud.intensities32())[n - 1] = std::numeric_limits<float>::quiet_NaN();
        cloud.trajectory().resize(2);
        cloud.trajectory()[0].position = Vec3d(0.0, 0.0, 1.0);
        cloud.trajectory()[1].position = Vec3d(0.0, 0.0, -1.0);
        NormalAndClipline params = test_params();
        params.computation_grid_size = 0.03f;
        params.orient_normals = c.orient;
        GridNormals estimator(&cloud, params, nullptr, false);
        estimator.build_cells();

        std::vector<std::uint64_t> neighborhood;
        for (size_t k = 0; k < 509; ++k)
            neighborhood.push_back((k * 41) % (n - 1));
        neighborhood.back() = n - 1;
        GridNormals::Cell cell;
        for (size_t k = 0; k < c.samples; ++k) {
            GridNormals::Sample sample;
            sample.point_index = (k * 13) % 60;
            sample.normal = normals[(k * 7) % size_t(c.normals)];
            cell.samples.push_back(sample);
        }
        estimator.smooth_attributes(cell, neighborhood);

        const double width = double(params.computation_grid_size) / 3.0;
        const std::string label = std::to_string(c.samples) + " samples, " + std::to_string(c.normals) + " normals";
        size_t spoiled = 0;
        for (const GridNormals::Sample& q : cell.samples) {
            GridNormals::Cell alone;
            alone.samples.push_back(GridNormals::Sample{q.point_index, q.normal});
            estimator.smooth_attributes(alone, neighborhood);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(q.intensity), std::bit_cast<std::uint32_t>(alone.samples[0].intensity))
                << label;
            EXPECT_EQ(q.color, alone.samples[0].color) << label;

            const Vec3f pq = (*cloud.points())[q.point_index];
            float weight_sum = 0.0f, intensity_sum = 0.0f;
            Vec3f color_sum(0.0f, 0.0f, 0.0f);
            size_t zero = 0, behind = 0;
            for (std::uint64_t j : neighborhood) {
                const Vec3d view = cloud.vector_to_capture_origin(j);
                if (c.orient && q.normal.dot(Vec3f(float(view[0]), float(view[1]), float(view[2]))) < 0.0f) {
                    ++behind;
                    continue;
                }
                const float d2 = (pq - (*cloud.points())[j]).sqrnorm();
                const float w = std::exp(-static_cast<float>(double(d2) / (width * width)));
                zero += w == 0.0f ? 1 : 0;
                if (c.values != None)
                    intensity_sum += w * cloud.intensity(j);
                if (c.colors)
                    color_sum += w * rgb8_to_float((*cloud.rgb8())[j]);
                weight_sum += w;
            }
            EXPECT_GT(zero, 0u) << label;
            EXPECT_TRUE(!c.orient || behind > 0) << label;
            ASSERT_GT(weight_sum, 1e-8f);
            // A NaN intensity of a neighbour taking part spoils the mean even with a zero weight.
            const float intensity = intensity_sum / weight_sum;
            spoiled += std::isnan(intensity) ? 1 : 0;
            if (std::isnan(intensity))
                EXPECT_TRUE(std::isnan(q.intensity)) << label;
            else if (c.values != None)
                EXPECT_EQ(std::bit_cast<std::uint32_t>(q.intensity), std::bit_cast<std::uint32_t>(intensity)) << label;
            if (c.colors)
                EXPECT_EQ(q.color, float_to_rgb8(color_sum / weight_sum)) << label;
        }
        EXPECT_EQ(spoiled > 0, c.nan_far) << label;
    }
}

namespace Xol {

// The bucketed radius search of an estimator after build_cells: the cloud indices of its hits,
// ascending; empty when there is no bucketed copy.
struct GridNormalsSearchProbe
{
    static std::vector<std::uint32_t> hits(const GridNormals& normals, const Vec3f& query, float squared_radius)
    {
        GridNormals::Workspace ws;
        Vec3i key;
        if (!cell_key(query, normals.cell_size(), key) || !normals.bucket_radius_search(ws, key, query, squared_radius))
            return {};
        std::vector<std::uint32_t> found;
        for (const std::uint64_t k : ws.scan_keys)
            found.push_back(std::uint32_t(k & 0xFFFFFFFFu));
        std::sort(found.begin(), found.end());
        return found;
    }
    // The bucketed radius search's hits in scan order: squared distances, copy positions and
    // order keys; false when there is no bucketed copy.
    struct Scan
    {
        std::vector<float> d2;
        std::vector<std::uint32_t> copies;
        std::vector<std::uint64_t> keys;
    };
    static bool scan(const GridNormals& normals, GridNormals::Workspace& ws, const Vec3f& query,
                     float squared_radius, Scan& out)
    {
        Vec3i key;
        if (!cell_key(query, normals.cell_size(), key) || !normals.bucket_radius_search(ws, key, query, squared_radius))
            return false;
        const size_t n = ws.scan_keys.size();
        out.d2.assign(ws.scan_d2.begin(), ws.scan_d2.begin() + std::ptrdiff_t(n));
        out.copies.assign(ws.scan_slots.begin(), ws.scan_slots.begin() + std::ptrdiff_t(n));
        out.keys = ws.scan_keys;
        return true;
    }
    // The cells in the order of the bucketed copy (none without a copy).
    static std::vector<GridNormals::Cell*> bucketed_cells(const GridNormals& normals)
    {
        return normals.bucket_ordered_cells();
    }
    // The first half of the cell's processing: its neighbourhood into the workspace.
    static bool prepare(const GridNormals& normals, GridNormals::Workspace& ws, GridNormals::Cell& cell)
    {
        return normals.prepare_cell(ws, cell);
    }
    // The neighbourhood's points and view vectors in double, filled as a cell that needs them
    // fills them.
    static void complete(const GridNormals& normals, GridNormals::Workspace& ws)
    {
        normals.complete_neighborhood(ws);
    }
    // The gather of the last search's `count` ranked hits, with or without vector instructions.
    static void gather(const GridNormals& normals, GridNormals::Workspace& ws, size_t count, bool vectors)
    {
        normals.gather_ranked(ws, count, vectors);
    }
    // The second half of the cell's processing.
    static void finish(const GridNormals& normals, GridNormals::Workspace& ws, GridNormals::Cell& cell)
    {
        normals.finish_cell(ws, cell);
    }
    // The smoothing of the cell's samples over the workspace's neighbourhood, as the cell's
    // processing does it after prepare.
    static void smooth(const GridNormals& normals, GridNormals::Workspace& ws, GridNormals::Cell& cell)
    {
        normals.smooth_attributes(ws, cell, ws.neighborhood, normals.m_orient ? &ws.finder.view_vectors : nullptr);
    }
};

}  // namespace Xol

TEST(GridNormalsTest, BucketedSearchFindsEveryPointWithinTheRadiusAndNoOther)
{
    // Random points in a block, a lattice whose points lie on the cells' faces, and radii of
    // many cells over sparse points, also with a number of points that leaves the copy's last
    // block of eight short. The copy keeps a start per cell of its buckets for the default and
    // the wide radius (13 cells), a start per row for radii of 27 cells and of 60 cells over a
    // few buckets, and none over hundreds of buckets of 60 cells (the search reads them whole).
    struct Case
    {
        const char* name;
        int kind;  // 0 random, 1 lattice on the faces, 2 sparse with a wide radius
        double spacing;
        float radius;  // 0: the default for the spacing
        size_t count = 0;  // random points; 0: the kind's own number
        float side = 0.0f;  // of the block of random points; 0: the kind's own
    };
    const Case cases[] = {
        {"random", 0, 0.015, 0.0f},
        {"lattice on the faces", 1, 0.015, 0.0f},
        {"wide radius", 2, 0.015, 0.2f},
        {"radius of 27 cells, last block short", 2, 0.015, 0.4f, 5997},
        {"radius of 60 cells, a start per row", 2, 0.015, 0.9f},
        {"radius of 60 cells, whole buckets", 2, 0.015, 0.9f, 6000, 6.4f},
    };
    for (const Case& c : cases) {
        NormalAndClipline params;
        params.set_defaults(c.spacing);
        if (c.radius > 0.0f)
            params.neighborhood_size = c.radius;
        const float cell = params.computation_grid_size;
        std::vector<Vec3f> positions;
        std::mt19937 engine(17);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        if (c.kind == 1) {
            // Coordinates on every cell face and half-way between: k * cell / 2.
            for (int x = -20; x < 20; ++x)
                for (int y = -20; y < 20; ++y)
                    for (int z = -2; z < 2; ++z)
                        positions.push_back(Vec3f(x * cell * 0.5f, y * cell * 0.5f, z * cell * 0.5f));
        } else {
            // A block, so that the sphere's caps hold points along every axis.
            const size_t n = c.count > 0 ? c.count : c.kind == 0 ? 60000 : 6000;
            const float side = c.side > 0.0f ? c.side : c.kind == 0 ? 0.3f : 1.2f;
            for (size_t i = 0; i < n; ++i)
                positions.push_back(Vec3f(unit(engine) * side - 0.1f, unit(engine) * side - 0.2f, unit(engine) * side + 1.0f));
        }
        PointData cloud = cloud_of(positions);
        GridNormals normals(&cloud, params, nullptr, false);
        normals.build_cells();
        const std::vector<Vec3f>& points = *cloud.points();
        const float r2 = params.neighborhood_size * params.neighborhood_size;
        size_t checked = 0;
        for (size_t qi = 0; qi < points.size(); qi += std::max<size_t>(1, points.size() / 1000)) {
            const Vec3f& q = points[qi];
            const std::vector<std::uint32_t> found = GridNormalsSearchProbe::hits(normals, q, r2);
            ASSERT_FALSE(found.empty()) << c.name;
            // Distances within a rounding step of the radius may go either way.
            for (size_t j = 0; j < points.size(); ++j) {
                const double d2 = double((points[j] - q).sqrnorm());
                const bool hit = std::binary_search(found.begin(), found.end(), std::uint32_t(j));
                if (d2 < double(r2) * (1.0 - 1e-5))
                    ASSERT_TRUE(hit) << c.name << ": query " << qi << " misses point " << j << " at " << std::sqrt(d2);
                else if (d2 > double(r2) * (1.0 + 1e-5))
                    ASSERT_FALSE(hit) << c.name << ": query " << qi << " finds point " << j << " at " << std::sqrt(d2);
            }
            ++checked;
        }
        EXPECT_GE(checked, 500u) << c.name;
    }
}

// The bucketed search skips the cells beyond the radius, yet its hits are exactly those of a
// scan of the whole copy in copy order: the points whose float squared distance, query minus
// point summed as ((0 + dx^2) + dy^2) + dz^2, is below r^2, in ascending copy position, with
// those distances and their order keys. Points lie just inside and just outside the sphere
// along the axes and along diagonals (the last cells of rows and runs of rows), near the
// origin and far from it, and on sparse lines that leave most rows of cells empty; several
// searches run on one workspace, moving between buckets and back.
TEST(GridNormalsTest, BucketedSearchHitsAreTheScanOfTheWholeCopy)
{
    struct Case
    {
        const char* name;
        int kind;        // 0 random block, 1 sphere shells around the queries, 2 sparse lines,
                         // 3 points at the near faces of cells the sphere just reaches
        Vec3f offset;    // added to every point
        float radius;    // 0: the default for 15 mm
    };
    const Case cases[] = {
        {"random block", 0, Vec3f(0.0f, 0.0f, 0.0f), 0.0f},
        {"sphere shells", 1, Vec3f(0.0f, 0.0f, 0.0f), 0.0f},
        {"sphere shells far from the origin", 1, Vec3f(4000.0f, -3000.0f, 2500.0f), 0.0f},
        {"sphere shells, wide radius", 1, Vec3f(-7.0f, 3.0f, 11.0f), 0.2f},
        {"sparse lines", 2, Vec3f(1.0f, -2.0f, 0.5f), 0.0f},
        {"cells just within reach", 3, Vec3f(0.0f, 0.0f, 0.0f), 0.0f},
        {"cells just within reach, wide radius", 3, Vec3f(0.0f, 0.0f, 0.0f), 0.2f},
    };
    for (const Case& c : cases) {
        NormalAndClipline params;
        params.set_defaults(0.015);
        if (c.radius > 0.0f)
            params.neighborhood_size = c.radius;
        const float r = params.neighborhood_size;
        const float r2 = r * r;
        std::mt19937 engine(23);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<Vec3f> positions, queries;
        if (c.kind == 0) {
            for (int i = 0; i < 20000; ++i)
                positions.push_back(c.offset + Vec3f(unit(engine), unit(engine), unit(engine)) * 0.3f);
            for (size_t i = 0; i < positions.size(); i += 97)
                queries.push_back(positions[i]);
        } else if (c.kind == 1) {
            // Around each query, points at the radius times 1 + k 2^-23 (k = -3 .. 3) along the
            // axes, the diagonals of the planes and of the cube and at random, over a thin
            // random background.
            std::vector<Vec3f> directions;
            for (int a = 0; a < 3; ++a)
                for (float sign : {-1.0f, 1.0f}) {
                    Vec3f d(0.0f, 0.0f, 0.0f);
                    d[a] = sign;
                    directions.push_back(d);
                }
            for (int i = -1; i <= 1; i += 2)
                for (int j = -1; j <= 1; j += 2) {
                    directions.push_back(Vec3f(float(i), float(j), 0.0f).normalized());
                    directions.push_back(Vec3f(float(i), 0.0f, float(j)).normalized());
                    directions.push_back(Vec3f(0.0f, float(i), float(j)).normalized());
                    for (int k = -1; k <= 1; k += 2)
                        directions.push_back(Vec3f(float(i), float(j), float(k)).normalized());
                }
            std::normal_distribution<float> gauss(0.0f, 1.0f);
            for (int i = 0; i < 40; ++i)
                directions.push_back(Vec3f(gauss(engine), gauss(engine), gauss(engine)).normalized());
            for (int qi = 0; qi < 12; ++qi) {
                const Vec3f q = c.offset + Vec3f(unit(engine), unit(engine), unit(engine)) * (6.0f * r);
                queries.push_back(q);
                for (const Vec3f& d : directions)
                    for (int k = -3; k <= 3; ++k)
                        positions.push_back(q + d * (r * (1.0f + float(k) * 0x1p-23f)));
            }
            for (int i = 0; i < 3000; ++i)
                positions.push_back(c.offset + Vec3f(unit(engine), unit(engine), unit(engine)) * (7.0f * r));
        } else if (c.kind == 3) {
            // A point just inside a cell's face, edge or corner that faces the query, the query
            // r (1 - 2^-17) away from it along an axis, a plane diagonal or a cube diagonal (or
            // at random), so that only the bound's margin keeps that cell.
            const float s = params.computation_grid_size;
            std::uniform_int_distribution<int> cell(-50, 50);
            std::normal_distribution<float> gauss(0.0f, 1.0f);
            for (int i = 0; i < 400; ++i) {
                Vec3f d(0.0f, 0.0f, 0.0f);
                if (i % 2 == 0) {
                    for (int a = 0; a < 3; ++a)
                        d[a] = float(int(engine() % 3u) - 1);
                    if (d.sqrnorm() == 0.0f)
                        d[0] = 1.0f;
                } else {
                    d = Vec3f(gauss(engine), gauss(engine), gauss(engine));
                }
                d.normalize();
                Vec3f p;
                for (int a = 0; a < 3; ++a) {
                    const float k = float(cell(engine));
                    if (d[a] > 0.0f)
                        p[a] = (k - 0.5f + 1e-5f) * s;  // just above the lower face
                    else if (d[a] < 0.0f)
                        p[a] = (k + 0.5f - 1e-5f) * s;  // just below the upper face
                    else
                        p[a] = (k + unit(engine) - 0.5f) * s;
                }
                positions.push_back(p);
                queries.push_back(p - d * (r * (1.0f - 0x1p-17f)));
            }
            for (int i = 0; i < 3000; ++i)
                positions.push_back(Vec3f(unit(engine) - 0.5f, unit(engine) - 0.5f, unit(engine) - 0.5f) * (100.0f * s));
        } else {
            // Lines along x, y and z, a few cells apart, so most rows of cells hold nothing.
            for (int i = 0; i < 400; ++i) {
                const float t = float(i) * 0.0011f;
                for (int line = 0; line < 4; ++line) {
                    const float a = 0.037f * float(line), b = 0.061f * float(line % 2);
                    positions.push_back(c.offset + Vec3f(t, a, b));
                    positions.push_back(c.offset + Vec3f(a, t, b));
                    positions.push_back(c.offset + Vec3f(b, a, t));
                }
            }
            for (size_t i = 0; i < positions.size(); i += 37)
                queries.push_back(positions[i]);
        }
        PointData cloud = cloud_of(positions);
        GridNormals normals(&cloud, params, nullptr, false);
        normals.build_cells();
        // The cloud index of every copy position.
        std::vector<std::uint32_t> index_of(positions.size(), 0xFFFFFFFFu);
        for (const GridNormals::Cell* cell : GridNormalsSearchProbe::bucketed_cells(normals))
            for (size_t t = 0; t < cell->point_indices.size(); ++t)
                index_of.at(cell->first_copy + t) = std::uint32_t(cell->point_indices[t]);
        ASSERT_EQ(std::count(index_of.begin(), index_of.end(), 0xFFFFFFFFu), 0) << c.name;
        GridNormals::Workspace ws;
        // Within a few rounding steps of the coordinates of the radius.
        const double far = std::max({std::fabs(c.offset[0]), std::fabs(c.offset[1]), std::fabs(c.offset[2]), 1.0f});
        const double edge_width = 1e-5 * double(r2) + 8.0 * double(r) * far * 0x1p-23;
        size_t edge_hits = 0, edge_misses = 0;
        for (size_t pass = 0; pass < 2; ++pass)
            for (const Vec3f& q : queries) {
                // The plain scan over the whole copy.
                std::vector<std::uint32_t> copies;
                std::vector<float> d2s;
                for (std::uint32_t slot = 0; slot < index_of.size(); ++slot) {
                    const Vec3f& p = positions[index_of[slot]];
                    const float dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
                    float d2 = 0.0f;
                    d2 += dx * dx;
                    d2 += dy * dy;
                    d2 += dz * dz;
                    if (d2 < r2) {
                        copies.push_back(slot);
                        d2s.push_back(d2);
                    }
                    const bool edge = std::fabs(double(d2) - double(r2)) < edge_width;
                    edge_hits += edge && d2 < r2 ? 1 : 0;
                    edge_misses += edge && !(d2 < r2) ? 1 : 0;
                }
                GridNormalsSearchProbe::Scan scan;
                ASSERT_TRUE(GridNormalsSearchProbe::scan(normals, ws, q, r2, scan)) << c.name;
                ASSERT_EQ(scan.copies, copies) << c.name;
                ASSERT_EQ(scan.keys.size(), copies.size()) << c.name;
                for (size_t h = 0; h < copies.size(); ++h) {
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(scan.d2[h]), std::bit_cast<std::uint32_t>(d2s[h])) << c.name;
                    ASSERT_EQ(scan.keys[h], (std::uint64_t(std::bit_cast<std::uint32_t>(d2s[h])) << 32) | index_of[copies[h]])
                        << c.name;
                }
            }
        if (c.kind == 1) {
            EXPECT_GT(edge_hits, 500u) << c.name;
            EXPECT_GT(edge_misses, 500u) << c.name;
        }
    }
}

// After the bucketed search the smoothing reads the neighbours' colours and intensities from
// the bucketed copy; its means are those of the smoothing that reads them from the cloud, bit
// for bit, with colours and intensities, colours only and intensities only, and with
// orientation (two normals); every sample alone on the copy gets the same.
TEST(GridNormalsTest, SmoothingFromTheBucketedCopyIsTheSmoothingFromTheCloud)
{
    struct Case { bool colors; bool intensities; bool orient = false; };
    const Case cases[] = {{true, true}, {true, false}, {false, true}, {true, true, true}};
    for (const Case& c : cases) {
        std::mt19937 engine(11);
        std::uniform_real_distribution<float> unit(-0.1f, 0.1f);
        std::normal_distribution<float> noise(0.0f, 0.001f);
        PointData cloud;
        cloud.request_points();
        int handle = -1;
        if (c.colors)
            cloud.request_colors();
        if (c.intensities)
            cloud.add_property<float>(handle, "Intensities32");
        const size_t n = 20000;
        cloud.resize(n);
        for (size_t i = 0; i < n; ++i) {
            (*cloud.points())[i] = Vec3f(unit(engine), unit(engine), noise(engine));
            if (c.colors)
                (*cloud.rgb8())[i] = Vec3uc(engine() & 255u, engine() & 255u, engine() & 255u);
            if (c.intensities)
                (*cloud.intensities32())[i] = float(engine() % 1000u) / 999.0f;
        }
        if (c.orient) {
            cloud.add_property<unsigned int>(handle, "PoseIndices");
            for (size_t i = 0; i < n; ++i)
                (*cloud.pose_indices())[i] = i % 3 == 0 ? 1u : 0u;
            cloud.trajectory().resize(2);
            cloud.trajectory()[0].position = Vec3d(0.0, 0.0, 1.0);
            cloud.trajectory()[1].position = Vec3d(0.0, 0.0, -1.0);
        }
        NormalAndClipline params;
        params.set_defaults(0.005);
        params.orient_normals = c.orient;
        GridNormals estimator(&cloud, params, nullptr, false);
        estimator.build_cells();

        size_t checked = 0;
        for (const auto& entry : estimator.cells()) {
            if (checked == 40)
                break;
            GridNormals::Cell cell;
            cell.key = entry.second.key;
            cell.point_indices = entry.second.point_indices;
            cell.first_copy = entry.second.first_copy;
            GridNormals::Workspace ws;
            if (!GridNormalsSearchProbe::prepare(estimator, ws, cell) ||
                ws.neighborhood_slots.size() != ws.neighborhood.size())
                continue;
            for (size_t i : cell.point_indices) {
                GridNormals::Sample sample;
                sample.point_index = i;
                sample.normal = Vec3f(0.0f, 0.0f, c.orient && i % 2 == 1 ? -1.0f : 1.0f);
                cell.samples.push_back(sample);
            }
            GridNormals::Cell plain;
            plain.samples = cell.samples;
            GridNormalsSearchProbe::smooth(estimator, ws, cell);
            // The plain form reads the neighbours' cloud indices.
            GridNormalsSearchProbe::complete(estimator, ws);
            estimator.smooth_attributes(plain, ws.neighborhood);
            for (size_t k = 0; k < cell.samples.size(); ++k) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(cell.samples[k].intensity),
                          std::bit_cast<std::uint32_t>(plain.samples[k].intensity))
                    << c.colors << c.intensities << c.orient;
                EXPECT_EQ(cell.samples[k].color, plain.samples[k].color) << c.colors << c.intensities << c.orient;
                GridNormals::Cell alone;
                alone.samples.push_back(GridNormals::Sample{cell.samples[k].point_index, cell.samples[k].normal});
                GridNormalsSearchProbe::smooth(estimator, ws, alone);
                EXPECT_EQ(std::bit_cast<std::uint32_t>(cell.samples[k].intensity),
                          std::bit_cast<std::uint32_t>(alone.samples[0].intensity))
                    << c.colors << c.intensities << c.orient;
                EXPECT_EQ(cell.samples[k].color, alone.samples[0].color) << c.colors << c.intensities << c.orient;
            }
            ++checked;
        }
        EXPECT_EQ(checked, 40u) << c.colors << c.intensities;
    }
}

TEST(GridNormalsTest, BucketedNeighbourhoodIsTheRankedRadiusHitsAtTheStridePositions)
{
    // The radius hits of the central point ordered by squared distance as the kd-tree computes
    // it, equal distances by cloud index, all of them or the 512 at the stride positions; the
    // gathered positions, capture vectors, intensities and the smoothing's copy belong to them.
    struct Case
    {
        const char* name;
        bool lattice;  // an exact lattice in shuffled order (crowds of equal distances), else random
        float radius;
        bool orient;
        bool intensities;
        bool cut;  // most cells have more than 512 hits, else none
        std::uint32_t poses = 3;  // of the random points
    };
    const Case cases[] = {
        {"lattice, every hit", true, 0.09f, true, true, false},
        {"lattice, cut to 512", true, 0.16f, true, true, true},
        {"random, three poses", false, 0.2f, true, true, true},
        {"random, seven poses", false, 0.2f, true, true, true, 7},
        {"random, eleven poses", false, 0.2f, true, false, true, 11},
        {"random, colours only, not oriented", false, 0.2f, false, false, true},
        {"random, few hits", false, 0.06f, true, true, false},
    };
    for (const Case& c : cases) {
        std::mt19937 engine(23);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<Vec3f> positions;
        if (c.lattice) {
            // A floor and a wall at 1 cm, so that one distance is shared by up to 16 points.
            for (int i = 0; i < 60; ++i)
                for (int j = 0; j < 60; ++j) {
                    positions.emplace_back(0.01f * i, 0.01f * j, 0.0f);
                    if (j > 0)
                        positions.emplace_back(0.01f * i, 0.0f, 0.01f * j);
                }
            std::shuffle(positions.begin(), positions.end(), engine);
        } else {
            for (int i = 0; i < 12000; ++i)
                positions.emplace_back(unit(engine) * 0.6f, unit(engine) * 0.6f, unit(engine) * 0.02f);
            for (int i = 0; i < 6000; ++i)
                positions.emplace_back(unit(engine) * 0.6f, unit(engine) * 0.01f, unit(engine) * 0.3f);
        }
        PointData cloud;
        cloud.request_points();
        cloud.request_colors();
        if (c.intensities)
            cloud.add_intensities8();
        cloud.ensure_pose_indices();
        cloud.resize(positions.size());
        std::copy(positions.begin(), positions.end(), cloud.points()->begin());
        cloud.trajectory().resize(c.poses);
        cloud.trajectory()[0].position = Vec3d(0.3, 0.3, 1.0);
        cloud.trajectory()[1].position = Vec3d(-0.5, 0.2, 0.4);
        cloud.trajectory()[2].position = Vec3d(0.1, 2.0, -0.3);
        for (std::uint32_t q = 3; q < c.poses; ++q)
            cloud.trajectory()[q].position = Vec3d(0.2 * q - 1.0, 0.7 - 0.1 * q, 0.05 * q * q - 1.5);
        for (size_t i = 0; i < positions.size(); ++i) {
            (*cloud.rgb8())[i] = Vec3uc(i & 255u, (i >> 8) & 255u, 7);
            if (c.intensities)
                (*cloud.intensities8())[i] = static_cast<unsigned char>((i * 37u) & 255u);
            // Poses change from point to point, so that the lanes of one block differ.
            (*cloud.pose_indices())[i] = c.lattice ? 0u : std::uint32_t((i * 7u / 3u) % c.poses);
        }
        NormalAndClipline params = test_params();
        params.neighborhood_size = c.radius;
        params.orient_normals = c.orient;
        GridNormals normals(&cloud, params, nullptr, false);
        normals.build_cells();
        const std::vector<GridNormals::Cell*> cells = GridNormalsSearchProbe::bucketed_cells(normals);
        ASSERT_FALSE(cells.empty()) << c.name;
        const std::vector<Vec3f>& points = *cloud.points();
        const float r2 = c.radius * c.radius;
        const float s = normals.cell_size();
        GridNormals::Workspace ws;
        size_t checked = 0, cut = 0;
        std::vector<std::pair<std::uint64_t, size_t>> hits;
        std::vector<size_t> chosen;
        for (GridNormals::Cell* cell : cells) {
            ASSERT_TRUE(GridNormalsSearchProbe::prepare(normals, ws, *cell)) << c.name;
            const Vec3d centre(double(cell->key[0] * s), double(cell->key[1] * s), double(cell->key[2] * s));
            const std::int64_t d = normals.closest_point(cell->point_indices, centre);
            ASSERT_EQ(ws.central, d) << c.name;
            const Vec3f q = points[size_t(d)];
            hits.clear();
            for (size_t j = 0; j < points.size(); ++j) {
                const float dx = q[0] - points[j][0], dy = q[1] - points[j][1], dz = q[2] - points[j][2];
                float d2 = 0.0f;
                d2 += dx * dx;
                d2 += dy * dy;
                d2 += dz * dz;
                if (d2 < r2)
                    hits.emplace_back((std::uint64_t(std::bit_cast<std::uint32_t>(d2)) << 32) | j, j);
            }
            std::sort(hits.begin(), hits.end());
            GridNormals::select_positions(hits.size(), chosen);
            cut += hits.size() > chosen.size() ? 1u : 0u;
            const size_t n = chosen.size();
            ASSERT_EQ(ws.neighborhood.size(), n) << c.name;
            ASSERT_EQ(ws.finder.points.size(), n) << c.name;
            ASSERT_EQ(ws.finder.view_vectors.size(), c.orient ? n : 0u) << c.name;
            ASSERT_TRUE(ws.near_ready) << c.name;
            // The doubles wait for a cell that needs them; the floats are there already.
            ASSERT_TRUE(ws.points_pending) << c.name;
            GridNormalsSearchProbe::complete(normals, ws);
            ASSERT_FALSE(ws.points_pending) << c.name;
            for (size_t k = 0; k < n; ++k) {
                const size_t j = hits[chosen[k]].second;
                ASSERT_EQ(ws.neighborhood[k], j) << c.name << " cell neighbour " << k;
                const Vec3f& p = points[j];
                ASSERT_EQ(ws.finder.points[k], Vec3d(p[0], p[1], p[2])) << c.name << " " << k;
                ASSERT_EQ(ws.near_x[k], p[0]) << c.name << " " << k;
                ASSERT_EQ(ws.near_y[k], p[1]) << c.name << " " << k;
                ASSERT_EQ(ws.near_z[k], p[2]) << c.name << " " << k;
                if (c.intensities)
                    ASSERT_EQ(ws.near_values[k], cloud.intensity(j)) << c.name << " " << k;
                if (c.orient) {
                    const Vec3d view = cloud.vector_to_capture_origin(j);
                    ASSERT_EQ(ws.finder.view_vectors[k], view) << c.name << " " << k;
                    ASSERT_EQ(ws.capture_x[k], float(view[0])) << c.name << " " << k;
                    ASSERT_EQ(ws.capture_y[k], float(view[1])) << c.name << " " << k;
                    ASSERT_EQ(ws.capture_z[k], float(view[2])) << c.name << " " << k;
                }
            }
            // The smoothing reads past the neighbours up to a multiple of 8: zeros there.
            for (size_t k = n; k < ((n + 7) & ~size_t(7)); ++k) {
                ASSERT_EQ(ws.near_x[k], 0.0f) << c.name << " padding " << k;
                if (c.orient)
                    ASSERT_EQ(ws.capture_x[k], 0.0f) << c.name << " padding " << k;
            }
            ++checked;
        }
        EXPECT_GE(checked, 20u) << c.name;
        if (c.cut)
            EXPECT_GT(cut, checked / 2) << c.name;
        else
            EXPECT_EQ(cut, 0u) << c.name;
    }
}

TEST(GridNormalsTest, VectorGatherGivesWhatThePlainGatherGives)
{
    // The vector gather reads the records made with the bucketed copy, the plain one the copy's
    // arrays (computing the capture vectors): the same neighbours, positions, intensities,
    // capture vectors, common pose and padding, bit for bit, for all hits in order and cut to
    // 512 at the stride, for neighbourhoods of fewer than eight and of no multiple of eight.
    struct Case
    {
        const char* name;
        float radius;
        bool orient;
        bool intensities;
        bool colors;
        int poses;  // 0: no pose indices, else poses from point to point (1: all the second pose)
        bool halves = false;  // poses by side of the slab instead, so most neighbourhoods have one
    };
    const Case cases[] = {
        {"cut to 512, eight poses", 0.2f, true, true, true, 8},
        {"cut to 512, eleven poses", 0.2f, true, true, false, 11},
        {"all hits, three poses", 0.05f, true, true, true, 3},
        {"few hits, three poses", 0.012f, true, true, true, 3},
        {"one pose of two", 0.09f, true, true, true, 1},
        {"halves", 0.09f, true, true, true, 2, true},
        {"no pose indices", 0.09f, true, true, true, 0},
        {"colours only", 0.09f, true, false, true, 3},
        {"no attributes", 0.09f, true, false, false, 3},
        {"not oriented", 0.2f, false, true, true, 3},
        {"not oriented, no attributes", 0.05f, false, false, false, 3},
    };
    auto same_bits = [](const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](float u, float v) {
                   return std::bit_cast<std::uint32_t>(u) == std::bit_cast<std::uint32_t>(v);
               });
    };
    for (const Case& c : cases) {
        std::mt19937 engine(29);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<Vec3f> positions;
        for (int i = 0; i < 12000; ++i)
            positions.emplace_back(unit(engine) * 0.6f + 40.0f, unit(engine) * 0.6f - 25.0f, unit(engine) * 0.02f);
        for (int i = 0; i < 6000; ++i)
            positions.emplace_back(unit(engine) * 0.6f + 40.0f, unit(engine) * 0.01f - 25.0f, unit(engine) * 0.3f);
        PointData cloud;
        cloud.request_points();
        if (c.colors)
            cloud.request_colors();
        if (c.intensities)
            cloud.add_intensities8();
        if (c.poses > 0)
            cloud.ensure_pose_indices();
        cloud.resize(positions.size());
        std::copy(positions.begin(), positions.end(), cloud.points()->begin());
        const std::uint32_t poses = std::uint32_t(std::max(c.poses, 2));
        cloud.trajectory().resize(poses);
        for (std::uint32_t q = 0; q < poses; ++q)
            cloud.trajectory()[q].position = Vec3d(40.3 + 0.21 * q, -24.7 - 0.13 * q * q, 1.0 - 0.4 * q);
        for (size_t i = 0; i < positions.size(); ++i) {
            if (c.colors)
                (*cloud.rgb8())[i] = Vec3uc(i & 255u, (i >> 8) & 255u, 7);
            if (c.intensities)
                (*cloud.intensities8())[i] = static_cast<unsigned char>((i * 37u) & 255u);
            if (c.poses > 0)
                (*cloud.pose_indices())[i] = c.halves ? (positions[i][0] < 40.3f ? 0u : 1u)
                                             : c.poses == 1 ? 1u
                                                            : std::uint32_t((i * 7u / 3u) % poses);
        }
        NormalAndClipline params = test_params();
        params.computation_grid_size = 0.05f;
        params.neighborhood_size = c.radius;
        params.orient_normals = c.orient;
        GridNormals normals(&cloud, params, nullptr, false);
        normals.build_cells();
        const std::vector<GridNormals::Cell*> cells = GridNormalsSearchProbe::bucketed_cells(normals);
        ASSERT_FALSE(cells.empty()) << c.name;
        size_t checked = 0, cut = 0, short_blocks = 0, tiny = 0, one_pose = 0;
        for (GridNormals::Cell* cell : cells) {
            GridNormals::Workspace vector;
            ASSERT_TRUE(GridNormalsSearchProbe::prepare(normals, vector, *cell)) << c.name;
            const size_t count = vector.scan_keys.size();
            GridNormals::Workspace plain = vector;
            GridNormalsSearchProbe::gather(normals, vector, count, true);
            GridNormalsSearchProbe::gather(normals, plain, count, false);
            const size_t n = plain.neighborhood_slots.size();
            cut += count > n ? 1u : 0u;
            short_blocks += n % 8 != 0 ? 1u : 0u;
            tiny += n < 8 ? 1u : 0u;
            one_pose += plain.near_pose >= 0 ? 1u : 0u;
            const std::string label = std::string(c.name) + " cell " + std::to_string(checked);
            ASSERT_EQ(vector.neighborhood_slots, plain.neighborhood_slots) << label;
            ASSERT_EQ(vector.near_pose, plain.near_pose) << label;
            ASSERT_EQ(vector.near_ready, plain.near_ready) << label;
            ASSERT_EQ(vector.points_pending, plain.points_pending) << label;
            ASSERT_TRUE(same_bits(vector.near_x, plain.near_x)) << label;
            ASSERT_TRUE(same_bits(vector.near_y, plain.near_y)) << label;
            ASSERT_TRUE(same_bits(vector.near_z, plain.near_z)) << label;
            if (c.intensities)
                ASSERT_TRUE(same_bits(vector.near_values, plain.near_values)) << label;
            ASSERT_TRUE(same_bits(vector.capture_x, plain.capture_x)) << label;
            ASSERT_TRUE(same_bits(vector.capture_y, plain.capture_y)) << label;
            ASSERT_TRUE(same_bits(vector.capture_z, plain.capture_z)) << label;
            GridNormalsSearchProbe::complete(normals, vector);
            GridNormalsSearchProbe::complete(normals, plain);
            ASSERT_EQ(vector.neighborhood, plain.neighborhood) << label;
            ASSERT_EQ(vector.finder.points, plain.finder.points) << label;
            ASSERT_EQ(vector.finder.view_vectors, plain.finder.view_vectors) << label;
            ++checked;
        }
        EXPECT_GE(checked, 100u) << c.name;
        if (c.radius >= 0.09f) {
            EXPECT_GT(cut, checked / 2) << c.name;
        } else {
            EXPECT_EQ(cut, 0u) << c.name;
            EXPECT_GT(short_blocks, checked / 2) << c.name;
        }
        if (c.radius < 0.02f)
            EXPECT_GT(tiny, 0u) << c.name;
        // Mixed poses give (almost) no neighbourhood of one pose, a single pose (of the pose
        // indices or the first origin) only such, the halves mostly such.
        if (!c.orient)
            EXPECT_EQ(one_pose, 0u) << c.name;
        else if (c.poses <= 1)
            EXPECT_EQ(one_pose, checked) << c.name;
        else if (c.halves)
            EXPECT_GT(one_pose, checked / 2) << c.name;
        else
            EXPECT_LT(one_pose, checked / 10) << c.name;
    }
}

// A cell whose neighbourhood waits in float (the bucketed search's) gets what it gets from the
// same neighbourhood in double: planes, flat status and samples to the bit, on a scanned corner
// with and without orientation, and on a thin sheet far from the origin seen from both sides
// (many neighbours behind the plane), from one pose without pose indices, and in halves of
// one pose each (neither the first) with the first pose behind it.
TEST(GridNormalsTest, PendingNeighbourhoodGivesTheResultOfItsDoubles)
{
    // kind 0: one pose, no pose indices; 1: poses on both sides by point; 2: halves.
    auto sheet = [](int kind) {
        std::mt19937 engine(23);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const Vec3f offset(1200.0f, -800.0f, 35.0f);
        PointData cloud;
        cloud.request_points();
        cloud.request_colors();
        cloud.resize(40000);
        if (kind > 0)
            cloud.ensure_pose_indices();
        for (size_t i = 0; i < cloud.size(); ++i) {
            (*cloud.points())[i] = offset + Vec3f(unit(engine), unit(engine), 0.002f * unit(engine));
            (*cloud.rgb8())[i] = Vec3uc(i & 255u, 9, 200);
            if (kind == 1)
                (*cloud.pose_indices())[i] = std::uint32_t(i % 7 < 3 ? 1u : (i % 7 == 6 ? 2u : 0u));
            if (kind == 2)
                (*cloud.pose_indices())[i] = (*cloud.points())[i][0] < offset[0] + 0.5f ? 1u : 2u;
        }
        cloud.trajectory().resize(kind > 0 ? 3 : 1);
        cloud.trajectory()[0].position = Vec3d(1200.4, -799.6, kind == 2 ? 33.5 : 36.5);
        if (kind > 0) {
            cloud.trajectory()[1].position = Vec3d(1200.7, -799.2, kind == 2 ? 36.0 : 33.0);
            cloud.trajectory()[2].position = Vec3d(1199.0, -801.0, 35.8);
        }
        return cloud;
    };
    struct Case
    {
        const char* name;
        int cloud;  // 0: scanned corner, else sheet of kind cloud - 1
        bool orient;
        double spacing;
    };
    const Case cases[] = {{"corner oriented", 0, true, 0.005},
                          {"corner", 0, false, 0.005},
                          {"sheet one pose", 1, true, 0.004},
                          {"sheet both sides", 2, true, 0.004},
                          {"sheet halves", 3, true, 0.004}};
    for (const Case& c : cases) {
        PointData cloud = c.cloud == 0 ? scanned_corner(60000, false) : sheet(c.cloud - 1);
        NormalAndClipline params;
        params.set_defaults(c.spacing);
        params.orient_normals = c.orient;
        params.neighborhood_kmin = -1;
        GridNormals normals(&cloud, params, nullptr, false);
        normals.build_cells();
        const std::vector<GridNormals::Cell*> cells = GridNormalsSearchProbe::bucketed_cells(normals);
        ASSERT_FALSE(cells.empty()) << c.name;
        size_t flat = 0, other = 0, one_pose = 0;
        for (size_t t = 0; t < cells.size(); t += 3) {
            GridNormals::Cell cell[2];
            for (GridNormals::Cell& copy : cell) {
                copy.key = cells[t]->key;
                copy.point_indices = cells[t]->point_indices;
                copy.first_copy = cells[t]->first_copy;
            }
            GridNormals::Workspace pending;
            ASSERT_TRUE(GridNormalsSearchProbe::prepare(normals, pending, cell[0])) << c.name;
            ASSERT_TRUE(pending.points_pending) << c.name;
            one_pose += pending.near_pose >= 0 ? 1u : 0u;
            GridNormals::Workspace eager = pending;
            GridNormalsSearchProbe::complete(normals, eager);
            ASSERT_FALSE(eager.points_pending);
            // The doubles made are those of the cloud's points.
            PlaneFinder plain;
            plain.set_points(cloud, eager.neighborhood, c.orient);
            ASSERT_EQ(eager.finder.points, plain.points) << c.name << " cell " << t;
            ASSERT_EQ(eager.finder.view_vectors, plain.view_vectors) << c.name << " cell " << t;
            GridNormalsSearchProbe::finish(normals, pending, cell[0]);
            GridNormalsSearchProbe::finish(normals, eager, cell[1]);
            (cell[1].planar ? flat : other) += 1;
            ASSERT_EQ(cell[0].planar, cell[1].planar) << c.name << " cell " << t;
            ASSERT_EQ(cell[0].planes.size(), cell[1].planes.size()) << c.name << " cell " << t;
            for (size_t k = 0; k < cell[0].planes.size(); ++k) {
                EXPECT_EQ(cell[0].planes[k].normal, cell[1].planes[k].normal) << c.name << " cell " << t;
                EXPECT_EQ(cell[0].planes[k].point, cell[1].planes[k].point) << c.name << " cell " << t;
            }
            ASSERT_EQ(cell[0].samples.size(), cell[1].samples.size()) << c.name << " cell " << t;
            for (size_t k = 0; k < cell[0].samples.size(); ++k) {
                const GridNormals::Sample& a = cell[0].samples[k];
                const GridNormals::Sample& b = cell[1].samples[k];
                EXPECT_EQ(a.point_index, b.point_index) << c.name << " cell " << t;
                EXPECT_EQ(a.normal, b.normal) << c.name << " cell " << t;
                EXPECT_EQ(a.clip_line, b.clip_line) << c.name << " cell " << t;
                EXPECT_EQ(a.color, b.color) << c.name << " cell " << t;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(a.intensity), std::bit_cast<std::uint32_t>(b.intensity))
                    << c.name << " cell " << t;
            }
        }
        EXPECT_GT(flat, 50u) << c.name;
        if (c.cloud == 0)
            EXPECT_GT(other, 20u) << c.name;
        // The gather tells neighbourhoods of one pose: every one of a single pose, none of the
        // sheet seen from both sides, most of the halves.
        if (c.cloud == 1)
            EXPECT_EQ(one_pose, flat + other) << c.name;
        if (c.cloud == 2)
            EXPECT_EQ(one_pose, 0u) << c.name;
        if (c.cloud == 3)
            EXPECT_GT(one_pose, (flat + other) / 2) << c.name;
    }
}

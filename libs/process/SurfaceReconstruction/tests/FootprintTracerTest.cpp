/*
 * Follows a point cloud through FootprintTracer: points are splatted into a density raster, the
 * eigenvalues of its Hessian mark ridges, ridge pixels become a graph, the graph is reduced to a
 * forest, and its chains are fitted to the points as polylines. Most tests enter this path in the
 * middle, with hand-made eigenvalues, graphs or chains, so that expected results can be worked out
 * by hand. The graph steps change the graph in place and must run in the order init_graph,
 * label_graph, prune_branches, extract_chains. Pixels and graph nodes share one numbering, row *
 * columns + column. The last test runs the whole path on a scan and also writes a picture.
 */
#include "SurfaceReconstruction/FootprintTracer.h"

#include "Data/Sketch2D.h"
#include "PointCloud/GridFilter.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataTools.h"
#include "PointCloud/tests/ToolsTestSupport.h"
#include "SurfaceReconstruction/SplatCloudIntersection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#ifndef XOL_TEST_OUTPUT_DIR
// Used when the build defines no folder. The path is relative, so the picture then lands below the
// working directory of the test run.
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using Xol::ToolsTest::StreamCapture;

namespace {

// Origin and axes equal those of the world, so expected local coordinates can be read straight off
// the x and y of the points.
PlaneFrame ground_frame()
{
    PlaneFrame frame;
    frame.set_frame_from_axes(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), false);
    return frame;
}

// A tracer whose raster is the square [0, size]^2 of the plane z = 0 at the pixel size (the
// raster's local coordinates are then the world's x and y).
struct Fixture
{
    // The tracer is built from the cloud and a pointer to the progress object. Members are
    // destroyed in reverse order, so with the tracer declared last both outlive it; keep it last.
    PointData cloud;
    ProgressBase progress;
    std::unique_ptr<FootprintTracer> tracer;

    Fixture(const std::vector<Vec3f>& points, double pixel, double size, int iterations = 100)
        : cloud(ToolsTest::cloud_of(points))
    {
        // The constructor prints the raster size and warns about clouds that span no area, such as
        // the single points used below. Both streams are captured to keep the test log quiet.
        StreamCapture out(std::cout);
        Xol::Testing::WarningCapture err;
        tracer = std::make_unique<FootprintTracer>(cloud, FootprintTracer::Parameters{pixel, iterations}, ground_frame(),
                                                   &progress);
        // Replaces the raster derived from the cloud's box, which makes even a one-point cloud
        // usable. Both borders carry a pixel centre, so size 2.5 at pixel 0.125 gives 2.5 / 0.125
        // + 1 = 21 columns.
        tracer->set_raster(pixel, Vec3d(0, 0, 0), Vec3d(size, 0, 0), Vec3d(0, size, 0));
    }
};

// A graph of `count` isolated nodes.
FootprintGraph nodes_only(size_t count)
{
    // Node ids are the positions in order of adding, 0 to count - 1; the edges added later refer
    // to nodes by these ids.
    FootprintGraph graph;
    for (size_t i = 0; i < count; ++i)
        graph.add_node(std::make_shared<FootprintGraphNode>());
    return graph;
}

// Weights fall by 0.001 per edge so that no two edges of a path tie; lower means stronger. Over 29
// edges this adds up to 0.028, too little to blur the gap between paths that start at -1 and -2.
void add_path(FootprintGraph& graph, const std::vector<std::uint64_t>& nodes, float weight)
{
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        graph.add_edge(FootprintGraphEdge(nodes[i], nodes[i + 1], weight - 0.001f * float(i)));
}

// The second argument is a count and not an end: range(13, 14) yields 13 to 26.
std::vector<std::uint64_t> range(std::uint64_t first, std::uint64_t count)
{
    std::vector<std::uint64_t> r(count);
    std::iota(r.begin(), r.end(), first);
    return r;
}

// init, label and prune as the sketch job runs them; returns the kept edges as node pairs.
std::set<std::pair<std::uint64_t, std::uint64_t>> reduce(FootprintTracer& tracer, FootprintGraph& graph, int n)
{
    // The graph is left reduced, so callers can go on to extract_chains with the same object.
    StreamCapture out(std::cout);
    tracer.init_graph(graph);
    tracer.label_graph(graph);
    tracer.prune_branches(graph, n);
    std::set<std::pair<std::uint64_t, std::uint64_t>> kept;
    // An edge holds its larger node id first, whatever order it was built with. Swapping the two
    // gives (smaller, larger), the form path_edges produces, so the two sets can be compared
    // directly.
    for (const auto& e : graph.edges)
        kept.insert({e[1], e[0]});
    return kept;
}

std::set<std::pair<std::uint64_t, std::uint64_t>> path_edges(const std::vector<std::uint64_t>& nodes)
{
    std::set<std::pair<std::uint64_t, std::uint64_t>> edges;
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        edges.insert({std::min(nodes[i], nodes[i + 1]), std::max(nodes[i], nodes[i + 1])});
    return edges;
}

}  // namespace

// --- raster -----------------------------------------------------------------------------------

TEST(FootprintTracerTest, RasterGrowsTheBoxByAQuarter)
{
    // The box is 10 x 4 in the plane, the z values being dropped. A quarter more gives 12.5 x 5,
    // which at 0.05 is 250 x 100 steps and so 251 x 101 pixels. Half of the growth lies on each
    // side: the origin moves to -10 / 8 = -1.25 and -4 / 8 = -0.5, and x = 10 falls on pixel 11.25
    // / 0.05 = 225.
    PointData cloud = ToolsTest::cloud_of({{0, 0, 1}, {10, 4, -1}, {3, 1, 0}});
    StreamCapture out(std::cout);
    FootprintTracer tracer(cloud, {0.05, 100}, ground_frame(), nullptr);
    EXPECT_EQ(out.text(), "Raster dimension: 251 101 - 0 0 - 12.5 5\n");
    ASSERT_TRUE(tracer.is_valid());
    EXPECT_EQ(tracer.raster().columns(), 251);
    EXPECT_EQ(tracer.raster().rows(), 101);
    const Vec3d origin = tracer.raster().frame().origin();
    EXPECT_NEAR(origin[0], -1.25, 1e-6);
    EXPECT_NEAR(origin[1], -0.5, 1e-6);
    // The box's points land inside the raster.
    const Vec2d px = tracer.raster().world_to_pixel(Vec3d(10, 4, 0));
    EXPECT_NEAR(px[0], 225.0, 1e-3);
    EXPECT_NEAR(px[1], 90.0, 1e-3);
}

TEST(FootprintTracerTest, SplatAtSubPixelPositions)
{
    Fixture f({{1.25f, 1.25f, 0}}, 0.125, 2.5);  // 21 x 21 pixels, the point on pixel (10, 10)
    ASSERT_TRUE(f.tracer->is_valid());
    FootprintRaster raster;
    StreamCapture out(std::cout);
    // With kernel size 1 the point's whole weight goes to one pixel, so the sums can be compared
    // exactly.
    f.tracer->project_to_raster(1, raster);
    ASSERT_EQ(raster.columns(), 21);
    EXPECT_EQ(std::accumulate(raster.density.data().begin(), raster.density.data().end(), 0.0f), 1.0f);
    EXPECT_EQ(raster.density.intensity(10, 10), 1.0f);

    // Size 8 reaches 4 pixels to either side of the point's pixel. The weight is spread but still
    // sums to about 1, and the maximum stays at row-major index 10 + 10 * 21.
    f.tracer->project_to_raster(8, raster);
    const auto& d = raster.density.data();
    EXPECT_NEAR(std::accumulate(d.begin(), d.end(), 0.0), 1.0, 1e-4);
    EXPECT_EQ(std::max_element(d.begin(), d.end()) - d.begin(), 10 + 10 * 21);
    for (int c = 0; c < 21; ++c)
        for (int r = 0; r < 21; ++r)
            if (std::abs(c - 10) > 4 || std::abs(r - 10) > 4)
                EXPECT_EQ(raster.density.intensity(c, r), 0.0f) << c << " " << r;

    // A point at pixel x = 10.5 rounds to column 11; its blob covers columns 7 to 15 and is
    // symmetric about 10.5.
    Fixture half({{1.3125f, 1.25f, 0}}, 0.125, 2.5);
    half.tracer->project_to_raster(8, raster);
    // The window is centred on column 11 while the blob is centred on 10.5. Columns 7, 14 and 15
    // are therefore not tested for a positive value, only 8 to 13 are.
    for (int c = 0; c < 21; ++c) {
        const float v = raster.density.intensity(c, 10);
        if (c < 7 || c > 15)
            EXPECT_EQ(v, 0.0f) << c;
        else if (c >= 8 && c <= 13)
            EXPECT_GT(v, 0.0f) << c;
    }
    // Columns 10 and 11 are both 0.5 away from the point, columns 7 and 14 both 3.5, so each pair
    // must match.
    EXPECT_NEAR(raster.density.intensity(10, 10), raster.density.intensity(11, 10), 1e-4);
    EXPECT_NEAR(raster.density.intensity(7, 10), raster.density.intensity(14, 10), 1e-6);

    // Any sub-pixel position: every covered pixel adds the kernel sampled at its offset.
    Fixture any({{1.2837f, 1.1111f, 0}}, 0.125, 2.5);
    any.tracer->project_to_raster(8, raster);
    const Image kernel = Image::gaussian_kernel_2d(8, 4.0f / 3.0f);
    // The position is written with the same float literals as the cloud's point. Double literals
    // would shift the offsets slightly and could break the exact comparison below.
    const Vec2d px = any.tracer->raster().world_to_pixel(Vec3d(1.2837f, 1.1111f, 0));
    // Adding 0.5 and truncating rounds to the nearest pixel for coordinates that are not negative.
    // Here 10.27 and 8.89 give column 10 and row 9, so the blob covers columns 6 to 14 and rows 5
    // to 13.
    const int col = int(px[0] + 0.5), row = int(px[1] + 0.5);
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 21; ++c) {
            const bool covered = std::abs(c - col) <= 4 && std::abs(r - row) <= 4;
            const float expected = covered ? kernel.kernel_value_2d(float(c - px[0]), float(r - px[1])) : 0.0f;
            EXPECT_EQ(raster.density.intensity(c, r), expected) << c << " " << r;
        }

    // A point near the border loses the part outside the raster.
    Fixture corner({{0.0f, 0.0f, 0}}, 0.125, 2.5);
    // The point sits on pixel (0, 0), so one quadrant of the blob plus its centre row and column
    // remain: somewhat more than a quarter. A sum of 1 would mean that the cut-off weight had been
    // redistributed.
    corner.tracer->project_to_raster(8, raster);
    const double sum = std::accumulate(raster.density.data().begin(), raster.density.data().end(), 0.0);
    EXPECT_GT(sum, 0.2);
    EXPECT_LT(sum, 0.5);
}

TEST(FootprintTracerTest, RidgeAlongXHasANegativeMajorEigenvalue)
{
    // 201 points from x = 0.5 to 2.5 at y = 1.5. In the 31 x 31 raster this line runs along row
    // 15, and column 15 is its middle, away from the effects of its ends.
    std::vector<Vec3f> line;
    for (int i = 0; i <= 200; ++i)
        line.push_back(Vec3f(0.5f + 0.01f * float(i), 1.5f, 0));
    Fixture f(line, 0.1, 3.0);
    FootprintRaster raster;
    StreamCapture out(std::cout);
    ASSERT_TRUE(f.tracer->compute_density(raster));
    raster.compute_hessian();
    ASSERT_EQ(raster.eigen.size(), 31u * 31u);
    // On the crest the density bends down across the line and hardly changes along it. The major
    // eigenvalue therefore belongs to y and the minor one to x. Vector components are compared by
    // magnitude because the sign of an eigenvector is arbitrary.
    const HessianEigen& crest = raster.eigen[15 + 15 * 31];
    EXPECT_LT(crest.major_value, -0.1);
    EXPECT_LT(std::fabs(crest.minor_value), std::fabs(crest.major_value));
    EXPECT_NEAR(std::fabs(crest.minor_vector[0]), 1.0, 1e-3);
    EXPECT_NEAR(std::fabs(crest.major_vector[1]), 1.0, 1e-3);
    // Beside the ridge the curvature across it is positive.
    EXPECT_GT(raster.eigen[15 + 12 * 31].major_value, 0.0);
}

TEST(FootprintTracerTest, DebugPictureOnlyWithAFolder)
{
    PointData cloud = ToolsTest::cloud_of({{1.0f, 1.0f, 0}, {2.0f, 2.0f, 0}});
    ProgressBase progress;
    FootprintRaster raster;
    {
        // The inner scope ends this capture before the second one starts, so the later search sees
        // just the output of the tracer that has a folder.
        StreamCapture out(std::cout);
        FootprintTracer tracer(cloud, {0.02, 100}, ground_frame(), &progress);
        ASSERT_TRUE(tracer.compute_density(raster));
        EXPECT_EQ(out.text().find("Density image saved: "), std::string::npos);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StreamCapture out(std::cout);
    FootprintTracer tracer(cloud, {0.02, 100}, ground_frame(), &progress, dir.path());
    ASSERT_TRUE(tracer.compute_density(raster));
    const std::string path = (dir.path() + "/density.png").toStdString();
    EXPECT_NE(out.text().find("Density image saved: " + path + "\n"), std::string::npos);
    QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), raster.columns());
    EXPECT_EQ(picture.height(), raster.rows());

    // The picture: transparent where the density is low, opaque red on the maximum.
    QImage shown;
    raster.to_qimage(shown, 50.0, 0.01, true);
    const auto& d = raster.density.data();
    // The flat index of the densest pixel is split into column (remainder) and row (quotient) by
    // the raster's column count.
    const size_t top = size_t(std::max_element(d.begin(), d.end()) - d.begin());
    const int top_col = int(top % size_t(raster.columns())), top_row = int(top / size_t(raster.columns()));
    const QRgb peak = shown.pixel(top_col, top_row);
    EXPECT_EQ(qAlpha(peak), 255);
    EXPECT_EQ(qRed(peak), 255);
    EXPECT_EQ(qGreen(peak), 0);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    // With the last argument false the same pixel comes out opaque white instead of red.
    raster.to_qimage(shown, 1.0, 0.01, false);
    EXPECT_EQ(shown.pixel(top_col, top_row), qRgb(255, 255, 255));

    // A density that is 0 everywhere gives a transparent picture.
    FootprintRaster empty;
    empty.resize(4, 3);
    empty.to_qimage(shown, 50.0, 0.01, true);
    EXPECT_EQ(shown.size(), QSize(4, 3));
    EXPECT_EQ(qAlpha(shown.pixel(2, 1)), 0);
}

TEST(FootprintTracerTest, DegenerateInputGivesNoPolylines)
{
    struct Case
    {
        const char* name;
        std::vector<Vec3f> points;
        double pixel;
        const char* message;
    };
    // The tracer judges the points after projection: the line along x differs in z but has no
    // extent in y. The refused raster follows the usual growth, 100 * 1.25 / 0.01 + 1 = 12501
    // pixels per side.
    const Case cases[] = {
        {"no points", {}, 0.05, "FootprintTracer: no points to trace"},
        {"a line along x", {{0, 1, 0}, {5, 1, 0}, {2, 1, 3}}, 0.05, "FootprintTracer: the points span no area"},
        {"one point", {{2, 2, 2}}, 0.05, "FootprintTracer: the points span no area"},
        {"zero pixel size", {{0, 0, 0}, {1, 1, 0}}, 0.0, "FootprintTracer: invalid pixel size 0"},
        {"raster too large", {{0, 0, 0}, {100, 100, 0}}, 0.01, "FootprintTracer: raster of 12501 x 12501 pixels refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointData cloud = ToolsTest::cloud_of(c.points);
        StreamCapture out(std::cout);
        Xol::Testing::WarningCapture err;
        FootprintTracer tracer(cloud, {c.pixel, 100}, ground_frame(), nullptr);
        EXPECT_FALSE(tracer.is_valid());
        EXPECT_NE(err.text().find(c.message), std::string::npos) << err.text();
        FootprintRaster raster;
        // Starts with one polyline so that the final check on emptiness proves that old output is
        // cleared, not merely left untouched.
        std::vector<FootprintTracer::Polyline> polylines(1);
        EXPECT_FALSE(tracer.trace(raster, polylines));
        // Each step copes with the empty raster on its own as well.
        raster.compute_hessian();
        FootprintGraph graph;
        tracer.build_graph(raster, graph);
        tracer.init_graph(graph);
        tracer.prune_branches(graph, 6);
        // The chain names pixels 0 and 1, which the empty raster does not have; the call must give
        // no polylines instead of reading them.
        tracer.optimize_polylines({{0, 1}}, polylines);
        EXPECT_TRUE(graph.nodes.empty());
        EXPECT_TRUE(polylines.empty());
    }

    PointData cloud = ToolsTest::cloud_of({{0, 0, 0}, {1, 1, 0}});
    StreamCapture out(std::cout);
    Xol::Testing::WarningCapture err;
    // This cloud is valid, so the iteration count is the one thing corrected: it is raised to the
    // minimum of 2 with a warning, and the tracer is not refused.
    FootprintTracer tracer(cloud, {0.1, 0}, ground_frame(), nullptr);
    EXPECT_EQ(tracer.parameters().iterations, 2);
    EXPECT_NE(err.text().find("FootprintTracer: 0 iterations raised to 2"), std::string::npos);
}

// --- graph ------------------------------------------------------------------------------------

TEST(FootprintTracerTest, GraphEdgesFollowNegativeMeanEigenvalues)
{
    // The cloud plays no part here, since build_graph gets a hand-filled raster; the fixture just
    // supplies a tracer.
    Fixture f({{0, 0, 0}}, 0.1, 1.0);
    FootprintRaster raster;
    raster.resize(3, 2);
    raster.eigen.assign(6, HessianEigen{});
    // Row 0: -2 -2 0; row 1: 0 0 -2e-6.
    raster.eigen[0].major_value = -2;
    raster.eigen[1].major_value = -2;
    // Paired with the -2 of pixel 1 this gives the mean -1.000001, the weight expected for edge
    // 5-1.
    raster.eigen[5].major_value = -2e-6f;
    FootprintGraph graph;
    f.tracer->build_graph(raster, graph);
    ASSERT_EQ(graph.nodes.size(), 6u);
    // Candidates per pixel in the order right, down-right, down, down-to-right.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected = {
        {1, 0}, {4, 0}, {3, 0}, {3, 1}, {2, 1}, {5, 1}, {4, 1}};
    // An edge's weight is the mean of its two major values. Pixel 0 gives 1-0 (-2) and 4-0, 3-0
    // and 3-1 (-1); pixel 1 gives 2-1, 5-1 and 4-1, while its fourth candidate 4-2 has mean 0 and
    // is dropped.
    ASSERT_EQ(graph.edges.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(graph.edges[i][0], expected[i].first) << i;
        EXPECT_EQ(graph.edges[i][1], expected[i].second) << i;
        EXPECT_FALSE(graph.edges[i].keep || graph.edges[i].tree || graph.edges[i].junction);
    }
    EXPECT_FLOAT_EQ(graph.edges[0].weight, -2.0f);
    EXPECT_FLOAT_EQ(graph.edges[1].weight, -1.0f);
    EXPECT_FLOAT_EQ(graph.edges[5].weight, -1.000001f);
    // Node 1 is touched by 1-0, 3-1, 2-1, 5-1 and 4-1. The second count is 0 because a new edge
    // carries no flag yet.
    EXPECT_EQ(graph.degree(1, false), 5u);
    EXPECT_EQ(graph.degree(1, true), 0u);

    // The threshold is strict: a mean of exactly -1e-6 gives no edge.
    for (const float v : {-1e-6f, -1.5e-6f}) {
        FootprintRaster flat;
        flat.resize(2, 2);
        flat.eigen.assign(4, HessianEigen{});
        for (auto& e : flat.eigen)
            e.major_value = v;
        FootprintGraph small;
        f.tracer->build_graph(flat, small);
        // In a 2 x 2 raster pixel 0 alone starts edges: 1-0, 3-0, 2-0 and 2-1 make 4. The pairs
        // 3-1 and 3-2 in the last column and row are not candidates, although their mean would
        // pass.
        EXPECT_EQ(small.edges.size(), v == -1e-6f ? 0u : 4u) << v;
    }

    // The duplicate of an edge is refused.
    Xol::Testing::WarningCapture err;
    // An edge is the same in either direction, so 0-1 clashes with the stored 1-0 even though its
    // weight differs.
    EXPECT_EQ(graph.add_edge(FootprintGraphEdge(0, 1, -1.0f)), FootprintGraph::kInvalidId);
    EXPECT_EQ(err.text(), "Edge 1 0 existing. Not added.\n");
}

TEST(FootprintTracerTest, PathsSurviveAndChainsFollowThem)
{
    Fixture f({{0, 0, 0}}, 0.1, 10.0);
    {
        // A path of 30 nodes whose end is its lowest node: one chain of 30.
        FootprintGraph graph = nodes_only(30);
        add_path(graph, range(0, 30), -1.0f);
        EXPECT_EQ(reduce(*f.tracer, graph, 6), path_edges(range(0, 30)));
        std::vector<FootprintTracer::Chain> chains;
        f.tracer->extract_chains(graph, chains);
        ASSERT_EQ(chains.size(), 1u);
        EXPECT_EQ(chains[0], range(0, 30));
    }
    {
        // The same path entered in its middle: two chains, the edge between them in neither.
        std::vector<std::uint64_t> order = range(1, 29);
        // Puts node 0 between 15 and 16, giving 1..15, 0, 16..29. The walk starts at node 0, here
        // in the middle of the path, so it can follow just one arm in its first chain.
        order.insert(order.begin() + 15, 0);
        FootprintGraph graph = nodes_only(30);
        add_path(graph, order, -1.0f);
        EXPECT_EQ(reduce(*f.tracer, graph, 6).size(), 29u);
        std::vector<FootprintTracer::Chain> chains;
        f.tracer->extract_chains(graph, chains);
        ASSERT_EQ(chains.size(), 2u);
        EXPECT_EQ(chains[0].front(), 0u);
        // The sizes add up to 30, so node 0 is not repeated in the second chain. The edge that
        // joins node 0 to the other arm is kept in the graph but appears in no chain.
        EXPECT_EQ(chains[0].size() + chains[1].size(), 30u);
    }
}

TEST(FootprintTracerTest, PruningRemovesShortBranchesAndRestoresLongOnes)
{
    Fixture f({{0, 0, 0}}, 0.1, 10.0);
    struct Case
    {
        const char* name;
        int side;        // edges of the side branch from node 15 of a 30-node path
        bool survives;
    };
    // With a limit of 6 a side branch of 6 edges goes and one of 7 stays in full length; these two
    // cases pin the limit from both sides.
    for (const Case& c : {Case{"side branch of 4", 4, false}, Case{"side branch of 10", 10, true},
                          Case{"side branch of 6", 6, false}, Case{"side branch of 7", 7, true}}) {
        SCOPED_TRACE(c.name);
        FootprintGraph graph = nodes_only(30 + size_t(c.side));
        const std::vector<std::uint64_t> main = range(0, 30);
        // Ids 30 and up belong to the side branch. Putting node 15 in front attaches it to the
        // main path and makes the number of edges equal to c.side.
        std::vector<std::uint64_t> side = range(30, std::uint64_t(c.side));
        side.insert(side.begin(), 15);
        add_path(graph, main, -2.0f);
        add_path(graph, side, -1.0f);
        auto expected = path_edges(main);
        if (c.survives) {
            const auto branch = path_edges(side);
            expected.insert(branch.begin(), branch.end());
        }
        EXPECT_EQ(reduce(*f.tracer, graph, 6), expected);
        // Walking the forest: the main path, then the side branch from its far end.
        std::vector<FootprintTracer::Chain> chains;
        f.tracer->extract_chains(graph, chains);
        ASSERT_EQ(chains.size(), c.survives ? 2u : 1u);
        EXPECT_EQ(chains[0], main);
    }
    {
        // An isolated piece of 12 edges disappears, one of 13 edges comes back whole.
        FootprintGraph graph = nodes_only(27);
        // A piece with two free ends can lose 6 edges at each, 12 together, so 13 edges is the
        // shortest that remains. 13 nodes make the piece of 12 edges, and the 14 nodes from id 13
        // on make the piece of 13.
        add_path(graph, range(0, 13), -1.0f);
        add_path(graph, range(13, 14), -1.0f);
        const auto kept = reduce(*f.tracer, graph, 6);
        EXPECT_EQ(kept, path_edges(range(13, 14)));
    }
}

TEST(FootprintTracerTest, JunctionsJoinRegionsWithoutCycles)
{
    Fixture f({{0, 0, 0}}, 0.1, 10.0);
    // Regions 0-1-2 and 3-4-5 (strong edges) joined by two junction edges: only the stronger
    // (lower-weight) junction stays.
    FootprintGraph graph = nodes_only(6);
    graph.add_edge(FootprintGraphEdge(0, 1, -10.0f));
    graph.add_edge(FootprintGraphEdge(1, 2, -10.0f));
    graph.add_edge(FootprintGraphEdge(3, 4, -10.0f));
    graph.add_edge(FootprintGraphEdge(4, 5, -10.0f));
    graph.add_edge(FootprintGraphEdge(0, 3, -1.0f));
    graph.add_edge(FootprintGraphEdge(2, 5, -2.0f));
    StreamCapture out(std::cout);
    // Edges between two regions are flagged as junctions and neither merged nor dropped at this
    // step, so 4 + 2 = 6 edges remain. Labels count the regions from 0.
    f.tracer->init_graph(graph);
    EXPECT_EQ(graph.edges.size(), 6u);
    EXPECT_EQ(graph.nodes[0]->label, 0);
    EXPECT_EQ(graph.nodes[2]->label, 0);
    EXPECT_EQ(graph.nodes[5]->label, 1);
    int junctions = 0;
    for (const auto& e : graph.edges)
        junctions += e.junction ? 1 : 0;
    EXPECT_EQ(junctions, 2);
    // Joining the two regions takes one junction; a second would close the cycle 0-1-2-5-4-3. Five
    // edges for six nodes are a tree. The weaker edge, stored as 3-0, is the one that goes, and
    // the survivor loses its junction flag.
    f.tracer->label_graph(graph);
    ASSERT_EQ(graph.edges.size(), 5u);
    for (const auto& e : graph.edges) {
        EXPECT_FALSE(e.junction);
        EXPECT_TRUE(e.tree);
        EXPECT_FALSE(e[0] == 3 && e[1] == 0);
    }

    // A cycle inside one region loses its weakest edge in init_graph.
    FootprintGraph triangle = nodes_only(3);
    triangle.add_edge(FootprintGraphEdge(0, 1, -3.0f));
    triangle.add_edge(FootprintGraphEdge(1, 2, -2.0f));
    triangle.add_edge(FootprintGraphEdge(0, 2, -1.0f));
    f.tracer->init_graph(triangle);
    ASSERT_EQ(triangle.edges.size(), 2u);
    EXPECT_FLOAT_EQ(triangle.edges[0].weight, -3.0f);
    EXPECT_FLOAT_EQ(triangle.edges[1].weight, -2.0f);
    // Nodes refer to edges by their index in graph.edges. Dropping 2-0 must also take its index
    // out of nodes 0 and 2, or the nodes would point past the end of the edge list.
    EXPECT_EQ(triangle.nodes[0]->edges, (std::set<std::uint64_t>{0}));
    EXPECT_EQ(triangle.nodes[1]->edges, (std::set<std::uint64_t>{0, 1}));
}

// --- polylines --------------------------------------------------------------------------------

TEST(FootprintTracerTest, ContourEndsOnTheMeanAroundTheNearestPoint)
{
    // Two clusters on 0.01 cells (kept whole by the thinning at a tenth of the pixel size).
    const std::vector<Vec3f> points = {{2.0f, 2.0f, 0}, {2.01f, 2.0f, 0}, {2.0f, 2.01f, 0}, {2.5f, 2.5f, 0},
                                       {3.0f, 2.0f, 0}, {3.01f, 2.02f, 0}};
    // Two iterations are the smallest number the tracer accepts without raising it.
    Fixture f(points, 0.1, 5.0, 2);
    // A chain of two pixels near the clusters: pixels (19, 21) and (31, 19).
    const std::uint64_t columns = std::uint64_t(f.tracer->raster().columns());
    // One chain of two nodes, as row * columns + column. At pixel size 0.1 they stand for (1.9,
    // 2.1) and (3.1, 1.9), so each end starts a little outside its cluster and has to be pulled
    // onto it.
    const std::vector<FootprintTracer::Chain> chains = {{21 * columns + 19, 19 * columns + 31}};
    std::vector<FootprintTracer::Polyline> polylines;
    StreamCapture out(std::cout);
    f.tracer->optimize_polylines(chains, polylines);
    ASSERT_EQ(polylines.size(), 1u);
    ASSERT_EQ(polylines[0].size(), 2u);
    // Radius^2 = 2 * 0.1^2: every point of a cluster is within reach of its nearest point.
    EXPECT_NEAR(polylines[0][0][0], (2.0 + 2.01 + 2.0) / 3, 1e-6);
    EXPECT_NEAR(polylines[0][0][1], (2.0 + 2.0 + 2.01) / 3, 1e-6);
    EXPECT_NEAR(polylines[0][1][0], (3.0 + 3.01) / 2, 1e-6);
    EXPECT_NEAR(polylines[0][1][1], (2.0 + 2.02) / 2, 1e-6);

    std::vector<Vec3f> world;
    // The way back to the world goes through the tracer's plane, here z = 0, so the flat vertex
    // (3.005, 2.01) gets height 0.
    f.tracer->to_world(polylines[0], world);
    ASSERT_EQ(world.size(), 2u);
    EXPECT_NEAR(world[1][0], 3.005f, 1e-5);
    EXPECT_EQ(world[1][2], 0.0f);
}

TEST(FootprintTracerTest, ThinningKeepsOnePointPerCell)
{
    Fixture f({{1.0f, 1.0f, 0}, {1.001f, 1.0f, 5}, {1.004f, 1.0f, 0}, {2.0f, 1.0f, 0}}, 0.1, 5.0);
    std::vector<Vec2f> points;
    StreamCapture out(std::cout);
    // A cell size of 0 turns the thinning off: four points come back in input order, with z
    // dropped even where it was 5.
    f.tracer->project_to_plane(points, 0.0, nullptr);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[1], Vec2f(1.001f, 1.0f));
    // The first three points share a 0.01 cell and the first of them, x = 1.0, represents it. The
    // vector is reused, so two entries also show that the earlier four were replaced.
    f.tracer->project_to_plane(points, 0.01, nullptr);
    EXPECT_EQ(points, (std::vector<Vec2f>{Vec2f(1.0f, 1.0f), Vec2f(2.0f, 1.0f)}));
}

// --- a real scan ------------------------------------------------------------------------------

TEST(FootprintTracerTest, LivingRoomSlabTracesInsideItsRaster)
{
    PointData scan;
    ASSERT_TRUE(PLYReader::read((std::string(XOL_TESTDATA_DIR) + "/ply/o3d_livingroom_test_fragment_002.ply").c_str(),
                                &scan));
    Vec3d lo, hi;
    ASSERT_TRUE(scan.compute_bbox(lo, hi));
    StreamCapture out(std::cout);
    Xol::Testing::WarningCapture err;
    estimate_normals(scan, 0.05f, 10);

    // A 0.1 m slab through the middle of the scan's height, sketch plane in its middle.
    SplatCloudIntersection::Intersection slab;
    // The slab is centred at half the height of the scan's box and reaches 0.05 to either side
    // along z.
    ASSERT_TRUE(slab.set(Vec3d(0, 0, (lo[2] + hi[2]) / 2), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1), -0.05, 0.05, 2));
    SplatCloudIntersection cut(slab, nullptr);
    Sketch2D sketch;
    ASSERT_TRUE(cut.remove_points_outside(scan, 0.02, sketch));
    EXPECT_GT(sketch.density_points.size(), 100u);
    PointData clipped;
    ASSERT_TRUE(cut.clip_cloud_from_splat_data(scan, clipped));
    ASSERT_GT(clipped.size(), 1000u);

    // The sketch job: thin at a quarter of the sampling size, then trace at the sampling size.
    const double sampling = 0.02;
    GridFilter(clipped, nullptr, false, false).apply(sampling / 4, GridFilter::MinDistanceToCenter);
    PlaneFrame frame;
    // The tracing plane takes its origin and axes from the sketch filled by remove_points_outside,
    // so that call has to come first.
    ASSERT_TRUE(frame.set_frame_from_axes(Vec3d(sketch.origin), Vec3d(sketch.x_axis), Vec3d(sketch.y_axis), false));
    ProgressBase progress;
    FootprintTracer tracer(clipped, {sampling, 100}, frame, &progress);
    ASSERT_TRUE(tracer.is_valid());
    FootprintRaster raster;
    std::vector<FootprintTracer::Polyline> polylines;
    ASSERT_TRUE(tracer.trace(raster, polylines));
    ASSERT_FALSE(polylines.empty());

    // Every vertex lies inside the slab's raster; in world space it lies in the sketch plane.
    const PlaneFrame& box = tracer.raster().frame();
    size_t vertices = 0;
    for (const auto& polyline : polylines) {
        for (const Vec2f& v : polyline) {
            EXPECT_GE(v[0], box.local_bb_min()[0]);
            EXPECT_LE(v[0], box.local_bb_max()[0]);
            EXPECT_GE(v[1], box.local_bb_min()[1]);
            EXPECT_LE(v[1], box.local_bb_max()[1]);
            ++vertices;
        }
        std::vector<Vec3f> world;
        tracer.to_world(polyline, world);
        // The sketch plane is horizontal, so a vertex brought back to the world must have the
        // mid-height of the scan as its z.
        for (const Vec3f& p : world)
            EXPECT_NEAR(p[2], (lo[2] + hi[2]) / 2, 1e-4);
    }
    EXPECT_GT(vertices, 50u);

    // The density with the polylines drawn over it (4 x enlarged), for review.
    QImage picture;
    raster.to_qimage(picture, 50.0, 0.01, false);
    constexpr int kScale = 4;
    QImage canvas(picture.size() * kScale, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    {
        // The painter lives in its own scope so that it has finished with the canvas before the
        // image is saved.
        QPainter painter(&canvas);
        painter.drawImage(canvas.rect(), picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 255, 0), 1.0));
        const Matrix4x4& to_pixel = tracer.raster().local_to_pixel();
        // Pixel centres lie at integer pixel coordinates.
        auto at = [&](const Vec2f& v) {
            // The half pixel moves from a pixel's centre to the enlarged grid, where blocks are
            // measured from their corner: pixel 0 maps to 0.5 * 4 = 2, the middle of its 4 x 4
            // block. Without it the lines would sit two canvas pixels up and to the left.
            const Vec3d q = to_pixel.transform_point(Vec3d(v[0], v[1], 0));
            return QPointF((q[0] + 0.5) * kScale, (q[1] + 0.5) * kScale);
        };
        for (const auto& polyline : polylines)
            for (size_t i = 0; i + 1 < polyline.size(); ++i)
                painter.drawLine(at(polyline[i]), at(polyline[i + 1]));
    }
    // mkpath creates missing parent folders and also succeeds when the folder already exists, so
    // repeated runs pass.
    ASSERT_TRUE(QDir().mkpath(XOL_TEST_OUTPUT_DIR));
    EXPECT_TRUE(canvas.save(QString(XOL_TEST_OUTPUT_DIR) + "/footprint_livingroom_slab.png"));
}

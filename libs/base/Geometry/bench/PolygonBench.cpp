/*
 * Times 2D polygon work and edge searches at building scale: point-in-polygon tests, constrained
 * triangulation with holes, wall bands and offset unions of room outlines, and nearest-edge
 * queries in a k-d tree. Small generators build the shapes before the timed loops, and the random
 * inputs use fixed seeds, so repeated runs of one build measure the same data. Where an operation
 * can fail, the triangulation benchmark reports it as an error instead of a time.
 */
#include "Geometry/ConstrainedDelaunay.h"
#include "Geometry/EdgeKDTree.h"
#include "Geometry/Polygon2D.h"
#include "Geometry/PolygonAreaOperations.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

using namespace Xol;

namespace {

// A star-shaped polygon with n vertices whose radius wobbles, so many edges are concave.
Polygon2D wobbly_polygon(size_t n) {
    Polygon2D p;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        // The radius swings between 8 and 12 in 17 waves around the circle.
        const double r = 10.0 + 2.0 * std::sin(17.0 * a);
        p.add_point(Vec2f(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))));
    }
    return p;
}

std::vector<Vec2d> circle(size_t n, double r, double cx, double cy) {
    std::vector<Vec2d> p;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
}

// Rooms of 4 x 3 on a grid with 0.2 gaps; every fifth has an L-shaped notch.
std::vector<Polygon2D> room_outlines(size_t count) {
    std::vector<Polygon2D> rooms;
    const size_t perRow = 40;
    for (size_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % perRow) * 4.2f;
        // Room 41 lands in column 1 of row 1, at x = 4.2 and y = 3.2.
        const float y = static_cast<float>(i / perRow) * 3.2f;
        Polygon2D p;
        p.add_point(Vec2f(x, y));
        p.add_point(Vec2f(x + 4, y));
        if (i % 5 == 0) {
            p.add_point(Vec2f(x + 4, y + 1.5f));
            p.add_point(Vec2f(x + 3, y + 1.5f));
        }
        // A notched room narrows from 4 to 3 above height 1.5, so its upper right corner moves to
        // x + 3 and a 1 x 1.5 piece is missing.
        p.add_point(Vec2f(x + (i % 5 == 0 ? 3 : 4), y + 3));
        p.add_point(Vec2f(x, y + 3));
        rooms.push_back(p);
    }
    return rooms;
}

// Silences the operations' progress lines while the benchmark runs.
struct QuietStdout {
    // sink must stay declared before old: members are initialised in declaration order, and old's
    // initialiser already hands sink's buffer to std::cout. The destructor body restores the old
    // buffer before sink is destroyed.
    std::ostringstream sink;
    std::streambuf* old;
    QuietStdout() : old(std::cout.rdbuf(sink.rdbuf())) {}
    ~QuietStdout() { std::cout.rdbuf(old); }
};

}  // namespace

static void BM_ContainsPoint1000Vertices10MQueries(benchmark::State& state) {
    const Polygon2D polygon = wobbly_polygon(1000);
    std::mt19937 rng(1);
    // The square reaches beyond the largest radius of 12, so the queries mix points inside and
    // outside the polygon.
    std::uniform_real_distribution<float> pos(-13.0f, 13.0f);
    std::vector<Vec2f> queries(4096);
    for (auto& q : queries) q = Vec2f(pos(rng), pos(rng));
    const size_t n = 10'000'000;
    for (auto _ : state) {
        size_t inside = 0;
        // The mask equals i % 4096 because the query count is a power of two; changing that count
        // means changing the mask as well.
        for (size_t i = 0; i < n; ++i) inside += polygon.contains_point(queries[i & 4095]) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_ContainsPoint1000Vertices10MQueries)->Unit(benchmark::kMillisecond);

static void BM_ConstrainedDelaunay100kBoundary100Holes(benchmark::State& state) {
    const std::vector<Vec2d> boundary = circle(100'000, 1000.0, 0.0, 0.0);
    std::vector<std::vector<Vec2d>> holes;
    // The centres lie 100 apart and the radius is 20, so holes never touch. The farthest centre is
    // about 636 from the origin, well within the boundary radius of 1000.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) holes.push_back(circle(100, 20.0, -450.0 + 100.0 * i, -450.0 + 100.0 * j));
    for (auto _ : state) {
        ConstrainedDelaunay cdt;
        cdt.set_boundary(boundary);
        for (const auto& h : holes) cdt.add_hole(h);
        TriMeshd mesh;
        // prepare has to succeed first; if it fails, triangulate is not called.
        const bool ok = cdt.prepare() && cdt.triangulate(mesh, 0.001);
        if (!ok) state.SkipWithError("triangulation failed");
        benchmark::DoNotOptimize(mesh.n_faces());
    }
}
BENCHMARK(BM_ConstrainedDelaunay100kBoundary100Holes)->Unit(benchmark::kMillisecond);

static void BM_WallBandsOf1000Rooms(benchmark::State& state) {
    const std::vector<Polygon2D> rooms = room_outlines(1000);
    for (auto _ : state) {
        QuietStdout quiet;
        // One union collects the bands of all rooms, and the outlines are computed once at the
        // end, so both phases are in the measured time.
        AreaPolygonUnion areaUnion;
        for (const Polygon2D& room : rooms) add_area_polygons(areaUnion, {room}, 0.3, 0.0);
        std::vector<Polygon2D> out;
        compute_area_polygons(areaUnion, out);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_WallBandsOf1000Rooms)->Unit(benchmark::kMillisecond);

static void BM_OffsetAndUnite1000Rooms(benchmark::State& state) {
    const std::vector<Polygon2D> rooms = room_outlines(1000);
    for (auto _ : state) {
        size_t points = 0;
        Polygon2D grown, united;
        for (size_t i = 0; i < rooms.size(); ++i) {
            // Rooms in a row are 0.2 apart and each grows by 0.15, so neighbours overlap by 0.1.
            // Every 40th room starts a new row and replaces united, which also means the initially
            // empty polygon is never passed to unite_polygons.
            offset_polygon(rooms[i], grown, 0.15);
            // Neighbours in a row overlap once grown.
            if (i % 40 != 0 && unite_polygons(grown, united, united)) points += united.points.size();
            else united = grown;
        }
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_OffsetAndUnite1000Rooms)->Unit(benchmark::kMillisecond);

static void BM_EdgeTree1MEdgesBuildAnd1MClosest(benchmark::State& state) {
    // 1000 boundary-like chains of 1000 edges each (random walks over a 1 km square), in
    // chain order as the boundary tree lists them.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> pos(0.0, 1000.0);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    std::vector<KDEdgeT<Vec3d>> edges;
    edges.reserve(1'000'000);
    for (int chain = 0; chain < 1000; ++chain) {
        Vec3d a(pos(rng), pos(rng), pos(rng) * 0.01);
        for (int k = 0; k < 1000; ++k) {
            const Vec3d b = a + Vec3d(step(rng), step(rng), 0.0);
            // The id is the edge's position in the list, read before the edge is added.
            edges.emplace_back(static_cast<int32_t>(edges.size()), a, b);
            a = b;
        }
    }
    std::vector<Vec3d> queries(1'000'000);
    for (auto& q : queries) q = Vec3d(pos(rng), pos(rng), pos(rng) * 0.01);
    for (auto _ : state) {
        // The tree is built anew in each round, so the time covers set_items, build and all the
        // queries, in that order.
        KDTreeT<KDEdgeT<Vec3d>> tree(11);
        tree.set_items(edges);
        tree.build();
        double sum = 0.0;
        for (const Vec3d& q : queries) {
            double d = 0.0;
            tree.closest_item(q, &d);
            // Summing the distances gives every query a result that is used.
            sum += d;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EdgeTree1MEdgesBuildAnd1MClosest)->Unit(benchmark::kMillisecond);

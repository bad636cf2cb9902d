/*
 * Checks that Triangulator turns a ring of points into index triples that cover the same surface
 * with the same turning direction. Each test builds a ring, hands it to the constructor and reads
 * the results straight afterwards, with no separate run call. Two signed-area helpers supply the
 * expected values independently of the class: one sums over triangles, the other walks the ring.
 * The rings go from too few points through convex and one-reflex shapes to combs, U shapes,
 * self-intersecting and collinear input.
 */
#include "Geometry/Triangulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Xol;

namespace {

// Sum of the triangles' signed areas in the xy plane.
double area_xy(const std::vector<Vec3f>& p, const std::vector<int>& idx) {
    double a = 0.0;
    // Adding 2 on the left avoids subtracting from an unsigned size, which would wrap around for
    // an empty list. An incomplete last triple is skipped.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3f& A = p[idx[t]];
        const Vec3f& B = p[idx[t + 1]];
        const Vec3f& C = p[idx[t + 2]];
        // Half the cross product of two sides: (0,0), (1,0), (0,1) gives +0.5, the reverse order
        // -0.5.
        a += 0.5 * ((B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0]));
    }
    return a;
}

double polygon_area_xy(const std::vector<Vec3f>& p) {
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec3f& A = p[i];
        // The modulo closes the ring from the last point back to the first.
        const Vec3f& B = p[(i + 1) % p.size()];
        a += 0.5 * (A[0] * B[1] - B[0] * A[1]);
    }
    return a;
}

// A comb: a base with several teeth, counter-clockwise; many reflex vertices.
std::vector<Vec3f> comb(int teeth) {
    std::vector<Vec3f> p;
    p.emplace_back(0, 0, 0);
    p.emplace_back(2 * teeth, 0, 0);
    // Teeth run from right to left, so the ring goes on counter-clockwise from the lower right
    // corner. The two points at height 1 are the reflex ones. Two teeth give 10 points, 4 of them
    // reflex.
    for (int i = teeth - 1; i >= 0; --i) {
        p.emplace_back(2 * i + 1.5f, 3, 0);
        p.emplace_back(2 * i + 1.0f, 1, 0);
        p.emplace_back(2 * i + 0.5f, 1, 0);
        p.emplace_back(2 * i + 0.0f, 3, 0);
    }
    p.pop_back();
    p.back() = Vec3f(0.5f, 1, 0);
    p.emplace_back(0, 3, 0);
    return p;
}

}  // namespace

TEST(Triangulator, SmallInputs) {
    Triangulator two({Vec3f(0, 0, 0), Vec3f(1, 0, 0)});
    EXPECT_EQ(two.status(), -1);
    EXPECT_EQ(two.triangle_count(), 0);
    EXPECT_TRUE(two.indices().empty());

    Triangulator tri({Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 0, 0)});  // no projection: any three points
    EXPECT_EQ(tri.status(), 0);
    EXPECT_TRUE(tri.is_convex());
    EXPECT_EQ(tri.indices(), (std::vector<int>{0, 1, 2}));
}

TEST(Triangulator, FanCases) {
    // Expected indices are exact, so the choice of fan centre is fixed too: vertex 0 for a convex
    // ring, the reflex vertex otherwise. The L shape has it at index 3, or at 2 when listed
    // clockwise. The quad at x = 3 collapses to a line in xy, so it needs another projection.
    struct Case {
        const char* name;
        std::vector<Vec3f> points;
        std::vector<int> expected;
        bool convex;
    } cases[] = {
        {"convex quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}, true},
        {"L shape", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
         {3, 4, 5, 3, 5, 0, 3, 0, 1, 3, 1, 2}, false},
        {"L shape clockwise", {{0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, {0, 0, 0}},
         {2, 3, 4, 2, 4, 5, 2, 5, 0, 2, 0, 1}, false},
        {"quad in plane x = 3", {{3, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 0, 1}}, {0, 1, 2, 0, 2, 3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Triangulator t(c.points);
        EXPECT_EQ(t.status(), 0);
        EXPECT_EQ(t.is_convex(), c.convex);
        EXPECT_EQ(t.triangle_count(), static_cast<int>(c.points.size()) - 2);
        EXPECT_EQ(t.indices(), c.expected);
    }
}

TEST(Triangulator, EarClippingKeepsAreaAndOrientation) {
    for (int teeth : {2, 5, 40}) {
        SCOPED_TRACE(teeth);
        std::vector<Vec3f> p = comb(teeth);
        Triangulator t(p);
        EXPECT_EQ(t.status(), 0);
        EXPECT_FALSE(t.is_convex());
        EXPECT_GE(t.reflex_count(), 2);
        EXPECT_EQ(t.triangle_count(), static_cast<int>(p.size()) - 2);
        // Fatal on failure, because the loop below takes three indices at a time and would run
        // past the end of an incomplete triple.
        ASSERT_EQ(t.indices().size(), 3 * (p.size() - 2));
        EXPECT_NEAR(area_xy(p, t.indices()), polygon_area_xy(p), 1e-3);
        // Every triangle keeps the ring's counter-clockwise orientation.
        for (size_t k = 0; k < t.indices().size(); k += 3) {
            std::vector<int> one(t.indices().begin() + k, t.indices().begin() + k + 3);
            // The total alone could hide a reversed triangle balanced by an excess elsewhere.
            // Zero-area triangles are accepted.
            EXPECT_GE(area_xy(p, one), 0.0);
        }
        // Listed clockwise: the same area, triangles clockwise like the ring.
        std::vector<Vec3f> rev(p.rbegin(), p.rend());
        Triangulator r(rev);
        EXPECT_EQ(r.status(), 0);
        // Indices refer to the reversed list, so both areas are taken from it, and both are
        // negative.
        EXPECT_NEAR(area_xy(rev, r.indices()), polygon_area_xy(rev), 1e-3);
    }
}

// A U shape has exactly two reflex vertices: no fan around one vertex covers it. From every
// starting vertex and in both directions the triangles cover the ring's area once, each with
// the ring's orientation.
TEST(Triangulator, RingsWithTwoReflexVerticesKeepAreaAndOrientation) {
    const std::vector<Vec3f> u{{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
    // Thin arms and a low base: area 20 inside a 10 by 8 box, so a triangle across the gap shows
    // up clearly.
    const std::vector<Vec3f> deep{{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {9, 8, 0}, {9, 0.5f, 0}, {1, 0.5f, 0}, {1, 8, 0}, {0, 8, 0}};
    for (const auto* ring : {&u, &deep})
        for (bool reversed : {false, true})
            for (size_t start = 0; start < ring->size(); ++start) {
                SCOPED_TRACE(testing::Message() << (ring == &u ? "U" : "deep U") << (reversed ? " clockwise" : "")
                                                << ", from vertex " << start);
                std::vector<Vec3f> p(ring->begin() + start, ring->end());
                p.insert(p.end(), ring->begin(), ring->begin() + start);
                // Reversal comes after the rotation, so the start vertex named in the trace is
                // then last in the ring.
                if (reversed) std::reverse(p.begin(), p.end());
                Triangulator t(p);
                EXPECT_EQ(t.status(), 0);
                EXPECT_FALSE(t.is_convex());
                EXPECT_EQ(t.reflex_count(), 2);
                ASSERT_EQ(t.indices().size(), 3 * (p.size() - 2));
                const double ring_area = polygon_area_xy(p);
                EXPECT_NEAR(area_xy(p, t.indices()), ring_area, 1e-4);
                double covered = 0.0;
                for (size_t k = 0; k < t.indices().size(); k += 3) {
                    const std::vector<int> one(t.indices().begin() + k, t.indices().begin() + k + 3);
                    const double a = area_xy(p, one);
                    // The product is non-negative when both signs agree, so one test serves both
                    // directions.
                    EXPECT_GE(a * ring_area, 0.0) << "triangle " << k / 3 << " turns against the ring";
                    covered += std::fabs(a);
                }
                // Areas of 8 and -1 would match a signed total of 7, but their absolute values add
                // up to 9.
                EXPECT_NEAR(covered, std::fabs(ring_area), 1e-4) << "triangles overlap or leave the ring";
            }
}

TEST(Triangulator, SelfIntersectingRingIsForcedWithStatusOne) {
    // A self-intersecting ring in which a round of the ear search finds no ear.
    std::vector<Vec3f> p{{3, 1, 0}, {1, 5, 0}, {0, 0, 0}, {3, 3, 0}, {0, 6, 0}, {6, 2, 0}};
    Triangulator t(p);
    EXPECT_EQ(t.triangle_count(), static_cast<int>(p.size()) - 2);
    EXPECT_EQ(t.indices().size(), 3 * (p.size() - 2));
    // Status 1 still comes with a full set of triangles: 6 points give 4 triangles and 12 valid
    // indices.
    EXPECT_EQ(t.status(), 1);
    for (int i : t.indices()) {
        EXPECT_GE(i, 0);
        EXPECT_LT(i, static_cast<int>(p.size()));
    }
}

TEST(Triangulator, DegenerateRingDoesNotHang) {
    // All points on one line: no normal.
    std::vector<Vec3f> p{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    // No corner here has any area, so a search that ended only on finding a proper ear would never
    // return.
    Triangulator t(p);
    EXPECT_EQ(t.triangle_count(), 3);
    EXPECT_EQ(t.indices().size(), 9u);
}

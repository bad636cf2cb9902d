/*
 * Extrudes small planar polygons up to a cap plane, optionally trims the solid with further
 * planes, and checks the faces that come out. Most cases start from a unit square at z = 0 and go
 * either through build_extrusion_mesh followed by collect_extruded_polygons, or through
 * extrusion_result, which gives the polygons directly with the base first. Collecting needs a mesh
 * that a build has filled, since it reads data attached there. Because face numbering is not
 * fixed, polygons are mostly compared as sets of rounded corners; only the flip test compares
 * corner order.
 */
#include "Interaction/ExtrusionMesh.h"

#include "Utils/tests/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace Xol;

namespace {

using Corner = std::array<long, 3>;
using CornerSet = std::set<Corner>;

Corner key(const Vec3d& p) {
    return {std::lround(p[0] * 1e6), std::lround(p[1] * 1e6), std::lround(p[2] * 1e6)};
}

// A set drops order and repeated corners, so a loop that visits a corner twice looks the same as a
// clean one. Tests that care check the loop's size too.
CornerSet corners(const std::vector<ConstraintVertex>& polygon) {
    CornerSet out;
    for (const ConstraintVertex& v : polygon) out.insert(key(v.position));
    return out;
}

CornerSet corners(const std::vector<Vec3d>& points) {
    CornerSet out;
    for (const Vec3d& p : points) out.insert(key(p));
    return out;
}

// The polygons as an order-free set of corner sets (face numbering depends on the
// triangulation and the compaction, so only sets are compared).
std::multiset<CornerSet> polygon_set(const std::vector<std::vector<ConstraintVertex>>& polygons) {
    // A multiset, so that a face produced twice is not mistaken for one produced once.
    std::multiset<CornerSet> out;
    for (const auto& p : polygons) out.insert(corners(p));
    return out;
}

// Corners run counter-clockwise seen from +z, matching the normal. The plane point does more than
// fix the plane: it also decides which side of a cut is kept, so tests move it to keep another
// part.
ExtrusionMesh unit_square() {
    ExtrusionMesh e;
    for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 1, 0), Vec3d(0, 1, 0)}) e.m_polygon.emplace_back(p);
    e.m_planePoint = Vec3d(0.5, 0.5, 0.0);
    e.m_planeNormal = Vec3d(0, 0, 1);
    return e;
}

// Point first, then normal: the plane z = 1.
const Plane kCapAtOne(Vec3d(0, 0, 1), Vec3d(0, 0, 1));

}  // namespace

TEST(ExtrusionMesh, SquareUpToOnePlaneGivesABox) {
    ExtrusionMesh e = unit_square();
    // Marks the corner (1, 1, 0) alone, to follow its record into the faces that use it.
    e.m_polygon[2].label_hashes.insert("kept");
    TriMeshd mesh;
    // The base starts at -2 because -1 and 0 are both real answers, so a value never written would
    // show.
    int count = 0, base = -2;
    ASSERT_TRUE(e.build_extrusion_mesh({kCapAtOne}, mesh, count, base));
    // Counts polygons, not triangles: base, top and four sides. The eight vertices are four
    // corners at each end, shared between the faces.
    EXPECT_EQ(count, 6);
    EXPECT_EQ(mesh.n_vertices(), 8u);

    std::vector<std::vector<ConstraintVertex>> polygons;
    ASSERT_TRUE(e.collect_extruded_polygons(mesh, count, polygons));
    ASSERT_EQ(polygons.size(), 6u);
    for (const auto& p : polygons) EXPECT_EQ(p.size(), 4u);
    // The base index returned by the build also indexes the collected polygons.
    EXPECT_EQ(corners(polygons[base]), corners(std::vector<Vec3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));

    const std::multiset<CornerSet> expected{
        corners(std::vector<Vec3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
        corners(std::vector<Vec3d>{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}),
        corners(std::vector<Vec3d>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}),
        corners(std::vector<Vec3d>{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}),
        corners(std::vector<Vec3d>{{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}),
        corners(std::vector<Vec3d>{{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}),
    };
    EXPECT_EQ(polygon_set(polygons), expected);

    // Base vertices keep their whole record; top vertices carry the cap plane only.
    for (const auto& p : polygons) {
        for (const ConstraintVertex& v : p) {
            if (v.position[2] == 0.0) {
                EXPECT_TRUE(v.constraint_normals.empty());
                // The marked corner belongs to the base and to two sides, and its label has to be
                // present in each of them.
                EXPECT_EQ(v.label_hashes.count("kept"), v.position == Vec3d(1, 1, 0) ? 1u : 0u);
            } else {
                ASSERT_EQ(v.constraint_normals.size(), 1u);
                EXPECT_EQ(v.constraint_normals[0], Vec3d(0, 0, 1));
                EXPECT_EQ(v.constraint_points[0], Vec3d(0, 0, 1));
            }
        }
    }

    // Result form: base first.
    std::vector<std::vector<ConstraintVertex>> result;
    int resultBase = -2;
    ASSERT_TRUE(e.extrusion_result({kCapAtOne}, result, resultBase));
    // Here the base is moved to the front, whatever index the mesh gave it.
    EXPECT_EQ(resultBase, 0);
    EXPECT_EQ(corners(result[0]), corners(polygons[base]));
    EXPECT_EQ(polygon_set(result), expected);
}

TEST(ExtrusionMesh, CornerLinesAndThePerpendicularButton) {
    ExtrusionMesh e = unit_square();
    // Each corner gets its own direction, leaning in x. Reaching z = 1 along (0.5, 0, 1) takes one
    // full step, which moves the top corner by 0.5 in x.
    for (ConstraintVertex& v : e.m_polygon) v.set_ln(Vec3d(0.5, 0.0, 1.0));
    OpenMesh::VPropHandleT<bool> perpendicular;
    struct Case {
        bool button;
        double shift;
        bool flag;
    };
    // With the button off the corner lines apply and the shift is 0.5; with it on they are
    // overridden by the plane normal and the shift is 0.
    for (const Case& c : {Case{false, 0.5, false}, Case{true, 0.0, true}}) {
        e.m_perpendicular = c.button;
        TriMeshd mesh;
        int count = 0, base = -1;
        ASSERT_TRUE(e.build_extrusion_mesh({kCapAtOne}, mesh, count, base));
        ASSERT_TRUE(mesh.get_property_handle(perpendicular, "PerpendicularExtruded"));
        for (int i = 0; i < 4; ++i) {
            // Relies on the vertex order of an uncut build: corners 0 to 3 first, then the top
            // corners in the same order, so i + 4 lies on the line from corner i.
            const Vec3d top = mesh.point(OpenMesh::VertexHandle(i + 4));
            const Vec3d expected = e.m_polygon[i].position + Vec3d(c.shift, 0.0, 1.0);
            EXPECT_NEAR((top - expected).norm(), 0.0, 1e-12) << c.button;
            EXPECT_EQ(mesh.property(perpendicular, OpenMesh::VertexHandle(i)), c.flag);
            // The flag belongs to the base vertices; the top ones stay false in both cases.
            EXPECT_FALSE(mesh.property(perpendicular, OpenMesh::VertexHandle(i + 4)));
        }
    }
}

TEST(ExtrusionMesh, CutsAddCapsOrRemoveTheBase) {
    const double s = 2.6;
    // The plane x + y + z = 2.6. The corner (1, 1, 1) sums to 3 and is cut off, while its
    // neighbours sum to 2 and stay. On the edge from (0, 1, 1) to (1, 1, 1) the cut falls at x =
    // 0.6, which gives the cap corners below.
    const Plane cornerCut(Vec3d(s / 3, s / 3, s / 3), Vec3d(1, 1, 1).normalize());
    {
        // Cutting off the corner (1, 1, 1): one triangular cap; top and the two sides at the
        // corner become pentagons.
        ExtrusionMesh e = unit_square();
        std::vector<std::vector<ConstraintVertex>> polygons;
        int base = -2;
        ASSERT_TRUE(e.extrusion_result({kCapAtOne, cornerCut}, polygons, base));
        EXPECT_EQ(base, 0);
        ASSERT_EQ(polygons.size(), 7u);
        std::multiset<size_t> sizes;
        for (const auto& p : polygons) sizes.insert(p.size());
        // The cap has 3 corners; the base and the two sides away from the cut keep 4; the three
        // faces that met at (1, 1, 1) trade that corner for two and have 5.
        EXPECT_EQ(sizes, (std::multiset<size_t>{3, 4, 4, 4, 5, 5, 5}));
        const CornerSet cap = corners(std::vector<Vec3d>{{0.6, 1, 1}, {1, 0.6, 1}, {1, 1, 0.6}});
        EXPECT_EQ(polygon_set(polygons).count(cap), 1u);
        EXPECT_EQ(corners(polygons[0]), corners(std::vector<Vec3d>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
        // A cut vertex names the cut plane as given.
        for (const auto& p : polygons)
            for (const ConstraintVertex& v : p)
                if (key(v.position) == key(Vec3d(0.6, 1, 1))) EXPECT_EQ(v.constraint_normals[0], cornerCut.normal());
    }
    {
        // The normal's direction does not matter: the polygon's plane point stays.
        ExtrusionMesh e = unit_square();
        std::vector<std::vector<ConstraintVertex>> polygons;
        int base = -2;
        const Plane reversed(cornerCut.point(), -cornerCut.normal());
        ASSERT_TRUE(e.extrusion_result({kCapAtOne, reversed}, polygons, base));
        // The same seven faces as with the normal turned the other way.
        EXPECT_EQ(polygons.size(), 7u);
    }
    {
        // A cut that misses the solid adds nothing.
        ExtrusionMesh e = unit_square();
        TriMeshd mesh;
        int count = 0, base = -2;
        // The plane z = 5 lies above the cap at z = 1, so the count stays at the six faces of the
        // box.
        ASSERT_TRUE(e.build_extrusion_mesh({kCapAtOne, Plane(Vec3d(0, 0, 5), Vec3d(0, 0, 1))}, mesh, count, base));
        EXPECT_EQ(count, 6);
    }
    {
        // Keeping the part above z = 0.3 removes the whole base.
        ExtrusionMesh e = unit_square();
        // Raised above the cut so that the upper part is the side kept; at its usual z = 0 the
        // lower part would stay.
        e.m_planePoint = Vec3d(0.5, 0.5, 0.8);
        std::vector<std::vector<ConstraintVertex>> polygons;
        int base = 0;
        ASSERT_TRUE(e.extrusion_result({kCapAtOne, Plane(Vec3d(0, 0, 0.3), Vec3d(0, 0, 1))}, polygons, base));
        // -1 tells the caller that no base is left, so it must be checked before it is used as an
        // index.
        EXPECT_EQ(base, -1);
        // Still six: the new face at z = 0.3 takes the place of the base.
        ASSERT_EQ(polygons.size(), 6u);
        EXPECT_EQ(polygon_set(polygons).count(corners(std::vector<Vec3d>{{0, 0, 0.3}, {1, 0, 0.3}, {1, 1, 0.3}, {0, 1, 0.3}})), 1u);
    }
}

TEST(ExtrusionMesh, RefusesWhatItCannotBuild) {
    TriMeshd mesh;
    int count = 0, base = 0;
    {
        ExtrusionMesh e = unit_square();
        // With no plane given there is nothing for the extrusion to end on.
        EXPECT_FALSE(e.build_extrusion_mesh({}, mesh, count, base));
        // Extrusion along +z never meets the plane x = 5.
        EXPECT_FALSE(e.build_extrusion_mesh({Plane(Vec3d(5, 0, 0), Vec3d(1, 0, 0))}, mesh, count, base));
    }
    {
        ExtrusionMesh e = unit_square();
        e.m_polygon.resize(2);
        // Two corners enclose no area. The next case has four corners, but all on the line y = 0,
        // so counting corners alone would not catch it.
        EXPECT_FALSE(e.build_extrusion_mesh({kCapAtOne}, mesh, count, base));
        e = unit_square();
        for (ConstraintVertex& v : e.m_polygon) v.position[1] = 0.0;  // collinear
        EXPECT_FALSE(e.build_extrusion_mesh({kCapAtOne}, mesh, count, base));
    }
    {
        // A U-shaped base whose bar is cut away falls apart into its two prongs.
        ExtrusionMesh e;
        for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(3, 0, 0), Vec3d(3, 2, 0), Vec3d(2, 2, 0), Vec3d(2, 1, 0),
                               Vec3d(1, 1, 0), Vec3d(1, 2, 0), Vec3d(0, 2, 0)})
            e.m_polygon.emplace_back(p);
        // Lies in the left prong, at y = 1.5, so the cut at y = 1.2 keeps the larger y. The bar, y
        // from 0 to 1, goes, and the base would become two separate rectangles, x from 0 to 1 and
        // from 2 to 3.
        e.m_planePoint = Vec3d(0.5, 1.5, 0.0);
        e.m_planeNormal = Vec3d(0, 0, 1);
        // Has to exist before the call so that the message is recorded.
        LogLines errors(-2);
        EXPECT_FALSE(e.build_extrusion_mesh({kCapAtOne, Plane(Vec3d(0, 1.2, 0), Vec3d(0, 1, 0))}, mesh, count, base));
        EXPECT_TRUE(errors.has("Base region is split to several loops. This is not handled."));
    }
    {
        // Polygons of a mesh the build did not make.
        ExtrusionMesh e;
        TriMeshd plain;
        std::vector<int> vertices;
        LogLines errors(-2);
        // A mesh that no build has filled lacks the attached properties, so the lookup fails
        // before any index is used. Collecting fails on the same mesh below.
        EXPECT_FALSE(e.get_extruded_polygons(plain, vertices, 0));
        EXPECT_TRUE(errors.has("Could not get complex properties"));
        std::vector<std::vector<ConstraintVertex>> polygons;
        EXPECT_FALSE(e.collect_extruded_polygons(plain, 1, polygons));
    }
    {
        ExtrusionMesh e = unit_square();
        ASSERT_TRUE(e.build_extrusion_mesh({kCapAtOne}, mesh, count, base));
        std::vector<int> vertices;
        // This message goes to standard output, not to the log, hence the different capture. The
        // mesh is a valid box with six polygons, and 99 names none of them.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(e.get_extruded_polygons(mesh, vertices, 99));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("Empty boundary: 99"), std::string::npos);
    }
}

TEST(ExtrusionMesh, FlipReversesEveryLoop) {
    ExtrusionMesh e = unit_square();
    const std::vector<Plane> planes{kCapAtOne, Plane(Vec3d(0.9, 0.9, 0.9), Vec3d(1, 1, 1).normalize())};
    std::vector<std::vector<ConstraintVertex>> plain, flipped;
    int base = 0;
    ASSERT_TRUE(e.extrusion_result(planes, plain, base));
    // The same object is run again with only this flag changed, so polygon i of one result can be
    // compared with polygon i of the other.
    e.m_flipOrientation = true;
    ASSERT_TRUE(e.extrusion_result(planes, flipped, base));
    ASSERT_EQ(plain.size(), flipped.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(plain[i].size(), flipped[i].size());
        std::vector<Corner> a, b;
        for (const auto& v : plain[i]) a.push_back(key(v.position));
        for (const auto& v : flipped[i]) b.push_back(key(v.position));
        // Stricter than opposite winding: the flipped loop must be the whole list backwards, start
        // included. A, B, C has to become C, B, A; the rotated form A, C, B would fail.
        std::reverse(b.begin(), b.end());
        EXPECT_EQ(a, b) << i;
    }
}

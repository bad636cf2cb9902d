// Triangle area and in-circle radius, and the closed-mesh volume integrals: boxes in and away
// from the origin, flipped orientation, hidden and degenerate faces, repeated runs.
#include "Geometry/GeneratedMeshes.h"
#include "Geometry/MeshMeasures.h"
#include "Geometry/WatertightElements.h"
#include "WatertightFixtures.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace Xol;

namespace {

// An axis-aligned box as twelve outward triangles (inward when flipped).
TriMeshd makeBox(const Vec3d& lo, const Vec3d& hi, bool flipped = false)
{
    TriMeshd mesh;
    OpenMesh::VertexHandle v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = mesh.add_vertex(Vec3d(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]));
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        if (flipped) {
            mesh.add_face(v[q[0]], v[q[2]], v[q[1]]);
            mesh.add_face(v[q[0]], v[q[3]], v[q[2]]);
        } else {
            mesh.add_face(v[q[0]], v[q[1]], v[q[2]]);
            mesh.add_face(v[q[0]], v[q[2]], v[q[3]]);
        }
    }
    mesh.update_face_normals();
    return mesh;
}

}  // namespace

TEST(TriangleMeasures, AreaAndInradius)
{
    struct Case { Vec3d a, b, c; double area, inradius; };
    const Case cases[] = {
        {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}, 6.0, 1.0},          // 3-4-5 right triangle
        {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0.0, 0.0},          // collinear, distinct
        {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, 0.0, DBL_MAX},      // coincident corners
        {{0, 0, 0}, {0, 0, 2}, {0, 2, 0}, 2.0, 2.0 / (2.0 + std::sqrt(2.0))},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(triangle_area(c.a, c.b, c.c), c.area, 1e-12);
        if (c.inradius == DBL_MAX) EXPECT_EQ(triangle_inradius(c.a, c.b, c.c), DBL_MAX);
        else EXPECT_NEAR(triangle_inradius(c.a, c.b, c.c), c.inradius, 1e-12);
    }
}

TEST(MeshVolumeIntegralsTest, BoxesGiveVolumeAndMoments)
{
    struct Case { Vec3d lo, hi; bool flipped; double volume; };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, false, 1.0},
        {{0, 0, 0}, {1, 1, 1}, true, -1.0},
        {{-3, 5, 10}, {-1, 8, 14}, false, 24.0},
    };
    for (const Case& c : cases) {
        TriMeshd mesh = makeBox(c.lo, c.hi, c.flipped);
        MeshVolumeIntegrals integrals;
        integrals.mesh = &mesh;
        integrals.compute();
        EXPECT_NEAR(integrals.T0, c.volume, 1e-9);
        if (!c.flipped) {
            // First moments: volume times the centroid.
            const Vec3d centre = (c.lo + c.hi) * 0.5;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(integrals.T1[i], c.volume * centre[i], 1e-9) << i;
            // Second moment of x over the box: (hi^3 - lo^3) / 3 times the other two extents.
            const Vec3d e = c.hi - c.lo;
            EXPECT_NEAR(integrals.T2[0], (std::pow(c.hi[0], 3) - std::pow(c.lo[0], 3)) / 3.0 * e[1] * e[2], 1e-9);
        }
        // A second run starts from zero.
        integrals.compute();
        EXPECT_NEAR(integrals.T0, c.volume, 1e-9);
    }
    // The selection measure's name runs the same integration.
    TriMeshd cube = makeBox({0, 0, 0}, {2, 2, 2});
    PolyhedralMassProperties props;
    props.mesh = &cube;
    props.compute();
    EXPECT_NEAR(props.T0, 8.0, 1e-9);
}

TEST(MeshVolumeIntegralsTest, HiddenDeletedAndDegenerateFaces)
{
    TriMeshd mesh = makeBox({0, 0, 0}, {1, 1, 1});
    // A degenerate face with a zero normal contributes nothing and divides by nothing.
    auto a = mesh.add_vertex(Vec3d(5, 5, 5));
    auto b = mesh.add_vertex(Vec3d(5, 5, 5));
    auto c = mesh.add_vertex(Vec3d(5, 5, 5));
    auto degenerate = mesh.add_face(a, b, c);
    mesh.set_normal(degenerate, Vec3d(0, 0, 0));
    MeshVolumeIntegrals integrals;
    integrals.mesh = &mesh;
    integrals.compute();
    EXPECT_TRUE(std::isfinite(integrals.T0));
    EXPECT_NEAR(integrals.T0, 1.0, 1e-9);

    // Hiding the two triangles at x = 1 removes their part: the volume term integrates x over
    // the faces facing along x, so the open box measures 0.
    int hidden = 0;
    for (auto f : mesh.faces())
        if (mesh.normal(f)[0] > 0.5) {
            mesh.status(f).set_hidden(true);
            ++hidden;
        }
    ASSERT_EQ(hidden, 2);
    integrals.compute();
    EXPECT_NEAR(integrals.T0, 0.0, 1e-9);
    mesh.status(*mesh.faces().begin()).set_deleted(true);
    integrals.compute();
    EXPECT_TRUE(std::isfinite(integrals.T0));
}

TEST(SelectedEnclosedVolume, ClosedBoxOpenBoxAndNothingSelected)
{
    using namespace watertight_test;
    auto selectAll = [](ElementMap& map, size_t count) {
        size_t n = 0;
        for (auto& [id, e] : map)
            if (n++ < count) e->boundaries[0].vertex_state_counts[2] = e->boundaries[0].vertices.size();
    };
    ElementMap box;
    add_box(box, Vec3d(1, 2, 3), Vec3d(2, 3, 4));
    selectAll(box, 6);
    EnclosedVolume v = selected_enclosed_volume(WatertightElementMapSource<ElementMap>(box));
    EXPECT_TRUE(v.closed);
    EXPECT_NEAR(v.volume, 1.0, 1e-6);

    // Five selected faces: the missing one is filled again, the volume stays.
    ElementMap open;
    add_box(open, Vec3d(0, 0, 0), Vec3d(2, 1, 1));
    selectAll(open, 5);
    v = selected_enclosed_volume(WatertightElementMapSource<ElementMap>(open));
    EXPECT_TRUE(v.closed);
    EXPECT_NEAR(v.volume, 2.0, 1e-6);

    // Nothing selected: no mesh, volume 0.
    ElementMap none;
    add_box(none, Vec3d(0, 0, 0), Vec3d(1, 1, 1));
    v = selected_enclosed_volume(WatertightElementMapSource<ElementMap>(none));
    EXPECT_EQ(v.volume, 0.0);
}

TEST(MeshVolumeIntegralsTest, IcosphereApproachesTheBall)
{
    auto sphere = make_icosphere(3, 2.0);
    MeshVolumeIntegrals integrals;
    integrals.mesh = sphere.get();
    integrals.compute();
    const double ball = 4.0 / 3.0 * M_PI * 8.0;
    EXPECT_LT(integrals.T0, ball);
    EXPECT_GT(integrals.T0, 0.97 * ball);
}

// The drawing pieces of the plane-based sketch and projection tools without OpenGL: plane
// cuts, the slab squares on the eye's foot points, the projection preview with its cursor and
// arrow (a ray parallel to the plane leaves the cursor at the plane position) and outlines.
#include "Interaction/InteractionToolOverlays.h"

#include "Geometry/Polygon3D.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Xol;

namespace {

std::shared_ptr<Polygon3D> projection_overlays_square(float z)
{
    auto p = std::make_shared<Polygon3D>();
    for (const Vec3f& v : {Vec3f(0, 0, z), Vec3f(1, 0, z), Vec3f(1, 1, z), Vec3f(0, 1, z)}) p->add_point(v);
    return p;
}

}  // namespace

TEST(ProjectionOverlays, PlaneCutsAndSlabSquares)
{
    OverlayBuild cuts;
    auto a = std::make_shared<PolyLine3f>(), single = std::make_shared<PolyLine3f>();
    a->add_point(Vec3f(0, 0, 1));
    a->add_point(Vec3f(1, 0, 1));
    single->add_point(Vec3f(5, 5, 5));
    addPlaneCutSegments(cuts, {a, single, nullptr});
    ASSERT_EQ(cuts.lines.size(), 2u) << "a polyline without two points (or none) adds nothing";
    EXPECT_EQ(cuts.lines[0].color, overlayColor(9, 0.7f));
    EXPECT_FLOAT_EQ(cuts.lines[1].size, 4.0f);

    // Two placed planes and the current one, seen from an eye off to the side: each square is
    // centred on the eye's foot point on its plane.
    OverlayBuild slab;
    const Vec3d n(0, 0, 1);
    const std::vector<Vec3d> planes = {Vec3d(0, 0, 0), Vec3d(0, 0, 0.5), Vec3d(7, 7, 1.0)};
    addSlabShades(slab, Vec3d(2, 2, 0), n, planes, Vec3f(3, -4, 10));
    ASSERT_EQ(slab.solidPlanes.size(), 1u);
    EXPECT_EQ(slab.solidPlanes[0].color, overlayColor(1, 0.2f));
    ASSERT_TRUE(slab.shadeMesh.set);
    const TriMeshd& mesh = slab.shadeMesh.mesh;
    ASSERT_EQ(mesh.n_faces(), 6u);
    ASSERT_EQ(mesh.n_vertices(), 12u);
    for (std::size_t s = 0; s < 3; ++s) {
        Vec3d centre(0, 0, 0);
        for (std::size_t k = 0; k < 4; ++k) centre += mesh.point(TriMeshd::VertexHandle(int(4 * s + k)));
        centre /= 4.0;
        EXPECT_NEAR((centre - Vec3d(3, -4, planes[s][2])).norm(), 0.0, 1e-9) << s;
    }
    EXPECT_EQ(slab.shadeMesh.baseColor, Vec4f(0.8f, 0.8f, 0.8f, 1.0f));
    EXPECT_FLOAT_EQ(slab.shadeMesh.depthOffset, 0.0f);

    OverlayBuild none;
    addSlabShades(none, Vec3d(0, 0, 0), n, {}, Vec3f(0, 0, 1));
    EXPECT_FALSE(none.shadeMesh.set);
    EXPECT_EQ(none.solidPlanes.size(), 1u);
}

TEST(ProjectionOverlays, PreviewCursorAndOutlines)
{
    struct Row
    {
        const char* name;
        bool rayValid;
        Vec3f origin, direction;
        Vec3f cursor;
    };
    const Row rows[] = {
        {"ray through the plane", true, Vec3f(1, 2, 10), Vec3f(0, 0, -1), Vec3f(1, 2, 0)},
        {"ray parallel to the plane", true, Vec3f(1, 2, 10), Vec3f(1, 0, 0), Vec3f(4, 4, 0)},
        {"no ray", false, Vec3f(1, 2, 10), Vec3f(0, 0, -1), Vec3f(4, 4, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OverlayBuild b;
        EXPECT_TRUE(addProjectionPreview(b, Vec3d(4, 4, 0), Vec3d(0, 0, 1), row.rayValid, row.origin, row.direction,
                                         {projection_overlays_square(2.0f), nullptr}));
        ASSERT_EQ(b.points.size(), 9u) << "four boundary and four projected markers, the cursor";
        EXPECT_EQ(b.points[0].color, overlayColor(8, 0.7f));
        EXPECT_EQ(b.points[1].color, overlayColor(9, 0.7f));
        EXPECT_EQ(b.points[1].position, Vec3f(0, 0, 0)) << "projected onto the plane";
        EXPECT_EQ(b.points.back().position, row.cursor);
        EXPECT_EQ(b.points.back().color, overlayColor(5, 0.8f));
        EXPECT_EQ(b.lines.size(), 16u);
        ASSERT_EQ(b.plainLines.size(), 4u);
        EXPECT_NEAR((b.plainLines[1].position - (row.cursor + Vec3f(0, 0, 0.35f))).norm(), 0.0f, 1e-6f);
        EXPECT_NEAR((b.plainLines[3].position - (row.cursor + Vec3f(0, 0, 0.5f))).norm(), 0.0f, 1e-6f);
        EXPECT_EQ(b.solidPlanes.size(), 1u);
    }

    // A plane without boundaries: quad, cursor and arrow only, and nothing drawn reported.
    OverlayBuild empty;
    EXPECT_FALSE(addProjectionPreview(empty, Vec3d(0, 0, 0), Vec3d(0, 0, 1), false, Vec3f(), Vec3f(), {}));
    EXPECT_EQ(empty.points.size(), 1u);
    EXPECT_TRUE(empty.lines.empty());

    OverlayBuild outline;
    addOutlinePolygon(outline, *projection_overlays_square(1.0f), overlayColor(5, 1.0f));
    EXPECT_EQ(outline.points.size(), 4u);
    EXPECT_FLOAT_EQ(outline.points[0].size, 12.0f);
    ASSERT_EQ(outline.lines.size(), 8u);
    EXPECT_FLOAT_EQ(outline.lines[0].size, 8.0f);
    EXPECT_EQ(outline.lines[7].position, Vec3f(0, 0, 1)) << "closed";
}

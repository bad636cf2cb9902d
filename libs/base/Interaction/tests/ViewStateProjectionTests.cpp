// View rays, screen-to-world, in-view tests against the view state, and the picked 3-D point
// of the colour-coded pick images with its failure cases.
#include "Interaction/MeshPickingObject.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SplatCloudPickingObject.h"
#include "Interaction/ViewStateProjection.h"
#include "Interaction/testing/PickImageFixture.h"
#include "PointCloud/PointData.h"
#include "Utils/ColorConversion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// With identity view and projection, world coordinates equal normalised device coordinates, so the
// expected values can be read off directly.
ViewState identityViewState()
{
    ViewState vs;
    setRenderCamera(vs, Matrix4x4(), Matrix4x4(), 2, 2, -1.0f, 1.0f, 0.0f, 0.0f, 0);
    return vs;
}

void expectNear(const Vec3f& a, const Vec3f& b, float tolerance, const char* what)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << what << " [" << k << "]";
}

// Camera at (0, 0, 5) looking down -z, 60 degrees vertical, 200 x 100, near 1, far 11.
ViewState frontCamera()
{
    return camera_view_state(Vec3d(0, 0, 5), Vec3d(0, 0, 0), Vec3d(0, 1, 0), 60.0, 200, 100, 1.0, 11.0);
}

}  // namespace

TEST(ViewStateProjection, IdentityCases)
{
    const ViewState vs = identityViewState();
    // The outputs start at values no correct result has here, so an output left unwritten is
    // noticed.
    Vec3f o(9, 9, 9), d(9, 9, 9);
    ASSERT_TRUE(screen_ray(vs, 0.5f, 0.5f, o, d));
    expectNear(o, Vec3f(0, 0, 0), 1e-7f, "origin");
    expectNear(d, Vec3f(0, 0, 1), 1e-7f, "direction");
    // Screen y runs downwards and device y upwards, so the top left (0, 0) becomes (-1, 1). The
    // last argument is the device depth and comes back unchanged as z.
    expectNear(screen_to_world(vs, 0.0f, 0.0f, 0.0f), Vec3f(-1, 1, 0), 1e-7f, "top left");
    expectNear(screen_to_world(vs, 1.0f, 1.0f, 1.0f), Vec3f(1, -1, 1), 1e-7f, "bottom right far");
    // x gives 2 * 0.25 - 1 = -0.5 and y gives 1 - 2 * 0.75 = -0.5. The equal results come from the
    // flipped y axis.
    const Vec2f ndc = viewport_to_ndc(0.25f, 0.75f);
    EXPECT_FLOAT_EQ(ndc[0], -0.5f);
    EXPECT_FLOAT_EQ(ndc[1], -0.5f);
}

TEST(ViewStateProjection, RayStartsBetweenNearAndFarNotAtTheEye)
{
    const ViewState vs = frontCamera();
    Vec3f o, d;
    ASSERT_TRUE(screen_ray(vs, 0.5f, 0.5f, o, d));
    expectNear(d, Vec3f(0, 0, -1), 1e-6f, "direction");
    // NDC depth 0 with near 1, far 11: eye distance 2nf / (n + f) = 22 / 12.
    EXPECT_NEAR(o[2], 5.0f - 22.0f / 12.0f, 1e-5f);
    EXPECT_NEAR(o[0], 0.0f, 1e-6f);
    // The eye and the camera axes.
    expectNear(vs.m_eyePosition, Vec3f(0, 0, 5), 1e-6f, "eye");
    expectNear(vs.m_viewDirection, Vec3f(0, 0, -1), 1e-6f, "view direction");
    // A point back onto its own depth.
    const Vec3f p(0.3f, -0.2f, 1.0f);
    Vec3f q;
    // Computes the device depth of p by hand from the column-major matrix: indices 2, 6, 10, 14
    // form the z row and 3, 7, 11, 15 the w row. p is 4 in front of the eye, so z = 1.2 * 4 - 2.2
    // = 2.6, w = 4 and the depth is 0.65.
    const float depth = [&] {
        const GLMatrix4f& m = vs.m_viewProjection;
        const float cz = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
        const float cw = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
        return cz / cw;
    }();
    // Moving a point along its view ray to the depth it already has must give the point back. This
    // checks the projection and its inverse against each other.
    ASSERT_TRUE(reproject_to_depth(vs, p, depth, q));
    expectNear(q, p, 1e-4f, "reprojected");
    ASSERT_TRUE(project_to_screen(vs, p, depth, q));
    expectNear(q, p, 1e-4f, "project_to_screen");
}

TEST(ViewStateProjection, InViewAndNearPlaneTable)
{
    const ViewState vs = frontCamera();
    struct Case
    {
        const char* name;
        Vec3f p;
        bool inView, beyondNear;
    };
    // With the eye at z = 5, the near plane is at z = 4 and the far plane at z = -6. The point
    // behind the eye has z = -5.8 and w = -3; their quotient 1.93 alone would look beyond the near
    // plane, so the sign of w matters. The side point is off screen because the half width at
    // distance 5 is only about 5.8.
    const Case cases[] = {
        {"centre", Vec3f(0, 0, 0), true, true},
        {"far side of the far plane", Vec3f(0, 0, 5.0f - 11.5f), false, true},
        {"just inside the far plane", Vec3f(0, 0, 5.0f - 10.9f), true, true},
        {"between eye and near plane", Vec3f(0, 0, 4.5f), false, false},
        {"on the eye plane (w = 0)", Vec3f(1, 0, 5), false, false},
        {"behind the eye", Vec3f(0, 0, 8), false, false},
        {"off to the side", Vec3f(50, 0, 0), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_in_view(vs, c.p), c.inView) << c.name;
        EXPECT_EQ(is_in_view_frustum(vs, c.p), c.inView) << c.name;
        EXPECT_EQ(is_beyond_near_plane(vs, c.p), c.beyondNear) << c.name;
    }
    Vec3f q(7, 7, 7);
    EXPECT_FALSE(reproject_to_depth(vs, Vec3f(1, 0, 5), 0.0f, q));  // on the eye plane
    // A failed call must leave the output as it was; callers can keep an earlier value in it.
    EXPECT_EQ(q, Vec3f(7, 7, 7));
}

TEST(ViewStateProjection, DegenerateProjectionGivesNoRay)
{
    // near = far: a singular projection must give no ray rather than NaNs.
    ViewState vs;
    // Starts as the identity. Clearing these four entries leaves the z and w rows all zero, so the
    // matrix has no inverse and w is 0 for every point.
    Matrix4x4 projection;
    projection(2, 2) = 0.0;
    projection(2, 3) = 0.0;
    projection(3, 2) = 0.0;
    projection(3, 3) = 0.0;
    setRenderCamera(vs, Matrix4x4(), projection, 10, 10, 1.0f, 1.0f, 60.0f, 60.0f, 0);
    Vec3f o(1, 2, 3), d(4, 5, 6);
    const bool ok = screen_ray(vs, 0.5f, 0.5f, o, d);
    // Two outcomes are allowed: a ray with finite components, or false with both outputs
    // untouched. A mixture, such as false with a changed origin, fails.
    if (ok) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::isfinite(o[k]));
            EXPECT_TRUE(std::isfinite(d[k]));
        }
    } else {
        EXPECT_EQ(o, Vec3f(1, 2, 3));
        EXPECT_EQ(d, Vec3f(4, 5, 6));
    }
    ViewState perspectiveEqual = camera_view_state(Vec3d(0, 0, 5), Vec3d(0, 0, 0), Vec3d(0, 1, 0), 60.0, 10, 10, 2.0, 2.0);
    // Only the origin is reset, since d may hold the ray of the first call; the failure branch
    // below therefore compares the origin alone.
    o = Vec3f(1, 2, 3);
    if (screen_ray(perspectiveEqual, 0.3f, 0.6f, o, d))
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(o[k]) && std::isfinite(d[k]));
    else
        EXPECT_EQ(o, Vec3f(1, 2, 3));
}

TEST(PickColors, BoundaryIds)
{
    struct Case
    {
        int id;
        Vec4uc rgba;
    };
    // The rows fit v = id + 1 with alpha = v % 255 + 1 and v / 255 in red, green and blue, lowest
    // byte first. Id 253 gives v = 254 and alpha 255; id 254 gives v = 255, so alpha restarts at 1
    // and red becomes 1. At 65279, v / 255 = 256 carries into green. Alpha is at least 1, which
    // tells an id from the cleared background.
    const Case cases[] = {{0, Vec4uc(0, 0, 0, 2)},   {253, Vec4uc(0, 0, 0, 255)}, {254, Vec4uc(1, 0, 0, 1)},
                          {255, Vec4uc(1, 0, 0, 2)}, {65024, Vec4uc(255, 0, 0, 1)}, {65279, Vec4uc(0, 1, 0, 1)}};
    for (const Case& c : cases) {
        EXPECT_EQ(id_to_pick_color(c.id), c.rgba) << c.id;
        EXPECT_EQ(pick_color_to_id(c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]), c.id) << c.id;
    }
    EXPECT_EQ(pick_color_to_id(0, 0, 0, 0), -1);  // cleared background
    EXPECT_EQ(pick_color_to_id(0, 0, 0, 1), -1);  // v = 0 is never written
}

TEST(ObjectPrimitiveColorPicking, PickedPointOnTheFacePlane)
{
    // A quad of two triangles in the plane z = 0 facing the camera at (0, 0, 5).
    TriMeshd mesh;
    auto a = mesh.add_vertex(Vec3d(-1, -1, 0));
    auto b = mesh.add_vertex(Vec3d(1, -1, 0));
    auto c = mesh.add_vertex(Vec3d(1, 1, 0));
    auto e = mesh.add_vertex(Vec3d(-1, 1, 0));
    // Both faces run counterclockwise as seen from the camera, so their normals point to +z. The
    // normals are updated after the faces are added because they are computed from them.
    mesh.add_face(a, b, c);
    mesh.add_face(a, c, e);
    mesh.request_face_normals();
    mesh.update_face_normals();
    const ViewState vs = frontCamera();
    PickImageFixture fixture(200, 100);
    // Every pixel names object 3 and face 1, whichever triangle really lies there. The faces share
    // one plane, so the expected point is the same.
    fixture.paint(0, 0, 200, 100, 3, 1);
    fixture.picking().add_object(std::make_shared<MeshPickingObject>(&mesh), 3);

    for (const Vec2f& cursor : {Vec2f(0.5f, 0.5f), Vec2f(0.45f, 0.4f), Vec2f(0.6f, 0.55f)}) {
        // pick() reads the ids at the cursor and keeps them; get_picked_point() works from those
        // stored ids, so it has to come second.
        fixture.picking().pick(cursor[0], cursor[1]);
        Vec3f p;
        ASSERT_TRUE(fixture.picking().get_picked_point(cursor[0], cursor[1], &vs, p));
        Vec3f o, d;
        ASSERT_TRUE(screen_ray(vs, cursor[0], cursor[1], o, d));
        // Solves o.z + t * d.z = 0 for the plane z = 0. In the middle of the view o.z is about
        // 3.167 and d.z is -1, so t is about 3.167 and the point is the origin.
        const float t = -o[2] / d[2];
        expectNear(p, o + d * t, 1e-5f, "on the plane under the cursor");
    }
    // Failures: no view state, an unregistered id, an index out of range, no id at all.
    Vec3f p(7, 7, 7);
    fixture.picking().pick(0.5f, 0.5f);
    EXPECT_FALSE(fixture.picking().get_picked_point(0.5f, 0.5f, nullptr, p));
    fixture.paint(0, 0, 10, 10, 4, 0);
    fixture.picking().pick(0.01f, 0.01f);
    EXPECT_FALSE(fixture.picking().get_picked_point(0.01f, 0.01f, &vs, p));
    // Object 3 is registered, but its mesh has only faces 0 and 1, so index 2 must be refused
    // rather than looked up.
    fixture.paint(0, 0, 10, 10, 3, 2);
    fixture.picking().pick(0.01f, 0.01f);
    EXPECT_FALSE(fixture.picking().get_picked_point(0.01f, 0.01f, &vs, p));
    // A pick outside the image discards the stored ids. The next call fails although its own
    // cursor position lies on a valid pixel.
    fixture.picking().pick(-1.0f, -1.0f);
    EXPECT_FALSE(fixture.picking().get_picked_point(0.5f, 0.5f, &vs, p));
    EXPECT_EQ(p, Vec3f(7, 7, 7));
    // Unsized images give -1.
    ObjectPrimitiveColorPicking unsized;
    unsized.pick(0.5f, 0.5f);
    EXPECT_EQ(unsized.object_id(), -1);
    EXPECT_EQ(unsized.primitive_id(), -1);
}

TEST(ObjectPrimitiveColorPicking, EdgeOnFacesFailAndCloudsWithoutNormalsFaceTheViewer)
{
    const ViewState vs = frontCamera();
    PointData cloud;
    cloud.request_points();
    cloud.resize(1);
    (*cloud.points())[0] = Vec3f(0.2f, 0.1f, 1.0f);
    PickImageFixture fixture(200, 100);
    fixture.paint(0, 0, 200, 100, 0, 0);
    fixture.picking().add_object(std::make_shared<SplatCloudPickingObject>(&cloud), 0);
    const float x = 0.55f, y = 0.45f;
    // This one pick serves the whole test: the later calls reuse its ids while the cloud's normals
    // change.
    fixture.picking().pick(x, y);
    Vec3f p;
    // Without normals: the plane through the splat centre facing the viewer (z = 1 here).
    ASSERT_TRUE(fixture.picking().get_picked_point(x, y, &vs, p));
    EXPECT_NEAR(p[2], 1.0f, 1e-5f);

    // Normals seen edge-on (|n . d| <= 1e-4) give no point although an id was picked; a
    // normal just beyond the limit still does.
    cloud.request_normals();
    Vec3f o, d;
    ASSERT_TRUE(screen_ray(vs, x, y, o, d));
    // The cross product is perpendicular to the ray, so side . d = 0. For a ray direction of
    // length 1, the normal side + d * tilt then has n . d = tilt, and the tilt sets the tested
    // quantity directly.
    Vec3f side = d % Vec3f(0, 1, 0);
    side.normalize();
    struct Case
    {
        float tilt;
        bool hit;
    };
    // 0.5e-4 lies below the limit of 1e-4 and 1e-3 above it, so the pair brackets the limit
    // without depending on rounding right at it.
    for (const Case& c : {Case{0.0f, false}, Case{0.5e-4f, false}, Case{1e-3f, true}, Case{1.0f, true}}) {
        Vec3f n = side + d * c.tilt;
        (*cloud.normals())[0] = n;
        // The stored id is still there in the rows that fail, so the missing point is due to the
        // angle and not to an empty pick.
        EXPECT_EQ(fixture.picking().object_id(), 0);
        EXPECT_EQ(fixture.picking().get_picked_point(x, y, &vs, p), c.hit) << c.tilt;
    }
}

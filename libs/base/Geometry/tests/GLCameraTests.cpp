/*
 * Checks the camera's projection and view matrices against values worked out by hand, together
 * with the helpers that derive clipping planes and frustum sizes. Viewport, field of view and
 * clipping planes feed the projection matrix, while the pose, stereo mode and current eye feed the
 * view matrix. Projection mode 0 is orthographic, 1 perspective and 2 a matrix set by the caller,
 * and some setters switch the mode themselves. Matrices are read both as (row, column) and as a
 * flat array whose values 12 to 14 hold the translation.
 */
#include "Geometry/GLCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Xol;

namespace {
void expect_matrix_near(const Matrix4x4& a, const Matrix4x4& b, double tol) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "value " << i;
}
}  // namespace

TEST(GLCamera, Defaults) {
    GLCamera cam;
    EXPECT_EQ(cam.viewport_size(), Vec2i(1, 1));
    EXPECT_EQ(cam.projection_mode(), 1);
    EXPECT_EQ(cam.stereo_mode(), 0);
    EXPECT_EQ(cam.fov(), 80.0f);
    EXPECT_EQ(cam.aspect(), 1.3333333f);
    EXPECT_EQ(cam.near_plane(), 0.001f);
    EXPECT_EQ(cam.far_plane(), 1000.0f);
    EXPECT_EQ(cam.eye_separation(), 0.064f);
    EXPECT_EQ(cam.view_matrix(), Matrix4x4());
    EXPECT_EQ(cam.position(), Vec3d(0, 0, 0));
    EXPECT_EQ(cam.m_userParameter, 500.0f);
}

TEST(GLCamera, VerticalFov) {
    GLCamera cam;
    // A square viewport makes the aspect 1, so the vertical angle equals the horizontal one that
    // fov() stores.
    cam.set_viewport(100, 100);
    EXPECT_NEAR(cam.vertical_fov(), 80.0f, 1e-4);
    cam.set_fov(90.0f);
    // With aspect 2 the half angle shrinks from tan 45 = 1 to tan = 0.5, and it is the tangent
    // that is halved, not the angle.
    cam.set_viewport(200, 100);
    EXPECT_NEAR(cam.vertical_fov(), 2.0 * std::atan(0.5) * 180.0 / M_PI, 1e-4);  // about 53.13

    GLCamera c2;
    // Starts in orthographic mode so that the last check shows set_vertical_fov switching the
    // camera back to perspective.
    c2.set_projection_mode(0);
    c2.set_viewport(50, 50);
    EXPECT_NEAR(c2.set_vertical_fov(60.0f), 60.0f, 1e-4);
    EXPECT_NEAR(c2.fov(), 60.0f, 1e-4);
    EXPECT_EQ(c2.projection_mode(), 1);
}

TEST(GLCamera, ViewportSetsAspectAndOrthoWidth) {
    GLCamera cam;
    // The height 3 is kept and the width 1 is replaced by height times aspect: 3 * 800 / 600 = 4.
    cam.set_ortho_size(Vec2d(1, 3));
    cam.set_viewport(800, 600);
    EXPECT_EQ(cam.aspect(), static_cast<float>(800.0 / 600.0));
    EXPECT_DOUBLE_EQ(cam.ortho_size()[0], 4.0);
    EXPECT_EQ(cam.viewport_size(), Vec2i(800, 600));

    // A collapsed viewer keeps a usable projection.
    for (Vec2i vp : {Vec2i(800, 0), Vec2i(0, 600), Vec2i(0, 0)}) {
        // The empty size is stored as given, but the aspect stays at the last usable 4:3. Dividing
        // by a zero height would otherwise carry infinity or NaN into the matrix.
        cam.set_viewport(vp[0], vp[1]);
        EXPECT_EQ(cam.viewport_size(), vp);
        EXPECT_EQ(cam.aspect(), static_cast<float>(800.0 / 600.0));
        for (int mode : {0, 1}) {
            cam.set_projection_mode(mode);
            const Matrix4x4 p = cam.projection_matrix();
            for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(p[i]));
        }
    }
}

TEST(GLCamera, NearFarIgnoreNonFinite) {
    GLCamera cam;
    cam.set_near(0.5f);
    cam.set_far(50.0f);
    // Each non-finite value is dropped and the previous plane distance stays in force.
    cam.set_near(std::numeric_limits<float>::infinity());
    cam.set_near(std::numeric_limits<float>::quiet_NaN());
    cam.set_far(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(cam.near_plane(), 0.5f);
    EXPECT_EQ(cam.far_plane(), 50.0f);
    EXPECT_EQ(cam.projection_mode(), 1);
}

TEST(GLCamera, PerspectiveProjection) {
    GLCamera cam;
    cam.set_viewport(400, 200);
    cam.set_fov(90.0f);
    cam.set_near(1.0f);
    cam.set_far(11.0f);
    const Matrix4x4 p = cam.projection_matrix();
    // Horizontal fov 90: a point on the right edge of the near plane maps to x = 1.
    const double vt = std::tan(cam.vertical_fov() * M_PI / 360.0);
    // The aspect is 2 and vt is 0.5, so the x scale is 1 / (2 * 0.5) = 1 and the y scale is 2.
    EXPECT_NEAR(p(0, 0), 1.0 / (2.0 * vt), 1e-6);
    EXPECT_NEAR(p(1, 1), 1.0 / vt, 1e-12);
    EXPECT_EQ(p(0, 2), 0.0);
    // This entry makes w = -z, so points in front of the camera, at negative z, get a positive w.
    EXPECT_EQ(p(3, 2), -1.0);
    EXPECT_EQ(p(3, 3), 0.0);
    // Depth terms for near 1 and far 11: -(11 + 1) / (11 - 1) = -1.2 and -2 * 11 * 1 / 10 = -2.2.
    // At z = -11 this gives (13.2 - 2.2) / 11 = 1.
    EXPECT_NEAR(p(2, 2), -12.0 / 10.0, 1e-12);
    EXPECT_NEAR(p(2, 3), -22.0 / 10.0, 1e-12);
    EXPECT_NEAR(p.transform_point(Vec3d(1, 0, -1))[0], 1.0, 1e-6);
    EXPECT_NEAR(p.transform_point(Vec3d(0, 0, -1))[2], -1.0, 1e-12);
    EXPECT_NEAR(p.transform_point(Vec3d(0, 0, -11))[2], 1.0, 1e-12);
}

TEST(GLCamera, OrthographicExplicitAndOtherModes) {
    GLCamera cam;
    cam.set_ortho_size(Vec2d(4, 2));
    // An orthographic volume may begin behind the camera, so a negative near plane is accepted.
    cam.set_near(-5.0f);
    cam.set_far(5.0f);
    cam.set_projection_mode(0);
    Matrix4x4 expected;
    // The scales are 2 / 4, 2 / 2 and -2 / (5 - -5); the depth offset is 0 because near and far
    // are symmetric.
    expected(0, 0) = 0.5;
    expected(1, 1) = 1.0;
    expected(2, 2) = -0.2;
    expected(2, 3) = 0.0;
    expect_matrix_near(cam.projection_matrix(), expected, 1e-12);

    Matrix4x4 m;
    m.rotate(10, Vec3d(1, 0, 0));
    cam.set_projection_matrix(m);
    EXPECT_EQ(cam.projection_mode(), 2);
    EXPECT_EQ(cam.projection_matrix(), m);

    // A mode that the camera does not know yields the identity, not the matrix set before.
    cam.set_projection_mode(7);
    EXPECT_EQ(cam.projection_matrix(), Matrix4x4());
}

TEST(GLCamera, SetPoseRoundTrip) {
    Matrix4x4 v;
    v.rotate(90.0, Vec3d(0, 0, 1));
    // Multiplying from the left applies the translation after the rotation, so v maps p to R p +
    // (1, 2, 3).
    v.multiply_left(Matrix4x4::translation(Vec3d(1, 2, 3)));
    GLCamera cam;
    ASSERT_TRUE(cam.set_pose(v));
    expect_matrix_near(cam.view_matrix(), v, 1e-12);
    // The position is the inverse image of the origin.
    const Vec3d pos = cam.position();
    const Vec3d o = v.transform_point(pos);
    EXPECT_NEAR(o.norm(), 0.0, 1e-12);
    // matrix() holds the rotation alone; the translation is kept separately as the position.
    EXPECT_EQ(cam.matrix()[12], 0.0);
    EXPECT_EQ(cam.matrix()[14], 0.0);

    Matrix4x4 singular = v;
    // A zero column makes the matrix impossible to invert. set_pose then reports false but still
    // changes the camera: its position becomes the raw translation values.
    for (int r = 0; r < 4; ++r) singular(r, 1) = 0.0;
    EXPECT_FALSE(cam.set_pose(singular));
    EXPECT_EQ(cam.position(), Vec3d(singular[12], singular[13], singular[14]));
}

TEST(GLCamera, WorldToObjectMatrix) {
    MoveableObject o;
    Matrix4x4 r;
    r.rotate(30, Vec3d(0, 1, 1));
    o.set_matrix(r);
    o.set_position(Vec3d(3, -1, 2));
    const Matrix4x4 w = o.world_to_object_matrix();
    EXPECT_NEAR(w.transform_point(o.position()).norm(), 0.0, 1e-12);
    // The rotation is passed through unchanged, neither inverted nor transposed; just the
    // translation column is derived, so that the object's position lands on the origin.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 4; ++row) EXPECT_EQ(w(row, c), r(row, c));
}

TEST(GLCamera, StereoEyesDifferByEyeSeparation) {
    GLCamera cam;
    Matrix4x4 v;
    v.rotate(40, Vec3d(1, 2, 0));
    v.multiply_left(Matrix4x4::translation(Vec3d(0.5, 2, -3)));
    cam.set_pose(v);
    cam.set_stereo_mode(1);
    cam.set_eye(0);
    const Matrix4x4 left = cam.view_matrix();
    cam.set_eye(1);
    const Matrix4x4 right = cam.view_matrix();
    // Switching the eye leaves the rotation exactly alone and moves the translation, so both eyes
    // look in parallel directions.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(left[i], right[i]);
    // The camera sees the left eye's scene shifted by the separation along its x axis.
    EXPECT_NEAR(left[12] - right[12], 0.064, 1e-7);
    EXPECT_NEAR(left[13] - right[13], 0.0, 1e-12);
    EXPECT_NEAR(left[14] - right[14], 0.0, 1e-12);
    // The two eyes straddle the mono camera.
    cam.set_stereo_mode(0);
    // Each eye is shifted by half of 0.064, that is 0.032, to opposite sides, so their mean is the
    // mono view.
    EXPECT_NEAR(cam.view_matrix()[12], (left[12] + right[12]) / 2, 1e-12);
}

TEST(GLCamera, ExtentHelpers) {
    EXPECT_EQ(near_plane_for_extent(0, 2.0f), -20.0f);
    EXPECT_EQ(near_plane_for_extent(1, 100.0f), 0.05f);
    // The perspective near plane is not proportional to the extent: 100 gives 0.05, but 10 gives
    // 0.01 and not 0.005.
    EXPECT_EQ(near_plane_for_extent(1, 10.0f), 0.01f);
    EXPECT_EQ(far_plane_for_extent(3.0f), 30.0f);
    // The angle here is the vertical one: height 2 * 10 * tan 45 = 20, then width 20 * 2 = 40.
    const Vec2d fs = frustum_size(10, 90, 2);
    EXPECT_NEAR(fs[0], 40.0, 1e-12);
    EXPECT_NEAR(fs[1], 20.0, 1e-12);
}

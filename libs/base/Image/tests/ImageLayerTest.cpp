// Calibrated pinhole layers: projection, frustum, the OpenGL camera conversions, depth files
// and the rotation quaternion.
#include "Image/DepthData.h"
#include "Image/ImageDataBase.h"
#include "Image/PanoramaImage.h"
#include "Utils/tests/LogLines.h"
#include "Utils/tests/StreamCapture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace Xol;

namespace {

// Row-major K with focal length 500. The principal point (319.5, 239.5) is the middle of a 640 x
// 480 image whose pixel centres lie on integers: (640 - 1) / 2 = 319.5.
const PinholeIntrinsics kCamera = {500, 0, 319.5, 0, 500, 239.5, 0, 0, 1};
// Row-major 3 x 4 matrix [R | t], so the translation sits in entries 3, 7 and 11.
const PinholePose kIdentityPose = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// [R | t] of a rotation by `degrees` about `axis` followed by a translation.
PinholePose rigid_pose(double degrees, const Vec3d& axis, const Vec3d& t)
{
    // The matrix starts as the identity, so after rotate() it holds the rotation alone. The pose
    // maps world to camera as R x + t, which puts the camera centre at -R^T t and not at t.
    Matrix4x4 m;
    m.rotate(degrees, axis);
    PinholePose pose;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            pose[4 * r + c] = m(r, c);
        pose[4 * r + 3] = t[r];
    }
    return pose;
}

// The OpenGL frustum matrix of the bounds at distance `near`.
Matrix4x4 gl_frustum(double l, double r, double b, double t, double near, double far)
{
    // A new matrix is the identity, so all 16 entries are cleared first; otherwise the 1 at (3, 3)
    // would remain and spoil the perspective divide.
    Matrix4x4 g;
    for (int i = 0; i < 16; ++i)
        g[i] = 0.0;
    g(0, 0) = 2 * near / (r - l);
    g(0, 2) = (r + l) / (r - l);
    g(1, 1) = 2 * near / (t - b);
    g(1, 2) = (t + b) / (t - b);
    g(2, 2) = -(far + near) / (far - near);
    g(2, 3) = -2 * far * near / (far - near);
    g(3, 2) = -1;
    return g;
}

// A tolerance of 0 asks for exact equality, which the test of refused cameras uses.
void expect_vec(const Vec3d& a, const Vec3d& b, double tolerance, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " " << i;
}

}  // namespace

// The frustum bounds are measured from pixel edges, half a pixel outside the centres, with the
// focal length as near distance: left = -(319.5 + 0.5) = -320, right = width - 320, top = 239.5 +
// 0.5 = 240, bottom = 240 - height.
TEST(ImageDataBase, ProjectionTable)
{
    struct Case
    {
        const char* what;
        PinholePose pose;
        int width, height;
        Vec3d center, axis;
        double near, left, right, top, bottom;
    };
    // A quarter turn about y has the rows (0, 0, 1), (0, 1, 0), (-1, 0, 0). The axis is the third
    // row, and R^T (1, 2, 3) = (-3, 2, 1) gives the centre (3, -2, -1).
    const PinholePose turned = rigid_pose(90, Vec3d(0, 1, 0), Vec3d(1, 2, 3));
    const Case cases[] = {
        {"centred 640 x 480", kIdentityPose, 640, 480, Vec3d(0, 0, 0), Vec3d(0, 0, 1), 500, -320, 320, 240, -240},
        // A larger image with the same K: the principal point is off centre.
        {"off centre 800 x 600", kIdentityPose, 800, 600, Vec3d(0, 0, 0), Vec3d(0, 0, 1), 500, -320, 480, 240, -360},
        // Centre -R^T t, axis R^T (0, 0, 1).
        {"turned and moved", turned, 640, 480, Vec3d(3, -2, -1), Vec3d(-1, 0, 0), 500, -320, 320, 240, -240},
    };
    for (const Case& c : cases) {
        ImageDataBase image;
        ASSERT_TRUE(image.set_projection(kCamera, c.pose, c.width, c.height)) << c.what;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        expect_vec(image.center, c.center, 1e-12, std::string(c.what) + " centre");
        // The stored centre and the one returned by camera_center() are checked separately so that
        // the two cannot drift apart.
        expect_vec(image.camera_center(), c.center, 1e-12, std::string(c.what) + " camera_center");
        expect_vec(image.optical_axis, c.axis, 1e-12, std::string(c.what) + " axis");
        EXPECT_NEAR(image.frustum_near, c.near, 1e-9) << c.what;
        EXPECT_NEAR(image.frustum_left, c.left, 1e-9) << c.what;
        EXPECT_NEAR(image.frustum_right, c.right, 1e-9) << c.what;
        EXPECT_NEAR(image.frustum_top, c.top, 1e-9) << c.what;
        EXPECT_NEAR(image.frustum_bottom, c.bottom, 1e-9) << c.what;
        // M^-1 M = I.
        const std::array<double, 9> recomputed = image.projection_inverse_m();
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                // The inverse is packed 3 x 3 with stride 3, while M is the left block of the 3 x
                // 4 projection matrix and is read with stride 4.
                double sum = 0;
                for (int k = 0; k < 3; ++k)
                    sum += image.inverse_m[3 * r + k] * image.projection_matrix[4 * k + col];
                EXPECT_NEAR(sum, r == col ? 1.0 : 0.0, 1e-12) << c.what;
                // The inverse computed on demand must also match the member filled by
                // set_projection().
                EXPECT_NEAR(recomputed[3 * r + col], image.inverse_m[3 * r + col], 1e-15) << c.what;
            }
        // The camera-to-world matrix takes the camera origin to the centre.
        expect_vec(image.camera_to_world.transform_affine(Vec3d(0, 0, 0)), c.center, 1e-12, std::string(c.what) + " c2w");
        // A world point projects where its viewing ray came from.
        const Vec3d point = image.center + 7.0 * image.viewing_direction(100.25, 50.5);
        // The factor 7 on the viewing direction is arbitrary: points along one ray share a pixel,
        // so projecting must return (100.25, 50.5), which also covers fractional positions.
        double x = 0, y = 0;
        project_point(image.projection_matrix, point, x, y);
        EXPECT_NEAR(x, 100.25, 1e-9) << c.what;
        EXPECT_NEAR(y, 50.5, 1e-9) << c.what;
    }
    // With the identity pose M^-1 is K^-1.
    ImageDataBase image;
    ASSERT_TRUE(image.set_projection(kCamera, kIdentityPose, 640, 480));
    // Inverting K turns the focal length into 1 / 500 and the principal point into -319.5 / 500
    // and -239.5 / 500.
    const std::array<double, 9> k_inverse = {1 / 500.0, 0, -319.5 / 500, 0, 1 / 500.0, -239.5 / 500, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(image.inverse_m[i], k_inverse[i], 1e-15) << i;
}

// Each case changes one entry of a good K. The two skew cases bracket the tolerance: 1e-15 passes
// as rounding noise and 1e-13 does not.
TEST(ImageDataBase, SkewedOrSingularCamerasAreRefused)
{
    struct Case
    {
        const char* what;
        int index;  // entry of K that is changed
        double value;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"skew 1e-15", 1, 1e-15, true, ""},
        {"skew 1e-13", 1, 1e-13, false, "using strange projection matrix: "},
        {"third row", 6, 0.5, false, "using strange projection matrix: "},
        {"k22", 8, 2.0, false, "using strange projection matrix: "},
        {"zero focal length", 0, 0.0, false, "singular projection matrix: "},
    };
    for (const Case& c : cases) {
        ImageDataBase image;
        // A valid camera is set first, so that a refused call has a state it could damage.
        ASSERT_TRUE(image.set_projection(kCamera, kIdentityPose, 640, 480));
        PinholeIntrinsics k = kCamera;
        k[c.index] = c.value;
        // The collector must exist before the call below, whose warnings it gathers.
        LogLines warnings(-1);
        // Pose and size differ from the first call as well, so a partial update before the refusal
        // would show in the checks at the end of the loop.
        EXPECT_EQ(image.set_projection(k, rigid_pose(30, Vec3d(1, 0, 0), Vec3d(1, 1, 1)), 32, 16), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_TRUE(warnings.lines.empty()) << c.what;
            EXPECT_EQ(image.width, 32);
            continue;
        }
        // One warning line: the reason and the three rows of K.
        ASSERT_EQ(warnings.lines.size(), 1u) << c.what;
        const std::string& err = warnings.lines[0];
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the line holds the numbers.
        EXPECT_EQ(err.rfind(std::string("ImageDataBase::set_projection: ") + c.message, 0), 0u) << err;
        // Two commas separate the three rows.
        EXPECT_EQ(std::count(err.begin(), err.end(), ','), 2) << err;
        // Nothing changed.
        EXPECT_EQ(image.width, 640) << c.what;
        EXPECT_EQ(image.intrinsics, kCamera) << c.what;
        // The centre would have moved with the rotated and shifted pose, so exactly zero proves
        // that the old pose is still in effect.
        expect_vec(image.center, Vec3d(0, 0, 0), 0.0, c.what);
        EXPECT_EQ(image.frustum_near, 500.0) << c.what;
    }
}

// The conversions have to account for two differences between the conventions: the half-pixel
// offset of the image centre and the opposite directions of y and z.
TEST(ImageDataBase, OpenGlConversions)
{
    // The side projection of a 32 x 32 tile without margin.
    PanoramaImage pano;
    pano.set_tile_size(32, 0);
    const PinholeIntrinsics side = intrinsics_from_gl_projection(pano.get_projection(1, 1000), 32, 32);
    // The side view spans 90 degrees, so the focal length is half the tile, 16, and the principal
    // point is (32 - 1) / 2 = 15.5.
    const PinholeIntrinsics expected_side = {16, 0, 15.5, 0, 16, 15.5, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(side[i], expected_side[i], 1e-9) << i;

    // An off-centre K survives the way through its frustum and back.
    const PinholeIntrinsics k = {420, 0, 300.25, 0, 410, 170.75, 0, 0, 1};
    ImageDataBase image;
    ASSERT_TRUE(image.set_projection(k, kIdentityPose, 640, 360));
    // The far distance of 1e4 is arbitrary, since it enters only the depth row of the frustum
    // matrix and not the rows that K comes from.
    const PinholeIntrinsics back = intrinsics_from_gl_projection(
        gl_frustum(image.frustum_left, image.frustum_right, image.frustum_bottom, image.frustum_top, image.frustum_near, 1e4),
        640, 360);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(back[i], k[i], 1e-9) << i;

    // Identity view: the pinhole camera looks the other way with y down.
    const PinholePose flipped = pose_from_gl_view(Matrix4x4());
    // Both y and z are negated, which keeps the determinant at +1, so the result is still a
    // rotation and not a mirror image.
    const PinholePose expected_flip = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(flipped[i], expected_flip[i], 1e-15) << i;
    // A rigid view: its upper 3 x 4 block with the second and third rows negated.
    Matrix4x4 view;
    view.rotate(40, Vec3d(1, 2, 3));
    // The translation is negated along with the rotation: (1.5, -2, 0.25) must become (1.5, 2,
    // -0.25).
    view(0, 3) = 1.5;
    view(1, 3) = -2;
    view(2, 3) = 0.25;
    const PinholePose pose = pose_from_gl_view(view);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pose[4 * r + c], (r == 0 ? 1 : -1) * view(r, c), 1e-12) << r << " " << c;

    // w = 0: the undivided position.
    double x = 0, y = 0;
    // The third row is all zero, so w is 0 for every point. The result is then x and y as they
    // stand, without a division.
    const ProjectionMatrix p = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    project_point(p, Vec3d(3, 4, 5), x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}

// The file starts with two 4-byte sizes, followed by one 4-byte float per pixel. The rows are
// turned over on saving and turned back on loading.
TEST(DepthData, FileRoundTripRowsFromTheBottom)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PanoramaImage pano;
    pano.set_tile_size(32, 0);
    PinholeIntrinsics k;
    PinholePose pose;
    pano.side_camera_world(2, k, pose, 1, 1000);
    DepthData depth;
    ASSERT_TRUE(depth.set_projection(k, pose, 32, 32));
    depth.depth_image.resize(32, 32);
    // Each pixel gets its own value, so swapped rows or columns cannot go unnoticed. The values
    // are exact in a float, which allows the comparisons with == below.
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
            depth.depth_image.set_intensity(c, r, c + 100.0f * r + 0.5f);
    const QString path = dir.path() + "/D_side.buf";
    ASSERT_TRUE(depth.save(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 8 + 32 * 32 * 4);
    // The sizes are stored with the most significant byte first. The floats after them are copied
    // without any swapping.
    const unsigned char header[8] = {0, 0, 0, 32, 0, 0, 0, 32};
    EXPECT_EQ(std::memcmp(bytes.constData(), header, 8), 0);
    float first = 0;
    std::memcpy(&first, bytes.constData() + 8, 4);
    // Row 31, column 0 holds 100 * 31 + 0.5 = 3100.5, whereas the top row would give 0.5.
    EXPECT_EQ(first, 100.0f * 31 + 0.5f);  // the bottom row comes first

    DepthData loaded;
    // The size has to be set before load(), which checks the file against it.
    ASSERT_TRUE(loaded.set_projection(k, pose, 32, 32));
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.depth_image.width(), 32);
    EXPECT_EQ(loaded.depth_image.data(), depth.depth_image.data());

    // A layer of another size: the count does not match.
    DepthData larger;
    // This layer expects 64 * 64 = 4096 values, but the file holds 1024.
    ASSERT_TRUE(larger.set_projection(intrinsics_from_gl_projection(pano.get_projection(1, 1000), 64, 64), pose, 64, 64));
    // The odd 2 x 2 size shows afterwards that the failed load did not resize or replace the
    // image.
    larger.depth_image.resize(2, 2);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(larger.load(path));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "Buffer size mismatch. Did you forget to call set_projection? 64 x 64 vs 1024\n");
    EXPECT_EQ(larger.depth_image.width(), 2);

    // Missing, empty and truncated files.
    const QString empty = dir.path() + "/empty.buf", truncated = dir.path() + "/short.buf";
    // The temporary object opens the file and closes it again at the end of the statement, which
    // leaves a file of zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile out(truncated);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Only the last float is cut off, so the header still announces the full 32 x 32.
        out.write(bytes.left(bytes.size() - 4));
    }
    for (const QString& bad : {dir.path() + "/missing.buf", empty, truncated}) {
        DepthData target;
        ASSERT_TRUE(target.set_projection(k, pose, 32, 32));
        EXPECT_FALSE(target.load(bad)) << bad.toStdString();
        // A new layer has no depth image yet, and a failed load must leave it that way.
        EXPECT_EQ(target.depth_image.width(), 0);
    }

    // A depth image of another size than the projection is not written.
    DepthData wrong;
    ASSERT_TRUE(wrong.set_projection(k, pose, 32, 32));
    // 16 * 16 = 256 values stand against the 1024 of the projection, the two counts quoted in the
    // message.
    wrong.depth_image.resize(16, 16);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wrong.save(dir.path() + "/wrong.buf"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "write_buffer: size mismatch: 32 x 32 = 1024 vs 256\n");
    // A refused save must not leave a file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(dir.path() + "/wrong.buf"));
}

// The quaternion is (cos(a / 2), sin(a / 2) * axis). At 180 degrees w is 0 and cannot serve as a
// divisor, which is why the largest diagonal entry selects the branch when the trace is not
// positive.
TEST(RotationToQuaternion, AllFourBranches)
{
    struct Case
    {
        const char* what;
        double degrees;
        Vec3d axis;
        Vec4d expected;  // (w, x, y, z); empty (all 0) when only the round trip is checked
    };
    // Cosine and sine of 45 degrees, the half angle of the 90 degree case.
    const double h = std::sqrt(0.5);
    // The trace is 1 + 2 cos(a). At 170 degrees that is about -0.97, so the last three cases reach
    // the diagonal branches with all four components different from zero.
    const Case cases[] = {
        {"identity (positive trace)", 0, Vec3d(0, 0, 1), Vec4d(1, 0, 0, 0)},
        {"90 about z (positive trace)", 90, Vec3d(0, 0, 1), Vec4d(h, 0, 0, h)},
        {"180 about x (m00 largest)", 180, Vec3d(1, 0, 0), Vec4d(0, 1, 0, 0)},
        {"180 about y (m11 largest)", 180, Vec3d(0, 1, 0), Vec4d(0, 0, 1, 0)},
        {"180 about z (m22 largest)", 180, Vec3d(0, 0, 1), Vec4d(0, 0, 0, 1)},
        {"170 mostly about x", 170, Vec3d(1, 0.2, -0.1), Vec4d(0, 0, 0, 0)},
        {"170 mostly about y", 170, Vec3d(0.1, -1, 0.3), Vec4d(0, 0, 0, 0)},
        {"170 mostly about z", 170, Vec3d(-0.2, 0.1, 1), Vec4d(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        Matrix4x4 m;
        m.rotate(c.degrees, c.axis);
        const Vec4d q = rotation_to_quaternion(m);
        // The axes of the 170 degree cases are not of unit length, yet the quaternion must be.
        EXPECT_NEAR(q.norm(), 1.0, 1e-12) << c.what;
        // A real rotation has a quaternion of norm 1, so the all-zero entry can serve as the mark
        // for no expected value.
        if (c.expected.norm() > 0)
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(q[i], c.expected[i], 1e-12) << c.what << " " << i;
        // The rotation of the quaternion is the matrix.
        Pose pose;
        // Going back through the matrix also avoids the question of sign, as q and -q describe the
        // same rotation. Only the 3 x 3 block is compared, so the position of the pose does not
        // matter.
        pose.rotation = q;
        const Matrix4x4 back = pose.to_matrix();
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(back(r, col), m(r, col), 1e-12) << c.what << " " << r << col;
    }
}

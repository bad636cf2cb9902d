/*
 * Tests a coordinate frame made of an origin and three axes, with a scene translation and an
 * extent kept beside it: its defaults, its JSON form, its inverse, and the choice of plane axes by
 * orient_plane_normal. Several of these calls print to std::cout, so the tests hold a
 * StreamCapture around them and in places compare the text.
 */
#include "PointCloud/ReferenceFrame.h"

#include "ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace Xol;
using Xol::ToolsTest::StreamCapture;

namespace {

QJsonArray arr(double a, double b, double c)
{
    return QJsonArray{a, b, c};
}

void expect_frame_vec(const Vec3d& a, const Vec3d& b, double tol = 1e-12)
{
    EXPECT_NEAR((a - b).norm(), 0.0, tol) << a << " vs " << b;
}

}  // namespace

TEST(ReferenceFrame, DefaultsAndIsTransformed)
{
    ReferenceFrame f;
    EXPECT_EQ(f.extent(), 200.0);
    EXPECT_FALSE(f.is_transformed());
    expect_frame_vec(f.axis(0), Vec3d(1, 0, 0));
    expect_frame_vec(f.origin(), Vec3d(0, 0, 0));
    StreamCapture out(std::cout);
    // An origin offset of 1e-9 still counts as the identity and 1e-7 does not, so the tolerance
    // lies between the two.
    f.set_from_axes(Vec3d(0, 0, 1e-9), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1));
    EXPECT_FALSE(f.is_transformed());
    f.set_from_axes(Vec3d(0, 0, 1e-7), Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1));
    EXPECT_TRUE(f.is_transformed());
}

TEST(ReferenceFrame, JsonRoundTripAndRefusals)
{
    ReferenceFrame f;
    QJsonObject o;
    f.to_json(o);
    EXPECT_EQ(o.value("origin").toArray(), arr(0, 0, 0));
    EXPECT_EQ(o.value("xaxis").toArray(), arr(1, 0, 0));
    EXPECT_EQ(o.value("yaxis").toArray(), arr(0, 1, 0));
    EXPECT_EQ(o.value("zaxis").toArray(), arr(0, 0, 1));
    EXPECT_EQ(o.value("SceneTranslation").toArray(), arr(0, 0, 0));
    EXPECT_FALSE(o.contains("extent"));
    {
        StreamCapture out(std::cout);
        ReferenceFrame back;
        ASSERT_TRUE(back.from_json(o));
        EXPECT_EQ(out.text(), "xy: 0\nxz: 0\nyz: 0\n");
    }

    ReferenceFrame g;
    StreamCapture out(std::cout);
    g.set_from_axes(Vec3d(1, 2, 3), Vec3d(0, 1, 0), Vec3d(-1, 0, 0), Vec3d(0, 0, 1));
    g.set_scene_translation(Vec3d(5, 6, 7));
    const Matrix4x4 before = g.transform();

    QJsonObject missing = o;
    missing.remove("zaxis");
    QJsonObject short_axis = o;
    short_axis["xaxis"] = QJsonArray{1, 0};
    // g holds values other than the defaults, so a refusal that had already written some of its
    // fields would show here.
    for (const QJsonObject& bad : {missing, short_axis}) {
        EXPECT_FALSE(g.from_json(bad));
        EXPECT_EQ(g.transform(), before);
        expect_frame_vec(g.scene_translation(), Vec3d(5, 6, 7));
    }

    QJsonObject no_translation = o;
    no_translation.remove("SceneTranslation");
    no_translation["origin"] = arr(4, 5, 6);
    // The scene translation is optional: without it the frame is still read, and the former (5, 6,
    // 7) stays.
    ASSERT_TRUE(g.from_json(no_translation));
    expect_frame_vec(g.origin(), Vec3d(4, 5, 6));
    expect_frame_vec(g.axis(0), Vec3d(1, 0, 0));
    expect_frame_vec(g.scene_translation(), Vec3d(5, 6, 7));

    g.reset_axes();
    expect_frame_vec(g.scene_translation(), Vec3d(5, 6, 7));
    g.set_extent(50.0);
    g.reset();
    expect_frame_vec(g.scene_translation(), Vec3d(0, 0, 0));
    EXPECT_EQ(g.extent(), 50.0);
}

TEST(ReferenceFrame, InverseOfSingularFrameIsTheFrame)
{
    ReferenceFrame f;
    StreamCapture out(std::cout);
    f.set_from_axes(Vec3d(1, 0, 0), Vec3d(2, 0, 0), Vec3d(0, 2, 0), Vec3d(0, 0, 2));
    const Matrix4x4 inv = f.inverse();
    // The axes have length 2, so local (1, 1, 1) lies at (1 + 2, 2, 2) = (3, 2, 2). Going back
    // must divide the scale out; a transposed rotation would not be enough.
    expect_frame_vec(inv.transform_point(Vec3d(3, 2, 2)), Vec3d(1, 1, 1));
    f.set_from_axes(Vec3d(1, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 0, 1));
    // Equal x and y axes give a determinant of 0. The caller then gets the forward transform and
    // no error, so it has to rule out such a frame itself if that matters.
    EXPECT_EQ(f.inverse(), f.transform());
}

TEST(ReferenceFrame, OrientPlaneNormal)
{
    const Matrix4x4 identity;
    struct Case
    {
        Vec3d n;
        double sign;
        Vec3d a, b, normal;
    };
    const Case cases[] = {
        {Vec3d(0, 0, -1), 1, Vec3d(1, 0, 0), Vec3d(0, 1, 0), Vec3d(0, 0, 1)},
        {Vec3d(0, -1, 0), 1, Vec3d(1, 0, 0), Vec3d(0, 0, 1), Vec3d(0, -1, 0)},
        {Vec3d(-1, 0, 0), 1, Vec3d(0, 1, 0), Vec3d(0, 0, 1), Vec3d(1, 0, 0)},
        {Vec3d(1, 0.01, 0), -1, Vec3d(0, -1, 0), Vec3d(0, 0, 1), Vec3d(-1, -0.01, 0)},
    };
    for (const Case& c : cases) {
        Vec3d a, b, n;
        StreamCapture out(std::cout);
        ASSERT_TRUE(orient_plane_normal(identity, c.n, c.sign, a, b, n));
        // In the table a x b points along the normal, as in (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
        // For the tilted last row the expected a is rounded by about 0.01, hence the wide
        // tolerance.
        expect_frame_vec(a, c.a, 0.02);
        expect_frame_vec(b, c.b, 1e-12);
        expect_frame_vec(n, c.normal);
    }
    {
        StreamCapture out(std::cout);
        Vec3d a, b, n;
        orient_plane_normal(identity, Vec3d(0, 0, -1), 1, a, b, n);
        // Flipping (0, 0, -1) negates its zeros too, and streams print a negative zero with its
        // sign.
        EXPECT_EQ(out.text(), "Normal            : -0 -0 1\nNormal Orientation: 1\n");
    }
    Vec3d a(7, 7, 7), b = a, n = a;
    EXPECT_FALSE(orient_plane_normal(identity, Vec3d(0, 0, 0), 1, a, b, n));
    expect_frame_vec(a, Vec3d(7, 7, 7));
}

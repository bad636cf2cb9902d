/*
 * Checks the plane equation and the plane frame: building a frame from axes or a normal, mapping
 * points to and from world space, storing it as JSON and fitting it to points. Expected axes,
 * boxes and heights are worked out by hand. What a refusal leaves behind matters as much as the
 * result: a failed set_frame or fit keeps the old frame usable, while a failed from_json keeps the
 * old axes but marks the frame invalid.
 */
#include "Geometry/Plane.h"

#include "GeometryTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

using namespace Xol;

namespace {
using GeometryTest::expect_near;
}  // namespace

TEST(Plane, Set) {
    Plane p;
    // The normal (0, 0, 2) is scaled to unit length first, so the equation's last term is -(1 * 5)
    // = -5 and not -10.
    ASSERT_TRUE(p.set(Vec3d(0, 0, 5), Vec3d(0, 0, 2)));
    EXPECT_EQ(p.normal(), Vec3d(0, 0, 1));
    EXPECT_EQ(p.equation()[0], 0);
    EXPECT_EQ(p.equation()[1], 0);
    EXPECT_EQ(p.equation()[2], 1);
    EXPECT_EQ(p.equation()[3], -5);

    // A normal of length 1e-6 is too short to scale. The refusal still replaces normal(), so after
    // false it no longer matches equation().
    EXPECT_FALSE(p.set(Vec3d(1, 1, 1), Vec3d(0, 0, 1e-6)));
    EXPECT_EQ(p.normal(), Vec3d(0, 0, 1e-6));  // stored as given
    EXPECT_EQ(p.equation()[3], -5);              // previous equation kept
}

TEST(PlaneFrame, NewFrameIsInvalid) {
    PlaneFrame f;
    EXPECT_FALSE(f.is_valid());
    EXPECT_EQ(f.normal(), Vec3d(0, 0, 1));
    EXPECT_EQ(f.plane().equation()[2], 1);
}

TEST(PlaneFrame, SetFrameRectangleAndMapping) {
    PlaneFrame f;
    // The axes of length 2 and 3 give directions alone; the extent comes from 4 and 6. The last
    // argument centres the box on the origin, hence -2 to 2 and -3 to 3.
    ASSERT_TRUE(f.set_frame(Vec3d(1, 2, 3), Vec3d(2, 0, 0), Vec3d(0, 3, 0), 4, 6, true));
    EXPECT_TRUE(f.is_valid());
    expect_near(f.local_bb_min(), Vec2d(-2, -3));
    expect_near(f.local_bb_max(), Vec2d(2, 3));
    double h = 0;
    // (2, 2, 5) minus the origin (1, 2, 3) is (1, 0, 2): 1 along x, 0 along y, and 2 left over as
    // the height above the plane.
    expect_near(f.to_local(Vec3d(2, 2, 5), &h), Vec2d(1, 0));
    EXPECT_DOUBLE_EQ(h, 2.0);
    expect_near(f.to_world(Vec2d(1, 0), 2), Vec3d(2, 2, 5));
    expect_near(f.to_world(Vec2d(0, 0)), Vec3d(1, 2, 3));

    ASSERT_TRUE(f.set_frame(Vec3d(1, 2, 3), Vec3d(2, 0, 0), Vec3d(0, 3, 0), 4, 6, false));
    expect_near(f.local_bb_min(), Vec2d(0, 0));
    expect_near(f.local_bb_max(), Vec2d(4, 6));

    // Here the axis lengths are the extent, so 4 and 2 become the box maximum.
    ASSERT_TRUE(f.set_frame_from_axes(Vec3d(0, 0, 0), Vec3d(4, 0, 0), Vec3d(0, 2, 0), false));
    expect_near(f.local_bb_max(), Vec2d(4, 2));
}

TEST(PlaneFrame, DegenerateAxesRefused) {
    PlaneFrame f;
    ASSERT_TRUE(f.set_frame(Vec3d(1, 2, 3), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 1, 1, true));
    const Matrix4x4 w2l = f.world_to_local();
    struct Case {
        Vec3d x, y;
    } cases[] = {{{1e-9, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}};
    // The cases are x too short, y zero, and y parallel to x. The call passes a new origin and
    // size, so a refusal after a partial write would show in origin() or the matrix.
    for (auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(f.set_frame(Vec3d(9, 9, 9), c.x, c.y, 5, 5, false));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "degenerated plane\n");
        EXPECT_TRUE(f.is_valid());
        EXPECT_EQ(f.origin(), Vec3d(1, 2, 3));
        EXPECT_EQ(f.world_to_local(), w2l);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(f.set_frame_from_normal(Vec3d(0, 0, 0), Vec3d(0, 0, 0), 1, 1, true));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "degenerated plane\n");
}

TEST(PlaneFrame, AxesFromNormal) {
    // In each row x cross y points along n; for (0, 0, -1) that is (1, 0, 0) cross (0, -1, 0). The
    // 7 in the last row shows that the normal need not have unit length.
    struct Case {
        Vec3d n, x, y;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 7}, {1, 0, 0}, {0, 1, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n);
        PlaneFrame f;
        f.set_frame_from_normal(Vec3d(0, 0, 0), c.n, 1, 1, true);
        expect_near(f.x_axis(), c.x);
        expect_near(f.y_axis(), c.y);
        expect_near(f.normal(), c.n.normalized());
    }
    // The x and y components of the normal tie here, yet the y axis must still come out as +z; a
    // right-handed frame then has x along (-1, 1, 0).
    PlaneFrame f;
    f.set_frame_from_normal(Vec3d(0, 0, 0), Vec3d(1, 1, 0), 1, 1, true);
    expect_near(f.y_axis(), Vec3d(0, 0, 1));
    expect_near(f.normal(), Vec3d(1, 1, 0).normalized());
}

TEST(PlaneFrame, JsonRoundTrip) {
    PlaneFrame f;
    ASSERT_TRUE(f.set_frame(Vec3d(1, 2, 3), Vec3d(0, 1, 0), Vec3d(0, 0, 1), 4, 6, true));
    QJsonObject o;
    f.to_json(o);
    // The five keys are the origin, two axes and two box corners. The matrices are not stored, so
    // from_json has to rebuild them; that is why they are compared with a tolerance below and the
    // stored values exactly.
    EXPECT_EQ(o.size(), 5);
    EXPECT_EQ(o.value("Origin").toArray().size(), 3);
    EXPECT_EQ(o.value("LocalBBMax").toArray().size(), 2);
    EXPECT_EQ(o.value("LocalBBMin").toArray().at(1).toDouble(), -3.0);

    PlaneFrame g;
    ASSERT_TRUE(g.from_json(o));
    EXPECT_TRUE(g.is_valid());
    EXPECT_EQ(g.origin(), f.origin());
    EXPECT_EQ(g.x_axis(), f.x_axis());
    EXPECT_EQ(g.y_axis(), f.y_axis());
    EXPECT_EQ(g.local_bb_min(), f.local_bb_min());
    EXPECT_EQ(g.local_bb_max(), f.local_bb_max());
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(g.world_to_local()[i], f.world_to_local()[i], 1e-15);
        EXPECT_NEAR(g.local_to_world()[i], f.local_to_world()[i], 1e-15);
    }
}

TEST(PlaneFrame, JsonRejectsBadInput) {
    PlaneFrame f;
    ASSERT_TRUE(f.set_frame(Vec3d(1, 2, 3), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 4, 6, true));
    QJsonObject good;
    f.to_json(good);

    QJsonObject shortAxis = good;
    shortAxis.insert("xAxis", QJsonArray{1.0, 0.0});
    QJsonObject missing = good;
    missing.remove("LocalBBMax");
    QJsonObject notArray = good;
    notArray.insert("Origin", 5.0);
    QJsonObject parallel = good;
    parallel.insert("yAxis", QJsonArray{2.0, 0.0, 0.0});
    for (const QJsonObject& bad : {shortAxis, missing, notArray, parallel}) {
        PlaneFrame g = f;
        EXPECT_FALSE(g.from_json(bad));
        EXPECT_FALSE(g.is_valid());
        EXPECT_EQ(g.x_axis(), f.x_axis());
        EXPECT_EQ(g.origin(), f.origin());
    }
    // Non-numbers read as 0.
    QJsonObject text = good;
    text.insert("LocalBBMin", QJsonArray{"a", -3.0});
    PlaneFrame g;
    ASSERT_TRUE(g.from_json(text));
    EXPECT_EQ(g.local_bb_min(), Vec2d(0, -3));
}

TEST(PlaneFrame, FitToPointsAlongX) {
    PlaneFrame f;
    ASSERT_TRUE(f.set_frame_from_normal(Vec3d(0, 0, 0), Vec3d(0, 0, 1), 1, 1, true));
    std::vector<Vec3d> pts{{0, 0, 0}, {1, 0.1, 0}, {1, -0.1, 0}, {3, 0.1, 0}, {3, -0.1, 0}, {4, 0, 0}};
    const double margin = 0.0001;
    ASSERT_TRUE(f.fit_to_points(pts, margin));
    EXPECT_TRUE(f.is_valid());
    // The points spread over 4 along world x and 0.2 across, so the y axis takes world x. The sign
    // of a principal direction is arbitrary, hence fabs.
    EXPECT_NEAR(std::fabs(f.y_axis()[0]), 1.0, 1e-9);
    // Right-handed with the plane normal.
    expect_near(f.x_axis() % f.y_axis(), Vec3d(0, 0, 1), 1e-9);
    // The long half-side grows by the margin; the box covers every point.
    const Vec2d ext = f.local_bb_max() - f.local_bb_min();
    EXPECT_GT(ext[1], ext[0]);
    for (auto& p : pts) {
        const Vec2d l = f.to_local(p);
        EXPECT_GE(l[0], f.local_bb_min()[0]);
        EXPECT_LE(l[1], f.local_bb_max()[1]);
    }
    // The bare extent along y is measured again in the fitted frame, since the fit turns the axes;
    // the margin is then what the box adds at both ends.
    double lmin = 1e9, lmax = -1e9;
    for (auto& p : pts) {
        const double y = f.to_local(p)[1];
        lmin = std::min(lmin, y);
        lmax = std::max(lmax, y);
    }
    EXPECT_NEAR(f.local_bb_max()[1], lmax + margin, 1e-9);
    EXPECT_NEAR(f.local_bb_min()[1], lmin - margin, 1e-9);
}

TEST(PlaneFrame, FitToPointsRefusesDegenerateInput) {
    PlaneFrame f;
    ASSERT_TRUE(f.set_frame(Vec3d(1, 2, 3), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 4, 6, true));
    const PlaneFrame before = f;
    // No points, or two equal ones, give no direction to align with. (5, 5, 3) lies in the frame's
    // plane, so the missing spread is what gets refused.
    EXPECT_FALSE(f.fit_to_points({}, 0.1));
    EXPECT_FALSE(f.fit_to_points({Vec3d(5, 5, 3), Vec3d(5, 5, 3)}, 0.1));
    EXPECT_EQ(f.x_axis(), before.x_axis());
    EXPECT_EQ(f.local_bb_min(), before.local_bb_min());
    EXPECT_EQ(f.world_to_local(), before.world_to_local());
}

// A fitted frame keeps the side its normal points to, whatever signs the eigen solver gives
// the principal directions: for normals along +-z, x, -y and a skew one, and point sets
// stretched along many in-plane directions, the axes stay right-handed with the normal, the
// normal is unchanged and a point on the normal's side lies above the plane.
TEST(PlaneFrame, FitKeepsTheNormalsSideForEveryLayout) {
    const Vec3d normals[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, Vec3d(1, 2, 3).normalized(),
                             Vec3d(-2, 0.5, -1).normalized()};
    const Vec3d origin(0.5, -1.0, 2.0);
    for (const Vec3d& n : normals) {
        PlaneFrame start;
        ASSERT_TRUE(start.set_frame_from_normal(origin, n, 1, 1, true));
        expect_near(start.x_axis() % start.y_axis(), n, 1e-9);
        const Vec3d u = start.x_axis(), v = start.y_axis();
        for (int step = 0; step < 12; ++step) {
            SCOPED_TRACE(testing::Message() << "normal " << n[0] << " " << n[1] << " " << n[2] << ", step " << step);
            // Twelve steps of 30 degrees go round the full circle; the extra 0.1 rad keeps the
            // points' main direction off the start frame's own axes.
            const double a = step * M_PI / 6.0 + 0.1;
            const Vec3d along = u * std::cos(a) + v * std::sin(a);
            const Vec3d across = n % along;
            std::vector<Vec3d> pts;
            for (int i = -5; i <= 5; ++i)
                for (int j = -1; j <= 1; ++j) pts.push_back(origin + along * (0.4 * i) + across * (0.05 * j));
            PlaneFrame f = start;
            ASSERT_TRUE(f.fit_to_points(pts, 0.01));
            expect_near(f.normal(), n, 1e-12);
            expect_near(f.x_axis() % f.y_axis(), n, 1e-9);
            EXPECT_NEAR(std::fabs(f.y_axis() | along), 1.0, 1e-9) << "y runs along the points' main extent";
            double height = 0.0;
            f.to_local(origin + n * 0.25, &height);
            EXPECT_NEAR(height, 0.25, 1e-9);
            expect_near(f.to_world(f.to_local(pts.back()), 0.0), pts.back(), 1e-9);
        }
    }
}

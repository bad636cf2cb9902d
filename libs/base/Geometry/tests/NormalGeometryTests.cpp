#include "Geometry/NormalGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;

TEST(NormalGeometry, PlaneFromCovarianceSmallestEigenvector)
{
    Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
    cov.diagonal() << 1.0, 1.0, 1e-6;
    Vec3d n;
    ASSERT_TRUE(plane_from_point_covariance_matrix(cov, n, 0.01, 0.1));
    EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
    EXPECT_FALSE(plane_from_point_covariance_matrix(cov, n, 0.01, 2.0));  // spread test

    Eigen::Matrix3d line = Eigen::Matrix3d::Zero();
    line.diagonal() << 1.0, 1e-9, 1e-9;
    EXPECT_FALSE(plane_from_point_covariance_matrix(line, n, 0.01, 0.0));  // ratio test

    Eigen::Matrix3d negative = Eigen::Matrix3d::Zero();
    negative.diagonal() << 1.0, -0.5, 0.1;
    EXPECT_FALSE(plane_from_point_covariance_matrix(negative, n, 1.0, 0.0));
}

TEST(NormalGeometry, FractionalAnisotropy)
{
    EXPECT_NEAR(fractional_anisotropy(1, 1, 1), 0.0, 1e-12);
    EXPECT_NEAR(fractional_anisotropy(1, 0, 0), 1.0, 1e-12);
    EXPECT_NEAR(fractional_anisotropy(0, 0, 0), 1.0, 1e-12);
}

TEST(NormalGeometry, AnyOrthogonalAxisRule)
{
    struct Case
    {
        Vec3f q;
        Vec3f axis;  // the axis before projection
    };
    const Case cases[] = {
        {Vec3f(0.1f, 0.9f, 0.4f), Vec3f(1, 0, 0)},  // |y| > |x|, |x| < |z|
        {Vec3f(0.5f, 0.8f, 0.3f), Vec3f(0, 0, 1)},  // |y| > |x|, |x| >= |z|
        {Vec3f(0.9f, 0.1f, 0.4f), Vec3f(0, 1, 0)},  // |y| <= |x|, |y| < |z|
        {Vec3f(0.9f, 0.4f, 0.1f), Vec3f(0, 0, 1)},
        {Vec3f(0.0f, 0.0f, 1.0f), Vec3f(0, 1, 0)},
    };
    for (const Case& c : cases) {
        const Vec3f q = c.q.normalized();
        const Vec3f v = any_orthogonal(q);
        EXPECT_NEAR(v.norm(), 1.0f, 1e-6f);
        EXPECT_NEAR(v | q, 0.0f, 1e-6f);
        Vec3f expected = c.axis - (q | c.axis) * q;
        expected.normalize();
        EXPECT_NEAR((v - expected).norm(), 0.0f, 1e-6f);
        // The double form picks the same axis.
        const Vec3d vd = any_orthogonal(Vec3d(q[0], q[1], q[2]));
        EXPECT_NEAR((vd - Vec3d(v[0], v[1], v[2])).norm(), 0.0, 1e-6);
    }
    // Equal magnitudes: z before y before x; the zero vector gives the bare axis.
    EXPECT_EQ(any_orthogonal(Vec3d(0, 0, 0)), Vec3d(0, 0, 1));
    EXPECT_EQ(any_orthogonal(Vec3d(0, 0, 1)), Vec3d(0, 1, 0));
}

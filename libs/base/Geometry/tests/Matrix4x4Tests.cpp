/*
 * Checks 4x4 double matrices and their float counterpart: storage, rotation from either side,
 * products, point transforms and two ways of inverting. Results are mostly judged by what a matrix
 * does to sample points or by its product with the inverse. The shared sample matrix combines
 * scaling, rotation, translation and a projective term, so w differs from 1 for points with
 * non-zero x. invert() works in place and reports failure, whereas inverted() returns a new matrix
 * without a status.
 */
#include "Geometry/Matrix4x4.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;

namespace {

using GeometryTest::expect_near;

void expect_identity(const Matrix4x4& m, double tol = 1e-12) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m(r, c), r == c ? 1.0 : 0.0, tol) << r << "," << c;
}

Matrix4x4 sample_matrix() {
    Matrix4x4 m;
    m.rotate(33.0, Vec3d(1, 2, 3));
    // The product is T * R * S, so a point is scaled, then rotated, then moved. The projective
    // entry is set after the products, which leaves w = 1 + 0.01 x.
    m.multiply_left(Matrix4x4::translation(Vec3d(4, -5, 6)));
    m.multiply_right(Matrix4x4::scaling(Vec3d(2, 0.5, 3)));
    m(3, 0) = 0.01;  // a little projective part
    return m;
}

}  // namespace

TEST(Matrix4x4, LayoutIsColumnMajor) {
    Matrix4x4 m = Matrix4x4::translation(Vec3d(7, 8, 9));
    EXPECT_EQ(m[12], 7);
    EXPECT_EQ(m[13], 8);
    EXPECT_EQ(m[14], 9);
    EXPECT_EQ(m(0, 3), 7);
    m(2, 1) = 42;
    EXPECT_EQ(m[4 * 1 + 2], 42);
}

TEST(Matrix4x4, RotateAboutScaledZAxis) {
    Matrix4x4 m;
    // The axis has length 2; without normalising it the result would not be a pure quarter turn.
    m.rotate(90.0, Vec3d(0, 0, 2), 0);
    expect_near(m.transform_point(Vec3d(1, 0, 0)), Vec3d(0, 1, 0));
    expect_near(m.transform_point(Vec3d(0, 1, 0)), Vec3d(-1, 0, 0));
}

TEST(Matrix4x4, RotateZeroAxisLeavesMatrixBitForBit) {
    Matrix4x4 m = sample_matrix();
    const Matrix4x4 before = m;
    m.rotate(45.0, Vec3d(0, 0, 0), 0);
    EXPECT_EQ(m, before);
    m.rotate(45.0, Vec3d(0, 0, 0), 1);
    EXPECT_EQ(m, before);
}

TEST(Matrix4x4, RotateFromLeftAndRight) {
    const Matrix4x4 t = Matrix4x4::translation(Vec3d(1, 0, 0));
    Matrix4x4 right = t;
    right.rotate(90.0, Vec3d(0, 0, 1), 0);  // rotation acts first, then translation
    Matrix4x4 left = t;
    left.rotate(90.0, Vec3d(0, 0, 1), 1);  // translation first, then rotation
    // (1, 0, 0) turns to (0, 1, 0) and moves to (1, 1, 0); the other order moves it to (2, 0, 0)
    // and turns it to (0, 2, 0).
    expect_near(right.transform_point(Vec3d(1, 0, 0)), Vec3d(1, 1, 0));
    expect_near(left.transform_point(Vec3d(1, 0, 0)), Vec3d(0, 2, 0));
}

TEST(Matrix4x4, MultiplyComposesInOrder) {
    Matrix4x4 a;
    a.rotate(30.0, Vec3d(1, 1, 0));
    a.multiply_left(Matrix4x4::translation(Vec3d(1, 2, 3)));
    const Matrix4x4 m = sample_matrix();
    const Vec3d p(0.3, -1.2, 2.5);

    Matrix4x4 r = a;
    r.multiply_right(m);
    expect_near(r.transform_point(p), a.transform_point(m.transform_point(p)), 1e-9);

    Matrix4x4 l = a;
    l.multiply_left(m);
    expect_near(l.transform_point(p), m.transform_point(a.transform_point(p)), 1e-9);

    // Multiplying by itself reads every old value before writing.
    Matrix4x4 sq = a;
    sq.multiply_right(sq);
    expect_near(sq.transform_point(p), a.transform_point(a.transform_point(p)), 1e-9);
}

TEST(Matrix4x4, TransformPointDividesByWOnlyWhenNonZero) {
    Matrix4x4 m;
    m[15] = 2.0;
    expect_near(m.transform_point(Vec3d(2, 4, 6)), Vec3d(1, 2, 3));
    Matrix4x4 z;
    z[15] = 0.0;  // bottom row (0, 0, 0, 0)
    // w is 0 here, so the undivided sum is returned instead of infinities.
    expect_near(z.transform_point(Vec3d(2, 4, 6)), Vec3d(2, 4, 6));
}

TEST(Matrix4x4, TransformAffineIgnoresTheBottomRow) {
    const Matrix4x4 m = sample_matrix();  // carries a projective part
    Matrix4x4 affine_part = m;
    affine_part(3, 0) = 0.0;
    const Vec3d p(1.5, -2.0, 0.25);
    expect_near(m.transform_affine(p), affine_part.transform_point(p), 1e-12);
    // The affine result is the linear part plus the translation column, with no division.
    expect_near(m.transform_affine(p), m.transform_vector(p) + Vec3d(m(0, 3), m(1, 3), m(2, 3)), 1e-12);
}

TEST(Matrix4x4, GLMatrixTransformMatchesDouble) {
    Matrix4x4 m = sample_matrix();
    GLMatrix4f g(m);
    const Vec3f pf = g.transform_point(Vec3f(0.5f, -1.0f, 2.0f));
    const Vec3d pd = m.transform_point(Vec3d(0.5, -1.0, 2.0));
    // x = 0.5 gives w = 1.005, so the float version must divide as well; the tolerance allows for
    // single precision.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pf[i], pd[i], 1e-4);
    GLMatrix4f z;
    z[15] = 0.0f;
    const Vec3f u = z.transform_point(Vec3f(1, 2, 3));
    EXPECT_EQ(u, Vec3f(1, 2, 3));
}

TEST(Matrix4x4, InvertCases) {
    struct Case {
        const char* name;
        Matrix4x4 m;
    };
    Matrix4x4 translation = Matrix4x4::translation(Vec3d(1, -2, 3));
    // A row permutation of the identity with 5 in the first column's last entry: needs pivoting.
    Matrix4x4 perm;
    perm.set_identity();
    // With 0 in this place elimination cannot start without exchanging rows; the finished matrix
    // sends (x, y, z, w) to (w, y, z, 5x).
    perm(0, 0) = 0;
    perm(3, 0) = 5;
    perm(3, 3) = 0;
    perm(0, 3) = 1;
    Matrix4x4 general = sample_matrix();
    Case cases[] = {{"identity", Matrix4x4()}, {"translation", translation}, {"permutation", perm},
                    {"general", general}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4x4 inv = c.m;
        ASSERT_TRUE(inv.invert());
        expect_identity(c.m * inv, 1e-12);
        expect_identity(inv * c.m, 1e-12);
        // The closed form agrees.
        const Matrix4x4 cf = c.m.inverted();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(cf[i], inv[i], 1e-12);
    }
    Matrix4x4 t = translation;
    t.invert();
    EXPECT_EQ(t, Matrix4x4::translation(Vec3d(-1, 2, -3)));
    EXPECT_EQ(Matrix4x4().inverted(), Matrix4x4());
}

TEST(Matrix4x4, InvertSingularFailsAndKeepsMatrix) {
    Matrix4x4 cases[3];
    cases[0] = sample_matrix();
    for (int r = 0; r < 4; ++r) cases[0](r, 1) = 0.0;  // zero column
    cases[1].set_identity();
    cases[1][15] = 0.0;  // zero last pivot
    cases[2] = sample_matrix();
    for (int c = 0; c < 4; ++c) cases[2](2, c) = 2.0 * cases[2](0, c);  // dependent rows
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Matrix4x4 m = cases[i];
        // A successful invert() has overwritten m, so the comparison with the source below applies
        // only after a failure.
        if (i == 2) {
            // Rounding may leave a tiny non-zero pivot; then the inverse is huge, not a failure.
            if (m.invert()) continue;
        } else {
            EXPECT_FALSE(m.invert());
        }
        EXPECT_EQ(m, cases[i]);
    }
}

TEST(Matrix4x4, InvertedOfSingularIsNonFiniteAndLeavesSource) {
    Matrix4x4 m;
    // A zero column makes the determinant 0. inverted() has no status to return, so a caller can
    // recognise this only by entries that are infinite or NaN.
    for (int r = 0; r < 4; ++r) m(r, 2) = 0.0;
    const Matrix4x4 before = m;
    const Matrix4x4 inv = m.inverted();
    bool nonFinite = false;
    for (int i = 0; i < 16; ++i) nonFinite |= !std::isfinite(inv[i]);
    EXPECT_TRUE(nonFinite);
    EXPECT_EQ(m, before);
}

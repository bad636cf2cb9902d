/*
 * Checks matrix arithmetic, property defaults and derived camera values with plain numbers,
 * without an OpenGL context. Expected matrices are written row by row and reordered into
 * column-major storage by fromRows, or built by translation, and are then compared element by
 * element. A default-constructed GLMatrix4f serves as the identity in both helpers and in the
 * inversion tests. Comparisons are exact where the inputs allow it and use a tolerance where
 * rounding can occur.
 */
#include "Geometry/ViewState.h"
#include "OpenGL/GLMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Xol;

namespace {

GLMatrix4f fromRows(std::initializer_list<float> rowMajor)
{
    GLMatrix4f m;
    int i = 0;
    for (float v : rowMajor) {
        // i counts along the rows, so i % 4 is the column and i / 4 the row. The fourth value, i =
        // 3, is row 0 and column 3 and lands in m[12], the x translation. The list must not hold
        // more than 16 values.
        m[4 * (i % 4) + i / 4] = v;
        ++i;
    }
    return m;
}

// Starts from the identity and fills the last column, which is elements 12 to 14 in column-major
// order.
GLMatrix4f translation(float x, float y, float z)
{
    GLMatrix4f m;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

void expectMatrixNear(const GLMatrix4f& a, const GLMatrix4f& b, float tol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

// Exact comparison, except that 0 and -0 count as equal, so a sign left on a zero by an inversion
// does no harm.
void expectMatrixEq(const GLMatrix4f& a, const GLMatrix4f& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a[i], b[i]) << "element " << i;
}

}  // namespace

TEST(InvertMatrix4f, InvertibleCases)
{
    struct Case
    {
        const char* name;
        GLMatrix4f m;
        GLMatrix4f expected;
    };
    // The scale factors are powers of two, so their inverses 0.5, 0.25 and 2 are exact floats and
    // can be compared without a tolerance.
    const Case cases[] = {
        {"identity", GLMatrix4f(), GLMatrix4f()},
        {"translation", translation(1.5f, -2.0f, 4.0f), translation(-1.5f, 2.0f, -4.0f)},
        // Zero in the top-left corner: needs row exchanges; a permutation inverts to its transpose.
        {"permutation", fromRows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}),
         fromRows({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1})},
        {"scaling", fromRows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}),
         fromRows({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLMatrix4f m = c.m;
        ASSERT_TRUE(invert_matrix4f(m));
        expectMatrixEq(m, c.expected);
    }
}

TEST(InvertMatrix4f, GeneralMatrixTimesInverseIsIdentity)
{
    const GLMatrix4f m = fromRows({2, 1, 0, 3, -1, 3, 2, 0, 0.5f, 0, 1, -2, 0, 0, 0, 1});
    GLMatrix4f inv = m;
    ASSERT_TRUE(invert_matrix4f(inv));
    GLMatrix4f product;
    // The result is the middle argument: product = m * inv. The upper left 3x3 part of m has
    // determinant 8, so the matrix is far from singular and only rounding needs the tolerance.
    mult(m, product, inv);
    expectMatrixNear(product, GLMatrix4f(), 1e-6f);
}

TEST(InvertMatrix4f, SingularMatricesAreRefusedAndUntouched)
{
    const GLMatrix4f cases[] = {
        fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),  // projection onto z = 0 (zero row)
        fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}),  // zero last row
        fromRows({0, 2, 3, 4, 0, 1, 5, 6, 0, 7, 1, 8, 0, 1, 1, 1}),  // zero first column
        fromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0}),  // two parallel rows
    };
    for (const GLMatrix4f& c : cases) {
        // Inversion works in place, so a copy is passed and then compared with the original: a
        // refusal must not leave half-finished elimination steps behind.
        GLMatrix4f m = c;
        EXPECT_FALSE(invert_matrix4f(m));
        expectMatrixEq(m, c);
    }
}

TEST(GLMatrix4f, ProductsAndVectors)
{
    const GLMatrix4f m = fromRows({2, 1, 0, 3, -1, 3, 2, 0, 0.5f, 0, 1, -2, 0, 0, 0, 1});
    const GLMatrix4f t = translation(1, 2, 3);

    GLMatrix4f a = m;
    multRight(a, GLMatrix4f());
    expectMatrixEq(a, m);

    // M T: translation applied first, then M; T M: M first.
    GLMatrix4f right = m;
    multRight(right, t);
    GLMatrix4f left = m;
    multLeft(left, t);
    GLMatrix4f expectedRight;
    mult(m, expectedRight, t);
    GLMatrix4f expectedLeft;
    mult(t, expectedLeft, m);
    expectMatrixEq(right, expectedRight);
    expectMatrixEq(left, expectedLeft);
    // M T has translation M (1, 2, 3, 1); T M keeps M's linear part and adds (1, 2, 3).
    EXPECT_FLOAT_EQ(right[12], 2 * 1 + 1 * 2 + 0 * 3 + 3);
    // Row 1 of M times (1, 2, 3, 1): -1 + 6 + 6 + 0 = 11.
    EXPECT_FLOAT_EQ(right[13], -1 * 1 + 3 * 2 + 2 * 3 + 0);
    EXPECT_FLOAT_EQ(right[14], 0.5f * 1 + 0 + 1 * 3 - 2);
    // 4 here against 7 for M T, so swapped operands would be noticed.
    EXPECT_FLOAT_EQ(left[12], 3 + 1);
    EXPECT_FLOAT_EQ(left[0], 2);

    Vec3f out;
    transformVector(t, out, Vec3f(1, 2, 3));
    EXPECT_EQ(out, Vec3f(1, 2, 3));  // translation ignored
    // The x axis picks out the first column of m.
    transformVector(m, out, Vec3f(1, 0, 0));
    EXPECT_EQ(out, Vec3f(2, -1, 0.5f));
}

TEST(GLMatrix4f, FromDoubleMatrix)
{
    Matrix4x4 d = Matrix4x4::translation(Vec3d(1.0 / 3.0, 2, 3));
    // Neither 1/3 nor 0.1 is exact in binary, so the conversion really rounds. The single
    // off-diagonal entry would also reveal a transposed copy.
    d(0, 1) = 0.1;
    GLMatrix4f f;
    to_float_matrix(f, d);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f[i], static_cast<float>(d[i]));
}

TEST(RenderObjectProperties, Defaults)
{
    RenderObjectProperties p;
    EXPECT_EQ(p.m_modelMatrix, Matrix4x4());
    EXPECT_EQ(p.m_baseColor, Vec4f(1, 1, 1, 1));
    EXPECT_EQ(p.m_secondaryBaseColor, Vec4f(1, 1, 1, 1));
    EXPECT_EQ(p.m_pickId, 0);
    EXPECT_TRUE(p.m_visible);
    EXPECT_EQ(p.m_depthOffset, 0.0f);
}

TEST(ViewState, FilledFromCamera)
{
    ViewState vs;
    const Matrix4x4 view = Matrix4x4::translation(Vec3d(-1, -2, -3));  // camera at (1, 2, 3)
    Matrix4x4 projection;
    projection(0, 0) = 2.0;
    setRenderCamera(vs, view, projection, 640, 480, 0.5f, 100.0f, 80.0f, 60.0f, 1);

    EXPECT_EQ(vs.m_width, 640);
    EXPECT_EQ(vs.m_height, 480);
    EXPECT_EQ(vs.m_querySlot, 1);
    EXPECT_EQ(vs.m_fovX, 80.0f);
    EXPECT_EQ(vs.m_fovY, 60.0f);
    EXPECT_EQ(vs.m_eyePosition, Vec3f(1, 2, 3));
    EXPECT_EQ(vs.m_rightAxis, Vec3f(1, 0, 0));
    EXPECT_EQ(vs.m_upAxis, Vec3f(0, 1, 0));
    EXPECT_EQ(vs.m_viewDirection, Vec3f(0, 0, -1));
    // Near minus far is 0.5 - 100 = -99.5. With these values z * [0] + [1] gives 0 at the near
    // plane, z = -0.5, and 1 at the far plane, z = -100.
    EXPECT_FLOAT_EQ(vs.m_eyeZToDepth[0], 1.0f / (0.5f - 100.0f));
    EXPECT_FLOAT_EQ(vs.m_eyeZToDepth[1], 0.5f / (0.5f - 100.0f));
    EXPECT_FLOAT_EQ(vs.m_eyeZToDepth[2], 0.5f - 100.0f);
    EXPECT_FLOAT_EQ(vs.m_invProjection[0], 0.5f);
    // 2 * -1 = -2; the opposite order would give -1.
    EXPECT_FLOAT_EQ(vs.m_viewProjection[12], -2.0f);  // projection * view
    EXPECT_FLOAT_EQ(vs.m_transposedInvView[3], 1.0f);  // translation moved into the last row

    // Left plane of P V: row 3 + row 0 = (2, 0, 0, -2 + 1) / 2.
    EXPECT_DOUBLE_EQ(vs.m_frustumPlanes[0][0], 1.0);
    EXPECT_DOUBLE_EQ(vs.m_frustumPlanes[0][3], -0.5);
    // Right plane: row 3 - row 0 = (-2, 0, 0, 1 + 2) / 2.
    EXPECT_DOUBLE_EQ(vs.m_frustumPlanes[1][0], -1.0);
    // The planes are x - 0.5 = 0 and -x + 1.5 = 0: half a unit on either side of the camera at x =
    // 1, because the projection scales x by 2. Both normals point inwards.
    EXPECT_DOUBLE_EQ(vs.m_frustumPlanes[1][3], 1.5);
}

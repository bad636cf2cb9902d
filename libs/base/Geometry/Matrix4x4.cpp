/*
 * Builds, combines and inverts 4 x 4 transforms in double, and repeats the product and the
 * inversion in float for the shader matrix. rotate() assembles a rotation and hands it to one of
 * the two multiply methods, which gather the product in a separate array. The float products all
 * go through mult(), which writes its result while still reading its inputs, so multRight() and
 * multLeft() first copy the matrix they replace. Both elimination routines work on an augmented
 * copy and write back only after the last pivot test, while inverted() leaves the work to Eigen.
 */
#include "Geometry/Matrix4x4.h"

#include <Eigen/Dense>

#include <cmath>
#include <utility>

namespace Xol {

Matrix4x4 Matrix4x4::translation(const Vec3d& t) {
    Matrix4x4 m;
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    return m;
}

Matrix4x4 Matrix4x4::scaling(const Vec3d& s) {
    // Starting from the identity leaves value 15 at 1, so w stays 1 and transform_point() divides
    // by 1.
    Matrix4x4 m;
    m[0] = s[0];
    m[5] = s[1];
    m[10] = s[2];
    return m;
}

void Matrix4x4::set_identity() {
    m_values = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4x4& Matrix4x4::multiply_right(const Matrix4x4& m) {
    // Both operands are read completely before anything is written.
    std::array<double, 16> r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[4 * c + row] = m_values[row] * m.m_values[4 * c] + m_values[4 + row] * m.m_values[4 * c + 1] +
                             m_values[8 + row] * m.m_values[4 * c + 2] + m_values[12 + row] * m.m_values[4 * c + 3];
    m_values = r;
    return *this;
}

// Here m acts after this matrix. With this = translation (1, 0, 0) and m = scaling by 2, the point
// (1, 0, 0) goes to (1 + 1) * 2 = 4 in x; multiply_right() with the same m gives 1 * 2 + 1 = 3.
Matrix4x4& Matrix4x4::multiply_left(const Matrix4x4& m) {
    std::array<double, 16> r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[4 * c + row] = m.m_values[row] * m_values[4 * c] + m.m_values[4 + row] * m_values[4 * c + 1] +
                             m.m_values[8 + row] * m_values[4 * c + 2] + m.m_values[12 + row] * m_values[4 * c + 3];
    // Assigned only after the loops, so m may be this same matrix.
    m_values = r;
    return *this;
}

void Matrix4x4::rotate(double angleDegrees, const Vec3d& axis, int from_left) {
    const double a = angleDegrees * 0.017453292519943295;
    const double s = std::sin(a);
    const double c = std::cos(a);
    double x = axis[0], y = axis[1], z = axis[2];
    const double len = std::sqrt(x * x + y * y + z * z);
    // Must come before the divisions, which would otherwise turn the axis into NaN.
    if (len == 0.0) return;
    x /= len;
    y /= len;
    z /= len;
    const double t = 1.0 - c;
    // Axis-angle (Rodrigues) formula on the unit axis. For 90 degrees about z, c is about 0 and s
    // is 1, so r(1, 0) = 1 and r(0, 1) = -1: the x axis turns onto the y axis. The fourth row and
    // column stay those of the identity.
    Matrix4x4 r;
    r(0, 0) = x * x * t + c;
    r(0, 1) = x * y * t - z * s;
    r(0, 2) = x * z * t + y * s;
    r(1, 0) = x * y * t + z * s;
    r(1, 1) = y * y * t + c;
    r(1, 2) = y * z * t - x * s;
    r(2, 0) = x * z * t - y * s;
    r(2, 1) = y * z * t + x * s;
    r(2, 2) = z * z * t + c;
    // Multiplying on the right keeps the translation column as it is; multiplying on the left
    // rotates the translation too.
    if (from_left == 0)
        multiply_right(r);
    else
        multiply_left(r);
}

bool Matrix4x4::invert() {
    // Four augmented rows (row i of the matrix | row i of the identity).
    double wtmp[4][8];
    // Rows are exchanged by swapping these pointers, so both halves of a row move together and no
    // values are copied.
    double* r0 = wtmp[0];
    double* r1 = wtmp[1];
    double* r2 = wtmp[2];
    double* r3 = wtmp[3];
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) {
            wtmp[i][c] = (*this)(i, c);
            wtmp[i][4 + c] = (i == c) ? 1.0 : 0.0;
        }
    }

    // Column 0: bottom-up partial pivoting; strict comparisons keep the upper row on ties.
    if (std::fabs(r3[0]) > std::fabs(r2[0])) std::swap(r3, r2);
    // Together the three comparisons lift the largest entry of the column into r0. With column 0 =
    // (1, 0, 4, 2) the rows end in the order 2, 0, 1, 3, and the factors below are 0.25, 0 and
    // 0.5.
    if (std::fabs(r2[0]) > std::fabs(r1[0])) std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) std::swap(r1, r0);
    if (r0[0] == 0.0) return false;
    {
        const double f1 = r1[0] / r0[0];
        const double f2 = r2[0] / r0[0];
        const double f3 = r3[0] / r0[0];
        // Starts at 1 because the entries below the pivot count as zero from here on and are not
        // read again. The later columns start one further right for the same reason.
        for (int k = 1; k < 8; ++k) {
            r1[k] -= f1 * r0[k];
            r2[k] -= f2 * r0[k];
            r3[k] -= f3 * r0[k];
        }
    }

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1])) std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) std::swap(r2, r1);
    if (r1[1] == 0.0) return false;
    {
        const double f2 = r2[1] / r1[1];
        const double f3 = r3[1] / r1[1];
        for (int k = 2; k < 8; ++k) {
            r2[k] -= f2 * r1[k];
            r3[k] -= f3 * r1[k];
        }
    }

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2])) std::swap(r3, r2);
    if (r2[2] == 0.0) return false;
    {
        const double f3 = r3[2] / r2[2];
        for (int k = 3; k < 8; ++k) r3[k] -= f3 * r2[k];
    }

    // Column 3.
    if (r3[3] == 0.0) return false;

    // Back substitution on the right halves.
    double s = 1.0 / r3[3];
    for (int k = 4; k < 8; ++k) r3[k] *= s;

    // Works upwards: r3 already holds the last row of the inverse, so its share is removed from
    // the three rows above, then r2 is finished and removed from the next two, and so on. A row
    // may only be used once its own right half is final.
    double m2 = r2[3];
    s = 1.0 / r2[2];
    for (int k = 4; k < 8; ++k) r2[k] = s * (r2[k] - r3[k] * m2);
    const double m1 = r1[3];
    for (int k = 4; k < 8; ++k) r1[k] -= r3[k] * m1;
    double m0 = r0[3];
    for (int k = 4; k < 8; ++k) r0[k] -= r3[k] * m0;

    m2 = r1[2];
    s = 1.0 / r1[1];
    for (int k = 4; k < 8; ++k) r1[k] = s * (r1[k] - r2[k] * m2);
    m0 = r0[2];
    for (int k = 4; k < 8; ++k) r0[k] -= r2[k] * m0;

    m0 = r0[1];
    s = 1.0 / r0[0];
    for (int k = 4; k < 8; ++k) r0[k] = s * (r0[k] - r1[k] * m0);

    // Read through the pointers, not through wtmp, because the pivot order is the row order of the
    // result.
    const double* rows[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c) (*this)(i, c) = rows[i][4 + c];
    return true;
}

Matrix4x4 Matrix4x4::inverted() const {
    // Eigen's Matrix4d is column-major by default, so the map views m_values in place without a
    // transpose.
    Eigen::Map<const Eigen::Matrix4d> m(m_values.data());
    const Eigen::Matrix4d inv = m.inverse();
    Matrix4x4 result;
    Eigen::Map<Eigen::Matrix4d>(result.m_values.data()) = inv;
    return result;
}

Matrix4x4 Matrix4x4::transposed() const {
    Matrix4x4 t;
    // The translation moves to the bottom row: value 12 ends up as value 3.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t(r, c) = (*this)(c, r);
    return t;
}

GLMatrix4f& to_float_matrix(GLMatrix4f& out, const Matrix4x4& m)
{
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<float>(m[i]);
    return out;
}

void mult(const GLMatrix4f& a, GLMatrix4f& d, const GLMatrix4f& b)
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Each value is stored at once. If d were b, b[0] would be overwritten before the next
            // row uses it; if d were a, the first column would be lost for the later ones.
            d[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2] +
                           a[12 + r] * b[4 * c + 3];
        }
    }
}

void multRight(GLMatrix4f& m, const GLMatrix4f& b)
{
    const GLMatrix4f a = m;
    mult(a, m, b);
}

void multLeft(GLMatrix4f& m, const GLMatrix4f& b)
{
    const GLMatrix4f a = m;
    mult(b, m, a);
}

Vec3f& transformVector(const GLMatrix4f& m, Vec3f& out, const Vec3f& v)
{
    // The input is copied first, so out and v may be the same vector.
    const float x = v[0], y = v[1], z = v[2];
    out[0] = m[0] * x + m[4] * y + m[8] * z;
    out[1] = m[1] * x + m[5] * y + m[9] * z;
    out[2] = m[2] * x + m[6] * y + m[10] * z;
    return out;
}

namespace {
// The reciprocal of a pivot, formed in double and rounded to float.
inline float reciprocal(float pivot) { return static_cast<float>(1.0 / static_cast<double>(pivot)); }
}  // namespace

// Same elimination as Matrix4x4::invert(), carried out in float, with the back substitution
// scaling by reciprocals formed in double.
bool invert_matrix4f(GLMatrix4f& m)
{
    float work[4][8];
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) {
            // Turns column-major values into rows: row 0, column 3 is m[12].
            work[i][c] = m[4 * c + i];
            work[i][4 + c] = (i == c) ? 1.0f : 0.0f;
        }
    }
    float* r0 = work[0];
    float* r1 = work[1];
    float* r2 = work[2];
    float* r3 = work[3];

    // Column 0.
    if (std::fabs(r3[0]) > std::fabs(r2[0])) std::swap(r3, r2);
    if (std::fabs(r2[0]) > std::fabs(r1[0])) std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) std::swap(r1, r0);
    if (r0[0] == 0.0f) return false;
    {
        const float m1 = r1[0] / r0[0];
        const float m2 = r2[0] / r0[0];
        const float m3 = r3[0] / r0[0];
        for (int j = 1; j < 4; ++j) {
            const float s = r0[j];
            r1[j] -= m1 * s;
            r2[j] -= m2 * s;
            r3[j] -= m3 * s;
        }
        for (int j = 4; j < 8; ++j) {
            const float s = r0[j];
            // The right half of r0 is still an untouched identity row with a single 1, so three of
            // the four columns are skipped. For finite factors, subtracting a multiple of zero
            // would change nothing.
            if (s != 0.0f) {
                r1[j] -= m1 * s;
                r2[j] -= m2 * s;
                r3[j] -= m3 * s;
            }
        }
    }

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1])) std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) std::swap(r2, r1);
    if (r1[1] == 0.0f) return false;
    {
        const float m2 = r2[1] / r1[1];
        const float m3 = r3[1] / r1[1];
        for (int j = 2; j < 4; ++j) {
            r2[j] -= m2 * r1[j];
            r3[j] -= m3 * r1[j];
        }
        for (int j = 4; j < 8; ++j) {
            const float s = r1[j];
            if (s != 0.0f) {
                r2[j] -= m2 * s;
                r3[j] -= m3 * s;
            }
        }
    }

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2])) std::swap(r3, r2);
    if (r2[2] == 0.0f) return false;
    {
        const float m3 = r3[2] / r2[2];
        for (int j = 3; j < 8; ++j)
            r3[j] -= m3 * r2[j];
    }

    // Column 3.
    if (r3[3] == 0.0f) return false;

    // Back substitution.
    float s = reciprocal(r3[3]);
    for (int j = 4; j < 8; ++j) r3[j] *= s;

    // k holds the coefficient being eliminated and s the reciprocal of the pivot. Both are reused,
    // so each must be set just before the loop that needs it.
    float k = r2[3];
    s = reciprocal(r2[2]);
    for (int j = 4; j < 8; ++j) r2[j] = s * (r2[j] - r3[j] * k);
    k = r1[3];
    for (int j = 4; j < 8; ++j) r1[j] -= r3[j] * k;
    k = r0[3];
    for (int j = 4; j < 8; ++j) r0[j] -= r3[j] * k;

    k = r1[2];
    s = reciprocal(r1[1]);
    for (int j = 4; j < 8; ++j) r1[j] = s * (r1[j] - r2[j] * k);
    k = r0[2];
    for (int j = 4; j < 8; ++j) r0[j] -= r2[j] * k;

    k = r0[1];
    s = reciprocal(r0[0]);
    for (int j = 4; j < 8; ++j) r0[j] = s * (r0[j] - r1[j] * k);

    // First write to m; every return of false lies above this point.
    const float* rows[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            m[4 * c + i] = rows[i][4 + c];
    return true;
}

}  // namespace Xol

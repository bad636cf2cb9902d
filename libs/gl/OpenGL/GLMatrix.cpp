#include "OpenGL/GLMatrix.h"

#include <cmath>
#include <utility>

namespace Xol {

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

bool invert_matrix4f(GLMatrix4f& m)
{
    float work[4][8];
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) {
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

    const float* rows[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c)
            m[4 * c + i] = rows[i][4 + c];
    return true;
}

}  // namespace Xol

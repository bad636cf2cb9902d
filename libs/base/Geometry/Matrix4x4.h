#pragma once
// 4 x 4 double matrix in column-major order, and its float counterpart for the shaders.
//
// Element (row r, column c) is value 4c + r. Columns 0 to 2 are the images of the x, y and z
// axes, values 12 to 14 the translation, values 3, 7, 11 and 15 the bottom row. Points are
// column vectors multiplied on the right (p' = M p), so in a product A B the matrix B acts
// first.

#include "Utils/VectorTypes.h"

#include <array>

namespace Xol {

class Matrix4x4 {
public:
    // A new matrix is the identity.
    Matrix4x4() { set_identity(); }
    // From 16 values in column-major order.
    explicit Matrix4x4(const double* values) {
        for (int i = 0; i < 16; ++i) m_values[i] = values[i];
    }
    explicit Matrix4x4(const std::array<double, 16>& values) : m_values(values) {}

    static Matrix4x4 identity() { return Matrix4x4(); }
    static Matrix4x4 translation(const Vec3d& t);
    static Matrix4x4 scaling(const Vec3d& s);

    double& operator[](int i) { return m_values[i]; }
    double operator[](int i) const { return m_values[i]; }
    double& operator()(int row, int col) { return m_values[4 * col + row]; }
    double operator()(int row, int col) const { return m_values[4 * col + row]; }
    double* data() { return m_values.data(); }
    const double* data() const { return m_values.data(); }
    const std::array<double, 16>& values() const { return m_values; }

    bool operator==(const Matrix4x4& o) const { return m_values == o.m_values; }
    bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // All values set to the identity.
    void set_identity();
    // this = this m; returns this.
    Matrix4x4& multiply_right(const Matrix4x4& m);
    // this = m this; returns this.
    Matrix4x4& multiply_left(const Matrix4x4& m);
    // Right-handed rotation by angle degrees about axis (any length). from_left == 0:
    // this = this R, otherwise this = R this. A zero axis leaves the matrix unchanged.
    void rotate(double angleDegrees, const Vec3d& axis, int from_left = 0);
    // Gauss-Jordan inversion with partial pivoting. True: the matrix holds its inverse.
    // False (an exactly zero pivot): the matrix is unchanged.
    bool invert();
    // Closed-form inverse (adjugate over determinant); the determinant is not tested, so a
    // singular matrix gives non-finite values. This matrix is unchanged.
    Matrix4x4 inverted() const;

    // p as the homogeneous point (p, 1), divided by w unless w is exactly 0.
    Vec3d transform_point(const Vec3d& p) const {
        const double* m = m_values.data();
        const double x = p[0], y = p[1], z = p[2];
        const double xp = m[0] * x + m[4] * y + m[8] * z + m[12];
        const double yp = m[1] * x + m[5] * y + m[9] * z + m[13];
        const double zp = m[2] * x + m[6] * y + m[10] * z + m[14];
        const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (w != 0.0) {
            const double inv = 1.0 / w;
            return Vec3d(xp * inv, yp * inv, zp * inv);
        }
        return Vec3d(xp, yp, zp);
    }

    // p as the homogeneous point (p, 1) mapped by the top three rows: the bottom row is
    // ignored and nothing is divided (the matrix is taken as an affine map).
    Vec3d transform_affine(const Vec3d& p) const {
        const double* m = m_values.data();
        return Vec3d(m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                     m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                     m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
    }

    // Upper 3 x 3 part applied to a direction (no translation, no division).
    Vec3d transform_vector(const Vec3d& v) const {
        const double* m = m_values.data();
        return Vec3d(m[0] * v[0] + m[4] * v[1] + m[8] * v[2],
                     m[1] * v[0] + m[5] * v[1] + m[9] * v[2],
                     m[2] * v[0] + m[6] * v[1] + m[10] * v[2]);
    }

    Matrix4x4 transposed() const;

private:
    std::array<double, 16> m_values;
};

// The product a b (b acts first).
inline Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r(a);
    r.multiply_right(b);
    return r;
}

// 4 x 4 float matrix in the column-major layout handed to shader uniforms.
class GLMatrix4f {
public:
    GLMatrix4f() : m_values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    explicit GLMatrix4f(const Matrix4x4& m) {
        for (int i = 0; i < 16; ++i) m_values[i] = static_cast<float>(m[i]);
    }

    float& operator[](int i) { return m_values[i]; }
    float operator[](int i) const { return m_values[i]; }
    const float* data() const { return m_values.data(); }

    // Float form of Matrix4x4::transform_point: computed in float; the reciprocal of w is
    // formed in double from the float w and rounded to float.
    Vec3f transform_point(const Vec3f& p) const {
        const float* m = m_values.data();
        const float x = p[0], y = p[1], z = p[2];
        const float xp = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float yp = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float zp = m[2] * x + m[6] * y + m[10] * z + m[14];
        const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (w != 0.0f) {
            const float inv = static_cast<float>(1.0 / static_cast<double>(w));
            return Vec3f(xp * inv, yp * inv, zp * inv);
        }
        return Vec3f(xp, yp, zp);
    }

private:
    std::array<float, 16> m_values;
};

// Operations on GLMatrix4f.

// Each double of m in the same position of out; returns out.
GLMatrix4f& to_float_matrix(GLMatrix4f& out, const Matrix4x4& m);

// m = m * b (b must be another object).
void multRight(GLMatrix4f& m, const GLMatrix4f& b);
// m = b * m (b must be another object).
void multLeft(GLMatrix4f& m, const GLMatrix4f& b);
// d = m * b; d must be neither m nor b.
void mult(const GLMatrix4f& m, GLMatrix4f& d, const GLMatrix4f& b);
// out = R v with R the upper-left 3 x 3 part of m (no translation, no division); returns out.
Vec3f& transformVector(const GLMatrix4f& m, Vec3f& out, const Vec3f& v);

// Replaces m by its inverse (Gauss-Jordan elimination with partial pivoting in float).
// False, with m unchanged, when a pivot is exactly zero.
bool invert_matrix4f(GLMatrix4f& m);

}  // namespace Xol

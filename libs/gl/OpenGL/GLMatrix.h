#pragma once
// Operations on GLMatrix4f, the column-major float matrix handed to shader uniforms (element
// (r, c) at index 4c + r, translation at 12..14), and the common first members of the GPU
// render objects. No OpenGL here: the header is usable by code without a context.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <cstdint>

namespace Xol {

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

// The first members of every GPU render object.
struct RenderObjectProperties
{
    Matrix4x4 m_modelMatrix;                           // identity
    Vec4f m_baseColor{1.0f, 1.0f, 1.0f, 1.0f};          // uniform "BaseColor"
    Vec4f m_secondaryBaseColor{1.0f, 1.0f, 1.0f, 1.0f}; // uniform "SecondaryBaseColor"
    std::int32_t m_pickId = 0;                          // id in the pick buffer
    bool m_visible = true;
    float m_depthOffset = 0.0f;                         // uniform "DepthOffset"
};

}  // namespace Xol

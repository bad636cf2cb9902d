#pragma once
// The common first members of the GPU render objects. The column-major float matrix handed to
// shader uniforms (GLMatrix4f, element (r, c) at index 4c + r, translation at 12..14) and its
// operations live beside the double matrix in Geometry/Matrix4x4.h. No OpenGL here: the header
// is usable by code without a context.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <cstdint>

namespace Xol {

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

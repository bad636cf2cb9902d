#pragma once
// The per-frame camera record read by every renderer, the screen-space passes and the tools.
// A viewer or job fills it with setRenderCamera() before drawing; nothing changes it while
// drawing. No OpenGL here: the header is usable by code without a context.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <cstdint>

namespace Xol {

struct ViewState
{
    GLMatrix4f m_view;
    GLMatrix4f m_projection;
    GLMatrix4f m_invView;
    GLMatrix4f m_invProjection;
    GLMatrix4f m_viewProjection;      // projection * view
    GLMatrix4f m_invViewProjection;   // inverse view * inverse projection
    GLMatrix4f m_transposedInvView;
    std::int32_t m_width = 1;
    std::int32_t m_height = 1;
    Vec3f m_eyePosition{0.0f, 0.0f, 0.0f};   // translation column of the inverse view
    Vec3f m_rightAxis{1.0f, 0.0f, 0.0f};     // first column of the inverse view
    Vec3f m_upAxis{0.0f, 1.0f, 0.0f};        // second column of the inverse view
    Vec3f m_viewDirection{0.0f, 0.0f, -1.0f}; // up x right
    float m_near = 0.001f;
    float m_far = 1000.0f;
    // 1 / (near - far), near / (near - far), near - far: eye z to linear depth 0..1.
    Vec3f m_eyeZToDepth{0.0f, 0.0f, 0.0f};
    float m_fovX = 0.0f;
    float m_fovY = 0.0f;
    // Handed through from the caller: the splat level of detail uses it as its occlusion
    // query slot, the scene observer passes the camera's eye flag (0 or 1).
    std::int32_t m_querySlot = 0;
    // Gribb-Hartmann planes of the view-projection matrix (left, right, bottom, top, near,
    // far), each divided by the length of its normal.
    std::array<std::array<double, 4>, 6> m_frustumPlanes{};
};

// Fills every field of vs from the camera's double matrices and parameters.
void setRenderCamera(ViewState& vs, const Matrix4x4& view, const Matrix4x4& projection, int width, int height,
                     float nearPlane, float farPlane, float horizontalFov, float verticalFov, int querySlot);

}  // namespace Xol

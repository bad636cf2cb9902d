/*
 * Turns one camera description into the full set of matrices, axes and frustum planes in a
 * ViewState. The order matters: the inverses feed the products and axes, and the planes are read
 * from the finished view-projection matrix.
 */
#include "Geometry/ViewState.h"

#include "Geometry/Matrix4x4.h"

#include <cmath>

namespace Xol {

void setRenderCamera(ViewState& vs, const Matrix4x4& view, const Matrix4x4& projection, int width, int height,
                     float nearPlane, float farPlane, float horizontalFov, float verticalFov, int querySlot)
{
    vs.m_near = nearPlane;
    vs.m_far = farPlane;
    vs.m_fovX = horizontalFov;
    vs.m_fovY = verticalFov;
    vs.m_querySlot = querySlot;

    to_float_matrix(vs.m_view, view);
    to_float_matrix(vs.m_projection, projection);
    // The inversion works in place, so it gets a copy and m_view stays intact.
    vs.m_invView = vs.m_view;
    invert_matrix4f(vs.m_invView);
    vs.m_invProjection = vs.m_projection;
    invert_matrix4f(vs.m_invProjection);

    mult(vs.m_projection, vs.m_viewProjection, vs.m_view);
    mult(vs.m_invView, vs.m_invViewProjection, vs.m_invProjection);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            vs.m_transposedInvView[4 * c + r] = vs.m_invView[4 * r + c];

    vs.m_width = width;
    vs.m_height = height;
    const GLMatrix4f& iv = vs.m_invView;
    vs.m_eyePosition = Vec3f(iv[12], iv[13], iv[14]);
    vs.m_rightAxis = Vec3f(iv[0], iv[1], iv[2]);
    vs.m_upAxis = Vec3f(iv[4], iv[5], iv[6]);
    vs.m_viewDirection = vs.m_upAxis % vs.m_rightAxis;

    // With near 1 and far 5 this is (-0.25, -0.25, -4): eye z -1 maps to 0.25 - 0.25 = 0 and -5 to
    // 1.25 - 0.25 = 1. The two distances must differ.
    vs.m_eyeZToDepth = Vec3f(1.0f / (nearPlane - farPlane), nearPlane / (nearPlane - farPlane), nearPlane - farPlane);

    const GLMatrix4f& vp = vs.m_viewProjection;
    auto row = [&vp](int r, int c) { return static_cast<double>(vp[4 * c + r]); };
    for (int k = 0; k < 3; ++k) {
        for (int sign = 0; sign < 2; ++sign) {
            // Clip space keeps -w <= x <= w, so row 3 plus or minus row k is non-negative on the
            // inner side; normals point inwards.
            std::array<double, 4> plane{};
            for (int c = 0; c < 4; ++c)
                plane[c] = sign == 0 ? row(3, c) + row(k, c) : row(3, c) - row(k, c);
            const double length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
            if (length > 0.0)
                for (double& v : plane) v /= length;
            vs.m_frustumPlanes[std::size_t(2 * k + sign)] = plane;
        }
    }
}

}  // namespace Xol

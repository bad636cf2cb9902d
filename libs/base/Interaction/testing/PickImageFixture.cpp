/*
 * Builds camera view states and paints object and primitive ids into a pick image held in memory,
 * so picking can run without rendering. A caller makes a view with camera_view_state, then
 * paint_at projects a world point through it, paints a patch there and returns the cursor position
 * that hits it.
 */
#include "Interaction/testing/PickImageFixture.h"

#include "Utils/ColorConversion.h"

#include <cmath>

namespace Xol::InteractionTest {

// World-to-eye matrix with the camera looking along its own -z. Eye and target must differ and up
// must not be parallel to the view direction, otherwise a zero vector is normalised.
Matrix4x4 look_at(const Vec3d& eye, const Vec3d& target, const Vec3d& up)
{
    const Vec3d f = (target - eye).normalized();
    const Vec3d s = (f % up).normalized();
    const Vec3d u = s % f;
    Matrix4x4 m;
    const double rows[4][4] = {{s[0], s[1], s[2], -(s | eye)},
                               {u[0], u[1], u[2], -(u | eye)},
                               {-f[0], -f[1], -f[2], (f | eye)},
                               {0.0, 0.0, 0.0, 1.0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = rows[r][c];
    return m;
}

Matrix4x4 perspective(double fovYDegrees, double aspect, double n, double f)
{
    // Dividing by 360 instead of 180 takes the half angle: 90 degrees gives tan(45 degrees), so t
    // = 1.
    const double t = 1.0 / std::tan(fovYDegrees * M_PI / 360.0);
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = 0.0;
    m(0, 0) = t / aspect;
    m(1, 1) = t;
    // Together with w = -z from the last row, this maps z = -n to depth -1 and z = -f to depth 1.
    m(2, 2) = (f + n) / (n - f);
    m(2, 3) = 2.0 * f * n / (n - f);
    m(3, 2) = -1.0;
    return m;
}

ViewState camera_view_state(const Vec3d& eye, const Vec3d& target, const Vec3d& up, double fovYDegrees, int width,
                            int height, double nearPlane, double farPlane)
{
    ViewState vs;
    const double aspect = double(width) / double(height);
    setRenderCamera(vs, look_at(eye, target, up), perspective(fovYDegrees, aspect, nearPlane, farPlane), width, height,
                    float(nearPlane), float(farPlane), float(fovYDegrees * aspect), float(fovYDegrees), 0);
    return vs;
}

void PickImageFixture::paint(int x0, int y0, int x1, int y1, int objectId, int primitiveId)
{
    const Vec4uc o = id_to_pick_color(objectId);
    const Vec4uc p = id_to_pick_color(primitiveId);
    // The rectangle is clipped to the image and excludes x1 and y1.
    for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, m_width); ++x) {
            // Four bytes per pixel, bottom row first: with height 1080, y = 0 goes to row 1079.
            const std::size_t offset = 4 * (std::size_t(x) + std::size_t(m_width) * std::size_t(m_height - 1 - y));
            for (int k = 0; k < 4; ++k) {
                m_picking.object_id_image()[offset + std::size_t(k)] = o[k];
                // A negative primitive id leaves zero bytes instead of an encoded id.
                m_picking.primitive_id_image()[offset + std::size_t(k)] = primitiveId < 0 ? 0 : p[k];
            }
        }
}

Vec2f PickImageFixture::seen_at(const ViewState& vs, const Vec3f& p) const
{
    const Vec3f ndc = vs.m_viewProjection.transform_point(p);
    // Rounds to a whole pixel, so the cursor returned matches the patch painted: at width 1920, x
    // = 0 gives pixel 960.
    const int px = int(std::lround((ndc[0] + 1.0f) * 0.5f * float(m_width)));
    const int py = int(std::lround((1.0f - ndc[1]) * 0.5f * float(m_height)));
    return Vec2f(fraction(px, m_width), fraction(py, m_height));
}

Vec2f PickImageFixture::paint_at(const ViewState& vs, const Vec3f& p, int objectId, int primitiveId, int half)
{
    const Vec2f at = seen_at(vs, p);
    const int px = int(std::lround(at[0] * float(m_width))), py = int(std::lround(at[1] * float(m_height)));
    // The + 1 offsets the excluded end: half = 1 paints 3 x 3 pixels around the centre.
    paint(px - half, py - half, px + half + 1, py + half + 1, objectId, primitiveId);
    return at;
}

}  // namespace Xol::InteractionTest
